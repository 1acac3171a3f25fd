/*
 * Draws a trunk cable route on the map as segment lines with markers for segments, end devices and
 * pillars. The chooser bar, whose delegate this controller is, runs the searches; each list of
 * records is drawn one by one, and its last record then tells whether a further page exists. The
 * route id and page numbers kept at that point feed the "Cáp+" and "Trụ+" actions, which ask the
 * chooser for the next page. Each marker carries its id, type and kind in its snippet, and a tap
 * splits that text to pick the popup. The star rating keeps its own route name and id.
 */
#include "map/LoadCableViewController.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "map/LatLngText.h"
#include "map/MapPopupLoad.h"
#include "map/MarkerIcon.h"
#include "map/TextNumbers.h"
#include "objects/CableProxy.h"

namespace {
// Both lifts are degrees of latitude.
constexpr double kSegmentMarkerLift = 0.0000009;
constexpr double kPillarCameraLift = 0.00008;
constexpr float kRouteZoom = 10;
constexpr int kRouteMarkerZ = 999;
constexpr CGFloat kChooserHeight = 58;
constexpr CGFloat kStarBandHeight = 125;

// Empty parts are kept and there is at least one part: "a//b" gives "a", "" and "b", and an empty
// text gives one empty part. Fields therefore keep their positions, which the marker tap relies
// on.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// An absent text becomes "", so the result can be joined into a snippet or parsed without a
// further test.
std::string checked(const std::string& value) { return SiUtils::CheckNULLString(value).value_or(""); }
}  // namespace

LoadCableViewController::LoadCableViewController() : BaseViewController("LoadCableViewController") {}

std::optional<std::string> LoadCableViewController::getIMG(const std::string& type) {
    switch (TextNumbers::integerValue(type)) {
        case 1: return "POP.gif";
        case 2: return "TC_ADSL.gif";
        case 3: return "TD_ADSL.gif";
        case 4: return "mangxong.png";
        // Without an icon name routeMarker leaves the marker's icon as it is.
        default: return std::nullopt;
    }
}

std::optional<std::string> LoadCableViewController::getIMGPillar(const std::string& type) {
    static const char* const icons[] = {"pillar_green.png",         "pillar_red.png",
                                        "pillar_yellow.png",        "pillar_reserve_green.png",
                                        "pillar_reserve_red.png",   "pillar_reserve_yellow.png"};
    int64_t code = TextNumbers::integerValue(type);
    // The range test keeps the index inside the table of six: code 1 reads entry 0 and code 6
    // entry 5.
    if (code < 1 || code > 6) return std::nullopt;
    return icons[code - 1];
}

// ---------------------------------------------------------------------------
// Set-up

void LoadCableViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    createInfoOption();
    setMakerDistanceOld(nullptr);
    if (auto right = navigationItem()->rightBarButtonItem()) {
        right->setEnabled(false);
        right->setTintColor(UIColor::clearColor());
    }
    ShareData::instance()->setGetListContainerStation("false");
    setTitle("Tuyến trục");
}

void LoadCableViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // If the chooser could not be loaded, or there was no navigation controller yet, viewDidLoad
    // left chooserShown_ false, and this tries again. Once the bar is up, later appearances skip
    // the call and so keep the note and distances it would reset.
    if (!chooserShown_) createInfoOption();
}

void LoadCableViewController::init_btn_changeMapType() {
    BaseViewController::init_btn_changeMapType();
    // Lower than the base puts it, clear of the chooser bar.
    if (!mapView_()) return;
    // The button is found by its outlet name, and only its y changes. The base call has to come
    // first, since this looks among the views already on the map.
    for (auto& view : mapView_()->subviews())
        if (view->outletName() == "btn_changeMapType") {
            CGRect frame = view->frame();
            view->setFrame(CGRectMake(frame.origin.x, 120, frame.size.width, frame.size.height));
        }
}

void LoadCableViewController::createInfoOption() {
    setMakerNote(nullptr);
    setArrDistance(std::nullopt);
    HidenButton();
    // The chooser is loaded once and kept. A failed load leaves the pointer empty, so the next
    // call tries again.
    if (!ringCableViewController_) {
        ringCableViewController_ = MapPopupLoad::load<RingCableViewController>("RingCableViewController", "Route");
        if (!ringCableViewController_) return;
        ringCableViewController_->setDelegate(
            std::static_pointer_cast<RingTrucCableDelegate>(sharedAs<LoadCableViewController>()));
    }
    auto navigation = navigationController();
    // The flag is set only when a navigation controller is there to hold the bar; setting it
    // earlier would stop the retry in viewWillAppear.
    if (!navigation || chooserShown_) return;
    chooserShown_ = true;
    auto bar = ringCableViewController_->view();
    // The bar goes into the navigation controller's view, not the map's, so its top has to clear
    // both the status bar and the navigation bar: heights of 20 and 44 put it at y = 64.
    CGFloat top = UIApplication::sharedApplication().statusBarFrame().size.height +
                  navigation->navigationBar()->frame().size.height;
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    std::weak_ptr<UIView> weakBar = bar;
    UIView::animateWithDuration(0.25, [weakBar, top, width] {
        if (auto v = weakBar.lock()) v->setFrame(CGRectMake(0, top, width, kChooserHeight));
    });
    navigation->view()->addSubview(bar);
}

