// A screen test against the main web service: the scripted back end stands
// in for it, the screens run in a navigation stack in a key window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "tests/support/FakeBackend.h"

class MainServiceScreenTest : public ::testing::Test {
protected:
    // The service's path below the back end's address.
    static constexpr const char* kMainServiceBase = "/DoriDararid.svc/";

    void SetUp() override;
    void TearDown() override;

    // Shows the screens as a navigation stack in a key window (the last one
    // on top).
    void show(const std::vector<std::shared_ptr<UIViewController>>& stack);
    void show(const std::shared_ptr<UIViewController>& screen) { show(std::vector{screen}); }
    // Waits until no request is in flight and the main queue is drained
    // (testenv::settle), then lets the screens lay out.
    void settle();
    // Waits for `count` requests in all, then settles: their answers are handled.
    void waitForRequests(size_t count);
    // Requests to the operation (its path or a path below it).
    std::vector<RecordedRequest> requestsTo(const std::string& operation) const;
    // "title / message" of the alert on top, "" without one.
    std::string alertText() const;
    std::shared_ptr<UIViewController> topScreen() const;
    // Overlays shown now.
    size_t overlays() const;

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
};
