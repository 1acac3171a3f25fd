// What the acceptance tests share: the scripted back end as the main web
// service, the gateway and the file storage; the acceptance screens
// registered; a screen on a navigation stack in a key window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "tests/support/FakeBackend.h"

namespace acctest {

inline constexpr const char* kSvc = "/DoriDararid.svc/";

// A main-web-service answer: the envelope with that code, message and
// result (JSON).
FakeResponse answer(const std::string& code, const std::string& message, const nlohmann::json& result = nullptr);
// A point row of a list answer.
nlohmann::json point(const std::string& name, const std::string& action, const std::string& isNextPage = "0",
                     const std::string& plans = "KH-01");
// A file-storage answer storing a photograph under the key.
FakeResponse stored(const std::string& key);
// A new photograph with a few bytes, labelled.
std::shared_ptr<PhotoUpload> photo(const std::string& name, const std::string& label);
// Whether an overlay (a toast) with the text is shown.
bool overlayShown(const std::string& text);

}  // namespace acctest

class AcceptanceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the screen as the root of a navigation in a key window.
    void show(const std::shared_ptr<UIViewController>& screen);
    // Waits until every answer is handled and the main queue is drained
    // (testenv::settle).
    void settle();
    std::vector<RecordedRequest> requestsStartingWith(const std::string& prefix) const;
    // "title / message" of the alert on top, "" without one.
    std::string alertText() const;
    // Shows a plain screen and presents the popup over it (slide).
    void presentPopup(const std::shared_ptr<UIViewController>& popup);

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
};
