/*
 * Shows the region and branch a pole is plotted under, loads their lists and hands the result on
 * to the pole form. In plotting mode each id comes from the shared pole record or, where the
 * record has none, from a list load whose first item becomes the default. The next button copies
 * the ids, the marked position and the action into the form and pushes it. The form then asks back
 * through a handler for a list picker, and the pick is written into the form. Callbacks hold the
 * screen weakly, so an answer that arrives after it is gone changes nothing.
 */
#include "plotting/ElectricPoleRegionBranchViewController.h"
#include "foundation/utilities/AlertTexts.h"

#include <algorithm>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/graphics/UIImage.h"
#include "plotting/ElectricPoleInfoProxy.h"
#include "plotting/ElectricPoleProxy.h"

namespace {

using Chooser = ElectricPoleRegionBranchViewController;

constexpr const char* kNoNetworkTitle = "Có lỗi xảy ra";
using AlertTexts::kNoNetworkMessage;
using AlertTexts::kAlertTitle;
// Both nib names go to the screen factory and also appear in the log line when a screen cannot be
// opened.
constexpr const char* kPoleFormNib = "ElectricPoleInformationViewController";
constexpr const char* kPickerNib = "InfoProjectObjectViewController";

// The form's lists whose picks the chooser writes back.
const std::vector<std::string>& formLists() {
    // Built once, on the first call. "regionList" is not among the names, so a pick reported under
    // that name closes the picker and leaves the form as it was.
    static const std::vector<std::string> names = {
        "branchList",   "poleFunctionList", "poleManageList", "poleStatusList", "voltageList",
        "poleTypeList", "materialPoleList", "poleShapeList",  "poleHeightList",
    };
    return names;
}

// The screen of the nib (a new one unless `reuse` finds one in `screen`),
// when it is available and can be driven as Input; otherwise nothing, said
// in the log.
template <class Input>
std::shared_ptr<Input> openScreen(std::shared_ptr<UIViewController>& screen, const char* nib, bool reuse) {
    // With `reuse` false a screen kept from an earlier call is replaced, so nothing set on it
    // carries over.
    if (!screen || !reuse) screen = ScreenFactory::loadNib(nib);
    // The cast shares ownership with `screen`: both pointers refer to the same object, one seen as
    // a view controller and one as its inputs.
    auto input = std::dynamic_pointer_cast<Input>(screen);
    if (!input) {
        AppLog::log(std::string("ElectricPoleRegionBranchViewController: \"") + nib + "\" is not available; nothing opens");
        // Clearing the caller's member keeps an unusable screen from being reused, and the next
        // call tries the nib again.
        screen.reset();
    }
    return input;
}

}  // namespace

// What a list load fills: the client's list, the kept list, its default
// item, the id and the button that show it.
struct ElectricPoleRegionBranchViewController::ListTarget {
    // The region and branch requests have this same signature, which lets one loader serve both.
    void (ElectricPoleProxy::*load)(ElectricPoleProxy::ListCompletion<ProjectObjRecord>,
                                    ElectricPoleProxy::ErrorHandler);
    std::vector<std::shared_ptr<ProjectObjRecord>> ElectricPoleRegionBranchViewController::*list;
    // Kept apart from the list, so the default survives a later answer that is empty.
    std::shared_ptr<ProjectObjRecord> ElectricPoleRegionBranchViewController::*first;
    std::string ElectricPoleRegionBranchViewController::*id;
    std::shared_ptr<UIButton> ElectricPoleRegionBranchViewController::*button;
};

ElectricPoleRegionBranchViewController::ElectricPoleRegionBranchViewController()
    : SearchOptionViewController("ElectricPoleRegionBranchViewController") {}

std::weak_ptr<ElectricPoleRegionBranchViewController> ElectricPoleRegionBranchViewController::weakSelf() {
    return sharedAs<ElectricPoleRegionBranchViewController>();
}

