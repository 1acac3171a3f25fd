// The map search screen's modes: the mode table (titles, right bar
// buttons, user defaults), reusing panels and screens, the side menu's
// entries and the position marker while the camera moves.
#include <gtest/gtest.h>

#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "shell/LeftMenuViewController.h"
#include "shell/MenuDispatch.h"
#include "tests/map/SearchViewTestSupport.h"

namespace {

// What a mode does to the right bar button, as the switch below checks it: scanner is a new
// enabled button, disabled is the same button turned off and made clear, none is no button, and
// unchanged is the same button still enabled.
enum class Right { scanner, disabled, none, unchanged };

// One row of the mode table: the mode to switch to, then the title, button state and "CTD" default
// expected afterwards.
struct ModeCase {
    uint64_t mode;
    const char* title;
    Right right;
    bool ctd;
};

}  // namespace

TEST_F(SearchViewTest, EachModeGivesItsTitleRightButtonAndUserDefaults) {
    // Only modes 7 and 9 expect "CTD" to be true. Mode 14 leaves the button alone but must still
    // clear the title and the defaults.
    const ModeCase cases[] = {
        {0, "", Right::scanner, false},
        {1, "", Right::scanner, false},
        {2, "", Right::disabled, false},
        {3, "", Right::scanner, false},
        {4, "Thông tin ứng dụng", Right::disabled, false},
        {5, "", Right::disabled, false},
        {6, "", Right::disabled, false},
        {7, "Chấm tập điểm", Right::disabled, true},
        {9, "Lịch sử chấm tập điểm", Right::disabled, true},
        {10, "Chấm trụ điện", Right::disabled, false},
        {11, "Lịch sử chấm trụ điện", Right::disabled, false},
        {12, "Chọn vị trí", Right::none, false},
        {13, "Đài trạm container", Right::disabled, false},
        {14, "", Right::unchanged, false},
    };
    answer("GetAllContainer", "0", "", "[]");
    auto screen = open(1);
    ASSERT_TRUE(screen);
    auto& defaults = NSUserDefaults::standardUserDefaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case starts from mode 1, whose scanner button is enabled. Coming straight from mode
        // 2, for example, mode 5 would find the button already disabled and the check would prove
        // nothing.
        switchTo(screen, 1);
        auto before = screen->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(before);
        // The title and the defaults start out different from what is expected, so a mode that
        // fails to write them is caught. "CTD" starts as the opposite of the row's value.
        screen->setTitle("Tìm kiếm cáp");
        defaults.setBool("CTD", !c.ctd);
        defaults.setBool("Loading", true);
        defaults.setBool("reset_CTD", true);

        switchTo(screen, c.mode);
        EXPECT_EQ(screen->title(), c.title);
        auto after = screen->navigationItem()->rightBarButtonItem();
        switch (c.right) {
        case Right::scanner:
            ASSERT_TRUE(after);
            // Compares identity, not looks: going from mode 1 to a scanner mode, even mode 1
            // itself, replaces the button.
            EXPECT_NE(after, before) << "a new scanner button";
            EXPECT_EQ(after->outletName(), "ic_scan_qrcode");
            EXPECT_TRUE(after->isEnabled());
            break;
        case Right::disabled:
            EXPECT_EQ(after, before);
            EXPECT_FALSE(after->isEnabled());
            // The clear tint hides the button while the item itself stays in the bar.
            EXPECT_EQ(after->tintColor(), UIColor::clearColor());
            break;
        case Right::none:
            EXPECT_FALSE(after);
            break;
        case Right::unchanged:
            EXPECT_EQ(after, before);
            EXPECT_TRUE(after->isEnabled());
            break;
        }
        EXPECT_EQ(defaults.boolForKey("CTD"), c.ctd);
        EXPECT_FALSE(defaults.boolForKey("reset_CTD"));
        EXPECT_FALSE(defaults.boolForKey("Loading")) << "the pole client's loads are ended";
        closeAlerts();
        // ShareValues is shared by the whole process, so this value is put back before the next
        // mode.
        ShareValues::instance()->setSearchType_getLocationAcceptance("false");
    }
}

