#include "outside_plant/task_lists/NgoaiViTaskListViewController.h"

#include <algorithm>

#include "foundation/controls/BarButtons.h"
#include "checklists/hub/ChecklistListParts.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/BaseProxy.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/NgoaiViResponse.h"
#include "objects/ObjectProxy.h"
#include "objects/VeveDataDefault.h"
#include "outside_plant/task_lists/KeptOutsidePlantWork.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/UploadImageQueueNgoaiVi.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIRefreshControl.h"

namespace {

using ChecklistListParts::kTabHeight;
using ChecklistListParts::kTabTop;
constexpr double kNoticeSeconds = 1.5;

UIColor taskRgb(int red, int green, int blue) {
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

void writeTaskSetting(const char* key, const std::string& value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(key, value);
    defaults.synchronize();
}

// The trimmed search text (blanks at both ends).
std::string trimmedKeyword(const std::string& text) {
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

const NgoaiViListMode& NgoaiViListMode::maintenance() {
    static const NgoaiViListMode mode{MainNgoaiViViewController::kNibName,
                                      "BTNV",
                                      "Bảo trì Ngoại vi",
                                      false,
                                      "searchBar_checkListBTNV",
                                      "mainPOPActivityIndicatorView",
                                      "Bạn chắc chắn muốn upload ?"};
    return mode;
}

const NgoaiViListMode& NgoaiViListMode::inspectionList() {
    static const NgoaiViListMode mode{MainKiemSoatNgoaiViViewController::kNibName,
                                      "KSNV",
                                      "Khảo sát Ngoại vi",
                                      true,
                                      "searchBar_checkListKSNV",
                                      "mainKSNgoaiViActivityIndicatorView",
                                      "Bạn chắc chắn muốn upload "};
    return mode;
}

NgoaiViTaskListViewController::NgoaiViTaskListViewController(const NgoaiViListMode& listMode)
    : BaseNgoaiViViewController(listMode.nibName), listMode_(listMode) {}

// ==== Layout ======================================================================

void NgoaiViTaskListViewController::loadView() {
    auto weak = weakList();
    auto outlets =
        ChecklistListParts::buildListLayout(listMode_.searchBarOutlet, ChecklistListParts::tabHandlers(weak));
    viewOrange_ = outlets.viewOrange;
    btDeActive_ = outlets.btDeActive;
    btActive_ = outlets.btActive;
    btWaitUpload_ = outlets.btWaitUpload;
    btDeActive_->setTag(1);
    btActive_->setTag(2);
    btWaitUpload_->setTag(3);
    line1_ = outlets.line1;
    line2_ = outlets.line2;
    width_bt_Active_ = outlets.width_bt_Active;
    searchBar_ = outlets.searchBar;
    tableView_ = outlets.tableView;
    // The list needs no separate result table: results replace the rows.
    outlets.tb_search->removeFromSuperview();
    searchHeight_ = std::make_shared<NSLayoutConstraint>(40);
    searchHeight_->setOutletName(listMode_.inspection ? "heightSearchbar_Constraint" : "cs_search_height");
    outlets.root->addConstraint(searchHeight_);
    cs_tbl_bottom_ = std::make_shared<NSLayoutConstraint>(0);
    cs_tbl_bottom_->setOutletName("cs_tbl_bottom");
    outlets.root->addConstraint(cs_tbl_bottom_);
    activityIndicator_ = ChecklistListParts::addListIndicator(outlets, listMode_.indicatorOutlet);
    setView(outlets.root);
    auto self = weak.lock();
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    searchBar_->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(self));
}

void NgoaiViTaskListViewController::viewDidLoad() {
    BaseNgoaiViViewController::viewDidLoad();
    setupMenuBarButtonItems();
    tableView_->registerNib(MainNgoaiViCell::kNibName, MainNgoaiViCell::kNibName);
    setupPullToRefresh();
    initFooterView(tableView_);
    listLocationManager_ =
        ChecklistListParts::startListLocation(std::static_pointer_cast<CLLocationManagerDelegate>(weakList().lock()));
    activityIndicator_->setHidden(true);
    getTokenUploadImage();
    addGestureTap();
    flagTab_ = 1;
    ChecklistListParts::sizeTabs(width_bt_Active_, viewOrange_);
    lstFilter_ = VeveDataDefault::lstFilterNgoaiVi();
    setAutomaticallyAdjustsScrollViewInsets(false);
    searchBar_->changeTextCancel("Huỷ");
    searchBar_->addIconSearchForSearchbarWtihimageView("ic_search");
}

void NgoaiViTaskListViewController::viewWillAppear(bool animated) {
    BaseNgoaiViViewController::viewWillAppear(animated);
    if (listMode_.inspection) getLocalData();
}

void NgoaiViTaskListViewController::viewDidAppear(bool) {
    isSearch_ = false;
    currentPageActive_ = 1;
    currentPageDeActive_ = 1;
    if (!category_) {
        VeveDataDefault::getFilterByID(
            lstFilter_, [](const std::shared_ptr<FilterModel>& entry) { return entry->ID() == "tapdiem" && entry->selected(); },
            [this](const std::shared_ptr<FilterModel>& entry) { category_ = entry; });
    }
    if (category_) {
        auto holder = ShareData::instance()->ngoaiViProxy();
        if (holder->flagUploadChecklist_success() == "true") {
            holder->setFlagUploadChecklist_success("false");
            flagTab_ = 2;
        }
        selectTab(flagTab_);
    }
    registerForKeyboardNotifications();
    if (!listMode_.inspection) {
        tableView_->reloadData();
        cs_tbl_bottom_->setConstant(0);
    }
}

void NgoaiViTaskListViewController::viewWillDisappear(bool) {
    if (listMode_.inspection) return;
    dismissKeyboard();
    deregisterFromKeyboardNotifications();
}

void NgoaiViTaskListViewController::locationManager(CLLocationManager& manager, const CLLocation& fix,
                                                    const std::optional<CLLocation>& old) {
    ChecklistListParts::logFix(fix, old);
    lat_ = static_cast<float>(fix.coordinate().latitude);
    lng_ = static_cast<float>(fix.coordinate().longitude);
    hasFix_ = true;
    if (listLocationManager_ && &manager == listLocationManager_.get()) listLocationManager_->stopUpdatingLocation();
}

// ==== Tabs ==========================================================================

void NgoaiViTaskListViewController::btDeActive_touchUpInside() {
    flagTab_ = 1;
    searchBar_->setHidden(false);
    selectTab(flagTab_);
    animationSearch(flagTab_, searchBar_, searchHeight_);
}

void NgoaiViTaskListViewController::btActive_touchUpInside() {
    flagTab_ = 2;
    searchBar_->setHidden(false);
    selectTab(flagTab_);
    animationSearch(flagTab_, searchBar_, searchHeight_);
}

void NgoaiViTaskListViewController::btWaitUpload_touchUpInside() {
    flagTab_ = 3;
    if (listMode_.inspection) dismissKeyboard();
    searchBar_->setHidden(true);
    selectTab(flagTab_);
    animationSearch(flagTab_, searchBar_, searchHeight_);
}

void NgoaiViTaskListViewController::selectTab(int32_t type) {
    setIsLoadMore(false);
    currentPageActive_ = 1;
    currentPageDeActive_ = 1;
    arrActive_.clear();
    arrDeActive_.clear();
    arr_.clear();
    ++listGeneration_;
    isSearch_ = false;
    searchedKeyword_.clear();
    flagTab_ = type;
    tableView_->setHidden(false);
    if (!listMode_.inspection) tableView_->reloadData();
    searchBar_->clearText();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    if (type == 3) {
        writeTaskSetting("tabSelected", "1");
        defaults.setBool(NgoaiViSettings::kUploadLaterKey, true);
        defaults.synchronize();
        animationBtnTab(btWaitUpload_);
        getLocalData();
        tableView_->reloadData();
        // An empty tab, or a store that keeps no more, is never left
        // unexplained.
        if (auto why = CoreDataHandler::getInstance()->troubleMessage()) showAlertBox(kAlertTitle, *why);
        return;
    }
    if (type != 1 && type != 2) return;
    arrSearch_.clear();
    animationBtnTab(type == 2 ? btActive_ : btDeActive_);
    writeTaskSetting("tabSelected", type == 2 ? "2" : "1");
    defaults.setBool(NgoaiViSettings::kUploadLaterKey, false);
    defaults.synchronize();
    requestTabPage("1");
}

void NgoaiViTaskListViewController::animationBtnTab(const std::shared_ptr<UIButton>& button) {
    for (const auto& tab : {btDeActive_, btActive_, btWaitUpload_}) tab->setBackgroundColor(taskRgb(70, 159, 198));
    line1_->setBackgroundColor(UIColor::darkGrayColor());
    line2_->setBackgroundColor(UIColor::darkGrayColor());
    NSInteger tag = button ? button->tag() : 0;
    if (tag == 1 || tag == 2) line1_->setBackgroundColor(UIColor::clearColor());
    if (tag == 2 || tag == 3) line2_->setBackgroundColor(UIColor::clearColor());
    if (!button) return;
    CGFloat width = SiUtils::getScreenFrameSize().width;
    viewOrange_->setFrame(CGRectMake((tag - 1) * width / 3, kTabTop, width / 3, kTabHeight));
    std::weak_ptr<UIButton> weak = button;
    DispatchQueue::main()->asyncAfter(0.1, [weak] {
        if (auto chosen = weak.lock()) chosen->setBackgroundColor(taskRgb(255, 186, 92));
    });
}

void NgoaiViTaskListViewController::requestTabPage(const std::string& page) {
    std::string state = flagTab_ == 2 ? "2" : "1";
    getDataWithType(categoryID(), state, page, kRows, isMaintenance_);
}

// ==== Pages ===========================================================================

bool NgoaiViTaskListViewController::hidesKeptRows() const {
    std::string type = categoryID();
    return type == "tapdiem" || type == "manchon" || type == "tucap";
}

std::vector<std::shared_ptr<CheckListRecord>> NgoaiViTaskListViewController::withoutKept(
    std::vector<std::shared_ptr<CheckListRecord>> rows) const {
    if (!hidesKeptRows()) return rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [this](const std::shared_ptr<CheckListRecord>& row) {
                                  return std::any_of(arrUploadLater_.begin(), arrUploadLater_.end(),
                                                     [&](const std::shared_ptr<CheckListRecord>& kept) {
                                                         return kept->ch_checkListID() == row->ch_checkListID();
                                                     });
                              }),
               rows.end());
    return rows;
}

