// The pole form: its three pages and their fields, set-up, filling from the
// record, the tabs and the text fields. Its choices, code searches, poles
// across the street, photographs and saving have files of their own
// (ElectricPoleInformation*.cpp).
#include "plotting/ElectricPoleInformationViewController.h"
#include "foundation/utilities/AlertTexts.h"

#include <cstdio>

#include "foundation/helper/VeveHelper.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "foundation/records/MapRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "foundation/utilities/NSString.h"
#include "foundation/utilities/SiUtils.h"
#include "foundation/controls/ImageCollectionViewCell.h"
#include "foundation/controls/PhotoViewers.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/PopupPresenter.h"
#include "plotting/ElectricPoleInfoProxy.h"
#include "plotting/ElectricPoleProxy.h"
#include "plotting/InfoViewViewController.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/FormLocation.h"
#include "plotting/UploadImageQueuePole.h"

namespace {

using AlertTexts::kAlertTitle;
constexpr const char* kKeptBranchId = "branchId";
constexpr const char* kKeptBranchName = "branchName";
const UIColor kBoxBorder(0.8, 235.0 / 255.0, 1.0, 1.0);

// The kept value under the key, decrypted and trimmed; "" when none.
std::string keptText(const std::string& key) {
    // A missing value and one that cannot be decrypted both come back as "", so the caller cannot
    // tell them apart and treats both as nothing kept.
    auto data = NSUserDefaults::standardUserDefaults().dataForKey(key);
    if (!data) return "";
    auto text = SiUtils::decryptAESData(*data, Settings::get(SettingKey::credentialKey));
    return text ? NSString::trimSpace(*text) : std::string();
}

using PoleChoices::item;

// The caption is used twice: as the visible label and as the box's accessibility label, because
// the box itself shows no text. The box spans 20 to 44 and the label starts at 50. The page keeps
// both views; the caller gets only the box.
std::shared_ptr<CustomUICheckbox> makeCheckbox(const std::shared_ptr<UIView>& page, const std::string& outlet,
                                               const std::string& caption, CGFloat y) {
    auto box = std::make_shared<CustomUICheckbox>(CGRectMake(20, y, 24, 24));
    box->setOutletName(outlet);
    box->setAccessibilityLabel(caption);
    page->addSubview(box);
    auto label = std::make_shared<UILabel>(CGRectMake(50, y, 250, 24));
    label->setText(caption);
    page->addSubview(label);
    return box;
}

}  // namespace

// ==== Creation and layout ======================================================

ElectricPoleInformationViewController::ElectricPoleInformationViewController()
    : SearchOptionViewController("ElectricPoleInformationViewController"),
      arrayListPoleOverStrert_(newMutableList<std::string>()),
      uploadImageQueuePole_(createUploadQueuePole()) {}

std::shared_ptr<ElectricPoleInformationViewController> ElectricPoleInformationViewController::initWithNibName(
    const std::string&) {
    // The nib name is ignored, since loadView builds the whole view in code. The form has to be
    // owned by a shared_ptr, because weakSelf and the delegate settings depend on shared
    // ownership.
    return std::make_shared<ElectricPoleInformationViewController>();
}

std::shared_ptr<UploadImageQueuePole> ElectricPoleInformationViewController::createUploadQueuePole() {
    // Called while the form is still being constructed, when no shared_ptr owns it yet, so it must
    // not use weakSelf. The queue is a shared instance and does not belong to this form alone.
    return UploadImageQueuePole::shared();
}

// For closures stored in views and recognizers that the form itself owns. A strong capture there
// would form a cycle and the form would never be freed.
std::weak_ptr<ElectricPoleInformationViewController> ElectricPoleInformationViewController::weakSelf() {
    return sharedAs<ElectricPoleInformationViewController>();
}

std::shared_ptr<ElectricPoleInfoRecord> ElectricPoleInformationViewController::record() const {
    // Looked up afresh on each call instead of being cached, so the form follows whatever record
    // the shared proxy holds at that moment. Callers use the result without a null test, so a
    // record must exist while the form is in use.
    return ShareData::instance()->epInfoProxy()->epInfoRecord();
}

std::shared_ptr<UICollectionView> ElectricPoleInformationViewController::collectionViewPoleImage() const {
    // Gives nullptr until the photo strip exists. shouldReceiveTouch copes with that, but
    // setUpCollectionView does not and must run after loadView.
    return strip_ ? strip_->collectionView() : nullptr;
}

std::shared_ptr<UITextField> ElectricPoleInformationViewController::makeField(const std::shared_ptr<UIView>& page,
                                                                             const std::string& outlet,
                                                                             const std::string& placeholder,
                                                                             CGFloat y) {
    // The width leaves 60 points free on the right for a 36-point button. On a page 320 wide the
    // field runs from 20 to 260 and the button from 260 to 296.
    auto field = std::make_shared<UITextField>(CGRectMake(20, y, page->frame().size.width - 80, 36));
    field->setOutletName(outlet);
    field->setPlaceholder(placeholder);
    page->addSubview(field);
    return field;
}

