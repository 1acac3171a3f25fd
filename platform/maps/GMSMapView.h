// The map stand-in: a map view that keeps a camera, a map type and the
// overlays a screen puts on it, and tells its delegate what the user does
// on it. It draws no tiles: the map is an object model that tests and the
// driver read back (platform/driver shows it as text).
//
// Camera changes: setCamera() moves at once; the animate… operations also
// move the camera to the end at once (as a view animation reaches its final
// state at once) and tell the delegate `willMove` at the call, the camera
// change on the next turn of the main run loop and `idleAtCameraPosition`
// when the animation ends, kAnimationDuration seconds later on the Clock
// (virtual in tests). A newer change takes over: only the last one reports
// idle. Many changes in one turn of the run loop are told as one, with the
// last camera: one notification of each kind waits per map, whatever the
// number of moves.
//
// The user is played by the simulate… operations (tests, the console
// through the driver): taps at a coordinate or on a marker, long presses,
// marker drags, a tap on the info window and pans. Each answers false, with
// the reason, when the user could not do it. Delegate calls run on the
// calling (main) thread, in the platform's order.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/maps/GMSOverlay.h"
#include "platform/ui/UIView.h"

inline constexpr float kGMSMinZoomLevel = 2;
inline constexpr float kGMSMaxZoomLevel = 21;

class GMSCameraPosition {
public:
    GMSCameraPosition() = default;
    // The zoom is kept within kGMSMinZoomLevel .. kGMSMaxZoomLevel, the
    // bearing within [0, 360).
    GMSCameraPosition(CLLocationCoordinate2D target, float zoom, double bearing = 0, double viewingAngle = 0);
    static GMSCameraPosition cameraWithLatitude(CLLocationDegrees latitude, CLLocationDegrees longitude, float zoom,
                                                double bearing = 0, double viewingAngle = 0) {
        return GMSCameraPosition({latitude, longitude}, zoom, bearing, viewingAngle);
    }
    static GMSCameraPosition cameraWithTarget(CLLocationCoordinate2D target, float zoom) {
        return GMSCameraPosition(target, zoom);
    }

    CLLocationCoordinate2D target() const { return target_; }
    float zoom() const { return zoom_; }
    double bearing() const { return bearing_; }
    double viewingAngle() const { return viewingAngle_; }
    bool operator==(const GMSCameraPosition&) const = default;

private:
    CLLocationCoordinate2D target_;
    float zoom_ = kGMSMinZoomLevel;
    double bearing_ = 0;
    double viewingAngle_ = 0;
};

enum GMSMapViewType { kGMSTypeNormal = 1, kGMSTypeSatellite, kGMSTypeTerrain, kGMSTypeHybrid, kGMSTypeNone };

// "normal", "satellite", "terrain", "hybrid", "none".
std::string GMSMapViewTypeName(GMSMapViewType type);

// The map's own buttons and gestures.
struct GMSUISettings {
    bool compassButton = false;
    bool myLocationButton = false;
    bool scrollGestures = true;
    bool zoomGestures = true;
    bool rotateGestures = true;
    bool consumesGesturesInView = true;
};

// The four corners of what the map shows.
struct GMSVisibleRegion {
    CLLocationCoordinate2D nearLeft, nearRight, farLeft, farRight;
};

class GMSMapView;

// Screen points of the map view and positions on the globe, by the Web
// Mercator projection at the camera's zoom (256 points for the whole world
// at zoom 0), centred on the camera's target in the area inside the padding
// and turned by the bearing.
class GMSProjection {
public:
    GMSProjection(const GMSCameraPosition& camera, CGSize size, UIEdgeInsets padding);
    CGPoint pointForCoordinate(CLLocationCoordinate2D coordinate) const;
    CLLocationCoordinate2D coordinateForPoint(CGPoint point) const;
    // Whether the position shows in the map view.
    bool containsCoordinate(CLLocationCoordinate2D coordinate) const;
    GMSVisibleRegion visibleRegion() const;
    // Metres one point covers at the camera's target.
    double pointsToMetres() const;

private:
    GMSCameraPosition camera_;
    CGSize size_;
    UIEdgeInsets padding_;
};

