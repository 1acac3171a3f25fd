#include "checklists/container/MainContainerViewController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "checklists/container/ObjectProxyContainer.h"
#include "foundation/controls/BarButtons.h"
#include "checklists/container/ContainerProxy.h"
#include "checklists/container/UploadQueueContainer.h"
#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/ChecklistListParts.h"
#include "checklists/hub/ChecklistOpening.h"
#include "checklists/hub/ChecklistSubmitter.h"
#include "checklists/hub/MainPOPTableViewCell.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UISegmentedControl.h"

namespace {

using ChecklistListParts::kTabHeight;
using ChecklistListParts::kTabTop;
constexpr const char* kRollbackStatus = "Yêu cầu BT lại";

UIColor containerRgb(int red, int green, int blue) {
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

std::shared_ptr<ContainerProxy> containerState() { return ShareData::instance()->containerProxy(); }

// The status colour and image of a row in its tab.
std::pair<UIColor, std::string> containerStatusLook(int32_t tab, const std::string& status) {
    if (tab == 1) {
        bool notStarted = status == "Chưa thực hiện";
        return {notStarted ? containerRgb(255, 200, 44) : containerRgb(119, 211, 83),
                notStarted ? "ic_deactive" : "ic_inprogress"};
    }
    if (tab == 2) {
        if (status == "Đã hoàn thành" || status == "Đã hoàn thành (Chờ đánh giá)")
            return {containerRgb(255, 144, 82), "ic_active_wait_rating"};
        if (status.rfind(kRollbackStatus, 0) == 0) return {containerRgb(255, 144, 82), "ic_rollback"};
        return {containerRgb(6, 177, 84), "ic_active"};
    }
    return {containerRgb(249, 95, 98), "ic_wait_upload"};
}

}  // namespace

bool& MainContainerViewController::isSelectingRow() {
    static bool selecting = false;
    return selecting;
}

std::string& MainContainerViewController::uploadLaterCheckListId() {
    static std::string id;
    return id;
}

MainContainerViewController::MainContainerViewController() : BaseContainerViewController(kNibName) {
    uploadQueue_ = createUploadQueue();
}

// ==== Layout ==================================================================

void MainContainerViewController::loadView() {
    auto weak = weakSelf();
    auto outlets = ChecklistListParts::buildListLayout("searchBar_checkListCont", ChecklistListParts::tabHandlers(weak));
    viewOrange_ = outlets.viewOrange;
    btDeActive_ = outlets.btDeActive;
    btActive_ = outlets.btActive;
    btWaitUpload_ = outlets.btWaitUpload;
    line1_ = outlets.line1;
    line2_ = outlets.line2;
    width_bt_Active_ = outlets.width_bt_Active;
    searchBar_checkListCont_ = outlets.searchBar;
    tableView_ = outlets.tableView;
    tb_search_ = outlets.tb_search;
    height_tb_search_ = outlets.height_tb_search;
    // The segmented control mirrors the tab buttons; the layout keeps it hidden.
    mainContainerSeg_ = std::make_shared<UISegmentedControl>(
        std::vector<std::string>{"Chưa thực hiện", "Đã thực hiện", kWaitUploadStatus});
    mainContainerSeg_->setOutletName("mainContainerSeg");
    mainContainerSeg_->setHidden(true);
    mainContainerSeg_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->mainContainerSeg_valueChanged();
        },
        UIControlEventValueChanged);
    outlets.root->addSubview(mainContainerSeg_);
    setView(outlets.root);
    auto self = weak.lock();
    for (const auto& list : {tableView_, tb_search_}) {
        list->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
        list->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    }
    searchBar_checkListCont_->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(self));
}

void MainContainerViewController::viewDidLoad() {
    BaseContainerViewController::viewDidLoad();
    setupMenuBarButtonItems();
    tableView_->registerNib(MainPOPTableViewCell::kNibName, MainPOPTableViewCell::kNibName);
    setAutomaticallyAdjustsScrollViewInsets(false);
    setupPullToRefresh();
    listLocationManager_ =
        ChecklistListParts::startListLocation(std::static_pointer_cast<CLLocationManagerDelegate>(weakSelf().lock()));
    auto weak = weakSelf();
    auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->dismissKeyboard();
    });
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(weak.lock()));
    view()->addGestureRecognizer(tap);
    flagTab_ = 1;
    ChecklistListParts::sizeTabs(width_bt_Active_, viewOrange_);
    ChecklistListParts::paintTabs(tabOutlets(), 1);
}

