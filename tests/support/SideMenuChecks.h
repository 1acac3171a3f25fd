// What a person trying to leave a screen by the side menu meets while a
// submission runs: each way the screen offers to open the menu is refused,
// by the submission. The ways are the swipe, wherever the container would
// let it open the menu, and the menu button (the bar button "ic_menu_left"
// every screen with a menu button shows). A screen offering neither would
// let the check pass without seeing anything: it fails instead.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "foundation/controls/Submission.h"
#include "platform/ui/InputGate.h"
#include "platform/driver/Driver.h"
#include "platform/driver/DriverViews.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"

namespace testenv {

// The side-menu button's name, as the screens make it.
inline constexpr const char* kMenuButton = "ic_menu_left";

// A person's gesture while a submission runs: refused, and refused by the
// submission (not by an overlay or a disabled button, which a screen may
// forget): the driver's refusal names it.
inline void expectRefusedBySubmission(const DriverResult& result, const std::string& what) {
    EXPECT_FALSE(result) << what << " is touched";
    auto gate = InputGate::refusal(nullptr);
    ASSERT_TRUE(gate) << what << ": no submission holds the gate";
    EXPECT_NE(result.message.find(*gate), std::string::npos) << what << ": " << result.message;
}

inline void expectSideMenuShut(UIDriver& driver, SideMenuContainer& container, const char* stage) {
    SCOPED_TRACE(stage);
    // Were nothing running, the swipe would open this container's menu.
    bool swipeOpens = DriverViews::findContainer().get() == &container && container.menuEnabled() &&
                      container.leftMenuViewController() != nullptr;
    expectRefusedBySubmission(driver.openLeftMenu(), "the swipe");
    // The button is tried on a shut menu: a swipe that opened it must not
    // let the button's tap pass for a refusal.
    if (container.menuState() != SideMenuStateClosed) container.setMenuState(SideMenuStateClosed);
    bool menuButton = false;
    if (auto screen = driver.visibleController()) {
        for (const auto& item : screen->navigationItem()->leftBarButtonItems())
            if (item && item->outletName() == kMenuButton) menuButton = true;
    }
    if (menuButton) expectRefusedBySubmission(driver.tap(kMenuButton), "the menu button");
    EXPECT_EQ(container.menuState(), SideMenuStateClosed) << "the menu stays shut";
    if (!swipeOpens && !menuButton) {
        auto screen = driver.visibleController();
        ADD_FAILURE() << "the screen on show (" << (screen ? DriverViews::controllerLabel(screen) : "none")
                      << ") offers no way to open the side menu: no swipe would open it and it has no menu button "
                      << kMenuButton << "; the check sees nothing here";
    }
}

// Once the send's outcome was answered the menu opens again.
// A screen presented over the menu's screens by then (the list a held
// banner opened) covers the menu button and the edge: the menu stays shut for
// that cover, no longer for the submission.
inline void expectSideMenuOpens(UIDriver& driver, SideMenuContainer& container, const char* stage) {
    SCOPED_TRACE(stage);
    auto top = UIApplication::sharedApplication().topMostViewController();
    bool covered = top && top.get() != &container && top->presentingViewController();
    auto opened = driver.openLeftMenu();
    if (covered) {
        EXPECT_FALSE(opened) << "the screen presented over it covers the menu";
        EXPECT_NE(opened.message.find("covers the menu button"), std::string::npos) << opened.message;
        EXPECT_EQ(opened.message.find("is under way"), std::string::npos) << "the submission ended: " << opened.message;
    } else {
        EXPECT_TRUE(opened) << "the swipe opens the menu: " << opened.message;
    }
    if (container.menuState() != SideMenuStateClosed) container.setMenuState(SideMenuStateClosed);
}

}  // namespace testenv
