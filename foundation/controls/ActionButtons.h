// Buttons a screen lays out in its own view whose tap calls one of the
// screen's methods, for as long as the screen lives.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/ui/UIButton.h"

namespace ActionButtons {

// A custom button titled `title` at `frame`, named by `outlet`, added to
// `parent`; a tap calls `action` on the screen while it lives (no action:
// the tap does nothing).
template <class Screen>
std::shared_ptr<UIButton> add(const std::shared_ptr<UIView>& parent, const std::string& outlet,
                              const std::string& title, CGRect frame, const std::weak_ptr<Screen>& weak,
                              std::type_identity_t<void (Screen::*)()> action) {
    auto b = UIButton::buttonWithType(UIButtonTypeCustom);
    b->setFrame(frame);
    b->setOutletName(outlet);
    b->setTitle(title);
    if (action)
        b->addTarget(
            [weak, action] {
                if (auto self = weak.lock()) ((*self).*action)();
            },
            UIControlEventTouchUpInside);
    parent->addSubview(b);
    return b;
}

}  // namespace ActionButtons
