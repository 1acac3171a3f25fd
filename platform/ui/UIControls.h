// Controls of the simulated UI toolkit: labels, buttons, text fields, text
// views, image views, switches, segmented controls, progress views, activity
// indicators, scroll views, search bars and the page control.
//
// Target–action: addTarget(callback, events). A callback takes no argument
// or the sending control. Actions run in the order they were added.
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

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

// A forward declaration is enough here because images appear in this header behind
// std::shared_ptr, which accepts an incomplete type. Code that creates an image or looks inside
// one needs the full definition.
class UIImage;

// One bit per event, so several events fit in one mask: touch down with touch up inside is 1 | 64
// = 65. Combining two values with | gives an unsigned and not the enum, which is why the methods
// below take `unsigned events`.
enum UIControlEvents : unsigned {
    UIControlEventTouchDown = 1 << 0,
    UIControlEventTouchDownRepeat = 1 << 1,
    UIControlEventTouchDragInside = 1 << 2,
    UIControlEventTouchDragOutside = 1 << 3,
    UIControlEventTouchUpInside = 1 << 6,
    UIControlEventTouchUpOutside = 1 << 7,
    UIControlEventTouchCancel = 1 << 8,
    // Bit 12 is 0x1000, just above the 0xFFF touch mask, so an action registered for the touch
    // events does not cover value changes.
    UIControlEventValueChanged = 1 << 12,
    UIControlEventPrimaryActionTriggered = 1 << 13,
    UIControlEventEditingDidBegin = 1 << 16,
    UIControlEventEditingChanged = 1 << 17,
    UIControlEventEditingDidEnd = 1 << 18,
    UIControlEventEditingDidEndOnExit = 1 << 19,
    // Covers bits 0 to 11. Touch cancel (0x100) lies inside it; value changed (0x1000) and primary
    // action (0x2000) lie outside.
    UIControlEventAllTouchEvents = 0x00000FFF,
    // Covers bits 16 to 19, exactly the four editing events from did-begin (0x10000) to
    // did-end-on-exit (0x80000).
    UIControlEventAllEditingEvents = 0x000F0000,
    // Has each bit set, so it also matches value changed and primary action, which neither of the
    // two group masks above contains.
    UIControlEventAllEvents = 0xFFFFFFFF,
};

// State flags that can hold together: disabled and selected is 2 | 4 = 6. The per-state maps
// further down use such a mask as their key.
enum UIControlState : unsigned {
    // Zero is the absence of the other flags, so `state & UIControlStateNormal` gives 0 for any
    // state. Compare with == to test for it.
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1 << 0,
    UIControlStateDisabled = 1 << 1,
    UIControlStateSelected = 1 << 2,
    UIControlStateFocused = 1 << 3,
};

enum UIControlContentHorizontalAlignment { UIControlContentHorizontalAlignmentCenter,
                                           UIControlContentHorizontalAlignmentLeft,
                                           UIControlContentHorizontalAlignmentRight,
                                           UIControlContentHorizontalAlignmentFill };
enum UIControlContentVerticalAlignment { UIControlContentVerticalAlignmentCenter,
                                         UIControlContentVerticalAlignmentTop,
                                         UIControlContentVerticalAlignmentBottom,
                                         UIControlContentVerticalAlignmentFill };

// Base of the touchable controls: it keeps a list of callbacks with their event masks, and three
// flags that describe the state. The flag setters here store a value and run no action; actions
// run when events are sent. The setters are virtual so that a subclass can update what it shows
// when the state changes, as UIButton does.
class UIControl : public UIView {
public:
    using Action = std::function<void()>;
    using SenderAction = std::function<void(const std::shared_ptr<UIControl>&)>;
    using UIView::UIView;

    // The list has room for sender callbacks alone, so a callback without an argument must be
    // wrapped to be stored. The compiler picks the overload by what the callable accepts: `[] {}`
    // fits this one, a lambda taking the control fits the next. A callable that accepts both forms
    // is ambiguous.
    void addTarget(Action action, unsigned events);
    // The control keeps the callback, with all it captured, until the target is removed or the
    // control goes away. Capturing a shared_ptr to the control itself, or to an object that owns
    // it, makes a cycle that keeps both alive. Use the sender argument or a weak_ptr instead.
    void addTarget(SenderAction action, unsigned events);
    void removeTargetsForControlEvents(unsigned events);
    // Destroys the stored callbacks and releases whatever they captured, for all events at once.
    void removeAllTargets() { targets_.clear(); }
    bool hasActionsForControlEvents(unsigned events) const;
    // Runs every action registered for any of the events.
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return enabled_; }
    // Stores the flag and sends no event. Subclasses that override this have to call it, since
    // `enabled_` is private and cannot be written from there.
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isSelected() const { return selected_; }
    // For a plain control this is a stored flag without effect on the registered actions.
    // UISegmentedControl's chosen segment is a separate value.
    virtual void setSelected(bool s) { selected_ = s; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h) { highlighted_ = h; }
    // Returns unsigned and not UIControlState because the flags can be combined: a control both
    // highlighted and selected has the value 1 | 4 = 5, which no enumerator names.
    unsigned state() const;
    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment a) { hAlign_ = a; }
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment a) { vAlign_ = a; }

    // Whether a user could touch the control now: enabled, accepting user
    // interaction, not hidden (itself or an ancestor).
    bool isTouchable() const;

private:
    // One registration: a callback and the events it answers to.
    struct Target {
        SenderAction action;
        // A mask of UIControlEvents, so a single entry can serve several events; test it with &
        // and not with ==.
        unsigned events;
    };
    // The order of this vector is the order in which actions were added, which the run order
    // depends on. Two std::function objects cannot be compared for equality, so adding the same
    // callback twice cannot be detected, and removal goes by event and not by callback.
    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    UIControlContentHorizontalAlignment hAlign_ = UIControlContentHorizontalAlignmentCenter;
    UIControlContentVerticalAlignment vAlign_ = UIControlContentVerticalAlignmentCenter;
};

// ---------------------------------------------------------------------------

