// The base of every outside-plant screen (the TD-point steps, the object
// checklists and their task map, the task lists, the notification centre,
// the QR label screen): its own location manager and the photo queue of the
// mode, the navigation-bar behaviour, leaving a checklist opened by a fresh
// check-in (the server-side status is set back), the distance rule at the
// object (200 m), messages and overlays, small view utilities, and loading a
// task's checklist into the shared holders.
//
// The mode is the user setting "type_checkList_ngoaivi" ("BTNV"
// maintenance, "KSNV" inspection, "TaoCaKhaoSat" ad-hoc survey), read anew
// each time; the category is "type_ngoaivi" ("tapdiem", "manchon", "tucap",
// "cap", "hambe").
//
// It builds on the checklist hub's base screen (location manager, alerts,
// loading overlay, file-storage token and download links, input rules).
#pragma once

#include <cstdint>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "checklists/hub/BasePOPViewController.h"
#include "foundation/controls/Submission.h"
#include "foundation/registries/HolderClaims.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"

class ImageInfoModel;
class NgoaiVi;
class NgoaiViRequest;
class PeripheralMaintenanceModel;
class NSLayoutConstraint;
class ProgressHUD;
class UIProgressView;
struct UploadImageReport;
class UploadImageQueueBase;
class UploadImageQueueBTNV;
class UploadImageQueueKSNV;

namespace NgoaiViSettings {
inline constexpr const char* kModeKey = "type_checkList_ngoaivi";
inline constexpr const char* kCategoryKey = "type_ngoaivi";
inline constexpr const char* kChecklistIdKey = "checklistID";
inline constexpr const char* kUploadLaterKey = "tabUpload_later";
inline constexpr const char* kMaintenance = "BTNV";
inline constexpr const char* kInspection = "KSNV";
inline constexpr const char* kAdHocSurvey = "TaoCaKhaoSat";
// The current mode and category ("" when unset).
std::string mode();
std::string category();
}  // namespace NgoaiViSettings

// Where a loaded server-defined checklist goes besides the shared checklist.
struct NgoaiViLoadOptions {
    // Hand steps 1 to 3 of a cable or manhole to the manhole holder (the
    // ad-hoc survey's).
    bool fillManholeHolder = false;
    // Keep the task's map (cable and manhole).
    bool keepMapModel = true;
    // The task map's point: copy the answer's status and id into the
    // checklist's pointStatus and pointObjectID.
    bool copyPointState = false;
    // A point detail of the task map: a cable point ("cap") fills the cable
    // holder, a point of any other task the manhole holder.
    bool fillPointHolder = false;
};

