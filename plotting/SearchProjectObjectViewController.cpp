// The project-object form: its layout, set-up, keyboard, leaving and
// deleting. Its choices and its saving have files of their own
// (SearchProjectObjectChoices.cpp, SearchProjectObjectSaving.cpp).
#include "plotting/SearchProjectObjectViewController.h"
#include "foundation/utilities/AlertTexts.h"

#include <nlohmann/json.hpp>

#include "foundation/controls/PhotoViewers.h"
#include "foundation/controls/Submission.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/MapRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/TVLHttpClient.h"
#include "foundation/utilities/NSString.h"
#include "foundation/utilities/SiUtils.h"
#include "foundation/controls/ActionButtons.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/PopupPresenter.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/PointInfoAdvancedViewController.h"
#include "plotting/SearchProjectObject.h"
#include "plotting/SearchProjectObjectValues.h"
#include "plotting/FormLocation.h"
#include "plotting/UploadImageQueuePole.h"

using nlohmann::json;

namespace {
using AlertTexts::kAlertTitle;
using SearchProjectObjectValues::writeFlag;
}  // namespace

// The queue comes from createUploadQueuePoint. As the call is made during construction, an
// override in a derived class would not be reached.
SearchProjectObjectViewController::SearchProjectObjectViewController()
    : SearchOptionViewController("SearchProjectObjectViewController"), uploadImageQueuePoint_(createUploadQueuePoint()) {}

std::shared_ptr<UploadImageQueuePoint> SearchProjectObjectViewController::createUploadQueuePoint() {
    return UploadImageQueuePoint::shared();
}

// For handlers kept by the form's own controls or by running requests. A strong pointer there
// would keep the form alive through its own buttons.
std::weak_ptr<SearchProjectObjectViewController> SearchProjectObjectViewController::weakSelf() {
    return sharedAs<SearchProjectObjectViewController>();
}

// Fetched from the shared proxy on each call, so the form works on the same record as other users
// of the proxy.
std::shared_ptr<SearchProjectObjectRecord> SearchProjectObjectViewController::record() const {
    return ShareData::instance()->sproobjProxy()->sproobjRecord();
}

// ==== Layout and set-up ===========================================================

