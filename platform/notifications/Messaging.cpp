/*
 * Keeps the state of a simulated push-messaging service in one process-wide hub guarded by a
 * single mutex, with Messaging as a stateless face over it. Telling the delegate needs a
 * configured service, a token and a live delegate, so whichever of these arrives last triggers the
 * announcement. Calls read or copy what they need under the mutex and release it before delegate
 * or completion code runs on the main queue, so that code may call back into Messaging.
 */
#include "platform/notifications/Messaging.h"

#include <mutex>
#include <random>

#include "platform/core/Dispatch.h"

void MessagingDelegate::messaging(Messaging&, const std::string&) {}
void MessagingDelegate::didRefreshRegistrationToken(Messaging&, const std::string&) {}

namespace {

struct MessagingHub {
    std::mutex mutex;
    bool configured = false;
    std::weak_ptr<MessagingDelegate> delegate;
    std::optional<std::vector<uint8_t>> apnsToken;
    // May be set while the service is still unconfigured; configure() then keeps it instead of
    // generating one.
    std::optional<std::string> token;
    std::optional<NSError> tokenError;
    // Work posted before a reset belongs to the old device and is dropped.
    MainQueueEra era;

    static MessagingHub& shared() {
        static MessagingHub hub;
        return hub;
    }

    void post(std::function<void()> work) { era.post(std::move(work)); }

    // Tells the delegate of the token (and, when it replaced one, of the
    // refresh) on the main queue.
    void announce(const std::string& value, bool replaced) {
        // The value is captured now, but the delegate is looked up when the work runs: one set in
        // between hears this token, and one destroyed in between hears nothing.
        post([value, replaced] {
            std::shared_ptr<MessagingDelegate> target;
            {
                auto& hub = shared();
                std::lock_guard<std::mutex> lock(hub.mutex);
                if (!hub.configured) return;
                // The strong reference keeps the delegate alive through both calls below.
                target = hub.delegate.lock();
            }
            if (!target) return;
            target->messaging(Messaging::messaging(), value);
            if (replaced) target->didRefreshRegistrationToken(Messaging::messaging(), value);
        });
    }
};

// A registration token of the form the service issues: an instance part,
// a colon and a long random part.
std::string generatedToken() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device device;
    std::mt19937_64 engine(device());
    // Both bounds are inclusive and sizeof counts the terminating null: 65 bytes hold 64
    // characters, so the last valid index is 65 - 2 = 63.
    std::uniform_int_distribution<size_t> pick(0, sizeof(kAlphabet) - 2);
    std::string token;
    for (int i = 0; i < 22; ++i) token += kAlphabet[pick(engine)];
    token += ':';
    for (int i = 0; i < 140; ++i) token += kAlphabet[pick(engine)];
    return token;
}

}  // namespace

Messaging& Messaging::messaging() {
    static Messaging instance;
    return instance;
}

void Messaging::configure() {
    auto& hub = MessagingHub::shared();
    std::string token;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        if (hub.configured) return;
        hub.configured = true;
        if (!hub.token) hub.token = generatedToken();
        // The token stays stored without being told; setDelegate() announces it once there is
        // someone to hear it.
        if (hub.delegate.expired()) return;
        token = *hub.token;
    }
    hub.announce(token, false);
}

bool Messaging::isConfigured() const {
    auto& hub = MessagingHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.configured;
}

void Messaging::setDelegate(std::weak_ptr<MessagingDelegate> delegate) {
    auto& hub = MessagingHub::shared();
    std::string token;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        hub.delegate = std::move(delegate);
        // Passing an empty pointer clears the delegate and ends here. Setting the same live
        // delegate again tells it the token again.
        if (!hub.configured || !hub.token || hub.delegate.expired()) return;
        token = *hub.token;
    }
    hub.announce(token, false);
}

std::shared_ptr<MessagingDelegate> Messaging::delegate() const {
    auto& hub = MessagingHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.delegate.lock();
}

void Messaging::setAPNSToken(const std::vector<uint8_t>& token) {
    auto& hub = MessagingHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // Only stored for APNSToken(); the registration token does not depend on it.
    hub.apnsToken = token;
}

std::optional<std::vector<uint8_t>> Messaging::APNSToken() const {
    auto& hub = MessagingHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.apnsToken;
}

std::optional<std::string> Messaging::currentToken() const {
    auto& hub = MessagingHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    return hub.token;
}

void Messaging::tokenWithCompletion(
    std::function<void(const std::optional<std::string>& token, const std::optional<NSError>& error)> completion) {
    auto& hub = MessagingHub::shared();
    // The state is read when the work runs, not when the question is asked, so a configure() made
    // in between still counts.
    hub.post([completion] {
        auto& hub = MessagingHub::shared();
        std::optional<std::string> token;
        std::optional<NSError> error;
        {
            std::lock_guard<std::mutex> lock(hub.mutex);
            // The order decides which error wins: an unconfigured service reports that even if a
            // token was already issued, and a simulated error hides an existing token.
            if (!hub.configured) {
                error = NSError::errorWithDomain(MessagingErrorDomain, MessagingErrorNotConfigured,
                                                 {{NSLocalizedDescriptionKey, "The messaging service is not configured"}});
            } else if (hub.tokenError) {
                error = hub.tokenError;
            } else if (!hub.token) {
                error = NSError::errorWithDomain(MessagingErrorDomain, MessagingErrorNoToken,
                                                 {{NSLocalizedDescriptionKey, "No registration token yet"}});
            } else {
                token = hub.token;
            }
        }
        if (completion) completion(token, error);
    });
}

namespace MessagingSimulator {

void reset() {
    auto& hub = MessagingHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    hub.era.newEra();
    hub.configured = false;
    hub.delegate.reset();
    hub.apnsToken.reset();
    hub.token.reset();
    hub.tokenError.reset();
}

void issueNewToken(const std::string& token) {
    auto& hub = MessagingHub::shared();
    bool replaced;
    {
        std::lock_guard<std::mutex> lock(hub.mutex);
        // True only when a different token existed: issuing "a", "b", "b" on a fresh hub gives
        // false, true, false. The repeated "b" is still announced, just not as a refresh.
        replaced = hub.token.has_value() && *hub.token != token;
        hub.token = token;
        // Before configuration the token is told once a delegate is set.
        if (!hub.configured) return;
    }
    hub.announce(token, replaced);
}

void setTokenError(const std::optional<NSError>& error) {
    auto& hub = MessagingHub::shared();
    std::lock_guard<std::mutex> lock(hub.mutex);
    // Consulted by tokenWithCompletion() alone; currentToken() and announcements go on as before.
    // It stays in force until replaced, cleared with none, or reset.
    hub.tokenError = error;
}

}  // namespace MessagingSimulator
