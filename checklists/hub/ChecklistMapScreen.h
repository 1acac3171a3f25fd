// What the hub's map button asks of the map search screen ("MainStoryboard" /
// "SearchViewController") in its checklist-object mode (8): the screen
// implements this interface, so the hub and the star-rating lists need no
// map library; they find the screen through the screen factory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CheckListRecord;
class UINavigationController;

class ChecklistMapScreen {
public:
    static constexpr uint64_t kChecklistMode = 8;

    virtual ~ChecklistMapScreen() = default;
    // Pushes a new map search screen in mode 8 that shows the row's object
    // once its view has loaded; false (nothing pushed) when the map search
    // screen is not available.
    static bool pushShowing(const std::shared_ptr<UINavigationController>& navigation,
                            const std::shared_ptr<CheckListRecord>& record);
    virtual void setSearch_type(uint64_t searchType) = 0;
    // A block the screen runs when its view has loaded, after it installed
    // its own completedHandler.
    virtual void setCompletePushViewHandler(std::function<void()> handler) = 0;
    // The screen's own handler: shows the checklist's object on the map.
    virtual std::function<void(const std::shared_ptr<CheckListRecord>&)> completedHandler() const = 0;
};
