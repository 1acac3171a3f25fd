// The agency operations of the main web service: provinces, branches, agency
// lists and details, placing, updating and recalling agencies, the rights
// per province, and the gateway's photograph download and link update.
#include "agencies/ObjectProxyAgency.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "agencies/AgencyRecords.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/requests/BaseOperation.h"
#include "foundation/requests/PathBuilder.h"
#include "objects/ObjectProxyReaders.h"
#include "platform/core/BoundedJSON.h"

using namespace ObjectProxyReaders;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The leading digits of a text as a 32-bit integer (sign allowed); 0 when
// there are none.
int32_t leadingAgencyId(const std::string& text) {
    // Only spaces and tabs are skipped; a text that is empty or holds nothing else gives 0.
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return 0;
    int32_t value = 0;
    const char* begin = text.data() + start;
    // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over first.
    if (*begin == '+') ++begin;
    // Reading stops at the first character that is not a digit: "128-A" gives 128, while "AG128"
    // has no digits to start with and gives 0.
    auto [stop, failure] = std::from_chars(begin, text.data() + text.size(), value);
    (void)stop;
    // A number beyond 32 bits is reported as a failure too, so "3000000000" gives 0 and not a
    // truncated id.
    return failure == std::errc() ? value : 0;
}

// Writes the key at the point of the call. ordered_json keeps insertion order, so moving a call to
// this helper moves "provinceId" within the body that is sent.
void addProvince(ordered_json& body) {
    if (auto province = AgencyStore::regionId()) body["provinceId"] = *province;
}

