// Gesture recognisers of the simulated UI toolkit: their targets and the
// simulated touches, long presses and drags.
#include "platform/ui/UIGestureRecognizer.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>

#include "platform/ui/Device.h"
#include "platform/ui/InputGate.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKitInternal.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIView.h"

// Checks whether a simulated gesture may start, then drives its targets through the states in one
// call. Every simulate path passes mayBegin first, which stores the location and asks the
// delegate. runActions then sets the state and hands the targets to InputGate, and the recogniser
// goes back to Possible at the end. A refused gesture runs no target and leaves the state as it
// was.
void UIGestureRecognizer::addTarget(std::function<void()> action) {
    actions_.push_back([action = std::move(action)](const std::shared_ptr<UIGestureRecognizer>&) { action(); });
}

std::shared_ptr<UIView> UIGestureRecognizer::view() const { return view_ ? view_->weak_from_this().lock() : nullptr; }

CGPoint UIGestureRecognizer::locationInView(const std::shared_ptr<UIView>&) const { return location_; }

bool UIGestureRecognizer::mayBegin(CGPoint location) {
    auto v = view();
    if (!v || !enabled_) return false;
    // One hidden, nearly transparent or non-interactive ancestor is enough to refuse the gesture,
    // so the walk goes up to the root.
    for (auto p = v; p; p = p->superview())
        if (!p->isUserInteractionEnabled() || p->isHidden() || p->alpha() <= 0.01) return false;
    // Stored before the delegate is asked, so its callbacks can already read this point through
    // locationInView.
    location_ = location;
    auto self = shared_from_this();
    if (auto d = delegate()) {
        UITouch touch{touchedView_ ? touchedView_ : v, location};
        if (!d->shouldReceiveTouch(self, touch)) return false;
        if (!d->gestureRecognizerShouldBegin(self)) return false;
    }
    return true;
}

void UIGestureRecognizer::runActions(UIGestureRecognizerState state) {
    state_ = state;
    auto self = shared_from_this();
    // The loop runs over a copy, so a target may add or remove targets; such changes count from
    // the next state on.
    auto actions = actions_;
    InputGate::deliver([&] {
        for (auto& a : actions) a(self);
    });
}

bool UIGestureRecognizer::simulate(CGPoint location) {
    if (!mayBegin(location)) return false;
    runActions(UIGestureRecognizerStateEnded);
    state_ = UIGestureRecognizerStatePossible;
    return true;
}

bool UIGestureRecognizer::simulateTouchOn(const std::shared_ptr<UIView>& touchedView, CGPoint location) {
    // Held only during this call; a later plain simulate() then reports the recogniser's own view
    // as touched.
    touchedView_ = touchedView;
    bool ok = simulate(location);
    touchedView_.reset();
    return ok;
}

bool UILongPressGestureRecognizer::simulate(CGPoint location) {
    if (!mayBegin(location)) return false;
    runActions(UIGestureRecognizerStateBegan);
    runActions(UIGestureRecognizerStateEnded);
    state_ = UIGestureRecognizerStatePossible;
    return true;
}

bool UIPanGestureRecognizer::simulateDrag(CGPoint location, CGPoint translation, CGPoint velocity) {
    if (!mayBegin(location)) return false;
    translation_ = CGPointZero;
    velocity_ = CGPointZero;
    runActions(UIGestureRecognizerStateBegan);
    translation_ = translation;
    velocity_ = velocity;
    runActions(UIGestureRecognizerStateChanged);
    runActions(UIGestureRecognizerStateEnded);
    state_ = UIGestureRecognizerStatePossible;
    return true;
}
