/*
 * Requests the star rating of one route and reports it through callbacks. The answer reader gets
 * an accepted and a refused lambda, both ending in the same completion, and takes over the error
 * handler.
 */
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
    auto onAccepted = [completion](const AnswerEnvelope& answer) {
        const nlohmann::json& result = answer.result();
        // A result that is not an object is replaced by an empty one, so an accepted answer still
        // gives exactly one list element.
        std::vector<std::shared_ptr<CableStarRateRecord>> list{
            ParseRecord::parseCableStarRateRecord(result.is_object() ? result : nlohmann::json::object())};
        if (completion) completion(std::move(list), "0", answer.message());
    };
    auto onRefused = [completion](const std::string& code, const std::string& message) {
        if (completion) completion(std::nullopt, code, message);
    };
    ObjectProxy::readAnswerOf(operation, AnswerPattern::direct, onAccepted, onRefused, std::move(errorHandler),
                              retainAs<CableProxy>());
    setCallOp(operation);
    operation->start();
}
