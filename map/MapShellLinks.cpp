/*
 * Both calls find the shell's interface by a run-time cast and do nothing when it isn't there.
 */
#include "map/MapShellLinks.h"

#include "platform/ui/UIApplication.h"
#include "shell/SearchViewDelegate.h"

namespace {
// The storyboard side menu; the table-based menu keeps its entries.
constexpr const char* kSideMenuScreen = "LeftMenuViewController";
}  // namespace

void MapShellLinks::startPositionRelay() {
    if (auto owner = std::dynamic_pointer_cast<PositionRelayOwner>(UIApplication::sharedApplication().delegate()))
        owner->UserToken();
}

void MapShellLinks::reloadSideMenu(const std::shared_ptr<UIViewController>& menu) {
    // The name is checked before the cast, so another menu implementing LeftMenuScreen isn't
    // reloaded.
    if (!menu || menu->screenName() != kSideMenuScreen) return;
    if (auto side = std::dynamic_pointer_cast<LeftMenuScreen>(menu)) side->getMenu();
}
