#include "foundation/helper/VeveHelper.h"

#include <functional>

#include "foundation/controls/Submission.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/records/UserRecords.h"
#include "platform/ui/Device.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"

namespace {

constexpr const char* kTitle = "Thông Báo";
constexpr const char* kRetryFailedMessage =
    "Tự động đăng nhập thất bại ! \nVui lòng đăng nhập lại để tiếp tục sử dụng!";
constexpr const char* kSignInFailedMessage = "Đăng nhập thất bại ! \nVui lòng đăng nhập lại";
constexpr int kMaxFailures = 3;

std::shared_ptr<UIViewController> rootScreen() {
    auto window = UIApplication::sharedApplication().keyWindow();
    return window ? window->rootViewController() : nullptr;
}

// The sign-in screen, full-screen over the root. Whatever the root still
// presents is closed first, or the presentation would be refused and the
// user, whose credentials are already gone, would be stuck.
void presentSignIn() {
    auto screen = SignInSession::endAndMakeSignInScreen();
    auto root = rootScreen();
    if (!root || !screen) return;
    screen->setModalPresentationStyle(UIModalPresentationFullScreen);
    if (root->presentedViewController()) {
        root->dismissViewControllerAnimated(false, [root, screen] { root->presentViewController(screen, true); });
    } else {
        root->presentViewController(screen, true);
    }
}

void forgetCredentialsAndSignIn() {
    VeveHelper::saveUserDefaultInfo("", "");
    presentSignIn();
}

void signInAgain(const std::shared_ptr<UIViewController>& vc, const std::string& username, const std::string& password,
                 std::function<void()> release);

void reLoginFailed() {
    int failures = SignInSession::countFailedSignIn();
    if (failures >= kMaxFailures) {
        VeveHelper::showAnswerAlert(kTitle, kSignInFailedMessage, "Đồng ý", [] {
            SignInSession::forgetFailedSignIns();
            forgetCredentialsAndSignIn();
        });
    } else {
        VeveHelper::checkSessionReLogin(kRetryFailedMessage);
    }
}

// Signs in again with the stored credentials; `release` lets go of the
// send the prompt belonged to once the sign-in's own outcome shows (nothing
// on success, the prompt or the failure otherwise). Without `release` it is
// no send's (the session probe's prompt), under an overlay of its own.
void signInAgain(const std::shared_ptr<UIViewController>& vc, const std::string& username, const std::string& password,
                 std::function<void()> release) {
    auto by = release ? SignInSession::AskedBy::send : SignInSession::AskedBy::probe;
    auto view = vc ? vc->view() : nullptr;
    auto overlay = std::make_shared<VeveHelper>();
    overlay->showLoadingWith(view);
    auto done = [overlay, view, by] {
        overlay->stopLoadingWith(view);
        SignInSession::signInAgainAnswered(by);
    };
    // Not a send's: it is in front until its own outcome showed, and what a
    // send shows meanwhile (its own "session lost" among it) comes after it.
    auto inFront = release ? std::function<void()>() : Submission::showOutcomesAfter();
    // Once its own outcome showed, the send it belonged to goes on, or what
    // a send kept waiting for it shows.
    auto after = [release, inFront] {
        if (release) release();
        if (inFront) inFront();
    };
    // An answer that comes after the session ended (signed out meanwhile)
    // neither signs anyone in nor asks again.
    auto session = SignInSession::now();
    SignInSession::signInAgainSent(by);
    ShareData::instance()->userProxy()->doLogin(
        username, password, UIDevice::currentDevice().identifierForVendor(),
        [done, after, username, password, session](std::shared_ptr<UserRecord> record, const std::string& code,
                                                   const std::string&) {
            done();
            if (!SignInSession::isCurrent(session)) {
                // Nothing of the ended session acts any more.
            } else if (code == "0" && record) {
                ShareData::instance()->setCurrentUser(record);
                VeveHelper::saveUserDefaultInfo(username, password);
                SignInSession::forgetFailedSignIns();
            } else {
                reLoginFailed();
            }
            after();
        },
        [done, after, session](const NSError&) {
            done();
            if (SignInSession::isCurrent(session)) reLoginFailed();
            after();
        });
}

}  // namespace

void VeveHelper::checkSessionReLogin(const std::string& message) {
    bool ofSend = static_cast<bool>(Submission::current());
    auto shown = SignInSession::prompt();
    if (ofSend) {
        // The answer of the send's own sign-in again: its failure asks.
        if (SignInSession::signingInAgain(SignInSession::AskedBy::send)) return;
        // Its prompt is on show or waiting already.
        if (shown && Submission::ownsAlert(shown)) return;
    } else {
        // One prompt at a time: a second expired answer while a prompt is on
        // show or waiting its turn, or while a sign-in again is out, asks
        // nothing more. A send's own prompt still shows after it.
        if (shown || SignInSession::signingInAgain(SignInSession::AskedBy::send) ||
            SignInSession::signingInAgain(SignInSession::AskedBy::probe))
            return;
        // Outside a send, never over another alert.
        auto top = UIApplication::sharedApplication().topMostViewController();
        if (!top || isAlert(top)) return;
    }
    auto alert = UIAlertController::alertControllerWithTitle(kTitle, message, UIAlertControllerStyleAlert);
    // Answered, it is no longer the prompt (another may be by then).
    std::weak_ptr<UIAlertController> self = alert;
    auto answered = [self] { SignInSession::promptAnswered(self.lock()); };
    alert->addAction(UIAlertAction::actionWithTitle("Huỷ", UIAlertActionStyleCancel,
                                                    [answered](const std::shared_ptr<UIAlertAction>&) {
                                                        answered();
                                                        forgetCredentialsAndSignIn();
                                                    }));
    alert->addAction(UIAlertAction::actionWithTitle("Thử Lại", UIAlertActionStyleDefault,
                                                    [answered](const std::shared_ptr<UIAlertAction>&) {
                                                        answered();
                                                        auto stored = getUserDefaultInfo();
                                                        std::string username = stored ? stored->username() : "";
                                                        std::string password = stored ? stored->password() : "";
                                                        // A send's prompt: the send lasts through the sign-in,
                                                        // under its own overlay.
                                                        if (Submission::current())
                                                            signInAgain(nullptr, username, password, Submission::hold());
                                                        else
                                                            signInAgain(rootScreen(), username, password, nullptr);
                                                    }));
    // An alert the answer raised: of a send's answer it is its outcome
    // (Submission), and a banner tapped meanwhile opens only once it is
    // answered; of anything else (the session probe) a plain alert that ends
    // no send. It asks for this session: one that ended meanwhile drops it.
    if (Submission::presentAnswerAlert(alert, Submission::AlertKind::signInPrompt)) SignInSession::setPrompt(alert);
}

void VeveHelper::reLogin(const std::shared_ptr<UIViewController>& vc, const std::string& username,
                         const std::string& password) {
    signInAgain(vc, username, password, nullptr);
}
