// The rating of a ticket.
#include "kpi/RatingJobKPIController.h"
#include "kpi/UpdateWorkKPIUserController.h"
#include "platform/ui/UITextView.h"
#include "tests/kpi/KpiSendAnswers.h"
#include "tests/kpi/KpiTestSupport.h"
#include "tests/support/SubmissionChecks.h"

using nlohmann::json;

namespace {

// Puts a row from kpitest::row on the screen, with an address other than kOwnEmail. The row and
// any stored rating are set before a test shows the screen; without the last argument the screen
// gets a null rating.
std::shared_ptr<RatingJobKPIController> kpiRatingOf(const std::string& id, const std::string& status,
                                                 std::shared_ptr<DetailRatingTickit> stored = nullptr) {
    auto screen = std::make_shared<RatingJobKPIController>();
    screen->setObjectHeader(ListTickitModel::pasreDataWithdict(kpitest::row(id, status, "other@operator.invalid")));
    screen->setRattingObject(std::move(stored));
    return screen;
}

}  // namespace

// Status "5" ticks the OK box, while "4" and "3" tick the other one. The status decides the boxes
// and the stored rating fills in the reason, so the same stored object serves the first two cases.
TEST_F(KpiTest, RatingBoxesFollowTheRowsStatus) {
    auto stored = std::make_shared<DetailRatingTickit>();
    stored->setRatingReason("Đúng hạn");
    struct Case {
        const char* status;
        std::shared_ptr<DetailRatingTickit> rating;
        bool ok;
        const char* reason;
    };
    for (const auto& c : std::vector<Case>{{"5", stored, true, "Đúng hạn"}, {"4", stored, false, "Đúng hạn"},
                                           {"3", nullptr, false, ""}}) {
        auto screen = kpiRatingOf("8", c.status, c.rating);
        show({std::make_shared<UIViewController>(), screen});
        EXPECT_EQ(screen->title(), "Đánh giá công việc");
        EXPECT_EQ(screen->chkOK()->isChecked(), c.ok) << c.status;
        EXPECT_EQ(screen->chkNotOk()->isChecked(), !c.ok) << c.status;
        EXPECT_EQ(screen->txtReason()->text(), c.reason);
    }
}

TEST_F(KpiTest, NotOkNeedsAReasonAndTheReasonIsSentTrimmed) {
    const std::string confirm = std::string(kpitest::kBase) + "KPI_ConfirmComplete";
    // The answers are served in order: first the refusal with code "2", then the success with code
    // "0", one for each confirmed tap below.
    backend.on("POST", confirm, std::vector<FakeResponse>{kpitest::answer(nullptr, "2", "Đã đánh giá"),
                                                          kpitest::answer(nullptr, "0", "Đánh giá xong")});
    // Status "3" opens the screen with the not-OK box ticked, so no box needs tapping before the
    // reason check.
    auto screen = kpiRatingOf("81", "3");
    show({std::make_shared<UIViewController>(), screen});
    // Three spaces count as no reason. The tap must end in this alert before the confirmation is
    // asked, and with no request sent.
    screen->txtReason()->setText("   ");
    ASSERT_TRUE(driver.tap("btnRatting"));
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng nhập lý do chưa đạt");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_TRUE(backend.requests().empty());
    // The spaces around the word must be gone from the body but still be in the field after the
    // refusal: trimming applies to the text that is sent, not to what the user typed.
    screen->txtReason()->setText("  thiếu  ");
    ASSERT_TRUE(driver.tap("btnRatting"));
    settle();
    // A valid entry still needs confirming; the request goes out after this alert's "Đồng ý".
    EXPECT_EQ(alertText(), "Thông Báo / Bạn muốn đánh giá công việc");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    waitForRequests(1);
    // Both sides are parsed, so the order of keys does not matter, but types do: the id is text
    // and the status a number, 4 for not OK and 5 for OK.
    EXPECT_EQ(json::parse(requestsTo("KPI_ConfirmComplete").at(0).body),
              json::parse(R"({"id":"81","status":4,"ratingReason":"thiếu"})"));
    // A refusal shows its message and the screen stays with its entries.
    EXPECT_EQ(alertText(), "Thông Báo / Đã đánh giá");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(topScreen(), screen);
    EXPECT_EQ(screen->txtReason()->text(), "  thiếu  ");
    // OK with no reason; "0" returns to the list.
    ASSERT_TRUE(driver.tap("chkOK"));
    screen->txtReason()->setText("");
    ASSERT_TRUE(driver.tap("btnRatting"));
    settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    // The count includes the refused request, so the second send is number 2 and its body is at
    // index 1.
    waitForRequests(2);
    EXPECT_EQ(json::parse(requestsTo("KPI_ConfirmComplete").at(1).body),
              json::parse(R"({"id":"81","status":5,"ratingReason":""})"));
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_NE(topScreen(), screen);
}

