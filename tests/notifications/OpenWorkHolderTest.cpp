// Open work keeps the record it was opened for. Each wizard reads and sends
// a holder the whole application shares; a banner for another record tapped
// mid-fill (through the shell's own push handling and the real notification
// list) must not refill it: the send carries the opened record with what
// the person typed, and the banner opens once the work is left. A load of a
// list already left changes nothing; a wizard whose holder holds another
// record sends nothing and says so.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceGeneralViewController.h"
#include "acceptance/AcceptanceScreens.h"
#include "acceptance/AcceptanceUpload.h"
#include "acceptance/CableAcepptanceStepOneController.h"
#include "acceptance/MaterialAcceptanceViewController.h"
#include "foundation/controls/FoundationScreens.h"
#include "map/MapScreens.h"
#include "map/SearchViewController.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "outside_plant/object_checklists/ObjectChecklistFinalStepViewController.h"
#include "outside_plant/td_checklist/NgoaiViEndStepViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "acceptance/AcepptanceStepTwoController.h"
#include "acceptance/WeldingsLists.h"
#include "foundation/utilities/ShareFunctions.h"
#include "outside_plant/object_checklists/CableMapViewController.h"
#include "acceptance/CableAcepptanceStepTwoController.h"
#include "checklists/container/ContainerProxy.h"
#include "checklists/container/ContainerStep11ViewController.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/HolderClaims.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "notifications/NotificationScreens.h"
#include "platform/core/Dispatch.h"
#include "platform/location/Location.h"
#include "platform/notifications/UserNotifications.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIApplication.h"
#include "shell/AppDelegate.h"
#include "shell/ShellScreens.h"
#include "star_rating/POPStarRateStep5ViewController.h"
#include "star_rating/POPStarRateStep6ViewController.h"
#include "star_rating/StarPopRecords.h"
#include "star_rating/StarRateListViewController.h"
#include "star_rating/StarRatingDocument.h"
#include "star_rating/StarRatingScreens.h"
#include "tests/acceptance/AcceptanceTestSupport.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/notifications/NotificationTestSupport.h"
#include "tests/outside_plant/object_checklists/ObjectChecklistTestSupport.h"
#include "tests/star_rating/StarTestSupport.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/SharedStateResets.h"
#include "tests/support/PushPayloads.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

const bool openWorkHooks = testenv::resetSharedStateBeforeEachTest();

const std::string kStarDetail = "/apis/starpop/starPopDetail";
const std::string kStarConfirm = "/apis/starpop/starPopStep";
const std::string kPointSetUpdate = "/DoriDararid.svc/NghiemThuHT_UpdateInfo";
const std::string kCableUpdate = "/DoriDararid.svc/NghiemThuHT_Cap_UpdateInfo";
const std::string kPointSetPoints = "/DoriDararid.svc/NghiemThuHT_GetListTDOfPlanCode/";
const std::string kCableLines = "/DoriDararid.svc/NghiemThuHT_Cap_GetListByPlan/";

// A push as the notification service sends it, already seen (so its
// opening marks nothing), its record under data.src.
json pushFor(const std::string& id, const std::string& type, const json& src) {
    return json{{"aps", {{"alert", {{"title", "Thông báo"}, {"body", "Bản ghi khác"}}}, {"sound", "default"}}},
                {"gcm.message_id", "m-" + id},
                {"_id", id},
                {"title", "Thông báo"},
                {"description", "Bản ghi khác"},
                {"type", type},
                {"seen", true},
                {"data", json{{"src", src.dump()}}.dump()}};
}

class OpenWorkTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        Settings::set(SettingKey::notificationBaseUrl, backend.baseUrl());
        Settings::set(SettingKey::notificationAuthorization, "0123456789abcdef0123456789abcdef01234567");
        Settings::set(SettingKey::starRatingBaseUrl, backend.baseUrl() + "/apis/starpop");
        Settings::set(SettingKey::starRatingToken, startest::kToken);
        Settings::set(SettingKey::apiGatewayBaseUrl, backend.baseUrl() + "/gw");
        Settings::set(SettingKey::acceptanceGatewayCredential, "acc:secret");
        Settings::set(SettingKey::mapWebBaseUrl, backend.baseUrl());
        backend.on("GET", "/gw/token/GenerateToken", FakeResponse::json("\"gw-token\""));
        backend.on("POST", "/files/upload", startest::stored("k"));
        backend.on("GET", "/maps/api/geocode/json",
                   FakeResponse::json(R"({"status": "OK", "results": [{"formatted_address": "12 Trần Duy Hưng"}]})"));
        grantStepAccess();
        LocationSimulator::setLocation(objtest::kLat, objtest::kLng);
        registerShellScreens();
        registerNotificationScreens();
        registerStarRatingScreens();
        registerAcceptanceScreens();
        registerFoundationScreens();
        registerOutsidePlantScreens();
        registerNgoaiViEndStepScreens();
        app = std::make_shared<AppDelegate>();
        app->registerPushNotification(UIApplication::sharedApplication());
    }
    void TearDown() override {
        UNUserNotificationCenter::currentNotificationCenter().setDelegate({});
        HubTest::TearDown();
    }

