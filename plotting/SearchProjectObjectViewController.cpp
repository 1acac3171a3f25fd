#include "plotting/SearchProjectObjectViewController.h"
#include "foundation/utilities/AlertTexts.h"

#include <nlohmann/json.hpp>

#include "foundation/controls/PhotoViewers.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/MapRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/TVLHttpClient.h"
#include "foundation/utilities/NSString.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/PopupPresenter.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/PointInfoAdvancedViewController.h"
#include "plotting/SearchProjectObject.h"
#include "plotting/UploadImageQueuePole.h"

using nlohmann::json;

namespace {

using AlertTexts::kAlertTitle;
const UIColor kWarningColour(255.0 / 255.0, 186.0 / 255.0, 92.0 / 255.0, 1.0);

std::shared_ptr<ProjectObjRecord> stored(const std::string& key) {
    auto record = ProjectObjRecord::loadCustomObjectWithKey(key);
    return record ? record : std::make_shared<ProjectObjRecord>();
}

void writeFlag(const std::string& key, bool value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(key, value);
    defaults.synchronize();
}

// A 64-bit id from its text; 0 for a text that is not a number.
int64_t idNumber(const std::string& text) {
    try {
        size_t used = 0;
        long long value = std::stoll(text, &used);
        return used == text.size() ? value : 0;
    } catch (...) {
        return 0;
    }
}

// The port count of a capacity name ("TD 16port" gives 16): its second
// blank-separated word without "port"; nothing when that is no number.
std::optional<int64_t> capacityOf(const std::string& name) {
    size_t start = name.find(' ');
    if (start == std::string::npos) return std::nullopt;
    while (start < name.size() && name[start] == ' ') ++start;
    std::string word = name.substr(start, name.find(' ', start) - start);
    for (size_t at = word.find("port"); at != std::string::npos; at = word.find("port")) word.erase(at, 4);
    if (word.empty()) return std::nullopt;
    for (char c : word)
        if (c < '0' || c > '9') return std::nullopt;
    return idNumber(word);
}

}  // namespace

SearchProjectObjectViewController::SearchProjectObjectViewController()
    : SearchOptionViewController("SearchProjectObjectViewController"), uploadImageQueuePoint_(createUploadQueuePoint()) {}

std::shared_ptr<UploadImageQueuePoint> SearchProjectObjectViewController::createUploadQueuePoint() {
    return UploadImageQueuePoint::shared();
}

std::weak_ptr<SearchProjectObjectViewController> SearchProjectObjectViewController::weakSelf() {
    return sharedAs<SearchProjectObjectViewController>();
}

std::shared_ptr<SearchProjectObjectRecord> SearchProjectObjectViewController::record() const {
    return ShareData::instance()->sproobjProxy()->sproobjRecord();
}

// ==== Layout and set-up ===========================================================

void SearchProjectObjectViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    auto weak = weakSelf();
    // The fields scroll between the tabs and the two buttons at the bottom.
    scrollView_ = std::make_shared<UIScrollView>(CGRectMake(0, 43, width, bounds.size.height - 43 - 60));
    scrollView_->setOutletName("scrollView");
    root->addSubview(scrollView_);
    std::shared_ptr<UIView> parent = root;
    auto button = [&](const std::string& outlet, const std::string& title, CGRect frame,
                      void (SearchProjectObjectViewController::*action)()) {
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setFrame(frame);
        b->setOutletName(outlet);
        b->setTitle(title);
        if (action)
            b->addTarget(
                [weak, action] {
                    if (auto self = weak.lock()) ((*self).*action)();
                },
                UIControlEventTouchUpInside);
        parent->addSubview(b);
        return b;
    };
    using S = SearchProjectObjectViewController;
    bt_basicInfo_ = button("bt_basicInfo", "Thông tin cơ bản", CGRectMake(0, 0, width / 2, 43),
                           &S::bt_basicInfo_touchUpInside);
    bt_advancedInfo_ = button("bt_advancedInfo", "Thông tin nâng cao", CGRectMake(width / 2, 0, width / 2, 43),
                              &S::bt_advancedInfo_touchUpInside);
    viewOrange_ = std::make_shared<UIView>(CGRectMake(0, 0, width / 2 - 1, 43));
    root->addSubview(viewOrange_);
    parent = scrollView_;
    selectProjectBtn_ = button("selectProjectBtn", kNoProject, CGRectMake(15, 50, width - 30, 40),
                               &S::selectProjectBtn_touchUpInside);
    brandButton_ = button("brandButton", "", CGRectMake(15, 96, width / 2 - 20, 40), &S::selectBrandProject);
    districtButton_ = button("districtButton", "", CGRectMake(width / 2 + 5, 96, width / 2 - 20, 40),
                             &S::selectDistrictButton);
    typeProjectButton_ = button("typeProjectButton", "", CGRectMake(15, 96, 0, 0), nullptr);
    selectMoreDictrictButton_ = button("selectMoreDictrictButton", "", CGRectMake(width - 40, 96, 0, 0), nullptr);
    moreDictrictButton_ = button("moreDictrictButton", "", CGRectMake(width - 40, 96, 0, 0), nullptr);
    moreDictrictButtonupdown_ = button("moreDictrictButtonupdown", "", CGRectMake(width - 40, 96, 0, 0), nullptr);
    cabADSLBtn_ = button("cabADSLBtn", "ADSL", CGRectMake(15, 142, (width - 30) / 3, 36), &S::cabADSLBtn_touchUpInside);
    cabFTTHBtn_ = button("cabFTTHBtn", "FTTH", CGRectMake(15 + (width - 30) / 3, 142, (width - 30) / 3, 36),
                         &S::cabFTTHBtn_touchUpInside);
    cabPONBtn_ = button("cabPONBtn", "PON", CGRectMake(15 + 2 * (width - 30) / 3, 142, (width - 30) / 3, 36),
                        &S::cabPONBtn_touchUpInside);
    viewBackgroundAnimation_ = std::make_shared<UIView>(cabPONBtn_->frame());
    scrollView_->insertSubview(viewBackgroundAnimation_, 0);
    selectTDNameBtn_ = std::make_shared<UIComboBox>(CGRectMake(15, 184, width - 30, 40));
    selectTDNameBtn_->setOutletName("selectTDNameBtn");
    selectTDNameBtn_->setTitle(kNoCapacity);
    selectTDNameBtn_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->selectTDNameBtn_touchUpInside();
        },
        UIControlEventTouchUpInside);
    scrollView_->addSubview(selectTDNameBtn_);
    latLongTxt_ = std::make_shared<UILabel>(CGRectMake(15, 230, width - 30, 30));
    latLongTxt_->setOutletName("latLongTxt");
    scrollView_->addSubview(latLongTxt_);
    addressTxt_ = std::make_shared<UITextView>(CGRectMake(15, 266, width - 30, 60));
    addressTxt_->setOutletName("addressTxt");
    scrollView_->addSubview(addressTxt_);
    noteTxt_ = std::make_shared<UITextView>(CGRectMake(15, 332, width - 30, 60));
    noteTxt_->setOutletName("noteTxt");
    scrollView_->addSubview(noteTxt_);

    PhotoSlotStrip::Config config;
    config.labels = {"Hinh1", "Hinh2", "Hinh3"};
    config.titles = {"Hình 1", "Hình 2", "Hình 3"};
    config.slotRule = PhotoSlotStrip::SlotRule::byPosition;
    config.toolName = "ProjectObject";
    config.stampText = "TDDA";
    config.namePart = [weak] {
        auto self = weak.lock();
        return self ? self->lbl_ProjectID_ : std::string();
    };
    config.location = [weak] {
        auto self = weak.lock();
        return self ? VeveHelper::deviceLocation(self->locationManager_) : std::string();
    };
    config.resolveLink = PhotoSlotStrip::fileStorageResolver();
    config.showPhoto = [weak](const std::shared_ptr<UIImage>& image) {
        auto self = weak.lock();
        if (!self) return;
        self->isScroolView_ = true;
        auto viewer = ShowImageViewController::initWithNibName("ShowImageViewController", nullptr, image);
        std::weak_ptr<ShowImageViewController> weakViewer = viewer;
        viewer->setDismissHandler([weak, weakViewer] {
            auto form = weak.lock();
            auto shown = weakViewer.lock();
            if (form && shown) form->dismissPopupViewController(shown, 1);
        });
        self->presentPopupViewController(viewer, 1);
    };
    strip_ = std::make_shared<PhotoSlotStrip>(std::move(config), weakSelf());
    viewShadowCollectionview_ = std::make_shared<UIView>(CGRectMake(0, 398, width, 200));
    viewShadowCollectionview_->setOutletName("viewShadowCollectionview");
    scrollView_->addSubview(viewShadowCollectionview_);
    viewShadowCollectionview_->addSubview(strip_->collectionView("collectionView", CGRectMake(0, 0, width, 200)));
    heightView_ = std::make_shared<NSLayoutConstraint>(610);
    scrollView_->setContentSize(CGSizeMake(width, heightView_->constant()));

    parent = root;
    addBtn_ = button("addBtn", "Thêm mới", CGRectMake(15, bounds.size.height - 55, width / 2 - 20, 40),
                     &S::addBtn_touchUpInside);
    cancelBtn_ = button("cancelBtn", "Huỷ", CGRectMake(width / 2 + 5, bounds.size.height - 55, width / 2 - 20, 40),
                        &S::cancelBtn_touchUpInside);
    constraintBottomView_ = std::make_shared<NSLayoutConstraint>(0);
    root->addConstraint(heightView_);
    root->addConstraint(constraintBottomView_);
    setView(root);
}

