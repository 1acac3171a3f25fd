// The POP visit diary's operations of the main web service.
#include "diary/ObjectProxyDiary.h"

#include <nlohmann/json.hpp>

#include "diary/DiaryRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/requests/PathBuilder.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;

namespace {

// Each argument is one path segment: a "/" typed in a keyword stays inside
// it.
std::shared_ptr<BaseOperation> diaryGet(const std::string& operation, const std::vector<std::string>& arguments) {
    // The arguments become path segments in the order given, so that order matters to the service:
    // {"7", "a/b"} yields two segments after the operation name, not three. An operation without
    // arguments passes an empty list.
    std::vector<PathArgument> segments;
    for (const auto& argument : arguments) segments.push_back(PathArgument{argument, SlashRule::escaped});
    return BaseOperation::initHttpGET(PathBuilder::operationPath(operation, segments));
}

// Reads the answers of the three lookups, which differ only in their request path. The one
// completion is wrapped twice, for an accepted answer and for a refused one, while the error
// callback goes to endAnswer as it is; the caller's completion therefore has to cope with both
// outcomes.
void endList(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
             const ObjectProxyDiary::ListCompletion<ItemRecord>& completion,
             const ObjectProxyDiary::ErrorHandler& error) {
    ObjectProxyDiary::endAnswer(data, response, AnswerPattern::envelopeRequired,
                                acceptList<ItemRecord>(completion, ItemRecord::parseDataWith, SuccessMessage::envelope),
                                refuseList<ItemRecord>(completion), error);
}

// The counterpart of endList for the save and the deletion. No records are read from these
// answers, so there is no element parser, and the completion is wrapped to receive a status
// instead of a list.
void endStatus(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
               const ObjectProxyDiary::MessageCompletion& completion, const ObjectProxyDiary::ErrorHandler& error) {
    ObjectProxyDiary::endAnswer(data, response, AnswerPattern::envelopeRequired, acceptStatus(completion),
                                refuseMessage(completion), error);
}

}  // namespace

std::shared_ptr<ObjectProxyDiary> ObjectProxyDiary::shared() {
    return ShareData::instance()->shared<ObjectProxyDiary>();
}

// The common path of the requests built in this class. Both callbacks are attached before the
// request is started, so an outcome cannot arrive before there is something to receive it. `end`
// is called without a check and must not be empty; an empty error handler is allowed, and the
// failure is then dropped.
void ObjectProxyDiary::sendDiaryRequest(const std::shared_ptr<BaseOperation>& request,
                                        std::function<void(const std::vector<uint8_t>&, const NSHTTPURLResponse&)> end,
                                        ErrorHandler errorHandler) {
    // Both lambdas hold this pointer, so the proxy stays alive as long as the request keeps its
    // handlers, even if the caller lets go of its own reference meanwhile.
    auto keeper = retainAs<ObjectProxyDiary>();
    request->setCompletionHandler(
        [keeper, end](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) { end(data, response); });
    request->setErrorHandler([keeper, errorHandler](const NSError& failure) {
        if (errorHandler) errorHandler(failure);
    });
    setCallOp(request);
    request->start();
}

void ObjectProxyDiary::getRegionByUser(ListCompletion<ItemRecord> completion, ErrorHandler errorHandler) {
    // The error handler is passed on twice: inside the lambda for an answer that arrives but
    // cannot be read, and directly for a failure the request itself reports. The operations below
    // follow the same pattern.
    sendDiaryRequest(
        diaryGet("MapGetRegionByUser", {}),
        [completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            endGetRegionByUser(data, response, completion, errorHandler);
        },
        errorHandler);
}

void ObjectProxyDiary::getBranchByRegion(const std::string& regionId, ListCompletion<ItemRecord> completion,
                                         ErrorHandler errorHandler) {
    sendDiaryRequest(
        diaryGet("MapGetBranchByRegion", {regionId}),
        [completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            endGetBranchByRegion(data, response, completion, errorHandler);
        },
        errorHandler);
}

void ObjectProxyDiary::getPOPByBranch(const std::string& branchId, const std::string& keyword,
                                      ListCompletion<ItemRecord> completion, ErrorHandler errorHandler) {
    sendDiaryRequest(
        diaryGet("MapGetPOPByBranch", {branchId, keyword}),
        [completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            endGetPOPByBranch(data, response, completion, errorHandler);
        },
        errorHandler);
}

void ObjectProxyDiary::getDiaryByPOP(const std::string& popName, ListCompletion<DiaryRecord> completion,
                                     ErrorHandler errorHandler) {
    sendDiaryRequest(
        diaryGet("MapGetDiaryByPOP", {popName}),
        [completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            endGetDiaryByPOP(data, response, completion, errorHandler);
        },
        errorHandler);
}

void ObjectProxyDiary::updatePOPDiary(const std::string& body, MessageCompletion completion,
                                      ErrorHandler errorHandler) {
    // The body is posted exactly as received, so the caller has to hand over finished JSON; unlike
    // the deletion, nothing is built here.
    sendDiaryRequest(
        BaseOperation::initHttpPOST("MapUpdatePOPDiary", body),
        [completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            endUpdatePOPDiary(data, response, completion, errorHandler);
        },
        errorHandler);
}

