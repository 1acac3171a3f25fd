#include "checklists/hub/ChecklistList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "checklists/hub/MainPOPTableViewCell.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Dispatch.h"

ChecklistList::ChecklistList(std::string typeChecklist, PageRequest requestPage, Ways ways)
    : typeChecklist_(std::move(typeChecklist)), requestPage_(std::move(requestPage)), ways_(ways) {}

void ChecklistList::startLocation(const std::shared_ptr<CLLocationManagerDelegate>& screen) {
    locationManager_ = ChecklistListParts::startListLocation(screen);
}

// ==== Tabs ====================================================================

ChecklistListParts::ListOutlets ChecklistList::tabButtons() const {
    ChecklistListParts::ListOutlets o;
    o.btDeActive = btDeActive;
    o.btActive = btActive;
    o.btWaitUpload = btWaitUpload;
    return o;
}

ChecklistList::Rows& ChecklistList::tabList() {
    if (flagTab_ == 1) return arrDeActive_;
    if (flagTab_ == 2) return arrActive_;
    return arrUploadLater_;
}

std::shared_ptr<CheckListRecord> ChecklistList::shownRow(NSInteger row) {
    auto& rows = tabList();
    if (row < 0 || row >= static_cast<NSInteger>(rows.size())) return nullptr;
    return rows[static_cast<size_t>(row)];
}

void ChecklistList::setUpTabs() {
    flagTab_ = 1;
    ChecklistListParts::sizeTabs(width_bt_Active, viewOrange);
    ChecklistListParts::paintTabs(tabButtons(), 1);
}

void ChecklistList::markTab(int32_t tab) {
    CGFloat third = SiUtils::getScreenFrameSize().width / 3;
    CGFloat barWidth = tab == 3 && ways_.waitingBarFullWidth ? third : third - 2;
    viewOrange->setFrame(
        CGRectMake((tab - 1) * third, ChecklistListParts::kTabTop, barWidth, ChecklistListParts::kTabHeight));
    line1->setBackgroundColor(tab == 3 ? UIColor::darkGrayColor() : UIColor::clearColor());
    line2->setBackgroundColor(tab == 1 ? UIColor::darkGrayColor() : UIColor::clearColor());
    flagTab_ = tab;
    tb_search->setHidden(true);
    tableView->setHidden(false);
    tableView->reloadData();
}

void ChecklistList::showTab(int32_t tab) {
    markTab(tab);
    clearSearchText();
    dismissKeyboard();
    ChecklistListParts::paintTabs(tabButtons(), tab);
    if (tab != 3 || ways_.waitingTabDropsResults) {
        arrSearch_.clear();
        tb_search->reloadData();
    }
    // The waiting tab shows the kept rows of the last list request, and
    // says when the store could not give them.
    if (tab != 3)
        askFirstPage();
    else
        sayWhyKeptMayBeMissing();
    tableView->setContentOffset(CGPointZero);
}

void ChecklistList::clearSearchText() {
    searchBar->setText("");
    shownSearchText_.clear();
}

void ChecklistList::refresh() {
    refreshing_ = true;
    clearSearchText();
    ChecklistListParts::showRefreshing(tableView);
    askFirstPage();
}

void ChecklistList::appear() {
    readKept();
    askPage("0", "1");
    if (flagTab_ == 3) sayWhyKeptMayBeMissing();
}

void ChecklistList::sayWhyKeptMayBeMissing() {
    auto why = CoreDataHandler::getInstance()->troubleMessage();
    auto screen = owner();
    if (why && screen) screen->showAlertBox(BasePOPViewController::kAlertTitle, *why);
}

// ==== Paging ===================================================================
// The one paging rule of both lists (see PagingRule).

void ChecklistList::resetPaging() {
    pageActive_ = 1;
    pageDeActive_ = 1;
}

void ChecklistList::askFirstPage() {
    resetPaging();
    if (flagTab_ == 3)
        tableView->reloadData();
    else
        askPage(flagTab_ == 2 ? "2" : "1", "1");
}

void ChecklistList::scrollEnded() {
    if (ways_.paging.holdWhileRefreshing && refreshing_) return;
    askNextPage();
}

void ChecklistList::askNextPage() {
    if (flagTab_ == 3) {
        tableView->reloadData();
        return;
    }
    int32_t& counter = flagTab_ == 2 ? pageActive_ : pageDeActive_;
    if (counter <= 0) counter = 1;
    ++counter;
    askPage(flagTab_ == 2 ? "2" : "1", std::to_string(counter));
}

