// The region and branch chooser (nib "ElectricPoleRegionBranchViewController"):
// a small screen before the pole form that shows the region and the branch
// under which a pole is plotted; its next button opens the pole form for the
// marked position. While the form is open on top of it, it also serves the
// form's attribute selectors: it opens the list picker for the asked list
// and writes the picked value back into the form.
//
// Its creator sets the inputs (mode, pole type, marked position, action)
// and the exit handler before pushing it; the pole under work is the shared
// record of ShareData::epInfoProxy. The form and the picker are made through
// the screen factory and driven through ElectricPoleFormInputs.h; while no
// pole form is registered, next opens nothing and says so in the log.
//
// Every list load ends with its progress overlay taken down: a list with
// code "0" becomes the default (its first item), another code shows its
// message under "Thông Báo", a failed request the panel's failure text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/ProjectRecords.h"
#include "platform/core/NSError.h"
#include "platform/ui/UIKit.h"
#include "plotting/ElectricPoleFormInputs.h"

class ElectricPoleRegionBranchViewController;
class ProgressHUD;

// The role of the chooser's delegate (stored only).
class ElectricPoleRegionBranchDelegate {
public:
    virtual ~ElectricPoleRegionBranchDelegate() = default;
};

class ElectricPoleRegionBranchViewController : public UIViewController {
public:
    // Modes (flagMenu).
    static constexpr const char* kModePlotting = "Chấm trụ điện";
    static constexpr const char* kModeHistory = "Lịch sử chấm trụ điện";

    // (list name, pole type): the region and branch buttons ask the creator.
    using ExitHandler = std::function<void(const std::string& listName, const std::string& poleType)>;

