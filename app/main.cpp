// fieldapp: runs the application on the simulated device in a terminal.
#include <iostream>
#include <string>

#include "foundation/Settings.h"
#include "platform/Dispatch.h"
#include "platform/Driver.h"
#include "platform/Foundation.h"
#include "platform/ProgressHUD.h"
#include "shell/ShellScreens.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) DevicePaths::setDataRoot(argv[++i]);
        else if (arg == "--settings" && i + 1 < argc) {
            if (!Settings::loadFile(argv[++i])) {
                std::cerr << "fieldapp: cannot read settings file " << argv[i] << "\n";
                return 2;
            }
        }
    }
    RunLoop::main().adoptCurrentThread();
    registerShellScreens();
    runApplication();
    // Let the start-up requests (the version check) finish.
    RunLoop::main().runUntil([] { return ProgressHUD::visibleHUDs().empty(); }, 20.0);
    UIDriver::settle();
    std::cout << "fieldapp: application launched\n" << UIDriver().renderScreen() << "\n";
    return 0;
}
