// The outside-plant base screen on a navigation stack against a scripted main
// web service and file-storage service: leaving a checklist, the distance
// rule, type names and title rows, loading a task's checklist and the
// download links of stored photographs.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ShareSession.h"
#include "objects/ObjectProxy.h"
#include "outside_plant/object_checklists/ObjectChecklistHolders.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/driver/Driver.h"
#include "platform/location/Location.h"
#include "platform/ui/Device.h"
#include "platform/ui/UIKit.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Drives one concrete subclass of the abstract-looking base screen through real navigation, stored
// settings and HTTP calls, and checks what can be observed from outside. The fixture points the
// app's settings at a fake backend, and open() builds a host, a presented navigation stack and the
// screen on top of it. Tests seed the shared registries and the mode and category settings, act on
// the screen, settle the queues, then read alerts, recorded requests, the navigation stack and the
// registries. Settings, registries and reachability are process-wide, so they are set again before
// each test, and table-driven tests reseed what a row depends on.
class NgoaiViTestScreen : public BaseNgoaiViViewController {
public:
    NgoaiViTestScreen() : BaseNgoaiViViewController("NgoaiViTestScreen") {}
};

// The prefix has to match the path part of the main service URL stored in SetUp, because recorded
// and scripted paths are compared with this full form.
std::string service(const std::string& operation) { return "/DoriDararid.svc/" + operation; }

// Writes both settings at once. An empty category is still a written value, which differs from a
// removed key, so a test of the unwritten state has to remove the key afterwards.
void setMode(const std::string& mode, const std::string& category) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(NgoaiViSettings::kModeKey, mode);
    defaults.setString(NgoaiViSettings::kCategoryKey, category);
}

// A latitude north of the origin whose distance to it lies in [low, high]
// metres, as the platform measures.
double latitudeAt(double low, double high, const CLLocation& origin) {
    // Bisects between the origin and 0.01 degrees further north, roughly 1.1 km, so the wanted
    // band must lie inside that span. Distance grows with latitude there. For a 200 m band the
    // first midpoint is about 555 m away and becomes b, the next about 277 m and becomes b, the
    // next about 139 m and becomes a.
    double a = origin.coordinate().latitude, b = a + 0.01;
    for (int i = 0; i < 200; ++i) {
        double mid = (a + b) / 2;
        double d = CLLocation(mid, origin.coordinate().longitude).distanceFromLocation(origin);
        if (d >= low && d <= high) return mid;
        (d < low ? a : b) = mid;
    }
    // Reached when no midpoint fell inside the band, for instance when it lies beyond the span.
    // The result is then just the lower end of the last interval, not a latitude that satisfies
    // the band.
    return a;
}

class BaseNgoaiViViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registries are singletons that outlive a fixture, so values left by an earlier test
        // would otherwise decide which request or outcome the next one sees. Sessions and cookies
        // are cleared for the same reason.
        ShareData::resetForTesting();
        ShareValues::resetForTesting();
        ShareSession::resetSharedSessions();
        HttpTransport::shared().clearCookies();
        // Each test gets its own fixture and therefore its own backend, so both base URLs are
        // written again here, before any screen can send a request.
        Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
        Settings::set(SettingKey::fileStorageBaseUrl, backend.baseUrl() + "/files");
        LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
        Reachability::setStatus(ReachableViaWiFi);
        setMode("BTNV", "tapdiem");
    }
    void TearDown() override {
        // Reachability is global and one test switches it off; restoring it here also covers a
        // test that ended early on a failed assertion.
        Reachability::setStatus(ReachableViaWiFi);
        // The window is null in a test that never called open(), such as the one on type names,
        // hence the check.
        if (window) window->setRootViewController(nullptr);
    }

    // host presents [list, screen] as the survey's navigation is presented.
    void open(const std::string& title = "Bước bảo trì 1") {
        // Replaces the whole hierarchy, so a test may call it repeatedly, once per table row. The
        // host beneath the navigation is what makes a dismissal visible: its presented controller
        // becomes null, while a pop leaves the navigation presented with the list on top.
        host = std::make_shared<UIViewController>();
        list = std::make_shared<UIViewController>();
        list->setTitle("list");
        navigation = UINavigationController::create(list);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        host->presentViewController(navigation, false);
        settle();
        screen = std::make_shared<NgoaiViTestScreen>();
        screen->setTitle(title);
        navigation->pushViewController(screen, false);
        settle();
        // Installs the bar buttons explicitly, since the back test reads the left one and would
        // dereference nothing without it.
        screen->setupMenuBarButtonItems();
    }
    void settle() {
        testenv::settle();
        UIDriver::settle();
    }
    // The back button, pressed once; the rule acts 0.3 s later.
    void pressBack() {
        // The simulated clock is moved 0.31 s, just past the 0.3 s pause, so the delayed step is
        // due when settle() runs. Without the advance the screen would still be waiting.
        screen->backButtonPressed();
        Clock::advance(0.31);
        settle();
    }
    std::vector<RecordedRequest> posts() const {
        std::vector<RecordedRequest> out;
        // Keeps only POST requests, in the order recorded, so that GET traffic from a screen does
        // not disturb the counts of status updates.
        for (const auto& r : backend.requests())
            if (r.method == "POST") out.push_back(r);
        return out;
    }

    // Members are destroyed in reverse order of declaration, so the fixture lets go of the screen,
    // navigation and window before the driver and the backend they may still use.
    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> host, list;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<NgoaiViTestScreen> screen;
};

}  // namespace

TEST_F(BaseNgoaiViViewControllerTest, LeavingAChecklistFromItsFirstStep) {
    // How the rows divide: with isActive "0", tapdiem and manchon send the checklist id with
    // status "1", while cap and hambe send the point id with status "0" if the point status is
    // "0", and nothing if it is "1". The TaoCaKhaoSat row dismisses without a request, and
    // isActive "1" pops without one. An empty isActive or the unknown mode "XX" leaves the screen
    // where it is.
    struct Case {
        const char* mode;
        const char* category;
        const char* isActive;
        const char* pointStatus;
        std::string request;  // "" none
        json body;
        const char* outcome;  // "pop", "dismiss", "stay"
    } cases[] = {
        {"BTNV", "tapdiem", "0", "", "BTNV_UpdateStatusCheckList", {{"checkListId", "G-1"}, {"status", "1"}}, "pop"},
        {"KSNV", "manchon", "0", "", "KSNV_UpdateStatusCheckList", {{"checkListId", "G-1"}, {"status", "1"}}, "pop"},
        {"KSNV", "cap", "0", "0", "KSNV_UpdateStatusCheckInList", {{"checkInId", "P-9"}, {"status", "0"}}, "pop"},
        {"BTNV", "hambe", "0", "0", "BTNV_UpdateStatusCheckInList", {{"checkInId", "P-9"}, {"status", "0"}}, "pop"},
        {"KSNV", "cap", "0", "1", "", nullptr, "pop"},
        {"TaoCaKhaoSat", "tapdiem", "0", "", "", nullptr, "dismiss"},
        {"BTNV", "tucap", "1", "", "", nullptr, "pop"},
        {"BTNV", "tucap", "", "", "", nullptr, "stay"},
        {"XX", "tucap", "0", "", "", nullptr, "stay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.category + " isActive=" + c.isActive + " point=" + c.pointStatus);
        backend.clearRequests();
        // Both status operations answer success, so a row is decided by which one the screen calls
        // and not by a failing reply.
        backend.on("POST", service(std::string(c.mode) + "_UpdateStatusCheckList"),
                   FakeResponse::json(FakeBackend::envelope("0", "OK")));
        backend.on("POST", service(std::string(c.mode) + "_UpdateStatusCheckInList"),
                   FakeResponse::json(FakeBackend::envelope("0", "OK")));
        setMode(c.mode, c.category);
        auto holder = ShareData::instance()->ngoaiViProxy();
        holder->setIsActive(c.isActive);
        holder->setGlobalCheckListId("G-1");
        // A new checklist per row keeps the point status of the previous row from leaking in. It
        // is placed in the registry, like the mode and holder values, before the screen is opened.
        auto checklist = std::make_shared<PeripheralMaintenanceReponse>();
        checklist->setPointStatus(c.pointStatus);
        checklist->setPointObjectID("P-9");
        ShareData::instance()->setPeripheralMaintenanceReponse(checklist);
        open();
        pressBack();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Thông Báo");
        EXPECT_EQ(alert->message, "Chưa lưu dữ liệu. Vẫn tiếp tục ?");
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Đồng ý", "Huỷ"}));
        driver.pressAlertButton("Đồng ý");
        settle();
        // Waits for the first request, then settles once more so that a surplus one has a chance
        // to arrive; the size check below would then fail. For rows without a request the settle
        // alone gives an unwanted POST time to show up.
        if (!c.request.empty()) {
            ASSERT_TRUE(backend.waitForRequests(1));
        }
        testenv::settle();
        auto sent = posts();
        if (c.request.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].path, service(c.request));
            EXPECT_EQ(json::parse(sent[0].body), c.body);
        }
        // Dismissal is tested first because a dismissed navigation can still have the screen on
        // top of its stack, which would otherwise read as "stay".
        std::string outcome = !host->presentedViewController()                ? "dismiss"
                              : navigation->topViewController() == screen ? "stay"
                                                                           : "pop";
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_FALSE(driver.topAlert());
    }
}

