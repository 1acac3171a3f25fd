// The KPI ticket operations of the main web service.
#include "kpi/ObjectProxyKpiTickets.h"

#include <nlohmann/json.hpp>

#include "foundation/registries/ShareData.h"
#include "foundation/requests/PathBuilder.h"
#include "kpi/KpiRecords.h"
#include "objects/ObjectPaths.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;

namespace {

// One record from "Result", or none when "Result" is null or absent.
template <class Record>
ObjectProxyKpiTickets::AnswerReader acceptKpiRecord(ObjectProxyKpiTickets::RecordCompletion<Record> completion,
                                                    std::shared_ptr<Record> (*parser)(const nlohmann::json&)) {
    // Anything but a JSON object, such as an array or a string, also gives a null record. The
    // completion still runs with "0" as for a full record, so callers must test the record itself
    // and not rely on the code alone.
    return [completion, parser](const AnswerEnvelope& answer) {
        const nlohmann::json& result = answer.result();
        auto record = result.is_object() ? parser(result) : nullptr;
        if (completion) completion(record, "0", answer.message());
    };
}

// A status answer whose result is the message.
ObjectProxyKpiTickets::AnswerReader acceptKpiMessage(ObjectProxyKpiTickets::MessageCompletion completion) {
    return [completion](const AnswerEnvelope& answer) {
        // The message goes out twice, as the result and as the message, so these operations fit
        // the same three-argument shape as the record ones.
        if (completion) completion(answer.message(), "0", answer.message());
    };
}

// The slash rule is looked up by operation name, so all arguments of one operation share it. For
// example, KPI_GetTicketDetail with ticket "12" passes a single segment "12".
std::shared_ptr<BaseOperation> kpiGet(const std::string& operation, const std::vector<std::string>& arguments) {
    std::vector<PathArgument> segments;
    for (const auto& argument : arguments)
        segments.push_back(PathArgument{argument, ObjectPaths::slashRule(operation)});
    return BaseOperation::initHttpGET(PathBuilder::operationPath(operation, segments));
}

}  // namespace

std::shared_ptr<ObjectProxyKpiTickets> ObjectProxyKpiTickets::shared() {
    return ShareData::instance()->shared<ObjectProxyKpiTickets>();
}

// Each operation below goes through here: it supplies a request, a reader for an accepted answer,
// a handler for a refusal and an error handler. The HTTP answer and the transport failure are both
// turned into an AnswerOutcome, and deliver picks the callback from that.
void ObjectProxyKpiTickets::sendKpiRequest(const std::shared_ptr<BaseOperation>& request, AnswerReader onAccepted,
                                           RefusalHandler onRefused, ErrorHandler error) {
    // Not used by name inside the handlers: the copies they capture keep this proxy alive for as
    // long as the request holds them, even if the caller lets go of it meanwhile.
    auto keeper = retainAs<ObjectProxyKpiTickets>();
    request->setCompletionHandler([keeper, onAccepted, onRefused, error](const std::vector<uint8_t>& data,
                                                                         const NSHTTPURLResponse& response) {
        AnswerOutcome outcome =
            AnswerPatterns::read(AnswerPattern::sharedCheck, response.statusCode(), data, onAccepted.items());
        // Only a refusal without an answer is handled here. One that carries an answer goes on to
        // deliver, which has onRefused to call.
        if (outcome.kind == AnswerOutcome::Kind::refused && !outcome.answer) {
            // No envelope: nothing can be judged, so the caller's error
            // path ends what it waits on.
            logDiagnostic(__func__, __LINE__, "no ResponseResult (" + std::to_string(data.size()) + " bytes)");
            if (error) error(noAnswerError());
            // Leaving here keeps deliver from reporting the same answer a second time.
            return;
        }
        deliver(outcome, onAccepted, onRefused, error);
    });
    request->setErrorHandler([keeper, onAccepted, onRefused, error](const NSError& failure) {
        deliver(AnswerPatterns::transportFailure(failure), onAccepted, onRefused, error);
    });
    setCallOp(request);
    // Comes last: an answer that arrived before both handlers were set would find nobody to take
    // it.
    request->start();
}