// Labels and image views take no touches unless told to (as on the
// platform): a tap on them goes to the view behind.
class UILabel : public UIView {
public:
    // Both constructors have to make this call. Inheriting UIView's constructors, as other views
    // here do, would leave it out and labels would start to take touches from the views behind
    // them.
    UILabel() { setUserInteractionEnabled(false); }
    explicit UILabel(const CGRect& frame) : UIView(frame) { setUserInteractionEnabled(false); }
    const std::string& text() const { return text_; }
    // Affects two members, since the attributed text has to go when plain text is set. Assigning
    // `text_` alone in a new method would leave attributedText() describing the old characters.
    void setText(const std::string& t);
    // Attributed text; setting it sets `text` to its characters, setting
    // `text` drops it.
    const std::optional<NSAttributedString>& attributedText() const { return attributed_; }
    void setAttributedText(std::optional<NSAttributedString> t);
    UIFont font() const { return font_; }
    // font() returns a copy, so changing the returned font has no effect on the label until it is
    // handed back through this setter. The same holds for the colours.
    void setFont(const UIFont& f) { font_ = f; }
    UIColor textColor() const { return textColor_; }
    void setTextColor(const UIColor& c) { textColor_ = c; }
    // Empty until set, which differs from textColor(), where black is the starting value. A caller
    // has to check for a value before using it.
    std::optional<UIColor> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<UIColor> c) { highlightedTextColor_ = c; }
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment a) { alignment_ = a; }
    // As in UIKit, 0 stands for no limit on the number of lines and 1 is the default, so 0 must
    // not be read as "no text".
    NSInteger numberOfLines() const { return lines_; }
    void setNumberOfLines(NSInteger n) { lines_ = n; }
    NSLineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(NSLineBreakMode m) { lineBreak_ = m; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFont_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjustsFont_ = a; }
    // The smallest share of the font size that shrinking may reach, as in UIKit: 0.5 with a
    // 17-point font means 8.5 points. It has a meaning together with adjustsFontSizeToFitWidth and
    // is just stored here.
    CGFloat minimumScaleFactor() const { return minScale_; }
    void setMinimumScaleFactor(CGFloat s) { minScale_ = s; }
    CGFloat preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
    void setPreferredMaxLayoutWidth(CGFloat w) { preferredMaxWidth_ = w; }
    // The label's own flag: UILabel derives from UIView and not from UIControl, so it has no state
    // mask and no event actions behind this.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // An estimate: half the font size per character, one line per "\n".
    CGSize sizeThatFits(CGSize size) const override;
    // The shared bordered-label style: 1-point light-blue border, corner
    // radius 6, clipping, centred text in "STHeitiSC-Light" 18 on any number
    // of lines, shrinking to fit; a text wider than the label gets two lines
    // in 16 points (UIKitExtensions.cpp).
    void formatBorderLabel();
    // A fixed name given by each class itself. A subclass that does not override this reports the
    // name of its nearest ancestor that does.
    std::string className() const override { return "UILabel"; }

private:
    std::string text_;
    // When this has a value, `text_` holds the same characters without the styling, so code that
    // needs just the words can read text() in both cases.
    std::optional<NSAttributedString> attributed_;
    // Labels and text fields start at 17 points; text views start at 12.
    UIFont font_ = UIFont::systemFontOfSize(17);
    UIColor textColor_ = UIColor::blackColor();
    std::optional<UIColor> highlightedTextColor_;
    NSTextAlignment alignment_ = NSTextAlignmentNatural;
    NSInteger lines_ = 1;
    NSLineBreakMode lineBreak_ = NSLineBreakByTruncatingTail;
    bool adjustsFont_ = false;
    CGFloat minScale_ = 0;
    CGFloat preferredMaxWidth_ = 0;
    bool enabled_ = true;
};

// Holds images and flags without drawing. Highlighting and animation are recorded, but image()
// goes on returning the normal image; a caller that wants the one on show has to combine the
// getters itself.
class UIImageView : public UIView {
public:
    UIImageView() { setUserInteractionEnabled(false); }
    explicit UIImageView(const CGRect& frame) : UIView(frame) { setUserInteractionEnabled(false); }
    // Starts from UIView's default constructor, so the frame is not taken from the image's size;
    // set it separately where layout matters.
    explicit UIImageView(std::shared_ptr<UIImage> image) : image_(std::move(image)) {
        setUserInteractionEnabled(false);
    }
    std::shared_ptr<UIImage> image() const { return image_; }
    // Swaps the pointer and leaves the view's frame alone. A null image is accepted and means that
    // there is none.
    void setImage(std::shared_ptr<UIImage> i) { image_ = std::move(i); }
    std::shared_ptr<UIImage> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<UIImage> i) { highlightedImage_ = std::move(i); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    // Returns a reference to the member, valid while the view lives; its contents change with the
    // next setAnimationImages. Copy the vector to keep it longer.
    const std::vector<std::shared_ptr<UIImage>>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<std::shared_ptr<UIImage>> a) { animationImages_ = std::move(a); }
    // Sets the flag and starts no timer, even when the list of animation images is empty. It does
    // not count calls, so one stopAnimating ends any number of starts.
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    std::string className() const override { return "UIImageView"; }

private:
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> highlightedImage_;
    std::vector<std::shared_ptr<UIImage>> animationImages_;
    bool highlighted_ = false;
    bool animating_ = false;
};

// The rounded-rect name is a second name for the system type: both have the value 1. A switch with
// a case for each would not compile, and a button made with one compares equal to the other.
enum UIButtonType { UIButtonTypeCustom, UIButtonTypeSystem, UIButtonTypeDetailDisclosure, UIButtonTypeInfoLight,
                    UIButtonTypeInfoDark, UIButtonTypeContactAdd, UIButtonTypeRoundedRect = UIButtonTypeSystem };

// Keeps titles, colours and images in maps keyed by a state mask and shows the entry for the state
// the control is in. The maps are the source and the title label and image view are derived from
// them, so a change to a map or to a state flag has to reach the label and image view as well.
// Without an entry for the current state, the one for the normal state is used.
class UIButton : public UIControl {
public:
    using UIControl::UIControl;
    // The way to get a button of another type than custom: `type_` has no public setter, and the
    // constructors taken over from UIControl leave it at UIButtonTypeCustom.
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
    UIButtonType buttonType() const { return type_; }

    // Per-state values; a state without its own value shows the normal one.
    void setTitle(const std::string& title, unsigned state = UIControlStateNormal);
    // Empty when neither the state nor the normal state has a title. With "Play" for normal (0)
    // and "Pause" for selected (4), asking for 4 gives "Pause" and asking for disabled (2) gives
    // "Play".
    std::optional<std::string> titleForState(unsigned state) const;
    void setTitleColor(const UIColor& color, unsigned state = UIControlStateNormal);
    // An empty result means that no colour was set, so the caller has to choose its own default;
    // it does not mean black.
    std::optional<UIColor> titleColorForState(unsigned state) const;
    void setImage(std::shared_ptr<UIImage> image, unsigned state = UIControlStateNormal);
    // Null when neither the state nor the normal state has an image, so test the result before
    // using it.
    std::shared_ptr<UIImage> imageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state = UIControlStateNormal);
    std::shared_ptr<UIImage> backgroundImageForState(unsigned state) const;
    // The map stores plain attributed strings and not optionals, so an empty title cannot be kept
    // as an entry that says "none"; the absence of an entry has to express that.
    void setAttributedTitle(std::optional<NSAttributedString> title, unsigned state = UIControlStateNormal);
    std::optional<NSAttributedString> attributedTitleForState(unsigned state) const;

    // The values of the current state.
    std::string currentTitle() const;
    // Depends on the state flags at the time of the call, so a value kept from before setEnabled,
    // setSelected or setHighlighted may no longer be the one on show.
    std::optional<UIColor> currentTitleColor() const;
    std::shared_ptr<UIImage> currentImage() const;
    std::shared_ptr<UIImage> currentBackgroundImage() const;

    // The title label and image view, kept in step with the current state.
    std::shared_ptr<UILabel> titleLabel();
    // Hands out the button's own view and not a copy. An image set directly on it does not pass
    // through setImage, so `images_` does not learn of it and the next state change may replace
    // it.
    std::shared_ptr<UIImageView> imageView();

    // The three insets are stored independently and do not add up here; code that lays out the
    // button has to combine them.
    UIEdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(UIEdgeInsets i) { contentInsets_ = i; }
    UIEdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(UIEdgeInsets i) { titleInsets_ = i; }
    UIEdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(UIEdgeInsets i) { imageInsets_ = i; }
    bool adjustsImageWhenHighlighted() const { return adjustsImage_; }
    void setAdjustsImageWhenHighlighted(bool a) { adjustsImage_ = a; }
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool s) { showsTouch_ = s; }

    // The three state setters are overridden because a new state can select other map entries, and
    // the label and image view have to follow. The flags themselves are private to UIControl and
    // can be changed only through its version of the setter.
    void setEnabled(bool e) override;
    void setSelected(bool s) override;
    void setHighlighted(bool h) override;
    // The standard bordered button: 1-point light-blue border, clipping,
    // corner radius 6; tag 112233 gives radius 2, tag 11 a clear border and
    // the radius left as it is (UIKitExtensions.cpp).
    void formatBorderButton();
    std::string className() const override { return "UIButton"; }

