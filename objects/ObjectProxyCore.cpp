/*
 * Turns an operation name with its arguments or JSON body into a started request, and turns what
 * comes back into one callback. GET and POST both meet in startRequest, which attaches the
 * handlers through readAnswerOf, records the operation and only then starts it. An answer passes
 * through endAnswer and a transport failure through transportFailure, and both end in deliver,
 * which picks the callback from the outcome. The gateway token takes a separate path with its own
 * end step, because its body is plain text and not an answer envelope.
 */
#include "objects/ObjectProxyCore.h"

#include <nlohmann/json.hpp>

#include "foundation/utilities/Crypto.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/registries/Settings.h"
#include "foundation/helper/VeveHelper.h"
#include "objects/ObjectPaths.h"
#include "platform/core/Dispatch.h"

ObjectProxyCore::ObjectProxyCore() = default;

std::shared_ptr<BaseOperation> ObjectProxyCore::httpGet(const std::string& fullAddress) const {
    return BaseOperation::initHttpGET(fullAddress);
}

std::shared_ptr<BaseOperation> ObjectProxyCore::httpGet(const std::string& operation,
                                                        const std::vector<std::string>& arguments,
                                                        AnswerPattern pattern, AnswerReader onAccepted,
                                                        RefusalHandler onRefused, ErrorHandler error) {
    std::vector<PathArgument> segments;
    // One rule is looked up per operation and given to each argument. A call whose arguments need
    // different rules has to use httpGetWithRules directly.
    SlashRule rule = ObjectPaths::slashRule(operation);
    for (const auto& argument : arguments) segments.push_back(PathArgument{argument, rule});
    return httpGetWithRules(operation, segments, pattern, std::move(onAccepted), std::move(onRefused),
                            std::move(error));
}

void ObjectProxyCore::readAnswerOf(const std::shared_ptr<BaseOperation>& request, AnswerPattern pattern,
                                   AnswerReader onAccepted, RefusalHandler onRefused, ErrorHandler error,
                                   std::shared_ptr<const void> keeper) {
    // keeper is captured but not used: holding it in both handlers keeps its object alive as long
    // as the request holds them. The callbacks are copied, since either handler may be the one
    // that runs.
    request->setCompletionHandler([keeper, pattern, onAccepted, onRefused, error](
                                      const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
        endAnswer(data, response, pattern, onAccepted, onRefused, error);
    });
    // The failure is first made into an outcome, so that deliver decides about alerts and
    // callbacks for it just as for a received answer.
    request->setErrorHandler([keeper, onAccepted, onRefused, error](const NSError& failure) {
        deliver(AnswerPatterns::transportFailure(failure), onAccepted, onRefused, error);
    });
}

namespace {

// Wires one request to the client's end step and starts it.
std::shared_ptr<BaseOperation> startRequest(const std::shared_ptr<ObjectProxyCore>& self,
                                            const std::shared_ptr<BaseOperation>& operation, AnswerPattern pattern,
                                            ObjectProxyCore::AnswerReader onAccepted,
                                            ObjectProxyCore::RefusalHandler onRefused,
                                            ObjectProxyCore::ErrorHandler error) {
    // The handlers must be set before start(), or an early answer could find none. Passing self as
    // keeper lets the caller drop the client while the request is still running.
    ObjectProxyCore::readAnswerOf(operation, pattern, std::move(onAccepted), std::move(onRefused), std::move(error),
                                  self);
    self->setCallOp(operation);
    operation->start();
    return operation;
}

}  // namespace

std::shared_ptr<BaseOperation> ObjectProxyCore::httpGetWithRules(const std::string& operation,
                                                                 const std::vector<PathArgument>& arguments,
                                                                 AnswerPattern pattern, AnswerReader onAccepted,
                                                                 RefusalHandler onRefused, ErrorHandler error) {
    // PathBuilder joins and encodes the segments here, so callers hand over raw, unencoded
    // arguments.
    auto request = BaseOperation::initHttpGET(PathBuilder::operationPath(operation, arguments));
    return startRequest(retainAs<ObjectProxyCore>(), request, pattern, std::move(onAccepted), std::move(onRefused),
                        std::move(error));
}

std::shared_ptr<BaseOperation> ObjectProxyCore::httpPost(const std::string& operation, std::string jsonBody,
                                                         AnswerPattern pattern, AnswerReader onAccepted,
                                                         RefusalHandler onRefused, ErrorHandler error) {
    // The operation name is used as it is, without PathBuilder, because the arguments of a POST
    // travel in the body.
    auto request = BaseOperation::initHttpPOST(operation, std::move(jsonBody));
    return startRequest(retainAs<ObjectProxyCore>(), request, pattern, std::move(onAccepted), std::move(onRefused),
                        std::move(error));
}

