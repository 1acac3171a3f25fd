// The map stand-in: encoded polylines, containment, what the delegate hears
// of the user's taps, drags and pans and of camera changes, and the
// overlays' bookkeeping.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Dispatch.h"
#include "platform/driver/Driver.h"
#include "platform/maps/GMSMapView.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Writes every delegate call into a log; answers marker taps as told.
class RecordingMapDelegate : public GMSMapViewDelegate {
public:
    // Entries stand in the order the calls came, so one comparison checks both what was reported
    // and in what order. Tests clear it between phases.
    std::vector<std::string> log;
    // Given back by didTapMarker: false lets the map go on and select the marker, true tells it
    // that the tap has been dealt with.
    bool handleMarkerTaps = false;

    // Four decimals are kept, so 10.82 is written "10.8200" and expected log lines must spell it
    // that way. The longest text for a place on the globe, "-90.0000,-180.0000", is 18 characters
    // and fits the buffer easily.
    static std::string at(CLLocationCoordinate2D c) {
        char text[64];
        std::snprintf(text, sizeof text, "%.4f,%.4f", c.latitude, c.longitude);
        return text;
    }
    // Logs only who caused the move, a user's gesture or a call from code. The new position shows
    // up in the change and idle entries that follow.
    void willMove(const std::shared_ptr<GMSMapView>&, bool gesture) override {
        log.push_back(std::string("willMove ") + (gesture ? "gesture" : "code"));
    }
    void didChangeCameraPosition(const std::shared_ptr<GMSMapView>&, const GMSCameraPosition& p) override {
        log.push_back("change " + at(p.target()));
    }
    void idleAtCameraPosition(const std::shared_ptr<GMSMapView>&, const GMSCameraPosition& p) override {
        log.push_back("idle " + at(p.target()));
    }
    // Looks at the selection while the call is running. An entry without the suffix therefore
    // proves that the map had already dropped its selected marker when the delegate was told.
    void didTapAtCoordinate(const std::shared_ptr<GMSMapView>& map, CLLocationCoordinate2D c) override {
        log.push_back("tap " + at(c) + (map->selectedMarker() ? " (a marker selected)" : ""));
    }
    void didLongPressAtCoordinate(const std::shared_ptr<GMSMapView>&, CLLocationCoordinate2D c) override {
        log.push_back("long press " + at(c));
    }
    bool didTapMarker(const std::shared_ptr<GMSMapView>&, const std::shared_ptr<GMSMarker>& m) override {
        log.push_back("marker " + m->title());
        return handleMarkerTaps;
    }
    void didTapInfoWindowOfMarker(const std::shared_ptr<GMSMapView>&, const std::shared_ptr<GMSMarker>& m) override {
        log.push_back("info window " + m->title());
    }
    // The three drag calls read the marker's position at the moment of the call, so the log shows
    // when the marker moved as well as where it ended.
    void didBeginDraggingMarker(const std::shared_ptr<GMSMapView>&, const std::shared_ptr<GMSMarker>& m) override {
        log.push_back("begin " + m->title() + " " + at(m->position()));
    }
    void didDragMarker(const std::shared_ptr<GMSMapView>&, const std::shared_ptr<GMSMarker>& m) override {
        log.push_back("drag " + m->title() + " " + at(m->position()));
    }
    void didEndDraggingMarker(const std::shared_ptr<GMSMapView>&, const std::shared_ptr<GMSMarker>& m) override {
        log.push_back("end " + m->title() + " " + at(m->position()));
    }
};

// Hands back the marker so that a test can tap, drag or compare the very object that is on the
// map.
std::shared_ptr<GMSMarker> addMarker(const std::shared_ptr<GMSMapView>& map, const std::string& title, double lat,
                                     double lng) {
    auto marker = GMSMarker::markerWithPosition({lat, lng});
    marker->setTitle(title);
    marker->setMap(map);
    return marker;
}

