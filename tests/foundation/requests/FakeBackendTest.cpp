// The scripted test back end, driven by a plain HTTP client so that it is
// checked independently of the application's request layer.
#include <chrono>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Each FakeBackend has its own port, so the client must be made from the very back end that the
// test scripts.
httplib::Client clientFor(const FakeBackend& backend) {
    httplib::Client client("127.0.0.1", backend.port());
    // Bounds a missing answer to a failed request after 5 s, well above the 0.3 s delay scripted
    // further down.
    client.set_read_timeout(5, 0);
    return client;
}

}  // namespace

TEST(FakeBackend, AnswersScriptedRouteAndRecordsTheRequest) {
    FakeBackend backend;
    // The route is given without a query, while the request below carries one: matching goes by
    // the path alone.
    backend.on("POST", "/svc/Login",
               FakeResponse::json(R"({"ok":1})", 201).withHeader("Set-Cookie", "sid=1; Path=/"));
    auto client = clientFor(backend);
    httplib::Headers headers{{"X-Trace", "abc"}};
    auto res = client.Post("/svc/Login?lang=vi&q=a%20b", headers, R"({"Username":"u"})", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201);
    EXPECT_EQ(res->body, R"({"ok":1})");
    EXPECT_EQ(res->get_header_value("Set-Cookie"), "sid=1; Path=/");

    // An ASSERT, because the checks below are meaningless unless this one request was recorded.
    ASSERT_EQ(backend.requestCount(), 1u);
    RecordedRequest r = backend.lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/svc/Login");
    EXPECT_EQ(r.rawPath, "/svc/Login");
    // The query is kept as sent, with %20 in place, while param decodes the value to "a b".
    EXPECT_EQ(r.query, "lang=vi&q=a%20b");
    EXPECT_EQ(r.param("lang"), "vi");
    EXPECT_EQ(r.param("q"), "a b");
    // Sent as X-Trace and looked up in lower case, since header names are compared without regard
    // to case.
    EXPECT_EQ(r.header("x-trace"), "abc");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.body, R"({"Username":"u"})");
    // The client did not send this header, so the record must not contain it.
    EXPECT_FALSE(r.hasHeader("REMOTE_ADDR"));
}

TEST(FakeBackend, SequenceOfAnswersRepeatsTheLast) {
    FakeBackend backend;
    // Two answers for three requests: the first gets 200 "1", the second 500 "2", and the third
    // 500 "2" again because the list has run out.
    backend.on("GET", "/n", {FakeResponse::json("1"), FakeResponse::json("2", 500)});
    auto client = clientFor(backend);
    std::vector<std::pair<int, std::string>> got;
    for (int i = 0; i < 3; ++i) {
        auto res = client.Get("/n");
        ASSERT_TRUE(res);
        got.emplace_back(res->status, res->body);
    }
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{200, "1"}, {500, "2"}, {500, "2"}}));
}

TEST(FakeBackend, UnscriptedRequestGets404AndIsRecorded) {
    FakeBackend backend;
    backend.on("GET", "/known", FakeResponse::json("{}"));
    auto client = clientFor(backend);
    auto res = client.Post("/known", "x", "text/plain");  // same path, other method
    // The httplib result is empty only when the exchange itself failed; a 404 is a complete
    // answer, so this holds.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    auto res2 = client.Get("/unknown");
    ASSERT_TRUE(res2);
    EXPECT_EQ(res2->status, 404);
    // Requests are recorded in order of arrival even when no route matches, which lets a test find
    // a call it did not expect.
    ASSERT_EQ(backend.requestCount(), 2u);
    EXPECT_EQ(backend.requests()[0].method, "POST");
    EXPECT_EQ(backend.requests()[1].path, "/unknown");
}

TEST(FakeBackend, GetPrefixRoutesMatchArgumentsExactRouteWins) {
    FakeBackend backend;
    // "/svc/Op/1/y" fits both prefixes and gets the longer one's answer, "/svc/Op/7/x" fits only
    // the short one, and "/svc/Op/1/exact" fits all three routes but goes to the exact one. The
    // bodies are not valid JSON, which does not matter because they are sent as given.
    backend.onGetPrefix("/svc/Op/", FakeResponse::json("short"));
    backend.onGetPrefix("/svc/Op/1/", FakeResponse::json("long"));
    backend.on("GET", "/svc/Op/1/exact", FakeResponse::json("exact"));
    auto client = clientFor(backend);
    struct Case {
        const char* path;
        const char* body;
    };
    for (const Case& c : {Case{"/svc/Op/7/x", "short"}, Case{"/svc/Op/1/y", "long"}, Case{"/svc/Op/1/exact", "exact"},
                          Case{"/svc/Other", "Not Found"}}) {
        auto res = client.Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->body, c.body) << c.path;
    }
}

