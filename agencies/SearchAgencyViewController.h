// The search panel at the top of the agency map in the finding mode: a
// search bar and the agencies of the chosen province that the main service
// finds for the typed text (each row its contract code). Every change of
// the text sends its own search; the answer that arrives last is shown. A
// chosen row goes to the map, which shows that agency alone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "agencies/BaseAgencyViewController.h"
#include "foundation/controls/CustomUISearchbar.h"

class SearchAgencyDelegate {
public:
    virtual ~SearchAgencyDelegate() = default;
    // Yes: results are to be shown (expand the area); no: collapse it.
    virtual void searchAutoComplete(bool show) = 0;
    virtual void searchSelected(const std::shared_ptr<ListAgencyMode>& agency) = 0;
};

class SearchAgencyCell : public UITableViewCell {
public:
    static constexpr const char* kIdentifier = "SearchAgencyCell";
    SearchAgencyCell();
    const std::shared_ptr<UILabel>& lblName() const { return lblName_; }
    const std::shared_ptr<ListAgencyMode>& data() const { return data_; }
    void bindingData(const std::shared_ptr<ListAgencyMode>& agency);
    std::string className() const override { return "SearchAgencyCell"; }

private:
    std::shared_ptr<UILabel> lblName_;
    std::shared_ptr<ListAgencyMode> data_;
};

class SearchAgencyViewController : public BaseAgencyViewController,
                                   public UISearchBarDelegate,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate {
public:
    using SearchCompletion =
        std::function<void(const std::optional<std::vector<std::shared_ptr<ListAgencyMode>>>& result)>;

    SearchAgencyViewController();
    void loadView() override;
    void viewDidLoad() override;
    std::string screenName() const override { return "SearchAgencyViewController"; }

    const std::shared_ptr<CustomUISearchbar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<UITableView>& tblSearch() const { return tblSearch_; }
    const std::vector<std::shared_ptr<ListAgencyMode>>& data() const { return data_; }
    void setSearchAgencyDelegate(std::weak_ptr<SearchAgencyDelegate> delegate) {
        searchAgencyDelegate_ = std::move(delegate);
    }

    void setUpTableView();
    void searchListContact(const std::string& text, SearchCompletion completion);

    void textDidChange(const std::shared_ptr<UISearchBar>& searchBar, const std::string& searchText) override;
    void searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override { return 45; }
    CGFloat heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 0.00001; }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<CustomUISearchbar> searchBar_;
    std::shared_ptr<UITableView> tblSearch_;
    std::vector<std::shared_ptr<ListAgencyMode>> data_;
    std::weak_ptr<SearchAgencyDelegate> searchAgencyDelegate_;
};
