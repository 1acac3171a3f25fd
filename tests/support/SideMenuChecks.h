// What a person trying to leave a screen by the side menu meets while a
// submission runs: neither the swipe nor the menu button (a tap on a left
// bar button of the screen) opens the menu.
#pragma once

#include <gtest/gtest.h>

#include "platform/driver/Driver.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"

namespace testenv {

inline void expectSideMenuShut(UIDriver& driver, SideMenuContainer& container, const char* stage) {
    SCOPED_TRACE(stage);
    EXPECT_FALSE(driver.openLeftMenu()) << "no swipe";
    // The button is tried on a shut menu: a swipe that opened it must not
    // let the button's tap pass for a refusal.
    if (container.menuState() != SideMenuStateClosed) container.setMenuState(SideMenuStateClosed);
    if (auto screen = driver.visibleController()) {
        for (const auto& item : screen->navigationItem()->leftBarButtonItems()) {
            std::string name = !item->outletName().empty() ? item->outletName() : item->title();
            if (!name.empty()) {
                EXPECT_FALSE(driver.tap(name)) << "the bar button " << name;
            }
        }
    }
    EXPECT_EQ(container.menuState(), SideMenuStateClosed) << "the menu button does nothing";
}

// Once the send's outcome was answered the menu opens again.
inline void expectSideMenuOpens(UIDriver& driver, SideMenuContainer& container, const char* stage) {
    SCOPED_TRACE(stage);
    EXPECT_TRUE(driver.openLeftMenu()) << "the swipe opens the menu";
    if (container.menuState() != SideMenuStateClosed) container.setMenuState(SideMenuStateClosed);
}

}  // namespace testenv
