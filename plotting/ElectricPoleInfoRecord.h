// The pole record: one electric pole as the pole screens see it, and the
// result of the pole client's object-kind search.
//
// The record's three lists are shared mutable lists: whoever holds a list
// sees what is done to it in place (emptied, appended to), and a record that
// is given a new list leaves the old one to its other holders.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"

class ImageResult;
class PhotoUpload;
class ProjectObjRecord;

template <class T>
using MutableList = std::shared_ptr<std::vector<T>>;

template <class T>
MutableList<T> newMutableList() {
    return std::make_shared<std::vector<T>>();
}

class ElectricPoleInfoRecord {
public:
    using PhotoUploadList = MutableList<std::shared_ptr<PhotoUpload>>;
    using ImageResultList = MutableList<std::shared_ptr<ImageResult>>;
    using TextList = MutableList<std::string>;

    // A new record: the three lists empty, every other field unset ("").
    ElectricPoleInfoRecord();

    // Texts; the key of the pole-detail answer beside each field.
    RECORD_PROPERTY(std::string, poleId, setPoleId)                  // "id"
    RECORD_PROPERTY(std::string, poleCode, setPoleCode)              // "code"
    RECORD_PROPERTY(std::string, poleName, setPoleName)              // "name"
    RECORD_PROPERTY(std::string, aheadPoleCode, setAheadPoleCode)    // "aheadCode"
    // Region and branch ids ("locationID", "branchID"): "" until set. A
    // record also knows whether they were set at all, the empty text
    // included: the region and branch chooser goes straight on to the form
    // for a pole whose region was set.
    const std::string& regionId() const { return regionId_; }
    void setRegionId(std::string value) {
        regionId_ = std::move(value);
        hasRegionId_ = true;
    }
    bool hasRegionId() const { return hasRegionId_; }
    const std::string& branchId() const { return branchId_; }
    void setBranchId(std::string value) {
        branchId_ = std::move(value);
        hasBranchId_ = true;
    }
    bool hasBranchId() const { return hasBranchId_; }
    RECORD_PROPERTY(std::string, region, setRegion)                  // no answer fills it
    RECORD_PROPERTY(std::string, branch, setBranch)                  // "branchName"
    RECORD_PROPERTY(std::string, poleFunctionId, setPoleFunctionId)  // "functionID"
    RECORD_PROPERTY(std::string, poleFunction, setPoleFunction)      // "functionName"
    RECORD_PROPERTY(std::string, poleManageId, setPoleManageId)      // "ownerID"
    RECORD_PROPERTY(std::string, poleManage, setPoleManage)          // "ownerName"
    RECORD_PROPERTY(std::string, poleStatusId, setPoleStatusId)      // "statusID"
    RECORD_PROPERTY(std::string, poleStatus, setPoleStatus)          // "statusName"
    RECORD_PROPERTY(std::string, voltageId, setVoltageId)            // "voltageID"
    RECORD_PROPERTY(std::string, voltage, setVoltage)                // "voltageName"
    RECORD_PROPERTY(std::string, poleTypeId, setPoleTypeId)          // "typeID"
    // The type's name in a pole's detail; in a record of a pole list the
    // item's "type", the kind of pole the map draws.
    RECORD_PROPERTY(std::string, poleType, setPoleType)              // "typeName" / "type"
    RECORD_PROPERTY(std::string, materialPoleId, setMaterialPoleId)  // "materialID"
    RECORD_PROPERTY(std::string, materialPole, setMaterialPole)      // "materialName"
    RECORD_PROPERTY(std::string, poleShapeId, setPoleShapeId)        // "shapeID"
    RECORD_PROPERTY(std::string, poleShape, setPoleShape)            // "shapeName"
    RECORD_PROPERTY(std::string, poleLatLong, setPoleLatLong)        // "latLng"
    RECORD_PROPERTY(std::string, poleAddress, setPoleAddress)        // "address"
    RECORD_PROPERTY(std::string, poleHeightId, setPoleHeightId)      // "heightID"
    RECORD_PROPERTY(std::string, poleHeight, setPoleHeight)          // "heightName"
    // The stored photographs as the detail gives them: the JSON text of a
    // list of {"title", "link"}.
    RECORD_PROPERTY(std::string, poleImages, setPoleImages)          // "images"

