/*
 * Turns a JSON answer into a model holding a list of points. The outer model overwrites its counts
 * and texts on every parse, whether or not their keys are there, then has each new point parse its
 * own element. A point, by contrast, sets only the fields whose keys are found.
 */
#include "plotting/ChamTapDiemModel.h"

#include <nlohmann/json.hpp>

#include "foundation/records/RecordReaders.h"
#include "foundation/requests/NSDictionary.h"
#include "objects/ParseRecord.h"

ObjectCTDModel& ObjectCTDModel::parseDataWithDictionary(const nlohmann::json& dictionary) {
    using Setter = void (ObjectCTDModel::*)(std::string);
    static const std::pair<const char*, Setter> kFields[] = {
        {"objectId", &ObjectCTDModel::setObjectId}, {"name", &ObjectCTDModel::setName},
        {"type", &ObjectCTDModel::setType},         {"latlng", &ObjectCTDModel::setLatlng},
        {"port", &ObjectCTDModel::setPort},
    };
    for (const auto& [key, set] : kFields) {
        // The callback serves only as a presence test; the value is read again by key so that
        // valueText turns it into text.
        NSDictionary::isHasKey(dictionary, key, [&](const nlohmann::json&) {
            (this->*set)(RecordReaders::valueText(dictionary, key));
        });
    }
    return *this;
}

ChamTapDiemModel& ChamTapDiemModel::pasreDataWithDictionary(const nlohmann::json& dictionary) {
    // Parsing again replaces the points rather than adding to them; a point still held elsewhere
    // lives on through its shared pointer.
    arrayListObject_.clear();
    sltapdiem_ = NSDictionary::tvl_integerForKey(dictionary, "sltapdiem");
    slport_ = NSDictionary::tvl_integerForKey(dictionary, "slport");
    thuockhuvuc_ = RecordReaders::valueText(dictionary, "thuockhuvuc");
    tempId_ = RecordReaders::valueText(dictionary, "tempId");
    NSDictionary::isHasKey(dictionary, "listObj", [this](const nlohmann::json& list) {
        ParseRecord::forEachObject(list, [this](const nlohmann::json& element) {
            auto point = std::make_shared<ObjectCTDModel>();
            point->parseDataWithDictionary(element);
            arrayListObject_.push_back(std::move(point));
        });
    });
    return *this;
}