void ElectricPoleInformationViewController::loadView() {
    // Builds the view tree from the top down and hands it over with setView at the very end.
    // viewDidLoad and the set-up methods it calls use the controls made here without null tests,
    // so a control removed here must be removed there too.
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    auto weak = weakSelf();
    // Captures by reference, so it may be used only while loadView runs; the action is moved into
    // the button and outlives it. An empty title is not set, which suits the dropdown arrows that
    // show only an image.
    auto button = [&](const std::string& outlet, const std::string& title, CGRect frame, std::function<void()> action) {
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setFrame(frame);
        b->setOutletName(outlet);
        if (!title.empty()) b->setTitle(title);
        b->addTarget(std::move(action), UIControlEventTouchUpInside);
        return b;
    };
    // Turns a member function into a button action that locks the form at the moment of the press.
    // A press that comes after the form has gone does nothing.
    auto act = [weak](void (ElectricPoleInformationViewController::*method)()) {
        return [weak, method] {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };

    // Tabs.
    btnTabBasic_ = button("btnTabBasic", "Cơ bản", CGRectMake(0, 0, width / 3, 40), [] {});
    btnTabAdvance_ = button("btnTabAdvance", "Nâng cao", CGRectMake(width / 3, 0, width / 3, 40), [] {});
    btnTabImage_ = button("btnTabImage", "Hình ảnh", CGRectMake(2 * width / 3, 0, width / 3, 40), [] {});
    // The tags become 1, 2 and 3 in the same order as the pages in showTabView, which finds the
    // page by this number. The tabs were made with empty actions because the real one needs the
    // finished button to pass on.
    int tag = 1;
    for (const auto& tab : {btnTabBasic_, btnTabAdvance_, btnTabImage_}) {
        tab->setTag(tag++);
        // The tab holds this action, so it refers to itself weakly to avoid owning itself.
        std::weak_ptr<UIButton> weakTab = tab;
        tab->addTarget(
            [weak, weakTab] {
                auto self = weak.lock();
                auto t = weakTab.lock();
                if (self && t) self->btnTab_Touchup(t);
            },
            UIControlEventTouchUpInside);
        root->addSubview(tab);
    }

    vRightBtnBar_ = std::make_shared<UIView>(CGRectMake(0, 0, 44, 44));
    vRightBtnBar_->setOutletName("vRightBtnBar");
    // The indicator is 2 points high at 38, the bottom edge of the 40-point tab row. It is as wide
    // as one tab, so animationView has to change only its x.
    vAnimationBtn_ = std::make_shared<UIView>(CGRectMake(0, 38, width / 3, 2));
    vAnimationBtn_->setOutletName("vAnimationBtn");
    root->addSubview(vAnimationBtn_);

    // Of the 100 points taken off, 40 are the tab row above and 60 the strip for the save and
    // delete buttons below. On a screen 667 high the pages end at 607 and the buttons start at
    // 612.
    scrollView_ = std::make_shared<UIScrollView>(CGRectMake(0, 40, width, bounds.size.height - 100));
    scrollView_->setOutletName("scrollView");
    root->addSubview(scrollView_);
    CGRect pageFrame = CGRectMake(0, 0, width, bounds.size.height - 100);
    vBasic_ = std::make_shared<UIView>(pageFrame);
    vAdvance_ = std::make_shared<UIView>(pageFrame);
    vImage_ = std::make_shared<UIView>(pageFrame);
    vBasic_->setOutletName("vBasic");
    vAdvance_->setOutletName("vAdvance");
    vImage_->setOutletName("vImage");
    // Only the first page is attached here; setupTabView attaches the other two.
    scrollView_->addSubview(vBasic_);

    // Basic: branch, name, pole ahead, position, the eight attributes.
    const auto& table = PoleChoices::all();
    CGFloat y = 10;
    // The index ties a table row to its entry in choices_, and both buttons carry it into
    // openChoice. choices_ therefore needs an entry for each row, in the table's order.
    for (size_t i = 0; i < table.size(); ++i) {
        auto& state = choices_[i];
        std::string outlet = table[i].button;
        state.button = button(outlet, table[i].placeholder, CGRectMake(20, y, width - 80, 36),
                              [weak, i] {
                                  if (auto self = weak.lock()) self->openChoice(i);
                              });
        state.dropdown = button(outlet + "Dropdown", "", CGRectMake(width - 60, y, 36, 36), [weak, i] {
            if (auto self = weak.lock()) self->openChoice(i);
        });
        state.dropdown->setImage(UIImage::imageNamed("ic_dropdown"));
        // The arrow shows no text, so it is named after the list it opens.
        state.dropdown->setAccessibilityLabel("Mở " + std::string(table[i].listTitle));
        vBasic_->addSubview(state.button);
        vBasic_->addSubview(state.dropdown);
        y += 42;
        // The name, the pole ahead and the position are not choices from a list, so they are
        // slipped in after the branch row. If branch is the first row, it stands at 10, the name
        // at 52, the pole ahead at 94, the position at 136 and the next choice at 166.
        if (i == PoleChoices::kBranch) {
            txtPoleName_ = makeField(vBasic_, "txtPoleName", "", y);
            y += 42;
            txtAheadPoleCode_ = makeField(vBasic_, "txtAheadPoleCode", "", y);
            btnAheadPole_ = std::make_shared<CustomUIButton>(CGRectMake(width - 60, y, 36, 36));
            btnAheadPole_->setOutletName("btnAheadPole");
            btnAheadPole_->setAccessibilityLabel("Chọn trụ phía trước trên bản đồ");
            btnAheadPole_->addTarget(act(&ElectricPoleInformationViewController::btnAheadPoleTouchup),
                                     UIControlEventTouchUpInside);
            vBasic_->addSubview(btnAheadPole_);
            y += 42;
            lblLat_Long_ = std::make_shared<UILabel>(CGRectMake(20, y, width - 40, 24));
            lblLat_Long_->setOutletName("lblLat_Long");
            vBasic_->addSubview(lblLat_Long_);
            y += 30;
        }
    }

    // Advance: address, codes, marks, poles across the street.
    txtAddress_ = std::make_shared<UITextView>(CGRectMake(20, 10, width - 40, 60));
    txtAddress_->setOutletName("txtAddress");
    vAdvance_->addSubview(txtAddress_);
    txtDistrict_ = makeField(vAdvance_, "txtDistrict", "", 76);
    txtWard_ = makeField(vAdvance_, "txtWard", "", 118);
    txtStreet_ = makeField(vAdvance_, "txtStreet", "", 160);
    txtPop_ = makeField(vAdvance_, "txtPop", "", 202);
    // The cable-cabinet and point-set codes sit in boxes that open their
    // search when tapped.
    tuCapContentView_ = std::make_shared<UIView>(CGRectMake(20, 244, width - 80, 36));
    tuCapContentView_->setOutletName("tuCapContentView");
    vAdvance_->addSubview(tuCapContentView_);
    tapdiemContentView_ = std::make_shared<UIView>(CGRectMake(20, 286, width - 80, 36));
    tapdiemContentView_->setOutletName("tapdiemContentView");
    vAdvance_->addSubview(tapdiemContentView_);
    // Added after the boxes with the same frames, so the two fields lie in front of them. Both
    // layers get the same tap in configSeachBtn.
    txtTuCap_ = makeField(vAdvance_, "txtTuCap", "", 244);
    txtTapDiem_ = makeField(vAdvance_, "txtTapDiem", "", 286);
    txtTruNhapDai_ = makeField(vAdvance_, "txtTruNhapDai", "", 328);
    // The button passes itself to btnSearchTouchup, which needs its tab type and action type. The
    // tops given below repeat the y of the matching fields, so a field and its button have to be
    // moved together.
    auto searchButton = [&](const std::string& outlet, CGFloat top) {
        auto b = std::make_shared<CustomUIButton>(CGRectMake(width - 60, top, 36, 36));
        b->setOutletName(outlet);
        std::weak_ptr<CustomUIButton> weakButton = b;
        b->addTarget(
            [weak, weakButton] {
                auto self = weak.lock();
                auto pressed = weakButton.lock();
                if (self && pressed) self->btnSearchTouchup(pressed);
            },
            UIControlEventTouchUpInside);
        vAdvance_->addSubview(b);
        return b;
    };
    btnSearchPop_ = searchButton("btnSearchPop", 202);
    btnSearchTuCap_ = searchButton("btnSearchTuCap", 244);
    btnSearchTapDiem_ = searchButton("btnSearchTapDiem", 286);
    btnSearchTruNhapDai_ = searchButton("btnSearchTruNhapDai", 328);
    chkCotTreCapJOL_ = makeCheckbox(vAdvance_, "chkCotTreCapJOL", "Cột treo cáp", 372);
    chkMayBienAp_ = makeCheckbox(vAdvance_, "chkMayBienAp", "Máy biến áp", 402);
    chkMangXong_ = makeCheckbox(vAdvance_, "chkMangXong", "Măng xông", 432);
    chkongCongTrinhNgam_ = makeCheckbox(vAdvance_, "chkongCongTrinhNgam", "Ống công trình ngầm", 462);
    chkTruBangDuong_ = makeCheckbox(vAdvance_, "chkTruBangDuong", "Trụ băng đường", 492);
    chkTruBangDuong_->setTag(5);
    // All five boxes share one handler, which is given the box that was pressed.
    for (const auto& box : {chkCotTreCapJOL_, chkMayBienAp_, chkMangXong_, chkongCongTrinhNgam_, chkTruBangDuong_}) {
        std::weak_ptr<CustomUICheckbox> weakBox = box;
        box->addTarget(
            [weak, weakBox] {
                auto self = weak.lock();
                auto b = weakBox.lock();
                if (self && b) self->chkCheckBox_Touchup(b);
            },
            UIControlEventTouchUpInside);
    }
    // Starts below the last checkbox, which ends at 516. Its 220 points hold the add button and,
    // from 40 down, the 180-point table. checkBoxDefault and getData hide the whole panel unless
    // the street-crossing box is ticked.
    vElectricPoleCross_ = std::make_shared<UIView>(CGRectMake(0, 522, width, 220));
    vElectricPoleCross_->setOutletName("vElectricPoleCross");
    vAdvance_->addSubview(vElectricPoleCross_);
    buttonAddPoleOverStreet_ = button("buttonAddPoleOverStreet", "Thêm trụ băng đường", CGRectMake(20, 0, 200, 36),
                                      act(&ElectricPoleInformationViewController::addPoleOverStreet));
    vElectricPoleCross_->addSubview(buttonAddPoleOverStreet_);
    tableViewOverStreet_ = std::make_shared<UITableView>(CGRectMake(0, 40, width, 180), UITableViewStylePlain);
    tableViewOverStreet_->setOutletName("tableViewOverStreet");
    vElectricPoleCross_->addSubview(tableViewOverStreet_);

    // Image: the three slots.
    makePhotoStrip(width);

    // Save and delete.
    btnUploadPoleInfo_ = button("btnUploadPoleInfo", "Lưu", CGRectMake(20, bounds.size.height - 55, width / 2 - 30, 40),
                                act(&ElectricPoleInformationViewController::btnUploadPoleInfo_touchUpInside));
    // The two lower buttons share the width with 20 points between them. On a screen 320 wide,
    // save runs from 20 to 150 and delete from 170 to 300.
    btnCancel_ = button("btnCancel", "Xoá", CGRectMake(width / 2 + 10, bounds.size.height - 55, width / 2 - 30, 40),
                        act(&ElectricPoleInformationViewController::btnCancel_touchUpInside));
    root->addSubview(btnUploadPoleInfo_);
    root->addSubview(btnCancel_);
    setView(root);
}

// ==== Set-up ===================================================================

void ElectricPoleInformationViewController::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    // Any other action leaves the title as the base class set it.
    if (flagAction_ == kInsert) setTitle("Thêm thông tin trụ điện");
    else if (flagAction_ == kUpdate) setTitle("Cập nhật thông tin trụ điện");
    addTapDismissKeyboard(sharedAs<ElectricPoleInformationViewController>());
    // The pages have to be attached and framed before showTabView picks one of them. showTabView
    // is called directly, without the animation, because the indicator already stands under the
    // first tab.
    setupTabView();
    addSwipeView();
    showTabView(btnTabBasic_);
    configSeachBtn();
    // Exclusive touch keeps two of these buttons from being pressed at once, such as save together
    // with delete, or two choices opening over each other.
    btnUploadPoleInfo_->setExclusiveTouch(true);
    btnCancel_->setExclusiveTouch(true);
    for (auto& state : choices_) {
        state.button->setExclusiveTouch(true);
        state.dropdown->setExclusiveTouch(true);
    }
    txtPoleName_->setPlaceholder("Nhập tên trụ điện");
    txtAheadPoleCode_->setPlaceholder("Chọn trụ phía trước");
    txtPop_->setPlaceholder("Nhập mã Pop");
    txtTuCap_->setPlaceholder("Nhập mã tủ cáp");
    txtTapDiem_->setPlaceholder("Nhập mã tập điểm");
    txtTruNhapDai_->setPlaceholder("Nhập mã trụ nhập đài");
    txtDistrict_->setPlaceholder("Nhập quận/huyện");
    txtWard_->setPlaceholder("Nhập phường/xã");
    txtStreet_->setPlaceholder("Nhập đường");
    initTableViewCell();
    initLayoutContenView();
    // The fields are still empty here. appenSearch later rebuilds these lists from the fields'
    // text, so the text is what counts and the lists only mirror it.
    arrayListTuCap_.clear();
    arrayListTapDiem_.clear();
    initArr();
    setUpCollectionView();
    setupTextField();
    // Sets the marks of a new pole. For a stored one getData sets them again from the record, so
    // getData has to run after the view has loaded or these defaults would win.
    checkBoxDefault();
    registerForKeyboardNotifications();

    getTokenUploadImage();
    getlocationManage();
    // Only a new pole starts from the kept branch. It is read first, so that its id and name are
    // in place by the time loadChoice runs for each row.
    if (flagAction_ == kInsert) {
        getDataFromLocal();
        for (size_t i = 0; i < PoleChoices::kCount; ++i) loadChoice(i);
    }
}

