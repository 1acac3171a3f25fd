// A submission ends once, and only through its own handle: by its owner's
// end, by the last answered outcome, by the last copy of its handle going,
// or by its screen's release; what it held then opens once.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

#include "foundation/controls/Submission.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/InputGate.h"
#include "platform/driver/Driver.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ProgressHUDWatch.h"
#include "platform/ui/UIKit.h"
#include "tests/support/TestEnvironment.h"

using testenv::settle;

namespace {

// The test senders' outcomes are texts of their own.
const Submission::Told kOwnText = Submission::Told::ownText();

// An outcome always says what happened: a sender that names no kind (or an
// empty one) does not build, where it would otherwise read a saved answer
// as no answer. The calls that do name one build, so the checks below test
// the missing kind, not a misspelt call.
template <typename Handle>
concept ShowsWithoutKind = requires(const Handle& handle) { handle.showOutcome("Thông Báo", "", "OK"); };
template <typename Handle>
concept ShowsWithFollowUpWithoutKind = requires(const Handle& handle, std::function<void()> followUp) {
    handle.showOutcome("Thông Báo", "", "OK", followUp);
};
template <typename Handle>
concept ShowsWithAnEmptyKind = requires(const Handle& handle, std::function<void()> followUp) {
    handle.showOutcome("Thông Báo", "", "OK", followUp, {});
};
template <typename Handle>
concept ShowsNamingItsKind = requires(const Handle& handle, std::function<void()> followUp) {
    handle.showOutcome("Thông Báo", "", "OK", followUp, Submission::Told::noAnswer());
    handle.showOutcome("Thông Báo", "", "OK", Submission::Told::ownText());
};
template <typename S>
concept ReadsWithoutKind = requires(const std::optional<std::string>& text) { S::outcomeText(text); };
template <typename S>
concept ReadsNamingItsKind = requires(const std::optional<std::string>& text) {
    S::outcomeText(text, Submission::Told::answer("0"));
};

static_assert(!std::is_default_constructible_v<Submission::Told>, "no Told{} stands for \"no answer\"");
static_assert(!ShowsWithoutKind<Submission::Handle>);
static_assert(!ShowsWithFollowUpWithoutKind<Submission::Handle>);
static_assert(!ShowsWithAnEmptyKind<Submission::Handle>);
static_assert(ShowsNamingItsKind<Submission::Handle>);
static_assert(!ReadsWithoutKind<Submission>);
static_assert(ReadsNamingItsKind<Submission>);

class SubmissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<UIWindow>();
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
    }

    // A banner tapped meanwhile: counts how often it opened.
    void holdBanner() {
        Submission::whenIdle([this] { ++bannersOpened; });
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> root;
    // An alert the answer raises by itself, with one button that tells its
    // caller.
    static std::shared_ptr<UIAlertController> answerAlert(const std::string& title, const std::string& message,
                                                          std::function<void()> heard = nullptr) {
        auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
        alert->addAction(UIAlertAction::actionWithTitle("Đồng ý", UIAlertActionStyleDefault,
                                                        [heard](const std::shared_ptr<UIAlertAction>&) {
                                                            if (heard) heard();
                                                        }));
        return alert;
    }

    // The alert on top is the only one: it is not shown over another.
    void expectOneAlertOnTop(const std::string& message) {
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert) << "\"" << message << "\" is shown";
        EXPECT_EQ(alert->message, message);
        auto top = UIApplication::sharedApplication().topMostViewController();
        EXPECT_FALSE(std::dynamic_pointer_cast<UIAlertController>(top->presentingViewController()))
            << "\"" << alert->message << "\" is shown over another alert";
    }

    UIDriver driver;
    int bannersOpened = 0;
};

TEST_F(SubmissionTest, ARunningSubmissionRefusesASecondStartAndEndsOnlyThroughItsOwnHandle) {
    auto first = Submission::start(root, "first");
    ASSERT_TRUE(first);
    EXPECT_EQ(InputGate::refusal(nullptr), Submission::refusalText("first")) << "the gate names it";
    EXPECT_FALSE(Submission::start(root, "second")) << "a second start while one runs";
    holdBanner();

    first.end();
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(bannersOpened, 1);

    // The ended submission's handle does nothing to the next one.
    auto next = Submission::start(root, "next");
    ASSERT_TRUE(next);
    first.end();
    Submission::Handle none;
    none.end();
    EXPECT_TRUE(Submission::isRunning()) << "an end through a stale or empty handle";
    EXPECT_EQ(InputGate::refusal(nullptr), Submission::refusalText("next"));
    EXPECT_TRUE(next.isRunning());
    EXPECT_FALSE(first.isRunning());
    next.end();
    EXPECT_FALSE(Submission::isRunning());
}

