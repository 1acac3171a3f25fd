// The project-point filter (nib "HistoryOptionCTDViewController"): the
// panel in which the map's two project-point modes choose the branch, the
// district and the project to work on. It starts from the stored choices
// ("tDBranchList", "TDDistrict", "projectList") or, with none stored, from
// the first branch, district and project the service offers. Its choice
// buttons ask the host for the list picker; the host writes the pick back.
// Confirm checks the set first and stores only an accepted one; cancel drops
// the picks of this opening.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/SearchOptionViewController.h"
#include "objects/ObjectProxy.h"
#include "objects/ProjectRecords.h"
#include "plotting/InfoViewViewController.h"

class HistoryCTDDelegate {
public:
    virtual ~HistoryCTDDelegate() = default;
    virtual void showButtonOption() {}
    virtual void showAlertActionSheetViewControlerWithType(const std::string& /*type*/) {}
    virtual void confirmButtonWith(const std::shared_ptr<ProjectObjRecord>& /*project*/) {}
};

class HistoryOptionCTDViewController : public SearchOptionViewController, public InfoViewTDDelegate {
public:
    using RecordList = std::vector<std::shared_ptr<ProjectObjRecord>>;
    static constexpr const char* kNoProjectId = "-1";
    static constexpr const char* kNoProjectName = "Không có dữ liệu trả về";

    HistoryOptionCTDViewController();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::string screenName() const override { return "HistoryOptionCTDViewController"; }

    void setHistoryCTDDelegate(std::weak_ptr<HistoryCTDDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& flagAction() const { return flagAction_; }
    void setFlagAction(const std::string& mode) { flagAction_ = mode; }
    const std::shared_ptr<ProjectObjRecord>& objBranch() const { return objBranch_; }
    void setObjBranch(std::shared_ptr<ProjectObjRecord> r) { objBranch_ = std::move(r); }
    const std::shared_ptr<ProjectObjRecord>& objDistrict() const { return objDistrict_; }
    void setObjDistrict(std::shared_ptr<ProjectObjRecord> r) { objDistrict_ = std::move(r); }
    const std::shared_ptr<ProjectObjRecord>& objProject() const { return objProject_; }
    void setObjProject(std::shared_ptr<ProjectObjRecord> r) { objProject_ = std::move(r); }
    std::shared_ptr<UIButton> branchButton() const { return branchButton_; }
    std::shared_ptr<UIButton> districtButton() const { return districtButton_; }
    std::shared_ptr<UIButton> nameProjectButton() const { return nameProjectButton_; }
    std::shared_ptr<UIButton> confirmButton() const { return confirmButton_; }
    std::shared_ptr<UIView> contentView() const { return contentView_; }

    // The picker's choice, written back by the host.
    void InfoViewTD(const std::shared_ptr<ProjectObjRecord>& entry, const std::string& actionType) override;

    void getListDistrictWithBranchID(const std::string& branchId, std::function<void(const RecordList&)> completion);
    void getProjectListWithBranchId(const std::string& branchId, const std::string& districtId,
                                    std::function<void(const std::optional<RecordList>&)> completion);
    void getBranchListcompletion(std::function<void(const RecordList&)> completion);
    void setupUIButton();
    void clearData();
    void initDataBranchcompletion();
    void initDatadistrictWithBranchId(const std::string& branchId);
    void initDataProjectWithBrandId(const std::string& branchId, const std::string& districtId);
    void saveDataDefauldWithObjBranch();

    void selectBranchAction();
    void selectDistrictButton_action();
    void selectNameProjectButton_Aciton();
    void confimButton_action();
    void cancleButton();

private:
    std::weak_ptr<HistoryOptionCTDViewController> weakSelf();
    void slideAway();
    // One list load under the loading overlay: the parsed records, or an
    // alert with the refusal (then an empty list only when answerRefusal)
    // or the failure (then an empty list).
    void loadRecords(const std::function<void(ObjectProxy::DictionaryCompletion, ObjectProxy::ErrorHandler)>& request,
                     std::shared_ptr<ProjectObjRecord> (*parse)(const nlohmann::json&), bool answerRefusal,
                     std::function<void(const RecordList&)> completion);

    std::weak_ptr<HistoryCTDDelegate> delegate_;
    std::string flagAction_;
    std::shared_ptr<ProjectObjRecord> objBranch_;
    std::shared_ptr<ProjectObjRecord> objDistrict_;
    std::shared_ptr<ProjectObjRecord> objProject_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UIButton> branchButton_, districtButton_, nameProjectButton_, confirmButton_, cancleButton_;
    std::shared_ptr<UIButton> moreDistrictButton_, moreDistrictButtonUpdown_;
};
