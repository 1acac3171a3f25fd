// Background transfer sessions: named instances, upload tasks and hooks.
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/requests/ShareSession.h"
#include "platform/core/Dispatch.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

// What a task's completion delivered, copied out so the test can look at it after the callback has
// returned.
struct TaskOutcome {
    // Counts completions; tests wait for it to leave 0 and can then see a second call as 2.
    int calls = 0;
    bool onMainThread = false;
    std::optional<NSHTTPURLResponse> response;
    nlohmann::json answer;
    std::string data;
    std::optional<NSError> error;
};

// Makes a completion that shares ownership of the outcome, so the task may outlive the scope that
// made it. Each call overwrites the values and adds to the count.
URLSessionTask::Completion record(const std::shared_ptr<TaskOutcome>& out) {
    return [out](const std::optional<NSHTTPURLResponse>& response, const nlohmann::json& answer,
                 const std::vector<uint8_t>& data, const std::optional<NSError>& error) {
        out->calls++;
        // Has to be asked inside the callback: the test body itself runs on the main thread, so
        // asking later would tell nothing about the completion.
        out->onMainThread = RunLoop::main().isMainThread();
        out->response = response;
        out->answer = answer;
        out->data.assign(data.begin(), data.end());
        out->error = error;
    };
}

// Leaves the body out on purpose: the upload tasks get it as a separate argument or from a file,
// and the streamed task's caller sets it on the request.
NSMutableURLRequest uploadRequest(const std::string& url) {
    NSMutableURLRequest request(url);
    request.setHTTPMethod("POST");
    request.setValue("application/octet-stream", "Content-Type");
    return request;
}

std::vector<uint8_t> bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Thread-safe list of events seen by hooks and completions.
struct Events {
    // Hooks run on a session's delegate queue while completions run on the main thread, so both
    // can add at the same time.
    std::mutex mutex;
    std::vector<std::string> list;
    void add(const std::string& e) {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(e);
    }
    std::vector<std::string> get() {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns a copy made under the lock, so the caller can search and sort it while more
        // events arrive.
        return list;
    }
};

}  // namespace

TEST(ShareSession, NamedSessionsAreMadeOnceWithTheirIdentifiers) {
    struct Case {
        std::shared_ptr<ShareSession> (*make)();
        const char* identifier;
    };
    const std::vector<Case> cases = {
        {&ShareSession::instanceBackgroundSessionPoint, "Point.backgroundsession"},
        {&ShareSession::instanceBackgroundSessionPole, "Pole.backgroundsession"},
        {&ShareSession::instanceBackgroundSessionPOP, "POP.backgroundsession"},
        {&ShareSession::instanceBackgroundSessionBTNV, "BTNV.backgroundsession"},
        {&ShareSession::instanceBackgroundSessionKSNV, "KSNV.backgroundsession"},
        {&ShareSession::instanceBackgroundSessionStarPOP, "StarPOP.backgroundsession"},
    };
    for (const auto& c : cases) {
        auto session = c.make();
        ASSERT_TRUE(session);
        EXPECT_EQ(session->identifier(), c.identifier);
        // Compares pointers: a second call has to hand back the same object, not a new session
        // with the same identifier.
        EXPECT_EQ(c.make(), session);
    }
}

TEST(ShareSession, ImageSessionTakesTheFirstIdentifier) {
    auto first = ShareSession::instanceBackgroundSessionImg("IMGBTNV.backgroundsession");
    // The identifier given here has no effect, because the session already exists. The test
    // therefore needs a state in which no image session has been made yet; otherwise the first
    // call would be ignored in the same way.
    auto second = ShareSession::instanceBackgroundSessionImg("Agency.backgroundsession");
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->identifier(), "IMGBTNV.backgroundsession");
    EXPECT_NE(first, ShareSession::instanceBackgroundSessionBTNV());
}

