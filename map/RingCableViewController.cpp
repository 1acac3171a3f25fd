/*
 * Runs a search bar with a drop-down of suggestions and loads the picked route onto the delegate's
 * map. Typing clears the chosen id and asks for names; picking a row stores a new id and submits,
 * and a submit without an id is turned down. A submit starts two independent page chains, segments
 * and pillars, which ask for a further page only after the last one went to the delegate. Request
 * callbacks hold the controller weakly, so an answer that outlives it does nothing.
 */
#include "map/RingCableViewController.h"

#include <nlohmann/json.hpp>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "map/TextNumbers.h"
#include "objects/ObjectProxy.h"

namespace {
constexpr CGFloat kBarHeight = 60;
constexpr CGFloat kListHeight = 150;
constexpr CGFloat kFieldHeight = 44;
constexpr const char* kRouteLayer = "truc";

// Page numbers travel as text, so the step goes through an integer: "1" gives "2" and "9" gives
// "10".
std::string pageAfter(const std::string& page) {
    return std::to_string(TextNumbers::integerValue(page) + 1);
}
}  // namespace

// This set matches RefusedCharacters::objectName except for the apostrophe, which is let through
// here, so a route name containing one can still be asked for.
bool RingCableViewController::refusesText(const std::string& text) {
    static const char* const refused[] = {"?", "˜", "`", "!", "#", "%", "ˆ", "*", "(",
                                          ")", "+", "{", "}", "[", "]", "|", "&", "$"};
    for (const char* c : refused)
        if (text.find(c) != std::string::npos) return true;
    return false;
}

RingCableViewController::RingCableViewController() : UIViewController("RingCableViewController") {}

// The two buttons are placed from the right edge and the field takes the rest. On a screen 375
// wide the field ends at 245, the search button spans 250 to 310 and the cancel button 315 to 370.
void RingCableViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, kBarHeight));
    root->setBackgroundColor(UIColor::whiteColor());
    txtSearch_ = std::make_shared<CustomUISearchbar>(CGRectMake(0, 8, width - 130, kFieldHeight));
    txtSearch_->setOutletName("txtSearch");
    btn_Search_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btn_Search_->setFrame(CGRectMake(width - 125, 12, 60, 36));
    btn_Search_->setTitle("Tìm");
    btn_Search_->setOutletName("btn_Search");
    btn_Cancel_ = UIButton::buttonWithType(UIButtonTypeCustom);
    btn_Cancel_->setFrame(CGRectMake(width - 60, 12, 55, 36));
    btn_Cancel_->setTitle("Huỷ");
    btn_Cancel_->setOutletName("btn_Cancel");
    for (const std::shared_ptr<UIView>& v : std::initializer_list<std::shared_ptr<UIView>>{txtSearch_, btn_Search_, btn_Cancel_})
        root->addSubview(v);
    setView(root);
}

void RingCableViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    CGRect frame = view()->frame();
    view()->setFrame(CGRectMake(frame.origin.x, frame.origin.y, UIScreen::mainScreen().bounds().size.width,
                                frame.size.height));
    txtSearch_->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(sharedAs<RingCableViewController>()));
    // The buttons belong to this controller and keep their handlers, so a strong pointer in a
    // handler would form a cycle and the controller would never be freed.
    std::weak_ptr<RingCableViewController> weak = sharedAs<RingCableViewController>();
    btn_Search_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->onButtonSearch();
        },
        UIControlEventTouchUpInside);
    btn_Cancel_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->onButtonCancel();
        },
        UIControlEventTouchUpInside);
    // Comes last because it styles the outlets made in loadView and builds the table from the
    // field's frame.
    setLayoutButton();
}

