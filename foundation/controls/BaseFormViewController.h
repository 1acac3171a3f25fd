// The base of the nib-named screens and popups that speak to the user
// through alerts and a progress overlay: the POP star rating's screens and
// the acceptance popups.
//
//   alerts      showAlertBox (title, message, "OK"); showError ("Có lỗi xảy
//               ra" with the message); showErrorNotNetWork (that title with
//               "Vui lòng kiểm tra kết nối mạng và thử lại!")
//   overlay     showLoading / hideLoading (the blocking progress overlay on
//               the screen's view, kept in `hud`)
//   keyboard    initDimmissKeyboard: a tap on the view that does not cancel
//               its touches ends the editing (dismissKeyboard)
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

class ProgressHUD;

class BaseFormViewController : public UIViewController, public UIGestureRecognizerDelegate {
public:
    static constexpr const char* kAlertTitle = "Thông Báo";
    static constexpr const char* kErrorTitle = "Có lỗi xảy ra";
    static constexpr const char* kNoNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại!";

    explicit BaseFormViewController(std::string nibName);
    std::string screenName() const override { return nibName_; }

    std::shared_ptr<ProgressHUD> hud() const { return hud_; }

    // ---- Alerts -----------------------------------------------------------------
    virtual void showAlertBox(const std::string& title, const std::string& message);
    virtual void showError(const std::string& message);
    virtual void showErrorNotNetWork();

    // ---- Overlay ----------------------------------------------------------------
    virtual void showLoading();
    virtual void hideLoading();

    // ---- Keyboard -----------------------------------------------------------------
    virtual void initDimmissKeyboard();
    virtual void dismissKeyboard();

private:
    std::string nibName_;
    std::shared_ptr<ProgressHUD> hud_;
    std::shared_ptr<UITapGestureRecognizer> keyboardTap_;
};
