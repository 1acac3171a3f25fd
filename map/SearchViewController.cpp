// The map search screen: life cycle, taking a mode down and setting one up,
// the bar buttons, the current-position marker and the location and camera
// hooks.
#include "map/SearchViewController.h"

#include <cstdio>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"

namespace {
// Where the map starts before any fix.
constexpr double kSearchStartLatitude = 10.768451;
constexpr double kSearchStartLongitude = 106.6943626;
constexpr float kSearchZoom = 15;
constexpr float kPoleModeZoom = 23;
constexpr const char* kLocationMarkerText = "Your localtion";

// Synchronizes at once, so other code reading the user default sees the new value without waiting
// for a later write.
void saveFlag(const char* key, bool value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(key, value);
    defaults.synchronize();
}

// "%f" keeps six decimals, so 10.768451 and 106.6943626 become "(10.768451, 106.694363)".
std::string positionText(CLLocationCoordinate2D position) {
    char text[96];
    std::snprintf(text, sizeof text, "(%f, %f)", position.latitude, position.longitude);
    return text;
}
}  // namespace

SearchViewController::SearchViewController() : BaseViewController("SearchViewController") {}

SearchViewController::~SearchViewController() = default;

std::weak_ptr<SearchViewController> SearchViewController::weakSearch() { return sharedAs<SearchViewController>(); }

// The openers are made by viewDidLoad; before that there is no cable panel to give, and callers
// must expect nothing.
std::shared_ptr<SearchCableViewController> SearchViewController::searchCableView() const {
    return openers_ ? openers_->searchCableView() : nullptr;
}

std::shared_ptr<ContainerStationInfomationViewController> SearchViewController::containerStationInfoVC() const {
    return openers_ ? openers_->containerStationVC() : nullptr;
}

// ---------------------------------------------------------------------------
// View load

void SearchViewController::viewDidLoad() {
    // Made before the base load and resetView, because searchCableView, the popups and the
    // location hook all go through the openers.
    openers_ = std::make_shared<MapPopupOpeners>(shared_from_this());
    BaseViewController::viewDidLoad();
    saveFlag("reset_CTD", false);
    // resetView comes first: it clears the map and makes or restores the position marker, which
    // createView then reads for the panels and the camera.
    resetView();
    createView();
    auto weak = weakSearch();
    // The screen owns this handler, so a strong capture would keep the screen alive for good. It
    // is set before the push handler runs below, so that handler can already fetch it through
    // completedHandler().
    completedHandler_ = [weak](const std::shared_ptr<CheckListRecord>& record) {
        if (auto self = weak.lock()) self->handOverRecord(record);
    };
    if (search_type_ == 8) {
        if (completePushViewHandler_) completePushViewHandler_();
        addDirectionsButton();
    }
    if (search_type_ == 9) clearMap();
    // Comes after createView, which sets the acceptance flag to "false" before the mode's set-up
    // runs; leftMenuBarButtonItem then picks the back or the menu button by the value the set-up
    // left.
    if (search_type_ != 8) setupMenuBarButtonItems();
    polylinePath_ = GMSMutablePath::path();
}

void SearchViewController::setCompletePushViewHandler(std::function<void()> handler) {
    completePushViewHandler_ = std::move(handler);
    if (search_type_ == 8 && isViewLoaded() && completePushViewHandler_) completePushViewHandler_();
}

void SearchViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (!NSUserDefaults::standardUserDefaults().boolForKey("reset_CTD")) return;
    // The project-point form was left: plotting starts again.
    navigationItem()->setRightBarButtonItem(nullptr);
    // Clears before the set-up, which may put new things on the map. Only the set-up of mode 7 is
    // run again; its title, right button and user default are not applied here.
    clearMap();
    if (auto mode = modeOf(7); mode && mode->setUp) mode->setUp(*this);
}

void SearchViewController::loadMaps() {
    // An existing map is kept. A new one is given the height left under the bars: a screen 812
    // high with a status bar of 44 and a navigation bar of 44 leaves 724. It is made before the
    // base step so that step already finds a map.
    if (!mapView_()) {
        CGRect screen = UIScreen::mainScreen().bounds();
        auto nav = navigationController();
        CGFloat bars = UIApplication::sharedApplication().statusBarFrame().size.height +
                       (nav ? nav->navigationBar()->frame().size.height : 0);
        setMapView_(GMSMapView::mapWithFrame(
            CGRectMake(0, 0, screen.size.width, screen.size.height - bars),
            GMSCameraPosition::cameraWithLatitude(kSearchStartLatitude, kSearchStartLongitude, kSearchZoom)));
    }
    BaseViewController::loadMaps();
}

// ---------------------------------------------------------------------------
// Taking a mode down and setting one up