void ElectricPoleInformationViewController::viewDidAppear(bool animated) {
    SearchOptionViewController::viewDidAppear(animated);
    // Done at each appearance, before the check below, so a position set by movePole before the
    // view was loaded still reaches the label.
    lblLat_Long_->setText(latLong_marked_);
    // True only when the form is being pushed, not when it comes back into sight after a search
    // screen is popped. Without this check, returning from a search would overwrite an address the
    // user has already edited.
    if (!isMovingToParentViewController()) return;
    // The flag is kept as text, so it is compared with "true". It makes a stored pole whose marker
    // was moved take the new address as well; without it an update keeps the address from the
    // record.
    if (record()->flagMoveMarker() == "true" && addressModel_) getAddressFromLocation(addressModel_);
    if (flagAction_ == kInsert) {
        if (addressModel_) getAddressFromLocation(addressModel_);
        // A pole that has not been saved yet cannot be deleted.
        btnCancel_->setHidden(true);
    } else if (flagAction_ == kUpdate) {
        btnCancel_->setHidden(false);
        setTitle("Cập nhật thông tin trụ điện");
    }
}

void ElectricPoleInformationViewController::movePole(const std::string& latLong, double latitude, double longitude) {
    latLong_marked_ = latLong;
    lattitude_marked_ = latitude;
    longtitude_marked_ = longitude;
    // The label does not exist before the view is loaded. The text is kept in latLong_marked_ as
    // well, and viewDidAppear writes it then. The record is updated at once in either case.
    if (lblLat_Long_) lblLat_Long_->setText(latLong);
    record()->setPoleLatLong(latLong);
}

