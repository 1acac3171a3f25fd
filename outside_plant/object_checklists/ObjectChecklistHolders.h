// The step holders of the object checklists, one of each per process on the
// registry: the cable cabinet's three steps (ShareData::ngoaiViTuCapProxy),
// the splice closure's two (mangChonProxy), the manhole's three
// (NgoaiviHamBeProxy), and the map of the open cable or manhole task
// (ngoaiViMap). A step is the very step object of the shared checklist
// (ShareData::peripheralMaintenanceReponse), not a copy: what a step screen
// changes is what the checklist later sends.
#pragma once

#include <memory>

#include "foundation/records/RecordProperty.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"

using ObjectChecklistStep = std::shared_ptr<PeripheralMaintenanceSubModel>;

class NgoaiViTuCapProxy {
public:
    RECORD_PROPERTY(ObjectChecklistStep, step1, setStep1)
    RECORD_PROPERTY(ObjectChecklistStep, step2, setStep2)
    RECORD_PROPERTY(ObjectChecklistStep, step3, setStep3)
};

class MangChonProxy {
public:
    RECORD_PROPERTY(ObjectChecklistStep, step1, setStep1)
    RECORD_PROPERTY(ObjectChecklistStep, step2, setStep2)
};

class HamBeProxy {
public:
    RECORD_PROPERTY(ObjectChecklistStep, step1, setStep1)
    RECORD_PROPERTY(ObjectChecklistStep, step2, setStep2)
    RECORD_PROPERTY(ObjectChecklistStep, step3, setStep3)
};

class NgoaiViMapProxy {
public:
    RECORD_PROPERTY(std::shared_ptr<NgoaiViMapModel>, mapModel, setMapModel)
};
