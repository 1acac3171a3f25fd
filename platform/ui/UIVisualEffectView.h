// A view that blurs what lies behind it (nothing is drawn here).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

enum UIBlurEffectStyle { UIBlurEffectStyleExtraLight, UIBlurEffectStyleLight, UIBlurEffectStyleDark };

class UIVisualEffectView : public UIView {
public:
    // Builds the content view along with the effect view, so contentView() has a view to return
    // from the start.
    explicit UIVisualEffectView(UIBlurEffectStyle style = UIBlurEffectStyleLight) : style_(style) {
        contentView_ = std::make_shared<UIView>();
        addSubview(contentView_);
    }
    UIBlurEffectStyle effectStyle() const { return style_; }
    std::shared_ptr<UIView> contentView() const { return contentView_; }
    std::string className() const override { return "UIVisualEffectView"; }

private:
    // Set once at construction; no setter changes it.
    UIBlurEffectStyle style_;
    // This reference keeps the content view alive even if it is taken out of the subviews.
    std::shared_ptr<UIView> contentView_;
};
