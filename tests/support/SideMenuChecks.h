// What a person trying to leave a screen by the side menu meets while it
// sends: neither the swipe nor the menu button opens the menu.
#pragma once

#include <gtest/gtest.h>

#include "platform/driver/Driver.h"
#include "platform/ui/SideMenuContainer.h"

namespace testenv {

inline void expectSideMenuShut(UIDriver& driver, SideMenuContainer& container, const char* stage) {
    SCOPED_TRACE(stage);
    EXPECT_FALSE(driver.openLeftMenu()) << "no swipe";
    container.toggleLeftSideMenuCompletion();
    EXPECT_EQ(container.menuState(), SideMenuStateClosed) << "the menu button does nothing";
}

}  // namespace testenv
