#include "foundation/records/RecordReaders.h"

#include <nlohmann/json.hpp>

#include "foundation/requests/NSDictionary.h"

namespace RecordReaders {
std::string valueText(const nlohmann::json& dictionary, const std::string& key) {
    std::string text = NSDictionary::tvl_stringForKey(dictionary, key);
    if (text == "<null>" || text == "(null)") return "";
    return text;
}

bool readsAsText(const nlohmann::json& value) { return !value.is_structured(); }

bool membersReadAsText(const nlohmann::json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        auto it = object.find(key);
        if (it != object.end() && !readsAsText(*it)) return false;
    }
    return true;
}
}  // namespace RecordReaders
