/*
 * Puts feature screens, the map search screen and the sign-in screen in the centre of the
 * side-menu container. A new feature or map screen is obtained first and placed in the centre
 * last, so a screen that is not available leaves the old centre standing. openMapMode can also
 * reuse the map screen on display, and showSignIn takes its screen from SignInSession. All three
 * do nothing without a container.
 */
#include "shell/MenuDispatch.h"

#include <cstdlib>

#include "foundation/helper/SignInSession.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/Foundation.h"
#include "platform/ui/UIKit.h"
#include "shell/SearchViewDelegate.h"
#include "shell/ShellScreens.h"

namespace {
}  // namespace

void MenuDispatch::log(const std::string& line) { AppLog::log(line); }

void MenuDispatch::setLogHook(std::function<void(const std::string&)> hook) { AppLog::setLogHook(std::move(hook)); }

// Reading stops at the first character that is not a digit: "12a" gives 12, while "" and "a12"
// give 0.
long MenuDispatch::menuId(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

std::shared_ptr<UIViewController> MenuDispatch::openPlain(
    const std::shared_ptr<SideMenuContainer>& container, const std::string& nibName,
    const std::function<void(const std::shared_ptr<UIViewController>&)>& configure) {
    if (!container) return nullptr;
    auto screen = ScreenFactory::loadNib(nibName);
    if (!screen) {
        log("Side menu: the screen " + nibName + " is not available; nothing opens");
        return nullptr;
    }
    // Configured before it enters the centre, so its settings are in place when it is shown.
    if (configure) configure(screen);
    container->setCenterViewController(UINavigationController::create(screen));
    return screen;
}

std::shared_ptr<UIViewController> MenuDispatch::openMapMode(const std::shared_ptr<SideMenuContainer>& container,
                                                            const MapMode& mode) {
    if (!container) return nullptr;
    // The project-point form reads this flag to learn of a save; a new visit
    // of its modes starts without one.
    if (mode.searchType == 7 || mode.searchType == 9) {
        NSUserDefaults::standardUserDefaults().setBool("update_success_CTD", false);
        NSUserDefaults::standardUserDefaults().synchronize();
    }
    std::shared_ptr<UIViewController> top;
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(container->centerViewController()))
        top = navigation->topViewController();
    // When reuse is refused, a new screen is built even though a map screen is already on top.
    if (auto shown = std::dynamic_pointer_cast<SearchViewScreen>(top); shown && mode.reuseAllowed) {
        shown->setSearch_type(mode.searchType);
        // Without a delegate in the mode, the reused screen keeps the one it had.
        if (mode.delegate) shown->setDelegateSearchView(mode.delegate);
        // The type and delegate are set first, so the view is rebuilt with the new mode.
        shown->resetView();
        shown->createView();
        return top;
    }
    auto screen = ScreenFactory::instantiateViewControllerWithIdentifier(kMainStoryboard, "SearchViewController");
    if (!screen) {
        log("Side menu: the map search screen is not available; nothing opens");
        return nullptr;
    }
    if (!mode.title.empty()) screen->setTitle(mode.title);
    if (auto search = std::dynamic_pointer_cast<SearchViewScreen>(screen)) {
        search->setSearch_type(mode.searchType);
        if (mode.delegate) search->setDelegateSearchView(mode.delegate);
    }
    container->setCenterViewController(UINavigationController::create(screen));
    return screen;
}

void MenuDispatch::showSignIn(const std::shared_ptr<SideMenuContainer>& container) {
    if (!container) return;
    auto signIn = SignInSession::endAndMakeSignInScreen();
    // Without a sign-in screen the centre stays, yet the menu is still disabled.
    // LoginViewController::loginSuccess enables it again.
    if (signIn) container->setCenterViewController(signIn);
    container->setMenuEnabled(false);
}
