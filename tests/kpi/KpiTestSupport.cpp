/*
 * Builds the JSON that the scripted back end returns and prepares the state the KPI screens start
 * from. The row, ticket and option builders make the bare result, and answer wraps it in the
 * envelope. The fixture adds the KPI screens to the base set-up, while the stored user is left for
 * a test to set when it needs one.
 */
#include "tests/kpi/KpiTestSupport.h"

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/ShareSession.h"
#include "kpi/KpiScreens.h"
#include "tests/support/SharedStateResets.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {
// Initialised for the sake of the call, which runs at program start; the value itself is not read.
const bool kpiHooks = testenv::resetSharedStateBeforeEachTest();
}  // namespace

FakeResponse kpitest::answer(const json& result, const std::string& code, const std::string& message) {
    // The code is sent as text, and a nullptr result becomes a JSON null.
    return FakeResponse::json(
        json{{"ResponseResult", {{"ErrorCode", code}, {"Message", message}, {"Result", result}}}}.dump());
}

json kpitest::row(const std::string& id, const std::string& status, const std::string& email,
                  const std::string& nextPageNum) {
    // Some fields derive from the arguments: id "8" gives "KPI-8" and "Job 8", status "3" gives
    // "S3".
    return {{"id", id},         {"ticketCode", "KPI-" + id}, {"email", email},     {"fromDate", "10-05-2021"},
            {"toDate", "12-05-2021"}, {"status", status},    {"statusText", "S" + status}, {"jobName", "Job " + id},
            {"nextPageNum", nextPageNum}};
}

std::vector<json> kpitest::rows(int firstId, int count, const std::string& lastNextPageNum) {
    std::vector<json> out;
    // rows(1, 10, "0") gives ids "1" to "10", where the tenth has nextPageNum "0" and the others
    // "1".
    for (int i = 0; i < count; ++i)
        out.push_back(row(std::to_string(firstId + i), "1", kOwnEmail, i == count - 1 ? lastNextPageNum : "1"));
    return out;
}

json kpitest::ticket(const std::string& id, const std::string& status) {
    return {{"id", id},           {"ticketCode", "KPI-" + id}, {"group", "1"},      {"groupName", "Nhóm 1"},
            {"jobGroup", "11"},   {"jobGroupName", "Bảo trì"},  {"jobID", "111"},    {"jobName", "Job 111"},
            {"jobMode", 1},       {"methodReceive", 3},         {"assignBy", "boss@operator.invalid"},
            {"workNum", "3"},     {"workloadNum", "2"},         {"execTime", "90"},  {"distance", "12"},
            {"workProgress", 40}, {"fromDate", "10-05-2021"},   {"toDate", "12-05-2021"}, {"rating", "0"},
            {"status", status},   {"note", "ghi chú"}};
}

json kpitest::options(const std::vector<std::pair<std::string, std::string>>& idNames) {
    // Made as an array explicitly, so that no options gives [] and not null.
    json list = json::array();
    for (const auto& [id, name] : idNames)
        list.push_back({{"ID", id}, {"Name", name}, {"workNumTitle", "Số " + name}, {"workloadNumTitle", "Giờ " + name}});
    return list;
}

void KpiTest::SetUp() {
    // The base set-up runs before the KPI screens are registered.
    MainServiceScreenTest::SetUp();
    registerKpiScreens();
}

void KpiTest::storeUser(const std::string& role, const std::string& email) {
    KpiDefaults::setText(KpiDefaults::kRole, role);
    KpiDefaults::setText(KpiDefaults::kEmailUser, email);
    KpiDefaults::setText(KpiDefaults::kEmailManager, "boss@operator.invalid");
}