void ObjectProxyKpiTickets::KPI_ReportTicketStatusCompletion(RecordCompletion<MainKPIUserModel> completion,
                                                             ErrorHandler errorHandler) {
    // The completion is copied because both the accepting reader and the refusal handler need it;
    // the error handler is used once and can be moved. The other operations follow the same
    // pattern.
    sendKpiRequest(kpiGet("KPI_ReportTicketStatus", {}),
                   acceptKpiRecord<MainKPIUserModel>(completion, &MainKPIUserModel::parseDataWithDict),
                   refuseRecord<MainKPIUserModel>(completion), std::move(errorHandler));
}

void ObjectProxyKpiTickets::getListTickitWithpostString(const std::string& jsonText, bool isRating,
                                                        ListCompletion<ListTickitModel> completion,
                                                        ErrorHandler errorHandler) {
    // The flag changes only the operation called. Both lists send jsonText as it is, page and
    // filter included, and are parsed into the same ListTickitModel.
    sendKpiRequest(BaseOperation::initHttpPOST(isRating ? "GetListTicketRating" : "KPI_GetListTicket", jsonText),
                   acceptList<ListTickitModel>(completion, &ListTickitModel::pasreDataWithdict,
                                               SuccessMessage::envelope),
                   refuseList<ListTickitModel>(completion), std::move(errorHandler));
}

void ObjectProxyKpiTickets::getDetailTickitWithID(const std::string& ticketId,
                                                  RecordCompletion<DetailTickitModel> completion,
                                                  ErrorHandler errorHandler) {
    // The id travels in the path of a GET here, whereas deleteTickitWithTickitId puts it in a JSON
    // body.
    sendKpiRequest(kpiGet("KPI_GetTicketDetail", {ticketId}),
                   acceptKpiRecord<DetailTickitModel>(completion, &DetailTickitModel::parseDataWith),
                   refuseRecord<DetailTickitModel>(completion), std::move(errorHandler));
}

void ObjectProxyKpiTickets::createTickitWithpostString(const std::string& jsonText, MessageCompletion completion,
                                                       ErrorHandler errorHandler) {
    // The operation is KPI_UpdateTicket, and nothing is added here to tell a new ticket from an
    // existing one: jsonText is all the service gets from this method.
    sendKpiRequest(BaseOperation::initHttpPOST("KPI_UpdateTicket", jsonText), acceptKpiMessage(completion),
                   refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxyKpiTickets::deleteTickitWithTickitId(const std::string& ticketId, MessageCompletion completion,
                                                     ErrorHandler errorHandler) {
    nlohmann::ordered_json body;
    // The id stays a JSON string: ticket 12 is stored as "12" in quotes, not as a number. Building
    // it through the JSON library also escapes special characters.
    body["id"] = ticketId;
    sendKpiRequest(BaseOperation::initHttpPOST("KPI_DeleteTicket", jsonBody(body)), acceptKpiMessage(completion),
                   refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxyKpiTickets::rattingTickitJob(const std::string& jsonText, MessageCompletion completion,
                                             ErrorHandler errorHandler) {
    sendKpiRequest(BaseOperation::initHttpPOST("KPI_ConfirmComplete", jsonText), acceptKpiMessage(completion),
                   refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxyKpiTickets::getDetailRattingTickitWithTickitID(const std::string& ticketId,
                                                               RecordCompletion<DetailRatingTickit> completion,
                                                               ErrorHandler errorHandler) {
    // As with the other record reads, an accepted answer without a rating object reaches the
    // completion as a null record.
    sendKpiRequest(kpiGet("KPI_GetTicketRatingDetail", {ticketId}),
                   acceptKpiRecord<DetailRatingTickit>(completion, &DetailRatingTickit::parseDataWithDict),
                   refuseRecord<DetailRatingTickit>(completion), std::move(errorHandler));
}
