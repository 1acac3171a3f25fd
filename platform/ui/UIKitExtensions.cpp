// The application's additions to the toolkit's screens, tables and controls:
// keyboard helpers of every screen, the standard borders of buttons and
// labels, the empty-list message of tables, scrolling shortcuts, the icon of
// text fields and the pager's swipe lock.
#include <algorithm>
#include <memory>

#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageViewController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"

namespace {

// The light blue of every standard border: RGB (204, 235, 255).
UIColor borderBlue() { return UIColor(0.8, 235.0 / 255.0, 1.0, 1.0); }

// Tags that pick a border variant in formatBorderButton, so a button's tag must be set before that
// call.
constexpr NSInteger kSmallRadiusTag = 112233;
constexpr NSInteger kClearBorderTag = 11;

}  // namespace

// ---------------------------------------------------------------------------
// Screens

void UIViewController::addTapDismissKeyboard(const std::shared_ptr<UIGestureRecognizerDelegate>& delegate) {
    // The view holds the recogniser and the recogniser holds this action, so a strong capture
    // would keep the controller alive through its own view.
    std::weak_ptr<UIViewController> weak = weak_from_this();
    auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->dismissKeyboard();
    });
    // Buttons and rows under the tap keep working while the keyboard hides.
    tap->setCancelsTouchesInView(false);
    // The recogniser keeps only a weak reference, so the caller must keep the delegate alive. With
    // null, mayBegin skips the delegate's questions.
    tap->setDelegate(delegate);
    view()->addGestureRecognizer(tap);
}

void UIViewController::registerForKeyboardNotifications() {
    // Dropping the earlier pair first means a second call does not make each keyboard notification
    // arrive twice.
    deregisterFromKeyboardNotifications();
    std::weak_ptr<UIViewController> weak = weak_from_this();
    auto& center = NSNotificationCenter::defaultCenter();
    // The observer is filed under this controller as owner, which is the key
    // deregisterFromKeyboardNotifications removes it by. The callback itself goes through the weak
    // pointer and does nothing once the controller is gone.
    center.addObserverForName(
        UIKeyboardDidShowNotification,
        [weak](const NSNotification& n) {
            if (auto self = weak.lock()) self->keyboardWasShown(n);
        },
        this);
    center.addObserverForName(
        UIKeyboardWillHideNotification,
        [weak](const NSNotification& n) {
            if (auto self = weak.lock()) self->keyboardWillBeHidden(n);
        },
        this);
}

void UIViewController::deregisterFromKeyboardNotifications() {
    auto& center = NSNotificationCenter::defaultCenter();
    // Removal names the notification as well as the owner, so it targets just the two keyboard
    // observers and not others this controller may own.
    center.removeObserverOwner(this, UIKeyboardDidShowNotification);
    center.removeObserverOwner(this, UIKeyboardWillHideNotification);
}

void UIViewController::keyboardWasShown(const NSNotification&) {}

void UIViewController::keyboardWillBeHidden(const NSNotification&) {}

CGSize UIViewController::keyboardSize(const NSNotification& notification) {
    auto it = notification.userInfo.find(UIKeyboardFrameBeginUserInfoKey);
    // A notification without a frame gives a zero size, so callers can use the result without
    // checking for the key.
    if (it == notification.userInfo.end()) return CGSizeZero;
    return CGRectFromString(it->second).size;
}

void UIPageViewController::forbidPageScroll() { scrollView()->setScrollEnabled(false); }

void UIPageViewController::recoverPageScroll() { scrollView()->setScrollEnabled(true); }

// ---------------------------------------------------------------------------
// Controls

void UIButton::formatBorderButton() {
    auto l = layer();
    l->setBorderWidth(1);
    l->setBorderColor(borderBlue());
    l->setMasksToBounds(true);
    // This variant keeps the 1-point width and the clipping but returns before the corner radius
    // is set, so the layer keeps the radius it had.
    if (tag() == kClearBorderTag) {
        l->setBorderColor(UIColor::clearColor());
        return;
    }
    // Tag 112233 gives radius 2; any other tag reaching this line, such as 0, gives 6.
    l->setCornerRadius(tag() == kSmallRadiusTag ? 2 : 6);
}

