#include "acceptance/WeldingsLists.h"

#include <map>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/controls/BarButtons.h"
#include "acceptance/AcceptanceListSupport.h"
#include "acceptance/AcceptanceRoles.h"
#include "acceptance/BaseDataManager.h"
#include "foundation/controls/CustomControls.h"
#include "foundation/controls/Submission.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"

namespace als = AcceptanceListSupport;

namespace {

constexpr const char* kWeldPlanCell = "PlanID";
constexpr const char* kWeldRowCell = "PointsID";
constexpr int kWeldPopupSlide = 1;

using WeldList = std::vector<std::shared_ptr<WeldingsModel>>;

}  // namespace

const WeldingsListTraits& WeldingsListTraits::vorDevelopment() {
    static const WeldingsListTraits traits{WeldingsVorDevelopmentViewController::kNibName,
                                           "tf_weldings",
                                           "tb_weldingsInfo",
                                           false,
                                           "Tìm kiếm danh sách hàn nối thất bại",
                                           nullptr,
                                           false};
    return traits;
}

const WeldingsListTraits& WeldingsListTraits::advanced() {
    static const WeldingsListTraits traits{WeldingsAdvancedViewController::kNibName,
                                           "tf_points",
                                           "tb_weldingsAdvancedInfo",
                                           true,
                                           "Tìm kiếm danh sách mã hàn nối thất bại",
                                           "Lấy danh sách mã hàn nối thất bại.",
                                           true};
    return traits;
}

std::string WeldingsListController::createJson(const std::string& planCode, const std::string& weldingName) {
    return nlohmann::json{{"planCode", planCode}, {"weldingName", weldingName}}.dump();
}

// ==== View ========================================================================

void WeldingsListController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    plan_.field = als::searchField(root, "tf_ke_hoach", "Mã kế hoạch", CGRectMake(10, 10, width - 20, 40));
    nameField_ = als::searchField(root, traits_.nameField, "Vị trí hàn nối", CGRectMake(10, 60, width - 20, 40));
    view_contain_ = als::part<UIView>(root, "view_contain", CGRectMake(0, 110, width, bounds.size.height - 210));
    lb_status_planCodeComplete_ =
        als::part<UILabel>(view_contain_, "lb_status_planCodeComplete", CGRectMake(10, 0, width - 20, 21));
    height_lb_status_planCodeComplete_ = std::make_shared<NSLayoutConstraint>(21);
    weldTable_ = als::part<UITableView>(view_contain_, traits_.weldTable,
                                       CGRectMake(10, 22, width - 20, bounds.size.height - 240));
    plan_.table = als::part<UITableView>(root, "tb_plan", CGRectMake(10, 52, width - 20, 0));
    tb_weldingsName_ = als::part<UITableView>(root, "tb_weldingsName", CGRectMake(10, 102, width - 20, 0));
    hiddenAreaHeight_ = view_contain_->frame().size.height;
    bottom_view_contain_ = std::make_shared<NSLayoutConstraint>(0);
    bottom_view_contain_->setOutletName("bottom_view_contain");
    setView(root);

    auto weak = weakList();
    pages_ = std::make_shared<AcceptancePagedList<WeldingsModel>>(
        [weak](const std::string& plan, const std::string& page, auto answered, std::function<void()> failed) {
            als::client().getListWeldings(
                plan, page, als::kRows,
                [weak, answered](const auto& list, const std::string& code, const std::string& message) {
                    if (code != "0") {
                        if (auto self = weak.lock()) als::showRefusal(self, code, message);
                        answered(std::nullopt);
                        return;
                    }
                    answered(list);
                },
                [weak, failed](const NSError& error) {
                    failed();
                    auto self = weak.lock();
                    if (!self) return;
                    if (self->traits_.pageFailed)
                        als::alert(als::kErrorTitle, self->traits_.pageFailed);
                    else
                        als::alert(als::kErrorTitle, error.code == -1009 ? std::string(als::kNoNetwork)
                                                                         : error.localizedDescription());
                });
        },
        [](const WeldingsModel& last) { return last.NextPageNum() == "1"; },
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            const auto& items = self->pages_->items();
            als::showPlanLine(self->lb_status_planCodeComplete_, self->height_lb_status_planCodeComplete_,
                              items.empty(), items.empty() ? "" : items.front()->Title().value_or(""));
            self->reloadTableWeldingsInfo(items);
        });
    plan_.guard = als::makePlanLookup([weak](const auto& plans, const std::string& code, const std::string& message) {
        auto self = weak.lock();
        if (!self) return false;
        if (code != "0") {
            als::showRefusal(self, code, message, false);
            return false;
        }
        self->plan_.show(plans);
        self->formatPoints();
        self->setSizeTablePlan();
        self->plan_.table->reloadData();
        return true;
    });
    nameGuard_ = std::make_shared<TypeAheadGuard>(
        [weak](const TypeAheadGuard::Arguments& arguments, std::function<void()> done, std::function<void()> failed) {
            als::client().getSearchWeldings(
                arguments.at(0),
                [weak, done, failed, name = arguments.at(0)](const auto& list, const std::string& code,
                                                              const std::string& message) {
                    auto self = weak.lock();
                    if (!self) return done();
                    if (code != "0") {
                        als::showRefusal(self, code, message);
                        return failed();
                    }
                    // The answer of a name no longer in the field is dropped.
                    if (als::withAt(self->nameField_->text()) == name) {
                        self->arrWeldingNameSearch_ = list.value_or(WeldList{});
                        self->showNameResults(true);
                        self->nameField_->setRightViewMode(UITextFieldViewModeNever);
                        self->setSizeTableWeldingsName();
                        self->tb_weldingsName_->reloadData();
                    }
                    done();
                },
                [weak, failed](const NSError&) {
                    failed();
                    if (auto self = weak.lock()) als::alert(als::kErrorTitle, self->traits_.nameSearchFailed);
                });
        });
}

