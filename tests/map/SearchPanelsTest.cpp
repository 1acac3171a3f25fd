// The place, contract and bookport recovery panels of the map search screen
// and what the screen draws from their answers.
#include <gtest/gtest.h>

#include "foundation/registries/Settings.h"
#include "tests/map/SearchViewTestSupport.h"
#include "tests/support/SubmissionChecks.h"

namespace {

// Adds two things to the map search fixture: a geocoder address on the fake backend and a reader
// for the queries sent there. The contract and bookport tests use only the inherited helpers,
// which answer service operations by name.
class SearchPanelsTest : public SearchViewTest {
protected:
    // The inherited set-up runs first. The web base URL then points at the fake backend, so place
    // searches are recorded there under /mapweb.
    void SetUp() override {
        SearchViewTest::SetUp();
        Settings::set(SettingKey::mapWebBaseUrl, backend.baseUrl() + "/mapweb");
    }
    // Gives one value for each recorded request whose path matches exactly, in the order received.
    // Repeats are kept, so the size of the result also counts the searches sent.
    std::vector<std::string> queriesTo(const std::string& path, const std::string& key) const {
        std::vector<std::string> values;
        for (const auto& r : backend.requests())
            if (r.path == path) values.push_back(r.param(key));
        return values;
    }
    // Starts with the /mapweb set in SetUp; the two must change together or the fake answer is no
    // longer matched.
    static constexpr const char* kGeocode = "/mapweb/maps/api/geocode/json";
};

}  // namespace

TEST_F(SearchPanelsTest, PlacesAreSearchedUnlessRefusedAndPinnedOnce) {
    backend.onGetPrefix(kGeocode, FakeResponse::json(R"({"results":[{"formatted_address":"12 Lê Lợi, Quận 1",
                                                        "geometry":{"location":{"lat":10.7769,"lng":106.7009}}}]})"));
    auto screen = open(2);
    auto panel = screen->searchAddressView();
    ASSERT_TRUE(panel);
    // The first entry holds the small tilde "˜", a different character from the plain "~" that the
    // accepted search below contains. The last one is spaces only.
    for (const char* refused : {"a˜b", "a@b", "(a)", "   "}) {
        SCOPED_TRACE(refused);
        panel->txt_searchbar()->setText(refused);
        panel->getAddressByName();
        // Settling gives a wrongly sent request time to arrive; without it the emptiness check
        // after the loop could pass too early.
        UIDriver::settle();
    }
    EXPECT_TRUE(queriesTo(kGeocode, "address").empty());
    // Two rounds, because a found place takes the panel off the screen and switching to mode 2
    // brings the same panel back. The second round also shows that a new pin replaces the old one.
    for (int i = 0; i < 2; ++i) {
        switchTo(screen, 2);
        // The outer spaces are dropped before sending, while the "~" inside stays: " Lê~Lợi " goes
        // out as "Lê~Lợi".
        panel->txt_searchbar()->setText(" Lê~Lợi ");
        ASSERT_TRUE(driver.tap("btn_search"));
        ASSERT_TRUE(waitUntil([&] { return !panel->view()->superview(); }));
        UIDriver::settle();
    }
    // Exactly two queries: one for each round and none from the refused texts.
    EXPECT_EQ(queriesTo(kGeocode, "address"), (std::vector<std::string>{"Lê~Lợi", "Lê~Lợi"}));
    auto markers = screen->mapView_()->markers();
    ASSERT_EQ(markers.size(), 1u) << "the last place only";
    EXPECT_EQ(markers[0]->title(), "12 Lê Lợi, Quận 1");
    EXPECT_EQ(markers[0]->snippet(), "localtion");
    EXPECT_EQ(markers[0]->iconName(), "ic_pin");
    EXPECT_EQ(screen->mapView_()->camera(), GMSCameraPosition::cameraWithLatitude(10.7769, 106.7009, 15));
}

TEST_F(SearchPanelsTest, APlaceNotFoundKeepsThePanel) {
    backend.onGetPrefix(kGeocode, FakeResponse::json(R"({"results":[]})"));
    auto screen = open(2);
    auto panel = screen->searchAddressView();
    panel->txt_searchbar()->setText("Nowhere");
    ASSERT_TRUE(driver.tap("btn_search"));
    // The request count alone turns true before the answer is handled, and the missing hud alone
    // is true before anything is sent. Together they mark a finished search.
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount() > 0 && !panel->hud(); }));
    UIDriver::settle();
    EXPECT_TRUE(panel->view()->superview());
    EXPECT_EQ(panel->txt_searchbar()->text(), "Nowhere");
}

