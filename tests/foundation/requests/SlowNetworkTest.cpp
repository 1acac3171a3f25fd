// A slow network (a weak mobile connection): every answer reaches the
// application a set time after it came in, on the device's clock. The held
// answer waits on the main run loop as a timer does, so the quiet state is
// reached meanwhile and the clock brings the answer; the request's own
// limits still end it; on the normal network nothing waits.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/photos/ImageDownloader.h"
#include "foundation/registries/Settings.h"
#include "foundation/requests/BaseOperation.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ShareSession.h"
#include "foundation/requests/TransfersInFlight.h"
#include "platform/core/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/Device.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

// What one request ended with, and when on the device's clock.
struct Ending {
    // Separates "not handled yet" from "handled without an error", as the error code is empty in
    // both.
    bool ended = false;
    double at = 0;
    std::optional<long> errorCode;
    // An empty code means success. A later call overwrites the earlier one, so an answer handled
    // after a time-out would change both the time and the code the test checks.
    void set(std::optional<long> code) {
        ended = true;
        at = Clock::now();
        errorCode = code;
    }
};

class SlowNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/svc");
        backend.on("GET", "/svc/Ask", FakeResponse::json(R"({"a":1})"));
        backend.on("POST", "/upload", FakeResponse::json(R"({"ok":true})"));
        backend.on("GET", "/img/x.png", FakeResponse::text(pngBytes(), 200, "image/png"));
    }
    static std::string pngBytes() {
        // Draws a real 2 by 2 picture, because the image loader decodes what it receives and
        // arbitrary bytes would not do.
        ImageRenderer renderer(CGSizeMake(2, 2));
        renderer.fillRect(CGRectMake(0, 0, 2, 2), UIColor::redColor());
        auto bytes = UIImagePNGRepresentation(renderer.image());
        return std::string(bytes.begin(), bytes.end());
    }
    // A request object asking /svc/Ask; `configure` may change its request.
    std::shared_ptr<BaseOperation> ask(std::shared_ptr<Ending> ending,
                                       const std::function<void(NSMutableURLRequest&)>& configure = nullptr) {
        auto op = BaseOperation::initHttpGET("Ask");
        // Runs before start(), so a time-out set here already applies when the request goes out.
        if (configure) configure(*op->request());
        op->setCompletionHandler([ending](const std::vector<uint8_t>&, const NSHTTPURLResponse&) { ending->set({}); });
        op->setErrorHandler([ending](const NSError& error) { ending->set(error.code); });
        op->start();
        // Several callers drop the returned pointer and still expect the ending, so a started
        // operation has to stay alive without their help.
        return op;
    }
    std::shared_ptr<URLSessionTask> upload(std::shared_ptr<Ending> ending) {
        NSMutableURLRequest request(backend.baseUrl() + "/upload");
        request.setHTTPMethod("POST");
        auto task = ShareSession::instanceBackgroundSessionPOP()->uploadTaskWithRequest(
            request, std::vector<uint8_t>{'x'},
            [ending](const auto&, const auto&, const auto&, const std::optional<NSError>& error) {
                // The type is spelled out because the two branches of the conditional have no
                // common type otherwise.
                ending->set(error ? std::optional<long>(error->code) : std::nullopt);
            });
        task->resume();
        return task;
    }

    FakeBackend backend;
};

}  // namespace

