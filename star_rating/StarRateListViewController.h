// The two lists into the POP star rating, one screen made from a
// descriptor: the inspector's "Danh sách chờ đánh giá"
// (ListPopEvaluateViewController, menu 282) and the observer's "Danh sách
// chờ ý kiến" (ListPopConfirmFromObserverViewController, menu 292).
//
// Two tabs (1 not done, 2 done) filled from pages of ten rows of the main
// web service: every appearance loads filter "2" page "1" (both tabs), the
// tab buttons, pulling to refresh and leaving a search load the tab's first
// page (filter "0" or "1"), each scroll that comes to rest the tab's next
// page. Every load rebuilds both tabs from the rows loaded since the last
// first page: "isActive" "1" goes to tab 2, anything else to tab 1. A text
// in the search bar searches the rating codes of the tab; a chosen hit
// becomes the tab's only row. An answer for a tab or a search text no
// longer shown is dropped.
//
// A row opens its rating: the rating state is cleared, both mode flags are
// set (a tab-1 row that is not rated yet opens in the descriptor's mode,
// every other row read-only), the document is loaded into the state and
// step 1 pushed. Only a document opens anything: "2901" shows the server's
// message, "3" the lost-session alert, another code the message under
// "Thông Báo"; a failed request only takes the overlay down.
//
// The map button of a row opens the map search screen in mode 8 with the
// row's object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/controls/CustomControls.h"
#include "foundation/controls/CustomUISearchbar.h"
#include "platform/core/UIColor.h"
#include "platform/ui/UIKit.h"
#include "star_rating/BasePOPStarRateViewController.h"
#include "star_rating/StarPopRateProxy.h"

class CheckListRecord;

struct StarRateListDescriptor {
    using PageRequest = void (StarPopRateProxy::*)(const std::string&, const std::string&, const std::string&,
                                                   StarPopRateProxy::ListCompletion, BaseProxy::ErrorHandler);
    using SearchRequest = void (StarPopRateProxy::*)(int32_t, const std::string&, StarPopRateProxy::ListCompletion,
                                                     BaseProxy::ErrorHandler);

    std::string nibName;
    std::string title;
    std::string searchBarOutlet;
    PageRequest page = nullptr;
    SearchRequest search = nullptr;
    // The mode flags of a tab-1 row not rated yet.
    bool tab1Complete = false;
    bool tab1Waiting = false;
    // The tab-1 status drawn apart, its colour and image (other texts:
    // 119, 211, 83 and "ic_inprogress").
    std::string tab1Status;
    UIColor tab1StatusColour;
    std::string tab1StatusImage;

    static const StarRateListDescriptor& evaluate();
    static const StarRateListDescriptor& observer();
};

