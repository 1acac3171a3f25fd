// The star-rating client against a scripted star-rating service and main
// web service: the requests it sends and how it reads every kind of answer.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/registries/ShareData.h"
#include "star_rating/StarPopRateProxy.h"
#include "tests/star_rating/StarTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// One callback of a request, as text.
struct StarOutcome {
    // Each callback appends one line, so the size tells how often the client called back and the
    // text tells which callback it was.
    std::vector<std::string> calls;
};

// Writes the number of rows, or "none" when no list came, then the code and the message. An empty
// list with code "0" and no message gives "completion 0 rows 0 ", with a blank at the end. The
// callback keeps a reference, so the outcome must outlive the request.
StarPopRateProxy::ListCompletion listInto(StarOutcome& out) {
    return [&out](const auto& rows, const std::string& code, const std::string& message) {
        out.calls.push_back("completion " + std::string(rows ? std::to_string(rows->size()) + " rows" : "none") + " " +
                            code + " " + message);
    };
}

// Records whether a result came, not what it holds; the same goes for the document in detailInto.
StarPopRateProxy::SendCompletion sendInto(StarOutcome& out) {
    return [&out](const auto& result, const std::string& code, const std::string& message) {
        out.calls.push_back("completion " + std::string(result ? "result" : "none") + " " + code + " " + message);
    };
}

StarPopRateProxy::DetailCompletion detailInto(StarOutcome& out) {
    return [&out](const auto& document, const std::string& code, const std::string& message) {
        out.calls.push_back("completion " + std::string(document ? "document" : "none") + " " + code + " " + message);
    };
}

// Starts with "error" where the others start with "completion", so one comparison shows both which
// callback ran and what it was given.
BaseProxy::ErrorHandler errorInto(StarOutcome& out) {
    return [&out](const NSError& error) { out.calls.push_back("error " + error.domain + " " + std::to_string(error.code)); };
}

class StarPopRateProxyTest : public StarTest {
protected:
    // Runs the request and waits for its callback, then until nothing is
    // in flight, so that a second callback would show.
    StarOutcome run(const std::function<void(StarPopRateProxy&, StarOutcome&)>& request) {
        StarOutcome out;
        request(*state(), out);
        // The result is not checked here. If no callback comes in time, the list stays empty and
        // the caller's comparison fails.
        testenv::pumpUntil([&] { return !out.calls.empty(); });
        // Has to come before the return, since the callbacks write through a reference to this
        // local.
        testenv::settle();
        return out;
    }
};

}  // namespace

TEST_F(StarPopRateProxyTest, EachOperationSendsItsMethodAddressAndHeaders) {
    struct Case {
        std::string name;
        std::function<void(StarPopRateProxy&, StarOutcome&)> request;
        std::string method;
        // The address as sent, query included; the list operations put their arguments in the path
        // in the order they are passed.
        std::string target;
        std::string body;
        // True for the submit request alone; the others must go out without the header.
        bool iosHeader;
    };
    // The observer's list and search share one operation name and differ in the number of path
    // segments: "/1/1/10" is a page of the list, "/2/P" a search.
    const std::vector<Case> cases = {
        {"detail", [](auto& p, auto& o) { p.getCheckListOPStarRateDetail("SP-1", detailInto(o), errorInto(o)); },
         "GET", "/apis/starpop/starPopDetail?Code=SP-1", "", false},
        {"submit", [](auto& p, auto& o) { p.updateStarPopInfo(R"({"data":{}})", sendInto(o), errorInto(o)); }, "POST",
         "/apis/starpop/starPopDetail", R"({"data":{}})", true},
        {"observer", [](auto& p, auto& o) { p.updateConfirmFromObserver(R"({"code":"SP-1"})", sendInto(o), errorInto(o)); },
         "PUT", "/apis/starpop/starPopStep", R"({"code":"SP-1"})", false},
        {"inspector list",
         [](auto& p, auto& o) { p.getListStarPopByUser("0", "2", "10", listInto(o), errorInto(o)); }, "GET",
         "/DoriDararid.svc/StarPOP_GetListByUser/0/2/10", "", false},
        {"observer list",
         [](auto& p, auto& o) { p.getListConfirmFromObserver("1", "1", "10", listInto(o), errorInto(o)); }, "GET",
         "/DoriDararid.svc/StarPOP_GetListByQSV/1/1/10", "", false},
        {"inspector search", [](auto& p, auto& o) { p.GetCheckListStarPopByCode(1, "SP", listInto(o), errorInto(o)); },
         "GET", "/DoriDararid.svc/StarPOP_GetListByCode/1/SP", "", false},
        {"observer search",
         [](auto& p, auto& o) { p.GetCheckListConfirmFromObserveByCode(2, "P", listInto(o), errorInto(o)); }, "GET",
         "/DoriDararid.svc/StarPOP_GetListByQSV/2/P", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        // Answers are registered by path, so the query is cut off:
        // "/apis/starpop/starPopDetail?Code=SP-1" is registered without "?Code=SP-1". Where there
        // is no "?", find gives npos and substr keeps the whole address.
        backend.on(c.method, c.target.substr(0, c.target.find('?')), startest::answer("0", "Xong"));
        auto out = run(c.request);
        ASSERT_EQ(out.calls.size(), 1u);
        auto sent = backend.lastRequest();
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.target, c.target);
        EXPECT_EQ(sent.body, c.body);
        EXPECT_EQ(sent.header("Content-Type"), "application/json");
        EXPECT_EQ(sent.header("Authorization"), std::string("Bearer ") + startest::kToken);
        // A header that was not sent reads as an empty string here. The value is compared letter
        // by letter, so its spelling counts.
        EXPECT_EQ(sent.header("IOS"), c.iosHeader ? "Flatfrom" : "");
    }
}

