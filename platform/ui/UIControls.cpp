/*
 * Holds the state of the UI controls and lets simulated user actions drive them. Simulated input
 * such as typing, toggling or sliding first checks that the control can be used, and a text input
 * also takes the focus; the change is then made and reported through the control's targets, its
 * delegate or a notification. The text field, text view and search bar share the key-by-key
 * helpers at the top, which hand each edit to the input's own applyChange. Animated scrolls and
 * web loads report their end later, from blocks on the main queue that hold only weak references.
 * Methods that use shared_from_this need an object already owned by a shared_ptr, so constructors
 * must not call them.
 */
#include "platform/ui/UIControls.h"

#include <algorithm>

#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"

namespace {
void setWhy(std::string* why, const std::string& text) {
    // Callers may pass null when they don't want the reason, so the simulate methods hand their
    // pointer on without a check.
    if (why) *why = text;
}

std::string describe(const UIView& v) {
    if (!v.outletName().empty()) return "'" + v.outletName() + "'";
    if (!v.accessibilityLabel().empty()) return "'" + v.accessibilityLabel() + "'";
    return v.className();
}
// The last step before simulated keys reach a text input: it takes the focus
// unless it has it; false, with the reason, when its delegate refuses.
bool takeFocusForInput(UIView& input, const std::string& kind, std::string* why) {
    // An input that already has the focus goes straight on, so a second round of typing neither
    // asks the delegate again nor repeats the begin-editing messages.
    if (input.isFirstResponder()) return true;
    if (!input.becomeFirstResponder()) {
        setWhy(why, kind + " " + describe(input) + " did not begin editing (its delegate refused)");
        return false;
    }
    return true;
}

// The simulated keyboard's edits, shared by the text inputs. Each edit goes
// through the input's own change path (apply), which asks the delegate,
// changes the text and tells the listeners; typing stops as soon as the input
// loses the focus.
template <class Input, class Apply>
void typeCharacters(const Input& input, const std::string& text, Apply apply) {
    // The characters come from the string to be typed, not from the input, so listeners may
    // rewrite the input's text during the loop without disturbing it.
    for (auto& ch : UTF16::characters(text)) {
        if (!input.isFirstResponder()) break;  // the screen took the focus away
        // The length is read again for each key because the delegate may have refused the last one
        // or a listener may have changed the text. With "ab" in the input the next key gets the
        // range {2, 0}: an insertion at the end that replaces nothing.
        apply(NSRange{UTF16::length(input.text()), 0}, ch);
    }
}

// Removes up to count characters from the end, one apply per character, stopping early when the
// text is empty or the focus is gone. A count of zero or less does nothing. A deletion that the
// delegate refuses still uses up one turn, and the next turn offers the same character again.
template <class Input, class Apply>
void deleteBackward(const Input& input, int count, Apply apply) {
    for (int i = 0; i < count && !input.text().empty() && input.isFirstResponder(); ++i) {
        auto chars = UTF16::characters(input.text());
        // Ranges count UTF-16 units, and one character may take more than one. If the text is 3
        // units long and its last character takes 2, the range is {1, 2}, so the character goes as
        // a whole instead of being cut in half.
        NSUInteger last = UTF16::length(chars.back());
        apply(NSRange{UTF16::length(input.text()) - last, last}, "");
    }
}
}  // namespace

// ---------------------------------------------------------------------------
// UIControl

void UIControl::addTarget(Action action, unsigned events) {
    // An empty action is dropped here, so sendActionsForControlEvents can call what it finds in
    // the list without a check.
    if (!action) return;
    // The plain action is wrapped to fit the sender form, so the list holds one kind of callable
    // and sending needs no case split.
    targets_.push_back({[action = std::move(action)](const std::shared_ptr<UIControl>&) { action(); }, events});
}

void UIControl::addTarget(SenderAction action, unsigned events) {
    if (!action) return;
    targets_.push_back({std::move(action), events});
}

// Takes the given events away from each target and then erases the targets left with none. A
// target registered for two events loses only the one named here and goes on answering to the
// other.
void UIControl::removeTargetsForControlEvents(unsigned events) {
    for (auto& t : targets_) t.events &= ~events;
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [](auto& t) { return t.events == 0; }),
                   targets_.end());
}

bool UIControl::hasActionsForControlEvents(unsigned events) const {
    return std::any_of(targets_.begin(), targets_.end(), [&](auto& t) { return (t.events & events) != 0; });
}

