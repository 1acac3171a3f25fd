/*
 * Collects the closing figures of a KPI ticket and sends the whole ticket as one JSON body. The
 * mode in actionType_ decides whether viewDidLoad leaves starting values for a create or copies
 * the shared ticket into the controls, and whether those can be edited. From then on the controls
 * hold the entries. A save checks them, joins them with the group, job and mode fields of the
 * shared ticket, asks the user, posts the body and leaves the screen on code "0". The progress
 * slider drives both the status shown and the status sent. The delegate methods at the end limit
 * the text and keep the note clear of the keyboard.
 */
#include "kpi/UpdateWorkKPIUserLastStepController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "foundation/utilities/SiUtils.h"
#include "kpi/KpiLayout.h"
#include "kpi/ObjectProxyKpiTickets.h"
#include "kpi/UpdateWorkKPIUserController.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"

namespace {
// Asks the registry on each call instead of keeping a pointer, so this screen works on whatever
// ticket the registry holds at that moment. The callers use the result without a null check: a
// ticket must be set before the screen loads.
std::shared_ptr<DetailTickitModel> lastStepTicket() { return ShareData::instance()->detailTickitModel(); }
}  // namespace

UpdateWorkKPIUserLastStepController::UpdateWorkKPIUserLastStepController() : BaseKPIUserController(kNibName) {}

int64_t UpdateWorkKPIUserLastStepController::statusFor(const std::string& mode, const std::string& currentStatus,
                                                       bool complete) {
    // Unfinished work is 1 whatever the ticket's earlier status was; the mode and the current
    // status count only once the work is complete. An update of a ticket done again gives 2 when
    // complete, while a create gives 3 and ignores currentStatus.
    if (!complete) return 1;
    if (mode == UpdateWorkKPIUserController::kUpdate &&
        (currentStatus == KpiStatus::kRatedNotOk || currentStatus == KpiStatus::kDoneAgain))
        return 2;
    return 3;
}

// Builds the controls by hand on a 375 by 667 canvas and keeps those that later methods read or
// change. Captions with fixed text are not kept. The mode plays no part here; viewDidLoad adapts
// the result to it.
void UpdateWorkKPIUserLastStepController::loadView() {
    using namespace KpiLayout;
    using Self = UpdateWorkKPIUserLastStepController;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    root->setBackgroundColor(UIColor::whiteColor());
    scrollView_ = part<UIScrollView>(root, "scrollView", CGRectMake(0, 64, 375, 603));
    auto form = scrollView_;
    // The callbacks below get a weak pointer because this screen owns the controls that store
    // them; a strong one would form a cycle and the screen would never be freed.
    auto weak = weakAs<Self>();
    caption(form, "Từ ngày", CGRectMake(16, 10, 160, 20));
    fromDateButton_ = button(form, "fromDateButton", "", CGRectMake(16, 32, 160, 44), weak,
                             &Self::fromDateButton_touchupinside);
    caption(form, "Đến ngày", CGRectMake(199, 10, 160, 20));
    toDateButton_ =
        button(form, "toDateButton", "", CGRectMake(199, 32, 160, 44), weak, &Self::toDateButton_touchupinside);
    workNumLabel_ = part<UILabel>(form, "workNumLabel", CGRectMake(16, 90, 160, 40));
    workNumTextField_ = part<UITextField>(form, "workNumTextField", CGRectMake(199, 90, 160, 40));
    workloadNumLabel_ = part<UILabel>(form, "workloadNumLabel", CGRectMake(16, 140, 160, 40));
    workloadNumTextField_ = part<UITextField>(form, "workloadNumTextField", CGRectMake(199, 140, 160, 40));
    caption(form, "Thời gian thực hiện", CGRectMake(16, 190, 160, 40));
    execTimeTextField_ = part<UITextField>(form, "execTimeTextField", CGRectMake(199, 190, 160, 40));
    caption(form, "Quãng đường", CGRectMake(16, 240, 160, 40));
    distanceTextField_ = part<UITextField>(form, "distanceTextField", CGRectMake(199, 240, 160, 40));
    caption(form, "Tiến độ", CGRectMake(16, 290, 343, 20));
    workProgressSlider_ = part<UISlider>(form, "workProgressSlider", CGRectMake(16, 314, 343, 40));
    workProgressSlider_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->jobScoreSlider_ValueChanged();
        },
        UIControlEventValueChanged);
    statusLabel_ = part<UILabel>(form, "statusLabel", CGRectMake(16, 364, 160, 40));
    evaluationStatusLabel_ = part<UILabel>(form, "evaluationStatusLabel", CGRectMake(199, 364, 160, 40));
    caption(form, "Ghi chú", CGRectMake(16, 414, 343, 20));
    noteTextView_ = part<UITextView>(form, "noteTextView", CGRectMake(16, 438, 343, 120));
    conformButton_ = button(form, "conformButton", kSaveCreate, CGRectMake(16, 580, 343, kSaveHeight), weak,
                            &Self::addUpdateWork_touchup_inside);
    // Kept because the keyboard handlers compute the scroll view's content height from this
    // constant.
    heightViewConstraint_ = constraint(form, "heightViewConstraint", kFormHeight);
    heightConformButton_ = constraint(form, "heightConformButton", kSaveHeight);
    bottomViewConstraint_ = constraint(root, "bottomViewConstraint", 0);
    setView(root);
}

