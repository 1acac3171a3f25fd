/*
 * Keeps the state of one simulated device in a single hub and turns changes to it into delegate
 * calls. A simulator function or manager method updates the hub under its mutex, then posts work
 * to the main queue. That work takes strong references to the enrolled managers and offers them
 * the current fix or reports a status or an error. A fix reaches a manager only if services are
 * on, access is authorised, its serial is new to that manager and a distance rule lets it through.
 * Geocoding follows the same pattern: the answer is copied at the request and delivered later.
 */
#include "platform/location/Location.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/Dispatch.h"

using nlohmann::json;

// The bounds are inclusive, so the poles and both +180 and -180 pass.
bool CLLocationCoordinate2DIsValid(const CLLocationCoordinate2D& c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && c.latitude >= -90 && c.latitude <= 90 &&
           c.longitude >= -180 && c.longitude <= 180;
}

// Longitudes on either side of the 180° line need no wrapping, because the squared sine has a
// period of 180° in its argument. From 179 to -179 the difference is -358°, and sin²(-179°) equals
// sin²(1°), the same as for 2° apart. One degree along a meridian gives a ≈ 7.615e-5 and so about
// 111,195 m.
CLLocationDistance CLGreatCircleDistance(const CLLocationCoordinate2D& from, const CLLocationCoordinate2D& to) {
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    double phi1 = from.latitude * kRadiansPerDegree, phi2 = to.latitude * kRadiansPerDegree;
    double dPhi = phi2 - phi1;
    double dLambda = (to.longitude - from.longitude) * kRadiansPerDegree;
    double s1 = std::sin(dPhi / 2), s2 = std::sin(dLambda / 2);
    double a = s1 * s1 + std::cos(phi1) * std::cos(phi2) * s2 * s2;
    a = std::clamp(a, 0.0, 1.0);  // rounding can push it past 1 for antipodes
    return 2 * kEarthMeanRadiusMeters * std::asin(std::sqrt(a));
}

// Altitude and vertical accuracy keep the member defaults, 0 and -1. The time is part of
// operator==, so two fixes made at one position at different moments compare unequal.
CLLocation::CLLocation(CLLocationDegrees latitude, CLLocationDegrees longitude)
    : coordinate_{latitude, longitude}, timestamp_(Clock::wallTime()) {}

CLLocation::CLLocation(CLLocationCoordinate2D coordinate, CLLocationDistance altitude,
                       CLLocationAccuracy horizontalAccuracy, CLLocationAccuracy verticalAccuracy, double timestamp)
    : coordinate_(coordinate),
      altitude_(altitude),
      horizontalAccuracy_(horizontalAccuracy),
      verticalAccuracy_(verticalAccuracy),
      timestamp_(timestamp) {}

CLLocationDistance CLLocation::distanceFromLocation(const CLLocation& other) const {
    return CLGreatCircleDistance(coordinate_, other.coordinate_);
}

// ---------------------------------------------------------------------------
// The device: authorisation, position, managers, geocoder answers.

struct LocationHub {
    // Guards the fields below, but not the managers' own flags and fixes. It is not recursive, so
    // it must be released before a delegate is called: a delegate may ask for
    // authorizationStatus() or start updates, and both lock it again.
    std::mutex mutex;
    CLAuthorizationStatus status = kCLAuthorizationStatusNotDetermined;
    bool servicesEnabled = true;
    bool promptAllows = true;
    bool promptPending = false;
    // Set by the first "always" prompt, whether it was asked from the undetermined status or as an
    // upgrade from when-in-use. It keeps the upgrade from being asked twice, until reset() clears
    // it.
    bool alwaysPromptShown = false;
    int promptCount = 0;
    std::optional<CLLocation> current;
    // Number of the current fix. setLocation increments it before use, so the first fix is 1 and a
    // manager's initial lastFixSerial_ of 0 matches no real fix.
    uint64_t currentSerial = 0;
    // Weak, so enrolling does not keep a manager alive. Expired entries stay until the next
    // enroll() removes them.
    std::vector<std::weak_ptr<CLLocationManager>> managers;
    std::optional<std::vector<json>> geocodeAnswer;
    std::optional<long> geocodeError;
    std::vector<CLLocation> geocodeRequests;
    // Work posted before a reset belongs to the old device and is dropped.
    MainQueueEra era;

    // The local static is made on first use and lasts until the program exits, so queued work may
    // hold a plain pointer or reference to it.
    static LocationHub& shared() {
        static LocationHub hub;
        return hub;
    }

    static bool authorized(CLAuthorizationStatus s) {
        return s == kCLAuthorizationStatusAuthorizedAlways || s == kCLAuthorizationStatusAuthorizedWhenInUse;
    }