void ChecklistList::takePage(const Rows& rows, int page) {
    refreshing_ = false;
    if (page > 1)
        arr_.insert(arr_.end(), rows.begin(), rows.end());
    else
        arr_ = rows;
    // The hub keeps its tabs on an answer without rows; the container list
    // rebuilds them from `arr`, which an empty later page left as it was.
    if (rows.empty() && ways_.paging.rebuildsOnlyFromRows) return;
    splitRows();
    if (ways_.paging.rebuildsOnlyFromRows) item_.reset();
}

// ==== The list request ===========================================================

void ChecklistList::askPage(const std::string& listCode, const std::string& page, const std::string& rows) {
    if (auto screen = owner()) screen->showLoading();
    uint64_t serial = ++listSerial_;
    newestList_[listCode] = serial;
    int pageNumber = std::atoi(page.c_str());
    std::weak_ptr<BasePOPViewController> weak = owner_;
    requestPage_(
        listCode, page, rows,
        [this, weak, listCode, serial, pageNumber](const std::optional<Rows>& list, const std::string& code,
                                                   const std::string&) {
            auto screen = weak.lock();
            if (!screen) return;
            screen->stopLoading();
            // A newer request of the same list has gone out: its answer counts.
            if (newestList_[listCode] != serial) return;
            if (!answerCounts(listCode)) return;
            if (code == "3") {
                ChecklistListParts::showAlertBoxLostSession(screen, BasePOPViewController::kAlertTitle,
                                                            kLostSession);
                return;
            }
            if (code != "0" || !list) return;
            takePage(*list, pageNumber);
        },
        [weak](const NSError&) {
            auto screen = weak.lock();
            if (!screen) return;
            screen->stopLoading();
            screen->showAlertBox(kNetworkTitle, kNetworkMessage);
        });
    // The waiting tab is made from the kept records as the request goes
    // out, not from its answer.
    listKept();
}

bool ChecklistList::answerCounts(const std::string& listCode) const {
    if (!ways_.paging.answersOnlyForTabShown) return true;
    return !((listCode == "1" && flagTab_ != 1) || (listCode == "2" && flagTab_ != 2));
}

void ChecklistList::listKept() {
    tempUploadLater_.clear();
    keptRowIds_.clear();
    for (const auto& record : dataFromSqlite_) {
        if (record.typeChecklist() != typeChecklist_) continue;
        auto row = ChecklistListParts::keptRow(record);
        row->setCh_status(kWaitUploadStatus);
        keptRowIds_[row.get()] = record.rowId();
        tempUploadLater_.push_back(row);
    }
    arrUploadLater_ = tempUploadLater_;
}

void ChecklistList::splitRows() {
    Rows done, notDone;
    for (const auto& row : arr_) {
        bool kept = std::any_of(dataFromSqlite_.begin(), dataFromSqlite_.end(), [&](const DataBuilding& record) {
            return record.typeChecklist() == typeChecklist_ && record.checklistID() == row->ch_checkListID();
        });
        if (kept) continue;
        (row->ch_isActive() == "1" ? done : notDone).push_back(row);
    }
    arrActive_ = std::move(done);
    arrDeActive_ = std::move(notDone);
    std::weak_ptr<BasePOPViewController> weak = owner_;
    DispatchQueue::main()->async([this, weak] {
        if (auto screen = weak.lock()) tableView->reloadData();
    });
}

void ChecklistList::readKept() {
    // The rows only: a kept copy's document is read when its row is chosen.
    auto kept = CoreDataHandler::getInstance()->getListPopWaitUploadWithoutData();
    dataFromSqlite_ = kept ? std::move(*kept) : std::vector<DataBuilding>();
    resetPaging();
}

void ChecklistList::chooseKept(const std::shared_ptr<CheckListRecord>& row) {
    item_ = row;
    auto found = keptRowIds_.find(row.get());
    if (found != keptRowIds_.end())
        chosenKeptRow_ = found->second;
    else
        chosenKeptRow_ = row ? newestKeptOf(row->ch_checkListID()) : std::nullopt;
}

std::optional<int64_t> ChecklistList::newestKeptOf(const std::string& checklistId) const {
    // The store lists its records oldest first: the last is the work kept last.
    std::optional<int64_t> newest;
    for (const auto& record : dataFromSqlite_)
        if (record.typeChecklist() == typeChecklist_ && record.checklistID() == checklistId) newest = record.rowId();
    return newest;
}

