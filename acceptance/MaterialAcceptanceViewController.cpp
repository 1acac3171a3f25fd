#include "acceptance/MaterialAcceptanceViewController.h"

#include <algorithm>
#include <cctype>

#include "acceptance/AcceptanceCells.h"
#include "acceptance/AcceptanceListSupport.h"
#include "acceptance/AcceptanceRoles.h"
#include "acceptance/BaseDataManager.h"
#include "foundation/controls/CustomControls.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"

namespace als = AcceptanceListSupport;

namespace {

constexpr const char* kMaterialPlanCell = "PlanID";
constexpr int kMaterialPopupSlide = 1;
using MaterialList = std::vector<std::shared_ptr<MaterialModel>>;

std::string foldedCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::shared_ptr<CableAcceptanceModel> materialPlanForm() {
    auto values = ShareValues::instance();
    if (!values->cableAcceptanceModel()) values->setCableAcceptanceModel(std::make_shared<CableAcceptanceModel>());
    return values->cableAcceptanceModel();
}

}  // namespace

// ==== Rules =======================================================================

std::string MaterialAcceptanceViewController::nameText(const MaterialModel& material) {
    return material.Name().value_or("") + " (" + material.Unit().value_or("") + ")";
}

int MaterialAcceptanceViewController::getNumChar() {
    auto inner = static_cast<int>(SiUtils::getScreenFrameSize().width - 20);
    auto room = static_cast<int>(inner - 251.5);
    return room / 9;
}

int MaterialAcceptanceViewController::getNumRowOfTitle(const std::string& text) {
    int perLine = getNumChar();
    if (perLine <= 0) return 1;
    auto length = static_cast<int>(UTF16::length(text));
    return length / perLine + (length % perLine ? 1 : 0);
}

MaterialList MaterialAcceptanceViewController::filter(const MaterialList& list, const std::string& text) {
    std::string wanted = foldedCase(text);
    MaterialList kept;
    for (const auto& material : list)
        if (foldedCase(material->Code().value_or("")).find(wanted) != std::string::npos ||
            foldedCase(material->Name().value_or("")).find(wanted) != std::string::npos)
            kept.push_back(material);
    return kept;
}

// ==== View ========================================================================

void MaterialAcceptanceViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    plan_.field = als::searchField(root, "tf_ke_hoach", "Mã kế hoạch", CGRectMake(10, 10, width - 20, 40));
    tf_points_ = als::part<UITextField>(root, "tf_points", CGRectMake(10, 60, width - 20, 40));
    tf_points_->setPlaceholder("Vật tư");
    tf_points_->setAutocapitalizationType(UITextAutocapitalizationTypeAllCharacters);
    view_contain_ = als::part<UIView>(root, "view_contain", CGRectMake(0, 110, width, bounds.size.height - 210));
    lb_status_planCodeComplete_ =
        als::part<UILabel>(view_contain_, "lb_status_planCodeComplete", CGRectMake(10, 0, width - 20, 21));
    height_lb_status_planCodeComplete_ = std::make_shared<NSLayoutConstraint>(21);
    lb_title_KEL_ = als::part<UILabel>(view_contain_, "lb_title_KEL", CGRectMake(width - 60, 22, 40, 30));
    lb_title_KEL_->setText("KEL");
    line_title_KEL_ = als::part<UIView>(view_contain_, "line_title_KEL", CGRectMake(width - 61, 22, 1, 30));
    width_lb_title_KEL_ = std::make_shared<NSLayoutConstraint>(kKelColumn);
    tb_materials_ = als::part<UITableView>(view_contain_, "tb_materials",
                                              CGRectMake(0, 52, width, bounds.size.height - 270));
    materialsHeight_ = bounds.size.height - 270;
    bottom_tb_materials_ = std::make_shared<NSLayoutConstraint>(0);
    bottom_tb_materials_->setOutletName("bottom_tb_materials");
    plan_.table = als::part<UITableView>(root, "tb_plan", CGRectMake(10, 52, width - 20, 0));
    setView(root);

    auto weak = weakMaterials();
    pages_ = std::make_shared<AcceptancePagedList<MaterialModel>>(
        [weak](const std::string& plan, const std::string& page, auto answered, std::function<void()> failed) {
            als::client().getListMaterials(
                plan, page, als::kRows,
                [weak, answered](const auto& list, const std::string& code, const std::string& message) {
                    if (code != "0") {
                        if (auto self = weak.lock()) als::showRefusal(self, code, message);
                        return answered(std::nullopt);
                    }
                    answered(list);
                },
                [failed](const NSError&) {
                    failed();
                    als::alert(als::kErrorTitle, "Lấy danh sách vật tư thất bại.");
                });
        },
        [](const MaterialModel& last) { return last.IsNextPage() == "1"; },
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            const auto& items = self->pages_->items();
            if (self->arrayForFullMaterialName_.size() < items.size()) self->arrayForFullMaterialName_.resize(items.size(), false);
            als::showPlanLine(self->lb_status_planCodeComplete_, self->height_lb_status_planCodeComplete_,
                              items.empty(), items.empty() ? "" : items.front()->Title().value_or(""));
            // A filter typed while the page was on its way still applies.
            const std::string& typed = self->tf_points_->text();
            self->reloadTableMaterials(typed.empty() ? items : filter(items, typed));
        });
    plan_.guard = als::makePlanLookup([weak](const auto& plans, const std::string& code, const std::string& message) {
        auto self = weak.lock();
        if (!self) return false;
        if (code != "0") {
            als::showRefusal(self, code, message);
            return false;
        }
        self->plan_.show(plans);
        self->formatMaterials();
        self->reloadTablePlan();
        return true;
    });
}

void MaterialAcceptanceViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    ShareFunctions::setIsRefeshAll(true);
    materialPlanForm();
    // A load is no choice of open work: the form is emptied only while
    // nothing claims it.
    ShareValues::initInputCableAcceptance(nullptr);
    setTitle(kTitle);
    auto weak = weakMaterials();
    navigationItem()->setLeftBarButtonItem(
        isNotification_ ? als::barButton("ic_prev", "Quay lại",
                                         [weak] {
                                             auto self = weak.lock();
                                             auto navigation = self ? self->navigationController() : nullptr;
                                             if (navigation) navigation->popViewControllerAnimated(true);
                                         })
                        : als::barButton("ic_menu_left", "Menu", [weak] {
                              auto self = weak.lock();
                              auto container = self ? self->menuContainerViewController() : nullptr;
                              if (container) container->toggleLeftSideMenuCompletion();
                          }));
    isPlanSellect_ = 0;
    auto self = weak.lock();
    als::serveTables(self, {plan_.table, tb_materials_});
    plan_.table->registerNib(CableAcceptanceStepOneCellController::kNibName, kMaterialPlanCell);
    tb_materials_->registerNib(MaterialAcceptanceTableViewCell::kNibName, MaterialAcceptanceTableViewCell::kNibName);
    plan_.table->setHidden(true);
    plan_.table->layer()->setCornerRadius(7);
    als::watchEdits(self, {plan_.field, tf_points_});
    als::observeKeyboard(self, &MaterialAcceptanceViewController::keyboardWillShown,
                         &MaterialAcceptanceViewController::keyboardWillHide);
    _getTokenPlan();
    getUserRole();
    arrayForFullMaterialName_.clear();
    als::installRefresh(tb_materials_, [weak] {
        if (auto screen = weak.lock()) screen->pullToRefresh();
    });
}

void MaterialAcceptanceViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    keyboard_.shown = false;
    auto form = materialPlanForm();
    form->setPlanCode(isNotification_ ? planCode_.value_or("") : ShareFunctions::getPlanData_Material());
    if (form->cableName().value_or("").empty()) reloadDataTableMaterials(form->planCode().value_or(""));
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(false);
    plan_.field->setText(form->planCode().value_or(""));
    tf_points_->setText(form->cableName().value_or(""));
    als::showHideIconSeacrh(plan_.field);
    plan_.table->setHidden(true);
}

void MaterialAcceptanceViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    ShareFunctions::setIsRefeshAll(false);
}

void MaterialAcceptanceViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(true);
    dismissKeyboard();
}

// ==== Fields ======================================================================

