/*
 * Runs a star rating list with two tabs, a search by code and the opening of a rating; a
 * descriptor supplies the titles, requests and flags that set the two lists apart. getData fetches
 * pages into arr_ and splits them into the two tab lists, and tabList() picks the one that
 * flagTab_ shows. Search hits live apart in arrSearch_ until one is chosen. A tapped row goes
 * through checkCell and loadDataPOPStarRate, which fills the shared proxy before step one is
 * pushed. Answers come late, so callbacks hold the screen weakly and compare tabGeneration_ before
 * they change the lists.
 */
#include "star_rating/StarRateListViewController.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/controls/BarButtons.h"
#include "checklists/hub/ChecklistMapScreen.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/CheckListRecord.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIRefreshControl.h"
#include "star_rating/StarRateCells.h"
#include "star_rating/StarRatingDocument.h"

namespace {

// Reuse identifier of the plain search rows. No nib is registered for it here, so
// cellForRowAtIndexPath creates the cell itself when none can be reused.
constexpr const char* kStarSearchCell = "SimpleTableItem";
// With the tab top below it fixes the vertical layout of loadView: the search bar starts at 64 +
// 43 = 107 and both tables at 107 + 44 = 151.
constexpr CGFloat kStarTabHeight = 43;
constexpr CGFloat kStarTabTop = 64;

UIColor starRgb(int red, int green, int blue) {
    // Dividing by 255.0 keeps the fraction: 200 becomes about 0.784, where an integer division
    // would give 0.
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

}  // namespace

// The descriptor is built on the first call and lives until the program ends, so the reference can
// be kept. The two member pointers choose the proxy requests that getData and searchByCode call,
// and both must have the signature those methods use.
const StarRateListDescriptor& StarRateListDescriptor::evaluate() {
    static const StarRateListDescriptor descriptor{"ListPopEvaluateViewController",
                                                   "Danh sách chờ đánh giá",
                                                   "searchBar_checkListPopRate",
                                                   &StarPopRateProxy::getListStarPopByUser,
                                                   &StarPopRateProxy::GetCheckListStarPopByCode,
                                                   false,
                                                   false,
                                                   "Chưa thực hiện",
                                                   starRgb(255, 200, 44),
                                                   "ic_deactive"};
    return descriptor;
}

// Differs from evaluate in its texts, requests, status colour and icon, and in the second of the
// two flags, which is true here. checkCell hands the flags on to ShareData when a row is opened
// for work.
const StarRateListDescriptor& StarRateListDescriptor::observer() {
    static const StarRateListDescriptor descriptor{"ListPopConfirmFromObserverViewController",
                                                   "Danh sách chờ ý kiến",
                                                   "searchBar_checkListPopConfirm",
                                                   &StarPopRateProxy::getListConfirmFromObserver,
                                                   &StarPopRateProxy::GetCheckListConfirmFromObserveByCode,
                                                   false,
                                                   true,
                                                   "Chưa nhận xét",
                                                   starRgb(255, 144, 82),
                                                   "ic_active_wait_rating"};
    return descriptor;
}

StarRateListViewController::StarRateListViewController(const StarRateListDescriptor& descriptor)
    : BasePOPStarRateViewController(descriptor.nibName), descriptor_(descriptor) {}

// ==== Layout =======================================================================

std::shared_ptr<UIButton> StarRateListViewController::makeTab(const char* outlet, const char* title, CGFloat x,
                                                              CGFloat width,
                                                              void (StarRateListViewController::*action)()) {
    // The handler is passed as a member pointer, so one function builds both tabs.
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(x, kStarTabTop, width, kStarTabHeight));
    button->setOutletName(outlet);
    button->setTitle(title);
    // The button belongs to the view of this screen; a strong pointer in its handler would make
    // the two keep each other alive.
    auto weak = weakList();
    button->addTarget(
        [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        },
        UIControlEventTouchUpInside);
    return button;
}

