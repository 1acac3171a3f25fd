// Session expiry: the prompt, the automatic sign-in with the stored
// credentials and its failure count, the way back to the sign-in screen.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/records/UserRecords.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "tests/foundation/RequestLayerTestSupport.h"

namespace {

const char* kPrompt = "Phiên làm việc đã hết hạn";
const char* kRetryFailed = "Tự động đăng nhập thất bại ! \nVui lòng đăng nhập lại để tiếp tục sử dụng!";
const char* kSignInFailed = "Đăng nhập thất bại ! \nVui lòng đăng nhập lại";

FakeResponse loginOk() {
    return FakeResponse::json(FakeBackend::envelope("0", "", R"({"Token": "t", "Username": "nv.an"})"));
}
FakeResponse loginRefused() { return FakeResponse::json(FakeBackend::envelope("1", "Sai mật khẩu")); }

}  // namespace

class SessionTest : public RequestLayerTest {
protected:
    void SetUp() override {
        RequestLayerTest::SetUp();
        ScreenFactory::registerStoryboardScreen("MainStoryboard", "LoginViewController",
                                                [] { return std::make_shared<SignInScreen>(); });
        ASSERT_TRUE(VeveHelper::saveUserDefaultInfo("nv.an", "pw-123"));
    }

    // Waits until the next alert is on screen (or the login answer arrived
    // and nothing more is coming).
    std::optional<AlertInfo> waitForAlert() {
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); }, 3.0);
        UIDriver::settle();
        return driver.topAlert();
    }

    // Presses "Thử Lại" on the prompt and waits for the sign-in answer to be
    // handled (n sign-in requests in all).
    void retry(size_t n) {
        ASSERT_TRUE(driver.pressAlertButton("Thử Lại"));
        ASSERT_TRUE(backend.waitForRequests(n));
        testenv::pumpUntil([&] { return ProgressHUD::HUDForView(root->view()) == nullptr; });
        settleNetwork();
    }

    // The prompt, then two tries the service refuses: the third is next.
    void refuseTwoTries() {
        backend.on("POST", op("Login"), loginRefused());
        VeveHelper::checkSessionReLogin(kPrompt);
        ASSERT_TRUE(waitForAlert());
        retry(1);
        ASSERT_TRUE(waitForAlert());
        retry(2);
        ASSERT_TRUE(waitForAlert());
    }

    // "Thử Lại" on the prompt, the sign-in again held at the back end.
    FakeBackend::Held retryHeld() {
        auto signIn = backend.hold(op("Login"));
        EXPECT_TRUE(driver.pressAlertButton("Thử Lại"));
        EXPECT_TRUE(signIn.waitForArrival());
        testenv::drain();
        return signIn;
    }

    using Sender = std::function<void(const std::string& code, const std::string& message)>;
    // Starts a request of the send that is answered "session lost"; its
    // sender shows the answer as `sender` does, and `answered` turns true.
    void askAnsweredSessionLost(Sender sender, bool& answered) {
        backend.on("POST", op("RegisterIMEI"), FakeResponse::json(FakeBackend::envelope("3", "Mất session")));
        ShareData::instance()->userProxy()->registerIMEI(
            "nv.an", "D",
            [&answered, sender](const std::string& code, const std::string& message) {
                answered = true;
                sender(code, message);
            },
            [&answered](const NSError&) { answered = true; });
    }
    // The same, until the answer was handled.
    void sendAnsweredSessionLost(Sender sender) {
        bool answered = false;
        askAnsweredSessionLost(std::move(sender), answered);
        ASSERT_TRUE(testenv::pumpUntil([&] { return answered; }));
    }

    // "Đồng ý" on the last refused sign-in again's "Đăng nhập thất bại",
    // once the sign-in screen came.
    void agreeToTheLastRefusal() {
        auto alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, kSignInFailed);
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
        ASSERT_TRUE(testenv::pumpUntil([&] { return presentedSignIn() != nullptr; }));
        settleNetwork();
    }

    // The session was given up: the sign-in screen is on top with nothing
    // over it, no send runs and the stored sign-in is forgotten.
    void expectTheSignInScreenAlone() {
        EXPECT_FALSE(driver.topAlert().has_value()) << "nothing shows over the sign-in screen";
        EXPECT_EQ(driver.visibleController()->screenName(), "LoginViewController");
        EXPECT_FALSE(Submission::isRunning()) << "the send ended with its session";
        EXPECT_EQ(VeveHelper::getUserDefaultInfo()->username(), "");
    }

    std::shared_ptr<SignInScreen> presentedSignIn() const {
        return std::dynamic_pointer_cast<SignInScreen>(root->presentedViewController());
    }
};

