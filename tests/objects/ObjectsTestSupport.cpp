// Every test of this program starts with new registries and no failed
// automatic sign-ins.
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/helper/SignInSession.h"
#include "tests/support/TestEnvironment.h"

namespace {
const bool registered = [] {
    testenv::addSetUpHook([] {
        ShareData::resetForTesting();
        ShareValues::resetForTesting();
        SignInSession::resetForTesting();
    });
    return true;
}();
}  // namespace
