// Path segments and query values of main-web-service requests.
#include <gtest/gtest.h>

#include "foundation/requests/PathBuilder.h"

TEST(PathBuilder, OperationPathJoinsNameAndArgumentsWithSlashes) {
    // The slash in "TD/01" would start a new segment and shift the later arguments, so the rule
    // turns it into "@". The dots in the coordinates stay.
    EXPECT_EQ(PathBuilder::operationPath("KSNV_GetCheckiN", {{"TD/01", SlashRule::at},
                                                             {"2", SlashRule::at},
                                                             {"21.0278", SlashRule::at},
                                                             {"105.8342", SlashRule::at},
                                                             {"77", SlashRule::at}}),
              "KSNV_GetCheckiN/TD@01/2/21.0278/105.8342/77");
    // Without arguments there is no trailing slash.
    EXPECT_EQ(PathBuilder::operationPath("GetVersion", {}), "GetVersion");
}

TEST(PathBuilder, SlashRuleThenOneEncodedSegmentPerArgument) {
    struct Case {
        std::string text;
        SlashRule rule;
        std::string expected;
    };
    // The slash rule comes first, then the encoding. The input counts as plain text, so "%20"
    // becomes "%2520". With unchanged, a slash stays and one argument may span several segments. A
    // segment that is just ".." is encoded because URL handling would otherwise resolve it as the
    // parent folder; "a..b" has no such meaning and is kept.
    const std::vector<Case> cases = {
        {"a/b", SlashRule::at, "a@b"},
        {"a/b", SlashRule::dash, "a-b"},
        {"a/b", SlashRule::unchanged, "a/b"},
        {"a/b?c=d#e&f%20", SlashRule::at, "a@b%3Fc%3Dd%23e%26f%2520"},
        {"a/b?c=d#e&f%20", SlashRule::dash, "a-b%3Fc%3Dd%23e%26f%2520"},
        {"a/b?c=d#e&f%20", SlashRule::unchanged, "a/b%3Fc%3Dd%23e%26f%2520"},
        {"Tủ cáp 1", SlashRule::at, "T%E1%BB%A7%20c%C3%A1p%201"},
        {"x+y;z", SlashRule::at, "x%2By%3Bz"},
        {"", SlashRule::at, ""},
        {"..", SlashRule::at, "%2E%2E"},
        {"../etc", SlashRule::unchanged, "%2E%2E/etc"},
        {"a..b", SlashRule::at, "a..b"},
        {"-_.~@", SlashRule::at, "-_.~@"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathBuilder::argument(c.text, c.rule), c.expected) << c.text;
}

TEST(PathBuilder, QueryValueEncodesEverythingButUnreservedCharacters) {
    EXPECT_EQ(PathBuilder::encodeQueryValue("abc-DEF_1.2~"), "abc-DEF_1.2~");
    // Encoding "&" and "=" keeps the value from starting a second parameter. The slash is encoded
    // too, unlike in a path argument.
    EXPECT_EQ(PathBuilder::encodeQueryValue("k&filekey=x y/z?#%"), "k%26filekey%3Dx%20y%2Fz%3F%23%25");
    // A bare "+" would be read as a space by form decoding.
    EXPECT_EQ(PathBuilder::encodeQueryValue("a+b"), "a%2Bb");
}

TEST(PathBuilder, FragmentEncodingKeepsEscapesAndTheAuthority) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Input may already be partly encoded: "%41" is a complete escape and stays, while a "%"
    // without two hex digits becomes "%25". Delimiters such as ":", "/", "?" and "&" are kept, but
    // "#" is encoded.
    const std::vector<Case> cases = {
        {"http://h.test:81/a b", "http://h.test:81/a%20b"},
        {"http://h.test/p?q=1&r=a b", "http://h.test/p?q=1&r=a%20b"},
        {"http://h.test/%41%zz%", "http://h.test/%41%25zz%25"},
        {"Op/a#b|c{d}\"e<f>g`h^i\\j[k]", "Op/a%23b%7Cc%7Bd%7D%22e%3Cf%3Eg%60h%5Ei%5Cj%5Bk%5D"},
        {"Op/Hà", "Op/H%C3%A0"},
        {"Op/!$&'()*+,;=:@", "Op/!$&'()*+,;=:@"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathBuilder::encodeUrlFragment(c.in), c.out) << c.in;
}

TEST(PathBuilder, PercentDecodeUndoesEncoding) {
    // Contains a literal "%20", which survives the round trip only if its percent sign is encoded.
    const std::string text = "a/b?c=d#e&f%20 Trạm";
    EXPECT_EQ(PathBuilder::percentDecode(PathBuilder::encodeQueryValue(text)), text);
    // Incomplete or non-hex escapes pass through unchanged instead of being dropped.
    EXPECT_EQ(PathBuilder::percentDecode("%zz%4"), "%zz%4");
}
