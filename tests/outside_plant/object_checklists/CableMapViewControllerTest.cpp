// The map of a cable or manhole task: what it draws from the task and the
// points kept on the device, its button bar, and what its point actions
// send and open.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/helper/SignInSession.h"
#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/Crypto.h"
#include "outside_plant/object_checklists/CableMapViewController.h"
#include "outside_plant/object_checklists/ListDanhSachViewController.h"
#include "outside_plant/task_lists/KeptOutsidePlantWork.h"
#include "tests/outside_plant/object_checklists/ObjectChecklistTestSupport.h"
#include "tests/support/DamagedKeptCopies.h"
#include "tests/support/SubmissionChecks.h"

using nlohmann::json;
using hubtest::op;

namespace {

// One entry of a task's point list. The position goes in as given, so a test can pass it with or
// without parentheses, or leave a part out. Status "0" is a point still to do and "1" a done one;
// code and name carry the same text.
json point(const std::string& id, const std::string& name, const std::string& latlng, const std::string& status,
           const std::string& type = "cap") {
    return {{"id", id}, {"latlng", latlng}, {"code", name}, {"status", status}, {"type", type}, {"name", name}};
}

// A task around the device (21.0, 105.8) with those points.
FakeResponse task(const std::vector<json>& points, const std::string& polygons =
                                                        "(20.99,105.79);(21.01,105.79);(21.01,105.81);(20.99,105.81)") {
    // The service's answer nests JSON as text. The points and the checklist are each dumped to a
    // string inside the result, and the result is dumped again into the envelope. Passing an
    // object at any of these places would no longer have the shape the tests imitate.
    json checkins = json::array();
    for (const auto& p : points) checkins.push_back(p);
    json result = {{"checkListId", "CL7"}, {"id", "CL7"}, {"status", "0"}, {"polygons", polygons},
                   {"checkins", checkins.dump()}, {"data", json{{"title", "Cáp"}, {"data", json::array()}}.dump()}};
    return FakeResponse::json(FakeBackend::envelope("0", "", result.dump()));
}

// The checklist of a single point, with one step holding one item that has no photographs. As in
// the task answer, the checklist travels as text inside a result that is text itself. The id "0"
// stands for a point the service does not know yet.
FakeResponse pointDetail(const std::string& id) {
    json data = {{"title", "Cáp"},
                 {"data", json::array({{{"SubTitle", "Bước 1"},
                                        {"data1", json::array({{{"id", "1"}, {"title", "Treo cáp"}, {"status", "1"},
                                                                {"note", ""}, {"type", "1"}, {"images", json::array()}}})}}})}};
    json result = {{"checkListId", "CL7"}, {"id", id}, {"status", "1"}, {"data", data.dump()}};
    return FakeResponse::json(FakeBackend::envelope("0", "", result.dump()));
}

// An answer that carries only a code and a message, with no result. Code "0" is acceptance; the
// tests use other codes, such as "5" and "7", for a refusal.
FakeResponse status(const std::string& code, const std::string& message = "Xong") {
    return FakeResponse::json(FakeBackend::envelope(code, message));
}

// Each test first keeps points on the device if it needs them, then calls openMap, because the map
// merges the two sources while it draws. The window, the navigation controller, the backend and
// the driver come from the base fixture; only the map is held here.
class CableMapTest : public ObjectChecklistTest {
protected:
    // The map of task CL7 as a list opens it, after its first reload.
    void openMap(const std::string& mode, const std::string& type, FakeResponse detail, bool doneTab = false) {
        // Mode and answer must be in place before the push at the end, since showing the map is
        // what starts the load. The mode is also the prefix of the operation names, so a KSNV map
        // asks KSNV_GetCheckListDetail.
        setMode(mode);
        backend.onGetPrefix(op(mode + "_GetCheckListDetail/"), detail);
        map = ScreenFactory::loadNibAs<CableMapViewController>("CableMapViewController");
        ASSERT_TRUE(map);
        // These values are what the list hands over, and they are set before the map is shown
        // because the title, the button bar and the requests depend on them.
        map->setIsTypeMain(mode);
        map->setType(type);
        map->setIsMaintenance(doneTab);
        map->setIsActiveKhaoSat(false);
        navigation = UINavigationController::create(std::make_shared<objtest::ListStandIn>());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        navigation->pushViewController(map, false);
        // The wait ends as soon as the request has gone out, which is before its answer has been
        // handled. The settle after it lets the answer arrive and the markers and buttons be
        // drawn.
        testenv::pumpUntil([&] { return !requestsStartingWith(op(mode + "_GetCheckListDetail/")).empty(); });
        settle();
    }
    // A point of task CL7 kept on the device in that mode.
    static void keepPoint(const std::string& mode, const std::string& id, const std::string& name,
                          const std::string& latlng, const std::string& type = "cap",
                          const json& images = json::array()) {
        // A kept point lives in two places: its own row with the checklist, and an entry in the
        // point list of the task's row. Both are written here, since the map draws from the list
        // while an upload needs the checklist. The note "giữ" lets a test recognise this copy in
        // what is sent.
        auto store = CoreDataHandler::getInstance();
        json checklist = {{"title", "Cáp"},
                          {"data", json::array({{{"SubTitle", "Bước 1"},
                                                 {"data1", json::array({{{"id", "1"}, {"title", "Treo cáp"}, {"status", "1"},
                                                                         {"note", "giữ"}, {"type", "1"},
                                                                         {"images", images}}})}}})}};
        ASSERT_TRUE(store->insertDataNgoaiViWithIdObject(id, checklist.dump(), name, "CL7", mode, latlng));
        json entry = {{"id", id}, {"latlng", latlng}, {"name", name}, {"status", "-1"}, {"type", type}};
        // A second point of the same task, category and mode is added to the existing row instead
        // of making another row. Keeping P1 and then P2 thus leaves one task row with two entries,
        // which the deletion test counts on. Status "-1" is what marks an entry as kept on the
        // device.
        if (auto row = KeptOutsidePlantWork::findObjectTask("CL7", type, {mode})) {
            auto list = KeptOutsidePlantWork::pointList(*row);
            list.push_back(entry);
            ASSERT_TRUE(KeptOutsidePlantWork::rewritePointList(*row, list));
            return;
        }
        ASSERT_TRUE(store->insertNgoaiViWithCheckListID("CL7", type, "", json::array({entry}).dump(), "", "KS-7",
                                                        "CAP-7", "Cáp", "", mode, ""));
    }
    std::vector<std::shared_ptr<GMSMarker>> markers() const { return map->mapView()->markers(); }
    // Gives the first marker with that title, or null when there is none, so names have to differ
    // within a test. Drawing again can replace the markers, so look one up anew after each redraw
    // instead of holding on to it.
    std::shared_ptr<GMSMarker> marker(const std::string& title) const {
        for (const auto& m : markers())
            if (m->title() == title) return m;
        return nullptr;
    }
    // The bar's buttons shown, left to right.
    std::vector<std::string> shownButtons() const {
        // The position is the first half of each pair, so sorting orders the titles from left to
        // right whatever order the buttons are visited in.
        std::vector<std::pair<CGFloat, std::string>> shown;
        // The null check matters for the new-point button, which does not exist on a map opened
        // for "hambe".
        for (const auto& button : {map->confirmBtn(), map->createDiem(), map->listButton()})
            if (button && !button->isHidden()) shown.emplace_back(button->frame().origin.x, button->titleForState(UIControlStateNormal).value_or(""));
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> titles;
        for (const auto& [x, title] : shown) titles.push_back(title);
        return titles;
    }
    // Taps by title, so two markers at the same position can still be told apart. A failed
    // assertion leaves only this helper and the calling test carries on, so callers check the
    // outcome themselves.
    void tap(const std::string& title) {
        auto m = marker(title);
        ASSERT_TRUE(m) << title;
        ASSERT_TRUE(map->mapView()->simulateTapMarker(m));
        settle();
    }

