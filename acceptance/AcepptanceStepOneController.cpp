#include "acceptance/AcepptanceStepOneController.h"

#include "foundation/controls/Submission.h"

#include "acceptance/AcceptanceCells.h"
#include "acceptance/AcceptanceGeneralViewController.h"
#include "acceptance/AcceptanceListSupport.h"
#include "acceptance/AcceptanceUpload.h"
#include "acceptance/AcepptanceStepTwoController.h"
#include "acceptance/BaseDataManager.h"
#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/UploadImageQueue.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "map/SearchViewController.h"
#include "platform/core/Foundation.h"
#include "platform/location/Location.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/ScreenFactory.h"

using nlohmann::json;

namespace {

constexpr const char* kPlanCell = "PlanID";
constexpr const char* kPointsCell = "PointsID";
constexpr uint64_t kAcceptancePositionMode = 12;

std::string withAt(std::string text) {
    for (auto& c : text)
        if (c == '/') c = '@';
    return text;
}

std::string keptText(const json& document, const char* key) {
    auto it = document.find(key);
    return it != document.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

AcepptanceStepOneController::AcepptanceStepOneController() : BaseFormViewController(kNibName, Naming::ByClass) {}

AcepptanceStepOneController::~AcepptanceStepOneController() {
    NSNotificationCenter::defaultCenter().removeObserverOwner(this);
}

AcceptanceListSupport::KeyboardFollower& AcepptanceStepOneController::keyboardState() {
    static AcceptanceListSupport::KeyboardFollower state;
    return state;
}

std::pair<std::string, std::string> AcepptanceStepOneController::rowStatus(const PointsModel& point,
                                                                           const std::string& plan,
                                                                           const std::vector<json>& keptCopies) {
    if (point.Action() == "0" || point.Action() == PointsModel::kActionWait) {
        for (const auto& kept : keptCopies)
            if (keptText(kept, "planCode") == plan && keptText(kept, "tdName") == point.Name())
                return {kStatusWait, "#FF9300"};
        return {kStatusNew, "#a52a2a"};
    }
    return {kStatusDone, "#123ABC"};
}

// ==== View ========================================================================

void AcepptanceStepOneController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    plan_.field = AcceptanceListSupport::searchField(root, "tf_ke_hoach", "Mã kế hoạch", CGRectMake(10, 10, width - 20, 40));
    tf_points_ = AcceptanceListSupport::searchField(root, "tf_points", "Tập điểm", CGRectMake(10, 60, width - 20, 40));
    tb_points_ = AcceptanceListSupport::part<UITableView>(root, "tb_points",
                                                          CGRectMake(10, 110, width - 20, bounds.size.height - 220));
    plan_.table = AcceptanceListSupport::part<UITableView>(root, "tb_plan", CGRectMake(10, 52, width - 20, 0));
    setView(root);

    auto weak = weakStep();
    pages_ = std::make_shared<AcceptancePagedList<PointsModel>>(
        [weak](const std::string& plan, const std::string& page,
               std::function<void(const std::optional<std::vector<std::shared_ptr<PointsModel>>>&)> answered,
               std::function<void()> failed) {
            ShareValues::instance()->dataManger()->getListPoints(
                plan, page, kRows,
                [answered](const auto& list, const std::string&, const std::string&) { answered(list); },
                [weak, failed](const NSError&) {
                    failed();
                    if (auto self = weak.lock()) VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra",
                                                                                 "Lấy danh sách tập điểm thất bại.", "OK");
                });
        },
        [](const PointsModel& last) { return last.IsNextPage() == "1"; },
        [weak] {
            if (auto self = weak.lock()) self->reloadTablePoints(self->pages_->items());
        });
    plan_.guard = std::make_shared<TypeAheadGuard>(
        [weak](const TypeAheadGuard::Arguments& arguments, std::function<void()> done, std::function<void()> failed) {
            if (auto self = weak.lock())
                self->_getListPlan(arguments.at(0), std::move(done), std::move(failed));
            else
                done();
        });
    searchGuard_ = std::make_shared<TypeAheadGuard>(
        [weak](const TypeAheadGuard::Arguments& arguments, std::function<void()> done, std::function<void()> failed) {
            if (auto self = weak.lock())
                self->_searchPoints(arguments.at(0), arguments.at(1), std::move(done), std::move(failed));
            else
                done();
        });
}