void SearchProjectObjectViewController::selectProjectBtn_touchUpInside() {
    showAlertActionSheetViewControlerWithType("projectList");
}
void SearchProjectObjectViewController::selectBrandProject() {
    showAlertActionSheetViewControlerWithType("tDBranchList");
}
void SearchProjectObjectViewController::selectDistrictButton() {
    showAlertActionSheetViewControlerWithType("TDDistrict");
}
void SearchProjectObjectViewController::selectTDNameBtn_touchUpInside() {
    showAlertActionSheetViewControlerWithType("TdCapacity");
}

void SearchProjectObjectViewController::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    auto weak = weakSelf();
    auto back = UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_arrow_back_white"), UIBarButtonItemStylePlain,
                                               [weak] {
                                                   if (auto self = weak.lock()) self->backButtonPressed();
                                               });
    back->setOutletName("ic_arrow_back_white");
    back->setAccessibilityLabel("Quay lại");
    navigationItem()->setLeftBarButtonItem(back);
    // The simulated device has no bottom safe-area inset: the bottom
    // constraint stays 0.
    // The area under the navigation bar, taller again on screens with a
    // notch.
    CGFloat screenHeight = UIScreen::mainScreen().bounds().size.height;
    CGFloat height = heightView_->constant() - 44 - UIApplication::sharedApplication().statusBarFrame().size.height;
    if (screenHeight == 812 || screenHeight == 896 || screenHeight >= 926) height += 31;
    heightView_->setConstant(height);
    moreDictrictButton_->setEnabled(false);
    cabType_ = "2";
    registerForKeyboardNotifications();
    addTapDismissKeyboard(sharedAs<SearchProjectObjectViewController>());
    initLocation();
    viewOrange_->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width / 2 - 1, 43));
    initLayoutTextField();
    initLayoutButton();
}

void SearchProjectObjectViewController::initLocation() {
    locationManager_ = std::make_shared<CLLocationManager>();
    locationManager_->setDesiredAccuracy(100);
    locationManager_->startUpdatingLocation();
    if (auto nav = navigationController()) {
        nav->navigationBar()->setExclusiveTouch(true);
        for (const auto& sub : nav->navigationBar()->subviews()) sub->setExclusiveTouch(true);
    }
}

void SearchProjectObjectViewController::initLayoutTextField() {
    for (const auto& area : {noteTxt_, addressTxt_}) {
        VeveHelper::formatBorderTextView(area);
        area->setDelegate(sharedAs<SearchProjectObjectViewController>());
    }
}

void SearchProjectObjectViewController::initLayoutButton() {
    for (const auto& b : {std::shared_ptr<UIButton>(selectTDNameBtn_), selectProjectBtn_, selectMoreDictrictButton_,
                          districtButton_, moreDictrictButton_, brandButton_, typeProjectButton_, addBtn_, cancelBtn_})
        b->formatBorderButton();
    auto label = selectProjectBtn_->titleLabel();
    label->setAdjustsFontSizeToFitWidth(true);
    label->setNumberOfLines(2);
    label->setLineBreakMode(NSLineBreakByTruncatingMiddle);
    label->setTextAlignment(NSTextAlignmentCenter);
    selectProjectBtn_->setTitleEdgeInsets(UIEdgeInsetsMake(0, 30, 0, 30));
    VeveHelper::shadowWithView(viewShadowCollectionview_, UIColor::blackColor(), false, 5);
}

void SearchProjectObjectViewController::viewWillAppear(bool animated) {
    SearchOptionViewController::viewWillAppear(animated);
    selectMoreDictrictButton_->setImage(nullptr);
    moreDictrictButton_->setBackgroundColor(UIColor::colorWithRed(154 / 255.0, 154 / 255.0, 154 / 255.0, 0.5));
    moreDictrictButton_->setEnabled(false);
    moreDictrictButtonupdown_->setEnabled(false);
    // Back from a photograph, the form returns to its slots at the bottom.
    bool toBottom = isScroolView_;
    isScroolView_ = false;
    auto weak = weakSelf();
    UIView::animateWithDuration(0.5, [weak, toBottom] {
        auto self = weak.lock();
        if (!self) return;
        CGFloat bottom = std::max<CGFloat>(0, self->scrollView_->contentSize().height -
                                                  self->scrollView_->bounds().size.height);
        self->scrollView_->setContentOffset(CGPointMake(0, toBottom ? bottom : 0));
    });
}

void SearchProjectObjectViewController::menuStateEventOccurred(const NSNotification&) {
    addressTxt_->resignFirstResponder();
    noteTxt_->resignFirstResponder();
}

