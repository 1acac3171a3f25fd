// What the star-rating tests share: the scripted back end as the main web
// service, the star-rating service and the file-storage service; a fresh
// registry for every test; rating documents and list rows; a screen on a
// navigation stack in a key window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "star_rating/StarPopRateProxy.h"
#include "tests/support/FakeBackend.h"

namespace startest {

inline constexpr const char* kToken = "0123456789ABCDEF0123456789ABCDEF01234567";

// A criterion object of a rating document.
nlohmann::json criterion(const std::string& id, const std::string& score, const std::string& status,
                         nlohmann::json images = nlohmann::json::array(), const std::string& low = "0",
                         const std::string& high = "50");
// A rating object: the groups of steps 1 to 3 each one group of the given
// criteria; step 4 the flat list; step 5 three groups (two deductions and
// the free-text item).
nlohmann::json rating(const std::string& code, const std::vector<nlohmann::json>& step1,
                      const std::vector<nlohmann::json>& step4 = {}, nlohmann::json step6 = nullptr);
// The star-rating service's answer with that rating as "Result".
FakeResponse detail(const nlohmann::json& rating);
// An envelope answer without result.
FakeResponse answer(const std::string& code, const std::string& message);
// A row of the rating lists.
nlohmann::json row(const std::string& code, const std::string& isActive, const std::string& status = "Chưa thực hiện");
FakeResponse rows(const std::vector<nlohmann::json>& list);
// A file-storage answer storing a photograph under the key.
FakeResponse stored(const std::string& key);
// A new photograph of that name and size.
std::shared_ptr<PhotoUpload> photo(const std::string& name, size_t size);

}  // namespace startest

class StarTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<StarPopRateProxy> state() const;
    // Shows the screen as the root of a navigation in a key window.
    void show(const std::shared_ptr<UIViewController>& screen);
    // Lets the application run until the back end has seen `count`
    // requests in all and the main queue is idle.
    void waitForRequests(size_t count);
    // Waits until every answer is handled and the main queue is drained
    // (testenv::settle).
    void settle();
    std::vector<RecordedRequest> requestsStartingWith(const std::string& prefix) const;
    std::string alertText() const;

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
};
