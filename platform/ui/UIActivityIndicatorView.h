/*
 * Keeps the state of a busy spinner: whether it is animating, its style and an optional colour.
 * Starting and stopping set a single flag, so starts are not counted and one stop undoes any
 * number of them.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/ui/UIView.h"

enum UIActivityIndicatorViewStyle { UIActivityIndicatorViewStyleWhiteLarge, UIActivityIndicatorViewStyleWhite,
                                    UIActivityIndicatorViewStyleGray };

class UIActivityIndicatorView : public UIView {
public:
    using UIView::UIView;
    /* Sets the style alone and leaves the frame to UIView's default constructor; the inherited
       constructors do the reverse and keep the White style. */
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style) : style_(style) {}
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h) { hidesWhenStopped_ = h; }
    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle s) { style_ = s; }
    std::optional<UIColor> color() const { return color_; }
    void setColor(std::optional<UIColor> c) { color_ = c; }
    std::string className() const override { return "UIActivityIndicatorView"; }

private:
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    UIActivityIndicatorViewStyle style_ = UIActivityIndicatorViewStyleWhite;
    /* Empty until a colour is set; no colour is derived from the style. */
    std::optional<UIColor> color_;
};