// Opening the detail from a rated ticket must set kViewRating and open the editor with the action
// "View".
TEST_F(KpiTest, ViewDetailMarksTheRatingScreenAsTheEditorsWayBack) {
    // Matched by prefix because the request path goes on with the ticket's id.
    backend.onGetPrefix(std::string(kpitest::kBase) + "KPI_GetTicketDetail", kpitest::answer(kpitest::ticket("82", "5")));
    backend.onGetPrefix(std::string(kpitest::kBase) + "KPI_OptionRes", kpitest::answer(json::array()));
    // Cleared beforehand, so that the true read below can come from nothing but the tap.
    KpiDefaults::setFlag(KpiDefaults::kViewRating, false);
    auto screen = kpiRatingOf("82", "5");
    show({std::make_shared<UIViewController>(), std::make_shared<UIViewController>(), screen});
    ASSERT_TRUE(driver.tap("btnViewDetail"));
    settle();
    EXPECT_TRUE(KpiDefaults::flag(KpiDefaults::kViewRating));
    // The cast gives null when another screen is on top, so the assertion has to come before the
    // editor is used.
    auto editor = std::dynamic_pointer_cast<UpdateWorkKPIUserController>(topScreen());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->actionType(), "View");
}

// Describes one rating to the shared submission check: how it is sent, how a second attempt is
// made, which text ends it and what must hold afterwards. The lambdas capture by reference, so the
// screen and the container have to live until expectOneSubmission returns.
TEST_F(KpiTest, ASlowRatingIsOneSubmissionUntilItsOutcomeIsRead) {
    const std::string confirm = std::string(kpitest::kBase) + "KPI_ConfirmComplete";
    backend.on("POST", confirm, kpitest::answer(nullptr, "0", "Đánh giá xong"));
    auto screen = kpiRatingOf("83", "3");
    show({std::make_shared<UIViewController>(), screen});
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    ASSERT_TRUE(driver.tap("chkOK"));

    testenv::SubmissionRow row;
    row.name = "KPI ticket rating";
    row.heldPath = confirm;
    // Stops at the confirmation without waiting for the request, which leaves the time before the
    // answer to the check. A failed ASSERT_TRUE leaves just the lambda, not the whole test.
    row.send = [&] {
        ASSERT_TRUE(driver.tap("btnRatting"));
        settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    };
    row.sendAgain = [&] { testenv::expectRefusedBySubmission(driver.tap("btnRatting"), "the rating tapped again"); };
    row.outcome = "Đánh giá xong";
    row.afterOutcome = [&] { EXPECT_NE(topScreen(), screen) << "back to the list once the answer was read"; };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

// Each answer the rating can get, one alert at a time, sent once; the
// service's usual success (code "0", no message) reads as a success.
namespace {
// Joins the KPI fixture with a parameter, so each answer runs as its own test with a newly set up
// fixture.
class KpiRatingAnswerTest : public KpiTest, public ::testing::WithParamInterface<testenv::SendAnswer> {};

std::vector<testenv::SendAnswer> ratingAnswers() { return kpitest::sendAnswers("Đánh giá xong"); }
}  // namespace

TEST_P(KpiRatingAnswerTest, ShowsOneOutcomeAtATime) {
    const auto& c = GetParam();
    const std::string confirm = std::string(kpitest::kBase) + "KPI_ConfirmComplete";
    backend.on("POST", confirm, c.answer);
    // Needed by the "session lost" answer, whose "Thử Lại" button signs in again.
    backend.on("POST", std::string(kpitest::kBase) + "Login", testenv::signInAccepted());
    auto screen = kpiRatingOf("84", "3");
    show({std::make_shared<UIViewController>(), screen});
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    // With OK ticked no reason is needed. Left at status "3", the tap would end at the missing
    // reason alert and nothing would be sent.
    ASSERT_TRUE(driver.tap("chkOK"));
    testenv::expectOutcomesInTurn({backend, driver, *container}, confirm,
                                  [&] {
                                      ASSERT_TRUE(driver.tap("btnRatting"));
                                      settle();
                                      ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
                                  },
                                  c.outcomes);
}

// GoogleTest accepts letters, digits and underscores in these names, so row names with spaces,
// such as "HTTP 500", need sendAnswerName to name the tests.
INSTANTIATE_TEST_SUITE_P(EachAnswer, KpiRatingAnswerTest, ::testing::ValuesIn(ratingAnswers()),
                         testenv::sendAnswerName);
