/*
 * Collects four photos, a position, a power value and a note for one acceptance point, then sends
 * them at once or keeps them on the device. The values live in the shared acceptance form that
 * ShareValues holds; fields, note and photo grid write their changes into it as they happen.
 * viewDidLoad claims that form before reading it, and fills the screen from it. Both action
 * buttons go through afterPress, which ends editing, checks the form and only then calls upload or
 * uploadSau. A code "0" answer or a written copy resets the form and returns to the root screen,
 * while a refused check leaves the form filled.
 */
#include "acceptance/AcepptanceStepTwoController.h"

#include <algorithm>

#include "acceptance/AcceptanceListSupport.h"
#include "acceptance/AcceptanceUpload.h"
#include "foundation/controls/PhotoViewers.h"
#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageQueue.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "map/SearchViewController.h"
#include "platform/graphics/UIImage.h"
#include "platform/core/Dispatch.h"
#include "platform/location/Location.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScreenFactory.h"

namespace {

// Slot names in grid order, paired by index with slotLabels() in viewDidLoad. The loop there
// counts the labels, so this list must not be shorter than they are.
const std::vector<std::string> kStepTwoCaptions = {"Bên ngoài", "Bên trong", "Coupler", "Đo công suất"};

// Creates an empty form when none is held, so callers need no null check. Callbacks call it again
// each time instead of keeping a pointer, and so write to the form held at that moment.
std::shared_ptr<AcceptanceModel> stepTwoForm() {
    auto values = ShareValues::instance();
    if (!values->acceptanceModel()) values->setAcceptanceModel(std::make_shared<AcceptanceModel>());
    return values->acceptanceModel();
}

// A comma counts as a separator just like a dot, because endEditingPower turns it into one later.
bool hasSeparator(const std::string& text) { return text.find_first_of(".,") != std::string::npos; }

}  // namespace

// ==== Rules =======================================================================

bool AcepptanceStepTwoController::shouldChangePower(const std::string& current, NSRange range,
                                                    const std::string& string) {
    // Clamps the range to the text: substr throws on a start past the end, and the length sum at
    // the bottom relies on length not exceeding the current size. With "12.5", a range at 2 of
    // length 1 and an empty string, next becomes "125".
    size_t from = std::min<size_t>(range.location, current.size());
    size_t length = std::min<size_t>(range.length, current.size() - from);
    std::string next = current.substr(0, from) + string + current.substr(from + length);
    // The whole resulting text is tested, not just the new part, so pasted letters are refused
    // along with typed ones.
    for (char c : next)
        if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-')) return false;
    // A typed separator needs a number to follow and may come only once: "12" accepts it, while an
    // empty field, a lone "-" or "1.5" does not.
    if (string == "." || string == ",") {
        if (hasSeparator(current) || current.empty() || current == "-") return false;
        // A dot needs a digit before it. Typed at the front of "12" it lands at index 0, and typed
        // right after the sign of "-12" it lands at index 1; both are refused.
        size_t dot = next.find('.');
        if (dot == 0) return false;
        if (current.find('-') != std::string::npos && dot == 1) return false;
    }
    // The sign may stand only once and only in front: typed before "5" it gives "-5" and passes,
    // typed after it gives "5-" and is refused.
    if (string == "-") {
        if (current.find('-') != std::string::npos || next.find('-') != 0) return false;
    }
    // Measures the text as it would be after the edit. The field takes up to 100 characters; the
    // shorter limit named in the message for code 4 is not applied while typing.
    return current.size() - length + string.size() <= 100;
}

// Brings a typed power to its stored form: "3,5" becomes "3.5", "12," becomes "12" and a lone "-"
// becomes empty. Running it on its own result changes nothing, which the two end-of-editing hooks
// rely on.
std::string AcepptanceStepTwoController::endEditingPower(const std::string& text) {
    std::string out = text;
    std::replace(out.begin(), out.end(), ',', '.');
    size_t dot = out.find('.');
    // The test holds only when the first dot is also the last character, so the erase takes away
    // that single dot and leaves "3.5" alone.
    if (dot != std::string::npos && dot + 1 == out.size()) out.erase(std::remove(out.begin(), out.end(), '.'), out.end());
    if (out == "-") out.clear();
    return out;
}

