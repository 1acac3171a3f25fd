// What the object-client tests share: the scripted back end as the main web
// service (and gateway and map services), a key window with a plain root
// screen for alerts, and a recorder of the callbacks one call makes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/requests/BaseProxy.h"
#include "foundation/registries/Settings.h"
#include "platform/driver/Driver.h"
#include "platform/core/NSError.h"
#include "platform/ui/UIKit.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

class ObjectsRootScreen : public UIViewController {
public:
    std::string screenName() const override { return "RootScreen"; }
};

// Every callback of one call: how many of each, and the last arguments.
struct Calls {
    int completions = 0;
    int errors = 0;
    bool hasResult = false;
    std::string code;
    std::string message;
    NSError error;
    int total() const { return completions + errors; }

    void complete(bool withResult, const std::string& c, const std::string& m) {
        ++completions;
        hasResult = withResult;
        code = c;
        message = m;
    }
    void fail(const NSError& e) {
        ++errors;
        error = e;
    }
};

// Callbacks of the object client's calls that record into `calls`: each
// completion says whether it carried a result.
template <class T>
auto listCallback(const std::shared_ptr<Calls>& calls) {
    return [calls](const std::optional<std::vector<std::shared_ptr<T>>>& list, const std::string& code,
                   const std::string& message) { calls->complete(list.has_value(), code, message); };
}

template <class T>
auto recordCallback(const std::shared_ptr<Calls>& calls) {
    return [calls](const std::shared_ptr<T>& record, const std::string& code, const std::string& message) {
        calls->complete(record != nullptr, code, message);
    };
}

inline auto messageCallback(const std::shared_ptr<Calls>& calls) {
    return [calls](const std::optional<std::string>& result, const std::string& code, const std::string& message) {
        calls->complete(result.has_value(), code, message);
    };
}

inline auto dictionaryCallback(const std::shared_ptr<Calls>& calls) {
    return [calls](const nlohmann::json& result, const std::string& code, const std::string& message) {
        calls->complete(!result.is_null(), code, message);
    };
}

inline auto errorCallback(const std::shared_ptr<Calls>& calls) {
    return [calls](const NSError& error) { calls->fail(error); };
}

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
        Settings::set(SettingKey::apiGatewayBaseUrl, backend.baseUrl() + "/gateway");
        Settings::set(SettingKey::mapWebBaseUrl, backend.baseUrl());
        root = std::make_shared<ObjectsRootScreen>();
        window = std::make_shared<UIWindow>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        UIDriver::settle();
    }

    // The main web service's path of an operation, as the back end sees it.
    static std::string op(const std::string& name) { return "/DoriDararid.svc/" + name; }

    // Waits for the first callback, then until no request is in flight and
    // the main queue is drained, so a second, wrong one would show.
    static void waitFor(const std::shared_ptr<Calls>& calls) {
        testenv::pumpUntil([&] { return calls->total() > 0; });
        testenv::settle();
        UIDriver::settle();
    }

    FakeBackend backend;
    UIDriver driver;
    std::shared_ptr<ObjectsRootScreen> root;
    std::shared_ptr<UIWindow> window;
};

// ==== How every answer ends, per pattern =====================================

struct AnswerCase {
    const char* name;
    FakeResponse answer;
    // What the caller hears.
    bool completes;
    std::string code;
    std::string message;
    std::string errorDomain;
    long errorCode;
    // What the user sees with the shared check (the direct pattern shows
    // nothing): an alert's title, message and buttons, or no alert.
    std::optional<AlertInfo> sharedAlert;
};

inline AlertInfo answerAlert(const std::string& message, std::vector<std::string> buttons) {
    AlertInfo info;
    info.title = "Thông Báo";
    info.message = message;
    info.buttons = std::move(buttons);
    return info;
}

// Every kind of answer an operation can get; code "0" carries `resultJson`.
inline std::vector<AnswerCase> answerCases(const std::string& resultJson) {
    const std::string lost = "Mất session, vui lòng đăng nhập lại!";
    const std::vector<std::string> prompt = {"Huỷ", "Thử Lại"};
    auto alert = answerAlert;
    return {
        {"code 0 as text", FakeResponse::json(FakeBackend::envelope("0", "Thành công", resultJson)), true, "0", "", "",
         0, std::nullopt},
        {"code 0 as number",
         FakeResponse::json(R"({"ResponseResult": {"ErrorCode": 0, "Message": "Thành công", "Result": )" + resultJson +
                            "}}"),
         true, "0", "", "", 0, std::nullopt},
        {"code 3", FakeResponse::json(FakeBackend::envelope("3", "Phiên đăng nhập hết hạn")), true, "3",
         "Phiên đăng nhập hết hạn", "", 0, alert("Phiên đăng nhập hết hạn", prompt)},
        {"other code", FakeResponse::json(FakeBackend::envelope("7", "Không có quyền")), true, "7", "Không có quyền",
         "", 0, std::nullopt},
        {"code 2901", FakeResponse::json(FakeBackend::envelope("2901", "Checklist đã được người khác nhận")), true,
         "2901", "Checklist đã được người khác nhận", "", 0, std::nullopt},
        {"no envelope", FakeResponse::json("{}"), true, "3", lost, "", 0, alert(lost, prompt)},
        {"an object without the envelope", FakeResponse::json(R"({"Message": "x"})"), true, "3", lost, "", 0,
         alert(lost, prompt)},
        {"a list, no envelope", FakeResponse::json("[]"), true, "3", lost, "", 0, alert(lost, prompt)},
        {"not JSON", FakeResponse::text("<html>busy</html>", 200, "text/html"), true, "3", lost, "", 0,
         alert(lost, prompt)},
        {"status 500", FakeResponse::json(FakeBackend::envelope("0", "", resultJson), 500), false, "", "",
         "HTTPDOMAIN", 500,
         alert("The operation couldn\u2019t be completed. (HTTPDOMAIN error 500.)", {"Đồng ý"})},
        {"status 404", FakeResponse::withStatus(404), false, "", "", "HTTPDOMAIN", 404,
         alert("The operation couldn\u2019t be completed. (HTTPDOMAIN error 404.)", {"Đồng ý"})},
        {"connection dropped", FakeResponse::dropped(), false, "", "", "NSURLErrorDomain", 0, std::nullopt},
        // Answers that cannot be read: the no-answer error, nothing shown.
        {"nested 100,000 deep",
         FakeResponse::json(R"({"ResponseResult": {"ErrorCode": "0", "Message": "", "Result": )" +
                            std::string(100000, '[') + std::string(100000, ']') + "}}"),
         false, "", "", NoAnswerErrorDomain, NoAnswerErrorCode, std::nullopt},
        {"code false", FakeResponse::json(R"({"ResponseResult": {"ErrorCode": false, "Message": "m"}})"), false, "",
         "", NoAnswerErrorDomain, NoAnswerErrorCode, std::nullopt},
        {"code 0.0", FakeResponse::json(R"({"ResponseResult": {"ErrorCode": 0.0, "Message": "m"}})"), false, "", "",
         NoAnswerErrorDomain, NoAnswerErrorCode, std::nullopt},
        {"code \"<null>\"", FakeResponse::json(R"({"ResponseResult": {"ErrorCode": "<null>", "Message": "m"}})"),
         false, "", "", NoAnswerErrorDomain, NoAnswerErrorCode, std::nullopt},
    };
}
