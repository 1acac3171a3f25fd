/*
 * Runs step 12, the photo step that ends a checklist, for a maintenance screen and an inspection
 * screen that differ by style_ and by the mode setting. Photographs live in grid_ until saveData
 * moves them into the shared holder's step-12 record; both ways out read that record, so saveData
 * has to run first. "Upload Luôn" hands the record to a ChecklistSubmitter, whose document is
 * built from the links stored so far. "Upload sau" writes the whole step, pictures included, as a
 * row on the device. Callbacks hold the screen weakly and do nothing to it once it is gone.
 */
#include "outside_plant/td_checklist/NgoaiViEndStepViewController.h"

#include <algorithm>

#include "foundation/controls/BarButtons.h"
#include "foundation/controls/Submission.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/AlertTexts.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "outside_plant/td_checklist/NgoaiViDocument.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/UploadImageQueueNgoaiVi.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIButton.h"

namespace {

// Read from the user settings at each call, with "" when no id has been set, so the result follows
// the checklist that is open at that moment.
std::string checklistIdSetting() {
    return NSUserDefaults::standardUserDefaults().stringForKey(NgoaiViSettings::kChecklistIdKey).value_or("");
}

// Takes its text by value and returns the changed copy: "HN/01" becomes "HN@01" and the caller's
// string is untouched.
std::string slashesAsAt(std::string text) {
    std::replace(text.begin(), text.end(), '/', '@');
    return text;
}

}  // namespace

// The style argument has been moved from by the time the body runs, so the body must ask style_,
// not style. The queue chosen here stays with the screen, and both width constraints start at 0
// until loadView sets them.
NgoaiViEndStepViewController::NgoaiViEndStepViewController(const std::string& nibName, NgoaiViEndStepStyle style)
    : BaseNgoaiViViewController(nibName),
      nibName_(nibName),
      style_(std::move(style)),
      widthButtonUploadLuon_(std::make_shared<NSLayoutConstraint>(0)),
      widthButtonUploadSau_(std::make_shared<NSLayoutConstraint>(0)) {
    if (style_.maintenance)
        queue_ = createUploadQueueBTNV();
    else
        queue_ = createUploadQueueKSNV();
}

// The position in this list is the slot number used by the grid, deleteImage and allSlotsFilled.
// The labels are the constants the document table uses, so a photograph's label means the same
// slot on the screen and in the JSON.
const std::vector<PhotoSlot>& NgoaiViEndStepViewController::slots() {
    static const std::vector<PhotoSlot> kSlots = {
        {"Chụp toàn cảnh tập điểm", NgoaiViKinds::kLabelToanCanh, true},
        {"Chụp bên trong tập điểm/ thiết bị đấu nối", NgoaiViKinds::kLabelBenTrong, true},
        {"Chụp vị trí khay casset", NgoaiViKinds::kLabelKhayCasset, true},
    };
    return kSlots;
}

// The leading 12 is the step. For a checklist "HN/01" with id "57" the middle part starts as
// "12_HN/01_57" and ends as "12_HN@01_57". Slashes are replaced after the whole name has been put
// together, so one coming from the date part is covered too.
std::string NgoaiViEndStepViewController::photoName() {
    std::string tool = NgoaiViSettings::mode() == NgoaiViSettings::kMaintenance ? "PeripheralObject"
                                                                                 : "PeripheralControlObject";
    std::string data = "12_" + ShareData::instance()->ngoaiViProxy()->checkListName() + "_" + checklistIdSetting();
    return slashesAsAt(VeveHelper::fullnameImageWithToolName(tool, data,
                                                             DatetimeConvert::getDateNowForFormatNameUpLoadImage(),
                                                             VeveHelper::getMileSecondsDateNowToString()));
}

// Asked for anew on each call and shared with the other screens, not a copy: whatever is written
// through it is seen by them at once.
std::shared_ptr<NgoaiViProxy> NgoaiViEndStepViewController::holder() const {
    return ShareData::instance()->ngoaiViProxy();
}

// ==== Screen ====================================================================