void MainContainerViewController::viewDidAppear(bool) {
    auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
    dataFromSqlite_ = kept ? *kept : std::vector<DataBuilding>();
    currentPageActive_Cont_ = 1;
    currentPageDeActive_Cont_ = 1;
    getData("0", "1", kRows);
}

void MainContainerViewController::viewDidDisappear(bool) { tableView_->reloadData(); }

void MainContainerViewController::setupMenuBarButtonItems() {
    setTitle(kTitle);
    menuButton_ = leftMenuBarButtonItem();
    navigationItem()->setLeftBarButtonItem(menuButton_);
}

std::shared_ptr<UIBarButtonItem> MainContainerViewController::leftMenuBarButtonItem() {
    return BarButtons::leftMenuButton(weakSelf());
}

void MainContainerViewController::leftSideMenuButtonPressed() {
    BarButtons::toggleLeftMenuAndSetUp(weakSelf());
}

void MainContainerViewController::setupPullToRefresh() {
    auto weak = weakSelf();
    ChecklistListParts::installPullToRefresh(tableView_, [weak] {
        if (auto self = weak.lock()) self->pullToRefresh();
    });
}

void MainContainerViewController::pullToRefresh() {
    isRefresh_ = true;
    searchBar_checkListCont_->setText("");
    shownSearchText_.clear();
    ChecklistListParts::showRefreshing(tableView_);
    askFirstPage();
}

void MainContainerViewController::askFirstPage() {
    currentPageActive_Cont_ = 1;
    currentPageDeActive_Cont_ = 1;
    if (flagTab_ == 3)
        tableView_->reloadData();
    else
        getData(flagTab_ == 2 ? "2" : "1", "1", kRows);
}

// ==== Tabs ====================================================================

void MainContainerViewController::selectTab(int32_t tab) {
    CGFloat third = SiUtils::getScreenFrameSize().width / 3;
    viewOrange_->setFrame(
        CGRectMake((tab - 1) * third, kTabTop, tab == 3 ? third : third - 2, kTabHeight));
    line1_->setBackgroundColor(tab == 3 ? UIColor::darkGrayColor() : UIColor::clearColor());
    line2_->setBackgroundColor(tab == 1 ? UIColor::darkGrayColor() : UIColor::clearColor());
    flagTab_ = tab;
    tb_search_->setHidden(true);
    tableView_->setHidden(false);
    tableView_->reloadData();
    searchBar_checkListCont_->setText("");
    shownSearchText_.clear();
    dismissKeyboard();
    ChecklistListParts::paintTabs(tabOutlets(), tab);
    if (tab != 3) {
        arrSearch_.clear();
        tb_search_->reloadData();
        askFirstPage();
    }
    tableView_->setContentOffset(CGPointZero);
}

void MainContainerViewController::btDeActive_touchUpInside() { selectTab(1); }

void MainContainerViewController::btActive_touchUpInside() { selectTab(2); }

void MainContainerViewController::btWaitUpload_touchUpInside() { selectTab(3); }

void MainContainerViewController::mainContainerSeg_valueChanged() {
    tableView_->reloadData();
    NSInteger index = mainContainerSeg_->selectedSegmentIndex();
    currentPageActive_Cont_ = 1;
    currentPageDeActive_Cont_ = 1;
    if (index == 0 || index == 1) getData(index == 0 ? "1" : "2", "1", kRows);
    tableView_->setContentOffset(CGPointZero);
}

ChecklistListParts::ListOutlets MainContainerViewController::tabOutlets() const {
    ChecklistListParts::ListOutlets o;
    o.btDeActive = btDeActive_;
    o.btActive = btActive_;
    o.btWaitUpload = btWaitUpload_;
    return o;
}

std::vector<std::shared_ptr<CheckListRecord>>& MainContainerViewController::tabList() {
    if (flagTab_ == 1) return arrDeActive_;
    if (flagTab_ == 2) return arrActive_;
    return arrUploadLater_;
}

