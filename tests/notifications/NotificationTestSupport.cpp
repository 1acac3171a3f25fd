/*
 * Sets up the notification tests and builds the answers they feed to the app. SetUp points the
 * service settings at one fake back end, scripts default answers and registers screens, so a test
 * can load the list or a wizard step right away. The builders return JSON or whole fake responses,
 * which tests hand to the back end before the app asks. The waiting methods then run the app until
 * its requests are handled, and the readers report what was requested and what is on show. Window,
 * navigation and back end live in the fixture and are shared by these methods.
 */
#include "tests/notifications/NotificationTestSupport.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/records/UserRecords.h"
#include "foundation/registries/Settings.h"
#include "notifications/NotificationScreens.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/ShellScreens.h"
#include "tests/support/SharedStateResets.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {
// The value is unused: initialising the constant makes the call while the program's statics are
// set up, before a test runs.
const bool notificationHooks = testenv::resetSharedStateBeforeEachTest();
}  // namespace

// The prefix must match the one SetUp puts in mainServiceBaseUrl, or scripted answers miss the
// requests. For example, op("GetVersion") gives "/DoriDararid.svc/GetVersion".
std::string notitest::op(const std::string& name) { return "/DoriDararid.svc/" + name; }

json notitest::notification(const std::string& id, const std::string& type, bool seen, const json& src,
                            const std::string& title) {
    json element = {{"_id", id},          {"tave_account", "tech01"},
                    {"title", title.empty() ? "Thông báo " + id : title},
                    {"description", "Nội dung " + id},
                    {"accuracy_by", "hethong"},
                    {"created_date", "2026-01-02T08:30:00.000+0700"},
                    {"type", type},       {"seen", seen}};
    // The record travels as JSON text inside JSON, so {"code": "SR-8"} becomes a string under
    // data.src that must be parsed a second time. With a null src the element has no "data" key at
    // all.
    if (!src.is_null()) element["data"] = {{"src", src.dump()}};
    return element;
}

FakeResponse notitest::page(const std::vector<json>& docs, int pages) {
    // The total counts only the documents given, whatever the page count: two documents with pages
    // = 3 still answer total 2, page 1.
    json result = {{"docs", docs}, {"pages", pages}, {"total", docs.size()}, {"page", 1}, {"limit", 10}};
    return FakeResponse::json(json{{"ResponseResult", {{"ErrorCode", "0"}, {"Message", ""}, {"Result", result}}}}.dump());
}

json notitest::rating(const std::string& checkListId, const std::string& value, const std::string& content,
                      const std::string& again) {
    return {{"checkListId", checkListId}, {"rating", value}, {"assessContent", content},
            {"isMaintenanceAgain", again}, {"popName", "POP-1"}, {"objType", "POP"}};
}

json notitest::state(const std::string& checkListId, const std::string& status, const std::string& isActive,
                     const std::string& typePop, const std::string& type, const std::string& objLatLng) {
    // Names derive from the id, so a test can trace which record a value came from: "380" gives
    // "POP-380" and "BT-380". The key here is checkListID, while rating() writes checkListId.
    return {{"checkListID", checkListId}, {"maintenanceCode", "BT-" + checkListId}, {"maintainCode", "BT-" + checkListId},
            {"popName", "POP-" + checkListId}, {"containerName", "CT-" + checkListId}, {"tdName", "TD-" + checkListId},
            {"checkListType", "Bảo trì định kỳ"}, {"timeLine", "01/12/2026 - 31/12/2026"}, {"status", status},
            {"timeRecurrent", "3"}, {"isActive", isActive}, {"typePop", typePop}, {"title", "Tiêu đề"},
            {"cabType", "TC"}, {"objId", "77"}, {"objLatLng", objLatLng}, {"objType", "obj"}, {"type", type}};
}

FakeResponse notitest::answer(const std::string& code, const std::string& message, const json& result) {
    // The result is passed as JSON text, so leaving it out sends the text "null".
    return FakeResponse::json(FakeBackend::envelope(code, message, result.dump()));
}

