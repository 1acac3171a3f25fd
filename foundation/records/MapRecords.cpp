/*
 * Turns JSON into map records: a task-map point copied key by key, and a postal address assembled
 * from a placemark dictionary. The address parser overwrites every field of the model, so a reused
 * one keeps nothing from an earlier position.
 */
#include "foundation/records/MapRecords.h"

#include <nlohmann/json.hpp>

#include "foundation/requests/NSDictionary.h"
#include "foundation/utilities/NSString.h"
#include "foundation/records/RecordReaders.h"

using nlohmann::json;
using RecordReaders::valueText;

std::shared_ptr<NgoaiViMapSubModel> NgoaiViMapSubModel::parseDataWith(const json& dictionary) {
    auto point = std::make_shared<NgoaiViMapSubModel>();
    point->setIdObject(valueText(dictionary, "id"));
    point->setLocation(valueText(dictionary, "latlng"));
    point->setCode(valueText(dictionary, "code"));
    point->setStatus(valueText(dictionary, "status"));
    point->setType(valueText(dictionary, "type"));
    point->setName(valueText(dictionary, "name"));
    return point;
}

MapAddressModel& MapAddressModel::parseModelWithServerApple(const json& addressDictionary) {
    setNumber(NSDictionary::tvl_stringForKey(addressDictionary, "SubThoroughfare"));
    setStreet(NSDictionary::tvl_stringForKey(addressDictionary, "Thoroughfare"));
    setWard(NSDictionary::tvl_stringForKey(addressDictionary, "SubLocality"));
    setDistrict(NSDictionary::tvl_stringForKey(addressDictionary, "SubAdministrativeArea"));
    // Trimmed first because the prefixes are matched at position 0, where a leading space would
    // hide them.
    std::string state = NSString::trimSpace(NSDictionary::tvl_stringForKey(addressDictionary, "State"));
    // At most one prefix is removed, and the match is exact in case and accents: "TP. Đà Nẵng"
    // fails "TP " at its third character but matches "TP. ", leaving "Đà Nẵng". A state with no
    // listed prefix passes unchanged.
    for (const char* prefix : {"Tỉnh ", "Thành phố ", "Thành Phố ", "TP. ", "TP "}) {
        std::string p(prefix);
        if (state.compare(0, p.size(), p) == 0) {
            state = NSString::trimSpace(state.substr(p.size()));
            break;
        }
    }
    setCity(state);
    setCountry(NSDictionary::tvl_stringForKey(addressDictionary, "Country"));
    std::string formatted;
    if (addressDictionary.is_object() && addressDictionary.contains("FormattedAddressLines") &&
        addressDictionary["FormattedAddressLines"].is_array()) {
        for (const auto& line : addressDictionary["FormattedAddressLines"]) {
            // Skipping empty and non-text lines avoids stray separators: "12 A", "", "B" gives "12
            // A, B".
            if (!line.is_string() || line.get<std::string>().empty()) continue;
            if (!formatted.empty()) formatted += ", ";
            formatted += line.get<std::string>();
        }
    }
    setAddress(formatted);
    setAddressFormatFull(formatted);
    return *this;
}
