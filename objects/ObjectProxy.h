// The client of the main web service for network objects, routes, ports,
// bookports, contracts, container stations, project points and option lists,
// and the POP checklist and outside-plant task operations that several
// subsystems share.
//
// One shared instance lives in the registry (ShareData::objectProxy). It
// builds its requests and reads its answers on the core it derives from
// (ObjectProxyCore.h: one request per call, exactly one callback per call,
// on the main thread).
//
// The operations are grouped by feature, one source file each
// (ObjectProxyObjects.cpp, ObjectProxyCables.cpp, …). The operations that
// belong to one other subsystem live in that subsystem's folder, in a class
// of their own on the same core (diary/ObjectProxyDiary.h, …).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "objects/CheckListRecord.h"
#include "objects/NetworkRecords.h"
#include "objects/NgoaiViResponse.h"
#include "objects/ObjectProxyCore.h"
#include "objects/PortRecords.h"
#include "objects/ProjectRecords.h"
#include "objects/RouteRecords.h"

class ObjectProxy : public ObjectProxyCore {
public:
    ObjectProxy();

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

private:
    std::string flagSelectCode_finish_;
};
