/*
 * Builds checklist records from JSON rows whose key sets differ by service operation. Each reader
 * starts from a new record, lets readCommon fill the fields that all rows share, then adds its
 * own: the list readers through readObject, the two notification readers through readTitled.
 * Fields that a reader does not touch stay empty, and the container search reader builds on the
 * container row reader.
 */
#include "objects/CheckListRecord.h"

#include <nlohmann/json.hpp>

#include "objects/ParseRecord.h"

using nlohmann::json;

namespace {

// What every reader shares.
void readCommon(CheckListRecord& record, const json& dictionary) {
    record.setCh_checkListID(ParseRecord::text(dictionary, "checkListID"));
    record.setCh_checkListType(ParseRecord::text(dictionary, "checkListType"));
    record.setCh_isActive(ParseRecord::text(dictionary, "isActive"));
    record.setCh_status(ParseRecord::text(dictionary, "status"));
    record.setCh_timeLine(ParseRecord::text(dictionary, "timeLine"));
    record.setCh_timeRecurrent(ParseRecord::text(dictionary, "timeRecurrent"));
    record.setCh_typePop(ParseRecord::text(dictionary, "typePop"));
}

// The object columns of the list rows.
void readObject(CheckListRecord& record, const json& dictionary) {
    record.setCh_cabType(ParseRecord::text(dictionary, "cabType"));
    record.setCh_maintainCode(ParseRecord::text(dictionary, "maintainCode"));
    record.setCh_objId(ParseRecord::text(dictionary, "objId"));
    record.setCh_objLatLng(ParseRecord::text(dictionary, "objLatLng"));
    record.setCh_objType(ParseRecord::text(dictionary, "objType"));
    // The row's "title" lands in ch_namePop here, while readTitled puts the same key in ch_title,
    // so code that shows a title must know which reader made the record.
    record.setCh_namePop(ParseRecord::text(dictionary, "title"));
    record.setCh_tdName(ParseRecord::text(dictionary, "tdName"));
    record.setCh_type(ParseRecord::text(dictionary, "type"));
}

// The titled task rows, which name their maintenance code and their object
// under keys of their own.
std::shared_ptr<CheckListRecord> readTitled(const json& dictionary, const char* codeKey, const char* nameKey) {
    auto record = std::make_shared<CheckListRecord>();
    readCommon(*record, dictionary);
    // The code key is a parameter because POP notices send "maintenanceCode" and container notices
    // "maintainCode"; both end in the same field.
    record->setCh_maintainCode(ParseRecord::text(dictionary, codeKey));
    record->setCh_popName(ParseRecord::text(dictionary, nameKey));
    record->setCh_title(ParseRecord::text(dictionary, "title"));
    return record;
}

}  // namespace

std::shared_ptr<CheckListRecord> CheckListRecord::parseModelPOPRow(const json& dictionary) {
    auto record = std::make_shared<CheckListRecord>();
    readCommon(*record, dictionary);
    readObject(*record, dictionary);
    record->setCh_popName(ParseRecord::text(dictionary, "popName"));
    return record;
}

std::shared_ptr<CheckListRecord> CheckListRecord::parseModel(const json& dictionary) {
    auto record = std::make_shared<CheckListRecord>();
    readCommon(*record, dictionary);
    readObject(*record, dictionary);
    // The task's object is named by its TD name.
    record->setCh_popName(record->ch_tdName());
    // Only this reader fills ch_isKSNV; records from the others leave it empty.
    record->setCh_isKSNV(ParseRecord::text(dictionary, "isKSNV"));
    return record;
}

std::shared_ptr<CheckListRecord> CheckListRecord::parseModelWithPOP(const json& dictionary) {
    return readTitled(dictionary, "maintenanceCode", "popName");
}

std::shared_ptr<CheckListRecord> CheckListRecord::parseModelContainer(const json& dictionary) {
    return readTitled(dictionary, "maintainCode", "containerName");
}

std::shared_ptr<CheckListRecord> CheckListRecord::parseModelContainerRow(const json& dictionary) {
    auto record = std::make_shared<CheckListRecord>();
    readCommon(*record, dictionary);
    // This call has to come before the two clears below: it copies "tdName" and "type" from the
    // row, and would put them back if it ran last.
    readObject(*record, dictionary);
    // The container lists fill neither the TD name nor the task type.
    record->setCh_tdName("");
    record->setCh_type("");
    record->setCh_popName(ParseRecord::text(dictionary, "containerName"));
    return record;
}

std::shared_ptr<CheckListRecord> CheckListRecord::parseModelContainerSearchRow(const json& dictionary) {
    auto record = parseModelContainerRow(dictionary);
    // The container name wins; "popName" is read only when it came out empty. With "containerName"
    // missing and "popName" "A1", the name becomes "A1".
    if (record->ch_popName().empty()) record->setCh_popName(ParseRecord::text(dictionary, "popName"));
    return record;
}
