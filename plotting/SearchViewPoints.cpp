// Project-point plotting on the map search screen: mode 7 (a new point at a
// confirmed place, with the points within the radius and the radius menu)
// and mode 9 (a project's recorded points, opened in the form), with the
// screen's side of the project filter and of its list picker.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "map/MarkerSnippet.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "plotting/ElectricPoleProxy.h"
#include "plotting/SearchPlotting.h"
#include "plotting/SearchProjectObject.h"

using namespace SearchPlottingParts;

namespace {
// Shown by confirmMethod both when CheckValueModel refuses the stored choices and when a stored
// branch, district or project is absent or the project is the placeholder.
constexpr const char* kIncompleteChoice = "Bạn vui lòng Chọn đủ thông tin !";

// Gives a floating button its drop shadow. Masking to bounds has to stay off, because a layer that
// clips to its bounds would cut away the shadow drawn outside them.
void shadowed(const std::shared_ptr<UIButton>& button) {
    button->layer()->setShadowColor(UIColor::grayColor());
    button->layer()->setShadowOffset(CGSizeMake(-1, 3));
    button->layer()->setShadowRadius(1.5);
    button->layer()->setShadowOpacity(0.9f);
    button->layer()->setMasksToBounds(false);
}

// Writes a coordinate with a fixed 14 decimals for the request, so 10.5 becomes
// "10.50000000000000"; std::to_string would keep 6 and move the point slightly. A latitude or
// longitude needs at most about 19 characters, well within the buffer.
std::string decimalText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14f", value);
    return text;
}

// Makes the right bar item invisible and dead to taps but leaves it in the navigation item. It
// comes back when a new item is put in its place, as initrightButtonDetailChamTapDiem does, not by
// undoing this. Without an item it does nothing.
void setRightButtonHidden(SearchViewController& screen) {
    if (auto item = screen.navigationItem()->rightBarButtonItem()) {
        item->setEnabled(false);
        item->setTintColor(UIColor::clearColor());
    }
}
}  // namespace

// ---------------------------------------------------------------------------
// Set-ups

void SearchViewController::createSearchProjectObjectOption() {
    // Prepares mode 7 from a cleared map: confirm button, pin, then the option button.
    // updateSuccessWithObject runs it again after a save, with isCheckUpdate set, to keep the
    // place just used.
    auto& p = plotting();
    setFlag("CTD", true);
    HidenAllButtonPoleElectric();
    setRightButtonHidden(*this);
    setTitle("Chấm tập điểm");
    if (p.historyOptionCTDView && p.historyOptionCTDView->isViewLoaded()) p.historyOptionCTDView->view()->setHidden(true);
    initConfirmButton(true);
    if (auto map = mapView_()) map->setPadding(UIEdgeInsetsMake(0, 0, 10, 0));
    clearMap();
    // After a save the existing pin goes back on the map that clearMap has just emptied, so the
    // user continues from the same place. In a fresh start, or when no pin exists, a new one is
    // laid out.
    if (p.isCheckUpdate && MarkerLocaltion_) {
        setPinIcon(18);
        MarkerLocaltion_->setMap(mapView_());
    } else {
        layoutMarkerPin();
    }
    // In mode 7 this call also opens the project filter, unless "reset_CTD" or isCheckUpdate holds
    // it back, so isCheckUpdate has to keep its value until this has run.
    initButtonShowOptionCTD(true);
}

void SearchViewController::openHistoryProjectObjectView() {
    // Prepares mode 9. The points are not loaded here: initButtonShowOptionCTD opens the filter,
    // and confirmButtonWith loads the chosen project's points. There is no place to confirm in
    // this mode, so a confirm button left by mode 7 is taken off at the end.
    setFlag("CTD", true);
    setRightButtonHidden(*this);
    clearMap();
    if (auto map = mapView_()) map->setPadding(UIEdgeInsetsMake(0, 0, 10, 0));
    setTitle("Lịch sử chấm tập điểm");
    initButtonShowOptionCTD(true);
    initConfirmButton(false);
}

// ---------------------------------------------------------------------------
// Controls

void SearchViewController::initConfirmButton(bool show) {
    if (!show) {
        removeTagged(view(), {kConfirmPointTag});
        return;
    }
    // The title is more than a label: confirmMethod reads it to tell which of its two steps a tap
    // means. This first title stands for "place not confirmed yet", so changing the text here
    // requires the same change there.
    auto button = bottomBarButton("Xác nhận vị trí", kConfirmPointTag);
    button->setOutletName("confirmBtn");
    auto weak = weakSearch();
    // The button is held by the screen, so its handler holds the screen weakly; a strong capture
    // would form a cycle and neither would be released.
    button->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->confirmMethod();
        },
        UIControlEventTouchUpInside);
    confirmBtn_ = button;
    view()->addSubview(button);
}