TEST_F(SubmissionTest, TheLastCopyOfTheHandleGoneEndsItAndWhatItHeldOpensOnceOnTheMainQueue) {
    auto submission = Submission::start(root, "dropped");
    ASSERT_TRUE(submission);
    auto copy = submission;
    holdBanner();
    submission.reset();
    EXPECT_TRUE(Submission::isRunning()) << "a copy still holds it";
    copy.reset();
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(bannersOpened, 0) << "never opened inside the release";
    settle();
    EXPECT_EQ(bannersOpened, 1);
    settle();
    EXPECT_EQ(bannersOpened, 1);
}

TEST_F(SubmissionTest, AScreenReleasedEndsItsSubmissionThenWithoutAnyoneAsking) {
    auto screen = std::make_shared<UIViewController>();
    auto submission = Submission::start(screen, "gone screen");
    ASSERT_TRUE(submission);
    holdBanner();
    // isRunning only answers: it ends nothing while the screen is there.
    EXPECT_TRUE(Submission::isRunning());
    screen.reset();
    EXPECT_FALSE(Submission::isRunning()) << "the screen's release ends it, its handle still held";
    settle();
    EXPECT_EQ(bannersOpened, 1);
    submission.end();
    submission.reset();
    settle();
    EXPECT_EQ(bannersOpened, 1) << "the held banner opens once";
}

TEST_F(SubmissionTest, AnOutcomeOnShowKeepsItThroughItsScreensReleaseUntilAnswered) {
    auto screen = std::make_shared<UIViewController>();
    auto submission = Submission::start(screen, "answered late");
    ASSERT_TRUE(submission);
    holdBanner();
    bool followedUp = false;
    submission.showOutcome("Thông Báo", "Đã lưu", "OK", [&] { followedUp = true; }, kOwnText);
    submission.end();
    screen.reset();
    EXPECT_TRUE(Submission::isRunning()) << "the outcome on show keeps it";
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_TRUE(followedUp);
    EXPECT_FALSE(Submission::isRunning());
    settle();
    EXPECT_EQ(bannersOpened, 1);
}

TEST_F(SubmissionTest, AStackedOutcomeEndsItOnlyAfterTheLastIsAnswered) {
    auto submission = Submission::start(root, "stacked");
    ASSERT_TRUE(submission);
    holdBanner();
    // A further outcome from the first one's button, and another alert of
    // the answer shown through it.
    submission.showOutcome(
        "Thông Báo", "Thứ nhất", "OK", [submission] { submission.showOutcome("Thông Báo", "Thứ hai", "OK", kOwnText); },
        kOwnText);
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Thứ hai");
    EXPECT_TRUE(Submission::isRunning());
    EXPECT_EQ(bannersOpened, 0);

    auto prompt = UIAlertController::alertControllerWithTitle("Thông Báo", "Phiên đăng nhập hết hạn",
                                                              UIAlertControllerStyleAlert);
    bool signIn = false;
    prompt->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyleCancel, nullptr));
    prompt->addAction(UIAlertAction::actionWithTitle("Đăng nhập", UIAlertActionStyleDefault,
                                                     [&](const std::shared_ptr<UIAlertAction>&) { signIn = true; }));
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(bannersOpened, 1);

    // A prompt through a handle whose submission ended shows, ending nothing.
    auto other = Submission::start(root, "other");
    ASSERT_TRUE(other);
    submission.present(prompt);
    ASSERT_TRUE(driver.topAlert());
    ASSERT_TRUE(driver.pressAlertButton("Đăng nhập"));
    EXPECT_TRUE(signIn);
    EXPECT_TRUE(Submission::isRunning()) << "someone else's alert ended the running submission";
    other.end();
}

