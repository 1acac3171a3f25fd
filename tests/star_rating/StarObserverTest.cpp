// Step 6 read-only and the observer's confirmation.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/registries/ShareData.h"
#include "foundation/utilities/ShareFunctions.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/ScreenFactory.h"
#include "star_rating/POPStarRateStep6ViewController.h"
#include "tests/star_rating/StarTestSupport.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Pushes the step 6 screens over a plain root and works them through their buttons, alerts and
// text field against a scripted service. An answer passes through a comment check, a confirming
// alert and a short delay before its request leaves, so the tests press OK, advance the clock and
// then pump until the request or the next alert appears. Whether the root is on top again tells a
// finished answer from a refused one. The last two tests also place the navigation in a side menu,
// which the shared submission checks need.
class StarObserverTest : public StarTest {
protected:
    // Kept so a test can tell whether the step screen was left: after a success this object is on
    // top again.
    std::shared_ptr<UIViewController> root;

    // Builds a new root and stack on each call, so a test that loops over cases never meets the
    // screens of the case before. Rating data that a screen shows must be in state() before this
    // call.
    template <class Screen>
    std::shared_ptr<Screen> openOverRoot(const std::string& nib) {
        root = std::make_shared<UIViewController>();
        show(root);
        auto screen = ScreenFactory::loadNibAs<Screen>(nib);
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
};

}  // namespace

TEST_F(StarObserverTest, TheObserversAnswerNeedsACommentAndSendsTheLastVerdictChosen) {
    backend.on("PUT", "/apis/starpop/starPopStep", startest::answer("0", "Đã gửi ý kiến"));
    state()->setHeaderValue("code", "SQ-1");
    openOverRoot<POPStarRateStep6ConfirmViewController>("POPStarRateStep6ConfirmViewController");
    // The comment is still empty, so the tap ends in a request for a note and not in the
    // confirming alert.
    ASSERT_TRUE(driver.tap("bt_Agree"));
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng nhập ghi chú");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(driver.typeText("tv_comment", "Chưa đúng"));
    ASSERT_TRUE(driver.tap("bt_Agree"));
    EXPECT_EQ(alertText(), "Thông Báo / Xác nhận đồng ý với ý kiến đánh giá");
    // The cancelled "agree" must leave nothing behind: the later "disagree" has to send "2", not
    // the "1" of this first choice.
    ASSERT_TRUE(driver.pressAlertButton("Cancel"));
    settle();
    EXPECT_TRUE(backend.requests().empty()) << "Cancel sends nothing";
    ASSERT_TRUE(driver.tap("bt_DisAgree"));
    EXPECT_EQ(alertText(), "Thông Báo / Xác nhận không đồng ý với ý kiến đánh giá");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    Clock::advance(0.4);  // the answer goes 0.3 s later
    // Waits for the request itself; the settling that follows lets its answer come in and the
    // outcome alert appear.
    ASSERT_TRUE(testenv::pumpUntil([&] { return !backend.requestsTo("PUT", "/apis/starpop/starPopStep").empty(); }));
    settle();
    json body = json::parse(backend.lastRequest().body);
    EXPECT_EQ(body["code"], "SQ-1");
    EXPECT_EQ(body["step6"]["confirmed"], "2");
    EXPECT_EQ(body["step6"]["comment"], "Chưa đúng");
    EXPECT_EQ(body["step6"]["title"], "V. Ý kiến của nhân viên quan sát");
    // The conversion throws if the field is missing or not a string, which fails the test here.
    std::string date = body["step6"]["createDate"];
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}/\d{2}/\d{2})"))) << date;
    EXPECT_EQ(date, POPStarRateStep6ConfirmViewController::today());
    EXPECT_EQ(alertText(), "Thông Báo / Đã gửi ý kiến");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(StarObserverTest, ARefusedAnswerShowsTheMessageAndKeepsTheComment) {
    backend.on("PUT", "/apis/starpop/starPopStep", startest::answer("4", "Đánh giá đã đóng"));
    auto screen = openOverRoot<POPStarRateStep6ConfirmViewController>("POPStarRateStep6ConfirmViewController");
    // A single blank counts as a comment: it passes the check for an empty note and is sent
    // untrimmed, as the body shows further down.
    ASSERT_TRUE(driver.typeText("tv_comment", " "));
    ASSERT_TRUE(driver.tap("bt_Agree"));
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    Clock::advance(0.4);
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(alertText(), "Thông Báo / Đánh giá đã đóng");
    EXPECT_EQ(json::parse(backend.lastRequest().body)["step6"]["comment"], " ");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->tv_comment()->text(), " ");
    // The verdict stays on the screen beside the comment, "1" being "agree".
    EXPECT_EQ(screen->confirmed(), "1");
}

// The service's usual answer, code "0" without a message (or "(null)"),
// reads as a success, and an empty refusal as the service's refusal; one
// request each.
TEST_F(StarObserverTest, AnAnswerWithoutAMessageSaysWhatHappened) {
    struct Case {
        std::string code, message, alert;
        // Whether OK on the outcome alert returns to the root.
        bool leaves;
    };
    // The alert of a refusal without a message is built around the code, so "4" appears in it as
    // "(mã 4)".
    const std::vector<Case> cases = {
        {"0", "", "Thông Báo / Thực hiện thành công.", true},
        {"0", "(null)", "Thông Báo / Thực hiện thành công.", true},
        {"4", "", "Thông Báo / Dịch vụ từ chối yêu cầu (mã 4).", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + c.code + ", \"" + c.message + "\"");
        // Without this the count of one request below would include those of earlier cases.
        backend.clearRequests();
        backend.on("PUT", "/apis/starpop/starPopStep", startest::answer(c.code, c.message));
        openOverRoot<POPStarRateStep6ConfirmViewController>("POPStarRateStep6ConfirmViewController");
        ASSERT_TRUE(driver.typeText("tv_comment", "Đạt"));
        ASSERT_TRUE(driver.tap("bt_Agree"));
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        Clock::advance(0.4);
        ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
        EXPECT_EQ(alertText(), c.alert);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
        EXPECT_EQ(backend.requestsTo("PUT", "/apis/starpop/starPopStep").size(), 1u) << "sent once";
        // Checks both directions at once: a success must leave the screen and a refusal must not.
        EXPECT_EQ(navigation->topViewController() == root, c.leaves);
        window->setRootViewController(nullptr);
    }
}

