// The radius picker of project-point plotting, as a user taps it.
#include <memory>

#include <gtest/gtest.h>

#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "plotting/MenuOptionViewController.h"
#include "plotting/PlottingScreens.h"
#include "tests/support/TestEnvironment.h"

namespace {

class RadiusPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerPlottingScreens();
        NSUserDefaults::standardUserDefaults().setInteger(MenuOptionViewController::kRadiusKey, 0);
        picker = ScreenFactory::loadNibAs<MenuOptionViewController>("MenuOptionViewController");
        ASSERT_NE(picker, nullptr);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(picker);
        window->makeKeyAndVisible();
        UIDriver::settle();
    }

    static int64_t stored() { return NSUserDefaults::standardUserDefaults().integerForKey(MenuOptionViewController::kRadiusKey); }

    void expectShown(int64_t radius, bool increase, bool decrease) {
        EXPECT_EQ(picker->value(), radius);
        EXPECT_EQ(picker->menstruationValueTable()->text(), std::to_string(radius) + "m");
        EXPECT_EQ(stored(), radius);
        EXPECT_EQ(picker->menstruationIncreaseButton()->isEnabled(), increase);
        EXPECT_EQ(picker->menstruationReductionButton()->isEnabled(), decrease);
    }

    UIDriver driver;
    std::shared_ptr<MenuOptionViewController> picker;
    std::shared_ptr<UIWindow> window;
};

TEST_F(RadiusPickerTest, AFreshPanelShowsFiftyMetresWithTheDecreaseDisabled) {
    expectShown(50, true, false);
    auto colour = UIColor::colorWithRed(0.8, 235.0 / 255.0, 1.0, 1.0);
    for (const auto& button : {picker->menstruationIncreaseButton(), picker->menstruationReductionButton()}) {
        EXPECT_EQ(button->backgroundColor(), colour);
        EXPECT_EQ(button->layer()->cornerRadius(), 15);
    }
    EXPECT_EQ(picker->menstruationValueTable()->layer()->borderWidth(), 1);
    EXPECT_EQ(picker->menstruationValueTable()->layer()->borderColor(), colour);
    EXPECT_EQ(picker->view()->layer()->shadowColor(), UIColor::blackColor());
    // The map lays the panel below its navigation bar at this height.
    auto panel = ScreenFactory::loadNibAs<MenuOptionViewController>("MenuOptionViewController");
    EXPECT_EQ(panel->view()->frame().size.height, MenuOptionViewController::kHeight);
    // The map writes the counts; they start as it resets them.
    EXPECT_EQ(picker->TDhienhuu_valueTable()->text(), "0");
    EXPECT_EQ(picker->TDcontrong_valueTable()->text(), "0");
    EXPECT_EQ(picker->TDkhuvuc_valueTable()->text(), "");
}

TEST_F(RadiusPickerTest, StepsOfTwentyBetweenFiftyAndNinetyStoredAfterEachTap) {
    struct Step {
        const char* tap;
        int64_t radius;
        bool increase;
        bool decrease;
    } steps[] = {
        {"menstruationIncreaseButton", 70, true, true},
        {"menstruationIncreaseButton", 90, false, true},
        {"menstruationReductionButton", 70, true, true},
        {"menstruationReductionButton", 50, true, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.tap) + " to " + std::to_string(step.radius));
        ASSERT_TRUE(driver.tap(step.tap));
        expectShown(step.radius, step.increase, step.decrease);
    }
    // A disabled end takes no tap.
    EXPECT_FALSE(driver.tap("menstruationReductionButton"));
    expectShown(50, true, false);
}

TEST_F(RadiusPickerTest, CloseSlidesOutToTheRightAndReopeningKeepsTheRadius) {
    ASSERT_TRUE(driver.tap("menstruationIncreaseButton"));
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    CGFloat statusBar = UIApplication::sharedApplication().statusBarFrame().size.height;
    CGFloat height = picker->view()->frame().size.height;
    ASSERT_TRUE(driver.tap("closeButton"));
    EXPECT_EQ(UIView::lastAnimationDuration(), 0.7);
    CGRect frame = picker->view()->frame();
    EXPECT_EQ(frame.origin.x, width + 55);
    EXPECT_EQ(frame.origin.y, statusBar + 44);
    EXPECT_EQ(frame.size.width, width);
    EXPECT_EQ(frame.size.height, height);
    Clock::advance(0.7);

    // The map slides the same panel in again.
    picker->view()->setFrame(CGRectMake(0, statusBar + 44, width, MenuOptionViewController::kHeight));
    expectShown(70, true, true);
    ASSERT_TRUE(driver.tap("menstruationIncreaseButton"));
    expectShown(90, false, true);
}

}  // namespace
