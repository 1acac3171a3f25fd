/*
 * Checks the notification client against a local fake server: what its calls send, how answers are
 * read and how failures are reported. The fixture writes the server's address into Settings and
 * takes the client from the shared registry. A typical test sets an answer, makes a call, pumps
 * the run loop until an Outcome has counted a callback, and then compares the recorded request and
 * the values handed over. The pumping is needed because callbacks arrive later than the call
 * returns. Settings, registry and installed hooks outlive a single test, so SetUp writes the
 * addresses again and TearDown removes the hooks.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/records/NotificationRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/records/UserRecords.h"
#include "foundation/helper/VeveHelper.h"
#include "notifications/NotificationProxy.h"
#include "notifications/NotificationServices.h"
#include "objects/CheckListRecord.h"
#include "platform/driver/Driver.h"
#include "platform/core/Foundation.h"
#include "platform/ui/UIKit.h"
#include "shell/NotificationBadge.h"
#include "shell/PushRegistration.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// SetUp stores this value in Settings. The header checks expect it in requests to the notification
// service, and the log test expects it to be absent from the lines written.
constexpr const char* kAuthorization = "0123456789abcdef0123456789abcdef01234567";
// Joined to the fake server's base address, this gives the full address; the checks on recorded
// paths use it without the host.
const std::string kService = "/apis/notification/api/tavelin/notification/m";

// A bare root controller, so that the window has a screen over which an alert can be shown.
class RootScreen : public UIViewController {
public:
    std::string screenName() const override { return "RootScreen"; }
};

// Every callback of one call.
struct Outcome {
    // Counters instead of flags, so that a callback that fires twice shows up as 2 and one of each
    // kind as a total of 2.
    int completions = 0;
    int errors = 0;
    std::string code;
    std::string message;
    NSError error;
    int total() const { return completions + errors; }
};

class NotificationProxyTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, and with it a new fake server, so the addresses
    // are written again before a call can use them. The main service gets the same host with its
    // own path. Window and root are members because they have to live as long as the test.
    void SetUp() override {
        Settings::set(SettingKey::notificationBaseUrl, backend.baseUrl());
        Settings::set(SettingKey::notificationAuthorization, kAuthorization);
        Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
        root = std::make_shared<RootScreen>();
        window = std::make_shared<UIWindow>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        UIDriver::settle();
        proxy = ShareData::instance()->notificationProxy();
    }
    // The two hooks are global. StartUpInstallsTheBadgeAndTokenRequests begins by expecting that
    // no badge request is installed, so a hook left behind would break it, depending on the order
    // of the tests.
    void TearDown() override {
        NotificationBadge::setRequest(nullptr);
        PushRegistration::setTokenRequest(nullptr);
    }

    void answer(const std::string& method, const std::string& operation, const std::string& body, int status = 200) {
        // Operations are named without a leading slash, so "list" becomes the service path
        // followed by "/list".
        backend.on(method, kService + "/" + operation, FakeResponse::json(body, status));
    }
    bool settle(const Outcome& outcome) {
        // Waits for the first callback and then lets the loop run on, so that a second one would
        // still be counted. The result is false when no callback came in time; callers assert on
        // it before reading what was handed over.
        bool done = testenv::pumpUntil([&] { return outcome.total() > 0; });
        testenv::settle();
        return done;
    }
    RecordedRequest onlyRequest() {
        // Relies on the request log being empty before the call, which is why the loops over cases
        // clear it first.
        EXPECT_EQ(backend.requestCount(), 1u);
        return backend.lastRequest();
    }

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<RootScreen> root;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<NotificationProxy> proxy;
};

// The headers every request to the notification service carries.
void expectServiceHeaders(const RecordedRequest& request) {
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization-Tavelin-Notification"), kAuthorization);
}

}  // namespace

TEST_F(NotificationProxyTest, TheRegistryHoldsOneClient) {
    // Two lookups must give the same object. Two null pointers would be equal as well, hence the
    // second check.
    EXPECT_EQ(ShareData::instance()->notificationProxy(), proxy);
    ASSERT_NE(proxy, nullptr);
}

TEST_F(NotificationProxyTest, RequestFactoriesAddressTheServiceWithItsHeaders) {
    // The operation is passed with its query already attached, and the factory must join it to the
    // address unchanged. Nothing is waited for here: only the prepared request is examined.
    auto get = proxy->httpGet("badge?tave_account=nv.an");
    ASSERT_TRUE(get->request());
    EXPECT_EQ(get->fullUrl(), backend.baseUrl() + kService + "/badge?tave_account=nv.an");
    EXPECT_EQ(get->request()->HTTPMethod(), "GET");
    // The interval is in seconds, as for any NSURLRequest, and is the same for GET and POST.
    EXPECT_EQ(get->request()->timeoutInterval(), 15);
    // A header that is not set reads as an empty optional, so the expected text is wrapped in an
    // optional too and an absent header cannot pass for an empty one.
    EXPECT_EQ(get->request()->valueForHTTPHeaderField("Content-Type"), std::optional<std::string>("application/json"));
    EXPECT_EQ(get->request()->valueForHTTPHeaderField("Authorization-Tavelin-Notification"),
              std::optional<std::string>(kAuthorization));
    auto post = proxy->httpPOST("list", R"({"page_num":1})");
    EXPECT_EQ(post->fullUrl(), backend.baseUrl() + kService + "/list");
    EXPECT_EQ(post->request()->HTTPMethod(), "POST");
    // The body is compared as text, not as parsed JSON: the factory has to pass it on without
    // reformatting it.
    EXPECT_EQ(post->request()->HTTPBodyString(), R"({"page_num":1})");
    EXPECT_EQ(post->request()->timeoutInterval(), 15);
}

TEST_F(NotificationProxyTest, ListSendsTheKindTheTrimmedUserAndNumbers) {
    // Saved with blanks on both sides, while the bodies below expect "nv.an", so the name must be
    // trimmed somewhere between saving and sending.
    ASSERT_TRUE(VeveHelper::saveUserDefaultInfo("  nv.an  ", "secret"));
    struct Case {
        std::string kind;
        json body;
    };
    // Only the literal "all" leaves the "type" key out. An empty kind is still sent as an empty
    // text, so the two are not interchangeable.
    const std::vector<Case> cases = {
        {"all", json{{"tave_account", "nv.an"}, {"page_num", 3}, {"per_page", 10}}},
        {"bt-pop", json{{"type", "bt-pop"}, {"tave_account", "nv.an"}, {"page_num", 3}, {"per_page", 10}}},
        {"", json{{"type", ""}, {"tave_account", "nv.an"}, {"page_num", 3}, {"per_page", 10}}},
    };
    answer("POST", "list", FakeBackend::envelope("0", "", R"({"docs": [], "pages": 1})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Drops the recorded requests of the case before, while the answer set above the loop goes
        // on serving the later cases.
        backend.clearRequests();
        Outcome outcome;
        proxy->getListOfNoti(c.kind, 3, [&](auto, auto&, auto&) { ++outcome.completions; },
                             [&](const NSError&) { ++outcome.errors; });
        ASSERT_TRUE(settle(outcome));
        auto request = onlyRequest();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, kService + "/list");
        expectServiceHeaders(request);
        auto sent = json::parse(request.body);
        // Compared as parsed JSON, so the order of the keys does not matter, but a missing or
        // additional key fails.
        EXPECT_EQ(sent, c.body);
        // Numbers, not texts.
        EXPECT_TRUE(sent["page_num"].is_number_integer());
        // JSON numbers compare by value, so 10 equals 10.0 in the comparison above. This check is
        // what tells an integer from a decimal.
        EXPECT_TRUE(sent["per_page"].is_number_integer());
    }
}

TEST_F(NotificationProxyTest, ListAnswerBecomesAPageOfNotifications) {
    // In the first document "src" is JSON text inside the JSON, with escaped quotes, and has to be
    // parsed a second time. The second document has a plain text where an object is expected,
    // which must not spoil the page.
    std::string docs = R"({"docs": [
        {"_id": "n1", "tave_account": "nv.an", "title": "Checklist mới", "description": "POP HCM001",
         "accuracy_by": "sys", "created_date": "2024-05-02T08:30:00.000+0700", "seen": false, "type": "bt-pop",
         "data": {"src": "{\"checkListId\": \"981\", \"rating\": \"4\", \"isMaintenanceAgain\": \"Không\", \"assessContent\": \"<b>Tốt</b>\", \"popName\": \"HCM001\", \"objType\": \"POP\"}"}},
        {"_id": "n2", "title": "Thông báo", "description": "Bảo trì hệ thống", "seen": true, "type": "system",
         "data": "not an object"}],
      "pages": 4, "total": 37, "page": 1, "limit": 10})";
    answer("POST", "list", FakeBackend::envelope("0", "ok", docs));
    Outcome outcome;
    std::shared_ptr<NotificationResultReponse> page;
    // The page is copied to a local variable because the callback runs later; it may be read only
    // after settle has returned true.
    proxy->getListOfNoti(
        "all", 1,
        [&](std::shared_ptr<NotificationResultReponse> result, const std::string& code, const std::string& message) {
            ++outcome.completions;
            page = result;
            outcome.code = code;
            outcome.message = message;
        },
        [&](const NSError&) { ++outcome.errors; });
    ASSERT_TRUE(settle(outcome));
    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.code, "0");
    EXPECT_EQ(outcome.message, "ok");
    ASSERT_TRUE(page);
    // The page total and the number of notifications are separate values: 37 notifications at 10 a
    // page make 4 pages, though just two documents are in this answer.
    EXPECT_EQ(page->pages(), 4);
    EXPECT_EQ(page->total(), 37);
    EXPECT_EQ(page->page(), 1);
    EXPECT_EQ(page->limit(), 10);
    ASSERT_EQ(page->lstNotiData().size(), 2u);
    auto first = page->lstNotiData()[0];
    EXPECT_EQ(first->notification_id(), "n1");
    EXPECT_EQ(first->title(), "Checklist mới");
    EXPECT_EQ(first->des(), "POP HCM001");
    EXPECT_EQ(first->type(), "bt-pop");
    EXPECT_FALSE(first->seen());
    // The rating exists only if the inner text could be read, so it is asserted before its fields
    // are used. The "981" below comes from inside "src".
    ASSERT_TRUE(first->raringRecord());
    EXPECT_EQ(first->raringRecord()->checkListId(), "981");
    EXPECT_EQ(first->raringRecord()->r_rating(), "4");
    EXPECT_EQ(first->raringRecord()->r_ratingContent(), "<b>Tốt</b>");
    auto second = page->lstNotiData()[1];
    EXPECT_EQ(second->type(), "system");
    EXPECT_TRUE(second->seen());
    // Data that is not an object gives no rating at all, instead of one with empty fields, so
    // users of the model have to test for null.
    EXPECT_FALSE(second->raringRecord());
}

TEST_F(NotificationProxyTest, ListWithoutDocsIsAnEmptyPage) {
    // A successful answer whose result lacks "docs" and the counters gives a page object with no
    // rows and zeros. The completion gets an object and not null, so a list can show its empty
    // state.
    answer("POST", "list", FakeBackend::envelope("0", "", "{}"));
    Outcome outcome;
    std::shared_ptr<NotificationResultReponse> page;
    proxy->getListOfNoti(
        "all", 1,
        [&](std::shared_ptr<NotificationResultReponse> result, auto&, auto&) {
            ++outcome.completions;
            page = result;
        },
        [&](const NSError&) { ++outcome.errors; });
    ASSERT_TRUE(settle(outcome));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->lstNotiData().empty());
    EXPECT_EQ(page->pages(), 0);
    EXPECT_EQ(page->total(), 0);
}

TEST_F(NotificationProxyTest, UpdateStatusPostsTheIdAndHandsTheResultOn) {
    // The result is handed on as raw JSON, not as a model, so the completion sees the service's
    // keys just as they were sent.
    answer("POST", "updateStatus", FakeBackend::envelope("0", "", R"({"_id": "n1", "seen": true})"));
    Outcome outcome;
    json result;
    proxy->updateStatusNotify(
        "n1",
        [&](const json& r, const std::string& code, const std::string&) {
            ++outcome.completions;
            result = r;
            outcome.code = code;
        },
        [&](const NSError&) { ++outcome.errors; });
    ASSERT_TRUE(settle(outcome));
    auto request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kService + "/updateStatus");
    expectServiceHeaders(request);
    // The id alone identifies the notification: neither the account nor the new seen value is part
    // of the body.
    EXPECT_EQ(json::parse(request.body), (json{{"_id", "n1"}}));
    EXPECT_EQ(outcome.code, "0");
    EXPECT_EQ(result, (json{{"_id", "n1"}, {"seen", true}}));
}

TEST_F(NotificationProxyTest, ListToolReadsTheKindsInOrder) {
    // The third entry has a null type and no description. Both must read as empty texts, and the
    // entry stays in the list, which is why three tools are expected and not two.
    answer("GET", "listTool", FakeBackend::envelope("0", "", R"([
        {"_id": "t1", "type": "all", "description": "Tất cả"},
        {"_id": "t2", "type": "bt-pop", "description": "Bảo trì POP"},
        {"_id": "t3", "type": null}])"));
    Outcome outcome;
    std::vector<std::shared_ptr<ListNotiToolModel>> tools;
    proxy->getListtool(
        [&](const std::vector<std::shared_ptr<ListNotiToolModel>>& list, auto&, auto&) {
            ++outcome.completions;
            tools = list;
        },
        [&](const NSError&) { ++outcome.errors; });
    ASSERT_TRUE(settle(outcome));
    auto request = onlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, kService + "/listTool");
    expectServiceHeaders(request);
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0]->_id(), "t1");
    EXPECT_EQ(tools[0]->type(), "all");
    EXPECT_EQ(tools[0]->_description(), "Tất cả");
    EXPECT_EQ(tools[1]->type(), "bt-pop");
    EXPECT_EQ(tools[2]->type(), "");
    EXPECT_EQ(tools[2]->_description(), "");
}

TEST_F(NotificationProxyTest, BadgeSendsTheNameAsOneQueryValueAndReadsTheCountAsText) {
    // The count is sent as the number 7 and handed over as the text "7"; another test sends it as
    // a text and expects the same treatment.
    answer("GET", "badge", FakeBackend::envelope("0", "", R"({"badge": 7})"));
    struct Case {
        std::string name;
        std::string rawQuery;
    };
    // A plain name travels as it is; blanks and query characters cannot
    // break the address or add parameters.
    const std::vector<Case> cases = {
        {"nv.an", "tave_account=nv.an"},
        {" nv.an", "tave_account=%20nv.an"},
        {"a&page=2#x", "tave_account=a%26page%3D2%23x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        Outcome outcome;
        // Starts empty in each case, so a value left from the case before cannot satisfy the
        // check.
        std::optional<std::string> badge;
        proxy->getNumberOfNoti(
            c.name,
            [&](const std::optional<std::string>& count, auto&, auto&) {
                ++outcome.completions;
                badge = count;
            },
            [&](const NSError&) { ++outcome.errors; });
        ASSERT_TRUE(settle(outcome));
        auto request = onlyRequest();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, kService + "/badge");
        expectServiceHeaders(request);
        // The raw query shows the escaping: in "a&page=2#x" the characters &, = and # become %26,
        // %3D and %23. Unlike the list call, this one keeps a leading blank, sent as %20.
        EXPECT_EQ(request.query, c.rawQuery);
        // The counterpart of the raw check: once decoded, the server sees a single parameter
        // holding the exact name, so nothing was lost or escaped twice.
        EXPECT_EQ(request.param("tave_account"), c.name);
        EXPECT_EQ(badge, std::optional<std::string>("7"));
    }
}

TEST_F(NotificationProxyTest, UpdateTokenSendsTheStoredTokenWithoutLoggingIt) {
    ASSERT_TRUE(VeveHelper::saveUserDefaultInfo("nv.an ", "secret"));
    // The token is not an argument of the call; it is read from the user defaults under this key,
    // so it has to be stored first.
    NSUserDefaults::standardUserDefaults().setString("token_firebase", "push-token-123");
    std::vector<std::string> logged;
    // The hook belongs to the class, not to this call, and holds a reference to the local vector.
    // It is removed as soon as the call has settled, so that later log lines do not reach a vector
    // that is gone.
    BaseOperation::setLogHook([&](const std::string& line) { logged.push_back(line); });
    answer("POST", "updateToken", FakeBackend::envelope("0", "", R"("push-token-123")"));
    Outcome outcome;
    std::string token;
    proxy->updateToken(
        [&](const std::string& t, const std::string& code, const std::string&) {
            ++outcome.completions;
            token = t;
            outcome.code = code;
        },
        [&](const NSError&) { ++outcome.errors; });
    ASSERT_TRUE(settle(outcome));
    BaseOperation::setLogHook(nullptr);
    auto request = onlyRequest();
    EXPECT_EQ(request.path, kService + "/updateToken");
    expectServiceHeaders(request);
    EXPECT_EQ(json::parse(request.body), (json{{"tave_account", "nv.an"}, {"token", "push-token-123"}}));
    EXPECT_EQ(outcome.code, "0");
    EXPECT_EQ(token, "push-token-123");
    // Without this the loop would pass on an empty log and prove nothing.
    ASSERT_FALSE(logged.empty());
    // The token is in the request body and again in the answer, and the authorization value is in
    // a header, so logging any of the three in full would fail here.
    for (const auto& line : logged) {
        EXPECT_EQ(line.find("push-token-123"), std::string::npos) << line;
        EXPECT_EQ(line.find(kAuthorization), std::string::npos) << line;
    }
}

TEST_F(NotificationProxyTest, ChecklistStatesComeFromTheMainServiceWithTheirReaders) {
    // The three bodies name the same things differently: the code is "maintenanceCode" here but
    // "maintainCode" in the other two, and the name is "popName", "tdName" or "containerName". The
    // readers have to bring them together in the same record fields.
    std::string pop = R"({"checkListID": "981", "maintenanceCode": "BT-1", "popName": "HCM001", "checkListType": "1",
                          "timeLine": "05/2024", "status": "Chưa làm", "timeRecurrent": "1", "isActive": "0",
                          "typePop": "2", "title": "POP HCM001"})";
    std::string outside = R"({"cabType": "TD", "checkListID": "77", "checkListType": "3", "isActive": 1, "isKSNV": "1",
                              "maintainCode": "M-7", "objId": "5", "objLatLng": "10.8,106.6", "objType": "TD",
                              "tdName": "HCMP001.TD01", "status": "Đang làm", "timeLine": "06/2024",
                              "timeRecurrent": "2", "typePop": "1", "title": "Tủ TD01", "type": "td"})";
    std::string container = R"({"checkListID": "55", "maintainCode": "C-5", "containerName": "CT-Q7",
                                "status": null, "isActive": "1", "title": "Container Q7"})";
    // Matched by prefix because the checklist id follows the operation in the path. The BTNV and
    // KSNV operations are answered with the same body.
    backend.onGetPrefix("/DoriDararid.svc/GetDataNotification", FakeResponse::json(FakeBackend::envelope("0", "", pop)));
    backend.onGetPrefix("/DoriDararid.svc/BTNV_GetDataNotification",
                        FakeResponse::json(FakeBackend::envelope("0", "", outside)));
    backend.onGetPrefix("/DoriDararid.svc/KSNV_GetDataNotification",
                        FakeResponse::json(FakeBackend::envelope("0", "", outside)));
    backend.onGetPrefix("/DoriDararid.svc/Cont_GetDataNotification",
                        FakeResponse::json(FakeBackend::envelope("0", "", container)));

    using Call = void (NotificationProxy::*)(const std::string&, NotificationProxy::CheckListCompletion,
                                             NotificationProxy::ErrorHandler);
    struct Case {
        // A pointer to a member function lets one loop run four methods that share a signature and
        // differ in operation and reader.
        Call call;
        std::string operation;
        std::string checklistId;
        std::vector<std::string> segments;
        std::function<void(const CheckListRecord&)> check;
    };
    const std::vector<Case> cases = {
        {&NotificationProxy::getNotiDetail, "GetDataNotification", "981", {"DoriDararid.svc", "GetDataNotification", "981"},
         [](const CheckListRecord& r) {
             EXPECT_EQ(r.ch_checkListID(), "981");
             EXPECT_EQ(r.ch_maintainCode(), "BT-1");
             EXPECT_EQ(r.ch_popName(), "HCM001");
             EXPECT_EQ(r.ch_title(), "POP HCM001");
             EXPECT_EQ(r.ch_status(), "Chưa làm");
         }},
        {&NotificationProxy::getNotiDetailBTNV, "BTNV_GetDataNotification", "77",
         {"DoriDararid.svc", "BTNV_GetDataNotification", "77"},
         [](const CheckListRecord& r) {
             // For an outside-plant record the POP name is filled from "tdName" and the title goes
             // to ch_namePop. isActive is the number 1 in the body and the text "1" in the record.
             EXPECT_EQ(r.ch_popName(), "HCMP001.TD01");
             EXPECT_EQ(r.ch_tdName(), "HCMP001.TD01");
             EXPECT_EQ(r.ch_namePop(), "Tủ TD01");
             EXPECT_EQ(r.ch_isActive(), "1");
             EXPECT_EQ(r.ch_type(), "td");
         }},
        {&NotificationProxy::getNotiDetailKSNV, "KSNV_GetDataNotification", "77",
         {"DoriDararid.svc", "KSNV_GetDataNotification", "77"},
         [](const CheckListRecord& r) {
             EXPECT_EQ(r.ch_isKSNV(), "1");
             EXPECT_EQ(r.ch_objLatLng(), "10.8,106.6");
         }},
        {&NotificationProxy::getNotiDetailContainer, "Cont_GetDataNotification", "55/2",
         {"DoriDararid.svc", "Cont_GetDataNotification", "55", "2"},
         [](const CheckListRecord& r) {
             // The id "55/2" of this case is not escaped: its slash splits it into two path
             // segments, as the expected list shows. The null status reads as an empty text.
             EXPECT_EQ(r.ch_maintainCode(), "C-5");
             EXPECT_EQ(r.ch_popName(), "CT-Q7");
             EXPECT_EQ(r.ch_status(), "");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        backend.clearRequests();
        Outcome outcome;
        std::shared_ptr<CheckListRecord> record;
        (proxy.get()->*c.call)(
            c.checklistId,
            [&](std::shared_ptr<CheckListRecord> r, const std::string& code, const std::string&) {
                ++outcome.completions;
                record = r;
                outcome.code = code;
            },
            [&](const NSError&) { ++outcome.errors; });
        ASSERT_TRUE(settle(outcome));
        auto request = onlyRequest();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.segments(), c.segments);
        // The main web service knows the session from its cookies only.
        EXPECT_FALSE(request.hasHeader("Authorization-Tavelin-Notification"));
        EXPECT_EQ(outcome.code, "0");
        ASSERT_TRUE(record);
        c.check(*record);
    }
}

TEST_F(NotificationProxyTest, EveryAnswerEndsInOneCallback) {
    // The columns say which of the two callbacks must run and what it carries. Where completes is
    // false, code, message and badge are not compared.
    struct Case {
        std::string name;
        FakeResponse response;
        bool completes;
        std::string code;
        std::string message;
        bool hasBadge;
        std::string alert;  // expected alert message, "" for none
    };
    // Code "2" is still a completion, with its message and no badge; telling it from success is
    // left to the caller. Status 500 and an answer without the envelope are errors, but only the
    // first one shows an alert.
    const std::vector<Case> cases = {
        {"code 0", FakeResponse::json(FakeBackend::envelope("0", "", R"({"badge": "12"})")), true, "0", "", true, ""},
        {"other code", FakeResponse::json(FakeBackend::envelope("2", "Không có dữ liệu")), true, "2",
         "Không có dữ liệu", false, ""},
        {"results key", FakeResponse::json(FakeBackend::envelopeResults("0", "", R"({"badge": 3})")), true, "0", "",
         true, ""},
        {"status 500", FakeResponse::withStatus(500), false, "", "", false, "HTTPDOMAIN"},
        {"no envelope", FakeResponse::json(R"({"badge": 1})"), false, "", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("GET", kService + "/badge", c.response);
        Outcome outcome;
        std::optional<std::string> badge;
        proxy->getNumberOfNoti(
            "nv.an",
            [&](const std::optional<std::string>& count, const std::string& code, const std::string& message) {
                ++outcome.completions;
                badge = count;
                outcome.code = code;
                outcome.message = message;
            },
            [&](const NSError& error) {
                ++outcome.errors;
                outcome.error = error;
            });
        // Stops at a callback or at an alert, whichever comes first. For status 500 the callback
        // waits for the alert's button, so waiting for the callback alone would run until the time
        // limit.
        testenv::pumpUntil([&] { return outcome.total() > 0 || driver.topAlert().has_value(); });
        if (!c.alert.empty()) {
            auto alert = driver.topAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title, "Thông Báo");
            // While the alert is open nothing has been reported yet; the error callback runs only
            // after the button is pressed.
            EXPECT_EQ(outcome.total(), 0);
            ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
            testenv::pumpUntil([&] { return outcome.total() > 0; });
            EXPECT_EQ(outcome.error.domain, HTTPErrorDomain);
            EXPECT_EQ(outcome.error.code, 500);
        }
        // Gives a second callback time to arrive, so that the total of 1 below means exactly one
        // and not just the first.
        testenv::settle();
        EXPECT_EQ(outcome.total(), 1);
        EXPECT_EQ(outcome.completions == 1, c.completes);
        if (c.completes) {
            EXPECT_EQ(outcome.code, c.code);
            EXPECT_EQ(outcome.message, c.message);
            EXPECT_EQ(badge.has_value(), c.hasBadge);
        }
    }
}

TEST_F(NotificationProxyTest, TransportFailureGoesToTheErrorCallback) {
    // A port on which nothing listens, so the connection itself fails and no HTTP status exists.
    // The changed address does not reach other tests, because SetUp writes it again.
    Settings::set(SettingKey::notificationBaseUrl, "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort()));
    Outcome outcome;
    proxy->getListtool([&](auto&, auto&, auto&) { ++outcome.completions; },
                       [&](const NSError& error) {
                           ++outcome.errors;
                           outcome.error = error;
                       });
    ASSERT_TRUE(settle(outcome));
    EXPECT_EQ(outcome.errors, 1);
    // The domain tells the two failures apart: NSURLErrorDomain when no answer came,
    // HTTPErrorDomain for a bad status. This one also shows no alert, so the caller has to inform
    // the user if that is wanted.
    EXPECT_EQ(outcome.error.domain, NSURLErrorDomain);
    EXPECT_FALSE(driver.topAlert().has_value());
}

TEST_F(NotificationProxyTest, StartUpInstallsTheBadgeAndTokenRequests) {
    // False means that no request is installed yet, so a caller learns at once that no callback
    // will follow. The null callbacks are fine here because nothing is sent.
    EXPECT_FALSE(NotificationBadge::getNumberOfNoti("nv.an", nullptr, nullptr));
    registerNotificationServices();
    answer("GET", "badge", FakeBackend::envelope("0", "", R"({"badge": 2})"));
    answer("POST", "updateToken", FakeBackend::envelope("0", "", R"("t-1")"));
    std::optional<std::string> badge;
    std::string token;
    // After registration the same call returns true, meaning that the request was passed on; the
    // count itself arrives later through the callback.
    ASSERT_TRUE(NotificationBadge::getNumberOfNoti(
        "nv.an", [&](const std::optional<std::string>& count, auto&, auto&) { badge = count; }, nullptr));
    ASSERT_TRUE(PushRegistration::updateToken([&](const std::string& t, auto&, auto&) { token = t; }, nullptr));
    // Waits for both values together because the two requests are independent and may finish in
    // either order.
    ASSERT_TRUE(testenv::pumpUntil([&] { return badge.has_value() && !token.empty(); }));
    EXPECT_EQ(*badge, "2");
    EXPECT_EQ(token, "t-1");
    // One request on each path shows that registering sends nothing by itself and that the hooks
    // do not call the client twice.
    EXPECT_EQ(backend.requestsTo("GET", kService + "/badge").size(), 1u);
    EXPECT_EQ(backend.requestsTo("POST", kService + "/updateToken").size(), 1u);
}
