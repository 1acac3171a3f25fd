// Ports of TD points, their status, uplinks and the TD update.
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;
using nlohmann::ordered_json;

// Reads a TD point, its ports and its uplinks with GET calls, and writes point data and port or
// core status with POST calls. The writers put their text arguments unchecked into an ordered JSON
// body, and report success with "0" and a message but no result. The readers give parsed records.
// A refusal reaches the same completion without a result. Nothing is cached here, so a caller that
// wants to see the effect of a write has to read again.
void ObjectProxy::getTDInfo_BTNV(const std::string& tdName, const std::string& cabType,
                                 RecordCompletion<NgoaiViTDRecord> completion, ErrorHandler errorHandler) {
    httpGet("BTNV_GetInfoTapDiem", {tdName, cabType}, AnswerPattern::direct,
            acceptRecord<NgoaiViTDRecord>(completion, ParseRecord::parseNgoaiViTDRecord, SuccessMessage::empty),
            refuseRecord<NgoaiViTDRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::updateInfoTD_BTNV(const std::string& tdName, const std::string& cabType,
                                    const std::string& addressTD, const std::string& idTru,
                                    const std::string& addressTru, const std::string& latlng,
                                    const std::string& newLatlng, MessageCompletion completion,
                                    ErrorHandler errorHandler) {
    // ordered_json keeps the keys in the order they are added, where plain json would sort them by
    // name. Both positions travel as text, under "latlng" and "newLatlng".
    ordered_json body;
    body["tdName"] = tdName;
    body["cabType"] = cabType;
    body["addressTD"] = addressTD;
    body["idTru"] = idTru;
    body["addressTru"] = addressTru;
    body["latlng"] = latlng;
    body["newLatlng"] = newLatlng;
    httpPost("BTNV_UpdateInfoTapDiem", jsonBody(body), AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::GetListPortPon(const std::string& tdName, const std::string& cabType,
                                 ListCompletion<PortPonRecord> completion, ErrorHandler errorHandler) {
    httpGet("GetListPortTD", {tdName, cabType}, AnswerPattern::direct,
            acceptList<PortPonRecord>(completion, ParseRecord::parsePortPonRecord, SuccessMessage::empty),
            refuseList<PortPonRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::getUpdateStatusPortPon(const std::string& portID, const std::string& Status,
                                         const std::string& CabType, MessageCompletion completion,
                                         ErrorHandler errorHandler) {
    // Key spelling is mixed, "portID" beside "Status" and "CabType", and JSON keys are
    // case-sensitive, so they must stay as written.
    ordered_json body;
    body["portID"] = portID;
    body["Status"] = Status;
    body["CabType"] = CabType;
    httpPost("UpdateStatusPortTD", jsonBody(body), AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::getUpdateStatusCoreCabPon(const std::string& CoreCableID, const std::string& Status,
                                            const std::string& CabType, MessageCompletion completion,
                                            ErrorHandler errorHandler) {
    ordered_json body;
    body["CoreCableID"] = CoreCableID;
    body["Status"] = Status;
    body["CabType"] = CabType;
    httpPost("UpdateStatusCoreCable", jsonBody(body), AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::getTDUplinkInfo(const std::string& tdName, const std::string& splitter,
                                  ListCompletion<TDUpLinkRecord> completion, ErrorHandler errorHandler) {
    // Built on readList rather than acceptList because a null "Result" has to be told apart from
    // an empty list, which acceptList reports alike.
    httpGet(
        "GetUpLinkTDInfo", {tdName, splitter}, AnswerPattern::direct,
        readList<TDUpLinkRecord>(
            ParseRecord::parseTDUpLinkRecord,
            [completion](const AnswerEnvelope& answer, std::vector<std::shared_ptr<TDUpLinkRecord>> list) {
                if (!completion) return;
                // Null gives no list, code "0" and the no-data message; [] gives an empty list,
                // "0" and "". A caller therefore has to test the list itself, as "0" alone does
                // not mean there is one.
                if (answer.result().is_null()) {
                    completion(std::nullopt, "0", AnswerPatterns::kNoDataMessage);
                    return;
                }
                completion(std::move(list), "0", "");
            }),
        refuseList<TDUpLinkRecord>(completion), std::move(errorHandler));
}
