/*
 * Prepares the storyboard's map search screen to show one checklist record, then pushes it.
 */
#include "checklists/hub/ChecklistMapScreen.h"

#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIKit.h"

bool ChecklistMapScreen::pushShowing(const std::shared_ptr<UINavigationController>& navigation,
                                     const std::shared_ptr<CheckListRecord>& record) {
    auto screen = ScreenFactory::instantiateViewControllerWithIdentifier("MainStoryboard", "SearchViewController");
    auto map = std::dynamic_pointer_cast<ChecklistMapScreen>(screen);
    if (!map || !navigation) return false;
    map->setSearch_type(kChecklistMode);
    // The block is handed to the screen it refers to, so it holds the screen weakly to avoid a
    // cycle; the record it captures strongly.
    std::weak_ptr<UIViewController> weakMap = screen;
    map->setCompletePushViewHandler([weakMap, record] {
        auto shown = std::dynamic_pointer_cast<ChecklistMapScreen>(weakMap.lock());
        if (!shown) return;
        if (auto handler = shown->completedHandler()) handler(record);
    });
    navigation->pushViewController(screen, true);
    return true;
}