void NgoaiViTaskListViewController::getDataWithType(const std::string& type, const std::string& state,
                                                    const std::string& pageNum, const std::string& rowNum, bool) {
    if (!isLoadMore()) showLoading();
    tempActive_.clear();
    tempDeActive_.clear();
    tempUploadLater_.clear();
    getLocalData();
    uint64_t generation = listGeneration_;
    int page = std::atoi(pageNum.c_str());
    auto weak = weakList();
    ShareData::instance()->objectProxy()->GetNgoaiViCheckListByUser_V2(
        type, state, pageNum, rowNum, NgoaiViSettings::mode(),
        [weak, generation, page, state](const std::shared_ptr<NgoaiViResponse>& answer, const std::string& code,
                                        const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // Rows of a tab or category no longer shown.
            if (generation != self->listGeneration_) return;
            if (code == "0") {
                auto rows = answer ? answer->arrayListObject() : std::vector<std::shared_ptr<CheckListRecord>>();
                if (!rows.empty()) {
                    if (page > 1)
                        self->arr_.insert(self->arr_.end(), rows.begin(), rows.end());
                    else
                        self->arr_ = rows;
                }
                auto shown = self->withoutKept(self->arr_);
                (state == "2" ? self->tempActive_ : self->tempDeActive_) = shown;
                self->arrActive_ = self->tempActive_;
                self->arrDeActive_ = self->tempDeActive_;
            } else {
                self->arrActive_.clear();
                self->arrDeActive_.clear();
                if (code != "3") self->showAlertBox(kAlertTitle, message);
            }
            bool more = self->isLoadMore();
            DispatchQueue::main()->async([weak, more] {
                auto again = weak.lock();
                if (!again) return;
                if (!more) moveToTop(again->tableView_);
                again->tableView_->setTableFooterView(nullptr);
            });
            self->tableView_->reloadData();
        },
        [weak](const NSError&) {
            if (auto self = weak.lock()) self->stopLoading();
        });
}

