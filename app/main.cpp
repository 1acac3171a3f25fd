// fieldapp: runs the application on the simulated device in a terminal.
#include <iostream>
#include <string>

#include "foundation/Settings.h"
#include "platform/Dispatch.h"
#include "platform/Foundation.h"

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
    std::cout << "fieldapp: application launched\n";
    return 0;
}