void RingCableViewController::setLayoutButton() {
    btn_Cancel_->setBackgroundColor(UIColor::lightGrayColor().colorWithAlphaComponent(0.7));
    btn_Search_->setBackgroundColor(UIColor::colorWithRed(23 / 255.0, 125 / 255.0, 1, 1));
    for (const auto& button : {btn_Cancel_, btn_Search_}) {
        button->layer()->setCornerRadius(7);
        button->layer()->setBorderWidth(1);
        button->layer()->setBorderColor(UIColor::lightTextColor());
    }
    txtSearch_->changeTextColorSearchBarplaceholder("Nhập tên Tuyến trục");
    txtSearch_->addIconSearchForSearchbarWtihimageView("ic_search");
    createTableView();
}

void RingCableViewController::createTableView() {
    // A second call keeps the existing table, so setLayoutButton can run again without stacking
    // another one on the view.
    if (tableView_) return;
    CGRect field = txtSearch_->frame();
    // This frame only serves until the list first opens: it starts at 52 (8 + 44), right under the
    // field, and hiddenTableObjectName later moves it to 60, under the whole bar.
    tableView_ = std::make_shared<UITableView>(
        CGRectMake(field.origin.x, field.origin.y + field.size.height, view()->frame().size.width, kListHeight),
        UITableViewStylePlain);
    tableView_->setOutletName("tableView");
    auto self = sharedAs<RingCableViewController>();
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    // The class must be registered before the first row is asked for, since dequeuing by index
    // path fails for an unknown identifier.
    tableView_->registerCellClass<UITableViewCell>(kCellIdentifier);
    view()->addSubview(tableView_);
    hiddenTableObjectName(true);
}

// Opens or closes the list by resizing the whole chooser as well as the table: 60 high when
// closed, 210 (150 + 60) when open. The view has to grow with the list because UIKit passes no
// touches to a subview outside its parent's bounds; closed, it leaves the area below the bar free.
void RingCableViewController::hiddenTableObjectName(bool hidden) {
    CGRect frame = view()->frame();
    if (hidden) {
        view()->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, kBarHeight));
        tableView_->setHidden(true);
        return;
    }
    tableView_->setFrame(CGRectMake(0, kBarHeight, UIScreen::mainScreen().bounds().size.width, kListHeight));
    view()->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, kListHeight + kBarHeight));
    tableView_->setHidden(false);
}

// ---------------------------------------------------------------------------
// Autocomplete and the pick

void RingCableViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& searchText) {
    // Any edit voids the earlier pick, so the text in the field and the id sent on submit can't
    // drift apart.
    objectID_ = "";
    // The length is counted in UTF-16 units, not bytes: "Tì" takes three bytes in UTF-8 but counts
    // as two and asks for nothing.
    if (UTF16::length(searchText) <= 2) {
        // Moving the round on here drops an answer still under way, which would otherwise reopen
        // the list under a text that is now too short.
        ++suggestionRound_;
        hiddenTableObjectName(true);
        return;
    }
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    std::weak_ptr<RingCableViewController> weak = sharedAs<RingCableViewController>();
    uint64_t round = ++suggestionRound_;
    GetAutonameListNameRingTruc(searchText, kRouteLayer,
                                [weak, round](const std::vector<std::shared_ptr<ListNameRingTrucRecord>>& list) {
                                    auto self = weak.lock();
                                    // If "abc" went out as round 1 and "abcd" as round 2, a late
                                    // answer to "abc" finds the counter at 2 and is dropped.
                                    if (!self || round != self->suggestionRound_) return;
                                    self->entriesMenuList_ = list;
                                    if (list.empty()) {
                                        self->hiddenTableObjectName(true);
                                        return;
                                    }
                                    self->tableView_->reloadData();
                                    self->hiddenTableObjectName(false);
                                });
}

void RingCableViewController::GetAutonameListNameRingTruc(
    const std::string& text, const std::string& CabLayer,
    std::function<void(const std::vector<std::shared_ptr<ListNameRingTrucRecord>>&)> success) {
    // A refused text returns without calling success, so a caller can't rely on the callback to
    // learn that the call is over.
    if (refusesText(text)) return;
    // Errors of any kind read as no suggestions.
    ShareData::instance()->objectProxy()->GetAutonameListRingTruc(
        text, CabLayer,
        [success](const std::optional<std::vector<std::shared_ptr<ListNameRingTrucRecord>>>& list,
                  const std::string& code, const std::string&) {
            // The list is dereferenced only when it is present and the code is "0"; otherwise an
            // empty list goes out, which textDidChange answers by closing the drop-down.
            if (success) success(code == "0" && list ? *list : std::vector<std::shared_ptr<ListNameRingTrucRecord>>{});
        },
        [success](const NSError&) {
            if (success) success({});
        });
}

