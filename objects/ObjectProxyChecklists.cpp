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
    // Both list calls below go through this reader, so a row is parsed the same way whether it was
    // found by list code or by maintenance code.
    return acceptList<CheckListRecord>(completion, CheckListRecord::parseModelPOPRow, SuccessMessage::empty);
}

}  // namespace

void ObjectProxy::GetCheckListByUser(const std::string& listCode, const std::string& page, const std::string& rows,
                                     ListCompletion<CheckListRecord> completion, ErrorHandler errorHandler) {
    // The three texts become path segments in this order, and page and rows go out as given, with
    // no check that they are numbers. completion is copied into both the accepting and the
    // refusing callback, while the error handler is needed once and can be moved.
    httpGet("GetCheckListByUser2", {listCode, page, rows}, AnswerPattern::direct, acceptPopRows(completion),
            refuseList<CheckListRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetCheckListPopByMaintainCode(int32_t tab, const std::string& keyword,
                                                ListCompletion<CheckListRecord> completion,
                                                ErrorHandler errorHandler) {
    // Path segments are texts, so tab is written in decimal first: tab 2 with a keyword gives the
    // segment "2" followed by the keyword.
    httpGet("GetCheckListByMaintainCode", {std::to_string(tab), keyword}, AnswerPattern::direct,
            acceptPopRows(completion), refuseList<CheckListRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetCheckInPOP(const std::string& name, const std::string& lat, const std::string& lng,
                                const std::string& checkListId, MessageCompletion completion,
                                ErrorHandler errorHandler) {
    // The coordinates stay texts the whole way, so no digits are lost or reformatted through a
    // floating-point type.
    httpGet("GetCheckInPOP", {name, lat, lng, checkListId}, AnswerPattern::direct, acceptStatus(completion),
            refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::GetCheckListDetail(const std::string& checkListId, DictionaryCompletion completion,
                                     ErrorHandler errorHandler) {
    // errorHandler goes to the document reader and to the request. It is copied, not moved,
    // because the order in which arguments are evaluated is unspecified and a move could leave the
    // reader with an empty handler.
    httpGet("GetCheckListDetail", {checkListId}, AnswerPattern::direct,
            acceptStoredDocument("GetCheckListDetail", completion, errorHandler), refuseDictionary(completion),
            errorHandler);
}

void ObjectProxy::UpdateCheckListData(std::string document, MessageCompletion completion,
                                      ErrorHandler errorHandler) {
    // The caller's text is sent as the body without being parsed or built here, so it has to be
    // complete JSON already.
    httpPost("UpdateCheckListData", std::move(document), AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::UpdateStatusCheckList(const std::string& checkListId, MessageCompletion completion,
                                        ErrorHandler errorHandler) {
    ordered_json body;
    // The id is sent as a JSON string even when it is all digits: "15" gives {"checkListId":"15"},
    // not a number.
    body["checkListId"] = checkListId;
    httpPost("UpdateStatusCheckList", jsonBody(body), AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}
