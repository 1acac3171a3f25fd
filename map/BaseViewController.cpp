// The base map screen: life cycle, camera and position, bar buttons, the
// side-menu hook, the map-type chooser and the default scan handler. The
// tools are in BaseViewControllerTools.cpp.
#include "foundation/controls/BarButtons.h"
#include "foundation/utilities/AppLog.h"
#include "map/BaseViewController.h"


#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/controls/CustomUISearchbar.h"
#include "map/MapShellLinks.h"
#include "map/SearchOptionViewController.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"

namespace {
// Loading runs in two stages: loadView builds a plain layout with the floating tool button, then
// viewDidLoad sets the bar button, listens for side-menu events, starts the location manager and
// calls loadMaps, which makes the map the root view and moves the layout's views onto it. The
// first position then reaches locationManager, which may move the camera, depending on flags in
// ShareValues and ShareData, and stops the updates. Button and notification callbacks hold weak
// pointers to the screen, so they do nothing once it is gone. The map-type chooser and the cable
// panel are loaded on first use and kept.
constexpr const char* kReaderNib = "QRCodeReaderViewController";
constexpr const char* kMapTypeNib = "MapTypeViewController";
constexpr const char* kCablePanelNib = "SearchCableViewController";
// The cable type a scanned label is searched as (PON).
constexpr const char* kScannedCableType = "2";
// Replaces kDefaultZoom for one camera move when the acceptance search flag is "true"; 18 is
// closer in than 15.
constexpr float kAcceptanceZoom = 18;
constexpr CGFloat kMapTypeButtonSize = 40;
// Measured up from the bottom edge of the screen, not down from the top: on a screen 667 high the
// panel starts at 667 - 145 = 522.
constexpr CGFloat kMapTypePanelTop = 145;
constexpr CGFloat kMapTypePanelHeight = 185;
constexpr CGFloat kToolButtonSize = 44;
}  // namespace

BaseViewController::BaseViewController(const std::string& nibName) : UIViewController(nibName) {}

// viewDidLoad registers the menu observer with this pointer as its owner, and the same key takes
// it out here. The block's weak pointer makes a late event harmless, but the registration itself
// has to be removed.
BaseViewController::~BaseViewController() { NSNotificationCenter::defaultCenter().removeObserverOwner(this); }

std::weak_ptr<BaseViewController> BaseViewController::weakBase() { return sharedAs<BaseViewController>(); }

GMSCameraPosition BaseViewController::defaultCamera() {
    return GMSCameraPosition::cameraWithLatitude(kDefaultLatitude, kDefaultLongitude, kDefaultZoom);
}

void BaseViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(bounds);
    moreSettingMapBtn_ = UIButton::buttonWithType(UIButtonTypeCustom);
    // Keeps 16 free at the right and 120 below the button: a 375 by 667 screen puts it at x 315, y
    // 503.
    moreSettingMapBtn_->setFrame(CGRectMake(bounds.size.width - kToolButtonSize - 16,
                                            bounds.size.height - kToolButtonSize - 120, kToolButtonSize,
                                            kToolButtonSize));
    moreSettingMapBtn_->setImage(UIImage::imageNamed("ic_moreSettingMap"));
    moreSettingMapBtn_->setOutletName("moreSettingMapBtn");
    moreSettingMapBtn_->setAccessibilityLabel("Công cụ bản đồ");
    // The screen owns the button and the button owns its block, so a strong pointer captured here
    // would form a cycle and keep the screen alive.
    auto weak = weakBase();
    moreSettingMapBtn_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->moreSettingMapFloatBtnAction();
        },
        UIControlEventTouchUpInside);
    root->addSubview(moreSettingMapBtn_);
    setView(root);
}

void BaseViewController::viewDidLoad() {
    setTitle("");
    UIViewController::viewDidLoad();
    setupMenuBarButtonItems();
    auto weak = weakBase();
    NSNotificationCenter::defaultCenter().addObserverForName(
        SideMenuStateNotificationEvent,
        [weak](const NSNotification& notification) {
            if (auto self = weak.lock()) self->menuStateEventOccurred(notification);
        },
        this);
    MapShellLinks::startPositionRelay();
    locationManager_ = std::make_shared<CLLocationManager>();
    locationManager_->setDelegate(std::static_pointer_cast<CLLocationManagerDelegate>(sharedAs<BaseViewController>()));
    locationManager_->setDistanceFilter(kCLDistanceFilterNone);
    locationManager_->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
    locationManager_->startUpdatingLocation();
    // Needs the location manager made above: loadMaps calls showCurrentLocation, which returns
    // before asking for permission when there is none.
    loadMaps();
}

