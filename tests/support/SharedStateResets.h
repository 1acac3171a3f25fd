// Test programs whose screens keep process-wide holders (the shared data and
// values registries, the session, the shared request sessions) start every
// test with them reset. Registered once, whoever asks first.
#pragma once

#include "foundation/helper/SignInSession.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/ShareSession.h"
#include "tests/support/TestEnvironment.h"

namespace testenv {
inline bool resetSharedStateBeforeEachTest() {
    static const bool registered = [] {
        addSetUpHook([] {
            ShareData::resetForTesting();
            ShareValues::resetForTesting();
            SignInSession::resetForTesting();
            ShareSession::resetSharedSessions();
        });
        return true;
    }();
    return registered;
}
}  // namespace testenv