private:
    // One search for the five maps, whatever their value type. It returns a pointer so that "no
    // entry", a null pointer, can be told from an entry that happens to be an empty string. The
    // pointer leads into the map and must not be used after that entry is erased.
    template <class T>
    static const T* lookup(const std::map<unsigned, T>& values, unsigned state);
    // Brings the derived label and image view in line with the maps and the state. A new setter
    // that changes either has to lead here, or the views go on showing earlier values.
    void refresh();
    UIButtonType type_ = UIButtonTypeCustom;
    // The key is the whole state mask and 0 is the normal state, so selected (4) and selected with
    // disabled (6) are two different entries.
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, UIColor> titleColors_;
    std::map<unsigned, std::shared_ptr<UIImage>> images_;
    std::map<unsigned, std::shared_ptr<UIImage>> backgroundImages_;
    std::map<unsigned, NSAttributedString> attributedTitles_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    UIEdgeInsets contentInsets_;
    UIEdgeInsets titleInsets_;
    UIEdgeInsets imageInsets_;
    bool adjustsImage_ = true;
    bool showsTouch_ = false;
};

// ---------------------------------------------------------------------------
// Text input

enum UIReturnKeyType { UIReturnKeyDefault, UIReturnKeyGo, UIReturnKeyGoogle, UIReturnKeyJoin, UIReturnKeyNext,
                       UIReturnKeyRoute, UIReturnKeySearch, UIReturnKeySend, UIReturnKeyYahoo, UIReturnKeyDone,
                       UIReturnKeyEmergencyCall, UIReturnKeyContinue };
enum UIKeyboardType { UIKeyboardTypeDefault, UIKeyboardTypeASCIICapable, UIKeyboardTypeNumbersAndPunctuation,
                      UIKeyboardTypeURL, UIKeyboardTypeNumberPad, UIKeyboardTypePhonePad, UIKeyboardTypeNamePhonePad,
                      UIKeyboardTypeEmailAddress, UIKeyboardTypeDecimalPad, UIKeyboardTypeTwitter,
                      UIKeyboardTypeWebSearch };
enum UITextAutocapitalizationType { UITextAutocapitalizationTypeNone, UITextAutocapitalizationTypeWords,
                                    UITextAutocapitalizationTypeSentences,
                                    UITextAutocapitalizationTypeAllCharacters };
enum UITextAutocorrectionType { UITextAutocorrectionTypeDefault, UITextAutocorrectionTypeNo,
                                UITextAutocorrectionTypeYes };
enum UITextBorderStyle { UITextBorderStyleNone, UITextBorderStyleLine, UITextBorderStyleBezel,
                         UITextBorderStyleRoundedRect };
// Says when an overlay of a text field is shown. While-editing and unless-editing are opposites,
// so of the two exactly one applies at a given moment.
enum UITextFieldViewMode { UITextFieldViewModeNever, UITextFieldViewModeWhileEditing,
                           UITextFieldViewModeUnlessEditing, UITextFieldViewModeAlways };
enum UITextFieldDidEndEditingReason { UITextFieldDidEndEditingReasonCommitted };

class UITextField;

// What a text field asks and tells its owner. The methods with a bool result are asked before the
// step and false refuses it; the void ones report a step that has been taken. Since each has a
// default, a screen overrides just those it cares about.
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(const std::shared_ptr<UITextField>&) { return true; }
    virtual void textFieldDidBeginEditing(const std::shared_ptr<UITextField>&) {}
    virtual bool textFieldShouldEndEditing(const std::shared_ptr<UITextField>&) { return true; }
    // The two overloads share one name, so a class that overrides one hides the other from calls
    // made through that class. Calls through UITextFieldDelegate still reach both; a `using`
    // declaration brings the hidden one back.
    virtual void textFieldDidEndEditing(const std::shared_ptr<UITextField>&) {}
    // The variant with a reason; by default it calls the one without.
    virtual void textFieldDidEndEditing(const std::shared_ptr<UITextField>& textField,
                                        UITextFieldDidEndEditingReason) {
        // This forwarding lets a delegate that knows just the simple form be told as well. A class
        // that overrides the variant with a reason replaces it, so its simple form no longer runs
        // unless the override calls it.
        textFieldDidEndEditing(textField);
    }
    // Asked before the change, so the field still holds the old text and the range refers to that.
    // Typing "c" after "ab" asks with location 2, length 0 and "c"; deleting the "b" asks with
    // location 1, length 1 and an empty string. A delegate that wants to check the result has to
    // put it together itself.
    virtual bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>&, NSRange, const std::string&) {
        return true;
    }
    virtual bool textFieldShouldClear(const std::shared_ptr<UITextField>&) { return true; }
    // The answer decides whether the did-end-on-exit action runs and is what simulateReturnKey
    // returns.
    virtual bool textFieldShouldReturn(const std::shared_ptr<UITextField>&) { return true; }
};

// Posted when a text field's text changes by typing (object: the field).
inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
// These names are C strings, so == between two of them compares addresses and not letters. Convert
// one side to std::string to compare the names themselves.
inline constexpr const char* UITextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
inline constexpr const char* UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