void SearchProjectObjectViewController::textViewDidBeginEditing(const std::shared_ptr<UITextView>& textView) {
    if (textView == noteTxt_) {
        frm_Origin_ = viewShadowCollectionview_->frame().origin;
        frm_Height_ = noteTxt_->frame().size.height;
    } else if (textView == addressTxt_) {
        frm_Origin_ = addressTxt_->frame().origin;
        frm_Height_ = addressTxt_->frame().size.height;
    }
}

bool SearchProjectObjectViewController::shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&,
                                                          const UITouch& touch) {
    auto slots = strip_->collectionView();
    return !(slots && touch.view && touch.view->isDescendantOfView(slots));
}

CGFloat SearchProjectObjectViewController::navigationBarHeight() const {
    auto nav = navigationController();
    return nav ? nav->navigationBar()->frame().size.height : 0;
}

void SearchProjectObjectViewController::keyboardWasShown(const NSNotification& notification) {
    CGFloat keyboard = keyboardSize(notification).height;
    CGFloat screenHeight = UIScreen::mainScreen().bounds().size.height;
    CGFloat bar = navigationBarHeight();
    CGFloat height = keyboard + heightView_->constant() - bar;
    if (screenHeight == 812 || screenHeight == 896 || screenHeight >= 926) height -= 16;
    scrollView_->setContentSize(CGSizeMake(UIScreen::mainScreen().bounds().size.width, height));
    CGRect visible = view()->frame();
    visible.size.height -= keyboard;
    if (!CGRectContainsPoint(visible, frm_Origin_)) {
        CGFloat y = frm_Origin_.y - (view()->frame().size.height - keyboard) + frm_Height_ + bar;
        scrollView_->setContentOffset(CGPointMake(0, y), true);
    }
}

void SearchProjectObjectViewController::keyboardWillBeHidden(const NSNotification&) {
    scrollView_->setContentSize(CGSizeMake(UIScreen::mainScreen().bounds().size.width, heightView_->constant()));
    scrollView_->setContentOffset(CGPointZero, true);
}

void SearchProjectObjectViewController::cabADSLBtn_touchUpInside() { getTDNameADSL(); }
void SearchProjectObjectViewController::cabFTTHBtn_touchUpInside() { getTDNameFTTH(); }
void SearchProjectObjectViewController::cabPONBtn_touchUpInside() { getTDNamePON(); }
void SearchProjectObjectViewController::addBtn_touchUpInside() { getProObjectAdd(); }
void SearchProjectObjectViewController::cancelBtn_touchUpInside() { getCancelProObjectAdd(); }

void SearchProjectObjectViewController::viewDidAppear(bool animated) {
    SearchOptionViewController::viewDidAppear(animated);
    writeFlag("reset_CTD", false);
    if (isMovingToParentViewController()) {
        if (flagAction_ == kInsert) {
            addBtn_->setTitle("Thêm mới");
        } else if (flagAction_ == kUpdate) {
            addBtn_->setTitle("Cập nhật");
            cancelBtn_->setTitle("Xoá");
        }
        getTokenUploadImage();
    }
    setBackEnabled(true);
}

void SearchProjectObjectViewController::viewWillDisappear(bool animated) {
    SearchOptionViewController::viewWillDisappear(animated);
    if (!isMovingFromParentViewController()) return;
    ShareData::instance()->sproobjProxy()->clearAllData();
    ResetProObjVC();
}

void SearchProjectObjectViewController::setBackEnabled(bool enabled) {
    if (auto back = navigationItem()->leftBarButtonItem()) back->setEnabled(enabled);
}

// ==== Filling ===================================================================

void SearchProjectObjectViewController::getTokenUploadImage() {
    auto weak = weakSelf();
    PhotoSlotStrip::requestToken("Vui lòng kiểm tra kết nối mạng và thử lại", [weak] {
        if (auto self = weak.lock()) self->getDataWithflagAction(self->flagAction_);
    });
}