void NgoaiViEndStepViewController::loadView() {
    // The views are laid out by hand from the screen bounds. At a width of 375 the photo grid
    // starts at 13 and is 349 wide, and each button takes 187.5, side by side, with its top 60
    // above the bottom edge.
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    CGFloat width = bounds.size.width;
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    collectionView_ = std::make_shared<UICollectionView>(CGRectMake(13, 80, width - 26, 400), layout);
    collectionView_->setOutletName("collectionView");
    root->addSubview(collectionView_);
    // The buttons belong to this screen's view and keep their actions, so a strong reference in an
    // action would tie screen and button together and neither would be freed.
    auto weak = weakEnd();
    auto makeButton = [&](const std::string& outlet, const std::string& title, CGFloat x, CGFloat w,
                          std::function<void()> action) {
        return BarButtons::titledButton(root, outlet, title, CGRectMake(x, bounds.size.height - 60, w, 44),
                                        std::move(action));
    };
    CGFloat half = width / 2;
    uploadLuonBtn_ = makeButton("uploadLuonBtn", "Upload Luôn", 0, half, [weak] {
        if (auto self = weak.lock()) self->uploadLuon_touchUpInside();
    });
    uploadSauBtn_ = makeButton("uploadSauBtn", "Upload sau", half, half, [weak] {
        if (auto self = weak.lock()) self->uploadSau_touchUpInside();
    });
    widthButtonUploadLuon_->setConstant(half);
    widthButtonUploadSau_->setConstant(half);
    setView(root);
}

// The order counts: initArr creates grid_, which setUpCollectionView and getDataCompletion both
// use, and the buttons changed further down exist because loadView has already run.
void NgoaiViEndStepViewController::viewDidLoad() {
    BaseNgoaiViViewController::viewDidLoad();
    claimOpenTask();
    setTitle(style_.title);
    setupMenuBarButtonItems();
    initArr();
    setUpCollectionView();
    addGestureTap();
    auto weak = weakEnd();
    // The loading overlay put up by getDataCompletion is taken down only when the grid reports
    // true; a call with false leaves it showing.
    getDataCompletion([weak](bool done) {
        if (auto self = weak.lock(); self && done) self->stopLoading();
    });
    if (style_.maintenance) {
        // A finished task can only be sent again.
        if (NSUserDefaults::standardUserDefaults().stringForKey("tabSelected").value_or("") == "2") {
            uploadLuonBtn_->setHidden(true);
            uploadSauBtn_->setHidden(true);
            initbuttonUpdate();
        }
    } else if (ShareData::instance()->isNgoaiViActive()) {
        // A checklist already active on the server is sent, never kept.
        uploadSauBtn_->setHidden(true);
        // Hiding a button does not give its space away. The width is moved to the remaining button
        // twice, in the constraint and in the frame, so at a view width of 375 the constraints
        // become 0 and 375.
        widthButtonUploadSau_->setConstant(0);
        widthButtonUploadLuon_->setConstant(view()->bounds().size.width);
        CGRect frame = uploadLuonBtn_->frame();
        frame.size.width = view()->bounds().size.width;
        uploadLuonBtn_->setFrame(frame);
    }
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    getTokenUploadImage();
}

// Leaves touches on the photo grid to the grid: the screen's tap recognizer gets only touches
// outside the collection view, or touches that have no view. Without this it would compete with
// taps on the photo cells.
bool NgoaiViEndStepViewController::shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&,
                                                      const UITouch& touch) {
    return !touch.view || !touch.view->isDescendantOfView(collectionView_);
}

// The grid is given functions instead of values, so the stamp text, location and file name are
// worked out when a photograph needs them. The list function returns a reference to the record's
// own list of stored photographs, so the grid works on live data; a copy would go stale as soon as
// a photograph was stored.
void NgoaiViEndStepViewController::initArr() {
    PhotoSlotGrid::Strategies strategies;
    strategies.stampText = [] { return ShareData::instance()->ngoaiViProxy()->checkListName(); };
    auto weak = weakEnd();
    strategies.stampLocation = [weak] {
        auto self = weak.lock();
        return self ? self->deviceLocation() : std::string();
    };
    // A key that cannot be resolved counts as handled: the overlay goes.
    PhotoSlotGrid::lookupThrough(strategies, weakBase());
    strategies.photoName = [] { return photoName(); };
    grid_ = std::make_shared<PhotoSlotGrid>(
        slots(), []() -> std::vector<UploadedPhoto>& { return ShareData::instance()->ngoaiViProxy()->nvst12Record()->url(); },
        strategies);
    grid_->initArr();
}

