// The snippet of a map search marker: texts joined by "/" (the kind, when
// there is one, in field 2). Readers take a field by its index and get
// nothing for a field the snippet does not have, so a short snippet never
// reads past its end.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace MarkerSnippet {

std::vector<std::string> fields(const std::string& snippet);
// A text split at every `separator`.
std::vector<std::string> split(const std::string& text, char separator);
// Field `index` (from 0), or nothing.
std::optional<std::string> field(const std::string& snippet, size_t index);
// The fields joined by "/".
std::string join(const std::vector<std::string>& fields);

}  // namespace MarkerSnippet
