// The object search of the map search screen: the panel's radius field,
// its searches and their answers, the markers with their port-usage icons
// and the radius circle.
#include <gtest/gtest.h>

#include "foundation/registries/Settings.h"
#include "map/MarkerSnippet.h"
#include "map/ObjectMarkerIcons.h"
#include "objects/NetworkRecords.h"
#include "tests/map/SearchViewTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Drives the search screen through the UI driver against scripted service answers, then checks
// what was sent and what the screen shows. A test scripts its answer before it searches, since the
// search helpers send the request and wait for the panel's overlay to go before they return. After
// that the request paths, the top alert, the markers, the circles and the camera are read. The
// screen and its panel are shared through the fixture, while the icon and snippet tests at the end
// use no screen and compare tables of inputs with results.
class ObjectSearchTest : public SearchViewTest {
protected:
    void SetUp() override {
        SearchViewTest::SetUp();
        screen = open(1);
        panel = screen->searchObjectView();
    }
    // The radius goes in by typing, so the keystroke rule of the field applies and a value above
    // 500 would not arrive whole. A fatal assertion in a helper leaves the helper alone: after a
    // failed tap the wait is skipped and the calling test still runs on.
    void searchByRadius(const std::string& radius) {
        ASSERT_TRUE(driver.tap("rb_SearchRadius"));
        ASSERT_TRUE(driver.typeText("txtSearchBar", radius));
        ASSERT_TRUE(driver.tap("btn_search"));
        waitForPanel();
    }
    // The name replaces the whole text in one change and is sent by the keyboard's search key, not
    // by btn_search. The search type is left as it stands, so on a fresh panel this is a search by
    // name.
    void searchByName(const std::string& name) {
        ASSERT_TRUE(driver.replaceText("txtSearchBar", name));
        ASSERT_TRUE(driver.pressSearchButton("txtSearchBar"));
        waitForPanel();
    }
    // The first settle gives the search time to raise its overlay; without it the wait could end
    // at once because no overlay is up yet. The second lets the work that follows the overlay's
    // removal finish. The result of the wait is dropped, so an overlay that stays shows up in the
    // caller's checks.
    void waitForPanel() {
        UIDriver::settle();
        waitUntil([&] { return !panel->hud(); });
        UIDriver::settle();
    }
    std::shared_ptr<SearchViewController> screen;
    std::shared_ptr<SearchObjectOptionViewController> panel;
};

}  // namespace

TEST_F(ObjectSearchTest, ThePanelStartsWithPONObjectsByName) {
    ASSERT_TRUE(panel);
    // The cast brings the screen to the delegate's type, so that both sides compare as pointers to
    // the same interface of one object.
    EXPECT_EQ(panel->delegate(), std::static_pointer_cast<SearchObjectOptionDelegate>(screen));
    EXPECT_EQ(panel->currentSearchType(), "rb_SearchObject");
    EXPECT_EQ(panel->currentCableType(), "2");
    EXPECT_EQ(panel->currentObjectType(), "object");
    EXPECT_EQ(panel->txtSearchBar()->placeholder(), "Nhập tên đối tượng");
    ASSERT_TRUE(driver.tap("rb_SearchRadius"));
    EXPECT_EQ(panel->txtSearchBar()->placeholder(), "Nhập bán kính ( <= 500 m)");
    EXPECT_EQ(panel->txtSearchBar()->keyboardType(), UIKeyboardTypeNumberPad);
    // Each tap has to change two places, the panel's own code and the one in the shared
    // ShareDataSearch. PON comes last, which leaves both on "2", the code the panel started with.
    for (auto [outlet, code] : std::vector<std::pair<std::string, std::string>>{
             {"btn_ADSL", "0"}, {"btn_FTTH", "1"}, {"btn_Ngam", "4"}, {"btn_PON", "2"}}) {
        ASSERT_TRUE(driver.tap(outlet));
        EXPECT_EQ(panel->currentCableType(), code);
        EXPECT_EQ(ShareDataSearch::instance()->savecabletype(), code);
    }
}

