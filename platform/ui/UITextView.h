// Text views of the simulated UI toolkit: typing follows the text field's
// order (UITextField.h) with the text view's delegate methods.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextInputTraits.h"

// Posted when a text view's text changes by typing (object: the view).
inline constexpr const char* UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

class UITextView;

// Every method has a default, and the questions answer true, so an implementer overrides only what
// it needs. The virtual base lets a class that also implements other delegates derived virtually
// from UIScrollViewDelegate share a single copy of it.
class UITextViewDelegate : public virtual UIScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(const std::shared_ptr<UITextView>&) { return true; }
    virtual void textViewDidBeginEditing(const std::shared_ptr<UITextView>&) {}
    virtual bool textViewShouldEndEditing(const std::shared_ptr<UITextView>&) { return true; }
    virtual void textViewDidEndEditing(const std::shared_ptr<UITextView>&) {}
    virtual bool shouldChangeTextInRange(const std::shared_ptr<UITextView>&, NSRange, const std::string&) {
        return true;
    }
    virtual void textViewDidChange(const std::shared_ptr<UITextView>&) {}
    virtual void textViewDidChangeSelection(const std::shared_ptr<UITextView>&) {}
};

// A scroll view holding editable text. The setters here only store state; the delegate is
// consulted by the focus overrides and by the simulated input, which stands in for the user.
class UITextView : public UIScrollView {
public:
    using UIScrollView::UIScrollView;
    const std::string& text() const { return text_.utf8(); }
    // A change made by the program: neither the delegate nor the change notification hears of it.
    // The styled text is dropped because it would no longer match.
    void setText(const std::string& t) {
        text_ = t;
        attributed_.reset();
    }
    // Empty after setText or an accepted simulated edit; holds a value only while the text last
    // came from setAttributedText.
    const std::optional<NSAttributedString>& attributedText() const { return attributed_; }
    void setAttributedText(std::optional<NSAttributedString> t);
    UIFont font() const { return font_; }
    void setFont(const UIFont& f) { font_ = f; }
    UIColor textColor() const { return textColor_; }
    void setTextColor(const UIColor& c) { textColor_ = c; }
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment a) { alignment_ = a; }
    bool isEditable() const { return editable_; }
    void setEditable(bool e) { editable_ = e; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool s) { selectable_ = s; }
    UIReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(UIReturnKeyType t) { returnKeyType_ = t; }
    UIKeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(UIKeyboardType t) { keyboardType_ = t; }
    UIEdgeInsets textContainerInset() const { return containerInset_; }
    void setTextContainerInset(UIEdgeInsets i) { containerInset_ = i; }
    NSRange selectedRange() const { return selectedRange_; }
    void setSelectedRange(NSRange r) { selectedRange_ = r; }
    std::shared_ptr<UIView> inputAccessoryView() const { return accessoryView_; }
    void setInputAccessoryView(std::shared_ptr<UIView> v) { accessoryView_ = std::move(v); }
    // Null when no delegate was set or when it has been destroyed, so callers test the result
    // before each use.
    std::shared_ptr<UITextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextViewDelegate>& d) { delegate_ = d; }
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Simulated typing: shouldChangeTextInRange per character, then the text
    // changes and textViewDidChange runs. "\n" is typed like any character.
    bool simulateTyping(const std::string& text, std::string* why = nullptr);
    // Asks the delegate once, about the whole text as one range, where simulateTyping asks per
    // character. The result tells whether input could begin; a refusal by the delegate still
    // returns true.
    bool simulateReplaceAll(const std::string& text, std::string* why = nullptr);
    bool simulateDeleteBackward(int count = 1, std::string* why = nullptr);
    std::string className() const override { return "UITextView"; }

protected:
    // Hands the base class the same delegate, so one object set with setDelegate serves for both
    // scrolling and text.
    std::shared_ptr<UIScrollViewDelegate> scrollEventsDelegate() const override { return delegate(); }

private:
    // Fails, with the reason passed to setWhy, when the view is not editable, is hidden or takes
    // no interaction; otherwise tries to take the focus.
    bool beginSimulatedInput(std::string* why);
    // Returns false and leaves the text alone when the delegate refuses the change.
    bool applyChange(NSRange range, const std::string& replacement);
    // Kept in a UTF-16 type because NSRange counts UTF-16 units, while text() hands out UTF-8. An
    // "é" stored as one code point is one unit but two bytes.
    UTF16::Text text_;
    std::optional<NSAttributedString> attributed_;
    UIFont font_ = UIFont::systemFontOfSize(12);
    UIColor textColor_ = UIColor::blackColor();
    NSTextAlignment alignment_ = NSTextAlignmentNatural;
    bool editable_ = true;
    bool selectable_ = true;
    UIReturnKeyType returnKeyType_ = UIReturnKeyDefault;
    UIKeyboardType keyboardType_ = UIKeyboardTypeDefault;
    UIEdgeInsets containerInset_{8, 0, 8, 0};
    NSRange selectedRange_;
    std::shared_ptr<UIView> accessoryView_;
    // Weak, so a screen that owns the view and is also its delegate does not form a cycle with it.
    std::weak_ptr<UITextViewDelegate> delegate_;
    // True from just before textViewDidBeginEditing until just before textViewDidEndEditing. A
    // view that is selectable but not editable can hold the focus while this stays false.
    bool editing_ = false;
};