void NgoaiViTaskListViewController::setupPullToRefresh() {
    auto weak = weakList();
    ChecklistListParts::installPullToRefresh(tableView_, [weak] {
        if (auto self = weak.lock()) self->pullToRefresh();
    });
}

void NgoaiViTaskListViewController::pullToRefresh() {
    setIsLoadMore(false);
    searchBar_->clearText();
    currentPageActive_ = 1;
    currentPageDeActive_ = 1;
    if (flagTab_ == 3) {
        if (auto refresh = tableView_->refreshControl()) refresh->endRefreshing();
        tableView_->reloadData();
        return;
    }
    requestTabPage("1");
    if (auto refresh = tableView_->refreshControl()) refresh->endRefreshing();
}

void NgoaiViTaskListViewController::scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) {
    if (isSearch_ || scrollView != tableView_) return;
    double remaining = tableView_->contentSize().height - tableView_->frame().size.height - tableView_->contentOffset().y;
    if (remaining > 20) return;
    if (flagTab_ == 3) {
        tableView_->reloadData();
        return;
    }
    int32_t& page = flagTab_ == 2 ? currentPageActive_ : currentPageDeActive_;
    int32_t n = page == 0 ? 1 : page;
    if (n < 0) return;
    tableView_->setTableFooterView(footerView());
    page = n + 1;
    setIsLoadMore(true);
    requestTabPage(std::to_string(n + 1));
}