class BaseNgoaiViViewController : public BasePOPViewController,
                                  public HolderClaimant,
                                  public UIGestureRecognizerDelegate {
public:
    static constexpr const char* kLeaveTitleKhaoSat = "Bước khảo sát 1";
    static constexpr const char* kLeaveTitleBaoTri = "Bước bảo trì 1";
    static constexpr const char* kLeaveTitleBaoTriCap = "Bước bảo trì Cáp 1";
    static constexpr const char* kAgree = "Đồng ý";
    static constexpr const char* kCancel = "Huỷ";
    // The largest distance, in metres, from which the object may be worked on.
    static constexpr int kMaxDistance = 200;
    static constexpr const char* kTooFarMessage = "Vị trí hiện tại không hợp lệ (khoảng cách phải <= %dm)";
    static constexpr const char* kReadOnlyMessage =
        "Vị trí hiện tại không hợp lệ.\nBạn chỉ được xem thông tin của điểm chọn!.\nMở chi tiết điểm chọn ?";

    explicit BaseNgoaiViViewController(const std::string& nibName);
    ~BaseNgoaiViViewController() override;

    // ---- Properties ----------------------------------------------------------
    std::shared_ptr<UploadImageQueueBase> uploadImageQueue() const { return uploadImageQueue_; }
    bool isLoadMore() const { return isLoadMore_; }
    void setIsLoadMore(bool v) { isLoadMore_ = v; }
    int64_t imgCount() const { return imgCount_; }
    void setImgCount(int64_t v) { imgCount_ = v; }
    const std::string& fullTypeName() const { return fullTypeName_; }
    void setFullTypeName(const std::string& v) { fullTypeName_ = v; }
    std::shared_ptr<ProgressHUD> HUD() const { return HUD_; }
    std::shared_ptr<UIProgressView> progressView() const { return progressView_; }
    std::shared_ptr<UIView> footerView() const { return footerView_; }
    std::shared_ptr<UIView> separator() const { return separator_; }
    std::shared_ptr<UIActivityIndicatorView> spinner() const { return spinner_; }
    std::vector<std::any>& tmlLstParent() { return tmlLstParent_; }
    std::vector<std::any>& tmlLstChildrent() { return tmlLstChildrent_; }

    // ---- Set-up and position ---------------------------------------------------
    void viewDidLoad() override;
    // The position of the location manager as "%f, %f" (zeros before a fix).
    std::string deviceLocation() const;
    // A new queue on the image session "IMGBTNV.backgroundsession" /
    // "IMGKSNV.backgroundsession", kept in a process-wide slot of its own
    // (replacing the previous one) and returned. Each transfer reaches the
    // queue that started it, so an earlier screen's upload goes on.
    static std::shared_ptr<UploadImageQueueBase> createUploadQueueIMGBTNV();
    static std::shared_ptr<UploadImageQueueBase> createUploadQueueIMGKSNV();
    // The process-wide maintenance / inspection queue, made on first use.
    static std::shared_ptr<UploadImageQueueBTNV> createUploadQueueBTNV();
    static std::shared_ptr<UploadImageQueueKSNV> createUploadQueueKSNV();

    // ---- Navigation bar ----------------------------------------------------
    // After 0.3 s: on a first step the question "Chưa lưu dữ liệu. Vẫn tiếp
    // tục ?" ("Đồng ý" leaves through agreeButtonAlert), else a pop; the bar
    // buttons are disabled meanwhile.
    void backButtonPressed() override;
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItemBase(const std::string& label);
    // At once: label "1" asks as above, any other pops.
    virtual void leftButtonPressedBase(const std::string& label);
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItemBase();
    virtual void rightButtonPressedBase() {}
    // "ic_close_black": back to the task map for "cap" and "hambe", to the
    // root for any other category.
    std::shared_ptr<UIBarButtonItem> closeBarButtonWithtype(const std::string& type);
    void closeBarButtonPressed();
    // Back to the second screen of the stack (the task map), its back button
    // hidden.
    virtual void rightSideMenuButtonPressed();
    // Leaving a checklist from its first step (see the .cpp).
    void agreeButtonAlert();

    // ---- Titles and type names --------------------------------------------------
    // The photographs' tool name of a category in the current mode.
    static std::string getFullTypeName(const std::string& type);

    // ---- Distance rule ----------------------------------------------------------
    // A position text ("lat,lng", possibly in parentheses) as a location;
    // nothing for a text that is not one (the rule then refuses).
    static std::optional<CLLocation> itemLocationWith(const std::string& text);
    bool checkCurentFrom(const std::optional<CLLocation>& location) const;
    // YES at once within 200 m; else "Thông Báo" / the limit message with
    // "Đồng ý", which gives NO.
    void checkCurentLocationAlert(const std::optional<CLLocation>& location, std::function<void(bool)> completion);
    // YES at once within 200 m; else the read-only question: "Đồng ý" gives
    // NO, "Huỷ" nothing.
    void checkCurentFromAlert(const std::optional<CLLocation>& location, std::function<void(bool)> completion);

    // ---- Overlays -----------------------------------------------------------------
    void showProcess(float fraction);
    void stopProcess();
    // The bar overlay "Loading" on the navigation controller's view.
    void showProgressWithSuccess();
    // Runs the progress loop on run-loop timers, then hides the overlay.
    void stopProgressWithSuccessWithSecond(double seconds);
    void doSomeWorkWithProgressWithTime(double seconds, std::function<void()> done = nullptr);

    // ---- Text and view utilities -------------------------------------------------
    static void animationSearch(int tab, const std::shared_ptr<UISearchBar>& searchBar,
                                const std::shared_ptr<NSLayoutConstraint>& heightSearchBar);
    static void autoScrool(const std::shared_ptr<UIScrollView>& scrollView);
    virtual void dismissKeyboard();
    void addGestureTap();
    static void moveToTop(const std::shared_ptr<UITableView>& table);
    static void setBorderUIView(const std::shared_ptr<UIView>& view);
    // The resource "<name>.json" of the application, parsed; nothing when it
    // is missing or not JSON.
    static std::optional<nlohmann::json> JSONFromFile(const std::string& name);
    // Characters of a title row: ((screen width) − 67) / 8.
    static int getNumChar();
    // Rows of a title: length / getNumChar, plus one for a remainder.
    static int getNumRowOfTitle(const std::string& text);
    // The same with `perRow` characters a row.
    static int getNumRowOfTitle(const std::string& text, int perRow);
    // The load-more footer of a list; the table's footer is removed.
    void initFooterView(const std::shared_ptr<UITableView>& table);
    // A full-width green "Upload Luôn" button, 50 high, at the bottom,
    // running btnUpload_TouchUp.
    void initbuttonUpdate();
    virtual void btnUpload_TouchUp() {}

    // ---- Server-defined checklist table (BaseNgoaiViViewControllerTable.cpp)
    // A step screen's table forwards to these with its criteria list. Rows:
    // AttributeNgoaiViImagesCell for types "1" and "2", AttributeNgoaiViCell
    // for the others; each cell gets deviceLocation and fullTypeName first.
    NSInteger baseNumberOfSectionsInTableView(const std::shared_ptr<UITableView>& table);
    std::string baseTableViewTitleForHeaderInSection(const std::shared_ptr<UITableView>& table, NSInteger section);
    CGFloat baseTableViewHeightForHeaderInSection(const std::shared_ptr<UITableView>& table, NSInteger section);
    NSInteger baseTableViewNumberOfRowsInSection(const std::shared_ptr<UITableView>& table, NSInteger section,
                                                 const std::vector<std::shared_ptr<PeripheralMaintenanceModel>>& listData);
    std::shared_ptr<UITableViewCell> baseTableViewCellForRowAtIndexPath(
        const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath,
        const std::vector<std::shared_ptr<PeripheralMaintenanceModel>>& listData);
    // The photo row of a criterion ("AttributeNgoaiViImagesCell"), bound to
    // it; `showLabels` shows its slots' labels.
    std::shared_ptr<UITableViewCell> criterionImagesCell(
        const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath,
        const std::vector<std::shared_ptr<PeripheralMaintenanceModel>>& listData,
        const std::shared_ptr<PeripheralMaintenanceModel>& item, bool showLabels);
    // With a = the title's rows and n = getNumChar: type "1" folded (imgShow)
    // 31a with its full title, else 44; unfolded, its full title longer than
    // n 21a + 140, else 167; "2" 207; "3" 75; others heightCell (0).
    CGFloat baseTableViewHeightForRowAtIndexPath(const std::shared_ptr<UITableView>& table,
                                                 const NSIndexPath& indexPath,
                                                 const std::vector<std::shared_ptr<PeripheralMaintenanceModel>>& listData);
    // Registers the cell nib of that name under the same identifier.
    static std::shared_ptr<UITableView> registerCell(const std::shared_ptr<UITableView>& table, const std::string& name);
    // The step gate: a failed criterion ("0") with an empty photo slot stops
    // with "Tiêu chí lỗi thiếu ảnh chụp.Vui lòng kiểm tra lại"; else the
    // completion runs.
    static constexpr const char* kMissingCriterionPhoto = "Tiêu chí lỗi thiếu ảnh chụp.Vui lòng kiểm tra lại";
    void checkImg(const std::vector<std::shared_ptr<PeripheralMaintenanceModel>>& list, std::function<void()> completion);
    // Failed criteria holding any photo entry, each once.
    static int64_t checkImgByStep(const std::vector<std::shared_ptr<PeripheralMaintenanceModel>>& list);
    // Empty photo slots over every criterion.
    static int64_t checkImgByEndStep(const std::vector<std::shared_ptr<PeripheralMaintenanceModel>>& list);
    virtual bool validationTotalImg() { return false; }

    // ---- Object upload pipeline (BaseNgoaiViViewControllerUpload.cpp) --------
    // A server-defined checklist leaves in two phases: its new photographs
    // through the screen's queue (each file key put in place of the
    // photograph the queue reports it for), then the data in one of the
    // documents below. Photographs still unsent when a document is built
    // travel inside it ("PhotoUpload" entries with their Base64 bytes).
    static constexpr const char* kNothingToUpload = "tiến hành upload thông tin";
    static constexpr const char* kRetryMessage = "Xảy ra lỗi upload ảnh  \nVui lòng thử lại";
    static constexpr const char* kRetryOrUpdateMessage =
        "Xảy ra lỗi khi upload ảnh \nVui lòng thử lại hoặc vẫn cập nhật thông tin";
    static constexpr const char* kRetry = "Thử Lại";
    static constexpr const char* kUpdateAnyway = "Vẫn Cập nhật";
    using RequestCompletion = std::function<void(bool, const std::shared_ptr<NgoaiViRequest>&)>;
    using PhotoStored = std::function<void(const UploadImageReport& report)>;
    // New photographs of every criterion of the request's checklist.
    static int64_t getImageTotoalUpload(const NgoaiViRequest& request);
    // The photo pass; the completion gets YES and the request once every
    // photograph is stored (at once when there is none, with the message
    // kNothingToUpload), or on "Vẫn Cập nhật". `stored`, when given, is
    // called for each photograph as it is stored, after its key took the
    // photograph's place, in this pass and its retries (kept work files it
    // beside its row).
    void uploadImgAndData(const std::shared_ptr<NgoaiViRequest>& request, bool unused, RequestCompletion completion,
                          PhotoStored stored = nullptr);
    // A pass over the photographs already queued (a retry).
    void uploadImageWith(int64_t count, const std::shared_ptr<NgoaiViRequest>& request, bool unused,
                         RequestCompletion completion);
    // "tapdiem", "tucap", "manchon": the checklist update; others the point
    // update.
    void uploadToServer(const std::shared_ptr<NgoaiViRequest>& request, const std::string& category);
    void uploadDataCaKS_BT(const std::shared_ptr<NgoaiViRequest>& request);
    void uploadDataPoint(const std::shared_ptr<NgoaiViRequest>& request);
    // Creates a survey point; the completion runs once, with whether the
    // service accepted it; `accepted`, when given, gets the service's
    // message of an accepted point first.
    void insertNewPointWith(const std::shared_ptr<NgoaiViRequest>& request, const std::string& latlng,
                            bool isUploadLater, std::function<void(bool)> completion,
                            std::function<void(const std::string& message)> accepted = nullptr);
    // Creates an ad-hoc survey; an accepted one deletes the kept row given.
    void createDataTaoCaKS(const std::shared_ptr<NgoaiViRequest>& request, const std::optional<std::string>& name,
                           const std::optional<std::string>& cabtype, const std::optional<NgoaiVi>& keptRow);
    // The documents (unsent photographs embedded first).
    static std::string createJsonWith(NgoaiViRequest& request, const std::string& mode);
    static std::string createJsonWithDetailCapAndHamBe(NgoaiViRequest& request);
    static std::string createJsonWithinsertPointObject(NgoaiViRequest& request, const std::string& latlng);
    static std::string createJsonWithTCKS(NgoaiViRequest& request, const std::optional<std::string>& name,
                                          const std::optional<std::string>& cabtype);
    // The open checklist's text alone (ShareData::peripheralMaintenanceReponse).
    static std::string postJsonString();
    // An ad-hoc survey ends: its presented stack goes and a new inspection
    // list becomes the side menu's centre (logged while that list is not
    // available).
    void showNewInspectionList();
    // Failure dialogs shown so far in this process.
    static int64_t uploadRetryCount();
    // The screen's send under way (the kept uploads start it): the sends
    // of this base show their outcomes and end through it. Empty, or
    // ended, when none is: an outcome then shows as a plain alert.
    Submission::Handle& submission() { return submission_; }
    // A failed request, shown as the submission's outcome (from the top):
    // "Có lỗi xảy ra" / "Vui lòng kiểm tra kết nối mạng và thử lại" without a
    // connection, else "Lỗi" with the description ("OK"); `followUp` runs
    // on the tap.
    void alertTransportFailure(const NSError& error, std::function<void()> followUp = nullptr);
    // A failed checklist update: the overlay down, that alert, and on its
    // tap back to the root of the stack unless the screen keeps what was
    // entered (leavesOnFailedPost).
    void checklistUpdateFailed(const NSError& error);
    // Whether a failed checklist update leaves the screen for the root.
    virtual bool leavesOnFailedPost() const { return true; }
    // {"checkInListId": the id, "checkInListData": the checklist's text}
    // (unsent photographs embedded first).
    static std::string createJsonWithTypeCapAndHamBe(NgoaiViRequest& request, const std::string& checkInListID);

    // ---- Loading a checklist (BaseNgoaiViViewControllerLoading.cpp) ---------
    // Loads the task's checklist (the caller shows the overlay first; this
    // hides it) and stores it: a TD point into the step records, another
    // category into the shared checklist and its holders. completion(YES)
    // once stored; "2901" and other refusals give NO quietly; a transport
    // failure, and a TD point answered without a readable steps object,
    // alert and give NO.
    virtual void loadDataNgoaiVi(const std::string& checkListId, const std::string& type,
                                 std::function<void(bool)> completion);
    virtual void setupDataWithResult(const nlohmann::json& result, const std::string& type);
    virtual void setupDataForTapDiemWithResult(const nlohmann::json& result);
    // The one reader of a server-defined checklist answer, for every screen
    // that stores one (options say where it goes).
    static void storeChecklistResult(const nlohmann::json& result, const std::string& type,
                                     const NgoaiViLoadOptions& options);
    // The download link of a stored criterion photo into its
    // imgLinkDownload, as getFileByKey.
    void getFileByKeyNew(const std::shared_ptr<ImageInfoModel>& entry, std::function<void(bool)> completion);

protected:
    // A step of the open task's checklist: the task's holders are its own
    // while it lives (nothing opens another task into them meanwhile).
    void claimOpenTask();
    // A checklist detail the service refused (any code but "0"); the base
    // shows nothing.
    virtual void detailRefused(const std::string& /*code*/, const std::string& /*message*/) {}
    std::weak_ptr<BaseNgoaiViViewController> weakNgoaiVi() { return sharedAs<BaseNgoaiViViewController>(); }
    void setBarButtonsEnabled(bool enabled);
    // Asks "Chưa lưu dữ liệu. Vẫn tiếp tục ?".
    void askLeaveChecklist();

private:
    void popSelf();
    // One photo pass over the queue's list; results go to the photographs
    // they were stored for.
    void runPhotoPass(int64_t total, const std::shared_ptr<NgoaiViRequest>& request, RequestCompletion completion);
    void showUploadFailureDialog(const std::shared_ptr<NgoaiViRequest>& request, RequestCompletion completion);
    // Back to the task map after an accepted point.
    void backToTaskMap();
    // The distance rule with its alert beyond 200 m: the limit message, or
    // the offer to open the object read-only.
    void checkDistanceOrAsk(const std::optional<CLLocation>& location, std::function<void(bool)> completion,
                            bool readOnlyOffer);

    std::shared_ptr<UploadImageQueueBase> uploadImageQueue_;
    // The running pass's own call for each stored photograph.
    PhotoStored photoStored_;
    Submission::Handle submission_;
    bool isLoadMore_ = false;
    int64_t imgCount_ = 0;
    std::string fullTypeName_;
    std::shared_ptr<ProgressHUD> HUD_;
    std::shared_ptr<UIProgressView> progressView_;
    std::shared_ptr<UIView> footerView_;
    std::shared_ptr<UIView> separator_;
    std::shared_ptr<UIActivityIndicatorView> spinner_;
    std::vector<std::any> tmlLstParent_;
    std::vector<std::any> tmlLstChildrent_;
    std::shared_ptr<NSTimer> progressTimer_;
};