// Sets up what does not depend on the ticket, then lets loadDataWithActionType fill in the values.
// That call has to stay last: the slider position, thumb and status set before it are defaults
// that an update or a view overwrites and a create keeps.
void UpdateWorkKPIUserLastStepController::viewDidLoad() {
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItemBaseStep(kLeaveAtOnce));
    registerForKeyboardNotifications();
    auto self = sharedAs<UpdateWorkKPIUserLastStepController>();
    addTapDismissKeyboard(std::static_pointer_cast<UIGestureRecognizerDelegate>(self));
    // The delegate brings in the length limit of shouldChangeCharactersInRange and, for the two
    // counts, the "0" put into a field left empty.
    for (const auto& field : {workNumTextField_, workloadNumTextField_, execTimeTextField_, distanceTextField_}) {
        field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self));
        VeveHelper::formatBorderTextField(field);
    }
    noteTextView_->setDelegate(std::static_pointer_cast<UITextViewDelegate>(self));
    VeveHelper::formatBorderTextView(noteTextView_);
    execTimeTextField_->setPlaceholder("(Phút)");
    execTimeTextField_->setKeyboardType(UIKeyboardTypeNumberPad);
    distanceTextField_->setPlaceholder("(Km)");
    for (const auto& label : {statusLabel_, workNumLabel_, workloadNumLabel_, evaluationStatusLabel_}) {
        label->formatBorderLabel();
    }
    // These captions may have to shrink: the two count captions come from the ticket, so their
    // length is not known here.
    for (const auto& label : {statusLabel_, workNumLabel_, workloadNumLabel_}) label->setAdjustsFontSizeToFitWidth(true);
    // The slider: 0 to 100, the value thumb, grey and red tracks.
    workProgressSlider_->setMinimumValue(0);
    workProgressSlider_->setMaximumValue(100);
    workProgressSlider_->setValue(0);
    workProgressSlider_->setThumbImage(SiUtils::imageSliderWithValue(0));
    workProgressSlider_->setMinimumTrackTintColor(UIColor::grayColor());
    workProgressSlider_->setMaximumTrackTintColor(UIColor::redColor());
    // A create never reaches showProgress while loading, so its status text at progress 0 has to
    // be set here.
    statusLabel_->setText(kWorking);
    auto weak = weakAs<UpdateWorkKPIUserLastStepController>();
    // This recognizer turns a tap on the track into a jump to that point; dragging the thumb goes
    // through the value-changed target set in loadView.
    auto tap = std::make_shared<UITapGestureRecognizer>([weak](const std::shared_ptr<UIGestureRecognizer>& recognizer) {
        if (auto screen = weak.lock()) screen->sliderTapped(recognizer);
    });
    workProgressSlider_->addGestureRecognizer(tap);
    if (actionType_ == UpdateWorkKPIUserController::kView) {
        // A view has nothing to save, so the button is hidden and its height constraint drops to 0
        // to give up the space as well. A close button takes the right side of the bar instead.
        heightConformButton_->setConstant(0);
        conformButton_->setHidden(true);
        auto close = UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_close_black"), UIBarButtonItemStylePlain,
                                                    [weak] {
                                                        if (auto screen = weak.lock()) screen->rightSideMenuButtonPressed();
                                                    });
        close->setOutletName("ic_close_black");
        close->setAccessibilityLabel("Đóng");
        navigationItem()->setRightBarButtonItem(close);
    } else {
        heightConformButton_->setConstant(kSaveHeight);
    }
    loadDataWithActionType();
}

