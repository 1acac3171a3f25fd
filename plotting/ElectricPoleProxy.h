// The client of the main web service for poles and project points: the
// user's regions and branches, the eight attribute lists of a pole, code
// searches, adding, changing and deleting a pole, the poles of a branch, one
// pole's detail, the poles and the project points around a position.
//
// One instance lives in the registry (ShareData::epProxy). Requests go
// through the object client's request core (ObjectProxy::readAnswerOf); each
// operation is one row of a table (ElectricPoleProxy.cpp): its method, its
// operation name, its path arguments or body keys, the slot it is kept in
// and how its answer is read. Every request ends in exactly one callback,
// on the main thread.
//
// GET arguments are path segments, each percent-encoded as one segment: a
// "/" typed inside an argument stays inside it (sent as "%2F"), a "%" is
// sent as "%25" (nothing is ever percent-decoded), so no typed text adds a
// segment or reaches another operation.
//
// Answers, for every operation but the two project-point searches:
//   - status 200, the envelope, code "0" (the number 0 too; "00" is not):
//     completion(result, "0", message), where the message is the envelope's
//     for the region list and "" otherwise; a "Result" that is missing or
//     not a list gives an empty list;
//   - another code ("3" included): completion(none, code, message), no
//     prompt;
//   - status 200 without the envelope, or a body that is not JSON:
//     completion(none, "3", "Mất session, vui lòng đăng nhập lại!");
//   - another status: the error callback with an "HTTPDOMAIN" error whose
//     code is the status; a transport failure: the platform's error.
//   Nothing is shown to the user.
// The project-point searches are read by the request layer's shared check
// (BaseProxy::handelError): an HTTP error shows "Thông Báo" and reaches the
// error callback when "Đồng ý" is tapped, code "3" opens the session prompt
// and then completes, an answer without the envelope reaches the error
// callback as a missing answer.
//
// Values read from answers are texts: a number as its decimal text; missing,
// null, "<null>" and "(null)" as "".
//
// Two cancel slots: the near-by pole loads (both forms) share the pole
// slot, the project-point searches (both forms) the point slot. A new load
// replaces its slot's entry; a stop cancels its own kind only, always on
// the main thread, and a cancelled load calls nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/requests/BaseProxy.h"
#include "objects/ObjectProxy.h"
#include "objects/ProjectRecords.h"
#include "plotting/ElectricPoleInfoRecord.h"

class ElectricPoleProxy : public BaseProxy {
public:
    using ErrorHandler = BaseProxy::ErrorHandler;
    template <class Record>
    using ListCompletion = ObjectProxy::ListCompletion<Record>;
    using TextListCompletion = ObjectProxy::TextListCompletion;
    // The project-point payload: the envelope's result object ({} when it
    // is no object); JSON null with another code.
    using DictionaryCompletion = ObjectProxy::DictionaryCompletion;
    // Add, change, delete: (nothing, code, message) for every code.
    using MessageCompletion = ObjectProxy::MessageCompletion;

    ElectricPoleProxy();

