/*
 * Cuts marker snippets into fields and puts them back together: every reader rests on split, and
 * joining the result of fields gives the same text again.
 */
#include "map/MarkerSnippet.h"

namespace MarkerSnippet {

// Empty parts are kept so that indexes stay put: "a//b" gives "a", "" and "b", and an empty text
// gives one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

std::vector<std::string> fields(const std::string& snippet) { return split(snippet, '/'); }

std::optional<std::string> field(const std::string& snippet, size_t index) {
    auto all = fields(snippet);
    if (index >= all.size()) return std::nullopt;
    return all[index];
}

std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

}  // namespace MarkerSnippet