TEST_F(SearchViewTest, ObjectsThenPlacesThenObjectsReuseOnePanelWithANewScannerButton) {
    auto screen = open(1);
    auto panel = screen->searchObjectView();
    ASSERT_TRUE(panel);
    auto navigationView = screen->navigationController()->view();
    EXPECT_EQ(panel->view()->superview(), navigationView);
    // The top edge at 64 is the 20-point status bar plus the 44-point navigation bar; the panel
    // spans the 375-point width.
    EXPECT_EQ(panel->view()->frame(), CGRectMake(0, 64, 375, 130)) << "under the status and navigation bars";
    auto firstButton = screen->navigationItem()->rightBarButtonItem();

    switchTo(screen, 2);
    EXPECT_FALSE(panel->view()->superview()) << "the object panel leaves";
    // Mode 2 only disables the existing button. The new one appears on the return to mode 1, which
    // the checks below tell apart by identity.
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), firstButton);
    EXPECT_FALSE(firstButton->isEnabled());

    switchTo(screen, 1);
    EXPECT_EQ(screen->searchObjectView(), panel) << "made once";
    EXPECT_EQ(panel->view()->superview(), navigationView);
    auto secondButton = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(secondButton);
    EXPECT_NE(secondButton, firstButton);
    EXPECT_TRUE(secondButton->isEnabled());

    // The tap finds the button by its outlet name, so this shows that the replacement button works
    // and opens the reader.
    ASSERT_TRUE(driver.tap("ic_scan_qrcode"));
    UIDriver::settle();
    auto top = UIApplication::sharedApplication().topMostViewController();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->screenName(), "QRCodeReaderViewController");
}

TEST_F(SearchViewTest, TheCableAndInformationModesShowTheirScreensOverTheMap) {
    auto screen = open(3);
    auto cable = screen->searchCableView();
    ASSERT_TRUE(cable);
    EXPECT_EQ(cable->view()->superview(), screen->navigationController()->view());
    // The cast gives both sides the same delegate type, so the check is that the cable panel
    // reports to this very screen.
    EXPECT_EQ(cable->delegate(), std::static_pointer_cast<SearchCableDelegate>(screen));

    switchTo(screen, 4);
    EXPECT_FALSE(cable->view()->superview());
    auto info = screen->infoViewController();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->screenName(), "InfoViewController");
    EXPECT_EQ(info->view()->superview(), screen->navigationController()->view());
    switchTo(screen, 1);
    EXPECT_FALSE(info->view()->superview());
    // The information screen was taken off the view in mode 1 but not dropped: coming back shows
    // the same instance.
    switchTo(screen, 4);
    EXPECT_EQ(screen->infoViewController(), info) << "made once";
}

TEST_F(SearchViewTest, TheMenuSwitchesTheShownScreenInPlaceAndClearsItsTitle) {
    auto screen = open(1);
    auto container = screen->menuContainerViewController();
    ASSERT_TRUE(container);
    // The centre already holds a map search screen, so the menu changes its mode and returns it
    // instead of building another. The title passed in is cleared again by the mode set-up.
    auto shown = MenuDispatch::openMapMode(container, {3, "Tìm kiếm cáp"});
    EXPECT_EQ(shown, screen);
    EXPECT_EQ(screen->search_type(), 3u);
    EXPECT_EQ(screen->title(), "");
    ASSERT_TRUE(screen->searchCableView());
    EXPECT_TRUE(screen->searchCableView()->view()->superview()) << "set up again after the reset";
    EXPECT_FALSE(screen->searchObjectView()->view()->superview());

    // A new screen from the menu: its view load clears the menu's title.
    container->setCenterViewController(UINavigationController::create(std::make_shared<UIViewController>()));
    UIDriver::settle();
    // A plain controller now stands in the centre, so there is no search screen to reuse and a new
    // one is made.
    auto fresh = std::dynamic_pointer_cast<SearchViewController>(MenuDispatch::openMapMode(container, {3, "Tìm kiếm cáp"}));
    ASSERT_TRUE(fresh);
    // The title is cleared when the view loads, so it is read only after settling.
    UIDriver::settle();
    EXPECT_NE(fresh, screen);
    EXPECT_EQ(fresh->title(), "");
    EXPECT_EQ(fresh->search_type(), 3u);
}