TEST(ShareSession, UploadsOnTwoSessionsEachReachTheirOwnCompletion) {
    FakeBackend backend;
    // The delay holds this answer back although its task is resumed first, so the two transfers
    // overlap and a mix-up between the sessions could show.
    backend.on("POST", "/upload/pop", FakeResponse::json(FakeBackend::envelopeResults("0", "", R"({"FileKey":"K-POP"})"))
                                          .withDelay(0.2));
    backend.on("POST", "/upload/btnv",
               FakeResponse::text(FakeBackend::envelopeResults("0", "", R"({"FileKey":"K-BTNV"})"), 201));

    auto pop = ShareSession::instanceBackgroundSessionPOP();
    auto btnv = ShareSession::instanceBackgroundSessionBTNV();
    Events events;
    for (auto session : {pop, btnv}) {
        // The hook is stored in the session, so a shared pointer captured in it would make the
        // session keep itself alive.
        std::weak_ptr<ShareSession> weak = session;
        session->setTransferFinishedHook([&events, weak](const std::shared_ptr<URLSessionTask>& task,
                                                         const std::optional<NSError>& error) {
            auto s = weak.lock();
            bool onQueue = s && s->delegateQueue()->isCurrent();
            // Cuts the address at its last slash, so a task for .../upload/pop logs "hook
            // POP.backgroundsession /pop on queue". A wrong queue or an error changes the text,
            // and the exact searches further down then miss it.
            events.add("hook " + s->identifier() + " " + task->originalRequest().URL().substr(task->originalRequest().URL().rfind('/')) +
                       (onQueue ? " on queue" : " elsewhere") + (error ? " error" : ""));
        });
    }

    auto popOut = std::make_shared<TaskOutcome>();
    auto btnvOut = std::make_shared<TaskOutcome>();
    auto popTask = pop->uploadTaskWithRequest(uploadRequest(backend.baseUrl() + "/upload/pop"), bytes("pop-chunk"),
                                              [&, popOut](auto&&... args) {
                                                  // Logged before record() raises the count. Once the
                                                  // wait below sees both calls, both completion events
                                                  // are certain to be in the list.
                                                  events.add("completion pop");
                                                  record(popOut)(args...);
                                              });
    auto btnvTask = btnv->uploadTaskWithRequest(uploadRequest(backend.baseUrl() + "/upload/btnv"), bytes("btnv-chunk"),
                                                [&, btnvOut](auto&&... args) {
                                                    events.add("completion btnv");
                                                    record(btnvOut)(args...);
                                                });
    // A new task sends nothing until resume(), which leaves time to set it up.
    EXPECT_EQ(popTask->state(), URLSessionTask::State::suspended);
    EXPECT_NE(popTask->taskIdentifier(), btnvTask->taskIdentifier());
    popTask->resume();
    btnvTask->resume();
    ASSERT_TRUE(testenv::pumpUntil([&] { return popOut->calls + btnvOut->calls == 2; }));
    // Runs on past the first completions, so a second call of either would be counted before the
    // checks.
    testenv::settle();

    EXPECT_EQ(popOut->calls, 1);
    EXPECT_EQ(btnvOut->calls, 1);
    EXPECT_TRUE(popOut->onMainThread);
    EXPECT_TRUE(btnvOut->onMainThread);
    EXPECT_EQ(popOut->answer["ResponseResult"]["Results"]["FileKey"], "K-POP");
    // Answers labelled text/plain are read as JSON too.
    EXPECT_EQ(btnvOut->response->MIMEType(), "text/plain");
    EXPECT_EQ(btnvOut->response->statusCode(), 201);
    EXPECT_EQ(btnvOut->answer["ResponseResult"]["Results"]["FileKey"], "K-BTNV");
    EXPECT_FALSE(popOut->error);
    EXPECT_EQ(popTask->state(), URLSessionTask::State::completed);

    EXPECT_EQ(backend.requestsTo("POST", "/upload/pop")[0].body, "pop-chunk");
    EXPECT_EQ(backend.requestsTo("POST", "/upload/btnv")[0].body, "btnv-chunk");

    // Each session's hook ran on its own queue, before that task's completion.
    auto list = events.get();
    // Gives the position of an event, or the length of the list when it is missing. That is why
    // the two assertions below compare with the length before the order is checked: a missing hook
    // event would otherwise only look late.
    auto pos = [&](const std::string& e) { return std::find(list.begin(), list.end(), e) - list.begin(); };
    ASSERT_LT(pos("hook POP.backgroundsession /pop on queue"), static_cast<long>(list.size()));
    ASSERT_LT(pos("hook BTNV.backgroundsession /btnv on queue"), static_cast<long>(list.size()));
    EXPECT_LT(pos("hook POP.backgroundsession /pop on queue"), pos("completion pop"));
    EXPECT_LT(pos("hook BTNV.backgroundsession /btnv on queue"), pos("completion btnv"));
}

