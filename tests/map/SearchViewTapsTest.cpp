// The map search screen's marker taps, QR-scan searches, cable results and
// directions.
#include <gtest/gtest.h>

#include "map/MarkerSnippet.h"
#include "tests/map/SearchViewTestSupport.h"

namespace {

// Drives the map search screen, opened in mode 1 before each test, through marker taps, scanned
// labels, cable results and directions. A tapped marker's snippet is split at its slashes to
// choose a popup, while a scanned label is turned into a web request whose answer opens one. The
// tests place markers or hand over records, let the UI settle and then read the popup stack, the
// map and the view controllers the screen keeps. Popups and alerts are closed between the cases of
// a loop, because the same screen serves them all.
class MarkerTapTest : public SearchViewTest {
protected:
    void SetUp() override {
        SearchViewTest::SetUp();
        screen = open(1);
    }
    // The default height 999 is one at which taps work. The fixed position 10.5, 106.25 is read
    // back by the popup test, and the marker is expected to be last in the map's list.
    std::shared_ptr<GMSMarker> place(const std::string& title, const std::string& snippet, int z = 999) {
        auto marker = GMSMarker::markerWithPosition({10.5, 106.25});
        marker->setTitle(title);
        marker->setSnippet(snippet);
        marker->setZIndex(z);
        marker->setMap(screen->mapView_());
        return marker;
    }
    // The popup shown over the map, "" when none.
    std::string topScreenName() {
        UIDriver::settle();
        std::string shown;
        // Later entries overwrite earlier ones, so with several popups the last in the stack wins.
        // The prefix is seven characters long, hence the substr.
        for (const auto& entry : driver.screenStack())
            if (entry.rfind("popup: ", 0) == 0) shown = entry.substr(7);
        return shown;
    }
    std::shared_ptr<SearchViewController> screen;
};

}  // namespace

TEST_F(MarkerTapTest, EachKindOpensItsPopupWithTheSnippetsFields) {
    answer("GetContainerInfo", "0", "", R"({"id":"63","name":"Container Hà Đông","latlng":"20.97,105.77"})");
    // The third field names the kind. A snippet such as 10240/2/3, with a plain type there, means
    // an object. The @ signs in the contract snippet do not separate fields: split at the slashes
    // it has six, the customer's name being the last.
    struct Case {
        std::string snippet;
        std::string opened;
    } cases[] = {
        {"88/2/cableInfo", "InfoCableViewController"},
        {"HD-1@2/2/contractInfo/ODC@1/12@3 Lê Lợi/Nguyễn Văn A", "InfoContractViewController"},
        {"63/Container/containerStation/20ft/20.97,105.77/Hà Đông/3.5", "ContainerStationInfomationViewController"},
        {"10240/2/3", "InfoObjectViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snippet);
        auto marker = place("HD/1", c.snippet);
        EXPECT_TRUE(screen->didTapMarker(screen->mapView_(), marker));
        // The station popup appears after its GetContainerInfo answer, so settling alone could
        // look too early.
        if (c.opened == "ContainerStationInfomationViewController")
            waitUntil([&] { return screen->containerStationInfoVC() != nullptr; });
        EXPECT_EQ(topScreenName(), c.opened);
        closeAlerts();
        // Closing runs in steps: the tap starts it, the clock lets it finish, and alerts are
        // closed once more in case the popup's own load raised one meanwhile.
        driver.tapPopupBackground();
        UIDriver::settle();
        Clock::advance(1);
        closeAlerts();
    }
    // The screen still holds the popups' controllers after they are closed, which is why their
    // fields can be checked after the loop.
    auto cable = screen->infoCableCustom();
    ASSERT_TRUE(cable);
    EXPECT_EQ(cable->inputId(), "88");
    EXPECT_EQ(cable->cabtype(), "2");
    auto contract = screen->infoContractCustom();
    ASSERT_TRUE(contract);
    EXPECT_EQ(contract->inputName(), "HD/1") << "the name comes from the title";
    EXPECT_EQ(contract->cabtype(), "2");
    EXPECT_EQ(contract->customerName(), "Nguyễn Văn A");
    auto object = screen->infoPonCustom();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->cabtype(), "2");
    EXPECT_EQ(object->Type(), "3");
    // The popup gets the latitude as text with six decimals, so 10.5 reads 10.500000, while the
    // screen keeps the longitude as a number.
    EXPECT_EQ(object->latObj(), "10.500000");
    EXPECT_EQ(screen->desLongObj(), 106.25);
}