void ElectricPoleInformationViewController::viewWillDisappear(bool animated) {
    SearchOptionViewController::viewWillDisappear(animated);
    // Resets only when an update form is leaving the navigation stack. The view also disappears
    // when a search screen is pushed over it, and a reset then would throw away the user's entries
    // in the middle of a choice.
    if (isMovingFromParentViewController() && flagAction_ == kUpdate) ResetElectricPoleInfoVC();
}

void ElectricPoleInformationViewController::initTableViewCell() {
    // The cell class has to be registered before the table asks for its first cell, hence before
    // the delegate and data source are set.
    tableViewOverStreet_->registerCellClass<PoleOverStreetTableViewCell>(PoleOverStreetTableViewCell::kIdentifier);
    // A list already handed over by setArrayListPoleOverStrert is kept; a new one is made only
    // when there is none.
    if (!arrayListPoleOverStrert_) arrayListPoleOverStrert_ = newMutableList<std::string>();
    auto self = sharedAs<ElectricPoleInformationViewController>();
    tableViewOverStreet_->setDelegate(self);
    tableViewOverStreet_->setDataSource(self);
}

void ElectricPoleInformationViewController::initLayoutContenView() {
    for (const auto& box : {txtPop_, txtTruNhapDai_})
        if (auto layer = box->layer()) {
            layer->setBorderColor(kBoxBorder);
            layer->setBorderWidth(0.3);
            layer->setCornerRadius(3);
        }
}

