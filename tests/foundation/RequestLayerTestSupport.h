// What the request-layer tests share: a scripted back end that is the main
// web service, a key window with a plain root screen, and a log of request
// lines.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/requests/BaseOperation.h"
#include "foundation/registries/Settings.h"
#include "platform/simulator/Simulator.h"
#include "platform/ui/Device.h"
#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

// The root screen of the tests' window.
class RootScreen : public UIViewController {
public:
    std::string screenName() const override { return "RootScreen"; }
};

// A stand-in for the sign-in screen that the session prompt presents.
class SignInScreen : public UIViewController {
public:
    std::string screenName() const override { return "LoginViewController"; }
};

// Request log lines, collected from BaseOperation's hook.
class LogCollector {
public:
    void add(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
    }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    bool contains(const std::string& text) const {
        for (auto& l : lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class RequestLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformTestSupport::reset();
        Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
        Settings::set(SettingKey::fileStorageBaseUrl, backend.baseUrl() + "/files");
        Settings::set(SettingKey::mapWebBaseUrl, backend.baseUrl());
        Settings::set(SettingKey::socketServerBaseUrl, backend.baseUrl());
        log = std::make_shared<LogCollector>();
        auto collector = log;
        BaseOperation::setLogHook([collector](const std::string& line) { collector->add(line); });
        root = std::make_shared<RootScreen>();
        window = std::make_shared<UIWindow>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        UIDriver::settle();
    }
    void TearDown() override { BaseOperation::setLogHook(nullptr); }

    // The main web service's path of an operation, as the back end sees it.
    static std::string op(const std::string& name) { return "/DoriDararid.svc/" + name; }

    // Lets every delivery land (no request in flight, the main queue
    // drained), so a second, wrong callback would show.
    static void settleNetwork() {
        testenv::settle();
        UIDriver::settle();
    }

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<LogCollector> log;
    std::shared_ptr<RootScreen> root;
    std::shared_ptr<UIWindow> window;
};