// Builds the view tree by hand in place of a nib. The order of addSubview is the stacking order:
// the orange marker goes in before the tab buttons and so lies under them, and the search table
// after the main table and so above it.
void StarRateListViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    CGFloat height = bounds.size.height;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    viewOrange_ = std::make_shared<UIView>(CGRectMake(0, kStarTabTop, width / 2 - 1, kStarTabHeight));
    viewOrange_->setOutletName("viewOrange");
    root->addSubview(viewOrange_);
    btDeActive_ = makeTab("btDeActive", "Chưa thực hiện", 0, width / 2,
                          &StarRateListViewController::btDeActive_touchUpInside);
    btActive_ = makeTab("btActive", "Đã thực hiện", width / 2, width / 2,
                        &StarRateListViewController::btActive_touchUpInside);
    root->addSubview(btDeActive_);
    root->addSubview(btActive_);
    CGFloat top = kStarTabTop + kStarTabHeight;
    searchBar_ = std::make_shared<CustomUISearchbar>(CGRectMake(0, top, width, 44));
    searchBar_->setOutletName(descriptor_.searchBarOutlet);
    searchBar_->setPlaceholder("Mã đánh giá");
    root->addSubview(searchBar_);
    CGFloat listTop = top + 44;
    tableView_ = std::make_shared<UITableView>(CGRectMake(0, listTop, width, height - listTop));
    tableView_->setOutletName("tableView");
    root->addSubview(tableView_);
    // Starts hidden with height 0; setSizeTableSearch gives it a height once there is something to
    // search.
    tb_search_ = std::make_shared<UITableView>(CGRectMake(0, listTop, width, 0));
    tb_search_->setOutletName("tb_search");
    tb_search_->setHidden(true);
    root->addSubview(tb_search_);
    height_tb_search_ = std::make_shared<NSLayoutConstraint>(0);
    height_tb_search_->setOutletName("height_tb_search");
    root->addConstraint(height_tb_search_);
    mainPOPActivityIndicatorView_ =
        std::make_shared<UIActivityIndicatorView>(CGRectMake(width / 2 - 10, listTop, 20, 20));
    mainPOPActivityIndicatorView_->setOutletName("mainPOPActivityIndicatorView");
    root->addSubview(mainPOPActivityIndicatorView_);
    setView(root);
    // The lock gives a pointer only while a shared_ptr owns this controller, so this code cannot
    // move into the constructor.
    auto self = weakList().lock();
    // Both tables share this object as data source and delegate, which is why the table methods
    // below first compare the list they are given with tb_search_.
    for (const auto& list : {tableView_, tb_search_}) {
        list->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
        list->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    }
    searchBar_->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(self));
}

void StarRateListViewController::viewDidLoad() {
    BasePOPStarRateViewController::viewDidLoad();
    setupMenuBarButtonItems();
    // Registers the nib before the first rows are loaded, as dequeuing a cell by index path needs
    // a registered identifier.
    setUpTableView();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setupPullToRefresh();
    mainPOPActivityIndicatorView_->setHidden(true);
    getTokenUploadImage();
    initDimmissKeyboard();
    CGFloat width = SiUtils::getScreenFrameSize().width;
    viewOrange_->setFrame(CGRectMake(0, 0, width / 2 - 1, kStarTabHeight));
    // The not-done tab is the one shown first; later changes go through selectTab.
    flagTab_ = 1;
}

// Runs each time the screen comes back, for example after a rating was left. Both counters return
// to 1 and page 1 is fetched again, so a non-empty answer replaces the rows collected before.
void StarRateListViewController::viewDidAppear(bool) {
    currentPageDeActive_Pop_ = 1;
    currentPageActive_Pop_ = 1;
    getData("2", "1", kRows);
}

void StarRateListViewController::viewDidLayoutSubviews() {
    BasePOPStarRateViewController::viewDidLayoutSubviews();
    // On systems up to 11.0 the view is placed again after each layout pass, starting 64 points
    // down and shortened by the same 64 so that its bottom edge stays on the screen's.
    if (VeveHelper::curentOSVesion() <= 11.0) {
        CGSize screen = SiUtils::getScreenFrameSize();
        view()->setFrame(CGRectMake(0, 64, screen.width, screen.height - 64));
    }
}

