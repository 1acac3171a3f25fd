/*
 * Builds a shared row action and fills its public fields; backgroundColor stays empty until a
 * caller sets it.
 */
#include "platform/ui/UITableViewRowAction.h"

std::shared_ptr<UITableViewRowAction> UITableViewRowAction::rowActionWithStyle(Style style, const std::string& title,
                                                                              Handler handler) {
    auto a = std::make_shared<UITableViewRowAction>();
    a->style = style;
    a->title = title;
    a->handler = std::move(handler);
    return a;
}
