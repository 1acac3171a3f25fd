// Views, layers, layout constraints and gesture recognisers of the simulated
// UI toolkit. Nothing is drawn: a view is the state a screen gives it
// (frame, colours, texts, subviews), which tests and the driver read back.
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
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/UIColor.h"

class UIView;
class UIViewController;
class UIWindow;
class UIImage;

// ---------------------------------------------------------------------------
// Layers

// A layer animation as added with CALayer::addAnimation; kept until removed.
class CAAnimation {
public:
    virtual ~CAAnimation() = default;
    double duration = 0.25;
    float repeatCount = 0;  // the platform's HUGE_VALF repeats for ever
    bool autoreverses = false;
    double beginTime = 0;
    bool removedOnCompletion = true;
    std::string timingFunction;  // "linear", "easeIn", "easeOut", "easeInEaseOut", "default"
    std::string fillMode;
};

// An animation of one key path between two values (numbers, or points/sizes
// given as their text form).
class CABasicAnimation : public CAAnimation {
public:
    static std::shared_ptr<CABasicAnimation> animationWithKeyPath(const std::string& keyPath);
    std::string keyPath;
    std::optional<double> fromValue;
    std::optional<double> toValue;
    std::optional<double> byValue;
};

// A whole-layer transition ("fade", "moveIn", "push", "reveal" and the
// subtypes "fromRight", "fromLeft", "fromTop", "fromBottom").
class CATransition : public CAAnimation {
public:
    static std::shared_ptr<CATransition> animation() { return std::make_shared<CATransition>(); }
    std::string type = "fade";
    std::string subtype;
};

inline constexpr const char* kCATransitionFade = "fade";
inline constexpr const char* kCATransitionMoveIn = "moveIn";
inline constexpr const char* kCATransitionPush = "push";
inline constexpr const char* kCATransitionReveal = "reveal";
inline constexpr const char* kCATransitionFromRight = "fromRight";
inline constexpr const char* kCATransitionFromLeft = "fromLeft";
inline constexpr const char* kCATransitionFromTop = "fromTop";
inline constexpr const char* kCATransitionFromBottom = "fromBottom";
inline constexpr const char* kCAMediaTimingFunctionLinear = "linear";
inline constexpr const char* kCAMediaTimingFunctionEaseIn = "easeIn";
inline constexpr const char* kCAMediaTimingFunctionEaseOut = "easeOut";
inline constexpr const char* kCAMediaTimingFunctionEaseInEaseOut = "easeInEaseOut";
inline constexpr const char* kCAMediaTimingFunctionDefault = "default";

class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    CALayer() = default;
    virtual ~CALayer() = default;
    static std::shared_ptr<CALayer> layer() { return std::make_shared<CALayer>(); }

    CGRect frame() const { return frame_; }
    void setFrame(const CGRect& frame) { frame_ = frame; }
    CGRect bounds() const { return CGRectMake(0, 0, frame_.size.width, frame_.size.height); }
    void setBounds(const CGRect& bounds) { frame_.size = bounds.size; }

    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat v) { cornerRadius_ = v; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool v) { masksToBounds_ = v; }
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat v) { borderWidth_ = v; }
    std::optional<UIColor> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<UIColor> v) { borderColor_ = v; }
    std::optional<UIColor> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<UIColor> v) { backgroundColor_ = v; }
    std::optional<UIColor> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<UIColor> v) { shadowColor_ = v; }
    CGSize shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(CGSize v) { shadowOffset_ = v; }
    CGFloat shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(CGFloat v) { shadowRadius_ = v; }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float v) { shadowOpacity_ = v; }
    // The shadow's outline, kept as the rectangle (and corner radius) it was
    // built from; nothing when unset.
    std::optional<CGRect> shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<CGRect> v) { shadowPath_ = v; }
    float opacity() const { return opacity_; }
    void setOpacity(float v) { opacity_ = v; }
    // Whether the layer is drawn once into a bitmap of that scale and reused.
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool v) { shouldRasterize_ = v; }
    CGFloat rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(CGFloat v) { rasterizationScale_ = v; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool v) { hidden_ = v; }
    CGAffineTransform affineTransform() const { return transform_; }
    void setAffineTransform(const CGAffineTransform& t) { transform_ = t; }
    std::string name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    // The layer's mask (a layer whose shape clips this one).
    std::shared_ptr<CALayer> mask() const { return mask_; }
    void setMask(std::shared_ptr<CALayer> m) { mask_ = std::move(m); }

    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void insertSublayer(const std::shared_ptr<CALayer>& layer, size_t atIndex);
    void removeFromSuperlayer();

    // Animations by key; adding under a key already used replaces it.
    void addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key);
    std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;

