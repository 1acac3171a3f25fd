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
#include <functional>
#include <optional>
#include <string>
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

// A list read straight into what its reader makes of it: each object of the
// list is handed over as soon as it is complete and leaves no copy in the
// tree, so a list of many thousand objects never stands as a whole tree.
struct ListItems {
    // Object keys from the top to the object that holds the list.
    std::vector<std::string> parentKeys;
    // Keys that name such a list in that object.
    std::vector<std::string> listKeys;
    // A list under one of the keys begins (again, if the key repeats: the
    // later value is the one the tree keeps).
    std::function<void(const std::string& listKey)> listStarted;
    // One object of that list, in order. Elements that are not objects stay
    // in the tree's list.
    std::function<void(const std::string& listKey, nlohmann::json&& item)> item;
    // An element of that list that is no object was kept in the tree's list.
    std::function<void(const std::string& listKey)> kept;
    // Asked after each element of that list (handed over or kept): false
    // stops the reading there, and parse() gives nothing. Unset: it goes on.
    std::function<bool()> goOn;
};

// parse(), handing the objects of the lists that `items` names over as they
// are read. The tree returned holds those lists without them.
std::optional<nlohmann::json> parse(const std::vector<uint8_t>& bytes, const ListItems& items,
                                    size_t maxDepth = kMaxDepth);

// Whether a value nests no deeper than maxDepth; walks without recursion and
// stops at the first level too deep.
bool nestsWithin(const nlohmann::json& value, size_t maxDepth = kMaxDepth);

}  // namespace BoundedJSON
