/*
 * Shows the second step of accepting a cable line: two end points with a position and an index
 * each, an estimated length, a read-only cable type and a note. The shared cable form in
 * ShareValues is the state behind the screen: the views are filled from it on load, and edits are
 * written back through the text delegates. An upload flushes the fields into the form, checks the
 * views after a short delay, and then sends the form as JSON. One submission object spans that
 * path and receives its outcome. Success empties the form and returns to the root, while a refused
 * upload keeps the values.
 */
#include "acceptance/CableAcepptanceStepTwoController.h"

#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceListSupport.h"
#include "acceptance/BaseDataManager.h"
#include "foundation/controls/Submission.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Dispatch.h"

namespace als = AcceptanceListSupport;

namespace {

// Creates the form on first use and stores it in ShareValues, so the callers here dereference the
// result without a null check. They work on one shared object rather than on a copy, which is why
// an edit made in a delegate is seen later by createJSON.
std::shared_ptr<CableAcceptanceModel> cableStepForm() {
    auto values = ShareValues::instance();
    if (!values->cableAcceptanceModel()) values->setCableAcceptanceModel(std::make_shared<CableAcceptanceModel>());
    return values->cableAcceptanceModel();
}

}  // namespace

// ==== Rules =======================================================================

bool CableAcepptanceStepTwoController::shouldChangeNumber(const std::string& current, const std::string& replacement) {
    // The length tested is that of the text before the edit. With six units in the field another
    // character is let in and makes seven; from then on only an empty replacement, a deletion,
    // passes. The limit of four belongs to checkFinishStepTwo and is applied at upload.
    return UTF16::length(current) < 7 || replacement.empty();
}

// Returns the number of the first rule broken, or 0 when all hold. The five empty checks come
// before the three length checks, so a first index of "12345" with an empty length gives 5, and 6
// only once the length is filled in. Lengths are counted in UTF-16 units, not bytes: four accented
// letters still pass.
int CableAcepptanceStepTwoController::checkFinishStepTwo(const std::string& firstPosition,
                                                         const std::string& firstIndex,
                                                         const std::string& lastPosition,
                                                         const std::string& lastIndex, const std::string& length) {
    if (firstPosition.empty()) return 1;
    if (firstIndex.empty()) return 2;
    if (lastPosition.empty()) return 3;
    if (lastIndex.empty()) return 4;
    if (length.empty()) return 5;
    if (UTF16::length(firstIndex) > 4) return 6;
    if (UTF16::length(lastIndex) > 4) return 7;
    if (UTF16::length(length) > 4) return 8;
    return 0;
}

// The case numbers are the return values of checkFinishStepTwo, so the two must be changed
// together. Any other number, 0 included, gives an empty string, which callers take as nothing to
// show.
std::string CableAcepptanceStepTwoController::lackInfoMessage(int check) {
    switch (check) {
    case 1: return "Bạn chưa nhập vị trí điểm đầu, vui lòng cập nhật lại!";
    case 2: return "Bạn chưa nhập chỉ số điểm đầu, vui lòng cập nhật lại!";
    case 3: return "Bạn chưa nhập vị trí điểm cuối, vui lòng cập nhật lại!";
    case 4: return "Bạn chưa nhập chỉ số điểm cuối, vui lòng cập nhật lại!";
    case 5: return "Bạn chưa nhập chiều dài cáp theo dự toán, vui lòng cập nhật lại!";
    case 6: return "Chỉ số điểm đầu nhập không được quá 4 ký tự, vui lòng cập nhật lại!";
    case 7: return "Chỉ số điểm cuối nhập không được quá 4 ký tự, vui lòng cập nhật lại!";
    case 8: return "Chiều dài cáp nhập không được quá 4 ký tự, vui lòng cập nhật lại!";
    default: return "";
    }
}

