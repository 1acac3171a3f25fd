// The point-set acceptance home and its step 1: segments and bar buttons,
// row states, the next action by state, paging and the type-ahead queries.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acceptance/AcceptanceGeneralViewController.h"
#include "acceptance/AcceptanceUploadLaterViewController.h"
#include "acceptance/AcepptanceStepOneController.h"
#include "acceptance/AcepptanceStepTwoController.h"
#include "foundation/records/AcceptanceRecords.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/ShareFunctions.h"
#include "platform/ui/ScreenFactory.h"
#include "tests/acceptance/AcceptanceTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

const std::string kPointsPath = "/DoriDararid.svc/NghiemThuHT_GetListTDOfPlanCode/";

class AcceptanceHomeTest : public AcceptanceTest {
protected:
    std::shared_ptr<AcceptanceGeneralViewController> open(bool notification = false, const std::string& plan = "") {
        auto home = ScreenFactory::loadNibAs<AcceptanceGeneralViewController>(AcceptanceGeneralViewController::kNibName);
        home->setIsNotification(notification);
        if (notification) home->setPlanCode(plan);
        show(home);
        settle();
        return home;
    }
    std::string rightButton(const std::shared_ptr<UIViewController>& screen) const {
        auto item = screen->navigationItem()->rightBarButtonItem();
        if (!item) return "none";
        return item->outletName() + (item->isEnabled() ? "" : " (disabled)");
    }
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> out;
        for (const auto& request : requestsStartingWith(kPointsPath)) out.push_back(request.path.substr(kPointsPath.size()));
        return out;
    }
};

json keptCopy(const std::string& plan, const std::string& name) {
    return json{{"planCode", plan}, {"tdName", name}};
}

}  // namespace

TEST(AcceptanceRowStatusTest, WaitingOnlyForTheSamePlanAndName) {
    struct Case {
        std::string action;
        std::vector<json> kept;
        std::string text, colour;
    };
    const std::vector<Case> cases = {
        {"0", {keptCopy("KH-1", "TD1")}, "Chờ upload", "#FF9300"},
        {"Wait", {keptCopy("KH-1", "TD1")}, "Chờ upload", "#FF9300"},
        {"0", {keptCopy("KH-2", "TD1")}, "Chưa cập nhật", "#a52a2a"},
        {"0", {keptCopy("KH-1", "TD2")}, "Chưa cập nhật", "#a52a2a"},
        {"1", {keptCopy("KH-1", "TD1")}, "Đã cập nhật", "#123ABC"},
        {"", {}, "Đã cập nhật", "#123ABC"},
    };
    for (const auto& c : cases) {
        PointsModel point;
        point.setName("TD1");
        point.setAction(c.action);
        auto [text, colour] = AcepptanceStepOneController::rowStatus(point, "KH-1", c.kept);
        EXPECT_EQ(text, c.text) << c.action;
        EXPECT_EQ(colour, c.colour) << c.action;
    }
}

TEST_F(AcceptanceHomeTest, SegmentsAndTheRightButton) {
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array({acctest::point("TD1", "0")})));
    ShareFunctions::savePlanData("KH-01");
    auto home = open();
    EXPECT_EQ(home->navigationItem()->leftBarButtonItem()->outletName(), "ic_menu_left");
    EXPECT_EQ(home->title(), "Nghiệm thu tập điểm");
    EXPECT_EQ(rightButton(home), "ic_next (disabled)");
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"KH-01/1/10"}));
    ASSERT_TRUE(driver.selectSegment("acceptanceSegment", 1));
    EXPECT_EQ(rightButton(home), "none");
    EXPECT_EQ(home->acceptanceUploadLaterVC()->view()->superview(), home->view());
    ASSERT_TRUE(driver.selectSegment("acceptanceSegment", 0));
    EXPECT_EQ(rightButton(home), "ic_next (disabled)");
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    EXPECT_EQ(rightButton(home), "ic_next");
}

TEST_F(AcceptanceHomeTest, AKeptAcceptanceForcesTheKeptPageOnce) {
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array()));
    auto home = open();
    ShareValues::instance()->acceptanceModel()->setSaveLocal_finish("true");
    home->viewDidLayoutSubviews();
    EXPECT_EQ(home->acceptanceSegment()->selectedSegmentIndex(), 1);
    EXPECT_EQ(ShareValues::instance()->acceptanceModel()->saveLocal_finish(), "false");
    home->acceptanceSegment()->setSelectedSegmentIndex(0);
    home->viewDidLayoutSubviews();
    EXPECT_EQ(home->acceptanceSegment()->selectedSegmentIndex(), 0);
}

TEST_F(AcceptanceHomeTest, ANotificationHomeGoesBackAndShowsItsPlan) {
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array({acctest::point("TD9", "1")})));
    ShareFunctions::savePlanData("KH-OTHER");
    auto home = open(true, "KH-N");
    EXPECT_EQ(home->navigationItem()->leftBarButtonItem()->outletName(), "ic_prev");
    EXPECT_EQ(home->acceptanceStepOneVC()->tf_ke_hoach()->text(), "KH-N");
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"KH-N/1/10"}));
    EXPECT_EQ(driver.tableRowTexts("tb_points").size(), 1u);
}