void ObjectProxyCore::endAnswer(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                AnswerPattern pattern, const AnswerReader& onAccepted, const RefusalHandler& onRefused,
                                const ErrorHandler& error) {
    // items() may be null, for readers that take the result from the envelope alone. Otherwise the
    // list objects are handed over during this read, before onAccepted runs.
    AnswerOutcome outcome = AnswerPatterns::read(pattern, response.statusCode(), data, onAccepted.items());
    // Refused without an answer means that no envelope could be read from the body. Only this case
    // is logged; a refusal that carries an envelope explains itself through its code and message.
    if (outcome.kind == AnswerOutcome::Kind::refused && !outcome.answer) {
        // The body itself is not logged: it may carry what never belongs in
        // a log.
        logDiagnostic(__func__, __LINE__,
                      "no ResponseResult (" + std::to_string(data.size()) + " bytes) from " +
                          HttpTransport::redactedUrl(response.URL()));
    }
    deliver(outcome, onAccepted, onRefused, error);
}

void ObjectProxyCore::deliver(const AnswerOutcome& outcome, const AnswerReader& onAccepted,
                              const RefusalHandler& onRefused, const ErrorHandler& error) {
    switch (outcome.kind) {
        case AnswerOutcome::Kind::accepted:
            // An accepted outcome has to carry its answer, as it is dereferenced unchecked. An
            // empty reader is allowed and then the answer is dropped.
            if (onAccepted) onAccepted(*outcome.answer);
            return;
        case AnswerOutcome::Kind::refused:
            // The session check comes first, but it doesn't replace the callback: onRefused still
            // runs, so the caller can end its waiting state.
            if (outcome.opensSessionPrompt) VeveHelper::checkSessionReLogin(outcome.message);
            if (onRefused) onRefused(outcome.code, outcome.message);
            return;
        case AnswerOutcome::Kind::failed:
            // The caller hears at once; the alert is for the user only and
            // may not be shown at all (another alert is up).
            if (outcome.showsHttpAlert) {
                VeveHelper::showAnswerAlert(AnswerPatterns::kAlertTitle, outcome.error.localizedDescription(),
                                            AnswerPatterns::kAlertButton);
            }
            BaseProxy::fail(error, outcome.error);
            return;
    }
}

void ObjectProxyCore::dispatchError(ErrorHandler error, const NSError& failure) {
    // failure is captured by value because the caller's error is often a local that is gone when
    // the block runs, as in getListContractWithRegionId.
    dispatchMainAsync([error = std::move(error), failure] {
        if (error) error(failure);
    });
}

std::string ObjectProxyCore::jsonBody(const nlohmann::ordered_json& body) const {
    // ordered_json keeps the keys in insertion order, where plain json would sort them by name.
    return writer().stringWithObject(body);
}

// ==== API gateway token ======================================================

void ObjectProxyCore::requestToken(TokenCompletion completion, ErrorHandler errorHandler) {
    std::string base = Settings::get(SettingKey::apiGatewayBaseUrl);
    // Makes the address end in exactly one added slash when it has none: "host/api" and
    // "host/api/" both lead to "host/api/token/GenerateToken". The empty test comes first because
    // back() on an empty string is undefined.
    if (base.empty() || base.back() != '/') base += "/";
    auto operation = BaseOperation::initHttpGET(base + "token/GenerateToken");
    // HTTP Basic joins user and password with a colon and encodes the pair in Base64: "user:pass"
    // becomes "dXNlcjpwYXNz". The receiver splits at the first colon, so the user name can't
    // contain one.
    std::string credential = Settings::get(SettingKey::apiGatewayBasicUser) + ":" +
                             Settings::get(SettingKey::apiGatewayBasicPassword);
    operation->request()->setValue(
        "Basic " + Crypto::base64Encode(Crypto::Bytes(credential.begin(), credential.end())), "Authorization");
    // The handlers capture only the two callbacks and call a static end step, so they don't depend
    // on this client still existing.
    operation->setCompletionHandler([completion, errorHandler](const std::vector<uint8_t>& data,
                                                               const NSHTTPURLResponse& response) {
        endRequestToken(data, response, completion, errorHandler);
    });
    // Transport errors go straight to the caller, without the outcome and alert steps that deliver
    // applies to the other requests.
    operation->setErrorHandler([errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    operation->start();
}

void ObjectProxyCore::endRequestToken(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                      const TokenCompletion& completion, const ErrorHandler& error) {
    // Only 200 counts as success; even another 2xx status such as 204 ends in the error callback.
    if (response.statusCode() != 200) {
        if (error) error(httpError(response.statusCode()));
        return;
    }
    // The bytes are copied unparsed, so a body of "abc" in double quotes gives a five-character
    // token, quotes included, and an empty body gives an empty token.
    if (completion) completion(std::string(data.begin(), data.end()), "", "");
}
