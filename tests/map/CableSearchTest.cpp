// The cable search panel: modes and types, the radius field, name and
// radius searches and their answers, and the base map's scan hook.
#include <gtest/gtest.h>

#include "foundation/controls/CustomUISearchbar.h"
#include "map/ShareDataSearch.h"
#include "tests/map/PopupTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Drives the cable search panel with simulated taps and typing against a scripted backend, then
// checks the requests sent, the alerts shown and what the panel's delegate receives. The recording
// delegate turns a callback into one line of text in found, so a single vector comparison covers
// the number, order and content of the answers. The fixture opens the panel before a test body
// runs. A test scripts its answers first, starts a search and waits until found is filled or the
// hud is gone, because the answers arrive asynchronously. An empty found therefore means that the
// owner was told nothing.
class RecordingCableOwner : public SearchCableDelegate {
public:
    std::vector<std::string> found;
    void searchCableResult(const std::shared_ptr<CableLineRecord>& record) override {
        found.push_back("cable " + record->c_CableID());
    }
    void searchCabbleResultByRadius(const std::vector<std::shared_ptr<CableLineRecord>>& list,
                                    const std::string& latlng, const std::string& radius) override {
        found.push_back(std::to_string(list.size()) + " cables around " + latlng + " within " + radius);
    }
};

class CableSearchTest : public PopupTest {
protected:
    // The base set-up has to come first, since it provides the openers that make the panel. A test
    // that taps no type button searches with type "2", which is why "/2" ends several of the
    // expected paths.
    void SetUp() override {
        PopupTest::SetUp();
        cableOwner = std::make_shared<RecordingCableOwner>();
        panel = openers->createSearchCableOption(cableOwner);
        UIDriver::settle();
    }
    // Sends the panel's search as the keyboard's search key does.
    void search() {
        // Acts on the field itself instead of looking up an outlet on screen, so a loop can search
        // again with the same panel after an earlier search.
        panel->txt_SearcCablehBar()->simulateSearchButton();
        UIDriver::settle();
        // The result is not asserted. A hud that stays up does not fail here but in the
        // expectations that follow, so tests that care check hud() themselves.
        waitUntil([&] { return !panel->hud(); });
        UIDriver::settle();
    }
    std::shared_ptr<RecordingCableOwner> cableOwner;
    std::shared_ptr<SearchCableViewController> panel;
};

}  // namespace

TEST_F(CableSearchTest, ThePanelSlidesInUnderTheNavigationBar) {
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->view()->superview(), host->navigationController()->view());
    // Moves the test clock on by a quarter of a second before the frame is read, so that the
    // position checked is where the slide ends and not a point on the way.
    Clock::advance(0.25);
    EXPECT_EQ(panel->view()->frame().origin.y, 64);
    EXPECT_EQ(panel->view()->frame().size.width, 375);
    EXPECT_EQ(panel->currentObjectType(), "cable");
    EXPECT_EQ(panel->currentCableType(), "2");
    // No mode is chosen at first, yet a search then goes by name: the name search tests tap no
    // mode button.
    EXPECT_FALSE(panel->currentSearchType());
    // Compares pointers: a second call hands back the same panel, so its state carries over from
    // one opening to the next.
    EXPECT_EQ(openers->createSearchCableOption(cableOwner), panel) << "made once";
}

