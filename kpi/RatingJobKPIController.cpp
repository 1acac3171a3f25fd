/*
 * Builds the screen that rates one ticket and sends the verdict. The caller hands over the row
 * and, where there is one, its stored rating; loadView builds the parts, viewDidLoad wires them,
 * and viewWillAppear copies the stored state into the boxes and the reason. The rating button
 * leads through validation and a question to sendRating, which turns the entries into JSON at that
 * moment. The detail button loads the ticket first and then pushes the editor in view mode.
 * Callbacks lock a weak reference before they use the screen, so a late answer does nothing to a
 * screen that is gone.
 */
#include "kpi/RatingJobKPIController.h"

#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/NSString.h"
#include "kpi/KpiLayout.h"
#include "kpi/ListTickitTableViewCell.h"
#include "kpi/ObjectProxyKpiTickets.h"
#include "kpi/UpdateWorkKPIUserController.h"
#include "platform/ui/UITextView.h"

RatingJobKPIController::RatingJobKPIController() : BaseKPIUserController(kNibName) {}

void RatingJobKPIController::loadView() {
    using namespace KpiLayout;
    using Self = RatingJobKPIController;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    root->setBackgroundColor(UIColor::whiteColor());
    tableViewHeader_ = part<UITableView>(root, "tableViewHeader", CGRectMake(0, 64, 375, ListTickitTableViewCell::kHeight));
    auto weak = weakAs<Self>();
    // Makes a box with its caption 40 points to the right. The touch action holds its own box
    // weakly, because the box keeps the action and a strong pointer would make the box keep itself
    // alive.
    auto box = [&root, weak](const char* outlet, const char* label, CGRect frame) {
        auto made = part<CustomUICheckbox>(root, outlet, frame);
        made->setAccessibilityLabel(label);
        std::weak_ptr<CustomUICheckbox> weakBox = made;
        made->addTarget(
            [weak, weakBox] {
                if (auto self = weak.lock()) self->checkTouched(weakBox.lock());
            },
            UIControlEventTouchUpInside);
        caption(root, label, CGRectMake(frame.origin.x + 40, frame.origin.y, 120, 30));
        return made;
    };
    chkOK_ = box("chkOK", "Đạt", CGRectMake(16, 300, 30, 30));
    chkNotOk_ = box("chkNotOk", "Chưa đạt", CGRectMake(196, 300, 30, 30));
    caption(root, "Lý do", CGRectMake(16, 345, 343, 20));
    txtReason_ = part<UITextView>(root, "txtReason", CGRectMake(16, 368, 343, 120));
    VeveHelper::formatBorderTextView(txtReason_);
    btnViewDetail_ = button(root, "btnViewDetail", "Xem chi tiết", CGRectMake(16, 510, 165, 50), weak,
                            &Self::btnVIewJobDetailTouchup);
    btnRatting_ = button(root, "btnRatting", "Đánh giá", CGRectMake(194, 510, 165, 50), weak,
                         &Self::btnRatingJobTouchup);
    setView(root);
}

void RatingJobKPIController::viewDidLoad() {
    setTitle(kTitle);
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItemBaseStep(kLeaveAsking));
    auto self = sharedAs<RatingJobKPIController>();
    tableViewHeader_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    tableViewHeader_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableViewHeader_->setBounces(false);
    tableViewHeader_->setBackgroundColor(UIColor::clearColor());
    tableViewHeader_->setSeparatorColor(UIColor::clearColor());
    tableViewHeader_->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    tableViewHeader_->registerCell(ListTickitTableViewCell::kNibName);
    addTapDismissKeyboard(std::static_pointer_cast<UIGestureRecognizerDelegate>(self));
    txtReason_->setDelegate(std::static_pointer_cast<UITextViewDelegate>(self));
    // A starting value only: setDataDeTailRating sets both boxes again from the row's status
    // before the screen appears.
    chkNotOk_->setChecked(true);
}

// Also runs on the way back from the editor, so a reason or tick that was not sent gives way to
// the stored values.
void RatingJobKPIController::viewWillAppear(bool) {
    setDataDeTailRating();
    tableViewHeader_->reloadData();
}

void RatingJobKPIController::viewWillDisappear(bool) { dismissKeyboard(); }

// Without a rating the reason is empty. A missing row, or a status other than kRatedOk, ticks "not
// OK", so exactly one box is ticked afterwards.
void RatingJobKPIController::setDataDeTailRating() {
    txtReason_->setText(rattingObject_ ? rattingObject_->ratingReason() : "");
    bool ok = objectHeader_ && objectHeader_->status() == KpiStatus::kRatedOk;
    chkOK_->setChecked(ok);
    chkNotOk_->setChecked(!ok);
}

