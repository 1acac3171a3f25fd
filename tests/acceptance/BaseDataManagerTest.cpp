// The acceptance client: the requests it sends, the answers it reads and
// the one callback of every call.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/BaseDataManager.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/ShareFunctions.h"
#include "tests/acceptance/AcceptanceTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

class BaseDataManagerTest : public AcceptanceTest {
protected:
    std::shared_ptr<BaseDataManager> client = std::make_shared<BaseDataManager>();
    // Counts both callbacks of a call.
    int completions = 0;
    int errors = 0;
    std::optional<NSError> lastError;
    BaseProxy::ErrorHandler onError() {
        return [this](const NSError& error) {
            ++errors;
            lastError = error;
        };
    }
    void waitForOneCallback() {
        ASSERT_TRUE(testenv::pumpUntil([&] { return completions + errors > 0; }));
        settle();
        EXPECT_EQ(completions + errors, 1);
    }
};

std::string slotLink(const AcceptancePhotoSlot& slot) {
    const auto* stored = std::get_if<std::shared_ptr<LinkImageModel>>(&slot);
    return stored && *stored ? (*stored)->link() : "(empty)";
}

}  // namespace

TEST_F(BaseDataManagerTest, EachOperationSendsItsPathMethodAndBody) {
    struct Case {
        std::string name;
        std::function<void()> call;
        std::string method;
        std::vector<std::string> segments;
        std::string body;
    };
    auto list = [this](const auto&, const std::string&, const std::string&) { ++completions; };
    auto done = [this](const std::string&, const std::string&) { ++completions; };
    const std::vector<Case> cases = {
        {"points page", [&] { client->getListPoints("KH/1", "2", "10", list, onError()); }, "GET",
         {"NghiemThuHT_GetListTDOfPlanCode", "KH/1", "2", "10"}, ""},
        {"point search", [&] { client->getSearchPoints("KH@1", "Cột 1/A", list, onError()); }, "GET",
         {"NghiemThuHT_SearchTDName", "Cột 1/A", "KH@1"}, ""},
        {"entered acceptance", [&] { client->getInfoPoints("KH-1", "Cột 1/A", list, onError()); }, "GET",
         {"NghiemThuHT_GetInfor", "Cột 1/A", "KH-1"}, ""},
        {"cable page", [&] { client->getListCableLines("KH-1", "1", "10", list, onError()); }, "GET",
         {"NghiemThuHT_Cap_GetListByPlan", "KH-1", "1", "10"}, ""},
        {"cable search", [&] { client->getSearchCableLines("KH-1", "C 1", list, onError()); }, "GET",
         {"NghiemThuHT_Cap_SearchByName", "C 1", "KH-1"}, ""},
        {"cable line", [&] { client->getInfoCableLine("77", list, onError()); }, "GET",
         {"NghiemThuHT_Cap_GetInfor", "77"}, ""},
        {"role", [&] { client->getUserRole(list, onError()); }, "GET", {"NghiemThuHT_Cap_GetUserRole"}, ""},
        {"weld page", [&] { client->getListWeldings("KH-1", "1", "10", list, onError()); }, "GET",
         {"NghiemThuHT_Cap_HN_GetWeldingInfoByPlan", "KH-1", "1", "10"}, ""},
        {"weld search", [&] { client->getSearchWeldings("HN?1", list, onError()); }, "GET",
         {"NghiemThuHT_Cap_HN_SearchWelding", "HN?1"}, ""},
        {"weld by name", [&] { client->getWeldingsInfoByName("HN 1", "KH-1", list, onError()); }, "GET",
         {"NghiemThuHT_Cap_HN_GetWeldingInfoByName", "HN 1", "KH-1"}, ""},
        {"material page", [&] { client->getListMaterials("KH-1", "3", "10", list, onError()); }, "GET",
         {"NghiemThuHT_VT_GetListByPlan", "KH-1", "3", "10"}, ""},
        {"acceptance", [&] { client->UpdateAcceptance(R"({"a":"Ư"})", done, onError()); }, "POST",
         {"NghiemThuHT_UpdateInfo"}, R"({"a":"Ư"})"},
        {"cable acceptance", [&] { client->updateAcceptanceCableLine("{}", done, onError()); }, "POST",
         {"NghiemThuHT_Cap_UpdateInfo"}, "{}"},
        {"weld count", [&] { client->updateWeldingNumber("{}", done, onError()); }, "POST",
         {"NghiemThuHT_Cap_HN_UpdateNumbWelding"}, "{}"},
        {"weld status", [&] { client->updateWeldingStatus("{}", done, onError()); }, "POST",
         {"NghiemThuHT_Cap_HN_UpdateStatus"}, "{}"},
        {"weld delete", [&] { client->deleteWeldingNumber("{}", done, onError()); }, "POST",
         {"NghiemThuHT_Cap_HN_DeleteNumbWelding"}, "{}"},
        {"material quantity", [&] { client->updateMaterialNumber("{}", done, onError()); }, "POST",
         {"NghiemThuHT_VT_Update_V2"}, "{}"},
        {"material status", [&] { client->updateMaterialStatus("{}", done, onError()); }, "POST",
         {"NghiemThuHT_VT_UpdateStatus"}, "{}"},
    };
    backend.onGetPrefix(acctest::kSvc, acctest::answer("0", "", json::array()));
    for (const auto& c : cases)
        backend.on("POST", acctest::kSvc + c.segments[0], acctest::answer("0", "ok"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        completions = errors = 0;
        backend.clearRequests();
        c.call();
        waitForOneCallback();
        EXPECT_EQ(completions, 1);
        auto request = backend.lastRequest();
        EXPECT_EQ(request.method, c.method);
        auto segments = request.segments();
        ASSERT_FALSE(segments.empty());
        EXPECT_EQ(std::vector<std::string>(segments.begin() + 1, segments.end()), c.segments);
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_FALSE(request.hasHeader("Authorization"));
    }
}

TEST_F(BaseDataManagerTest, GatewayTokenLosesItsQuotesAndARefusalIsAnHttpError) {
    std::optional<std::string> token;
    client->getTokenPlan([&](const auto& text, const std::string&, const std::string&) { token = text, ++completions; },
                         onError());
    waitForOneCallback();
    EXPECT_EQ(token, "gw-token");
    auto request = backend.lastRequest();
    EXPECT_EQ(request.path, "/gw/token/GenerateToken");
    EXPECT_EQ(request.header("Authorization"), "Basic YWNjOnNlY3JldA==");

    backend.on("GET", "/gw/token/GenerateToken", FakeResponse::text("Unauthorized", 401));
    completions = errors = 0;
    client->getTokenPlan([&](const auto&, const std::string&, const std::string&) { ++completions; }, onError());
    waitForOneCallback();
    ASSERT_EQ(errors, 1);
    EXPECT_EQ(lastError->domain, "HTTPDOMAIN");
    EXPECT_EQ(lastError->code, 401);
}

TEST_F(BaseDataManagerTest, PlanLookupSendsTheTextAsOneQueryValueWithTheStoredToken) {
    ShareFunctions::setTokenPlan("tok-42");
    backend.on("GET", "/gw/getplancodeapi/api/GetPlanCode",
               acctest::answer("0", "", json::array({{{"ID", "7"}, {"PlanCode", "KH/01"}}, {{"ID", "x"}, {"PlanCode", 12}}})));
    std::vector<std::shared_ptr<PlanModel>> plans;
    client->getListPlan(
        "KH/0&1 #",
        [&](const auto& list, const std::string&, const std::string&) {
            plans = list.value_or(plans);
            ++completions;
        },
        onError());
    waitForOneCallback();
    auto request = backend.lastRequest();
    EXPECT_EQ(request.param("planCode"), "KH/0&1 #");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-42");
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0]->mId(), 7);
    EXPECT_EQ(plans[0]->mTitle(), "KH/01");
    EXPECT_EQ(plans[1]->mId(), 0);
    EXPECT_EQ(plans[1]->mTitle(), "12");
}