// A key that would take the value above 500 is refused and the text stays as it was; it is not cut
// down to 500. So 5, 0, 1 ends as "50" because 501 is too large, and 5, 0, 0, 1 ends as "500"
// because 5001 is.
TEST_F(ObjectSearchTest, TheRadiusFieldTakesAtMost500ByKeystrokes) {
    struct Case {
        std::vector<std::string> keys;
        std::string shown;
    } cases[] = {
        {{"5", "0", "0", "1"}, "500"},
        {{"5", "0", "1"}, "50"},
        {{"4", "9", "9"}, "499"},
        {{"6", "0", "1"}, "60"},
    };
    ASSERT_TRUE(driver.tap("rb_SearchRadius"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        panel->txtSearchBar()->setText("");
        // One call for each key, so that the rule sees every intermediate text as it would with a
        // person typing.
        for (const auto& key : c.keys) ASSERT_TRUE(driver.typeText("txtSearchBar", key));
        EXPECT_EQ(panel->txtSearchBar()->text(), c.shown);
    }
    // A pasted radius passes the keystroke rule; the search then drops it.
    panel->txtSearchBar()->setText("");
    ASSERT_TRUE(driver.replaceText("txtSearchBar", "900"));
    EXPECT_EQ(panel->txtSearchBar()->text(), "900");
    ASSERT_TRUE(driver.tap("btn_search"));
    // Settling before the paths are read gives a request that was wrongly sent time to appear in
    // the list.
    UIDriver::settle();
    EXPECT_TRUE(pathsOf("GetObjectSurveyByRadius").empty());
    EXPECT_TRUE(panel->view()->superview()) << "the panel stays";
}

TEST_F(ObjectSearchTest, TypingAsksForSuggestionsAndAPickedNameIsSearchedByTheButton) {
    answer("AutoNameList", "0", "", R"([{"ObjectName":"HNIP0123"},{"ObjectName":"HNIP0124"}])");
    // One change of the text, so that one answer comes back.
    ASSERT_TRUE(driver.replaceText("txtSearchBar", "HN"));
    ASSERT_TRUE(waitUntil([&] { return !panel->tableView()->isHidden(); }));
    // The path holds the typed text, the cable code and the object type, here the panel's defaults
    // "2" and "object". Reading back() needs a request in the list, which the suggestions shown
    // above already imply.
    EXPECT_EQ(pathsOf("AutoNameList").back(), "AutoNameList/HN/2/object");
    ASSERT_TRUE(driver.selectRowWithText("HNIP0124"));
    EXPECT_TRUE(panel->tableView()->isHidden());
    EXPECT_EQ(panel->txtSearchBar()->text(), "HNIP0124");
    EXPECT_TRUE(pathsOf("GetObjectByName").empty()) << "a pick does not search";
}

TEST_F(ObjectSearchTest, NamesAreSentWithSlashesAsDashesAndRefusedCharactersSendNothing) {
    answer("GetObjectByName", "0", "", R"({"ID":"","Name":""})");
    searchByName("A&B");
    searchByName("HNIP/0130");
    // Both searches add to the same list, so the single entry proves two things: "A&B" sent
    // nothing, and the slash in "HNIP/0130" became a dash. A slash left in the name would read as
    // one more segment of the path.
    EXPECT_EQ(pathsOf("GetObjectByName"), std::vector<std::string>{"GetObjectByName/HNIP-0130/2/object"});
}

// An ID that is empty or the text "<null>" counts as no object, even with a name beside it. A real
// ID with the position "21.0,105." is found but cannot be placed, which gives a different message.
// Code "3" shows a fixed text although the service sent none, while code "2" shows the service's
// own message.
TEST_F(ObjectSearchTest, NameAnswersThatDrawNothingSayWhy) {
    struct Case {
        const char* code;
        const char* message;
        const char* result;
        const char* title;
        const char* text;
    } cases[] = {
        {"0", "", R"({"ID":"","Name":"X"})", "Thông Báo", "Không tìm thấy đối tượng!"},
        {"0", "", R"({"ID":"<null>","Name":"X"})", "Thông Báo", "Không tìm thấy đối tượng!"},
        {"0", "", R"({"ID":"7","Name":"X","LatLng":"21.0,105."})", "Thông Báo",
         "Có lỗi trong quá trình định vị. Vui lòng thử lại!"},
        {"3", "", "null", "Thông Báo", "Mất session, vui lòng đăng nhập lại!"},
        {"2", "Dịch vụ bận", "null", "Thông Báo", "Dịch vụ bận"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        answer("GetObjectByName", c.code, c.message, c.result);
        // A search closes the panel, so the map search is brought up again before each case types
        // into the field.
        switchTo(screen, 1);
        searchByName("HNIP0123");
        auto shown = driver.topAlert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, c.title);
        EXPECT_EQ(shown->message, c.text);
        EXPECT_TRUE(screen->mapView_()->markers().size() <= 1u) << "at most the position marker";
        EXPECT_FALSE(panel->view()->superview()) << "the panel closes";
        // Alerts are cleared here so that topAlert() in the next case finds that case's own alert.
        closeAlerts();
    }
}

TEST_F(ObjectSearchTest, ALostSessionOffersTheSignIn) {
    answer("GetObjectByName", "3", "", "null");
    // The sign-in screen asks for the version as it loads: the current one.
    answerVersion("1");
    searchByName("HNIP0123");
    auto shown = driver.topAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->buttons, (std::vector<std::string>{"Đăng nhập", "Cancel"}));
    expectSignInAfterDangNhap();
}