TEST_F(SubmissionTest, APromptPresentedThroughItEndsItAfterItsButtonRan) {
    auto submission = Submission::start(root, "session lost");
    ASSERT_TRUE(submission);
    holdBanner();
    bool runningInAction = false;
    auto prompt = UIAlertController::alertControllerWithTitle("Thông Báo", "Phiên đăng nhập hết hạn",
                                                              UIAlertControllerStyleAlert);
    prompt->addAction(UIAlertAction::actionWithTitle("Đăng nhập", UIAlertActionStyleDefault,
                                                     [&](const std::shared_ptr<UIAlertAction>&) {
                                                         runningInAction = Submission::isRunning();
                                                     }));
    submission.present(prompt);
    submission.end();
    EXPECT_TRUE(Submission::isRunning());
    ASSERT_TRUE(driver.pressAlertButton("Đăng nhập"));
    EXPECT_TRUE(runningInAction) << "the banner must not open before the button's action";
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(bannersOpened, 1);
}

// The overlay is the submission's: up from the start on the sending screen,
// its text and progress set through the handle, down before the outcome shows
// and whenever the submission ends.
TEST_F(SubmissionTest, ItsOverlayIsUpFromTheStartAndDownBeforeItsOutcomeShows) {
    auto submission = Submission::start(root, "overlay");
    ASSERT_TRUE(submission);
    auto shown = ProgressHUD::visibleHUDs();
    ASSERT_EQ(shown.size(), 1u) << "one overlay from the start";
    auto overlay = shown.front();
    EXPECT_EQ(overlay->superview(), root->view()) << "on the sending screen";
    EXPECT_EQ(overlay->mode(), ProgressHUDModeIndeterminate);

    submission.setOverlayText("1/2", "Ảnh");
    submission.setOverlayProgress(0.5f);
    EXPECT_EQ(overlay->labelText(), "1/2");
    EXPECT_EQ(overlay->detailsLabelText(), "Ảnh");
    EXPECT_NE(overlay->mode(), ProgressHUDModeIndeterminate) << "the photographs' passes fill a bar";
    EXPECT_FLOAT_EQ(overlay->progress(), 0.5f);
    Submission::Handle stale;
    stale.setOverlayText("stale");
    EXPECT_EQ(overlay->labelText(), "1/2") << "an empty handle sets nothing";

    // Whether an alert was on show when the overlay went.
    std::optional<bool> alertAtHide;
    ProgressHUDWatch::setHideObserver([&](const ProgressHUD&) {
        alertAtHide = driver.topAlert().has_value();
    });
    submission.showOutcome("Thông Báo", "Đã lưu", "OK", kOwnText);
    ProgressHUDWatch::setHideObserver(nullptr);
    ASSERT_TRUE(alertAtHide.has_value()) << "the outcome takes the overlay down";
    EXPECT_FALSE(*alertAtHide) << "the overlay went before the outcome was on top";
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Đã lưu");
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty()) << "no overlay under the outcome";
    submission.setOverlayText("after");
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty()) << "the text of a taken-down overlay brings nothing back";
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_FALSE(Submission::isRunning());
}

// A send started without a screen of its own while an alert is on top (the
// confirmation still closing, another's alert): its overlay covers the
// screen under the alert, never the alert, and stays once the alert went.
TEST_F(SubmissionTest, StartedUnderAnAlertItsOverlayIsOnTheScreenUnderIt) {
    auto other = UIAlertController::alertControllerWithTitle("Thông Báo", "Có lỗi xảy ra.", UIAlertControllerStyleAlert);
    other->addAction(UIAlertAction::actionWithTitle("Đồng ý", UIAlertActionStyleDefault));
    root->presentViewController(other, false);
    settle();
    ASSERT_TRUE(driver.topAlert());
    auto started = Submission::start(nullptr, "started under an alert");
    ASSERT_TRUE(started);
    auto shown = ProgressHUD::visibleHUDs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.front()->superview() == root->view()) << "on the screen under the alert";
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    ASSERT_EQ(ProgressHUD::visibleHUDs().size(), 1u) << "the overlay stays once the alert went";
    EXPECT_TRUE(ProgressHUD::visibleHUDs().front()->superview() == root->view());
    started.end();
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

