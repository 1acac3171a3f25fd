// The device's push registration once a user has signed in, and the
// registration of its messaging token with the notification service.
//
// The notification service's client belongs to the notification centre,
// which installs the token request at start-up (setTokenRequest); until one
// is installed the sign-in screen sends nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

struct NSError;
class LoginViewController;

namespace PushRegistration {

// Where the device's push token is kept (user defaults) and the notification
// posted when a new one arrives.
inline constexpr const char* kTokenKey = "token_firebase";
inline constexpr const char* kTokenNotification = "FCMToken";


// completion(token returned by the service, code, message).
using Completion = std::function<void(const std::string& token, const std::string& code, const std::string& message)>;
using ErrorHandler = std::function<void(const NSError& error)>;
// Sends the stored token "token_firebase" with the signed-in user's name.
using Request = std::function<void(Completion completion, ErrorHandler errorHandler)>;

void setTokenRequest(Request request);
// Asks the installed request; false (and no callback) when none is installed.
bool updateToken(Completion completion, ErrorHandler errorHandler);

// After a successful sign-in: the application registers for push messages
// (AppDelegate::registerPushNotification) and the sign-in screen registers
// the messaging token with the notification service
// (LoginViewController::updateToken) at once when a token is stored, else
// once the messaging service hands one over ("FCMToken"). A later sign-in
// replaces a registration still waiting for its token.
void didSignIn(const std::shared_ptr<LoginViewController>& login);

}  // namespace PushRegistration
