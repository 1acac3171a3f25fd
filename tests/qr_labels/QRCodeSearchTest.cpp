// The object search of the label list: what each tab and technology sends,
// ticking across searches and what finishing hands back; and the label
// list's history pages.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/registries/Settings.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "platform/driver/Driver.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UISegmentedControl.h"
#include "qr_labels/QRCodeSearchViewController.h"
#include "qr_labels/QRCodeViewController.h"
#include "qr_labels/QRLabelScreens.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Both prefixes end in a slash because the arguments follow as further path segments. A search for
// "HCM" goes to this prefix plus "HCM/capngam/4", and a history page to the other prefix plus
// "1/5".
const std::string kSearchPrefix = "/DoriDararid.svc/QRCode_SearchObjectName/";
const std::string kHistoryPrefix = "/DoriDararid.svc/QRCode_GetHistoryByUser/";

// What the screen handed back, kept for the assertions after it has finished. The names stay empty
// as an optional when the screen passed no list at all, which differs from a list with no entries.
struct HandBack {
    int calls = 0;
    std::optional<std::vector<std::string>> names;
    std::string kind;
    std::string cabType;
};

class HandBackListener : public QRCodeSearchViewControllerDelegate {
public:
    // Counts each call, so a second hand-back would show as 2 instead of silently overwriting the
    // first. Only the object names are copied out of the records, since the tests compare nothing
    // else of them.
    void CloseQRCodeSearchVC(const std::optional<std::vector<std::shared_ptr<QRCodeSearchRecord>>>& list,
                             const std::string& CurrentType, const std::string& CurrentCabType) override {
        ++got.calls;
        if (list) {
            // The vector is created before the loop, so a list that is present but empty is
            // recorded as an empty vector and not as "no list".
            got.names.emplace();
            for (const auto& record : *list) got.names->push_back(record->qrCodeSearch_objectName());
        }
        got.kind = CurrentType;
        got.cabType = CurrentCabType;
    }
    HandBack got;
};

// Builds the service's answer by joining text: {"A1", "A2"} becomes two objects with the IDs "1"
// and "2". The IDs start from 1 in every answer, so A1 and B1 of two separate answers share the ID
// "1". The names go in unescaped, so they must not hold quotes or backslashes.
std::string searchAnswer(const std::vector<std::string>& names) {
    std::string list = "[";
    for (size_t i = 0; i < names.size(); ++i)
        list += (i ? "," : "") + std::string(R"({"ID": ")") + std::to_string(i + 1) + R"(", "ObjectName": ")" +
                names[i] + R"(", "StartName": "S", "EndName": "E"})";
    return FakeBackend::envelope("0", "", list + "]");
}

class QRSearchScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
        registerQRLabelScreens();
        // The object proxy is reached through a shared instance, so the flag is cleared here. A
        // "true" read at the end of a test can then only come from that test's own btnFinish.
        ShareData::instance()->objectProxy()->setFlagSelectCode_finish("");
        search = ScreenFactory::loadNibAs<QRCodeSearchViewController>(QRCodeSearchViewController::kNibName);
        listener = std::make_shared<HandBackListener>();
        search->setDelegate(listener);
        search->setStatusConectPrinter("Thiết bị của bạn đã kết nối với Brother PT-E550W\nTạo nhãn QRCode với băng 18mm");
        window = std::make_shared<UIWindow>();
        window->setRootViewController(search);
        window->makeKeyAndVisible();
        settle();
    }
    // Takes the screen off the window while the backend, driver and listener still exist, since
    // the members are destroyed only after this runs.
    void TearDown() override { window->setRootViewController(nullptr); }
    // Every answer handled and the main queue drained.
    void settle() {
        // A failed ASSERT in a void helper leaves only the helper. The calling test goes on, with
        // the failure recorded.
        ASSERT_TRUE(testenv::settle());
        UIDriver::settle();
    }
    // Types the text (or replaces the whole text) and lets the answers of
    // its keystrokes arrive.
    // Each letter typed searches; the search of the whole text is the one
    // that counts, however late the earlier ones arrive.
    void typeName(const std::string& text, bool replace = false) {
        // The count is taken before typing, so requests of an earlier step cannot satisfy the wait
        // below.
        size_t before = backend.requestCount();
        ASSERT_TRUE(replace ? driver.replaceText("searchBar", text) : driver.typeText("searchBar", text));
        ASSERT_TRUE(backend.waitForRequests(before + 1));
        // Mirrors what the search bar now holds: typing appends, replacing overwrites. After
        // typeName("A") and typeName("B") it is "AB", and that whole text is the name waited for.
        typed_ = replace ? text : typed_ + text;
        // The searches of the first letters may arrive after the last one:
        // wait until every one has had its answer.
        ASSERT_TRUE(testenv::pumpUntil([&] { return !searchesFor(typed_).empty(); }));
        settle();
    }
    // The searches sent for that name: the segments after the operation.
    std::vector<std::vector<std::string>> searchesFor(const std::string& name) const {
        // A path such as "/DoriDararid.svc/QRCode_SearchObjectName/HCM/capngam/4" splits into
        // service, operation, name and codes, so index 2 is the name. The result for it is {"HCM",
        // "capngam", "4"}. The match is exact: the searches for "H" and "HC" are not counted for
        // "HCM".
        std::vector<std::vector<std::string>> out;
        for (const auto& request : backend.requests()) {
            auto segments = request.segments();
            if (segments.size() > 2 && segments[2] == name)
                out.emplace_back(segments.begin() + 2, segments.end());
        }
        return out;
    }
    std::vector<std::string> lastSearch() const {
        // Skips the service and the operation. A request with at least two segments must already
        // have arrived, which is why the caller waits for one first.
        auto segments = backend.lastRequest().segments();
        return std::vector<std::string>(segments.begin() + 2, segments.end());
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (const auto& record : search->searchResults()) out.push_back(record->qrCodeSearch_objectName());
        return out;
    }

    FakeBackend backend;
    UIDriver driver;
    std::string typed_;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<QRCodeSearchViewController> search;
    std::shared_ptr<HandBackListener> listener;
};

}  // namespace

TEST_F(QRSearchScreenTest, EachTabAndTechnologySendsItsCodesAndPlacesItsBars) {
    // The prefix stops before the name, so this one answer serves every text typed and every pair
    // of codes in the test.
    backend.onGetPrefix(kSearchPrefix, FakeResponse::json(searchAnswer({"X"})));
    EXPECT_EQ(search->lblStatusConectPrinter()->text(),
              "Thiết bị của bạn đã kết nối với Brother PT-E550W\nTạo nhãn QRCode với băng 18mm");
    EXPECT_TRUE(search->viewADSL_FTTH_PON()->isHidden());
    typeName("HCM");
    // No tab has been tapped yet, so these are the codes the screen starts with. Comparing the
    // whole list also proves that the full text was searched exactly once.
    EXPECT_EQ(searchesFor("HCM"), (std::vector<std::vector<std::string>>{{"HCM", "capngam", "4"}}));
    // The bars move in steps of a third of the screen's width, so the expected positions are 0,
    // one third or two thirds whatever the simulated device.
    CGFloat third = SiUtils::getScreenFrameSize().width / 3;
    struct Case {
        const char* button;
        std::vector<std::string> sent;
        bool technologyShown;
        CGFloat blueX;
        CGFloat grayX;
    };
    // The order of the cases matters, because each starts from the state the one before left.
    // btnFTTH sends "caphatang" or "doituong" depending on the tab tapped earlier. After btnADSL
    // has chosen "0", btnDoiTuong sends "2" again, so changing the tab resets the technology. The
    // last case returns to the starting codes with the technology row folded to height 0.
    const std::vector<Case> cases = {
        {"btnCapHaTang", {"HCM", "caphatang", "2"}, true, third, 2 * third},
        {"btnFTTH", {"HCM", "caphatang", "1"}, true, third, third},
        {"btnADSL", {"HCM", "caphatang", "0"}, true, third, 0},
        {"btnDoiTuong", {"HCM", "doituong", "2"}, true, 2 * third, 2 * third},
        {"btnFTTH", {"HCM", "doituong", "1"}, true, 2 * third, third},
        {"btnCapNgam", {"HCM", "capngam", "4"}, false, 0, third},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        size_t before = backend.requestCount();
        ASSERT_TRUE(driver.tap(c.button));
        ASSERT_TRUE(backend.waitForRequests(before + 1));
        settle();
        EXPECT_EQ(lastSearch(), c.sent);
        EXPECT_EQ(search->viewADSL_FTTH_PON()->isHidden(), !c.technologyShown);
        EXPECT_EQ(search->viewGray()->isHidden(), !c.technologyShown);
        EXPECT_EQ(search->heightViewADSL_FTTH_PONConst()->constant(), c.technologyShown ? 35 : 0);
        EXPECT_EQ(search->viewBlue()->frame().origin.x, c.blueX);
        // The gray bar is hidden together with the technology row, so its position is compared
        // only while it is shown.
        if (c.technologyShown) {
            EXPECT_EQ(search->viewGray()->frame().origin.x, c.grayX);
        }
    }
}