void LoadCableViewController::menuStateEventOccurred(const NSNotification&) {
    if (ringCableViewController_) ringCableViewController_->txtSearch()->endEditing(true);
}

void LoadCableViewController::didTapAtCoordinate(const std::shared_ptr<GMSMapView>& mapView,
                                                 CLLocationCoordinate2D coordinate) {
    BaseViewController::didTapAtCoordinate(mapView, coordinate);
    if (ringCableViewController_) ringCableViewController_->txtSearch()->endEditing(true);
}

// ---------------------------------------------------------------------------
// Drawing

std::shared_ptr<GMSMarker> LoadCableViewController::routeMarker(CLLocationCoordinate2D position,
                                                                const std::string& title, const std::string& snippet,
                                                                const std::optional<std::string>& icon,
                                                                double iconHeight) {
    auto marker = GMSMarker::markerWithPosition(position);
    marker->setDraggable(true);
    marker->setTappable(true);
    marker->setAppearAnimation(kGMSMarkerAnimationPop);
    marker->setZIndex(kRouteMarkerZ);
    if (icon) MarkerIcon::set(marker, *icon, iconHeight);
    marker->setTitle(title);
    marker->setSnippet(snippet);
    // Setting the map is what makes the marker appear, so it comes after the icon, title and
    // snippet are in place.
    marker->setMap(mapView_());
    return marker;
}

void LoadCableViewController::searchRouteCableID(const std::vector<std::shared_ptr<RouterCableByIDRecord>>& list,
                                                 const std::string& page, const std::string& id) {
    // Records are drawn first, then the last one alone supplies the paging figures. An empty list
    // changes neither the paging state nor the stored flag.
    for (const auto& record : list) parseResultWithRingTrucDataInstance(record);
    if (!list.empty()) drawMarkerViewMore(*list.back(), page, id);
}

void LoadCableViewController::parseResultWithRingTrucDataInstance(const std::shared_ptr<RouterCableByIDRecord>& record) {
    if (!record) return;
    auto& r = *record;
    // The cleaned text is written back, so the record itself is changed and the split below reads
    // it without parentheses.
    r.setR_CableLatLng(LatLngText::withoutParentheses(checked(r.r_CableLatLng())));
    std::vector<CLLocationCoordinate2D> points;
    // A part that gives no position is dropped, such as the empty one after a closing ";", and the
    // line joins the points that remain.
    for (const auto& point : splitAt(r.r_CableLatLng(), ';'))
        if (auto position = LatLngText::coordinate(point)) points.push_back(*position);
    if (!points.empty()) {
        size_t n = points.size();
        // The marker stands on the middle point: index 2 of 5. With two points the index would be
        // 1, the tail itself, so their mean is taken instead: (10, 106) and (12, 108) give (11,
        // 107). In the other cases the point is raised by the small lift.
        CLLocationCoordinate2D at = points[n / 2];
        if (n == 2)
            at = {(points[0].latitude + points[1].latitude) / 2, (points[0].longitude + points[1].longitude) / 2};
        else
            at.latitude += kSegmentMarkerLift;
        // The snippet has four fields, as id 15 on layer 2 gives "15/2/1/" and the kind.
        // didTapMarker reads fields 0, 1 and 3 by position, so their order must stay and no field
        // may contain a "/".
        routeMarker(at, checked(r.r_CableName()), checked(r.r_CableID()) + "/" + checked(r.r_Layer()) + "/1/" + kSegmentKind,
                    std::string(kSegmentIcon), 25);
        auto path = GMSMutablePath::path();
        for (const auto& p : points) path->addCoordinate(p);
        auto line = GMSPolyline::polylineWithPath(path);
        line->setStrokeColor(UIColor::redColor());
        line->setStrokeWidth(3);
        line->setMap(mapView_());
        mapView_()->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(points.back(), kRouteZoom));
    }
    // The segment's two ends are wrapped as object records so that
    // parseResultWithSearchDataInstance can draw them like searched devices.
    auto end = [](const std::string& latlng, const std::string& id, const std::string& type, const std::string& name) {
        auto device = std::make_shared<ObjectRecord>();
        device->setO_LatLng(latlng);
        device->setO_ID(id);
        device->setO_Type(type);
        device->setO_Name(name);
        device->setO_PortTotal("0");
        device->setO_PortFree("0");
        return device;
    };
    auto head = end(checked(r.r_HeadLatLng()), checked(r.r_HeadID()), checked(r.r_HeadType()), checked(r.r_HeadPoint()));
    auto tail = end(checked(r.r_TailLatLng()), checked(r.r_TailID()), checked(r.r_TailType()), checked(r.r_TailPoint()));
    // An end with the id "0" is not drawn. Drawing a device also moves the camera, so when both
    // ends have readable positions the view settles on the tail, not on the last route point aimed
    // at above.
    if (head->o_ID() != "0") parseResultWithSearchDataInstance(head);
    if (tail->o_ID() != "0") parseResultWithSearchDataInstance(tail);
}

