// The map search screen's modes that show or pick one position: a
// checklist's object (8), the acceptance position (12) and the container
// stations (13); and the centre pin of the pin modes.
#include <cstdio>

#include "foundation/helper/VeveHelper.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "map/MarkerSnippet.h"
#include "map/SearchViewController.h"
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"
#include "objects/ParseRecord.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"

namespace {
// Shows or picks a single position in three modes and draws the list of container stations. The
// checklist mode places its object a second after the hand-over and remembers the target for
// directions. The acceptance mode lays out a pin and a confirm button, then checks the pin against
// the device position before storing it in the shared acceptance model. The station mode fetches a
// list from the service and adds one marker per readable station. Callbacks hold the screen
// weakly, so one that arrives after it has closed does nothing.
constexpr const char* kContainerIcon = "ic_container.png";
constexpr const char* kPositionNotice = "Thông Báo";
constexpr double kPositionIconHeight = 15;
constexpr float kObjectCameraZoom = 15;
constexpr float kPinZoom = 18;
constexpr float kPlotZoom = 16;
// A larger zoom is closer. Stations may lie far apart, so they get a much wider view than the
// single positions at 15 to 18.
constexpr float kStationZoom = 6;
// How far the picked point may lie from the device's fix.
constexpr double kAcceptanceReach = 100;

// Takes a copy, so the caller's text is untouched, and removes brackets wherever they stand, not
// just at the ends.
std::string withoutBrackets(std::string text) {
    std::erase(text, '(');
    std::erase(text, ')');
    return text;
}

// Writes latitude first, with 14 decimals: 10.5 and 106.25 give "(10.50000000000000,
// 106.25000000000000)". Valid coordinates need well under 50 characters, so the buffer doesn't cut
// them. withoutBrackets turns the result back into a plain pair.
std::string pickedPositionText(CLLocationCoordinate2D position) {
    char text[128];
    std::snprintf(text, sizeof text, "(%.14f, %.14f)", position.latitude, position.longitude);
    return text;
}

// A button of the map's bottom edge: blue, rounded 3, centred, 2/5 of the
// screen wide.
std::shared_ptr<UIButton> bottomButton(const std::string& title, const std::string& outlet) {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    // On a screen 375 wide the button is 150 wide and starts at 112.5. Its top lies 55 above the
    // bottom edge and it is 40 high, which leaves a gap of 15.
    CGFloat width = screen.width / 2.5;
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake((screen.width - width) / 2, screen.height - 55, width, 40));
    button->setBackgroundColor(UIColor::colorWithRed(30 / 255.0, 144 / 255.0, 1, 1));
    button->layer()->setCornerRadius(3);
    button->setTitle(title);
    button->setOutletName(outlet);
    return button;
}
}  // namespace

// ---------------------------------------------------------------------------
// Mode 8: a checklist's object

void SearchViewController::handOverRecord(const std::shared_ptr<CheckListRecord>& record) {
    item_ = record;
    // The delayed drawing below and the directions button both read obj_, so it has to be set
    // before either can run.
    obj_ = record;
    // The button belongs to this screen's navigation item, so a strong capture in its action would
    // make the screen keep itself alive.
    auto weak = weakSearch();
    auto back = UIBarButtonItem::itemWithImage(SiUtils::imageWithImageHeight(UIImage::imageNamed("ic_prev"), 30),
                                               UIBarButtonItemStylePlain, [weak] {
                                                   if (auto self = weak.lock()) self->backButtonPressed();
                                               });
    back->setOutletName("ic_prev");
    back->setAccessibilityLabel("Quay lại");
    navigationItem()->setLeftBarButtonItem(back);
    navigationItem()->setRightBarButtonItem(nullptr);
    clearMap();
    if (auto panel = searchObjectView(); panel && panel->isViewLoaded()) panel->view()->removeFromSuperview();
    // The record is read from obj_ when the delay ends, not captured now. If another record is
    // handed over within that second, the newer one is drawn.
    dispatchAfter(1.0, [weak] {
        if (auto self = weak.lock()) self->parseResultWithSearchDataInstancePOP(self->obj_);
    });
}

void SearchViewController::addDirectionsButton() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    // The member does more than hold the button: touchdirectionsBtnDelegate takes its presence as
    // the sign to route to the checklist object and not to the last tapped marker.
    directionsBtn_ = UIButton::buttonWithType(UIButtonTypeCustom);
    // On a 375 by 667 screen this gives x 195 and y 617, which leaves 80 free on the right and 10
    // below.
    directionsBtn_->setFrame(CGRectMake(screen.width - 100 - 80, screen.height - 40 - 10, 100, 40));
    directionsBtn_->setImage(UIImage::imageNamed("ic_directions_white"), UIControlStateNormal);
    directionsBtn_->setTitle("CHỈ ĐƯỜNG");
    directionsBtn_->titleLabel()->setFont(UIFont::fontWithName("Helvetica-Bold", 9));
    directionsBtn_->setTitleColor(UIColor::whiteColor());
    directionsBtn_->setBackgroundColor(UIColor::colorWithRed(30 / 255.0, 144 / 255.0, 1, 1));
    directionsBtn_->setOutletName("directionsBtn");
    auto weak = weakSearch();
    directionsBtn_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->buttondirectionsClicked();
        },
        UIControlEventTouchUpInside);
    view()->addSubview(directionsBtn_);
}