void SearchProjectObjectViewController::getDataWithflagAction(const std::string& mode) {
    auto rec = record();
    auto branch = stored("tDBranchList");
    auto district = stored("TDDistrict");
    if (mode == kInsert) {
        auto project = stored("projectList");
        lbl_ProjectID_ = project->p_ID();
        selectProjectBtn_->setTitle(project->p_Name().empty() ? kNoProject : project->p_Name());
        branchId_ = branch->p_ID();
        brandButton_->setTitle(branch->p_Name());
        districtId_ = district->p_ID();
        districtButton_->setTitle(district->p_Name());
        selectTDNameBtn_->setBackgroundColor(UIColor::clearColor());
        latLongTxt_->setText(mylocation_);
        addressInfoWithLocation(mylocation_);
    } else if (mode == kUpdate) {
        lbl_ProjectID_ = rec->sproobj_projectID();
        lbl_ProObjName_ = rec->sproobj_projectName();
        selectProjectBtn_->setTitle(lbl_ProObjName_.empty() ? kNoProject : lbl_ProObjName_);
        lbl_TdName_ = rec->sproobj_tdName();
        selectTDNameBtn_->setTitle(lbl_TdName_.empty() ? kNoCapacity : lbl_TdName_);
        if (rec->warning() == 1) selectTDNameBtn_->setBackgroundColor(kWarningColour);
        // The point's own branch and district, named from the stored choices
        // or the branch's districts.
        branchId_ = rec->sproobj_branchId();
        // The branch chosen in the filter names it; another branch is named
        // from the user's kept branch list, else shown by its id.
        if (branch->p_ID() == branchId_)
            brandButton_->setTitle(branch->p_Name());
        else
            brandButton_->setTitle(InfoViewViewController::keptBranchName(branchId_).value_or(branchId_));
        districtId_ = rec->sproobj_districtId();
        if (district->p_ID() == districtId_) {
            districtButton_->setTitle(district->p_Name());
        } else {
            auto weak = weakSelf();
            getListDistrictWithBranchID(branchId_, [weak](const std::vector<std::shared_ptr<ProjectObjRecord>>& list) {
                auto self = weak.lock();
                if (!self) return;
                for (const auto& entry : list)
                    if (entry && entry->p_ID() == self->districtId_) {
                        self->districtButton_->setTitle(entry->p_Name());
                        break;
                    }
            });
        }
        rec->setSproobj_address(NSString::replaceNull(rec->sproobj_address()));
        addressTxt_->setText(rec->sproobj_address());
        latLongTxt_->setText(rec->sproobj_latlng());
        rec->setSproobj_note(NSString::replaceNull(rec->sproobj_note()));
        noteTxt_->setText(rec->sproobj_note());
        auto references = newMutableList<std::shared_ptr<ImageResult>>();
        if (rec->sproobj_url())
            for (const auto& reference : *rec->sproobj_url())
                references->push_back(ImageResult::parseDataWithImgLink(reference, ""));
        strip_->setStored(references);
        strip_->initArrIndex();
        strip_->loadStoredPhotos();
    }
}

void SearchProjectObjectViewController::getListDistrictWithBranchID(
    const std::string& branchId, std::function<void(const std::vector<std::shared_ptr<ProjectObjRecord>>&)> done) {
    arrayDistrict_.clear();
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    overlay_.showLoadingWith(view());
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->GetListDistrictByBranchID(
        branchId,
        [weak, done](const json& result, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->overlay_.stopLoadingWith(self->view());
            if (code != "0") {
                self->showAlertBox(kAlertTitle, message);
                return;
            }
            if (result.is_array())
                for (const auto& element : result)
                    if (auto entry = ProjectObjRecord::pasreDistricListRecord(element))
                        self->arrayDistrict_.push_back(entry);
            if (done) done(self->arrayDistrict_);
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->overlay_.stopLoadingWith(self->view());
            self->showAlertBox(kAlertTitle, error.localizedDescription());
        });
}

void SearchProjectObjectViewController::addressInfoWithLocation(const std::string& position) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    auto weak = weakSelf();
    TVLHttpClient::sharedHTTPClient()->getAddressFromLocation(
        position, [weak](const std::optional<NSError>&, std::shared_ptr<MapAddressModel> address) {
            auto self = weak.lock();
            if (self && address) self->addressTxt_->setText(address->address());
        });
}

// ==== Choices =====================================================================

void SearchProjectObjectViewController::showAlertActionSheetViewControlerWithType(const std::string& key) {
    auto picker = std::dynamic_pointer_cast<InfoViewViewController>(infoViewControler());
    if (!picker) {
        picker = ScreenFactory::loadNibAs<InfoViewViewController>("InfoViewViewController");
        if (!picker) return;
        setInfoViewControler(picker);
    }
    picker->setCabType(cabType_);
    picker->setActionType(key);
    picker->setObj(std::make_shared<ProjectObjRecord>());
    picker->setName(selectTDNameBtn_->currentTitle());
    picker->setObjBranch(stored("tDBranchList"));
    picker->setObjDistrict(stored("TDDistrict"));
    if (key == "TDDistrict" || key == "projectList") {
        // The lists of the form's own branch and district.
        picker->objBranch()->setP_ID(branchId_);
        picker->objDistrict()->setP_ID(districtId_);
    }
    picker->setInfoViewTDDelegate(sharedAs<SearchProjectObjectViewController>());
    CGRect screen = UIScreen::mainScreen().bounds();
    InfoViewViewController::showInActionSheet(sharedAs<SearchProjectObjectViewController>(), picker,
                                              CGSizeMake(screen.size.width, screen.size.height / 2));
    hideKeyboard();
}

void SearchProjectObjectViewController::takeCapacity(const std::string& name, bool warned) {
    lbl_TdName_ = name;
    selectTDNameBtn_->setTitle(name);
    record()->setWarning(warned ? 1 : 0);
    selectTDNameBtn_->setBackgroundColor(warned ? kWarningColour : UIColor::clearColor());
}

