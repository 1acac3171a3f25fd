/*
 * Reads loosely typed JSON values as text, result codes or integers, falling back to "", nothing
 * or 0 where the kind does not fit. The readers look a key up through valueFor and then branch on
 * the kind of value found. The code reader is stricter than the text reader: 0.0 reads as the text
 * "0" but as no code, so it cannot pass for a success.
 */
#include "foundation/requests/NSDictionary.h"

#include <cctype>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {
// The pointer leads into the dictionary itself, so it holds only while the dictionary lives
// unchanged. A key with JSON null gives a pointer to that null, not nullptr.
const json* valueFor(const json& dictionary, const std::string& key) {
    if (!dictionary.is_object()) return nullptr;
    auto it = dictionary.find(key);
    if (it == dictionary.end()) return nullptr;
    return &*it;
}

// Skips blanks, takes at most one sign and stops at the first non-digit: " -12abc" gives -12,
// "abc" and "+-5" give 0.
int64_t leadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Saturates like the platform's reader instead of overflowing.
    uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                              : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        uint64_t digit = uint64_t(text[i] - '0');
        // Tested before multiplying, so nothing wraps: after 922337203685477580 a positive text
        // may still take a 7, while an 8 sets the limit, where further digits leave it.
        if (value > (limit - digit) / 10) {
            value = limit;
        } else {
            value = value * 10 + digit;
        }
        ++i;
    }
    if (negative) return value == limit ? std::numeric_limits<int64_t>::min() : -int64_t(value);
    return int64_t(value);
}
}  // namespace

namespace NSDictionary {

void isHasKey(const json& dictionary, const std::string& key, const std::function<void(const json&)>& callback) {
    const json* value = valueFor(dictionary, key);
    if (value && callback) callback(*value);
}

std::string numberText(const json& number) {
    // An integer's decimal text, as the JSON writer gives it, without the
    // cost of setting a writer up for each value.
    if (number.is_number_unsigned()) return std::to_string(number.get<uint64_t>());
    // Unsigned values must be handled before this, since is_number_integer holds for them too.
    if (number.is_number_integer()) return std::to_string(number.get<int64_t>());
    if (number.is_boolean()) return number.get<bool>() ? "1" : "0";
    if (number.is_number_float()) {
        double d = number.get<double>();
        // Below 9.0e15, just under 2^53, doubles hold whole numbers exactly: 3.0 gives "3", -0.0
        // gives "0".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) {
            return std::to_string(static_cast<int64_t>(d));
        }
        return number.dump();
    }
    return "";
}

std::string tvl_stringForKey(const json& dictionary, const std::string& key) {
    const json* value = valueFor(dictionary, key);
    if (!value) return "";
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number() || value->is_boolean()) return numberText(*value);
    return "";
}

std::optional<std::string> codeForKey(const json& dictionary, const std::string& key) {
    const json* value = valueFor(dictionary, key);
    if (!value) return std::nullopt;
    if (value->is_number_integer()) return value->dump();
    if (!value->is_string()) return std::nullopt;
    const std::string& text = value->get_ref<const std::string&>();
    if (text.empty() || text == "<null>" || text == "(null)") return std::nullopt;
    return text;
}

int64_t tvl_integerForKey(const json& dictionary, const std::string& key) {
    const json* value = valueFor(dictionary, key);
    if (!value) return 0;
    if (value->is_number_integer()) {
        if (value->is_number_unsigned()) {
            uint64_t u = value->get<uint64_t>();
            return u > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                     : int64_t(u);
        }
        return value->get<int64_t>();
    }
    if (value->is_number_float()) {
        double d = value->get<double>();
        if (!std::isfinite(d)) return 0;
        // The bounds lie slightly inside the int64_t range, because casting a double beyond it is
        // undefined. Between them -2.9 becomes -2.
        if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(d);
    }
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_string()) return leadingInteger(value->get<std::string>());
    return 0;
}

}  // namespace NSDictionary
