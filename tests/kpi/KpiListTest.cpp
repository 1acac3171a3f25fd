// The ticket and rating lists: rows, paging, deleting, opening, filtering.
#include "kpi/FilterListTickitViewController.h"
#include "kpi/ListTickitKPIController.h"
#include "kpi/ListTickitTableViewCell.h"
#include "kpi/RatingJobKPIController.h"
#include "kpi/UpdateWorkKPIUserController.h"
#include "kpi/KpiLayout.h"
#include "platform/core/NSError.h"
#include "tests/kpi/KpiSendAnswers.h"
#include "tests/kpi/KpiTestSupport.h"
#include "tests/support/SubmissionChecks.h"

using nlohmann::json;

namespace {
const std::string kKpiTicketList = std::string(kpitest::kBase) + "KPI_GetListTicket";
const std::string kKpiRatingList = std::string(kpitest::kBase) + "GetListTicketRating";

// The flag is set before the screen is shown because the first load depends on it: false posts to
// the ticket list, true to the rating list.
std::shared_ptr<ListTickitKPIController> kpiListScreen(bool isRating) {
    auto list = std::make_shared<ListTickitKPIController>();
    list->setIsRating(isRating);
    return list;
}
}  // namespace

// Deleting needs both conditions: the ticket carries the user's own e-mail and its status is
// neither 4 nor 5. Status "1" with another e-mail therefore hides the button, while the unknown
// status "9" on an own ticket shows it.
TEST_F(KpiTest, RowShowsItsStatusColourAndDeleteOnlyOnOwnUnratedTickets) {
    storeUser("2");
    struct Case {
        const char* status;
        const char* email;
        // No value means the status has no colour of its own and the label keeps the one it had.
        std::optional<UIColor> colour;
        bool deletable;
    };
    std::vector<Case> cases = {
        {"1", kpitest::kOwnEmail, KpiLayout::rgb(255, 163, 0), true},
        {"2", kpitest::kOwnEmail, KpiLayout::rgb(255, 163, 0), true},
        {"3", kpitest::kOwnEmail, KpiLayout::rgb(70, 159, 198), true},
        {"4", kpitest::kOwnEmail, KpiLayout::rgb(249, 95, 98), false},
        {"5", kpitest::kOwnEmail, KpiLayout::rgb(20, 159, 0), false},
        {"1", "other@operator.invalid", KpiLayout::rgb(255, 163, 0), false},
        {"9", kpitest::kOwnEmail, std::nullopt, true},
    };
    for (const auto& c : cases) {
        // A new cell for each case keeps the colour of the previous status from leaking into the
        // "9" case, which expects an untouched label.
        ListTickitTableViewCell cell;
        // Read before the data is set, as this is the expected colour when the case names none.
        UIColor before = cell.statusTickitLabel()->textColor();
        cell.setDataWithObject(ListTickitModel::pasreDataWithdict(kpitest::row("7", c.status, c.email)), false);
        EXPECT_EQ(cell.deleteButton()->isHidden(), !c.deletable) << c.status << " " << c.email;
        EXPECT_EQ(cell.statusTickitLabel()->textColor(), c.colour.value_or(before)) << c.status;
        EXPECT_EQ(cell.statusTickitLabel()->text(), std::string("S") + c.status);
    }
}

