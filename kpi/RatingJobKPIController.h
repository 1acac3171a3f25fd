// The rating of a ticket, "Đánh giá công việc": the ticket's row on top, OK
// or not OK with a reason (required for not OK), the ticket read-only in
// the editor, and the rating sent to "KPI_ConfirmComplete". One screen
// serves every row of a rating list; each appearance shows the opened
// row's stored state. Only "0" returns to the list after "OK"; another code
// shows the message and the screen stays with its entries.
#pragma once

#include <memory>
#include <string>

#include "foundation/controls/CustomControls.h"
#include "kpi/BaseKPIUserController.h"
#include "kpi/KpiRecords.h"

class UITextView;

class RatingJobKPIController : public BaseKPIUserController, public UITextViewDelegate {
public:
    static constexpr const char* kNibName = "RatingJobKPIController";
    static constexpr const char* kTitle = "Đánh giá công việc";
    static constexpr const char* kReasonMissing = "Vui lòng nhập lý do chưa đạt";
    static constexpr const char* kAskRating = "Bạn muốn đánh giá công việc";
    static constexpr size_t kReasonLimit = 254;

    RatingJobKPIController();

    std::shared_ptr<ListTickitModel> objectHeader() const { return objectHeader_; }
    void setObjectHeader(std::shared_ptr<ListTickitModel> row) { objectHeader_ = std::move(row); }
    std::shared_ptr<DetailRatingTickit> rattingObject() const { return rattingObject_; }
    void setRattingObject(std::shared_ptr<DetailRatingTickit> rating) { rattingObject_ = std::move(rating); }
    std::shared_ptr<UITableView> tableViewHeader() const { return tableViewHeader_; }
    std::shared_ptr<CustomUICheckbox> chkOK() const { return chkOK_; }
    std::shared_ptr<CustomUICheckbox> chkNotOk() const { return chkNotOk_; }
    std::shared_ptr<UITextView> txtReason() const { return txtReason_; }
    std::shared_ptr<UIButton> btnViewDetail() const { return btnViewDetail_; }
    std::shared_ptr<UIButton> btnRatting() const { return btnRatting_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setDataDeTailRating();
    void checkTouched(const std::shared_ptr<CustomUICheckbox>& box);
    void btnVIewJobDetailTouchup();
    void btnRatingJobTouchup();
    bool validation();
    std::string createJsonRattingJob() const;
    void rattingJob();
    void pushToUpdateWorkKPIUserControllerWithActionType(const std::string& mode);

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 1; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override;
    bool shouldChangeTextInRange(const std::shared_ptr<UITextView>& textView, NSRange range,
                                 const std::string& text) override;

private:
    void sendRating();

    std::shared_ptr<ListTickitModel> objectHeader_;
    std::shared_ptr<DetailRatingTickit> rattingObject_;
    std::shared_ptr<UITableView> tableViewHeader_;
    std::shared_ptr<CustomUICheckbox> chkOK_;
    std::shared_ptr<CustomUICheckbox> chkNotOk_;
    std::shared_ptr<UITextView> txtReason_;
    std::shared_ptr<UIButton> btnViewDetail_;
    std::shared_ptr<UIButton> btnRatting_;
};
