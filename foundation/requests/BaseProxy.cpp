/*
 * Turns the bytes of a service answer into a checked envelope and decides which callback hears
 * about it. AnswerEnvelope parses the body into one shared, constant tree and keeps pointers into
 * it. BaseProxy::checkAnswer then tests status, size, readability and code, in that order, and
 * either returns the envelope or reports the failure. On the way it overwrites the last-answer
 * fields, which share the same tree. Upload answers take a separate check with its own accepted
 * codes and no alert.
 */
#include "foundation/requests/BaseProxy.h"
#include "foundation/utilities/AlertTexts.h"

#include <nlohmann/json.hpp>

#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ListBudget.h"
#include "foundation/requests/NSDictionary.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/core/BoundedJSON.h"

namespace {

const nlohmann::json& nullJson() {
    // One static null, so the accessors can return a reference even when an answer lacks the part
    // asked for.
    static const nlohmann::json value;
    return value;
}

using AlertTexts::kAlertTitle;
constexpr const char* kAlertButton = "Đồng ý";

// Why an answer was not accepted, for the log (never the body).
const char* unreadableReason(const AnswerEnvelope& answer) {
    // Called only for answers that checkAnswer refused as unreadable or without an envelope. An
    // envelope here therefore means a bad code, and an unreadable answer without one means depth,
    // since answers that are too deep never get an envelope.
    if (answer.hasEnvelope()) return "unreadable ErrorCode";
    if (answer.isUnreadable()) return "nested too deeply";
    return answer.isJson() ? "no ResponseResult" : "not JSON";
}

}  // namespace

// ---------------------------------------------------------------------------
// JSON reader and writer

std::optional<nlohmann::json> JSONReader::objectWithData(const std::vector<uint8_t>& data) const {
    return BoundedJSON::parse(data);
}

std::optional<nlohmann::json> JSONReader::objectWithString(const std::string& text) const {
    return BoundedJSON::parse(text);
}

