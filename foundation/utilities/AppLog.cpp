#include "foundation/utilities/AppLog.h"

#include <iostream>

namespace {
// Never destroyed: what is released as the process ends still logs.
std::function<void(const std::string&)>& hook() {
    static auto* h = new std::function<void(const std::string&)>();
    return *h;
}
}  // namespace

void AppLog::log(const std::string& line) {
    if (hook()) hook()(line);
    else std::cerr << line << "\n";
}

void AppLog::setLogHook(std::function<void(const std::string&)> h) { hook() = std::move(h); }
