// One route computed by the map vendor's directions service.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"

class MapRecord {
public:
    // The route's encoded points ("routes"[0]."overview_polyline"."points").
    RECORD_PROPERTY(std::string, overview_polyline, setOverview_polyline)
    // Display texts of the first leg ("legs"[0]."distance"."text" and
    // "legs"[0]."duration"."text").
    RECORD_PROPERTY(std::string, distance, setDistance)
    RECORD_PROPERTY(std::string, duration, setDuration)

    // A record from one element of the answer's "routes"; missing parts
    // leave their fields "".
    static std::shared_ptr<MapRecord> parseRoute(const nlohmann::json& route);
};