TEST_F(SessionTest, PromptOffersCancelAndRetry) {
    VeveHelper::checkSessionReLogin(kPrompt);
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, kPrompt);
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Huỷ", "Thử Lại"}));
}

TEST_F(SessionTest, ReLoginSequenceFailFailSuccessFail) {
    backend.on("POST", op("Login"),
               std::vector<FakeResponse>{loginRefused().withDelay(0.2), loginRefused(), loginOk(), loginRefused()});
    VeveHelper::checkSessionReLogin(kPrompt);
    ASSERT_TRUE(waitForAlert());

    // First try: the overlay covers the root screen while it runs.
    ASSERT_TRUE(driver.pressAlertButton("Thử Lại"));
    EXPECT_NE(ProgressHUD::HUDForView(root->view()), nullptr);
    ASSERT_TRUE(backend.waitForRequests(1));
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, kRetryFailed);
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Huỷ", "Thử Lại"}));
    EXPECT_EQ(ProgressHUD::HUDForView(root->view()), nullptr);
    EXPECT_EQ(SignInSession::failedSignIns(), 1);
    auto first = backend.requestsTo("POST", op("Login"))[0];
    EXPECT_EQ(nlohmann::json::parse(first.body),
              (nlohmann::json{{"Username", "nv.an"},
                              {"Password", "pw-123"},
                              {"DeviceIMEI", UIDevice::currentDevice().identifierForVendor()}}));
    EXPECT_FALSE(first.hasHeader("Cookie"));

    retry(2);
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, kRetryFailed);
    EXPECT_EQ(SignInSession::failedSignIns(), 2);

    retry(3);
    EXPECT_FALSE(driver.topAlert().has_value());
    EXPECT_EQ(SignInSession::failedSignIns(), 0);
    ASSERT_TRUE(ShareData::instance()->currentUser());
    EXPECT_EQ(ShareData::instance()->currentUser()->userName(), "nv.an");
    EXPECT_EQ(VeveHelper::getUserDefaultInfo()->password(), "pw-123");

    // After a success the count starts again: one failure is one failure.
    VeveHelper::checkSessionReLogin(kPrompt);
    ASSERT_TRUE(waitForAlert());
    retry(4);
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, kRetryFailed);
    EXPECT_EQ(SignInSession::failedSignIns(), 1);
    EXPECT_FALSE(presentedSignIn() && presentedSignIn()->isOnScreen());
}

TEST_F(SessionTest, ThirdFailureSendsTheUserToTheSignInScreen) {
    ASSERT_NO_FATAL_FAILURE(refuseTwoTries());
    retry(3);
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, kSignInFailed);
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Đồng ý"}));

    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    UIDriver::settle();
    EXPECT_EQ(SignInSession::failedSignIns(), 0);
    auto stored = VeveHelper::getUserDefaultInfo();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->username(), "");
    EXPECT_EQ(stored->password(), "");
    ASSERT_TRUE(presentedSignIn());
    EXPECT_EQ(presentedSignIn()->modalPresentationStyle(), UIModalPresentationFullScreen);
}

