/*
 * Declares an on/off control with two optional tints; setting it from code only stores the state,
 * while simulateToggle plays a user's flip.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/ui/UIControl.h"

class UISwitch : public UIControl {
public:
    using UIControl::UIControl;
    bool isOn() const { return on_; }
    // Sends no action, so a handler may call it without setting itself off again.
    void setOn(bool on, bool animated = false) {
        (void)animated;
        on_ = on;
    }
    std::optional<UIColor> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<UIColor> c) { onTint_ = c; }
    std::optional<UIColor> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<UIColor> c) { thumbTint_ = c; }
    // A user's flip: the value toggles and the value-changed action runs.
    bool simulateToggle(std::string* why = nullptr);
    std::string className() const override { return "UISwitch"; }

private:
    bool on_ = false;
    // Empty while no colour has been chosen.
    std::optional<UIColor> onTint_;
    std::optional<UIColor> thumbTint_;
};
