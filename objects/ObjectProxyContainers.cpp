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
    // With no arguments httpGet builds no segments, so only the operation itself makes up the
    // path.
    httpGet(
        "GetAllContainer", {}, AnswerPattern::direct,
        readList<ContainerStationRecord>(
            ParseRecord::parseContainerStationRecord,
            [completion](const AnswerEnvelope&, std::vector<std::shared_ptr<ContainerStationRecord>> list) {
                // The moved list always fills the optional, so a result without stations reaches
                // the caller as an empty list and not as nullopt.
                if (completion) completion(std::move(list), "0");
            }),
        [completion](const std::string& code, const std::string& /*message*/) {
            // nullopt marks a refusal, told apart from an empty list. This completion has no
            // message parameter, so only the code is passed on.
            if (completion) completion(std::nullopt, code);
        },
        std::move(errorHandler));
}

void ObjectProxy::getContainerStationDetailByContainerId(const std::string& containerId,
                                                         ListCompletion<ContainerStationRecord> completion,
                                                         ErrorHandler errorHandler) {
    httpGet(
        "GetContainerInfo", {containerId}, AnswerPattern::direct,
        // The station comes as the "Result" object; a list of stations is
        // read as any list is.
        readList<ContainerStationRecord>(
            ParseRecord::parseContainerStationRecord,
            [completion](const AnswerEnvelope& answer, std::vector<std::shared_ptr<ContainerStationRecord>> list) {
                const json& result = answer.result();
                // A single object replaces whatever list was read, giving exactly one station. For
                // an array or an absent result the list stays as readList delivered it, possibly
                // empty.
                if (result.is_object()) list = {ParseRecord::parseContainerStationRecord(result)};
                // The message comes from the envelope here, unlike in the call above, since
                // ListCompletion has room for it.
                if (completion) completion(std::move(list), "0", answer.message());
            }),
        refuseList<ContainerStationRecord>(completion), std::move(errorHandler));
}