// ==== The list request ===========================================================

void MainContainerViewController::getData(const std::string& type, const std::string& PageNum,
                                          const std::string& RowNum) {
    showLoading();
    uint64_t serial = ++listSerial_;
    newestList_[type] = serial;
    auto weak = weakSelf();
    int pageNumber = std::atoi(PageNum.c_str());
    ObjectProxyContainer::shared()->GetContainerCheckListByUser(
        type, PageNum, RowNum,
        [weak, type, serial, pageNumber](const std::optional<std::vector<std::shared_ptr<CheckListRecord>>>& list,
                                         const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // An older request of the same list, or one for a tab no longer
            // shown, changes nothing.
            if (self->newestList_[type] != serial) return;
            if ((type == "1" && self->flagTab_ != 1) || (type == "2" && self->flagTab_ != 2)) return;
            if (code == "3") {
                self->showAlertBoxLostSession(kAlertTitle, kLostSession);
                return;
            }
            if (code != "0" || !list) return;
            self->isRefresh_ = false;
            self->applyList(*list, pageNumber);
        },
        [weak](const NSError&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showAlertBox(kNetworkTitle, kNetworkMessage);
        });
    tempUploadLater_.clear();
    for (const auto& record : dataFromSqlite_) {
        if (record.typeChecklist() != kTypeChecklist) continue;
        auto row = ChecklistListParts::keptRow(record);
        row->setCh_status(kWaitUploadStatus);
        tempUploadLater_.push_back(row);
    }
    arrUploadLater_ = tempUploadLater_;
}

void MainContainerViewController::applyList(const std::vector<std::shared_ptr<CheckListRecord>>& rows,
                                            int pageNumber) {
    if (pageNumber > 1)
        arr_.insert(arr_.end(), rows.begin(), rows.end());
    else
        arr_ = rows;
    std::vector<std::shared_ptr<CheckListRecord>> done, notDone;
    for (const auto& row : arr_) {
        bool kept = std::any_of(dataFromSqlite_.begin(), dataFromSqlite_.end(), [&](const DataBuilding& record) {
            return record.typeChecklist() == kTypeChecklist && record.checklistID() == row->ch_checkListID();
        });
        if (kept) continue;
        (row->ch_isActive() == "1" ? done : notDone).push_back(row);
    }
    arrActive_ = std::move(done);
    arrDeActive_ = std::move(notDone);
    auto weak = weakSelf();
    DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock()) self->tableView_->reloadData();
    });
}

void MainContainerViewController::showAlertBoxLostSession(const std::string& title, const std::string& message) {
    ChecklistListParts::showAlertBoxLostSession(sharedAs<UIViewController>(), title, message);
}

// ==== Rows and cells ============================================================

NSInteger MainContainerViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>& list, NSInteger) {
    if (list == tb_search_) return static_cast<NSInteger>(arrSearch_.size());
    return static_cast<NSInteger>(tabList().size());
}

CGFloat MainContainerViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>& list,
                                                            const NSIndexPath&) {
    return list == tb_search_ ? 44 : 160;
}

std::shared_ptr<UITableViewCell> MainContainerViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& list, const NSIndexPath& indexPath) {
    if (list == tb_search_) return ChecklistListParts::searchResultCell(list, arrSearch_, indexPath);
    auto cell = list->dequeueReusableCellWithIdentifier(MainPOPTableViewCell::kNibName, indexPath);
    auto& rows = tabList();
    if (!cell || indexPath.row >= static_cast<NSInteger>(rows.size())) return cell;
    const auto& row = rows[static_cast<size_t>(indexPath.row)];
    if (flagTab_ == 3) row->setCh_status(kWaitUploadStatus);
    auto weak = weakSelf();
    ChecklistListParts::fillRowCell(cell, row, flagTab_, indexPath,
                                    {"ic_baotri_container", " ", containerStatusLook},
                                    [weak](const std::shared_ptr<CustomButton>& pressed) {
                                        if (auto self = weak.lock()) self->checkLocation(pressed);
                                    });
    return cell;
}

void MainContainerViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& list,
                                                          const NSIndexPath& indexPath) {
    if (list == tb_search_) {
        if (indexPath.row >= static_cast<NSInteger>(arrSearch_.size())) return;
        auto chosen = arrSearch_[static_cast<size_t>(indexPath.row)];
        dismissKeyboard();
        searchBar_checkListCont_->setText(chosen->ch_maintainCode());
        shownSearchText_ = chosen->ch_maintainCode();
        tabList() = {chosen};
        tb_search_->setHidden(true);
        tableView_->setHidden(false);
        tableView_->reloadData();
        return;
    }
    if (isSelectingRow()) return;
    auto& rows = tabList();
    if (indexPath.row >= static_cast<NSInteger>(rows.size())) return;
    isSelectingRow() = true;
    auto row = rows[static_cast<size_t>(indexPath.row)];
    item_ = row;
    if (flagTab_ == 1) {
        checkIn(row);
    } else if (flagTab_ == 2) {
        checkCell(row);
    } else {
        uploadLaterCheckListId() = row->ch_checkListID();
        auto weak = weakSelf();
        VeveHelper::showAlertVCtrlYesNo(
            sharedAs<UIViewController>(), kAlertTitle, "Bạn chắc chắn muốn upload mã  " + row->ch_popName() + " ?",
            "Tiếp tục",
            [weak] {
                if (auto self = weak.lock()) self->startUploadLater();
            },
            std::string("Huỷ"), [] { isSelectingRow() = false; });
    }
}

// ==== Paging ==================================================================

void MainContainerViewController::scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>&) {
    if (isRefresh_) return;
    if (flagTab_ == 3) {
        tableView_->reloadData();
        return;
    }
    int32_t& counter = flagTab_ == 2 ? currentPageActive_Cont_ : currentPageDeActive_Cont_;
    if (counter <= 0) counter = 1;
    ++counter;
    getData(flagTab_ == 2 ? "2" : "1", std::to_string(counter), kRows);
}

// ==== Search ==================================================================

void MainContainerViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& searchText) {
    if (searchText == shownSearchText_) return;
    shownSearchText_ = searchText;
    if (searchText.empty()) {
        leaveSearch();
        return;
    }
    tableView_->setHidden(true);
    tb_search_->setHidden(false);
    searchCheckListContainerByMaintainCode(flagTab_, searchText);
    ChecklistListParts::sizeSearchTable(tb_search_, height_tb_search_, arrSearch_.size());
}

void MainContainerViewController::leaveSearch() {
    tableView_->setHidden(false);
    tb_search_->setHidden(true);
    tableView_->reloadData();
    dismissKeyboard();
    askFirstPage();
    tableView_->setContentOffset(CGPointZero);
}

void MainContainerViewController::searchCheckListContainerByMaintainCode(int32_t tab, const std::string& Keyword) {
    if (!SiUtils::checkNetworkAvailable()) {
        dismissKeyboard();
        showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    uint64_t serial = ++newestSearch_;
    auto weak = weakSelf();
    ObjectProxyContainer::shared()->GetCheckListContainerByMaintainCode(
        tab, Keyword,
        [weak, serial](const std::optional<std::vector<std::shared_ptr<CheckListRecord>>>& list,
                       const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self || self->newestSearch_ != serial) return;
            if (code != "0" || !list) return;
            self->arrSearch_ = *list;
            self->tb_search_->reloadData();
            ChecklistListParts::sizeSearchTable(self->tb_search_, self->height_tb_search_, self->arrSearch_.size());
        },
        [weak, serial](const NSError& error) {
            auto self = weak.lock();
            if (!self || self->newestSearch_ != serial) return;
            self->dismissKeyboard();
            self->showAlertBox(kAlertTitle, error.localizedDescription());
            self->arrSearch_.clear();
            self->tb_search_->reloadData();
        });
}

void MainContainerViewController::searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>&) {
    dismissKeyboard();
}

void MainContainerViewController::searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>&) {
    leaveSearch();
}

void MainContainerViewController::dismissKeyboard() { searchBar_checkListCont_->resignFirstResponder(); }

bool MainContainerViewController::shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&,
                                                     const UITouch& touch) {
    if (!touch.view) return true;
    return !touch.view->isDescendantOfView(tableView_) && !touch.view->isDescendantOfView(tb_search_);
}

