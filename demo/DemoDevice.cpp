#include "demo/DemoDevice.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "foundation/store/CoreDataHandler.h"
#include "platform/location/Location.h"

bool DemoDevice::seedOfflineStore(const std::string& dataDir, std::string* why) {
    std::filesystem::path path = std::filesystem::path(dataDir) / "device" / "kept.json";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path);
    auto data = nlohmann::json::parse(in, nullptr, false);
    if (!data.is_object() || !data.contains("offlineStore") || !data["offlineStore"].is_array()) {
        if (why) *why = path.string() + ": no list \"offlineStore\"";
        return false;
    }
    auto store = CoreDataHandler::getInstance();
    auto kept = store->getListPopWaitUpload();
    if (!kept) {
        if (why) *why = "the offline store cannot be read";
        return false;
    }
    auto text = [](const nlohmann::json& row, const char* key) {
        auto it = row.find(key);
        return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    for (const auto& row : data["offlineStore"]) {
        if (!row.is_object()) continue;
        bool present = false;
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

bool DemoDevice::setGeocoderAddress(const std::string& dataDir, std::string* why) {
    std::filesystem::path path = std::filesystem::path(dataDir) / "device" / "placemark.json";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path);
    auto address = nlohmann::json::parse(in, nullptr, false);
    if (!address.is_object()) {
        if (why) *why = path.string() + ": not a JSON object";
        return false;
    }
    LocationSimulator::setReverseGeocodeAnswer({address});
    return true;
}
