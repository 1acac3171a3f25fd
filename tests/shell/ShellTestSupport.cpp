#include "tests/shell/ShellTestSupport.h"

#include "foundation/helper/SignInSession.h"
#include "foundation/records/UserRecords.h"
#include "platform/simulator/Simulator.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/CrashReporter.h"
#include "shell/LeftMenuViewController.h"
#include "shell/LoginViewController.h"
#include "shell/NotificationBadge.h"
#include "shell/ShellScreens.h"

namespace {
// Feature screens that no test may find registered from an earlier test.
const char* kFeatureNibs[] = {"MainPOPViewController",       "MainContainerViewController",
                              "MainNgoaiViViewController",   "MainKiemSoatNgoaiViViewController",
                              "KPIUserMainViewController",   "AgencyMapViewController",
                              "MainDiaryViewController",     "LoadCableViewController",
                              "NotificationViewController",  "QRCodeViewController",
                              "CableAcepptanceStepOneView"};
}  // namespace

void ShellTest::SetUp() {
    PlatformTestSupport::reset();
    ShareData::resetForTesting();
    SignInSession::resetForTesting();
    CrashReporter::sharedInstance().reset();
    NotificationBadge::setRequest(nullptr);
    for (auto* nib : kFeatureNibs) ScreenFactory::registerNib(nib, nullptr);
    ScreenFactory::registerStoryboardScreen("MainStoryboard", "SearchViewController", nullptr);
    registerShellScreens();
    Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
    // The map vendor's web services too: a screen's geocoding is answered
    // here (unscripted, it is refused) and never leaves this machine.
    Settings::set(SettingKey::mapWebBaseUrl, backend.baseUrl() + "/mapweb");
}

void ShellTest::TearDown() {
    NotificationBadge::setRequest(nullptr);
    delegate.reset();
}

std::string ShellTest::loginResult(const std::string& userName, const std::string& insideAccount) {
    return R"({"Token":"tok-1","Username":")" + userName +
           R"(","DeviceIMEI":"dev","SIMIMEI":"","IsActive":"1","sessionId":"s-1","isInsideAccount":")" +
           insideAccount + R"("})";
}

std::string ShellTest::menuResult() {
    return R"([
      {"ParentID": 30, "Icon": "ic_search", "ParentMenuName": "Tra cứu", "SubMenu": [
        {"SubID": 32, "Icon": "ic_object", "SubMenuName": "Tìm kiếm đối tượng"},
        {"SubID": 42, "Icon": "ic_cable", "SubMenuName": "Tìm kiếm cáp"},
        {"SubID": 52, "Icon": "ic_place", "SubMenuName": "Tìm kiếm địa điểm"}]},
      {"ParentID": 60, "Icon": "ic_work", "ParentMenuName": "Công việc", "SubMenu": [
        {"SubID": 62, "Icon": "ic_info", "SubMenuName": "Thông tin ứng dụng"},
        {"SubID": 122, "Icon": "ic_pop", "SubMenuName": "Checklist POP"},
        {"SubID": 152, "Icon": "ic_btnv", "SubMenuName": "Bảo trì ngoại vi"},
        {"SubID": 222, "Icon": "ic_ksnv", "SubMenuName": "Kiểm soát ngoại vi"},
        {"SubID": 202, "Icon": "ic_pole", "SubMenuName": "Chấm trụ điện"},
        {"SubID": 212, "Icon": "ic_pole", "SubMenuName": "Lịch sử chấm trụ điện"},
        {"SubID": 272, "Icon": "ic_cable", "SubMenuName": "Nghiệm thu cáp"},
        {"SubID": 362, "Icon": "ic_kpi", "SubMenuName": "KPI cá nhân"},
        {"SubID": 382, "Icon": "ic_agency", "SubMenuName": "Thêm đại lý"},
        {"SubID": 392, "Icon": "ic_agency", "SubMenuName": "Tìm đại lý"},
        {"SubID": 132, "Icon": "ic_diary", "SubMenuName": "Nhật ký POP"},
        {"SubID": 12, "Icon": "ic_ruler", "SubMenuName": "Đo khoảng cách"}]},
      {"ParentID": 90, "Icon": "ic_empty", "ParentMenuName": "Trống", "SubMenu": []}
    ])";
}

