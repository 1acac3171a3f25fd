// Building blocks of the KPI screens' layouts: a named part added to its
// host view, and a named constraint.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace KpiLayout {

template <class View>
std::shared_ptr<View> part(const std::shared_ptr<UIView>& host, const char* outlet, CGRect frame) {
    auto view = std::make_shared<View>(frame);
    view->setOutletName(outlet);
    host->addSubview(view);
    return view;
}

inline std::shared_ptr<NSLayoutConstraint> constraint(const std::shared_ptr<UIView>& host, const char* outlet,
                                                      CGFloat constant) {
    auto made = std::make_shared<NSLayoutConstraint>(constant);
    made->setOutletName(outlet);
    host->addConstraint(made);
    return made;
}

// A label showing a caption, with no outlet of its own.
inline std::shared_ptr<UILabel> caption(const std::shared_ptr<UIView>& host, const std::string& text, CGRect frame) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    host->addSubview(label);
    return label;
}

UIColor rgb(int red, int green, int blue);

// Runs the screen's member function on the control's touch, while the
// screen lives.
template <class Screen, class Control>
void onTouch(const std::shared_ptr<Control>& control, const std::weak_ptr<Screen>& screen, void (Screen::*action)()) {
    control->addTarget(
        [screen, action] {
            if (auto self = screen.lock()) ((*self).*action)();
        },
        UIControlEventTouchUpInside);
}

// A button of the form: title, the shared border, the touch action.
template <class Screen, class Button = UIButton>
std::shared_ptr<Button> button(const std::shared_ptr<UIView>& host, const char* outlet, const std::string& title,
                               CGRect frame, const std::weak_ptr<Screen>& screen, void (Screen::*action)()) {
    auto made = part<Button>(host, outlet, frame);
    made->setTitle(title);
    made->formatBorderButton();
    onTouch(made, screen, action);
    return made;
}

// A white card: corner radius 20, a white 1-point border, no clipping, a
// grey shadow of radius 10 and opacity 0.9 with the offset given.
void cardStyle(const std::shared_ptr<UIView>& view, CGSize shadowOffset);

}  // namespace KpiLayout
