/*
 * Shows agencies as labelled markers on a map, lets the user place a pin for a new or moved
 * agency, and lays the agency detail over the map in a panel that opens and collapses. A run
 * starts in setUpScreen, which resets the screen and opens the province popup; its answer either
 * frees the pin for placing or loads the agencies of the region. Tapping an agency, or going on
 * from a placed pin, puts a DetailAgencyModel in ShareData and then opens the panel. actionType_
 * picks the branch at most steps, updatePin_ says whether MarkerLocaltion_ follows the camera, and
 * currentLat_ and currentLong_ hold the position that is turned into text for the agency. After a
 * save or a recall the screen starts over for an insert, and otherwise reloads the list around the
 * agency last tapped.
 */
#include "agencies/AgencyMapViewController.h"

#include <cmath>
#include <cstdio>

#include "agencies/ObjectProxyAgency.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/MarkerLabelImage.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ScreenFactory.h"

namespace {
// The modes compared with actionType_ here. They are matched as whole strings, capital and odd
// spelling included, so a change must also reach whatever hands a mode in. Only kUpdate and kMoved
// are ever assigned in this class; kInsert and kSearch come from outside.
constexpr const char* kInsert = "insert";
constexpr const char* kSearch = "Search";
constexpr const char* kUpdate = "update";
constexpr const char* kMoved = "update_location_agnecy";
constexpr const char* kEmptyProvince = "Không tìm thấy đại lý nào. Vui lòng chọn tỉnh thành khác";
constexpr const char* kNoPhoto = "Phải có ít nhất 1 ảnh của đại lý. Vui lòng chụp ảnh của đại lý!";
constexpr const char* kLeave = "Chưa lưu dữ liệu. Bạn có chắc chắn muốn thoát ?";

const UIColor& agencyBorder() {
    static const UIColor color(68 / 255.0, 138 / 255.0, 1, 1);
    return color;
}
const UIColor& agencyHighlight() {
    static const UIColor color(156 / 255.0, 213 / 255.0, 244 / 255.0, 1);
    return color;
}

// Takes back the agency ID that agencyMarker's callers put before the slash: "12/agency" gives
// "12". A snippet without a slash is returned whole.
std::string idOfSnippet(const std::string& snippet) {
    size_t slash = snippet.find('/');
    return slash == std::string::npos ? snippet : snippet.substr(0, slash);
}
}  // namespace

AgencyMapViewController::AgencyMapViewController() : BaseAgencyViewController() {}

