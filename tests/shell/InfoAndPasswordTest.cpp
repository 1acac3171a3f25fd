// The information screen and the password change it leads to.
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/records/UserRecords.h"
#include "foundation/utilities/AlertTexts.h"
#include "platform/simulator/Simulator.h"
#include "platform/core/Dispatch.h"
#include "shell/ChangePasswordViewController.h"
#include "shell/InfoViewController.h"
#include "shell/LeftMenuViewController.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/HangUpServer.h"
#include "tests/support/SubmissionChecks.h"

namespace {

// The base of the tests below. It brings the application to the information screen by an automatic
// sign-in, and offers the steps that the password tests share.
class InfoScreenTest : public ShellTest {
protected:
    // Signs in as a user of that kind of account; the main navigation then
    // shows the information screen.
    void signInAs(const std::string& insideAccount) {
        // The stored password ends in a space on purpose. Tests further down expect it unchanged
        // in the request and in the store, so trimming it anywhere would fail them.
        storeCredentials("tech01", "old pass ");
        answerVersion("1");
        answerLogin({FakeResponse::json(FakeBackend::envelope("0", "", loginResult("tech01", insideAccount)))});
        answerMenu("0", "[]");
        // The answers have to be in place before this call, since the launch runs the version
        // check, signs in with the stored credentials and loads the menu without further input.
        launch();
        ASSERT_TRUE(waitUntil([this] { return std::dynamic_pointer_cast<InfoViewController>(centreTop()) != nullptr; }));
    }
    // Null whenever another screen is on top of the centre, which the waits use to see whether the
    // application has arrived here.
    std::shared_ptr<InfoViewController> info() const { return std::dynamic_pointer_cast<InfoViewController>(centreTop()); }
    // The password change's three fields, typed.
    void fill(const std::string& current, const std::string& fresh, const std::string& confirm) {
        // Replaces the text and does not append to it, so the helper can be used again on fields
        // that still hold the values of the case before.
        ASSERT_TRUE(driver.replaceText("txtCurrentPass", current));
        ASSERT_TRUE(driver.replaceText("txtNewPass", fresh));
        ASSERT_TRUE(driver.replaceText("txtConfirmPass", confirm));
    }
    // While the change is out, the two-hour probe finds the session lost and
    // the person gives it up ("Huỷ" on its prompt).
    void giveUpTheSessionWhileTheChangeIsOut() {
        // The code "3" is the service's answer for a lost session. The probe is called directly,
        // so the test need not wait for its timer.
        answerMenu("3", "[]");
        delegate->getMenu();
        // The prompt for a lost session has two buttons while an outcome has one, so counting them
        // makes sure the right alert is open before "Huỷ" is pressed.
        ASSERT_TRUE(waitUntil([this] { return driver.topAlert() && driver.topAlert()->buttons.size() == 2; }));
        ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    }
};

TEST_F(InfoScreenTest, PasswordChangeIsOfferedOnlyToInsideAccounts) {
    struct Case {
        const char* insideAccount;
        bool hidden;
    };
    // The button is shown for "0" and for an empty value, and hidden for "1" and "2". The rule is
    // therefore not a plain test for "1": other filled values hide it too.
    for (auto c : {Case{"1", true}, Case{"0", false}, Case{"", false}, Case{"2", true}}) {
        SCOPED_TRACE(c.insideAccount);
        // Every case launches the application anew within one test, so the platform and the shared
        // data are reset first. Otherwise the session and screens of the case before would still
        // be there.
        PlatformTestSupport::reset();
        ShareData::resetForTesting();
        signInAs(c.insideAccount);
        EXPECT_EQ(info()->btnChangePass()->isHidden(), c.hidden);
        EXPECT_EQ(driver.exists("btnChangePass"), !c.hidden);
        backend.clearRequests();
    }
}

TEST_F(InfoScreenTest, ShowsVersionDeviceAndSystem) {
    // Set before the launch, so the value is already in place when the screen fills its labels.
    UIDevice::currentDevice().setSystemVersion("12.4");
    signInAs("0");
    auto screen = info();
    EXPECT_EQ(screen->title(), "Thông tin ứng dụng");
    EXPECT_EQ(screen->lblVersion()->text(), "Phiên Bản: 1.0");
    EXPECT_EQ(screen->lblIMEI()->text(), UIDevice::currentDevice().identifierForVendor());
    EXPECT_EQ(screen->lblIOSVersion()->text(), "12.4");
    EXPECT_FALSE(screen->lblCopyright()->text().empty());
    ASSERT_TRUE(driver.tap("btnCopyImei"));
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), screen->lblIMEI()->text());
}