// Adds the button that reopens the project filter and usually opens the filter at once. The look
// depends on search_type_, which must therefore be set before the call: a round icon button in
// mode 7, a wide titled one otherwise.
void SearchViewController::initButtonShowOptionCTD(bool show) {
    if (!show) {
        removeTagged(view(), {kOptionTag});
        return;
    }
    CGSize screen = UIScreen::mainScreen().bounds().size;
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->layer()->setCornerRadius(3);
    button->setTag(kOptionTag);
    button->setOutletName("showListProjectBtn");
    auto weak = weakSearch();
    button->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->showOptionHistoryCTD();
        },
        UIControlEventTouchUpInside);
    showListProjectBtn_ = button;
    if (search_type_ == 7) {
        // The radius set below is half the 40-point side, which turns the square into a circle. On
        // a 375 by 667 screen the button starts at x 318, y 540.
        button->setFrame(CGRectMake(screen.width - 57, screen.height - 127, 40, 40));
        button->layer()->setCornerRadius(20);
        button->setBackgroundColor(UIColor::whiteColor());
        button->setImage(UIImage::imageNamed("ic_more"));
        button->setAccessibilityLabel("Tuỳ Chọn");
        shadowed(button);
        view()->addSubview(button);
        // Either flag keeps the filter closed: the stored "reset_CTD", or a point just saved,
        // where the earlier choices go on being used. The button itself is still there to open it
        // by hand.
        bool held = NSUserDefaults::standardUserDefaults().boolForKey("reset_CTD") || plotting().isCheckUpdate;
        if (!held) showOptionHistoryCTD();
        return;
    }
    // Centres the button at the bottom with two fifths of the screen's width. On a 375 by 667
    // screen it is 150 wide and starts at x 112.5, y 612.
    CGFloat width = screen.width / 2.5;
    button->setBackgroundColor(UIColor::colorWithRed(30 / 255.0, 144 / 255.0, 1, 1));
    button->setTitle("Tuỳ Chọn");
    button->setFrame(CGRectMake((screen.width - width) / 2, screen.height - 55, width, 40));
    view()->addSubview(button);
    showOptionHistoryCTD();
}

// Shows or removes the round button that reopens the radius menu. It is a subview of the map, not
// of the screen's view, so the removal looks for its tag there. Hiding also drops the held button,
// and the next show builds a new one.
void SearchViewController::initButtonMenuChamtapdiem(bool show) {
    auto& p = plotting();
    auto map = mapView_();
    if (!show) {
        p.menuShowOptionObject = nullptr;
        removeTagged(map, {kRadiusMenuTag});
        return;
    }
    if (!p.menuShowOptionObject) {
        CGSize screen = UIScreen::mainScreen().bounds().size;
        p.menuShowOptionObject = UIButton::buttonWithType(UIButtonTypeCustom);
        p.menuShowOptionObject->setFrame(CGRectMake(screen.width - 50, 100, 40, 40));
        p.menuShowOptionObject->setOutletName("menuShowOptionObject");
        if (map) map->addSubview(p.menuShowOptionObject);
    }
    auto button = p.menuShowOptionObject;
    button->setTag(kRadiusMenuTag);
    button->layer()->setCornerRadius(20);
    shadowed(button);
    button->setImage(UIImage::imageNamed("menu_chamtapdiem"));
    button->setBackgroundColor(UIColor::whiteColor());
    auto weak = weakSearch();
    // A button that already exists is reused on each successful confirmation, so its old handlers
    // go first. Otherwise they would add up and one tap would open the menu several times.
    button->removeAllTargets();
    button->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->OpenMenuChamTapDiem();
        },
        UIControlEventTouchUpInside);
}

// Slides the radius menu in below the status bar, loading it from its nib the first time and
// keeping it afterwards, so its values survive between openings. confirmMethod calls it after a
// successful load, and the round map button calls it later.
void SearchViewController::OpenMenuChamTapDiem() {
    auto& p = plotting();
    if (!p.menuOptionViewController) {
        p.menuOptionViewController =
            std::dynamic_pointer_cast<MenuOptionViewController>(ScreenFactory::loadNib("MenuOptionViewController"));
        if (!p.menuOptionViewController) return;
    }
    auto menu = p.menuOptionViewController;
    auto menuView = menu->view();
    menuView->setHidden(false);
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    CGFloat top = UIApplication::sharedApplication().statusBarFrame().size.height + 44;
    UIView::animateWithDuration(0.7, [menuView, width, top] {
        menuView->setFrame(CGRectMake(0, top, width, MenuOptionViewController::kHeight));
    });
    // The menu is added to the navigation controller's view, above the screens it contains. It
    // would therefore stay visible over a pushed form, which is why viewDetailChamTD hides it
    // first. Adding a view that is already there just brings it to the front.
    if (auto nav = navigationController()) nav->view()->addSubview(menuView);
}

