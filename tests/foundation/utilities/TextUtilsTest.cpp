/*
 * Exercises the text helpers of NSString and the tolerant JSON readers of NSDictionary, mostly
 * through tables of input and expected answer. The address check gets three kinds of proof:
 * hand-picked cases, agreement with the regular expression that defines it on short inputs, and
 * very long inputs the expression itself could not handle. The dictionary tests run the same sorts
 * of JSON value through readers that convert differently, so a change in one reader should be held
 * against the tables of the others.
 */
#include <optional>
#include <random>
#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/requests/NSDictionary.h"
#include "foundation/utilities/NSString.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

struct TrimCase {
    std::string input;
    std::string expected;
};

// Trimming stops at the first character that is not a blank, and a line break is not one: "
// \nabc\n " loses its outer spaces and keeps both line feeds. Blanks outside ASCII are trimmed
// too, so single bytes cannot be compared.
TEST(NSStringTest, TrimSpaceRemovesBlanksButKeepsLineBreaks) {
    const TrimCase cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"  abc  ", "abc"},
        {"\tabc\t", "abc"},
        {" a b ", "a b"},
        {"\nabc\n", "\nabc\n"},
        {" \nabc\n ", "\nabc\n"},
        {"\xC2\xA0" "abc" "\xE3\x80\x80", "abc"},  // no-break space, ideographic space
        {"  Thứ hai  ", "Thứ hai"},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NSString::trimSpace(c.input), c.expected) << "input [" << c.input << "]";
}

TEST(NSStringTest, NullTextsTable) {
    struct Case {
        std::optional<std::string> input;
        std::string replaced;
        bool nullOrEmpty;
    };
    // The whole text has to be one of the null spellings, in any letter case. " null" with its
    // leading space and "nil" are ordinary text, and a lone space is not empty. Both functions
    // must agree: the rows that are null or empty are the ones replaced by "".
    const Case cases[] = {
        {std::nullopt, "", true},
        {std::string(""), "", true},
        {std::string("null"), "", true},
        {std::string("NULL"), "", true},
        {std::string("(null)"), "", true},
        {std::string("(NuLL)"), "", true},
        {std::string("<null>"), "", true},
        {std::string("<NULL>"), "", true},
        {std::string(" null"), " null", false},
        {std::string("nil"), "nil", false},
        {std::string(" "), " ", false},
        {std::string("0"), "0", false},
        {std::string("Hà Nội"), "Hà Nội", false},
    };
    for (const auto& c : cases) {
        std::string label = c.input ? "[" + *c.input + "]" : "absent";
        EXPECT_EQ(NSString::replaceNull(c.input), c.replaced) << label;
        EXPECT_EQ(NSString::isNullOrEmpty(c.input), c.nullOrEmpty) << label;
    }
}

// The address pattern as written, for comparison on short inputs (where its
// backtracking stays affordable). ECMAScript's \w is ASCII-only, so the
// comparison uses ASCII inputs.
const std::regex& referencePattern() {
    static const std::regex pattern(
        R"((http|https)://((\w)*|([0-9]*)|([-|_])*)+([\.|/]((\w)*|([0-9]*)|([-|_])*))+)");
    return pattern;
}

