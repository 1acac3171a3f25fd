// The client of the main web service for network objects, routes, ports,
// bookports, contracts, container stations, project points and option lists.
//
// One shared instance lives in the registry (ShareData::objectProxy). Every
// call makes its own request; calls may overlap, and each answer is read on
// its own (AnswerPatterns.h), so answers never mix. Requests carry no token:
// the session lives in the cookies of the request layer. Callbacks arrive on
// the main thread, and every call ends in exactly one of them: its
// completion (result, error code, message) or its error callback.
//
// Results: a record or list is null / nullopt when the answer carried none
// (another code, a lost session); a code "0" always comes with a result.
//
// The operations are grouped by feature, one source file each
// (ObjectProxyObjects.cpp, ObjectProxyCables.cpp, …). Feature groups of
// other subsystems add their members from their own folders: a folder
// declares them in "<folder>/ObjectProxyMembers.h" (member functions only,
// no data), which this class includes when it exists, and defines them in
// its own sources on the core below (httpGet, httpPost, endAnswer).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/requests/BaseProxy.h"
#include "foundation/requests/PathBuilder.h"
#include "objects/AnswerPatterns.h"
#include "objects/CheckListRecord.h"
#include "objects/NetworkRecords.h"
#include "objects/NgoaiViResponse.h"
#include "objects/PortRecords.h"
#include "objects/ProjectRecords.h"
#include "objects/RouteRecords.h"

// Errors the client makes up before any request is sent.
inline constexpr const char* ObjectProxyErrorDomain = "OBJECTPROXYDOMAIN";
inline constexpr long ObjectProxyInvalidArgument = -2;

// Types of the feature groups' members.
class KeyValueModel;
class QRCodeSearchRecord;
class QRCodeRecord;
class DetailAgencyModel;
class ListAgencyMode;
class AgencyPermissionModel;
class UpLoadImageModel;
class MainKPIUserModel;
class ListTickitModel;
class DetailTickitModel;
class DetailRatingTickit;
class DiaryRecord;
class DiaryData;
class PartnerRecord;

class ObjectProxy : public BaseProxy {
public:
    using ErrorHandler = BaseProxy::ErrorHandler;
    template <class Record>
    using RecordCompletion =
        std::function<void(const std::shared_ptr<Record>& record, const std::string& code, const std::string& message)>;
    template <class Record>
    using ListCompletion = std::function<void(const std::optional<std::vector<std::shared_ptr<Record>>>& list,
                                              const std::string& code, const std::string& message)>;
    using TextListCompletion = std::function<void(const std::optional<std::vector<std::string>>& list,
                                                  const std::string& code, const std::string& message)>;
    // A raw part of the answer; JSON null when there is none.
    using DictionaryCompletion =
        std::function<void(const nlohmann::json& result, const std::string& code, const std::string& message)>;
    // Operations that answer with a status: the result is the message where
    // the operation says so, else nothing.
    using MessageCompletion = std::function<void(const std::optional<std::string>& result, const std::string& code,
                                                 const std::string& message)>;
    // The gateway token: the answer body as text (the token still in its
    // JSON double quotes); code and message are "".
    using TokenCompletion =
        std::function<void(const std::string& token, const std::string& code, const std::string& message)>;
    // The core's callbacks: the accepted answer, or (code, message) of a
    // refused one.
    using AnswerReader = std::function<void(const AnswerEnvelope& answer)>;
    using RefusalHandler = BaseProxy::CheckCompletion;

    ObjectProxy();

    // ==== Core (ObjectProxy.cpp) ==========================================

    // A new, not started GET of the full address after percent-encoding it
    // for URL fragments, with Content-Type "application/json"; no body, no
    // token. The caller sets the completion and error callbacks and starts
    // it.
    std::shared_ptr<BaseOperation> httpGet(const std::string& fullAddress) const;