void WeldingsListController::viewDidLoad() {
    UIViewController::viewDidLoad();
    ShareFunctions::setIsRefeshAll(true);
    // A load is no choice of open work: the form is emptied only while
    // nothing claims it.
    ShareValues::initInput(nullptr);
    // A tab sends through the acceptance holder; without the claim of the
    // screen it is placed in, open work claiming the holder refuses it.
    sendsThrough(HolderClaims::kAcceptance);
    isPlanSellect_ = 0;
    auto weak = weakList();
    auto self = weak.lock();
    als::serveTables(self, {plan_.table, tb_weldingsName_, weldTable_});
    plan_.table->registerNib(AcceptanceStepOneCellController::kNibName, kWeldPlanCell);
    tb_weldingsName_->registerNib(AcceptanceStepOneCellController::kNibName, kWeldPlanCell);
    weldTable_->registerNib(WeldingsAcceptanceTableViewCell::kNibName, kWeldRowCell);
    plan_.table->setHidden(true);
    tb_weldingsName_->setHidden(true);
    plan_.table->layer()->setCornerRadius(7);
    tb_weldingsName_->layer()->setCornerRadius(7);
    als::watchEdits(self, {plan_.field, nameField_});
    als::observeKeyboard(self, &WeldingsListController::keyboardWillShow, &WeldingsListController::keyboardWillHide);
    sizeListArea();
    _getTokenPlan();
    getUserRole();
    als::installRefresh(weldTable_, [weak] {
        if (auto list = weak.lock()) list->pullToRefresh();
    });
    als::showHideIconSeacrh(plan_.field);
    als::showHideIconSeacrh(nameField_);
}

std::string WeldingsListController::startingPlan() const {
    return isNotification_ ? planCode_.value_or("") : ShareFunctions::getPlanData_Welding();
}

void WeldingsListController::showPlanIn(const std::string& plan) {
    // The plan on show is the screen's own choice: its claim moves with it.
    chooseHeld([&plan] { ShareValues::instance()->weldingModel()->setPlanCode(plan); });
    plan_.field->setText(plan);
}

void WeldingsListController::sendUnderClaimOf(const HolderClaimant& screen) { takeClaimOf(screen); }

WeldingsListController::~WeldingsListController() { NSNotificationCenter::defaultCenter().removeObserverOwner(this); }