TEST_F(BaseNgoaiViViewControllerTest, WhereTheFilterWasNeverUsedTheLeftTasksOwnCategoryDecides) {
    // The written column is the stored filter setting, task the type kept in the holder. In the
    // last row the two disagree: the written "tapdiem" wins over the task's "cap", so the
    // checklist operation is expected although the point status is "0".
    struct Case {
        const char* mode;
        const char* written;  // nullptr: never written
        const char* task;
        const char* pointStatus;
        std::string request;  // "" none
    } cases[] = {
        {"BTNV", nullptr, "tapdiem", "", "BTNV_UpdateStatusCheckList"},
        {"KSNV", nullptr, "tucap", "", "KSNV_UpdateStatusCheckList"},
        {"BTNV", nullptr, "manchon", "", "BTNV_UpdateStatusCheckList"},
        {"BTNV", nullptr, "hambe", "0", "BTNV_UpdateStatusCheckInList"},
        {"BTNV", nullptr, "", "", ""},
        // A category the filter wrote still decides.
        {"BTNV", "cap", "tapdiem", "1", ""},
        {"KSNV", "tapdiem", "cap", "0", "KSNV_UpdateStatusCheckList"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " written=" + (c.written ? c.written : "none") + " task=" + c.task);
        backend.clearRequests();
        backend.on("POST", service(std::string(c.mode) + "_UpdateStatusCheckList"),
                   FakeResponse::json(FakeBackend::envelope("0", "OK")));
        backend.on("POST", service(std::string(c.mode) + "_UpdateStatusCheckInList"),
                   FakeResponse::json(FakeBackend::envelope("0", "OK")));
        // The removal on the next line is needed even for a null column, because SetUp and setMode
        // both write the category key. Leaving the empty text in place would test a different
        // state from a missing key.
        setMode(c.mode, "");
        if (!c.written) NSUserDefaults::standardUserDefaults().removeObjectForKey(NgoaiViSettings::kCategoryKey);
        else NSUserDefaults::standardUserDefaults().setString(NgoaiViSettings::kCategoryKey, c.written);
        auto holder = ShareData::instance()->ngoaiViProxy();
        holder->setIsActive("0");
        holder->setGlobalCheckListId("G-7");
        holder->setType(c.task);
        auto checklist = std::make_shared<PeripheralMaintenanceReponse>();
        checklist->setPointStatus(c.pointStatus);
        checklist->setPointObjectID("P-9");
        ShareData::instance()->setPeripheralMaintenanceReponse(checklist);
        open();
        pressBack();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
        settle();
        if (!c.request.empty()) {
            ASSERT_TRUE(backend.waitForRequests(1));
        }
        testenv::settle();
        auto sent = posts();
        if (c.request.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].path, service(c.request));
            // The id field follows from the operation name: BTNV_UpdateStatusCheckInList must
            // carry checkInId "P-9", BTNV_UpdateStatusCheckList must carry checkListId "G-7". With
            // the "" default an absent field fails the comparison instead of throwing.
            EXPECT_EQ(json::parse(sent[0].body).value(c.request.find("CheckInList") != std::string::npos ? "checkInId"
                                                                                                          : "checkListId",
                                                      ""),
                      c.request.find("CheckInList") != std::string::npos ? "P-9" : "G-7");
        }
        // Holds for every row, including those that send nothing, so an empty task type suppresses
        // the request but not the leaving.
        EXPECT_EQ(navigation->topViewController(), list) << "the screen is left";
    }
}