TEST_F(SessionTest, TransportFailureCountsAsAFailedSignIn) {
    Settings::set(SettingKey::mainServiceBaseUrl,
                  "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort()) + "/DoriDararid.svc");
    VeveHelper::checkSessionReLogin(kPrompt);
    ASSERT_TRUE(waitForAlert());
    ASSERT_TRUE(driver.pressAlertButton("Thử Lại"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return SignInSession::failedSignIns() == 1; }));
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, kRetryFailed);
    EXPECT_EQ(ProgressHUD::HUDForView(root->view()), nullptr);
}

TEST_F(SessionTest, CancelForgetsTheCredentialsAndPresentsTheSignInScreen) {
    // A screen is presented over the root: the sign-in screen still comes up.
    auto detail = std::make_shared<RootScreen>();
    root->presentViewController(detail, false);
    UIDriver::settle();
    VeveHelper::checkSessionReLogin(kPrompt);
    ASSERT_TRUE(waitForAlert());
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    testenv::pumpUntil([&] { return presentedSignIn() != nullptr; }, 1.0);
    UIDriver::settle();

    auto stored = VeveHelper::getUserDefaultInfo();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->username(), "");
    EXPECT_EQ(stored->password(), "");
    ASSERT_TRUE(presentedSignIn());
    EXPECT_EQ(presentedSignIn()->modalPresentationStyle(), UIModalPresentationFullScreen);
    EXPECT_EQ(driver.visibleController()->screenName(), "LoginViewController");
    EXPECT_EQ(backend.requestCount(), 0u);
}

TEST_F(SessionTest, PromptIsNeverStackedOverAnAlert) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", "Đang có thông báo", "Đồng ý");
    UIDriver::settle();
    VeveHelper::checkSessionReLogin(kPrompt);
    UIDriver::settle();
    EXPECT_EQ(driver.topAlert()->message, "Đang có thông báo");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));

    // Two expired answers in a row give one prompt.
    VeveHelper::checkSessionReLogin(kPrompt);
    VeveHelper::checkSessionReLogin("Lần hai");
    UIDriver::settle();
    EXPECT_EQ(driver.topAlert()->message, kPrompt);
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    UIDriver::settle();
    EXPECT_FALSE(driver.topAlert().has_value());
}

TEST_F(SessionTest, ExpiredAnswerOfAnyClientOpensThePrompt) {
    backend.on("POST", op("RegisterIMEI"), FakeResponse::json(FakeBackend::envelope("3", "Mất session")));
    int calls = 0;
    std::string code;
    ShareData::instance()->userProxy()->registerIMEI(
        "nv.an", "D",
        [&](const std::string& c, const std::string&) {
            ++calls;
            code = c;
        },
        [&](const NSError&) { ++calls; });
    ASSERT_TRUE(testenv::pumpUntil([&] { return calls > 0; }));
    settleNetwork();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code, "3");
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Mất session");
    EXPECT_EQ(driver.topAlert()->buttons, (std::vector<std::string>{"Huỷ", "Thử Lại"}));
}

// A send answered "session lost": the prompt is its outcome. The send's
// submission lasts until the prompt is answered and, after "Thử Lại", until
// the sign-in's own outcome shows; what waited for it (a tapped banner)
// runs only then.
TEST_F(SessionTest, ThePromptOfARunningSubmissionHoldsItUntilTheSignInsOutcome) {
    backend.on("POST", op("Login"), loginRefused());
    auto submission = Submission::start(root, "a send");
    ASSERT_TRUE(submission);
    VeveHelper::checkSessionReLogin(kPrompt);
    submission.end();  // its sender is done; the prompt is on show
    bool bannerOpened = false;
    Submission::whenIdle([&] { bannerOpened = true; });
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, kPrompt);
    EXPECT_TRUE(Submission::isRunning()) << "the prompt is not answered yet";

    auto held = retryHeld();
    EXPECT_TRUE(Submission::isRunning()) << "the sign-in is under way";
    EXPECT_FALSE(bannerOpened);
    held.release();
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, kRetryFailed);
    EXPECT_TRUE(Submission::isRunning()) << "the sign-in's outcome is the prompt again";
    EXPECT_FALSE(bannerOpened);

    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    testenv::drain();
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_TRUE(bannerOpened);
    EXPECT_TRUE(presentedSignIn());
}