NSInteger RingCableViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(entriesMenuList_.size());
}

std::shared_ptr<UITableViewCell> RingCableViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    // The row is checked against the current list before use; a row outside it gets the cell back
    // without a text being set.
    if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < entriesMenuList_.size())
        cell->textLabel()->setText(entriesMenuList_[static_cast<size_t>(indexPath.row)]->l_Name());
    return cell;
}

// Turns a row into a submit. The list closes before the submit, and the keyboard goes whether or
// not the submit went through.
void RingCableViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                      const NSIndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= entriesMenuList_.size()) return;
    view()->endEditing(true);
    const auto& entry = entriesMenuList_[static_cast<size_t>(indexPath.row)];
    txtSearch_->setText(entry->l_Name());
    // Set after the text, because textDidChange clears the id, and before onSubmit, which refuses
    // to run without it.
    objectID_ = entry->l_ID();
    hiddenTableObjectName(true);
    onSubmit();
    cancelKeyboard();
}

// ---------------------------------------------------------------------------
// Submit and the pages

void RingCableViewController::onButtonSearch() {
    onSubmit();
    cancelKeyboard();
}

void RingCableViewController::searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>&) { onButtonSearch(); }

// Only puts the keyboard away; unlike the search button it submits nothing.
void RingCableViewController::searchBarResultsListButtonClicked(const std::shared_ptr<UISearchBar>&) {
    cancelKeyboard();
}

void RingCableViewController::onButtonCancel() {
    view()->endEditing(true);
    dismiss();
}

void RingCableViewController::cancelKeyboard() { txtSearch_->resignFirstResponder(); }

// Closing the list first brings the view back to bar height, so it isn't left expanded if it is
// added to a screen again.
void RingCableViewController::dismiss() {
    view()->endEditing(true);
    hiddenTableObjectName(true);
    view()->removeFromSuperview();
}

// Needs a text in the field and an id from a picked row; typed text alone leads to the alert, even
// if it spells a route's name exactly.
void RingCableViewController::onSubmit() {
    std::string text = txtSearch_->text();
    if (text.empty()) return;
    // The id is unset before the first edit and empty after one; both mean that no row is picked.
    if (!objectID_ || objectID_->empty()) {
        showAlertBox("Thông Báo", "Xin vui lòng chọn đoạn cáp trong khung autocomplete");
        return;
    }
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    // A copy, so the star rating and both chains get the same id even if the member changes during
    // the delegate calls.
    std::string id = *objectID_;
    if (auto map = delegate()) {
        // The map is cleared before either chain starts, so that it can't wipe out pages of the
        // new route.
        map->clearMap();
        map->createShowStarRateVC(text, id);
    }
    // Both chains start at page 1 without waiting for each other, so segment and pillar pages may
    // reach the map in any mix.
    GetRouteCableID(id, "1");
    GetDeviceRouteCableByID(id, "1");
}

// Only the string "1" means that more rows follow; a missing flag or the number 1 ends the chain.
// The type is tested first because reading a JSON value of another type as a string throws.
bool RingCableViewController::moreRows(const char* key) {
    auto flag = SiUtils::getUserDefaults(key);
    return flag.is_string() && flag.get<std::string>() == "1";
}

// Ends a chain, since no further page is asked for; with an empty code it ends without an alert.
void RingCableViewController::pageRefused(const std::string& code, const std::string& message) {
    if (!code.empty()) showAlertMessage(message, code);
}

void RingCableViewController::pageFailed(const NSError& error) {
    showAlertBox("Thông Báo", error.localizedDescription());
}

