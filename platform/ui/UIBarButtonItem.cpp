// Bar button items and navigation items of the simulated UI toolkit.
#include "platform/ui/UIBarButtonItem.h"

#include <algorithm>
#include <iostream>

#include "platform/ui/Device.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIKitInternal.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewController.h"

using UIKitInternal::refuseWhy;

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithTitle(const std::string& title, UIBarButtonItemStyle style,
                                                                Action action) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->title_ = title;
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithImage(std::shared_ptr<UIImage> image,
                                                                UIBarButtonItemStyle style, Action action) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->image_ = std::move(image);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

// The title comes from a table indexed by the enum value, so the table and UIBarButtonSystemItem
// must keep the same order and length. For example, UIBarButtonSystemItemCompose is 7 and picks
// the eighth entry, "Compose".
std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithSystemItem(UIBarButtonSystemItem systemItem, Action action) {
    static const char* titles[] = {"Done",  "Cancel", "Edit",    "Save",     "Add",    "",        "",
                                   "Compose", "Reply", "Action", "Organize", "Bookmarks", "Search", "Refresh",
                                   "Stop",  "Camera", "Trash"};
    auto item = std::make_shared<UIBarButtonItem>();
    item->systemItem_ = systemItem;
    item->title_ = titles[systemItem];
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithCustomView(std::shared_ptr<UIView> view) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

namespace {
// Searches depth first, the view itself before its subviews, so a control that contains other
// controls is the one returned. Null when there is no view or no control in it.
std::shared_ptr<UIControl> firstControl(const std::shared_ptr<UIView>& view) {
    if (!view) return nullptr;
    if (auto c = std::dynamic_pointer_cast<UIControl>(view)) return c;
    for (auto& sub : view->subviews())
        if (auto c = firstControl(sub)) return c;
    return nullptr;
}
}  // namespace

// Tries the targets in order: a control inside the custom view, the custom view's own gesture
// recognizers, then the item's action. The item's enabled flag is checked before all of them, and
// a refusal goes through refuseWhy() with its reason.
bool UIBarButtonItem::simulateTap(std::string* why) {
    if (!enabled_) return refuseWhy(why, "bar button '" + (title_.empty() ? accessibilityLabel_ : title_) + "' is disabled");
    if (customView_) {
        if (auto control = firstControl(customView_)) {
            if (!control->isEnabled()) return refuseWhy(why, "the bar button's control is disabled");
            // Both events go out in one call, so handlers registered for either the press or the
            // release are addressed. The item's own action is not run as well.
            control->sendActionsForControlEvents(UIControlEventTouchDown | UIControlEventTouchUpInside);
            return true;
        }
        // Stops at the first recognizer that accepts, so one tap sets off at most one of them. If
        // none does, the tap falls through to the item's action.
        for (auto& r : customView_->gestureRecognizers())
            if (r->simulate()) return true;
    }
    if (!action_) return refuseWhy(why, "bar button '" + title_ + "' has no action");
    // Copied so that a handler which calls setAction() on this item does not replace the function
    // that is being delivered.
    auto action = action_;
    InputGate::deliver(action);
    return true;
}

// The single-item calls work on the same list as the plural ones: the first entry is the item, and
// null means the list is empty.
std::shared_ptr<UIBarButtonItem> UINavigationItem::leftBarButtonItem() const {
    return left_.empty() ? nullptr : left_.front();
}
// Replaces the whole list, not just its first entry, and null leaves the side empty.
void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
    left_.clear();
    if (item) left_.push_back(std::move(item));
}
void UINavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    left_ = std::move(items);
}
std::shared_ptr<UIBarButtonItem> UINavigationItem::rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
}
void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
}
// Takes the list as given, in its order; the first entry becomes what rightBarButtonItem()
// returns.
void UINavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    right_ = std::move(items);
}