TEST_F(ObjectSearchTest, AFoundObjectIsOneMarkerWithItsIconAndTheCameraOnIt) {
    // The J delimiter is needed because the position ends in a parenthesis followed by a quote,
    // which would close a plain raw string early. The position also covers the form with
    // parentheses and a space after the comma.
    answer("GetObjectByName", "0", "",
           R"J({"ID":"10240","Name":"HNIP/0130","Type":"3","CabType":"2","LatLng":"(21.0249, 105.8553)",
               "PortTotal":"16","PortFree":"10","Spliter":"1:8"})J");
    searchByName("HNIP/0130");
    auto map = screen->mapView_();
    std::vector<std::string> objects;
    for (const auto& m : map->markers())
        if (m->zIndex() == 999 && m != screen->MarkerLocaltion()) objects.push_back(m->title() + " | " + m->snippet() + " | " + m->iconName());
    // The snippet is ID, CabType and Type joined by slashes: "10240", "2" and "3". The title keeps
    // the slash of the name, unlike the request path. With 10 of 16 ports free and the splitter
    // "1:8", the icon is the splitter family's 75.
    EXPECT_EQ(objects, std::vector<std::string>{"HNIP/0130 | 10240/2/3 | FTTH_New_IsSpliter_75.gif"});
    EXPECT_EQ(map->camera(), GMSCameraPosition::cameraWithLatitude(21.0249, 105.8553, 15));
    EXPECT_EQ(screen->flagScannedObject(), "true");
    EXPECT_EQ(screen->imgUrlPON_ADSL_FTTH(), "FTTH_New_IsSpliter_75.gif");
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(ObjectSearchTest, ARadiusAnswerDrawsTheCircleAndTheObjectsInListOrder) {
    // The simulated position must be in place before the search, since it becomes both the centre
    // in the request and the centre of the circle.
    LocationSimulator::setLocation(21.03, 105.85);
    UIDriver::settle();
    answer("GetObjectSurveyByRadius", "0", "",
           R"([{"ID":"1","Name":"A","Type":"3","CabType":"0","LatLng":"21.031,105.851","PortTotal":"10","PortFree":"1"},
               {"ID":"2","Name":"B","Type":"tgavino","CabType":"4","LatLng":"21.032,105.852"},
               {"ID":"3","Name":"C","Type":"5","CabType":"1","LatLng":"bad"},
               {"ID":"4","Name":"D","Type":"1","CabType":"1","LatLng":"21.034,105.854"}])");
    searchByRadius("300");
    // The path holds the radius, the centre with six decimals and the panel's cable code "2". That
    // code does not decide the icons below: the records come back with cable types of their own.
    EXPECT_EQ(pathsOf("GetObjectSurveyByRadius"),
              std::vector<std::string>{"GetObjectSurveyByRadius/300/(21.030000,105.850000)/2"});
    auto map = screen->mapView_();
    auto circles = map->circles();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0]->position(), (CLLocationCoordinate2D{21.03, 105.85}));
    EXPECT_EQ(circles[0]->radius(), 300);
    EXPECT_EQ(circles[0]->fillColor(), UIColor::colorWithRed(0.25, 0.5, 1.0, 0.25));
    EXPECT_EQ(circles[0]->strokeColor(), UIColor::colorWithRed(0.25, 0.5, 1.0, 1.0));
    std::vector<std::string> drawn;
    for (const auto& m : map->markers())
        if (m != screen->MarkerLocaltion()) drawn.push_back(m->title() + " " + m->iconName());
    // Each record's CabType picks the icon family: A with "0" gets an ADSL icon, B with "4" an
    // underground one named by its type word, and D with "1" and type "1" the POP image. C has the
    // position "bad", and D after it is still drawn.
    EXPECT_EQ(drawn, (std::vector<std::string>{"A TD_ADSL_1.gif", "B ngam_tgavino", "D POP.gif"}))
        << "a record without a position is skipped";
    EXPECT_EQ(map->camera(), GMSCameraPosition::cameraWithLatitude(21.034, 105.854, 15)) << "on the last object";
    EXPECT_FALSE(driver.topAlert());
}