// A single-line input whose text changes along two paths. setText writes the value silently, while
// simulated input first gets the field into editing and then makes one change at a time, with the
// delegate able to refuse each. Code that must react to both paths cannot rely on the editing
// actions alone.
class UITextField : public UIControl {
public:
    using UIControl::UIControl;
    const std::string& text() const { return text_; }
    // A plain assignment, which makes it usable from inside the delegate:
    // shouldChangeCharactersInRange can set a formatted text here and return false. The refused
    // change is then not applied, and the field keeps the text the delegate set.
    void setText(const std::string& t) { text_ = t; }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p) {
        placeholder_ = p;
        // The plain and attributed placeholders describe the same thing. Without this reset the
        // styled one would outlive the new wording and the two getters would disagree.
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
    // Keeps the view in a member and does not add it to the field's subviews, so a search through
    // the subviews does not find it by way of this call.
    void setLeftView(std::shared_ptr<UIView> v) { leftView_ = std::move(v); }
    UITextFieldViewMode leftViewMode() const { return leftViewMode_; }
    // The modes start at never, so setting a side view is not enough for it to count as shown; its
    // mode has to be set too. The order of the two calls does not matter, as each stores its own
    // value.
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
    // Concerns display alone: text() returns the real characters whether this is set or not, so
    // code that logs or shows the text has to check the flag itself.
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; }
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool c) { clearsOnBegin_ = c; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFont_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjustsFont_ = a; }
    // A view shown instead of the keyboard (pickers), and the bar above it.
    std::shared_ptr<UIView> inputView() const { return inputView_; }
    // Held strongly by the field. A view that in turn holds a shared_ptr to the field would keep
    // both alive.
    void setInputView(std::shared_ptr<UIView> v) { inputView_ = std::move(v); }
    std::shared_ptr<UIView> inputAccessoryView() const { return accessoryView_; }
    void setInputAccessoryView(std::shared_ptr<UIView> v) { accessoryView_ = std::move(v); }
    // Null when no delegate was set or when it has since been destroyed, so test the result before
    // a call. The returned shared_ptr keeps the delegate alive for as long as the caller holds it,
    // even if a callback releases the screen.
    std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
    // Stores a weak reference, so someone else has to own the delegate. An object created in the
    // argument itself, as in `setDelegate(std::make_shared<D>())`, is gone when the statement ends
    // and delegate() then returns null.
    void setDelegate(const std::shared_ptr<UITextFieldDelegate>& d) { delegate_ = d; }
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override;
    // The result tells whether the field took the focus. The delegate can refuse through
    // textFieldShouldBeginEditing, so code that goes on to rely on editing has to look at the
    // result or at isEditing().
    bool becomeFirstResponder() override;
    // Can be refused through textFieldShouldEndEditing, in which case the field stays in editing.
    // Do not assume that the did-end messages have run just because this was called.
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
    // The first step of simulated input, and the one that can fail with a reason. The public
    // methods default `why` to nullptr and hand it on, so it has to be tested before a reason is
    // written to it.
    bool beginSimulatedInput(std::string* why);
    // Makes one change, which the delegate can refuse. The range refers to the text as it stands
    // before that change, so it has to be worked out again each time: deleting twice from "cat"
    // uses location 2 and then location 1, both of length 1.
    bool applyChange(NSRange range, const std::string& replacement);
    std::string text_;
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
    // Weak because a screen usually owns its fields, through its views, and is their delegate as
    // well. A strong reference would close that circle and neither would be freed.
    std::weak_ptr<UITextFieldDelegate> delegate_;
    // Follows the editing messages, which the delegate can refuse. It is a member of its own and
    // not derived from the focus, so the code that moves the focus has to keep it in step.
    bool editing_ = false;
};

// ---------------------------------------------------------------------------
// Scroll views

enum UIScrollViewKeyboardDismissMode { UIScrollViewKeyboardDismissModeNone, UIScrollViewKeyboardDismissModeOnDrag,
                                       UIScrollViewKeyboardDismissModeInteractive };
enum UIScrollViewIndicatorStyle { UIScrollViewIndicatorStyleDefault, UIScrollViewIndicatorStyleBlack,
                                  UIScrollViewIndicatorStyleWhite };

class UIScrollView;

// The scroll-view delegate; table and collection view delegates derive
// from it (virtually, so one screen may be the delegate of both).
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    // Runs for offsets set by code as well as for drags. A handler that sets the offset again can
    // therefore be entered a second time before the first call returns, and needs a condition that
    // ends this.
    virtual void scrollViewDidScroll(const std::shared_ptr<UIScrollView>&) {}
    virtual void scrollViewWillBeginDragging(const std::shared_ptr<UIScrollView>&) {}
    virtual void scrollViewDidEndDragging(const std::shared_ptr<UIScrollView>&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>&) {}
    virtual void scrollViewDidEndScrollingAnimation(const std::shared_ptr<UIScrollView>&) {}
    // Null means that there is no view to zoom, which is the default.
    virtual std::shared_ptr<UIView> viewForZoomingInScrollView(const std::shared_ptr<UIScrollView>&) {
        return nullptr;
    }
    virtual void scrollViewDidZoom(const std::shared_ptr<UIScrollView>&) {}
};

class UIRefreshControl;

// A view onto a larger content area, whose offset says which part is visible. Code moves it
// through setContentOffset and a simulated user through simulateDrag; both report to the object
// that scrollEventsDelegate returns, so subclasses can redirect the messages without repeating the
// scrolling. Sizes, insets and limits are stored as given, and changing them does not move the
// content.
class UIScrollView : public UIView {
public:
    using UIView::UIView;
    CGSize contentSize() const { return contentSize_; }
    // Leaves the offset as it is. After shrinking the content, code that needs the offset to lie
    // within it has to set a new one.
    void setContentSize(CGSize s) { contentSize_ = s; }
    CGPoint contentOffset() const { return contentOffset_; }
    // Moves the content; the delegate's scrollViewDidScroll runs (and, when
    // animated, scrollViewDidEndScrollingAnimation on the next turn).
    void setContentOffset(CGPoint offset, bool animated = false);
    UIEdgeInsets contentInset() const { return contentInset_; }
    // Stores the margins without moving the content. Code that makes room for a keyboard and wants
    // a field in view has to scroll as well.
    void setContentInset(UIEdgeInsets i) { contentInset_ = i; }
    UIEdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(UIEdgeInsets i) { indicatorInsets_ = i; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e) { scrollEnabled_ = e; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool e) { pagingEnabled_ = e; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
    UIScrollViewKeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
    void setKeyboardDismissMode(UIScrollViewKeyboardDismissMode m) { keyboardDismissMode_ = m; }
    UIScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(UIScrollViewIndicatorStyle s) { indicatorStyle_ = s; }
    CGFloat zoomScale() const { return zoomScale_; }
    void setZoomScale(CGFloat z, bool animated = false);
    CGFloat minimumZoomScale() const { return minZoom_; }
    // Changes the limit and not the current scale. Both limits start at 1, so the range they
    // describe is the single scale 1 until one of them is set.
    void setMinimumZoomScale(CGFloat z) { minZoom_ = z; }
    CGFloat maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(CGFloat z) { maxZoom_ = z; }
    // Constant, because a drag is played through in one call and not held over time. Code that
    // asks from inside a dragging callback gets false too.
    bool isDragging() const { return false; }
    bool isDecelerating() const { return false; }
    void scrollRectToVisible(const CGRect& rect, bool animated);
    std::shared_ptr<UIRefreshControl> refreshControl() const { return refreshControl_; }
    void setRefreshControl(std::shared_ptr<UIRefreshControl> r);

    // Has its own name so that subclasses can offer a delegate() of a richer type, as UITextView
    // does. It returns null once the delegate is gone.
    std::shared_ptr<UIScrollViewDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }
    void setScrollDelegate(const std::shared_ptr<UIScrollViewDelegate>& d) { scrollDelegate_ = d; }
    // A user drag that ends at `offset` (will-begin-dragging, did-scroll,
    // did-end-dragging, did-end-decelerating); a keyboard dismiss mode other
    // than none ends editing first.
    void simulateDrag(CGPoint offset);
    // Content offset zero, not animated; and the end of the content,
    // animated (UIKitExtensions.cpp).
    void scrollToTop();
    void scrollToBottom();
    std::string className() const override { return "UIScrollView"; }

protected:
    // The delegate to tell about scrolling (tables and collections answer
    // their own delegate).
    virtual std::shared_ptr<UIScrollViewDelegate> scrollEventsDelegate() const { return scrollDelegate(); }
    // Gives UIView the origin of the visible part, so scrolling needs no change to the subviews'
    // frames. With an offset of y 100, a subview whose frame starts at y 130 appears 30 points
    // below the top edge.
    CGPoint contentOrigin() const override { return contentOffset_; }

private:
    CGSize contentSize_;
    CGPoint contentOffset_;
    UIEdgeInsets contentInset_;
    UIEdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    UIScrollViewKeyboardDismissMode keyboardDismissMode_ = UIScrollViewKeyboardDismissModeNone;
    UIScrollViewIndicatorStyle indicatorStyle_ = UIScrollViewIndicatorStyleDefault;
    // The scale and its two limits start equal, so the view starts unzoomed and with no room to
    // zoom.
    CGFloat zoomScale_ = 1;
    CGFloat minZoom_ = 1;
    CGFloat maxZoom_ = 1;
    std::shared_ptr<UIRefreshControl> refreshControl_;
    // Weak, as for the text field's delegate. For a text view this stays unused by the scrolling
    // messages, because that class answers with its own delegate.
    std::weak_ptr<UIScrollViewDelegate> scrollDelegate_;
};

