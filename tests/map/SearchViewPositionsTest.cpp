// The map search screen's position modes: a checklist's object pushed by a
// list (8), the acceptance position (12) and the container stations (13).
#include <cstdio>

#include <gtest/gtest.h>

#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "tests/map/SearchViewTestSupport.h"

namespace {

// Checks the map search screen in modes 8, 12 and 13 by showing it in a navigation stack, moving
// the simulated clock and position on, and reading back markers, camera, alerts and shared values.
// A test prepares its web answer or shared model first, then shows the screen and lets the UI
// settle before it looks. A confirmed position travels through the acceptance model in
// ShareValues, so the tests that confirm put a fresh model there beforehand. The helpers build a
// checklist record, push it as a list would, and pick out the markers that are results.
class PositionModesTest : public SearchViewTest {
protected:
    // Runs after every test here, also those that registered nothing, so the fake from
    // registerFakeStepTwo does not outlast its test.
    void TearDown() override {
        ScreenFactory::registerNib("AcepptanceStepTwoView", nullptr);
        SearchViewTest::TearDown();
    }
    static void registerFakeStepTwo() {
        ScreenFactory::registerNib("AcepptanceStepTwoView",
                                   [] { return std::make_shared<FakeFeatureScreen>("AcepptanceStepTwoView"); });
    }
    // Pushes mode 8 as a checklist list does: a new screen, the push, then
    // the hand-over callback that gives the screen the record.
    std::shared_ptr<SearchViewController> pushChecklistObject(const std::shared_ptr<CheckListRecord>& record) {
        auto list = std::make_shared<UIViewController>();
        showInContainer(list);
        auto screen = makeScreen(8);
        list->navigationController()->pushViewController(screen, false);
        // The handler is handed to the screen itself, so capturing a shared pointer would let the
        // screen keep itself alive.
        std::weak_ptr<SearchViewController> weak = screen;
        screen->setCompletePushViewHandler([weak, record] {
            if (auto shown = weak.lock()) shown->completedHandler()(record);
        });
        UIDriver::settle();
        return screen;
    }
    // The fixed values come back in the drawn marker: ch_popName as its title, and object id,
    // cable type and object type as the snippet 5501/2/3. ch_namePop is a different field from
    // ch_popName and decides the icon.
    static std::shared_ptr<CheckListRecord> record(const std::string& namePop, const std::string& latLng) {
        auto r = std::make_shared<CheckListRecord>();
        r->setCh_objId("5501");
        r->setCh_popName("HCM-TRAM-01");
        r->setCh_namePop(namePop);
        r->setCh_cabType("2");
        r->setCh_objType("3");
        r->setCh_objLatLng(latLng);
        return r;
    }
    // Leaves out the screen's own position marker by comparing pointers, and keeps the map's
    // order, which the station test relies on when it indexes the result.
    std::vector<std::shared_ptr<GMSMarker>> resultMarkers(const std::shared_ptr<SearchViewController>& screen) {
        std::vector<std::shared_ptr<GMSMarker>> found;
        for (const auto& m : screen->mapView_()->markers())
            if (m != screen->MarkerLocaltion()) found.push_back(m);
        return found;
    }
};

// Gives the text form in which the screen stores a confirmed position, with 14 decimals: 10.5 and
// 106.25 become (10.50000000000000, 106.25000000000000). A latitude and longitude pair takes about
// 40 characters, well within the buffer.
std::string picked(CLLocationCoordinate2D at) {
    char text[128];
    std::snprintf(text, sizeof text, "(%.14f, %.14f)", at.latitude, at.longitude);
    return text;
}

}  // namespace

