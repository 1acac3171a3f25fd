// The filter form of the ticket and rating lists, shown as a popup: one
// e-mail, one status and a date range. The host list shows the pick lists
// and the calendar and writes the picks back (FilterListTickitDelegate).
// Confirm keeps the filter under "KPI_CASE_FILTER" and hands it to the
// list; cancel forgets the kept filter.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/controls/CustomControls.h"
#include "kpi/BaseKPIUserController.h"
#include "kpi/KpiRecords.h"

class FilterListTickitDelegate {
public:
    virtual ~FilterListTickitDelegate() = default;
    virtual void showAlertActionSheetViewControlerWithType(const std::string&,
                                                           const std::vector<std::shared_ptr<ProjectObjRecord>>&) {}
    virtual void openDateViewDelegate_KPIUserWithType(const std::string&, const std::string&) {}
    virtual void confirmButtonWith(const std::shared_ptr<FilterTickitModel>&) {}
    virtual void cancleAction() {}
};

class FilterListTickitViewController : public BaseKPIUserController {
public:
    static constexpr const char* kNibName = "FilterListTickitViewController";
    static constexpr const char* kChooseEmail = "Chọn Email";
    static constexpr const char* kChooseStatus = "Chọn trạng thái";

    FilterListTickitViewController();

    std::shared_ptr<UIComboBox> emailButton() const { return emailButton_; }
    std::shared_ptr<UIComboBox> statusButton() const { return statusButton_; }
    std::shared_ptr<UIButton> fromDatebutton() const { return fromDatebutton_; }
    std::shared_ptr<UIButton> toDateButton() const { return toDateButton_; }
    std::shared_ptr<UIButton> fitterButton() const { return fitterButton_; }
    std::shared_ptr<UIButton> cancleButton() const { return cancleButton_; }
    std::shared_ptr<FilterTickitModel> filterModel() const { return filterModel_; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayListMail() const { return arrayListMail_; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayListStatus() const { return arrayListStatus_; }
    bool isRating() const { return isRating_; }
    void setIsRating(bool isRating) { isRating_ = isRating; }
    void setDelegate(std::weak_ptr<FilterListTickitDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setDataWithDataCase();
    void emailButton_touchupinside();
    void statusButton_touchupinside();
    void fromDateButton_touchupinside();
    void toDateButton_touchupinside();
    void conformButton_touchupinside();
    void cancleButton_touchupinside();
    bool isCheckValiadtionConformbutton() const;
    void resetValue();

private:
    // The list of the kind, loaded once and kept; then handed to the host.
    void offerList(const std::string& kind, const std::string& idJob,
                   std::vector<std::shared_ptr<ProjectObjRecord>>& kept);

    std::shared_ptr<UIComboBox> emailButton_;
    std::shared_ptr<UIComboBox> statusButton_;
    std::shared_ptr<UIButton> fromDatebutton_;
    std::shared_ptr<UIButton> toDateButton_;
    std::shared_ptr<UIButton> fitterButton_;
    std::shared_ptr<UIButton> cancleButton_;
    std::shared_ptr<FilterTickitModel> filterModel_;
    std::vector<std::shared_ptr<ProjectObjRecord>> arrayListMail_;
    std::vector<std::shared_ptr<ProjectObjRecord>> arrayListStatus_;
    bool isRating_ = false;
    std::weak_ptr<FilterListTickitDelegate> delegate_;
};
