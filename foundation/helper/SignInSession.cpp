/*
 * Tracks the current sign-in session with a counter and tells Submission when a session ends or
 * someone signs in. Ending a session raises the counter, which outdates the tokens handed out by
 * now(), and yields the sign-in screen. The sign-in that follows goes through began, which records
 * the account but leaves the counter alone. All of it works on one process-wide state object.
 */
#include "foundation/helper/SignInSession.h"

#include "foundation/controls/Submission.h"
#include "foundation/utilities/AppLog.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

namespace {

constexpr const char* kSignInStoryboard = "MainStoryboard";
constexpr const char* kSignInScreenName = "LoginViewController";

struct SessionState {
    std::uint64_t session = 1;
    bool signedOut = false;
    int failedSignIns = 0;
    int signInsOfSend = 0;
    int signInsOfProbe = 0;
    std::weak_ptr<UIAlertController> prompt;
    // The person of the session: the account the service answered for.
    std::string account;
};

SessionState& sessionState() {
    // Created on first use and never deleted, so it stays usable while other statics are destroyed
    // at exit.
    static SessionState* s = new SessionState;
    return *s;
}

int& signInsAgain(SignInSession::AskedBy by) {
    return by == SignInSession::AskedBy::send ? sessionState().signInsOfSend : sessionState().signInsOfProbe;
}

}  // namespace

SignInSession::Token SignInSession::now() { return Token(sessionState().session); }

bool SignInSession::isCurrent(const Token& token) { return token.session_ == sessionState().session; }

bool SignInSession::signedIn() { return !sessionState().signedOut; }

std::shared_ptr<UIViewController> SignInSession::endAndMakeSignInScreen() {
    // Raised before Submission is told, so its records already see their session as ended: a token
    // holding 1 no longer matches 2.
    ++sessionState().session;
    sessionState().signedOut = true;
    AppLog::log("The session ended: the sign-in screen comes back");
    Submission::sessionEnded();
    return ScreenFactory::instantiateViewControllerWithIdentifier(kSignInStoryboard, kSignInScreenName);
}

void SignInSession::endAndPresentSignIn(const std::shared_ptr<UIViewController>& host) {
    auto signIn = endAndMakeSignInScreen();
    auto over = host;
    // isViewLoaded is asked before view(), which in UIKit would load a missing view.
    if (!over || !over->isViewLoaded() || !over->view()->window())
        over = UIApplication::sharedApplication().topMostViewController();
    if (over && signIn) over->presentViewController(signIn, true);
}

void SignInSession::began(const std::string& account) {
    // Compared before the new account is stored; afterwards it would be compared with itself and
    // never differ.
    bool another = isAnotherPerson(account);
    sessionState().account = account;
    if (another) {
        AppLog::log("Another person signed in: what was begun for the one before stops");
        Submission::anotherPersonSignedIn();
    }
    sessionState().signedOut = false;
    Submission::signedIn();
}

void SignInSession::began() { began(sessionState().account); }

std::string SignInSession::account() { return sessionState().account; }

// The first sign-in, with no account stored, is not another person; after that the match is exact,
// so "a" and "A" differ.
bool SignInSession::isAnotherPerson(const std::string& account) {
    return !sessionState().account.empty() && account != sessionState().account;
}

int SignInSession::failedSignIns() { return sessionState().failedSignIns; }

int SignInSession::countFailedSignIn() { return ++sessionState().failedSignIns; }

void SignInSession::forgetFailedSignIns() { sessionState().failedSignIns = 0; }

void SignInSession::signInAgainSent(AskedBy by) { ++signInsAgain(by); }

// Must pair with signInAgainSent for the same asker: after two sent and one answered,
// signingInAgain is still true.
void SignInSession::signInAgainAnswered(AskedBy by) { --signInsAgain(by); }

bool SignInSession::signingInAgain(AskedBy by) { return signInsAgain(by) > 0; }

std::shared_ptr<UIAlertController> SignInSession::prompt() { return sessionState().prompt.lock(); }

void SignInSession::setPrompt(const std::shared_ptr<UIAlertController>& alert) { sessionState().prompt = alert; }

void SignInSession::promptAnswered(const std::shared_ptr<UIAlertController>& alert) {
    // A late answer to an older alert leaves a newer prompt in place.
    if (sessionState().prompt.lock() == alert) sessionState().prompt.reset();
}

// The counter returns to 1, so an earlier token holding 1 counts as current again.
void SignInSession::resetForTesting() { sessionState() = SessionState{}; }