void AcepptanceStepOneController::_getListPlan(const std::string& plan, std::function<void()> done,
                                               std::function<void()> failed) {
    auto weak = weakStep();
    ShareValues::instance()->dataManger()->getListPlan(
        plan,
        [weak, done, typed = plan](const auto& list, const std::string&, const std::string&) {
            // The answer of a text no longer in the field (a plan was
            // picked or typed on meanwhile) shows nothing.
            if (auto self = weak.lock(); self && self->plan_.field->text() == typed) {
                self->plan_.show(list);
                self->formatPoints();
                self->setSizeTablePlan();
                self->plan_.table->reloadData();
            }
            done();
        },
        [failed](const NSError&) {
            failed();
            VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", "Lấy danh sách mã kế hoạch thất bại.", "OK");
        });
}

void AcepptanceStepOneController::_searchPoints(const std::string& plan, const std::string& key,
                                                std::function<void()> done, std::function<void()> failed) {
    auto weak = weakStep();
    ShareValues::instance()->dataManger()->getSearchPoints(
        plan, key,
        [weak, done](const auto& list, const std::string&, const std::string&) {
            if (auto self = weak.lock())
                self->reloadTablePoints(list.value_or(std::vector<std::shared_ptr<PointsModel>>{}));
            done();
        },
        [failed](const NSError&) {
            failed();
            VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", "Tìm danh sách mã tập điểm thất bại.", "OK");
        });
}

void AcepptanceStepOneController::viewDidLoad() {
    BaseFormViewController::viewDidLoad();
    ShareFunctions::setIsRefeshAll(true);
    // A load is no choice of open work: the form is emptied only while
    // nothing claims it.
    ShareValues::initInput(nullptr);
    isPlanSellect_ = -1;
    pointSellect_ = std::make_shared<PointsModel>();
    auto self = weakStep().lock();
    for (const auto& table : {plan_.table, tb_points_}) {
        table->registerNib(AcceptanceStepOneCellController::kNibName,
                           table == plan_.table ? kPlanCell : kPointsCell);
        table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
        table->layer()->setCornerRadius(7);
    }
    plan_.table->setHidden(true);
    AcceptanceListSupport::watchEdits(self, {plan_.field, tf_points_});
    AcceptanceListSupport::observeKeyboard(weakStep().lock(), &AcepptanceStepOneController::keyboardWillShow,
                                           &AcepptanceStepOneController::keyboardWillHide);
    _getTokenPlan();
    getTokenUploadImage();
}

