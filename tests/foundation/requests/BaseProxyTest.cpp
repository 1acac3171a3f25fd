// The client base: the envelope check of the main web service, the chunk
// answer check of the file storage, the JSON reader and writer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/requests/BaseProxy.h"
#include "foundation/helper/VeveHelper.h"
#include "tests/foundation/RequestLayerTestSupport.h"

namespace {

// A client with one end-method in the usual pattern: GET "GetThing/<id>",
// the shared check, then completion(result, "0", message).
class ThingProxy : public BaseProxy {
public:
    using Completion =
        std::function<void(std::optional<nlohmann::json> result, const std::string& code, const std::string& message)>;

    // The id goes into the path as given, so it must already be valid there; the tests pass plain
    // words such as "1" or "slow".
    void getThing(const std::string& id, Completion completion, ErrorHandler error) {
        auto operation = initHttpGET("GetThing/" + id);
        setCallOp(operation);
        // The completion handler runs after getThing has returned and still needs the proxy for
        // checkAnswer, so self is captured by value with the two callbacks.
        auto self = retainAs<ThingProxy>();
        operation->setCompletionHandler(
            [self, completion, error](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
                // A refused answer yields nothing here, because checkAnswer has been handed both
                // callbacks and reports the refusal through one of them. Calling completion again
                // in that case would break the rule of one callback per request. The result is
                // read from the returned answer and not from the proxy's fields, which a later
                // answer on the same proxy overwrites.
                if (auto answer = self->checkAnswer(data, response, noResult(completion), error))
                    completion(answer->result(), "0", answer->message());
            });
        // Transport failures go straight to the caller's error callback and do not pass through
        // checkAnswer.
        operation->setErrorHandler(error);
        operation->start();
    }
};

// Everything one request called back.
struct ProxyCalls {
    // Both counters are kept, and not just a flag, so that a request that calls back twice shows
    // up as a total of 2.
    int completions = 0;
    int errors = 0;
    std::optional<nlohmann::json> result;
    std::string code;
    std::string message;
    NSError error;
    // The waits poll this sum, so they end on either outcome and a wrong callback is reported by
    // the checks that follow instead of by a timeout.
    int total() const { return completions + errors; }
};

// Returns before the answer has arrived: the counters stay 0 until the caller pumps the event
// loop. Both callbacks share ownership of the record, so a callback that comes after a failed
// ASSERT has left the test still writes to live memory.
std::shared_ptr<ProxyCalls> send(ThingProxy& proxy, const std::string& id = "1") {
    auto calls = std::make_shared<ProxyCalls>();
    proxy.getThing(
        id,
        [calls](std::optional<nlohmann::json> result, const std::string& code, const std::string& message) {
            calls->completions++;
            calls->result = std::move(result);
            calls->code = code;
            calls->message = message;
        },
        [calls](const NSError& error) {
            calls->errors++;
            calls->error = error;
        });
    return calls;
}

// The table fills these fields by position, so a new or moved field has to be matched in each row.
// A row states either the completion values or the error values and leaves the other group empty.
struct EnvelopeCase {
    std::string name;
    FakeResponse answer;
    // Expected: completion (with code, message and result) or error (domain,
    // code); the alert shown before the callback, if any ("" for none), and
    // the button that the user presses to go on.
    bool completes;
    std::string code;
    std::string message;
    // No value means that the caller must get no payload; the test treats an absent result and a
    // JSON null alike.
    std::optional<nlohmann::json> result;
    std::string errorDomain;
    long errorCode = 0;
    std::string alertMessage;
    std::vector<std::string> alertButtons;
    // Empty when the callback is expected without any press, as in the session prompt case, where
    // the alert and the completion both come.
    std::string pressButton;
};

// Builds text only: nested(2) is "[[]]", and nested(100000) is 200,000 characters.
std::string nested(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Splices the text in unparsed, so the very deep answer is not turned into a JSON value while the
// table is built.
std::string withResult(const std::string& resultJson) {
    return R"({"ResponseResult": {"ErrorCode": "0", "Message": "", "Result": )" + resultJson + "}}";
}

std::vector<EnvelopeCase> envelopeCases() {
    // Start of the system wording for an HTTP error; a row adds the status and the closing text,
    // giving "(HTTPDOMAIN error 401.)". The apostrophe is the typographic one, U+2019, and a plain
    // one would not compare equal.
    const std::string httpText = "The operation couldn\u2019t be completed. (HTTPDOMAIN error ";
    std::vector<EnvelopeCase> cases = {
        {"code 0 with Result", FakeResponse::json(FakeBackend::envelope("0", "OK", R"({"id": 7})")), true, "0", "OK",
         nlohmann::json{{"id", 7}}, "", 0, "", {}, ""},
        {"code 0 with Results only", FakeResponse::json(FakeBackend::envelopeResults("0", "", R"([1, 2])")), true,
         "0", "", nlohmann::json{1, 2}, "", 0, "", {}, ""},
        {"code 0 with both keys takes Result",
         FakeResponse::json(R"({"ResponseResult": {"ErrorCode": "0", "Message": "m", "Result": "r", "Results": "s"}})"),
         true, "0", "m", nlohmann::json("r"), "", 0, "", {}, ""},
        {"numeric code 0", FakeResponse::json(R"({"ResponseResult": {"ErrorCode": 0, "Message": null, "Result": 1}})"),
         true, "0", "", nlohmann::json(1), "", 0, "", {}, ""},
        {"code 3 opens the session prompt", FakeResponse::json(FakeBackend::envelope("3", "Phiên đăng nhập hết hạn")),
         true, "3", "Phiên đăng nhập hết hạn", std::nullopt, "", 0, "Phiên đăng nhập hết hạn", {"Huỷ", "Thử Lại"},
         ""},
        {"code 7", FakeResponse::json(FakeBackend::envelope("7", "Không có dữ liệu")), true, "7", "Không có dữ liệu",
         std::nullopt, "", 0, "", {}, ""},
        {"status 401", FakeResponse::json(FakeBackend::envelope("0", "OK"), 401), false, "", "", std::nullopt,
         HTTPErrorDomain, 401, httpText + "401.)", {"Đồng ý"}, "Đồng ý"},
        {"status 500", FakeResponse::text("Internal error", 500), false, "", "", std::nullopt, HTTPErrorDomain, 500,
         httpText + "500.)", {"Đồng ý"}, "Đồng ý"},
        {"no envelope", FakeResponse::json(R"({"Result": {"id": 7}})"), false, "", "", std::nullopt,
         NoAnswerErrorDomain, NoAnswerErrorCode, "", {}, ""},
        {"envelope that is not an object", FakeResponse::json(R"({"ResponseResult": "0"})"), false, "", "",
         std::nullopt, NoAnswerErrorDomain, NoAnswerErrorCode, "", {}, ""},
        {"not JSON", FakeResponse::text("<html>busy</html>", 200, "text/html"), false, "", "", std::nullopt,
         NoAnswerErrorDomain, NoAnswerErrorCode, "", {}, ""},
        {"empty body", FakeResponse::withStatus(200), false, "", "", std::nullopt, NoAnswerErrorDomain,
         NoAnswerErrorCode, "", {}, ""},
        // 200 KB that would overflow the stack wherever the answer is copied.
        {"answer nested 100,000 deep", FakeResponse::json(withResult(nested(100000))), false, "", "", std::nullopt,
         NoAnswerErrorDomain, NoAnswerErrorCode, "", {}, ""},
        {"answer nested 100 deep", FakeResponse::json(withResult(nested(100))), true, "0", "",
         nlohmann::json::parse(nested(100)), "", 0, "", {}, ""},
    };
    // Only the text "0" and the integer 0 are a success; a code that is no
    // text or integer cannot be read.
    for (const char* code : {"false", "true", "0.0", "-0.0", "3.0", "null", "[]", "[0]", "{}", R"("<null>")",
                             R"x("(null)")x", R"("")"}) {
        // The code is inserted as raw JSON, so R"("")" is an empty text and not a missing value.
        // Message and Result are well formed in these answers, which leaves the code as the only
        // ground for refusal. The "(null)" entry needs the x delimiter because its own )" would
        // otherwise end the raw string.
        cases.push_back({std::string("ErrorCode ") + code,
                         FakeResponse::json(std::string(R"({"ResponseResult": {"ErrorCode": )") + code +
                                            R"(, "Message": "m", "Result": {"id": 7}}})"),
                         false, "", "", std::nullopt, NoAnswerErrorDomain, NoAnswerErrorCode, "", {}, ""});
    }
    // A missing code is treated like an unreadable one, even though a Result is there.
    cases.push_back({"no ErrorCode", FakeResponse::json(R"({"ResponseResult": {"Message": "m", "Result": 1}})"), false,
                     "", "", std::nullopt, NoAnswerErrorDomain, NoAnswerErrorCode, "", {}, ""});
    // The code is compared without trimming. A text with a space is readable, so the caller gets a
    // completion with the code " 0" unchanged and no result, not an error.
    cases.push_back({"ErrorCode \" 0\" is no success",
                     FakeResponse::json(R"({"ResponseResult": {"ErrorCode": " 0", "Message": "m"}})"), true, " 0", "m",
                     std::nullopt, "", 0, "", {}, ""});
    return cases;
}

}  // namespace

class BaseProxyEnvelopeTest : public RequestLayerTest {};

// The cases run in one fixture and script the same route again and again, so whatever a case
// leaves behind would reach the next one. A fresh proxy per case keeps the stored code and payload
// from carrying over.
TEST_F(BaseProxyEnvelopeTest, EveryAnswerEndsInExactlyOneCallbackWithTheStatedAlert) {
    for (const auto& c : envelopeCases()) {
        SCOPED_TRACE(c.name);
        backend.onGetPrefix(op("GetThing/"), c.answer);
        ThingProxy proxy;
        auto calls = send(proxy);
        // Waits for an alert as well as a callback: with status 401 or 500 the callback is held
        // back until the alert is closed, so waiting for the callback alone would time out.
        ASSERT_TRUE(testenv::pumpUntil([&] { return calls->total() > 0 || driver.topAlert().has_value(); }));
        // Gives a second callback or a late alert time to appear; without it the count of 1 could
        // be read too early.
        settleNetwork();
        auto alert = driver.topAlert();
        if (c.alertMessage.empty()) {
            // The alert's text is printed on failure, which tells at once which unexpected alert
            // came up.
            EXPECT_FALSE(alert.has_value()) << (alert ? alert->title + " / " + alert->message : "");
        } else {
            // An ASSERT, since the next checks dereference the alert.
            ASSERT_TRUE(alert.has_value());
            EXPECT_EQ(alert->title, "Thông Báo");
            EXPECT_EQ(alert->message, c.alertMessage);
            EXPECT_EQ(alert->buttons, c.alertButtons);
        }
        if (!c.pressButton.empty()) {
            // The caller hears of the failure only when the user closes the alert.
            EXPECT_EQ(calls->total(), 0);
            ASSERT_TRUE(driver.pressAlertButton(c.pressButton));
            // The outcome of this wait is not checked here, because a timeout leaves the total at
            // 0 and the check for exactly one callback then fails.
            testenv::pumpUntil([&] { return calls->total() > 0; });
            settleNetwork();
        }
        EXPECT_EQ(calls->total(), 1);
        if (c.completes) {
            EXPECT_EQ(calls->completions, 1);
            EXPECT_EQ(calls->code, c.code);
            EXPECT_EQ(calls->message, c.message);
            // Compares presence only. An envelope for a failure code carries a null Result, which
            // may reach the caller as a null value or as none; both count as no payload.
            EXPECT_EQ(calls->result.has_value() && !calls->result->is_null(), c.result.has_value());
            // Dereferences only when both sides have a value; a mismatch in presence has already
            // been reported.
            if (c.result && calls->result) {
                EXPECT_EQ(*calls->result, *c.result);
            }
        } else {
            EXPECT_EQ(calls->errors, 1);
            EXPECT_EQ(calls->error.domain, c.errorDomain);
            EXPECT_EQ(calls->error.code, c.errorCode);
            // The fixed text belongs to the no-answer error alone. For HTTP errors the wording is
            // checked through the alert message.
            if (c.errorDomain == NoAnswerErrorDomain) {
                EXPECT_EQ(calls->error.localizedDescription(), "Không thấy phản hồi từ server.(Service's busy)");
            }
        }
        // Close what is left for the next case.
        if (auto left = driver.topAlert()) {
            auto top = UIApplication::sharedApplication().topMostViewController();
            top->dismissViewControllerAnimated(false);
            // The dismissal has to be finished before the next case looks for the top alert.
            UIDriver::settle();
        }
    }
}

// Counterpart to the held-back callback: when the error alert cannot be shown because another is
// up, no button press will ever release the callback, so it must come immediately.
TEST_F(BaseProxyEnvelopeTest, HttpErrorReachesTheCallerAtOnceWhenAnotherAlertIsUp) {
    VeveHelper::showAlertVCtrlYesNo(nullptr, "Khác", "Một thông báo khác", "OK");
    // The first alert must really be on screen before the request is sent, or the answer could
    // find no alert and show its own.
    UIDriver::settle();
    backend.onGetPrefix(op("GetThing/"), FakeResponse::withStatus(503));
    ThingProxy proxy;
    auto calls = send(proxy);
    // Waits for the callback only. An alert is up from the start, so the condition used in the
    // table test would be true before any answer came.
    ASSERT_TRUE(testenv::pumpUntil([&] { return calls->total() > 0; }));
    settleNetwork();
    EXPECT_EQ(calls->errors, 1);
    EXPECT_EQ(calls->error.domain, HTTPErrorDomain);
    EXPECT_EQ(calls->error.code, 503);
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->title, "Khác");  // not stacked
}