// Runs the matching actions in the order they were added. A target whose mask shares several bits
// with events still runs once per call.
void UIControl::sendActionsForControlEvents(unsigned events) {
    // This reference keeps the control alive until the loop ends, even if an action drops the last
    // outside owner.
    auto self = std::static_pointer_cast<UIControl>(shared_from_this());
    // The loop walks a copy because an action may add or remove targets, which would invalidate
    // iterators into targets_. As a result, a target removed by an earlier action still runs in
    // this round, and one added during it waits for the next.
    auto targets = targets_;
    for (auto& t : targets)
        if (t.events & events) t.action(self);
}

// Builds the state as a bit mask, so several conditions can hold at once: a control that is
// selected and highlighted reports both bits. UIButton feeds this mask to its per-state lookups.
unsigned UIControl::state() const {
    unsigned s = UIControlStateNormal;
    if (!enabled_) s |= UIControlStateDisabled;
    if (selected_) s |= UIControlStateSelected;
    if (highlighted_) s |= UIControlStateHighlighted;
    return s;
}

bool UIControl::isTouchable() const {
    if (!enabled_ || isEffectivelyHidden()) return false;
    if (!isUserInteractionEnabled()) return false;
    // Interaction switched off on any ancestor blocks the control too, so the check climbs the
    // superview chain up to the root.
    for (auto p = superview(); p; p = p->superview())
        if (!p->isUserInteractionEnabled()) return false;
    return true;
}

// ---------------------------------------------------------------------------
// UILabel

void UILabel::setText(const std::string& t) {
    text_ = t;
    // Plain text replaces styled text: dropping the attributed string keeps the two from
    // disagreeing about what the label says.
    attributed_.reset();
}

void UILabel::setAttributedText(std::optional<NSAttributedString> t) {
    attributed_ = std::move(t);
    // Reads from attributed_ and not from t, which the line above has moved from. Passing nullopt
    // leaves the label with empty text.
    text_ = attributed_ ? attributed_->string() : std::string();
}

// Estimates the size from character counts instead of measuring glyphs: half the point size per
// character of the longest line, and 1.2 times the point size per line. "Hello" and "Hi" on two
// lines at 20 points give 5 * 20 * 0.5 = 50 wide and 2 * 20 * 1.2 = 48 high. The offered size is
// ignored, so long lines are not wrapped; empty text is 0 wide but still one line high.
CGSize UILabel::sizeThatFits(CGSize) const {
    size_t longest = 0, lines = 1, current = 0;
    for (auto& ch : UTF16::characters(text_)) {
        if (ch == "\n") {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    // A line limit of zero means no limit. A positive one only lowers the height, so a single line
    // under a limit of 3 keeps the height of one line.
    if (lines_ > 0) lines = std::min(lines, static_cast<size_t>(lines_));
    return CGSizeMake(std::ceil(static_cast<double>(longest) * font_.pointSize() * 0.5),
                      std::ceil(static_cast<double>(lines) * font_.pointSize() * 1.2));
}

// ---------------------------------------------------------------------------
// UIButton

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    auto b = std::make_shared<UIButton>();
    b->type_ = type;
    return b;
}

// Finds the value for a state mask: first an exact match, then the single states in the order
// disabled, selected, highlighted, and last the normal entry. With values for normal and
// highlighted only, a button that is selected and highlighted gets the highlighted one. Returns
// null when nothing fits. The pointer leads into the map, so the callers copy the value at once
// and don't keep the pointer across a change.
template <class T>
const T* UIButton::lookup(const std::map<unsigned, T>& values, unsigned state) {
    auto exact = values.find(state);
    if (exact != values.end()) return &exact->second;
    for (unsigned s : {static_cast<unsigned>(UIControlStateDisabled), static_cast<unsigned>(UIControlStateSelected),
                       static_cast<unsigned>(UIControlStateHighlighted)}) {
        if (state & s) {
            auto it = values.find(s);
            if (it != values.end()) return &it->second;
        }
    }
    auto normal = values.find(UIControlStateNormal);
    return normal == values.end() ? nullptr : &normal->second;
}

void UIButton::setTitle(const std::string& title, unsigned state) {
    titles_[state] = title;
    refresh();
}

std::optional<std::string> UIButton::titleForState(unsigned state) const {
    auto v = lookup(titles_, state);
    return v ? std::optional<std::string>(*v) : std::nullopt;
}

void UIButton::setTitleColor(const UIColor& color, unsigned state) {
    titleColors_[state] = color;
    refresh();
}

std::optional<UIColor> UIButton::titleColorForState(unsigned state) const {
    auto v = lookup(titleColors_, state);
    return v ? std::optional<UIColor>(*v) : std::nullopt;
}

void UIButton::setImage(std::shared_ptr<UIImage> image, unsigned state) {
    // A null image removes the entry instead of storing null, so lookup can fall back to another
    // state's image rather than stop at an empty one.
    if (image) images_[state] = std::move(image);
    else images_.erase(state);
    refresh();
}

std::shared_ptr<UIImage> UIButton::imageForState(unsigned state) const {
    auto v = lookup(images_, state);
    return v ? *v : nullptr;
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state) {
    // Erasing on null restores the fallback, as in setImage. No refresh is needed, since refresh
    // copies only the title, its colour and the image into the subviews.
    if (image) backgroundImages_[state] = std::move(image);
    else backgroundImages_.erase(state);
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(unsigned state) const {
    auto v = lookup(backgroundImages_, state);
    return v ? *v : nullptr;
}

void UIButton::setAttributedTitle(std::optional<NSAttributedString> title, unsigned state) {
    if (title) attributedTitles_[state] = std::move(*title);
    else attributedTitles_.erase(state);
    refresh();
}

std::optional<NSAttributedString> UIButton::attributedTitleForState(unsigned state) const {
    auto v = lookup(attributedTitles_, state);
    return v ? std::optional<NSAttributedString>(*v) : std::nullopt;
}

// An attributed title wins over a plain one, even when it was found only by fallback: with an
// attributed title for normal and a plain title for selected, a selected button still shows the
// attributed one.
std::string UIButton::currentTitle() const {
    if (auto a = attributedTitleForState(state())) return a->string();
    return titleForState(state()).value_or("");
}

std::optional<UIColor> UIButton::currentTitleColor() const { return titleColorForState(state()); }
std::shared_ptr<UIImage> UIButton::currentImage() const { return imageForState(state()); }
std::shared_ptr<UIImage> UIButton::currentBackgroundImage() const { return backgroundImageForState(state()); }

// The label is made on first use. Until then titles and colours live only in the maps, and the
// refresh here brings the new label up to date with them.
std::shared_ptr<UILabel> UIButton::titleLabel() {
    if (!titleLabel_) {
        // The member must be set before refresh runs, because refresh skips a label that is still
        // null. Refresh reads the member directly, so it can't call back into this method.
        titleLabel_ = std::make_shared<UILabel>();
        titleLabel_->setFont(UIFont::systemFontOfSize(15));
        refresh();
    }
    return titleLabel_;
}

std::shared_ptr<UIImageView> UIButton::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>();
        refresh();
    }
    return imageView_;
}