// Binds a button to a member function. The action holds the controller weakly, because the
// controller owns its buttons and a strong capture would keep both alive for good; a tap after the
// controller is gone does nothing.
std::shared_ptr<UIButton> AgencyMapViewController::makeButton(const std::string& outlet, const std::string& title,
                                                              CGRect frame, void (AgencyMapViewController::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setOutletName(outlet);
    if (!title.empty()) button->setTitle(title);
    auto weak = weakAs<AgencyMapViewController>();
    button->addTarget(
        [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        },
        UIControlEventTouchUpInside);
    return button;
}

void AgencyMapViewController::loadView() {
    // The order of the subviews is their stacking order. The map's container goes in first so that
    // everything else lies over it, and vDetail_ goes in last so that the opened panel covers the
    // search area and the buttons.
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    CGFloat height = bounds.size.height;
    auto root = std::make_shared<UIView>(bounds);
    vContentMap_ = std::make_shared<UIView>(bounds);
    vContentMap_->setOutletName("vContentMap");
    root->addSubview(vContentMap_);
    vSearch_ = std::make_shared<UIView>(CGRectMake(0, 0, width, heightMinSearch_));
    vSearch_->setOutletName("vSearch");
    vSearch_->setHidden(true);
    root->addSubview(vSearch_);
    btnFillterInfo_ = makeButton("btnFillterInfo", "Tỉnh thành", CGRectMake(width - 60, 60, 44, 44),
                                 &AgencyMapViewController::btnFillterInfoTouchUp);
    btnMapType_ = makeButton("btnMapType", "", CGRectMake(width - 60, 110, 40, 40),
                             &AgencyMapViewController::btn_changeMapType);
    btnMapType_->setAccessibilityLabel("Loại bản đồ");
    btnConfirmLocation_ = makeButton("btnConfirmLocation", "Xác nhận vị trí",
                                     CGRectMake(width / 4, height - 60, width / 2, 40),
                                     &AgencyMapViewController::btnConfirmTouchUp);
    btnConfirmLocation_->setHidden(true);
    for (const auto& b : {btnFillterInfo_, btnMapType_, btnConfirmLocation_}) root->addSubview(b);
    vDetail_ = std::make_shared<UIView>(CGRectMake(0, height - headerHeight_, width, headerHeight_));
    vDetail_->setOutletName("vDetail");
    vDetail_->setBackgroundColor(UIColor::whiteColor());
    vDetail_->setHidden(true);
    vHeaderDetail_ = std::make_shared<UIView>(CGRectMake(0, 0, width, headerHeight_));
    vHeaderDetail_->setOutletName("vHeaderDetail");
    lblTitleDetail_ = std::make_shared<UILabel>(CGRectMake(50, 0, width - 150, headerHeight_));
    lblTitleDetail_->setOutletName("lblTitleDetail");
    btnBack_ = makeButton("btnBack", "Quay lại", CGRectMake(0, 0, 44, headerHeight_), &AgencyMapViewController::btnBackTouchUp);
    btnUpload_ = makeButton("btnUpload", "Lưu", CGRectMake(width - 100, 0, 44, headerHeight_),
                            &AgencyMapViewController::btnUploadTouchUp);
    btnDelete_ = makeButton("btnDelete", "Thu hồi", CGRectMake(width - 50, 0, 44, headerHeight_),
                            &AgencyMapViewController::btnDeleteTouchUp);
    arrowImageTimeLine_ = std::make_shared<UIImageView>(CGRectMake(width / 2 - 8, 2, 16, 8));
    for (const auto& v : std::vector<std::shared_ptr<UIView>>{lblTitleDetail_, btnBack_, btnUpload_, btnDelete_,
                                                              arrowImageTimeLine_})
        vHeaderDetail_->addSubview(v);
    vDetail_->addSubview(vHeaderDetail_);
    root->addSubview(vDetail_);
    setView(root);
}

void AgencyMapViewController::viewDidLoad() {
    BaseAgencyViewController::viewDidLoad();
    setUpScreen();
}

// The location manager's fix wins over the map's own. An empty result means neither has a position
// yet, and callers must handle that case.
std::optional<CLLocationCoordinate2D> AgencyMapViewController::deviceFix() const {
    if (locationManager_)
        if (auto fix = locationManager_->location()) return fix->coordinate();
    if (mapView_)
        if (auto fix = mapView_->myLocation()) return fix->coordinate();
    return std::nullopt;
}

// Runs at load, and again after a confirmed "back" and after a saved insert, so it has to undo
// whatever the former run left: selection, markers, panel and list. The map view itself is built
// once and kept.
void AgencyMapViewController::setUpScreen() {
    zoom_ = 16;
    heightMinSearch_ = 50;
    heightMaxSearch_ = 300;
    btnConfirmMinBottom_ = 20;
    btnConfirmMaxBottom_ = 60;
    markerSelected_.reset();
    btnMapType_->layer()->setCornerRadius(20);
    btnMapType_->setClipsToBounds(false);
    btnMapType_->layer()->setShadowOffset(CGSizeMake(-1, 3));
    btnMapType_->layer()->setShadowRadius(1.5);
    btnMapType_->layer()->setShadowOpacity(0.9f);
    btnMapType_->layer()->setShadowColor(UIColor::grayColor());
    if (MarkerLocaltion_ && mapView_) mapView_->clear();
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());

    locationManager_ = std::make_shared<CLLocationManager>();
    locationManager_->setDelegate(sharedAs<AgencyMapViewController>());
    locationManager_->setDistanceFilter(kCLDistanceFilterNone);
    locationManager_->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
    locationManager_->requestWhenInUseAuthorization();
    locationManager_->requestAlwaysAuthorization();
    locationManager_->startUpdatingLocation();
    // Read before the map is built, because the first camera is set from these coordinates. When
    // there is no fix yet, startedAtFix_ stays false and the first location update does the
    // centring instead.
    auto fix = deviceFix();
    startedAtFix_ = fix.has_value();
    if (fix) {
        currentLat_ = fix->latitude;
        currentLong_ = fix->longitude;
    }
    if (!mapView_) {
        mapView_ = GMSMapView::mapWithFrame(
            UIScreen::mainScreen().bounds(),
            GMSCameraPosition::cameraWithLatitude(currentLat_, currentLong_, 15));
        mapView_->setOutletName("mapView");
        vContentMap_->addSubview(mapView_);
    }
    mapView_->setDelegate(sharedAs<AgencyMapViewController>());
    mapView_->setMyLocationEnabled(true);
    mapView_->settings().compassButton = true;
    mapView_->settings().myLocationButton = true;

    // The panel must be back in its collapsed place before its origin is stored, since
    // collapseDetail later uses that y. Taken from an open panel it would be 0, and the strip
    // would collapse to the top of the screen.
    hideDetail();
    dropDetail();
    pointDetaiDefault_ = vDetail_->frame().origin;
    makerList_.clear();
    btnFillterInfo_->setHidden(false);
    // The popup slides up once the screen is on the window.
    VeveHelper::dispatchMain([weak = weakAs<AgencyMapViewController>()] {
        if (auto self = weak.lock()) self->btnFillterInfoTouchUp();
    });

    // For an insert the pin is free at once, but the confirm button stays hidden until
    // confirmButtonWith reports a province.
    if (actionType_ == kInsert) {
        setTitle("Thêm mới đại lý");
        btnConfirmLocation_->setHidden(true);
        configBtnConfirm(true);
        placePin();
    } else if (actionType_ == kSearch) {
        // This call hides the province button that was shown a few lines above, and puts the next
        // button in the navigation bar.
        configBtnConfirm(false, false);
        setTitle("Tìm kiếm đại lý");
        vSearch_->setHidden(false);
        if (searchVctrl_) searchVctrl_->view()->setHidden(true);
        btnConfirmLocation_->setHidden(true);
    }
    auto weak = weakAs<AgencyMapViewController>();
    auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
        if (auto self = weak.lock()) self->view()->endEditing(true);
    });
    tap->setDelegate(sharedAs<AgencyMapViewController>());
    // The tap is only there to close the keyboard, so it must not take the touch away from the
    // map; otherwise marker taps could be lost.
    tap->setCancelsTouchesInView(false);
    mapView_->addGestureRecognizer(tap);
    mapView_->settings().consumesGesturesInView = false;
}

