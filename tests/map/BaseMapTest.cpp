// The base map screen: its loading, the first position fix, the bar
// buttons, the side-menu hook, the live-position relay and the About screen.
#include <optional>

#include <gtest/gtest.h>

#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "map/AboutViewController.h"
#include "shell/LeftMenuViewController.h"
#include "shell/MenuDispatch.h"
#include "tests/map/MapTestSupport.h"

namespace {

// An application object that counts the relay starts.
class RelayCounter : public UIApplicationDelegate, public PositionRelayOwner {
public:
    // Only counts, so a test can tell how often map screens asked the application object to start
    // the relay.
    void UserToken() override { ++starts; }
    int starts = 0;
};

}  // namespace

TEST_F(MapTest, LoadingMakesTheMapTheRootViewWithTheLayoutOnIt) {
    auto screen = showMap();
    auto map = screen->mapView_();
    ASSERT_TRUE(map);
    // The map is the root view itself, not a subview of one, so buttons and panels are added
    // straight onto it.
    EXPECT_EQ(screen->view(), map);
    EXPECT_EQ(screen->title(), "");
    EXPECT_EQ(map->camera(), GMSCameraPosition::cameraWithLatitude(10.823611208550323, 106.62660598754883, 15));
    EXPECT_EQ(map->delegate(), screen);
    EXPECT_TRUE(map->isMyLocationEnabled());
    EXPECT_TRUE(map->settings().compassButton);
    EXPECT_TRUE(map->settings().myLocationButton);
    EXPECT_EQ(screen->moreSettingMapBtn()->superview(), map) << "every map screen offers the tools";
    auto layers = driver.find("btn_changeMapType");
    ASSERT_TRUE(layers);
    EXPECT_EQ(layers->superview(), map);
    // x is 325 on a screen 375 wide; with a width of 40 the button ends 10 short of the right
    // edge.
    EXPECT_EQ(layers->frame(), CGRectMake(375 - 50, 50, 40, 40));
    // Half of the 40 point side, which makes the button round.
    EXPECT_EQ(layers->layer()->cornerRadius(), 20);
    EXPECT_EQ(screen->typeHelpMenu(), "");
    // No fix has arrived yet, so the updates are still running; the first fix is what stops them.
    EXPECT_TRUE(screen->locationManager()->isUpdatingLocation());
}

TEST_F(MapTest, ASubclassMapGivenBeforeLoadingKeepsItsCamera) {
    auto screen = std::make_shared<TestMapScreen>();
    auto own = GMSMapView::mapWithFrame(CGRectZero, GMSCameraPosition::cameraWithLatitude(21.0285, 105.8542, 12));
    // Has to happen before showInContainer, which loads the view: loading makes a map at the
    // default camera only when none was given.
    screen->setMapView_(own);
    showInContainer(screen);
    EXPECT_EQ(screen->view(), own);
    EXPECT_EQ(own->camera().target(), (CLLocationCoordinate2D{21.0285, 105.8542}));
    // The given map keeps its camera but still gets the rest of the setup: the delegate, the
    // own-position dot and the map type button.
    EXPECT_EQ(own->delegate(), screen);
    EXPECT_TRUE(own->isMyLocationEnabled());
    EXPECT_TRUE(driver.find("btn_changeMapType"));
}

