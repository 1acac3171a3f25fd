#include "acceptance/AcceptanceGeneralViewController.h"

#include "foundation/controls/BarButtons.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/store/CoreDataHandler.h"
#include "acceptance/AcceptanceUploadLaterViewController.h"
#include "acceptance/AcepptanceStepOneController.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"

namespace {

constexpr CGFloat kSegmentHeight = 28;

}  // namespace

void AcceptanceGeneralViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    acceptanceSegment_ = std::make_shared<UISegmentedControl>(std::vector<std::string>{"Nghiệm thu", "Upload sau"});
    acceptanceSegment_->setFrame(CGRectMake(0, 0, bounds.size.width, kSegmentHeight));
    acceptanceSegment_->setOutletName("acceptanceSegment");
    acceptanceSegment_->setSelectedSegmentIndex(0);
    std::weak_ptr<AcceptanceGeneralViewController> weak =
        std::static_pointer_cast<AcceptanceGeneralViewController>(shared_from_this());
    acceptanceSegment_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->acceptanceSegment_valueChanged();
        },
        UIControlEventValueChanged);
    root->addSubview(acceptanceSegment_);
    setView(root);
}

void AcceptanceGeneralViewController::createChildren() {
    auto self = std::static_pointer_cast<AcceptanceGeneralViewController>(shared_from_this());
    if (!acceptanceStepOneVC_) {
        acceptanceStepOneVC_ = ScreenFactory::loadNibAs<AcepptanceStepOneController>(AcepptanceStepOneController::kNibName);
        acceptanceStepOneVC_->setDelegate(std::static_pointer_cast<AcceptanceStepOneViewControllerDelegate>(self));
        acceptanceStepOneVC_->loadViewIfNeeded();
    }
    if (!acceptanceUploadLaterVC_) {
        acceptanceUploadLaterVC_ = ScreenFactory::loadNibAs<AcceptanceUploadLaterViewController>(
            AcceptanceUploadLaterViewController::kNibName);
        acceptanceUploadLaterVC_->loadViewIfNeeded();
    }
}

void AcceptanceGeneralViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    setupMenuBarButtonItems();
    createChildren();
    // The point-set form is the wizard's from its first step: step 1 fills
    // it, the map places the point, step 2 sends it. A point set or a weld
    // opened meanwhile would reset it. Its pages fill it under this claim.
    claimHolder(HolderClaims::kAcceptance, &ShareValues::acceptanceRecord);
    acceptanceStepOneVC_->fillUnderClaimOf(*this);
    acceptanceUploadLaterVC_->fillUnderClaimOf(*this);
    acceptanceStepOneVC_->setIsNotification(isNotification_);
    acceptanceStepOneVC_->setPlanCode(planCode_);
    showPage(0, acceptanceSegment_->frame().size.height + 1);
}

void AcceptanceGeneralViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(false);
    acceptanceStepOneVC_->setIsNotification(isNotification_);
    acceptanceStepOneVC_->setPlanCode(planCode_);
    acceptanceStepOneVC_->viewWillAppear(animated);
    viewDidLayoutSubviews();
}

void AcceptanceGeneralViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(true);
}

CGRect AcceptanceGeneralViewController::pageFrame(CGFloat top) const {
    CGRect screen = UIScreen::mainScreen().bounds();
    return CGRectMake(0, top, screen.size.width, screen.size.height - 100);
}

void AcceptanceGeneralViewController::showPage(NSInteger position, CGFloat top) {
    createChildren();
    auto shown = position == 1 ? acceptanceUploadLaterVC_->view() : acceptanceStepOneVC_->view();
    auto hidden = position == 1 ? acceptanceStepOneVC_->view() : acceptanceUploadLaterVC_->view();
    hidden->removeFromSuperview();
    shown->setFrame(pageFrame(top));
    if (shown->superview() != view()) view()->addSubview(shown);
}

void AcceptanceGeneralViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    createChildren();
    auto form = ShareValues::instance()->acceptanceModel();
    if (form && form->saveLocal_finish() == "true") {
        acceptanceSegment_->setSelectedSegmentIndex(1);
        form->setSaveLocal_finish("false");
    }
    if (acceptanceSegment_->selectedSegmentIndex() == 1) {
        showPage(1, acceptanceSegment_->frame().size.height + 1);
        acceptanceUploadLaterVC_->getItemAcceptanceFromCoreData();
        return;
    }
    acceptanceStepOneVC_->setIsNotification(isNotification_);
    acceptanceStepOneVC_->setPlanCode(planCode_);
    showPage(0, acceptanceSegment_->frame().size.height + 1);
}