// Offers the step on to the form. confirmMethod adds this item once the nearby points have loaded
// and takes it away when the place is opened for change again, so the form starts from a confirmed
// place. The new item also replaces one dimmed by setRightButtonHidden.
void SearchViewController::initrightButtonDetailChamTapDiem() {
    auto weak = weakSearch();
    auto item = UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_next"), UIBarButtonItemStylePlain, [weak] {
        if (auto self = weak.lock()) self->viewDetailChamTD();
    });
    item->setOutletName("ic_next");
    item->setAccessibilityLabel("Tiếp tục");
    navigationItem()->setRightBarButtonItem(item);
}

void SearchViewController::ResetValueMenuOption() {
    auto menu = plotting().menuOptionViewController;
    // The labels are outlets and exist once the nib's view is loaded. Asking isViewLoaded avoids
    // loading the menu merely to blank it; a menu never opened has nothing to reset.
    if (!menu || !menu->isViewLoaded()) return;
    menu->TDkhuvuc_valueTable()->setText("");
    menu->TDhienhuu_valueTable()->setText("0");
    menu->TDcontrong_valueTable()->setText("0");
    menu->view()->setNeedsLayout();
}

// ---------------------------------------------------------------------------
// Confirming the place and the points near it (mode 7)

void SearchViewController::confirmMethod() {
    // Works as a two-step switch kept in the button's title. The first step checks the filter
    // choices, fixes the place and loads the points near it; the second, under the other title,
    // clears them and lays out a pin again. The button is disabled from the tap until the outcome,
    // so each way out has to enable it again.
    if (!confirmBtn_) return;
    confirmBtn_->setEnabled(false);
    auto weak = weakSearch();
    // The place was confirmed before and the user wants to move it. The loaded points, the menu's
    // numbers and the item leading to the form belong to the old place, so they go before a new
    // pin is laid out.
    if (confirmBtn_->currentTitle() == "Cập nhật vị trí") {
        clearMap();
        confirmBtn_->setTitle("Xác nhận vị trí");
        navigationItem()->setRightBarButtonItem(nullptr);
        confirmBtn_->setEnabled(true);
        ResetValueMenuOption();
        layoutMarkerPin();
        return;
    }
    // Each refusal ends the same way: a message, and after its button the confirm button is
    // enabled again and the filter opened, so that the missing choice can be made.
    auto refuse = [weak](const std::string& message) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", message, "Đồng ý", [weak] {
            auto self = weak.lock();
            if (!self) return;
            if (self->confirmBtn_) self->confirmBtn_->setEnabled(true);
            self->showOptionHistoryCTD();
        });
    };
    if (!ProjectObjRecord::CheckValueModel()) return refuse(kIncompleteChoice);
    // The check reads the stored choices, not the filter's fields, so it also works when the
    // filter was never opened in this session of the screen.
    auto branch = ProjectObjRecord::loadCustomObjectWithKey("tDBranchList");
    auto district = ProjectObjRecord::loadCustomObjectWithKey("TDDistrict");
    auto project = ProjectObjRecord::loadCustomObjectWithKey("projectList");
    if (!branch || !district || !project || project->p_ID() == HistoryOptionCTDViewController::kNoProjectId)
        return refuse(kIncompleteChoice);
    // A district id of "0" counts as chosen for the check above but names no single district, so
    // it gets its own message.
    if (district->p_ID() == "0") return refuse("Bạn vui lòng chọn chi tiết Quận/Huyện !");
    clearMap();
    CLLocationCoordinate2D pin = MarkerLocaltion_ ? MarkerLocaltion_->position() : CLLocationCoordinate2D{0, 0};
    // Kept as a field because viewDetailChamTD hands this same text to the form later, when the
    // user goes on.
    latlogString_ = bracketedPosition(pin, false);
    // A radius never stored is the radius menu's start.
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // The key is tested first because integerForKey answers 0 for a missing one, which could not
    // be told from a stored 0. A stored 300 goes out as "300"; without a stored value kMinimum
    // goes out.
    int64_t radius = defaults.hasKey(MenuOptionViewController::kRadiusKey)
                         ? defaults.integerForKey(MenuOptionViewController::kRadiusKey)
                         : MenuOptionViewController::kMinimum;
    // The pin is captured by value, so the answer is applied to the place that was confirmed,
    // wherever the marker is by then. On success the title changes to the second step's; on
    // failure the title stays, so the next tap tries the confirmation again.
    getlistTapdiemWithLatlog(decimalText(pin.latitude), decimalText(pin.longitude), branch->p_ID(), district->p_ID(),
                             std::to_string(radius), [weak, pin](bool success) {
                                 auto self = weak.lock();
                                 if (!self) return;
                                 if (success) {
                                     self->OpenMenuChamTapDiem();
                                     self->initButtonMenuChamtapdiem(true);
                                     self->plotting().positionStart = pin;
                                     self->initIconLocationSelected(pin);
                                     if (self->confirmBtn_) self->confirmBtn_->setTitle("Cập nhật vị trí");
                                     self->initrightButtonDetailChamTapDiem();
                                 } else {
                                     self->clearMap();
                                     self->layoutMarkerPin();
                                 }
                                 if (self->confirmBtn_) self->confirmBtn_->setEnabled(true);
                             });
}

