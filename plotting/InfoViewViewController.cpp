/*
 * Fills a picker table for a named list and reports the tapped record to a weakly held delegate.
 * The list name is turned into a number, which decides on each appearance whether branches,
 * districts, projects or capacities are loaded, and which header the table gets. Loaders share a
 * pattern: check the network, show the overlay, then in the answer remove it and either store the
 * records and reload or show an alert. Branches are also kept in the user defaults together with
 * the name of the user they belong to. Typing in the search header either filters the loaded
 * records or asks the service for contracts.
 */
#include "plotting/InfoViewViewController.h"
#include "foundation/utilities/AlertTexts.h"

#include <nlohmann/json.hpp>

#include "foundation/records/UserRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/NSString.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Foundation.h"
#include "plotting/ElectricPoleSearchVCtrl.h"

namespace {

using AlertTexts::kAlertTitle;
// Whose branches the "tesst" list holds.
constexpr const char* kBranchCacheOwnerKey = "tesst.owner";

// One row per list name. The number drives two decisions: 1 to 4 select a loader in
// viewWillAppear, 5 to 13 make room for a header. A new entry therefore needs a number in the
// range that fits its behaviour.
struct KeyInfo {
    const char* key;
    NSInteger number;
    const char* title;        // header title ("" for none)
    const char* placeholder;  // search bar placeholder ("" for none)
};

const std::vector<KeyInfo>& keys() {
    // Built on first use and never changed afterwards, so pointers into it stay valid for the life
    // of the program.
    static const std::vector<KeyInfo> table = {
        {"tDBranchList", 1, "", ""},
        {"TDDistrict", 2, "", ""},
        {"projectList", 3, "", ""},
        {"TdCapacity", 4, "", ""},
        {"groupName", 5, "Chọn tên nhóm", ""},
        {"jobGroup", 6, "Chọn nhóm công việc", ""},
        {"email", 7, "", "Tìm Người giao việc"},
        {"unitJob", 8, "Chọn đợn vị tính công việc", ""},
        {"status", 9, "Chọn trạng thái công việc", ""},
        {"jobTilte", 11, "Chọn tên công việc thực hiện", ""},
        {"methodReceive", 12, "Chọn phương thức nhận việc", ""},
        {"SEARCH_CONTRACT_AGENCY", 13, "", "Tìm kiếm số hợp đồng"},
    };
    return table;
}

// Gives null for an unknown name; callers test for that before reading a title or number.
const KeyInfo* infoOf(const std::string& key) {
    for (const auto& info : keys())
        if (key == info.key) return &info;
    return nullptr;
}

// With nobody signed in the name is empty, and the branch cache treats that like any other owner
// name.
std::string currentUserName() {
    auto user = ShareData::instance()->currentUser();
    return user ? user->userName() : std::string();
}

// Anything but a JSON array gives an empty list, and elements the parser turns down are left out,
// so the result holds no null records.
std::vector<std::shared_ptr<ProjectObjRecord>> recordsOf(
    const nlohmann::json& list, std::shared_ptr<ProjectObjRecord> (*parse)(const nlohmann::json&)) {
    std::vector<std::shared_ptr<ProjectObjRecord>> records;
    if (!list.is_array()) return records;
    for (const auto& element : list)
        if (auto r = parse(element)) records.push_back(r);
    return records;
}

}  // namespace

InfoViewViewController::InfoViewViewController() : UIViewController("InfoViewViewController") {}

// Network callbacks capture this instead of a strong pointer, so a running request does not keep a
// closed picker alive.
std::weak_ptr<InfoViewViewController> InfoViewViewController::weakSelf() {
    return sharedAs<InfoViewViewController>();
}

std::shared_ptr<UIAlertController> InfoViewViewController::showInActionSheet(
    const std::shared_ptr<UIViewController>& screen, const std::shared_ptr<UIViewController>& picker, CGSize size) {
    auto sheet = UIAlertController::alertControllerWithTitle(std::nullopt, std::nullopt,
                                                             UIAlertControllerStyleActionSheet);
    // The size is given twice: the preferred size is what the sheet lays its content out by, the
    // frame sizes the picker's own view.
    picker->setPreferredContentSize(size);
    picker->view()->setFrame(CGRectMake(0, 0, size.width, size.height));
    sheet->setContentViewController(picker);
    auto cancel = UIAlertAction::actionWithTitle("Huỷ", UIAlertActionStyleCancel);
    cancel->setTitleTextColor(UIColor::redColor());
    sheet->addAction(cancel);
    screen->presentViewController(sheet, true);
    return sheet;
}