const std::vector<std::string>& notitest::openedNibs() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<std::string> nibs = {
        "POPRoomStep1ViewController",      "OutdoorStep1ViewController",      "BuildingStep1ViewController",
        "TudaunhayStep1ViewController",    "ContainerStep1ViewController",    "NgoaiViStep1ViewController",
        "NgoaiViManChonViewController",    "NgoaiViTuCapStep1ViewController", "CableMapViewController",
        "POPStarRateStep1ViewController",  "AcceptanceGeneralViewController", "CableAcepptanceStepOneView",
        "WeldingsAcceptanceGeneralViewController", "MaterialAcceptanceViewController"};
    return nibs;
}

void NotificationTest::SetUp() {
    // The services share one back end and are told apart by path alone, so the paths scripted
    // below must agree with these base addresses.
    Settings::set(SettingKey::notificationBaseUrl, backend.baseUrl());
    Settings::set(SettingKey::notificationAuthorization, notitest::kAuthorization);
    Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
    Settings::set(SettingKey::ngoaiViCheckInBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
    Settings::set(SettingKey::starRatingBaseUrl, backend.baseUrl() + "/apis/starpop");
    Settings::set(SettingKey::starRatingToken, "0123456789ABCDEF0123456789ABCDEF01234567");
    Settings::set(SettingKey::fileStorageBaseUrl, backend.baseUrl() + "/files");
    backend.on("POST", "/files/api/partner/getToken",
               FakeResponse::json(FakeBackend::envelopeResults("0", "", json{{"Token", "tok-1"}}.dump())));
    backend.on("GET", notitest::kService + "/listTool", notitest::answer("0", "", json::array()));
    backend.on("POST", notitest::kService + "/list", notitest::page({}, 0));
    backend.on("POST", notitest::kService + "/updateStatus", notitest::answer("0", "", {{"seen", true}}));
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
    LocationSimulator::setLocation(notitest::kLat, notitest::kLng);
    registerShellScreens();
    registerNotificationScreens();
    for (const auto& nib : notitest::openedNibs())
        ScreenFactory::registerNib(nib, [nib] { return std::make_shared<notitest::StandInScreen>(nib); });
    // The notification list is static and outlives a test; without clearing it, rows from an
    // earlier test would still be there.
    NotificationViewController::lstNotiAll().clear();
    NotificationViewController::endOpening();
    // The icons the rows and the picker show, each a picture of its own.
    for (const char* name : {"ic_check", "image", "ic_baotri_pop", "ic_nt_cap", "ic_baotri_container", "ic_system"})
        UIImage::registerNamedImage(name, UIImage::imageWithRGBA(1, 1, {0, 0, 0, 255}));
}

void NotificationTest::TearDown() {
    // The window is null in a test that never showed a screen.
    if (window) window->setRootViewController(nullptr);
    UIImage::resetNamedImages();
    NotificationViewController::lstNotiAll().clear();
}

std::shared_ptr<NotificationViewController> NotificationTest::openList() {
    auto list = ScreenFactory::loadNibAs<NotificationViewController>(NotificationViewController::kNibName);
    show(list);
    // Waits for a request to arrive before settling, since the list may not have asked yet when
    // show() returns.
    testenv::pumpUntil([&] { return !requestsTo(notitest::kService + "/list").empty(); });
    settle();
    return list;
}

void NotificationTest::show(const std::shared_ptr<UIViewController>& screen) {
    // Both objects are kept in the fixture so they outlive this call; a second call replaces them.
    navigation = UINavigationController::create(screen);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    settle();
}

void NotificationTest::waitForRequests(size_t count) {
    backend.waitForRequests(count);
    settle();
}

void NotificationTest::settle() {
    testenv::settle();
    UIDriver::settle();
}

std::vector<RecordedRequest> NotificationTest::requestsTo(const std::string& pathPrefix) const {
    std::vector<RecordedRequest> out;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // prefix ending in "/list" therefore also collects "/listTool" requests.
    for (const auto& request : backend.requests())
        if (request.path.rfind(pathPrefix, 0) == 0) out.push_back(request);
    return out;
}

std::string NotificationTest::alertText() const {
    auto alert = driver.topAlert();
    // An alert with empty title and message still gives " / ", so "" means that no alert is up.
    return alert ? alert->title + " / " + alert->message : "";
}

std::string NotificationTest::topScreen() const {
    auto top = navigation ? navigation->topViewController() : nullptr;
    return top ? top->screenName() : "";
}

std::shared_ptr<notitest::StandInScreen> NotificationTest::topStandIn() const {
    return std::dynamic_pointer_cast<notitest::StandInScreen>(navigation ? navigation->topViewController() : nullptr);
}
