// Pole plotting on the map search screen: mode 10 (a new pole at the
// confirmed place) and mode 11 (pole history), the near-by poles and their
// markers, the form's redraw requests, the branch list, a pole's details and
// moving a pole by dragging it.
#include <nlohmann/json.hpp>

#include "foundation/helper/VeveHelper.h"
#include "platform/core/BoundedJSON.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "map/MarkerSnippet.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "plotting/ElectricPoleInfoProxy.h"
#include "plotting/ElectricPoleProxy.h"
#include "plotting/SearchPlotting.h"

using namespace SearchPlottingParts;

namespace {
constexpr const char* kPoleNetworkTitle = "Có lỗi xảy ra";
constexpr const char* kPoleNetworkMessage = "Vui lòng kiểm tra kết nối mạng và thử lại";
const UIColor kDetailBlue = UIColor::colorWithRed(68 / 255.0, 138 / 255.0, 1, 1);

// Plain "latitude,longitude" text, the form kept in stringAddresLocation_. For 10.5 and 106.25 it
// gives "10.50000000000000,106.25000000000000". A valid coordinate pair needs fewer than 40
// characters, well inside the buffer.
std::string pinText(CLLocationCoordinate2D at) {
    char text[96];
    std::snprintf(text, sizeof text, "%.14f,%.14f", at.latitude, at.longitude);
    return text;
}

// The position of the parts matters: poleFieldOf and dragEnded read the id from field 1, and
// dragEnded expects "electricpole" in field 2.
std::string poleSnippet(const std::string& poleId) { return "test/" + poleId + "/electricpole/test"; }

// The three types that drawPoleMarker gives a z-order and for which
// AddMarkerElectricPoleLoadNearBy uses the choice colours.
bool isPoleType(const std::string& type) { return type == "cotdon" || type == "cotdoi" || type == "cotbon"; }

// One pole on the map: the image and z-order of its type (another type: the
// single-pole image, no z-order), the labelled icon in the colours (or the
// plain pole image when there are none), dragging as asked.
std::shared_ptr<GMSMarker> drawPoleMarker(SearchViewController& screen, CLLocationCoordinate2D at,
                                          const std::string& title, const std::string& poleId,
                                          const std::string& type,
                                          const std::optional<std::pair<UIColor, UIColor>>& colours, bool draggable) {
    auto marker = GMSMarker::markerWithPosition(at);
    marker->setSnippet(poleSnippet(poleId));
    marker->setTitle(title);
    auto [image, height] = poleImageOfType(type);
    // The z-order doubles as a record of the type: openPoleDetails has only the marker and gets
    // the image back through poleImageOfZIndex. Changing a number here means changing that lookup
    // as well.
    if (type == "cotdon") marker->setZIndex(1);
    else if (type == "cotdoi") marker->setZIndex(2);
    else if (type == "cotbon") marker->setZIndex(4);
    if (colours) {
        paintLabelledMarker(screen, marker, image, height, colours->first, colours->second);
    } else if (isPoleType(type)) {
        marker->setIcon(SiUtils::imageWithImageHeight(UIImage::imageNamed(image), height));
        marker->setIconName(image);
    }
    marker->setDraggable(draggable);
    marker->setMap(screen.mapView_());
    return marker;
}

// The item stays in the bar so the layout does not change; disabling it and clearing its tint make
// it invisible and inert.
void hideNavigationRightButton(SearchViewController& screen) {
    if (auto item = screen.navigationItem()->rightBarButtonItem()) {
        item->setEnabled(false);
        item->setTintColor(UIColor::clearColor());
    }
}

// Undoes what opening the sheet did to the bar. Unhiding it alone would leave it at alpha 0.
void showNavigationBar(SearchViewController& screen) {
    if (auto nav = screen.navigationController()) {
        nav->navigationBar()->setAlpha(1);
        nav->setNavigationBarHidden(false, true);
    }
}
}  // namespace

// ---------------------------------------------------------------------------
// Set-ups

void SearchViewController::resetParaandKeyPoleElection() {
    // Puts the choice state back to "nothing chosen, nothing open". isCheckUpdate, isMoveTab and
    // the saved drag places are left alone, so a caller that needs them reset must do so itself.
    auto& p = plotting();
    dropPoleForm(p);
    p.isCheckChangedIconLocation = p.isCheckPoleAhead = p.isSelectedPoleAhead = p.isCheckPoleDetail = false;
    p.isCheckPoleOverStreet = p.isSelectedPoleOverStreet = p.ischeck = p.isChecKtam = p.isChangedPole = false;
    p.namePoleAhead.clear();
    p.nameSelected.clear();
    p.namePoleDetail.clear();
    // An empty string, not an empty optional: poleChoice first tests whether a value is present
    // and then whether it is empty.
    p.stringtitleSelected = std::string();
    p.stringTitleAheadPole.clear();
    // A new list is made instead of clearing the old one, so anyone still holding the old pointer
    // keeps its contents. The pointer must not be null, because configUIElectionPole dereferences
    // it unchecked.
    p.arrPoleOverStreet = newMutableList<std::string>();
    p.arrListElectricPoleLoadNear.clear();
}

// Prepares mode 10 from scratch. The old tagged buttons go before the confirm button is made,
// otherwise two would lie on top of each other, and the pin is laid out last on the cleared map.
void SearchViewController::createMarkingLocationElectricPole() {
    clearMap();
    HidenAllButtonPoleElectric();
    if (MarkerLocaltion_) stringAddresLocation_ = pinText(MarkerLocaltion_->position());
    dropPoleForm(plotting());
    layoutepConfirmBtn(false);
    initTimeLine(false, nullptr);
    resetParaandKeyPoleElection();
    layoutMarkerPin();
    hideNavigationRightButton(*this);
    setTitle("Chấm trụ điện");
    setFlag("Loading", false);
}

// The variant used by updateSuccess after a save. It differs from the other mode 10 set-up in the
// pin: the existing marker gets its icon again and is put back on the map that was cleared above,
// and no new pin is laid out.
void SearchViewController::createMarkingLocationElectricPole_Susscess() {
    clearMap();
    HidenAllButtonPoleElectric();
    if (MarkerLocaltion_) stringAddresLocation_ = pinText(MarkerLocaltion_->position());
    dropPoleForm(plotting());
    layoutepConfirmBtn(false);
    initTimeLine(false, nullptr);
    resetParaandKeyPoleElection();
    if (MarkerLocaltion_) {
        setPinIcon(18);
        MarkerLocaltion_->setMap(mapView_());
    }
    hideNavigationRightButton(*this);
    setTitle("Chấm trụ điện");
    setFlag("Loading", false);
}