    ElectricPoleRegionBranchViewController();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ---- Inputs and state ------------------------------------------------
    const std::string& flagMenu() const { return flagMenu_; }
    void setFlagMenu(const std::string& mode) { flagMenu_ = mode; }
    const std::string& poleType() const { return poleType_; }
    void setPoleType(const std::string& type) { poleType_ = type; }
    const std::string& regionId() const { return regionId_; }
    void setRegionId(const std::string& id) { regionId_ = id; }
    const std::string& branchId() const { return branchId_; }
    void setBranchId(const std::string& id) { branchId_ = id; }
    // "insert" or "update", passed to the form.
    const std::string& flagAction() const { return flagAction_; }
    void setFlagAction(const std::string& action) { flagAction_ = action; }
    double lattitude_marked() const { return lattitude_marked_; }
    void setLattitude_marked(double latitude) { lattitude_marked_ = latitude; }
    double longtitude_marked() const { return longtitude_marked_; }
    void setLongtitude_marked(double longitude) { longtitude_marked_ = longitude; }
    const std::string& latLong_marked() const { return latLong_marked_; }
    void setLatLong_marked(const std::string& latLong) { latLong_marked_ = latLong; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrRegion() const { return arrRegion_; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrBranch() const { return arrBranch_; }
    const std::shared_ptr<ProjectObjRecord>& firstRegion() const { return firstRegion_; }
    const std::shared_ptr<ProjectObjRecord>& firstBranch() const { return firstBranch_; }
    // The pole form, made once and reused, and the picker shown for it.
    const std::shared_ptr<UIViewController>& electricPoleInformationVC() const { return electricPoleInformationVC_; }
    const std::shared_ptr<UIViewController>& infoProjectObjectVC() const { return infoProjectObjectVC_; }
    const ExitHandler& exitElectricPoleRegionBranchVC_handler() const { return exitElectricPoleRegionBranchVC_handler_; }
    void setExitElectricPoleRegionBranchVC_handler(ExitHandler handler) {
        exitElectricPoleRegionBranchVC_handler_ = std::move(handler);
    }
    // Stored only.
    std::weak_ptr<ElectricPoleRegionBranchDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ElectricPoleRegionBranchDelegate> delegate) { delegate_ = std::move(delegate); }
    std::weak_ptr<ElectricPoleRegionBranchViewController> electricPoleRegionBranchVC() const {
        return electricPoleRegionBranchVC_;
    }
    void setElectricPoleRegionBranchVC(std::weak_ptr<ElectricPoleRegionBranchViewController> chooser) {
        electricPoleRegionBranchVC_ = std::move(chooser);
    }

    // ---- Outlets -----------------------------------------------------------
    const std::shared_ptr<UIButton>& btnSelectRegion() const { return btnSelectRegion_; }
    const std::shared_ptr<UIButton>& btnSelectBranch() const { return btnSelectBranch_; }
    const std::shared_ptr<UIButton>& btnSelectRegionDropdown() const { return btnSelectRegionDropdown_; }
    const std::shared_ptr<UIButton>& btnSelectBranchDropdown() const { return btnSelectBranchDropdown_; }

    // ---- Actions -------------------------------------------------------------
    void setupMenuBarButtonItems();
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItem();
    void backButtonPressed();
    void rightSideMenuButtonPressed();
    // Opens the pole form for the marked position.
    void rightSideMenuButtonAction();
    void btnSelectRegion_touchUpInside();
    void btnSelectBranch_touchUpInside();
    void getRegionList();
    void getBranchList();
    // The form's attribute selectors: a new list picker for the list.
    void showListPicker(const std::string& listName, const std::string& poleType);
    // The picker's choice, written into the form; a cancel (three empty
    // texts) or another list name only closes the picker.
    void pickListItem(const std::string& listName, const std::string& pickedId, const std::string& pickedName);

    // ---- Overlay and alerts ------------------------------------------------
    // A progress overlay labelled "Loading" on the screen's view; each call
    // shows its own and hideMBProcess takes down the one it is given (the
    // last shown by default).
    std::shared_ptr<ProgressHUD> showMBProcess();
    const std::shared_ptr<ProgressHUD>& HUD() const { return HUD_; }
    void hideMBProcess(std::shared_ptr<ProgressHUD> hud = nullptr);
    // An alert with one "OK" that only closes it; the tag is not used.
    void showAlertBox(const std::string& title, const std::string& Message, long Tag = 0);
    // A failed request: an HTTP status reads "Không thấy phản hồi từ
    // server.(Service's busy)", anything else "Kết nối service không thành
    // công. Bạn kiểm tra lại internet nhé.", under "Thông Báo".
    void handlerError(const NSError& error);

    std::string screenName() const override { return "ElectricPoleRegionBranchViewController"; }

private:
    using ListLoader = void (ElectricPoleRegionBranchViewController::*)();
    struct ListTarget;
    void loadList(const ListTarget& target);
    std::weak_ptr<ElectricPoleRegionBranchViewController> weakSelf();
    std::shared_ptr<UIButton> makeButton(const std::string& outlet, const std::string& title, CGRect frame,
                                         void (ElectricPoleRegionBranchViewController::*action)());

    std::string flagMenu_;
    std::string poleType_;
    std::string regionId_;
    std::string branchId_;
    std::string flagAction_;
    double lattitude_marked_ = 0;
    double longtitude_marked_ = 0;
    std::string latLong_marked_;
    std::vector<std::shared_ptr<ProjectObjRecord>> arrRegion_;
    std::vector<std::shared_ptr<ProjectObjRecord>> arrBranch_;
    std::shared_ptr<ProjectObjRecord> firstRegion_;
    std::shared_ptr<ProjectObjRecord> firstBranch_;
    std::shared_ptr<UIViewController> electricPoleInformationVC_;
    std::shared_ptr<UIViewController> infoProjectObjectVC_;
    ExitHandler exitElectricPoleRegionBranchVC_handler_;
    std::weak_ptr<ElectricPoleRegionBranchDelegate> delegate_;
    std::weak_ptr<ElectricPoleRegionBranchViewController> electricPoleRegionBranchVC_;
    std::shared_ptr<ProgressHUD> HUD_;

    std::shared_ptr<UIButton> btnSelectRegion_;
    std::shared_ptr<UIButton> btnSelectBranch_;
    std::shared_ptr<UIButton> btnSelectRegionDropdown_;
    std::shared_ptr<UIButton> btnSelectBranchDropdown_;
};