std::string CableAcepptanceStepTwoController::createJSON(const CableAcceptanceModel& form) {
    // Every element is a pair that starts with a string, which is what makes nlohmann::json build
    // an object; one entry of another shape would turn the whole list into an array. A value
    // missing from the form is sent as an empty string, not as null or a left-out key: with no
    // note set, the text holds "note":"". The cable type is shown on screen but is not sent.
    return nlohmann::json{{"id", form.cableId().value_or("")},
                          {"planCode", form.planCode().value_or("")},
                          {"name", form.cableName().value_or("")},
                          {"code", form.code().value_or("")},
                          {"startAddress", form.firstPointPosition().value_or("")},
                          {"startIndex", form.firstPointIndex().value_or("")},
                          {"endAddress", form.lastPointPosition().value_or("")},
                          {"endIndex", form.lastPointIndex().value_or("")},
                          {"estimateLength", form.cableLengthEstimate().value_or("")},
                          {"note", form.note().value_or("")}}
        .dump();
}

// ==== View ========================================================================

void CableAcepptanceStepTwoController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    scroll_view_ = als::part<UIScrollView>(root, "scroll_view", bounds);
    // The three groups are stacked by fixed offsets with gaps of 10: the first spans 10 to 160,
    // the second 170 to 320, the third 330 to 520. Changing one height means moving the groups
    // below it.
    viewGroup1_ = als::part<UIView>(scroll_view_, "viewGroup1", CGRectMake(10, 10, width - 20, 150));
    lb_firstPointName_ = als::part<UILabel>(viewGroup1_, "lb_firstPointName", CGRectMake(10, 5, width - 40, 30));
    tv_firstPointPosition_ =
        als::part<UITextView>(viewGroup1_, "tv_firstPointPosition", CGRectMake(10, 40, width - 40, 60));
    tf_firstPointIndex_ = als::part<UITextField>(viewGroup1_, "tf_firstPointIndex", CGRectMake(10, 105, width - 40, 40));
    tf_firstPointIndex_->setPlaceholder("Chỉ số điểm đầu");
    viewGroup2_ = als::part<UIView>(scroll_view_, "viewGroup2", CGRectMake(10, 170, width - 20, 150));
    lb_lastPointName_ = als::part<UILabel>(viewGroup2_, "lb_lastPointName", CGRectMake(10, 5, width - 40, 30));
    tv_lastPointPosition_ =
        als::part<UITextView>(viewGroup2_, "tv_lastPointPosition", CGRectMake(10, 40, width - 40, 60));
    tf_lastPointIndex_ = als::part<UITextField>(viewGroup2_, "tf_lastPointIndex", CGRectMake(10, 105, width - 40, 40));
    tf_lastPointIndex_->setPlaceholder("Chỉ số điểm cuối");
    viewGroup3_ = als::part<UIView>(scroll_view_, "viewGroup3", CGRectMake(10, 330, width - 20, 190));
    tf_cableLengthEstimate_ =
        als::part<UITextField>(viewGroup3_, "tf_cableLengthEstimate", CGRectMake(10, 5, width - 40, 40));
    tf_cableLengthEstimate_->setPlaceholder("Chiều dài cáp theo dự toán");
    tf_cabType_ = als::part<UITextField>(viewGroup3_, "tf_cabType", CGRectMake(10, 50, width - 40, 40));
    tf_cabType_->setEnabled(false);
    tv_note_ = als::part<UITextView>(viewGroup3_, "tv_note", CGRectMake(10, 95, width - 80, 80));
    // Lies at the same origin as the note, since UITextView has no placeholder of its own.
    // Interaction is off so that a tap goes through to the note instead of stopping here.
    tv_placeholder_ = als::part<UITextField>(viewGroup3_, "tv_placeholder", CGRectMake(10, 95, width - 80, 40));
    tv_placeholder_->setUserInteractionEnabled(false);
    // Sits to the right of the note. On a width of 320 the note ends at 250, the button runs from
    // 255 to 290, and the group is 300 wide.
    bt_clear_note_ = als::part<UIButton>(viewGroup3_, "bt_clear_note", CGRectMake(width - 65, 95, 35, 35));
    bt_clear_note_->setTitle("X");
    setView(root);
}

