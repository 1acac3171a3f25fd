// The list half of a checklist list screen (the hub "Bảo trì Pop" and the
// container list): its views, tabs, rows, search, paging and kept rows, and
// the steps both screens take on them the same way. The list alone changes
// its state, through its operations; the screen owns one, gives it the
// request of a page and, in its Ways, says where it differs, and keeps what
// it does alone (what a tap opens, the upload of a kept checklist). The
// list asks its pages through that request and takes the answers itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checklists/hub/BasePOPViewController.h"
#include "checklists/hub/ChecklistListParts.h"
#include "foundation/store/CoreDataHandler.h"
#include "objects/CheckListRecord.h"
#include "objects/ObjectProxyCore.h"
#include "platform/ui/UIKit.h"

class ChecklistList : private ChecklistListParts::ListOutlets {
public:
    using Rows = std::vector<std::shared_ptr<CheckListRecord>>;
    using RowsAnswer = ObjectProxyCore::ListCompletion<CheckListRecord>;
    using Failure = ObjectProxyCore::ErrorHandler;
    // Sends one request of rows with the list's answer and failure.
    using RowsRequest = std::function<void(RowsAnswer answered, Failure failed)>;
    // Sends the request of one page of a list code ("0" all, "1" not done,
    // "2" done), the page ("1" on) and the rows per page, with the list's
    // answer and failure: the one thing the two lists ask differently.
    using PageRequest = std::function<void(const std::string& listCode, const std::string& page,
                                           const std::string& rows, RowsAnswer answered, Failure failed)>;

    static constexpr const char* kRows = "10";
    static constexpr const char* kLostSession = "Mất session, vui lòng đăng nhập lại!";
    static constexpr const char* kNetworkTitle = "Có lỗi xảy ra";
    static constexpr const char* kNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại";
    static constexpr const char* kWaitUploadStatus = "Chờ Upload";
    static constexpr const char* kNoFixMessage = "Chưa xác định được vị trí hiện tại, vui lòng thử lại sau.";

    // ---- Paging -----------------------------------------------------------------
    // Both lists page alike: pages of kRows rows; the end of every scroll
    // of tab 1 or 2 asks that tab's next page (tab 3 is only redrawn), its
    // counter taken as 1 when 0 and kept until a reset; every answer with
    // rows goes through takePage, where a first page replaces the rows
    // received before and a later page adds its rows after them. An empty
    // later page adds nothing: the rows shown stay and the next page adds
    // to them. What the two lists do differently is the screen's rule.
    struct PagingRule {
        // The container list: no next page while a pull to refresh waits
        // for its answer, and an answer of tab 1 or 2 counts only while
        // that tab is shown. The hub pages on and takes every newest answer.
        bool holdWhileRefreshing = false;
        bool answersOnlyForTabShown = false;
        // The hub rebuilds its tabs only from an answer with rows, walking
        // them through the chosen row, which is none afterwards: an answer
        // without rows leaves the tabs and the chosen row as they were (an
        // empty first page still forgets the rows before it). The container
        // list builds its tabs from every answer, so an empty first page
        // empties them, and keeps its chosen row.
        bool rebuildsOnlyFromRows = false;
    };
    // The rest of what the two screens do differently with the list.
    struct Ways {
        PagingRule paging;
        // The container list: the bar under the waiting tab is a full
        // third wide (the others one less the separator).
        bool waitingBarFullWidth = false;
        // The hub: the waiting tab empties the search results too (the
        // container list keeps them there).
        bool waitingTabDropsResults = false;
        // The hub: cancelling the search forgets the text it held, so the
        // same text typed again searches again.
        bool cancelForgetsText = false;
    };

    // `typeChecklist` names the list's kept records in the offline store;
    // `requestPage` sends the request of one page.
    ChecklistList(std::string typeChecklist, PageRequest requestPage, Ways ways);

    // ---- State, as read ----------------------------------------------------------
    // The tab shown: 1 not done, 2 done, 3 waiting for upload.
    int32_t flagTab() const { return flagTab_; }
    // The device's last position.
    float lat() const { return lat_; }
    float lng() const { return lng_; }
    // The row being opened or uploaded.
    const std::shared_ptr<CheckListRecord>& item() const { return item_; }
    // The last page asked of the done and of the not-done list.
    int32_t pageActive() const { return pageActive_; }
    int32_t pageDeActive() const { return pageDeActive_; }
    // A pull to refresh waits for its answer.
    bool isRefreshing() const { return refreshing_; }
    // The rows of the last answers (all pages), split by tab; the kept
    // rows as last made and as shown; the search results.
    const Rows& arr() const { return arr_; }
    const Rows& arrActive() const { return arrActive_; }
    const Rows& arrDeActive() const { return arrDeActive_; }
    const Rows& arrUploadLater() const { return arrUploadLater_; }
    const Rows& tempUploadLater() const { return tempUploadLater_; }
    const Rows& arrSearch() const { return arrSearch_; }
    // The kept checklists of the offline store, as the list last read them.
    const std::vector<DataBuilding>& dataFromSqlite() const { return dataFromSqlite_; }
    // The row `row` of the tab shown; none past its end.
    std::shared_ptr<CheckListRecord> shownRow(NSInteger row);
    // The list's views.
    const ChecklistListParts::ListOutlets& views() const { return *this; }