// Each test gets its own map and its own delegate, so no selection, overlay or log entry carries
// over from another test.
class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The projection test relies on this frame: 375 by 667 puts the centre at 187.5, 333.5.
        map = GMSMapView::mapWithFrame(CGRectMake(0, 0, 375, 667),
                                       GMSCameraPosition::cameraWithLatitude(10.8236, 106.6266, 15));
        delegate = std::make_shared<RecordingMapDelegate>();
        map->setDelegate(delegate);
    }
    std::shared_ptr<GMSMapView> map;
    std::shared_ptr<RecordingMapDelegate> delegate;
};

}  // namespace

TEST(GMSPathTest, EncodedPolylinesDecodeAndEncodeBack) {
    // The format stores each point after the first as a difference from the one before, in steps
    // of 0.00001 degree. The second latitude, 40.7, is written as +2.2, that is 220000 steps, so a
    // mistake in one point would shift all the later ones.
    auto path = GMSPath::pathFromEncodedPath("_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    ASSERT_TRUE(path);
    ASSERT_EQ(path->count(), 3u);
    const CLLocationCoordinate2D expected[] = {{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(path->coordinateAtIndex(i).latitude, expected[i].latitude, 1e-9) << i;
        EXPECT_NEAR(path->coordinateAtIndex(i).longitude, expected[i].longitude, 1e-9) << i;
    }
    EXPECT_EQ(path->encodedPath(), "_p~iF~ps|U_ulLnnqC_mqNvxq`@");
    // An index equal to the count is already past the end. The path answers with the invalid
    // coordinate and leaves its points alone.
    EXPECT_EQ(path->coordinateAtIndex(3), kCLLocationCoordinate2DInvalid);

    auto empty = GMSPath::pathFromEncodedPath("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count(), 0u);
}

TEST(GMSPathTest, ABrokenEncodedTextGivesNoPath) {
    // The encoder does not check ranges and writes 91 degrees like any other number; the refusal
    // comes from the decoder. Building the text here gives a well-formed input whose only fault is
    // its value.
    std::string offTheGlobe = GMSPath(std::vector<CLLocationCoordinate2D>{{91.0, 0}}).encodedPath();
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {"_p~iF", "a latitude without its longitude"},
        {"_p~iF~ps|", "a value cut short"},
        {"_p~iF ~ps|U", "a blank is no code character"},
        {std::string("_p~iF~ps|U\x7f"), "a character past \"~\""},
        {"_p~iF~ps|U\xc3\xa9", "a non-ASCII character"},
        {offTheGlobe, "a latitude off the globe"},
    };
    // No part of a broken text is handed over: "_p~iF~ps|" starts with a complete latitude and
    // still gives null. Code characters run from 63 ("?") to 126 ("~"), so a blank (32) lies below
    // them and \x7f (127) just above.
    for (const auto& c : cases) EXPECT_FALSE(GMSPath::pathFromEncodedPath(c.text)) << c.why;
}

TEST(GMSPathTest, MutablePathEditsAndLength) {
    auto path = GMSMutablePath::path();
    path->addLatitude(0, 0);
    path->addLatitude(0, 2);
    // Goes between the two points already there and pushes longitude 2 on to index 2.
    path->insertCoordinate({0, 1}, 1);
    path->insertCoordinate({9, 9}, 7);  // past the end: nothing
    ASSERT_EQ(path->count(), 3u);
    EXPECT_EQ(path->coordinateAtIndex(1).longitude, 1);
    // Along the equator the length is the arc: R · Δλ.
    double degree = kEarthMeanRadiusMeters * 3.14159265358979323846 / 180;
    EXPECT_NEAR(GMSGeometryLength(*path), 2 * degree, 1e-6);
    // The points are now at longitudes 0, 1 and 3. Taking the first away leaves 1 and 3, again two
    // degrees apart, so the expected length stays the same although the points differ.
    path->replaceCoordinateAtIndex(2, {0, 3});
    path->removeCoordinateAtIndex(0);
    EXPECT_NEAR(GMSGeometryLength(*path), 2 * degree, 1e-6);
    path->removeLastCoordinate();
    EXPECT_EQ(path->count(), 1u);
}

TEST(GMSPathTest, ContainmentOfPointsInClosedPaths) {
    // None of these paths repeats its first point at the end; the containment test joins the last
    // point to the first by itself.
    GMSPath square({{10, 106}, {10, 107}, {11, 107}, {11, 106}});
    // A "U": the notch between its arms is outside.
    GMSPath u({{0, 0}, {0, 3}, {3, 3}, {3, 2}, {1, 2}, {1, 1}, {3, 1}, {3, 0}});
    // Across the antimeridian.
    GMSPath dateLine({{-1, 179}, {-1, -179}, {1, -179}, {1, 179}});
    // A long east-west edge at 60° N: as a great circle it bows north to
    // about 60.38° at the middle; on the Mercator map it stays at 60°.
    GMSPath north({{60, -10}, {60, 10}, {70, 10}, {70, -10}});
    // One question to the containment test: `geodesic` chooses great-circle edges over straight
    // lines on the Mercator map, and `what` names the case when it fails.
    struct Case {
        const GMSPath* path;
        CLLocationCoordinate2D point;
        bool geodesic;
        bool inside;
        const char* what;
    } cases[] = {
        {&square, {10.5, 106.5}, false, true, "centre of the square"},
        {&square, {10.5, 107.5}, false, false, "east of the square"},
        {&square, {9.5, 106.5}, true, false, "south of the square"},
        {&u, {0.5, 1.5}, false, true, "the U's base"},
        {&u, {2, 1.5}, false, false, "the U's notch"},
        {&u, {2, 0.5}, false, true, "the U's left arm"},
        {&dateLine, {0, 180}, false, true, "on the antimeridian"},
        {&dateLine, {0, 0}, false, false, "the other side of the globe"},
        {&north, {60.2, 0}, false, true, "above the straight edge"},
        {&north, {60.2, 0}, true, false, "below the great-circle edge"},
        {&north, {60.5, 0}, true, true, "above the great-circle edge"},
    };
    // The point at 60.2, 0 is asked about twice and only `geodesic` differs. It lies above the
    // straight edge at 60 but below the great circle's 60.38, so the answer turns from inside to
    // outside. For the path across the antimeridian, the edge from 179 to -179 must be taken as 2
    // degrees wide, not 358.
    for (const auto& c : cases) EXPECT_EQ(GMSGeometryContainsLocation(c.point, *c.path, c.geodesic), c.inside) << c.what;
    GMSPath line({{0, 0}, {1, 1}});
    EXPECT_FALSE(GMSGeometryContainsLocation({0.5, 0.5}, line, false)) << "two points enclose nothing";

    auto polygon = GMSPolygon::polygonWithPath(std::make_shared<GMSPath>(square));
    EXPECT_TRUE(polygon->containsCoordinate({10.5, 106.5}));
    auto circle = GMSCircle::circleWithPosition({0, 0}, 1000);
    // One degree of latitude is about 111.2 km, so 0.008 degrees is some 890 m and falls within
    // the 1000 m radius, while 0.01 degrees is some 1112 m and falls outside.
    EXPECT_TRUE(circle->containsCoordinate({0.008, 0}));
    EXPECT_FALSE(circle->containsCoordinate({0.01, 0}));
}

TEST_F(MapViewTest, AMarkerTapSelectsTheMarkerUnlessTheDelegateHandlesIt) {
    auto pole = addMarker(map, "Trụ 1", 10.82, 106.62);
    // The result says whether the tap could be made at all. It is true again below, where the
    // delegate handles the tap and nothing gets selected.
    ASSERT_TRUE(map->simulateTapMarker(pole));
    EXPECT_EQ(map->selectedMarker(), pole);

    // The first tap left the marker selected. Without this line the later check could not tell a
    // tap that selects nothing from a selection left over.
    map->setSelectedMarker(nullptr);
    delegate->handleMarkerTaps = true;
    ASSERT_TRUE(map->simulateTapMarker(pole));
    EXPECT_FALSE(map->selectedMarker());
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"marker Trụ 1", "marker Trụ 1"}));

    pole->setTappable(false);
    std::string why;
    EXPECT_FALSE(map->simulateTapMarker(pole, &why));
    EXPECT_EQ(why, "the marker does not take taps");
    // Never given a map, so it is refused for a different reason than a marker that is on the map
    // but takes no taps.
    auto elsewhere = GMSMarker::markerWithPosition({0, 0});
    EXPECT_FALSE(map->simulateTapMarker(elsewhere, &why));
    EXPECT_EQ(why, "the marker is not on this map");
}

