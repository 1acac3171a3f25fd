/*
 * Sends the app's notification requests and turns the answers into records for the callers'
 * completions. Requests to the notification service are built from an address and an authorization
 * value held in Settings, while the checklist state requests take their path from PathBuilder and
 * go out through initHttpGET. Both sorts pass through start(), which installs the handlers, has
 * the answer checked, and runs the caller's reader only on an accepted one. For the two list
 * requests a shared collector travels with the operation, takes the records while the answer is
 * being read, and is emptied into the completion afterwards.
 */
#include "notifications/NotificationProxy.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ListBudget.h"
#include "foundation/utilities/NSString.h"
#include "foundation/records/NotificationRecords.h"
#include "foundation/requests/PathBuilder.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/records/UserRecords.h"
#include "foundation/helper/VeveHelper.h"
#include "objects/CheckListRecord.h"
#include "platform/core/Foundation.h"

std::shared_ptr<NotificationProxy> ShareData::notificationProxy() { return shared<NotificationProxy>(); }

namespace {

constexpr const char* kTokenKey = "token_firebase";

// The signed-in user's stored name without surrounding blanks.
std::string storedUserName() {
    // Without a stored user the name is "", and list and token requests are still sent, with an
    // empty tave_account.
    auto stored = VeveHelper::getUserDefaultInfo();
    return stored ? NSString::trimSpace(stored->username()) : "";
}

// Builds the part common to GET and POST. The slash is added here, so callers pass a path without
// a leading one: "list" becomes serviceAddress() + "/list".
std::shared_ptr<BaseOperation> serviceRequest(const std::string& path, const std::string& method) {
    NSMutableURLRequest request(NotificationProxy::serviceAddress() + "/" + path, NotificationProxy::kTimeoutSeconds);
    request.setHTTPMethod(method);
    request.setValue("application/json", "Content-Type");
    request.addValue(Settings::get(SettingKey::notificationAuthorization), NotificationProxy::kAuthorizationHeader);
    auto operation = BaseOperation::init();
    operation->setRequest(request);
    return operation;
}

}  // namespace

std::string NotificationProxy::serviceAddress() { return Settings::get(SettingKey::notificationBaseUrl) + kServicePath; }

std::shared_ptr<BaseOperation> NotificationProxy::httpGet(const std::string& path) const {
    return serviceRequest(path, "GET");
}

std::shared_ptr<BaseOperation> NotificationProxy::httpPOST(const std::string& path, const std::string& jsonText) const {
    auto operation = serviceRequest(path, "POST");
    // The body goes onto the request the operation already holds, and must be there before start()
    // sends it.
    operation->request()->setHTTPBody(jsonText);
    return operation;
}

// Single way out for the requests of this class. `function` and `line` come from the caller
// because __func__ and __LINE__ written here would name start() in the log for every request.
void NotificationProxy::start(const char* function, int line, const std::shared_ptr<BaseOperation>& operation,
                              PayloadReader onAccepted, CheckCompletion onRefused, ErrorHandler errorHandler,
                              std::shared_ptr<AnswerEnvelope::ResultItems> items) {
    // The handler holds the proxy strongly, so it still exists when the answer arrives, even if
    // the caller has dropped it.
    auto self = retainAs<NotificationProxy>();
    operation->setCompletionHandler([self, onAccepted, onRefused, errorHandler, items](
                                        const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
        // checkAnswer receives the refusal and error callbacks along with the data; an empty
        // result means there is no accepted answer, so onAccepted must not run. `items` is passed
        // as a raw pointer, which stays valid because the lambda owns the shared pointer. It is
        // null for requests without a list.
        auto answer = self->checkAnswer(data, response, onRefused, errorHandler, items.get());
        if (!answer) return;
        onAccepted(answer->result(), answer->errorCode(), answer->message());
    });
    operation->setErrorHandler([errorHandler](const NSError& error) {
        // The caller's error handler may be empty, and calling an empty std::function would throw.
        if (errorHandler) errorHandler(error);
    });
    HttpTransport::log(std::string(function) + " [Line " + std::to_string(line) + "] -->Notification " +
                       operation->desAPI());
    // Started last, once both handlers are in place, so an answer cannot arrive before there is
    // something to receive it.
    operation->start();
}

