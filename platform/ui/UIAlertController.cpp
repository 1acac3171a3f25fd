// Alerts and action sheets of the simulated UI toolkit: their actions, text
// fields and a user's press.
#include "platform/ui/UIAlertController.h"

#include <algorithm>
#include <iostream>

#include "platform/ui/Device.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIKitInternal.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UITextField.h"

using UIKitInternal::refuseWhy;

std::shared_ptr<UIAlertAction> UIAlertAction::actionWithTitle(const std::string& title, UIAlertActionStyle style,
                                                              Handler handler) {
    auto a = std::make_shared<UIAlertAction>();
    a->title_ = title;
    a->style_ = style;
    a->handler_ = std::move(handler);
    return a;
}

std::shared_ptr<UIAlertController> UIAlertController::alertControllerWithTitle(
    const std::optional<std::string>& title, const std::optional<std::string>& message, UIAlertControllerStyle style) {
    auto a = std::make_shared<UIAlertController>();
    a->title_ = title;
    a->message_ = message;
    a->style_ = style;
    a->setModalPresentationStyle(UIModalPresentationOverFullScreen);
    return a;
}

// Text fields and content set before the view loads wait in their members and are put in here. The
// content goes in last, so it lies above the fields.
void UIAlertController::loadView() {
    UIKitInternal::ManualAppearance manual;
    auto v = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    setView(v);
    for (auto& f : textFields_) v->addSubview(f);
    if (content_) v->addSubview(content_->view());
}

void UIAlertController::addTextFieldWithConfigurationHandler(
    const std::function<void(const std::shared_ptr<UITextField>&)>& configuration) {
    // An action sheet is refused with a warning: no field is made and the configuration is not
    // called.
    if (style_ != UIAlertControllerStyleAlert) {
        UIKitInternal::logWarning("text fields can only be added to an alert of the alert style");
        return;
    }
    auto field = std::make_shared<UITextField>(CGRectMake(0, 0, 240, 30));
    // The count before the new field is added gives its number, so the first is alertTextField0
    // and the second alertTextField1.
    field->setOutletName("alertTextField" + std::to_string(textFields_.size()));
    // Stored before the configuration runs, so the handler already finds the field in
    // textFields().
    textFields_.push_back(field);
    if (isViewLoaded()) view()->addSubview(field);
    if (configuration) configuration(field);
}

void UIAlertController::setContentViewController(std::shared_ptr<UIViewController> c) {
    UIKitInternal::ManualAppearance manual;
    // The old content leaves before the new one is attached. Its view is touched only if loaded,
    // since asking for view() would load it just to remove it. Passing null clears the content.
    if (content_) {
        if (content_->isViewLoaded()) content_->view()->removeFromSuperview();
        detachChild(content_);
    }
    content_ = std::move(c);
    if (content_) {
        attachChild(content_);
        if (isViewLoaded()) view()->addSubview(content_->view());
    }
}

// An attributed title wins whenever it is set, even if its text is empty; a missing title reads as
// "".
std::string UIAlertController::shownTitle() const {
    if (attributedTitle_) return attributedTitle_->string();
    return title_.value_or("");
}

std::string UIAlertController::shownMessage() const {
    if (attributedMessage_) return attributedMessage_->string();
    return message_.value_or("");
}

// The first action with the title decides: if it is disabled the press is refused, even when a
// later one with the same title is enabled. The checks run in the order title, enabled, on screen,
// and the reason names the first that fails.
bool UIAlertController::simulatePressButton(const std::string& title, std::string* why) {
    std::shared_ptr<UIAlertAction> action;
    for (auto& a : actions_)
        if (a->title() == title) {
            action = a;
            break;
        }
    if (!action) {
        std::string list;
        for (auto& a : actions_) list += (list.empty() ? "" : ", ") + ("\"" + a->title() + "\"");
        return refuseWhy(why, "the alert has no button \"" + title + "\" (buttons: " + list + ")");
    }
    if (!action->isEnabled()) return refuseWhy(why, "the alert's button \"" + title + "\" is disabled");
    if (!presentingViewController()) return refuseWhy(why, "the alert is not on screen");
    // Copied before the dismissal, so replacing the handler meanwhile does not affect this press.
    // The closure also holds the action, which the handler receives. A button without a handler
    // still closes the alert.
    auto handler = action->handler();
    dismissViewControllerAnimated(true, [action, handler] {
        if (handler) InputGate::deliver([&] { handler(action); });
    });
    return true;
}

// A null controller gives false, and classes derived from UIAlertController count as alerts too.
bool isAlert(const std::shared_ptr<UIViewController>& controller) {
    return std::dynamic_pointer_cast<UIAlertController>(controller) != nullptr;
}
