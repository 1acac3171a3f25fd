// The backbone route map: drawing segments, devices and pillars, the page
// chains of the chooser, the marker popups, the core list and the star band.
#include <gtest/gtest.h>

#include "foundation/utilities/SiUtils.h"
#include "map/InfoCoreRouteCableViewController.h"
#include "map/LatLngText.h"
#include "map/LoadCableViewController.h"
#include "map/StarRating.h"
#include "tests/map/PopupTestSupport.h"

namespace {

// Builds one row of a route page. Counts travel as strings, the name is "S" plus the id, and the
// ends' ids of "0" mean that no device is drawn at either end. The arguments are pasted in
// unescaped, so they must hold no quotes or backslashes.
std::string segmentJson(const std::string& id, const std::string& latlng, const std::string& rowCount,
                        const std::string& rowTotal) {
    return R"J({"CableID":")J" + id + R"J(","CableLatLng":")J" + latlng + R"J(","CableName":"S)J" + id +
           R"J(","Layer":"truc","HeadID":"0","TailID":"0","RowCount":")J" + rowCount + R"J(","RowTotal":")J" +
           rowTotal + R"J("})J";
}

std::string pillarJson(const std::string& id, const std::string& rowCount, const std::string& rowTotal) {
    // The literal needs its own delimiter J: the position ends in a parenthesis followed by a
    // quote, which would close a plain raw string early.
    return R"J({"ID":")J" + id + R"J(","LatLng":"(21.05,105.05)","Name":"Cột )J" + id + R"J(","Type":"2","RowCount":")J" +
           rowCount + R"J(","RowTotal":")J" + rowTotal + R"J("})J";
}

std::string page(const std::vector<std::string>& rows) {
    std::string out = "[";
    // The comma goes before each row but the first, so no rows give "[]" and two give "[a,b]".
    for (size_t i = 0; i < rows.size(); ++i) out += (i ? "," : "") + rows[i];
    return out + "]";
}

// Runs the screen against prepared answers: by default the route and pillar lists are empty, so a
// page chain ends after its first page, and one suggestion, route 701, is offered. Tests register
// the same operation again to change an answer.
class RouteMapTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        backend.onGetPrefix(op("GetCRStarDetail/"),
                            FakeResponse::json(FakeBackend::envelope("0", "", R"({"starNumber":"3.5","starLength":"12.5",
                                "starAverageLoss":"0.3","starAvailability":null})")));
        backend.onGetPrefix(op("AutoNameListRingTruc/"),
                            FakeResponse::json(FakeBackend::envelope("0", "", R"([{"ID":"701","Name":"Trục A"}])")));
        backend.onGetPrefix(op("GetRouteCableByID/"), FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
        backend.onGetPrefix(op("GetDeviceRouteCableByID/"), FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
        screen = std::make_shared<LoadCableViewController>();
        showInContainer(screen);
        chooser = screen->ringCableViewController();
    }

    std::shared_ptr<GMSMapView> map() const { return screen->mapView_(); }
    std::shared_ptr<GMSMarker> markerWithSnippetEnding(const std::string& end) const {
        // The length test comes first: with a snippet shorter than the ending, the unsigned
        // subtraction would wrap around. The first match wins, and no match gives null.
        for (auto& m : map()->markers())
            if (m->snippet().size() >= end.size() && m->snippet().compare(m->snippet().size() - end.size(), end.size(), end) == 0)
                return m;
        return nullptr;
    }
    // The page numbers asked for, in order, of one operation.
    std::vector<std::string> pagesAsked(const std::string& operation) const {
        std::vector<std::string> pages;
        // rfind from position 0 is a prefix test, and the slash keeps an operation from matching a
        // longer name. What is kept follows the last slash: "GetRouteCableByID/701/2" gives "2",
        // while "GetCRStarDetail/701" gives the route id "701".
        for (const auto& path : operationPaths())
            if (path.rfind(operation + "/", 0) == 0) pages.push_back(path.substr(path.rfind('/') + 1));
        return pages;
    }
    // Types a route name and picks the first suggestion.
    void pickRoute() {
        // Three letters are the least the chooser asks suggestions for. The list stays hidden
        // until the answer is in, so the row can be picked only after the wait.
        ASSERT_TRUE(driver.typeText("txtSearch", "Trụ"));
        ASSERT_TRUE(waitUntil([&] { return !chooser->tableView()->isHidden(); }));
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
    }

    std::shared_ptr<LoadCableViewController> screen;
    std::shared_ptr<RingCableViewController> chooser;
};

}  // namespace