TEST(ShareSession, TasksOfQueuesSharingASessionAreToldApartByTheirOwnValue) {
    FakeBackend backend;
    backend.on("POST", "/chunk", FakeResponse::json(FakeBackend::envelopeResults("0", "", R"({"FileKey":"k"})")));
    auto session = ShareSession::instanceBackgroundSessionImg("IMGKSNV.backgroundsession");
    Events finished;
    session->setTransferFinishedHook([&](const std::shared_ptr<URLSessionTask>& task, const std::optional<NSError>&) {
        // The cast needs the exact stored type. It works because the loop below stores a
        // std::string; storing a string literal would make it throw.
        finished.add(std::any_cast<std::string>(task->userValue()) + "#" + task->taskDescription());
    });

    std::vector<std::shared_ptr<TaskOutcome>> outs;
    std::vector<std::shared_ptr<URLSessionTask>> tasks;
    for (int i = 0; i < 4; ++i) {
        auto out = std::make_shared<TaskOutcome>();
        outs.push_back(out);
        // Tasks 0 and 2 belong to queueA, 1 and 3 to queueB, all on one session with one hook, so
        // only the value on the task tells them apart.
        std::string queue = i % 2 ? "queueB" : "queueA";
        auto task = session->uploadTaskWithRequest(uploadRequest(backend.baseUrl() + "/chunk"),
                                                   bytes(queue + "-photo" + std::to_string(i)), record(out));
        // Value and description are set while the task is still suspended, so the hook finds them
        // however fast the transfer ends.
        task->setUserValue(queue);
        task->setTaskDescription(std::to_string(i));
        tasks.push_back(task);
    }
    for (auto& t : tasks) t->resume();
    ASSERT_TRUE(testenv::pumpUntil([&] {
        return std::all_of(outs.begin(), outs.end(), [](auto& o) { return o->calls == 1; });
    }));

    auto seen = finished.get();
    // The four transfers run side by side and may finish in any order, so the events are compared
    // sorted; the same goes for the bodies below.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"queueA#0", "queueA#2", "queueB#1", "queueB#3"}));
    std::vector<std::string> bodies;
    for (const auto& r : backend.requests()) bodies.push_back(r.body);
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"queueA-photo0", "queueA-photo2", "queueB-photo1", "queueB-photo3"}));
}

TEST(ShareSession, FileBodyIsSentWholeAndBodySentHookCountsIt) {
    FakeBackend backend;
    backend.on("POST", "/file", FakeResponse::json("{}"));
    std::string path = testenv::dataRoot() + "/photo.jpg";
    std::filesystem::create_directories(testenv::dataRoot());
    // One mebibyte and 123 bytes, 1048699 in all, so the last piece read from the file is a
    // partial one for any block size that is a larger power of two.
    std::string content(1048576 + 123, '\0');
    // The low byte of i * 13 repeats every 256 positions; mixing in i >> 8 makes neighbouring
    // blocks differ. Position 0 gives 0, while position 256 gives 3328 ^ 1, whose low byte is 1.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 13) ^ (i >> 8));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the task reads it.
    std::ofstream(path, std::ios::binary) << content;

    auto session = ShareSession::instanceBackgroundSessionStarPOP();
    std::mutex m;
    int64_t lastTotal = 0, expected = 0, summed = 0;
    bool onQueue = true;
    session->setBodySentHook([&](const std::shared_ptr<URLSessionTask>&, int64_t sent, int64_t total, int64_t exp) {
        std::lock_guard<std::mutex> lock(m);
        // The first number is the step since the last report, the second the running total, the
        // third the whole length. Summed steps, last total and expected length must all come to
        // 1048699.
        summed += sent;
        lastTotal = total;
        expected = exp;
        // One call off the queue turns this false for good. It would also stay true if the hook
        // did not run at all, but then the last total would still be 0 and fail.
        onQueue = onQueue && ShareSession::instanceBackgroundSessionStarPOP()->delegateQueue()->isCurrent();
    });
    auto out = std::make_shared<TaskOutcome>();
    auto task = session->uploadTaskWithRequestFromFile(uploadRequest(backend.baseUrl() + "/file"), path, record(out));
    task->resume();
    ASSERT_TRUE(testenv::pumpUntil([&] { return out->calls == 1; }));
    testenv::settle();

    EXPECT_FALSE(out->error);
    EXPECT_EQ(backend.lastRequest().body, content);
    // The hook writes these values on another thread, so the checks take the same lock.
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(lastTotal, static_cast<int64_t>(content.size()));
    EXPECT_EQ(summed, static_cast<int64_t>(content.size()));
    EXPECT_EQ(expected, static_cast<int64_t>(content.size()));
    EXPECT_TRUE(onQueue);
    EXPECT_EQ(task->countOfBytesSent(), static_cast<int64_t>(content.size()));
}