TEST_F(InfoScreenTest, ContactLabelsAreLinks) {
    signInAs("0");
    auto screen = info();
    auto link = screen->phoneSupport1()->attributedText();
    ASSERT_TRUE(link.has_value());
    // Checked before the first run is read below, as taking the front of an empty list is
    // undefined.
    ASSERT_FALSE(link->runs().empty());
    EXPECT_TRUE(link->runs().front().underline);
    EXPECT_EQ(link->fontAtIndex(0), UIFont::systemFontOfSize(14));
    EXPECT_EQ(link->foregroundColorAtIndex(0), UIColor::blueColor());

    ASSERT_TRUE(driver.tap("phoneCallLable"));
    ASSERT_TRUE(driver.tap("mailLable"));
    // The list holds the opened addresses in the order of the two taps. The mail address carries
    // an empty subject and body.
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(),
              (std::vector<std::string>{"telprompt://02873000001",
                                        "mailto:hotro.hatang@operator.invalid?subject=&body="}));
}

// Spaces and tabs are dropped from a phone number, so " 0900 000\t001 " becomes 0900000001. A
// number of blanks only, or one holding "<" and ">", gives no address. In a mail address the
// characters outside ASCII are escaped byte by byte as UTF-8, so "ỗ" becomes %E1%BB%97, a space
// becomes %20 and the "@" stays.
TEST_F(InfoScreenTest, AddressesOfTheLinks) {
    EXPECT_EQ(InfoViewController::phoneAddress(" 0900 000\t001 "), "telprompt://0900000001");
    EXPECT_EQ(InfoViewController::phoneAddress("   "), std::nullopt);
    EXPECT_EQ(InfoViewController::phoneAddress("09<00>"), std::nullopt);
    EXPECT_EQ(InfoViewController::mailAddress("hỗ trợ@x.vn"),
              "mailto:h%E1%BB%97%20tr%E1%BB%A3@x.vn?subject=&body=");
    EXPECT_EQ(InfoViewController::mailAddress(""), std::nullopt);
}

TEST_F(InfoScreenTest, MenuButtonTogglesTheSideMenu) {
    signInAs("0");
    auto item = driver.findBarButton("ic_menu_left");
    ASSERT_TRUE(item);
    ASSERT_TRUE(driver.tap("ic_menu_left"));
    EXPECT_EQ(container()->menuState(), SideMenuStateLeftMenuOpen);
}

// Starts on the information screen and opens the password change by its button, as a person would.
class ChangePasswordTest : public InfoScreenTest {
protected:
    void openChangePassword() {
        signInAs("0");
        ASSERT_TRUE(driver.tap("btnChangePass"));
        ASSERT_TRUE(waitUntil([this] { return screen() != nullptr; }));
    }
    // Null as soon as the password screen is no longer on top, so the same call serves to check
    // that it has opened and that it has stayed.
    std::shared_ptr<ChangePasswordViewController> screen() const {
        return std::dynamic_pointer_cast<ChangePasswordViewController>(centreTop());
    }
};

// Each case passes the checks before its own and fails at the next one. In {"a", "a", "c"} the new
// password equals the old and also differs from its confirmation, and the first of these is
// reported. {"a", "b", "B"} shows that the comparison minds upper and lower case.
TEST_F(ChangePasswordTest, FieldChecksInTheirOrder) {
    struct Case {
        std::string current, fresh, confirm, message;
    };
    std::vector<Case> cases = {
        {"", "", "", "Vui lòng nhập mật khẩu hiện tại!"},
        {"a", "", "", "Vui lòng nhập mật khẩu mới!"},
        {"a", "b", "", "Vui lòng confirm mật khẩu mới!"},
        {"a", "a", "c", "Mật khẩu mới và cũ không được trùng nhau!"},
        {"a", "b", "B", "Nhập lại mật khẩu mới không chính xác!"},
    };
    openChangePassword();
    EXPECT_EQ(screen()->title(), "Đổi mật khẩu");
    for (auto& c : cases) {
        SCOPED_TRACE(c.message);
        fill(c.current, c.fresh, c.confirm);
        ASSERT_TRUE(driver.tap("btnFinish"));
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert.has_value());
        EXPECT_EQ(alert->title, "Thông Báo");
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"OK"}));
        ASSERT_TRUE(driver.pressAlertButton("OK"));
    }
    // Any request sent by mistake gets time to arrive before the count is expected to be 0.
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(requestCountTo("POST", op("ChangePassword")), 0u);
}