// Loads the points around a place and reports through completion whether they came. The old list
// is emptied first, so a failed load leaves no points of an earlier place. When beginNearByLoad
// refuses, completion gets false at once and endNearByLoad is not called.
void SearchViewController::getlistTapdiemWithLatlog(const std::string& latitude, const std::string& longitude,
                                                    const std::string& branchId, const std::string& DistrictID,
                                                    const std::string& radius, std::function<void(bool)> completion) {
    auto& p = plotting();
    p.arrListObjectTapDiemLoadNear.clear();
    if (!beginNearByLoad(*this)) {
        if (completion) completion(false);
        return;
    }
    auto weak = weakSearch();
    ShareData::instance()->epProxy()->getChamTapDiemWithLatlog(
        latitude, longitude, branchId, DistrictID, radius,
        [weak, completion](const nlohmann::json& result, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            // With the screen gone nothing is left to update, so completion is not called either.
            if (!self) return;
            endNearByLoad(*self);
            if (code != "0") {
                self->showAlertBox("Lỗi", message);
                if (completion) completion(false);
                return;
            }
            ChamTapDiemModel model;
            model.pasreDataWithDictionary(result);
            // The counts and the id are stored under user-default keys, where code outside this
            // screen can read them. slport is the number shown as TDcontrong and sltapdiem the one
            // shown as TDhienhuu.
            auto& defaults = NSUserDefaults::standardUserDefaults();
            defaults.setInteger("portfree_value", model.slport());
            defaults.setInteger("port_hienhuu_value", model.sltapdiem());
            defaults.setString("temp_id", model.tempId());
            defaults.synchronize();
            self->plotting().arrListObjectTapDiemLoadNear = model.arrayListObject();
            int64_t free = model.slport(), existing = model.sltapdiem();
            // Queued for a later turn of the main queue. When the answer arrives on that queue,
            // completion(true) below runs first and opens the menu, so its labels exist by the
            // time this block fills them. Run inline, the first confirmation would find no menu
            // and its numbers would be lost.
            DispatchQueue::main()->async([weak, free, existing] {
                auto screen = weak.lock();
                if (!screen) return;
                auto& p = screen->plotting();
                if (auto menu = p.menuOptionViewController; menu && menu->isViewLoaded()) {
                    menu->TDcontrong_valueTable()->setText(std::to_string(free));
                    menu->TDhienhuu_valueTable()->setText(std::to_string(existing));
                    menu->view()->setNeedsLayout();
                }
                // The loop walks a copy, so a change to the held list while markers are added
                // cannot invalidate it. objectCTD ends up as the last point of the list.
                auto points = p.arrListObjectTapDiemLoadNear;
                for (const auto& point : points) {
                    p.objectCTD = point;
                    screen->AddmarkerTapDiemWith(point);
                }
            });
            if (completion) completion(true);
        },
        [weak, completion](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            // In confirmMethod's case completion(false) already clears the map, lays out the pin
            // and enables the button. Enabling it again here covers a caller that passes no
            // completion.
            if (completion) completion(false);
            if (self->confirmBtn_) self->confirmBtn_->setEnabled(true);
            self->showAlertBox("Lỗi", error.localizedDescription());
            endNearByLoad(*self);
        });
}

// Draws one nearby point. A null point, or one whose latlng gives no position, is skipped without
// a message, so the map may show fewer markers than the list has entries. No snippet is set,
// unlike the markers of mode 9, whose snippet carries what is needed to open the form.
void SearchViewController::AddmarkerTapDiemWith(const std::shared_ptr<ObjectCTDModel>& point) {
    if (!point) return;
    auto position = positionOf(point->latlng());
    if (!position) return;
    auto marker = GMSMarker::markerWithPosition(*position);
    markerTapDiemDaCham_ = marker;
    marker->setTitle(point->name());
    marker->setIcon(SiUtils::imageWithImageHeight(UIImage::imageNamed("ic_PON.png"), 17));
    marker->setIconName("ic_PON.png");
    marker->setZIndex(kPointZIndex);
    marker->setMap(mapView_());
}

