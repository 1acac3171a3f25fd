/*
 * Holds the time and movement limits of a long press and names its kind; the setters keep values
 * as given, with no range check.
 */
#pragma once

#include <string>

#include "platform/core/Geometry.h"
#include "platform/ui/UIGestureRecognizer.h"

class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double d) { minimumPressDuration_ = d; }
    CGFloat allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(CGFloat m) { allowableMovement_ = m; }
    std::string kind() const override { return "longPress"; }
    bool simulate(CGPoint location = CGPointZero) override;

private:
    /* In seconds, as on the platform. */
    double minimumPressDuration_ = 0.5;
    /* In points, as on the platform. */
    CGFloat allowableMovement_ = 10;
};
