// Location services of the simulated device: coordinates and fixes, the
// location manager with its delegate, the authorisation the user gives, a
// reverse geocoder, and the simulation that tests and the console drive
// (LocationSimulator): where the device is, what the user answers, what the
// geocoder finds.
//
// Every delegate call and completion runs on the main queue, never inside the
// call that caused it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/NSError.h"

using CLLocationDegrees = double;
using CLLocationDistance = double;
using CLLocationAccuracy = double;

struct CLLocationCoordinate2D {
    CLLocationDegrees latitude = 0;
    CLLocationDegrees longitude = 0;
    bool operator==(const CLLocationCoordinate2D&) const = default;
};

inline CLLocationCoordinate2D CLLocationCoordinate2DMake(CLLocationDegrees latitude, CLLocationDegrees longitude) {
    return {latitude, longitude};
}
// Finite, latitude within ±90 and longitude within ±180.
bool CLLocationCoordinate2DIsValid(const CLLocationCoordinate2D& coordinate);

inline constexpr CLLocationAccuracy kCLLocationAccuracyBestForNavigation = -2;
inline constexpr CLLocationAccuracy kCLLocationAccuracyBest = -1;
inline constexpr CLLocationAccuracy kCLLocationAccuracyNearestTenMeters = 10;
inline constexpr CLLocationAccuracy kCLLocationAccuracyHundredMeters = 100;
inline constexpr CLLocationAccuracy kCLLocationAccuracyKilometer = 1000;
inline constexpr CLLocationAccuracy kCLLocationAccuracyThreeKilometers = 3000;
inline constexpr CLLocationDistance kCLDistanceFilterNone = -1;

inline constexpr const char* kCLErrorDomain = "kCLErrorDomain";
enum CLError : long {
    kCLErrorLocationUnknown = 0,
    kCLErrorDenied = 1,
    kCLErrorNetwork = 2,
    kCLErrorGeocodeFoundNoResult = 8,
    kCLErrorGeocodeCanceled = 10,
};

// Distances between positions are great-circle distances on a sphere of the
// Earth's mean radius, 6,371,000 m, by the haversine formula:
//   a = sin²(Δφ/2) + cos φ1 · cos φ2 · sin²(Δλ/2),  d = 2 R · asin(√a)
// with φ the latitudes and λ the longitudes in radians. It is exact on the
// sphere (within 0.5 % of the ellipsoid) and stable for short distances.
inline constexpr double kEarthMeanRadiusMeters = 6371000.0;
CLLocationDistance CLGreatCircleDistance(const CLLocationCoordinate2D& from, const CLLocationCoordinate2D& to);

// One position fix.
class CLLocation {
public:
    CLLocation() = default;
    // A fix at the position, now, with an accuracy of 0.
    CLLocation(CLLocationDegrees latitude, CLLocationDegrees longitude);
    CLLocation(CLLocationCoordinate2D coordinate, CLLocationDistance altitude, CLLocationAccuracy horizontalAccuracy,
               CLLocationAccuracy verticalAccuracy, double timestamp);

    CLLocationCoordinate2D coordinate() const { return coordinate_; }
    CLLocationDistance altitude() const { return altitude_; }
    // Radius of uncertainty in metres; negative when the position is invalid.
    CLLocationAccuracy horizontalAccuracy() const { return horizontalAccuracy_; }
    CLLocationAccuracy verticalAccuracy() const { return verticalAccuracy_; }
    // When the fix was taken: wall-clock seconds since 1970 (Clock::wallTime).
    double timestamp() const { return timestamp_; }
    // Metres to the other fix along the great circle (see CLGreatCircleDistance).
    CLLocationDistance distanceFromLocation(const CLLocation& other) const;

    bool operator==(const CLLocation&) const = default;

private:
    CLLocationCoordinate2D coordinate_;
    CLLocationDistance altitude_ = 0;
    CLLocationAccuracy horizontalAccuracy_ = 0;
    CLLocationAccuracy verticalAccuracy_ = -1;
    double timestamp_ = 0;
};

enum CLAuthorizationStatus {
    kCLAuthorizationStatusNotDetermined = 0,
    kCLAuthorizationStatusRestricted = 1,
    kCLAuthorizationStatusDenied = 2,
    kCLAuthorizationStatusAuthorizedAlways = 3,
    kCLAuthorizationStatusAuthorizedWhenInUse = 4,
};

class CLLocationManager;

// What a location manager tells its delegate. Every method is optional.
class CLLocationManagerDelegate {
public:
    virtual ~CLLocationManagerDelegate() = default;
    // New fixes, oldest first. By default the newest is passed on to the
    // older form below, as the platform does for delegates that only have it.
    virtual void locationManager(CLLocationManager& manager, const std::vector<CLLocation>& didUpdateLocations);
    // The older form: the new fix and the one this manager had before (none
    // for its first).
    virtual void locationManager(CLLocationManager& manager, const CLLocation& didUpdateToLocation,
                                 const std::optional<CLLocation>& fromLocation);
    virtual void locationManager(CLLocationManager& manager, const NSError& didFailWithError);
    virtual void locationManager(CLLocationManager& manager, CLAuthorizationStatus didChangeAuthorizationStatus);
};

