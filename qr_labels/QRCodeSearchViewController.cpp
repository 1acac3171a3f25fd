/*
 * Lets the user search the service for cables or objects and hand the chosen records to a
 * delegate. The tabs and technology buttons set type_ and cabType_, the search bar sets the text,
 * and a change to one of them leads to searchByName, which asks ObjectProxyQRCode. Answers come
 * back through weak references and are matched by a serial number before they fill searchResults_,
 * the table's source. Taps on rows collect records in selectedResults_, which
 * btnFinish_touchUpInside passes on with the kind and cable type. loadView must have built the
 * views before viewDidLoad sets their starting state.
 */
#include "qr_labels/QRCodeSearchViewController.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "qr_labels/ObjectProxyQRCode.h"
#include "qr_labels/QRCodeCells.h"
#include "qr_labels/QRLabelLayout.h"

namespace {
constexpr CGFloat kQRSearchTabTop = 35;
constexpr CGFloat kQRSearchBarHeight = 4;
constexpr CGFloat kQRTechnologyHeight = 35;
}  // namespace

QRCodeSearchViewController::QRCodeSearchViewController() : UIViewController(kNibName) {}

// Passes a weak reference to this controller with the action, so a button held in the controller's
// own view tree need not keep the controller alive.
std::shared_ptr<UIButton> QRCodeSearchViewController::makeButton(const char* outlet, const char* title, CGRect frame,
                                                                 void (QRCodeSearchViewController::*action)(),
                                                                 const std::shared_ptr<UIView>& in) {
    return QRLabelLayout::button(in, outlet, title, frame, weakSearch(), action);
}

// Builds the view tree by hand, with widths taken from the screen. The controller must already be
// owned by a shared pointer here, because the table and search bar get their delegates from the
// locked weak reference.
void QRCodeSearchViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);
    makeButton("btnBack", "Quay lại", CGRectMake(0, 20, 80, 30), &QRCodeSearchViewController::btnBack_touchUpInside,
               root);
    makeButton("btnFinish", "Hoàn tất", CGRectMake(width - 90, 20, 90, 30),
               &QRCodeSearchViewController::btnFinish_touchUpInside, root);
    // The rows are stacked by fixed numbers: the tabs start at 60 and are 35 + 4 high, ending at
    // 99, and the technology row runs from 100 to 139. The search bar follows at 140, the status
    // label at 186 and the table at 222, so a change of one height means moving the rest.
    auto tabs = std::make_shared<UIView>(CGRectMake(0, 60, width, kQRSearchTabTop + kQRSearchBarHeight));
    root->addSubview(tabs);
    CGFloat third = width / 3;
    makeButton("btnCapNgam", "Cáp ngầm", CGRectMake(0, 0, third, kQRSearchTabTop),
               &QRCodeSearchViewController::btnCapNgam_touchUpInside, tabs);
    makeButton("btnCapHaTang", "Cáp hạ tầng", CGRectMake(third, 0, third, kQRSearchTabTop),
               &QRCodeSearchViewController::btnCapHaTang_touchUpInside, tabs);
    makeButton("btnDoiTuong", "Đối tượng", CGRectMake(2 * third, 0, third, kQRSearchTabTop),
               &QRCodeSearchViewController::btnDoiTuong_touchUpInside, tabs);
    viewBlue_ = std::make_shared<UIView>(CGRectMake(0, kQRSearchTabTop, third, kQRSearchBarHeight));
    viewBlue_->setOutletName("viewBlue");
    tabs->addSubview(viewBlue_);
    viewADSL_FTTH_PON_ = std::make_shared<UIView>(CGRectMake(0, 100, width, kQRTechnologyHeight + kQRSearchBarHeight));
    viewADSL_FTTH_PON_->setOutletName("viewADSL_FTTH_PON");
    root->addSubview(viewADSL_FTTH_PON_);
    makeButton("btnADSL", "ADSL", CGRectMake(0, 0, third, kQRTechnologyHeight),
               &QRCodeSearchViewController::btnADSL_touchUpInside, viewADSL_FTTH_PON_);
    makeButton("btnFTTH", "FTTH", CGRectMake(third, 0, third, kQRTechnologyHeight),
               &QRCodeSearchViewController::btnFTTH_touchUpInside, viewADSL_FTTH_PON_);
    makeButton("btnPON", "PON", CGRectMake(2 * third, 0, third, kQRTechnologyHeight),
               &QRCodeSearchViewController::btnPON_touchUpInside, viewADSL_FTTH_PON_);
    // The marker starts under the third button, PON, the technology that chooseTab's callers
    // select first.
    viewGray_ = std::make_shared<UIView>(CGRectMake(2 * third, kQRSearchTabTop, third, kQRSearchBarHeight));
    viewGray_->setOutletName("viewGray");
    viewADSL_FTTH_PON_->addSubview(viewGray_);
    heightViewADSL_FTTH_PONConst_ = std::make_shared<NSLayoutConstraint>(kQRTechnologyHeight);
    widthBtnConst_ = std::make_shared<NSLayoutConstraint>(third);
    widthViewBlueConst_ = std::make_shared<NSLayoutConstraint>(third);
    searchBar_ = std::make_shared<CustomUISearchbar>(CGRectMake(0, 140, width, 44));
    searchBar_->setOutletName("searchBar");
    searchBar_->setPlaceholder("Tên đối tượng");
    root->addSubview(searchBar_);
    lblStatusConectPrinter_ = std::make_shared<UILabel>(CGRectMake(0, 186, width, 34));
    lblStatusConectPrinter_->setOutletName("lblStatusConectPrinter");
    root->addSubview(lblStatusConectPrinter_);
    // The table takes the height that is left below 222.
    tblSearchResult_ = std::make_shared<UITableView>(CGRectMake(0, 222, width, bounds.size.height - 222));
    tblSearchResult_->setOutletName("tblSearchResult");
    root->addSubview(tblSearchResult_);
    auto self = weakSearch().lock();
    tblSearchResult_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tblSearchResult_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    searchBar_->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(self));
}

