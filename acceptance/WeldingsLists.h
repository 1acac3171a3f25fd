// The weld acceptance "Nghiệm thu hàn nối" (menu 302, or a notification
// "nghiemthu-hannoi"): a container with two tabs, both weld lists of one
// plan. A list finds the plan code on the gateway while typing, pages the
// plan's welds (name, VOR count, KEL count, status icon, delete) and finds
// a weld by name across the service. What a row lets the user do follows
// the user's role and the weld's status (AcceptanceRole): the count editor
// for the party's own count, the KEL confirmation from the status icon.
//
// One list core (WeldingsListController) serves both tabs; their
// differences are a table of traits: the names of the name field and the
// weld table, what a looked-up weld of another plan does (tab one: "Không
// tìm thấy"; tab two: added on top), the failure texts, and whether a
// failed delete returns to the root.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acceptance/AcceptanceCells.h"
#include "acceptance/AcceptanceGeneralViewController.h"
#include "acceptance/AcceptanceListSupport.h"
#include "acceptance/AcceptanceLists.h"
#include "acceptance/AcceptanceModels.h"
#include "acceptance/AcceptancePopups.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/HolderClaims.h"
#include "acceptance/AcceptanceFromNotification.h"
#include "platform/ui/UIKit.h"

struct WeldingsListTraits {
    const char* nibName;
    const char* nameField;       // outlet of the weld-name field
    const char* weldTable;       // outlet of the weld table
    bool insertOtherPlan;        // a looked-up weld of another plan joins the list on top
    const char* nameSearchFailed;
    const char* pageFailed;      // nullptr: the error's own text (−1009: the no-network text)
    bool deleteFailureToRoot;

    static const WeldingsListTraits& vorDevelopment();
    static const WeldingsListTraits& advanced();
};

class WeldingsListController : public UIViewController,
                               public HolderClaimant,
                               public UITableViewDataSource,
                               public UITableViewDelegate,
                               public UITextFieldDelegate,
                               public EditWeldingNumberDelegate,
                               public UpdateWeldingStatusDelegate,
                               public WeldingsAcceptanceCellDelegate {
public:
    static constexpr const char* kNotFound = "Không tìm thấy";
    static constexpr const char* kNoData = "Không có dữ liệu trả về";
    static constexpr const char* kAlreadyListed = "Vị trí hàn nối đã tồn tại";

    explicit WeldingsListController(const WeldingsListTraits& traits)
        : UIViewController(traits.nibName), traits_(traits) {}
    ~WeldingsListController() override;
    const WeldingsListTraits& traits() const { return traits_; }
    // The tab sends under the claim of the screen it is placed in.
    void sendUnderClaimOf(const HolderClaimant& screen);

    void setDelegate(std::weak_ptr<AcceptanceStepOneViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    void setIsNotification(bool on) { isNotification_ = on; }
    void setPlanCode(std::optional<std::string> code) { planCode_ = std::move(code); }
    bool isNotification() const { return isNotification_; }
    const std::optional<std::string>& planCode() const { return planCode_; }

    std::shared_ptr<UITextField> tf_ke_hoach() const { return plan_.field; }
    std::shared_ptr<UITextField> weldNameField() const { return nameField_; }
    std::shared_ptr<UITableView> tb_plan() const { return plan_.table; }
    std::shared_ptr<UITableView> tb_weldingsName() const { return tb_weldingsName_; }
    std::shared_ptr<UITableView> weldTable() const { return weldTable_; }
    std::shared_ptr<UIView> view_contain() const { return view_contain_; }
    std::shared_ptr<UILabel> lb_status_planCodeComplete() const { return lb_status_planCodeComplete_; }
    const std::vector<std::shared_ptr<WeldingsModel>>& arrPointShow() const { return arrPointShow_; }
    const std::vector<std::shared_ptr<WeldingsModel>>& arrPointByPlan() const { return pages_->items(); }
    const std::vector<std::shared_ptr<WeldingsModel>>& arrWeldingNameSearch() const { return arrWeldingNameSearch_; }
    const std::optional<std::string>& userRole() const { return userRole_; }
    NSInteger isPlanSellect() const { return isPlanSellect_; }

    // The delete body {"planCode", "weldingName"}.
    static std::string createJson(const std::string& planCode, const std::string& weldingName);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void _getTokenPlan();
    void getUserRole();
    void _getListPlanTask();
    void _searchWeldingsTask();
    void getWeldingsInfoByName(const std::string& name, const std::string& planCode);
    void formatPlan();
    void formatPoints();
    void setSizeTablePlan();
    void setSizeTableWeldingsName();
    // The list area's bottom space: above the keyboard while it shows
    // (its height plus 40 on 812- and 896-point screens, plus 20 on
    // others), else 50 or 22.
    void sizeListArea();
    void keyboardWillShow(const NSNotification& notification);
    void keyboardWillHide(const NSNotification& notification);
    // The keyboard as this tab class last saw it (kept by the class, not
    // the instance; 300 points before any keyboard has shown).
    bool isKeyboardShown() const { return keyboardState().shown; }
    CGFloat keyboardHeight() const { return keyboardState().height; }
    std::shared_ptr<NSLayoutConstraint> bottom_view_contain() const { return bottom_view_contain_; }
    void dismissKeyboard();
    void showToast(const std::string& text);
    void reloadDataTableWeldingsInfo(const std::string& planCode);
    void reloadTableWeldingsInfo(const std::vector<std::shared_ptr<WeldingsModel>>& list);
    void pullToRefresh();
    void textFieldDidChange(const std::shared_ptr<UITextField>& field);
    void openPopupEditWeldingNumberVCKEL(const NSIndexPath& row);
    void openPopupEditWeldingNumberVCVOR(const NSIndexPath& row);
    void openPopupUpdateWeldingStatusVC(const NSIndexPath& row);

    // ---- Delegates ------------------------------------------------------------
    void closePopupEditWeldingNumber(const std::string& code, const std::string& NumbWelding) override;
    void closePopupEditWeldingNumber() override;
    void closePopupUpdateWeldingStatus(const std::string& code) override;
    void closePopupUpdateWeldingStatus() override;
    void deleteItem(const std::shared_ptr<CusButton>& button) override;

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) override;
    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) override;

