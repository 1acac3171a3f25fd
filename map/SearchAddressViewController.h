// The place search panel of the map search screen (nib
// "SearchAddressViewController"): place names from the map vendor's
// autocomplete while typing; a search geocodes the text and hands the first
// hit ([address, latitude, longitude]) to the delegate, the map screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/controls/CustomUISearchbar.h"
#include "map/SearchOptionViewController.h"

// Receives the outcome of a place search. The panel calls it at most once per answer and removes
// itself right afterwards, so an implementer need not close it.
class SearchAddressDelegate {
public:
    virtual ~SearchAddressDelegate() = default;
    // `place` holds at least three entries, as getAddressByName drops shorter answers. The
    // coordinates arrive as text and the receiver has to convert them.
    virtual void searchAddressResult(const std::vector<std::string>& place) = 0;
};

class SearchAddressViewController : public SearchOptionViewController, public UISearchBarDelegate {
public:
    // Height of the closed panel, and also the y position of the open table. Together with
    // kTableHeight it gives the open height of 257.
    static constexpr CGFloat kPanelHeight = 57;
    static constexpr CGFloat kTableHeight = 200;

    SearchAddressViewController();

    std::shared_ptr<CustomUISearchbar> txt_searchbar() const { return txt_searchbar_; }
    std::shared_ptr<UIButton> btn_search() const { return btn_search_; }
    std::shared_ptr<UIButton> btn_cancelButton() const { return btn_cancel_; }
    const std::vector<std::string>& objectNameList2() const { return objectNameList2_; }
    // Null once the owner is gone or if none was set, so callers must test the result before use.
    std::shared_ptr<SearchAddressDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SearchAddressDelegate>& d) { delegate_ = d; }

    void loadView() override;
    void viewDidLoad() override;
    void menuStateEventOccurred(const NSNotification& notification) override;
    void initLayoutButtonSearch();
    void changeTextColorSearchBar(const std::shared_ptr<UISearchBar>& searchBar, const std::string& placeholder);
    void createTableViewAddressView(const CGRect& frame);
    // True hides the table and shrinks the panel; false does the reverse. Needs the table made in
    // viewDidLoad.
    void hiddenTableAddressWith(bool hide);
    void showMBProcess();
    void hideMBProcess();
    void getAddressByName();
    void dismiss();
    void onButtonSearch();
    void btn_cancel();
    void cancelKeyboard();
    // Drops the keyboard first and then searches the bar's text, whereas onButtonSearch does the
    // two in the opposite order.
    void doneKeyboard();

    void textDidChange(const std::shared_ptr<UISearchBar>& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    void searchBarResultsListButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

    std::string screenName() const override { return "SearchAddressViewController"; }

private:
    // For callbacks kept by buttons or waiting for HTTP answers: they lock it on arrival and
    // return if the panel has gone.
    std::weak_ptr<SearchAddressViewController> weakSelf() { return sharedAs<SearchAddressViewController>(); }

    std::shared_ptr<CustomUISearchbar> txt_searchbar_;
    std::shared_ptr<UIButton> btn_search_;
    std::shared_ptr<UIButton> btn_cancel_;
    // Names of the latest autocomplete answer, in row order; a tapped row indexes this list.
    std::vector<std::string> objectNameList2_;
    // The map screen owns the panel: held weakly.
    std::weak_ptr<SearchAddressDelegate> delegate_;
};
