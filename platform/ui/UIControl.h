// The base of the simulated toolkit's controls: target–action, the enabled,
// selected and highlighted states, and content alignment.
//
// Target–action: addTarget(callback, events). A callback takes no argument
// or the sending control. Actions run in the order they were added.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/UIView.h"

enum UIControlEvents : unsigned {
    UIControlEventTouchDown = 1 << 0,
    UIControlEventTouchDownRepeat = 1 << 1,
    UIControlEventTouchDragInside = 1 << 2,
    UIControlEventTouchDragOutside = 1 << 3,
    UIControlEventTouchUpInside = 1 << 6,
    UIControlEventTouchUpOutside = 1 << 7,
    UIControlEventTouchCancel = 1 << 8,
    UIControlEventValueChanged = 1 << 12,
    UIControlEventPrimaryActionTriggered = 1 << 13,
    UIControlEventEditingDidBegin = 1 << 16,
    UIControlEventEditingChanged = 1 << 17,
    UIControlEventEditingDidEnd = 1 << 18,
    UIControlEventEditingDidEndOnExit = 1 << 19,
    UIControlEventAllTouchEvents = 0x00000FFF,
    UIControlEventAllEditingEvents = 0x000F0000,
    UIControlEventAllEvents = 0xFFFFFFFF,
};

enum UIControlState : unsigned {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1 << 0,
    UIControlStateDisabled = 1 << 1,
    UIControlStateSelected = 1 << 2,
    UIControlStateFocused = 1 << 3,
};

enum UIControlContentHorizontalAlignment { UIControlContentHorizontalAlignmentCenter,
                                           UIControlContentHorizontalAlignmentLeft,
                                           UIControlContentHorizontalAlignmentRight,
                                           UIControlContentHorizontalAlignmentFill };
enum UIControlContentVerticalAlignment { UIControlContentVerticalAlignmentCenter,
                                         UIControlContentVerticalAlignmentTop,
                                         UIControlContentVerticalAlignmentBottom,
                                         UIControlContentVerticalAlignmentFill };

class UIControl : public UIView {
public:
    using Action = std::function<void()>;
    using SenderAction = std::function<void(const std::shared_ptr<UIControl>&)>;
    using UIView::UIView;

    void addTarget(Action action, unsigned events);
    void addTarget(SenderAction action, unsigned events);
    void removeTargetsForControlEvents(unsigned events);
    void removeAllTargets() { targets_.clear(); }
    bool hasActionsForControlEvents(unsigned events) const;
    // Runs every action registered for any of the events, as the input
    // path delivers a gesture (InputGate::deliver).
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s) { selected_ = s; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h) { highlighted_ = h; }
    unsigned state() const;
    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment a) { hAlign_ = a; }
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment a) { vAlign_ = a; }

    // Whether a user could touch the control now: enabled, accepting user
    // interaction, not hidden (itself or an ancestor).
    bool isTouchable() const;

private:
    struct Target {
        SenderAction action;
        unsigned events;
    };
    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    UIControlContentHorizontalAlignment hAlign_ = UIControlContentHorizontalAlignmentCenter;
    UIControlContentVerticalAlignment vAlign_ = UIControlContentVerticalAlignmentCenter;
};
