// The notification centre "Thông Báo": the signed-in user's notifications
// page by page (ten a page, the next page at the end of the list while the
// service has more), pull to refresh, a filter by kind ("Chọn chức năng").
// A tapped row is marked seen (unseen rows only) and opened by the dispatch,
// which runs on this screen: a system message, a checklist reopened in its
// wizard (after a check-in at the object while it is open), the rating of a
// finished checklist, a POP star rating or an acceptance screen on its plan.
// The application object keeps one of these screens for tapped push banners.
//
// Loads: page 1 at every appearance, on a pull and on a kind choice; the
// next page when the end of the list is in view. An answer for a kind or a
// page-1 load that a newer one replaced is dropped.
//
// One opening at a time, across the screens: a tap while one runs is
// ignored until it ends (a screen pushed, a message shown, or nothing more
// to do).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/records/NotificationRecords.h"
#include "notifications/OptionListViewController.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "shell/NotificationListScreen.h"

class ChecklistHolder;
class CheckListRecord;
class CheckListStarPopRecord;
class NghiemThuModel;
class NSLayoutConstraint;
class RefreshControl;
class UIButton;
class UILabel;
class UITableView;

class NotificationViewController : public BaseNgoaiViViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate,
                                   public OptionListDelegate,
                                   public NotificationListScreen {
public:
    static constexpr const char* kNibName = "NotificationViewController";
    static constexpr const char* kTitle = "Thông Báo";
    static constexpr const char* kAllKinds = "all";
    static constexpr const char* kAllKindsTitle = "Tất cả";
    static constexpr const char* kEmptyList = "Không có thông báo mới!";
    static constexpr const char* kNewNotify = "Have a new notify";
    static constexpr CGFloat kRowHeight = 80;
    // Texts of the dispatch and the openers.
    static constexpr const char* kMaintenanceNotFound = "Mã bảo trì không tồn tại hoặc đã bị xoá trên hệ thống!";
    static constexpr const char* kInspectionNotFound = "Mã khảo sát không tồn tại hoặc đã bị xoá trên hệ thống!";
    static constexpr const char* kNetworkTitle = "Có lỗi xảy ra";
    static constexpr const char* kNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại";
    static constexpr const char* kNoFix = "Có lỗi trong quá trình định vị. Vui lòng thử lại!";
    static constexpr const char* kPopLoadFailed = "Lỗi lấy thông tin POP";
    static constexpr const char* kContainerLoadFailed = "Lỗi lấy thông tin Container";
    static constexpr const char* kNoStarRating = "Thông báo không có mã đánh giá POP!";
    static constexpr const char* kNoPlan = "Thông báo không có mã kế hoạch nghiệm thu!";
    static constexpr const char* kCancel = "Huỷ";
    // A notification tapped in the list while open work uses what it opens.
    static constexpr const char* kOpenWorkInUse =
        "Bạn đang làm dở một phiếu. Vui lòng hoàn tất hoặc thoát phiếu đó trước khi mở thông báo này.";

    NotificationViewController();
    explicit NotificationViewController(const std::string& nibName);
    std::string screenName() const override { return kNibName; }

    // ---- State ------------------------------------------------------------------
    std::shared_ptr<UITableView> notificationTableView() const { return notificationTableView_; }
    std::shared_ptr<UILabel> messageNoNotiLbl() const { return messageNoNotiLbl_; }
    std::shared_ptr<NSLayoutConstraint> topContraintsView() const { return topContraintsView_; }
    std::shared_ptr<UIButton> OptionButton() const { return OptionButton_; }
    std::shared_ptr<RefreshControl> refreshControlListNoti() const { return refreshControlListNoti_; }
    std::shared_ptr<OptionListViewController> optionViewControler() const { return optionViewControler_; }
    const std::string& type_notification() const { return type_notification_; }
    bool isRefresh() const { return isRefresh_; }
    bool isScrool() const { return isScrool_; }
    bool isLoading() const { return isLoading_; }
    int32_t currentPage() const { return currentPage_; }
    int64_t totalPage() const { return totalPage_; }
    float lat() const { return lat_; }
    float lng() const { return lng_; }
    // The loaded notifications, one list for every notification screen of
    // the process.
    static std::vector<std::shared_ptr<NotificationModel>>& lstNotiAll();
    // Whether an opening is under way (taps are ignored meanwhile), and its
    // end, whichever way it went.
    static bool isOpening();
    static void endOpening();

    // ---- Life cycle ---------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setupLocaiton();
    void setUpCloseButton();
    void closeNotificationView();
    void setupButtonOption();
    void optionButton_touchup_inside();
    void showAlertActionSheetViewControlerWithType();
    void chooseTypeNitoficationWith(const std::shared_ptr<ListNotiToolModel>& item) override;
    void setupPullToRefresh();
    void pullToRefresh();
    using BaseNgoaiViViewController::initFooterView;
    void initFooterView();
    void scrollViewDidScroll(const std::shared_ptr<UIScrollView>& scrollView) override;
    void loadListOfNotiWith(const std::string& type);
    // An alert with the one button "OK", on this screen when it is shown,
    // else on the screen in front.
    virtual void showAlertBox(const std::string& title, const std::string& message);
    void locationManager(CLLocationManager& manager, const CLLocation& didUpdateToLocation,
                         const std::optional<CLLocation>& fromLocation) override;

    // ---- Table --------------------------------------------------------------------
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    void didDeselectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                   const NSIndexPath& indexPath) override;

    // ---- Dispatch (NotificationDispatch.cpp) -----------------------------------------
    void updateStatusAndShowDetailNoti(
        const std::shared_ptr<UIViewController>& screen, const std::shared_ptr<NotificationModel>& datanotify,
        std::function<void(const std::shared_ptr<NotificationModel>& datanotify)> updateStatusComplete) override;
    void afterOpening(std::function<void()> next) override;
    std::vector<std::string> holdersTakenBy(const NotificationModel& notification) const override;
    void updateStatusNoti(const std::string& notificationId, std::function<void()> completion);
    void showAlertWithActionSystemWithMessage(const std::string& message);
    void ViewDetailPOPWithCheckListID(const std::shared_ptr<NotificationModel>& notification);
    void ViewDetailNotiDetailBTNVWithObject(const std::shared_ptr<NotificationModel>& notification);
    void ViewDetailNotiKSNVWithCheckListID(const std::shared_ptr<NotificationModel>& notification);
    void ViewDetailContainerWithCheckListID(const std::shared_ptr<NotificationModel>& notification);
    static bool checkValueRatingRecord(const std::shared_ptr<RatingRecord>& rating);
    void ViewDetailNotificationWith(const std::shared_ptr<NotificationModel>& notification,
                                    const std::shared_ptr<CheckListRecord>& state);
    static void setValueNgoaiViActive(const std::string& isActive);
    void showViewControlerDetailNgoaiViWithObject(const std::shared_ptr<CheckListRecord>& state);
    void CheckInPOPWith(const std::shared_ptr<CheckListRecord>& state, const std::string& lat, const std::string& lng);
    void CheckInContainer(const std::shared_ptr<CheckListRecord>& state, const std::string& lat,
                          const std::string& lng);
    void CheckInBTNV(const std::shared_ptr<CheckListRecord>& state, const std::string& lat, const std::string& lng);
    void CheckInKSNV(const std::shared_ptr<CheckListRecord>& state, const std::string& lat, const std::string& lng);
    void checkInWithObject(const std::shared_ptr<CheckListRecord>& state, const std::string& lat,
                           const std::string& lng, bool isEdit);
    void ViewDetailNghiemThuWithType(const std::string& type, const std::shared_ptr<NghiemThuModel>& record);
    // The star-rating and acceptance references of a notification, read
    // from its "src" object on first use (nothing when it carries none).
    static std::shared_ptr<CheckListStarPopRecord> starRecordOf(NotificationModel& notification);
    static std::shared_ptr<NghiemThuModel> acceptanceRecordOf(NotificationModel& notification);

    // ---- Openers (NotificationOpeners.cpp) ---------------------------------------------
    void checkCell(const std::shared_ptr<CheckListRecord>& state);
    void checkCellContainer(const std::shared_ptr<CheckListRecord>& state);
    void checkCellNgoaiVi(const std::shared_ptr<CheckListRecord>& state, bool isEdit);
    void loadDataPoproom(const std::string& checkListId, std::function<void(bool)> completion);
    void LoadDataOutdoor(const std::string& checkListId, std::function<void(bool)> completion);
    void loadDataBuilding(const std::string& checkListId, std::function<void(bool)> completion);
    void loadDataTudaunhay(const std::string& checkListId, std::function<void(bool)> completion);
    void loadDataContainer(const std::string& checkListId, std::function<void(bool)> completion);
    void loadDataWithChecklistID(const std::string& checkListId, const std::string& type);
    void showViewByType(const std::string& type, bool isActive);
    void ViewDetailStartPOP(const std::shared_ptr<CheckListStarPopRecord>& record, const std::string& type);
    void loadDataPOPStarRate(const std::string& code, std::function<void(bool)> completion);

    // ---- Loaders: the wizards' own readers of a saved document ------------------------
    static void SetupDataForPOPRoom(const nlohmann::json& document);
    static void SetupDataForOutDoor(const nlohmann::json& document);
    static void SetupDataForBuilding(const nlohmann::json& document);
    static void SetupDataForTuDauNhay(const nlohmann::json& document);
    static void SetupDataForContainer(const nlohmann::json& document);
    static void SetupDataForPOP(const nlohmann::json& document);
    void setupDataForTapDiemWithResult(const nlohmann::json& result) override;

