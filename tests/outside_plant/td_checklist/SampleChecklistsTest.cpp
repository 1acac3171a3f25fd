// The sample back end's outside-plant checklists read through the base
// screen's loader, in both modes, and its posts and status updates.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "demo/DemoServer.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/UserProxy.h"
#include "objects/ObjectProxy.h"
#include "outside_plant/object_checklists/ObjectChecklistHolders.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Adds nothing to the base controller but a fixed name, so the loads in these tests run the base
// class's own code.
class SampleChecklistScreen : public BaseNgoaiViViewController {
public:
    SampleChecklistScreen() : BaseNgoaiViViewController("SampleChecklistScreen") {}
};

class SampleChecklistsTest : public ::testing::Test {
protected:
    // The order matters: the settings can point at the server only once it is running, and the
    // login has to succeed before the screen is built and shown.
    void SetUp() override {
        ShareData::resetForTesting();
        HttpTransport::shared().clearCookies();
        std::string why;
        ASSERT_TRUE(server.start(DemoService::defaultDataDir(), &why)) << why;
        server.pointSettingsAtSelf();
        std::string code;
        // Both callbacks write the code, so a transport failure also ends the wait below and then
        // fails the comparison with "0" instead of running into the timeout.
        std::make_shared<UserProxy>()->doLogin(
            "demo", "Demo@123", "DEVICE-1",
            [&](std::shared_ptr<UserRecord>, const std::string& c, const std::string&) { code = c; },
            [&](const NSError&) { code = "transport error"; });
        ASSERT_TRUE(testenv::pumpUntil([&] { return !code.empty(); }));
        ASSERT_EQ(code, "0");
        screen = std::make_shared<SampleChecklistScreen>();
        window = std::make_shared<UIWindow>();
        window->setRootViewController(UINavigationController::create(screen));
        window->makeKeyAndVisible();
        UIDriver::settle();
    }
    // The screen is taken down first and open requests are dropped before the server stops, so no
    // request is left waiting on a server that has gone.
    void TearDown() override {
        window->setRootViewController(nullptr);
        HttpTransport::shared().abandonAll();
        server.stop();
    }

    DemoServer server;
    std::shared_ptr<SampleChecklistScreen> screen;
    std::shared_ptr<UIWindow> window;
};

}  // namespace

TEST_F(SampleChecklistsTest, EverySampleDetailLoadsInBothModes) {
    struct Case {
        const char* category;
        const char* id;
        size_t steps;
    } cases[] = {{"tapdiem", "NV1001", 12}, {"tucap", "NV2001", 3}, {"manchon", "NV3001", 2},
                 {"cap", "NV4001", 3},      {"hambe", "NV5001", 3}};
    for (const char* mode : {"BTNV", "KSNV"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.category);
            // Each case starts from reset shared data, so a checklist loaded by the case before
            // cannot satisfy the checks below.
            ShareData::resetForTesting();
            NSUserDefaults::standardUserDefaults().setString(NgoaiViSettings::kModeKey, mode);
            // Empty means not answered yet, which keeps a load that answered false apart from one
            // still running.
            std::optional<bool> loaded;
            screen->loadDataNgoaiVi(c.id, c.category, [&](bool ok) { loaded = ok; });
            ASSERT_TRUE(testenv::pumpUntil([&] { return loaded.has_value(); }));
            EXPECT_TRUE(*loaded);
            auto registry = ShareData::instance();
            // The tapdiem checklist lands in ngoaiViProxy as one record for each step, while the
            // other categories fill a single list. Its checks therefore read two of those records
            // and skip the list checks.
            if (std::string(c.category) == "tapdiem") {
                auto holder = registry->ngoaiViProxy();
                EXPECT_EQ(holder->nvst6Record()->text("nvst6_dtc"), "1");
                EXPECT_EQ(holder->nvst12Record()->url().size(), 2u);
                continue;
            }
            auto checklist = registry->peripheralMaintenanceReponse();
            ASSERT_TRUE(checklist->data());
            EXPECT_EQ(checklist->data()->size(), c.steps);
            // These two categories also fill the map model, with four polygon entries and two
            // objects.
            if (std::string(c.category) == "cap" || std::string(c.category) == "hambe") {
                EXPECT_EQ(registry->ngoaiViMap()->mapModel()->polyGonsArrayList().size(), 4u);
                EXPECT_EQ(registry->ngoaiViMap()->mapModel()->arrListObject().size(), 2u);
            }
        }
    }
    // A TD point not started yet is refused quietly.
    std::optional<bool> loaded;
    // This runs in KSNV, the mode the loop set last. The refusal still has to reach the callback
    // as false, since a load that never answered would fail the wait.
    screen->loadDataNgoaiVi("NV1002", "tapdiem", [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(testenv::pumpUntil([&] { return loaded.has_value(); }));
    EXPECT_FALSE(*loaded);
}

TEST_F(SampleChecklistsTest, PostsAndStatusUpdatesAreAcceptedInBothModes) {
    auto proxy = ShareData::instance()->objectProxy();
    int answered = 0, accepted = 0;
    // Each answer counts, but only code "0" counts as accepted. Transport failures raise the
    // answered count too, so a bad call shows up as fewer than ten accepted and not as a timeout.
    auto done = [&](const std::optional<std::string>&, const std::string& code, const std::string&) {
        ++answered;
        if (code == "0") ++accepted;
    };
    auto failed = [&](const NSError&) { ++answered; };
    for (const char* mode : {"BTNV", "KSNV"}) {
        proxy->UpdateCheckListDataNgoaiVi("{}", mode, done, failed);
        proxy->UpdateDataCheckInListObject("{}", mode, done, failed);
        proxy->UpdateStatusCheckInListNgoaiVi("CP01", mode, done, failed);
    }
    proxy->UpdateStatusCheckListNgoaiVi("NV1001", done, failed);
    proxy->UpdateStatusCheckListKSNV("NV1001", done, failed);
    proxy->AddCheckListDataTCKS("{}", done, failed);
    proxy->createPointWithLocation("", "{}", done, failed);
    // Three calls in each of two modes make six, and the four single calls bring it to ten. The
    // callbacks write to locals of this test, so it waits for all of them.
    ASSERT_TRUE(testenv::pumpUntil([&] { return answered == 10; }));
    EXPECT_EQ(accepted, 10);
}