TEST_F(SubmissionTest, ItsOverlayGoesWithItHoweverItEnds) {
    auto ended = Submission::start(root, "ended");
    ASSERT_TRUE(ended);
    auto earlier = ended;
    ended.end();
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty()) << "end";

    auto dropped = Submission::start(root, "dropped");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(ProgressHUD::visibleHUDs().size(), 1u);
    earlier.setOverlayText("earlier");
    earlier.end();
    ASSERT_EQ(ProgressHUD::visibleHUDs().size(), 1u) << "an ended submission's handle leaves this one's overlay";
    EXPECT_EQ(ProgressHUD::visibleHUDs().front()->labelText(), "");
    dropped.reset();
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty()) << "the handle dropped";

    auto screen = std::make_shared<UIViewController>();
    screen->loadViewIfNeeded();
    auto released = Submission::start(screen, "released");
    ASSERT_TRUE(released);
    ASSERT_EQ(ProgressHUD::visibleHUDs().size(), 1u);
    EXPECT_EQ(ProgressHUD::visibleHUDs().front()->superview(), screen->view());
    screen.reset();
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty()) << "the screen released";
    released.reset();

    // Shared sending machinery without a screen: over the top-most screen.
    auto shared = Submission::start(nullptr, "no screen");
    ASSERT_TRUE(shared);
    ASSERT_EQ(ProgressHUD::visibleHUDs().size(), 1u);
    EXPECT_TRUE(ProgressHUD::visibleHUDs().front()->superview() == root->view());
    shared.end();
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

// A question on the way (a retry) is asked with the overlay down; the send
// goes on under the same overlay once it was answered.
TEST_F(SubmissionTest, AQuestionOnTheWayTakesItsOverlayDownUntilAnswered) {
    auto submission = Submission::start(root, "asking");
    ASSERT_TRUE(submission);
    submission.setOverlayText("1/2");
    submission.setOverlayProgress(0.5f);
    auto question = UIAlertController::alertControllerWithTitle("Thông Báo", "Thử lại?", UIAlertControllerStyleAlert);
    bool retried = false;
    question->addAction(UIAlertAction::actionWithTitle("Thử Lại", UIAlertActionStyleDefault,
                                                       [&](const std::shared_ptr<UIAlertAction>&) { retried = true; }));
    submission.ask(question);
    ASSERT_TRUE(driver.topAlert());
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty()) << "no overlay under the question";
    ASSERT_TRUE(driver.pressAlertButton("Thử Lại"));
    EXPECT_TRUE(retried);
    EXPECT_TRUE(Submission::isRunning()) << "a question is not the outcome";
    auto shown = ProgressHUD::visibleHUDs();
    ASSERT_EQ(shown.size(), 1u) << "the send goes on under its overlay";
    EXPECT_EQ(shown.front()->labelText(), "1/2");
    EXPECT_FLOAT_EQ(shown.front()->progress(), 0.5f);
    submission.end();
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

// A question asked from an outcome's button (a failed photograph's retry,
// asked once the answer's own alert was answered) keeps the send: answering
// that outcome does not end it, the retry goes on under the submission, and
// an end asked from the question's button ends it then.
TEST_F(SubmissionTest, AQuestionAskedFromAnOutcomesButtonKeepsTheSendUntilItIsAnswered) {
    auto submission = Submission::start(root, "asking after an answer");
    ASSERT_TRUE(submission);
    auto makeQuestion = [&](bool goOn) {
        auto question = UIAlertController::alertControllerWithTitle("Thông Báo", "Thử lại?", UIAlertControllerStyleAlert);
        question->addAction(UIAlertAction::actionWithTitle(
            "Thử Lại", UIAlertActionStyleDefault, [&, goOn](const std::shared_ptr<UIAlertAction>&) {
                if (!goOn) submission.end();
            }));
        return question;
    };
    submission.showOutcome("Lỗi", "HTTP 500", "OK", [&] { submission.ask(makeQuestion(true)); },
                           Submission::Told::noAnswer());
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message, "Thử lại?");
    EXPECT_TRUE(Submission::isRunning()) << "the outcome answered does not end the send its button goes on with";
    ASSERT_TRUE(driver.pressAlertButton("Thử Lại"));
    EXPECT_TRUE(Submission::isRunning()) << "the retry goes on under the submission";

    submission.ask(makeQuestion(false));
    ASSERT_TRUE(driver.pressAlertButton("Thử Lại"));
    EXPECT_FALSE(Submission::isRunning()) << "an end asked from the question's button ends it";
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

