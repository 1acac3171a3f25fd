#include "map/MapShellLinks.h"

#include "platform/ui/UIApplication.h"

#if __has_include("shell/SearchViewDelegate.h")
#include "shell/SearchViewDelegate.h"
#define FIELDAPP_MAP_SHELL_INTERFACES 1
#else
#define FIELDAPP_MAP_SHELL_INTERFACES 0
#endif

namespace {
// The storyboard side menu; the table-based menu keeps its entries.
constexpr const char* kSideMenuScreen = "LeftMenuViewController";
}  // namespace

void MapShellLinks::startPositionRelay() {
#if FIELDAPP_MAP_SHELL_INTERFACES
    if (auto owner = std::dynamic_pointer_cast<PositionRelayOwner>(UIApplication::sharedApplication().delegate()))
        owner->UserToken();
#endif
}

void MapShellLinks::reloadSideMenu(const std::shared_ptr<UIViewController>& menu) {
#if FIELDAPP_MAP_SHELL_INTERFACES
    if (!menu || menu->screenName() != kSideMenuScreen) return;
    if (auto side = std::dynamic_pointer_cast<LeftMenuScreen>(menu)) side->getMenu();
#else
    (void)menu;
    (void)kSideMenuScreen;
#endif
}
