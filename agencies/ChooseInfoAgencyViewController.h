// The province and branch choice: a small popup over the agency map. It
// shows the stored province (or loads the provinces and shows the first),
// loads the user's rights in the province shown, lets the user pick another
// province or a branch from a list in an action sheet, and on confirm
// stores the province under "REGIONS" and the rights under
// "PERMISSION_AGENCY". In the mode "insert" it refuses to go on without the
// right to place agencies in that province. The map opens and closes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "agencies/BaseAgencyViewController.h"
#include "foundation/controls/CustomControls.h"
#include "objects/ProjectRecords.h"

// Connects two controllers through two small delegate interfaces. The picker is a table that is
// given its rows, selected id and action type through setters, and its interface carries a record
// and an action type back. The popup implements that interface itself and holds the picker by
// shared pointer, while the picker refers back weakly. The popup's own outcome leaves through the
// other interface, as a cancel or as a confirm with a text. Province and branch lists come back
// through callbacks, not as return values, so code that needs a list belongs inside the block.
class ChooseInfoAgencyDelegate {
public:
    virtual ~ChooseInfoAgencyDelegate() = default;
    virtual void cancelButton() = 0;
    virtual void confirmButtonWith(const std::string& text) = 0;
};

class infoAgencyDelegate {
public:
    virtual ~infoAgencyDelegate() = default;
    // The record comes as a reference to a shared pointer, so a listener that wants to keep it
    // after the call has to copy the pointer.
    virtual void InfoViewAgency(const std::shared_ptr<ProjectObjRecord>& item, const std::string& actionType) = 0;
};

// The picker list of the popup ("Tỉnh Thành" or "Chi Nhánh").
class infoAgencyViewController : public UIViewController,
                                 public UITableViewDataSource,
                                 public UITableViewDelegate {
public:
    infoAgencyViewController();
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<UITableView>& infoTableView() const { return infoTableView_; }
    const std::string& actionType() const { return actionType_; }
    void setActionType(const std::string& type) { actionType_ = type; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrObjList() const { return arrObjList_; }
    // Replaces the whole list but does not touch the table: a picker already on screen needs a
    // reloadData() before its rows match the new list.
    void setArrObjList(std::vector<std::shared_ptr<ProjectObjRecord>> list) { arrObjList_ = std::move(list); }
    const std::string& selectedId() const { return selectedId_; }
    void setSelectedId(const std::string& id) { selectedId_ = id; }
    void setAgencyDelegate(std::weak_ptr<infoAgencyDelegate> delegate) { agencyDelegate_ = std::move(delegate); }

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    // With a fixed 50 points a row, the room the rows need follows from their count: 6 rows take
    // 300, before any header is added.
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override { return 50; }
    CGFloat heightForHeaderInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    // Tiny but not zero, because a grouped UIKit table takes a height of 0 as a request for its
    // default footer, which would leave a gap under the rows.
    CGFloat heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 0.00001; }
    std::shared_ptr<UIView> viewForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                                   NSInteger section) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    std::string screenName() const override { return "infoAgencyViewController"; }

private:
    std::string headerTitle() const;
    std::shared_ptr<UITableView> infoTableView_;
    std::string actionType_;
    std::vector<std::shared_ptr<ProjectObjRecord>> arrObjList_;
    std::string selectedId_;
    // Weak because the popup owns this picker through infoAgencyVctrl_ and is itself an
    // infoAgencyDelegate; a shared pointer back would form a cycle that keeps both alive.
    std::weak_ptr<infoAgencyDelegate> agencyDelegate_;
};

class ChooseInfoAgencyViewController : public BaseAgencyViewController, public infoAgencyDelegate {
public:
    using ListBlock = std::function<void(const std::optional<std::vector<std::shared_ptr<ProjectObjRecord>>>& list)>;

    ChooseInfoAgencyViewController();
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string screenName() const override { return "ChooseInfoAgencyViewController"; }

