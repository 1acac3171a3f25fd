// A service that reads a request and closes a kept connection without
// answering: every request path that carries data reaches it once and ends
// in one failure; a GET alone may go out again on a fresh connection.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/photos/MultipartUpload.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/photos/UploadImageQueue.h"
#include "foundation/registries/Settings.h"
#include "foundation/requests/BaseOperation.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ShareSession.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/records/UserRecords.h"
#include "platform/core/Dispatch.h"
#include "tests/support/HangUpServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

// How one request ended, as its caller heard it.
struct RequestEnding {
    // Both endings are counted instead of flagged, so a caller told twice shows up as 2, and an
    // answer followed by a failure shows in both counters.
    int answers = 0;
    int failures = 0;
    // Stays empty until a failure is heard; a later failure replaces it, so read it together with
    // the failure count.
    std::optional<NSError> error;
    // What must live until the ending (the proxy or queue that sent it).
    std::shared_ptr<void> sender;
    int calls() const { return answers + failures; }
};

// The one place where a failure is recorded, whichever way it was heard: an operation's error
// handler, a session completion, the photo queue or the sign-in proxy. Count and error therefore
// change together.
void endInFailure(const std::shared_ptr<RequestEnding>& ending, const NSError& error) {
    ending->failures++;
    ending->error = error;
}

// Call this before start(), so that no ending can come while a handler is unset. Both handlers
// hold the ending by shared pointer, which keeps it valid even if a callback comes after the
// test's own variable has gone.
void watchEnding(const std::shared_ptr<BaseOperation>& op, const std::shared_ptr<RequestEnding>& ending) {
    op->setCompletionHandler([ending](const std::vector<uint8_t>&, const NSHTTPURLResponse&) { ending->answers++; });
    op->setErrorHandler([ending](const NSError& error) { endInFailure(ending, error); });
}

// Session tasks report both ways through one completion.
URLSessionTask::Completion sessionEnding(const std::shared_ptr<RequestEnding>& ending) {
    return [ending](const std::optional<NSHTTPURLResponse>&, const nlohmann::json&, const std::vector<uint8_t>&,
                    const std::optional<NSError>& error) {
        // The error alone decides. Status, JSON and bytes are ignored, so an HTTP answer with an
        // error status but no transport error would count as an answer.
        if (error)
            endInFailure(ending, *error);
        else
            ending->answers++;
    };
}

std::vector<uint8_t> patternBytes(size_t size) {
    std::vector<uint8_t> data(size);
    // Gives 5, 18, 31 and so on, and reaches 252 % 251 = 1 at index 19. As 251 is prime, the bytes
    // repeat only after 251 positions, so a body that lost or shifted a piece of another length no
    // longer matches.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>((i * 13 + 5) % 251);
    return data;
}

class SentOnceTest : public ::testing::Test {
public:
    void SetUp() override {
        // The named sessions are shared objects that outlive a test, so they are dropped before
        // this test asks for its own.
        ShareSession::resetSharedSessions();
        // Operations made with a bare name are sent below this base: "DestroyBookPort" arrives at
        // the server as /svc/DestroyBookPort, which is the path the tests look up.
        Settings::set(SettingKey::mainServiceBaseUrl, server.baseUrl() + "/svc");
        Settings::set(SettingKey::fileStorageBaseUrl, server.baseUrl() + "/files");
    }
    // Callbacks capture objects of the finished test, so transfers still under way are given up
    // here, before the fixture and its server are destroyed.
    void TearDown() override { HttpTransport::shared().abandonAll(); }

    // One answered GET: its connection stays open for the next request.
    void keepAConnection() {
        auto ending = std::make_shared<RequestEnding>();
        // Uses a full address outside /svc, so the warm-up is not counted among the copies of the
        // request under test.
        auto op = BaseOperation::initHttpGET(server.baseUrl() + "/warm");
        watchEnding(op, ending);
        op->start();
        ASSERT_TRUE(testenv::pumpUntil([&] { return ending->calls() > 0; }));
        ASSERT_EQ(ending->answers, 1);
    }

    // Waits for the one ending, then until nothing is in flight, so a second
    // ending or a second copy at the server would show.
    static void settle(const std::shared_ptr<RequestEnding>& ending) {
        // The outcome of the wait is not checked here. A request that does not end leaves both
        // counters at 0, and the caller's expectations report it under the name of the row.
        testenv::pumpUntil([&] { return ending->calls() > 0; }, 10.0);
        testenv::settle();
    }

