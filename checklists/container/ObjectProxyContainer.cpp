// The container checklist operations of the main web service.
#include "checklists/container/ObjectProxyContainer.h"

#include <nlohmann/json.hpp>

#include "checklists/hub/KeyValueModel.h"
#include "foundation/registries/ShareData.h"
#include "objects/CheckListRecord.h"
#include "objects/ObjectProxyReaders.h"
#include "objects/ParseRecord.h"

using namespace ObjectProxyReaders;

namespace {

// Both arguments come from the same text reader, so swapping them would still compile and would
// silently exchange key and value in every option list.
std::shared_ptr<KeyValueModel> containerOption(const nlohmann::json& element) {
    return std::make_shared<KeyValueModel>(ParseRecord::text(element, "id"), ParseRecord::text(element, "name"));
}

// Shared by GetDropdownList and GetAccuList, so a change to how an option is read reaches both. It
// passes on the message carried by the answer, whereas the two checklist lists ask for
// SuccessMessage::empty and report "".
ObjectProxyContainer::AnswerReader acceptOptions(
    const ObjectProxyContainer::ListCompletion<KeyValueModel>& completion) {
    return acceptList<KeyValueModel>(completion, containerOption, SuccessMessage::envelope);
}

}  // namespace

// The registry in ShareData holds the instance, so this class keeps no static of its own.
std::shared_ptr<ObjectProxyContainer> ObjectProxyContainer::shared() {
    return ShareData::instance()->shared<ObjectProxyContainer>();
}

// The numbers arrive as text because they become path segments, and nothing here checks them. For
// example type "1", PageNum "2" and RowNum "10" request "Cont_GetCheckListByUser2/1/2/10".
void ObjectProxyContainer::GetContainerCheckListByUser(const std::string& type, const std::string& PageNum,
                                                       const std::string& RowNum,
                                                       ListCompletion<CheckListRecord> completionHandler,
                                                       ErrorHandler errorHandler) {
    // The order inside the braces is the order of the path segments. The completion goes to both
    // the accepting and the refusing reader, since either may have to call it, so it is not moved;
    // the error handler is needed once and is.
    httpGet("Cont_GetCheckListByUser2", {type, PageNum, RowNum}, AnswerPattern::direct,
            acceptList<CheckListRecord>(completionHandler, CheckListRecord::parseModelContainerRow,
                                        SuccessMessage::empty),
            refuseList<CheckListRecord>(completionHandler), std::move(errorHandler));
}

// Unlike the paged list, this one takes the tab as a number and turns it into text, 2 becoming
// "2". It also has its own row parser, because search rows carry their names in other fields.
void ObjectProxyContainer::GetCheckListContainerByMaintainCode(int32_t tab, const std::string& Keyword,
                                                               ListCompletion<CheckListRecord> completion,
                                                               ErrorHandler errorHandler) {
    httpGet("GetCheckListByMaintainCode", {std::to_string(tab), Keyword}, AnswerPattern::direct,
            acceptList<CheckListRecord>(completion, CheckListRecord::parseModelContainerSearchRow,
                                        SuccessMessage::empty),
            refuseList<CheckListRecord>(completion), std::move(errorHandler));
}

// All four values are strings, so the compiler cannot catch a swapped pair; latitude goes before
// longitude. The coordinates are sent as given, with no check of range or format.
void ObjectProxyContainer::GetCheckInContainer(const std::string& name, const std::string& lat, const std::string& lng,
                                               const std::string& checkListID, MessageCompletion completion,
                                               ErrorHandler errorHandler) {
    httpGet("Cont_GetCheckIn", {name, lat, lng, checkListID}, AnswerPattern::direct, acceptStatus(completion),
            refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxyContainer::GetDropdownList(const std::string& key, ListCompletion<KeyValueModel> completion,
                                           ErrorHandler errorHandler) {
    httpGet("Cont_GetCheckListCatalog", {key}, AnswerPattern::direct, acceptOptions(completion),
            refuseList<KeyValueModel>(completion), std::move(errorHandler));
}

void ObjectProxyContainer::GetAccuList(const std::string& name, ListCompletion<KeyValueModel> completion,
                                       ErrorHandler errorHandler) {
    httpGet("Cont_GetCheckListAccu", {name}, AnswerPattern::direct, acceptOptions(completion),
            refuseList<KeyValueModel>(completion), std::move(errorHandler));
}

// The text is posted untouched, without jsonBody, so the caller must hand over a body that is
// already serialised.
void ObjectProxyContainer::UpdateCheckListDataContainer(const std::string& document, MessageCompletion completion,
                                                        ErrorHandler errorHandler) {
    httpPost("Cont_UpdateCheckListData", document, AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxyContainer::UpdateStatusCheckListContainer(const std::string& checkListId, MessageCompletion completion,
                                                          ErrorHandler errorHandler) {
    // An ordered object keeps its fields in the order they are added, so any field added later is
    // sent in the order written here.
    nlohmann::ordered_json body;
    body["checkListId"] = checkListId;
    httpPost("Cont_UpdateStatusCheckList", jsonBody(body), AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxyContainer::GetCheckListDetailContainer(const std::string& checkListId, DictionaryCompletion completion,
                                                       ErrorHandler errorHandler) {
    // The error handler is used twice, by the document reader for a bad "data" and by httpGet for
    // failed calls. It is therefore copied, not moved as in the other operations: a move in the
    // same argument list could leave the reader with an empty handler.
    httpGet("Cont_GetCheckListDetail", {checkListId}, AnswerPattern::direct,
            acceptStoredDocument("Cont_GetCheckListDetail", completion, errorHandler), refuseDictionary(completion),
            errorHandler);
}
