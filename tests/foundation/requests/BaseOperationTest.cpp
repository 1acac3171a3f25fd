// The HTTP request object against the scripted back end.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "foundation/requests/BaseOperation.h"
#include "foundation/requests/HttpTransport.h"
#include "platform/ui/Device.h"
#include "foundation/requests/PathBuilder.h"
#include "foundation/registries/Settings.h"
#include "platform/core/CallContext.h"
#include "platform/core/Dispatch.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

// What came back from one exchange.
struct Outcome {
    // Both counts are raised only by the handlers that watch() installs. An exchange that behaves
    // leaves their sum at exactly 1.
    int completions = 0;
    int errors = 0;
    // Starts true and is and-ed with the thread check of each callback, so a single callback off
    // the main thread turns it false for good. It is also still true when no callback came at all,
    // so it proves something only together with calls().
    bool onMainThread = true;
    std::string body;
    NSHTTPURLResponse response;
    NSError error;

    // Zero means the exchange has not ended yet, or was cancelled. Two or more means a callback
    // came twice or both kinds came.
    int calls() const { return completions + errors; }
};

// Installs both handlers and returns the record they write to. The handlers share ownership of the
// record, so a late callback still has somewhere to write after the test has dropped its pointer.
// They do not capture the operation, which would make it keep itself alive through its own
// handlers. Call it before start().
std::shared_ptr<Outcome> watch(const std::shared_ptr<BaseOperation>& op) {
    auto out = std::make_shared<Outcome>();
    op->setCompletionHandler([out](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
        out->completions++;
        out->onMainThread = out->onMainThread && RunLoop::main().isMainThread();
        out->body.assign(data.begin(), data.end());
        out->response = response;
    });
    op->setErrorHandler([out](const NSError& error) {
        out->errors++;
        out->onMainThread = out->onMainThread && RunLoop::main().isMainThread();
        out->error = error;
    });
    return out;
}

// Runs one exchange to its end, then until nothing is in flight, so a
// second, wrong callback would show.
std::shared_ptr<Outcome> run(const std::shared_ptr<BaseOperation>& op, double timeout = 5.0) {
    // The handlers go in before start(), so even an exchange that fails at once is counted.
    auto out = watch(op);
    op->start();
    // The result of the wait is not checked here. If nothing comes within the time, calls() stays
    // 0 and the caller's own assertions fail. This limit belongs to the test and is separate from
    // the time-out interval of the request.
    testenv::pumpUntil([&] { return out->calls() > 0; }, timeout);
    testenv::settle();
    return out;
}

// Writes a self-signed certificate for 127.0.0.1 and its key as PEM files.
bool writeSelfSignedCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("prime256v1");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from now for 3600 seconds, so the dates give a client no ground to refuse the
        // certificate and only the missing trust is left.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        // This points into the certificate, which keeps ownership. Adding the entry changes the
        // certificate directly, and the name must not be freed on its own.
        X509_NAME* name = X509_get_subject_name(cert);
        // The first -1 lets OpenSSL take the length from the terminating null, the second appends
        // the entry at the end, and the 0 puts it in a set of its own.
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // The issuer is the certificate's own subject. Together with signing by its own key this
        // makes it self-signed.
        X509_set_issuer_name(cert, name);
        // Signing comes last because the signature covers all the fields set above; a later change
        // would make it invalid. X509_sign returns the size of the signature, or 0 on failure,
        // hence the comparison.
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* c = std::fopen(certPath.c_str(), "wb");
        FILE* k = std::fopen(keyPath.c_str(), "wb");
        // The null cipher and passphrase arguments write the key unencrypted, so a server can load
        // it without asking for a password.
        ok = c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        // Each file is closed on its own, since one may have opened while the other failed.
        // Closing also flushes the PEM text, which must be on disk before a server reads it.
        if (c) std::fclose(c);
        if (k) std::fclose(k);
    }
    // Reached on failure too: both free functions accept null. The certificate holds its own
    // reference to the key, so the order of the two calls does not matter.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// Fixture that gives each test a fresh back end and makes it the service base. Short names such as
// "Ok" then resolve to it, while service("Ok") spells out the full address for comparison. The
// back end is a member, so it already exists when SetUp() asks for its address.
class BaseOperationTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc"); }
    std::string service(const std::string& path) const { return backend.baseUrl() + "/DoriDararid.svc/" + path; }

    FakeBackend backend;
};

}  // namespace