AcceptanceListSupport::KeyboardFollower& WeldingsListController::keyboardState() const {
    static std::map<std::string, AcceptanceListSupport::KeyboardFollower> byClass;
    return byClass[traits_.nibName];
}

void WeldingsListController::sizeListArea() {
    CGFloat screen = UIScreen::mainScreen().bounds().size.height;
    bool tall = screen == 812 || screen == 896;
    const auto& keyboard = keyboardState();
    CGFloat hidden = tall ? 50 : 22;
    bottom_view_contain_->setConstant(keyboard.shown ? keyboard.height + (tall ? 40 : 20) : hidden);
    // The area keeps its laid-out height while the keyboard is away.
    CGFloat height = std::max<CGFloat>(0, hiddenAreaHeight_ - (bottom_view_contain_->constant() - hidden));
    CGRect area = view_contain_->frame();
    area.size.height = height;
    view_contain_->setFrame(area);
    CGRect list = weldTable_->frame();
    list.size.height = std::max<CGFloat>(0, height - list.origin.y - 8);
    weldTable_->setFrame(list);
}

void WeldingsListController::keyboardWillShow(const NSNotification& notification) {
    keyboardState().willShow(notification, weakList(), [](WeldingsListController& self) {
        self.sizeListArea();
        self.setSizeTablePlan();
        self.setSizeTableWeldingsName();
    });
}

void WeldingsListController::keyboardWillHide(const NSNotification&) {
    keyboardState().willHide(weakList(), [](WeldingsListController& self) {
        self.sizeListArea();
        self.setSizeTableWeldingsName();
    });
}

void WeldingsListController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    keyboardState().shown = false;
    showPlanIn(startingPlan());
    nameField_->setText(ShareValues::instance()->acceptanceModel()->tdName());
    als::showHideIconSeacrh(plan_.field);
    als::showHideIconSeacrh(nameField_);
    if (nameField_->text().empty()) reloadDataTableWeldingsInfo(plan_.field->text());
    plan_.table->setHidden(true);
    tb_weldingsName_->setHidden(true);
    tellDelegate(!nameField_->text().empty());
}

void WeldingsListController::tellDelegate(bool enable) {
    if (auto delegate = delegate_.lock()) delegate->hideShowNextButton(enable, false);
}

// ==== Fields ======================================================================

void WeldingsListController::formatPoints() {
    view_contain_->setHidden(true);
    nameField_->setText("");
    arrPointShow_.clear();
    als::showHideIconSeacrh(nameField_);
    weldTable_->reloadData();
}

void WeldingsListController::showNameResults(bool shown) {
    tb_weldingsName_->setHidden(!shown);
    weldTable_->setHidden(shown);
    view_contain_->setHidden(shown);
}

void WeldingsListController::textFieldDidChange(const std::shared_ptr<UITextField>& field) {
    if (field == plan_.field) {
        formatPoints();
        als::showHideIconSeacrh(plan_.field);
        if (plan_.field->text().empty())
            formatPlan();
        else
            _getListPlanTask();
        lb_status_planCodeComplete_->setHidden(true);
    } else if (field == nameField_) {
        als::showHideIconSeacrh(nameField_);
        if (nameField_->text().empty()) {
            arrWeldingNameSearch_.clear();
            tb_weldingsName_->reloadData();
            showNameResults(false);
            reloadTableWeldingsInfo(arrPointShow_);
        } else {
            nameField_->setRightViewMode(UITextFieldViewModeNever);
            _searchWeldingsTask();
        }
    }
    tellDelegate(false);
}

void WeldingsListController::textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) {
    if (field == plan_.field) {
        plan_.table->setHidden(true);
        return;
    }
    if (field != nameField_) return;
    showNameResults(false);
    arrWeldingNameSearch_.clear();
    tb_weldingsName_->reloadData();
    reloadTableWeldingsInfo(arrPointShow_);
}

void WeldingsListController::_getTokenPlan() { als::fetchPlanToken(view()); }

void WeldingsListController::getUserRole() {
    auto weak = weakList();
    als::fetchRole([weak](const std::string& role) {
        if (auto list = weak.lock()) list->userRole_ = role;
    });
}

void WeldingsListController::_getListPlanTask() { plan_.ask(); }

