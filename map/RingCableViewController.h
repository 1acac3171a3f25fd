// The route chooser (nib "RingCableViewController"): the bar under the
// backbone route map's navigation bar. Three letters or more ask for route
// names ("AutoNameListRingTruc", layer "truc"); a pick submits the route:
// the map clears and loads its star rating, and the chooser asks for the
// route's segments and pillars page by page, handing each page to the map,
// as long as the map's paging flag ("isLoadCabTruc", "isLoadPilTruc") says
// more rows follow. While a pillar page is on its way the chooser takes no
// touch.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/controls/CustomUISearchbar.h"
#include "objects/RouteRecords.h"
#include "platform/core/NSError.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIKit.h"

// What the chooser asks of the route map; every operation optional.
class RingTrucCableDelegate {
public:
    virtual ~RingTrucCableDelegate() = default;
    virtual void searchRouteCableID(const std::vector<std::shared_ptr<RouterCableByIDRecord>>& list,
                                    const std::string& page, const std::string& id) {
        (void)list, (void)page, (void)id;
    }
    virtual void searchDeviceRouteCableID(const std::vector<std::shared_ptr<DeviceRouteCableRecord>>& list,
                                          const std::string& page, const std::string& id) {
        (void)list, (void)page, (void)id;
    }
    virtual void createShowStarRateVC(const std::string& name, const std::string& RouteCableId) {
        (void)name, (void)RouteCableId;
    }
    virtual void showMBProcess() {}
    virtual void hideMBProcess() {}
    virtual void clearMap() {}
};

class RingCableViewController : public UIViewController,
                                public UISearchBarDelegate,
                                public UITableViewDataSource,
                                public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "ObjectNameIndefineCell";
    static constexpr const char* kCabPagingKey = "isLoadCabTruc";
    static constexpr const char* kPilPagingKey = "isLoadPilTruc";
    // The characters that keep a text from being asked for.
    static bool refusesText(const std::string& text);

    RingCableViewController();

    // The route map (held weakly: the map holds the chooser).
    std::shared_ptr<RingTrucCableDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<RingTrucCableDelegate>& d) { delegate_ = d; }

    std::shared_ptr<CustomUISearchbar> txtSearch() const { return txtSearch_; }
    std::shared_ptr<UIButton> btn_Search() const { return btn_Search_; }
    std::shared_ptr<UIButton> btn_Cancel() const { return btn_Cancel_; }
    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<ListNameRingTrucRecord>>& entriesMenuList() const { return entriesMenuList_; }
    const std::optional<std::string>& objectID() const { return objectID_; }
    std::shared_ptr<UIAlertView> alertViewwating() const { return alertViewwating_; }

    void loadView() override;
    void viewDidLoad() override;
    void setLayoutButton();
    void createTableView();
    void hiddenTableObjectName(bool hidden);

    void onButtonSearch();
    void onButtonCancel();
    void onSubmit();
    void cancelKeyboard();
    // A touch on the chooser's background ends the typing.
    void touchesEnded(const std::vector<UITouch>& touches) override;
    void dismiss();
    void GetAutonameListNameRingTruc(
        const std::string& text, const std::string& CabLayer,
        std::function<void(const std::vector<std::shared_ptr<ListNameRingTrucRecord>>&)> success);
    void GetRouteCableID(const std::string& routeId, const std::string& PageNum);
    void GetDeviceRouteCableByID(const std::string& routeId, const std::string& PageNum);
    // "Thông Báo" with "message (code)".
    void showAlertMessage(const std::string& message, const std::string& errorCode);
    void showAlertBox(const std::string& title, const std::string& message);
    void showAlertProcessing(const std::string& title, const std::string& message) { showAlertBox(title, message); }
    void showAlertWaiting();
    void hideAlertWaiting();

    void textDidChange(const std::shared_ptr<UISearchBar>& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    void searchBarResultsListButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

    std::string screenName() const override { return "RingCableViewController"; }

private:
    // The pillar chain's guard: the chooser takes touches again.
    void setPillarLoading(bool loading);
    // A refused page: the service's message and code, unless the code is
    // empty.
    void pageRefused(const std::string& code, const std::string& message);
    void pageFailed(const NSError& error);
    static bool moreRows(const char* key);

    std::weak_ptr<RingTrucCableDelegate> delegate_;
    std::shared_ptr<CustomUISearchbar> txtSearch_;
    std::shared_ptr<UIButton> btn_Search_;
    std::shared_ptr<UIButton> btn_Cancel_;
    std::shared_ptr<UITableView> tableView_;
    std::vector<std::shared_ptr<ListNameRingTrucRecord>> entriesMenuList_;
    std::optional<std::string> objectID_;
    std::shared_ptr<UIAlertView> alertViewwating_;
    // The number of the latest text asked for: an answer to an older text
    // (answers may overtake each other) changes nothing.
    uint64_t suggestionRound_ = 0;
};
