// The base of every back-end client and upload queue: a JSON reader and
// writer, the last answer's code, message and payload, the operation slot
// and the answer checks of the main web service and of the file-storage
// service.
//
// Answers of the main web service come in the envelope
//   {"ResponseResult": {"ErrorCode": …, "Message": …, "Result" or "Results": …}}.
// A client's end-method reads the answer it was handed with checkAnswer (or
// handelError), which runs the shared check and hands back that answer's
// own envelope; it never reads the shared last-answer fields, so answers of
// requests that overlap cannot mix.
//
// Every request ends in exactly one callback:
//   - HTTP status other than 200: the alert "Thông Báo" with the error's
//     description and the button "Đồng ý", whose tap passes an error of the
//     domain "HTTPDOMAIN" (code: the status) to the error callback; when the
//     alert cannot be shown (another alert is up, no window) the error goes
//     to the error callback at once;
//   - status 200 without the envelope, a body that is not JSON (or nests
//     too deeply) or an envelope whose code cannot be read: the error
//     callback with noAnswerError() (a log line too);
//   - code "0": the check answers yes and calls nothing; the end-method then
//     builds its result and calls its completion;
//   - code "3": the session prompt (VeveHelper::checkSessionReLogin with the
//     message), then completion(nothing, "3", message);
//   - any other code: completion(nothing, code, message).
// While a submission runs (foundation/controls/Submission.h), the alert and
// the prompt are part of its outcome: it lasts until they are answered.
// A transport failure never reaches the check: the operation's error
// callback passes it on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/requests/BaseOperation.h"
#include "platform/core/NSError.h"
#include "platform/core/URLRequest.h"

// An answer that could not be read: status 200 but no envelope, a body that
// is not JSON or nests too deeply, a code that cannot be read, or an answer
// without the part a client needs. Screens report it
// as a missing answer: its description is kNoAnswerMessage.
inline constexpr const char* NoAnswerErrorDomain = "NOANSWERDOMAIN";
inline constexpr long NoAnswerErrorCode = -1;
// A readable "0" that lacks the document the request asked for (a stored
// checklist): the same domain and description, told apart by its code.
inline constexpr long NoDocumentErrorCode = -2;
inline constexpr const char* kNoAnswerMessage = "Không thấy phản hồi từ server.(Service's busy)";

// The JSON reader of a client.
class JSONReader {
public:
    // The parsed value (an object, a list, a text, a number, a yes/no value or
    // null), or nothing when the bytes are not one complete JSON text or nest
    // deeper than BoundedJSON::kMaxDepth.
    std::optional<nlohmann::json> objectWithData(const std::vector<uint8_t>& data) const;
    std::optional<nlohmann::json> objectWithString(const std::string& text) const;
};

// The JSON writer of a client. Texts are written as UTF-8 (not escaped);
// invalid UTF-8 in a value is replaced, never an exception. With
// humanReadable the output is indented; with sortKeys the keys of every
// object are sorted. Keys of an nlohmann::json object are always sorted (the
// type keeps them so); write an nlohmann::ordered_json to keep the order in
// which the keys were added.
class JSONWriter {
public:
    JSONWriter() = default;
    JSONWriter(bool humanReadable, bool sortKeys) : humanReadable_(humanReadable), sortKeys_(sortKeys) {}
    // Compact, keys in the order they were added: the form of documents.
    static JSONWriter compact() { return JSONWriter(false, false); }

    std::string stringWithObject(const nlohmann::json& object) const;
    std::string stringWithObject(const nlohmann::ordered_json& object) const;

    bool humanReadable() const { return humanReadable_; }
    void setHumanReadable(bool on) { humanReadable_ = on; }
    bool sortKeys() const { return sortKeys_; }
    void setSortKeys(bool on) { sortKeys_ = on; }

private:
    bool humanReadable_ = false;
    bool sortKeys_ = false;
};

