// The shell's screens in the screen factory, and the application's launch.
//
// Storyboard "MainStoryboard": the initial screen (the side-menu container),
// "LoginViewController", "LeftMenuViewController",
// "LeftMenuTableViewController" and "NavigationController" (the main
// navigation after sign-in: the map search screen in its objects mode when
// the map layer has registered one, else the information screen). Nibs:
// "InfoViewController", "ChangePasswordViewController", "MainViewCtrl".
// View nibs: "LeftSubMenuTableViewCell", "MainHeaderTableViewCell",
// "DemoViewCell".
#pragma once

#include <memory>

#include "platform/ui/UIApplication.h"

class AppDelegate;

// The storyboard of the shell's screens.
inline constexpr const char* kMainStoryboard = "MainStoryboard";

void registerShellScreens();

// Makes an AppDelegate the application's delegate and launches the
// application (the screens and the registries' factories must be registered
// first; a registry holder that cannot be made stops the process here);
// returns the delegate.
std::shared_ptr<AppDelegate> runApplication(const LaunchOptions& options = {});
