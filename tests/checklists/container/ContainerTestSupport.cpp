#include "tests/checklists/container/ContainerTestSupport.h"

#include "checklists/container/ContainerScreens.h"
#include "checklists/hub/HubScreens.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/ShareSession.h"
#include "foundation/store/CoreDataHandler.h"
#include "platform/location/Location.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

json containertest::row(const std::string& id, const std::string& isActive, const std::string& status) {
    return {{"cabType", ""},        {"checkListID", id},          {"checkListType", "Bảo trì định kỳ"},
            {"isActive", isActive}, {"maintainCode", "BT-" + id}, {"objId", id},
            {"objLatLng", "10.7769,106.7009"}, {"objType", "Container"}, {"containerName", "CT-" + id},
            {"status", status},     {"timeLine", "15/12/2026"},   {"timeRecurrent", "3"},
            {"typePop", ""},        {"title", "Container"}};
}

FakeResponse containertest::rows(const std::vector<json>& list, const std::string& code) {
    return FakeResponse::json(FakeBackend::envelope(code, code == "0" ? "" : "Lỗi", json(list).dump()));
}

void containertest::keep(const std::string& checklistID, const std::string& dataJson, const std::string& objectName) {
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertPop(checklistID, "Container", "", dataJson, "Container",
                                                          objectName, "BT-" + checklistID, "15/12/2026",
                                                          "Bảo trì định kỳ", ""));
}

void ContainerListTest::SetUp() {
    ShareData::resetForTesting();
    ShareValues::resetForTesting();
    SignInSession::resetForTesting();
    ShareSession::resetSharedSessions();
    CoreDataHandler::resetForTesting();
    MainContainerViewController::isSelectingRow() = false;
    Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
    Settings::set(SettingKey::apiGatewayBaseUrl, backend.baseUrl() + "/gateway");
    backend.on("GET", "/gateway/token/GenerateToken", FakeResponse::json("\"abc\""));
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
    registerChecklistHubScreens();
    registerContainerScreens();
}

void ContainerListTest::TearDown() {
    if (window) window->setRootViewController(nullptr);
}

void ContainerListTest::openList() {
    list = ScreenFactory::loadNibAs<MainContainerViewController>(MainContainerViewController::kNibName);
    ASSERT_NE(list, nullptr);
    navigation = UINavigationController::create(list);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    testenv::pumpUntil(
        [&] { return requestsStartingWith(containertest::op("Cont_GetCheckListByUser2/")).size() >= 1; });
    settle();
}

void ContainerListTest::settle() {
    testenv::settle();
    UIDriver::settle();
}

std::vector<RecordedRequest> ContainerListTest::requestsStartingWith(const std::string& prefix) const {
    std::vector<RecordedRequest> out;
    for (const auto& request : backend.requests())
        if (request.path.rfind(prefix, 0) == 0) out.push_back(request);
    return out;
}