// Puts the screen in the state of the underground tab without sending a search. type_ and cabType_
// must be set here, as the first typed letter already sends them.
void QRCodeSearchViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    searchBar_->setTextColor(UIColor::blackColor());
    lblStatusConectPrinter_->setText(statusConectPrinter_);
    type_ = kCapNgam;
    cabType_ = QRCodeKinds::kUnderground;
    CGFloat third = SiUtils::getScreenFrameSize().width / 3;
    widthBtnConst_->setConstant(third);
    widthViewBlueConst_->setConstant(third);
    viewBlue_->setFrame(CGRectMake(0, kQRSearchTabTop, third, kQRSearchBarHeight));
    viewADSL_FTTH_PON_->setHidden(true);
    viewGray_->setHidden(true);
    heightViewADSL_FTTH_PONConst_->setConstant(0);
    // The same name serves as nib and reuse identifier, and cellForRowAtIndexPath must ask for it
    // under that name.
    tblSearchResult_->registerNib(QRCodeSearchTableViewCell::kNibName, QRCodeSearchTableViewCell::kNibName);
    auto weak = weakSearch();
    auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->dismissKeyboard();
    });
    // Without this, the recognizer would cancel the touches it recognises, and a tap on a table
    // row would close the keyboard but not select the row.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(weak.lock()));
    view()->addGestureRecognizer(tap);
}

bool QRCodeSearchViewController::shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&, const UITouch&) {
    return true;
}

void QRCodeSearchViewController::dismissKeyboard() { searchBar_->resignFirstResponder(); }

