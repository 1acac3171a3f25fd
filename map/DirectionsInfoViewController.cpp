/*
 * Lays out a panel of four labels and a close button as wide as the screen, and handles the tap
 * that closes it. loadView creates the views and wires the button. The tap handler informs the
 * delegate first, then detaches the view.
 */
#include "map/DirectionsInfoViewController.h"

#include "platform/graphics/UIImage.h"

namespace {
std::shared_ptr<UILabel> makeLabel(const std::string& outlet, const CGRect& frame) {
    auto label = std::make_shared<UILabel>(frame);
    label->setOutletName(outlet);
    label->setFont(UIFont::systemFontOfSize(13));
    return label;
}
}  // namespace

DirectionsInfoViewController::DirectionsInfoViewController() : UIViewController("DirectionsInfoViewController") {}

void DirectionsInfoViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, 110));
    root->setBackgroundColor(UIColor::whiteColor());
    myLocationLbl_ = makeLabel("myLocationLbl", CGRectMake(12, 8, width - 64, 22));
    desLocationLbl_ = makeLabel("desLocationLbl", CGRectMake(12, 32, width - 64, 22));
    // Distance and time split the text width in half. On a screen 400 wide, distance spans 12 to
    // 180, time 180 to 348, and the close button starts at 356.
    distanceLbl_ = makeLabel("distanceLbl", CGRectMake(12, 60, (width - 64) / 2, 22));
    timeLbl_ = makeLabel("timeLbl", CGRectMake(12 + (width - 64) / 2, 60, (width - 64) / 2, 22));
    closeDirectionsInfoBtn_ = UIButton::buttonWithType(UIButtonTypeCustom);
    closeDirectionsInfoBtn_->setFrame(CGRectMake(width - 44, 8, 36, 36));
    closeDirectionsInfoBtn_->setImage(UIImage::imageNamed("ic_close"));
    closeDirectionsInfoBtn_->setOutletName("closeDirectionsInfoBtn");
    closeDirectionsInfoBtn_->setAccessibilityLabel("Đóng chỉ đường");
    for (auto& v : std::vector<std::shared_ptr<UIView>>{myLocationLbl_, desLocationLbl_, distanceLbl_, timeLbl_,
                                                        closeDirectionsInfoBtn_})
        root->addSubview(v);
    // The controller owns the button and the button keeps this action, so a strong capture would
    // form a cycle. Locking also keeps the controller alive until the handler returns, even if the
    // delegate drops it.
    std::weak_ptr<DirectionsInfoViewController> weak = sharedAs<DirectionsInfoViewController>();
    closeDirectionsInfoBtn_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->closeDirectionsInfoBtn_touchUpInside();
        },
        UIControlEventTouchUpInside);
    setView(root);
}

void DirectionsInfoViewController::closeDirectionsInfoBtn_touchUpInside() {
    // A null delegate skips the call, and the view is still removed.
    if (auto d = delegate()) d->touchcloseDirectionsInfoDelegate();
    view()->removeFromSuperview();
}