void SearchProjectObjectViewController::InfoViewTD(const std::shared_ptr<ProjectObjRecord>& entry,
                                                   const std::string& actionType) {
    if (!entry) return;
    if (actionType == "TdCapacity") {
        auto& defaults = NSUserDefaults::standardUserDefaults();
        int64_t free = defaults.integerForKey("portfree_value") - defaults.integerForKey("port_hienhuu_value");
        auto capacity = capacityOf(entry->p_Name());
        if (!capacity || free < *capacity) {
            takeCapacity(entry->p_Name(), false);
        } else {
            auto weak = weakSelf();
            std::string name = entry->p_Name();
            VeveHelper::dispatchMain([weak, name] {
                VeveHelper::showAlertVCtrlYesNo(
                    nullptr, kAlertTitle,
                    "Số port free xung quanh\n Dung lượng port trong phạm vi chấm còn nhiều, bạn có chắc chắn chấm "
                    "tập điểm này không",
                    "Đồng ý",
                    [weak, name] {
                        if (auto self = weak.lock()) self->takeCapacity(name, true);
                    },
                    std::string("Huỷ"));
            });
        }
    } else if (actionType == "projectList") {
        selectProjectBtn_->setTitle(entry->p_Name());
        lbl_ProjectID_ = entry->p_ID();
        lbl_ProObjName_ = entry->p_Name();
        record()->setSproobj_projectID(entry->p_ID());
    } else if (actionType == "tDBranchList") {
        branchId_ = entry->p_ID();
        brandButton_->setTitle(entry->p_Name());
    } else if (actionType == "TDDistrict") {
        districtId_ = entry->p_ID();
        districtButton_->setTitle(entry->p_Name());
    }
    if (auto sheet = presentedViewController(); sheet && isAlert(sheet)) sheet->dismissViewControllerAnimated(true);
}

void SearchProjectObjectViewController::setCabType(const std::string& code) {
    if (cabType_ == code) return;
    std::shared_ptr<UIButton> buttons[] = {cabADSLBtn_, cabFTTHBtn_, cabPONBtn_};
    auto pressed = buttons[code == "0" ? 0 : code == "1" ? 1 : 2];
    auto highlight = viewBackgroundAnimation_;
    CGRect frame = pressed->frame();
    UIView::animateWithDuration(0.3, [highlight, frame] { highlight->setFrame(frame); });
    for (const auto& b : buttons)
        b->setBackgroundColor(b == pressed ? UIColor::clearColor()
                                           : latLongTxt_->backgroundColor().value_or(UIColor::clearColor()));
    cabType_ = code;
    selectTDNameBtn_->setTitle(kNoCapacity);
}

void SearchProjectObjectViewController::getTDNameADSL() { setCabType("0"); }
void SearchProjectObjectViewController::getTDNameFTTH() { setCabType("1"); }
void SearchProjectObjectViewController::getTDNamePON() { setCabType("2"); }

void SearchProjectObjectViewController::bt_basicInfo_touchUpInside() {
    if (!pointInfoAdvancedVC_) pointInfoAdvancedVC_ = std::make_shared<PointInfoAdvancedViewController>();
    if (pointInfoAdvancedVC_->isViewLoaded()) pointInfoAdvancedVC_->view()->removeFromSuperview();
    dismissKeyboard();
}

void SearchProjectObjectViewController::bt_advancedInfo_touchUpInside() {
    if (!pointInfoAdvancedVC_) pointInfoAdvancedVC_ = std::make_shared<PointInfoAdvancedViewController>();
    CGRect screen = UIScreen::mainScreen().bounds();
    pointInfoAdvancedVC_->view()->setFrame(CGRectMake(0, 43, screen.size.width, screen.size.height - 43 - 50));
    view()->addSubview(pointInfoAdvancedVC_->view());
    dismissKeyboard();
}

// ==== Saving ========================================================================

bool SearchProjectObjectViewController::checkSpaceInText(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
}

void SearchProjectObjectViewController::getProObjectAdd() {
    if (busy_) return;
    if (lbl_ProjectID_.empty()) {
        showAlertBox(kAlertTitle, "Vui lòng chọn dự án cần chấm tập điểm!");
        return;
    }
    std::string capacity = selectTDNameBtn_->currentTitle();
    if (capacity.empty() || capacity == kNoCapacity) {
        showAlertBox(kAlertTitle, "Vui lòng chọn dung lượng!");
        return;
    }
    if (!checkSpaceInText(addressTxt_->text())) {
        showAlertBox(kAlertTitle, "Vui lòng nhập địa chỉ!");
        return;
    }
    if (!strip_->hasPhoto()) {
        showAlertBox("Thông báo", "Vui lòng cập nhật tối thiểu 1 hình ảnh!");
        return;
    }
    uploadImageQueuePoint_->setAccessToken(ShareValues::instance()->tokenUploadImageVaultrix());
    upload();
}