    std::shared_ptr<CableMapViewController> map;
};

}  // namespace

// Three server points and two kept ones make four markers, 3 + 2 - 1, because the kept P1 takes
// over the server's P1. The kept "0" matches no server point and gets a marker of its own.
TEST_F(CableMapTest, PointsAreColouredByStatusAndAKeptPointNamedLikeAServerPointTurnsItGrey) {
    keepPoint("KSNV", "P1", "Điểm 1", "21.0001,105.8001");
    keepPoint("KSNV", "0", "ULS - 1700000000", "(21.0002,105.8002)");
    openMap("KSNV", "cap", task({point("P1", "Điểm 1", "(21.0001,105.8001)", "0"), point("P2", "Điểm 2", "21.0003,105.8003", "1"),
                                 point("P3", "Điểm 3", "21.0004,105.8004", "0")}));
    ASSERT_EQ(markers().size(), 4u) << "the kept server point adds no second marker";
    struct Case {
        std::string title, snippet;
        UIColor colour;
        int z;
    } cases[] = {{"Điểm 1", "P1/21.0001,105.8001/-1/cap", UIColor::colorWithRed(94 / 255.0, 94 / 255.0, 94 / 255.0, 1), 10},
                 {"Điểm 2", "P2/21.0003,105.8003/1/cap", UIColor::greenColor(), 0},
                 {"Điểm 3", "P3/21.0004,105.8004/0/cap", UIColor::blueColor(), 0},
                 {"ULS - 1700000000", "0/21.0002,105.8002/-1/cap", UIColor::colorWithRed(94 / 255.0, 94 / 255.0, 94 / 255.0, 1), 10}};
    // The snippet is id/position/status/category, and the parentheses around a position are
    // dropped: "(21.0001,105.8001)" becomes "21.0001,105.8001". For P1 the status reads -1
    // although the server said 0, so the kept state wins. Kept points are drawn at 10, above the
    // server's at 0, so a neighbour does not cover them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto m = marker(c.title);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->snippet(), c.snippet);
        ASSERT_TRUE(m->iconColor());
        EXPECT_EQ(m->iconColor()->description(), c.colour.description());
        EXPECT_EQ(m->zIndex(), c.z);
        EXPECT_EQ(m->iconName(), "ic_cotdon.png");
    }
    // The four coordinate pairs of the default area become one polygon with four corners. Fill and
    // outline share a colour and differ only in opacity, a quarter against full, so the map stays
    // readable under the area.
    auto polygons = map->mapView()->polygons();
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0]->path()->count(), 4u);
    EXPECT_EQ(polygons[0]->fillColor()->description(), "rgba(163, 24, 24, 0.25)");
    EXPECT_EQ(polygons[0]->strokeColor().description(), "rgba(163, 24, 24, 1)");
}

// The kept point has the same task id and point id as the server's and differs only in mode. It
// must be ignored all the same, so the mode has to stay part of the lookup; otherwise the done
// point would turn grey and rise to 10.
TEST_F(CableMapTest, KeptPointsOfAnotherTaskOrModeChangeNothing) {
    keepPoint("BTNV", "P1", "Điểm 1", "21.0001,105.8001");
    openMap("KSNV", "cap", task({point("P1", "Điểm 1", "21.0001,105.8001", "1")}));
    ASSERT_EQ(markers().size(), 1u);
    EXPECT_EQ(markers()[0]->zIndex(), 0);
    EXPECT_EQ(markers()[0]->iconColor()->description(), UIColor::greenColor().description());
}

// An empty area text still adds one polygon, only without corners. With no points nothing is left
// to do, so completion is offered, and "hambe" gets no button for a new point. The bottom padding
// is 40 while the bar shows, against 10 without it.
TEST_F(CableMapTest, ATaskWithoutPointsCentresOnZeroAtZoom14AndOffersCompletion) {
    openMap("KSNV", "hambe", task({}, ""));
    EXPECT_EQ(map->mapView()->camera().target().latitude, 0);
    EXPECT_EQ(map->mapView()->camera().target().longitude, 0);
    EXPECT_EQ(map->mapView()->camera().zoom(), 14);
    ASSERT_EQ(map->mapView()->polygons().size(), 1u);
    EXPECT_EQ(map->mapView()->polygons()[0]->path()->count(), 0u);
    EXPECT_TRUE(markers().empty());
    EXPECT_EQ(shownButtons(), (std::vector<std::string>{"Hoàn tất KS", "Danh sách"}));
    EXPECT_EQ(map->mapView()->padding().bottom, 40);
}