TEST(ShareSession, AnswerThatIsNotJsonComesAsRawBytes) {
    FakeBackend backend;
    backend.on("POST", "/html", FakeResponse::text("<html>busy</html>", 503, "text/html"));
    auto out = std::make_shared<TaskOutcome>();
    NSMutableURLRequest streamed = uploadRequest(backend.baseUrl() + "/html");
    // A streamed task takes no separate body argument, so the bytes travel on the request.
    streamed.setHTTPBody(std::string("body"));
    ShareSession::instanceBackgroundSessionPole()->uploadTaskWithStreamedRequest(streamed, record(out))->resume();
    ASSERT_TRUE(testenv::pumpUntil([&] { return out->calls == 1; }));
    EXPECT_TRUE(out->answer.is_null());
    EXPECT_EQ(out->data, "<html>busy</html>");
    // A 503 is still an answer: status and raw bytes are delivered and the error stays empty,
    // which is kept for transfers that fail.
    EXPECT_EQ(out->response->statusCode(), 503);
    EXPECT_FALSE(out->error);
    EXPECT_EQ(backend.lastRequest().body, "body");
}

TEST(ShareSession, TransportFailureAndCancelEndTheTaskWithAnError) {
    auto session = ShareSession::instanceBackgroundSessionPoint();
    Events hooks;
    session->setTransferFinishedHook([&](const std::shared_ptr<URLSessionTask>&, const std::optional<NSError>& error) {
        hooks.add(error ? std::to_string(error->code) : "none");
    });

    auto refused = std::make_shared<TaskOutcome>();
    // Nothing listens on this port, so the connection is refused and there is an error without any
    // response.
    std::string unreachable = "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort()) + "/x";
    session->uploadTaskWithRequest(uploadRequest(unreachable), bytes("x"), record(refused))->resume();
    ASSERT_TRUE(testenv::pumpUntil([&] { return refused->calls == 1; }));
    EXPECT_FALSE(refused->response);
    ASSERT_TRUE(refused->error);
    EXPECT_EQ(refused->error->code, NSURLErrorCannotConnectToHost);

    FakeBackend backend;
    backend.on("POST", "/slow", FakeResponse::json("{}").withDelay(2));
    auto cancelled = std::make_shared<TaskOutcome>();
    auto task = session->uploadTaskWithRequest(uploadRequest(backend.baseUrl() + "/slow"), bytes("x"), record(cancelled));
    task->resume();
    // Makes sure the request has reached the server before the cancel, so a running transfer is
    // stopped and not one still waiting to start. The delayed answer leaves the time for it.
    ASSERT_TRUE(backend.waitForRequests(1));
    task->cancel();
    ASSERT_TRUE(testenv::pumpUntil([&] { return cancelled->calls == 1; }));
    ASSERT_TRUE(cancelled->error);
    EXPECT_EQ(cancelled->error->code, NSURLErrorCancelled);

    auto neverStarted = std::make_shared<TaskOutcome>();
    // Cancelled without having been resumed: the completion still comes with the cancelled code,
    // and the server's count below stays at the one request sent before.
    session->uploadTaskWithRequest(uploadRequest(backend.baseUrl() + "/slow"), bytes("x"), record(neverStarted))->cancel();
    ASSERT_TRUE(testenv::pumpUntil([&] { return neverStarted->calls == 1; }));
    EXPECT_EQ(neverStarted->error->code, NSURLErrorCancelled);
    EXPECT_EQ(backend.requestCount(), 1u);

    // The order is fixed because each task's completion is awaited before the next task starts.
    // The third entry shows that the hook also runs for a task that sent nothing.
    EXPECT_EQ(hooks.get(), (std::vector<std::string>{std::to_string(NSURLErrorCannotConnectToHost),
                                                     std::to_string(NSURLErrorCancelled),
                                                     std::to_string(NSURLErrorCancelled)}));
}

