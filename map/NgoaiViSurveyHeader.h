// The header of the outside-plant checklist that the object popup fills when
// it starts an ad-hoc survey: the fields the checklist screens carry on from
// (the object's position and that the survey may be edited among them), and
// the emptying of the step records.
//
// The outside-plant checklist holder (NgoaiViProxy) implements it and puts
// itself into this slot of the registry:
//
//     ShareData::registerFactory<NgoaiViSurveyHeader>([] { return ...holder...; });
//
// Until a holder is registered the slot holds this class itself, which only
// writes each change to the application's log, so nothing is lost silently.
#pragma once

#include <string>

#include "foundation/utilities/AppLog.h"

class NgoaiViSurveyHeader {
public:
    virtual ~NgoaiViSurveyHeader() = default;
    virtual void setIsActive(const std::string& value) { note("isActive", value); }
    virtual void setCheckNamePop(const std::string& value) { note("checkNamePop", value); }
    virtual void setMaintainCode(const std::string& value) { note("maintainCode", value); }
    virtual void setCheckListName(const std::string& value) { note("checkListName", value); }
    virtual void setCabtype(const std::string& value) { note("cabtype", value); }
    virtual void setObjLatLag(const std::string& value) { note("objLatLag", value); }
    virtual void setIsEdit(bool value) { note("isEdit", value ? "YES" : "NO"); }
    // Empties the step records; the header fields stay.
    virtual void clearAllData() { AppLog::log("NgoaiViProxy: clearAllData (no outside-plant checklist built in)"); }

private:
    static void note(const std::string& field, const std::string& value) {
        AppLog::log("NgoaiViProxy: " + field + " = \"" + value + "\" (no outside-plant checklist built in)");
    }
};
