// Colours, fonts and attributed texts of the simulated UI toolkit. All three
// are values: copy them freely, compare them with ==.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"

class UIColor {
public:
    UIColor() = default;  // clear
    UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) : r_(red), g_(green), b_(blue), a_(alpha) {}

    static UIColor colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
        return {red, green, blue, alpha};
    }
    static UIColor colorWithWhite(CGFloat white, CGFloat alpha) { return {white, white, white, alpha}; }
    // 0xRRGGBB.
    static UIColor colorWithHex(unsigned rgb, CGFloat alpha = 1.0);
    static UIColor clearColor() { return {0, 0, 0, 0}; }
    static UIColor blackColor() { return {0, 0, 0, 1}; }
    static UIColor whiteColor() { return {1, 1, 1, 1}; }
    static UIColor darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static UIColor lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static UIColor grayColor() { return {0.5, 0.5, 0.5, 1}; }
    static UIColor redColor() { return {1, 0, 0, 1}; }
    static UIColor greenColor() { return {0, 1, 0, 1}; }
    static UIColor blueColor() { return {0, 0, 1, 1}; }
    static UIColor yellowColor() { return {1, 1, 0, 1}; }
    static UIColor orangeColor() { return {1, 0.5, 0, 1}; }
    static UIColor purpleColor() { return {0.5, 0, 0.5, 1}; }
    static UIColor brownColor() { return {0.6, 0.4, 0.2, 1}; }
    static UIColor cyanColor() { return {0, 1, 1, 1}; }
    static UIColor magentaColor() { return {1, 0, 1, 1}; }
    static UIColor lightTextColor() { return {1, 1, 1, 0.6}; }
    static UIColor darkTextColor() { return {0, 0, 0, 1}; }
    static UIColor groupTableViewBackgroundColor() { return {0.937, 0.937, 0.957, 1}; }

    CGFloat red() const { return r_; }
    CGFloat green() const { return g_; }
    CGFloat blue() const { return b_; }
    CGFloat alpha() const { return a_; }
    UIColor colorWithAlphaComponent(CGFloat alpha) const { return {r_, g_, b_, alpha}; }
    // Components compared to 1/1000, so colours built from 0–255 values
    // compare equal however they were computed.
    bool operator==(const UIColor& other) const;
    // "rgba(17, 105, 176, 1)" with components scaled to 0–255.
    std::string description() const;

private:
    CGFloat r_ = 0, g_ = 0, b_ = 0, a_ = 0;
};

class UIFont {
public:
    UIFont() = default;
    UIFont(std::string name, CGFloat size) : name_(std::move(name)), size_(size) {}
    static UIFont fontWithName(const std::string& name, CGFloat size) { return {name, size}; }
    static UIFont systemFontOfSize(CGFloat size) { return {".SFUIText", size}; }
    static UIFont boldSystemFontOfSize(CGFloat size) { return {".SFUIText-Semibold", size}; }
    static UIFont italicSystemFontOfSize(CGFloat size) { return {".SFUIText-Italic", size}; }
    const std::string& fontName() const { return name_; }
    CGFloat pointSize() const { return size_; }
    UIFont fontWithSize(CGFloat size) const { return {name_, size}; }
    bool isBold() const;
    bool operator==(const UIFont&) const = default;

private:
    std::string name_ = ".SFUIText";
    CGFloat size_ = 17;
};

enum NSTextAlignment { NSTextAlignmentLeft, NSTextAlignmentCenter, NSTextAlignmentRight, NSTextAlignmentJustified,
                       NSTextAlignmentNatural };
enum NSLineBreakMode { NSLineBreakByWordWrapping, NSLineBreakByCharWrapping, NSLineBreakByClipping,
                       NSLineBreakByTruncatingHead, NSLineBreakByTruncatingTail, NSLineBreakByTruncatingMiddle };

// A text with runs of font, colour and underline over UTF-16 ranges.
class NSAttributedString {
public:
    struct Run {
        NSRange range;
        std::optional<UIFont> font;
        std::optional<UIColor> foregroundColor;
        std::optional<UIColor> backgroundColor;
        bool underline = false;
        bool strikethrough = false;
    };
    NSAttributedString() = default;
    explicit NSAttributedString(std::string text) : string_(std::move(text)) {}
    NSAttributedString(std::string text, std::optional<UIFont> font, std::optional<UIColor> color);

    const std::string& string() const { return string_; }
    NSUInteger length() const { return UTF16::length(string_); }
    const std::vector<Run>& runs() const { return runs_; }

    // Mutation (the platform's mutable variant).
    void addFont(const UIFont& font, NSRange range);
    void addForegroundColor(const UIColor& color, NSRange range);
    void addBackgroundColor(const UIColor& color, NSRange range);
    void addUnderline(NSRange range);
    void addStrikethrough(NSRange range);
    void appendAttributedString(const NSAttributedString& other);
    void appendString(const std::string& text);

    // Attributes in force at a UTF-16 position (the last run covering it wins).
    std::optional<UIFont> fontAtIndex(NSUInteger index) const;
    std::optional<UIColor> foregroundColorAtIndex(NSUInteger index) const;

    bool operator==(const NSAttributedString&) const;

private:
    Run& runFor(NSRange range);
    std::string string_;
    std::vector<Run> runs_;
};
using NSMutableAttributedString = NSAttributedString;
