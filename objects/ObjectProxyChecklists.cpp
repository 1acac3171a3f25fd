// POP-type checklists: the hub's lists, the search by maintenance code, the
// check-in, the stored document, the upload and the release of a check-in.
#include <nlohmann/json.hpp>

#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The rows of a POP checklist list; "0" comes with "" as its message.
ObjectProxy::AnswerReader acceptPopRows(const ObjectProxy::ListCompletion<CheckListRecord>& completion) {
    return acceptList<CheckListRecord>(completion, CheckListRecord::parseModelPOPRow, SuccessMessage::empty);
}

// The stored document under "Result" → "data": JSON text of an object (an
// object as it is is taken too). Anything else is no document.
std::optional<json> storedDocument(const json& result) {
    if (!result.is_object()) return std::nullopt;
    auto data = result.find("data");
    if (data == result.end()) return std::nullopt;
    if (data->is_object()) return *data;
    if (!data->is_string()) return std::nullopt;
    std::optional<json> document = JSONReader().objectWithString(data->get<std::string>());
    if (!document || !document->is_object()) return std::nullopt;
    return document;
}

}  // namespace

void ObjectProxy::GetCheckListByUser(const std::string& listCode, const std::string& page, const std::string& rows,
                                     ListCompletion<CheckListRecord> completion, ErrorHandler errorHandler) {
    httpGet("GetCheckListByUser2", {listCode, page, rows}, AnswerPattern::direct, acceptPopRows(completion),
            refuseList<CheckListRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetCheckListPopByMaintainCode(int32_t tab, const std::string& keyword,
                                                ListCompletion<CheckListRecord> completion,
                                                ErrorHandler errorHandler) {
    httpGet("GetCheckListByMaintainCode", {std::to_string(tab), keyword}, AnswerPattern::direct,
            acceptPopRows(completion), refuseList<CheckListRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetCheckInPOP(const std::string& name, const std::string& lat, const std::string& lng,
                                const std::string& checkListId, MessageCompletion completion,
                                ErrorHandler errorHandler) {
    httpGet("GetCheckInPOP", {name, lat, lng, checkListId}, AnswerPattern::direct, acceptStatus(completion),
            refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::GetCheckListDetail(const std::string& checkListId, DictionaryCompletion completion,
                                     ErrorHandler errorHandler) {
    httpGet(
        "GetCheckListDetail", {checkListId}, AnswerPattern::direct,
        [completion, errorHandler](const AnswerEnvelope& answer) {
            std::optional<json> document = storedDocument(answer.result());
            if (!document) {
                logDiagnostic("GetCheckListDetail", __LINE__, "the stored checklist is no readable document");
                if (errorHandler) errorHandler(noAnswerError());
                return;
            }
            if (completion) completion(*document, "0", "");
        },
        refuseDictionary(completion), errorHandler);
}

void ObjectProxy::UpdateCheckListData(const std::string& document, MessageCompletion completion,
                                      ErrorHandler errorHandler) {
    httpPost("UpdateCheckListData", document, AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::UpdateStatusCheckList(const std::string& checkListId, MessageCompletion completion,
                                        ErrorHandler errorHandler) {
    ordered_json body;
    body["checkListId"] = checkListId;
    httpPost("UpdateStatusCheckList", jsonBody(body), AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}