void SearchViewController::openHistoryElectricPoleView() {
    clearMap();
    HidenAllButtonPoleElectric();
    if (MarkerLocaltion_) stringAddresLocation_ = pinText(MarkerLocaltion_->position());
    setFlag("Loading", false);
    // The remainder of the set-up waits for the address lookup. Until the callback runs, the map
    // is cleared and the tagged buttons are gone.
    auto weak = weakSearch();
    getAddressFromLocation(stringAddresLocation_, [weak] {
        auto self = weak.lock();
        // The user may have left the screen or changed the mode during the lookup; setting up the
        // history then would disturb the other mode.
        if (!self || self->search_type() != 11) return;
        auto& p = self->plotting();
        dropPoleForm(p);
        // One confirm button, whoever asked for the set-up.
        self->HidenAllButtonPoleElectric();
        self->layoutepConfirmBtn(false);
        self->initTimeLine(false, nullptr);
        self->resetParaandKeyPoleElection();
        self->layoutMarkerPin();
        hideNavigationRightButton(*self);
        self->setTitle("Lịch sử chấm trụ điện");
        // The button is made again because the first one was placed before
        // resetParaandKeyPoleElection cleared isCheckPoleDetail. If a pole's details had been
        // open, poleModeButton would have lifted that button to H - 105; the second one gets the
        // normal height.
        if (!p.isCheckUpdate) {
            self->HidenAllButtonPoleElectric();
            self->layoutepConfirmBtn(false);
        }
        // A move from before this set-up no longer counts, so the next agreed pole change will not
        // trigger a reload in poleOpening.
        p.isMoveTab = false;
        // The branch list is offered from the start.
        self->layoutBranchListButton();
    });
}

// Marks the confirmed place with a marker of its own, separate from the movable pin. The marker is
// not stored anywhere, so after each clearMap the redraw methods have to create it again from
// positionStart.
void SearchViewController::initIconLocationSelected(CLLocationCoordinate2D coordinate) {
    auto marker = GMSMarker::markerWithPosition(coordinate);
    marker->setIcon(SiUtils::iconMarkerPinWithHeight(18, false));
    marker->setIconName("pin");
    marker->setZIndex(kSelectedLocationZIndex);
    marker->setMap(mapView_());
}

// ---------------------------------------------------------------------------
// Confirming the place and the poles near it

void SearchViewController::getPoleWithLocation() {
    // Start of a chain of two requests: the pin is turned into an address, the address and
    // position fetch the near-by poles, and only then does the sheet (mode 10) or the update
    // button (mode 11) appear. Without a pin nothing happens.
    if (!MarkerLocaltion_) return;
    auto& p = plotting();
    // Taken away at once so that the place cannot be confirmed a second time while the lookups
    // run.
    takeOffScreen(epConfirmBtn_);
    clearMap();
    // Works as a one-time mark: the geocoder callback draws the confirmed place if it is still set
    // and clears it.
    p.isSelecte = true;
    CLLocationCoordinate2D pin = MarkerLocaltion_->position();
    latlogString_ = bracketedPosition(pin, false);
    stringAddresLocation_ = pinText(pin);
    auto weak = weakSearch();
    // The error is not examined. No placemarks, for whatever reason, means an empty address, and
    // the search for poles still goes ahead by position.
    CLGeocoder().reverseGeocodeLocation(
        CLLocation(pin.latitude, pin.longitude),
        [weak, pin](const std::vector<CLPlacemark>& placemarks, const std::optional<NSError>&) {
            auto self = weak.lock();
            if (!self) return;
            auto& p = self->plotting();
            // A new model for each lookup, so that an unsuccessful one does not leave the previous
            // place's address for the form to use.
            p.addressModel = std::make_shared<MapAddressModel>();
            if (!placemarks.empty()) p.addressModel->parseModelWithServerApple(placemarks.front().addressDictionary());
            std::string city = p.addressModel->city(), district = p.addressModel->district(),
                        ward = p.addressModel->ward();
            // The three parts are sent together or not at all. If the ward is missing, for
            // instance, the city and the district are blanked too.
            if (city.empty() || district.empty() || ward.empty()) city = district = ward = "";
            self->cityAddress_ = city;
            self->districtAddress_ = district;
            self->wardAddress_ = ward;
            // Uses the position captured when the place was confirmed, since the pin may have been
            // moved during the lookup.
            p.positionStart = pin;
            if (p.isSelecte) {
                p.isSelecte = false;
                self->initIconLocationSelected(p.positionStart);
            }
            if (self->epConfirmBtn_) self->epConfirmBtn_->setHidden(true);
            std::weak_ptr<SearchViewController> again = self;
            self->getlistPoleLoadLatlog(self->latlogString_, city, district, ward, [again] {
                auto screen = again.lock();
                if (!screen) return;
                if (screen->search_type() == 10) screen->initTimeLine(true, nullptr);
                else if (screen->search_type() == 11) screen->layoutComfirmLocationButton(false);
                // Cleared after the button is laid out, because poleModeButton reads isCheckUpdate
                // to decide the height. Clearing it earlier could lift the button when
                // isCheckPoleDetail is set.
                screen->plotting().isCheckUpdate = false;
            });
        });
}

void SearchViewController::getlistPoleLoadLatlog(const std::string& latlng, const std::string& City,
                                                 const std::string& Dictrict, const std::string& ward,
                                                 std::function<void()> complete) {
    // When beginNearByLoad declines, the request is not made and complete is not called. Once a
    // load has started, both callbacks end it before anything else, on success and on failure.
    if (!beginNearByLoad(*this)) return;
    auto weak = weakSearch();
    ShareData::instance()->epProxy()->getElectricPoleWithLatlog(
        latlng, City, Dictrict, ward,
        [weak, complete](const std::optional<std::vector<std::shared_ptr<ElectricPoleInfoRecord>>>& list,
                         const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            endNearByLoad(*self);
            // A refusal by the service keeps the previous pole list and skips complete, so neither
            // the sheet nor the update button is brought up.
            if (code != "0") {
                self->showAlertBox("Thông Báo", message.empty() ? kPoleNetworkMessage : message);
                return;
            }
            // A successful reply replaces the whole list, and a reply without a list counts as no
            // poles. Places changed by dragging are lost here, which poleOpening uses to discard
            // an unsaved move.
            self->plotting().arrListElectricPoleLoadNear = list.value_or(std::vector<std::shared_ptr<ElectricPoleInfoRecord>>{});
            if (complete) complete();
            // The markers come after the sheet or the update button.
            DispatchQueue::main()->async([weak] {
                auto screen = weak.lock();
                if (!screen) return;
                // Read when the block runs and copied, so the markers match the list of that
                // moment and the loop does not depend on the member staying unchanged.
                auto poles = screen->plotting().arrListElectricPoleLoadNear;
                for (const auto& pole : poles) screen->AddMarkerElectricPoleLoadNearBy(pole, "", "", "");
            });
        },
        [weak](const NSError&) {
            auto self = weak.lock();
            if (!self) return;
            endNearByLoad(*self);
            VeveHelper::showAlertVCtrlYesNo(nullptr, kPoleNetworkTitle, kPoleNetworkMessage, "OK");
        });
}

// ---------------------------------------------------------------------------
// Pole markers