// Puts a new pin on the map and makes it MarkerLocaltion_. With a marker already held, the pin
// starts at currentLat_ and currentLong_; without one, a device fix takes precedence over them.
// The marker held before is not taken off the map here, so a caller that wants it gone clears the
// map first.
void AgencyMapViewController::placePin() {
    CLLocationCoordinate2D position = CLLocationCoordinate2DMake(currentLat_, currentLong_);
    if (!MarkerLocaltion_)
        if (auto fix = deviceFix()) position = *fix;
    auto pin = GMSMarker::markerWithPosition(position);
    setPinIcon(pin, 18);
    // kPinOrder is also what marks a marker as a pin: didTapMarker ignores markers with this
    // order, and the first location update moves only such a marker.
    pin->setZIndex(kPinOrder);
    pin->setMap(mapView_);
    MarkerLocaltion_ = pin;
    currentLat_ = position.latitude;
    currentLong_ = position.longitude;
    moveCamera(position, static_cast<float>(zoom_));
}

void AgencyMapViewController::moveCamera(CLLocationCoordinate2D target, float zoom) {
    mapView_->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(target, zoom));
}

// The stem is the height handed to the pin image: 18 at rest and 8 while the camera moves, which
// makes the pin react to the drag.
void AgencyMapViewController::setPinIcon(const std::shared_ptr<GMSMarker>& pin, double stem) {
    pin->setIcon(SiUtils::iconMarkerPinWithHeight(stem, true));
    pin->setIconName("ic_Agency_pin");
}

std::shared_ptr<UIBarButtonItem> AgencyMapViewController::rightMenuBarButtonItem() {
    auto weak = weakAs<AgencyMapViewController>();
    auto item = UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_next"), UIBarButtonItemStylePlain, [weak] {
        if (auto self = weak.lock()) self->nextButtonPressed();
    });
    item->setOutletName("ic_next");
    return item;
}

// Switches between a free pin, which follows the camera and offers the province button, and a
// fixed one, which offers the next button instead. The bar item is therefore present only while
// the pin is fixed, so going on cannot race with a moving pin.
void AgencyMapViewController::configBtnConfirm(bool free, bool) {
    updatePin_ = free;
    if (free) {
        btnConfirmLocation_->setTitle("Xác nhận vị trí");
        btnFillterInfo_->setHidden(false);
        navigationItem()->setRightBarButtonItem(nullptr);
    } else {
        btnConfirmLocation_->setTitle("Cập nhật vị trí");
        btnFillterInfo_->setHidden(true);
        navigationItem()->setRightBarButtonItem(rightMenuBarButtonItem());
    }
}

// ==== The province choice =============================================================

void AgencyMapViewController::btnFillterInfoTouchUp() {
    // A new popup controller is made at each opening, so it gets the actionType_ of this moment.
    chooseInfoAgencyVCtrl_ = std::make_shared<ChooseInfoAgencyViewController>();
    chooseInfoAgencyVCtrl_->setDelegate(sharedAs<AgencyMapViewController>());
    chooseInfoAgencyVCtrl_->setActionType(actionType_);
    // vContent() is styled right below, and it exists only once the view has been loaded.
    chooseInfoAgencyVCtrl_->loadViewIfNeeded();
    chooseInfoAgencyVCtrl_->vContent()->layer()->setCornerRadius(6);
    VeveHelper::shadowWithView(chooseInfoAgencyVCtrl_->vContent(), UIColor(70 / 255.0, 159 / 255.0, 198 / 255.0, 1),
                               false, 6);
    presentPopupViewController(chooseInfoAgencyVCtrl_, PopupViewAnimationSlideBottomBottom);
    CGRect screen = UIScreen::mainScreen().bounds();
    CGRect frame = chooseInfoAgencyVCtrl_->view()->frame();
    // Keeps the popup's own height and aligns it to the bottom edge: a view 300 high on a screen
    // of 812 starts at y 512. It is set after the presentation, so it overrides the frame the
    // popup has by then.
    chooseInfoAgencyVCtrl_->view()->setFrame(
        CGRectMake(0, screen.size.height - frame.size.height, screen.size.width, frame.size.height));
}

void AgencyMapViewController::cancelButton() {
    if (chooseInfoAgencyVCtrl_) dismissPopupViewController(chooseInfoAgencyVCtrl_, PopupViewAnimationSlideBottomBottom);
}

