#include "foundation/utilities/NSString.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

// Decodes one UTF-8 sequence at `i`; returns the code point and advances `i`,
// or returns -1 (and advances one byte) for a malformed sequence.
int32_t nextCodePoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int length = 0;
    int32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        cp = c & 0x07;
    } else {
        ++i;
        return -1;
    }
    if (i + length > s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += length;
    return cp;
}

// Unicode space separators (general category Zs) and the tab: the blanks
// that trimming removes. Line breaks are not among them.
bool isBlank(int32_t cp) {
    return cp == 0x09 || cp == 0x20 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
           cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// A word character of the address pattern's \w: letters, marks, digits and
// the connector "_". ASCII is exact; beyond ASCII every code point counts as
// a word character except the blanks, punctuation and symbol blocks.
bool isWordCodePoint(int32_t cp) {
    if (cp < 0) return false;
    if (cp < 0x80) return std::isalnum(cp) || cp == '_';
    if (cp <= 0xBF) return cp == 0xAA || cp == 0xB5 || cp == 0xBA;
    if (cp == 0xD7 || cp == 0xF7) return false;
    if (cp >= 0x2000 && cp <= 0x2BFF) return cp == 0x203F || cp == 0x2040 || cp == 0x2054;  // punctuation, symbols
    if (cp >= 0x3000 && cp <= 0x303F) return cp == 0x3005 || cp == 0x3006 || cp == 0x3007;  // CJK punctuation
    if (cp >= 0xFE30 && cp <= 0xFE4F) return cp == 0xFE33 || cp == 0xFE34 || (cp >= 0xFE4D);  // compatibility forms
    if (cp >= 0xFF00 && cp <= 0xFF0F) return false;                                           // fullwidth punctuation
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    if (cp == 0x1680 || cp == 0xFEFF) return false;
    return true;
}

std::string lowercaseAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

namespace NSString {

std::string trimSpace(const std::string& text) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t next = begin;
        if (!isBlank(nextCodePoint(text, next))) break;
        begin = next;
    }
    // Scan forward remembering the end of the last non-blank code point, so
    // multi-byte blanks at the end are found without decoding backwards.
    size_t end = begin;
    size_t i = begin;
    while (i < text.size()) {
        int32_t cp = nextCodePoint(text, i);
        if (!isBlank(cp)) end = i;
    }
    return text.substr(begin, end - begin);
}

std::string replaceNull(const std::optional<std::string>& text) {
    if (!text) return "";
    std::string lower = lowercaseAscii(*text);
    if (lower == "null" || lower == "(null)" || lower == "<null>") return "";
    return *text;
}

bool isNullOrEmpty(const std::optional<std::string>& text) { return replaceNull(text).empty(); }

bool isValidURL(const std::string& text) {
    size_t i = 0;
    if (text.compare(0, 7, "http://") == 0) {
        i = 7;
    } else if (text.compare(0, 8, "https://") == 0) {
        i = 8;
    } else {
        return false;
    }
    // The states the pattern can be in after each character, as a bit set:
    // inside the host run, right after a separator, inside a run of word
    // characters, inside a run of "-", "|", "_".
    enum : unsigned { Host = 1, SeparatorSeen = 2, WordRun = 4, PunctRun = 8 };
    unsigned states = Host;
    while (i < text.size() && states != 0) {
        int32_t cp = nextCodePoint(text, i);
        unsigned next = 0;
        if (cp == '.' || cp == '/') {
            if (states) next |= SeparatorSeen;
        } else if (cp == '|') {
            // "|" is both a separator and a member of the "-|_" runs.
            if (states & Host) next |= Host;
            next |= SeparatorSeen;
            if (states & (SeparatorSeen | PunctRun)) next |= PunctRun;
        } else if (cp == '-') {
            if (states & Host) next |= Host;
            if (states & (SeparatorSeen | PunctRun)) next |= PunctRun;
        } else if (cp == '_') {
            // "_" is both a word character and a member of the "-|_" runs.
            if (states & Host) next |= Host;
            if (states & (SeparatorSeen | WordRun)) next |= WordRun;
            if (states & (SeparatorSeen | PunctRun)) next |= PunctRun;
        } else if (isWordCodePoint(cp)) {
            if (states & Host) next |= Host;
            if (states & (SeparatorSeen | WordRun)) next |= WordRun;
        }
        states = next;
    }
    return (states & (SeparatorSeen | WordRun | PunctRun)) != 0;
}

bool isValidURLHost(const std::string& text) {
    // Characters an address may hold: unreserved, reserved and "%".
    auto allowed = [](unsigned char c) {
        if (std::isalnum(c)) return true;
        static const std::string others = "-._~:/?#[]@!$&'()*+,;=%";
        return others.find(static_cast<char>(c)) != std::string::npos;
    };
    if (!std::all_of(text.begin(), text.end(), [&](char c) { return allowed(static_cast<unsigned char>(c)); }))
        return false;
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (size_t k = 1; k < colon; ++k) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return false;
    }
    if (text.compare(colon + 1, 2, "//") != 0) return false;
    size_t authorityBegin = colon + 3;
    size_t authorityEnd = text.find_first_of("/?#", authorityBegin);
    std::string authority = text.substr(authorityBegin, authorityEnd == std::string::npos
                                                            ? std::string::npos
                                                            : authorityEnd - authorityBegin);
    size_t at = authority.rfind('@');
    std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    std::string host;
    if (!hostPort.empty() && hostPort[0] == '[') {
        size_t close = hostPort.find(']');
        if (close == std::string::npos) return false;
        host = hostPort.substr(1, close - 1);
    } else {
        size_t portColon = hostPort.find(':');
        host = hostPort.substr(0, portColon);
        if (portColon != std::string::npos) {
            std::string port = hostPort.substr(portColon + 1);
            if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
        }
    }
    return !host.empty();
}

}  // namespace NSString

namespace NSString {

namespace {

char32_t lowerCodePoint(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    // Latin Extended-A: pairs with the capital first, except the two runs
    // whose capitals are odd.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x178) return (c % 2 == 0) ? c + 1 : c;
    if (c == 0x1A0 || c == 0x1AF) return c + 1;  // Ơ, Ư
    if (c >= 0x1EA0 && c <= 0x1EF9) return (c % 2 == 0) ? c + 1 : c;
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string lowercaseString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            // Not UTF-8: the byte as it is.
            out += text[i++];
            continue;
        }
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += text[i++];
            continue;
        }
        appendUtf8(out, lowerCodePoint(c));
        i += length;
    }
    return out;
}

bool containsIgnoringCase(const std::string& text, const std::string& part) {
    return lowercaseString(text).find(lowercaseString(part)) != std::string::npos;
}

}  // namespace NSString