// Copies the values for the current state into the subviews that exist. It has to run after each
// change to a title, title colour, image or state flag, which is why the setters here end with it.
void UIButton::refresh() {
    if (titleLabel_) {
        titleLabel_->setText(currentTitle());
        // When no colour is set for the state or for normal, the label keeps the colour it has, so
        // a colour given to the label directly survives.
        if (auto c = currentTitleColor()) titleLabel_->setTextColor(*c);
    }
    if (imageView_) imageView_->setImage(currentImage());
}

void UIButton::setEnabled(bool e) {
    // The base setter goes first because refresh works out its values from state(), which must
    // already hold the new flag.
    UIControl::setEnabled(e);
    refresh();
}
void UIButton::setSelected(bool s) {
    UIControl::setSelected(s);
    refresh();
}
void UIButton::setHighlighted(bool h) {
    UIControl::setHighlighted(h);
    refresh();
}

// ---------------------------------------------------------------------------
// UITextField

void UITextField::setAttributedPlaceholder(std::optional<NSAttributedString> p) {
    attributedPlaceholder_ = std::move(p);
    placeholder_ = attributedPlaceholder_ ? attributedPlaceholder_->string() : std::string();
}

bool UITextField::canBecomeFirstResponder() const { return isEnabled() && isUserInteractionEnabled(); }

// Takes the focus and starts editing. The delegate may refuse before anything changes; after that
// the order is focus, editing flag, delegate, control event, notification, so listeners find the
// field already in editing. Returns true at once, with no messages, when the field has the focus
// already.
bool UITextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    if (auto d = delegate())
        if (!d->textFieldShouldBeginEditing(self)) return false;
    if (!takeFirstResponder()) return false;
    editing_ = true;
    // The text is cleared before the begin messages, so their listeners read an empty field. The
    // delegate isn't asked about this, and no editing-changed event is sent.
    if (clearsOnBegin_) text_.clear();
    if (auto d = delegate()) d->textFieldDidBeginEditing(self);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidBeginEditingNotification,
                                                               std::any(self));
    // A listener called above may have moved the focus elsewhere, so the keyboard is announced
    // only if the field still has it.
    if (isFirstResponder()) announceKeyboard();
    return true;
}

