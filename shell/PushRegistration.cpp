/*
 * Connects a finished sign-in to the registration of the device's messaging token. didSignIn
 * either calls the screen's updateToken at once or parks an observer until a token arrives;
 * updateToken then goes through the installed request and, on success, writes the returned token
 * into the stored login record. The request slot is shared and guarded by a mutex.
 */
#include "shell/PushRegistration.h"

#include <mutex>

#include "foundation/records/UserRecords.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/Foundation.h"
#include "platform/ui/UIApplication.h"
#include "shell/AppDelegate.h"
#include "shell/LoginViewController.h"

namespace {

std::mutex gRequestMutex;
PushRegistration::Request& installedRequest() {
    static PushRegistration::Request request;
    return request;
}

// Owner of the observer that waits for the first token after a sign-in.
const int kWaitingForToken = 0;

}  // namespace

void PushRegistration::setTokenRequest(Request request) {
    std::lock_guard<std::mutex> lock(gRequestMutex);
    installedRequest() = std::move(request);
}

bool PushRegistration::updateToken(Completion completion, ErrorHandler errorHandler) {
    Request request;
    {
        std::lock_guard<std::mutex> lock(gRequestMutex);
        request = installedRequest();
    }
    if (!request) return false;
    request(std::move(completion), std::move(errorHandler));
    return true;
}

void PushRegistration::didSignIn(const std::shared_ptr<LoginViewController>& login) {
    if (auto application = AppDelegate::shared()) application->registerPushNotification(UIApplication::sharedApplication());
    if (!login) return;
    auto& centre = NSNotificationCenter::defaultCenter();
    // Dropped before the stored token is checked, so a wait left by an earlier sign-in cannot fire
    // later, whichever branch follows.
    centre.removeObserverOwner(&kWaitingForToken);
    auto stored = NSUserDefaults::standardUserDefaults().stringForKey(PushRegistration::kTokenKey);
    if (stored && !stored->empty()) {
        login->updateToken();
        return;
    }
    // The first sign-in on this device: the messaging service has not handed
    // a token over yet.
    centre.addObserverForName(
        PushRegistration::kTokenNotification,
        [login](const NSNotification&) {
            // One-shot: the observer goes before the update, so a later token notification does
            // not call this screen again. Until then the closure's shared pointer keeps the login
            // screen alive.
            NSNotificationCenter::defaultCenter().removeObserverOwner(&kWaitingForToken);
            login->updateToken();
        },
        &kWaitingForToken);
}

void LoginViewController::updateToken() {
    bool asked = PushRegistration::updateToken(
        [](const std::string& token, const std::string& code, const std::string&) {
            if (code != "0") return;
            // The login record of the notification service: the user and the
            // token it knows; never the password.
            auto stored = VeveHelper::getUserDefaultInfo();
            // Built from scratch, so only the name and token are set here; without a stored login
            // the name is empty.
            UserDefaultInfoModel record;
            record.setUsername(stored ? stored->username() : "");
            record.setToken(token);
            record.saveCustomObject();
        },
        [](const NSError&) {});
    if (!asked) AppLog::log("updateToken: no notification service in this build; the push token is not registered");
}
