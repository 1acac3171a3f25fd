// The container checklist operations of the main web service.
#include <nlohmann/json.hpp>

#include "checklists/hub/KeyValueModel.h"
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"
#include "objects/ParseRecord.h"

using namespace ObjectProxyReaders;

namespace {

std::shared_ptr<KeyValueModel> containerOption(const nlohmann::json& element) {
    return std::make_shared<KeyValueModel>(ParseRecord::text(element, "id"), ParseRecord::text(element, "name"));
}

ObjectProxy::AnswerReader acceptOptions(const ObjectProxy::ListCompletion<KeyValueModel>& completion) {
    return acceptList<KeyValueModel>(completion, containerOption, SuccessMessage::envelope);
}

}  // namespace

void ObjectProxy::GetContainerCheckListByUser(const std::string& type, const std::string& PageNum,
                                              const std::string& RowNum,
                                              ListCompletion<CheckListRecord> completionHandler,
                                              ErrorHandler errorHandler) {
    httpGet("Cont_GetCheckListByUser2", {type, PageNum, RowNum}, AnswerPattern::direct,
            acceptList<CheckListRecord>(completionHandler, CheckListRecord::parseModelContainerRow,
                                        SuccessMessage::empty),
            refuseList<CheckListRecord>(completionHandler), std::move(errorHandler));
}

void ObjectProxy::GetCheckListContainerByMaintainCode(int32_t tab, const std::string& Keyword,
                                                      ListCompletion<CheckListRecord> completion,
                                                      ErrorHandler errorHandler) {
    httpGet("GetCheckListByMaintainCode", {std::to_string(tab), Keyword}, AnswerPattern::direct,
            acceptList<CheckListRecord>(completion, CheckListRecord::parseModelContainerSearchRow,
                                        SuccessMessage::empty),
            refuseList<CheckListRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetCheckInContainer(const std::string& name, const std::string& lat, const std::string& lng,
                                      const std::string& checkListID, MessageCompletion completion,
                                      ErrorHandler errorHandler) {
    httpGet("Cont_GetCheckIn", {name, lat, lng, checkListID}, AnswerPattern::direct, acceptStatus(completion),
            refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::GetDropdownList(const std::string& key, ListCompletion<KeyValueModel> completion,
                                  ErrorHandler errorHandler) {
    httpGet("Cont_GetCheckListCatalog", {key}, AnswerPattern::direct, acceptOptions(completion),
            refuseList<KeyValueModel>(completion), std::move(errorHandler));
}

void ObjectProxy::GetAccuList(const std::string& name, ListCompletion<KeyValueModel> completion,
                              ErrorHandler errorHandler) {
    httpGet("Cont_GetCheckListAccu", {name}, AnswerPattern::direct, acceptOptions(completion),
            refuseList<KeyValueModel>(completion), std::move(errorHandler));
}

void ObjectProxy::UpdateCheckListDataContainer(const std::string& document, MessageCompletion completion,
                                               ErrorHandler errorHandler) {
    httpPost("Cont_UpdateCheckListData", document, AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::UpdateStatusCheckListContainer(const std::string& checkListId, MessageCompletion completion,
                                                 ErrorHandler errorHandler) {
    nlohmann::ordered_json body;
    body["checkListId"] = checkListId;
    httpPost("Cont_UpdateStatusCheckList", jsonBody(body), AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::GetCheckListDetailContainer(const std::string& checkListId, DictionaryCompletion completion,
                                              ErrorHandler errorHandler) {
    httpGet("Cont_GetCheckListDetail", {checkListId}, AnswerPattern::direct,
            acceptStoredDocument("Cont_GetCheckListDetail", completion, errorHandler), refuseDictionary(completion),
            errorHandler);
}
