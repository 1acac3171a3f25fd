#include "foundation/controls/CustomControls.h"

// ---------------------------------------------------------------------------
// CustomUICheckbox

CustomUICheckbox::CustomUICheckbox() { wireToggle(); }

CustomUICheckbox::CustomUICheckbox(const CGRect& frame) : UIControl(frame) { wireToggle(); }

void CustomUICheckbox::wireToggle() {
    // Added first, so it runs before the actions the layout adds: they see
    // the new state. The control owns the action, so `this` outlives it.
    addTarget([this] { setChecked(!checked_); }, UIControlEventTouchUpInside);
}

void CustomUICheckbox::setChecked(bool checked) {
    checked_ = checked;
    setSelected(checked);
    setNeedsDisplay();
}

// ---------------------------------------------------------------------------
// RefreshControl

RefreshControl::RefreshControl() {
    indicator_ = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
    indicator_->setHidesWhenStopped(true);
    indicator_->setHidden(true);
    addSubview(indicator_);
    // The user's pull: the spinner turns before the screen's action runs.
    addTarget(
        [this] {
            indicator_->setHidden(false);
            indicator_->startAnimating();
        },
        UIControlEventValueChanged);
}

std::shared_ptr<RefreshControl> RefreshControl::initInScrollView(const std::shared_ptr<UIScrollView>& scrollView) {
    auto control = std::make_shared<RefreshControl>();
    if (scrollView) {
        control->setFrame(CGRectMake(0, -60, scrollView->bounds().size.width, 60));
        scrollView->setRefreshControl(control);
    }
    return control;
}

void RefreshControl::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style) {
    indicator_->setActivityIndicatorViewStyle(style);
}

void RefreshControl::beginRefreshing() {
    UIRefreshControl::beginRefreshing();
    indicator_->setHidden(false);
    indicator_->startAnimating();
}

void RefreshControl::endRefreshing() {
    UIRefreshControl::endRefreshing();
    indicator_->stopAnimating();
    indicator_->setHidden(true);
}