// The argument is not used; the region comes from AgencyStore, and an absent one is sent as an
// empty string. In insert mode no list is loaded, the choice only uncovers the confirm button and
// frees the pin.
void AgencyMapViewController::confirmButtonWith(const std::string&) {
    cancelButton();
    if (actionType_ == kInsert) {
        btnConfirmLocation_->setHidden(false);
        configBtnConfirm(true);
        return;
    }
    dropDetail();
    addSearchVctrl();
    getListAgnecy(AgencyStore::regionId().value_or(""));
}

// ==== The search panel =================================================================

void AgencyMapViewController::addSearchVctrl() {
    if (!searchVctrl_) {
        searchVctrl_ = std::make_shared<SearchAgencyViewController>();
        searchVctrl_->setSearchAgencyDelegate(sharedAs<AgencyMapViewController>());
        // Index 0 puts the panel beneath anything else vSearch_ holds. The controller is created
        // once; later calls only show it again and bring it back to its collapsed height.
        vSearch_->insertSubview(searchVctrl_->view(), 0);
        addChildViewController(searchVctrl_);
    }
    CGRect area = vSearch_->frame();
    area.size.height = heightMinSearch_;
    vSearch_->setFrame(area);
    searchVctrl_->view()->setFrame(CGRectMake(0, 0, area.size.width, heightMinSearch_));
    vSearch_->setHidden(false);
    searchVctrl_->view()->setHidden(false);
}

void AgencyMapViewController::searchAutoComplete(bool show) {
    // The animation captures the two views rather than the controller, so they stay alive while it
    // runs. Both get the same height, 300 when shown and 50 when not, so the panel always fills
    // its area.
    auto area = vSearch_;
    auto panel = searchVctrl_ ? searchVctrl_->view() : nullptr;
    double height = show ? heightMaxSearch_ : heightMinSearch_;
    UIView::animateWithDuration(0.5, [area, panel, height] {
        CGRect frame = area->frame();
        frame.size.height = height;
        area->setFrame(frame);
        if (panel) panel->setFrame(CGRectMake(0, 0, frame.size.width, height));
    });
}

void AgencyMapViewController::searchSelected(const std::shared_ptr<ListAgencyMode>& agency) {
    if (!agency) return;
    // Clearing takes every other agency off, which leaves the chosen one alone on the map. It
    // happens before the position is read, so an agency whose latlng1 gives no position leaves the
    // map empty.
    mapView_->clear();
    auto position = AgencyStore::positionOfText(agency->latlng1());
    if (!position) return;
    MarkerLocaltion_ = agencyMarker(agency, agency->ID() + "/agency", *position);
    moveCamera(*position, 16);
}

// ==== Agencies on the map ===============================================================

std::shared_ptr<UIImage> AgencyMapViewController::imageWithView(const std::string& title, const UIColor& color,
                                                                const UIColor& borderColor) {
    MarkerLabelImage::Style style;
    style.borderWidth = 0.5;
    style.arrowImage = "ic_Agency_pin";
    style.arrowHeight = 30;
    return MarkerLabelImage::image(title, nullptr, color, borderColor, style);
}

// The label is drawn from the marker's title, so the title has to be set before this is called, as
// agencyMarker does. Highlighting means redrawing the whole icon in another fill colour.
void AgencyMapViewController::styleAgencyMarker(const std::shared_ptr<GMSMarker>& marker, bool highlighted) {
    marker->setIcon(imageWithView(marker->title(), highlighted ? agencyHighlight() : UIColor::whiteColor(),
                                  agencyBorder()));
    marker->setIconName("label:" + marker->title());
}

// The snippet is the marker's only link back to its agency: a tap reads the ID out of it through
// idOfSnippet, so it must start with the ID followed by a slash.
std::shared_ptr<GMSMarker> AgencyMapViewController::agencyMarker(const std::shared_ptr<ListAgencyMode>& agency,
                                                                 const std::string& snippet,
                                                                 CLLocationCoordinate2D position) {
    auto marker = GMSMarker::markerWithPosition(position);
    marker->setTitle(agency->codeContract());
    marker->setSnippet(snippet);
    styleAgencyMarker(marker, false);
    marker->setAppearAnimation(kGMSMarkerAnimationPop);
    marker->setInfoWindowAnchor(CGPointMake(0.5, 0.5));
    marker->setMap(mapView_);
    return marker;
}

// Loads the agencies of a province and draws them. rememberedId, when given, decides where the
// camera goes afterwards. Without network it returns before the loading indicator is shown, so
// nothing is left spinning; after that, both answers stop it.
void AgencyMapViewController::getListAgnecy(const std::string& provinceId, std::optional<std::string> rememberedId) {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakAs<AgencyMapViewController>();
    ObjectProxyAgency::shared()->getListAgnecy(
        provinceId, 1, "",
        [weak, rememberedId](const auto& list, const std::string& code, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            if (code == "0") {
                // A null list with code "0" counts as an empty one, so drawAgencies shows the "no
                // agency" message for it.
                self->drawAgencies(list ? *list : std::vector<std::shared_ptr<ListAgencyMode>>{}, rememberedId);
                return;
            }
            // The empty drawing waits until this message is closed, because drawAgencies then
            // clears the old markers and shows a message of its own. The failure answer below does
            // the same.
            self->showMessage(message, AgencyTexts::kOK, [weak, rememberedId] {
                if (auto me = weak.lock()) me->drawAgencies({}, rememberedId);
            });
        },
        [weak, rememberedId](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showMessage(error.localizedDescription(), AgencyTexts::kOK, [weak, rememberedId] {
                if (auto me = weak.lock()) me->drawAgencies({}, rememberedId);
            });
        });
}