TEST_F(PositionModesTest, AChecklistObjectIsDrawnASecondAfterTheHandOver) {
    // Both records differ in ch_namePop alone, so a different icon can come from nothing else.
    for (auto [namePop, icon] : std::vector<std::pair<std::string, std::string>>{{"Trạm", "ic_container.png"},
                                                                                 {"POP", "TD_ADSL_75.gif"}}) {
        SCOPED_TRACE(namePop);
        auto screen = pushChecklistObject(record(namePop, "(10.7769, 106.7009)"));
        ASSERT_TRUE(screen);
        auto left = screen->navigationItem()->leftBarButtonItem();
        ASSERT_TRUE(left);
        EXPECT_EQ(left->outletName(), "ic_prev");
        EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
        auto button = screen->directionsBtn();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->currentTitle(), "CHỈ ĐƯỜNG");
        // In a view of 375 by 667 this puts the button at x 195 and y 617, which leaves 80 points
        // to its right and 10 below it.
        EXPECT_EQ(button->frame(), CGRectMake(375 - 100 - 80, 667 - 40 - 10, 100, 40));
        EXPECT_EQ(button->superview(), screen->view());
        EXPECT_TRUE(resultMarkers(screen).empty()) << "not before a second";

        // Drawing hangs on the simulated clock, so without this step the marker would not appear
        // however long the UI settles.
        Clock::advance(1.0);
        auto drawn = resultMarkers(screen);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0]->title(), "HCM-TRAM-01");
        EXPECT_EQ(drawn[0]->snippet(), "5501/2/3");
        EXPECT_EQ(drawn[0]->iconName(), icon);
        // The height matters for taps: in mode 1 a marker with an object snippet opens its popup
        // at 999 but not at 1000.
        EXPECT_EQ(drawn[0]->zIndex(), 1000);
        EXPECT_EQ(screen->desLatPOP(), 10.7769);
        EXPECT_EQ(screen->desLongPOP(), 106.7009);
        EXPECT_EQ(screen->mapView_()->camera(), GMSCameraPosition::cameraWithLatitude(10.7769, 106.7009, 15));
        EXPECT_EQ(screen->obj()->ch_objLatLng(), "10.7769, 106.7009") << "kept without brackets";

        auto navigation = screen->navigationController();
        ASSERT_TRUE(driver.tap("ic_prev"));
        UIDriver::settle();
        EXPECT_EQ(navigation->viewControllers().size(), 1u) << "back to the list";
    }
}

TEST_F(PositionModesTest, AChecklistObjectWithoutAPositionSaysSo) {
    // A single number without a comma cannot be split into latitude and longitude, so the alert
    // replaces the marker.
    auto screen = pushChecklistObject(record("POP", "10.7769"));
    Clock::advance(1.0);
    auto shown = alertAfterSettling();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Thông Báo");
    EXPECT_EQ(shown->message, "Toạ độ của đối tượng sai định dạng!");
    EXPECT_TRUE(resultMarkers(screen).empty());
}

