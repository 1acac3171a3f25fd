// The material acceptance "Nghiệm thu vật tư POP" (menu 312, or a
// notification "nghiemthu-vattu"): a plan code looked up on the gateway
// while typing, the plan's POP materials ten at a time with the issued,
// VOR and KEL quantities and a status icon. By the user's role and the
// material's status (AcceptanceRole) a row opens the quantity popup for the
// party's own quantity, or for KEL the confirmation popup from the icon.
// A tap on a name expands it to its full length. The second field filters
// the loaded materials by code or name; emptied, it reloads page 1.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acceptance/AcceptanceListSupport.h"
#include "acceptance/AcceptanceLists.h"
#include "acceptance/AcceptanceModels.h"
#include "acceptance/AcceptancePopups.h"
#include "acceptance/AcceptanceFromNotification.h"
#include "platform/ui/UIKit.h"

class MaterialAcceptanceViewController : public UIViewController,
                                         public UITableViewDataSource,
                                         public UITableViewDelegate,
                                         public UITextFieldDelegate,
                                         public EditMaterialNumberDelegate,
                                         public UpdateMaterialStatusDelegate,
                                         public AcceptanceFromNotification {
public:
    static constexpr const char* kNibName = "MaterialAcceptanceViewController";
    static constexpr const char* kTitle = "Nghiệm thu vật tư POP";
    static constexpr CGFloat kNameLine = 21;
    static constexpr CGFloat kKelColumn = 40;

    MaterialAcceptanceViewController() : UIViewController(kNibName) {}
    ~MaterialAcceptanceViewController() override;

    void setIsNotification(bool on) override { isNotification_ = on; }
    void setPlanCode(std::optional<std::string> code) override { planCode_ = std::move(code); }

    std::shared_ptr<UITextField> tf_ke_hoach() const { return plan_.field; }
    std::shared_ptr<UITextField> tf_points() const { return tf_points_; }
    std::shared_ptr<UITableView> tb_plan() const { return plan_.table; }
    std::shared_ptr<UITableView> tb_materials() const { return tb_materials_; }
    std::shared_ptr<UIView> view_contain() const { return view_contain_; }
    std::shared_ptr<UILabel> lb_status_planCodeComplete() const { return lb_status_planCodeComplete_; }
    std::shared_ptr<NSLayoutConstraint> width_lb_title_KEL() const { return width_lb_title_KEL_; }
    std::shared_ptr<UIView> line_title_KEL() const { return line_title_KEL_; }
    const std::vector<std::shared_ptr<MaterialModel>>& arrPointByPlan() const { return pages_->items(); }
    const std::vector<std::shared_ptr<MaterialModel>>& arrMaterialsShow() const { return arrMaterialsShow_; }
    const std::vector<bool>& arrayForFullMaterialName() const { return arrayForFullMaterialName_; }
    const std::optional<std::string>& userRole() const { return userRole_; }
    NSInteger isPlanSellect() const { return isPlanSellect_; }

    // The name text of a row: "<name> (<unit>)".
    static std::string nameText(const MaterialModel& material);
    // Characters a list line holds: ((W − 20) − 251.5) / 9, truncated.
    static int getNumChar();
    static int getNumRowOfTitle(const std::string& text);
    // The materials whose code or name holds the text (case aside).
    static std::vector<std::shared_ptr<MaterialModel>> filter(const std::vector<std::shared_ptr<MaterialModel>>& list,
                                                              const std::string& text);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void _getTokenPlan();
    void getUserRole();
    void _getListPlanTask();
    void _getListMaterials(const std::string& planCode, const std::string& pageNum, const std::string& rowNum);
    void formatPlan();
    void formatMaterials();
    void reloadTablePlan();
    // The suggestions: their rows, or the room left above the keyboard
    // (300 points before any keyboard has shown) and the bars.
    void setSizeTablePlan();
    // The space under the material list: the keyboard's height while it
    // shows, none otherwise.
    void setSizeTableMaterialsWhenShowKeyboard();
    void setSizeTableMaterialsWhenHideKeyboard();
    void keyboardWillShown(const NSNotification& notification);
    void keyboardWillHide(const NSNotification& notification);
    bool isKeyboardShown() const { return keyboard_.shown; }
    CGFloat keyboardHeight() const { return keyboard_.height; }
    std::shared_ptr<NSLayoutConstraint> bottom_tb_materials() const { return bottom_tb_materials_; }
    void dismissKeyboard();
    void showToast(const std::string& text);
    void reloadDataTableMaterials(const std::string& planCode);
    void reloadTableMaterials(const std::vector<std::shared_ptr<MaterialModel>>& list);
    void pullToRefresh();
    void textFieldDidChange(const std::shared_ptr<UITextField>& field);
    void expandFullMaterialName(const NSIndexPath& row);
    void openPopUpEditMaterialNumberVC_VOR(const NSIndexPath& row);
    void openPopUpEditMaterialNumberVC_KEL(const NSIndexPath& row);
    void openPopupUpdateMaterialStatusVC(const NSIndexPath& row);

    void closePopupEditMaterialNumber(const std::string& code, const std::shared_ptr<MaterialModel>& model) override;
    void closePopupEditMaterialNumber(const std::string& code, const std::string& NumbMaterial) override;
    void closePopupEditMaterialNumber() override;
    void closePopupUpdateMaterialStatus(const std::string& code) override;
    void closePopupUpdateMaterialStatus() override;

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) override;
    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) override;

private:
    std::weak_ptr<MaterialAcceptanceViewController> weakMaterials() {
        return std::static_pointer_cast<MaterialAcceptanceViewController>(shared_from_this());
    }
    void openQuantity(const NSIndexPath& row, bool checker);
    void placePopup(const std::shared_ptr<MaterialPopupController>& popup);
    void applyQuantity(const std::function<void(MaterialModel& material)>& copy);
    void replaceCurrent();
    bool isExpanded(size_t row) const { return row < arrayForFullMaterialName_.size() && arrayForFullMaterialName_[row]; }

    bool isNotification_ = false;
    std::optional<std::string> planCode_;
    std::optional<std::string> userRole_;
    AcceptanceListSupport::PlanLookup plan_;
    std::shared_ptr<UITextField> tf_points_;
    std::shared_ptr<UITableView> tb_materials_;
    std::shared_ptr<UIView> view_contain_, line_title_KEL_;
    std::shared_ptr<UILabel> lb_status_planCodeComplete_, lb_title_KEL_;
    std::shared_ptr<NSLayoutConstraint> height_lb_status_planCodeComplete_, width_lb_title_KEL_;
    std::vector<std::shared_ptr<MaterialModel>> arrMaterialsShow_;
    std::vector<bool> arrayForFullMaterialName_;
    std::shared_ptr<AcceptancePagedList<MaterialModel>> pages_;
    std::shared_ptr<MaterialModel> materialModelCurrent_;
    NSIndexPath currentIndexPath_{0, 0};
    NSInteger isPlanSellect_ = 0;
    std::shared_ptr<NSLayoutConstraint> bottom_tb_materials_;
    CGFloat materialsHeight_ = 0;
    AcceptanceListSupport::KeyboardFollower keyboard_;
    void placeMaterials();
};
