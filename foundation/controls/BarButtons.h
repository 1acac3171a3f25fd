// Navigation-bar buttons made the one way every screen makes them: the
// image names the button (the console and the tests find it by that name),
// the label is what a screen reader says.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIViewController.h"

namespace BarButtons {

// A plain button showing the named image; an empty label sets none.
std::shared_ptr<UIBarButtonItem> withImage(const std::string& imageName, const std::string& label,
                                           std::function<void()> action);

// A system button titled `title` in `parent` at `frame`, named by `outlet`
// and read out by its title; a tap runs `action`.
std::shared_ptr<UIButton> titledButton(const std::shared_ptr<UIView>& parent, const std::string& outlet,
                                       const std::string& title, CGRect frame, std::function<void()> action);

// Opens or closes the left side menu of the container holding `screen`;
// `toggled` runs once it has moved. Nothing happens outside a side menu.
void toggleLeftMenu(const UIViewController& screen, std::function<void()> toggled);

// The side-menu button "ic_menu_left": a tap runs the screen's
// leftSideMenuButtonPressed.
template <class Screen>
std::shared_ptr<UIBarButtonItem> leftMenuButton(const std::weak_ptr<Screen>& weak, const std::string& label = "Menu") {
    return withImage("ic_menu_left", label, [weak] {
        if (auto screen = weak.lock()) screen->leftSideMenuButtonPressed();
    });
}

// Toggles the side menu, then the screen sets its bar buttons again (the
// menu's state decides which it shows).
template <class Screen>
void toggleLeftMenuAndSetUp(const std::weak_ptr<Screen>& weak) {
    auto screen = weak.lock();
    if (!screen) return;
    toggleLeftMenu(*screen, [weak] {
        if (auto again = weak.lock()) again->setupMenuBarButtonItems();
    });
}

}  // namespace BarButtons
