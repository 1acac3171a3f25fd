/*
 * A progress bar view that only holds state: a progress value, a style and two optional colours.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/ui/UIView.h"

enum UIProgressViewStyle { UIProgressViewStyleDefault, UIProgressViewStyleBar };

class UIProgressView : public UIView {
public:
    using UIView::UIView;
    /* The style can be given only here, as there is no setter; the inherited constructors leave it
       at the default. */
    explicit UIProgressView(UIProgressViewStyle style) : style_(style) {}
    float progress() const { return progress_; }
    void setProgress(float p, bool animated = false);
    UIProgressViewStyle progressViewStyle() const { return style_; }
    std::optional<UIColor> progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<UIColor> c) { progressTint_ = c; }
    std::optional<UIColor> trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<UIColor> c) { trackTint_ = c; }
    std::string className() const override { return "UIProgressView"; }

private:
    /* Stays within 0 to 1, because setProgress is the only writer and clamps. */
    float progress_ = 0;
    UIProgressViewStyle style_ = UIProgressViewStyleDefault;
    /* Empty until a colour is set, and setting an empty optional clears it again. */
    std::optional<UIColor> progressTint_;
    std::optional<UIColor> trackTint_;
};
