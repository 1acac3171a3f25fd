#include "platform/ui/UIAccessibility.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "foundation/controls/Submission.h"
#include "foundation/registries/Settings.h"
#include "foundation/requests/TransfersInFlight.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/ShareFunctions.h"
#include "platform/simulator/Simulator.h"
#include "platform/ui/Device.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/maps/GMSMapView.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/ImagePicker.h"
#include "platform/location/Location.h"
#include "platform/media/MediaAccess.h"
#include "platform/graphics/UIImage.h"

namespace {
std::string gRoot;
std::vector<std::function<void()>>& setUpHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
std::vector<std::function<void()>>& tearDownHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

class PerTestListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        auto base = std::filesystem::temp_directory_path() / "fieldapp-tests";
        gRoot = (base / (std::string(info.test_suite_name()) + "." + info.name() + "." + std::to_string(::getpid())))
                    .string();
        std::error_code ec;
        std::filesystem::remove_all(gRoot, ec);
        RunLoop::main().adoptCurrentThread();
        RunLoop::main().reset();
        NSTimer::invalidateAll();
        Clock::setVirtual(true);
        NSNotificationCenter::defaultCenter().reset();
        Settings::clearOverrides();
        DevicePaths::setDataRoot(gRoot);
        PlatformTestSupport::reset();
        LocationSimulator::reset();
        AccessibilitySimulator::setReduceTransparency(false);
        MediaAccessSimulator::reset();
        ImagePickerSimulator::reset();
        CaptureSimulator::reset();
        GMSServices::reset();
        UIImage::resetNamedImages();
        ShareFunctions::resetForTesting();
        ShareData::resetForTesting();
        Submission::resetForTesting();
        for (auto& hook : setUpHooks()) hook();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (auto& hook : tearDownHooks()) hook();
        // Let deliveries already posted run before the loop is cleared.
        testenv::drain();
        NSTimer::invalidateAll();
        RunLoop::main().reset();
        NSNotificationCenter::defaultCenter().reset();
        std::error_code ec;
        std::filesystem::remove_all(gRoot, ec);
    }
};
}  // namespace

namespace testenv {
bool pumpUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    return RunLoop::main().runUntil(condition, timeoutSeconds);
}
void pumpFor(double seconds) { RunLoop::main().runFor(seconds); }
bool settle(double deadlineSeconds) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Read before the queue runs: a request that ends after this still
        // counts, and one that ended before it has its answer queued already.
        size_t inFlight = TransfersInFlight::count();
        bool ran = RunLoop::main().runOnce(0);
        if (inFlight == 0 && !ran) return true;
        std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        if (waited.count() > deadlineSeconds) {
            ADD_FAILURE() << "still " << inFlight << " request(s) in flight or work queued after " << deadlineSeconds
                          << " s";
            return false;
        }
        if (!ran) RunLoop::main().runOnce(0.005);
    }
}
void drain() {
    while (RunLoop::main().runOnce(0)) {
    }
}
std::string dataRoot() { return gRoot; }
void addSetUpHook(std::function<void()> hook) { setUpHooks().push_back(std::move(hook)); }
void addTearDownHook(std::function<void()> hook) { tearDownHooks().push_back(std::move(hook)); }
}  // namespace testenv

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestListener());
    return RUN_ALL_TESTS();
}