// Page one holds ids 1 to 10 and is marked "1", page two holds 11 to 20 and is marked "0". After
// the page marked "0", reaching the end sends nothing more.
TEST_F(KpiTest, EndOfContentAsksForTheNextPageOnceUntilTheLastPage) {
    storeUser("2");
    backend.on("POST", kKpiTicketList,
               std::vector<FakeResponse>{kpitest::answer(kpitest::rows(1, 10, "1")),
                                         kpitest::answer(kpitest::rows(11, 10, "0")).withDelay(0.3)});
    auto list = kpiListScreen(false);
    show(list);
    waitForRequests(1);
    ASSERT_EQ(list->listTickitArray().size(), 10u);
    // This scroll asks for page 2, whose answer is held back 0.3 seconds so that the next scroll
    // falls inside the load.
    ASSERT_TRUE(driver.scrollToEnd("listTickitTableView"));
    ASSERT_TRUE(driver.scrollToEnd("listTickitTableView"));  // while page 2 loads: nothing more
    waitForRequests(2);
    settle();
    auto pages = requestsTo("KPI_GetListTicket");
    ASSERT_EQ(pages.size(), 2u);
    // The page number travels as a string, so a numeric 2 would fail this comparison.
    EXPECT_EQ(json::parse(pages[1].body)["pageNum"], json("2"));
    ASSERT_EQ(list->listTickitArray().size(), 20u);
    // Page two is appended, not swapped in: index 10 is the first row after the ten of page one,
    // and its id is 11.
    EXPECT_EQ(list->listTickitArray()[10]->idTickit(), "11");
    ASSERT_TRUE(driver.scrollToEnd("listTickitTableView"));  // the last page has come
    settle();
    // Still two requests, so neither the scroll during the load nor the one after the last page
    // sent a third.
    EXPECT_EQ(requestsTo("KPI_GetListTicket").size(), 2u);
}

TEST_F(KpiTest, LatePageOneAnswerAfterAPullIsDropped) {
    storeUser("2");
    // The answers overtake each other: the first load (ids from 1, three rows) takes 0.6 seconds,
    // while the pull's answer (ids from 50, two rows) comes at once.
    backend.on("POST", kKpiTicketList,
               std::vector<FakeResponse>{kpitest::answer(kpitest::rows(1, 3, "0")).withDelay(0.6),
                                         kpitest::answer(kpitest::rows(50, 2, "0"))});
    auto list = kpiListScreen(false);
    show(list);
    // The user pulls while the first load is still under way.
    list->pullToRefresh();
    waitForRequests(2);
    settle();
    // Two rows starting at id 50 are the pull's answer alone. Had the late one been taken too,
    // there would be three rows, or five if it was appended.
    ASSERT_EQ(list->listTickitArray().size(), 2u);
    EXPECT_EQ(list->listTickitArray()[0]->idTickit(), "50");
    // Dropping an answer must not leave its traces behind: no busy indicator stays up and the
    // refresh flag is off, or the list would look as if it were still loading.
    EXPECT_EQ(list->HUD(), nullptr);
    EXPECT_FALSE(list->isRefresh());
}

TEST_F(KpiTest, EmptyListShowsItsMessageAndARefusalKeepsTheRows) {
    storeUser("2");
    // The first answer is a success with no rows, the second a refusal with code "7" and its own
    // message; the pull below brings the second.
    backend.on("POST", kKpiTicketList,
               std::vector<FakeResponse>{kpitest::answer(json::array()), kpitest::answer(nullptr, "7", "Lỗi máy chủ")});
    auto list = kpiListScreen(false);
    show(list);
    waitForRequests(1);
    // The empty message is a label behind the rows, in the table's background view, so it needs no
    // button press before the pull.
    auto background = std::dynamic_pointer_cast<UILabel>(list->listTickitTableView()->backgroundView());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->text(), "Không có dữ liệu trả về !");
    ASSERT_TRUE(driver.pullToRefresh("listTickitTableView"));
    waitForRequests(2);
    // The service's own message is shown under the common title, not a general text of the app.
    EXPECT_EQ(alertText(), "Thông Báo / Lỗi máy chủ");
}

