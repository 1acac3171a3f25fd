#include "foundation/helper/SignInSession.h"

#include "foundation/controls/Submission.h"
#include "foundation/utilities/AppLog.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

namespace {

constexpr const char* kSignInStoryboard = "MainStoryboard";
constexpr const char* kSignInScreenName = "LoginViewController";

struct SessionState {
    std::uint64_t session = 1;
    bool signedOut = false;
};

SessionState& sessionState() {
    static SessionState* s = new SessionState;
    return *s;
}

}  // namespace

std::uint64_t SignInSession::current() { return sessionState().session; }

bool SignInSession::signedOut() { return sessionState().signedOut; }

std::shared_ptr<UIViewController> SignInSession::endAndMakeSignInScreen() {
    ++sessionState().session;
    sessionState().signedOut = true;
    AppLog::log("The session ended: the sign-in screen comes back");
    Submission::sessionEnded();
    return ScreenFactory::instantiateViewControllerWithIdentifier(kSignInStoryboard, kSignInScreenName);
}

void SignInSession::endAndPresentSignIn(const std::shared_ptr<UIViewController>& host) {
    auto signIn = endAndMakeSignInScreen();
    auto over = host;
    if (!over || !over->isViewLoaded() || !over->view()->window())
        over = UIApplication::sharedApplication().topMostViewController();
    if (over && signIn) over->presentViewController(signIn, true);
}

void SignInSession::began() {
    sessionState().signedOut = false;
    Submission::signedIn();
}

void SignInSession::resetForTesting() { sessionState() = SessionState{}; }
