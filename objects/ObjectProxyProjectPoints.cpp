// Project points: branches, districts, projects, point types and points.
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;
using nlohmann::json;
using nlohmann::ordered_json;

// Lists branches, districts, projects and their objects, and imports, updates or deletes points.
// The narrower lists take the IDs of the wider ones as arguments; nothing here stores those IDs,
// so the caller carries them from call to call. Projects and object types come back as parsed
// records, the other lists and the point detail as raw JSON. The writing calls post a JSON text
// and give no list back, so a caller has to fetch it again.
void ObjectProxy::GetBranchListByUser(const std::string& /*text*/, DictionaryCompletion completion,
                                      ErrorHandler errorHandler) {
    // The request carries no values: the text argument is unnamed because it is not used, so it
    // has no effect on the list.
    httpGet("GetBranchList", {}, AnswerPattern::sharedCheck, acceptRawList(completion), refuseDictionary(completion),
            std::move(errorHandler));
}

void ObjectProxy::GetListDistrictByBranchID(const std::string& branchId, DictionaryCompletion completion,
                                            ErrorHandler errorHandler) {
    httpGet("Project_GetDistrict", {branchId}, AnswerPattern::sharedCheck, acceptRawList(completion),
            refuseDictionary(completion), std::move(errorHandler));
}

void ObjectProxy::GetProjectListByBranchID(const std::string& branchId, const std::string& districtId,
                                           ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler) {
    httpGet("Project_GetList", {branchId, districtId}, AnswerPattern::sharedCheck,
            acceptList<ProjectObjRecord>(completion, ProjectObjRecord::pasreDistricListRecord,
                                         SuccessMessage::envelope),
            refuseList<ProjectObjRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetProjectObjectType(const std::string& cabType, ListCompletion<ProjectObjRecord> completion,
                                       ErrorHandler errorHandler) {
    // parseWithKeys needs the two key names beside the element, so the lambda fixes them to "ID"
    // and "Name" and gives acceptList the one-argument parser it expects.
    httpGet("GetProjectObjectType", {cabType}, AnswerPattern::direct,
            acceptList<ProjectObjRecord>(
                completion, [](const json& element) { return ProjectObjRecord::parseWithKeys(element, "ID", "Name"); },
                SuccessMessage::empty),
            refuseList<ProjectObjRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetObjectListByProjectId(const std::string& projectId, DictionaryCompletion completion,
                                           ErrorHandler errorHandler) {
    httpGet("GetObjectListByProjectID", {projectId}, AnswerPattern::sharedCheck, acceptRawList(completion),
            refuseDictionary(completion), std::move(errorHandler));
}

void ObjectProxy::GetTDOfProjectInfo(const std::string& objectId, DictionaryCompletion completion,
                                     ErrorHandler errorHandler) {
    // The completion gets {} when an accepted answer has no object under "Result", and null JSON
    // on a refusal.
    httpGet("Project_GetObjectDetail", {objectId}, AnswerPattern::sharedCheck, acceptRawObject(completion),
            refuseDictionary(completion), std::move(errorHandler));
}

void ObjectProxy::GetInsertTDOfProject(const std::string& jsonText, MessageCompletion completion,
                                       ErrorHandler errorHandler) {
    // The text is posted as the caller built it; this method neither parses nor checks it.
    httpPost("Project_ImportTD", jsonText, AnswerPattern::sharedCheck, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::updateTDOfProject(const std::string& jsonText, MessageCompletion completion,
                                    ErrorHandler errorHandler) {
    httpPost("Project_UpdateTD", jsonText, AnswerPattern::direct, acceptStatus(completion), refuseMessage(completion),
             std::move(errorHandler));
}

void ObjectProxy::DeleteObjectChamTapDiemWithObjectId(const std::string& objectId, MessageCompletion completion,
                                                      ErrorHandler errorHandler) {
    ordered_json body;
    body["objectID"] = objectId;
    // On success the message is given as the result too, unlike the import and update above, which
    // leave the result empty.
    httpPost(
        "Project_DeleteTD", jsonBody(body), AnswerPattern::sharedCheck,
        [completion](const AnswerEnvelope& answer) {
            if (completion) completion(answer.message(), "0", answer.message());
        },
        refuseMessage(completion), std::move(errorHandler));
}
