/*
 * Gives form screens their alerts, blocking overlay and keyboard dismissal by handing the work to
 * VeveHelper, Submission and ProgressHUD. The error alerts funnel into showAlertBox, so overriding
 * that one method changes them together, while messages, questions and send failures take their
 * own route. The overlay and the keyboard tap are each kept in a member that doubles as the guard
 * against adding a second one.
 */
#include "foundation/controls/BaseFormViewController.h"

#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/ui/ProgressHUD.h"

std::string BaseFormViewController::screenName() const {
    return naming_ == Naming::ByNib ? nibName() : UIViewController::screenName();
}

// ==== Alerts ======================================================================

void BaseFormViewController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), title, message, kOk);
}

void BaseFormViewController::showError(const std::string& message) { showAlertBox(kErrorTitle, message); }

void BaseFormViewController::showErrorNotNetWork() { showError(kNoNetworkMessage); }

// Static, so no override of showAlertBox affects it; the submission handle does the showing. Only
// NSURLErrorNotConnectedToInternet selects the no-network text: a timeout, for instance, is worded
// by failureText.
void BaseFormViewController::showSendFailure(const Submission::Handle& submission, const NSError& error) {
    submission.showOutcome(kErrorTitle,
                           error.code == NSURLErrorNotConnectedToInternet ? std::string(kNoNetworkMessage)
                                                                         : Submission::failureText(error),
                           kOk, Submission::Told::noAnswer());
}

void BaseFormViewController::showMessage(const std::string& message, const std::string& button,
                                         std::function<void()> action) {
    VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), kAlertTitle, message, button, std::move(action));
}

void BaseFormViewController::showQuestion(const std::string& message, std::function<void()> yesAction) {
    VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), kAlertTitle, message, kAgree, std::move(yesAction),
                                    std::string(kCancel));
}

// ==== Overlay =====================================================================

void BaseFormViewController::showLoading() {
    // Without this check a second call would stack another overlay and lose the pointer to the
    // first.
    if (hud_) return;
    hud_ = ProgressHUD::showHUDAddedTo(view(), true);
}

void BaseFormViewController::hideLoading() {
    ProgressHUD::hideAllHUDsForView(view(), true);
    if (hud_) hud_->removeFromSuperview();
    // showLoading returns early while this is set, so skipping the reset would keep the overlay
    // from ever showing again.
    hud_.reset();
}

// ==== Keyboard ===================================================================

void BaseFormViewController::initDimmissKeyboard() {
    if (keyboardTap_) return;
    // The screen keeps the recogniser and the recogniser keeps this closure, so a strong capture
    // would form a cycle and the screen would never be released.
    std::weak_ptr<BaseFormViewController> weak = sharedAs<BaseFormViewController>();
    keyboardTap_ = std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->dismissKeyboard();
    });
    // Buttons and fields under the finger still get their touches.
    keyboardTap_->setCancelsTouchesInView(false);
    keyboardTap_->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(weak.lock()));
    view()->addGestureRecognizer(keyboardTap_);
}

void BaseFormViewController::dismissKeyboard() { view()->endEditing(true); }