// Alerts a send's answers raise while another of the same submission is on
// show: one at a time, each in turn; two answers that say the same are two
// outcomes, each shown and each caller hearing once its own was answered;
// the submission lasts until the last was answered.
TEST_F(SubmissionTest, ItsAlertsShowOneAtATimeEachInTurnTwoThatSayTheSameIncluded) {
    auto submission = Submission::start(root, "two answers");
    ASSERT_TRUE(submission);
    holdBanner();
    std::vector<std::string> heard;
    ASSERT_TRUE(Submission::presentAnswerAlert(answerAlert("Thông Báo", "HTTP 500", [&] { heard.push_back("first"); })));
    ASSERT_TRUE(Submission::presentAnswerAlert(answerAlert("Thông Báo", "HTTP 500", [&] { heard.push_back("second"); })));
    ASSERT_TRUE(Submission::presentAnswerAlert(answerAlert("Thông Báo", "Phiên đăng nhập hết hạn")));
    submission.showOutcomeChoice("Thông Báo", "Gửi lại?", "Gửi", nullptr, "Huỷ", nullptr);
    submission.end();
    settle();

    for (const char* caller : {"first", "second"}) {
        SCOPED_TRACE(caller);
        expectOneAlertOnTop("HTTP 500");
        EXPECT_TRUE(Submission::isRunning());
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
        settle();
        EXPECT_EQ(heard.back(), caller) << "each caller hears once its own alert was answered";
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    expectOneAlertOnTop("Phiên đăng nhập hết hạn");
    EXPECT_TRUE(Submission::isRunning());
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    expectOneAlertOnTop("Gửi lại?");
    EXPECT_TRUE(Submission::isRunning());
    EXPECT_EQ(bannersOpened, 0);
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    settle();
    EXPECT_FALSE(driver.topAlert());
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(bannersOpened, 1);
}

// Answers sent side by side, a place kept for each before they went: their
// outcomes show in the order sent however the answers come, what is shown
// without a place waits after them, and a place nothing came for (its
// request's callbacks gone) is given up; the submission ends with the last.
TEST_F(SubmissionTest, OutcomesInKeptPlacesShowInTheOrderKeptHoweverTheAnswersCome) {
    auto submission = Submission::start(root, "side by side");
    ASSERT_TRUE(submission);
    holdBanner();
    auto first = submission.keepPlace();
    auto second = submission.keepPlace();
    auto third = submission.keepPlace();
    submission.end();
    EXPECT_TRUE(Submission::isRunning()) << "the places keep it";
    second.showOutcome("Thông Báo", "B", "OK", kOwnText);
    settle();
    EXPECT_FALSE(driver.topAlert()) << "the second waits for the first";
    EXPECT_EQ(ProgressHUD::visibleHUDs().size(), 1u) << "under the send's overlay";
    submission.showOutcome("Thông Báo", "after", "OK", kOwnText);
    settle();
    EXPECT_FALSE(driver.topAlert()) << "one shown without a place waits after them";
    first.showOutcome("Thông Báo", "A", "OK", kOwnText);
    third.reset();
    settle();
    for (const char* message : {"A", "B", "after"}) {
        SCOPED_TRACE(message);
        expectOneAlertOnTop(message);
        EXPECT_TRUE(Submission::isRunning());
        EXPECT_EQ(bannersOpened, 0);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
    }
    EXPECT_FALSE(driver.topAlert()) << "the place given up shows nothing";
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(bannersOpened, 1);
}

// A lost session's answer shown through its kept place: the prompt it
// raises takes that place, ahead of an outcome that came earlier for a
// later place.
TEST_F(SubmissionTest, ALostSessionsPromptTakesThePlaceKeptForItsAnswer) {
    auto submission = Submission::start(root, "side by side, a session lost");
    ASSERT_TRUE(submission);
    auto first = submission.keepPlace();
    auto second = submission.keepPlace();
    submission.end();
    second.showOutcome("Thông Báo", "B", "OK", kOwnText);
    first.showAnswer(Submission::kLostSessionCode, "Thông Báo", "Phiên đăng nhập hết hạn", "OK");
    settle();
    expectOneAlertOnTop("Phiên đăng nhập hết hạn");
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    settle();
    EXPECT_FALSE(driver.topAlert()) << "the session was given up: nothing shows until someone signs in";
    EXPECT_TRUE(Submission::isRunning());
    SignInSession::began();
    settle();
    expectOneAlertOnTop("B");
    EXPECT_TRUE(Submission::isRunning());
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_FALSE(Submission::isRunning());
}

// A sign-in offer a screen shows for its answer is no one-button text: beside
// another answer's own alert of the same send (a photograph refused), it
// shows in its turn, so the person learns the session was lost.
TEST_F(SubmissionTest, ASignInOfferBesideTheAnswersOwnAlertShowsInItsTurn) {
    auto submission = Submission::start(root, "a photograph refused, then the session lost");
    ASSERT_TRUE(submission);
    bool followedUp = false;
    ASSERT_TRUE(Submission::presentAnswerAlert(answerAlert("Thông Báo", "HTTP 500")));
    submission.showSignInOffer("Thông Báo", "Mất session", Submission::Handle::SignInButton::last, nullptr,
                               [&] { followedUp = true; });
    settle();
    expectOneAlertOnTop("HTTP 500");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    expectOneAlertOnTop("Mất session");
    EXPECT_TRUE(Submission::isRunning());
    ASSERT_TRUE(driver.pressAlertButton("Cancel"));
    settle();
    EXPECT_TRUE(followedUp);
    EXPECT_FALSE(Submission::isRunning());
}

// An outcome that nothing can show when its turn comes (the window has
// nothing left on top) does not hold the send for ever: its one button runs
// once, as if tapped, and the send ends.
TEST_F(SubmissionTest, AnOutcomeThatCannotShowInItsTurnIsHeardOnceAndTheSendEnds) {
    auto submission = Submission::start(root, "nowhere to show");
    ASSERT_TRUE(submission);
    holdBanner();
    int heard = 0;
    submission.showOutcome("Thông Báo", "A", "OK", kOwnText);
    submission.showOutcome("Thông Báo", "B", "OK", [&] { ++heard; }, kOwnText);
    settle();
    auto first = std::dynamic_pointer_cast<UIAlertController>(UIApplication::sharedApplication().topMostViewController());
    ASSERT_TRUE(first);
    ASSERT_EQ(first->message(), std::optional<std::string>("A"));
    window->setRootViewController(nullptr);
    ASSERT_TRUE(first->simulatePressButton("OK"));
    settle();
    EXPECT_EQ(heard, 1) << "the caller of the outcome not shown hears once";
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(bannersOpened, 1);
}

// The sender's own text for an answer whose alert is on show is not shown
// besides it; what its button would do (leave the step) runs once the
// answer's alert was answered, before the submission ends.
TEST_F(SubmissionTest, TheSendersOutcomeBesidesTheAnswersAlertIsNotShownButItsFollowUpRuns) {
    auto submission = Submission::start(root, "refused");
    ASSERT_TRUE(submission);
    holdBanner();
    bool followedUp = false;
    bool runningInFollowUp = false;
    bool theSendsInFollowUp = false;
    ASSERT_TRUE(Submission::presentAnswerAlert(answerAlert("Thông Báo", "HTTP 500")));
    submission.showOutcome("Lỗi", "Không gửi được", "OK", [&] {
        followedUp = true;
        runningInFollowUp = Submission::isRunning();
        // What it starts (a report, a reload) is the send's, as from its own
        // alert's button.
        theSendsInFollowUp = static_cast<bool>(Submission::current());
    }, kOwnText);
    settle();
    expectOneAlertOnTop("HTTP 500");
    EXPECT_FALSE(followedUp) << "not before the answer's alert is answered";
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_TRUE(followedUp);
    EXPECT_TRUE(runningInFollowUp) << "the banner must not open before the follow-up";
    EXPECT_TRUE(theSendsInFollowUp) << "the follow-up runs as part of the send";
    EXPECT_FALSE(driver.topAlert()) << "the sender's text is not shown after it";
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(bannersOpened, 1);

    // The same when the sender's outcome comes from the answer alert's own
    // button (the request's error handler runs there).
    auto next = Submission::start(root, "refused from the button");
    ASSERT_TRUE(next);
    bool leftStep = false;
    ASSERT_TRUE(Submission::presentAnswerAlert(answerAlert("Thông Báo", "HTTP 502", [&] {
        next.showOutcome("Lỗi", "Không gửi được", "OK", [&] { leftStep = true; }, kOwnText);
    })));
    settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_TRUE(leftStep);
    EXPECT_FALSE(driver.topAlert());
    EXPECT_FALSE(Submission::isRunning());
}

// An alert that the send did not raise (a timer's, as the session probe's,
// shown while the send's answer is out) is answered on its own: the
// submission keeps its overlay and its gate, and its outcome, which came
// meanwhile, shows after it instead of being dropped beside it.
TEST_F(SubmissionTest, AnAlertTheSendDidNotRaiseEndsNothingAndItsOutcomeShowsAfterIt) {
    auto submission = Submission::start(root, "port lock");
    ASSERT_TRUE(submission);
    holdBanner();
    settle();  // the confirming tap is over: what runs now is not the send's
    EXPECT_FALSE(Submission::current()) << "a run-loop item not handed over by the send";
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1, false, [](const std::shared_ptr<NSTimer>&) {
        VeveHelper::showAnswerAlert("Thông Báo", "Không phải của lần gửi", "Đồng ý");
    });
    Clock::advance(1);
    expectOneAlertOnTop("Không phải của lần gửi");
    EXPECT_EQ(ProgressHUD::visibleHUDs().size(), 1u) << "the send's overlay stays under it";
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_TRUE(Submission::isRunning()) << "answering it ends nothing";
    EXPECT_EQ(ProgressHUD::visibleHUDs().size(), 1u) << "the overlay is as it was";
    EXPECT_EQ(InputGate::refusal(nullptr), Submission::refusalText("port lock")) << "the gate holds";
    EXPECT_EQ(bannersOpened, 0);

    // Again, and the send's own answer comes while it is on top.
    timer = NSTimer::scheduledTimerWithTimeInterval(1, false, [](const std::shared_ptr<NSTimer>&) {
        VeveHelper::showAnswerAlert("Thông Báo", "Không phải của lần gửi", "Đồng ý");
    });
    Clock::advance(1);
    bool followedUp = false;
    submission.showOutcome("Thông Báo", "Port đang khoá", "OK", [&] { followedUp = true; }, kOwnText);
    settle();
    expectOneAlertOnTop("Không phải của lần gửi");
    EXPECT_TRUE(Submission::isRunning());
    EXPECT_EQ(ProgressHUD::visibleHUDs().size(), 1u) << "the overlay stays until the outcome shows";
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    expectOneAlertOnTop("Port đang khoá");
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty()) << "the overlay goes as the outcome shows";
    EXPECT_FALSE(followedUp);
    EXPECT_TRUE(Submission::isRunning()) << "its own outcome is still to be answered";
    EXPECT_EQ(bannersOpened, 0);
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_TRUE(followedUp);
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_EQ(bannersOpened, 1);
}

