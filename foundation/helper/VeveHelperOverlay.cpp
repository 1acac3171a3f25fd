#include "foundation/helper/VeveHelper.h"

#include "platform/ui/Device.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UIViewController.h"

void VeveHelper::showLoadingWith(const std::shared_ptr<UIView>& view) {
    if (!view) return;
    // An overlay that another instance has hidden no longer counts as held.
    if (hud_ && hud_->isShown()) return;
    hud_ = ProgressHUD::showHUDAddedTo(view, true);
}

void VeveHelper::stopLoadingWith(const std::shared_ptr<UIView>& view) {
    if (view) ProgressHUD::hideAllHUDsForView(view, true);
    hud_.reset();
}

void VeveHelper::copyShowTextProgess(const std::shared_ptr<UIView>& view, const std::string& textCopy) {
    UIPasteboard::generalPasteboard().setString(textCopy);
    if (!view) return;
    auto hud = ProgressHUD::showHUDAddedTo(view, true);
    hud->setMode(ProgressHUDModeText);
    hud->setLabelText("Copy mã kích hoạt thành công");
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 1.5);
}

std::shared_ptr<UIProgressView> VeveHelper::createProcessView(const std::shared_ptr<UIViewController>& vc) {
    auto bar = std::make_shared<UIProgressView>(UIProgressViewStyleDefault);
    if (!vc) return bar;
    auto view = vc->view();
    CGRect bounds = view->bounds();
    bar->setFrame(CGRectMake(50, bounds.size.height - 106, bounds.size.width - 100, 6));
    bar->layer()->setCornerRadius(3);
    bar->layer()->setMasksToBounds(true);
    view->addSubview(bar);
    return bar;
}

float VeveHelper::percenProcess(float total, float totalUpload) {
    if (!(total > 0)) return 0;
    return totalUpload / total;
}