void AgencyMapViewController::drawAgencies(const std::vector<std::shared_ptr<ListAgencyMode>>& list,
                                           const std::optional<std::string>& rememberedId) {
    mapView_->clear();
    // Keeps the full list, including agencies that get no marker because their latlng1 gives no
    // position.
    makerList_ = list;
    if (list.empty()) {
        showMessage(kEmptyProvince, AgencyTexts::kAgree);
        return;
    }
    std::optional<CLLocationCoordinate2D> remembered;
    std::optional<CLLocationCoordinate2D> last;
    for (const auto& agency : list) {
        auto position = AgencyStore::positionOfText(agency->latlng1());
        if (!agency || !position) continue;
        // Overwritten on each pass, so MarkerLocaltion_ ends up as the last agency drawn. It is
        // then an agency marker and not a pin, which is why the camera handlers check updatePin_
        // before they touch it.
        MarkerLocaltion_ = agencyMarker(agency, agency->ID() + "/agency", *position);
        last = position;
        if (rememberedId && agency->ID() == *rememberedId) remembered = position;
    }
    // With an ID given, the camera moves only if that agency was drawn. An ID not found, or the
    // empty one passed when nothing was selected, leaves the camera where it is. Without an ID it
    // goes to the last agency drawn: for A, B without a position, and C, that is C.
    if (rememberedId) {
        if (remembered) moveCamera(*remembered, static_cast<float>(zoom_));
    } else if (last) {
        moveCamera(*last, static_cast<float>(zoom_));
    }
}

// ==== Map events ==========================================================================

void AgencyMapViewController::willMove(const std::shared_ptr<GMSMapView>&, bool) {
    // The short stem lasts while the camera moves; idleAtCameraPosition sets the long one again.
    if (updatePin_ && MarkerLocaltion_) setPinIcon(MarkerLocaltion_, 8);
}

void AgencyMapViewController::didChangeCameraPosition(const std::shared_ptr<GMSMapView>&,
                                                      const GMSCameraPosition& position) {
    // While the pin is free it stays at the camera's centre, and the coordinates follow with it,
    // so they hold the placed position at any moment. Without the updatePin_ check, panning would
    // drag along the agency marker left in MarkerLocaltion_ by the last drawing.
    if (!MarkerLocaltion_ || !updatePin_) return;
    currentLat_ = position.target().latitude;
    currentLong_ = position.target().longitude;
    MarkerLocaltion_->setPosition(position.target());
}

void AgencyMapViewController::idleAtCameraPosition(const std::shared_ptr<GMSMapView>&, const GMSCameraPosition&) {
    if (updatePin_ && MarkerLocaltion_) setPinIcon(MarkerLocaltion_, 18);
}

bool AgencyMapViewController::didTapMarker(const std::shared_ptr<GMSMapView>&,
                                           const std::shared_ptr<GMSMarker>& marker) {
    view()->endEditing(true);
    // Returning true tells the map that the tap is handled, so it neither centres on the marker
    // nor opens an info window. Pins, and the label of an agency being moved, carry kPinOrder and
    // end here.
    if (!marker || marker->zIndex() == kPinOrder) return true;
    actionType_ = kUpdate;
    // Only one marker is highlighted at a time, so the former one gets its white label back before
    // the new one is coloured.
    if (markerSelected_) {
        styleAgencyMarker(markerSelected_, false);
        markerSelected_->setMap(mapView_);
    }
    styleAgencyMarker(marker, true);
    marker->setMap(mapView_);
    markerSelected_ = marker;
    auto weak = weakAs<AgencyMapViewController>();
    getAgencyDetailWithAgencyId(idOfSnippet(marker->snippet()), [weak](const std::shared_ptr<DetailAgencyModel>& agency) {
        auto self = weak.lock();
        if (!self || !agency) return;
        // initViewDetailWithType reuses a detail controller that still exists, so the old one must
        // go first or the panel would open on the controller made for the agency before.
        self->dropDetail();
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setBool(AgencyKeys::kLoadingAgency, true);
        defaults.synchronize();
        // Stored before the panel opens. changedLocation later measures a move against this
        // model's latlng1.
        ShareData::instance()->setDetailAgencyModel(agency);
        self->vSearch_->setHidden(false);
        if (self->searchVctrl_) self->searchVctrl_->view()->setHidden(true);
        self->initViewDetailWithType(self->actionType_);
    });
    return true;
}