    // ---- Lists ---------------------------------------------------------------
    // GET "MapGetRegionByUser": the user's regions ("ID", "Name") with the
    // envelope's message.
    void getRegionByUser(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);
    // GET "GetBranchList": branches ("ID", "BranchName").
    void GetBranchList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);
    // GET "PowerPole_GetTypeList/<list>": attribute values ("id", "name") of
    // the pole function ("chucnangcot"), managing unit ("donviquanly"),
    // condition ("tinhtrangcot"), voltage ("dienap"), type ("loaicot"),
    // material ("chatlieucot"), shape ("hinhdang") and height
    // ("chieucaocot").
    void GetPoleFunctionList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);
    void GetPoleManageList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);
    void GetPoleStatusList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);
    void GetVoltageList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);
    void GetPoleTypeList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);
    void GetMaterialPoleList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);
    void GetPoleShapeList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);
    void GetPoleHeightList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);

    // ---- Searches ------------------------------------------------------------
    // GET "PowerPole_SearchByName/<text>": the "name" of each pole found.
    void searchPowerPoleNameByTextInput(const std::string& text, TextListCompletion completion,
                                        ErrorHandler errorHandler);
    // GET "PowerPole_Search_Oject/<name>/<type>", the type an object kind
    // such as "Pop", "TuCap", "TapDiem" or "TruNhapDai".
    void searchElectricByName(const std::string& name, const std::string& type,
                              ListCompletion<ElectricPoleSearchModel> completion, ErrorHandler errorHandler);

    // ---- Adding, changing, deleting ---------------------------------------------
    // POST of the pole document, sent unchanged: "PowerPole_Import",
    // "PowerPole_Add_V2" and "PowerPole_Update_V2".
    void insertElectricPoleInfo(const std::string& json, MessageCompletion completion, ErrorHandler errorHandler);
    void insertElectricPoleInfo_V2(const std::string& json, MessageCompletion completion, ErrorHandler errorHandler);
    void updateElectricPoleInfo(const std::string& json, MessageCompletion completion, ErrorHandler errorHandler);
    // POST "PowerPole_Delete_V2" {"objectID"}.
    void deleteElectricPoleInfo(const std::string& poleId, MessageCompletion completion, ErrorHandler errorHandler);

    // ---- Poles ---------------------------------------------------------------
    // GET "PowerPole_LoadByBranch/<branch id>": the branch's poles.
    void getElectricPoleListByBranchId(const std::string& branchId, ListCompletion<ElectricPoleInfoRecord> completion,
                                       ErrorHandler errorHandler);
    // GET "PowerPole_Detail_V2/<pole id>": a one-element list with the
    // pole's detail.
    void getElectricPoleDetailByObjectId(const std::string& poleId,
                                         ListCompletion<ElectricPoleInfoRecord> completion, ErrorHandler errorHandler);
    // POST "PowerPole_LoadNearBy" {"latlng", "city"} and {"latlng", "city",
    // "district", "ward"}: the poles around the position (pole slot).
    void getElectricPoleLoadNearByLatlog(const std::string& latlng, const std::string& Address,
                                         ListCompletion<ElectricPoleInfoRecord> completion, ErrorHandler errorHandler);
    void getElectricPoleWithLatlog(const std::string& latlng, const std::string& City, const std::string& District,
                                   const std::string& ward, ListCompletion<ElectricPoleInfoRecord> completion,
                                   ErrorHandler errorHandler);
    // Cancels the near-by pole load in flight, if any.
    void stopGetElectricPoleWithLatlog();

    // ---- Project points ------------------------------------------------------
    // POST "Project_GetNearBy" {"latlng", "city", "district", "ward"} and
    // {"branchId", "districtId", "radius", "lat", "lng"} (point slot).
    void getChamTapDiemWithLatlog(const std::string& latlng, const std::string& City, const std::string& District,
                                  const std::string& ward, DictionaryCompletion completion, ErrorHandler errorHandler);
    void getChamTapDiemWithLatlog(const std::string& lat, const std::string& lng, const std::string& branchId,
                                  const std::string& District, const std::string& radius,
                                  DictionaryCompletion completion, ErrorHandler errorHandler);
    // Cancels the project-point search in flight, if any.
    void stopAPIGetLoadNearTapDiem();

    // A new GET of the full address (escapes in it are kept), Content-Type
    // "application/json"; not started.
    std::shared_ptr<BaseOperation> httpGet(const std::string& fullUrl) const;

    // ---- Answer items ----------------------------------------------------------
    static std::shared_ptr<ProjectObjRecord> parseBranchListRecord(const nlohmann::json& dictionary);
    static std::shared_ptr<ProjectObjRecord> parsePowerPoleTypeListRecord(const nlohmann::json& dictionary);
    // A pole-list item: poleId "id", poleName "name", poleCode "code",
    // poleLatLong "latLng", poleType "type".
    static std::shared_ptr<ElectricPoleInfoRecord> parseElectricPoleRecord(const nlohmann::json& dictionary);
    // A pole's detail: the 39 keys of the record's detail column;
    // "truBangDuongList" split by overPoleList.
    static std::shared_ptr<ElectricPoleInfoRecord> parseElectricPoleDetailRecord(const nlohmann::json& dictionary);
    // The text split at every "," with empty parts kept (so the server's
    // text comes back unchanged when joined again); an empty text, or
    // "null", "(null)" or "<null>" in any case, gives an empty list.
    static std::vector<std::string> overPoleList(const std::string& text);

    // The requests in the two slots (none when nothing was started there).
    std::shared_ptr<BaseOperation> poleLoadOp() const { return poleLoadOp_; }
    std::shared_ptr<BaseOperation> pointSearchOp() const { return pointSearchOp_; }

    // The operations of the table.
    enum class Operation;

private:
    void send(Operation operation, const std::vector<std::string>& arguments, ObjectProxy::AnswerReader onAccepted,
              ObjectProxy::RefusalHandler onRefused, ErrorHandler errorHandler);
    void sendPointSearch(Operation operation, const std::vector<std::string>& arguments,
                         DictionaryCompletion completion, ErrorHandler errorHandler);
    std::shared_ptr<BaseOperation> makeRequest(Operation operation, const std::vector<std::string>& arguments) const;
    void keep(Operation operation, const std::shared_ptr<BaseOperation>& request);
    void getTypeList(Operation operation, ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);
    void sendStatus(Operation operation, const std::vector<std::string>& arguments, MessageCompletion completion,
                    ErrorHandler errorHandler);
    void loadNearBy(Operation operation, const std::vector<std::string>& arguments,
                    ListCompletion<ElectricPoleInfoRecord> completion, ErrorHandler errorHandler);
    void cancelOnMain(std::shared_ptr<BaseOperation> ElectricPoleProxy::*slot);

    std::shared_ptr<BaseOperation> poleLoadOp_;
    std::shared_ptr<BaseOperation> pointSearchOp_;
};
