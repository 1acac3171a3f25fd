/*
 * Moves a stepper's value by one signed step per press and sends the value-changed action when the
 * value really changed.
 */
#include "platform/ui/UIStepper.h"

#include <algorithm>

#include "platform/ui/UIControlSupport.h"

using UIKitInternal::describe;
using UIKitInternal::setWhy;

void UIStepper::setValue(double v) { value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_)); }

bool UIStepper::step(double delta, std::string* why) {
    if (!isTouchable()) {
        setWhy(why, "stepper " + describe(*this) + " is disabled or hidden");
        return false;
    }
    double next = value_ + delta;
    // With a range of 0 to 100, a step from 100 to 101 gives 0 when wrapping and 100 otherwise.
    if (next > max_) next = wraps_ ? min_ : max_;
    if (next < min_) next = wraps_ ? max_ : min_;
    // A press at an end still succeeds, but sends no action.
    if (next == value_) return true;
    value_ = next;
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

bool UIStepper::simulateIncrement(std::string* why) { return step(step_, why); }
bool UIStepper::simulateDecrement(std::string* why) { return step(-step_, why); }
