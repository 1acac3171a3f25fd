/*
 * Drives the static functions of ShareFunctions in two groups. Plan codes, the token and the
 * refresh flags are written through setters and read back, so those tests work on state that
 * outlives a fixture object and need a reset around them. Colour parsing and size scaling are
 * table-driven: a row holds an input and the value worked out for it, compared within a small
 * tolerance. The last test feeds the scaling from the main screen object, which it has to restore
 * itself.
 */
#include <gtest/gtest.h>

#include "foundation/utilities/ShareFunctions.h"
#include "platform/ui/Device.h"
#include "platform/core/Foundation.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ShareFunctionsTest : public ::testing::Test {
protected:
    // The state sits behind static functions and would carry over from one test to the next.
    // Resetting on both sides lets a test expect unset values at its start and leaves none behind.
    void SetUp() override { ShareFunctions::resetForTesting(); }
    void TearDown() override { ShareFunctions::resetForTesting(); }
};

TEST_F(ShareFunctionsTest, PlanCodesLiveInTheirUserDefaults) {
    // An unset plan code reads as empty text, unlike an unset token, which reads as nullopt.
    EXPECT_EQ(ShareFunctions::getPlanData(), "");
    EXPECT_EQ(ShareFunctions::getPlanData_Welding(), "");
    EXPECT_EQ(ShareFunctions::getPlanData_Material(), "");
    EXPECT_TRUE(ShareFunctions::savePlanData("KH-01"));
    EXPECT_TRUE(ShareFunctions::savePlanData_Welding("HN-02"));
    EXPECT_TRUE(ShareFunctions::savePlanData_Material("VT-03"));
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // Re-reads the stored defaults, so the checks below see what was saved rather than values
    // still held in memory.
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("mPlan"), std::optional<std::string>("KH-01"));
    EXPECT_EQ(defaults.stringForKey("mPlan_welding"), std::optional<std::string>("HN-02"));
    EXPECT_EQ(defaults.stringForKey("mPlan_material"), std::optional<std::string>("VT-03"));
    EXPECT_EQ(ShareFunctions::getPlanData(), "KH-01");
    EXPECT_EQ(ShareFunctions::getPlanData_Welding(), "HN-02");
    EXPECT_EQ(ShareFunctions::getPlanData_Material(), "VT-03");
}

TEST_F(ShareFunctionsTest, TokenAndRefreshFlags) {
    EXPECT_EQ(ShareFunctions::getTokenPlan(), std::nullopt);
    ShareFunctions::setTokenPlan("t1");
    ShareFunctions::setTokenPlan("t2");
    EXPECT_EQ(ShareFunctions::getTokenPlan(), std::optional<std::string>("t2"));

    EXPECT_FALSE(ShareFunctions::getIsRefeshStepTwo());
    ShareFunctions::setIsRefeshStepTwo(true);
    EXPECT_TRUE(ShareFunctions::getIsRefeshStepTwo());
    ShareFunctions::setIsRefeshStepTwo(false);
    EXPECT_FALSE(ShareFunctions::getIsRefeshStepTwo());
    // Refresh-all also sets the step-two flag; clearing refresh-all keeps it.
    ShareFunctions::setIsRefeshAll(true);
    EXPECT_TRUE(ShareFunctions::getIsRefeshStepTwo());
    ShareFunctions::setIsRefeshAll(false);
    EXPECT_TRUE(ShareFunctions::getIsRefeshStepTwo());
    ShareFunctions::setIsRefeshStepTwo(false);
    EXPECT_FALSE(ShareFunctions::getIsRefeshStepTwo());
    // While refresh-all is set, the step-two getter answers YES whatever the flag.
    ShareFunctions::setIsRefeshAll(true);
    ShareFunctions::setIsRefeshStepTwo(false);
    EXPECT_TRUE(ShareFunctions::getIsRefeshStepTwo());
}

TEST_F(ShareFunctionsTest, ColoursFromHexText) {
    struct Case {
        std::string text;
        double r, g, b;
    };
    // Each pair of digits is one channel over 255: in "#909493" red is 0x90 = 144, and 144 / 255
    // is about 0.5647.
    const Case cases[] = {
        {"#909493", 0x90 / 255.0, 0x94 / 255.0, 0x93 / 255.0},
        {"#FFFFFF", 1, 1, 1},
        {"#ff8000", 1, 0x80 / 255.0, 0},
        {"#000000", 0, 0, 0},
        // Not "#" and six hexadecimal digits: opaque black.
        {"909493", 0, 0, 0},
        {"#90949", 0, 0, 0},
        {"#9094931", 0, 0, 0},
        {"#90G493", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        UIColor color = ShareFunctions::colorFromHexString(c.text);
        EXPECT_NEAR(color.red(), c.r, 1e-9) << c.text;
        EXPECT_NEAR(color.green(), c.g, 1e-9) << c.text;
        EXPECT_NEAR(color.blue(), c.b, 1e-9) << c.text;
        EXPECT_EQ(color.alpha(), 1.0) << c.text;
    }
}

TEST_F(ShareFunctionsTest, DesignSizesScaledToTheScreen) {
    struct Case {
        double size, width, height, expected;
    };
    // The design screen is 375 x 667. Up to a w/h of 375/667 (about 0.5622) the factor is width /
    // 375, so 130 on 414 x 896 gives 130 * 414 / 375 = 143.52. Above it the factor is height /
    // 667, so 44 on 320 x 480 gives 44 * 480 / 667 = 31.6642.
    const Case cases[] = {
        {44, 375, 667, 44},             // the design screen itself
        {130, 375, 812, 130},           // taller: width rule
        {130, 414, 896, 143.52},        // taller: width rule
        {10, 320, 568, 8.5157},         // w/h just above 375/667: height rule
        {-70, 320, 568, -59.6102},
        {44, 320, 480, 31.6642},        // wider: height rule
        {44, 768, 1024, 67.5502},       // tablet: height rule
        {44, 414, 736, 48.5517},        // w/h a hair above 375/667: height rule
        {0, 375, 812, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ShareFunctions::resizeByScreen(c.size, c.width, c.height), c.expected, 1e-3)
            << c.size << " on " << c.width << "x" << c.height;
    }
}

TEST_F(ShareFunctionsTest, DesignSizesOnTheMainScreen) {
    const std::pair<CGSize, double> cases[] = {
        {{375, 667}, 44}, {{375, 812}, 44}, {{414, 896}, 48.576}, {{320, 568}, 37.4693}, {{320, 480}, 31.6642},
    };
    for (const auto& [size, expected] : cases) {
        // The one-argument form takes its width and height from the main screen, so the size must
        // be in place before the call.
        ASSERT_TRUE(UIScreen::mainScreen().setPortraitSize(size));
        EXPECT_NEAR(ShareFunctions::resizeByScreen(44), expected, 1e-3) << size.width << "x" << size.height;
    }
    // The fixture resets ShareFunctions but not the screen, whose size would otherwise stay at the
    // last row's 320 x 480.
    UIScreen::mainScreen().reset();
}

}  // namespace