TEST(LatLngTextTest, ReadsBothFormsAndRefusesTheRest) {
    // An absent position stands for a refusal. Parentheses, spaces and a sign are accepted; a
    // missing number, letters before or after the digits and a third number are not.
    struct Case {
        const char* text;
        std::optional<CLLocationCoordinate2D> position;
    } cases[] = {
        {"(21.0278,105.8510)", CLLocationCoordinate2D{21.0278, 105.8510}},
        {"21.0278,105.8510", CLLocationCoordinate2D{21.0278, 105.8510}},
        {" -1.5 , 2 ", CLLocationCoordinate2D{-1.5, 2}},
        {"21.0278", std::nullopt},
        {"", std::nullopt},
        {"(abc,105)", std::nullopt},
        {"21.0x,105.8", std::nullopt},
        {"21,", std::nullopt},
        {"1,2,3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LatLngText::coordinate(c.text), c.position);
    }
}

TEST_F(RouteMapTest, TheScreenIsTheRouteMapUnderItsChooser) {
    EXPECT_EQ(screen->title(), "Tuyến trục");
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->view()->superview() == screen->navigationController()->view());
    EXPECT_EQ(chooser->view()->frame().size.height, 58);
    auto mapType = driver.find("btn_changeMapType");
    ASSERT_TRUE(mapType);
    EXPECT_EQ(mapType->frame().origin.y, 120);
    EXPECT_EQ(chooser->txtSearch()->placeholder(), "Nhập tên Tuyến trục");
    // A touch on the chooser's background ends the typing.
    ASSERT_TRUE(driver.typeText("txtSearch", "T"));
    // Asserted first, as the check after the touch would mean nothing had the field never had the
    // focus.
    ASSERT_TRUE(chooser->txtSearch()->isFirstResponder());
    chooser->touchesEnded({});
    EXPECT_FALSE(chooser->txtSearch()->isFirstResponder());
}

TEST_F(RouteMapTest, EachSegmentIsDrawnFromTheUsablePointsOfItsGeometry) {
    // The marker's place depends on the usable points. Two of them, (10,100) and (12,102), give
    // the midpoint (11,101). One or five give the middle point itself, (10,100) or the third one
    // (3,3), with 0.0000009 added to the latitude. An unreadable point is skipped, so the path has
    // 2 points where the text has 3 parts.
    struct Case {
        const char* geometry;
        std::optional<CLLocationCoordinate2D> marker;
        size_t pathPoints;
    } cases[] = {
        {"(10,100);(12,102)", CLLocationCoordinate2D{11, 101}, 2},
        {"(10,100)", CLLocationCoordinate2D{10 + 0.0000009, 100}, 1},
        {"(1,1);(2,2);(3,3);(4,4);(5,5)", CLLocationCoordinate2D{3 + 0.0000009, 3}, 5},
        {"(10,100);(bad);(12,102)", CLLocationCoordinate2D{11, 101}, 2},
        {"10,100;12,102", CLLocationCoordinate2D{11, 101}, 2},
        {"", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geometry);
        map()->clear();
        auto record = std::make_shared<RouterCableByIDRecord>();
        record->setR_CableID("77");
        record->setR_Layer("truc");
        record->setR_CableName("TRUC-1");
        record->setR_CableLatLng(c.geometry);
        // An id of "0" means no device at that end; the segment's own marker is then the sole one.
        record->setR_HeadID("0");
        record->setR_TailID("0");
        screen->parseResultWithRingTrucDataInstance(record);
        // The parser writes the geometry back into the record it was given, so the caller's record
        // changes.
        EXPECT_EQ(record->r_CableLatLng().find('('), std::string::npos) << "stored back without parentheses";
        if (!c.marker) {
            EXPECT_TRUE(map()->markers().empty());
            EXPECT_TRUE(map()->polylines().empty());
            continue;
        }
        ASSERT_EQ(map()->markers().size(), 1u);
        auto marker = map()->markers().front();
        // The tolerance is far below the 0.0000009 shift, so a marker set without the shift would
        // fail here.
        EXPECT_NEAR(marker->position().latitude, c.marker->latitude, 1e-12);
        EXPECT_NEAR(marker->position().longitude, c.marker->longitude, 1e-12);
        // A tap on the marker reads this text back: id, layer, a third field and the kind of
        // popup, split at the slashes.
        EXPECT_EQ(marker->snippet(), "77/truc/1/RingTrucCableInfo");
        EXPECT_EQ(marker->title(), "TRUC-1");
        EXPECT_EQ(marker->iconName(), "ic_info_slide_selected");
        EXPECT_EQ(marker->zIndex(), 999);
        ASSERT_EQ(map()->polylines().size(), 1u);
        EXPECT_EQ(map()->polylines().front()->path()->count(), c.pathPoints);
        EXPECT_EQ(map()->polylines().front()->strokeWidth(), 3);
    }
}

