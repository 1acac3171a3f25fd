// Gesture recognisers of the simulated UI toolkit: a view holds its
// recognisers strongly, a recogniser its view by a plain pointer that the view
// clears when it goes. Tests and the driver perform gestures with simulate().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"

class UIView;

enum UIGestureRecognizerState { UIGestureRecognizerStatePossible, UIGestureRecognizerStateBegan,
                                UIGestureRecognizerStateChanged, UIGestureRecognizerStateEnded,
                                UIGestureRecognizerStateCancelled, UIGestureRecognizerStateFailed,
                                UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded };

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