// Pull-to-refresh: the value-changed action runs when the user pulls.
class UIRefreshControl : public UIControl {
public:
    using UIControl::UIControl;
    bool isRefreshing() const { return refreshing_; }
    // Sets the flag without running the value-changed action, unlike a user's pull. Code that
    // shows the spinner itself also has to start its own loading.
    void beginRefreshing() { refreshing_ = true; }
    // Has to be called by whoever handles the pull when the loading is done, also when it failed;
    // until then isRefreshing() stays true.
    void endRefreshing() { refreshing_ = false; }
    std::optional<NSAttributedString> attributedTitle() const { return title_; }
    void setAttributedTitle(std::optional<NSAttributedString> t) { title_ = std::move(t); }
    // The user's pull: starts refreshing and runs the value-changed action.
    void simulatePull();
    std::string className() const override { return "UIRefreshControl"; }

private:
    bool refreshing_ = false;
    std::optional<NSAttributedString> title_;
};

// ---------------------------------------------------------------------------

class UITextView;

// Virtual inheritance gives a screen that is the delegate of a text view and of another scrolling
// view a single UIScrollViewDelegate part. One override of scrollViewDidScroll then serves both,
// and converting to the base is not ambiguous. The price is that going back from the base to this
// class needs dynamic_cast, as static_cast does not work from a virtual base.
class UITextViewDelegate : public virtual UIScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(const std::shared_ptr<UITextView>&) { return true; }
    virtual void textViewDidBeginEditing(const std::shared_ptr<UITextView>&) {}
    virtual bool textViewShouldEndEditing(const std::shared_ptr<UITextView>&) { return true; }
    virtual void textViewDidEndEditing(const std::shared_ptr<UITextView>&) {}
    // The return key arrives here as the text "\n", since a text view has no separate return
    // message. A delegate that wants the key to end editing checks for that text, resigns the
    // focus and returns false so that no line break is added.
    virtual bool shouldChangeTextInRange(const std::shared_ptr<UITextView>&, NSRange, const std::string&) {
        return true;
    }
    virtual void textViewDidChange(const std::shared_ptr<UITextView>&) {}
    // Not called by setSelectedRange, which stores the range and nothing else.
    virtual void textViewDidChangeSelection(const std::shared_ptr<UITextView>&) {}
};

// A scrolling, multi-line input built like the text field: setText is silent, and simulated input
// goes through the delegate one change at a time. It is not a UIControl, so it has no event
// actions and changes are reported through the delegate. That one delegate receives the scrolling
// messages as well.
class UITextView : public UIScrollView {
public:
    using UIScrollView::UIScrollView;
    const std::string& text() const { return text_; }
    void setText(const std::string& t) {
        text_ = t;
        // Without this, attributedText() would go on returning the styled characters of the
        // previous text.
        attributed_.reset();
    }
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
    // Stored as given, without a check against the length of the text. Code that uses the range to
    // cut the text has to make sure that it fits.
    void setSelectedRange(NSRange r) { selectedRange_ = r; }
    std::shared_ptr<UIView> inputAccessoryView() const { return accessoryView_; }
    void setInputAccessoryView(std::shared_ptr<UIView> v) { accessoryView_ = std::move(v); }
    // Null once the delegate is gone. It is separate from scrollDelegate(): setting one does not
    // set the other.
    std::shared_ptr<UITextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextViewDelegate>& d) { delegate_ = d; }
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Simulated typing: shouldChangeTextInRange per character, then the text
    // changes and textViewDidChange runs. "\n" is typed like any character.
    bool simulateTyping(const std::string& text, std::string* why = nullptr);
    bool simulateReplaceAll(const std::string& text, std::string* why = nullptr);
    // A deletion is a change with an empty replacement, so the delegate can refuse it like typing,
    // and a count of 3 asks up to three times.
    bool simulateDeleteBackward(int count = 1, std::string* why = nullptr);
    std::string className() const override { return "UITextView"; }

protected:
    // Sends scrolling messages to the text view's own delegate, which is possible because
    // UITextViewDelegate derives from UIScrollViewDelegate. A missing delegate stays null through
    // the conversion. An object given to setScrollDelegate is therefore not told about a text
    // view's scrolling.
    std::shared_ptr<UIScrollViewDelegate> scrollEventsDelegate() const override { return delegate(); }

private:
    bool beginSimulatedInput(std::string* why);
    // As in the text field, the range refers to the text before the change and an empty
    // replacement deletes.
    bool applyChange(NSRange range, const std::string& replacement);
    std::string text_;
    std::optional<NSAttributedString> attributed_;
    UIFont font_ = UIFont::systemFontOfSize(12);
    UIColor textColor_ = UIColor::blackColor();
    NSTextAlignment alignment_ = NSTextAlignmentNatural;
    bool editable_ = true;
    bool selectable_ = true;
    UIReturnKeyType returnKeyType_ = UIReturnKeyDefault;
    UIKeyboardType keyboardType_ = UIKeyboardTypeDefault;
    // Room of 8 points above and below the text and none at the sides, in the order top, left,
    // bottom, right.
    UIEdgeInsets containerInset_{8, 0, 8, 0};
    NSRange selectedRange_;
    std::shared_ptr<UIView> accessoryView_;
    std::weak_ptr<UITextViewDelegate> delegate_;
    bool editing_ = false;
};