TEST_F(KpiTest, DeleteAsksThenRemovesTheRowAfterOkOfASuccess) {
    storeUser("2");
    backend.on("POST", kKpiTicketList, kpitest::answer(std::vector<json>{kpitest::row("57", "1"), kpitest::row("58", "3")}));
    backend.on("POST", std::string(kpitest::kBase) + "KPI_DeleteTicket", kpitest::answer(nullptr, "0", "Đã xoá phiếu"));
    auto list = kpiListScreen(false);
    show(list);
    waitForRequests(1);
    // The argument is the row's index, not a ticket id: row 0 is ticket 57, which the question
    // then names as KPI-57. Nothing is sent until the user agrees.
    list->deleteData(0);
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Bạn muốn xoá phiếu KPI-57");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    // The count includes the list's load, so the second request is the delete.
    waitForRequests(2);
    EXPECT_EQ(json::parse(requestsTo("KPI_DeleteTicket").at(0).body), json::parse(R"({"id":"57"})"));
    EXPECT_EQ(alertText(), "Thông Báo / Đã xoá phiếu");
    // The row outlives the success alert: both are still there while it is up, and pressing OK
    // removes the one deleted.
    EXPECT_EQ(list->listTickitArray().size(), 2u);
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    ASSERT_EQ(list->listTickitArray().size(), 1u);
    EXPECT_EQ(list->listTickitArray()[0]->idTickit(), "58");
    // The row is taken out of the array in place; a reload would have made this two.
    EXPECT_EQ(requestsTo("KPI_GetListTicket").size(), 1u);
}

// The status picks the editor's mode: 5 opens it as "View", 3 as "update". The strings are
// compared exactly, including the capital in one and not in the other.
TEST_F(KpiTest, TicketRowsOpenTheEditorInTheModeOfTheirStatus) {
    storeUser("2");
    backend.on("POST", kKpiTicketList, kpitest::answer(std::vector<json>{kpitest::row("5", "5"), kpitest::row("3", "3")}));
    backend.onGetPrefix(std::string(kpitest::kBase) + "KPI_GetTicketDetail/5", kpitest::answer(kpitest::ticket("5", "5")));
    backend.onGetPrefix(std::string(kpitest::kBase) + "KPI_GetTicketDetail/3", kpitest::answer(kpitest::ticket("3", "3")));
    backend.onGetPrefix(std::string(kpitest::kBase) + "KPI_OptionRes", kpitest::answer(json::array()));
    // Each pass shows a new list because the previous one ended with the editor on top.
    for (const auto& [text, mode] : std::vector<std::pair<std::string, std::string>>{{"KPI-5", "View"}, {"KPI-3", "update"}}) {
        auto list = kpiListScreen(false);
        show(list);
        settle();
        ASSERT_TRUE(driver.selectRowWithText(text));
        settle();
        auto editor = std::dynamic_pointer_cast<UpdateWorkKPIUserController>(topScreen());
        ASSERT_NE(editor, nullptr) << text;
        EXPECT_EQ(editor->actionType(), mode);
        // Coming from the ticket list, the editor is expected to find the rating flag off.
        EXPECT_FALSE(KpiDefaults::flag(KpiDefaults::kViewRating));
    }
}