void SearchViewController::AddMarkerElectricPoleLoadNearBy(const std::shared_ptr<ElectricPoleInfoRecord>& pole,
                                                           const std::string& poleOverStreet,
                                                           const std::string& namePoleAhead,
                                                           const std::string& nameSelected) {
    if (!pole) return;
    // A pole whose position text cannot be read is left off the map; the others are still drawn.
    auto position = positionOf(pole->poleLatLong());
    if (!position) return;
    const std::string& name = pole->poleName();
    UIColor label = UIColor::whiteColor(), accent = UIColor::blueColor();
    if (isPoleType(pole->poleType())) {
        // The order of the tests sets the priority. A pole that is both ahead and across the
        // street gets a green label with an orange accent, ahead alone is orange, across alone is
        // green, and the open pole is blue only if it is neither. The rest are white on blue.
        bool ahead = name == namePoleAhead, across = name == poleOverStreet;
        if (ahead && across) label = UIColor::greenColor(), accent = UIColor::orangeColor();
        else if (ahead) label = accent = UIColor::orangeColor();
        else if (across) label = accent = UIColor::greenColor();
        else if (name == nameSelected) label = accent = kDetailBlue;
    }
    // Only in mode 11 can these markers be dragged, since dragging there means moving a stored
    // pole.
    drawPoleMarker(*this, *position, name, pole->poleId(), pole->poleType(), std::make_pair(label, accent),
                   search_type_ == 11);
}

void SearchViewController::configUIElectionPole() {
    // Redraws everything instead of recolouring single markers. Callers therefore change the names
    // and lists in plotting() first and call this afterwards; a change made later stays invisible
    // until the next redraw.
    auto& p = plotting();
    clearMap();
    initIconLocationSelected(p.positionStart);
    auto poles = p.arrListElectricPoleLoadNear;
    for (const auto& pole : poles) {
        if (!pole) continue;
        p.poleObject = pole;
        // The marker method accepts one name for the pole across, while the list can hold several.
        // So each pole is looked up and passes its own name or an empty one: with a list of A and
        // B, pole B passes "B" and pole C passes "".
        const auto& across = *p.arrPoleOverStreet;
        bool listed = std::find(across.begin(), across.end(), pole->poleName()) != across.end();
        AddMarkerElectricPoleLoadNearBy(pole, listed ? pole->poleName() : "", p.namePoleAhead, p.namePoleDetail);
    }
}

// ---------------------------------------------------------------------------
// What the pole form asks of the map

void SearchViewController::updateUIPoleOverStreet(bool isShow) {
    // With isShow true the poles are drawn without the across-the-street colour, because an empty
    // name is passed for it. With false the normal redraw brings that colour back from the list.
    if (!isShow) {
        configUIElectionPole();
        return;
    }
    auto& p = plotting();
    clearMap();
    initIconLocationSelected(p.positionStart);
    auto poles = p.arrListElectricPoleLoadNear;
    for (const auto& pole : poles) AddMarkerElectricPoleLoadNearBy(pole, "", p.namePoleAhead, p.namePoleDetail);
}

void SearchViewController::addPoleOverStreet() {
    // The sheet is toggled before the flags are set. slideTimeLine clears isChecKtam when it
    // closes in mode 11 and isCheckPoleOverStreet when it opens, so setting them first would let
    // the slide undo them.
    handleSingleTapTimeLine();
    auto& p = plotting();
    p.isCheckPoleOverStreet = true;
    p.isCheckHistoryPole = false;
    p.isCheckPoleAhead = false;
    // While this is set, poleOpening ignores marker taps, so a tap picks a pole and does not open
    // its details.
    p.isChecKtam = true;
    updateNaviControllerTitle("Chọn trụ băng đường");
}

void SearchViewController::selectPoleAhead(bool keep) {
    auto& p = plotting();
    // ischeck is set once a pole has been picked. With keep false the current choice is dropped
    // and the markers lose its colour before the next pick.
    if (p.ischeck) {
        if (!keep) p.namePoleAhead.clear();
        configUIElectionPole();
    }
    // In mode 11 the form's field has the last word, because it may hold a code loaded with the
    // pole that was not picked on the map. It overrides the clearing above.
    if (search_type_ == 11 && p.electricPoleInformationVC && p.electricPoleInformationVC->txtAheadPoleCode())
        p.namePoleAhead = p.electricPoleInformationVC->txtAheadPoleCode()->text();
    // As in addPoleOverStreet, the flags come after the toggle so that the closing sheet does not
    // reset them.
    handleSingleTapTimeLine();
    p.isCheckPoleAhead = true;
    p.isSelectedPoleAhead = true;
    p.isCheckPoleOverStreet = false;
    p.isCheckHistoryPole = false;
    p.isChecKtam = true;
    updateNaviControllerTitle("Chọn trụ phía trước");
}

void SearchViewController::removePoleOverStreet(NSInteger index) {
    auto& p = plotting();
    auto form = p.electricPoleInformationVC;
    // In mode 11 the form's own list is the starting point. It is copied so that the erase works
    // on a separate list until the result is handed back.
    if (search_type_ == 11 && form)
        p.arrPoleOverStreet = std::make_shared<std::vector<std::string>>(*form->arrayListPoleOverStrert());
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // An index out of range removes nothing, yet the form is still given the list and reloaded.
    if (index >= 0 && static_cast<size_t>(index) < p.arrPoleOverStreet->size())
        p.arrPoleOverStreet->erase(p.arrPoleOverStreet->begin() + index);
    if (form) {
        form->setArrayListPoleOverStrert(p.arrPoleOverStreet);
        if (form->tableViewOverStreet()) form->tableViewOverStreet()->reloadData();
    }
    if (p.ischeck) configUIElectionPole();
}

void SearchViewController::updateSuccess() {
    auto& p = plotting();
    // Must be set before the history is reopened: its callback reads the flag to decide about
    // rebuilding the confirm button, and poleModeButton reads it for the height.
    p.isCheckUpdate = true;
    p.isCheckChangedIconLocation = true;
    if (search_type_ == 11) {
        showNavigationBar(*this);
        openHistoryElectricPoleView();
        // The history adds its own confirm button only after the address lookup. This one serves
        // until then, and the callback removes it by tag before adding its own.
        layoutepConfirmBtn(false);
    } else if (search_type_ == 10) {
        showNavigationBar(*this);
        createMarkingLocationElectricPole_Susscess();
    }
}

// ---------------------------------------------------------------------------
// Branch list (mode 11)

namespace {
// Under the bars: navigation bar + 40 on the tall screens, else bars' height.
CGFloat branchListTop(SearchViewController& screen) {
    auto nav = screen.navigationController();
    CGFloat navigationBar = nav ? nav->navigationBar()->frame().size.height : 0;
    CGFloat statusBar = UIApplication::sharedApplication().statusBarFrame().size.height;
    // The portrait height is compared, so the result does not depend on how the device is held.
    // With a navigation bar of 44 the tall screens give 84; others with a status bar of 20 give
    // 64.
    CGFloat tall = UIScreen::mainScreen().portraitSize().height;
    return tall == 812 || tall == 896 ? navigationBar + 40 : navigationBar + statusBar;
}
}  // namespace

