#include "tests/diary/DiaryTestSupport.h"

#include "diary/DiaryScreens.h"
#include "foundation/registries/Settings.h"
#include "tests/support/SharedStateResets.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {
const bool diaryHooks = testenv::resetSharedStateBeforeEachTest();
}  // namespace

FakeResponse diarytest::answer(const json& result, const json& code, const std::string& message) {
    json envelope{{"ErrorCode", code}, {"Message", message}};
    if (!result.is_null()) envelope["Result"] = result;
    return FakeResponse::json(json{{"ResponseResult", envelope}}.dump());
}

json diarytest::items(const std::vector<std::pair<std::string, std::string>>& idNames) {
    json list = json::array();
    for (const auto& [id, name] : idNames) list.push_back({{"ID", id}, {"Name", name}});
    return list;
}

json diarytest::entry(const json& id, const std::string& createDate, const json& content) {
    json element{{"Id", id}, {"popName", "HNI-POP-01"}, {"branchId", 101}, {"createBy", "tech01"},
                 {"createDate", createDate}};
    if (!content.is_null()) element["data"] = content.is_string() ? content : json(content.dump());
    return element;
}

json diarytest::content(const std::string& material, const std::string& changes,
                        const std::vector<std::pair<std::string, std::string>>& companions,
                        const std::string& description) {
    json partners = json::array();
    for (const auto& [name, unit] : companions) partners.push_back({{"ten", name}, {"donvi", unit}});
    return {{"tanggiamvattu_tt", material}, {"tanggiamvattu_nd", material == "1" ? "Thêm module" : ""},
            {"thaydoitrongpop_tt", changes}, {"thaydoitrongpop_nd", changes == "1" ? "Thay khoá" : ""},
            {"mucdichvaopop", "Mở cửa"},      {"mota", description},
            {"nguoidicung", partners}};
}

void DiaryTest::SetUp() {
    MainServiceScreenTest::SetUp();
    registerDiaryScreens();
}

