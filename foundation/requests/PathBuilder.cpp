/*
 * Builds request paths and query values by percent-encoding text byte by byte, and decodes such
 * text again. A path argument first has its slashes treated by its SlashRule and is then encoded,
 * as one segment or piece by piece between slashes; operationPath joins the results. The encoders
 * differ mainly in which bytes they keep, given as a predicate to encodeKeeping. Only
 * encodeUrlFragment recognises existing escapes; the others turn "%" into "%25", so they must be
 * given raw text.
 */
#include "foundation/requests/PathBuilder.h"

#include <cctype>

namespace {

bool isUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Writes the high half of the byte first: "/" is 0x2F and gives "%2F".
void appendEscape(std::string& out, unsigned char c) {
    static const char* digits = "0123456789ABCDEF";
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 0xF];
}

std::string encodeKeeping(const std::string& text, bool (*keep)(unsigned char)) {
    std::string out;
    out.reserve(text.size());
    // The unsigned type keeps bytes above 0x7F from turning negative, which the character tests
    // and the shift in appendEscape rely on.
    for (unsigned char c : text) {
        if (keep(c)) {
            out += static_cast<char>(c);
        } else {
            appendEscape(out, c);
        }
    }
    return out;
}

// "@" stays readable here because SlashRule::at puts it in place of "/".
bool keepInSegment(unsigned char c) { return isUnreserved(c) || c == '@'; }

bool keepInFragment(unsigned char c) {
    if (isUnreserved(c)) return true;
    switch (c) {
        case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
        case ';': case '=': case ':': case '@': case '/': case '?':
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace PathBuilder {

std::string applySlashRule(const std::string& text, SlashRule rule) {
    if (rule == SlashRule::unchanged || rule == SlashRule::escaped) return text;
    std::string out = text;
    char replacement = rule == SlashRule::at ? '@' : '-';
    for (char& c : out) {
        if (c == '/') c = replacement;
    }
    return out;
}

std::string encodeSegment(const std::string& text) {
    // Dots are unreserved, so encodeKeeping would let ".." through as it is; here it gives
    // "%2E%2E".
    if (!text.empty() && text.find_first_not_of('.') == std::string::npos) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) out += "%2E";
        return out;
    }
    return encodeKeeping(text, keepInSegment);
}

std::string argument(const std::string& text, SlashRule rule) {
    std::string ruled = applySlashRule(text, rule);
    // SlashRule::escaped needs no step of its own: applySlashRule leaves the "/" and encodeSegment
    // makes "a/b" into "a%2Fb".
    if (rule != SlashRule::unchanged) return encodeSegment(ruled);
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t slash = ruled.find('/', start);
        // Empty pieces are kept, so "a//b c" gives "a//b%20c".
        out += encodeSegment(ruled.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

std::string operationPath(const std::string& operation, const std::vector<PathArgument>& arguments) {
    std::string path = operation;
    for (const auto& arg : arguments) {
        // The slash is added for an empty argument too, so the arguments after it keep their
        // positions.
        path += '/';
        path += argument(arg.text, arg.rule);
    }
    return path;
}

std::string encodeQueryValue(const std::string& text) { return encodeKeeping(text, isUnreserved); }

size_t schemeAndAuthorityLength(const std::string& text) {
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.empty() || !isLetter(text[0])) return 0;
    size_t i = 1;
    while (i < text.size() && (isLetter(text[i]) || isDigit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    if (text.compare(i, 3, "://") != 0) return 0;
    size_t end = text.find_first_of("/?#", i + 3);
    return end == std::string::npos ? text.size() : end;
}

std::string encodeUrlFragment(const std::string& text) {
    size_t start = schemeAndAuthorityLength(text);
    std::string out;
    out.reserve(text.size() + 16);
    out.append(text, 0, start);
    for (size_t i = start; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A "%" without two hex digits after it falls through to the escape: "50% off" gives
        // "50%25%20off".
        if (c == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            out += text.substr(i, 3);
            i += 2;
        } else if (keepInFragment(c)) {
            out += static_cast<char>(c);
        } else {
            appendEscape(out, c);
        }
    }
    return out;
}

// Decodes in one pass, so "%252F" gives "%2F" and not "/". A "+" stays a "+".
std::string percentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace PathBuilder
