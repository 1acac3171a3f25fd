#include "checklists/hub/FinalStepViewController.h"

#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/ChecklistHolder.h"
#include "checklists/hub/UploadImageQueuePop.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIButton.h"

namespace {

StepDefinition withoutNext(StepDefinition definition) {
    definition.screen.hasNext = false;
    return definition;
}

}  // namespace

FinalStepViewController::FinalStepViewController(const std::string& nibName, StepDefinition definition)
    : WizardStepViewController(nibName, withoutNext(std::move(definition))),
      uploadImageQueuePop_(BasePOPViewController::createUploadQueue()) {}

CGFloat FinalStepViewController::layoutExtraControls(const std::shared_ptr<UIView>& content, CGFloat y, CGFloat width) {
    auto weak = weakFinal();
    btnSend_ = std::make_shared<UIButton>(CGRectMake(15, y, width - 30, 40));
    btnSend_->setOutletName("btnSend");
    btnSend_->setTitle("Hoàn thành");
    btnSend_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->TouchUpInside();
        },
        UIControlEventTouchUpInside);
    btnUploadLater_ = std::make_shared<UIButton>(CGRectMake(15, y + 48, width - 30, 40));
    btnUploadLater_->setOutletName("btnUploadLater");
    btnUploadLater_->setTitle("Upload sau");
    btnUploadLater_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btnUploadAfterClicked();
        },
        UIControlEventTouchUpInside);
    content->addSubview(btnSend_);
    content->addSubview(btnUploadLater_);
    return y + 96;
}

void FinalStepViewController::viewDidLoad() {
    WizardStepViewController::viewDidLoad();
    // A checklist already started on the server is sent, never kept.
    btnUploadLater_->setHidden(ShareData::instance()->isPopActive());
}

std::vector<std::shared_ptr<PhotoUpload>> FinalStepViewController::initArrUrl() const {
    auto run = holder();
    return ChecklistCodec::of(*run).unsentPhotos(*run, 1, static_cast<int>(run->stepCount()));
}

std::string FinalStepViewController::createJSON() const {
    auto run = holder();
    return ChecklistCodec::of(*run).uploadBody(*run, forceUpdate());
}

std::string FinalStepViewController::createJSONSaveLocal() const {
    auto run = holder();
    return ChecklistCodec::of(*run).localForm(*run);
}

void FinalStepViewController::setBackEnabled(bool enabled) {
    if (auto back = navigationItem()->leftBarButtonItem()) back->setEnabled(enabled);
}

void FinalStepViewController::TouchUpInside() {
    if (isSending()) return;
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    setBackEnabled(false);
    upload();
}

void FinalStepViewController::upload() {
    saveData();
    showLoading();
    // A bar of the photographs stored so far.
    if (auto overlay = hud()) {
        overlay->setMode(ProgressHUDModeDeterminateHorizontalBar);
        overlay->setLabelText("Please wait...");
        overlay->setLabelFont(UIFont::boldSystemFontOfSize(12));
    }
    ChecklistSubmitter::Parameters parameters;
    parameters.holder = holder();
    parameters.queue = uploadImageQueuePop_;
    auto weak = weakFinal();
    parameters.progress = [weak](float fraction) {
        auto self = weak.lock();
        if (auto overlay = self ? self->hud() : nullptr) overlay->setProgress(fraction);
    };
    parameters.document = [weak] {
        auto self = weak.lock();
        return self ? self->createJSON() : std::string();
    };
    submitter_ = std::make_shared<ChecklistSubmitter>(std::move(parameters));
    submitter_->send([weak](const ChecklistSubmitter::Outcome& outcome) {
        if (auto self = weak.lock()) self->submitted(outcome);
    });
}

void FinalStepViewController::submitted(const ChecklistSubmitter::Outcome& outcome) {
    stopLoading();
    if (outcome.accepted) {
        holder()->clearData();
        auto weak = weakFinal();
        VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), kAlertTitle, outcome.message, "OK", [weak] {
            auto self = weak.lock();
            if (auto navigation = self ? self->navigationController() : nullptr)
                navigation->popToRootViewControllerAnimated(true);
        });
        return;
    }
    // The run stays whole on this step, to be sent again.
    setBackEnabled(true);
    ChecklistSubmitter::presentFailure(outcome, sharedAs<UIViewController>(), true);
}

void FinalStepViewController::btnUploadAfterClicked() {
    if (isSending() || hud()) return;
    showLoading();
    saveData();
    auto weak = weakFinal();
    ChecklistSubmitter::keepForLater(holder(), "Pop", [weak](bool kept) {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        if (kept)
            self->closeKept();
        else
            self->showAlertBox(kAlertTitle, kNotKeptMessage);
    });
}

void FinalStepViewController::closeKept() {
    auto navigation = navigationController();
    auto root = navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().front()
                                                                      : sharedAs<UIViewController>();
    if (navigation) navigation->popToRootViewControllerAnimated(true);
    VeveHelper::showAlertVCtrlYesNo(root, kAlertTitle, kKeptMessage, "OK");
}