// Going out of view the map reloads its task, unless its person signed out
// (the sign-in screen takes the screens' place, as "Đăng xuất" does): nothing
// loads for someone who is signed out.
TEST_F(CableMapTest, GoingOutOfViewReloadsOnlyWhileSignedIn) {
    openMap("KSNV", "cap", task({point("P1", "Điểm 1", "21.0001,105.8001", "1")}));
    // Counts the loads of the task so far. The test compares differences, because opening the map
    // has already made at least one request.
    auto detail = [&] { return requestsStartingWith(op("KSNV_GetCheckListDetail/")).size(); };
    // Each step lets the screens come and go, then lets every load it
    // started be answered.
    auto settleAll = [&] {
        UIDriver::settle();
        testenv::settle();
        settle();
    };
    auto container = testenv::putInSideMenu(*window, navigation);
    settleAll();
    // Taken after the screens were moved into the side menu, as that move may itself make the map
    // come and go and load again.
    size_t before = detail();

    navigation->pushViewController(std::make_shared<objtest::ListStandIn>(), false);
    settleAll();
    EXPECT_EQ(detail(), before + 1) << "signed in, leaving reloads the task";
    navigation->popViewControllerAnimated(false);
    settleAll();
    // Counted afresh, since coming back into view may load the task too and that must not be
    // mistaken for a load after signing out.
    before = detail();

    // The session has to end before the centre screen is replaced. The replacement is what takes
    // the map out of view, and at that moment it must already find nobody signed in.
    SignInSession::endAndMakeSignInScreen();
    container->setCenterViewController(std::make_shared<UIViewController>());
    settleAll();
    EXPECT_FALSE(map->isOnScreen());
    EXPECT_EQ(detail(), before) << "signed out, nothing loads";
}

