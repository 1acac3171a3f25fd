// The fieldapp program: reads its options, loads the settings, starts the
// sample back end when asked, launches the application and runs the
// console's commands. app/main.cpp hands it the process's streams and the
// application's launch; tests run it in their own process with a script.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "console/Console.h"

struct FieldAppHooks {
    // Registers the screens and launches the application.
    std::function<void()> launch;
    // Delivers a push payload to the application (see Console::PushHandler);
    // empty while the application has no push entry point.
    Console::PushHandler push;
};

// Options (the first argument is not the program name):
//   --script FILE       run the commands of FILE, then quit
//   --settings FILE     the settings file to use instead of the shipped one
//   --set KEY=VALUE     override one setting (repeatable; wins over --demo);
//                       a KEY that is not a setting is refused, as is a
//                       FIELDAPP_SET_<KEY> variable of the environment
//   --data DIR          the device's data folder
//   --demo              start the sample back end and point every service at it
//   --trace             print every request sent (method and address)
//   --log               the application's log lines go to standard error
//                       (without it, to fieldapp.log in the data folder)
//   --help              the usage
// `interactive` prompts for commands (standard input is a terminal).
// Returns the process's exit status: 0; 1 when a script command failed or
// the sample back end could not start; 2 for bad options or settings.
int runFieldApp(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                const FieldAppHooks& hooks, bool interactive);

std::string fieldAppUsage();