TEST_F(StarPopRateProxyTest, ACodeWithBlanksSlashesAndVietnameseTravelsAsOneQueryValue) {
    backend.on("GET", "/apis/starpop/starPopDetail", startest::detail(startest::rating("A b/ơ", {})));
    auto out = run([](auto& p, auto& o) { p.getCheckListOPStarRateDetail("A b/ơ", detailInto(o), errorInto(o)); });
    auto sent = backend.lastRequest();
    // The blank becomes %20, the slash %2F, and "ơ" its two UTF-8 bytes C6 A1. Left bare, the
    // blank would break the request line.
    EXPECT_EQ(sent.target, "/apis/starpop/starPopDetail?Code=A%20b%2F%C6%A1");
    EXPECT_EQ(sent.param("Code"), "A b/ơ");
    // The text ends in a blank because the message is empty.
    EXPECT_EQ(out.calls, std::vector<std::string>{"completion document 0 "});
}

// A typed code is one path segment whatever it holds: its "/" cannot pass
// for a page number of a list.
TEST_F(StarPopRateProxyTest, ASearchedCodeTravelsAsOneEscapedSegment) {
    struct Case {
        std::string name, code, target;
        // Picks both the operation called and the prefix the backend answers on.
        bool observer;
    };
    // "ạ" takes three UTF-8 bytes, E1 BA A1. The dots are escaped too, although they are ordinary
    // characters in an address, because a bare ".." segment means one level up and could be
    // resolved away together with the segment before it.
    const std::vector<Case> cases = {
        {"slash", "PO/1", "/DoriDararid.svc/StarPOP_GetListByCode/1/PO%2F1", false},
        {"observer slash", "PO/1/10", "/DoriDararid.svc/StarPOP_GetListByQSV/2/PO%2F1%2F10", true},
        {"blank and Vietnamese", "Trạm A", "/DoriDararid.svc/StarPOP_GetListByCode/1/Tr%E1%BA%A1m%20A", false},
        {"dots", "..", "/DoriDararid.svc/StarPOP_GetListByCode/1/%2E%2E", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        // Registered by prefix, so a wrongly escaped code still gets an answer and the test fails
        // on the address, not on a missing reply.
        backend.onGetPrefix(c.observer ? "/DoriDararid.svc/StarPOP_GetListByQSV/" : "/DoriDararid.svc/StarPOP_GetListByCode/",
                            startest::answer("0", ""));
        auto out = run([&](auto& p, auto& o) {
            if (c.observer)
                p.GetCheckListConfirmFromObserveByCode(2, c.code, listInto(o), errorInto(o));
            else
                p.GetCheckListStarPopByCode(1, c.code, listInto(o), errorInto(o));
        });
        ASSERT_EQ(out.calls.size(), 1u);
        auto sent = backend.lastRequest();
        EXPECT_EQ(sent.target, c.target);
        // The four are the service, the operation, the number and the code. An unescaped "PO/1"
        // would make five. The ASSERT also guards the index 3 used next.
        ASSERT_EQ(sent.segments().size(), 4u);
        EXPECT_EQ(sent.segments()[3], c.code);
    }
}

TEST_F(StarPopRateProxyTest, EveryKindOfAnswerEndsInExactlyOneCallback) {
    struct Case {
        std::string name;
        FakeResponse response;
        // The expected line for each of the three ways of reading an answer: rows, a document, or
        // the result of a send.
        std::string list, detail, send;
    };
    const std::string lost = "Mất session, vui lòng đăng nhập lại!";
    // A web page with status 200 is read as a lost session, code 3, while status 500 goes to the
    // error callback. A numeric 0 counts the same as "0"; on that success the list and the detail
    // drop the message "Xong", whereas a send passes it on. An empty Result is an empty list for
    // the first but no document and no result for the others. A refusal hands its code and message
    // through in all three.
    const std::vector<Case> cases = {
        {"HTML with 200", FakeResponse::text("<html>login</html>", 200, "text/html"), "completion none 3 " + lost,
         "completion none 3 " + lost, "completion none 3 " + lost},
        {"HTTP 500", FakeResponse::withStatus(500), "error HTTPDOMAIN 500", "error HTTPDOMAIN 500",
         "error HTTPDOMAIN 500"},
        {"numeric 0", FakeResponse::json(R"({"ResponseResult":{"ErrorCode":0,"Message":"Xong","Result":[]}})"),
         "completion 0 rows 0 ", "completion none 0 ", "completion none 0 Xong"},
        {"refused", startest::answer("2901", "Đang cập nhật"), "completion none 2901 Đang cập nhật",
         "completion none 2901 Đang cập nhật", "completion none 2901 Đang cập nhật"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("GET", "/DoriDararid.svc/StarPOP_GetListByUser/0/1/10", c.response);
        backend.on("GET", "/apis/starpop/starPopDetail", c.response);
        backend.on("POST", "/apis/starpop/starPopDetail", c.response);
        // Compared as a whole list, so a second callback after the right one fails as well.
        EXPECT_EQ(run([](auto& p, auto& o) { p.getListStarPopByUser("0", "1", "10", listInto(o), errorInto(o)); }).calls,
                  std::vector<std::string>{c.list});
        EXPECT_EQ(run([](auto& p, auto& o) { p.getCheckListOPStarRateDetail("X", detailInto(o), errorInto(o)); }).calls,
                  std::vector<std::string>{c.detail});
        EXPECT_EQ(run([](auto& p, auto& o) { p.updateStarPopInfo("{}", sendInto(o), errorInto(o)); }).calls,
                  std::vector<std::string>{c.send});
    }
}

TEST_F(StarPopRateProxyTest, ADroppedConnectionReachesOnlyTheErrorCallback) {
    backend.on("PUT", "/apis/starpop/starPopStep", FakeResponse::dropped());
    auto out = run([](auto& p, auto& o) { p.updateConfirmFromObserver("{}", sendInto(o), errorInto(o)); });
    ASSERT_EQ(out.calls.size(), 1u);
    // Tests only that the text begins with "error "; the domain and number of a dropped connection
    // are left open.
    EXPECT_EQ(out.calls[0].rfind("error ", 0), 0u) << out.calls[0];
}

TEST_F(StarPopRateProxyTest, ListRowsKeepTheAnswersOrderAndReadMarkersAsEmpty) {
    // This row carries three kinds of missing value: a JSON null, the text "(null)" and an absent
    // key. Each must read as an empty string.
    json second = startest::row("SP-2", "1");
    second["qsvMobile"] = nullptr;
    second["status"] = "(null)";
    second.erase("qsvUser");
    backend.on("GET", "/DoriDararid.svc/StarPOP_GetListByUser/2/1/10", startest::rows({startest::row("SP-1", "0"), second}));
    std::vector<std::shared_ptr<CheckListStarPopRecord>> got;
    // An answer without rows leaves the vector as it was, so the wait below fails before any
    // element is touched.
    state()->getListStarPopByUser(
        "2", "1", "10", [&](const auto& rows, const std::string&, const std::string&) { got = rows.value_or(got); },
        nullptr);
    ASSERT_TRUE(testenv::pumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0]->ch_code(), "SP-1");
    EXPECT_EQ(got[1]->ch_isActive(), "1");
    EXPECT_EQ(got[1]->ch_qsvMobile(), "");
    EXPECT_EQ(got[1]->ch_qsvUser(), "");
    EXPECT_EQ(got[1]->ch_status(), "");
    EXPECT_EQ(got[1]->ch_namePop(), "");
}

TEST_F(StarPopRateProxyTest, ClearAllDataForgetsTheRatingButKeepsScoresAndHeader) {
    auto proxy = state();
    // The accessor returns the proxy's own list by reference, so the push changes the stored
    // rating.
    proxy->resultArrDataStep1().push_back(std::make_shared<ParentAttributeRateModel>());
    proxy->arrayImageUploadStep3().push_back(startest::photo("IOS_StarPop_3_0_0_1_2", 3));
    proxy->setDictStep6(json{{"comment", "x"}});
    proxy->setScoreStep(2, 77);
    proxy->setSumScrore(480);
    proxy->setCode("SP-1");
    proxy->clearAllData();
    // Attribute lists exist for steps 1 to 5 but photo lists for steps 1 to 4, hence the two
    // bounds; step 6 is held apart as one optional document.
    for (int step = 1; step <= 5; ++step) EXPECT_TRUE(proxy->resultArrDataStep(step).empty());
    for (int step = 1; step <= 4; ++step) EXPECT_TRUE(proxy->arrayImageUploadStep(step).empty());
    EXPECT_FALSE(proxy->dictStep6().has_value());
    // Set as step 2 of setScoreStep and read back under its own name. Scores, sum and code outlast
    // the clearing, so code that starts another rating must set them anew.
    EXPECT_EQ(proxy->scoreStep2(), 77);
    EXPECT_EQ(proxy->sumScrore(), 480);
    EXPECT_EQ(proxy->code(), "SP-1");
}