void WeldingsListController::_searchWeldingsTask() {
    isPlanSellect_ = -1;
    std::string plan = als::withAt(plan_.field->text());
    std::string name = als::withAt(nameField_->text());
    if (!als::networkUp()) return;
    if (plan.empty() || name.empty()) return reloadTableWeldingsInfo({});
    nameGuard_->submit({name});
}

void WeldingsListController::formatPlan() { plan_.clear(); }

namespace {
// What the weld tabs keep free above their suggestions besides the keyboard.
CGFloat statusBarAnd70() { return UIApplication::sharedApplication().statusBarFrame().size.height + 70; }
}  // namespace

void WeldingsListController::setSizeTablePlan() {
    plan_.size(ShareFunctions::resizeByScreen(45), keyboardState().height, statusBarAnd70());
}

void WeldingsListController::setSizeTableWeldingsName() {
    CGRect frame = tb_weldingsName_->frame();
    frame.size.height = als::suggestionHeight(tb_weldingsName_, ShareFunctions::resizeByScreen(45),
                                              arrWeldingNameSearch_.size(), keyboardState().height, statusBarAnd70());
    tb_weldingsName_->setFrame(frame);
}

void WeldingsListController::dismissKeyboard() {
    plan_.field->resignFirstResponder();
    nameField_->resignFirstResponder();
}

void WeldingsListController::showToast(const std::string& text) { als::showToast(view(), text); }

// ==== Welds =======================================================================

void WeldingsListController::reloadDataTableWeldingsInfo(const std::string& planCode) {
    view_contain_->setHidden(false);
    isPlanSellect_ = -1;
    als::loadFirstPage(pages_, planCode);
}

void WeldingsListController::reloadTableWeldingsInfo(const WeldList& list) {
    arrPointShow_ = list;
    sizeListArea();
    weldTable_->reloadData();
}

void WeldingsListController::pullToRefresh() {
    als::endRefresh(weldTable_);
    als::loadFirstPage(pages_, plan_.field->text());
    nameField_->setText("");
    als::showHideIconSeacrh(nameField_);
}

void WeldingsListController::scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) {
    if (scrollView != weldTable_ || arrPointShow_.empty()) return;
    if (arrPointShow_.back()->NextPageNum() != "1" || !als::networkUp()) return;
    pages_->loadNext(arrPointShow_.back());
}

void WeldingsListController::getWeldingsInfoByName(const std::string& name, const std::string& plan) {
    if (!als::networkUp()) return;
    auto weak = weakList();
    als::client().getWeldingsInfoByName(
        als::withAt(name), plan,
        [weak, plan](const std::shared_ptr<WeldingsModel>& record, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            if (code != "0") return als::alert(als::kNoticeTitle, message);
            if (!record || record->ID().value_or("").empty()) return self->showToast(kNoData);
            record->setLocal(std::string("1"));
            if (record->PlanCode().value_or("") == plan) {
                record->setPlanCode(plan);
                self->reloadTableWeldingsInfo({record});
                return;
            }
            if (!self->traits_.insertOtherPlan) return self->showToast(kNotFound);
            for (const auto& listed : self->arrPointShow_)
                if (listed->Name() == record->Name()) return self->showToast(kAlreadyListed);
            auto list = self->arrPointShow_;
            list.insert(list.begin(), record);
            self->reloadTableWeldingsInfo(list);
        },
        [](const NSError&) { als::alert(als::kErrorTitle, "Lấy thông tin hàn nối thất bại."); });
}

// ==== Tables ======================================================================

NSInteger WeldingsListController::numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger) {
    if (tableView == plan_.table) return static_cast<NSInteger>(plan_.plans.size());
    if (tableView == tb_weldingsName_) return static_cast<NSInteger>(arrWeldingNameSearch_.size());
    return static_cast<NSInteger>(arrPointShow_.size());
}

CGFloat WeldingsListController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    return ShareFunctions::resizeByScreen(45);
}

