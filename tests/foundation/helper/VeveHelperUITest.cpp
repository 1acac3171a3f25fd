// The central helper's alerts, permission checks, progress overlay, device
// information and queue hops.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/utilities/SiUtils.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/location/Location.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/foundation/RequestLayerTestSupport.h"

// Adds a view of the alert controller itself to the base fixture, whose driver and root screen the
// tests use. The driver gives an alert's title, message and button texts and presses its buttons,
// while the controller gives button styles, attributed text and the presenting screen.
class VeveHelperUITest : public RequestLayerTest {
protected:
    // Gives a null pointer when the top screen is not an alert, so tests check the result before
    // they read from it.
    std::shared_ptr<UIAlertController> topAlertController() const {
        return std::dynamic_pointer_cast<UIAlertController>(UIApplication::sharedApplication().topMostViewController());
    }
};

// ---------------------------------------------------------------------------
// Alerts

TEST_F(VeveHelperUITest, YesNoAlertRunsTheTappedButtonsAction) {
    std::vector<std::string> ran;
    // The null first argument leaves the choice of screen to the helper, and the true result says
    // that the alert was put up. Both actions write to the same list, so the list shows which one
    // ran.
    EXPECT_TRUE(VeveHelper::showAlertVCtrlYesNo(
        nullptr, "Thông Báo", "Bạn có muốn xoá?", "Đồng ý", [&] { ran.push_back("yes"); }, std::string("Huỷ"),
        [&] { ran.push_back("no"); }));
    // Lets the presentation finish. The alert is only inspected after this step, here and in the
    // tests below.
    UIDriver::settle();
    auto alert = topAlertController();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->preferredStyle(), UIAlertControllerStyleAlert);
    ASSERT_EQ(alert->actions().size(), 2u);
    // The confirming button comes first with the default style, and the refusing one second with
    // the destructive style.
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyleDefault);
    EXPECT_EQ(alert->actions()[1]->style(), UIAlertActionStyleDestructive);
    EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
    EXPECT_EQ(driver.topAlert()->message, "Bạn có muốn xoá?");
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    // Comparing the whole list also proves that the action of the other button did not run.
    EXPECT_EQ(ran, std::vector<std::string>{"no"});
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(VeveHelperUITest, AlertWithoutNoTitleHasOneButtonThatMayOnlyClose) {
    // Neither a second title nor an action is given. The single button must still work, and
    // pressing it just closes the alert.
    VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", "Đã lưu", "OK");
    UIDriver::settle();
    EXPECT_EQ(driver.topAlert()->buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(VeveHelperUITest, AlertGoesOnTheGivenScreenOrTheTopMostButNeverOverAnAlert) {
    // A second screen over the root makes the top-most screen differ from the root, so the
    // presenter check below can tell the two apart.
    auto presented = std::make_shared<RootScreen>();
    root->presentViewController(presented, false);
    UIDriver::settle();
    EXPECT_TRUE(VeveHelper::showAlertVCtrlYesNo(nullptr, "A", "một", "OK"));
    UIDriver::settle();
    EXPECT_EQ(topAlertController()->presentingViewController(), presented);
    // While alert A is up, the call returns false and B is not shown. Callers can use the result
    // to learn that their message did not appear.
    EXPECT_FALSE(VeveHelper::showAlertVCtrlYesNo(nullptr, "B", "hai", "OK"));
    UIDriver::settle();
    EXPECT_EQ(driver.topAlert()->title, "A");
    ASSERT_TRUE(driver.pressAlertButton("OK"));

    // Presents a further screen and dismisses it again, so that the given screen has already
    // presented something once and must be able to do so again.
    auto other = std::make_shared<RootScreen>();
    presented->presentViewController(other, false);
    UIDriver::settle();
    other->dismissViewControllerAnimated(false);
    UIDriver::settle();
    EXPECT_TRUE(VeveHelper::showAlertVCtrlYesNo(presented, "C", "ba", "OK"));
    UIDriver::settle();
    EXPECT_EQ(topAlertController()->presentingViewController(), presented);
}

// Only the first match of the highlighted text gets the colour and the bold font, although the
// name occurs twice in the message.
TEST_F(VeveHelperUITest, AttributedAlertHighlightsTheFirstOccurrence) {
    UIColor red = UIColor::redColor();
    VeveHelper::showAlertVCtrlYesNoWithAttribute(nullptr, "Thông Báo", "Xoá đại lý Hoà Bình khỏi Hoà Bình?",
                                                 "Hoà Bình", red, "Đồng ý", nullptr, std::string("Huỷ"), nullptr);
    UIDriver::settle();
    auto alert = topAlertController();
    ASSERT_TRUE(alert && alert->attributedMessage());
    const auto& text = *alert->attributedMessage();
    EXPECT_EQ(text.string(), "Xoá đại lý Hoà Bình khỏi Hoà Bình?");
    // Positions in the attributed text are counted in UTF-16 units. A byte offset from
    // std::string::find would be too large here, because the accented letters before the match
    // take several bytes each in UTF-8.
    NSRange first = UTF16::rangeOf(text.string(), "Hoà Bình");
    EXPECT_EQ(text.foregroundColorAtIndex(first.location), red);
    // The last unit of the range is location + length - 1, so this checks that the highlight
    // reaches the end of the name.
    EXPECT_EQ(text.foregroundColorAtIndex(first.location + first.length - 1), red);
    EXPECT_EQ(text.fontAtIndex(first.location), UIFont::boldSystemFontOfSize(20));
    // The second occurrence and the text before stay plain.
    EXPECT_FALSE(text.foregroundColorAtIndex(first.location + first.length + 7).has_value());
    EXPECT_FALSE(text.foregroundColorAtIndex(0).has_value());
    EXPECT_EQ(driver.topAlert()->buttons, (std::vector<std::string>{"Đồng ý", "Huỷ"}));
}

TEST_F(VeveHelperUITest, NetworkCheckAlertsOnlyWithoutNetwork) {
    // A mobile data connection counts as network, so no Wi-Fi is needed for the check to pass.
    Reachability::setStatus(ReachableViaWWAN);
    EXPECT_TRUE(SiUtils::checkNetworkAvailable());
    EXPECT_TRUE(VeveHelper::checkNetworkAvailableRootVCtrl());
    UIDriver::settle();
    EXPECT_FALSE(driver.topAlert());

    Reachability::setStatus(NotReachable);
    EXPECT_FALSE(SiUtils::checkNetworkAvailable());
    // Gives the same answer as the SiUtils check, and the user is also told about the missing
    // network in an alert.
    EXPECT_FALSE(VeveHelper::checkNetworkAvailableRootVCtrl());
    UIDriver::settle();
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
    EXPECT_EQ(driver.topAlert()->message, "Có lỗi xảy ra.\nVui lòng kiểm tra kết nối mạng và thử lại!");
    EXPECT_EQ(driver.topAlert()->buttons, std::vector<std::string>{"Đồng ý"});
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    EXPECT_FALSE(driver.topAlert());
}

TEST_F(VeveHelperUITest, SectionHeaderStyle) {
    auto header = std::make_shared<UITableViewHeaderFooterView>("header");
    VeveHelper::sectionView(nullptr, header, 0);
    // The light grey is 231 of 255 in each channel, about 0.906.
    EXPECT_EQ(header->contentView()->backgroundColor(), UIColor::colorWithRed(231.0 / 255, 231.0 / 255, 231.0 / 255, 1));
    EXPECT_EQ(header->textLabel()->textColor(), UIColor::blackColor());
    // A plain view is not a header view, so the helper must leave it without a background colour
    // and not fail on it.
    auto plain = std::make_shared<UIView>();
    VeveHelper::sectionView(nullptr, plain, 0);
    EXPECT_FALSE(plain->backgroundColor().has_value());
}

// ---------------------------------------------------------------------------
// Permissions

TEST_F(VeveHelperUITest, PermissionAlertsOpenTheSettingsPage) {
    // Each case pairs the step that denies one permission with the helper call that should notice
    // it, so that one loop can check all the alerts.
    struct Case {
        std::string name;
        std::function<void()> deny;
        std::function<void()> check;
        std::string title;
        std::string message;
    };
    std::vector<Case> cases = {
        {"location", [] { LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusDenied); },
         [] { VeveHelper::checkGPSTavelin(); }, "Dịch vụ định vị đã tắt!",
         "Vui lòng bật dịch vụ định vị trong cài đặt để tiếp tục sử dụng dịch vụ !"},
        {"location with answer", [] { LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusDenied); },
         [] { EXPECT_FALSE(VeveHelper::checkPermitionLocation(nullptr)); }, "Dịch vụ định vị đã tắt!",
         "Vui lòng bật dịch vụ định vị trong cài đặt để tiếp tục sử dụng dịch vụ !"},
        {"camera", [] { MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusDenied); },
         [] { VeveHelper::checkCameraSeesion(); }, "Dịch vụ Camera đã tắt !",
         "Vui lòng bật dịch vụ Camera trong cài đặt để tiếp tục sử dụng dịch vụ !"},
        {"photo library", [] { MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusDenied); },
         [] { VeveHelper::checkLibraryCamera(); }, "Dịch vụ Library đã tắt !",
         "Vui lòng bật dịch vụ Library trong cài đặt để tiếp tục sử dụng dịch vụ !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets both simulators so that only the permission denied by this case can cause the
        // alert.
        LocationSimulator::reset();
        MediaAccessSimulator::reset();
        c.deny();
        // The list of opened addresses keeps growing from case to case, so the count is taken
        // beforehand and must rise by exactly one.
        size_t opened = UIApplication::sharedApplication().openedURLs().size();
        c.check();
        UIDriver::settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, c.title);
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->buttons, std::vector<std::string>{"Đi tới cài đặt"});
        // The press opens the settings page and also closes the alert. The next case depends on
        // that, because the helper shows no alert over another one.
        ASSERT_TRUE(driver.pressAlertButton("Đi tới cài đặt"));
        ASSERT_EQ(UIApplication::sharedApplication().openedURLs().size(), opened + 1);
        EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), UIApplicationOpenSettingsURLString);
    }
}

