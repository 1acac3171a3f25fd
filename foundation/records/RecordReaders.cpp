#include "foundation/records/RecordReaders.h"

#include <nlohmann/json.hpp>

#include "foundation/requests/NSDictionary.h"

namespace RecordReaders {
std::string valueText(const nlohmann::json& dictionary, const std::string& key) {
    std::string text = NSDictionary::tvl_stringForKey(dictionary, key);
    if (text == "<null>" || text == "(null)") return "";
    return text;
}
}  // namespace RecordReaders
