// The container operations of the main web service: the requests they send
// and how every kind of answer ends in exactly one callback.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/container/ObjectProxyContainer.h"
#include "checklists/hub/KeyValueModel.h"
#include "foundation/registries/ShareData.h"
#include "objects/CheckListRecord.h"
#include "tests/objects/ObjectsTestSupport.h"

using nlohmann::json;

namespace {

class ContainerOperationsTest : public ObjectsTest {
protected:
    std::shared_ptr<ObjectProxyContainer> proxy() { return ObjectProxyContainer::shared(); }
};

struct ContainerCall {
    const char* name;
    std::string method;
    std::string path;
    std::function<void(ObjectProxyContainer&, const std::shared_ptr<Calls>&)> call;
    // The completion of "0" carries a result.
    bool resultOnSuccess;
    // "0" passes the envelope's message (else "").
    bool messageOnSuccess;
};

std::vector<ContainerCall> containerCalls() {
    return {
        {"list", "GET", "Cont_GetCheckListByUser2/1/2/10",
         [](ObjectProxyContainer& p, const std::shared_ptr<Calls>& c) {
             p.GetContainerCheckListByUser("1", "2", "10", listCallback<CheckListRecord>(c), errorCallback(c));
         },
         true, false},
        {"check-in", "GET", "Cont_GetCheckIn/CT%2FC%C3%A1t%20L%C3%A1i/10.776900/106.700897/CT1",
         [](ObjectProxyContainer& p, const std::shared_ptr<Calls>& c) {
             p.GetCheckInContainer("CT/Cát Lái", "10.776900", "106.700897", "CT1", messageCallback(c),
                                   errorCallback(c));
         },
         false, true},
        {"catalogue", "GET", "Cont_GetCheckListCatalog/voCont",
         [](ObjectProxyContainer& p, const std::shared_ptr<Calls>& c) {
             p.GetDropdownList("voCont", listCallback<KeyValueModel>(c), errorCallback(c));
         },
         true, true},
        {"batteries", "GET", "Cont_GetCheckListAccu/CT%201",
         [](ObjectProxyContainer& p, const std::shared_ptr<Calls>& c) {
             p.GetAccuList("CT 1", listCallback<KeyValueModel>(c), errorCallback(c));
         },
         true, true},
        {"submission", "POST", "Cont_UpdateCheckListData",
         [](ObjectProxyContainer& p, const std::shared_ptr<Calls>& c) {
             p.UpdateCheckListDataContainer(R"({"checkListId":"CT1"})", messageCallback(c), errorCallback(c));
         },
         false, true},
        {"release", "POST", "Cont_UpdateStatusCheckList",
         [](ObjectProxyContainer& p, const std::shared_ptr<Calls>& c) {
             p.UpdateStatusCheckListContainer("CT1", messageCallback(c), errorCallback(c));
         },
         false, true},
    };
}

TEST_F(ContainerOperationsTest, EveryAnswerEndsInOneCallback) {
    struct Answer {
        const char* name;
        FakeResponse response;
        bool completes;
        std::string code;
        long errorCode;
    } answers[] = {
        {"code 0", FakeResponse::json(FakeBackend::envelope("0", "Xong", R"([{"id": "1", "name": "Tốt"}])")), true,
         "0", 0},
        {"another code", FakeResponse::json(FakeBackend::envelope("7", "Không có quyền")), true, "7", 0},
        {"no envelope", FakeResponse::json("{}"), true, "3", 0},
        {"status 404", FakeResponse::withStatus(404), false, "", 404},
        {"connection dropped", FakeResponse::dropped(), false, "", 0},
    };
    for (const auto& call : containerCalls()) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(call.name) + ", " + answer.name);
            backend.clearRequests();
            backend.on(call.method, op(call.path.substr(0, call.path.find('/'))), answer.response);
            backend.onGetPrefix(op(call.path.substr(0, call.path.find('/')) + "/"), answer.response);
            auto calls = std::make_shared<Calls>();
            call.call(*proxy(), calls);
            waitFor(calls);
            ASSERT_EQ(calls->total(), 1);
            ASSERT_EQ(backend.requests().size(), 1u);
            EXPECT_EQ(backend.requests()[0].method, call.method);
            EXPECT_EQ(backend.requests()[0].rawPath, op(call.path));
            if (!answer.completes) {
                EXPECT_EQ(calls->errors, 1);
                if (answer.errorCode) {
                    EXPECT_EQ(calls->error.code, answer.errorCode);
                }
                continue;
            }
            EXPECT_EQ(calls->code, answer.code);
            if (answer.code == "0") {
                EXPECT_EQ(calls->hasResult, call.resultOnSuccess);
                EXPECT_EQ(calls->message, call.messageOnSuccess ? "Xong" : "");
            } else {
                EXPECT_FALSE(calls->hasResult);
                EXPECT_EQ(calls->message, answer.code == "3" ? "Mất session, vui lòng đăng nhập lại!" : "Không có quyền");
            }
        }
    }
}

