// The moves of a finger over a screen's view, for screens that follow a
// drag themselves: after touchesBegan the screen hears each move, then
// touchesEnded (the finger lifted) or touchesCancelled (the system took the
// touch away).
#pragma once

#include <vector>

#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIView.h"

class UITouchMoveReceiver {
public:
    virtual ~UITouchMoveReceiver() = default;
    virtual void touchesMoved(const std::vector<UITouch>& touches) = 0;
    virtual void touchesCancelled(const std::vector<UITouch>& touches) = 0;
};
