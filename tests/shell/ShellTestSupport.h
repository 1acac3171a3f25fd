// What the shell's tests share: a scripted main web service, the shell's
// screens registered, stand-ins for the feature screens the side menu opens,
// and the launch of the application.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/ui/Device.h"
#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "shell/AppDelegate.h"
#include "shell/SearchViewDelegate.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

// A feature screen of another subsystem, as the screen factory makes it.
class FakeFeatureScreen : public UIViewController {
public:
    explicit FakeFeatureScreen(std::string name) : name_(std::move(name)) {}
    std::string screenName() const override { return name_; }

private:
    std::string name_;
};

// The map search screen: records what the menu asks of it.
class FakeSearchScreen : public UIViewController, public SearchViewScreen {
public:
    void setSearch_type(uint64_t type) override {
        type_ = type;
        calls.push_back("search_type=" + std::to_string(type));
    }
    uint64_t search_type() const override { return type_; }
    void resetView() override { calls.push_back("resetView"); }
    void createView() override { calls.push_back("createView"); }
    void setDelegateSearchView(std::shared_ptr<SearchViewDelegate> delegate) override {
        delegateSearchView = std::move(delegate);
        calls.push_back("delegateSearchView");
    }
    std::string screenName() const override { return "SearchViewController"; }

    std::vector<std::string> calls;
    std::shared_ptr<SearchViewDelegate> delegateSearchView;

private:
    uint64_t type_ = 0;
};

class FakeTaskList : public FakeFeatureScreen, public MaintenanceListScreen {
public:
    using FakeFeatureScreen::FakeFeatureScreen;
    void setIsMaintenance(bool on) override { isMaintenance = on; }
    std::optional<bool> isMaintenance;
};

class FakeAgencyMap : public FakeFeatureScreen, public AgencyActionScreen {
public:
    FakeAgencyMap() : FakeFeatureScreen("AgencyMapViewController") {}
    void setActionType(const std::string& type) override { actionType = type; }
    std::string actionType;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main web service's path of an operation, as the back end sees it.
    static std::string op(const std::string& name) { return "/DoriDararid.svc/" + name; }
    static std::string loginResult(const std::string& userName, const std::string& insideAccount = "0");
    // A menu of three sections: searches (32, 42, 52), features (62, 122,
    // 152, 222, 202, 212, 272, 362, 382, 392, 132, 12) and one without
    // sub-entries.
    static std::string menuResult();

    void answerVersion(const std::string& code);
    void answerLogin(std::vector<FakeResponse> answers);
    void answerMenu(const std::string& code, const std::string& resultJson);
    void storeCredentials(const std::string& userName, const std::string& password);

    // Launches the application and lets the launch's screens appear.
    void launch();
    // Launch with stored credentials and a current version: waits until the
    // main navigation is in the centre and the menu is loaded.
    void launchSignedIn(const std::string& userName = "tech01");
    // Requests to the path or below it (operations with arguments).
    size_t requestCountTo(const std::string& method, const std::string& path) const;
    // Waits until the back end has seen `count` requests to the path (or
    // below it), then until every answer is handled (testenv::settle).
    bool waitForRequestsTo(const std::string& method, const std::string& path, size_t count);
    // Pumps until the condition holds (deliveries from the back end land).
    bool waitUntil(const std::function<bool()>& condition);

    std::shared_ptr<SideMenuContainer> container() const;
    // The root screen of the centre navigation (or the centre itself).
    std::shared_ptr<UIViewController> centreRoot() const;
    std::shared_ptr<UIViewController> centreTop() const;
    std::shared_ptr<class LoginViewController> loginScreen() const;
    std::shared_ptr<class LeftMenuViewController> leftMenu() const;

    // Registers stand-ins for the feature screens the menu dispatches to.
    static void registerFakeFeatures();

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<AppDelegate> delegate;
};