void LoadCableViewController::parseResultWithSearchDataInstance(const std::shared_ptr<ObjectRecord>& record) {
    if (!record) return;
    record->setO_LatLng(LatLngText::withoutParentheses(record->o_LatLng()));
    auto position = LatLngText::coordinate(record->o_LatLng());
    // A device without a readable position is reported to the user and gets no marker; the check
    // has to precede the dereference below.
    if (!position) {
        showAlertBox("Thông Báo", "Có lỗi trong quá trình định vị. Vui lòng thử lại!");
        return;
    }
    routeMarker(*position, record->o_Name(),
                record->o_ID() + "/" + record->o_Type() + "/" + record->o_CabType() + "/" + kDeviceKind,
                getIMG(record->o_Type()), 15);
    mapView_()->animateToCameraPosition(GMSCameraPosition::cameraWithTarget(*position, kRouteZoom));
}

void LoadCableViewController::searchDeviceRouteCableID(const std::vector<std::shared_ptr<DeviceRouteCableRecord>>& list,
                                                       const std::string& page, const std::string& id) {
    // Same order as for the cables: all pillars first, then the last record for paging.
    for (const auto& record : list) parsePillarResultWithSearchDataInstance(record);
    if (!list.empty()) drawMarkerViewMorePillar(*list.back(), page, id);
}

void LoadCableViewController::parsePillarResultWithSearchDataInstance(
    const std::shared_ptr<DeviceRouteCableRecord>& record) {
    if (!record) return;
    record->setD_LatLng(LatLngText::withoutParentheses(checked(record->d_LatLng())));
    auto position = LatLngText::coordinate(record->d_LatLng());
    // Unlike a device, a pillar without a readable position is skipped silently, so one bad record
    // in a list raises no alert.
    if (!position) return;
    routeMarker(*position, checked(record->d_Name()),
                checked(record->d_ID()) + "/" + checked(record->d_Type()) + "/1/" + kPillarKind,
                getIMGPillar(record->d_Type()), 15);
}

// ---------------------------------------------------------------------------
// Paging

bool LoadCableViewController::pageAnnouncesMore(const std::string& rowCount, const std::string& rowTotal,
                                                 const std::string& page, std::optional<int64_t>& previousCount) {
    // Page 1 starts a new search, so the count left by the former one is forgotten; otherwise a
    // smaller first page would look like no progress.
    if (TextNumbers::integerValue(page) <= 1) previousCount.reset();
    int64_t count = TextNumbers::integerValue(rowCount);
    // A further page is announced only if the row count grew and is still below the total. With a
    // total of 120, counts of 50, 100 and 120 give true, true and false. A page that repeats the
    // count 100 also gives false, which ends the paging even though the total was not reached.
    bool grew = !previousCount || count > *previousCount;
    previousCount = count;
    return grew && count < TextNumbers::integerValue(rowTotal);
}

void LoadCableViewController::drawMarkerViewMore(const RouterCableByIDRecord& last, const std::string& page,
                                                 const std::string& id) {
    bool more = pageAnnouncesMore(last.r_RowCount(), last.r_RowTotal(), page, lastCabRowCount_);
    // The id and page are kept only when more rows are to come; after the last page they stay at
    // the values of the page before it.
    if (more) {
        ID_ = id;
        pageCurrent_ = page;
    }
    // The answer is stored as "1" or "0" under a key the chooser class defines, and written in
    // both cases so that an old "1" does not survive the last page.
    SiUtils::saveUserDefaults({{RingCableViewController::kCabPagingKey, more ? "1" : "0"}});
}