    // Photographs waiting for upload, and the pole's stored photographs
    // (file key and label of each).
    RECORD_PROPERTY(PhotoUploadList, pole_urlImage, setPole_urlImage)
    RECORD_PROPERTY(ImageResultList, pole_url, setPole_url)

    // The option chosen in each of the nine option lists (none at start).
    RECORD_PROPERTY(std::shared_ptr<ProjectObjRecord>, selectedPoleFunction, setSelectedPoleFunction)
    RECORD_PROPERTY(std::shared_ptr<ProjectObjRecord>, selectedPoleManage, setSelectedPoleManage)
    RECORD_PROPERTY(std::shared_ptr<ProjectObjRecord>, selectedPoleStatus, setSelectedPoleStatus)
    RECORD_PROPERTY(std::shared_ptr<ProjectObjRecord>, selectedVoltage, setSelectedVoltage)
    RECORD_PROPERTY(std::shared_ptr<ProjectObjRecord>, selectedPoleType, setSelectedPoleType)
    RECORD_PROPERTY(std::shared_ptr<ProjectObjRecord>, selectedMaterialPole, setSelectedMaterialPole)
    RECORD_PROPERTY(std::shared_ptr<ProjectObjRecord>, selectedPoleShape, setSelectedPoleShape)
    RECORD_PROPERTY(std::shared_ptr<ProjectObjRecord>, selectedPoleHeight, setSelectedPoleHeight)
    RECORD_PROPERTY(std::shared_ptr<ProjectObjRecord>, selectedBranch, setSelectedBranch)

    // "true" when the user moved the pin of a new pole: the pole form then
    // takes the pin's address at its first showing.
    RECORD_PROPERTY(std::string, flagMoveMarker, setFlagMoveMarker)

    RECORD_PROPERTY(std::string, district, setDistrict)
    RECORD_PROPERTY(std::string, ward, setWard)
    RECORD_PROPERTY(std::string, street, setStreet)
    // Codes of the POP, cable cabinet, point set and lead-in pole linked to
    // the pole.
    RECORD_PROPERTY(std::string, pop, setPop)
    RECORD_PROPERTY(std::string, tuCap, setTuCap)
    RECORD_PROPERTY(std::string, tapDiem, setTapDiem)
    RECORD_PROPERTY(std::string, truNhapDai, setTruNhapDai)
    // Yes/no marks, "1" or "0".
    RECORD_PROPERTY(std::string, cotTreoCap, setCotTreoCap)
    RECORD_PROPERTY(std::string, mayBienApp, setMayBienApp)
    RECORD_PROPERTY(std::string, mangXong, setMangXong)
    RECORD_PROPERTY(std::string, ongNgoi, setOngNgoi)
    RECORD_PROPERTY(std::string, truBangDuong, setTruBangDuong)
    // Codes of the poles across the street.
    RECORD_PROPERTY(TextList, truBangDuongList, setTruBangDuongList)
    // Declared for the joined form of truBangDuongList; overPoleString
    // gives that text and nothing sets this field.
    RECORD_PROPERTY(std::string, truBangDuongListString, setTruBangDuongListString)

    // The codes of truBangDuongList joined with "," ("" for an empty list).
    std::string overPoleString() const;

private:
    std::string regionId_;
    std::string branchId_;
    bool hasRegionId_ = false;
    bool hasBranchId_ = false;
};

// One result of the object-kind search of the pole form's code fields.
class ElectricPoleSearchModel {
public:
    RECORD_PROPERTY(std::string, ID, setID)      // "ID"
    RECORD_PROPERTY(std::string, name, setName)  // "Name"

    // A new model from one answer item, values as text (missing, null,
    // "<null>" and "(null)" read "").
    static std::shared_ptr<ElectricPoleSearchModel> parseModel(const nlohmann::json& dictionary);
};