void SearchViewController::showListBranch() {
    // The button gives way to the list while that is open; the exit handler puts it back.
    takeOffScreen(showListBranchBtn_);
    auto list = std::dynamic_pointer_cast<InfoProjectObjectViewController>(
        ScreenFactory::loadNib("InfoProjectObjectViewController"));
    if (!list) return;
    CGSize screenSize = SiUtils::getScreenFrameSize();
    CGFloat top = branchListTop(*this);
    list->setActionType("branchList");
    auto weak = weakSearch();
    // The handler is stored in the list itself, so a strong reference to the list would keep it
    // alive for good.
    std::weak_ptr<InfoProjectObjectViewController> weakList = list;
    list->setExitInfoProjectObjectVC_handler([weak, weakList](const std::string& actionType,
                                                                   const std::string& id, const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        if (auto shown = weakList.lock(); shown && shown->isViewLoaded()) {
            shown->view()->removeFromSuperview();
            shown->removeFromParentViewController();
        }
        // The button returns and the map is cleared however the list was closed. Only a real
        // branch choice goes on to load poles.
        self->layoutBranchListButton();
        self->clearMap();
        if (actionType != "branchList") return;
        auto& p = self->plotting();
        if (p.electricPoleInformationVC) p.electricPoleInformationVC->setBranchId(id);
        // Has to be set before the call below, which returns without a request when
        // branchIdSelected is empty.
        p.branchIdSelected = id;
        self->getElectricPoleListSetCamera(id);
    });
    // Centred, with 15 percent of the width free on each side. On a width of 400 that is x 60 and
    // width 280.
    list->view()->setFrame(CGRectMake(0.15 * screenSize.width, top, 0.7 * screenSize.width, 0.8 * screenSize.height));
    if (!SiUtils::checkNetworkAvailable()) {
        VeveHelper::showAlertVCtrlYesNo(nullptr, kPoleNetworkTitle, kPoleNetworkMessage, "OK");
        return;
    }
    // The reset hook uses this pointer to take the list off the screen if the mode ends while it
    // is still showing. The list is embedded as a child here, not presented as a popup.
    plotting().infoProjectObjectVC = list;
    addChildViewController(list);
    view()->addSubview(list->view());
}


// Removes the earlier button first, so it can be called again after each closing of the list
// without piling up buttons. The width of 160 is centred: on a screen 400 wide, x is 120.
void SearchViewController::layoutBranchListButton() {
    takeOffScreen(showListBranchBtn_);
    CGSize size = UIScreen::mainScreen().bounds().size;
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTitle("Danh sách chi nhánh");
    button->setOutletName("showListBranchBtn");
    button->setBackgroundColor(UIColor::colorWithRed(32 / 255.0, 162 / 255.0, 1, 1));
    button->layer()->setCornerRadius(3);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    button->setFrame(CGRectMake((size.width - 160) / 2, branchListTop(*this), 160, 30));
    auto weak = weakSearch();
    button->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->showListBranch();
        },
        UIControlEventTouchUpInside);
    showListBranchBtn_ = button;
    view()->addSubview(button);
}

void SearchViewController::getElectricPoleListSetCamera(const std::string& branchId) {
    if (auto record = ShareData::instance()->epInfoProxy()->epInfoRecord()) record->setFlagMoveMarker("false");
    auto& p = plotting();
    // Offline or without a chosen branch the method ends quietly. The record's flag above has been
    // set by then.
    if (!SiUtils::checkNetworkAvailable() || p.branchIdSelected.empty()) return;
    auto weak = weakSearch();
    ShareData::instance()->epProxy()->getElectricPoleListByBranchId(
        branchId,
        [weak, branchId](const std::optional<std::vector<std::shared_ptr<ElectricPoleInfoRecord>>>& list,
                         const std::string& code, const std::string&) {
            auto self = weak.lock();
            // A code other than "0" is ignored without a message and keeps the markers and the
            // previous branch list. Only a failed request shows an alert.
            if (!self || code != "0") return;
            auto& p = self->plotting();
            p.arrListElectricPoleByBranchId = list.value_or(std::vector<std::shared_ptr<ElectricPoleInfoRecord>>{});
            auto poles = p.arrListElectricPoleByBranchId;
            for (const auto& pole : poles)
                if (pole)
                    self->AddMarkerElectricPoleSetCamera(pole->poleLatLong(), branchId, pole->poleId(),
                                                         pole->poleType(), "", "");
        },
        [weak](const NSError& error) {
            if (auto self = weak.lock()) self->showAlertBox("Lỗi", error.localizedDescription());
        });
}

void SearchViewController::AddMarkerElectricPoleSetCamera(const std::string& latlng, const std::string&,
                                                          const std::string& ObjectId, const std::string& PoleType,
                                                          const std::string&, const std::string& Title) {
    // Branch poles are placed with the same reader as the near-by poles.
    auto position = positionOf(latlng);
    if (!position) return;
    // In mode 10 the branch poles look like the plain near-by ones, white on blue. Otherwise no
    // colours are given, and drawPoleMarker uses the bare pole image.
    std::optional<std::pair<UIColor, UIColor>> colours;
    if (search_type_ == 10) colours = std::make_pair(UIColor::whiteColor(), UIColor::blueColor());
    drawPoleMarker(*this, *position, Title, ObjectId, PoleType, colours, true);
}

// ---------------------------------------------------------------------------
// A pole's details

void SearchViewController::getElectricPoleDetailByObjectId(const std::string& objectId,
                                                           std::function<void(bool)> completion) {
    // Callers may have started the loading indicator already, so it is stopped here. completion is
    // not called in this case, and callers must not count on it as a signal that the attempt has
    // ended.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) {
        stopLoading();
        return;
    }
    showLoading();
    auto weak = weakSearch();
    ShareData::instance()->epProxy()->getElectricPoleDetailByObjectId(
        objectId,
        [weak, completion](const std::optional<std::vector<std::shared_ptr<ElectricPoleInfoRecord>>>& list,
                           const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // A success code with no usable first record is handled as a failure. epoleCur then
            // keeps the earlier pole, which is why completion(false) must not lead to opening the
            // details.
            if (code != "0" || !list || list->empty() || !list->front()) {
                // Another pole's details never open in this pole's place.
                self->showAlertBox("Thông Báo", message.empty() ? "Không tìm thấy thông tin trụ điện." : message);
                if (completion) completion(false);
                return;
            }
            auto& p = self->plotting();
            p.arrElectricPoleDetail = *list;
            // Stored before completion(true), since openPoleDetails loads the form's record from
            // epoleCur.
            p.epoleCur = list->front();
            if (completion) completion(true);
        },
        [weak, completion](const NSError&) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (completion) completion(false);
            VeveHelper::showAlertVCtrlYesNo(nullptr, kPoleNetworkTitle, kPoleNetworkMessage, "OK");
        });
}