// Gives up the focus in the mirror order of becomeFirstResponder. Returns false only when the
// delegate refuses; a field without the focus answers true and sends nothing.
bool UITextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    // A forced end of editing skips the question to the delegate, so it can't be vetoed. The
    // did-end messages below are still sent.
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

// The one path for typed, replaced and deleted text. The range counts UTF-16 units of the text as
// it stands before the change. A refusal returns false with the text untouched and no event;
// otherwise the text is stored first, so the event and notification listeners read the new value.
bool UITextField::applyChange(NSRange range, const std::string& replacement) {
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    if (auto d = delegate())
        if (!d->shouldChangeCharactersInRange(self, range, replacement)) return false;
    text_ = UTF16::replace(text_, range, replacement);
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification, std::any(self));
    return true;
}

// Sends the text one character at a time, so the delegate judges each one by itself: it may refuse
// a letter and accept the digit after it. True means that the input could begin, not that all the
// characters were accepted.
bool UITextField::simulateTyping(const std::string& text, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    // Keeps the field alive through the loop, since a listener reacting to a key may release its
    // last owner while typeCharacters still reads from it.
    auto keep = shared_from_this();
    typeCharacters(*this, text, [this](NSRange range, const std::string& ch) { applyChange(range, ch); });
    return true;
}

bool UITextField::simulateReplaceAll(const std::string& text, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    // The whole old text is replaced in a single change, so the delegate is asked once, with the
    // full range, and one editing-changed event follows.
    applyChange({0, UTF16::length(text_)}, text);
    return true;
}

bool UITextField::simulateDeleteBackward(int count, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    deleteBackward(*this, count, [this](NSRange range, const std::string& none) { applyChange(range, none); });
    return true;
}

bool UITextField::simulateClearButton(std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    // A refusal from the delegate leaves the text alone but still counts as success: the button
    // was pressed, and the field answered.
    if (auto d = delegate())
        if (!d->textFieldShouldClear(self)) return true;
    text_.clear();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    return true;
}

bool UITextField::simulateReturnKey() {
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    bool answer = true;
    if (auto d = delegate()) answer = d->textFieldShouldReturn(self);
    // Both events go out in one call, so a target registered for both runs once, not twice.
    if (answer) sendActionsForControlEvents(UIControlEventEditingDidEndOnExit | UIControlEventPrimaryActionTriggered);
    return answer;
}

// ---------------------------------------------------------------------------
// UIScrollView

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    contentOffset_ = offset;
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    if (auto d = scrollEventsDelegate()) d->scrollViewDidScroll(self);
    if (animated) {
        std::weak_ptr<UIScrollView> weak = self;
        // The end message waits for a later turn of the main queue, so the caller finishes first.
        // The weak reference lets the view go away in the meantime; the block then does nothing.
        dispatchMainAsync([weak] {
            auto s = weak.lock();
            if (!s) return;
            if (auto d = s->scrollEventsDelegate()) d->scrollViewDidEndScrollingAnimation(s);
        });
    }
}

void UIScrollView::setZoomScale(CGFloat z, bool) {
    // The limits are sorted first because std::clamp requires its lower bound not to exceed the
    // upper one, and a caller may set the two zoom limits in an order that leaves them crossed for
    // a while.
    zoomScale_ = std::clamp(z, std::min(minZoom_, maxZoom_), std::max(minZoom_, maxZoom_));
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    if (auto d = scrollEventsDelegate()) d->scrollViewDidZoom(self);
}

// Moves the offset just far enough to show the rectangle, each axis by itself. In a view 100 high
// at offset 0, a rectangle from 150 to 180 gives 180 - 100 = 80, which puts its lower edge at the
// bottom of the view. A rectangle already in view changes nothing and sends no message.
void UIScrollView::scrollRectToVisible(const CGRect& rect, bool animated) {
    CGPoint offset = contentOffset_;
    CGFloat h = frame().size.height, w = frame().size.width;
    if (rect.minY() < offset.y) offset.y = rect.minY();
    else if (rect.maxY() > offset.y + h) offset.y = rect.maxY() - h;
    if (rect.minX() < offset.x) offset.x = rect.minX();
    else if (rect.maxX() > offset.x + w) offset.x = rect.maxX() - w;
    if (offset != contentOffset_) setContentOffset(offset, animated);
}