class StarRateListViewController : public BasePOPStarRateViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate,
                                   public UISearchBarDelegate {
public:
    static constexpr const char* kRows = "10";
    static constexpr const char* kNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại";
    static constexpr const char* kStep1Nib = "POPStarRateStep1ViewController";

    explicit StarRateListViewController(const StarRateListDescriptor& descriptor);
    const StarRateListDescriptor& descriptor() const { return descriptor_; }

    // ---- State ---------------------------------------------------------------------
    int32_t flagTab() const { return flagTab_; }
    int32_t currentPageDeActive_Pop() const { return currentPageDeActive_Pop_; }
    int32_t currentPageActive_Pop() const { return currentPageActive_Pop_; }
    using Rows = std::vector<std::shared_ptr<CheckListStarPopRecord>>;
    const Rows& arr() const { return arr_; }
    const Rows& arrDeActive() const { return arrDeActive_; }
    const Rows& arrActive() const { return arrActive_; }
    const Rows& arrSearch() const { return arrSearch_; }
    std::shared_ptr<CheckListStarPopRecord> item() const { return item_; }
    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<UITableView> tb_search() const { return tb_search_; }
    std::shared_ptr<CustomUISearchbar> searchBar() const { return searchBar_; }
    std::shared_ptr<NSLayoutConstraint> height_tb_search() const { return height_tb_search_; }
    std::shared_ptr<UIView> viewOrange() const { return viewOrange_; }

    // ---- Life cycle --------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void setupMenuBarButtonItems();
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    void leftSideMenuButtonPressed();
    void setUpTableView();
    void setupPullToRefresh();
    void showAlertBox(const std::string& title, const std::string& message) override;
    void initDimmissKeyboard() override;
    void dismissKeyboard() override;
    bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>& recognizer, const UITouch& touch) override;

    // ---- Lists ---------------------------------------------------------------------------
    void getData(const std::string& filter, const std::string& PageNum, const std::string& RowNum);
    void btDeActive_touchUpInside();
    void btActive_touchUpInside();
    void pullToRefresh();
    void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) override;
    NSInteger numberOfSectionsInTableView(const std::shared_ptr<UITableView>& tableView) override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

    // ---- Opening a rating ------------------------------------------------------------------
    void checkCell(const std::shared_ptr<CheckListStarPopRecord>& row);
    void loadDataPOPStarRate(const std::string& code, std::function<void(bool loaded)> completion);
    void checkLocation(const std::shared_ptr<CustomButton>& button);

    // ---- Search ------------------------------------------------------------------------------
    void textDidChange(const std::shared_ptr<UISearchBar>& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    void searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    void searchByCode(int32_t tab, const std::string& Keyword);
    void setSizeTableSearch();
    // The search table's height: A = H − Y − (bar + status + M), M 220 for
    // a screen 812 or 896 high, else 160 (truncated); R × N when that fits
    // in A, else A.
    static CGFloat searchTableHeight(CGFloat screenHeight, CGFloat tableY, CGFloat navigationBarHeight,
                                     CGFloat statusBarHeight, CGFloat rowHeight, size_t hits);

    // The map screen's checklist row for a rating row (its object fields).
    static std::shared_ptr<CheckListRecord> mapRow(const CheckListStarPopRecord& row);

private:
    std::weak_ptr<StarRateListViewController> weakList() { return sharedAs<StarRateListViewController>(); }
    std::shared_ptr<UIButton> makeTab(const char* outlet, const char* title, CGFloat x, CGFloat width,
                                      void (StarRateListViewController::*action)());
    void selectTab(int32_t tab);
    void leaveSearch();
    Rows& tabList();
    std::string tabFilter() const { return flagTab_ == 2 ? "1" : "0"; }
    void openStepOne();

    const StarRateListDescriptor& descriptor_;
    int32_t flagTab_ = 1;
    int32_t currentPageDeActive_Pop_ = 0;
    int32_t currentPageActive_Pop_ = 0;
    Rows arr_, arrDeActive_, arrActive_, arrSearch_;
    std::shared_ptr<CheckListStarPopRecord> item_;
    std::shared_ptr<UITableView> tableView_, tb_search_;
    std::shared_ptr<CustomUISearchbar> searchBar_;
    std::shared_ptr<NSLayoutConstraint> height_tb_search_;
    std::shared_ptr<UIView> viewOrange_;
    std::shared_ptr<UIButton> btDeActive_, btActive_;
    std::shared_ptr<UIActivityIndicatorView> mainPOPActivityIndicatorView_;
    // Raised by each tab change: an answer asked for before it is dropped.
    uint64_t tabGeneration_ = 0;
};

class ListPopEvaluateViewController : public StarRateListViewController {
public:
    static constexpr const char* kNibName = "ListPopEvaluateViewController";
    ListPopEvaluateViewController() : StarRateListViewController(StarRateListDescriptor::evaluate()) {}
    std::shared_ptr<CustomUISearchbar> searchBar_checkListPopRate() const { return searchBar(); }
    void searchCheckListStarPopByCode(int32_t tab, const std::string& Keyword) { searchByCode(tab, Keyword); }
};

class ListPopConfirmFromObserverViewController : public StarRateListViewController {
public:
    static constexpr const char* kNibName = "ListPopConfirmFromObserverViewController";
    ListPopConfirmFromObserverViewController() : StarRateListViewController(StarRateListDescriptor::observer()) {}
    std::shared_ptr<CustomUISearchbar> searchBar_checkListPopConfirm() const { return searchBar(); }
    void searchCheckListStarPopConfirmFromObserverByCode(int32_t tab, const std::string& Keyword) {
        searchByCode(tab, Keyword);
    }
};
