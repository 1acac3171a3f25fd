// What the container list tests share: the scripted back end as the main
// web service and the API gateway, a fresh registry, offline store and
// sessions for every test, rows of the container lists, and the list on a
// navigation stack in a key window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/container/MainContainerViewController.h"
#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/support/FakeBackend.h"

namespace containertest {
// A row of the container lists.
nlohmann::json row(const std::string& id, const std::string& isActive, const std::string& status = "Chưa thực hiện");
FakeResponse rows(const std::vector<nlohmann::json>& list, const std::string& code = "0");
// The main web service's path of an operation (one function for every
// list's tests, so test files that name either are compiled together).
using hubtest::op;
// A kept container checklist in the offline store.
void keep(const std::string& checklistID, const std::string& dataJson, const std::string& objectName = "CT-01");
}  // namespace containertest

class ContainerListTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The list as the side menu shows it, after its first list answer.
    void openList();
    void settle();
    std::vector<RecordedRequest> requestsStartingWith(const std::string& prefix) const;
    std::string topScreen() const { return navigation->topViewController()->screenName(); }

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<MainContainerViewController> list;
};
