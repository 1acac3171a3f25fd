// The simulated device: bundle information and localized strings, the
// device description and its per-installation identifier, the main screen,
// the general pasteboard and the network reachability monitor. Tests and the
// console set these; each keeps a reset() that returns it to its launch
// state (platform/simulator resets the whole device).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"

class UIImage;

// The application's bundle: its information values and localized strings.
class NSBundle {
public:
    static NSBundle& mainBundle();
    // An information value ("CFBundleShortVersionString" is "1.0" unless set).
    std::optional<std::string> objectForInfoDictionaryKey(const std::string& key) const;
    void setInfoValue(const std::string& key, const std::string& value);
    std::string bundleIdentifier() const;
    std::string shortVersion() const;
    // The localized text for the key; when the table lacks it, `value` when
    // not empty, else the key itself.
    std::string localizedStringForKey(const std::string& key, const std::string& value = "",
                                      const std::string& table = "") const;
    void setLocalizedStrings(std::map<std::string, std::string> strings, const std::string& table = "");
    void reset();

private:
    NSBundle();
    std::map<std::string, std::string> info_;
    std::map<std::string, std::map<std::string, std::string>> strings_;
};

inline std::string NSLocalizedString(const std::string& key, const std::string& /*comment*/ = "") {
    return NSBundle::mainBundle().localizedStringForKey(key);
}

enum UIUserInterfaceIdiom { UIUserInterfaceIdiomPhone, UIUserInterfaceIdiomPad };
enum UIDeviceOrientation { UIDeviceOrientationUnknown, UIDeviceOrientationPortrait,
                           UIDeviceOrientationPortraitUpsideDown, UIDeviceOrientationLandscapeLeft,
                           UIDeviceOrientationLandscapeRight, UIDeviceOrientationFaceUp,
                           UIDeviceOrientationFaceDown };

class UIDevice {
public:
    static UIDevice& currentDevice();
    std::string name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    std::string model() const { return model_; }
    void setModel(const std::string& m) { model_ = m; }
    std::string systemName() const { return systemName_; }
    void setSystemName(const std::string& n) { systemName_ = n; }
    std::string systemVersion() const { return systemVersion_; }
    void setSystemVersion(const std::string& v) { systemVersion_ = v; }
    UIUserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UIUserInterfaceIdiom i) { idiom_ = i; }
    UIDeviceOrientation orientation() const { return orientation_; }
    void setOrientation(UIDeviceOrientation o) { orientation_ = o; }
    // The per-installation identifier (upper-case UUID text), made on first
    // use and kept in the data root, so it survives restarts of the
    // application and changes only with a new data root.
    std::string identifierForVendor() const;
    void reset();

private:
    UIDevice();
    std::string name_;
    std::string model_;
    std::string systemName_;
    std::string systemVersion_;
    UIUserInterfaceIdiom idiom_ = UIUserInterfaceIdiomPhone;
    UIDeviceOrientation orientation_ = UIDeviceOrientationPortrait;
};

class UIScreen {
public:
    static UIScreen& mainScreen();
    // The screen in points; landscape (the status-bar orientation) swaps
    // width and height.
    CGRect bounds() const;
    // The portrait size.
    CGSize portraitSize() const { return size_; }
    // One of supportedSizes(); false (and no change) for another size.
    bool setPortraitSize(CGSize size);
    static std::vector<CGSize> supportedSizes();
    CGFloat scale() const { return scale_; }
    void setScale(CGFloat s) { scale_ = s; }
    CGFloat brightness() const { return brightness_; }
    void setBrightness(CGFloat b) { brightness_ = b; }
    void reset();

private:
    UIScreen() = default;
    CGSize size_{375, 667};
    CGFloat scale_ = 2;
    CGFloat brightness_ = 0.5;
};

class UIPasteboard {
public:
    static UIPasteboard& generalPasteboard();
    std::optional<std::string> string() const { return string_; }
    void setString(const std::string& s) {
        string_ = s;
        ++changeCount_;
    }
    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> i) {
        image_ = std::move(i);
        ++changeCount_;
    }
    // Goes up with every write, also of the same contents.
    NSInteger changeCount() const { return changeCount_; }
    void reset() {
        string_.reset();
        image_.reset();
        changeCount_ = 0;
    }

private:
    UIPasteboard() = default;
    std::optional<std::string> string_;
    std::shared_ptr<UIImage> image_;
    NSInteger changeCount_ = 0;
};

// The network reachability monitor. Tests and the console set the status;
// each change posts kReachabilityChangedNotification (object: the monitor)
// on the main thread. The status may be read on any thread: while it is
// NotReachable the device's requests fail as offline.
//
// The simulated network may also be slow (a weak mobile network): every
// answer then reaches the application a set time after it came in, on the
// device's clock, so Clock::advance brings it as it brings timers. The
// network stays reachable meanwhile; the status does not change.
enum NetworkStatus { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability {
public:
    // The monitor of the internet connection (one shared instance).
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    static std::shared_ptr<Reachability> reachabilityWithHostName(const std::string& host);
    NetworkStatus currentReachabilityStatus() const;
    bool isReachable() const { return currentReachabilityStatus() != NotReachable; }
    bool startNotifier() { return notifying_ = true; }
    void stopNotifier() { notifying_ = false; }
    // The simulated network (all monitors share it).
    static void setStatus(NetworkStatus status);
    static NetworkStatus status();
    // How late every answer reaches the application, in seconds of the
    // device's clock; 0 (the launch state) is the normal network. May be
    // read on any thread.
    static void setAnswerDelay(double seconds);
    static double answerDelay();
    // The launch state: reachable over WiFi, answers at once.
    static void reset();

private:
    bool notifying_ = false;
};

// Returns the toolkit's shared objects to their launch state: the application
// (delegate, windows, state, badge, indicator, opened addresses, status bar),
// screen size and orientation, device description, bundle values,
// pasteboard, reachability, the keyboard focus, progress overlays and popups.
// Screen registrations stay.
namespace PlatformTestSupport {
void resetUIKit();
}