// The rule under test is that any HTTP answer, a 500 included, is a completion, and that only a
// failure to get an answer goes to the error handler.
TEST_F(BaseOperationTest, EachExchangeEndsInExactlyOneCallbackOnTheMainThread) {
    backend.on("GET", "/DoriDararid.svc/Ok", FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
    backend.on("GET", "/DoriDararid.svc/Fails", FakeResponse::text("server error", 500));
    backend.on("GET", "/DoriDararid.svc/Drops", FakeResponse::dropped());
    // Three seconds is well past the 0.3 s time-out this request gets in the table, yet within the
    // 5 s that run() waits, so a time-out that failed to work would show as a completion.
    backend.on("GET", "/DoriDararid.svc/Slow", FakeResponse::json("{}").withDelay(3));

    struct Case {
        std::string name;
        std::string address;
        double timeout;
        bool completes;
        // Compared only for the cases that complete; errorCode is compared only for those that do
        // not. The other one is 0 in each row.
        long status;
        long errorCode;
    };
    std::string unreachable = "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort()) + "/DoriDararid.svc/X";
    const std::vector<Case> cases = {
        {"200", service("Ok"), 60, true, 200, 0},
        {"500", service("Fails"), 60, true, 500, 0},
        {"dropped connection", service("Drops"), 60, false, 0, NSURLErrorNetworkConnectionLost},
        {"unreachable port", unreachable, 60, false, 0, NSURLErrorCannotConnectToHost},
        {"time-out", service("Slow"), 0.3, false, 0, NSURLErrorTimedOut},
    };
    for (const auto& c : cases) {
        auto op = BaseOperation::initHttpGET(c.address);
        // Set before run(), because run() starts the operation.
        op->request()->setTimeoutInterval(c.timeout);
        auto out = run(op);
        EXPECT_EQ(out->calls(), 1) << c.name;
        EXPECT_TRUE(out->onMainThread) << c.name;
        if (c.completes) {
            EXPECT_EQ(out->completions, 1) << c.name;
            EXPECT_EQ(out->response.statusCode(), c.status) << c.name;
        } else {
            EXPECT_EQ(out->errors, 1) << c.name;
            EXPECT_EQ(out->error.domain, NSURLErrorDomain) << c.name;
            EXPECT_EQ(out->error.code, c.errorCode) << c.name;
            EXPECT_FALSE(out->error.localizedDescription().empty()) << c.name;
        }
    }
    // One start makes one request on the wire: the successful exchange was not sent a second time.
    EXPECT_EQ(backend.requestsTo("GET", "/DoriDararid.svc/Ok").size(), 1u);
}

TEST_F(BaseOperationTest, WithoutANetworkNothingIsSentAndTheRequestEndsOffline) {
    backend.on("GET", "/DoriDararid.svc/Ok", FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
    // The route is scripted and would answer, so the error below can only come from the
    // reachability status and not from the server.
    Reachability::setStatus(NotReachable);
    auto offline = run(BaseOperation::initHttpGET(service("Ok")));
    EXPECT_EQ(offline->errors, 1);
    EXPECT_EQ(offline->error.code, NSURLErrorNotConnectedToInternet);
    EXPECT_EQ(offline->error.localizedDescription(), "The Internet connection appears to be offline.");
    EXPECT_TRUE(backend.requests().empty());

    // A mobile connection counts as a network. The total of one request below also shows that the
    // offline attempt was not kept back and sent now.
    Reachability::setStatus(ReachableViaWWAN);
    EXPECT_EQ(run(BaseOperation::initHttpGET(service("Ok")))->completions, 1);
    EXPECT_EQ(backend.requests().size(), 1u);
}

TEST_F(BaseOperationTest, CompletionGetsBodyStatusHeadersAndAddress) {
    backend.on("GET", "/DoriDararid.svc/GetVersion",
               FakeResponse::json(FakeBackend::envelope("0", "OK", R"({"Version":"2.1"})")).withHeader("X-Server", "s1"));
    // Given as a short name, while the response must report the full address built on the service
    // base.
    auto out = run(BaseOperation::initHttpGET("GetVersion"));
    ASSERT_EQ(out->completions, 1);
    EXPECT_EQ(out->body, FakeBackend::envelope("0", "OK", R"({"Version":"2.1"})"));
    EXPECT_EQ(out->response.statusCode(), 200);
    // The server sent "X-Server"; asking in lower case checks that field names are matched without
    // regard to case.
    EXPECT_EQ(out->response.valueForHTTPHeaderField("x-server").value_or(""), "s1");
    EXPECT_EQ(out->response.MIMEType(), "application/json");
    EXPECT_EQ(out->response.URL(), service("GetVersion"));
    RecordedRequest r = backend.lastRequest();
    // The JSON content type is sent even by a GET, whose body is empty.
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.body, "");
}

TEST_F(BaseOperationTest, CancelledOperationCallsNothingEvenAfterTheAnswerArrives) {
    backend.on("GET", "/DoriDararid.svc/Slow", FakeResponse::json("{}").withDelay(0.3));
    auto op = BaseOperation::initHttpGET("Slow");
    auto out = watch(op);
    op->start();
    // Waits until the server has the request, so that cancel() hits an exchange that is really in
    // flight and not one that was never sent.
    ASSERT_TRUE(backend.waitForRequests(1));
    op->cancel();
    // Turns the loop until nothing is in flight, which gives a wrong callback the chance to appear
    // before the count is checked.
    testenv::settle();
    EXPECT_EQ(out->calls(), 0);
    EXPECT_FALSE(op->isExecuting());

    // Cancelled after the answer is already on its way to the main thread.
    backend.on("GET", "/DoriDararid.svc/Fast", FakeResponse::json("{}"));
    auto fast = BaseOperation::initHttpGET("Fast");
    auto fastOut = watch(fast);
    fast->start();
    // The main loop does not turn: the answer waits on the main queue.
    ASSERT_TRUE(testenv::answersQueued());
    // The transfer is over by now and only its delivery is pending, so cancel() has to stop a
    // callback that is already queued.
    fast->cancel();
    testenv::settle();
    EXPECT_EQ(fastOut->calls(), 0);
}

TEST_F(BaseOperationTest, StartWithoutRequestEndsInTheErrorCallback) {
    // An operation made by init() has no request at all. Starting it must still end in the error
    // callback, or its caller would wait for ever.
    auto op = BaseOperation::init();
    EXPECT_EQ(op->request(), nullptr);
    auto out = run(op);
    EXPECT_EQ(out->completions, 0);
    ASSERT_EQ(out->errors, 1);
    EXPECT_EQ(out->error.domain, NSURLErrorDomain);
    EXPECT_EQ(out->error.code, NSURLErrorBadURL);

    auto notHttp = BaseOperation::init();
    // A well-formed address with a scheme other than HTTP gets an error code of its own, distinct
    // from that of a missing request.
    notHttp->setRequest(NSMutableURLRequest("file:///etc/passwd"));
    auto out2 = run(notHttp);
    ASSERT_EQ(out2->errors, 1);
    EXPECT_EQ(out2->error.code, NSURLErrorUnsupportedURL);
}

TEST_F(BaseOperationTest, StartReturnsAtOnceAndSlowRequestsDoNotHoldOthers) {
    backend.on("GET", "/DoriDararid.svc/Slow", FakeResponse::json("slow").withDelay(1.0));
    backend.on("GET", "/DoriDararid.svc/Fast", FakeResponse::json("fast"));
    // The handlers capture this by reference, so the test has to wait for both of them before it
    // returns. The wait for three entries does that.
    std::vector<std::string> order;
    auto slow = BaseOperation::initHttpGET("Slow");
    slow->setCompletionHandler([&](const std::vector<uint8_t>&, const NSHTTPURLResponse&) { order.push_back("slow"); });
    auto fast = BaseOperation::initHttpGET("Fast");
    fast->setCompletionHandler([&](const std::vector<uint8_t>&, const NSHTTPURLResponse&) { order.push_back("fast"); });
    slow->start();
    // Pushed straight after start(), without turning the loop, so it must come first. The expected
    // order is then the fast answer, and the slow one about a second later.
    order.push_back("started");
    fast->start();
    // Had the first start waited for its answer, that answer would have come
    // before the second request was even sent.
    ASSERT_TRUE(testenv::pumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"started", "fast", "slow"}));
}