TEST_F(ChangePasswordTest, SuccessStoresTheNewPasswordAndClosesOnOK) {
    openChangePassword();
    backend.on("POST", op("ChangePassword"),
               FakeResponse::json(FakeBackend::envelope("0", "Đổi mật khẩu thành công")));
    fill("old pass ", "new pass", "new pass");
    ASSERT_TRUE(driver.tap("btnFinish"));
    ASSERT_TRUE(waitForRequestsTo("POST", op("ChangePassword"), 1));
    auto body = nlohmann::json::parse(backend.requestsTo("POST", op("ChangePassword"))[0].body);
    // The old password keeps its trailing space on the way to the service. Both sides are parsed
    // JSON, so the order of the keys does not matter.
    EXPECT_EQ(body, (nlohmann::json{{"oldPassword", "old pass "}, {"newPassword", "new pass"}}));
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->message, "Đổi mật khẩu thành công");
    // With the outcome still open the screen is in place, but the new password is already stored.
    // Storing does not wait for OK, closing does.
    EXPECT_TRUE(screen());
    EXPECT_EQ(VeveHelper::getUserDefaultInfo()->password(), "new pass");
    EXPECT_EQ(VeveHelper::getUserDefaultInfo()->username(), "tech01");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(waitUntil([this] { return std::dynamic_pointer_cast<InfoViewController>(centreTop()) != nullptr; }));
}

// After a code other than "0" the stored password must remain the old one. Storing the refused one
// would break the next automatic sign-in.
TEST_F(ChangePasswordTest, RefusalKeepsTheScreenAndTheFields) {
    openChangePassword();
    backend.on("POST", op("ChangePassword"),
               FakeResponse::json(FakeBackend::envelope("2", "Mật khẩu hiện tại không đúng")));
    fill("wrong", "new pass", "new pass");
    ASSERT_TRUE(driver.tap("btnFinish"));
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->message, "Mật khẩu hiện tại không đúng");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(screen()) << "the screen stays";
    EXPECT_EQ(screen()->txtNewPass()->text(), "new pass");
    EXPECT_EQ(VeveHelper::getUserDefaultInfo()->password(), "old pass ");
}

TEST_F(ChangePasswordTest, AChangeThatGetsNoAnswerSaysSoAndKeepsTheScreenAndTheFields) {
    // A service that reads the request and closes the connection unanswered.
    HangUpServer hangUp([](const HungUpRequest&) -> std::optional<std::string> { return std::nullopt; });
    // Preparing and counting are functions, because each case sets up its own server just before
    // its turn and counts the requests where they arrive.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<size_t()> sent;
        const char* says;
    };
    size_t sentEarlier = 0;  // to the same address, by the cases before
    const char* unreachable = "Kết nối service không thành công. Bạn kiểm tra lại internet nhé.";
    const std::vector<Case> cases = {
        {"hung up",
         [&] { Settings::set(SettingKey::mainServiceBaseUrl, hangUp.baseUrl() + "/DoriDararid.svc"); },
         [&] { return hangUp.requestsTo("POST", op("ChangePassword")).size(); }, unreachable},
        {"timed out",
         [&] {
             // The case before pointed the service at the server that hangs up, so the address is
             // set back to the fake backend.
             Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
             // The answer would come long after the whole exchange's deadline.
             Settings::set(SettingKey::requestDeadlineSeconds, "0.3");
             // The answer is held for 60 seconds against a deadline of 0.3, so the deadline ends
             // the request. The answer itself would be a success, so the stored password would
             // change if it were still accepted.
             backend.on("POST", op("ChangePassword"),
                        FakeResponse::json(FakeBackend::envelope("0", "Đổi mật khẩu thành công")).withDelay(60));
         },
         [&] { return requestCountTo("POST", op("ChangePassword")); }, unreachable},
        {"an error page instead of the service's answer",
         [&] {
             Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
             // The status is 200, so only the body shows that this is not the service's answer.
             // That leads to a different message from the one for a failed connection.
             backend.on("POST", op("ChangePassword"),
                        FakeResponse::text("<html><body><h1>Service Unavailable</h1></body></html>", 200, "text/html"));
             // Read before the tap. The timed-out case has already sent one request to the same
             // path, so after this case the total is 2, and 2 - 1 = 1 is its own.
             sentEarlier = requestCountTo("POST", op("ChangePassword"));
         },
         [&] { return requestCountTo("POST", op("ChangePassword")) - sentEarlier; },
         "Không thấy phản hồi từ server.(Service's busy)"},
    };
    openChangePassword();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        fill("old pass ", "new pass", "new pass");
        ASSERT_TRUE(driver.tap("btnFinish"));
        ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
        auto alert = driver.topAlert();
        EXPECT_EQ(alert->title, "Thông Báo");
        EXPECT_EQ(alert->message, c.says);
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"OK"}));
        EXPECT_EQ(c.sent(), 1u);
        // The progress display must be gone by the time the outcome is shown, as one left behind
        // would stay over the screen.
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        ASSERT_TRUE(screen()) << "the screen stays";
        // All three fields keep their text after a failure, so the person can press btnFinish
        // again without typing the passwords a second time.
        EXPECT_EQ(screen()->txtCurrentPass()->text(), "old pass ");
        EXPECT_EQ(screen()->txtNewPass()->text(), "new pass");
        EXPECT_EQ(screen()->txtConfirmPass()->text(), "new pass");
        EXPECT_EQ(VeveHelper::getUserDefaultInfo()->password(), "old pass ");
    }
}

