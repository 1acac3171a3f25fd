#include "checklists/hub/MainPOPViewController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "foundation/controls/BarButtons.h"
#include "checklists/hub/ChecklistCodec.h"
#include "checklists/hub/ChecklistListParts.h"
#include "checklists/hub/ChecklistOpening.h"
#include "checklists/hub/ChecklistSubmitter.h"
#include "checklists/hub/MainPOPTableViewCell.h"
#include "checklists/hub/PopHolders.h"
#include "checklists/hub/UploadImageQueuePop.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIRefreshControl.h"

namespace {

using ChecklistListParts::kTabHeight;
using ChecklistListParts::kTabTop;

UIColor rgb(int red, int green, int blue) { return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1); }


void logLine(const std::string& line) { std::cerr << line << "\n"; }

}  // namespace

std::string& MainPOPViewController::chosenCheckListId() {
    static std::string id;
    return id;
}

MainPOPViewController::MainPOPViewController() : BasePOPViewController(kNibName) {
    uploadImageQueuePop_ = createUploadQueue();
}

// ==== Layout ==================================================================

void MainPOPViewController::loadView() {
    auto weak = weakSelf();
    auto outlets = ChecklistListParts::buildListLayout("searchBar_checkListPop", [weak](int32_t tab) {
        if (auto self = weak.lock()) self->selectTab(tab);
    });
    viewOrange_ = outlets.viewOrange;
    btDeActive_ = outlets.btDeActive;
    btActive_ = outlets.btActive;
    btWaitUpload_ = outlets.btWaitUpload;
    line1_ = outlets.line1;
    line2_ = outlets.line2;
    width_bt_Active_ = outlets.width_bt_Active;
    searchBar_checkListPop_ = outlets.searchBar;
    tableView_ = outlets.tableView;
    tb_search_ = outlets.tb_search;
    height_tb_search_ = outlets.height_tb_search;
    mainPOPActivityIndicatorView_ = ChecklistListParts::addListIndicator(outlets, "mainPOPActivityIndicatorView");
    setView(outlets.root);
    auto self = weak.lock();
    for (const auto& list : {tableView_, tb_search_}) {
        list->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
        list->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    }
    searchBar_checkListPop_->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(self));
}

void MainPOPViewController::viewDidLoad() {
    BasePOPViewController::viewDidLoad();
    setupMenuBarButtonItems();
    setUpTableView();
    setAutomaticallyAdjustsScrollViewInsets(false);
    searchBar_checkListPop_->changeTextCancel("Huỷ");
    setupPullToRefresh();
    hubLocationManager_ =
        ChecklistListParts::startListLocation(std::static_pointer_cast<CLLocationManagerDelegate>(weakSelf().lock()));
    mainPOPActivityIndicatorView_->setHidden(true);
    getTokenUploadImage();
    initDimmissKeyboard();
    flagTab_ = 1;
    ChecklistListParts::sizeTabs(width_bt_Active_, viewOrange_);
    ChecklistListParts::paintTabs(outlets(), 1);
}

void MainPOPViewController::viewDidLayoutSubviews() {
    BasePOPViewController::viewDidLayoutSubviews();
    if (VeveHelper::curentOSVesion() <= 11) {
        CGSize screen = SiUtils::getScreenFrameSize();
        view()->setFrame(CGRectMake(0, 64, screen.width, screen.height - 64));
    }
}

void MainPOPViewController::viewDidAppear(bool) {
    auto kept = CoreDataHandler::getInstance()->getListPopWaitUpload();
    dataFromSqlite_ = kept ? *kept : std::vector<DataBuilding>();
    currentPageActive_Pop_ = 1;
    currentPageDeActive_Pop_ = 1;
    getData("0", "1", kRows);
}

void MainPOPViewController::setUpTableView() {
    tableView_->registerNib(MainPOPTableViewCell::kNibName, MainPOPTableViewCell::kNibName);
}

void MainPOPViewController::setupMenuBarButtonItems() {
    setTitle("Bảo trì Pop");
    menuButton_ = leftMenuBarButtonItem();
    navigationItem()->setLeftBarButtonItem(menuButton_);
}

