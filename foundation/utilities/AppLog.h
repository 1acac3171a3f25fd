// The application's log of what the user should learn beside the screen:
// what a menu entry or a screen could not open, and what was written to a
// part of the application not built in. On standard error, or to the hook
// when one is set (the console shows the lines to the person using it;
// tests record them).
#pragma once

#include <functional>
#include <string>

namespace AppLog {
void log(const std::string& line);
void setLogHook(std::function<void(const std::string&)> hook);
}  // namespace AppLog
