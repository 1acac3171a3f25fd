// Lines the map screens write to the application's log: what a screen could
// not open, and what it wrote to a part of the application not built in.
// On standard error, or to the hook when one is set (the console shows the
// lines to the person using it; tests record them).
#pragma once

#include <functional>
#include <string>

namespace MapLog {
void log(const std::string& line);
void setLogHook(std::function<void(const std::string&)> hook);
}  // namespace MapLog