std::shared_ptr<UIBarButtonItem> MainPOPViewController::leftMenuBarButtonItem() {
    return BarButtons::leftMenuButton(weakSelf());
}

void MainPOPViewController::leftSideMenuButtonPressed() {
    BarButtons::toggleLeftMenuAndSetUp(weakSelf());
}

void MainPOPViewController::setupPullToRefresh() {
    auto weak = weakSelf();
    ChecklistListParts::installPullToRefresh(tableView_, [weak] {
        if (auto self = weak.lock()) self->pullToRefresh();
    });
}

void MainPOPViewController::pullToRefresh() {
    searchBar_checkListPop_->setText("");
    shownSearchText_.clear();
    ChecklistListParts::showRefreshing(tableView_);
    currentPageActive_Pop_ = 1;
    currentPageDeActive_Pop_ = 1;
    reloadSelectedTab();
}

void MainPOPViewController::reloadSelectedTab() {
    if (flagTab_ == 3)
        tableView_->reloadData();
    else if (flagTab_ == 2)
        getData("2", "1", kRows);
    else
        getData("1", "1", kRows);
}

// ==== Tabs ====================================================================

ChecklistListParts::ListOutlets MainPOPViewController::outlets() const {
    ChecklistListParts::ListOutlets o;
    o.btDeActive = btDeActive_;
    o.btActive = btActive_;
    o.btWaitUpload = btWaitUpload_;
    return o;
}

void MainPOPViewController::selectTab(int32_t tab) {
    CGFloat width = SiUtils::getScreenFrameSize().width;
    viewOrange_->setFrame(CGRectMake((tab - 1) * width / 3, kTabTop, width / 3 - 2, kTabHeight));
    line1_->setBackgroundColor(tab == 3 ? UIColor::darkGrayColor() : UIColor::clearColor());
    line2_->setBackgroundColor(tab == 1 ? UIColor::darkGrayColor() : UIColor::clearColor());
    flagTab_ = tab;
    tb_search_->setHidden(true);
    tableView_->setHidden(false);
    tableView_->reloadData();
    arrSearch_.clear();
    tb_search_->reloadData();
    if (tab != 3) {
        currentPageActive_Pop_ = 1;
        currentPageDeActive_Pop_ = 1;
    }
    searchBar_checkListPop_->setText("");
    shownSearchText_.clear();
    dismissKeyboard();
    ChecklistListParts::paintTabs(outlets(), tab);
    // The waiting tab shows the kept rows of the last list request.
    if (tab != 3) getData(tab == 2 ? "2" : "1", "1", kRows);
    tableView_->setContentOffset(CGPointZero);
}

void MainPOPViewController::btDeActive_touchUpInside() { selectTab(1); }

void MainPOPViewController::btActive_touchUpInside() { selectTab(2); }

void MainPOPViewController::btWaitUpload_touchUpInside() { selectTab(3); }

std::vector<std::shared_ptr<CheckListRecord>>& MainPOPViewController::tabList() {
    if (flagTab_ == 1) return arrDeActive_;
    if (flagTab_ == 2) return arrActive_;
    return arrUploadLater_;
}

// ==== The list request ===========================================================

std::shared_ptr<CheckListRecord> MainPOPViewController::keptRow(const DataBuilding& kept) const {
    return ChecklistListParts::keptRow(kept);
}