TEST_F(MapViewTest, AMapTapClosesTheInfoWindowBeforeTheDelegateHearsIt) {
    auto pole = addMarker(map, "Trụ 1", 10.82, 106.62);
    std::string why;
    // An info window belongs to the selected marker. Nothing is selected yet, so there is nothing
    // to tap until the marker tap below.
    EXPECT_FALSE(map->simulateTapInfoWindow(&why));
    EXPECT_EQ(why, "no info window is shown");
    map->simulateTapMarker(pole);
    ASSERT_TRUE(map->simulateTapInfoWindow());
    ASSERT_TRUE(map->simulateTapAtCoordinate({10.83, 106.63}));
    ASSERT_TRUE(map->simulateLongPressAtCoordinate({10.84, 106.64}));
    EXPECT_FALSE(map->simulateTapAtCoordinate({95, 0}, &why));
    EXPECT_EQ(why, "that position is not on the globe");
    // The "tap" entry has no "(a marker selected)" suffix, which shows that the selection went
    // before the delegate was called. The tap at latitude 95 was refused and left no entry.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"marker Trụ 1", "info window Trụ 1", "tap 10.8300,106.6300",
                                                       "long press 10.8400,106.6400"}));
    EXPECT_FALSE(map->selectedMarker());
}

TEST_F(MapViewTest, ADragMovesADraggableMarkerWithBeginDragAndEnd) {
    auto pole = addMarker(map, "Trụ 1", 10.82, 106.62);
    std::string why;
    // Markers cannot be dragged unless told so. The refused drag neither moves the marker nor
    // reaches the delegate: the log below starts with a "begin" at the old position.
    EXPECT_FALSE(map->simulateDragMarker(pole, {10.9, 106.7}, &why));
    EXPECT_EQ(why, "the marker cannot be dragged");
    pole->setDraggable(true);
    ASSERT_TRUE(map->simulateDragMarker(pole, {10.9, 106.7}));
    // "begin" comes before the marker moves and "drag" after it, so the first entry has the old
    // position and the other two the new one.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin Trụ 1 10.8200,106.6200", "drag Trụ 1 10.9000,106.7000",
                                                       "end Trụ 1 10.9000,106.7000"}));
    EXPECT_EQ(pole->position(), (CLLocationCoordinate2D{10.9, 106.7}));
}

