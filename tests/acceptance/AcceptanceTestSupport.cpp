/*
 * Builds the canned server answers, list rows and forms that the acceptance tests use, and the
 * fixture that surrounds each test. SetUp points the service addresses at the fixture's own fake
 * back end and scripts the token answers, so a test adds just the answers for its own requests. A
 * test with a screen then calls show, or presentPopup, which builds on show; both settle before
 * returning. After that the test reads the recorded requests, the alert text or the overlays.
 */
#include "tests/acceptance/AcceptanceTestSupport.h"

#include "acceptance/AcceptanceScreens.h"
#include "foundation/registries/Settings.h"
#include "platform/location/Location.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

// The envelope takes its result as JSON text, so the value is dumped first; the default nullptr
// becomes the text "null".
FakeResponse acctest::answer(const std::string& code, const std::string& message, const json& result) {
    return FakeResponse::json(FakeBackend::envelope(code, message, result.dump()));
}

// The id is the number 1 in each point, while the flags are strings such as "0".
json acctest::point(const std::string& name, const std::string& action, const std::string& isNextPage,
                    const std::string& plans) {
    return json{{"id", 1}, {"name", name}, {"plans", plans}, {"action", action}, {"isNextPage", isNextPage}};
}

json acctest::cableLine(const std::string& id, const std::string& name, const std::string& action) {
    return json{{"id", id},          {"name", name},             {"code", "C-" + id}, {"action", action},
                {"isNextPage", "0"}, {"startAddress", "S-" + id}, {"endAddress", "E-" + id},
                {"cabType", "24FO"}};
}

// The two weld counts are fixed at "4" and "2" and sent as strings.
json acctest::weldRow(const std::string& name, const std::string& status, const std::string& plan,
                      const std::string& id) {
    return json{{"id", id},           {"name", name},          {"planCode", plan}, {"status", status},
                {"vorNumbWelding", "4"}, {"kelNumbWelding", "2"}, {"note", "n"},     {"title", ""},
                {"nextPageNum", "0"}};
}

// Each row has the id "31", so rows built here differ by code, name, status and vorCompleted but
// not by id.
json acctest::materialRow(const std::string& code, const std::string& name, const std::string& status,
                          const std::string& vorCompleted) {
    return json{{"id", "31"},          {"planCode", "KH-01"},     {"code", code},         {"name", name},
                {"unit", "cái"},       {"status", status},        {"numbZANOut", "5"},    {"numbVORInput", "4"},
                {"numbKELConfirm", "3"}, {"vorCompleted", vorCompleted}, {"title", "T"}, {"note", "n"},
                {"isNextPage", "0"},   {"macVor", "MV"},          {"seriVor", "SV"},      {"macKel", "MK"},
                {"seriKel", "SK"},     {"mac", "1"},              {"seri", "0"}};
}

// File storage wraps its result with envelopeResults, not the envelope that answer uses; the token
// answer in SetUp has the same shape.
FakeResponse acctest::stored(const std::string& key) {
    return FakeResponse::json(FakeBackend::envelopeResults("0", "", json{{"FileKey", key}}.dump()));
}

std::shared_ptr<AcceptanceModel> acctest::sendableForm() {
    auto form = std::make_shared<AcceptanceModel>();
    form->setPlanCode("KH-01");
    form->setTdName("TD1");
    form->setPower("7");
    form->setLatlng("(21.0157, 105.7984)");
    std::vector<AcceptancePhotoSlot> slots;
    // One photograph per slot key, in key order. They share the name "IOS_p", so the label is what
    // tells them apart.
    for (const char* label : AcceptanceModel::kSlotKeys) slots.emplace_back(photo("IOS_p", label));
    form->setMArrayImage(slots);
    return form;
}

std::shared_ptr<PhotoUpload> acctest::photo(const std::string& name, const std::string& label) {
    auto p = std::make_shared<PhotoUpload>();
    p->setName(name);
    p->setLabel(label);
    std::vector<uint8_t> bytes(64);
    // The cast wraps at 256, so index 36 holds 252 and index 37 holds 259 - 256 = 3.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    // A JPEG's start and end markers, as every photograph kept for later has.
    bytes[0] = 0xFF;
    bytes[1] = 0xD8;
    bytes[bytes.size() - 2] = 0xFF;
    bytes[bytes.size() - 1] = 0xD9;
    // The size is read before the bytes are moved away; afterwards the vector's length could no
    // longer be relied on.
    p->setSize(bytes.size());
    p->setDataImage(std::move(bytes));
    return p;
}

void AcceptanceTest::SetUp() {
    Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
    Settings::set(SettingKey::apiGatewayBaseUrl, backend.baseUrl() + "/gw");
    Settings::set(SettingKey::fileStorageBaseUrl, backend.baseUrl() + "/files");
    Settings::set(SettingKey::acceptanceGatewayCredential, "acc:secret");
    backend.on("POST", "/files/api/partner/getToken",
               FakeResponse::json(FakeBackend::envelopeResults("0", "", json{{"Token", "tok-1"}}.dump())));
    // The gateway answers with a bare JSON string, quotes included, and no envelope around it.
    backend.on("GET", "/gw/token/GenerateToken", FakeResponse::json("\"gw-token\""));
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
    registerAcceptanceScreens();
    // The person picks the position on the map; these tests put the pin
    // themselves, so no map screen comes between the steps, whatever an
    // earlier test in the same program registered.
    ScreenFactory::registerStoryboardScreen("MainStoryboard", "SearchViewController", nullptr);
}

void AcceptanceTest::TearDown() {
    // The window is null in tests that never call show.
    if (window) window->setRootViewController(nullptr);
}

void AcceptanceTest::show(const std::shared_ptr<UIViewController>& screen) {
    navigation = UINavigationController::create(screen);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    settle();
}

void AcceptanceTest::settle() {
    // Answers are waited for first, so that what they put on screen is there when the driver
    // settles.
    testenv::settle();
    UIDriver::settle();
}

// rfind with position 0 matches at the start of the path only, so a prefix such as kWeldPages
// finds requests whatever follows it. The back end's order is kept.
std::vector<RecordedRequest> AcceptanceTest::requestsStartingWith(const std::string& prefix) const {
    std::vector<RecordedRequest> out;
    for (const auto& request : backend.requests())
        if (request.path.rfind(prefix, 0) == 0) out.push_back(request);
    return out;
}

std::string AcceptanceTest::alertText() const {
    auto alert = driver.topAlert();
    // An alert with an empty title and message gives " / ", which stays distinct from the "" of no
    // alert.
    return alert ? alert->title + " / " + alert->message : "";
}

bool acctest::overlayShown(const std::string& text) {
    for (const auto& hud : ProgressHUD::visibleHUDs())
        if (hud->labelText() == text) return true;
    return false;
}

void AcceptanceTest::presentPopup(const std::shared_ptr<UIViewController>& popup) {
    // show comes first because it creates the navigation whose top controller presents the popup.
    // Its settle ran before the popup existed, hence the second one.
    show(std::make_shared<UIViewController>("Host"));
    navigation->topViewController()->presentPopupViewController(popup, 1);
    settle();
}