// What a map view tells its delegate; every method is optional.
class GMSMapViewDelegate {
public:
    virtual ~GMSMapViewDelegate() = default;
    // The camera is about to move: by a gesture of the user, or by code.
    virtual void willMove(const std::shared_ptr<GMSMapView>& /*mapView*/, bool /*gesture*/) {}
    virtual void didChangeCameraPosition(const std::shared_ptr<GMSMapView>& /*mapView*/,
                                         const GMSCameraPosition& /*position*/) {}
    virtual void idleAtCameraPosition(const std::shared_ptr<GMSMapView>& /*mapView*/,
                                      const GMSCameraPosition& /*position*/) {}
    // A tap on the map where no marker is.
    virtual void didTapAtCoordinate(const std::shared_ptr<GMSMapView>& /*mapView*/,
                                    CLLocationCoordinate2D /*coordinate*/) {}
    virtual void didLongPressAtCoordinate(const std::shared_ptr<GMSMapView>& /*mapView*/,
                                          CLLocationCoordinate2D /*coordinate*/) {}
    // A tap on a marker. Answer true when the tap is handled; otherwise the
    // map selects the marker (and shows its info window).
    virtual bool didTapMarker(const std::shared_ptr<GMSMapView>& /*mapView*/,
                              const std::shared_ptr<GMSMarker>& /*marker*/) {
        return false;
    }
    virtual void didTapInfoWindowOfMarker(const std::shared_ptr<GMSMapView>& /*mapView*/,
                                          const std::shared_ptr<GMSMarker>& /*marker*/) {}
    virtual void didBeginDraggingMarker(const std::shared_ptr<GMSMapView>& /*mapView*/,
                                        const std::shared_ptr<GMSMarker>& /*marker*/) {}
    virtual void didDragMarker(const std::shared_ptr<GMSMapView>& /*mapView*/,
                               const std::shared_ptr<GMSMarker>& /*marker*/) {}
    virtual void didEndDraggingMarker(const std::shared_ptr<GMSMapView>& /*mapView*/,
                                      const std::shared_ptr<GMSMarker>& /*marker*/) {}
};

class GMSMapView : public UIView {
public:
    // Seconds an animated camera change takes.
    static constexpr double kAnimationDuration = 0.5;

    GMSMapView() = default;
    GMSMapView(const CGRect& frame, const GMSCameraPosition& camera) : UIView(frame), camera_(camera) {}
    ~GMSMapView() override;
    static std::shared_ptr<GMSMapView> mapWithFrame(const CGRect& frame, const GMSCameraPosition& camera);

    // ---- Camera --------------------------------------------------------
    const GMSCameraPosition& camera() const { return camera_; }
    void setCamera(const GMSCameraPosition& camera);
    void animateToCameraPosition(const GMSCameraPosition& camera);
    void animateToLocation(CLLocationCoordinate2D location);
    void animateToZoom(float zoom);
    void animateToBearing(double bearing);
    GMSProjection projection() const;
    UIEdgeInsets padding() const { return padding_; }
    void setPadding(UIEdgeInsets p) { padding_ = p; }

    // ---- Look ----------------------------------------------------------
    GMSMapViewType mapType() const { return mapType_; }
    void setMapType(GMSMapViewType t) { mapType_ = t; }
    // The own-position dot: the map follows the device's position with a
    // location manager of its own while it is on.
    bool isMyLocationEnabled() const { return myLocationEnabled_; }
    void setMyLocationEnabled(bool on);
    // The device's last position the map knows; nothing while the dot is
    // off or before the first fix.
    std::optional<CLLocation> myLocation() const;
    GMSUISettings& settings() { return settings_; }
    const GMSUISettings& settings() const { return settings_; }