TEST_F(MapViewTest, CameraChangesReportChangeThenIdleOnTheClock) {
    // Setting the camera directly changes it at once but gives no willMove; the change and idle
    // entries both wait for the run loop.
    map->setCamera(GMSCameraPosition::cameraWithLatitude(11, 107, 12));
    EXPECT_EQ(map->camera().zoom(), 12);
    EXPECT_TRUE(delegate->log.empty()) << "nothing inside the call";
    UIDriver::settle();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"change 11.0000,107.0000", "idle 11.0000,107.0000"}));

    delegate->log.clear();
    // An animated move reports in three steps: willMove inside the call, the change on a later
    // turn of the run loop, and the idle once the animation's time has passed on the clock.
    map->animateToLocation({12, 108});
    EXPECT_EQ(map->camera().target(), (CLLocationCoordinate2D{12, 108})) << "the camera is at the end at once";
    EXPECT_EQ(map->camera().zoom(), 12);
    EXPECT_EQ(delegate->log, std::vector<std::string>{"willMove code"});
    UIDriver::settle();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"willMove code", "change 12.0000,108.0000"}));
    // Stops 0.01 s short of the end, where the idle must still be missing. The second step
    // completes the duration and brings it.
    Clock::advance(GMSMapView::kAnimationDuration - 0.01);
    EXPECT_EQ(delegate->log.size(), 2u);
    Clock::advance(0.01);
    EXPECT_EQ(delegate->log.back(), "idle 12.0000,108.0000");

    // A newer change takes over: the older one never reports idle.
    delegate->log.clear();
    map->animateToZoom(18);
    map->animateToLocation({13, 109});
    Clock::advance(1);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"willMove code", "willMove code", "change 13.0000,109.0000",
                                                       "idle 13.0000,109.0000"}));
    // The second animation set only the target. It started from the camera that the first had
    // already put in place, so the zoom of 18 stays even though the first animation never reported
    // its end.
    EXPECT_EQ(map->camera().zoom(), 18);

    delegate->log.clear();
    // A pan counts as a gesture and is not animated, so its idle comes on settling, without any
    // advance of the clock. The zoom of 25 asked for is cut to the map's maximum.
    ASSERT_TRUE(map->simulatePan({14, 110}, 25.0f));
    UIDriver::settle();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"willMove gesture", "change 14.0000,110.0000",
                                                       "idle 14.0000,110.0000"}));
    EXPECT_EQ(map->camera().zoom(), kGMSMaxZoomLevel) << "the zoom stays within the map's range";
}