void AcepptanceStepOneController::_getTokenPlan() {
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", kNoNetworkMessage, "OK");
        return;
    }
    ShareValues::instance()->dataManger()->getTokenPlan(
        [](const std::optional<std::string>& token, const std::string&, const std::string&) {
            if (token) ShareFunctions::setTokenPlan(*token);
        },
        [](const NSError&) { VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", "Lấy token thất bại.", "OK"); });
}

void AcepptanceStepOneController::getTokenUploadImage() {
    if (!SiUtils::checkNetworkAvailable()) return;
    UploadImageVaultrixProxy::requestAndKeepToken(
        [](const std::string& message) { VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", message, "OK"); });
}

void AcepptanceStepOneController::setSizeTablePlan() {
    CGFloat bars = UIApplication::sharedApplication().statusBarFrame().size.height + 70;
    if (auto navigation = navigationController()) bars += navigation->navigationBar()->frame().size.height;
    plan_.size(ShareFunctions::resizeByScreen(45), keyboardState().height, bars);
}

void AcepptanceStepOneController::setPointsBottomDistance(CGFloat distance) {
    CGRect frame = tb_points_->frame();
    frame.size.height = std::max<CGFloat>(0, view()->bounds().size.height - frame.origin.y - distance);
    tb_points_->setFrame(frame);
}

void AcepptanceStepOneController::keyboardWillShow(const NSNotification& notification) {
    keyboardState().willShow(notification, weakStep(), [](AcepptanceStepOneController& self) {
        self.setPointsBottomDistance(keyboardState().height + 10);
        self.setSizeTablePlan();
    });
}

void AcepptanceStepOneController::keyboardWillHide(const NSNotification&) {
    keyboardState().willHide(
        weakStep(), [](AcepptanceStepOneController& self) { self.setPointsBottomDistance(10); }, false);
}

void AcepptanceStepOneController::viewWillAppear(bool animated) {
    BaseFormViewController::viewWillAppear(animated);
    // The home forwards only this appearance: the refresh-all flag raised at
    // load comes down here, so coming back to the same point set keeps what
    // step 2 holds (the step-two flag, raised with it, still resets the form
    // before the first point set).
    ShareFunctions::setIsRefeshAll(false);
    keyboardState().shown = false;
    getItemAcceptanceFromCoreData();
    auto form = ShareValues::instance()->acceptanceModel();
    chooseHeld([&] { form->setPlanCode(isNotification_ ? planCode_.value_or("") : ShareFunctions::getPlanData()); });
    if (form->tdName().empty()) reloadDataTablePoints(form->planCode());
    plan_.field->setText(form->planCode());
    tf_points_->setText(form->tdName());
    updateIcons();
    plan_.table->setHidden(true);
    tellNextButton(!tf_points_->text().empty(), false);
}

void AcepptanceStepOneController::getItemAcceptanceFromCoreData() {
    arrayAcceptanceUploadLater_.clear();
    for (const auto& row : AcceptanceKeptCopies::rows())
        arrayAcceptanceUploadLater_.push_back(AcceptanceKeptCopies::document(row));
}

void AcepptanceStepOneController::tellNextButton(bool enable, bool uploadLater) {
    if (auto home = delegate()) home->hideShowNextButton(enable, uploadLater);
}

void AcepptanceStepOneController::updateIcons() {
    for (const auto& field : {plan_.field, tf_points_})
        field->setRightViewMode(field->text().empty() ? UITextFieldViewModeAlways : UITextFieldViewModeNever);
}

void AcepptanceStepOneController::hidePlanTable() { plan_.table->setHidden(true); }

void AcepptanceStepOneController::formatPoints() {
    tf_points_->setText("");
    arrPointShow_.clear();
    tb_points_->reloadData();
}

// ==== Fields ======================================================================

void AcepptanceStepOneController::textFieldDidChange(const std::shared_ptr<UITextField>& field) {
    if (field == plan_.field) {
        formatPoints();
        updateIcons();
        if (plan_.field->text().empty())
            hidePlanTable();
        else
            _getListPlanTask(plan_.field->text());
    } else if (field == tf_points_) {
        updateIcons();
        if (tf_points_->text().empty())
            reloadDataTablePoints(withAt(plan_.field->text()));
        else
            _searchPointsTask(plan_.field->text(), tf_points_->text());
    }
    tellNextButton(false, false);
}

void AcepptanceStepOneController::textFieldDidEndEditing(const std::shared_ptr<UITextField>& field) {
    if (field == plan_.field) hidePlanTable();
}

void AcepptanceStepOneController::_getListPlanTask(const std::string& plan) {
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", kNoNetworkMessage, "OK");
        return;
    }
    if (plan.empty()) return;
    plan_.guard->submit({plan});
}

void AcepptanceStepOneController::_searchPointsTask(const std::string& plan, const std::string& key) {
    isPlanSellect_ = -1;
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", kNoNetworkMessage, "OK");
        return;
    }
    if (plan.empty() || key.empty()) return reloadTablePoints({});
    searchGuard_->submit({withAt(plan), withAt(key)});
}

// ==== Points ======================================================================

void AcepptanceStepOneController::reloadDataTablePoints(const std::string& planCode) {
    isPlanSellect_ = -1;
    _getListPoints(planCode, "1", kRows);
}

void AcepptanceStepOneController::_getListPoints(const std::string& planCode, const std::string& pageNum,
                                                 const std::string&) {
    if (planCode.empty()) return;
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", kNoNetworkMessage, "OK");
        return;
    }
    if (pageNum == "1") pages_->reload(planCode);
}

void AcepptanceStepOneController::reloadTablePoints(const std::vector<std::shared_ptr<PointsModel>>& list) {
    arrPointShow_ = list;
    isPlanSellect_ = -1;
    tb_points_->reloadData();
}

void AcepptanceStepOneController::scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) {
    if (scrollView != tb_points_ || arrPointShow_.empty()) return;
    if (!SiUtils::checkNetworkAvailable()) return;
    pages_->loadNext(arrPointShow_.back());
}

// ==== Tables ======================================================================

NSInteger AcepptanceStepOneController::numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView,
                                                             NSInteger) {
    return static_cast<NSInteger>(tableView == plan_.table ? plan_.plans.size() : arrPointShow_.size());
}