// Past the budget the answer is refused as too large: that is what the
// screen says, not that the service could not be reached.
TEST_F(ObjectSearchTest, ARadiusAnswerPastTheRecordBudgetSaysItWasTooLarge) {
    LocationSimulator::setLocation(21.03, 105.85);
    UIDriver::settle();
    // Builds a JSON list of count records with IDs from 0 upwards, all at one position, with a
    // comma before each record but the first.
    auto objects = [](int count) {
        std::string out = "[";
        for (int i = 0; i < count; ++i)
            out += std::string(i ? "," : "") + R"({"ID":")" + std::to_string(i) +
                   R"(","Name":"O","Type":"3","CabType":"0","LatLng":"21.031,105.851"})";
        return out + "]";
    };
    // Room for about a thousand records.
    Settings::set(SettingKey::answerRecordBudgetBytes, std::to_string(1000 * (sizeof(ObjectRecord) + 48)));
    answer("GetObjectSurveyByRadius", "0", "", objects(2000));
    searchByRadius("300");
    auto shown = driver.topAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Thông Báo");
    EXPECT_EQ(shown->message, "The answer is too large.");
    EXPECT_FALSE(panel->hud()) << "the overlay comes down";
    EXPECT_TRUE(screen->mapView_()->circles().empty());
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    // The first alert is pressed away before this, so a second one that came late would be found
    // here.
    EXPECT_FALSE(alertAfterSettling()) << "nothing says the network failed";

    // The budget still stands; an answer half its size now has to be drawn, which shows that the
    // refusal does not carry over to the next search.
    answer("GetObjectSurveyByRadius", "0", "", objects(500));
    switchTo(screen, 1);
    // The panel is taken again from the screen, because searchByRadius waits on the overlay of the
    // panel held in this member.
    panel = screen->searchObjectView();
    searchByRadius("300");
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(screen->mapView_()->circles().size(), 1u);
    size_t drawn = 0;
    // The comparison adds 1 for each marker other than the position marker. All 500 records share
    // one position, so the count also shows that markers at the same place are not merged.
    for (const auto& m : screen->mapView_()->markers()) drawn += m != screen->MarkerLocaltion();
    EXPECT_EQ(drawn, 500u);
}

TEST_F(ObjectSearchTest, NothingWithinTheRadiusStillDrawsTheCircle) {
    LocationSimulator::setLocation(21.03, 105.85);
    UIDriver::settle();
    answer("GetObjectSurveyByRadius", "0", "", "[]");
    searchByRadius("120");
    auto shown = driver.topAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, "Không tìm thấy đối tượng!");
    // An empty list is still an answer: the circle is drawn with the typed radius, and the alert
    // comes on top of it.
    ASSERT_EQ(screen->mapView_()->circles().size(), 1u);
    EXPECT_EQ(screen->mapView_()->circles()[0]->radius(), 120);
}

TEST_F(ObjectSearchTest, ACentreWithoutTwoNumbersDrawsNothing) {
    // Calls the screen directly, with no panel and no request. "(21.03)" holds one number where
    // latitude and longitude are needed, so the format alert comes and no circle is drawn.
    screen->searchObjectResultByRadius({}, "(21.03)", "100");
    auto shown = alertAfterSettling();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, "Toạ độ gps sai định dạng!");
    EXPECT_TRUE(screen->mapView_()->circles().empty());
}

// The share of free ports alone does not decide the index: 1 of 4 gives 2, while 2 of 8, the same
// share, gives 1. No free port gives 3 and "-1" gives 0. A total that is zero, empty or not a
// number falls to 4, as does 3 of 8.
TEST(ObjectMarkerIconsTest, PortUsagePicksTheFamilyIndex) {
    struct Case {
        const char* total;
        const char* free;
        int index;
    } cases[] = {
        {"10", "1", 2}, {"1", "1", 4}, {"0", "7", 4}, {"", "", 4},  {"4", "1", 2},
        {"4", "0", 3},  {"8", "2", 1}, {"8", "3", 4}, {"4", "-1", 0}, {"abc", "1", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.total) + "/" + c.free);
        EXPECT_EQ(ObjectMarkerIcons::portUsageIndex(c.total, c.free), c.index);
    }
}

