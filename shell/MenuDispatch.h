// The procedures by which the side menus put a feature screen in the centre
// of the side-menu container.
//
// Feature screens come from the screen factory, registered by their
// subsystems as those arrive; a screen that is not registered opens nothing
// (the centre stays) and the menu logs it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class SearchViewDelegate;
class SideMenuContainer;
class UIViewController;

namespace MenuDispatch {

// The plain procedure: the screen of the nib, configured, as the root of a
// new navigation controller in the centre (the previous centre is dropped).
// Returns the screen, or nothing when the nib is not registered.
std::shared_ptr<UIViewController> openPlain(
    const std::shared_ptr<SideMenuContainer>& container, const std::string& nibName,
    const std::function<void(const std::shared_ptr<UIViewController>&)>& configure = nullptr);

struct MapMode {
    MapMode(uint64_t type, std::string modeTitle = "") : searchType(type), title(std::move(modeTitle)) {}
    uint64_t searchType = 0;
    // The title of a new screen ("" sets none).
    std::string title;
    // Whether the map search screen on top of the centre may be switched in
    // place (the pole modes refuse while a near-by load runs).
    bool reuseAllowed = true;
    // The screen's `delegateSearchView`, when given.
    std::shared_ptr<SearchViewDelegate> delegate;
};

// The map-mode procedure: a map search screen already on top of the centre
// navigation is switched to the mode in place (search_type, the delegate
// when given, resetView, createView; title and navigation stack kept);
// otherwise a new one from "MainStoryboard" / "SearchViewController" gets
// the title, the mode and the delegate and becomes the root of a new
// navigation controller in the centre. Returns the screen shown, or nothing
// when the map search screen is not registered.
std::shared_ptr<UIViewController> openMapMode(const std::shared_ptr<SideMenuContainer>& container,
                                              const MapMode& mode);

// Puts the sign-in screen in the centre (without a navigation controller)
// and disables the menu.
void showSignIn(const std::shared_ptr<SideMenuContainer>& container);

// Reads an id as an integer: text that is not a number reads as 0.
long menuId(const std::string& text);

// A line in the application's log (AppLog): on standard error, or to the
// hook when one is set (the console shows the lines to the person using it).
void log(const std::string& line);
void setLogHook(std::function<void(const std::string&)> hook);

}  // namespace MenuDispatch
