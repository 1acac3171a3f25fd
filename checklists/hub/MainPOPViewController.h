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
#include "checklists/hub/ChecklistListParts.h"
#include "foundation/controls/CustomControls.h"
#include "foundation/controls/CustomUISearchbar.h"
#include "foundation/store/CoreDataHandler.h"
#include "objects/CheckListRecord.h"
#include "platform/ui/UIKit.h"

class ChecklistHolder;
class ChecklistSubmitter;
struct ChecklistKind;
class UploadImageQueuePop;

class MainPOPViewController : public BasePOPViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate,
                              public UISearchBarDelegate,
                              public UIGestureRecognizerDelegate {
public:
    static constexpr const char* kNibName = "MainPOPViewController";
    static constexpr const char* kRows = "10";
    static constexpr const char* kLostSession = "Mất session, vui lòng đăng nhập lại!";
    static constexpr const char* kNetworkTitle = "Có lỗi xảy ra";
    static constexpr const char* kNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại";
    static constexpr const char* kWaitUploadStatus = "Chờ Upload";
    static constexpr const char* kNoFixMessage = "Chưa xác định được vị trí hiện tại, vui lòng thử lại sau.";

    MainPOPViewController();
    std::string screenName() const override { return kNibName; }

    // ---- State -----------------------------------------------------------------
    float lat() const { return lat_; }
    float lng() const { return lng_; }
    std::shared_ptr<CheckListRecord> item() const { return item_; }
    int32_t flagTab() const { return flagTab_; }
    int32_t currentPageActive_Pop() const { return currentPageActive_Pop_; }
    int32_t currentPageDeActive_Pop() const { return currentPageDeActive_Pop_; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arr() const { return arr_; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrActive() const { return arrActive_; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrDeActive() const { return arrDeActive_; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrUploadLater() const { return arrUploadLater_; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrSearch() const { return arrSearch_; }
    const std::vector<DataBuilding>& dataFromSqlite() const { return dataFromSqlite_; }
    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop() const { return uploadImageQueuePop_; }
    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<UITableView> tb_search() const { return tb_search_; }
    std::shared_ptr<CustomUISearchbar> searchBar_checkListPop() const { return searchBar_checkListPop_; }
    std::shared_ptr<UIButton> btDeActive() const { return btDeActive_; }
    std::shared_ptr<UIButton> btActive() const { return btActive_; }
    std::shared_ptr<UIButton> btWaitUpload() const { return btWaitUpload_; }
    std::shared_ptr<UIView> viewOrange() const { return viewOrange_; }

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
    ChecklistListParts::ListOutlets outlets() const;
    void selectTab(int32_t tab);
    void reloadSelectedTab();
    void leaveSearch();
    void openRow(const std::shared_ptr<CheckListRecord>& row);
    void checkIn(const std::shared_ptr<CheckListRecord>& row);
    void loadDetail(const ChecklistKind& kind, const std::string& checkListId, std::function<void(bool)> completion);
    void pushFirstStep(const ChecklistKind& kind);
    void endUpload();
    std::vector<std::shared_ptr<CheckListRecord>>& tabList();
    std::shared_ptr<CheckListRecord> keptRow(const DataBuilding& kept) const;

    float lat_ = 0;
    float lng_ = 0;
    bool hasFix_ = false;
    std::shared_ptr<CheckListRecord> item_;
    std::vector<std::shared_ptr<CheckListRecord>> tempUploadLater_;
    int32_t currentPageActive_Pop_ = 1;
    int32_t currentPageDeActive_Pop_ = 1;
    int32_t flagTab_ = 1;
    std::vector<std::shared_ptr<CheckListRecord>> arr_;
    std::vector<std::shared_ptr<CheckListRecord>> arrActive_;
    std::vector<std::shared_ptr<CheckListRecord>> arrDeActive_;
    std::vector<std::shared_ptr<CheckListRecord>> arrUploadLater_;
    std::shared_ptr<CLLocationManager> hubLocationManager_;
    std::vector<std::shared_ptr<CheckListRecord>> arrSearch_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIActivityIndicatorView> mainPOPActivityIndicatorView_;
    std::vector<DataBuilding> dataFromSqlite_;
    std::shared_ptr<UploadImageQueuePop> uploadImageQueuePop_;
    std::shared_ptr<UITableView> tb_search_;
    std::shared_ptr<NSLayoutConstraint> height_tb_search_;
    std::shared_ptr<CustomUISearchbar> searchBar_checkListPop_;
    std::shared_ptr<UIButton> btDeActive_, btActive_, btWaitUpload_;
    std::shared_ptr<UIView> viewOrange_, line1_, line2_;
    std::shared_ptr<NSLayoutConstraint> width_bt_Active_;
    std::shared_ptr<UIBarButtonItem> menuButton_;

    // Each waiting-for-upload row and the kept record it was built from.
    std::map<const CheckListRecord*, DataBuilding> keptSources_;
    // The chosen kept checklist's id, for the whole run of the application.
    static std::string& chosenCheckListId();
    // The newest list request of each list code, and of the search.
    std::map<std::string, uint64_t> newestList_;
    uint64_t listSerial_ = 0;
    uint64_t newestSearch_ = 0;
    // The search text as the last change left it.
    std::string shownSearchText_;
    std::shared_ptr<ChecklistSubmitter> submitter_;
    // The kept record whose run the holder holds since a try that did not
    // end in its acceptance.
    std::optional<int64_t> preparedKeptRow_;
};
