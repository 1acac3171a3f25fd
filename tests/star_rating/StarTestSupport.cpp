/*
 * Builds the JSON documents, scripted answers and photographs that the star-rating tests feed to
 * the application, and runs the fixture around them. SetUp points the service addresses at one
 * FakeBackend, told apart by path, and scripts just the token request; a test adds its other
 * routes before the screen or queue asks for them. A test then shows a screen, taps through the
 * driver and lets the application settle before it reads the state, the alert or the recorded
 * requests. Rating documents are nested from criterion() through rating() to detail(), which wraps
 * them in the service's envelope.
 */
#include "tests/star_rating/StarTestSupport.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/ShareSession.h"
#include "platform/location/Location.h"
#include "star_rating/StarRatingScreens.h"
#include "tests/support/SharedStateResets.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {
// The variable exists for its initializer: the call runs during static initialization, before the
// first test starts.
const bool starHooks = testenv::resetSharedStateBeforeEachTest();
}  // namespace

// Scores, bounds and status are JSON texts, not numbers, so a test can also pass an empty score.
json startest::criterion(const std::string& id, const std::string& score, const std::string& status, json images,
                         const std::string& low, const std::string& high) {
    return {{"id", id},          {"title", "Tiêu chí " + id}, {"comment", ""},       {"score_low", low},
            {"score_high", high}, {"Phuckhao", "0"},          {"score", score},      {"status", status},
            {"images", std::move(images)}};
}

json startest::rating(const std::string& code, const std::vector<json>& step1, const std::vector<json>& step4,
                      json step6) {
    auto group = [](const std::string& title, const std::vector<json>& items) {
        return json{{"SubTitle", title}, {"data1", items}};
    };
    // A deduction runs from "-10" up to "0" and starts at "0", with nothing deducted.
    json deduction1 = {{"id", "D1"}, {"title", "Lỗi 1"}, {"comment", ""}, {"score_low", "-10"},
                       {"score_high", "0"}, {"Phuckhao", "0"}, {"score", "0"}, {"status", "1"}};
    // Copied before the id changes, so the two deductions differ in their id alone.
    json deduction2 = deduction1;
    deduction2["id"] = "D2";
    // The free-text item has no score, bounds or status.
    json free = {{"id", "F1"}, {"title", "Ghi chú"}, {"comment", ""}};
    // Step 1 wraps its criteria in one group, step 4 lists them directly under "data", and steps 2
    // and 3 have empty lists.
    json data = {{"step1", {{"title", "I"}, {"data", {group("Nhóm 1", step1)}}}},
                 {"step2", {{"title", "II"}, {"data", json::array()}}},
                 {"step3", {{"title", "II"}, {"data", json::array()}}},
                 {"step4", {{"title", "III"}, {"data", step4}}},
                 {"step5",
                  {{"title", "IV"},
                   {"data", {group("Vận hành", {deduction1}), group("An toàn", {deduction2}), group("Khác", {free})}}}}};
    // Without a step 6 the key is absent altogether, rather than present with a null.
    if (!step6.is_null()) data["step6"] = std::move(step6);
    return {{"checklistid", 9001}, {"code", code},          {"popname", "POP-" + code}, {"locationid", "HCM"},
            {"branchid", 1},       {"createby", "demo"},    {"createdate", "2026/12/10"}, {"updateby", nullptr},
            {"updatedate", nullptr}, {"totalScore", "0"},   {"data", std::move(data)}};
}

FakeResponse startest::detail(const json& rating) {
    return FakeResponse::json(json{{"ResponseResult", {{"ErrorCode", "0"}, {"Message", ""}, {"Result", rating}}}}.dump());
}

FakeResponse startest::answer(const std::string& code, const std::string& message) {
    return FakeResponse::json(
        json{{"ResponseResult", {{"ErrorCode", code}, {"Message", message}, {"Result", nullptr}}}}.dump());
}

json startest::row(const std::string& code, const std::string& isActive, const std::string& status) {
    return {{"cabType", ""},         {"checkListID", "CL-" + code}, {"code", code},        {"isActive", isActive},
            {"nextPageNum", "2"},    {"objId", "1001"},             {"objLatLng", "10.7,106.7"}, {"objType", "POP"},
            {"popName", "POP-" + code}, {"qsvMobile", "0909"},      {"qsvUser", "qsv"},    {"startDate", "10/12/2026"},
            {"status", status},      {"title", "Đánh giá " + code}};
}

FakeResponse startest::rows(const std::vector<json>& list) {
    // The envelope takes its result as JSON text and parses it again, so the list is dumped first;
    // an empty list becomes "[]".
    return FakeResponse::json(FakeBackend::envelope("0", "", json(list).dump()));
}

FakeResponse startest::stored(const std::string& key) {
    // File-storage answers carry "Results", whereas the rating service's answers above carry
    // "Result".
    return FakeResponse::json(FakeBackend::envelopeResults("0", "", json{{"FileKey", key}}.dump()));
}

std::shared_ptr<PhotoUpload> startest::photo(const std::string& name, size_t size) {
    auto p = std::make_shared<PhotoUpload>();
    p->setName(name);
    p->setLabel("danhgia");
    std::vector<uint8_t> bytes(size);
    // The pattern repeats every 251 bytes, which does not divide a power of two, so chunks cut at
    // such sizes start with different bytes: offset 0 holds 0 and offset 1048576 holds 149.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 251);
    p->setDataImage(std::move(bytes));
    p->setSize(size);
    return p;
}

void StarTest::SetUp() {
    // The back end is a member and already listens when SetUp runs, so its port is known here.
    Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
    Settings::set(SettingKey::starRatingBaseUrl, backend.baseUrl() + "/apis/starpop");
    Settings::set(SettingKey::starRatingToken, startest::kToken);
    Settings::set(SettingKey::fileStorageBaseUrl, backend.baseUrl() + "/files");
    backend.on("POST", "/files/api/partner/getToken",
               FakeResponse::json(FakeBackend::envelopeResults("0", "", json{{"Token", "tok-1"}}.dump())));
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
    registerStarRatingScreens();
}

void StarTest::TearDown() {
    // The window is null in tests that never show a screen, such as those of the upload queue.
    if (window) window->setRootViewController(nullptr);
}

std::shared_ptr<StarPopRateProxy> StarTest::state() const { return ShareData::instance()->starPopRateProxy(); }

void StarTest::show(const std::shared_ptr<UIViewController>& screen) {
    navigation = UINavigationController::create(screen);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Lets the screen's first requests and drawing finish, so that a test can tap right after
    // show().
    settle();
}

void StarTest::waitForRequests(size_t count) {
    // The count covers all requests recorded so far, not just new ones. The result of the wait is
    // dropped, so a timeout shows up in the test's own expectations.
    backend.waitForRequests(count);
    settle();
}

void StarTest::settle() {
    testenv::settle();
    UIDriver::settle();
}

std::vector<RecordedRequest> StarTest::requestsStartingWith(const std::string& prefix) const {
    std::vector<RecordedRequest> out;
    for (const auto& request : backend.requests())
        if (request.path.rfind(prefix, 0) == 0) out.push_back(request);
    // The prefix is compared with the path without its query, and the order of arrival is kept.
    return out;
}

std::string StarTest::alertText() const {
    auto alert = driver.topAlert();
    // No alert gives an empty text, so comparing with "" checks that none is shown.
    return alert ? alert->title + " / " + alert->message : "";
}
