// The file-storage client: the partner token and the link of a stored file.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/controls/Submission.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "tests/foundation/RequestLayerTestSupport.h"

namespace {

const char* kTokenPath = "/files/api/partner/getToken";
const char* kFilePath = "/files/api/partner/getFileByKey";

struct Calls {
    int completions = 0;
    int errors = 0;
    std::optional<std::string> value;
    std::string code;
    std::string message;
    NSError error;
    int total() const { return completions + errors; }
};

std::shared_ptr<Calls> watchCompletion(UploadImageVaultrixProxy::TokenCompletion& completion,
                                       BaseProxy::ErrorHandler& error) {
    auto calls = std::make_shared<Calls>();
    completion = [calls](const std::optional<std::string>& value, const std::string& code, const std::string& message) {
        calls->completions++;
        calls->value = value;
        calls->code = code;
        calls->message = message;
    };
    error = [calls](const NSError& e) {
        calls->errors++;
        calls->error = e;
    };
    return calls;
}

}  // namespace

class FileStorageClientTest : public RequestLayerTest {
protected:
    void SetUp() override {
        RequestLayerTest::SetUp();
        Settings::set(SettingKey::fileStoragePartnerKey, "partner-secret-key");
        Settings::set(SettingKey::fileStoragePartnerUser, "Tester");
        Settings::set(SettingKey::fileStoragePartnerClient, "ios_sorvatell");
    }

    std::shared_ptr<Calls> requestToken(bool throughCheck) {
        UploadImageVaultrixProxy::TokenCompletion completion;
        BaseProxy::ErrorHandler error;
        auto calls = watchCompletion(completion, error);
        auto proxy = ShareValues::instance()->uploadImageVaultrixProxy();
        if (throughCheck) {
            proxy->requestTokenImage(completion, error);
        } else {
            proxy->requestTokenUploadImage(completion, error);
        }
        testenv::pumpUntil([&] { return calls->total() > 0 || driver.topAlert().has_value(); });
        settleNetwork();
        return calls;
    }

    std::shared_ptr<Calls> fileByKey(const std::string& token, const std::string& key) {
        UploadImageVaultrixProxy::TokenCompletion completion;
        BaseProxy::ErrorHandler error;
        auto calls = watchCompletion(completion, error);
        ShareValues::instance()->uploadImageVaultrixProxy()->getFileByKey(token, key, completion, error);
        testenv::pumpUntil([&] { return calls->total() > 0; });
        settleNetwork();
        return calls;
    }
};

TEST_F(FileStorageClientTest, TokenRequestSendsThePartnerCredentialsAndNeverLogsThem) {
    backend.on("POST", kTokenPath, FakeResponse::json(FakeBackend::envelopeResults("0", "OK", R"({"Token": "tk-1"})")));
    auto calls = requestToken(false);
    ASSERT_EQ(calls->completions, 1);
    EXPECT_EQ(calls->total(), 1);
    EXPECT_EQ(calls->value, "tk-1");
    EXPECT_EQ(calls->code, "0");
    EXPECT_EQ(calls->message, "OK");

    auto sent = backend.requestsTo("POST", kTokenPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    EXPECT_EQ(nlohmann::json::parse(sent[0].body),
              (nlohmann::json{{"PartnerKey", "partner-secret-key"}, {"User", "Tester"}, {"Client", "ios_sorvatell"}}));
    EXPECT_TRUE(log->contains("API POST->" + backend.baseUrl() + kTokenPath));
    EXPECT_FALSE(log->contains("partner-secret-key"));
}

TEST_F(FileStorageClientTest, TokenAnswersWithoutAlerts) {
    struct Case {
        std::string name;
        FakeResponse answer;
        bool completes;
        std::optional<std::string> token;
        std::string code;
        std::string message;
        std::string errorDomain;
        long errorCode;
    };
    std::vector<Case> cases = {
        {"code 0", FakeResponse::json(FakeBackend::envelopeResults("0", "m", R"({"Token": "abc"})")), true, "abc", "0",
         "m", "", 0},
        {"code 0 without token", FakeResponse::json(FakeBackend::envelopeResults("0", "m", "{}")), true, std::nullopt,
         "0", "m", "", 0},
        {"other code", FakeResponse::json(FakeBackend::envelopeResults("2", "Sai khoá", R"({"Token": "x"})")), true,
         std::nullopt, "2", "Sai khoá", "", 0},
        {"code 3 opens no prompt here", FakeResponse::json(FakeBackend::envelopeResults("3", "hết hạn")), true,
         std::nullopt, "3", "hết hạn", "", 0},
        // Not the service's envelope: a missing answer, told in words a
        // person can read.
        {"no envelope", FakeResponse::json(R"({"Token": "abc"})"), false, std::nullopt, "", "", NoAnswerErrorDomain,
         NoAnswerErrorCode},
        {"not JSON", FakeResponse::text("oops"), false, std::nullopt, "", "", NoAnswerErrorDomain, NoAnswerErrorCode},
        {"HTML error page",
         FakeResponse::text("<html><body><h1>502 Bad Gateway</h1></body></html>", 200, "text/html"), false,
         std::nullopt, "", "", NoAnswerErrorDomain, NoAnswerErrorCode},
        {"status 502", FakeResponse::withStatus(502), false, std::nullopt, "", "", HTTPErrorDomain, 502},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("POST", kTokenPath, c.answer);
        auto calls = requestToken(false);
        EXPECT_EQ(calls->total(), 1);
        EXPECT_FALSE(driver.topAlert().has_value());
        if (c.completes) {
            EXPECT_EQ(calls->completions, 1);
            EXPECT_EQ(calls->value, c.token);
            EXPECT_EQ(calls->code, c.code);
            EXPECT_EQ(calls->message, c.message);
        } else {
            EXPECT_EQ(calls->error.domain, c.errorDomain);
            EXPECT_EQ(calls->error.code, c.errorCode);
            if (c.errorDomain == NoAnswerErrorDomain) {
                EXPECT_EQ(calls->error.localizedDescription(), "Không thấy phản hồi từ server.(Service's busy)");
            }
        }
    }
}

// What a token answer that gave no token reads as, on every token step: the
// service's refusal as it said it, or with its code when it said nothing;
// an answer accepted without a token, or no envelope, as no answer.
TEST(TokenAnswerText, ReadsAsWhatHappened) {
    const std::string noAnswer = Submission::kNotAnEnvelope;
    struct Row {
        const char* code;
        const char* message;
        std::string shown;
    };
    for (const Row& row : {Row{"2", "Sai mật khẩu đối tác", "Sai mật khẩu đối tác"},
                           Row{"2", "", "Dịch vụ từ chối yêu cầu (mã 2)."},
                           Row{"2", "(null)", "Dịch vụ từ chối yêu cầu (mã 2)."},
                           Row{"0", "", noAnswer},
                           Row{"(null)", "(null)", noAnswer},
                           Row{"", "", noAnswer}}) {
        SCOPED_TRACE(std::string(row.code) + " / " + row.message);
        EXPECT_EQ(UploadImageVaultrixProxy::noTokenText(row.code, row.message), row.shown);
    }
}

TEST_F(FileStorageClientTest, TokenThroughTheSharedCheck) {
    backend.on("POST", kTokenPath, FakeResponse::json(FakeBackend::envelopeResults("0", "", R"({"Token": "tk-2"})")));
    auto ok = requestToken(true);
    EXPECT_EQ(ok->completions, 1);
    EXPECT_EQ(ok->value, "tk-2");

    backend.on("POST", kTokenPath, FakeResponse::json(FakeBackend::envelopeResults("3", "Mất session")));
    auto expired = requestToken(true);
    EXPECT_EQ(expired->completions, 1);
    EXPECT_EQ(expired->code, "3");
    EXPECT_FALSE(expired->value);
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->buttons, (std::vector<std::string>{"Huỷ", "Thử Lại"}));
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    UIDriver::settle();

    backend.on("POST", kTokenPath, FakeResponse::withStatus(500));
    auto failed = requestToken(true);
    EXPECT_EQ(failed->total(), 0);
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    ASSERT_TRUE(testenv::pumpUntil([&] { return failed->total() > 0; }));
    EXPECT_EQ(failed->errors, 1);
    EXPECT_EQ(failed->error.code, 500);

    backend.on("POST", kTokenPath, FakeResponse::json("[]"));
    auto unreadable = requestToken(true);
    EXPECT_EQ(unreadable->errors, 1);
    EXPECT_EQ(unreadable->error.domain, NoAnswerErrorDomain);
}

