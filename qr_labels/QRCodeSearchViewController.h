// The QR object search (nib "QRCodeSearchViewController"): tabs for
// underground cables, infrastructure cables and objects, a technology row
// (ADSL, FTTH, PON) for the last two, a name typed in the search bar, the
// server's names listed and ticked; finishing hands every ticked result back
// with its kind ("cable", "object") and cable-type code.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/controls/CustomUISearchbar.h"
#include "platform/ui/UIKit.h"
#include "qr_labels/QRCodeRecords.h"

// A forward declaration is enough here, because the class is used only through shared_ptr, which
// accepts an incomplete type.
class NSLayoutConstraint;

// Implemented by the screen that opens the search. The virtual destructor lets an implementation
// be destroyed through this interface.
class QRCodeSearchViewControllerDelegate {
public:
    virtual ~QRCodeSearchViewControllerDelegate() = default;
    // One type and one cable type cover the whole list: QRCodeViewController writes the same two
    // values into every record it makes from it. An absent list and an empty one both add nothing
    // there.
    virtual void CloseQRCodeSearchVC(const std::optional<std::vector<std::shared_ptr<QRCodeSearchRecord>>>& list,
                                     const std::string& CurrentType, const std::string& CurrentCabType) = 0;
};

class QRCodeSearchViewController : public UIViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate,
                                   public UISearchBarDelegate,
                                   public UIGestureRecognizerDelegate {
public:
    // QRCodeViewController passes this name to the screen factory to load the search, and
    // screenName() returns it too, so both change together.
    static constexpr const char* kNibName = "QRCodeSearchViewController";
    static constexpr const char* kCapNgam = "capngam";
    static constexpr const char* kCapHaTang = "caphatang";
    static constexpr const char* kDoiTuong = "doituong";

    QRCodeSearchViewController();
    std::string screenName() const override { return kNibName; }

    // These getters return references to the members: what a caller holds follows later changes
    // and dies with the screen. Copy a value that has to last longer.
    const std::string& type() const { return type_; }
    const std::string& cabType() const { return cabType_; }
    const std::optional<std::string>& currentSearchText() const { return currentSearchText_; }
    const std::vector<std::shared_ptr<QRCodeSearchRecord>>& searchResults() const { return searchResults_; }
    const std::vector<std::shared_ptr<QRCodeSearchRecord>>& searchResultsTemp() const { return searchResultsTemp_; }
    // Absent and empty are different values here, so a caller has to test the optional before
    // reading the list.
    const std::optional<std::vector<std::shared_ptr<QRCodeSearchRecord>>>& selectedResults() const {
        return selectedResults_;
    }
    const std::string& statusConectPrinter() const { return statusConectPrinter_; }
    // Takes a copy of the text. QRCodeViewController sets it before presenting the search, so a
    // later change of its own status does not reach this screen by itself.
    void setStatusConectPrinter(const std::string& text) { statusConectPrinter_ = text; }
    // The delegate is held weakly, so passing a temporary shared_ptr is fine as long as something
    // else owns the object.
    void setDelegate(const std::shared_ptr<QRCodeSearchViewControllerDelegate>& d) { delegate_ = d; }

    std::shared_ptr<CustomUISearchbar> searchBar() const { return searchBar_; }
    std::shared_ptr<UITableView> tblSearchResult() const { return tblSearchResult_; }
    std::shared_ptr<UILabel> lblStatusConectPrinter() const { return lblStatusConectPrinter_; }
    std::shared_ptr<UIView> viewBlue() const { return viewBlue_; }
    std::shared_ptr<UIView> viewGray() const { return viewGray_; }
    std::shared_ptr<UIView> viewADSL_FTTH_PON() const { return viewADSL_FTTH_PON_; }
    std::shared_ptr<NSLayoutConstraint> heightViewADSL_FTTH_PONConst() const { return heightViewADSL_FTTH_PONConst_; }

    void loadView() override;
    void viewDidLoad() override;
    void searchByName(const std::string& text);
    void btnCapNgam_touchUpInside();
    void btnCapHaTang_touchUpInside();
    void btnDoiTuong_touchUpInside();
    void btnADSL_touchUpInside();
    void btnFTTH_touchUpInside();
    void btnPON_touchUpInside();
    void btnBack_touchUpInside();
    void btnFinish_touchUpInside();

    void textDidChange(const std::shared_ptr<UISearchBar>& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>& searchBar) override;
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>& recognizer, const UITouch& touch) override;

private:
    // For callbacks that may run after the screen has closed: they lock it first and do nothing
    // when the lock gives null.
    std::weak_ptr<QRCodeSearchViewController> weakSearch() { return sharedAs<QRCodeSearchViewController>(); }
    // Switches tab or technology, places the bars and searches again.
    void chooseTab(const char* type, const char* cabType, bool showTechnology, CGFloat blueX);
    void chooseTechnology(const char* cabType, CGFloat grayX);
    void searchAgain();
    void dismissKeyboard();
    // The action is a pointer to a member function without arguments, the shape shared by the
    // btn..._touchUpInside methods above.
    std::shared_ptr<UIButton> makeButton(const char* outlet, const char* title, CGRect frame,
                                         void (QRCodeSearchViewController::*action)(), const std::shared_ptr<UIView>& in);

    // This and cabType_ start as a matching pair, the underground tab with the underground cable
    // code. Change one default and the other has to follow.
    std::string type_ = kCapNgam;
    std::string cabType_ = QRCodeKinds::kUnderground;
    // Has no value until a text is stored, which keeps "nothing searched yet" apart from an empty
    // search text.
    std::optional<std::string> currentSearchText_;
    // Only the answer to the latest text fills the list.
    uint64_t searchSerial_ = 0;
    std::vector<std::shared_ptr<QRCodeSearchRecord>> searchResults_;
    std::vector<std::shared_ptr<QRCodeSearchRecord>> searchResultsTemp_;
    std::optional<std::vector<std::shared_ptr<QRCodeSearchRecord>>> selectedResults_;
    std::string statusConectPrinter_;
    // Weak, so that the search does not keep the screen that opened it alive. It has to be locked
    // and tested before each call.
    std::weak_ptr<QRCodeSearchViewControllerDelegate> delegate_;

    std::shared_ptr<CustomUISearchbar> searchBar_;
    std::shared_ptr<UITableView> tblSearchResult_;
    std::shared_ptr<UILabel> lblStatusConectPrinter_;
    std::shared_ptr<UIView> viewBlue_, viewGray_, viewADSL_FTTH_PON_;
    std::shared_ptr<NSLayoutConstraint> heightViewADSL_FTTH_PONConst_, widthBtnConst_, widthViewBlueConst_;
};
