/*
 * Fills the sample device from JSON files: kept checklists and outside-plant tasks go into the
 * offline store, and one address goes to the location simulator as its reverse-geocoding answer.
 * Each seeding function reads its own file in the data folder's device directory and checks the
 * outer shape before it touches the store. A missing file counts as success and changes nothing.
 * Rows the store already holds are skipped, so that a repeated start does not add them again.
 */
#include "demo/DemoDevice.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/store/CoreDataHandler.h"
#include "platform/core/BoundedJSON.h"
#include "platform/location/Location.h"

namespace {

// A file of the sample device read as JSON; null when it is none.
nlohmann::json readJsonFile(std::ifstream& in) {
    std::stringstream buffer;
    buffer << in.rdbuf();
    // A file that does not open leaves the buffer empty, and empty text is not JSON, so callers
    // see the same null as for broken content and turn it down with their is_object test.
    return BoundedJSON::parse(buffer.str()).value_or(nlohmann::json());
}

}  // namespace

bool DemoDevice::seedOfflineStore(const std::string& dataDir, std::string* why) {
    std::filesystem::path path = std::filesystem::path(dataDir) / "device" / "kept.json";
    // With an error_code, exists answers false on a failed lookup instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path);
    auto data = readJsonFile(in);
    // The order matters: operator[] on this non-const object would add a missing key as null, so
    // contains is asked first.
    if (!data.is_object() || !data.contains("offlineStore") || !data["offlineStore"].is_array()) {
        if (why) *why = path.string() + ": no list \"offlineStore\"";
        return false;
    }
    auto store = CoreDataHandler::getInstance();
    // Which checklists are kept already: the rows, not their documents.
    auto kept = store->getListPopWaitUploadWithoutData();
    if (!kept) {
        if (why) *why = "the offline store cannot be read";
        return false;
    }
    // A field that is missing or not a string becomes empty text.
    auto text = [](const nlohmann::json& row, const char* key) {
        auto it = row.find(key);
        return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    for (const auto& row : data["offlineStore"]) {
        if (!row.is_object()) continue;
        bool present = false;
        // Id and type together identify a checklist: a row that shares only its id with a kept
        // record is still inserted.
        for (const auto& record : *kept)
            present = present || (record.checklistID() == text(row, "checklistID") &&
                                  record.typeChecklist() == text(row, "typeChecklist"));
        if (present) continue;
        if (!store->insertPop(text(row, "checklistID"), text(row, "typeChecklist"), text(row, "typePop"),
                              text(row, "dataJson"), text(row, "objectTitle"), text(row, "objectName"),
                              text(row, "maintainCode"), text(row, "timeLine"), text(row, "checkListType"),
                              text(row, "cabtype"))) {
            if (why) *why = "the offline store refused a kept checklist";
            return false;
        }
    }
    return true;
}

bool DemoDevice::seedOutsidePlantWork(const std::string& dataDir, std::string* why) {
    std::filesystem::path path = std::filesystem::path(dataDir) / "device" / "kept_outside_plant.json";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path);
    auto data = readJsonFile(in);
    // value() throws on anything but an object, hence the is_object test in front; a missing list
    // falls back to null, which is not an array.
    if (!data.is_object() || !data.value("tasks", nlohmann::json()).is_array() ||
        !data.value("points", nlohmann::json()).is_array()) {
        if (why) *why = path.string() + ": no lists \"tasks\" and \"points\"";
        return false;
    }
    auto store = CoreDataHandler::getInstance();
    auto text = [](const nlohmann::json& row, const char* key) {
        auto it = row.find(key);
        if (it == row.end()) return std::string();
        // Other JSON types are written out as their JSON text: the number 12 becomes "12", and a
        // nested object can be given where the store takes a document as text.
        return it->is_string() ? it->get<std::string>() : it->dump();
    };
    for (const auto& row : data["tasks"]) {
        if (!row.is_object()) continue;
        // The store is asked by typeNgoaiVi, which can differ from row to row, so the kept records
        // are fetched inside the loop.
        auto kept = store->getListNgoaiViWaitUpload(text(row, "typeNgoaiVi"));
        if (!kept) {
            if (why) *why = "the offline store cannot be read";
            return false;
        }
        bool present = false;
        for (const auto& record : *kept)
            present = present || (record.checkListID() == text(row, "checkListID") &&
                                  record.typeChecklist() == text(row, "typeChecklist"));
        if (present) continue;
        bool stored = store->insertNgoaiViWithCheckListID(
            text(row, "checkListID"), text(row, "typeNgoaiVi"), text(row, "dataJson"), text(row, "dataPointObject"),
            text(row, "timeLine"), text(row, "maintainCode"), text(row, "objectName"), text(row, "objectTitle"),
            text(row, "checkListType"), text(row, "typeChecklist"), text(row, "cabtype"));
        // Points belong to a task by checkListID and typeChecklist together. They go in only after
        // their task did, and the first refusal leaves stored false, which skips the remaining
        // points and ends in the error below.
        for (const auto& point : data["points"]) {
            if (!stored || text(point, "checkListID") != text(row, "checkListID") ||
                text(point, "typeChecklist") != text(row, "typeChecklist"))
                continue;
            stored = store->insertDataNgoaiViWithIdObject(text(point, "idObject"), text(point, "dataJson"),
                                                          text(point, "name"), text(point, "checkListID"),
                                                          text(point, "typeChecklist"), text(point, "latlng"));
        }
        if (!stored) {
            if (why) *why = "the offline store refused a kept outside-plant task";
            return false;
        }
    }
    return true;
}

bool DemoDevice::setGeocoderAddress(const std::string& dataDir, std::string* why) {
    std::filesystem::path path = std::filesystem::path(dataDir) / "device" / "placemark.json";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path);
    auto address = readJsonFile(in);
    // The null that readJsonFile gives for unparsable text fails here too, so both cases share one
    // message.
    if (!address.is_object()) {
        if (why) *why = path.string() + ": not a JSON object";
        return false;
    }
    LocationSimulator::setReverseGeocodeAnswer({address});
    return true;
}