void ShellTest::answerVersion(const std::string& code) {
    backend.onGetPrefix(op("GetVersion"),
                        FakeResponse::json(FakeBackend::envelope(
                            code, "", R"({"Link":"https://apps.operator.invalid/field","Version":"9.9"})")));
}

void ShellTest::answerLogin(std::vector<FakeResponse> answers) { backend.on("POST", op("Login"), std::move(answers)); }

void ShellTest::answerMenu(const std::string& code, const std::string& resultJson) {
    backend.on("GET", op("GetMenuByUserRight"), FakeResponse::json(FakeBackend::envelope(code, "", resultJson)));
}

void ShellTest::storeCredentials(const std::string& userName, const std::string& password) {
    ASSERT_TRUE(VeveHelper::saveUserDefaultInfo(userName, password));
}

void ShellTest::launch() {
    delegate = runApplication();
    UIDriver::settle();
    // The version check runs first; the user acts once it has ended.
    if (Reachability::status() != NotReachable) {
        waitForRequestsTo("GET", op("GetVersion"), 1);
        waitUntil([] { return ProgressHUD::visibleHUDs().empty(); });
    }
}

void ShellTest::launchSignedIn(const std::string& userName) {
    storeCredentials(userName, "secret");
    answerVersion("1");
    answerLogin({FakeResponse::json(FakeBackend::envelope("0", "", loginResult(userName)))});
    answerMenu("0", menuResult());
    launch();
    ASSERT_TRUE(waitForRequestsTo("GET", op("GetMenuByUserRight"), 1));
    ASSERT_TRUE(waitUntil([this] { return leftMenu() && !leftMenu()->entriesMenuList().empty(); }));
}

size_t ShellTest::requestCountTo(const std::string& method, const std::string& path) const {
    size_t count = 0;
    for (auto& request : backend.requests())
        if (request.method == method && (request.path == path || request.path.rfind(path + "/", 0) == 0)) ++count;
    return count;
}

bool ShellTest::waitForRequestsTo(const std::string& method, const std::string& path, size_t count) {
    bool arrived = testenv::pumpUntil([&] { return requestCountTo(method, path) >= count; });
    testenv::settle();
    UIDriver::settle();
    return arrived;
}

bool ShellTest::waitUntil(const std::function<bool()>& condition) {
    bool ok = testenv::pumpUntil([&] {
        UIDriver::settle();
        return condition();
    });
    UIDriver::settle();
    return ok;
}

std::shared_ptr<SideMenuContainer> ShellTest::container() const {
    auto window = UIApplication::sharedApplication().keyWindow();
    return std::dynamic_pointer_cast<SideMenuContainer>(window ? window->rootViewController() : nullptr);
}

std::shared_ptr<UIViewController> ShellTest::centreRoot() const {
    auto centre = container() ? container()->centerViewController() : nullptr;
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(centre))
        return navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front();
    return centre;
}

std::shared_ptr<UIViewController> ShellTest::centreTop() const {
    auto centre = container() ? container()->centerViewController() : nullptr;
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(centre))
        return navigation->topViewController();
    return centre;
}

std::shared_ptr<LoginViewController> ShellTest::loginScreen() const {
    return std::dynamic_pointer_cast<LoginViewController>(container() ? container()->centerViewController()
                                                                      : nullptr);
}

std::shared_ptr<LeftMenuViewController> ShellTest::leftMenu() const {
    return std::dynamic_pointer_cast<LeftMenuViewController>(container() ? container()->leftMenuViewController()
                                                                         : nullptr);
}

void ShellTest::registerFakeFeatures() {
    for (auto* nib : {"MainPOPViewController", "MainContainerViewController", "LoadCableViewController",
                      "MainDiaryViewController", "KPIUserMainViewController", "QRCodeViewController"}) {
        std::string name = nib;
        ScreenFactory::registerNib(name, [name] { return std::make_shared<FakeFeatureScreen>(name); });
    }
    ScreenFactory::registerNib("MainNgoaiViViewController",
                               [] { return std::make_shared<FakeTaskList>("MainNgoaiViViewController"); });
    ScreenFactory::registerNib("MainKiemSoatNgoaiViViewController",
                               [] { return std::make_shared<FakeTaskList>("MainKiemSoatNgoaiViViewController"); });
    ScreenFactory::registerNib("AgencyMapViewController", [] { return std::make_shared<FakeAgencyMap>(); });
    ScreenFactory::registerStoryboardScreen("MainStoryboard", "SearchViewController",
                                            [] { return std::make_shared<FakeSearchScreen>(); });
}
