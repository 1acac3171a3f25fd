// The POP visit diary's operations of the main web service.
#include <nlohmann/json.hpp>

#include "diary/DiaryRecords.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/requests/PathBuilder.h"
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;

namespace {

// Each argument is one path segment: a "/" typed in a keyword stays inside
// it.
std::shared_ptr<BaseOperation> diaryGet(const std::string& operation, const std::vector<std::string>& arguments) {
    std::vector<PathArgument> segments;
    for (const auto& argument : arguments) segments.push_back(PathArgument{argument, SlashRule::escaped});
    return BaseOperation::initHttpGET(PathBuilder::operationPath(operation, segments));
}

void endList(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
             const ObjectProxy::ListCompletion<ItemRecord>& completion, const ObjectProxy::ErrorHandler& error) {
    ObjectProxy::endAnswer(data, response, AnswerPattern::envelopeRequired,
                           acceptList<ItemRecord>(completion, ItemRecord::parseDataWith, SuccessMessage::envelope),
                           refuseList<ItemRecord>(completion), error);
}

void endStatus(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
               const ObjectProxy::MessageCompletion& completion, const ObjectProxy::ErrorHandler& error) {
    ObjectProxy::endAnswer(data, response, AnswerPattern::envelopeRequired, acceptStatus(completion),
                           refuseMessage(completion), error);
}

}  // namespace

void ObjectProxy::sendDiaryRequest(const std::shared_ptr<BaseOperation>& request,
                                   std::function<void(const std::vector<uint8_t>&, const NSHTTPURLResponse&)> end,
                                   ErrorHandler errorHandler) {
    auto keeper = retainAs<ObjectProxy>();
    request->setCompletionHandler(
        [keeper, end](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) { end(data, response); });
    request->setErrorHandler([keeper, errorHandler](const NSError& failure) {
        if (errorHandler) errorHandler(failure);
    });
    setCallOp(request);
    request->start();
}

void ObjectProxy::getRegionByUser(ListCompletion<ItemRecord> completion, ErrorHandler errorHandler) {
    sendDiaryRequest(
        diaryGet("MapGetRegionByUser", {}),
        [completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            endGetRegionByUser(data, response, completion, errorHandler);
        },
        errorHandler);
}

void ObjectProxy::getBranchByRegion(const std::string& regionId, ListCompletion<ItemRecord> completion,
                                    ErrorHandler errorHandler) {
    sendDiaryRequest(
        diaryGet("MapGetBranchByRegion", {regionId}),
        [completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            endGetBranchByRegion(data, response, completion, errorHandler);
        },
        errorHandler);
}

void ObjectProxy::getPOPByBranch(const std::string& branchId, const std::string& keyword,
                                 ListCompletion<ItemRecord> completion, ErrorHandler errorHandler) {
    sendDiaryRequest(
        diaryGet("MapGetPOPByBranch", {branchId, keyword}),
        [completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            endGetPOPByBranch(data, response, completion, errorHandler);
        },
        errorHandler);
}

void ObjectProxy::getDiaryByPOP(const std::string& popName, ListCompletion<DiaryRecord> completion,
                                ErrorHandler errorHandler) {
    sendDiaryRequest(
        diaryGet("MapGetDiaryByPOP", {popName}),
        [completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            endGetDiaryByPOP(data, response, completion, errorHandler);
        },
        errorHandler);
}

void ObjectProxy::updatePOPDiary(const std::string& body, MessageCompletion completion, ErrorHandler errorHandler) {
    sendDiaryRequest(
        BaseOperation::initHttpPOST("MapUpdatePOPDiary", body),
        [completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            endUpdatePOPDiary(data, response, completion, errorHandler);
        },
        errorHandler);
}

namespace {
void sendDelete(ObjectProxy& proxy, const nlohmann::ordered_json& id, ObjectProxy::MessageCompletion completion,
                ObjectProxy::ErrorHandler errorHandler) {
    std::string body = proxy.jsonBody(nlohmann::ordered_json{{"diaryId", id}});
    proxy.sendDiaryRequest(
        BaseOperation::initHttpPOST("MapDeletePOPDiary", body),
        [completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            ObjectProxy::endDeletePOPDiary(data, response, completion, errorHandler);
        },
        errorHandler);
}
}  // namespace

void ObjectProxy::deletePOPDiary(const std::string& diaryId, MessageCompletion completion,
                                 ErrorHandler errorHandler) {
    sendDelete(*this, diaryId, std::move(completion), std::move(errorHandler));
}

void ObjectProxy::deletePOPDiary(const DiaryRecord& diary, MessageCompletion completion, ErrorHandler errorHandler) {
    sendDelete(*this, DiaryJSON::entryObject(diary)["diaryId"], std::move(completion), std::move(errorHandler));
}

void ObjectProxy::endGetRegionByUser(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                     const ListCompletion<ItemRecord>& completion, const ErrorHandler& error) {
    endList(data, response, completion, error);
}

void ObjectProxy::endGetBranchByRegion(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                       const ListCompletion<ItemRecord>& completion, const ErrorHandler& error) {
    endList(data, response, completion, error);
}

void ObjectProxy::endGetPOPByBranch(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                    const ListCompletion<ItemRecord>& completion, const ErrorHandler& error) {
    endList(data, response, completion, error);
}

void ObjectProxy::endGetDiaryByPOP(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                   const ListCompletion<DiaryRecord>& completion, const ErrorHandler& error) {
    endAnswer(data, response, AnswerPattern::envelopeRequired,
              acceptList<DiaryRecord>(completion, parseDiaryRecord, SuccessMessage::envelope),
              refuseList<DiaryRecord>(completion), error);
}

void ObjectProxy::endUpdatePOPDiary(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                    const MessageCompletion& completion, const ErrorHandler& error) {
    endStatus(data, response, completion, error);
}

void ObjectProxy::endDeletePOPDiary(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                    const MessageCompletion& completion, const ErrorHandler& error) {
    endStatus(data, response, completion, error);
}

std::shared_ptr<DiaryRecord> ObjectProxy::parseDiaryRecord(const nlohmann::json& element) {
    auto diary = std::make_shared<DiaryRecord>();
    diary->setD_popName(RecordReaders::valueText(element, "popName"));
    diary->setD_branchId(RecordReaders::valueText(element, "branchId"));
    diary->setD_Id(RecordReaders::valueText(element, "Id"));
    diary->setD_createBy(RecordReaders::valueText(element, "createBy"));
    diary->setD_createDate(RecordReaders::valueText(element, "createDate"));
    if (auto id = element.find("Id"); id != element.end()) diary->setD_IdValue(*id);
    if (auto branch = element.find("branchId"); branch != element.end()) diary->setD_branchIdValue(*branch);
    diary->deriveDateFields();
    auto data = element.find("data");
    diary->setD_data(parseDiaryData(data != element.end() ? *data : nlohmann::json()));
    return diary;
}

std::shared_ptr<DiaryData> ObjectProxy::parseDiaryData(const nlohmann::json& value) {
    return DiaryJSON::readContent(value);
}

std::shared_ptr<PartnerRecord> ObjectProxy::parsePartner(const nlohmann::json& object) {
    return DiaryJSON::readPartner(object);
}

std::optional<nlohmann::json> ObjectProxy::stringToDict(const std::string& text) {
    auto value = JSONReader().objectWithString(text);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}