TEST_F(MarkerTapTest, MarkersWithoutATapActionOpenNothing) {
    // The cases cover a height that blocks taps, snippets of map decorations, snippets with too
    // few fields, and a kind that has no action in mode 10. The snippet 10240/2/3 opens a popup at
    // 999, so here its height alone stops it.
    struct Case {
        std::string snippet;
        int z;
        uint64_t mode;
    } cases[] = {
        {"10240/2/3", 1000, 1},       {"localtion", 999, 1},   {"Circle", 999, 1},
        {"fixcircle", 999, 1},        {"distanceMarker", 999, 1}, {"88/2", 999, 1},
        {"88/2/cableInfo/x", 999, 1}, {"a/b/contractInfo", 999, 1}, {"test/77/electricpole/test", 999, 10},
        {"10240/2/3", -1122, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snippet + " z " + std::to_string(c.z));
        switchTo(screen, c.mode);
        place("X", c.snippet, c.z);
        // Takes the marker just placed by its position at the end, whatever other markers the mode
        // put on the map.
        size_t last = screen->mapView_()->markers().size() - 1;
        EXPECT_TRUE(screen->didTapMarker(screen->mapView_(), screen->mapView_()->markers()[last]));
        UIDriver::settle();
        // The one case that does open a popup: the first three fields are enough for a cable and
        // the fourth is ignored. It has to be closed here, or the next case would find it.
        if (c.snippet == "88/2/cableInfo/x") {
            EXPECT_EQ(topScreenName(), "InfoCableViewController") << "more fields than needed are fine";
            driver.tapPopupBackground();
            Clock::advance(1);
            continue;
        }
        EXPECT_EQ(topScreenName(), "") << "nothing opens";
    }
}