void BaseViewController::loadMaps() {
    auto camera = defaultCamera();
    // A map given earlier through setMapView_ is kept. Otherwise one is made with an empty frame,
    // which the layout's frame replaces below.
    if (!mapView_field_) mapView_field_ = GMSMapView::mapWithFrame(CGRectZero, camera);
    auto map = mapView_field_;
    map->setOutletName("mapView_");
    map->setDelegate(std::static_pointer_cast<GMSMapViewDelegate>(sharedAs<BaseViewController>()));
    map->setMyLocationEnabled(true);
    map->settings().compassButton = true;
    map->settings().myLocationButton = true;
    // The map becomes the root view; what the layout placed lies on it.
    auto layout = isViewLoaded() ? view() : nullptr;
    if (layout && layout != map) {
        map->setFrame(layout->frame());
        // auto makes a copy of the list, so the loop is not disturbed when addSubview takes a view
        // away from the layout. Going through it in order keeps the views stacked as they were.
        auto views = layout->subviews();
        for (auto& v : views) map->addSubview(v);
    }
    // From here on view() is the map, and the chooser button added below lies on it. On a repeated
    // call the layout is the map itself, so the move above is skipped.
    setView(map);
    showCurrentLocation();
    init_btn_changeMapType();
}

// %f gives six decimals whatever the precision of the fix: the default position would read
// "(10.823611, 106.626606)". Callers must expect the empty string, both without a manager and
// without a fix.
std::string BaseViewController::deviceLocation() const {
    auto fix = locationManager_ ? locationManager_->location() : std::nullopt;
    if (!fix) return "";
    char text[64];
    std::snprintf(text, sizeof text, "(%f, %f)", fix->coordinate().latitude, fix->coordinate().longitude);
    return text;
}

void BaseViewController::showCurrentLocation() {
    if (mapView_field_) mapView_field_->setMyLocationEnabled(true);
    if (!locationManager_) return;
    locationManager_->requestWhenInUseAuthorization();
    locationManager_->requestAlwaysAuthorization();
    locationManager_->startUpdatingLocation();
}

// Each path through this handler stops the updates, which is what limits the camera to one move
// per start. The two early returns come first because in those states the map's position belongs
// to another task and must not jump to the device.
void BaseViewController::locationManager(CLLocationManager&, const CLLocation& fix, const std::optional<CLLocation>&) {
    auto values = ShareValues::instance();
    auto stop = [this] {
        if (locationManager_) locationManager_->stopUpdatingLocation();
    };
    if (values->updatedPoint_getLocationAcceptance() == "true") {
        // Acceptance is picking a point's position on the map.
        stop();
        return;
    }
    if (ShareData::instance()->getListContainerStation() == "true") {
        // The map shows the container-station list.
        stop();
        return;
    }
    float zoom = kDefaultZoom;
    bool acceptanceSearch = values->searchType_getLocationAcceptance() == "true";
    if (acceptanceSearch) zoom = kAcceptanceZoom;
    if (mapView_field_) mapView_field_->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(fix.coordinate(), zoom));
    stop();
    // The flag serves a single move: this fix goes to zoom 18 and the next one, unless the flag is
    // set again, to 15. The early returns above leave it untouched, so it then waits for a later
    // fix.
    if (acceptanceSearch) values->setSearchType_getLocationAcceptance("false");
}

// ---------------------------------------------------------------------------
// Map type

