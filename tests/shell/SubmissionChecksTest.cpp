// The shared checks of a send under way see what they are there for: a way
// out or a menu gesture that reaches its target fails them, and so does a
// screen on which they would find nothing to try.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "foundation/controls/BarButtons.h"
#include "foundation/controls/Submission.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/UIKit.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The failures a check reports, caught instead of failing this test.
std::vector<std::string> failuresOf(const std::function<void()>& check) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        check();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

std::string joined(const std::vector<std::string>& messages) {
    std::string all;
    for (const auto& m : messages) all += m + "\n";
    return all;
}

class SubmissionChecksTest : public ::testing::Test {
protected:
    // A screen inside the side menu's container, with or without the menu
    // button; a send of it under way.
    void open(bool menuButton) {
        screen = std::make_shared<UIViewController>();
        screen->view()->setFrame(CGRectMake(0, 0, 320, 568));
        if (menuButton)
            screen->navigationItem()->setLeftBarButtonItem(
                BarButtons::withImage(testenv::kMenuButton, "Menu", [this] { container->toggleLeftSideMenuCompletion(); }));
        navigation = UINavigationController::create(screen);
        window = std::make_shared<UIWindow>();
        container = testenv::putInSideMenu(*window, navigation);
        window->makeKeyAndVisible();
        testenv::settle();
        send = Submission::start(screen, "lưu");
        ASSERT_TRUE(send);
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<SideMenuContainer> container;
    Submission::Handle send;
    UIDriver driver;
};

struct MenuCase {
    const char* name;
    bool swipeOpens;  // the container lets the swipe open the menu
    bool menuButton;
    bool gateRefuses;    // false: a gate that refuses nothing, as a forgotten one
    const char* failure;  // what the check says ("" when it passes)
    friend void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }
};

class SideMenuCheckTest : public SubmissionChecksTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(SideMenuCheckTest, SeesEachWayToTheMenuAndFailsWhereThereIsNone) {
    const auto& c = GetParam();
    open(c.menuButton);
    container->setMenuEnabled(c.swipeOpens);
    if (!c.gateRefuses) InputGate::set(nullptr);
    auto failures = failuresOf([&] { testenv::expectSideMenuShut(driver, *container, "the send is out"); });
    if (std::string(c.failure).empty()) {
        EXPECT_TRUE(failures.empty()) << joined(failures);
    } else {
        EXPECT_NE(joined(failures).find(c.failure), std::string::npos) << joined(failures);
    }
    send.end();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SideMenuCheckTest,
    ::testing::Values(MenuCase{"SwipeAndMenuButton", true, true, true, ""},
                      MenuCase{"SwipeOnly", true, false, true, ""},
                      MenuCase{"MenuButtonOnly", false, true, true, ""},
                      MenuCase{"Neither", false, false, true, "offers no way to open the side menu"},
                      MenuCase{"SwipeLetThrough", true, false, false, "the swipe is touched"},
                      MenuCase{"MenuButtonLetThrough", false, true, false, "the menu button is touched"}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// The ways out are the screen's: under an alert there is none to try, and
// the check says so rather than pass; a button let through is seen.
TEST_F(SubmissionChecksTest, TheWaysOutFailWhereNoneIsFoundOrOneIsLetThrough) {
    open(false);
    auto button = BarButtons::titledButton(screen->view(), "btnSave", "Lưu", CGRectMake(10, 100, 100, 40), [] {});
    EXPECT_TRUE(failuresOf([&] { testenv::expectNoWayOut(driver); }).empty()) << "the button is refused";

    InputGate::set(nullptr);
    auto letThrough = failuresOf([&] { testenv::expectNoWayOut(driver); });
    EXPECT_NE(joined(letThrough).find("btnSave"), std::string::npos) << joined(letThrough);

    auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Đang gửi", UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault));
    screen->presentViewController(alert, false);
    testenv::settle();
    auto underAlert = failuresOf([&] { testenv::expectNoWayOut(driver); });
    EXPECT_NE(joined(underAlert).find("no way out was found to try"), std::string::npos) << joined(underAlert);
    send.end();
}

}  // namespace
