// The one base of the screens and popups that speak to the user through
// alerts and a blocking progress overlay: the acceptance step screens and
// popups, the agency screens, the KPI screens and the POP star rating.
// What a send shows while it runs (the overlay) and when it ends (the
// alerts) is asked of this base and nowhere else.
//
//   alerts      showAlertBox (title, message, "OK"); showError ("Có lỗi xảy
//               ra" with the message); showErrorNotNetWork (that title with
//               "Vui lòng kiểm tra kết nối mạng và thử lại!"); showMessage
//               ("Thông Báo", the message, one button and its action);
//               showQuestion ("Thông Báo", the message, "Đồng ý" runs the
//               action, "Huỷ" only closes)
//   overlay     showLoading / hideLoading (the blocking progress overlay on
//               the screen's view, kept in `hud`): a second showLoading
//               while one is kept shows nothing more, one hideLoading ends
//               every overlay of the view
//   keyboard    initDimmissKeyboard: a tap on the view that does not cancel
//               its touches ends the editing (dismissKeyboard)
//
// Screens whose own texts differ override showAlertBox (every alert of the
// base goes through it but showMessage and showQuestion) or keep their own
// texts beside these.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/controls/Submission.h"
#include "platform/ui/UIKit.h"

struct NSError;
class ProgressHUD;

class BaseFormViewController : public UIViewController, public UIGestureRecognizerDelegate {
public:
    static constexpr const char* kAlertTitle = "Thông Báo";
    static constexpr const char* kErrorTitle = "Có lỗi xảy ra";
    static constexpr const char* kNoNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại!";
    static constexpr const char* kOk = "OK";
    static constexpr const char* kAgree = "Đồng ý";
    static constexpr const char* kCancel = "Huỷ";

    // How the device console names the screen: by its nib, or by its class.
    enum class Naming { ByNib, ByClass };

    BaseFormViewController() : naming_(Naming::ByClass) {}
    explicit BaseFormViewController(const std::string& nibName, Naming naming = Naming::ByNib)
        : UIViewController(nibName), naming_(naming) {}
    std::string screenName() const override;

    std::shared_ptr<ProgressHUD> hud() const { return hud_; }

    // ---- Alerts -----------------------------------------------------------------
    virtual void showAlertBox(const std::string& title, const std::string& message);
    virtual void showError(const std::string& message);
    virtual void showErrorNotNetWork();
    void showMessage(const std::string& message, const std::string& button = kOk,
                     std::function<void()> action = nullptr);
    void showQuestion(const std::string& message, std::function<void()> yesAction);
    // A send's transport failure as the outcome of its submission, from the
    // top-most screen: "Có lỗi xảy ra" with the no-network text when the
    // device has no connection, else the failure as a person reads it.
    static void showSendFailure(const Submission::Handle& submission, const NSError& error);

    // ---- Overlay ----------------------------------------------------------------
    virtual void showLoading();
    virtual void hideLoading();

    // ---- Keyboard -----------------------------------------------------------------
    virtual void initDimmissKeyboard();
    virtual void dismissKeyboard();

private:
    Naming naming_;
    std::shared_ptr<ProgressHUD> hud_;
    std::shared_ptr<UITapGestureRecognizer> keyboardTap_;
};
