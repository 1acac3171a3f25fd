// The outside-plant task lists: the maintenance list "Bảo trì Ngoại vi"
// (MainNgoaiViViewController, mode "BTNV") and the inspection list "Khảo
// sát Ngoại vi" (MainKiemSoatNgoaiViViewController, mode "KSNV"). One list
// serves both; what differs is the mode descriptor NgoaiViListMode.
//
// The tasks of one object category at a time ("tapdiem", "manchon",
// "tucap", "cap", "hambe", chosen in the filter popup) in three tabs:
//   1 not done and 2 done   pages of ten rows from the main web service
//                           (state "1" / "2"), merged page after page; a
//                           TD, closure or cabinet task that also waits on
//                           the device is shown in tab 3 only;
//   3 waiting for upload    the work kept on the device for the category
//                           (KeptOutsidePlantWork), uploaded after a
//                           confirmation, removed with the row's delete
//                           button.
// Search by maintenance code within the category and tab (three characters
// or more after trimming), pull to refresh, the next page at the end of a
// scroll. An answer for a tab, category or search text no longer shown is
// dropped.
//
// A chosen row opens its task (NgoaiViTaskListOpening.cpp): the distance
// rule and the check-in at the object, the checklist loaded into the
// shared holders, the first screen of its category. Kept work is uploaded
// by NgoaiViTaskListKept.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checklists/hub/ChecklistSubmitter.h"
#include "foundation/controls/CustomUISearchbar.h"
#include "foundation/store/CoreDataHandler.h"
#include "objects/CheckListRecord.h"
#include "objects/FilterModel.h"
#include "outside_plant/task_lists/CustomFilterViewModal.h"
#include "outside_plant/NgoaiViTaskMapScreen.h"
#include "outside_plant/task_lists/MainNgoaiViCell.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "platform/ui/UIKit.h"
#include "shell/SearchViewDelegate.h"

class KeptPointUploader;
class NgoaiViRequest;

// What differs between the two lists.
struct NgoaiViListMode {
    std::string nibName;
    // "BTNV" or "KSNV": written before a task opens, sent with every request.
    std::string mode;
    std::string title;
    bool inspection = false;
    std::string searchBarOutlet;
    std::string indicatorOutlet;
    // The question before a kept task is uploaded.
    std::string uploadQuestion;

    static const NgoaiViListMode& maintenance();
    static const NgoaiViListMode& inspectionList();
};

