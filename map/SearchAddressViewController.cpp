/*
 * Turns typed text into a place and gives it to the delegate. Each text change asks the HTTP
 * client for suggestions, which fill a table under the bar; picking one only copies it into the
 * bar. A search trims and checks the text, geocodes it, passes a complete result to the delegate
 * and removes the panel. The panel's frame grows and shrinks with the table, so the table should
 * be shown and hidden through hiddenTableAddressWith. Asynchronous answers hold the panel weakly
 * and do nothing once it is gone.
 */
#include "map/SearchAddressViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/requests/TVLHttpClient.h"
#include "foundation/utilities/NSString.h"
#include "map/RefusedCharacters.h"

SearchAddressViewController::SearchAddressViewController() : SearchOptionViewController("SearchAddressViewController") {}

void SearchAddressViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, kPanelHeight));
    root->setBackgroundColor(UIColor::whiteColor());
    // The bar leaves 150 points on the right for the two buttons. On a 375 point wide screen it
    // ends at 225, the search button spans 230 to 295 and the cancel button 300 to 365.
    txt_searchbar_ = std::make_shared<CustomUISearchbar>(CGRectMake(0, 4, width - 150, 50));
    txt_searchbar_->setOutletName("txt_searchbar");
    root->addSubview(txt_searchbar_);
    auto weak = weakSelf();
    // Captures by reference because it is used only inside loadView. The tap callback it creates
    // outlives this call, so that one copies the weak pointer and the action; a strong pointer
    // would tie panel, view and button into a cycle.
    auto button = [&](const char* outlet, const char* title, CGFloat x, void (SearchAddressViewController::*action)()) {
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setFrame(CGRectMake(x, 12, 65, 34));
        b->setTitle(title);
        b->setOutletName(outlet);
        b->addTarget(
            [weak, action] {
                if (auto self = weak.lock()) ((*self).*action)();
            },
            UIControlEventTouchUpInside);
        root->addSubview(b);
        return b;
    };
    btn_search_ = button("btn_search", "Tìm kiếm", width - 145, &SearchAddressViewController::onButtonSearch);
    btn_cancel_ = button("btn_cancel", "Huỷ", width - 75, &SearchAddressViewController::btn_cancel);
    setView(root);
}

void SearchAddressViewController::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    txt_searchbar_->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(sharedAs<SearchAddressViewController>()));
    CGRect frame = view()->frame();
    // The width is set to the screen's before the table is created, since the table takes its
    // width from this view.
    view()->setFrame(CGRectMake(frame.origin.x, frame.origin.y, UIScreen::mainScreen().bounds().size.width,
                                frame.size.height));
    changeTextColorSearchBar(txt_searchbar_, "Nhập tên địa chỉ");
    txt_searchbar_->addIconSearchForSearchbarWtihimageView("ic_search");
    initLayoutButtonSearch();
    CGRect bar = txt_searchbar_->frame();
    // The bar starts at 4 and is 50 high, so the table begins at 54. This is only its first
    // position: showing it later moves it to kPanelHeight.
    createTableViewAddressView(CGRectMake(bar.origin.x, bar.origin.y + bar.size.height, view()->frame().size.width,
                                          kTableHeight));
    tableView()->setHidden(true);
}

void SearchAddressViewController::initLayoutButtonSearch() {
    btn_cancel_->setBackgroundColor(UIColor::colorWithWhite(2.0 / 3, 0.7));
    btn_search_->setBackgroundColor(UIColor::colorWithRed(23 / 255.0, 125 / 255.0, 1, 1));
    for (const auto& b : {btn_cancel_, btn_search_}) {
        b->layer()->setCornerRadius(12);
        b->layer()->setBorderWidth(1);
        b->layer()->setBorderColor(UIColor::lightTextColor());
    }
}

void SearchAddressViewController::changeTextColorSearchBar(const std::shared_ptr<UISearchBar>& searchBar,
                                                           const std::string& placeholder) {
    VeveHelper::changeTextColorSearchBar(searchBar, placeholder);
}

void SearchAddressViewController::createTableViewAddressView(const CGRect& frame) { createTableView(frame); }

