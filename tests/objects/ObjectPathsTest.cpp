// GET paths of the object operations: each operation's "/" rule, then one
// percent-encoded segment per argument, checked on the request target the
// back end received.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/registries/ShareData.h"
#include "objects/ObjectPaths.h"
#include "objects/ObjectProxy.h"
#include "tests/objects/ObjectsTestSupport.h"

namespace {

using TextCall = std::function<void(ObjectProxy&, const std::string& text)>;

const auto ignoreError = [](const NSError&) {};

struct PathCase {
    const char* name;
    TextCall call;
    std::string typed;
    std::string rawPath;                // as sent, after the service's base path
    std::vector<std::string> segments;  // as the server decodes them
};

class ObjectPathsTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        backend.onGetPrefix("/DoriDararid.svc/", FakeResponse::json(FakeBackend::envelope("7", "")));
    }

    void check(const PathCase& c) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        c.call(*ShareData::instance()->objectProxy(), c.typed);
        ASSERT_TRUE(backend.waitForRequests(1));
        auto request = backend.lastRequest();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.rawPath, "/DoriDararid.svc/" + c.rawPath);
        EXPECT_EQ(request.query, "");
        std::vector<std::string> expected{"DoriDararid.svc"};
        expected.insert(expected.end(), c.segments.begin(), c.segments.end());
        EXPECT_EQ(request.segments(), expected);
        testenv::settle();
    }
};

TEST_F(ObjectPathsTest, EachRuleAndHostileText) {
    const std::string hostile = "A/B?x=1&y#z %41 ../";
    const std::vector<PathCase> cases = {
        // "@": the service's own convention.
        {"object names", [](ObjectProxy& p, const std::string& t) { p.getNameList(t, "1", "cable", nullptr, ignoreError); },
         hostile, "AutoNameList/A@B%3Fx%3D1%26y%23z%20%2541%20..@/1/cable",
         {"AutoNameList", "A@B?x=1&y#z %41 ..@", "1", "cable"}},
        {"underground object",
         [](ObjectProxy& p, const std::string& t) { p.getTCDetailNgam(t, "tbellows", nullptr, ignoreError); },
         "HB/12", "Ngam_GetObjectInfo/HB@12/tbellows", {"Ngam_GetObjectInfo", "HB@12", "tbellows"}},
        {"port list", [](ObjectProxy& p, const std::string& t) { p.GetListPortPon(t, "2", nullptr, ignoreError); },
         "HCM/TD/01", "GetListPortTD/HCM@TD@01/2", {"GetListPortTD", "HCM@TD@01", "2"}},
        // The ADSL lookup sends the TD name unchanged: its "/" stays inside
        // the one segment; the PON lookup writes it as "@".
        {"ADSL free ports",
         [](ObjectProxy& p, const std::string& t) { p.GetPortFreeRealList_ADSL(t, "0", nullptr, ignoreError); },
         "TD/7", "GetListPortFreeReal_ADSL/TD%2F7", {"GetListPortFreeReal_ADSL", "TD/7"}},
        {"PON free ports",
         [](ObjectProxy& p, const std::string& t) { p.GetPortFreeRealList_PON(t, "2", nullptr, ignoreError); },
         "TD/7", "GetListPortFreeReal_PON/TD@7", {"GetListPortFreeReal_PON", "TD@7"}},
        {"contract number",
         [](ObjectProxy& p, const std::string& t) { p.GetContractInfo(t, "1", nullptr, ignoreError); }, "SG/1?all",
         "GetContractInfo/SG@1%3Fall/1", {"GetContractInfo", "SG@1?all", "1"}},
        {"contract suggestions, trimmed",
         [](ObjectProxy& p, const std::string& t) { p.getContractList(t, "2", nullptr, ignoreError); }, "  SGH 12 ",
         "GetSearchAutoContract/SGH%2012/2", {"GetSearchAutoContract", "SGH 12", "2"}},
        {"sales persons", [](ObjectProxy& p, const std::string& t) { p.GetSaleList(t, nullptr, ignoreError); }, "..",
         "GetSaleList/%2E%2E", {"GetSaleList", ".."}},
        // "-": the object popup's lookups and the search by name.
        {"TD information",
         [](ObjectProxy& p, const std::string& t) { p.getTDInfo(t, "0", nullptr, ignoreError); }, hostile,
         "GetTDInfo/A-B%3Fx%3D1%26y%23z%20%2541%20..-/0", {"GetTDInfo", "A-B?x=1&y#z %41 ..-", "0"}},
        {"PON TD information", [](ObjectProxy& p, const std::string& t) { p.getTDPONInfo(t, nullptr, ignoreError); },
         "TD/01", "GetTDPONInfo/TD-01", {"GetTDPONInfo", "TD-01"}},
        {"object by name",
         [](ObjectProxy& p, const std::string& t) { p.getObjectByName(t, "2", "3", nullptr, ignoreError); },
         "Tủ cáp/1", "GetObjectByName/T%E1%BB%A7%20c%C3%A1p-1/2/3", {"GetObjectByName", "Tủ cáp-1", "2", "3"}},
        // Positions travel as one segment, parentheses and comma included.
        {"objects around a position",
         [](ObjectProxy& p, const std::string& t) { p.getObjectSurveyByRadius("300", t, "2", nullptr, ignoreError); },
         "(10.77,106.70)", "GetObjectSurveyByRadius/300/%2810.77%2C106.70%29/2",
         {"GetObjectSurveyByRadius", "300", "(10.77,106.70)", "2"}},
        {"route page", [](ObjectProxy& p, const std::string& t) { p.GetRouteCableByID(t, 2, nullptr, ignoreError); },
         "15", "GetRouteCableByID/15/2", {"GetRouteCableByID", "15", "2"}},
        {"route pillars",
         [](ObjectProxy& p, const std::string& t) { p.GetDeviceRouteCable(t, 1, nullptr, ignoreError); }, "15",
         "GetDeviceRouteCableByID/15/1", {"GetDeviceRouteCableByID", "15", "1"}},
        {"empty argument", [](ObjectProxy& p, const std::string& t) { p.GetTDOfProjectInfo(t, nullptr, ignoreError); },
         "", "Project_GetObjectDetail/", {"Project_GetObjectDetail", ""}},
        {"no argument", [](ObjectProxy& p, const std::string& t) { p.GetBranchList(t, nullptr, ignoreError); },
         "not sent", "GetBranchList", {"GetBranchList"}},
    };
    for (const auto& c : cases) check(c);
}

TEST(ObjectPathsRulesTest, TableAndDefault) {
    EXPECT_EQ(ObjectPaths::slashRule("GetPopInfo"), SlashRule::dash);
    EXPECT_EQ(ObjectPaths::slashRule("GetManchonInfo"), SlashRule::dash);
    EXPECT_EQ(ObjectPaths::slashRule("Ngam_GetObjectInfo"), SlashRule::at);
    EXPECT_EQ(ObjectPaths::slashRule("SomeLaterOperation"), SlashRule::at);
    EXPECT_EQ(ObjectPaths::path("KPI_OptionRes", {"jobTilte", "4/5"}), "KPI_OptionRes/jobTilte/4@5");
}

}  // namespace