TEST_F(SlowNetworkTest, EverySendersAnswerWaitsForTheDeviceClockWithoutCountingAsInFlight) {
    struct Case {
        const char* name;
        const char* path;
        std::function<void(std::shared_ptr<Ending>)> start;
    } cases[] = {
        {"request object", "/svc/Ask", [this](std::shared_ptr<Ending> e) { ask(e); }},
        {"upload session task (a photograph)", "/upload", [this](std::shared_ptr<Ending> e) { upload(e); }},
        {"image load", "/img/x.png",
         [this](std::shared_ptr<Ending> e) {
             ImageDownloader::sharedDownloader().downloadImageWithURL(
                 backend.baseUrl() + "/img/x.png",
                 [e](auto&, const std::optional<NSError>& error, auto, auto&) {
                     e->set(error ? std::optional<long>(error->code) : std::nullopt);
                 });
         }},
    };
    Reachability::setAnswerDelay(40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the server's record, so one request is expected in every row however many rows
        // ran before.
        backend.clearRequests();
        auto ending = std::make_shared<Ending>();
        const double start = Clock::now();
        c.start(ending);
        // The service answers in real time; the answer waits on the main
        // run loop and the quiet state comes without it.
        ASSERT_TRUE(testenv::settle());
        // A row uses either GET or POST, so the sum of both is 1 without the table having to name
        // the method.
        EXPECT_EQ(backend.requestsTo("GET", c.path).size() + backend.requestsTo("POST", c.path).size(), 1u);
        EXPECT_FALSE(ending->ended) << "handled before the device's clock brought it";
        // A held answer leaves the in-flight count and moves to the held count. If it stayed in
        // the first, settling would wait for a clock that only the test moves.
        EXPECT_EQ(TransfersInFlight::count(), 0u);
        EXPECT_EQ(TransfersInFlight::heldCount(), 1u);

        // Goes to one second before the 40 are over and then over the edge, which pins the delay
        // from both sides.
        Clock::advance(39);
        ASSERT_TRUE(testenv::settle());
        EXPECT_FALSE(ending->ended) << "handled a second early";
        Clock::advance(1);
        // An image is decoded on a worker before its answer is handled.
        ASSERT_TRUE(testenv::settleWithWorkers());
        ASSERT_TRUE(ending->ended);
        EXPECT_EQ(ending->errorCode, std::nullopt);
        // The tolerance is tiny although real time passes while settling, because the device's
        // clock moves only when the test advances it.
        EXPECT_NEAR(ending->at, start + 40, 1e-6);
        EXPECT_EQ(TransfersInFlight::heldCount(), 0u);
    }
}

TEST_F(SlowNetworkTest, HeldAnswersComeInTheOrderTheyCameIn) {
    Reachability::setAnswerDelay(40);
    auto first = std::make_shared<Ending>();
    auto second = std::make_shared<Ending>();
    ask(first);
    // Settling here puts the first answer on hold at second 0, due at 40. The second is held after
    // the advance at second 10, due at 50.
    ASSERT_TRUE(testenv::settle());
    Clock::advance(10);
    upload(second);
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(TransfersInFlight::heldCount(), 2u);

    // Brings the clock to 45, between the two due times; the 5 further down bring it to exactly
    // 50.
    Clock::advance(35);
    ASSERT_TRUE(testenv::settle());
    EXPECT_TRUE(first->ended);
    EXPECT_FALSE(second->ended);
    Clock::advance(5);
    ASSERT_TRUE(testenv::settle());
    EXPECT_TRUE(second->ended);
    EXPECT_LT(first->at, second->at);
}