void MainPOPViewController::getData(const std::string& listCode, const std::string& page, const std::string& rows) {
    showLoading();
    uint64_t serial = ++listSerial_;
    newestList_[listCode] = serial;
    auto weak = weakSelf();
    int pageNumber = std::atoi(page.c_str());
    ShareData::instance()->objectProxy()->GetCheckListByUser(
        listCode, page, rows,
        [weak, listCode, serial, pageNumber](const std::optional<std::vector<std::shared_ptr<CheckListRecord>>>& list,
                                             const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // A newer request of the same list has gone out: its answer counts.
            if (self->newestList_[listCode] != serial) return;
            if (code == "3") {
                self->showAlertBoxLostSession(kAlertTitle, kLostSession);
                return;
            }
            if (code != "0" || !list) return;
            if (!list->empty() && pageNumber > 1)
                self->arr_.insert(self->arr_.end(), list->begin(), list->end());
            else
                self->arr_ = *list;
            if (self->arr_.empty()) return;
            std::vector<std::shared_ptr<CheckListRecord>> done, notDone;
            for (const auto& row : self->arr_) {
                self->item_ = row;
                bool kept = std::any_of(self->dataFromSqlite_.begin(), self->dataFromSqlite_.end(),
                                        [&](const DataBuilding& record) {
                                            return record.typeChecklist() == "Pop" &&
                                                   record.checklistID() == row->ch_checkListID();
                                        });
                if (kept) continue;
                (row->ch_isActive() == "1" ? done : notDone).push_back(row);
            }
            self->item_.reset();
            self->arrActive_ = std::move(done);
            self->arrDeActive_ = std::move(notDone);
            DispatchQueue::main()->async([weak] {
                if (auto again = weak.lock()) again->tableView_->reloadData();
            });
        },
        [weak](const NSError&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showAlertBox(kNetworkTitle, kNetworkMessage);
        });
    tempUploadLater_.clear();
    keptSources_.clear();
    for (const auto& record : dataFromSqlite_) {
        if (record.typeChecklist() != "Pop") continue;
        auto row = keptRow(record);
        keptSources_.emplace(row.get(), record);
        tempUploadLater_.push_back(row);
    }
    arrUploadLater_ = tempUploadLater_;
}

void MainPOPViewController::showAlertBoxLostSession(const std::string& title, const std::string& message) {
    ChecklistListParts::showAlertBoxLostSession(sharedAs<UIViewController>(), title, message);
}

// ==== Rows and cells ============================================================

NSInteger MainPOPViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>& list, NSInteger) {
    if (list == tb_search_) return static_cast<NSInteger>(arrSearch_.size());
    return static_cast<NSInteger>(tabList().size());
}

CGFloat MainPOPViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>& list, const NSIndexPath&) {
    return list == tb_search_ ? 44 : 160;
}

std::shared_ptr<UITableViewCell> MainPOPViewController::cellForRowAtIndexPath(const std::shared_ptr<UITableView>& list,
                                                                             const NSIndexPath& indexPath) {
    if (list == tb_search_) return ChecklistListParts::searchResultCell(list, arrSearch_, indexPath);
    auto cell = list->dequeueReusableCellWithIdentifier(MainPOPTableViewCell::kNibName, indexPath);
    auto& rows = tabList();
    if (!cell || indexPath.row >= static_cast<NSInteger>(rows.size())) return cell;
    const auto& row = rows[static_cast<size_t>(indexPath.row)];
    if (flagTab_ == 3) row->setCh_status(kWaitUploadStatus);
    ChecklistListParts::RowLook look{"ic_baotri_pop", "", [](int32_t tab, const std::string& status) {
                                         if (tab == 1) {
                                             bool notStarted = status == "Chưa thực hiện";
                                             return std::make_pair(notStarted ? rgb(255, 200, 44) : rgb(119, 211, 83),
                                                                   std::string(notStarted ? "ic_deactive" : "ic_inprogress"));
                                         }
                                         if (tab == 2) {
                                             bool waitsRating = status == "Đã hoàn thành" ||
                                                                status == "Đã hoàn thành (Chờ đánh giá)";
                                             return std::make_pair(waitsRating ? rgb(255, 144, 82) : rgb(6, 177, 84),
                                                                   std::string(waitsRating ? "ic_active_wait_rating"
                                                                                           : "ic_active"));
                                         }
                                         return std::make_pair(rgb(249, 95, 98), std::string("ic_wait_upload"));
                                     }};
    auto weak = weakSelf();
    ChecklistListParts::fillRowCell(cell, row, flagTab_, indexPath, look,
                                    [weak](const std::shared_ptr<CustomButton>& pressed) {
                                        if (auto self = weak.lock()) self->checkLocation(pressed);
                                    });
    return cell;
}