// ==== Position and map ============================================================

void MainContainerViewController::locationManager(CLLocationManager& manager, const CLLocation& fix,
                                                  const std::optional<CLLocation>& old) {
    ChecklistListParts::logFix(fix, old);
    lat_ = static_cast<float>(fix.coordinate().latitude);
    lng_ = static_cast<float>(fix.coordinate().longitude);
    hasFix_ = true;
    if (listLocationManager_ && &manager == listLocationManager_.get()) listLocationManager_->stopUpdatingLocation();
}

void MainContainerViewController::checkLocation(const std::shared_ptr<CustomButton>& button) {
    auto& rows = tabList();
    auto row = button->index().row;
    if (row < 0 || row >= static_cast<NSInteger>(rows.size())) return;
    ChecklistListParts::showRowOnMap(navigationController(), rows[static_cast<size_t>(row)],
                                     "MainContainerViewController");
}

// ==== Opening a checklist ========================================================

void MainContainerViewController::checkIn(const std::shared_ptr<CheckListRecord>& row) {
    if (!SiUtils::checkNetworkAvailable()) {
        isSelectingRow() = false;
        showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    // The service judges the position: without a fix there is none to send.
    if (!hasFix_) {
        isSelectingRow() = false;
        showAlertBox(kAlertTitle, kNoFixMessage);
        return;
    }
    char latitude[32], longitude[32];
    std::snprintf(latitude, sizeof latitude, "%f", static_cast<double>(lat_));
    std::snprintf(longitude, sizeof longitude, "%f", static_cast<double>(lng_));
    showLoading();
    ShareData::instance()->setIsContainerActive(false);
    auto weak = weakSelf();
    ObjectProxyContainer::shared()->GetCheckInContainer(
        row->ch_popName(), latitude, longitude, row->ch_checkListID(),
        [weak, row](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) {
                isSelectingRow() = false;
                return;
            }
            self->stopLoading();
            if (code == "0") {
                self->checkCell(row);
                return;
            }
            isSelectingRow() = false;
            self->showAlertBox(kAlertTitle, message);
        },
        [weak](const NSError&) {
            isSelectingRow() = false;
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showAlertBox(kNetworkTitle, kNetworkMessage);
        });
}