void NgoaiViEndStepViewController::initArrIndex() { grid_->initArrIndex(); }

void NgoaiViEndStepViewController::imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                                                         const UIImagePickerMediaInfo& info) {
    grid_->cameraFinished(picker, info);
}

void NgoaiViEndStepViewController::qb_imagePickerController(const std::shared_ptr<QBImagePickerController>& picker,
                                                            const std::vector<PHAsset>& assets) {
    grid_->libraryFinished(picker, assets);
}

void NgoaiViEndStepViewController::setUpCollectionView() { grid_->attach(collectionView_, sharedAs<UIViewController>()); }

// The overlay goes up before the restore starts. If the grid answered at once and the order were
// reversed, stopLoading would run first and the overlay would stay.
void NgoaiViEndStepViewController::getDataCompletion(std::function<void(bool)> completion) {
    showLoading();
    grid_->restore(std::move(completion));
}

void NgoaiViEndStepViewController::deleteImage(size_t slot) { grid_->deleteImage(slot); }

// Moves the grid's new photographs into the record, where both the send and the kept copy read
// them. settleStored needs the previous handover and what is left of it in the record, so it must
// run before urlImage is overwritten. handedOver_ then remembers this handover for the next call,
// which makes repeated calls during a send possible.
void NgoaiViEndStepViewController::saveData() {
    auto record = holder()->nvst12Record();
    // A photograph stored since the last save is shown as stored now: handing
    // it over again would send and file it twice.
    grid_->settleStored(handedOver_, record->urlImage());
    record->urlImage() = grid_->newPhotos();
    handedOver_ = record->urlImage();
}

// Adds the record's new photographs behind those the queue already holds instead of replacing
// them. The entries are shared pointers, so queue and record refer to the same photographs.
void NgoaiViEndStepViewController::initArrUrl() {
    auto list = queue_->uploadQueue();
    for (const auto& photo : holder()->nvst12Record()->urlImage()) list.push_back(photo);
    queue_->setUploadQueue(std::move(list));
}

// Asks the grid, not the record, so the answer is right even before saveData has moved the
// photographs over.
bool NgoaiViEndStepViewController::allSlotsFilled() const {
    for (size_t slot = 0; slot < slots().size(); ++slot)
        if (!grid_->isFilled(slot)) return false;
    return true;
}

// ==== Upload now ================================================================

std::string NgoaiViEndStepViewController::createJSON() const {
    // The maintenance screen has one envelope whatever the mode is, while the inspection screen
    // lets the mode setting choose. The text lists photographs by link, so it reflects what has
    // been stored at the moment of the call.
    NgoaiViDocument::Envelope envelope = style_.maintenance
                                             ? NgoaiViDocument::Envelope::maintenanceStep
                                             : NgoaiViDocument::endStepEnvelope(NgoaiViSettings::mode());
    return NgoaiViDocument::uploadForm(*holder(), envelope, checklistIdSetting());
}

// Mode and style are copied into the returned function, so changing the mode setting while
// photographs are going out does not switch the send to another service call. The maintenance test
// comes first, because that call takes the mode as an argument instead of being chosen by it.
ChecklistSubmitter::PostFunction NgoaiViEndStepViewController::post() const {
    std::string mode = NgoaiViSettings::mode();
    bool maintenance = style_.maintenance;
    return [mode, maintenance](const std::string& document, ChecklistSubmitter::StatusCompletion completion,
                               BaseProxy::ErrorHandler error) {
        auto proxy = ShareData::instance()->objectProxy();
        if (maintenance)
            proxy->UpdateCheckListDataNgoaiVi(document, mode, std::move(completion), std::move(error));
        else if (mode == NgoaiViSettings::kAdHocSurvey)
            proxy->AddCheckListDataTCKS(document, std::move(completion), std::move(error));
        else
            proxy->UpdateCheckListDataKSNV(document, std::move(completion), std::move(error));
    };
}

