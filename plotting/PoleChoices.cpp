/*
 * Describes the pole form's pick lists as data, so that code handling a choice can work from a
 * table row instead of being written once per list. A row joins the texts of a choice with the
 * proxy call for its list and the record members that hold the picked value. indexOf turns a list
 * name into a row position, and item builds an entry from an id and a name.
 */
#include "plotting/PoleChoices.h"

#include "objects/ProjectRecords.h"
#include "plotting/ElectricPoleInfoRecord.h"

namespace PoleChoices {

const std::vector<PoleChoice>& all() {
    using R = ElectricPoleInfoRecord;
    using P = ElectricPoleProxy;
    // Built on the first call and constant afterwards, so references to rows stay valid while the
    // program runs. The member pointers in one column share a type, so a setter copied from
    // another row still compiles and would store the pick in the wrong member; keep a row's
    // getters and setters together.
    static const std::vector<PoleChoice> choices = {
        {"branchList", "btnSelectBranch", "-- Chọn chi nhánh --", "Danh sách chi nhánh", "branchID",
         "Vui lòng chọn chi nhánh!", &P::GetBranchList, &R::branchId, &R::setBranchId, &R::branch,
         &R::selectedBranch, &R::setSelectedBranch},
        {"poleFunctionList", "btnSelectPoleFunction", "-- Chọn chức năng cột --", "Danh sách chức năng cột",
         "functionID", "Vui lòng chọn chức năng cột!", &P::GetPoleFunctionList, &R::poleFunctionId,
         &R::setPoleFunctionId, &R::poleFunction, &R::selectedPoleFunction, &R::setSelectedPoleFunction},
        {"poleManageList", "btnSelectPoleManage", "-- Chọn đơn vị quản lý --", "Danh sách đơn vị quản lý",
         "ownerID", "Vui lòng chọn đơn vị quản lý!", &P::GetPoleManageList, &R::poleManageId, &R::setPoleManageId,
         &R::poleManage, &R::selectedPoleManage, &R::setSelectedPoleManage},
        {"poleStatusList", "btnSelectPoleStatus", "-- Chọn tình trạng cột --", "Danh sách tình trạng cột",
         "statusID", "Vui lòng chọn tình trạng cột!", &P::GetPoleStatusList, &R::poleStatusId, &R::setPoleStatusId,
         &R::poleStatus, &R::selectedPoleStatus, &R::setSelectedPoleStatus},
        {"voltageList", "btnSelectVoltage", "-- Chọn điện áp --", "Danh sách điện áp", "voltageID",
         "Vui lòng chọn điện áp!", &P::GetVoltageList, &R::voltageId, &R::setVoltageId, &R::voltage,
         &R::selectedVoltage, &R::setSelectedVoltage},
        {"poleTypeList", "btnSelectPoleType", "-- Chọn loại cột --", "Danh sách loại cột", "typeID",
         "Vui lòng chọn loại cột!", &P::GetPoleTypeList, &R::poleTypeId, &R::setPoleTypeId, &R::poleType,
         &R::selectedPoleType, &R::setSelectedPoleType},
        {"materialPoleList", "btnSelectMaterialPole", "-- Chọn chất liệu cột --", "Danh sách chất liệu cột",
         "materialID", "Vui lòng chọn chất liệu cột!", &P::GetMaterialPoleList, &R::materialPoleId,
         &R::setMaterialPoleId, &R::materialPole, &R::selectedMaterialPole, &R::setSelectedMaterialPole},
        {"poleShapeList", "btnSelectPoleShape", "-- Chọn hình dáng cột --", "Danh sách hình dáng", "shapeID",
         "Vui lòng chọn hình dáng cột!", &P::GetPoleShapeList, &R::poleShapeId, &R::setPoleShapeId, &R::poleShape,
         &R::selectedPoleShape, &R::setSelectedPoleShape},
        {"poleHeightList", "btnSelectPoleHeight", "-- Chọn chiều cao cột --", "Danh sách chiều cao cột", "heightID",
         "Vui lòng chọn chiều cao cột!", &P::GetPoleHeightList, &R::poleHeightId, &R::setPoleHeightId,
         &R::poleHeight, &R::selectedPoleHeight, &R::setSelectedPoleHeight},
    };
    return choices;
}

// The match is exact, including case: "branchList" gives 0, "poleHeightList" 8. As 0 is a real
// row, callers must test whether a result is present, not whether it is zero. Moving rows changes
// these positions.
std::optional<size_t> indexOf(const std::string& listName) {
    const auto& choices = all();
    for (size_t i = 0; i < choices.size(); ++i)
        if (listName == choices[i].listName) return i;
    return std::nullopt;
}

// Each call makes a separate entry, so changing one does not affect another; only the id and name
// are set, and other members keep what the record's constructor gave them.
std::shared_ptr<ProjectObjRecord> item(const std::string& id, const std::string& name) {
    auto entry = std::make_shared<ProjectObjRecord>();
    entry->setP_ID(id);
    entry->setP_Name(name);
    return entry;
}

}  // namespace PoleChoices
