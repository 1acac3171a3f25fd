#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/registries/Settings.h"
#include "tests/support/TestEnvironment.h"

TEST(SettingsTest, UnreadableFileKeepsTheValuesReadBefore) {
    ASSERT_TRUE(Settings::loadFile(Settings::defaultFilePath()));
    std::string shipped = Settings::get(SettingKey::mainServiceBaseUrl);
    ASSERT_FALSE(shipped.empty());

    std::string broken = testenv::dataRoot() + "/broken.json";
    std::ofstream(broken) << "{ not json";
    EXPECT_FALSE(Settings::loadFile(broken));
    EXPECT_FALSE(Settings::loadFile(testenv::dataRoot() + "/missing.json"));
    EXPECT_EQ(Settings::get(SettingKey::mainServiceBaseUrl), shipped);
}

TEST(SettingsTest, OverridesWinOverTheFileAndAreCleared) {
    std::string file = testenv::dataRoot() + "/settings.json";
    std::ofstream(file) << R"({"mainServiceBaseUrl": "http://127.0.0.1:1/DoriDararid.svc", "credentialKey": "k"})";
    ASSERT_TRUE(Settings::loadFile(file));
    EXPECT_EQ(Settings::get(SettingKey::mainServiceBaseUrl), "http://127.0.0.1:1/DoriDararid.svc");
    Settings::set(SettingKey::mainServiceBaseUrl, "http://override/DoriDararid.svc");
    EXPECT_EQ(Settings::get(SettingKey::mainServiceBaseUrl), "http://override/DoriDararid.svc");
    Settings::clearOverrides();
    EXPECT_EQ(Settings::get(SettingKey::mainServiceBaseUrl), "http://127.0.0.1:1/DoriDararid.svc");
    EXPECT_EQ(Settings::get("noSuchKey"), "");
    ASSERT_TRUE(Settings::loadFile(Settings::defaultFilePath()));
}

TEST(SettingsTest, RequestLimitsAreShippedAndUnusableNumbersFallBack) {
    ASSERT_TRUE(Settings::loadFile(Settings::defaultFilePath()));
    EXPECT_EQ(Settings::number(SettingKey::answerSizeLimitBytes, 1), 64.0 * 1024 * 1024);
    EXPECT_EQ(Settings::number(SettingKey::requestDeadlineSeconds, 1), 300);
    EXPECT_EQ(Settings::number(SettingKey::answerRecordBudgetBytes, 1), 512.0 * 1024 * 1024);
    const std::pair<const char*, double> cases[] = {
        {"2.5", 2.5}, {"0", 7}, {"-1", 7}, {"", 7}, {"abc", 7}, {"12abc", 7}, {"inf", 7}, {"nan", 7},
    };
    for (const auto& [text, expected] : cases) {
        Settings::set(SettingKey::requestDeadlineSeconds, text);
        EXPECT_EQ(Settings::number(SettingKey::requestDeadlineSeconds, 7), expected) << text;
    }
}

TEST(SettingsTest, TheKnownKeysAreTheKeysOfTheShippedFile) {
    ASSERT_TRUE(Settings::loadFile(Settings::defaultFilePath()));
    std::vector<std::string> shipped;
    for (const auto& [key, value] : Settings::all()) shipped.push_back(key);
    std::vector<std::string> known = Settings::knownKeys();
    std::sort(known.begin(), known.end());
    EXPECT_EQ(known, shipped);
    EXPECT_TRUE(Settings::isKnown(SettingKey::credentialKey));
    EXPECT_FALSE(Settings::isKnown("credentialkey"));
}
