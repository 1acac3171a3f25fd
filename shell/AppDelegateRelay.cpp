// AppDelegate: the live-position relay (authentication at the socket
// server, the Socket.IO socket, the position emits).
#include <cmath>
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "foundation/requests/BaseProxy.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/records/UserRecords.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/socketio/SocketIO.h"
#include "shell/AppDelegate.h"

namespace {

constexpr const char* kDeviceTokenKey = "deviceToken";
constexpr const char* kSessionKey = "sessionID";
constexpr const char* kNamespace = "/user";
constexpr const char* kLocationEvent = "location";
// A fix taken further from now than this (whole seconds) is not sent.
constexpr long long kFreshFixSeconds = 14;

}  // namespace

void AppDelegate::UserToken() {
    auto deviceToken = NSUserDefaults::standardUserDefaults().stringForKey(kDeviceTokenKey);
    if (!deviceToken) return;
    auto stored = VeveHelper::getUserDefaultInfo();
    std::string userName = stored ? stored->username() : "";
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    ShareData::instance()->userProxy()->UserToken(
        *deviceToken, userName,
        [weak](const nlohmann::json& result, const std::string& code, const std::string&) {
            auto self = weak.lock();
            if (!self || code != "0") return;
            std::optional<std::string> sessionID;
            if (result.is_object() && result.contains(kSessionKey) && !result.at(kSessionKey).is_null()) {
                sessionID = RecordReaders::valueText(result, kSessionKey);
            }
            self->createSocket(sessionID);
        },
        [](const NSError& error) {
            // An answer without "Result" is no verdict on the session: it
            // changes nothing.
            if (error.domain == NoAnswerErrorDomain) return;
            auto& defaults = NSUserDefaults::standardUserDefaults();
            defaults.setString(kSessionKey, "");
            defaults.synchronize();
        });
}

void AppDelegate::createSocket(const std::optional<std::string>& sessionID) {
    if (sessionID && sessionID->empty()) return;
    std::map<std::string, std::string> query;
    if (sessionID) query[kSessionKey] = *sessionID;
    SocketIOClientConfig config;
    config.reconnects = true;
    config.reconnectAttempts = -1;
    config.reconnectWait = 1.0;
    config.reconnectWaitMax = 5.0;
    config.timeout = 20.0;
    config.forcePolling = false;
    config.forceWebsockets = false;
    auto socket = std::make_shared<SocketIOClient>(Settings::get(SettingKey::socketServerBaseUrl), kNamespace,
                                                   std::move(query), config);
    socket->connect();
    std::shared_ptr<SocketIOClient> previous;
    {
        std::lock_guard<std::mutex> lock(socketMutex_);
        previous = std::move(socket_);
        socket_ = socket;
    }
    if (previous) previous->disconnect();
    std::cerr << "Is connected and authorized.\n";
    socketIsConnected_ = true;
    startStandardUpdates();
}

std::shared_ptr<SocketIOClient> AppDelegate::socket() const {
    std::lock_guard<std::mutex> lock(socketMutex_);
    return socket_;
}

void AppDelegate::locationManager(CLLocationManager& manager, const std::vector<CLLocation>& didUpdateLocations) {
    if (didUpdateLocations.empty()) return;
    const CLLocation& newest = didUpdateLocations.back();
    // Whole seconds between the fix and now, either way; the difference is
    // taken to the microsecond first, so that the rounding of two large
    // times cannot turn 15 s into 14.9999999 s.
    double difference = std::round((newest.timestamp() - Clock::wallTime()) * 1e6) / 1e6;
    long long age = std::llabs(static_cast<long long>(std::trunc(difference)));
    if (age > kFreshFixSeconds || !socketIsConnected_) return;
    auto target = socket();
    if (!target) return;
    CLLocation position = manager.location().value_or(newest);
    char text[96];
    std::snprintf(text, sizeof text, "%.10f,%.10f", position.coordinate().latitude, position.coordinate().longitude);
    target->emit(kLocationEvent, {text});
}