// One answer of the main web service, as its end-method reads it. Copies
// share one parsed tree: reading an answer never copies it.
class AnswerEnvelope {
public:
    // Reads the body of an answer with that HTTP status.
    static AnswerEnvelope read(const std::vector<uint8_t>& data, long statusCode);
    // Each object of the list under the envelope's "Result" or "Results",
    // handed to a reader while the answer is read (see readTakingResults).
    struct ResultItems {
        virtual ~ResultItems() = default;
        // A new answer is read: forget what an earlier one gave.
        virtual void clear() = 0;
        // A list under the key begins: forget what an earlier one gave.
        virtual void restart(const std::string& key) = 0;
        virtual void take(const std::string& key, nlohmann::json&& item) = 0;
        // An element of the list that is no object: it stays in result()'s
        // list.
        virtual void kept(const std::string& /*key*/) {}
        // Whether the list has grown past what the reader may build from one
        // answer: reading stops there and the answer is too large.
        virtual bool overBudget() const { return false; }
        // Where the list lies: the object keys from the top of the answer to
        // the object that holds it, and the keys that name it there. The
        // envelope's "Result" or "Results" unless the reader says otherwise
        // (a page object whose list has a name of its own).
        virtual std::vector<std::string> parentKeys() const { return envelopeParentKeys(); }
        virtual std::vector<std::string> listKeys() const { return envelopeListKeys(); }
        // The envelope's own place of its result list.
        static std::vector<std::string> envelopeParentKeys() { return {"ResponseResult"}; }
        static std::vector<std::string> envelopeListKeys() { return {"Result", "Results"}; }
    };
    // read(), handing the objects of the result list (or of the list the
    // reader places elsewhere, ResultItems::listKeys) to `items` as they are
    // read instead of keeping them: that list then stands without its
    // objects, and resultKey() says which list result() is, so the reader
    // can tell which of what it was given counts. When the reader finds the
    // list over its budget, reading stops: the answer is then too large and
    // nothing else.
    static AnswerEnvelope readTakingResults(const std::vector<uint8_t>& data, long statusCode, ResultItems& items);
    // Reads an answer already decoded (the transfer sessions decode theirs).
    static AnswerEnvelope fromObject(const nlohmann::json& body, long statusCode);
    static AnswerEnvelope fromObject(nlohmann::json&& body, long statusCode);

    long statusCode() const { return statusCode_; }
    // The body is one JSON text, nested no deeper than the reader allows.
    bool isJson() const { return isJson_; }
    // The body is an object holding a "ResponseResult" object.
    bool hasEnvelope() const { return envelope_ != nullptr; }
    // What no end-method may read, reported as the no-answer error by every
    // check: JSON nested deeper than the reader allows, or an envelope whose
    // "ErrorCode" is no code (see NSDictionary::codeForKey: null, a list,
    // false, 0.0, "<null>", …).
    bool isUnreadable() const { return tooDeep_ || (envelope_ && !codeReadable_); }
    // Read by readTakingResults, whose reader refused the result list as
    // more than it may build (answerTooLargeError).
    bool isTooLarge() const { return tooLarge_; }
    // "ErrorCode" and "Message" of the envelope as texts: the code as
    // NSDictionary::codeForKey reads it ("" when it cannot be read), the
    // message as a text or a number's decimal text (absent, null, "<null>"
    // and "(null)" as "").
    const std::string& errorCode() const { return errorCode_; }
    const std::string& message() const { return message_; }
    // Status 200, the envelope and the code "0".
    bool isSuccess() const { return statusCode_ == 200 && hasEnvelope() && errorCode_ == "0"; }