void CableAcepptanceStepTwoController::viewDidLoad() {
    BaseController::viewDidLoad();
    // The cable form is this step's while it lives: another cable or a
    // material opened meanwhile would reset it.
    claimHolder(HolderClaims::kCableAcceptance, &ShareValues::cableAcceptanceRecord);
    // Both setup calls read the shared form, so they come after the claim on it.
    setupMenuBarButtonItems();
    initTextField();
}

void CableAcepptanceStepTwoController::viewWillAppear(bool animated) {
    BaseController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(false);
}

void CableAcepptanceStepTwoController::viewDidAppear(bool animated) {
    BaseController::viewDidAppear(animated);
    ShareFunctions::setIsRefeshStepTwo(false);
}

void CableAcepptanceStepTwoController::viewWillDisappear(bool animated) {
    BaseController::viewWillDisappear(animated);
    // The bar belongs to the navigation controller and is shared with its other screens, so the
    // opaque look set in viewWillAppear is undone on leaving. It is set to translucent whatever it
    // was before.
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(true);
}

void CableAcepptanceStepTwoController::setupMenuBarButtonItems() {
    // The two headings are not stored fields: both are split out of the cable name, and a form
    // without a name passes an empty string.
    auto [first, second] = als::lineEnds(cableStepForm()->cableName().value_or(""));
    lb_firstPointName_->setText(first);
    lb_lastPointName_->setText(second);
    setTitle("Nghiệm thu cáp");
    auto weak = weakCableTwo();
    // The controller keeps the button and the button keeps this closure, so a strong capture would
    // form a cycle and the screen would never be released.
    leftButton_ = als::barButton("ic_prev", "Quay lại", [weak] {
        if (auto self = weak.lock()) self->backButtonPressed();
    });
    rightButton_ = als::barButton("ic_upload", "Upload", [weak] {
        if (auto self = weak.lock()) self->uploadPressed();
    });
    navigationItem()->setLeftBarButtonItem(leftButton_);
    navigationItem()->setRightBarButtonItem(rightButton_);
}

void CableAcepptanceStepTwoController::initTextField() {
    for (const auto& group : {viewGroup1_, viewGroup2_, viewGroup3_}) {
        group->layer()->setBorderColor(UIColor::lightGrayColor());
        group->layer()->setBorderWidth(1);
    }
    auto weak = weakCableTwo();
    auto self = weak.lock();
    for (const auto& field : {tf_firstPointIndex_, tf_lastPointIndex_, tf_cableLengthEstimate_}) {
        field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self));
        // The closure is held by the field itself; a strong pointer to the field inside it would
        // keep the field alive for good.
        std::weak_ptr<UITextField> weakField = field;
        // The length estimate has the delegate but no target for each keystroke. Its text reaches
        // the form when editing ends or when dismissKeyboard runs, while the two indexes are
        // stored as they are typed.
        if (field == tf_cableLengthEstimate_) continue;
        field->addTarget(
            [weak, weakField] {
                auto screen = weak.lock();
                auto edited = weakField.lock();
                if (screen && edited) screen->textFieldDidChange(edited);
            },
            UIControlEventEditingChanged);
    }
    for (const auto& textView : {tv_firstPointPosition_, tv_lastPointPosition_, tv_note_})
        textView->setDelegate(std::static_pointer_cast<UITextViewDelegate>(self));
    auto form = cableStepForm();
    tv_firstPointPosition_->setText(form->firstPointPosition().value_or(""));
    tf_firstPointIndex_->setText(form->firstPointIndex().value_or(""));
    tv_lastPointPosition_->setText(form->lastPointPosition().value_or(""));
    tf_lastPointIndex_->setText(form->lastPointIndex().value_or(""));
    tf_cableLengthEstimate_->setText(form->cableLengthEstimate().value_or(""));
    tf_cabType_->setText(form->cableType().value_or(""));
    initTextView();
    bt_clear_note_->addTarget(
        [weak] {
            if (auto screen = weak.lock()) screen->clearTvNote();
        },
        UIControlEventTouchUpInside);
}

