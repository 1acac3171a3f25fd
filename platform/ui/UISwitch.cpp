/*
 * Plays a user's flip of a switch: the state changes before the action is sent, so handlers read
 * the new value.
 */
#include "platform/ui/UISwitch.h"

#include "platform/ui/UIControlSupport.h"

using UIKitInternal::describe;
using UIKitInternal::setWhy;

bool UISwitch::simulateToggle(std::string* why) {
    if (!isTouchable()) {
        setWhy(why, "switch " + describe(*this) + " is disabled or hidden");
        return false;
    }
    on_ = !on_;
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}