TEST_F(QRSearchScreenTest, TicksStayAcrossSearchesAndGoBackWithTheTabsKindAndCableType) {
    // The slash after each letter limits the answer to exactly that name. "Z" gets a successful
    // answer with an empty list, which is not the same as a failed request.
    backend.onGetPrefix(kSearchPrefix + "A/", FakeResponse::json(searchAnswer({"A1", "A2"})));
    backend.onGetPrefix(kSearchPrefix + "B/", FakeResponse::json(searchAnswer({"B1"})));
    backend.onGetPrefix(kSearchPrefix + "Z/", FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
    // Both taps come before any text, so they only set the state that the later searches and the
    // hand-back use: the "caphatang" tab with technology "1".
    ASSERT_TRUE(driver.tap("btnCapHaTang"));
    ASSERT_TRUE(driver.tap("btnFTTH"));
    typeName("A");
    ASSERT_TRUE(driver.selectRowWithText("A2"));
    EXPECT_EQ(search->tblSearchResult()->cellForRowAtIndexPath({0, 1})->accessoryType(),
              UITableViewCellAccessoryCheckmark);
    // A name that matches nothing leaves the earlier rows on screen.
    typeName("Z", true);
    EXPECT_EQ(rows(), (std::vector<std::string>{"A1", "A2"}));
    typeName("B", true);
    EXPECT_EQ(rows(), (std::vector<std::string>{"B1"}));
    ASSERT_TRUE(driver.selectRowWithText("B1"));
    // A second tap takes the tick away again.
    ASSERT_TRUE(driver.selectRowWithText("B1"));
    // The third tap on B1 ticks it again: on, off, on. It must therefore be among the names handed
    // back.
    ASSERT_TRUE(driver.selectRowWithText("B1"));
    ASSERT_TRUE(driver.tap("btnFinish"));
    settle();
    EXPECT_EQ(listener->got.calls, 1);
    // A2 comes first because it was ticked first, although its row left the table when the search
    // for "B" was answered. The ticks are thus kept apart from the rows.
    EXPECT_EQ(listener->got.names, (std::vector<std::string>{"A2", "B1"}));
    EXPECT_EQ(listener->got.kind, "cable");
    EXPECT_EQ(listener->got.cabType, "1");
    EXPECT_EQ(ShareData::instance()->objectProxy()->flagSelectCode_finish(), "true");
}

// A tab was chosen, yet the kind and the cable type come back empty along with the missing list:
// without a tick the choice of tab is not reported. The delegate is still called once.
TEST_F(QRSearchScreenTest, FinishingWithoutTicksHandsBackNothing) {
    ASSERT_TRUE(driver.tap("btnDoiTuong"));
    ASSERT_TRUE(driver.tap("btnFinish"));
    settle();
    EXPECT_EQ(listener->got.calls, 1);
    EXPECT_FALSE(listener->got.names.has_value());
    EXPECT_EQ(listener->got.kind, "");
    EXPECT_EQ(listener->got.cabType, "");
    // Before anything is typed, a tab asks nothing.
    EXPECT_EQ(backend.requestCount(), 0u);
}

// The second typeName makes the text "AB", whose search is answered with status 500. Unlike the
// empty answer for "Z" in the test above, which left the rows alone, a failed request clears them.
// The tick on A1 must survive both.
TEST_F(QRSearchScreenTest, ATransportFailureEmptiesTheRowsButKeepsTheTicks) {
    backend.onGetPrefix(kSearchPrefix + "A/", FakeResponse::json(searchAnswer({"A1"})));
    backend.onGetPrefix(kSearchPrefix + "AB/", FakeResponse::withStatus(500));
    typeName("A");
    ASSERT_TRUE(driver.selectRowWithText("A1"));
    typeName("B");
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_TRUE(rows().empty());
    ASSERT_TRUE(search->selectedResults());
    EXPECT_EQ(search->selectedResults()->size(), 1u);
}

namespace {

// Numbers the rows from the first one given, so consecutive pages can be told apart:
// historyAnswer(6, 2) holds H6 and H7 with the qrIDs 6 and 7.
std::string historyAnswer(int first, int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + std::string(R"({"qrID": ")") + std::to_string(first + i) + R"(", "code": "H)" +
                std::to_string(first + i) + R"(", "status": "Đã in", "type": "cable", "cabType": "4"})";
    return FakeBackend::envelope("0", "", list + "]");
}

class QRHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
        registerQRLabelScreens();
        screen = ScreenFactory::loadNibAs<QRCodeViewController>(QRCodeViewController::kNibName);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(UINavigationController::create(screen));
        window->makeKeyAndVisible();
        settle();
    }
    void TearDown() override { window->setRootViewController(nullptr); }
    // Every answer handled and the main queue drained.
    void settle() {
        ASSERT_TRUE(testenv::settle());
        UIDriver::settle();
    }
    std::vector<std::string> historyPaths() const {
        std::vector<std::string> out;
        // Searching backwards from position 0 is a test for "starts with". What is left after the
        // prefix is the page and its size, so the first page reads "1/5".
        for (const auto& request : backend.requests())
            if (request.path.rfind(kHistoryPrefix, 0) == 0) out.push_back(request.path.substr(kHistoryPrefix.size()));
        return out;
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& record : screen->arrayHistoryValue()) out.push_back(record->qrCode_code());
        return out;
    }

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<QRCodeViewController> screen;
};

}  // namespace

// Page 2 brings only two rows, fewer than the five asked for, and the next scroll still asks for
// page 3. The empty third page adds nothing, which leaves 5 + 2 = 7 rows.
TEST_F(QRHistoryTest, PagesGrowWithEachScrollAndAnEmptyPageKeepsTheRows) {
    backend.on("GET", kHistoryPrefix + "1/5", FakeResponse::json(historyAnswer(1, 5)));
    backend.on("GET", kHistoryPrefix + "2/5", FakeResponse::json(historyAnswer(6, 2)));
    backend.on("GET", kHistoryPrefix + "3/5", FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
    // A pull on the local list asks nothing.
    ASSERT_TRUE(driver.pullToRefresh("tblQRCode"));
    settle();
    EXPECT_TRUE(historyPaths().empty());
    ASSERT_TRUE(driver.selectSegment("segmentQRCode", 1));
    settle();
    EXPECT_EQ(shown(), (std::vector<std::string>{"H1", "H2", "H3", "H4", "H5"}));
    // The table is settled after each scroll, so the second one starts from the end of the seven
    // rows and asks for page 3 instead of repeating page 2.
    ASSERT_TRUE(driver.scrollToEnd("tblQRCode"));
    settle();
    ASSERT_TRUE(driver.scrollToEnd("tblQRCode"));
    settle();
    EXPECT_EQ(historyPaths(), (std::vector<std::string>{"1/5", "2/5", "3/5"}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"H1", "H2", "H3", "H4", "H5", "H6", "H7"}));
    // History rows cannot be deleted, and a tap chooses nothing.
    EXPECT_FALSE(screen->canEditRowAtIndexPath(screen->tblQRCode(), NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(driver.selectRow("tblQRCode", 0, 0));
    EXPECT_EQ(screen->arrayHistoryValue()[0]->qrCode_status(), "Đã in");
    // A pull starts again from page 1.
    ASSERT_TRUE(driver.pullToRefresh("tblQRCode"));
    settle();
    EXPECT_EQ(historyPaths().back(), "1/5");
    // The seven rows have been replaced by the five of page 1, not added to: a list that kept the
    // old rows would hold twelve.
    EXPECT_EQ(shown().size(), 5u);
}

// The answer is valid JSON with status 200 but lacks the service's envelope. The history list
// treats that as a lost session and offers two buttons instead of a plain error.
TEST_F(QRHistoryTest, ALostSessionOffersTheSignIn) {
    backend.on("GET", kHistoryPrefix + "1/5", FakeResponse::json(R"({"Other": 1})"));
    ASSERT_TRUE(driver.selectSegment("segmentQRCode", 1));
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "Mất session, vui lòng đăng nhập lại!");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Đăng nhập", "Cancel"}));
}