// A label reads name@type@kind: ABC1@2@cable asks SearchCableByName for ABC1 with type 2. Text
// without @ is searched whole as a cable name with type 4, and an unknown kind such as q sends
// nothing.
TEST_F(MarkerTapTest, ScannedLabelsSearchTheirKindAndOpenWhatTheyFindOnce) {
    // The answer is matched by operation, so the ABC1 and HELLO WORLD cases both receive this same
    // cable.
    answer("SearchCableByName", "0", "", R"({"CableID":"88","Name":"ABC1","CabType":"2","CableLatLng":"10.1,106.1;10.2,106.2","HeadID":"0","TailID":"0"})");
    answer("GetObjectByName", "0", "",
           R"({"ID":"7","Name":"X9","Type":"3","CabType":"1","LatLng":"10.30000,106.30000","PortTotal":"8","PortFree":"0"})");
    struct Case {
        std::string text;
        std::string request;  // "" none
        std::string popup;    // "" none
    } cases[] = {
        {"ABC1@2@cable", "SearchCableByName/ABC1/2", "InfoCableViewController"},
        {"X9@1@object", "GetObjectByName/X9/1/object", "InfoObjectViewController"},
        {"HELLO WORLD", "SearchCableByName/HELLO WORLD/4", "InfoCableViewController"},
        {"ab@3@q", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The last case's popup has had its own loads answered: what is
        // recorded from here on is this label's.
        testenv::settle();
        backend.clearRequests();
        screen->CloseQRCodeReaderVC(c.text);
        testenv::settle();
        UIDriver::settle();
        if (c.request.empty()) {
            // The flag that lets a result open its popup must be cleared even when no search was
            // sent, or an unrelated later result would use it up. The check after the loop proves
            // this.
            EXPECT_EQ(screen->flagScannedQRCode(), "false");
            EXPECT_TRUE(backend.requests().empty());
            continue;
        }
        // Looks for the exact path among all recorded requests, because an opened popup may send
        // requests of its own after the search.
        auto sent = [&] {
            for (const auto& r : backend.requests())
                if (r.path == op(c.request)) return true;
            return false;
        };
        EXPECT_TRUE(waitUntil(sent)) << "the search " << c.request;
        ASSERT_TRUE(waitUntil([&] { return topScreenName() == c.popup; }));
        EXPECT_EQ(screen->flagScannedQRCode(), "false") << "the popup opens once";
        driver.tapPopupBackground();
        UIDriver::settle();
        Clock::advance(1);
        closeAlerts();
    }
    // After a scan that searched nothing, the next cable result opens no popup.
    screen->searchCableResult([] {
        auto r = std::make_shared<CableLineRecord>();
        r->setC_CableID("9");
        r->setC_CableLatLng("10.1,106.1");
        r->setC_HeadID("0");
        r->setC_TailID("0");
        return r;
    }());
    EXPECT_NE(topScreenName(), "InfoCableViewController");
}

// The marker goes to the middle of the route and the camera to its last point. Two points give the
// midpoint: 10.0,106.0 and 10.2,106.4 lead to 10.1,106.2. Five points give the third one as it
// stands.
TEST_F(MarkerTapTest, CableRoutesPlaceTheirMarkerAndCamera) {
    struct Case {
        std::string route;
        CLLocationCoordinate2D marker;
        CLLocationCoordinate2D camera;
        size_t points;
    } cases[] = {
        {"10.1,106.1", {10.1, 106.1}, {10.1, 106.1}, 1},
        {"(10.0,106.0);(10.2,106.4)", {10.1, 106.2}, {10.2, 106.4}, 2},
        {"10.0,106.0;10.1,106.1;10.2,106.2;10.3,106.3;10.4,106.4", {10.2, 106.2}, {10.4, 106.4}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        auto record = std::make_shared<CableLineRecord>();
        record->setC_CableID("88");
        record->setC_Name("C-1");
        record->setC_CabType("2");
        record->setC_CableLatLng(c.route);
        // An id of 0 means no object at that end, so no end marker is added and the count below
        // stays at one.
        record->setC_HeadID("0");
        record->setC_TailID("0");
        screen->searchCableResult(record);
        auto map = screen->mapView_();
        // One marker in every round also shows that a new result removes the previous one from the
        // map.
        ASSERT_EQ(map->markers().size(), 1u);
        auto marker = map->markers()[0];
        // The midpoint is calculated, so the comparison leaves room for floating-point rounding.
        EXPECT_NEAR(marker->position().latitude, c.marker.latitude, 1e-9);
        EXPECT_NEAR(marker->position().longitude, c.marker.longitude, 1e-9);
        EXPECT_EQ(marker->snippet(), "88/2/cableInfo");
        EXPECT_TRUE(marker->isDraggable());
        EXPECT_EQ(map->camera().target(), c.camera);
        EXPECT_EQ(map->camera().zoom(), 15);
        ASSERT_TRUE(screen->testpolyline());
        // A route of a single point still gets a polyline, with a path of one point.
        EXPECT_EQ(screen->testpolyline()->path()->count(), c.points);
        EXPECT_EQ(screen->testpolyline()->strokeWidth(), 3);
    }
    // A record without any route takes the same alert as a malformed one.
    auto empty = std::make_shared<CableLineRecord>();
    screen->searchCableResult(empty);
    auto shown = alertAfterSettling();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, "Toạ độ của đối tượng sai định dạng!");
}

TEST_F(MarkerTapTest, ThreeCablesByRadiusShowTheCircleLinesAndEnds) {
    std::vector<std::shared_ptr<CableLineRecord>> list;
    for (int i = 0; i < 3; ++i) {
        auto r = std::make_shared<CableLineRecord>();
        r->setC_CableID(std::to_string(i));
        r->setC_CabType("2");
        // The routes share their start and end at 10.1, 10.2 and 10.3, all at 106.5.
        r->setC_CableLatLng("10.0,106.0;10." + std::to_string(i + 1) + ",106.5");
        // The heads get the ids 50, 51 and 52 but one common position. They still count as three
        // markers, so ends at the same place are not merged, while the tails with id 0 add none.
        r->setC_HeadID("5" + std::to_string(i));
        r->setC_HeadLatLng("10.0,106.0");
        r->setC_HeadType("3");
        r->setC_TailID("0");
        list.push_back(r);
    }
    screen->searchCabbleResultByRadius(list, "(10.0, 106.0)", "400");
    auto map = screen->mapView_();
    EXPECT_EQ(map->circles().size(), 1u);
    EXPECT_EQ(map->polylines().size(), 3u);
    EXPECT_EQ(map->markers().size(), 6u) << "three cable markers and three heads";
}

TEST_F(MarkerTapTest, DirectionsDrawTheRouteWithItsPanelAndCloseRestoresTheBar) {
    // The route starts from the device's position, so a fix has to be there before directions are
    // asked for.
    LocationSimulator::setLocation(kStart.latitude, kStart.longitude);
    UIDriver::settle();
    Clock::advance(1);
    backend.onGetPrefix("/mapweb/maps/api/directions/json",
                        FakeResponse::json(R"({"status":"OK","routes":[{"overview_polyline":{"points":"_p~iF~ps|U_ulLnnqC"},
                                               "legs":[{"distance":{"text":"3 km"},"duration":{"text":"9 phút"}}]}]})"));
    // Sends the directions request to the fake backend. Its path, /mapweb plus the service's own,
    // has to match the prefix registered above.
    Settings::set(SettingKey::mapWebBaseUrl, backend.baseUrl() + "/mapweb");
    place("HNIP0123", "10240/2/3");
    // The tap makes this marker the destination; the call below brings just the address text that
    // the panel shows.
    ASSERT_TRUE(driver.tapMarker("HNIP0123"));
    UIDriver::settle();
    screen->touchdirectionsBtnDelegate(std::string("12 Lê Lợi"));
    ASSERT_TRUE(waitUntil([&] { return screen->directionsInfoVC() != nullptr; }));
    UIDriver::settle();
    // Held here so that the line can still be asked for its map after closing has taken it off.
    auto route = screen->polyline();
    ASSERT_TRUE(route);
    EXPECT_EQ(route->strokeWidth(), 5);
    EXPECT_EQ(route->map(), screen->mapView_());
    auto panel = screen->directionsInfoVC();
    EXPECT_EQ(panel->myLocationLbl()->text(), "Your location");
    EXPECT_EQ(panel->desLocationLbl()->text(), "12 Lê Lợi");
    EXPECT_EQ(panel->distanceLbl()->text(), "3 km");
    EXPECT_EQ(panel->timeLbl()->text(), "9 phút");
    EXPECT_EQ(panel->view()->frame(), CGRectMake(0, 0, 375, 110));

    screen->touchcloseDirectionsInfoDelegate();
    EXPECT_FALSE(route->map());
    EXPECT_FALSE(screen->navigationController()->isNavigationBarHidden());
}