// Two rules make up the table. Completion is offered only when no point has status "0", and a new
// point only for the pair KSNV and "cap", whatever the points' status. The list button is there in
// each row.
TEST_F(CableMapTest, TheButtonBarFollowsModeCategoryAndPendingPoints) {
    struct Case {
        std::string mode, type, pointStatus;
        std::vector<std::string> buttons;
    } cases[] = {{"BTNV", "cap", "1", {"Hoàn tất BT", "Danh sách"}},
                 {"BTNV", "hambe", "0", {"Danh sách"}},
                 {"KSNV", "cap", "1", {"Hoàn tất KS", "Tạo điểm", "Danh sách"}},
                 {"KSNV", "cap", "0", {"Tạo điểm", "Danh sách"}},
                 {"KSNV", "hambe", "1", {"Hoàn tất KS", "Danh sách"}},
                 {"KSNV", "hambe", "0", {"Danh sách"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode + " " + c.type + " " + c.pointStatus);
        openMap(c.mode, c.type, task({point("P1", "Điểm 1", "21.0001,105.8001", c.pointStatus, c.type)}));
        EXPECT_EQ(shownButtons(), c.buttons);
        CGFloat width = UIScreen::mainScreen().bounds().size.width;
        // The shown buttons share the screen's width evenly: three of them take a third each, and
        // the list button alone takes all of it. Hidden buttons must not leave a gap.
        EXPECT_EQ(map->listButton()->frame().size.width, width / static_cast<CGFloat>(c.buttons.size()));
        // Takes this map out of view before the next row builds a new window, navigation
        // controller and map.
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

// The single point is done and would otherwise bring up the completion button, so it is the done
// tab alone that hides the bar. Without a bar the map keeps 10 points free at the bottom instead
// of 40.
TEST_F(CableMapTest, ATaskFromTheDoneTabShowsNoButtonsAndKeepsTenPointsFree) {
    openMap("BTNV", "cap", task({point("P1", "Điểm 1", "21.0001,105.8001", "1")}), true);
    EXPECT_TRUE(shownButtons().empty());
    EXPECT_EQ(map->mapView()->padding().bottom, 10);
}

// The mode TaoCaKhaoSat shares the survey wording with KSNV. A category without a title of its
// own, here "tucap", gives an empty text and not a wrong title.
TEST_F(CableMapTest, TheTitleFollowsModeAndCategory) {
    EXPECT_EQ(CableMapViewController::titleFor("BTNV", "cap"), "Bảo Trì Cáp");
    EXPECT_EQ(CableMapViewController::titleFor("KSNV", "cap"), "Khảo Sát Cáp");
    EXPECT_EQ(CableMapViewController::titleFor("BTNV", "hambe"), "Bảo Trì Hầm Bể");
    EXPECT_EQ(CableMapViewController::titleFor("TaoCaKhaoSat", "hambe"), "Khảo Sát Hầm Bể");
    EXPECT_EQ(CableMapViewController::titleFor("BTNV", "tucap"), "");
}

// The task's answer still says "0" for the point just sent, so it would be drawn blue. Two marks
// together override that, the word "Upload" and the point's name; clearing the first brings the
// blue back at the next redraw, without a new answer from the service.
TEST_F(CableMapTest, ThePointSentLastStaysGreenWhileMarked) {
    openMap("KSNV", "cap", task({point("P1", "Điểm 1", "21.0001,105.8001", "0")}));
    map->setUploadSuccess("Upload");
    map->setIsSelectedName("Điểm 1");
    map->getPolyGonsAndMarkerWithObect();
    EXPECT_EQ(marker("Điểm 1")->iconColor()->description(), UIColor::greenColor().description());
    map->setUploadSuccess("");
    map->getPolyGonsAndMarkerWithObect();
    EXPECT_EQ(marker("Điểm 1")->iconColor()->description(), UIColor::blueColor().description());
}

// The point lies 0.001 degrees of latitude north of the device, about 111 metres, which counts as
// nearby. A point to do is checked in first, and its checklist is asked for only after that was
// accepted.
TEST_F(CableMapTest, APointToDoNearbyChecksInWithSixDecimalsAndOpensItsFirstStep) {
    openMap("KSNV", "cap", task({point("P1", "Điểm 1", "21.0010,105.8000", "0")}));
    backend.onGetPrefix(op("KSNV_GetCheckInPoint/"), status("0"));
    backend.onGetPrefix(op("KSNV_GetCheckInListDetail/"), pointDetail("P1"));
    tap("Điểm 1");
    testenv::pumpUntil([&] { return !requestsStartingWith(op("KSNV_GetCheckInListDetail/")).empty(); });
    settle();
    auto checkIns = requestsStartingWith(op("KSNV_GetCheckInPoint/"));
    ASSERT_EQ(checkIns.size(), 1u);
    // The path carries the device's position and not the point's, which would read 21.001000. Both
    // numbers are padded to six decimals, so 21.0 goes out as 21.000000.
    EXPECT_EQ(checkIns[0].path, op("KSNV_GetCheckInPoint/21.000000/105.800000/P1"));
    EXPECT_EQ(requestsStartingWith(op("KSNV_GetCheckInListDetail/"))[0].path, op("KSNV_GetCheckInListDetail/P1/cap"));
    EXPECT_EQ(navigation->topViewController()->screenName(), "NgoaiViCableStep1ViewController");
    // The step screens take the open point from this shared state, so both objects must name P1 by
    // the time the first step shows.
    EXPECT_EQ(ShareData::instance()->ngoaiViPointObject()->idObject(), "P1");
    EXPECT_EQ(ShareData::instance()->peripheralMaintenanceReponse()->pointObjectID(), "P1");
    EXPECT_FALSE(map->hud());
}

// The check-in comes before the checklist, so a refusal must stop the chain: no checklist request
// and no new screen. The service's text is not shown here, unlike after a refused completion.
TEST_F(CableMapTest, ARefusedCheckInOnlyTakesTheOverlayDown) {
    openMap("BTNV", "hambe", task({point("H1", "Hầm 1", "21.0010,105.8000", "0", "hambe")}));
    backend.onGetPrefix(op("BTNV_GetCheckInPoint/"), status("7", "Từ chối"));
    tap("Hầm 1");
    testenv::pumpUntil([&] { return !requestsStartingWith(op("BTNV_GetCheckInPoint/")).empty(); });
    settle();
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(navigation->topViewController(), map);
    EXPECT_TRUE(requestsStartingWith(op("BTNV_GetCheckInListDetail/")).empty());
    EXPECT_FALSE(map->hud());
}

// The point is 0.01 degrees away, about 1.1 kilometres, which counts as far. A done point may
// still be looked at from there, but without a check-in and only for reading.
TEST_F(CableMapTest, ADonePointFarAwayOpensReadOnlyAfterTheQuestion) {
    openMap("KSNV", "hambe", task({point("H1", "Hầm 1", "21.0100,105.8000", "1", "hambe")}));
    backend.onGetPrefix(op("KSNV_GetCheckInListDetail/"), pointDetail("H1"));
    // Set to true beforehand, so that the false expected at the end can only come from opening the
    // point.
    ShareData::instance()->ngoaiViProxy()->setIsEdit(true);
    tap("Hầm 1");
    EXPECT_EQ(answerAlert("Đồng ý"), BaseNgoaiViViewController::kReadOnlyMessage);
    testenv::pumpUntil([&] { return navigation->topViewController() != map; });
    settle();
    EXPECT_EQ(navigation->topViewController()->screenName(), "NgoaiViHamBeStep1ViewController");
    EXPECT_FALSE(ShareData::instance()->ngoaiViProxy()->isEdit());
    EXPECT_TRUE(requestsStartingWith(op("KSNV_GetCheckInPoint/")).empty());
}

// The device at (21.0, 105.8) lies outside this triangle, whose latitudes start at 21.10. The
// refusal must come before any request for a checklist.
TEST_F(CableMapTest, ANewPointOutsideTheAreaIsRefusedAndInsideLoadsTheBlankCableChecklist) {
    openMap("KSNV", "cap", task({}, "(21.10,105.90);(21.20,105.90);(21.20,106.00)"));
    map->createDiemButtonMethod();
    EXPECT_EQ(answerAlert("Thử Lại"), CableMapViewController::kOutsideArea);
    EXPECT_TRUE(requestsStartingWith(op("KSNV_GetCheckInListDetail/")).empty());

    // The second half uses the default area, from 20.99 to 21.01 and 105.79 to 105.81, which
    // surrounds the device. The new answer has to be set before the reload, and the redraw runs in
    // the callback so that it works with the loaded area.
    backend.onGetPrefix(op("KSNV_GetCheckListDetail/"), task({}));
    map->getPolygonsAndObjectCheckInWith("CL7", "cap", [this](bool) { map->getPolyGonsAndMarkerWithObect(); });
    settle();
    backend.onGetPrefix(op("KSNV_GetCheckInListDetail/"), pointDetail("0"));
    map->createDiemButtonMethod();
    testenv::pumpUntil([&] { return navigation->topViewController() != map; });
    settle();
    // A new point has no id at the service, so its blank checklist is asked for under "0". Until
    // it is sent it carries the same id "0" and status "-1" as a new point kept on the device.
    EXPECT_EQ(requestsStartingWith(op("KSNV_GetCheckInListDetail/"))[0].path, op("KSNV_GetCheckInListDetail/0/cap"));
    auto open = ShareData::instance()->ngoaiViPointObject();
    EXPECT_EQ(open->idObject(), "0");
    EXPECT_EQ(open->status(), "-1");
    // Finding the prefix at position 0 means that the name starts with it. The rest is left
    // unchecked because it changes from one point to the next.
    EXPECT_EQ(open->name().rfind("ULS - ", 0), 0u);
    EXPECT_EQ(open->location().front(), '(');
    EXPECT_TRUE(ShareData::instance()->isCreatePoint());
    EXPECT_EQ(navigation->topViewController()->screenName(), "NgoaiViCableStep1ViewController");
}

// The id decides the operation: "0" is a point the service has never seen and is added, while P1
// exists there and is updated. In the first case the kept point and P1 share a position but remain
// two markers, so the tap goes by name.
TEST_F(CableMapTest, AKeptPointUploadsByItsKindAndTheLastOneTakesTheTaskRowAway) {
    struct Case {
        std::string mode, id, name, path;
    } cases[] = {{"KSNV", "0", "ULS - 1700000000", "KSNV_AddCheckInListData"},
                 {"BTNV", "P1", "Điểm 1", "BTNV_UpdateCheckInListData"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        keepPoint(c.mode, c.id, c.name, "21.0010,105.8000");
        openMap(c.mode, "cap", task({point("P1", "Điểm 1", "21.0010,105.8000", "0")}));
        backend.on("POST", op(c.path), status("0", "Đã nhận điểm " + c.name));
        tap(c.name);
        auto menu = driver.topAlert();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->title, "Vui Lòng Chọn ");
        EXPECT_EQ(menu->buttons, (std::vector<std::string>{"Up Load", "Xoá"}));
        EXPECT_TRUE(NSUserDefaults::standardUserDefaults().boolForKey("tabUpload_later"));
        driver.pressAlertButton("Up Load");
        // The menu is gone once its button was pressed, so the next alert to appear is the one
        // with the service's answer.
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        // The service's own word on the point, with its single button.
        ASSERT_TRUE(driver.topAlert());
        EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
        EXPECT_EQ(driver.topAlert()->buttons, std::vector<std::string>{"Đồng ý"});
        EXPECT_EQ(answerAlert("Đồng ý"), "Đã nhận điểm " + c.name);
        auto sent = backend.requestsTo("POST", op(c.path));
        ASSERT_EQ(sent.size(), 1u);
        auto body = json::parse(sent[0].body);
        // The checklist is sent as text inside the body and has to be parsed a second time. The
        // note "giữ" shows that the copy kept on the device was sent, and not one loaded from the
        // service.
        EXPECT_EQ(json::parse(body.at("checkInListData").get<std::string>())["data"][0]["data1"][0]["note"], "giữ");
        // An accepted point loses its checklist row, and as it was the last one of its task the
        // task row goes as well. A task row left behind would still list a point that has no
        // checklist.
        EXPECT_TRUE(KeptOutsidePlantWork::points("CL7", c.mode).empty());
        EXPECT_FALSE(KeptOutsidePlantWork::findObjectTask("CL7", "cap", {c.mode}));
        // These are the two marks that keep the point green at a redraw while the task's answer
        // still calls it undone.
        EXPECT_EQ(map->UploadSuccess(), "Upload");
        EXPECT_EQ(map->isSelectedName(), c.name);
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

// With a photograph the upload takes several requests: a token for the file storage, the file
// itself and then the document. The whole chain has to behave as one submission, so it is held up
// once at the document and once at the token.
TEST_F(CableMapTest, AKeptPointWithAPhotographIsOneSubmissionUntilTheServicesWordIsAnswered) {
    json photograph = {{"label", "anh1"},
                       {"name", "IOS_PeripheralControlCable_CL7_20261216_1"},
                       {"description", "PhotoUpload"},
                       {"imgLinkDownload", keptcopies::jpegText(32, 0x5A)}};
    keepPoint("KSNV", "P1", "Điểm 1", "21.0010,105.8000", "cap", json::array({photograph}));
    openMap("KSNV", "cap", task({point("P1", "Điểm 1", "21.0010,105.8000", "0")}));
    backend.on("POST", "/files/upload", hubtest::stored("key-1"));
    backend.on("POST", op("KSNV_UpdateCheckInListData"), status("0", "Đã nhận điểm Điểm 1"));
    auto container = testenv::putInSideMenu(*window, navigation);
    // The marker's menu and its "Up Load"; nothing waits for the answer.
    auto upLoad = [&] {
        // Calls the map view directly and does not use the tap helper, whose settle would wait for
        // the work that is meant to be held up.
        ASSERT_TRUE(map->mapView()->simulateTapMarker(marker("Điểm 1")));
        testenv::drain();
        ASSERT_TRUE(driver.pressAlertButton("Up Load"));
    };

    // Held at the document, then (kept anew) at the file-storage token: the
    // overlay is up and nothing but the outcome can be touched from the
    // "Up Load" on, before the token comes as well.
    struct Held {
        const char* name;
        std::string path;
    } helds[] = {{"the document held", op("KSNV_UpdateCheckInListData")},
                 {"the file-storage token held", "/files/api/partner/getToken"}};
    for (const auto& held : helds) {
        SCOPED_TRACE(held.name);
        // The first row ends with the point sent and removed, so the second row has to keep it
        // again and open a new map. The container is replaced too, because it must wrap the window
        // and navigation controller now in use.
        if (KeptOutsidePlantWork::points("CL7", "KSNV").empty()) {
            keepPoint("KSNV", "P1", "Điểm 1", "21.0010,105.8000", "cap", json::array({photograph}));
            openMap("KSNV", "cap", task({point("P1", "Điểm 1", "21.0010,105.8000", "0")}));
            container = testenv::putInSideMenu(*window, navigation);
        }
        // The request log still holds the file from the previous row, so the check after the
        // outcome is for one more than this and not for a total of one.
        size_t storedBefore = backend.requestsTo("POST", "/files/upload").size();
        testenv::SubmissionRow row;
        row.name = std::string("task map, kept point with a photograph, ") + held.name;
        row.heldPath = held.path;
        row.send = upLoad;
        // The second attempt goes through the driver, as a person's touch would, while the first
        // calls the map view directly. What counts is that the touch is refused while the
        // submission is still running.
        row.sendAgain = [&] { testenv::expectRefusedBySubmission(driver.tapMarker("Điểm 1"), "a second start"); };
        row.outcome = "Đã nhận điểm Điểm 1";
        row.afterOutcome = [&] {
            EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), storedBefore + 1);
            EXPECT_TRUE(KeptOutsidePlantWork::points("CL7", "KSNV").empty()) << "sent once, kept no more";
            EXPECT_EQ(map->UploadSuccess(), "Upload");
        };
        testenv::expectOneSubmission({backend, driver, *container}, row);
    }
}

// The task row may go only with its last point, so here it stays with one entry left. After the
// deletion P1 is drawn from the server's answer again, at 0, while P2, which the server does not
// list, keeps its marker at 10.
TEST_F(CableMapTest, DeletingOneOfTwoKeptPointsKeepsTheOtherAndTheTaskRow) {
    keepPoint("KSNV", "P1", "Điểm 1", "21.0010,105.8000");
    keepPoint("KSNV", "P2", "Điểm 2", "21.0011,105.8000");
    openMap("KSNV", "cap", task({point("P1", "Điểm 1", "21.0010,105.8000", "0")}));
    tap("Điểm 1");
    driver.pressAlertButton("Xoá");
    settle();
    auto left = KeptOutsidePlantWork::points("CL7", "KSNV");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].idObject(), "P2");
    auto row = KeptOutsidePlantWork::findObjectTask("CL7", "cap", {"KSNV"});
    ASSERT_TRUE(row);
    EXPECT_EQ(KeptOutsidePlantWork::pointList(*row).size(), 1u);
    EXPECT_EQ(marker("Điểm 1")->zIndex(), 0);
    EXPECT_EQ(marker("Điểm 2")->zIndex(), 10);
}

TEST_F(CableMapTest, CompletionPostsStatusThreeAndReturnsToTheList) {
    openMap("KSNV", "cap", task({point("P1", "Điểm 1", "21.0010,105.8000", "1")}));
    backend.on("POST", op("KSNV_UpdateStatusCheckList"), status("0", "Đã hoàn tất"));
    // Starts at "false", so that "true" after the answer shows that this completion set it.
    ShareData::instance()->ngoaiViProxy()->setFlagUploadChecklist_success("false");
    ASSERT_TRUE(driver.tap("confirmBtn").ok);
    EXPECT_EQ(answerAlert("Đồng ý"), "Đã hoàn tất");
    auto sent = backend.requestsTo("POST", op("KSNV_UpdateStatusCheckList"));
    ASSERT_EQ(sent.size(), 1u);
    // The whole body is compared, so a field added to the request fails here. The id and the
    // status both travel as text.
    EXPECT_EQ(json::parse(sent[0].body), (json{{"checkListId", "CL7"}, {"status", "3"}}));
    EXPECT_EQ(ShareData::instance()->ngoaiViProxy()->flagUploadChecklist_success(), "true");
    EXPECT_NE(navigation->topViewController(), map);
}

TEST_F(CableMapTest, ASlowCompletionIsOneSubmissionUntilItsOutcomeIsRead) {
    openMap("KSNV", "cap", task({point("P1", "Điểm 1", "21.0010,105.8000", "1")}));
    backend.on("POST", op("KSNV_UpdateStatusCheckList"), status("0", "Đã hoàn tất"));
    ShareData::instance()->ngoaiViProxy()->setFlagUploadChecklist_success("false");
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();

    testenv::SubmissionRow row;
    row.name = "task completion";
    row.heldPath = op("KSNV_UpdateStatusCheckList");
    row.send = [&] { ASSERT_TRUE(driver.tap("confirmBtn").ok); };
    // Calls the method itself, past anything that covers the button. The protection against a
    // second request therefore has to hold in the method and cannot rest on the screen being
    // blocked.
    row.sendAgain = [&] { map->ConfirmButtonMethod(); };
    row.outcome = "Đã hoàn tất";
    row.button = "Đồng ý";
    row.afterOutcome = [&] {
        EXPECT_EQ(backend.requestsTo("POST", op("KSNV_UpdateStatusCheckList")).size(), 1u);
        EXPECT_EQ(ShareData::instance()->ngoaiViProxy()->flagUploadChecklist_success(), "true");
        EXPECT_NE(navigation->topViewController(), map);
    };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

// A task without points is enough to allow completion. When it is refused the service's text is
// shown, the map stays open and the flag keeps its "false", so nothing announces a completion that
// did not happen.
TEST_F(CableMapTest, ARefusedCompletionStaysOnTheMap) {
    openMap("BTNV", "hambe", task({}));
    backend.on("POST", op("BTNV_UpdateStatusCheckList"), status("5", "Chưa đủ điểm"));
    ShareData::instance()->ngoaiViProxy()->setFlagUploadChecklist_success("false");
    map->ConfirmButtonMethod();
    EXPECT_EQ(answerAlert("Đồng ý"), "Chưa đủ điểm");
    EXPECT_EQ(navigation->topViewController(), map);
    EXPECT_EQ(ShareData::instance()->ngoaiViProxy()->flagUploadChecklist_success(), "false");
}

// The list shows the server's points first and the kept one after them, 2 + 1 = 3 rows. Choosing a
// row must act like tapping the marker, but only after the list has closed, because the menu has
// to be presented from the map.
TEST_F(CableMapTest, ThePointListMarksStatesAndHandsTheChoiceBackAfterItClosed) {
    keepPoint("KSNV", "0", "ULS - 1700000000", "21.0010,105.8000");
    openMap("KSNV", "cap", task({point("P1", "Điểm 1", "21.0010,105.8000", "1"), point("P2", "Điểm 2", "21.0011,105.8000", "0")}));
    ASSERT_TRUE(driver.tap("listButton").ok);
    settle();
    auto list = std::dynamic_pointer_cast<ListDanhSachViewController>(map->presentedViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->modalPresentationStyle(), UIModalPresentationPopover);
    EXPECT_EQ(list->popoverPresentationController().permittedArrowDirections, UIPopoverArrowDirectionDown);
    auto table = list->tableViewDanhSach();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    struct Case {
        int row;
        std::string title, background;
        bool image;
    } cases[] = {{0, "Điểm 1", UIColor::whiteColor().description(), true},
                 {1, "Điểm 2", UIColor::redColor().description(), false},
                 {2, "ULS - 1700000000", CapNgoaiViCell::pendingColour().description(), false}};
    // The background tells the states apart: white for done, red for to do and the pending colour
    // for kept on the device. A corner radius of half the width makes the mark a circle, so it has
    // to follow the image view's size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto cell = std::dynamic_pointer_cast<CapNgoaiViCell>(list->cellForRowAtIndexPath(table, NSIndexPath::indexPathForRow(c.row, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLable()->text(), c.title);
        EXPECT_EQ(cell->checkinImageView()->backgroundColor()->description(), c.background);
        EXPECT_EQ(cell->checkinImageView()->layer()->cornerRadius(), cell->checkinImageView()->frame().size.width / 2);
        EXPECT_EQ(list->heightForRowAtIndexPath(table, NSIndexPath::indexPathForRow(c.row, 0)), 60);
    }
    ASSERT_TRUE(driver.selectRowWithText("ULS - 1700000000", "tableViewDanhSach").ok);
    settle();
    // The menu may by now be presented in the list's place, so the check is that the list is gone
    // and not that nothing is presented.
    EXPECT_FALSE(map->presentedViewController() && map->presentedViewController() == list);
    auto menu = driver.topAlert();
    ASSERT_TRUE(menu) << "the kept point's menu opens once the list is gone";
    EXPECT_EQ(menu->title, "Vui Lòng Chọn ");
    EXPECT_EQ(ShareData::instance()->ngoaiViPointObject()->name(), "ULS - 1700000000");
    EXPECT_EQ(ShareData::instance()->ngoaiViPointObject()->status(), "-1");
}

// A position needs two parts separated by a comma. "21.0010" gives no marker and "(21.1)" no
// corner, so four texts make a polygon of three corners. An empty position is a different case:
// that point keeps its marker, at 0, 0.
TEST_F(CableMapTest, TextsWithoutBothPartsAreLeftOutAndAnEmptyPositionIsZero) {
    openMap("KSNV", "hambe",
            task({point("H1", "Hầm 1", "21.0010", "0", "hambe"), point("H2", "Hầm 2", "", "1", "hambe")},
                 "(21.0,105.7);(21.1);(21.1,105.9);(21.0,105.9)"));
    ASSERT_EQ(map->mapView()->polygons().size(), 1u);
    EXPECT_EQ(map->mapView()->polygons()[0]->path()->count(), 3u);
    EXPECT_FALSE(marker("Hầm 1"));
    ASSERT_TRUE(marker("Hầm 2"));
    EXPECT_EQ(marker("Hầm 2")->position().latitude, 0);
    EXPECT_EQ(marker("Hầm 2")->position().longitude, 0);
}

// Status "2" is none of the states the map acts on, so the tap opens nothing and sends nothing. It
// still counts as handled, and the tapped point is still stored as the current one.
TEST_F(CableMapTest, AMarkerOfAnotherStatusDoesNothing) {
    openMap("KSNV", "cap", task({point("P9", "Điểm 9", "21.0010,105.8000", "2")}));
    size_t before = backend.requestCount();
    tap("Điểm 9");
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(backend.requestCount(), before);
    EXPECT_EQ(navigation->topViewController(), map);
    EXPECT_FALSE(map->mapView()->selectedMarker()) << "the tap is handled: no info window";
    EXPECT_EQ(ShareData::instance()->ngoaiViPointObject()->name(), "Điểm 9");
}

// A refusal must not cost the person their work: the point stays kept and its marker stays on top
// at 10. The service's text is not shown, so the absence of an alert is expected here and does not
// mean the upload worked.
TEST_F(CableMapTest, ARefusedKeptPointStaysKeptWithoutAMessage) {
    keepPoint("KSNV", "P1", "Điểm 1", "21.0010,105.8000");
    openMap("KSNV", "cap", task({point("P1", "Điểm 1", "21.0010,105.8000", "0")}));
    backend.on("POST", op("KSNV_UpdateCheckInListData"), status("7", "Từ chối"));
    tap("Điểm 1");
    driver.pressAlertButton("Up Load");
    testenv::pumpUntil([&] { return !backend.requestsTo("POST", op("KSNV_UpdateCheckInListData")).empty(); });
    settle();
    EXPECT_FALSE(driver.topAlert());
    EXPECT_FALSE(map->hud());
    EXPECT_EQ(KeptOutsidePlantWork::points("CL7", "KSNV").size(), 1u);
    EXPECT_EQ(marker("Điểm 1")->zIndex(), 10);
}

TEST_F(CableMapTest, AKeptPointWhoseChecklistIsGoneOrNotWholeSaysSoOnUpLoad) {
    json photo = {{"label", "a"},
                  {"link", ""},
                  {"name", "IOS_PeripheralObject_P1_x"},
                  {"description", "PhotoUpload"},
                  {"imgLinkDownload", keptcopies::jpegText()}};
    // The undamaged checklist from which the damaged copies are made. The paths below are JSON
    // pointers into it, so they have to change along with its shape.
    json whole = {{"title", "Cáp"},
                  {"data", json::array({{{"SubTitle", "Bước 1"},
                                         {"data1", json::array({{{"id", "1"},
                                                                 {"note", ""},
                                                                 {"images", json::array({photo})}}})}}})}};
    // No text: the point's checklist row is gone.
    std::vector<keptcopies::Damaged> cases{{"checklist row gone", ""}};
    for (auto& damaged : keptcopies::together(
             keptcopies::of(whole, "/data/0/data1", "/data", {json::array(), json::array({1, 2})}),
             keptcopies::photosOf(whole, {"/data/0/data1/0/images", "/data/0/data1/0/images/0", "imgLinkDownload",
                                          "/data/0/data1/0/note"})))
        cases.push_back(damaged);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The point is first kept whole and then its checklist row is removed or overwritten. The
        // task's point list stays intact that way, so the map still draws the marker and offers
        // "Up Load".
        keepPoint("KSNV", "P1", "Điểm 1", "21.0010,105.8000");
        auto rows = KeptOutsidePlantWork::points("CL7", "KSNV");
        ASSERT_EQ(rows.size(), 1u);
        auto store = CoreDataHandler::getInstance();
        if (c.text.empty())
            ASSERT_TRUE(store->deleteItemDataNgoaiVi(rows[0]));
        else
            ASSERT_TRUE(store->updateDataNgoaiViDataJson(rows[0], c.text));
        openMap("KSNV", "cap", task({point("P1", "Điểm 1", "21.0010,105.8000", "0")}));
        tap("Điểm 1");
        driver.pressAlertButton("Up Load");
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Thông Báo");
        EXPECT_EQ(alert->message, "Không có dữ liệu!");
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"OK"}));
        driver.pressAlertButton("OK");
        settle();
        // The checklist has to be checked before anything is sent. If a photograph went first, the
        // storage would hold a file for a document that never follows.
        EXPECT_TRUE(backend.requestsTo("POST", op("KSNV_UpdateCheckInListData")).empty());
        EXPECT_TRUE(backend.requestsTo("POST", "/files/upload").empty());
        EXPECT_FALSE(map->hud());
        EXPECT_TRUE(KeptOutsidePlantWork::findObjectTask("CL7", "cap", {"KSNV"})) << "nothing is thrown away";
        if (!c.text.empty()) {
            auto kept = KeptOutsidePlantWork::points("CL7", "KSNV");
            ASSERT_EQ(kept.size(), 1u);
            // The kept text must come through the failed attempt unchanged, character for
            // character, even though it cannot be used.
            EXPECT_EQ(kept[0].dataJson(), c.text);
        }
        navigation->popViewControllerAnimated(false);
        settle();
        // The failed upload leaves the task in place on purpose, so it is removed here. The next
        // round would otherwise add its point to the old row, and it expects exactly one.
        KeptOutsidePlantWork::deleteTask("CL7", "cap", "KSNV");
    }
}

