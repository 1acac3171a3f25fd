// What the object-client tests share: the scripted back end as the main web
// service (and gateway and map services), a key window with a plain root
// screen for alerts, and a recorder of the callbacks one call makes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/Settings.h"
#include "platform/Driver.h"
#include "platform/NSError.h"
#include "platform/UIKit.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

class ObjectsRootScreen : public UIViewController {
public:
    std::string screenName() const override { return "RootScreen"; }
};

// Every callback of one call: how many of each, and the last arguments.
struct Calls {
    int completions = 0;
    int errors = 0;
    bool hasResult = false;
    std::string code;
    std::string message;
    NSError error;
    int total() const { return completions + errors; }

    void complete(bool withResult, const std::string& c, const std::string& m) {
        ++completions;
        hasResult = withResult;
        code = c;
        message = m;
    }
    void fail(const NSError& e) {
        ++errors;
        error = e;
    }
};

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
        Settings::set(SettingKey::apiGatewayBaseUrl, backend.baseUrl() + "/gateway");
        Settings::set(SettingKey::mapWebBaseUrl, backend.baseUrl());
        root = std::make_shared<ObjectsRootScreen>();
        window = std::make_shared<UIWindow>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        UIDriver::settle();
    }

    // The main web service's path of an operation, as the back end sees it.
    static std::string op(const std::string& name) { return "/DoriDararid.svc/" + name; }

    // Waits for the first callback, then lets the loop run a little longer
    // so a second, wrong one would show.
    static void waitFor(const std::shared_ptr<Calls>& calls) {
        testenv::pumpUntil([&] { return calls->total() > 0; });
        testenv::pumpFor(0.1);
        UIDriver::settle();
    }

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<ObjectsRootScreen> root;
    std::shared_ptr<UIWindow> window;
};
