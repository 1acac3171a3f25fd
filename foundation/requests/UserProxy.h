// The sign-in client of the main web service and the socket server's
// authentication.
//
// "Login" and "ChangePassword" carry passwords: their bodies never reach a
// log. "Login" goes out with the header "Cookie" set to the empty text, so a
// new sign-in never rides on an old session; the session cookies its answer
// sets are kept and go with the requests that follow.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/requests/BaseProxy.h"

class UserRecord;

class UserProxy : public BaseProxy {
public:
    using LoginCompletion =
        std::function<void(std::shared_ptr<UserRecord> record, const std::string& code, const std::string& message)>;
    // The answer carries no result: the code and the message only.
    using StatusCompletion = std::function<void(const std::string& code, const std::string& message)>;
    using TextCompletion =
        std::function<void(const std::string& result, const std::string& code, const std::string& message)>;
    using ResultCompletion =
        std::function<void(const nlohmann::json& result, const std::string& code, const std::string& message)>;

    // POST "Login" with {"Username", "Password", "DeviceIMEI"}. Code "0":
    // completion(the user of "Result", "0", message); other codes
    // completion(nothing, code, message); the rest as the shared check says
    // (BaseProxy.h); a transport failure goes to the error callback.
    void doLogin(const std::string& username, const std::string& password, const std::string& deviceIMEI,
                 LoginCompletion completeHandler, ErrorHandler errorHandler);
    // POST "RegisterIMEI" with {"Username", "DeviceIMEI"}; completion(code,
    // message) for every enveloped answer.
    void registerIMEI(const std::string& username, const std::string& IMEI, StatusCompletion completeHandler,
                      ErrorHandler errorHandler);
    // POST "ChangePassword" with {"oldPassword", "newPassword"};
    // completion("", code, message) for every enveloped answer.
    void changePassword(const std::string& password, const std::string& Newpassword, TextCompletion completeHandler,
                        ErrorHandler errorHandler);

    // POST to the socket server's "/Authenticate" (setting
    // socketServerBaseUrl) with the headers Content-Type "application/json"
    // and "TrackingKey" (setting socketTrackingHeader) and the body
    // {"Username", "TrackingKey" (setting socketTrackingKey), "DeviceIMEI"
    // (the per-device identifier), "Tocken" (the device token), "Flatform":
    // "2"}; the answer is read by endUserToken.
    void UserToken(const std::string& token, const std::string& username, ResultCompletion completeHandler,
                   ErrorHandler errorHandler);
    // Reads the socket server's answer (no envelope: "Result", "ErrorCode" and
    // "Message" at the top). Status other than 200: the error callback with
    // an "HTTPDOMAIN" error of the status. Status 200 with "Result":
    // completion(Result, code, "" for code "0", else the message). Anything
    // else (no "Result", not JSON, a code that cannot be read as
    // NSDictionary::codeForKey says): the error callback with
    // BaseProxy::noAnswerError().
    void endUserToken(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                      const ResultCompletion& completionHandler, const ErrorHandler& errorHandler);
};