// Opens the form for a new point at the confirmed place. The held form is reused, so its mode,
// title and place are set on each visit: it may be the one loadDataTDOfProjectWith made for an
// update.
void SearchViewController::viewDetailChamTD() {
    auto& p = plotting();
    if (p.menuOptionViewController && p.menuOptionViewController->isViewLoaded())
        p.menuOptionViewController->view()->setHidden(true);
    setMakerNote(nullptr);
    setArrDistance(std::nullopt);
    HidenButton();
    if (!p.searchProjectObjectView) {
        p.searchProjectObjectView = std::dynamic_pointer_cast<SearchProjectObjectViewController>(
            ScreenFactory::loadNib("SearchProjectObjectViewController"));
        if (!p.searchProjectObjectView) return;
        // The form keeps its delegate as a weak pointer, so p.delegates must go on owning the
        // object; otherwise the form's success call would reach nobody.
        p.searchProjectObjectView->setDelegate(std::static_pointer_cast<SearchProjectObjectDelegate>(p.delegates));
    }
    auto form = p.searchProjectObjectView;
    // The text is the one confirmMethod fixed, while the two numbers are read from the marker now.
    form->setMylocation(latlogString_);
    CLLocationCoordinate2D pin = MarkerLocaltion_ ? MarkerLocaltion_->position() : CLLocationCoordinate2D{0, 0};
    form->setLocation(pin.latitude, pin.longitude);
    form->setFlagAction(SearchProjectObjectViewController::kInsert);
    form->setIsScroolView(false);
    form->navigationItem()->setTitle("Thêm thông tin tập điểm");
    if (auto nav = navigationController()) nav->pushViewController(form, true);
}

// ---------------------------------------------------------------------------
// The project filter and its list picker (modes 7 and 9)

void SearchViewController::showOptionHistoryCTD() {
    // Opens the filter as a strip at the bottom of the screen. The one instance is kept, so
    // choices made earlier are still in it, and its mode is set again on each opening because the
    // same filter serves modes 7 and 9.
    auto& p = plotting();
    if (!p.historyOptionCTDView) {
        p.historyOptionCTDView = std::dynamic_pointer_cast<HistoryOptionCTDViewController>(
            ScreenFactory::loadNib("HistoryOptionCTDViewController"));
        if (!p.historyOptionCTDView) return;
        p.historyOptionCTDView->setHistoryCTDDelegate(std::static_pointer_cast<HistoryCTDDelegate>(p.delegates));
    }
    auto filter = p.historyOptionCTDView;
    filter->setFlagAction(search_type_ == 7 ? "insert" : "update");
    // Asking for the view also loads the nib, which has to happen before contentView is read,
    // since outlets are empty until then.
    filter->view()->setHidden(false);
    if (auto content = filter->contentView()) {
        content->layer()->setCornerRadius(20);
        content->setClipsToBounds(true);
    }
    presentPopupViewController(filter, 1);
    CGSize screen = UIScreen::mainScreen().bounds().size;
    // Set after presenting, so it replaces whatever frame the popup had. On a screen 667 points
    // high the strip starts at y 377.
    filter->view()->setFrame(CGRectMake(0, screen.height - 290, screen.width, 290));
}

void SearchViewController::showButtonOption() { dismissPopupViewControllerWithanimationType(4); }

// Opens the list picker for one of the filter's three fields, named by type. It needs the filter,
// which holds the present choices, and does nothing without it. The pick comes back through
// InfoViewTD.
void SearchViewController::showAlertActionSheetViewControlerWithType(const std::string& type) {
    auto& p = plotting();
    auto filter = p.historyOptionCTDView;
    if (!filter) return;
    if (!p.infoViewControler) {
        p.infoViewControler =
            std::dynamic_pointer_cast<InfoViewViewController>(ScreenFactory::loadNib("InfoViewViewController"));
        if (!p.infoViewControler) return;
        p.infoViewControler->setInfoViewTDDelegate(std::static_pointer_cast<InfoViewTDDelegate>(p.delegates));
    }
    auto picker = p.infoViewControler;
    picker->setCabType("2");
    // The picker is reused for all three kinds of list, so the entries of the previous one are
    // dropped before the new kind is set.
    picker->setArrObjList({});
    // A choice made in the open filter wins over the stored one, so the picker follows picks that
    // have not been stored yet.
    auto orStored = [](const std::shared_ptr<ProjectObjRecord>& current, const char* key) {
        return current ? current : ProjectObjRecord::loadCustomObjectWithKey(key);
    };
    picker->setObjBranch(orStored(filter->objBranch(), "tDBranchList"));
    picker->setObjDistrict(orStored(filter->objDistrict(), "TDDistrict"));
    picker->setObjProject(orStored(filter->objProject(), "projectList"));
    picker->setActionType(type);
    std::shared_ptr<UIButton> button = type == "tDBranchList" ? filter->branchButton()
                                       : type == "TDDistrict" ? filter->districtButton()
                                       : type == "projectList" ? filter->nameProjectButton()
                                                               : nullptr;
    // The field's present title goes along as the picker's name. A type that is none of the three
    // has no button and gives an empty name.
    picker->setName(button ? button->currentTitle() : "");
    CGSize screen = UIScreen::mainScreen().bounds().size;
    auto top = UIApplication::sharedApplication().topMostViewController();
    // The sheet is kept so that InfoViewTD can close it after the pick. It is presented from the
    // topmost controller because the filter popup may already cover this screen, and takes the
    // full width and the height divided by 1.7, for example 400 of 680 points.
    p.pickerSheet = InfoViewViewController::showInActionSheet(top ? top : shared_from_this(), picker,
                                                              CGSizeMake(screen.width, screen.height / 1.7));
}

