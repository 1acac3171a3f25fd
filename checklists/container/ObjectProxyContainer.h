// The container checklist operations of the main web service, on the core
// of every client of that service (objects/ObjectProxyCore.h).
//
// Each argument travels as typed, one percent-encoded path segment ("/"
// escaped inside it). Every call ends in exactly one callback: an answer of
// status 200 without the envelope reads as a lost session (nothing, "3",
// "Mất session, vui lòng đăng nhập lại!"), another HTTP status is an
// "HTTPDOMAIN" error with the status, a transport failure the platform's
// error. Status operations give (nothing, code, message) for every code,
// "0" included; the caller judges the code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "objects/ObjectProxyCore.h"

class CheckListRecord;
class KeyValueModel;

class ObjectProxyContainer : public ObjectProxyCore {
public:
    // The one instance of the registry.
    static std::shared_ptr<ObjectProxyContainer> shared();

    // One page of the user's container checklists ("Cont_GetCheckListByUser2/
    // type/page/rows"): "0" gives the rows (an empty list for a "Result"
    // that is no list) and "".
    void GetContainerCheckListByUser(const std::string& type, const std::string& PageNum, const std::string& RowNum,
                                     ListCompletion<CheckListRecord> completionHandler, ErrorHandler errorHandler);
    // The container checklists found by maintenance code on a tab
    // ("GetCheckListByMaintainCode/tab/keyword"), names from "containerName"
    // or else "popName".
    void GetCheckListContainerByMaintainCode(int32_t tab, const std::string& Keyword,
                                             ListCompletion<CheckListRecord> completion, ErrorHandler errorHandler);
    // Check-in at a container ("Cont_GetCheckIn/name/lat/lng/checkListID");
    // status answer.
    void GetCheckInContainer(const std::string& name, const std::string& lat, const std::string& lng,
                             const std::string& checkListID, MessageCompletion completion, ErrorHandler errorHandler);
    // A catalogue of options ("Cont_GetCheckListCatalog/key"): "0" gives the
    // options (Key "id", Values "name") with the message.
    void GetDropdownList(const std::string& key, ListCompletion<KeyValueModel> completion, ErrorHandler errorHandler);
    // The batteries of a container ("Cont_GetCheckListAccu/name"), as the
    // catalogue.
    void GetAccuList(const std::string& name, ListCompletion<KeyValueModel> completion, ErrorHandler errorHandler);
    // POST "Cont_UpdateCheckListData" with the upload form as it is; status
    // answer.
    void UpdateCheckListDataContainer(const std::string& document, MessageCompletion completion,
                                      ErrorHandler errorHandler);
    // POST "Cont_UpdateStatusCheckList" {"checkListId"}: releases the
    // check-in of a checklist not started; status answer.
    void UpdateStatusCheckListContainer(const std::string& checkListId, MessageCompletion completion,
                                        ErrorHandler errorHandler);
    // The server's copy of a started checklist ("Cont_GetCheckListDetail/
    // id"): "0" gives the document read from "Result" → "data" with "";
    // a "data" that is no JSON object calls the error callback with
    // noAnswerError().
    void GetCheckListDetailContainer(const std::string& checkListId, DictionaryCompletion completion,
                                     ErrorHandler errorHandler);
};
