// JSON from outside the device (answers, push and socket payloads) read with
// a bound on how deeply it nests.
//
// Copying, comparing and writing a JSON value recurse once per level, so a
// few kilobytes of "[[[[…" would overflow the stack wherever the value is
// used later. Values are therefore refused while they are parsed when they
// nest deeper than the limit, and values that arrive already parsed are
// measured without recursion before anything copies them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace BoundedJSON {

// Levels of objects and lists a value may nest ([] is one level, a text
// none). Far beyond any answer of the services, far below what overflows a
// thread's stack.
inline constexpr size_t kMaxDepth = 128;

// One complete JSON text (blanks around it allowed); nothing when the bytes
// are not one, or when it nests deeper than maxDepth.
std::optional<nlohmann::json> parse(const char* begin, const char* end, size_t maxDepth = kMaxDepth);
std::optional<nlohmann::json> parse(std::string_view text, size_t maxDepth = kMaxDepth);
std::optional<nlohmann::json> parse(const std::vector<uint8_t>& bytes, size_t maxDepth = kMaxDepth);

// Whether a value nests no deeper than maxDepth; walks without recursion and
// stops at the first level too deep.
bool nestsWithin(const nlohmann::json& value, size_t maxDepth = kMaxDepth);

}  // namespace BoundedJSON
