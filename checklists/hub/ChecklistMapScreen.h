// What the hub's map button asks of the map search screen ("MainStoryboard" /
// "SearchViewController") in its checklist-object mode (8): the screen
// implements this interface (header-only, so the hub needs no map library).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CheckListRecord;

class ChecklistMapScreen {
public:
    virtual ~ChecklistMapScreen() = default;
    virtual void setSearch_type(uint64_t searchType) = 0;
    // A block the screen runs when its view has loaded, after it installed
    // its own completedHandler.
    virtual void setCompletePushViewHandler(std::function<void()> handler) = 0;
    // The screen's own handler: shows the checklist's object on the map.
    virtual std::function<void(const std::shared_ptr<CheckListRecord>&)> completedHandler() const = 0;
};
