// The application's own controls: buttons and recognisers that carry what
// their action needs (a row's index path, any object, a tab number), the
// check box, the combo-box button, the switch with a model, and the
// pull-to-refresh control.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIRefreshControl.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITapGestureRecognizer.h"

// A button carrying an index path, by which a list's button tells its row.
class CustomButton : public UIButton {
public:
    using UIButton::UIButton;
    const NSIndexPath& index() const { return index_; }
    void setIndex(const NSIndexPath& index) { index_ = index; }
    std::string className() const override { return "CustomButton"; }

private:
    NSIndexPath index_;
};

// A button that also carries any object.
class CusButton : public UIButton {
public:
    using UIButton::UIButton;
    const std::any& sender() const { return sender_; }
    void setSender(std::any sender) { sender_ = std::move(sender); }
    std::string className() const override { return "CusButton"; }

private:
    std::any sender_;
};

// A button with two integers its users set and read (the kind of action and
// the tab it stands for), and its border and corner settable as in a layout.
class CustomUIButton : public UIButton {
public:
    using UIButton::UIButton;
    NSInteger actionType() const { return actionType_; }
    void setActionType(NSInteger t) { actionType_ = t; }
    NSInteger tabType() const { return tabType_; }
    void setTabType(NSInteger t) { tabType_ = t; }
    // The layer's border and corner.
    CGFloat borderWidth() const { return layer()->borderWidth(); }
    void setBorderWidth(CGFloat w) { layer()->setBorderWidth(w); }
    std::optional<UIColor> borderColor() const { return layer()->borderColor(); }
    void setBorderColor(std::optional<UIColor> c) { layer()->setBorderColor(c); }
    CGFloat cornerRadius() const { return layer()->cornerRadius(); }
    void setCornerRadius(CGFloat r) {
        layer()->setCornerRadius(r);
        layer()->setMasksToBounds(r > 0);
    }
    std::string className() const override { return "CustomUIButton"; }

private:
    NSInteger actionType_ = 0;
    NSInteger tabType_ = 0;
};

// The drop-down button: its users treat it as a plain button (title, title
// colour, background, enabled state, touch action, the standard border).
class UIComboBox : public UIButton {
public:
    using UIButton::UIButton;
    std::string className() const override { return "UIComboBox"; }
};

// A check box. A user's tap ticks or unticks it first, then its touch
// actions (set by the layout's target) run, so an action reads the new
// state. A disabled box takes no taps.
class CustomUICheckbox : public UIControl {
public:
    CustomUICheckbox();
    explicit CustomUICheckbox(const CGRect& frame);
    bool isChecked() const { return checked_; }
    // Ticks or unticks and redraws (the control shows as selected while
    // ticked); runs no action.
    void setChecked(bool checked);
    std::string className() const override { return "CustomUICheckbox"; }

private:
    void wireToggle();
    bool checked_ = false;
};

// A switch carrying two objects.
class CusSwitch : public UISwitch {
public:
    using UISwitch::UISwitch;
    const std::any& sender() const { return sender_; }
    void setSender(std::any sender) { sender_ = std::move(sender); }
    const std::any& model() const { return model_; }
    void setModel(std::any model) { model_ = std::move(model); }
    std::string className() const override { return "CusSwitch"; }

private:
    std::any sender_;
    std::any model_;
};

// A tap recogniser carrying two objects (the list screens put the row's
// index path in `sender`, held strongly) and an integer tag.
class CusGesture : public UITapGestureRecognizer {
public:
    using UITapGestureRecognizer::UITapGestureRecognizer;
    const std::any& sender() const { return sender_; }
    void setSender(std::any sender) { sender_ = std::move(sender); }
    const std::any& model() const { return model_; }
    void setModel(std::any model) { model_ = std::move(model); }
    NSInteger tag() const { return tag_; }
    void setTag(NSInteger tag) { tag_ = tag; }
    std::string kind() const override { return "tap"; }

private:
    std::any sender_;
    std::any model_;
    NSInteger tag_ = 0;
};

// A tap recogniser carrying the number of the tab (or field) it stands for.
class CustomUITapGestureRecognizer : public UITapGestureRecognizer {
public:
    using UITapGestureRecognizer::UITapGestureRecognizer;
    NSInteger tabType() const { return tabType_; }
    void setTabType(NSInteger t) { tabType_ = t; }

private:
    NSInteger tabType_ = 0;
};

// Pull to refresh with its own activity indicator: a user's pull starts the
// spinner and runs the value-changed action; endRefreshing stops it.
class RefreshControl : public UIRefreshControl {
public:
    RefreshControl();
    // A new control attached to the scroll view (as its refresh control),
    // with a default (grey) activity indicator.
    static std::shared_ptr<RefreshControl> initInScrollView(const std::shared_ptr<UIScrollView>& scrollView);
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
    std::shared_ptr<UIActivityIndicatorView> activityIndicator() const { return indicator_; }
    void beginRefreshing();
    void endRefreshing();
    std::string className() const override { return "RefreshControl"; }

private:
    std::shared_ptr<UIActivityIndicatorView> indicator_;
};