// Only checks happen here, and each failed one ends the tap with the record untouched; the
// photographs are moved over in upload() once all have passed.
void NgoaiViEndStepViewController::uploadLuon_touchUpInside() {
    // A copy being kept holds the step until it is written.
    if (hud()) return;
    // The checklist goes for the task it was opened for, or not at all.
    if (!holderReadyToSend()) return;
    if (!allSlotsFilled()) {
        showAlertBox(kAlertTitle, kMissingPhotos);
        return;
    }
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNoNetworkTitle, kNoNetworkMessage);
        return;
    }
    upload();
}

// Starts the send without repeating the checks made by the button's action, so a caller coming in
// another way has to see to them. The parameters hold the holder and queue by shared pointer and
// the document as a function.
void NgoaiViEndStepViewController::upload() {
    ChecklistSubmitter::Parameters parameters;
    parameters.holder = holder();
    parameters.queue = queue_;
    parameters.post = post();
    parameters.firstStep = 12;
    parameters.screen = sharedAs<UIViewController>();
    parameters.lastStep = 12;
    auto weak = weakEnd();
    // Handed over as a function, not as finished text: a text made now would lack the links of
    // photographs that are still to be stored.
    parameters.document = [weak] {
        auto self = weak.lock();
        return self ? self->createJSON() : std::string();
    };
    parameters.progress = [weak](float fraction) {
        if (auto self = weak.lock()) self->showProgress(fraction);
    };
    parameters.photoFiled = [weak](const UploadImageReport&) {
        auto self = weak.lock();
        if (!self) return;
        // A slot holds one photograph: the newest key replaces the slot's
        // earlier link.
        auto& stored = self->holder()->nvst12Record()->url();
        // Walks from newest to oldest and keeps the first entry met for each label, inserting at
        // the front so the original order survives. With links 1 to 3 labelled a, b, a, link 3 is
        // kept, then 2, and 1 is dropped, leaving 2, 3. Bare links and null entries have no label
        // to compare and are kept.
        std::vector<UploadedPhoto> kept;
        for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
            auto photo = std::get_if<std::shared_ptr<ImageResult>>(&*it);
            bool later = photo && *photo && std::any_of(kept.begin(), kept.end(), [&](const UploadedPhoto& entry) {
                             auto other = std::get_if<std::shared_ptr<ImageResult>>(&entry);
                             return other && *other && (*other)->imgLabel() == (*photo)->imgLabel();
                         });
            if (!later) kept.insert(kept.begin(), *it);
        }
        stored = std::move(kept);
    };
    // What goes is the step as it is at this tap: nothing that happens to
    // the screen while the send is out changes it.
    saveData();
    auto submitter = std::make_shared<ChecklistSubmitter>(std::move(parameters));
    bool sent = submitter->send([weak](const ChecklistSubmitter::Outcome& outcome) {
        if (auto self = weak.lock()) self->submitted(outcome);
    });
    // One refused (another send under way) leaves that send alone.
    if (!sent) return;
    // Another person signing in while it is out stops it: the step, with the
    // photographs stored so far as their links, is kept for later as
    // "Upload sau" keeps it. A step that can only be sent (active on the
    // server, a finished task) is never kept: it goes with the screens of
    // the person before.
    if (!uploadSauBtn_->isHidden()) {
        // saveData runs again here because photographs may have been stored since the tap; they
        // are then kept as links instead of as new pictures. The row is built at once and captured
        // by value, so later changes to the holder or the settings cannot reach it.
        submitter->submission().keepIfAnotherPersonSignsIn([weak] {
            auto self = weak.lock();
            if (!self) return;
            self->saveData();
            ChecklistSubmitter::keepRowForLater([row = self->keptRow()] { return row; }, [](bool stored) {
                AppLog::log(stored ? "The stopped send's step is kept for later"
                                   : "The stopped send's step could not be kept");
            });
        });
    }
    // Set only after the send was accepted, so a refused tap does not replace the submitter of the
    // send that is still running.
    submitter_ = std::move(submitter);
}