void SearchViewController::loadDataElectricPole(const std::shared_ptr<ElectricPoleInfoRecord>& pole,
                                                const std::shared_ptr<GMSMarker>&) {
    // Copies the fetched pole into the single record shared through epInfoProxy, which the form
    // works from. Field by field copying leaves the fetched record untouched when the shared one
    // is edited.
    auto holder = ShareData::instance()->epInfoProxy()->epInfoRecord();
    if (!pole || !holder) return;
    holder->setPoleId(pole->poleId());
    holder->setRegion(pole->region());
    holder->setBranchId(pole->branchId());
    holder->setBranch(pole->branch());
    holder->setPoleName(pole->poleName());
    holder->setPoleCode(pole->poleCode());
    holder->setAheadPoleCode(pole->aheadPoleCode());
    // The eight attributes: id, name and the chosen option of each.
    using Text = const std::string& (ElectricPoleInfoRecord::*)() const;
    using SetText = void (ElectricPoleInfoRecord::*)(std::string);
    using SetOption = void (ElectricPoleInfoRecord::*)(std::shared_ptr<ProjectObjRecord>);
    // Each row ties two getters to three setters through member pointers, so a further attribute
    // needs one more row and no new code. The members in a row must belong together; the compiler
    // would accept a name paired with another attribute's id.
    struct Attribute {
        Text id, name;
        SetText setId, setName;
        SetOption setSelected;
    };
    using R = ElectricPoleInfoRecord;
    static const Attribute attributes[] = {
        {&R::poleFunctionId, &R::poleFunction, &R::setPoleFunctionId, &R::setPoleFunction, &R::setSelectedPoleFunction},
        {&R::poleManageId, &R::poleManage, &R::setPoleManageId, &R::setPoleManage, &R::setSelectedPoleManage},
        {&R::poleStatusId, &R::poleStatus, &R::setPoleStatusId, &R::setPoleStatus, &R::setSelectedPoleStatus},
        {&R::voltageId, &R::voltage, &R::setVoltageId, &R::setVoltage, &R::setSelectedVoltage},
        {&R::poleTypeId, &R::poleType, &R::setPoleTypeId, &R::setPoleType, &R::setSelectedPoleType},
        {&R::materialPoleId, &R::materialPole, &R::setMaterialPoleId, &R::setMaterialPole, &R::setSelectedMaterialPole},
        {&R::poleShapeId, &R::poleShape, &R::setPoleShapeId, &R::setPoleShape, &R::setSelectedPoleShape},
        {&R::poleHeightId, &R::poleHeight, &R::setPoleHeightId, &R::setPoleHeight, &R::setSelectedPoleHeight},
    };
    for (const auto& a : attributes) {
        const std::string& id = ((*pole).*a.id)();
        const std::string& name = ((*pole).*a.name)();
        ((*holder).*a.setId)(id);
        ((*holder).*a.setName)(name);
        // The chosen option is built from the same id and name, so the selection and the two text
        // fields start out in agreement.
        auto item = std::make_shared<ProjectObjRecord>();
        item->setP_ID(id);
        item->setP_Name(name);
        ((*holder).*a.setSelected)(item);
    }
    holder->setPoleAddress(pole->poleAddress());
    holder->setPoleImages(pole->poleImages());
    holder->setDistrict(pole->district());
    holder->setWard(pole->ward());
    holder->setStreet(pole->street());
    holder->setPop(pole->pop());
    holder->setTuCap(pole->tuCap());
    holder->setTapDiem(pole->tapDiem());
    holder->setTruNhapDai(pole->truNhapDai());
    holder->setCotTreoCap(pole->cotTreoCap());
    holder->setMayBienApp(pole->mayBienApp());
    holder->setMangXong(pole->mangXong());
    holder->setOngNgoi(pole->ongNgoi());
    holder->setTruBangDuong(pole->truBangDuong());
    // The list is copied because sharing it would let edits of the open pole reach the fetched
    // record. A missing list becomes an empty one.
    holder->setTruBangDuongList(pole->truBangDuongList() ? std::make_shared<std::vector<std::string>>(
                                                               *pole->truBangDuongList())
                                                         : newMutableList<std::string>());
    const std::string& images = pole->poleImages();
    // The text of a printed null counts as no photos, like an empty string.
    if (images.empty() || images == "<null>") return;
    // If the text cannot be parsed or is not an array, the pole still loads, just without photos.
    auto array = BoundedJSON::parse(images);
    if (!array || !array->is_array()) return;
    for (const auto& element : *array) {
        if (!element.is_object()) continue;
        // A missing key or a value that is not a string gives an empty text. In an array holding
        // an object with title and link, the number 5 and an object with a title only, the number
        // is skipped and two photos result, the second with an empty link.
        auto text = [&element](const char* key) {
            auto it = element.find(key);
            return it != element.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        auto photo = std::make_shared<ImageResult>();
        photo->setImgLabel(text("title"));
        photo->setImgLink(text("link"));
        // Photos are appended, so filling the same record twice without emptying it would list
        // them twice. openPoleDetails calls clearAllData before loading for this reason.
        holder->pole_url()->push_back(photo);
    }
}

namespace {
// How the details came to be opened. The paths differ in what was already taken down: after a tap
// poleOpening has dropped the form, after an agreed question dragEnded has removed both sheet and
// form, and after a drag without a question openPoleDetails does it.
enum class DetailCaller { tap, dragWithoutQuestion, agreed };

void openPoleDetails(SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker, DetailCaller caller) {
    auto& p = screen.plotting();
    if (caller == DetailCaller::tap) screen.initTimeLine(false, nullptr);
    // Dropping the form matters as much as removing the sheet. initTimeLine would otherwise reuse
    // the old form and skip the set-up that gives it the new marker's position.
    if (caller == DetailCaller::dragWithoutQuestion) {
        screen.initTimeLine(false, nullptr);
        p.isCheckPoleDetail = true;
        dropPoleForm(p);
    }
    screen.stopLoading();
    // Image and height are found from the z-order given in drawPoleMarker, because the marker does
    // not carry the pole type in another form.
    auto [image, height] = poleImageOfZIndex(marker->zIndex());
    paintLabelledMarker(screen, marker, image, height, kDetailBlue, kDetailBlue);
    p.namePoleDetail = marker->title();
    // After a save, a details view opened by dragging takes the pin's current place as the
    // confirmed one, but only while isSelecte is set. A tap leaves it unchanged.
    if (caller != DetailCaller::tap && p.isCheckChangedIconLocation && p.isSelecte && screen.MarkerLocaltion())
        p.positionStart = screen.MarkerLocaltion()->position();
    auto infoProxy = ShareData::instance()->epInfoProxy();
    // The shared record is emptied before it is filled, so values of the pole opened before do not
    // remain in it.
    infoProxy->clearAllData();
    screen.loadDataElectricPole(p.epoleCur, marker);
    screen.setMakerNote(nullptr);
    screen.setArrDistance(std::nullopt);
    screen.HidenButton();
    auto holder = infoProxy->epInfoRecord();
    if (caller == DetailCaller::tap) screen.initTimeLine(true, marker);
    // A private copy, so picking poles across the street changes this list and not the one in the
    // shared record.
    p.arrPoleOverStreet = holder && holder->truBangDuongList()
                              ? std::make_shared<std::vector<std::string>>(*holder->truBangDuongList())
                              : newMutableList<std::string>();
    p.namePoleAhead = holder ? holder->aheadPoleCode() : "";
    if (caller != DetailCaller::tap) screen.initTimeLine(true, marker);
    // Comes last because the colours depend on the detail name, the pole ahead and the across
    // list, all assigned above.
    screen.configUIElectionPole();
}
}  // namespace

void SearchViewController::loadDataElectricPoleWith(const std::shared_ptr<GMSMarker>& marker) {
    if (marker) openPoleDetails(*this, marker, DetailCaller::tap);
}

// ---------------------------------------------------------------------------
// Taps on pole markers (mode 11) and the pole choice (modes 10 and 11)

namespace {
// Gets the pole id from the marker's snippet: "test/42/electricpole/test" gives "42". A snippet
// with too few fields gives an empty id.
std::string poleFieldOf(const std::shared_ptr<GMSMarker>& marker) {
    auto fields = MarkerSnippet::fields(marker->snippet());
    return fields.size() > 1 ? fields[1] : "";
}

// Used when the user declines to switch poles: the field of the form shows the last pole picked as
// the one ahead again.
void restoreAheadField(SearchViewController& screen) {
    auto& p = screen.plotting();
    if (auto form = p.electricPoleInformationVC; form && form->txtAheadPoleCode()) {
        form->txtAheadPoleCode()->setText(p.stringTitleAheadPole);
        form->configSearchTextField(form->btnAheadPole(), form->txtAheadPoleCode());
    }
}

// "Bạn chưa lưu thông tin trụ … bạn có muốn xem thông tin trụ … không ?",
// both pole names in bold 18-point red so the user sees which pole would be
// left unsaved and which one opens.
void askUnsavedPole(SearchViewController& screen, const std::string& chosen, std::function<void()> agreed,
                    std::function<void()> refused) {
    auto& p = screen.plotting();
    p.nameSelected = chosen;
    static const std::string kLead = "Bạn chưa lưu thông tin trụ ";
    static const std::string kMiddle = " bạn có muốn xem thông tin trụ ";
    std::string message = kLead + p.namePoleDetail + kMiddle + p.nameSelected + " không ?";
    NSAttributedString attributed(message);
    // The ranges of an attributed string count UTF-16 units, while the length of a std::string
    // counts bytes, and the accented letters take two or three of those. Using byte lengths would
    // colour the wrong part of the message.
    const NSUInteger firstLength = UTF16::length(p.namePoleDetail);
    const NSRange first{UTF16::length(kLead), firstLength};
    // The second name follows the lead, the first name and the middle part. With precomposed
    // letters the lead is 27 units and the middle 31, so for a first name "T1" the ranges start at
    // 27 and 27 + 2 + 31 = 60.
    const NSRange second{first.location + firstLength + UTF16::length(kMiddle), UTF16::length(p.nameSelected)};
    for (const NSRange& name : {first, second}) {
        attributed.addForegroundColor(UIColor::redColor(), name);
        attributed.addFont(UIFont::boldSystemFontOfSize(18), name);
    }
    auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", message, UIAlertControllerStyleAlert);
    alert->setAttributedMessage(attributed);
    alert->addAction(UIAlertAction::actionWithTitle(
        "Đồng ý", UIAlertActionStyleDefault, [agreed = std::move(agreed)](const std::shared_ptr<UIAlertAction>&) {
            if (agreed) agreed();
        }));
    alert->addAction(UIAlertAction::actionWithTitle(
        "Huỷ", UIAlertActionStyleDestructive, [refused = std::move(refused)](const std::shared_ptr<UIAlertAction>&) {
            if (refused) refused();
        }));
    // One question at a time, as every alert of the application.
    auto host = UIApplication::sharedApplication().topMostViewController();
    // If an alert is already on top, this question is dropped, and neither agreed nor refused is
    // called. State changes that must happen regardless do not belong in those two functions.
    if (host && !std::dynamic_pointer_cast<UIAlertController>(host)) host->presentViewController(alert, true);
}

// The marker is captured strongly so that it outlives a redraw of the map during the request. The
// screen is captured weakly and may be gone when the reply comes.
void fetchAndOpen(SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker, DetailCaller caller) {
    std::weak_ptr<SearchViewController> weak = screen.sharedAs<SearchViewController>();
    screen.getElectricPoleDetailByObjectId(poleFieldOf(marker), [weak, marker, caller](bool found) {
        auto self = weak.lock();
        if (!self) return;
        if (!found) {
            self->stopLoading();
            return;
        }
        if (caller == DetailCaller::tap) self->loadDataElectricPoleWith(marker);
        else openPoleDetails(*self, marker, caller);
    });
}

void poleOpening(SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker) {
    auto& p = screen.plotting();
    // During the choice of a pole ahead or across, the tap belongs to poleChoice and must not open
    // details.
    if (p.isChecKtam) return;
    if (screen.epConfirmBtn()) screen.epConfirmBtn()->setHidden(true);
    // With no details open, or while a choice is armed, there is nothing to ask about and the
    // tapped pole is opened directly. The form is dropped first so that the new sheet gets a fresh
    // one.
    if (!p.isCheckPoleDetail || p.isCheckPoleAhead || p.isCheckPoleOverStreet) {
        screen.showLoading();
        dropPoleForm(p);
        p.isCheckPoleDetail = true;
        fetchAndOpen(screen, marker, DetailCaller::tap);
        return;
    }
    // Tapping the pole that is already open only slides its sheet, so what was typed into the form
    // stays.
    if (marker->title() == p.namePoleDetail) {
        screen.handleSingleTapTimeLine();
        return;
    }
    std::weak_ptr<SearchViewController> weak = screen.sharedAs<SearchViewController>();
    askUnsavedPole(
        screen, marker->title(),
        [weak, marker] {
            auto self = weak.lock();
            if (!self) return;
            auto& p = self->plotting();
            self->showLoading();
            // A pole was dragged and not saved. Confirming the place again fetches the near-by
            // list anew, which replaces the places that dragEnded had written into it, and the
            // remembered start places are dropped as they no longer apply.
            if (p.isMoveTab) {
                p.isCheckUpdate = true;
                self->getPoleWithLocation();
                p.latlogBegin2.reset();
                p.latlogBegin1.reset();
                p.isMoveTab = false;
            }
            dropPoleForm(p);
            p.isCheckPoleDetail = true;
            p.isChangedPole = false;
            fetchAndOpen(*self, marker, DetailCaller::tap);
        },
        [weak] {
            if (auto self = weak.lock()) restoreAheadField(*self);
        });
}

void askPoleChoice(SearchViewController& screen, const std::string& title) {
    auto& p = screen.plotting();
    // Unless the form has armed one of the two choices, a marker tap raises no question.
    if (!p.isCheckPoleAhead && !p.isCheckPoleOverStreet) return;
    // If both flags are set, the pole ahead wins. The value is captured for the answer, so a flag
    // that changes while the question is open cannot turn one kind of choice into the other.
    bool ahead = p.isCheckPoleAhead;
    std::string message = ahead ? "Bạn có muốn chọn trụ " + title + " làm trụ phía trước không?"
                                : "Bạn có muốn chọn trụ " + title + " làm trụ băng đường không?";
    std::weak_ptr<SearchViewController> weak = screen.sharedAs<SearchViewController>();
    VeveHelper::showAlertVCtrlYesNoWithAttribute(
        nullptr, "Thông Báo", message, title, UIColor::redColor(), "Đồng ý",
        [weak, title, ahead] {
            auto self = weak.lock();
            if (!self) return;
            auto& p = self->plotting();
            auto form = p.electricPoleInformationVC;
            if (ahead) {
                p.isSelectedPoleAhead = true;
                if (self->epConfirmBtn()) self->epConfirmBtn()->setHidden(true);
                p.ischeck = true;
                // There is one pole ahead, so a new pick overwrites the earlier one. The second
                // variable keeps the title for restoreAheadField.
                p.namePoleAhead = title;
                p.stringTitleAheadPole = title;
                if (self->search_type() == 11) p.isChangedPole = true;
                if (form && form->txtAheadPoleCode()) {
                    form->txtAheadPoleCode()->setText(title);
                    form->configSearchTextField(form->btnAheadPole(), form->txtAheadPoleCode());
                }
                p.stringtitleSelected = title;
            } else {
                p.isCheckPoleAhead = false;
                p.isSelectedPoleOverStreet = true;
                p.ischeck = true;
                p.isChecKtam = true;
                if (self->epConfirmBtn()) self->epConfirmBtn()->setHidden(true);
                p.stringtitleSelected = title;
                // Poles across the street are collected, unlike the single pole ahead, and the
                // form's table is reloaded to show the longer list.
                p.arrPoleOverStreet->push_back(title);
                if (form) {
                    form->setArrayListPoleOverStrert(p.arrPoleOverStreet);
                    if (form->tableViewOverStreet()) form->tableViewOverStreet()->reloadData();
                }
            }
            // The sheet was closed for picking on the map, so this toggle brings it back. The
            // redraw then shows the new choice in its colour.
            self->handleSingleTapTimeLine();
            self->configUIElectionPole();
        },
        "Huỷ",
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto& p = self->plotting();
            // Declining leaves the earlier choice valid, and the field is set back to it.
            if (auto form = p.electricPoleInformationVC; form && form->txtAheadPoleCode())
                form->txtAheadPoleCode()->setText(p.namePoleAhead);
            self->configUIElectionPole();
        });
}

void poleChoice(SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker) {
    auto& p = screen.plotting();
    bool mode11 = screen.search_type() == 11;
    // True when a choice is under way that an earlier pick may already have filled, or when
    // details are open in mode 11. Only then can a tap mean "take it back"; otherwise it goes
    // straight to the question.
    bool pending = (p.isSelectedPoleAhead && p.isCheckPoleAhead) || (p.isCheckPoleOverStreet && p.isSelectedPoleOverStreet) ||
                   (mode11 && p.isCheckPoleDetail);
    const std::string title = marker->title();
    if (pending) {
        // The open pole cannot be ahead of itself or across from itself, so a tap on it ends here
        // with a log entry and no question.
        if (mode11 && title == p.namePoleDetail && p.isCheckPoleDetail) {
            AppLog::log(p.isCheckPoleAhead ? "Bạn không thể chọn trụ Detail làm trụ phía trước ."
                                           : "Bạn không thể chọn trụ Detail làm trụ băng đường .");
            return;
        }
        if (p.stringtitleSelected) {
            // Mode 11 looks at the name of the pole ahead, which may have been loaded with the
            // pole. Mode 10 looks at the last title picked in this session.
            bool empty = mode11 ? p.namePoleAhead.empty() : p.stringtitleSelected->empty();
            if (empty) {
                p.isSelectedPoleAhead = false;
                p.isSelectedPoleOverStreet = false;
            } else {
                p.isSelectedPoleAhead = true;
                p.isSelectedPoleOverStreet = true;
                auto form = p.electricPoleInformationVC;
                // A second tap on the chosen pole ahead takes the choice back: the name and the
                // field are emptied, the markers are redrawn, and no question follows.
                if (title == p.namePoleAhead && p.isCheckPoleAhead) {
                    p.namePoleAhead.clear();
                    if (form && form->txtAheadPoleCode()) {
                        form->txtAheadPoleCode()->setText("");
                        form->configSearchTextField(form->btnAheadPole(), form->txtAheadPoleCode());
                    }
                    p.stringtitleSelected = std::string();
                    screen.configUIElectionPole();
                    return;
                }
                // A second tap on a pole in the across list removes it. With A and B in the list,
                // a tap on B leaves A. The loop is left straight after the erase, so the shifted
                // positions are not read.
                if (p.isCheckPoleOverStreet && !p.arrPoleOverStreet->empty()) {
                    auto& list = *p.arrPoleOverStreet;
                    for (size_t i = 0; i < list.size(); ++i) {
                        p.stringtitleSelected = list[i];
                        if (list[i] != title) continue;
                        list.erase(list.begin() + static_cast<long>(i));
                        if (form) {
                            form->setArrayListPoleOverStrert(p.arrPoleOverStreet);
                            if (form->tableViewOverStreet()) form->tableViewOverStreet()->reloadData();
                        }
                        screen.configUIElectionPole();
                        return;
                    }
                }
                screen.configUIElectionPole();
            }
        }
    }
    // Reached when the tap did not undo an earlier choice, so it is treated as a wish for a new
    // one.
    askPoleChoice(screen, title);
}
}  // namespace

