#include "map/AboutViewController.h"

namespace {
// The information screen takes the lower part of the screen; the map shows
// above it.
constexpr CGFloat kInfoTopFraction = 0.45;
}  // namespace

AboutViewController::AboutViewController() : BaseViewController("AboutViewController") {}

void AboutViewController::loadView() {
    BaseViewController::loadView();
    CGRect bounds = view()->bounds();
    CGFloat top = bounds.size.height * kInfoTopFraction;
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, top, bounds.size.width, bounds.size.height - top));
    scroll->setOutletName("scrollView");
    scroll->setBackgroundColor(UIColor::whiteColor());
    // The layout's root holds the scroll view, and the map once it is root.
    view()->addSubview(scroll);
    scrollView_ = scroll;
}

void AboutViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    createInfoOption();
}

void AboutViewController::createInfoOption() {
    if (!infoViewController_) infoViewController_ = ScreenFactory::loadNib("InfoViewController");
    auto scroll = scrollView_.lock();
    if (!infoViewController_ || !scroll) return;
    auto info = infoViewController_->view();
    scroll->addSubview(info);
    scroll->setContentSize(info->frame().size);
}