// Looks only in the stored branch list and never starts a request. A list stored for another user
// counts as absent, so one user's branches are not named to the next; an id that is not in the
// list gives no value either.
std::optional<std::string> InfoViewViewController::keptBranchName(const std::string& branchId) {
    auto owner = NSUserDefaults::standardUserDefaults().stringForKey(kBranchCacheOwnerKey);
    if (!owner || *owner != currentUserName()) return std::nullopt;
    for (const auto& branch : ProjectObjRecord::loadDataArrayWithKey(kBranchCacheKey))
        if (branch && branch->p_ID() == branchId) return branch->p_Name();
    return std::nullopt;
}

// Unknown names become 0, which leads viewWillAppear to a plain reload and the header to its
// minimal height.
NSInteger InfoViewViewController::convertActionTypeWithType(const std::string& key) {
    auto info = infoOf(key);
    return info ? info->number : 0;
}

void InfoViewViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, bounds.size.width, bounds.size.height / 2));
    root->setBackgroundColor(UIColor::whiteColor());
    infoTableView_ = std::make_shared<UITableView>(root->bounds(), UITableViewStylePlain);
    infoTableView_->setOutletName("infoTableView");
    root->addSubview(infoTableView_);
    setView(root);
}

void InfoViewViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    initNibTableViewCell();
    auto self = sharedAs<InfoViewViewController>();
    infoTableView_->setDataSource(self);
    infoTableView_->setDelegate(self);
    // Search matches live in array_, apart from the full list in arrObjList_, so that ending a
    // search needs no new load.
    array_.clear();
}

void InfoViewViewController::initNibTableViewCell() {
    infoTableView_->registerCellClass<ElectricPoleSearchCell>(ElectricPoleSearchCell::kIdentifier);
    infoTableView_->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
}

void InfoViewViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    // Removes what an earlier appearance left behind the rows before the list is loaded again.
    infoTableView_->setBackgroundView(nullptr);
    switch (convertActionTypeWithType(actionType_)) {
        case 1:
            getBranchList();
            break;
        case 2:
            // The stored branch steps in only when no branch record was set at all; a record with
            // an empty id is passed on as it is. With neither, the id sent is empty.
            getListDistrictWithBranchID(objBranch_ ? objBranch_->p_ID() : [] {
                auto stored = ProjectObjRecord::loadCustomObjectWithKey("tDBranchList");
                return stored ? stored->p_ID() : std::string();
            }());
            break;
        case 3: {
            // Here a record with an empty id is completed from the stored choice. The id is
            // written into the record itself, so everyone who shares that record sees it too.
            // Without a record, nothing is looked up and an empty id is sent.
            if (objBranch_ && objBranch_->p_ID().empty())
                if (auto stored = ProjectObjRecord::loadCustomObjectWithKey("tDBranchList"))
                    objBranch_->setP_ID(stored->p_ID());
            if (objDistrict_ && objDistrict_->p_ID().empty())
                if (auto stored = ProjectObjRecord::loadCustomObjectWithKey("TDDistrict"))
                    objDistrict_->setP_ID(stored->p_ID());
            getProjectListWithBranchId(objBranch_ ? objBranch_->p_ID() : "", objDistrict_ ? objDistrict_->p_ID() : "");
            break;
        }
        case 4:
            getTdCapacityList();
            break;
        default:
            // The remaining lists are not fetched on appearance; the table just draws what the
            // picker already holds.
            infoTableView_->reloadData();
            break;
    }
}

// ==== Loaders ================================================================

void InfoViewViewController::loaded(const std::vector<std::shared_ptr<ProjectObjRecord>>& list, bool emptyMessage) {
    // Takes over the whole list. The empty text is optional because the capacity list shows a bare
    // table instead.
    arrObjList_ = list;
    if (emptyMessage && arrObjList_.empty()) infoTableView_->emtyDataWithMessage(kEmptyMessage);
    infoTableView_->reloadData();
}

