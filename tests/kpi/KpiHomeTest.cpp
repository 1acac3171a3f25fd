// The KPI home: the card, the stored role and e-mails, the actions by role.
#include "kpi/KPIUserMainViewController.h"
#include "kpi/ListTickitKPIController.h"
#include "tests/kpi/KpiTestSupport.h"

using nlohmann::json;

namespace {

// The card mixes JSON types on purpose: ticketOk is the number 5 and ticketNotOk the string "1",
// yet both are expected as label text, so the reader has to accept either form.
json kpiCard(const std::string& role) {
    return {{"name", "Nguyễn Văn A"}, {"role", role},      {"email", "a@operator.invalid"}, {"managerBy", "boss@operator.invalid"},
            {"managerId", "7"},       {"ticketOk", 5},     {"ticketNotOk", "1"},            {"ticketWorking", 3}};
}

const std::string kKpiCardPath = std::string(kpitest::kBase) + "KPI_ReportTicketStatus";

}  // namespace

TEST_F(KpiTest, HomeLaysOutTheActionsByRole) {
    struct Case {
        const char* role;
        bool ratingShown;
        CGFloat height;
    };
    // Role "1" loses the rating button and gets the shorter 120 point action area; "2" and an
    // empty role keep the button and get 180. An empty role still counts as a card, so creating
    // stays enabled.
    for (const auto& c : std::vector<Case>{{"1", false, 120}, {"2", true, 180}, {"", true, 180}}) {
        backend.on("GET", kKpiCardPath, kpitest::answer(kpiCard(c.role)));
        auto home = std::make_shared<KPIUserMainViewController>();
        show(home);
        waitForRequests(backend.requestCount() + 1);
        EXPECT_EQ(home->listRatingButton()->isHidden(), !c.ratingShown) << c.role;
        EXPECT_EQ(home->heightViewActionButtonConstraint()->constant(), c.height) << c.role;
        EXPECT_TRUE(home->createButton()->isEnabled());
        EXPECT_EQ(home->ticketOkLabel()->text(), "5");
        EXPECT_EQ(home->ticketNotOkLabel()->text(), "1");
        EXPECT_EQ(home->usernameLable()->text(), "Nguyễn Văn A");
        // The stored role follows the newest card: in the third pass the empty role has to replace
        // the "2" left by the second.
        EXPECT_EQ(KpiDefaults::text(KpiDefaults::kRole), c.role);
        EXPECT_EQ(KpiDefaults::text(KpiDefaults::kEmailUser), "a@operator.invalid");
        EXPECT_EQ(KpiDefaults::text(KpiDefaults::kEmailManager), "boss@operator.invalid");
    }
}

TEST_F(KpiTest, HomeWithoutCardDisablesTheActionsUntilAGoodCard) {
    // Answers are used in request order: the first card has no data, the second is good.
    backend.on("GET", kKpiCardPath, std::vector<FakeResponse>{kpitest::answer(nullptr), kpitest::answer(kpiCard("2"))});
    auto home = std::make_shared<KPIUserMainViewController>();
    show(home);
    waitForRequests(1);
    EXPECT_EQ(alertText(), "Thông Báo / Bạn chưa được phân quyền !");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    for (const auto& action : {home->createButton(), home->listTickitButton(), home->listRatingButton()})
        EXPECT_FALSE(action->isEnabled());
    // Appearing again is what fetches the card anew, so the same home object recovers without
    // being rebuilt.
    home->viewDidAppear(false);
    waitForRequests(2);
    for (const auto& action : {home->createButton(), home->listTickitButton(), home->listRatingButton()})
        EXPECT_TRUE(action->isEnabled());
}

TEST_F(KpiTest, HomeForgetsTheKeptFilterBeforeOpeningAList) {
    backend.on("GET", kKpiCardPath, kpitest::answer(kpiCard("2")));
    backend.on("POST", std::string(kpitest::kBase) + "GetListTicketRating", kpitest::answer(json::array()));
    auto kept = std::make_shared<FilterTickitModel>();
    // A status other than 0 makes a leftover filter visible in the request body checked at the
    // end.
    kept->setStatusId(3);
    FilterTickitModel::keep(kept);
    auto home = std::make_shared<KPIUserMainViewController>();
    show(home);
    waitForRequests(1);
    ASSERT_TRUE(driver.tap("listRatingButton"));
    // The first request was the card, the second is the rating list's own load.
    waitForRequests(2);
    EXPECT_EQ(FilterTickitModel::kept(), nullptr);
    auto list = std::dynamic_pointer_cast<ListTickitKPIController>(topScreen());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isRating());
    EXPECT_EQ(list->title(), "Danh sách đánh giá");
    // Status 0 is what goes out with no filter; a filter that survived would send 3.
    EXPECT_EQ(json::parse(requestsTo("GetListTicketRating").at(0).body)["status"], json(0));
}
