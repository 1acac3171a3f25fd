#include "foundation/utilities/AppLog.h"

#include <iostream>

namespace {
std::function<void(const std::string&)>& hook() {
    static std::function<void(const std::string&)> h;
    return h;
}
}  // namespace

void AppLog::log(const std::string& line) {
    if (hook()) hook()(line);
    else std::cerr << line << "\n";
}

void AppLog::setLogHook(std::function<void(const std::string&)> h) { hook() = std::move(h); }