// Gives the code that lackInfoMessage turns into text; afterPress goes on only with 0. Photos are
// checked before the values, so a form lacking both a photo and a power reports the photo first.
int AcepptanceStepTwoController::checkFinishStepTwo(const AcceptanceModel& form, const std::string& power,
                                                    const std::string& position) {
    // A form with fewer entries than slot keys counts as lacking photos, even if the entries it
    // has are filled.
    if (form.mArrayImage().size() < AcceptanceModel::kSlotKeys.size()) return 1;
    for (const auto& slot : form.mArrayImage())
        if (std::holds_alternative<std::monostate>(slot)) return 1;
    // The values are checked as the kept list checks a kept copy.
    return AcceptanceUpload::valuesLack(form.planCode(), form.tdName(), power, position);
}

// Codes without a text, 0 among them, give an empty string, so callers test for 0 before asking
// for the message.
std::string AcepptanceStepTwoController::lackInfoMessage(int code) {
    switch (code) {
    case 1: return "Bạn chưa cập nhật đủ 4 hình, vui lòng cập nhật lại!";
    case 2: return "Bạn chưa nhập công suất, vui lòng cập nhật lại!";
    case 3: return "Bạn chưa chọn vị trí, vui lòng cập nhật lại!";
    case 4: return "Công suất nhập không được quá 10 ký tự, vui lòng cập nhật lại!";
    case 5: return AlertTexts::kKeptCopyDamaged;
    default: return "";
    }
}

// The cleaning runs over the complete name, so dots and slashes from the helper's part go as well
// as those in the plan or point. A piece such as "A 1/2.b" comes out as "A@12b".
std::string AcepptanceStepTwoController::photoName(const std::string& plan, const std::string& point,
                                                   const std::string& date, const std::string& milliseconds) {
    std::string name = VeveHelper::fullnameImageWithToolName(kToolName, plan + "_" + point, date, milliseconds);
    std::string out;
    for (char c : name) {
        if (c == '.' || c == '/') continue;
        out.push_back(c == ' ' ? '@' : c);
    }
    return out;
}

// One queue for the life of the process, made on the first call. It outlives any single step, so
// callbacks given to it must not assume the step still exists.
std::shared_ptr<UploadImageQueue2> AcepptanceStepTwoController::createUploadQueue() {
    static std::shared_ptr<UploadImageQueue2> queue = std::make_shared<UploadImageQueue2>();
    return queue;
}

// ==== View ========================================================================

void AcepptanceStepTwoController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    scroll_view_ = std::make_shared<UIScrollView>(bounds);
    scroll_view_->setOutletName("scroll_view");
    root->addSubview(scroll_view_);
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    // The vertical positions are fixed and follow from each other: the grid ends at 304, the
    // position field starts 10 below at 314, the power field at 364 and the note at 414. Changing
    // one height means moving everything under it.
    collection_image_ = std::make_shared<UICollectionView>(CGRectMake(10, 10, width - 20, 294), layout);
    collection_image_->setOutletName("collection_image");
    auto field = [&](const char* outlet, const char* placeholder, CGFloat y) {
        auto made = std::make_shared<UITextField>(CGRectMake(10, y, width - 20, 40));
        made->setOutletName(outlet);
        made->setPlaceholder(placeholder);
        return made;
    };
    tf_getLocation_ = field("tf_getLocation", "Vị trí", 314);
    tf_capacity_ = field("tf_capacity", "Công suất", 364);
    // The decimal pad shows the separator of the phone's region, a dot or a comma, so
    // shouldChangePower has to accept both.
    tf_capacity_->setKeyboardType(UIKeyboardTypeDecimalPad);
    // Ends at width - 50, which leaves a gap of 5 before the clear button that starts at width -
    // 45.
    tv_note_ = std::make_shared<UITextView>(CGRectMake(10, 414, width - 60, 80));
    tv_note_->setOutletName("tv_note");
    // Lies over the top of the note, as it is added after it in the list below. Interaction is off
    // so that taps reach the note underneath.
    tv_placeholder_ = field("tv_placeholder", "", 414);
    tv_placeholder_->setUserInteractionEnabled(false);
    bt_clear_note_ = UIButton::buttonWithType(UIButtonTypeCustom);
    bt_clear_note_->setFrame(CGRectMake(width - 45, 414, 35, 35));
    bt_clear_note_->setOutletName("bt_clear_note");
    bt_clear_note_->setTitle("X");
    uploadSauBtn_ = UIButton::buttonWithType(UIButtonTypeCustom);
    uploadSauBtn_->setFrame(CGRectMake(10, 510, width - 20, 44));
    uploadSauBtn_->setOutletName("uploadSauBtn");
    uploadSauBtn_->setTitle("Upload sau");
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{collection_image_, tf_getLocation_, tf_capacity_,
                                                                 tv_note_, tv_placeholder_, bt_clear_note_,
                                                                 uploadSauBtn_})
        scroll_view_->addSubview(view);
    setView(root);
}

