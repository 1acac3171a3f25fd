/*
 * Converts between globe positions and view points with Web Mercator maths, and keeps a map view's
 * camera, overlays and selected marker. Overlays join or leave through setMap(), which detaches
 * from the old map before attaching to the new one; the map holds them by shared pointer and they
 * point back weakly. Camera setters, animations and simulated pans end in moveCamera(), which
 * stores the camera at once and queues the delegate's change and idle calls on the main run loop.
 * Simulated user actions pass userCanTouch() before they change anything. The services key is
 * process-wide, behind one mutex.
 */
#include "platform/maps/GMSMapView.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/maps/MapMath.h"

namespace {

using MapMath::kPi;
constexpr double kWorldPointsAtZoomZero = 256;

using MapMath::degrees;
using MapMath::radians;

// Web Mercator world coordinates of a position at a zoom, in points.
CGPoint worldPoint(CLLocationCoordinate2D c, double zoom) {
    double size = kWorldPointsAtZoomZero * std::pow(2.0, zoom);
    // Towards the poles the tangent and 1/cos grow without bound. At this limit y reaches the edge
    // of the square world, so y stays within 0 .. size.
    double lat = std::clamp(c.latitude, -85.05112878, 85.05112878);
    double x = (c.longitude + 180.0) / 360.0 * size;
    // y grows southwards: the equator gives log(1) = 0 and so size / 2, the northern limit about
    // 0.
    double y = (1 - std::log(std::tan(radians(lat)) + 1 / std::cos(radians(lat))) / kPi) / 2 * size;
    return {x, y};
}

// Inverse of worldPoint(), except that x may lie outside the world: the longitude is wrapped into
// [-180, 180). At x = 1.25 * size it is 270 first, then fmod(450, 360) - 180 = -90.
CLLocationCoordinate2D worldCoordinate(CGPoint p, double zoom) {
    double size = kWorldPointsAtZoomZero * std::pow(2.0, zoom);
    double lng = p.x / size * 360.0 - 180.0;
    double n = kPi * (1 - 2 * p.y / size);
    double lat = degrees(std::atan(std::sinh(n)));
    lng = std::fmod(lng + 180.0, 360.0);
    // fmod keeps the sign of its input: a longitude of -190 gives -10 here, then 350, and comes
    // out as 170.
    if (lng < 0) lng += 360.0;
    return {lat, lng - 180.0};
}

std::mutex gKeyMutex;
// Built on first use, whatever the order of static initialisation. It returns a bare reference, so
// callers must hold gKeyMutex while they use it.
std::string& apiKey() {
    static std::string key;
    return key;
}

}  // namespace

// ---------------------------------------------------------------------------
// Camera and projection

GMSCameraPosition::GMSCameraPosition(CLLocationCoordinate2D target, float zoom, double bearing, double viewingAngle)
    : target_(target),
      zoom_(std::clamp(std::isfinite(zoom) ? zoom : kGMSMinZoomLevel, kGMSMinZoomLevel, kGMSMaxZoomLevel)),
      bearing_(std::isfinite(bearing) ? std::fmod(std::fmod(bearing, 360.0) + 360.0, 360.0) : 0),
      viewingAngle_(viewingAngle) {}

std::string GMSMapViewTypeName(GMSMapViewType type) {
    switch (type) {
        case kGMSTypeNormal: return "normal";
        case kGMSTypeSatellite: return "satellite";
        case kGMSTypeTerrain: return "terrain";
        case kGMSTypeHybrid: return "hybrid";
        case kGMSTypeNone: return "none";
    }
    // Reached only by a value cast from outside the enumerators. With no default case, compilers
    // can warn when a new type is not named above.
    return "unknown";
}

// Camera, size and padding are copied, so a projection is a snapshot: later changes to the map do
// not reach it.
GMSProjection::GMSProjection(const GMSCameraPosition& camera, CGSize size, UIEdgeInsets padding)
    : camera_(camera), size_(size), padding_(padding) {}

