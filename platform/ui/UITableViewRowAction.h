/*
 * Describes one row action as plain public fields, with a factory that fills in all but the
 * background color.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/UIColor.h"

// A swipe action of a row (the platform's row action).
class UITableViewRowAction {
public:
    using Handler = std::function<void(const std::shared_ptr<UITableViewRowAction>&, const NSIndexPath&)>;
    // Destructive shares the value 0 with Default, so the two cannot be told apart; Normal is 1.
    enum Style { Default, Destructive = Default, Normal };
    static std::shared_ptr<UITableViewRowAction> rowActionWithStyle(Style style, const std::string& title,
                                                                   Handler handler);
    Style style = Default;
    std::string title;
    std::optional<UIColor> backgroundColor;
    Handler handler;
};
