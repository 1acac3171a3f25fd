/*
 * Checks how the simulated device asks for camera and photo-library access and remembers the
 * reply. A test first sets a status or the answer the simulated user will give, then makes the
 * request and drains the main queue so that the callback runs. It then compares the callback's
 * answer, the number of prompts shown and the stored status. That state sits in a simulator shared
 * by the tests, so the fixture resets it on both sides of each one.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Dispatch.h"
#include "platform/media/MediaAccess.h"
#include "platform/media/PhotoLibrary.h"
#include "tests/support/TestEnvironment.h"

namespace {

class MediaAccessTest : public ::testing::Test {
protected:
    void SetUp() override { MediaAccessSimulator::reset(); }
    void TearDown() override { MediaAccessSimulator::reset(); }
};

}  // namespace

TEST_F(MediaAccessTest, CameraAccessIsAskedOnceAndAnsweredOnTheMainQueue) {
    struct Case {
        const char* what;
        std::optional<AVAuthorizationStatus> preset;
        // In the three preset rows this is the opposite of granted, so a prompt shown by mistake
        // would change the answer as well as the count.
        bool userAllows;
        bool granted;
        int prompts;
        AVAuthorizationStatus after;
    };
    const Case cases[] = {
        {"not asked yet, user allows", std::nullopt, true, true, 1, AVAuthorizationStatusAuthorized},
        {"not asked yet, user refuses", std::nullopt, false, false, 1, AVAuthorizationStatusDenied},
        {"already allowed", AVAuthorizationStatusAuthorized, false, true, 0, AVAuthorizationStatusAuthorized},
        {"already refused", AVAuthorizationStatusDenied, true, false, 0, AVAuthorizationStatusDenied},
        {"restricted", AVAuthorizationStatusRestricted, true, false, 0, AVAuthorizationStatusRestricted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MediaAccessSimulator::reset();
        if (c.preset) MediaAccessSimulator::setCameraAuthorizationStatus(*c.preset);
        MediaAccessSimulator::setCameraPromptAnswer(c.userAllows);
        // Empty means not called back yet, which a plain bool could not tell from a refusal. The
        // lambda holds a reference to it, so the queue has to be drained before this iteration
        // ends.
        std::optional<bool> answer;
        AVCaptureDevice::requestAccessForMediaType(AVMediaTypeVideo, [&](bool granted) {
            EXPECT_TRUE(RunLoop::main().isMainThread());
            answer = granted;
        });
        EXPECT_FALSE(answer);  // never inside the call
        testenv::drain();
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.granted);
        EXPECT_EQ(MediaAccessSimulator::cameraPromptCount(), c.prompts);
        EXPECT_EQ(AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo), c.after);
    }
}

TEST_F(MediaAccessTest, PhotoLibraryAuthorizationFollowsTheUsersAnswer) {
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(), PHAuthorizationStatusNotDetermined);
    MediaAccessSimulator::setPhotoLibraryPromptAnswer(false);
    std::vector<PHAuthorizationStatus> answers;
    PHPhotoLibrary::requestAuthorization([&](PHAuthorizationStatus s) { answers.push_back(s); });
    testenv::drain();
    // The second request finds the stored refusal: it calls back with Denied again, but the prompt
    // count stays at 1.
    PHPhotoLibrary::requestAuthorization([&](PHAuthorizationStatus s) { answers.push_back(s); });
    testenv::drain();
    EXPECT_EQ(answers, (std::vector<PHAuthorizationStatus>{PHAuthorizationStatusDenied, PHAuthorizationStatusDenied}));
    EXPECT_EQ(MediaAccessSimulator::photoLibraryPromptCount(), 1);

    // Changed in the settings afterwards.
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusLimited);
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(), PHAuthorizationStatusLimited);
    EXPECT_TRUE(MediaAccess::photoLibraryAccessible(PHAuthorizationStatusLimited));
    EXPECT_FALSE(MediaAccess::photoLibraryAccessible(PHAuthorizationStatusRestricted));
    // Camera and library are separate.
    EXPECT_EQ(AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo), AVAuthorizationStatusNotDetermined);
}