void SearchProjectObjectViewController::loadView() {
    // Positions are worked out from the screen's size. The tabs take the top 43 points and the two
    // buttons the bottom 60; the rest belongs to the scroll view.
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
    // The helper captures parent by reference, so reassigning parent decides where later buttons
    // land: the tabs in root, the fields in the scroll view, then the bottom pair in root again.
    auto button = [&](const std::string& outlet, const std::string& title, CGRect frame,
                      void (SearchProjectObjectViewController::*action)()) {
        return ActionButtons::add(parent, outlet, title, frame, weak, action);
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
    // Two halves with a 10-point gap. At a width of 320, this one runs from 15 to 155 and the
    // district button from 165 to 305.
    brandButton_ = button("brandButton", "", CGRectMake(15, 96, width / 2 - 20, 40), &S::selectBrandProject);
    districtButton_ = button("districtButton", "", CGRectMake(width / 2 + 5, 96, width / 2 - 20, 40),
                             &S::selectDistrictButton);
    // This button and the next three have no size and no action, so they are neither seen nor
    // tapped. They must still exist, as the set-up and viewWillAppear style or disable them
    // without a null check.
    typeProjectButton_ = button("typeProjectButton", "", CGRectMake(15, 96, 0, 0), nullptr);
    selectMoreDictrictButton_ = button("selectMoreDictrictButton", "", CGRectMake(width - 40, 96, 0, 0), nullptr);
    moreDictrictButton_ = button("moreDictrictButton", "", CGRectMake(width - 40, 96, 0, 0), nullptr);
    moreDictrictButtonupdown_ = button("moreDictrictButtonupdown", "", CGRectMake(width - 40, 96, 0, 0), nullptr);
    // The three cable buttons share the width inside the margins equally: at 320, each is 290 / 3,
    // about 96.7 points.
    cabADSLBtn_ = button("cabADSLBtn", "ADSL", CGRectMake(15, 142, (width - 30) / 3, 36), &S::cabADSLBtn_touchUpInside);
    cabFTTHBtn_ = button("cabFTTHBtn", "FTTH", CGRectMake(15 + (width - 30) / 3, 142, (width - 30) / 3, 36),
                         &S::cabFTTHBtn_touchUpInside);
    cabPONBtn_ = button("cabPONBtn", "PON", CGRectMake(15 + 2 * (width - 30) / 3, 142, (width - 30) / 3, 36),
                        &S::cabPONBtn_touchUpInside);
    viewBackgroundAnimation_ = std::make_shared<UIView>(cabPONBtn_->frame());
    // Index 0 puts this view behind the cable buttons, so it cannot cover their titles.
    scrollView_->insertSubview(viewBackgroundAnimation_, 0);
    selectTDNameBtn_ = std::make_shared<UIComboBox>(CGRectMake(15, 184, width - 30, 40));
    selectTDNameBtn_->setOutletName("selectTDNameBtn");
    // getProObjectAdd compares the title with this same constant to tell that nothing was chosen.
    selectTDNameBtn_->setTitle(kNoCapacity);
    selectTDNameBtn_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->selectTDNameBtn_touchUpInside();
        },
        UIControlEventTouchUpInside);
    scrollView_->addSubview(selectTDNameBtn_);
    // A label, so the position cannot be typed. saveData reads its text back as the record's
    // latlng.
    latLongTxt_ = std::make_shared<UILabel>(CGRectMake(15, 230, width - 30, 30));
    latLongTxt_->setOutletName("latLongTxt");
    scrollView_->addSubview(latLongTxt_);
    addressTxt_ = std::make_shared<UITextView>(CGRectMake(15, 266, width - 30, 60));
    addressTxt_->setOutletName("addressTxt");
    scrollView_->addSubview(addressTxt_);
    noteTxt_ = std::make_shared<UITextView>(CGRectMake(15, 332, width - 30, 60));
    noteTxt_->setOutletName("noteTxt");
    scrollView_->addSubview(noteTxt_);

    // The strip asks the form for changing values through callbacks, because neither the project
    // nor the location is settled while the view is being built. Each callback holds the form
    // weakly and gives an empty value, or does nothing, once the form is gone.
    PhotoSlotStrip::Config config;
    config.labels = {"Hinh1", "Hinh2", "Hinh3"};
    config.titles = {"Hình 1", "Hình 2", "Hình 3"};
    config.slotRule = PhotoSlotStrip::SlotRule::byPosition;
    config.toolName = "ProjectObject";
    config.stampText = "TDDA";
    // Read at the moment of the call, so a project chosen after set-up is the one used.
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
        // Marks that the user left from the slots. The next viewWillAppear then scrolls back down
        // to them.
        self->isScroolView_ = true;
        auto viewer = ShowImageViewController::initWithNibName("ShowImageViewController", nullptr, image);
        // The viewer keeps this handler, so a strong pointer to the viewer inside it would be a
        // cycle that never frees it.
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
    // The scrolled content's height, kept in a constraint so that later steps can adjust and
    // reread it. The photograph area ends at 398 + 200 = 598, which leaves 12 points below it.
    heightView_ = std::make_shared<NSLayoutConstraint>(610);
    scrollView_->setContentSize(CGSizeMake(width, heightView_->constant()));

    // From here the helper adds to root again, so the two bottom buttons stay in place while the
    // fields scroll.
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

