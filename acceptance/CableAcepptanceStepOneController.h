// Cable acceptance step 1 "Nghiệm thu cáp" (menu 272, or a notification
// "nghiemthu-cap"): a plan code looked up on the gateway while typing, the
// plan's cable lines ten at a time or found by name, each line "A =>B" with
// its state. Next opens step 2 on the shared cable form: an accepted line
// ("1") with its stored acceptance, any other with the list's values (kept
// from the last visit to step 2 unless a line was tapped since).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acceptance/AcceptanceListSupport.h"
#include "acceptance/AcceptanceLists.h"
#include "acceptance/AcceptanceModels.h"
#include "acceptance/AcceptanceFromNotification.h"
#include "foundation/controls/BaseFormViewController.h"
#include "foundation/registries/HolderClaims.h"
#include "platform/ui/UIKit.h"

class CableAcepptanceStepOneController : public BaseFormViewController,
                                         public HolderClaimant,
                                         public UITableViewDataSource,
                                         public UITableViewDelegate,
                                         public UITextFieldDelegate,
                                         public AcceptanceFromNotification {
public:
    static constexpr const char* kNibName = "CableAcepptanceStepOneView";
    static constexpr const char* kTitle = "Nghiệm thu cáp";
    static constexpr const char* kStatusNew = "Chưa cập nhật";
    static constexpr const char* kStatusDone = "Đã cập nhật";

    static constexpr CGFloat kRowHeight = 65;

    CableAcepptanceStepOneController() : BaseFormViewController(kNibName, Naming::ByClass) {}
    ~CableAcepptanceStepOneController() override;

    void setIsNotification(bool on) override { isNotification_ = on; }
    void setPlanCode(std::optional<std::string> code) override { planCode_ = std::move(code); }

    std::shared_ptr<UITextField> tf_ke_hoach() const { return plan_.field; }
    std::shared_ptr<UITextField> tf_points() const { return tf_points_; }
    std::shared_ptr<UITableView> tb_plan() const { return plan_.table; }
    std::shared_ptr<UITableView> tb_points() const { return tb_points_; }
    const std::vector<std::shared_ptr<PlanModel>>& arrPlanSearh() const { return plan_.plans; }
    const std::vector<std::shared_ptr<PointsModel>>& arrPointByPlan() const { return pages_->items(); }
    const std::vector<std::shared_ptr<PointsModel>>& arrPointShow() const { return arrPointShow_; }
    std::shared_ptr<PointsModel> pointSellect() const { return pointSellect_; }
    NSInteger isPlanSellect() const { return isPlanSellect_; }

    // The row title of a line: "<first end> =><second end>".
    static std::string lineTitle(const std::string& name);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void nextButtonPressed();
    void backButtonPressed();
    void leftSideMenuButtonPressed();
    void hideShowNextButton(bool enable);
    void _getTokenPlan();
    void _getListPlanTask();
    void reloadTablePlan();
    // Table heights: the rows, or the room left above the bars and the
    // margin (10, plus the keyboard's height where it counts). The line
    // table follows the keyboard; the plan table always leaves the
    // keyboard's room.
    void setSizeTablePointWhenShowKeyboard();
    void setSizeTablePointWhenHideKeyboard();
    void setSizeTablePlan();
    void keyboardWillShow(const NSNotification& notification);
    void keyboardWillHide(const NSNotification& notification);
    bool isKeyboardShown() const { return keyboard_.shown; }
    // The last keyboard's height (300 before any has shown).
    CGFloat keyboardHeight() const { return keyboard_.height; }
    void reloadDataTablePoints(const std::string& planCode);
    void _getListCableLines(const std::string& planCode, const std::string& pageNum, const std::string& rowNum);
    void _searchPointsTask();
    void _getInfoCableLine();
    void reloadTablePoints(const std::vector<std::shared_ptr<PointsModel>>& list);
    void reloadTextField();
    void formatPlan();
    void formatPoints();
    void dismissKeyboard() override;
    void textFieldDidChange(const std::shared_ptr<UITextField>& field);

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) override;
    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) override;

private:
    std::weak_ptr<CableAcepptanceStepOneController> weakCable() {
        return std::static_pointer_cast<CableAcepptanceStepOneController>(shared_from_this());
    }
    void openStepTwo();

    bool isNotification_ = false;
    std::optional<std::string> planCode_;
    AcceptanceListSupport::PlanLookup plan_;
    std::shared_ptr<UITextField> tf_points_;
    std::shared_ptr<UITableView> tb_points_;
    std::vector<std::shared_ptr<PointsModel>> arrPointShow_;
    std::shared_ptr<PointsModel> pointSellect_;
    AcceptanceListSupport::KeyboardFollower keyboard_;
    NSInteger isPlanSellect_ = 0;
    std::shared_ptr<AcceptancePagedList<PointsModel>> pages_;
    std::shared_ptr<TypeAheadGuard> searchGuard_;
    std::shared_ptr<UIBarButtonItem> nextButton_;
};
