// The characters a search panel refuses in what it sends: a text holding
// any of them is not searched (no request, no message).
#pragma once

#include <string>
#include <vector>

namespace RefusedCharacters {

// The object search by name.
const std::vector<std::string>& objectName();
// The place search.
const std::vector<std::string>& place();
// Whether the text holds any of the set.
bool containsAny(const std::string& text, const std::vector<std::string>& set);

}  // namespace RefusedCharacters
