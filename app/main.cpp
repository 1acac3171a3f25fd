// fieldapp: the application on the simulated device, used from a terminal.
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "agencies/AgencyScreens.h"
#include "checklists/building/BuildingScreens.h"
#include "checklists/container/ContainerScreens.h"
#include "checklists/hub/HubScreens.h"
#include "checklists/pop_room/PopRoomScreens.h"
#include "checklists/outdoor/OutdoorSteps.h"
#include "console/FieldApp.h"
#include "diary/DiaryScreens.h"
#include <nlohmann/json.hpp>

#include "foundation/controls/FoundationScreens.h"
#include "kpi/KpiScreens.h"
#include "map/MapScreens.h"
#include "notifications/NotificationScreens.h"
#include "notifications/NotificationServices.h"
#include "platform/maps/GMSMapView.h"
#include "platform/notifications/UserNotifications.h"
#include "platform/core/ProcessEnd.h"
#include "outside_plant/OutsidePlantScreens.h"
#include "plotting/PlottingScreens.h"
#include "qr_labels/QRLabelScreens.h"
#include "shell/AppDelegate.h"
#include "shell/ShellScreens.h"
#include "star_rating/StarRatingScreens.h"
#include "acceptance/AcceptanceScreens.h"

namespace {

// Registers every subsystem's screens, then launches the application.
void launchApplication() {
    // New register calls belong above runApplication(), so that their screens are known before the
    // application starts.
    registerFoundationScreens();
    registerShellScreens();
    registerMapScreens();
    registerPlottingScreens();
    registerChecklistHubScreens();
    registerPopRoomScreens();
    registerOutsidePlantScreens();
    registerOutdoorScreens();
    registerBuildingScreens();
    registerStarRatingScreens();
    registerAcceptanceScreens();
    registerContainerScreens();
    registerAgencyScreens();
    registerKpiScreens();
    registerNotificationServices();
    registerNotificationScreens();
    registerQRLabelScreens();
    registerDiaryScreens();
    // Set before the launch as well, so the delegate can already pass its key on to the map
    // library while starting.
    AppDelegate::setProvideMapAPIKey([](const std::string& key) { GMSServices::provideAPIKey(key); });
    runApplication();
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program name: an argc of 3 gives two arguments, an argc of 1 an empty list.
    std::vector<std::string> args(argv + 1, argv + argc);
    FieldAppHooks hooks;
    // Only stored here; no screen is registered until runFieldApp calls the hook.
    hooks.launch = launchApplication;
    // A payload typed at the console arrives as a push while the app is in front.
    hooks.push = [](const nlohmann::json& payload, std::string* why) {
        // The result and the text behind why go back to the console unchanged.
        return UserNotificationSimulator::simulateRemoteNotification(payload, false, why);
    };
    // The last argument is true when standard input is a terminal and false for a pipe or a
    // redirected file.
    int status = runFieldApp(args, std::cin, std::cout, std::cerr, hooks, isatty(STDIN_FILENO) != 0);
    // Runs after the console is done but before main returns, since static objects are destroyed
    // after that; the status is already saved and stays the exit code.
    endProcessWork();
    return status;
}