void ElectricPoleInformationViewController::initArr() {
    strip_->reset();
    strip_->initArrIndex();
}

void ElectricPoleInformationViewController::setUpCollectionView() {
    // Registered under the strip's identifier, because cells are asked for by that name. The strip
    // must have been made by loadView before this runs.
    collectionViewPoleImage()->registerNib(ImageCollectionViewCell::kNibName, PhotoSlotStrip::kCellIdentifier);
}

void ElectricPoleInformationViewController::setupTextField() {
    auto self = sharedAs<ElectricPoleInformationViewController>();
    // Only the name takes typing; the code fields are filled by the search.
    txtPoleName_->setTag(10);
    // As their delegate, the form gets asked by these fields before editing starts.
    // textFieldShouldBeginEditing lets in only tag 10, which cannot clash with the tags 0 to 3
    // that configSeachBtn gives the code fields.
    for (const auto& field : {txtPoleName_, txtPop_, txtTuCap_, txtAheadPoleCode_}) field->setDelegate(self);
    txtAddress_->setDelegate(self);
    auto weak = weakSelf();
    txtAheadPoleCode_->addTarget(
        [weak] {
            if (auto form = weak.lock()) form->textFieldDidChange(form->txtAheadPoleCode_);
        },
        UIControlEventEditingChanged);
}

void ElectricPoleInformationViewController::textFieldDidChange(const std::shared_ptr<UITextField>&) {}

