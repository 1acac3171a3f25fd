/*
 * Brings shared state back to a known point around each GoogleTest case and gives tests ways to
 * wait for asynchronous work. The listener that main installs resets the run loop, simulators and
 * registries before a case, then runs the set-up hooks; afterwards it runs the tear-down hooks,
 * drains the loop and deletes the case's data directory. The waiting helpers build on each other:
 * settleWithWorkers alternates between the worker queues and settle, which itself combines
 * requests in flight, registered conditions and the main loop. Hooks and conditions outlive a
 * case, as the listener does not clear them.
 */
#include "platform/ui/UIAccessibility.h"
#include "tests/support/TestEnvironment.h"

#include <cctype>
#include <chrono>
#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include <unistd.h>

#include "foundation/controls/Submission.h"
#include "foundation/registries/HolderClaims.h"
#include "foundation/registries/Settings.h"
#include "foundation/requests/TransfersInFlight.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/ShareFunctions.h"
#include "platform/simulator/Simulator.h"
#include "platform/ui/Device.h"
#include "platform/core/Dispatch.h"
#include "platform/core/DispatchIdle.h"
#include "platform/core/Foundation.h"
#include "platform/maps/GMSMapView.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/ImagePicker.h"
#include "platform/location/Location.h"
#include "platform/media/MediaAccess.h"
#include "platform/graphics/UIImage.h"

namespace {
std::string gRoot;
// A function-local static is built on first use, so a static initializer in another source file
// can register a hook before main runs.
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
        // Suite, test and process id form the directory name, as in Suite.Name.4242, so test
        // processes running at the same time do not delete each other's data.
        gRoot = (base / (std::string(info.test_suite_name()) + "." + info.name() + "." + std::to_string(::getpid())))
                    .string();
        // With an error code, remove_all reports failure without throwing; the result is ignored.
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
        HolderClaims::resetForTesting();
        // Hooks come last, in registration order, so what they set up is not wiped by the resets
        // above.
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
std::map<int, std::function<bool()>>& quietConditions() {
    static std::map<int, std::function<bool()>> conditions;
    return conditions;
}
// Ids start at 1 and are not reused. The condition is consulted by every later settle until it is
// removed with its id.
int addQuietCondition(std::function<bool()> quiet) {
    static int next = 0;
    quietConditions()[++next] = std::move(quiet);
    return next;
}
void removeQuietCondition(int id) { quietConditions().erase(id); }
bool settle(double deadlineSeconds) {
    using clock = std::chrono::steady_clock;
    // Deadlines use the steady clock, so they still expire while the tests' Clock is virtual.
    const auto start = clock::now();
    auto left = [&] {
        return deadlineSeconds - std::chrono::duration<double>(clock::now() - start).count();
    };
    for (;;) {
        bool quiet = TransfersInFlight::runMainLoopUntilQuiet(std::max(0.0, left()));
        if (quiet) {
            // After one condition says no, the rest are not called in this pass. A condition must
            // not add or remove conditions, since the map is being iterated.
            for (auto& [id, condition] : quietConditions()) quiet = quiet && condition();
            // What the conditions waited for may have queued work meanwhile.
            if (quiet && TransfersInFlight::count() == 0 && !RunLoop::main().runOnce(0)) return true;
        }
        if (left() < 0) {
            ADD_FAILURE() << "still " << TransfersInFlight::count() << " request(s) in flight, other work unfinished"
                          << " or work queued after " << deadlineSeconds << " s";
            return false;
        }
        if (quiet) continue;  // it ran queued work: look again
        RunLoop::main().runOnce(0.005);
    }
}
bool settleWithWorkers(double deadlineSeconds) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto left = [&] {
        // Both stages share one budget: with 5 s given and 2 s spent on the workers, settle gets 3
        // s. Clamping at zero still leaves settle one full check.
        return std::max(0.0, deadlineSeconds - std::chrono::duration<double>(clock::now() - start).count());
    };
    for (;;) {
        // The main loop turns meanwhile: a worker may be waiting for it.
        if (!pumpUntil(workerQueuesIdle, left())) {
            ADD_FAILURE() << "a worker queue still had work after " << deadlineSeconds << " s";
            return false;
        }
        if (!settle(left())) return false;
        // What the main queue ran may have handed a worker more.
        if (workerQueuesIdle()) return true;
    }
}
// Sleeps without turning the main loop, so whatever finished requests posted there stays queued
// for the test to run when it chooses.
bool answersQueued(double deadlineSeconds) {
    auto start = std::chrono::steady_clock::now();
    while (TransfersInFlight::count() > 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(deadlineSeconds)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
void drain() {
    while (RunLoop::main().runOnce(0)) {
    }
}
std::string dataRoot() { return gRoot; }

// Joins the alphanumeric runs of a text, raising the first character of each: "no-reply, 2nd try"
// becomes "NoReply2ndTry". Text with no letters or digits gives an empty name, and "a b" and "a-b"
// both give "AB".
std::string caseName(const char* text) {
    std::string name;
    bool upper = true;
    for (const char* ch = text; *ch; ++ch) {
        if (!std::isalnum(static_cast<unsigned char>(*ch))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*ch))) : *ch;
        upper = false;
    }
    return name;
}
void addSetUpHook(std::function<void()> hook) { setUpHooks().push_back(std::move(hook)); }
void addTearDownHook(std::function<void()> hook) { tearDownHooks().push_back(std::move(hook)); }
}  // namespace testenv

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestListener());
    return RUN_ALL_TESTS();
}