std::string JSONWriter::stringWithObject(const nlohmann::json& object) const {
    return object.dump(humanReadable_ ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JSONWriter::stringWithObject(const nlohmann::ordered_json& object) const {
    // Converting to nlohmann::json sorts the keys at every level, because its objects are ordered
    // maps. The call then goes to the overload above, not back here.
    if (sortKeys_) return stringWithObject(nlohmann::json(object));
    return object.dump(humanReadable_ ? 2 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// ---------------------------------------------------------------------------
// Answer envelope

AnswerEnvelope AnswerEnvelope::read(const std::vector<uint8_t>& data, long statusCode) {
    if (auto value = BoundedJSON::parse(data)) {
        return fromShared(std::make_shared<const nlohmann::json>(std::move(*value)), statusCode);
    }
    // The parse failed, from bad syntax or from depth. If the syntax check below passes, depth was
    // the cause; a cut-off text such as {"a": fails it and counts as not JSON.
    AnswerEnvelope answer;
    answer.statusCode_ = statusCode;
    // Not JSON at all, or JSON that nests too deeply. Checking the syntax
    // builds no tree, so it cannot overflow either.
    answer.tooDeep_ = nlohmann::json::accept(data.begin(), data.end());
    return answer;
}

AnswerEnvelope AnswerEnvelope::readTakingResults(const std::vector<uint8_t>& data, long statusCode,
                                                 ResultItems& items) {
    // The reader receives objects while parsing is still going on, so it may hold part of a list
    // when this fails.
    if (auto value = ListBudget::readTaking(data, items.parentKeys(), items.listKeys(), items)) {
        auto answer = fromShared(std::make_shared<const nlohmann::json>(std::move(*value)), statusCode);
        answer.resultsTaken_ = true;
        return answer;
    }
    // Must be asked before clear(), which makes the reader forget what it had gathered.
    bool tooLarge = items.overBudget();
    items.clear();
    if (tooLarge) {
        // Read no further: the rest of the list would only be refused again,
        // and reading it as a tree would cost more still.
        AnswerEnvelope answer;
        answer.statusCode_ = statusCode;
        answer.tooLarge_ = true;
        return answer;
    }
    // Reads the body again in the plain way to learn whether it is too deep or not JSON. Should
    // this succeed, the objects are in result() and resultsTaken() stays false, so callers must
    // look at that flag.
    return read(data, statusCode);
}

AnswerEnvelope AnswerEnvelope::fromObject(const nlohmann::json& body, long statusCode) {
    // The body arrives already decoded, so the depth limit is applied here instead of during a
    // parse.
    if (!BoundedJSON::nestsWithin(body)) {
        AnswerEnvelope answer;
        answer.statusCode_ = statusCode;
        answer.tooDeep_ = true;
        return answer;
    }
    return fromShared(std::make_shared<const nlohmann::json>(body), statusCode);
}

AnswerEnvelope AnswerEnvelope::fromObject(nlohmann::json&& body, long statusCode) {
    // A named rvalue reference is an lvalue, so this picks the const overload, which builds the
    // too-deep answer. It does not call itself.
    if (!BoundedJSON::nestsWithin(body)) return fromObject(body, statusCode);
    return fromShared(std::make_shared<const nlohmann::json>(std::move(body)), statusCode);
}

AnswerEnvelope AnswerEnvelope::fromShared(std::shared_ptr<const nlohmann::json> body, long statusCode) {
    AnswerEnvelope answer;
    answer.statusCode_ = statusCode;
    // Must come before the next line, which moves body away.
    answer.isJson_ = !body->is_discarded();
    answer.body_ = std::move(body);
    const nlohmann::json& value = *answer.body_;
    // Valid JSON that is no object, such as [1], stays isJson() but has no envelope.
    if (!value.is_object()) return answer;
    auto it = value.find("ResponseResult");
    if (it == value.end() || !it->is_object()) return answer;
    // Points into the tree that body_ owns. Copies of the answer share that tree, so the pointer
    // holds for them too; never replace body_ without resetting envelope_ and result_.
    answer.envelope_ = &*it;
    auto code = NSDictionary::codeForKey(*it, "ErrorCode");
    answer.codeReadable_ = code.has_value();
    // An unreadable code becomes "", which can never pass for the "0" of success.
    answer.errorCode_ = code.value_or("");
    answer.message_ = RecordReaders::valueText(*it, "Message");
    auto result = it->find("Result");
    // "Results" is tried only when the key "Result" is missing, not when its value is null.
    // {"Result": null, "Results": [1]} therefore gives null under the key "Result".
    if (result == it->end()) result = it->find("Results");
    if (result != it->end()) {
        answer.result_ = &*result;
        answer.resultKey_ = result.key();
    }
    return answer;
}

const nlohmann::json& AnswerEnvelope::body() const { return body_ ? *body_ : nullJson(); }

const nlohmann::json& AnswerEnvelope::envelope() const { return envelope_ ? *envelope_ : nullJson(); }

const nlohmann::json& AnswerEnvelope::result() const { return result_ ? *result_ : nullJson(); }

std::shared_ptr<const nlohmann::json> AnswerEnvelope::share(const nlohmann::json& part) const {
    if (!body_) return std::make_shared<const nlohmann::json>(part);
    // The aliasing constructor points at the part but owns the whole tree, so a small part kept
    // this way keeps the full answer in memory. The part must lie in this body or be the static
    // null.
    return std::shared_ptr<const nlohmann::json>(body_, &part);
}

// ---------------------------------------------------------------------------
// Client base

BaseProxy::BaseProxy() { init(); }

BaseProxy::~BaseProxy() = default;

void BaseProxy::init() {
    parser_ = JSONReader();
    writer_ = JSONWriter::compact();
    // A JSON null, not a null pointer: the getters dereference these two without a test, so each
    // assignment must store a real object. callOp_ is not reset here.
    dictResult_ = std::make_shared<const nlohmann::json>();
    responseResult_ = std::make_shared<const nlohmann::json>();
    responseErrorCode_.clear();
    responseMessage_.clear();
}

const nlohmann::json& BaseProxy::dictResult() const { return *dictResult_; }

void BaseProxy::setDictResult(const nlohmann::json& result) {
    // Copies the value, unlike the checks, which share the answer's tree.
    dictResult_ = std::make_shared<const nlohmann::json>(result);
}

const nlohmann::json& BaseProxy::responseResult() const { return *responseResult_; }

std::shared_ptr<BaseOperation> BaseProxy::initHttpGET(const std::string& path) const {
    return BaseOperation::initHttpGET(path);
}

std::shared_ptr<BaseOperation> BaseProxy::initHttpPOST(const std::string& path, std::string jsonPost) const {
    return BaseOperation::initHttpPOST(path, std::move(jsonPost));
}

NSError BaseProxy::noAnswerError() {
    return NSError::errorWithDomain(NoAnswerErrorDomain, NoAnswerErrorCode, {{NSLocalizedDescriptionKey, kNoAnswerMessage}});
}

NSError BaseProxy::noDocumentError() {
    return NSError::errorWithDomain(NoAnswerErrorDomain, NoDocumentErrorCode,
                                    {{NSLocalizedDescriptionKey, kNoAnswerMessage}});
}

NSError BaseProxy::answerTooLargeError(const std::string& reason) {
    return NSError::errorWithDomain(NSURLErrorDomain, NSURLErrorDataLengthExceedsMaximum,
                                    {{NSLocalizedDescriptionKey, "The answer is too large."},
                                     {NSUnderlyingErrorReasonKey, reason}});
}

NSError BaseProxy::answerOverBudgetError() {
    return answerTooLargeError("its list would take more memory than answerRecordBudgetBytes");
}

bool BaseProxy::isAnswerTooLarge(const NSError& error) {
    // Both parts must match, since an error code has meaning only within its domain.
    return error.domain == NSURLErrorDomain && error.code == NSURLErrorDataLengthExceedsMaximum;
}

namespace {
// Marks a too-large error whose alert was raised: passed on through other
// layers, it is not said again.
constexpr const char* kFailureSaidKey = "FailureSaid";
}  // namespace

void BaseProxy::fail(const ErrorHandler& error, const NSError& failure) {
    // Errors of other kinds, and too-large ones already marked, pass through unchanged and raise
    // no alert.
    if (!isAnswerTooLarge(failure) || failure.userInfo.count(kFailureSaidKey)) {
        if (error) error(failure);
        return;
    }
    VeveHelper::showAnswerAlert(kAlertTitle, failure.localizedDescription(), kAlertButton);
    // The mark goes on a copy, as the caller's error is const. When a later layer passes that copy
    // to fail() again, the test above sees the key and raises no second alert.
    NSError said = failure;
    said.userInfo[kFailureSaidKey] = "1";
    if (error) error(said);
}

bool BaseProxy::failureSaid(const NSError& failure) { return failure.userInfo.count(kFailureSaidKey) > 0; }

NSError BaseProxy::httpError(long statusCode) { return NSError::errorWithDomain(HTTPErrorDomain, statusCode); }

void BaseProxy::reportHttpError(const NSError& httpError, const ErrorHandler& error) {
    // Captures copies: the button may be tapped long after this function and its arguments are
    // gone.
    auto pass = [httpError, error] {
        if (error) error(httpError);
    };
    // The callback runs either from the button or from the line below, depending on the returned
    // value.
    bool shown = VeveHelper::showAnswerAlert(kAlertTitle, httpError.localizedDescription(), kAlertButton, pass);
    // The caller must hear about the failure even when no alert could be
    // shown, or a progress overlay waiting for it would stay for ever.
    if (!shown) pass();
}

void BaseProxy::logDiagnostic(const char* function, int line, const std::string& text) {
    HttpTransport::log(std::string(function) + " [Line " + std::to_string(line) + "] -->Result Data :" + text);
}

bool BaseProxy::handelError(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                            const CheckCompletion& completion, const ErrorHandler& error) {
    return checkAnswer(data, response, completion, error).has_value();
}

std::optional<AnswerEnvelope> BaseProxy::checkAnswer(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                                     const CheckCompletion& completion, const ErrorHandler& error) {
    return checkAnswer(data, response, completion, error, nullptr);
}

std::optional<AnswerEnvelope> BaseProxy::checkAnswer(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                                     const CheckCompletion& completion, const ErrorHandler& error,
                                                     AnswerEnvelope::ResultItems* items) {
    // Any other status ends here with the body unparsed and the last-answer fields untouched.
    if (response.statusCode() != 200) {
        reportHttpError(httpError(response.statusCode()), error);
        return std::nullopt;
    }
    AnswerEnvelope answer = items ? AnswerEnvelope::readTakingResults(data, response.statusCode(), *items)
                                  : AnswerEnvelope::read(data, response.statusCode());
    // Must come before the envelope test: a too-large answer has no envelope either and would be
    // reported as a missing answer.
    if (answer.isTooLarge()) {
        fail(error, answerOverBudgetError());
        return std::nullopt;
    }
    if (!answer.hasEnvelope() || answer.isUnreadable()) {
        // The body itself is not logged: it may carry what an answer should
        // never put in a log.
        logDiagnostic(__func__, __LINE__,
                      std::string(unreadableReason(answer)) + " (" + std::to_string(data.size()) + " bytes) from " +
                          HttpTransport::redactedUrl(response.URL()));
        if (error) error(noAnswerError());
        return std::nullopt;
    }
    // The last answer's fields share the answer's tree: nothing is copied.
    responseResult_ = answer.share(answer.envelope());
    responseErrorCode_ = answer.errorCode();
    responseMessage_ = answer.message();
    if (answer.errorCode() == "0") {
        // When items took the list's objects, the payload kept here lacks them too.
        dictResult_ = answer.share(answer.result());
        return answer;
    }
    // There is no return after the session prompt, so code "3" still reaches the completion below.
    if (answer.errorCode() == "3") VeveHelper::checkSessionReLogin(answer.message());
    if (completion) completion(answer.errorCode(), answer.message());
    return std::nullopt;
}

bool BaseProxy::handelErrorUploadImage(const nlohmann::json& answer, const std::optional<NSHTTPURLResponse>& response,
                                       const ErrorHandler& error) {
    // Without a response the status is 0, which fails the next test and reaches the caller as an
    // HTTP error with code 0.
    long status = response ? response->statusCode() : 0;
    if (status != 200 && status != 201) {
        if (error) error(httpError(status));
        return false;
    }
    AnswerEnvelope envelope = AnswerEnvelope::fromObject(answer, status);
    // Must precede the envelope test: an answer nested too deeply has no envelope and would
    // otherwise be accepted below.
    if (envelope.isUnreadable()) {
        if (error) error(noAnswerError());
        return false;
    }
    if (!envelope.hasEnvelope()) {
        dictResult_ = std::make_shared<const nlohmann::json>();
        return true;
    }
    if (envelope.errorCode() == "0" || envelope.errorCode() == "403") {
        const nlohmann::json& results = envelope.envelope();
        // Looks only for "Results", unlike result(). An accepted envelope holding just "Result"
        // sets the payload to null.
        auto it = results.find("Results");
        dictResult_ = it != results.end() ? envelope.share(*it) : std::make_shared<const nlohmann::json>();
        return true;
    }
    // Carries the HTTP status, not the envelope's code: status 200 with code "5" gives an error
    // with code 200.
    if (error) error(httpError(status));
    return false;
}
