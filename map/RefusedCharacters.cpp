/*
 * Two fixed sets of refused characters and a check of a text against either one; the entries are
 * strings, not chars, because "˜" and "ˆ" take more than one byte in UTF-8.
 */
#include "map/RefusedCharacters.h"

namespace RefusedCharacters {

const std::vector<std::string>& objectName() {
    static const std::vector<std::string> set = {"?", "˜", "`", "!", "#", "%", "ˆ", "*", "(", ")",
                                                 "+", "{", "}", "[", "]", "|", "'", "&", "$"};
    return set;
}

// Differs from the object set both ways: "=", "<", ">" and "@" are refused here, while "&" and "$"
// pass.
const std::vector<std::string>& place() {
    static const std::vector<std::string> set = {"?", "˜", "`", "!", "#", "%", "ˆ", "*", "(", ")", "=",
                                                 "+", "{", "}", "[", "]", "|", "<", ">", "'", "@"};
    return set;
}

// Stops at the first hit; an empty text holds none of them and gives false.
bool containsAny(const std::string& text, const std::vector<std::string>& set) {
    for (const auto& refused : set)
        if (text.find(refused) != std::string::npos) return true;
    return false;
}

}  // namespace RefusedCharacters