// This handler and the three after it open the same sheet and differ only in the list name they
// pass. That name decides which choices are offered, so it must match what the sheet's code
// expects.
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
    // With a 20-point status bar, 610 - 44 - 20 gives 546. On an 812-point screen with a 44-point
    // status bar, 610 - 44 - 44 + 31 gives 553. The scroll view's content size is not touched
    // here; the keyboard handlers apply the new height.
    CGFloat height = heightView_->constant() - 44 - UIApplication::sharedApplication().statusBarFrame().size.height;
    if (screenHeight == 812 || screenHeight == 896 || screenHeight >= 926) height += 31;
    heightView_->setConstant(height);
    moreDictrictButton_->setEnabled(false);
    // Set directly, while ResetProObjVC returns to the same "2" through setCabType.
    cabType_ = "2";
    registerForKeyboardNotifications();
    addTapDismissKeyboard(sharedAs<SearchProjectObjectViewController>());
    initLocation();
    viewOrange_->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width / 2 - 1, 43));
    initLayoutTextField();
    initLayoutButton();
}

// Starts the manager that the strip's location callback reads when it asks for the device's
// position.
void SearchProjectObjectViewController::initLocation() { FormLocation::start(locationManager_, *this); }

void SearchProjectObjectViewController::initLayoutTextField() {
    for (const auto& area : {noteTxt_, addressTxt_}) {
        VeveHelper::formatBorderTextView(area);
        // Being the delegate is what brings textViewDidBeginEditing here. Without it,
        // keyboardWasShown would not know which field to keep in sight.
        area->setDelegate(sharedAs<SearchProjectObjectViewController>());
    }
}

void SearchProjectObjectViewController::initLayoutButton() {
    // The combo box is converted to a plain button pointer so that the braced list has one element
    // type; without that the loop would not compile.
    for (const auto& b : {std::shared_ptr<UIButton>(selectTDNameBtn_), selectProjectBtn_, selectMoreDictrictButton_,
                          districtButton_, moreDictrictButton_, brandButton_, typeProjectButton_, addBtn_, cancelBtn_})
        b->formatBorderButton();
    auto label = selectProjectBtn_->titleLabel();
    // Long project names shrink, wrap to two lines and at last lose their middle, so the start and
    // end stay readable. The side insets of 30 points keep the text off the button's edges.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setNumberOfLines(2);
    label->setLineBreakMode(NSLineBreakByTruncatingMiddle);
    label->setTextAlignment(NSTextAlignmentCenter);
    selectProjectBtn_->setTitleEdgeInsets(UIEdgeInsetsMake(0, 30, 0, 30));
    VeveHelper::shadowWithView(viewShadowCollectionview_, UIColor::blackColor(), false, 5);
}

// Runs on each appearance, including the return from another screen, so the disabled state and the
// scroll position are set anew each time.
void SearchProjectObjectViewController::viewWillAppear(bool animated) {
    SearchOptionViewController::viewWillAppear(animated);
    selectMoreDictrictButton_->setImage(nullptr);
    moreDictrictButton_->setBackgroundColor(UIColor::colorWithRed(154 / 255.0, 154 / 255.0, 154 / 255.0, 0.5));
    moreDictrictButton_->setEnabled(false);
    moreDictrictButtonupdown_->setEnabled(false);
    // Back from a photograph, the form returns to its slots at the bottom.
    bool toBottom = isScroolView_;
    // The mark is copied and cleared before the animation, so it serves one appearance. The
    // animation block uses the copy.
    isScroolView_ = false;
    auto weak = weakSelf();
    UIView::animateWithDuration(0.5, [weak, toBottom] {
        auto self = weak.lock();
        if (!self) return;
        // The lowest offset that still fills the view: content of 610 in a view of 465 gives 145.
        // Content shorter than the view gives 0 rather than a negative offset.
        CGFloat bottom = std::max<CGFloat>(0, self->scrollView_->contentSize().height -
                                                  self->scrollView_->bounds().size.height);
        self->scrollView_->setContentOffset(CGPointMake(0, toBottom ? bottom : 0));
    });
}

// Both text views give up the keyboard when the menu's state changes, so it does not stay up over
// the menu.
void SearchProjectObjectViewController::menuStateEventOccurred(const NSNotification&) {
    addressTxt_->resignFirstResponder();
    noteTxt_->resignFirstResponder();
}

