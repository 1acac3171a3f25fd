#include "platform/core/Geometry.h"

#include <cstdio>
#include <regex>

#include "platform/core/UIColor.h"

namespace {
std::string num(CGFloat v) {
    char buf[64];
    if (v == static_cast<long long>(v)) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    else std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// How many continuation bytes a lead byte announces (-1: not a lead byte).
int continuationBytes(unsigned char lead) {
    return lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one code point starting at i; advances i. Invalid bytes count as
// one code point each.
uint32_t decode(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = continuationBytes(c);
    if (extra <= 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return c;
    }
    for (int k = 1; k <= extra; ++k) {
        if (!isContinuation(static_cast<unsigned char>(s[i + k]))) {
            ++i;
            return c;
        }
    }
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += extra + 1;
    return cp;
}

// Byte offset where the last code point of a non-empty text starts, as
// decode() reads the text from its start: a lead byte followed by exactly as
// many continuation bytes as it announces, up to the end, starts one; any
// other last byte is a code point of its own.
size_t lastCharacterStart(const std::string& s) {
    size_t last = s.size() - 1;
    for (size_t back = 1; back <= 3 && back <= last; ++back) {
        if (!isContinuation(static_cast<unsigned char>(s[last - back + 1]))) break;
        unsigned char lead = static_cast<unsigned char>(s[last - back]);
        if (isContinuation(lead)) continue;
        return continuationBytes(lead) == static_cast<int>(back) ? last - back : last;
    }
    return last;
}

// Byte offset of a UTF-16 position (clipped to the end).
size_t byteOffset(const std::string& s, NSUInteger units) {
    size_t i = 0;
    NSUInteger u = 0;
    while (i < s.size() && u < units) {
        uint32_t cp = decode(s, i);
        u += cp >= 0x10000 ? 2 : 1;
    }
    return i;
}
}  // namespace

std::string NSStringFromCGPoint(const CGPoint& p) { return "{" + num(p.x) + ", " + num(p.y) + "}"; }
std::string NSStringFromCGSize(const CGSize& s) { return "{" + num(s.width) + ", " + num(s.height) + "}"; }
std::string NSStringFromCGRect(const CGRect& r) {
    return "{" + NSStringFromCGPoint(r.origin) + ", " + NSStringFromCGSize(r.size) + "}";
}

CGRect CGRectFromString(const std::string& text) {
    static const std::regex re(R"(\{\{\s*([-0-9.eE]+)\s*,\s*([-0-9.eE]+)\s*\}\s*,\s*\{\s*([-0-9.eE]+)\s*,\s*([-0-9.eE]+)\s*\}\})");
    std::smatch m;
    if (!std::regex_search(text, m, re)) return CGRectZero;
    try {
        return CGRectMake(std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]));
    } catch (...) {
        return CGRectZero;
    }
}

namespace UTF16 {
NSUInteger length(const std::string& utf8) {
    NSUInteger n = 0;
    size_t i = 0;
    while (i < utf8.size()) n += decode(utf8, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::string replace(const std::string& utf8, NSRange range, const std::string& replacement) {
    size_t start = byteOffset(utf8, range.location);
    size_t end = byteOffset(utf8, range.location + range.length);
    return utf8.substr(0, start) + replacement + utf8.substr(end);
}

std::string substring(const std::string& utf8, NSRange range) {
    size_t start = byteOffset(utf8, range.location);
    size_t end = byteOffset(utf8, range.location + range.length);
    return utf8.substr(start, end - start);
}

NSRange rangeOf(const std::string& utf8, const std::string& part) {
    if (part.empty()) return {NSNotFound, 0};
    auto pos = utf8.find(part);
    if (pos == std::string::npos) return {NSNotFound, 0};
    return {length(utf8.substr(0, pos)), length(part)};
}

std::vector<std::string> characters(const std::string& utf8) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t start = i;
        decode(utf8, i);
        out.push_back(utf8.substr(start, i - start));
    }
    return out;
}

NSRange Text::lastCharacter() const {
    if (utf8_.empty()) return {0, 0};
    size_t i = lastCharacterStart(utf8_);
    NSUInteger units = decode(utf8_, i) >= 0x10000 ? 2 : 1;
    return {length_ - units, units};
}

void Text::replace(NSRange range, const std::string& replacement) {
    if (range.location >= length_) {
        // At the end (a range past it is clipped there): typing.
        utf8_ += replacement;
        length_ += UTF16::length(replacement);
        return;
    }
    if (range == lastCharacter()) {
        // The last character: deleting backwards.
        utf8_.resize(lastCharacterStart(utf8_));
        utf8_ += replacement;
        length_ = length_ - range.length + UTF16::length(replacement);
        return;
    }
    utf8_ = UTF16::replace(utf8_, range, replacement);
    length_ = UTF16::length(utf8_);
}
}  // namespace UTF16

