// The step holders of the object checklists, one of each per process on the
// registry: the cable cabinet's three steps (ShareData::ngoaiViTuCapProxy),
// the splice closure's two (mangChonProxy), the cable's three
// (ngoaiviCableProxy), the manhole's three (NgoaiviHamBeProxy), and the map
// of the open cable or manhole task (ngoaiViMap). A step is the very step
// object of the shared checklist (ShareData::peripheralMaintenanceReponse),
// not a copy: what a step screen changes is what the checklist later sends.
//
// A holder is only ever written by a load of its category (the loader of
// BaseNgoaiViViewController::storeChecklistResult); nothing clears it, so the
// last checklist of a category stays until the next load of that category.
// Until then a step is empty (nothing) and a screen shows an empty list.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

class NgoaiViCableProxy {
public:
    RECORD_PROPERTY(ObjectChecklistStep, step1, setStep1)
    RECORD_PROPERTY(ObjectChecklistStep, step2, setStep2)
    RECORD_PROPERTY(ObjectChecklistStep, step3, setStep3)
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

namespace ObjectChecklistHolders {

// The holders by which the step screens read their category: "tucap" the
// cabinet's, "manchon" the closure's, "cap" the cable's, "hambe" the
// manhole's.
inline constexpr const char* kCabinet = "tucap";
inline constexpr const char* kClosure = "manchon";
inline constexpr const char* kCable = "cap";
inline constexpr const char* kManhole = "hambe";

// Step n (from 1) of the category's holder; nothing for a step the holder
// has not got (not loaded yet, beyond the category's steps, or an unknown
// category).
ObjectChecklistStep step(const std::string& category, int n);
// The criteria of that step, the holder's own list (edited in place by the
// rows); an empty list when there is no such step or it has no criteria.
std::vector<std::shared_ptr<PeripheralMaintenanceModel>> criteria(const std::string& category, int n);

// Puts the checklist's steps into the holder of the category, by position:
// a checklist with fewer steps leaves the missing steps empty.
void fill(const std::string& category, const std::shared_ptr<PeripheralMaintenanceReponse>& checklist);

}  // namespace ObjectChecklistHolders