// Strips the trailing slashes of the setting so that callers can append paths that begin with one.
// An empty setting stays empty.
std::string gatewayBase() {
    std::string base = Settings::get(SettingKey::apiGatewayBaseUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// Starts a main-service request and reads its answer with the shared check;
// an answer without the envelope is an error here, never a made-up code.
void startAgencyRequest(const std::shared_ptr<ObjectProxyAgency>& keeper, const std::shared_ptr<BaseOperation>& request,
                        ObjectProxyAgency::AnswerReader onAccepted, ObjectProxyAgency::RefusalHandler onRefused,
                        ObjectProxyAgency::ErrorHandler error) {
    // The captured keeper holds the proxy for as long as the request holds its handlers, so the
    // caller need not keep it.
    request->setCompletionHandler([keeper, onAccepted, onRefused, error](const std::vector<uint8_t>& data,
                                                                          const NSHTTPURLResponse& response) {
        AnswerOutcome outcome =
            AnswerPatterns::read(AnswerPattern::sharedCheck, response.statusCode(), data, onAccepted.items());
        // A refusal normally carries the service's answer. One without it is turned into a
        // failure, so that it reaches the error handler and not the refusal handler, which would
        // have no code to pass on.
        if (outcome.kind == AnswerOutcome::Kind::refused && !outcome.answer) {
            AppLog::log("agency answer: no ResponseResult (" + std::to_string(data.size()) + " bytes)");
            outcome.kind = AnswerOutcome::Kind::failed;
            outcome.error = BaseProxy::noAnswerError();
            // Both flags are cleared so that this failure ends in the error handler alone, without
            // a session prompt or an HTTP alert.
            outcome.opensSessionPrompt = false;
            outcome.showsHttpAlert = false;
        }
        ObjectProxyAgency::deliver(outcome, onAccepted, onRefused, error);
    });
    // Transport failures go through the same deliver call as answers, which keeps the choice of
    // callback in one place.
    request->setErrorHandler([keeper, onAccepted, onRefused, error](const NSError& failure) {
        ObjectProxyAgency::deliver(AnswerPatterns::transportFailure(failure), onAccepted, onRefused, error);
    });
    // Started last, when both handlers are in place.
    request->start();
}

// Adapts the record's parser to the element reader that acceptList takes; provinces and branches
// share it.
std::shared_ptr<ProjectObjRecord> agencyOption(const json& element) {
    return ProjectObjRecord::pasreDataForAgencyWithDictionary(element);
}

std::shared_ptr<ListAgencyMode> agencyRow(const json& element) {
    return ListAgencyMode::pasreListAgencylWithDictionary(element);
}

// A JSON request to the gateway with the bearer token.
std::shared_ptr<BaseOperation> gatewayPost(const std::string& url, const std::string& token, const json& body) {
    // The body is a plain json object, whose keys are sorted by name when dumped, unlike the
    // ordered bodies of the main-service operations.
    auto request = BaseOperation::initHttpPOST(url, body.dump());
    request->request()->setValue("Bearer " + token, "Authorization");
    return request;
}

}  // namespace

// Resolves through the ShareData registry on each call, so this class keeps no static instance of
// its own.
std::shared_ptr<ObjectProxyAgency> ObjectProxyAgency::shared() {
    return ShareData::instance()->shared<ObjectProxyAgency>();
}

// Joins base, resource path and operation. The operation must not begin with a slash, since one is
// added here: "api/FileManagement/Download" becomes "/systemresource/api/FileManagement/Download"
// after the base.
std::string ObjectProxyAgency::agencyFileManagementUrl(const std::string& operation) {
    return gatewayBase() + "/systemresource" + "/" + operation;
}

void ObjectProxyAgency::getListRegionCompletion(ListCompletion<ProjectObjRecord> completion,
                                                ErrorHandler errorHandler) {
    ordered_json body;
    body["region_id"] = 0;
    // The completion goes to both the accepting and the refusing reader, so it is passed on as a
    // copy, whereas the error handler is used once and can be moved.
    startAgencyRequest(retainAs<ObjectProxyAgency>(), BaseOperation::initHttpPOST("getListProvince", jsonBody(body)),
                       acceptList<ProjectObjRecord>(completion, agencyOption, SuccessMessage::envelope),
                       refuseList<ProjectObjRecord>(completion), std::move(errorHandler));
}

void ObjectProxyAgency::getListBranchWithRegionId(const std::string& /*regionId*/,
                                                  ListCompletion<ProjectObjRecord> completion,
                                                  ErrorHandler errorHandler) {
    // This list has its own base setting, apart from the gateway's, and its trailing slashes are
    // stripped here for the same reason. The full address is built because the service is not
    // reached by a bare operation name.
    std::string base = Settings::get(SettingKey::agencyBranchListBaseUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    startAgencyRequest(retainAs<ObjectProxyAgency>(), BaseOperation::initHttpGET(base + "/api/getListBranch"),
                       acceptList<ProjectObjRecord>(completion, agencyOption, SuccessMessage::envelope),
                       refuseList<ProjectObjRecord>(completion), std::move(errorHandler));
}

void ObjectProxyAgency::getGetAgencyDetailWithAgencyId(const std::string& agencyId, AgencyDetailCompletion completion,
                                                       ErrorHandler errorHandler) {
    ordered_json body;
    // The id arrives as text but is sent as a number; a text without leading digits is still sent,
    // as 0.
    body["contractId"] = leadingAgencyId(agencyId);
    addProvince(body);
    // The dictionary is handed over unparsed, so turning it into a record is left to the caller.
    startAgencyRequest(retainAs<ObjectProxyAgency>(), BaseOperation::initHttpPOST("GetAgencyDetail", jsonBody(body)),
                       acceptRawObject(completion), refuseDictionary(completion), std::move(errorHandler));
}

void ObjectProxyAgency::getListAgnecy(const std::string& provinceId, int32_t type, const std::string& searchText,
                                      ListCompletion<ListAgencyMode> completion, ErrorHandler errorHandler) {
    ordered_json body;
    // The province is the caller's argument here, not the stored one that addProvince reads, and
    // the key is sent even when the text is empty.
    body["provinceId"] = provinceId;
    body["type"] = type;
    body["typeFilter"] = 0;
    // The search text goes to the service as it is; nothing is filtered on this side.
    body["dataFilter"] = searchText;
    startAgencyRequest(retainAs<ObjectProxyAgency>(), BaseOperation::initHttpPOST("getListAgency", jsonBody(body)),
                       acceptList<ListAgencyMode>(completion, agencyRow, SuccessMessage::envelope),
                       refuseList<ListAgencyMode>(completion), std::move(errorHandler));
}

// Places an agency. The position and image texts are sent as given, and only the province is taken
// from the store.
void ObjectProxyAgency::insertAgnecyWithAgnecyId(int64_t agencyId, const std::string& latlng1,
                                                 const std::string& latlng3, const std::string& images,
                                                 MessageCompletion completion, ErrorHandler errorHandler) {
    ordered_json body;
    body["contractId"] = agencyId;
    body["latlng1"] = latlng1;
    body["latlng2"] = "";
    body["latlng3"] = latlng3;
    body["images"] = images;
    addProvince(body);
    // Insert and update post to the same operation, so this value is what tells them apart.
    body["actionType"] = "insert";
    startAgencyRequest(retainAs<ObjectProxyAgency>(), BaseOperation::initHttpPOST("MapInfoInsert", jsonBody(body)),
                       acceptStatus(completion), refuseMessage(completion), std::move(errorHandler));
}

// Position and images come from the arguments and not from the model, so a caller can send new
// values without changing the record first. The model supplies the id and the descriptive fields.
void ObjectProxyAgency::updateAgnecyWithAgnecyId(const std::shared_ptr<DetailAgencyModel>& model,
                                                 const std::string& latlng1, const std::string& latlng3,
                                                 const std::string& images, MessageCompletion completion,
                                                 ErrorHandler errorHandler) {
    // A null model is replaced by a default record, so the reads below stay valid and the request
    // still goes out with that record's values. The local object outlives its use, as the body is
    // complete before the method returns.
    DetailAgencyModel empty;
    const DetailAgencyModel& m = model ? *model : empty;
    ordered_json body;
    body["contractId"] = m.Id();
    body["latlng1"] = latlng1;
    body["latlng2"] = "";
    body["latlng3"] = latlng3;
    body["images"] = images;
    addProvince(body);
    body["actionType"] = "update";
    body["codeContract"] = m.codeContract();
    body["agencyName"] = m.agencyName();
    body["createdDate"] = m.createdDate();
    body["createdBy"] = m.createdBy();
    startAgencyRequest(retainAs<ObjectProxyAgency>(), BaseOperation::initHttpPOST("MapInfoInsert", jsonBody(body)),
                       acceptStatus(completion), refuseMessage(completion), std::move(errorHandler));
}

// Takes everything but the province from the record, including all three positions, where insert
// and update send an empty second one. The province is the one stored at the time of the call.
void ObjectProxyAgency::deleteContractWithContractId(const std::shared_ptr<DetailAgencyModel>& model,
                                                     MessageCompletion completion, ErrorHandler errorHandler) {
    DetailAgencyModel empty;
    const DetailAgencyModel& m = model ? *model : empty;
    ordered_json body;
    body["contractId"] = m.Id();
    addProvince(body);
    body["latlng1"] = m.latlng1();
    body["latlng2"] = m.latlng2();
    body["latlng3"] = m.latlng3();
    body["codeContract"] = m.codeContract();
    body["agencyName"] = m.agencyName();
    // The images go under "mapImages" here, while insert and update use "images".
    body["mapImages"] = m.mapImages();
    body["createdDate"] = m.createdDate();
    body["createdBy"] = m.createdBy();
    startAgencyRequest(retainAs<ObjectProxyAgency>(), BaseOperation::initHttpPOST("MapInfoDelete", jsonBody(body)),
                       acceptStatus(completion), refuseMessage(completion), std::move(errorHandler));
}

// The three arguments have no effect on the request, so calls with different search texts ask for
// the same list. A caller that needs a narrower one must filter the result.
void ObjectProxyAgency::getListContractWithLocation(const std::string& /*location*/, const std::string& /*branchId*/,
                                                    const std::string& /*searchText*/,
                                                    ListCompletion<ListAgencyMode> completion,
                                                    ErrorHandler errorHandler) {
    std::string base = Settings::get(SettingKey::agencyBranchListBaseUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    startAgencyRequest(retainAs<ObjectProxyAgency>(), BaseOperation::initHttpGET(base + "/api/getListContract"),
                       acceptList<ListAgencyMode>(completion, agencyRow, SuccessMessage::envelope),
                       refuseList<ListAgencyMode>(completion), std::move(errorHandler));
}

void ObjectProxyAgency::getPermisstionAgnecyBy(const std::string& provinceId,
                                         RecordCompletion<AgencyPermissionModel> completion,
                                         ErrorHandler errorHandler) {
    // The province id becomes part of the path, so it is encoded to keep its characters from being
    // read as path syntax.
    auto request = BaseOperation::initHttpGET("getUserRoleByProvince/" + PathBuilder::encodeUrlFragment(provinceId));
    startAgencyRequest(retainAs<ObjectProxyAgency>(), request,
                       acceptRecord<AgencyPermissionModel>(
                           completion,
                           [](const json& result) { return AgencyPermissionModel::pasreListAgencylWithDictionary(result); },
                           SuccessMessage::envelope),
                       refuseRecord<AgencyPermissionModel>(completion), std::move(errorHandler));
}

// Runs outside startAgencyRequest, because endRequestToken reads this answer and not the shared
// check. The token it yields is the kind of value the two photograph operations below take as an
// argument.
void ObjectProxyAgency::requestTokenAgency(TokenCompletion completion, ErrorHandler errorHandler) {
    auto operation = BaseOperation::initHttpGET(gatewayBase() + "/token/GenerateToken");
    operation->request()->setValue("Basic " + Settings::get(SettingKey::agencyGatewayCredential), "Authorization");
    auto keeper = retainAs<ObjectProxyAgency>();
    // The handlers do not use keeper themselves; capturing it keeps the proxy alive until the
    // operation lets go of them.
    operation->setCompletionHandler([keeper, completion, errorHandler](const std::vector<uint8_t>& data,
                                                                       const NSHTTPURLResponse& response) {
        endRequestToken(data, response, completion, errorHandler);
    });
    operation->setErrorHandler([keeper, errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    operation->start();
}

// The token is the caller's to obtain first; it is neither requested nor renewed here.
void ObjectProxyAgency::getImageWithId(const std::string& imageId, const std::string& token,
                                       std::function<void(const std::vector<uint8_t>& data)> completion,
                                       ErrorHandler errorHandler) {
    json body{{"Id", imageId}, {"LinkId", 214}, {"Type", 11}, {"OutPutType", 0}};
    auto request = gatewayPost(agencyFileManagementUrl("api/FileManagement/Download"), token, body);
    auto keeper = retainAs<ObjectProxyAgency>();
    // The response is ignored, so an error page reaches the completion as bytes just like a
    // picture does. The caller has to find out whether the data can be read as an image; the error
    // handler covers transport failures only.
    request->setCompletionHandler(
        [keeper, completion](const std::vector<uint8_t>& data, const NSHTTPURLResponse&) {
            if (completion) completion(data);
        });
    request->setErrorHandler([keeper, errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    request->start();
}

// Ends in one of three ways: the error handler for transport failures and unexpected HTTP
// statuses, the completion with a model on success, or the completion without a model when the
// answer says otherwise.
void ObjectProxyAgency::comformImageWithStrId(const std::string& strId, int64_t linkId, const std::string& token,
                                              RecordCompletion<UpLoadImageModel> completion,
                                              ErrorHandler errorHandler) {
    json body{{"StrId", strId}, {"LinkId", linkId}, {"Type", 11}};
    auto request = gatewayPost(agencyFileManagementUrl("api/FileManagement/UpdateLinkID"), token, body);
    auto keeper = retainAs<ObjectProxyAgency>();
    request->setCompletionHandler([keeper, completion, errorHandler](const std::vector<uint8_t>& data,
                                                                     const NSHTTPURLResponse& response) {
        long status = response.statusCode();
        // The status is checked before the body is read, so the body of a rejected request is
        // never parsed.
        if (status != 200 && status != 201) {
            if (errorHandler) errorHandler(httpError(status));
            return;
        }
        // Read in place: an answer nested too deep reads as none.
        static const json kNoAnswer = json::object();
        auto answer = BoundedJSON::parse(data);
        // The fallback is static, so the reference stays valid. A body that cannot be parsed, or
        // is an array or a plain value, is read as an empty object and goes on to the status text
        // check, not to the error handler.
        const json& dictionary = answer && answer->is_object() ? *answer : kNoAnswer;
        auto model = UpLoadImageModel::pasreDataWithDictionary(dictionary);
        // The comparison is exact, including case: "success" would take the other branch.
        if (model->Status() == "Success") {
            if (completion) completion(model, "0", model->Description());
        } else if (completion) {
            // The model is withheld, so a caller can test it for null, but its description is
            // still passed on as the message.
            completion(nullptr, "2001", model->Description());
        }
    });
    request->setErrorHandler([keeper, errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    request->start();
}