TEST_F(AcceptanceHomeTest, PagingStopsWhenTheLastRecordHasNoNextPage) {
    json page1 = json::array();
    for (int i = 0; i < 10; ++i) page1.push_back(acctest::point("TD" + std::to_string(i), "0", "1"));
    backend.on("GET", kPointsPath + "KH-01/1/10", acctest::answer("0", "", page1));
    backend.on("GET", kPointsPath + "KH-01/2/10", acctest::answer("0", "", json::array({acctest::point("TD10", "0", "1")})));
    backend.on("GET", kPointsPath + "KH-01/3/10", acctest::answer("0", "", json::array({acctest::point("TD11", "0", "0")})));
    ShareFunctions::savePlanData("KH-01");
    auto home = open();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(driver.scrollToEnd("tb_points"));
        settle();
    }
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"KH-01/1/10", "KH-01/2/10", "KH-01/3/10"}));
    EXPECT_EQ(home->acceptanceStepOneVC()->arrPointShow().size(), 12u);
}

TEST_F(AcceptanceHomeTest, TypedPlanCodesQueryOnlyTheLatestAndSearchesSendAt) {
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array()));
    backend.on("GET", "/gw/getplancodeapi/api/GetPlanCode",
               acctest::answer("0", "", json::array({{{"ID", 1}, {"PlanCode", "KH/1"}}})).withDelay(0.4));
    auto home = open();
    ASSERT_TRUE(driver.typeText("tf_ke_hoach", "ABC"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return backend.requestsTo("GET", "/gw/getplancodeapi/api/GetPlanCode").size() == 2; }));
    settle(0.6);
    std::vector<std::string> sent;
    for (const auto& request : backend.requestsTo("GET", "/gw/getplancodeapi/api/GetPlanCode"))
        sent.push_back(request.param("planCode"));
    EXPECT_EQ(sent, (std::vector<std::string>{"A", "ABC"}));
    ASSERT_TRUE(driver.selectRow("tb_plan", 0, 0));
    settle();
    backend.onGetPrefix("/DoriDararid.svc/NghiemThuHT_SearchTDName/", acctest::answer("0", "", json::array()));
    ASSERT_TRUE(driver.replaceText("tf_points", "T/1"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return !requestsStartingWith("/DoriDararid.svc/NghiemThuHT_SearchTDName").empty(); }));
    auto segments = requestsStartingWith("/DoriDararid.svc/NghiemThuHT_SearchTDName").back().segments();
    EXPECT_EQ(std::vector<std::string>(segments.end() - 2, segments.end()), (std::vector<std::string>{"T@1", "KH@1"}));
}

TEST_F(AcceptanceHomeTest, NextActsByTheChosenPointsState) {
    backend.onGetPrefix(kPointsPath,
                        acctest::answer("0", "", json::array({acctest::point("TD1", "1"), acctest::point("TD2", "1")})));
    backend.on("GET", "/DoriDararid.svc/NghiemThuHT_GetInfor/TD1/KH-01",
               acctest::answer("0", "", json{{"tdName", "x"}, {"power", "-7"}, {"images", nullptr}}));
    backend.on("GET", "/DoriDararid.svc/NghiemThuHT_GetInfor/TD2/KH-01", acctest::answer("2", "Đang cập nhật"));
    ShareFunctions::savePlanData("KH-01");
    auto home = open();
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 1));
    ASSERT_TRUE(driver.tap("ic_next"));
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Đang cập nhật");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    ASSERT_TRUE(driver.tap("ic_next"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return navigation->viewControllers().size() == 2; }));
    auto step = std::dynamic_pointer_cast<AcepptanceStepTwoController>(navigation->topViewController());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->action(), "1");
    EXPECT_TRUE(ShareValues::instance()->isAcceptanceActive());
    auto form = ShareValues::instance()->acceptanceModel();
    EXPECT_EQ(form->tdName(), "TD1");
    EXPECT_EQ(form->planCode(), "KH-01");
    EXPECT_EQ(form->power(), "-7");
}

TEST_F(AcceptanceHomeTest, AKeptPointAsksBeforeUploading) {
    ASSERT_TRUE(CoreDataHandler::getInstance()->insertAcceptance(json{{"planCode", "KH-01"}, {"tdName", "TD1"}, {"images", json::array()}}.dump()));
    backend.onGetPrefix(kPointsPath, acctest::answer("0", "", json::array({acctest::point("TD1", "0")})));
    backend.on("POST", "/DoriDararid.svc/NghiemThuHT_UpdateInfo", acctest::answer("3", "Mất session"));
    ShareFunctions::savePlanData("KH-01");
    auto home = open();
    EXPECT_EQ(driver.tableRowTexts("tb_points").at(0).find("Chờ upload") != std::string::npos, true);
    ASSERT_TRUE(driver.selectRow("tb_points", 0, 0));
    EXPECT_EQ(rightButton(home), "ic_upload");
    ASSERT_TRUE(driver.tap("ic_upload"));
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Bạn có muốn upload Tập điểm: TD1 - Mã kế hoạch: KH-01?");
    ASSERT_TRUE(driver.pressAlertButton("Upload"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return alertText() == "Thông Báo / Mất session"; }));
    // Refused: the row stays and the bar is usable again.
    EXPECT_EQ(CoreDataHandler::getInstance()->getListAcceptanceSavedLocal()->size(), 1u);
    EXPECT_TRUE(home->navigationItem()->leftBarButtonItem()->isEnabled());
}
