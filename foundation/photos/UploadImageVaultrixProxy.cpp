/*
 * Talks to the file-storage service: it builds requests from settings, posts for an access token,
 * and asks for a stored file's link with that token as a bearer header. Each request is created
 * first, then given its completion and error handlers, then started. Answers pass through a status
 * check and an envelope check before a value is picked out of "Results". The static token step at
 * the end runs on the shared client and leaves the token in ShareValues for later calls.
 */
#include "foundation/photos/UploadImageVaultrixProxy.h"

#include "foundation/registries/ShareValues.h"

#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/requests/PathBuilder.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/registries/Settings.h"

namespace {

// The text under the key of an object; nothing when the object lacks it or
// holds no text or number there.
std::optional<std::string> textOf(const nlohmann::json& object, const std::string& key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    // A null, boolean, array or object under the key counts as absent, so callers get nothing
    // instead of a converted text such as "null".
    if (it == object.end() || !(it->is_string() || it->is_number())) return std::nullopt;
    return RecordReaders::valueText(object, key);
}

// Returns a reference into the answer's own envelope, so the answer must outlive it. Without
// "Results" it refers to a static null value, which textOf turns into nothing.
const nlohmann::json& resultsOf(const AnswerEnvelope& answer) {
    static const nlohmann::json none;
    const nlohmann::json& envelope = answer.envelope();
    auto it = envelope.is_object() ? envelope.find("Results") : envelope.end();
    return it != envelope.end() ? *it : none;
}

}  // namespace