TEST_F(KpiTest, RatedRowsOpenTheRatingScreenAfterTheirStoredRating) {
    storeUser("2");
    backend.on("POST", kKpiRatingList,
               kpitest::answer(std::vector<json>{kpitest::row("4", "4"), kpitest::row("5", "5"), kpitest::row("3", "3")}));
    // One canned answer serves every ticket id under this prefix, so the content cannot tell which
    // ticket was asked for; the path checked at the end does.
    backend.onGetPrefix(std::string(kpitest::kBase) + "KPI_GetTicketRatingDetail",
                        kpitest::answer(json{{"id", 4}, {"ratingReason", "Thiếu biên bản"}, {"ratingStatus", 4}}));
    auto list = kpiListScreen(true);
    show(list);
    waitForRequests(1);
    // Status 3 has no rating yet, so the screen opens with a null rating object and without a
    // detail request.
    ASSERT_TRUE(driver.selectRowWithText("KPI-3"));
    settle();
    auto rating = std::dynamic_pointer_cast<RatingJobKPIController>(topScreen());
    ASSERT_NE(rating, nullptr);
    EXPECT_EQ(rating->rattingObject(), nullptr);
    EXPECT_TRUE(requestsTo("KPI_GetTicketRatingDetail").empty());
    for (const auto& text : {"KPI-4", "KPI-5"}) {
        // Going back to the list between picks lets the same loaded rows be used again, and makes
        // the screen found on top a newly opened one.
        navigation->popToRootViewControllerAnimated(false);
        settle();
        ASSERT_TRUE(driver.selectRowWithText(text));
        settle();
        rating = std::dynamic_pointer_cast<RatingJobKPIController>(topScreen());
        ASSERT_NE(rating, nullptr) << text;
        ASSERT_NE(rating->rattingObject(), nullptr);
        EXPECT_EQ(rating->rattingObject()->ratingReason(), "Thiếu biên bản");
    }
    // Tickets 4 and 5 asked for their rating once each, ticket 3 did not.
    EXPECT_EQ(requestsTo("KPI_GetTicketRatingDetail").size(), 2u);
    EXPECT_EQ(requestsTo("KPI_GetTicketRatingDetail").back().path,
              std::string(kpitest::kBase) + "KPI_GetTicketRatingDetail/5");
}

TEST_F(KpiTest, FilterOfTheTicketListShowsTheDefaultsAndSendsACopyAtConfirm) {
    storeUser("2");
    backend.on("POST", kKpiTicketList, kpitest::answer(json::array()));
    backend.onGetPrefix(std::string(kpitest::kBase) + "KPI_OptionRes/status",
                        kpitest::answer(kpitest::options({{"3", "Chờ đánh giá"}, {"5", "Đạt"}})));
    auto list = kpiListScreen(false);
    show(list);
    waitForRequests(1);
    // Opens the filter form, which the list holds on to, so the test can reach both the form's
    // model and the list's.
    list->rightSideMenuButtonPressed();
    settle();
    auto form = list->filterListTickitViewController();
    ASSERT_NE(form, nullptr);
    // In the ticket list the e-mail is fixed to the user's own: the button shows it but cannot be
    // pressed.
    EXPECT_FALSE(form->emailButton()->isEnabled());
    EXPECT_EQ(form->emailButton()->currentTitle(), kpitest::kOwnEmail);
    EXPECT_EQ(form->statusButton()->currentTitle(), "Chọn trạng thái");
    // Confirming with no status picked is refused with an alert, and no list request goes out.
    ASSERT_TRUE(driver.tap("fitterButton"));
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng kiểm tra lại thông tin");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(driver.tap("statusButton"));
    // Requests are counted over all paths: 1 is the list, 2 the status options, 3 the list again
    // with the filter.
    waitForRequests(2);
    EXPECT_EQ(requestsTo("KPI_OptionRes").at(0).path, std::string(kpitest::kBase) + "KPI_OptionRes/status/1");
    ASSERT_TRUE(driver.selectRowWithText("Chờ đánh giá"));
    settle();
    ASSERT_TRUE(driver.tap("fitterButton"));
    waitForRequests(3);
    auto sent = json::parse(requestsTo("KPI_GetListTicket").back().body);
    // The option's id is the string "3", but the filter sends it as a number. The page starts
    // again at "1", since earlier pages belong to another filter.
    EXPECT_EQ(sent["status"], json(3));
    EXPECT_EQ(sent["email"], json(kpitest::kOwnEmail));
    EXPECT_EQ(sent["pageNum"], json("1"));
    // Confirming also stores the filter where FilterTickitModel::kept finds it, beyond this list
    // object.
    ASSERT_NE(FilterTickitModel::kept(), nullptr);
    // A pick in a form that is then cancelled leaves the list's filter alone.
    EXPECT_NE(list->filterModel(), form->filterModel());
    // Changing the form's model after confirming stands for a later pick: the form now has 5, the
    // list still 3. With one shared object both would read 5.
    form->filterModel()->setStatusId(5);
    EXPECT_EQ(list->filterModel()->statusId(), 3);
}

