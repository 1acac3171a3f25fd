// What the diary tests share: the scripted back end as the main web
// service, the diary's screens registered, answers as the service sends
// them, and a screen stack in a key window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/MainServiceScreenTest.h"

namespace diarytest {
inline constexpr const char* kBase = "/DoriDararid.svc/";
// An envelope answer with the result (JSON); no "Result" when it is null.
// The code as given: a text, or a number as some answers send it.
FakeResponse answer(const nlohmann::json& result, const nlohmann::json& code = "0", const std::string& message = "");
// Items of the lookups: {"ID", "Name"} per pair.
nlohmann::json items(const std::vector<std::pair<std::string, std::string>>& idNames);
// One element of the entry list, with its content as JSON text.
nlohmann::json entry(const nlohmann::json& id, const std::string& createDate, const nlohmann::json& content);
// A content object with the flags, texts and companions.
nlohmann::json content(const std::string& material, const std::string& changes,
                       const std::vector<std::pair<std::string, std::string>>& companions = {},
                       const std::string& description = "Mô tả");
}  // namespace diarytest

class DiaryTest : public MainServiceScreenTest {
protected:
    void SetUp() override;
};
