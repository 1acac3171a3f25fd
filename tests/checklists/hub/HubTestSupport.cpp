#include "tests/checklists/hub/HubTestSupport.h"

#include "checklists/hub/FinalStepViewController.h"
#include "checklists/hub/HubScreens.h"
#include "checklists/hub/PopHolders.h"
#include "foundation/controls/FoundationScreens.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ShareSession.h"
#include "foundation/store/CoreDataHandler.h"
#include "platform/location/Location.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/UIButton.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {
const bool registered = [] {
    testenv::addSetUpHook([] {
        ShareData::resetForTesting();
        ShareValues::resetForTesting();
        SignInSession::resetForTesting();
        ShareSession::resetSharedSessions();
        CoreDataHandler::resetForTesting();
    });
    return true;
}();
}  // namespace

json hubtest::row(const std::string& id, const std::string& typePop, const std::string& isActive,
                  const std::string& status) {
    return {{"cabType", ""},        {"checkListID", id},        {"checkListType", "Bảo trì định kỳ"},
            {"isActive", isActive}, {"maintainCode", "BT-" + id}, {"objId", id},
            {"objLatLng", "10.7769,106.7009"}, {"objType", "POP"}, {"popName", "POP-" + id},
            {"status", status},     {"timeLine", "15/12/2026"},  {"timeRecurrent", "3"},
            {"typePop", typePop},   {"title", "Tên "},           {"tdName", ""},
            {"type", ""}};
}

void hubtest::expectDamagedKeptCopiesRefused(UIDriver& driver, FakeBackend& backend,
                                             const std::vector<keptcopies::Damaged>& cases,
                                             const std::function<void()>& screenAfter) {
    auto store = CoreDataHandler::getInstance();
    auto settle = [] {
        testenv::settle();
        UIDriver::settle();
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        ASSERT_TRUE(store->updatePopDataJson(store->getListPopWaitUpload()->at(0), damaged.text));
        size_t before = backend.requestCount();
        ASSERT_TRUE(driver.tap("btWaitUpload"));
        ASSERT_TRUE(driver.selectRow("tableView", 0, 0));
        ASSERT_TRUE(driver.pressAlertButton("Tiếp tục"));
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Thông Báo");
        EXPECT_EQ(alert->message, "Không có dữ liệu!");
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
        EXPECT_EQ(backend.requestCount(), before) << "no token, no photograph, no document";
        auto kept = store->getListPopWaitUpload();
        ASSERT_EQ(kept->size(), 1u);
        EXPECT_EQ(kept->front().dataJson(), damaged.text);
        screenAfter();
    }
}

FakeResponse hubtest::rows(const std::vector<json>& list, const std::string& code) {
    return FakeResponse::json(FakeBackend::envelope(code, code == "0" ? "" : "Lỗi", json(list).dump()));
}

FakeResponse hubtest::stored(const std::string& key) {
    return FakeResponse::json(FakeBackend::envelopeResults("0", "", json{{"FileKey", key}}.dump()));
}

void hubtest::keep(const std::string& checklistID, const std::string& typeChecklist, const std::string& typePop,
                   const std::string& dataJson, const std::string& objectName) {
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertPop(checklistID, typeChecklist, typePop, dataJson, "Tủ ",
                                                          objectName, "BT-" + checklistID, "15/12/2026",
                                                          "Bảo trì định kỳ", ""));
}

std::string hubtest::op(const std::string& name) { return "/DoriDararid.svc/" + name; }

std::shared_ptr<PhotoUpload> hubtest::photo(const std::string& name, const std::string& label, size_t size) {
    auto p = std::make_shared<PhotoUpload>();
    p->setName(name);
    p->setLabel(label);
    // A JPEG's markers around the bytes, as every kept photograph has them.
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 251);
    if (size >= 4) {
        bytes[0] = 0xFF;
        bytes[1] = 0xD8;
        bytes[size - 2] = 0xFF;
        bytes[size - 1] = 0xD9;
    }
    p->setDataImage(std::move(bytes));
    p->setSize(size);
    return p;
}

void HubTest::SetUp() {
    Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
    Settings::set(SettingKey::fileStorageBaseUrl, backend.baseUrl() + "/files");
    backend.on("POST", "/files/api/partner/getToken",
               FakeResponse::json(FakeBackend::envelopeResults("0", "", json{{"Token", "tok-1"}}.dump())));
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
    registerChecklistHubScreens();
}

void HubTest::TearDown() {
    if (window) window->setRootViewController(nullptr);
    // Screens that leave may ask the service once more (the task map
    // reloads): those requests end here, while the back end still answers.
    testenv::settle();
}

void HubTest::openHub() {
    hub = ScreenFactory::loadNibAs<MainPOPViewController>(MainPOPViewController::kNibName);
    ASSERT_NE(hub, nullptr);
    navigation = UINavigationController::create(hub);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    testenv::pumpUntil([&] { return requestsStartingWith(hubtest::op("GetCheckListByUser2/")).size() >= 1; });
    settle();
}

void HubTest::showAbove(const std::shared_ptr<UIViewController>& root, const std::shared_ptr<UIViewController>& screen) {
    navigation = UINavigationController::create(root);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->pushViewController(screen, false);
    settle();
}

void HubTest::expectFinalStepSubmission(const std::string& name, const std::shared_ptr<FinalStepViewController>& step,
                                        const std::string& outcome) {
    ASSERT_TRUE(step && navigation);
    ASSERT_EQ(navigation->topViewController(), step);
    auto root = navigation->viewControllers().front();
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();

    testenv::SubmissionRow row;
    row.name = name;
    row.heldPath = hubtest::op("UpdateCheckListData");
    row.send = [&] { ASSERT_TRUE(driver.tap(step->btnUpload()->outletName())); };
    row.sendAgain = [&] { step->btnUpload()->sendActionsForControlEvents(UIControlEventTouchUpInside); };
    row.outcome = outcome;
    row.afterOutcome = [&] {
        EXPECT_EQ(navigation->topViewController(), root) << "the run ends back at the hub";
        EXPECT_EQ(backend.requestsTo("POST", hubtest::op("UpdateCheckListData")).size(), 1u);
    };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

void HubTest::grantStepAccess() {
    ShareValues::instance()->setTokenUploadImageVaultrix("tok-1");
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
}

void HubTest::waitForRequests(size_t count) {
    backend.waitForRequests(count);
    settle();
}

void HubTest::settle() {
    testenv::settle();
    UIDriver::settle();
}

std::vector<RecordedRequest> HubTest::requestsStartingWith(const std::string& prefix) const {
    std::vector<RecordedRequest> out;
    for (const auto& request : backend.requests())
        if (request.path.rfind(prefix, 0) == 0) out.push_back(request);
    return out;
}

std::vector<std::string> HubTest::shownRows() const { return driver.tableRowTexts("tableView"); }

void HubTest::prepareWizardRun() {
    registerFoundationScreens();
    auto holder = ShareData::instance()->poproomProxy();
    holder->setCheckListId("CL1");
    holder->setCheckListName("POP-A");
    holder->setGlobalCheckListId("CL1");
    holder->clearAllData();
    grantStepAccess();
}


std::string HubTest::pressNext(WizardStepViewController& step) {
    step.nextButtonPressed();
    settle();
    auto alert = driver.topAlert();
    if (!alert) return "";
    EXPECT_EQ(alert->title, "Thông Báo");
    driver.pressAlertButton("OK");
    return alert->message;
}