TEST_F(FileStorageClientTest, FileLinkRequestEncodesTheKeyAndCarriesTheBearerToken) {
    backend.on("GET", kFilePath,
               FakeResponse::json(FakeBackend::envelopeResults(
                   "0", "OK", R"({"link_download": "id|image.jpg|files.example.vn/d/abc.jpg"})")));
    const std::string hostileKey = "IOS_a b&filekey=x#frag/../?q=1%2F";
    auto calls = fileByKey("tk-9", hostileKey);
    ASSERT_EQ(calls->completions, 1);
    EXPECT_EQ(calls->value, "id|image.jpg|files.example.vn/d/abc.jpg");
    EXPECT_EQ(calls->code, "0");
    EXPECT_EQ(calls->message, "OK");

    auto sent = backend.requestsTo("GET", kFilePath);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].params.size(), 1u);
    EXPECT_EQ(sent[0].param("filekey"), hostileKey);
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer tk-9");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");

    // The bearer token belongs to that request only.
    backend.on("POST", kTokenPath, FakeResponse::json(FakeBackend::envelopeResults("0", "", R"({"Token": "t"})")));
    requestToken(false);
    EXPECT_FALSE(backend.requestsTo("POST", kTokenPath)[0].hasHeader("Authorization"));
}

TEST_F(FileStorageClientTest, FileLinkAnswers) {
    struct Case {
        std::string name;
        FakeResponse answer;
        bool completes;
        std::optional<std::string> link;
        std::string code;
        std::string errorDomain;
        long errorCode;
    };
    std::vector<Case> cases = {
        {"other code", FakeResponse::json(FakeBackend::envelopeResults("1", "Không tìm thấy")), true, std::nullopt, "1",
         "", 0},
        {"no envelope", FakeResponse::json(R"({"link_download": "a|b|c"})"), false, std::nullopt, "",
         NoAnswerErrorDomain, NoAnswerErrorCode},
        {"status 404", FakeResponse::withStatus(404), false, std::nullopt, "", HTTPErrorDomain, 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("GET", kFilePath, c.answer);
        auto calls = fileByKey("t", "k");
        EXPECT_EQ(calls->total(), 1);
        EXPECT_FALSE(driver.topAlert().has_value());
        if (c.completes) {
            EXPECT_EQ(calls->value, c.link);
            EXPECT_EQ(calls->code, c.code);
        } else {
            EXPECT_EQ(calls->error.domain, c.errorDomain);
            EXPECT_EQ(calls->error.code, c.errorCode);
        }
    }
    Settings::set(SettingKey::fileStorageBaseUrl, "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort()));
    auto failed = fileByKey("t", "k");
    EXPECT_EQ(failed->errors, 1);
    EXPECT_EQ(failed->error.domain, NSURLErrorDomain);
}