// Remembers the point and height that keyboardWasShown uses to decide whether to scroll. A text
// view other than these two leaves the earlier values in place.
void SearchProjectObjectViewController::textViewDidBeginEditing(const std::shared_ptr<UITextView>& textView) {
    if (textView == noteTxt_) {
        // For the note, the point is the top of the photograph area just below it, at 398, while
        // the note itself ends at 392. Testing that point makes sure the whole note is clear of
        // the keyboard, not just its first line.
        frm_Origin_ = viewShadowCollectionview_->frame().origin;
        frm_Height_ = noteTxt_->frame().size.height;
    } else if (textView == addressTxt_) {
        frm_Origin_ = addressTxt_->frame().origin;
        frm_Height_ = addressTxt_->frame().size.height;
    }
}

// Keeps the tap that dismisses the keyboard away from the photograph slots, so a touch there is
// left to the slots. A touch with no view, or one made before the slots exist, is accepted.
bool SearchProjectObjectViewController::shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&,
                                                          const UITouch& touch) {
    auto slots = strip_->collectionView();
    return !(slots && touch.view && touch.view->isDescendantOfView(slots));
}

CGFloat SearchProjectObjectViewController::navigationBarHeight() const {
    auto nav = navigationController();
    // Without a navigation controller the bar counts as 0, so the keyboard sums still hold.
    return nav ? nav->navigationBar()->frame().size.height : 0;
}

void SearchProjectObjectViewController::keyboardWasShown(const NSNotification& notification) {
    CGFloat keyboard = keyboardSize(notification).height;
    CGFloat screenHeight = UIScreen::mainScreen().bounds().size.height;
    CGFloat bar = navigationBarHeight();
    // The content grows by the keyboard's height so that the lowest fields can be scrolled above
    // it: 216 + 546 - 44 gives 718.
    CGFloat height = keyboard + heightView_->constant() - bar;
    if (screenHeight == 812 || screenHeight == 896 || screenHeight >= 926) height -= 16;
    scrollView_->setContentSize(CGSizeMake(UIScreen::mainScreen().bounds().size.width, height));
    CGRect visible = view()->frame();
    visible.size.height -= keyboard;
    // Scrolls only when the remembered point is hidden. Take a view at the origin, 504 high, with
    // a keyboard of 216 and a bar of 44: 288 points stay visible. The address at 266 is inside, so
    // nothing moves. The note's point at 398 is outside, so the offset is 398 - 288 + 60 + 44 =
    // 214.
    if (!CGRectContainsPoint(visible, frm_Origin_)) {
        CGFloat y = frm_Origin_.y - (view()->frame().size.height - keyboard) + frm_Height_ + bar;
        scrollView_->setContentOffset(CGPointMake(0, y), true);
    }
}

// Undoes the growth made for the keyboard and returns to the top, wherever the user had scrolled
// before.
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
    // Lowers the flag while the form is showing; backButtonPressed and dismiss raise it when an
    // insert is abandoned.
    writeFlag("reset_CTD", false);
    // True when the form is being pushed, not when it reappears from under another screen, so the
    // titles and the token request are not repeated.
    if (isMovingToParentViewController()) {
        if (flagAction_ == kInsert) {
            addBtn_->setTitle("Thêm mới");
        } else if (flagAction_ == kUpdate) {
            addBtn_->setTitle("Cập nhật");
            // In update mode this button deletes instead of cancelling. getCancelProObjectAdd
            // branches on the same flagAction_, so title and action must change together.
            cancelBtn_->setTitle("Xoá");
        }
        getTokenUploadImage();
    }
}

void SearchProjectObjectViewController::viewWillDisappear(bool animated) {
    SearchOptionViewController::viewWillDisappear(animated);
    // Being covered by another screen also ends here, and the entries must survive that. Only a
    // real departure from the navigation stack clears them.
    if (!isMovingFromParentViewController()) return;
    ShareData::instance()->sproobjProxy()->clearAllData();
    // ResetProObjVC reads the record again after clearAllData, so the proxy must still hand out a
    // record at this point.
    ResetProObjVC();
}