    // Every request but the warm-up is read and hung up on.
    HangUpServer server{[](const HungUpRequest& request) -> std::optional<std::string> {
        // A returned string is sent as the answer; an empty optional makes the server close the
        // connection without one.
        if (request.target == "/warm") return std::string("{}");
        return std::nullopt;
    }};
};

}  // namespace

TEST_F(SentOnceTest, ARequestWithDataReachesTheServiceOnceAndEndsInOneLostConnection) {
    struct Case {
        std::string name;
        std::string method;
        std::string path;  // as the server sees it (its start)
        std::string body;  // what the server must have read, "" when not checked
        // Gets the fixture because the rows with full addresses need the server's base URL, and
        // the ending so that the row can wire its own callbacks to it.
        std::function<void(SentOnceTest&, const std::shared_ptr<RequestEnding>&)> send;
    };
    // The Vietnamese letters take more than one byte each in UTF-8, so the exact comparison at the
    // server also catches a length counted in letters.
    const std::string json = R"({"Id":7,"Note":"một lần"})";
    const std::vector<uint8_t> upload = patternBytes(300000);
    const std::string uploadText(upload.begin(), upload.end());
    const std::string file = testing::TempDir() + "/sent-once-body.bin";
    {
        // The inner block closes the stream, so all 300000 bytes are on disk before a row uploads
        // the file.
        std::ofstream out(file, std::ios::binary);
        out.write(uploadText.data(), static_cast<std::streamsize>(uploadText.size()));
    }
    MultipartFormBody form;
    form.appendField("ObjId", "77");
    form.appendFile("Images", "IOS_Agency_79_1", "image/jpeg", upload);
    // The expected body is built here while the row sends its own copy of the form. The comparison
    // holds because both give the same bytes, boundary included.
    const std::vector<uint8_t> formBytes = form.data();

    std::vector<Case> cases = {
        {"json POST", "POST", "/svc/Cont_UpdateCheckListData", json,
         [json](SentOnceTest&, const std::shared_ptr<RequestEnding>& e) {
             auto op = BaseOperation::initHttpPOST("Cont_UpdateCheckListData", json);
             watchEnding(op, e);
             op->start();
         }},
        {"POST without a body", "POST", "/svc/DestroyBookPort", "",
         [](SentOnceTest&, const std::shared_ptr<RequestEnding>& e) {
             auto op = BaseOperation::initHttpPOST("DestroyBookPort", "");
             watchEnding(op, e);
             op->start();
         }},
        {"DELETE", "DELETE", "/svc/Project_ImportTD", "",
         [](SentOnceTest&, const std::shared_ptr<RequestEnding>& e) {
             auto op = BaseOperation::initHttpGET("Project_ImportTD");
             // Starts as a GET and is changed before start(), so what decides on a second sending
             // has to look at the request's method as it is when sent, not at how the operation
             // was made.
             op->request()->setHTTPMethod("DELETE");
             watchEnding(op, e);
             op->start();
         }},
        {"upload from memory", "POST", "/files/upload", uploadText,
         [upload](SentOnceTest& t, const std::shared_ptr<RequestEnding>& e) {
             NSMutableURLRequest request(t.server.baseUrl() + "/files/upload");
             request.setHTTPMethod("POST");
             // A session task is made suspended; without resume() nothing would be sent and the
             // row would end with no copy at the server.
             ShareSession::instanceBackgroundSessionBTNV()->uploadTaskWithRequest(request, upload, sessionEnding(e))->resume();
         }},
        {"upload from a file", "POST", "/files/upload", uploadText,
         [file](SentOnceTest& t, const std::shared_ptr<RequestEnding>& e) {
             NSMutableURLRequest request(t.server.baseUrl() + "/files/upload");
             request.setHTTPMethod("POST");
             ShareSession::instanceBackgroundSessionBTNV()->uploadTaskWithRequestFromFile(request, file, sessionEnding(e))->resume();
         }},
        {"multipart photograph", "POST", "/gateway/Upload", std::string(formBytes.begin(), formBytes.end()),
         [form](SentOnceTest& t, const std::shared_ptr<RequestEnding>& e) {
             MultipartUploader::RequestOptions options;
             options.contentLength = true;
             options.withoutCookies = true;
             auto request = MultipartUploader::requestWithURL(t.server.baseUrl() + "/gateway/Upload", "gw-token", form, options);
             MultipartUploader::send(ShareSession::instanceBackgroundSessionImg("Agency.backgroundsession"), request,
                                     sessionEnding(e));
         }},
        {"chunked photograph", "POST", "/files/upload", "",
         [upload](SentOnceTest&, const std::shared_ptr<RequestEnding>& e) {
             auto queue = std::make_shared<UploadImageQueueBase>(ShareSession::instanceBackgroundSessionBTNV(),
                                                                 UploadImageQueueBase::Options{});
             // Token and photograph are in place before the upload starts. The body is not
             // compared in this row, as the queue builds the request itself; the number of copies
             // and the ending are.
             queue->setAccessToken("tok-1");
             auto p = std::make_shared<PhotoUpload>();
             p->setName("IOS_VIZuv_7_Phong@may_42_20240105_1704412800123");
             p->setLabel("Phòng máy");
             p->setDataImage(upload);
             queue->setUploadQueue({p});
             queue->startUploadReporting(
                 nullptr, [e](const UploadImageReport&) { e->answers++; },
                 [e](const NSError& error) { endInFailure(e, error); });
             // The queue is local to this function. Storing it in the ending keeps it alive after
             // the return, while its upload is still running.
             e->sender = queue;
         }},
        {"sign-in", "POST", "/svc/Login", "",
         [](SentOnceTest&, const std::shared_ptr<RequestEnding>& e) {
             auto proxy = std::make_shared<UserProxy>();
             proxy->doLogin(
                 "nv.an", "Mật khẩu 1", "DEVICE-1",
                 [e](std::shared_ptr<UserRecord>, const std::string&, const std::string&) { e->answers++; },
                 [e](const NSError& error) { endInFailure(e, error); });
             e->sender = proxy;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTransport::shared().abandonAll();
        // Three rows post to /files/upload on the same server, so the count is taken anew for
        // each: it is 0, 1 and 2 before them, and one more is expected each time.
        size_t before = server.requestsTo(c.method, c.path).size();
        keepAConnection();
        // Must be read before the row sends anything, while the warm-up is still the newest
        // request the server has seen.
        int keptConnection = server.requests().back().connection;
        auto ending = std::make_shared<RequestEnding>();
        // A queue's callbacks hold the ending, which holds the queue: let go
        // of the sender however this case ends.
        std::shared_ptr<void> release(nullptr, [ending](void*) { ending->sender.reset(); });
        c.send(*this, ending);
        settle(ending);

        // A row that fails goes on to the next one, so a failure names
        // every row that has it.
        auto copies = server.requestsTo(c.method, c.path);
        EXPECT_EQ(copies.size(), before + 1);
        // With no copy at all, back() below would have nothing to return; with two, it would
        // describe the wrong one.
        if (copies.size() != before + 1) continue;
        // It went out on the kept connection: reuse stays on.
        EXPECT_EQ(copies.back().connection, keptConnection);
        if (!c.body.empty()) {
            EXPECT_EQ(copies.back().body, c.body);
        }
        EXPECT_EQ(ending->answers, 0);
        EXPECT_EQ(ending->failures, 1);
        // The checks below dereference the error, so a row without exactly one recorded failure
        // stops here.
        if (ending->failures != 1 || !ending->error) continue;
        EXPECT_EQ(ending->error->domain, NSURLErrorDomain);
        EXPECT_EQ(ending->error->code, NSURLErrorNetworkConnectionLost);
        EXPECT_EQ(ending->error->localizedDescription(), "The network connection was lost.");
    }
    std::filesystem::remove(file);
}

TEST_F(SentOnceTest, AGetFoundDeadOnAKeptConnectionGoesOutOnceMoreOnAFreshOne) {
    // The first copy of the GET is hung up on, the second answered.
    HangUpServer flaky([](const HungUpRequest& request) -> std::optional<std::string> {
        static int copies = 0;
        if (request.target == "/warm") return std::string("{}");
        // The warm-up returns above without touching the counter, so the first GetVersion makes it
        // 1 and is hung up on, and the second makes it 2 and is answered.
        if (++copies == 1) return std::nullopt;
        return std::string(R"({"ok":true})");
    });
    auto warm = std::make_shared<RequestEnding>();
    // The warm-up is written out because keepAConnection() talks to the fixture's own server,
    // which would hang up on the second copy as well.
    auto first = BaseOperation::initHttpGET(flaky.baseUrl() + "/warm");
    watchEnding(first, warm);
    first->start();
    ASSERT_TRUE(testenv::pumpUntil([&] { return warm->calls() > 0; }));

    auto ending = std::make_shared<RequestEnding>();
    auto op = BaseOperation::initHttpGET(flaky.baseUrl() + "/GetVersion");
    watchEnding(op, ending);
    op->start();
    settle(ending);
    auto copies = flaky.requestsTo("GET", "/GetVersion");
    ASSERT_EQ(copies.size(), 2u);
    // The warm-up opened connection 1 on this server. The first copy reuses it; the second has to
    // come on another one, since the server has closed the first.
    EXPECT_EQ(copies[0].connection, 1);
    EXPECT_NE(copies[1].connection, 1);
    EXPECT_EQ(ending->answers, 1);
    EXPECT_EQ(ending->failures, 0);
}

TEST_F(SentOnceTest, AGetHungUpOnTwiceEndsInOneLostConnection) {
    keepAConnection();
    auto ending = std::make_shared<RequestEnding>();
    auto op = BaseOperation::initHttpGET("GetVersion");
    watchEnding(op, ending);
    op->start();
    settle(ending);
    // One copy on the kept connection and one on a fresh one, both hung up on. A third would mean
    // the repeat is not limited to one.
    EXPECT_EQ(server.requestsTo("GET", "/svc/GetVersion").size(), 2u);
    EXPECT_EQ(ending->answers, 0);
    ASSERT_EQ(ending->failures, 1);
    EXPECT_EQ(ending->error->code, NSURLErrorNetworkConnectionLost);
    EXPECT_EQ(ending->error->localizedDescription(), "The network connection was lost.");
}

TEST(SentOnceCutAnswerTest, AnAnswerCutInsideItsHeadersIsALostConnectionAndTheRequestGoesOnce) {
    const std::string whole =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 40\r\n\r\n"
        R"({"ResponseResult":{"ErrorCode":0}}     )";
    struct Case {
        std::string name;
        std::string sent;  // the bytes the service sends before it hangs up
    };
    const std::vector<Case> cases = {
        {"inside the status line", whole.substr(0, 11)},
        {"after the status line", "HTTP/1.1 200 OK\r\n"},
        {"inside a header name", "HTTP/1.1 200 OK\r\nContent-Ty"},
        {"inside a header value", "HTTP/1.1 200 OK\r\nContent-Type: applic"},
        {"before the blank line", whole.substr(0, whole.find("\r\n\r\n") + 2)},
        {"inside the blank line", whole.substr(0, whole.find("\r\n\r\n") + 3)},
        {"a redirect cut before its blank line", "HTTP/1.1 302 Found\r\nLocation: /svc/Elsewhere\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HangUpServer server([sent = c.sent](const HungUpRequest&) -> std::optional<std::string> { return sent; },
                            HangUpServer::Framing::bytesThenClose);
        // Each row has a server of its own with its own address, so the base URL is set again
        // inside the loop.
        Settings::set(SettingKey::mainServiceBaseUrl, server.baseUrl() + "/svc");
        auto ending = std::make_shared<RequestEnding>();
        auto op = BaseOperation::initHttpPOST("MapInfoInsert", R"({"Name":"Đại lý 1"})");
        watchEnding(op, ending);
        op->start();
        ASSERT_TRUE(testenv::settle());

        EXPECT_EQ(server.requestsTo("POST", "/svc/MapInfoInsert").size(), 1u);
        // Counts requests to any path: had the client followed the cut redirect, /svc/Elsewhere
        // would make it two.
        EXPECT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(ending->answers, 0);
        ASSERT_EQ(ending->failures, 1);
        EXPECT_EQ(ending->error->domain, NSURLErrorDomain);
        EXPECT_EQ(ending->error->code, NSURLErrorNetworkConnectionLost);
        EXPECT_EQ(ending->error->localizedDescription(), "The network connection was lost.");
        // Gives up what is left while this row's server still exists; the server is destroyed at
        // the end of the loop body.
        HttpTransport::shared().abandonAll();
    }
}
