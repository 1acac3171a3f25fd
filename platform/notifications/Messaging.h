// The push-messaging service of the device as the application sees it: it
// is configured once, takes the device token of the platform's remote
// notification registration, and issues a registration token that the
// application hands to its own notification service. The token is told to
// the delegate each time the service issues one and whenever a delegate is
// set while a token exists; the simulation (MessagingSimulator) makes the
// service issue a new token, or fail to give one.
//
// Every delegate call and completion runs on the main queue, never inside
// the call that caused it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/NSError.h"

class Messaging;

// The error domain of the messaging service.
inline constexpr const char* MessagingErrorDomain = "MessagingErrorDomain";
enum MessagingErrorCode : long {
    MessagingErrorNotConfigured = 1,
    MessagingErrorNoToken = 2,
};

class MessagingDelegate {
public:
    virtual ~MessagingDelegate() = default;
    // The current registration token (a new one, or the one that exists when
    // the delegate is set).
    virtual void messaging(Messaging& messaging, const std::string& didReceiveRegistrationToken);
    // Older form, told when a token replaces an earlier one.
    virtual void didRefreshRegistrationToken(Messaging& messaging, const std::string& fcmToken);
};

class Messaging {
public:
    static Messaging& messaging();

    // Configures the service with the application's default configuration;
    // a token is issued when none exists yet. Configuring again does nothing.
    void configure();
    bool isConfigured() const;

    // Held weakly.
    void setDelegate(std::weak_ptr<MessagingDelegate> delegate);
    std::shared_ptr<MessagingDelegate> delegate() const;

    // The device token of the platform's remote notification registration.
    void setAPNSToken(const std::vector<uint8_t>& token);
    std::optional<std::vector<uint8_t>> APNSToken() const;

    // The current registration token, none before one is issued.
    std::optional<std::string> currentToken() const;
    // Asks for the current token: the token, or an error (not configured,
    // no token, or the error the simulation was told to give).
    void tokenWithCompletion(
        std::function<void(const std::optional<std::string>& token, const std::optional<NSError>& error)> completion);

private:
    Messaging() = default;
};

namespace MessagingSimulator {
// An unconfigured service without token or delegate; tokens are generated.
void reset();
// The service issues this token (replacing the current one); a configured
// service tells its delegate.
void issueNewToken(const std::string& token);
// Token requests fail with this error (none: they succeed).
void setTokenError(const std::optional<NSError>& error);
}  // namespace MessagingSimulator
