// The four holders of the POP-type wizards, one of each per process on the
// registry (ShareData::poproomProxy, outdoorProxy, buildingProxy,
// tudaunhayProxy), each with its typed step records. Their fields and lists
// are those of the kind's table (ChecklistKind.cpp): POPRoomStep2Record
// holds rst2_cb, rst2_dcs_value, …, rst2_note, rst2_urlImage and rst2_url.
#pragma once

#include <memory>

#include "checklists/hub/ChecklistHolder.h"
#include "checklists/hub/ChecklistKind.h"

// Makes a distinct type per step that adds no data of its own: values stay in StepRecord, and the
// inherited constructors let each type be built with the base's arguments.
#define FIELDAPP_STEP_RECORD(Name)          \
    class Name : public StepRecord {        \
    public:                                 \
        using StepRecord::StepRecord;       \
    };

// Nine POP room, eight outdoor, six building and three tudaunhay records. A further step needs a
// line here, its type in the holder's makeRecords list and an accessor with its number.
FIELDAPP_STEP_RECORD(POPRoomStep1Record)
FIELDAPP_STEP_RECORD(POPRoomStep2Record)
FIELDAPP_STEP_RECORD(POPRoomStep3Record)
FIELDAPP_STEP_RECORD(POPRoomStep4Record)
FIELDAPP_STEP_RECORD(POPRoomStep5Record)
FIELDAPP_STEP_RECORD(POPRoomStep6Record)
FIELDAPP_STEP_RECORD(POPRoomStep7Record)
FIELDAPP_STEP_RECORD(POPRoomStep8Record)
FIELDAPP_STEP_RECORD(POPRoomStep9Record)
FIELDAPP_STEP_RECORD(OutdoorStep1Record)
FIELDAPP_STEP_RECORD(OutdoorStep2Record)
FIELDAPP_STEP_RECORD(OutdoorStep3Record)
FIELDAPP_STEP_RECORD(OutdoorStep4Record)
FIELDAPP_STEP_RECORD(OutdoorStep5Record)
FIELDAPP_STEP_RECORD(OutdoorStep6Record)
FIELDAPP_STEP_RECORD(OutdoorStep7Record)
FIELDAPP_STEP_RECORD(OutdoorStep8Record)
FIELDAPP_STEP_RECORD(BuildingStep1Record)
FIELDAPP_STEP_RECORD(BuildingStep2Record)
FIELDAPP_STEP_RECORD(BuildingStep3Record)
FIELDAPP_STEP_RECORD(BuildingStep4Record)
FIELDAPP_STEP_RECORD(BuildingStep5Record)
FIELDAPP_STEP_RECORD(BuildingStep6Record)
FIELDAPP_STEP_RECORD(TudaunhayStep1Record)
FIELDAPP_STEP_RECORD(TudaunhayStep2Record)
FIELDAPP_STEP_RECORD(TudaunhayStep3Record)

#undef FIELDAPP_STEP_RECORD

// The typed accessor of step N's record (rst1Record() and so on).
#define FIELDAPP_RECORD_ACCESSOR(Type, accessor, n) \
    std::shared_ptr<Type> accessor() const { return std::static_pointer_cast<Type>(record(n)); }

class POPRoomProxy : public ChecklistHolder {
public:
    // Defined in the source file, where the records are made in the order the accessors below rely
    // on.
    POPRoomProxy();
    // The number must match the type's place in the constructor's list, counted from 1.
    // static_pointer_cast does no runtime check, so a mismatch would go unnoticed here. The result
    // shares ownership with the holder's pointer, and a null record stays null.
    FIELDAPP_RECORD_ACCESSOR(POPRoomStep1Record, rst1Record, 1)
    FIELDAPP_RECORD_ACCESSOR(POPRoomStep2Record, rst2Record, 2)
    FIELDAPP_RECORD_ACCESSOR(POPRoomStep3Record, rst3Record, 3)
    FIELDAPP_RECORD_ACCESSOR(POPRoomStep4Record, rst4Record, 4)
    FIELDAPP_RECORD_ACCESSOR(POPRoomStep5Record, rst5Record, 5)
    FIELDAPP_RECORD_ACCESSOR(POPRoomStep6Record, rst6Record, 6)
    FIELDAPP_RECORD_ACCESSOR(POPRoomStep7Record, rst7Record, 7)
    FIELDAPP_RECORD_ACCESSOR(POPRoomStep8Record, rst8Record, 8)
    FIELDAPP_RECORD_ACCESSOR(POPRoomStep9Record, rst9Record, 9)
};

// Holds the eight outdoor steps; its accessors carry the prefix ost, where the POP room's carry
// rst.
class OutdoorProxy : public ChecklistHolder {
public:
    // Takes no kind argument: the constructor fixes the outdoor table itself, so the type and its
    // table cannot be paired wrongly by a caller.
    OutdoorProxy();
    // Numbering starts again at 1 in each holder, so step 1 here is an OutdoorStep1Record and has
    // nothing to do with the POP room's first record.
    FIELDAPP_RECORD_ACCESSOR(OutdoorStep1Record, ost1Record, 1)
    FIELDAPP_RECORD_ACCESSOR(OutdoorStep2Record, ost2Record, 2)
    FIELDAPP_RECORD_ACCESSOR(OutdoorStep3Record, ost3Record, 3)
    FIELDAPP_RECORD_ACCESSOR(OutdoorStep4Record, ost4Record, 4)
    FIELDAPP_RECORD_ACCESSOR(OutdoorStep5Record, ost5Record, 5)
    FIELDAPP_RECORD_ACCESSOR(OutdoorStep6Record, ost6Record, 6)
    FIELDAPP_RECORD_ACCESSOR(OutdoorStep7Record, ost7Record, 7)
    FIELDAPP_RECORD_ACCESSOR(OutdoorStep8Record, ost8Record, 8)
};

// Holds the six building steps, reached through the bst accessors.
class BuildingProxy : public ChecklistHolder {
public:
    BuildingProxy();
    FIELDAPP_RECORD_ACCESSOR(BuildingStep1Record, bst1Record, 1)
    FIELDAPP_RECORD_ACCESSOR(BuildingStep2Record, bst2Record, 2)
    FIELDAPP_RECORD_ACCESSOR(BuildingStep3Record, bst3Record, 3)
    FIELDAPP_RECORD_ACCESSOR(BuildingStep4Record, bst4Record, 4)
    FIELDAPP_RECORD_ACCESSOR(BuildingStep5Record, bst5Record, 5)
    FIELDAPP_RECORD_ACCESSOR(BuildingStep6Record, bst6Record, 6)
};

// Holds the three tudaunhay steps; note that the accessors' prefix is fst, not one taken from the
// class name.
class TudaunhayProxy : public ChecklistHolder {
public:
    TudaunhayProxy();
    FIELDAPP_RECORD_ACCESSOR(TudaunhayStep1Record, fst1Record, 1)
    FIELDAPP_RECORD_ACCESSOR(TudaunhayStep2Record, fst2Record, 2)
    FIELDAPP_RECORD_ACCESSOR(TudaunhayStep3Record, fst3Record, 3)
};

#undef FIELDAPP_RECORD_ACCESSOR

namespace PopHolders {
// The registry's holder of a kind (typePop "1" to "4"); nothing otherwise.
std::shared_ptr<ChecklistHolder> holderOfType(const std::string& typePop);
}  // namespace PopHolders
