// The cable search panel (nib "SearchCableViewController"): finds cables by
// name (with name suggestions) or within a radius of the device, for one
// cable type at a time, then leaves the screen and hands what it found to
// its owner (SearchCableDelegate), which draws it.
//
// Cable types: ADSL "0", FTTH "1", PON "2", underground "4"; with no type
// button selected the search uses PON. The radius field takes at most 500
// (metres).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/controls/CustomUISearchbar.h"
#include "map/SearchCableDelegate.h"
#include "map/SearchOptionViewController.h"
#include "map/SearchPanelLayout.h"
#include "objects/NetworkRecords.h"

class SearchCableViewController : public SearchOptionViewController,
                                  public SearchCablePanel,
                                  public UISearchBarDelegate {
public:
    static constexpr const char* kRadiusMode = "btn_searchRadius";
    static constexpr const char* kNameMode = "btn_searchCable";
    static constexpr CGFloat kSuggestionRowHeight = 40;
    static constexpr int64_t kMaxRadius = 500;

    SearchCableViewController();

    // ---- Outlets
    std::shared_ptr<RadioButton> btn_searchCable() const { return btn_searchCable_; }
    std::shared_ptr<RadioButton> btn_searchRadius() const { return btn_searchRadius_; }
    std::shared_ptr<RadioButton> btn_ADSL() const { return btn_ADSL_; }
    std::shared_ptr<RadioButton> btn_FTTH() const { return btn_FTTH_; }
    std::shared_ptr<RadioButton> btn_PON() const { return btn_PON_; }
    std::shared_ptr<RadioButton> btn_CAPNGAM() const { return btn_CAPNGAM_; }
    std::shared_ptr<CustomUISearchbar> txt_SearcCablehBar() const override { return txt_SearcCablehBar_; }
    std::shared_ptr<UIButton> btn_Search() const { return btn_Search_; }
    std::shared_ptr<UIButton> btn_Cancel() const { return btn_Cancel_; }

    // ---- State
    const std::optional<std::string>& currentSearchType() const { return currentSearchType_; }
    const std::string& mylocation() const { return mylocation_; }
    void setMylocation(const std::string& location) { mylocation_ = location; }
    std::shared_ptr<SearchCableDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SearchCableDelegate>& delegate) override { delegate_ = delegate; }

    // The type button of a cable-type code; nothing for another code.
    std::shared_ptr<RadioButton> typeButtonOf(const std::string& code) const;

    void loadView() override;
    void viewDidLoad() override;
    void menuStateEventOccurred(const NSNotification& notification) override;

    void onRadioBtn();
    void onRadioBtnCableType();
    void onButtonSearch();
    void onButtonCancel();
    void doneKeyboard() override;
    void cancelKeyboard();
    void dismiss();
    void needEnableButtonsObject(bool enable);
    void showAlertBoxLostSession(const std::string& title, const std::string& message);
    void getCableHaTang(const std::string& cableId, const std::string& cabType);

    void returnSearchType();
    void returnCurrentCableType();
    void onSubmit();
    void getCableResult(const std::string& name, const std::string& cabType);
    void GetCablineSurveybyRadius(const std::string& radius, const std::string& latlng, const std::string& cabType);

    // ---- Search bar
    bool shouldChangeTextInRange(const std::shared_ptr<UISearchBar>& searchBar, NSRange range,
                                 const std::string& replacement) override;
    void textDidChange(const std::shared_ptr<UISearchBar>& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    void searchBarResultsListButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;

    // ---- Suggestions
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                    const NSIndexPath& indexPath) override;
    CGFloat heightForFooterInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;

    std::string screenName() const override { return "SearchCableViewController"; }

private:
    bool radiusMode() const { return currentSearchType_ == std::string(kRadiusMode); }
    // The end of a search answer: the overlay goes, so does the panel.
    void answered();
    // A search answered with another code than "0": a lost session ("3")
    // offers the sign-in, any other shows the server's message.
    void reportRefusal(const std::string& code, const std::string& message);
    std::weak_ptr<SearchCableViewController> weakSelf();

    std::shared_ptr<RadioButton> btn_searchCable_;
    std::shared_ptr<RadioButton> btn_searchRadius_;
    std::shared_ptr<RadioButton> btn_ADSL_;
    std::shared_ptr<RadioButton> btn_FTTH_;
    std::shared_ptr<RadioButton> btn_PON_;
    std::shared_ptr<RadioButton> btn_CAPNGAM_;
    std::shared_ptr<CustomUISearchbar> txt_SearcCablehBar_;
    std::shared_ptr<UIButton> btn_Search_;
    std::shared_ptr<UIButton> btn_Cancel_;
    std::optional<std::string> currentSearchType_;
    std::string mylocation_;
    std::weak_ptr<SearchCableDelegate> delegate_;
    SearchPanelLayout::Views views_;
};