TEST_F(RouteMapTest, OnlyTheEndsWithAnIdAreDrawnAndTheCameraRestsOnTheLast) {
    auto record = std::make_shared<RouterCableByIDRecord>();
    record->setR_CableID("1");
    record->setR_CableLatLng("(10,100);(12,102)");
    record->setR_HeadID("0");
    record->setR_TailID("7");
    record->setR_TailType("3");
    record->setR_TailPoint("TD-7");
    record->setR_TailLatLng("(12.5,102.5)");
    screen->parseResultWithRingTrucDataInstance(record);
    UIDriver::settle();
    auto tail = markerWithSnippetEnding("/objectInfo");
    ASSERT_TRUE(tail);
    EXPECT_EQ(map()->markers().size(), 2u) << "the segment's marker and the tail";
    // The third field is empty here, yet its slash stays, so a device snippet still splits into
    // four fields.
    EXPECT_EQ(tail->snippet(), "7/3//objectInfo");
    EXPECT_EQ(tail->title(), "TD-7");
    EXPECT_EQ(tail->iconName(), "TD_ADSL.gif");
    // The result is not checked here: on a timeout the comparison below fails and prints the
    // actual position. The segment's own middle would have been (11,101), so (12.5,102.5) shows
    // that the tail has the last word.
    waitUntil([&] { return map()->camera().target() == CLLocationCoordinate2D{12.5, 102.5}; });
    EXPECT_EQ(map()->camera().target(), (CLLocationCoordinate2D{12.5, 102.5}));
    EXPECT_EQ(map()->camera().zoom(), 10);

    // A device without a position is said; a pillar without one is not.
    auto device = std::make_shared<ObjectRecord>();
    device->setO_LatLng("21.0");
    screen->parseResultWithSearchDataInstance(device);
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Có lỗi trong quá trình định vị. Vui lòng thử lại!");
    // Closed so that the missing alert after the pillar says something about the pillar.
    closeAlerts();
    auto pillar = std::make_shared<DeviceRouteCableRecord>();
    pillar->setD_LatLng("nowhere");
    screen->parsePillarResultWithSearchDataInstance(pillar);
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(map()->markers().size(), 2u);
}

TEST_F(RouteMapTest, DeviceAndPillarIconsByTheirTables) {
    // The index is the type: 1 to 4 have a picture, 0 and 5 stand for the values just outside.
    const std::vector<std::optional<std::string>> devices = {std::nullopt, "POP.gif", "TC_ADSL.gif", "TD_ADSL.gif",
                                                             "mangxong.png", std::nullopt};
    for (int type = 0; type <= 5; ++type) EXPECT_EQ(LoadCableViewController::getIMG(std::to_string(type)), devices[type]);
    EXPECT_EQ(LoadCableViewController::getIMG("POP"), std::nullopt) << "a word reads 0";
    const std::vector<std::optional<std::string>> pillars = {
        std::nullopt,           "pillar_green.png",       "pillar_red.png",         "pillar_yellow.png",
        "pillar_reserve_green.png", "pillar_reserve_red.png", "pillar_reserve_yellow.png", std::nullopt};
    for (int type = 0; type <= 7; ++type)
        EXPECT_EQ(LoadCableViewController::getIMGPillar(std::to_string(type)), pillars[type]);
    EXPECT_EQ(LoadCableViewController::getIMGPillar("-1"), std::nullopt);

    auto pillar = std::make_shared<DeviceRouteCableRecord>();
    pillar->setD_ID("P1");
    // Type 9 lies outside the pillar table, which ends at 6. The pillar is still drawn, just
    // without an icon of its own.
    pillar->setD_Type("9");
    pillar->setD_LatLng("(21,105)");
    screen->parsePillarResultWithSearchDataInstance(pillar);
    ASSERT_EQ(map()->markers().size(), 1u);
    EXPECT_EQ(map()->markers().front()->iconName(), "") << "the default marker";
    EXPECT_EQ(map()->markers().front()->snippet(), "P1/9/1/pillarInfo");
}

