// A list answer past the record budget, on the screens that load lists: each
// says that the answer was too large, once, none says that the network
// failed (the lists' usual failure texts), and none draws or lists anything
// of the long list.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceScreens.h"
#include "acceptance/WeldingsLists.h"
#include "checklists/hub/HubScreens.h"
#include "checklists/hub/MainPOPViewController.h"
#include "foundation/registries/Settings.h"
#include "foundation/utilities/ShareFunctions.h"
#include "platform/ui/ScreenFactory.h"
#include "plotting/PlottingScreens.h"
#include "objects/ProjectRecords.h"
#include "tests/acceptance/AcceptanceTestSupport.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/map/SearchViewTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Far more elements than the budget of the fixture takes.
constexpr int kLongList = 3000;

// Calls element with 0 to 2999, so a builder can give its records distinct ids. Spread over that
// many records, the fixture's budget of 65536 bytes leaves less than 22 bytes for one, which the
// records built here exceed by their text alone.
json repeated(const std::function<json(int)>& element) {
    json list = json::array();
    for (int i = 0; i < kLongList; ++i) list.push_back(element(i));
    return list;
}

// A container station, as the service gives it.
json station(int i) {
    // Only the id and the name depend on i, and the position is shared. The container detail case
    // also uses a single station(7) as its short list.
    return json{{"id", std::to_string(i)}, {"name", "Trạm " + std::to_string(i)}, {"description", "20ft"},
                {"latlng", "10.73,106.72"}, {"address", "Quận 7"}, {"starNumber", "3"}};
}

// Declared ahead because the two types need each other: a case's functions take the fixture by
// reference, and the fixture is parameterised by the case.
class ListPastBudgetTest;

// One screen's way to the alert. The functions receive the running fixture as an argument, since
// the cases are built before any fixture exists. The name also becomes part of the test's name.
struct PastBudgetCase {
    const char* name;
    // Answers the screen's list with a long one, opens the screen and starts
    // its load; an alert is on top at the end.
    std::function<void(ListPastBudgetTest&)> load;
    // What the screen shows of the long list: nothing (none when the screen
    // has no list of its own to look at).
    std::function<void(ListPastBudgetTest&)> showsNothingOfIt = nullptr;
    // GoogleTest finds this by argument lookup and prints the case's name in its messages, instead
    // of the bytes of the struct.
    friend void PrintTo(const PastBudgetCase& c, std::ostream* out) { *out << c.name; }
};

// Runs the one test below for each case. The inherited members are made public because the cases'
// lambdas are not members of the fixture and could not reach them otherwise.
class ListPastBudgetTest : public SearchViewTest, public ::testing::WithParamInterface<PastBudgetCase> {
public:
    // For the cases' loads.
    using SearchViewTest::answer;
    using SearchViewTest::backend;
    using SearchViewTest::driver;
    using SearchViewTest::op;
    using SearchViewTest::open;

    // Prepares what any of the cases may need: the screens of three more areas, settings that
    // point at the scripted backend, and a position. The base set-up comes first because the
    // addresses are built from the backend's own.
    void SetUp() override {
        SearchViewTest::SetUp();
        registerPlottingScreens();
        registerChecklistHubScreens();
        registerAcceptanceScreens();
        // The gateway and the file storage share the one scripted server and are told apart by the
        // prefixes /gw and /files, which the token answers below repeat.
        Settings::set(SettingKey::apiGatewayBaseUrl, backend.baseUrl() + "/gw");
        Settings::set(SettingKey::acceptanceGatewayCredential, "acc:secret");
        Settings::set(SettingKey::fileStorageBaseUrl, backend.baseUrl() + "/files");
        backend.on("POST", "/files/api/partner/getToken",
                   FakeResponse::json(FakeBackend::envelopeResults("0", "", json{{"Token", "tok-1"}}.dump())));
        backend.on("GET", "/gw/token/GenerateToken", FakeResponse::json("\"gw-token\""));
        // Permission and a fixed position are in place before a screen opens, so searches around
        // the device have a centre.
        LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
        LocationSimulator::setLocation(21.0157, 105.7984);
        UIDriver::settle();
        // Room for a few hundred small records: the other lists the screens
        // load fit, the long one does not.
        Settings::set(SettingKey::answerRecordBudgetBytes, "65536");
    }
    // A failed ASSERT leaves only this helper and not the test that called it, so the test checks
    // again that an alert is there before it reads one.
    void waitForAlert() {
        // The long answer is read before anything shows: every answer
        // handled first (a busy machine takes its time over the reading),
        // then the alert's presentation.
        ASSERT_TRUE(testenv::settle());
        ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
        UIDriver::settle();
    }
    // For screens a case loads from a nib itself, such as the checklist and the welds' lists. The
    // map cases use open with a number instead.
    void show(const std::shared_ptr<UIViewController>& screen) {
        showInContainer(screen);
        UIDriver::settle();
    }
    // The markers of container stations on the screen's map.
    size_t stationsDrawn() const {
        // Goes by the icon name, so markers of another kind on the map do not disturb the count.
        // The case must have stored its screen first, as it is used here without a check.
        size_t drawn = 0;
        for (const auto& marker : screen->mapView_()->markers())
            if (marker->iconName() == "ic_container.png") ++drawn;
        return drawn;
    }
    // The object search, by a 300 m radius.
    void searchByRadius() {
        // This local variable hides the member of the same name, which stays null. A case that
        // searches this way therefore has no screen to inspect afterwards.
        auto screen = open(1);
        // The mode has to be chosen before typing, so that 300 is taken as a radius and not as a
        // name.
        ASSERT_TRUE(driver.tap("rb_SearchRadius"));
        ASSERT_TRUE(driver.typeText("txtSearchBar", "300"));
        ASSERT_TRUE(driver.tap("btn_search"));
    }

