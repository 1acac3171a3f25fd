// Map records: a point of an outside-plant task map and a postal address
// found for a position.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"

// One point of an outside-plant task map; all text.
class NgoaiViMapSubModel {
public:
    RECORD_PROPERTY(std::string, idObject, setIdObject)
    RECORD_PROPERTY(std::string, location, setLocation)  // latitude "," longitude, possibly in "(" ")"
    RECORD_PROPERTY(std::string, code, setCode)
    RECORD_PROPERTY(std::string, status, setStatus)      // "0" to do, "1" done, "-1" waiting for upload
    RECORD_PROPERTY(std::string, type, setType)
    RECORD_PROPERTY(std::string, name, setName)

    // A new point: idObject = "id", location = "latlng", code, status, type,
    // name, each as text (numbers as their text); a missing key or JSON null
    // gives "" (never the text "(null)").
    static std::shared_ptr<NgoaiViMapSubModel> parseDataWith(const nlohmann::json& dictionary);
};

// A postal address found for a position; every text "" after making.
class MapAddressModel {
public:
    RECORD_PROPERTY(std::string, number, setNumber)
    RECORD_PROPERTY(std::string, street, setStreet)
    RECORD_PROPERTY(std::string, ward, setWard)
    RECORD_PROPERTY(std::string, district, setDistrict)
    RECORD_PROPERTY(std::string, city, setCity)
    RECORD_PROPERTY(std::string, Country, setCountry)
    RECORD_PROPERTY(std::string, address, setAddress)  // the formatted address
    RECORD_PROPERTY(std::string, addressFormatFull, setAddressFormatFull)

    // Fills the model from the address dictionary of a platform placemark and
    // returns it: number = "SubThoroughfare", street = "Thoroughfare",
    // ward = "SubLocality", district = "SubAdministrativeArea", city =
    // "State" without its province prefix ("Tỉnh ", "Thành phố ", "Thành Phố ",
    // "TP. ", "TP "), Country = "Country"; address and addressFormatFull =
    // the "FormattedAddressLines" joined by ", ". Keys that are missing
    // leave their fields "".
    MapAddressModel& parseModelWithServerApple(const nlohmann::json& addressDictionary);
};