bool MainPOPViewController::canEditRowAtIndexPath(const std::shared_ptr<UITableView>& list, const NSIndexPath&) {
    return list == tableView_ && flagTab_ == 3;
}

void MainPOPViewController::commitEditingStyle(const std::shared_ptr<UITableView>& list,
                                               UITableViewCellEditingStyle style, const NSIndexPath& indexPath) {
    if (list != tableView_ || flagTab_ != 3 || style != UITableViewCellEditingStyleDelete) return;
    if (indexPath.row >= static_cast<NSInteger>(arrUploadLater_.size())) return;
    auto row = arrUploadLater_[static_cast<size_t>(indexPath.row)];
    auto source = keptSources_.find(row.get());
    if (source == keptSources_.end() || !CoreDataHandler::getInstance()->deletePop(source->second)) {
        logLine("Deleted Error");
        return;
    }
    logLine("Deleted Success");
    int64_t rowId = source->second.rowId();
    dataFromSqlite_.erase(std::remove_if(dataFromSqlite_.begin(), dataFromSqlite_.end(),
                                         [rowId](const DataBuilding& record) { return record.rowId() == rowId; }),
                          dataFromSqlite_.end());
    keptSources_.erase(source);
    arrUploadLater_.erase(arrUploadLater_.begin() + indexPath.row);
    tableView_->reloadData();
}

void MainPOPViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& list,
                                                    const NSIndexPath& indexPath) {
    if (list == tb_search_) {
        if (indexPath.row >= static_cast<NSInteger>(arrSearch_.size())) return;
        auto chosen = arrSearch_[static_cast<size_t>(indexPath.row)];
        dismissKeyboard();
        searchBar_checkListPop_->setText(chosen->ch_maintainCode());
        shownSearchText_ = chosen->ch_maintainCode();
        tabList() = {chosen};
        tb_search_->setHidden(true);
        tableView_->setHidden(false);
        tableView_->reloadData();
        return;
    }
    auto& rows = tabList();
    if (indexPath.row >= static_cast<NSInteger>(rows.size())) return;
    auto row = rows[static_cast<size_t>(indexPath.row)];
    if (flagTab_ == 1) {
        checkIn(row);
    } else if (flagTab_ == 2) {
        item_ = row;
        checkCell(row);
    } else {
        item_ = row;
        chosenCheckListId() = row->ch_checkListID();
        mainPOPActivityIndicatorView_->stopAnimating();
        mainPOPActivityIndicatorView_->setHidden(true);
        auto weak = weakSelf();
        VeveHelper::showAlertVCtrlYesNo(
            sharedAs<UIViewController>(), kAlertTitle, "Bạn chắc chắn muốn upload mã  " + row->ch_popName() + " ?",
            "Tiếp tục",
            [weak] {
                if (auto self = weak.lock()) self->startUploadLater();
            },
            std::string("Huỷ"));
    }
}

// ==== Paging ==================================================================

void MainPOPViewController::scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>&) {
    if (flagTab_ == 3) {
        tableView_->reloadData();
        return;
    }
    int32_t& counter = flagTab_ == 2 ? currentPageActive_Pop_ : currentPageDeActive_Pop_;
    if (counter == 0) counter = 1;
    if (counter < 0) return;
    ++counter;
    getData(flagTab_ == 2 ? "2" : "1", std::to_string(counter), kRows);
}

// ==== Search ==================================================================

void MainPOPViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& searchText) {
    // A change that leaves the text as it was (an empty field emptied) is none.
    if (searchText == shownSearchText_) return;
    shownSearchText_ = searchText;
    if (searchText.empty()) {
        leaveSearch();
        return;
    }
    tableView_->setHidden(true);
    tb_search_->setHidden(false);
    searchCheckListPopByMaintainCode(flagTab_, searchText);
    setSizeTableSearch();
}