TEST_F(MapViewTest, ManyCameraMovesInOneTurnWaitAsOneNotificationWithTheLastCamera) {
    // A screen that moves the camera once per marker: every move is heard
    // at once (willMove), but what waits for the next turn is one change and
    // one idle, however many moves came, and they tell the last camera.
    UIDriver::settle();
    // Taken after settling, so that the later counts show only what the camera moves below add to
    // the run loop.
    size_t before = RunLoop::main().pendingCount();
    constexpr int kMoves = 1000;
    for (int i = 1; i <= kMoves; ++i) {
        // Odd steps animate and even steps set the camera directly. Of the 1000 moves 500 report
        // willMove, and the animated one after the loop makes 501, which is kMoves / 2 + 1.
        if (i % 2) map->animateToLocation({10 + i * 0.001, 106});
        else map->setCamera(GMSCameraPosition::cameraWithLatitude(10 + i * 0.001, 106, 15));
    }
    map->animateToLocation({12, 108});
    EXPECT_LE(RunLoop::main().pendingCount(), before + 3) << "waiting notifications are replaced, not queued";
    EXPECT_EQ(delegate->log.size(), size_t(kMoves / 2 + 1)) << "willMove for each animated move";
    delegate->log.clear();
    Clock::advance(GMSMapView::kAnimationDuration);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"change 12.0000,108.0000", "idle 12.0000,108.0000"}));

    // Without animation last, the idle comes on the next turn and the
    // animated moves before it never report one.
    delegate->log.clear();
    for (int i = 0; i < kMoves; ++i) map->animateToLocation({13, 109 + i * 0.001});
    map->setCamera(GMSCameraPosition::cameraWithLatitude(14, 110, 15));
    EXPECT_LE(RunLoop::main().pendingCount(), before + 3);
    // Drops the willMove entries of the thousand animations, leaving the log free for what the
    // last setCamera reports.
    delegate->log.clear();
    UIDriver::settle();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"change 14.0000,110.0000", "idle 14.0000,110.0000"}));
    Clock::advance(1);
    EXPECT_EQ(delegate->log.size(), 2u) << "no idle of the replaced animations";
    // The run loop is back at its starting count, so the replaced notifications have left nothing
    // waiting behind them.
    EXPECT_EQ(RunLoop::main().pendingCount(), before);
}