    // The strong references keep each manager alive while the caller loops, even if a delegate
    // drops its owner's last one. Returning a copy also lets the callers run delegates without the
    // lock and lets managers enroll during the loop.
    std::vector<std::shared_ptr<CLLocationManager>> liveManagers() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::shared_ptr<CLLocationManager>> live;
        for (auto& weak : managers)
            if (auto m = weak.lock()) live.push_back(std::move(m));
        return live;
    }

    // Runs `work` on the main queue unless the device was reset meanwhile.
    void post(std::function<void()> work) { era.post(std::move(work)); }

    bool deliverable() {
        std::lock_guard<std::mutex> lock(mutex);
        return servicesEnabled && authorized(status);
    }

    // Main thread: hands the fix to the manager when its filters let it through.
    static void offer(CLLocationManager& m, const CLLocation& fix, uint64_t serial) {
        // The same fix can be offered by setLocation, by a start and by a status announcement; the
        // serial lets the first accepted offer win and drops the rest.
        if (!shared().deliverable() || serial == m.lastFixSerial_) return;
        bool pass = false;
        std::optional<double> moved;
        // Distance is measured from the last accepted fix, not from the last one offered, so small
        // moves add up. With a filter of 100, a move of 60 m is refused, and another 60 m in the
        // same direction makes 120 and passes. With no earlier fix, moved stays empty and the
        // first fix passes.
        if (m.location_) moved = fix.distanceFromLocation(*m.location_);
        if (m.updating_) pass = !moved || m.distanceFilter_ <= 0 || *moved >= m.distanceFilter_;
        // A second chance for a manager that does both: with a filter of 1000, a move of 600 m
        // fails the test above but passes here. With both flags off, pass stays false, so a
        // manager stopped before the queued work ran receives nothing.
        if (!pass && m.monitoring_) pass = !moved || *moved >= CLLocationManager::kSignificantChangeDistance;
        if (!pass) return;
        // The state is stored before the delegate is called, so location() already gives the new
        // fix inside the callback, and the default delegate method can read the one before it from
        // previous_.
        m.previous_ = m.location_;
        m.location_ = fix;
        m.lastFixSerial_ = serial;
        if (auto d = m.delegate()) d->locationManager(m, std::vector<CLLocation>{fix});
    }

    static void fail(CLLocationManager& m, long code) {
        if (auto d = m.delegate()) d->locationManager(m, NSError::errorWithDomain(kCLErrorDomain, code));
    }

    // Main thread, after a status change: everyone hears it; receivers get
    // the current position once access is given.
    void announceStatus(CLAuthorizationStatus s) {
        std::optional<CLLocation> fix;
        uint64_t serial;
        {
            std::lock_guard<std::mutex> lock(mutex);
            fix = current;
            serial = currentSerial;
        }
        for (auto& m : liveManagers()) {
            if (auto d = m->delegate()) d->locationManager(*m, s);
            // The flags are read after the status callback, so a manager whose delegate starts
            // updates in it gets the fix here, and the work queued by that start is then dropped
            // by its serial. After a denial, offer() lets nothing through.
            if (fix && (m->updating_ || m->monitoring_)) offer(*m, *fix, serial);
        }
    }

    void changeStatus(CLAuthorizationStatus s) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Setting the status it already has announces nothing.
            if (status == s) return;
            // The new status can be read at once through authorizationStatus(); delegates hear of
            // it later, from the queue.
            status = s;
        }
        post([this, s] { announceStatus(s); });
    }

    enum class Prompt { WhenInUse, Always };
    void prompt(Prompt kind) {
        CLAuthorizationStatus answer;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // While one prompt waits for its answer, further requests are ignored and not counted.
            if (promptPending || !servicesEnabled) return;
            bool asks = status == kCLAuthorizationStatusNotDetermined ||
                        (kind == Prompt::Always && status == kCLAuthorizationStatusAuthorizedWhenInUse &&
                         !alwaysPromptShown);
            if (!asks) return;
            if (kind == Prompt::Always) alwaysPromptShown = true;
            promptPending = true;
            ++promptCount;
            // The answer is fixed when the prompt shows, so a later setAuthorizationPromptAnswer
            // affects the next prompt. Refusing the upgrade to "always" keeps when-in-use access
            // instead of denying it, and since the status is then unchanged, changeStatus calls no
            // delegate.
            if (promptAllows)
                answer = kind == Prompt::Always ? kCLAuthorizationStatusAuthorizedAlways
                                                : kCLAuthorizationStatusAuthorizedWhenInUse;
            else
                answer = status == kCLAuthorizationStatusAuthorizedWhenInUse ? status : kCLAuthorizationStatusDenied;
        }
        // The user answers after the call returns.
        post([this, answer] {
            {
                // The lock is confined to this block because changeStatus takes the same mutex.
                std::lock_guard<std::mutex> lock(mutex);
                promptPending = false;
            }
            changeStatus(answer);
        });
    }
};