private:
    CGRect frame_;
    CGFloat cornerRadius_ = 0;
    bool masksToBounds_ = false;
    CGFloat borderWidth_ = 0;
    std::optional<UIColor> borderColor_;
    std::optional<UIColor> backgroundColor_;
    std::optional<UIColor> shadowColor_;
    CGSize shadowOffset_{0, -3};
    CGFloat shadowRadius_ = 3;
    float shadowOpacity_ = 0;
    std::optional<CGRect> shadowPath_;
    float opacity_ = 1;
    bool shouldRasterize_ = false;
    CGFloat rasterizationScale_ = 1;
    bool hidden_ = false;
    CGAffineTransform transform_;
    std::string name_;
    std::shared_ptr<CALayer> mask_;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    std::weak_ptr<CALayer> superlayer_;
    std::vector<std::pair<std::string, std::shared_ptr<CAAnimation>>> animations_;
};

// A layer filled with a linear gradient; points in unit coordinates.
class CAGradientLayer : public CALayer {
public:
    static std::shared_ptr<CAGradientLayer> layer() { return std::make_shared<CAGradientLayer>(); }
    const std::vector<UIColor>& colors() const { return colors_; }
    void setColors(std::vector<UIColor> c) { colors_ = std::move(c); }
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> l) { locations_ = std::move(l); }
    CGPoint startPoint() const { return start_; }
    void setStartPoint(CGPoint p) { start_ = p; }
    CGPoint endPoint() const { return end_; }
    void setEndPoint(CGPoint p) { end_ = p; }

private:
    std::vector<UIColor> colors_;
    std::vector<double> locations_;
    CGPoint start_{0.5, 0};
    CGPoint end_{0.5, 1};
};

// A layer drawing a path, kept as the rectangle and corner radius it outlines.
class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> layer() { return std::make_shared<CAShapeLayer>(); }
    std::optional<CGRect> path;
    CGFloat pathCornerRadius = 0;
    std::optional<UIColor> fillColor;
    std::optional<UIColor> strokeColor;
    CGFloat lineWidth = 1;
    std::vector<double> lineDashPattern;
};

// ---------------------------------------------------------------------------
// Layout constraints: only their values are kept (no layout engine).

class NSLayoutConstraint {
public:
    NSLayoutConstraint() = default;
    explicit NSLayoutConstraint(CGFloat constant) : constant_(constant) {}
    CGFloat constant() const { return constant_; }
    void setConstant(CGFloat c) { constant_ = c; }
    CGFloat multiplier() const { return multiplier_; }
    void setMultiplier(CGFloat m) { multiplier_ = m; }
    float priority() const { return priority_; }
    void setPriority(float p) { priority_ = p; }
    bool isActive() const { return active_; }
    void setActive(bool a) { active_ = a; }
    std::string identifier() const { return identifier_; }
    void setIdentifier(const std::string& i) { identifier_ = i; }
    // The screen outlet's name, for tests and the driver.
    std::string outletName() const { return outletName_; }
    void setOutletName(const std::string& n) { outletName_ = n; }

private:
    CGFloat constant_ = 0;
    CGFloat multiplier_ = 1;
    float priority_ = 1000;
    bool active_ = true;
    std::string identifier_;
    std::string outletName_;
};

// ---------------------------------------------------------------------------
// Gesture recognisers

enum UIGestureRecognizerState { UIGestureRecognizerStatePossible, UIGestureRecognizerStateBegan,
                                UIGestureRecognizerStateChanged, UIGestureRecognizerStateEnded,
                                UIGestureRecognizerStateCancelled, UIGestureRecognizerStateFailed,
                                UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded };

enum UISwipeGestureRecognizerDirection : unsigned { UISwipeGestureRecognizerDirectionRight = 1 << 0,
                                                    UISwipeGestureRecognizerDirectionLeft = 1 << 1,
                                                    UISwipeGestureRecognizerDirectionUp = 1 << 2,
                                                    UISwipeGestureRecognizerDirectionDown = 1 << 3 };

// One touch handed to UIGestureRecognizerDelegate::shouldReceiveTouch.
struct UITouch {
    std::shared_ptr<UIView> view;  // the deepest view under the touch
    CGPoint location;              // in the recogniser's view
};