    const std::shared_ptr<UIView>& vContent() const { return vContent_; }
    const std::shared_ptr<UIComboBox>& btnRegions() const { return btnRegions_; }
    const std::shared_ptr<UIComboBox>& btnBranch() const { return btnBranch_; }
    const std::shared_ptr<UIButton>& btnConfirm() const { return btnConfirm_; }
    const std::shared_ptr<UIButton>& btnCancel() const { return btnCancel_; }
    // The popup does not keep its listener alive. Someone else has to own it, and the pointer must
    // be locked and tested before each use.
    void setDelegate(std::weak_ptr<ChooseInfoAgencyDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& actionType() const { return actionType_; }
    void setActionType(const std::string& type) { actionType_ = type; }
    // This getter and its neighbours return references to the popup's own members, so copy the
    // vector or pointer if it must outlast the popup or a later change.
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayListRegions() const { return arrayListRegions_; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrayListBranch() const { return arrayListBranch_; }
    // The declaration gives the member no value, so it is an empty pointer until code assigns a
    // province; test it before reading the record.
    const std::shared_ptr<ProjectObjRecord>& RegionsModel() const { return RegionsModel_; }
    const std::shared_ptr<ProjectObjRecord>& BranchModel() const { return BranchModel_; }
    const std::shared_ptr<AgencyPermissionModel>& agencyPermissionModel() const { return agencyPermissionModel_; }
    const std::shared_ptr<infoAgencyViewController>& infoAgencyVctrl() const { return infoAgencyVctrl_; }

    void setupUIButton();
    void initDataRegionsCompletion(std::function<void(bool)> completion);
    void btnRegionsTouchUp();
    void btnBranchTouchUp();
    void showWithArrayList(const std::vector<std::shared_ptr<ProjectObjRecord>>& list, const std::string& selectedId);
    void InfoViewAgency(const std::shared_ptr<ProjectObjRecord>& item, const std::string& actionType) override;
    void btnConfirmTouchUp();
    void btnCancelTouchUp();
    void saveDataDefauldWithRegionsModel(const std::shared_ptr<ProjectObjRecord>& region,
                                         const std::shared_ptr<ProjectObjRecord>& branch);
    // The optional in the block keeps two answers apart: no value means there is no list, while an
    // empty vector is a list without entries. Test for a value before reading the size.
    void getListRegionCompletion(ListBlock block);
    void getListBranchWithRegionId(const std::string& regionId, ListBlock block);
    void getPermisstionAgnecyByProvinceId(const std::string& provinceId);

private:
    // Meant for callbacks that may run after the popup has closed: capturing this pointer does not
    // prolong the popup's life, and lock() gives null once it is gone.
    std::weak_ptr<ChooseInfoAgencyViewController> weakSelf() { return weakAs<ChooseInfoAgencyViewController>(); }
    void loadList(bool regions, ListBlock block);
    // The action must be a member of this class without arguments, such as btnConfirmTouchUp. The
    // result is typed UIButton even for a combo, so it needs a cast before it can go into
    // btnRegions_ or btnBranch_.
    std::shared_ptr<UIButton> makeButton(const std::string& outlet, const std::string& title, CGRect frame,
                                         void (ChooseInfoAgencyViewController::*action)(), bool combo);

    std::shared_ptr<UIView> vContent_;
    std::shared_ptr<UIComboBox> btnRegions_;
    std::shared_ptr<UIComboBox> btnBranch_;
    std::shared_ptr<UIButton> btnConfirm_;
    std::shared_ptr<UIButton> btnCancel_;
    std::weak_ptr<ChooseInfoAgencyDelegate> delegate_;
    std::string actionType_;
    std::vector<std::shared_ptr<ProjectObjRecord>> arrayListRegions_;
    std::vector<std::shared_ptr<ProjectObjRecord>> arrayListBranch_;
    std::shared_ptr<ProjectObjRecord> RegionsModel_;
    std::shared_ptr<ProjectObjRecord> BranchModel_;
    // Rights are requested by province id, so this object means something only together with the
    // province it was loaded for.
    std::shared_ptr<AgencyPermissionModel> agencyPermissionModel_;
    std::shared_ptr<infoAgencyViewController> infoAgencyVctrl_;
    std::string cbxType_;
};
