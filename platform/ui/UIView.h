// Views of the simulated UI toolkit. Nothing is drawn: a view is the state a
// screen gives it (frame, colours, texts, subviews), which tests and the
// driver read back. Its layer (CALayer.h), layout constraints
// (NSLayoutConstraint.h) and gesture recognisers (UIGestureRecognizer.h)
// have headers of their own.
//
// Ownership: objects live in std::shared_ptr; a view holds its subviews,
// layer and gesture recognisers strongly and its superview weakly. Create
// views with std::make_shared<UIView>() (or a frame). A view's constructor
// may add subviews and gesture recognisers to it. Actions and callbacks
// that a screen installs on its own views must capture the screen weakly
// (std::weak_ptr), or screen and view keep each other alive.
//
// Animations: a block given to animateWithDuration runs at once (the views
// reach their final state), and the completion runs `duration` seconds later
// on the Clock (virtual in tests, so Clock::advance runs it). Layer
// animations are recorded under their keys for tests to read.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/UIColor.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIResponder.h"

class NSLayoutConstraint;
class UIGestureRecognizer;
class UIViewController;
class UIWindow;

// ---------------------------------------------------------------------------
// Views

enum UIViewContentMode { UIViewContentModeScaleToFill, UIViewContentModeScaleAspectFit,
                         UIViewContentModeScaleAspectFill, UIViewContentModeRedraw, UIViewContentModeCenter,
                         UIViewContentModeTop, UIViewContentModeBottom, UIViewContentModeLeft,
                         UIViewContentModeRight };

enum UIViewAutoresizing : unsigned { UIViewAutoresizingNone = 0, UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
                                     UIViewAutoresizingFlexibleWidth = 1 << 1,
                                     UIViewAutoresizingFlexibleRightMargin = 1 << 2,
                                     UIViewAutoresizingFlexibleTopMargin = 1 << 3,
                                     UIViewAutoresizingFlexibleHeight = 1 << 4,
                                     UIViewAutoresizingFlexibleBottomMargin = 1 << 5 };

enum UIViewAnimationOptions : unsigned { UIViewAnimationOptionNone = 0,
                                         UIViewAnimationOptionLayoutSubviews = 1 << 0,
                                         UIViewAnimationOptionAllowUserInteraction = 1 << 1,
                                         UIViewAnimationOptionBeginFromCurrentState = 1 << 2,
                                         UIViewAnimationOptionRepeat = 1 << 3,
                                         UIViewAnimationOptionAutoreverse = 1 << 4,
                                         UIViewAnimationOptionCurveEaseInOut = 0 << 16,
                                         UIViewAnimationOptionCurveEaseIn = 1 << 16,
                                         UIViewAnimationOptionCurveEaseOut = 2 << 16,
                                         UIViewAnimationOptionCurveLinear = 3 << 16,
                                         UIViewAnimationOptionTransitionNone = 0 << 20,
                                         UIViewAnimationOptionTransitionFlipFromLeft = 1 << 20,
                                         UIViewAnimationOptionTransitionFlipFromRight = 2 << 20,
                                         UIViewAnimationOptionTransitionCrossDissolve = 5 << 20 };


class UIView : public UIResponder, public std::enable_shared_from_this<UIView> {
public:
    UIView() = default;
    // The layer takes the frame too, as setFrame gives it.
    explicit UIView(const CGRect& frame) : frame_(frame) { layer_->setFrame(frame); }
    ~UIView() override;

    // Geometry. bounds() is the frame's size at origin zero.
    CGRect frame() const { return frame_; }
    virtual void setFrame(const CGRect& frame);
    CGRect bounds() const { return CGRectMake(0, 0, frame_.size.width, frame_.size.height); }
    void setBounds(const CGRect& bounds);
    CGPoint center() const { return CGPointMake(frame_.midX(), frame_.midY()); }
    void setCenter(CGPoint c);
    CGAffineTransform transform() const { return transform_; }
    void setTransform(const CGAffineTransform& t) { transform_ = t; }