void MainPOPViewController::leaveSearch() {
    shownSearchText_.clear();
    tableView_->setHidden(false);
    tb_search_->setHidden(true);
    tableView_->reloadData();
    currentPageActive_Pop_ = 1;
    currentPageDeActive_Pop_ = 1;
    dismissKeyboard();
    reloadSelectedTab();
    tableView_->setContentOffset(CGPointZero);
}

void MainPOPViewController::searchCheckListPopByMaintainCode(int32_t tab, const std::string& keyword) {
    if (!SiUtils::checkNetworkAvailable()) {
        dismissKeyboard();
        showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    uint64_t serial = ++newestSearch_;
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->GetCheckListPopByMaintainCode(
        tab, keyword,
        [weak, serial](const std::optional<std::vector<std::shared_ptr<CheckListRecord>>>& list,
                       const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self || self->newestSearch_ != serial) return;
            if (code != "0" || !list) return;
            self->arrSearch_ = *list;
            self->tb_search_->reloadData();
            self->setSizeTableSearch();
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

void MainPOPViewController::setSizeTableSearch() {
    ChecklistListParts::sizeSearchTable(tb_search_, height_tb_search_, arrSearch_.size());
}

void MainPOPViewController::searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>&) { dismissKeyboard(); }

void MainPOPViewController::searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>&) { leaveSearch(); }

void MainPOPViewController::initDimmissKeyboard() {
    auto weak = weakSelf();
    auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->dismissKeyboard();
    });
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(weak.lock()));
    view()->addGestureRecognizer(tap);
}

void MainPOPViewController::dismissKeyboard() { searchBar_checkListPop_->resignFirstResponder(); }

bool MainPOPViewController::shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&, const UITouch& touch) {
    if (!touch.view) return true;
    return !touch.view->isDescendantOfView(tableView_) && !touch.view->isDescendantOfView(tb_search_);
}

// ==== Position and map ============================================================

void MainPOPViewController::locationManager(CLLocationManager& manager, const CLLocation& fix,
                                            const std::optional<CLLocation>& old) {
    ChecklistListParts::logFix(fix, old);
    lat_ = static_cast<float>(fix.coordinate().latitude);
    lng_ = static_cast<float>(fix.coordinate().longitude);
    hasFix_ = true;
    if (hubLocationManager_ && &manager == hubLocationManager_.get()) hubLocationManager_->stopUpdatingLocation();
}

void MainPOPViewController::checkLocation(const std::shared_ptr<CustomButton>& button) {
    auto& rows = tabList();
    auto row = button->index().row;
    if (row < 0 || row >= static_cast<NSInteger>(rows.size())) return;
    ChecklistListParts::showRowOnMap(navigationController(), rows[static_cast<size_t>(row)], "MainPOPViewController");
}

// ==== Opening a checklist ========================================================

void MainPOPViewController::checkIn(const std::shared_ptr<CheckListRecord>& row) {
    item_ = row;
    char latitude[32], longitude[32];
    std::snprintf(latitude, sizeof latitude, "%f", static_cast<double>(lat_));
    std::snprintf(longitude, sizeof longitude, "%f", static_cast<double>(lng_));
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    // The service judges the position: without a fix there is none to send.
    if (!hasFix_) {
        showAlertBox(kAlertTitle, kNoFixMessage);
        return;
    }
    showLoading();
    ShareData::instance()->setIsPopActive(false);
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->GetCheckInPOP(
        row->ch_popName(), latitude, longitude, row->ch_checkListID(),
        [weak, row](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code == "0")
                self->checkCell(row);
            else
                self->showAlertBox(kAlertTitle, message);
        },
        [weak](const NSError&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showAlertBox(kNetworkTitle, kNetworkMessage);
        });
}

