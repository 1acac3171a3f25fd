#include "acceptance/CableAcepptanceStepOneController.h"

#include "acceptance/AcceptanceCells.h"
#include "acceptance/AcceptanceListSupport.h"
#include "acceptance/BaseDataManager.h"
#include "acceptance/CableAcepptanceStepTwoController.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/ShareFunctions.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"

namespace als = AcceptanceListSupport;

namespace {

constexpr const char* kCablePlanCell = "PlanID";
constexpr const char* kCableLineCell = "PointsID";

std::shared_ptr<CableAcceptanceModel> cableForm() {
    auto values = ShareValues::instance();
    if (!values->cableAcceptanceModel()) values->setCableAcceptanceModel(std::make_shared<CableAcceptanceModel>());
    return values->cableAcceptanceModel();
}

}  // namespace

std::string CableAcepptanceStepOneController::lineTitle(const std::string& name) {
    auto [first, second] = als::lineEnds(name);
    return first + " =>" + second;
}

// ==== View ========================================================================

void CableAcepptanceStepOneController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    plan_.field = als::searchField(root, "tf_ke_hoach", "Mã kế hoạch", CGRectMake(10, 10, width - 20, 40));
    tf_points_ = als::searchField(root, "tf_points", "Tuyến cáp", CGRectMake(10, 60, width - 20, 40));
    tb_points_ = als::part<UITableView>(root, "tb_points", CGRectMake(10, 110, width - 20, bounds.size.height - 220));
    plan_.table = als::part<UITableView>(root, "tb_plan", CGRectMake(10, 52, width - 20, 0));
    setView(root);

    auto weak = weakCable();
    pages_ = std::make_shared<AcceptancePagedList<PointsModel>>(
        [](const std::string& plan, const std::string& page, auto answered, std::function<void()> failed) {
            als::client().getListCableLines(
                plan, page, als::kRows,
                [answered](const auto& list, const std::string&, const std::string&) { answered(list); },
                [failed](const NSError&) {
                    failed();
                    als::alert(als::kErrorTitle, "Lấy danh sách tập điểm thất bại.");
                });
        },
        [](const PointsModel& last) { return last.IsNextPage() == "1"; },
        [weak] {
            if (auto self = weak.lock()) self->reloadTablePoints(self->pages_->items());
        });
    // A refused lookup shows no suggestions and raises no alert.
    plan_.guard = als::makePlanLookup([weak](const auto& plans, const std::string&, const std::string&) {
        auto self = weak.lock();
        if (!self) return true;
        self->plan_.show(plans);
        self->formatPoints();
        self->reloadTablePlan();
        return true;
    });
    searchGuard_ = std::make_shared<TypeAheadGuard>(
        [weak](const TypeAheadGuard::Arguments& arguments, std::function<void()> done, std::function<void()> failed) {
            als::client().getSearchCableLines(
                arguments.at(0), arguments.at(1),
                [weak, done, key = arguments.at(1)](const auto& list, const std::string&, const std::string&) {
                    // The answer of a text no longer in the field is dropped.
                    if (auto self = weak.lock(); self && als::withAt(self->tf_points_->text()) == key)
                        self->reloadTablePoints(list.value_or(std::vector<std::shared_ptr<PointsModel>>{}));
                    done();
                },
                [failed](const NSError&) {
                    failed();
                    als::alert(als::kErrorTitle, "Tìm danh sách mã tập điểm thất bại.");
                });
        });
}