TEST_F(VeveHelperUITest, GrantedAccessShowsNothingAndLeavesTheScreenAlone) {
    // Permission to use the location only while the app is in use is enough to pass both location
    // checks.
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    // The user works in a presented screen (a form with its camera button).
    auto form = std::make_shared<RootScreen>();
    root->presentViewController(form, false);
    UIDriver::settle();
    VeveHelper::checkGPSTavelin();
    EXPECT_TRUE(VeveHelper::checkPermitionLocation(form));
    VeveHelper::checkCameraSeesion();
    VeveHelper::checkLibraryCamera();
    UIDriver::settle();
    EXPECT_FALSE(driver.topAlert());
    // The checks must not dismiss or replace the screen the user is working in, so the form has to
    // be still presented by the root.
    EXPECT_EQ(root->presentedViewController(), form);
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
}

TEST_F(VeveHelperUITest, LocationCheckPresentsOnTheGivenScreen) {
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusDenied);
    auto form = std::make_shared<RootScreen>();
    root->presentViewController(form, false);
    UIDriver::settle();
    // The false result tells the caller not to go on, while the alert on the form explains why.
    EXPECT_FALSE(VeveHelper::checkPermitionLocation(form));
    UIDriver::settle();
    ASSERT_TRUE(topAlertController());
    EXPECT_EQ(topAlertController()->presentingViewController(), form);
}