namespace {
// A function-local static is built at its first use, so the plotting library can register its
// hooks however early it starts. The hooks are shared by all instances of this screen.
SearchViewController::PlottingHooks& plottingHooks() {
    static SearchViewController::PlottingHooks hooks;
    return hooks;
}
}  // namespace

// Accepts null, since resetView passes buttons that may not have been made yet.
void SearchViewController::takeOffScreen(const std::shared_ptr<UIView>& view) {
    if (view) view->removeFromSuperview();
}

void SearchViewController::resetView() {
    setTitle("");
    for (const auto& button :
         {confirmBtn_, confirmLocationButton_, epConfirmBtn_, directionsBtn_, showListBranchBtn_, showListProjectBtn_})
        takeOffScreen(button);
    clearMap();
    if (plottingHooks().reset) plottingHooks().reset(*this);
    setTypeHelpMenu("");
    // Panels stay in the map for reuse and only leave the screen. The four types with a dismiss of
    // their own are tried in turn; another panel just loses its view, and only if that view is
    // loaded.
    for (auto& [mode, panel] : panels_) {
        panel->removeFromParentViewController();
        if (auto object = std::dynamic_pointer_cast<SearchObjectOptionViewController>(panel)) object->dismiss();
        else if (auto place = std::dynamic_pointer_cast<SearchAddressViewController>(panel)) place->dismiss();
        else if (auto contract = std::dynamic_pointer_cast<SearchContractViewController>(panel)) contract->dismiss();
        else if (auto bookport = std::dynamic_pointer_cast<SearchDestroyBookPortViewController>(panel)) bookport->dismiss();
        else if (panel->isViewLoaded()) takeOffScreen(panel->view());
    }
    // The cable panel is kept by the openers and not in panels_, so the loop above does not reach
    // it.
    if (auto cable = searchCableView()) {
        cable->removeFromParentViewController();
        cable->dismiss();
    }
    auto map = mapView_();
    if (!map) return;
    // An existing marker keeps its position across modes, so the new mode starts where the last
    // one stood; the return below prevents a second marker from being made.
    if (MarkerLocaltion_) {
        CLLocationCoordinate2D position = MarkerLocaltion_->position();
        handPositionToPanels(position);
        map->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(position, kSearchZoom));
        // Back on the map once the camera has started towards it.
        MarkerLocaltion_->setMap(map);
        return;
    }
    // Before the first fix the device position reads as (0, 0).
    auto device = VeveHelper::positionWith(deviceLocation()).value_or(CLLocationCoordinate2D{0, 0});
    makeLocationMarker(device);
    handPositionToPanels(device);
}

void SearchViewController::makeLocationMarker(CLLocationCoordinate2D position) {
    MarkerLocaltion_ = GMSMarker::markerWithPosition(position);
    MarkerLocaltion_->setAppearAnimation(kGMSMarkerAnimationPop);
    MarkerLocaltion_->setTitle(kLocationMarkerText);
    MarkerLocaltion_->setSnippet(kLocationMarkerText);
    // The marker is moved by location fixes and camera changes alone, so it neither takes taps nor
    // can be dragged.
    MarkerLocaltion_->setTappable(false);
    MarkerLocaltion_->setDraggable(false);
    MarkerLocaltion_->setZIndex(999);
    MarkerLocaltion_->setMap(mapView_());
}

void SearchViewController::handPositionToPanels(CLLocationCoordinate2D position) {
    // Before the device's first fix there is no position to search around
    // (the pin stands at (0, 0)): the panels get none and say so.
    bool fixed = locationManager() && locationManager()->location();
    // Whether there is a fix is asked of the location manager, not read from the coordinates, so a
    // position of (0, 0) needs no special case. The text describes the position passed in, which
    // can be the marker's instead of the device's.
    std::string text = fixed ? positionText(position) : "";
    if (auto object = searchObjectView()) object->setMylocation(text);
    if (auto cable = searchCableView()) cable->setMylocation(text);
}

