/*
 * Runs a text field's editing session and the simulated input that drives it. The simulate methods
 * for typing, replacing, deleting and clearing first take focus through beginSimulatedInput; the
 * first three then send their edits through applyChange, where the delegate can refuse each one.
 * Beginning and ending a session normally ask the delegate, change state, then tell the delegate,
 * the control's actions and the notification observers, in that order. The field must be owned by
 * a shared_ptr, since these steps use shared_from_this.
 */
#include "platform/ui/UITextField.h"

#include "platform/core/Foundation.h"
#include "platform/ui/UIControlSupport.h"

using UIKitInternal::describe;
using UIKitInternal::deleteBackward;
using UIKitInternal::setWhy;
using UIKitInternal::takeFocusForInput;
using UIKitInternal::typeCharacters;

void UITextField::setAttributedPlaceholder(std::optional<NSAttributedString> p) {
    attributedPlaceholder_ = std::move(p);
    // Keeps the plain placeholder in step; clearing the attributed one empties it too.
    placeholder_ = attributedPlaceholder_ ? attributedPlaceholder_->string() : std::string();
}

bool UITextField::canBecomeFirstResponder() const { return isEnabled() && isUserInteractionEnabled(); }

bool UITextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    if (auto d = delegate())
        if (!d->textFieldShouldBeginEditing(self)) return false;
    if (!takeFirstResponder()) return false;
    // Set before the callbacks, so they already see isEditing() as true.
    editing_ = true;
    // This clearing sends no editing-changed action.
    if (clearsOnBegin_) text_.clear();
    if (auto d = delegate()) d->textFieldDidBeginEditing(self);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidBeginEditingNotification,
                                                               std::any(self));
    // A callback above may have given up focus again, in which case no keyboard is announced.
    if (isFirstResponder()) announceKeyboard();
    return true;
}

bool UITextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    // A forced end does not ask the delegate, so it cannot be refused there.
    if (!isForcingEndEditing())
        if (auto d = delegate())
            if (!d->textFieldShouldEndEditing(self)) return false;
    if (!dropFirstResponder()) return true;
    editing_ = false;
    if (auto d = delegate()) d->textFieldDidEndEditing(self, UITextFieldDidEndEditingReasonCommitted);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidEndEditingNotification,
                                                               std::any(self));
    hideKeyboardIfUnfocused();
    return true;
}

bool UITextField::beginSimulatedInput(std::string* why) {
    if (!isTouchable()) {
        setWhy(why, "text field " + describe(*this) + " is disabled or hidden");
        return false;
    }
    return takeFocusForInput(*this, "text field", why);
}

bool UITextField::applyChange(NSRange range, const std::string& replacement) {
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    if (auto d = delegate())
        if (!d->shouldChangeCharactersInRange(self, range, replacement)) return false;
    text_.replace(range, replacement);
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification, std::any(self));
    return true;
}

bool UITextField::simulateTyping(const std::string& text, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    // Delegate and action callbacks run between characters and could release the last reference to
    // the field, which the lambda still uses through this.
    auto keep = shared_from_this();
    typeCharacters(*this, text_, text, [this](NSRange range, const std::string& ch) { applyChange(range, ch); });
    return true;
}

bool UITextField::simulateReplaceAll(const std::string& text, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    // For "cat" the range is {0, 3}, so the delegate sees a single change over the whole text.
    applyChange({0, text_.length()}, text);
    return true;
}

bool UITextField::simulateDeleteBackward(int count, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    deleteBackward(*this, text_, count, [this](NSRange range, const std::string& none) { applyChange(range, none); });
    return true;
}

bool UITextField::simulateClearButton(std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    // A refusal still returns true, as false is kept for a field that could not take the input.
    if (auto d = delegate())
        if (!d->textFieldShouldClear(self)) return true;
    text_.clear();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    return true;
}

bool UITextField::simulateReturnKey() {
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    // Without a delegate the answer stays true, so both events are sent.
    bool answer = true;
    if (auto d = delegate()) answer = d->textFieldShouldReturn(self);
    if (answer) sendActionsForControlEvents(UIControlEventEditingDidEndOnExit | UIControlEventPrimaryActionTriggered);
    return answer;
}