TEST_F(ChangePasswordTest, BackButtonReturnsToTheInformationScreen) {
    openChangePassword();
    ASSERT_TRUE(driver.tap("ic_prev"));
    ASSERT_TRUE(waitUntil([this] { return std::dynamic_pointer_cast<InfoViewController>(centreTop()) != nullptr; }));
}

// Describes the password change as a row for the shared check: the path whose answer is held, the
// tap that sends it, a second tap that has to be refused, and the outcome to expect. Once that
// outcome has been answered, the new password is stored and the information screen is back.
TEST_F(ChangePasswordTest, ASlowChangeIsOneSubmissionUntilItsOutcomeIsRead) {
    openChangePassword();
    backend.on("POST", op("ChangePassword"),
               FakeResponse::json(FakeBackend::envelope("0", "Đổi mật khẩu thành công")));
    fill("old pass ", "new pass", "new pass");
    testenv::SubmissionRow row;
    row.name = "password change";
    row.heldPath = op("ChangePassword");
    row.send = [&] { ASSERT_TRUE(driver.tap("btnFinish")); };
    row.sendAgain = [&] { testenv::expectRefusedBySubmission(driver.tap("btnFinish"), "the change tapped again"); };
    row.outcome = "Đổi mật khẩu thành công";
    row.afterOutcome = [&] {
        EXPECT_EQ(VeveHelper::getUserDefaultInfo()->password(), "new pass");
        EXPECT_TRUE(waitUntil([this] { return std::dynamic_pointer_cast<InfoViewController>(centreTop()) != nullptr; }));
    };
    testenv::expectOneSubmission({backend, driver, *container()}, row);
}

// The change is the account's, whatever became of the screen that sent it:
// the next automatic sign-in uses the new password.
TEST_F(ChangePasswordTest, AnAcceptedChangeIsStoredForTheNextSignInWhenItsScreenIsGone) {
    openChangePassword();
    backend.on("POST", op("ChangePassword"),
               FakeResponse::json(FakeBackend::envelope("0", "Đổi mật khẩu thành công")));
    fill("old pass ", "new pass", "new pass");
    // The hold is in place before the tap, so the answer cannot slip through before the screen has
    // been closed.
    auto held = backend.hold(op("ChangePassword"));
    ASSERT_TRUE(driver.tap("btnFinish"));
    ASSERT_TRUE(held.waitForArrival());
    {
        // Only a weak pointer is kept, since a shared one would itself keep the screen alive and
        // the wait for its release would never end.
        std::weak_ptr<ChangePasswordViewController> sent = screen();
        // The navigation is fetched into its own variable, because the pointer from lock() lasts
        // only for this statement and the navigation is needed after it.
        auto navigation = sent.lock()->navigationController();
        navigation->popViewControllerAnimated(false);
        ASSERT_TRUE(testenv::pumpUntil([&] { return sent.expired(); })) << "the screen is released";
    }
    held.release();
    // The alert still appears although its sender no longer exists, and the password is stored as
    // well. Neither may depend on the screen.
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->message, "Đổi mật khẩu thành công");
    EXPECT_EQ(VeveHelper::getUserDefaultInfo()->password(), "new pass");
    EXPECT_EQ(VeveHelper::getUserDefaultInfo()->username(), "tech01");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(testenv::settle());
    EXPECT_FALSE(Submission::isRunning());
}

// The change as a send read by the request layer's own check: every answer
// shows one outcome at a time, the check's alert and the re-sign-in prompt
// included, and the submission lasts until the last is answered.
class ChangePasswordAnswerTest : public ChangePasswordTest,
                                 public ::testing::WithParamInterface<testenv::SendAnswer> {};