// Trailing slashes are stripped so the join yields one slash: a base ending in "//" plus
// "api/partner/getToken" still gives ".../api/partner/getToken". The path must come without a
// leading slash.
std::string UploadImageVaultrixProxy::serviceUrl(const std::string& path) {
    std::string base = Settings::get(SettingKey::fileStorageBaseUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + path;
}

namespace {

// Builds the POST shared by both token methods but does not start it, leaving each to attach its
// own handlers first. Settings are read on every call, so a changed key applies to the next
// request.
std::shared_ptr<BaseOperation> tokenRequest(const BaseProxy& proxy) {
    // ordered_json writes the keys in the order listed here; plain json would sort them by name.
    nlohmann::ordered_json body{{"PartnerKey", Settings::get(SettingKey::fileStoragePartnerKey)},
                                {"User", Settings::get(SettingKey::fileStoragePartnerUser)},
                                {"Client", Settings::get(SettingKey::fileStoragePartnerClient)}};
    return proxy.initHttpPOST(UploadImageVaultrixProxy::serviceUrl(UploadImageVaultrixProxy::kTokenPath),
                              proxy.writer().stringWithObject(body));
}

// Wraps the caller's handler so that an empty one is tolerated. It is called before start(), so a
// failure finds the handler in place.
void passTransportError(const std::shared_ptr<BaseOperation>& operation, BaseProxy::ErrorHandler errorHandler) {
    operation->setErrorHandler([errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
}

}  // namespace

void UploadImageVaultrixProxy::requestTokenUploadImage(TokenCompletion completion, ErrorHandler errorHandler) {
    auto operation = tokenRequest(*this);
    auto self = retainAs<UploadImageVaultrixProxy>();
    operation->setCompletionHandler([self, completion, errorHandler](const std::vector<uint8_t>& data,
                                                                      const NSHTTPURLResponse& response) {
        // The status is tested before the body is parsed, so a 500 with a readable body still goes
        // to the error callback.
        if (response.statusCode() != 200) {
            if (errorHandler) errorHandler(httpError(response.statusCode()));
            return;
        }
        AnswerEnvelope answer = AnswerEnvelope::read(data, response.statusCode());
        // A page that is not the service's envelope (a proxy's error page)
        // is a missing answer, told as such, never a code and text of "(null)".
        if (answer.isUnreadable() || !answer.hasEnvelope()) {
            if (errorHandler) errorHandler(noAnswerError());
            return;
        }
        // Tested only after the failure branches, so a caller that passed no completion still
        // hears of errors.
        if (!completion) return;
        std::optional<std::string> token;
        // Code "0" with no "Token" reaches the completion as nothing plus "0", so a caller must
        // check the token as well as the code.
        if (answer.errorCode() == "0") token = textOf(resultsOf(answer), "Token");
        completion(token, answer.errorCode(), answer.message());
    });
    passTransportError(operation, errorHandler);
    operation->start();
}

void UploadImageVaultrixProxy::requestTokenImage(TokenCompletion completion, ErrorHandler errorHandler) {
    auto operation = tokenRequest(*this);
    auto self = retainAs<UploadImageVaultrixProxy>();
    operation->setCompletionHandler([self, completion, errorHandler](const std::vector<uint8_t>& data,
                                                                      const NSHTTPURLResponse& response) {
        // checkAnswer is handed both callbacks and deals with refused answers itself, through
        // noResult(completion) or errorHandler. An empty answer therefore just returns here;
        // calling back again would report twice.
        auto answer = self->checkAnswer(data, response, noResult(completion), errorHandler);
        if (!answer || !completion) return;
        auto token = textOf(resultsOf(*answer), "Token");
        // Falls back to the answer's result() when "Results" has no usable "Token"; if both lack
        // it, the completion gets nothing with code "0".
        if (!token) token = textOf(answer->result(), "Token");
        completion(token, "0", answer->message());
    });
    passTransportError(operation, errorHandler);
    operation->start();
}

void UploadImageVaultrixProxy::getFileByKey(const std::string& token, const std::string& FileKey,
                                            LinkCompletion completion, ErrorHandler errorHandler) {
    auto operation = initHttpGET(serviceUrl(kFileByKeyPath) + "?filekey=" + PathBuilder::encodeQueryValue(FileKey));
    // Set on this operation's request, before start(), so the token is not kept in the proxy.
    operation->request()->setValue("Bearer " + token, "Authorization");
    auto self = retainAs<UploadImageVaultrixProxy>();
    operation->setCompletionHandler([self, completion, errorHandler](const std::vector<uint8_t>& data,
                                                                      const NSHTTPURLResponse& response) {
        if (response.statusCode() != 200) {
            if (errorHandler) errorHandler(httpError(response.statusCode()));
            return;
        }
        AnswerEnvelope answer = AnswerEnvelope::read(data, response.statusCode());
        if (!answer.hasEnvelope() || answer.isUnreadable()) {
            // Logs just the reason and the byte count, keeping the body out of the log.
            logDiagnostic(__func__, __LINE__,
                          std::string(answer.hasEnvelope() ? "unreadable ErrorCode" : "no ResponseResult") + " (" +
                              std::to_string(data.size()) + " bytes)");
            if (errorHandler) errorHandler(noAnswerError());
            return;
        }
        if (!completion) return;
        if (answer.errorCode() == "0") {
            // The link text is handed over whole; splitting its "|" fields is left to the caller.
            completion(textOf(resultsOf(answer), "link_download"), "0", answer.message());
        } else {
            completion(std::nullopt, answer.errorCode(), answer.message());
        }
    });
    passTransportError(operation, errorHandler);
    operation->start();
}

std::string UploadImageVaultrixProxy::noTokenText(const std::string& code, const std::string& message) {
    // These codes name no refusal: "0" arrives here when the token was missing, and an empty or
    // "(null)" code says nothing to show. Any other code goes on to outcomeText with the service's
    // message.
    if (code.empty() || code == "0" || code == "(null)") return Submission::kNotAnEnvelope;
    return Submission::outcomeText(message, Submission::Told::answer(code));
}

void UploadImageVaultrixProxy::requestAndKeepToken(std::function<void(const std::string& message)> failed) {
    // Both callbacks need the same function, so it is moved once into shared storage that lives as
    // long as either of them.
    auto report = std::make_shared<std::function<void(const std::string&)>>(std::move(failed));
    ShareValues::instance()->uploadImageVaultrixProxy()->requestTokenUploadImage(
        [report](const std::optional<std::string>& token, const std::string& code, const std::string& message) {
            // Success stores the token without calling back; `failed` is the only signal a caller
            // gets.
            if (code == "0" && token) {
                ShareValues::instance()->setTokenUploadImageVaultrix(*token);
                return;
            }
            // Every screen shows what it is given: a refusal without a
            // message still says something.
            if (*report) (*report)(noTokenText(code, message));
        },
        [report](const NSError& error) {
            if (*report) (*report)(Submission::failureText(error));
        });
}