void CableAcepptanceStepOneController::viewDidLoad() {
    BaseFormViewController::viewDidLoad();
    ShareFunctions::setIsRefeshAll(true);
    cableForm();
    // A load is no choice of open work: the form is emptied only while
    // nothing claims it.
    ShareValues::initInputCableAcceptance(nullptr);
    // The cable form is the wizard's from this step on: step 1 chooses the
    // line, step 2 types its values and sends it. Another line or a
    // material opened meanwhile would reset it.
    claimHolder(HolderClaims::kCableAcceptance, &ShareValues::cableAcceptanceRecord);
    auto weak = weakCable();
    setTitle(kTitle);
    nextButton_ = als::barButton("ic_next", "Tiếp theo", [weak] {
        if (auto self = weak.lock()) self->nextButtonPressed();
    });
    navigationItem()->setRightBarButtonItem(nextButton_);
    navigationItem()->setLeftBarButtonItem(isNotification_ ? als::barButton("ic_prev", "Quay lại",
                                                                            [weak] {
                                                                                if (auto self = weak.lock())
                                                                                    self->backButtonPressed();
                                                                            })
                                                           : als::barButton("ic_menu_left", "Menu", [weak] {
                                                                 if (auto self = weak.lock())
                                                                     self->leftSideMenuButtonPressed();
                                                             }));
    isPlanSellect_ = 0;
    pointSellect_ = std::make_shared<PointsModel>();
    auto self = weak.lock();
    als::serveTables(self, {plan_.table, tb_points_});
    for (const auto& table : {plan_.table, tb_points_}) {
        table->registerNib(CableAcceptanceStepOneCellController::kNibName,
                           table == plan_.table ? kCablePlanCell : kCableLineCell);
        table->layer()->setCornerRadius(7);
    }
    plan_.table->setHidden(true);
    als::watchEdits(self, {plan_.field, tf_points_});
    als::observeKeyboard(self, &CableAcepptanceStepOneController::keyboardWillShow,
                         &CableAcepptanceStepOneController::keyboardWillHide);
    _getTokenPlan();
}

CableAcepptanceStepOneController::~CableAcepptanceStepOneController() {
    NSNotificationCenter::defaultCenter().removeObserverOwner(this);
}

void CableAcepptanceStepOneController::_getTokenPlan() {
    auto weak = weakCable();
    als::fetchPlanToken([weak](bool shown) {
        auto self = weak.lock();
        if (!self) return;
        if (shown)
            self->showLoading();
        else
            self->hideLoading();
    });
}

void CableAcepptanceStepOneController::_getListPlanTask() { plan_.ask(); }

void CableAcepptanceStepOneController::reloadTablePlan() {
    setSizeTablePlan();
    plan_.table->reloadData();
}

namespace {

void sizeTable(const std::shared_ptr<UITableView>& table, size_t rows, CGFloat keyboard, CGFloat bars) {
    CGRect frame = table->frame();
    frame.size.height = als::suggestionHeight(table, ShareFunctions::resizeByScreen(
                                                         CableAcepptanceStepOneController::kRowHeight),
                                              rows, keyboard, bars);
    table->setFrame(frame);
}

}  // namespace

void CableAcepptanceStepOneController::setSizeTablePlan() {
    plan_.size(ShareFunctions::resizeByScreen(kRowHeight), keyboard_.height, als::barsHeight(*this));
}

void CableAcepptanceStepOneController::setSizeTablePointWhenShowKeyboard() {
    sizeTable(tb_points_, arrPointShow_.size(), keyboard_.height, als::barsHeight(*this));
}

void CableAcepptanceStepOneController::setSizeTablePointWhenHideKeyboard() {
    sizeTable(tb_points_, arrPointShow_.size(), 0, als::barsHeight(*this));
}

void CableAcepptanceStepOneController::keyboardWillShow(const NSNotification& notification) {
    keyboard_.willShow(notification, weakCable(), [](CableAcepptanceStepOneController& self) {
        self.setSizeTablePointWhenShowKeyboard();
        self.setSizeTablePlan();
    });
}

void CableAcepptanceStepOneController::keyboardWillHide(const NSNotification&) {
    keyboard_.willHide(weakCable(),
                       [](CableAcepptanceStepOneController& self) { self.setSizeTablePointWhenHideKeyboard(); });
}

void CableAcepptanceStepOneController::viewWillAppear(bool animated) {
    BaseFormViewController::viewWillAppear(animated);
    keyboard_.shown = false;
    auto form = cableForm();
    chooseHeld([&] { form->setPlanCode(isNotification_ ? planCode_.value_or("") : ShareFunctions::getPlanData()); });
    if (form->cableName().value_or("").empty()) reloadDataTablePoints(form->planCode().value_or(""));
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(false);
    reloadTextField();
    plan_.table->setHidden(true);
    hideShowNextButton(!tf_points_->text().empty());
}