CGPoint GMSProjection::pointForCoordinate(CLLocationCoordinate2D coordinate) const {
    CGPoint centre = worldPoint(camera_.target(), camera_.zoom());
    CGPoint p = worldPoint(coordinate, camera_.zoom());
    double worldSize = kWorldPointsAtZoomZero * std::pow(2.0, camera_.zoom());
    double dx = p.x - centre.x;
    // The shorter way round the globe.
    if (dx > worldSize / 2) dx -= worldSize;
    // Example at zoom 2, a world of 1024 points: from a target at longitude 170 to -170, dx is
    // -967.1, which becomes 56.9, just to the right of the centre.
    if (dx < -worldSize / 2) dx += worldSize;
    double dy = p.y - centre.y;
    double b = radians(camera_.bearing());
    // Turns the offset so that the bearing points up. With bearing 90, a place 10 points east (dx
    // = 10, dy = 0) gives rx = 0, ry = -10: straight above the centre.
    double rx = dx * std::cos(b) + dy * std::sin(b);
    double ry = -dx * std::sin(b) + dy * std::cos(b);
    // The target sits in the middle of the unpadded area: width 400 with 100 of left padding puts
    // it at 100 + 300 / 2 = 250.
    double cx = padding_.left + (size_.width - padding_.left - padding_.right) / 2;
    double cy = padding_.top + (size_.height - padding_.top - padding_.bottom) / 2;
    return {cx + rx, cy + ry};
}

CLLocationCoordinate2D GMSProjection::coordinateForPoint(CGPoint point) const {
    double cx = padding_.left + (size_.width - padding_.left - padding_.right) / 2;
    double cy = padding_.top + (size_.height - padding_.top - padding_.bottom) / 2;
    double rx = point.x - cx, ry = point.y - cy;
    double b = radians(camera_.bearing());
    // The opposite rotation to pointForCoordinate(); the two must change together or points no
    // longer map back to their coordinates.
    double dx = rx * std::cos(b) - ry * std::sin(b);
    double dy = rx * std::sin(b) + ry * std::cos(b);
    CGPoint centre = worldPoint(camera_.target(), camera_.zoom());
    // Only the longitude wraps. A point above or below the square world gives a latitude beyond
    // 85.05, which pointForCoordinate() would clamp to the edge.
    return worldCoordinate({centre.x + dx, centre.y + dy}, camera_.zoom());
}

// Tests against the full view, edges included, so a position under the padding still counts as
// contained.
bool GMSProjection::containsCoordinate(CLLocationCoordinate2D coordinate) const {
    CGPoint p = pointForCoordinate(coordinate);
    return p.x >= 0 && p.y >= 0 && p.x <= size_.width && p.y <= size_.height;
}

// Near is the bottom edge of the view, far the top. Longitudes wrap, so across the 180 degree
// meridian a right corner can have a smaller longitude than the left one.
GMSVisibleRegion GMSProjection::visibleRegion() const {
    return {coordinateForPoint({0, size_.height}), coordinateForPoint({size_.width, size_.height}),
            coordinateForPoint({0, 0}), coordinateForPoint({size_.width, 0})};
}

double GMSProjection::pointsToMetres() const {
    double worldSize = kWorldPointsAtZoomZero * std::pow(2.0, camera_.zoom());
    // Mercator stretches distances by 1 / cos(latitude), so a point covers half as many metres at
    // latitude 60 as at the equator.
    return std::cos(radians(camera_.target().latitude)) * 2 * kPi * kEarthMeanRadiusMeters / worldSize;
}

// ---------------------------------------------------------------------------
// Overlays

void GMSOverlay::setMap(const std::shared_ptr<GMSMapView>& map) {
    // Needs an overlay owned by a shared_ptr. This reference also keeps the overlay alive while
    // detach() drops the old map's, which may be the last.
    auto self = shared_from_this();
    if (auto old = map_.lock()) {
        // Setting the same map again keeps the overlay's place in the list and its selection, and
        // avoids a second entry, which attach() does not check for.
        if (old == map) return;
        old->detach(this);
    }
    // detach() leaves the back pointer alone, so it is cleared here; with a null map the overlay
    // ends up on no map.
    map_.reset();
    if (map) map->attach(self);
}

std::shared_ptr<GMSMarker> GMSMarker::markerWithPosition(CLLocationCoordinate2D position) {
    auto marker = std::make_shared<GMSMarker>();
    marker->setPosition(position);
    return marker;
}