// Keeps the panel's height in step with the table: 57 when hidden, 57 + 200 = 257 when shown.
// UIKit delivers no touches outside a view's bounds, so rows below an unexpanded panel could not
// be tapped.
void SearchAddressViewController::hiddenTableAddressWith(bool hide) {
    CGRect frame = view()->frame();
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    if (hide) {
        view()->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, kPanelHeight));
        tableView()->setHidden(true);
        return;
    }
    tableView()->setFrame(CGRectMake(0, kPanelHeight, width, kTableHeight));
    view()->setFrame(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, kPanelHeight + kTableHeight));
    tableView()->setHidden(false);
}

void SearchAddressViewController::showMBProcess() { showLoading(); }

void SearchAddressViewController::hideMBProcess() { stopLoading(); }

void SearchAddressViewController::menuStateEventOccurred(const NSNotification&) { view()->endEditing(true); }

// ---------------------------------------------------------------------------
// Suggestions

void SearchAddressViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& text) {
    auto weak = weakSelf();
    // Sends a request for each change, whatever the length of the text. The error is not looked
    // at; the list alone decides whether the table stays open.
    TVLHttpClient::sharedHTTPClient()->getAutocompleteAdress(
        text, [weak](const std::optional<NSError>&, const std::vector<std::string>& list) {
            auto self = weak.lock();
            if (!self) return;
            self->hiddenTableAddressWith(false);
            // The names are kept twice: objectNameList2_ is read when a row is picked, and the
            // inherited list is set alongside it. Both must change together or a tap could pick
            // another name than the one shown.
            self->objectNameList2_ = list;
            self->setObjectNameList(list);
            // An empty answer closes the table again within the same callback, after the old names
            // have been replaced.
            if (list.empty()) self->hiddenTableAddressWith(true);
            self->tableView()->reloadData();
        });
}

CGFloat SearchAddressViewController::heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    return 50;
}

void SearchAddressViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                          const NSIndexPath& indexPath) {
    // Closes the table before the index check, so a tap on a row that no longer exists still
    // closes it and leaves the bar's text alone.
    hiddenTableAddressWith(true);
    auto row = static_cast<size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= objectNameList2_.size()) return;
    txt_searchbar_->setText(objectNameList2_[row]);
}

// ---------------------------------------------------------------------------
// Search

void SearchAddressViewController::searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>&) {
    getAddressByName();
}

void SearchAddressViewController::searchBarResultsListButtonClicked(const std::shared_ptr<UISearchBar>&) {
    getAddressByName();
}

void SearchAddressViewController::onButtonSearch() {
    getAddressByName();
    cancelKeyboard();
}

void SearchAddressViewController::btn_cancel() {
    cancelKeyboard();
    dismiss();
}

void SearchAddressViewController::cancelKeyboard() { txt_searchbar_->resignFirstResponder(); }

void SearchAddressViewController::doneKeyboard() {
    cancelKeyboard();
    getAddressByName();
}

void SearchAddressViewController::dismiss() {
    view()->endEditing(true);
    // The table is created in viewDidLoad, so a call before that finds none.
    if (tableView()) tableView()->setHidden(true);
    // Only takes the view off the screen. The panel object, its text and its delegate remain, and
    // its owner decides how long it lives.
    view()->removeFromSuperview();
}

void SearchAddressViewController::getAddressByName() {
    std::string text = NSString::trimSpace(txt_searchbar_->text());
    // Ends silently before the progress display starts. Text made only of spaces is empty after
    // trimming and is never sent.
    if (text.empty() || RefusedCharacters::containsAny(text, RefusedCharacters::place())) return;
    showMBProcess();
    auto weak = weakSelf();
    TVLHttpClient::sharedHTTPClient()->getGeoCodeAdress(
        text, [weak](const std::optional<NSError>&, const std::vector<std::string>& place) {
            auto self = weak.lock();
            if (!self) return;
            // Ended before the result is examined, so the short-result return below cannot leave
            // it running.
            self->hideMBProcess();
            // A usable hit has at least three entries: address, latitude and longitude. With
            // fewer, such as an empty list after a failure, the panel stays open with its text for
            // another try.
            if (place.size() < 3) return;
            // The delegate is weak and may be gone; the panel closes in either case, after the
            // result was handed over.
            if (auto owner = self->delegate()) owner->searchAddressResult(place);
            self->dismiss();
        });
}
