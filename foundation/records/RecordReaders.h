// Readers shared by the record parsers of this folder.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace RecordReaders {
// The value under the key as the answers' text convention has it: a text as
// it is, a number as its decimal text; "" for a missing key, JSON null, any
// other kind, and for the texts "<null>" and "(null)".
std::string valueText(const nlohmann::json& dictionary, const std::string& key);
}  // namespace RecordReaders