TEST_F(BaseOperationTest, SessionCookieOfOneAnswerGoesWithTheNextRequest) {
    backend.on("POST", "/DoriDararid.svc/Login",
               FakeResponse::json(FakeBackend::envelope("0", "", "{}"))
                   .withHeader("Set-Cookie", "ASP.NET_SessionId=s3ss10n; path=/; HttpOnly"));
    backend.on("GET", "/DoriDararid.svc/GetMenuByUserRight", FakeResponse::json(FakeBackend::envelope("0", "", "[]")));

    auto login = BaseOperation::initHttpPOST("Login", R"({"Username":"u"})");
    // The sign-in must have ended before the next request starts, since its cookie is known only
    // from its answer.
    ASSERT_EQ(run(login)->completions, 1);
    ASSERT_EQ(run(BaseOperation::initHttpGET("GetMenuByUserRight"))->completions, 1);

    auto menu = backend.requestsTo("GET", "/DoriDararid.svc/GetMenuByUserRight");
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].header("Cookie"), "ASP.NET_SessionId=s3ss10n");
    // Only the name and value are listed; the path and HttpOnly attributes of the Set-Cookie line
    // are not part of the result.
    EXPECT_EQ(HttpTransport::shared().cookieNameValues(), (std::vector<std::string>{"ASP.NET_SessionId=s3ss10n"}));
}

