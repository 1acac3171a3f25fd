/*
 * Keeps the simulated device in process-wide singletons made on first use, with the network's
 * status and delay in two atomics beside them. The bundle and the device fill themselves through
 * their own reset(), so the launch state and the reset state are one piece of code. The screen
 * stores a portrait size and asks the application for its orientation whenever bounds are read.
 * The vendor identifier is read back from a file, so it does not depend on these objects.
 * resetUIKit brings them all back together with popups, overlays, responders and the input gate.
 */
#include "platform/ui/Device.h"
#include "platform/ui/InputGate.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/PrivateFiles.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKitInternal.h"

// ---------------------------------------------------------------------------
// NSBundle

NSBundle& NSBundle::mainBundle() {
    static NSBundle bundle;
    return bundle;
}

NSBundle::NSBundle() { reset(); }

void NSBundle::reset() {
    // Replaces the whole map, so keys added through setInfoValue disappear as well as changed
    // values.
    info_ = {{"CFBundleShortVersionString", "1.0"},
             {"CFBundleVersion", "1"},
             {"CFBundleIdentifier", "vn.fieldapp.mobile"},
             {"CFBundleName", "fieldapp"},
             {"CFBundleDisplayName", "fieldapp"}};
    strings_.clear();
}

std::optional<std::string> NSBundle::objectForInfoDictionaryKey(const std::string& key) const {
    auto it = info_.find(key);
    if (it == info_.end()) return std::nullopt;
    return it->second;
}

void NSBundle::setInfoValue(const std::string& key, const std::string& value) { info_[key] = value; }

std::string NSBundle::bundleIdentifier() const { return objectForInfoDictionaryKey("CFBundleIdentifier").value_or(""); }

std::string NSBundle::shortVersion() const {
    return objectForInfoDictionaryKey("CFBundleShortVersionString").value_or("");
}

std::string NSBundle::localizedStringForKey(const std::string& key, const std::string& value,
                                            const std::string& table) const {
    // Only the named table is searched, and a missing table ends in the same fallback as a missing
    // key. For key "ok" without an entry, value "OK" gives "OK" and an empty value gives "ok". An
    // entry that holds empty text counts as found and is returned empty.
    auto t = strings_.find(table);
    if (t != strings_.end()) {
        auto it = t->second.find(key);
        if (it != t->second.end()) return it->second;
    }
    return value.empty() ? key : value;
}

void NSBundle::setLocalizedStrings(std::map<std::string, std::string> strings, const std::string& table) {
    // Replaces the table as a whole: keys of an earlier call that are not in the new map are gone,
    // while other tables stay.
    strings_[table] = std::move(strings);
}

// ---------------------------------------------------------------------------
// UIDevice

UIDevice& UIDevice::currentDevice() {
    static UIDevice device;
    return device;
}

UIDevice::UIDevice() { reset(); }

// Leaves the identifier's file alone, so identifierForVendor() gives the same text after a reset.
void UIDevice::reset() {
    name_ = "iPhone";
    model_ = "iPhone";
    systemName_ = "iOS";
    systemVersion_ = "12.4";
    idiom_ = UIUserInterfaceIdiomPhone;
    orientation_ = UIDeviceOrientationPortrait;
}

namespace {
// Draws 32 hex digits and puts hyphens before digits 8, 12, 16 and 20, which makes the 36
// characters identifierForVendor() checks for.
std::string newUUID() {
    std::random_device rd;
    // Two 32-bit draws form the seed. The cast must come before the shift, as shifting a 32-bit
    // value by 32 is undefined.
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    std::uniform_int_distribution<int> hex(0, 15);
    const char* digits = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        int v = hex(gen);
        // Digit 12 carries the UUID version, 4 for a random one.
        if (i == 12) v = 4;
        // Digit 16 carries the variant: two random bits on top of 8 give 8, 9, A or B. A draw of
        // 14 keeps 2 and becomes 10, written "A".
        if (i == 16) v = 8 + (v & 3);
        out += digits[v];
    }
    return out;
}
}  // namespace