// The order matters: the claim comes before the form is read, the stored links are gathered before
// the grid is built, and the grid exists before photos are placed in it.
void AcepptanceStepTwoController::viewDidLoad() {
    BaseController::viewDidLoad();
    // The acceptance form is this step's while it lives: another point set
    // or a weld opened meanwhile would reset it.
    claimHolder(HolderClaims::kAcceptance, &ShareValues::acceptanceRecord);
    auto form = stepTwoForm();
    // The handlers below are stored in objects this step owns, so a strong pointer in them would
    // keep the step alive for good.
    auto weak = weakTwo();
    setTitle(form->tdName());
    leftButton_ = UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_prev"), UIBarButtonItemStylePlain, [weak] {
        if (auto self = weak.lock()) self->backButtonPressed();
    });
    leftButton_->setOutletName("ic_prev");
    leftButton_->setAccessibilityLabel("Quay lại");
    rightButton_ = UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_upload"), UIBarButtonItemStylePlain, [weak] {
        if (auto self = weak.lock()) self->uploadPressed();
    });
    rightButton_->setOutletName("ic_upload");
    rightButton_->setAccessibilityLabel("Upload");
    navigationItem()->setLeftBarButtonItem(leftButton_);
    navigationItem()->setRightBarButtonItem(rightButton_);

    // The slots: the shared photo-slot grid over the form's four entries.
    arrTitle_ = kStepTwoCaptions;
    arrLabel_ = AcceptanceUpload::slotLabels();
    std::vector<PhotoSlot> slots;
    for (size_t i = 0; i < arrLabel_.size(); ++i) slots.push_back({arrTitle_[i], arrLabel_[i], true});
    // Only slots holding a link are taken, so positions in stored_ are not slot numbers: with
    // links in slots 0 and 3, the photo of slot 3 sits at index 1. The title travels with each
    // entry.
    for (const auto& slot : form->mArrayImage())
        if (const auto* link = std::get_if<std::shared_ptr<LinkImageModel>>(&slot); link && *link)
            stored_.emplace_back(ImageResult::parseDataWithImgLink((*link)->link(), (*link)->title()));
    // These callbacks read the form when they run instead of capturing values, so a photo taken
    // later is stamped and named from what the form holds then.
    PhotoSlotGrid::Strategies strategies;
    strategies.stampText = [] { return stepTwoForm()->tdName(); };
    strategies.stampLocation = [weak] {
        auto self = weak.lock();
        return self ? self->deviceLocation() : std::string();
    };
    strategies.photoName = [] {
        auto current = stepTwoForm();
        return photoName(current->planCode(), current->tdName(), DatetimeConvert::getDateNowForFormatNameUpLoadImage(),
                         VeveHelper::getMileSecondsDateNowToString());
    };
    // Answers with nothing when the step is gone, so the grid is not left waiting. On success
    // getFileByKey has already put the address on the photo, which is why it can be read back
    // here.
    strategies.lookup = [weak](const std::shared_ptr<ImageResult>& photo,
                               std::function<void(std::optional<std::string>)> completion) {
        auto self = weak.lock();
        if (!self) return completion(std::nullopt);
        self->getFileByKey(photo, [photo, completion](bool found) {
            completion(found ? std::optional<std::string>("http://" + photo->imgLinkDownload()) : std::nullopt);
        });
    };
    strategies.cameraOnly = true;
    // Carries a grid change into the form, which is what the check and the upload read. A fresh
    // photo replaces whatever the slot held; without one the slot is emptied, and
    // checkFinishStepTwo then reports a missing photo.
    strategies.changed = [weak](size_t slot) {
        auto self = weak.lock();
        if (!self) return;
        auto current = stepTwoForm();
        auto entries = current->mArrayImage();
        if (slot >= entries.size()) return;
        const auto& fresh = self->grid_->arrUpload();
        if (slot < fresh.size() && fresh[slot])
            entries[slot] = fresh[slot];
        else
            entries[slot] = std::monostate{};
        current->setMArrayImage(std::move(entries));
    };
    strategies.showFilled = [weak](size_t slot) {
        auto self = weak.lock();
        return self && self->showSlotPhoto(slot);
    };
    grid_ = std::make_shared<PhotoSlotGrid>(
        slots,
        [weak]() -> std::vector<UploadedPhoto>& {
            // The grid gets a reference, so something must still exist to refer to after the step
            // is gone; the static empty list serves for that.
            static std::vector<UploadedPhoto> none;
            auto self = weak.lock();
            return self ? self->stored_ : none;
        },
        strategies);
    grid_->initArr();
    grid_->attach(collection_image_, sharedAs<UIViewController>());
    // Photos taken earlier but not yet turned into links go back to the grid under their own slot
    // number. Linked photos reach it through stored_ instead.
    const auto& entries = form->mArrayImage();
    for (size_t slot = 0; slot < entries.size(); ++slot)
        if (const auto* photo = std::get_if<std::shared_ptr<PhotoUpload>>(&entries[slot]); photo && *photo)
            grid_->place(slot, *photo);
    grid_->restore([](bool) {});

    tf_capacity_->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(weak.lock()));
    tf_getLocation_->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(weak.lock()));
    // Stores the raw text on each edit, so the form may hold "12," for a while, until finishPower
    // tidies it when editing ends.
    tf_capacity_->addTarget(
        [weak] {
            if (auto self = weak.lock()) stepTwoForm()->setPower(self->tf_capacity_->text());
        },
        UIControlEventEditingChanged);
    tf_getLocation_->setText(form->latlng());
    tf_capacity_->setText(form->power());
    tv_note_->setDelegate(std::static_pointer_cast<UITextViewDelegate>(weak.lock()));
    tv_note_->setText(form->note());
    showNote();
    bt_clear_note_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->clearTvNote();
        },
        UIControlEventTouchUpInside);
    uploadSauBtn_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->uploadSauBtn_touchUpInside();
        },
        UIControlEventTouchUpInside);
    // While an acceptance is active the keep-for-later button is hidden, which leaves uploading
    // now as the only way to finish.
    uploadSauBtn_->setHidden(ShareValues::instance()->isAcceptanceActive());
    // Updates start with the screen, since deviceLocation reads this manager when a photo is
    // stamped and a first position can take a while to arrive.
    locationManager_ = std::make_shared<CLLocationManager>();
    locationManager_->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
    locationManager_->setDistanceFilter(kCLDistanceFilterNone);
    locationManager_->startUpdatingLocation();
}

