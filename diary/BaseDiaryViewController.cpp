/*
 * Gives the diary screens their shared back item, one-button alert and progress overlay. The back
 * item's closure and the queued overlay removal hold the screen weakly, so either does nothing
 * once the screen is gone.
 */
#include "diary/BaseDiaryViewController.h"

#include "foundation/controls/BarButtons.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/core/Dispatch.h"

void BaseDiaryViewController::setupMenuBarButtonItems() {
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> BaseDiaryViewController::leftMenuBarButtonItem() {
    auto weak = weakAs<BaseDiaryViewController>();
    return BarButtons::withImage("ic_prev", "Quay lại", [weak] {
        if (auto self = weak.lock()) self->backButtonPressed();
    });
}

void BaseDiaryViewController::backButtonPressed() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void BaseDiaryViewController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), title, message, DiaryAlerts::kOk);
}

void BaseDiaryViewController::showOverlay() {
    auto overlay = ProgressHUD::showHUDAddedTo(view(), true);
    // Without this, a hidden overlay would stay behind as a subview of the screen's view.
    overlay->setRemoveFromSuperViewOnHide(true);
    hud_ = overlay;
}

void BaseDiaryViewController::removeOverlayLater() {
    auto weak = weakAs<BaseDiaryViewController>();
    dispatchMainAsync([weak] {
        auto self = weak.lock();
        if (!self) return;
        ProgressHUD::hideHUDForView(self->view(), true);
        // Looked up again because another request's overlay may still lie on the view: with two
        // laid, hud_ moves to the one that is left.
        self->hud_ = ProgressHUD::HUDForView(self->view());
    });
}