    // Sends a GET of the operation with its arguments as path segments
    // (ObjectPaths: the operation's "/" rule, one encoded segment each) and
    // reads the answer by the pattern: exactly one of onAccepted, onRefused
    // and error runs, on the main thread. Returns the started request.
    std::shared_ptr<BaseOperation> httpGet(const std::string& operation, const std::vector<std::string>& arguments,
                                           AnswerPattern pattern, AnswerReader onAccepted, RefusalHandler onRefused,
                                           ErrorHandler error);
    // The same with a "/" rule per argument.
    std::shared_ptr<BaseOperation> httpGetWithRules(const std::string& operation,
                                                    const std::vector<PathArgument>& arguments, AnswerPattern pattern,
                                                    AnswerReader onAccepted, RefusalHandler onRefused,
                                                    ErrorHandler error);
    // Sends a POST of the JSON text (UTF-8 body, Content-Type
    // "application/json") to the operation and reads the answer likewise.
    // The body is never written to the log.
    std::shared_ptr<BaseOperation> httpPost(const std::string& operation, const std::string& jsonBody,
                                            AnswerPattern pattern, AnswerReader onAccepted, RefusalHandler onRefused,
                                            ErrorHandler error);
    // The end step of both: reads one answer by the pattern and runs exactly
    // one callback (showing the alert or the session prompt where the
    // pattern does).
    static void endAnswer(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response, AnswerPattern pattern,
                          const AnswerReader& onAccepted, const RefusalHandler& onRefused, const ErrorHandler& error);
    // Wires a request that is not started yet to the end step: its answer,
    // or its transport failure, ends in exactly one of the three callbacks.
    // `keeper` (the client, for one) is held until then. Any client of the
    // main web service builds its requests on this.
    static void readAnswerOf(const std::shared_ptr<BaseOperation>& request, AnswerPattern pattern,
                             AnswerReader onAccepted, RefusalHandler onRefused, ErrorHandler error,
                             std::shared_ptr<const void> keeper = nullptr);
    // Runs the callback an outcome calls for.
    static void deliver(const AnswerOutcome& outcome, const AnswerReader& onAccepted, const RefusalHandler& onRefused,
                        const ErrorHandler& error);
    // Calls the error callback with the error on the next turn of the main
    // run loop: a call refused before any request still answers later, as
    // a request would.
    static void dispatchError(ErrorHandler error, const NSError& failure);
    // JSON text of a request body, keys in the order given.
    std::string jsonBody(const nlohmann::ordered_json& body) const;

    // API gateway token: GET of the gateway's base address (setting
    // apiGatewayBaseUrl) followed by "token/GenerateToken", with
    // Content-Type "application/json" and the HTTP Basic credential of the
    // settings apiGatewayBasicUser / apiGatewayBasicPassword. No retry, no
    // caching: each call makes a new request.
    void requestToken(TokenCompletion completion, ErrorHandler errorHandler);
    // The end step of a gateway token request: status 200 gives the body as
    // UTF-8 text; another status an "HTTPDOMAIN" error with the status.
    static void endRequestToken(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                const TokenCompletion& completion, const ErrorHandler& error);

    // "true" while a finished object search of the QR screens hands its
    // results back to the label list, which sets it back to "false"; "" at
    // start.
    const std::string& flagSelectCode_finish() const { return flagSelectCode_finish_; }
    void setFlagSelectCode_finish(std::string value) { flagSelectCode_finish_ = std::move(value); }

    // ==== Objects: search and information (ObjectProxyObjects.cpp) ========