TEST_F(SessionTest, ASignInThatSucceedsEndsTheSubmissionItsPromptBelongedTo) {
    backend.on("POST", op("Login"), loginOk());
    auto submission = Submission::start(root, "a send");
    ASSERT_TRUE(submission);
    VeveHelper::checkSessionReLogin(kPrompt);
    submission.end();
    ASSERT_TRUE(waitForAlert());
    retry(1);
    EXPECT_FALSE(driver.topAlert().has_value());
    EXPECT_FALSE(Submission::isRunning());
}

// The shared answer check's own alert is the outcome of the send it
// answers: the sender's own text for the same failure is not shown over it,
// and the submission ends once it is answered.
TEST_F(SessionTest, TheAnswerChecksAlertIsTheOutcomeOfARunningSubmission) {
    auto submission = Submission::start(root, "a send");
    ASSERT_TRUE(submission);
    ASSERT_TRUE(VeveHelper::showAnswerAlert("Thông Báo", "HTTP 500", "Đồng ý"));
    submission.showOutcome("Lỗi", "HTTP 500", "OK", Submission::Told::noAnswer());
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    auto top = UIApplication::sharedApplication().topMostViewController();
    EXPECT_FALSE(std::dynamic_pointer_cast<UIAlertController>(top->presentingViewController()))
        << "one alert, not one over another";
    EXPECT_TRUE(Submission::isRunning());
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    testenv::drain();
    EXPECT_FALSE(driver.topAlert().has_value());
    EXPECT_FALSE(Submission::isRunning());
}

// A session lost while the answer check's alert of the same send is on show:
// the prompt comes once that alert was answered, never over it nor lost; a
// second expired answer meanwhile asks nothing more.
TEST_F(SessionTest, ThePromptAfterTheAnswerChecksAlertOfASubmissionShowsInTurnOnce) {
    auto submission = Submission::start(root, "a send");
    ASSERT_TRUE(submission);
    ASSERT_TRUE(VeveHelper::showAnswerAlert("Thông Báo", "HTTP 500", "Đồng ý"));
    VeveHelper::checkSessionReLogin(kPrompt);
    VeveHelper::checkSessionReLogin("Lần hai");
    submission.end();
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "HTTP 500");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    alert = waitForAlert();
    ASSERT_TRUE(alert) << "the prompt is not lost";
    EXPECT_EQ(alert->message, kPrompt);
    auto top = UIApplication::sharedApplication().topMostViewController();
    EXPECT_FALSE(std::dynamic_pointer_cast<UIAlertController>(top->presentingViewController()));
    EXPECT_TRUE(Submission::isRunning());
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    testenv::drain();
    EXPECT_FALSE(driver.topAlert().has_value()) << "one prompt for two expired answers";
    EXPECT_FALSE(Submission::isRunning());
}

// The sign-in's failure is an answer alert as any: outside a submission it
// is never shown over another alert.
TEST_F(SessionTest, TheSignInsFailureIsNeverStackedOverAnAlert) {
    ASSERT_NO_FATAL_FAILURE(refuseTwoTries());
    auto held = backend.hold(op("Login"));
    ASSERT_TRUE(driver.pressAlertButton("Thử Lại"));
    ASSERT_TRUE(held.waitForArrival());
    VeveHelper::showAlertVCtrlYesNo(nullptr, "Thông Báo", "Đang có thông báo", "Đồng ý");
    UIDriver::settle();
    held.release();
    ASSERT_TRUE(testenv::pumpUntil([] { return SignInSession::failedSignIns() == 3; }));
    settleNetwork();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Đang có thông báo");
    auto top = UIApplication::sharedApplication().topMostViewController();
    EXPECT_FALSE(std::dynamic_pointer_cast<UIAlertController>(top->presentingViewController()))
        << "\"" << kSignInFailed << "\" is not stacked under it";
}