TEST_F(CableSearchTest, ModesAndTypesAreRadioButtons) {
    // "9" is none of the codes the type buttons write, so it shows whether a tap on a mode button
    // overwrites the shared type. The panel's own type is already "2" here while the shared one
    // stays "9".
    ShareDataSearch::instance()->setSavecabletype("9");
    ASSERT_TRUE(driver.tap("btn_searchRadius"));
    EXPECT_EQ(panel->currentSearchType(), "btn_searchRadius");
    EXPECT_EQ(panel->txt_SearcCablehBar()->placeholder(), "Nhập bán kính ( <= 500 m)");
    EXPECT_EQ(panel->txt_SearcCablehBar()->keyboardType(), UIKeyboardTypeNumberPad);
    EXPECT_EQ(ShareDataSearch::instance()->savecabletype(), "9") << "no type chosen yet";
    ASSERT_TRUE(driver.tap("btn_searchCable"));
    EXPECT_EQ(panel->currentSearchType(), "btn_searchCable");
    EXPECT_EQ(panel->txt_SearcCablehBar()->placeholder(), "Nhập tên đối tượng");
    EXPECT_FALSE(panel->btn_searchRadius()->isSelected());
    // Asked of the button that is not selected, so this also shows that the two modes form one
    // group whose members know the current choice.
    EXPECT_EQ(panel->btn_searchRadius()->selectedButton(), panel->btn_searchCable());

    // A tap must set the code in the panel and in the shared data alike. The codes are not
    // consecutive: 2 is followed by 4.
    for (auto [outlet, code] : std::vector<std::pair<std::string, std::string>>{
             {"btn_ADSL", "0"}, {"btn_FTTH", "1"}, {"btn_PON", "2"}, {"btn_CAPNGAM", "4"}}) {
        SCOPED_TRACE(outlet);
        ASSERT_TRUE(driver.tap(outlet));
        EXPECT_EQ(panel->currentCableType(), code);
        EXPECT_EQ(ShareDataSearch::instance()->savecabletype(), code);
        EXPECT_EQ(panel->btn_ADSL()->selectedButton(), panel->typeButtonOf(code));
    }
    // The loop ended on btn_CAPNGAM, so that is the button drawn as selected.
    EXPECT_NE(driver.renderScreen().find("radio button 'btn_CAPNGAM': \"Cáp ngầm\" (selected)"), std::string::npos);
    panel->needEnableButtonsObject(false);
    EXPECT_FALSE(panel->btn_FTTH()->isEnabled());
}

TEST_F(CableSearchTest, TheRadiusFieldStopsAt500) {
    ASSERT_TRUE(driver.tap("btn_searchRadius"));
    ASSERT_TRUE(driver.typeText("txt_SearcCablehBar", "50"));
    // 50 followed by 1 would make 501, above 500, so the key is refused and the text stays 50. A 0
    // in its place makes 500, which is just allowed, and one more 0 would make 5000.
    ASSERT_TRUE(driver.typeText("txt_SearcCablehBar", "1"));
    EXPECT_EQ(panel->txt_SearcCablehBar()->text(), "50");
    ASSERT_TRUE(driver.typeText("txt_SearcCablehBar", "0"));
    EXPECT_EQ(panel->txt_SearcCablehBar()->text(), "500");
    ASSERT_TRUE(driver.typeText("txt_SearcCablehBar", "0"));
    EXPECT_EQ(panel->txt_SearcCablehBar()->text(), "500");

    // Empties the field, three characters for "500", to try a start that leaves no room for a
    // third digit: 510 is the smallest number that begins with 51.
    ASSERT_TRUE(driver.deleteBackward("txt_SearcCablehBar", 3));
    ASSERT_TRUE(driver.typeText("txt_SearcCablehBar", "51"));
    EXPECT_EQ(panel->txt_SearcCablehBar()->text(), "51");
    ASSERT_TRUE(driver.typeText("txt_SearcCablehBar", "0"));
    EXPECT_EQ(panel->txt_SearcCablehBar()->text(), "51") << "after 51 only deletions";
    ASSERT_TRUE(driver.deleteBackward("txt_SearcCablehBar"));
    EXPECT_EQ(panel->txt_SearcCablehBar()->text(), "5");
    // The field held three characters at "500", a length at which name mode asks for suggestions.
    EXPECT_EQ(backend.requestCount(), 0u) << "no suggestions in radius mode";
}

