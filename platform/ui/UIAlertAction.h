/*
 * Describes one button of an alert: its title, style, enabled flag, looks and the handler for a
 * tap. Title and style are fixed by the factory, while the rest can change until the press. The
 * action never runs its handler itself; whoever handles the press checks isEnabled(), then calls
 * the handler with the action as argument.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/UIColor.h"

class UIImage;

enum UIAlertActionStyle { UIAlertActionStyleDefault, UIAlertActionStyleCancel, UIAlertActionStyleDestructive };

class UIAlertAction : public std::enable_shared_from_this<UIAlertAction> {
public:
    using Handler = std::function<void(const std::shared_ptr<UIAlertAction>&)>;
    static std::shared_ptr<UIAlertAction> actionWithTitle(const std::string& title, UIAlertActionStyle style,
                                                          Handler handler = nullptr);
    const std::string& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // May be empty, and calling an empty std::function throws, so test it first. Copy it if it
    // must outlive a setHandler call, as this is a reference.
    const Handler& handler() const { return handler_; }
    // Replaces what the tap runs (a wrapper that runs the old handler too).
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    // The button's title colour (the platform's "titleTextColor" value).
    std::optional<UIColor> titleTextColor() const { return titleTextColor_; }
    void setTitleTextColor(std::optional<UIColor> c) { titleTextColor_ = c; }
    // Writes the same value as setTitleTextColor; the later call wins.
    void setTintColorForButton(const UIColor& color) { setTitleTextColor(color); }
    // An image shown beside the title (the platform's "image" value).
    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> i) { image_ = std::move(i); }

private:
    std::string title_;
    UIAlertActionStyle style_ = UIAlertActionStyleDefault;
    Handler handler_;
    bool enabled_ = true;
    std::optional<UIColor> titleTextColor_;
    std::shared_ptr<UIImage> image_;
};
