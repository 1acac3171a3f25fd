// The rules of the screen-size, line-count and styling helpers that decide a
// value: the screen size in each orientation, title line counts, the
// search-bar look before and from system version 13, and the check box.
#include <gtest/gtest.h>

#include "foundation/controls/CustomControls.h"
#include "foundation/controls/CustomUISearchbar.h"
#include "foundation/utilities/ShareFunctions.h"
#include "foundation/utilities/SiUtils.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/ui/Device.h"
#include "platform/driver/Driver.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIKit.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(StylingTest, ScreenFrameSizeInEveryOrientation) {
    struct Case {
        CGSize portrait;
        UIInterfaceOrientation orientation;
        CGSize expected;
    };
    // Lying on its side the first value is the shorter side plus 20.
    const Case cases[] = {
        {{375, 667}, UIInterfaceOrientationPortrait, {375, 687}},
        {{320, 568}, UIInterfaceOrientationPortraitUpsideDown, {320, 588}},
        {{375, 667}, UIInterfaceOrientationLandscapeLeft, {395, 667}},
        {{414, 896}, UIInterfaceOrientationLandscapeRight, {434, 896}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NSStringFromCGSize(c.portrait) + " orientation " + std::to_string(c.orientation));
        ASSERT_TRUE(UIScreen::mainScreen().setPortraitSize(c.portrait));
        UIApplication::sharedApplication().setStatusBarOrientation(c.orientation);
        EXPECT_EQ(SiUtils::getScreenFrameSize(), c.expected);
    }
}

TEST(StylingTest, TitleLinesRoundUpOnCharactersPerLineOfTheScreen) {
    auto repeat = [](const std::string& unit, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += unit;
        return s;
    };
    // 375 points upright: 37 characters a line.
    ASSERT_EQ(VeveHelper::getNumChar(), 37);
    const std::pair<std::string, int> cases[] = {
        {"", 0},
        {repeat("a", 1), 1},
        {repeat("a", 37), 1},
        {repeat("a", 38), 2},
        {repeat("ệ", 74), 2},   // one UTF-16 unit each
        {repeat("ệ", 75), 3},
        {repeat("😀", 19), 2},  // two units each: 38
    };
    for (const auto& [title, rows] : cases) {
        SCOPED_TRACE(title);
        EXPECT_EQ(VeveHelper::getNumRowOfTitle(title), rows);
    }
    // On its side the line is the shorter side plus 20: 395 / 10.
    UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientationLandscapeLeft);
    EXPECT_EQ(VeveHelper::getNumChar(), 39);
    EXPECT_EQ(VeveHelper::getNumRowOfTitle(repeat("a", 40)), 2);
}

TEST(StylingTest, SearchBarLookBeforeAndFromSystemVersion13) {
    const UIColor grey(169.0 / 255.0, 169.0 / 255.0, 169.0 / 255.0, 0.2);

    UIDevice::currentDevice().setSystemVersion("12.4");
    auto older = std::make_shared<CustomUISearchbar>(CGRectMake(0, 0, 320, 44));
    older->changeTextColorSearchBarplaceholder("Tìm kiếm");
    auto field = older->getTextField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholder(), "Tìm kiếm");
    EXPECT_EQ(field->backgroundColor(), grey);
    EXPECT_EQ(field->attributedPlaceholder()->foregroundColorAtIndex(0), UIColor::darkGrayColor());

    // The central helper's variant does the same on the main queue.
    auto plain = std::make_shared<UISearchBar>(CGRectMake(0, 0, 320, 44));
    VeveHelper::changeTextColorSearchBar(plain, "Mã trạm");
    testenv::pumpUntil([&] { return plain->placeholder() == "Mã trạm"; });
    EXPECT_EQ(plain->searchTextField()->backgroundColor(), grey);
    EXPECT_EQ(plain->searchTextField()->textColor(), UIColor::blackColor());

    UIDevice::currentDevice().setSystemVersion("13.1");
    auto newer = std::make_shared<CustomUISearchbar>(CGRectMake(0, 0, 320, 44));
    newer->changeTextColorSearchBarplaceholder("Tìm kiếm");
    EXPECT_EQ(newer->getTextField(), newer->searchTextField());
    EXPECT_EQ(newer->placeholder(), "Tìm kiếm");
    EXPECT_EQ(newer->tintColor(), UIColor::blackColor());
    EXPECT_EQ(newer->searchTextField()->backgroundColor(), std::nullopt);
}

