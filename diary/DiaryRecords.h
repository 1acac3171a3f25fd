// The POP visit diary's records: one entry of a POP's diary (DiaryRecord),
// its content (DiaryData) and one companion of the visit (PartnerRecord),
// and the entry JSON that saves an entry.
//
// Values are kept as the answer gave them: texts as texts, and the entry's
// "Id" and "branchId" also in the JSON kind they came in, so that a stored
// entry saved again sends a number where it read one. The two steps of the
// entry editor share one DiaryRecord and its DiaryData and change them in
// place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/records/RecordProperty.h"

namespace DiaryTexts {
// The purpose of every new entry.
inline constexpr const char* kPurposeOpening = "Mở cửa";
// The id of an entry the service has not stored yet.
inline constexpr const char* kNewEntryId = "0";
}  // namespace DiaryTexts

class PartnerRecord {
public:
    RECORD_PROPERTY(std::string, p_ten, setP_ten)      // "ten"
    RECORD_PROPERTY(std::string, p_donvi, setP_donvi)  // "donvi"
};

class DiaryData {
public:
    RECORD_PROPERTY(std::string, data_mota, setData_mota)                                     // "mota"
    RECORD_PROPERTY(std::vector<std::shared_ptr<PartnerRecord>>, data_arrPartner, setData_arrPartner)  // "nguoidicung"
    RECORD_PROPERTY(std::string, data_mucdichvaopop, setData_mucdichvaopop)                   // "mucdichvaopop"
    RECORD_PROPERTY(std::string, data_tanggiamvattu_nd, setData_tanggiamvattu_nd)             // "tanggiamvattu_nd"
    RECORD_PROPERTY(std::string, data_tanggiamvattu_tt, setData_tanggiamvattu_tt)             // "tanggiamvattu_tt"
    RECORD_PROPERTY(std::string, data_thaydoitrongpop_nd, setData_thaydoitrongpop_nd)         // "thaydoitrongpop_nd"
    RECORD_PROPERTY(std::string, data_thaydoitrongpop_tt, setData_thaydoitrongpop_tt)         // "thaydoitrongpop_tt"
};

class DiaryRecord {
public:
    RECORD_PROPERTY(std::string, d_popName, setD_popName)  // "popName"
    RECORD_PROPERTY(std::shared_ptr<DiaryData>, d_data, setD_data)  // "data"
    RECORD_PROPERTY(std::string, d_branchId, setD_branchId)  // "branchId"
    RECORD_PROPERTY(std::string, d_createBy, setD_createBy)  // "createBy"
    RECORD_PROPERTY(std::string, d_createDate, setD_createDate)  // "createDate", "yyyy-MM-dd HH:mm:ss"
    RECORD_PROPERTY(std::string, d_Id, setD_Id)  // "Id"; "0" for an entry not stored yet
    // Derived from d_createDate (all empty when it is not of its form).
    RECORD_PROPERTY(std::string, d_date, setD_date)        // "yyyy-MM-dd"
    RECORD_PROPERTY(std::string, d_hour, setD_hour)        // "HH:mm"
    RECORD_PROPERTY(std::string, d_day, setD_day)          // "dd"
    RECORD_PROPERTY(std::string, d_month, setD_month)      // "MM"
    RECORD_PROPERTY(std::string, d_year, setD_year)        // "yyyy"
    RECORD_PROPERTY(std::string, d_nameDay, setD_nameDay)  // "Hôm nay" or the weekday's name
    // "Id" and "branchId" as the answer sent them (a number stays a
    // number); null for an entry made on the device.
    RECORD_PROPERTY(nlohmann::json, d_IdValue, setD_IdValue)
    RECORD_PROPERTY(nlohmann::json, d_branchIdValue, setD_branchIdValue)

    // Fills d_date, d_hour, d_day, d_month, d_year and d_nameDay from
    // d_createDate; a text not of the form "yyyy-MM-dd HH:mm:ss" leaves them
    // all empty.
    void deriveDateFields();
};

namespace DiaryJSON {
// The content object: "tanggiamvattu_tt", "tanggiamvattu_nd",
// "thaydoitrongpop_tt", "thaydoitrongpop_nd", "mucdichvaopop", "mota" and
// "nguoidicung" (one {"ten", "donvi"} per companion, in order); a field
// never set is sent as "".
nlohmann::ordered_json contentObject(const DiaryData& data);
// The entry object: "popName", "branchId", "diaryId" and "data", the
// content object as JSON text. "branchId" and "diaryId" go in the kind they
// were read in while they hold the value read.
nlohmann::ordered_json entryObject(const DiaryRecord& diary);
// The body of the save: the entry object as JSON text (UTF-8).
std::string entryBody(const DiaryRecord& diary);
// The content of a "data" value: the JSON text of the content object (an
// object itself is taken too). Anything else gives empty content, no
// companions.
std::shared_ptr<DiaryData> readContent(const nlohmann::json& value);
// One companion object.
std::shared_ptr<PartnerRecord> readPartner(const nlohmann::json& object);
}  // namespace DiaryJSON
