/*
 * Stacks one button per title and shows or hides the column as a whole. The first open() wires the
 * buttons; from then on a tap closes the drawer and passes the button's index to the delegate. The
 * open flag makes repeated calls harmless.
 */
#include "platform/ui/DropDownDrawerMenu.h"

// The frame's height is ignored: three titles give 3 x 44 = 132 points.
DropDownDrawerMenu::DropDownDrawerMenu(const CGRect& frame, const std::vector<std::string>& titles)
    : UIView(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width,
                        kRowHeight * static_cast<CGFloat>(titles.size()))) {
    setBackgroundColor(UIColor::whiteColor());
    setClipsToBounds(true);
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(0, kRowHeight * static_cast<CGFloat>(i), frame.size.width, kRowHeight));
        button->setTitle(titles[i]);
        button->setTitleColor(UIColor::darkTextColor());
        addSubview(button);
        buttons_.push_back(button);
    }
    setHidden(true);
}

void DropDownDrawerMenu::open() {
    if (open_) return;
    // The buttons' actions, installed once the drawer is owned.
    if (!wired_) {
        wired_ = true;
        // Weak, because the drawer owns the buttons that hold these actions.
        std::weak_ptr<UIView> weak = weak_from_this();
        for (size_t i = 0; i < buttons_.size(); ++i)
            buttons_[i]->addTarget(
                [weak, i] {
                    auto self = std::static_pointer_cast<DropDownDrawerMenu>(weak.lock());
                    if (!self) return;
                    // Closing first lets the delegate find the drawer closed and reopen it if it
                    // wants.
                    self->close();
                    if (auto d = self->delegate()) d->didTapButtonAtIndex(static_cast<NSInteger>(i));
                },
                UIControlEventTouchUpInside);
    }
    open_ = true;
    setHidden(false);
    UIView::animateWithDuration(kAnimationDuration, [this] { setAlpha(1); });
}

void DropDownDrawerMenu::close() {
    if (!open_) return;
    open_ = false;
    setHidden(true);
}