// A send answered "session lost" while the sign-in again that the session
// probe's prompt asked for is still out: that sign-in's answer comes first,
// then the send's own prompt shows as its outcome (never lost, and the
// sender's own text for the same answer not besides it); the send's overlay
// stays up until then.
TEST_F(SessionTest, ASendsSessionLostWhileTheProbesSignInIsOutShowsOnceThatSignInWasAnswered) {
    backend.on("POST", op("Login"), loginOk());
    VeveHelper::checkSessionReLogin(kPrompt);
    ASSERT_TRUE(waitForAlert());
    auto signIn = retryHeld();

    auto submission = Submission::start(root, "a send");
    ASSERT_TRUE(submission);
    ASSERT_NO_FATAL_FAILURE(sendAnsweredSessionLost([submission](const std::string& code, const std::string& message) {
        submission.showOutcome("Thông Báo", message, "OK", Submission::Told::answer(code));
    }));
    testenv::drain();
    EXPECT_FALSE(driver.topAlert().has_value()) << "nothing shows while the sign-in again is out";
    EXPECT_TRUE(Submission::isRunning()) << "the send's outcome is not lost";
    EXPECT_EQ(ProgressHUD::visibleHUDs().size(), 2u) << "the sign-in's overlay and the send's";

    signIn.release();
    auto alert = waitForAlert();
    ASSERT_TRUE(alert) << "the send's own prompt shows once the sign-in was answered";
    EXPECT_EQ(alert->message, "Mất session");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Huỷ", "Thử Lại"}));
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty()) << "the send's overlay goes with its outcome";
    EXPECT_TRUE(Submission::isRunning()) << "the prompt is the send's outcome";
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    testenv::drain();
    EXPECT_FALSE(driver.topAlert().has_value()) << "the sender's own text is not shown after it";
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_TRUE(presentedSignIn());
}

// A send's own "session lost" while the session probe's prompt is on show:
// one prompt at a time, the send's shows once the probe's was answered and
// the sign-in again it asked for has its outcome, never dropped for it.
TEST_F(SessionTest, ASendsPromptShowsOnceTheProbesPromptAndItsSignInWereAnswered) {
    backend.on("POST", op("Login"), loginOk());
    VeveHelper::checkSessionReLogin(kPrompt);
    ASSERT_TRUE(waitForAlert());
    auto submission = Submission::start(root, "a send");
    ASSERT_TRUE(submission);
    VeveHelper::checkSessionReLogin("Mất session");
    submission.end();
    testenv::drain();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, kPrompt) << "the probe's prompt, not one over it";
    auto signIn = retryHeld();
    EXPECT_FALSE(driver.topAlert().has_value()) << "the sign-in again comes first";
    EXPECT_TRUE(Submission::isRunning());
    EXPECT_EQ(ProgressHUD::visibleHUDs().size(), 2u) << "the sign-in's overlay and the send's";
    signIn.release();
    alert = waitForAlert();
    ASSERT_TRUE(alert) << "the send's prompt is not dropped";
    EXPECT_EQ(alert->message, "Mất session");
    EXPECT_TRUE(Submission::isRunning()) << "it is the send's outcome";
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    settleNetwork();
    EXPECT_FALSE(driver.topAlert().has_value());
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_TRUE(presentedSignIn());
}