// ---------------------------------------------------------------------------

void CLLocationManagerDelegate::locationManager(CLLocationManager& manager,
                                                const std::vector<CLLocation>& didUpdateLocations) {
    if (didUpdateLocations.empty()) return;
    // In a batch, the fix before the newest is the second to last element. The hub sends batches
    // of one, for which the manager's previous_ is used.
    std::optional<CLLocation> before = didUpdateLocations.size() > 1
                                           ? std::optional<CLLocation>(didUpdateLocations[didUpdateLocations.size() - 2])
                                           : manager.previous_;
    locationManager(manager, didUpdateLocations.back(), before);
}

void CLLocationManagerDelegate::locationManager(CLLocationManager&, const CLLocation&,
                                                const std::optional<CLLocation>&) {}
void CLLocationManagerDelegate::locationManager(CLLocationManager&, const NSError&) {}
void CLLocationManagerDelegate::locationManager(CLLocationManager&, CLAuthorizationStatus) {}

CLLocationManager::CLLocationManager() = default;
CLLocationManager::~CLLocationManager() = default;

CLAuthorizationStatus CLLocationManager::authorizationStatus() {
    auto& hub = LocationHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.status;
}

bool CLLocationManager::locationServicesEnabled() {
    auto& hub = LocationHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.servicesEnabled;
}

void CLLocationManager::enroll() {
    std::weak_ptr<CLLocationManager> self = weak_from_this();
    if (self.expired()) return;  // not held by a shared_ptr: the device cannot reach it
    auto& hub = LocationHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    auto& list = hub.managers;
    // Removes dead managers on the way, so the list does not grow with those that came and went.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
    // Two weak pointers of which neither orders before the other share one owner, so this finds an
    // existing entry without locking either. A manager is listed once however many times it
    // enrolls, and so hears each announcement once.
    for (const auto& w : list)
        if (!w.owner_before(self) && !self.owner_before(w)) return;
    list.push_back(self);
}

void CLLocationManager::setDelegate(std::weak_ptr<CLLocationManagerDelegate> delegate) {
    delegate_ = std::move(delegate);
    enroll();
}

void CLLocationManager::requestWhenInUseAuthorization() {
    enroll();
    LocationHub::shared().prompt(LocationHub::Prompt::WhenInUse);
}

void CLLocationManager::requestAlwaysAuthorization() {
    enroll();
    LocationHub::shared().prompt(LocationHub::Prompt::Always);
}

namespace {
void startReceiving(CLLocationManager& manager) {
    auto& hub = LocationHub::shared();
    // A weak reference, so the queued start does not prolong the manager's life.
    std::weak_ptr<CLLocationManager> weak = manager.weak_from_this();
    hub.post([&hub, weak] {
        auto m = weak.lock();
        if (!m) return;
        CLAuthorizationStatus status;
        bool enabled;
        std::optional<CLLocation> fix;
        uint64_t serial;
        {
            std::lock_guard<std::mutex> lock(hub.mutex);
            status = hub.status;
            enabled = hub.servicesEnabled;
            fix = hub.current;
            serial = hub.currentSerial;
        }
        // Judged by the state when the work runs, not when start was called. An undetermined
        // status is no error: offer() then refuses the fix, and announceStatus offers it once
        // access is given.
        if (!enabled || status == kCLAuthorizationStatusDenied || status == kCLAuthorizationStatusRestricted) {
            LocationHub::fail(*m, kCLErrorDenied);
            return;
        }
        if (fix) LocationHub::offer(*m, *fix, serial);
    });
}
}  // namespace

void CLLocationManager::startUpdatingLocation() {
    // Set before the work is queued, because offer() checks this flag. The same order holds for
    // monitoring_ below.
    updating_ = true;
    enroll();
    startReceiving(*this);
}

// The manager stays enrolled and still hears status changes. It also keeps its last fix, so after
// a restart the filter measures from there.
void CLLocationManager::stopUpdatingLocation() { updating_ = false; }

void CLLocationManager::startMonitoringSignificantLocationChanges() {
    monitoring_ = true;
    enroll();
    startReceiving(*this);
}

void CLLocationManager::stopMonitoringSignificantLocationChanges() { monitoring_ = false; }

// ---------------------------------------------------------------------------

CLPlacemark::CLPlacemark(std::optional<CLLocation> location, const json& addressDictionary)
    : location_(std::move(location)),
      address_(std::make_shared<const json>(addressDictionary.is_object() ? addressDictionary : json::object())) {}