TEST_F(BaseNgoaiViViewControllerTest, BackActsOnceAfterThePauseAndHuyKeepsTheScreen) {
    open("Bước 3");
    screen->backButtonPressed();
    // The bar buttons are off until the rule has acted: a second press does
    // nothing.
    EXPECT_FALSE(screen->navigationItem()->leftBarButtonItem()->isEnabled());
    // Two advances bracket the pause: at 0.1 s the screen must still be on top, and at 0.35 s in
    // total it must be gone. "Bước 3" is left without pressing any alert button, unlike the titles
    // ending in 1 used elsewhere.
    Clock::advance(0.1);
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    Clock::advance(0.25);
    settle();
    EXPECT_EQ(navigation->topViewController(), list);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // A second hierarchy is built, but the backend is not cleared, so the final check on posts
    // covers both halves of the test.
    open("Bước khảo sát 1");
    pressBack();
    driver.pressAlertButton("Huỷ");
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    // Cancelling has to switch the bar buttons back on; otherwise the user would be left on a
    // screen without a working back button.
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItem()->isEnabled());
    EXPECT_TRUE(posts().empty());
}

TEST_F(BaseNgoaiViViewControllerTest, TheDistanceRule) {
    open();
    CLLocation device(21.0285, 105.8542);
    LocationSimulator::setLocation(device.coordinate().latitude, device.coordinate().longitude);
    settle();
    // The limit is inclusive. The first latitude lies within a millimetre below 200 m and must
    // pass; the second lies near 200.5 m and must fail, which a rule cutting distances down to
    // whole metres would wrongly accept.
    double at200 = latitudeAt(199.999, 200.0, device);
    double at2005 = latitudeAt(200.49, 200.51, device);
    double lng = device.coordinate().longitude;

    bool answer = false;
    int calls = 0;
    // Counts calls as well as keeping the answer, so a callback that fires twice, or not at all,
    // is told apart from one that repeats the same value.
    auto record = [&](bool ok) {
        answer = ok;
        ++calls;
    };
    screen->checkCurentLocationAlert(CLLocation(at200, lng), record);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(answer);

    screen->checkCurentLocationAlert(CLLocation(at2005, lng), record);
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Vị trí hiện tại không hợp lệ (khoảng cách phải <= 200m)");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"Đồng ý"});
    // Still one call while the alert is showing: the refusal is reported after its button is
    // pressed, which brings the count to 2 and turns the earlier true into false.
    EXPECT_EQ(calls, 1);
    driver.pressAlertButton("Đồng ý");
    settle();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(answer);

    // The read-only form: "Huỷ" calls nothing.
    screen->checkCurentFromAlert(CLLocation(at2005, lng), record);
    settle();
    alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message,
              "Vị trí hiện tại không hợp lệ.\nBạn chỉ được xem thông tin của điểm chọn!.\nMở chi tiết điểm chọn ?");
    driver.pressAlertButton("Huỷ");
    settle();
    EXPECT_EQ(calls, 2);

    // A position text without "," is no location: refused, never a crash.
    EXPECT_FALSE(BaseNgoaiViViewController::itemLocationWith("21.0285"));
    EXPECT_FALSE(screen->checkCurentFrom(BaseNgoaiViViewController::itemLocationWith("21.0285")));
    // Surrounding brackets and the space after the comma are accepted. The parsed point equals the
    // simulated device position, so its distance is 0 m and the rule passes.
    auto read = BaseNgoaiViViewController::itemLocationWith("(21.0285, 105.8542)");
    ASSERT_TRUE(read);
    EXPECT_TRUE(screen->checkCurentFrom(read));
    EXPECT_EQ(screen->deviceLocation(), "21.028500, 105.854200");
}

