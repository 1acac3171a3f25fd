// The core every client of the main web service builds on: the request
// builder, the answer checks and the callback shapes of the operations.
//
// The object client (ObjectProxy) and the feature groups of the other
// folders (the diary's ObjectProxyDiary, the agencies' ObjectProxyAgency, …)
// derive from it, so they build their requests and read their answers in one
// way. Every call makes its own request; calls may overlap, and each answer
// is read on its own (AnswerPatterns.h), so answers never mix. Requests carry
// no token: the session lives in the cookies of the request layer. Callbacks
// arrive on the main thread, and every call ends in exactly one of them: its
// completion (result, error code, message) or its error callback.
//
// Results: a record or list is null / nullopt when the answer carried none
// (another code, a lost session); a code "0" always comes with a result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/requests/BaseProxy.h"
#include "foundation/requests/PathBuilder.h"
#include "objects/AnswerPatterns.h"

// Errors the client makes up before any request is sent.
inline constexpr const char* ObjectProxyErrorDomain = "OBJECTPROXYDOMAIN";
inline constexpr long ObjectProxyInvalidArgument = -2;

class ObjectProxyCore : public BaseProxy {
public:
    using ErrorHandler = BaseProxy::ErrorHandler;
    template <class Record>
    using RecordCompletion =
        std::function<void(const std::shared_ptr<Record>& record, const std::string& code, const std::string& message)>;
    template <class Record>
    using ListCompletion = std::function<void(const std::optional<std::vector<std::shared_ptr<Record>>>& list,
                                              const std::string& code, const std::string& message)>;
    // Given by value, so that a long list can be moved on rather than copied.
    using TextListCompletion = std::function<void(std::optional<std::vector<std::string>> list,
                                                  const std::string& code, const std::string& message)>;
    // A raw part of the answer; JSON null when there is none.
    using DictionaryCompletion =
        std::function<void(const nlohmann::json& result, const std::string& code, const std::string& message)>;
    // Operations that answer with a status: the result is the message where
    // the operation says so, else nothing.
    using MessageCompletion = std::function<void(const std::optional<std::string>& result, const std::string& code,
                                                 const std::string& message)>;
    // The gateway token: the answer body as text (the token still in its
    // JSON double quotes); code and message are "".
    using TokenCompletion =
        std::function<void(const std::string& token, const std::string& code, const std::string& message)>;
    // The core's callbacks: the accepted answer, or (code, message) of a
    // refused one. A reader of a list may also take the objects of the
    // answer's result list while the answer is read (`items`), so that a
    // long list never stands as a JSON tree beside its records.
    class AnswerReader {
    public:
        AnswerReader() = default;
        AnswerReader(std::nullptr_t) {}
        template <class F, class = std::enable_if_t<std::is_invocable_v<F&, const AnswerEnvelope&> &&
                                                    !std::is_same_v<std::decay_t<F>, AnswerReader>>>
        AnswerReader(F read) : read_(std::move(read)) {}
        AnswerReader(std::function<void(const AnswerEnvelope&)> read,
                     std::shared_ptr<AnswerEnvelope::ResultItems> items)
            : read_(std::move(read)), items_(std::move(items)) {}

        explicit operator bool() const { return static_cast<bool>(read_); }
        void operator()(const AnswerEnvelope& answer) const { read_(answer); }
        AnswerEnvelope::ResultItems* items() const { return items_.get(); }

    private:
        std::function<void(const AnswerEnvelope&)> read_;
        std::shared_ptr<AnswerEnvelope::ResultItems> items_;
    };
    using RefusalHandler = BaseProxy::CheckCompletion;

    ObjectProxyCore();

    // A new, not started GET of the full address after percent-encoding it
    // for URL fragments, with Content-Type "application/json"; no body, no
    // token. The caller sets the completion and error callbacks and starts
    // it.
    std::shared_ptr<BaseOperation> httpGet(const std::string& fullAddress) const;

    // Sends a GET of the operation with its arguments as path segments
    // (ObjectPaths: the operation's "/" rule, one encoded segment each) and
    // reads the answer by the pattern: exactly one of onAccepted, onRefused
    // and error runs, on the main thread. Returns the started request.
    std::shared_ptr<BaseOperation> httpGet(const std::string& operation, const std::vector<std::string>& arguments,
                                           AnswerPattern pattern, AnswerReader onAccepted, RefusalHandler onRefused,
                                           ErrorHandler error);
    // The same with a "/" rule per argument.
    std::shared_ptr<BaseOperation> httpGetWithRules(const std::string& operation,
                                                    const std::vector<PathArgument>& arguments, AnswerPattern pattern,
                                                    AnswerReader onAccepted, RefusalHandler onRefused,
                                                    ErrorHandler error);
    // Sends a POST of the JSON text (UTF-8 body, Content-Type
    // "application/json") to the operation and reads the answer likewise.
    // The body is never written to the log. A text given up (moved in) is
    // sent from where it is.
    std::shared_ptr<BaseOperation> httpPost(const std::string& operation, std::string jsonBody,
                                            AnswerPattern pattern, AnswerReader onAccepted, RefusalHandler onRefused,
                                            ErrorHandler error);
    // The end step of both: reads one answer by the pattern and runs exactly
    // one callback (showing the alert or the session prompt where the
    // pattern does).
    static void endAnswer(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response, AnswerPattern pattern,
                          const AnswerReader& onAccepted, const RefusalHandler& onRefused, const ErrorHandler& error);
    // Wires a request that is not started yet to the end step: its answer,
    // or its transport failure, ends in exactly one of the three callbacks.
    // `keeper` (the client, for one) is held until then. Any client of the
    // main web service builds its requests on this.
    static void readAnswerOf(const std::shared_ptr<BaseOperation>& request, AnswerPattern pattern,
                             AnswerReader onAccepted, RefusalHandler onRefused, ErrorHandler error,
                             std::shared_ptr<const void> keeper = nullptr);
    // Runs the callback an outcome calls for.
    static void deliver(const AnswerOutcome& outcome, const AnswerReader& onAccepted, const RefusalHandler& onRefused,
                        const ErrorHandler& error);
    // Calls the error callback with the error on the next turn of the main
    // run loop: a call refused before any request still answers later, as
    // a request would.
    static void dispatchError(ErrorHandler error, const NSError& failure);
    // JSON text of a request body, keys in the order given.
    std::string jsonBody(const nlohmann::ordered_json& body) const;

    // API gateway token: GET of the gateway's base address (setting
    // apiGatewayBaseUrl) followed by "token/GenerateToken", with
    // Content-Type "application/json" and the HTTP Basic credential of the
    // settings apiGatewayBasicUser / apiGatewayBasicPassword. No retry, no
    // caching: each call makes a new request.
    void requestToken(TokenCompletion completion, ErrorHandler errorHandler);
    // The end step of a gateway token request: status 200 gives the body as
    // UTF-8 text; another status an "HTTPDOMAIN" error with the status.
    static void endRequestToken(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                const TokenCompletion& completion, const ErrorHandler& error);
};