void UIScrollView::setRefreshControl(std::shared_ptr<UIRefreshControl> r) {
    // The old control leaves the view tree before the pointer is replaced, or it would stay behind
    // as a subview. Passing null just removes it.
    if (refreshControl_) refreshControl_->removeFromSuperview();
    refreshControl_ = std::move(r);
    if (refreshControl_) addSubview(refreshControl_);
}

// Plays a whole drag in one call: the keyboard is dismissed first if the mode asks for it, then
// the delegate hears begin, scroll, end of dragging and end of deceleration. The true passed to
// scrollViewDidEndDragging announces the deceleration that ends in the last message. The delegate
// is fetched anew for each step, so one replaced during a callback gets the remaining messages.
void UIScrollView::simulateDrag(CGPoint offset) {
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    if (keyboardDismissMode_ != UIScrollViewKeyboardDismissModeNone) endEditing(true);
    if (auto d = scrollEventsDelegate()) d->scrollViewWillBeginDragging(self);
    contentOffset_ = offset;
    if (auto d = scrollEventsDelegate()) d->scrollViewDidScroll(self);
    if (auto d = scrollEventsDelegate()) d->scrollViewDidEndDragging(self, true);
    if (auto d = scrollEventsDelegate()) d->scrollViewDidEndDecelerating(self);
}

void UIRefreshControl::simulatePull() {
    // Set before the event, so a handler that asks whether the control is refreshing gets true.
    // Nothing here clears it; ending the refresh is left to other calls.
    refreshing_ = true;
    sendActionsForControlEvents(UIControlEventValueChanged);
}

// ---------------------------------------------------------------------------
// UITextView

void UITextView::setAttributedText(std::optional<NSAttributedString> t) {
    attributed_ = std::move(t);
    text_ = attributed_ ? attributed_->string() : std::string();
}

// A view that is selectable but not editable may take the focus, for selecting text. The methods
// below therefore test editable_ or editing_ before they send editing messages.
bool UITextView::canBecomeFirstResponder() const { return (editable_ || selectable_) && isUserInteractionEnabled(); }

bool UITextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = std::static_pointer_cast<UITextView>(shared_from_this());
    // Only an editable view asks its delegate and announces the keyboard. A read-only one just
    // takes the focus, and editing_ stays false.
    if (editable_)
        if (auto d = delegate())
            if (!d->textViewShouldBeginEditing(self)) return false;
    if (!takeFirstResponder()) return false;
    if (editable_) {
        editing_ = true;
        if (auto d = delegate()) d->textViewDidBeginEditing(self);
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
    if (!dropFirstResponder()) return true;
    // The flag is saved because it is cleared before the delegate is told. The delegate thus sees
    // a view no longer in editing, and a view that was only selectable sends no did-end message.
    bool wasEditing = editing_;
    editing_ = false;
    if (wasEditing)
        if (auto d = delegate()) d->textViewDidEndEditing(self);
    hideKeyboardIfUnfocused();
    return true;
}

bool UITextView::beginSimulatedInput(std::string* why) {
    // Stricter than canBecomeFirstResponder: a view that is only selectable could take the focus,
    // but it must not receive keys.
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
    text_ = UTF16::replace(text_, range, replacement);
    // The styled string no longer matches the edited text, so it is dropped and the plain text
    // stands alone.
    attributed_.reset();
    // Puts the caret right after the inserted text. Replacing {0, 3} with "hello" gives {5, 0};
    // deleting {4, 1} gives {4, 0}. It is set before the delegate hears of the change, so a
    // handler reads the new caret.
    selectedRange_ = {range.location + UTF16::length(replacement), 0};
    if (auto d = delegate()) d->textViewDidChange(self);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification, std::any(self));
    return true;
}

bool UITextView::simulateTyping(const std::string& text, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    auto keep = shared_from_this();
    typeCharacters(*this, text, [this](NSRange range, const std::string& ch) { applyChange(range, ch); });
    return true;
}

bool UITextView::simulateReplaceAll(const std::string& text, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    applyChange({0, UTF16::length(text_)}, text);
    return true;
}

bool UITextView::simulateDeleteBackward(int count, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    deleteBackward(*this, count, [this](NSRange range, const std::string& none) { applyChange(range, none); });
    return true;
}

// ---------------------------------------------------------------------------
// UISwitch, UISegmentedControl, UIProgressView

