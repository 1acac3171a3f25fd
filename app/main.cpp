// fieldapp: the application on the simulated device, used from a terminal.
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "console/FieldApp.h"
#include "foundation/FoundationScreens.h"
#include "shell/ShellScreens.h"

namespace {

// Registers every subsystem's screens, then launches the application.
void launchApplication() {
    registerFoundationScreens();
    registerShellScreens();
    runApplication();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    FieldAppHooks hooks;
    hooks.launch = launchApplication;
    return runFieldApp(args, std::cin, std::cout, std::cerr, hooks, isatty(STDIN_FILENO) != 0);
}
