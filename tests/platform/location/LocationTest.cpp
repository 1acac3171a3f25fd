/*
 * Drives the location managers and the geocoder through a simulator and checks what their
 * delegates and completion callbacks receive. A test usually sets a permission or a position on
 * LocationSimulator, drains the queue, then compares what the recording delegates collected.
 * Callbacks are queued rather than run inside the triggering call, so a check made before the
 * drain sees the old state. The simulator is shared static state, which the fixture resets around
 * each test. Distances are turned into latitude steps, so that a move of a chosen number of metres
 * can be set against a filter.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Dispatch.h"
#include "platform/location/Location.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Arc length of one degree on a sphere of the same radius the distance code is measured against.
// Dividing metres by it gives a latitude step: lat + 60 / kMetresPerDegreeLatitude lies 60 m north
// of lat. It does not hold for longitude away from the equator, where degrees get shorter.
constexpr double kMetresPerDegreeLatitude = kEarthMeanRadiusMeters * 3.14159265358979323846 / 180.0;

// Appends each callback to its own list, so a test can check the number, order and content of
// events over its whole run. The three overloads share a name and are told apart by the type of
// the second parameter.
struct Recorder : CLLocationManagerDelegate {
    std::vector<CLLocation> fixes;
    std::vector<CLAuthorizationStatus> statuses;
    std::vector<NSError> errors;
    void locationManager(CLLocationManager&, const std::vector<CLLocation>& didUpdateLocations) override {
        EXPECT_TRUE(RunLoop::main().isMainThread());
        // One call may carry several fixes. They are flattened, so fixes.size() counts positions
        // and not calls.
        fixes.insert(fixes.end(), didUpdateLocations.begin(), didUpdateLocations.end());
    }
    void locationManager(CLLocationManager&, const NSError& didFailWithError) override {
        errors.push_back(didFailWithError);
    }
    void locationManager(CLLocationManager&, CLAuthorizationStatus didChangeAuthorizationStatus) override {
        statuses.push_back(didChangeAuthorizationStatus);
    }
};

// A delegate written against the older update callback only.
struct OldStyle : CLLocationManagerDelegate {
    // New fix first, previous fix second; the second is empty when there was no earlier fix.
    std::vector<std::pair<CLLocation, std::optional<CLLocation>>> updates;
    void locationManager(CLLocationManager&, const CLLocation& didUpdateToLocation,
                         const std::optional<CLLocation>& fromLocation) override {
        updates.emplace_back(didUpdateToLocation, fromLocation);
    }
};

// Permission, position, prompt count and scripted answers live in the simulator and not in a
// manager, so they would leak from one test to the next. Resetting on both sides also protects
// tests outside this fixture that run afterwards.
class LocationTest : public ::testing::Test {
protected:
    void SetUp() override { LocationSimulator::reset(); }
    void TearDown() override { LocationSimulator::reset(); }

    // Returns a manager that is already started, with its filter set first so that it applies from
    // the first fix. The caller must keep the returned pointer: once the last reference goes, the
    // delegate hears nothing more.
    std::shared_ptr<CLLocationManager> updatingManager(const std::shared_ptr<CLLocationManagerDelegate>& delegate,
                                                       double distanceFilter) {
        auto manager = std::make_shared<CLLocationManager>();
        manager->setDelegate(delegate);
        manager->setDesiredAccuracy(kCLLocationAccuracyHundredMeters);
        manager->setDistanceFilter(distanceFilter);
        manager->startUpdatingLocation();
        return manager;
    }
};

}  // namespace

TEST_F(LocationTest, GreatCircleDistances) {
    struct Case {
        const char* what;
        CLLocationCoordinate2D from, to;
        double metres, tolerance;
    };
    // The longest distance possible on the sphere, 180 degrees of arc. Rounding can push a
    // great-circle formula just outside its domain here, which would show up as NaN and fail the
    // comparison.
    const double halfCircumference = 3.14159265358979323846 * kEarthMeanRadiusMeters;
    // The city pair allows 1% (11380 of 1138000 m) because its expected value is rounded; the
    // other cases follow from the sphere itself and are held tightly. The date line case is one
    // degree apart although the longitudes differ by 359.
    std::vector<Case> cases = {
        {"Hanoi to Ho Chi Minh City", {21.0285, 105.8542}, {10.8231, 106.6297}, 1138000, 11380},
        {"same place", {21.0285, 105.8542}, {21.0285, 105.8542}, 0, 1e-6},
        {"one degree along the equator", {0, 105}, {0, 106}, kMetresPerDegreeLatitude, 0.01},
        {"one degree along a meridian", {10, 106}, {11, 106}, kMetresPerDegreeLatitude, 0.01},
        {"antipodes", {0, 0}, {0, 180}, halfCircumference, 0.01},
        {"across the date line", {0, 179.5}, {0, -179.5}, kMetresPerDegreeLatitude, 0.01},
        {"100 m north", {21.0, 105.8}, {21.0 + 100 / kMetresPerDegreeLatitude, 105.8}, 100, 1e-6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLLocation a(c.from.latitude, c.from.longitude), b(c.to.latitude, c.to.longitude);
        EXPECT_NEAR(a.distanceFromLocation(b), c.metres, c.tolerance);
        // Swapping the end points must not change the result.
        EXPECT_NEAR(b.distanceFromLocation(a), c.metres, c.tolerance);
    }
    EXPECT_TRUE(CLLocationCoordinate2DIsValid({21.0285, 105.8542}));
    EXPECT_FALSE(CLLocationCoordinate2DIsValid({91, 0}));
    // Comparisons with NaN are false, so a check that merely rejects values beyond the limits
    // would let this one through.
    EXPECT_FALSE(CLLocationCoordinate2DIsValid({0, NAN}));
}

TEST_F(LocationTest, FixesHonourTheDistanceFilter) {
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
    auto filtered = std::make_shared<Recorder>();
    auto everything = std::make_shared<Recorder>();
    auto m100 = updatingManager(filtered, 100);
    auto mAll = updatingManager(everything, kCLDistanceFilterNone);
    testenv::drain();

    const double lat = 21.0285, lng = 105.8542;
    // Moves the clock before the fix is made, so a timestamp taken when the managers started would
    // be 3 off and miss the 1e-6 tolerance below.
    Clock::advance(3);
    LocationSimulator::setLocation(lat, lng, 8);
    EXPECT_TRUE(filtered->fixes.empty());  // delivered on the main queue, not inside the call
    testenv::drain();
    // An ASSERT, since the lines below index the first element and must not run on an empty list.
    ASSERT_EQ(filtered->fixes.size(), 1u);
    EXPECT_EQ(filtered->fixes[0].coordinate(), CLLocationCoordinate2DMake(lat, lng));
    EXPECT_DOUBLE_EQ(filtered->fixes[0].horizontalAccuracy(), 8);
    EXPECT_NEAR(filtered->fixes[0].timestamp(), Clock::wallTime(), 1e-6);
    ASSERT_TRUE(m100->location());
    EXPECT_EQ(m100->location()->coordinate(), CLLocationCoordinate2DMake(lat, lng));

    // 60 m on: below the filter. 130 m from the first fix: passes.
    LocationSimulator::setLocation(lat + 60 / kMetresPerDegreeLatitude, lng);
    testenv::drain();
    EXPECT_EQ(filtered->fixes.size(), 1u);
    // The filter measures from the last delivered fix, not the last position. From the dropped 60
    // m position this is a move of 70 m, which would fail a filter of 100; from the first fix it
    // is 130 m.
    LocationSimulator::setLocation(lat + 130 / kMetresPerDegreeLatitude, lng);
    testenv::drain();
    EXPECT_EQ(filtered->fixes.size(), 2u);
    EXPECT_EQ(everything->fixes.size(), 3u);

    // Standing still: only the unfiltered manager hears it again.
    LocationSimulator::setLocation(lat + 130 / kMetresPerDegreeLatitude, lng);
    testenv::drain();
    EXPECT_EQ(filtered->fixes.size(), 2u);
    EXPECT_EQ(everything->fixes.size(), 4u);

    m100->stopUpdatingLocation();
    mAll.reset();  // a manager gone away is simply not reached
    // One degree north is far beyond the 100 m filter, so the silence that follows comes from the
    // stop and not from the distance.
    LocationSimulator::setLocation(lat + 1, lng);
    testenv::drain();
    EXPECT_EQ(filtered->fixes.size(), 2u);
}

TEST_F(LocationTest, NoFixesUntilTheUserAllowsThenTheCurrentPositionArrives) {
    // Set before permission exists: the position has to be kept and handed over once access is
    // granted.
    LocationSimulator::setLocation(10.8231, 106.6297);
    auto recorder = std::make_shared<Recorder>();
    auto manager = updatingManager(recorder, kCLDistanceFilterNone);
    testenv::drain();
    EXPECT_TRUE(recorder->fixes.empty());
    // An undecided permission is silent, unlike a denied one, which reports an error.
    EXPECT_TRUE(recorder->errors.empty());
    EXPECT_EQ(CLLocationManager::authorizationStatus(), kCLAuthorizationStatusNotDetermined);

    // Asked twice in a row, as the start-up does: one prompt.
    manager->requestWhenInUseAuthorization();
    // The first request is still unanswered, so this one adds no prompt and does not raise the
    // outcome: the status after the drain is when-in-use.
    manager->requestAlwaysAuthorization();
    EXPECT_EQ(LocationSimulator::authorizationPromptCount(), 1);
    testenv::drain();
    EXPECT_EQ(CLLocationManager::authorizationStatus(), kCLAuthorizationStatusAuthorizedWhenInUse);
    EXPECT_EQ(recorder->statuses, std::vector<CLAuthorizationStatus>{kCLAuthorizationStatusAuthorizedWhenInUse});
    // No position was set after the grant, so this fix is the one stored at the start of the test.
    ASSERT_EQ(recorder->fixes.size(), 1u);
    EXPECT_EQ(recorder->fixes[0].coordinate(), CLLocationCoordinate2DMake(10.8231, 106.6297));

    // "Always" may be asked once more after a when-in-use answer.
    manager->requestAlwaysAuthorization();
    testenv::drain();
    // Access is already "always" by now, so this request must not prompt. The total stays at 2:
    // one for the first pair of requests and one for the upgrade.
    manager->requestAlwaysAuthorization();
    testenv::drain();
    EXPECT_EQ(LocationSimulator::authorizationPromptCount(), 2);
    EXPECT_EQ(CLLocationManager::authorizationStatus(), kCLAuthorizationStatusAuthorizedAlways);
}

TEST_F(LocationTest, AuthorizationChangesReachEveryDelegateAndDenialIsAnError) {
    auto first = std::make_shared<Recorder>();
    auto second = std::make_shared<Recorder>();
    auto idle = std::make_shared<CLLocationManager>();
    idle->setDelegate(first);
    auto updating = updatingManager(second, kCLDistanceFilterNone);
    // Scripts the user's reply to the next prompt as a refusal; it must be set before the request
    // is made.
    LocationSimulator::setAuthorizationPromptAnswer(false);
    updating->requestWhenInUseAuthorization();
    testenv::drain();
    EXPECT_EQ(CLLocationManager::authorizationStatus(), kCLAuthorizationStatusDenied);
    EXPECT_EQ(first->statuses, std::vector<CLAuthorizationStatus>{kCLAuthorizationStatusDenied});
    EXPECT_EQ(second->statuses, std::vector<CLAuthorizationStatus>{kCLAuthorizationStatusDenied});

    updating->startUpdatingLocation();
    testenv::drain();
    // Errors accumulate over the test, so this count covers both the refused prompt and the
    // restart after it.
    ASSERT_EQ(second->errors.size(), 1u);
    EXPECT_EQ(second->errors[0].domain, kCLErrorDomain);
    EXPECT_EQ(second->errors[0].code, kCLErrorDenied);
    LocationSimulator::setLocation(21, 105);
    testenv::drain();
    EXPECT_TRUE(second->fixes.empty());

    // The user turns access on in the settings.
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedAlways);
    testenv::drain();
    EXPECT_EQ(first->statuses.back(), kCLAuthorizationStatusAuthorizedAlways);
    EXPECT_EQ(second->statuses.back(), kCLAuthorizationStatusAuthorizedAlways);
    // The position set while access was denied arrives now, without another start or another
    // setLocation: the manager resumes by itself.
    EXPECT_EQ(second->fixes.size(), 1u);
    EXPECT_TRUE(first->fixes.empty());  // never started

    // Services switched off: starting reports denial too.
    LocationSimulator::setLocationServicesEnabled(false);
    EXPECT_FALSE(CLLocationManager::locationServicesEnabled());
    updating->startUpdatingLocation();
    testenv::drain();
    EXPECT_EQ(second->errors.size(), 2u);

    LocationSimulator::setLocationServicesEnabled(true);
    // Services are switched back on first, so the failure is reported as an unknown location and
    // not as a denial.
    LocationSimulator::failLocation();
    testenv::drain();
    ASSERT_EQ(second->errors.size(), 3u);
    EXPECT_EQ(second->errors.back().code, kCLErrorLocationUnknown);
}

TEST_F(LocationTest, SignificantChangesNeedFiveHundredMetres) {
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedAlways);
    auto recorder = std::make_shared<Recorder>();
    auto manager = std::make_shared<CLLocationManager>();
    manager->setDelegate(recorder);
    manager->startMonitoringSignificantLocationChanges();
    const double lat = 16.0544, lng = 108.2022;
    LocationSimulator::setLocation(lat, lng);
    testenv::drain();
    EXPECT_EQ(recorder->fixes.size(), 1u);
    LocationSimulator::setLocation(lat + 300 / kMetresPerDegreeLatitude, lng);
    testenv::drain();
    EXPECT_EQ(recorder->fixes.size(), 1u);
    // 520 m from the delivered fix passes the 500 m threshold, though it is just 220 m from the
    // 300 m position that was held back.
    LocationSimulator::setLocation(lat + 520 / kMetresPerDegreeLatitude, lng);
    testenv::drain();
    EXPECT_EQ(recorder->fixes.size(), 2u);
    manager->stopMonitoringSignificantLocationChanges();
    // 1480 m past the last delivered fix, well over the threshold, so stopping is what keeps the
    // count at 2.
    LocationSimulator::setLocation(lat + 2000 / kMetresPerDegreeLatitude, lng);
    testenv::drain();
    EXPECT_EQ(recorder->fixes.size(), 2u);
}

TEST_F(LocationTest, OlderUpdateCallbackGetsTheNewAndThePreviousFix) {
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
    auto old = std::make_shared<OldStyle>();
    auto manager = updatingManager(old, kCLDistanceFilterNone);
    LocationSimulator::setLocation(21, 105);
    testenv::drain();
    LocationSimulator::setLocation(21.001, 105);
    testenv::drain();
    ASSERT_EQ(old->updates.size(), 2u);
    EXPECT_FALSE(old->updates[0].second);
    // Checked with ASSERT because the next line dereferences the optional.
    ASSERT_TRUE(old->updates[1].second);
    EXPECT_EQ(old->updates[1].second->coordinate(), CLLocationCoordinate2DMake(21, 105));
    EXPECT_EQ(old->updates[1].first.coordinate(), CLLocationCoordinate2DMake(21.001, 105));
}

TEST_F(LocationTest, ReverseGeocoderAnswersAsScripted) {
    CLGeocoder geocoder;
    std::vector<CLPlacemark> got;
    std::optional<NSError> gotError;
    bool called = false;
    // Captures the locals by reference, so each request must be drained before the test returns.
    // Both results are overwritten on every call, which lets later checks see an error cleared by
    // a success and placemarks cleared by a failure. The called flag has to be lowered by hand
    // before a new request.
    auto completion = [&](const std::vector<CLPlacemark>& placemarks, const std::optional<NSError>& error) {
        EXPECT_TRUE(RunLoop::main().isMainThread());
        called = true;
        got = placemarks;
        gotError = error;
    };

    // Nothing scripted: nothing found.
    geocoder.reverseGeocodeLocation(CLLocation(21.0285, 105.8542), completion);
    EXPECT_FALSE(called);
    testenv::drain();
    ASSERT_TRUE(called);
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(gotError);
    EXPECT_EQ(gotError->code, kCLErrorGeocodeFoundNoResult);

    // The JSON library makes an object of a braced list whose elements are all pairs starting with
    // a string. The four plain strings at the end do not fit that pattern and become an array.
    nlohmann::json address = {{"SubLocality", "Phường Tràng Tiền"},
                              {"SubAdministrativeArea", "Quận Hoàn Kiếm"},
                              {"State", "Thành phố Hà Nội"},
                              {"Street", "12 Tràng Tiền"},
                              {"Thoroughfare", "Tràng Tiền"},
                              {"SubThoroughfare", "12"},
                              {"Country", "Việt Nam"},
                              {"FormattedAddressLines", {"12 Tràng Tiền", "Hoàn Kiếm", "Hà Nội", "Việt Nam"}}};
    LocationSimulator::setReverseGeocodeAnswer({address});
    called = false;
    geocoder.reverseGeocodeLocation(CLLocation(21.0245, 105.8570), completion);
    testenv::drain();
    ASSERT_TRUE(called);
    EXPECT_FALSE(gotError);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].addressValue("SubAdministrativeArea"), "Quận Hoàn Kiếm");
    EXPECT_EQ(got[0].addressValue("State"), "Thành phố Hà Nội");
    // The value is an array, not a string, so the text accessor gives an empty string; the raw
    // dictionary still holds all four lines.
    EXPECT_EQ(got[0].addressValue("FormattedAddressLines"), "");
    EXPECT_EQ(got[0].addressDictionary()["FormattedAddressLines"].size(), 4u);
    ASSERT_TRUE(got[0].location());
    // The scripted address has no coordinates: the placemark takes its location from the request.
    EXPECT_EQ(got[0].location()->coordinate(), CLLocationCoordinate2DMake(21.0245, 105.8570));

    // Takes precedence over the address scripted earlier, so the next request yields an error and
    // no placemarks.
    LocationSimulator::setReverseGeocodeError(kCLErrorNetwork);
    called = false;
    geocoder.reverseGeocodeLocation(CLLocation(1, 2), completion);
    testenv::drain();
    ASSERT_TRUE(gotError);
    EXPECT_EQ(gotError->domain, kCLErrorDomain);
    EXPECT_EQ(gotError->code, kCLErrorNetwork);
    EXPECT_TRUE(got.empty());

    auto asked = LocationSimulator::reverseGeocodeRequests();
    // Requests are logged whatever their outcome: one with no result, one answered and one failed,
    // in the order asked.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].coordinate(), CLLocationCoordinate2DMake(21.0245, 105.8570));
}