// ==== Search ==============================================================================

void NgoaiViTaskListViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& searchText) {
    if (searchText.empty()) {
        leaveSearch(false);
        return;
    }
    isSearch_ = true;
    arrSearch_.clear();
    tableView_->reloadData();
    std::string keyword = trimmedKeyword(searchText);
    searchedKeyword_ = keyword;
    if (keyword.size() >= 3) searchBT_KS_By(categoryID(), std::to_string(flagTab_), keyword);
}

void NgoaiViTaskListViewController::leaveSearch(bool cancelled) {
    isSearch_ = false;
    searchedKeyword_.clear();
    if (cancelled) {
        if (!listMode_.inspection) dismissKeyboard();
        searchBar_->clearText();
    }
    view()->endEditing(true);
    arrSearch_.clear();
    tableView_->reloadData();
    currentPageActive_ = 1;
    currentPageDeActive_ = 1;
    if (flagTab_ == 3)
        tableView_->reloadData();
    else
        requestTabPage("1");
    if (listMode_.inspection) moveToTop(tableView_);
}

void NgoaiViTaskListViewController::searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>& bar) {
    if (listMode_.inspection || searchBar_->text().empty()) {
        if (!listMode_.inspection) {
            leaveSearch(true);
            return;
        }
        bar->resignFirstResponder();
        return;
    }
    dismissKeyboard();
}

void NgoaiViTaskListViewController::searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>&) {
    leaveSearch(true);
}

void NgoaiViTaskListViewController::searchBarTextDidEndEditing(const std::shared_ptr<UISearchBar>& bar) {
    if (!listMode_.inspection) bar->resignFirstResponder();
}