    // The map search screen a case opened, when it did.
    std::shared_ptr<SearchViewController> screen;
};

// The case's load brings up the alert, which is checked and closed. Then everything still under
// way is allowed to finish, and a second alert at that point is a failure. The case's own look at
// the screen comes last, with no alert in the way.
TEST_P(ListPastBudgetTest, TheScreenSaysTheAnswerWasTooLargeAndNothingOfTheNetwork) {
    // An ASSERT that fails inside a case's function returns from that function only, so the steps
    // below still run after it.
    GetParam().load(*this);
    waitForAlert();
    auto shown = driver.topAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Thông Báo");
    EXPECT_EQ(shown->message, "The answer is too large.");
    EXPECT_EQ(shown->buttons, std::vector<std::string>{"Đồng ý"});
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    // Gives a late handler, such as one for a failed request, the time to put up its own alert
    // before the absence of one is checked.
    ASSERT_TRUE(testenv::settle());
    UIDriver::settle();
    auto after = driver.topAlert();
    // The message reads after without a check, which is fine because the streamed part is
    // evaluated only when the expectation fails, that is when there is an alert.
    EXPECT_FALSE(after) << "said once, and not as a network fault: " << after->title << " / " << after->message;
    // An empty std::function counts as false, so a case without this second function skips the
    // step.
    if (GetParam().showsNothingOfIt) GetParam().showsNothingOfIt(*this);
}