void ElectricPoleInformationViewController::checkBoxDefault() {
    chkCotTreCapJOL_->setChecked(true);
    for (const auto& box : {chkMayBienAp_, chkMangXong_, chkongCongTrinhNgam_, chkTruBangDuong_}) box->setChecked(false);
    // The panel is set from the box rather than hidden outright, so it still agrees with the box
    // if the default above changes.
    vElectricPoleCross_->setHidden(!chkTruBangDuong_->isChecked());
}

void ElectricPoleInformationViewController::getlocationManage() { FormLocation::start(locationManager_, *this); }

void ElectricPoleInformationViewController::getDataFromLocal() {
    branchIdSaved_ = keptText(kKeptBranchId);
    branchNameSaved_ = keptText(kKeptBranchName);
}

std::string ElectricPoleInformationViewController::deviceLocation() const {
    // Reads the manager that getlocationManage started, so it depends on viewDidLoad having run.
    return VeveHelper::stampLocation(locationManager_);
}

void ElectricPoleInformationViewController::getAddressFromLocation(const std::shared_ptr<MapAddressModel>& address) {
    // With no address the fields keep their text. With one, all four are overwritten, even where a
    // part of the address is empty.
    if (!address) return;
    txtAddress_->setText(address->address());
    txtStreet_->setText(address->street());
    txtDistrict_->setText(address->district());
    txtWard_->setText(address->ward());
}

void ElectricPoleInformationViewController::setArrayListPoleOverStrert(ElectricPoleInfoRecord::TextList list) {
    // A null list is replaced by an empty one, so the member can be used without a test
    // afterwards.
    arrayListPoleOverStrert_ = list ? std::move(list) : newMutableList<std::string>();
    // The list may be set before the view is loaded, when there is no table to reload yet.
    if (tableViewOverStreet_) tableViewOverStreet_->reloadData();
}

// ==== Filling from the record ========================================================

void ElectricPoleInformationViewController::getData() {
    // Writes straight into the controls, so the view must be loaded before this is called.
    auto rec = record();
    // The cleaned text is written back to the record before the field takes it, so that both hold
    // the same value. The code for the pole ahead and the address are treated the same way.
    rec->setPoleName(NSString::replaceNull(rec->poleName()));
    txtPoleName_->setText(rec->poleName());
    rec->setAheadPoleCode(NSString::replaceNull(rec->aheadPoleCode()));
    txtAheadPoleCode_->setText(rec->aheadPoleCode());
    const auto& table = PoleChoices::all();
    for (size_t i = 0; i < table.size(); ++i) {
        // The row holds member pointers to the record's getters for id and name, so one loop fills
        // each choice. A new choice needs a row in the table and no extra code here.
        const PoleChoice& row = table[i];
        auto& state = choices_[i];
        state.id = ((*rec).*row.recordId)();
        const std::string& name = ((*rec).*row.recordName)();
        // Without a name the button shows its placeholder, while the id is kept as the record has
        // it.
        state.button->setTitle(name.empty() ? row.placeholder : name);
        if (i == PoleChoices::kBranch) {
            branch_ = name;
            // The branch alone is also put back as the selected item, and only when it has a name;
            // otherwise an item without text would count as a selection.
            if (!name.empty()) ((*rec).*row.setSelected)(item(state.id, name));
        }
    }
    rec->setPoleAddress(NSString::replaceNull(rec->poleAddress()));
    txtAddress_->setText(rec->poleAddress());
    txtDistrict_->setText(rec->district());
    txtWard_->setText(rec->ward());
    txtStreet_->setText(rec->street());
    txtPop_->setText(rec->pop());
    // Each code button is set up again right after its field is filled. Otherwise it would keep
    // the search icon beside a filled field, and a press would open the search instead of
    // clearing.
    configSearchTextField(btnSearchPop_, txtPop_);
    txtTuCap_->setText(rec->tuCap());
    configSearchTextField(btnSearchTuCap_, txtTuCap_);
    txtTapDiem_->setText(rec->tapDiem());
    configSearchTextField(btnSearchTapDiem_, txtTapDiem_);
    txtTruNhapDai_->setText(rec->truNhapDai());
    configSearchTextField(btnSearchTruNhapDai_, txtTruNhapDai_);
    // The record keeps the marks as text. Null, "" and "0" leave the box empty, while any other
    // value, such as "1", ticks it.
    auto mark = [](const std::string& value) { return !NSString::isNullOrEmpty(value) && value != "0"; };
    chkMangXong_->setChecked(mark(rec->mangXong()));
    chkongCongTrinhNgam_->setChecked(mark(rec->ongNgoi()));
    chkCotTreCapJOL_->setChecked(mark(rec->cotTreoCap()));
    chkMayBienAp_->setChecked(mark(rec->mayBienApp()));
    chkTruBangDuong_->setChecked(mark(rec->truBangDuong()));
    vElectricPoleCross_->setHidden(!chkTruBangDuong_->isChecked());
    // The record gets a list before the form takes it over. Left to itself,
    // setArrayListPoleOverStrert would replace a null one with a list the record does not hold.
    // The photo list below is filled in for the same reason.
    if (!rec->truBangDuongList()) rec->setTruBangDuongList(newMutableList<std::string>());
    setArrayListPoleOverStrert(rec->truBangDuongList());
    if (!rec->pole_url()) rec->setPole_url(newMutableList<std::shared_ptr<ImageResult>>());
    // The stored photographs must be handed over first, since the two calls after it work on what
    // the strip holds.
    strip_->setStored(rec->pole_url());
    strip_->initArrIndex();
    strip_->loadStoredPhotos();
}

