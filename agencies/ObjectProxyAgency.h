// The agency operations of the main web service and of the API gateway, on
// the core of every client of the main web service (objects/ObjectProxyCore.h).
//
// Main-service operations read their answer through the shared check and
// end in exactly one callback: code "0" gives (result, "0", message),
// another code (nothing, code, message), after the session prompt for "3";
// an HTTP status other than 200 the alert and an "HTTPDOMAIN" error; an
// answer of status 200 without the envelope the no-answer error (never a
// made-up code). Every operation that sends "provinceId" reads the province
// stored under "REGIONS" at the time of the call and leaves the key out
// when none is stored.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects/ObjectProxyCore.h"
#include "objects/ProjectRecords.h"

class AgencyPermissionModel;
class DetailAgencyModel;
class ListAgencyMode;
class UpLoadImageModel;

class ObjectProxyAgency : public ObjectProxyCore {
public:
    // The one instance of the registry.
    static std::shared_ptr<ObjectProxyAgency> shared();

    using AgencyDetailCompletion = DictionaryCompletion;

    // POST "getListProvince" {"region_id": 0}: provinces as options ("id", "name").
    void getListRegionCompletion(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler);
    // GET <agencyBranchListBaseUrl>/api/getListBranch (the region id is not
    // sent): branches as options ("id", "name").
    void getListBranchWithRegionId(const std::string& regionId, ListCompletion<ProjectObjRecord> completion,
                                   ErrorHandler errorHandler);
    // POST "GetAgencyDetail" {"contractId": the id's leading digits, "provinceId"}:
    // the "Result" dictionary as it came.
    void getGetAgencyDetailWithAgencyId(const std::string& agencyId, AgencyDetailCompletion completion,
                                        ErrorHandler errorHandler);
    // POST "getListAgency" {"provinceId", "type", "typeFilter": 0, "dataFilter"}.
    void getListAgnecy(const std::string& provinceId, int32_t type, const std::string& searchText,
                       ListCompletion<ListAgencyMode> completion, ErrorHandler errorHandler);
    // POST "MapInfoInsert" with "actionType" "insert" and an empty "latlng2".
    void insertAgnecyWithAgnecyId(int64_t agencyId, const std::string& latlng1, const std::string& latlng3,
                                  const std::string& images, MessageCompletion completion, ErrorHandler errorHandler);
    // POST "MapInfoInsert" with "actionType" "update", an empty "latlng2" and
    // the record's "codeContract", "agencyName", "createdDate", "createdBy".
    void updateAgnecyWithAgnecyId(const std::shared_ptr<DetailAgencyModel>& model, const std::string& latlng1,
                                  const std::string& latlng3, const std::string& images, MessageCompletion completion,
                                  ErrorHandler errorHandler);
    // POST "MapInfoDelete" with the record's positions, code, name, photographs
    // and creation fields.
    void deleteContractWithContractId(const std::shared_ptr<DetailAgencyModel>& model, MessageCompletion completion,
                                      ErrorHandler errorHandler);
    // GET <agencyBranchListBaseUrl>/api/getListContract (no argument is sent).
    void getListContractWithLocation(const std::string& location, const std::string& branchId,
                                     const std::string& searchText, ListCompletion<ListAgencyMode> completion,
                                     ErrorHandler errorHandler);
    // GET "getUserRoleByProvince/<province id>": the rights in that province.
    void getPermisstionAgnecyBy(const std::string& provinceId, RecordCompletion<AgencyPermissionModel> completion,
                                ErrorHandler errorHandler);

    // Gateway token for agency photographs: GET <gateway>/token/GenerateToken
    // with "Basic <agencyGatewayCredential>"; read by endRequestToken.
    void requestTokenAgency(TokenCompletion completion, ErrorHandler errorHandler);
    // POST <gateway>/systemresource/api/FileManagement/Download {"Id", "LinkId": 214,
    // "Type": 11, "OutPutType": 0}: the answer body's bytes whatever the status.
    void getImageWithId(const std::string& imageId, const std::string& token,
                        std::function<void(const std::vector<uint8_t>& data)> completion, ErrorHandler errorHandler);
    // POST <gateway>/systemresource/api/FileManagement/UpdateLinkID {"StrId",
    // "LinkId", "Type": 11}: status 200 or 201 with "Status" "Success" gives
    // (model, "0", Description), another status text (nothing, "2001",
    // Description); another HTTP status an "HTTPDOMAIN" error.
    void comformImageWithStrId(const std::string& strId, int64_t linkId, const std::string& token,
                               RecordCompletion<UpLoadImageModel> completion, ErrorHandler errorHandler);

    // The gateway's file-management address of an operation.
    static std::string agencyFileManagementUrl(const std::string& operation);
};
