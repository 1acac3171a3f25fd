// The QR label operations on the wire: paths, the report's body, and how
// answers end.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "qr_labels/ObjectProxyQRCode.h"
#include "qr_labels/QRCodeRecords.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Tally of what the two callbacks of one call did. Counting both, instead of keeping a flag, lets
// a test tell one completion from two, or from a completion plus an error. A list stays empty when
// its call never filled it, and errorCode stays 0 unless the error callback ran.
struct QROutcome {
    int completions = 0;
    int errors = 0;
    std::string code;
    std::string message;
    long errorCode = 0;
    std::vector<std::shared_ptr<QRCodeSearchRecord>> found;
    std::vector<std::shared_ptr<QRCodeRecord>> history;
};

class QRCodeProxyTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so backend is new each time and the
    // base URL has to be written again before any proxy call. The member is already constructed
    // when SetUp runs.
    void SetUp() override { Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc"); }
    std::shared_ptr<ObjectProxyQRCode> proxy() const { return ObjectProxyQRCode::shared(); }
    // Takes the outcome by reference because the callbacks write into that same object while the
    // wait is running. The wait ends at the first callback of either kind; the second settle comes
    // after it so the counts are not read at that very moment.
    void settle(const QROutcome& outcome) {
        testenv::pumpUntil([&] { return outcome.completions + outcome.errors > 0; });
        testenv::settle();
    }
    // The callbacks hold a reference to the local out, so settle has to run before the return. The
    // defaults serve tests that only care how the call ends.
    QROutcome search(const std::string& name, const std::string& type = "capngam", const std::string& cab = "4") {
        QROutcome out;
        proxy()->qrCode_searchObjectByName(
            name, type, cab,
            [&out](const auto& list, const std::string& code, const std::string& message) {
                ++out.completions;
                out.code = code;
                out.message = message;
                // A null list leaves found empty, so the completion is still counted and its code
                // and message kept.
                if (list) out.found = *list;
            },
            [&out](const NSError& error) {
                ++out.errors;
                out.errorCode = error.code;
            });
        settle(out);
        return out;
    }
    // Only the page varies; the fixed "5" shows up as the last path segment of the request.
    QROutcome history(const std::string& page) {
        QROutcome out;
        proxy()->qrCode_GetHistoryByUser(
            page, "5",
            [&out](const auto& list, const std::string& code, const std::string& message) {
                ++out.completions;
                out.code = code;
                out.message = message;
                if (list) out.history = *list;
            },
            [&out](const NSError& error) {
                ++out.errors;
                out.errorCode = error.code;
            });
        settle(out);
        return out;
    }
    // The four arguments are fixed and must match the body expected in
    // ReportPostsTheFourFieldsAsTexts. The list handed to the completion is ignored.
    QROutcome report() {
        QROutcome out;
        proxy()->qrCode_UpdateInfo(
            "HCM.P001_A", "2", "object", "2",
            [&out](const auto&, const std::string& code, const std::string& message) {
                ++out.completions;
                out.code = code;
                out.message = message;
            },
            [&out](const NSError& error) {
                ++out.errors;
                out.errorCode = error.code;
            });
        settle(out);
        return out;
    }
    FakeBackend backend;
};

}  // namespace

TEST_F(QRCodeProxyTest, SearchKeepsASlashInsideTheNameSegment) {
    // The raw string needs the J delimiter: the value "(null)" contains a parenthesis followed by
    // a quote, which would end a plain R"(...)" literal early.
    backend.onGetPrefix("/DoriDararid.svc/QRCode_SearchObjectName/",
                        FakeResponse::json(FakeBackend::envelope(
                            "0", "", R"J([{"ID": 7, "ObjectName": "a/b c", "StartName": null, "EndName": "(null)"}])J")));
    auto out = search("a/b c", "caphatang", "1");
    ASSERT_EQ(out.completions, 1);
    auto request = backend.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.segments(),
              (std::vector<std::string>{"DoriDararid.svc", "QRCode_SearchObjectName", "a/b c", "caphatang", "1"}));
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // ASSERT stops the test here, so found[0] is never read from an empty list.
    ASSERT_EQ(out.found.size(), 1u);
    // The JSON number 7 is read as the text "7", while both a JSON null and the literal text
    // "(null)" become an empty string.
    EXPECT_EQ(out.found[0]->qrCodeSearch_ID(), "7");
    EXPECT_EQ(out.found[0]->qrCodeSearch_objectName(), "a/b c");
    EXPECT_EQ(out.found[0]->qrCodeSearch_startName(), "");
    EXPECT_EQ(out.found[0]->qrCodeSearch_endName(), "");
    EXPECT_EQ(out.code, "0");
}