void AcepptanceStepTwoController::viewWillAppear(bool animated) {
    BaseController::viewWillAppear(animated);
    // The position can change in the form while the map covers this screen, so the field is
    // refreshed on each return. An empty position leaves the field as it is.
    auto form = stepTwoForm();
    if (!form->latlng().empty()) tf_getLocation_->setText(form->latlng());
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(false);
}

void AcepptanceStepTwoController::viewDidAppear(bool animated) {
    BaseController::viewDidAppear(animated);
    ShareFunctions::setIsRefeshStepTwo(false);
}

std::string AcepptanceStepTwoController::deviceLocation() const { return VeveHelper::stampLocation(locationManager_); }

// Call this after each change of the note's text: the hint and the clear button follow from
// whether the note is empty, and must not show together.
void AcepptanceStepTwoController::showNote() {
    bool empty = tv_note_->text().empty();
    tv_placeholder_->setText(empty ? kPlaceholder : "");
    bt_clear_note_->setHidden(empty);
}

// ==== Actions =====================================================================

void AcepptanceStepTwoController::backButtonPressed() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// With action "1" the map is pushed on top of this step. With any other action, an unset one
// included, the step pops itself and returns to the screen beneath it.
void AcepptanceStepTwoController::showGetLocation() {
    auto navigation = navigationController();
    if (!navigation) return;
    if (action_ != std::optional<std::string>("1")) {
        navigation->popViewControllerAnimated(true);
        return;
    }
    auto map = std::dynamic_pointer_cast<SearchViewController>(
        ScreenFactory::instantiateViewControllerWithIdentifier("MainStoryboard", "SearchViewController"));
    if (!map) return;
    map->setSearch_type(12);
    map->setLatLngPoint_Acceptance(stepTwoForm()->latlng());
    // Set before the push, so the map finds the flag already in place when it loads.
    ShareValues::instance()->setUpdatedPoint_getLocationAcceptance("true");
    navigation->pushViewController(map, true);
}