void AgencyMapViewController::locationManager(CLLocationManager&, const std::vector<CLLocation>& locations) {
    // Without a fix at set-up the pin and the camera start at the first one.
    if (startedAtFix_ || locations.empty()) return;
    // Only the first location update counts; later ones leave the pin where the user put it. The
    // last element is the most recent location.
    startedAtFix_ = true;
    auto position = locations.back().coordinate();
    currentLat_ = position.latitude;
    currentLong_ = position.longitude;
    // The coordinates are taken in any mode, but only a free pin is moved along with the camera;
    // an agency marker stays where it is.
    if (!updatePin_ || !MarkerLocaltion_ || MarkerLocaltion_->zIndex() != kPinOrder) return;
    MarkerLocaltion_->setPosition(position);
    moveCamera(position, static_cast<float>(zoom_));
}

// ==== Placing ==============================================================================

void AgencyMapViewController::btnConfirmTouchUp() {
    if (actionType_ == kInsert) {
        // A new agency must be placed near the device, so without a fix the distance cannot be
        // checked and the tap ends with a message.
        auto fix = deviceFix();
        if (!fix) {
            VeveHelper::dispatchMain([weak = weakAs<AgencyMapViewController>()] {
                if (auto self = weak.lock()) self->showMessage(AgencyTexts::kNoFix, AgencyTexts::kAgree);
            });
            return;
        }
        auto pin = CLLocationCoordinate2DMake(currentLat_, currentLong_);
        if (!withinDistance(fix, pin, kPlaceLimit)) {
            char message[256];
            std::snprintf(message, sizeof message,
                          "Khoảng cách giữa Vị trí hiện tại và vị trí chấm không thỏa bk  <= %dm. Vui lòng điều "
                          "chỉnh lại vị trí của đại lý!",
                          static_cast<int>(kPlaceLimit));
            // The text is copied into a string because the message is shown later on the main
            // queue, when the local buffer no longer exists.
            std::string text = message;
            VeveHelper::dispatchMain([weak = weakAs<AgencyMapViewController>(), text] {
                if (auto self = weak.lock()) self->showMessage(text, AgencyTexts::kAgree);
            });
            return;
        }
        navigationItem()->setRightBarButtonItem(rightMenuBarButtonItem());
        // The button is a toggle. The first accepted tap finds the pin free and fixes it, which
        // brings up the next button; another accepted tap frees it again and removes that button.
        // Both taps pass the same distance check.
        configBtnConfirm(!updatePin_);
    } else if (actionType_ == kSearch) {
        initViewDetailWithType(kUpdate);
    }
}

void AgencyMapViewController::nextButtonPressed() {
    btnFillterInfo_->setHidden(true);
    btnConfirmLocation_->setHidden(true);
    // Clearing also removes the old pin, so a new one is made at the confirmed coordinates and
    // takes over as MarkerLocaltion_.
    mapView_->clear();
    MarkerLocaltion_.reset();
    auto pin = GMSMarker::markerWithPosition(CLLocationCoordinate2DMake(currentLat_, currentLong_));
    setPinIcon(pin, 18);
    pin->setZIndex(kPinOrder);
    pin->setMap(mapView_);
    MarkerLocaltion_ = pin;
    moveCamera(pin->position(), static_cast<float>(zoom_));
    navigationItem()->setRightBarButtonItem(nullptr);
    locationString_ = AgencyStore::textOfPosition(currentLat_, currentLong_);
    AppLog::log(locationString_);
    // Drops any earlier detail and stores a blank model carrying only the position, so nothing
    // entered for another agency reaches this one. The insert branch of initViewDetailWithType
    // uses that model without a null check, so it has to be stored first.
    dropDetail();
    auto agency = std::make_shared<DetailAgencyModel>();
    agency->setLatlng1(locationString_);
    ShareData::instance()->setDetailAgencyModel(agency);
    initViewDetailWithType(actionType_);
}

void AgencyMapViewController::updateLocation() {
    if (actionType_ != kSearch || !markerSelected_) return;
    updatePin_ = true;
    btnConfirmLocation_->setHidden(false);
    currentLat_ = markerSelected_->position().latitude;
    currentLong_ = markerSelected_->position().longitude;
    placePin();
}

// ==== The detail panel ========================================================================

void AgencyMapViewController::dropDetail() {
    if (!agencyDetail_) return;
    // The view is detached before the controller is released, since vDetail_ holds it as a subview
    // and would go on showing it.
    agencyDetail_->view()->removeFromSuperview();
    agencyDetail_->removeFromParentViewController();
    agencyDetail_.reset();
}

void AgencyMapViewController::hideDetail() {
    CGRect screen = UIScreen::mainScreen().bounds();
    vDetail_->setHidden(true);
    vDetail_->setFrame(CGRectMake(0, screen.size.height - headerHeight_, screen.size.width, headerHeight_));
}