// ---------------------------------------------------------------------------

class UISwitch : public UIControl {
public:
    using UIControl::UIControl;
    bool isOn() const { return on_; }
    // Changes the value without the value-changed action, so a handler can set the switch back
    // after a failed save without starting itself again. The animated flag has no effect.
    void setOn(bool on, bool animated = false) {
        (void)animated;
        on_ = on;
    }
    // Empty means that no colour was chosen, and setting it to empty returns to that.
    std::optional<UIColor> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<UIColor> c) { onTint_ = c; }
    std::optional<UIColor> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<UIColor> c) { thumbTint_ = c; }
    // A user's flip: the value toggles and the value-changed action runs.
    bool simulateToggle(std::string* why = nullptr);
    std::string className() const override { return "UISwitch"; }

private:
    bool on_ = false;
    std::optional<UIColor> onTint_;
    std::optional<UIColor> thumbTint_;
};

// Stands for "nothing selected" and is the reason why the selected index is signed while positions
// and counts are unsigned. Compared directly with an unsigned count, -1 turns into a huge number,
// so check for this value first and convert afterwards.
inline constexpr NSInteger UISegmentedControlNoSegment = -1;

// A row of segments of which one at most is selected, by its position. Code sets the position
// silently through setSelectedSegmentIndex; a simulated tap also runs the value-changed action,
// but not when the tapped segment was selected already.
class UISegmentedControl : public UIControl {
public:
    using UIControl::UIControl;
    // Starts with nothing selected, whatever the titles: code that wants a preset choice has to
    // set the index afterwards.
    explicit UISegmentedControl(std::vector<std::string> titles);
    NSUInteger numberOfSegments() const { return segments_.size(); }
    NSInteger selectedSegmentIndex() const { return selected_; }
    // Takes the index as given, with no check against the number of segments and no action. Use
    // UISegmentedControlNoSegment to clear the selection.
    void setSelectedSegmentIndex(NSInteger i) { selected_ = i; }
    // Positions from the insertion point on move up by one, so an index kept by other code from
    // before the call may mean another segment afterwards.
    void insertSegmentWithTitle(const std::string& title, NSUInteger atIndex, bool animated = false);
    void insertSegmentWithImage(std::shared_ptr<UIImage> image, NSUInteger atIndex, bool animated = false);
    void removeSegmentAtIndex(NSUInteger index, bool animated = false);
    void removeAllSegments();
    void setTitle(const std::string& title, NSUInteger forSegmentAtIndex);
    std::string titleForSegmentAtIndex(NSUInteger index) const;
    void setImage(std::shared_ptr<UIImage> image, NSUInteger forSegmentAtIndex);
    std::shared_ptr<UIImage> imageForSegmentAtIndex(NSUInteger index) const;
    // Has a name of its own because an overload called setEnabled would hide the one-argument
    // version inherited from UIControl, which switches the whole control.
    void setEnabledForSegment(bool enabled, NSUInteger index);
    bool isEnabledForSegmentAtIndex(NSUInteger index) const;
    void setWidth(CGFloat width, NSUInteger forSegmentAtIndex);
    // Title text attributes per state (font and colour).
    void setTitleTextAttributes(std::optional<UIFont> font, std::optional<UIColor> color,
                                unsigned state = UIControlStateNormal);
    // Font and colour are optional separately: a state can have a colour of its own without a
    // font. Check both parts of the pair.
    std::pair<std::optional<UIFont>, std::optional<UIColor>> titleTextAttributesForState(unsigned state) const;
    // A user's tap on a segment: selects it and, when the selection
    // changes, runs the value-changed action.
    bool simulateSelectSegment(NSUInteger index, std::string* why = nullptr);
    std::string className() const override { return "UISegmentedControl"; }

private:
    struct Segment {
        std::string title;
        std::shared_ptr<UIImage> image;
        bool enabled = true;
        // As in UIKit, 0 means that the width is chosen automatically and not that the segment is
        // invisible.
        CGFloat width = 0;
    };
    std::vector<Segment> segments_;
    // A position and not a tie to a certain segment, so code that inserts into or removes from
    // `segments_` has to consider it. It is also unrelated to the private flag of the same name in
    // UIControl, which is what isSelected() reads.
    NSInteger selected_ = UISegmentedControlNoSegment;
    std::map<unsigned, std::pair<std::optional<UIFont>, std::optional<UIColor>>> textAttributes_;
};

enum UIProgressViewStyle { UIProgressViewStyleDefault, UIProgressViewStyleBar };

class UIProgressView : public UIView {
public:
    using UIView::UIView;
    explicit UIProgressView(UIProgressViewStyle style) : style_(style) {}
    float progress() const { return progress_; }
    // Progress is a fraction where 1 is complete: 3 of 4 files is 0.75. Work it out in floating
    // point, as 3 / 4 on integers is 0.
    void setProgress(float p, bool animated = false);
    UIProgressViewStyle progressViewStyle() const { return style_; }
    std::optional<UIColor> progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<UIColor> c) { progressTint_ = c; }
    std::optional<UIColor> trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<UIColor> c) { trackTint_ = c; }
    std::string className() const override { return "UIProgressView"; }

private:
    float progress_ = 0;
    UIProgressViewStyle style_ = UIProgressViewStyleDefault;
    std::optional<UIColor> progressTint_;
    std::optional<UIColor> trackTint_;
};

enum UIActivityIndicatorViewStyle { UIActivityIndicatorViewStyleWhiteLarge, UIActivityIndicatorViewStyleWhite,
                                    UIActivityIndicatorViewStyleGray };

// Keeps track of whether the spinner runs. Starting and stopping change one flag and leave the
// view's hidden state alone, so code that asks whether the spinner can be seen has to look at
// isAnimating() and hidesWhenStopped() together.
class UIActivityIndicatorView : public UIView {
public:
    using UIView::UIView;
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style) : style_(style) {}
    // Starts are not counted: after two starts a single stop ends the animation. Code with
    // overlapping tasks has to count them itself.
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h) { hidesWhenStopped_ = h; }
    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle s) { style_ = s; }
    std::optional<UIColor> color() const { return color_; }
    void setColor(std::optional<UIColor> c) { color_ = c; }
    std::string className() const override { return "UIActivityIndicatorView"; }

private:
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    UIActivityIndicatorViewStyle style_ = UIActivityIndicatorViewStyleWhite;
    std::optional<UIColor> color_;
};

// Stores the number of pages and the current one as two independent values, which can be set in
// either order. Nothing ties the control to a scroll view; the screen has to pass the page on,
// usually from a scrolling callback.
class UIPageControl : public UIControl {
public:
    using UIControl::UIControl;
    NSInteger numberOfPages() const { return pages_; }
    void setNumberOfPages(NSInteger n) { pages_ = n; }
    NSInteger currentPage() const { return current_; }
    // Counts from 0, so the last of 5 pages is 4. The value is stored without a check against the
    // number of pages and without running an action.
    void setCurrentPage(NSInteger p) { current_ = p; }
    std::optional<UIColor> pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(std::optional<UIColor> c) { tint_ = c; }
    std::optional<UIColor> currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<UIColor> c) { currentTint_ = c; }
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool h) { hidesForSinglePage_ = h; }
    std::string className() const override { return "UIPageControl"; }