    // The parsed body (null when it is not JSON).
    const nlohmann::json& body() const;
    // The "ResponseResult" object (null without the envelope).
    const nlohmann::json& envelope() const;
    // The envelope's "Result", or "Results" when it has no "Result" key;
    // null when it has neither.
    const nlohmann::json& result() const;
    // "Result", "Results" or "": the key result() was found under.
    const std::string& resultKey() const { return resultKey_; }
    // Read by readTakingResults: the objects of the result list went to its
    // reader as they were read.
    bool resultsTaken() const { return resultsTaken_; }

private:
    friend class BaseProxy;
    static AnswerEnvelope fromShared(std::shared_ptr<const nlohmann::json> body, long statusCode);
    // A part of the body, sharing the body's lifetime.
    std::shared_ptr<const nlohmann::json> share(const nlohmann::json& part) const;

    long statusCode_ = 0;
    bool isJson_ = false;
    bool tooDeep_ = false;
    bool tooLarge_ = false;
    bool codeReadable_ = false;
    std::string errorCode_;
    std::string message_;
    std::string resultKey_;
    bool resultsTaken_ = false;
    std::shared_ptr<const nlohmann::json> body_;
    const nlohmann::json* envelope_ = nullptr;
    const nlohmann::json* result_ = nullptr;
};

class BaseProxy : public std::enable_shared_from_this<BaseProxy> {
public:
    using ErrorHandler = std::function<void(const NSError& error)>;
    // How the shared check calls a completion: no result, the code, the
    // message. Wrap a completion (result, code, message) with noResult().
    using CheckCompletion = std::function<void(const std::string& code, const std::string& message)>;

    // Creates the JSON reader and writer (compact, keys unsorted) and clears
    // the last answer's fields.
    BaseProxy();
    virtual ~BaseProxy();
    BaseProxy(const BaseProxy&) = delete;
    BaseProxy& operator=(const BaseProxy&) = delete;

    // Back to the state of a new client: last answer cleared, a new reader
    // and a compact writer.
    void init();

    const JSONReader& parser() const { return parser_; }
    const JSONWriter& writer() const { return writer_; }
    void setWriter(const JSONWriter& writer) { writer_ = writer; }

    // The last answer kept by the checks: the payload (null until an answer
    // was accepted), the code and the message texts ("" at start) and the
    // whole envelope. Overwritten by the next answer; for display and
    // diagnostics only.
    const nlohmann::json& dictResult() const;
    void setDictResult(const nlohmann::json& result);
    const std::string& responseErrorCode() const { return responseErrorCode_; }
    const std::string& responseMessage() const { return responseMessage_; }
    const nlohmann::json& responseResult() const;

    // The last operation the client started, while it is still alive (the
    // transfer holds it until its answer is handled). Held weakly: the
    // operation's callbacks hold the client until the answer, and a client
    // holding its operation back would keep both for ever when the answer
    // never comes (the program quits with the request in flight).
    std::shared_ptr<BaseOperation> callOp() const { return callOp_.lock(); }
    void setCallOp(const std::shared_ptr<BaseOperation>& operation) { callOp_ = operation; }
    // Request factories: a new, unstarted operation each time (see
    // BaseOperation::initHttpGET / initHttpPOST).
    std::shared_ptr<BaseOperation> initHttpGET(const std::string& path) const;
    std::shared_ptr<BaseOperation> initHttpPOST(const std::string& path, std::string jsonPost) const;

    // The shared check of a main-web-service answer (see the top of this
    // file). Answers yes only for status 200, the envelope and the code "0";
    // then the envelope's code and message become the last answer's, and
    // its result the payload. Enveloped answers with other codes update the
    // code and the message.
    bool handelError(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                     const CheckCompletion& completion, const ErrorHandler& error);
    // The same check, handing back the answer for the end-method to read
    // when it was accepted (nothing otherwise: the one callback has run or
    // runs when the user closes the alert).
    std::optional<AnswerEnvelope> checkAnswer(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                              const CheckCompletion& completion, const ErrorHandler& error);
    // The same, handing the objects of the result list to `items` while the
    // answer is read (AnswerEnvelope::readTakingResults); a list that `items`
    // refuses as over its budget fails with answerTooLargeError.
    std::optional<AnswerEnvelope> checkAnswer(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                              const CheckCompletion& completion, const ErrorHandler& error,
                                              AnswerEnvelope::ResultItems* items);