    // ---- Views --------------------------------------------------------------------
    // Takes the views of the list's layout (but its root, which the screen
    // shows); the screen serves both tables and the search bar.
    template <class Screen>
    void adopt(ChecklistListParts::ListOutlets outlets, const std::shared_ptr<Screen>& screen) {
        static_cast<ChecklistListParts::ListOutlets&>(*this) = std::move(outlets);
        // The screen holds its own root view.
        root.reset();
        owner_ = screen;
        for (const auto& list : {tableView, tb_search}) {
            list->setDataSource(std::static_pointer_cast<UITableViewDataSource>(screen));
            list->setDelegate(std::static_pointer_cast<UITableViewDelegate>(screen));
        }
        searchBar->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(screen));
    }
    // A tap on the screen outside the two tables closes the keyboard.
    template <class Screen>
    static void installDismissTap(const std::shared_ptr<Screen>& screen) {
        std::weak_ptr<Screen> weak = screen;
        auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
            if (auto self = weak.lock()) self->dismissKeyboard();
        });
        tap->setCancelsTouchesInView(false);
        tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(screen));
        screen->view()->addGestureRecognizer(tap);
    }
    // The list's pull to refresh runs the screen's pullToRefresh.
    template <class Screen>
    void installPullToRefresh(std::weak_ptr<Screen> weak) {
        ChecklistListParts::installPullToRefresh(tableView, [weak] {
            if (auto self = weak.lock()) self->pullToRefresh();
        });
    }
    // The list's own location manager, started, reporting to the screen.
    void startLocation(const std::shared_ptr<CLLocationManagerDelegate>& screen);

    // ---- Tabs ---------------------------------------------------------------------
    // The first tab shown at load: the tabs sized, the first one painted.
    void setUpTabs();
    // A tab button: the bar under the tab, the separators, the list shown in
    // place of the search results, the search text emptied, the keyboard
    // hidden, the tab painted; tabs 1 and 2 drop the search results and ask
    // their first page; the list back at its top.
    void showTab(int32_t tab);
    // The search field emptied, and the text it held forgotten.
    void clearSearchText();
    // A pull to refresh: the search text emptied, the control's
    // "Refreshing data...", the first page of the tab shown.
    void refresh();
    // The screen came into view: the kept checklists read again and the
    // first page of every list asked.
    void appear();

    // ---- Paging (the rule above) -----------------------------------------------------
    // Both lists from their first page again.
    void resetPaging();
    // The first page of the tab shown again (the kept rows of tab 3 only
    // redrawn).
    void askFirstPage();
    // A scroll of a table ended.
    void scrollEnded();

    // ---- The list request ---------------------------------------------------------------
    // One list request of a list code's page with the overlay up (the
    // screen's getData), and at once, without waiting for its answer, the
    // kept rows made again from dataFromSqlite. Only the newest request of
    // the code is answered; code "3" is the lost-session alert, another code
    // but "0" or a missing list changes nothing, a transport failure is the
    // network alert; the rows of an answer that counts are taken as the
    // paging rule says.
    void askPage(const std::string& listCode, const std::string& page, const std::string& rows = kRows);
    // A row tapped in tab 1 or 2 becomes `item`.
    void chooseRow(const std::shared_ptr<CheckListRecord>& row) { item_ = row; }
    // A waiting row tapped: it becomes `item`, and the kept record it was
    // made from is the one an upload sends (two kept copies of one
    // checklist are two rows, each with its own record). A row made from
    // none (a search pick) sends the kept record of its checklist id, the
    // newer of two.
    void chooseKept(const std::shared_ptr<CheckListRecord>& row);
    // The chosen row's kept record as the offline store holds it now, with
    // its document, read again before every try (an upload files each
    // photograph it stored beside it, so a retry starts from there). The
    // list itself keeps its rows without documents. None when the record is
    // gone or the store cannot be read.
    std::optional<DataBuilding> chosenKeptAsStored();
    // The kept record a waiting row was made from, as last read; none for
    // another row.
    const DataBuilding* keptSource(const std::shared_ptr<CheckListRecord>& row) const;
    // A kept checklist the service accepted: its row (`item`) leaves the
    // waiting rows, the record the store (or, when the store cannot delete
    // it, is never offered again) and the list, and the lists are asked
    // again from their first page. What became of the stored copy.
    CoreDataHandler::AcceptedCopy forgetUploaded(const DataBuilding& kept);
    // A waiting row deleted by the list's delete action: its record leaves
    // the store and the list, the row the tab. False, and nothing changes,
    // when the row has no record or the store refuses.
    bool deleteKept(NSInteger row);

    // ---- Rows and cells ---------------------------------------------------------------
    NSInteger numberOfRows(const std::shared_ptr<UITableView>& list);
    CGFloat rowHeight(const std::shared_ptr<UITableView>& list) const;
    // The cell of a row of the tab shown (its status "Chờ Upload" in tab 3),
    // or of a search result.
    std::shared_ptr<UITableViewCell> cell(const std::shared_ptr<UITableView>& list, const NSIndexPath& indexPath,
                                          const ChecklistListParts::RowLook& look,
                                          std::function<void(const std::shared_ptr<CustomButton>& button)> mapPressed);
    // A search result tapped: the field shows its code and the tab shows only
    // it. False for a tap on the list itself.
    bool pickSearchResult(const std::shared_ptr<UITableView>& list, const NSIndexPath& indexPath);

    // ---- Search ---------------------------------------------------------------------
    // The search text changed: an empty one runs `leave`, another shows the
    // results table and runs `search` on the tab shown.
    void searchTextChanged(const std::string& searchText, const std::function<void()>& leave,
                           const std::function<void(int32_t tab, const std::string& text)>& search);
    // The list again in place of the search results, from its first page
    // (the search field's cancel button, or its text emptied).
    void leaveSearch();
    // One search with the network up; only the newest search is answered.
    void search(const RowsRequest& request);
    void sizeSearchTable();
    void dismissKeyboard();
    // The dismissing tap takes no touch on the tables.
    bool touchOutsideTables(const UITouch& touch) const;

    // ---- Position and map ---------------------------------------------------------------
    void takeFix(CLLocationManager& manager, const CLLocation& fix, const std::optional<CLLocation>& old);
    // The map button of a row: the row's object on the map screen.
    void showOnMap(const std::shared_ptr<CustomButton>& button, const std::string& owner);
    // The position sent with a check-in ("%f"); none, after its alert, when
    // the network is down or there has been no fix yet.
    std::optional<std::pair<std::string, std::string>> checkInPosition();
    // The failure of a checklist document asked: its alert, then
    // `completion(false)`.
    Failure detailFailure(std::function<void(bool)> completion);