void BaseViewController::init_btn_changeMapType() {
    if (!mapView_field_) return;
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // Leaves 10 free at the right edge: on a width of 375 the button runs from 325 to 365.
    button->setFrame(CGRectMake(width - 50, 50, kMapTypeButtonSize, kMapTypeButtonSize));
    button->setBackgroundColor(UIColor::whiteColor());
    button->setImage(UIImage::imageNamed("ic_layer"), UIControlStateNormal);
    button->setOutletName("btn_changeMapType");
    button->setAccessibilityLabel("Loại bản đồ");
    auto layer = button->layer();
    layer->setCornerRadius(kMapTypeButtonSize / 2);
    // The shadow is drawn outside the layer's bounds, so clipping to them would cut it off. The
    // corner radius of half the size makes the button round.
    layer->setMasksToBounds(false);
    layer->setShadowColor(UIColor::grayColor());
    layer->setShadowOffset(CGSizeMake(-1, 3));
    layer->setShadowRadius(1.5);
    layer->setShadowOpacity(0.9f);
    auto weak = weakBase();
    button->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->btn_changeMapType();
        },
        UIControlEventTouchUpInside);
    mapView_field_->addSubview(button);
    mapTypeButton_ = button;
}

void BaseViewController::btn_changeMapType() {
    // Kept after closing, so a second tap shows the same chooser again. If the nib gives no such
    // controller, the tap does nothing and the next one tries again.
    if (!mapTypeVC_) mapTypeVC_ = ScreenFactory::loadNibAs<MapTypeViewController>(kMapTypeNib);
    if (!mapTypeVC_) return;
    mapTypeVC_->setDelegate(std::static_pointer_cast<MapTypeViewControllerDelegate>(sharedAs<BaseViewController>()));
    presentPopupViewController(mapTypeVC_, PopupViewAnimationFade);
    CGRect screen = UIScreen::mainScreen().bounds();
    // Set after presenting, so this frame replaces whatever the view had when the popup was put
    // up.
    mapTypeVC_->view()->setFrame(
        CGRectMake(0, screen.size.height - kMapTypePanelTop, screen.size.width, kMapTypePanelHeight));
}

// The strings are keys that must match the sender's exactly, including the spelling "terrian".
// Another string leaves the current map type as it is.
void BaseViewController::changeMapType(const std::string& type) {
    if (!mapView_field_) return;
    if (type == "default") mapView_field_->setMapType(kGMSTypeNormal);
    else if (type == "satellite") mapView_field_->setMapType(kGMSTypeSatellite);
    else if (type == "terrian") mapView_field_->setMapType(kGMSTypeTerrain);
}

// Takes the popup off but keeps the controller for the next btn_changeMapType.
void BaseViewController::closeMapTypeVC() {
    if (mapTypeVC_) dismissPopupViewController(mapTypeVC_, PopupViewAnimationFade);
}

// ---------------------------------------------------------------------------
// Bar buttons and the side menu

std::shared_ptr<UIBarButtonItem> BaseViewController::barButton(const std::string& imageName,
                                                               void (BaseViewController::*action)()) {
    auto weak = weakBase();
    // Calling through a pointer to member still dispatches virtually, so a subclass that overrides
    // backButtonPressed or a side-menu handler gets its own version run although the base's
    // address is passed in.
    return BarButtons::withImage(imageName, "", [weak, action] {
        if (auto self = weak.lock()) ((*self).*action)();
    });
}

