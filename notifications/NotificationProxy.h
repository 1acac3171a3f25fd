// The client of the notification service and of the four operations of the
// main web service that tell the state of the checklist a notification
// concerns.
//
// Notification service: a REST service at its own base address (setting
// notificationBaseUrl) under the path
// "/apis/notification/api/tavelin/notification/m"; every request carries
// Content-Type "application/json" and the header
// "Authorization-Tavelin-Notification" (setting notificationAuthorization),
// never uses a cached answer and gives up after 15 seconds. The operation
// path is appended after a "/" as it is.
//
// Checklist states: GETs of "<operation>/<checklist id>" on the main web
// service (the id's "/" stays a path separator; everything else in it is
// encoded as path text), with no token and no extra header.
//
// Both services answer in the envelope of the main web service and every
// answer goes through the shared check (foundation/BaseProxy.h): each call
// ends in exactly one callback on the main thread, the completion (payload,
// code, message) for every enveloped answer (no payload unless the code is
// "0"), else the error callback (transport failure, HTTP status after the
// shared alert, answer without the envelope).
//
// One shared instance lives in the registry (ShareData::notificationProxy);
// screens never make their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/requests/BaseProxy.h"

class CheckListRecord;
class ListNotiToolModel;
class NotificationResultReponse;

class NotificationProxy : public BaseProxy {
public:
    using PageCompletion = std::function<void(std::shared_ptr<NotificationResultReponse> result,
                                              const std::string& code, const std::string& message)>;
    using ValueCompletion =
        std::function<void(const nlohmann::json& result, const std::string& code, const std::string& message)>;
    using ToolCompletion = std::function<void(const std::vector<std::shared_ptr<ListNotiToolModel>>& list,
                                              const std::string& code, const std::string& message)>;
    // The badge as text; none for a code other than "0".
    using BadgeCompletion = std::function<void(const std::optional<std::string>& badge, const std::string& code,
                                               const std::string& message)>;
    using CheckListCompletion = std::function<void(std::shared_ptr<CheckListRecord> record, const std::string& code,
                                                   const std::string& message)>;
    using TokenCompletion =
        std::function<void(const std::string& token, const std::string& code, const std::string& message)>;

    static constexpr const char* kServicePath = "/apis/notification/api/tavelin/notification/m";
    static constexpr const char* kAuthorizationHeader = "Authorization-Tavelin-Notification";
    static constexpr double kTimeoutSeconds = 15;
    static constexpr int kPageSize = 10;

    // The base address followed by the service path.
    static std::string serviceAddress();

    // Unstarted requests to the notification service: the service address,
    // "/" and the operation path; the headers above; for POST the JSON text
    // as UTF-8 body.
    std::shared_ptr<BaseOperation> httpGet(const std::string& path) const;
    std::shared_ptr<BaseOperation> httpPOST(const std::string& path, const std::string& jsonText) const;

    // POST "list" with {"type": kind (left out for "all"), "tave_account":
    // the stored user name, trimmed, "page_num": page, "per_page": 10}: one
    // page of the user's notifications.
    void getListOfNoti(const std::string& type, int64_t page_num, PageCompletion completion,
                       ErrorHandler errorHandler);
    // POST "updateStatus" with {"_id": id}: marks the notification seen; the
    // completion receives "Result" as it came.
    void updateStatusNotify(const std::string& notification_id, ValueCompletion completion,
                            ErrorHandler errorHandler);
    // GET "listTool": the notification kinds of the filter, in answer order.
    void getListtool(ToolCompletion completion, ErrorHandler errorHandler);
    // GET "badge?tave_account=<user name>" (the name as given, not trimmed,
    // percent-encoded as one query value; a plain name reads the same): the
    // text of "badge" for the side menu.
    void getNumberOfNoti(const std::string& tave_account, BadgeCompletion completion, ErrorHandler errorHandler);
    // POST "updateToken" with {"tave_account": the stored user name, trimmed,
    // "token": the user setting "token_firebase"}; the completion receives
    // the token the service returns. The body is never logged.
    void updateToken(TokenCompletion completion, ErrorHandler errorHandler);

    // Checklist states on the main web service, read into a CheckListRecord:
    // "GetDataNotification" (POP reader), "BTNV_GetDataNotification" and
    // "KSNV_GetDataNotification" (outside-plant reader),
    // "Cont_GetDataNotification" (container reader).
    void getNotiDetail(const std::string& checkListId, CheckListCompletion completion, ErrorHandler errorHandler);
    void getNotiDetailBTNV(const std::string& checkListId, CheckListCompletion completion, ErrorHandler errorHandler);
    void getNotiDetailKSNV(const std::string& checkListId, CheckListCompletion completion, ErrorHandler errorHandler);
    void getNotiDetailContainer(const std::string& checkListId, CheckListCompletion completion,
                                ErrorHandler errorHandler);

private:
    using PayloadReader = std::function<void(const nlohmann::json& payload, const std::string& code,
                                             const std::string& message)>;
    // Wires the shared check to the reader and the refusal callback, logs
    // the request and starts it. A list answer hands the objects of its list
    // to `items` as it is read, within the record budget (past it the error
    // callback gets the too-large error).
    void start(const char* function, int line, const std::shared_ptr<BaseOperation>& operation,
               PayloadReader onAccepted, CheckCompletion onRefused, ErrorHandler errorHandler,
               std::shared_ptr<AnswerEnvelope::ResultItems> items = nullptr);
    void getCheckListState(const char* function, int line, const std::string& operation,
                           const std::string& checkListId,
                           std::shared_ptr<CheckListRecord> (*reader)(const nlohmann::json&),
                           CheckListCompletion completion, ErrorHandler errorHandler);
};