// A send's own sign-in prompt waiting behind the sign-in again that the
// session probe asked for, when that sign-in is refused a third time:
// "Đồng ý" on "Đăng nhập thất bại" gives the session up, and the sign-in
// screen comes and stays on top. The send's prompt asked for the session
// that ended: it is not shown over the sign-in screen, and the send ends.
struct WaitingSignInPromptCase {
    const char* name;
    // The shared prompt raised by the answer check of the send's request;
    // otherwise a screen's own offer of the sign-in, as the send's outcome.
    bool sharedPrompt;
    friend void PrintTo(const WaitingSignInPromptCase& c, std::ostream* out) { *out << c.name; }
};

class SessionPromptWaitingTest : public SessionTest, public testing::WithParamInterface<WaitingSignInPromptCase> {
protected:
    void raiseSendsPrompt(const Submission::Handle& submission) {
        if (!GetParam().sharedPrompt) {
            submission.showSignInOffer("Thông Báo", "Mất session", Submission::Handle::SignInButton::last);
            return;
        }
        sendAnsweredSessionLost([submission](const std::string& code, const std::string& message) {
            submission.showAnswer(code, "Thông Báo", message, "OK");
        });
    }
};

TEST_P(SessionPromptWaitingTest, IsNotShownOverTheSignInScreenOnceTheProbesLastSignInWasRefused) {
    ASSERT_NO_FATAL_FAILURE(refuseTwoTries());
    auto signIn = retryHeld();

    auto submission = Submission::start(root, "a send");
    ASSERT_TRUE(submission);
    ASSERT_NO_FATAL_FAILURE(raiseSendsPrompt(submission));
    testenv::drain();
    EXPECT_FALSE(driver.topAlert().has_value()) << "the send's prompt waits for the sign-in again";
    EXPECT_TRUE(Submission::isRunning());

    signIn.release();
    ASSERT_NO_FATAL_FAILURE(agreeToTheLastRefusal());
    expectTheSignInScreenAlone();
}

INSTANTIATE_TEST_SUITE_P(SessionTest, SessionPromptWaitingTest,
                         testing::Values(WaitingSignInPromptCase{"the shared prompt", true},
                                         WaitingSignInPromptCase{"the screen offering the sign-in", false}),
                         [](const testing::TestParamInfo<WaitingSignInPromptCase>& info) {
                             return testenv::caseName(info.param.name);
                         });

// The sign-in again is itself answered "session lost", three times: each
// answer counts as a refused sign-in (no prompt of its own besides the
// retry's), and "Đồng ý" on "Đăng nhập thất bại" leaves the sign-in screen
// on top, with no stale prompt over it; a send the prompt belonged to ends.
class SignInAgainAnsweredSessionLostTest : public SessionTest, public testing::WithParamInterface<bool> {};

TEST_P(SignInAgainAnsweredSessionLostTest, EndsOnTheSignInScreen) {
    bool ofSend = GetParam();
    backend.on("POST", op("Login"), FakeResponse::json(FakeBackend::envelope("3", "Mất session")));
    Submission::Handle submission;
    if (ofSend) {
        submission = Submission::start(root, "a send");
        ASSERT_TRUE(submission);
        VeveHelper::checkSessionReLogin(kPrompt);
        submission.end();
    } else {
        VeveHelper::checkSessionReLogin(kPrompt);
    }
    for (size_t tries = 1; tries <= 2; ++tries) {
        ASSERT_TRUE(waitForAlert());
        retry(tries);
        auto alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, kRetryFailed) << "try " << tries;
        auto top = UIApplication::sharedApplication().topMostViewController();
        EXPECT_FALSE(std::dynamic_pointer_cast<UIAlertController>(top->presentingViewController()))
            << "one prompt, not one over another";
    }
    retry(3);
    ASSERT_NO_FATAL_FAILURE(agreeToTheLastRefusal());
    expectTheSignInScreenAlone();
    EXPECT_EQ(backend.requestsTo("POST", op("Login")).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(SessionTest, SignInAgainAnsweredSessionLostTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OfASend" : "OfTheProbe");
                         });

