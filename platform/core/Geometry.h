// Plain value types of the simulated UI toolkit: points, sizes, rectangles,
// affine transforms, edge insets, text ranges and index paths.
//
// Text ranges count UTF-16 code units, as the platform's text system does;
// the UTF16 helpers convert between those positions and the UTF-8 texts the
// rest of the system keeps.
#pragma once

#include <cmath>
#include <compare>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using CGFloat = double;
using NSInteger = long;
using NSUInteger = unsigned long;

// "Not found" location of a text range.
inline constexpr NSUInteger NSNotFound = static_cast<NSUInteger>(-1) >> 1;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;
    bool operator==(const CGSize&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(const CGRect&) const = default;

    CGFloat minX() const { return origin.x; }
    CGFloat minY() const { return origin.y; }
    CGFloat maxX() const { return origin.x + size.width; }
    CGFloat maxY() const { return origin.y + size.height; }
    CGFloat midX() const { return origin.x + size.width / 2; }
    CGFloat midY() const { return origin.y + size.height / 2; }
    CGFloat width() const { return size.width; }
    CGFloat height() const { return size.height; }
    bool containsPoint(CGPoint p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return {x, y}; }
inline CGSize CGSizeMake(CGFloat w, CGFloat h) { return {w, h}; }
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat w, CGFloat h) { return {{x, y}, {w, h}}; }
inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
inline constexpr CGRect CGRectZero{};
inline CGFloat CGRectGetMinX(const CGRect& r) { return r.minX(); }
inline CGFloat CGRectGetMinY(const CGRect& r) { return r.minY(); }
inline CGFloat CGRectGetMaxX(const CGRect& r) { return r.maxX(); }
inline CGFloat CGRectGetMaxY(const CGRect& r) { return r.maxY(); }
inline CGFloat CGRectGetMidX(const CGRect& r) { return r.midX(); }
inline CGFloat CGRectGetMidY(const CGRect& r) { return r.midY(); }
inline CGFloat CGRectGetWidth(const CGRect& r) { return r.width(); }
inline CGFloat CGRectGetHeight(const CGRect& r) { return r.height(); }
inline bool CGRectContainsPoint(const CGRect& r, CGPoint p) { return r.containsPoint(p); }
inline CGRect CGRectInset(const CGRect& r, CGFloat dx, CGFloat dy) {
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}
inline CGRect CGRectOffset(const CGRect& r, CGFloat dx, CGFloat dy) {
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

// "{x, y}", "{w, h}" and "{{x, y}, {w, h}}", as the platform writes them
// (the keyboard notifications carry frames in this form).
std::string NSStringFromCGPoint(const CGPoint& p);
std::string NSStringFromCGSize(const CGSize& s);
std::string NSStringFromCGRect(const CGRect& r);
// Reads "{{x, y}, {w, h}}"; a text of another form gives CGRectZero.
CGRect CGRectFromString(const std::string& text);

struct CGAffineTransform {
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const CGAffineTransform&) const = default;
};
inline constexpr CGAffineTransform CGAffineTransformIdentity{};
inline CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
inline CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) { return {1, 0, 0, 1, tx, ty}; }
inline CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle) {
    return {std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
}
// t1 followed by t2.
inline CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2) {
    return {t1.a * t2.a + t1.b * t2.c,       t1.a * t2.b + t1.b * t2.d,       t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d,       t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}
inline CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, CGFloat sx, CGFloat sy) {
    return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t);
}
inline CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& t, CGFloat angle) {
    return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), t);
}
inline CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, CGFloat tx, CGFloat ty) {
    return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t);
}
inline bool CGAffineTransformIsIdentity(const CGAffineTransform& t) { return t == CGAffineTransformIdentity; }

struct UIEdgeInsets {
    CGFloat top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const UIEdgeInsets&) const = default;
};
inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) {
    return {top, left, bottom, right};
}
inline constexpr UIEdgeInsets UIEdgeInsetsZero{};

// A range of a text, in UTF-16 code units.
struct NSRange {
    NSUInteger location = 0;
    NSUInteger length = 0;
    bool operator==(const NSRange&) const = default;
};
inline NSRange NSMakeRange(NSUInteger location, NSUInteger length) { return {location, length}; }

// Conversions between UTF-8 texts and UTF-16 positions.
namespace UTF16 {
// Number of UTF-16 code units of a UTF-8 text.
NSUInteger length(const std::string& utf8);
// The text with the range replaced; a range past the end is clipped.
std::string replace(const std::string& utf8, NSRange range, const std::string& replacement);
std::string substring(const std::string& utf8, NSRange range);
// Range of the first occurrence of `part` ({NSNotFound, 0} when absent).
NSRange rangeOf(const std::string& utf8, const std::string& part);
// The text split into its characters (Unicode code points), each as UTF-8.
std::vector<std::string> characters(const std::string& utf8);

// A UTF-8 text that keeps its length in UTF-16 code units, so that an edit at
// its end (typing a character, deleting the last one) costs the characters
// changed and not the whole text; other edits cost what replace() does.
class Text {
public:
    Text() = default;
    // Implicit, so that a text is set as a string is.
    Text(std::string utf8) : utf8_(std::move(utf8)), length_(UTF16::length(utf8_)) {}
    const std::string& utf8() const { return utf8_; }
    NSUInteger length() const { return length_; }
    bool empty() const { return utf8_.empty(); }
    // Range of the last character ({0, 0} when empty), found from the end.
    NSRange lastCharacter() const;
    // As UTF16::replace.
    void replace(NSRange range, const std::string& replacement);
    void clear() { *this = Text(); }

private:
    std::string utf8_;
    NSUInteger length_ = 0;
};
}  // namespace UTF16

// Position of a row (or item) in a sectioned list.
struct NSIndexPath {
    NSInteger section = 0;
    NSInteger row = 0;
    NSInteger item() const { return row; }
    bool operator==(const NSIndexPath&) const = default;
    auto operator<=>(const NSIndexPath&) const = default;
    static NSIndexPath indexPathForRow(NSInteger row, NSInteger section) { return {section, row}; }
    static NSIndexPath indexPathForItem(NSInteger item, NSInteger section) { return {section, item}; }
};

// For hashed containers keyed by index path.
struct NSIndexPathHash {
    size_t operator()(const NSIndexPath& ip) const noexcept {
        return std::hash<long long>()((static_cast<long long>(ip.section) << 40) ^ static_cast<long long>(ip.row));
    }
};
