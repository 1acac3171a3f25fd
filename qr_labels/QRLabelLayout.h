// What the label screens' layouts share: a control that runs a screen's
// member function while the screen lives, and a titled button made so.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace QRLabelLayout {

template <class Screen, class Control>
void onEvent(const std::shared_ptr<Control>& control, const std::weak_ptr<Screen>& screen, void (Screen::*action)(),
             unsigned events = UIControlEventTouchUpInside) {
    control->addTarget(
        [screen, action] {
            if (auto self = screen.lock()) ((*self).*action)();
        },
        events);
}

template <class Screen>
std::shared_ptr<UIButton> button(const std::shared_ptr<UIView>& host, const char* outlet, const std::string& title,
                                 CGRect frame, const std::weak_ptr<Screen>& screen, void (Screen::*action)()) {
    auto made = UIButton::buttonWithType(UIButtonTypeCustom);
    made->setFrame(frame);
    made->setOutletName(outlet);
    made->setTitle(title);
    onEvent(made, screen, action);
    host->addSubview(made);
    return made;
}

}  // namespace QRLabelLayout