// The new-point button is missing at first because the map was opened for "hambe". Changing the
// category while the map is out of view must be enough, so the bar has to be worked out again when
// the map comes back and not only on its first load.
TEST_F(CableMapTest, AMapReusedForAnInspectionCableTaskOffersANewPoint) {
    openMap("KSNV", "hambe", task({point("H1", "Hầm 1", "21.0010,105.8000", "1", "hambe")}));
    EXPECT_FALSE(map->createDiem());
    navigation->popViewControllerAnimated(false);
    settle();
    map->setType("cap");
    navigation->pushViewController(map, false);
    settle();
    EXPECT_EQ(shownButtons(), (std::vector<std::string>{"Hoàn tất KS", "Tạo điểm", "Danh sách"}));
}

namespace {
// A receiver that declines the choice but counts the calls, so a list that ignores its refusal is
// noticed.
class SilentReceiver : public ListDanhSachDelegate {
public:
    bool respondsToViewDetail() const override { return false; }
    void viewDetailWithIndex(const std::shared_ptr<NgoaiViMapSubModel>&) override { ++calls; }
    int calls = 0;
};
}  // namespace

// The list is presented without a map, which shows that closing does not depend on the receiver.
// It has to ask whether the choice is wanted before handing it over, and close either way.
TEST_F(CableMapTest, AListWhoseReceiverOffersNoChoiceOnlyCloses) {
    auto points = std::make_shared<ListDanhSachViewController::PointList>();
    auto done = NgoaiViMapSubModel::parseDataWith(point("P1", "Điểm 1", "21.0,105.8", "1"));
    points->push_back(done);
    auto receiver = std::make_shared<SilentReceiver>();
    auto list = ScreenFactory::loadNibAs<ListDanhSachViewController>("ListDanhSachViewController");
    ASSERT_TRUE(list);
    list->setArrayRecord(points);
    list->setListDanhSachdelegate(receiver);
    auto root = std::make_shared<objtest::ListStandIn>();
    window = std::make_shared<UIWindow>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->presentViewController(list, false);
    settle();
    ASSERT_TRUE(driver.selectRow("tableViewDanhSach", 0, 0).ok);
    settle();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(receiver->calls, 0);

    // A row that showed a point to do and then a done one keeps its circle.
    auto cell = std::make_shared<CapNgoaiViCell>();
    // Table cells are reused, so one cell is given two points in turn. What the first one set,
    // such as the red background, must not remain when the done point is shown, and the round
    // shape must survive the change.
    cell->setdataWithTitle(NgoaiViMapSubModel::parseDataWith(point("P2", "Điểm 2", "21.0,105.8", "0")));
    cell->setdataWithTitle(done);
    EXPECT_EQ(cell->checkinImageView()->layer()->cornerRadius(), cell->checkinImageView()->frame().size.width / 2);
    EXPECT_EQ(cell->checkinImageView()->backgroundColor()->description(), UIColor::whiteColor().description());
    EXPECT_EQ(cell->titleLable()->numberOfLines(), 2);
}