// A send is out when the person gives the session up ("Huỷ" on the session
// probe's prompt); its answer, "session lost", comes after the sign-in
// screen did. Nothing of it shows over the sign-in screen (neither the
// prompt nor the sender's own text for that answer), its caller still
// hears, and the send ends.
class LateSessionLostTest : public SessionTest, public testing::WithParamInterface<bool> {};

TEST_P(LateSessionLostTest, ShowsNothingOverTheSignInScreen) {
    bool sendersOwnText = GetParam();
    auto held = backend.hold(op("RegisterIMEI"));
    auto submission = Submission::start(root, "a send");
    ASSERT_TRUE(submission);
    bool followedUp = false;
    Sender sender = [submission, sendersOwnText, &followedUp](const std::string& code, const std::string& message) {
        if (sendersOwnText)
            submission.showOutcome("Thông Báo", message, "OK", [&followedUp] { followedUp = true; },
                                   Submission::Told::answer(code));
        else
            submission.showAnswer(code, "Thông Báo", message, "OK");
    };
    bool answered = false;
    askAnsweredSessionLost(sender, answered);
    ASSERT_TRUE(held.waitForArrival());
    testenv::drain();
    ASSERT_FALSE(Submission::current()) << "what runs now is not the send's";

    VeveHelper::checkSessionReLogin(kPrompt);
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, kPrompt);
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return presentedSignIn() != nullptr; }));
    UIDriver::settle();

    held.release();
    ASSERT_TRUE(testenv::pumpUntil([&] { return answered; }));
    // The sender is done: it lets go of the send, as a screen does.
    submission.reset();
    sender = nullptr;
    settleNetwork();
    expectTheSignInScreenAlone();
    EXPECT_EQ(followedUp, sendersOwnText) << "the sender's caller hears";
}

INSTANTIATE_TEST_SUITE_P(SessionTest, LateSessionLostTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SendersOwnText" : "TheSharedPrompt");
                         });

// The same send, someone signed in again before its "session lost" came:
// the answer's shared prompt and then its sender's own prompt for the same
// answer (raised straight through the shared prompt, as a shared sender's
// failure does) ask for the session that was given up. Neither shows over
// the next person's screen, and the send ends with that answer.
TEST_F(SessionTest, ALateSessionLostAfterTheNextSignInRaisesNoPromptOfItsSender) {
    auto held = backend.hold(op("RegisterIMEI"));
    auto submission = Submission::start(root, "a send");
    ASSERT_TRUE(submission);
    bool answered = false;
    askAnsweredSessionLost(
        [](const std::string&, const std::string& message) { VeveHelper::checkSessionReLogin(message); }, answered);
    ASSERT_TRUE(held.waitForArrival());
    testenv::drain();

    VeveHelper::checkSessionReLogin(kPrompt);
    ASSERT_TRUE(waitForAlert());
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return presentedSignIn() != nullptr; }));
    UIDriver::settle();
    // The sign-in screen signs someone in and goes.
    SignInSession::began();
    root->dismissViewControllerAnimated(false);
    UIDriver::settle();

    held.release();
    ASSERT_TRUE(testenv::pumpUntil([&] { return answered; }));
    submission.reset();
    settleNetwork();
    EXPECT_FALSE(driver.topAlert().has_value())
        << "no prompt asks for the next person's session, but \""
        << (driver.topAlert() ? driver.topAlert()->message : "") << "\"";
    EXPECT_FALSE(Submission::isRunning()) << "the send ended with its answer";
    EXPECT_FALSE(presentedSignIn()) << "the next person's screen stays";
}

