// The ticket editor's first screen: work group, job group, job, initiative
// or passive, and for a passive job the way it was received and who
// assigned it. It works on the registry's ticket (ShareData's
// detailTickitModel); a create fills the choices from the option lists, an
// update or a view from the ticket. The receive-method list ends with the
// initiative method; the entries before it are the passive ones.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/controls/CustomControls.h"
#include "kpi/BaseKPIUserController.h"
#include "kpi/KpiRecords.h"

class UIScrollView;

class UpdateWorkKPIUserController : public BaseKPIUserController {
public:
    static constexpr const char* kNibName = "UpdateWorkKPIUserController";
    static constexpr const char* kInsert = "insert";
    static constexpr const char* kInsertFromList = "Insert_from_listtickit";
    static constexpr const char* kUpdate = "update";
    static constexpr const char* kView = "View";
    static constexpr const char* kTitleCreate = "Tạo mới công việc";
    static constexpr const char* kTitleUpdate = "Cập nhật công việc";
    static constexpr const char* kTitleView = "Chi tiết công việc";
    // The list kinds of "KPI_OptionRes".
    static constexpr const char* kGroupName = "groupName";
    static constexpr const char* kJobGroup = "jobGroup";
    static constexpr const char* kJobTitle = "jobTilte";
    static constexpr const char* kMethodReceive = "methodReceive";
    // The receive-method value that stands for the initiative method.
    static constexpr int64_t kInitiativeMethodValue = 3;
    static constexpr CGFloat kPassiveAreaHeight = 90;
    static constexpr CGFloat kFormHeightInitiative = 580;
    static constexpr CGFloat kFormHeightPassive = 670;

    UpdateWorkKPIUserController();

    static bool isCreateMode(const std::string& mode) { return mode == kInsert || mode == kInsertFromList; }

    const std::string& actionType() const { return actionType_; }
    void setActionType(const std::string& mode) { actionType_ = mode; }

    std::shared_ptr<UILabel> tickitIdLabel() const { return tickitIdLabel_; }
    std::shared_ptr<UIComboBox> groupNameButton() const { return groupNameButton_; }
    std::shared_ptr<UIComboBox> gruopWorkButton() const { return gruopWorkButton_; }
    std::shared_ptr<UIComboBox> nameJobDoingButton() const { return nameJobDoingButton_; }
    std::shared_ptr<CustomUICheckbox> initiativeCheckBox() const { return initiativeCheckBox_; }
    std::shared_ptr<CustomUICheckbox> passiveCheckBox() const { return passiveCheckBox_; }
    std::shared_ptr<UIComboBox> personGiveJobButton() const { return personGiveJobButton_; }
    std::shared_ptr<UIView> viewjobMode() const { return viewjobMode_; }
    std::shared_ptr<UILabel> methodReceiveTitleLabel() const { return methodReceiveTitleLabel_; }
    std::shared_ptr<UILabel> methodReceiveValueLabel() const { return methodReceiveValueLabel_; }
    std::shared_ptr<UIButton> nextStepbutton() const { return nextStepbutton_; }
    std::shared_ptr<NSLayoutConstraint> heightViewJobModConstraint() const { return heightViewJobModConstraint_; }
    std::shared_ptr<NSLayoutConstraint> heightViewConstraint() const { return heightViewConstraint_; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayListGruopName() const { return arrayListGruopName_; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayListGruopJob() const { return arrayListGruopJob_; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayListJobName() const { return arrayListJobName_; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayListMethodReceviePassive() const {
        return arrayListMethodReceviePassive_;
    }
    std::shared_ptr<ProjectObjRecord> objectMethodReceiveUser() const { return objectMethodReceiveUser_; }

    void loadView() override;
    void viewDidLoad() override;

    void initlayoutComboBox();
    void loadDataWithActionType();
    void setEnabeldWith(bool enabled);
    void loadDataWithStepOne();
    // Shows the area of the ticked mode; `afterEmptyAnswer`: run right after
    // an empty receive-method answer, which is then not asked for again.
    void checkShowViewJobModeWithType(bool afterEmptyAnswer = false);
    void showAlertActionSheetWithType(const std::string& type,
                                      const std::vector<std::shared_ptr<ProjectObjRecord>>& list);
    void isCheckValidationNextStepCompletion(const std::function<void(const std::optional<std::string>&)>& completion);
    void openUpdateWorkKPIUserLastStepController();

    void gruopName_TouchUpInSide();
    void gruopWork_TouchUpInSide();
    void nameJobDoing_touchupinside();
    void personGiveJob_TouchUpInSide();
    void initiativeCheckBox_TouchUpInSide();
    void passiveCheckBox_TouchUpInSide();
    void nextStep_touchupinside();
    void InfoViewTD(const std::shared_ptr<ProjectObjRecord>& item, const std::string& type) override;

private:
    using OptionList = std::vector<std::shared_ptr<ProjectObjRecord>>;
    static std::shared_ptr<DetailTickitModel> ticket();
    // The receive methods of a create (step of loading): the assigner, the
    // initiative method, then the mode display.
    void receiveMethodsArrived(const std::optional<OptionList>& list);
    // The job list of a job group: the first job is chosen, or none.
    void loadJobsOfGroup(const std::string& jobGroupId);
    void chooseFirstPassiveMethod();
    // The list of a combo button: the held one, or loaded, then the picker.
    void openPicker(const std::string& type);

    std::string actionType_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UILabel> tickitIdLabel_;
    std::shared_ptr<UIComboBox> groupNameButton_;
    std::shared_ptr<UIComboBox> gruopWorkButton_;
    std::shared_ptr<UIComboBox> nameJobDoingButton_;
    std::shared_ptr<CustomUICheckbox> initiativeCheckBox_;
    std::shared_ptr<CustomUICheckbox> passiveCheckBox_;
    std::shared_ptr<UIComboBox> personGiveJobButton_;
    std::shared_ptr<UIView> viewjobMode_;
    std::shared_ptr<UILabel> methodReceiveTitleLabel_;
    std::shared_ptr<UILabel> methodReceiveValueLabel_;
    std::shared_ptr<UIButton> nextStepbutton_;
    std::shared_ptr<NSLayoutConstraint> heightViewJobModConstraint_;
    std::shared_ptr<NSLayoutConstraint> heightViewConstraint_;
    std::shared_ptr<NSLayoutConstraint> bottomConstaint_;
    OptionList arrayListGruopName_;
    OptionList arrayListGruopJob_;
    OptionList arrayListJobName_;
    OptionList arrayListMethodReceviePassive_;
    std::shared_ptr<ProjectObjRecord> objectMethodReceiveUser_;
};
