/*
 * Runs a text view's focus changes and simulated edits, asking the delegate first and telling it
 * afterwards. The simulate methods go through beginSimulatedInput, which checks the view and gains
 * the focus, and then send their edits to applyChange. Gaining and resigning the focus wrap the
 * bookkeeping inherited from UIView and keep editing_ in step with the delegate's begin and end
 * calls.
 */
#include "platform/ui/UITextView.h"

#include "platform/core/Foundation.h"
#include "platform/ui/UIControlSupport.h"

using UIKitInternal::describe;
using UIKitInternal::deleteBackward;
using UIKitInternal::setWhy;
using UIKitInternal::takeFocusForInput;
using UIKitInternal::typeCharacters;

void UITextView::setAttributedText(std::optional<NSAttributedString> t) {
    attributed_ = std::move(t);
    text_ = attributed_ ? attributed_->string() : std::string();
}

bool UITextView::canBecomeFirstResponder() const { return (editable_ || selectable_) && isUserInteractionEnabled(); }

bool UITextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = std::static_pointer_cast<UITextView>(shared_from_this());
    if (editable_)
        if (auto d = delegate())
            if (!d->textViewShouldBeginEditing(self)) return false;
    if (!takeFirstResponder()) return false;
    if (editable_) {
        editing_ = true;
        if (auto d = delegate()) d->textViewDidBeginEditing(self);
        // The delegate may have given the focus away in textViewDidBeginEditing, so check again
        // before the keyboard is announced.
        if (isFirstResponder()) announceKeyboard();
    }
    return true;
}

bool UITextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto self = std::static_pointer_cast<UITextView>(shared_from_this());
    if (editing_ && !isForcingEndEditing())
        if (auto d = delegate())
            if (!d->textViewShouldEndEditing(self)) return false;
    // If the delegate's answer already moved the focus, nothing is left to drop and the end is not
    // reported here.
    if (!dropFirstResponder()) return true;
    bool wasEditing = editing_;
    // Cleared before the delegate is told, so isEditing() is already false inside
    // textViewDidEndEditing.
    editing_ = false;
    if (wasEditing)
        if (auto d = delegate()) d->textViewDidEndEditing(self);
    // Comes after the delegate call: if the delegate focused another view there, the keyboard
    // stays up.
    hideKeyboardIfUnfocused();
    return true;
}

bool UITextView::beginSimulatedInput(std::string* why) {
    if (!editable_ || isEffectivelyHidden() || !isUserInteractionEnabled()) {
        setWhy(why, "text view " + describe(*this) + " is not editable or hidden");
        return false;
    }
    return takeFocusForInput(*this, "text view", why);
}

bool UITextView::applyChange(NSRange range, const std::string& replacement) {
    auto self = std::static_pointer_cast<UITextView>(shared_from_this());
    if (auto d = delegate())
        if (!d->shouldChangeTextInRange(self, range, replacement)) return false;
    text_.replace(range, replacement);
    attributed_.reset();
    // The caret lands after the inserted text, in UTF-16 units: replacing {2, 3} with "ab" gives
    // {4, 0}.
    selectedRange_ = {range.location + UTF16::length(replacement), 0};
    if (auto d = delegate()) d->textViewDidChange(self);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification, std::any(self));
    return true;
}

bool UITextView::simulateTyping(const std::string& text, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    // Holds the view for the whole run, as a delegate may drop the last other reference between
    // characters.
    auto keep = shared_from_this();
    typeCharacters(*this, text_, text, [this](NSRange range, const std::string& ch) { applyChange(range, ch); });
    return true;
}

bool UITextView::simulateReplaceAll(const std::string& text, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    applyChange({0, text_.length()}, text);
    return true;
}

bool UITextView::simulateDeleteBackward(int count, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    deleteBackward(*this, text_, count, [this](NSRange range, const std::string& none) { applyChange(range, none); });
    return true;
}