void MainPOPViewController::checkCell(const std::shared_ptr<CheckListRecord>& row) {
    const ChecklistKind* kind = ChecklistKinds::byTypePop(row->ch_typePop());
    if (!kind) {
        logLine("MainPOPViewController: no wizard for the checklist kind \"" + row->ch_typePop() +
                "\"; nothing opens");
        return;
    }
    auto holder = PopHolders::holderOfType(kind->typePop);
    preparedKeptRow_.reset();
    ChecklistOpening::prepareHolder(*holder, *row);
    if (row->ch_isActive() == "0") {
        ChecklistOpening::markOpened(*holder, *row);
        pushFirstStep(*kind);
        return;
    }
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    showLoading();
    auto weak = weakSelf();
    auto opened = [weak, row, kind, holder](bool loaded) {
        auto self = weak.lock();
        if (!self) return;
        self->stopLoading();
        if (!loaded) return;
        ShareData::instance()->setIsPopActive(true);
        ChecklistOpening::markOpened(*holder, *row);
        self->pushFirstStep(*kind);
    };
    if (kind->typePop == "1")
        loadDataPoproom(row->ch_checkListID(), opened);
    else if (kind->typePop == "2")
        LoadDataOutdoor(row->ch_checkListID(), opened);
    else if (kind->typePop == "3")
        loadDataBuilding(row->ch_checkListID(), opened);
    else
        loadDataTudaunhay(row->ch_checkListID(), opened);
}

void MainPOPViewController::pushFirstStep(const ChecklistKind& kind) {
    ChecklistOpening::pushScreen(navigationController(), ChecklistOpening::firstStepNib(kind), "MainPOPViewController");
}