TEST(ShareSession, BackgroundEventsHookAndSavedCompletionHandlerSlot) {
    auto session = ShareSession::instanceBackgroundSessionKSNV();
    EXPECT_FALSE(session->savedCompletionHandler());
    int handlerCalls = 0;
    session->setSavedCompletionHandler([&] { handlerCalls++; });
    // Atomic because the hook may set it on another thread while the main thread polls it.
    std::atomic<bool> ran{false};
    // What the upload queues install: call the saved handler once and clear it.
    session->setBackgroundEventsFinishedHook([&] {
        auto handler = session->savedCompletionHandler();
        // The handler is copied out first and the slot cleared before the call is queued, so a
        // second run of the hook would find nothing to call.
        session->setSavedCompletionHandler(nullptr);
        if (handler) dispatchMainAsync(handler);
        ran = true;
    });
    session->backgroundEventsFinished();
    ASSERT_TRUE(testenv::pumpUntil([&] { return ran && handlerCalls == 1; }));
    EXPECT_FALSE(session->savedCompletionHandler());
}

// A chunk handed to a task is the task's body where it is, and a request's
// own body given with it is shared too; either arrives whole.
TEST(ShareSession, AChunkHandedOverIsTheTasksBodyAndArrivesWhole) {
    FakeBackend backend;
    backend.on("POST", "/chunk", FakeResponse::json(FakeBackend::envelopeResults("0", "", R"({"FileKey":"k"})")));
    auto session = ShareSession::instanceBackgroundSessionPOP();
    std::vector<uint8_t> chunk(1024 * 1024);
    // Adding i / 1000 breaks the 256-byte cycle of i * 7: position 256 gives 0 as position 0 does,
    // but position 1024 gives 7169 & 0xFF = 1. Pieces put in the wrong place therefore tend to
    // show.
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>((i * 7 + i / 1000) & 0xFF);
    // Copied before the chunk is moved away below, since its contents cannot be relied on
    // afterwards.
    const std::string expected(chunk.begin(), chunk.end());
    const void* at = chunk.data();

    auto out = std::make_shared<TaskOutcome>();
    auto task = session->uploadTaskWithRequest(uploadRequest(backend.baseUrl() + "/chunk"), std::move(chunk), record(out));
    // Moving a vector hands over its buffer, so an equal address proves that the task holds the
    // same memory and that no copy of the chunk was made on the way.
    EXPECT_EQ(static_cast<const void*>(task->originalRequest().HTTPBody().data()), at);

    NSMutableURLRequest withBody = uploadRequest(backend.baseUrl() + "/chunk");
    withBody.setHTTPBody(std::vector<uint8_t>(expected.begin(), expected.end()));
    auto second = std::make_shared<TaskOutcome>();
    // The body passed here is the request's own. The address check below shows that request and
    // task share one buffer, and it does so before either task is resumed.
    auto again = session->uploadTaskWithRequest(withBody, withBody.HTTPBody(), record(second));
    EXPECT_EQ(static_cast<const void*>(again->originalRequest().HTTPBody().data()),
              static_cast<const void*>(withBody.HTTPBody().data()));

    task->resume();
    again->resume();
    ASSERT_TRUE(testenv::pumpUntil([&] { return out->calls == 1 && second->calls == 1; }));
    auto sent = backend.requestsTo("POST", "/chunk");
    ASSERT_EQ(sent.size(), 2u);
    // Compares inside EXPECT_TRUE and prints the size only; EXPECT_EQ would write a megabyte of
    // bytes into the log on a mismatch. Both bodies are equal, so the order of arrival does not
    // matter.
    for (const auto& request : sent) EXPECT_TRUE(request.body == expected) << request.body.size() << " bytes";
    EXPECT_EQ(task->countOfBytesSent(), static_cast<int64_t>(expected.size()));
}