void LoadCableViewController::drawMarkerViewMorePillar(const DeviceRouteCableRecord& last, const std::string& page,
                                                       const std::string& id) {
    // Pillars have their own row count and page, so the two lists advance separately, but the
    // route id is shared with the cables.
    bool more = pageAnnouncesMore(last.d_Rowcount(), last.d_RowTotal(), page, lastPilRowCount_);
    if (more) {
        ID_ = id;
        pageCurrentPil_ = page;
        // The camera moves to the last pillar only when another page exists, aimed slightly north
        // of it by the camera lift.
        if (auto position = LatLngText::coordinate(last.d_LatLng()))
            mapView_()->animateToCameraPosition(GMSCameraPosition::cameraWithLatitude(
                position->latitude + kPillarCameraLift, position->longitude, kRouteZoom));
    }
    SiUtils::saveUserDefaults({{RingCableViewController::kPilPagingKey, more ? "1" : "0"}});
}

std::shared_ptr<UIButton> LoadCableViewController::pagingButton(const std::string& title, CGFloat y,
                                                                void (LoadCableViewController::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(255, y, 60, 25));
    button->setTitle(title);
    button->titleLabel()->setFont(UIFont::fontWithName("STHeitiSC-Light", 14));
    button->setBackgroundColor(UIColor::colorWithRed(153 / 255.0, 198 / 255.0, 231 / 255.0, 1));
    button->layer()->setCornerRadius(8);
    button->setShowsTouchWhenHighlighted(true);
    // The controller keeps the button and the button keeps this closure, so the controller is held
    // weakly to avoid a cycle.
    std::weak_ptr<LoadCableViewController> weak = sharedAs<LoadCableViewController>();
    button->addTarget(
        [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        },
        UIControlEventTouchUpInside);
    mapView_()->addSubview(button);
    return button;
}

void LoadCableViewController::init_btn_moreCabble() {
    // The button is built once; while the member is set, further calls do nothing, so no second
    // one is stacked on the same spot.
    if (!btn_moreCabble_) btn_moreCabble_ = pagingButton("Cáp+", 280, &LoadCableViewController::getMoreCable);
}

void LoadCableViewController::init_btn_morePillar() {
    if (!btn_morePillar_) btn_morePillar_ = pagingButton("Trụ+", 240, &LoadCableViewController::getMorePillar);
}

void LoadCableViewController::getMoreCable() {
    // Pages are kept as text, so the number is read, raised and written back: "2" asks for "3".
    // The stored page itself moves on only when the answer is drawn and announces more.
    std::string next = std::to_string(TextNumbers::integerValue(pageCurrent_) + 1);
    if (!ID_.empty() && ringCableViewController_) ringCableViewController_->GetRouteCableID(ID_, next);
}

void LoadCableViewController::getMorePillar() {
    std::string next = std::to_string(TextNumbers::integerValue(pageCurrentPil_) + 1);
    // With no route id kept there is nothing to continue, and the tap does nothing.
    if (!ID_.empty() && ringCableViewController_) ringCableViewController_->GetDeviceRouteCableByID(ID_, next);
}

// ---------------------------------------------------------------------------
// Marker taps

bool LoadCableViewController::didTapMarker(const std::shared_ptr<GMSMapView>& mapView,
                                           const std::shared_ptr<GMSMarker>& marker) {
    // Every path returns true, which tells the map SDK that the tap was handled and its default
    // reaction should not follow. The network is checked before anything else, so an offline tap
    // opens no popup.
    if (!SiUtils::checkNetworkAvailable()) {
        showAlertBox("Thông Báo", "Vui lòng kiểm tra kết nối mạng và thử lại");
        return true;
    }
    BaseViewController::didTapMarker(mapView, marker);
    if (!marker) return true;
    auto fields = splitAt(marker->snippet(), '/');
    // The kind is the fourth field, so a snippet with fewer cannot belong to a route marker; this
    // also keeps the reads of fields 0 to 3 in bounds.
    if (fields.size() <= 3) return true;
    // Each tap loads a new popup and replaces the one kept for that kind. The shared base pointer
    // lets the id, type and presentation be handled once below.
    std::shared_ptr<RouteObjectPopup> popup;
    if (fields[3] == kSegmentKind) {
        InfoRingTrucCable_ = MapPopupLoad::load<InfoRingTrucCableViewController>("InfoRingTrucCableViewController");
        popup = InfoRingTrucCable_;
    } else if (fields[3] == kPillarKind) {
        InfoPillarRouteCable_ =
            MapPopupLoad::load<InfoPillarRouteCableViewController>("InfoPillarRouteCableViewController");
        popup = InfoPillarRouteCable_;
    } else if (fields[3] == kDeviceKind) {
        InfoDeviceRouteCable_ =
            MapPopupLoad::load<InfoDeviceRouteCableViewController>("InfoDeviceRouteCableViewController");
        popup = InfoDeviceRouteCable_;
    }
    // Empty both for an unknown kind and for a popup that failed to load.
    if (!popup) return true;
    // Id and type are filled in before the popup is presented, so they are there when it appears.
    popup->setInputId(fields[0]);
    popup->setType(fields[1]);
    presentPopupViewController(popup, PopupViewAnimationSlideBottomTop);
    return true;
}