private:
    std::shared_ptr<BasePOPViewController> owner() const { return owner_.lock(); }
    // The tab buttons as the tab painting takes them.
    ChecklistListParts::ListOutlets tabButtons() const;
    // The rows of the tab shown.
    Rows& tabList();
    // The bar under the tab, the separators, the tab number, and the list
    // shown again in place of the search results.
    void markTab(int32_t tab);
    // The next page of the tab shown (tab 3 is only redrawn).
    void askNextPage();
    // Whether an answer of `listCode` still counts when it comes.
    bool answerCounts(const std::string& listCode) const;
    // The rows of an answered page `page` of a list request.
    void takePage(const Rows& rows, int page);
    // The kept rows of the list's type, made again from dataFromSqlite,
    // each with the status it shows ("Chờ Upload").
    void listKept();
    // The answered rows (`arr`) split into done and not done, leaving out
    // the kept ones; the list redrawn on the main queue.
    void splitRows();
    // The kept checklists of the offline store read again; both lists from
    // their first page.
    void readKept();
    // The waiting tab shown: an empty list, or one the store cannot keep
    // more in, is never left unexplained (the phone's storage is full, the
    // kept work cannot be read).
    void sayWhyKeptMayBeMissing();
    // The store id of the newest kept record of the list's type with that
    // checklist id, as last read.
    std::optional<int64_t> newestKeptOf(const std::string& checklistId) const;

    std::string typeChecklist_;
    PageRequest requestPage_;
    Ways ways_;
    std::weak_ptr<BasePOPViewController> owner_;

    int32_t flagTab_ = 1;
    float lat_ = 0;
    float lng_ = 0;
    bool hasFix_ = false;
    std::shared_ptr<CheckListRecord> item_;
    int32_t pageActive_ = 1;
    int32_t pageDeActive_ = 1;
    bool refreshing_ = false;
    Rows arr_, arrActive_, arrDeActive_, arrUploadLater_, tempUploadLater_, arrSearch_;
    std::vector<DataBuilding> dataFromSqlite_;
    std::shared_ptr<CLLocationManager> locationManager_;
    // The search text as the last change left it.
    std::string shownSearchText_;

    // The newest list request of each list code, and of the search.
    std::map<std::string, uint64_t> newestList_;
    uint64_t listSerial_ = 0;
    uint64_t newestSearch_ = 0;
    // The store's row id of each waiting row, and of the row chosen last.
    std::map<const CheckListRecord*, int64_t> keptRowIds_;
    std::optional<int64_t> chosenKeptRow_;
};