// Sends one search with the current type and cable type. Without a network it closes the keyboard,
// shows an alert and sends nothing, leaving the rows as they are.
void QRCodeSearchViewController::searchByName(const std::string& text) {
    if (!SiUtils::checkNetworkAvailable()) {
        dismissKeyboard();
        VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), "Có lỗi xảy ra",
                                        "Vui lòng kiểm tra kết nối mạng và thử lại", "OK");
        return;
    }
    // Typing sends a search per change, and answers may arrive out of order. If "A" is sent as 1
    // and "AB" as 2, the answer to 1 finds searchSerial_ at 2 and is dropped, in both callbacks.
    uint64_t serial = ++searchSerial_;
    auto weak = weakSearch();
    ObjectProxyQRCode::shared()->qrCode_searchObjectByName(
        text, type_, cabType_,
        [weak, serial](const std::optional<std::vector<std::shared_ptr<QRCodeSearchRecord>>>& list,
                       const std::string& code, const std::string&) {
            // The screen may be closed before the answer arrives, so the callback holds it weakly
            // and does nothing once it is gone.
            auto self = weak.lock();
            if (!self || serial != self->searchSerial_) return;
            if (code == "0" && list) self->searchResultsTemp_ = *list;
            // The rows are replaced when there are records to show; an empty list leaves the table
            // as it was.
            if (!self->searchResultsTemp_.empty()) {
                self->searchResults_ = self->searchResultsTemp_;
                self->tblSearchResult_->reloadData();
            }
        },
        [weak, serial](const NSError& error) {
            auto self = weak.lock();
            if (!self || serial != self->searchSerial_) return;
            self->dismissKeyboard();
            VeveHelper::showAlertVCtrlYesNo(self->sharedAs<UIViewController>(), "Thông Báo",
                                            error.localizedDescription(), "OK");
            // After an error the old rows no longer answer the text in the bar, so they are
            // cleared and the table is reloaded to match.
            self->searchResults_.clear();
            self->tblSearchResult_->reloadData();
        });
}

// Repeats the last text with the type and cable type now chosen. The optional tells "not typed
// yet" from "typed and cleared": a cleared bar holds an empty text and is still searched.
void QRCodeSearchViewController::searchAgain() {
    // Nothing is asked before the user has typed.
    if (currentSearchText_) searchByName(*currentSearchText_);
}

void QRCodeSearchViewController::textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& searchText) {
    // Stored before the search, so that a later change of tab or the search button can repeat it.
    currentSearchText_ = searchText;
    searchByName(searchText);
}

void QRCodeSearchViewController::searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>&) { searchAgain(); }

// blueX is the column of the tab, counted from 0. On a screen 375 wide a third is 125, so column 2
// puts the marker at 250. The type and cable type must be set before searchAgain, which sends
// them.
void QRCodeSearchViewController::chooseTab(const char* type, const char* cabType, bool showTechnology,
                                           CGFloat blueX) {
    CGFloat third = SiUtils::getScreenFrameSize().width / 3;
    type_ = type;
    cabType_ = cabType;
    viewADSL_FTTH_PON_->setHidden(!showTechnology);
    viewGray_->setHidden(!showTechnology);
    heightViewADSL_FTTH_PONConst_->setConstant(showTechnology ? kQRTechnologyHeight : 0);
    viewBlue_->setFrame(CGRectMake(blueX * third, kQRSearchTabTop, third, kQRSearchBarHeight));
    // Moves the gray marker back to the PON column, which matches the kPON passed by both tabs
    // that show the technologies. A caller with another cable type would need another column here.
    if (showTechnology) viewGray_->setFrame(CGRectMake(2 * third, kQRSearchTabTop, third, kQRSearchBarHeight));
    searchAgain();
}

// Changes the technology inside the current tab: type_ stays, the marker moves to column grayX and
// the last text is searched again.
void QRCodeSearchViewController::chooseTechnology(const char* cabType, CGFloat grayX) {
    CGFloat third = SiUtils::getScreenFrameSize().width / 3;
    cabType_ = cabType;
    viewGray_->setFrame(CGRectMake(grayX * third, kQRSearchTabTop, third, kQRSearchBarHeight));
    searchAgain();
}