void SearchViewController::parseResultWithSearchDataInstancePOP(const std::shared_ptr<CheckListRecord>& record) {
    if (!record) return;
    auto text = [](const std::string& value) { return SiUtils::CheckNULLString(value).value_or(""); };
    // An object named "Trạm" gets the station icon. Others get the ADSL icon with both port counts
    // passed as "0", so just the object type varies it.
    const std::string icon = text(record->ch_namePop()) == "Trạm" ? kContainerIcon
                                                                    : getIMGADSL("0", "0", text(record->ch_objType()));
    record->setCh_objLatLng(withoutBrackets(record->ch_objLatLng()));
    auto position = VeveHelper::positionWith(record->ch_objLatLng());
    // Unlike a radius search, which skips unreadable records silently, this mode has a single
    // object to show, so the user is told.
    if (!position) {
        showAlertBox(kPositionNotice, "Toạ độ của đối tượng sai định dạng!");
        return;
    }
    // Kept for the directions button, which passes these two values to loadDirections as the
    // destination.
    desLatPOP_ = position->latitude;
    desLongPOP_ = position->longitude;
    // The z-index of 1000 makes didTapMarker return early, so tapping this marker opens no popup.
    addResultMarker(*position, text(record->ch_popName()),
                    MarkerSnippet::join({text(record->ch_objId()), text(record->ch_cabType()), text(record->ch_objType())}),
                    icon, kPositionIconHeight, 1000);
    mapView_()->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(*position, kObjectCameraZoom));
}

// ---------------------------------------------------------------------------
// The centre pin

void SearchViewController::layoutMarkerPin() {
    auto map = mapView_();
    if (!map) return;
    auto device = locationManager() ? locationManager()->location() : std::nullopt;
    // An existing pin is kept where it is. A new one starts at the device position, or at 0,0 when
    // there is no fix yet.
    if (!MarkerLocaltion_) makeLocationMarker(device ? device->coordinate() : CLLocationCoordinate2D{0, 0});
    setPinIcon(18);
    MarkerLocaltion_->setMap(map);
    CLLocationCoordinate2D pin = MarkerLocaltion_->position();
    // Mode 7 centres on the pin at zoom 16, and modes 10, 11 and 12 on the pin at 18. Other modes
    // centre on the device at 16 and fall back to the pin when there is no fix.
    if (search_type_ == 7) map->setCamera(GMSCameraPosition::cameraWithTarget(pin, kPlotZoom));
    else if (search_type_ == 10 || search_type_ == 11 || search_type_ == 12)
        map->setCamera(GMSCameraPosition::cameraWithTarget(pin, kPinZoom));
    else
        map->setCamera(GMSCameraPosition::cameraWithTarget(device ? device->coordinate() : pin, kPlotZoom));
}

// ---------------------------------------------------------------------------
// Mode 12: the acceptance position

void SearchViewController::createViewGetLocationAcceptance() {
    clearMap();
    if (auto map = mapView_()) map->setPadding(UIEdgeInsetsMake(0, 0, 10, 0));
    ShareValues::instance()->setSearchType_getLocationAcceptance("true");
    if (moreSettingMapBtn()) moreSettingMapBtn()->setHidden(true);
    epConfirmBtn_ = bottomButton("Cập nhật vị trí", "epConfirmBtn");
    auto weak = weakSearch();
    epConfirmBtn_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->epConfirmMethod();
        },
        UIControlEventTouchUpInside);
    view()->addSubview(epConfirmBtn_);
    // Has to run before the camera moves to the earlier position, because it sets the camera
    // itself and would override that move.
    layoutMarkerPin();
    // Without an earlier position the camera stays where layoutMarkerPin put it.
    if (latLngPoint_Acceptance_.empty()) return;
    latLngPoint_Acceptance_ = withoutBrackets(latLngPoint_Acceptance_);
    if (auto old = VeveHelper::positionWith(latLngPoint_Acceptance_))
        mapView_()->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(*old, kPinZoom));
}