// Opens the panel at full height. An existing detail controller is reused with its pages, which is
// how a collapsed panel comes back with what it held, and its action type is not set again here. A
// caller that wants a fresh one calls dropDetail first.
void AgencyMapViewController::initViewDetailWithType(const std::string& type) {
    CGRect screen = UIScreen::mainScreen().bounds();
    CGFloat panelHeight = screen.size.height - UIApplication::sharedApplication().statusBarFrame().size.height;
    if (!agencyDetail_) {
        agencyDetail_ = std::make_shared<AgencyDetailViewController>();
        // Set before view() is first asked for, because that call loads the view; the type is then
        // already there in loadView and viewDidLoad.
        agencyDetail_->setActionType(type);
        CGFloat barHeight = navigationController() ? 44 : 0;
        // The detail starts under the header and leaves room for a navigation bar when there is
        // one. With a screen of 812 and a status bar of 44, the panel is 768 high and the detail
        // 724.
        agencyDetail_->view()->setFrame(
            CGRectMake(0, headerHeight_, screen.size.width, panelHeight - barHeight));
        auto weak = weakAs<AgencyMapViewController>();
        auto tap = std::make_shared<UITapGestureRecognizer>([weak] {
            if (auto self = weak.lock()) self->handleSingleTapTimeLine();
        });
        tap->setDelegate(sharedAs<AgencyMapViewController>());
        vHeaderDetail_->addGestureRecognizer(tap);
        vDetail_->addSubview(agencyDetail_->view());
        addChildViewController(agencyDetail_);
    }
    vDetail_->setFrame(CGRectMake(vDetail_->frame().origin.x, vDetail_->frame().origin.y, screen.size.width, panelHeight));
    agencyDetail_->setAgencyDetailDelegate(sharedAs<AgencyMapViewController>());
    btnBack_->setHidden(false);
    if (type == kInsert) {
        lblTitleDetail_->setText("Thêm mới đại lý");
        btnDelete_->setHidden(true);
        btnUpload_->setHidden(true);
        // No photograph yet, and so no has-photo flag.
        auto agency = ShareData::instance()->detailAgencyModel();
        agency->setImages({});
        agency->setIsCheckImage(false);
    } else {
        lblTitleDetail_->setText("Chi tiết đại lý");
        btnDelete_->setHidden(false);
        btnUpload_->setHidden(false);
        // A pin still free is fixed as the panel opens, so that camera movement behind it no
        // longer changes the coordinates.
        if (updatePin_) {
            updatePin_ = false;
            btnConfirmLocation_->setHidden(true);
        }
        // After a move the reused page still shows the former position, so its label is given the
        // text changedLocation has just made.
        if (type == kMoved && agencyDetail_->infoAgencySubDetailVC())
            agencyDetail_->infoAgencySubDetailVC()->locationLabel()->setText(locationString_);
    }
    vDetail_->setHidden(false);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, true);
    CGRect frame = vDetail_->frame();
    vDetail_->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
}

// Shrinks the panel to its header strip at the stored bottom position and keeps the detail
// controller. The height must be exactly headerHeight_, because handleSingleTapTimeLine recognises
// the collapsed state by that equality.
void AgencyMapViewController::collapseDetail() {
    btnFillterInfo_->setHidden(true);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
    vDetail_->setFrame(CGRectMake(0, pointDetaiDefault_.y, vDetail_->frame().size.width, headerHeight_));
    lblTitleDetail_->setText("Nhập thông tin đại lý");
    btnBack_->setHidden(true);
    btnUpload_->setHidden(true);
    btnDelete_->setHidden(true);
}

void AgencyMapViewController::handleSingleTapTimeLine() {
    if (vDetail_->frame().size.height == headerHeight_) {
        initViewDetailWithType(actionType_);
        // updateButton_ is added to the root view after vDetail_ and so lies over the panel; left
        // visible, it would cover the opened detail.
        if (updateButton_) updateButton_->setHidden(true);
        return;
    }
    collapseDetail();
}

void AgencyMapViewController::btnUploadTouchUp() {
    // The callback writes to a local variable by reference, so this works only while
    // checkValidationCompletion calls it before returning. If it is not called at all, valid stays
    // false and the save is refused.
    bool valid = false;
    checkValidationCompletion([&valid](bool ok) { valid = ok; });
    if (!valid) {
        showMessage(kNoPhoto, AgencyTexts::kAgree);
        return;
    }
    if (agencyDetail_) agencyDetail_->btnUploadTouchUp();
}

void AgencyMapViewController::btnDeleteTouchUp() {
    if (agencyDetail_) agencyDetail_->btnDeleteTouchUp();
}

void AgencyMapViewController::btnBackTouchUp() {
    auto weak = weakAs<AgencyMapViewController>();
    // On a yes, setUpScreen discards the detail with whatever was entered in it and offers the
    // province choice again.
    showQuestion(kLeave, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto nav = self->navigationController()) nav->setNavigationBarHidden(false, true);
        self->setUpScreen();
    });
}

void AgencyMapViewController::CancleAction() { btnBackTouchUp(); }

// ==== A move ======================================================================================

