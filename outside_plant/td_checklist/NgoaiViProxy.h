// The open outside-plant checklist (one per process, ShareData::ngoaiViProxy):
// the header every outside-plant checklist uses (ids, names, codes, the
// object's type and position, whether it may be edited, the two result
// flags) and the twelve step records of the TD-point checklist.
//
// The steps are the generic checklist holder configured with the TD key
// table (NgoaiViKinds::tapDiem): NgoaiViStep6Record holds nvst6_tt,
// nvst6_dtc, nvst6_cdlc and nvst6_gc; NgoaiViStep12Record only its two photo
// lists, nvst12_urlImage (new photographs) and nvst12_url (stored ones).
// Records are made once with the holder and never replaced.
//
// The holder is also the header the object popup writes when it starts an
// ad-hoc survey (NgoaiViSurveyHeader): at start-up it takes that slot of the
// registry.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "checklists/hub/ChecklistHolder.h"
#include "map/NgoaiViSurveyHeader.h"

#define FIELDAPP_NGOAIVI_RECORD(Name)   \
    class Name : public StepRecord {    \
    public:                             \
        using StepRecord::StepRecord;   \
    };

FIELDAPP_NGOAIVI_RECORD(NgoaiViStep1Record)
FIELDAPP_NGOAIVI_RECORD(NgoaiViStep2Record)
FIELDAPP_NGOAIVI_RECORD(NgoaiViStep3Record)
FIELDAPP_NGOAIVI_RECORD(NgoaiViStep4Record)
FIELDAPP_NGOAIVI_RECORD(NgoaiViStep5Record)
FIELDAPP_NGOAIVI_RECORD(NgoaiViStep6Record)
FIELDAPP_NGOAIVI_RECORD(NgoaiViStep7Record)
FIELDAPP_NGOAIVI_RECORD(NgoaiViStep8Record)
FIELDAPP_NGOAIVI_RECORD(NgoaiViStep9Record)
FIELDAPP_NGOAIVI_RECORD(NgoaiViStep10Record)
FIELDAPP_NGOAIVI_RECORD(NgoaiViStep11Record)
FIELDAPP_NGOAIVI_RECORD(NgoaiViStep12Record)

#undef FIELDAPP_NGOAIVI_RECORD

#define FIELDAPP_NGOAIVI_ACCESSOR(Type, accessor, n) \
    std::shared_ptr<Type> accessor() const { return std::static_pointer_cast<Type>(record(n)); }

class NgoaiViProxy : public ChecklistHolder, public NgoaiViSurveyHeader {
public:
    NgoaiViProxy();

    FIELDAPP_NGOAIVI_ACCESSOR(NgoaiViStep1Record, nvst1Record, 1)
    FIELDAPP_NGOAIVI_ACCESSOR(NgoaiViStep2Record, nvst2Record, 2)
    FIELDAPP_NGOAIVI_ACCESSOR(NgoaiViStep3Record, nvst3Record, 3)
    FIELDAPP_NGOAIVI_ACCESSOR(NgoaiViStep4Record, nvst4Record, 4)
    FIELDAPP_NGOAIVI_ACCESSOR(NgoaiViStep5Record, nvst5Record, 5)
    FIELDAPP_NGOAIVI_ACCESSOR(NgoaiViStep6Record, nvst6Record, 6)
    FIELDAPP_NGOAIVI_ACCESSOR(NgoaiViStep7Record, nvst7Record, 7)
    FIELDAPP_NGOAIVI_ACCESSOR(NgoaiViStep8Record, nvst8Record, 8)
    FIELDAPP_NGOAIVI_ACCESSOR(NgoaiViStep9Record, nvst9Record, 9)
    FIELDAPP_NGOAIVI_ACCESSOR(NgoaiViStep10Record, nvst10Record, 10)
    FIELDAPP_NGOAIVI_ACCESSOR(NgoaiViStep11Record, nvst11Record, 11)
    FIELDAPP_NGOAIVI_ACCESSOR(NgoaiViStep12Record, nvst12Record, 12)

    // ---- Header fields besides the generic holder's ------------------------
    // The maintenance code, and whether anything set it: the inspection's
    // upload form names "maintenanceCode" only when it holds a value (the
    // empty text included).
    using ChecklistHolder::maintainCode;
    bool hasMaintainCode() const { return hasMaintainCode_; }
    void setMaintainCode(const std::string& v) override;
    void setIsActive(const std::string& v) override { ChecklistHolder::setIsActive(v); }
    void setCheckNamePop(const std::string& v) override { ChecklistHolder::setCheckNamePop(v); }
    void setCheckListName(const std::string& v) override { ChecklistHolder::setCheckListName(v); }

    const std::string& tdName() const { return tdName_; }
    void setTdName(const std::string& v) { tdName_ = v; }
    const std::string& flag() const { return flag_; }
    void setFlag(const std::string& v) { flag_ = v; }
    // "true" once a sent checklist's answer was confirmed; the task list that
    // then comes into view shows its finished tasks and sets it to "false".
    const std::string& flagUploadChecklist_success() const { return flagUploadChecklist_success_; }
    void setFlagUploadChecklist_success(const std::string& v) { flagUploadChecklist_success_ = v; }
    const std::string& flagSaveLocal_success() const { return flagSaveLocal_success_; }
    void setFlagSaveLocal_success(const std::string& v) { flagSaveLocal_success_ = v; }
    // "tapdiem", "tucap", "manchon", "cap" or "hambe".
    const std::string& type() const { return type_; }
    void setType(const std::string& v) { type_ = v; }
    // The object's position text, for the distance rule.
    const std::string& objLatLag() const { return objLatLag_; }
    void setObjLatLag(const std::string& v) override { objLatLag_ = v; }
    const std::string& cabtype() const { return cabtype_; }
    void setCabtype(const std::string& v) override { cabtype_ = v; }
    // NO opens the checklist read-only.
    bool isEdit() const { return isEdit_; }
    void setIsEdit(bool v) override { isEdit_ = v; }

    // ---- Clearing -----------------------------------------------------------
    // Every item and note of the steps "" and both step-12 lists empty; the
    // header stays.
    void clearAllData() override { ChecklistHolder::clearAllData(); }
    // Only the two step-12 photo lists empty.
    void clearData() { ChecklistHolder::clearData(); }

private:
    bool hasMaintainCode_ = false;
    std::string tdName_, flag_, flagUploadChecklist_success_, flagSaveLocal_success_, type_, objLatLag_, cabtype_;
    bool isEdit_ = false;
};

#undef FIELDAPP_NGOAIVI_ACCESSOR
