#include "checklists/pop_room/POPRoomStep9ViewController.h"

#include <iostream>

#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/PopHolders.h"
#include "checklists/hub/UploadImageQueuePop.h"
#include "checklists/pop_room/POPRoomSteps.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "platform/ui/ProgressHUD.h"

POPRoomStep9ViewController::POPRoomStep9ViewController()
    : WizardStepViewController(POPRoomSteps::nibName(9), POPRoomSteps::definition(9)),
      uploadImageQueuePop_(createUploadQueue()) {}

void POPRoomStep9ViewController::loadView() {
    WizardStepViewController::loadView();
    auto content = contentView();
    CGFloat width = content->frame().size.width;
    CGFloat y = collectionView()->frame().origin.y + collectionView()->frame().size.height + 10;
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
    std::weak_ptr<POPRoomStep9ViewController> weak = sharedAs<POPRoomStep9ViewController>();
    btnUpload_ = makeButton("btnUpload", "Upload", [weak] {
        if (auto self = weak.lock()) self->TouchUpInside();
    });
    btnUploadLater_ = makeButton("btnUploadLater", "Upload sau", [weak] {
        if (auto self = weak.lock()) self->btnUploadAfterClicked();
    });
    CGRect frame = content->frame();
    frame.size.height = y + 20;
    content->setFrame(frame);
    scrollView()->setContentSize(frame.size);
}

void POPRoomStep9ViewController::viewDidLoad() {
    WizardStepViewController::viewDidLoad();
    // A run the service already holds is sent, never kept.
    btnUploadLater_->setHidden(ShareData::instance()->isPopActive());
}

std::string POPRoomStep9ViewController::createJSON() const {
    auto holder = ShareData::instance()->poproomProxy();
    return ChecklistCodec::of(*holder).uploadBody(*holder, forceUpdate());
}

std::string POPRoomStep9ViewController::createJSONSaveLocal() const {
    auto holder = ShareData::instance()->poproomProxy();
    std::string local = ChecklistCodec::of(*holder).localForm(*holder);
    // The form carries the photographs: the log gets its size only.
    std::clog << "POPRoomStep9ViewController: local form of " << local.size() << " characters\n";
    return local;
}

void POPRoomStep9ViewController::initArrUrl() {
    auto holder = ShareData::instance()->poproomProxy();
    ChecklistCodec::of(*holder).queuePhotos(*holder, uploadImageQueuePop_->uploadQueue());
}

void POPRoomStep9ViewController::TouchUpInside() {
    if (submitter_ && submitter_->isRunning()) return;
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    if (auto back = navigationItem()->leftBarButtonItem()) back->setEnabled(false);
    std::weak_ptr<POPRoomStep9ViewController> weak = sharedAs<POPRoomStep9ViewController>();
    ChecklistSubmitter::Parameters parameters;
    parameters.holder = ShareData::instance()->poproomProxy();
    parameters.queue = uploadImageQueuePop_;
    parameters.tokenPolicy = ChecklistSubmitter::TokenPolicy::request;
    parameters.firstStep = 1;
    parameters.lastStep = 9;
    parameters.typeChecklist = "Pop";
    parameters.document = [weak] {
        auto self = weak.lock();
        return self ? self->createJSON() : std::string();
    };
    parameters.sending = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->showProgress(0);
        // The step's last state goes with the run.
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

void POPRoomStep9ViewController::showProgress(float fraction) {
    if (!hud()) {
        showLoading();
        hud()->setMode(ProgressHUDModeDeterminateHorizontalBar);
        hud()->setLabelText(kProgressText);
        hud()->setLabelFont(UIFont::boldSystemFontOfSize(12));
    }
    hud()->setProgress(fraction);
}

void POPRoomStep9ViewController::submitted(const ChecklistSubmitter::Outcome& outcome) {
    stopLoading();
    if (!outcome.accepted) {
        // The run stays as it is: the engineer sends again or keeps it.
        ChecklistSubmitter::presentFailure(outcome, sharedAs<UIViewController>(), true);
        return;
    }
    std::weak_ptr<POPRoomStep9ViewController> weak = sharedAs<POPRoomStep9ViewController>();
    VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), kAlertTitle, outcome.message, "OK", [weak] {
        ShareData::instance()->poproomProxy()->clearData();
        auto self = weak.lock();
        if (auto navigation = self ? self->navigationController() : nullptr)
            navigation->popToRootViewControllerAnimated(true);
    });
}

void POPRoomStep9ViewController::btnUploadAfterClicked() {
    if (hud() || (submitter_ && submitter_->isRunning())) return;
    showLoading();
    saveData();
    std::weak_ptr<POPRoomStep9ViewController> weak = sharedAs<POPRoomStep9ViewController>();
    ChecklistSubmitter::keepForLater(ShareData::instance()->poproomProxy(), "Pop", [weak](bool kept) {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        if (!kept) {
            self->showAlertBox(kAlertTitle, kNotKeptMessage);
            return;
        }
        auto navigation = self->navigationController();
        if (navigation) navigation->popToRootViewControllerAnimated(true);
        auto shown = navigation ? navigation->topViewController() : self;
        VeveHelper::showAlertVCtrlYesNo(shown, kAlertTitle, kKeptMessage, "OK");
    });
}
