/*
 * Holds one rule and one watch for the process behind a single mutex, and asks whichever is
 * installed at that moment.
 */
#include "foundation/requests/RequestGate.h"

#include <mutex>

namespace {

std::mutex& gateMutex() {
    // Never freed, so threads still running at process end find it intact.
    static auto* mutex = new std::mutex;
    return *mutex;
}

RequestGate::Rule& gateRule() {
    static auto* rule = new RequestGate::Rule;
    return *rule;
}

RequestGate::Watch& gateWatch() {
    static auto* watch = new RequestGate::Watch;
    return *watch;
}

}  // namespace

void RequestGate::set(Rule rule) {
    std::lock_guard<std::mutex> lock(gateMutex());
    gateRule() = std::move(rule);
}

std::optional<std::string> RequestGate::refusal() {
    Rule rule;
    {
        std::lock_guard<std::mutex> lock(gateMutex());
        rule = gateRule();
    }
    // Called on a copy, outside the lock, so the rule may itself call set or watch without
    // deadlock.
    if (!rule) return std::nullopt;
    return rule();
}

void RequestGate::watch(Watch watch) {
    std::lock_guard<std::mutex> lock(gateMutex());
    gateWatch() = std::move(watch);
}

std::function<void()> RequestGate::leaving() {
    Watch watch;
    {
        std::lock_guard<std::mutex> lock(gateMutex());
        watch = gateWatch();
    }
    if (!watch) return nullptr;
    return watch();
}
