/*
 * Puts a search bar above a table and fills the table with the agencies found for the typed text.
 * textDidChange drives it: it trims the text, has searchListContact ask the service, stores the
 * answer in data_ and reloads the table, which reads data_ back through the row methods. The
 * delegate, held weakly, hears when results are to be shown or collapsed and which agency was
 * chosen. Choosing a row ends by clearing the search along the same path as an emptied text.
 */
#include "agencies/SearchAgencyViewController.h"

#include "agencies/ObjectProxyAgency.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/NSString.h"

SearchAgencyCell::SearchAgencyCell() : UITableViewCell(UITableViewCellStyleDefault, kIdentifier) {
    lblName_ = std::make_shared<UILabel>(CGRectMake(15, 0, 300, 45));
    lblName_->setOutletName("lblName");
    contentView()->addSubview(lblName_);
}

// A reused cell still carries its previous row, so record and label are both replaced; a null
// agency leaves the label blank.
void SearchAgencyCell::bindingData(const std::shared_ptr<ListAgencyMode>& agency) {
    data_ = agency;
    lblName_->setText(agency ? agency->codeContract() : "");
}

SearchAgencyViewController::SearchAgencyViewController() : BaseAgencyViewController() {}

void SearchAgencyViewController::loadView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, 300));
    searchBar_ = std::make_shared<CustomUISearchbar>(CGRectMake(0, 0, width, 50));
    searchBar_->setOutletName("searchBar");
    searchBar_->setPlaceholder("Tìm kiếm theo số hợp đồng");
    // The table starts where the 50-point bar ends and fills the rest of the 300-point root; with
    // 45-point rows that is five whole rows and part of a sixth.
    tblSearch_ = std::make_shared<UITableView>(CGRectMake(0, 50, width, 250), UITableViewStylePlain);
    tblSearch_->setOutletName("tblSearch");
    root->addSubview(searchBar_);
    root->addSubview(tblSearch_);
    setView(root);
}

void SearchAgencyViewController::viewDidLoad() {
    BaseAgencyViewController::viewDidLoad();
    view()->layoutIfNeeded();
    addTapDismissKeyboard(sharedAs<SearchAgencyViewController>());
    searchBar_->setDelegate(sharedAs<SearchAgencyViewController>());
    setUpTableView();
}

void SearchAgencyViewController::setUpTableView() {
    tblSearch_->registerCellClass<SearchAgencyCell>(SearchAgencyCell::kIdentifier);
    auto self = sharedAs<SearchAgencyViewController>();
    tblSearch_->setDelegate(self);
    tblSearch_->setDataSource(self);
    data_.clear();
}

NSInteger SearchAgencyViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(data_.size());
}

std::shared_ptr<UITableViewCell> SearchAgencyViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<SearchAgencyCell>(
        tableView->dequeueReusableCellWithIdentifier(SearchAgencyCell::kIdentifier));
    if (!cell) cell = std::make_shared<SearchAgencyCell>();
    // The row must lie below data_.size(), so a change to data_ has to be followed by
    // reloadData(), as in textDidChange.
    cell->bindingData(data_[static_cast<size_t>(indexPath.row)]);
    return cell;
}

void SearchAgencyViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                         const NSIndexPath& indexPath) {
    auto delegate = searchAgencyDelegate_.lock();
    if (!delegate) return;
    auto cell = std::dynamic_pointer_cast<SearchAgencyCell>(tableView->cellForRowAtIndexPath(indexPath));
    // This is a shared pointer of its own, so the agency outlives the emptying of data_ at the end
    // of this method.
    auto chosen = cell ? cell->data() : data_[static_cast<size_t>(indexPath.row)];
    delegate->searchSelected(chosen);
    // Runs after the delegate has the choice, because it empties the list and tells the delegate
    // to collapse the area.
    searchBarCancelButtonClicked(searchBar_);
}

void SearchAgencyViewController::searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) {
    if (!searchAgencyDelegate_.lock()) return;
    textDidChange(searchBar, "");
}

void SearchAgencyViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& searchText) {
    std::string text = NSString::trimSpace(searchText);
    // Text with nothing left after trimming counts as cleared: no request goes out and the area
    // collapses.
    if (text.empty()) {
        data_.clear();
        tblSearch_->reloadData();
        if (auto delegate = searchAgencyDelegate_.lock()) delegate->searchAutoComplete(false);
        return;
    }
    auto weak = weakAs<SearchAgencyViewController>();
    searchListContact(text, [weak](const auto& result) {
        auto self = weak.lock();
        if (!self) return;
        // A failed search passes no list, which empties the table instead of leaving the rows of
        // an earlier text.
        self->data_ = result ? *result : std::vector<std::shared_ptr<ListAgencyMode>>{};
        self->tblSearch_->reloadData();
        if (auto delegate = self->searchAgencyDelegate_.lock()) delegate->searchAutoComplete(true);
    });
}

void SearchAgencyViewController::searchListContact(const std::string& text, SearchCompletion completion) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    // Both callbacks below pair this with stopLoading() before they report anything.
    showLoading();
    auto weak = weakAs<SearchAgencyViewController>();
    ObjectProxyAgency::shared()->getListAgnecy(
        AgencyStore::regionId().value_or(""), 1, text,
        [weak, completion](const auto& list, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code == "0") {
                if (completion) completion(list);
                return;
            }
            // A code other than "0" is a failure although an answer came; the completion then runs
            // from the message's callback, without a list.
            self->showMessage(message, AgencyTexts::kOK, [completion] {
                if (completion) completion(std::nullopt);
            });
        },
        [weak, completion](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showMessage(error.localizedDescription(), AgencyTexts::kOK, [completion] {
                if (completion) completion(std::nullopt);
            });
        });
}
