// Option items and project points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/store/KeyedArchiver.h"
#include "foundation/records/RecordProperty.h"

// The id/name item of every option list (branches, districts, projects,
// point types, contracts, KPI options …). Archivable, so a choice can be
// kept in the user defaults.
class ProjectObjRecord : public NSCoding {
public:
    static constexpr const char* kArchiveClassName = "ProjectObjRecord";

    RECORD_PROPERTY(std::string, p_ID, setP_ID)
    RECORD_PROPERTY(std::string, p_Name, setP_Name)
    // Job options of the KPI tickets carry the captions of the work count
    // and of the workload count.
    RECORD_PROPERTY(std::string, workNumTitle, setWorkNumTitle)
    RECORD_PROPERTY(std::string, workloadNumTitle, setWorkloadNumTitle)

    // ---- Readers (values as text; missing, null, "<null>", "(null)" → "")
    // p_ID "ID", p_Name "BranchName".
    static std::shared_ptr<ProjectObjRecord> parseBranchListRecord(const nlohmann::json& dictionary);
    // p_ID "id", p_Name "name".
    static std::shared_ptr<ProjectObjRecord> pasreDistricListRecord(const nlohmann::json& dictionary);
    // p_ID "id", p_Name "name" (the agency screens' provinces and branches).
    static std::shared_ptr<ProjectObjRecord> pasreDataForAgencyWithDictionary(const nlohmann::json& dictionary);
    // p_ID "ID", p_Name "Name" with every "\r\n" removed, workNumTitle and
    // workloadNumTitle from the keys of the same names.
    static std::shared_ptr<ProjectObjRecord> pasreDataKPIListRecord(const nlohmann::json& dictionary);
    // p_ID and p_Name from the two keys given.
    static std::shared_ptr<ProjectObjRecord> parseWithKeys(const nlohmann::json& dictionary, const std::string& idKey,
                                                           const std::string& nameKey);

    // ---- Kept choices in the user defaults
    // Archives the record it is given under the key and synchronises the
    // user defaults; false when they cannot be written. A null record stores
    // an archive of nothing.
    static bool saveCustomObject(const std::shared_ptr<const ProjectObjRecord>& object, const std::string& key);
    // The record archived under the key, or nothing.
    static std::shared_ptr<ProjectObjRecord> loadCustomObjectWithKey(const std::string& key);
    // Stores the list under the key as a one-element list holding the
    // list's keyed-archive data; false when the user defaults cannot be
    // written.
    static bool saveDataDefauldWithArray(const std::vector<std::shared_ptr<ProjectObjRecord>>& list,
                                         const std::string& key);
    // The list stored by saveDataDefauldWithArray; empty when nothing (or
    // nothing readable) is stored.
    static std::vector<std::shared_ptr<ProjectObjRecord>> loadDataArrayWithKey(const std::string& key);
    // YES only when "tDBranchList", "TDDistrict" and "projectList" all hold
    // a kept record.
    static bool CheckValueModel();

    // Archive coder keys: "p_ID", "p_Name", "workNumTitle", "workloadNumTitle".
    std::string archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(NSCoder& coder) const override;
    static std::shared_ptr<ProjectObjRecord> initWithCoder(const NSCoder& coder);
    // Makes archives of this class readable by NSKeyedArchiver (done once).
    static void registerArchiveClass();
};

// A planned point of a project (project TD plotting).
class ProjectObjectRecord {
public:
    RECORD_PROPERTY(std::string, proobj_objectId, setProobj_objectId)        // "objectId"
    RECORD_PROPERTY(std::string, proobj_type, setProobj_type)                // "type"
    RECORD_PROPERTY(std::string, proobj_cabType, setProobj_cabType)          // "cabType"
    RECORD_PROPERTY(std::string, proobj_tDName, setProobj_tDName)            // "name"
    RECORD_PROPERTY(std::string, proobj_latlng, setProobj_latlng)            // "latlng", blanks removed
    RECORD_PROPERTY(std::string, proobj_address, setProobj_address)          // "address"
    RECORD_PROPERTY(std::string, proobj_note, setProobj_note)                // "note"
    // File keys joined by "," (a list in the answer is joined the same way).
    RECORD_PROPERTY(std::string, proobj_images, setProobj_images)            // "images"
    RECORD_PROPERTY(std::string, proobj_projectID, setProobj_projectID)      // "projectId"
    RECORD_PROPERTY(std::string, proobj_projectName, setProobj_projectName)  // "projectName"
    RECORD_PROPERTY(std::string, proobj_brandID, setProobj_brandID)          // "branchId"
    RECORD_PROPERTY(std::string, proobj_districtID, setProobj_districtID)    // "districtId"
    RECORD_PROPERTY(int64_t, proobj_VNPTCompetitor, setProobj_VNPTCompetitor)              // "competitorsVNPT"
    RECORD_PROPERTY(int64_t, proobj_ViettelCompetitor, setProobj_ViettelCompetitor)        // "competitorsViettel"
    RECORD_PROPERTY(int64_t, proobj_SCTVCompetitor, setProobj_SCTVCompetitor)              // "competitorsSCTV"
    RECORD_PROPERTY(int64_t, proobj_othersCompetitor, setProobj_othersCompetitor)          // "otherCompetitors"
    RECORD_PROPERTY(int64_t, proobj_potentialCustomers, setProobj_potentialCustomers)      // "potentialCustomers"
    RECORD_PROPERTY(int64_t, proobj_expectedLastmile, setProobj_expectedLastmile)          // "expectedLastmile"
    RECORD_PROPERTY(int64_t, proobj_houseOver2M, setProobj_houseOver2M)                    // "houseOver2M"
    RECORD_PROPERTY(int64_t, proobj_coffee_Res_Shop, setProobj_coffee_Res_Shop)            // "coffeeRestaurantShop"
    RECORD_PROPERTY(int64_t, proobj_school_Market_Hospital, setProobj_school_Market_Hospital)  // "schoolMarketHospital"

    // A new record from the point's dictionary. Texts as the answers' text
    // convention has them (so "<null>" never reaches the edit form nor goes
    // back to the server); counts by NSDictionary::tvl_integerForKey.
    static std::shared_ptr<ProjectObjectRecord> pasreDataWithDictionary(const nlohmann::json& dictionary);
};

// A plain id/name pair (the diary's regions, branches and POPs).
class ItemRecord {
public:
    RECORD_PROPERTY(std::string, i_Id, setI_Id)      // "ID"
    RECORD_PROPERTY(std::string, i_Name, setI_Name)  // "Name"

    static std::shared_ptr<ItemRecord> parseDataWith(const nlohmann::json& dictionary);
};