void QRCodeSearchViewController::btnCapNgam_touchUpInside() {
    chooseTab(kCapNgam, QRCodeKinds::kUnderground, false, 0);
}
// Both tabs with technologies begin with PON, whatever was chosen in the tab before.
void QRCodeSearchViewController::btnCapHaTang_touchUpInside() { chooseTab(kCapHaTang, QRCodeKinds::kPON, true, 1); }
void QRCodeSearchViewController::btnDoiTuong_touchUpInside() { chooseTab(kDoiTuong, QRCodeKinds::kPON, true, 2); }
// The column passed must be that of the button in loadView: ADSL 0, FTTH 1, PON 2.
void QRCodeSearchViewController::btnADSL_touchUpInside() { chooseTechnology(QRCodeKinds::kADSL, 0); }
void QRCodeSearchViewController::btnFTTH_touchUpInside() { chooseTechnology(QRCodeKinds::kFTTH, 1); }
void QRCodeSearchViewController::btnPON_touchUpInside() { chooseTechnology(QRCodeKinds::kPON, 2); }

NSInteger QRCodeSearchViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(searchResults_.size());
}

std::shared_ptr<UITableViewCell> QRCodeSearchViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(QRCodeSearchTableViewCell::kNibName);
    if (!cell) cell = std::make_shared<QRCodeSearchTableViewCell>();
    const auto& record = searchResults_.at(static_cast<size_t>(indexPath.row));
    cell->textLabel()->setText(record->qrCodeSearch_objectName());
    cell->textLabel()->setTextColor(UIColor::blackColor());
    cell->setAccessoryType(UITableViewCellAccessoryNone);
    return cell;
}

// Works as a switch: a tap on an unmarked row ticks it and adds its record, and a tap on a ticked
// row takes both back.
void QRCodeSearchViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                         const NSIndexPath& indexPath) {
    auto cell = tableView->cellForRowAtIndexPath(indexPath);
    // The cell is null when the row is not on screen, and the row number is checked against the
    // current results before it is used as an index.
    if (!cell || static_cast<size_t>(indexPath.row) >= searchResults_.size()) return;
    auto record = searchResults_[static_cast<size_t>(indexPath.row)];
    // The list comes into being with the first tap, so until then the optional is empty.
    if (!selectedResults_) selectedResults_.emplace();
    if (cell->accessoryType() == UITableViewCellAccessoryCheckmark) {
        cell->setAccessoryType(UITableViewCellAccessoryNone);
        // Compares the shared pointers, not the fields, so another record with the same name stays
        // in the list.
        std::erase(*selectedResults_, record);
    } else {
        cell->setAccessoryType(UITableViewCellAccessoryCheckmark);
        selectedResults_->push_back(record);
    }
}

// Leaves without calling the delegate or setting the finish flag, so the chosen records are not
// handed over.
void QRCodeSearchViewController::btnBack_touchUpInside() { dismissViewControllerAnimated(true); }

// The flag is set whether or not records were chosen, and before the delegate is looked up, so it
// is set even if the delegate is gone.
void QRCodeSearchViewController::btnFinish_touchUpInside() {
    dismissViewControllerAnimated(true);
    ShareData::instance()->objectProxy()->setFlagSelectCode_finish("true");
    auto delegate = delegate_.lock();
    if (!delegate) return;
    if (selectedResults_ && !selectedResults_->empty()) {
        // The kind and cable type are taken from the tab open at this moment. With "Cáp hạ tầng"
        // and FTTH the delegate gets "cable" and "1", with "Đối tượng" and PON "object" and "2".
        std::string kind = type_ == kDoiTuong ? QRCodeKinds::kObject : QRCodeKinds::kCable;
        std::string cab = type_ == kCapNgam ? std::string(QRCodeKinds::kUnderground) : cabType_;
        delegate->CloseQRCodeSearchVC(selectedResults_, kind, cab);
    } else {
        // Nothing chosen is reported as an empty optional, which covers both a list that was not
        // created and one emptied by later taps.
        delegate->CloseQRCodeSearchVC(std::nullopt, "", "");
    }
}
