// The QR reader: a code held before the camera reaches the map screen once,
// the detail screen shows texts of readers opened elsewhere, web addresses
// open after a confirmation, the torch, a refused camera, and the base map
// screen's default scan handler.
#include <memory>

#include <gtest/gtest.h>

#include "foundation/controls/CustomUISearchbar.h"
#include "map/QRCodeReaderViewController.h"
#include "map/SearchOptionViewController.h"
#include "platform/media/CaptureSession.h"
#include "tests/map/MapTestSupport.h"

namespace {

// A cable search panel as the default scan handler meets it.
class FakeCablePanel : public SearchOptionViewController, public SearchCablePanel {
public:
    FakeCablePanel() : SearchOptionViewController("SearchCableViewController") {}
    void loadView() override {
        SearchOptionViewController::loadView();
        // The bar exists only once the view is loaded, so txt_SearcCablehBar() returns null before
        // that and doneKeyboard() must not be called then.
        bar = std::make_shared<CustomUISearchbar>(CGRectMake(0, 0, 300, 44));
        view()->addSubview(bar);
    }
    void setDelegate(const std::shared_ptr<SearchCableDelegate>& d) override { delegate = d; }
    std::shared_ptr<CustomUISearchbar> txt_SearcCablehBar() const override { return bar; }
    // Notes the search instead of running it, as the field's text and the cable type in force at
    // that moment: "C-HNI-0042" under type 2 becomes "C-HNI-0042 as 2".
    void doneKeyboard() override { searched.push_back(bar->text() + " as " + currentCableType()); }

    std::shared_ptr<CustomUISearchbar> bar;
    std::weak_ptr<SearchCableDelegate> delegate;
    std::vector<std::string> searched;
};

// Each test starts with an authorised camera and a shown map screen. The two open helpers differ
// in how the reader is reached, which decides where a scanned text goes.
class QRReaderTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
        screen = showMap();
    }

    // The reader as the scan button opens it.
    std::shared_ptr<QRCodeReaderViewController> openFromScanButton() {
        screen->rightSideMenuButtonPressed();
        UIDriver::settle();
        // The cast gives null when nothing or another screen was presented, so a null result means
        // that the button did not lead to the reader.
        return std::dynamic_pointer_cast<QRCodeReaderViewController>(screen->presentedViewController());
    }
    // The reader opened from elsewhere (no flag, no delegate).
    std::shared_ptr<QRCodeReaderViewController> openPlain() {
        auto reader = ScreenFactory::loadNibAs<QRCodeReaderViewController>("QRCodeReaderViewController");
        screen->presentViewController(reader, false);
        UIDriver::settle();
        return reader;
    }
    // Holds a QR code of the text before the camera for a second of frames
    // and lets the reader's queue and the main thread finish.
    void hold(const std::string& text) {
        CaptureSimulator::holdPicture(CaptureSimulator::qrCodePicture(text), 1.0);
        UIDriver::settle();
        Clock::advance(1.0);
        // A failed assertion leaves only this helper, not the test calling it, which then goes on
        // to its own checks. The settle after it is needed because the workers may have handed
        // results to the main thread.
        ASSERT_TRUE(testenv::settleWithWorkers());
        UIDriver::settle();
    }
    std::shared_ptr<TestMapScreen> screen;
};

}  // namespace

TEST_F(QRReaderTest, ACodeHeldForManyFramesReachesTheMapScreenOnce) {
    screen->recordScans = true;
    auto reader = openFromScanButton();
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->flagBtnScan(), "rightMenuButton");
    EXPECT_TRUE(reader->isReading());
    ASSERT_TRUE(reader->captureSession() && reader->captureSession()->isRunning());
    hold("HNIP0123-TD05");
    ASSERT_TRUE(waitUntil([&] { return !screen->scanned.empty(); }));
    // Frames already on their way when the code was taken change nothing.
    auto code = std::make_shared<AVMetadataMachineReadableCodeObject>(AVMetadataObjectTypeQRCode, "HNIP0123-TD05");
    // The code object goes straight to the reader's callback, past the simulated camera, three
    // times after the text has already been handed over.
    for (int frame = 0; frame < 3; ++frame) reader->captureOutput(nullptr, {code}, nullptr);
    ASSERT_TRUE(testenv::settleWithWorkers());
    UIDriver::settle();
    EXPECT_EQ(screen->scanned, std::vector<std::string>{"HNIP0123-TD05"});
    EXPECT_FALSE(screen->presentedViewController()) << "the reader closed before the text was handed on";
    EXPECT_FALSE(reader->captureSession());
}