// ==== Tabs =========================================================================

void ElectricPoleInformationViewController::setupTabView() {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    // All three pages lie at the same place, one over the other, and showTabView decides which is
    // seen. The first was attached in loadView and only gets its frame here.
    for (const auto& page : {vBasic_, vAdvance_, vImage_}) {
        page->setFrame(CGRectMake(0, 0, width, page->frame().size.height));
        if (page != vBasic_) scrollView_->addSubview(page);
    }
}

void ElectricPoleInformationViewController::btnTab_Touchup(const std::shared_ptr<UIButton>& tab) {
    // The keyboard is closed after the change because the field being edited may sit on the page
    // that has just been hidden.
    animationView(tab);
    dismissKeyboard();
}

void ElectricPoleInformationViewController::animationView(const std::shared_ptr<UIButton>& tab) {
    if (!tab) return;
    // The page changes under the finger; only the indicator glides.
    showTabView(tab);
    auto weak = weakSelf();
    CGFloat x = tab->frame().origin.x;
    // The glide takes 0.3 seconds after a wait of 0.1. Only x is replaced, so the indicator keeps
    // its height and width; on a screen 360 wide it stops at 0, 120 or 240.
    UIView::animateWithDuration(0.3, 0.1, UIViewAnimationOptionCurveEaseInOut, [weak, x] {
        auto self = weak.lock();
        if (!self) return;
        CGRect frame = self->vAnimationBtn_->frame();
        frame.origin.x = x;
        self->vAnimationBtn_->setFrame(frame);
    });
}

void ElectricPoleInformationViewController::swipedown() {
    // Does nothing when the form was not presented, since there would be nothing to dismiss.
    if (presentingViewController()) dismissViewControllerAnimated(true);
}

void ElectricPoleInformationViewController::showTabView(const std::shared_ptr<UIButton>& tab) {
    if (!tab) return;
    // Counts from 1 to match the tab tags. Each page is visited, so showing one also hides the
    // other two. Hiding comes on top of the zero alpha and takes the page out of touch handling.
    int index = 1;
    for (const auto& page : {vBasic_, vAdvance_, vImage_}) {
        bool shown = index == tab->tag();
        page->setAlpha(shown ? 1 : 0);
        page->setHidden(!shown);
        ++index;
    }
    // Remembered for the swipes, which step from this page to its neighbour.
    indexTab_ = static_cast<int>(tab->tag());
}

void ElectricPoleInformationViewController::swipeleft() {
    std::shared_ptr<UIButton> tabs[] = {btnTabBasic_, btnTabAdvance_, btnTabImage_};
    // indexTab_ counts from 1 and the array from 0. From tab 2 this gives min(3, 3) - 1 = 2, the
    // image tab; from tab 3 it gives min(4, 3) - 1 = 2 again, so a swipe on the last page stays
    // there.
    btnTab_Touchup(tabs[std::min(indexTab_ + 1, 3) - 1]);
}

void ElectricPoleInformationViewController::swiperight() {
    std::shared_ptr<UIButton> tabs[] = {btnTabBasic_, btnTabAdvance_, btnTabImage_};
    // The mirror of swipeleft: from tab 3 the result is max(2, 1) - 1 = 1, the middle tab, and
    // from tab 1 it is max(0, 1) - 1 = 0, so the first page stays.
    btnTab_Touchup(tabs[std::max(indexTab_ - 1, 1) - 1]);
}

void ElectricPoleInformationViewController::addSwipeView() {
    auto weak = weakSelf();
    auto swipe = [&](unsigned direction, void (ElectricPoleInformationViewController::*turn)()) {
        // Each direction gets a recognizer of its own, because the action is not told which way
        // the finger moved.
        auto recognizer = std::make_shared<UISwipeGestureRecognizer>([weak, turn] {
            if (auto self = weak.lock()) ((*self).*turn)();
        });
        recognizer->setDirection(direction);
        scrollView_->addGestureRecognizer(recognizer);
    };
    swipe(UISwipeGestureRecognizerDirectionLeft, &ElectricPoleInformationViewController::swipeleft);
    swipe(UISwipeGestureRecognizerDirectionRight, &ElectricPoleInformationViewController::swiperight);
}