std::shared_ptr<UITableViewCell> WeldingsListController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.row);
    if (tableView != weldTable_) {
        auto cell = std::dynamic_pointer_cast<AcceptanceStepOneCellController>(
            tableView->dequeueReusableCellWithIdentifier(kWeldPlanCell, indexPath));
        if (!cell) cell = std::make_shared<AcceptanceStepOneCellController>();
        if (tableView == plan_.table && row < plan_.plans.size()) cell->lb_title()->setText(plan_.plans[row]->mTitle());
        if (tableView == tb_weldingsName_ && row < arrWeldingNameSearch_.size())
            cell->lb_title()->setText(arrWeldingNameSearch_[row]->Name().value_or(""));
        cell->lb_status()->setText("");
        cell->view_main()->setBackgroundColor(UIColor::whiteColor());
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<WeldingsAcceptanceTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kWeldRowCell, indexPath));
    if (!cell) cell = std::make_shared<WeldingsAcceptanceTableViewCell>();
    if (row >= arrPointShow_.size()) return cell;
    const auto& weld = arrPointShow_[row];
    cell->btnDelete()->setTag(indexPath.row);
    cell->setDelegate(std::static_pointer_cast<WeldingsAcceptanceCellDelegate>(weakList().lock()));
    cell->bindingData(weld);
    cell->lb_title()->setText(weld->Name().value_or(""));
    cell->lb_quantity_VOR()->setText(weld->VorNumbWelding().value_or(""));
    cell->lb_quantity_KEL()->setText(weld->KelNumbWelding().value_or(""));
    if (auto icon = AcceptanceRole::statusIcon(userRole_, weld->Status()))
        cell->imgV_status()->setImage(SiUtils::imageWithImageHeight(UIImage::imageNamed(*icon), 24));
    cell->view_main()->setBackgroundColor(indexPath.row == isPlanSellect_ ? ShareFunctions::colorFromHexString("#909493")
                                                                         : UIColor::whiteColor());
    auto weak = weakList();
    bool checker = AcceptanceRole::kelMayEdit(userRole_, weld->Status());
    setRowTap(cell->lb_quantity_KEL(), indexPath, checker ? [weak](const std::shared_ptr<CusGesture>& gesture) {
        if (auto self = weak.lock()) self->openPopupEditWeldingNumberVCKEL(std::any_cast<NSIndexPath>(gesture->sender()));
    } : std::function<void(const std::shared_ptr<CusGesture>&)>());
    setRowTap(cell->imgV_status(), indexPath, checker ? [weak](const std::shared_ptr<CusGesture>& gesture) {
        if (auto self = weak.lock()) self->openPopupUpdateWeldingStatusVC(std::any_cast<NSIndexPath>(gesture->sender()));
    } : std::function<void(const std::shared_ptr<CusGesture>&)>());
    bool builder = AcceptanceRole::vorMayEdit(userRole_, weld->Status());
    setRowTap(cell->lb_quantity_VOR(), indexPath, builder ? [weak](const std::shared_ptr<CusGesture>& gesture) {
        if (auto self = weak.lock()) self->openPopupEditWeldingNumberVCVOR(std::any_cast<NSIndexPath>(gesture->sender()));
    } : std::function<void(const std::shared_ptr<CusGesture>&)>());
    return cell;
}

void WeldingsListController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                     const NSIndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.row);
    if (tableView == plan_.table) {
        if (!plan_.pick(row)) return;
        reloadDataTableWeldingsInfo(plan_.plans[row]->mTitle());
        ShareFunctions::savePlanData_Welding(plan_.field->text());
        return;
    }
    if (tableView == tb_weldingsName_) {
        if (row >= arrWeldingNameSearch_.size()) return;
        nameField_->setText(arrWeldingNameSearch_[row]->Name().value_or(""));
        showNameResults(false);
        nameField_->resignFirstResponder();
        als::showHideIconSeacrh(nameField_);
        getWeldingsInfoByName(nameField_->text(), plan_.field->text());
    }
    // A tap on a weld row itself does nothing.
}

// ==== Popups ======================================================================

void WeldingsListController::framePopup(const std::shared_ptr<UIViewController>& popup) {
    presentPopupViewController(popup, kWeldPopupSlide);
    popup->view()->setFrame(AcceptancePopupController::weldPopupFrame());
}

