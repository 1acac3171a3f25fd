// The password change (nib "ChangePasswordViewController"), pushed by the
// information screen. Checks the three fields locally in a fixed order,
// sends "ChangePassword" and, after a success the user has acknowledged,
// returns to the information screen. A success also replaces the stored
// password, so the next automatic sign-in uses the new one.
#pragma once

#include <memory>
#include <string>

#include "foundation/helper/VeveHelper.h"
#include "platform/ui/UIKit.h"

class ChangePasswordViewController : public UIViewController, public UIGestureRecognizerDelegate {
public:
    ChangePasswordViewController();

    std::shared_ptr<UITextField> txtCurrentPass() const { return txtCurrentPass_; }
    std::shared_ptr<UITextField> txtNewPass() const { return txtNewPass_; }
    std::shared_ptr<UITextField> txtConfirmPass() const { return txtConfirmPass_; }
    std::shared_ptr<UIButton> btnFinish() const { return btnFinish_; }

    void loadView() override;
    void viewDidLoad() override;

    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    void leftButtonPressedBase();
    void addTapGesDismissKeyboard();
    void showAlertBox(const std::string& title, const std::string& message);
    void tapBtnFinish_touchUpInside();
    void changePasswordWithCurrentPass(const std::string& password, const std::string& Newpassword);

    std::string screenName() const override { return "ChangePasswordViewController"; }

private:
    std::weak_ptr<ChangePasswordViewController> weakSelf();
    std::shared_ptr<UITextField> txtCurrentPass_;
    std::shared_ptr<UITextField> txtNewPass_;
    std::shared_ptr<UITextField> txtConfirmPass_;
    std::shared_ptr<UIButton> btnFinish_;
};