// Progress may be reported before upload() has stored its submitter, and with none there is no
// overlay to write on.
void NgoaiViEndStepViewController::showProgress(float fraction) {
    if (!submitter_) return;
    const auto& submission = submitter_->submission();
    submission.setOverlayText(kProgressText);
    submission.setOverlayProgress(fraction);
}

// On failure the record and the grid stay as they are, which is what makes a second press
// possible. On success the holder is emptied at once, before the person has answered, and the
// screen is left from the answer's button.
void NgoaiViEndStepViewController::submitted(const ChecklistSubmitter::Outcome& outcome) {
    if (!outcome.accepted) {
        // Everything stays: a new press sends only what is not stored yet.
        ChecklistSubmitter::presentFailure(outcome, sharedAs<UIViewController>(), true);
        return;
    }
    holder()->clearData();
    // Goes together with clearing the holder: otherwise the next saveData would compare the
    // emptied record with photographs of the finished send.
    handedOver_.clear();
    auto weak = weakEnd();
    // Shown from the top; the step is left once the person answered it.
    outcome.submission.showAnswer("0", kAlertTitle, outcome.message, "OK", [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Set before leaving, so the flag is already in place when the next screen appears.
        self->holder()->setFlagUploadChecklist_success("true");
        self->leave();
    });
}

// An ad-hoc survey on the inspection screen goes on to a new inspection list; other cases return
// to the root of the navigation stack, and without a navigation controller nothing happens.
void NgoaiViEndStepViewController::leave() {
    if (!style_.maintenance && NgoaiViSettings::mode() == NgoaiViSettings::kAdHocSurvey) {
        showNewInspectionList();
        return;
    }
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

// ==== Upload later ================================================================

std::string NgoaiViEndStepViewController::createJSONSaveLocal() const {
    return NgoaiViDocument::storedForm(*holder(), style_.maintenance ? NgoaiViDocument::StoredForm::maintenance
                                                                     : NgoaiViDocument::StoredForm::inspection);
}

// Describes the step as one stored row. The JSON comes from the holder's record, so saveData must
// have run before. The values are given by position and have to follow the field order of KeptRow.
ChecklistSubmitter::KeptRow NgoaiViEndStepViewController::keptRow() const {
    auto run = holder();
    std::string mode = NgoaiViSettings::mode();
    ChecklistSubmitter::KeptRow row{checklistIdSetting(),   "NgoaiVi",           run->typePop(),
                                    createJSONSaveLocal(),  run->checkNamePop(), run->checkListName(),
                                    run->maintainCode(),    run->timeLine(),     run->checkListType(),
                                    ""};
    // A maintenance row is complete here. An inspection row takes the mode as its type, and then
    // the mode decides the rest: ad hoc gets id "0", the current time and the cabtype, kInspection
    // keeps the holder's id and timeLine, and any other mode keeps the id with an empty timeLine.
    if (style_.maintenance) return row;
    row.checklistType = mode;
    if (mode == NgoaiViSettings::kAdHocSurvey) {
        row.checklistID = "0";
        row.timeLine = DatetimeConvert::getCurrentDateStringWithFormater("yyyy-MM-dd HH:mm:ss");
        row.cabtype = run->cabtype();
    } else if (mode != NgoaiViSettings::kInspection) {
        row.timeLine = "";
    }
    return row;
}

// Needs no network, so that check of the other button is absent. The button is disabled for as
// long as the copy is being written, and each way out has to enable it again: the missing-photo
// branch does so itself, the rest is left to kept().
void NgoaiViEndStepViewController::uploadSau_touchUpInside() {
    if (hud()) return;
    if (!holderReadyToSend()) return;
    uploadSauBtn_->setEnabled(false);
    if (!allSlotsFilled()) {
        // A store that could not be opened keeps nothing: that is said
        // instead of asking for photographs it could not keep either.
        auto store = CoreDataHandler::getInstance();
        showAlertBox(kAlertTitle, store->isAvailable()
                                      ? std::string(kMissingPhotos)
                                      : store->troubleMessage().value_or(AlertTexts::kStoreUnreadable));
        uploadSauBtn_->setEnabled(true);
        return;
    }
    showLoading();
    saveData();
    auto weak = weakEnd();
    // The row is built when keepRowForLater asks for it, from the record that saveData has just
    // filled. Moving saveData below this call could store the step without its latest photographs.
    ChecklistSubmitter::keepRowForLater(
        [weak] {
            auto self = weak.lock();
            return self ? self->keptRow() : ChecklistSubmitter::KeptRow{};
        },
        [weak](bool stored) {
            if (auto self = weak.lock()) self->kept(stored);
        });
}

// Ends what uploadSau_touchUpInside began: the overlay and the disabled button are reset first,
// whatever the result, so after a failure the person can simply press again with the photographs
// still in place.
void NgoaiViEndStepViewController::kept(bool stored) {
    stopLoading();
    uploadSauBtn_->setEnabled(true);
    if (!stored) {
        AppLog::log("Can't Save!");
        // A full phone or a store that cannot be written says so.
        showAlertBox(kAlertTitle, CoreDataHandler::getInstance()->troubleMessage().value_or(kNotKeptMessage));
        return;
    }
    // An ad-hoc survey ends on the alert's "OK" with a new inspection list.
    if (!style_.maintenance && NgoaiViSettings::mode() == NgoaiViSettings::kAdHocSurvey) {
        auto weak = weakEnd();
        VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), kAlertTitle, style_.keptMessage, "OK", [weak] {
            if (auto self = weak.lock()) self->leave();
        });
        return;
    }
    // The kept checklist is done with: the task list comes back at once and
    // says where the work went.
    if (style_.maintenance) holder()->setFlagSaveLocal_success("true");
    // Fetched before the pop, because a popped screen no longer has a navigation controller. The
    // alert is shown on the navigation controller for the same reason: this screen is on its way
    // out and could not carry it.
    auto navigation = navigationController();
    if (!navigation) {
        showAlertBox(kAlertTitle, style_.keptMessage);
        return;
    }
    navigation->popToRootViewControllerAnimated(true);
    VeveHelper::showAlertVCtrlYesNo(navigation, kAlertTitle, style_.keptMessage, "OK");
}