TEST_F(MapTest, TheFirstFixCentresTheMapOnceByTheFlagsOfTheRegistries) {
    // The flags are texts, with "true" as the set value. Either of the first two being set keeps
    // the camera where it is; otherwise searchType chooses between zoom 18 and 15.
    struct Case {
        const char* updatedPoint;
        const char* containerStation;
        const char* searchType;
        std::optional<float> zoom;  // nothing: the camera stays
        // A set searchType is used up when it centres the map and turns to "false". In the first
        // row the camera stays, and so does the "true".
        const char* searchTypeAfter;
    } cases[] = {
        {"true", "", "true", std::nullopt, "true"},
        {"", "true", "", std::nullopt, ""},
        {"", "", "true", 18, "false"},
        {"", "", "", 15, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.updatedPoint) + "/" + c.containerStation + "/" + c.searchType);
        // These registries and the simulator outlive a case, so a flag or position from the
        // previous row would otherwise reach the next screen. The two ShareValues flags are not
        // reset but written anew for each row.
        ShareData::resetForTesting();
        LocationSimulator::reset();
        ShareValues::instance()->setUpdatedPoint_getLocationAcceptance(c.updatedPoint);
        ShareData::instance()->setGetListContainerStation(c.containerStation);
        ShareValues::instance()->setSearchType_getLocationAcceptance(c.searchType);
        auto screen = showMap();
        // Set after the screen is shown, so that the fix arrives at a loaded map with the flags
        // already in place.
        LocationSimulator::setLocation(kStart.latitude, kStart.longitude);
        UIDriver::settle();
        auto camera = screen->mapView_()->camera();
        if (c.zoom) {
            EXPECT_EQ(camera.target(), kStart);
            EXPECT_EQ(camera.zoom(), *c.zoom);
        } else {
            // With no centring the camera must still be at the default place, which the latitude
            // alone is enough to tell from kStart.
            EXPECT_EQ(camera.target().latitude, BaseViewController::kDefaultLatitude);
        }
        EXPECT_FALSE(screen->locationManager()->isUpdatingLocation()) << "updates stop after the first fix";
        EXPECT_EQ(ShareValues::instance()->searchType_getLocationAcceptance(), c.searchTypeAfter);

        // Later fixes do not move the camera; showing the position again
        // centres once more, now at zoom 15.
        auto before = screen->mapView_()->camera();
        LocationSimulator::setLocation(11.0, 107.0);
        UIDriver::settle();
        EXPECT_EQ(screen->mapView_()->camera(), before);
        if (c.zoom) {
            // Runs only for the rows that centred the map. The row that had zoom 18 now gets 15
            // because its searchType was turned to "false" by the first fix.
            screen->showCurrentLocation();
            LocationSimulator::setLocation(11.5, 107.5);
            UIDriver::settle();
            EXPECT_EQ(screen->mapView_()->camera().target(), (CLLocationCoordinate2D{11.5, 107.5}));
            EXPECT_EQ(screen->mapView_()->camera().zoom(), 15);
        }
    }
}

TEST_F(MapTest, WithoutLocationAccessTheCameraWaitsUntilAccessIsGiven) {
    // Has to come before showMap, so that the screen loads with access already refused.
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusDenied);
    auto screen = showMap();
    LocationSimulator::setLocation(kStart.latitude, kStart.longitude);
    UIDriver::settle();
    EXPECT_EQ(screen->mapView_()->camera().target().latitude, BaseViewController::kDefaultLatitude);
    EXPECT_FALSE(driver.topAlert()) << "nothing is shown to the user";
    // The updates are left running while access is refused. That is why giving access below is
    // enough to centre the map, with no new position set.
    EXPECT_TRUE(screen->locationManager()->isUpdatingLocation());

    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
    UIDriver::settle();
    EXPECT_EQ(screen->mapView_()->camera().target(), kStart);
    // Latitude and longitude are written with six decimals, so 10.8 reads 10.800000.
    EXPECT_EQ(screen->deviceLocation(), "(10.800000, 106.600000)");
}

TEST_F(MapTest, TheLeftBarButtonIsTheMenuAtTheRootAndBackWhenPushed) {
    auto root = showMap();
    auto menuContainer = root->menuContainerViewController();
    EXPECT_EQ(root->navigationItem()->leftBarButtonItem()->outletName(), "ic_menu_left");
    auto pushed = std::make_shared<TestMapScreen>();
    root->navigationController()->pushViewController(pushed, false);
    UIDriver::settle();
    EXPECT_EQ(pushed->navigationItem()->leftBarButtonItem()->outletName(), "ic_prev");
    EXPECT_FALSE(pushed->navigationItem()->rightBarButtonItem()) << "the scan button is the subclass's choice";

    // With the menu open even a pushed screen shows the menu button, so the choice depends on the
    // menu state as well as on the place in the navigation stack.
    menuContainer->setMenuState(SideMenuStateLeftMenuOpen);
    UIDriver::settle();
    pushed->setupMenuBarButtonItems();
    EXPECT_EQ(pushed->navigationItem()->leftBarButtonItem()->outletName(), "ic_menu_left");

    // The menu button toggles the menu; once closed, a pushed screen shows
    // "back" again.
    pushed->navigationItem()->leftBarButtonItem()->action()();
    UIDriver::settle();
    EXPECT_EQ(menuContainer->menuState(), SideMenuStateClosed);
    EXPECT_EQ(pushed->navigationItem()->leftBarButtonItem()->outletName(), "ic_prev");
    ASSERT_TRUE(driver.tap("ic_prev"));
    EXPECT_EQ(root->navigationController()->topViewController(), root);
}

