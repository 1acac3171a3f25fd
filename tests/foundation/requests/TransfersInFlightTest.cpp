// The count of requests on their way, which the tests' quiet-state wait
// (testenv::settle) reads: a request counts until its answer is queued for
// the main thread, through every kind of sender, and settling leaves every
// answer handled.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/photos/ImageDownloader.h"
#include "foundation/requests/BaseOperation.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ShareSession.h"
#include "foundation/requests/TransfersInFlight.h"
#include "foundation/registries/Settings.h"
#include "platform/graphics/UIImage.h"
#include "platform/core/Dispatch.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Sets up one slow route for each kind of sender and watches TransfersInFlight::count() from the
// start of a request until its answer has been handled. The tests check the count at the points
// where it could drop too early: while the answer waits for the main thread, while it is held on
// the session's queue, and between an answer and the request it starts. They share process-wide
// objects such as the transport and the upload session, so a request left over from one case would
// upset the exact counts of the next.
class TransfersInFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The operation name is appended to this base, so "Slow" is requested as /svc/Slow, the
        // route scripted below.
        Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/svc");
        // The 0.3 second delay keeps the request under way while the test reads the count; an
        // immediate answer could already have been queued by then.
        backend.on("GET", "/svc/Slow", FakeResponse::json(R"({"a":1})").withDelay(0.3));
        backend.on("POST", "/upload", FakeResponse::json(R"({"ok":true})").withDelay(0.3));
        backend.on("GET", "/img/x.png", FakeResponse::text(pngBytes(), 200, "image/png").withDelay(0.3));
    }
    // Draws a 2 by 2 image and encodes it, so the image load receives real PNG data.
    static std::string pngBytes() {
        ImageRenderer renderer(CGSizeMake(2, 2));
        renderer.fillRect(CGRectMake(0, 0, 2, 2), UIColor::redColor());
        auto bytes = UIImagePNGRepresentation(renderer.image());
        return std::string(bytes.begin(), bytes.end());
    }

    FakeBackend backend;
};

}  // namespace

TEST_F(TransfersInFlightTest, EachSenderCountsUntilItsAnswerIsHandedToTheMainThread) {
    struct Case {
        const char* name;
        // Starts one request whose answer sets `done` on the main thread.
        std::function<void(FakeBackend&, std::shared_ptr<bool>)> start;
    } cases[] = {
        {"request object",
         [](FakeBackend&, std::shared_ptr<bool> done) {
             auto op = BaseOperation::initHttpGET("Slow");
             op->setCompletionHandler([done](const std::vector<uint8_t>&, const NSHTTPURLResponse&) { *done = true; });
             // Failure sets the flag too, so this case is about the answer being handled, whatever
             // its outcome.
             op->setErrorHandler([done](const NSError&) { *done = true; });
             op->start();
         }},
        {"upload session task",
         [](FakeBackend& backend, std::shared_ptr<bool> done) {
             NSMutableURLRequest request(backend.baseUrl() + "/upload");
             request.setHTTPMethod("POST");
             auto task = ShareSession::instanceBackgroundSessionPOP()->uploadTaskWithRequest(
                 request, std::vector<uint8_t>{'x'},
                 [done](const auto&, const auto&, const auto&, const auto&) { *done = true; });
             task->resume();
         }},
        {"image load",
         [](FakeBackend& backend, std::shared_ptr<bool> done) {
             ImageDownloader::sharedDownloader().downloadImageWithURL(
                 backend.baseUrl() + "/img/x.png", [done](auto&, auto&, auto, auto&) { *done = true; });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto done = std::make_shared<bool>(false);
        c.start(backend, done);
        // Exactly 1 also shows that the case before left nothing counted.
        EXPECT_EQ(TransfersInFlight::count(), 1u);
        // The main loop does not turn: the count drops once the answer is
        // queued, and the answer waits there.
        ASSERT_TRUE(testenv::answersQueued());
        EXPECT_FALSE(*done);
        ASSERT_TRUE(testenv::settle());
        EXPECT_TRUE(*done) << "settled before the answer was handled";
        EXPECT_EQ(TransfersInFlight::count(), 0u);
    }
}

TEST_F(TransfersInFlightTest, AnAnswerHeldOnItsWayToTheMainThreadStillCounts) {
    // The upload session hands its answers on through its own serial queue;
    // a block ahead of them holds that hop after the transfer has ended.
    auto session = ShareSession::instanceBackgroundSessionPOP();
    // Blocks the session's queue until set_value(). share() makes the future copyable, and with it
    // the block that holds it. Should an assertion leave the test early, destroying the promise
    // also makes the future ready, so the queue does not stay blocked.
    std::promise<void> release;
    session->delegateQueue()->async([held = release.get_future().share()] { held.wait(); });
    auto done = std::make_shared<bool>(false);
    NSMutableURLRequest request(backend.baseUrl() + "/upload");
    request.setHTTPMethod("POST");
    session->uploadTaskWithRequest(request, std::vector<uint8_t>{'x'},
                                   [done](const auto&, const auto&, const auto&, const auto&) { *done = true; })
        ->resume();

    auto ended = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Sleeps instead of turning the main loop, so nothing is handled on the main thread meanwhile.
    // The 30 second limit turns a stuck transfer into a failed assertion instead of a hang.
    while (HttpTransport::shared().activeCount() > 0 && std::chrono::steady_clock::now() < ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(HttpTransport::shared().activeCount(), 0u) << "the transfer never ended";
    // The transport has no active transfer now, yet the request still counts, because its answer
    // is waiting behind the held block.
    EXPECT_EQ(TransfersInFlight::count(), 1u);

    // The block must be released before settling, as the count cannot reach 0 while the answer is
    // held.
    release.set_value();
    ASSERT_TRUE(testenv::settle());
    EXPECT_TRUE(*done);
    EXPECT_EQ(TransfersInFlight::count(), 0u);
}

TEST_F(TransfersInFlightTest, SettlingWaitsForTheRequestsAnAnswerStarts) {
    // Each answer asks the next, as paged lists do.
    auto pages = std::make_shared<int>(0);
    // The function captures itself through a weak pointer; a strong one would form a cycle and
    // never be freed. The local `next` keeps it alive until the test ends.
    auto next = std::make_shared<std::function<void()>>();
    *next = [pages, weak = std::weak_ptr<std::function<void()>>(next)] {
        auto op = BaseOperation::initHttpGET("Slow");
        op->setCompletionHandler([pages, weak](const std::vector<uint8_t>&, const NSHTTPURLResponse&) {
            // Answers 1 and 2 each start another request and answer 3 stops, which makes three
            // requests in all.
            if (++*pages < 3)
                if (auto again = weak.lock()) (*again)();
        });
        op->start();
    };
    (*next)();
    // One call has to cover the whole chain. Settling in the gap after the first answer would
    // leave pages at 1.
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(*pages, 3);
    EXPECT_EQ(backend.requestsTo("GET", "/svc/Slow").size(), 3u);
}

TEST_F(TransfersInFlightTest, RequestsDroppedWithTheirEpochNoLongerCount) {
    auto op = BaseOperation::initHttpGET("Slow");
    op->start();
    ASSERT_EQ(TransfersInFlight::count(), 1u);
    HttpTransport::shared().abandonAll();
    // Read straight after abandonAll(), with no settling between, so the drop has to come from
    // abandoning and not from the delayed answer.
    EXPECT_EQ(TransfersInFlight::count(), 0u);
    EXPECT_TRUE(testenv::settle(1.0));
}