// ---------------------------------------------------------------------------
// Moving a pole by dragging it

namespace {
void dragBegan(SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker) {
    auto& p = screen.plotting();
    p.isMoveTab = true;
    // Moving the open pole itself is not a switch to another pole. With the flag cleared,
    // dragEnded does not ask about unsaved details; moveOpenPole sets it again when it takes the
    // drag.
    if (marker->title() == p.namePoleDetail) p.isCheckPoleDetail = false;
    // Keeps the place from before the first move. If a pole goes from P0 to P1 and then to P2, the
    // second drag takes P0 from latlogBegin2 and not P1. Titles are compared, not pointers,
    // because each redraw creates new markers.
    if (!p.latlogBegin1) {
        if (p.mackerBegin3 && p.mackerBegin3->title() == marker->title()) p.latlogBegin1 = p.latlogBegin2;
        else p.latlogBegin1 = bracketedPosition(marker->position(), true);
    }
}

// The pole whose form is open was dragged: the form keeps what was typed,
// chosen and photographed and takes only the new place, and the sheet opens
// on it again. Fetching the pole anew would refill the form from the
// service and lose those entries without a word. False when the dragged
// pole is not the open one.
bool moveOpenPole(SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker, const std::string& poleId) {
    auto& p = screen.plotting();
    auto form = p.electricPoleInformationVC;
    auto holder = ShareData::instance()->epInfoProxy()->epInfoRecord();
    // Title and id must both match the open pole, since two poles can bear the same name. If
    // anything is missing, the drag falls back to fetching the details.
    if (!form || !p.timeLineView || p.namePoleDetail.empty() || marker->title() != p.namePoleDetail || !holder ||
        holder->poleId() != poleId)
        return false;
    p.mackerBegin3 = marker;
    // The start place moves on to latlogBegin2, where the next drag of this pole finds it, and
    // latlogBegin1 is freed for that drag.
    p.latlogBegin2 = p.latlogBegin1;
    p.latlogBegin1.reset();
    // dragBegan cleared this for the open pole; its details are still open, so it is set again.
    p.isCheckPoleDetail = true;
    if (p.isCheckChangedIconLocation && p.isSelecte && screen.MarkerLocaltion())
        p.positionStart = screen.MarkerLocaltion()->position();
    const CLLocationCoordinate2D at = marker->position();
    form->movePole(bracketedPosition(at, true), at.latitude, at.longitude);
    screen.configUIElectionPole();
    // handleSingleTapTimeLine toggles, so it is called only for a closed sheet. On an open one it
    // would close it.
    bool sheetOpen = p.timeLineView->frame().origin.y < screen.view()->frame().size.height / 2;
    if (!sheetOpen) screen.handleSingleTapTimeLine();
    return true;
}

void dragEnded(SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker) {
    auto& p = screen.plotting();
    const std::string moved = bracketedPosition(marker->position(), true);
    p.latlogEnd = moved;
    auto fields = MarkerSnippet::fields(marker->snippet());
    // The new place is written into the near-by list before anything is decided, so a redraw shows
    // the pole where it was dropped. Where the user declines to switch poles, the refusal below
    // can put the old place back from latlogBegin1.
    if (fields.size() > 1)
        for (const auto& pole : p.arrListElectricPoleLoadNear)
            if (pole && pole->poleId() == fields[1]) {
                p.objPole = pole;
                pole->setPoleLatLong(moved);
                break;
            }
    // Anything but a pole moved in mode 11 ends here, the location pin included. The field count
    // is tested before field 2 is read.
    if (marker == screen.MarkerLocaltion() || screen.search_type() != 11 || fields.size() < 3 ||
        fields[2] != "electricpole")
        return;
    if (screen.epConfirmBtn()) screen.epConfirmBtn()->setHidden(true);
    // Tried first, because the branch below would drop the form together with its unsaved entries.
    if (moveOpenPole(screen, marker, fields[1])) return;
    if (!p.isCheckPoleDetail || p.isCheckPoleAhead || p.isCheckPoleOverStreet) {
        p.mackerBegin3 = marker;
        p.latlogBegin2 = p.latlogBegin1;
        p.latlogBegin1.reset();
        screen.showLoading();
        fetchAndOpen(screen, marker, DetailCaller::dragWithoutQuestion);
        return;
    }
    std::weak_ptr<SearchViewController> weak = screen.sharedAs<SearchViewController>();
    askUnsavedPole(
        screen, marker->title(),
        [weak, marker] {
            auto self = weak.lock();
            if (!self) return;
            auto& p = self->plotting();
            self->clearMap();
            // The pole dragged before this one was not saved, so it goes back to its start place
            // while the rest are drawn where they are.
            const std::string earlier = p.mackerBegin3 ? p.mackerBegin3->title() : "";
            for (const auto& pole : p.arrListElectricPoleLoadNear) {
                if (!pole) continue;
                if (!earlier.empty() && pole->poleName() == earlier && p.latlogBegin2)
                    pole->setPoleLatLong(*p.latlogBegin2);
                self->AddMarkerElectricPoleLoadNearBy(pole, "", "", "");
            }
            // Only now may these values be replaced: the loop above still needed the earlier
            // pole's marker and start place.
            p.mackerBegin3 = marker;
            p.latlogBegin2 = p.latlogBegin1;
            p.latlogBegin1.reset();
            // The sheet and the form of the pole being left are removed here, before the fetch.
            // openPoleDetails relies on that and takes nothing down itself for an agreed drag.
            self->initTimeLine(false, nullptr);
            dropPoleForm(p);
            p.isCheckPoleDetail = true;
            if (self->confirmLocationButton()) self->confirmLocationButton()->setHidden(true);
            self->showLoading();
            p.isChangedPole = false;
            fetchAndOpen(*self, marker, DetailCaller::agreed);
        },
        [weak, marker] {
            auto self = weak.lock();
            if (!self) return;
            restoreAheadField(*self);
            auto& p = self->plotting();
            // The details of the open pole stay open.
            p.isCheckPoleDetail = true;
            if (p.isCheckUpdate) return;
            auto fields = MarkerSnippet::fields(marker->snippet());
            // The dragged pole returns to the place it had before the drag, and the redraw below
            // moves its marker back. Without the redraw the marker would stay where it was
            // dropped.
            for (const auto& pole : p.arrListElectricPoleLoadNear)
                if (pole && fields.size() > 1 && pole->poleId() == fields[1] && p.latlogBegin1)
                    pole->setPoleLatLong(*p.latlogBegin1);
            p.latlogBegin1.reset();
            self->configUIElectionPole();
        });
}
}  // namespace