    // "AutoNameList": the "ObjectName" of each element; the object kind is
    // "cable" for the cable panel.
    void getNameList(const std::string& text, const std::string& capType, const std::string& objectType,
                     TextListCompletion completion, ErrorHandler errorHandler);
    // "GetObjectByName": one object; the caller treats an empty o_ID as
    // "not found".
    void getObjectByName(const std::string& name, const std::string& cabType, const std::string& objectType,
                         RecordCompletion<ObjectRecord> completion, ErrorHandler errorHandler);
    // "GetObjectSurveyByRadius": the objects within the radius (metres) of
    // the centre "(lat,lng)".
    void getObjectSurveyByRadius(const std::string& radius, const std::string& latLng, const std::string& cabType,
                                 ListCompletion<ObjectRecord> completion, ErrorHandler errorHandler);
    // The object popup's lookups.
    void getTDPONInfo(const std::string& name, RecordCompletion<TDPonRecord> completion, ErrorHandler errorHandler);
    void getTCPONInfo(const std::string& name, RecordCompletion<TCPonRecord> completion, ErrorHandler errorHandler);
    void getTDInfo(const std::string& name, const std::string& cabType, RecordCompletion<TDRecord> completion,
                   ErrorHandler errorHandler);
    void getTCInfo(const std::string& name, const std::string& cabType, RecordCompletion<TCRecord> completion,
                   ErrorHandler errorHandler);
    void getPopInfo(const std::string& name, const std::string& cabType, RecordCompletion<PopRecord> completion,
                    ErrorHandler errorHandler);
    void GetManchonInfo(const std::string& name, const std::string& CabType, RecordCompletion<ManchonRecord> completion,
                        ErrorHandler errorHandler);
    // "Ngam_GetObjectInfo" (shared check): the "Result" dictionary of an
    // underground object of the kind ("tbellows", "tgavino", …), for
    // HambeTCInfoModel::pasreDataWithDictionary.
    void getTCDetailNgam(const std::string& name, const std::string& type, DictionaryCompletion completion,
                         ErrorHandler errorHandler);

    // ==== Cables (ObjectProxyCables.cpp) ==================================

    void getCableHatangInfo(const std::string& cableId, const std::string& capType,
                            RecordCompletion<CableHaTangRecord> completion, ErrorHandler errorHandler);
    void getCableNgamInfo(const std::string& name, RecordCompletion<CableNgamRecord> completion,
                          ErrorHandler errorHandler);
    // "SearchCableByName": one cable; c_CableID "" or "0" means not found.
    void GetSearchCableInfo(const std::string& name, const std::string& CabType,
                            RecordCompletion<CableLineRecord> completion, ErrorHandler errorHandler);
    // "GetCablineSurveyByRadius": the cables within the radius (metres).
    void GetCablineSurveyByRadius2(const std::string& radius, const std::string& LatLng, const std::string& CabType,
                                   ListCompletion<CableLineRecord> completion, ErrorHandler errorHandler);

    // ==== Backbone routes (ObjectProxyRoutes.cpp) =========================

    // "AutoNameListRingTruc"; the layer is "truc" for backbone routes.
    void GetAutonameListRingTruc(const std::string& text, const std::string& CabLayer,
                                 ListCompletion<ListNameRingTrucRecord> completion, ErrorHandler errorHandler);
    // One page (from 1) of a route's cable segments; empty past the last.
    void GetRouteCableByID(const std::string& routeId, int PageNum, ListCompletion<RouterCableByIDRecord> completion,
                           ErrorHandler errorHandler);
    // One page (from 1) of a route's pillars ("GetDeviceRouteCableByID").
    void GetDeviceRouteCable(const std::string& routeId, int PageNum, ListCompletion<DeviceRouteCableRecord> completion,
                             ErrorHandler errorHandler);
    void GetRouteCableInfo(const std::string& segmentId, RecordCompletion<RouteCableInfoRecord> completion,
                           ErrorHandler errorHandler);
    void GetPillarRouteCableInfo(const std::string& pillarId, RecordCompletion<PillarRouteCableInfoRecordNew> completion,
                                 ErrorHandler errorHandler);
    void GetDeviceRouteCableInfo(const std::string& deviceId, RecordCompletion<DeviceRouteCableInfoRecordNew> completion,
                                 ErrorHandler errorHandler);
    // The cores of a route segment, and of an infrastructure cable.
    void GetCoreRouteCableInfo(const std::string& segmentId, ListCompletion<CoreRouteCableRecord> completion,
                               ErrorHandler errorHandler);
    void GetCoreCableInfo(const std::string& cableId, ListCompletion<CoreRouteCableRecord> completion,
                          ErrorHandler errorHandler);

    // ==== Ports and TD update (ObjectProxyPorts.cpp) ======================