// ==== Deleting and leaving ======================================================

void SearchProjectObjectViewController::deleteObjectCTD() {
    if (busy_) return;
    // The delete is one submission until its outcome was answered, under an
    // overlay as every send is.
    auto started = Submission::start(sharedAs<UIViewController>(), "project point delete");
    // A submission already under way may refuse this one; the delete is then dropped before busy_
    // or the record is involved.
    if (!started) return;
    submission_ = std::move(started);
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        // No request will answer, so the submission is closed here. busy_ is set only after this
        // check and needs no undoing.
        submission_.end();
        return;
    }
    busy_ = true;
    auto weak = weakSelf();
    ShareData::instance()->objectProxy()->DeleteObjectChamTapDiemWithObjectId(
        record()->sproobj_objectID(),
        [weak](const std::optional<std::string>&, const std::string& code, const std::string& message) {
            // The answer takes the same path as a save: code "0" tells the delegate, clears the
            // form and leaves it, and another code keeps the form open.
            if (auto self = weak.lock()) self->answered(code, message);
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->endWork();
            self->submission_.showOutcome("Lỗi", Submission::failureText(error), "OK", Submission::Told::noAnswer());
        });
}

// Nothing is cleared until the user confirms. For an insert the data is cleared here, before
// leaving; for an update that is left to viewWillDisappear when the form is popped.
void SearchProjectObjectViewController::backButtonPressed() {
    auto weak = weakSelf();
    VeveHelper::showAlertVCtrlYesNo(
        nullptr, kAlertTitle, "Chưa lưu dữ liệu. Vẫn tiếp tục ?", "Đồng ý",
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            // Read once, so that clearing the data and raising the flag below follow the same
            // decision.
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

// One button with two meanings. While inserting, it empties the form and leaves without asking;
// otherwise it asks first and then deletes the stored object. Neither happens while a request is
// running.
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

// Puts the keyboard away before the pop. The shared record is not cleared here: viewWillDisappear
// does that as the form leaves the stack.
void SearchProjectObjectViewController::dismiss() {
    hideKeyboard();
    if (flagAction_ == kInsert) writeFlag("reset_CTD", true);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Brings the form back to its unfilled state. It is reached from several ways out and can run
// twice in one departure, as from complete and again from viewWillDisappear, so each step has to
// bear repeating.
void SearchProjectObjectViewController::ResetProObjVC() {
    // The controls are created in loadView; before that, the pointers used below are null.
    if (!isViewLoaded()) return;
    // Emptied first, so that setCabType starts from a different value even when "2" was already
    // selected.
    cabType_ = "";
    setCabType("2");
    lbl_ProjectID_.clear();
    lbl_ProObjName_.clear();
    noteTxt_->setText("");
    latLongTxt_->setText("");
    // The advanced tab is created separately and may not exist yet.
    if (pointInfoAdvancedVC_) pointInfoAdvancedVC_->resetCounts();
    selectProjectBtn_->setTitle(kNoProject);
    // The placeholder title makes getProObjectAdd ask for a capacity again, just as the cleared id
    // makes it ask for a project.
    selectTDNameBtn_->setTitle(kNoCapacity);
    strip_->reset();
    auto rec = record();
    // Either list may be missing. They are emptied in place, which does not reach a save's copy,
    // since upload gave that copy its own lists.
    if (rec->sproobj_urlImage()) rec->sproobj_urlImage()->clear();
    if (rec->sproobj_url()) rec->sproobj_url()->clear();
}

// Covers the two text views of this form by name; dismissKeyboard below ends editing in whichever
// field of the view has it.
void SearchProjectObjectViewController::hideKeyboard() {
    noteTxt_->resignFirstResponder();
    addressTxt_->resignFirstResponder();
}

void SearchProjectObjectViewController::dismissKeyboard() {
    // Checked first because, in UIKit, asking for the view loads it when it is not there yet.
    if (isViewLoaded()) view()->endEditing(true);
}