void SearchViewController::createView() {
    // Shared flags and running loads go back to neutral before the mode table is read, so a mode's
    // own user default, such as "CTD", can be raised again below.
    saveFlag("CTD", false);
    saveFlag("reset_CTD", false);
    stopGetPoleWithLocation();
    stopGetLoadNearTapDiem();
    stopLoading();
    ShareData::instance()->setGetListContainerStation("false");
    auto values = ShareValues::instance();
    values->setSearchType_getLocationAcceptance("false");
    // Mode 12 is the acceptance position itself, so entering it leaves this value as it was found.
    if (search_type_ != 12) values->setUpdatedPoint_getLocationAcceptance("false");
    if (auto map = mapView_()) map->setPadding(UIEdgeInsetsMake(0, 0, 10, 0));

    // A value outside the table gives no mode: the shared clean-up above still applies, title and
    // buttons stay, and the camera goes to the current location.
    auto mode = modeOf(search_type_);
    if (mode) {
        setTitle(mode->title);
        applyRightButton(mode->rightButton);
        if (!mode->userDefault.empty()) saveFlag(mode->userDefault.c_str(), mode->userDefaultValue);
        // The set-up runs last, so it finds the title, right button and user default in place and
        // may change them.
        if (mode->setUp) mode->setUp(*this);
    }
    // Repeated after the set-up because panels made by it missed the position handed over in
    // resetView.
    if (MarkerLocaltion_) handPositionToPanels(MarkerLocaltion_->position());
    // The pole modes zoom to 23 on the marker and return, even without a marker or map; going on
    // to showCurrentLocation would move the camera away from the pin.
    if (mode && mode->camera == Camera::pin) {
        if (MarkerLocaltion_ && mapView_())
            mapView_()->animateToCameraPosition(
                GMSCameraPosition::cameraWithTarget(MarkerLocaltion_->position(), kPoleModeZoom));
        return;
    }
    showCurrentLocation();
}

void SearchViewController::applyRightButton(RightButton button) {
    auto navigation = navigationItem();
    switch (button) {
    case RightButton::unchanged:
        return;
    case RightButton::scanner:
        navigation->setRightBarButtonItem(rightMenuBarButtonItem());
        return;
    case RightButton::disabled:
        // The item stays in the bar but is made invisible by its clear tint and stops reacting.
        // Without an item there is nothing to do.
        if (auto item = navigation->rightBarButtonItem()) {
            item->setEnabled(false);
            item->setTintColor(UIColor::clearColor());
        }
        return;
    case RightButton::none:
        navigation->setRightBarButtonItem(nullptr);
        return;
    }
}

// ---------------------------------------------------------------------------
// The pole client's loads

namespace {
struct LoadStops {
    std::function<void()> poles;
    std::function<void()> points;
};
LoadStops& loadStops() {
    static LoadStops stops;
    return stops;
}
}  // namespace

void SearchViewController::registerLoadStops(std::function<void()> stopPoles, std::function<void()> stopPoints) {
    // A later registration replaces both functions, so the two stops have to be given together.
    loadStops() = {std::move(stopPoles), std::move(stopPoints)};
}

// Does nothing to the loads until a stop is registered, but still ends the overlay. That overlay
// and the "Loading" flag are shared with stopGetLoadNearTapDiem, so either method ends the display
// for both kinds of load.
void SearchViewController::stopGetPoleWithLocation() {
    if (loadStops().poles) loadStops().poles();
    stopLoading();
    saveFlag("Loading", false);
}

void SearchViewController::stopGetLoadNearTapDiem() {
    if (loadStops().points) loadStops().points();
    stopLoading();
    saveFlag("Loading", false);
}

// ---------------------------------------------------------------------------
// Bar buttons

void SearchViewController::setupMenuBarButtonItems() {
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> SearchViewController::leftMenuBarButtonItem() {
    // Building the button has a side effect: loads in flight are cancelled on each call, so this
    // is not a plain getter.
    stopGetPoleWithLocation();
    stopGetLoadNearTapDiem();
    if (ShareValues::instance()->searchType_getLocationAcceptance() == "true") {
        // The bar item is held by this screen's navigation item, so its action captures the screen
        // weakly to avoid a cycle.
        auto weak = weakSearch();
        auto item = UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_prev"), UIBarButtonItemStylePlain, [weak] {
            if (auto self = weak.lock()) self->backAction();
        });
        item->setOutletName("ic_prev");
        item->setAccessibilityLabel("Quay lại");
        return item;
    }
    return BaseViewController::leftMenuBarButtonItem();
}

void SearchViewController::backAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void SearchViewController::backButtonPressed() { backAction(); }

void SearchViewController::updateNaviControllerTitle(const std::string& title) {
    if (delegateSearchView_) delegateSearchView_->updateNaviControllerTitle(title, shared_from_this());
}

// ---------------------------------------------------------------------------
// Location and camera

void SearchViewController::locationManager(CLLocationManager& manager, const CLLocation& fix,
                                           const std::optional<CLLocation>& from) {
    BaseViewController::locationManager(manager, fix, from);
    CLLocationCoordinate2D position = fix.coordinate();
    // Panels get each new fix at once, so a radius search started from them uses the latest
    // position.
    handPositionToPanels(position);
    currentLat_ = position.latitude;
    currentLong_ = position.longitude;
    openers_->setDevicePosition(currentLat_, currentLong_);
    // Normally resetView has already made the marker, at (0, 0) if there was no fix, and it is
    // moved here. It is made here when resetView had no map to put it on.
    if (MarkerLocaltion_) MarkerLocaltion_->setPosition(position);
    else makeLocationMarker(position);
}