void MaterialAcceptanceViewController::formatMaterials() {
    view_contain_->setHidden(true);
    tf_points_->setText("");
    arrMaterialsShow_.clear();
    tb_materials_->reloadData();
}

void MaterialAcceptanceViewController::textFieldDidChange(const std::shared_ptr<UITextField>& field) {
    if (field == plan_.field) {
        formatMaterials();
        als::showHideIconSeacrh(plan_.field);
        if (plan_.field->text().empty())
            formatPlan();
        else
            _getListPlanTask();
        lb_status_planCodeComplete_->setHidden(true);
        return;
    }
    if (field != tf_points_) return;
    if (tf_points_->text().empty())
        reloadDataTableMaterials(als::withAt(plan_.field->text()));
    else
        reloadTableMaterials(filter(pages_->items(), tf_points_->text()));
}

void MaterialAcceptanceViewController::textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) {
    if (field != plan_.field) return;
    plan_.table->setHidden(true);
    view_contain_->setHidden(false);
}

// ==== Materials ===================================================================

void MaterialAcceptanceViewController::reloadDataTableMaterials(const std::string& planCode) {
    view_contain_->setHidden(false);
    isPlanSellect_ = -1;
    _getListMaterials(planCode, "1", als::kRows);
}

void MaterialAcceptanceViewController::_getListMaterials(const std::string& planCode, const std::string& pageNum,
                                                         const std::string&) {
    if (pageNum == "1") als::loadFirstPage(pages_, planCode);
}

void MaterialAcceptanceViewController::_getTokenPlan() { als::fetchPlanToken(view()); }

void MaterialAcceptanceViewController::getUserRole() {
    auto weak = weakMaterials();
    als::fetchRole([weak](const std::string& role) {
        if (auto screen = weak.lock()) screen->userRole_ = role;
    });
}

void MaterialAcceptanceViewController::_getListPlanTask() { plan_.ask(); }

void MaterialAcceptanceViewController::formatPlan() { plan_.clear(); }

MaterialAcceptanceViewController::~MaterialAcceptanceViewController() {
    NSNotificationCenter::defaultCenter().removeObserverOwner(this);
}

void MaterialAcceptanceViewController::placeMaterials() {
    CGRect frame = tb_materials_->frame();
    frame.size.height = std::max<CGFloat>(0, materialsHeight_ - bottom_tb_materials_->constant());
    tb_materials_->setFrame(frame);
}

void MaterialAcceptanceViewController::setSizeTableMaterialsWhenShowKeyboard() {
    bottom_tb_materials_->setConstant(keyboard_.height);
    placeMaterials();
}

void MaterialAcceptanceViewController::setSizeTableMaterialsWhenHideKeyboard() {
    bottom_tb_materials_->setConstant(0);
    placeMaterials();
}

void MaterialAcceptanceViewController::keyboardWillShown(const NSNotification& notification) {
    keyboard_.willShow(notification, weakMaterials(), [](MaterialAcceptanceViewController& self) {
        self.setSizeTableMaterialsWhenShowKeyboard();
        self.setSizeTablePlan();
    });
}

void MaterialAcceptanceViewController::keyboardWillHide(const NSNotification&) {
    keyboard_.willHide(weakMaterials(),
                       [](MaterialAcceptanceViewController& self) { self.setSizeTableMaterialsWhenHideKeyboard(); });
}

void MaterialAcceptanceViewController::setSizeTablePlan() {
    plan_.size(ShareFunctions::resizeByScreen(44), keyboard_.height, als::barsHeight(*this));
}

void MaterialAcceptanceViewController::reloadTablePlan() {
    setSizeTablePlan();
    plan_.table->reloadData();
}

void MaterialAcceptanceViewController::dismissKeyboard() {
    plan_.field->resignFirstResponder();
    tf_points_->resignFirstResponder();
}

void MaterialAcceptanceViewController::showToast(const std::string& text) { als::showToast(view(), text); }

void MaterialAcceptanceViewController::reloadTableMaterials(const MaterialList& list) {
    arrMaterialsShow_ = list;
    if (keyboard_.shown)
        setSizeTableMaterialsWhenShowKeyboard();
    else
        setSizeTableMaterialsWhenHideKeyboard();
    tb_materials_->reloadData();
}