private:
    NSInteger pages_ = 0;
    NSInteger current_ = 0;
    std::optional<UIColor> tint_;
    std::optional<UIColor> currentTint_;
    bool hidesForSinglePage_ = false;
};

// A value within a range, moved silently by code or with the value-changed action by a simulated
// drag. Its pictures are kept per state like those of a button, in one map for the thumb and one
// for each side of the track.
class UISlider : public UIControl {
public:
    using UIControl::UIControl;
    float value() const { return value_; }
    void setValue(float v, bool animated = false);
    float minimumValue() const { return min_; }
    // Moves the bound and leaves the value alone, as does the setter for the maximum. With the
    // value at 80, lowering the maximum to 50 leaves value() at 80, so set both bounds first and
    // the value after them.
    void setMinimumValue(float v) { min_ = v; }
    float maximumValue() const { return max_; }
    void setMaximumValue(float v) { max_ = v; }
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool c) { continuous_ = c; }
    std::optional<UIColor> minimumTrackTintColor() const { return minTint_; }
    void setMinimumTrackTintColor(std::optional<UIColor> c) { minTint_ = c; }
    std::optional<UIColor> maximumTrackTintColor() const { return maxTint_; }
    void setMaximumTrackTintColor(std::optional<UIColor> c) { maxTint_ = c; }
    void setThumbImage(std::shared_ptr<UIImage> image, unsigned state = UIControlStateNormal);
    std::shared_ptr<UIImage> thumbImageForState(unsigned state) const;
    // Looks up with the control's state mask at the time of the call, so the result can change
    // after setEnabled or setHighlighted without a new image being set.
    std::shared_ptr<UIImage> currentThumbImage() const { return thumbImageForState(state()); }
    void setMinimumTrackImage(std::shared_ptr<UIImage> image, unsigned state = UIControlStateNormal);
    std::shared_ptr<UIImage> minimumTrackImageForState(unsigned state) const;
    void setMaximumTrackImage(std::shared_ptr<UIImage> image, unsigned state = UIControlStateNormal);
    std::shared_ptr<UIImage> maximumTrackImageForState(unsigned state) const;
    // A user's drag of the thumb to `value` (limited to the range): the
    // value-changed action runs.
    bool simulateSlide(float value, std::string* why = nullptr);
    std::string className() const override { return "UISlider"; }

private:
    float value_ = 0;
    float min_ = 0;
    // The range starts as 0 to 1, so a slider meant for percentages or seconds needs its maximum
    // set before its value.
    float max_ = 1;
    bool continuous_ = true;
    std::optional<UIColor> minTint_;
    std::optional<UIColor> maxTint_;
    std::map<unsigned, std::shared_ptr<UIImage>> thumbs_;
    std::map<unsigned, std::shared_ptr<UIImage>> minTrack_;
    std::map<unsigned, std::shared_ptr<UIImage>> maxTrack_;
};

// A number changed in fixed steps. Both buttons share one private method that takes a signed
// amount, so the rules for the ends of the range are kept in one place.
class UIStepper : public UIControl {
public:
    using UIControl::UIControl;
    double value() const { return value_; }
    void setValue(double v);
    double minimumValue() const { return min_; }
    // Does not pull the current value into the new range; set the bounds before the value.
    void setMinimumValue(double v) { min_ = v; }
    double maximumValue() const { return max_; }
    void setMaximumValue(double v) { max_ = v; }
    double stepValue() const { return step_; }
    void setStepValue(double v) { step_ = v; }
    bool wraps() const { return wraps_; }
    // Decides what happens at the ends. With the default range 0 to 100 and the value at 100,
    // pressing "+" stays at 100 when this is off and goes round to 0 when it is on.
    void setWraps(bool w) { wraps_ = w; }
    bool autorepeat() const { return autorepeat_; }
    void setAutorepeat(bool a) { autorepeat_ = a; }
    // A user's press of "+" or "−": the value moves by one step (wrapping
    // or stopping at the ends) and the value-changed action runs.
    bool simulateIncrement(std::string* why = nullptr);
    bool simulateDecrement(std::string* why = nullptr);
    std::string className() const override { return "UIStepper"; }

private:
    // The amount is signed, so moving down is a negative delta and the lower end needs the same
    // care as the upper one. The reason pointer can be null.
    bool step(double delta, std::string* why);
    double value_ = 0;
    double min_ = 0;
    double max_ = 100;
    double step_ = 1;
    bool wraps_ = false;
    bool autorepeat_ = true;
};

// A view that blurs what lies behind it (nothing is drawn here).
enum UIBlurEffectStyle { UIBlurEffectStyleExtraLight, UIBlurEffectStyleLight, UIBlurEffectStyleDark };

class UIVisualEffectView : public UIView {
public:
    // UIView's constructors are not taken over, so the frame has to be set after construction. The
    // default argument makes this the default constructor too.
    explicit UIVisualEffectView(UIBlurEffectStyle style = UIBlurEffectStyleLight) : style_(style) {
        contentView_ = std::make_shared<UIView>();
        // Puts the content view into the hierarchy; the member alone would keep it alive but leave
        // it out of what is laid out and searched. What should appear on top of the blur goes into
        // contentView().
        addSubview(contentView_);
    }
    UIBlurEffectStyle effectStyle() const { return style_; }
    std::shared_ptr<UIView> contentView() const { return contentView_; }
    std::string className() const override { return "UIVisualEffectView"; }

private:
    UIBlurEffectStyle style_;
    std::shared_ptr<UIView> contentView_;
};

// ---------------------------------------------------------------------------
// Web views: the page is kept as its HTML text (or address); nothing is
// rendered. Loading tells the delegate it started, then that it finished,
// on the next turns of the main run loop.

class UIWebView;

// Reports the course of a load. shouldStartLoadWithRequest is the one question among the messages
// and false refuses the load; after that, did-start comes before did-finish.
class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    virtual bool shouldStartLoadWithRequest(const std::shared_ptr<UIWebView>&, const std::string& /*url*/) {
        return true;
    }
    virtual void webViewDidStartLoad(const std::shared_ptr<UIWebView>&) {}
    virtual void webViewDidFinishLoad(const std::shared_ptr<UIWebView>&) {}
    virtual void didFailLoadWithError(const std::shared_ptr<UIWebView>&, const std::string& /*description*/) {}
};

// Records what it was asked to load, as HTML or as an address, and plays the messages of a load on
// later turns of the main run loop. Code that runs directly after a load call does so before the
// did-start message, and should wait for did-finish before asking for the height.
class UIWebView : public UIView {
public:
    UIWebView();
    explicit UIWebView(const CGRect& frame);
    void loadHTMLString(const std::string& html, const std::string& baseURL = "");
    void loadRequest(const std::string& url);
    const std::string& htmlString() const { return html_; }
    const std::string& requestURL() const { return url_; }
    // Loading outlasts the call that started it, because finishing is reported on a later turn.
    bool isLoading() const { return loading_; }
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool s) { scalesPageToFit_ = s; }
    std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIWebViewDelegate>& d) { delegate_ = d; }
    // The page's height once loaded: one 20-point line per 60 characters of
    // text outside tags, at least one line (there is no layout engine).
    CGFloat contentHeight() const;
    // Follows the estimate used for the page and not a real layout: a page without text still
    // counts as one line, 20 points high.
    CGSize sizeThatFits(CGSize size) const override;
    std::string className() const override { return "UIWebView"; }