void GMSMarker::setIcon(std::shared_ptr<UIImage> icon) {
    // The name is read before the icon is moved from; a null icon leaves an empty name.
    iconName_ = icon ? icon->name() : std::string();
    icon_ = std::move(icon);
}

std::shared_ptr<GMSPolyline> GMSPolyline::polylineWithPath(std::shared_ptr<GMSPath> path) {
    auto line = std::make_shared<GMSPolyline>();
    line->setPath(std::move(path));
    return line;
}

std::shared_ptr<GMSCircle> GMSCircle::circleWithPosition(CLLocationCoordinate2D position, CLLocationDistance radius) {
    auto circle = std::make_shared<GMSCircle>();
    circle->setPosition(position);
    circle->setRadius(radius);
    return circle;
}

bool GMSCircle::containsCoordinate(CLLocationCoordinate2D coordinate) const {
    // A position exactly radius_ away counts as inside.
    return GMSGeometryDistance(position_, coordinate) <= radius_;
}

std::shared_ptr<GMSPolygon> GMSPolygon::polygonWithPath(std::shared_ptr<GMSPath> path) {
    auto polygon = std::make_shared<GMSPolygon>();
    polygon->setPath(std::move(path));
    return polygon;
}

bool GMSPolygon::containsCoordinate(CLLocationCoordinate2D coordinate) const {
    auto p = path();
    // A polygon without a path contains nothing.
    return p && GMSGeometryContainsLocation(coordinate, *p, isGeodesic());
}

// ---------------------------------------------------------------------------
// Map view

GMSMapView::~GMSMapView() = default;

std::shared_ptr<GMSMapView> GMSMapView::mapWithFrame(const CGRect& frame, const GMSCameraPosition& camera) {
    return std::make_shared<GMSMapView>(frame, camera);
}

// Works only on a map owned by a shared_ptr: on any other, or inside the constructor,
// shared_from_this() throws.
std::shared_ptr<GMSMapView> GMSMapView::self() {
    return std::static_pointer_cast<GMSMapView>(shared_from_this());
}

void GMSMapView::attach(const std::shared_ptr<GMSOverlay>& overlay) {
    overlay->map_ = self();
    overlays_.push_back(overlay);
}

void GMSMapView::detach(const GMSOverlay* overlay) {
    // The selection holds its own reference, so without this a removed marker would stay selected.
    if (selected_.get() == overlay) selected_.reset();
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                   [overlay](const auto& o) { return o.get() == overlay; }),
                    overlays_.end());
}

// Picks overlays by their dynamic type, in the order they were added. The result is a new vector,
// so a caller may add or remove overlays while looping over it.
template <class T>
std::vector<std::shared_ptr<T>> GMSMapView::overlaysOf() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& o : overlays_)
        if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
    return out;
}

std::vector<std::shared_ptr<GMSMarker>> GMSMapView::markers() const { return overlaysOf<GMSMarker>(); }
std::vector<std::shared_ptr<GMSPolyline>> GMSMapView::polylines() const { return overlaysOf<GMSPolyline>(); }
std::vector<std::shared_ptr<GMSCircle>> GMSMapView::circles() const { return overlaysOf<GMSCircle>(); }
std::vector<std::shared_ptr<GMSPolygon>> GMSMapView::polygons() const { return overlaysOf<GMSPolygon>(); }

void GMSMapView::clear() {
    // The local list keeps the overlays alive until their back pointers are reset; those nobody
    // else holds die on return, when the map is already empty.
    auto gone = std::move(overlays_);
    overlays_.clear();
    selected_.reset();
    for (auto& o : gone) o->map_.reset();
}

void GMSMapView::setSelectedMarker(const std::shared_ptr<GMSMarker>& marker) {
    // Null passes and clears the selection; a refused marker leaves the current one in place.
    if (marker && marker->map().get() != this) return;
    selected_ = marker;
}

void GMSMapView::setMyLocationEnabled(bool on) {
    myLocationEnabled_ = on;
    if (on) {
        // Created on first use and kept when the dot goes off, so switching it on again reuses the
        // same manager.
        if (!locationManager_) locationManager_ = std::make_shared<CLLocationManager>();
        locationManager_->startUpdatingLocation();
    } else if (locationManager_) {
        locationManager_->stopUpdatingLocation();
    }
}