void MaterialAcceptanceViewController::pullToRefresh() {
    als::endRefresh(tb_materials_);
    als::loadFirstPage(pages_, plan_.field->text());
    tf_points_->setText("");
}

void MaterialAcceptanceViewController::scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) {
    if (scrollView != tb_materials_ || arrMaterialsShow_.empty()) return;
    if (arrMaterialsShow_.back()->IsNextPage() != "1" || !als::networkUp()) return;
    pages_->loadNext(arrMaterialsShow_.back());
}

// ==== Tables ======================================================================

NSInteger MaterialAcceptanceViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView,
                                                                  NSInteger) {
    return static_cast<NSInteger>(tableView == plan_.table ? plan_.plans.size() : arrMaterialsShow_.size());
}

CGFloat MaterialAcceptanceViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                                  const NSIndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.row);
    if (tableView == tb_materials_ && row < arrMaterialsShow_.size() && isExpanded(row))
        return kNameLine * getNumRowOfTitle(nameText(*arrMaterialsShow_[row]));
    return ShareFunctions::resizeByScreen(44);
}

std::shared_ptr<UITableViewCell> MaterialAcceptanceViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.row);
    if (tableView == plan_.table) {
        auto cell = std::dynamic_pointer_cast<AcceptanceStepOneCellController>(
            tableView->dequeueReusableCellWithIdentifier(kMaterialPlanCell, indexPath));
        if (!cell) cell = std::make_shared<CableAcceptanceStepOneCellController>();
        if (row < plan_.plans.size()) cell->lb_title()->setText(plan_.plans[row]->mTitle());
        cell->lb_status()->setText("");
        cell->view_main()->setBackgroundColor(UIColor::whiteColor());
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<MaterialAcceptanceTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(MaterialAcceptanceTableViewCell::kNibName, indexPath));
    if (!cell) cell = std::make_shared<MaterialAcceptanceTableViewCell>();
    if (row >= arrMaterialsShow_.size()) return cell;
    const auto& material = *arrMaterialsShow_[row];
    bool hideKel = userRole_ == AcceptanceRole::kVOR && material.VORCompleted() == "0";
    cell->width_lb_quantity_KEL()->setConstant(hideKel ? 0 : kKelColumn);
    cell->lb_quantity_KEL()->setHidden(hideKel);
    cell->lineKEL()->setHidden(hideKel);
    width_lb_title_KEL_->setConstant(hideKel ? 0 : kKelColumn);
    lb_title_KEL_->setHidden(hideKel);
    line_title_KEL_->setHidden(hideKel);
    if (auto icon = AcceptanceRole::statusIcon(userRole_, material.Status()))
        cell->imgV_status()->setImage(SiUtils::imageWithImageHeight(UIImage::imageNamed(*icon), 24));
    cell->lb_materialCode()->setText(material.Code().value_or(""));
    std::string name = nameText(material);
    cell->lb_materialName()->setText(name);
    cell->lb_materialZANout()->setText(material.NumZANOut().value_or(""));
    cell->lb_quantity_KEL()->setText(material.NumKELConfirm().value_or(""));
    cell->lb_quantity_VOR()->setText(material.NumVORInput().value_or(""));
    int lines = isExpanded(row) && static_cast<int>(UTF16::length(name)) > getNumChar() ? getNumRowOfTitle(name) : 1;
    cell->height_materialName()->setConstant(kNameLine * lines);
    cell->lb_materialName()->setNumberOfLines(lines);
    cell->view1()->superview()->setBackgroundColor(
        indexPath.row == isPlanSellect_ ? ShareFunctions::colorFromHexString("#909493") : UIColor::whiteColor());

    auto weak = weakMaterials();
    using Tap = std::function<void(const std::shared_ptr<CusGesture>&)>;
    auto rowOf = [](const std::shared_ptr<CusGesture>& gesture) { return std::any_cast<NSIndexPath>(gesture->sender()); };
    setRowTap(cell->lb_materialName(), indexPath, [weak, rowOf](const std::shared_ptr<CusGesture>& gesture) {
        if (auto self = weak.lock()) self->expandFullMaterialName(rowOf(gesture));
    });
    bool checker = AcceptanceRole::kelMayEdit(userRole_, material.Status());
    setRowTap(cell->lb_quantity_KEL(), indexPath, checker ? Tap([weak, rowOf](const std::shared_ptr<CusGesture>& gesture) {
        if (auto self = weak.lock()) self->openPopUpEditMaterialNumberVC_KEL(rowOf(gesture));
    }) : Tap());
    setRowTap(cell->imgV_status(), indexPath, checker ? Tap([weak, rowOf](const std::shared_ptr<CusGesture>& gesture) {
        if (auto self = weak.lock()) self->openPopupUpdateMaterialStatusVC(rowOf(gesture));
    }) : Tap());
    bool builder = AcceptanceRole::vorMayEdit(userRole_, material.Status());
    setRowTap(cell->lb_quantity_VOR(), indexPath, builder ? Tap([weak, rowOf](const std::shared_ptr<CusGesture>& gesture) {
        if (auto self = weak.lock()) self->openPopUpEditMaterialNumberVC_VOR(rowOf(gesture));
    }) : Tap());
    return cell;
}

void MaterialAcceptanceViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                               const NSIndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.row);
    if (tableView == plan_.table) {
        if (!plan_.pick(row)) return;
        arrayForFullMaterialName_.clear();
        reloadDataTableMaterials(plan_.plans[row]->mTitle());
        ShareFunctions::savePlanData_Material(plan_.field->text());
        return;
    }
    if (row >= arrMaterialsShow_.size()) return;
    isPlanSellect_ = indexPath.row;
    tb_materials_->reloadData();
    tf_points_->setText(arrMaterialsShow_[row]->Name().value_or(""));
    tf_points_->resignFirstResponder();
}

void MaterialAcceptanceViewController::expandFullMaterialName(const NSIndexPath& row) {
    auto index = static_cast<size_t>(row.row);
    if (index >= arrayForFullMaterialName_.size()) arrayForFullMaterialName_.resize(index + 1, false);
    arrayForFullMaterialName_[index] = !arrayForFullMaterialName_[index];
    tb_materials_->reloadRowsAtIndexPaths({row}, UITableViewRowAnimationFade);
}

// ==== Popups ======================================================================

void MaterialAcceptanceViewController::placePopup(const std::shared_ptr<MaterialPopupController>& popup) {
    presentPopupViewController(popup, kMaterialPopupSlide);
    CGSize screen = SiUtils::getScreenFrameSize();
    int lines = MaterialPopupController::getNumRowOfTitle_View(materialModelCurrent_->Name().value_or(""));
    auto height = static_cast<int>(popup->vBaseLine()->frame().origin.y + kNameLine * lines -
                                   popup->lb_materialName()->frame().size.height);
    CGFloat y = screen.height * 0.5 - height / 2 - 60;
    popup->view()->setFrame(CGRectMake(0, y, screen.width, height));
}

void MaterialAcceptanceViewController::openQuantity(const NSIndexPath& row, bool checker) {
    auto index = static_cast<size_t>(row.row);
    if (index >= arrMaterialsShow_.size()) return;
    currentIndexPath_ = row;
    materialModelCurrent_ = arrMaterialsShow_[index];
    const auto& m = *materialModelCurrent_;
    auto popup = ScreenFactory::loadNibAs<EditMaterialNumberViewController>(EditMaterialNumberViewController::kNibName);
    if (!popup) return;
    popup->setDelegate(std::static_pointer_cast<EditMaterialNumberDelegate>(weakMaterials().lock()));
    popup->setPlanCode(m.PlanCode());
    popup->setInputs({m.Code(), m.Name(), checker ? m.NumKELConfirm() : m.NumVORInput(), m.Note(), m.mac(), m.seri(),
                      checker ? m.macKel() : m.macVor(), checker ? m.seriKel() : m.seriVor()});
    placePopup(popup);
}

void MaterialAcceptanceViewController::openPopUpEditMaterialNumberVC_VOR(const NSIndexPath& row) { openQuantity(row, false); }
void MaterialAcceptanceViewController::openPopUpEditMaterialNumberVC_KEL(const NSIndexPath& row) { openQuantity(row, true); }

