/*
 * Runs a search bar on top of an inner text field that holds the text, while the bar itself takes
 * the focus and talks to the delegate. Simulated input first passes beginSimulatedInput, which
 * checks the bar and takes the focus, and then each edit goes through applyChange, where the
 * delegate may refuse it. Focus changes ask the delegate first and tell it afterwards. The cancel
 * button title is one string shared by all bars.
 */
#include "platform/ui/UISearchBar.h"

#include "platform/ui/UIControlSupport.h"

using UIKitInternal::describe;
using UIKitInternal::deleteBackward;
using UIKitInternal::setWhy;
using UIKitInternal::takeFocusForInput;
using UIKitInternal::typeCharacters;

namespace {
std::string& cancelAppearanceTitle() {
    // A function-local static is built on first use, so it is ready even if another file's static
    // initialiser asks for it.
    static std::string title = "Cancel";
    return title;
}
}  // namespace

const std::string& UISearchBar::cancelButtonAppearanceTitle() { return cancelAppearanceTitle(); }

void UISearchBar::setCancelButtonAppearanceTitle(const std::string& title) { cancelAppearanceTitle() = title; }

UISearchBar::UISearchBar() { build(); }
UISearchBar::UISearchBar(const CGRect& frame) : UIView(frame) { build(); }

void UISearchBar::build() {
    content_ = std::make_shared<UIView>(bounds());
    // The field is inset 8 at the sides and 6 at top and bottom: bounds of 320 by 44 give a field
    // of 304 by 32.
    field_ = std::make_shared<UITextField>(CGRectInset(bounds(), 8, 6));
    field_->setReturnKeyType(UIReturnKeySearch);
    content_->addSubview(field_);
    addSubview(content_);
}

std::string UISearchBar::text() const { return field_->text(); }
void UISearchBar::setText(const std::string& t) { field_->setText(t); }
std::string UISearchBar::placeholder() const { return field_->placeholder(); }
void UISearchBar::setPlaceholder(const std::string& p) { field_->setPlaceholder(p); }
UIReturnKeyType UISearchBar::returnKeyType() const { return field_->returnKeyType(); }
void UISearchBar::setReturnKeyType(UIReturnKeyType t) { field_->setReturnKeyType(t); }
UIKeyboardType UISearchBar::keyboardType() const { return field_->keyboardType(); }
void UISearchBar::setKeyboardType(UIKeyboardType t) { field_->setKeyboardType(t); }

// The state argument is ignored, so each icon has one image and a later call replaces it.
void UISearchBar::setImage(std::shared_ptr<UIImage> image, UISearchBarIcon icon, unsigned) {
    icons_[icon] = std::move(image);
}

std::shared_ptr<UIImage> UISearchBar::imageForSearchBarIcon(UISearchBarIcon icon) const {
    auto it = icons_.find(icon);
    return it == icons_.end() ? nullptr : it->second;
}

// Returns true without asking the delegate when the bar already has the focus. False means that
// the delegate refused or the focus could not be taken.
bool UISearchBar::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    auto self = std::static_pointer_cast<UISearchBar>(shared_from_this());
    if (auto d = delegate())
        if (!d->searchBarShouldBeginEditing(self)) return false;
    if (!takeFirstResponder()) return false;
    // Set before the delegate is told, so isEditing is already true inside
    // searchBarTextDidBeginEditing.
    editing_ = true;
    if (auto d = delegate()) d->searchBarTextDidBeginEditing(self);
    // Checked again because the delegate may have given the focus away in the call above.
    if (isFirstResponder()) announceKeyboard();
    return true;
}

bool UISearchBar::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto self = std::static_pointer_cast<UISearchBar>(shared_from_this());
    // A forced end of editing skips the question, so the delegate cannot keep the focus then; it
    // is still told that editing ended.
    if (!isForcingEndEditing())
        if (auto d = delegate())
            if (!d->searchBarShouldEndEditing(self)) return false;
    if (!dropFirstResponder()) return true;
    editing_ = false;
    if (auto d = delegate()) d->searchBarTextDidEndEditing(self);
    // Runs after the delegate call, in which another view may have taken the focus.
    hideKeyboardIfUnfocused();
    return true;
}

bool UISearchBar::isFirstResponder() const { return UIView::isFirstResponder(); }

bool UISearchBar::beginSimulatedInput(std::string* why) {
    if (isEffectivelyHidden() || !isUserInteractionEnabled() || !field_->isEnabled()) {
        setWhy(why, "search bar " + describe(*this) + " is disabled or hidden");
        return false;
    }
    return takeFocusForInput(*this, "search bar", why);
}

// Asks the delegate before touching the text, then runs the field's editing-changed actions, then
// calls textDidChange. A refusal returns false and leaves the text as it was.
bool UISearchBar::applyChange(NSRange range, const std::string& replacement) {
    auto self = std::static_pointer_cast<UISearchBar>(shared_from_this());
    if (auto d = delegate())
        if (!d->shouldChangeTextInRange(self, range, replacement)) return false;
    field_->text_.replace(range, replacement);
    field_->sendActionsForControlEvents(UIControlEventEditingChanged);
    if (auto d = delegate()) d->textDidChange(self, field_->text());
    return true;
}

bool UISearchBar::simulateTyping(const std::string& text, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    // The callback below captures a bare this, so this reference keeps the bar alive if a delegate
    // drops it while typing.
    auto keep = shared_from_this();
    typeCharacters(*this, field_->text_, text,
                   [this](NSRange range, const std::string& ch) { applyChange(range, ch); });
    return true;
}

bool UISearchBar::simulateReplaceAll(const std::string& text, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    // The range covers the whole text, so the delegate gets one question and one change rather
    // than one per character.
    applyChange({0, field_->text_.length()}, text);
    return true;
}

bool UISearchBar::simulateDeleteBackward(int count, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    deleteBackward(*this, field_->text_, count,
                   [this](NSRange range, const std::string& none) { applyChange(range, none); });
    return true;
}

void UISearchBar::simulateSearchButton() {
    auto self = std::static_pointer_cast<UISearchBar>(shared_from_this());
    if (auto d = delegate()) d->searchBarSearchButtonClicked(self);
}

void UISearchBar::simulateCancelButton() {
    auto self = std::static_pointer_cast<UISearchBar>(shared_from_this());
    if (auto d = delegate()) d->searchBarCancelButtonClicked(self);
}

void UISearchBar::simulateResultsListButton() {
    auto self = std::static_pointer_cast<UISearchBar>(shared_from_this());
    if (auto d = delegate()) d->searchBarResultsListButtonClicked(self);
}