TEST_F(CableSearchTest, ANameSearchSendsTheNameAndHandsTheCableToTheOwner) {
    answer("SearchCableByName/", "0", "", R"({"CableID":"88","Name":"AB=>C/D"})");
    ASSERT_TRUE(driver.typeText("txt_SearcCablehBar", "AB=>C/D"));
    ASSERT_TRUE(driver.tap("btn_Search"));
    ASSERT_TRUE(waitUntil([&] { return !cableOwner->found.empty(); }));
    // Typing a name of this length can also ask for suggestions, so the searches are picked out by
    // prefix before they are compared.
    std::vector<std::string> searches;
    for (const auto& path : operationPaths())
        if (path.rfind("SearchCableByName/", 0) == 0) searches.push_back(path);
    // The name is rewritten to fit into one path segment: "=>" becomes "@@" and "/" becomes "@",
    // so AB=>C/D travels as AB@@C@D.
    EXPECT_EQ(searches, std::vector<std::string>{"SearchCableByName/AB@@C@D/2"});
    EXPECT_EQ(cableOwner->found, std::vector<std::string>{"cable 88"});
    EXPECT_FALSE(panel->view()->superview()) << "the panel leaves after the answer";
    EXPECT_FALSE(panel->hud());
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(CableSearchTest, RefusedNamesAreNotSent) {
    // A lone "=" is refused, although the pair "=>" is accepted and rewritten in a name search.
    for (const char* name : {"A=B", "A?", "C(1)", "x|y", "$5"}) {
        SCOPED_TRACE(name);
        panel->txt_SearcCablehBar()->setText(name);
        search();
    }
    for (const auto& path : operationPaths()) EXPECT_EQ(path.rfind("SearchCableByName", 0), std::string::npos);
    // The refusal is silent: no request and no alert either.
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(CableSearchTest, TheAnswersOfANameSearch) {
    // One row is an answer of the service and the alert it must lead to. With code 0 a CableID of
    // "0" or null both count as not found.
    struct Case {
        const char* code;
        const char* result;
        const char* title;
        const char* message;
        std::vector<std::string> buttons;
    } cases[] = {
        {"0", R"({"CableID":"0"})", "Thông Báo", "Không tìm thấy đối tượng!", {"OK"}},
        {"0", R"({"CableID":null})", "Thông Báo", "Không tìm thấy đối tượng!", {"OK"}},
        {"3", "null", "Thông Báo", "Mất session, vui lòng đăng nhập lại!", {"Đăng nhập", "Cancel"}},
        {"7", "null", "Thông Báo", "Cáp đã bị xoá", {"OK"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The same service message goes out with every row, but only code 7 displays it. The other
        // rows thus prove that the panel uses its own texts for them.
        answer("SearchCableByName/", c.code, "Cáp đã bị xoá", c.result);
        panel->txt_SearcCablehBar()->setText("C-01");
        search();
        auto shown = driver.topAlert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, c.title);
        EXPECT_EQ(shown->message, c.message);
        EXPECT_EQ(shown->buttons, c.buttons);
        EXPECT_TRUE(cableOwner->found.empty());
        // Without this the next round's topAlert could still find the alert of this one.
        closeAlerts();
    }
}

TEST_F(CableSearchTest, SignInAgainPresentsTheSignInScreen) {
    answer("SearchCableByName/", "3", "", "null");
    // The sign-in screen asks for the version as it loads: the current one.
    answerVersion("1");
    panel->txt_SearcCablehBar()->setText("C-01");
    search();
    expectSignInAfterDangNhap();
}

TEST_F(CableSearchTest, ANameSearchOfflineOrFailingSaysSo) {
    Reachability::setStatus(NotReachable);
    panel->txt_SearcCablehBar()->setText("C-01");
    search();
    expectNoNetworkAlert();
    // Being offline is noticed before anything is sent.
    EXPECT_EQ(backend.requestCount(), 0u);
    closeAlerts();

    // Back online, so that the second search gets past the offline check and fails in the
    // transport instead, which has a different text.
    Reachability::setStatus(ReachableViaWiFi);
    backend.onGetPrefix(op("SearchCableByName/"), FakeResponse::dropped());
    search();
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Kết nối service không thành công. Bạn kiểm tra lại internet nhé.");
    EXPECT_FALSE(panel->hud());
    EXPECT_FALSE(panel->view()->superview());
}

TEST_F(CableSearchTest, ARadiusSearchAroundTheDevice) {
    answer("GetCablineSurveyByRadius/", "0", "", R"([{"CableID":"1"},{"CableID":"2"}])");
    ASSERT_TRUE(driver.tap("btn_searchRadius"));
    ASSERT_TRUE(driver.tap("btn_FTTH"));
    // The position is given with a space after the comma, and both the path and the owner's text
    // have it without one.
    panel->setMylocation("(10.800000, 106.600000)");
    ASSERT_TRUE(driver.typeText("txt_SearcCablehBar", "300"));
    ASSERT_TRUE(driver.tap("btn_Search"));
    ASSERT_TRUE(waitUntil([&] { return !cableOwner->found.empty(); }));
    // The whole list of paths is compared, so typing the radius must not have sent anything. The
    // final 1 is the code of btn_FTTH.
    EXPECT_EQ(operationPaths(), std::vector<std::string>{"GetCablineSurveyByRadius/300/(10.800000,106.600000)/1"});
    EXPECT_EQ(cableOwner->found,
              std::vector<std::string>{"2 cables around (10.800000,106.600000) within 300"});
    EXPECT_FALSE(panel->view()->superview());
}

TEST_F(CableSearchTest, RadiusSearchEdges) {
    ASSERT_TRUE(driver.tap("btn_searchRadius"));
    // No position yet.
    search();
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Có lỗi trong quá trình định vị. Vui lòng thử lại!");
    EXPECT_EQ(backend.requestCount(), 0u);
    closeAlerts();

    // An empty radius goes as 0; an empty list is said.
    answer("GetCablineSurveyByRadius/", "0", "", "[]");
    panel->setMylocation("(10.8, 106.6)");
    search();
    EXPECT_EQ(operationPaths(), std::vector<std::string>{"GetCablineSurveyByRadius/0/(10.8,106.6)/2"});
    auto shown = driver.topAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Thông Báo");
    EXPECT_EQ(shown->message, "Không tìm thấy cáp!");
    EXPECT_EQ(shown->buttons, std::vector<std::string>{"Đồng ý"});
    closeAlerts();

    // Above 500 nothing is sent.
    backend.clearRequests();
    // Setting the text directly goes round the limit on typed digits, so this reaches the check
    // made by the search itself.
    panel->txt_SearcCablehBar()->setText("501");
    search();
    EXPECT_EQ(backend.requestCount(), 0u);

    // A transport failure is reported by kind.
    backend.onGetPrefix(op("GetCablineSurveyByRadius/"), FakeResponse::withStatus(503));
    panel->txt_SearcCablehBar()->setText("100");
    search();
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Không thấy phản hồi từ server.(Service's busy)");
    EXPECT_FALSE(panel->hud());
}

TEST_F(CableSearchTest, SuggestionsFromTheThirdCharacterAndAChosenOneIsSearched) {
    answer("AutoNameList/", "0", "", R"([{"ObjectName":"HNI-C01"},{"ObjectName":"HNI-C02"}])");
    // Two characters ask for nothing; the third one, typed separately, triggers the request.
    ASSERT_TRUE(driver.typeText("txt_SearcCablehBar", "HN"));
    EXPECT_EQ(backend.requestCount(), 0u);
    ASSERT_TRUE(driver.typeText("txt_SearcCablehBar", "I"));
    ASSERT_TRUE(waitUntil([&] { return panel->objectNameList().size() == 2; }));
    // The path carries the typed text, the cable type and the object type, here the panel's
    // defaults.
    EXPECT_EQ(operationPaths(), std::vector<std::string>{"AutoNameList/HNI/2/cable"});
    EXPECT_FALSE(panel->tableView()->isHidden());
    EXPECT_EQ(panel->tableView()->heightForRow({0, 0}), 40);
    ASSERT_TRUE(driver.selectRowWithText("HNI-C02"));
    EXPECT_TRUE(panel->tableView()->isHidden());
    EXPECT_EQ(panel->txt_SearcCablehBar()->text(), "HNI-C02");
    EXPECT_EQ(panel->txt_SearcCablehBar()->searchText(), "HNI-C02");
}

TEST_F(CableSearchTest, CancelTakesThePanelAway) {
    ASSERT_TRUE(driver.tap("btn_Cancel"));
    EXPECT_FALSE(panel->view()->superview());
    // The returned panel is ignored because it is the one the fixture already holds.
    openers->createSearchCableOption(cableOwner);
    EXPECT_TRUE(panel->view()->superview()) << "each opening adds it again";
}

TEST_F(CableSearchTest, TheBaseMapsScanHookSearchesTheTextAsAPONCable) {
    answer("SearchCableByName/", "0", "", R"({"CableID":"42","Name":"C-HNI-0042"})");
    // The wait below looks for exactly one request, so earlier ones must not count.
    backend.clearRequests();
    host->CloseQRCodeReaderVC("C-HNI-0042");
    // The request is tested first: the search view is touched only after it was sent, and a
    // missing hud before that would not mean that the search is over.
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount() == 1 && !host->searchCableView()->hud(); }));
    auto scanned = std::dynamic_pointer_cast<SearchCableViewController>(host->searchCableView());
    ASSERT_TRUE(scanned);
    EXPECT_EQ(scanned->txt_SearcCablehBar()->text(), "C-HNI-0042");
    EXPECT_EQ(scanned->currentCableType(), "2");
    // The map itself is the delegate here, not the fixture's cableOwner.
    EXPECT_EQ(scanned->delegate(), host);
    EXPECT_EQ(operationPaths(), std::vector<std::string>{"SearchCableByName/C-HNI-0042/2"});
    EXPECT_FALSE(driver.topAlert());
}
