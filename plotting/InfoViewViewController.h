// The searchable one-column list picker (nib "InfoViewViewController"),
// shown inside an action sheet (showInActionSheet). The caller names the
// list by a key (actionType): the project-point lists load themselves
// (branches, districts, projects, TD capacities), the others are handed in
// (arrObjList). A tap tells the delegate (InfoViewTD) with the key; the
// picker never closes itself.
//
// The user's branches are kept on the device under "tesst" once loaded;
// they serve only the user who loaded them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/controls/CustomUISearchbar.h"
#include "foundation/helper/VeveHelper.h"
#include "objects/ProjectRecords.h"
#include "platform/core/NSError.h"
#include "platform/ui/UIKit.h"

class InfoViewTDDelegate {
public:
    virtual ~InfoViewTDDelegate() = default;
    virtual void InfoViewTD(const std::shared_ptr<ProjectObjRecord>& entry, const std::string& actionType) = 0;
};

class InfoViewViewController : public UIViewController,
                               public UITableViewDataSource,
                               public UITableViewDelegate,
                               public UISearchBarDelegate {
public:
    static constexpr const char* kBranchCacheKey = "tesst";
    static constexpr const char* kEmptyMessage = "Không có dữ liệu !";

    InfoViewViewController();

    // Shows the picker as the content of an action sheet on the screen,
    // preferred size width × height, whose only button is the red "Huỷ".
    static std::shared_ptr<UIAlertController> showInActionSheet(const std::shared_ptr<UIViewController>& screen,
                                                                const std::shared_ptr<UIViewController>& picker,
                                                                CGSize size);

    static NSInteger convertActionTypeWithType(const std::string& key);
    // The name of a branch in the signed-in user's kept branch list, or
    // nothing when the list is not the user's or lacks the branch.
    static std::optional<std::string> keptBranchName(const std::string& branchId);

    // ---- Inputs -------------------------------------------------------------
    const std::string& actionType() const { return actionType_; }
    void setActionType(const std::string& key) { actionType_ = key; }
    const std::string& cabType() const { return cabType_; }
    void setCabType(const std::string& type) { cabType_ = type; }
    const std::shared_ptr<ProjectObjRecord>& objBranch() const { return objBranch_; }
    void setObjBranch(std::shared_ptr<ProjectObjRecord> branch) { objBranch_ = std::move(branch); }
    const std::shared_ptr<ProjectObjRecord>& objDistrict() const { return objDistrict_; }
    void setObjDistrict(std::shared_ptr<ProjectObjRecord> district) { objDistrict_ = std::move(district); }
    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& arrObjList() const { return arrObjList_; }
    // Set by some callers and kept; the picker does not read them.
    const std::shared_ptr<ProjectObjRecord>& obj() const { return obj_; }
    void setObj(std::shared_ptr<ProjectObjRecord> obj) { obj_ = std::move(obj); }
    const std::shared_ptr<ProjectObjRecord>& objProject() const { return objProject_; }
    void setObjProject(std::shared_ptr<ProjectObjRecord> obj) { objProject_ = std::move(obj); }
    bool isFilter() const { return isFilter_; }
    void setIsFilter(bool on) { isFilter_ = on; }
    void setArrObjList(std::vector<std::shared_ptr<ProjectObjRecord>> list) { arrObjList_ = std::move(list); }
    const std::vector<std::shared_ptr<ProjectObjRecord>>& array() const { return array_; }
    bool isSearch() const { return isSearch_; }
    void setInfoViewTDDelegate(std::weak_ptr<InfoViewTDDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<UITableView> infoTableView() const { return infoTableView_; }
    std::shared_ptr<CustomUISearchbar> searchResult() const { return searchResult_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string screenName() const override { return "InfoViewViewController"; }

    void initNibTableViewCell();
    void getBranchList();
    void getListDistrictWithBranchID(const std::string& branchId);
    void getProjectListWithBranchId(const std::string& branchId, const std::string& districtId);
    void getTdCapacityList();
    void getListContractWithRegionId(const std::string& regionId, const std::string& searchText);
    std::shared_ptr<UIView> setupSearchBarWith(const std::shared_ptr<UITableView>& table,
                                               const std::string& placeholder);
    void changeTextColorSearchBar(const std::shared_ptr<UISearchBar>& searchBar, const std::string& placeholder);

    // ---- Table and search -----------------------------------------------------
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override { return 50; }
    CGFloat heightForHeaderInSection(const std::shared_ptr<UITableView>&, NSInteger) override;
    CGFloat heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 0.00001; }
    std::shared_ptr<UIView> viewForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                                   NSInteger section) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    void textDidChange(const std::shared_ptr<UISearchBar>& searchBar, const std::string& searchText) override;

private:
    const std::vector<std::shared_ptr<ProjectObjRecord>>& shown() const { return isSearch_ ? array_ : arrObjList_; }
    std::weak_ptr<InfoViewViewController> weakSelf();
    void loaded(const std::vector<std::shared_ptr<ProjectObjRecord>>& list, bool emptyMessage);
    void refused(const std::string& message);
    // No network: its alert and NO; otherwise the list emptied under the
    // overlay.
    bool beginLoad();
    // A failed load: the overlay down, the error's alert.
    std::function<void(const NSError&)> failedLoad(bool reload);

    std::string actionType_;
    std::string cabType_;
    std::shared_ptr<ProjectObjRecord> objBranch_;
    std::shared_ptr<ProjectObjRecord> objDistrict_;
    std::string name_;
    std::shared_ptr<ProjectObjRecord> obj_;
    std::shared_ptr<ProjectObjRecord> objProject_;
    bool isFilter_ = false;
    std::vector<std::shared_ptr<ProjectObjRecord>> arrObjList_;
    std::vector<std::shared_ptr<ProjectObjRecord>> array_;
    bool isSearch_ = false;
    std::weak_ptr<InfoViewTDDelegate> delegate_;
    std::shared_ptr<UITableView> infoTableView_;
    std::shared_ptr<CustomUISearchbar> searchResult_;
    std::shared_ptr<UIView> searchHeader_;
    std::string searchHeaderKey_;
    VeveHelper overlay_;
};
