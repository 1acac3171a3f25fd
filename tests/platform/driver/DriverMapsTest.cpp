// The driver on a screen with a map: the map as text, markers found by
// title, snippet or number, and the user's actions on the map.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/InputGate.h"

#include "platform/driver/Driver.h"
#include "platform/maps/GMSMapView.h"
#include "tests/platform/ui/UIKitTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A screen whose root view is the map itself. Its two delegate methods write to the log, so a test
// can see which gestures came through to the screen.
class MapScreen : public UIViewController, public GMSMapViewDelegate {
public:
    std::shared_ptr<GMSMapView> map;
    std::vector<std::string> log;

    void loadView() override {
        map = GMSMapView::mapWithFrame(CGRectMake(0, 0, 375, 667),
                                       GMSCameraPosition::cameraWithLatitude(10.823611, 106.626606, 15));
        map->setOutletName("mapView_");
        setView(map);
    }
    void viewDidLoad() override {
        map->setDelegate(sharedAs<MapScreen>());
        // Markers are numbered from zero in the order they are put on the map: this one becomes
        // "#0" and the pole "#1", the numbers the tests use.
        auto note = GMSMarker::markerWithPosition({10.8, 106.6});
        note->setTitle("vi tri");
        note->setSnippet("Circle");
        note->setZIndex(999);
        note->setDraggable(true);
        note->setMap(map);
        auto pole = GMSMarker::markerWithPosition({10.81, 106.61});
        pole->setTitle("Trụ 7");
        pole->setSnippet("HNIP0123/2/3");
        pole->setIconName("ic_cotdon");
        pole->setMap(map);
        // No handle to the circle is kept here, so it stays on the map because the map holds it.
        GMSCircle::circleWithPosition({10.8, 106.6}, 120)->setMap(map);
    }
    void didTapAtCoordinate(const std::shared_ptr<GMSMapView>&, CLLocationCoordinate2D c) override {
        log.push_back("tap " + std::to_string(c.latitude));
    }
    void didTapInfoWindowOfMarker(const std::shared_ptr<GMSMapView>&, const std::shared_ptr<GMSMarker>& m) override {
        log.push_back("info " + m->title());
    }
};

class DriverMapsTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so marker numbers, positions and the
    // log start afresh and a drag in one test does not show in another.
    void SetUp() override {
        screen = std::make_shared<MapScreen>();
        showInWindow(screen);
    }
    std::shared_ptr<MapScreen> screen;
    UIDriver driver;
};

}  // namespace

TEST_F(DriverMapsTest, TheMapShowsItsCameraOverlaysAndMarkers) {
    screen->map->setMapType(kGMSTypeSatellite);
    // The tap comes before the rendering because it is what puts "(selected)" on this marker's
    // line.
    ASSERT_TRUE(driver.tapMarker("Trụ 7"));
    std::string text = driver.renderScreen();
    EXPECT_NE(text.find("map 'mapView_': camera (10.823611, 106.626606) zoom 15, type satellite\n"), std::string::npos)
        << text;
    // The counted word follows its number: "1 circle", but "2 markers" and "0 lines".
    EXPECT_NE(text.find("  overlays: 2 markers, 0 lines, 1 circle, 0 polygons\n"), std::string::npos) << text;
    // A part that does not apply is left out: this marker has no icon and is not selected, so its
    // line ends after "draggable".
    EXPECT_NE(text.find("  marker #0 \"vi tri\" \"Circle\" at (10.800000, 106.600000) z 999 draggable\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  marker #1 \"Trụ 7\" \"HNIP0123/2/3\" at (10.810000, 106.610000) z 0 icon \"ic_cotdon\" "
                        "(selected)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  circle at (10.800000, 106.600000) radius 120 m\n"), std::string::npos) << text;
}

TEST_F(DriverMapsTest, AMarkerShowsTheColourOfItsIconAndAPolygonItsLook) {
    auto kept = GMSMarker::markerWithPosition({10.82, 106.62});
    kept->setTitle("ULS - 1");
    kept->setZIndex(10);
    kept->setIconName("ic_cotdon.png");
    // Colour components run from 0 to 1. The divisor must be 255.0, since 94 / 255 in integers is
    // 0; the rendering turns the value back into 94.
    kept->setIconColor(UIColor::colorWithRed(94 / 255.0, 94 / 255.0, 94 / 255.0, 1));
    kept->setMap(screen->map);
    auto path = GMSMutablePath::path();
    path->addLatitude(10.8, 106.6);
    path->addLatitude(10.9, 106.6);
    path->addLatitude(10.9, 106.7);
    auto area = GMSPolygon::polygonWithPath(path);
    area->setFillColor(UIColor::colorWithRed(1, 0, 0, 0.25));
    area->setStrokeWidth(2);
    area->setMap(screen->map);
    std::string text = driver.renderScreen();
    EXPECT_NE(text.find("  marker #2 \"ULS - 1\" \"\" at (10.820000, 106.620000) z 10 icon \"ic_cotdon.png\" colour "
                        "rgba(94, 94, 94, 1)\n"),
              std::string::npos)
        << text;
    // The alpha stays a fraction while red 1 becomes 255. No stroke colour was set, so the line
    // shows the default, opaque black.
    EXPECT_NE(text.find("  polygon of 3 vertices fill rgba(255, 0, 0, 0.25) stroke rgba(0, 0, 0, 1) width 2\n"),
              std::string::npos)
        << text;
}

