/*
 * Lays the items out from one start point and moves them between a gathered and a spread position.
 * open_ decides which of the two layoutItems() computes, so open() and close() change the flag
 * first and then lay out inside an animation. Taps are wired on the first open() and arrive in
 * tapped(), which collapses the menu and reports the index.
 */
#include "platform/ui/FloatingActionMenu.h"

FloatingActionMenuItem::FloatingActionMenuItem(std::shared_ptr<UIImage> image,
                                               std::shared_ptr<UIImage> highlightedImage, CGSize size)
    : UIButton(CGRectMake(0, 0, size.width, size.height)) {
    setImage(std::move(image));
    setImage(std::move(highlightedImage), UIControlStateHighlighted);
}

void FloatingActionMenuItem::setCaption(const std::string& text, const CGRect& frame, const UIFont& font,
                                        const UIColor& color) {
    // The label is made once and reused, so changing a caption does not stack a second label on
    // the first.
    if (!caption_) {
        caption_ = std::make_shared<UILabel>();
        addSubview(caption_);
    }
    caption_->setFrame(frame);
    caption_->setText(text);
    caption_->setFont(font);
    caption_->setTextColor(color);
    setAccessibilityLabel(text);
}

FloatingActionMenu::FloatingActionMenu(const CGRect& frame, FloatingActionMenuDirection direction,
                                       std::vector<std::shared_ptr<FloatingActionMenuItem>> items, ItemHandler onItem,
                                       CloseHandler onClose)
    : UIView(frame), direction_(direction), items_(std::move(items)), onItem_(std::move(onItem)),
      onClose_(std::move(onClose)) {
    setBackgroundColor(UIColor::clearColor());
    for (size_t i = 0; i < items_.size(); ++i) {
        addSubview(items_[i]);
        items_[i]->setHidden(i != 0);
    }
    layoutItems();
}

void FloatingActionMenu::wireItems() {
    if (wired_) return;
    wired_ = true;
    // Weak, because the menu owns the items that hold these actions. In the constructor
    // weak_from_this() would still be empty.
    std::weak_ptr<UIView> weak = weak_from_this();
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->addTarget(
            [weak, i] {
                if (auto self = std::static_pointer_cast<FloatingActionMenu>(weak.lock()))
                    self->tapped(static_cast<NSInteger>(i));
            },
            UIControlEventTouchUpInside);
}

void FloatingActionMenu::setStartPoint(CGPoint p) {
    startPoint_ = p;
    layoutItems();
}

void FloatingActionMenu::layoutItems() {
    for (size_t i = 0; i < items_.size(); ++i) {
        auto& item = items_[i];
        CGSize size = item->frame().size;
        // The step uses the item's own size, so even gaps need items of equal size. Opening up
        // from y 400 with items 50 high and spacing 12, the step is 62 and item 2 is centred at
        // 400 - 124 = 276.
        CGFloat step = (direction_ == FloatingActionMenuDirectionUp || direction_ == FloatingActionMenuDirectionDown
                            ? size.height
                            : size.width) +
                       spacing_;
        CGFloat offset = open_ ? step * static_cast<CGFloat>(i) : 0;
        CGPoint centre = startPoint_;
        switch (direction_) {
            case FloatingActionMenuDirectionUp: centre.y -= offset; break;
            case FloatingActionMenuDirectionDown: centre.y += offset; break;
            case FloatingActionMenuDirectionLeft: centre.x -= offset; break;
            case FloatingActionMenuDirectionRight: centre.x += offset; break;
        }
        item->setFrame(CGRectMake(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height));
    }
}

void FloatingActionMenu::open() {
    if (open_) return;
    wireItems();
    open_ = true;
    UIView::animateWithDuration(kAnimationDuration, [this] {
        layoutItems();
        for (auto& item : items_) item->setHidden(false);
    });
}

void FloatingActionMenu::close() {
    // A second close() during the animation stops here, so it does not run the close handler
    // again.
    if (!open_) return;
    open_ = false;
    std::weak_ptr<UIView> weak = weak_from_this();
    UIView::animateWithDuration(
        kAnimationDuration,
        [this] {
            layoutItems();
            // Starts at 1, as the start item stays visible on a closed menu.
            for (size_t i = 1; i < items_.size(); ++i) items_[i]->setHidden(true);
        },
        [weak](bool) {
            // If the menu is gone before the animation ends, the close handler is not run;
            // otherwise self keeps it alive during the call.
            auto self = std::static_pointer_cast<FloatingActionMenu>(weak.lock());
            if (self && self->onClose_) self->onClose_();
        });
}

void FloatingActionMenu::tapped(NSInteger index) {
    // On a closed menu this does nothing, since close() returns at once: the start item does not
    // open the menu.
    if (index == 0) {
        close();
        return;
    }
    close();
    if (onItem_) onItem_(index);
}