// ==== Loading ======================================================================

void UpdateWorkKPIUserLastStepController::loadDataWithActionType() {
    auto record = lastStepTicket();
    // Three cases: an update loads the ticket and allows editing, both create modes start from
    // today's dates and leave the entries blank, and any other mode shows the ticket locked.
    if (actionType_ == UpdateWorkKPIUserController::kUpdate) {
        setTitle(UpdateWorkKPIUserController::kTitleUpdate);
        conformButton_->setTitle(kSaveUpdate);
        setEnabelActionWith(true);
        loadDataWithLastStep();
    } else if (UpdateWorkKPIUserController::isCreateMode(actionType_)) {
        setTitle(UpdateWorkKPIUserController::kTitleCreate);
        conformButton_->setTitle(kSaveCreate);
        // Even a create needs the ticket here, since the captions of the two counts follow from
        // the job chosen on the screen before.
        workNumLabel_->setText(record->workNumTitle());
        workloadNumLabel_->setText(record->workloadNumTitle());
        fromDateButton_->setTitle(DatetimeConvert::getCurrenDateStringKPI());
        toDateButton_->setTitle(DatetimeConvert::getCurrenDateStringKPI());
    } else {
        setTitle(UpdateWorkKPIUserController::kTitleView);
        setEnabelActionWith(false);
        loadDataWithLastStep();
    }
}

// Covers the entry controls but not the save button, which viewDidLoad handles. The slider's flag
// is also read by sliderTapped, so it blocks taps as well as drags.
void UpdateWorkKPIUserLastStepController::setEnabelActionWith(bool enabled) {
    for (const auto& field : {workNumTextField_, workloadNumTextField_, execTimeTextField_, distanceTextField_})
        field->setEnabled(enabled);
    workProgressSlider_->setEnabled(enabled);
    fromDateButton_->setEnabled(enabled);
    toDateButton_->setEnabled(enabled);
    noteTextView_->setEditable(enabled);
}

// Copies one way, from ticket to controls. Run again later, it would overwrite what the user has
// typed, because apart from dragged progress the entries are not written back to the ticket.
void UpdateWorkKPIUserLastStepController::loadDataWithLastStep() {
    auto record = lastStepTicket();
    workNumTextField_->setText(record->workNum());
    workloadNumTextField_->setText(record->workloadNum());
    workNumLabel_->setText(record->workNumTitle());
    workloadNumLabel_->setText(record->workloadNumTitle());
    execTimeTextField_->setText(record->execTime());
    distanceTextField_->setText(record->distance());
    auto progress = static_cast<float>(record->workProgress());
    workProgressSlider_->setValue(progress);
    // The thumb is a picture with the value drawn for it, so it needs a new image whenever the
    // value is set.
    workProgressSlider_->setThumbImage(SiUtils::imageSliderWithValue(progress));
    fromDateButton_->setTitle(record->fromDate());
    toDateButton_->setTitle(record->toDate());
    noteTextView_->setText(record->note());
    showProgress(progress);
    // Whether the ticket counts as rated is taken from its status, not from its rating. A create
    // leaves this label without text.
    evaluationStatusLabel_->setText(KpiStatus::isRated(record->status()) ? kRated : kNotRated);
}

// ==== Dates ========================================================================

