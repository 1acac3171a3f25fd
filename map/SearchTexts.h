// Small text edits of the search panels and the map search screen.
#pragma once

#include <string>

namespace SearchTexts {

// Every occurrence of `from` (not empty) replaced by `to`, left to right.
std::string replacingOccurrences(const std::string& text, const std::string& from, const std::string& to);

// The text without any of the (single-byte) characters of `characters`.
std::string removingCharacters(const std::string& text, const std::string& characters);

}  // namespace SearchTexts