TEST_F(MapViewTest, OverlaysBelongToOneMapAtATimeAndClearTakesThemAll) {
    auto pole = addMarker(map, "Trụ 1", 10.82, 106.62);
    auto line = GMSPolyline::polylineWithPath(GMSPath::pathFromEncodedPath("_p~iF~ps|U_ulLnnqC"));
    line->setMap(map);
    // No pointer to the circle is kept here, yet the map still counts it afterwards: a map holds
    // on to its overlays.
    GMSCircle::circleWithPosition({10.8, 106.6}, 120)->setMap(map);
    EXPECT_EQ(map->overlays().size(), 3u);
    EXPECT_EQ(map->markers().size(), 1u);
    EXPECT_EQ(map->polylines().size(), 1u);
    EXPECT_EQ(map->circles().size(), 1u);

    auto other = GMSMapView::mapWithFrame(CGRectMake(0, 0, 100, 100), GMSCameraPosition());
    // Setting another map moves the marker: it leaves the first map's list without a separate
    // setMap(nullptr). After the line is taken off as well, only the circle is left on the first
    // map.
    pole->setMap(other);
    EXPECT_EQ(map->markers().size(), 0u);
    EXPECT_EQ(other->markers().size(), 1u);
    line->setMap(nullptr);
    EXPECT_FALSE(line->map());
    EXPECT_EQ(map->overlays().size(), 1u);

    map->setSelectedMarker(pole);
    EXPECT_FALSE(map->selectedMarker()) << "a marker of another map cannot be selected";
    pole->setMap(map);
    map->setSelectedMarker(pole);
    // Clearing must also undo the links the other way: the selection goes, and the marker no
    // longer names this map although the test still holds it.
    map->clear();
    EXPECT_TRUE(map->overlays().empty());
    EXPECT_FALSE(map->selectedMarker());
    EXPECT_FALSE(pole->map());
}

TEST_F(MapViewTest, TheProjectionPutsTheTargetAtTheCentreOfThePaddedArea) {
    auto projection = map->projection();
    CGPoint centre = projection.pointForCoordinate(map->camera().target());
    EXPECT_NEAR(centre.x, 187.5, 1e-6);
    EXPECT_NEAR(centre.y, 333.5, 1e-6);
    // Goes from a screen point to a coordinate and back. Both directions have to be exact inverses
    // for the point to return within 1e-6.
    CLLocationCoordinate2D corner = projection.coordinateForPoint(CGPointMake(10, 20));
    CGPoint back = projection.pointForCoordinate(corner);
    EXPECT_NEAR(back.x, 10, 1e-6);
    EXPECT_NEAR(back.y, 20, 1e-6);
    EXPECT_TRUE(projection.containsCoordinate(corner));
    EXPECT_FALSE(projection.containsCoordinate({0, 0}));
    auto region = projection.visibleRegion();
    // The far side is the top of the screen, which is north with this camera, and the right side
    // is east.
    EXPECT_GT(region.farLeft.latitude, region.nearLeft.latitude);
    EXPECT_GT(region.nearRight.longitude, region.nearLeft.longitude);

    // An inset of 100 at the bottom leaves 567 of the 667 points in height, so the target moves up
    // to 567 / 2 = 283.5.
    map->setPadding(UIEdgeInsetsMake(0, 0, 100, 0));
    EXPECT_NEAR(map->projection().pointForCoordinate(map->camera().target()).y, 283.5, 1e-6);
}

TEST(GMSServicesTest, TheKeyIsKept) {
    EXPECT_FALSE(GMSServices::provideAPIKey(""));
    // The result tells whether the key was taken, and a key that was taken can be read back
    // unchanged.
    EXPECT_TRUE(GMSServices::provideAPIKey("key-1"));
    EXPECT_EQ(GMSServices::APIKey(), "key-1");
}
