// Point-set acceptance step 1 (nib "AcepptanceStepOneView"), shown inside
// the home: a plan-code field looked up on the gateway while typing, the
// plan's points ten at a time, a name search, and the next action of the
// home's right button by the chosen point's `Action`: "1" fetches the
// entered acceptance and opens step 2 on it, "Wait" (kept on the device)
// asks to upload the kept copy, anything else opens the map in mode 12.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceListSupport.h"
#include "acceptance/AcceptanceLists.h"
#include "acceptance/AcceptanceModels.h"
#include "foundation/controls/BaseFormViewController.h"
#include "foundation/registries/HolderClaims.h"
#include "foundation/store/CoreDataHandler.h"
#include "platform/ui/UIKit.h"

class AcceptanceStepOneViewControllerDelegate;
class UploadImageQueue;

class AcepptanceStepOneController : public BaseFormViewController,
                                    public HolderClaimant,
                                    public UITableViewDataSource,
                                    public UITableViewDelegate,
                                    public UITextFieldDelegate {
public:
    static constexpr const char* kNibName = "AcepptanceStepOneView";
    static constexpr const char* kRows = "10";
    static constexpr const char* kStatusWait = "Chờ upload";
    static constexpr const char* kStatusNew = "Chưa cập nhật";
    static constexpr const char* kStatusDone = "Đã cập nhật";

    AcepptanceStepOneController();
    ~AcepptanceStepOneController() override;

    // ---- State ----------------------------------------------------------------
    std::shared_ptr<UITextField> tf_ke_hoach() const { return plan_.field; }
    std::shared_ptr<UITextField> tf_points() const { return tf_points_; }
    std::shared_ptr<UITableView> tb_plan() const { return plan_.table; }
    std::shared_ptr<UITableView> tb_points() const { return tb_points_; }
    const std::vector<std::shared_ptr<PlanModel>>& arrPlanSearh() const { return plan_.plans; }
    const std::vector<std::shared_ptr<PointsModel>>& arrPointByPlan() const { return pages_->items(); }
    const std::vector<std::shared_ptr<PointsModel>>& arrPointShow() const { return arrPointShow_; }
    std::shared_ptr<PointsModel> pointSellect() const { return pointSellect_; }
    NSInteger isPlanSellect() const { return isPlanSellect_; }
    const std::vector<nlohmann::json>& arrayAcceptanceUploadLater() const { return arrayAcceptanceUploadLater_; }
    std::shared_ptr<AcceptancePagedList<PointsModel>> pages() const { return pages_; }
    std::shared_ptr<TypeAheadGuard> planGuard() const { return plan_.guard; }
    std::shared_ptr<TypeAheadGuard> searchGuard() const { return searchGuard_; }

    void setDelegate(std::weak_ptr<AcceptanceStepOneViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // Step 1 fills the form under the claim of the home it is shown in:
    // what it chooses (the plan, the point, a fetched or kept acceptance)
    // moves that claim.
    void fillUnderClaimOf(const HolderClaimant& home) { takeClaimOf(home); }
    void setIsNotification(bool on) { isNotification_ = on; }
    void setPlanCode(std::optional<std::string> code) { planCode_ = std::move(code); }

    // The row status of a point (text and colour "#rrggbb"), as the table
    // draws it, against the kept copies and the plan field.
    static std::pair<std::string, std::string> rowStatus(const PointsModel& point, const std::string& plan,
                                                         const std::vector<nlohmann::json>& keptCopies);

    // ---- Operations -----------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void nextButtonAction(const std::shared_ptr<UIViewController>& sender);
    void getItemAcceptanceFromCoreData();
    void reloadDataTablePoints(const std::string& planCode);
    void _getListPoints(const std::string& planCode, const std::string& pageNum, const std::string& RowNum);
    void reloadTablePoints(const std::vector<std::shared_ptr<PointsModel>>& list);
    void _getListPlanTask(const std::string& plan);
    void _searchPointsTask(const std::string& plan, const std::string& key);
    // The lookups behind the tasks' type-ahead guards: `done` when an answer
    // was read, `failed` on a transport failure.
    void _getListPlan(const std::string& plan, std::function<void()> done, std::function<void()> failed);
    void _searchPoints(const std::string& plan, const std::string& key, std::function<void()> done,
                       std::function<void()> failed);
    void _getInfoPoint(const std::shared_ptr<UIViewController>& sender);
    void _getTokenPlan();
    void getTokenUploadImage();
    void checkPermitionLocation();
    void textFieldDidChange(const std::shared_ptr<UITextField>& field);
    // The plan table as high as its rows, at most down to 10 points above
    // the keyboard (the last one seen; 300 points before any).
    void setSizeTablePlan();
    // The point table ends 10 points above the keyboard, or above the
    // bottom edge while it is hidden.
    void keyboardWillShow(const NSNotification& notification);
    void keyboardWillHide(const NSNotification& notification);
    static bool isKeyboardShown() { return keyboardState().shown; }
    static CGFloat lastKeyboardHeight() { return keyboardState().height; }

    // ---- Kept upload ------------------------------------------------------------
    static std::shared_ptr<UploadImageQueue> createUploadQueue();
    void startUploadLaterAcceptance(const std::shared_ptr<PointsModel>& point);

    // ---- Table and field delegates ------------------------------------------------
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override { return 45; }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) override;
    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) override;

private:
    // One for the screen class, for the life of the process.
    static AcceptanceListSupport::KeyboardFollower& keyboardState();
    void setPointsBottomDistance(CGFloat distance);
    std::weak_ptr<AcepptanceStepOneController> weakStep() {
        return std::static_pointer_cast<AcepptanceStepOneController>(shared_from_this());
    }
    std::shared_ptr<AcceptanceStepOneViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void tellNextButton(bool enable, bool uploadLater);
    void hidePlanTable();
    void formatPoints();
    void updateIcons();
    void openStepTwo(const std::shared_ptr<UIViewController>& sender);
    void openMap(const std::shared_ptr<UIViewController>& sender);
    void askUpload(const std::shared_ptr<UIViewController>& sender);
    void finishKeptUpload(const std::shared_ptr<UIViewController>& sender, int64_t rowId, const std::string& code,
                          const std::string& message);

    AcceptanceListSupport::PlanLookup plan_;
    std::shared_ptr<UITextField> tf_points_;
    std::shared_ptr<UITableView> tb_points_;
    std::vector<std::shared_ptr<PointsModel>> arrPointShow_;
    std::shared_ptr<PointsModel> pointSellect_;
    NSInteger isPlanSellect_ = -1;
    std::vector<nlohmann::json> arrayAcceptanceUploadLater_;
    std::shared_ptr<AcceptancePagedList<PointsModel>> pages_;
    std::shared_ptr<TypeAheadGuard> searchGuard_;
    std::weak_ptr<AcceptanceStepOneViewControllerDelegate> delegate_;
    bool isNotification_ = false;
    std::optional<std::string> planCode_;
};