TEST(StylingTest, CheckboxTapTicksBeforeItsActionRuns) {
    auto screen = std::make_shared<UIViewController>();
    UIApplication::sharedApplication().showRootViewController(screen);
    UIDriver::settle();
    auto box = std::make_shared<CustomUICheckbox>(CGRectMake(10, 10, 30, 30));
    box->setOutletName("chkOK");
    screen->view()->addSubview(box);
    std::vector<bool> seen;
    std::weak_ptr<CustomUICheckbox> weak = box;
    box->addTarget([&seen, weak] { seen.push_back(weak.lock()->isChecked()); }, UIControlEventTouchUpInside);

    UIDriver driver;
    ASSERT_TRUE(driver.tap("chkOK"));
    ASSERT_TRUE(driver.tap("chkOK"));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    box->setChecked(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(seen.size(), 2u);  // setting from code runs no action
    box->setEnabled(false);
    EXPECT_FALSE(driver.tap("chkOK"));
    EXPECT_TRUE(box->isChecked());
}

TEST(StylingTest, ControlFontsFollowTheScreenKeepingTheirFace) {
    // 414 × 896 is narrower than the design: 17 × 414 / 375.
    ASSERT_TRUE(UIScreen::mainScreen().setPortraitSize({414, 896}));
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::fontWithName("Arial", 12));
    ShareFunctions::resizeSizeLabel(label, 17);
    EXPECT_EQ(label->font(), UIFont::fontWithName("Arial", 17.0 * 414 / 375));
}

}  // namespace

namespace {

TEST(StylingTest, PinAndMarkerIconsTakeTheirSizesFromTheirArguments) {
    const double scale = UIScreen::mainScreen().scale();
    auto pin = SiUtils::iconMarkerPinWithHeight(18, false);
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->size(), CGSizeMake(30, 48));
    auto pinWithOval = SiUtils::iconMarkerPinWithHeight(8, true);
    ASSERT_TRUE(pinWithOval);
    EXPECT_EQ(pinWithOval->size(), CGSizeMake(30, 42));
    // The stem runs under the disc's centre, 4 points wide; beside it nothing.
    auto at = [&](const std::shared_ptr<UIImage>& image, double x, double y) {
        return image->pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    EXPECT_EQ(at(pin, 15, 40).alpha, 255);
    EXPECT_EQ(at(pin, 15, 40).red, 255);
    EXPECT_EQ(at(pin, 5, 40).alpha, 0);
    // The oval lies across the stem's foot, 20 points wide.
    EXPECT_EQ(at(pinWithOval, 6, 38).alpha, 255);
    EXPECT_EQ(at(pinWithOval, 2, 38).alpha, 0);

    // The marker: (title width + 20) × (3 × title height), drawn at scale 2.
    auto marker = SiUtils::imageWithView("P-01", nullptr, UIColor::whiteColor(), UIColor::blueColor());
    ASSERT_TRUE(marker);
    CGSize title = ImageRenderer::measureText("P-01", UIFont::systemFontOfSize(17));
    EXPECT_EQ(marker->scale(), 2);
    EXPECT_NEAR(marker->size().width, title.width + 20, 0.5);
    EXPECT_NEAR(marker->size().height, 3 * title.height, 0.5);
    // The label's border is the state colour; below the label is clear
    // where no pointer was drawn (no "ic_downPole" here).
    auto corner = marker->pixelAt(static_cast<int>(marker->pixelWidth() / 2), 2);
    EXPECT_EQ(corner.blue, 255);
    EXPECT_EQ(corner.red, 0);
    EXPECT_EQ(marker->pixelAt(2, marker->pixelHeight() - 2).alpha, 0);
}

}  // namespace