// With none or two points there is no area to be inside of. The last two points complete a square
// from -1 to 1 in both directions, which holds {0, 0} but not latitude 2.
TEST(MapPathTest, AnEmptyOrShortPathContainsNothing) {
    GMSMutablePath path;
    EXPECT_FALSE(GMSGeometryContainsLocation({0, 0}, path, true));
    path.addLatitude(-1, -1);
    path.addLatitude(1, -1);
    EXPECT_FALSE(GMSGeometryContainsLocation({0, -0.5}, path, true));
    path.addLatitude(1, 1);
    path.addLatitude(-1, 1);
    EXPECT_TRUE(GMSGeometryContainsLocation({0, 0}, path, true));
    EXPECT_FALSE(GMSGeometryContainsLocation({2, 0}, path, true));
}

TEST_F(DriverMapsTest, MarkersAreFoundByTitleSnippetOrNumber) {
    EXPECT_EQ(driver.findMarker("vi tri")->snippet(), "Circle");
    EXPECT_EQ(driver.findMarker("HNIP0123/2/3")->title(), "Trụ 7");
    EXPECT_EQ(driver.findMarker("#1")->title(), "Trụ 7");
    std::string why;
    // With markers #0 and #1 on the map, #2 is the first number past the end. The search then
    // gives null and puts the reason into the string passed in.
    EXPECT_FALSE(driver.findMarker("#2", &why));
    EXPECT_EQ(why, "the map has no marker #2 (2 markers)");
    EXPECT_FALSE(driver.findMarker("Trụ 9", &why));
    EXPECT_EQ(why, "no marker on the map has the title or snippet \"Trụ 9\"");
}

// The steps build on one another: the info window can be tapped only once the marker tap has shown
// it, so the same call fails first and succeeds later.
TEST_F(DriverMapsTest, TheUserActsOnTheMapThroughTheDriver) {
    auto info = driver.tapInfoWindow("#1");
    EXPECT_FALSE(info);
    EXPECT_EQ(info.message, "the info window of \"#1\" is not shown (tap the marker first)");
    ASSERT_TRUE(driver.tapMarker("#1"));
    ASSERT_TRUE(driver.tapInfoWindow("#1"));
    ASSERT_TRUE(driver.tapMap({10.5, 106.5}));
    ASSERT_TRUE(driver.dragMarker("vi tri", {10.9, 106.9}));
    EXPECT_FALSE(driver.dragMarker("Trụ 7", {10.9, 106.9})) << "not draggable";
    ASSERT_TRUE(driver.panMap({11, 107}, 12.0f));
    EXPECT_EQ(screen->map->camera().zoom(), 12);
    // MapScreen logs just info window taps and map taps, so the marker tap, the drag and the pan
    // leave no entry, nor does the refused first call. std::to_string prints six decimals, hence
    // "10.500000".
    EXPECT_EQ(screen->log, (std::vector<std::string>{"info Trụ 7", "tap 10.500000"}));
    // The dragged marker keeps its number and has the new position.
    EXPECT_EQ(driver.findMarker("#0")->position(), (CLLocationCoordinate2D{10.9, 106.9}));
}

// Each gesture on the map asks the input gate once, let through or not, and
// a refusal names the map and the gate's reason.
TEST_F(DriverMapsTest, EachMapGestureAsksTheInputGateOnce) {
    int asked = 0;
    // Empty means let through. The gate captures this variable by reference, so setting a text
    // later closes it without installing a new gate.
    std::optional<std::string> reason;
    InputGate::set([&]() -> std::optional<std::string> {
        ++asked;
        return reason;
    });
    struct Gesture {
        const char* name;
        std::function<DriverResult()> act;
    };
    const std::vector<Gesture> gestures = {
        {"marker", [&] { return driver.tapMarker("#1"); }},
        {"drag", [&] { return driver.dragMarker("vi tri", {10.9, 106.9}); }},
        {"long press", [&] { return driver.longPressMap({10.5, 106.5}); }},
        {"tap", [&] { return driver.tapMap({10.5, 106.5}); }},
        {"pan", [&] { return driver.panMap({11, 107}, 12.0f); }},
    };
    for (const auto& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        // Reset for each gesture, so that exactly one question is counted per call; a second one
        // asked on the way would give 2.
        asked = 0;
        EXPECT_TRUE(gesture.act());
        EXPECT_EQ(asked, 1);
    }
    reason = "a send is under way";
    // The first round logged its map tap. Clearing here makes the final check speak of the refused
    // round alone.
    screen->log.clear();
    for (const auto& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        asked = 0;
        auto result = gesture.act();
        EXPECT_FALSE(result);
        EXPECT_EQ(result.message, "GMSMapView 'mapView_' is refused: a send is under way");
        EXPECT_EQ(asked, 1);
    }
    EXPECT_TRUE(screen->log.empty());
    // The gate refers to local variables of this test, so it must be taken out before they go out
    // of scope.
    InputGate::set(nullptr);
}

// Stands outside the fixture, which would put a map on screen. The missing map is reported before
// the marker name matters.
TEST(DriverMapsWithoutMapTest, ActionsSayThereIsNoMap) {
    showInWindow(std::make_shared<RecordingScreen>("Thông tin", makeLog()));
    UIDriver driver;
    auto result = driver.tapMap({10, 106});
    EXPECT_FALSE(result);
    EXPECT_EQ(result.message, "no map on screen");
    EXPECT_EQ(driver.tapMarker("#0").message, "no map on screen");
}