void registerPoleHandlers() {
    // Details open in mode 11 only; in other modes this handler does nothing with the tap.
    SearchViewController::registerMarkerKind(
        "electricpole", 3,
        [](SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker, const std::vector<std::string>&) {
            if (screen.search_type() == 11) poleOpening(screen, marker);
        });
    // Runs in either mode and relies on the flags: askPoleChoice stays silent unless the form has
    // armed a choice, and poleOpening stands back while isChecKtam is set.
    SearchViewController::registerPoleTapFollowUp(
        [](SearchViewController& screen, const std::shared_ptr<GMSMarker>& marker, const std::vector<std::string>&) {
            poleChoice(screen, marker);
        });
    auto hooks = SearchViewController::PlottingHooks{};
    hooks.dragBegan = dragBegan;
    hooks.dragEnded = dragEnded;
    hooks.touchesBegan = [](SearchViewController& screen, const std::vector<UITouch>& touches) {
        screen.timeLineTouchesBegan(touches);
    };
    hooks.touchesMoved = [](SearchViewController& screen, const std::vector<UITouch>& touches) {
        screen.timeLineTouchesMoved(touches);
    };
    hooks.touchesEnded = [](SearchViewController& screen, const std::vector<UITouch>& touches) {
        screen.timeLineTouchesEnded(touches);
    };
    hooks.reset = [](SearchViewController& screen) {
        auto& p = screen.plotting();
        // Must be read before initTimeLine, which clears the pointer; afterwards there would be no
        // way to tell that the bar needs restoring.
        bool sheetShown = p.timeLineView != nullptr;
        screen.initTimeLine(false, nullptr);
        screen.initButtonMenuChamtapdiem(false);
        // isViewLoaded is asked first because reading view on a controller would load it, merely
        // to hide it again.
        if (p.menuOptionViewController && p.menuOptionViewController->isViewLoaded())
            p.menuOptionViewController->view()->setHidden(true);
        // Applies to the branch list, which is embedded in the screen. A list presented by another
        // controller is not removed by this route.
        if (p.infoProjectObjectVC && p.infoProjectObjectVC->isViewLoaded() && !p.infoProjectObjectVC->presentingViewController())
            p.infoProjectObjectVC->view()->removeFromSuperview();
        // An open sheet had hidden the bar.
        if (auto nav = screen.navigationController(); nav && sheetShown) {
            nav->navigationBar()->setAlpha(1);
            nav->setNavigationBarHidden(false, false);
        }
    };
    SearchViewController::registerPlottingHooks(std::move(hooks));
}