// What the send's code starts belongs to it: work it hands to the main
// queue, later or at once, and what the buttons of its alerts start; an
// alert raised there is its outcome. Work it did not hand over is not.
TEST_F(SubmissionTest, WhatTheSendHandsOverIsItsOwnAndNothingElseIs) {
    auto submission = Submission::start(root, "handed over");
    ASSERT_TRUE(submission);
    EXPECT_TRUE(Submission::current().isRunning()) << "the code that started it";
    bool ownNow = false, ownLater = false, ownOnTimer = true, ownFromButton = false;
    dispatchMainAsync([&] { ownNow = Submission::current().isRunning(); });
    dispatchAfter(2, [&] {
        ownLater = Submission::current().isRunning();
        VeveHelper::showAnswerAlert("Thông Báo", "HTTP 500", "Đồng ý",
                                    [&] { ownFromButton = Submission::current().isRunning(); });
    });
    settle();
    EXPECT_FALSE(Submission::current()) << "the start's code is over";
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1, false, [&](const std::shared_ptr<NSTimer>&) {
        ownOnTimer = Submission::current().isRunning();
    });
    Clock::advance(2);
    EXPECT_TRUE(ownNow);
    EXPECT_TRUE(ownLater);
    EXPECT_FALSE(ownOnTimer) << "a timer it did not start";
    expectOneAlertOnTop("HTTP 500");
    EXPECT_EQ(ProgressHUD::visibleHUDs().size(), 0u) << "the send's own alert is its outcome: the overlay is down";
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_TRUE(ownFromButton);
    EXPECT_FALSE(Submission::isRunning()) << "its outcome was answered";
}

