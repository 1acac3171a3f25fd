// Records of the acceptance forms: point sets, cables and welds.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/records/RecordProperty.h"

class LinkImageModel;
class PhotoUpload;

// One photo slot of a point-set acceptance: empty, a stored photo or a new
// one waiting for upload.
using AcceptancePhotoSlot = std::variant<std::monostate, std::shared_ptr<LinkImageModel>, std::shared_ptr<PhotoUpload>>;

// The point-set acceptance form.
class AcceptanceModel {
public:
    // The four photo slots, in order, with their label keys.
    static constexpr std::array<const char*, 4> kSlotKeys = {"tongquan", "bentrong", "coupler", "congsuat"};

    // A new form: every text "" (but `action`, left unset) and four empty
    // photo slots.
    AcceptanceModel();

    RECORD_PROPERTY(std::string, branchID, setBranchID)
    RECORD_PROPERTY(std::string, createBy, setCreateBy)
    RECORD_PROPERTY(std::string, createDate, setCreateDate)
    RECORD_PROPERTY(std::string, _id, set_id)
    RECORD_PROPERTY(std::string, images, setImages)  // the photo list as JSON text
    RECORD_PROPERTY(std::string, latlng, setLatlng)
    RECORD_PROPERTY(std::string, note, setNote)
    RECORD_PROPERTY(std::string, planCode, setPlanCode)
    RECORD_PROPERTY(std::string, popName, setPopName)
    RECORD_PROPERTY(std::string, power, setPower)
    RECORD_PROPERTY(std::string, tdName, setTdName)
    RECORD_PROPERTY(std::string, saveLocal_finish, setSaveLocal_finish)  // "true" / "false"
    RECORD_PROPERTY(std::optional<std::string>, action, setAction)
    // Overview, inside, coupler, power measurement.
    RECORD_PROPERTY(std::vector<AcceptancePhotoSlot>, mArrayImage, setMArrayImage)

    // Back to a new form's values.
    void init();
};

// The cable acceptance form: eleven texts, any of which may be absent.
class CableAcceptanceModel {
public:
    // A new form: "" in every field but `code` and `cableType`, which are
    // absent.
    CableAcceptanceModel();

    RECORD_PROPERTY(std::optional<std::string>, cableId, setCableId)
    RECORD_PROPERTY(std::optional<std::string>, planCode, setPlanCode)
    RECORD_PROPERTY(std::optional<std::string>, cableName, setCableName)
    RECORD_PROPERTY(std::optional<std::string>, code, setCode)
    RECORD_PROPERTY(std::optional<std::string>, firstPointPosition, setFirstPointPosition)
    RECORD_PROPERTY(std::optional<std::string>, firstPointIndex, setFirstPointIndex)
    RECORD_PROPERTY(std::optional<std::string>, lastPointPosition, setLastPointPosition)
    RECORD_PROPERTY(std::optional<std::string>, lastPointIndex, setLastPointIndex)
    RECORD_PROPERTY(std::optional<std::string>, cableLengthEstimate, setCableLengthEstimate)
    RECORD_PROPERTY(std::optional<std::string>, note, setNote)
    RECORD_PROPERTY(std::optional<std::string>, cableType, setCableType)
};

// A weld record; every field a text, absent in a new record.
class WeldingsModel {
public:
    RECORD_PROPERTY(std::optional<std::string>, ID, setID)  // absent or empty before the weld is stored
    RECORD_PROPERTY(std::optional<std::string>, Name, setName)
    RECORD_PROPERTY(std::optional<std::string>, PlanCode, setPlanCode)
    RECORD_PROPERTY(std::optional<std::string>, Status, setStatus)  // "0" to "4"
    RECORD_PROPERTY(std::optional<std::string>, VorNumbWelding, setVorNumbWelding)
    RECORD_PROPERTY(std::optional<std::string>, KelNumbWelding, setKelNumbWelding)
    RECORD_PROPERTY(std::optional<std::string>, KelBBntHnCompleted, setKelBBntHnCompleted)
    RECORD_PROPERTY(std::optional<std::string>, KelBBntVtCompleted, setKelBBntVtCompleted)
    RECORD_PROPERTY(std::optional<std::string>, Note, setNote)
    RECORD_PROPERTY(std::optional<std::string>, Title, setTitle)
    RECORD_PROPERTY(std::optional<std::string>, NextPageNum, setNextPageNum)  // "1" when a further page exists
    RECORD_PROPERTY(std::optional<std::string>, local, setLocal)  // "1" on a record added from a name lookup
};