void StarRateListViewController::setupMenuBarButtonItems() {
    setTitle(descriptor_.title);
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> StarRateListViewController::leftMenuBarButtonItem() {
    auto weak = weakList();
    // The bar item is kept by the navigation item of this screen, hence the weak capture.
    return starBarButton("ic_menu_left", "Menu", [weak] {
        if (auto self = weak.lock()) self->leftSideMenuButtonPressed();
    });
}

void StarRateListViewController::leftSideMenuButtonPressed() {
    BarButtons::toggleLeftMenuAndSetUp(weakList());
}

void StarRateListViewController::setUpTableView() {
    tableView_->registerNib(MainPOPStarRateTableViewCell::kNibName, MainPOPStarRateTableViewCell::kNibName);
}

void StarRateListViewController::setupPullToRefresh() {
    auto refresh = std::make_shared<UIRefreshControl>();
    refresh->setOutletName("refreshControl");
    refresh->setAttributedTitle(NSAttributedString("Pulling to refresh events...", std::nullopt, UIColor::whiteColor()));
    auto weak = weakList();
    refresh->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->pullToRefresh();
        },
        UIControlEventValueChanged);
    // Lets the table be pulled even when its rows do not fill the height; otherwise a short list
    // could not be refreshed.
    tableView_->setAlwaysBounceVertical(true);
    tableView_->setRefreshControl(refresh);
}

void StarRateListViewController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), title, message, "OK");
}

void StarRateListViewController::initDimmissKeyboard() { BasePOPStarRateViewController::initDimmissKeyboard(); }

void StarRateListViewController::dismissKeyboard() { searchBar_->resignFirstResponder(); }

// Decides which touches the gesture recognizer may take. Touches on either table or on anything
// inside them are refused, so that tapping a row still selects it; a touch without a view is
// accepted.
bool StarRateListViewController::shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&, const UITouch& touch) {
    if (!touch.view) return true;
    for (const auto& list : {tableView_, tb_search_})
        if (touch.view == list || touch.view->isDescendantOfView(list)) return false;
    return true;
}

// ==== Lists =========================================================================

StarRateListViewController::Rows& StarRateListViewController::tabList() {
    // Gives a reference, and didSelectRowAtIndexPath assigns through it, so the result must not
    // become a copy. Any tab value other than 2 means the not-done list.
    return flagTab_ == 2 ? arrActive_ : arrDeActive_;
}

void StarRateListViewController::getData(const std::string& filter, const std::string& PageNum,
                                         const std::string& RowNum) {
    auto weak = weakList();
    // Remembered by value when the request starts and compared when the answer comes. selectTab
    // raises the counter, so page 2 of the tab just left is not added to the rows of the new one.
    uint64_t generation = tabGeneration_;
    // The page number is needed again in the callback to choose between adding and replacing; a
    // text that is no number gives 0 and counts as a first page.
    int page = std::atoi(PageNum.c_str());
    auto proxy = ShareData::instance()->starPopRateProxy();
    ((*proxy).*descriptor_.page)(
        filter, PageNum, RowNum,
        [weak, generation, page](const std::optional<Rows>& rows, const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self || self->tabGeneration_ != generation) return;
            // Code "3" is the lost session and has its own alert; other codes besides "0" end at
            // the next check without a message.
            if (code == "3") {
                self->showAlertBoxLostSession(kAlertTitle, StarPopRateProxy::kLostSession);
                return;
            }
            // An empty page leaves arr_ and both tab lists as they are, so scrolling past the last
            // page does not clear the table.
            if (code != "0" || !rows || rows->empty()) return;
            // Page 2 and later are added at the end, anything lower replaces the rows: after 20
            // rows from page 1, a page 2 with 5 rows makes 25.
            if (page >= 2)
                self->arr_.insert(self->arr_.end(), rows->begin(), rows->end());
            else
                self->arr_ = *rows;
            Rows done, notDone;
            // Splits the whole of arr_, not just the new page, and keeps the order within each
            // list. Only "1" counts as done; "0", "" and any other text go to the not-done list.
            for (const auto& row : self->arr_) (row->ch_isActive() == "1" ? done : notDone).push_back(row);
            self->arrActive_ = std::move(done);
            self->arrDeActive_ = std::move(notDone);
            // The lists have already changed when this runs, and the table reloads a little later.
            // In between it may still ask with old row numbers, which the range checks in the
            // table methods catch.
            DispatchQueue::main()->async([weak] {
                if (auto again = weak.lock()) again->tableView_->reloadData();
            });
        },
        [weak, generation](const NSError&) {
            auto self = weak.lock();
            if (!self || self->tabGeneration_ != generation) return;
            self->showAlertBox(kErrorTitle, kNetworkMessage);
        });
}