TEST_F(SearchViewTest, WhileANearbyLoadRunsThePoleEntriesGetANewScreen) {
    auto screen = open(1);
    auto container = screen->menuContainerViewController();
    auto menu = std::make_shared<LeftMenuViewController>();
    container->setLeftMenuViewController(menu);
    UIDriver::settle();

    // This default stands for a running load. It makes the pole entry build a new screen although
    // a search screen is already shown.
    NSUserDefaults::standardUserDefaults().setBool("Loading", true);
    menu->electricPole();
    UIDriver::settle();
    auto centre = std::dynamic_pointer_cast<UINavigationController>(container->centerViewController());
    ASSERT_TRUE(centre);
    auto fresh = std::dynamic_pointer_cast<SearchViewController>(centre->topViewController());
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, screen);
    EXPECT_EQ(fresh->search_type(), 10u);
    EXPECT_EQ(fresh->title(), "Chấm trụ điện");
    // A screen opened from the menu reports back to that menu as its delegate.
    EXPECT_EQ(fresh->delegateSearchView(), std::dynamic_pointer_cast<SearchViewDelegate>(menu));
    // Opening the new screen also ends the load, which is why the second electricPole call below
    // finds nothing running and keeps the screen.
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults().boolForKey("Loading"));

    menu->electricPole();
    UIDriver::settle();
    EXPECT_EQ(centre->topViewController(), fresh) << "no load runs any more: the screen is reused";
}

TEST_F(SearchViewTest, ThePinChangesShapeWhileTheCameraMovesInThePinModes) {
    auto moving = SiUtils::iconMarkerPinWithHeight(8, true);
    auto resting = SiUtils::iconMarkerPinWithHeight(18, true);
    // If both shapes had the same height, the size checks below could not tell moving from
    // resting.
    ASSERT_NE(moving->size().height, resting->size().height);
    auto screen = open(1);
    for (uint64_t mode : {7u, 10u, 11u, 12u}) {
        SCOPED_TRACE(mode);
        switchTo(screen, mode);
        Clock::advance(1);
        auto pin = screen->MarkerLocaltion();
        ASSERT_TRUE(pin);
        // Put on the map by hand so that each mode starts with the pin present, whatever the
        // previous round left.
        pin->setMap(screen->mapView_());
        screen->mapView_()->animateToCameraPosition(GMSCameraPosition::cameraWithLatitude(10.9, 106.7, 17));
        ASSERT_TRUE(pin->icon());
        // Read straight after the move starts and before settling, while the camera still counts
        // as moving.
        EXPECT_EQ(pin->icon()->size(), moving->size());
        UIDriver::settle();
        EXPECT_EQ(pin->position(), (CLLocationCoordinate2D{10.9, 106.7})) << "the pin stays at the centre";
        // The resting shape is expected once the clock has moved on a second after the camera
        // stopped; the pin must still be on the map then.
        Clock::advance(1);
        EXPECT_EQ(pin->icon()->size(), resting->size());
        EXPECT_EQ(pin->map(), screen->mapView_());
        ShareValues::instance()->setSearchType_getLocationAcceptance("false");
    }
}