TEST_F(SearchPanelsTest, ContractsAreSuggestedFromTheThirdCharacterAndSentAsTyped) {
    answer("GetSearchAutoContract", "0", "", R"([{"contractName":"SGH123"}])");
    auto screen = open(6);
    auto panel = screen->searchContractView();
    ASSERT_TRUE(panel);
    // With FTTH chosen, both the suggestion path and the contract path below end in /1.
    ASSERT_TRUE(driver.tap("rdBtn_FTTH"));
    // Typing adds to the field, so "SG" followed by "H" makes "SGH". Two characters send nothing;
    // the third triggers the suggestion request.
    ASSERT_TRUE(driver.typeText("txtSearchContractBar", "SG"));
    UIDriver::settle();
    EXPECT_TRUE(pathsOf("GetSearchAutoContract").empty());
    ASSERT_TRUE(driver.typeText("txtSearchContractBar", "H"));
    ASSERT_TRUE(waitUntil([&] { return !pathsOf("GetSearchAutoContract").empty(); }));
    EXPECT_EQ(pathsOf("GetSearchAutoContract").front(), "GetSearchAutoContract/SGH/1");

    answer("GetContractInfo", "0", "",
           R"J({"contractID":"77","contractName":"SGH123","cabType":"2","oDCCable":"ODC/1",
               "customerName":"Nguyễn Văn A","address":"12/3 Lê Lợi","latLng":"(10.1,106.5)"})J");
    // Setting the text replaces the typed "SGH". The two leading spaces must reach the request
    // path untouched, unlike in the place search, which trims.
    panel->txtSearchContractBar()->setText("  SGH123");
    ASSERT_TRUE(driver.tap("btnSearchContract"));
    ASSERT_TRUE(waitUntil([&] { return !screen->mapView_()->markers().empty(); }));
    EXPECT_EQ(pathsOf("GetContractInfo").back(), "GetContractInfo/  SGH123/1");
    auto marker = screen->mapView_()->markers().back();
    EXPECT_EQ(marker->title(), "SGH123");
    // The snippet joins its fields with "/", so a slash inside a field is turned into "@" to keep
    // the parts separable: "ODC/1" becomes "ODC@1" and "12/3 Lê Lợi" becomes "12@3 Lê Lợi".
    EXPECT_EQ(marker->snippet(), "SGH123/2/contractInfo/ODC@1/12@3 Lê Lợi/Nguyễn Văn A");
    EXPECT_EQ(marker->iconName(), "contract_PON.jpg");
    EXPECT_EQ(screen->mapView_()->camera(), GMSCameraPosition::cameraWithLatitude(10.1, 106.5, 15));
}

TEST_F(SearchPanelsTest, AContractWithoutAUsablePositionSaysSo) {
    // This latLng lacks the parentheses of the "(10.1,106.5)" accepted in the test above, and the
    // search ends in the positioning alert.
    answer("GetContractInfo", "0", "", R"({"contractID":"77","contractName":"X","latLng":"10.1,106"})");
    auto screen = open(6);
    screen->searchContractView()->txtSearchContractBar()->setText("X");
    ASSERT_TRUE(driver.tap("btnSearchContract"));
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->message, "Có lỗi trong quá trình định vị. Vui lòng thử lại!");
}

// The code is checked, then sent, alike from the button and from the
// keyboard's return key.
TEST_F(SearchPanelsTest, BookportRecoveryChecksTheCodeBeforeSending) {
    // The refused codes are an empty one, an inner space, a symbol and a leading space, which is
    // not trimmed away. The last row shows that accented Vietnamese letters and digits pass.
    struct Case {
        std::string code;
        std::string alert;  // "" when sent
    } cases[] = {
        {"", "Bạn chưa nhập phiếu đăng ký"},
        {"AB 12", "Phiếu đăng ký không có khoảng trắng hoặc ký tự đặc biệt"},
        {"AB#12", "Phiếu đăng ký không có khoảng trắng hoặc ký tự đặc biệt"},
        {" AB12", "Phiếu đăng ký không có khoảng trắng hoặc ký tự đặc biệt"},
        {"PhiếuĐăngKý2026", ""},
    };
    backend.on("POST", op("DestroyBookPort"), FakeResponse::json(FakeBackend::envelope("0", "Thu hồi thành công", "null")));
    auto screen = open(5);
    auto panel = screen->searchDestroyBookPortView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->currentCableType(), "0") << "ADSL to start with";
    // Returns nothing because the ASSERT macros need a void function. They leave only this lambda,
    // so the caller wraps it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    auto send = [&](const std::string& code, bool returnKey) {
        if (!returnKey) {
            panel->txtContractName()->setText(code);
            ASSERT_TRUE(driver.tap("btnDestroy"));
            return;
        }
        // A refused code may still be in the field, and typing would add to it. For the empty code
        // nothing is typed, so return is pressed on an empty field.
        panel->txtContractName()->setText("");
        if (!code.empty()) {
            ASSERT_TRUE(driver.typeText("txtContractName", code));
        }
        ASSERT_TRUE(driver.pressReturn("txtContractName"));
        EXPECT_FALSE(panel->txtContractName()->isFirstResponder()) << "the keyboard goes";
    };
    for (bool returnKey : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code + (returnKey ? ", the return key" : ", the button"));
            // Cleared for each case, so the single request expected below, or the absence of one,
            // belongs to this code alone.
            backend.clearRequests();
            ASSERT_NO_FATAL_FAILURE(send(c.code, returnKey));
            if (c.alert.empty()) {
                ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
                EXPECT_EQ(driver.topAlert()->message, "Thu hồi thành công");
                EXPECT_EQ(panel->txtContractName()->text(), "") << "a release empties the field";
                auto sent = backend.requestsTo("POST", op("DestroyBookPort"));
                ASSERT_EQ(sent.size(), 1u);
                EXPECT_NE(sent[0].body.find("\"RegCode\":\"PhiếuĐăngKý2026\""), std::string::npos) << sent[0].body;
                EXPECT_NE(sent[0].body.find("\"CabType\":\"0\""), std::string::npos) << sent[0].body;
            } else {
                // Waits for things to settle before reading the alert, so a request sent despite
                // the refusal would be seen by the check that none was recorded.
                auto shown = alertAfterSettling();
                ASSERT_TRUE(shown);
                EXPECT_EQ(shown->message, c.alert);
                EXPECT_TRUE(backend.requests().empty());
            }
            // An alert left open would satisfy the next case's wait before its own answer came.
            closeAlerts();
        }
    }
    // The cable type follows the radio button: "0" at the start, "2" once PON is chosen.
    ASSERT_TRUE(driver.tap("rdBtn_PON"));
    backend.clearRequests();
    panel->txtContractName()->setText("AB12");
    ASSERT_TRUE(driver.tap("btnDestroy"));
    ASSERT_TRUE(waitUntil([&] { return !backend.requestsTo("POST", op("DestroyBookPort")).empty(); }));
    EXPECT_NE(backend.requestsTo("POST", op("DestroyBookPort"))[0].body.find("\"CabType\":\"2\""), std::string::npos);
}

