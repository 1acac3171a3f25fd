// The list half of a checklist list screen (the hub "Bảo trì Pop" and the
// container list): its views, tabs, rows, search, paging and kept rows, and
// the steps both screens take on them the same way. The screen owns one,
// says what its list requests are, and keeps what it does differently.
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

class ChecklistSubmitter;

class ChecklistList : public ChecklistListParts::ListOutlets {
public:
    using Rows = std::vector<std::shared_ptr<CheckListRecord>>;
    using RowsAnswer = ObjectProxyCore::ListCompletion<CheckListRecord>;
    using Failure = ObjectProxyCore::ErrorHandler;
    // Sends one request of rows with the list's answer and failure.
    using RowsRequest = std::function<void(RowsAnswer answered, Failure failed)>;

    static constexpr const char* kRows = "10";
    static constexpr const char* kLostSession = "Mất session, vui lòng đăng nhập lại!";
    static constexpr const char* kNetworkTitle = "Có lỗi xảy ra";
    static constexpr const char* kNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại";
    static constexpr const char* kWaitUploadStatus = "Chờ Upload";
    static constexpr const char* kNoFixMessage = "Chưa xác định được vị trí hiện tại, vui lòng thử lại sau.";

    // `typeChecklist` names the list's kept records in the offline store;
    // `requestPage` asks a page ("1" on) of a list code ("0" all, "1" not
    // done, "2" done), as the screen's getData does.
    ChecklistList(std::string typeChecklist,
                  std::function<void(const std::string& listCode, const std::string& page)> requestPage);

    // ---- State ------------------------------------------------------------------
    // The tab shown: 1 not done, 2 done, 3 waiting for upload.
    int32_t flagTab = 1;
    // The device's last position, and whether there has been one.
    float lat = 0;
    float lng = 0;
    bool hasFix = false;
    // The row being opened or uploaded.
    std::shared_ptr<CheckListRecord> item;
    // The last page asked of the done and of the not-done list.
    int32_t pageActive = 1;
    int32_t pageDeActive = 1;
    // The rows of the last answers, split by tab; the kept rows; the search
    // results.
    Rows arr, arrActive, arrDeActive, arrUploadLater, tempUploadLater, arrSearch;
    // The kept checklists of the offline store, as the screen last read them.
    std::vector<DataBuilding> dataFromSqlite;
    std::shared_ptr<CLLocationManager> locationManager;
    std::shared_ptr<UIBarButtonItem> menuButton;
    std::shared_ptr<ChecklistSubmitter> submitter;
    // The search text as the last change left it.
    std::string shownSearchText;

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
    // The tab buttons as the tab painting takes them.
    ChecklistListParts::ListOutlets tabButtons() const;
    // The rows of the tab shown.
    Rows& tabList();
    // The bar under the tab (`barWidth` wide), the separators, the tab
    // number, and the list shown again in place of the search results.
    void markTab(int32_t tab, CGFloat barWidth);
    // The search field emptied, and the text it held forgotten.
    void clearSearchText();
    // Both lists from their first page again.
    void resetPages();
    // The first page of the tab shown again (the kept rows of tab 3 only
    // redrawn).
    void askFirstPage();
    // The next page of the tab shown at the end of a scroll (tab 3 is only
    // redrawn).
    void askNextPage();

    // ---- The list request ---------------------------------------------------------------
    // One list request of `listCode` with the overlay up: only the newest
    // request of the code is answered, and only while `wanted` says so (none:
    // always); code "3" is the lost-session alert, another code but "0" or
    // a missing list changes nothing, a transport failure is the network
    // alert. `rows` gets the rows of an answer that counts.
    void requestRows(const std::string& listCode, const RowsRequest& request, std::function<bool()> wanted,
                     std::function<void(const Rows& rows)> rows);
    // The kept rows of the list's type, made again from dataFromSqlite;
    // `made` sees each row and its record.
    void listKept(const std::function<void(const std::shared_ptr<CheckListRecord>& row, const DataBuilding& kept)>& made);
    // The answered rows (`arr`) split into done and not done, leaving out
    // the kept ones; the list redrawn on the main queue.
    void splitRows();
    // The kept checklists of the offline store read again; both lists from
    // their first page.
    void readKept();
    // A waiting row tapped: it becomes `item`, and the kept record it was
    // made from is the one an upload sends (two kept copies of one
    // checklist are two rows, each with its own record).
    void chooseKept(const std::shared_ptr<CheckListRecord>& row);
    // The chosen row's kept record as the offline store holds it now, read
    // again before every try: an upload writes each stored photograph into
    // it, so a retry starts from there. None when the record is gone or the
    // store cannot be read.
    std::optional<DataBuilding> chosenKeptAsStored();
    // The kept record a waiting row was made from, as last read; none for
    // another row.
    const DataBuilding* keptSource(const std::shared_ptr<CheckListRecord>& row) const;
    // A kept checklist the service accepted: deleted from the store and the
    // list, and the lists asked again from their first page.
    void forgetUploaded(const DataBuilding& kept);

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
    // The list again in place of the search results, from its first page.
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

    std::string typeChecklist_;
    std::function<void(const std::string&, const std::string&)> requestPage_;
    std::weak_ptr<BasePOPViewController> owner_;
    // The newest list request of each list code, and of the search.
    std::map<std::string, uint64_t> newestList_;
    // The store's row id of each waiting row, and of the row chosen last.
    std::map<const CheckListRecord*, int64_t> keptRowIds_;
    std::optional<int64_t> chosenKeptRow_;
    uint64_t listSerial_ = 0;
    uint64_t newestSearch_ = 0;
};