std::string UIDevice::identifierForVendor() const {
    // Kept beside the preferences, so it lives as long as the installation.
    namespace fs = std::filesystem;
    fs::path file = fs::path(DevicePaths::preferencesDirectory()) / "identifierForVendor";
    {
        std::ifstream in(file);
        std::string id;
        // getline drops the newline written below, so a whole identifier measures exactly 36. A
        // missing, empty or shortened file falls through, and a new identifier takes its place.
        if (in && std::getline(in, id) && id.size() == 36) return id;
    }
    std::string id = newUUID();
    PrivateFiles::ensureFolder(file.parent_path().string());
    PrivateFiles::writeAtomically(file.string(), id + "\n");
    return id;
}

// ---------------------------------------------------------------------------
// UIScreen

UIScreen& UIScreen::mainScreen() {
    static UIScreen screen;
    return screen;
}

CGRect UIScreen::bounds() const {
    bool landscape = UIInterfaceOrientationIsLandscape(UIApplication::sharedApplication().statusBarOrientation());
    // size_ itself stays portrait: 375 x 667 is reported as 667 x 375 in landscape.
    return landscape ? CGRectMake(0, 0, size_.height, size_.width) : CGRectMake(0, 0, size_.width, size_.height);
}

std::vector<CGSize> UIScreen::supportedSizes() { return {{320, 480}, {320, 568}, {375, 667}, {375, 812}, {414, 896}}; }

bool UIScreen::setPortraitSize(CGSize size) {
    // Sizes are compared in portrait order, so 375 x 667 is accepted and 667 x 375 is refused.
    for (auto& s : supportedSizes())
        if (s == size) {
            size_ = size;
            return true;
        }
    return false;
}

void UIScreen::reset() {
    size_ = {375, 667};
    scale_ = 2;
    brightness_ = 0.5;
}

UIPasteboard& UIPasteboard::generalPasteboard() {
    static UIPasteboard board;
    return board;
}

// ---------------------------------------------------------------------------
// Reachability

namespace {
std::atomic<NetworkStatus> gNetworkStatus{ReachableViaWiFi};
std::atomic<double> gAnswerDelay{0};
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    static auto shared = std::make_shared<Reachability>();
    return shared;
}

// The host name is ignored; callers get the same shared monitor.
std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string&) {
    return reachabilityForInternetConnection();
}

NetworkStatus Reachability::currentReachabilityStatus() const { return gNetworkStatus; }
NetworkStatus Reachability::status() { return gNetworkStatus; }

void Reachability::setStatus(NetworkStatus status) {
    // The exchange stores the new status and returns the old one in a single step, so when two
    // threads set the same new status, only one of them posts.
    if (gNetworkStatus.exchange(status) == status) return;
    auto post = [] {
        NSNotificationCenter::defaultCenter().postNotificationName(kReachabilityChangedNotification,
                                                                   std::any(reachabilityForInternetConnection()));
    };
    // On the main thread observers run before setStatus returns. From another thread the post is
    // queued, and since it carries the monitor and not the status, observers read whatever is
    // current by then.
    if (RunLoop::main().isMainThread()) post();
    else dispatchMainAsync(post);
}

// Negative values become 0, and so does NaN, because it fails the comparison.
void Reachability::setAnswerDelay(double seconds) { gAnswerDelay = seconds > 0 ? seconds : 0; }
double Reachability::answerDelay() { return gAnswerDelay; }

void Reachability::reset() {
    // Stored directly and not through setStatus, so a reset posts no notification.
    gNetworkStatus = ReachableViaWiFi;
    gAnswerDelay = 0;
}

// ---------------------------------------------------------------------------

namespace PlatformTestSupport {
void resetUIKit() {
    PopupPresenter::reset();
    UIKitInternal::resetHUDs();
    UIApplication::sharedApplication().reset();
    UIKitInternal::resetResponders();
    UIScreen::mainScreen().reset();
    UIDevice::currentDevice().reset();
    NSBundle::mainBundle().reset();
    UIPasteboard::generalPasteboard().reset();
    Reachability::reset();
    // A rule a test set must not outlive it (it may read the test's locals).
    InputGate::set(nullptr);
}
}  // namespace PlatformTestSupport