// Runs once for each answer in the list below. The expected alerts are given in the order they
// appear, each with the button that answers it.
TEST_P(ChangePasswordAnswerTest, ShowsOneOutcomeAtATime) {
    const auto& c = GetParam();
    openChangePassword();
    backend.on("POST", op("ChangePassword"), c.answer);
    fill("old pass ", "new pass", "new pass");
    testenv::expectOutcomesInTurn({backend, driver, *container()}, op("ChangePassword"),
                                  [&] { ASSERT_TRUE(driver.tap("btnFinish")); }, c.outcomes);
}

std::vector<testenv::SendAnswer> passwordChangeAnswers() {
    // The expected text is taken from the same error type that the request layer reports, so the
    // test does not repeat its wording.
    const std::string http500 = NSError::errorWithDomain(HTTPErrorDomain, 500).localizedDescription();
    // The button tells who raised the alert: "Đồng ý" belongs to the shared alert for an HTTP
    // error, "OK" to the outcome of the submission. A refusal with an empty message is still
    // worded, with its code: "2" gives "(mã 2)".
    return {
        {"success", testenv::envelopeAnswer("0", "Đổi mật khẩu thành công"), {{"Đổi mật khẩu thành công", "OK"}}},
        {"refusal", testenv::envelopeAnswer("2", "Mật khẩu hiện tại không đúng"),
         {{"Mật khẩu hiện tại không đúng", "OK"}}},
        {"empty message", testenv::envelopeAnswer("2", ""), {{"Dịch vụ từ chối yêu cầu (mã 2).", "OK"}}},
        {"HTTP 500", FakeResponse::withStatus(500), {{http500, "Đồng ý"}}},
        {"dropped connection", FakeResponse::dropped(), {{AlertTexts::kConnectionFailed, "OK"}}},
        // "Thử Lại" signs in again (accepted): nothing more is shown.
        {"session lost", testenv::envelopeAnswer("3", "Hết phiên làm việc"), {{"Hết phiên làm việc", "Thử Lại"}}},
        {"page without the envelope", testenv::pageWithoutEnvelope(), {{Submission::kNotAnEnvelope, "OK"}}},
    };
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, ChangePasswordAnswerTest, ::testing::ValuesIn(passwordChangeAnswers()),
                         testenv::sendAnswerName);

// The change answered without a message (or with the service's "(null)"):
// the outcome still says what happened; a success stores the new password
// and leaves the screen once answered, a refusal keeps the screen, its
// fields and the old password.
class ChangePasswordUnsaidAnswerTest : public ChangePasswordTest,
                                       public ::testing::WithParamInterface<testenv::UnsaidAnswerCase> {};

// One body serves both kinds of answer. The case's own flag decides at the end which password must
// be stored and which screen must be on top.
TEST_P(ChangePasswordUnsaidAnswerTest, ReadsAsWhatHappened) {
    const auto& c = GetParam();
    openChangePassword();
    backend.on("POST", op("ChangePassword"), testenv::envelopeAnswer(c.code, c.message));
    fill("old pass ", "new pass", "new pass");
    ASSERT_TRUE(driver.tap("btnFinish"));
    ASSERT_TRUE(waitUntil([this] { return driver.topAlert().has_value(); }));
    // Exactly one request was sent: an answer without a message must not make the change go out
    // again.
    EXPECT_EQ(requestCountTo("POST", op("ChangePassword")), 1u);
    testenv::expectAlertSaying(driver, "Thông Báo", c.shown, {"OK"});
    EXPECT_TRUE(screen()) << "the screen is left only once the outcome was answered";
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(testenv::settle());
    EXPECT_FALSE(driver.topAlert()) << "one outcome";
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(VeveHelper::getUserDefaultInfo()->password(), c.accepted ? "new pass" : "old pass ");
    if (c.accepted) {
        EXPECT_TRUE(waitUntil([this] { return std::dynamic_pointer_cast<InfoViewController>(centreTop()) != nullptr; }))
            << "back on the information screen";
    } else {
        ASSERT_TRUE(screen()) << "the screen stays";
        EXPECT_EQ(screen()->txtNewPass()->text(), "new pass");
    }
}

// The "2" is the code used for the refusals, the same one that the refusal test above answers
// with.
INSTANTIATE_TEST_SUITE_P(EachAnswer, ChangePasswordUnsaidAnswerTest, ::testing::ValuesIn(testenv::unsaidAnswers("2")),
                         testenv::unsaidAnswerName);

// The change answered "session lost" while a tapped banner waits, the
// session then given up: the sign-in screen is on top, the banner opens
// nothing.
struct GivingUpCase {
    const char* name;
    // The sign-in again's answers, for each "Thử Lại".
    std::vector<FakeResponse> signIns;
    std::vector<testenv::ShownOutcome> alerts;
    // Found by GoogleTest through the argument's type. It prints the case's name in reports
    // instead of the bytes of the structure.
    friend void PrintTo(const GivingUpCase& c, std::ostream* out) { *out << c.name; }
};