// A source of position updates. Make it with std::make_shared (the simulation
// reaches managers through weak references); the delegate is held weakly.
//
// While updating, a manager receives every fix of the device that lies at
// least `distanceFilter` metres from the last fix it received (every fix with
// kCLDistanceFilterNone). While monitoring significant changes it receives a
// fix once the device has moved 500 m or more from the last one it received.
// Fixes arrive only while location services are on and access is authorised;
// starting with access denied or restricted (or services off) reports the
// error kCLErrorDenied to the delegate.
class CLLocationManager : public std::enable_shared_from_this<CLLocationManager> {
public:
    // Distance a device must move for a significant-change fix.
    static constexpr CLLocationDistance kSignificantChangeDistance = 500;

    CLLocationManager();
    ~CLLocationManager();
    CLLocationManager(const CLLocationManager&) = delete;
    CLLocationManager& operator=(const CLLocationManager&) = delete;

    static CLAuthorizationStatus authorizationStatus();
    static bool locationServicesEnabled();

    void setDelegate(std::weak_ptr<CLLocationManagerDelegate> delegate);
    std::shared_ptr<CLLocationManagerDelegate> delegate() const { return delegate_.lock(); }
    CLLocationAccuracy desiredAccuracy() const { return desiredAccuracy_; }
    void setDesiredAccuracy(CLLocationAccuracy accuracy) { desiredAccuracy_ = accuracy; }
    CLLocationDistance distanceFilter() const { return distanceFilter_; }
    void setDistanceFilter(CLLocationDistance distance) { distanceFilter_ = distance; }

    // Ask the user for access; the prompt shows only while the status is not
    // determined (and, for "always", once more after a when-in-use answer).
    // The answer (LocationSimulator::setAuthorizationPromptAnswer) changes the
    // status, which every manager's delegate then hears.
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    void startUpdatingLocation();
    void stopUpdatingLocation();
    void startMonitoringSignificantLocationChanges();
    void stopMonitoringSignificantLocationChanges();
    bool isUpdatingLocation() const { return updating_; }
    bool isMonitoringSignificantLocationChanges() const { return monitoring_; }

    // The last fix this manager received; none before the first.
    std::optional<CLLocation> location() const { return location_; }

private:
    friend struct LocationHub;
    friend class CLLocationManagerDelegate;
    void enroll();
    std::weak_ptr<CLLocationManagerDelegate> delegate_;
    CLLocationAccuracy desiredAccuracy_ = kCLLocationAccuracyBest;
    CLLocationDistance distanceFilter_ = kCLDistanceFilterNone;
    bool updating_ = false;
    bool monitoring_ = false;
    std::optional<CLLocation> location_;
    std::optional<CLLocation> previous_;
    // Which device fix this manager last received: each fix reaches it once.
    uint64_t lastFixSerial_ = 0;
};

// A reverse-geocoding result: the fix it is for and its address dictionary,
// a JSON object with the platform's keys: "Name", "Street", "Thoroughfare",
// "SubThoroughfare", "SubLocality", "City", "SubAdministrativeArea", "State",
// "Country", "CountryCode", "ZIP" (texts) and "FormattedAddressLines" (list
// of texts); any may be absent.
class CLPlacemark {
public:
    CLPlacemark(std::optional<CLLocation> location, const nlohmann::json& addressDictionary);
    const std::optional<CLLocation>& location() const { return location_; }
    const nlohmann::json& addressDictionary() const { return *address_; }
    // A text entry of the dictionary; "" when absent or not a text.
    std::string addressValue(const std::string& key) const;

private:
    std::optional<CLLocation> location_;
    std::shared_ptr<const nlohmann::json> address_;
};

using CLGeocodeCompletionHandler =
    std::function<void(const std::vector<CLPlacemark>& placemarks, const std::optional<NSError>& error)>;

// The platform's geocoder. The completion runs once, on the main queue, with
// the placemarks or an error (kCLErrorGeocodeFoundNoResult when nothing is
// known of the place).
class CLGeocoder {
public:
    void reverseGeocodeLocation(const CLLocation& location, CLGeocodeCompletionHandler completionHandler);
};

// What the simulated device and its user do. Tests and the console drive it;
// reset() returns everything to a new device: status not determined, services
// on, the user allowing access when asked, no position, a geocoder that finds
// nothing.
namespace LocationSimulator {
void reset();

// The user changed the access in the system settings: every manager's
// delegate hears the new status; updating managers get the current position
// once access is given.
void setAuthorizationStatus(CLAuthorizationStatus status);
void setLocationServicesEnabled(bool enabled);
// How the user answers the next access prompts (true: allow).
void setAuthorizationPromptAnswer(bool allow);
// Prompts shown so far.
int authorizationPromptCount();

// The device is now at this position: a fix (timestamp now) goes to every
// manager that should receive it (see CLLocationManager).
void setLocation(CLLocationDegrees latitude, CLLocationDegrees longitude, CLLocationAccuracy horizontalAccuracy = 5);
std::optional<CLLocation> currentLocation();
// The device cannot find its position: updating managers' delegates get the
// error kCLErrorLocationUnknown.
void failLocation();

// Every reverse-geocoding request answers with one placemark per dictionary
// (JSON objects with the keys listed at CLPlacemark), or with an error of
// kCLErrorDomain and the given code.
void setReverseGeocodeAnswer(const std::vector<nlohmann::json>& addressDictionaries);
void setReverseGeocodeError(long code);
// Positions asked for so far.
std::vector<CLLocation> reverseGeocodeRequests();
}  // namespace LocationSimulator
