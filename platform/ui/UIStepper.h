#pragma once

#include <string>

#include "platform/ui/UIControl.h"

class UIStepper : public UIControl {
public:
    using UIControl::UIControl;
    double value() const { return value_; }
    void setValue(double v);
    double minimumValue() const { return min_; }
    void setMinimumValue(double v) { min_ = v; }
    double maximumValue() const { return max_; }
    void setMaximumValue(double v) { max_ = v; }
    double stepValue() const { return step_; }
    void setStepValue(double v) { step_ = v; }
    bool wraps() const { return wraps_; }
    void setWraps(bool w) { wraps_ = w; }
    bool autorepeat() const { return autorepeat_; }
    void setAutorepeat(bool a) { autorepeat_ = a; }
    // A user's press of "+" or "−": the value moves by one step (wrapping
    // or stopping at the ends) and the value-changed action runs.
    bool simulateIncrement(std::string* why = nullptr);
    bool simulateDecrement(std::string* why = nullptr);
    std::string className() const override { return "UIStepper"; }

private:
    bool step(double delta, std::string* why);
    double value_ = 0;
    double min_ = 0;
    double max_ = 100;
    double step_ = 1;
    bool wraps_ = false;
    bool autorepeat_ = true;
};
