// The stored copies of kept work that are not whole enough to send, made
// from a whole one of the kind: every path that uploads kept work is tried
// with each of them and must send nothing, keep the row and say so.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace keptcopies {

struct Damaged {
    std::string name;
    std::string text;
};

// Not JSON, an empty object, 200,000 nested lists, `whole` without the key
// at `requiredKey`, and `whole` with the list at `requiredList` replaced by
// each of `badLists` (an empty list, a list of non-objects).
inline std::vector<Damaged> of(const nlohmann::json& whole, const std::string& requiredKey,
                               const std::string& requiredList, const std::vector<nlohmann::json>& badLists) {
    using nlohmann::json;
    std::vector<Damaged> cases{
        {"not json", "not json"},
        {"an empty object", "{}"},
        {"200,000 nested lists", std::string(200000, '[') + std::string(200000, ']')},
    };
    json missing = whole;
    json::json_pointer key(requiredKey);
    missing[key.parent_pointer()].erase(key.back());
    cases.push_back({"without " + requiredKey, missing.dump()});
    for (const auto& list : badLists) {
        json changed = whole;
        changed[json::json_pointer(requiredList)] = list;
        cases.push_back({requiredList + " = " + list.dump(), changed.dump()});
    }
    return cases;
}

}  // namespace keptcopies
