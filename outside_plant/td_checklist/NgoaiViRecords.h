// The records of the server-defined outside-plant checklists (cable
// cabinets "tucap", splice closures "manchon", cables "cap", manholes
// "hambe") and of the checklist-detail answer.
//
// A checklist is written to JSON by the reflection writer
// (VeveHelper::dictionaryWithPropertiesOfObject), so the property names of
// PeripheralMaintenanceReponse, PeripheralMaintenanceSubModel and
// PeripheralMaintenanceModel are wire names, and a checklist so written reads
// back through PeripheralMaintenanceReponse::parseModel.
//
// Readers never fail: a missing key leaves its field empty, a missing or
// null model gives no record.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/MapRecords.h"
#include "foundation/records/RecordProperty.h"
#include "foundation/store/PropertyList.h"

// A photograph of a criterion: stored (ImageInfoModel) or still to send
// (PhotoUpload).
using CriterionPhoto = std::variant<std::shared_ptr<ImageInfoModel>, std::shared_ptr<PhotoUpload>>;

// One criterion of a step.
class PeripheralMaintenanceModel : public PropertyListObject {
public:
    RECORD_PROPERTY(std::string, id, setId)
    RECORD_PROPERTY(std::string, title, setTitle)
    // "1" passed, "0" not passed.
    RECORD_PROPERTY(std::string, status, setStatus)
    RECORD_PROPERTY(std::string, note, setNote)
    // "1" status switch with photographs, "2" photographs only, "3" text
    // input, any other: status and note.
    RECORD_PROPERTY(std::string, type, setType)
    // "1": may not be edited.
    RECORD_PROPERTY(std::string, disable, setDisable)
    RECORD_PROPERTY(bool, fullTitle, setFullTitle)
    // YES: the photo area is folded away.
    RECORD_PROPERTY(bool, imgShow, setImgShow)
    RECORD_PROPERTY(std::vector<CriterionPhoto>, images, setImages)

public:
    // "id", "title", "note", "status", "type", "disable" as text; imgShow YES
    // unless the status is "0"; fullTitle NO; each of "images" a stored photo
    // entry. Nothing for a missing or null model.
    static std::shared_ptr<PeripheralMaintenanceModel> parseModel(const nlohmann::json& model);
    std::vector<std::pair<std::string, PropertyValue>> declaredProperties() const override;
};

// One step: its title and criteria.
class PeripheralMaintenanceSubModel : public PropertyListObject {
public:
    RECORD_PROPERTY(std::string, SubTitle, setSubTitle)
    // None when the step had no "data1".
    RECORD_PROPERTY(std::optional<std::vector<std::shared_ptr<PeripheralMaintenanceModel>>>, data1, setData1)

public:
    static std::shared_ptr<PeripheralMaintenanceSubModel> parseModel(const nlohmann::json& model);
    std::vector<std::pair<std::string, PropertyValue>> declaredProperties() const override;
};

// One checklist: its title and steps, and the state of the task-map point it
// belongs to (set by the task map, never read from an answer).
class PeripheralMaintenanceReponse : public PropertyListObject {
public:
    RECORD_PROPERTY(std::string, title, setTitle)
    RECORD_PROPERTY(std::optional<std::vector<std::shared_ptr<PeripheralMaintenanceSubModel>>>, data, setData)
    RECORD_PROPERTY(std::string, pointStatus, setPointStatus)
    RECORD_PROPERTY(std::string, pointObjectID, setPointObjectID)

public:
    static std::shared_ptr<PeripheralMaintenanceReponse> parseModel(const nlohmann::json& model);
    std::vector<std::pair<std::string, PropertyValue>> declaredProperties() const override;
    // Step n (from 1); nothing past the checklist's steps.
    std::shared_ptr<PeripheralMaintenanceSubModel> step(size_t n) const;
};

// The task area and check-in points of a cable or manhole task.
class NgoaiViMapModel {
public:
    RECORD_PROPERTY(std::string, id, setId)
    RECORD_PROPERTY(std::vector<std::string>, polyGonsArrayList, setPolyGonsArrayList)
    RECORD_PROPERTY(std::vector<std::shared_ptr<NgoaiViMapSubModel>>, arrListObject, setArrListObject)

public:
    // The points of a polygon text: its pieces between ";", unchanged; none
    // for "", "null", "(null)" or "<null>" in any letter case.
    static std::vector<std::string> polyGonsArrayList(const std::string& polygons);
};

// The checklist-detail answer of the outside-plant service.
class ResultReponse {
public:
    RECORD_PROPERTY(std::string, checkListId, setCheckListId)
    RECORD_PROPERTY(std::string, createBy, setCreateBy)
    RECORD_PROPERTY(std::string, _ID, set_ID)
    RECORD_PROPERTY(std::shared_ptr<PeripheralMaintenanceReponse>, data, setData)
    RECORD_PROPERTY(std::vector<std::shared_ptr<NgoaiViMapSubModel>>, checkins, setCheckins)
    RECORD_PROPERTY(std::string, polygons, setPolygons)
    RECORD_PROPERTY(std::string, status, setStatus)
    RECORD_PROPERTY(std::shared_ptr<NgoaiViMapModel>, mapModel, setMapModel)

public:
    // The "Result" of a detail answer; the type does not change the record.
    // "checkins" and "data" are JSON texts: unparsable text gives no points
    // or no checklist while the other fields are still filled.
    static std::shared_ptr<ResultReponse> parseModel(const nlohmann::json& model, const std::string& type);
};

// One object checklist on its way to the service: photographs first, then
// the data.
class NgoaiViRequest {
public:
    RECORD_PROPERTY(std::string, checkListId, setCheckListId)
    RECORD_PROPERTY(std::string, checkInListId, setCheckInListId)
    RECORD_PROPERTY(std::string, latlng, setLatlng)
    RECORD_PROPERTY(std::string, title, setTitle)
    RECORD_PROPERTY(std::string, typeChecklist, setTypeChecklist)
    RECORD_PROPERTY(std::string, cabtype, setCabtype)
    RECORD_PROPERTY(std::string, objectName, setObjectName)
    RECORD_PROPERTY(std::shared_ptr<PeripheralMaintenanceReponse>, lstData, setLstData)
};