// A wizard presented over the root sends in two steps (its photographs, then
// its record), keeping its send's handle as a member and going on only while
// it is alive, as the presented survey does.
namespace {

class PresentedWizard : public UIViewController {
public:
    std::string screenName() const override { return "PresentedWizard"; }
    void send() {
        submission_ = Submission::start(shared_from_this(), "ad-hoc survey");
        if (!submission_) return;
        std::weak_ptr<UIViewController> weak = shared_from_this();
        step(weak, [weak](const std::string& code, const std::string& message) {
            auto self = std::static_pointer_cast<PresentedWizard>(weak.lock());
            if (!self) return;
            if (code != "0") return self->submission_.showAnswer(code, "Thông Báo", message, "OK");
            step(weak, [weak](const std::string& code, const std::string& message) {
                auto self = std::static_pointer_cast<PresentedWizard>(weak.lock());
                if (self) self->submission_.showAnswer(code, "Thông Báo", message, "OK");
            });
        });
    }

private:
    using Answer = std::function<void(const std::string&, const std::string&)>;
    static void step(std::weak_ptr<UIViewController> weak, Answer answer) {
        ShareData::instance()->userProxy()->registerIMEI(
            "nv.an", "D",
            [weak, answer](const std::string& code, const std::string& message) {
                if (weak.lock()) answer(code, message);
            },
            [](const NSError&) {});
    }
    Submission::Handle submission_;
};

}  // namespace

// The session given up ("Huỷ" on the probe's prompt) while the wizard's
// first step is out: the sign-in screen closes the wizard and takes every
// gesture at once. The send goes on beneath it, its record goes once, and
// once someone signed in and the sign-in screen has gone the wizard is back
// with its outcome over it, never over the sign-in screen.
TEST_F(SessionTest, APresentedWizardsSendWhoseScreenTheSignInClosedShowsItsOutcomeAfterTheSignIn) {
    backend.on("POST", op("RegisterIMEI"),
               std::vector<FakeResponse>{FakeResponse::json(FakeBackend::envelope("0", "")),
                                         FakeResponse::json(FakeBackend::envelope("0", "Đã tạo ca khảo sát"))});
    std::weak_ptr<PresentedWizard> shownWizard;
    {
        auto wizard = std::make_shared<PresentedWizard>();
        root->presentViewController(wizard, false);
        UIDriver::settle();
        shownWizard = wizard;
    }
    auto held = backend.hold(op("RegisterIMEI"));
    shownWizard.lock()->send();
    ASSERT_TRUE(held.waitForArrival());
    testenv::drain();
    ASSERT_TRUE(Submission::isRunning());

    VeveHelper::checkSessionReLogin(kPrompt);
    ASSERT_TRUE(waitForAlert());
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return presentedSignIn() != nullptr; }));
    UIDriver::settle();
    auto signIn = presentedSignIn();
    ASSERT_TRUE(signIn);
    EXPECT_FALSE(InputGate::refusal(signIn->view()).has_value()) << "the sign-in screen takes every gesture";

    held.release();
    ASSERT_TRUE(testenv::pumpUntil([&] { return backend.requestsTo("POST", op("RegisterIMEI")).size() == 2u; }))
        << "the send goes on beneath the sign-in screen: its record goes";
    settleNetwork();
    EXPECT_FALSE(driver.topAlert().has_value()) << "nothing shows over the sign-in screen";
    EXPECT_EQ(driver.visibleController()->screenName(), "LoginViewController");

    // The sign-in screen signs someone in and goes.
    SignInSession::began();
    root->dismissViewControllerAnimated(false);
    auto alert = waitForAlert();
    ASSERT_TRUE(alert) << "the outcome shows after the sign-in";
    EXPECT_EQ(alert->message, "Đã tạo ca khảo sát");
    auto wizard = shownWizard.lock();
    ASSERT_TRUE(wizard);
    EXPECT_EQ(root->presentedViewController(), wizard) << "the wizard is back under its outcome";
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    UIDriver::settle();
    EXPECT_FALSE(driver.topAlert().has_value()) << "shown once";
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(backend.requestsTo("POST", op("RegisterIMEI")).size(), 2u) << "each step went once";
    EXPECT_EQ(driver.visibleController(), wizard) << "the wizard stays, its send answered";
}