// An empty title leaves the button's title unset, to be filled in later by a list load or by
// history mode. The tap holds the screen weakly because the screen owns the button, and a strong
// capture would keep both alive.
std::shared_ptr<UIButton> ElectricPoleRegionBranchViewController::makeButton(
    const std::string& outlet, const std::string& title, CGRect frame,
    void (ElectricPoleRegionBranchViewController::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setOutletName(outlet);
    if (!title.empty()) button->setTitle(title);
    auto weak = weakSelf();
    button->addTarget(
        [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        },
        UIControlEventTouchUpInside);
    return button;
}

// Each row is a wide button with a 40-point dropdown button directly to its right. On a 320-point
// screen the wide one spans 20 to 260 and the dropdown 260 to 300, leaving a margin of 20. Both
// buttons of a row run the same action, so it does not matter which one is tapped.
void ElectricPoleRegionBranchViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    auto caption = [&](const std::string& text, CGFloat y) {
        auto label = std::make_shared<UILabel>(CGRectMake(20, y, width - 40, 21));
        label->setText(text);
        root->addSubview(label);
    };
    caption("Vùng miền", 80);
    btnSelectRegion_ = makeButton("btnSelectRegion", "", CGRectMake(20, 105, width - 80, 40),
                                  &ElectricPoleRegionBranchViewController::btnSelectRegion_touchUpInside);
    btnSelectRegionDropdown_ = makeButton("btnSelectRegionDropdown", "", CGRectMake(width - 60, 105, 40, 40),
                                          &ElectricPoleRegionBranchViewController::btnSelectRegion_touchUpInside);
    caption("Chi nhánh", 160);
    btnSelectBranch_ = makeButton("btnSelectBranch", "", CGRectMake(20, 185, width - 80, 40),
                                  &ElectricPoleRegionBranchViewController::btnSelectBranch_touchUpInside);
    btnSelectBranchDropdown_ = makeButton("btnSelectBranchDropdown", "", CGRectMake(width - 60, 185, 40, 40),
                                          &ElectricPoleRegionBranchViewController::btnSelectBranch_touchUpInside);
    for (const auto& dropdown : {btnSelectRegionDropdown_, btnSelectBranchDropdown_}) {
        dropdown->setImage(UIImage::imageNamed("ic_dropdown"));
        // The dropdown buttons carry an image and no title, so this label is the text a screen
        // reader has for them.
        dropdown->setAccessibilityLabel("Mở danh sách");
    }
    for (const auto& button : {btnSelectRegion_, btnSelectRegionDropdown_, btnSelectBranch_, btnSelectBranchDropdown_})
        root->addSubview(button);
    setView(root);
}

void ElectricPoleRegionBranchViewController::viewDidLoad() {
    SearchOptionViewController::viewDidLoad();
    setTitle("Vùng miền, chi nhánh");
    setupMenuBarButtonItems();
    // Exclusive touch keeps two of these buttons from being pressed at the same moment, which
    // would ask for two lists at once.
    for (const auto& button : {btnSelectRegion_, btnSelectBranch_, btnSelectRegionDropdown_, btnSelectBranchDropdown_})
        button->setExclusiveTouch(true);
}

void ElectricPoleRegionBranchViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    // The record is shared with the rest of the pole work, so what is read here can have been set
    // before this screen existed.
    auto record = ShareData::instance()->epInfoProxy()->epInfoRecord();
    // A pole whose region was set (the empty text included) goes straight
    // on to the form, with the region and branch it already has.
    bool goOn = isMovingToParentViewController() && record->hasRegionId();
    if (flagMenu_ == kModePlotting) {
        if (record->hasRegionId())
            regionId_ = record->regionId();
        else
            getRegionList();
        // Region and branch are decided separately: a record with a region but no branch starts
        // the branch load alone.
        if (record->hasBranchId())
            branchId_ = record->branchId();
        else
            getBranchList();
    } else if (flagMenu_ == kModeHistory) {
        // History mode loads no list and leaves both ids alone; the buttons just invite a choice.
        btnSelectRegion_->setTitle("Chọn vùng miền");
        btnSelectBranch_->setTitle("Chọn chi nhánh");
    }
    // Comes last because the form is given regionId_ and branchId_, which were copied from the
    // record just above. The moving-to-parent test limits this to the screen's own push; without
    // it, going back from the form would open the form again.
    if (goOn) rightSideMenuButtonAction();
}

// ==== Bar buttons ============================================================

