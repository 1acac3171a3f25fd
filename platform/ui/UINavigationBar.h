/*
 * Stores the look of a navigation bar: tint, translucency, title font and colour, background and
 * shadow images. The setters only record a value, which is read back through the matching getter.
 * An empty optional or a null image means that nothing was set.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/UIColor.h"
#include "platform/ui/UIView.h"

// Declaring the name is enough here, since the bar holds images only through shared pointers.
class UIImage;

// The bar's look (values only).
class UINavigationBar : public UIView {
public:
    using UIView::UIView;
    std::optional<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<UIColor> c) { barTintColor_ = c; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t) { translucent_ = t; }
    std::optional<UIFont> titleFont() const { return titleFont_; }
    std::optional<UIColor> titleColor() const { return titleColor_; }
    // The title text attributes (font and colour).
    void setTitleTextAttributes(std::optional<UIFont> font, std::optional<UIColor> color) {
        // Both attributes are replaced together: an empty optional clears its attribute instead of
        // keeping the earlier value.
        titleFont_ = font;
        titleColor_ = color;
    }
    std::shared_ptr<UIImage> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<UIImage> i) { backgroundImage_ = std::move(i); }
    std::shared_ptr<UIImage> shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<UIImage> i) { shadowImage_ = std::move(i); }
    std::string className() const override { return "UINavigationBar"; }

private:
    std::optional<UIColor> barTintColor_;
    bool translucent_ = true;
    std::optional<UIFont> titleFont_;
    std::optional<UIColor> titleColor_;
    std::shared_ptr<UIImage> backgroundImage_;
    std::shared_ptr<UIImage> shadowImage_;
};
