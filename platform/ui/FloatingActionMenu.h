// A floating action menu: a start item at a point and the other items,
// which open out from it in a row in one direction. Tapping the start item
// closes the menu; tapping another item collapses the menu and reports the
// item's index. The close handler runs whenever the menu has finished
// closing (kAnimationDuration seconds later on the Clock).
//
// The menu is a view laid over the screen it serves; its items are buttons
// (the driver taps them by their accessibility label, the item's caption).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

class UIImage;

// One item: a round button with an image (and a highlighted image) and an
// optional caption label beside it.
class FloatingActionMenuItem : public UIButton {
public:
    FloatingActionMenuItem(std::shared_ptr<UIImage> image, std::shared_ptr<UIImage> highlightedImage,
                           CGSize size);
    // The caption shown beside the item; nothing until setCaption().
    std::shared_ptr<UILabel> captionLabel() const { return caption_; }
    // Adds (or changes) the caption label: the text in the frame, given in
    // the item's own coordinates; the caption also names the item for
    // assistive technology.
    void setCaption(const std::string& text, const CGRect& frame, const UIFont& font, const UIColor& color);
    std::string className() const override { return "FloatingActionMenuItem"; }

private:
    std::shared_ptr<UILabel> caption_;
};

enum FloatingActionMenuDirection {
    FloatingActionMenuDirectionUp = 0,
    FloatingActionMenuDirectionDown = 1,
    FloatingActionMenuDirectionLeft = 2,
    FloatingActionMenuDirectionRight = 3,
};

class FloatingActionMenu : public UIView {
public:
    using ItemHandler = std::function<void(NSInteger index)>;
    using CloseHandler = std::function<void()>;
    static constexpr double kAnimationDuration = 0.25;

    // Closed until open(); item 0 is the start item.
    FloatingActionMenu(const CGRect& frame, FloatingActionMenuDirection direction,
                       std::vector<std::shared_ptr<FloatingActionMenuItem>> items, ItemHandler onItem,
                       CloseHandler onClose);

    CGPoint startPoint() const { return startPoint_; }
    void setStartPoint(CGPoint p);
    CGFloat itemSpacing() const { return spacing_; }
    void setItemSpacing(CGFloat s) { spacing_ = s; }
    FloatingActionMenuDirection direction() const { return direction_; }
    const std::vector<std::shared_ptr<FloatingActionMenuItem>>& items() const { return items_; }

    bool isOpen() const { return open_; }
    // Shows every item in its place.
    void open();
    // Gathers the items back on the start item and hides them; the close
    // handler runs when that has ended. Nothing while closed.
    void close();

    std::string className() const override { return "FloatingActionMenu"; }

private:
    void layoutItems();
    // The items' actions, installed once the menu is owned (on opening).
    void wireItems();
    void tapped(NSInteger index);
    FloatingActionMenuDirection direction_;
    std::vector<std::shared_ptr<FloatingActionMenuItem>> items_;
    ItemHandler onItem_;
    CloseHandler onClose_;
    CGPoint startPoint_;
    CGFloat spacing_ = 12;
    bool open_ = false;
    bool wired_ = false;
};