void MainPOPViewController::loadDetail(const ChecklistKind& kind, const std::string& checkListId,
                                       std::function<void(bool)> completion) {
    auto weak = weakSelf();
    const ChecklistKind* table = &kind;
    ShareData::instance()->objectProxy()->GetCheckListDetail(
        checkListId,
        [weak, table, completion](const nlohmann::json& document, const std::string& code,
                                  const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            if (code == "0" && document.is_object()) {
                auto holder = PopHolders::holderOfType(table->typePop);
                ChecklistCodec(*table).readDetail(*holder, document);
                completion(true);
                return;
            }
            if (code == "3")
                self->showAlertBoxLostSession(kAlertTitle, message);
            else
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

void MainPOPViewController::loadDataPoproom(const std::string& id, std::function<void(bool)> completion) {
    loadDetail(ChecklistKinds::popRoom(), id, std::move(completion));
}
void MainPOPViewController::LoadDataOutdoor(const std::string& id, std::function<void(bool)> completion) {
    loadDetail(ChecklistKinds::outdoor(), id, std::move(completion));
}
void MainPOPViewController::loadDataBuilding(const std::string& id, std::function<void(bool)> completion) {
    loadDetail(ChecklistKinds::building(), id, std::move(completion));
}
void MainPOPViewController::loadDataTudaunhay(const std::string& id, std::function<void(bool)> completion) {
    loadDetail(ChecklistKinds::tudaunhay(), id, std::move(completion));
}

// ==== Documents of the four kinds ===================================================

namespace {
std::string uploadBodyOf(const std::string& typePop, const std::string& forceUpdate) {
    auto holder = PopHolders::holderOfType(typePop);
    return ChecklistCodec::of(*holder).uploadBody(*holder, forceUpdate);
}
void readLocalInto(const std::string& typePop, const nlohmann::json& document) {
    auto holder = PopHolders::holderOfType(typePop);
    ChecklistCodec::of(*holder).readLocal(*holder, document);
}
void queueOf(const std::string& typePop, const std::shared_ptr<UploadImageQueuePop>& queue) {
    auto holder = PopHolders::holderOfType(typePop);
    ChecklistCodec::of(*holder).queuePhotos(*holder, queue->uploadQueue());
}
}  // namespace

std::string MainPOPViewController::createJSONPoproom() const { return uploadBodyOf("1", forceUpdate()); }
std::string MainPOPViewController::createJSONOutdoor() const { return uploadBodyOf("2", forceUpdate()); }
std::string MainPOPViewController::createJSONBuilding() const { return uploadBodyOf("3", forceUpdate()); }
std::string MainPOPViewController::createJSONTudaunhay() const { return uploadBodyOf("4", forceUpdate()); }
void MainPOPViewController::loadDataPoproomFromCoreData(const nlohmann::json& d) { readLocalInto("1", d); }
void MainPOPViewController::loadDataOutdoorFromCoreData(const nlohmann::json& d) { readLocalInto("2", d); }
void MainPOPViewController::loadDataBuildingFromCoreData(const nlohmann::json& d) { readLocalInto("3", d); }
void MainPOPViewController::loadDataTuDauNhayFromCoreData(const nlohmann::json& d) { readLocalInto("4", d); }
void MainPOPViewController::initArrUrlPoproom() { queueOf("1", uploadImageQueuePop_); }
void MainPOPViewController::initArrUrlOutdoor() { queueOf("2", uploadImageQueuePop_); }
void MainPOPViewController::initArrUrlBuilding() { queueOf("3", uploadImageQueuePop_); }
void MainPOPViewController::initArrUrlTudaunhay() { queueOf("4", uploadImageQueuePop_); }

// ==== Upload of kept checklists =====================================================

void MainPOPViewController::startUploadLater() {
    auto found = std::find_if(dataFromSqlite_.begin(), dataFromSqlite_.end(), [](const DataBuilding& record) {
        return record.checklistID() == chosenCheckListId() && record.typeChecklist() == "Pop";
    });
    if (found == dataFromSqlite_.end()) return;
    auto holder = PopHolders::holderOfType(found->typePop());
    if (!holder) return;
    // A run tried before keeps what it stored: a new try sends only the
    // photographs not stored yet.
    bool prepared = preparedKeptRow_ == found->rowId() && holder->checkListId() == found->checklistID();
    if (!prepared && !ChecklistSubmitter::loadKeptCopy(*holder, *found)) {
        logLine("MainPOPViewController: the kept checklist " + found->checklistID() + " cannot be read");
        return;
    }
    preparedKeptRow_ = found->rowId();
    uploadLater(*found);
}

void MainPOPViewController::uploadLater(const DataBuilding& kept) {
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    if (menuButton_) menuButton_->setEnabled(false);
    showLoading();
    upload(kept);
}

void MainPOPViewController::upload(const DataBuilding& kept) {
    if (submitter_ && submitter_->isRunning()) return;
    ChecklistSubmitter::Parameters parameters;
    parameters.holder = PopHolders::holderOfType(kept.typePop());
    parameters.queue = uploadImageQueuePop_;
    auto weak = weakSelf();
    parameters.document = [weak, typePop = kept.typePop()] {
        auto self = weak.lock();
        return uploadBodyOf(typePop, self ? self->forceUpdate() : "0");
    };
    submitter_ = std::make_shared<ChecklistSubmitter>(std::move(parameters));
    submitter_->send([weak, kept](const ChecklistSubmitter::Outcome& outcome) {
        auto self = weak.lock();
        if (!self) return;
        self->endUpload();
        if (!outcome.accepted) {
            ChecklistSubmitter::presentFailure(outcome, self);
            if (outcome.stage == ChecklistSubmitter::Stage::document && outcome.error) {
                if (auto navigation = self->navigationController()) navigation->popToRootViewControllerAnimated(true);
            }
            return;
        }
        self->preparedKeptRow_.reset();
        if (auto holder = PopHolders::holderOfType(kept.typePop())) holder->clearData();
        self->showAlertBox(kAlertTitle, outcome.message);
        if (self->item_) {
            auto& later = self->arrUploadLater_;
            later.erase(std::remove(later.begin(), later.end(), self->item_), later.end());
        }
        if (auto navigation = self->navigationController()) navigation->popToRootViewControllerAnimated(true);
        CoreDataHandler::getInstance()->deletePop(kept);
        auto& stored = self->dataFromSqlite_;
        stored.erase(std::remove_if(stored.begin(), stored.end(),
                                    [&](const DataBuilding& record) { return record.rowId() == kept.rowId(); }),
                     stored.end());
        self->currentPageActive_Pop_ = 1;
        self->currentPageDeActive_Pop_ = 1;
        self->getData("0", "1", kRows);
    });
}

void MainPOPViewController::endUpload() {
    stopLoading();
    if (menuButton_) menuButton_->setEnabled(true);
}