TEST_F(BaseOperationTest, EmptyCookieFieldSendsNoCookieButKeepsTheOneItsAnswerSets) {
    backend.on("GET", "/DoriDararid.svc/GetVersion",
               FakeResponse::json("{}").withHeader("Set-Cookie", "ASP.NET_SessionId=old; path=/"));
    backend.on("POST", "/DoriDararid.svc/Login",
               FakeResponse::json("{}").withHeader("Set-Cookie", "ASP.NET_SessionId=new; path=/"));
    backend.on("GET", "/DoriDararid.svc/GetMenuByUserRight", FakeResponse::json("{}"));

    // Puts "old" into the cookie store first. Without it the sign-in below would carry no cookie
    // anyway and the check would prove nothing.
    ASSERT_EQ(run(BaseOperation::initHttpGET("GetVersion"))->completions, 1);
    auto login = BaseOperation::initHttpPOST("Login", R"({"Username":"u","Password":"p"})");
    // An explicit empty Cookie field holds back the stored cookie for this request only. It does
    // not switch cookies off: the one set by the answer must still be stored.
    login->request()->setValue("", "Cookie");
    ASSERT_EQ(run(login)->completions, 1);
    ASSERT_EQ(run(BaseOperation::initHttpGET("GetMenuByUserRight"))->completions, 1);

    auto sent = backend.requestsTo("POST", "/DoriDararid.svc/Login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].hasHeader("Cookie"));
    // "new" has replaced "old" under the same name, so the following request carries one session
    // and not two.
    EXPECT_EQ(backend.requestsTo("GET", "/DoriDararid.svc/GetMenuByUserRight")[0].header("Cookie"),
              "ASP.NET_SessionId=new");
}

TEST_F(BaseOperationTest, GetPathCarriesEachArgumentAsOneSegmentUnderEachSlashRule) {
    backend.onGetPrefix("/DoriDararid.svc/AutoNameList/", FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
    // Holds the characters that have a meaning in an address. The trailing "%20" is literal text:
    // it must arrive as these three characters and not as a space, which shows that the percent
    // sign itself was encoded.
    const std::string hostile = "a/b?c=d#e&f%20";
    struct Case {
        SlashRule rule;
        std::vector<std::string> segments;
    };
    // The rule decides what becomes of the slash in "a/b...": at gives "a@b...", dash gives
    // "a-b...", and both keep the argument in one segment. With unchanged the slash stays a
    // separator, so the same argument arrives as two segments, "a" and "b...", and the list has
    // six entries instead of five.
    const std::vector<Case> cases = {
        {SlashRule::at, {"DoriDararid.svc", "AutoNameList", "a@b?c=d#e&f%20", "2", "Trạm Hà Nội"}},
        {SlashRule::dash, {"DoriDararid.svc", "AutoNameList", "a-b?c=d#e&f%20", "2", "Trạm Hà Nội"}},
        {SlashRule::unchanged, {"DoriDararid.svc", "AutoNameList", "a", "b?c=d#e&f%20", "2", "Trạm Hà Nội"}},
    };
    for (const auto& c : cases) {
        // Empties the record, so that the count of one below applies to this case alone.
        backend.clearRequests();
        std::string path = PathBuilder::operationPath(
            "AutoNameList", {{hostile, c.rule}, {"2", c.rule}, {"Trạm Hà Nội", c.rule}});
        auto out = run(BaseOperation::initHttpGET(path));
        ASSERT_EQ(out->completions, 1);
        EXPECT_EQ(out->response.statusCode(), 200);
        ASSERT_EQ(backend.requestCount(), 1u);
        RecordedRequest r = backend.lastRequest();
        EXPECT_EQ(r.segments(), c.segments);
        // An unencoded question mark in the argument would have cut the path short and turned up
        // here as a query.
        EXPECT_EQ(r.query, "");
        EXPECT_TRUE(r.params.empty());
    }
}

TEST_F(BaseOperationTest, DotSegmentsInArgumentsDoNotClimbThePath) {
    backend.onGetPrefix("/DoriDararid.svc/GetInfo/", FakeResponse::json("{}"));
    // If the dots were resolved as path steps, GetInfo/../../x would drop both GetInfo and the
    // service name and leave just "/x". They have to reach the server as plain segments: ".." from
    // the first argument, ".." and "x" from the second.
    auto out = run(BaseOperation::initHttpGET(PathBuilder::operationPath("GetInfo", {{"..", SlashRule::at}, {"../x", SlashRule::unchanged}})));
    ASSERT_EQ(out->completions, 1);
    EXPECT_EQ(backend.lastRequest().segments(), (std::vector<std::string>{"DoriDararid.svc", "GetInfo", "..", "..", "x"}));
}

TEST_F(BaseOperationTest, PostSendsJsonTextWithJsonContentType) {
    backend.on("POST", "/DoriDararid.svc/QRCode_UpdateInfo", FakeResponse::json(FakeBackend::envelope("0", "", "null")));
    // The slash and the non-ASCII letter need encoding in a path but not in a body, where the text
    // must arrive byte for byte.
    const std::string json = R"({"code":"Tủ 01/2","copyNum":"1","type":"2","cabType":"0"})";
    auto out = run(BaseOperation::initHttpPOST("QRCode_UpdateInfo", json));
    ASSERT_EQ(out->completions, 1);
    RecordedRequest r = backend.lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/DoriDararid.svc/QRCode_UpdateInfo");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.body, json);
    // With an Expect field a client may hold the body back until the server sends an interim
    // answer, so the request must go out without one.
    EXPECT_FALSE(r.hasHeader("Expect"));
}

TEST_F(BaseOperationTest, PostOfRawDataSendsTheBytesUnchanged) {
    backend.on("POST", "/files/put", FakeResponse::json("{}"));
    std::vector<uint8_t> bytes;
    // As 31 is odd, each run of 256 values of i passes through all 256 byte values. Zero bytes and
    // bytes that are not valid text are therefore included, and a body treated as a string would
    // show a difference.
    for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<uint8_t>((i * 31) & 0xFF));
    auto out = run(BaseOperation::initHttpPOST(backend.baseUrl() + "/files/put", bytes, "application/octet-stream"));
    ASSERT_EQ(out->completions, 1);
    RecordedRequest r = backend.lastRequest();
    EXPECT_EQ(r.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(r.body, std::string(bytes.begin(), bytes.end()));
}

// A screen's document handed over goes out from where it is, whole, and a
// second start of the same operation sends the very same bytes again.
TEST_F(BaseOperationTest, ABodyHandedOverIsSentFromWhereItIsWholeByEveryStart) {
    // The answers are played in order: the first start gets a failure status and the second a
    // success, so the same operation has a reason to be started again.
    backend.on("POST", "/DoriDararid.svc/UpdateCheckListData",
               std::vector<FakeResponse>{FakeResponse::withStatus(500),
                                         FakeResponse::json(FakeBackend::envelope("0", "", "null"))});
    backend.on("POST", "/files/put",
               std::vector<FakeResponse>{FakeResponse::withStatus(503), FakeResponse::json("{}")});
    // Filled up to at least 3 MiB. Each piece carries the offset it was written at, so a block
    // that is lost, repeated or out of place changes the text.
    std::string document = R"({"checkListId":"CL1","checkListData":")";
    while (document.size() < 3 * 1024 * 1024) document += "Tủ " + std::to_string(document.size()) + " ";
    document += R"("})";
    // The extra 17 bytes keep the size from being a multiple of a usual block size, so the last
    // block is a partial one.
    std::vector<uint8_t> bytes(3 * 1024 * 1024 + 17);
    // The term i / 256 shifts the pattern by one from each 256-byte block to the next, so
    // neighbouring blocks differ and the pattern repeats only after 65536 bytes.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 131 + i / 256) & 0xFF);

    struct Case {
        std::string name;
        std::string path;
        std::string expected;
        // Address of the buffer before it was handed over. It is only compared, never read
        // through.
        const void* at;
        std::shared_ptr<BaseOperation> operation;
    };
    std::vector<Case> cases;
    {
        // The copy to compare with and the address are both taken before the move, since the
        // document is not to be relied on afterwards. Text this long lies on the heap, so moving
        // the string passes the buffer on and the address stays the same.
        std::string expected = document;
        const void* at = document.data();
        cases.push_back({"JSON text", "/DoriDararid.svc/UpdateCheckListData", expected, at,
                         BaseOperation::initHttpPOST("UpdateCheckListData", std::move(document))});
    }
    {
        // The same order for the bytes: copy and address first, then the move, which passes on the
        // vector's buffer.
        std::string expected(bytes.begin(), bytes.end());
        const void* at = bytes.data();
        cases.push_back({"raw bytes", "/files/put", expected, at,
                         BaseOperation::initHttpPOST(backend.baseUrl() + "/files/put", std::move(bytes),
                                                     "application/octet-stream")});
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<const void*>(c.operation->request()->HTTPBody().data()), c.at)
            << "the body is the bytes handed over, not a copy";
        // A refusal by status is still a completion. What matters is that this first start does
        // not use up or release the body.
        auto refused = run(c.operation);
        ASSERT_EQ(refused->completions, 1);
        EXPECT_NE(refused->response.statusCode(), 200);
        auto accepted = run(c.operation);
        ASSERT_EQ(accepted->completions, 1);
        EXPECT_EQ(accepted->response.statusCode(), 200);
        auto sent = backend.requestsTo("POST", c.path);
        ASSERT_EQ(sent.size(), 2u);
        // Compared inside EXPECT_TRUE, so a failure prints the size and not two bodies of three
        // megabytes.
        EXPECT_TRUE(sent[0].body == c.expected) << "arrived whole: " << sent[0].body.size() << " bytes";
        EXPECT_TRUE(sent[1].body == c.expected) << "the second start sends the same body";
        // The request still holds the same buffer after two starts, so neither of them moved or
        // copied it away.
        EXPECT_EQ(static_cast<const void*>(c.operation->request()->HTTPBody().data()), c.at);
    }
}