void UpdateWorkKPIUserLastStepController::fromDateButton_touchupinside() {
    // The other end of the period goes first and the date being edited second;
    // toDateButton_touchupinside passes the two the other way round. The chosen date comes back
    // through closePopupCalendar.
    openDateView_KPIUserWithType(kFromDate, toDateButton_->currentTitle(), fromDateButton_->currentTitle());
}

void UpdateWorkKPIUserLastStepController::toDateButton_touchupinside() {
    openDateView_KPIUserWithType(kToDate, fromDateButton_->currentTitle(), toDateButton_->currentTitle());
}

void UpdateWorkKPIUserLastStepController::closePopupCalendar(const std::string& dateString,
                                                             const std::string& actionType) {
    auto weak = weakAs<UpdateWorkKPIUserLastStepController>();
    // The title changes only once the sheet has gone, and only if the screen still exists. The
    // button titles are the sole store of the two dates, and createJsonUpdate reads them from
    // there.
    dismissSheet([weak, dateString, actionType] {
        auto self = weak.lock();
        if (!self) return;
        (actionType == kFromDate ? self->fromDateButton_ : self->toDateButton_)->setTitle(dateString);
    });
}

// ==== Progress =======================================================================

void UpdateWorkKPIUserLastStepController::showProgress(float value) {
    // Only exactly 100 counts as done. A slider dragged to 99.6 still shows the working text,
    // which agrees with the save: it sends progress 99 and status 1.
    if (value == 100) {
        statusLabel_->setText(kDone);
        statusLabel_->setBackgroundColor(UIColor::colorWithRed(70 / 255.0, 159 / 255.0, 198 / 255.0, 1));
        statusLabel_->setTextColor(UIColor::blackColor());
    } else {
        statusLabel_->setText(kWorking);
        statusLabel_->setBackgroundColor(UIColor::clearColor());
    }
}

void UpdateWorkKPIUserLastStepController::jobScoreSlider_ValueChanged() {
    float value = workProgressSlider_->value();
    workProgressSlider_->setThumbImage(SiUtils::imageSliderWithValue(value));
    // The ticket keeps whole percents, cut and not rounded: 42.9 is stored as 42. The status
    // display gets the uncut value, and a save reads the slider itself.
    lastStepTicket()->setWorkProgress(static_cast<int64_t>(std::trunc(value)));
    showProgress(value);
}

void UpdateWorkKPIUserLastStepController::sliderTapped(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    // The recognizer is separate from the slider's own touch handling, so a locked slider must be
    // refused here or a tap would move it in a view.
    if (!recognizer || !workProgressSlider_->isEnabled()) return;
    CGFloat width = workProgressSlider_->frame().size.width;
    // Guards the division below against a slider that has not been laid out.
    if (width <= 0) return;
    CGPoint point = recognizer->locationInView(workProgressSlider_);
    float minimum = workProgressSlider_->minimumValue();
    float maximum = workProgressSlider_->maximumValue();
    // Turns the share of the width into a whole step of the range. With width 343 and a tap at x =
    // 200, 200 / 343 * 100 is about 58.3, so the slider goes to 58. The clamp then catches points
    // outside the track.
    float value = minimum + std::trunc(static_cast<float>(point.x / width) * (maximum - minimum));
    value = std::clamp(value, 0.0f, 100.0f);
    workProgressSlider_->setValue(value, true);
    workProgressSlider_->setThumbImage(SiUtils::imageSliderWithValue(value));
    showProgress(value);
}

// ==== Save =============================================================================

void UpdateWorkKPIUserLastStepController::isCheckValidationConformCompletion(
    const std::function<void(const std::optional<std::string>&)>& completion) {
    // Unfinished work may be saved with any entries, so it passes at once; an empty optional means
    // valid. At 100 the time and both counts must be above zero. Distance, dates and note are not
    // checked.
    if (workProgressSlider_->value() != 100) {
        completion(std::nullopt);
        return;
    }
    bool valid = KpiText::integerValue(execTimeTextField_->text()) > 0 &&
                 KpiText::integerValue(workNumTextField_->text()) > 0 &&
                 KpiText::integerValue(workloadNumTextField_->text()) > 0;
    completion(valid ? std::nullopt : std::optional<std::string>(kCheckEntries));
}