void MaterialAcceptanceViewController::openPopupUpdateMaterialStatusVC(const NSIndexPath& row) {
    auto index = static_cast<size_t>(row.row);
    if (index >= arrMaterialsShow_.size()) return;
    currentIndexPath_ = row;
    materialModelCurrent_ = arrMaterialsShow_[index];
    const auto& m = *materialModelCurrent_;
    auto popup = ScreenFactory::loadNibAs<UpdateMaterialStatusViewController>(UpdateMaterialStatusViewController::kNibName);
    if (!popup) return;
    popup->setDelegate(std::static_pointer_cast<UpdateMaterialStatusDelegate>(weakMaterials().lock()));
    popup->set_id(m.ID());
    popup->setStatus(m.Status());
    popup->setInputs({m.Code(), m.Name(), m.NumKELConfirm(), m.Note(), m.mac(), m.seri(), m.macKel(), m.seriKel()});
    placePopup(popup);
}

void MaterialAcceptanceViewController::replaceCurrent() {
    auto index = static_cast<size_t>(currentIndexPath_.row);
    if (index < arrMaterialsShow_.size()) arrMaterialsShow_[index] = materialModelCurrent_;
    reloadTableMaterials(arrMaterialsShow_);
    showToast(als::kUpdated);
}

void MaterialAcceptanceViewController::applyQuantity(const std::function<void(MaterialModel& material)>& copy) {
    auto index = static_cast<size_t>(currentIndexPath_.row);
    if (index >= arrMaterialsShow_.size()) return;
    materialModelCurrent_ = arrMaterialsShow_[index];
    if (userRole_ == AcceptanceRole::kKEL || userRole_ == AcceptanceRole::kVOR) {
        copy(*materialModelCurrent_);
        materialModelCurrent_->setStatus(AcceptanceRole::statusAfterSave(userRole_, materialModelCurrent_->Status()));
    }
    replaceCurrent();
}

void MaterialAcceptanceViewController::closePopupEditMaterialNumber(const std::string& code,
                                                                    const std::shared_ptr<MaterialModel>& model) {
    dismissPopupViewControllerWithanimationType(kMaterialPopupSlide);
    if (code != "0" || !model) return;
    bool checker = userRole_ == AcceptanceRole::kKEL;
    applyQuantity([&model, checker](MaterialModel& material) {
        if (checker) {
            material.setMacKel(model->macKel());
            material.setSeriKel(model->seriKel());
        } else {
            material.setMacVor(model->macVor());
            material.setSeriVor(model->seriVor());
            material.setNumVORInput(model->NumVORInput());
        }
        material.setNumKELConfirm(model->NumKELConfirm());
    });
}

void MaterialAcceptanceViewController::closePopupEditMaterialNumber(const std::string& code,
                                                                    const std::string& NumbMaterial) {
    dismissPopupViewControllerWithanimationType(kMaterialPopupSlide);
    if (code != "0") return;
    bool builder = userRole_ == AcceptanceRole::kVOR;
    applyQuantity([&NumbMaterial, builder](MaterialModel& material) {
        if (builder) material.setNumVORInput(NumbMaterial);
        material.setNumKELConfirm(NumbMaterial);
    });
}

void MaterialAcceptanceViewController::closePopupEditMaterialNumber() {
    dismissPopupViewControllerWithanimationType(kMaterialPopupSlide);
}

void MaterialAcceptanceViewController::closePopupUpdateMaterialStatus(const std::string& code) {
    dismissPopupViewControllerWithanimationType(kMaterialPopupSlide);
    auto index = static_cast<size_t>(currentIndexPath_.row);
    if (code != "0" || index >= arrMaterialsShow_.size()) return;
    materialModelCurrent_ = arrMaterialsShow_[index];
    materialModelCurrent_->setStatus(std::string(AcceptanceRole::kConfirmed));
    replaceCurrent();
}

void MaterialAcceptanceViewController::closePopupUpdateMaterialStatus() {
    dismissPopupViewControllerWithanimationType(kMaterialPopupSlide);
}