bool UISwitch::simulateToggle(std::string* why) {
    if (!isTouchable()) {
        setWhy(why, "switch " + describe(*this) + " is disabled or hidden");
        return false;
    }
    // The value flips before the event, so handlers read the new position.
    on_ = !on_;
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

UISegmentedControl::UISegmentedControl(std::vector<std::string> titles) {
    for (auto& t : titles) segments_.push_back(Segment{t, nullptr, true, 0});
}

void UISegmentedControl::insertSegmentWithTitle(const std::string& title, NSUInteger atIndex, bool) {
    // An index past the end is lowered to the segment count, which appends: inserting at 9 among 3
    // segments puts the new one at 3. Without this the iterator below would run past the end.
    atIndex = std::min<NSUInteger>(atIndex, segments_.size());
    segments_.insert(segments_.begin() + static_cast<long>(atIndex), Segment{title, nullptr, true, 0});
}

void UISegmentedControl::insertSegmentWithImage(std::shared_ptr<UIImage> image, NSUInteger atIndex, bool) {
    atIndex = std::min<NSUInteger>(atIndex, segments_.size());
    segments_.insert(segments_.begin() + static_cast<long>(atIndex), Segment{"", std::move(image), true, 0});
}

void UISegmentedControl::removeSegmentAtIndex(NSUInteger index, bool) {
    if (index >= segments_.size()) return;
    segments_.erase(segments_.begin() + static_cast<long>(index));
    // If the selected position no longer exists, the selection is cleared instead of moving to a
    // neighbour. No event is sent, since this change comes from the program and not from the user.
    if (selected_ >= static_cast<NSInteger>(segments_.size())) selected_ = UISegmentedControlNoSegment;
}

void UISegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = UISegmentedControlNoSegment;
}

void UISegmentedControl::setTitle(const std::string& title, NSUInteger index) {
    if (index < segments_.size()) segments_[index].title = title;
}

std::string UISegmentedControl::titleForSegmentAtIndex(NSUInteger index) const {
    return index < segments_.size() ? segments_[index].title : std::string();
}

void UISegmentedControl::setImage(std::shared_ptr<UIImage> image, NSUInteger index) {
    if (index < segments_.size()) segments_[index].image = std::move(image);
}

std::shared_ptr<UIImage> UISegmentedControl::imageForSegmentAtIndex(NSUInteger index) const {
    return index < segments_.size() ? segments_[index].image : nullptr;
}