void CableAcepptanceStepTwoController::initTextView() {
    tv_note_->setText(cableStepForm()->note().value_or(""));
    showNoteState();
}

void CableAcepptanceStepTwoController::showNoteState() {
    // Placeholder and clear button are opposites: an empty note shows the first and hides the
    // second. This has to be called after each change of the note, including those made in code.
    bool empty = tv_note_->text().empty();
    tv_placeholder_->setText(empty ? kPlaceholder : "");
    bt_clear_note_->setHidden(empty);
}

void CableAcepptanceStepTwoController::clearTvNote() {
    tv_note_->setText("");
    showNoteState();
    // Setting a text view's text in code does not call textViewDidChange, so the form and the
    // placeholder are updated by hand here.
    cableStepForm()->setNote(std::string());
}

void CableAcepptanceStepTwoController::backButtonPressed() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// ==== Keeping the form current ==========================================================

void CableAcepptanceStepTwoController::textViewDidChange(const std::shared_ptr<UITextView>& textView) {
    auto form = cableStepForm();
    if (textView == tv_firstPointPosition_) form->setFirstPointPosition(textView->text());
    if (textView == tv_lastPointPosition_) form->setLastPointPosition(textView->text());
    if (textView == tv_note_) showNoteState();
    // Runs for whichever text view changed. Rewriting the note while a position is edited only
    // stores what the note view already shows; a note that was absent becomes an empty string, and
    // createJSON sends both alike.
    form->setNote(tv_note_->text());
}

// Stores the positions once more as editing ends and always lets it end. The note needs no line
// here because textViewDidChange stores it on each change.
bool CableAcepptanceStepTwoController::textViewShouldEndEditing(const std::shared_ptr<UITextView>& textView) {
    auto form = cableStepForm();
    if (textView == tv_firstPointPosition_) form->setFirstPointPosition(textView->text());
    if (textView == tv_lastPointPosition_) form->setLastPointPosition(textView->text());
    return true;
}

void CableAcepptanceStepTwoController::textFieldDidChange(const std::shared_ptr<UITextField>& field) {
    textFieldShouldEndEditing(field);
}

// Always returns true, so a field with a missing or overlong value can still be left; such values
// are stopped at upload. Other methods call this directly, only to copy a field's text into the
// form.
bool CableAcepptanceStepTwoController::textFieldShouldEndEditing(const std::shared_ptr<UITextField>& field) {
    auto form = cableStepForm();
    if (field == tf_firstPointIndex_) form->setFirstPointIndex(field->text());
    if (field == tf_lastPointIndex_) form->setLastPointIndex(field->text());
    if (field == tf_cableLengthEstimate_) form->setCableLengthEstimate(field->text());
    return true;
}

// Editing also ends without the field being asked: the screen left while
// typing (back to step 1) forces it out. What it holds is kept then too.
void CableAcepptanceStepTwoController::textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) {
    textFieldShouldEndEditing(field);
}

bool CableAcepptanceStepTwoController::shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& field, NSRange,
                                                                     const std::string& string) {
    if (field != tf_firstPointIndex_ && field != tf_lastPointIndex_ && field != tf_cableLengthEstimate_) return true;
    return shouldChangeNumber(field->text(), string);
}

void CableAcepptanceStepTwoController::dismissKeyboard() {
    // Resigning makes UIKit call the delegates only for the view that is being edited. The direct
    // calls that follow store the indexes, the length and both positions in any case, so the form
    // matches the screen before it is sent.
    for (const auto& textView : {tv_firstPointPosition_, tv_lastPointPosition_, tv_note_}) textView->resignFirstResponder();
    for (const auto& field : {tf_firstPointIndex_, tf_lastPointIndex_, tf_cableLengthEstimate_}) {
        field->resignFirstResponder();
        textFieldShouldEndEditing(field);
    }
    textViewShouldEndEditing(tv_firstPointPosition_);
    textViewShouldEndEditing(tv_lastPointPosition_);
}

