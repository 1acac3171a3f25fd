// Camera capture: what a session reports of a QR code held before the
// camera (made with libqrencode, read with zbar), the camera's access, and
// the torch.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/CaptureSession.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Records the texts of each report and the queue it came on.
class RecordingReader : public AVCaptureMetadataOutputObjectsDelegate {
public:
    // Runs on the queue given to the output while the test thread may be asking for the count, so
    // everything it writes is written under the mutex.
    void captureOutput(const std::shared_ptr<AVCaptureOutput>&,
                       const std::vector<std::shared_ptr<AVMetadataObject>>& objects,
                       const std::shared_ptr<AVCaptureConnection>& connection) override {
        std::lock_guard<std::mutex> lock(mutex);
        // Two codes "A" and "B" in one frame become "A|B". Each call adds one entry, even if it
        // brings no readable code, so the number of entries is the number of reports.
        std::string frame;
        for (auto& o : objects)
            if (auto code = std::dynamic_pointer_cast<AVMetadataMachineReadableCodeObject>(o))
                frame += (frame.empty() ? "" : "|") + code->stringValue();
        frames.push_back(frame);
        // Has to be asked during the call, since the answer depends on where the code is running
        // at that moment.
        onQueue.push_back(queue && queue->isCurrent());
        // Turns false at the first report without a connection and stays so. It is also true when
        // nothing was reported, so it only means something together with the count.
        connected = connected && connection;
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return frames.size();
    }
    std::mutex mutex;
    std::vector<std::string> frames;
    std::vector<bool> onQueue;
    bool connected = true;
    std::shared_ptr<DispatchQueue> queue;
};

// Holds the session, the output and the reader together for as long as a test uses them. Each
// Reading makes its own reader, so several sessions can be compared in one test.
struct Reading {
    std::shared_ptr<AVCaptureSession> session;
    std::shared_ptr<AVCaptureMetadataOutput> output;
    std::shared_ptr<RecordingReader> reader = std::make_shared<RecordingReader>();
};

// The order matters. Access comes first because no camera input is made without it, and the output
// joins the session before its kinds are set because an output outside a session drops them. The
// reader knows its queue before it can be called.
Reading startReading(const std::vector<std::string>& types = {AVMetadataObjectTypeQRCode}) {
    Reading r;
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
    auto input = AVCaptureDeviceInput::deviceInputWithDevice(AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo));
    r.session = std::make_shared<AVCaptureSession>();
    r.session->addInput(input);
    r.output = std::make_shared<AVCaptureMetadataOutput>();
    r.session->addOutput(r.output);
    r.reader->queue = DispatchQueue::serial("myQueue");
    r.output->setMetadataObjectsDelegate(r.reader, r.reader->queue);
    r.output->setMetadataObjectTypes(types);
    r.session->startRunning();
    return r;
}

// Lets `seconds` of frames pass and the reader's queue catch up.
void letFramesPass(double seconds, const std::shared_ptr<RecordingReader>& reader, size_t expected) {
    // Lets work already waiting on the main loop run before the clock moves on.
    RunLoop::main().runOnce(0);
    Clock::advance(seconds);
    // `expected` is only the least number of reports to wait for, and the outcome is not looked at
    // here. The callers compare the exact count afterwards.
    testenv::pumpUntil([&] { return reader->count() >= expected; }, 2.0);
    // Every frame the clock brought has been through the reader's queue.
    ASSERT_TRUE(testenv::settleWithWorkers());
}

}  // namespace

TEST(CaptureSessionTest, AQRCodePictureIsReadBackWithItsTextAsWritten) {
    // Letters with marks and a long dash take several bytes each in UTF-8, so the comparison below
    // also covers the text's encoding on the way through the picture.
    std::string text = "HNIP0123 Tủ cáp số 5 – 10.8236,106.6266";
    auto picture = CaptureSimulator::qrCodePicture(text);
    ASSERT_TRUE(picture);
    auto codes = CaptureSimulator::readCodes(*picture);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]->type(), AVMetadataObjectTypeQRCode);
    EXPECT_EQ(codes[0]->stringValue(), text);

    // The largest QR code holds 2953 bytes, far fewer than these 8000.
    EXPECT_FALSE(CaptureSimulator::qrCodePicture(std::string(8000, 'x'))) << "too long for a QR code";
    EXPECT_FALSE(CaptureSimulator::qrCodePicture(""));
    auto blank = UIImage::imageWithRGBA(50, 50, std::vector<uint8_t>(50 * 50 * 4, 255));
    EXPECT_TRUE(CaptureSimulator::readCodes(*blank).empty());
}

