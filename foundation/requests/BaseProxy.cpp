#include "foundation/requests/BaseProxy.h"

#include <nlohmann/json.hpp>

#include "foundation/requests/HttpTransport.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/helper/VeveHelper.h"

namespace {

const nlohmann::json& nullJson() {
    static const nlohmann::json value;
    return value;
}

constexpr const char* kAlertTitle = "Thông Báo";
constexpr const char* kAlertButton = "Đồng ý";

}  // namespace

// ---------------------------------------------------------------------------
// JSON reader and writer

std::optional<nlohmann::json> JSONReader::objectWithData(const std::vector<uint8_t>& data) const {
    nlohmann::json value = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<nlohmann::json> JSONReader::objectWithString(const std::string& text) const {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string JSONWriter::stringWithObject(const nlohmann::json& object) const {
    return object.dump(humanReadable_ ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JSONWriter::stringWithObject(const nlohmann::ordered_json& object) const {
    if (sortKeys_) return stringWithObject(nlohmann::json(object));
    return object.dump(humanReadable_ ? 2 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// ---------------------------------------------------------------------------
// Answer envelope

AnswerEnvelope AnswerEnvelope::read(const std::vector<uint8_t>& data, long statusCode) {
    nlohmann::json value = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (value.is_discarded()) {
        AnswerEnvelope answer;
        answer.statusCode_ = statusCode;
        return answer;
    }
    return fromObject(value, statusCode);
}

AnswerEnvelope AnswerEnvelope::fromObject(const nlohmann::json& body, long statusCode) {
    AnswerEnvelope answer;
    answer.statusCode_ = statusCode;
    answer.isJson_ = !body.is_discarded();
    answer.body_ = std::make_shared<const nlohmann::json>(body);
    if (body.is_object()) {
        auto it = body.find("ResponseResult");
        if (it != body.end() && it->is_object()) {
            answer.hasEnvelope_ = true;
            answer.errorCode_ = RecordReaders::valueText(*it, "ErrorCode");
            answer.message_ = RecordReaders::valueText(*it, "Message");
        }
    }
    return answer;
}

const nlohmann::json& AnswerEnvelope::body() const { return body_ ? *body_ : nullJson(); }

const nlohmann::json& AnswerEnvelope::envelope() const {
    if (!hasEnvelope_) return nullJson();
    return body_->at("ResponseResult");
}

const nlohmann::json& AnswerEnvelope::result() const {
    const nlohmann::json& envelope = this->envelope();
    if (!envelope.is_object()) return nullJson();
    auto it = envelope.find("Result");
    if (it != envelope.end()) return *it;
    it = envelope.find("Results");
    if (it != envelope.end()) return *it;
    return nullJson();
}

// ---------------------------------------------------------------------------
// Client base

BaseProxy::BaseProxy() { init(); }

BaseProxy::~BaseProxy() = default;

void BaseProxy::init() {
    parser_ = JSONReader();
    writer_ = JSONWriter::compact();
    dictResult_ = std::make_shared<nlohmann::json>();
    responseResult_ = std::make_shared<nlohmann::json>();
    responseErrorCode_.clear();
    responseMessage_.clear();
}

const nlohmann::json& BaseProxy::dictResult() const { return *dictResult_; }

void BaseProxy::setDictResult(const nlohmann::json& result) { dictResult_ = std::make_shared<nlohmann::json>(result); }

const nlohmann::json& BaseProxy::responseResult() const { return *responseResult_; }

std::shared_ptr<BaseOperation> BaseProxy::initHttpGET(const std::string& path) const {
    return BaseOperation::initHttpGET(path);
}

std::shared_ptr<BaseOperation> BaseProxy::initHttpPOST(const std::string& path, const std::string& jsonPost) const {
    return BaseOperation::initHttpPOST(path, jsonPost);
}

NSError BaseProxy::noAnswerError() {
    return NSError::errorWithDomain(NoAnswerErrorDomain, NoAnswerErrorCode, {{NSLocalizedDescriptionKey, kNoAnswerMessage}});
}

NSError BaseProxy::httpError(long statusCode) { return NSError::errorWithDomain(HTTPErrorDomain, statusCode); }

void BaseProxy::reportHttpError(const NSError& httpError, const ErrorHandler& error) {
    auto pass = [httpError, error] {
        if (error) error(httpError);
    };
    bool shown = VeveHelper::showAlertVCtrlYesNo(nullptr, kAlertTitle, httpError.localizedDescription(), kAlertButton, pass);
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
    if (response.statusCode() != 200) {
        reportHttpError(httpError(response.statusCode()), error);
        return std::nullopt;
    }
    AnswerEnvelope answer = AnswerEnvelope::read(data, response.statusCode());
    if (!answer.hasEnvelope()) {
        // The body itself is not logged: it may carry what an answer should
        // never put in a log.
        logDiagnostic(__func__, __LINE__,
                      std::string(answer.isJson() ? "no ResponseResult" : "not JSON") + " (" +
                          std::to_string(data.size()) + " bytes) from " + HttpTransport::redactedUrl(response.URL()));
        if (error) error(noAnswerError());
        return std::nullopt;
    }
    responseResult_ = std::make_shared<nlohmann::json>(answer.envelope());
    responseErrorCode_ = answer.errorCode();
    responseMessage_ = answer.message();
    if (answer.errorCode() == "0") {
        dictResult_ = std::make_shared<nlohmann::json>(answer.result());
        return answer;
    }
    if (answer.errorCode() == "3") VeveHelper::checkSessionReLogin(answer.message());
    if (completion) completion(answer.errorCode(), answer.message());
    return std::nullopt;
}

bool BaseProxy::handelErrorUploadImage(const nlohmann::json& answer, const std::optional<NSHTTPURLResponse>& response,
                                       const ErrorHandler& error) {
    long status = response ? response->statusCode() : 0;
    if (status != 200 && status != 201) {
        if (error) error(httpError(status));
        return false;
    }
    AnswerEnvelope envelope = AnswerEnvelope::fromObject(answer, status);
    if (!envelope.hasEnvelope()) {
        dictResult_ = std::make_shared<nlohmann::json>();
        return true;
    }
    if (envelope.errorCode() == "0" || envelope.errorCode() == "403") {
        const nlohmann::json& results = envelope.envelope();
        auto it = results.find("Results");
        dictResult_ = std::make_shared<nlohmann::json>(it != results.end() ? *it : nlohmann::json());
        return true;
    }
    if (error) error(httpError(status));
    return false;
}
