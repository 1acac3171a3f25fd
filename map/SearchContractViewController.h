// The contract search panel of the map search screen (nib
// "SearchContractViewController"): contract numbers suggested from the
// third typed character, for one cable type (ADSL "0", FTTH "1", PON "2");
// a search fetches the contract and hands one with a usable position to
// the delegate, the map screen.
#pragma once

#include <memory>
#include <string>

#include "foundation/controls/CustomUISearchbar.h"
#include "map/SearchOptionViewController.h"
#include "objects/NetworkRecords.h"

// Receives the outcome of a successful search. Refusals, missing contracts and request errors are
// reported by the panel itself and do not arrive here.
class SearchContractDelegate {
public:
    virtual ~SearchContractDelegate() = default;
    // The record is not null, has a contract id and carries a position text of at least 10
    // characters. The panel has already left the screen when this is called.
    virtual void searchContractDelegateResult(const std::shared_ptr<ContractRecord>& record) = 0;
};

// Has to be owned by a shared_ptr, since its handlers and request callbacks reach it through
// weakSelf.
class SearchContractViewController : public SearchOptionViewController, public UISearchBarDelegate {
public:
    // Height with the suggestions closed; it is also the y position at which the opened list
    // begins.
    static constexpr CGFloat kPanelHeight = 97;

    SearchContractViewController();

    std::shared_ptr<CustomUISearchbar> txtSearchContractBar() const { return txtSearchContractBar_; }
    std::shared_ptr<RadioButton> rdBtn_ADSL() const { return rdBtn_ADSL_; }
    std::shared_ptr<RadioButton> rdBtn_FTTH() const { return rdBtn_FTTH_; }
    std::shared_ptr<RadioButton> rdBtn_PON() const { return rdBtn_PON_; }
    std::shared_ptr<SearchContractDelegate> delegate() const { return delegate_.lock(); }
    // The caller must keep the delegate alive, as the panel does not.
    void setDelegate(const std::shared_ptr<SearchContractDelegate>& d) { delegate_ = d; }

    void loadView() override;
    void viewDidLoad() override;
    void menuStateEventOccurred(const NSNotification& notification) override;
    void setupButton();
    void initLayoutSearchbar();
    // True closes the list and shrinks the panel to kPanelHeight; false opens it and adds 270 to
    // the height.
    void hiddenTableObjectNameWithContract(bool hide);
    // Copies the selected radio button into the current cable type; call it after a selection made
    // in code.
    void returnCurrentCableType();
    void getContractListWithSearchText(const std::string& text, const std::string& cabType);
    void getContractInfo();
    void dismiss();
    void showMBProcess();
    void hideMBProcess();
    void btnSearch_TouchInside();
    void btnCancel_TouchUp();
    void onRadio_TouchInside();
    // Puts the keyboard away and starts the search; both search bar button callbacks lead here.
    void doneKeyboard();
    void cancelKeyboard();

    void textDidChange(const std::shared_ptr<UISearchBar>& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    void searchBarResultsListButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

    std::string screenName() const override { return "SearchContractViewController"; }

private:
    std::weak_ptr<SearchContractViewController> weakSelf() { return sharedAs<SearchContractViewController>(); }

    std::shared_ptr<CustomUISearchbar> txtSearchContractBar_;
    std::shared_ptr<UIButton> btnSearchContract_;
    std::shared_ptr<UIButton> btnCancel_;
    std::shared_ptr<RadioButton> rdBtn_ADSL_;
    std::shared_ptr<RadioButton> rdBtn_FTTH_;
    std::shared_ptr<RadioButton> rdBtn_PON_;
    // The map screen owns the panel: held weakly.
    std::weak_ptr<SearchContractDelegate> delegate_;
};
