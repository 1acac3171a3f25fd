// The sign-in screen ("MainStoryboard" / "LoginViewController").
//
// On load it asks the main web service whether a newer version must be
// installed; when not, it fills in the stored credentials and signs in
// without a tap. Signing in sends "Login" with the user name (trimmed), the
// password and the per-device identifier. The back end binds accounts to
// devices: "303" (device not registered for the user) registers it with
// "RegisterIMEI" and signs in again, at most once per tap of the sign-in
// button (a second "303" shows the server's message); "304" (device refused)
// shows the device identifier, ready to be copied. A success stores the
// credentials encrypted, keeps the user in the registry and puts the main
// navigation in the side-menu container's centre with the menu enabled and
// loaded; a sign-in screen presented over the application (after an expired
// session) is dismissed instead. Another person signing in there begins as a
// first sign-in does: every screen of the person before closes, and the
// container below gets a new main navigation and the new account's menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/helper/VeveHelper.h"
#include "platform/ui/UIKit.h"

struct NSError;
class UserRecord;

class LoginViewController : public UIViewController, public UITextFieldDelegate {
public:
    LoginViewController();
    ~LoginViewController() override;

    // Outlets.
    std::shared_ptr<UITextField> txt_userName() const { return txt_userName_; }
    std::shared_ptr<UITextField> txt_password() const { return txt_password_; }
    std::shared_ptr<UIView> vUserName() const { return vUserName_; }
    std::shared_ptr<UIView> vUpassword() const { return vUpassword_; }
    std::shared_ptr<UIButton> btn_login() const { return btn_login_; }
    std::shared_ptr<UILabel> lblVersion() const { return lblVersion_; }
    std::shared_ptr<UIButton> btnCopy() const { return btnCopy_; }
    std::shared_ptr<NSLayoutConstraint> contrac_top_login() const { return contrac_top_login_; }
    std::shared_ptr<NSLayoutConstraint> contract_bottom_login() const { return contract_bottom_login_; }

    void loadView() override;
    void viewDidLoad() override;

    void iniTextFeild();
    void getversion();
    void showAlertGetVersionWithLink(const std::string& link);
    void doLoginIfUserIsExist();
    // The sign-in button: starts a sign-in (one registration cycle allowed).
    void btn_login_touchUpInside();
    // Field checks, then doLogin.
    void handleLogin();
    void doLogin(const std::string& userName, const std::string& password);
    void registerIMEI(const std::string& deviceIdentifier);
    void loginSuccess();
    void handlerError(const NSError& error);
    void showAlertMessage(const std::string& message, const std::string& errorCode);
    void keyboardWillShown(const NSNotification& notification);
    void keyboardWillHide(const NSNotification& notification);
    void setLineTextFileDefault();
    void btnCopyIMEI();

    // Text field delegate.
    bool textFieldShouldReturn(const std::shared_ptr<UITextField>& textField) override;
    void textFieldDidBeginEditing(const std::shared_ptr<UITextField>& textField) override;
    // A tap on the background hides the keyboard.
    void touchesEnded(const std::vector<UITouch>& touches) override;

    // Background gradients.
    static std::shared_ptr<CAGradientLayer> gradientLayerTopBottom(const UIColor& top, const UIColor& bottom);
    static std::shared_ptr<CAGradientLayer> gradientLayerLeftRight(const UIColor& left, const UIColor& right);

    // A length of the design (a 375 × 667 point screen) on the main screen:
    // the width rule when width / height is below 375 / 667, else the height
    // rule.
    static double resizeByScreen(double size);
    static double resizeByWidthScreen(double size);
    static double resizeByHeightScreen(double size);

    // Registers the stored push token ("token_firebase") with the
    // notification service for the signed-in user (PushRegistration); code
    // "0" archives the login record "userDefauld" with the stored user name
    // and the token the service returns (no password). Other codes and
    // failures change nothing and show nothing.
    virtual void updateToken();

    std::string screenName() const override { return "LoginViewController"; }

private:
    std::weak_ptr<LoginViewController> weakSelf();
    std::shared_ptr<UITextFieldDelegate> fieldDelegate();
    void finishAttempt();
    static std::shared_ptr<UIView> makeFieldFrame(const std::string& outlet);

    std::shared_ptr<UITextField> txt_userName_;
    std::shared_ptr<UITextField> txt_password_;
    std::shared_ptr<UIView> vUserName_;
    std::shared_ptr<UIView> vUpassword_;
    std::shared_ptr<UIButton> btn_login_;
    std::shared_ptr<UILabel> lblVersion_;
    std::shared_ptr<UIButton> btnCopy_;
    std::shared_ptr<NSLayoutConstraint> contrac_top_login_;
    std::shared_ptr<NSLayoutConstraint> contract_bottom_login_;
    std::shared_ptr<VeveHelper> loading_;
    // Device registrations still allowed in the current sign-in attempt.
    int registrationsLeft_ = 0;
    // A sign-in attempt is on its way (from its request to its outcome): a
    // second press, or the return key under the overlay, sends nothing more.
    bool attemptRunning_ = false;
    // The sign-in just accepted is another person than the one whose
    // session ended: it begins as a first sign-in does.
    bool anotherPerson_ = false;
};
