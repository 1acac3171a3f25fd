// The header row of a checklist or an outside-plant task: what the checklist
// hubs, the task lists, the map and the notification centre show and open.
//
// Every field is text and starts empty. The service sends these rows from
// several operations, each with its own key set; one reader per key set:
//
//   field             parseModelPOPRow   parseModel        parseModelWithPOP  parseModelContainer
//                     (POP checklists)   (outside plant)   (POP notice)       (container notice)
//   ch_cabType        "cabType"          "cabType"         -                  -
//   ch_checkListID    "checkListID"      "checkListID"     "checkListID"      "checkListID"
//   ch_checkListType  "checkListType"    "checkListType"   "checkListType"    "checkListType"
//   ch_isActive       "isActive"         "isActive"        "isActive"         "isActive"
//   ch_maintainCode   "maintainCode"     "maintainCode"    "maintenanceCode"  "maintainCode"
//   ch_objId          "objId"            "objId"           -                  -
//   ch_objLatLng      "objLatLng"        "objLatLng"       -                  -
//   ch_objType        "objType"          "objType"         -                  -
//   ch_popName        "popName"          "tdName"          "popName"          "containerName"
//   ch_status         "status"           "status"          "status"           "status"
//   ch_timeLine       "timeLine"         "timeLine"        "timeLine"         "timeLine"
//   ch_timeRecurrent  "timeRecurrent"    "timeRecurrent"   "timeRecurrent"    "timeRecurrent"
//   ch_typePop        "typePop"          "typePop"         "typePop"          "typePop"
//   ch_namePop        "title"            "title"           -                  -
//   ch_title          -                  -                 "title"            "title"
//   ch_isKSNV         -                  "isKSNV"          -                  -
//   ch_tdName         "tdName"           "tdName"          -                  -
//   ch_type           "type"             "type"            -                  -
//
// Values are read as the answers' text convention has it (a number as its
// decimal text), and a missing key, JSON null, "<null>" and "(null)" all
// read as "": a marker text would otherwise be shown, break the "0"/"1"
// tests on ch_isActive, or feed a bad position into the check-in rules.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"

class CheckListRecord {
public:
    RECORD_PROPERTY(std::string, ch_cabType, setCh_cabType)
    // The checklist's id.
    RECORD_PROPERTY(std::string, ch_checkListID, setCh_checkListID)
    RECORD_PROPERTY(std::string, ch_checkListType, setCh_checkListType)
    // "0" not started, "1" done.
    RECORD_PROPERTY(std::string, ch_isActive, setCh_isActive)
    // The maintenance code.
    RECORD_PROPERTY(std::string, ch_maintainCode, setCh_maintainCode)
    RECORD_PROPERTY(std::string, ch_objId, setCh_objId)
    // The object's position, "lat,lng".
    RECORD_PROPERTY(std::string, ch_objLatLng, setCh_objLatLng)
    RECORD_PROPERTY(std::string, ch_objType, setCh_objType)
    // The object's name.
    RECORD_PROPERTY(std::string, ch_popName, setCh_popName)
    // The status text shown to the user.
    RECORD_PROPERTY(std::string, ch_status, setCh_status)
    RECORD_PROPERTY(std::string, ch_timeLine, setCh_timeLine)
    RECORD_PROPERTY(std::string, ch_timeRecurrent, setCh_timeRecurrent)
    // "1" POP room, "2" outdoor cabinet, "3" building, "4" cross-connect
    // cabinet.
    RECORD_PROPERTY(std::string, ch_typePop, setCh_typePop)
    // The object's title.
    RECORD_PROPERTY(std::string, ch_namePop, setCh_namePop)
    RECORD_PROPERTY(std::string, ch_title, setCh_title)
    RECORD_PROPERTY(std::string, ch_isKSNV, setCh_isKSNV)
    RECORD_PROPERTY(std::string, ch_tdName, setCh_tdName)
    // The category key of an outside-plant task: "tapdiem", "tucap",
    // "manchon", "cap" or "hambe".
    RECORD_PROPERTY(std::string, ch_type, setCh_type)

    // A row of the POP checklist lists ("GetCheckListByUser2",
    // "GetCheckListByMaintainCode").
    static std::shared_ptr<CheckListRecord> parseModelPOPRow(const nlohmann::json& dictionary);
    // A row of the outside-plant task lists and searches, and of the
    // outside-plant notifications.
    static std::shared_ptr<CheckListRecord> parseModel(const nlohmann::json& dictionary);
    // The checklist of a POP notification.
    static std::shared_ptr<CheckListRecord> parseModelWithPOP(const nlohmann::json& dictionary);
    // A row of the container checklist list ("Cont_GetCheckListByUser2"):
    // the POP row's keys, the name from "containerName".
    static std::shared_ptr<CheckListRecord> parseModelContainerRow(const nlohmann::json& dictionary);
    // A row of the container search by maintenance code: the name from
    // "containerName", else from "popName".
    static std::shared_ptr<CheckListRecord> parseModelContainerSearchRow(const nlohmann::json& dictionary);
    // The checklist of a container notification.
    static std::shared_ptr<CheckListRecord> parseModelContainer(const nlohmann::json& dictionary);
};