bool InfoViewViewController::beginLoad() {
    // Has to come first: offline, the old records stay in place and no overlay is left standing
    // without an answer to remove it. A false result tells the loader to stop.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return false;
    // The table is not reloaded here, so it may still ask for rows that are gone;
    // cellForRowAtIndexPath checks the index for that reason.
    arrObjList_.clear();
    overlay_.showLoadingWith(view());
    return true;
}

// Builds the error handler that several loaders hand to the service. With reload set, the table is
// redrawn from the list beginLoad emptied, so rows of the previous load do not stay on screen
// behind the alert.
std::function<void(const NSError&)> InfoViewViewController::failedLoad(bool reload) {
    auto weak = weakSelf();
    return [weak, reload](const NSError& error) {
        auto self = weak.lock();
        if (!self) return;
        self->overlay_.stopLoadingWith(self->view());
        if (reload) self->infoTableView_->reloadData();
        self->refused(error.localizedDescription());
    };
}

void InfoViewViewController::refused(const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, kAlertTitle, message, "OK");
}

void InfoViewViewController::getBranchList() {
    // The name is taken now and captured, so the stored list is labelled with the user who asked
    // for it, even if someone else is signed in when the answer arrives.
    std::string user = currentUserName();
    auto kept = NSUserDefaults::standardUserDefaults().stringForKey(kBranchCacheOwnerKey);
    if (kept && *kept == user) {
        arrObjList_ = ProjectObjRecord::loadDataArrayWithKey(kBranchCacheKey);
        // An empty stored list does not count as a hit, so a user without branches causes a
        // request on each appearance, and new branches show up.
        if (!arrObjList_.empty()) {
            infoTableView_->reloadData();
            return;
        }
    }
    if (!beginLoad()) return;
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->GetBranchListByUser(
        "",
        [weak, user](const nlohmann::json& result, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->overlay_.stopLoadingWith(self->view());
            // A refusal returns before anything is stored, so the previous cache and its owner
            // stay paired.
            if (code != "0") {
                self->refused(message);
                return;
            }
            self->arrObjList_ = recordsOf(result, &ProjectObjRecord::parseBranchListRecord);
            // List and owner belong together: both readers of the cache compare the owner first
            // and ignore the list when it differs. Whoever writes one key must write the other.
            ProjectObjRecord::saveDataDefauldWithArray(self->arrObjList_, kBranchCacheKey);
            auto& defaults = NSUserDefaults::standardUserDefaults();
            defaults.setString(kBranchCacheOwnerKey, user);
            defaults.synchronize();
            self->infoTableView_->reloadData();
            self->infoTableView_->MoveToTopWithTableView();
        },
        failedLoad(false));
}

void InfoViewViewController::getListDistrictWithBranchID(const std::string& branchId) {
    if (!beginLoad()) return;
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->GetListDistrictByBranchID(
        branchId,
        [weak](const nlohmann::json& result, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->overlay_.stopLoadingWith(self->view());
            if (code != "0") {
                // beginLoad has emptied the list, so this takes the previous branch's districts
                // off the screen before the alert appears.
                self->infoTableView_->reloadData();
                self->refused(message);
                return;
            }
            self->loaded(recordsOf(result, &ProjectObjRecord::pasreDistricListRecord), true);
            self->infoTableView_->MoveToTopWithTableView();
        },
        failedLoad(true));
}