// Applies a pick to the filter and refills the fields that depend on it: a branch leads to its
// first district and then to that district's first project, a district to its first project, a
// project to nothing further. The sheet closes at once; the dependent fields follow when their
// lists arrive.
void SearchViewController::InfoViewTD(const std::shared_ptr<ProjectObjRecord>& item, const std::string& actionType) {
    auto& p = plotting();
    auto filter = p.historyOptionCTDView;
    auto sheet = p.pickerSheet;
    // Holds the sheet that is open now, so a sheet opened later is not the one closed.
    auto done = [sheet] {
        if (sheet) sheet->dismissViewControllerAnimated(true);
    };
    if (!filter || !item) return done();
    // The lists arrive later and the filter may be gone by then, so the callbacks hold it weakly
    // and each one checks it again.
    std::weak_ptr<HistoryOptionCTDViewController> weakFilter = filter;
    // The projects of the branch and district; the placeholder when none.
    auto fillProject = [weakFilter](const std::string& branchId, const std::string& districtId) {
        auto f = weakFilter.lock();
        if (!f) return;
        f->getProjectListWithBranchId(branchId, districtId,
                                      [weakFilter](const std::optional<HistoryOptionCTDViewController::RecordList>& list) {
                                          auto f = weakFilter.lock();
                                          if (!f) return;
                                          std::shared_ptr<ProjectObjRecord> first =
                                              list && !list->empty() ? list->front() : nullptr;
                                          // A missing or empty list still has to overwrite the old
                                          // project, which belonged to another district. The
                                          // placeholder does that, and confirmMethod recognises
                                          // its id and refuses it.
                                          if (!first) {
                                              first = std::make_shared<ProjectObjRecord>();
                                              first->setP_ID(HistoryOptionCTDViewController::kNoProjectId);
                                              first->setP_Name(HistoryOptionCTDViewController::kNoProjectName);
                                          }
                                          f->InfoViewTD(first, "projectList");
                                      });
    };
    if (actionType == "projectList") {
        filter->InfoViewTD(item, actionType);
        // The pick also goes into the process-wide project-point record, the one the form edits.
        ShareData::instance()->sproobjProxy()->sproobjRecord()->setSproobj_projectID(item->p_ID());
    } else if (actionType == "tDBranchList") {
        filter->InfoViewTD(item, actionType);
        DispatchQueue::main()->async([weakFilter, item, fillProject] {
            auto f = weakFilter.lock();
            if (!f) return;
            // The districts are asked for first because the project query needs one. For a branch
            // without districts the old district is cleared and the projects are queried with an
            // empty district id.
            f->getListDistrictWithBranchID(item->p_ID(), [weakFilter, fillProject](
                                                             const HistoryOptionCTDViewController::RecordList& list) {
                auto f = weakFilter.lock();
                if (!f) return;
                auto first = list.empty() ? nullptr : list.front();
                if (first) f->InfoViewTD(first, "TDDistrict");
                else f->setObjDistrict(nullptr);
                fillProject(f->objBranch() ? f->objBranch()->p_ID() : "", first ? first->p_ID() : "");
            });
        });
    } else if (actionType == "TDDistrict") {
        filter->InfoViewTD(item, actionType);
        DispatchQueue::main()->async([weakFilter, item, fillProject] {
            auto f = weakFilter.lock();
            if (!f) return;
            // A user may change just the district while the branch is still the stored one. It is
            // loaded into the filter here, so the project query has a branch id to go with the
            // district.
            if (!f->objBranch()) f->setObjBranch(ProjectObjRecord::loadCustomObjectWithKey("tDBranchList"));
            fillProject(f->objBranch() ? f->objBranch()->p_ID() : "", item->p_ID());
        });
    }
    done();
}

// Takes over the filter's choices once the user confirms them. In mode 7 nothing loads yet: the
// map returns to an unconfirmed pin, since the points shown were fetched for the earlier choices.
// In mode 9 the project's points load directly, and a null project changes nothing on the map.
void SearchViewController::confirmButtonWith(const std::shared_ptr<ProjectObjRecord>& project) {
    dismissPopupViewControllerWithanimationType(4);
    if (search_type_ == 7) {
        clearMap();
        // Puts confirmMethod back to its first step; with the other title the next tap would
        // merely clear the map again.
        if (confirmBtn_) confirmBtn_->setTitle("Xác nhận vị trí");
        ResetValueMenuOption();
        layoutMarkerPin();
    } else if (search_type_ == 9 && project) {
        clearMap();
        getProjectObjectListSetCamera(project->p_ID(), project->p_Name());
    }
}

