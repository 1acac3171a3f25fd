// The last step of the object checklists: cabinet step 3, closure step 2,
// cable step 3, manhole step 3. One screen driven by a difference table
// (ObjectChecklistFinalDefinition); the named classes are thin subclasses.
//
//   shows       the criteria of the holder's last step, in place.
//   overview    the photo rule: with no failed, photographed criterion in
//               the earlier steps counted by the table, a number of empty
//               photo slots in the last step from 1 up to the table's limit
//               refuses with "Thiếu ảnh tổng quan. Vui lòng kiểm tra lại".
//   upload now  a connection, the photo rule, "Bạn chắc chắn muốn upload !",
//               the 200 m rule, then the photographs (a file-storage token
//               first) and the data: the ad-hoc survey is created, a new
//               cable point created, a point or checklist updated. The
//               send is a submission from the confirmation to the answered
//               outcome; a press meanwhile does nothing. A failed update
//               keeps the step with what was entered: the next press sends
//               only the photographs not stored yet, then the checklist.
//   later       the photo rule, "Bạn chắc chắn muốn upload sau !", the 200 m
//               rule, the rows written through the kept-work store (a
//               cabinet or closure kept again replaces its earlier row; a
//               cable or manhole point joins its task's row), then back to
//               the task list, the task map or a new inspection list. A
//               store that refuses the rows alerts and the screen stays.
//
// The position of the 200 m rule is the object's (NgoaiViProxy::objLatLag)
// for cabinets, closures and every ad-hoc survey, the point's for the
// points of a cable or manhole task.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"

class PeripheralMaintenanceModel;
class UIButton;

struct ObjectChecklistFinalDefinition {
    std::string category;  // "tucap", "manchon", "cap", "hambe"
    int step = 3;          // the holder's last step
    std::string tableOutlet;
    std::string leftLabel;
    // A point of a cable or manhole task (the task map's): point rows, the
    // return to the map.
    bool pointTask = false;
    // The ad-hoc survey exists for the category.
    bool adHocSurvey = true;
    // The overview-photo rule: the steps whose failed, photographed criteria
    // count, and the largest number of empty slots that is refused.
    std::vector<int> photographedFailureSteps;
    int64_t mostMissingRefused = 1;
    // Back after keeping: at once (cable) or queued with the kept message.
    bool keptMessage = true;

    static const ObjectChecklistFinalDefinition& of(const std::string& nibName);
};

class ObjectChecklistFinalStepViewController : public BaseNgoaiViViewController,
                                               public UITableViewDataSource,
                                               public UITableViewDelegate {
public:
    static constexpr const char* kMissingOverview = "Thiếu ảnh tổng quan. Vui lòng kiểm tra lại";
    static constexpr const char* kConfirmUpload = "Bạn chắc chắn muốn upload !";
    static constexpr const char* kConfirmLater = "Bạn chắc chắn muốn upload sau !";
    static constexpr const char* kKeptMessage = "Hoàn thành quá trình lưu trữ, bạn có thể upload sau ca khảo sát.";
    static constexpr const char* kNotKeptMessage = "Không lưu được dữ liệu. Vui lòng thử lại!";
    static constexpr const char* kAdHocCheckListType = "Đột xuất";
    static constexpr const char* kUploadLaterMark = "Upload_Later";

    explicit ObjectChecklistFinalStepViewController(const std::string& nibName);
    std::string screenName() const override { return nibName_; }
    const ObjectChecklistFinalDefinition& definition() const { return definition_; }

    const std::vector<std::shared_ptr<PeripheralMaintenanceModel>>& lstData() const { return lstData_; }
    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<UIButton> btnUpload() const { return btnUpload_; }
    std::shared_ptr<UIButton> btnUploadLater() const { return btnUploadLater_; }
    // Cabinet and closure: the done tab's button, and the button bar's height.
    std::shared_ptr<UIButton> btnUpload_2() const { return btnUpload_2_; }
    std::shared_ptr<NSLayoutConstraint> cs_height_btn() const { return cs_height_btn_; }
    // Cable and manhole: the buttons' widths and the bar's bottom.
    std::shared_ptr<NSLayoutConstraint> widthButtonUpload() const { return widthButtonUpload_; }
    std::shared_ptr<NSLayoutConstraint> widthButtonUploadLater() const { return widthButtonUploadLater_; }
    std::shared_ptr<NSLayoutConstraint> csBtnUploadBottom() const { return csBtnUploadBottom_; }

    void loadView() override;
    void viewDidLoad() override;
    void setUpTableView();
    // The list and title from the holder's last step.
    void getData();

    void btnUpload_TouchUp() override;
    void btnUploadLater_TouchUp();
    bool validationTotalImg() override;
    bool leavesOnFailedPost() const override { return false; }
    // Writes the kept rows; NO when the store refused one.
    bool saveDataLocalWtihType(const std::string& type);
    // Cable and manhole: the task's kept points with the open point added,
    // as JSON text.
    std::string dataPointObject();
    // The checklist as JSON text (unsent photographs embedded).
    std::string postString();
    // The position the 200 m rule measures from.
    std::string rulePosition() const;

    NSInteger numberOfSectionsInTableView(const std::shared_ptr<UITableView>& table) override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& table, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& table,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath) override;

private:
    std::weak_ptr<ObjectChecklistFinalStepViewController> weakFinal() {
        return sharedAs<ObjectChecklistFinalStepViewController>();
    }
    bool adHoc() const;
    void setUpButtons();
    void sendChecklist();
    void sendData(const std::shared_ptr<NgoaiViRequest>& request);
    void keepChecklist();
    void leaveAfterKeeping();

    std::string nibName_;
    const ObjectChecklistFinalDefinition& definition_;
    std::vector<std::shared_ptr<PeripheralMaintenanceModel>> lstData_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIButton> btnUpload_;
    std::shared_ptr<UIButton> btnUploadLater_;
    std::shared_ptr<UIButton> btnUpload_2_;
    std::shared_ptr<NSLayoutConstraint> cs_height_btn_;
    std::shared_ptr<NSLayoutConstraint> widthButtonUpload_;
    std::shared_ptr<NSLayoutConstraint> widthButtonUploadLater_;
    std::shared_ptr<NSLayoutConstraint> csBtnUploadBottom_;
};

#define FIELDAPP_OBJECT_FINAL_STEP(Class, tableAccessor)                            \
    class Class : public ObjectChecklistFinalStepViewController {                   \
    public:                                                                         \
        static constexpr const char* kNibName = #Class;                             \
        Class() : ObjectChecklistFinalStepViewController(kNibName) {}               \
        std::shared_ptr<UITableView> tableAccessor() const { return tableView(); }  \
    };

FIELDAPP_OBJECT_FINAL_STEP(NgoaiViTuCapStep3ViewController, tblTucap3)
FIELDAPP_OBJECT_FINAL_STEP(NgoaiViManChon2ViewController, tblManChon2)
FIELDAPP_OBJECT_FINAL_STEP(NgoaiViCableViewController, tblCable)
FIELDAPP_OBJECT_FINAL_STEP(NgoaiViHamBeViewController, tblHamBe)

#undef FIELDAPP_OBJECT_FINAL_STEP

void registerObjectChecklistFinalStepScreens();