protected:
    // The stored plan code of the weld lists ("mPlan_welding"), or the
    // notification's.
    std::string startingPlan() const;
    void showPlanIn(const std::string& plan);

private:
    std::weak_ptr<WeldingsListController> weakList() {
        return std::static_pointer_cast<WeldingsListController>(shared_from_this());
    }
    void tellDelegate(bool enable);
    void showNameResults(bool shown);
    void openCountEditor(const NSIndexPath& row, bool checker);
    void framePopup(const std::shared_ptr<UIViewController>& popup);
    void replaceCurrent();

    const WeldingsListTraits& traits_;
    std::weak_ptr<AcceptanceStepOneViewControllerDelegate> delegate_;
    bool isNotification_ = false;
    std::optional<std::string> planCode_;
    std::optional<std::string> userRole_;
    AcceptanceListSupport::PlanLookup plan_;
    std::shared_ptr<UITextField> nameField_;
    std::shared_ptr<UITableView> tb_weldingsName_, weldTable_;
    std::shared_ptr<UIView> view_contain_;
    std::shared_ptr<NSLayoutConstraint> bottom_view_contain_;
    CGFloat hiddenAreaHeight_ = 0;
    AcceptanceListSupport::KeyboardFollower& keyboardState() const;
    std::shared_ptr<UILabel> lb_status_planCodeComplete_;
    std::shared_ptr<NSLayoutConstraint> height_lb_status_planCodeComplete_;
    std::vector<std::shared_ptr<WeldingsModel>> arrWeldingNameSearch_, arrPointShow_;
    std::shared_ptr<AcceptancePagedList<WeldingsModel>> pages_;
    std::shared_ptr<TypeAheadGuard> nameGuard_;
    std::shared_ptr<WeldingsModel> weldingModelCurrent_;
    NSIndexPath currentIndexPath_{0, 0};
    NSInteger isPlanSellect_ = 0;
};

// Tab one: the plan's welds, starting from the stored plan code.
class WeldingsVorDevelopmentViewController : public WeldingsListController {
public:
    static constexpr const char* kNibName = "WeldingsVorDevelopmentViewController";
    WeldingsVorDevelopmentViewController() : WeldingsListController(WeldingsListTraits::vorDevelopment()) {}
    void viewDidLoad() override;
    std::shared_ptr<UITextField> tf_weldings() const { return weldNameField(); }
    std::shared_ptr<UITableView> tb_weldingsInfo() const { return weldTable(); }
};

// Tab two, shown first.
class WeldingsAdvancedViewController : public WeldingsListController {
public:
    static constexpr const char* kNibName = "WeldingsAdvancedViewController";
    WeldingsAdvancedViewController() : WeldingsListController(WeldingsListTraits::advanced()) {}
    std::shared_ptr<UITextField> tf_points() const { return weldNameField(); }
    std::shared_ptr<UITableView> tb_weldingsAdvancedInfo() const { return weldTable(); }
};

// The container: a two-segment switch over the two tabs.
class WeldingsAcceptanceGeneralViewController : public UIViewController,
                                                public HolderClaimant,
                                                public AcceptanceStepOneViewControllerDelegate,
                                                public AcceptanceFromNotification {
public:
    static constexpr const char* kNibName = "WeldingsAcceptanceGeneralViewController";
    static constexpr const char* kTitle = "Nghiệm thu hàn nối";
    WeldingsAcceptanceGeneralViewController() : UIViewController(kNibName) {}

    void setIsNotification(bool on) override { isNotification_ = on; }
    void setPlanCode(std::optional<std::string> code) override { planCode_ = std::move(code); }
    std::shared_ptr<UISegmentedControl> weldingsAcceptanceSegment() const { return segment_; }
    std::shared_ptr<WeldingsVorDevelopmentViewController> weldingsVorDevelopmentVC() const { return tabOne_; }
    std::shared_ptr<WeldingsAdvancedViewController> weldingsAdvancedVC() const { return tabTwo_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void setupMenuBarButtonItems();
    void weldingsAcceptanceSegment_valueChanged();
    void backButtonPressed();
    void leftSideMenuButtonPressed();

    void hideShowNextButton(bool enable, bool IsItemUploadLater) override;
    void hideNavigationItem(bool show) override;
    std::shared_ptr<UINavigationController> hostNavigation() override { return navigationController(); }

private:
    void createTabs();
    void place(const std::shared_ptr<WeldingsListController>& shown, const std::shared_ptr<WeldingsListController>& hidden,
               CGRect frame);

    bool isNotification_ = false;
    std::optional<std::string> planCode_;
    std::shared_ptr<UISegmentedControl> segment_;
    std::shared_ptr<WeldingsVorDevelopmentViewController> tabOne_;
    std::shared_ptr<WeldingsAdvancedViewController> tabTwo_;
};
