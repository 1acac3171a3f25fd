// Outside-plant tasks of the maintenance ("BTNV_…") and inspection ("KSNV_…")
// services: task pages and search, check-ins, checklist details, updates,
// ad-hoc survey creation and status changes.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "foundation/utilities/NSString.h"
#include "foundation/registries/Settings.h"
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Turns requests about tasks, check-ins and checklists into GET or POST calls, and their answers
// into completions. The service prefix is either fixed in the operation name or derived from the
// checklist type by one of two naming methods, which treat unknown types differently. Each call
// also passes a reader for the accepted answer, a refusal handler and the error callback. The
// chosen reader decides whether the completion gets rows, a JSON object, the message or nothing as
// its result. No state is kept between calls.
constexpr const char* kMaintenance = "BTNV";
constexpr const char* kInspection = "KSNV";
// A checklist type but no service prefix: both naming methods map it to KSNV, so no operation name
// starts with it.
constexpr const char* kAdHocSurvey = "TaoCaKhaoSat";

// "0" gives the message as the result too.
ObjectProxy::AnswerReader acceptMessage(const ObjectProxy::MessageCompletion& completion) {
    // The message fills both the result and the message slot. acceptStatus leaves the result
    // empty, so swapping the two changes what a caller finds there on success.
    return [completion](const AnswerEnvelope& answer) {
        if (completion) completion(answer.message(), "0", answer.message());
    };
}

// The task rows of "Result", one CheckListRecord::parseModel row per object
// of the list (none when it is null or no list: a search that found nothing).
ObjectProxy::AnswerReader acceptTasks(const ObjectProxy::RecordCompletion<NgoaiViResponse>& completion) {
    return readList<CheckListRecord>(
        CheckListRecord::parseModel,
        [completion](const AnswerEnvelope& answer, std::vector<std::shared_ptr<CheckListRecord>> rows) {
            // Made even for zero rows: a search without hits gives a response holding an empty
            // list, and only a refusal gives nullptr.
            auto response = std::make_shared<NgoaiViResponse>();
            response->setArrayListObject(std::move(rows));
            if (completion) completion(response, "0", answer.message());
        });
}

// Sets a checklist's status to "1" (done) through the given service.
void markCheckListDone(ObjectProxy& proxy, const char* operation, const std::string& checkListId,
                       ObjectProxy::MessageCompletion completion, ObjectProxy::ErrorHandler errorHandler) {
    // ordered_json keeps the keys in the order they are added, so the body reads {"checkListId":
    // "15", "status": "1"}, with the status as text, not as a number.
    ordered_json body;
    body["checkListId"] = checkListId;
    body["status"] = "1";
    proxy.httpPost(operation, proxy.jsonBody(body), AnswerPattern::direct, acceptStatus(completion),
                   refuseMessage(completion), std::move(errorHandler));
}

// A checklist detail: the "Result" object. A "0" without one carries no
// checklist, and a screen must not open an empty one over saved work.
ObjectProxy::AnswerReader acceptDetail(const ObjectProxy::DictionaryCompletion& completion,
                                       const ObjectProxy::ErrorHandler& errorHandler) {
    return [completion, errorHandler](const AnswerEnvelope& answer) {
        // Null, a list or plain text fails this test and ends in the error callback, without the
        // completion; an empty object {} passes and is handed on as it is.
        if (!answer.result().is_object()) {
            if (errorHandler) errorHandler(BaseProxy::noDocumentError());
            return;
        }
        if (completion) completion(answer.result(), "0", answer.message());
    };
}

// A coordinate as "%f" writes it: six decimals, "." as the separator.
std::string sixDecimals(double value) {
    char text[64];
    // Rounds to the sixth decimal and pads with zeros: 10.76262271 becomes "10.762623" and 106.7
    // becomes "106.700000".
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

}  // namespace