void NgoaiViTaskListViewController::showNotice(const std::string& text) {
    // Over the navigation: the list's own loading overlay comes down later
    // (stopLoading is queued) and must not take the notice with it.
    auto navigation = navigationController();
    auto shown = navigation && navigation->view() ? navigation->view() : view();
    if (!shown) return;
    auto notice = ProgressHUD::showHUDAddedTo(shown, true);
    notice->setMode(ProgressHUDModeText);
    notice->setLabelText(text);
    std::weak_ptr<ProgressHUD> weak = notice;
    DispatchQueue::main()->asyncAfter(kNoticeSeconds, [weak] {
        if (auto overlay = weak.lock()) overlay->hide(true);
    });
}

void NgoaiViTaskListViewController::searchBT_KS_By(const std::string& type, const std::string& state,
                                                  const std::string& Keyword) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    tempActive_.clear();
    tempDeActive_.clear();
    tempUploadLater_.clear();
    auto weak = weakList();
    ShareData::instance()->objectProxy()->searchBT_KS_By_Type(
        type, state, Keyword, NgoaiViSettings::mode(),
        [weak, Keyword, type](const std::shared_ptr<NgoaiViResponse>& answer, const std::string& code,
                              const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // The answer to a text no longer in the bar, or of another category.
            if (!self->isSearch_ || self->searchedKeyword_ != Keyword || self->categoryID() != type) return;
            if (code != "0") return;
            auto rows = answer ? answer->arrayListObject() : std::vector<std::shared_ptr<CheckListRecord>>();
            if (rows.empty()) {
                self->arrSearch_.clear();
                self->showNotice(kNoResult);
            } else {
                self->arrSearch_ = self->withoutKept(std::move(rows));
            }
            DispatchQueue::main()->async([weak] {
                if (auto again = weak.lock()) again->tableView_->reloadData();
            });
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // An answer too large to take has said so itself: "nothing
            // found" beside it would be wrong.
            if (!BaseProxy::failureSaid(error)) self->showNotice(kNoResult);
        });
}

void NgoaiViTaskListViewController::keyboardWasShown(const NSNotification&) {
    if (listMode_.inspection) return;
    cs_tbl_bottom_->setConstant(216);
    isSearch_ = true;
    tableView_->reloadData();
}

void NgoaiViTaskListViewController::keyboardWillBeHidden(const NSNotification&) {
    if (listMode_.inspection) return;
    cs_tbl_bottom_->setConstant(0);
}

void NgoaiViTaskListViewController::dismissKeyboard() {
    if (!listMode_.inspection) BaseNgoaiViViewController::dismissKeyboard();
    searchBar_->resignFirstResponder();
}

// ==== Filter ==================================================================================

void NgoaiViTaskListViewController::openFilter() {
    auto popup = CustomFilterViewModal::initWithTitle("", lstFilter_, "", "");
    CGFloat width = SiUtils::getScreenFrameSize().width;
    popup->setSize(CGSizeMake(width / 2, 210));
    popup->setScroll(false);
    popup->setDelegate(std::dynamic_pointer_cast<CustomFilterViewModalDelegate>(sharedAs<UIViewController>()));
    popup->setPreferredContentSize(popup->size());
    popup->setModalPresentationStyle(UIModalPresentationPopover);
    presentViewController(popup, true);
}