TEST_F(BaseOperationTest, FullAddressIsUsedAsGivenAndRedirectsAreFollowed) {
    FakeResponse moved = FakeResponse::redirect(backend.baseUrl() + "/new/place?x=1");
    // The redirect answer has a body of its own. The check on the body below therefore also shows
    // that this text is not delivered as, or mixed into, the final answer.
    moved.body = "<a href=...>moved</a>";
    backend.on("GET", "/old/place", moved);
    backend.on("GET", "/new/place", FakeResponse::json(R"({"moved":true})"));
    auto out = run(BaseOperation::initHttpGET(backend.baseUrl() + "/old/place"));
    ASSERT_EQ(out->completions, 1);
    EXPECT_EQ(out->response.statusCode(), 200);
    EXPECT_EQ(out->body, R"({"moved":true})");
    // The response reports the address that finally answered, not the one asked for.
    EXPECT_EQ(out->response.URL(), backend.baseUrl() + "/new/place?x=1");
    ASSERT_EQ(backend.requestCount(), 2u);
    EXPECT_EQ(backend.requests()[1].param("x"), "1");
}

TEST_F(BaseOperationTest, ConfigurationCallbackInstallsHandlersAndTheOperationStarts) {
    backend.on("POST", "/DoriDararid.svc/RegisterIMEI", FakeResponse::json(FakeBackend::envelope("0", "", "null")));
    std::shared_ptr<Outcome> out;
    auto op = BaseOperation::initBaseHttpPOST("RegisterIMEI", R"({"Username":"u","DeviceIMEI":"d"})",
                                              [&](const std::shared_ptr<BaseOperation>& o) { out = watch(o); });
    // Set only from inside the configuration callback, so this proves that the callback ran before
    // initBaseHttpPOST returned. The handlers are then in place before an answer can be delivered.
    ASSERT_TRUE(out);
    EXPECT_TRUE(op->isExecuting());
    ASSERT_TRUE(testenv::pumpUntil([&] { return out->calls() == 1; }));
    EXPECT_EQ(out->completions, 1);
    EXPECT_EQ(backend.lastRequest().body, R"({"Username":"u","DeviceIMEI":"d"})");

    // A failed connection reaches the error callback the configuration installed.
    Settings::set(SettingKey::mainServiceBaseUrl, "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort()));
    std::shared_ptr<Outcome> failed;
    // The returned operation is dropped here. The exchange must still run to its end and reach the
    // handler without the caller holding on to it.
    BaseOperation::initBaseHttpGET("GetVersion", [&](const std::shared_ptr<BaseOperation>& o) { failed = watch(o); });
    ASSERT_TRUE(testenv::pumpUntil([&] { return failed->calls() == 1; }));
    EXPECT_EQ(failed->errors, 1);
    EXPECT_EQ(failed->error.code, NSURLErrorCannotConnectToHost);
}

TEST_F(BaseOperationTest, AddressesAreBuiltOnTheServiceBaseAndEncodedOnce) {
    // No operation is started in this test, so the host need not exist; only the building of
    // addresses is checked.
    Settings::set(SettingKey::mainServiceBaseUrl, "https://api.example.test/DoriDararid.svc");
    struct Case {
        std::string in;
        std::string out;
    };
    // Each reserved character is encoded exactly once: "100%" becomes "100%25". The text that
    // PathBuilder has prepared must come out as "50%25@a%20b" and not as "50%2525@a%2520b". In a
    // relative path "#" is data and becomes "%23", while the "?" that opens a query stays, as do
    // the values encoded for it.
    const std::vector<Case> cases = {
        {"GetVersion", "https://api.example.test/DoriDararid.svc/GetVersion"},
        {"Op/a b/100%", "https://api.example.test/DoriDararid.svc/Op/a%20b/100%25"},
        {"Op/x#y", "https://api.example.test/DoriDararid.svc/Op/x%23y"},
        {PathBuilder::operationPath("Op", {{"50%/a b", SlashRule::at}}),
         "https://api.example.test/DoriDararid.svc/Op/50%25@a%20b"},
        {"api/partner/getFileByKey?filekey=" + PathBuilder::encodeQueryValue("k&y=1"),
         "https://api.example.test/DoriDararid.svc/api/partner/getFileByKey?filekey=k%26y%3D1"},
        {"http://other.test:8080/x y?q=1", "http://other.test:8080/x%20y?q=1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BaseOperation::fotmatFullUrl(c.in), c.out) << c.in;
        EXPECT_EQ(BaseOperation::initHttpGET(c.in)->fullUrl(), c.out) << c.in;
    }
    // Without a request the address is empty text and not a failure.
    EXPECT_EQ(BaseOperation::init()->fullUrl(), "");
    EXPECT_EQ(NSMutableURLRequest("x").timeoutInterval(), 60.0);
}

TEST_F(BaseOperationTest, EachRequestIsLoggedWithMethodAndAddressButNoBody) {
    std::vector<std::string> lines;
    BaseOperation::setLogHook([&](const std::string& line) { lines.push_back(line); });
    backend.on("POST", "/DoriDararid.svc/Login", FakeResponse::json("{}"));
    backend.on("GET", "/DoriDararid.svc/GetVersion", FakeResponse::json("{}"));
    backend.on("POST", "/DoriDararid.svc/SearchByRadius", FakeResponse::json("{}"));

    auto login = BaseOperation::initHttpPOST("Login", R"({"Username":"u","Password":"s3cr3t-pw"})");
    // The description leaves the body out unless the operation asks for it, so the password does
    // not get into the text that is logged.
    EXPECT_EQ(login->desAPI(), "API POST->" + service("Login"));
    run(login);
    run(BaseOperation::initHttpGET("GetVersion"));
    auto search = BaseOperation::initHttpPOST("SearchByRadius", R"({"radius":"500"})");
    // Logging of the body is switched on for each operation separately; the sign-in above is not
    // affected.
    search->setLogsBody(true);
    EXPECT_EQ(search->desAPI(), "API POST->" + service("SearchByRadius") + R"( {"radius":"500"})");
    run(search);

    // One line for each start, in order. The calls to desAPI() above add none, so building the
    // description does not log it.
    EXPECT_EQ(lines, (std::vector<std::string>{"API POST->" + service("Login"), "API GET->" + service("GetVersion"),
                                               "API POST->" + service("SearchByRadius") + R"( {"radius":"500"})"}));
    for (const auto& line : lines) EXPECT_EQ(line.find("s3cr3t-pw"), std::string::npos);
}

TEST_F(BaseOperationTest, SecretQueryValuesAreMaskedInTheLog) {
    // Only the value of the secret parameter is replaced; its name, the other parameters and their
    // encoding stay readable.
    EXPECT_EQ(HttpTransport::redactedUrl("https://maps.test/geocode/json?address=Ha%20Noi&key=AIzaSECRET&x=1"),
              "https://maps.test/geocode/json?address=Ha%20Noi&key=***&x=1");
    // "Token" is recognised despite its capital letter, and the fragment after the last secret
    // value is kept.
    EXPECT_EQ(HttpTransport::redactedUrl("https://h.test/p?Token=t1&password=p#frag"),
              "https://h.test/p?Token=***&password=***#frag");
    // Here "key" is a path segment and not a query parameter, so nothing is masked.
    EXPECT_EQ(HttpTransport::redactedUrl("https://h.test/p/key/x"), "https://h.test/p/key/x");
    auto op = BaseOperation::initHttpGET("https://maps.test/place/autocomplete/json?input=a&key=AIzaSECRET");
    EXPECT_EQ(op->desAPI(), "API GET->https://maps.test/place/autocomplete/json?input=a&key=***");
    // Masking applies to the log text alone. The address that is sent must keep the real value, or
    // the service would refuse the call.
    EXPECT_EQ(op->fullUrl(), "https://maps.test/place/autocomplete/json?input=a&key=AIzaSECRET");
}

TEST_F(BaseOperationTest, HeaderTextCannotStartANewHeaderLine) {
    backend.on("GET", "/DoriDararid.svc/GetVersion", FakeResponse::json("{}"));
    auto op = BaseOperation::initHttpGET("GetVersion");
    // A carriage return and line feed inside a value would end the field on the wire and make the
    // rest a header of its own.
    op->request()->setValue("abc\r\nX-Injected: 1", "Authorization");
    ASSERT_EQ(run(op)->completions, 1);
    RecordedRequest r = backend.lastRequest();
    EXPECT_FALSE(r.hasHeader("X-Injected"));
    // Each of the two characters has become one space, hence the double space; the text stays
    // inside the one field.
    EXPECT_EQ(r.header("Authorization"), "abc  X-Injected: 1");
}

TEST_F(BaseOperationTest, ServerWithoutATrustedCertificateIsRefused) {
    // Does nothing if the directory is already there. Without it the PEM files could not be opened
    // for writing.
    std::filesystem::create_directories(testenv::dataRoot());
    std::string cert = testenv::dataRoot() + "/cert.pem";
    std::string key = testenv::dataRoot() + "/key.pem";
    ASSERT_TRUE(writeSelfSignedCertificate(cert, key));
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    // Raised on the server's thread and read here only after join(), which puts the write before
    // the read.
    int served = 0;
    server.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        served++;
        res.set_content("{}", "application/json");
    });
    // Binding comes before the thread starts, so the port is known when the address is built.
    int port = server.bind_to_any_port("127.0.0.1");
    // No ASSERT may stand between this line and join(): it would leave the function with the
    // thread still joinable, and destroying such a thread ends the program.
    std::thread thread([&] { server.listen_after_bind(); });

    auto out = run(BaseOperation::initHttpGET("https://127.0.0.1:" + std::to_string(port) + "/DoriDararid.svc/GetVersion"));
    // stop() must precede join(), since the thread returns only when listen_after_bind() does.
    server.stop();
    thread.join();

    EXPECT_EQ(out->completions, 0);
    ASSERT_EQ(out->errors, 1);
    EXPECT_EQ(out->error.code, NSURLErrorServerCertificateUntrusted);
    // The refusal comes during the TLS handshake, before any HTTP request, so neither the path nor
    // the headers reached the server.
    EXPECT_EQ(served, 0);
}

