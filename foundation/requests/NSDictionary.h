// Readers the application adds to the platform's dictionary type, on JSON
// objects. A value that is not a JSON object reads as an empty dictionary.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace NSDictionary {

// Calls `callback` with the value when the dictionary has the key, even when
// the value is JSON null; does nothing otherwise.
void isHasKey(const nlohmann::json& dictionary, const std::string& key,
              const std::function<void(const nlohmann::json&)>& callback);

// The value as text: a text as it is, a number as its decimal text (a
// yes/no value as "1" or "0"), "" for a missing key, JSON null or any other
// kind of value.
std::string tvl_stringForKey(const nlohmann::json& dictionary, const std::string& key);

// The value as a result code of the services: a text as it is, an integer
// as its decimal text. Nothing when the code cannot be read: a missing key,
// JSON null, a yes/no value, a number written with a fraction or exponent
// (0.0, -0.0), a list or an object, and the texts "", "<null>" and "(null)".
// Only what reads here as "0" is a success.
std::optional<std::string> codeForKey(const nlohmann::json& dictionary, const std::string& key);

// The value as a signed 64-bit integer: a number (fraction dropped) or the
// leading integer of a text ("12abc" gives 12); 0 when missing, null, of
// another kind, or a text that does not begin with an integer.
int64_t tvl_integerForKey(const nlohmann::json& dictionary, const std::string& key);

// The text a number is written as ("12", "1.5", "-3"): integral values
// without a fraction, others in the shortest form that reads back the same.
std::string numberText(const nlohmann::json& number);

}  // namespace NSDictionary