// Anything other than the two inspection types falls to maintenance, so an empty or unknown type
// selects BTNV; ngoaiViChecklistOperation decides the other way round.
ObjectProxy::NgoaiViMode ObjectProxy::ngoaiViMode(const std::string& typeCheckList) {
    if (typeCheckList == kInspection || typeCheckList == kAdHocSurvey) return NgoaiViMode::inspection;
    return NgoaiViMode::maintenance;
}

std::string ObjectProxy::ngoaiViOperation(const std::string& typeCheckList, const std::string& name) {
    const char* prefix = ngoaiViMode(typeCheckList) == NgoaiViMode::inspection ? kInspection : kMaintenance;
    return std::string(prefix) + "_" + name;
}

// Only an exact "BTNV" selects maintenance; every other type, the empty one included, goes to
// KSNV. The two naming methods therefore agree on the three known types and differ on the rest: an
// empty type gives "KSNV_GetCheckListDetail" here, but "BTNV_GetCheckListByUser" from
// ngoaiViOperation. Exchanging them would send such calls to the other service.
std::string ObjectProxy::ngoaiViChecklistOperation(const std::string& typeCheckList, const std::string& name) {
    return std::string(typeCheckList == kMaintenance ? kMaintenance : kInspection) + "_" + name;
}

// ==== Task lists =============================================================

void ObjectProxy::GetNgoaiViCheckListByUser_V2(const std::string& type, const std::string& state,
                                               const std::string& PageNum, const std::string& RowNum,
                                               const std::string& typeCheckList,
                                               RecordCompletion<NgoaiViResponse> completionHandler,
                                               ErrorHandler errorHandler) {
    // The four values are passed by position, so their order is part of the call. Page and row
    // numbers go as the caller's text, with no range check here.
    httpGet(ngoaiViOperation(typeCheckList, "GetCheckListByUser"), {type, state, PageNum, RowNum},
            AnswerPattern::sharedCheck, acceptTasks(completionHandler),
            refuseRecord<NgoaiViResponse>(completionHandler), std::move(errorHandler));
}

void ObjectProxy::searchBT_KS_By_Type(const std::string& type, const std::string& state,
                                      const std::string& MaintainCode, const std::string& typeNgoaiVi,
                                      RecordCompletion<NgoaiViResponse> completion, ErrorHandler errorHandler) {
    // The slash rule is applied to the code before trimSpace, and the trimmed keyword is listed
    // with the same rule again below.
    std::string keyword = NSString::trimSpace(PathBuilder::applySlashRule(MaintainCode, SlashRule::at));
    httpGetWithRules(ngoaiViOperation(typeNgoaiVi, "GetCheckListByMaintainCode"),
                     {{type, SlashRule::at}, {state, SlashRule::at}, {keyword, SlashRule::at}}, AnswerPattern::direct,
                     acceptTasks(completion), refuseRecord<NgoaiViResponse>(completion), std::move(errorHandler));
}

// ==== Check-ins ==============================================================