// Updates the form and the hint itself instead of counting on textViewDidChange, which is meant
// for the user's own edits.
void AcepptanceStepTwoController::clearTvNote() {
    tv_note_->setText("");
    stepTwoForm()->setNote("");
    showNote();
}

// The bar buttons are made in viewDidLoad and may still be null, whereas the keep button exists
// from loadView on.
void AcepptanceStepTwoController::setButtonsEnabled(bool enabled) {
    if (leftButton_) leftButton_->setEnabled(enabled);
    if (rightButton_) rightButton_->setEnabled(enabled);
    uploadSauBtn_->setEnabled(enabled);
}

void AcepptanceStepTwoController::uploadPressed() { afterPress(true); }
void AcepptanceStepTwoController::uploadSauBtn_touchUpInside() { afterPress(false); }

// Common path of both buttons: readiness of the claim, then for an upload the submission, then end
// of editing, then the delayed check that leads to upload or uploadSau.
void AcepptanceStepTwoController::afterPress(bool uploadNow) {
    // The form goes (or is kept) for the point this step was opened for, or
    // not at all.
    if (!holderReadyToSend()) return;
    // Uploading now is one submission from this tap to its answered outcome
    // (while it runs the input gate keeps both buttons out of reach).
    if (uploadNow) {
        // An empty result means no submission was started, and the press ends there. Otherwise it
        // is held in submission_, through which the later callbacks show their outcome.
        auto started = Submission::start(sharedAs<UIViewController>(), "point-set acceptance");
        if (!started) return;
        submission_ = std::move(started);
    }
    // Ending the editing runs finishPower on the power field, so the check below sees "12" and not
    // "12,".
    view()->endEditing(true);
    // Keeping is no submission: the buttons are off until the copy is
    // written, so a second press keeps nothing twice.
    if (!uploadNow) setButtonsEnabled(false);
    auto weak = weakTwo();
    // The check runs later on the main queue, after the keyboard has been told to go. The step may
    // have closed by then, hence the weak pointer.
    DispatchQueue::main()->asyncAfter(0.3, [weak, uploadNow] {
        auto self = weak.lock();
        if (!self) return;
        // Enabling this early lets no second press in: touches arrive on the main thread, and
        // uploadSau follows within this same block. A refused check also leaves the buttons
        // usable.
        if (!uploadNow) self->setButtonsEnabled(true);
        // Power and position are checked as the fields show them; the photos, plan and point come
        // from the form.
        int code = checkFinishStepTwo(*stepTwoForm(), self->tf_capacity_->text(), self->tf_getLocation_->text());
        if (code != 0) {
            // Nothing went: the refusal is the upload's outcome.
            if (uploadNow)
                return self->submission_.showOutcome(kErrorTitle, lackInfoMessage(code), kOk, Submission::Told::ownText());
            return self->showError(lackInfoMessage(code));
        }
        if (uploadNow)
            self->upload();
        else
            self->uploadSau();
    });
}

// Each way out that still finds the step must show an outcome through submission_, since the
// submission begun in afterPress runs until then. A failed photo stays on this step with the form
// filled, so the user can press again.
void AcepptanceStepTwoController::upload() {
    if (!SiUtils::checkNetworkAvailable()) {
        // Nothing went: the stop is the upload's outcome.
        return submission_.showOutcome(kErrorTitle, kNoNetworkMessage, kOk, Submission::Told::ownText());
    }
    // The queue is shared by the whole process and can call back after this step has closed.
    auto weak = weakTwo();
    AcceptanceUpload::Callbacks callbacks;
    callbacks.photoFailed = [weak](const NSError& error) {
        auto self = weak.lock();
        if (!self) return;
        self->submission_.showOutcome(kErrorTitle, AcceptanceUpload::photoErrorMessage(error), kOk, Submission::Told::ownText());
    };
    callbacks.answered = [weak](const std::string& code, const std::string& message) {
        if (auto self = weak.lock()) self->finishAnswered(code, message);
    };
    callbacks.updateFailed = [weak](const NSError& error) {
        auto self = weak.lock();
        if (!self) return;
        showSendFailure(self->submission_, error);
        // Back at the root; the form keeps its values and stored keys.
        if (auto navigation = self->navigationController()) navigation->popToRootViewControllerAnimated(true);
    };
    // The shared form itself is handed over, not a copy, so what sending changes in it, such as
    // stored photo keys, is still there for another try.
    AcceptanceUpload::send(stepTwoForm(), createUploadQueue(), ShareValues::instance()->tokenUploadImageVaultrix(),
                           std::move(callbacks));
}

