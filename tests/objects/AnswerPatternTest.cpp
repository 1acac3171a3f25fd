// How each answer of the main web service ends, per answer pattern: exactly
// one callback with its arguments, and the alert or session prompt the user
// sees. One table of answers, run through representative operations.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/helper/SignInSession.h"
#include "foundation/registries/ShareData.h"
#include "objects/AnswerPatterns.h"
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"
#include "tests/objects/ObjectsTestSupport.h"

namespace {

constexpr const char* kLost = "Mất session, vui lòng đăng nhập lại!";

// One operation as the table drives it: scripts nothing, calls the client
// and records into `calls`.
struct Operation {
    const char* name;
    std::string route;  // path prefix the back end answers on
    AnswerPattern pattern;
    std::string resultJson;
    // Whether code "0" hands a result to the completion, and the message it
    // hands with it.
    bool resultOnSuccess;
    std::string successMessage;
    std::function<void(ObjectProxy&, const std::shared_ptr<Calls>&)> call;
};

class AnswerPatternTest : public ObjectsTest {
protected:
    void runTable(const Operation& operation) {
        for (const auto& c : answerCases(operation.resultJson)) {
            SCOPED_TRACE(std::string(operation.name) + ": " + c.name);
            // A fresh screen state and registry for every case.
            if (auto open = driver.topAlert()) {
                for (const auto& button : open->buttons) {
                    if (button == "Huỷ" || button == "Đồng ý") {
                        driver.pressAlertButton(button);
                        break;
                    }
                }
            }
            while (root->presentedViewController()) {
                root->dismissViewControllerAnimated(false, nullptr);
                UIDriver::settle();
            }
            // A "Huỷ" gave the session up: the next case starts signed in,
            // as after the sign-in screen.
            SignInSession::began();
            ASSERT_FALSE(driver.topAlert().has_value());
            backend.onGetPrefix(operation.route, c.answer);
            backend.on("POST", operation.route, c.answer);

            auto calls = std::make_shared<Calls>();
            operation.call(*ShareData::instance()->objectProxy(), calls);
            waitFor(calls);

            EXPECT_EQ(calls->total(), 1);
            if (c.completes) {
                ASSERT_EQ(calls->completions, 1);
                bool success = c.code == "0";
                EXPECT_EQ(calls->code, c.code);
                EXPECT_EQ(calls->message, success ? operation.successMessage : c.message);
                EXPECT_EQ(calls->hasResult, success && operation.resultOnSuccess);
            } else {
                ASSERT_EQ(calls->errors, 1);
                EXPECT_EQ(calls->error.domain, c.errorDomain);
                if (c.errorCode) {
                    EXPECT_EQ(calls->error.code, c.errorCode);
                }
            }
            auto shown = driver.topAlert();
            if (operation.pattern == AnswerPattern::sharedCheck && c.sharedAlert) {
                ASSERT_TRUE(shown.has_value());
                EXPECT_EQ(shown->title, c.sharedAlert->title);
                EXPECT_EQ(shown->message, c.sharedAlert->message);
                EXPECT_EQ(shown->buttons, c.sharedAlert->buttons);
            } else {
                EXPECT_FALSE(shown.has_value());
            }
        }
    }
};

// The shared check: an HTTP error shows the alert and reaches the error
// callback at once; "3" (and an answer without the envelope, which means the
// session is gone) opens the session prompt first.
TEST_F(AnswerPatternTest, SharedCheck) {
    runTable({"GetTDOfProjectInfo", op("Project_GetObjectDetail/"), AnswerPattern::sharedCheck,
              R"({"objectId": 3301, "name": "Q9-TD-01"})", true, "Thành công",
              [](ObjectProxy& proxy, const std::shared_ptr<Calls>& calls) {
                  proxy.GetTDOfProjectInfo("3301", dictionaryCallback(calls), errorCallback(calls));
              }});
    runTable({"getListOptionResWithType", op("KPI_OptionRes/"), AnswerPattern::sharedCheck,
              R"([{"ID": 1, "Name": "Nhóm 1"}])", true, "Thành công",
              [](ObjectProxy& proxy, const std::shared_ptr<Calls>& calls) {
                  proxy.getListOptionResWithType("groupName", "0", listCallback<ProjectObjRecord>(calls),
                                                 errorCallback(calls));
              }});
    runTable({"DeleteObjectChamTapDiemWithObjectId", op("Project_DeleteTD"), AnswerPattern::sharedCheck, "null",
              true, "Thành công", [](ObjectProxy& proxy, const std::shared_ptr<Calls>& calls) {
                  proxy.DeleteObjectChamTapDiemWithObjectId("3301", messageCallback(calls), errorCallback(calls));
              }});
}

// The direct reads: the same callbacks, nothing shown.
TEST_F(AnswerPatternTest, Direct) {
    runTable({"GetListPortPon", op("GetListPortTD/"), AnswerPattern::direct, R"([{"PortID": 1}])", true, "",
              [](ObjectProxy& proxy, const std::shared_ptr<Calls>& calls) {
                  proxy.GetListPortPon("TD-1", "2", listCallback<PortPonRecord>(calls), errorCallback(calls));
              }});
    // Said to call nothing without the envelope; it ends like the others.
    runTable({"getTDInfo_BTNV", op("BTNV_GetInfoTapDiem/"), AnswerPattern::direct, R"({"tdName": "TD-1"})", true,
              "", [](ObjectProxy& proxy, const std::shared_ptr<Calls>& calls) {
                  proxy.getTDInfo_BTNV("TD-1", "2", recordCallback<NgoaiViTDRecord>(calls), errorCallback(calls));
              }});
    runTable({"GetContractInfo", op("GetContractInfo/"), AnswerPattern::direct, R"({"contractID": 5})", true,
              "Thành công", [](ObjectProxy& proxy, const std::shared_ptr<Calls>& calls) {
                  proxy.GetContractInfo("SGH1", "1", recordCallback<ContractRecord>(calls), errorCallback(calls));
              }});
}

// Status-only answers: the completion gets no result for every code, "0"
// included; the caller judges the code.
TEST_F(AnswerPatternTest, StatusOnly) {
    runTable({"getUpdateStatusPortPon", op("UpdateStatusPortTD"), AnswerPattern::direct, "null", false,
              "Thành công", [](ObjectProxy& proxy, const std::shared_ptr<Calls>& calls) {
                  proxy.getUpdateStatusPortPon("501", "1", "2", messageCallback(calls), errorCallback(calls));
              }});
    runTable({"GetDestroyBookPort", op("DestroyBookPort"), AnswerPattern::direct, "null", false, "Thành công",
              [](ObjectProxy& proxy, const std::shared_ptr<Calls>& calls) {
                  proxy.GetDestroyBookPort("2", "REG-1", messageCallback(calls), errorCallback(calls));
              }});
    runTable({"GetInsertTDOfProject", op("Project_ImportTD"), AnswerPattern::sharedCheck, "null", false,
              "Thành công", [](ObjectProxy& proxy, const std::shared_ptr<Calls>& calls) {
                  proxy.GetInsertTDOfProject(R"({"tdName":"A"})", messageCallback(calls), errorCallback(calls));
              }});
}

// The pure reader agrees with what the operations do.
TEST(AnswerPatternsReadTest, OutcomeOfEachAnswer) {
    auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    auto ok = AnswerPatterns::read(AnswerPattern::direct, 200, bytes(FakeBackend::envelope("0", "m", "[1]")));
    EXPECT_EQ(ok.kind, AnswerOutcome::Kind::accepted);
    ASSERT_TRUE(ok.answer.has_value());
    EXPECT_EQ(ok.answer->result(), nlohmann::json::array({1}));

    auto results = AnswerPatterns::read(AnswerPattern::direct, 200,
                                        bytes(FakeBackend::envelopeResults("0", "m", R"({"a": 1})")));
    EXPECT_EQ(results.answer->result()["a"], 1);

    auto lost = AnswerPatterns::read(AnswerPattern::sharedCheck, 200, bytes("{\"x\": 1}"));
    EXPECT_EQ(lost.kind, AnswerOutcome::Kind::refused);
    EXPECT_EQ(lost.code, "3");
    EXPECT_EQ(lost.message, kLost);
    EXPECT_TRUE(lost.opensSessionPrompt);
    EXPECT_FALSE(AnswerPatterns::read(AnswerPattern::direct, 200, bytes("{}")).opensSessionPrompt);

    auto http = AnswerPatterns::read(AnswerPattern::sharedCheck, 401, bytes(FakeBackend::envelope("0", "")));
    EXPECT_EQ(http.kind, AnswerOutcome::Kind::failed);
    EXPECT_EQ(http.error.domain, "HTTPDOMAIN");
    EXPECT_EQ(http.error.code, 401);
    EXPECT_TRUE(http.showsHttpAlert);
    EXPECT_FALSE(AnswerPatterns::read(AnswerPattern::direct, 401, {}).showsHttpAlert);

    auto other = AnswerPatterns::read(AnswerPattern::sharedCheck, 200, bytes(FakeBackend::envelope("2901", "x")));
    EXPECT_EQ(other.kind, AnswerOutcome::Kind::refused);
    EXPECT_EQ(other.code, "2901");
    EXPECT_FALSE(other.opensSessionPrompt);
}

// Each answer is read from its own exchange: two overlapping calls whose
// answers arrive in the opposite order each get their own.
TEST_F(AnswerPatternTest, OverlappingCallsKeepTheirOwnAnswers) {
    backend.onGetPrefix(op("GetListPortTD/TD-SLOW"),
                        FakeResponse::json(FakeBackend::envelope("0", "", R"([{"PortID": "slow"}])")).withDelay(0.4));
    backend.onGetPrefix(op("GetListPortTD/TD-FAST"), FakeResponse::json(FakeBackend::envelope("7", "Từ chối")));
    auto proxy = ShareData::instance()->objectProxy();
    std::vector<std::string> order;
    std::string slowPort;
    std::string fastCode;
    proxy->GetListPortPon(
        "TD-SLOW", "2",
        [&](const std::optional<std::vector<std::shared_ptr<PortPonRecord>>>& list, const std::string& code,
            const std::string&) {
            order.push_back("slow " + code);
            if (list && !list->empty()) slowPort = (*list)[0]->p_portID();
        },
        [&](const NSError&) { order.push_back("slow error"); });
    proxy->GetListPortPon(
        "TD-FAST", "2",
        [&](const std::optional<std::vector<std::shared_ptr<PortPonRecord>>>& list, const std::string& code,
            const std::string&) {
            order.push_back("fast " + code);
            fastCode = code + (list ? " with list" : " without list");
        },
        [&](const NSError&) { order.push_back("fast error"); });
    ASSERT_TRUE(testenv::pumpUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast 7", "slow 0"}));
    EXPECT_EQ(slowPort, "slow");
    EXPECT_EQ(fastCode, "7 without list");
}

}  // namespace

// A list answer is read straight into its records (no tree of the whole list
// beside them): the records are those the whole tree would have given, under
// every shape an answer can take, and a reader used again keeps nothing of
// the answer before.
TEST(AnswerPatternsReadTest, ListRecordsReadWhileTheAnswerIsRead) {
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::vector<std::string>> names;  // nothing: refused
    } cases[] = {
        {"list", R"({"ResponseResult":{"ErrorCode":0,"Message":"","Result":[{"Name":"A"},7,{"Name":"B"}]}})",
         std::vector<std::string>{"A", "B"}},
        {"Results", R"({"ResponseResult":{"ErrorCode":"0","Results":[{"Name":"R"}]}})", std::vector<std::string>{"R"}},
        {"Result before Results", R"({"ResponseResult":{"ErrorCode":0,"Result":[{"Name":"A"}],"Results":[{"Name":"R"}]}})",
         std::vector<std::string>{"A"}},
        {"Results before Result", R"({"ResponseResult":{"ErrorCode":0,"Results":[{"Name":"R"}],"Result":[{"Name":"A"}]}})",
         std::vector<std::string>{"A"}},
        {"Result given twice", R"({"ResponseResult":{"ErrorCode":0,"Result":[{"Name":"A"}],"Result":[{"Name":"B"}]}})",
         std::vector<std::string>{"B"}},
        {"list, then an object", R"({"ResponseResult":{"ErrorCode":0,"Result":[{"Name":"A"}],"Result":{"Name":"B"}}})",
         std::vector<std::string>{}},
        {"an object", R"({"ResponseResult":{"ErrorCode":0,"Result":{"Name":"A"}}})", std::vector<std::string>{}},
        {"null", R"({"ResponseResult":{"ErrorCode":0,"Result":null}})", std::vector<std::string>{}},
        {"a list elsewhere", R"({"Result":[{"Name":"A"}],"ResponseResult":{"ErrorCode":0}})", std::vector<std::string>{}},
        {"refused", R"({"ResponseResult":{"ErrorCode":5,"Message":"x","Result":[{"Name":"A"}]}})", std::nullopt},
    };
    std::optional<std::vector<std::string>> got;
    bool called = false;
    auto reader = ObjectProxyReaders::acceptList<ObjectRecord>(
        [&](const std::optional<std::vector<std::shared_ptr<ObjectRecord>>>& list, const std::string&,
            const std::string&) {
            called = true;
            got.reset();
            if (!list) return;
            got.emplace();
            for (const auto& record : *list) got->push_back(record->o_Name());
        },
        ParseRecord::parseObjectRecord, ObjectProxyReaders::SuccessMessage::empty);
    auto refusal = ObjectProxyReaders::refuseList<ObjectRecord>([&](const auto&, const std::string&, const std::string&) {
        called = true;
        got.reset();
    });
    for (bool taking : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (taking ? " (taken while read)" : " (read whole)"));
            called = false;
            std::vector<uint8_t> body(c.body.begin(), c.body.end());
            if (taking)
                ObjectProxyCore::endAnswer(body, NSHTTPURLResponse("http://127.0.0.1/", 200, {}), AnswerPattern::direct,
                                           reader, refusal, [](const NSError&) { FAIL() << "no error expected"; });
            else
                ObjectProxyCore::deliver(AnswerPatterns::read(AnswerPattern::direct, 200, body), reader, refusal,
                                         [](const NSError&) { FAIL() << "no error expected"; });
            ASSERT_TRUE(called);
            EXPECT_EQ(got, c.names);
        }
    }
}