// Order counts here: flagTab_ is set before the table reloads and before tabFilter() is read, and
// the generation is raised before the new request so that this request carries the new number.
void StarRateListViewController::selectTab(int32_t tab) {
    CGFloat width = SiUtils::getScreenFrameSize().width;
    // Moves the marker under the chosen half: on a width of 375 it starts at 0 for tab 1 and at
    // 187.5 for tab 2.
    viewOrange_->setFrame(CGRectMake(tab == 1 ? 0 : width / 2, 0, width / 2, kStarTabHeight));
    flagTab_ = tab;
    // Makes answers still on their way for the old tab, of pages and of searches alike, fail their
    // check.
    ++tabGeneration_;
    tb_search_->setHidden(true);
    tableView_->setHidden(false);
    // Shows the rows already held for this tab at once, until the answer to the request below
    // replaces them.
    tableView_->reloadData();
    arrSearch_.clear();
    tb_search_->reloadData();
    currentPageDeActive_Pop_ = 1;
    currentPageActive_Pop_ = 1;
    searchBar_->setText("");
    dismissKeyboard();
    getData(tabFilter(), "1", kRows);
    tableView_->setContentOffset(CGPointZero);
}

void StarRateListViewController::btDeActive_touchUpInside() { selectTab(1); }

void StarRateListViewController::btActive_touchUpInside() { selectTab(2); }

void StarRateListViewController::pullToRefresh() {
    searchBar_->setText("");
    if (auto refresh = tableView_->refreshControl()) {
        refresh->setAttributedTitle(NSAttributedString("Refreshing data...", std::nullopt, UIColor::blueColor()));
        // The spinner ends before the request is sent, so it does not tell when the new rows have
        // come.
        refresh->endRefreshing();
    }
    currentPageDeActive_Pop_ = 1;
    currentPageActive_Pop_ = 1;
    getData(tabFilter(), "1", kRows);
}

// Asks for the next page each time a scroll with momentum comes to rest; the position in the list
// is not looked at.
void StarRateListViewController::scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>&) {
    // A reference, so that raising it changes the counter of the tab on show and leaves the other
    // alone.
    int32_t& counter = flagTab_ == 2 ? currentPageActive_Pop_ : currentPageDeActive_Pop_;
    // A counter of 0 is lifted to 1 first, so the page asked for is never below 2 and the answer
    // is added to the list, not put in its place.
    if (counter == 0) counter = 1;
    if (counter < 0) return;
    ++counter;
    getData(tabFilter(), std::to_string(counter), kRows);
}

NSInteger StarRateListViewController::numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) { return 1; }

NSInteger StarRateListViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>& list, NSInteger) {
    if (list == tb_search_) return static_cast<NSInteger>(arrSearch_.size());
    return static_cast<NSInteger>(tabList().size());
}

CGFloat StarRateListViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>& list,
                                                            const NSIndexPath&) {
    // 195 is the height MainPOPStarRateTableViewCell is laid out for; a change there has to be
    // made here too.
    return list == tb_search_ ? 44 : 195;
}