void NotificationProxy::getListOfNoti(const std::string& type, int64_t page_num, PageCompletion completion,
                                      ErrorHandler errorHandler) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // "all" is not sent as a type; leaving the field out is how the unfiltered list is requested.
    // For "all" and page 1 the body holds just tave_account, page_num 1 and per_page.
    if (type != "all") body["type"] = type;
    body["tave_account"] = storedUserName();
    body["page_num"] = page_num;
    body["per_page"] = kPageSize;
    auto operation = httpPOST("list", writer().stringWithObject(body));
    operation->setLogsBody(true);
    // The page's notifications are made as its "docs" list is read.
    auto docs = std::make_shared<ListBudget::ListRecordsTaken<NotificationModel>>(NotificationModel::parseModel);
    // Tells the collector where to look: a "docs" list inside either "ResponseResult" or "Result".
    docs->placeAt({"ResponseResult", "Result"}, {"docs"});
    // errorHandler is both captured by the lambda and passed as an argument, so it is copied and
    // not moved. Arguments are evaluated in no fixed order, and a move could empty it before the
    // lambda takes its copy.
    start(
        __func__, __LINE__, operation,
        [completion, docs, errorHandler](const nlohmann::json& payload, const std::string& code,
                                         const std::string& message) {
            // One branch is an existing value and the other a temporary, so the expression yields
            // a new object whose life the reference extends. The `list` iterator taken from it
            // stays valid to the end of the lambda.
            const nlohmann::json& object = payload.is_object() ? payload : nlohmann::json::object();
            auto page = NotificationResultReponse::parseModel(object);
            // A page under "Results" was read whole: its list is counted now.
            auto list = object.find("docs");
            // True when "docs" is an array with at least one object in it. An empty array, or one
            // such as [1, "a"], gives false, and the records already taken are used as they are.
            bool readWhole = list != object.end() && list->is_array() &&
                             std::any_of(list->begin(), list->end(), [](const auto& e) { return e.is_object(); });
            // takeAll() returning false means the list exceeds the budget. The caller then gets
            // the error handler in place of the completion, not a shortened page.
            if (readWhole && !docs->takeAll("docs", *list)) {
                fail(errorHandler, answerOverBudgetError());
                return;
            }
            page->setLstNotiData(docs->takenUnder("docs"));
            if (completion) completion(page, code, message);
        },
        noResult(completion), errorHandler, docs);
}

void NotificationProxy::updateStatusNotify(const std::string& notification_id, ValueCompletion completion,
                                           ErrorHandler errorHandler) {
    // In nlohmann::json a brace list made up of pairs that start with a string becomes an object,
    // so this gives {"_id": "<id>"}. The outer braces are needed: without them it would be an
    // array of two strings.
    nlohmann::ordered_json body{{"_id", notification_id}};
    auto operation = httpPOST("updateStatus", writer().stringWithObject(body));
    operation->setLogsBody(true);
    start(
        __func__, __LINE__, operation,
        [completion](const nlohmann::json& payload, const std::string& code, const std::string& message) {
            // The payload is passed on unread, so its shape is for the caller to check.
            if (completion) completion(payload, code, message);
        },
        noResult(completion), std::move(errorHandler));
}

void NotificationProxy::getListtool(ToolCompletion completion, ErrorHandler errorHandler) {
    // The collector outlives this method because start() stores it in the handler, while the
    // reader lambda shares it to fetch the result.
    auto tools = std::make_shared<ListBudget::ListRecordsTaken<ListNotiToolModel>>(ListNotiToolModel::pasreDataWith);
    start(
        __func__, __LINE__, httpGet("listTool"),
        [completion, tools](const nlohmann::json&, const std::string& code, const std::string& message) {
            // The payload itself is ignored here, since the tools were taken during reading. The
            // collector's own keys are tried, as no placeAt() call has named others.
            auto taken = tools->takenUnderFirstOf(tools->listKeys());
            if (completion) completion(taken, code, message);
        },
        noResult(completion), std::move(errorHandler), tools);
}