// Called through the delegate when the form reports success. Mode 9 reloads the project so that a
// changed or deleted point shows its new state; mode 7 is set up again around the pin just used.
void SearchViewController::updateSuccessWithObject(const std::string& projectId, const std::string& projectName) {
    auto& p = plotting();
    // Must be set before the set-up below, which reads it to keep the pin and to leave the filter
    // closed, and is cleared only after it.
    p.isCheckUpdate = true;
    p.isCheckChangedIconLocation = true;
    if (search_type_ == 9) {
        clearMap();
        getProjectObjectListSetCamera(projectId, projectName);
        // The reload ends the saved state: a later mode 7 opens as usual.
        p.isCheckUpdate = false;
    } else if (search_type_ == 7) {
        createSearchProjectObjectOption();
        // The set-up has just made this item invisible; here it is removed altogether. It and the
        // radius button belong to a confirmed place, and the next point has to be confirmed first.
        navigationItem()->setRightBarButtonItem(nullptr);
        initButtonMenuChamtapdiem(false);
        p.isCheckUpdate = false;
    }
}

// ---------------------------------------------------------------------------
// A project's points (mode 9)

void SearchViewController::getProjectObjectListSetCamera(const std::string& projectId, const std::string& ProjectName) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl() || projectId.empty()) return;
    showLoading();
    plotting().arrListObjectByProjectId.clear();
    auto weak = weakSearch();
    ShareData::instance()->objectProxy()->GetObjectListByProjectId(
        projectId,
        [weak, projectId, ProjectName](const nlohmann::json& result, const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // An answer for a mode the screen has left is dropped.
            if (code != "0" || self->search_type() != 9) return;
            auto& p = self->plotting();
            // An answer that is no array leaves the list empty and so ends in the "no points"
            // message; an element that is no object is skipped and the rest still show.
            if (result.is_array())
                for (const auto& element : result) {
                    if (!element.is_object()) continue;
                    auto point = std::make_shared<ObjectCTDModel>();
                    point->parseDataWithDictionary(element);
                    p.arrListObjectByProjectId.push_back(point);
                }
            if (p.arrListObjectByProjectId.empty()) self->showAlertBox("Thông Báo", "không có tập điểm dự án");
            auto points = p.arrListObjectByProjectId;
            for (const auto& point : points) self->AddMarkerHistoryCTDWith(point, projectId, ProjectName);
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showAlertBox("Lỗi", error.localizedDescription());
        });
}

void SearchViewController::AddMarkerHistoryCTDWith(const std::shared_ptr<ObjectCTDModel>& point,
                                                   const std::string& ProjectId, const std::string& ProjectName) {
    if (!point) return;
    std::string latlng = point->latlng();
    // Turns "(10.5,106.7)" into "10.5,106.7" and writes it back, so the held point and the marker
    // are read from the same text.
    std::erase(latlng, '(');
    std::erase(latlng, ')');
    point->setLatlng(latlng);
    auto position = positionOf(latlng);
    if (!position) return;
    auto marker = GMSMarker::markerWithPosition(*position);
    markerTapDiemDaCham_ = marker;
    // A "/" inside the project name would shift the snippet's fields.
    std::string name = ProjectName;
    std::replace(name.begin(), name.end(), '/', '@');
    // The snippet carries what a tap needs, split at "/": name, point id, kind, project id.
    // Project "A/B" with id 45 and point 12 gives "A@B/12/proobj/45". registerPointHandlers reads
    // these fields by position, so their order must match there.
    marker->setSnippet(name + "/" + point->objectId() + "/proobj/" + ProjectId);
    marker->setTitle(point->name());
    bool green = point->type() == "7";
    paintLabelledMarker(*this, marker, green ? "PON_green.png" : "ic_PON", 17, UIColor::whiteColor(),
                        green ? UIColor::colorWithRed(0, 138 / 255.0, 50 / 255.0, 1) : UIColor::blueColor());
    marker->setMap(mapView_());
    // Set for each marker in turn, so the view ends on the last point that had a position.
    mapView_()->setCamera(GMSCameraPosition::cameraWithTarget(*position, 16));
}

// Fetches one recorded point into proObjCur and then reports through completion. The record is
// stored before completion(true), because loadDataTDOfProjectWith reads it from there. Without a
// network it returns and completion is not called.
void SearchViewController::getTDOfProjectInfo(const std::string& objectId, std::function<void(bool)> completion) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakSearch();
    ShareData::instance()->objectProxy()->GetTDOfProjectInfo(
        objectId,
        [weak, completion](const nlohmann::json& result, const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code != "0" || !result.is_object()) {
                if (completion) completion(false);
                return;
            }
            self->plotting().proObjCur = ProjectObjectRecord::pasreDataWithDictionary(result);
            // An answer that could not be turned into a record counts as a failure, so the form
            // does not open on nothing.
            if (completion) completion(self->plotting().proObjCur != nullptr);
        },
        [weak, completion](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            if (completion) completion(false);
            self->stopLoading();
            self->showAlertBox("Có lỗi xảy ra", error.localizedDescription());
        });
}