void WeldingsListController::openCountEditor(const NSIndexPath& row, bool checker) {
    auto index = static_cast<size_t>(row.row);
    if (index >= arrPointShow_.size() || !holderReadyToSend()) return;
    currentIndexPath_ = row;
    weldingModelCurrent_ = arrPointShow_[index];
    weldingModelCurrent_->setPlanCode(plan_.field->text());
    auto popup = ScreenFactory::loadNibAs<EditWeldingNumberViewController>(EditWeldingNumberViewController::kNibName);
    if (!popup) return;
    popup->setDelegate(std::static_pointer_cast<EditWeldingNumberDelegate>(weakList().lock()));
    popup->setPlanCode(weldingModelCurrent_->PlanCode().value_or(""));
    popup->setWeldingPosition(weldingModelCurrent_->Name().value_or(""));
    popup->setWeldingQuantity(
        (checker ? weldingModelCurrent_->KelNumbWelding() : weldingModelCurrent_->VorNumbWelding()).value_or(""));
    popup->setNote(weldingModelCurrent_->Note().value_or(""));
    framePopup(popup);
}

void WeldingsListController::openPopupEditWeldingNumberVCKEL(const NSIndexPath& row) { openCountEditor(row, true); }
void WeldingsListController::openPopupEditWeldingNumberVCVOR(const NSIndexPath& row) { openCountEditor(row, false); }

void WeldingsListController::openPopupUpdateWeldingStatusVC(const NSIndexPath& row) {
    auto index = static_cast<size_t>(row.row);
    if (index >= arrPointShow_.size() || !holderReadyToSend()) return;
    currentIndexPath_ = row;
    weldingModelCurrent_ = arrPointShow_[index];
    weldingModelCurrent_->setPlanCode(plan_.field->text());
    auto popup = ScreenFactory::loadNibAs<UpdateWeldingStatusViewController>(UpdateWeldingStatusViewController::kNibName);
    if (!popup) return;
    popup->setDelegate(std::static_pointer_cast<UpdateWeldingStatusDelegate>(weakList().lock()));
    popup->setWeldingPosition(weldingModelCurrent_->Name().value_or(""));
    popup->setWeldingQuantity(weldingModelCurrent_->KelNumbWelding().value_or(""));
    popup->set_id(weldingModelCurrent_->ID());
    popup->setStatus(weldingModelCurrent_->Status());
    framePopup(popup);
}

void WeldingsListController::replaceCurrent() {
    auto index = static_cast<size_t>(currentIndexPath_.row);
    if (index < arrPointShow_.size()) arrPointShow_[index] = weldingModelCurrent_;
    reloadTableWeldingsInfo(arrPointShow_);
    showToast(als::kUpdated);
}

void WeldingsListController::closePopupEditWeldingNumber(const std::string& code, const std::string& NumbWelding) {
    dismissPopupViewControllerWithanimationType(kWeldPopupSlide);
    auto index = static_cast<size_t>(currentIndexPath_.row);
    if (code != "0" || index >= arrPointShow_.size()) return;
    weldingModelCurrent_ = arrPointShow_[index];
    if (userRole_ != AcceptanceRole::kKEL && userRole_ != AcceptanceRole::kVOR) return replaceCurrent();
    if (userRole_ == AcceptanceRole::kVOR) weldingModelCurrent_->setVorNumbWelding(NumbWelding);
    weldingModelCurrent_->setKelNumbWelding(NumbWelding);
    weldingModelCurrent_->setStatus(AcceptanceRole::statusAfterSave(userRole_, weldingModelCurrent_->Status()));
    replaceCurrent();
}

void WeldingsListController::closePopupEditWeldingNumber() {
    dismissPopupViewControllerWithanimationType(kWeldPopupSlide);
}

void WeldingsListController::closePopupUpdateWeldingStatus(const std::string& code) {
    dismissPopupViewControllerWithanimationType(kWeldPopupSlide);
    auto index = static_cast<size_t>(currentIndexPath_.row);
    if (code != "0" || index >= arrPointShow_.size()) return;
    weldingModelCurrent_ = arrPointShow_[index];
    weldingModelCurrent_->setStatus(std::string(AcceptanceRole::kConfirmed));
    replaceCurrent();
}

void WeldingsListController::closePopupUpdateWeldingStatus() {
    dismissPopupViewControllerWithanimationType(kWeldPopupSlide);
}

