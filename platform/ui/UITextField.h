// Text fields of the simulated UI toolkit.
//
// Delegate methods are named after the distinguishing part of the platform's
// message: textField:shouldChangeCharactersInRange:replacementString: is
// shouldChangeCharactersInRange(textField, range, replacementString), and so
// on. Delegates are held weakly; every method has the platform's default.
//
// Typing (what the driver does, in the platform's order): the field asks
// textFieldShouldBeginEditing, becomes the first responder,
// textFieldDidBeginEditing and the editing-did-begin action run, the keyboard
// will-show and did-show notifications are posted; then for each character
// shouldChangeCharactersInRange(range at the end, character) is asked and,
// when allowed, the text changes and the editing-changed action runs. The
// return key asks textFieldShouldReturn. Resigning asks
// textFieldShouldEndEditing, then textFieldDidEndEditing and the
// editing-did-end action run and the keyboard will-hide notification is
// posted. Setting `text` from code calls none of these, as on the platform.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIControl.h"
#include "platform/ui/UITextInputTraits.h"

class UIImage;

enum UITextBorderStyle { UITextBorderStyleNone, UITextBorderStyleLine, UITextBorderStyleBezel,
                         UITextBorderStyleRoundedRect };
enum UITextFieldViewMode { UITextFieldViewModeNever, UITextFieldViewModeWhileEditing,
                           UITextFieldViewModeUnlessEditing, UITextFieldViewModeAlways };
enum UITextFieldDidEndEditingReason { UITextFieldDidEndEditingReasonCommitted };

class UITextField;

class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(const std::shared_ptr<UITextField>&) { return true; }
    virtual void textFieldDidBeginEditing(const std::shared_ptr<UITextField>&) {}
    virtual bool textFieldShouldEndEditing(const std::shared_ptr<UITextField>&) { return true; }
    virtual void textFieldDidEndEditing(const std::shared_ptr<UITextField>&) {}
    // The variant with a reason; by default it calls the one without.
    virtual void textFieldDidEndEditing(const std::shared_ptr<UITextField>& textField,
                                        UITextFieldDidEndEditingReason) {
        textFieldDidEndEditing(textField);
    }
    virtual bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>&, NSRange, const std::string&) {
        return true;
    }
    virtual bool textFieldShouldClear(const std::shared_ptr<UITextField>&) { return true; }
    virtual bool textFieldShouldReturn(const std::shared_ptr<UITextField>&) { return true; }
};

// Posted when a text field's text changes by typing (object: the field).
inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* UITextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

class UITextField : public UIControl {
public:
    using UIControl::UIControl;
    const std::string& text() const { return text_.utf8(); }
    void setText(const std::string& t) { text_ = t; }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p) {
        placeholder_ = p;
        attributedPlaceholder_.reset();
    }
    const std::optional<NSAttributedString>& attributedPlaceholder() const { return attributedPlaceholder_; }
    void setAttributedPlaceholder(std::optional<NSAttributedString> p);
    UIFont font() const { return font_; }
    void setFont(const UIFont& f) { font_ = f; }
    UIColor textColor() const { return textColor_; }
    void setTextColor(const UIColor& c) { textColor_ = c; }
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment a) { alignment_ = a; }
    UITextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(UITextBorderStyle s) { borderStyle_ = s; }
    std::shared_ptr<UIImage> background() const { return background_; }
    void setBackground(std::shared_ptr<UIImage> b) { background_ = std::move(b); }
    std::shared_ptr<UIView> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<UIView> v) { leftView_ = std::move(v); }
    UITextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(UITextFieldViewMode m) { leftViewMode_ = m; }
    std::shared_ptr<UIView> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<UIView> v) { rightView_ = std::move(v); }
    UITextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(UITextFieldViewMode m) { rightViewMode_ = m; }
    UITextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(UITextFieldViewMode m) { clearButtonMode_ = m; }
    UIReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(UIReturnKeyType t) { returnKeyType_ = t; }
    UIKeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(UIKeyboardType t) { keyboardType_ = t; }
    UITextAutocapitalizationType autocapitalizationType() const { return autocap_; }
    void setAutocapitalizationType(UITextAutocapitalizationType t) { autocap_ = t; }
    UITextAutocorrectionType autocorrectionType() const { return autocorrect_; }
    void setAutocorrectionType(UITextAutocorrectionType t) { autocorrect_ = t; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; }
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool c) { clearsOnBegin_ = c; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFont_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjustsFont_ = a; }
    // A view shown instead of the keyboard (pickers), and the bar above it.
    std::shared_ptr<UIView> inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<UIView> v) { inputView_ = std::move(v); }
    std::shared_ptr<UIView> inputAccessoryView() const { return accessoryView_; }
    void setInputAccessoryView(std::shared_ptr<UIView> v) { accessoryView_ = std::move(v); }
    std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextFieldDelegate>& d) { delegate_ = d; }
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Simulated user input (used by the driver; see the file comment).
    // Each returns false, with the reason in *why, when the field could not
    // take the input (not touchable, or its delegate refused to begin).
    bool simulateTyping(const std::string& text, std::string* why = nullptr);
    // Replaces the whole text in one change (paste over a selection of all).
    bool simulateReplaceAll(const std::string& text, std::string* why = nullptr);
    // Deletes `count` characters before the end, one change each.
    bool simulateDeleteBackward(int count = 1, std::string* why = nullptr);
    // The clear button: textFieldShouldClear, then the text empties.
    bool simulateClearButton(std::string* why = nullptr);
    // The return key: textFieldShouldReturn; when it answers yes the
    // editing-did-end-on-exit action runs. Returns the delegate's answer.
    bool simulateReturnKey();
    // The named icon scaled to the height as the right view, with 5 points of
    // room after it; the right-view mode decides when it shows. A missing
    // image leaves the right view as it is (UIKitExtensions.cpp).
    void addIconRightView(const std::string& imageName, CGFloat height);
    std::string className() const override { return "UITextField"; }

private:
    // The search bar holding a field edits the field's text itself.
    friend class UISearchBar;
    bool beginSimulatedInput(std::string* why);
    bool applyChange(NSRange range, const std::string& replacement);
    UTF16::Text text_;
    std::string placeholder_;
    std::optional<NSAttributedString> attributedPlaceholder_;
    UIFont font_ = UIFont::systemFontOfSize(17);
    UIColor textColor_ = UIColor::blackColor();
    NSTextAlignment alignment_ = NSTextAlignmentNatural;
    UITextBorderStyle borderStyle_ = UITextBorderStyleNone;
    std::shared_ptr<UIImage> background_;
    std::shared_ptr<UIView> leftView_;
    std::shared_ptr<UIView> rightView_;
    UITextFieldViewMode leftViewMode_ = UITextFieldViewModeNever;
    UITextFieldViewMode rightViewMode_ = UITextFieldViewModeNever;
    UITextFieldViewMode clearButtonMode_ = UITextFieldViewModeNever;
    UIReturnKeyType returnKeyType_ = UIReturnKeyDefault;
    UIKeyboardType keyboardType_ = UIKeyboardTypeDefault;
    UITextAutocapitalizationType autocap_ = UITextAutocapitalizationTypeSentences;
    UITextAutocorrectionType autocorrect_ = UITextAutocorrectionTypeDefault;
    bool secure_ = false;
    bool clearsOnBegin_ = false;
    bool adjustsFont_ = false;
    std::shared_ptr<UIView> inputView_;
    std::shared_ptr<UIView> accessoryView_;
    std::weak_ptr<UITextFieldDelegate> delegate_;
    bool editing_ = false;
};
