// Push banners tapped while a send is under way: each opens after the send's
// outcome was answered, in the order tapped, each once and marked seen, with
// the application's own push handling and the notification centre's list.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "notifications/NotificationViewController.h"
#include "platform/notifications/UserNotifications.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIApplication.h"
#include "shell/AppDelegate.h"
#include "tests/notifications/NotificationTestSupport.h"
#include "tests/support/PushPayloads.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// A maintenance notification of a finished POP room checklist, as pushed.
json maintenancePush(const std::string& id, const std::string& checkListId) {
    json src = notitest::rating(checkListId);
    return json{{"aps", {{"alert", {{"title", "Checklist POP"}, {"body", "POP " + checkListId}}}}},
                {"_id", id},
                {"title", "Checklist POP"},
                {"description", "POP " + checkListId},
                {"type", "bt-pop"},
                {"seen", false},
                {"data", json{{"src", src.dump()}}.dump()}};
}

class HeldBannersTest : public NotificationTest {
protected:
    void SetUp() override {
        NotificationTest::SetUp();
        app = std::make_shared<AppDelegate>();
        app->registerPushNotification(UIApplication::sharedApplication());
        // The sending screen inside the side menu's container, as the shell
        // shows every screen.
        sender = std::make_shared<UIViewController>();
        navigation = UINavigationController::create(sender);
        window = std::make_shared<UIWindow>();
        container = SideMenuContainer::containerWithCenterViewController(navigation,
                                                                          std::make_shared<UIViewController>());
        window->setRootViewController(container);
        window->makeKeyAndVisible();
        settle();
    }
    void TearDown() override {
        UNUserNotificationCenter::currentNotificationCenter().setDelegate({});
        NotificationTest::TearDown();
    }
    void tapBanner(const json& payload) {
        testenv::tapPushBanner(payload);
    }
    std::vector<std::string> bodyIds(const std::string& path) const {
        std::vector<std::string> ids;
        for (const auto& request : requestsTo(path)) ids.push_back(json::parse(request.body).value("_id", ""));
        return ids;
    }
    std::vector<std::string> askedStates() const {
        std::vector<std::string> asked;
        for (const auto& request : requestsTo(notitest::op("GetDataNotification"))) asked.push_back(request.path);
        return asked;
    }

    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<UIViewController> sender;
    std::shared_ptr<SideMenuContainer> container;
};

}  // namespace

TEST_F(HeldBannersTest, TwoBannersTappedDuringASendOpenAfterItInTheOrderTappedEachOnceAndSeen) {
    for (const char* id : {"CL1", "CL2"})
        backend.on("GET", notitest::op("GetDataNotification") + "/" + id,
                   notitest::answer("0", "", notitest::state(id, "3", "0", "1")));
    const std::string stateOfFirst = notitest::op("GetDataNotification") + "/CL1";
    // The first opening's question is slow: the second must wait for it.
    auto slow = backend.hold(stateOfFirst);

    auto submission = Submission::start(sender, "a save");
    ASSERT_TRUE(submission);
    tapBanner(maintenancePush("n-1", "CL1"));
    tapBanner(maintenancePush("n-2", "CL2"));
    settle();
    EXPECT_TRUE(askedStates().empty()) << "nothing opens while the send is under way";
    EXPECT_TRUE(requestsTo(notitest::kService + "/updateStatus").empty());

    submission.showOutcome("Thông Báo", "Đã lưu.", "OK", Submission::Told::ownText());
    settle();
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(slow.waitForArrival());
    // Not settle(): the held question stays in flight.
    UIDriver::settle();
    EXPECT_EQ(askedStates(), std::vector<std::string>{stateOfFirst}) << "the second waits for the first";
    slow.release();
    settle();

    EXPECT_EQ(askedStates(),
              (std::vector<std::string>{stateOfFirst, notitest::op("GetDataNotification") + "/CL2"}));
    EXPECT_EQ(bodyIds(notitest::kService + "/updateStatus"), (std::vector<std::string>{"n-1", "n-2"}))
        << "each is marked seen";
    // The list came up once, over the sender, and each opened its screen on it.
    auto shown = std::dynamic_pointer_cast<UINavigationController>(container->presentedViewController());
    ASSERT_TRUE(shown);
    std::vector<std::string> stack;
    for (const auto& screen : shown->viewControllers()) stack.push_back(screen->screenName());
    EXPECT_EQ(stack, (std::vector<std::string>{"NotificationViewController", "POPRoomStep1ViewController",
                                               "POPRoomStep1ViewController"}));
    EXPECT_FALSE(shown->presentedViewController());
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty()) << "no overlay is left over the list";
    EXPECT_FALSE(NotificationViewController::isOpening());
    EXPECT_FALSE(Submission::isRunning());
}