TEST_F(QRCodeProxyTest, HistoryReadsItsTenKeysAndThePageSpelledCurrenPage) {
    backend.onGetPrefix("/DoriDararid.svc/QRCode_GetHistoryByUser/",
                        FakeResponse::json(FakeBackend::envelope("0", "", R"([{"qrID": 9, "code": "X1", "copyNum": 2,
            "createDate": "2026-12-01 08:00:00", "totalPage": 3, "currenPage": 2, "isNextPage": true,
            "type": "cable", "cabType": "1"}])")));
    auto out = history("2");
    ASSERT_EQ(out.completions, 1);
    EXPECT_EQ(backend.lastRequest().path, "/DoriDararid.svc/QRCode_GetHistoryByUser/2/5");
    ASSERT_EQ(out.history.size(), 1u);
    const auto& record = *out.history[0];
    EXPECT_EQ(record.qrCode_ID(), "9");
    EXPECT_EQ(record.qrCode_copyNum(), "2");
    EXPECT_EQ(record.qrCode_totalPage(), "3");
    EXPECT_EQ(record.qrCode_currentPage(), "2");
    // A JSON true reads as the number's text.
    EXPECT_EQ(record.qrCode_isNextPage(), "1");
    // The answer above has no status key, and a missing key reads as an empty text.
    EXPECT_EQ(record.qrCode_status(), "");
    // Joined as code, cabType, type: "X1", "1" and "cable" give X1@1@cable.
    EXPECT_EQ(record.qrText(), "X1@1@cable");
}

TEST_F(QRCodeProxyTest, ReportPostsTheFourFieldsAsTexts) {
    backend.on("POST", "/DoriDararid.svc/QRCode_UpdateInfo",
               FakeResponse::json(FakeBackend::envelope("5", "x")));
    auto out = report();
    ASSERT_EQ(out.completions, 1);
    // A code other than "0" still arrives through the completion, with its message unchanged; it
    // does not count as an error.
    EXPECT_EQ(out.code, "5");
    EXPECT_EQ(out.message, "x");
    auto request = backend.lastRequest();
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // Comparing parsed JSON ignores key order but not value types, so a copyNum sent as the number
    // 2 would fail against "2".
    EXPECT_EQ(nlohmann::json::parse(request.body),
              (nlohmann::json{{"code", "HCM.P001_A"}, {"copyNum", "2"}, {"type", "object"}, {"cabType", "2"}}));
}

TEST_F(QRCodeProxyTest, AnswersWithoutTheEnvelopeEndInOneCallbackEach) {
    // The search and the report fail; the history reads a lost session.
    backend.onGetPrefix("/DoriDararid.svc/QRCode_SearchObjectName/", FakeResponse::json("{}"));
    backend.onGetPrefix("/DoriDararid.svc/QRCode_GetHistoryByUser/", FakeResponse::json("{}"));
    backend.on("POST", "/DoriDararid.svc/QRCode_UpdateInfo", FakeResponse::json("{}"));
    auto searched = search("A");
    EXPECT_EQ(searched.completions, 0);
    EXPECT_EQ(searched.errors, 1);
    auto reported = report();
    EXPECT_EQ(reported.completions, 0);
    EXPECT_EQ(reported.errors, 1);
    auto paged = history("1");
    EXPECT_EQ(paged.completions, 1);
    EXPECT_EQ(paged.errors, 0);
    // The body was an empty object, so this code and the message below come from the client side,
    // not from the answer.
    EXPECT_EQ(paged.code, "3");
    EXPECT_EQ(paged.message, "Mất session, vui lòng đăng nhập lại!");
}

TEST_F(QRCodeProxyTest, AnHttpErrorGivesItsStatusInTheHttpDomain) {
    backend.onGetPrefix("/DoriDararid.svc/QRCode_GetHistoryByUser/", FakeResponse::withStatus(500));
    auto out = history("1");
    EXPECT_EQ(out.completions, 0);
    ASSERT_EQ(out.errors, 1);
    // The HTTP status itself becomes the error code, and the completion is not called.
    EXPECT_EQ(out.errorCode, 500);
}