TEST_F(RouteMapTest, APickClearsTheMapAsksTheStarsAndBothFirstPages) {
    map()->clear();
    // This marker belongs to no route, so its absence later shows that the pick cleared the map.
    auto stray = GMSMarker::markerWithPosition({1, 1});
    stray->setMap(map());
    // From here the page lists below count just what the pick asks for, not what the opening
    // asked.
    backend.clearRequests();
    pickRoute();
    // The pillar page and the route page go out together; the search button
    // comes back once the pillar page is answered.
    ASSERT_TRUE(waitUntil([&] {
        // One request each is right because the default pages are empty and end their chains at
        // page 1.
        return pagesAsked("GetDeviceRouteCableByID").size() == 1 && pagesAsked("GetRouteCableByID").size() == 1 &&
               screen->showStarRateVC();
    }));
    ASSERT_TRUE(testenv::settle());
    ASSERT_TRUE(waitUntil([&] { return chooser->btn_Search()->isEnabled(); }));
    EXPECT_EQ(chooser->objectID(), "701");
    EXPECT_EQ(chooser->txtSearch()->text(), "Trục A");
    EXPECT_TRUE(std::find(map()->markers().begin(), map()->markers().end(), stray) == map()->markers().end());
    EXPECT_EQ(pagesAsked("GetRouteCableByID"), std::vector<std::string>{"1"});
    EXPECT_EQ(pagesAsked("GetCRStarDetail"), std::vector<std::string>{"701"});
    EXPECT_EQ(screen->ringCableName(), "Trục A");

    // Edited text forgets the pick.
    ASSERT_TRUE(driver.typeText("txtSearch", "x"));
    // The letter was added to the picked name, so the field now holds "Trục Ax" and the search
    // below is refused although 701 was picked before.
    ASSERT_TRUE(waitUntil([&] { return !chooser->tableView()->isHidden(); })) << "its suggestions came";
    ASSERT_TRUE(driver.tap("btn_Search"));
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Xin vui lòng chọn đoạn cáp trong khung autocomplete");
}