void UILabel::formatBorderLabel() {
    auto l = layer();
    l->setBorderWidth(1);
    l->setBorderColor(borderBlue());
    l->setCornerRadius(6);
    l->setMasksToBounds(true);
    setTextAlignment(NSTextAlignmentCenter);
    setFont(UIFont::fontWithName("STHeitiSC-Light", 18));
    setNumberOfLines(0);
    setAdjustsFontSizeToFitWidth(true);
    // The text's width on one line in the 18-point font.
    UILabel probe;
    // Measures with a separate label so that this one's settings stay untouched. Text and bounds
    // must be set before the call, because the fit is decided here once and not again when they
    // change.
    probe.setFont(font());
    probe.setText(text());
    probe.setNumberOfLines(0);
    // With bounds 100 wide, a text measuring 130 switches to two lines at 16 points, while one
    // measuring exactly 100 keeps 18 points and unlimited lines.
    if (probe.sizeThatFits(CGSizeMake(0, 0)).width > bounds().size.width) {
        setNumberOfLines(2);
        setFont(UIFont::fontWithName("STHeitiSC-Light", 16));
    }
}

void UITextField::addIconRightView(const std::string& imageName, CGFloat height) {
    auto icon = UIImage::imageNamed(imageName);
    // An unknown image name or a height of zero or less leaves the current right view in place.
    if (!icon || height <= 0) return;
    auto scaled = icon->scaledToHeight(height, icon->scale());
    if (!scaled) return;
    CGFloat width = scaled->size().width;
    // The container is 5 points wider than the icon, which sits at its left, leaving a gap on the
    // right: a scaled width of 20 gives a container of 25.
    auto container = std::make_shared<UIView>(CGRectMake(0, 0, width + 5, height));
    auto imageView = std::make_shared<UIImageView>(scaled);
    imageView->setFrame(CGRectMake(0, 0, width, height));
    imageView->setContentMode(UIViewContentModeScaleAspectFit);
    container->addSubview(imageView);
    setRightView(container);
}

void UIScrollView::scrollToTop() { setContentOffset(CGPointZero, false); }

void UIScrollView::scrollToBottom() {
    // The offset at which the content's end, bottom inset included, meets the lower edge. Content
    // 1000, inset 20 and bounds 600 give 420; content 300 gives -280, which is raised to 0 so that
    // short content stays at the top.
    CGFloat end = contentSize().height + contentInset().bottom - bounds().size.height;
    setContentOffset(CGPointMake(contentOffset().x, std::max<CGFloat>(0, end)), true);
}

// ---------------------------------------------------------------------------
// Tables and collections

std::shared_ptr<UITableView> UITableViewCell::relatedTable() const {
    // Looks at the parent and then one level higher, so one wrapper view between cell and table is
    // allowed. A cell outside a table, or nested deeper, gets null.
    auto parent = superview();
    if (!parent) return nullptr;
    if (auto table = std::dynamic_pointer_cast<UITableView>(parent)) return table;
    return std::dynamic_pointer_cast<UITableView>(parent->superview());
}

std::shared_ptr<UICollectionView> UICollectionViewCell::relatedCollection() const {
    auto parent = superview();
    if (!parent) return nullptr;
    if (auto collection = std::dynamic_pointer_cast<UICollectionView>(parent)) return collection;
    // Casting a null grandparent yields null, so a parent without a superview needs no check of
    // its own.
    return std::dynamic_pointer_cast<UICollectionView>(parent->superview());
}

void UITableView::emtyDataWithMessage(const std::string& message) {
    auto label = std::make_shared<UILabel>(bounds());
    label->setText(message);
    label->setTextColor(UIColor::blackColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setFont(UIFont::systemFontOfSize(15));
    label->setNumberOfLines(0);
    label->setAdjustsFontSizeToFitWidth(true);
    // The message and the missing separators stay until the caller replaces them, so a table that
    // gets rows again must have both reset.
    setBackgroundView(label);
    setSeparatorStyle(UITableViewCellSeparatorStyleNone);
}

void UITableView::MoveToTopWithTableView() {
    // On the platform, NSNotFound as the row addresses the section itself, so section 0 can be the
    // target even with no rows, where row 0 would be out of range.
    scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(static_cast<NSInteger>(NSNotFound), 0),
                           UITableViewScrollPositionTop, true);
}