// Each case becomes a test of its own. GoogleTest accepts no spaces in a test name, so the
// readable case names go through caseName at the end.
INSTANTIATE_TEST_SUITE_P(
    Screens, ListPastBudgetTest,
    ::testing::Values(
        PastBudgetCase{"object search by radius",
                       [](ListPastBudgetTest& t) {
                           t.answer("GetObjectSurveyByRadius", "0", "",
                                    repeated([](int i) {
                                        return json{{"ID", std::to_string(i)}, {"Name", "O"},        {"Type", "3"},
                                                    {"CabType", "0"},          {"LatLng", "21.031,105.851"}};
                                    }).dump());
                           t.searchByRadius();
                       }},
        // The same search, its answer past the size limit: the request itself
        // ends in the too-large error, before any list is read.
        PastBudgetCase{"object search past the size limit",
                       [](ListPastBudgetTest& t) {
                           // One record with a name of 8000 characters is past 4096 bytes but well
                           // inside the budget of 65536. It is thus the size limit that stops this
                           // answer, not the number of records.
                           Settings::set(SettingKey::answerSizeLimitBytes, "4096");
                           t.answer("GetObjectSurveyByRadius", "0", "",
                                    json::array({json{{"ID", "1"}, {"Name", std::string(8000, 'O')}}}).dump());
                           t.searchByRadius();
                       }},
        PastBudgetCase{"project points near by",
                       [](ListPastBudgetTest& t) {
                           // The long list is not the whole result here: it sits in listObj,
                           // inside an object with other fields.
                           json points = repeated([](int i) {
                               return json{{"objectId", std::to_string(i)}, {"name", "P"}, {"type", "1"},
                                           {"latlng", "(21.0112,105.8003)"}};
                           });
                           // Registered on the backend directly because this operation is a POST.
                           t.backend.on("POST", t.op("Project_GetNearBy"),
                                        FakeResponse::json(FakeBackend::envelope(
                                            "0", "",
                                            json{{"sltapdiem", kLongList}, {"slport", 1}, {"tempId", "1"},
                                                 {"listObj", points}}
                                                .dump())));
                           // The choices the search needs, and the lists the
                           // project filter loads when shown (short ones).
                           for (auto [key, id] : {std::pair{"tDBranchList", "4"}, std::pair{"TDDistrict", "12"},
                                                  std::pair{"projectList", "41"}}) {
                               // Stores a chosen record under the key of its list. The ids 4, 12
                               // and 41 are those of the single entries in the branch, district
                               // and project lists answered below, so a stored choice matches an
                               // entry.
                               auto r = std::make_shared<ProjectObjRecord>();
                               r->setP_ID(id);
                               r->setP_Name(std::string("n") + id);
                               ProjectObjRecord::saveCustomObject(r, key);
                           }
                           t.answer("GetBranchList", "0", "", R"J([{"ID": "4", "BranchName": "CN Cầu Giấy"}])J");
                           t.answer("MapGetRegionByUser", "0", "", R"J([{"ID": "1", "Name": "Miền Bắc"}])J");
                           t.answer("Project_GetDistrict", "0", "", R"J([{"id": "12", "name": "Quận Cầu Giấy"}])J");
                           t.answer("Project_GetList", "0", "", R"J([{"id": "41", "name": "Dự án A"}])J");
                           // The district named here is the one the district list answers with,
                           // Quận Cầu Giấy.
                           LocationSimulator::setReverseGeocodeAnswer(
                               {json{{"SubAdministrativeArea", "Quận Cầu Giấy"}, {"State", "Thành phố Hà Nội"}}});
                           // The steps have an order: open the screen, show the filter and let its
                           // short lists load, then confirm, which starts the search with the long
                           // answer. An alert from the filter's lists would otherwise mix with the
                           // one expected.
                           auto screen = t.open(7);
                           UIDriver::settle();
                           screen->showButtonOption();
                           UIDriver::settle();
                           screen->confirmMethod();
                       }},
        PastBudgetCase{"container stations drawn",
                       [](ListPastBudgetTest& t) {
                           t.answer("GetAllContainer", "0", "", repeated(station).dump());
                           // Opening the screen is enough to load the stations. The screen is kept
                           // in the fixture for the checks that follow.
                           t.screen = t.open(13);
                       },
                       [](ListPastBudgetTest& t) {
                           // Looks at the list and at the map separately, since records could be
                           // kept without being drawn or drawn without being kept.
                           EXPECT_TRUE(t.screen->arrListContainerStation().empty());
                           EXPECT_EQ(t.stationsDrawn(), 0u);
                           EXPECT_FALSE(t.screen->hud()) << "the overlay is down";
                       }},
        PastBudgetCase{"the uplink popup",
                       [](ListPastBudgetTest& t) {
                           t.answer("GetUpLinkTDInfo/", "0", "", repeated([](int i) {
                                                                     return json{{"DeviceName", "SPL-" + std::to_string(i)},
                                                                                 {"Capacity", "1:8"}};
                                                                 }).dump());
                           // The popup is opened from a map screen, and the same screen is needed
                           // later to get at the popup through its openers.
                           t.screen = t.open(1);
                           t.screen->openers()->upLinkVC("HNI/TD/1", "2", t.screen);
                       },
                       [](ListPastBudgetTest& t) {
                           auto uplink = t.screen->openers()->infoPonUplinkVC();
                           ASSERT_TRUE(uplink);
                           // The entries are unset, which differs from an empty list: the popup
                           // was not filled at all, so its table has no sections either.
                           EXPECT_FALSE(uplink->dataEntries().has_value());
                           EXPECT_EQ(uplink->tableView()->numberOfSections(), 0);
                       }},
        PastBudgetCase{"the container detail",
                       [](ListPastBudgetTest& t) {
                           // Two operations answer with stations in this case, and only the
                           // detail's answer is long.
                           t.answer("GetContainerInfo/", "0", "", repeated(station).dump());
                           // The map's own stations: a short list.
                           t.answer("GetAllContainer", "0", "", json::array({station(7)}).dump());
                           t.screen = t.open(13);
                           // Lets the map finish its own loading first. With no alert at this
                           // point, the one that comes later must belong to the detail.
                           ASSERT_TRUE(testenv::settle());
                           UIDriver::settle();
                           ASSERT_FALSE(t.driver.topAlert()) << "the map's own list fits";
                           // "7" is the id of the one station the map was given above.
                           t.screen->openers()->LoadContainerStationDetailByContainerId("7");
                       },
                       [](ListPastBudgetTest& t) {
                           EXPECT_FALSE(t.screen->openers()->containerStationVC()) << "no station panel";
                           EXPECT_FALSE(t.screen->hud()) << "the overlay is down";
                       }},
        PastBudgetCase{"checklist list",
                       [](ListPastBudgetTest& t) {
                           std::vector<json> rows;
                           // The rows differ in their name, CL0 to CL2999, and are alike
                           // otherwise.
                           for (int i = 0; i < kLongList; ++i) rows.push_back(hubtest::row("CL" + std::to_string(i), "1", "0"));
                           t.backend.onGetPrefix(hubtest::op("GetCheckListByUser2/"), hubtest::rows(rows));
                           t.show(ScreenFactory::loadNibAs<MainPOPViewController>(MainPOPViewController::kNibName));
                       }},
        PastBudgetCase{"welds' list",
                       [](ListPastBudgetTest& t) {
                           // The welds' screen also gets a role, answered briefly, so that the
                           // list is the only answer past the budget.
                           t.backend.onGetPrefix(acctest::kUserRole,
                                                 acctest::answer("0", "", json{{"userRole", "KEL"}}));
                           t.backend.onGetPrefix(acctest::kWeldPages,
                                                 acctest::answer("0", "", repeated([](int i) {
                                                                     return acctest::weldRow("W" + std::to_string(i), "0");
                                                                 })));
                           // The plan is saved before the screen is loaded, as in the other welds'
                           // cases, so it is in place when the screen starts to load.
                           ShareFunctions::savePlanData_Welding("KH-01");
                           t.show(ScreenFactory::loadNibAs<WeldingsAcceptanceGeneralViewController>(
                               WeldingsAcceptanceGeneralViewController::kNibName));
                       }},
        PastBudgetCase{"welds' list past the size limit",
                       [](ListPastBudgetTest& t) {
                           // As in the object search above, a single record with an 8000 character
                           // name is past the limit of 4096 bytes. The long list is not needed for
                           // that.
                           Settings::set(SettingKey::answerSizeLimitBytes, "4096");
                           t.backend.onGetPrefix(acctest::kUserRole,
                                                 acctest::answer("0", "", json{{"userRole", "KEL"}}));
                           t.backend.onGetPrefix(acctest::kWeldPages,
                                                 acctest::answer("0", "", json::array({acctest::weldRow(
                                                                              std::string(8000, 'W'), "0")})));
                           ShareFunctions::savePlanData_Welding("KH-01");
                           t.show(ScreenFactory::loadNibAs<WeldingsAcceptanceGeneralViewController>(
                               WeldingsAcceptanceGeneralViewController::kNibName));
                       }},
        PastBudgetCase{"a weld found by its name",
                       [](ListPastBudgetTest& t) {
                           t.backend.onGetPrefix(acctest::kUserRole,
                                                 acctest::answer("0", "", json{{"userRole", "KEL"}}));
                           // The plan's own list has one weld and fits. The long answer comes
                           // later, from the lookup by name.
                           t.backend.onGetPrefix(acctest::kWeldPages,
                                                 acctest::answer("0", "", json::array({acctest::weldRow("W1", "0")})));
                           // One suggestion, N1, gives the row that is selected at the end of this
                           // case.
                           t.backend.onGetPrefix(
                               "/DoriDararid.svc/NghiemThuHT_Cap_HN_SearchWelding/",
                               acctest::answer("0", "", json::array({{{"id", 9}, {"name", "N1"}}})));
                           t.backend.onGetPrefix("/DoriDararid.svc/NghiemThuHT_Cap_HN_GetWeldingInfoByName/",
                                                 acctest::answer("0", "", repeated([](int i) {
                                                                     // The welds share the name N1 and differ in the last
                                                                     // argument, so a lookup by that one name has 3000
                                                                     // results.
                                                                     return acctest::weldRow("N1", "0", "KH-01",
                                                                                             std::to_string(i));
                                                                 })));
                           ShareFunctions::savePlanData_Welding("KH-01");
                           t.show(ScreenFactory::loadNibAs<WeldingsAcceptanceGeneralViewController>(
                               WeldingsAcceptanceGeneralViewController::kNibName));
                           // The first load must be over and without an alert before typing
                           // starts. Otherwise an alert from the plan's list could pass for the
                           // expected one.
                           ASSERT_TRUE(testenv::settle());
                           ASSERT_FALSE(t.driver.topAlert()) << "the plan's own list fits";
                           ASSERT_TRUE(t.driver.typeText("tf_points", "N"));
                           // The suggestions have to arrive before row 0 can be selected.
                           ASSERT_TRUE(testenv::settle());
                           UIDriver::settle();
                           // Choosing the suggestion starts the lookup by name, whose answer is
                           // past the budget.
                           ASSERT_TRUE(t.driver.selectRow("tb_weldingsName", 0, 0));
                       }}),
    [](const ::testing::TestParamInfo<PastBudgetCase>& info) { return testenv::caseName(info.param.name); });

}  // namespace
