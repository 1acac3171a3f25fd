// The records of the agency screens: one agency with its contract data and
// photographs (DetailAgencyModel), one row of an agency list
// (ListAgencyMode) and the user's agency rights in one province
// (AgencyPermissionModel), with the two choices the screens keep in the
// user defaults: the province under "REGIONS" (a ProjectObjRecord) and its
// rights under "PERMISSION_AGENCY".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"
#include "foundation/store/KeyedArchiver.h"
#include "platform/location/Location.h"

class ImageResult;
class ProjectObjRecord;

namespace AgencyKeys {
inline constexpr const char* kRegions = "REGIONS";
inline constexpr const char* kPermission = "PERMISSION_AGENCY";
// YES while the photos page is to restore the open agency's photographs.
inline constexpr const char* kLoadingAgency = "loading_Agnecy";
}  // namespace AgencyKeys

class DetailAgencyModel {
public:
    RECORD_PROPERTY(int64_t, Id, setId)  // "contractId"
    RECORD_PROPERTY(std::string, address, setAddress)
    RECORD_PROPERTY(std::string, agencyName, setAgencyName)
    RECORD_PROPERTY(std::string, branchFullNameVN, setBranchFullNameVN)
    RECORD_PROPERTY(int64_t, branchId, setBranchId)
    RECORD_PROPERTY(std::string, branchName, setBranchName)
    RECORD_PROPERTY(std::string, codeContract, setCodeContract)
    RECORD_PROPERTY(int64_t, districtId, setDistrictId)
    RECORD_PROPERTY(std::string, districtName, setDistrictName)
    RECORD_PROPERTY(std::string, provinceName, setProvinceName)
    RECORD_PROPERTY(std::string, homeNumber, setHomeNumber)
    RECORD_PROPERTY(std::string, latlng1, setLatlng1)
    RECORD_PROPERTY(std::string, latlng2, setLatlng2)
    RECORD_PROPERTY(std::string, latlng3, setLatlng3)
    RECORD_PROPERTY(int64_t, legalType, setLegalType)
    RECORD_PROPERTY(std::string, legalTypeName, setLegalTypeName)
    RECORD_PROPERTY(std::string, managementOfAgency, setManagementOfAgency)
    RECORD_PROPERTY(std::string, mapImages, setMapImages)
    RECORD_PROPERTY(int64_t, regionId, setRegionId)
    RECORD_PROPERTY(std::string, regionName, setRegionName)
    RECORD_PROPERTY(int64_t, streetId, setStreetId)
    RECORD_PROPERTY(std::string, streetName, setStreetName)
    RECORD_PROPERTY(int64_t, wardId, setWardId)
    RECORD_PROPERTY(std::string, wardName, setWardName)
    RECORD_PROPERTY(std::string, totalContractOfAgency, setTotalContractOfAgency)
    RECORD_PROPERTY(std::string, dateSignContract, setDateSignContract)  // "dateCreateContract"
    RECORD_PROPERTY(std::string, updatedBy, setUpdatedBy)
    RECORD_PROPERTY(std::string, updatedDate, setUpdatedDate)
    RECORD_PROPERTY(std::string, createdBy, setCreatedBy)      // "createdBy"
    RECORD_PROPERTY(std::string, createdDate, setCreatedDate)  // "createdDate"
    // Stored photographs ("image1", "image2", … by position); a null entry
    // marks a photograph the photos page removed.
    RECORD_PROPERTY(std::vector<std::shared_ptr<ImageResult>>, images, setImages)
    RECORD_PROPERTY(bool, isCheckImage, setIsCheckImage)

    // Every field from its key: texts as text (a number as its decimal
    // text), integers from numbers or digit texts; missing or null gives ""
    // and 0. "mapImages" split at ";" gives the photographs.
    static std::shared_ptr<DetailAgencyModel> pasreDataDetailWithDictionary(const nlohmann::json& dictionary);
    // Element i (from 1): imgLink the i-th id, imgLabel "image<i>".
    static std::vector<std::shared_ptr<ImageResult>> initDataImageResultWithArray(const std::vector<std::string>& ids);
};

class ListAgencyMode {
public:
    RECORD_PROPERTY(std::string, ID, setID)  // "contractId"
    RECORD_PROPERTY(std::string, latlng1, setLatlng1)
    RECORD_PROPERTY(std::string, codeContract, setCodeContract)
    RECORD_PROPERTY(std::string, contractName, setContractName)

    static std::shared_ptr<ListAgencyMode> pasreListAgencylWithDictionary(const nlohmann::json& dictionary);
};

class AgencyPermissionModel : public NSCoding {
public:
    static constexpr const char* kArchiveClassName = "AgencyPermissionModel";

    RECORD_PROPERTY(std::string, userId, setUserId)
    RECORD_PROPERTY(std::string, isView, setIsView)
    RECORD_PROPERTY(std::string, isAdd, setIsAdd)
    RECORD_PROPERTY(std::string, isDel, setIsDel)
    RECORD_PROPERTY(std::string, isUpdate, setIsUpdate)

    // A right is granted only by the text "1".
    static bool granted(const std::string& right) { return right == "1"; }

    static std::shared_ptr<AgencyPermissionModel> pasreListAgencylWithDictionary(const nlohmann::json& dictionary);
    // Archives the object it is given under the key (not necessarily
    // itself) and synchronises the user defaults.
    bool saveAgencyPermission(const std::shared_ptr<const AgencyPermissionModel>& object, const std::string& Key) const;
    static std::shared_ptr<AgencyPermissionModel> loadAgencyPermissionWithKey(const std::string& key);

    std::string archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(NSCoder& coder) const override;
    static std::shared_ptr<AgencyPermissionModel> initWithCoder(const NSCoder& coder);
    static void registerArchiveClass();
};

namespace AgencyStore {
// The province chosen under "REGIONS", or nothing.
std::shared_ptr<ProjectObjRecord> region();
// Its id, or nothing when no province is stored.
std::optional<std::string> regionId();
// The rights under "PERMISSION_AGENCY", or nothing.
std::shared_ptr<AgencyPermissionModel> permission();
// A position text "(lat,lng)": "(" and ")" removed, split at ","; each part
// read as a decimal number from its start (blanks skipped, 0 when none).
// A text without "," gives no position.
std::optional<CLLocationCoordinate2D> positionOfText(const std::string& text);
// "(%.14f,%.14f)", latitude first.
std::string textOfPosition(double latitude, double longitude);
// The photographs' ids joined by ";": empty markers and empty links left out.
std::string imagesText(const std::vector<std::shared_ptr<ImageResult>>& images);
}  // namespace AgencyStore

namespace SettingKey {
// The agency screens' branch-list service, and the fixed Base64 HTTP Basic
// credential of the gateway token used for agency photographs (never
// logged).
inline constexpr const char* agencyBranchListBaseUrl = "agencyBranchListBaseUrl";
inline constexpr const char* agencyGatewayCredential = "agencyGatewayCredential";
}  // namespace SettingKey