    // Appearance.
    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }
    CGFloat alpha() const { return alpha_; }
    void setAlpha(CGFloat a) { alpha_ = a; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool o) { opaque_ = o; }
    std::optional<UIColor> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<UIColor> c) { backgroundColor_ = c; }
    std::optional<UIColor> tintColor() const;
    void setTintColor(std::optional<UIColor> c) { tintColor_ = c; }
    bool clipsToBounds() const;
    void setClipsToBounds(bool c);
    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode m) { contentMode_ = m; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned m) { autoresizingMask_ = m; }
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool t) { translatesAutoresizing_ = t; }
    std::shared_ptr<CALayer> layer() const { return layer_; }

    // Identification. `tag` as the platform has it; `outletName` is the name
    // of the screen outlet that holds the view (screens set it when they build
    // their views); `accessibilityLabel` is what a user of assistive
    // technology hears. The driver finds views by all three.
    NSInteger tag() const { return tag_; }
    void setTag(NSInteger t) { tag_ = t; }
    const std::string& outletName() const { return outletName_; }
    void setOutletName(const std::string& n) { outletName_ = n; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(const std::string& l) { accessibilityLabel_ = l; }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(const std::string& i) { accessibilityIdentifier_ = i; }
    bool isAccessibilityElement() const { return accessibilityElement_; }
    void setIsAccessibilityElement(bool e) { accessibilityElement_ = e; }

    // Interaction.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool e) { userInteractionEnabled_ = e; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool e) { exclusiveTouch_ = e; }
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool e) { multipleTouch_ = e; }

    // Hierarchy.
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    std::shared_ptr<UIView> superview() const;
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, size_t atIndex);
    void insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    bool isDescendantOfView(const std::shared_ptr<UIView>& view) const;
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<UIView> viewWithTag(NSInteger tag);
    // The window the view is in, if any.
    std::shared_ptr<UIWindow> window() const;
    // Geometry between views (frames and scroll offsets; transforms are not
    // applied). A null view means the window's (the top-most ancestor's)
    // coordinates.
    CGPoint convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const;
    CGPoint convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const;
    CGRect convertRectToView(const CGRect& rect, const std::shared_ptr<UIView>& view) const;
    CGRect convertRectFromView(const CGRect& rect, const std::shared_ptr<UIView>& view) const;
    // Hidden or inside a hidden (or fully transparent) ancestor.
    bool isEffectivelyHidden() const;
    // Overridable hooks.
    virtual void willMoveToSuperview(const std::shared_ptr<UIView>&) {}
    virtual void didMoveToSuperview() {}
    virtual void didAddSubview(const std::shared_ptr<UIView>&) {}
    virtual void willRemoveSubview(const std::shared_ptr<UIView>&) {}

    // The controller whose root view this is (set by the controller).
    std::shared_ptr<UIViewController> viewController() const { return controller_.lock(); }
    void setViewController(const std::shared_ptr<UIViewController>& c) { controller_ = c; }

    // Gesture recognisers.
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);

    // Constraints (values only).
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const { return constraints_; }
    void addConstraint(const std::shared_ptr<NSLayoutConstraint>& c) { constraints_.push_back(c); }
    void removeConstraint(const std::shared_ptr<NSLayoutConstraint>& c);

    // Layout: layoutIfNeeded runs layoutSubviews on this view and its subtree
    // (and the owning controller's viewWillLayoutSubviews/viewDidLayoutSubviews).
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    void setNeedsDisplay() {}
    virtual CGSize sizeThatFits(CGSize size) const { return CGSizeMake(size.width, frame_.size.height); }
    void sizeToFit();

    // Ends editing in this view's subtree: the first responder inside it
    // resigns. With `force`, it resigns even when its delegate objects.
    bool endEditing(bool force);

    // Animations (see the file comment).
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool)> completion = nullptr);
    static void animateWithDuration(double duration, double delay, unsigned options,
                                    const std::function<void()>& animations,
                                    std::function<void(bool)> completion = nullptr);
    static void animateWithDurationSpring(double duration, double delay, CGFloat damping, CGFloat velocity,
                                          unsigned options, const std::function<void()>& animations,
                                          std::function<void(bool)> completion = nullptr);
    static void transitionWithView(const std::shared_ptr<UIView>& view, double duration, unsigned options,
                                   const std::function<void()>& animations,
                                   std::function<void(bool)> completion = nullptr);
    static void performWithoutAnimation(const std::function<void()>& actions) { actions(); }
    // Number of animation blocks started (tests).
    static int animationCount();
    // Duration of the last animation block started (tests).
    static double lastAnimationDuration();

    // Keyboard focus (text fields, text views and search bars take it).
    bool isFirstResponder() const override;
    static std::shared_ptr<UIView> currentFirstResponder();
    // Whether the simulated keyboard is up.
    static bool isKeyboardVisible();

    // The class name shown by the driver ("UILabel", "MyCell").
    virtual std::string className() const;

protected:
    // First-responder bookkeeping for subclasses that take the focus: makes
    // this view the first responder (the previous one resigns first).
    // Returns false when the previous one refused.
    bool takeFirstResponder();
    // Posts the keyboard's will-show and did-show notifications.
    void announceKeyboard();
    // Gives the focus up and hides the keyboard unless another view took it.
    void releaseFirstResponder();
    // The two halves of releaseFirstResponder, for subclasses that report
    // the end of editing in between.
    bool dropFirstResponder();
    void hideKeyboardIfUnfocused();
    // True while endEditing(true) forces the first responder out (its
    // delegate is not asked).
    static bool isForcingEndEditing();

protected:
    // Offset of the content of this view (scroll views scroll it).
    virtual CGPoint contentOrigin() const { return CGPointZero; }

private:
    CGPoint originInRoot() const;
    // The superview, as a plain pointer so that views can adopt subviews
    // while they are being constructed; a view clears its subviews' pointer
    // when it is destroyed.
    UIView* parent_ = nullptr;
    CGRect frame_;
    CGAffineTransform transform_;
    bool hidden_ = false;
    CGFloat alpha_ = 1;
    bool opaque_ = true;
    std::optional<UIColor> backgroundColor_;
    std::optional<UIColor> tintColor_;
    UIViewContentMode contentMode_ = UIViewContentModeScaleToFill;
    unsigned autoresizingMask_ = 0;
    bool translatesAutoresizing_ = true;
    std::shared_ptr<CALayer> layer_ = std::make_shared<CALayer>();
    NSInteger tag_ = 0;
    std::string outletName_;
    std::string accessibilityLabel_;
    std::string accessibilityIdentifier_;
    bool accessibilityElement_ = false;
    bool userInteractionEnabled_ = true;
    bool exclusiveTouch_ = false;
    bool multipleTouch_ = false;
    bool needsLayout_ = true;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::weak_ptr<UIViewController> controller_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
};

// Keyboard notifications, as the platform names them. Their user info
// carries the keyboard frames as NSStringFromCGRect texts, the animation
// duration as a number text and the curve.
inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* UIKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// The keyboard's frame on the current main screen when shown.
CGRect UIKeyboardFrameOnScreen();

// Name of a C++ class without namespaces, for className() overrides.
std::string UIKitDemangledName(const std::type_info& type);