std::shared_ptr<UITableViewCell> StarRateListViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& list, const NSIndexPath& indexPath) {
    if (list == tb_search_) {
        auto cell = list->dequeueReusableCellWithIdentifier(kStarSearchCell);
        if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, kStarSearchCell);
        // The hits may have been cleared or replaced since the table counted its rows, so the
        // index is checked again before use.
        if (indexPath.row < static_cast<NSInteger>(arrSearch_.size()))
            cell->textLabel()->setText(arrSearch_[static_cast<size_t>(indexPath.row)]->ch_code());
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<MainPOPStarRateTableViewCell>(
        list->dequeueReusableCellWithIdentifier(MainPOPStarRateTableViewCell::kNibName, indexPath));
    auto& rows = tabList();
    // A row number from before the last change of the list returns the cell unfilled instead of
    // reading past the end.
    if (!cell || indexPath.row >= static_cast<NSInteger>(rows.size())) return cell;
    const auto& row = rows[static_cast<size_t>(indexPath.row)];
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    cell->imgChecklist()->setImage(UIImage::imageNamed("ic_baotri_pop"));
    cell->lblPOP()->setText(row->ch_title());
    cell->lblCode()->setText("Mã đánh giá: " + row->ch_code());
    cell->lblTime()->setText("Thời gian đánh giá: " + row->ch_startDate());
    cell->lblObserver()->setText("Nhân sự quan sát: " + row->ch_qsvUser());
    cell->lblPhone()->setText("Số điện thoại: " + row->ch_qsvMobile());
    cell->lblStatus()->setText(row->ch_status());
    // The colour and icon for a row that matches none of the cases below, such as one on tab 1
    // whose status differs from the descriptor's.
    UIColor colour = starRgb(119, 211, 83);
    std::string image = "ic_inprogress";
    if (flagTab_ == 1 && row->ch_status() == descriptor_.tab1Status) {
        colour = descriptor_.tab1StatusColour;
        image = descriptor_.tab1StatusImage;
    } else if (flagTab_ == 2) {
        // The status arrives as display text, so the comparison needs these exact texts. A
        // finished rating that still waits for remarks or a rating gets the orange colour and the
        // waiting icon; other rows of tab 2 get the green of a finished one.
        bool waits = row->ch_status() == "Đã hoàn thành, chưa nhận xét" ||
                     row->ch_status() == "Đã hoàn thành (Chờ đánh giá)";
        colour = waits ? starRgb(255, 144, 82) : starRgb(6, 177, 84);
        image = waits ? "ic_active_wait_rating" : "ic_active";
    }
    cell->lblStatus()->setTextColor(colour);
    cell->imgStatus()->setImage(UIImage::imageNamed(image));
    auto button = cell->btnLocation();
    button->setHidden(false);
    // The row is stored in the button and read back on a tap, so it must be set anew whenever the
    // cell is reused.
    button->setIndex(indexPath);
    // A reused cell still has the handler from its previous row; without this a single tap would
    // run checkLocation once for each time the cell was filled.
    button->removeAllTargets();
    auto weak = weakList();
    // The handler is stored in this very button, so a strong pointer to it would keep the button
    // alive for good.
    std::weak_ptr<CustomButton> weakButton = button;
    button->addTarget(
        [weak, weakButton] {
            auto self = weak.lock();
            auto pressed = weakButton.lock();
            if (self && pressed) self->checkLocation(pressed);
        },
        UIControlEventTouchUpInside);
    cell->contentView()->layoutIfNeeded();
    return cell;
}

void StarRateListViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& list,
                                                         const NSIndexPath& indexPath) {
    if (list == tb_search_) {
        if (indexPath.row >= static_cast<NSInteger>(arrSearch_.size())) return;
        // A copy of the pointer, which keeps the record alive while the lists below change.
        auto chosen = arrSearch_[static_cast<size_t>(indexPath.row)];
        dismissKeyboard();
        searchBar_->setText(chosen->ch_code());
        // The tab list shrinks to the chosen row, while arr_ keeps the rows loaded so far. The
        // next page accepted by getData splits arr_ again and so brings the full list back.
        tabList() = {chosen};
        tb_search_->setHidden(true);
        tableView_->setHidden(false);
        tableView_->reloadData();
        return;
    }
    auto& rows = tabList();
    if (indexPath.row >= static_cast<NSInteger>(rows.size())) return;
    item_ = rows[static_cast<size_t>(indexPath.row)];
    checkCell(item_);
}

// ==== Opening a rating ==================================================================

void StarRateListViewController::checkCell(const std::shared_ptr<CheckListStarPopRecord>& row) {
    auto data = ShareData::instance();
    // Removes what an earlier rating left in the shared proxy before a new one is read. It comes
    // before the network check, so the old data is gone even when nothing is opened.
    data->starPopRateProxy()->clearAllData();
    // Both conditions are needed: a row on tab 1 with "0" takes the descriptor's flags, while one
    // on tab 1 with "" and any row of tab 2 open as complete and not waiting.
    bool opensForWork = flagTab_ == 1 && row->ch_isActive() == "0";
    data->setIsStarPopComplete(opensForWork ? descriptor_.tab1Complete : true);
    data->setIsStarPopWaitingObserverConfirm(opensForWork ? descriptor_.tab1Waiting : false);
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kErrorTitle, kNetworkMessage);
        return;
    }
    // From here on each path through loadDataPOPStarRate has to call the completion, since that is
    // where the loading view is taken down.
    showLoading();
    auto weak = weakList();
    loadDataPOPStarRate(row->ch_code(), [weak](bool loaded) {
        // Changes to the view and the push are moved to the main queue. The screen is looked up
        // again inside, as it may have gone while the block was waiting.
        DispatchQueue::main()->async([weak, loaded] {
            auto self = weak.lock();
            if (!self) return;
            self->hideLoading();
            if (loaded) self->openStepOne();
        });
    });
}

