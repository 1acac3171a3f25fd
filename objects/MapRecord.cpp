/*
 * Picks the encoded points and the first leg's distance and duration texts out of one route,
 * stepping through nested JSON with helpers that tolerate missing parts.
 */
#include "objects/MapRecord.h"

#include <nlohmann/json.hpp>

#include "foundation/records/RecordReaders.h"

using nlohmann::json;

namespace {
const json& member(const json& value, const char* key) {
    // Static, so that the returned reference stays valid after the call.
    static const json none;
    if (!value.is_object()) return none;
    auto it = value.find(key);
    return it == value.end() ? none : *it;
}

const json& first(const json& list) {
    static const json none;
    return list.is_array() && !list.empty() ? list[0] : none;
}
}  // namespace

std::shared_ptr<MapRecord> MapRecord::parseRoute(const json& route) {
    auto record = std::make_shared<MapRecord>();
    record->setOverview_polyline(RecordReaders::valueText(member(route, "overview_polyline"), "points"));
    // Without legs this is JSON null, on which member again gives null, so both texts come out
    // empty.
    const json& leg = first(member(route, "legs"));
    record->setDistance(RecordReaders::valueText(member(leg, "distance"), "text"));
    record->setDuration(RecordReaders::valueText(member(leg, "duration"), "text"));
    return record;
}
