// The first and middle steps of the object checklists (cable cabinet,
// splice closure, cable, manhole): one criteria step screen on the base
// screen's attribute table, set by a definition per step; the named step
// classes are thin subclasses.
//
//   list      the criteria of the holder's step, the holder's own records:
//             what the rows change is what the later steps and the upload
//             see (ObjectChecklistHolders).
//   on load   the photo tool name of the category and mode, the table, the
//             arrows, then the first-step hook:
//               cabinet, closure  in the ad-hoc survey the checklist "0" of
//                                 the category is loaded into its holder;
//               cable, manhole    the point's address is looked up from its
//                                 position text; the first criterion's note
//                                 gets the address (after a check-in, for a
//                                 new cable point, or when it is empty), the
//                                 second the position text. The ad-hoc
//                                 manhole takes the object's position and
//                                 loads the stored "checklistID" first.
//             A holder step with fewer criteria gets what fits.
//   next      the photo check of failed criteria (always for the cabinet
//             and closure; for cable and manhole only when the task is
//             editable), then a new instance of the next step is pushed.
//   back      the arrow "1" asks "Chưa lưu dữ liệu. Vẫn tiếp tục ?" and
//             leaves the checklist on "Đồng ý"; other labels pop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "outside_plant/object_checklists/PointChecklistOpening.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"

class PeripheralMaintenanceModel;

// What the screen does besides showing its step.
enum class ObjectChecklistFirstStep {
    none,          // a middle step
    adHocLoad,     // cabinet, closure: the ad-hoc survey loads checklist "0"
    cablePoint,    // cable: address and position notes, new points
    manholePoint,  // manhole: address and position notes, the ad-hoc load
};

struct ObjectChecklistStepDefinition {
    std::string category;  // "tucap", "manchon", "cap", "hambe"
    int step = 1;          // the holder's step shown
    std::string tableOutlet;
    // The left arrow's label ("1" asks before leaving, others pop).
    std::string leftLabel;
    // The photo check on "next" even when the task is read-only.
    bool photoCheckAlways = false;
    std::string nextNib;
    bool separators = true;
    bool bounce = true;
    bool tapEndsEditing = false;
    ObjectChecklistFirstStep firstStep = ObjectChecklistFirstStep::none;

    // The definitions by screen name ("NgoaiViTuCapStep1ViewController", …).
    static const ObjectChecklistStepDefinition& of(const std::string& nibName);
};

class ObjectChecklistStepViewController : public BaseNgoaiViViewController,
                                          public UITableViewDataSource,
                                          public UITableViewDelegate,
                                          public PointChecklistOpening {
public:
    static constexpr const char* kNoNetworkTitle = "Có lỗi xảy ra";
    static constexpr const char* kNoNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại";
    static constexpr const char* kAdHocChecklistId = "0";

    explicit ObjectChecklistStepViewController(const std::string& nibName);
    std::string screenName() const override { return nibName_; }
    const ObjectChecklistStepDefinition& definition() const { return definition_; }

    // The criteria shown.
    const std::vector<std::shared_ptr<PeripheralMaintenanceModel>>& lstData() const { return lstData_; }
    std::shared_ptr<UITableView> tableView() const { return tableView_; }

    // ---- Point first steps (cable, manhole) -------------------------------
    const std::string& latilogtitu() const { return latilogtitu_; }
    void setLatilogtitu(const std::string& v) override { latilogtitu_ = v; }
    const std::string& address() const { return address_; }
    bool isCheckIn() const { return isCheckIn_; }
    void setIsCheckIn(bool v) override { isCheckIn_ = v; }
    bool isCreatCap() const { return isCreatCap_; }
    void setIsCreatCap(bool v) override { isCreatCap_ = v; }

    void loadView() override;
    void viewDidLoad() override;

    // Registers both row layouts, makes the screen the table's source and
    // delegate, separators and bounce as the definition says.
    void setUpTableView();
    // Fills the list and the title from the holder (first steps: the hook).
    void getData();
    // The reverse geocoding of a position text ("(" and ")" dropped); the
    // completion runs unless there is no network (which alerts instead).
    void getAddressFromLocation(const std::string& position, std::function<void(bool)> completion);
    // The point first steps: the notes, then the list.
    void getDetailWithObject(const std::string& unused);
    // A loaded checklist into the holders (ad-hoc cabinet and closure).
    void setupDataWithResult(const nlohmann::json& result, const std::string& type) override;

    // Next: cabinet and closure through the base's right button, cable and
    // manhole through their own.
    void rightButtonPressedBase() override;
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItem();
    void rightSideMenuButtonPressed() override;
    // The next step, new each time.
    void pushNextStep();

    // Table.
    NSInteger numberOfSectionsInTableView(const std::shared_ptr<UITableView>& table) override;
    std::optional<std::string> titleForHeaderInSection(const std::shared_ptr<UITableView>& table,
                                                       NSInteger section) override;
    CGFloat heightForHeaderInSection(const std::shared_ptr<UITableView>& table, NSInteger section) override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& table, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& table,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath) override;

private:
    std::weak_ptr<ObjectChecklistStepViewController> weakStep() {
        return sharedAs<ObjectChecklistStepViewController>();
    }
    bool isPointStep() const;
    std::string leftLabel() const;
    // The list and title from the holder's step; the table reloads.
    void showHolderStep();
    // The first two criteria's notes: address and position.
    void writePointNotes(bool overwriteAddress);

    std::string nibName_;
    const ObjectChecklistStepDefinition& definition_;
    std::vector<std::shared_ptr<PeripheralMaintenanceModel>> lstData_;
    std::shared_ptr<UITableView> tableView_;
    std::string latilogtitu_;
    std::string address_;
    bool isCheckIn_ = false;
    bool isCreatCap_ = false;
};

#define FIELDAPP_OBJECT_STEP(Class, tableAccessor)                                    \
    class Class : public ObjectChecklistStepViewController {                          \
    public:                                                                           \
        static constexpr const char* kNibName = #Class;                               \
        Class() : ObjectChecklistStepViewController(kNibName) {}                      \
        std::shared_ptr<UITableView> tableAccessor() const { return tableView(); }    \
    };

FIELDAPP_OBJECT_STEP(NgoaiViTuCapStep1ViewController, tblTuCap1)
FIELDAPP_OBJECT_STEP(NgoaiViTuCapStep2ViewController, tblTuCap2)
FIELDAPP_OBJECT_STEP(NgoaiViManChonViewController, tblManChon)
FIELDAPP_OBJECT_STEP(NgoaiViCableStep1ViewController, tableViewCap)
FIELDAPP_OBJECT_STEP(NgoaiViCableStep2ViewController, tableViewStep2)
FIELDAPP_OBJECT_STEP(NgoaiViHamBeStep1ViewController, hambeTableView)
FIELDAPP_OBJECT_STEP(NgoaiViHamBeStep2ViewController, hambeTableView)

#undef FIELDAPP_OBJECT_STEP

// Registers the step screens by nib name.
void registerObjectChecklistStepScreens();