// Joins two sources: ids, job mode, receive method and assigner come from the shared ticket as the
// earlier screen left them, everything typed here from the controls. The ordered JSON type keeps
// the keys in the order written.
std::string UpdateWorkKPIUserLastStepController::createJsonUpdate() const {
    auto record = lastStepTicket();
    bool create = UpdateWorkKPIUserController::isCreateMode(actionType_);
    float progress = workProgressSlider_->value();
    nlohmann::ordered_json body;
    // A create sends id 0 and rating 0, whatever the shared ticket holds; an update sends the
    // ticket's own values.
    body["id"] = create ? 0 : KpiText::integerValue(record->idTickkit());
    body["group"] = KpiText::integerValue(record->idGroup().value_or(""));
    body["jobID"] = KpiText::integerValue(record->jobID().value_or(""));
    body["jobGroup"] = KpiText::integerValue(record->idJobGroup().value_or(""));
    body["jobMode"] = record->jobMode();
    body["methodReceive"] = record->methodReceive();
    body["assignBy"] = record->assignBy();
    body["workNum"] = KpiText::integerValue(workNumTextField_->text());
    body["workloadNum"] = KpiText::integerValue(workloadNumTextField_->text());
    // Time and distance travel as text, exactly as typed, while the two counts above are converted
    // to integers.
    body["execTime"] = execTimeTextField_->text();
    body["distance"] = distanceTextField_->text();
    body["workProgress"] = static_cast<int64_t>(std::trunc(progress));
    body["fromDate"] = fromDateButton_->currentTitle();
    body["toDate"] = toDateButton_->currentTitle();
    // Completeness is judged on the uncut slider value, as in showProgress, so the status sent
    // matches the one on screen.
    body["status"] = statusFor(actionType_, record->status(), progress == 100);
    body["rating"] = create ? 0 : KpiText::integerValue(record->rating());
    body["note"] = noteTextView_->text();
    return body.dump();
}

void UpdateWorkKPIUserLastStepController::addUpdateWork_touchup_inside() {
    auto weak = weakAs<UpdateWorkKPIUserLastStepController>();
    isCheckValidationConformCompletion([weak](const std::optional<std::string>& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) {
            self->showMessage(*error);
            return;
        }
        // The body is built before the question appears and the answer handler carries that copy,
        // so what is posted is the state at the moment of the tap.
        std::string body = self->createJsonUpdate();
        bool create = UpdateWorkKPIUserController::isCreateMode(self->actionType_);
        self->showQuestion(create ? kAskCreate : kAskUpdate, [weak, body] {
            if (auto screen = weak.lock()) screen->createTickitWithpostString(body);
        });
    });
}

void UpdateWorkKPIUserLastStepController::createTickitWithpostString(const std::string& jsonText) {
    // Without a network, or when no submission could be started, nothing is posted and the entries
    // stay as they are.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    auto submission = Submission::start(sharedAs<UIViewController>(), "KPI ticket");
    if (!submission) return;
    auto weak = weakAs<UpdateWorkKPIUserLastStepController>();
    // Both callbacks hold the submission by value and the screen weakly. An answer that arrives
    // after the screen has gone is dropped.
    ObjectProxyKpiTickets::shared()->createTickitWithpostString(
        jsonText,
        [weak, submission](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            submission.showAnswer(code, kAlertTitle, message, kOk, [weak, code] {
                auto screen = weak.lock();
                if (screen && code == "0") screen->leaveAfterSave();
            });
        },
        [weak, submission](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            submission.showOutcome(kAlertTitle, Submission::failureText(error), kOk, Submission::Told::noAnswer());
        });
}

void UpdateWorkKPIUserLastStepController::leaveAfterSave() {
    // Only a create begun from the home goes back to the root. A create from the list and an
    // update both return to stack position 1.
    if (actionType_ == UpdateWorkKPIUserController::kInsert) {
        if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
        return;
    }
    returnToStackPosition(1);
}