TEST(NSStringTest, IsValidURLOrdinaryAddresses) {
    const std::pair<std::string, bool> cases[] = {
        {"http://google.com", true},
        {"https://www.example.com/path/to/page", true},
        {"http://10.0.0.1/api", true},
        {"https://my-host_name.vn/a_b/c_d", true},
        {"https://example.com/a-b", false},  // mixed run after a separator
        {"http://.com", true},
        {"http://a.", true},
        {"http://google", false},
        {"http://", false},
        {"ftp://google.com", false},
        {"HTTP://google.com", false},
        {"http:/google.com", false},
        {"http://google.com/a b", false},
        {"http://google.com?q=1", false},
        {"http://host:8080/x", false},
        {"http://a.b-c", false},   // a run after a separator is all word or all "-|_"
        {"http://a.--", true},
        {"http://a.b|c", true},
        {"http://ví-dụ.vn", true},
        {" http://google.com", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(NSString::isValidURL(text), expected) << text;
}

TEST(NSStringTest, IsValidURLAgreesWithThePatternOnShortInputs) {
    // Every text of up to three characters over the characters that matter,
    // and a fixed sample of longer ones, after each prefix.
    const std::string alphabet = "a1_-|./:";
    const std::string prefixes[] = {"http://", "https://", "htp://"};
    std::vector<std::string> tails{""};
    // The range from begin to end holds the tails of the previous length, and each is extended by
    // each of the 8 characters. Lengths 0 to 3 give 1 + 8 + 64 + 512 = 585 tails. The end is taken
    // before the loop because push_back makes the vector grow underneath it.
    for (size_t begin = 0, length = 1; length <= 3; ++length) {
        size_t end = tails.size();
        for (size_t k = begin; k < end; ++k)
            for (char c : alphabet) tails.push_back(tails[k] + c);
        begin = end;
    }
    // The fixed seed yields the same 100 tails on each run, so a disagreement can be reproduced.
    // Their lengths cycle through 4, 5 and 6, short enough for the backtracking reference.
    std::mt19937 random(12345);
    for (int n = 0; n < 100; ++n) {
        std::string tail;
        for (int k = 0; k < 4 + n % 3; ++k) tail.push_back(alphabet[random() % alphabet.size()]);
        tails.push_back(tail);
    }
    for (const auto& tail : tails) {
        for (const auto& prefix : prefixes) {
            std::string text = prefix + tail;
            bool expected = std::regex_match(text, referencePattern());
            ASSERT_EQ(NSString::isValidURL(text), expected) << text;
        }
    }
}

TEST(NSStringTest, IsValidURLAnswersLongHostileInput) {
    // The pattern's nested repetition makes a backtracking matcher explore
    // exponentially many splits of such a run before failing on the end: it
    // would not answer within the test's time limit.
    std::string hostile = "http://" + std::string(200000, 'a') + "!";
    std::string hostileDashes = "https://" + std::string(100000, '-') + "." + std::string(100000, '_') + " ";
    // A long address that is valid must still be accepted, so refusing by length would not pass.
    std::string longValid = "http://" + std::string(200000, 'a') + ".com";
    EXPECT_FALSE(NSString::isValidURL(hostile));
    EXPECT_FALSE(NSString::isValidURL(hostileDashes));
    EXPECT_TRUE(NSString::isValidURL(longValid));
}

TEST(NSStringTest, IsValidURLHost) {
    const std::pair<std::string, bool> cases[] = {
        {"http://example.com", true},
        {"https://example.com:8443/a?b=c#d", true},
        {"https://user:pw@files.example.com/x", true},
        {"http://[::1]/x", true},
        {"example.com", false},
        {"mailto:user@example.com", false},
        {"http://", false},
        {"http:///path", false},
        {"http://exa mple.com", false},
        {"://example.com", false},
        {"1http://example.com", false},
        {"http://example.com:80a", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(NSString::isValidURLHost(text), expected) << text;
}

// Scalars are turned into text: true becomes "1", and 3.0 loses its fraction and reads "3". Null,
// lists, objects and missing keys give "". The text "<null>" is passed through, so a caller that
// wants it blank has to handle it.
TEST(NSDictionaryTest, StringReaderTable) {
    json dict = json::parse(R"({
        "text": "abc", "empty": "", "int": 42, "negative": -7, "float": 1.5, "wholeFloat": 3.0,
        "yes": true, "no": false, "null": null, "list": [1, 2], "object": {"a": 1},
        "nullText": "<null>"
    })");
    const std::pair<std::string, std::string> cases[] = {
        {"text", "abc"},   {"empty", ""},   {"int", "42"},  {"negative", "-7"}, {"float", "1.5"},
        {"wholeFloat", "3"}, {"yes", "1"},  {"no", "0"},    {"null", ""},       {"list", ""},
        {"object", ""},    {"missing", ""}, {"nullText", "<null>"},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(NSDictionary::tvl_stringForKey(dict, key), expected) << key;
    // A value that is not an object has no keys to look up and reads as "".
    EXPECT_EQ(NSDictionary::tvl_stringForKey(json::array({1}), "0"), "");
    EXPECT_EQ(NSDictionary::tvl_stringForKey(json(), "text"), "");
}

TEST(NSDictionaryTest, CodeReaderTakesOnlyTextsAndIntegers) {
    // The raw string uses the delimiter J because the JSON contains "(null)" followed by a quote,
    // which would end a plain raw string early.
    json dict = json::parse(R"J({
        "text": "0", "other": "2901", "int": 0, "negative": -3, "big": 18446744073709551615,
        "no": false, "yes": true, "zeroFloat": 0.0, "negZero": -0.0, "wholeFloat": 3.0, "null": null,
        "list": [0], "object": {}, "empty": "", "nullText": "<null>", "nilText": "(null)", "blank": " 0"
    })J");
    // Stricter than the string reader, so that a false or a 0.0 cannot be taken for the code "0".
    // The big number is 2^64 - 1, beyond int64_t, and must keep its unsigned value. Null spellings
    // and empty text count as no code, but " 0" is returned untrimmed.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"text", "0"},        {"other", "2901"},         {"int", "0"},           {"negative", "-3"},
        {"big", "18446744073709551615"},                 {"no", std::nullopt},   {"yes", std::nullopt},
        {"zeroFloat", std::nullopt}, {"negZero", std::nullopt}, {"wholeFloat", std::nullopt},
        {"null", std::nullopt}, {"list", std::nullopt},  {"object", std::nullopt}, {"empty", std::nullopt},
        {"nullText", std::nullopt}, {"nilText", std::nullopt}, {"blank", " 0"}, {"missing", std::nullopt},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(NSDictionary::codeForKey(dict, key), expected) << key;
    EXPECT_EQ(NSDictionary::codeForKey(json::array({0}), "0"), std::nullopt);
}

TEST(NSDictionaryTest, IntegerReaderTable) {
    json dict = json::parse(R"({
        "int": 42, "negative": -7, "float": 9.99, "negFloat": -2.5, "text": "123", "textSuffix": "12abc",
        "textSpace": "  8", "textSign": "-15", "textWord": "abc", "emptyText": "", "yes": true,
        "null": null, "list": [1], "big": 99999999999, "huge": "999999999999999999999"
    })");
    // Fractions are cut towards zero (-2.5 gives -2). Text is read as far as it forms a number
    // after leading spaces, so "12abc" gives 12 and "abc" gives 0. Text beyond the 64-bit range
    // stops at INT64_MAX instead of wrapping, and 99999999999 shows that 32 bits are not enough.
    const std::pair<std::string, int64_t> cases[] = {
        {"int", 42},        {"negative", -7},    {"float", 9},     {"negFloat", -2},  {"text", 123},
        {"textSuffix", 12}, {"textSpace", 8},    {"textSign", -15}, {"textWord", 0},  {"emptyText", 0},
        {"yes", 1},         {"null", 0},         {"list", 0},      {"missing", 0},    {"big", 99999999999},
        {"huge", INT64_MAX},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(NSDictionary::tvl_integerForKey(dict, key), expected) << key;
}

// Presence decides, not the value: a key holding null still calls back. A missing key or a
// non-object leaves the callback uncalled, hence two entries from four calls.
TEST(NSDictionaryTest, IsHasKeyCallsBackForPresentKeysIncludingNull) {
    json dict = json::parse(R"({"a": 1, "n": null})");
    std::vector<std::string> seen;
    NSDictionary::isHasKey(dict, "a", [&](const json& v) { seen.push_back(v.dump()); });
    NSDictionary::isHasKey(dict, "n", [&](const json& v) { seen.push_back(v.dump()); });
    NSDictionary::isHasKey(dict, "missing", [&](const json& v) { seen.push_back(v.dump()); });
    NSDictionary::isHasKey(json("text"), "a", [&](const json& v) { seen.push_back(v.dump()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "null"}));
}

}  // namespace

TEST(NSStringTest, ContainsIgnoresLetterCaseButNotAccents) {
    struct Case {
        const char* text;
        const char* part;
        bool found;
    };
    // Case folding has to reach the Vietnamese letters, such as Đ and Ơ, which ASCII lowercasing
    // would leave alone. Accents still separate letters, so "ha" is not found in "Hà Nội". An
    // empty part is found in any text, as the last row shows.
    const Case cases[] = {
        {"Hà Nội", "hà", true},      {"Hà Nội", "HÀ", true},        {"Hà Nội", "ha", false},
        {"ĐỐNG ĐA", "đống", true},   {"Đống Đa", "ĐỐNG đa", true},  {"Trụ Ơ Ư", "ơ ư", true},
        {"Hải Phòng", "HẢI", true},  {"Hải Phòng", "hai", false},   {"abc", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NSString::containsIgnoringCase(c.text, c.part), c.found) << c.text << " / " << c.part;
    EXPECT_EQ(NSString::lowercaseString("ĂÂÊÔƠƯĐ ẠẶỸ"), "ăâêôơưđ ạặỹ");
}