public:
    // The rows of the table act on the fixture.
    using HubTest::backend;
    using HubTest::driver;
    using HubTest::navigation;
    using HubTest::requestsStartingWith;
    using HubTest::settle;
    // A plain root, and `screen` pushed over it: the wizard's step on show.
    void showOverRoot(const std::shared_ptr<UIViewController>& screen) {
        root = std::make_shared<UIViewController>();
        navigation = UINavigationController::create(root);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        if (middle) navigation->pushViewController(middle, false);
        navigation->pushViewController(screen, false);
        settle();
        step = screen;
    }
    // The push arrives in front and the person taps its banner.
    void tapBanner(const json& payload) {
        testenv::tapPushBanner(payload);
        settle();
    }
    // Whatever the banner opened is closed: back to the wizard's step.
    void closeWhatOpened() {
        if (auto presented = navigation->presentedViewController()) {
            navigation->dismissViewControllerAnimated(false);
            settle();
        }
        if (auto shown = step.lock(); shown && navigation->topViewController() != shown) {
            navigation->popToViewController(shown, false);
            settle();
        }
    }
    std::string topName() const {
        auto top = navigation ? navigation->topViewController() : nullptr;
        return top ? top->screenName() : "";
    }
    std::string alertText() const {
        auto alert = driver.topAlert();
        return alert ? alert->title + " / " + alert->message : "";
    }
    // The object checklist's "upload now", its confirmation answered.
    void pressUpload() {
        auto final = std::dynamic_pointer_cast<ObjectChecklistFinalStepViewController>(step.lock());
        ASSERT_TRUE(final);
        final->btnUpload()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        settle();
        ASSERT_TRUE(driver.topAlert().has_value());
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
        settle();
    }
    // The TD end step on show, its three photographs taken.
    std::shared_ptr<NgoaiViEndStepViewController> endStepWithPhotos() {
        auto screen = std::dynamic_pointer_cast<NgoaiViEndStepViewController>(navigation->topViewController());
        if (!screen) return nullptr;
        testenv::pumpUntil([&] { return !screen->hud(); });
        std::vector<uint8_t> rgba(16 * 16 * 4, 120);
        for (size_t slot = 0; slot < 3; ++slot) {
            auto photo = std::make_shared<PhotoUpload>();
            auto bytes = UIImageJPEGRepresentation(UIImage::imageWithRGBA(16, 16, rgba), 0.9);
            photo->setSize(bytes.size());
            photo->setImage(UIImage::imageWithData(bytes));
            photo->setDataImage(std::move(bytes));
            screen->grid()->fill(slot, photo);
        }
        return screen;
    }
    // A TD step 1–11 on show: "next" pressed and its delay run.
    void nextStep() {
        ASSERT_TRUE(driver.tap("ic_next"));
        Clock::advance(0.4);
        settle();
    }
    // The outside-plant holder and settings as a TD task's opening leaves
    // them.
    static void openTdTask(const std::string& id) {
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setString("checklistID", id);
        defaults.setString("tabSelected", "1");
        defaults.setString("type_checkList_ngoaivi", "BTNV");
        auto holder = ShareData::instance()->ngoaiViProxy();
        holder->clearAllData();
        holder->setCheckListName("TD-" + id);
        holder->setMaintainCode("BT-" + id);
        holder->setTypePop("3");
    }
    // The map of cable task CL7 (one point, done) on show.
    void showTaskMap() {
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.setString("checklistID", "CL7");
        defaults.setString("tabSelected", "1");
        defaults.setString("type_checkList_ngoaivi", "KSNV");
        ShareData::instance()->ngoaiViProxy()->setCheckListName("CAP-7");
        json points = json::array({{{"id", "P1"}, {"latlng", "21.0001,105.8001"}, {"code", "Điểm 1"},
                                    {"status", "1"}, {"type", "cap"}, {"name", "Điểm 1"}}});
        json task = {{"checkListId", "CL7"}, {"id", "CL7"}, {"status", "0"},
                     {"polygons", "(20.99,105.79);(21.01,105.79);(21.01,105.81);(20.99,105.81)"},
                     {"checkins", points.dump()}, {"data", json{{"title", "Cáp"}, {"data", json::array()}}.dump()}};
        backend.onGetPrefix(hubtest::op("KSNV_GetCheckListDetail/"),
                            FakeResponse::json(FakeBackend::envelope("0", "", task.dump())));
        auto map = ScreenFactory::loadNibAs<CableMapViewController>(CableMapViewController::kNibName);
        ASSERT_TRUE(map);
        map->setIsTypeMain("KSNV");
        map->setType("cap");
        map->setIsMaintenance(false);
        map->setIsActiveKhaoSat(false);
        showOverRoot(map);
    }
    // The weld list of plan KH-01 (one weld, W1) on show to a KEL.
    void showWelds() {
        backend.onGetPrefix(acctest::kUserRole, acctest::answer("0", "", json{{"userRole", "KEL"}}));
        backend.onGetPrefix(acctest::kWeldPages, acctest::answer("0", "", json::array({acctest::weldRow("W1", "1")})));
        ShareFunctions::savePlanData_Welding("KH-01");
        showOverRoot(ScreenFactory::loadNib(WeldingsAcceptanceGeneralViewController::kNibName));
        std::dynamic_pointer_cast<UITableView>(driver.find("tb_weldingsAdvancedInfo"))->reloadData();
    }
    // The point-set home of plan KH01 on show, point TD/07 (new) chosen on
    // its step 1; with `toMap`, "next" opened the position map and its fix
    // came.
    void choosePointSet(bool toMap) {
        registerMapScreens();
        // The map reloads the side menu whenever it opens.
        backend.on("GET", hubtest::op("GetMenuByUserRight"), FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
        backend.onGetPrefix(kPointSetPoints,
                            acctest::answer("0", "", json::array({acctest::point("TD/07", "0", "0", "KH01")})));
        ShareFunctions::savePlanData("KH01");
        showOverRoot(ScreenFactory::loadNib(AcceptanceGeneralViewController::kNibName));
        ASSERT_TRUE(driver.selectRowWithText("TD/07", "tb_points"));
        settle();
        if (toMap) openPositionMap();
    }
    // Step 1's "next" for a new point: the position map, once its fix came.
    void openPositionMap() {
        ASSERT_TRUE(driver.tap("ic_next"));
        settle();
        Clock::advance(1);
        settle();
        auto map = navigation->topViewController();
        ASSERT_TRUE(std::dynamic_pointer_cast<SearchViewController>(map)) << topName();
        step = map;
    }
    std::string stepTitle() const {
        auto top = navigation ? navigation->topViewController() : nullptr;
        return top ? top->title() : "";
    }
    // On the position map: the pin where the device is confirmed, step 2
    // opens on it; four photographs and the capacity.
    void placePointAndFillStepTwo() {
        ASSERT_TRUE(driver.tap("epConfirmBtn"));
        settle();
        auto two = std::dynamic_pointer_cast<AcepptanceStepTwoController>(navigation->topViewController());
        ASSERT_TRUE(two) << topName();
        for (size_t slot = 0; slot < 4; ++slot) {
            auto shot = acctest::photo("IOS_cam_" + std::to_string(slot), "");
            shot->setImage(UIImage::imageWithRGBA(2, 2, std::vector<uint8_t>(16, 200)));
            two->grid()->fill(slot, shot);
        }
        ASSERT_TRUE(driver.typeText("tf_capacity", "-18,5"));
    }
    // The cable home of plan KH01, line 7 "TD1=>TD2" chosen, step 2 with its
    // three indexes typed, and back on step 1.
    void chooseCableAndComeBack() {
        backend.onGetPrefix(kCableLines,
                            acctest::answer("0", "", json::array({acctest::cableLine("7", "TD1=>TD2")})));
        ShareFunctions::savePlanData("KH01");
        showOverRoot(ScreenFactory::loadNib(CableAcepptanceStepOneController::kNibName));
        ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
        ASSERT_TRUE(driver.tap("ic_next"));
        settle();
        ASSERT_TRUE(std::dynamic_pointer_cast<CableAcepptanceStepTwoController>(navigation->topViewController()))
            << topName();
        ASSERT_TRUE(driver.typeText("tf_firstPointIndex", "1"));
        ASSERT_TRUE(driver.typeText("tf_lastPointIndex", "2"));
        ASSERT_TRUE(driver.typeText("tf_cableLengthEstimate", "30"));
        ASSERT_TRUE(driver.typeText("tv_note", "Kéo cáp xong C-7"));
        ASSERT_TRUE(driver.tapBackButton());
        settle();
        ASSERT_EQ(navigation->topViewController(), step.lock());
    }
    // Back on cable step 1: the chosen line still shown, "next" and
    // "Upload" on step 2.
    void sendCableFromStepOne() {
        auto one = std::dynamic_pointer_cast<CableAcepptanceStepOneController>(step.lock());
        ASSERT_TRUE(one);
        EXPECT_EQ(one->tf_points()->text(), "TD1=>TD2") << "step 1 still shows the chosen line";
        ASSERT_TRUE(one->navigationItem()->rightBarButtonItem()->isEnabled()) << "\"Tiếp theo\" is enabled";
        ASSERT_TRUE(driver.tap("ic_next"));
        settle();
        ASSERT_TRUE(std::dynamic_pointer_cast<CableAcepptanceStepTwoController>(navigation->topViewController()))
            << topName();
        ASSERT_TRUE(driver.tap("ic_upload"));
        Clock::advance(0.4);  // the checks run 0.3 s after the press
    }
    std::vector<RecordedRequest> starDetailsAsked(const std::string& code) const {
        std::vector<RecordedRequest> out;
        for (const auto& r : backend.requestsTo("GET", kStarDetail))
            if (r.param("Code") == code) out.push_back(r);
        return out;
    }

    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<UIViewController> root;
    // A screen between the root and the step (a point's task map).
    std::shared_ptr<UIViewController> middle;
    // Held weakly: the step goes when its navigation lets it go.
    std::weak_ptr<UIViewController> step;
};

// One wizard of the table: how it is opened for its record and filled, the
// banner for another record, how the person sends, what the send must
// carry, and how the banner's opening shows once the work is left.
struct WizardRow {
    const char* name;
    std::function<void(OpenWorkTest&)> openAndFill;
    json banner;
    std::function<void(OpenWorkTest&)> send;
    std::string method, sentPath;
    std::function<void(json body)> carries;
    // Text found nowhere in the body: the other record. With a failed post
    // first (the final step kept after it), the retry is the last request.
    std::string otherRecord;
    std::string outcome;
    // True once the banner's record has opened.
    std::function<bool(OpenWorkTest&)> bannerOpened;
    // A send whose outcome is no alert: the outcome once shown. And how its
    // work is left then (by default the outcome's button leaves it).
    std::function<std::optional<std::string>(OpenWorkTest&)> shownOutcome;
    std::function<void(OpenWorkTest&)> leave;
    friend void PrintTo(const WizardRow& row, std::ostream* out) { *out << row.name; }
};

// A banner whose opening asks the service for its record: true once asked.
std::function<bool(OpenWorkTest&)> askedFor(const std::string& operation) {
    return [path = hubtest::op(operation)](OpenWorkTest& t) { return !t.requestsStartingWith(path).empty(); };
}

