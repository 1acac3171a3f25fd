// What the KPI tests share: the scripted back end as the main web service,
// a fresh registry per test, list rows and tickets as the service sends
// them, and a screen stack in a key window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kpi/KpiRecords.h"
#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/MainServiceScreenTest.h"

namespace kpitest {

inline constexpr const char* kBase = "/DoriDararid.svc/";
inline constexpr const char* kOwnEmail = "me@operator.invalid";

// An envelope answer with the result (JSON).
FakeResponse answer(const nlohmann::json& result, const std::string& code = "0", const std::string& message = "");
// A row of the lists.
nlohmann::json row(const std::string& id, const std::string& status, const std::string& email = kOwnEmail,
                   const std::string& nextPageNum = "1");
// `count` rows with ids from `firstId`, the last one with that nextPageNum.
std::vector<nlohmann::json> rows(int firstId, int count, const std::string& lastNextPageNum);
// A ticket detail.
nlohmann::json ticket(const std::string& id, const std::string& status);
// Options of KPI_OptionRes.
nlohmann::json options(const std::vector<std::pair<std::string, std::string>>& idNames);

}  // namespace kpitest

class KpiTest : public MainServiceScreenTest {
protected:
    void SetUp() override;
    // The stored user defaults of the KPI home.
    void storeUser(const std::string& role, const std::string& email = kpitest::kOwnEmail);
};