    // The check of one file-storage chunk answer (no alert): a status other
    // than 200 and 201 calls the error callback with an "HTTPDOMAIN" error
    // whose code is the status (0 without a response) and answers no; with
    // 200 or 201 and an envelope whose code is "0" or "403" the envelope's
    // "Results" becomes the payload and it answers yes; another code calls
    // the error callback with an "HTTPDOMAIN" error of the status and answers
    // no. An answer without the envelope answers yes and clears the payload,
    // so no earlier answer's file key is ever read for it.
    bool handelErrorUploadImage(const nlohmann::json& answer, const std::optional<NSHTTPURLResponse>& response,
                                const ErrorHandler& error);

    // The error of an answer that could not be read.
    static NSError noAnswerError();
    static NSError noDocumentError();
    // The request layer's error of an answer too large to take: that of an
    // answer past answerSizeLimitBytes, also given for a list answer whose
    // records would take more memory than its reader may build.
    static NSError answerTooLargeError(const std::string& reason);
    // The too-large error of an answer whose list would build more than the
    // setting answerRecordBudgetBytes allows (see ListBudget.h), handed on
    // through fail as one past the size limit is.
    static NSError answerOverBudgetError();
    // Whether the error is the too-large one (past the size limit or the
    // record budget).
    static bool isAnswerTooLarge(const NSError& error);
    // Hands a failed request's error to its caller. An answer too large to
    // take is no network fault, and most screens say only that the network
    // failed: the answer says it itself first, as an HTTP error does
    // ("Thông Báo" with the error's description, "Đồng ý"; within a send it
    // is the send's outcome), so the screen's own failure alert does not
    // show beside it. Said once: the error handed on carries that it was.
    static void fail(const ErrorHandler& error, const NSError& failure);
    // Whether the failure handed on by fail has had its alert already: a
    // screen then adds no text of its own for it (a notice is no alert, and
    // would show beside it).
    static bool failureSaid(const NSError& failure);
    // The error of an HTTP status other than the expected one.
    static NSError httpError(long statusCode);

    // Adapts a completion (result, code, message) to the check's form: the
    // check then calls it with an empty result ({}: no record, no list,
    // nothing).
    template <class Completion>
    static CheckCompletion noResult(Completion completion) {
        return [completion](const std::string& code, const std::string& message) {
            if constexpr (std::is_constructible_v<bool, Completion>) {
                if (!completion) return;
            }
            completion({}, code, message);
        };
    }

protected:
    // The client itself, for a request's callbacks to hold until the answer
    // arrives: a strong reference when the client is owned by a shared_ptr,
    // otherwise a plain one (the owner then keeps it alive).
    template <class T>
    std::shared_ptr<T> retainAs() {
        std::shared_ptr<BaseProxy> self = weak_from_this().lock();
        if (!self) self = std::shared_ptr<BaseProxy>(std::shared_ptr<BaseProxy>(), this);
        return std::static_pointer_cast<T>(self);
    }

    // Shows the shared alert for an HTTP error; its button passes the error
    // on. When the alert cannot be shown the error passes on at once.
    static void reportHttpError(const NSError& httpError, const ErrorHandler& error);
    // Writes a diagnostic line "<function> [Line <n>] -->Result Data :<text>".
    static void logDiagnostic(const char* function, int line, const std::string& text);

private:
    JSONReader parser_;
    JSONWriter writer_;
    std::shared_ptr<const nlohmann::json> dictResult_;
    std::shared_ptr<const nlohmann::json> responseResult_;
    std::string responseErrorCode_;
    std::string responseMessage_;
    std::weak_ptr<BaseOperation> callOp_;
};