class ChangePasswordGivenUpTest : public ChangePasswordTest, public ::testing::WithParamInterface<GivingUpCase> {};

TEST_P(ChangePasswordGivenUpTest, TheSignInScreenStaysAndTheHeldBannerOpensNothing) {
    const auto& c = GetParam();
    openChangePassword();
    backend.on("POST", op("ChangePassword"), testenv::envelopeAnswer("3", "Hết phiên làm việc"));
    // The case that cancels never signs in again, so it brings no answers and the one set for the
    // launch stays in place.
    if (!c.signIns.empty()) answerLogin(c.signIns);
    fill("old pass ", "new pass", "new pass");
    testenv::expectSessionGivenUp({backend, driver, *container()}, op("ChangePassword"),
                                  [&] { ASSERT_TRUE(driver.tap("btnFinish")); }, c.alerts);
    auto stored = VeveHelper::getUserDefaultInfo();
    ASSERT_TRUE(stored);
    // The record itself is still there and only its password is empty, which is why the pointer is
    // checked first.
    EXPECT_EQ(stored->password(), "") << "the given-up session's sign-in is forgotten";
}

// The first text follows a failed attempt after which another is offered, the second follows the
// last attempt and leads to the sign-in screen.
const char* const kRetryFailed = "Tự động đăng nhập thất bại ! \nVui lòng đăng nhập lại để tiếp tục sử dụng!";
const char* const kSignInFailed = "Đăng nhập thất bại ! \nVui lòng đăng nhập lại";

// Three presses of "Thử Lại" use up the three answers, one from the first prompt and one from each
// of the two retry alerts. The third failure brings the closing alert, so three sign-ins make four
// alerts in all.
std::vector<GivingUpCase> givingUpCases() {
    // Small functions make a fresh response for every place in the lists, and keep the two kinds
    // of failure readable side by side.
    auto refused = [] { return testenv::envelopeAnswer("1", "Sai mật khẩu"); };
    auto lost = [] { return testenv::envelopeAnswer("3", "Hết phiên làm việc"); };
    return {
        {"cancel", {}, {{"Hết phiên làm việc", "Huỷ"}}},
        {"three refused sign-ins",
         {refused(), refused(), refused()},
         {{"Hết phiên làm việc", "Thử Lại"},
          {kRetryFailed, "Thử Lại"},
          {kRetryFailed, "Thử Lại"},
          {kSignInFailed, "Đồng ý"}}},
        // The sign-in again's own "session lost" raises no prompt besides
        // its count: the same way to the sign-in screen.
        {"three sign-ins answered session lost",
         {lost(), lost(), lost()},
         {{"Hết phiên làm việc", "Thử Lại"},
          {kRetryFailed, "Thử Lại"},
          {kRetryFailed, "Thử Lại"},
          {kSignInFailed, "Đồng ý"}}},
    };
}

