/*
 * Sets the starting values of new acceptance forms by running one empty text through a list of
 * setters, so a text field added to a record must also join its list.
 */
#include "foundation/records/AcceptanceRecords.h"

AcceptanceModel::AcceptanceModel() { init(); }

void AcceptanceModel::init() {
    for (auto setter : {&AcceptanceModel::setBranchID, &AcceptanceModel::setCreateBy, &AcceptanceModel::setCreateDate,
                        &AcceptanceModel::set_id, &AcceptanceModel::setImages, &AcceptanceModel::setLatlng,
                        &AcceptanceModel::setNote, &AcceptanceModel::setPlanCode, &AcceptanceModel::setPopName,
                        &AcceptanceModel::setPower, &AcceptanceModel::setTdName,
                        &AcceptanceModel::setSaveLocal_finish}) {
        (this->*setter)("");
    }
    // Kept out of the loop because its setter takes an optional, and a pointer of another type
    // would not fit the list.
    setAction(std::nullopt);
    // Sized from kSlotKeys so slots and labels stay matched by index; each new slot holds
    // std::monostate, meaning empty.
    setMArrayImage(std::vector<AcceptancePhotoSlot>(kSlotKeys.size()));
}

CableAcceptanceModel::CableAcceptanceModel() {
    // std::string() makes a present but empty text, distinct from an absent optional.
    for (auto setter : {&CableAcceptanceModel::setCableId, &CableAcceptanceModel::setPlanCode,
                        &CableAcceptanceModel::setCableName, &CableAcceptanceModel::setFirstPointPosition,
                        &CableAcceptanceModel::setFirstPointIndex, &CableAcceptanceModel::setLastPointPosition,
                        &CableAcceptanceModel::setLastPointIndex, &CableAcceptanceModel::setCableLengthEstimate,
                        &CableAcceptanceModel::setNote}) {
        (this->*setter)(std::string());
    }
}