TEST_F(SlowNetworkTest, TheRequestsTimeOutAndDeadlineStillEndAHeldAnswer) {
    struct Case {
        const char* name;
        double delay;
        const char* deadlineSetting;   // requestDeadlineSeconds, nullptr: the default
        std::optional<double> timeout;  // the request's time-out, absent: the default
        // The smallest of the answer delay, the deadline and the time-out: with a delay of 40 and
        // a deadline of 30 the request ends at 30. The first and last rows also need the default
        // time-out to lie between 40 and 70 seconds.
        double endsAfter;
        std::optional<long> errorCode;
    } cases[] = {
        {"within both limits", 40, nullptr, std::nullopt, 40, std::nullopt},
        {"past the deadline", 40, "30", std::nullopt, 30, NSURLErrorTimedOut},
        {"past the request's time-out", 40, nullptr, 20.0, 20, NSURLErrorTimedOut},
        {"past the default time-out", 70, nullptr, std::nullopt, NSMutableURLRequest::defaultTimeoutInterval,
         NSURLErrorTimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the deadline set by an earlier row. The base URL goes with it and has to be set
        // again.
        Settings::clearOverrides();
        Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/svc");
        if (c.deadlineSetting) Settings::set(SettingKey::requestDeadlineSeconds, c.deadlineSetting);
        Reachability::setAnswerDelay(c.delay);
        auto ending = std::make_shared<Ending>();
        const double start = Clock::now();
        auto op = ask(ending, [&](NSMutableURLRequest& request) {
            if (c.timeout) request.setTimeoutInterval(*c.timeout);
        });
        ASSERT_TRUE(testenv::settle());
        // Stops half a second before the expected end, at 29.5 in the deadline row.
        Clock::advance(c.endsAfter - 0.5);
        ASSERT_TRUE(testenv::settle());
        EXPECT_FALSE(ending->ended) << "ended early";
        // Jumps far past every limit, to 69.5 in the deadline row, yet the ending must be stamped
        // 30: what is due runs at its own time, not at the end of the jump. The held answer's time
        // has passed too, so a wrongly delivered one would have overwritten the error.
        Clock::advance(c.delay);
        ASSERT_TRUE(testenv::settle());
        ASSERT_TRUE(ending->ended);
        EXPECT_EQ(ending->errorCode, c.errorCode);
        EXPECT_NEAR(ending->at, start + c.endsAfter, 1e-6);
    }
}

TEST_F(SlowNetworkTest, ACancelledHeldAnswerEndsAtOnceAndAnAbandonedOneNeverCallsBack) {
    Reachability::setAnswerDelay(40);
    auto cancelled = std::make_shared<Ending>();
    auto task = upload(cancelled);
    ASSERT_TRUE(testenv::settle());
    ASSERT_EQ(TransfersInFlight::heldCount(), 1u);
    // The clock is not advanced between here and the check, so the ending can come from the cancel
    // alone.
    task->cancel();
    ASSERT_TRUE(testenv::settle());
    ASSERT_TRUE(cancelled->ended) << "a cancelled answer waited for the clock";
    EXPECT_EQ(cancelled->errorCode, NSURLErrorCancelled);
    EXPECT_EQ(TransfersInFlight::heldCount(), 0u);

    // Straight on the transport: no layer above drops the late answer.
    auto abandoned = std::make_shared<bool>(false);
    HttpTransferSpec spec;
    spec.request = NSMutableURLRequest(backend.baseUrl() + "/svc/Ask");
    // Registered under the transport's current epoch by hand, since no operation or session does
    // it here.
    spec.inFlight = TransfersInFlight::begin(HttpTransport::shared().epoch());
    spec.onFinish = [abandoned](HttpTransferResult) { *abandoned = true; };
    HttpTransport::shared().start(std::move(spec));
    ASSERT_TRUE(testenv::settle());
    ASSERT_EQ(TransfersInFlight::heldCount(), 1u);
    HttpTransport::shared().abandonAll();
    EXPECT_EQ(TransfersInFlight::heldCount(), 0u);
    // Passes the 40 seconds at which the answer was due, so a timer left behind by abandonAll()
    // would fire and set the flag.
    Clock::advance(60);
    testenv::drain();
    EXPECT_FALSE(*abandoned) << "called back after its test ended";
}

TEST_F(SlowNetworkTest, OnTheNormalNetworkAnswersAreHandledWithoutTheClock) {
    // The launch state, and the network given back after a slow spell.
    for (bool afterSlow : {false, true}) {
        SCOPED_TRACE(afterSlow ? "after a slow spell" : "at launch");
        if (afterSlow) {
            Reachability::setAnswerDelay(40);
            Reachability::setAnswerDelay(0);
        }
        auto asked = std::make_shared<Ending>();
        auto uploaded = std::make_shared<Ending>();
        ask(asked);
        upload(uploaded);
        ASSERT_TRUE(testenv::settle());
        EXPECT_TRUE(asked->ended);
        EXPECT_TRUE(uploaded->ended);
        EXPECT_EQ(TransfersInFlight::heldCount(), 0u);
        // -1 stands for an empty timer list. It also shows that the finished requests left no
        // time-out or deadline waiting.
        EXPECT_EQ(RunLoop::main().nextDueTime(), -1) << "something waits for the clock";
    }
    // Sets a delay so that the reset below has something to undo; with 0 already in place the
    // check would prove nothing.
    Reachability::setAnswerDelay(40);
    PlatformTestSupport::resetUIKit();
    EXPECT_EQ(Reachability::answerDelay(), 0) << "a new device starts on the normal network";
}
