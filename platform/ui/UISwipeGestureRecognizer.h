/*
 * Declares a swipe recognizer that holds the direction it is set to, right by default.
 */
#pragma once

#include <string>

#include "platform/ui/UIGestureRecognizer.h"

/* Each direction has its own bit, so several fit into the one unsigned that setDirection takes:
   right and left together are 1 | 2 = 3. */
enum UISwipeGestureRecognizerDirection : unsigned { UISwipeGestureRecognizerDirectionRight = 1 << 0,
                                                    UISwipeGestureRecognizerDirectionLeft = 1 << 1,
                                                    UISwipeGestureRecognizerDirectionUp = 1 << 2,
                                                    UISwipeGestureRecognizerDirectionDown = 1 << 3 };

class UISwipeGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    unsigned direction() const { return direction_; }
    void setDirection(unsigned d) { direction_ = d; }
    std::string kind() const override { return "swipe"; }

private:
    unsigned direction_ = UISwipeGestureRecognizerDirectionRight;
};