TEST_F(QRReaderTest, OpenedFromElsewhereTheTextShowsOnTheDetailScreen) {
    auto reader = openPlain();
    hold("Tủ cáp HNIP0123");
    // The detail screen is presented by the reader itself, so it lies over the reader, and
    // dismissing it returns there.
    auto detail = std::dynamic_pointer_cast<QRCodeInfomationDetailViewController>(reader->presentedViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->textResult()->text(), "Tủ cáp HNIP0123");
    EXPECT_FALSE(reader->captureSession()) << "the reader stopped";
    // The preview layer object is still there after stopping but has been taken out of the view's
    // layer tree, so its superlayer is null.
    EXPECT_FALSE(reader->videoPreviewLayer()->superlayer());

    // Back on the stopped reader, which reads no more; its back button closes it.
    ASSERT_TRUE(driver.tap("btnBack"));
    hold("HNIP0999");
    EXPECT_FALSE(reader->presentedViewController());
    ASSERT_TRUE(driver.tap("backBtn"));
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(QRReaderTest, AWebAddressOpensOnlyAfterTheUserConfirmsIt) {
    // Recording is switched on so that the empty scanned list at the end shows that the address
    // did not go to the map screen.
    screen->recordScans = true;
    auto reader = openFromScanButton();
    hold("https://operator.invalid/label/42");
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "https://operator.invalid/label/42");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"OK", "Huỷ"}));
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
    EXPECT_TRUE(reader->isReading()) << "Huỷ resumes reading";

    hold("https://operator.invalid/label/42");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(),
              std::vector<std::string>{"https://operator.invalid/label/42"});
    EXPECT_EQ(screen->presentedViewController(), reader) << "the reader stays open";
    // After OK the session keeps running, yet the next code raises no alert: what holds back
    // further codes here is not a stopped camera.
    EXPECT_TRUE(reader->captureSession()->isRunning());
    hold("https://operator.invalid/label/43");
    EXPECT_FALSE(driver.topAlert()) << "no further code is taken";
    EXPECT_TRUE(screen->scanned.empty());
}

TEST_F(QRReaderTest, OnlyWebAndSecureWebAddressesGoToTheBrowser) {
    // Another scheme with a host, a mail address and a bare label: each counts as plain text and
    // goes to the detail screen.
    for (const char* text : {"ftp://operator.invalid/a", "mailto:hotro@operator.invalid", "HNIP0123"}) {
        auto reader = openPlain();
        hold(text);
        auto detail = std::dynamic_pointer_cast<QRCodeInfomationDetailViewController>(reader->presentedViewController());
        ASSERT_TRUE(detail) << text;
        EXPECT_EQ(detail->textResult()->text(), text);
        // Dismissing from the map screen takes down the reader together with the detail screen on
        // top of it, so the next round can present a fresh reader.
        screen->dismissViewControllerAnimated(false);
        UIDriver::settle();
    }
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
}

TEST_F(QRReaderTest, AVeryLongTextIsClassifiedAtOnce) {
    auto reader = openPlain();
    // Runs of "-" after the scheme with a character no address holds at the
    // end: the kind of text that makes the address pattern backtrack.
    std::string text = "http://";
    while (text.size() < 200000) text += "a-";
    // The loop stops at 200001 characters (7 for the scheme plus 99997 pairs), and this one makes
    // 200002.
    text += "!";
    // A QR code holds a few thousand characters at most, so this text cannot be drawn as a picture
    // and is passed to the callback directly.
    auto code = std::make_shared<AVMetadataMachineReadableCodeObject>(AVMetadataObjectTypeQRCode, text);
    // (A pattern that backtracked on it would not end within the test's time
    // limit.)
    reader->captureOutput(nullptr, {code}, nullptr);
    ASSERT_TRUE(waitUntil([&] { return reader->presentedViewController() != nullptr; }));
    auto detail = std::dynamic_pointer_cast<QRCodeInfomationDetailViewController>(reader->presentedViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->textResult()->text().size(), text.size());
}