void SearchViewController::loadDataTDOfProjectWith(const std::string& projectId, const std::string& ProjectName,
                                                   const std::shared_ptr<GMSMarker>& marker,
                                                   const std::string& objectId) {
    auto& p = plotting();
    // The shared record still holds the last point edited. It is cleared before the copy because
    // loadDataTDOfProject leaves some fields untouched, such as the photo list when the point has
    // no photos; old values would otherwise be saved with this point.
    ShareData::instance()->sproobjProxy()->clearAllData();
    loadDataTDOfProject(p.proObjCur, projectId, ProjectName, objectId);
    setMakerNote(nullptr);
    setArrDistance(std::nullopt);
    HidenButton();
    // A recorded point gets a form loaded anew, so no entries of an earlier point are in it. It
    // takes the place of the held form, and viewDetailChamTD will reuse it later. The record has
    // to be filled before the push, since the form edits that record.
    auto form = std::dynamic_pointer_cast<SearchProjectObjectViewController>(
        ScreenFactory::loadNib("SearchProjectObjectViewController"));
    if (!form) return;
    p.searchProjectObjectView = form;
    form->setDelegate(std::static_pointer_cast<SearchProjectObjectDelegate>(p.delegates));
    form->setFlagAction(SearchProjectObjectViewController::kUpdate);
    form->navigationItem()->setTitle("Cập nhật thông tin tập điểm");
    if (marker) form->setMylocation(bracketedPosition(marker->position(), false));
    if (auto nav = navigationController()) nav->pushViewController(form, true);
}

void SearchViewController::loadDataTDOfProject(const std::shared_ptr<ProjectObjectRecord>& record,
                                               const std::string&, const std::string&, const std::string& objectId) {
    auto holder = ShareData::instance()->sproobjProxy()->sproobjRecord();
    if (!record || !holder) return;
    // The id inside the record wins; the id from the marker's snippet fills in when the record has
    // none. An update or delete needs it to name the point.
    holder->setSproobj_objectID(record->proobj_objectId().empty() ? objectId : record->proobj_objectId());
    holder->setSproobj_projectID(record->proobj_projectID());
    holder->setSproobj_projectName(record->proobj_projectName());
    holder->setSproobj_cabType(record->proobj_cabType());
    holder->setSproobj_tdName(record->proobj_tDName());
    holder->setSproobj_latlng(record->proobj_latlng());
    holder->setSproobj_address(record->proobj_address());
    holder->setSproobj_note(record->proobj_note());
    const std::string& images = record->proobj_images();
    // "<null>" is how Foundation prints a null object, so it means no photos just as an empty text
    // does. Without the test it would become the name of a photo.
    if (!images.empty() && images != "<null>") {
        auto list = newMutableList<std::string>();
        size_t start = 0;
        while (true) {
            size_t comma = images.find(',', start);
            // Cuts at each comma, and the last piece runs to the end of the text: "a,b" gives "a",
            // then "b" from index 2. Empty pieces are kept, so "a,,b" gives three entries with an
            // empty one in the middle.
            list->push_back(images.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        holder->setSproobj_url(list);
    }
    auto count = [](int64_t value) { return static_cast<int32_t>(value); };
    holder->setSproobj_VNPTCompetitor(count(record->proobj_VNPTCompetitor()));
    holder->setSproobj_ViettelCompetitor(count(record->proobj_ViettelCompetitor()));
    holder->setSproobj_SCTVCompetitor(count(record->proobj_SCTVCompetitor()));
    holder->setSproobj_othersCompetitor(count(record->proobj_othersCompetitor()));
    holder->setSproobj_potentialCustomers(count(record->proobj_potentialCustomers()));
    holder->setSproobj_expectedLastmile(count(record->proobj_expectedLastmile()));
    holder->setSproobj_houseOver2M(count(record->proobj_houseOver2M()));
    holder->setSproobj_coffee_Res_Shop(count(record->proobj_coffee_Res_Shop()));
    holder->setSproobj_school_Market_Hospital(count(record->proobj_school_Market_Hospital()));
    holder->setSproobj_branchId(record->proobj_brandID());
    holder->setSproobj_districtId(record->proobj_districtID());
}

// Registers what a tap on a mode 9 marker does: fetch the point, then open it in the form if that
// worked. It must run before such markers are tapped.
void registerPointHandlers() {
    SearchViewController::registerMarkerKind(
        "proobj", 4,
        [](SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker, const std::vector<std::string>& f) {
            std::weak_ptr<SearchViewController> weak = screen.sharedAs<SearchViewController>();
            // The positions follow the snippet built in AddMarkerHistoryCTDWith, where field 2 is
            // the kind "proobj". The values are copied because the answer comes after this handler
            // has returned.
            std::string projectId = f[3], projectName = f[0], objectId = f[1];
            // Undoes the replacement made for the snippet, so "A@B" is "A/B" again.
            std::replace(projectName.begin(), projectName.end(), '@', '/');
            screen.getTDOfProjectInfo(objectId, [weak, projectId, projectName, marker, objectId](bool success) {
                auto self = weak.lock();
                if (self && success) self->loadDataTDOfProjectWith(projectId, projectName, marker, objectId);
            });
        });
}