// The confirming tap's handler is the send's from its start on, and what it
// hands on is too; the send's hold on the running code ends as that handler
// returns, so a gesture the toolkit delivers next, even in the same turn of
// the loop, starts a load of its own.
TEST_F(SubmissionTest, TheConfirmingHandlerIsTheSendsUntilItReturnsAndALaterGestureIsNot) {
    Submission::Handle submission;
    bool ownAfterStart = false, ownHandedOn = false, loadOwned = true;
    auto send = UIButton::buttonWithType(UIButtonTypeSystem);
    send->setTitle("Gửi");
    send->addTarget(
        [&] {
            submission = Submission::start(root, "tapped send");
            ownAfterStart = Submission::current().isRunning();
            dispatchMainAsync([&] { ownHandedOn = Submission::current().isRunning(); });
        },
        UIControlEventTouchUpInside);
    auto load = UIButton::buttonWithType(UIButtonTypeSystem);
    load->setTitle("Tải");
    load->addTarget([&] { loadOwned = static_cast<bool>(Submission::current()); }, UIControlEventTouchUpInside);
    root->view()->addSubview(send);
    root->view()->addSubview(load);

    send->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_TRUE(submission.isRunning());
    EXPECT_TRUE(ownAfterStart) << "the confirming handler's code after the start";
    EXPECT_FALSE(Submission::current()) << "the confirming handler has returned";
    load->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_FALSE(loadOwned) << "a load started by a later gesture";
    settle();
    EXPECT_TRUE(ownHandedOn) << "what the confirming handler handed to the main queue";
    EXPECT_FALSE(Submission::current());
    submission.end();
    EXPECT_FALSE(Submission::isRunning());
}