void ElectricPoleRegionBranchViewController::setupMenuBarButtonItems() {
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());
    navigationItem()->setRightBarButtonItem(rightMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> ElectricPoleRegionBranchViewController::leftMenuBarButtonItem() {
    return leftMenuBarButtonItemBase("Quay lại");
}

std::shared_ptr<UIBarButtonItem> ElectricPoleRegionBranchViewController::rightMenuBarButtonItem() {
    auto item = rightMenuBarButtonItemBase();
    item->setAccessibilityLabel("Tiếp tục");
    return item;
}

void ElectricPoleRegionBranchViewController::leftButtonPressedBase() { backButtonPressed(); }

void ElectricPoleRegionBranchViewController::rightButtonPressedBase() { rightSideMenuButtonPressed(); }

// The class name in the call matters: the unqualified name would reach this class's own
// leftButtonPressedBase, which calls back here without end.
void ElectricPoleRegionBranchViewController::backButtonPressed() { SearchOptionViewController::leftButtonPressedBase(); }

void ElectricPoleRegionBranchViewController::rightSideMenuButtonPressed() { rightSideMenuButtonAction(); }

// The chooser opens no picker for its own two buttons; it passes the list name and pole type to
// the handler set by its creator. Without a handler the tap does nothing.
void ElectricPoleRegionBranchViewController::btnSelectRegion_touchUpInside() {
    if (exitElectricPoleRegionBranchVC_handler_) exitElectricPoleRegionBranchVC_handler_("regionList", poleType_);
}

void ElectricPoleRegionBranchViewController::btnSelectBranch_touchUpInside() {
    if (exitElectricPoleRegionBranchVC_handler_) exitElectricPoleRegionBranchVC_handler_("branchList", poleType_);
}

// ==== Lists ==================================================================

void ElectricPoleRegionBranchViewController::getRegionList() {
    loadList({&ElectricPoleProxy::getRegionByUser, &ElectricPoleRegionBranchViewController::arrRegion_,
              &ElectricPoleRegionBranchViewController::firstRegion_, &ElectricPoleRegionBranchViewController::regionId_,
              &ElectricPoleRegionBranchViewController::btnSelectRegion_});
}

void ElectricPoleRegionBranchViewController::getBranchList() {
    loadList({&ElectricPoleProxy::GetBranchList, &ElectricPoleRegionBranchViewController::arrBranch_,
              &ElectricPoleRegionBranchViewController::firstBranch_, &ElectricPoleRegionBranchViewController::branchId_,
              &ElectricPoleRegionBranchViewController::btnSelectBranch_});
}

// Runs one list request and applies its answer through the member pointers in `target`. Offline,
// the user is told and nothing is requested, so the list, id and title stay as they were.
void ElectricPoleRegionBranchViewController::loadList(const ListTarget& target) {
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox(kNoNetworkTitle, kNoNetworkMessage, 123);
        return;
    }
    // The overlay is held by this load itself, since HUD_ remembers just the latest one. When the
    // region and branch loads run together, HUD_ points to the branch overlay, and the region
    // answer must still find its own.
    auto hud = showMBProcess();
    auto weak = weakSelf();
    // Each load takes down the overlay it showed, whatever the answer.
    auto takeDown = [weak, hud] {
        VeveHelper::dispatchMain([weak, hud] {
            if (auto self = weak.lock()) self->hideMBProcess(hud);
        });
    };
    // The callbacks capture `target` by value, because the caller's object is a temporary that is
    // gone before an answer arrives.
    auto client = ShareData::instance()->epProxy();
    ((*client).*target.load)(
        [weak, target, takeDown](const std::optional<std::vector<std::shared_ptr<ProjectObjRecord>>>& list,
                                 const std::string& code, const std::string& message) {
            // Done before the code is looked at, so a refused request also loses its overlay.
            takeDown();
            auto self = weak.lock();
            if (!self) return;
            if (code != "0") {
                self->showAlertBox(kAlertTitle, message, 0);
                return;
            }
            // A plain reference is needed because a shared_ptr has no operator for pointers to
            // members.
            Chooser& chooser = *self;
            auto& kept = chooser.*target.list;
            auto& first = chooser.*target.first;
            // A missing list counts as an empty one.
            kept = list.value_or(std::vector<std::shared_ptr<ProjectObjRecord>>{});
            // An empty list keeps the previous default.
            if (!kept.empty()) first = kept.front();
            // True also when an earlier load set the default. If the first answer was A, B and the
            // next is empty, the list becomes empty while the button and id go back to A. With no
            // default at all, both are left untouched.
            if (first) {
                (chooser.*target.button)->setTitle(first->p_Name());
                chooser.*target.id = first->p_ID();
            }
        },
        [weak, takeDown](const NSError& error) {
            // A failed request leaves the list, default, id and title as they were.
            takeDown();
            if (auto self = weak.lock()) self->handlerError(error);
        });
}

// ==== The pole form and its picker ===========================================