std::shared_ptr<UITableViewCell> AcepptanceStepOneController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    bool plans = tableView == plan_.table;
    auto cell = std::dynamic_pointer_cast<AcceptanceStepOneCellController>(
        tableView->dequeueReusableCellWithIdentifier(plans ? kPlanCell : kPointsCell, indexPath));
    auto row = static_cast<size_t>(indexPath.row);
    if (!cell) return cell;
    if (plans) {
        if (row < plan_.plans.size()) cell->lb_title()->setText(plan_.plans[row]->mTitle());
        cell->lb_status()->setText("");
        cell->view_main()->setBackgroundColor(UIColor::whiteColor());
        return cell;
    }
    if (row >= arrPointShow_.size()) return cell;
    const auto& point = *arrPointShow_[row];
    auto [text, colour] = rowStatus(point, plan_.field->text(), arrayAcceptanceUploadLater_);
    cell->lb_title()->setText(point.Name());
    cell->lb_status()->setText(text);
    cell->lb_status()->setTextColor(ShareFunctions::colorFromHexString(colour));
    cell->view_main()->setBackgroundColor(indexPath.row == isPlanSellect_ ? ShareFunctions::colorFromHexString("#909493")
                                                                         : UIColor::whiteColor());
    return cell;
}

void AcepptanceStepOneController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                          const NSIndexPath& indexPath) {
    auto row = static_cast<size_t>(indexPath.row);
    if (tableView == plan_.table) {
        if (row >= plan_.plans.size()) return;
        plan_.field->setText(plan_.plans[row]->mTitle());
        hidePlanTable();
        plan_.field->resignFirstResponder();
        updateIcons();
        reloadDataTablePoints(plan_.plans[row]->mTitle());
        ShareFunctions::savePlanData(plan_.field->text());
        return;
    }
    if (row >= arrPointShow_.size()) return;
    isPlanSellect_ = indexPath.row;
    tb_points_->reloadData();
    pointSellect_ = arrPointShow_[row];
    tf_points_->setText(pointSellect_->Name());
    updateIcons();
    tf_points_->resignFirstResponder();
    ShareFunctions::setIsRefeshStepTwo(true);
    if (rowStatus(*pointSellect_, plan_.field->text(), arrayAcceptanceUploadLater_).first == kStatusWait) {
        tellNextButton(true, true);
        pointSellect_->setAction(PointsModel::kActionWait);
    } else {
        tellNextButton(true, false);
    }
}

// ==== Next ========================================================================

void AcepptanceStepOneController::nextButtonAction(const std::shared_ptr<UIViewController>& sender) {
    if (!pointSellect_ || tf_points_->text().empty()) return;
    auto values = ShareValues::instance();
    if (pointSellect_->Action() == "1") {
        _getInfoPoint(sender);
        values->setIsAcceptanceActive(true);
        return;
    }
    if (pointSellect_->Action() == PointsModel::kActionWait) return askUpload(sender);
    auto form = values->acceptanceModel();
    values->setIsAcceptanceActive(false);
    values->setUpdatedPoint_getLocationAcceptance("false");
    chooseHeld([&] {
        form->setPlanCode(plan_.field->text());
        if (ShareFunctions::getIsRefeshStepTwo()) {
            ShareValues::initInput(ownClaim());
            form->setTdName(pointSellect_->Name());
        }
    });
    checkPermitionLocation();
    openMap(sender);
}

void AcepptanceStepOneController::openMap(const std::shared_ptr<UIViewController>& sender) {
    auto map = std::dynamic_pointer_cast<SearchViewController>(
        ScreenFactory::instantiateViewControllerWithIdentifier("MainStoryboard", "SearchViewController"));
    auto navigation = sender ? sender->navigationController() : nullptr;
    if (!map || !navigation) return;
    map->setSearch_type(kAcceptancePositionMode);
    navigation->pushViewController(map, true);
}

void AcepptanceStepOneController::checkPermitionLocation() {
    if (CLLocationManager::locationServicesEnabled() ||
        CLLocationManager::authorizationStatus() != kCLAuthorizationStatusDenied)
        return;
    VeveHelper::showAlertVCtrlYesNo(
        nullptr, "Location Services Disabled!",
        "Please enable Location Based Services for better results! We promise to keep your location private",
        "Setting", [] { UIApplication::sharedApplication().openURL("App-Prefs:root"); }, "Cancel");
}

