#include "checklists/hub/WizardLastStepViewController.h"

#include <iostream>

#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/ChecklistHolder.h"
#include "checklists/hub/UploadImageQueuePop.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/ui/ProgressHUD.h"

WizardLastStepViewController::WizardLastStepViewController(const std::string& nibName, StepDefinition definition)
    : WizardStepViewController(nibName, std::move(definition)),
      csWidthBtnUploadLater_(std::make_shared<NSLayoutConstraint>(140)),
      uploadImageQueuePop_(createUploadQueue()) {}

void WizardLastStepViewController::loadView() {
    WizardStepViewController::loadView();
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto content = scrollView();
    CGFloat y = content->contentSize().height - 10;
    auto weak = std::weak_ptr<WizardLastStepViewController>(sharedAs<WizardLastStepViewController>());
    btnUpload_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnUpload_->setFrame(CGRectMake(15, y, width / 2 - 20, 44));
    btnUpload_->setOutletName("btnUpload");
    btnUpload_->setTitle("Upload");
    btnUpload_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->TouchUpInside();
        },
        UIControlEventTouchUpInside);
    btnUploadLater_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btnUploadLater_->setFrame(CGRectMake(width / 2 + 5, y, csWidthBtnUploadLater_->constant(), 44));
    btnUploadLater_->setOutletName("btnUploadLater");
    btnUploadLater_->setTitle("Upload sau");
    btnUploadLater_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnUploadAfterClicked();
        },
        UIControlEventTouchUpInside);
    content->addSubview(btnUpload_);
    content->addSubview(btnUploadLater_);
    content->setContentSize(CGSizeMake(width, y + 64));
}

void WizardLastStepViewController::viewDidLoad() {
    WizardStepViewController::viewDidLoad();
    // A checklist already started on the service can only be sent.
    btnUploadLater_->setHidden(ShareData::instance()->isPopActive());
}

std::string WizardLastStepViewController::createJSON() const {
    auto chosen = holder();
    return ChecklistCodec::of(*chosen).uploadBody(*chosen, forceUpdate());
}

std::string WizardLastStepViewController::createJSONSaveLocal() const {
    auto chosen = holder();
    return ChecklistCodec::of(*chosen).localForm(*chosen);
}

void WizardLastStepViewController::initArrUrl() {
    auto chosen = holder();
    ChecklistCodec::of(*chosen).queuePhotos(*chosen, uploadImageQueuePop_->uploadQueue());
}

void WizardLastStepViewController::TouchUpInside() {
    if (submitter_ && submitter_->isRunning()) return;
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNoNetworkTitle, AlertTexts::kNoNetworkMessage);
        return;
    }
    if (auto back = navigationItem()->leftBarButtonItem()) back->setEnabled(false);
    saveData();
    showLoading();
    if (auto overlay = hud()) {
        overlay->setMode(ProgressHUDModeDeterminateHorizontalBar);
        overlay->setProgress(0);
        overlay->setLabelText(kWaitText);
        overlay->setLabelFont(UIFont::boldSystemFontOfSize(12));
    }
    ChecklistSubmitter::Parameters parameters;
    parameters.holder = holder();
    parameters.queue = uploadImageQueuePop_;
    auto weak = std::weak_ptr<WizardLastStepViewController>(sharedAs<WizardLastStepViewController>());
    parameters.document = [weak] {
        auto self = weak.lock();
        return self ? self->createJSON() : std::string();
    };
    parameters.progress = [weak](float fraction) {
        auto self = weak.lock();
        if (self && self->hud()) self->hud()->setProgress(fraction);
    };
    submitter_ = std::make_shared<ChecklistSubmitter>(std::move(parameters));
    submitter_->send([weak](const ChecklistSubmitter::Outcome& outcome) {
        if (auto self = weak.lock()) self->submitted(outcome);
    });
}

void WizardLastStepViewController::submitted(const ChecklistSubmitter::Outcome& outcome) {
    stopLoading();
    if (outcome.accepted) {
        holder()->clearData();
        backToHub(outcome.message);
        return;
    }
    ChecklistSubmitter::presentFailure(outcome, sharedAs<UIViewController>(), true);
}

void WizardLastStepViewController::backToHub(const std::string& message) {
    auto navigation = navigationController();
    std::shared_ptr<UIViewController> shown = sharedAs<UIViewController>();
    if (navigation) {
        navigation->popToRootViewControllerAnimated(true);
        if (auto root = navigation->topViewController()) shown = root;
    }
    VeveHelper::showAlertVCtrlYesNo(shown, kAlertTitle, message, "OK");
}

void WizardLastStepViewController::btnUploadAfterClicked() {
    if (keeping_ || (submitter_ && submitter_->isRunning())) return;
    keeping_ = true;
    showLoading();
    saveData();
    auto weak = std::weak_ptr<WizardLastStepViewController>(sharedAs<WizardLastStepViewController>());
    ChecklistSubmitter::keepForLater(holder(), "Pop", [weak](bool kept) {
        auto self = weak.lock();
        if (!self) return;
        self->keeping_ = false;
        self->stopLoading();
        if (!kept) {
            std::cerr << "Can't Save!\n";
            self->showAlertBox(kAlertTitle, kNotKeptMessage);
            return;
        }
        self->backToHub(kKeptMessage);
    });
}