// ---------------------------------------------------------------------------
// What a hostile server cannot make a request do

TEST_F(BaseOperationTest, RedirectsAreFollowedOnlyWithinTheOriginAndABodyNeverGoesElsewhere) {
    // A second server on a port of its own, and so another origin. Its routes would answer with
    // success, so a redirect wrongly followed would show up as a completion.
    FakeBackend elsewhere;
    elsewhere.on("POST", "/Login", FakeResponse::json(FakeBackend::envelope("0", "signed in")));
    elsewhere.on("GET", "/Login", FakeResponse::json(FakeBackend::envelope("0", "signed in")));
    // A 307 tells the client to repeat the method and the body. Following this one would hand the
    // password to the other server.
    backend.on("POST", "/DoriDararid.svc/Login307", FakeResponse::redirect(elsewhere.baseUrl() + "/Login", 307));
    backend.on("GET", "/DoriDararid.svc/Away", FakeResponse::redirect(elsewhere.baseUrl() + "/Login", 302));
    // A relative target, which must be resolved against the address that answered. The 302 below
    // gives the full address of the same place.
    backend.on("POST", "/DoriDararid.svc/Moved307", FakeResponse::redirect("/DoriDararid.svc/Here", 307));
    backend.on("POST", "/DoriDararid.svc/Moved303", FakeResponse::redirect("/DoriDararid.svc/Here", 303));
    backend.on("POST", "/DoriDararid.svc/Moved302", FakeResponse::redirect(service("Here"), 302));
    backend.on("POST", "/DoriDararid.svc/Here", FakeResponse::json(R"({"posted":true})"));
    backend.on("GET", "/DoriDararid.svc/Here", FakeResponse::json(R"({"fetched":true})"));
    // Points to itself, so only a limit on the number of redirects ends the exchange.
    backend.on("GET", "/DoriDararid.svc/Loop", FakeResponse::redirect("/DoriDararid.svc/Loop", 302));
    const std::string password = R"({"Username":"u","Password":"s3cr3t-pw"})";

    struct Case {
        std::string name;
        std::string path;
        std::string method;
        long errorCode;  // 0: answered
        std::string answeredMethod;
        std::string answeredBody;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"307 of a sign-in to another server", "Login307", "POST", NSURLErrorBadServerResponse, "", "", ""},
        {"302 to another server", "Away", "GET", NSURLErrorBadServerResponse, "", "", ""},
        {"307 within the origin repeats the POST", "Moved307", "POST", 0, "POST", password, R"({"posted":true})"},
        {"303 continues with a GET", "Moved303", "POST", 0, "GET", "", R"({"fetched":true})"},
        {"302 of a POST continues with a GET", "Moved302", "POST", 0, "GET", "", R"({"fetched":true})"},
        {"a redirect loop", "Loop", "GET", NSURLErrorHTTPTooManyRedirects, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The three cases that succeed share the target "Here", so the record has to be emptied
        // for the count of one to hold in each.
        backend.clearRequests();
        auto op = c.method == "POST" ? BaseOperation::initHttpPOST(c.path, password) : BaseOperation::initHttpGET(c.path);
        auto out = run(op);
        ASSERT_EQ(out->calls(), 1);
        if (c.errorCode) {
            ASSERT_EQ(out->errors, 1);
            EXPECT_EQ(out->error.domain, NSURLErrorDomain);
            EXPECT_EQ(out->error.code, c.errorCode);
        } else {
            ASSERT_EQ(out->completions, 1);
            EXPECT_EQ(out->body, c.answer);
            // Looking the request up by method shows whether the redirect kept the POST or turned
            // it into a GET. The body that came with it must match: the password text for the 307,
            // nothing for the other two.
            ASSERT_EQ(backend.requestsTo(c.answeredMethod, "/DoriDararid.svc/Here").size(), 1u);
            EXPECT_EQ(backend.requestsTo(c.answeredMethod, "/DoriDararid.svc/Here")[0].body, c.answeredBody);
        }
    }
    EXPECT_EQ(elsewhere.requestCount(), 0u) << "nothing reached the other server";
}