// The port index shows in the file name: 0 adds nothing, 1 adds _0, 2 adds _1, 3 adds _25 and 4
// adds _75. So ponIcon("0", "10", "1") has index 2 and ends in _1. For PON an empty splitter
// counts as a splitter and "0" does not. The ADSL and FTTH icons use the ports for type "3"; the
// other types listed have a fixed image, or an empty name when the type is unknown.
TEST(ObjectMarkerIconsTest, FamiliesTypesAndUndergroundWords) {
    struct Case {
        std::string icon;
        std::string expected;
    } cases[] = {
        {ObjectMarkerIcons::ponIcon("0", "4", "0"), "FTTH_New_25.gif"},
        {ObjectMarkerIcons::ponIcon("1:8", "4", "0"), "FTTH_New_IsSpliter_25.gif"},
        {ObjectMarkerIcons::ponIcon("", "8", "2"), "FTTH_New_IsSpliter_0.gif"},
        {ObjectMarkerIcons::ponIcon("0", "4", "-1"), "FTTH_New.gif"},
        {ObjectMarkerIcons::ponIcon("0", "10", "1"), "FTTH_New_1.gif"},
        {ObjectMarkerIcons::adslIcon("16", "9", "3"), "TD_ADSL_75.gif"},
        {ObjectMarkerIcons::ftthIcon("16", "9", "3"), "TD_FTTH_75.gif"},
        {ObjectMarkerIcons::adslIcon("0", "0", "0"), ""},
        {ObjectMarkerIcons::adslIcon("0", "0", ""), ""},
        {ObjectMarkerIcons::adslIcon("0", "0", "1"), "POP.gif"},
        {ObjectMarkerIcons::adslIcon("0", "0", "2"), "TC_ADSL.gif"},
        {ObjectMarkerIcons::ftthIcon("0", "0", "2"), "TC_FTTH.gif"},
        {ObjectMarkerIcons::adslIcon("0", "0", "4"), "mangxong.png"},
        {ObjectMarkerIcons::ftthIcon("0", "0", "5"), "building.png"},
        {ObjectMarkerIcons::adslIcon("0", "0", "6"), "POP_Pro.png"},
        {ObjectMarkerIcons::adslIcon("0", "0", "7"), "TD_Pro_ADSL.png"},
        {ObjectMarkerIcons::ftthIcon("0", "0", "7"), "TD_Pro_FTTH.png"},
        {ObjectMarkerIcons::adslIcon("0", "0", "8"), "TC_Pro_ADSL.png"},
        {ObjectMarkerIcons::ftthIcon("0", "0", "8"), "TC_Pro_FTTH.png"},
        {ObjectMarkerIcons::adslIcon("0", "0", "9"), "mangxong.png"},
        {ObjectMarkerIcons::adslIcon("0", "0", "10"), ""},
        {ObjectMarkerIcons::ftthIcon("0", "0", "-2"), ""},
        {ObjectMarkerIcons::undergroundIcon("tbellows"), "ngam_tbellows"},
        {ObjectMarkerIcons::undergroundIcon("bellows"), "ngam_tbellows"},
        {ObjectMarkerIcons::undergroundIcon("tgavino"), "ngam_tgavino"},
        {ObjectMarkerIcons::undergroundIcon("tpipeplug"), "ngam_tpipeplug"},
        {ObjectMarkerIcons::undergroundIcon("other"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.icon, c.expected);
}

// An index past the end gives nullopt, which differs from a field that is there but empty. An
// empty text still has one empty field at index 0. Empty parts keep their place in both
// directions, so join followed by field finds a value under the index it was given.
TEST(MarkerSnippetTest, FieldsByIndexOrNothing) {
    EXPECT_EQ(MarkerSnippet::field("7/2/3", 2), "3");
    EXPECT_EQ(MarkerSnippet::field("7/2/3", 3), std::nullopt);
    EXPECT_EQ(MarkerSnippet::field("", 0), "");
    EXPECT_EQ(MarkerSnippet::field("a//c", 1), "");
    EXPECT_EQ(MarkerSnippet::join({"a", "", "c"}), "a//c");
}