// The fix is present, so the refusal comes from the destination 0, 0 alone, although the message
// is the one for failed locating. Requests are cleared first because opening the screen may have
// sent some.
TEST_F(MarkerTapTest, DirectionsToNowhereAreRefusedWithoutARequest) {
    LocationSimulator::setLocation(kStart.latitude, kStart.longitude);
    Clock::advance(1);
    backend.clearRequests();
    screen->loadDirections(0, 0, "x");
    auto shown = alertAfterSettling();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Thông Báo");
    EXPECT_EQ(shown->message, "Có lỗi trong quá trình định vị. Vui lòng thử lại!");
    EXPECT_TRUE(backend.requests().empty());
}

// Calls each port operation directly on the screen and checks that its popup is on top and that
// the screen keeps that same controller. The empty answers give the popups' loads something to end
// on.
TEST_F(MarkerTapTest, TheScreensPortOperationsShowAndKeepTheirScreens) {
    answer("GetListPortTD/", "0", "", "[]");
    answer("BTNV_GetInfoTapDiem/", "0", "", "{}");
    answer("GetUpLinkTDInfo/", "0", "", "[]");
    struct Case {
        // Both are functions because the controller does not exist until the operation has run:
        // kept is asked after open.
        std::function<void()> open;
        std::function<std::shared_ptr<UIViewController>()> kept;
        const char* shown;
    } cases[] = {
        {[&] { screen->bookPortAdslVC("TD-9", "0", screen); }, [&] { return screen->infoBookPortAdslVC(); },
         "InfoBookPortADSLViewController"},
        {[&] { screen->bookPortPonVC("TD/01", "2", 10.5, 106.25, 10.75, 106.5, screen); },
         [&] { return screen->updateInfoPonVC(); }, "UpdateInfoPONViewController"},
        {[&] { screen->updateStatusPortVC("TD/01", "2", screen); }, [&] { return screen->infoPortPonVC(); },
         "InfoPortPonViewController"},
        {[&] { screen->upLinkVC("TD/01", "2", screen); }, [&] { return screen->infoPonUplinkVC(); },
         "InfoPonUplinkViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        c.open();
        EXPECT_EQ(topScreenName(), c.shown);
        auto kept = c.kept();
        ASSERT_TRUE(kept);
        EXPECT_TRUE(PopupPresenter::isShown(kept));
        // Lets the popup's load end before it is dismissed, so a late answer or alert does not
        // fall into the next case.
        waitUntil([] { return ProgressHUD::visibleHUDs().empty(); });
        closeAlerts();
        PopupPresenter::dismiss(kept, PopupViewAnimationFade);
        UIDriver::settle();
    }
}
