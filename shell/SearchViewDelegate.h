// What the side menus and the screens they open say to each other.
//
// The menus open every feature screen through the screen factory, so they
// know those screens only by these small interfaces, which the features'
// screens implement:
//   - SearchViewDelegate: adopted by the side menu; the map search screen
//     holds it as its `delegateSearchView` and asks it to retitle the
//     screen while a pole-plotting step changes;
//   - SearchViewScreen: the map search screen ("MainStoryboard" /
//     "SearchViewController"), which the menu switches between modes;
//   - MaintenanceListScreen: the maintenance and inspection task lists;
//   - AgencyActionScreen: the agency map;
//   - LeftMenuScreen: a side menu, as the sign-in screen loads it after a
//     successful sign-in and the map screens reload it when it opens over
//     them;
//   - PositionRelayOwner: the application object, which each map screen
//     asks to start the live-position relay when it loads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class UIViewController;

class SearchViewDelegate {
public:
    virtual ~SearchViewDelegate() = default;
    // Optional: sets the controller's title to the text.
    virtual void updateNaviControllerTitle(const std::string& /*title*/,
                                           const std::shared_ptr<UIViewController>& /*Controller*/) {}
};

class SearchViewScreen {
public:
    virtual ~SearchViewScreen() = default;
    // The mode, 1 to 13 (1 objects, 2 places, 3 cables, 4 application
    // information, 5 bookport recovery, 6 contracts, 7 project-point
    // plotting, 9 project-point history, 10 pole plotting, 11 pole history,
    // 13 container stations); only stored.
    virtual void setSearch_type(uint64_t searchType) = 0;
    virtual uint64_t search_type() const = 0;
    // Clears the screen before a mode is set up.
    virtual void resetView() = 0;
    // Sets the screen up for the stored mode.
    virtual void createView() = 0;
    // Held strongly.
    virtual void setDelegateSearchView(std::shared_ptr<SearchViewDelegate> delegate) = 0;
};

class MaintenanceListScreen {
public:
    virtual ~MaintenanceListScreen() = default;
    // NO for the maintenance (BTNV) list, YES for the inspection (KSNV) list;
    // passed on with the list's requests.
    virtual void setIsMaintenance(bool isMaintenance) = 0;
};

class AgencyActionScreen {
public:
    virtual ~AgencyActionScreen() = default;
    // "insert" (add an agency) or "Search" (find agencies).
    virtual void setActionType(const std::string& actionType) = 0;
};

class LeftMenuScreen {
public:
    virtual ~LeftMenuScreen() = default;
    // Loads the entries the signed-in user may use.
    virtual void getMenu() = 0;
    // Shows the signed-in user in the menu's header.
    virtual void layoutView() = 0;
};

class PositionRelayOwner {
public:
    virtual ~PositionRelayOwner() = default;
    // Registers the stored device token for the signed-in user and starts
    // the live-position relay.
    virtual void UserToken() = 0;
};