void AcepptanceStepOneController::_getInfoPoint(const std::shared_ptr<UIViewController>& sender) {
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", kNoNetworkMessage, "OK");
        return;
    }
    showLoading();
    auto weak = weakStep();
    std::weak_ptr<UIViewController> weakSender = sender;
    std::string plan = plan_.field->text();
    auto point = pointSellect_;
    ShareValues::instance()->dataManger()->getInfoPoints(
        withAt(plan), withAt(point->Name()),
        [weak, weakSender, plan, point](const std::shared_ptr<AcceptanceModel>& record, const std::string& code,
                                        const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->hideLoading();
            if (code != "0" || !record) {
                // No form to edit: stay here and say why.
                VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", message, "OK");
                return;
            }
            record->setTdName(point->Name());
            record->setPlanCode(plan);
            self->chooseHeld([&record] { ShareValues::instance()->setAcceptanceModel(record); });
            self->checkPermitionLocation();
            self->openStepTwo(weakSender.lock());
        },
        [weak](const NSError&) {
            if (auto self = weak.lock()) self->hideLoading();
            VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", "Lấy thông tin tập điểm thất bại.", "OK");
        });
}

void AcepptanceStepOneController::openStepTwo(const std::shared_ptr<UIViewController>& sender) {
    auto stepTwo = ScreenFactory::loadNibAs<AcepptanceStepTwoController>(AcepptanceStepTwoController::kNibName);
    auto navigation = sender ? sender->navigationController() : nullptr;
    if (!stepTwo || !navigation) return;
    stepTwo->setAction("1");
    navigation->pushViewController(stepTwo, true);
}

// ==== Kept upload =================================================================

std::shared_ptr<UploadImageQueue> AcepptanceStepOneController::createUploadQueue() {
    static std::shared_ptr<UploadImageQueue> queue = std::make_shared<UploadImageQueue>();
    return queue;
}

void AcepptanceStepOneController::askUpload(const std::shared_ptr<UIViewController>& sender) {
    auto alert = UIAlertController::alertControllerWithTitle(
        "Thông Báo", "Bạn có muốn upload Tập điểm: " + pointSellect_->Name() + " - Mã kế hoạch: " + pointSellect_->Plans() + "?",
        UIAlertControllerStyleAlert);
    auto weak = weakStep();
    auto point = pointSellect_;
    alert->addAction(UIAlertAction::actionWithTitle("Upload", UIAlertActionStyleDefault, [weak, point](auto) {
        if (auto self = weak.lock()) self->startUploadLaterAcceptance(point);
    }));
    alert->addAction(UIAlertAction::actionWithTitle("Huỷ", UIAlertActionStyleDefault, nullptr));
    if (sender) sender->presentViewController(alert, true);
}

void AcepptanceStepOneController::startUploadLaterAcceptance(const std::shared_ptr<PointsModel>& point) {
    getItemAcceptanceFromCoreData();
    std::optional<Acceptance> kept;
    for (const auto& row : AcceptanceKeptCopies::rows()) {
        auto document = AcceptanceKeptCopies::document(row);
        std::string plan = keptText(document, "planCode");
        if ((plan == point->Plans() || plan == plan_.field->text()) && keptText(document, "tdName") == point->Name()) {
            kept = row;
            break;
        }
    }
    if (!kept) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", AcceptanceKeptUpload::kMissingRow, "OK");
        return;
    }
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Có lỗi xảy ra", kNoNetworkMessage, "OK");
        return;
    }
    // One submission from "Upload" to the answered outcome, as from the
    // kept list: every way the upload ends shows its outcome.
    auto submission = Submission::start(sharedAs<UIViewController>(), "kept point-set acceptance");
    if (!submission) return;
    auto weak = weakStep();
    AcceptanceKeptUpload::Screen screen;
    screen.submission = submission;
    screen.lock = [weak](bool locked) {
        auto self = weak.lock();
        if (!self) return;
        if (auto home = self->delegate()) home->hideNavigationItem(!locked);
    };
    screen.finished = [weak](const std::string& code) {
        auto self = weak.lock();
        if (!self || code != "0") return;
        ShareFunctions::setIsRefeshAll(true);
        auto home = self->delegate();
        if (self->isNotification_) {
            if (auto navigation = home ? home->hostNavigation() : nullptr) navigation->popViewControllerAnimated(true);
        } else if (home) {
            home->hideNavigationItem(true);
        }
    };
    screen.toRoot = [weak] {
        auto self = weak.lock();
        auto home = self ? self->delegate() : nullptr;
        if (auto navigation = home ? home->hostNavigation() : nullptr) navigation->popToRootViewControllerAnimated(true);
    };
    // The kept copy fills the form: the person chose it here.
    chooseHeld([&] { AcceptanceKeptUpload::start(kept->rowId(), createUploadQueue(), std::move(screen)); });
}
