#include "tests/support/MainServiceScreenTest.h"

#include "foundation/registries/Settings.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/support/TestEnvironment.h"

void MainServiceScreenTest::SetUp() {
    Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
    // The map vendor's web services too: a screen's geocoding is answered
    // here (unscripted, it is refused) and never leaves this machine.
    Settings::set(SettingKey::mapWebBaseUrl, backend.baseUrl() + "/mapweb");
}

void MainServiceScreenTest::TearDown() {
    if (window) window->setRootViewController(nullptr);
}

void MainServiceScreenTest::show(const std::vector<std::shared_ptr<UIViewController>>& stack) {
    navigation = UINavigationController::create(stack.front());
    window = std::make_shared<UIWindow>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    settle();
    for (size_t i = 1; i < stack.size(); ++i) {
        navigation->pushViewController(stack[i], false);
        settle();
    }
}

void MainServiceScreenTest::settle() {
    testenv::settle();
    UIDriver::settle();
}

void MainServiceScreenTest::waitForRequests(size_t count) {
    backend.waitForRequests(count);
    settle();
}

std::vector<RecordedRequest> MainServiceScreenTest::requestsTo(const std::string& operation) const {
    std::vector<RecordedRequest> out;
    std::string prefix = std::string(kMainServiceBase) + operation;
    for (const auto& request : backend.requests())
        if (request.path == prefix || request.path.rfind(prefix + "/", 0) == 0) out.push_back(request);
    return out;
}

std::string MainServiceScreenTest::alertText() const {
    auto alert = driver.topAlert();
    return alert ? alert->title + " / " + alert->message : "";
}

std::shared_ptr<UIViewController> MainServiceScreenTest::topScreen() const {
    return navigation ? navigation->topViewController() : nullptr;
}

size_t MainServiceScreenTest::overlays() const { return ProgressHUD::visibleHUDs().size(); }