void CableAcepptanceStepOneController::viewDidAppear(bool animated) {
    BaseFormViewController::viewDidAppear(animated);
    ShareFunctions::setIsRefeshAll(false);
}

void CableAcepptanceStepOneController::viewWillDisappear(bool animated) {
    BaseFormViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(true);
    dismissKeyboard();
}

void CableAcepptanceStepOneController::backButtonPressed() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void CableAcepptanceStepOneController::leftSideMenuButtonPressed() {
    if (auto container = menuContainerViewController()) container->toggleLeftSideMenuCompletion();
}

void CableAcepptanceStepOneController::hideShowNextButton(bool enable) {
    if (nextButton_) nextButton_->setEnabled(enable);
}

void CableAcepptanceStepOneController::reloadTextField() {
    auto form = cableForm();
    plan_.field->setText(form->planCode().value_or(""));
    tf_points_->setText(form->cableName().value_or(""));
    als::showHideIconSeacrh(plan_.field);
    als::showHideIconSeacrh(tf_points_);
}

void CableAcepptanceStepOneController::formatPlan() { plan_.clear(); }

void CableAcepptanceStepOneController::formatPoints() {
    tf_points_->setText("");
    arrPointShow_.clear();
    als::showHideIconSeacrh(tf_points_);
    tb_points_->reloadData();
}

void CableAcepptanceStepOneController::dismissKeyboard() {
    plan_.field->resignFirstResponder();
    tf_points_->resignFirstResponder();
}

// ==== Fields ======================================================================

void CableAcepptanceStepOneController::textFieldDidChange(const std::shared_ptr<UITextField>& field) {
    if (field == plan_.field) {
        formatPoints();
        als::showHideIconSeacrh(plan_.field);
        if (plan_.field->text().empty())
            formatPlan();
        else
            _getListPlanTask();
    } else if (field == tf_points_) {
        als::showHideIconSeacrh(tf_points_);
        if (tf_points_->text().empty())
            reloadDataTablePoints(als::withAt(plan_.field->text()));
        else
            _searchPointsTask();
    }
    hideShowNextButton(false);
}

void CableAcepptanceStepOneController::textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) {
    if (field == plan_.field) plan_.table->setHidden(true);
}

void CableAcepptanceStepOneController::_searchPointsTask() {
    isPlanSellect_ = -1;
    std::string plan = als::withAt(plan_.field->text());
    std::string key = als::withAt(tf_points_->text());
    if (!als::networkUp()) return;
    if (plan.empty() || key.empty()) return reloadTablePoints({});
    searchGuard_->submit({plan, key});
}

// ==== Lines =======================================================================

void CableAcepptanceStepOneController::reloadDataTablePoints(const std::string& planCode) {
    isPlanSellect_ = -1;
    _getListCableLines(planCode, "1", als::kRows);
}

void CableAcepptanceStepOneController::_getListCableLines(const std::string& planCode, const std::string& pageNum,
                                                          const std::string&) {
    if (pageNum == "1") als::loadFirstPage(pages_, planCode);
}

void CableAcepptanceStepOneController::reloadTablePoints(const std::vector<std::shared_ptr<PointsModel>>& list) {
    arrPointShow_ = list;
    if (keyboard_.shown)
        setSizeTablePointWhenShowKeyboard();
    else
        setSizeTablePointWhenHideKeyboard();
    tb_points_->reloadData();
}

void CableAcepptanceStepOneController::scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) {
    if (scrollView != tb_points_ || arrPointShow_.empty()) return;
    if (arrPointShow_.back()->IsNextPage() != "1" || !als::networkUp()) return;
    pages_->loadNext(arrPointShow_.back());
}

// ==== Tables ======================================================================

NSInteger CableAcepptanceStepOneController::numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView,
                                                                  NSInteger) {
    return static_cast<NSInteger>(tableView == plan_.table ? plan_.plans.size() : arrPointShow_.size());
}

CGFloat CableAcepptanceStepOneController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                  const NSIndexPath&) {
    return ShareFunctions::resizeByScreen(65);
}