void UISegmentedControl::setEnabledForSegment(bool enabled, NSUInteger index) {
    if (index < segments_.size()) segments_[index].enabled = enabled;
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(NSUInteger index) const {
    return index < segments_.size() && segments_[index].enabled;
}

void UISegmentedControl::setWidth(CGFloat width, NSUInteger index) {
    if (index < segments_.size()) segments_[index].width = width;
}

void UISegmentedControl::setTitleTextAttributes(std::optional<UIFont> font, std::optional<UIColor> color,
                                                unsigned state) {
    // Font and colour are stored as a pair, so a later call for the same state replaces both:
    // passing only a font discards the colour set before.
    textAttributes_[state] = {font, color};
}

std::pair<std::optional<UIFont>, std::optional<UIColor>> UISegmentedControl::titleTextAttributesForState(
    unsigned state) const {
    auto it = textAttributes_.find(state);
    // Only the exact state counts here; there is no fallback to the normal entry as in UIButton's
    // lookup. An unknown state gives a pair with both parts empty.
    if (it == textAttributes_.end()) return {};
    return it->second;
}

bool UISegmentedControl::simulateSelectSegment(NSUInteger index, std::string* why) {
    if (!isTouchable()) {
        setWhy(why, "segmented control " + describe(*this) + " is disabled or hidden");
        return false;
    }
    // The range test must come first, because the enabled flag may be read only for an index that
    // exists.
    if (index >= segments_.size() || !segments_[index].enabled) {
        setWhy(why, "segment " + std::to_string(index) + " of " + describe(*this) + " does not exist or is disabled");
        return false;
    }
    // Choosing the segment that is already selected succeeds but sends no event, as the value did
    // not change.
    if (selected_ == static_cast<NSInteger>(index)) return true;
    selected_ = static_cast<NSInteger>(index);
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

void UIProgressView::setProgress(float p, bool) { progress_ = std::clamp(p, 0.0f, 1.0f); }

// ---------------------------------------------------------------------------
// UISearchBar

UISearchBar::UISearchBar() { build(); }
UISearchBar::UISearchBar(const CGRect& frame) : UIView(frame) { build(); }

// Creates the inner field, on which the text, placeholder and keyboard accessors rely without a
// null check, so each constructor has to call this. The inset leaves 8 points at each side and 6
// above and below: bounds of 320 by 44 give a field of 304 by 32.
void UISearchBar::build() {
    content_ = std::make_shared<UIView>(bounds());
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

void UISearchBar::setImage(std::shared_ptr<UIImage> image, UISearchBarIcon icon, unsigned) {
    icons_[icon] = std::move(image);
}

std::shared_ptr<UIImage> UISearchBar::imageForSearchBarIcon(UISearchBarIcon icon) const {
    auto it = icons_.find(icon);
    return it == icons_.end() ? nullptr : it->second;
}

// The bar itself takes the focus, not its inner field, so the bar's delegate is the one asked and
// told. The inner field's own editing messages play no part in this.
bool UISearchBar::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    auto self = std::static_pointer_cast<UISearchBar>(shared_from_this());
    if (auto d = delegate())
        if (!d->searchBarShouldBeginEditing(self)) return false;
    if (!takeFirstResponder()) return false;
    editing_ = true;
    if (auto d = delegate()) d->searchBarTextDidBeginEditing(self);
    if (isFirstResponder()) announceKeyboard();
    return true;
}

bool UISearchBar::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto self = std::static_pointer_cast<UISearchBar>(shared_from_this());
    if (!isForcingEndEditing())
        if (auto d = delegate())
            if (!d->searchBarShouldEndEditing(self)) return false;
    if (!dropFirstResponder()) return true;
    editing_ = false;
    if (auto d = delegate()) d->searchBarTextDidEndEditing(self);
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

// Asks the bar's delegate, then stores the text in the inner field. The field's targets hear of
// the change first and the bar's delegate second, with the text read again from the field, so it
// gets what a target may have made of it.
bool UISearchBar::applyChange(NSRange range, const std::string& replacement) {
    auto self = std::static_pointer_cast<UISearchBar>(shared_from_this());
    if (auto d = delegate())
        if (!d->shouldChangeTextInRange(self, range, replacement)) return false;
    field_->setText(UTF16::replace(field_->text(), range, replacement));
    field_->sendActionsForControlEvents(UIControlEventEditingChanged);
    if (auto d = delegate()) d->textDidChange(self, field_->text());
    return true;
}

bool UISearchBar::simulateTyping(const std::string& text, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    auto keep = shared_from_this();
    typeCharacters(*this, text, [this](NSRange range, const std::string& ch) { applyChange(range, ch); });
    return true;
}

bool UISearchBar::simulateReplaceAll(const std::string& text, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    applyChange({0, UTF16::length(field_->text())}, text);
    return true;
}

bool UISearchBar::simulateDeleteBackward(int count, std::string* why) {
    if (!beginSimulatedInput(why)) return false;
    deleteBackward(*this, count, [this](NSRange range, const std::string& none) { applyChange(range, none); });
    return true;
}

void UISearchBar::simulateSearchButton() {
    auto self = std::static_pointer_cast<UISearchBar>(shared_from_this());
    // The simulated bar buttons only pass the press on to the delegate. They check neither
    // visibility nor focus, leave the text as it is, and do nothing without a delegate.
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

// ---------------------------------------------------------------------------
// UISlider, UIStepper

void UISlider::setValue(float v, bool) { value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_)); }

void UISlider::setThumbImage(std::shared_ptr<UIImage> image, unsigned state) { thumbs_[state] = std::move(image); }

std::shared_ptr<UIImage> UISlider::thumbImageForState(unsigned state) const {
    auto it = thumbs_.find(state);
    // A state without an entry falls back to the normal thumb. A null stored for the state counts
    // as an entry, so it is returned as it is, without the fallback.
    if (it == thumbs_.end()) it = thumbs_.find(UIControlStateNormal);
    return it == thumbs_.end() ? nullptr : it->second;
}

void UISlider::setMinimumTrackImage(std::shared_ptr<UIImage> image, unsigned state) {
    minTrack_[state] = std::move(image);
}

std::shared_ptr<UIImage> UISlider::minimumTrackImageForState(unsigned state) const {
    auto it = minTrack_.find(state);
    return it == minTrack_.end() ? nullptr : it->second;
}

void UISlider::setMaximumTrackImage(std::shared_ptr<UIImage> image, unsigned state) {
    maxTrack_[state] = std::move(image);
}

std::shared_ptr<UIImage> UISlider::maximumTrackImageForState(unsigned state) const {
    auto it = maxTrack_.find(state);
    return it == maxTrack_.end() ? nullptr : it->second;
}

bool UISlider::simulateSlide(float value, std::string* why) {
    if (!isTouchable()) {
        setWhy(why, "slider " + describe(*this) + " is disabled or hidden");
        return false;
    }
    // Goes through setValue, so a slide beyond the ends stops at the limit: 1.5 on a slider from 0
    // to 1 gives 1. The event follows even if the value ends up the same.
    setValue(value);
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

void UIStepper::setValue(double v) { value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_)); }