    // "BTNV_GetInfoTapDiem": the TD point as the maintenance service has it.
    void getTDInfo_BTNV(const std::string& tdName, const std::string& cabType,
                        RecordCompletion<NgoaiViTDRecord> completion, ErrorHandler errorHandler);
    // POST "BTNV_UpdateInfoTapDiem" {"tdName", "cabType", "addressTD",
    // "idTru", "addressTru", "latlng", "newLatlng"}; (nothing, code, message)
    // for every code.
    void updateInfoTD_BTNV(const std::string& tdName, const std::string& cabType, const std::string& addressTD,
                           const std::string& idTru, const std::string& addressTru, const std::string& latlng,
                           const std::string& newLatlng, MessageCompletion completion, ErrorHandler errorHandler);
    // "GetListPortTD": the ports of a TD point (cable type "2" for PON).
    void GetListPortPon(const std::string& tdName, const std::string& cabType, ListCompletion<PortPonRecord> completion,
                        ErrorHandler errorHandler);
    // POST "UpdateStatusPortTD" {"portID", "Status", "CabType"}.
    void getUpdateStatusPortPon(const std::string& portID, const std::string& Status, const std::string& CabType,
                                MessageCompletion completion, ErrorHandler errorHandler);
    // POST "UpdateStatusCoreCable" {"CoreCableID", "Status", "CabType"}.
    void getUpdateStatusCoreCabPon(const std::string& CoreCableID, const std::string& Status,
                                   const std::string& CabType, MessageCompletion completion, ErrorHandler errorHandler);
    // "GetUpLinkTDInfo" with the splitter type "1" or "2"; a code "0"
    // without a list gives (nothing, "0", "Không có dữ liệu!").
    void getTDUplinkInfo(const std::string& tdName, const std::string& splitter,
                         ListCompletion<TDUpLinkRecord> completion, ErrorHandler errorHandler);

    // ==== Bookports (ObjectProxyBookports.cpp) ============================

    // Free ports of a TD point; the cable type is not sent.
    void GetPortFreeRealList_ADSL(const std::string& tdName, const std::string& cabType,
                                  ListCompletion<BookPortRecord> completion, ErrorHandler errorHandler);
    void GetPortFreeRealList_PON(const std::string& tdName, const std::string& cabType,
                                 ListCompletion<BookPortRecord> completion, ErrorHandler errorHandler);
    // The branches ("GetBranchList"); the text is not sent.
    void GetBranchList(const std::string& text, ListCompletion<BookPortRecord> completion, ErrorHandler errorHandler);
    // The sales persons of a branch.
    void GetSaleList(const std::string& branchId, ListCompletion<BookPortRecord> completion, ErrorHandler errorHandler);
    // POST "GetBookPort_ADSL" {"TDName", "portID", "TypeSevice",
    // "ContractName", "BranchID", "SaleName"}; service type "2" VDSL, else
    // "1".
    void GetBookPort_ADSL(const std::string& tdName, const std::string& portID, const std::string& TypeSevice,
                          const std::string& ContractName, const std::string& BranchID, const std::string& SaleName,
                          MessageCompletion completion, ErrorHandler errorHandler);
    // POST "GetBookPort_PON" {"PortID", "ContractName", "Devicename",
    // "Employee"}.
    void GetBookPort_PON(const std::string& PortID, const std::string& ContractName, const std::string& Devicename,
                         const std::string& Employee, MessageCompletion completion, ErrorHandler errorHandler);
    // POST "DestroyBookPort" {"CabType", "RegCode"}: releases the ports
    // booked under a registration code ("2" PON, "0" ADSL).
    void GetDestroyBookPort(const std::string& CabType, const std::string& RegCode, MessageCompletion completion,
                            ErrorHandler errorHandler);

    // ==== Contracts (ObjectProxyContracts.cpp) ============================

    // "GetSearchAutoContract" with the trimmed text: suggested contract
    // numbers.
    void getContractList(const std::string& text, const std::string& capType, TextListCompletion completion,
                         ErrorHandler errorHandler);
    // "GetContractInfo": one contract; an empty contractID means not found.
    void GetContractInfo(const std::string& number, const std::string& cabType,
                         RecordCompletion<ContractRecord> completion, ErrorHandler errorHandler);
    // POST "getListAgency" (shared check) {"provinceId": the id as an
    // integer, "type", "typeFilter": 0, "dataFilter": the text}: contracts
    // as options (p_ID "contractId", p_Name "codeContract"). A province id
    // that is not an integer is refused with an error of
    // ObjectProxyErrorDomain, and nothing is sent.
    void getListContractWithRegionId(const std::string& regionId, int32_t type, const std::string& searchText,
                                     ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);