std::optional<DataBuilding> ChecklistList::chosenKeptAsStored() {
    if (!chosenKeptRow_) return std::nullopt;
    auto now = CoreDataHandler::getInstance()->getPopWithRowId(*chosenKeptRow_);
    if (!now) return std::nullopt;
    // The list's row follows the store; the document goes only to the caller.
    std::string document = now->takeDataJson();
    for (auto& record : dataFromSqlite_)
        if (record.rowId() == now->rowId()) record = *now;
    now->setDataJson(std::move(document));
    return now;
}

const DataBuilding* ChecklistList::keptSource(const std::shared_ptr<CheckListRecord>& row) const {
    auto id = keptRowIds_.find(row.get());
    if (id == keptRowIds_.end()) return nullptr;
    auto found = std::find_if(dataFromSqlite_.begin(), dataFromSqlite_.end(),
                              [&](const DataBuilding& record) { return record.rowId() == id->second; });
    return found == dataFromSqlite_.end() ? nullptr : &*found;
}

CoreDataHandler::AcceptedCopy ChecklistList::forgetUploaded(const DataBuilding& kept) {
    if (item_) {
        for (Rows* rows : {&tempUploadLater_, &arrUploadLater_})
            rows->erase(std::remove(rows->begin(), rows->end(), item_), rows->end());
    }
    auto copy = CoreDataHandler::getInstance()->letGoOfAccepted(DataBuilding::kEntityName, kept.rowId());
    dataFromSqlite_.erase(std::remove_if(dataFromSqlite_.begin(), dataFromSqlite_.end(),
                                         [&](const DataBuilding& record) { return record.rowId() == kept.rowId(); }),
                          dataFromSqlite_.end());
    resetPaging();
    askPage("0", "1");
    return copy;
}

bool ChecklistList::deleteKept(NSInteger row) {
    if (row < 0 || row >= static_cast<NSInteger>(arrUploadLater_.size())) return false;
    auto shown = arrUploadLater_[static_cast<size_t>(row)];
    const DataBuilding* source = keptSource(shown);
    if (!source || !CoreDataHandler::getInstance()->deletePop(*source)) return false;
    int64_t rowId = source->rowId();
    dataFromSqlite_.erase(std::remove_if(dataFromSqlite_.begin(), dataFromSqlite_.end(),
                                         [rowId](const DataBuilding& record) { return record.rowId() == rowId; }),
                          dataFromSqlite_.end());
    keptRowIds_.erase(shown.get());
    arrUploadLater_.erase(arrUploadLater_.begin() + row);
    tableView->reloadData();
    return true;
}

// ==== Rows and cells ============================================================

NSInteger ChecklistList::numberOfRows(const std::shared_ptr<UITableView>& list) {
    if (list == tb_search) return static_cast<NSInteger>(arrSearch_.size());
    return static_cast<NSInteger>(tabList().size());
}

CGFloat ChecklistList::rowHeight(const std::shared_ptr<UITableView>& list) const {
    return list == tb_search ? 44 : 160;
}

std::shared_ptr<UITableViewCell> ChecklistList::cell(
    const std::shared_ptr<UITableView>& list, const NSIndexPath& indexPath, const ChecklistListParts::RowLook& look,
    std::function<void(const std::shared_ptr<CustomButton>& button)> mapPressed) {
    if (list == tb_search) return ChecklistListParts::searchResultCell(list, arrSearch_, indexPath);
    auto shown = list->dequeueReusableCellWithIdentifier(MainPOPTableViewCell::kNibName, indexPath);
    auto& rows = tabList();
    if (!shown || indexPath.row >= static_cast<NSInteger>(rows.size())) return shown;
    const auto& row = rows[static_cast<size_t>(indexPath.row)];
    if (flagTab_ == 3) row->setCh_status(kWaitUploadStatus);
    ChecklistListParts::fillRowCell(shown, row, flagTab_, indexPath, look, std::move(mapPressed));
    return shown;
}

bool ChecklistList::pickSearchResult(const std::shared_ptr<UITableView>& list, const NSIndexPath& indexPath) {
    if (list != tb_search) return false;
    if (indexPath.row >= static_cast<NSInteger>(arrSearch_.size())) return true;
    auto chosen = arrSearch_[static_cast<size_t>(indexPath.row)];
    dismissKeyboard();
    searchBar->setText(chosen->ch_maintainCode());
    shownSearchText_ = chosen->ch_maintainCode();
    tabList() = {chosen};
    // A picked row was made from no kept record: it stands for the kept
    // record of its checklist, so a tap uploads it and a swipe deletes it.
    if (auto kept = newestKeptOf(chosen->ch_checkListID()))
        keptRowIds_[chosen.get()] = *kept;
    else
        keptRowIds_.erase(chosen.get());
    tb_search->setHidden(true);
    tableView->setHidden(false);
    tableView->reloadData();
    return true;
}

