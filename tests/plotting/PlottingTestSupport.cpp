// Every test of this program starts with new registries (and so a new pole
// client, pole holder, point holder and photo queues), new transfer
// sessions and no failed automatic sign-ins.
#include "foundation/helper/SignInSession.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/ShareSession.h"
#include "tests/support/TestEnvironment.h"

namespace {
const bool registered = [] {
    testenv::addSetUpHook([] {
        ShareData::resetForTesting();
        ShareValues::resetForTesting();
        SignInSession::resetForTesting();
        ShareSession::resetSharedSessions();
    });
    return true;
}();
}  // namespace