// ---------------------------------------------------------------------------

UIColor UIColor::colorWithHex(unsigned rgb, CGFloat alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

bool UIColor::operator==(const UIColor& o) const {
    auto near = [](CGFloat a, CGFloat b) { return std::fabs(a - b) < 1e-3; };
    return near(r_, o.r_) && near(g_, o.g_) && near(b_, o.b_) && near(a_, o.a_);
}

std::string UIColor::description() const {
    auto c = [](CGFloat v) { return std::to_string(static_cast<int>(std::lround(v * 255))); };
    return "rgba(" + c(r_) + ", " + c(g_) + ", " + c(b_) + ", " + num(std::round(a_ * 1000) / 1000) + ")";
}

bool UIFont::isBold() const {
    return name_.find("Bold") != std::string::npos || name_.find("bold") != std::string::npos ||
           name_.find("Semibold") != std::string::npos || name_.find("Medium") != std::string::npos;
}

NSAttributedString::NSAttributedString(std::string text, std::optional<UIFont> font, std::optional<UIColor> color)
    : string_(std::move(text)) {
    if (font) addFont(*font, {0, length()});
    if (color) addForegroundColor(*color, {0, length()});
}

NSAttributedString::Run& NSAttributedString::runFor(NSRange range) {
    for (auto& r : runs_)
        if (r.range == range) return r;
    runs_.push_back(Run{range, {}, {}, {}, false, false});
    return runs_.back();
}

void NSAttributedString::addFont(const UIFont& font, NSRange range) { runFor(range).font = font; }
void NSAttributedString::addForegroundColor(const UIColor& color, NSRange range) {
    runFor(range).foregroundColor = color;
}
void NSAttributedString::addBackgroundColor(const UIColor& color, NSRange range) {
    runFor(range).backgroundColor = color;
}
void NSAttributedString::addUnderline(NSRange range) { runFor(range).underline = true; }
void NSAttributedString::addStrikethrough(NSRange range) { runFor(range).strikethrough = true; }

void NSAttributedString::appendAttributedString(const NSAttributedString& other) {
    NSUInteger offset = length();
    string_ += other.string_;
    for (auto run : other.runs_) {
        run.range.location += offset;
        runs_.push_back(run);
    }
}

void NSAttributedString::appendString(const std::string& text) { string_ += text; }

std::optional<UIFont> NSAttributedString::fontAtIndex(NSUInteger index) const {
    std::optional<UIFont> out;
    for (auto& r : runs_)
        if (r.font && index >= r.range.location && index < r.range.location + r.range.length) out = r.font;
    return out;
}

std::optional<UIColor> NSAttributedString::foregroundColorAtIndex(NSUInteger index) const {
    std::optional<UIColor> out;
    for (auto& r : runs_)
        if (r.foregroundColor && index >= r.range.location && index < r.range.location + r.range.length)
            out = r.foregroundColor;
    return out;
}

bool NSAttributedString::operator==(const NSAttributedString& o) const {
    if (string_ != o.string_ || runs_.size() != o.runs_.size()) return false;
    for (size_t i = 0; i < runs_.size(); ++i) {
        const auto &a = runs_[i], &b = o.runs_[i];
        if (!(a.range == b.range && a.font == b.font && a.foregroundColor == b.foregroundColor &&
              a.backgroundColor == b.backgroundColor && a.underline == b.underline &&
              a.strikethrough == b.strikethrough))
            return false;
    }
    return true;
}