void BaseViewController::setupMenuBarButtonItems() {
    auto container = menuContainerViewController();
    auto nav = navigationController();
    // The back button appears only when the menu is closed and another screen lies below this one
    // in the navigation stack. A screen without a navigation controller, or with an empty stack,
    // counts as first and gets the menu button.
    bool menuOpen = container && container->menuState() != SideMenuStateClosed;
    bool first = !nav || nav->viewControllers().empty() || nav->viewControllers().front() == shared_from_this();
    navigationItem()->setLeftBarButtonItem(menuOpen || first ? leftMenuBarButtonItem() : backBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> BaseViewController::leftMenuBarButtonItem() {
    auto item = barButton("ic_menu_left", &BaseViewController::leftSideMenuButtonPressed);
    item->setAccessibilityLabel("Menu");
    return item;
}

std::shared_ptr<UIBarButtonItem> BaseViewController::rightMenuBarButtonItem() {
    auto item = barButton("ic_scan_qrcode", &BaseViewController::rightSideMenuButtonPressed);
    item->setAccessibilityLabel("Quét mã QR");
    return item;
}

std::shared_ptr<UIBarButtonItem> BaseViewController::backBarButtonItem() {
    auto item = barButton("ic_prev", &BaseViewController::backButtonPressed);
    item->setAccessibilityLabel("Quay lại");
    return item;
}

void BaseViewController::backButtonPressed() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void BaseViewController::leftSideMenuButtonPressed() {
    BarButtons::toggleLeftMenuAndSetUp(weakBase());
}

// Makes a new reader for each press, unlike the chooser and the cable panel. The screen is its
// delegate, and CloseQRCodeReaderVC, which a subclass may override, takes the scanned text.
void BaseViewController::rightSideMenuButtonPressed() {
    auto reader = ScreenFactory::loadNibAs<QRCodeReaderViewController>(kReaderNib);
    if (!reader) return;
    reader->setFlagBtnScan(QRCodeReaderViewController::kRightMenuButton);
    reader->setDelegate(std::static_pointer_cast<QRCodeReaderViewControllerDelegate>(sharedAs<BaseViewController>()));
    presentViewController(reader, true);
}

void BaseViewController::menuStateEventOccurred(const NSNotification& notification) {
    auto event = notification.userInfo.find(SideMenuStateEventTypeKey);
    // The event type travels as text, so the enum value is turned into a string before comparing.
    // A notification without the key is ignored.
    if (event == notification.userInfo.end() || event->second != std::to_string(SideMenuStateEventMenuDidOpen)) return;
    auto container = menuContainerViewController();
    // The did-open event alone does not tell which side opened, so the container's state is
    // checked before the left menu is reloaded.
    if (!container || container->menuState() != SideMenuStateLeftMenuOpen) return;
    MapShellLinks::reloadSideMenu(container->leftMenuViewController());
}

void BaseViewController::moreSettingMapFloatBtnAction() {
    showMenuFromButton(moreSettingMapBtn_, FloatingActionMenuDirectionUp);
}

void BaseViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    // Closes an open drawer before the screen goes, so that it is not still open on return.
    if (rightMenuView_ && rightMenuView_->isOpen()) rightMenuView_->close();
}

// ---------------------------------------------------------------------------
// Alerts and the overlay

void BaseViewController::showAlertBox(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(shared_from_this(), title, message, "OK");
}

void BaseViewController::showAlertProcessing(const std::string& title, const std::string& message) {
    showAlertBox(title, message);
}

void BaseViewController::showLoading() {
    if (!hud_) hud_ = ProgressHUD::showHUDAddedTo(view(), true);
}

// Hides the overlays on the view, then removes the held one at once instead of leaving it to the
// animation. Resetting hud_ matters: showLoading makes a new overlay only when it is null.
void BaseViewController::stopLoading() {
    ProgressHUD::hideAllHUDsForView(view(), true);
    if (hud_) hud_->removeFromSuperview();
    hud_.reset();
}

// ---------------------------------------------------------------------------
// The default scan handler and the cable search panel's results

void BaseViewController::CloseQRCodeReaderVC(const std::string& text) {
    if (!searchCableView_) {
        searchCableView_ = std::dynamic_pointer_cast<SearchOptionViewController>(ScreenFactory::loadNib(kCablePanelNib));
        auto panel = std::dynamic_pointer_cast<SearchCablePanel>(searchCableView_);
        // The loaded screen must be both a SearchOptionViewController and a SearchCablePanel. If
        // either cast fails the field is emptied again, so the next scan makes a fresh attempt and
        // the code after this block can rely on both types.
        if (!panel) {
            searchCableView_.reset();
            AppLog::log(std::string("BaseViewController: no cable search panel (nib ") + kCablePanelNib +
                        "); the scanned text is not searched");
            return;
        }
        panel->setDelegate(std::static_pointer_cast<SearchCableDelegate>(sharedAs<BaseViewController>()));
    }
    auto panel = std::dynamic_pointer_cast<SearchCablePanel>(searchCableView_);
    // The search field belongs to the panel's view, so the view is loaded before the field is
    // asked for.
    searchCableView_->loadViewIfNeeded();
    auto field = panel->txt_SearcCablehBar();
    if (field) field->setText(text);
    searchCableView_->setCurrentCableType(kScannedCableType);
    // Starts the search as if typing had been finished, so the text and the cable type must be set
    // first. An empty scan clears the field and searches nothing.
    if (field && !field->text().empty()) panel->doneKeyboard();
}

void BaseViewController::searchCableResult(const std::shared_ptr<CableLineRecord>&) {}

void BaseViewController::searchCabbleResultByRadius(const std::vector<std::shared_ptr<CableLineRecord>>&,
                                                    const std::string&, const std::string&) {}