// A done point nearby whose checklist cannot be had says why nothing opens.
TEST_F(CableMapTest, APointChecklistThatCannotBeLoadedIsSaid) {
    struct Case {
        const char* name;
        FakeResponse answer;
        // Left empty where the wording is not fixed, as for a dropped connection. The test then
        // only asks that some text is shown.
        std::string message;
    } cases[] = {
        {"no checklist", FakeResponse::json(FakeBackend::envelope("0", "", "null")),
         "Vui lòng kiểm tra kết nối mạng và thử lại"},
        {"connection dropped", FakeResponse::dropped(), ""},
        {"nested too deep",
         FakeResponse::json(R"({"ResponseResult": {"ErrorCode": "0", "Message": "", "Result": )" +
                            std::string(100000, '[') + std::string(100000, ']') + "}}"),
         "Không thấy phản hồi từ server.(Service's busy)"},
    };
    openMap("KSNV", "cap", task({point("P2", "Điểm 2", "21.0010,105.8000", "1")}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of one at the end covers this tap alone and also
        // shows that a failure is not followed by a silent second try.
        backend.clearRequests();
        // The last case is well-formed JSON with arrays nested 100000 deep. It has to end in an
        // ordinary message, where a parser recursing without a limit could exhaust the stack.
        backend.onGetPrefix(op("KSNV_GetCheckInListDetail/"), c.answer);
        tap("Điểm 2");
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Thông Báo");
        if (!c.message.empty()) {
            EXPECT_EQ(alert->message, c.message);
        }
        EXPECT_FALSE(alert->message.empty());
        ASSERT_TRUE(driver.pressAlertButton(alert->buttons.front()));
        settle();
        EXPECT_EQ(requestsStartingWith(op("KSNV_GetCheckInListDetail/")).size(), 1u);
        // After the message the map must be usable again, with no step screen opened and no
        // overlay left, as the next case taps the same marker on the same map.
        EXPECT_EQ(navigation->topViewController(), map);
        EXPECT_FALSE(map->hud());
    }
}