    // ==== Container stations (ObjectProxyContainers.cpp) ==================

    // "GetAllContainer": every station; completion (list, code).
    void GetContainerStationList(
        std::function<void(const std::optional<std::vector<std::shared_ptr<ContainerStationRecord>>>& list,
                           const std::string& code)>
            completion,
        ErrorHandler errorHandler);
    // "GetContainerInfo": a one-element list with the station.
    void getContainerStationDetailByContainerId(const std::string& containerId,
                                                ListCompletion<ContainerStationRecord> completion,
                                                ErrorHandler errorHandler);

    // ==== Project points (ObjectProxyProjectPoints.cpp) ===================

    // "GetBranchList" (shared check): the raw "Result" list; the text is
    // not sent.
    void GetBranchListByUser(const std::string& text, DictionaryCompletion completion, ErrorHandler errorHandler);
    // "Project_GetDistrict" (shared check): raw list of {"id", "name"}.
    void GetListDistrictByBranchID(const std::string& branchId, DictionaryCompletion completion,
                                   ErrorHandler errorHandler);
    // "Project_GetList" (shared check): projects as options ("id", "name").
    void GetProjectListByBranchID(const std::string& branchId, const std::string& districtId,
                                  ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);
    // "GetProjectObjectType": point types as options ("ID", "Name").
    void GetProjectObjectType(const std::string& cabType, ListCompletion<ProjectObjRecord> completion,
                              ErrorHandler errorHandler);
    // "GetObjectListByProjectID" (shared check): the raw "Result" list.
    void GetObjectListByProjectId(const std::string& projectId, DictionaryCompletion completion,
                                  ErrorHandler errorHandler);
    // "Project_GetObjectDetail" (shared check): the "Result" dictionary, for
    // ProjectObjectRecord::pasreDataWithDictionary.
    void GetTDOfProjectInfo(const std::string& objectId, DictionaryCompletion completion, ErrorHandler errorHandler);
    // POST "Project_ImportTD" (shared check) with the caller's JSON text;
    // (nothing, code, message) for every code.
    void GetInsertTDOfProject(const std::string& jsonText, MessageCompletion completion, ErrorHandler errorHandler);
    // POST "Project_UpdateTD" with the caller's JSON text; (nothing, code,
    // message) for every code.
    void updateTDOfProject(const std::string& jsonText, MessageCompletion completion, ErrorHandler errorHandler);
    // POST "Project_DeleteTD" (shared check) {"objectID"}; "0" gives the
    // message as the result.
    void DeleteObjectChamTapDiemWithObjectId(const std::string& objectId, MessageCompletion completion,
                                             ErrorHandler errorHandler);

    // ==== KPI option lists (ObjectProxyKpi.cpp) ===========================

    // "KPI_OptionRes" (shared check) with the list type ("groupName",
    // "jobGroup", "jobTilte", "methodReceive", "email") and idJob: options
    // in the answer's order (ProjectObjRecord::pasreDataKPIListRecord).
    void getListOptionResWithType(const std::string& type, const std::string& idJob,
                                  ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);

    // ==== POP checklists and outside-plant tasks ===========================
#include "objects/ObjectProxyChecklistMembers.h"

    // ==== Feature groups of other subsystems ==============================
#if __has_include("checklists/container/ObjectProxyMembers.h")
#include "checklists/container/ObjectProxyMembers.h"
#endif
#if __has_include("agencies/ObjectProxyMembers.h")
#include "agencies/ObjectProxyMembers.h"
#endif
#if __has_include("kpi/ObjectProxyMembers.h")
#include "kpi/ObjectProxyMembers.h"
#endif
#if __has_include("qr_labels/ObjectProxyMembers.h")
#include "qr_labels/ObjectProxyMembers.h"
#endif
#if __has_include("diary/ObjectProxyMembers.h")
#include "diary/ObjectProxyMembers.h"
#endif

private:
    std::string flagSelectCode_finish_;
};
