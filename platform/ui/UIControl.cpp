/*
 * Keeps a control's actions with their event masks, runs the matching ones through the input gate,
 * and derives the state mask and touchability from flags.
 */
#include "platform/ui/UIControl.h"

#include <algorithm>

#include "platform/ui/InputGate.h"

void UIControl::addTarget(Action action, unsigned events) {
    if (!action) return;
    // Wrapped to take a sender, so both kinds of callback share one list and keep their order.
    targets_.push_back({[action = std::move(action)](const std::shared_ptr<UIControl>&) { action(); }, events});
}

void UIControl::addTarget(SenderAction action, unsigned events) {
    if (!action) return;
    targets_.push_back({std::move(action), events});
}

void UIControl::removeTargetsForControlEvents(unsigned events) {
    // A target for events 1 | 64 that loses 64 stays registered for 1; it is erased only when no
    // bit is left.
    for (auto& t : targets_) t.events &= ~events;
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [](auto& t) { return t.events == 0; }),
                   targets_.end());
}

bool UIControl::hasActionsForControlEvents(unsigned events) const {
    return std::any_of(targets_.begin(), targets_.end(), [&](auto& t) { return (t.events & events) != 0; });
}

void UIControl::sendActionsForControlEvents(unsigned events) {
    auto self = std::static_pointer_cast<UIControl>(shared_from_this());
    // Iterates over a copy, so an action may add or remove targets without breaking the loop.
    auto targets = targets_;
    InputGate::deliver([&] {
        for (auto& t : targets)
            if (t.events & events) t.action(self);
    });
}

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
    // A superview that refuses interaction blocks its descendants too.
    for (auto p = superview(); p; p = p->superview())
        if (!p->isUserInteractionEnabled()) return false;
    return true;
}