void SearchViewController::didChangeCameraPosition(const std::shared_ptr<GMSMapView>&,
                                                   const GMSCameraPosition& position) {
    // The marker follows the camera centre in every mode, even while it is off the map. This is
    // how the pin modes pick a point, and it is the position resetView returns to when the mode
    // changes.
    if (MarkerLocaltion_) MarkerLocaltion_->setPosition(position.target());
}

bool SearchViewController::pinMode() const {
    return search_type_ == 7 || search_type_ == 10 || search_type_ == 11 || search_type_ == 12;
}

void SearchViewController::setPinIcon(double stemHeight) {
    // Camera events can arrive before the marker exists.
    if (!MarkerLocaltion_) return;
    MarkerLocaltion_->setIcon(SiUtils::iconMarkerPinWithHeight(stemHeight, true));
}

void SearchViewController::willMove(const std::shared_ptr<GMSMapView>&, bool) {
    // In the pin modes the short stem of 8 shows that the map is moving. In other modes the marker
    // goes at the first camera movement, though the object and its position are kept.
    if (pinMode()) setPinIcon(8);
    else if (MarkerLocaltion_) MarkerLocaltion_->setMap(nullptr);
}

void SearchViewController::idleAtCameraPosition(const std::shared_ptr<GMSMapView>&, const GMSCameraPosition&) {
    // The marker is taken off here again because resetView puts it back on the map after starting
    // its camera animation, which can be later than willMove.
    if (pinMode()) setPinIcon(18);
    else if (MarkerLocaltion_) MarkerLocaltion_->setMap(nullptr);
}

// ---- Port screens -----------------------------------------------------------

void SearchViewController::bookPortAdslVC(const std::string& name, const std::string& cabType,
                                          const std::shared_ptr<UIViewController>& viewController) {
    // Before the view load there are no openers and the call is dropped; the three methods below
    // behave the same way.
    if (openers_) openers_->bookPortAdslVC(name, cabType, viewController);
}

void SearchViewController::bookPortPonVC(const std::string& name, const std::string& cabType, double TapDiemLat,
                                         double TapDiemLong, double CurrentLat, double CurrentLong,
                                         const std::shared_ptr<UIViewController>& viewController) {
    if (openers_) openers_->bookPortPonVC(name, cabType, TapDiemLat, TapDiemLong, CurrentLat, CurrentLong, viewController);
}

void SearchViewController::updateStatusPortVC(const std::string& name, const std::string& cabType,
                                              const std::shared_ptr<UIViewController>& viewController) {
    if (openers_) openers_->updateStatusPortVC(name, cabType, viewController);
}

void SearchViewController::upLinkVC(const std::string& name, const std::string& cabType,
                                    const std::shared_ptr<UIViewController>& viewController) {
    if (openers_) openers_->upLinkVC(name, cabType, viewController);
}

// ---------------------------------------------------------------------------
// Touches and marker drags handed to plotting

void SearchViewController::registerPlottingHooks(PlottingHooks hooks) { plottingHooks() = std::move(hooks); }

void SearchViewController::touchesBegan(const std::vector<UITouch>& touches) {
    BaseViewController::touchesBegan(touches);
    // The hooks are empty until the plotting library registers them; touches then get the base
    // handling alone.
    if (plottingHooks().touchesBegan) plottingHooks().touchesBegan(*this, touches);
}

void SearchViewController::touchesMoved(const std::vector<UITouch>& touches) {
    if (plottingHooks().touchesMoved) plottingHooks().touchesMoved(*this, touches);
}

void SearchViewController::touchesEnded(const std::vector<UITouch>& touches) {
    BaseViewController::touchesEnded(touches);
    if (plottingHooks().touchesEnded) plottingHooks().touchesEnded(*this, touches);
}

// A touch taken away ends the drag of the sheet as a lifted finger would.
void SearchViewController::touchesCancelled(const std::vector<UITouch>& touches) {
    if (plottingHooks().touchesEnded) plottingHooks().touchesEnded(*this, touches);
}

void SearchViewController::didBeginDraggingMarker(const std::shared_ptr<GMSMapView>& mapView,
                                                  const std::shared_ptr<GMSMarker>& marker) {
    BaseViewController::didBeginDraggingMarker(mapView, marker);
    // The base screen is told of the drag in any case, but the hook is skipped for a null marker,
    // so plotting code can use the marker without a check.
    if (plottingHooks().dragBegan && marker) plottingHooks().dragBegan(*this, marker);
}

void SearchViewController::didEndDraggingMarker(const std::shared_ptr<GMSMapView>& mapView,
                                                const std::shared_ptr<GMSMarker>& marker) {
    BaseViewController::didEndDraggingMarker(mapView, marker);
    if (plottingHooks().dragEnded && marker) plottingHooks().dragEnded(*this, marker);
}