std::shared_ptr<UITableViewCell> CableAcepptanceStepOneController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    bool plans = tableView == plan_.table;
    auto dequeued = tableView->dequeueReusableCellWithIdentifier(plans ? kCablePlanCell : kCableLineCell, indexPath);
    auto cell = std::dynamic_pointer_cast<AcceptanceStepOneCellController>(dequeued);
    if (!cell) cell = std::make_shared<CableAcceptanceStepOneCellController>();
    auto row = static_cast<size_t>(indexPath.row);
    cell->view_main()->setBackgroundColor(UIColor::whiteColor());
    if (plans) {
        if (row < plan_.plans.size()) cell->lb_title()->setText(plan_.plans[row]->mTitle());
        cell->lb_status()->setText("");
        return cell;
    }
    if (row >= arrPointShow_.size()) return cell;
    const auto& line = *arrPointShow_[row];
    cell->lb_title()->setText(lineTitle(line.Name()));
    bool fresh = line.Action() == "0";
    cell->lb_status()->setText(fresh ? kStatusNew : kStatusDone);
    cell->lb_status()->setTextColor(ShareFunctions::colorFromHexString(fresh ? "#a52a2a" : "#123ABC"));
    if (indexPath.row == isPlanSellect_) cell->view_main()->setBackgroundColor(ShareFunctions::colorFromHexString("#909493"));
    return cell;
}

void CableAcepptanceStepOneController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                               const NSIndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.row);
    if (tableView == plan_.table) {
        if (!plan_.pick(row)) return;
        reloadDataTablePoints(plan_.plans[row]->mTitle());
        ShareFunctions::savePlanData(plan_.field->text());
        return;
    }
    if (row >= arrPointShow_.size()) return;
    isPlanSellect_ = indexPath.row;
    tb_points_->reloadData();
    pointSellect_ = arrPointShow_[row];
    tf_points_->setText(pointSellect_->Name());
    als::showHideIconSeacrh(tf_points_);
    tf_points_->resignFirstResponder();
    ShareFunctions::setIsRefeshStepTwo(true);
    hideShowNextButton(true);
}

// ==== Next ========================================================================

void CableAcepptanceStepOneController::nextButtonPressed() {
    if (!pointSellect_) return;
    if (pointSellect_->Action() == "1") return _getInfoCableLine();
    auto form = cableForm();
    chooseHeld([&] {
        form->setPlanCode(plan_.field->text());
        if (!ShareFunctions::getIsRefeshStepTwo()) return;
        ShareValues::initInputCableAcceptance(ownClaim());
        form->setCableName(pointSellect_->Name());
        form->setCableId(pointSellect_->ID());
        form->setCode(pointSellect_->Code());
        form->setFirstPointPosition(pointSellect_->StarAddress());
        form->setLastPointPosition(pointSellect_->EndAddress());
        form->setCableType(pointSellect_->CabType());
    });
    openStepTwo();
}

void CableAcepptanceStepOneController::_getInfoCableLine() {
    if (!als::networkUp()) return;
    showLoading();
    hideShowNextButton(false);
    auto weak = weakCable();
    auto line = pointSellect_;
    als::client().getInfoCableLine(
        line->ID(),
        [weak, line](const std::shared_ptr<CableAcceptanceModel>& record, const std::string&,
                     const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->hideLoading();
            self->hideShowNextButton(true);
            if (!record) {
                // No stored acceptance to edit: the form stays as it was.
                als::alert(als::kNoticeTitle, message);
                return;
            }
            record->setCableType(line->CabType());
            self->chooseHeld([&record] { ShareValues::instance()->setCableAcceptanceModel(record); });
            self->openStepTwo();
        },
        [weak](const NSError&) {
            auto self = weak.lock();
            if (!self) return;
            self->hideShowNextButton(true);
            als::alert(als::kErrorTitle, "Lấy thông tin tập điểm thất bại.");
            self->hideLoading();
        });
}

void CableAcepptanceStepOneController::openStepTwo() {
    auto stepTwo = ScreenFactory::loadNibAs<CableAcepptanceStepTwoController>(CableAcepptanceStepTwoController::kNibName);
    if (auto navigation = navigationController(); stepTwo && navigation) navigation->pushViewController(stepTwo, true);
}
