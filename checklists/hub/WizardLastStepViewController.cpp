/*
 * Adds sending and keeping to a wizard step: two buttons under the photo grid, one that sends the
 * checklist now and one that keeps it on the device. A send goes through a ChecklistSubmitter,
 * which calls back for the document, the progress and the outcome; keeping goes through
 * ChecklistSubmitter::keepForLater. Both paths save the step's controls into the holder's record
 * first and end in backToHub when they succeed. The callbacks hold the screen weakly, because the
 * screen owns the submitter that holds them.
 */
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
    auto content = contentView();
    CGFloat width = content->frame().size.width;
    CGFloat y = collectionView()->frame().origin.y + collectionView()->frame().size.height + 10;
    // Captures y by reference, so each call places its button 54 points lower: 44 of button and 10
    // of gap.
    auto makeButton = [&](const std::string& outlet, const std::string& title, std::function<void()> action) {
        auto button = UIButton::buttonWithType(UIButtonTypeSystem);
        button->setFrame(CGRectMake(15, y, width - 30, 44));
        button->setTitle(title);
        button->setOutletName(outlet);
        button->setAccessibilityLabel(title);
        button->addTarget(std::move(action), UIControlEventTouchUpInside);
        content->addSubview(button);
        y += 54;
        return button;
    };
    std::weak_ptr<WizardLastStepViewController> weak = sharedAs<WizardLastStepViewController>();
    btnUpload_ = makeButton("btnUpload", "Upload", [weak] {
        if (auto self = weak.lock()) self->TouchUpInside();
    });
    btnUploadLater_ = makeButton("btnUploadLater", "Upload sau", [weak] {
        if (auto self = weak.lock()) self->btnUploadAfterClicked();
    });
    CGRect frame = content->frame();
    // The base sized the content without the buttons. From the grid's bottom, 10 points of gap,
    // two rows of 54 and 20 of margin put the new end 138 points lower.
    frame.size.height = y + 20;
    content->setFrame(frame);
    scrollView()->setContentSize(frame.size);
}

void WizardLastStepViewController::viewDidLoad() {
    WizardStepViewController::viewDidLoad();
    // A checklist already started on the service can only be sent.
    btnUploadLater_->setHidden(ShareData::instance()->isPopActive());
}

// Built from the holder and not from the controls, so input typed since the last saveData is not
// in it.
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
    // A second tap during a run is ignored; otherwise submitter_ would be replaced while its run
    // is under way.
    if (submitter_ && submitter_->isRunning()) return;
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNoNetworkTitle, AlertTexts::kNoNetworkMessage);
        return;
    }
    // Disabled only after the network check, so a refused send leaves the way back open.
    if (auto back = navigationItem()->leftBarButtonItem()) back->setEnabled(false);
    std::weak_ptr<WizardLastStepViewController> weak = sharedAs<WizardLastStepViewController>();
    ChecklistSubmitter::Parameters parameters;
    parameters.holder = holder();
    parameters.queue = uploadImageQueuePop_;
    // Evaluated when the submitter asks for it, not at the tap, so it takes in what has been saved
    // by then.
    parameters.document = [weak] {
        auto self = weak.lock();
        return self ? self->createJSON() : std::string();
    };
    // With the token there, the step's last state goes with the run.
    parameters.sending = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->showProgress(0);
        self->saveData();
    };
    parameters.progress = [weak](float fraction) {
        if (auto self = weak.lock()) self->showProgress(fraction);
    };
    submitter_ = std::make_shared<ChecklistSubmitter>(std::move(parameters));
    submitter_->send([weak](const ChecklistSubmitter::Outcome& outcome) {
        if (auto self = weak.lock()) self->submitted(outcome);
    });
}

void WizardLastStepViewController::showProgress(float fraction) {
    // The first call creates the bar; later ones only move it.
    if (!hud()) {
        showLoading();
        hud()->setMode(ProgressHUDModeDeterminateHorizontalBar);
        hud()->setLabelText(kWaitText);
        hud()->setLabelFont(UIFont::boldSystemFontOfSize(12));
    }
    hud()->setProgress(fraction);
}

void WizardLastStepViewController::submitted(const ChecklistSubmitter::Outcome& outcome) {
    stopLoading();
    if (outcome.accepted) {
        // Cleared on acceptance only: after a failure the holder is left as it is and the
        // checklist can be sent again.
        holder()->clearData();
        backToHub(outcome.message);
        return;
    }
    ChecklistSubmitter::presentFailure(outcome, sharedAs<UIViewController>(), true);
}

void WizardLastStepViewController::backToHub(const std::string& message) {
    auto navigation = navigationController();
    // Popping takes this screen off the stack, so the alert is shown on the root. Without a
    // navigation controller it stays on this screen.
    std::shared_ptr<UIViewController> shown = sharedAs<UIViewController>();
    if (navigation) {
        navigation->popToRootViewControllerAnimated(true);
        if (auto root = navigation->topViewController()) shown = root;
    }
    VeveHelper::showAlertVCtrlYesNo(shown, kAlertTitle, message, "OK");
}

void WizardLastStepViewController::btnUploadAfterClicked() {
    // The indicator shown below also marks a keep in progress, so a second tap returns here.
    if (hud() || (submitter_ && submitter_->isRunning())) return;
    showLoading();
    // Must come before keepForLater, which is handed the holder and not the controls.
    saveData();
    auto weak = std::weak_ptr<WizardLastStepViewController>(sharedAs<WizardLastStepViewController>());
    ChecklistSubmitter::keepForLater(holder(), "Pop", [weak](bool kept) {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        if (!kept) {
            std::cerr << "Can't Save!\n";
            self->showAlertBox(kAlertTitle, kNotKeptMessage);
            return;
        }
        self->backToHub(kKeptMessage);
    });
}