INSTANTIATE_TEST_SUITE_P(EachWay, ChangePasswordGivenUpTest, ::testing::ValuesIn(givingUpCases()),
                         [](const ::testing::TestParamInfo<GivingUpCase>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in a name,
                             // so everything else is left out: "three refused sign-ins" becomes
                             // "threerefusedsignins". The cast is needed because isalnum is
                             // undefined for negative values, which a plain char may hold.
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// The session probe finds the session lost while a change is out, and the
// person gives it up: the change's late acceptance signs no one back in,
// and the next launch shows the sign-in screen instead of signing in.
TEST_F(ChangePasswordTest, AChangeAnsweredAfterTheSessionWasGivenUpStoresNothing) {
    openChangePassword();
    backend.on("POST", op("ChangePassword"), testenv::envelopeAnswer("0", "Đổi mật khẩu thành công"));
    fill("old pass ", "new pass", "new pass");
    auto held = backend.hold(op("ChangePassword"));
    ASSERT_TRUE(driver.tap("btnFinish"));
    ASSERT_TRUE(held.waitForArrival());
    testenv::drain();
    // The helper's own ASSERTs leave only the helper. This wrapper ends the test as well, so the
    // answer is not released while the session is still in use.
    ASSERT_NO_FATAL_FAILURE(giveUpTheSessionWhileTheChangeIsOut());
    testenv::drain();
    // The acceptance arrives only now, after the person has given the session up. The order is the
    // point of the test: released earlier, the new password would rightly be stored.
    held.release();
    ASSERT_TRUE(testenv::settle());
    // Closes whatever is still open, one alert after another, and settles after each because
    // answering one may bring up the next. The test does not say here which alerts these are.
    while (driver.topAlert()) {
        ASSERT_TRUE(driver.pressAlertButton(driver.topAlert()->buttons.front()));
        ASSERT_TRUE(testenv::settle());
    }
    auto stored = VeveHelper::getUserDefaultInfo();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->password(), "") << "nothing signs the person back in";

    // The next launch: the sign-in screen waits for the person.
    size_t signInsBefore = requestCountTo("POST", op("Login"));
    answerVersion("1");
    // A sign-in would be accepted if one were sent, so the unchanged count below shows that none
    // was tried, not that one failed.
    answerLogin({FakeResponse::json(FakeBackend::envelope("0", "", loginResult("tech01")))});
    launch();
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(requestCountTo("POST", op("Login")), signInsBefore) << "no automatic sign-in";
    EXPECT_TRUE(loginScreen()) << "the sign-in screen is in the centre";
    EXPECT_FALSE(driver.topAlert());
}

// The change out when the person gives the session up ("Huỷ" on the
// probe's prompt) and someone signs in on the sign-in screen; the change is
// accepted after that.
struct SignInAfterGivingUpCase {
    // Says who signs in after the session was given up. The flag states whether that is another
    // person and selects the half of the expectations that applies.
    const char* name;
    std::string account;
    bool another;
    friend void PrintTo(const SignInAfterGivingUpCase& c, std::ostream* out) { *out << c.name; }
};

class ChangePasswordThenSomeoneSignsInTest : public InfoScreenTest,
                                             public ::testing::WithParamInterface<SignInAfterGivingUpCase> {
protected:
    // The other account's menu: one section of one entry.
    static std::string otherMenu() {
        return R"([{"ParentID": 60, "Icon": "ic_work", "ParentMenuName": "Công việc", "SubMenu": [
                     {"SubID": 62, "Icon": "ic_info", "SubMenuName": "Thông tin ứng dụng"}]}])";
    }
    // Gives each sign-in its own session cookie, so the first person's session and the next one's
    // are different to the service.
    static FakeResponse acceptedWithSession(const std::string& account, const std::string& session) {
        return FakeResponse::json(FakeBackend::envelope("0", "", loginResult(account)))
            .withHeader("Set-Cookie", "ASP.NET_SessionId=" + session + "; path=/");
    }
    // This fixture builds on the information screen's and not on the password tests', so it needs
    // its own way to find the change screen.
    std::shared_ptr<ChangePasswordViewController> changeScreen() const {
        return std::dynamic_pointer_cast<ChangePasswordViewController>(centreTop());
    }
};

