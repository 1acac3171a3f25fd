// What the notification centre's tests share: the scripted back end as the
// notification service, the main web service, the star-rating service and
// file storage; a fresh registry and a device position for every test;
// notifications as the service sends them; light screens in place of the
// wizards' first steps, the task map and the acceptance screens, which
// record what the opener handed them; the list on a navigation stack in a
// key window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceFromNotification.h"
#include "notifications/NotificationViewController.h"
#include "outside_plant/NgoaiViTaskMapScreen.h"
#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "tests/support/FakeBackend.h"

namespace notitest {

inline const std::string kService = "/apis/notification/api/tavelin/notification/m";
inline constexpr const char* kAuthorization = "0123456789abcdef0123456789abcdef01234567";
// The device position of every test: the sample POP's.
inline constexpr double kLat = 10.7769;
inline constexpr double kLng = 106.7009;

// The main web service's path of an operation.
std::string op(const std::string& name);
// An element of a "list" page; `src` becomes the JSON text of data.src.
nlohmann::json notification(const std::string& id, const std::string& type, bool seen,
                            const nlohmann::json& src = nullptr, const std::string& title = "");
// A "list" answer with those notifications and page count.
FakeResponse page(const std::vector<nlohmann::json>& docs, int pages);
// The rating record of a checklist notification.
nlohmann::json rating(const std::string& checkListId, const std::string& value = "0",
                      const std::string& content = "", const std::string& again = "");
// A checklist state as the state operations answer it.
nlohmann::json state(const std::string& checkListId, const std::string& status, const std::string& isActive,
                     const std::string& typePop = "", const std::string& type = "",
                     const std::string& objLatLng = "");
// An envelope answer of the main web service.
FakeResponse answer(const std::string& code, const std::string& message, const nlohmann::json& result = nullptr);

// A screen standing in for one the openers push: it records the values the
// task map and the acceptance screens take.
class StandInScreen : public UIViewController, public NgoaiViTaskMapScreen, public AcceptanceFromNotification {
public:
    explicit StandInScreen(std::string nib) : nib_(std::move(nib)) {}
    std::string screenName() const override { return nib_; }
    void setIsTypeMain(const std::string& family) override { isTypeMain = family; }
    void setIsMaintenance(bool doneTab) override { isMaintenance = doneTab; }
    void setType(const std::string& category) override { type = category; }
    void setIsActiveKhaoSat(bool active) override { isActiveKhaoSat = active; }
    void setIsNotification(bool on) override { isNotification = on; }
    void setPlanCode(std::optional<std::string> code) override { planCode = std::move(code); }

    std::string isTypeMain, type;
    bool isActiveKhaoSat = true;
    bool isMaintenance = true;
    bool isNotification = false;
    std::optional<std::string> planCode;

private:
    std::string nib_;
};

// Every nib the openers push.
const std::vector<std::string>& openedNibs();

}  // namespace notitest

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The list made by the screen factory, shown as the root of a
    // navigation in a key window, after its first page.
    std::shared_ptr<NotificationViewController> openList();
    // The screen as the root of a navigation in a key window.
    void show(const std::shared_ptr<UIViewController>& screen);
    // Lets the application run until `count` requests have arrived in all
    // and the main queue is idle.
    void waitForRequests(size_t count);
    // Waits until every answer is handled and the main queue is drained
    // (testenv::settle).
    void settle();
    std::vector<RecordedRequest> requestsTo(const std::string& pathPrefix) const;
    // "title / message" of the alert in front, "" when none.
    std::string alertText() const;
    // The screen on top of the navigation and its nib name.
    std::string topScreen() const;
    std::shared_ptr<notitest::StandInScreen> topStandIn() const;

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
};