void ElectricPoleInformationViewController::setupMenuBarButtonItems() {
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> ElectricPoleInformationViewController::leftMenuBarButtonItem() {
    auto weak = weakSelf();
    auto image = UIImage::imageNamed("ic_prev");
    // The icon may be missing, in which case the item is made without an image instead of scaling
    // a null one. The accessibility label below gives it a name either way.
    auto item = UIBarButtonItem::itemWithImage(image ? image->scaledToHeight(25) : nullptr, UIBarButtonItemStylePlain,
                                               [weak] {
                                                   if (auto self = weak.lock()) self->backButtonPressed();
                                               });
    item->setOutletName("ic_prev");
    item->setAccessibilityLabel("Quay lại");
    return item;
}

std::shared_ptr<UIBarButtonItem> ElectricPoleInformationViewController::rightMenuBarButtonItem() {
    return UIBarButtonItem::itemWithCustomView(vRightBtnBar_);
}

void ElectricPoleInformationViewController::backButtonPressed() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ElectricPoleInformationViewController::dismissKeyboard() {
    // Asking for the view before it is loaded would make the framework load it, just to close a
    // keyboard that cannot be open.
    if (isViewLoaded()) view()->endEditing(true);
}

// ==== Text fields ======================================================================

bool ElectricPoleInformationViewController::textFieldShouldBeginEditing(const std::shared_ptr<UITextField>& textField) {
    // Tag 10 belongs to the name field. The other fields that have the form as delegate refuse the
    // cursor, so no keyboard appears and their text changes only through a search, the map or the
    // record. A null field is refused too.
    return textField && textField->tag() == 10;
}

void ElectricPoleInformationViewController::textFieldDidBeginEditing(const std::shared_ptr<UITextField>& textField) {
    if (textField != txtPoleName_ && textField != txtAheadPoleCode_) return;
    // keyboardWasShown needs this later to see whether the field is covered. The origin is
    // relative to the page, and as the pages lie at 0, 0 in the scroll view it also serves as a
    // scroll position.
    frm_Origin_ = textField->frame().origin;
    frm_Height_ = textField->frame().size.height;
}

// The address is a text view and reports through its own callback, so its place is noted here in
// the same two members.
void ElectricPoleInformationViewController::textViewDidBeginEditing(const std::shared_ptr<UITextView>& textView) {
    if (!textView) return;
    frm_Origin_ = textView->frame().origin;
    frm_Height_ = textView->frame().size.height;
}

bool ElectricPoleInformationViewController::shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&,
                                                              const UITouch& touch) {
    auto slots = collectionViewPoleImage();
    // Touches inside the photo slots are refused, so that a recognizer of the form does not take
    // the taps meant for the pictures. All others are let through, also while there is no strip
    // yet.
    return !(slots && touch.view && touch.view->isDescendantOfView(slots));
}

void ElectricPoleInformationViewController::keyboardWasShown(const NSNotification& notification) {
    CGFloat keyboard = keyboardSize(notification).height;
    // The bottom inset lets the content scroll clear of the keyboard, and the scroll bar is
    // shortened to match.
    UIEdgeInsets insets = UIEdgeInsetsMake(0, 0, keyboard, 0);
    scrollView_->setContentInset(insets);
    scrollView_->setScrollIndicatorInsets(insets);
    CGRect visible = view()->frame();
    visible.size.height -= keyboard;
    // Scrolls only when the field's origin falls outside what is left of the view. With a view 667
    // high at the origin and a keyboard of 216, 451 points stay visible: a field at y 400 stays
    // put, while one at 500 scrolls the content to 284.
    if (!CGRectContainsPoint(visible, frm_Origin_))
        scrollView_->setContentOffset(CGPointMake(0, frm_Origin_.y - keyboard), true);
}

void ElectricPoleInformationViewController::keyboardWillBeHidden(const NSNotification&) {
    // Takes back both insets set by keyboardWasShown, or an empty band would remain under the
    // page. The scroll offset is not set here.
    scrollView_->setContentInset(UIEdgeInsetsZero);
    scrollView_->setScrollIndicatorInsets(UIEdgeInsetsZero);
}

bool ElectricPoleInformationViewController::shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& textField,
                                                                         NSRange range,
                                                                         const std::string& replacementString) {
    // An empty replacement is a deletion and is let through, so a stored name that is already too
    // long can still be shortened. Otherwise the text is measured as it would be after the change:
    // a full name still accepts one letter typed over a selected letter, but not one added at the
    // end.
    if (textField != txtPoleName_ || replacementString.empty()) return true;
    // Counted in UTF-16 units, as the check counts them.
    return UTF16::length(UTF16::replace(textField->text(), range, replacementString)) <= kMaxNameLength;
}