// ---------------------------------------------------------------------------
// Progress overlay and progress bar

TEST_F(VeveHelperUITest, OneOverlayPerHelperAndAnyHelperHidesThemAll) {
    auto view = root->view();
    VeveHelper first;
    // The second call on the same helper adds nothing, because its overlay is already showing.
    first.showLoadingWith(view);
    first.showLoadingWith(view);
    EXPECT_EQ(ProgressHUD::allHUDsForView(view).size(), 1u);
    EXPECT_EQ(ProgressHUD::HUDForView(view)->labelText(), "");
    // The limit of one overlay holds per helper, not per view, so a second helper adds its own and
    // the view has two.
    VeveHelper second;
    second.showLoadingWith(view);
    EXPECT_EQ(ProgressHUD::allHUDsForView(view).size(), 2u);

    // This helper has shown nothing itself, yet its stop removes the overlays of both others.
    // Hiding therefore works on the view and not on what the helper remembers.
    VeveHelper fresh;
    fresh.stopLoadingWith(view);
    EXPECT_TRUE(ProgressHUD::allHUDsForView(view).empty());
    // The first helper shows again once its overlay is gone.
    first.showLoadingWith(view);
    // The first helper's overlay was removed by another one. It must notice that and show a new
    // one, or the loading sign would never return for it.
    EXPECT_EQ(ProgressHUD::allHUDsForView(view).size(), 1u);
    first.stopLoadingWith(view);
    EXPECT_TRUE(ProgressHUD::allHUDsForView(view).empty());
}

TEST_F(VeveHelperUITest, CopyPutsTheTextOnThePasteboardWithAShortNotice) {
    auto view = root->view();
    VeveHelper::copyShowTextProgess(view, "ACT-123456");
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "ACT-123456");
    auto hud = ProgressHUD::HUDForView(view);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->mode(), ProgressHUDModeText);
    EXPECT_EQ(hud->labelText(), "Copy mã kích hoạt thành công");
    // Moves the simulated clock, so the test does not wait. The notice is still there after 1.4
    // seconds and gone at 1.4 + 0.2 = 1.6, which places its end between the two.
    Clock::advance(1.4);
    EXPECT_TRUE(ProgressHUD::HUDForView(view));
    Clock::advance(0.2);
    EXPECT_FALSE(ProgressHUD::HUDForView(view));
}