class NgoaiViTaskListViewController : public BaseNgoaiViViewController,
                                      public UITableViewDataSource,
                                      public UITableViewDelegate,
                                      public UISearchBarDelegate,
                                      public MainNgoaiViCellDelegate,
                                      public CustomFilterViewModalDelegate,
                                      public MaintenanceListScreen {
public:
    static constexpr const char* kRows = "10";
    static constexpr const char* kNoResult = "Không tìm thấy kết quả !";
    static constexpr const char* kDeleteQuestion = "Bạn có muốn xoá khỏi upload sau";
    static constexpr const char* kNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại";
    static constexpr const char* kNoFixMessage = "Chưa xác định được vị trí hiện tại, vui lòng thử lại sau.";
    static constexpr const char* kWaitUpload = "Chờ Upload";

    explicit NgoaiViTaskListViewController(const NgoaiViListMode& listMode);
    std::string screenName() const override { return listMode_.nibName; }
    const NgoaiViListMode& listMode() const { return listMode_; }

    // ---- State -----------------------------------------------------------------
    int32_t flagTab() const { return flagTab_; }
    int32_t currentPageDeActive() const { return currentPageDeActive_; }
    int32_t currentPageActive() const { return currentPageActive_; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arr() const { return arr_; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrDeActive() const { return arrDeActive_; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrActive() const { return arrActive_; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrUploadLater() const { return arrUploadLater_; }
    const std::vector<std::shared_ptr<CheckListRecord>>& arrSearch() const { return arrSearch_; }
    bool isSearch() const { return isSearch_; }
    std::shared_ptr<FilterModel> category() const { return category_; }
    const std::vector<std::shared_ptr<FilterModel>>& lstFilter() const { return lstFilter_; }
    std::shared_ptr<CheckListRecord> item() const { return item_; }
    float lat() const { return lat_; }
    float lng() const { return lng_; }
    bool isMaintenance() const { return isMaintenance_; }
    void setIsMaintenance(bool v) override { isMaintenance_ = v; }
    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<CustomUISearchbar> searchBar() const { return searchBar_; }
    std::shared_ptr<UIButton> btDeActive() const { return btDeActive_; }
    std::shared_ptr<UIButton> btActive() const { return btActive_; }
    std::shared_ptr<UIButton> btWaitUpload() const { return btWaitUpload_; }
    std::shared_ptr<UIView> viewOrange() const { return viewOrange_; }
    std::shared_ptr<NSLayoutConstraint> searchHeight() const { return searchHeight_; }
    std::shared_ptr<UIBarButtonItem> buttonCreate() const { return buttonCreate_; }
    std::shared_ptr<UIBarButtonItem> buttonFiltter() const { return buttonFiltter_; }
    std::shared_ptr<UIViewController> cableMapViewcontroller() const { return cableMapViewcontroller_; }

    // ---- Life cycle -------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void locationManager(CLLocationManager& manager, const CLLocation& didUpdateToLocation,
                         const std::optional<CLLocation>& fromLocation) override;

    // ---- Tabs and pages -------------------------------------------------------------
    void btDeActive_touchUpInside();
    void btActive_touchUpInside();
    void btWaitUpload_touchUpInside();
    void selectTab(int32_t type);
    void animationBtnTab(const std::shared_ptr<UIButton>& button);
    void getDataWithType(const std::string& type, const std::string& state, const std::string& pageNum,
                         const std::string& rowNum, bool isMaintenance);
    void setupPullToRefresh();
    void pullToRefresh();
    void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) override;

    // ---- Search ---------------------------------------------------------------------
    void textDidChange(const std::shared_ptr<UISearchBar>& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    void searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    void searchBarTextDidEndEditing(const std::shared_ptr<UISearchBar>& searchBar) override;
    void searchBT_KS_By(const std::string& type, const std::string& state, const std::string& Keyword);
    void keyboardWasShown(const NSNotification& notification) override;
    void keyboardWillBeHidden(const NSNotification& notification) override;
    void dismissKeyboard() override;

    // ---- Filter -----------------------------------------------------------------------
    void openFilter();
    void OKCloseFilterViewModal(bool selected, const std::vector<std::shared_ptr<FilterModel>>& options) override;

    // ---- Rows ---------------------------------------------------------------------------
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat estimatedHeightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                             const NSIndexPath& indexPath) override;
    void mainCellLocation(const std::shared_ptr<CheckListRecord>& row) override;
    void mainCellDelete(const std::shared_ptr<CheckListRecord>& row) override;

    // ---- Navigation bar ---------------------------------------------------------------------
    void setupMenuBarButtonItems() override;
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem() override;
    std::vector<std::shared_ptr<UIBarButtonItem>> rightMenuBarButtonItem();
    void leftSideMenuButtonPressed();
    // Maintenance: the filter. Inspection: the "+" (an ad-hoc survey from
    // the object search).
    void rightSideMenuButtonPressed() override;
    void fitterButtonBar();
    void searchObject();

    // ---- Opening a task (NgoaiViTaskListOpening.cpp) ------------------------------------
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    void checkInNgoaiViWithObject(const std::shared_ptr<CheckListRecord>& object, const std::string& lat,
                                  const std::string& lng);
    void checkInWithObject(const std::shared_ptr<CheckListRecord>& object, const std::string& lat,
                           const std::string& lng, bool edit);
    void checkCell(const std::shared_ptr<CheckListRecord>& object, bool edit);
    void loadDataWithChecklistID(const std::string& checkListId, const std::string& type);
    void showViewByType(const std::string& type, bool isActive);

    // ---- Kept work (NgoaiViTaskListKept.cpp) --------------------------------------------
    void getLocalData();
    // The kept row of a TD task ("tapdiem") or of an object task of the
    // shown category in this list's modes.
    std::optional<DataBuilding> getLocalDataBy(const std::string& checkListId, const std::string& categoryType);
    // The upload is a submission from here to its answered outcome; refused
    // (nothing sent) while one runs.
    void startUploadLater(const std::string& categoryKey);
    void loadDataNgoaiViFromCoreData(const nlohmann::json& document, const DataBuilding& row);
    void initArrUrlNgoaiVi();
    void uploadLater(const DataBuilding& row);
    void upload(const DataBuilding& row);
    std::string createJSONNgoaiVi() const;
    std::string createJSONNgoaiViWithTypeNgoaiVi(const std::string& mode) const;
    // The TD document of a kept inspection task ("KSNV"), and of a kept
    // ad-hoc survey; both answer alike.
    static void uploadDataFromSeverKSNVWith(const std::string& document, ChecklistSubmitter::StatusCompletion completion,
                                            BaseProxy::ErrorHandler error);
    static void uploadDataFromServerTCKSWith(const std::string& document,
                                             ChecklistSubmitter::StatusCompletion completion,
                                             BaseProxy::ErrorHandler error);
    void uploadLaterDataWith(const std::shared_ptr<NgoaiViRequest>& request, const NgoaiVi& popUploadLater,
                             std::function<void(bool)> completion);
    void uploadToServer(const std::shared_ptr<NgoaiViRequest>& request, const NgoaiVi& popUploadLater);
    using BaseNgoaiViViewController::uploadToServer;
    void uploadLaterWithCapAndHambe(const std::string& checkListId);
    void deleteLocalDataBy(const std::string& checkListId);

protected:
    void detailRefused(const std::string& code, const std::string& message) override;
    // Both tabs' page numbers back to 1.
    void resetPages() {
        currentPageActive_ = 1;
        currentPageDeActive_ = 1;
    }

private:
    // The upload of a kept task by its category (TD, cabinet or closure,
    // points).
    void uploadKeptTask(const std::string& categoryKey, const std::string& id);
    // Whether the upload just started has something on its way.
    bool sendingKeptTask() const;
    std::weak_ptr<NgoaiViTaskListViewController> weakList() { return sharedAs<NgoaiViTaskListViewController>(); }
    std::vector<std::shared_ptr<CheckListRecord>>& shownRows();
    std::string categoryID() const { return category_ ? category_->ID() : ""; }
    void requestTabPage(const std::string& page);
    void leaveSearch(bool cancelled);
    void showNotice(const std::string& text);
    void keptTaskSent();
    // A kept task whose stored copy is not whole: "Thông Báo" / "Không có
    // dữ liệu!", nothing sent, the row kept.
    void keptCopyDamaged(const std::string& checkListId);
    bool hidesKeptRows() const;
    std::vector<std::shared_ptr<CheckListRecord>> withoutKept(std::vector<std::shared_ptr<CheckListRecord>> rows) const;
    std::string rowMode() const;

    NgoaiViListMode listMode_;
    int32_t flagTab_ = 1;
    int32_t currentPageDeActive_ = 1;
    int32_t currentPageActive_ = 1;
    std::vector<std::shared_ptr<CheckListRecord>> arr_, arrDeActive_, arrActive_, arrUploadLater_;
    std::vector<std::shared_ptr<CheckListRecord>> tempActive_, tempDeActive_, tempUploadLater_;
    std::vector<std::shared_ptr<CheckListRecord>> arrSearch_;
    bool isSearch_ = false;
    std::shared_ptr<FilterModel> category_;
    std::vector<std::shared_ptr<FilterModel>> lstFilter_;
    std::shared_ptr<CheckListRecord> item_;
    float lat_ = 0;
    float lng_ = 0;
    bool hasFix_ = false;
    bool isMaintenance_ = false;
    std::shared_ptr<CLLocationManager> listLocationManager_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<CustomUISearchbar> searchBar_;
    std::shared_ptr<NSLayoutConstraint> searchHeight_, cs_tbl_bottom_;
    std::shared_ptr<UIButton> btDeActive_, btActive_, btWaitUpload_;
    std::shared_ptr<UIView> viewOrange_, line1_, line2_;
    std::shared_ptr<NSLayoutConstraint> width_bt_Active_;
    std::shared_ptr<UIActivityIndicatorView> activityIndicator_;
    std::shared_ptr<UIBarButtonItem> menuButton_, buttonCreate_, buttonFiltter_;
    std::shared_ptr<UIViewController> cableMapViewcontroller_;
    // Answers of an earlier tab or category (generation) or search text are
    // dropped.
    uint64_t listGeneration_ = 0;
    std::string searchedKeyword_;
    std::shared_ptr<ChecklistSubmitter> submitter_;
    std::shared_ptr<KeptPointUploader> pointUploader_;
    // A kept cabinet or closure went out in the upload being started (read
    // once the path was chosen, to end a submission that sent nothing).
    bool keptObjectSending_ = false;
};

class MainNgoaiViViewController : public NgoaiViTaskListViewController {
public:
    static constexpr const char* kNibName = "MainNgoaiViViewController";
    MainNgoaiViViewController();
    std::shared_ptr<UploadImageQueueBase> uploadImageQueueBTNV() const;
};

class MainKiemSoatNgoaiViViewController : public NgoaiViTaskListViewController {
public:
    static constexpr const char* kNibName = "MainKiemSoatNgoaiViViewController";
    MainKiemSoatNgoaiViViewController();
    std::shared_ptr<UploadImageQueueBase> uploadImageQueueKSNV() const;
    // The layout's segmented control: both page numbers back to 1, the
    // table reloaded and at its top; nothing is requested.
    void mainKSNgoaiViSeg_valueChanged();
    // Ends editing of the screen.
    void dismiss();
};

// Registers both lists, their row and the filter popup by nib name.
void registerNgoaiViTaskListScreens();