void InfoViewViewController::getProjectListWithBranchId(const std::string& branchId, const std::string& districtId) {
    if (!beginLoad()) return;
    auto weak = weakSelf();
    // Used for refusals and failures alike. When the picker sits in an action sheet, the sheet is
    // closed first and the alert waits for the completion, because UIKit does not reliably present
    // one controller while another is being dismissed. The inner closure holds only a copy of the
    // message, so it still works if the picker is gone by then.
    auto closeSheetThen = [weak](const std::string& message) {
        auto self = weak.lock();
        if (!self) return;
        auto sheet = self->parentViewController();
        if (sheet && isAlert(sheet)) {
            sheet->dismissViewControllerAnimated(true, [message] {
                VeveHelper::showAlertVCtrlYesNo(nullptr, kAlertTitle, message, "OK");
            });
            return;
        }
        self->refused(message);
    };
    ShareData::instance()->objectProxy()->GetProjectListByBranchID(
        branchId, districtId,
        [weak, closeSheetThen](const std::optional<std::vector<std::shared_ptr<ProjectObjRecord>>>& list,
                               const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->overlay_.stopLoadingWith(self->view());
            if (code != "0") {
                closeSheetThen(message);
                return;
            }
            // An answer without a list is treated as an empty one and shows the empty text.
            self->loaded(list.value_or(std::vector<std::shared_ptr<ProjectObjRecord>>{}), true);
            self->infoTableView_->MoveToTopWithTableView();
        },
        [weak, closeSheetThen](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->overlay_.stopLoadingWith(self->view());
            closeSheetThen(error.localizedDescription());
        });
}

void InfoViewViewController::getTdCapacityList() {
    if (!beginLoad()) return;
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->GetProjectObjectType(
        cabType_,
        [weak](const std::optional<std::vector<std::shared_ptr<ProjectObjRecord>>>& list, const std::string& code,
               const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->overlay_.stopLoadingWith(self->view());
            // There is no return after the alert: the list is then set to empty and the table
            // reloaded, so a refused load leaves no old rows.
            if (code != "0") self->refused(message);
            self->loaded(code == "0" ? list.value_or(std::vector<std::shared_ptr<ProjectObjRecord>>{})
                                     : std::vector<std::shared_ptr<ProjectObjRecord>>{},
                         false);
        },
        failedLoad(true));
}

void InfoViewViewController::getListContractWithRegionId(const std::string& regionId, const std::string& searchText) {
    // Does not go through beginLoad, because that would clear arrObjList_, and the full list has
    // to survive while the user searches.
    infoTableView_->setBackgroundView(nullptr);
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    overlay_.showLoadingWith(view());
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->getListContractWithRegionId(
        regionId, 2, searchText,
        [weak](const std::optional<std::vector<std::shared_ptr<ProjectObjRecord>>>& list, const std::string& code,
               const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->overlay_.stopLoadingWith(self->view());
            if (code != "0") {
                self->refused(message);
                return;
            }
            // During a search the matches go to array_ and the full list is kept; outside a search
            // the answer becomes the full list.
            auto& target = self->isSearch_ ? self->array_ : self->arrObjList_;
            target = list.value_or(std::vector<std::shared_ptr<ProjectObjRecord>>{});
            if (target.empty()) self->infoTableView_->emtyDataWithMessage(kEmptyMessage);
            self->infoTableView_->reloadData();
        },
        failedLoad(false));
}

// ==== Search header ================================================================

std::shared_ptr<UIView> InfoViewViewController::setupSearchBarWith(const std::shared_ptr<UITableView>& table,
                                                                   const std::string& placeholder) {
    CGFloat width = table->frame().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, 49));
    header->setBackgroundColor(UIColor::whiteColor());
    searchResult_ = std::make_shared<CustomUISearchbar>(CGRectMake(0, 0, width, 49));
    searchResult_->setOutletName("searchResult");
    // Makes the picker receive the typed text in textDidChange; the bar is of use only with this
    // link.
    searchResult_->setDelegate(sharedAs<InfoViewViewController>());
    searchResult_->setSearchBarStyle(UISearchBarStyleMinimal);
    searchResult_->addIconSearchForSearchbarWtihimageView("ic_search");
    changeTextColorSearchBar(searchResult_, placeholder);
    searchResult_->setPlaceholder(placeholder);
    header->addSubview(searchResult_);
    auto line = std::make_shared<UIView>(CGRectMake(15, 51, width - 30, 0.5));
    line->setBackgroundColor(table->separatorColor().value_or(UIColor::lightGrayColor()));
    header->addSubview(line);
    return header;
}

void InfoViewViewController::changeTextColorSearchBar(const std::shared_ptr<UISearchBar>& searchBar,
                                                      const std::string& placeholder) {
    VeveHelper::changeTextColorSearchBar(searchBar, placeholder);
}

// ==== Table ===================================================================

NSInteger InfoViewViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(shown().size());
}