std::vector<WizardRow> wizardRows() {
    std::vector<WizardRow> rows;
    using notitest::state;

    WizardRow star;
    star.name = "star rating, step 5";
    star.openAndFill = [](OpenWorkTest& t) {
        t.backend.onGetPrefix(kStarDetail, startest::detail(startest::rating("SR-8", {})));
        auto state = ShareData::instance()->starPopRateProxy();
        StarRatingDocument::read(*state, startest::rating("SR-7", {startest::criterion("C1", "0", "0")}));
        ShareData::instance()->setIsStarPopComplete(false);
        ShareData::instance()->setIsStarPopWaitingObserverConfirm(false);
        t.showOverRoot(ScreenFactory::loadNib("POPStarRateStep5ViewController"));
        // The free-text item, as the step's text view stores what is typed.
        state->resultArrDataStep5()[2]->children()[0]->setComment("Phòng máy sạch SR-7");
    };
    star.banner = pushFor("n-star", "star-pop", {{"code", "SR-8"}, {"isActive", "0"}});
    star.send = [](OpenWorkTest& t) {
        t.backend.on("POST", kStarDetail, startest::answer("0", "Cập nhật thành công"));
        ASSERT_TRUE(t.driver.tap("bt_Update"));
        Clock::advance(0.4);  // the update goes 0.3 s after the press
    };
    star.method = "POST";
    star.sentPath = kStarDetail;
    star.carries = [](json body) {
        EXPECT_EQ(body["data"]["code"], "SR-7");
        EXPECT_NE(body.dump().find("Phòng máy sạch SR-7"), std::string::npos) << body.dump();
    };
    star.otherRecord = "SR-8";
    star.outcome = "Thông Báo / Cập nhật thành công";
    star.bannerOpened = [](OpenWorkTest& t) {
        return !t.starDetailsAsked("SR-8").empty() && t.topName() == "POPStarRateStep1ViewController";
    };
    rows.push_back(star);

    WizardRow observer;
    observer.name = "observer's confirmation";
    observer.openAndFill = [](OpenWorkTest& t) {
        t.backend.onGetPrefix(kStarDetail, startest::detail(startest::rating("SR-8", {})));
        StarRatingDocument::read(*ShareData::instance()->starPopRateProxy(), startest::rating("SR-7", {}));
        ShareData::instance()->setIsStarPopComplete(false);
        ShareData::instance()->setIsStarPopWaitingObserverConfirm(true);
        t.showOverRoot(ScreenFactory::loadNib("POPStarRateStep6ConfirmViewController"));
        ASSERT_TRUE(t.driver.typeText("tv_comment", "Đồng ý với SR-7"));
    };
    observer.banner = pushFor("n-qtv", "star-pop-qtv", {{"code", "SR-8"}, {"isActive", "0"}});
    observer.send = [](OpenWorkTest& t) {
        t.backend.on("PUT", kStarConfirm, startest::answer("0", "Đã gửi ý kiến"));
        ASSERT_TRUE(t.driver.tap("bt_Agree"));
        ASSERT_TRUE(t.driver.pressAlertButton("OK"));
        Clock::advance(0.4);  // the answer goes 0.3 s later
    };
    observer.method = "PUT";
    observer.sentPath = kStarConfirm;
    observer.carries = [](json body) {
        EXPECT_EQ(body["code"], "SR-7");
        EXPECT_EQ(body["step6"]["comment"], "Đồng ý với SR-7");
        EXPECT_EQ(body["step6"]["confirmed"], "1");
    };
    observer.otherRecord = "SR-8";
    observer.outcome = "Thông Báo / Đã gửi ý kiến";
    observer.bannerOpened = star.bannerOpened;
    rows.push_back(observer);

    // Point-set acceptance step 2, with a point-set banner and with a weld
    // banner: both open screens that reset the acceptance form.
    for (const char* kind : {"nghiemthu-td", "nghiemthu-hannoi"}) {
        WizardRow pointSet;
        pointSet.name = std::string(kind) == "nghiemthu-td" ? "point-set step 2, point-set banner"
                                                             : "point-set step 2, weld banner";
        pointSet.openAndFill = [](OpenWorkTest& t) {
            auto form = std::make_shared<AcceptanceModel>();
            form->setPlanCode("KH-01");
            form->setTdName("TD-01");
            form->setLatlng("(21.0157, 105.7984)");
            std::vector<AcceptancePhotoSlot> slots;
            for (const char* label : AcceptanceModel::kSlotKeys) slots.emplace_back(acctest::photo("IOS_p", label));
            form->setMArrayImage(slots);
            ShareValues::instance()->setAcceptanceModel(form);
            t.showOverRoot(ScreenFactory::loadNib(AcepptanceStepTwoController::kNibName));
            ASSERT_TRUE(t.driver.typeText("tf_capacity", "-12,5"));
            ASSERT_TRUE(t.driver.typeText("tv_note", "Đã hàn xong TD-01"));
        };
        pointSet.banner = pushFor(std::string("n-") + kind, kind, {{"planCode", "KH-02"}});
        pointSet.send = [](OpenWorkTest& t) {
            t.backend.on("POST", kPointSetUpdate, acctest::answer("0", "Thành công"));
            ASSERT_TRUE(t.driver.tap("ic_upload"));
            Clock::advance(0.4);  // the checks run 0.3 s after the press
        };
        pointSet.method = "POST";
        pointSet.sentPath = kPointSetUpdate;
        pointSet.carries = [](json body) {
            EXPECT_EQ(body["tdName"], "TD-01");
            EXPECT_EQ(body["planCode"], "KH-01");
            EXPECT_EQ(body["latlng"], "(21.0157, 105.7984)");
            EXPECT_EQ(body["power"], "-12.5");
            EXPECT_EQ(body["note"], "Đã hàn xong TD-01");
        };
        pointSet.otherRecord = "KH-02";
        pointSet.outcome = "Thông Báo / Thành công";
        std::string opened = std::string(kind) == "nghiemthu-td" ? "AcceptanceGeneralViewController"
                                                                  : "WeldingsAcceptanceGeneralViewController";
        pointSet.bannerOpened = [opened](OpenWorkTest& t) { return t.topName() == opened; };
        rows.push_back(pointSet);
    }

    // Point-set acceptance from its first step: plan KH01 and point TD/07
    // chosen on step 1, or the position map opened from there, a point-set
    // or a weld banner tapped; then the point placed, four photographs, the
    // capacity and "Upload" on step 2.
    for (bool onMap : {false, true}) {
        for (const char* kind : {"nghiemthu-td", "nghiemthu-hannoi"}) {
            bool weld = std::string(kind) == "nghiemthu-hannoi";
            WizardRow early;
            early.name = onMap ? (weld ? "point-set position map, weld banner" : "point-set position map, point-set banner")
                               : (weld ? "point-set step 1, weld banner" : "point-set step 1, point-set banner");
            early.openAndFill = [onMap](OpenWorkTest& t) { t.choosePointSet(onMap); };
            early.banner = pushFor(std::string("n-early-") + kind, kind, {{"planCode", "KH-02"}});
            early.send = [onMap](OpenWorkTest& t) {
                t.backend.on("POST", kPointSetUpdate, acctest::answer("0", "Thành công"));
                if (!onMap) t.openPositionMap();
                ASSERT_FALSE(::testing::Test::HasFatalFailure());
                t.placePointAndFillStepTwo();
                ASSERT_FALSE(::testing::Test::HasFatalFailure());
                EXPECT_EQ(t.stepTitle(), "TD/07") << "step 2 shows the wizard's point";
                ASSERT_TRUE(t.driver.tap("ic_upload"));
                Clock::advance(0.4);  // the checks run 0.3 s after the press
            };
            early.method = "POST";
            early.sentPath = kPointSetUpdate;
            early.carries = [](json body) {
                EXPECT_EQ(body["tdName"], "TD/07");
                EXPECT_EQ(body["planCode"], "KH01");
                EXPECT_EQ(body["power"], "-18.5");
                EXPECT_NE(body["latlng"], "");
                EXPECT_EQ(json::parse(body["images"].get<std::string>()).size(), 4u);
            };
            early.otherRecord = "KH-02";
            early.outcome = "Thông Báo / Thành công";
            std::string opened = weld ? "WeldingsAcceptanceGeneralViewController" : "AcceptanceGeneralViewController";
            early.bannerOpened = [opened](OpenWorkTest& t) { return t.topName() == opened; };
            rows.push_back(early);
        }
    }

    WizardRow cable;
    cable.name = "cable acceptance step 2, cable banner";
    cable.openAndFill = [](OpenWorkTest& t) {
        auto form = std::make_shared<CableAcceptanceModel>();
        form->setCableId("7");
        form->setCode("C-7");
        form->setCableName("A=>B");
        form->setPlanCode("KH-01");
        form->setFirstPointPosition("S-7");
        form->setLastPointPosition("E-7");
        form->setCableType("24FO");
        ShareValues::instance()->setCableAcceptanceModel(form);
        t.showOverRoot(ScreenFactory::loadNib(CableAcepptanceStepTwoController::kNibName));
        ASSERT_TRUE(t.driver.typeText("tf_firstPointIndex", "1"));
        ASSERT_TRUE(t.driver.typeText("tf_lastPointIndex", "2"));
        ASSERT_TRUE(t.driver.typeText("tf_cableLengthEstimate", "30"));
        ASSERT_TRUE(t.driver.typeText("tv_note", "Kéo cáp xong C-7"));
    };
    cable.banner = pushFor("n-cap", "nghiemthu-cap", {{"planCode", "KH-02"}});
    cable.send = [](OpenWorkTest& t) {
        t.backend.on("POST", kCableUpdate, acctest::answer("0", "Đã lưu."));
        ASSERT_TRUE(t.driver.tap("ic_upload"));
        Clock::advance(0.4);  // the checks run 0.3 s after the press
    };
    cable.method = "POST";
    cable.sentPath = kCableUpdate;
    cable.carries = [](json body) {
        EXPECT_EQ(body["id"], "7");
        EXPECT_EQ(body["code"], "C-7");
        EXPECT_EQ(body["name"], "A=>B");
        EXPECT_EQ(body["estimateLength"], "30");
        EXPECT_EQ(body["note"], "Kéo cáp xong C-7");
    };
    cable.otherRecord = "KH-02";
    cable.outcome = "Thông Báo / Đã lưu.";
    cable.bannerOpened = [](OpenWorkTest& t) { return t.topName() == "CableAcepptanceStepOneController"; };
    rows.push_back(cable);

    // The cable wizard back on its step 1 after step 2's three indexes were
    // typed, a material banner tapped; then on to step 2 and "Upload".
    WizardRow cableBack;
    cableBack.name = "cable acceptance back on step 1, material banner";
    cableBack.openAndFill = [](OpenWorkTest& t) { t.chooseCableAndComeBack(); };
    cableBack.banner = pushFor("n-vt", "nghiemthu-vattu", {{"planCode", "KH-02"}});
    cableBack.send = [](OpenWorkTest& t) {
        t.backend.on("POST", kCableUpdate, acctest::answer("0", "Đã lưu."));
        t.sendCableFromStepOne();
    };
    cableBack.method = "POST";
    cableBack.sentPath = kCableUpdate;
    cableBack.carries = [](json body) {
        EXPECT_EQ(body["id"], "7");
        EXPECT_EQ(body["code"], "C-7");
        EXPECT_EQ(body["name"], "TD1=>TD2");
        EXPECT_EQ(body["planCode"], "KH01");
        EXPECT_EQ(body["startIndex"], "1");
        EXPECT_EQ(body["endIndex"], "2");
        EXPECT_EQ(body["estimateLength"], "30");
    };
    cableBack.otherRecord = "KH-02";
    cableBack.outcome = "Thông Báo / Đã lưu.";
    cableBack.bannerOpened = [](OpenWorkTest& t) { return t.topName() == "MaterialAcceptanceViewController"; };
    rows.push_back(cableBack);

    // The TD end step kept after a refused "Upload Luôn"; a push for another
    // TD task, then the retry.
    WizardRow td;
    td.name = "TD end step kept after a failed post";
    td.openAndFill = [](OpenWorkTest& t) {
        OpenWorkTest::openTdTask("304");
        t.backend.on("POST", hubtest::op("BTNV_UpdateCheckListData"),
                     std::vector<FakeResponse>{FakeResponse::json(FakeBackend::envelope("5", "Checklist đang bị khoá")),
                                               FakeResponse::json(FakeBackend::envelope("0", "Xong"))});
        t.backend.onGetPrefix(hubtest::op("BTNV_GetDataNotification"),
                              notitest::answer("0", "", notitest::state("380", "3", "1", "", "tapdiem")));
        t.showOverRoot(ScreenFactory::loadNib(NgoaiViStep12ViewController::kNibName));
        auto screen = t.endStepWithPhotos();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(t.driver.tap("uploadLuonBtn"));
        ASSERT_TRUE(testenv::pumpUntil([&] { return t.driver.topAlert().has_value(); }));
        ASSERT_EQ(t.driver.topAlert()->message, "Checklist đang bị khoá");
        ASSERT_TRUE(t.driver.pressAlertButton("OK"));
        t.settle();
        ASSERT_EQ(t.navigation->topViewController(), screen) << "a refused post keeps the step";
    };
    td.banner = pushFor("n-td", "bt-ngoaivi", {{"checkListId", "380"}});
    td.send = [](OpenWorkTest& t) { ASSERT_TRUE(t.driver.tap("uploadLuonBtn")); };
    td.method = "POST";
    td.sentPath = hubtest::op("BTNV_UpdateCheckListData");
    td.carries = [](json body) {
        EXPECT_EQ(body["checkListId"], "304");
        auto images = json::parse(body["checkListData"].get<std::string>()).at("step12").at("images");
        EXPECT_EQ(images.size(), 3u) << "the three photographs taken";
    };
    td.otherRecord = "POP-380";
    td.outcome = "Thông Báo / Xong";
    td.bannerOpened = askedFor("BTNV_GetDataNotification");
    rows.push_back(td);

    // The TD wizard mid-walk (step 10, its note typed); after the banner
    // the walk goes on to the end step, which sends.
    WizardRow walk = td;
    walk.name = "TD step 10 mid-walk";
    walk.openAndFill = [](OpenWorkTest& t) {
        OpenWorkTest::openTdTask("304");
        t.backend.on("POST", hubtest::op("BTNV_UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Xong")));
        t.backend.onGetPrefix(hubtest::op("BTNV_GetDataNotification"),
                              notitest::answer("0", "", notitest::state("380", "3", "1", "", "tapdiem")));
        t.showOverRoot(ScreenFactory::loadNib("NgoaiViStep10ViewController"));
        ASSERT_TRUE(t.driver.typeText("gcTxt", "Thay mới TD-304"));
    };
    walk.send = [](OpenWorkTest& t) {
        t.nextStep();
        t.nextStep();
        ASSERT_TRUE(t.endStepWithPhotos()) << t.topName();
        ASSERT_TRUE(t.driver.tap("uploadLuonBtn"));
    };
    walk.carries = [carried = td.carries](json body) {
        carried(body);
        EXPECT_NE(body["checkListData"].get<std::string>().find("Thay mới TD-304"), std::string::npos);
    };
    rows.push_back(walk);

    // The map of a cable task: "Hoàn tất KS" with a push for another task.
    rows.push_back(WizardRow{
        .name = "task map",
        .openAndFill =
            [](OpenWorkTest& t) {
                t.backend.on("POST", hubtest::op("KSNV_UpdateStatusCheckList"),
                             FakeResponse::json(FakeBackend::envelope("0", "Đã hoàn tất")));
                t.backend.onGetPrefix(hubtest::op("KSNV_GetDataNotification"),
                                      notitest::answer("0", "",
                                                       notitest::state("380", "3", "1", "", "cap", objtest::kNear)));
                t.showTaskMap();
            },
        .banner = pushFor("n-map", "ks-ngoaivi", {{"checkListId", "380"}}),
        .send = [](OpenWorkTest& t) { ASSERT_TRUE(t.driver.tap("confirmBtn")); },
        .method = "POST",
        .sentPath = hubtest::op("KSNV_UpdateStatusCheckList"),
        .carries = [](json body) { EXPECT_EQ(body, (json{{"checkListId", "CL7"}, {"status", "3"}})); },
        .otherRecord = "380",
        .outcome = "Thông Báo / Đã hoàn tất",
        .bannerOpened = askedFor("KSNV_GetDataNotification"),
        .shownOutcome = {},
        .leave = {},
    });

    // The welds of plan KH-01: a weld count saved with a push for another
    // plan's welds; the welds are left by going back.
    WizardRow welds;
    welds.name = "welds, weld banner";
    welds.openAndFill = [](OpenWorkTest& t) { t.showWelds(); };
    welds.banner = pushFor("n-hn", "nghiemthu-hannoi", {{"planCode", "KH-02"}});
    welds.send = [](OpenWorkTest& t) {
        t.backend.on("POST", acctest::kWeldCount, acctest::answer("0", ""));
        ASSERT_TRUE(t.driver.tap("lb_quantity_KEL@0.0"));
        t.settle();
        ASSERT_TRUE(t.driver.replaceText("tf_weldingQuantity", "9"));
        ASSERT_TRUE(t.driver.tap("bt_Save"));
    };
    welds.method = "POST";
    welds.sentPath = acctest::kWeldCount;
    welds.carries = [](json body) {
        EXPECT_EQ(body["planCode"], "KH-01");
        EXPECT_EQ(body["weldingName"], "W1");
        EXPECT_EQ(body["numbWelding"], "9");
    };
    welds.otherRecord = "KH-02";
    welds.outcome = "Cập nhật thông tin thành công";
    welds.shownOutcome = [](OpenWorkTest&) -> std::optional<std::string> {
        if (!acctest::overlayShown("Cập nhật thông tin thành công")) return std::nullopt;
        return std::string("Cập nhật thông tin thành công");
    };
    welds.leave = [](OpenWorkTest& t) {
        t.navigation->popToRootViewControllerAnimated(false);
        t.settle();
    };
    welds.bannerOpened = [](OpenWorkTest& t) { return t.topName() == "WeldingsAcceptanceGeneralViewController"; };
    rows.push_back(welds);

    // The same welds, with another plan picked on tab two and the tabs
    // switched there and back: the screen's own choices, so the count goes,
    // for the picked plan.
    WizardRow picked = welds;
    picked.name = "welds, another plan picked and the tabs switched, weld banner";
    picked.openAndFill = [](OpenWorkTest& t) {
        t.showWelds();
        t.backend.on("GET", "/gw/getplancodeapi/api/GetPlanCode",
                     acctest::answer("0", "", json::array({{{"ID", 3}, {"PlanCode", "KH-03"}}})));
        t.backend.onGetPrefix(acctest::kWeldPages,
                              acctest::answer("0", "", json::array({acctest::weldRow("W3", "1", "KH-03")})));
        ASSERT_TRUE(t.driver.typeText("tf_ke_hoach", "KH-03"));
        t.settle();
        ASSERT_TRUE(t.driver.selectRowWithText("KH-03", "tb_plan"));
        t.settle();
        ASSERT_TRUE(t.driver.selectSegment("weldingsAcceptanceSegment", 0));
        t.settle();
        ASSERT_TRUE(t.driver.selectSegment("weldingsAcceptanceSegment", 1));
        t.settle();
        EXPECT_EQ(ShareValues::instance()->weldingModel()->PlanCode(), "KH-03") << "tab two shows the picked plan";
        ASSERT_TRUE(t.driver.find("lb_quantity_KEL@0.0"));
    };
    picked.carries = [](json body) {
        EXPECT_EQ(body["planCode"], "KH-03");
        EXPECT_EQ(body["weldingName"], "W3");
        EXPECT_EQ(body["numbWelding"], "9");
    };
    rows.push_back(picked);

    // The last step of an object checklist (cabinet, closure, manhole or
    // cable point) kept after a refused post, with the note typed there; a
    // push for another task of its family, then the retry.
    struct ObjectKind {
        const char* name;
        const char* nib;
        const char* category;
        bool point;  // sent as the task's point, returning to the task map
    };
    for (ObjectKind kind : {ObjectKind{"cabinet", "NgoaiViTuCapStep3ViewController", "tucap", false},
                            ObjectKind{"closure", "NgoaiViManChon2ViewController", "manchon", false},
                            ObjectKind{"manhole point", "NgoaiViHamBeViewController", "hambe", true},
                            ObjectKind{"cable point", "NgoaiViCableViewController", "cap", true}}) {
        std::string operation = kind.point ? "KSNV_UpdateCheckInListData" : "KSNV_UpdateCheckListData";
        WizardRow row;
        row.name = kind.name;
        row.openAndFill = [kind, operation](OpenWorkTest& t) {
            auto& defaults = NSUserDefaults::standardUserDefaults();
            defaults.setString("checklistID", "CL7");
            defaults.setString("tabSelected", "1");
            defaults.setString("type_checkList_ngoaivi", "KSNV");
            defaults.setBool("tabUpload_later", false);
            auto holder = ShareData::instance()->ngoaiViProxy();
            holder->setIsEdit(true);
            holder->setIsActive("1");
            holder->setType(kind.category);
            holder->setCheckListName("TC/07");
            holder->setMaintainCode("BT-7");
            holder->setObjLatLag(objtest::kNear);
            auto point = ShareData::instance()->ngoaiViPointObject();
            point->setIdObject("P1");
            point->setName("HB-1");
            point->setLocation(objtest::kNear);
            point->setType(kind.category);
            objtest::Criteria last{objtest::criterion("Ghi chú cuối", "1", {}, "3"),
                                   objtest::criterion("Ảnh tổng quan", "1", {"key-9"}, "2")};
            if (std::string(kind.category) == "manchon")
                objtest::load(kind.category, {objtest::step("Một", {}), objtest::step("Tổng quan", last)});
            else
                objtest::load(kind.category,
                              {objtest::step("Một", {}), objtest::step("Hai", {}), objtest::step("Tổng quan", last)});
            t.backend.on("POST", hubtest::op(operation),
                         std::vector<FakeResponse>{FakeResponse::json(FakeBackend::envelope("5", "Đang bị khoá")),
                                                   FakeResponse::json(FakeBackend::envelope("0", "Đã lưu."))});
            t.backend.onGetPrefix(hubtest::op("KSNV_GetDataNotification"),
                                  notitest::answer("0", "", notitest::state("380", "3", "1", "", kind.category,
                                                                            objtest::kNear)));
            // A point's steps run over its task's map.
            if (kind.point) t.middle = std::make_shared<objtest::TaskMapStandIn>();
            t.showOverRoot(ScreenFactory::loadNib(kind.nib));
            ASSERT_TRUE(t.driver.typeText("txtNote@0.0", "Đã kiểm tra TC/07"));
            t.pressUpload();
            ASSERT_TRUE(testenv::pumpUntil([&] { return !t.backend.requestsTo("POST", hubtest::op(operation)).empty(); }));
            t.settle();
            // A refused point shows nothing; the others show the message.
            if (auto alert = t.driver.topAlert()) {
                ASSERT_EQ(alert->message, "Đang bị khoá");
                ASSERT_TRUE(t.driver.pressAlertButton(alert->buttons.front()));
                t.settle();
            }
            ASSERT_EQ(t.navigation->topViewController(), t.step.lock()) << "a refused post keeps the step";
        };
        row.banner = pushFor(std::string("n-") + kind.category, "ks-ngoaivi", {{"checkListId", "380"}});
        row.send = [](OpenWorkTest& t) { t.pressUpload(); };
        row.method = "POST";
        row.sentPath = hubtest::op(operation);
        row.carries = [kind](json body) {
            std::string data;
            if (kind.point) {
                EXPECT_EQ(body["checkInListId"], "P1");
                data = body["checkInListData"].get<std::string>();
            } else {
                EXPECT_EQ(body["checkListId"], "CL7");
                EXPECT_EQ(body["tdName"], "TC/07");
                EXPECT_EQ(body["maintenanceCode"], "BT-7");
                data = body["checkListData"].get<std::string>();
            }
            auto document = json::parse(data);
            size_t last = document.at("data").size() - 1;
            EXPECT_EQ(document.at("data").at(last).at("data1").at(0).at("note"), "Đã kiểm tra TC/07");
        };
        row.otherRecord = "380";
        row.outcome = "Thông Báo / Đã lưu.";
        row.bannerOpened = askedFor("KSNV_GetDataNotification");
        rows.push_back(row);
    }

    // The container's step 11 kept after a refused post, with the note
    // typed there; a push for another container, then the retry.
    WizardRow container;
    container.name = "container step 11 kept after a failed post";
    container.openAndFill = [](OpenWorkTest& t) {
        auto run = ShareData::instance()->containerProxy();
        run->setCheckListId("CT601");
        run->setCheckListName("CT_601");
        run->setTypePop("");
        run->setCheckNamePop("Container");
        run->setMaintainCode("BT-CT601");
        run->setTimeLine("15/12/2026");
        run->setCheckListType("Bảo trì định kỳ");
        run->clearAllData();
        t.backend.on("POST", hubtest::op("Cont_UpdateCheckListData"),
                     std::vector<FakeResponse>{
                         FakeResponse::json(FakeBackend::envelope("5", "Checklist đang bị khoá")),
                         FakeResponse::json(FakeBackend::envelope("0", "Cập nhật checklist thành công."))});
        t.backend.onGetPrefix(hubtest::op("Cont_GetDataNotification"),
                              notitest::answer("0", "", notitest::state("CT602", "3", "1")));
        t.backend.onGetPrefix(hubtest::op("Cont_GetCheckListDetail"),
                              notitest::answer("0", "", {{"data", json{{"step11", {{"ghiChu", "Của CT602"}}}}.dump()}}));
        t.showOverRoot(std::make_shared<ContainerStep11ViewController>());
        ASSERT_TRUE(t.driver.typeText("ghiChuTxt", "Máy phát ổn CT601"));
        ASSERT_TRUE(t.driver.tap("uploadLuonBtn"));
        ASSERT_TRUE(testenv::pumpUntil([&] { return t.driver.topAlert().has_value(); }));
        ASSERT_EQ(t.driver.topAlert()->message, "Checklist đang bị khoá");
        ASSERT_TRUE(t.driver.pressAlertButton(t.driver.topAlert()->buttons.front()));
        t.settle();
        ASSERT_EQ(t.navigation->topViewController(), t.step.lock()) << "a refused post keeps the step";
    };
    container.banner = pushFor("n-ct", "bt-container", {{"checkListId", "CT602"}});
    container.send = [](OpenWorkTest& t) { ASSERT_TRUE(t.driver.tap("uploadLuonBtn")); };
    container.method = "POST";
    container.sentPath = hubtest::op("Cont_UpdateCheckListData");
    container.carries = [](json body) {
        EXPECT_EQ(body["checkListId"], "CT601");
        EXPECT_NE(body["checkListData"].get<std::string>().find("Máy phát ổn CT601"), std::string::npos);
    };
    container.otherRecord = "CT602";
    container.outcome = "Thông Báo / Cập nhật checklist thành công.";
    container.bannerOpened = askedFor("Cont_GetDataNotification");
    rows.push_back(container);

    return rows;
}