std::optional<CLLocation> GMSMapView::myLocation() const {
    if (!myLocationEnabled_ || !locationManager_) return std::nullopt;
    return locationManager_->location();
}

GMSProjection GMSMapView::projection() const { return GMSProjection(camera_, frame().size, padding_); }

void GMSMapView::moveCamera(const GMSCameraPosition& camera, bool tellWillMove, bool gesture, double duration) {
    // Runs before camera_ changes, so the delegate still reads the old camera. If it moves the
    // camera itself, that move finishes first and this one then overrides it.
    if (tellWillMove)
        if (auto d = delegate()) d->willMove(self(), gesture);
    camera_ = camera;
    uint64_t generation = ++cameraGeneration_;
    std::weak_ptr<GMSMapView> weak = self();
    // One change notification waits at a time and tells the camera as it is
    // when it runs: a screen that moves the camera once per marker, a few
    // hundred thousand times in one turn, queues one block, not one per
    // move. The token lives as long as the block, so a block the run loop
    // drops (a reset) does not leave the map waiting for it.
    if (cameraChangePending_.expired()) {
        auto token = std::make_shared<char>();
        cameraChangePending_ = token;
        dispatchMainAsync([weak, token] {
            auto map = weak.lock();
            if (!map) return;
            // Released before the delegate call: this running block still holds the token, so a
            // move made by the delegate would otherwise find one pending and queue no
            // notification.
            map->cameraChangePending_.reset();
            if (auto d = map->delegate()) d->didChangeCameraPosition(map, map->camera_);
        });
    }
    // Likewise one idle notification: the newest move replaces the one
    // waiting, and only the last move reports idle.
    if (idleTimer_) RunLoop::main().cancel(idleTimer_);
    idleTimer_ = 0;
    if (duration > 0) {
        idleTimer_ = RunLoop::main().postAt(Clock::now() + duration, [weak, generation] {
            auto map = weak.lock();
            if (!map || map->cameraGeneration_ != generation) return;
            map->idleTimer_ = 0;
            // cancel() cannot reach this block once the timer has fired, so it checks the
            // generation again: queued at 5, it stays silent if another move has made it 6.
            dispatchMainAsync([weak, generation] {
                auto map = weak.lock();
                if (!map || map->cameraGeneration_ != generation) return;
                if (auto d = map->delegate()) d->idleAtCameraPosition(map, map->camera_);
            });
        });
    } else if (idleSoonPending_.expired()) {
        auto token = std::make_shared<char>();
        idleSoonPending_ = token;
        dispatchMainAsync([weak, token] {
            auto map = weak.lock();
            if (!map) return;
            // Released first for the same reason as the change token: a move from within the
            // delegate must be able to queue its own idle.
            map->idleSoonPending_.reset();
            // An animated move since then reports idle when it ends.
            if (!map->lastMoveAnimated_)
                if (auto d = map->delegate()) d->idleAtCameraPosition(map, map->camera_);
        });
    }
    // The waiting idle block reads this when it runs. After setCamera() and then animateToZoom()
    // in one turn it is true, so the block says nothing and the timer reports idle.
    lastMoveAnimated_ = duration > 0;
}

void GMSMapView::setCamera(const GMSCameraPosition& camera) { moveCamera(camera, false, false, 0); }

void GMSMapView::animateToCameraPosition(const GMSCameraPosition& camera) {
    moveCamera(camera, true, false, kAnimationDuration);
}

// camera_ already holds the end of any running animation, so calls add up: animateToZoom(10) and
// then animateToBearing(90) end with both.
void GMSMapView::animateToLocation(CLLocationCoordinate2D location) {
    animateToCameraPosition(GMSCameraPosition(location, camera_.zoom(), camera_.bearing(), camera_.viewingAngle()));
}

// The constructor clamps the zoom: 30 ends at 21.
void GMSMapView::animateToZoom(float zoom) {
    animateToCameraPosition(GMSCameraPosition(camera_.target(), zoom, camera_.bearing(), camera_.viewingAngle()));
}

void GMSMapView::animateToBearing(double bearing) {
    animateToCameraPosition(GMSCameraPosition(camera_.target(), camera_.zoom(), bearing, camera_.viewingAngle()));
}

namespace {
bool refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}
}  // namespace

