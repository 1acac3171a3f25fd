/*
 * Pins down the edge cases of the SiUtils helpers with small tables and round trips. The text
 * checks separate absent, empty and blank input; the AES check encrypts once and decrypts the same
 * bytes under a right and a wrong key; the defaults check saves a JSON object and reads its
 * members back by key, before and after a reload.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/utilities/SiUtils.h"
#include "platform/core/Foundation.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// The match is exact and case-sensitive: "<null>" becomes empty text, while "(null)" and "<NULL>"
// pass unchanged. Absent input stays absent.
TEST(SiUtilsTest, CheckNULLStringTable) {
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {std::string("<null>"), std::string("")},
        {std::string("(null)"), std::string("(null)")},
        {std::string("<NULL>"), std::string("<NULL>")},
        {std::string(""), std::string("")},
        {std::string("abc"), std::string("abc")},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(SiUtils::CheckNULLString(input), expected);
}

// Spaces and tabs count as white space, a line feed does not. Empty text answers true but absent
// text false.
TEST(SiUtilsTest, CheckWhiteSpaceTable) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::string(""), true},    {std::string("   "), true},   {std::string("\t \t"), true},
        {std::string("\n"), false}, {std::string(" a "), false},  {std::string(" \n "), false},
        {std::nullopt, false},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(SiUtils::checkWhiteSpace(input), expected);
}

TEST(SiUtilsTest, AesRoundTripAndWrongKey) {
    auto data = SiUtils::encryptAESString("mật khẩu", "key one");
    ASSERT_TRUE(data);
    EXPECT_EQ(SiUtils::decryptAESData(*data, "key one"), std::optional<std::string>("mật khẩu"));
    // A wrong key has to end in nullopt, not in garbled text, and so does empty data.
    EXPECT_EQ(SiUtils::decryptAESData(*data, "key two"), std::nullopt);
    EXPECT_EQ(SiUtils::decryptAESData({}, "key one"), std::nullopt);
    // The text never appears in the data.
    std::string bytes(data->begin(), data->end());
    EXPECT_EQ(bytes.find("mật khẩu"), std::string::npos);
}

TEST(SiUtilsTest, UserDefaultsSaveAndRead) {
    EXPECT_TRUE(SiUtils::getUserDefaults("missing").is_null());
    EXPECT_TRUE(SiUtils::saveUserDefaults(json{{"a", "text"}, {"b", 5}, {"c", json::array({1, 2})}}));
    EXPECT_EQ(SiUtils::getUserDefaults("a"), json("text"));
    EXPECT_EQ(SiUtils::getUserDefaults("b"), json(5));
    EXPECT_EQ(SiUtils::getUserDefaults("c"), json::array({1, 2}));
    // Written through to the file: a fresh read of the data root sees them.
    NSUserDefaults::standardUserDefaults().reload();
    EXPECT_EQ(SiUtils::getUserDefaults("a"), json("text"));
    // An array has no member names to use as keys, so it is refused.
    EXPECT_FALSE(SiUtils::saveUserDefaults(json::array({1})));
}

}  // namespace