std::shared_ptr<UITableViewCell> InfoViewViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ElectricPoleSearchCell>(
        tableView->dequeueReusableCellWithIdentifier(ElectricPoleSearchCell::kIdentifier, indexPath));
    // Covers a dequeued cell that is missing or of another class, so the lines below can use it
    // without a check.
    if (!cell) cell = std::make_shared<ElectricPoleSearchCell>();
    const auto& list = shown();
    size_t row = static_cast<size_t>(indexPath.row);
    auto entry = row < list.size() ? list[row] : nullptr;
    // The current value may be given as a name or as an id, so either match marks the row. Two
    // records with the same name would both be marked.
    bool selected = entry && (entry->p_Name() == name_ || entry->p_ID() == name_);
    // The last row has no line below it: with three records, row 2 gives 2 + 1 == 3 and hides it.
    cell->separatorView()->setHidden(row + 1 == list.size());
    cell->setDataForObject(entry, selected);
    cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
    return cell;
}

CGFloat InfoViewViewController::heightForHeaderInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    NSInteger number = convertActionTypeWithType(actionType_);
    // Numbers 5 to 13 are the lists with a title or a search bar, and 50 matches the height passed
    // for the title header. The others, and unknown names, get 1 point.
    return number >= 5 && number <= 13 ? 50 : 1;
}

std::shared_ptr<UIView> InfoViewViewController::viewForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                                                       NSInteger) {
    auto info = infoOf(actionType_);
    if (!info) return nullptr;
    // A title wins over a placeholder; the table gives no list both. Lists with neither fall
    // through to no header view.
    if (*info->title)
        return VeveHelper::initHeaderViewWithTitle(info->title, tableView, 50, UIColor(0, 178.0 / 255.0, 1, 1));
    // One search header for the picker's life: a new bar on every reload
    // would take the text and the keyboard away from the user while typing.
    if (*info->placeholder) {
        // A different list name needs a new bar, as the placeholder comes from its entry.
        if (!searchHeader_ || searchHeaderKey_ != actionType_) {
            searchHeader_ = setupSearchBarWith(tableView, info->placeholder);
            searchHeaderKey_ = actionType_;
        }
        return searchHeader_;
    }
    return nullptr;
}

void InfoViewViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                     const NSIndexPath& indexPath) {
    const auto& list = shown();
    size_t row = static_cast<size_t>(indexPath.row);
    auto entry = row < list.size() ? list[row] : nullptr;
    // The delegate may close the picker and release the last outside reference; this one keeps it
    // alive until isSearch_ has been written below.
    auto keep = shared_from_this();
    // A row beyond the list or a null record is not reported, nor is anything when the delegate no
    // longer exists.
    if (auto delegate = delegate_.lock(); delegate && entry) delegate->InfoViewTD(entry, actionType_);
    // The search ends with the tap, so a later appearance starts from the full list.
    isSearch_ = false;
}

void InfoViewViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& searchText) {
    // Contracts are searched by the service, one request per text change; the other lists are
    // filtered in memory below.
    if (actionType_ == "SEARCH_CONTRACT_AGENCY") {
        std::string trimmed = NSString::trimSpace(searchText);
        // Text of blanks only counts as no search: the full list returns without a request.
        if (trimmed.empty()) {
            isSearch_ = false;
            infoTableView_->reloadData();
            return;
        }
        // Set before the request, because the answer reads this flag to decide which list it
        // fills.
        isSearch_ = true;
        // The contract search is limited to the stored region; with none stored, an empty region
        // id is sent.
        auto region = ProjectObjRecord::loadCustomObjectWithKey("REGIONS");
        getListContractWithRegionId(region ? region->p_ID() : "", trimmed);
        return;
    }
    // The text is not trimmed here, so a single blank already counts as a search and matches names
    // that contain one.
    isSearch_ = !searchText.empty();
    array_.clear();
    // Filters the full list afresh each time, not the last matches, so deleting a letter brings
    // records back. With "Ha Noi" and "Hue", typing "ha" leaves the first, and going back to "h"
    // shows both.
    for (const auto& entry : arrObjList_)
        if (entry && NSString::containsIgnoringCase(entry->p_Name(), searchText)) array_.push_back(entry);
    infoTableView_->reloadData();
}