class OpenWorkBannerTest : public OpenWorkTest, public ::testing::WithParamInterface<WizardRow> {};

}  // namespace

TEST_P(OpenWorkBannerTest, ABannerForAnotherRecordWaitsAndTheSendCarriesTheOpenedRecord) {
    const WizardRow& row = GetParam();
    row.openAndFill(*this);
    ASSERT_FALSE(HasFatalFailure());

    tapBanner(row.banner);
    EXPECT_EQ(navigation->topViewController(), step.lock()) << "the banner waits while the work is open";
    EXPECT_FALSE(navigation->presentedViewController());
    closeWhatOpened();
    ASSERT_EQ(navigation->topViewController(), step.lock());

    size_t before = backend.requestsTo(row.method, row.sentPath).size();
    row.send(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(testenv::pumpUntil([&] { return backend.requestsTo(row.method, row.sentPath).size() > before; }))
        << "the send goes: " << alertText();
    auto outcome = [&]() -> std::optional<std::string> {
        if (row.shownOutcome) return row.shownOutcome(*this);
        if (!driver.topAlert()) return std::nullopt;
        return alertText();
    };
    ASSERT_TRUE(testenv::pumpUntil([&] { return outcome().has_value(); }));
    auto sent = backend.requestsTo(row.method, row.sentPath);
    ASSERT_FALSE(sent.empty());
    json body = json::parse(sent.back().body);
    row.carries(body);
    EXPECT_EQ(body.dump().find(row.otherRecord), std::string::npos) << "never the other record";
    EXPECT_EQ(outcome(), row.outcome);

    // The outcome answered, the work is left: the banner opens, once.
    if (row.leave)
        row.leave(*this);
    else
        ASSERT_TRUE(driver.pressAlertButton(driver.topAlert()->buttons.front()));
    settle();
    EXPECT_TRUE(testenv::pumpUntil([&] { return row.bannerOpened(*this); })) << "the held banner opens: " << topName();
}

// Signed out from the wizard while its banner waits: the sign-in screen is
// on top and stays there, and the banner of the session that ended opens
// nothing, not even once the wizard is gone.
TEST_P(OpenWorkBannerTest, SigningOutFromTheWizardOpensNothingOfTheBannerItHeld) {
    const WizardRow& row = GetParam();
    row.openAndFill(*this);
    ASSERT_FALSE(HasFatalFailure());
    tapBanner(row.banner);
    ASSERT_EQ(navigation->topViewController(), step.lock()) << "the banner waits while the work is open";
    closeWhatOpened();

    // The sign-in screen's version check: no newer version.
    backend.onGetPrefix(hubtest::op("GetVersion"), FakeResponse::json(FakeBackend::envelope("1", "", "{}")));
    // The wizard as the side menu's centre, as the shell shows it.
    auto menu = ScreenFactory::instantiateViewControllerWithIdentifier("MainStoryboard", "LeftMenuViewController");
    ASSERT_TRUE(menu);
    auto container = SideMenuContainer::containerWithCenterViewController(navigation, menu);
    window->setRootViewController(container);
    settle();
    // The welds' banner opens the welds' own screen: what counts there is
    // that nothing more is pushed.
    const bool openedBefore = row.bannerOpened(*this);
    const size_t stacked = navigation->viewControllers().size();
    // Only the shell holds the wizard now, as in the application: once the
    // sign-in screen replaces it, it goes, and its claim lets the banner go.
    std::weak_ptr<UINavigationController> wizardStack = navigation;
    navigation.reset();
    root.reset();
    middle.reset();
    size_t loadsBefore = backend.requestCount();
    ASSERT_TRUE(driver.openLeftMenu());
    ASSERT_TRUE(driver.tap("logoutBtn"));
    settle();
    Clock::advance(1);
    settle();

    // The sign-in screen takes the wizard's place in the shell, with nothing
    // over it.
    auto top = UIApplication::sharedApplication().topMostViewController();
    EXPECT_TRUE(top == container) << "the sign-in screen is on top, not "
                              << (top ? DriverViews::controllerLabel(top) : std::string("nothing"));
    auto center = container->centerViewController();
    ASSERT_TRUE(center);
    EXPECT_EQ(center->screenName(), "LoginViewController") << "the sign-in screen is on top";
    EXPECT_TRUE(step.expired()) << "the wizard is released once the sign-in screen replaced it";
    auto wizard = step.lock();
    EXPECT_FALSE(wizard && wizard->isViewLoaded() && wizard->view()->window()) << "the wizard is left";
    if (auto stack = wizardStack.lock()) {
        EXPECT_EQ(stack->viewControllers().size(), stacked) << "nothing of the banner opens for someone signed out";
    }
    if (!openedBefore) {
        EXPECT_FALSE(row.bannerOpened(*this)) << "nothing of the banner loads for someone signed out";
    }
    // Neither the notification list the banner opens first loads.
    auto requests = backend.requests();
    for (size_t i = loadsBefore; i < requests.size(); ++i) {
        const auto& request = requests[i];
        EXPECT_NE(request.path.rfind(notitest::kService, 0), 0u)
            << "loaded after signing out: " << request.method << " " << request.path;
    }
    EXPECT_FALSE(driver.topAlert()) << alertText();
}

INSTANTIATE_TEST_SUITE_P(Wizards, OpenWorkBannerTest, ::testing::ValuesIn(wizardRows()),
                         [](const ::testing::TestParamInfo<WizardRow>& info) {
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The list a rating was tapped in is left, or stays under the rating
// opened over it, before its detail came: the late detail changes nothing of
// the rating open meanwhile and opens nothing.
struct LateDetailCase {
    const char* name;
    bool listStays;  // the list is still on the stack, under the rating
    friend void PrintTo(const LateDetailCase& c, std::ostream* out) { *out << c.name; }
};

class LateRatingDetailTest : public OpenWorkTest, public ::testing::WithParamInterface<LateDetailCase> {};

TEST_P(LateRatingDetailTest, ChangesNothingOfTheRatingOpenMeanwhile) {
    const auto& c = GetParam();
    backend.onGetPrefix("/DoriDararid.svc/StarPOP_", startest::rows({startest::row("SR-7", "0")}));
    backend.onGetPrefix(kStarDetail, startest::detail(startest::rating("SR-7", {})));
    backend.on("PUT", kStarConfirm, startest::answer("0", "Đã gửi ý kiến"));
    auto list = ScreenFactory::loadNibAs<StarRateListViewController>("ListPopConfirmFromObserverViewController");
    ASSERT_TRUE(list);
    {
        navigation = UINavigationController::create(list);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
    }
    auto late = backend.hold(kStarDetail);
    list->checkCell(CheckListStarPopRecord::parseModel(startest::row("SR-7", "0")));
    ASSERT_TRUE(late.waitForArrival());
    // The observer opens SR-9 (from another menu entry, or over the list);
    // the list's answer is still out.
    std::weak_ptr<StarRateListViewController> kept = list;
    if (!c.listStays) {
        list.reset();
        window->setRootViewController(nullptr);
        navigation = UINavigationController::create(std::make_shared<UIViewController>());
        window->setRootViewController(navigation);
    }
    StarRatingDocument::read(*ShareData::instance()->starPopRateProxy(), startest::rating("SR-9", {}));
    ShareData::instance()->setIsStarPopComplete(false);
    ShareData::instance()->setIsStarPopWaitingObserverConfirm(true);
    auto rating = ScreenFactory::loadNib("POPStarRateStep6ConfirmViewController");
    navigation->pushViewController(rating, false);
    testenv::drain();
    EXPECT_EQ(kept.expired(), !c.listStays);
    ASSERT_TRUE(HolderClaims::isClaimed(HolderClaims::kStarRating));

    late.release();
    settle();
    EXPECT_EQ(ShareData::instance()->starPopRateProxy()->code(), "SR-9");
    EXPECT_EQ(navigation->topViewController(), rating) << "the late detail opens nothing";
    ASSERT_TRUE(driver.typeText("tv_comment", "Xác nhận SR-9"));
    ASSERT_TRUE(driver.tap("bt_Agree"));
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    Clock::advance(0.4);
    ASSERT_TRUE(testenv::pumpUntil([&] { return !backend.requestsTo("PUT", kStarConfirm).empty(); }));
    EXPECT_EQ(json::parse(backend.requestsTo("PUT", kStarConfirm)[0].body)["code"], "SR-9");
}

INSTANTIATE_TEST_SUITE_P(Lists, LateRatingDetailTest,
                         ::testing::Values(LateDetailCase{"ListLeft", false}, LateDetailCase{"ListStillUnder", true}),
                         [](const ::testing::TestParamInfo<LateDetailCase>& info) { return std::string(info.param.name); });

// Whatever replaced a wizard's record (no opener should), the wizard sends
// nothing and says so.
TEST_F(OpenWorkTest, AWizardWhoseHolderHoldsAnotherRecordSendsNothingAndSaysSo) {
    backend.on("PUT", kStarConfirm, startest::answer("0", "Đã gửi ý kiến"));
    auto state = ShareData::instance()->starPopRateProxy();
    StarRatingDocument::read(*state, startest::rating("SR-7", {}));
    ShareData::instance()->setIsStarPopWaitingObserverConfirm(true);
    showOverRoot(ScreenFactory::loadNib("POPStarRateStep6ConfirmViewController"));
    EXPECT_TRUE(HolderClaims::isClaimed(HolderClaims::kStarRating));
    ASSERT_TRUE(driver.typeText("tv_comment", "Đồng ý"));
    state->clearAllData();
    StarRatingDocument::read(*state, startest::rating("SR-8", {}));
    ASSERT_TRUE(driver.tap("bt_Agree"));
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    Clock::advance(0.4);
    settle();
    EXPECT_TRUE(backend.requestsTo("PUT", kStarConfirm).empty());
    EXPECT_EQ(alertText(), std::string("Thông Báo / ") + HolderClaims::kReplacedMessage);
    EXPECT_FALSE(testenv::progressOverlayShown()) << "no overlay stays over a send that never began";
    EXPECT_FALSE(Submission::isRunning()) << "the refusal is no send";
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_TRUE(driver.tap("bt_Agree")) << "the step can be touched again";
}

// The same on the screens that hold their record across several (a TD
// wizard walked on from its step 10, the task map, the welds): the holder
// refilled under them as an opening would, the send goes nowhere.
TEST_F(OpenWorkTest, EveryScreenOfOpenWorkWhoseHolderHoldsAnotherRecordSendsNothing) {
    struct Row {
        const char* name;
        std::function<void(OpenWorkTest&)> open;
        std::function<void()> replace;
        std::function<void(OpenWorkTest&)> send;
        std::string method, path;
    };
    auto tdMidWalk = [](OpenWorkTest& t) {
        OpenWorkTest::openTdTask("304");
        t.backend.on("POST", hubtest::op("BTNV_UpdateCheckListData"), FakeResponse::json(FakeBackend::envelope("0", "Xong")));
        t.showOverRoot(ScreenFactory::loadNib("NgoaiViStep10ViewController"));
    };
    auto anotherTd = [] {
        NSUserDefaults::standardUserDefaults().setString("checklistID", "380");
        ShareData::instance()->ngoaiViProxy()->setCheckListName("TD-380");
    };
    auto toEndStep = [](OpenWorkTest& t) {
        t.nextStep();
        t.nextStep();
        ASSERT_TRUE(t.endStepWithPhotos()) << t.topName();
    };
    const std::vector<Row> rows = {
        {"TD wizard walked on to Upload Luôn", tdMidWalk, anotherTd,
         [toEndStep](OpenWorkTest& t) {
             toEndStep(t);
             ASSERT_TRUE(t.driver.tap("uploadLuonBtn"));
         },
         "POST", hubtest::op("BTNV_UpdateCheckListData")},
        {"TD wizard walked on to Upload sau", tdMidWalk, anotherTd,
         [toEndStep](OpenWorkTest& t) {
             toEndStep(t);
             ASSERT_TRUE(t.driver.tap("uploadSauBtn"));
         },
         "POST", hubtest::op("BTNV_UpdateCheckListData")},
        {"task map", [](OpenWorkTest& t) { t.showTaskMap(); },
         [] { NSUserDefaults::standardUserDefaults().setString("checklistID", "380"); },
         [](OpenWorkTest& t) { ASSERT_TRUE(t.driver.tap("confirmBtn")); }, "POST",
         hubtest::op("KSNV_UpdateStatusCheckList")},
        {"point-set wizard on its position map, Upload",
         [](OpenWorkTest& t) { t.choosePointSet(true); },
         [] { ShareValues::instance()->setAcceptanceModel(std::make_shared<AcceptanceModel>()); },
         [](OpenWorkTest& t) {
             t.placePointAndFillStepTwo();
             ASSERT_FALSE(::testing::Test::HasFatalFailure());
             ASSERT_TRUE(t.driver.tap("ic_upload"));
         },
         "POST", kPointSetUpdate},
        {"point-set wizard on its position map, Upload sau",
         [](OpenWorkTest& t) { t.choosePointSet(true); },
         [] { ShareValues::instance()->setAcceptanceModel(std::make_shared<AcceptanceModel>()); },
         [](OpenWorkTest& t) {
             t.placePointAndFillStepTwo();
             ASSERT_FALSE(::testing::Test::HasFatalFailure());
             ASSERT_TRUE(t.driver.tap("uploadSauBtn"));
         },
         "POST", kPointSetUpdate},
        {"cable wizard back on step 1",
         [](OpenWorkTest& t) { t.chooseCableAndComeBack(); },
         [] { ShareValues::instance()->setCableAcceptanceModel(std::make_shared<CableAcceptanceModel>()); },
         [](OpenWorkTest& t) {
             ASSERT_TRUE(t.driver.tap("ic_next"));
             t.settle();
             ASSERT_TRUE(t.driver.tap("ic_upload"));
         },
         "POST", kCableUpdate},
        {"welds", [](OpenWorkTest& t) { t.showWelds(); },
         [] { ShareValues::instance()->weldingModel()->setPlanCode("KH-02"); },
         [](OpenWorkTest& t) { ASSERT_TRUE(t.driver.tap("lb_quantity_KEL@0.0")); }, "POST", acctest::kWeldCount},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        backend.on(row.method, row.path, FakeResponse::json(FakeBackend::envelope("0", "Xong")));
        row.open(*this);
        ASSERT_FALSE(HasFatalFailure());
        row.replace();
        row.send(*this);
        ASSERT_FALSE(HasFatalFailure());
        settle();
        EXPECT_TRUE(backend.requestsTo(row.method, row.path).empty());
        EXPECT_EQ(alertText(), std::string("Thông Báo / ") + HolderClaims::kReplacedMessage);
        if (auto alert = driver.topAlert()) driver.pressAlertButton(alert->buttons.front());
        window->setRootViewController(nullptr);
        navigation.reset();
        settle();
        EXPECT_FALSE(HolderClaims::isClaimed(HolderClaims::kOutsidePlant) ||
                     HolderClaims::isClaimed(HolderClaims::kAcceptance) ||
                     HolderClaims::isClaimed(HolderClaims::kCableAcceptance))
            << "the work left ends its claims";
        EXPECT_TRUE(AcceptanceKeptCopies::rows().empty()) << "nothing is kept either";
    }
}

// A screen that resets the shared form when it loads (the welds, the
// materials), opened beside a wizard that holds the form: the wizard's
// record stays, and it goes on with it.
TEST_F(OpenWorkTest, AScreenThatResetsTheFormBesideAWizardLeavesTheWizardsRecord) {
    struct Row {
        const char* name;
        std::function<void(OpenWorkTest&)> open;
        const char* resettingScreen;
        std::function<void(OpenWorkTest&)> goesOn;
    };
    const std::vector<Row> rows = {
        {"point-set wizard on its position map, the welds", [](OpenWorkTest& t) { t.choosePointSet(true); },
         WeldingsAcceptanceGeneralViewController::kNibName,
         [](OpenWorkTest& t) {
             auto form = ShareValues::instance()->acceptanceModel();
             EXPECT_EQ(form->tdName(), "TD/07");
             EXPECT_EQ(form->planCode(), "KH01");
             t.placePointAndFillStepTwo();
             EXPECT_EQ(t.stepTitle(), "TD/07");
         }},
        {"cable wizard back on step 1, the materials", [](OpenWorkTest& t) { t.chooseCableAndComeBack(); },
         MaterialAcceptanceViewController::kNibName,
         [](OpenWorkTest& t) {
             auto form = ShareValues::instance()->cableAcceptanceModel();
             EXPECT_EQ(form->cableId(), "7");
             EXPECT_EQ(form->code(), "C-7");
             EXPECT_EQ(form->firstPointIndex(), "1");
             EXPECT_EQ(form->lastPointIndex(), "2");
             EXPECT_EQ(form->cableLengthEstimate(), "30");
             auto one = std::dynamic_pointer_cast<CableAcepptanceStepOneController>(t.step.lock());
             ASSERT_TRUE(one);
             EXPECT_EQ(one->tf_points()->text(), "TD1=>TD2");
             EXPECT_TRUE(one->navigationItem()->rightBarButtonItem()->isEnabled());
         }},
    };
    backend.onGetPrefix(acctest::kUserRole, acctest::answer("0", "", json{{"userRole", "KEL"}}));
    backend.onGetPrefix(acctest::kWeldPages, acctest::answer("0", "", json::array()));
    backend.onGetPrefix(acctest::kMaterialPages, acctest::answer("0", "", json::array()));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.open(*this);
        ASSERT_FALSE(HasFatalFailure());
        // Opened over the wizard, it loads and is closed again.
        navigation->pushViewController(ScreenFactory::loadNib(row.resettingScreen), false);
        settle();
        ASSERT_EQ(topName(), row.resettingScreen);
        if (auto alert = driver.topAlert()) driver.pressAlertButton(alert->buttons.front());
        navigation->popViewControllerAnimated(false);
        settle();
        ASSERT_EQ(navigation->topViewController(), step.lock());
        row.goesOn(*this);
        ASSERT_FALSE(HasFatalFailure());
        if (auto alert = driver.topAlert()) driver.pressAlertButton(alert->buttons.front());
        window->setRootViewController(nullptr);
        navigation.reset();
        settle();
    }
}

// Two pieces of work claim the same holder: the welds stay open on their own
// navigation while point-set step 2 opens on another for a point the form
// was filled with since. The step holds its own point, not the record the
// welds' claim holds: it sends.
TEST_F(OpenWorkTest, AClaimOfOtherWorkOnTheSameHolderIsNotTakenOver) {
    showWelds();
    auto weldsNavigation = navigation;
    auto form = std::make_shared<AcceptanceModel>();
    form->setPlanCode("KH-01");
    form->setTdName("TD-01");
    form->setLatlng("(21.0157, 105.7984)");
    std::vector<AcceptancePhotoSlot> slots;
    for (const char* label : AcceptanceModel::kSlotKeys) slots.emplace_back(acctest::photo("IOS_p", label));
    form->setMArrayImage(slots);
    ShareValues::instance()->setAcceptanceModel(form);
    showOverRoot(ScreenFactory::loadNib(AcepptanceStepTwoController::kNibName));
    ASSERT_TRUE(weldsNavigation->topViewController()) << "the welds are still open";
    backend.on("POST", kPointSetUpdate, acctest::answer("0", "Thành công"));
    ASSERT_TRUE(driver.typeText("tf_capacity", "12"));
    ASSERT_TRUE(driver.tap("ic_upload"));
    Clock::advance(0.4);  // the checks run 0.3 s after the press
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
    settle();
    auto sent = backend.requestsTo("POST", kPointSetUpdate);
    ASSERT_EQ(sent.size(), 1u) << alertText();
    json body = json::parse(sent[0].body);
    EXPECT_EQ(body["tdName"], "TD-01");
    EXPECT_EQ(body["power"], "12");
    EXPECT_EQ(alertText(), "Thông Báo / Thành công");
}

// A screen that sends through the acceptance holder without a claim of its
// own (a weld list shown without the screen that claims for it) while other
// work claims the holder: it is refused, and sends nothing.
TEST_F(OpenWorkTest, ASendThroughAClaimedHolderWithoutAClaimIsRefused) {
    backend.onGetPrefix(acctest::kUserRole, acctest::answer("0", "", json{{"userRole", "KEL"}}));
    backend.onGetPrefix(acctest::kWeldPages, acctest::answer("0", "", json::array({acctest::weldRow("W1", "1")})));
    backend.on("POST", acctest::kWeldCount, acctest::answer("0", ""));
    ShareFunctions::savePlanData_Welding("KH-01");
    showOverRoot(ScreenFactory::loadNib(WeldingsAdvancedViewController::kNibName));
    std::dynamic_pointer_cast<UITableView>(driver.find("tb_weldingsAdvancedInfo"))->reloadData();
    settle();
    ASSERT_FALSE(HolderClaims::isClaimed(HolderClaims::kAcceptance));
    // Other work opens beside it and claims the holder as it holds it now.
    auto otherWork = UINavigationController::create(std::make_shared<UIViewController>());
    auto stepTwo = ScreenFactory::loadNib(AcepptanceStepTwoController::kNibName);
    otherWork->pushViewController(stepTwo, false);
    stepTwo->loadViewIfNeeded();
    ASSERT_TRUE(HolderClaims::isClaimed(HolderClaims::kAcceptance));

    ASSERT_TRUE(driver.tap("lb_quantity_KEL@0.0"));
    settle();
    EXPECT_EQ(alertText(), std::string("Thông Báo / ") + HolderClaims::kReplacedMessage);
    EXPECT_FALSE(driver.find("tf_weldingQuantity")) << "no count editor opens";
    EXPECT_TRUE(backend.requestsTo("POST", acctest::kWeldCount).empty());
}

// The notification list opened from the side menu over open work: a row
// whose opening would refill that work's holder opens nothing and says why.
TEST_F(OpenWorkTest, ANotificationTappedInTheListOverOpenWorkOpensNothingAndSaysWhy) {
    backend.onGetPrefix(kStarDetail, startest::detail(startest::rating("SR-8", {})));
    StarRatingDocument::read(*ShareData::instance()->starPopRateProxy(), startest::rating("SR-7", {}));
    showOverRoot(ScreenFactory::loadNib("POPStarRateStep5ViewController"));
    auto list = ScreenFactory::loadNibAs<NotificationViewController>(NotificationViewController::kNibName);
    ASSERT_TRUE(list);
    list->updateStatusAndShowDetailNoti(
        list, NotificationModel::parseModel(notitest::notification("n-8", "star-pop", true, {{"code", "SR-8"}})),
        nullptr);
    settle();
    EXPECT_EQ(alertText(), std::string("Thông Báo / ") + NotificationViewController::kOpenWorkInUse);
    EXPECT_TRUE(starDetailsAsked("SR-8").empty());
    EXPECT_EQ(ShareData::instance()->starPopRateProxy()->code(), "SR-7");
    // A kind that refills no holder of open work opens as before.
    if (auto alert = driver.topAlert()) driver.pressAlertButton(alert->buttons.front());
    EXPECT_TRUE(list->holdersTakenBy(*NotificationModel::parseModel(notitest::notification("n-9", "system", true)))
                    .empty());
}
