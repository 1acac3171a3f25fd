// What the map screens ask of the application shell, through the shell's
// interfaces (shell/SearchViewDelegate.h), which the application object and
// the side menu implement.
#pragma once

#include <memory>

class UIViewController;

namespace MapShellLinks {
// Asks the application object to register the stored device token and
// start the live-position relay (`AppDelegate::UserToken`); nothing when the
// application object is not the shell's.
void startPositionRelay();
// Loads the side menu's entries again (`LeftMenuViewController::getMenu`)
// when `menu` is that side menu; any other menu is left alone.
void reloadSideMenu(const std::shared_ptr<UIViewController>& menu);
}  // namespace MapShellLinks
