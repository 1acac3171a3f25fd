// Records of the acceptance lists: plan-code suggestions, point sets and
// cable lines, the notification's plan reference and the POP material.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"

// A plan-code suggestion of the gateway's lookup.
class PlanModel {
public:
    RECORD_PROPERTY(int32_t, mId, setMId)
    RECORD_PROPERTY(std::string, mTitle, setMTitle)
};

// One point set (TD point) or cable line of a plan; every field a text.
class PointsModel {
public:
    // The value step 1 writes into `Action` for a point kept on the device.
    static constexpr const char* kActionWait = "Wait";

    RECORD_PROPERTY(std::string, ID, setID)
    RECORD_PROPERTY(std::string, Name, setName)
    RECORD_PROPERTY(std::string, Code, setCode)
    RECORD_PROPERTY(std::string, Plans, setPlans)
    RECORD_PROPERTY(std::string, Action, setAction)          // "0" not entered, "1" entered, "Wait"
    RECORD_PROPERTY(std::string, IsNextPage, setIsNextPage)  // "1": the service has a further page
    RECORD_PROPERTY(std::string, StarAddress, setStarAddress)
    RECORD_PROPERTY(std::string, EndAddress, setEndAddress)
    RECORD_PROPERTY(std::string, CabType, setCabType)
};

// A notification's reference to an acceptance plan.
class NghiemThuModel {
public:
    RECORD_PROPERTY(std::string, planCode, setPlanCode)
    // planCode = the dictionary's "planCode" ("" when absent or null, a
    // number as its text); returns the record itself.
    NghiemThuModel& pasreDataWith(const nlohmann::json& dictionary);
};

// A POP material line; all texts, absent until filled.
class MaterialModel {
public:
    RECORD_PROPERTY(std::optional<std::string>, ID, setID)  // empty before the material's first update
    RECORD_PROPERTY(std::optional<std::string>, PlanCode, setPlanCode)
    RECORD_PROPERTY(std::optional<std::string>, Code, setCode)
    RECORD_PROPERTY(std::optional<std::string>, Name, setName)
    RECORD_PROPERTY(std::optional<std::string>, Status, setStatus)  // "0" to "4"
    RECORD_PROPERTY(std::optional<std::string>, NumZANOut, setNumZANOut)  // issued quantity
    RECORD_PROPERTY(std::optional<std::string>, NumVORInput, setNumVORInput)
    RECORD_PROPERTY(std::optional<std::string>, NumKELConfirm, setNumKELConfirm)
    RECORD_PROPERTY(std::optional<std::string>, Unit, setUnit)
    RECORD_PROPERTY(std::optional<std::string>, VORCompleted, setVORCompleted)
    RECORD_PROPERTY(std::optional<std::string>, KELCompleted, setKELCompleted)
    RECORD_PROPERTY(std::optional<std::string>, Title, setTitle)
    RECORD_PROPERTY(std::optional<std::string>, Note, setNote)
    RECORD_PROPERTY(std::optional<std::string>, IsNextPage, setIsNextPage)
    RECORD_PROPERTY(std::optional<std::string>, macVor, setMacVor)
    RECORD_PROPERTY(std::optional<std::string>, seriVor, setSeriVor)
    RECORD_PROPERTY(std::optional<std::string>, macKel, setMacKel)
    RECORD_PROPERTY(std::optional<std::string>, seriKel, setSeriKel)
    RECORD_PROPERTY(std::optional<std::string>, mac, setMac)    // "0" or "": no MAC address
    RECORD_PROPERTY(std::optional<std::string>, seri, setSeri)  // "0" or "": no serial number

public:
    // The issued quantity under its other name: the same field.
    const std::optional<std::string>& NumQEMOut() const { return NumZANOut(); }
    void setNumQEMOut(std::optional<std::string> value) { setNumZANOut(std::move(value)); }
};
