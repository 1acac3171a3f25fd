#include "foundation/helper/VeveHelper.h"

#include <atomic>

#include "foundation/registries/ShareData.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/records/UserRecords.h"
#include "platform/ui/Device.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"

namespace {

constexpr const char* kTitle = "Thông Báo";
constexpr const char* kStoryboard = "MainStoryboard";
constexpr const char* kSignInScreen = "LoginViewController";
constexpr const char* kRetryFailedMessage =
    "Tự động đăng nhập thất bại ! \nVui lòng đăng nhập lại để tiếp tục sử dụng!";
constexpr const char* kSignInFailedMessage = "Đăng nhập thất bại ! \nVui lòng đăng nhập lại";
constexpr int kMaxFailures = 3;

std::atomic<int> gFailures{0};

std::shared_ptr<UIViewController> rootScreen() {
    auto window = UIApplication::sharedApplication().keyWindow();
    return window ? window->rootViewController() : nullptr;
}

// The sign-in screen, full-screen over the root. Whatever the root still
// presents is closed first, or the presentation would be refused and the
// user, whose credentials are already gone, would be stuck.
void presentSignIn() {
    auto root = rootScreen();
    if (!root) return;
    auto screen = ScreenFactory::instantiateViewControllerWithIdentifier(kStoryboard, kSignInScreen);
    if (!screen) return;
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

void reLoginFailed() {
    int failures = ++gFailures;
    if (failures >= kMaxFailures) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, kTitle, kSignInFailedMessage, "Đồng ý", [] {
            gFailures = 0;
            forgetCredentialsAndSignIn();
        });
    } else {
        VeveHelper::checkSessionReLogin(kRetryFailedMessage);
    }
}

}  // namespace

void VeveHelper::checkSessionReLogin(const std::string& message) {
    auto top = UIApplication::sharedApplication().topMostViewController();
    // One prompt at a time: never over another alert.
    if (!top || isAlert(top)) return;
    auto alert = UIAlertController::alertControllerWithTitle(kTitle, message, UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("Huỷ", UIAlertActionStyleCancel,
                                                    [](const std::shared_ptr<UIAlertAction>&) {
                                                        forgetCredentialsAndSignIn();
                                                    }));
    alert->addAction(UIAlertAction::actionWithTitle("Thử Lại", UIAlertActionStyleDefault,
                                                    [](const std::shared_ptr<UIAlertAction>&) {
                                                        auto stored = getUserDefaultInfo();
                                                        reLogin(rootScreen(), stored ? stored->username() : "",
                                                                stored ? stored->password() : "");
                                                    }));
    top->presentViewController(alert, true);
}

void VeveHelper::reLogin(const std::shared_ptr<UIViewController>& vc, const std::string& username,
                         const std::string& password) {
    auto view = vc ? vc->view() : nullptr;
    auto overlay = std::make_shared<VeveHelper>();
    overlay->showLoadingWith(view);
    auto done = [overlay, view] { overlay->stopLoadingWith(view); };
    ShareData::instance()->userProxy()->doLogin(
        username, password, UIDevice::currentDevice().identifierForVendor(),
        [done, username, password](std::shared_ptr<UserRecord> record, const std::string& code, const std::string&) {
            done();
            if (code == "0" && record) {
                ShareData::instance()->setCurrentUser(record);
                saveUserDefaultInfo(username, password);
                gFailures = 0;
                return;
            }
            reLoginFailed();
        },
        [done](const NSError&) {
            done();
            reLoginFailed();
        });
}

int VeveHelper::reLoginFailureCount() { return gFailures; }

void VeveHelper::resetSessionForTesting() { gFailures = 0; }