std::shared_ptr<UITableViewCell> RatingJobKPIController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath&) {
    auto cell = std::dynamic_pointer_cast<ListTickitTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(ListTickitTableViewCell::kNibName));
    if (!cell) cell = std::make_shared<ListTickitTableViewCell>();
    cell->setDataWithObject(objectHeader_, true);
    cell->deleteButton()->setHidden(true);
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    cell->setBackgroundColor(UIColor::clearColor());
    return cell;
}

CGFloat RatingJobKPIController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    return ListTickitTableViewCell::calculateHeightCell();
}

// ==== Boxes, reason, detail ========================================================

void RatingJobKPIController::checkTouched(const std::shared_ptr<CustomUICheckbox>& box) {
    // The boxes act as a pair: both are set on every touch, so touching the ticked one leaves it
    // ticked and the two never agree.
    chkOK_->setChecked(box == chkOK_);
    chkNotOk_->setChecked(box != chkOK_);
}

// Measures the text as it would be after the edit, in UTF-16 units, and refuses the whole edit
// when it is too long. With 250 units and 3 selected, pasting 7 gives 254 and passes; pasting 8
// gives 255 and is refused.
bool RatingJobKPIController::shouldChangeTextInRange(const std::shared_ptr<UITextView>& textView, NSRange range,
                                                     const std::string& text) {
    return UTF16::length(UTF16::replace(textView->text(), range, text)) <= kReasonLimit;
}

void RatingJobKPIController::btnVIewJobDetailTouchup() {
    if (!objectHeader_) return;
    auto weak = weakAs<RatingJobKPIController>();
    getDetailTickitWithTickitID(objectHeader_->idTickit(), [weak](const std::optional<std::string>& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) {
            self->showMessage(*error);
            return;
        }
        // Set before the push, so the flag is already in place when the editor loads.
        KpiDefaults::setFlag(KpiDefaults::kViewRating, true);
        self->pushToUpdateWorkKPIUserControllerWithActionType(UpdateWorkKPIUserController::kView);
    });
}

// The mode must be set before the push, because the editor reads it in viewDidLoad to choose its
// title and what is enabled.
void RatingJobKPIController::pushToUpdateWorkKPIUserControllerWithActionType(const std::string& mode) {
    auto editor = std::make_shared<UpdateWorkKPIUserController>();
    editor->setActionType(mode);
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

// ==== Rating =========================================================================

bool RatingJobKPIController::validation() {
    // A reason of spaces alone counts as missing. With OK ticked the reason may stay empty.
    if (!NSString::trimSpace(txtReason_->text()).empty() || chkOK_->isChecked()) return true;
    auto weak = weakAs<RatingJobKPIController>();
    // The result is returned at once, while the message is queued on the main thread. The reason
    // field gets the focus only when the message is closed.
    VeveHelper::dispatchMain([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->showMessage(kReasonMissing, kAgree, [weak] {
            if (auto screen = weak.lock()) screen->txtReason_->becomeFirstResponder();
        });
    });
    return false;
}

// The reason is trimmed as in validation, and the status follows the OK box alone: 5 when ticked,
// otherwise 4. Ticket "12" refused for " late " gives id "12", status 4 and ratingReason "late".
std::string RatingJobKPIController::createJsonRattingJob() const {
    nlohmann::ordered_json body;
    body["id"] = objectHeader_ ? objectHeader_->idTickit() : "";
    body["status"] = chkOK_->isChecked() ? 5 : 4;
    body["ratingReason"] = NSString::trimSpace(txtReason_->text());
    return body.dump();
}

void RatingJobKPIController::btnRatingJobTouchup() { rattingJob(); }

void RatingJobKPIController::rattingJob() {
    if (!validation()) return;
    auto weak = weakAs<RatingJobKPIController>();
    VeveHelper::dispatchMain([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->showQuestion(kAskRating, [weak] {
            if (auto screen = weak.lock()) screen->sendRating();
        });
    });
}

void RatingJobKPIController::sendRating() {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    // One submission from the confirmation to the answered outcome.
    std::string ticketId = objectHeader_ ? objectHeader_->idTickit() : "";
    // The ticket id is part of the submission's name, so different tickets get different names.
    // When no submission is started, nothing is sent.
    auto submission = Submission::start(sharedAs<UIViewController>(), "KPI ticket rating " + ticketId);
    if (!submission) return;
    auto weak = weakAs<RatingJobKPIController>();
    ObjectProxyKpiTickets::shared()->rattingTickitJob(
        createJsonRattingJob(),
        [weak, submission](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            // The code is copied into the button's action, since the screen is left only when the
            // message is closed, after this callback has ended.
            submission.showAnswer(code, kAlertTitle, message, kOk, [weak, code] {
                auto screen = weak.lock();
                if (screen && code == "0" && screen->navigationController())
                    screen->navigationController()->popViewControllerAnimated(true);
            });
        },
        [submission](const NSError& error) {
            showSendFailure(submission, error);
        });
}