void ElectricPoleRegionBranchViewController::rightSideMenuButtonAction() {
    // The form is made on the first call and reused afterwards, so all its inputs are written
    // again each time.
    auto form = openScreen<ElectricPoleInformationInput>(electricPoleInformationVC_, kPoleFormNib, true);
    if (!form) return;
    // The inputs go in before the form's view loads: its set-up reads its
    // mode.
    form->setRegionId(regionId_);
    form->setBranchId(branchId_);
    form->setLatLong_marked(latLong_marked_);
    form->setLattitude_marked(lattitude_marked_);
    form->setLongtitude_marked(longtitude_marked_);
    form->setFlagAction(flagAction_);
    // Without a navigation controller the screen width stands in for the bar's, and the form is
    // prepared but not pushed.
    auto navigation = navigationController();
    CGFloat barWidth = navigation ? navigation->navigationBar()->frame().size.width
                                  : UIScreen::mainScreen().bounds().size.width;
    // Asking for the view can load it, which is why the inputs are set above this line. A bar 320
    // points wide gives the form a width of 300, with 10 free on either side.
    auto formView = electricPoleInformationVC_->view();
    UIView::animateWithDuration(0.25, [formView, barWidth] {
        formView->setFrame(CGRectMake(10, 70, barWidth - 20, 550));
    });
    if (navigation) navigation->pushViewController(electricPoleInformationVC_, true);
    auto weak = weakSelf();
    // The chooser owns the form, so a strong capture stored there would keep both alive.
    form->setExitElectricPoleInformationVC_handler([weak](const std::string& listName, const std::string& poleType) {
        if (auto self = weak.lock()) self->showListPicker(listName, poleType);
    });
}

void ElectricPoleRegionBranchViewController::showListPicker(const std::string& listName, const std::string& poleType) {
    // A new picker is made for each request, unlike the form, so the list name and pole type of an
    // earlier one cannot linger.
    auto picker = openScreen<InfoProjectObjectInput>(infoProjectObjectVC_, kPickerNib, false);
    if (!picker) return;
    picker->setActionType(listName);
    picker->setPoleType(poleType);
    auto weak = weakSelf();
    picker->setExitInfoProjectObjectVC_handler(
        [weak](const std::string& name, const std::string& pickedId, const std::string& pickedName) {
            if (auto self = weak.lock()) self->pickListItem(name, pickedId, pickedName);
        });
    CGRect screen = UIScreen::mainScreen().bounds();
    auto pickerView = infoProjectObjectVC_->view();
    CGRect frame = pickerView->frame();
    // The origin is kept and only the size changes: a 320 by 480 screen gives a picker of 288 by
    // 240.
    pickerView->setFrame(CGRectMake(frame.origin.x, frame.origin.y, screen.size.width * 0.9, screen.size.height / 2));
    if (SiUtils::checkNetworkAvailable())
        presentPopupViewController(infoProjectObjectVC_, PopupViewAnimationSlideBottomTop);
    else
        SearchOptionViewController::showAlertBox(kNoNetworkTitle, kNoNetworkMessage);
}

void ElectricPoleRegionBranchViewController::pickListItem(const std::string& listName, const std::string& pickedId,
                                                          const std::string& pickedName) {
    // Closing comes before the name check, so a cancel or a name outside the form's lists still
    // dismisses the picker.
    if (infoProjectObjectVC_) dismissPopupViewController(infoProjectObjectVC_, PopupViewAnimationSlideTopBottom);
    const auto& lists = formLists();
    if (std::find(lists.begin(), lists.end(), listName) == lists.end()) return;
    // The member is typed as a plain view controller, so it is cast again to reach the form's
    // inputs; with no form the pick is dropped.
    if (auto form = std::dynamic_pointer_cast<ElectricPoleInformationInput>(electricPoleInformationVC_))
        form->selectListItem(listName, pickedId, pickedName);
}

// ==== Overlay and alerts =====================================================

std::shared_ptr<ProgressHUD> ElectricPoleRegionBranchViewController::showMBProcess() {
    HUD_ = ProgressHUD::showHUDAddedTo(view(), true);
    HUD_->setLabelText("Loading");
    // Each load adds a new overlay to the view, so hidden ones must leave it or they would pile up
    // there.
    HUD_->setRemoveFromSuperViewOnHide(true);
    return HUD_;
}

void ElectricPoleRegionBranchViewController::hideMBProcess(std::shared_ptr<ProgressHUD> hud) {
    if (!hud) hud = HUD_;
    if (hud) hud->hide(true);
    // HUD_ is cleared only if it is the overlay being hidden; an older load that finishes first
    // must not forget the newer overlay still showing.
    if (hud == HUD_) HUD_.reset();
}

void ElectricPoleRegionBranchViewController::showAlertBox(const std::string& title, const std::string& Message,
                                                          long /*Tag*/) {
    // The qualified name reaches the base alert; unqualified, these two arguments would match this
    // method again through its default tag and recurse.
    SearchOptionViewController::showAlertBox(title, Message);
}