// One change is held open across two sign-ins. It must be completed when the same person returns,
// and must leave no trace when somebody else has signed in.
TEST_P(ChangePasswordThenSomeoneSignsInTest, TheChangeIsItsOwnPersonsAndTheMenuIsTheOneSignedIn) {
    const auto& c = GetParam();
    storeCredentials("tech01", "old pass ");
    answerVersion("1");
    answerLogin({acceptedWithSession("tech01", "first-person")});
    answerMenu("0", menuResult());
    launch();
    ASSERT_TRUE(waitUntil([this] { return std::dynamic_pointer_cast<InfoViewController>(centreTop()) != nullptr; }));
    // The first person's menu has to be loaded before going on, or its late arrival could be taken
    // for the menu of the next person.
    ASSERT_TRUE(waitUntil([this] { return leftMenu() && !leftMenu()->entriesMenuList().empty(); }));
    ASSERT_TRUE(driver.tap("btnChangePass"));
    ASSERT_TRUE(waitUntil([this] { return changeScreen() != nullptr; }));
    backend.on("POST", op("ChangePassword"), testenv::envelopeAnswer("0", "Đổi mật khẩu thành công"));
    ASSERT_NO_FATAL_FAILURE(fill("old pass ", "new pass", "new pass"));
    auto held = backend.hold(op("ChangePassword"));
    ASSERT_TRUE(driver.tap("btnFinish"));
    ASSERT_TRUE(held.waitForArrival());
    testenv::drain();
    ASSERT_NO_FATAL_FAILURE(giveUpTheSessionWhileTheChangeIsOut());
    // The held change is itself a transfer in flight, so the count can fall to 1 but not to 0
    // until it is released. Waiting for at most 1 means that everything else has finished.
    ASSERT_TRUE(waitUntil([this] { return driver.exists("btn_login") && TransfersInFlight::count() <= 1; }));
    testenv::drain();

    // Someone signs in on the sign-in screen while the change is out.
    answerLogin({acceptedWithSession(c.account, "next-person")});
    answerMenu("0", c.another ? otherMenu() : menuResult());
    // Taken before the sign-in, so only a menu request made for the new account can satisfy the
    // wait further down.
    size_t menusBefore = requestCountTo("GET", op("GetMenuByUserRight"));
    ASSERT_TRUE(driver.replaceText("txt_userName", c.account));
    ASSERT_TRUE(driver.replaceText("txt_password", "pw 2"));
    ASSERT_TRUE(driver.tap("btn_login"));
    ASSERT_TRUE(waitUntil([] { return SignInSession::signedIn(); }));
    // Only another account is expected to load the menu anew, so the test waits for that request
    // in this case alone.
    if (c.another) {
        ASSERT_TRUE(waitUntil([&] { return requestCountTo("GET", op("GetMenuByUserRight")) > menusBefore; }))
            << "the side menu loads the new account's entries";
    }
    ASSERT_TRUE(waitUntil([] { return TransfersInFlight::count() <= 1; }));
    testenv::drain();
    // Marks the end of the sign-in's own traffic. The held change arrived long before and is
    // already included, so whatever comes after this mark was set off by its release.
    const size_t signedInAt = backend.requestCount();

    held.release();
    // With the change released nothing is held any more, so this time the count has to reach 0.
    ASSERT_TRUE(waitUntil([] { return TransfersInFlight::count() == 0; }));
    ASSERT_TRUE(testenv::settle());
    auto stored = VeveHelper::getUserDefaultInfo();
    ASSERT_TRUE(stored);
    if (!c.another) {
        // The same person: the change goes on and is theirs.
        testenv::expectAlertSaying(driver, "Thông Báo", "Đổi mật khẩu thành công", {"OK"});
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        ASSERT_TRUE(testenv::settle());
        EXPECT_FALSE(Submission::isRunning());
        // Read again, since the copy above was taken before the outcome was answered and the
        // checks are about the state afterwards.
        stored = VeveHelper::getUserDefaultInfo();
        EXPECT_EQ(stored->username(), "tech01");
        EXPECT_EQ(stored->password(), "new pass") << "the person's own change is stored";
        EXPECT_EQ(leftMenu()->userLbl()->text(), "tech01");
        return;
    }
    EXPECT_FALSE(Submission::isRunning()) << "the change of the person before has stopped";
    // The message is read only if there is an alert, because the streamed text must not reach into
    // an empty optional.
    EXPECT_FALSE(driver.topAlert()) << "nothing of the change shows to the new person, but \""
                                    << (driver.topAlert() ? driver.topAlert()->message : "") << "\"";
    EXPECT_EQ(stored->username(), "nv.moi") << "the stored sign-in is the new person's";
    EXPECT_EQ(stored->password(), "pw 2") << "the person before's new password is not stored under the new sign-in";
    auto after = backend.requests();
    // Drops the requests up to the mark, so that only those sent after the release are left. With
    // the other person signed in there must be none.
    after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(signedInAt));
    EXPECT_TRUE(after.empty()) << "nothing of the person before goes after the sign-in";

    // The new person's sign-in begins as a first one does.
    EXPECT_FALSE(changeScreen()) << "the screens of the person before have closed";
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoViewController>(centreRoot())) << "the centre is the home";
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(container()->centerViewController());
    ASSERT_TRUE(navigation);
    // Only the root is left in the navigation, so the password screen of the person before cannot
    // be reached by going back.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(UIApplication::sharedApplication().keyWindow()->rootViewController()->presentedViewController())
        << "nothing is left over the application";
    EXPECT_TRUE(container()->menuEnabled());
    EXPECT_EQ(leftMenu()->userLbl()->text(), "nv.moi") << "the side menu names the new account";
    ASSERT_TRUE(driver.openLeftMenu());
    // One entry is expected because the other account's menu has a single one. Rows left over from
    // the first person's menu would make the list differ.
    EXPECT_EQ(driver.tableRowTexts("leftMenuTbl"), (std::vector<std::string>{"Thông tin ứng dụng"}))
        << "the side menu holds the new account's entries";
}

// The same account must match the stored "tech01" for the change to go on, while "nv.moi" takes
// the path on which it is abandoned. The names hold only letters, so they can be used as they are.
INSTANTIATE_TEST_SUITE_P(WhoSignsIn, ChangePasswordThenSomeoneSignsInTest,
                         ::testing::Values(SignInAfterGivingUpCase{"SamePerson", "tech01", false},
                                           SignInAfterGivingUpCase{"AnotherPerson", "nv.moi", true}),
                         [](const ::testing::TestParamInfo<SignInAfterGivingUpCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