TEST_F(ContainerOperationsTest, RowsAndOptionsAreReadAsText) {
    json rows = json::array({{{"checkListID", 12}, {"isActive", "0"}, {"containerName", "CT Cát Lái"},
                              {"title", "Container"}, {"status", nullptr}, {"maintainCode", "(null)"}},
                             {{"checkListID", "13"}, {"isActive", "1"}}});
    backend.onGetPrefix(op("Cont_GetCheckListByUser2/"), FakeResponse::json(FakeBackend::envelope("0", "m", rows.dump())));
    std::optional<std::vector<std::shared_ptr<CheckListRecord>>> list;
    auto calls = std::make_shared<Calls>();
    proxy()->GetContainerCheckListByUser(
        "0", "1", "10",
        [&list, calls](const std::optional<std::vector<std::shared_ptr<CheckListRecord>>>& result,
                       const std::string& code, const std::string& message) {
            list = result;
            calls->complete(result.has_value(), code, message);
        },
        errorCallback(calls));
    waitFor(calls);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->ch_checkListID(), "12");
    EXPECT_EQ((*list)[0]->ch_popName(), "CT Cát Lái");
    EXPECT_EQ((*list)[0]->ch_namePop(), "Container");
    EXPECT_EQ((*list)[0]->ch_title(), "");
    EXPECT_EQ((*list)[0]->ch_status(), "");
    EXPECT_EQ((*list)[0]->ch_maintainCode(), "");
    EXPECT_EQ((*list)[1]->ch_popName(), "");

    backend.onGetPrefix(op("Cont_GetCheckListByUser2/"),
                        FakeResponse::json(FakeBackend::envelope("0", "", R"({"not": "a list"})")));
    list.reset();
    auto again = std::make_shared<Calls>();
    proxy()->GetContainerCheckListByUser(
        "0", "1", "10",
        [&list, again](const std::optional<std::vector<std::shared_ptr<CheckListRecord>>>& result,
                       const std::string& code, const std::string& message) {
            list = result;
            again->complete(result.has_value(), code, message);
        },
        errorCallback(again));
    waitFor(again);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
}

TEST_F(ContainerOperationsTest, TheReleasePostsTheIdAndTheDetailNeedsAReadableDocument) {
    backend.on("POST", op("Cont_UpdateStatusCheckList"), FakeResponse::json(FakeBackend::envelope("0", "ok")));
    auto released = std::make_shared<Calls>();
    proxy()->UpdateStatusCheckListContainer("CT9", messageCallback(released), errorCallback(released));
    waitFor(released);
    EXPECT_EQ(backend.requestsTo("POST", op("Cont_UpdateStatusCheckList"))[0].body, R"({"checkListId":"CT9"})");

    struct Case {
        const char* name;
        std::string result;
        bool document;
    } cases[] = {
        {"document text", json{{"data", R"({"step1": {"ghiChu": "x"}})"}}.dump(), true},
        {"unreadable data", json{{"data", "{step1"}}.dump(), false},
        {"no data", "{}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.onGetPrefix(op("Cont_GetCheckListDetail/"), FakeResponse::json(FakeBackend::envelope("0", "m", c.result)));
        auto calls = std::make_shared<Calls>();
        proxy()->GetCheckListDetailContainer("CT9", dictionaryCallback(calls), errorCallback(calls));
        waitFor(calls);
        EXPECT_EQ(calls->total(), 1);
        EXPECT_EQ(calls->completions, c.document ? 1 : 0);
        if (c.document) {
            EXPECT_EQ(calls->message, "");
        }
    }
}

}  // namespace
