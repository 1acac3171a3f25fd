// The sample back end of `fieldapp --demo`: DemoService on a free port of
// 127.0.0.1, in a thread of its own, until stop() or destruction.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "demo/DemoService.h"

class DemoServer {
public:
    DemoServer();
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Loads the data folder and starts listening. False, with the reason,
    // when the data cannot be read or no port can be had.
    bool start(const std::string& dataDir = DemoService::defaultDataDir(), std::string* why = nullptr);
    void stop();
    bool isRunning() const;

    // "http://127.0.0.1:<port>"; empty before start().
    std::string baseUrl() const;
    int port() const;
    // The base address of one service (its setting's value while pointed here).
    std::string serviceUrl(const DemoServiceMount& mount) const;

    // Points the setting of every service's base address at this server
    // (run-time overrides, so --set given later still wins).
    void pointSettingsAtSelf() const;

    const std::vector<DemoAccount>& accounts() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