void StarRateListViewController::openStepOne() {
    auto step = ScreenFactory::loadNib(kStep1Nib);
    // Nothing is pushed when the nib yields no screen or this controller is in no navigation
    // stack; the indicator is stopped either way.
    if (auto navigation = navigationController(); step && navigation) navigation->pushViewController(step, true);
    mainPOPActivityIndicatorView_->stopAnimating();
    mainPOPActivityIndicatorView_->setHidden(true);
}

// Fetches one rating and, on success, reads it into the shared proxy. The completion runs once for
// an answer or a failure, with true only after the document was read, so step one finds its data
// in place.
void StarRateListViewController::loadDataPOPStarRate(const std::string& code,
                                                     std::function<void(bool loaded)> completion) {
    auto weak = weakList();
    ShareData::instance()->starPopRateProxy()->getCheckListOPStarRateDetail(
        code,
        [weak, completion](const std::optional<nlohmann::json>& document, const std::string& answerCode,
                           const std::string& message) {
            auto self = weak.lock();
            // A list already left opens nothing, and a rating opened
            // meanwhile keeps its state: the late answer changes nothing.
            if (!self || HolderClaims::isClaimed(HolderClaims::kStarRating)) {
                AppLog::log("A rating's detail came for a list no longer on show: it is not read");
                completion(false);
                return;
            }
            // Success needs both the code "0" and a document; "0" without one falls through to the
            // alerts below.
            if (answerCode == "0" && document) {
                StarRatingDocument::read(*ShareData::instance()->starPopRateProxy(), *document);
                completion(true);
                return;
            }
            if (self) {
                // Code "3" gets the lost-session alert. For "0" the missing document is reported
                // with kNoAnswerMessage, and other codes show the message that came with the
                // answer.
                if (answerCode == "3")
                    self->showAlertBoxLostSession(kAlertTitle, StarPopRateProxy::kLostSession);
                else
                    self->showAlertBox(kAlertTitle, answerCode == "0" ? std::string(kNoAnswerMessage) : message);
            }
            completion(false);
        },
        [completion](const NSError&) { completion(false); });
}

// Copies the row into the record type that the map screen takes. The rating's code, start date,
// page number and the two qsv fields are not carried over.
std::shared_ptr<CheckListRecord> StarRateListViewController::mapRow(const CheckListStarPopRecord& row) {
    auto record = std::make_shared<CheckListRecord>();
    record->setCh_objId(row.ch_objId());
    record->setCh_popName(row.ch_popName());
    record->setCh_cabType(row.ch_cabType());
    record->setCh_objType(row.ch_objType());
    record->setCh_namePop(row.ch_namePop());
    record->setCh_objLatLng(row.ch_objLatLng());
    record->setCh_checkListID(row.ch_checkListID());
    record->setCh_isActive(row.ch_isActive());
    record->setCh_status(row.ch_status());
    record->setCh_title(row.ch_title());
    return record;
}

void StarRateListViewController::checkLocation(const std::shared_ptr<CustomButton>& button) {
    auto& rows = tabList();
    auto index = button->index().row;
    // The index was stored when the cell was filled and the list may be shorter by now, so a tap
    // on an outdated row does nothing.
    if (index < 0 || index >= static_cast<NSInteger>(rows.size())) return;
    if (!ChecklistMapScreen::pushShowing(navigationController(), mapRow(*rows[static_cast<size_t>(index)])))
        AppLog::log("StarRateListViewController: the map search screen is not available; nothing opens");
}

// ==== Search =============================================================================

void StarRateListViewController::leaveSearch() {
    // Reached from the emptied search field and from the cancel button. The request for page 1
    // also restores a tab list that had shrunk to one chosen hit.
    tableView_->setHidden(false);
    tb_search_->setHidden(true);
    tableView_->reloadData();
    currentPageDeActive_Pop_ = 1;
    currentPageActive_Pop_ = 1;
    dismissKeyboard();
    getData(tabFilter(), "1", kRows);
    tableView_->setContentOffset(CGPointZero);
}

void StarRateListViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& searchText) {
    if (searchText.empty()) {
        leaveSearch();
        return;
    }
    tableView_->setHidden(true);
    tb_search_->setHidden(false);
    // The request is sent for each change of the text; the search table shows the earlier hits
    // until the answer comes.
    searchByCode(flagTab_, searchText);
    // Sizes the table for the hits held now; the search callback does it again for the new ones.
    setSizeTableSearch();
}

void StarRateListViewController::searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>&) {
    dismissKeyboard();
}

void StarRateListViewController::searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>&) { leaveSearch(); }

void StarRateListViewController::searchByCode(int32_t tab, const std::string& Keyword) {
    if (!SiUtils::checkNetworkAvailable()) {
        dismissKeyboard();
        showAlertBox(kErrorTitle, kNetworkMessage);
        return;
    }
    auto weak = weakList();
    uint64_t generation = tabGeneration_;
    // Gives the screen only if the tab has not changed and the field still holds the searched
    // text. If "A1" is answered after the user has typed "A12", the answer is dropped, so slow
    // replies cannot overwrite newer hits.
    auto current = [weak, generation, Keyword]() -> std::shared_ptr<StarRateListViewController> {
        auto self = weak.lock();
        if (!self || self->tabGeneration_ != generation || self->searchBar_->text() != Keyword) return nullptr;
        return self;
    };
    auto proxy = ShareData::instance()->starPopRateProxy();
    ((*proxy).*descriptor_.search)(
        tab, Keyword,
        [current](const std::optional<Rows>& hits, const std::string& code, const std::string&) {
            auto self = current();
            // An answer without success keeps the earlier hits and shows no message; an empty list
            // with code "0" does replace them.
            if (!self || code != "0" || !hits) return;
            self->arrSearch_ = *hits;
            self->tb_search_->reloadData();
            self->setSizeTableSearch();
        },
        [current](const NSError& error) {
            auto self = current();
            if (!self) return;
            self->dismissKeyboard();
            self->showAlertBox(kAlertTitle, error.localizedDescription());
            self->arrSearch_.clear();
            self->tb_search_->reloadData();
        });
}

// The height of the rows, capped by the room left on the screen. On a screen of 667 with the table
// at 151, bars of 44 and 20 and rows of 44, the room is 667 - 151 - (44 + 20 + 160) = 292: 3 hits
// give 132, 10 hits would need 440 and get 292.
CGFloat StarRateListViewController::searchTableHeight(CGFloat screenHeight, CGFloat tableY, CGFloat navigationBarHeight,
                                                      CGFloat statusBarHeight, CGFloat rowHeight, size_t hits) {
    // Screens 812 or 896 points high keep 60 points more free than the others.
    CGFloat margin = (screenHeight == 812 || screenHeight == 896) ? 220 : 160;
    // The inner cast to long drops the fraction, so the cap is a whole number of points. It can be
    // negative when the table starts low on a small screen.
    auto available =
        static_cast<CGFloat>(static_cast<long>(screenHeight - tableY - (navigationBarHeight + statusBarHeight + margin)));
    CGFloat rows = rowHeight * static_cast<CGFloat>(hits);
    return rows <= available ? rows : available;
}

void StarRateListViewController::setSizeTableSearch() {
    CGFloat navigationBar = 0;
    // Without a navigation controller the bar counts as 0 and the table may grow by that much.
    if (auto navigation = navigationController()) navigationBar = navigation->navigationBar()->frame().size.height;
    CGFloat status = UIApplication::sharedApplication().statusBarFrame().size.height;
    CGFloat height = searchTableHeight(UIScreen::mainScreen().bounds().size.height, tb_search_->frame().origin.y,
                                       navigationBar, status, static_cast<CGFloat>(ShareFunctions::resizeByScreen(44)),
                                       arrSearch_.size());
    // Both the constraint and the frame get the new height, so the size is right before the next
    // layout pass as well.
    height_tb_search_->setConstant(height);
    auto frame = tb_search_->frame();
    // A negative cap would make an invalid frame height, so the frame stops at 0.
    frame.size.height = std::max<CGFloat>(height, 0);
    tb_search_->setFrame(frame);
}