// Confirms the pin in one of two ways. When an existing point is being updated, the position is
// stored and the screen goes back without a distance check. Otherwise the pin must lie within
// reach of the device before the next step opens.
void SearchViewController::epConfirmMethod() {
    if (!MarkerLocaltion_) return;
    auto values = ShareValues::instance();
    auto model = values->acceptanceModel();
    // A missing model is created and put into the shared values at once, so the position written
    // below outlives this screen.
    if (!model) {
        model = std::make_shared<AcceptanceModel>();
        values->setAcceptanceModel(model);
    }
    CLLocationCoordinate2D pin = MarkerLocaltion_->position();
    if (values->updatedPoint_getLocationAcceptance() == "true") {
        model->setLatlng(pickedPositionText(pin));
        backAction();
        return;
    }
    if (!locationManager() || !locationManager()->location()) {
        // Without a fix there is nothing to measure the pin against.
        showAlertBox(kPositionNotice, "Có lỗi trong quá trình định vị. Vui lòng thử lại!");
        return;
    }
    double distance = CLLocation(currentLat_, currentLong_).distanceFromLocation(CLLocation(pin.latitude, pin.longitude));
    // The distance is in metres and the limit itself is allowed: 100 passes, 100.5 is refused and
    // the pin isn't stored.
    if (distance > kAcceptanceReach) {
        showAlertBox("Thông báo", "Bạn đã di chuyển icon vị trí >100m so với GPS thiết bị!");
        return;
    }
    // Stored before the next screen is loaded, so the position is already in the model when that
    // screen comes up.
    model->setLatlng(pickedPositionText(pin));
    auto stepTwo = ScreenFactory::loadNib("AcepptanceStepTwoView");
    auto navigation = navigationController();
    if (!stepTwo || !navigation) {
        AppLog::log("Map: the screen AcepptanceStepTwoView is not available; nothing opens");
        return;
    }
    navigation->pushViewController(stepTwo, true);
}

// ---------------------------------------------------------------------------
// Mode 13: the container stations

void SearchViewController::createLoadListContainerStation() {
    clearMap();
    getListContainerStationSetCamera();
    // Set as soon as the loading call returns, without waiting for the list to arrive.
    ShareData::instance()->setGetListContainerStation("true");
}

void SearchViewController::getListContainerStationSetCamera() {
    // Checked before the loading indicator appears, since no answer would come to take it away
    // again.
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    auto weak = weakSearch();
    // "GetAllContainer", read here so that a refused list keeps the
    // service's message.
    ShareData::instance()->objectProxy()->httpGet(
        "GetAllContainer", {}, AnswerPattern::direct,
        ObjectProxyReaders::readList<ContainerStationRecord>(
            ParseRecord::parseContainerStationRecord,
            [weak](const AnswerEnvelope&, std::vector<std::shared_ptr<ContainerStationRecord>> list) {
                auto self = weak.lock();
                if (!self) return;
                self->stopLoading();
                // Drawing starts on an answer that was read successfully; the two handlers below
                // just stop the indicator and report.
                self->drawContainerStations(list);
            }),
        [weak](const std::string&, const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            // A refusal shows the service's own message, while a failed request shows the error's
            // description.
            self->showAlertBox(kPositionNotice, message);
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->showAlertBox("Lỗi", error.localizedDescription());
            self->stopLoading();
        });
}

void SearchViewController::drawContainerStations(const std::vector<std::shared_ptr<ContainerStationRecord>>& list) {
    // The list is kept as received, null entries included, so readers of this member need their
    // own null check.
    arrListContainerStation_ = list;
    for (const auto& station : list) {
        if (!station) continue;
        // The last two arguments are the snippet, which is not used, and the title, which stays
        // empty. The station's name travels inside the built snippet.
        AddMarkerContainerSetCamera(station->cont_latlng(), station->cont_id(), station->cont_name(),
                                    station->cont_description(), station->cont_address(), station->cont_starNumber(),
                                    "", "");
    }
}

void SearchViewController::AddMarkerContainerSetCamera(const std::string& latlng, const std::string& ObjectId,
                                                       const std::string& Name, const std::string& Description,
                                                       const std::string& Address, const std::string& StarNumber,
                                                       const std::string& /*Snipet*/, const std::string& Title) {
    auto position = VeveHelper::positionWith(latlng);
    if (!position) return;
    // Each placed station overwrites this member, so after a whole list it holds the last one with
    // a readable position. The third snippet field names the kind for didTapMarker, and the first
    // is the id whose details the tap loads.
    markerTapDiemDaCham_ =
        addResultMarker(*position, Title,
                        MarkerSnippet::join({ObjectId, Name, "containerStation", Description, latlng, Address, StarNumber}),
                        kContainerIcon, kPositionIconHeight, 0);
    // Runs for each station without animation, so the last one placed decides where the map ends
    // up.
    mapView_()->setCamera(GMSCameraPosition::cameraWithTarget(*position, kStationZoom));
}

void SearchViewController::LoadContainerStationDetailByContainerId(const std::string& containerId) {
    openers_->LoadContainerStationDetailByContainerId(containerId);
}