// ==== The two screens ===============================================================

NgoaiViStep12ViewController::NgoaiViStep12ViewController()
    : NgoaiViEndStepViewController(kNibName, {"Bước bảo trì 12", true,
                                              "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca bảo trì."}) {}

std::shared_ptr<UploadImageQueueBase> NgoaiViStep12ViewController::uploadImageQueueBTNV() const {
    return createUploadQueueBTNV();
}

KSNVStep12ViewController::KSNVStep12ViewController()
    : NgoaiViEndStepViewController(kNibName, {"Bước khảo sát 12", false,
                                              "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca khảo sát."}) {}

std::shared_ptr<UploadImageQueueBase> KSNVStep12ViewController::uploadImageQueueKSNV() const {
    return createUploadQueueKSNV();
}

// Both names lead to the same upload() as the button, but skip the photo and network checks made
// in the button's action.
void KSNVStep12ViewController::uploadDataKSNV() { upload(); }
void KSNVStep12ViewController::createDataForKSNV() { upload(); }

// Takes the mode as an argument instead of from the settings, so a form can be built for a mode
// that is not the current one. "KSNV" gives the inspection envelope, and a mode that
// endStepEnvelope does not know gives "{}".
std::string KSNVStep12ViewController::createJSONWithTypeNgoaiVi(const std::string& mode) const {
    return NgoaiViDocument::uploadForm(*ShareData::instance()->ngoaiViProxy(), NgoaiViDocument::endStepEnvelope(mode),
                                       NSUserDefaults::standardUserDefaults()
                                           .stringForKey(NgoaiViSettings::kChecklistIdKey)
                                           .value_or(""));
}

// Has to run before either screen is requested by its nib name. Each factory call makes a fresh
// screen, so photographs in the grid are not carried over from an earlier visit except through the
// shared holder.
void registerNgoaiViEndStepScreens() {
    ScreenFactory::registerNib(NgoaiViStep12ViewController::kNibName,
                               [] { return std::make_shared<NgoaiViStep12ViewController>(); });
    ScreenFactory::registerNib(KSNVStep12ViewController::kNibName,
                               [] { return std::make_shared<KSNVStep12ViewController>(); });
}