// ==== Search ==================================================================

void ChecklistList::searchTextChanged(const std::string& searchText, const std::function<void()>& leave,
                                      const std::function<void(int32_t tab, const std::string& text)>& search) {
    // A change that leaves the text as it was (an empty field emptied) is none.
    if (searchText == shownSearchText_) return;
    shownSearchText_ = searchText;
    if (searchText.empty()) {
        leave();
        return;
    }
    tableView->setHidden(true);
    tb_search->setHidden(false);
    search(flagTab_, searchText);
    sizeSearchTable();
}

void ChecklistList::leaveSearch() {
    if (ways_.cancelForgetsText) shownSearchText_.clear();
    tableView->setHidden(false);
    tb_search->setHidden(true);
    tableView->reloadData();
    dismissKeyboard();
    askFirstPage();
    tableView->setContentOffset(CGPointZero);
}

void ChecklistList::search(const RowsRequest& request) {
    if (!SiUtils::checkNetworkAvailable()) {
        dismissKeyboard();
        if (auto screen = owner()) screen->showAlertBox(kNetworkTitle, kNetworkMessage);
        return;
    }
    uint64_t serial = ++newestSearch_;
    std::weak_ptr<BasePOPViewController> weak = owner_;
    request(
        [this, weak, serial](const std::optional<Rows>& list, const std::string& code, const std::string&) {
            auto screen = weak.lock();
            if (!screen || newestSearch_ != serial) return;
            if (code != "0" || !list) return;
            arrSearch_ = *list;
            tb_search->reloadData();
            sizeSearchTable();
        },
        [this, weak, serial](const NSError& error) {
            auto screen = weak.lock();
            if (!screen || newestSearch_ != serial) return;
            dismissKeyboard();
            screen->showAlertBox(BasePOPViewController::kAlertTitle, error.localizedDescription());
            arrSearch_.clear();
            tb_search->reloadData();
        });
}

void ChecklistList::sizeSearchTable() { ChecklistListParts::sizeSearchTable(tb_search, height_tb_search, arrSearch_.size()); }

void ChecklistList::dismissKeyboard() { searchBar->resignFirstResponder(); }

bool ChecklistList::touchOutsideTables(const UITouch& touch) const {
    if (!touch.view) return true;
    return !touch.view->isDescendantOfView(tableView) && !touch.view->isDescendantOfView(tb_search);
}

// ==== Position and map ============================================================

void ChecklistList::takeFix(CLLocationManager& manager, const CLLocation& fix, const std::optional<CLLocation>& old) {
    ChecklistListParts::logFix(fix, old);
    lat_ = static_cast<float>(fix.coordinate().latitude);
    lng_ = static_cast<float>(fix.coordinate().longitude);
    hasFix_ = true;
    if (locationManager_ && &manager == locationManager_.get()) locationManager_->stopUpdatingLocation();
}

void ChecklistList::showOnMap(const std::shared_ptr<CustomButton>& button, const std::string& screenName) {
    auto& rows = tabList();
    auto row = button->index().row;
    if (row < 0 || row >= static_cast<NSInteger>(rows.size())) return;
    auto screen = owner();
    ChecklistListParts::showRowOnMap(screen ? screen->navigationController() : nullptr,
                                     rows[static_cast<size_t>(row)], screenName);
}

std::optional<std::pair<std::string, std::string>> ChecklistList::checkInPosition() {
    auto screen = owner();
    if (!SiUtils::checkNetworkAvailable()) {
        if (screen) screen->showAlertBox(kNetworkTitle, kNetworkMessage);
        return std::nullopt;
    }
    // The service judges the position: without a fix there is none to send.
    if (!hasFix_) {
        if (screen) screen->showAlertBox(BasePOPViewController::kAlertTitle, kNoFixMessage);
        return std::nullopt;
    }
    char latitude[32], longitude[32];
    std::snprintf(latitude, sizeof latitude, "%f", static_cast<double>(lat_));
    std::snprintf(longitude, sizeof longitude, "%f", static_cast<double>(lng_));
    return std::make_pair(std::string(latitude), std::string(longitude));
}

ChecklistList::Failure ChecklistList::detailFailure(std::function<void(bool)> completion) {
    std::weak_ptr<BasePOPViewController> weak = owner_;
    return [weak, completion](const NSError& error) {
        if (auto screen = weak.lock()) {
            auto [title, message] = ChecklistListParts::detailFailureAlert(error);
            screen->showAlertBox(title, message);
        }
        completion(false);
    };
}
