// Readers shared by the record parsers of this folder.
#pragma once

#include <initializer_list>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace RecordReaders {
// The value under the key as the answers' text convention has it: a text as
// it is, a number as its decimal text; "" for a missing key, JSON null, any
// other kind, and for the texts "<null>" and "(null)".
std::string valueText(const nlohmann::json& dictionary, const std::string& key);
// Whether a value a reader takes as a text holds a text, a number or
// nothing: a list or an object there would go out as its JSON text.
bool readsAsText(const nlohmann::json& value);
// The same for the members of `object` under `keys` (a missing one is
// nothing).
bool membersReadAsText(const nlohmann::json& object, std::initializer_list<const char*> keys);
}  // namespace RecordReaders