TEST_F(MapTest, OpeningTheSideMenuOverAMapReloadsItsEntriesClosingDoesNot) {
    launchSignedIn();
    // Launching already loads the menu once, so the counts below go on from 1.
    ASSERT_EQ(requestCountTo("GET", op("GetMenuByUserRight")), 1u);
    // The first screen is the map search screen: opening its menu reloads
    // the entries, closing it does not.
    ASSERT_TRUE(driver.openLeftMenu());
    EXPECT_TRUE(waitForRequestsTo("GET", op("GetMenuByUserRight"), 2));
    ASSERT_TRUE(driver.closeMenu());
    // Gives a request that closing might have sent the time to arrive, so that the exact count
    // after it means something.
    testenv::settle();
    EXPECT_EQ(requestCountTo("GET", op("GetMenuByUserRight")), 2u);

    // The same round over another map screen, to show that the reload is not tied to the search
    // screen: the count goes from 2 to 3.
    ASSERT_TRUE(MenuDispatch::openPlain(container(), "AboutViewController"));
    UIDriver::settle();
    ASSERT_TRUE(driver.openLeftMenu());
    EXPECT_TRUE(waitForRequestsTo("GET", op("GetMenuByUserRight"), 3));
    ASSERT_TRUE(driver.closeMenu());
    testenv::settle();
    UIDriver::settle();
    EXPECT_EQ(requestCountTo("GET", op("GetMenuByUserRight")), 3u);
}

TEST_F(MapTest, TheTableMenuIsNotReloadedByTheMapHook) {
    auto screen = showMap();
    auto menuContainer = screen->menuContainerViewController();
    // Counts loads under a name that the test chooses. Both menus below are of this one type, so
    // only screenName can make the hook treat them differently.
    struct CountingMenu : UIViewController, LeftMenuScreen {
        void getMenu() override { ++loads; }
        void layoutView() override {}
        std::string screenName() const override { return name; }
        std::string name;
        int loads = 0;
    };
    auto tableMenu = std::make_shared<CountingMenu>();
    // Set before the menu is opened, since the hook acts on opening.
    tableMenu->name = "LeftMenuTableViewController";
    menuContainer->setLeftMenuViewController(tableMenu);
    ASSERT_TRUE(driver.openLeftMenu());
    EXPECT_EQ(tableMenu->loads, 0);
    ASSERT_TRUE(driver.closeMenu());

    auto sideMenu = std::make_shared<CountingMenu>();
    sideMenu->name = "LeftMenuViewController";
    menuContainer->setLeftMenuViewController(sideMenu);
    ASSERT_TRUE(driver.openLeftMenu());
    EXPECT_EQ(sideMenu->loads, 1);
}

TEST_F(MapTest, EachMapScreenStartsTheLivePositionRelayWhenItLoads) {
    auto counter = std::make_shared<RelayCounter>();
    UIApplication::sharedApplication().setDelegate(counter);
    showMap();
    EXPECT_EQ(counter->starts, 1);
    auto second = std::make_shared<TestMapScreen>();
    // Loads the view without showing the screen, which proves that loading starts the relay and
    // not appearing.
    second->loadViewIfNeeded();
    EXPECT_EQ(counter->starts, 2);
    // The application object is shared and outlives the test; later tests must not start with this
    // counter as its delegate. The checks above are all EXPECT, so this line is reached even when
    // one fails.
    UIApplication::sharedApplication().setDelegate(nullptr);
}

TEST_F(MapTest, OneProgressOverlayAtATime) {
    auto screen = showMap();
    screen->stopLoading();  // nothing to take away
    screen->showLoading();
    auto first = screen->hud();
    // A second call keeps the overlay that is up. Calls are not counted either: one stopLoading
    // below takes it away after two showLoading.
    screen->showLoading();
    EXPECT_EQ(screen->hud(), first);
    EXPECT_EQ(ProgressHUD::allHUDsForView(screen->view()).size(), 1u);
    screen->stopLoading();
    EXPECT_TRUE(ProgressHUD::allHUDsForView(screen->view()).empty());
    EXPECT_FALSE(screen->hud());
}

TEST_F(MapTest, TheAboutScreenShowsTheInformationScreenOverItsMap) {
    ASSERT_TRUE(ScreenFactory::hasNib("AboutViewController"));
    auto about = ScreenFactory::loadNibAs<AboutViewController>("AboutViewController");
    ASSERT_TRUE(about);
    showInContainer(about);
    EXPECT_EQ(about->view(), about->mapView_());
    auto scroll = about->scrollView();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->superview(), about->mapView_());
    ASSERT_TRUE(about->infoViewController());
    EXPECT_EQ(about->infoViewController()->view()->superview(), scroll);
    EXPECT_TRUE(driver.find("lblVersion")) << "the information screen's labels are on screen";
    // Showing the screen has already made the information screen, so this is a second call and
    // must not add another view to the scroll view.
    about->createInfoOption();
    EXPECT_EQ(scroll->subviews().size(), 1u) << "made once";
}