class UIGestureRecognizer;

// The platform's gesture-recognizer delegate; every method is optional.
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(const std::shared_ptr<UIGestureRecognizer>&) { return true; }
    virtual bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&, const UITouch&) { return true; }
    virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>&,
                                                                   const std::shared_ptr<UIGestureRecognizer>&) {
        return false;
    }
};

class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    using Action = std::function<void(const std::shared_ptr<UIGestureRecognizer>&)>;
    UIGestureRecognizer() = default;
    explicit UIGestureRecognizer(Action action) { addTarget(std::move(action)); }
    explicit UIGestureRecognizer(std::function<void()> action) { addTarget(std::move(action)); }
    virtual ~UIGestureRecognizer() = default;

    void addTarget(Action action) { actions_.push_back(std::move(action)); }
    void addTarget(std::function<void()> action);
    void removeAllTargets() { actions_.clear(); }

    std::shared_ptr<UIView> view() const;
    UIGestureRecognizerState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }
    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIGestureRecognizerDelegate>& d) { delegate_ = d; }
    // Where the gesture happened, in the recogniser's view (set by
    // simulate()); other views get the same point.
    CGPoint locationInView(const std::shared_ptr<UIView>& view) const;
    NSUInteger numberOfTouches() const { return 1; }
    // Tests may subclass recognisers (e.g. to carry a tag): name of the kind.
    virtual std::string kind() const { return "gesture"; }

    // Performs the gesture as a user would, at `location` in the view: the
    // view must be attached, visible and accept user interaction, the
    // recogniser enabled, and the delegate must let the touch through and
    // let the gesture begin. Runs the actions (a long press: state Began then
    // Ended; a pan: Began, Changed, Ended). Returns false when it could not
    // be recognised.
    virtual bool simulate(CGPoint location = CGPointZero);
    // The same for a touch that landed on `touchedView` (this recogniser's
    // view or a view inside it): the delegate's shouldReceiveTouch sees that
    // view.
    bool simulateTouchOn(const std::shared_ptr<UIView>& touchedView, CGPoint location = CGPointZero);

protected:
    friend class UIView;
    void runActions(UIGestureRecognizerState state);
    bool mayBegin(CGPoint location);
    std::shared_ptr<UIView> touchedView_;
    UIView* view_ = nullptr;  // cleared by the view when it goes
    std::vector<Action> actions_;
    UIGestureRecognizerState state_ = UIGestureRecognizerStatePossible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
    CGPoint location_;
};

class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    NSUInteger numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(NSUInteger n) { taps_ = n; }
    NSUInteger numberOfTouchesRequired() const { return touches_; }
    void setNumberOfTouchesRequired(NSUInteger n) { touches_ = n; }
    std::string kind() const override { return "tap"; }

private:
    NSUInteger taps_ = 1;
    NSUInteger touches_ = 1;
};

class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double d) { minimumPressDuration_ = d; }
    CGFloat allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(CGFloat m) { allowableMovement_ = m; }
    std::string kind() const override { return "longPress"; }
    bool simulate(CGPoint location = CGPointZero) override;

private:
    double minimumPressDuration_ = 0.5;
    CGFloat allowableMovement_ = 10;
};

class UISwipeGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    unsigned direction() const { return direction_; }
    void setDirection(unsigned d) { direction_ = d; }
    std::string kind() const override { return "swipe"; }

private:
    unsigned direction_ = UISwipeGestureRecognizerDirectionRight;
};

class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    CGPoint translationInView(const std::shared_ptr<UIView>&) const { return translation_; }
    void setTranslation(CGPoint t, const std::shared_ptr<UIView>& = nullptr) { translation_ = t; }
    CGPoint velocityInView(const std::shared_ptr<UIView>&) const { return velocity_; }
    std::string kind() const override { return "pan"; }
    // A drag from `location` by `translation` (Began at zero, Changed at the
    // full translation, Ended).
    bool simulateDrag(CGPoint location, CGPoint translation, CGPoint velocity = CGPointZero);
    bool simulate(CGPoint location = CGPointZero) override { return simulateDrag(location, CGPointZero); }

private:
    CGPoint translation_;
    CGPoint velocity_;
};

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

// Base of what can take the keyboard focus. Only views do here.
class UIResponder {
public:
    virtual ~UIResponder() = default;
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }
};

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