TEST_F(StarObserverTest, TheReadOnlyStepShowsTheVerdictOfTheRating) {
    struct Case {
        // A JSON null stands for a rating that has no step 6 at all.
        json step6;
        std::string comment;
        std::string verdict;
    };
    // "2", "1" and "0" each have their own text. The number 7 is neither a string nor a known
    // verdict, so the verdict stays empty while the comment "B" is still shown.
    const std::vector<Case> cases = {
        {{{"comment", "Tốt"}, {"confirmed", "2"}}, "Tốt", "Không đồng ý"},
        {{{"comment", "A"}, {"confirmed", "1"}}, "A", "Đồng ý"},
        {{{"comment", ""}, {"confirmed", "0"}}, "", "Chưa ý kiến"},
        {{{"comment", "B"}, {"confirmed", 7}}, "B", ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step6.dump());
        // Null becomes an empty optional, not a JSON null held in the state. It is set before the
        // screen opens because the screen takes its texts from there.
        state()->setDictStep6(c.step6.is_null() ? std::nullopt : std::optional<json>(c.step6));
        auto screen = openOverRoot<POPStarRateStep6ViewController>("POPStarRateStep6ViewController");
        EXPECT_EQ(screen->tv_comment()->text(), c.comment);
        EXPECT_EQ(screen->lb_confirmFromObserver()->text(), c.verdict);
        EXPECT_FALSE(screen->tv_comment()->isEditable());
        window->setRootViewController(nullptr);
    }
}

TEST_F(StarObserverTest, ASlowAnswerIsOneSubmissionUntilItsOutcomeIsRead) {
    backend.on("PUT", "/apis/starpop/starPopStep", startest::answer("0", "Đã gửi ý kiến"));
    state()->setHeaderValue("code", "SQ-2");
    openOverRoot<POPStarRateStep6ConfirmViewController>("POPStarRateStep6ConfirmViewController");
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    ASSERT_TRUE(driver.typeText("tv_comment", "Đúng"));

    testenv::SubmissionRow row;
    row.name = "observer confirmation";
    row.heldPath = "/apis/starpop/starPopStep";
    // An ASSERT inside this lambda leaves the lambda alone; the check that calls it carries on.
    row.send = [&] {
        ASSERT_TRUE(driver.tap("bt_DisAgree"));
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        Clock::advance(0.4);  // the answer goes 0.3 s later
    };
    // The tap must be refused. The clock then moves past the 0.3 s delay, so a second answer that
    // had slipped through would have left by the time the requests are counted.
    row.sendAgain = [&] {
        testenv::expectRefusedBySubmission(driver.tap("bt_DisAgree"), "\"Không đồng ý\" tapped again");
        Clock::advance(0.4);
        testenv::drain();
    };
    row.outcome = "Đã gửi ý kiến";
    // The screen may go only once the outcome has been read.
    row.afterOutcome = [&] { EXPECT_EQ(navigation->topViewController(), root); };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

// The observer's answer found the session lost: the sign-in is offered as
// on step 5, and given up by "Đăng nhập" while a tapped banner waits, the
// sign-in screen is on top and stays there, the banner opening nothing.
TEST_F(StarObserverTest, AnAnswerWhoseSessionIsLostOffersTheSignIn) {
    // Code "3" means a lost session. The service's own text "Hết phiên" is not shown; the alert
    // carries the app's wording.
    backend.on("PUT", "/apis/starpop/starPopStep", startest::answer("3", "Hết phiên"));
    state()->setHeaderValue("code", "SQ-2");
    openOverRoot<POPStarRateStep6ConfirmViewController>("POPStarRateStep6ConfirmViewController");
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();
    ASSERT_TRUE(driver.typeText("tv_comment", "Đúng"));
    // Used twice: called here for the round ended by Cancel, then handed to the shared check for
    // the round given up by "Đăng nhập".
    auto send = [&] {
        ASSERT_TRUE(driver.tap("bt_Agree"));
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        Clock::advance(0.4);  // the answer goes 0.3 s later
    };
    send();
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(alertText(), "Thông Báo / Mất session, vui lòng đăng nhập lại!");
    EXPECT_EQ(driver.topAlert()->buttons, (std::vector<std::string>{"Đăng nhập", "Cancel"}));
    ASSERT_TRUE(driver.pressAlertButton("Cancel"));
    settle();
    // Cancel must end the submission, or the second round's tap would be refused as a repeat.
    EXPECT_FALSE(Submission::isRunning());

    // The last argument pairs the text of the expected alert with the button to press on it.
    testenv::expectSessionGivenUp({backend, driver, *container}, "/apis/starpop/starPopStep", send,
                                  {{"Mất session, vui lòng đăng nhập lại!", "Đăng nhập"}});
}