// A hop that does not carry the send's owner, and the step of the send it
// runs.
struct SendHop {
    const char* name;
    void (*behind)(const std::function<void()>& step);
};

std::ostream& operator<<(std::ostream& out, const SendHop& hop) { return out << hop.name; }

const SendHop kSendHops[] = {
    {"an NSTimer",
     [](const std::function<void()>& step) {
         auto timer =
             NSTimer::scheduledTimerWithTimeInterval(1, false, [step](const std::shared_ptr<NSTimer>&) { step(); });
         Clock::advance(1);
         settle();
     }},
    {"a notification observer",
     [](const std::function<void()>& step) {
         auto& centre = NSNotificationCenter::defaultCenter();
         auto token = centre.addObserverForName("LabelPrinted", [step](const NSNotification&) { step(); });
         centre.postNotificationName("LabelPrinted");
         centre.removeObserver(token);
         settle();
     }},
    {"another thread's hop back to the main queue",
     [](const std::function<void()>& step) {
         std::thread([step] { dispatchMainAsync(step); }).join();
         settle();
     }},
};

class SubmissionBehindAHop : public SubmissionTest, public ::testing::WithParamInterface<SendHop> {};

// A step of the send behind a timer, an observer or another thread is no
// part of it: it reaches the send only through a handle it keeps.
TEST_P(SubmissionBehindAHop, AStepBehindTheHopIsNoPartOfTheSend) {
    auto submission = Submission::start(root, "label printer job");
    ASSERT_TRUE(submission);
    settle();  // the start's code is over
    bool owned = true;
    GetParam().behind([&] { owned = static_cast<bool>(Submission::current()); });
    EXPECT_FALSE(owned) << "the hop carried the send's owner";
}

INSTANTIATE_TEST_SUITE_P(EveryHop, SubmissionBehindAHop, ::testing::ValuesIn(kSendHops), [](const auto& info) {
    std::string name;
    for (char c : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
});

}  // namespace
