#include "checklists/hub/FinalStepViewController.h"

#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/ChecklistHolder.h"
#include "checklists/hub/UploadImageQueuePop.h"
#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "objects/ObjectProxy.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIButton.h"

namespace {

StepDefinition withoutNext(StepDefinition definition) {
    definition.screen.hasNext = false;
    return definition;
}

}  // namespace

FinalStepViewController::FinalStepViewController(const std::string& nibName, StepDefinition definition,
                                                 FinalStepStyle style)
    : WizardStepViewController(nibName, withoutNext(std::move(definition))),
      style_(style),
      uploadImageQueuePop_(BasePOPViewController::createUploadQueue()) {}

void FinalStepViewController::loadView() {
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
    auto weak = weakFinal();
    btnUpload_ = makeButton(style_.sendOutlet, style_.sendTitle, [weak] {
        if (auto self = weak.lock()) self->TouchUpInside();
    });
    btnUploadLater_ = makeButton(style_.keepOutlet, style_.keepTitle, [weak] {
        if (auto self = weak.lock()) self->btnUploadAfterClicked();
    });
    CGRect frame = content->frame();
    frame.size.height = y + 20;
    content->setFrame(frame);
    scrollView()->setContentSize(frame.size);
}

void FinalStepViewController::viewDidLoad() {
    WizardStepViewController::viewDidLoad();
    // A checklist already started on the server is sent, never kept.
    btnUploadLater_->setHidden(isResumed());
}

bool FinalStepViewController::isResumed() const { return ShareData::instance()->isPopActive(); }

void FinalStepViewController::initArrUrl() {
    auto run = holder();
    ChecklistCodec::of(*run).queuePhotos(*run, uploadImageQueuePop_->uploadQueue());
}

std::string FinalStepViewController::createJSON() const {
    auto run = holder();
    return ChecklistCodec::of(*run).uploadBody(*run, forceUpdate());
}

std::string FinalStepViewController::createJSONSaveLocal() const {
    auto run = holder();
    std::string local = ChecklistCodec::of(*run).localForm(*run);
    // The form carries the photographs: the log gets its size only.
    AppLog::log(screenName() + ": local form of " + std::to_string(local.size()) + " characters");
    return local;
}

void FinalStepViewController::TouchUpInside() {
    if (style_.titledNetworkAlert) {
        if (!SiUtils::checkNetworkAvailable()) {
            showAlertBox(kNoNetworkTitle, AlertTexts::kNoNetworkMessage);
            return;
        }
    } else if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        return;
    }
    upload();
}

void FinalStepViewController::upload() {
    // The checklist goes for the one this wizard opened, or not at all.
    if (!holderReadyToSend()) return;
    // The step's own submission: leaving it (its release) ends the send.
    auto submission = Submission::start(sharedAs<UIViewController>(), "checklist " + holder()->checkListId());
    if (!submission) return;
    // What goes is the step as it is at this tap: nothing that happens to
    // the screen while the send is out changes it.
    saveData();
    // Another person signing in while it is out stops it: the run, with the
    // photographs stored so far as their links, joins the runs kept for
    // later, as "Upload sau" keeps one. A run already started on the
    // server is never kept: it goes with the screens of the person before.
    if (!isResumed()) {
        submission.keepIfAnotherPersonSignsIn([run = holder(), typeChecklist = style_.typeChecklist] {
            ChecklistSubmitter::keepAsItIsNow(run, typeChecklist, [](bool kept) {
                AppLog::log(kept ? "The stopped send's run is kept for later"
                                 : "The stopped send's run could not be kept");
            });
        });
    }
    auto parameters = sendParameters();
    parameters.submission = std::move(submission);
    submitter_ = std::make_shared<ChecklistSubmitter>(std::move(parameters));
    auto weak = weakFinal();
    bool sent = submitter_->send([weak](const ChecklistSubmitter::Outcome& outcome) {
        if (auto self = weak.lock()) self->submitted(outcome);
    });
    // Refused before anything went: the submission it holds goes with it.
    if (!sent) submitter_.reset();
}

ChecklistSubmitter::Parameters FinalStepViewController::sendParameters() {
    ChecklistSubmitter::Parameters parameters;
    parameters.holder = holder();
    parameters.queue = uploadImageQueuePop_;
    auto weak = weakFinal();
    parameters.document = [weak] {
        auto self = weak.lock();
        return self ? self->createJSON() : std::string();
    };
    parameters.post = &FinalStepViewController::UpdateCheckListDataPop;
    parameters.sending = [weak] {
        if (auto self = weak.lock()) self->showProgress(0);
    };
    parameters.progress = [weak](float fraction) {
        if (auto self = weak.lock()) self->showProgress(fraction);
    };
    return parameters;
}

void FinalStepViewController::UpdateCheckListDataPop(std::string document,
                                                     ChecklistSubmitter::StatusCompletion completion,
                                                     BaseProxy::ErrorHandler error) {
    ShareData::instance()->objectProxy()->UpdateCheckListData(std::move(document), std::move(completion),
                                                              std::move(error));
}

void FinalStepViewController::showProgress(float fraction) {
    if (!submitter_) return;
    const auto& submission = submitter_->submission();
    submission.setOverlayText(kProgressText);
    submission.setOverlayProgress(fraction);
}

void FinalStepViewController::submitted(const ChecklistSubmitter::Outcome& outcome) {
    if (!outcome.accepted) {
        // The run stays as it is: the engineer sends again, or keeps it.
        ChecklistSubmitter::presentFailure(outcome, sharedAs<UIViewController>(), true);
        return;
    }
    holder()->clearData();
    backToHub(outcome.submission, outcome.message);
}

void FinalStepViewController::backToHub(const Submission::Handle& submission, const std::string& message) {
    auto navigation = navigationController();
    if (!style_.returnBeforeMessage) {
        auto weak = weakFinal();
        // The success is the send's outcome: shown from the top, the step is
        // left once it was answered, and the submission ends then.
        submission.showAnswer("0", kAlertTitle, message, "OK", [weak] {
            auto self = weak.lock();
            if (auto shown = self ? self->navigationController() : nullptr)
                shown->popToRootViewControllerAnimated(true);
        });
        return;
    }
    if (navigation) navigation->popToRootViewControllerAnimated(true);
    submission.showAnswer("0", kAlertTitle, message, "OK");
}

void FinalStepViewController::btnUploadAfterClicked() {
    // Kept for later for the checklist this wizard opened, or not at all.
    if (!holderReadyToSend()) return;
    // A copy being kept holds the step until it is written.
    if (hud()) return;
    showLoading();
    saveData();
    auto weak = weakFinal();
    ChecklistSubmitter::keepForLater(holder(), style_.typeChecklist, [weak](bool kept) {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        if (!kept) {
            // A full phone or a store that cannot be written says so.
            self->showAlertBox(kAlertTitle, CoreDataHandler::getInstance()->troubleMessage().value_or(kNotKeptMessage));
            return;
        }
        // A kept run always goes back to the hub first.
        auto navigation = self->navigationController();
        if (navigation) navigation->popToRootViewControllerAnimated(true);
        auto shown = navigation ? navigation->topViewController() : self;
        VeveHelper::showAlertVCtrlYesNo(shown, kAlertTitle, kKeptMessage, "OK");
    });
}