void MainContainerViewController::checkCell(const std::shared_ptr<CheckListRecord>& row) {
    auto state = containerState();
    ChecklistOpening::prepareHolder(*state, *row);
    if (row->ch_isActive() == "0") {
        ShareData::instance()->setIsContainerActive(false);
        ChecklistOpening::markOpened(*state, *row);
        pushFirstStep();
        isSelectingRow() = false;
        return;
    }
    if (!SiUtils::checkNetworkAvailable()) {
        isSelectingRow() = false;
        showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    showLoading();
    auto weak = weakSelf();
    loadDataContainer(row->ch_checkListID(), [weak, row, state](bool loaded) {
        isSelectingRow() = false;
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        if (!loaded) return;
        ShareData::instance()->setIsContainerActive(true);
        ChecklistOpening::markOpened(*state, *row);
        self->pushFirstStep();
    });
}

void MainContainerViewController::pushFirstStep() {
    ChecklistOpening::pushScreen(navigationController(), kFirstStepNib, "MainContainerViewController");
}

void MainContainerViewController::loadDataContainer(const std::string& checkListId,
                                                    std::function<void(bool)> completion) {
    auto weak = weakSelf();
    ObjectProxyContainer::shared()->GetCheckListDetailContainer(
        checkListId,
        [weak, completion](const nlohmann::json& document, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (code == "0" && document.is_object()) {
                auto state = containerState();
                ChecklistCodec::of(*state).readDetail(*state, document);
                completion(true);
                return;
            }
            if (self && code == "3")
                self->showAlertBoxLostSession(kAlertTitle, kLostSession);
            else if (self)
                self->showAlertBox(kAlertTitle, message);
            completion(false);
        },
        [weak, completion](const NSError& error) {
            if (auto self = weak.lock()) {
                auto [title, message] = ChecklistListParts::detailFailureAlert(error);
                self->showAlertBox(title, message);
            }
            completion(false);
        });
}

void MainContainerViewController::loadDataContainerFromCoreData(const nlohmann::json& document) {
    auto state = containerState();
    ChecklistCodec::of(*state).readLocal(*state, document);
}

// ==== Documents and the upload of kept checklists =====================================

std::string MainContainerViewController::createJSONContainer() const {
    auto state = containerState();
    std::string text = ChecklistCodec::of(*state).uploadBody(*state, "");
    AppLog::log(text);
    return text;
}

void MainContainerViewController::initArrUrlContainer() {
    auto state = containerState();
    ChecklistCodec::of(*state).queuePhotos(*state, uploadQueue_->arrayUploadQueue());
}

void MainContainerViewController::startUploadLater() {
    auto found = std::find_if(dataFromSqlite_.begin(), dataFromSqlite_.end(), [](const DataBuilding& record) {
        return record.checklistID() == uploadLaterCheckListId() && record.typeChecklist() == kTypeChecklist;
    });
    auto state = containerState();
    if (found == dataFromSqlite_.end() || !ChecklistSubmitter::loadKeptCopy(*state, *found)) {
        isSelectingRow() = false;
        showAlertBox(kAlertTitle, kUnreadableKeptMessage);
        return;
    }
    // A photograph whose bytes could not be read back would be lost: nothing
    // is sent before the kept copy is whole.
    for (const auto& photo : ChecklistCodec::of(*state).unsentPhotos(*state, 1, static_cast<int>(state->stepCount()))) {
        if (!photo->dataImage().empty()) continue;
        isSelectingRow() = false;
        showAlertBox(kAlertTitle, kUnreadableKeptMessage);
        return;
    }
    uploadLater(*found);
}

void MainContainerViewController::uploadLater(const DataBuilding& kept) {
    if (!SiUtils::checkNetworkAvailable()) {
        isSelectingRow() = false;
        showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    if (submitter_ && submitter_->isRunning()) return;
    if (menuButton_) menuButton_->setEnabled(false);
    showLoading();
    auto state = containerState();
    // The run's list holds this checklist's photographs not yet filed, and
    // nothing an earlier run left behind.
    auto parameters = containerSendParameters(state);
    auto weak = weakSelf();
    parameters.document = [weak] {
        auto self = weak.lock();
        return self ? self->createJSONContainer() : std::string();
    };
    // Each filed photograph is written into the kept row at once: a later
    // try, even after a restart, sends only the others.
    parameters.photoFiled = [state, kept] {
        CoreDataHandler::getInstance()->updatePopDataJson(kept, ChecklistCodec::of(*state).localForm(*state));
    };
    submitter_ = std::make_shared<ChecklistSubmitter>(std::move(parameters));
    submitter_->send([weak, kept, state](const ChecklistSubmitter::Outcome& outcome) {
        auto self = weak.lock();
        if (!self) {
            isSelectingRow() = false;
            return;
        }
        if (!outcome.accepted) {
            self->endUpload(true);
            if (outcome.stage == ChecklistSubmitter::Stage::document && !outcome.error)
                self->showAlertBox(kAlertTitle, outcome.message);
            else
                ChecklistSubmitter::presentFailure(outcome, self);
            return;
        }
        state->clearData();
        self->showAlertBox(kAlertTitle, outcome.message);
        auto& later = self->tempUploadLater_;
        later.erase(std::remove(later.begin(), later.end(), self->item_), later.end());
        self->arrUploadLater_ = later;
        self->endUpload(false);
        CoreDataHandler::getInstance()->deletePop(kept);
        auto& stored = self->dataFromSqlite_;
        stored.erase(std::remove_if(stored.begin(), stored.end(),
                                    [&](const DataBuilding& record) { return record.rowId() == kept.rowId(); }),
                     stored.end());
        self->currentPageActive_Cont_ = 1;
        self->currentPageDeActive_Cont_ = 1;
        self->getData("0", "1", kRows);
        isSelectingRow() = false;
    });
}

void MainContainerViewController::endUpload(bool clearGuard) {
    stopLoading();
    if (menuButton_) menuButton_->setEnabled(true);
    if (clearGuard) isSelectingRow() = false;
}