void SearchProjectObjectViewController::upload() {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    busy_ = true;
    setBackEnabled(false);
    saveData();
    initArrUrl();
    int count = static_cast<int>(uploadImageQueuePoint_->uploadQueue().size());
    if (count > 0) {
        showProgessUploadImage();
        uploadImageWith(count);
    } else {
        showLoading();
        uploadDataToserverWithActionType(flagAction_);
    }
}

void SearchProjectObjectViewController::saveData() {
    auto rec = record();
    rec->setSproobj_projectID(lbl_ProjectID_);
    rec->setSproobj_branchId(branchId_);
    rec->setSproobj_districtId(districtId_);
    rec->setSproobj_cabType(cabType_);
    rec->setSproobj_tdName(lbl_TdName_);
    rec->setSproobj_latlng(latLongTxt_->text());
    rec->setSproobj_address(addressTxt_->text());
    rec->setSproobj_note(noteTxt_->text());
    if (pointInfoAdvancedVC_ && pointInfoAdvancedVC_->isViewLoaded()) pointInfoAdvancedVC_->saveCounts(*rec);
    auto waiting = newMutableList<std::shared_ptr<PhotoUpload>>();
    *waiting = strip_->waitingPhotos();
    rec->setSproobj_urlImage(waiting);
    // The references: the stored ones still kept, then those stored now.
    if (!rec->sproobj_url()) rec->setSproobj_url(newMutableList<std::string>());
    rec->sproobj_url()->clear();
    for (const auto& entry : *strip_->stored())
        if (entry) rec->sproobj_url()->push_back(entry->imgLink());
}

void SearchProjectObjectViewController::initArrUrl() {
    // The queue holds exactly the photographs still waiting.
    auto waiting = record()->sproobj_urlImage();
    uploadImageQueuePoint_->setUploadQueue(waiting ? *waiting : UploadImageQueueBase::PhotoList{});
}

void SearchProjectObjectViewController::uploadImageWith(int count) {
    auto weak = weakSelf();
    uploadImageQueuePoint_->startUploadReporting(
        [weak](float fraction) {
            auto self = weak.lock();
            if (self && self->hud()) self->hud()->setProgress(fraction);
        },
        [weak, count](const UploadImageReport& report) {
            auto self = weak.lock();
            if (!self || report.fileKey.empty()) return;
            float done = static_cast<float>(count) - static_cast<float>(report.remaining);
            if (self->hud()) self->hud()->setProgress(VeveHelper::percenProcess(static_cast<float>(count), done));
            self->strip_->photoStored(report.photo, report.fileKey);
            self->record()->sproobj_url()->push_back(report.fileKey);
            if (report.remaining == 0) self->uploadDataToserverWithActionType(self->flagAction_);
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->endWork();
            VeveHelper::showAlertVCtrlYesNo(nullptr, "Lỗi", error.localizedDescription(), "OK");
        });
}

void SearchProjectObjectViewController::uploadDataToserverWithActionType(const std::string& mode) {
    auto weak = weakSelf();
    auto completion = [weak](const std::optional<std::string>&, const std::string& code, const std::string& message) {
        if (auto self = weak.lock()) self->answered(code, message);
    };
    auto failure = [weak](const NSError& error) {
        auto self = weak.lock();
        if (!self) return;
        self->endWork();
        if (error.code == -1009)
            self->showAlertBox("Có lỗi xảy ra", "Vui lòng kiểm tra kết nối mạng và thử lại");
        else
            self->showAlertBox("Lỗi", error.localizedDescription());
    };
    if (mode == kInsert)
        ShareData::instance()->objectProxy()->GetInsertTDOfProject(createJSON(), completion, failure);
    else if (mode == kUpdate)
        ShareData::instance()->objectProxy()->updateTDOfProject(createJSONUpdate(), completion, failure);
    else
        endWork();
}

namespace {
json countsOf(const SearchProjectObjectRecord& r) {
    return {{"compeVNPT", r.sproobj_VNPTCompetitor()},
            {"compeViettel", r.sproobj_ViettelCompetitor()},
            {"compeSCTV", r.sproobj_SCTVCompetitor()},
            {"otherCompe", r.sproobj_othersCompetitor()},
            {"potentialCus", r.sproobj_potentialCustomers()},
            {"expectedLastmile", r.sproobj_expectedLastmile()},
            {"houseOver2M", r.sproobj_houseOver2M()},
            {"coffeeRestaurantShop", r.sproobj_coffee_Res_Shop()},
            {"schoolMarketHostpital", r.sproobj_school_Market_Hospital()}};
}

std::string imagesOf(const SearchProjectObjectRecord& r) {
    std::string text;
    if (!r.sproobj_url()) return text;
    for (const auto& reference : *r.sproobj_url()) text += (text.empty() ? "" : ",") + reference;
    return text;
}

json commonDocument(const SearchProjectObjectRecord& r) {
    json document = countsOf(r);
    document["tdName"] = r.sproobj_tdName();
    document["latlng"] = r.sproobj_latlng();
    document["note"] = r.sproobj_note();
    document["address"] = r.sproobj_address();
    document["images"] = imagesOf(r);
    document["branchId"] = idNumber(r.sproobj_branchId());
    document["districtId"] = idNumber(r.sproobj_districtId());
    return document;
}
}  // namespace