TEST_F(QRReaderTest, TheReaderLaysOutItsPreviewAndScanLine) {
    auto reader = openPlain();
    auto preview = reader->viewPreview()->layer();
    // Guards the accesses to sublayers 0 and 1 below while leaving room for further layers.
    ASSERT_GE(preview->sublayers().size(), 2u);
    EXPECT_EQ(preview->sublayers()[0], reader->videoPreviewLayer());
    EXPECT_EQ(reader->videoPreviewLayer()->videoGravity(), AVLayerVideoGravityResizeAspectFill);
    EXPECT_EQ(reader->videoPreviewLayer()->frame(), reader->viewPreview()->bounds());
    auto line = reader->qrScanLine();
    // Later sublayers are drawn over earlier ones, so the line must follow the preview layer or
    // the camera picture would cover it.
    EXPECT_EQ(preview->sublayers()[1], line);
    EXPECT_EQ(line->frame(), CGRectMake(0, 0, 375, 15));
    EXPECT_FLOAT_EQ(line->opacity(), 0.4f);
    auto animation = std::dynamic_pointer_cast<CABasicAnimation>(line->animationForKey("position.y"));
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->keyPath, "position.y");
    EXPECT_EQ(animation->toValue, 375) << "to the preview layer's width";
    EXPECT_EQ(animation->duration, 2.0);
    // With the default of true, Core Animation would drop the animation once its run ends.
    EXPECT_FALSE(animation->removedOnCompletion);
}

TEST_F(QRReaderTest, TheTorchButtonSaysWhatItWillDo) {
    auto reader = openPlain();
    auto camera = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    // The title names what the next tap does, not the present state: "Bật Flash" while the torch
    // is off, "Tắt Flash" while it is on.
    EXPECT_EQ(reader->btnFlash()->currentTitle(), "Bật Flash");
    ASSERT_TRUE(driver.tap("btnFlash"));
    EXPECT_EQ(reader->btnFlash()->currentTitle(), "Tắt Flash");
    EXPECT_TRUE(camera->isTorchActive());
    // Changing the torch needs the device's configuration lock, which must be released again or
    // other users of the camera could not configure it.
    EXPECT_FALSE(camera->isLockedForConfiguration());
    ASSERT_TRUE(driver.tap("btnFlash"));
    EXPECT_EQ(reader->btnFlash()->currentTitle(), "Bật Flash");
    EXPECT_FALSE(camera->isTorchActive());

    CaptureSimulator::setTorchAvailable(false);
    ASSERT_TRUE(driver.tap("btnFlash"));
    EXPECT_EQ(reader->btnFlash()->currentTitle(), "Bật Flash") << "without a torch nothing changes";
}

TEST_F(QRReaderTest, ARefusedCameraIsLoggedAndTheReaderStillCloses) {
    // Replaces the authorised status of SetUp and has to stand before the reader opens, since the
    // log line is expected during the opening.
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusDenied);
    testing::internal::CaptureStderr();
    auto reader = openPlain();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Cannot use Back Camera"), std::string::npos) << log;
    EXPECT_FALSE(reader->captureSession());
    EXPECT_FALSE(reader->videoPreviewLayer());
    EXPECT_FALSE(CaptureSimulator::hasRunningCameraSession());
    ASSERT_TRUE(driver.tap("backBtn"));
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(QRReaderTest, TheDefaultScanHandlerSearchesTheTextAsAPONCableName) {
    // Without a cable search panel built in, the text is only logged.
    ScreenFactory::registerNib("SearchCableViewController", nullptr);
    testing::internal::CaptureStderr();
    screen->CloseQRCodeReaderVC("C-HNI-0042");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no cable search panel"), std::string::npos);
    EXPECT_FALSE(screen->searchCableView());

    // The factory makes a new panel at each call, so the same pointer after a second scan, checked
    // below, shows that the screen keeps its first panel.
    ScreenFactory::registerNib("SearchCableViewController", [] { return std::make_shared<FakeCablePanel>(); });
    screen->CloseQRCodeReaderVC("C-HNI-0042");
    auto panel = std::dynamic_pointer_cast<FakeCablePanel>(screen->searchCableView());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->delegate.lock(), screen);
    EXPECT_EQ(panel->searched, std::vector<std::string>{"C-HNI-0042 as 2"});
    screen->CloseQRCodeReaderVC("");
    EXPECT_EQ(screen->searchCableView(), panel) << "made once";
    EXPECT_EQ(panel->searched.size(), 1u) << "an empty field is not searched";
    // Puts the name back to having no panel, as at the start of the test, since the registration
    // is not held by the fixture.
    ScreenFactory::registerNib("SearchCableViewController", nullptr);
}