// Loads one page and calls itself for the next. An error, a code other than "0", an empty page or
// a cleared flag ends the chain; pages already handed over stay with the map.
void RingCableViewController::GetRouteCableID(const std::string& routeId, const std::string& PageNum) {
    std::weak_ptr<RingCableViewController> weak = sharedAs<RingCableViewController>();
    ShareData::instance()->objectProxy()->GetRouteCableByID(
        routeId, static_cast<int>(TextNumbers::integerValue(PageNum)),
        [weak, routeId, PageNum](const std::optional<std::vector<std::shared_ptr<RouterCableByIDRecord>>>& list,
                                 const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            if (code != "0") return self->pageRefused(code, message);
            if (!list || list->empty()) return;
            // The map gets the page before the flag is read, so a flag it updates while taking the
            // page decides about the next one.
            if (auto map = self->delegate()) map->searchRouteCableID(*list, PageNum, routeId);
            if (moreRows(kCabPagingKey)) self->GetRouteCableID(routeId, pageAfter(PageNum));
        },
        [weak](const NSError& error) {
            if (auto self = weak.lock()) self->pageFailed(error);
        });
}

// Called in pairs around a pillar request: true before it goes out, false as soon as its answer or
// error arrives. The progress display depends on the delegate, but the chooser is locked and
// released even without one.
void RingCableViewController::setPillarLoading(bool loading) {
    if (auto map = delegate()) {
        if (loading) map->showMBProcess();
        else map->hideMBProcess();
    }
    view()->setUserInteractionEnabled(!loading);
    btn_Search_->setEnabled(!loading);
}

// Pages like GetRouteCableID but locks the chooser for the length of a request. With a second page
// to come, the lock is released on the first answer and taken again by the nested call.
void RingCableViewController::GetDeviceRouteCableByID(const std::string& routeId, const std::string& PageNum) {
    setPillarLoading(true);
    std::weak_ptr<RingCableViewController> weak = sharedAs<RingCableViewController>();
    ShareData::instance()->objectProxy()->GetDeviceRouteCable(
        routeId, static_cast<int>(TextNumbers::integerValue(PageNum)),
        [weak, routeId, PageNum](const std::optional<std::vector<std::shared_ptr<DeviceRouteCableRecord>>>& list,
                                 const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            // Released before the code and the list are looked at, so that none of the early
            // returns below leaves the chooser locked.
            self->setPillarLoading(false);
            if (code != "0") return self->pageRefused(code, message);
            if (!list || list->empty()) return;
            if (auto map = self->delegate()) map->searchDeviceRouteCableID(*list, PageNum, routeId);
            if (moreRows(kPilPagingKey)) self->GetDeviceRouteCableByID(routeId, pageAfter(PageNum));
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->setPillarLoading(false);
            self->pageFailed(error);
        });
}

// ---------------------------------------------------------------------------
// Alerts

void RingCableViewController::showAlertMessage(const std::string& message, const std::string& errorCode) {
    showAlertBox("Thông Báo", message + " (" + errorCode + ")");
}

void RingCableViewController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, title, message, "OK");
}

// The alert is kept in a member so that hideAlertWaiting can close it later.
void RingCableViewController::showAlertWaiting() {
    alertViewwating_ = UIAlertView::alertWithTitle("Đang xử lý", "Xin vui lòng chờ giây lát...\n\n", nullptr,
                                                   std::nullopt);
    alertViewwating_->show();
}

void RingCableViewController::hideAlertWaiting() {
    // Does nothing if no waiting alert was ever shown. The index -1 matches no button, so the
    // closing doesn't pass for a tap on one.
    if (alertViewwating_) alertViewwating_->dismissWithClickedButtonIndex(-1, true);
}

void RingCableViewController::touchesEnded(const std::vector<UITouch>& touches) {
    UIViewController::touchesEnded(touches);
    txtSearch_->resignFirstResponder();
    txtSearch_->endEditing(true);
}