void AcceptanceGeneralViewController::acceptanceSegment_valueChanged() {
    createChildren();
    if (acceptanceSegment_->selectedSegmentIndex() == 1) {
        showPage(1, 29);
        acceptanceUploadLaterVC_->getItemAcceptanceFromCoreData();
        navigationItem()->setRightBarButtonItem(nullptr);
        // An empty list, or a store that keeps no more, is never left
        // unexplained.
        if (auto why = CoreDataHandler::getInstance()->troubleMessage())
            VeveHelper::showAlertVCtrlYesNo(std::static_pointer_cast<UIViewController>(shared_from_this()), "Thông Báo",
                                            *why, "OK");
        return;
    }
    showPage(0, 29);
    hideShowNextButton(!acceptanceStepOneVC_->tf_points()->text().empty(), false);
}

// ==== Bar =========================================================================

void AcceptanceGeneralViewController::setupMenuBarButtonItems() {
    setTitle(kTitle);
    navigationItem()->setLeftBarButtonItem(isNotification_ ? leftMenuBarButtonItemNotification()
                                                           : leftMenuBarButtonItem());
    navigationItem()->setRightBarButtonItem(rightMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> AcceptanceGeneralViewController::leftMenuBarButtonItem() {
    std::weak_ptr<AcceptanceGeneralViewController> weak =
        std::static_pointer_cast<AcceptanceGeneralViewController>(shared_from_this());
    return BarButtons::withImage("ic_menu_left", "Menu", [weak] {
        if (auto self = weak.lock()) self->leftSideMenuButtonPressed();
    });
}

std::shared_ptr<UIBarButtonItem> AcceptanceGeneralViewController::leftMenuBarButtonItemNotification() {
    std::weak_ptr<AcceptanceGeneralViewController> weak =
        std::static_pointer_cast<AcceptanceGeneralViewController>(shared_from_this());
    return BarButtons::withImage("ic_prev", "Quay lại", [weak] {
        if (auto self = weak.lock()) self->backButtonPressed();
    });
}

std::shared_ptr<UIBarButtonItem> AcceptanceGeneralViewController::rightMenuBarButtonItem() {
    std::weak_ptr<AcceptanceGeneralViewController> weak =
        std::static_pointer_cast<AcceptanceGeneralViewController>(shared_from_this());
    return BarButtons::withImage("ic_next", "Tiếp theo", [weak] {
        if (auto self = weak.lock()) self->rightSideMenuButtonPressed();
    });
}

std::shared_ptr<UIBarButtonItem> AcceptanceGeneralViewController::rightMenuBarButtonItemUploadLater() {
    std::weak_ptr<AcceptanceGeneralViewController> weak =
        std::static_pointer_cast<AcceptanceGeneralViewController>(shared_from_this());
    return BarButtons::withImage("ic_upload", "Upload", [weak] {
        if (auto self = weak.lock()) self->rightSideMenuButtonPressed();
    });
}

void AcceptanceGeneralViewController::leftSideMenuButtonPressed() {
    std::weak_ptr<AcceptanceGeneralViewController> weak =
        std::static_pointer_cast<AcceptanceGeneralViewController>(shared_from_this());
    BarButtons::toggleLeftMenuAndSetUp(weak);
}

void AcceptanceGeneralViewController::backButtonPressed() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void AcceptanceGeneralViewController::rightSideMenuButtonPressed() {
    if (acceptanceStepOneVC_) acceptanceStepOneVC_->nextButtonAction(sharedAs<UIViewController>());
}

void AcceptanceGeneralViewController::hideShowNextButton(bool enable, bool IsItemUploadLater) {
    if (acceptanceSegment_ && acceptanceSegment_->selectedSegmentIndex() == 1) return;
    if (IsItemUploadLater) {
        navigationItem()->setRightBarButtonItem(rightMenuBarButtonItemUploadLater());
        return;
    }
    auto next = rightMenuBarButtonItem();
    next->setEnabled(enable);
    navigationItem()->setRightBarButtonItem(next);
}

void AcceptanceGeneralViewController::hideNavigationItem(bool show) {
    auto left = navigationItem()->leftBarButtonItem();
    if (show) {
        if (left) left->setEnabled(true);
        navigationItem()->setRightBarButtonItem(rightMenuBarButtonItem());
        return;
    }
    if (left) left->setEnabled(false);
    if (auto right = navigationItem()->rightBarButtonItem()) right->setEnabled(false);
}
