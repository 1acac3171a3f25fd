// Members of ObjectProxy: the POP checklists (ObjectProxyChecklists.cpp) and
// the outside-plant tasks (ObjectProxyNgoaiVi.cpp). Included inside the
// class; member functions and member types only.
//
// Every call ends in exactly one callback, as for every operation of the
// client. Status operations hand the completion (nothing, code, message) for
// every code the service sends, "0" included; the caller judges the code.
// An answer of status 200 without the envelope reads as a lost session:
// (nothing, "3", "Mất session, vui lòng đăng nhập lại!").

    // ==== POP checklists (ObjectProxyChecklists.cpp) ======================

    // One page of the user's checklists ("GetCheckListByUser2"): the list
    // code ("0" all, "1" not done, "2" done), the page from "1" and the rows
    // per page, as path segments in that order. "0" gives the rows and "".
    void GetCheckListByUser(const std::string& listCode, const std::string& page, const std::string& rows,
                            ListCompletion<CheckListRecord> completion, ErrorHandler errorHandler);
    // The checklists found by maintenance code ("GetCheckListByMaintainCode")
    // on a tab (1, 2 or 3); rows as GetCheckListByUser.
    void GetCheckListPopByMaintainCode(int32_t tab, const std::string& keyword,
                                       ListCompletion<CheckListRecord> completion, ErrorHandler errorHandler);
    // Check-in at a POP ("GetCheckInPOP/name/lat/lng/checkListId"): the
    // service accepts ("0") or refuses the position; status answer.
    void GetCheckInPOP(const std::string& name, const std::string& lat, const std::string& lng,
                       const std::string& checkListId, MessageCompletion completion, ErrorHandler errorHandler);
    // The document a checklist's last upload posted ("GetCheckListDetail"):
    // the JSON text under "Result" → "data", decoded, {"step1": …, …}; "0"
    // gives it with "". A "data" that is no JSON object is no document: the
    // error callback gets noAnswerError(), so that an empty wizard is never
    // opened over the work saved on the server.
    void GetCheckListDetail(const std::string& checkListId, DictionaryCompletion completion,
                            ErrorHandler errorHandler);
    // POST "UpdateCheckListData" with the upload form's JSON text as it is;
    // status answer (the code "3" included: the screen asks for the sign-in).
    // A document given up (moved in) goes out without a copy.
    void UpdateCheckListData(std::string document, MessageCompletion completion, ErrorHandler errorHandler);
    // POST "UpdateStatusCheckList" {"checkListId"}: releases the check-in of
    // a checklist that was not started; status answer.
    void UpdateStatusCheckList(const std::string& checkListId, MessageCompletion completion,
                               ErrorHandler errorHandler);

    // ==== Outside-plant tasks (ObjectProxyNgoaiVi.cpp) ====================

    // The service of an outside-plant mode (user setting
    // "type_checkList_ngoaivi") for the task lists, the task search and the
    // check-ins: "BTNV" maintenance; "KSNV" inspection and "TaoCaKhaoSat"
    // (ad-hoc survey) inspection too; unset, or any other text, maintenance.
    enum class NgoaiViMode { maintenance, inspection };
    static NgoaiViMode ngoaiViMode(const std::string& typeCheckList);
    // "BTNV_<name>" or "KSNV_<name>" for the mode, as ngoaiViMode says.
    static std::string ngoaiViOperation(const std::string& typeCheckList, const std::string& name);
    // The rule of the checklist details, updates and status changes
    // (getDetailObjectWithCheckListID, getDetailObjectPointWithCheckListID,
    // UpdateCheckListDataNgoaiVi, UpdateDataCheckInListObject,
    // UpdateStatusCheckInListNgoaiVi, updateStatusCheckListWithCheckListID):
    // "BTNV_<name>" only for the mode "BTNV", "KSNV_<name>" for every other
    // mode, unset and unexpected ones included.
    static std::string ngoaiViChecklistOperation(const std::string& typeCheckList, const std::string& name);

    // One page of the user's tasks ("<mode>_GetCheckListByUser/category/
    // state/page/rows"; state "1" open, "2" done); shared check. "0" gives
    // the rows with the message.
    void GetNgoaiViCheckListByUser_V2(const std::string& type, const std::string& state, const std::string& PageNum,
                                      const std::string& RowNum, const std::string& typeCheckList,
                                      RecordCompletion<NgoaiViResponse> completionHandler, ErrorHandler errorHandler);
    // Task search ("<mode>_GetCheckListByMaintainCode/category/state/
    // keyword"); the keyword with "/" as "@", trimmed. "0" gives the rows
    // (none when "Result" is null) with the message; another HTTP status is
    // an error, never "no results".
    void searchBT_KS_By_Type(const std::string& type, const std::string& state, const std::string& MaintainCode,
                             const std::string& typeNgoaiVi, RecordCompletion<NgoaiViResponse> completion,
                             ErrorHandler errorHandler);
    // TD-point check-in "BTNV_GetCheckiN/name/cabType/lat/lng/checkListID"
    // in either mode, sent to the check-in address of the main web service
    // (setting ngoaiViCheckInBaseUrl; the main base address when unset);
    // status answer.
    void GetCheckInNgoaiVi(const std::string& name, const std::string& cabType, const std::string& lat,
                           const std::string& lng, const std::string& checkListID, MessageCompletion completion,
                           ErrorHandler errorHandler);
    // Ad-hoc survey check-in "KSNV_GetCheckiN/name/cabType/lat/lng/
    // checkListID"; shared check; (nothing, code, message) for every code.
    void GetCheckInKSNV(const std::string& name, const std::string& cabType, const std::string& lat,
                        const std::string& lng, const std::string& checkListID, MessageCompletion completion,
                        ErrorHandler errorHandler);
    // Check-in at a task: "<mode>_GetCheckiN" with the row's ch_popName,
    // ch_cabType, the position and the row's ch_checkListID; shared check;
    // "0" gives (message, "0", message).
    void CheckInNgoaiVi_V2(const CheckListRecord& record, const std::string& lat, const std::string& lng,
                           const std::string& typeCheckList, MessageCompletion completion, ErrorHandler errorHandler);
    // A task's checklist ("<mode>_GetCheckListDetail/checkListID/category");
    // shared check; "0" gives the "Result" object with the message. A "0"
    // without a "Result" object is no checklist: the error callback gets
    // noAnswerError().
    void getDetailObjectWithCheckListID(const std::string& checkListID, const std::string& type,
                                        const std::string& typeCheckList, DictionaryCompletion completion,
                                        ErrorHandler errorHandler);
    // The same for one check-in point of a cable or manhole task
    // ("<mode>_GetCheckInListDetail/pointId/category").
    void getDetailObjectPointWithCheckListID(const std::string& pointId, const std::string& type,
                                             const std::string& typeCheckList, DictionaryCompletion completion,
                                             ErrorHandler errorHandler);
    // Check-in at one point: "<mode>_GetCheckInPoint/lat/lng/pointID", the
    // position with six decimals; shared check; "0" gives (message, "0",
    // message).
    void CheckInPoint_V2WithLat(double latitude, double lng, const std::string& pointID,
                                const std::string& typeCheckList, MessageCompletion completion,
                                ErrorHandler errorHandler);
    // POST "<mode>_UpdateCheckListData" with the document text; status answer.
    void UpdateCheckListDataNgoaiVi(const std::string& document, const std::string& typeNgoaiVi,
                                    MessageCompletion completion, ErrorHandler errorHandler);
    // POST "KSNV_UpdateCheckListData" with the document text; status answer.
    void UpdateCheckListDataKSNV(const std::string& document, MessageCompletion completion,
                                 ErrorHandler errorHandler);
    // POST "KSNV_AddCheckListData": creates the checklist of an ad-hoc survey
    // from {"name", "data", "cabtype"}; shared check; "0" gives (message,
    // "0", message).
    void AddCheckListDataTCKS(const std::string& document, MessageCompletion completion, ErrorHandler errorHandler);
    // POST "<mode>_UpdateCheckInListData" {"checkInListId",
    // "checkInListData"}: one point of a cable or manhole task; shared
    // check; "0" gives (message, "0", message).
    void UpdateDataCheckInListObject(const std::string& document, const std::string& typeNgoaiVi,
                                     MessageCompletion completion, ErrorHandler errorHandler);
    // POST "KSNV_AddCheckInListData" {"checkListId", "checkInListData",
    // "latlng"}: a new survey point; the position travels in the document
    // only. Answers as UpdateDataCheckInListObject.
    void createPointWithLocation(const std::string& location, const std::string& postString,
                                 MessageCompletion completion, ErrorHandler errorHandler);
    // POST "BTNV_UpdateStatusCheckList" {"checkListId", "status": "1"};
    // status answer.
    void UpdateStatusCheckListNgoaiVi(const std::string& checkListId, MessageCompletion completion,
                                      ErrorHandler errorHandler);
    // The same with "KSNV_UpdateStatusCheckList".
    void UpdateStatusCheckListKSNV(const std::string& checkListId, MessageCompletion completion,
                                   ErrorHandler errorHandler);
    // POST "<mode>_UpdateStatusCheckInList" {"checkInId", "status": "0"};
    // shared check; "0" gives (nothing, "0", message).
    void UpdateStatusCheckInListNgoaiVi(const std::string& checkInId, const std::string& typeNgoaiVi,
                                        MessageCompletion completion, ErrorHandler errorHandler);
    // POST "<mode>_UpdateStatusCheckList" {"checkListId", "status"}; shared
    // check; "0" gives (message, "0", message).
    void updateStatusCheckListWithCheckListID(const std::string& checkListID, const std::string& status,
                                              const std::string& typeNgoaiVi, MessageCompletion completion,
                                              ErrorHandler errorHandler);