// Shared by increment and decrement, which differ only in the sign of delta. A step beyond a limit
// stops there, or with wrapping lands exactly on the opposite limit, without carrying the excess
// over: from 9 by 3 with limits 0 and 10, the result is 10, or 0 when wrapping.
bool UIStepper::step(double delta, std::string* why) {
    if (!isTouchable()) {
        setWhy(why, "stepper " + describe(*this) + " is disabled or hidden");
        return false;
    }
    double next = value_ + delta;
    if (next > max_) next = wraps_ ? min_ : max_;
    if (next < min_) next = wraps_ ? max_ : min_;
    // At the limit without wrapping the value can't move, so the call succeeds but no event is
    // sent.
    if (next == value_) return true;
    value_ = next;
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

bool UIStepper::simulateIncrement(std::string* why) { return step(step_, why); }
bool UIStepper::simulateDecrement(std::string* why) { return step(-step_, why); }

// ---------------------------------------------------------------------------
// UIWebView

UIWebView::UIWebView() : UIWebView(CGRectZero) {}

UIWebView::UIWebView(const CGRect& frame) : UIView(frame) {
    scrollView_ = std::make_shared<UIScrollView>(bounds());
    addSubview(scrollView_);
}

// Loads the given markup without asking the delegate first, unlike loadRequest.
void UIWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    html_ = html;
    url_ = baseURL;
    startLoad();
}

void UIWebView::loadRequest(const std::string& url) {
    auto self = std::static_pointer_cast<UIWebView>(shared_from_this());
    // The delegate decides before anything is stored, so a refused request leaves the current
    // page, its URL and a load in progress as they were.
    if (auto d = delegate())
        if (!d->shouldStartLoadWithRequest(self, url)) return;
    url_ = url;
    // The old markup is dropped and nothing is fetched in its place, so contentHeight falls back
    // to a single line for a page loaded by URL.
    html_.clear();
    startLoad();
}

// Reports a load in two later turns of the main queue: first the start, then the end with the
// content size set. Nothing reaches the delegate before the caller has returned to the queue, so
// it may set the delegate after asking for the load.
void UIWebView::startLoad() {
    loading_ = true;
    // Each load gets its own number, and a queued block whose number is out of date gives up. Two
    // loads in a row get 1 and 2; the first block then finds 2, not 1, and only the second load
    // reports its start and end.
    uint64_t generation = ++loadGeneration_;
    std::weak_ptr<UIWebView> weak = std::static_pointer_cast<UIWebView>(shared_from_this());
    dispatchMainAsync([weak, generation] {
        auto self = weak.lock();
        if (!self || self->loadGeneration_ != generation) return;
        if (auto d = self->delegate()) d->webViewDidStartLoad(self);
        dispatchMainAsync([weak, generation] {
            auto self = weak.lock();
            // Checked again because the delegate may have begun another load, or the view may have
            // gone, since the start was reported. The newer load then clears loading_ and reports
            // the end.
            if (!self || self->loadGeneration_ != generation) return;
            self->loading_ = false;
            self->scrollView_->setContentSize(CGSizeMake(self->frame().size.width, self->contentHeight()));
            if (auto d = self->delegate()) d->webViewDidFinishLoad(self);
        });
    });
}

// Estimates the page height from the text outside the tags, at 60 characters to a line and 20
// points per line. Adding 59 before the division rounds up: 60 characters make 1 line, 61 make (61
// + 59) / 60 = 2 lines, or 40 points. An empty page still counts as one line.
CGFloat UIWebView::contentHeight() const {
    size_t chars = 0;
    bool inTag = false;
    for (auto& ch : UTF16::characters(html_)) {
        if (ch == "<") inTag = true;
        else if (ch == ">") inTag = false;
        else if (!inTag) ++chars;
    }
    return 20.0 * static_cast<double>(std::max<size_t>(1, (chars + 59) / 60));
}

// The offered width is taken as it is, and the height doesn't depend on it, since the estimate
// assumes a fixed number of characters per line.
CGSize UIWebView::sizeThatFits(CGSize size) const { return CGSizeMake(size.width, contentHeight()); }