TEST_F(RouteMapTest, TheSuggestionsNeedThreeLettersAndNoRefusedCharacter) {
    backend.clearRequests();
    ASSERT_TRUE(driver.typeText("txtSearch", "Tr"));
    UIDriver::settle();
    EXPECT_TRUE(pagesAsked("AutoNameListRingTruc").empty());
    EXPECT_TRUE(chooser->tableView()->isHidden());
    ASSERT_TRUE(driver.typeText("txtSearch", "ụ"));
    ASSERT_TRUE(waitUntil([&] { return !chooser->tableView()->isHidden(); }));
    EXPECT_EQ(chooser->view()->frame().size.height, 210);
    // The count before the refused character; it is compared again after settling, so that a
    // request sent late would also show.
    size_t asked = backend.requestCount();
    ASSERT_TRUE(driver.typeText("txtSearch", "("));
    UIDriver::settle();
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(backend.requestCount(), asked);
    EXPECT_EQ(chooser->entriesMenuList().size(), 1u) << "the suggestions stay";
    EXPECT_FALSE(chooser->tableView()->isHidden());

    // Errors of any kind empty and hide the list, silently.
    backend.onGetPrefix(op("AutoNameListRingTruc/"), FakeResponse::dropped());
    ASSERT_TRUE(driver.replaceText("txtSearch", "Trục"));
    ASSERT_TRUE(waitUntil([&] { return chooser->tableView()->isHidden(); }));
    EXPECT_TRUE(chooser->entriesMenuList().empty());
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(RouteMapTest, PageChainsFollowTheRowCounts) {
    // A next page is asked while RowCount is below RowTotal and has grown. 1 of 3 and 2 of 3 lead
    // on, 3 of 3 ends the chain, as does 10 of 10. A page that repeats 5 of 12 ends it too, where
    // asking on would never stop, and so does an empty page, whatever the earlier 1 of 9 promised.
    struct Case {
        const char* name;
        std::vector<std::string> pages;  // answers of pages 1, 2, …
        std::vector<std::string> asked;
    } cases[] = {
        {"three pages",
         {page({segmentJson("1", "(1,1)", "1", "3")}), page({segmentJson("2", "(2,2)", "2", "3")}),
          page({segmentJson("3", "(3,3)", "3", "3")})},
         {"1", "2", "3"}},
        {"a full page", {page({segmentJson("1", "(1,1)", "10", "10")})}, {"1"}},
        {"a count that does not grow",
         {page({segmentJson("1", "(1,1)", "5", "12")}), page({segmentJson("1", "(1,1)", "5", "12")})},
         {"1", "2"}},
        {"an empty page", {page({segmentJson("1", "(1,1)", "1", "9")}), "[]"}, {"1", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact paths answer the numbered pages; a page beyond them would get the empty list of
        // SetUp and still show up in the asked list.
        for (size_t i = 0; i < c.pages.size(); ++i)
            backend.on("GET", op("GetRouteCableByID/701/" + std::to_string(i + 1)),
                       FakeResponse::json(FakeBackend::envelope("0", "", c.pages[i])));
        backend.clearRequests();
        chooser->GetRouteCableID("701", "1");
        // Each page's answer asks the next: quiet means the chain ended.
        ASSERT_TRUE(testenv::settle());
        EXPECT_EQ(pagesAsked("GetRouteCableByID"), c.asked);
        // Puts empty lists back, since the exact answers would outlive the case and serve pages
        // that the next one does not define.
        for (size_t i = 0; i < c.pages.size(); ++i)
            backend.on("GET", op("GetRouteCableByID/701/" + std::to_string(i + 1)),
                       FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
    }
}

TEST_F(RouteMapTest, APillarPageHoldsTheChooserUntilItsAnswer) {
    // 1 of 2 rows makes the chooser ask for page 2, whose request then fails.
    backend.on("GET", op("GetDeviceRouteCableByID/701/1"),
               FakeResponse::json(FakeBackend::envelope("0", "", page({pillarJson("P1", "1", "2")}))));
    backend.on("GET", op("GetDeviceRouteCableByID/701/2"), FakeResponse::dropped());
    chooser->GetDeviceRouteCableByID("701", "1");
    // Checked straight after the call, before the answer can be handled: the lock, the disabled
    // button and the indicator are set synchronously.
    EXPECT_FALSE(chooser->view()->isUserInteractionEnabled());
    EXPECT_FALSE(chooser->btn_Search()->isEnabled());
    EXPECT_TRUE(screen->hud());
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(pagesAsked("GetDeviceRouteCableByID"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
    EXPECT_TRUE(chooser->view()->isUserInteractionEnabled()) << "a transport failure gives the chooser back";
    EXPECT_TRUE(chooser->btn_Search()->isEnabled());
    EXPECT_FALSE(screen->hud());
    closeAlerts();

    // A page without the envelope arrives as the client's lost session.
    backend.on("GET", op("GetDeviceRouteCableByID/702/1"), FakeResponse::json(R"({"x":1})"));
    chooser->GetDeviceRouteCableByID("702", "1");
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->message, "Mất session, vui lòng đăng nhập lại! (3)");
    EXPECT_TRUE(chooser->btn_Search()->isEnabled());
}

TEST_F(RouteMapTest, MarkerTapsOpenThePopupOfTheKind) {
    // The last field picks the popup; the first and second reach it as its id and type.
    struct Case {
        const char* snippet;
        const char* screenName;
    } cases[] = {
        {"77/truc/1/RingTrucCableInfo", "InfoRingTrucCableViewController"},
        {"P1/5/1/pillarInfo", "InfoPillarRouteCableViewController"},
        {"30012/1//objectInfo", "InfoDeviceRouteCableViewController"},
    };
    backend.onGetPrefix(op("GetRouteCableInfo/"), FakeResponse::json(FakeBackend::envelope("1", "", "null")));
    backend.onGetPrefix(op("GetPillarRouteCableInfo/"), FakeResponse::json(FakeBackend::envelope("1", "", "null")));
    backend.onGetPrefix(op("GetDeviceRouteCableInfo/"), FakeResponse::json(FakeBackend::envelope("1", "", "null")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snippet);
        auto marker = GMSMarker::markerWithPosition({21, 105});
        marker->setSnippet(c.snippet);
        // Markers are tapped by title, so the snippet doubles as one.
        marker->setTitle(c.snippet);
        marker->setMap(map());
        ASSERT_TRUE(driver.tapMarker(c.snippet));
        auto popup = std::dynamic_pointer_cast<RouteObjectPopup>(PopupPresenter::topPopup());
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->screenName(), c.screenName);
        auto fields = std::string(c.snippet);
        EXPECT_EQ(popup->inputId(), fields.substr(0, fields.find('/')));
        // Cuts the second field out between the first two slashes: in
        // "77/truc/1/RingTrucCableInfo" they stand at 2 and 7, so four characters from 3 give
        // "truc".
        EXPECT_EQ(popup->type(), fields.substr(fields.find('/') + 1, fields.find('/', fields.find('/') + 1) - fields.find('/') - 1));
        // The indicator goes once the answer is in; closing the popup earlier could let that
        // answer arrive during the next case.
        waitUntil([&] { return !popup->hud(); });
        PopupPresenter::dismiss(popup, PopupViewAnimationFade);
        UIDriver::settle();
    }

    // Three fields: only the base's handling.
    auto note = GMSMarker::markerWithPosition({21, 105});
    note->setSnippet("a/b/c");
    note->setTitle("three");
    note->setMap(map());
    ASSERT_TRUE(driver.tapMarker("three"));
    EXPECT_TRUE(PopupPresenter::shownPopups().empty());

    // Offline: the alert only.
    Reachability::setStatus(NotReachable);
    // The first case's marker is still on the map, and it opened a popup while online, so the
    // difference comes from the connection alone.
    ASSERT_TRUE(driver.tapMarker(cases[0].snippet));
    EXPECT_TRUE(PopupPresenter::shownPopups().empty());
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Vui lòng kiểm tra kết nối mạng và thử lại");
}

TEST_F(RouteMapTest, ThePopupsListTheirRecordsAndTheSegmentItsCores) {
    backend.onGetPrefix(op("GetPillarRouteCableInfo/"),
                        FakeResponse::json(FakeBackend::envelope("0", "", R"({"Name":"Cột 1","Code":"C1","ReserveA":"20",
                            "ReserveB":"15","Status":"Tốt","Equipment":"MX","ManagerUnit":"Đội 1"})")));
    auto pillar = ScreenFactory::loadNibAs<InfoPillarRouteCableViewController>("InfoPillarRouteCableViewController");
    // Set before presenting, because the id becomes the end of the request path checked below.
    pillar->setInputId("P1");
    screen->presentPopupViewController(pillar, PopupViewAnimationSlideBottomTop);
    ASSERT_TRUE(waitUntil([&] { return pillar->currentPillarRouteCableInfoRecord() != nullptr; }));
    // Joins caption and value so one comparison covers both; a missing cell gives "?" and fails
    // the comparison instead of crashing.
    auto row = [&](NSInteger r) {
        auto cell = std::dynamic_pointer_cast<InfoObjectsTableViewCell>(pillar->tableView()->cellForRowAtIndexPath({0, r}));
        return cell ? cell->lbl_Title()->text() + "|" + cell->lbl_Value()->text() : std::string("?");
    };
    ASSERT_EQ(pillar->tableView()->numberOfRowsInSection(0), 7);
    EXPECT_EQ(row(0), "Tên trụ: |Cột 1");
    EXPECT_EQ(row(6), "Đơn vị quản lý|Đội 1");
    EXPECT_EQ(operationPaths().back(), "GetPillarRouteCableInfo/P1");
    PopupPresenter::dismiss(pillar, PopupViewAnimationFade);
    UIDriver::settle();

    // A refused segment: no rows, no core button.
    backend.onGetPrefix(op("GetRouteCableInfo/"), FakeResponse::json(FakeBackend::envelope("2", "Lỗi", "null")));
    auto refused = ScreenFactory::loadNibAs<InfoRingTrucCableViewController>("InfoRingTrucCableViewController");
    refused->setInputId("77");
    screen->presentPopupViewController(refused, PopupViewAnimationSlideBottomTop);
    ASSERT_TRUE(waitUntil([&] { return !refused->hud(); }));
    EXPECT_EQ(refused->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(driver.exists("Thông tin core"));
    EXPECT_FALSE(driver.topAlert()) << "an error answer is silent";
    PopupPresenter::dismiss(refused, PopupViewAnimationFade);
    UIDriver::settle();

    backend.onGetPrefix(op("GetRouteCableInfo/"),
                        FakeResponse::json(FakeBackend::envelope("0", "", R"({"Name":"TRUC-1","Code":"T1"})")));
    backend.onGetPrefix(op("GetCoreRouteCableInfo/"),
                        FakeResponse::json(FakeBackend::envelope("0", "", R"([{"CoreID":"9","Core":"1","StartCore":"1",
                            "EndCore":"2","pStatus":"Trống","Purpose":null,"StartDeviceName":"ODF A","EndDeviceName":"ODF B"}])")));
    auto segment = ScreenFactory::loadNibAs<InfoRingTrucCableViewController>("InfoRingTrucCableViewController");
    segment->setInputId("77");
    // A value unlike "0", so that the core list's type below cannot have been copied from the
    // segment.
    segment->setType("layer-9");
    screen->presentPopupViewController(segment, PopupViewAnimationSlideBottomTop);
    ASSERT_TRUE(waitUntil([&] { return segment->currentRouteCableInfoRecord() != nullptr; }));
    // The answer holds just Name and Code, yet the ten rows are there: the number of rows does not
    // follow the fields received.
    EXPECT_EQ(segment->tableView()->numberOfRowsInSection(0), 10);
    // The rows shown put the core button under them.
    segment->tableView()->cellForRowAtIndexPath({0, 0});
    auto tapped = driver.tap("Thông tin core");
    ASSERT_TRUE(tapped) << tapped.message;
    auto cores = std::dynamic_pointer_cast<InfoCoreRouteCableViewController>(segment->InfoCoreRouteCable());
    ASSERT_TRUE(cores);
    EXPECT_EQ(cores->type(), "0") << "whatever the marker's layer";
    // The list is an optional, so "no answer yet" differs from an answer with no cores.
    ASSERT_TRUE(waitUntil([&] { return cores->arrayCore().has_value(); }));
    EXPECT_EQ(operationPaths().back(), "GetCoreRouteCableInfo/77");
    EXPECT_EQ(cores->lbl_head()->text(), "ODF A");
    EXPECT_EQ(cores->lbl_Tail()->text(), "ODF B");
    EXPECT_EQ(cores->lbl_StartCore()->text(), "Đầu") << "route mode keeps the layout's captions";
    auto cell = std::dynamic_pointer_cast<InfoCoreRouteCableTableViewCell>(
        cores->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lbl_purpose()->text(), "");
    EXPECT_EQ(cell->lbl_status()->text(), "Trống");
    // The tap itself succeeds, so the missing update screen is the screen's choice and not a
    // missed row.
    ASSERT_TRUE(driver.selectRow("tbv_core", 0, 0));
    EXPECT_FALSE(cores->infoCorePonUpdate()) << "route cores take no tap";
}

TEST_F(RouteMapTest, TheStarBandShowsTheRatingAndKeepsItWhenARefreshFails) {
    screen->createShowStarRateVC("Trục A", "701");
    ASSERT_TRUE(waitUntil([&] { return screen->showStarRateVC() != nullptr; }));
    auto star = screen->showStarRateVC();
    EXPECT_EQ(star->nameLbl()->text(), "Trục A");
    // Length and loss are shown with two decimals, "12.5" as "12.50", while the rating keeps its
    // text "3.5".
    EXPECT_EQ(star->lengthLbl()->text(), "12.50km");
    EXPECT_EQ(star->averageLossLbl()->text(), "0.30dB");
    EXPECT_EQ(star->availabilityLbl()->text(), "0.00%") << "a null figure reads 0";
    EXPECT_EQ(star->routeCableStarNumLbl()->text(), "3.5/5");
    // The band is anchored to the bottom: 667 - 125 puts its top at 542.
    EXPECT_EQ(star->view()->frame(), CGRectMake(0, 667 - 125, 375, 125));
    EXPECT_TRUE(driver.exists("Thông tin sao tuyến trục"));
    // Image views tell their picture by the accessibility label, read in the order of the
    // subviews, bottom one first.
    auto images = [&] {
        std::vector<std::string> shown;
        for (auto& v : star->starRateView()->subviews()) shown.push_back(v->accessibilityLabel());
        return shown;
    };
    // Five outlines come first and the filled stars over them: 3.5 gives three full ones and a
    // half, nine views in all.
    const std::vector<std::string> threeAndHalf = {"ic_star_border", "ic_star_border", "ic_star_border", "ic_star_border",
                                                   "ic_star_border", "ic_star", "ic_star", "ic_star", "ic_star_half"};
    EXPECT_EQ(images(), threeAndHalf);

    // Redraws show exactly the current rating.
    struct Case {
        // A fraction adds a half star without rounding: "3.05" gives three and a half just as 3.5
        // did. A dot with nothing behind it adds none, and an empty rating shows no star.
        const char* rating;
        size_t full;
        bool half;
    } cases[] = {{"4", 4, false}, {"2.5", 2, true}, {"3.", 3, false}, {"3.05", 3, true}, {"", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rating);
        star->setRouteCable_starNumber(c.rating);
        // Running the load step again redraws into the same view. Unless the old images are
        // removed first, the outlines would count 10 after the first repeat.
        star->viewDidLoad();
        auto shown = images();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "ic_star"), static_cast<long>(c.full));
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "ic_star_half"), c.half ? 1 : 0);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "ic_star_border"), 5);
    }

    // A refusal by the backend shows the backend's own message, and the figures of the last good
    // answer stay.
    backend.onGetPrefix(op("GetCRStarDetail/"), FakeResponse::json(FakeBackend::envelope("1", "Chưa có đánh giá")));
    ASSERT_TRUE(driver.tap("btnRefresh"));
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->message, "Chưa có đánh giá");
    EXPECT_EQ(star->lengthLbl()->text(), "12.50km");
    closeAlerts();
    backend.onGetPrefix(op("GetCRStarDetail/"), FakeResponse::dropped());
    ASSERT_TRUE(driver.tap("btnRefresh"));
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
    EXPECT_EQ(star->routeCableStarNumLbl()->text(), "3.5/5");
}

TEST_F(RouteMapTest, AnAnswerToAnOlderTextChangesNoSuggestions) {
    auto slow = FakeResponse::json(FakeBackend::envelope("0", "", R"([{"ID":"1","Name":"Trục cũ"}])"));
    // The delay makes the answer for "Trụ" arrive after the one for "Trục", which was asked later.
    slow.delaySeconds = 0.5;
    backend.on("GET", op("AutoNameListRingTruc/Trụ/truc"), slow);
    backend.on("GET", op("AutoNameListRingTruc/Trục/truc"),
               FakeResponse::json(FakeBackend::envelope("0", "", R"([{"ID":"2","Name":"Trục mới"}])")));
    // Typing passes through "Trụ" on the way to "Trục", so both texts send a request.
    ASSERT_TRUE(driver.typeText("txtSearch", "Trục"));
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount() >= 2 && !chooser->tableView()->isHidden(); }));
    ASSERT_TRUE(testenv::settle()) << "the older text's answer came too";
    UIDriver::settle();
    ASSERT_EQ(chooser->entriesMenuList().size(), 1u);
    EXPECT_EQ(chooser->entriesMenuList().front()->l_Name(), "Trục mới");
}
