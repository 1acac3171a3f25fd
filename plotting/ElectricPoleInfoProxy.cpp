/*
 * Gives the registry its accessor for the pole holder and resets the held record between poles.
 * Both resets change the record in place instead of replacing it, so whoever shares the record
 * sees the result at once. clearAllData runs clearData as one of its steps, and fields named in
 * neither its tables nor its direct calls carry over to the next pole.
 */
#include "plotting/ElectricPoleInfoProxy.h"

#include "foundation/registries/ShareData.h"

std::shared_ptr<ElectricPoleInfoProxy> ShareData::epInfoProxy() { return shared<ElectricPoleInfoProxy>(); }

ElectricPoleInfoProxy::ElectricPoleInfoProxy() : epInfoRecord_(std::make_shared<ElectricPoleInfoRecord>()) {}

// Needs a record whose two photo lists are set, as none of the pointers is checked. Clearing the
// vectors keeps the list objects, so other holders see them emptied too.
void ElectricPoleInfoProxy::clearData() {
    epInfoRecord_->pole_urlImage()->clear();
    epInfoRecord_->pole_url()->clear();
}

void ElectricPoleInfoProxy::clearAllData() {
    ElectricPoleInfoRecord& record = *epInfoRecord_;
    using Setter = void (ElectricPoleInfoRecord::*)(std::string);
    // Setters of the texts that belong to a single pole. A new field of that kind must be added
    // here, or its value would carry over to the next pole.
    static constexpr Setter kEmptied[] = {
        &ElectricPoleInfoRecord::setPoleId,         &ElectricPoleInfoRecord::setPoleName,
        &ElectricPoleInfoRecord::setAheadPoleCode,  &ElectricPoleInfoRecord::setPoleFunctionId,
        &ElectricPoleInfoRecord::setPoleFunction,   &ElectricPoleInfoRecord::setPoleManageId,
        &ElectricPoleInfoRecord::setPoleManage,     &ElectricPoleInfoRecord::setPoleStatusId,
        &ElectricPoleInfoRecord::setPoleStatus,     &ElectricPoleInfoRecord::setVoltageId,
        &ElectricPoleInfoRecord::setVoltage,        &ElectricPoleInfoRecord::setPoleTypeId,
        &ElectricPoleInfoRecord::setPoleType,       &ElectricPoleInfoRecord::setMaterialPoleId,
        &ElectricPoleInfoRecord::setMaterialPole,   &ElectricPoleInfoRecord::setPoleShapeId,
        &ElectricPoleInfoRecord::setPoleShape,      &ElectricPoleInfoRecord::setPoleLatLong,
        &ElectricPoleInfoRecord::setPoleAddress,    &ElectricPoleInfoRecord::setPoleHeightId,
        &ElectricPoleInfoRecord::setPoleHeight,     &ElectricPoleInfoRecord::setDistrict,
        &ElectricPoleInfoRecord::setWard,           &ElectricPoleInfoRecord::setStreet,
        &ElectricPoleInfoRecord::setPop,            &ElectricPoleInfoRecord::setTuCap,
        &ElectricPoleInfoRecord::setTapDiem,        &ElectricPoleInfoRecord::setTruNhapDai,
    };
    // Kept apart from the texts because a cleared mark is "0", not an empty text.
    static constexpr Setter kMarks[] = {
        &ElectricPoleInfoRecord::setMangXong, &ElectricPoleInfoRecord::setMayBienApp,
        &ElectricPoleInfoRecord::setCotTreoCap, &ElectricPoleInfoRecord::setOngNgoi,
        &ElectricPoleInfoRecord::setTruBangDuong,
    };
    for (Setter set : kEmptied) (record.*set)("");
    clearData();
    for (Setter set : kMarks) (record.*set)("0");
    // Whoever still holds the old list (markers of the poles across the
    // street) keeps its codes.
    record.setTruBangDuongList(newMutableList<std::string>());
}