TEST_F(BaseNgoaiViViewControllerTest, WithoutAPositionFixTheRuleRefuses) {
    open();
    // The target is chosen to equal the zero position reported without a fix. Comparing distances
    // alone would give 0 m and accept it, so the refusal shows that a missing fix is handled
    // before the distance counts.
    EXPECT_FALSE(screen->checkCurentFrom(CLLocation(0, 0)));
    EXPECT_EQ(screen->deviceLocation(), "0.000000, 0.000000");
}

TEST_F(BaseNgoaiViViewControllerTest, TypeNamesAndTitleRows) {
    struct Case {
        const char* category;
        const char* maintenance;
        const char* other;
    } cases[] = {
        {"tucap", "PeripheralCableCabinet", "PeripheralControlCableCabinet"},
        {"manchon", "PeripheralManchon", "PeripheralControlManchon"},
        {"cap", "PeripheralCable", "PeripheralControlCable"},
        {"hambe", "PeripheralTunnel", "PeripheralControlTunnel"},
        {"tapdiem", "", ""},
    };
    // No screen is opened, as these calls are static and need only the stored mode. BTNV selects
    // the maintenance name, the other two modes share the second column, and "tapdiem" yields an
    // empty name in all three.
    for (const auto& c : cases) {
        for (const char* mode : {"BTNV", "KSNV", "TaoCaKhaoSat"}) {
            setMode(mode, c.category);
            EXPECT_EQ(BaseNgoaiViViewController::getFullTypeName(c.category),
                      std::string(mode) == "BTNV" ? c.maintenance : c.other)
                << c.category << " " << mode;
        }
    }
    // Rows are rounded up: 48 characters at 24 per row give 2, one more character starts a third,
    // and an empty title takes 0 rows.
    EXPECT_EQ(BaseNgoaiViViewController::getNumRowOfTitle(std::string(48, 'a'), 24), 2);
    EXPECT_EQ(BaseNgoaiViViewController::getNumRowOfTitle(std::string(49, 'a'), 24), 3);
    EXPECT_EQ(BaseNgoaiViViewController::getNumRowOfTitle("", 24), 0);
    // On the 375-point screen a row holds 38 characters.
    EXPECT_EQ(BaseNgoaiViViewController::getNumChar(), 38);
    EXPECT_EQ(BaseNgoaiViViewController::getNumRowOfTitle(std::string(39, 'a')), 2);
}