TEST_F(PositionModesTest, TheAcceptancePositionIsTakenWithinAHundredMetresOfTheFix) {
    registerFakeStepTwo();
    LocationSimulator::setLocation(kStart.latitude, kStart.longitude);
    // The limit is inclusive: exactly 100 metres is still accepted and 101 is the first whole
    // metre refused.
    struct Case {
        double metres;
        bool accepted;
    } cases[] = {{100, true}, {101, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        // A new model for each case, or the position stored by the 100 metre case would still be
        // there when the 101 metre case expects an empty one.
        ShareValues::instance()->setAcceptanceModel(std::make_shared<AcceptanceModel>());
        auto list = std::make_shared<UIViewController>();
        showInContainer(list);
        auto screen = makeScreen(12);
        list->navigationController()->pushViewController(screen, false);
        UIDriver::settle();
        // Lets the simulated fix reach the screen. The distance is measured from it, so it has to
        // arrive before the map is panned and confirmed.
        Clock::advance(1);
        EXPECT_EQ(screen->title(), "Chọn vị trí");
        ASSERT_TRUE(screen->epConfirmBtn());
        EXPECT_EQ(screen->epConfirmBtn()->currentTitle(), "Cập nhật vị trí");
        EXPECT_TRUE(screen->moreSettingMapBtn()->isHidden());
        EXPECT_EQ(screen->currentLat(), kStart.latitude);

        auto pin = north(kStart, c.metres);
        ASSERT_TRUE(driver.panMap(pin));
        UIDriver::settle();
        ASSERT_TRUE(driver.tap("epConfirmBtn"));
        UIDriver::settle();
        auto model = ShareValues::instance()->acceptanceModel();
        if (c.accepted) {
            // The expected text is built from where the screen's marker ended up after the pan,
            // not from the requested point, so a rounding difference in the pan does not fail the
            // test.
            EXPECT_EQ(model->latlng(), picked(screen->MarkerLocaltion()->position()));
            EXPECT_EQ(list->navigationController()->topViewController()->screenName(), "AcepptanceStepTwoView");
            EXPECT_FALSE(driver.topAlert());
        } else {
            EXPECT_EQ(model->latlng(), "");
            auto shown = driver.topAlert();
            ASSERT_TRUE(shown);
            // The second word is in lower case here, unlike the other alerts of this file, and the
            // comparison is exact.
            EXPECT_EQ(shown->title, "Thông báo");
            EXPECT_EQ(shown->message, "Bạn đã di chuyển icon vị trí >100m so với GPS thiết bị!");
            EXPECT_EQ(list->navigationController()->topViewController(), screen);
            closeAlerts();
        }
    }
}

TEST_F(PositionModesTest, CorrectingAStoredPointReturnsWithoutTheDistanceCheck) {
    LocationSimulator::setLocation(kStart.latitude, kStart.longitude);
    ShareValues::instance()->setAcceptanceModel(std::make_shared<AcceptanceModel>());
    // This text flag is what tells a correction from a first choice: with it the confirm button
    // goes back to the list instead of on to step two, so no fake screen is registered.
    ShareValues::instance()->setUpdatedPoint_getLocationAcceptance("true");
    auto list = std::make_shared<UIViewController>();
    showInContainer(list);
    auto screen = makeScreen(12);
    // Given before the push, so the screen already has the stored point when it loads and sets its
    // camera.
    screen->setLatLngPoint_Acceptance("(10.9, 106.9)");
    list->navigationController()->pushViewController(screen, false);
    UIDriver::settle();
    Clock::advance(1);
    EXPECT_EQ(screen->mapView_()->camera(), GMSCameraPosition::cameraWithLatitude(10.9, 106.9, 18))
        << "the old position, and the fix does not move the camera";
    // Opening the screen must leave the flag standing, since the confirm tap below still depends
    // on it.
    EXPECT_EQ(ShareValues::instance()->updatedPoint_getLocationAcceptance(), "true");
    ASSERT_TRUE(driver.tap("epConfirmBtn"));
    UIDriver::settle();
    EXPECT_EQ(ShareValues::instance()->acceptanceModel()->latlng(), picked(screen->MarkerLocaltion()->position()));
    EXPECT_EQ(list->navigationController()->topViewController(), list) << "back to the acceptance";
}

// No simulated location is set, so there is no fix to compare the pin with. The model stays empty
// and the user is told that locating failed.
TEST_F(PositionModesTest, WithoutAFixTheAcceptancePositionIsRefused) {
    ShareValues::instance()->setAcceptanceModel(std::make_shared<AcceptanceModel>());
    auto screen = open(12);
    ASSERT_TRUE(driver.tap("epConfirmBtn"));
    auto shown = alertAfterSettling();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Thông Báo");
    EXPECT_EQ(shown->message, "Có lỗi trong quá trình định vị. Vui lòng thử lại!");
    EXPECT_EQ(ShareValues::instance()->acceptanceModel()->latlng(), "");
}

TEST_F(PositionModesTest, ContainerStationsAreDrawnWithTheirSnippetsAndTheCameraOnTheLast) {
    // Registered before the screen opens, because opening it in mode 13 sends the request. The
    // middle station has an empty latlng on purpose.
    answer("GetAllContainer", "0", "",
           R"([{"id":63,"name":"Trạm Q7","description":"20ft","latlng":"10.73,106.72","address":"Quận 7","starNumber":"3.5"},
               {"id":65,"name":"Trạm lỗi","latlng":""},
               {"id":64,"name":"Trạm Q1","description":"40ft","latlng":"10.77,106.70","address":"Quận 1","starNumber":"7"}])");
    auto screen = open(13);
    // All three stations are kept in the list, also the one that gets no marker; skipping happens
    // at drawing.
    ASSERT_TRUE(waitUntil([&] { return screen->arrListContainerStation().size() == 3; }));
    UIDriver::settle();
    auto drawn = resultMarkers(screen);
    ASSERT_EQ(drawn.size(), 2u) << "a station without coordinates is skipped";
    // The fields are id, name, the word containerStation, description, latlng, address and star
    // number, joined by slashes. The third one is what a later tap goes by to choose the popup.
    EXPECT_EQ(drawn[0]->snippet(), "63/Trạm Q7/containerStation/20ft/10.73,106.72/Quận 7/3.5");
    EXPECT_EQ(drawn[1]->snippet(), "64/Trạm Q1/containerStation/40ft/10.77,106.70/Quận 1/7");
    EXPECT_EQ(drawn[1]->iconName(), "ic_container.png");
    EXPECT_EQ(drawn[1]->title(), "");
    // The last drawn station counts as the touched one, and the camera stands on it at the wide
    // zoom 6.
    EXPECT_EQ(screen->markerTapDiemDaCham(), drawn[1]);
    EXPECT_EQ(screen->mapView_()->camera(), GMSCameraPosition::cameraWithLatitude(10.77, 106.70, 6));
    EXPECT_EQ(ShareData::instance()->getListContainerStation(), "true");

    LocationSimulator::setLocation(kStart.latitude, kStart.longitude);
    Clock::advance(1);
    EXPECT_EQ(screen->mapView_()->camera().zoom(), 6) << "a fix does not move the camera";
}

TEST_F(PositionModesTest, AStationListRefusedShowsItsMessage) {
    // A code other than 0 comes with a null result, so the text shown has to be the message of the
    // answer itself. The progress display must be gone as well, or the screen would stay covered.
    answer("GetAllContainer", "2", "Không có dữ liệu!", "null");
    auto screen = open(13);
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
    EXPECT_EQ(driver.topAlert()->message, "Không có dữ liệu!");
    EXPECT_TRUE(resultMarkers(screen).empty());
    EXPECT_FALSE(screen->hud());
}