void UpdateWorkKPIUserLastStepController::rightSideMenuButtonPressed() {
    // The position depends on a stored flag: with the rating flag set the close button goes back
    // to position 2, otherwise to 1.
    returnToStackPosition(KpiDefaults::flag(KpiDefaults::kViewRating) ? 2 : 1);
}

// ==== Fields and keyboard ===================================================================

bool UpdateWorkKPIUserLastStepController::shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& textField,
                                                                        NSRange, const std::string& replacementString) {
    // An empty replacement is a deletion. It must pass first, or a full field could never be
    // shortened. Otherwise the present length decides: at 6 characters typing is accepted, at 7
    // refused.
    if (replacementString.empty()) return true;
    return UTF16::length(textField->text()) < kFieldLimit;
}

bool UpdateWorkKPIUserLastStepController::textFieldShouldReturn(const std::shared_ptr<UITextField>& textField) {
    textField->resignFirstResponder();
    return true;
}

void UpdateWorkKPIUserLastStepController::textFieldDidEndEditing(const std::shared_ptr<UITextField>& textField) {
    // Only the two counts get a "0"; time and distance may stay empty.
    if ((textField == workNumTextField_ || textField == workloadNumTextField_) && textField->text().empty())
        textField->setText("0");
}

bool UpdateWorkKPIUserLastStepController::shouldChangeTextInRange(const std::shared_ptr<UITextView>& textView,
                                                                  NSRange range, const std::string& text) {
    // Measures the note as it would be after the edit, so replacing a selection in a full note
    // works as long as the result is at most 254 units.
    return UTF16::length(UTF16::replace(textView->text(), range, text)) <= kNoteLimit;
}

void UpdateWorkKPIUserLastStepController::textViewDidBeginEditing(const std::shared_ptr<UITextView>& textView) {
    // Remembers where the note lies for keyboardWasShown, which uses it to decide whether to
    // scroll. The added 70 or 30 leaves extra room below the note.
    frm_Origin_ = textView->frame().origin;
    frm_Height_ = textView->frame().size.height + (VeveHelper::isCheckVerSionIOS13() ? 70 : 30);
}

// Answers for the recognizers that have this screen as delegate, such as the tap that dismisses
// the keyboard. A touch without a view is accepted.
bool UpdateWorkKPIUserLastStepController::shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&,
                                                             const UITouch& touch) {
    // The slider keeps its own taps.
    return !(touch.view && (touch.view == workProgressSlider_ || touch.view->isDescendantOfView(workProgressSlider_)));
}

void UpdateWorkKPIUserLastStepController::keyboardWasShown(const NSNotification& notification) {
    CGSize keyboard = keyboardSize(notification);
    CGFloat bar = navigationController() ? navigationController()->navigationBar()->frame().size.height : 0;
    visibleRect_ = view()->frame();
    visibleRect_.size.height -= keyboard.height;
    // Enlarges the content by the keyboard's height so that the lower part of the form can be
    // scrolled above it.
    scrollView_->setContentSize(
        CGSizeMake(UIScreen::mainScreen().bounds().size.width, keyboard.height + heightViewConstraint_->constant() - bar));
    // Scrolls only if the remembered corner lies below the visible part. With a 667 high view, a
    // 260 keyboard and a 44 bar, 407 stays visible; a note at y = 438 with height 120 + 70 gives
    // an offset of 438 - 407 + 190 + 44 = 265.
    if (!CGRectContainsPoint(visibleRect_, frm_Origin_))
        scrollView_->setContentOffset(CGPointMake(0, frm_Origin_.y - visibleRect_.size.height + frm_Height_ + bar), true);
}

void UpdateWorkKPIUserLastStepController::keyboardWillBeHidden(const NSNotification&) {
    // Undoes the enlargement made for the keyboard and returns to the top of the form.
    scrollView_->setContentSize(CGSizeMake(UIScreen::mainScreen().bounds().size.width, heightViewConstraint_->constant()));
    scrollView_->setContentOffset(CGPointZero, true);
}
