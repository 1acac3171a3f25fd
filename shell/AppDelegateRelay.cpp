// AppDelegate: the live-position relay (authentication at the socket
// server, the Socket.IO socket, the position emits).
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "foundation/requests/BaseProxy.h"
#include "foundation/utilities/AppLog.h"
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
    // Reports of a socket that has been replaced since change nothing. The
    // client's reports never carry the query, so the session id stays out
    // of the log.
    std::weak_ptr<AppDelegate> weakSelf = shared_from_this();
    std::weak_ptr<SocketIOClient> weakSocket = socket;
    auto current = [weakSelf, weakSocket]() -> std::shared_ptr<AppDelegate> {
        auto self = weakSelf.lock();
        auto reporting = weakSocket.lock();
        return self && reporting && self->socket() == reporting ? self : nullptr;
    };
    socket->onConnect([current] {
        auto self = current();
        if (!self) return;
        AppLog::log("Is connected and authorized.");
        self->socketIsConnected_ = true;
    });
    socket->onError([current](const std::string& message) {
        if (current()) AppLog::log("Live position socket: " + message);
    });
    socket->onDisconnect([current](const std::string& reason) {
        auto self = current();
        if (!self) return;
        AppLog::log("Live position socket disconnected: " + reason);
        // Any other loss is reconnected by the socket, which keeps the
        // positions emitted meanwhile (a bounded number) for the connection
        // to come; a removal by the server ends it for good.
        if (reason == "io server disconnect") self->socketIsConnected_ = false;
    });
    std::shared_ptr<SocketIOClient> previous;
    {
        std::lock_guard<std::mutex> lock(socketMutex_);
        previous = std::move(socket_);
        socket_ = socket;
    }
    socketIsConnected_ = false;
    socket->connect();
    if (previous) previous->disconnect();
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