void ObjectProxy::GetCheckInNgoaiVi(const std::string& name, const std::string& cabType, const std::string& lat,
                                    const std::string& lng, const std::string& checkListID,
                                    MessageCompletion completion, ErrorHandler errorHandler) {
    // Check-ins made by this method can have a service address of their own; an empty setting
    // falls back to the main service.
    std::string base = Settings::get(SettingKey::ngoaiViCheckInBaseUrl);
    // After the fallback, the loop drops every trailing slash, so "host/api//" becomes "host/api"
    // and the join below adds exactly one. The empty test must come first, as back() on an empty
    // string is undefined.
    if (base.empty()) base = Settings::get(SettingKey::mainServiceBaseUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string path = PathBuilder::operationPath(
        "BTNV_GetCheckiN", {{name, SlashRule::at}, {cabType, SlashRule::at}, {lat, SlashRule::at},
                            {lng, SlashRule::at}, {checkListID, SlashRule::at}});
    auto request = httpGet(base + "/" + path);

    readAnswerOf(request, AnswerPattern::direct, acceptStatus(completion), refuseMessage(completion),
                 std::move(errorHandler), retainAs<ObjectProxy>());
    setCallOp(request);
    // Started last, so that the reader, the refusal and error handlers and setCallOp are in place
    // before an answer can arrive.
    request->start();
}

// Takes the same five values in the same order as GetCheckInNgoaiVi, but reads no address setting
// itself and leaves the request to httpGetWithRules. Success gives no result, only "0" and the
// message.
void ObjectProxy::GetCheckInKSNV(const std::string& name, const std::string& cabType, const std::string& lat,
                                 const std::string& lng, const std::string& checkListID, MessageCompletion completion,
                                 ErrorHandler errorHandler) {
    httpGetWithRules("KSNV_GetCheckiN",
                     {{name, SlashRule::at}, {cabType, SlashRule::at}, {lat, SlashRule::at}, {lng, SlashRule::at},
                      {checkListID, SlashRule::at}},
                     AnswerPattern::sharedCheck, acceptStatus(completion), refuseMessage(completion),
                     std::move(errorHandler));
}

// The record supplies three of the five values that the two check-ins above take as separate
// arguments. Success differs from theirs: the message comes as the result too.
void ObjectProxy::CheckInNgoaiVi_V2(const CheckListRecord& record, const std::string& lat, const std::string& lng,
                                    const std::string& typeCheckList, MessageCompletion completion,
                                    ErrorHandler errorHandler) {
    httpGetWithRules(ngoaiViOperation(typeCheckList, "GetCheckiN"),
                     {{record.ch_popName(), SlashRule::at},
                      {record.ch_cabType(), SlashRule::at},
                      {lat, SlashRule::at},
                      {lng, SlashRule::at},
                      {record.ch_checkListID(), SlashRule::at}},
                     AnswerPattern::sharedCheck, acceptMessage(completion), refuseMessage(completion),
                     std::move(errorHandler));
}

void ObjectProxy::CheckInPoint_V2WithLat(double latitude, double lng, const std::string& pointID,
                                         const std::string& typeCheckList, MessageCompletion completion,
                                         ErrorHandler errorHandler) {
    // Both numbers go through sixDecimals, so they travel in fixed notation and never with an
    // exponent: 0.00001 is sent as "0.000010".
    httpGet(ngoaiViOperation(typeCheckList, "GetCheckInPoint"), {sixDecimals(latitude), sixDecimals(lng), pointID},
            AnswerPattern::sharedCheck, acceptMessage(completion), refuseMessage(completion),
            std::move(errorHandler));
}

// ==== Checklist details ======================================================

void ObjectProxy::getDetailObjectWithCheckListID(const std::string& checkListID, const std::string& type,
                                                 const std::string& typeCheckList, DictionaryCompletion completion,
                                                 ErrorHandler errorHandler) {
    // errorHandler is copied, not moved, because acceptDetail reads it in the same argument list:
    // the order in which arguments are evaluated is unspecified, and a move could leave the reader
    // with an empty handler.
    httpGet(ngoaiViChecklistOperation(typeCheckList, "GetCheckListDetail"), {checkListID, type},
            AnswerPattern::sharedCheck, acceptDetail(completion, errorHandler), refuseDictionary(completion),
            errorHandler);
}

void ObjectProxy::getDetailObjectPointWithCheckListID(const std::string& pointId, const std::string& type,
                                                      const std::string& typeCheckList,
                                                      DictionaryCompletion completion, ErrorHandler errorHandler) {
    // Copies errorHandler for the same reason as the checklist detail above; here too, a "Result"
    // that is no object reaches the error callback, not the completion.
    httpGet(ngoaiViChecklistOperation(typeCheckList, "GetCheckInListDetail"), {pointId, type},
            AnswerPattern::sharedCheck, acceptDetail(completion, errorHandler), refuseDictionary(completion),
            errorHandler);
}

// ==== Checklist and point updates ============================================

void ObjectProxy::UpdateCheckListDataNgoaiVi(const std::string& document, const std::string& typeNgoaiVi,
                                             MessageCompletion completion, ErrorHandler errorHandler) {
    httpPost(ngoaiViChecklistOperation(typeNgoaiVi, "UpdateCheckListData"), document, AnswerPattern::direct,
             acceptStatus(completion), refuseMessage(completion), std::move(errorHandler));
}

// Makes the same call as UpdateCheckListDataNgoaiVi does for the type "KSNV", so a change to one
// usually has to be matched in the other.
void ObjectProxy::UpdateCheckListDataKSNV(const std::string& document, MessageCompletion completion,
                                          ErrorHandler errorHandler) {
    httpPost("KSNV_UpdateCheckListData", document, AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::AddCheckListDataTCKS(const std::string& document, MessageCompletion completion,
                                       ErrorHandler errorHandler) {
    httpPost("KSNV_AddCheckListData", document, AnswerPattern::sharedCheck, acceptMessage(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::UpdateDataCheckInListObject(const std::string& document, const std::string& typeNgoaiVi,
                                              MessageCompletion completion, ErrorHandler errorHandler) {
    httpPost(ngoaiViChecklistOperation(typeNgoaiVi, "UpdateCheckInListData"), document, AnswerPattern::sharedCheck,
             acceptMessage(completion), refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::createPointWithLocation(const std::string& /*location*/, const std::string& postString,
                                          MessageCompletion completion, ErrorHandler errorHandler) {
    // The point's position travels in the document ("latlng").
    httpPost("KSNV_AddCheckInListData", postString, AnswerPattern::sharedCheck, acceptMessage(completion),
             refuseMessage(completion), std::move(errorHandler));
}

// ==== Status changes =========================================================

void ObjectProxy::UpdateStatusCheckListNgoaiVi(const std::string& checkListId, MessageCompletion completion,
                                               ErrorHandler errorHandler) {
    markCheckListDone(*this, "BTNV_UpdateStatusCheckList", checkListId, std::move(completion),
                      std::move(errorHandler));
}

void ObjectProxy::UpdateStatusCheckListKSNV(const std::string& checkListId, MessageCompletion completion,
                                            ErrorHandler errorHandler) {
    markCheckListDone(*this, "KSNV_UpdateStatusCheckList", checkListId, std::move(completion),
                      std::move(errorHandler));
}

void ObjectProxy::UpdateStatusCheckInListNgoaiVi(const std::string& checkInId, const std::string& typeNgoaiVi,
                                                 MessageCompletion completion, ErrorHandler errorHandler) {
    // The status is fixed to "0" here, whereas the two checklist methods above send "1"; the
    // caller chooses only the check-in and the service.
    ordered_json body;
    body["checkInId"] = checkInId;
    body["status"] = "0";
    httpPost(ngoaiViChecklistOperation(typeNgoaiVi, "UpdateStatusCheckInList"), jsonBody(body),
             AnswerPattern::sharedCheck, acceptStatus(completion), refuseMessage(completion), std::move(errorHandler));
}

// The caller chooses the status, which goes into the body as text without a check.
// markCheckListDone fixes it to "1" and gives no result on success, while this method gives the
// message.
void ObjectProxy::updateStatusCheckListWithCheckListID(const std::string& checkListID, const std::string& status,
                                                       const std::string& typeNgoaiVi, MessageCompletion completion,
                                                       ErrorHandler errorHandler) {
    ordered_json body;
    body["checkListId"] = checkListID;
    body["status"] = status;
    httpPost(ngoaiViChecklistOperation(typeNgoaiVi, "UpdateStatusCheckList"), jsonBody(body),
             AnswerPattern::sharedCheck, acceptMessage(completion), refuseMessage(completion), std::move(errorHandler));
}