void AgencyMapViewController::EditLocationActionWithLocation(const std::shared_ptr<ListAgencyMode>& agency,
                                                             const std::string&) {
    vSearch_->setHidden(true);
    mapView_->clear();
    // Frees the pin and collapses the panel without dropping the detail, so that the same detail
    // opens again once the new position is confirmed.
    updatePin_ = true;
    collapseDetail();
    if (auto position = AgencyStore::positionOfText(agency->latlng1())) {
        auto moved = GMSMarker::markerWithPosition(*position);
        moved->setTitle(agency->codeContract());
        moved->setSnippet(agency->contractName() + "/agency");
        moved->setIcon(imageWithView(agency->codeContract(), agencyHighlight(), agencyHighlight()));
        moved->setIconName("label:" + agency->codeContract());
        // Gives the label the order of a pin so that taps on it are ignored. That matters here,
        // because its snippet starts with the contract name and not with an agency ID.
        moved->setZIndex(kPinOrder);
        moved->setMap(mapView_);
        MarkerLocaltion_ = moved;
    }
    // MarkerLocaltion_ passes from the label to the new pin, so the label stays to mark the stored
    // position while only the pin follows the camera. An agency without a readable position gets
    // no label, but still gets a pin.
    placePin();
    if (!updateButton_) {
        CGRect screen = UIScreen::mainScreen().bounds();
        // On a screen 375 wide the button is 150 wide and starts at x 112.5, which centres it. It
        // is created at the first move and only shown again later.
        CGFloat width = screen.size.width / 2.5;
        updateButton_ = makeButton("updateButton", "Xác nhận vị trí",
                                   CGRectMake((screen.size.width - width) / 2, screen.size.height - 105, width, 40),
                                   &AgencyMapViewController::changedLocation);
        updateButton_->setBackgroundColor(UIColor(30 / 255.0, 144 / 255.0, 1, 1));
        updateButton_->layer()->setCornerRadius(3);
        updateButton_->setTag(10);
        view()->addSubview(updateButton_);
    }
    updateButton_->setHidden(false);
}

void AgencyMapViewController::changedLocation() {
    locationString_ = AgencyStore::textOfPosition(currentLat_, currentLong_);
    AppLog::log(locationString_);
    auto agency = ShareData::instance()->detailAgencyModel();
    // A move is measured from the agency's stored position, not from the device as a new placing
    // is. Beyond the limit the pin stays free and the button visible, so the user can try again.
    auto stored = itemLocationWith(agency ? agency->latlng1() : "");
    if (!withinDistance(itemLocationWith(locationString_), stored, kMoveLimit)) {
        showMessage(AgencyTexts::kMoveTooFar);
        return;
    }
    // Set before the panel is opened, because handleSingleTapTimeLine finds it collapsed and
    // passes this mode on to initViewDetailWithType, which then shows the new position.
    actionType_ = kMoved;
    updateButton_->setHidden(true);
    handleSingleTapTimeLine();
}

// ==== After a save or a recall ====================================================================

void AgencyMapViewController::uploadSuccessWithActionType(const std::string& type) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
    if (type == kInsert) {
        setUpScreen();
        return;
    }
    // The ID is read before the selection is dropped. The selection has to go because the reload
    // clears the map: a marker kept here would be put back on it by the next tap in didTapMarker.
    std::string rememberedId = markerSelected_ ? idOfSnippet(markerSelected_->snippet()) : "";
    markerSelected_.reset();
    collapseDetail();
    hideDetail();
    // Comes after collapseDetail, which hides this button.
    btnFillterInfo_->setHidden(false);
    dropDetail();
    addSearchVctrl();
    // Reloads the region and returns the camera to the agency just handled, provided it is still
    // in the list and has a position.
    getListAgnecy(AgencyStore::regionId().value_or(""), rememberedId);
}

// ==== Map type ====================================================================================

void AgencyMapViewController::btn_changeMapType() {
    // Loaded from its nib once and reused; when loading fails, the tap does nothing.
    if (!mapTypeVC_) mapTypeVC_ = ScreenFactory::loadNibAs<MapTypeViewController>("MapTypeViewController");
    if (!mapTypeVC_) return;
    mapTypeVC_->setDelegate(std::static_pointer_cast<MapTypeViewControllerDelegate>(sharedAs<AgencyMapViewController>()));
    presentPopupViewController(mapTypeVC_, PopupViewAnimationFade);
    CGRect screen = UIScreen::mainScreen().bounds();
    // The view starts 145 above the bottom edge but is 185 high, so its lowest 40 points lie off
    // the screen.
    mapTypeVC_->view()->setFrame(CGRectMake(0, screen.size.height - 145, screen.size.width, 185));
}

void AgencyMapViewController::changeMapType(const std::string& type) {
    // The names must match the popup's exactly, "terrian" in this spelling included; any other
    // value leaves the map type as it is.
    if (type == "default") mapView_->setMapType(kGMSTypeNormal);
    else if (type == "satellite") mapView_->setMapType(kGMSTypeSatellite);
    else if (type == "terrian") mapView_->setMapType(kGMSTypeTerrain);
}

void AgencyMapViewController::closeMapTypeVC() {
    if (mapTypeVC_) dismissPopupViewController(mapTypeVC_, PopupViewAnimationFade);
}
