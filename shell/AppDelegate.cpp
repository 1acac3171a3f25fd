/*
 * Runs the application from launch through activation and background changes, and carries the blur
 * overlay and the draggable button. Launch settles window_ first, since initSideMenuControl hangs
 * the container on it and the blur and the button take their geometry from it later. Both location
 * methods share one locationManager_, created by whichever runs first. The map key receiver lives
 * outside the object, so it can be installed before a delegate exists; launch reads it once.
 */
#include "shell/AppDelegate.h"

#include <mutex>

#include "foundation/store/CoreDataHandler.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/media/MediaAccess.h"
#include "shell/AppProxy.h"
#include "shell/CrashReporter.h"
#include "shell/ShellScreens.h"

namespace {

constexpr double kSessionProbeInterval = 7200;
constexpr const char* kSessionExpired = "Bạn đã hết phiên làm việc ! \nVui lòng đăng nhập lại để tiếp tục sử dụng!";
constexpr NSInteger kBlurTag = 112233;
// The menu installed when the settings name none the storyboard has.
constexpr const char* kDefaultLeftMenu = "LeftMenuViewController";

std::mutex gMapKeyMutex;
// The static is built on first use, so a receiver can be installed even during static
// initialisation. Callers hold gMapKeyMutex while they use the returned reference.
std::function<void(const std::string&)>& mapKeyReceiver() {
    static std::function<void(const std::string&)> provide;
    return provide;
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return std::dynamic_pointer_cast<AppDelegate>(UIApplication::sharedApplication().delegate());
}

void AppDelegate::setProvideMapAPIKey(std::function<void(const std::string& key)> provide) {
    std::lock_guard<std::mutex> lock(gMapKeyMutex);
    mapKeyReceiver() = std::move(provide);
}

bool AppDelegate::didFinishLaunchingWithOptions(UIApplication& application, const LaunchOptions&) {
    window_ = application.keyWindow();
    if (!window_) {
        window_ = std::make_shared<UIWindow>();
        window_->makeKeyWindow();
    }
    {
        // The receiver is copied under the lock and called after its release: if it called
        // setProvideMapAPIKey itself, the non-recursive mutex would otherwise deadlock.
        std::function<void(const std::string&)> provide;
        {
            std::lock_guard<std::mutex> lock(gMapKeyMutex);
            provide = mapKeyReceiver();
        }
        if (provide) provide(Settings::get(SettingKey::mapSdkApiKey));
    }
    CrashReporter::sharedInstance().configure();
    Messaging::messaging().configure();
    initSideMenuControl();
    return true;
}

void AppDelegate::initSideMenuControl() {
    // A missing window, a missing root and a root of another class all give null here and lead to
    // a new container.
    auto container = std::dynamic_pointer_cast<SideMenuContainer>(window_ ? window_->rootViewController() : nullptr);
    if (!container) {
        // No initial screen in the storyboard: the container is made here.
        container = std::make_shared<SideMenuContainer>();
        if (window_) window_->setRootViewController(container);
    }
    auto login = ScreenFactory::instantiateViewControllerWithIdentifier(kMainStoryboard, "LoginViewController");
    // The settings choose which of the two side menus stands on the left.
    std::string menuIdentifier = Settings::get(SettingKey::leftMenuIdentifier);
    // An empty setting goes to the standard menu without a log line. A name that yields no screen
    // falls back too, and is logged unless it is the standard name.
    auto menu = menuIdentifier.empty()
                    ? nullptr
                    : ScreenFactory::instantiateViewControllerWithIdentifier(kMainStoryboard, menuIdentifier);
    if (!menu) {
        if (!menuIdentifier.empty() && menuIdentifier != kDefaultLeftMenu)
            AppLog::log("No side menu \"" + menuIdentifier + "\" in the storyboard; the standard menu is used");
        menu = ScreenFactory::instantiateViewControllerWithIdentifier(kMainStoryboard, kDefaultLeftMenu);
    }
    container->setCenterViewController(login);
    container->setLeftMenuViewController(menu);
    container->setRightMenuWidth(0);
    container->setShadowOpacity(0.1f);
    container->setShadowRadius(2.0);
    container->setShadowColor(UIColor::blackColor());
    // Sign-in switches it on; logout switches it off again.
    container->setMenuEnabled(false);
}

void AppDelegate::applicationDidBecomeActive(UIApplication&) {
    if (VeveHelper::checkNetworkAvailableRootVCtrl()) {
        // Not kept: every activation with a network adds one more probe.
        NSTimer::scheduledTimerWithTimeInterval(kSessionProbeInterval, shared_from_this(), &AppDelegate::getMenu,
                                                false);
    }
    // At most one reminder per activation: with location and camera both denied, only the location
    // one runs. A permission the user was not yet asked for does not count as denied.
    if (CLLocationManager::authorizationStatus() == kCLAuthorizationStatusDenied) {
        VeveHelper::checkGPSTavelin();
    } else if (AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo) == AVAuthorizationStatusDenied) {
        VeveHelper::checkCameraSeesion();
    } else if (MediaAccess::photoLibraryAuthorizationStatus() == PHAuthorizationStatusDenied) {
        VeveHelper::checkLibraryCamera();
    }
}

void AppDelegate::applicationDidEnterBackground(UIApplication&) {
    startStandardUpdates();
    AppLog::log("Disconnected from FCM");
}

void AppDelegate::applicationWillEnterForeground(UIApplication&) {
    startStandardUpdates();
    NSNotificationCenter::defaultCenter().postNotificationName(SideMenuNewNotifyNotification,
                                                               std::any(shared_from_this()));
}