TEST_F(BaseDataManagerTest, AnAnswerWithoutTheEnvelopeEndsInTheErrorCallbackOnce) {
    backend.onGetPrefix(acctest::kSvc, FakeResponse::json(R"({"other": 1})"));
    client->getListPoints("KH", "1", "10", [&](const auto&, const std::string&, const std::string&) { ++completions; },
                          onError());
    waitForOneCallback();
    ASSERT_EQ(errors, 1);
    EXPECT_EQ(lastError->domain, NoAnswerErrorDomain);
}

TEST_F(BaseDataManagerTest, CodesReachTheCompletion) {
    struct Case {
        FakeResponse answer;
        bool hasList;
        std::string code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {FakeResponse::json(R"({"ResponseResult":{"ErrorCode":0,"Message":"x"}})"), true, "0", ""},
        {acctest::answer("3", "Mất session"), false, "3", "Mất session"},
        {acctest::answer("2", "Không có"), false, "2", "Không có"},
    };
    for (const auto& c : cases) {
        backend.onGetPrefix(acctest::kSvc, c.answer);
        completions = errors = 0;
        std::optional<std::vector<std::shared_ptr<PointsModel>>> list;
        std::string code, message;
        client->getListPoints(
            "KH", "1", "10",
            [&](const auto& got, const std::string& gotCode, const std::string& gotMessage) {
                list = got, code = gotCode, message = gotMessage, ++completions;
            },
            onError());
        waitForOneCallback();
        EXPECT_EQ(list.has_value(), c.hasList);
        if (list) {
            EXPECT_TRUE(list->empty());
        }
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(BaseDataManagerTest, ValuesReadAsTextWithNullAndAbsentEmpty) {
    auto point = BaseDataManager::parsePointsModel(json{{"id", 12}, {"name", "TD 1"}, {"plans", nullptr},
                                                        {"action", "(null)"}, {"isNextPage", 1}});
    EXPECT_EQ(point->ID(), "12");
    EXPECT_EQ(point->Plans(), "");
    EXPECT_EQ(point->Action(), "");
    EXPECT_EQ(point->IsNextPage(), "1");
    auto cable = BaseDataManager::parseCableModel(json{{"name", "A =>B"}, {"cabType", 3}});
    EXPECT_EQ(cable->StarAddress(), "");
    EXPECT_EQ(cable->CabType(), "3");
    auto material = BaseDataManager::parseMaterialsModel(json{{"numbQEMOut", 5}, {"mac", "0"}});
    EXPECT_EQ(material->NumZANOut(), "5");
    EXPECT_EQ(material->NumQEMOut(), "5");
    auto newer = BaseDataManager::parseMaterialsModel(json{{"numbQEMOut", 5}, {"numbZANOut", "7"}});
    EXPECT_EQ(newer->NumZANOut(), "7");
}

TEST_F(BaseDataManagerTest, EnteredAcceptancePhotosFillTheirSlotsByTitle) {
    auto model = BaseDataManager::parseAcceptanceModel(
        json{{"tdName", "TD 1"},
             {"note", nullptr},
             {"images", "[{'link': 'k1', 'title': 'tongquan'}, {'link': 'x', 'title': 'other'}, "
                        "{'link': 'k4', 'title': 'congsuat'}, {'link': 'k5', 'title': 'congsuat'}]"}});
    EXPECT_EQ(model->tdName(), "TD 1");
    EXPECT_EQ(model->note(), "");
    EXPECT_NE(model->images().find('\''), std::string::npos);
    ASSERT_EQ(model->mArrayImage().size(), 4u);
    EXPECT_EQ(slotLink(model->mArrayImage()[0]), "k1");
    EXPECT_EQ(slotLink(model->mArrayImage()[1]), "(empty)");
    EXPECT_EQ(slotLink(model->mArrayImage()[2]), "(empty)");
    EXPECT_EQ(slotLink(model->mArrayImage()[3]), "k5");
    auto none = BaseDataManager::parseAcceptanceModel(json{{"images", nullptr}});
    EXPECT_EQ(slotLink(none->mArrayImage()[0]), "(empty)");
    EXPECT_EQ(BaseDataManager::parseImageSlots("not json").size(), 4u);
}