    std::shared_ptr<GMSMapViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<GMSMapViewDelegate>& d) { delegate_ = d; }

    // ---- Overlays ------------------------------------------------------
    // Every overlay on the map, in the order they were put on it.
    const std::vector<std::shared_ptr<GMSOverlay>>& overlays() const { return overlays_; }
    std::vector<std::shared_ptr<GMSMarker>> markers() const;
    std::vector<std::shared_ptr<GMSPolyline>> polylines() const;
    std::vector<std::shared_ptr<GMSCircle>> circles() const;
    std::vector<std::shared_ptr<GMSPolygon>> polygons() const;
    // Takes every overlay off the map; no marker stays selected.
    void clear();
    // The marker whose info window shows; nothing when none.
    std::shared_ptr<GMSMarker> selectedMarker() const { return selected_; }
    // Selects a marker of this map (another one is refused) or none.
    void setSelectedMarker(const std::shared_ptr<GMSMarker>& marker);

    // ---- The user ------------------------------------------------------
    // A tap at the position (no marker there): the selected marker's info
    // window closes, then the delegate hears the tap.
    bool simulateTapAtCoordinate(CLLocationCoordinate2D coordinate, std::string* why = nullptr);
    bool simulateLongPressAtCoordinate(CLLocationCoordinate2D coordinate, std::string* why = nullptr);
    // A tap on a tappable marker of this map: the delegate decides; a tap it
    // does not handle selects the marker.
    bool simulateTapMarker(const std::shared_ptr<GMSMarker>& marker, std::string* why = nullptr);
    // A tap on the info window of the selected marker.
    bool simulateTapInfoWindow(std::string* why = nullptr);
    // A long press on a draggable marker of this map, a drag to the position
    // and the release: begin, drag and end, the marker at the position.
    bool simulateDragMarker(const std::shared_ptr<GMSMarker>& marker, CLLocationCoordinate2D to,
                            std::string* why = nullptr);
    // A pan (and pinch, with a zoom) to the position: the delegate hears
    // willMove with gesture true, the camera change and idle.
    bool simulatePan(CLLocationCoordinate2D target, std::optional<float> zoom = std::nullopt,
                     std::string* why = nullptr);

    std::string className() const override { return "GMSMapView"; }

private:
    friend class GMSOverlay;
    void attach(const std::shared_ptr<GMSOverlay>& overlay);
    void detach(const GMSOverlay* overlay);
    template <class T>
    std::vector<std::shared_ptr<T>> overlaysOf() const;
    // Whether the user can touch the map (at the position, on the marker).
    bool userCanTouch(std::string* why, const std::shared_ptr<GMSMarker>& marker = nullptr,
                      const std::optional<CLLocationCoordinate2D>& at = std::nullopt) const;
    // The camera moves to `camera`; the delegate hears willMove now (when
    // asked), the change on the next turn and idle after `duration`.
    void moveCamera(const GMSCameraPosition& camera, bool tellWillMove, bool gesture, double duration);
    std::shared_ptr<GMSMapView> self();

    GMSCameraPosition camera_;
    UIEdgeInsets padding_;
    GMSMapViewType mapType_ = kGMSTypeNormal;
    bool myLocationEnabled_ = false;
    std::shared_ptr<CLLocationManager> locationManager_;
    GMSUISettings settings_;
    std::weak_ptr<GMSMapViewDelegate> delegate_;
    std::vector<std::shared_ptr<GMSOverlay>> overlays_;
    std::shared_ptr<GMSMarker> selected_;
    uint64_t cameraGeneration_ = 0;
    // The camera notifications waiting: the change (alive while its block
    // is queued), the idle of an animated move (its run loop item) and the
    // idle of a move without animation.
    std::weak_ptr<void> cameraChangePending_;
    uint64_t idleTimer_ = 0;
    std::weak_ptr<void> idleSoonPending_;
    bool lastMoveAnimated_ = false;
};

// The map services' key, given once at launch.
class GMSServices {
public:
    // Keeps the key; false for an empty key (the map works without one here,
    // as nothing is downloaded).
    static bool provideAPIKey(const std::string& key);
    static std::string APIKey();
    // Forgets the key (a new device).
    static void reset();
};