// ==== Sending =====================================================================

int CableAcepptanceStepTwoController::checkFinishStepTwo() const {
    // Checks what the views show, whereas createJSON reads the form. The two agree because the
    // delegates and dismissKeyboard copy the views into the form first.
    return checkFinishStepTwo(tv_firstPointPosition_->text(), tf_firstPointIndex_->text(),
                              tv_lastPointPosition_->text(), tf_lastPointIndex_->text(),
                              tf_cableLengthEstimate_->text());
}

void CableAcepptanceStepTwoController::showDialogLackInfo(int check) {
    std::string message = lackInfoMessage(check);
    if (!message.empty()) showAlertBox(als::kErrorTitle, message);
}

void CableAcepptanceStepTwoController::uploadPressed() {
    // The form goes for the line this step was opened for, or not at all.
    if (!holderReadyToSend()) return;
    // The line is one submission from this tap to its answered outcome: a
    // second tap meanwhile sends nothing.
    auto started = Submission::start(sharedAs<UIViewController>(), "cable line acceptance");
    if (!started) return;
    submission_ = std::move(started);
    dismissKeyboard();
    auto weak = weakCableTwo();
    // The closure holds the screen weakly: if it is released during the 0.3 seconds, nothing is
    // checked or sent. The checks run after the wait, on the text as it stands then.
    DispatchQueue::main()->asyncAfter(0.3, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Nothing went: a stop here is the upload's outcome.
        if (int check = self->checkFinishStepTwo()) {
            std::string message = lackInfoMessage(check);
            // Each code from 1 to 8 has a message today. This ends the submission for a code added
            // without one, which would otherwise leave it open with no outcome.
            if (message.empty()) return self->submission_.end();
            return self->submission_.showOutcome(als::kErrorTitle, message, kOk, Submission::Told::ownText());
        }
        if (!SiUtils::checkNetworkAvailable())
            return self->submission_.showOutcome(kErrorTitle, kNoNetworkMessage, kOk, Submission::Told::ownText());
        self->uploadInfo();
    });
}

void CableAcepptanceStepTwoController::uploadInfo() {
    auto weak = weakCableTwo();
    als::client().updateAcceptanceCableLine(
        createJSON(*cableStepForm()),
        [weak](const std::string& code, const std::string& message) {
            if (code == "0") {
                // Set before the hop to the main queue and outside the weak check, so the request
                // to refresh is recorded even if this screen is already gone when the answer
                // comes.
                ShareFunctions::setIsRefeshAll(true);
                DispatchQueue::main()->async([weak, message] {
                    if (auto self = weak.lock()) self->showDialogUploadSusses(message);
                });
            } else {
                // Refused: the form keeps its values for another try.
                DispatchQueue::main()->async([weak, code, message] {
                    if (auto self = weak.lock()) als::showUpdateAnswer(self->submission_, code, message);
                });
            }
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            // The submission gets its outcome before the screen is popped. Unlike the success
            // path, this one does not reset the form.
            showSendFailure(self->submission_, error);
            if (auto navigation = self->navigationController()) navigation->popToRootViewControllerAnimated(true);
        });
}

// Reached only for code "0", which is why that code is passed on as a constant. The reset and the
// return to the root wait in the closure until the message is answered.
void CableAcepptanceStepTwoController::showDialogUploadSusses(const std::string& message) {
    auto weak = weakCableTwo();
    // Shown over whatever is in front; the step is left once it is answered.
    submission_.showAnswer("0", als::kNoticeTitle, message, "OK", [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The form is emptied first, so that the root shows no line chosen:
        // the wizard's own reset.
        self->chooseHeld([&self] { ShareValues::initInputCableAcceptance(self->ownClaim()); });
        if (auto navigation = self->navigationController()) navigation->popToRootViewControllerAnimated(true);
    }, als::kUpdated);
}
