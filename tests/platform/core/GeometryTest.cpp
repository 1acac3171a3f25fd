#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Geometry.h"

// A text that keeps its UTF-16 length must edit exactly as UTF16::replace
// does and find the same last character as splitting the text from its start,
// malformed UTF-8 included (a stray byte counts as one character).
TEST(UTF16Text, EditsAtTheEndAgreeWithEditsOfTheWholeText) {
    const std::vector<std::string> texts = {
        "",
        "a",
        "Tên trạm",
        "ờ",                  // three bytes
        "xư",                 // two bytes at the end
        "ok 😀",              // four bytes: two UTF-16 units
        "\xE1\xBB",           // a three-byte character cut short
        "a\x80",              // a continuation byte on its own
        "a\xC3",              // a lead byte at the very end
        "\xC3\xA9\xA9",       // a valid character, then a stray continuation byte
        "\xF0\x9F\x98\x80\x80",  // four bytes, then a stray continuation byte
        "\xFF\x80\x80\x80",   // not a lead byte before continuation bytes
    };
    for (const auto& utf8 : texts) {
        SCOPED_TRACE(testing::PrintToString(utf8));
        UTF16::Text text(utf8);
        EXPECT_EQ(text.length(), UTF16::length(utf8));
        if (!utf8.empty()) {
            auto characters = UTF16::characters(utf8);
            NSUInteger lastUnits = UTF16::length(characters.back());
            EXPECT_EQ(text.lastCharacter(), (NSRange{UTF16::length(utf8) - lastUnits, lastUnits}));
        } else {
            EXPECT_EQ(text.lastCharacter(), (NSRange{0, 0}));
        }

        const std::vector<std::pair<NSRange, std::string>> edits = {
            {{text.length(), 0}, "ư"},                 // typing at the end
            {{text.length() + 5, 0}, "x"},             // past the end: clipped
            {text.lastCharacter(), ""},                // deleting backwards
            {text.lastCharacter(), "😀"},              // replacing the last character
            {{0, text.length()}, "mới"},               // everything
            {{0, 0}, "đầu "},                          // at the start
        };
        for (const auto& [range, replacement] : edits) {
            UTF16::Text edited = text;
            edited.replace(range, replacement);
            std::string expected = UTF16::replace(utf8, range, replacement);
            EXPECT_EQ(edited.utf8(), expected) << "range " << range.location << "+" << range.length;
            EXPECT_EQ(edited.length(), UTF16::length(expected));
        }
    }
}
