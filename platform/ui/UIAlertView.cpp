/*
 * Implements the delegate-style alert view on top of an alert controller. The alert view keeps the
 * button titles, their indexes and the delegate, while the controller keeps the texts, fields and
 * actions. Ownership turns round on showing: before it the alert view holds the controller through
 * held_, while shown the controller holds the alert view through owner, and alert_ is a weak link
 * valid in both phases. closed() turns it back and runs before the delegate hears of the press or
 * dismissal, so the delegate may show the same alert view again.
 */
#include "platform/ui/UIAlertView.h"

#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITextField.h"

// The alert that shows an alert view; it holds the alert view while shown.
class UIAlertView::Controller : public UIAlertController {
public:
    std::shared_ptr<UIAlertView> owner;
};

std::shared_ptr<UIAlertView> UIAlertView::alertWithTitle(const std::string& title, const std::string& message,
                                                         const std::shared_ptr<UIAlertViewDelegate>& delegate,
                                                         const std::optional<std::string>& cancelButtonTitle,
                                                         const std::vector<std::string>& otherButtonTitles) {
    auto alert = std::make_shared<UIAlertView>();
    alert->setTitle(title);
    alert->setMessage(message);
    alert->setDelegate(delegate);
    // Added first, the cancel button gets index 0 and the others follow from 1; without one the
    // others start at 0.
    if (cancelButtonTitle) alert->cancelIndex_ = alert->addButtonWithTitle(*cancelButtonTitle);
    for (const auto& other : otherButtonTitles) alert->addButtonWithTitle(other);
    return alert;
}

UIAlertView::UIAlertView() : held_(std::make_shared<Controller>()), alert_(held_) {
    held_->setAlertTitle(std::string());
    held_->setMessage(std::string());
}

std::shared_ptr<UIAlertController> UIAlertView::alertController() const { return alert_.lock(); }

// The alert is gone only when a shown alert was dropped without closing
// (a device reset); the alert view then answers as an empty one.
std::string UIAlertView::title() const {
    auto alert = alertController();
    return alert ? alert->alertTitle().value_or("") : std::string();
}

void UIAlertView::setTitle(const std::string& title) {
    if (auto alert = alertController()) alert->setAlertTitle(title);
}

std::string UIAlertView::message() const {
    auto alert = alertController();
    return alert ? alert->message().value_or("") : std::string();
}

void UIAlertView::setMessage(const std::string& message) {
    if (auto alert = alertController()) alert->setMessage(message);
}

void UIAlertView::setAlertViewStyle(UIAlertViewStyle style) {
    style_ = style;
    // Number of fields per style: none for the default, two for login and password, one for the
    // rest.
    size_t wanted = style == UIAlertViewStyleDefault ? 0 : style == UIAlertViewStyleLoginAndPasswordInput ? 2 : 1;
    auto alert = alertController();
    if (!alert) return;
    // Fields can be added, not taken away: the style is set once, before
    // the alert shows.
    while (alert->textFields().size() < wanted) alert->addTextFieldWithConfigurationHandler();
    for (size_t i = 0; i < alert->textFields().size(); ++i) {
        // With login and password, field 0 stays readable and field 1 is masked.
        bool secure = style == UIAlertViewStyleSecureTextInput || (style == UIAlertViewStyleLoginAndPasswordInput && i == 1);
        alert->textFields()[i]->setSecureTextEntry(secure);
    }
}

std::shared_ptr<UITextField> UIAlertView::textFieldAtIndex(NSInteger index) const {
    // The style limits the index as well as the fields present, because fields are never removed:
    // after a change from login to default two fields remain, yet index 0 gives null.
    size_t wanted = style_ == UIAlertViewStyleDefault ? 0 : style_ == UIAlertViewStyleLoginAndPasswordInput ? 2 : 1;
    auto alert = alertController();
    if (!alert || index < 0 || static_cast<size_t>(index) >= wanted || static_cast<size_t>(index) >= alert->textFields().size())
        return nullptr;
    return alert->textFields()[static_cast<size_t>(index)];
}

NSInteger UIAlertView::addButtonWithTitle(const std::string& title) {
    NSInteger index = static_cast<NSInteger>(titles_.size());
    titles_.push_back(title);
    // The alert view holds the controller, which holds the actions, so a strong pointer here would
    // close a cycle. It also needs a shared_ptr owner already, which is why the factory adds the
    // buttons and not the constructor.
    std::weak_ptr<UIAlertView> weak = weak_from_this();
    auto alert = alertController();
    if (!alert) return index;
    alert->addAction(UIAlertAction::actionWithTitle(title, UIAlertActionStyleDefault, [weak, index](const auto&) {
        if (auto self = weak.lock()) self->pressed(index);
    }));
    return index;
}

std::string UIAlertView::buttonTitleAtIndex(NSInteger index) const {
    if (index < 0 || static_cast<size_t>(index) >= titles_.size()) return "";
    return titles_[static_cast<size_t>(index)];
}

// With cancel at 0 and two more buttons this gives 1; with cancel alone, -1.
NSInteger UIAlertView::firstOtherButtonIndex() const {
    for (NSInteger i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) return i;
    return -1;
}

void UIAlertView::show() {
    auto top = UIApplication::sharedApplication().topMostViewController();
    // held_ is empty while the alert is shown, so a second show() does nothing.
    if (!top || !held_) return;
    // This local pointer keeps the controller alive between the release of held_ and its
    // presentation.
    auto alert = held_;
    alert->owner = shared_from_this();
    held_.reset();
    top->presentViewController(alert, true);
    // A refused presentation leaves the alert with the alert view.
    if (!alert->presentingViewController()) closed();
}

bool UIAlertView::isVisible() const {
    auto alert = alertController();
    return alert && alert->presentingViewController() != nullptr;
}

void UIAlertView::closed() {
    auto alert = alert_.lock();
    if (!alert) return;
    // held_ is taken before owner is dropped. Dropping owner may release the last other reference
    // to the alert view, so pressed() and the dismissal closure hold self across this call.
    held_ = alert;
    alert->owner.reset();
}

void UIAlertView::pressed(NSInteger index) {
    auto self = shared_from_this();
    closed();
    // The delegate is fetched again for the second call, as the first may have replaced or cleared
    // it.
    if (auto d = delegate()) d->clickedButtonAtIndex(self, index);
    if (auto d = delegate()) d->didDismissWithButtonIndex(self, index);
}

// Closing from code reports only didDismissWithButtonIndex, not a click, and passes the index on
// unchecked. Does nothing unless the alert is showing.
void UIAlertView::dismissWithClickedButtonIndex(NSInteger buttonIndex, bool animated) {
    if (!isVisible()) return;
    auto self = shared_from_this();
    alertController()->dismissViewControllerAnimated(animated, [self, buttonIndex] {
        self->closed();
        if (auto d = self->delegate()) d->didDismissWithButtonIndex(self, buttonIndex);
    });
}