TEST_F(BaseNgoaiViViewControllerTest, LoadingATaskChecklist) {
    open("Bước 2");
    // The two payload shapes differ: tapdiem details are keyed by step name, while the other
    // categories carry a title and an ordered array of steps. Either is serialized with dump() and
    // placed as text in "data", so the loader has to parse JSON within JSON.
    json tdSteps = {{"step6", {{"tinhTrang", "1"}, {"danhTenCap", "1"}, {"ghiChu", "cáp gốc"}}},
                    {"step12", {{"images", {{{"label", "chupToanCanhTapDiem"}, {"link", "k1"}}}}}}};
    auto step = [](int n) { return json{{"SubTitle", "Bước " + std::to_string(n)}, {"data1", json::array()}}; };
    json twoSteps = {{"title", "Tủ"}, {"data", {step(1), step(2)}}};
    json threeSteps = {{"title", "Cáp"}, {"data", {step(1), step(2), step(3)}}};
    // In the alert column "" means that none may appear and "*" that one must, whatever its text.
    // The row "not started" therefore expects a failed load without any message, unlike broken
    // data, a missing result or a dropped connection.
    struct Case {
        const char* name;
        const char* mode;
        const char* category;
        FakeResponse answer;
        bool loaded;
        std::string alert;
    } cases[] = {
        {"not started", "BTNV", "tapdiem", FakeResponse::json(FakeBackend::envelope("2901", "Chưa bắt đầu")), false,
         ""},
        {"TD detail", "BTNV", "tapdiem",
         FakeResponse::json(FakeBackend::envelope("0", "", json{{"data", tdSteps.dump()}}.dump())), true, ""},
        {"TD without steps", "KSNV", "tapdiem",
         FakeResponse::json(FakeBackend::envelope("0", "", json{{"data", "{broken"}}.dump())), false, "*"},
        {"TD without result", "KSNV", "tapdiem", FakeResponse::json(FakeBackend::envelope("0", "")), false, "*"},
        {"cabinet with two steps", "BTNV", "tucap",
         FakeResponse::json(FakeBackend::envelope("0", "", json{{"data", twoSteps.dump()}}.dump())), true, ""},
        {"cable in inspection", "KSNV", "cap",
         FakeResponse::json(FakeBackend::envelope(
             "0", "", json{{"data", threeSteps.dump()}, {"polygons", "(1,2);(3,4)"}, {"checkins", "[]"}}.dump())),
         true, ""},
        {"cable in an ad-hoc survey", "TaoCaKhaoSat", "cap",
         FakeResponse::json(FakeBackend::envelope(
             "0", "", json{{"data", threeSteps.dump()}, {"polygons", "(1,2);(3,4)"}, {"checkins", "[]"}}.dump())),
         true, ""},
        {"dropped", "BTNV", "manchon", FakeResponse::dropped(), false, "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row loaded, so steps found in the registry afterwards come from
        // this row's reply.
        ShareData::resetForTesting();
        backend.clearRequests();
        // Modes other than BTNV are expected to read through the KSNV operation, so the ad-hoc
        // survey row is answered there. The std::string conversion makes this a comparison of text
        // rather than of pointers.
        backend.onGetPrefix(service(std::string(c.mode == std::string("BTNV") ? "BTNV" : "KSNV") +
                                    "_GetCheckListDetail/"),
                            c.answer);
        setMode(c.mode, c.category);
        // Fetched after the reset so that it belongs to the current registry. The two cable rows
        // use it to show a difference by mode: inspection leaves its steps empty, the ad-hoc
        // survey fills them.
        auto manhole = ShareData::instance()->NgoaiviHamBeProxy();
        screen->showLoading();
        // The optional separates "not answered yet" from an answer of false, so the pump below can
        // end on failed loads as well.
        std::optional<bool> loaded;
        screen->loadDataNgoaiVi("CL-5", c.category, [&](bool ok) { loaded = ok; });
        ASSERT_TRUE(testenv::pumpUntil([&] { return loaded.has_value(); }));
        settle();
        EXPECT_EQ(*loaded, c.loaded);
        // The loading indicator started above must be gone on success and on every kind of
        // failure, or the screen would stay covered.
        EXPECT_FALSE(screen->hud());
        auto request = backend.requests().front();
        // The request path ends with the checklist id and then the category, for example
        // "CL-5/tapdiem".
        EXPECT_EQ(request.segments().back(), c.category);
        EXPECT_EQ(request.segments()[request.segments().size() - 2], "CL-5");
        auto alert = driver.topAlert();
        EXPECT_EQ(alert.has_value(), !c.alert.empty());
        // Dismissed here so that the alert is not mistaken for one raised by the next row.
        if (alert) driver.pressAlertButton("OK");

        auto registry = ShareData::instance();
        std::string name = c.name;
        if (name == "TD detail") {
            auto holder = registry->ngoaiViProxy();
            // Shows the renaming between service and record: "danhTenCap" is read back as
            // nvst6_dtc and "ghiChu" as nvst6_gc. The single image under step12 becomes one entry
            // in that record's url list.
            EXPECT_EQ(holder->nvst6Record()->text("nvst6_dtc"), "1");
            EXPECT_EQ(holder->nvst6Record()->text("nvst6_gc"), "cáp gốc");
            ASSERT_EQ(holder->nvst12Record()->url().size(), 1u);
        } else if (name == "cabinet with two steps") {
            auto cabinet = registry->ngoaiViTuCapProxy();
            // The cabinet's steps are taken from the loaded checklist. With two steps in the reply
            // the third stays empty rather than being filled with a blank one.
            EXPECT_EQ(cabinet->step1(), registry->peripheralMaintenanceReponse()->step(1));
            EXPECT_TRUE(cabinet->step2());
            EXPECT_FALSE(cabinet->step3());
        } else if (name == "cable in inspection") {
            EXPECT_FALSE(manhole->step1());
            // The text "(1,2);(3,4)" is split at the semicolon, giving two entries on the map
            // model.
            EXPECT_EQ(registry->ngoaiViMap()->mapModel()->polyGonsArrayList().size(), 2u);
            EXPECT_EQ(registry->peripheralMaintenanceReponse()->title(), "Cáp");
        } else if (name == "cable in an ad-hoc survey") {
            EXPECT_EQ(manhole->step3(), registry->peripheralMaintenanceReponse()->step(3));
        }
    }
}

TEST_F(BaseNgoaiViViewControllerTest, DownloadLinksOfStoredPhotographs) {
    open("Bước 2");
    ShareValues::instance()->setTokenUploadImageVaultrix("tok-1");
    struct Case {
        const char* name;
        std::string link;
        bool found;
        std::string download;
    } cases[] = {
        {"three parts", "a|b|c", true, "c"},
        {"two parts", "a|b", false, ""},
    };
    // The service returns a link text divided by "|", and the third part is the download address:
    // "a|b|c" gives "c". With two parts the callback reports false and the entry keeps an empty
    // address.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.onGetPrefix("/files/",
                            FakeResponse::json(FakeBackend::envelopeResults(
                                "0", "", json{{"link_download", c.link}}.dump())));
        // A fresh entry per row, so the empty address expected in the second row cannot be hidden
        // by the one stored in the first.
        auto entry = std::make_shared<ImageInfoModel>();
        entry->setLink("key-1");
        std::optional<bool> found;
        screen->getFileByKeyNew(entry, [&](bool ok) { found = ok; });
        ASSERT_TRUE(testenv::pumpUntil([&] { return found.has_value(); }));
        EXPECT_EQ(*found, c.found);
        EXPECT_EQ(entry->imgLinkDownload(), c.download);
    }
}

TEST_F(BaseNgoaiViViewControllerTest, OfflineTheTokenAndTheLinkSayWhyWithAnExclamationMark) {
    open("Bước 2");
    // The network goes off only after the screen is open, and the recorded requests are cleared
    // next, so the zero count at the end concerns just the two calls made offline.
    Reachability::setStatus(NotReachable);
    backend.clearRequests();
    screen->getTokenUploadImage();
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Có lỗi xảy ra");
    EXPECT_EQ(alert->message, "Vui lòng kiểm tra kết nối mạng và thử lại!");
    // The first alert has to be closed, or the check after the second call could be reading the
    // old one, whose message is the same.
    driver.pressAlertButton("OK");

    std::optional<bool> found;
    screen->getFileByKeyNew(std::make_shared<ImageInfoModel>(), [&](bool ok) { found = ok; });
    settle();
    // Being offline must still call back with false; a caller waiting for the answer would
    // otherwise wait forever.
    EXPECT_EQ(found, std::optional<bool>(false));
    alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Vui lòng kiểm tra kết nối mạng và thử lại!");
    EXPECT_EQ(backend.requestCount(), 0u);
}