private:
    void startLoad();
    std::string html_;
    std::string url_;
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    std::shared_ptr<UIScrollView> scrollView_;
    std::weak_ptr<UIWebViewDelegate> delegate_;
    // Numbers the loads. The messages of a load run on later turns, when another load may have
    // begun; comparing the number kept at the start with this one tells the two apart. If a second
    // load raises it from 1 to 2, a step left over from load 1 can see that it is out of date.
    uint64_t loadGeneration_ = 0;
};

// ---------------------------------------------------------------------------
// Search bars

class UISearchBar;

// Messages of a search bar, which passes itself and not its inner text field. As with text fields,
// the bool methods are asked beforehand and the void ones tell what happened.
class UISearchBarDelegate {
public:
    virtual ~UISearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(const std::shared_ptr<UISearchBar>&) { return true; }
    virtual void searchBarTextDidBeginEditing(const std::shared_ptr<UISearchBar>&) {}
    virtual bool searchBarShouldEndEditing(const std::shared_ptr<UISearchBar>&) { return true; }
    virtual void searchBarTextDidEndEditing(const std::shared_ptr<UISearchBar>&) {}
    // Receives the text after the change, which may be empty when the last character was deleted;
    // a screen usually shows its unfiltered list then.
    virtual void textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& /*searchText*/) {}
    virtual bool shouldChangeTextInRange(const std::shared_ptr<UISearchBar>&, NSRange,
                                         const std::string& /*replacementText*/) {
        return true;
    }
    virtual void searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>&) {}
    virtual void searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>&) {}
    virtual void searchBarBookmarkButtonClicked(const std::shared_ptr<UISearchBar>&) {}
    virtual void searchBarResultsListButtonClicked(const std::shared_ptr<UISearchBar>&) {}
};

enum UISearchBarStyle { UISearchBarStyleDefault, UISearchBarStyleProminent, UISearchBarStyleMinimal };
enum UISearchBarIcon { UISearchBarIconSearch, UISearchBarIconClear };

// The bar holds its text field as a subview of a content view, so code that
// looks for "a text field among the subviews of the bar's subviews" finds it;
// searchTextField() returns it directly. The bar's text is the field's text.
class UISearchBar : public UIView {
public:
    // Both constructors have to leave the content view and the field in place, since the bar's
    // text is that of the field and searchTextField() hands the field out without creating it.
    UISearchBar();
    explicit UISearchBar(const CGRect& frame);
    // Returned by value, as the text belongs to the field and the bar has no copy of its own.
    std::string text() const;
    void setText(const std::string& t);
    std::string placeholder() const;
    void setPlaceholder(const std::string& p);
    std::string prompt() const { return prompt_; }
    void setPrompt(const std::string& p) { prompt_ = p; }
    bool showsCancelButton() const { return showsCancel_; }
    // Records the wish to show the button; it neither adds a view nor starts or ends editing. The
    // animated flag has no effect.
    void setShowsCancelButton(bool s, bool animated = false) {
        (void)animated;
        showsCancel_ = s;
    }
    bool showsBookmarkButton() const { return showsBookmark_; }
    void setShowsBookmarkButton(bool s) { showsBookmark_ = s; }
    bool showsSearchResultsButton() const { return showsResults_; }
    void setShowsSearchResultsButton(bool s) { showsResults_ = s; }
    std::optional<UIColor> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<UIColor> c) { barTint_ = c; }
    UISearchBarStyle searchBarStyle() const { return style_; }
    void setSearchBarStyle(UISearchBarStyle s) { style_ = s; }
    std::shared_ptr<UIImage> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<UIImage> i) { backgroundImage_ = std::move(i); }
    void setImage(std::shared_ptr<UIImage> image, UISearchBarIcon icon, unsigned state = UIControlStateNormal);
    // Takes no state, unlike the setter, so there is one answer per icon whatever state the image
    // was set for.
    std::shared_ptr<UIImage> imageForSearchBarIcon(UISearchBarIcon icon) const;
    UIReturnKeyType returnKeyType() const;
    // The bar has no member for this or for the keyboard type: they are settings of the inner
    // field, so there is nothing to keep in step.
    void setReturnKeyType(UIReturnKeyType t);
    UIKeyboardType keyboardType() const;
    void setKeyboardType(UIKeyboardType t);
    // The bar's own field and not a copy: styling it or setting its text changes the bar.
    std::shared_ptr<UITextField> searchTextField() const { return field_; }
    std::shared_ptr<UISearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UISearchBarDelegate>& d) { delegate_ = d; }
    bool isEditing() const { return editing_; }

    // A plain yes, whatever the delegate thinks: a refusal through searchBarShouldBeginEditing
    // comes later, from becomeFirstResponder, whose result therefore has to be checked.
    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    // Simulated input: begin editing (searchBarShouldBeginEditing,
    // searchBarTextDidBeginEditing), then per character
    // shouldChangeTextInRange and textDidChange.
    bool simulateTyping(const std::string& text, std::string* why = nullptr);
    bool simulateReplaceAll(const std::string& text, std::string* why = nullptr);
    // Deletes from the end, one change per character, so textDidChange can run several times for
    // one call.
    bool simulateDeleteBackward(int count = 1, std::string* why = nullptr);
    void simulateSearchButton();
    void simulateCancelButton();
    void simulateResultsListButton();
    std::string className() const override { return "UISearchBar"; }

private:
    // Creates the inner views in one place for both constructors, so that they cannot differ.
    void build();
    bool beginSimulatedInput(std::string* why);
    // One change to the text, with the same meaning of range and replacement as in the text field;
    // here the bar's delegate is the one to ask and tell.
    bool applyChange(NSRange range, const std::string& replacement);
    // The layer between the bar and the field. Code that searches two levels deep for the field
    // depends on it, so the field must not be moved directly under the bar.
    std::shared_ptr<UIView> content_;
    std::shared_ptr<UITextField> field_;
    std::string prompt_;
    bool showsCancel_ = false;
    bool showsBookmark_ = false;
    bool showsResults_ = false;
    std::optional<UIColor> barTint_;
    UISearchBarStyle style_ = UISearchBarStyleDefault;
    std::shared_ptr<UIImage> backgroundImage_;
    // Keyed by the UISearchBarIcon value as an int: 0 for the search icon and 1 for the clear
    // icon.
    std::map<int, std::shared_ptr<UIImage>> icons_;
    std::weak_ptr<UISearchBarDelegate> delegate_;
    // The bar's own editing flag, separate from the isEditing() of the inner field, so a change to
    // how editing begins or ends has to consider both.
    bool editing_ = false;
};