protected:
    // Whether the screen shows the list (the detail screen does not).
    virtual bool showsList() const { return true; }
    // The navigation the opened screens are pushed on: the screen's own, or,
    // for the screen kept for push banners when it is not shown, the one in
    // front.
    std::shared_ptr<UINavigationController> openingNavigation();
    // Starts an opening; false (and nothing starts) while one runs.
    static bool beginOpening();
    // Pushes a screen of the nib and ends the opening.
    void pushAndEnd(const std::string& nib);
    // An alert "OK" and the end of the opening.
    void alertAndEnd(const std::string& title, const std::string& message);
    // The position texts of an opening ("%f" of the kept 32-bit values).
    std::string latText() const;
    std::string lngText() const;

private:
    friend struct NotificationFamilies;
    struct ChecklistFamily;
    std::weak_ptr<NotificationViewController> weakNoti() { return sharedAs<NotificationViewController>(); }
    void openChecklistFamily(const ChecklistFamily& family, const std::shared_ptr<NotificationModel>& notification);
    void answerChecklistState(const ChecklistFamily& family, const std::shared_ptr<NotificationModel>& notification,
                              const std::shared_ptr<CheckListRecord>& state);
    void openObjectWithCheckIn(const std::shared_ptr<CheckListRecord>& state, const std::string& lat,
                               const std::string& lng);
    using CheckInRequest = std::function<void(const std::string& lat, const std::string& lng,
                                              std::function<void(const std::string& code, const std::string& message)>,
                                              std::function<void()> transportFailed)>;
    void runCheckIn(const std::string& lat, const std::string& lng, CheckInRequest request,
                    std::function<void()> accepted);
    void openSystemMessage(const std::shared_ptr<NotificationModel>& notification);
    void openStarRating(const std::shared_ptr<NotificationModel>& notification);
    void openAcceptance(const std::shared_ptr<NotificationModel>& notification);
    void openMaintenanceTask(const std::shared_ptr<CheckListRecord>& state, const std::string& lat,
                             const std::string& lng);
    void openInspectionTask(const std::shared_ptr<CheckListRecord>& state, const std::string& lat,
                            const std::string& lng);
    // One of the load operations above.
    using SavedDocumentLoad = void (NotificationViewController::*)(const std::string&, std::function<void(bool)>);
    // The opening of a POP-type or container checklist: the holder prepared,
    // at once for a checklist not started, else after its saved document
    // was read (`loaded` runs then); the first step of the nib pushed.
    void openInWizard(const std::shared_ptr<ChecklistHolder>& holder, const std::shared_ptr<CheckListRecord>& state,
                      const std::string& nib, SavedDocumentLoad load, std::function<void()> loaded);
    // The saved document of a checklist, read by `reader` when the service
    // sends one ("0"); otherwise the failure text (nothing more for "3",
    // whose session prompt the shared answer check shows) and NO.
    void loadSavedDocument(bool container, const std::string& checkListId, void (*reader)(const nlohmann::json&),
                           const char* failureText, std::function<void(bool)> completion);

    std::shared_ptr<UITableView> notificationTableView_;
    std::shared_ptr<UILabel> messageNoNotiLbl_;
    std::shared_ptr<NSLayoutConstraint> topContraintsView_;
    std::shared_ptr<UIButton> OptionButton_;
    std::shared_ptr<RefreshControl> refreshControlListNoti_;
    std::shared_ptr<OptionListViewController> optionViewControler_;
    std::shared_ptr<CLLocationManager> notiLocationManager_;
    std::string type_notification_ = kAllKinds;
    bool isRefresh_ = false;
    bool isScrool_ = false;
    bool isLoading_ = false;
    int32_t currentPage_ = 1;
    int64_t totalPage_ = 0;
    float lat_ = 0;
    float lng_ = 0;
    bool hasFix_ = false;
    // Raised by each page-1 load: answers of older ones are dropped.
    uint64_t listGeneration_ = 0;
};
