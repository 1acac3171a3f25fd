// Container stations on the map.
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;
using nlohmann::json;

void ObjectProxy::GetContainerStationList(
    std::function<void(const std::optional<std::vector<std::shared_ptr<ContainerStationRecord>>>& list,
                       const std::string& code)>
        completion,
    ErrorHandler errorHandler) {
    httpGet(
        "GetAllContainer", {}, AnswerPattern::direct,
        [completion](const AnswerEnvelope& answer) {
            auto list =
                ParseRecord::parseList<ContainerStationRecord>(answer.result(), ParseRecord::parseContainerStationRecord);
            if (completion) completion(std::move(list), "0");
        },
        [completion](const std::string& code, const std::string& /*message*/) {
            if (completion) completion(std::nullopt, code);
        },
        std::move(errorHandler));
}

void ObjectProxy::getContainerStationDetailByContainerId(const std::string& containerId,
                                                         ListCompletion<ContainerStationRecord> completion,
                                                         ErrorHandler errorHandler) {
    httpGet(
        "GetContainerInfo", {containerId}, AnswerPattern::direct,
        [completion](const AnswerEnvelope& answer) {
            // The station comes as the "Result" object; a list of stations
            // is read as it is.
            const json& result = answer.result();
            std::vector<std::shared_ptr<ContainerStationRecord>> list;
            if (result.is_object()) {
                list.push_back(ParseRecord::parseContainerStationRecord(result));
            } else {
                list = ParseRecord::parseList<ContainerStationRecord>(result, ParseRecord::parseContainerStationRecord);
            }
            if (completion) completion(std::move(list), "0", answer.message());
        },
        refuseList<ContainerStationRecord>(completion), std::move(errorHandler));
}