TEST_F(VeveHelperUITest, ProgressBarSitsAboveTheBottomOfTheScreen) {
    auto bar = VeveHelper::createProcessView(root);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->superview(), root->view());
    CGRect bounds = root->view()->bounds();
    // The bar starts 50 from the left and is 100 narrower than the screen, which leaves 50 on the
    // right too. Its top is 106 above the bottom and it is 6 high, so 100 stay free beneath it.
    EXPECT_EQ(bar->frame(), CGRectMake(50, bounds.size.height - 106, bounds.size.width - 100, 6));
    // Half of the height of 6, which makes the ends of the bar round.
    EXPECT_EQ(bar->layer()->cornerRadius(), 3);
}

// The total comes first and the finished count second, and the result is a fraction from 0 to 1,
// not a percentage: 1 of 4 gives 0.25. A total of 0 gives 0 whatever the count, so an empty job
// does not divide by zero.
TEST(VeveHelperProgressTest, FractionDone) {
    EXPECT_FLOAT_EQ(VeveHelper::percenProcess(4, 1), 0.25f);
    EXPECT_FLOAT_EQ(VeveHelper::percenProcess(3, 3), 1.0f);
    EXPECT_FLOAT_EQ(VeveHelper::percenProcess(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(VeveHelper::percenProcess(0, 2), 0.0f);
}

// ---------------------------------------------------------------------------
// Device, version and queues

TEST_F(VeveHelperUITest, DeviceAndVersionTexts) {
    auto& device = UIDevice::currentDevice();
    device.setName("Máy của An");
    device.setModel("iPhone");
    device.setSystemName("iOS");
    device.setSystemVersion("13.2.1");
    NSBundle::mainBundle().setInfoValue("CFBundleShortVersionString", "2.4.1");
    EXPECT_EQ(VeveHelper::getVesion(), "2.4.1");
    // The separators are uneven, with no blank before the first dash, and the comparison is exact,
    // so a change of spacing in the helper fails here.
    EXPECT_EQ(VeveHelper::getDeviceInfo(), "Device Name:Máy của An- Model:iPhone - System:iOS 13.2.1");
    // Only the major and minor parts make up the number: "13.2.1" becomes 13.2 and the last part
    // is dropped.
    EXPECT_DOUBLE_EQ(VeveHelper::curentOSVesion(), 13.2);
    EXPECT_TRUE(VeveHelper::isCheckVerSionIOS13());
    device.setSystemVersion("12.4");
    EXPECT_DOUBLE_EQ(VeveHelper::curentOSVesion(), 12.4);
    EXPECT_FALSE(VeveHelper::isCheckVerSionIOS13());
    // The limit itself counts: 13.0 is accepted, while 12.4 above is not.
    device.setSystemVersion("13.0");
    EXPECT_TRUE(VeveHelper::isCheckVerSionIOS13());
}

TEST_F(VeveHelperUITest, QueueHops) {
    bool ranMain = false;
    VeveHelper::dispatchMain([&] { ranMain = RunLoop::main().isMainThread(); });
    EXPECT_FALSE(ranMain);  // asynchronous
    // The block runs only once the main run loop gets its turn, so the test has to pump it. The
    // block writes to a local variable by reference, which is another reason to wait for it here.
    ASSERT_TRUE(testenv::pumpUntil([&] { return ranMain; }));

    // These two are atomic because the background thread writes them while the test reads them on
    // another. The plain flags below are written by the second block, which is expected on the
    // main thread.
    std::atomic<bool> backgroundOffMain{false};
    std::atomic<bool> backgroundDone{false};
    bool thenOnMainAfter = false;
    bool thenRan = false;
    VeveHelper::dispatchGlobal(
        [&] {
            backgroundOffMain = !RunLoop::main().isMainThread();
            // Set as the last step, so that a second block which finds it true knows that the
            // first one had finished its work.
            backgroundDone = true;
        },
        [&] {
            thenRan = true;
            thenOnMainAfter = RunLoop::main().isMainThread() && backgroundDone;
        });
    // Waiting for the second block is enough, since it is meant to start only after the background
    // block is done.
    ASSERT_TRUE(testenv::pumpUntil([&] { return thenRan; }));
    EXPECT_TRUE(backgroundOffMain);
    EXPECT_TRUE(thenOnMainAfter);
}
