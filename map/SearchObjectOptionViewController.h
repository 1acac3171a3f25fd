// The object search panel of the map search screen (nib
// "SearchObjectOptionViewController"): network objects of one cable type by
// name, with suggestions while typing, or every object within a radius of
// at most 500 m around the device. It closes after each answer and hands
// what it found to its delegate, the map screen, which draws it.
//
// Cable types: ADSL "0", FTTH "1", PON "2", underground "4".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/controls/CustomUISearchbar.h"
#include "map/SearchOptionViewController.h"
#include "map/SearchPanelLayout.h"
#include "objects/NetworkRecords.h"

class SearchObjectOptionDelegate {
public:
    virtual ~SearchObjectOptionDelegate() = default;
    // The object found by name.
    virtual void searchObjectResult(const std::shared_ptr<ObjectRecord>& /*record*/) {}
    // The objects within `radius` metres of the centre `latlng` ("(lat,lng)"
    // without blanks); the list may be empty.
    virtual void searchObjectResultByRadius(const std::vector<std::shared_ptr<ObjectRecord>>& /*list*/,
                                            const std::string& /*latlng*/, const std::string& /*radius*/) {}
    // Never sent by the panel.
    virtual void searchUpdateLocation() {}
};

class SearchObjectOptionViewController : public SearchOptionViewController, public UISearchBarDelegate {
public:
    static constexpr const char* kByName = "rb_SearchObject";
    static constexpr const char* kByRadius = "rb_SearchRadius";
    static constexpr int64_t kMaxRadius = 500;

    SearchObjectOptionViewController();

    // ---- Outlets
    std::shared_ptr<CustomUISearchbar> txtSearchBar() const { return txtSearchBar_; }
    std::shared_ptr<RadioButton> rb_SearchObject() const { return rb_SearchObject_; }
    std::shared_ptr<RadioButton> rb_SearchRadius() const { return rb_SearchRadius_; }
    std::shared_ptr<RadioButton> btn_ADSL() const { return btn_ADSL_; }
    std::shared_ptr<RadioButton> btn_FTTH() const { return btn_FTTH_; }
    std::shared_ptr<RadioButton> btn_PON() const { return btn_PON_; }
    std::shared_ptr<RadioButton> btn_Ngam() const { return btn_Ngam_; }
    std::shared_ptr<UIButton> btn_search() const { return btn_search_; }
    std::shared_ptr<UIButton> btn_cancel() const { return btn_cancel_; }
    // The cable-type button of a code; nothing for another code.
    std::shared_ptr<RadioButton> cableButtonOf(const std::string& code) const;

    // ---- State
    std::shared_ptr<SearchObjectOptionDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SearchObjectOptionDelegate>& d) { delegate_ = d; }
    const std::string& mylocation() const { return mylocation_; }
    void setMylocation(const std::string& location) { mylocation_ = location; }
    const std::string& currentSearchType() const { return currentSearchType_; }

    void loadView() override;
    void viewDidLoad() override;
    void menuStateEventOccurred(const NSNotification& notification) override;

    // ---- Actions
    void onRadioBtn();
    void onRadioBtnCableType();
    void onButtonSearch();
    void onButtonCancel();
    void returnSearchType();
    void returnCurrentCableType();
    void setupButton();
    void changeTextColorSearchBar(const std::string& placeholder);
    void submit();
    void survayObject();
    void getObjectByName(const std::string& name, const std::string& cabType, const std::string& objectType);
    void getObjectSurveyByRadius(const std::string& radius, const std::string& latLng, const std::string& cabType);
    void dismiss();
    void cancelKeyboard();
    void doneKeyboard();
    void showAlertBoxLostSession(const std::string& message);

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

    std::string screenName() const override { return "SearchObjectOptionViewController"; }

private:
    std::weak_ptr<SearchObjectOptionViewController> weakSelf();
    // The end of an answer: the overlay goes, so does the panel.
    void answered();
    void reportRefusal(const std::string& code, const std::string& message);

    std::shared_ptr<CustomUISearchbar> txtSearchBar_;
    std::shared_ptr<RadioButton> rb_SearchObject_;
    std::shared_ptr<RadioButton> rb_SearchRadius_;
    std::shared_ptr<RadioButton> btn_ADSL_;
    std::shared_ptr<RadioButton> btn_FTTH_;
    std::shared_ptr<RadioButton> btn_PON_;
    std::shared_ptr<RadioButton> btn_Ngam_;
    std::shared_ptr<UIButton> btn_search_;
    std::shared_ptr<UIButton> btn_cancel_;
    std::weak_ptr<SearchObjectOptionDelegate> delegate_;
    std::string mylocation_;
    std::string currentSearchType_;
    SearchPanelLayout::Views views_;
};