TEST_F(SearchPanelsTest, ASlowBookportRecoveryIsOneSubmissionUntilItsOutcomeIsRead) {
    backend.on("POST", op("DestroyBookPort"), FakeResponse::json(FakeBackend::envelope("0", "Thu hồi thành công", "null")));
    auto screen = makeScreen(5);
    ASSERT_TRUE(screen);
    auto menuContainer = showInContainer(screen);
    auto panel = screen->searchDestroyBookPortView();
    ASSERT_TRUE(panel);
    panel->txtContractName()->setText("AB12");

    testenv::SubmissionRow row;
    row.name = "bookport recovery";
    row.heldPath = op("DestroyBookPort");
    row.send = [&] { ASSERT_TRUE(driver.tap("btnDestroy")); };
    // Calls the handler directly, so the second attempt reaches the panel even if the button
    // cannot be tapped at that moment.
    row.sendAgain = [&] { panel->btnDestroy_TouchUpInside(); };
    row.outcome = "Thu hồi thành công";
    // Checked once the outcome is read: the accepted code must be gone from the field.
    row.afterOutcome = [&] { EXPECT_EQ(panel->txtContractName()->text(), "") << "a release empties the field"; };
    testenv::expectOneSubmission({backend, driver, *menuContainer}, row);
}

// The recovery's answer is its outcome, one alert on top: a lost session
// (code "3", or a page without the service's envelope) opens the re-sign-in
// prompt through the submission, which lasts until the sign-in answered.
TEST_F(SearchPanelsTest, ABookportRecoveryAnsweredWithALostSessionOffersTheSignIn) {
    // Each row pairs an answer with the alerts expected from it, as message and button. Code "4"
    // is a plain refusal closed with "OK"; code "3" and the page without an envelope both offer
    // "Thử Lại", the latter with the app's own message.
    const std::vector<testenv::SendAnswer> answers = {
        {"refused", testenv::envelopeAnswer("4", "Phiếu không tồn tại"), {{"Phiếu không tồn tại", "OK"}}},
        {"session lost", testenv::envelopeAnswer("3", "Mất session"), {{"Mất session", "Thử Lại"}}},
        {"no envelope", testenv::pageWithoutEnvelope(), {{"Mất session, vui lòng đăng nhập lại!", "Thử Lại"}}},
    };
    // Lets the sign-in opened from the prompt succeed, so the lost-session rows can run to their
    // end.
    backend.on("POST", op("Login"), testenv::signInAccepted());
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.name);
        // The banner held by the send before opened over its screen.
        auto screen = makeScreen(5);
        ASSERT_TRUE(screen);
        auto menuContainer = showInContainer(screen);
        auto panel = screen->searchDestroyBookPortView();
        ASSERT_TRUE(panel);
        // Registered anew in each round, as all three rows answer the same operation.
        backend.on("POST", op("DestroyBookPort"), answer.answer);
        panel->txtContractName()->setText("AB12");
        testenv::expectOutcomesInTurn({backend, driver, *menuContainer}, op("DestroyBookPort"),
                                      [&] {
                                          // The tap's result is kept so that a failure can print
                                          // its message.
                                          auto tapped = driver.tap("btnDestroy");
                                          ASSERT_TRUE(tapped) << tapped.message;
                                      },
                                      answer.outcomes);
    }
}