namespace {
// Serves both deletePOPDiary overloads. The id comes as a JSON value rather than as text so that
// its kind survives: the number 15 is sent as {"diaryId":15}, the text "15" as {"diaryId":"15"}.
void sendDelete(ObjectProxyDiary& proxy, const nlohmann::ordered_json& id,
                ObjectProxyDiary::MessageCompletion completion, ObjectProxyDiary::ErrorHandler errorHandler) {
    // The id is read only here, while the body text is made, and the callback below does not
    // capture it; a reference to a caller's temporary is therefore enough.
    std::string body = proxy.jsonBody(nlohmann::ordered_json{{"diaryId", id}});
    proxy.sendDiaryRequest(
        BaseOperation::initHttpPOST("MapDeletePOPDiary", body),
        [completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            ObjectProxyDiary::endDeletePOPDiary(data, response, completion, errorHandler);
        },
        errorHandler);
}
}  // namespace

void ObjectProxyDiary::deletePOPDiary(const std::string& diaryId, MessageCompletion completion,
                                      ErrorHandler errorHandler) {
    // The text converts implicitly to a JSON string, so this form sends the id in quotes even when
    // it consists of digits.
    sendDelete(*this, diaryId, std::move(completion), std::move(errorHandler));
}

void ObjectProxyDiary::deletePOPDiary(const DiaryRecord& diary, MessageCompletion completion,
                                      ErrorHandler errorHandler) {
    // The id is taken from the entry's JSON form, so the deletion sends exactly the value that
    // form carries under "diaryId".
    sendDelete(*this, DiaryJSON::entryObject(diary)["diaryId"], std::move(completion), std::move(errorHandler));
}

// Like the other end steps, static and fed with the raw answer: it needs neither a proxy instance
// nor a running request.
void ObjectProxyDiary::endGetRegionByUser(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                          const ListCompletion<ItemRecord>& completion, const ErrorHandler& error) {
    endList(data, response, completion, error);
}

void ObjectProxyDiary::endGetBranchByRegion(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                            const ListCompletion<ItemRecord>& completion, const ErrorHandler& error) {
    endList(data, response, completion, error);
}

void ObjectProxyDiary::endGetPOPByBranch(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                         const ListCompletion<ItemRecord>& completion, const ErrorHandler& error) {
    endList(data, response, completion, error);
}

void ObjectProxyDiary::endGetDiaryByPOP(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                        const ListCompletion<DiaryRecord>& completion, const ErrorHandler& error) {
    // Differs from endList only in the record type and the element parser.
    endAnswer(data, response, AnswerPattern::envelopeRequired,
              acceptList<DiaryRecord>(completion, parseDiaryRecord, SuccessMessage::envelope),
              refuseList<DiaryRecord>(completion), error);
}

void ObjectProxyDiary::endUpdatePOPDiary(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                         const MessageCompletion& completion, const ErrorHandler& error) {
    endStatus(data, response, completion, error);
}

void ObjectProxyDiary::endDeletePOPDiary(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                         const MessageCompletion& completion, const ErrorHandler& error) {
    endStatus(data, response, completion, error);
}

// Keeps Id and branchId twice: as text through valueText, and as the JSON value itself, which
// preserves whether a number or a text was sent.
std::shared_ptr<DiaryRecord> ObjectProxyDiary::parseDiaryRecord(const nlohmann::json& element) {
    auto diary = std::make_shared<DiaryRecord>();
    diary->setD_popName(RecordReaders::valueText(element, "popName"));
    diary->setD_branchId(RecordReaders::valueText(element, "branchId"));
    diary->setD_Id(RecordReaders::valueText(element, "Id"));
    diary->setD_createBy(RecordReaders::valueText(element, "createBy"));
    diary->setD_createDate(RecordReaders::valueText(element, "createDate"));
    // The key's presence decides, not its value: an explicit null is stored too, while a missing
    // key leaves the record's field as it was constructed.
    if (auto id = element.find("Id"); id != element.end()) diary->setD_IdValue(*id);
    if (auto branch = element.find("branchId"); branch != element.end()) diary->setD_branchIdValue(*branch);
    // Takes no argument and so works from what the record already holds; it has to stay after the
    // setters above.
    diary->deriveDateFields();
    auto data = element.find("data");
    // An entry without "data" is read as JSON null, the same as one that sends null, so the
    // content reader is called in either case.
    diary->setD_data(parseDiaryData(data != element.end() ? *data : nlohmann::json()));
    return diary;
}

std::shared_ptr<DiaryData> ObjectProxyDiary::parseDiaryData(const nlohmann::json& value) {
    return DiaryJSON::readContent(value);
}

std::shared_ptr<PartnerRecord> ObjectProxyDiary::parsePartner(const nlohmann::json& object) {
    return DiaryJSON::readPartner(object);
}

std::optional<nlohmann::json> ObjectProxyDiary::stringToDict(const std::string& text) {
    auto value = JSONReader().objectWithString(text);
    // Text that parses is not enough: "[1]" and "5" are valid JSON but give nothing here, just
    // like text that does not parse.
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}