// ==== Delete ======================================================================

void WeldingsListController::deleteItem(const std::shared_ptr<CusButton>& button) {
    auto index = static_cast<size_t>(button->tag());
    if (index >= arrPointShow_.size()) return;
    weldingModelCurrent_ = arrPointShow_[index];
    weldingModelCurrent_->setPlanCode(plan_.field->text());
    if (weldingModelCurrent_->local() == "1") {
        arrPointShow_.erase(arrPointShow_.begin() + static_cast<std::ptrdiff_t>(index));
        weldTable_->reloadData();
        return;
    }
    if (!holderReadyToSend()) return;
    std::string name = weldingModelCurrent_->Name().value_or("");
    // The deletion is one submission from the tap to its outcome, under its
    // overlay.
    auto submission = Submission::start(sharedAs<UIViewController>(), "welding delete " + name);
    if (!submission) return;
    auto weak = weakList();
    als::client().deleteWeldingNumber(
        createJson(plan_.field->text(), name),
        [weak, submission](const std::string& code, const std::string& message) {
            // "0": the row stays until the list is loaded again.
            if (code == "0") return submission.end();
            if (code == "3")
                return submission.showSignInOffer(als::kNoticeTitle, als::kLostSession,
                                                  Submission::Handle::SignInButton::last, weak.lock());
            submission.showAnswer(code, als::kNoticeTitle, message, "OK");
        },
        [weak, submission](const NSError& error) {
            submission.showOutcome(als::kErrorTitle, error.code == NSURLErrorNotConnectedToInternet
                                                          ? std::string(als::kNoNetwork)
                                                          : Submission::failureText(error),
                                    "OK", Submission::Told::noAnswer());
            auto self = weak.lock();
            if (!self) return;
            auto navigation = self->traits_.deleteFailureToRoot ? self->navigationController() : nullptr;
            if (navigation) navigation->popToRootViewControllerAnimated(true);
        });
}

// ==== Tab one =====================================================================

void WeldingsVorDevelopmentViewController::viewDidLoad() {
    WeldingsListController::viewDidLoad();
    showPlanIn(startingPlan());
    als::showHideIconSeacrh(tf_ke_hoach());
}

// ==== Container ===================================================================

void WeldingsAcceptanceGeneralViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    segment_ = std::make_shared<UISegmentedControl>(std::vector<std::string>{"Nghiệm thu", "Nâng cao"});
    segment_->setFrame(CGRectMake(0, 0, bounds.size.width, 28));
    segment_->setOutletName("weldingsAcceptanceSegment");
    std::weak_ptr<WeldingsAcceptanceGeneralViewController> weak = sharedAs<WeldingsAcceptanceGeneralViewController>();
    segment_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->weldingsAcceptanceSegment_valueChanged();
        },
        UIControlEventValueChanged);
    root->addSubview(segment_);
    setView(root);
}

void WeldingsAcceptanceGeneralViewController::createTabs() {
    if (!tabOne_) {
        tabOne_ = ScreenFactory::loadNibAs<WeldingsVorDevelopmentViewController>(WeldingsVorDevelopmentViewController::kNibName);
        tabOne_->setDelegate(sharedAs<AcceptanceStepOneViewControllerDelegate>());
        tabOne_->loadViewIfNeeded();
    }
    if (!tabTwo_) {
        tabTwo_ = ScreenFactory::loadNibAs<WeldingsAdvancedViewController>(WeldingsAdvancedViewController::kNibName);
        tabTwo_->loadViewIfNeeded();
    }
    // The welds read the acceptance form and the weld plan while they are
    // on show: a point set or another plan's welds opened meanwhile would
    // reset them. The screen claims them once its tabs have shown their
    // plan, and the tabs send under that claim: a plan they show moves it.
    claimHolder(HolderClaims::kAcceptance, &ShareValues::acceptanceRecord);
    tabOne_->sendUnderClaimOf(*this);
    tabTwo_->sendUnderClaimOf(*this);
}

void WeldingsAcceptanceGeneralViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    setupMenuBarButtonItems();
    segment_->setSelectedSegmentIndex(1);
    weldingsAcceptanceSegment_valueChanged();
}

void WeldingsAcceptanceGeneralViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(false);
    viewDidLayoutSubviews();
    // Tab two's appearing step runs when the screen appears, not at every
    // layout pass: each run asks page 1 again.
    if (segment_->selectedSegmentIndex() == 1) tabTwo_->viewWillAppear(animated);
}

void WeldingsAcceptanceGeneralViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(true);
}

void WeldingsAcceptanceGeneralViewController::place(const std::shared_ptr<WeldingsListController>& shown,
                                                    const std::shared_ptr<WeldingsListController>& hidden,
                                                    CGRect frame) {
    hidden->view()->removeFromSuperview();
    shown->view()->setFrame(frame);
    if (shown->view()->superview() != view()) view()->addSubview(shown->view());
}

void WeldingsAcceptanceGeneralViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    createTabs();
    auto form = ShareValues::instance()->acceptanceModel();
    if (form && form->saveLocal_finish() == "true") {
        segment_->setSelectedSegmentIndex(1);
        form->setSaveLocal_finish("false");
    }
    CGSize screen = UIScreen::mainScreen().bounds().size;
    CGRect frame = CGRectMake(0, 29, screen.width, screen.height - 100);
    bool advanced = segment_->selectedSegmentIndex() == 1;
    std::shared_ptr<WeldingsListController> shown = advanced ? std::static_pointer_cast<WeldingsListController>(tabTwo_)
                                                             : std::static_pointer_cast<WeldingsListController>(tabOne_);
    shown->setIsNotification(isNotification_);
    shown->setPlanCode(planCode_);
    if (advanced && isNotification_) tabTwo_->tf_ke_hoach()->setText(planCode_.value_or(""));
    if (advanced)
        place(tabTwo_, tabOne_, frame);
    else
        place(tabOne_, tabTwo_, frame);
}

void WeldingsAcceptanceGeneralViewController::weldingsAcceptanceSegment_valueChanged() {
    createTabs();
    CGSize screen = SiUtils::getScreenFrameSize();
    CGRect frame = CGRectMake(0, 29, screen.width, screen.height - 100);
    navigationItem()->setRightBarButtonItem(nullptr);
    if (segment_->selectedSegmentIndex() == 0) {
        place(tabOne_, tabTwo_, frame);
        hideShowNextButton(!tabOne_->tf_weldings()->text().empty(), false);
        return;
    }
    tabTwo_->setIsNotification(isNotification_);
    tabTwo_->setPlanCode(planCode_);
    place(tabTwo_, tabOne_, frame);
    if (isViewLoaded() && view()->window()) tabTwo_->viewWillAppear(false);
}

void WeldingsAcceptanceGeneralViewController::setupMenuBarButtonItems() {
    setTitle(kTitle);
    std::weak_ptr<WeldingsAcceptanceGeneralViewController> weak = sharedAs<WeldingsAcceptanceGeneralViewController>();
    if (isNotification_) {
        navigationItem()->setLeftBarButtonItem(als::barButton("ic_prev", "Quay lại", [weak] {
            if (auto self = weak.lock()) self->backButtonPressed();
        }));
        return;
    }
    navigationItem()->setLeftBarButtonItem(als::barButton("ic_menu_left", "Menu", [weak] {
        if (auto self = weak.lock()) self->leftSideMenuButtonPressed();
    }));
}

void WeldingsAcceptanceGeneralViewController::backButtonPressed() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void WeldingsAcceptanceGeneralViewController::leftSideMenuButtonPressed() {
    std::weak_ptr<WeldingsAcceptanceGeneralViewController> weak = sharedAs<WeldingsAcceptanceGeneralViewController>();
    BarButtons::toggleLeftMenuAndSetUp(weak);
}

// The container never shows a right button.
void WeldingsAcceptanceGeneralViewController::hideShowNextButton(bool, bool) {
    navigationItem()->setRightBarButtonItem(nullptr);
}

void WeldingsAcceptanceGeneralViewController::hideNavigationItem(bool show) {
    if (auto left = navigationItem()->leftBarButtonItem()) left->setEnabled(show);
    if (show) navigationItem()->setRightBarButtonItem(nullptr);
}
