/*
 * Builds JSON bodies for the account requests, posts them and turns the answers into completion or
 * error callbacks. Login, registerIMEI and changePassword share postChecked: checkAnswer sorts the
 * answer first, and an accepted one goes on to a lambda that fits it to the caller's completion.
 * UserToken sets up its own operation, because its answer is read by endUserToken rather than by
 * the shared check. The methods here keep no state of their own between calls; what an answer
 * needs travels in the lambdas' captures.
 */
#include "foundation/requests/UserProxy.h"

#include <nlohmann/json.hpp>

#include "foundation/records/RecordReaders.h"
#include "foundation/requests/NSDictionary.h"
#include "foundation/registries/Settings.h"
#include "foundation/records/UserRecords.h"
#include "platform/ui/Device.h"

namespace {

// Sends a POST of the main web service whose answer goes through the shared
// check; `accepted` reads an accepted answer.
void postChecked(const std::shared_ptr<UserProxy>& self, const std::string& path, const std::string& body,
                 bool emptyCookie, BaseProxy::CheckCompletion failed, BaseProxy::ErrorHandler errorHandler,
                 std::function<void(const AnswerEnvelope&)> accepted) {
    auto operation = self->initHttpPOST(path, body);
    // This has to come before start(), since the header belongs to the request being sent. Of the
    // callers here, only doLogin asks for it.
    if (emptyCookie) operation->request()->setValue("", "Cookie");
    // Capturing self holds a shared reference, so the proxy still exists when checkAnswer is
    // called on it, even if the caller has dropped its own.
    operation->setCompletionHandler([self, failed, errorHandler, accepted](const std::vector<uint8_t>& data,
                                                                            const NSHTTPURLResponse& response) {
        // An empty answer means accepted must not run; checkAnswer was handed failed and
        // errorHandler for those cases.
        if (auto answer = self->checkAnswer(data, response, failed, errorHandler)) accepted(*answer);
    });
    operation->setErrorHandler([errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    // Started last, so both handlers are in place before an answer or an error can arrive.
    operation->start();
}

}  // namespace

void UserProxy::doLogin(const std::string& username, const std::string& password, const std::string& deviceIMEI,
                        LoginCompletion completeHandler, ErrorHandler errorHandler) {
    // ordered_json writes the keys in the order listed, where plain json would sort them by name.
    nlohmann::ordered_json body{{"Username", username}, {"Password", password}, {"DeviceIMEI", deviceIMEI}};
    postChecked(retainAs<UserProxy>(), "Login", writer().stringWithObject(body), true, noResult(completeHandler),
                errorHandler, [completeHandler](const AnswerEnvelope& answer) {
                    if (completeHandler)
                        completeHandler(UserRecord::parseDataWith(answer.result()), "0", answer.message());
                });
}

void UserProxy::registerIMEI(const std::string& username, const std::string& IMEI, StatusCompletion completeHandler,
                             ErrorHandler errorHandler) {
    nlohmann::ordered_json body{{"Username", username}, {"DeviceIMEI", IMEI}};
    // StatusCompletion already takes just a code and a message, so the same callback serves
    // refused and accepted answers without an adapter.
    postChecked(retainAs<UserProxy>(), "RegisterIMEI", writer().stringWithObject(body), false, completeHandler,
                errorHandler, [completeHandler](const AnswerEnvelope& answer) {
                    if (completeHandler) completeHandler("0", answer.message());
                });
}

void UserProxy::changePassword(const std::string& password, const std::string& Newpassword,
                               TextCompletion completeHandler, ErrorHandler errorHandler) {
    nlohmann::ordered_json body{{"oldPassword", password}, {"newPassword", Newpassword}};
    // The check reports two values but TextCompletion takes three, so this adapter puts "" in the
    // result's place. The lambda itself is never empty, hence the test of completeHandler inside
    // it.
    BaseProxy::CheckCompletion failed = [completeHandler](const std::string& code, const std::string& message) {
        if (completeHandler) completeHandler("", code, message);
    };
    postChecked(retainAs<UserProxy>(), "ChangePassword", writer().stringWithObject(body), false, failed, errorHandler,
                [completeHandler](const AnswerEnvelope& answer) {
                    if (completeHandler) completeHandler("", "0", answer.message());
                });
}

void UserProxy::UserToken(const std::string& token, const std::string& username, ResultCompletion completeHandler,
                          ErrorHandler errorHandler) {
    // The keys are sent exactly as spelled, "Tocken" and "Flatform" included; respelling one
    // changes the request.
    nlohmann::ordered_json body{{"Username", username},
                                {"TrackingKey", Settings::get(SettingKey::socketTrackingKey)},
                                {"DeviceIMEI", UIDevice::currentDevice().identifierForVendor()},
                                {"Tocken", token},
                                {"Flatform", "2"}};
    // A whole URL is passed here instead of a bare method name. The slash is added here, so a base
    // setting ending in one would give "//Authenticate".
    auto operation =
        initHttpPOST(Settings::get(SettingKey::socketServerBaseUrl) + "/Authenticate", writer().stringWithObject(body));
    operation->request()->setValue(Settings::get(SettingKey::socketTrackingHeader), "TrackingKey");
    auto self = retainAs<UserProxy>();
    operation->setCompletionHandler([self, completeHandler, errorHandler](const std::vector<uint8_t>& data,
                                                                           const NSHTTPURLResponse& response) {
        self->endUserToken(data, response, completeHandler, errorHandler);
    });
    operation->setErrorHandler([errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    operation->start();
}

void UserProxy::endUserToken(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                             const ResultCompletion& completionHandler, const ErrorHandler& errorHandler) {
    // The status is tested before the body is parsed: a 500 carrying a valid "Result" still ends
    // in the error callback.
    if (response.statusCode() != 200) {
        if (errorHandler) errorHandler(httpError(response.statusCode()));
        return;
    }
    auto body = parser().objectWithData(data);
    // Only the presence of "Result" is required, so a null value passes and reaches the completion
    // as JSON null.
    if (!body || !body->is_object() || !body->contains("Result")) {
        // The log gets the answer's size, none of its text.
        logDiagnostic(__func__, __LINE__, "no Result (" + std::to_string(data.size()) + " bytes)");
        if (errorHandler) errorHandler(noAnswerError());
        return;
    }
    auto code = NSDictionary::codeForKey(*body, "ErrorCode");
    if (!code) {
        logDiagnostic(__func__, __LINE__, "unreadable ErrorCode (" + std::to_string(data.size()) + " bytes)");
        if (errorHandler) errorHandler(noAnswerError());
        return;
    }
    // With code "0" any "Message" sent is dropped; another readable code, say "5", still goes to
    // the completion, with its message and "Result", not to the error callback.
    std::string message = *code == "0" ? "" : RecordReaders::valueText(*body, "Message");
    if (completionHandler) completionHandler(body->at("Result"), *code, message);
}
