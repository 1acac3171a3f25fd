// The checklist hub "Bảo trì Pop": the user's POP-type checklists in three
// tabs (1 not done and 2 done, from the main web service ten rows a page; 3
// waiting for upload, the runs kept in the offline store with typeChecklist
// "Pop"), search by maintenance code, pull to refresh, paging at the end of
// a scroll, the map button of a row. A not-done row opens after a check-in
// at the device's position; a done row resumes from the service's document;
// a kept row uploads after a confirmation.
//
// List and search answers apply only to the newest request of their tab
// (list code) or of the search text; an older answer arriving last is
// dropped.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checklists/hub/BasePOPViewController.h"
#include "checklists/hub/ChecklistList.h"
#include "foundation/controls/CustomControls.h"
#include "foundation/controls/CustomUISearchbar.h"
#include "foundation/store/CoreDataHandler.h"
#include "objects/CheckListRecord.h"
#include "platform/ui/UIKit.h"

class ChecklistHolder;
struct ChecklistKind;
class UploadImageQueuePop;

class MainPOPViewController : public BasePOPViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate,
                              public UISearchBarDelegate,
                              public UIGestureRecognizerDelegate {
public:
    static constexpr const char* kNibName = "MainPOPViewController";
    static constexpr const char* kRows = ChecklistList::kRows;
    static constexpr const char* kLostSession = ChecklistList::kLostSession;
    static constexpr const char* kNetworkTitle = ChecklistList::kNetworkTitle;
    static constexpr const char* kNetworkMessage = ChecklistList::kNetworkMessage;
    static constexpr const char* kWaitUploadStatus = ChecklistList::kWaitUploadStatus;
    static constexpr const char* kNoFixMessage = ChecklistList::kNoFixMessage;

    MainPOPViewController();
    std::string screenName() const override { return kNibName; }

    // ---- State -----------------------------------------------------------------
    float lat() const { return list_.lat; }
    float lng() const { return list_.lng; }
    std::shared_ptr<CheckListRecord> item() const { return list_.item; }
    int32_t flagTab() const { return list_.flagTab; }
    int32_t currentPageActive_Pop() const { return list_.pageActive; }
    int32_t currentPageDeActive_Pop() const { return list_.pageDeActive; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arr() const { return list_.arr; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrActive() const { return list_.arrActive; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrDeActive() const { return list_.arrDeActive; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrUploadLater() const { return list_.arrUploadLater; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrSearch() const { return list_.arrSearch; }
    const std::vector<DataBuilding>& dataFromSqlite() const { return list_.dataFromSqlite; }
    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop() const { return uploadImageQueuePop_; }
    std::shared_ptr<UITableView> tableView() const { return list_.tableView; }
    std::shared_ptr<UITableView> tb_search() const { return list_.tb_search; }
    std::shared_ptr<CustomUISearchbar> searchBar_checkListPop() const { return list_.searchBar; }
    std::shared_ptr<UIButton> btDeActive() const { return list_.btDeActive; }
    std::shared_ptr<UIButton> btActive() const { return list_.btActive; }
    std::shared_ptr<UIButton> btWaitUpload() const { return list_.btWaitUpload; }
    std::shared_ptr<UIView> viewOrange() const { return list_.viewOrange; }

    // ---- Life cycle -------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    void setUpTableView();
    void setupMenuBarButtonItems() override;
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem() override;
    void leftSideMenuButtonPressed();
    void setupPullToRefresh();
    void pullToRefresh();
    void btDeActive_touchUpInside();
    void btActive_touchUpInside();
    void btWaitUpload_touchUpInside();

    // One list request and the rebuild of the tabs.
    void getData(const std::string& listCode, const std::string& page, const std::string& rows);
    void showAlertBoxLostSession(const std::string& title, const std::string& message);

    // ---- Lists ------------------------------------------------------------------
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    bool canEditRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    void commitEditingStyle(const std::shared_ptr<UITableView>& tableView, UITableViewCellEditingStyle style,
                            const NSIndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) override;

    // ---- Search -------------------------------------------------------------------
    void textDidChange(const std::shared_ptr<UISearchBar>& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    void searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    void searchCheckListPopByMaintainCode(int32_t tab, const std::string& keyword);
    void setSizeTableSearch();
    void initDimmissKeyboard();
    void dismissKeyboard();
    bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>& recognizer, const UITouch& touch) override;

    // ---- Position and map ---------------------------------------------------------
    void locationManager(CLLocationManager& manager, const CLLocation& didUpdateToLocation,
                         const std::optional<CLLocation>& fromLocation) override;
    void checkLocation(const std::shared_ptr<CustomButton>& button);

    // ---- Opening a checklist ----------------------------------------------------------
    void checkCell(const std::shared_ptr<CheckListRecord>& row);
    void loadDataPoproom(const std::string& checkListId, std::function<void(bool)> completion);
    void LoadDataOutdoor(const std::string& checkListId, std::function<void(bool)> completion);
    void loadDataBuilding(const std::string& checkListId, std::function<void(bool)> completion);
    void loadDataTudaunhay(const std::string& checkListId, std::function<void(bool)> completion);

    // ---- Documents of the four kinds ------------------------------------------------
    std::string createJSONPoproom() const;
    std::string createJSONOutdoor() const;
    std::string createJSONBuilding() const;
    std::string createJSONTudaunhay() const;
    void loadDataPoproomFromCoreData(const nlohmann::json& document);
    void loadDataOutdoorFromCoreData(const nlohmann::json& document);
    void loadDataBuildingFromCoreData(const nlohmann::json& document);
    void loadDataTuDauNhayFromCoreData(const nlohmann::json& document);
    void initArrUrlPoproom();
    void initArrUrlOutdoor();
    void initArrUrlBuilding();
    void initArrUrlTudaunhay();

    // ---- Upload of kept checklists ----------------------------------------------------
    void startUploadLater();
    void uploadLater(const DataBuilding& kept);
    void upload(const DataBuilding& kept);

private:
    std::weak_ptr<MainPOPViewController> weakSelf() { return sharedAs<MainPOPViewController>(); }
    void selectTab(int32_t tab);
    void leaveSearch();
    void checkIn(const std::shared_ptr<CheckListRecord>& row);
    void loadDetail(const ChecklistKind& kind, const std::string& checkListId, std::function<void(bool)> completion);
    void pushFirstStep(const ChecklistKind& kind);
    void endUpload();

    ChecklistList list_;
    std::shared_ptr<UIActivityIndicatorView> mainPOPActivityIndicatorView_;
    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop_;

    // Each waiting-for-upload row and the kept record it was built from.
    std::map<const CheckListRecord*, DataBuilding> keptSources_;
    // The chosen kept checklist's id, for the whole run of the application.
    static std::string& chosenCheckListId();
    // The kept record whose run the holder holds since a try that did not
    // end in its acceptance.
    std::optional<int64_t> preparedKeptRow_;
};