TEST_F(BaseOperationTest, RedirectRuleComparesSchemeHostAndPort) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"https://api.test/a", "https://api.test/b?x=1", true},
        {"https://api.test:443/a", "https://api.test/b", true},
        {"http://API.test/a", "http://api.TEST/b", true},
        {"https://api.test/a", "http://api.test/a", false},
        {"http://api.test/a", "https://api.test/a", false},
        {"http://api.test:8080/a", "http://api.test:8081/a", false},
        {"https://api.test/a", "https://evil.test/a", false},
        {"https://api.test/a", "https://api.test.evil.test/a", false},
        {"https://api.test/a", "https://user@evil.test/a", false},
        {"http://api.test/a", "ftp://api.test/a", false},
        {"http://api.test/a", "not an address", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpTransport::redirectAllowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST_F(BaseOperationTest, AnswersLargerThanTheLimitEndInAnErrorAlsoWhenTheyInflate) {
    // The two sizes lie on either side of this limit: 4000 bytes pass and 10000 do not.
    Settings::set(SettingKey::answerSizeLimitBytes, "4096");
    const std::string small(4000, 'a');
    const std::string large(10000, 'b');
    const std::string bomb(1 << 20, 'c');  // a few kilobytes over the wire
    // Guards the test itself. The 1048576 characters must compress to less than the limit, so that
    // only a count of the inflated bytes, not of those received, can refuse this answer.
    ASSERT_LT(FakeResponse::gzipped(bomb).body.size(), 4096u);
    backend.on("GET", "/DoriDararid.svc/Small", FakeResponse::text(small, 200, "application/octet-stream"));
    backend.on("GET", "/DoriDararid.svc/Large", FakeResponse::text(large, 200, "application/octet-stream"));
    backend.on("GET", "/DoriDararid.svc/SmallGzip", FakeResponse::gzipped(small));
    backend.on("GET", "/DoriDararid.svc/Bomb", FakeResponse::gzipped(bomb));
    struct Case {
        const char* path;
        bool answered;
    } cases[] = {{"Small", true}, {"Large", false}, {"SmallGzip", true}, {"Bomb", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto out = run(BaseOperation::initHttpGET(c.path));
        ASSERT_EQ(out->calls(), 1);
        if (c.answered) {
            ASSERT_EQ(out->completions, 1);
            // Both accepted answers give the same 4000 characters, so the compressed one has been
            // inflated before delivery.
            EXPECT_EQ(out->body, small);
        } else {
            ASSERT_EQ(out->errors, 1);
            EXPECT_EQ(out->error.domain, NSURLErrorDomain);
            EXPECT_EQ(out->error.code, NSURLErrorDataLengthExceedsMaximum);
        }
    }
}

TEST_F(BaseOperationTest, AServerSendingAByteNowAndThenCannotOutlastTheDeadline) {
    Settings::set(SettingKey::requestDeadlineSeconds, "0.6");
    // 202 characters at one every 0.1 s. Each pause is far below the 2 s time-out interval set
    // below, which therefore never fires.
    backend.on("GET", "/DoriDararid.svc/Drip", FakeResponse::json(std::string(200, ' ') + "{}").dripping(0.1));
    auto op = BaseOperation::initHttpGET("Drip");
    op->request()->setTimeoutInterval(2);  // never silent that long
    // The test waits longer than both the deadline and the time-out interval, so a missing
    // callback means that the deadline did not work.
    auto out = run(op, 10);
    // The whole body would take 20 s and no pause reaches the silence limit:
    // only the deadline ends the exchange with a time-out, before the server
    // has sent the body.
    ASSERT_EQ(out->errors, 1);
    EXPECT_EQ(out->error.code, NSURLErrorTimedOut);
    EXPECT_EQ(out->completions, 0);
}

TEST_F(BaseOperationTest, TransfersGoOnAndTimeOutWhileTheMainThreadIsBlockedElsewhere) {
    // The main thread starts two requests and then does not turn its loop
    // (long work, or a console waiting for its next line): one is answered,
    // the other runs out of time, both without the loop.
    backend.on("GET", "/DoriDararid.svc/Quick", FakeResponse::json(R"({"ok":1})"));
    backend.on("GET", "/DoriDararid.svc/Silent", FakeResponse::json("{}").withDelay(30));
    auto quick = BaseOperation::initHttpGET("Quick");
    auto silent = BaseOperation::initHttpGET("Silent");
    // Runs out long before the 30 s the server takes, so this request can only end in a time-out.
    silent->request()->setTimeoutInterval(0.3);
    auto quickOut = watch(quick);
    auto silentOut = watch(silent);
    quick->start();
    silent->start();
    // Waits for both results without turning the main loop; a transfer that needed the loop to
    // make progress would fail here.
    ASSERT_TRUE(testenv::answersQueued());
    // The callbacks wait for the main queue, and come once each.
    EXPECT_EQ(quickOut->calls() + silentOut->calls(), 0);
    // Now the loop turns and the queued callbacks run, which is why the counts are checked again
    // only after this.
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(quickOut->completions, 1);
    EXPECT_EQ(quickOut->errors, 0);
    EXPECT_EQ(quickOut->body, R"({"ok":1})");
    EXPECT_EQ(silentOut->completions, 0);
    ASSERT_EQ(silentOut->errors, 1);
    EXPECT_EQ(silentOut->error.code, NSURLErrorTimedOut);
    EXPECT_TRUE(quickOut->onMainThread);
    EXPECT_TRUE(silentOut->onMainThread);
}

TEST_F(BaseOperationTest, AWaitingRequestLeavesTheEngineThreadAsleepWhileTheMainLoopWaitsOnIt) {
    // An upload on a weak network waits minutes for its answer; the main
    // loop then waits on the connection itself, and the engine's thread,
    // which drives only when the loop is away, has no reason to wake.
    backend.on("GET", "/DoriDararid.svc/Silent", FakeResponse::json("{}"));
    // The answer is held until release(), so the request stays open for the whole measurement
    // however slow the machine is.
    auto held = backend.hold("/DoriDararid.svc/Silent");
    auto op = BaseOperation::initHttpGET("Silent");
    op->request()->setTimeoutInterval(60);
    auto out = watch(op);
    op->start();
    // Connecting and sending are over once the request has arrived, so their wakes do not count in
    // the measurement.
    ASSERT_TRUE(held.waitForArrival(1));
    // The transport is shared and its count may already be above zero, so only the difference over
    // the one pass of the loop is judged.
    uint64_t before = HttpTransport::shared().engineThreadWakes();
    // One pass of the loop that has nothing to run but the waiting request:
    // it waits on the connection for up to a quarter of a second.
    RunLoop::main().runOnce(0.25);
    // At most once, should the main thread be held up on a busy machine
    // between its turn and its wait; a thread that looks every few
    // milliseconds would have woken dozens of times.
    EXPECT_LE(HttpTransport::shared().engineThreadWakes() - before, 1u);
    EXPECT_EQ(out->calls(), 0);
    // Cancelled before the answer is released, so the release cannot bring a callback. settle()
    // then leaves nothing in flight for the next test.
    op->cancel();
    held.release();
    testenv::settle();
}

// The answer of a request is handled for what the code that started it
// worked for (a send's submission): its callbacks, and what they hand to
// the main queue, carry that code's value, whether the answer comes at once
// or late on a weak network; a request started by code that had none
// carries none.
TEST_F(BaseOperationTest, AnAnswerIsHandledForWhatTheCodeThatAskedWorkedFor) {
    backend.on("GET", "/DoriDararid.svc/Ok", FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
    // Serves only as an identity: the tests compare the pointer, not the number.
    auto owner = std::make_shared<int>(1);
    struct Seen {
        bool inCallback = false;
        bool handedOn = false;
        bool done = false;
    };
    auto ask = [&](bool withOwner) {
        auto seen = std::make_shared<Seen>();
        auto op = BaseOperation::initHttpGET("Ok");
        op->setCompletionHandler([seen, owner](const std::vector<uint8_t>&, const NSHTTPURLResponse&) {
            // current() gives a weak reference, and lock() on one that refers to nothing gives
            // null, which never equals owner. The handler holds its own copy of owner, so a
            // mismatch cannot come from the object having been destroyed.
            seen->inCallback = CallContext::current().lock() == owner;
            // Checked a second time from a block queued by the callback, because the value has to
            // travel with work passed on, not just with the callback itself.
            dispatchMainAsync([seen, owner] {
                seen->handedOn = CallContext::current().lock() == owner;
                seen->done = true;
            });
        });
        if (withOwner) {
            // The scope covers start() and not the making of the operation above, so the value is
            // the one in force when the request starts.
            CallContext::Scope scope(owner);
            op->start();
        } else {
            op->start();
        }
        EXPECT_FALSE(CallContext::current().lock()) << "the scope ended with the code that asked";
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // lambda that returns one.
        EXPECT_TRUE(testenv::pumpUntil([&] { return seen->done; }));
        return seen;
    };
    auto own = ask(true);
    EXPECT_TRUE(own->inCallback);
    EXPECT_TRUE(own->handedOn);
    auto none = ask(false);
    EXPECT_FALSE(none->inCallback);
    EXPECT_FALSE(none->handedOn);

    // A weak network: the answer waits for the device's clock.
    Reachability::setAnswerDelay(40);
    auto seen = std::make_shared<Seen>();
    auto op = BaseOperation::initHttpGET("Ok");
    op->setCompletionHandler([seen, owner](const std::vector<uint8_t>&, const NSHTTPURLResponse&) {
        seen->inCallback = CallContext::current().lock() == owner;
        seen->done = true;
    });
    {
        // The scope is closed long before the answer is delivered, so the value must have been
        // kept with the request.
        CallContext::Scope scope(owner);
        op->start();
    }
    ASSERT_TRUE(testenv::settle());
    EXPECT_FALSE(seen->done) << "held for the device's clock";
    // One second past the delay of 40, so the held answer falls due without any real waiting.
    Clock::advance(41);
    ASSERT_TRUE(testenv::settle());
    EXPECT_TRUE(seen->done);
    EXPECT_TRUE(seen->inCallback);
    // The delay is set on the class and not on this fixture, so it is put back for whatever runs
    // next.
    Reachability::setAnswerDelay(0);
}