// The first failing check supplies the reason. A null marker or empty position skips its check, so
// callers that need a marker must test for null themselves.
bool GMSMapView::userCanTouch(std::string* why, const std::shared_ptr<GMSMarker>& marker,
                              const std::optional<CLLocationCoordinate2D>& at) const {
    if (isEffectivelyHidden()) return refuse(why, "the map is hidden");
    if (!isUserInteractionEnabled()) return refuse(why, "the map does not accept touches");
    if (marker && marker->map().get() != this) return refuse(why, "the marker is not on this map");
    if (at && !CLLocationCoordinate2DIsValid(*at)) return refuse(why, "that position is not on the globe");
    return true;
}

bool GMSMapView::simulateTapAtCoordinate(CLLocationCoordinate2D coordinate, std::string* why) {
    if (!userCanTouch(why, nullptr, coordinate)) return false;
    auto keep = self();
    // Cleared before the delegate hears the tap, so a marker the delegate selects in the call
    // stays selected.
    selected_.reset();
    if (auto d = delegate()) d->didTapAtCoordinate(keep, coordinate);
    return true;
}

bool GMSMapView::simulateLongPressAtCoordinate(CLLocationCoordinate2D coordinate, std::string* why) {
    if (!userCanTouch(why, nullptr, coordinate)) return false;
    auto keep = self();
    if (auto d = delegate()) d->didLongPressAtCoordinate(keep, coordinate);
    return true;
}

bool GMSMapView::simulateTapMarker(const std::shared_ptr<GMSMarker>& marker, std::string* why) {
    if (!marker) return refuse(why, "the marker is not on this map");
    if (!userCanTouch(why, marker)) return false;
    if (!marker->isTappable()) return refuse(why, "the marker does not take taps");
    // Holds the map through the delegate call, which may drop the last other reference to it.
    auto keep = self();
    bool handled = false;
    if (auto d = delegate()) handled = d->didTapMarker(keep, marker);
    // The delegate may have taken the marker off the map, so membership is checked again before
    // selecting.
    if (!handled && marker->map().get() == this) selected_ = marker;
    return true;
}

bool GMSMapView::simulateTapInfoWindow(std::string* why) {
    if (!userCanTouch(why)) return false;
    if (!selected_) return refuse(why, "no info window is shown");
    auto keep = self();
    // A copy, because the delegate may clear the selection while it is still using the marker.
    auto marker = selected_;
    if (auto d = delegate()) d->didTapInfoWindowOfMarker(keep, marker);
    return true;
}

bool GMSMapView::simulateDragMarker(const std::shared_ptr<GMSMarker>& marker, CLLocationCoordinate2D to,
                                    std::string* why) {
    if (!marker) return refuse(why, "the marker is not on this map");
    if (!userCanTouch(why, marker, to)) return false;
    if (!marker->isDraggable()) return refuse(why, "the marker cannot be dragged");
    auto keep = self();
    // Held across all three calls, so one delegate hears the whole drag even if it is replaced
    // midway. It sees the old position at begin and the new one from the drag on.
    auto d = delegate();
    if (d) d->didBeginDraggingMarker(keep, marker);
    marker->setPosition(to);
    if (d) d->didDragMarker(keep, marker);
    if (d) d->didEndDraggingMarker(keep, marker);
    return true;
}

bool GMSMapView::simulatePan(CLLocationCoordinate2D target, std::optional<float> zoom, std::string* why) {
    if (!userCanTouch(why, nullptr, target)) return false;
    if (!settings_.scrollGestures) return refuse(why, "the map does not scroll");
    // Without a zoom the current one stays. Duration 0 makes idle due on the next turn, not after
    // the animation time.
    moveCamera(GMSCameraPosition(target, zoom.value_or(camera_.zoom()), camera_.bearing(), camera_.viewingAngle()),
               true, true, 0);
    return true;
}

// ---------------------------------------------------------------------------

bool GMSServices::provideAPIKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(gKeyMutex);
    apiKey() = key;
    return !key.empty();
}

std::string GMSServices::APIKey() {
    std::lock_guard<std::mutex> lock(gKeyMutex);
    // The copy is made before the lock is released, so the caller's string is independent of later
    // changes.
    return apiKey();
}

void GMSServices::reset() {
    std::lock_guard<std::mutex> lock(gKeyMutex);
    apiKey().clear();
}