// Only the answer's code is used. The empty failure handler keeps a lost connection from being
// taken for an expired session.
void AppDelegate::getMenu() {
    ShareData::instance()->appProxy()->getMenu(
        [](const std::vector<std::shared_ptr<MenuRecord>>&, const std::string& code, const std::string&) {
            // The shared check has already offered a new sign-in with the
            // server's message; this one shows only when that one could not.
            if (code == "3") VeveHelper::checkSessionReLogin(kSessionExpired);
        },
        [](const NSError&) {});
}

void AppDelegate::startStandardUpdates() {
    // This runs on every move to the background or foreground, so the manager is reused and its
    // settings are applied again.
    if (!locationManager_) locationManager_ = std::make_shared<CLLocationManager>();
    locationManager_->setDelegate(std::static_pointer_cast<CLLocationManagerDelegate>(shared_from_this()));
    locationManager_->setDesiredAccuracy(kCLLocationAccuracyKilometer);
    locationManager_->setDistanceFilter(0);
    if (VeveHelper::curentOSVesion() >= 8.0) {
        locationManager_->requestWhenInUseAuthorization();
        locationManager_->requestAlwaysAuthorization();
    }
    locationManager_->startUpdatingLocation();
}

// Unlike startStandardUpdates, this asks for no permission and depends on one granted before.
void AppDelegate::startSignificantChangeUpdates() {
    if (!locationManager_) locationManager_ = std::make_shared<CLLocationManager>();
    locationManager_->setDelegate(std::static_pointer_cast<CLLocationManagerDelegate>(shared_from_this()));
    locationManager_->startMonitoringSignificantLocationChanges();
}

std::string AppDelegate::applicationDocumentsDirectory() const { return DevicePaths::documentsDirectory(); }

std::shared_ptr<CoreDataHandler> AppDelegate::managedObjectContext() const { return CoreDataHandler::getInstance(); }

// ---------------------------------------------------------------------------
// Blur overlay and floating button

void AppDelegate::createBlurEffect() {
    if (!window_) return;
    auto blur = std::make_shared<UIVisualEffectView>(UIBlurEffectStyleExtraLight);
    blur->setFrame(window_->bounds());
    blur->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The tag is the link to removeBlurEffect, which finds the overlay by it; no pointer is kept.
    blur->setTag(kBlurTag);
    window_->addSubview(blur);
}

void AppDelegate::removeBlurEffect() {
    if (!window_) return;
    auto blur = window_->viewWithTag(kBlurTag);
    if (!blur) return;
    // Both closures hold the view, so it lives until the fade ends; removing it sooner would cut
    // the animation off.
    UIView::animateWithDuration(
        0.2, [blur] { blur->setAlpha(0); }, [blur](bool) { blur->removeFromSuperview(); });
}

// Later calls return the same view, wherever it was dragged to. It is not added to a parent here;
// that is left to the caller.
std::shared_ptr<UIView> AppDelegate::createButtonFloating() {
    if (foatButton_) return foatButton_;
    CGPoint origin = window_ ? window_->center() : CGPointMake(0, 0);
    auto button = std::make_shared<UIView>(CGRectMake(origin.x, origin.y, 100, 100));
    button->setOutletName("foatButton");
    button->setBackgroundColor(UIColor::blueColor());
    button->layer()->setCornerRadius(50);
    // The delegate owns the button, which holds the recogniser and its closure; a strong capture
    // would close that ring and keep them all alive.
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    auto tap = std::make_shared<UITapGestureRecognizer>(std::function<void()>([weak] {
        if (auto self = weak.lock()) self->handleSingleTap();
    }));
    tap->setNumberOfTapsRequired(1);
    tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(shared_from_this()));
    button->addGestureRecognizer(tap);
    foatButton_ = button;
    return foatButton_;
}

void AppDelegate::floatingButtonTouchesBegan(CGPoint point) {
    PointX_ = point.x;
    PointY_ = point.y;
    isDragg_ = true;
}

void AppDelegate::floatingButtonTouchesMoved(CGPoint point) {
    if (!isDragg_ || !foatButton_) return;
    CGRect frame = foatButton_->frame();
    // Points are relative to the button, so the grab point stays valid as the button moves. With
    // the button at x 100, grabbed at 30 and the finger now at 45, x becomes 45 + 100 - 30 = 115,
    // which puts the finger back at 30.
    CGFloat x = point.x + frame.origin.x - PointX_;
    CGFloat y = point.y + frame.origin.y - PointY_;
    CGSize screen = UIScreen::mainScreen().bounds().size;
    // On a screen 400 points wide the 100-point button needs x strictly between 0 and 300. Both
    // axes are tested together, so a move that leaves the range on one axis is dropped on the
    // other too.
    if (x > 0 && x < screen.width - frame.size.width && y > 0 && y < screen.height - frame.size.height) {
        frame.origin = CGPointMake(x, y);
        foatButton_->setFrame(frame);
    }
}

void AppDelegate::floatingButtonTouchesEnded() { isDragg_ = false; }

// The lock makes concurrent first calls agree on one object.
std::shared_ptr<GlobalVars> GlobalVars::getInstance() {
    static std::mutex mutex;
    static std::shared_ptr<GlobalVars> instance;
    std::lock_guard<std::mutex> lock(mutex);
    if (!instance) instance = std::make_shared<GlobalVars>();
    return instance;
}