std::string SearchProjectObjectViewController::createJSON() const {
    auto rec = record();
    json document = commonDocument(*rec);
    document["projectID"] = rec->sproobj_projectID();
    json tempId = SiUtils::getUserDefaults("temp_id");
    document["tempId"] = tempId.is_string() ? tempId.get<std::string>() : tempId.is_null() ? "" : tempId.dump();
    document["warning"] = rec->warning();
    return document.dump();
}

std::string SearchProjectObjectViewController::createJSONUpdate() const {
    auto rec = record();
    json document = commonDocument(*rec);
    document["objectID"] = rec->sproobj_objectID();
    return document.dump();
}

void SearchProjectObjectViewController::endWork() {
    stopLoading();
    busy_ = false;
    setBackEnabled(true);
}

void SearchProjectObjectViewController::answered(const std::string& code, const std::string& message) {
    endWork();
    if (code != "0") {
        VeveHelper::showAlertVCtrlYesNo(nullptr, kAlertTitle, message, "OK");
        return;
    }
    auto weak = weakSelf();
    VeveHelper::showAlertVCtrlYesNo(nullptr, kAlertTitle, message, "OK", [weak] {
        if (auto self = weak.lock()) self->complete();
    });
}

void SearchProjectObjectViewController::complete() {
    if (auto d = delegate_.lock()) d->updateSuccessWithObject(lbl_ProjectID_, lbl_ProObjName_);
    writeFlag("update_success_CTD", true);
    ShareData::instance()->sproobjProxy()->clearAllData();
    ResetProObjVC();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ==== Deleting and leaving ======================================================

void SearchProjectObjectViewController::deleteObjectCTD() {
    if (busy_ || !VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    busy_ = true;
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->DeleteObjectChamTapDiemWithObjectId(
        record()->sproobj_objectID(),
        [weak](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            if (auto self = weak.lock()) self->answered(code, message);
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->endWork();
            self->showAlertBox("Lỗi", error.localizedDescription());
        });
}

void SearchProjectObjectViewController::backButtonPressed() {
    auto weak = weakSelf();
    VeveHelper::showAlertVCtrlYesNo(
        nullptr, kAlertTitle, "Chưa lưu dữ liệu. Vẫn tiếp tục ?", "Đồng ý",
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            bool insert = self->flagAction_ == kInsert;
            if (insert) {
                ShareData::instance()->sproobjProxy()->clearAllData();
                self->ResetProObjVC();
            }
            if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
            if (insert) writeFlag("reset_CTD", true);
        },
        std::string("Huỷ"));
}

void SearchProjectObjectViewController::getCancelProObjectAdd() {
    if (busy_) return;
    if (flagAction_ == kInsert) {
        ResetProObjVC();
        dismiss();
        return;
    }
    auto weak = weakSelf();
    VeveHelper::showAlertVCtrlYesNo(
        nullptr, kAlertTitle, "Bạn có muốn xoá tập điểm đã chọn ?", "Đồng ý",
        [weak] {
            if (auto self = weak.lock()) self->deleteObjectCTD();
        },
        std::string("Huỷ"));
}

void SearchProjectObjectViewController::dismiss() {
    hideKeyboard();
    if (flagAction_ == kInsert) writeFlag("reset_CTD", true);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void SearchProjectObjectViewController::ResetProObjVC() {
    if (!isViewLoaded()) return;
    cabType_ = "";
    setCabType("2");
    lbl_ProjectID_.clear();
    lbl_ProObjName_.clear();
    noteTxt_->setText("");
    latLongTxt_->setText("");
    if (pointInfoAdvancedVC_) pointInfoAdvancedVC_->resetCounts();
    selectProjectBtn_->setTitle(kNoProject);
    selectTDNameBtn_->setTitle(kNoCapacity);
    strip_->reset();
    auto rec = record();
    if (rec->sproobj_urlImage()) rec->sproobj_urlImage()->clear();
    if (rec->sproobj_url()) rec->sproobj_url()->clear();
}

void SearchProjectObjectViewController::hideKeyboard() {
    noteTxt_->resignFirstResponder();
    addressTxt_->resignFirstResponder();
}

void SearchProjectObjectViewController::dismissKeyboard() {
    if (isViewLoaded()) view()->endEditing(true);
}
