// The answer of the project-point search around a position
// ("Project_GetNearBy"): the counts, the area, a temporary id for the point
// about to be recorded and the point sets already within the radius.
//
// Values follow the answers' text convention: a text as it is, a number as
// its decimal text, "" for a missing key, JSON null, "<null>" and "(null)".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"

// One existing project point (a point set near a place, or of a project).
class ObjectCTDModel {
public:
    RECORD_PROPERTY(std::string, objectId, setObjectId)  // "objectId"
    RECORD_PROPERTY(std::string, name, setName)          // "name"
    RECORD_PROPERTY(std::string, type, setType)          // "type"
    // Latitude and longitude joined by a comma, possibly in parentheses.
    RECORD_PROPERTY(std::string, latlng, setLatlng)      // "latlng"
    RECORD_PROPERTY(std::string, port, setPort)          // "port"

    // Takes each of the five keys the dictionary has; a key it lacks leaves
    // its field as it was. Returns the model itself.
    ObjectCTDModel& parseDataWithDictionary(const nlohmann::json& dictionary);
};

class ChamTapDiemModel {
public:
    RECORD_PROPERTY(std::string, thuockhuvuc, setThuockhuvuc)  // "thuockhuvuc"
    RECORD_PROPERTY(int64_t, slport, setSlport)                // "slport"
    RECORD_PROPERTY(int64_t, sltapdiem, setSltapdiem)          // "sltapdiem"
    RECORD_PROPERTY(std::string, tempId, setTempId)            // "tempId"
    RECORD_PROPERTY(std::vector<std::shared_ptr<ObjectCTDModel>>, arrayListObject, setArrayListObject)  // "listObj"

    // Fills the model from the answer's result: a new point list, the counts
    // as numbers or digit texts (0 when missing or unreadable), the texts,
    // then one ObjectCTDModel per object of "listObj" in order ("listObj"
    // that is not a list gives none; elements that are not objects are
    // skipped). Returns the model itself.
    ChamTapDiemModel& pasreDataWithDictionary(const nlohmann::json& dictionary);
};