void AcepptanceStepTwoController::finishAnswered(const std::string& code, const std::string& message) {
    // Raised for each answered code, not just "0", so a refusal by the server also asks for a
    // refresh.
    ShareFunctions::setIsRefeshAll(true);
    auto weak = weakTwo();
    AcceptanceListSupport::showUpdateAnswer(submission_, code, message, [weak, code] {
        // Only an accepted acceptance ends the form; another code leaves it
        // as it is, to send again.
        if (code != "0") return;
        // The form is reset before the root reappears, so step 1 shows no
        // point chosen: the wizard's own reset.
        auto self = weak.lock();
        if (!self) {
            // The step is gone: the form is reset only when no other work claims it.
            ShareValues::initInput(nullptr);
            return;
        }
        // The step still exists here, so the reset is made under its own claim; the branch above
        // has no claim to give and passes null.
        self->chooseHeld([&self] { ShareValues::initInput(self->ownClaim()); });
        if (auto navigation = self->navigationController()) navigation->popToRootViewControllerAnimated(true);
    });
}

void AcepptanceStepTwoController::uploadSau() {
    showLoading();
    // The copy is written before anything is reset. If that fails, the form keeps its values and
    // the user can try again or upload now.
    if (!AcceptanceKeptCopies::insert(*stepTwoForm())) {
        hideLoading();
        // A full phone or a store that cannot be written says so.
        showError(CoreDataHandler::getInstance()->troubleMessage().value_or(
            "Không lưu được tập điểm trên thiết bị, vui lòng thử lại!"));
        return;
    }
    ShareFunctions::setIsRefeshAll(true);
    // Must follow the written copy, since it empties the form, and come before the saved flag
    // below, which is set on the form held after the reset.
    chooseHeld([this] { ShareValues::initInput(ownClaim()); });
    auto navigation = navigationController();
    hideLoading();
    // Set before the root reappears: the home then shows its kept page.
    stepTwoForm()->setSaveLocal_finish("true");
    if (navigation) navigation->popToRootViewControllerAnimated(true);
    // Given no presenting controller, because the pop above takes this step off the screen.
    VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", "Hoàn thành quá trình lưu trữ, bạn có thể upload sau tập điểm.",
                                    "OK");
}

// Opens the viewer that fits the slot's content and returns true. An empty slot or one out of
// range returns false with nothing presented.
bool AcepptanceStepTwoController::showSlotPhoto(size_t slot) {
    const auto& entries = stepTwoForm()->mArrayImage();
    if (slot >= entries.size()) return false;
    constexpr int kSlideUp = 1;
    std::shared_ptr<UIViewController> viewer;
    if (const auto* stored = std::get_if<std::shared_ptr<LinkImageModel>>(&entries[slot]); stored && *stored) {
        const auto& link = (*stored)->link();
        // The form's own download address comes first. Only when it is empty does the loop look
        // for a photo with the same link in stored_, and it stops changing the value once an
        // address is found.
        std::string download = (*stored)->link_download();
        // The address the lookup resolved is kept with the grid's copy.
        for (const auto& entry : stored_)
            if (const auto* resolved = std::get_if<std::shared_ptr<ImageResult>>(&entry);
                download.empty() && resolved && *resolved && (*resolved)->imgLink() == link)
                download = (*resolved)->imgLinkDownload();
        auto big = ShowBigImageViewController::initWithNibName(
            "ShowBigImageViewController", nullptr, link.find('/') != std::string::npos ? link : "http://" + download);
        // The viewer stores this handler, so holding it strongly here would make it keep itself
        // alive.
        std::weak_ptr<UIViewController> weakBig = big;
        big->setDismissHandler([weakBig] {
            if (auto shown = weakBig.lock()) PopupPresenter::dismiss(shown, kSlideUp);
        });
        viewer = big;
    } else if (const auto* fresh = std::get_if<std::shared_ptr<PhotoUpload>>(&entries[slot]); fresh && *fresh) {
        // A photo without a decoded image in memory is decoded from its stored bytes.
        auto image = (*fresh)->image() ? (*fresh)->image() : UIImage::imageWithData((*fresh)->dataImage());
        auto photo = ShowBigPhotoViewController::initWithNibName("ShowBigPhotoView", nullptr, image);
        std::weak_ptr<UIViewController> weakPhoto = photo;
        photo->setDismissHandlers([weakPhoto] {
            if (auto shown = weakPhoto.lock()) PopupPresenter::dismiss(shown, kSlideUp);
        });
        viewer = photo;
    } else {
        return false;
    }
    viewer->view()->setFrame(view()->frame());
    PopupPresenter::present(sharedAs<UIViewController>(), viewer, kSlideUp);
    return true;
}