// ---------------------------------------------------------------------------
// Star rating

void LoadCableViewController::createShowStarRateVC(const std::string& name, const std::string& RouteCableId) {
    // The name and id are stored first because the rating request takes no arguments and reads
    // them from here.
    ringCableName_ = name;
    ringCableId_ = RouteCableId;
    getStarRateByRouteCableId();
}

void LoadCableViewController::showRingCableStar() {
    if (!VeveHelper::checkNetworkAvailableRootVCtrl()) return;
    showLoading();
    // The answer may come after the screen is gone; the weak pointer lets both handlers notice
    // this and stop.
    std::weak_ptr<LoadCableViewController> weak = sharedAs<LoadCableViewController>();
    ShareData::instance()->cableProxy()->GetCRStarDetail(
        ringCableId_,
        [weak](const std::optional<std::vector<std::shared_ptr<CableStarRateRecord>>>& list, const std::string& code,
               const std::string& message) {
            auto self = weak.lock();
            if (!self) return;
            // The loading sign is removed before the answer is judged, so every return below
            // leaves the screen usable.
            self->stopLoading();
            // Only code "0" with a first record counts as success; otherwise the service's message
            // is shown. Records after the first are not used.
            if (code != "0" || !list || list->empty() || !list->front()) {
                self->showAlertBox("Thông Báo", message);
                return;
            }
            self->view()->endEditing(true);
            const auto& record = *list->front();
            CGSize screen = UIScreen::mainScreen().bounds().size;
            // The band is loaded and placed once, then reused for later routes; a failed load ends
            // here and is tried again on the next answer.
            if (!self->showStarRateVC_) {
                self->showStarRateVC_ = MapPopupLoad::load<ShowStarRateViewController>("ShowStarRateViewController", "Route");
                if (!self->showStarRateVC_) return;
                self->showStarRateVC_->view()->setFrame(
                    CGRectMake(0, screen.height - kStarBandHeight, screen.width, kStarBandHeight));
                self->showStarRateVC_->view()->layer()->setCornerRadius(5);
            }
            auto star = self->showStarRateVC_;
            star->setSearchText(self->ringCableName_);
            // Adding a view that is already there only brings it to the front, so repeating this
            // for a reused band is harmless.
            if (auto navigation = self->navigationController()) navigation->view()->addSubview(star->view());
            star->setRouteCableId(self->ringCableId_);
            star->fillFigures(record);
            self->showStarButton();
            // UIKit runs viewDidLoad only when a view is first loaded. The band is reused, so its
            // set-up is run by hand for each answer, after the id and figures of the current route
            // are in place.
            star->viewDidLoad();
        },
        [weak](const NSError& error) {
            auto self = weak.lock();
            if (!self) return;
            self->stopLoading();
            self->showAlertBox("Thông Báo", error.localizedDescription());
        });
}

void LoadCableViewController::showStarButton() {
    // One button serves all routes: its tap calls showRingCableStar, which reads the stored route
    // id at that moment, so the button need not be rebuilt when another route is chosen.
    if (starButton_) return;
    CGSize screen = UIScreen::mainScreen().bounds().size;
    starButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    starButton_->setBackgroundColor(UIColor::colorWithRed(32 / 255.0, 162 / 255.0, 1, 1));
    starButton_->layer()->setCornerRadius(2);
    starButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    // The button sits on the bottom edge and takes two thirds of the width: on a 300 by 500 screen
    // it starts at y = 460 and is 200 wide.
    starButton_->setFrame(CGRectMake(0, screen.height - 40, screen.width * 2 / 3, 40));
    starButton_->setTitle("Thông tin sao tuyến trục");
    std::weak_ptr<LoadCableViewController> weak = sharedAs<LoadCableViewController>();
    starButton_->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->showRingCableStar();
        },
        UIControlEventTouchUpInside);
    view()->addSubview(starButton_);
}