TEST_F(SearchViewTest, OutsideThePinModesThePositionMarkerLeavesWhenTheCameraMoves) {
    // The fix is set before the screen opens, so the marker has a real position to stand at.
    LocationSimulator::setLocation(kStart.latitude, kStart.longitude);
    auto screen = open(1);
    Clock::advance(1);
    auto marker = screen->MarkerLocaltion();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->title(), "Your localtion");
    EXPECT_EQ(marker->zIndex(), 999);
    EXPECT_FALSE(marker->isTappable());
    ASSERT_TRUE(driver.panMap({10.81, 106.61}));
    UIDriver::settle();
    // Unlike in the pin modes, moving the map takes the marker off it. The marker object is kept,
    // and resetView puts the same one back.
    EXPECT_FALSE(marker->map());
    screen->resetView();
    EXPECT_EQ(screen->MarkerLocaltion(), marker) << "made once";
    EXPECT_EQ(marker->map(), screen->mapView_()) << "back with the reset";
    // The panel receives the centre the map was panned to, written with six decimals: 10.81
    // becomes 10.810000.
    EXPECT_EQ(screen->searchObjectView()->mylocation(), "(10.810000, 106.610000)")
        << "the panels get the marker's position";
}

// Before the device's first fix the pin stands at (0, 0): no panel searches
// around it, however often the menu switches modes; after a fix they do.
TEST_F(SearchViewTest, BeforeAFixTheRadiusSearchesSayTheyHaveNoPositionAndSendNothing) {
    // Each row names the controls of one radius search and the operation it sends, so both panels
    // go through the same steps.
    struct Case {
        const char* name;
        uint64_t mode;
        const char* radiusButton;
        const char* field;
        const char* searchButton;
        const char* operation;
    } cases[] = {
        {"cables", 3, "btn_searchRadius", "txt_SearcCablehBar", "btn_Search", "GetCablineSurveyByRadius"},
        {"objects", 1, "rb_SearchRadius", "txtSearchBar", "btn_search", "GetObjectSurveyByRadius"},
    };
    answer("GetCablineSurveyByRadius/", "0", "", R"([{"CableID":"1"}])");
    answer("GetObjectSurveyByRadius/", "0", "", "[]");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the fix set at the end of the previous round; otherwise the second panel would
        // start with a position.
        LocationSimulator::reset();
        backend.clearRequests();
        auto screen = open(c.mode);
        ASSERT_TRUE(screen);
        // Leaves for the information mode and returns, so the panel is set up again while there is
        // still no fix. That must not pass (0, 0) off as a usable position.
        switchTo(screen, 4);
        switchTo(screen, c.mode);
        ASSERT_TRUE(driver.tap(c.radiusButton));
        ASSERT_TRUE(driver.typeText(c.field, "60"));
        ASSERT_TRUE(driver.tap(c.searchButton));
        auto shown = alertAfterSettling();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, "Thông Báo");
        EXPECT_EQ(shown->message, "Có lỗi trong quá trình định vị. Vui lòng thử lại!");
        EXPECT_TRUE(pathsOf(c.operation).empty());
        closeAlerts();

        // The fix arrives while the panel stays open. The radius is not typed again, so the same
        // 60 must go out with the new position.
        LocationSimulator::setLocation(10.8, 106.6);
        UIDriver::settle();
        ASSERT_TRUE(driver.tap(c.searchButton));
        // The wait's result is not checked here, because the count below reports both a missing
        // request and a doubled one.
        waitUntil([&] { return !pathsOf(c.operation).empty(); });
        auto sent = pathsOf(c.operation);
        ASSERT_EQ(sent.size(), 1u);
        // The path carries the radius and then the position with six decimals and no space after
        // the comma, unlike the "(10.810000, 106.610000)" handed to the panel in the test above.
        EXPECT_NE(sent[0].find("/60/(10.800000,106.600000)/"), std::string::npos) << sent[0];
        closeAlerts();
        // Alerts are closed before and after settling, since handling the answer can open another
        // one that would cover the next round's screen.
        ASSERT_TRUE(testenv::settle());
        closeAlerts();
    }
}
