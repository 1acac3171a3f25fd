#include "objects/CableProxy.h"

#include <nlohmann/json.hpp>

#include "foundation/registries/ShareData.h"
#include "objects/AnswerPatterns.h"
#include "objects/ObjectPaths.h"
#include "objects/ObjectProxy.h"
#include "objects/ParseRecord.h"

std::shared_ptr<CableProxy> ShareData::cableProxy() { return shared<CableProxy>(); }

CableProxy::CableProxy() = default;

void CableProxy::GetCRStarDetail(const std::string& routeId, StarCompletion completion, ErrorHandler errorHandler) {
    auto operation = BaseOperation::initHttpGET(ObjectPaths::path("GetCRStarDetail", {routeId}));
    auto self = retainAs<CableProxy>();
    auto onAccepted = [completion](const AnswerEnvelope& answer) {
        const nlohmann::json& result = answer.result();
        std::vector<std::shared_ptr<CableStarRateRecord>> list{
            ParseRecord::parseCableStarRateRecord(result.is_object() ? result : nlohmann::json::object())};
        if (completion) completion(std::move(list), "0", answer.message());
    };
    auto onRefused = [completion](const std::string& code, const std::string& message) {
        if (completion) completion(std::nullopt, code, message);
    };
    operation->setCompletionHandler([self, onAccepted, onRefused, errorHandler](const std::vector<uint8_t>& data,
                                                                                const NSHTTPURLResponse& response) {
        ObjectProxy::deliver(AnswerPatterns::read(AnswerPattern::direct, response.statusCode(), data), onAccepted,
                             onRefused, errorHandler);
    });
    operation->setErrorHandler([self, errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    setCallOp(operation);
    operation->start();
}