// The constructor replaces anything but a JSON object with an empty one, so the lookup is always
// on an object. A list such as "FormattedAddressLines" gives "".
std::string CLPlacemark::addressValue(const std::string& key) const {
    auto it = address_->find(key);
    if (it == address_->end() || !it->is_string()) return "";
    return it->get<std::string>();
}

void CLGeocoder::reverseGeocodeLocation(const CLLocation& location, CLGeocodeCompletionHandler completionHandler) {
    auto& hub = LocationHub::shared();
    std::optional<std::vector<json>> answer;
    std::optional<long> error;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        // Recorded even when the request will end in an error. The answer and error are copied at
        // the same moment, so changing them afterwards does not alter a request already made.
        hub.geocodeRequests.push_back(location);
        answer = hub.geocodeAnswer;
        error = hub.geocodeError;
    }
    hub.post([location, answer, error, completion = std::move(completionHandler)] {
        if (!completion) return;
        // An error takes precedence over an answer that is also set. No answer and an empty list
        // both end as "no result" below.
        if (error) {
            completion({}, NSError::errorWithDomain(kCLErrorDomain, *error));
            return;
        }
        if (!answer || answer->empty()) {
            completion({}, NSError::errorWithDomain(kCLErrorDomain, kCLErrorGeocodeFoundNoResult));
            return;
        }
        std::vector<CLPlacemark> placemarks;
        for (const auto& dictionary : *answer) placemarks.emplace_back(location, dictionary);
        completion(placemarks, std::nullopt);
    });
}

// ---------------------------------------------------------------------------

namespace LocationSimulator {

void reset() {
    auto& hub = LocationHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    hub.status = kCLAuthorizationStatusNotDetermined;
    hub.servicesEnabled = true;
    hub.promptAllows = true;
    hub.promptPending = false;
    hub.alwaysPromptShown = false;
    hub.promptCount = 0;
    hub.current.reset();
    hub.currentSerial = 0;
    // Managers that outlive the reset are forgotten until they enroll again, by setting a
    // delegate, requesting access or starting. Their own flags and last fix are not touched.
    hub.managers.clear();
    hub.geocodeAnswer.reset();
    hub.geocodeError.reset();
    hub.geocodeRequests.clear();
    // Needed along with clearing promptPending: the answer to a prompt of the old device would
    // otherwise still arrive and change the new device's status.
    hub.era.newEra();
}

void setAuthorizationStatus(CLAuthorizationStatus status) { LocationHub::shared().changeStatus(status); }

void setLocationServicesEnabled(bool enabled) {
    auto& hub = LocationHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // Nothing is posted here; managers meet the change at the next offer or start.
    hub.servicesEnabled = enabled;
}

void setAuthorizationPromptAnswer(bool allow) {
    auto& hub = LocationHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    hub.promptAllows = allow;
}

int authorizationPromptCount() {
    auto& hub = LocationHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.promptCount;
}

void setLocation(CLLocationDegrees latitude, CLLocationDegrees longitude, CLLocationAccuracy horizontalAccuracy) {
    auto& hub = LocationHub::shared();
    // Altitude is 0 and the vertical accuracy -1.
    CLLocation fix(CLLocationCoordinate2DMake(latitude, longitude), 0, horizontalAccuracy, -1, Clock::wallTime());
    uint64_t serial;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        // Stored whatever the access is, so a fix set before authorisation is ready to be offered
        // once it is given.
        hub.current = fix;
        serial = ++hub.currentSerial;
    }
    // Carries its own fix and serial instead of reading the current ones, so two quick calls offer
    // two separate fixes.
    hub.post([&hub, fix, serial] {
        for (auto& m : hub.liveManagers())
            if (m->isUpdatingLocation() || m->isMonitoringSignificantLocationChanges())
                LocationHub::offer(*m, fix, serial);
    });
}

std::optional<CLLocation> currentLocation() {
    auto& hub = LocationHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.current;
}

void failLocation() {
    auto& hub = LocationHub::shared();
    // Managers that only monitor significant changes hear nothing, and the stored position stays
    // as it was.
    hub.post([&hub] {
        for (auto& m : hub.liveManagers())
            if (m->isUpdatingLocation()) LocationHub::fail(*m, kCLErrorLocationUnknown);
    });
}

void setReverseGeocodeAnswer(const std::vector<json>& addressDictionaries) {
    auto& hub = LocationHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    hub.geocodeAnswer = addressDictionaries;
    // Clears the error, which would otherwise hide the new answer.
    hub.geocodeError.reset();
}

void setReverseGeocodeError(long code) {
    auto& hub = LocationHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // The earlier answer stays stored but is not used while an error is set;
    // setReverseGeocodeAnswer or reset() ends the error.
    hub.geocodeError = code;
}

std::vector<CLLocation> reverseGeocodeRequests() {
    auto& hub = LocationHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.geocodeRequests;
}

}  // namespace LocationSimulator