// Resolves a photo's key to a download address and writes it into the photo before reporting true.
// Each branch calls completion, so the caller gets an answer on failure too.
void AcepptanceStepTwoController::getFileByKey(const std::shared_ptr<ImageResult>& photo,
                                               std::function<void(bool found)> completion) {
    if (!SiUtils::checkNetworkAvailable()) {
        showErrorNotNetWork();
        return completion(false);
    }
    auto values = ShareValues::instance();
    auto weak = weakTwo();
    values->uploadImageVaultrixProxy()->getFileByKey(
        values->tokenUploadImageVaultrix(), photo->imgLink(),
        [weak, photo, completion](const std::optional<std::string>& link, const std::string& code,
                                  const std::string& message) {
            if (code == "0" && link) {
                std::vector<std::string> parts;
                size_t start = 0;
                // Splits on "|" and adds the piece after the last bar below. The address is the
                // third piece: "a|b|host/x.jpg" gives "host/x.jpg", while "a|b" has only two
                // pieces and counts as not found.
                for (size_t bar; (bar = link->find('|', start)) != std::string::npos; start = bar + 1)
                    parts.push_back(link->substr(start, bar - start));
                parts.push_back(link->substr(start));
                if (parts.size() > 2) {
                    photo->setImgLinkDownload(parts[2]);
                    return completion(true);
                }
                return completion(false);
            }
            // Only the message depends on the step still being open; completion is called either
            // way.
            if (auto self = weak.lock()) self->showAlertBox("Thông Báo", message);
            completion(false);
        },
        [weak, completion](const NSError& error) {
            if (auto self = weak.lock()) self->showError(error.localizedDescription());
            completion(false);
        });
}

// ==== Delegates ===================================================================

bool AcepptanceStepTwoController::textFieldShouldBeginEditing(const std::shared_ptr<UITextField>& field) {
    // The position is never typed: returning false keeps the keyboard away, and the tap leads to
    // the map choice instead.
    if (field != tf_getLocation_) return true;
    showGetLocation();
    return false;
}

bool AcepptanceStepTwoController::shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& field,
                                                                NSRange range, const std::string& string) {
    if (field != tf_capacity_) return true;
    return shouldChangePower(field->text(), range, string);
}

// Editing may always end; the power is tidied here, not refused.
bool AcepptanceStepTwoController::textFieldShouldEndEditing(const std::shared_ptr<UITextField>& field) {
    if (field == tf_capacity_) finishPower();
    return true;
}

void AcepptanceStepTwoController::textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) {
    // The rule gives the same text when run twice.
    if (field == tf_capacity_) finishPower();
}

// Writes the tidied text to the field first and then from the field to the form, so that what is
// shown and what is sent agree.
void AcepptanceStepTwoController::finishPower() {
    tf_capacity_->setText(endEditingPower(tf_capacity_->text()));
    stepTwoForm()->setPower(tf_capacity_->text());
}

// Keeps the form's note current with each edit, so no button has to collect it before sending or
// keeping.
void AcepptanceStepTwoController::textViewDidChange(const std::shared_ptr<UITextView>& textView) {
    stepTwoForm()->setNote(textView->text());
    showNote();
}

// The grid takes the picture in; the form learns of it through the changed callback set in
// viewDidLoad.
void AcepptanceStepTwoController::imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                                                        const UIImagePickerMediaInfo& info) {
    grid_->cameraFinished(picker, info);
}