TEST(CaptureSessionTest, EveryFrameWhileThePictureIsHeldReportsTheCodeOnTheOutputsQueue) {
    auto r = startReading();
    // The codes found in the picture come back at once, but the session reports them only as the
    // clock brings frames.
    auto codes = CaptureSimulator::holdPicture(CaptureSimulator::qrCodePicture("P-0012"), 1.0);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_TRUE(CaptureSimulator::isHoldingPicture());
    letFramesPass(1.0, r.reader, 10);
    EXPECT_EQ(r.reader->frames, std::vector<std::string>(10, "P-0012")) << "one frame every 0.1 s for a second";
    for (bool onQueue : r.reader->onQueue) EXPECT_TRUE(onQueue);
    EXPECT_TRUE(r.reader->connected);
    EXPECT_FALSE(CaptureSimulator::isHoldingPicture());

    // A second more of clock time would bring ten more frames if the picture were still held.
    Clock::advance(1.0);
    ASSERT_TRUE(testenv::settleWithWorkers());
    EXPECT_EQ(r.reader->count(), 10u) << "nothing once the picture is gone";
    EXPECT_EQ(CaptureSimulator::reportedFrameCount(), 10);
}

TEST(CaptureSessionTest, OnlyRunningCameraSessionsReportAndOnlyTheKindsAsked) {
    auto qr = startReading();
    auto barcodes = startReading({AVMetadataObjectTypeEAN13Code});
    auto stopped = startReading();
    // Set up just like the first session and then stopped, so being stopped is the only thing that
    // can keep its reader silent.
    stopped.session->stopRunning();
    EXPECT_TRUE(CaptureSimulator::hasRunningCameraSession());
    CaptureSimulator::holdPicture(CaptureSimulator::qrCodePicture("P-0012"), 0.3);
    letFramesPass(0.3, qr.reader, 3);
    EXPECT_EQ(qr.reader->count(), 3u);
    // Zero entries means the reader was never called, not that it was called with an empty list.
    // The QR code in view is simply not a kind this output asked for.
    EXPECT_EQ(barcodes.reader->count(), 0u);
    EXPECT_EQ(stopped.reader->count(), 0u);

    // An output asks only for kinds it can report: none before it is in a
    // session with the camera.
    auto loose = std::make_shared<AVCaptureMetadataOutput>();
    EXPECT_TRUE(loose->availableMetadataObjectTypes().empty());
    // A kind that is not available is dropped without an error, so the list stays empty.
    loose->setMetadataObjectTypes({AVMetadataObjectTypeQRCode});
    EXPECT_TRUE(loose->metadataObjectTypes().empty());
}

TEST(CaptureSessionTest, TheCameraNeedsAccess) {
    auto camera = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera, AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo));
    EXPECT_FALSE(AVCaptureDevice::defaultDeviceWithMediaType("muxx"));

    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusDenied);
    std::optional<NSError> error;
    EXPECT_FALSE(AVCaptureDeviceInput::deviceInputWithDevice(camera, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, AVFoundationErrorDomain);
    EXPECT_EQ(error->code, AVErrorApplicationIsNotAuthorizedToUseDevice);
    EXPECT_EQ(error->localizedDescription(), "Cannot use Back Camera");

    // Not decided yet: the user is asked once, and the answer decides.
    MediaAccessSimulator::reset();
    // Creating the input is what asks the user. A refusal gives no input, just as access denied
    // beforehand does.
    MediaAccessSimulator::setCameraPromptAnswer(false);
    EXPECT_FALSE(AVCaptureDeviceInput::deviceInputWithDevice(camera));
    EXPECT_EQ(MediaAccessSimulator::cameraPromptCount(), 1);
    MediaAccessSimulator::reset();
    // The reset also takes back the refusal, so this time the prompt is answered with yes, and
    // that answer stays as the camera's status.
    EXPECT_TRUE(AVCaptureDeviceInput::deviceInputWithDevice(camera));
    EXPECT_EQ(AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo), AVAuthorizationStatusAuthorized);
}

TEST(CaptureSessionTest, TheTorchChangesUnderTheLockAndGoesOutWithTheCamera) {
    auto r = startReading();
    auto camera = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
    ASSERT_TRUE(camera->hasTorch());
    // Without the lock the call changes nothing and gives no sign of it; only the torch's state
    // shows the refusal.
    camera->setTorchMode(AVCaptureTorchModeOn);
    EXPECT_FALSE(camera->isTorchActive()) << "refused without the lock";
    ASSERT_TRUE(camera->lockForConfiguration());
    camera->setTorchMode(AVCaptureTorchModeOn);
    camera->unlockForConfiguration();
    EXPECT_TRUE(camera->isTorchActive());
    // Nobody sets the mode to off here: stopping the session is enough to put the torch out.
    r.session->stopRunning();
    EXPECT_FALSE(camera->isTorchActive());

    CaptureSimulator::setConfigurationLockAvailable(false);
    std::optional<NSError> error;
    EXPECT_FALSE(camera->lockForConfiguration(&error));
    EXPECT_TRUE(error);
    // With the torch gone, its "on" mode must be reported as unsupported too, since callers may
    // ask either question.
    CaptureSimulator::setTorchAvailable(false);
    EXPECT_FALSE(camera->hasTorch());
    EXPECT_FALSE(camera->isTorchModeSupported(AVCaptureTorchModeOn));
}
