/*
 * Adds a tap count and a touch count to the base recognizer, both starting at 1, and identifies
 * itself as "tap" through the virtual kind().
 */
#pragma once

#include <string>

#include "platform/core/Geometry.h"
#include "platform/ui/UIGestureRecognizer.h"

class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    NSUInteger numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(NSUInteger n) { taps_ = n; }
    NSUInteger numberOfTouchesRequired() const { return touches_; }
    void setNumberOfTouchesRequired(NSUInteger n) { touches_ = n; }
    std::string kind() const override { return "tap"; }

private:
    NSUInteger taps_ = 1;
    NSUInteger touches_ = 1;
};
