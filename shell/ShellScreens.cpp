/*
 * Gives the screen factory a maker for each shell screen, nib and cell, and starts the
 * application. The makers run when a screen is asked for, not at registration, so the choice of
 * the home screen can depend on what other subsystems have registered by then. runApplication does
 * not register anything itself: its caller has to do that first, after which it checks the shared
 * holders and launches with a new delegate.
 */
#include "shell/ShellScreens.h"

#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "platform/ui/UIKit.h"
#include "shell/AppDelegate.h"
#include "shell/ChangePasswordViewController.h"
#include "shell/DemoScreens.h"
#include "shell/InfoViewController.h"
#include "shell/LeftMenuCells.h"
#include "shell/LeftMenuTableViewController.h"
#include "shell/LeftMenuViewController.h"
#include "shell/LoginViewController.h"
#include "shell/SearchViewDelegate.h"

namespace {

// The first screen after sign-in.
std::shared_ptr<UIViewController> homeScreen() {
    if (ScreenFactory::hasStoryboardScreen(kMainStoryboard, "SearchViewController")) {
        auto map = ScreenFactory::instantiateViewControllerWithIdentifier(kMainStoryboard, "SearchViewController");
        // Mode 1 is the objects mode. It is only stored here; a screen that does not implement
        // SearchViewScreen is still returned, just without a mode.
        if (auto search = std::dynamic_pointer_cast<SearchViewScreen>(map)) search->setSearch_type(1);
        // A maker that yields null falls through to the information screen, so the navigation
        // still gets a root.
        if (map) return map;
    }
    return ScreenFactory::loadNib("InfoViewController");
}

}  // namespace

void registerShellScreens() {
    ScreenFactory::registerInitialScreen(kMainStoryboard, [] { return std::make_shared<SideMenuContainer>(); });
    ScreenFactory::registerStoryboardScreen(kMainStoryboard, "LoginViewController",
                                            [] { return std::make_shared<LoginViewController>(); });
    ScreenFactory::registerStoryboardScreen(kMainStoryboard, "LeftMenuViewController",
                                            [] { return std::make_shared<LeftMenuViewController>(); });
    ScreenFactory::registerStoryboardScreen(kMainStoryboard, "LeftMenuTableViewController",
                                            [] { return std::make_shared<LeftMenuTableViewController>(); });
    // homeScreen() is called inside the maker, so a map screen registered after this line is still
    // found, and the InfoViewController nib registered just below is available as the fallback.
    ScreenFactory::registerStoryboardScreen(kMainStoryboard, "NavigationController",
                                            [] { return UINavigationController::create(homeScreen()); });
    ScreenFactory::registerNib("InfoViewController", [] { return std::make_shared<InfoViewController>(); });
    ScreenFactory::registerNib("ChangePasswordViewController",
                               [] { return std::make_shared<ChangePasswordViewController>(); });
    ScreenFactory::registerNib("MainViewCtrl", [] { return std::make_shared<MainViewCtrl>(); });
    ScreenFactory::registerViewNib("LeftSubMenuTableViewCell",
                                   [] { return std::make_shared<LeftSubMenuTableViewCell>(); });
    ScreenFactory::registerViewNib("MainHeaderTableViewCell",
                                   [] { return std::make_shared<MainHeaderTableViewCell>(); });
    ScreenFactory::registerViewNib("DemoViewCell", [] { return std::make_shared<DemoViewCell>(); });
}

std::shared_ptr<AppDelegate> runApplication(const LaunchOptions& options) {
    // Every subsystem has registered its holders' factories by now: a holder
    // that could not be made stops the launch here, not a screen later.
    ShareData::verifyHolders();
    ShareValues::verifyHolders();
    // Made only once both checks have passed, so a holder that fails leaves no launch half done.
    auto delegate = std::make_shared<AppDelegate>();
    UIApplication::sharedApplication().simulateLaunch(delegate, options);
    return delegate;
}