TEST_F(KpiTest, ASlowTicketDeleteIsOneSubmissionUntilItsOutcomeIsRead) {
    storeUser("2");
    const std::string remove = std::string(kpitest::kBase) + "KPI_DeleteTicket";
    backend.on("POST", kKpiTicketList, kpitest::answer(std::vector<json>{kpitest::row("57", "1"), kpitest::row("58", "3")}));
    backend.on("POST", remove, kpitest::answer(nullptr, "0", "Đã xoá phiếu"));
    auto list = kpiListScreen(false);
    show(list);
    waitForRequests(1);
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();

    // The row describes one submission to the shared check: which path is held, how to send, how
    // to try a second time, and what the outcome looks like.
    testenv::SubmissionRow row;
    row.name = "KPI ticket delete";
    row.heldPath = remove;
    // Sending goes the user's way, through the question and its agreeing button, because
    // deleteData by itself only asks.
    row.send = [&] {
        list->deleteData(0);
        settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    };
    // The second try skips the question and calls the delete directly with the same id and row.
    // What has to stop it is therefore the send itself, not an alert in the way.
    row.sendAgain = [&] { list->deleteTickitWithTickitId("57", 0); };
    row.outcome = "Đã xoá phiếu";
    row.afterOutcome = [&] {
        EXPECT_EQ(requestsTo("KPI_DeleteTicket").size(), 1u);
        // Looks for the id instead of counting rows, so removing ticket 58 by mistake would not
        // pass.
        for (const auto& kept : list->listTickitArray()) EXPECT_NE(kept->idTickit(), "57") << "the row is gone";
    };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

// The ticket delete as a send read by the shared answer check: every answer
// shows one outcome at a time, the check's own alert and the re-sign-in
// prompt included, and the submission lasts until the last is answered.
namespace {
// The fixture joins the KPI set-up with a parameter, so every kind of answer runs as its own test
// with its own backend and screen.
class KpiTicketDeleteAnswerTest : public KpiTest, public ::testing::WithParamInterface<testenv::SendAnswer> {};

const std::string kKpiTicketDelete = std::string(kpitest::kBase) + "KPI_DeleteTicket";

// The shared KPI answers are built around this delete's success text, which is the outcome an
// accepted send has to show.
std::vector<testenv::SendAnswer> ticketDeleteAnswers() { return kpitest::sendAnswers("Đã xoá phiếu"); }
}  // namespace

TEST_P(KpiTicketDeleteAnswerTest, ShowsOneOutcomeAtATime) {
    const auto& c = GetParam();
    storeUser("2");
    backend.on("POST", kKpiTicketList, kpitest::answer(std::vector<json>{kpitest::row("57", "1")}));
    backend.on("POST", kKpiTicketDelete, c.answer);
    // Signing in again is set to succeed, so a "session lost" case can go past the prompt instead
    // of stopping there.
    backend.on("POST", std::string(kpitest::kBase) + "Login", testenv::signInAccepted());
    auto list = kpiListScreen(false);
    show(list);
    waitForRequests(1);  // the list's load
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    testenv::expectOutcomesInTurn({backend, driver, *container}, kKpiTicketDelete,
                                  [&] {
                                      // An ASSERT inside a lambda returns from the lambda alone,
                                      // so a failed press ends this step but not the calling
                                      // check.
                                      list->deleteData(0);
                                      settle();
                                      ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
                                  },
                                  c.outcomes);
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, KpiTicketDeleteAnswerTest, ::testing::ValuesIn(ticketDeleteAnswers()),
                         testenv::sendAnswerName);

// The ticket delete answered "session lost" while a tapped banner waits,
// the session then given up: "Huỷ" on the prompt, or three sign-ins again
// each answered "session lost" and "Đồng ý". The sign-in screen is on top
// and stays there; the banner opens nothing.
namespace {
// One way of giving up the session: signIns answers the successive Login posts, and alerts lists
// each expected text with the button to press on it, in order.
struct KpiGivingUp {
    const char* name;
    std::vector<FakeResponse> signIns;
    std::vector<testenv::ShownOutcome> alerts;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name instead
    // of the object's raw bytes.
    friend void PrintTo(const KpiGivingUp& c, std::ostream* out) { *out << c.name; }
};

class KpiTicketDeleteGivenUpTest : public KpiTest, public ::testing::WithParamInterface<KpiGivingUp> {};

std::vector<KpiGivingUp> kpiGivingUp() {
    const char* failed = "Đăng nhập thất bại ! \nVui lòng đăng nhập lại";
    const char* retryFailed = "Tự động đăng nhập thất bại ! \nVui lòng đăng nhập lại để tiếp tục sử dụng!";
    auto lost = [] { return kpitest::answer(nullptr, "3", "Hết phiên làm việc"); };
    // In the second case each "Thử Lại" leads to one sign-in: the delete's prompt starts the
    // first, and the two failure alerts start the second and third. When the third is lost too,
    // the last alert offers "Đồng ý" instead of another try, so three sign-ins make four alerts.
    return {
        {"Cancel", {}, {{"Hết phiên làm việc", "Huỷ"}}},
        {"ThreeSignInsLost",
         {lost(), lost(), lost()},
         {{"Hết phiên làm việc", "Thử Lại"},
          {retryFailed, "Thử Lại"},
          {retryFailed, "Thử Lại"},
          {failed, "Đồng ý"}}},
    };
}
}  // namespace

TEST_P(KpiTicketDeleteGivenUpTest, TheSignInScreenStaysAndTheHeldBannerOpensNothing) {
    const auto& c = GetParam();
    storeUser("2");
    backend.on("POST", kKpiTicketList, kpitest::answer(std::vector<json>{kpitest::row("57", "1")}));
    backend.on("POST", kKpiTicketDelete, kpitest::answer(nullptr, "3", "Hết phiên làm việc"));
    // The "Cancel" case has no sign-in answers because pressing "Huỷ" asks for none, so no Login
    // reply is set up.
    if (!c.signIns.empty()) backend.on("POST", std::string(kpitest::kBase) + "Login", c.signIns);
    auto list = kpiListScreen(false);
    show(list);
    waitForRequests(1);  // the list's load
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    testenv::expectSessionGivenUp({backend, driver, *container}, kKpiTicketDelete,
                                  [&] {
                                      list->deleteData(0);
                                      settle();
                                      ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
                                  },
                                  c.alerts);
}

// These names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores; a new case needs a name without spaces.
INSTANTIATE_TEST_SUITE_P(EachWay, KpiTicketDeleteGivenUpTest, ::testing::ValuesIn(kpiGivingUp()),
                         [](const ::testing::TestParamInfo<KpiGivingUp>& info) { return std::string(info.param.name); });

// The session given up ("Huỷ" on the probe's prompt) while a ticket is
// being deleted: the sign-in screen takes typing and signs in at once; the
// delete's own answer shows once the sign-in screen has gone, or, answered
// "session lost", ends the send with nothing shown and the row kept in the
// list, to be deleted again.
TEST_F(KpiTest, ADeleteOfASessionGivenUpLetsTheSignInScreenInAndShowsItsOutcomeAfter) {
    storeUser("2");
    struct Case {
        const char* name;
        FakeResponse answer;
        std::string outcome;  // "" for "session lost"
        bool removed;
    };
    const std::vector<Case> cases = {
        {"accepted", kpitest::answer(nullptr, "0", "Đã xoá phiếu"), "Đã xoá phiếu", true},
        {"answered session lost", kpitest::answer(nullptr, "3", "Hết phiên làm việc"), "", false},
    };
    // Gives the ids in row order, so one comparison checks which rows are left and how they are
    // ordered.
    auto shownIds = [](const std::shared_ptr<ListTickitKPIController>& list) {
        std::vector<std::string> ids;
        for (const auto& kept : list->listTickitArray()) ids.push_back(kept->idTickit());
        return ids;
    };
    for (const auto& c : cases) {
        // Two answers times two values of signInFirst make four passes through one fixture, so
        // each pass has to reset what the one before changed.
        for (bool signInFirst : {false, true}) {
            const auto both = kpitest::answer(std::vector<json>{kpitest::row("57", "1"), kpitest::row("58", "1")});
            const auto rest = kpitest::answer(std::vector<json>{kpitest::row("58", "1")});
            // An earlier pass may have left the list answering with ticket 58 alone; without this
            // the new list would open without the row to delete.
            backend.on("POST", kKpiTicketList, both);
            backend.on("POST", kKpiTicketDelete, c.answer);
            // Starts the count at zero for this pass; otherwise the wait for the list's load would
            // be met by old requests and the check for one delete would count earlier ones.
            backend.clearRequests();
            auto list = kpiListScreen(false);
            show(list);
            waitForRequests(1);  // the list's load
            auto container = testenv::putInSideMenu(*window, navigation);
            settle();
            auto confirm = [&] {
                list->deleteData(0);
                settle();
                ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
            };
            testenv::SubmissionRow row;
            row.name = std::string("KPI ticket delete, ") + c.name;
            row.heldPath = kKpiTicketDelete;
            row.outcome = c.outcome;
            row.send = [&] {
                // A fatal failure inside confirm leaves only confirm, so it is checked here to
                // stop before the list's answer is changed for a delete that did not go.
                ASSERT_NO_FATAL_FAILURE(confirm());
                // The list as the service holds it once the delete reached
                // it: a reload (the list appears again as the sign-in screen
                // goes) has the row only while it was not deleted.
                if (c.removed) backend.on("POST", kKpiTicketList, rest);
            };
            row.afterOutcome = [&] {
                auto deletes = requestsTo("KPI_DeleteTicket");
                ASSERT_EQ(deletes.size(), 1u) << "one copy went";
                EXPECT_EQ(json::parse(deletes[0].body)["id"], json("57"));
                // The delete's late answer must not start a sign-in of its own: no request to
                // Login is expected here.
                EXPECT_TRUE(requestsTo("Login").empty()) << "no sign-in again";
                if (c.removed) {
                    EXPECT_EQ(shownIds(list), std::vector<std::string>{"58"}) << "the row is gone";
                    return;
                }
                // Nothing is lost: the row stays, and deleting it again goes.
                EXPECT_EQ(shownIds(list), (std::vector<std::string>{"57", "58"}));
                // Replaces the "session lost" answer, so that the second delete of the same row
                // succeeds.
                backend.on("POST", kKpiTicketDelete, kpitest::answer(nullptr, "0", "Đã xoá phiếu"));
                ASSERT_NO_FATAL_FAILURE(confirm());
                // From here a reload gives ticket 58 alone, matching a service that has now
                // carried out the delete.
                backend.on("POST", kKpiTicketList, rest);
                ASSERT_NO_FATAL_FAILURE(testenv::expectAlertOnTopAlone(driver, "Đã xoá phiếu", " again"));
                ASSERT_TRUE(driver.pressAlertButton("OK"));
                settle();
                // Two in this pass: the one answered "session lost" and the repeat.
                EXPECT_EQ(requestsTo("KPI_DeleteTicket").size(), 2u);
                EXPECT_EQ(shownIds(list), std::vector<std::string>{"58"});
            };
            // The callbacks in row capture this pass's locals by reference, so they may run only
            // before the loop body ends.
            testenv::expectSendOfAGivenUpSession({backend, driver, *container}, row, signInFirst);
        }
    }
}
