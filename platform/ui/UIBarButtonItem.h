/*
 * Describes one button of a bar as plain data plus an action to run. An item is made by one of the
 * factories, from a title, an image, a system item or a custom view, and can then be changed
 * through its setters, which only store the value. simulateTap() brings the parts together: it
 * checks the enabled flag, prefers what the custom view offers and otherwise delivers the stored
 * action.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/UIColor.h"

class UIImage;
class UIView;

enum UIBarButtonItemStyle { UIBarButtonItemStylePlain, UIBarButtonItemStyleBordered, UIBarButtonItemStyleDone };
// The values are used as indexes into the title table in itemWithSystemItem(), so a new entry
// needs a title at the same position there.
enum UIBarButtonSystemItem { UIBarButtonSystemItemDone, UIBarButtonSystemItemCancel, UIBarButtonSystemItemEdit,
                             UIBarButtonSystemItemSave, UIBarButtonSystemItemAdd,
                             UIBarButtonSystemItemFlexibleSpace, UIBarButtonSystemItemFixedSpace,
                             UIBarButtonSystemItemCompose, UIBarButtonSystemItemReply,
                             UIBarButtonSystemItemAction, UIBarButtonSystemItemOrganize,
                             UIBarButtonSystemItemBookmarks, UIBarButtonSystemItemSearch,
                             UIBarButtonSystemItemRefresh, UIBarButtonSystemItemStop,
                             UIBarButtonSystemItemCamera, UIBarButtonSystemItemTrash };

// Items are handed out and held by shared_ptr, so a change made through one holder is seen by the
// others.
class UIBarButtonItem : public std::enable_shared_from_this<UIBarButtonItem> {
public:
    using Action = std::function<void()>;
    UIBarButtonItem() = default;
    static std::shared_ptr<UIBarButtonItem> itemWithTitle(const std::string& title, UIBarButtonItemStyle style,
                                                          Action action);
    static std::shared_ptr<UIBarButtonItem> itemWithImage(std::shared_ptr<UIImage> image,
                                                          UIBarButtonItemStyle style, Action action);
    static std::shared_ptr<UIBarButtonItem> itemWithSystemItem(UIBarButtonSystemItem item, Action action);
    // Takes no action, because the view's own control or recognizer normally answers the tap;
    // setAction() can still add one as a fallback.
    static std::shared_ptr<UIBarButtonItem> itemWithCustomView(std::shared_ptr<UIView> view);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& t) { title_ = t; }
    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> i) { image_ = std::move(i); }
    UIBarButtonItemStyle style() const { return style_; }
    void setStyle(UIBarButtonItemStyle s) { style_ = s; }
    // Empty unless the item came from itemWithSystemItem(). Changing the title or image later does
    // not clear it.
    std::optional<UIBarButtonSystemItem> systemItem() const { return systemItem_; }
    std::shared_ptr<UIView> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<UIView> v) { customView_ = std::move(v); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    std::optional<UIColor> tintColor() const { return tintColor_; }
    void setTintColor(std::optional<UIColor> c) { tintColor_ = c; }
    NSInteger tag() const { return tag_; }
    void setTag(NSInteger t) { tag_ = t; }
    CGFloat width() const { return width_; }
    void setWidth(CGFloat w) { width_ = w; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(const std::string& l) { accessibilityLabel_ = l; }
    const std::string& outletName() const { return outletName_; }
    void setOutletName(const std::string& n) { outletName_ = n; }
    void setAction(Action a) { action_ = std::move(a); }
    // A reference into the item, so it shows a later setAction(); copy it to keep the present one.
    const Action& action() const { return action_; }
    // A user's tap: runs the action when enabled (a custom view's button is
    // tapped instead). Returns false when nothing could run.
    bool simulateTap(std::string* why = nullptr);

private:
    std::string title_;
    std::shared_ptr<UIImage> image_;
    UIBarButtonItemStyle style_ = UIBarButtonItemStylePlain;
    std::optional<UIBarButtonSystemItem> systemItem_;
    // When set, it is tried before action_ on a tap.
    std::shared_ptr<UIView> customView_;
    // Separate from the enabled flag of a control inside the custom view; a tap needs both to be
    // true.
    bool enabled_ = true;
    std::optional<UIColor> tintColor_;
    NSInteger tag_ = 0;
    CGFloat width_ = 0;
    // Stands in for an empty title when a tap on a disabled item is refused.
    std::string accessibilityLabel_;
    std::string outletName_;
    // May be empty, in which case a tap that reaches it is refused.
    Action action_;
};