TEST(FakeBackend, MultipartAndChunkedBodiesAreRecordedByteForByte) {
    FakeBackend backend;
    backend.on("POST", "/upload", FakeResponse::json("{}"));
    auto client = clientFor(backend);

    // The body is put together by hand, so the recorded bytes can be compared with exactly what
    // was sent, including line ends and boundaries.
    std::string multipart =
        "--unique-consistent-string\r\n"
        "Content-Disposition: form-data; name=LinkId\r\n\r\n"
        "42\r\n"
        "--unique-consistent-string\r\n"
        "Content-Disposition: form-data; name=file; filename=a.png\r\n"
        "Content-Type: image/png\r\n\r\n";
    // The length 11 is stated because the data contains zero bytes; without it the string would
    // stop at the first one, after 8 bytes.
    multipart += std::string("\x89PNG\r\n\x1a\n\0\0\x01", 11);
    multipart += "\r\n--unique-consistent-string--\r\n";
    auto res = client.Post("/upload", multipart, "multipart/form-data; boundary=unique-consistent-string");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    // The pattern runs through all 256 byte values, zero included. Its period of 256 does not
    // divide the chunk size of 9000, so chunks in the wrong order would change the content.
    std::string chunkedBody(70000, '\0');
    for (size_t i = 0; i < chunkedBody.size(); ++i) chunkedBody[i] = static_cast<char>(i * 7);
    auto res2 = client.Post(
        "/upload",
        [&](size_t offset, httplib::DataSink& sink) {
            // The last piece is shorter: seven pieces of 9000 reach offset 63000 and leave 7000.
            size_t n = std::min<size_t>(9000, chunkedBody.size() - offset);
            sink.write(chunkedBody.data() + offset, n);
            // With no length stated in advance, done is what ends the body; otherwise the provider
            // would be asked for more.
            if (offset + n == chunkedBody.size()) sink.done();
            return true;
        },
        "application/octet-stream");
    ASSERT_TRUE(res2);

    // Copied only after both requests have been answered, so the two entries are complete and in
    // the order sent.
    auto recorded = backend.requests();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].header("Content-Type"), "multipart/form-data; boundary=unique-consistent-string");
    EXPECT_EQ(recorded[0].body, multipart);
    EXPECT_EQ(recorded[1].header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(recorded[1].body, chunkedBody);
}

TEST(FakeBackend, DelayHoldsTheAnswerAndDropClosesTheConnection) {
    FakeBackend backend;
    backend.on("GET", "/slow", FakeResponse::json("late").withDelay(0.3));
    backend.on("GET", "/drop", FakeResponse::dropped());
    auto client = clientFor(backend);

    // A steady clock is used because a change of the system time must not alter the measured span.
    auto t0 = std::chrono::steady_clock::now();
    auto res = client.Get("/slow");
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "late");
    // Set a little under the scripted 0.3 s to allow for timer tolerance. There is no upper limit,
    // so a slow machine does not fail the test.
    EXPECT_GE(took, 0.28);

    auto dropped = client.Get("/drop");
    // Accepts any way the client may report the closed connection, so long as it is not a 200 with
    // content.
    EXPECT_FALSE(dropped && dropped->status == 200 && dropped->body.size() > 0);
    // The dropped request counts as well: it was received and recorded although it got no answer.
    EXPECT_EQ(backend.requestCount(), 2u);
}

TEST(FakeBackend, RecordsTheRawTargetAndDecodedSegments) {
    FakeBackend backend;
    auto client = clientFor(backend);
    // No route is scripted; the 404 is enough, since only the record of the request matters here.
    ASSERT_TRUE(client.Get("/svc/Op/a%2Fb%3Fc/x%20y"));
    RecordedRequest r = backend.lastRequest();
    EXPECT_EQ(r.rawPath, "/svc/Op/a%2Fb%3Fc/x%20y");
    // The path is split before it is decoded. The %2F therefore stays inside one segment as
    // "a/b?c"; decoding first would give five segments instead of four.
    EXPECT_EQ(r.segments(), (std::vector<std::string>{"svc", "Op", "a/b?c", "x y"}));
}

TEST(FakeBackend, WaitForRequestsPumpsUntilTheyArrive) {
    FakeBackend backend;
    // Nothing has been sent yet, so the wait must give up after 0.05 s and return false.
    EXPECT_FALSE(backend.waitForRequests(1, 0.05));
    // The requests come from a second thread because this one is busy waiting. The port is copied
    // into the lambda, so the thread does not touch the back end object.
    std::thread sender([port = backend.port()] {
        httplib::Client client("127.0.0.1", port);
        client.Get("/a");
        client.Get("/b");
    });
    EXPECT_TRUE(backend.waitForRequests(2));
    // Needed before the thread object is destroyed, as destroying a joinable std::thread ends the
    // program. It also ensures that both requests are finished before the list is cleared.
    sender.join();
    backend.clearRequests();
    EXPECT_EQ(backend.requestCount(), 0u);
}

TEST(FakeBackend, EnvelopeHelpersBuildTheServiceAnswer) {
    // The third argument is JSON text that becomes the Result value itself, here a list, and not a
    // quoted string.
    auto env = nlohmann::json::parse(FakeBackend::envelope("0", "OK", R"([{"ObjectName":"TD01"}])"));
    EXPECT_EQ(env["ResponseResult"]["ErrorCode"], "0");
    EXPECT_EQ(env["ResponseResult"]["Message"], "OK");
    EXPECT_EQ(env["ResponseResult"]["Result"][0]["ObjectName"], "TD01");
    // Uses contains because operator[] on a non-const JSON object would insert the missing key.
    EXPECT_FALSE(env["ResponseResult"].contains("Results"));

    auto results = nlohmann::json::parse(FakeBackend::envelopeResults("3", "Mất session", R"({"Token":"t"})"));
    EXPECT_EQ(results["ResponseResult"]["ErrorCode"], "3");
    EXPECT_EQ(results["ResponseResult"]["Message"], "Mất session");
    EXPECT_EQ(results["ResponseResult"]["Results"]["Token"], "t");
    EXPECT_FALSE(results["ResponseResult"].contains("Result"));

    // Without a third argument the Result reads as null, the form that the client tests use for
    // failure codes.
    EXPECT_TRUE(nlohmann::json::parse(FakeBackend::envelope("7", "x"))["ResponseResult"]["Result"].is_null());
}
