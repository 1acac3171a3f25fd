// The KPI ticket operations of the main web service, on the core of every
// client of that service (objects/ObjectProxyCore.h).
//
// Every answer goes through the shared check (the HTTP alert, the session
// prompt for "3"); each call ends in exactly one callback. An answer of
// status 200 without the envelope ends in the error callback with
// noAnswerError(), so a screen's overlay and indicators always come down.
// Codes other than "0" reach the completion with no result.
#pragma once

#include <memory>
#include <string>

#include "objects/ObjectProxyCore.h"

class DetailRatingTickit;
class DetailTickitModel;
class ListTickitModel;
class MainKPIUserModel;

class ObjectProxyKpiTickets : public ObjectProxyCore {
public:
    // The one instance of the registry.
    static std::shared_ptr<ObjectProxyKpiTickets> shared();

    // GET "KPI_ReportTicketStatus": the user's card; "0" without a card (a
    // null or absent "Result") gives no record: a user without a KPI role.
    void KPI_ReportTicketStatusCompletion(RecordCompletion<MainKPIUserModel> completion, ErrorHandler errorHandler);
    // POST "KPI_GetListTicket" (or "GetListTicketRating" for the rating
    // list) with the list request: the rows in order, an empty list for a
    // "Result" that is no list.
    void getListTickitWithpostString(const std::string& jsonText, bool isRating,
                                     ListCompletion<ListTickitModel> completion, ErrorHandler errorHandler);
    // GET "KPI_GetTicketDetail/<id>": one ticket, none for a null "Result".
    void getDetailTickitWithID(const std::string& ticketId, RecordCompletion<DetailTickitModel> completion,
                               ErrorHandler errorHandler);
    // POST "KPI_UpdateTicket" with the ticket (id 0 creates): "0" gives the
    // message as the result.
    void createTickitWithpostString(const std::string& jsonText, MessageCompletion completion,
                                    ErrorHandler errorHandler);
    // POST "KPI_DeleteTicket" {"id": the id as a string}.
    void deleteTickitWithTickitId(const std::string& ticketId, MessageCompletion completion,
                                  ErrorHandler errorHandler);
    // POST "KPI_ConfirmComplete" with the rating.
    void rattingTickitJob(const std::string& jsonText, MessageCompletion completion, ErrorHandler errorHandler);
    // GET "KPI_GetTicketRatingDetail/<id>": the stored rating, none for a
    // null "Result".
    void getDetailRattingTickitWithTickitID(const std::string& ticketId,
                                            RecordCompletion<DetailRatingTickit> completion,
                                            ErrorHandler errorHandler);
    // The KPI exchange: one request read by the shared check, an answer
    // without the envelope ending in the error callback.
    void sendKpiRequest(const std::shared_ptr<BaseOperation>& request, AnswerReader onAccepted,
                        RefusalHandler onRefused, ErrorHandler error);
};