void NgoaiViTaskListViewController::OKCloseFilterViewModal(bool selected,
                                                           const std::vector<std::shared_ptr<FilterModel>>& options) {
    currentPageActive_ = 1;
    currentPageDeActive_ = 1;
    if (!selected || options.empty()) return;
    if (listMode_.inspection) setIsLoadMore(false);
    arrActive_.clear();
    arrDeActive_.clear();
    arr_.clear();
    ++listGeneration_;
    category_ = options.front();
    std::string chosen = category_->ID();
    VeveDataDefault::getFilterByID(
        lstFilter_, [chosen](const std::shared_ptr<FilterModel>& entry) { return entry->ID() == chosen; },
        [this, chosen](const std::shared_ptr<FilterModel>&) {
            for (const auto& entry : lstFilter_) entry->setSelected(entry->ID() == chosen);
        });
    if (listMode_.inspection) setupMenuBarButtonItems();
    if (flagTab_ == 3) {
        getLocalData();
        tableView_->reloadData();
    } else {
        requestTabPage("1");
    }
    if (!listMode_.inspection) tableView_->setContentOffset(CGPointZero);
    writeTaskSetting(NgoaiViSettings::kCategoryKey, chosen);
}

// ==== Rows ======================================================================================

std::vector<std::shared_ptr<CheckListRecord>>& NgoaiViTaskListViewController::shownRows() {
    if (isSearch_) return arrSearch_;
    if (flagTab_ == 1) return arrDeActive_;
    if (flagTab_ == 2) return arrActive_;
    return arrUploadLater_;
}

NSInteger NgoaiViTaskListViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(shownRows().size());
}

CGFloat NgoaiViTaskListViewController::estimatedHeightForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                        const NSIndexPath&) {
    return 166;
}

std::string NgoaiViTaskListViewController::rowMode() const { return NgoaiViSettings::mode(); }

std::shared_ptr<UITableViewCell> NgoaiViTaskListViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MainNgoaiViCell>(
        table->dequeueReusableCellWithIdentifier(MainNgoaiViCell::kNibName, indexPath));
    if (!cell) return cell;
    auto& rows = shownRows();
    auto index = static_cast<size_t>(indexPath.row);
    auto row = index < rows.size() ? rows[index] : std::make_shared<CheckListRecord>();
    if (!isSearch_ && flagTab_ != 1 && flagTab_ != 2) {
        int64_t points = KeptOutsidePlantWork::keptPointCount(row->ch_type(), row->ch_checkListID(), listMode_.mode);
        row->setCh_status(points < 2 ? std::string(kWaitUpload)
                                     : std::string(kWaitUpload) + " " + std::to_string(points) + " điểm");
    }
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    cell->imgChecklist()->setImage(UIImage::imageNamed("ic_baotri_ngoaivi"));
    cell->setCellDelegate(std::dynamic_pointer_cast<MainNgoaiViCellDelegate>(sharedAs<UIViewController>()));
    cell->bindingData(row, flagTab_, rowMode());
    cell->btnLocation()->setIndex(indexPath);
    return cell;
}

void NgoaiViTaskListViewController::mainCellLocation(const std::shared_ptr<CheckListRecord>& row) {
    ChecklistListParts::showRowOnMap(navigationController(), row, listMode_.nibName);
}

void NgoaiViTaskListViewController::mainCellDelete(const std::shared_ptr<CheckListRecord>& row) {
    if (!row) return;
    auto weak = weakList();
    std::string id = row->ch_checkListID();
    VeveHelper::showAlertVCtrlYesNo(
        sharedAs<UIViewController>(), kAlertTitle, kDeleteQuestion, kAgree,
        [weak, id] {
            auto self = weak.lock();
            if (!self) return;
            self->showLoading();
            self->deleteLocalDataBy(id);
            self->stopLoading();
        },
        std::string(kCancel));
}

// ==== Navigation bar ===============================================================================