// Here the account comes from the caller and is not trimmed, unlike the stored name that the list
// and token requests use.
void NotificationProxy::getNumberOfNoti(const std::string& tave_account, BadgeCompletion completion,
                                        ErrorHandler errorHandler) {
    start(
        // The name is one query value: a blank or a query character in it
        // must not break the address or add parameters.
        __func__, __LINE__, httpGet("badge?tave_account=" + PathBuilder::encodeQueryValue(tave_account)),
        [completion](const nlohmann::json& payload, const std::string& code, const std::string& message) {
            // A payload that is not an object gives an empty badge, and the completion is still
            // called with the answer's code and message.
            std::string badge = payload.is_object() ? RecordReaders::valueText(payload, "badge") : "";
            if (completion) completion(badge, code, message);
        },
        noResult(completion), std::move(errorHandler));
}

void NotificationProxy::updateToken(TokenCompletion completion, ErrorHandler errorHandler) {
    // A device with no stored token sends "" for it, so the field is present either way.
    nlohmann::ordered_json body{
        {"tave_account", storedUserName()},
        {"token", NSUserDefaults::standardUserDefaults().stringForKey(kTokenKey).value_or("")}};
    // The token addresses this device: the body stays out of the log.
    start(
        __func__, __LINE__, httpPOST("updateToken", writer().stringWithObject(body)),
        [completion](const nlohmann::json& payload, const std::string& code, const std::string& message) {
            // The answer may be the bare token or an object with a "token" field: "abc" and
            // {"token": "abc"} both give abc. Other shapes, such as a number or an array, leave it
            // empty.
            std::string token;
            if (payload.is_string()) token = payload.get<std::string>();
            else if (payload.is_object()) token = RecordReaders::valueText(payload, "token");
            if (completion) completion(token, code, message);
        },
        noResult(completion), std::move(errorHandler));
}

// Shared by the four detail requests below, which differ in operation name and record reader. They
// pass their own __func__ and __LINE__, so the log shows which of them was called.
void NotificationProxy::getCheckListState(const char* function, int line, const std::string& operation,
                                          const std::string& checkListId,
                                          std::shared_ptr<CheckListRecord> (*reader)(const nlohmann::json&),
                                          CheckListCompletion completion, ErrorHandler errorHandler) {
    // The id becomes part of the path and not a query value; SlashRule::unchanged keeps a slash
    // inside it as it is.
    auto request = initHttpGET(PathBuilder::operationPath(operation, {{checkListId, SlashRule::unchanged}}));
    start(
        function, line, request,
        [completion, reader](const nlohmann::json& payload, const std::string& code, const std::string& message) {
            // The reader is handed an object in every case. A null or array payload turns into {},
            // so the completion receives whatever record the reader makes of an empty object,
            // together with the code and message.
            auto record = reader(payload.is_object() ? payload : nlohmann::json::object());
            if (completion) completion(record, code, message);
        },
        noResult(completion), std::move(errorHandler));
}

void NotificationProxy::getNotiDetail(const std::string& checkListId, CheckListCompletion completion,
                                      ErrorHandler errorHandler) {
    // Uses the reader for POP checklists; the next two requests read their answers with the plain
    // parseModel.
    getCheckListState(__func__, __LINE__, "GetDataNotification", checkListId, &CheckListRecord::parseModelWithPOP,
                      std::move(completion), std::move(errorHandler));
}

void NotificationProxy::getNotiDetailBTNV(const std::string& checkListId, CheckListCompletion completion,
                                          ErrorHandler errorHandler) {
    // Same reader as getNotiDetailKSNV, so a change to parseModel affects both; only the operation
    // name tells the two requests apart.
    getCheckListState(__func__, __LINE__, "BTNV_GetDataNotification", checkListId, &CheckListRecord::parseModel,
                      std::move(completion), std::move(errorHandler));
}

void NotificationProxy::getNotiDetailKSNV(const std::string& checkListId, CheckListCompletion completion,
                                          ErrorHandler errorHandler) {
    getCheckListState(__func__, __LINE__, "KSNV_GetDataNotification", checkListId, &CheckListRecord::parseModel,
                      std::move(completion), std::move(errorHandler));
}

void NotificationProxy::getNotiDetailContainer(const std::string& checkListId, CheckListCompletion completion,
                                               ErrorHandler errorHandler) {
    // Container answers have their own reader, so a new container field belongs in
    // parseModelContainer and not in parseModel.
    getCheckListState(__func__, __LINE__, "Cont_GetDataNotification", checkListId,
                      &CheckListRecord::parseModelContainer, std::move(completion), std::move(errorHandler));
}
