/*
 * Builds edited copies of strings in one forward pass, leaving the arguments untouched.
 */
#include "map/SearchTexts.h"

namespace SearchTexts {

std::string replacingOccurrences(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::string out;
    size_t start = 0;
    // The search resumes behind each match in the source, so inserted text is not scanned again:
    // "aaa" with "aa" to "b" gives "ba".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    return out;
}

std::string removingCharacters(const std::string& text, const std::string& characters) {
    std::string out;
    for (char c : text)
        if (characters.find(c) == std::string::npos) out += c;
    return out;
}

}  // namespace SearchTexts