void NgoaiViTaskListViewController::setupMenuBarButtonItems() {
    setTitle(listMode_.title);
    menuButton_ = leftMenuBarButtonItem();
    navigationItem()->setLeftBarButtonItem(menuButton_);
    navigationItem()->setRightBarButtonItems(rightMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> NgoaiViTaskListViewController::leftMenuBarButtonItem() {
    return BarButtons::leftMenuButton(weakList());
}

std::vector<std::shared_ptr<UIBarButtonItem>> NgoaiViTaskListViewController::rightMenuBarButtonItem() {
    auto weak = weakList();
    buttonFiltter_ = barButton("ic_filter", [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->listMode_.inspection)
            self->fitterButtonBar();
        else
            self->rightSideMenuButtonPressed();
    });
    buttonFiltter_->setAccessibilityLabel("Lọc");
    buttonFiltter_->setOutletName("buttonFiltter");
    if (!listMode_.inspection) return {buttonFiltter_};
    buttonCreate_ = barButton("ic_add", [weak] {
        if (auto self = weak.lock()) self->rightSideMenuButtonPressed();
    });
    buttonCreate_->setAccessibilityLabel("+");
    buttonCreate_->setOutletName("buttonCreate");
    buttonCreate_->setTintColor(taskRgb(64, 135, 255));
    std::string shown = categoryID();
    // No ad-hoc survey of a cable or a manhole.
    if (shown == "cap" || shown == "hambe") return {buttonFiltter_};
    return {buttonCreate_, buttonFiltter_};
}

void NgoaiViTaskListViewController::leftSideMenuButtonPressed() {
    BarButtons::toggleLeftMenuAndSetUp(weakList());
}

void NgoaiViTaskListViewController::rightSideMenuButtonPressed() {
    if (!listMode_.inspection) {
        openFilter();
        return;
    }
    ShareData::instance()->ngoaiViProxy()->setType(categoryID());
    searchObject();
}

void NgoaiViTaskListViewController::fitterButtonBar() { openFilter(); }

void NgoaiViTaskListViewController::searchObject() {
    auto container = menuContainerViewController();
    auto centre = container ? std::dynamic_pointer_cast<UINavigationController>(container->centerViewController()) : nullptr;
    auto top = centre ? centre->topViewController() : nullptr;
    if (auto map = std::dynamic_pointer_cast<SearchViewScreen>(top)) {
        map->setSearch_type(1);
        map->resetView();
        map->createView();
        return;
    }
    auto screen = ScreenFactory::instantiateViewControllerWithIdentifier("MainStoryboard", "SearchViewController");
    auto map = std::dynamic_pointer_cast<SearchViewScreen>(screen);
    if (!container || !map) {
        AppLog::log(listMode_.nibName + ": the map search screen is not available; nothing opens");
        return;
    }
    map->setSearch_type(1);
    container->setCenterViewController(UINavigationController::create(screen));
}

// ==== The two lists =====================================================================================

MainNgoaiViViewController::MainNgoaiViViewController()
    : NgoaiViTaskListViewController(NgoaiViListMode::maintenance()) {
    createUploadQueueBTNV();
}

std::shared_ptr<UploadImageQueueBase> MainNgoaiViViewController::uploadImageQueueBTNV() const {
    return createUploadQueueBTNV();
}

MainKiemSoatNgoaiViViewController::MainKiemSoatNgoaiViViewController()
    : NgoaiViTaskListViewController(NgoaiViListMode::inspectionList()) {
    createUploadQueueKSNV();
}

std::shared_ptr<UploadImageQueueBase> MainKiemSoatNgoaiViViewController::uploadImageQueueKSNV() const {
    return createUploadQueueKSNV();
}

void MainKiemSoatNgoaiViViewController::mainKSNgoaiViSeg_valueChanged() {
    resetPages();
    tableView()->reloadData();
    moveToTop(tableView());
}

void MainKiemSoatNgoaiViViewController::dismiss() { view()->endEditing(true); }

void registerNgoaiViTaskListScreens() {
    ScreenFactory::registerNib(MainNgoaiViViewController::kNibName,
                               [] { return std::make_shared<MainNgoaiViViewController>(); });
    ScreenFactory::registerNib(MainKiemSoatNgoaiViViewController::kNibName,
                               [] { return std::make_shared<MainKiemSoatNgoaiViViewController>(); });
    ScreenFactory::registerViewNib(MainNgoaiViCell::kNibName, [] { return std::make_shared<MainNgoaiViCell>(); });
    registerCustomFilterViewModal();
}