TEST_F(BaseProxyEnvelopeTest, HttpErrorWithoutAnyWindowStillReachesTheCaller) {
    // Takes the window away before the request. With nothing to show an alert on, a callback that
    // waited for a button press would never come and the wait below would time out.
    PlatformTestSupport::reset();
    backend.onGetPrefix(op("GetThing/"), FakeResponse::withStatus(500));
    ThingProxy proxy;
    auto calls = send(proxy);
    ASSERT_TRUE(testenv::pumpUntil([&] { return calls->total() > 0; }));
    settleNetwork();
    EXPECT_EQ(calls->errors, 1);
    EXPECT_EQ(calls->error.code, 500);
}

TEST_F(BaseProxyEnvelopeTest, TransportFailureGoesToTheErrorCallbackWithoutAlert) {
    // Points the service at a port where nothing listens, so the connection itself fails and there
    // is no HTTP status to judge.
    Settings::set(SettingKey::mainServiceBaseUrl,
                  "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort()) + "/DoriDararid.svc");
    ThingProxy proxy;
    auto calls = send(proxy);
    ASSERT_TRUE(testenv::pumpUntil([&] { return calls->total() > 0; }));
    settleNetwork();
    EXPECT_EQ(calls->errors, 1);
    // The error keeps the transport's domain, which lets callers tell an unreachable server from
    // an HTTP status or an unreadable answer.
    EXPECT_EQ(calls->error.domain, NSURLErrorDomain);
    EXPECT_FALSE(driver.topAlert().has_value());
}

TEST_F(BaseProxyEnvelopeTest, OverlappingAnswersKeepTheirOwnResults) {
    // The slower answer arrives last and must not give its result (or its
    // code) to the faster request.
    backend.on("GET", op("GetThing/slow"), FakeResponse::json(FakeBackend::envelope("0", "slow", R"("S")")).withDelay(0.3));
    backend.on("GET", op("GetThing/fast"), FakeResponse::json(FakeBackend::envelope("0", "fast", R"("F")")));
    // One proxy serves both requests, so they compete for its stored fields. The 0.3 s delay makes
    // the request that was sent first the last to be answered.
    ThingProxy proxy;
    auto slow = send(proxy, "slow");
    auto fast = send(proxy, "fast");
    ASSERT_TRUE(testenv::pumpUntil([&] { return slow->total() > 0 && fast->total() > 0; }));
    // Each caller must have the payload of its own answer, which holds only if the completion uses
    // the answer object and not the shared fields.
    EXPECT_EQ(*fast->result, nlohmann::json("F"));
    EXPECT_EQ(fast->message, "fast");
    EXPECT_EQ(*slow->result, nlohmann::json("S"));
    EXPECT_EQ(slow->message, "slow");
    // The shared fields hold the answer that arrived last.
    EXPECT_EQ(proxy.dictResult(), nlohmann::json("S"));
    // Code that reads the message from the proxy while requests overlap may therefore see another
    // request's text; inside a completion, use the arguments.
    EXPECT_EQ(proxy.responseMessage(), "slow");
}

TEST_F(BaseProxyEnvelopeTest, EnvelopedFailureUpdatesCodeAndMessageButKeepsThePayload) {
    backend.on("GET", op("GetThing/a"), FakeResponse::json(FakeBackend::envelope("0", "ok", R"({"n": 1})")));
    backend.on("GET", op("GetThing/b"), FakeResponse::json(FakeBackend::envelope("5", "lỗi")));
    ThingProxy proxy;
    // Before any answer the code is an empty text, which differs from the success code "0".
    EXPECT_EQ(proxy.responseErrorCode(), "");
    EXPECT_TRUE(proxy.dictResult().is_null());
    auto a = send(proxy, "a");
    // The second request is sent only after the first is done, because it has to find the payload
    // {"n": 1} in place.
    ASSERT_TRUE(testenv::pumpUntil([&] { return a->total() > 0; }));
    auto b = send(proxy, "b");
    ASSERT_TRUE(testenv::pumpUntil([&] { return b->total() > 0; }));
    EXPECT_EQ(proxy.responseErrorCode(), "5");
    EXPECT_EQ(proxy.responseMessage(), "lỗi");
    // The payload is still that of request a, while code, message and envelope are those of
    // request b. A reader must look at the code before trusting dictResult. The extra parentheses
    // keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(proxy.dictResult(), (nlohmann::json{{"n", 1}}));
    EXPECT_EQ(proxy.responseResult().at("ErrorCode"), "5");
    // init clears the stored code and payload, so the proxy reads as it did before its first
    // request.
    proxy.init();
    EXPECT_EQ(proxy.responseErrorCode(), "");
    EXPECT_TRUE(proxy.dictResult().is_null());
}

TEST_F(BaseProxyEnvelopeTest, HandelErrorAnswersYesOnlyForAnAcceptedAnswer) {
    ThingProxy proxy;
    // Returns the verdict together with the number of callbacks. Acceptance must go with 0 calls,
    // since the caller then delivers the result itself, and refusal with exactly 1.
    auto check = [&](const std::string& body, long status) {
        std::vector<uint8_t> data(body.begin(), body.end());
        int calls = 0;
        // Both callbacks raise the same counter, so this checks how many calls are made and not
        // which one. The count is read right after the return, so the callback has to come during
        // the call.
        bool yes = proxy.handelError(data, NSHTTPURLResponse("http://x/", status, {}),
                                     [&](const std::string&, const std::string&) { ++calls; },
                                     [&](const NSError&) { ++calls; });
        return std::make_pair(yes, calls);
    };
    // An empty list is still a success: the code decides, not whether there is any content.
    EXPECT_EQ(check(FakeBackend::envelope("0", "", "[]"), 200), std::make_pair(true, 0));
    EXPECT_EQ(check(FakeBackend::envelope("2", "x"), 200), std::make_pair(false, 1));
    // Status 200 alone is not enough; without an envelope the answer is refused.
    EXPECT_EQ(check("{}", 200), std::make_pair(false, 1));
}

// ---------------------------------------------------------------------------
// The file-storage chunk answer check

TEST(BaseProxyUploadCheckTest, ChunkAnswers) {
    struct Case {
        std::string name;
        // No value stands for a request that got no HTTP response at all.
        std::optional<long> status;
        nlohmann::json answer;
        bool accepted;
        std::optional<long> errorCode;  // the HTTPDOMAIN error passed on
        nlohmann::json payload;         // dictResult afterwards
    };
    // Stands for the payload of an earlier chunk. A refused answer must leave it untouched, so it
    // is both the starting state and the expected state of the refused rows.
    const nlohmann::json previous = {{"FileKey", "old-key"}};
    // The payload sits under "Results" here. The doubled braces make an object with one key; a
    // single pair would become a two-element array.
    auto envelope = [](const char* code) {
        return nlohmann::json{{"ResponseResult", {{"ErrorCode", code}, {"Message", ""}, {"Results", {{"FileKey", "k1"}}}}}};
    };
    // Acceptance depends on status and code together, and code "403" with status 201 also passes.
    // The error carries the HTTP status and not the service's code: status 200 with code "1" gives
    // error 200, and no response gives 0. An answer without an envelope is accepted but sets the
    // payload to null.
    std::vector<Case> cases = {
        {"200, code 0", 200, envelope("0"), true, std::nullopt, {{"FileKey", "k1"}}},
        {"201, code 403", 201, envelope("403"), true, std::nullopt, {{"FileKey", "k1"}}},
        {"200, code 1", 200, envelope("1"), false, 200, previous},
        {"500", 500, envelope("0"), false, 500, previous},
        {"no response", std::nullopt, nlohmann::json(), false, 0, previous},
        {"no envelope clears the payload", 200, nlohmann::json{{"chunk", 1}}, true, std::nullopt, nlohmann::json()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BaseProxy proxy;
        proxy.setDictResult(previous);
        std::optional<NSHTTPURLResponse> response;
        if (c.status) response = NSHTTPURLResponse("http://files/upload", *c.status, {});
        int errors = 0;
        NSError error;
        // The verdict and the callback must agree: the error is delivered during the call, and
        // only when the answer is refused.
        bool accepted = proxy.handelErrorUploadImage(c.answer, response, [&](const NSError& e) {
            ++errors;
            error = e;
        });
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(errors, c.errorCode ? 1 : 0);
        if (c.errorCode) {
            EXPECT_EQ(error.domain, HTTPErrorDomain);
            EXPECT_EQ(error.code, *c.errorCode);
        }
        // Checked for accepted and refused rows alike, as the stored payload is the lasting effect
        // of this call.
        EXPECT_EQ(proxy.dictResult(), c.payload);
    }

    // A code that reads as no code accepts nothing.
    for (const nlohmann::json& code : {nlohmann::json(false), nlohmann::json(0.0), nlohmann::json()}) {
        SCOPED_TRACE(code.dump());
        BaseProxy proxy;
        proxy.setDictResult(previous);
        nlohmann::json answer = envelope("0");
        // Replaces only the code, so status and Results stay good. The refusal then comes with the
        // no-answer domain, unlike a readable code such as "1", which gives the HTTP domain.
        answer["ResponseResult"]["ErrorCode"] = code;
        std::optional<NSError> error;
        EXPECT_FALSE(proxy.handelErrorUploadImage(answer, NSHTTPURLResponse("http://files/upload", 200, {}),
                                                  [&](const NSError& e) { error = e; }));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, NoAnswerErrorDomain);
        EXPECT_EQ(proxy.dictResult(), previous);
    }
}

// ---------------------------------------------------------------------------
// JSON reader and writer

TEST(JSONReaderWriterTest, ReaderGivesAnyValueOrNothing) {
    JSONReader reader;
    // Copies the characters without a terminating zero, so the reader has to go by the length of
    // the data.
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    EXPECT_EQ(*reader.objectWithData(bytes(R"({"a": [1, "x", null]})")), (nlohmann::json{{"a", {1, "x", nullptr}}}));
    EXPECT_EQ(*reader.objectWithData(bytes("\"text\"")), nlohmann::json("text"));
    EXPECT_EQ(*reader.objectWithData(bytes("12.5")), nlohmann::json(12.5));
    // The text null is a valid document: the optional is filled and holds a JSON null. An empty
    // optional is kept for input that cannot be read.
    EXPECT_TRUE(reader.objectWithData(bytes("null"))->is_null());
    EXPECT_FALSE(reader.objectWithData(bytes("")).has_value());
    // The whole input must be one value; a good start followed by other text gives nothing, not
    // the part that parsed.
    EXPECT_FALSE(reader.objectWithData(bytes(R"({"a": 1} trailing)")).has_value());
    EXPECT_FALSE(reader.objectWithData(bytes(R"({"a": )")).has_value());
}

TEST(JSONReaderWriterTest, DocumentsAreCompactWithKeysInTheirOrder) {
    nlohmann::ordered_json document{{"checkListId", "12"}, {"checkListData", {{"z", 1}, {"a", "Trạm"}}},
                                    {"forceUpdate", false}};
    BaseProxy proxy;
    // The ordered document keeps "z" before "a" as inserted; a plain nlohmann::json would sort its
    // keys and change the text sent.
    EXPECT_EQ(proxy.writer().stringWithObject(document),
              R"({"checkListId":"12","checkListData":{"z":1,"a":"Trạm"},"forceUpdate":false})");
    JSONWriter readable(true, true);
    // Here the keys come out sorted at both levels, so "checkListData" moves ahead of
    // "checkListId", and each level is indented by two spaces.
    EXPECT_EQ(readable.stringWithObject(document), "{\n  \"checkListData\": {\n    \"a\": \"Trạm\",\n    \"z\": 1\n  },\n"
                                                   "  \"checkListId\": \"12\",\n  \"forceUpdate\": false\n}");
    // Invalid UTF-8 never throws.
    nlohmann::json bad{{"t", std::string("a\xff")}};
    // The byte 0xFF cannot occur in UTF-8, and nlohmann's dump throws on it with its default error
    // handling, so the writer has to choose another one.
    EXPECT_NO_THROW(JSONWriter::compact().stringWithObject(bad));
}
