/*
 * Sends the requests of the POP star rating, turns their answers into callbacks, and holds the
 * rating's data between screens. A public request method builds an address and passes an unstarted
 * operation, with the end-method that fits its answer, to send, which attaches the handlers and
 * starts it. The end-methods run the answer through readStarAnswer, which reports failures itself,
 * so they deal only with answers of code "0". The state methods are separate from this path: no
 * end-method stores what it receives, so the caller has to put a fetched document into the step
 * lists and header values.
 */
#include "star_rating/StarPopRateProxy.h"

#include "foundation/photos/PhotoRecords.h"
#include "foundation/records/RecordReaders.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/requests/ListBudget.h"
#include "foundation/requests/PathBuilder.h"

std::shared_ptr<StarPopRateProxy> ShareData::starPopRateProxy() { return shared<StarPopRateProxy>(); }

namespace {

// The detail operation serves both reading and submitting a rating; only the HTTP method, GET or
// POST, tells them apart.
constexpr const char* kDetailOperation = "starPopDetail";
constexpr const char* kObserverOperation = "starPopStep";

// The setting is read for each request, so a changed base address applies from the next one. The
// slash is added here, so a setting that ends in one would give two.
std::string starServiceAddress(const char* operation) {
    return Settings::get(SettingKey::starRatingBaseUrl) + "/" + operation;
}

std::string mainServiceAddress(const char* operation, const std::vector<PathArgument>& path) {
    return Settings::get(SettingKey::mainServiceBaseUrl) + "/" + PathBuilder::operationPath(operation, path);
}

std::string mainServiceAddress(const char* operation, const std::vector<std::string>& arguments) {
    std::vector<PathArgument> path;
    // Each argument keeps its slashes, so a filter such as "a/b" spans two path segments. Callers
    // that need a single segment build the PathArgument list themselves, as search does.
    for (const auto& argument : arguments) path.push_back({argument, SlashRule::unchanged});
    return mainServiceAddress(operation, path);
}

// What the answer table makes of an answer, before the operation reads its
// result: nothing when a callback has already run. A list answer hands the
// objects of its list to `items` as it is read, within the record budget:
// past it the error callback gets the too-large error.
std::optional<AnswerEnvelope> readStarAnswer(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                             const std::function<void(const std::string&, const std::string&)>& refused,
                                             const BaseProxy::ErrorHandler& error,
                                             AnswerEnvelope::ResultItems* items = nullptr) {
    // The status is tested before the body is touched, so the body of a 404 is never parsed and
    // its ErrorCode is not looked at; the caller gets only the HTTP error.
    if (response.statusCode() != 200) {
        if (error) error(BaseProxy::httpError(response.statusCode()));
        return std::nullopt;
    }
    // With `items` the rows are handed over during the read, so the caller's collector may already
    // hold some of them when a later check turns the answer down. It must use them only if an
    // answer is returned.
    auto answer = items ? AnswerEnvelope::readTakingResults(data, response.statusCode(), *items)
                        : AnswerEnvelope::read(data, response.statusCode());
    // Tested ahead of the envelope so that an answer over the budget reaches the error callback
    // and is not reported as a lost session.
    if (answer.isTooLarge()) {
        BaseProxy::fail(error, BaseProxy::answerOverBudgetError());
        return std::nullopt;
    }
    if (!answer.hasEnvelope() || answer.isUnreadable()) {
        // Code "3" is made up here, not read from the answer, so a caller cannot tell it from a
        // "3" sent by the service except by the message.
        refused("3", StarPopRateProxy::kLostSession);
        return std::nullopt;
    }
    // The comparison is on text. Past this point the code is known to be "0", which is why the
    // end-methods pass that literal on.
    if (answer.errorCode() != "0") {
        refused(answer.errorCode(), answer.message());
        return std::nullopt;
    }
    return answer;
}

}  // namespace

// Built once on first use and kept for the life of the process, so the returned reference stays
// valid. The keys are matched exactly, capitals included: "totalScore" is found in the header
// values, "totalscore" is not.
const std::vector<std::string>& StarPopRateProxy::headerKeys() {
    static const std::vector<std::string> keys{"checklistid", "code",       "popname",  "locationid", "branchid",
                                               "createby",    "createdate", "updateby", "updatedate", "totalScore"};
    return keys;
}

// ==== Requests ===================================================================

std::shared_ptr<BaseOperation> StarPopRateProxy::starRequest(const std::string& address,
                                                             const std::string& method) const {
    // The operation is returned unstarted so that a caller can still add headers or a body; send
    // is what starts it. The token is read from the settings at this moment, so an operation built
    // before a new login keeps the old one.
    NSMutableURLRequest request(address);
    request.setHTTPMethod(method);
    request.setValue("application/json", "Content-Type");
    request.setValue("Bearer " + Settings::get(SettingKey::starRatingToken), "Authorization");
    auto operation = BaseOperation::init();
    operation->setRequest(request);
    return operation;
}

std::shared_ptr<BaseOperation> StarPopRateProxy::httpGet(const std::string& address) const {
    return starRequest(address, "GET");
}

// Completion is deduced from both the end-method and the callback, so the two must agree on the
// type; pairing a list end-method with a detail callback does not compile.
template <class Completion>
void StarPopRateProxy::send(const std::shared_ptr<BaseOperation>& operation,
                            void (StarPopRateProxy::*end)(const std::vector<uint8_t>&, const NSHTTPURLResponse&,
                                                          const Completion&, const ErrorHandler&),
                            Completion completion, ErrorHandler error) {
    // The completion handler holds the proxy strongly, so the object that the end-method runs on
    // is still there when the answer comes, even if nobody else keeps it.
    auto self = retainAs<StarPopRateProxy>();
    operation->setCompletionHandler(
        [self, end, completion, error](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            ((*self).*end)(data, response, completion, error);
        });
    // A transport failure goes straight to the error callback and skips the end-method, so the
    // completion does not run. An empty error callback is allowed and leaves the failure
    // unreported.
    operation->setErrorHandler([error](const NSError& failure) {
        if (error) error(failure);
    });
    HttpTransport::log("StarPopRateProxy " + operation->desAPI());
    // Both handlers are attached before the start, so an answer cannot arrive ahead of them.
    operation->start();
}

void StarPopRateProxy::getCheckListOPStarRateDetail(const std::string& code, DetailCompletion completion,
                                                    ErrorHandler error) {
    // The code is encoded as a query value, so a "&" or "=" in it cannot begin another parameter.
    std::string address = starServiceAddress(kDetailOperation) + "?Code=" + PathBuilder::encodeQueryValue(code);
    send(httpGet(address), &StarPopRateProxy::endCheckListOPStarRateDetail, std::move(completion), std::move(error));
}

void StarPopRateProxy::updateStarPopInfo(const std::string& document, SendCompletion completion, ErrorHandler error) {
    auto operation = starRequest(starServiceAddress(kDetailOperation), "POST");
    // Header and body go on before send, because send starts the operation. The document is passed
    // as finished text and is not checked here.
    operation->request()->setValue("Flatfrom", "IOS");
    operation->request()->setHTTPBody(document);
    send(operation, &StarPopRateProxy::endUpdateStarPopInfo, std::move(completion), std::move(error));
}

void StarPopRateProxy::updateConfirmFromObserver(const std::string& confirmation, SendCompletion completion,
                                                 ErrorHandler error) {
    auto operation = starRequest(starServiceAddress(kObserverOperation), "PUT");
    operation->request()->setHTTPBody(confirmation);
    send(operation, &StarPopRateProxy::endUpdateConfirmFromObserve, std::move(completion), std::move(error));
}

void StarPopRateProxy::listPage(const char* operation, const std::string& filter, const std::string& page,
                                const std::string& rows,
                                void (StarPopRateProxy::*end)(const std::vector<uint8_t>&, const NSHTTPURLResponse&,
                                                              const ListCompletion&, const ErrorHandler&),
                                ListCompletion completion, ErrorHandler error) {
    // The order filter, page, rows is the order of the path segments: "0", "1", "20" end the
    // address in /0/1/20. The arguments are positional, so swapping two of them still gives a
    // well-formed request.
    send(httpGet(mainServiceAddress(operation, {filter, page, rows})), end, std::move(completion), std::move(error));
}

void StarPopRateProxy::search(const char* operation, int32_t tab, const std::string& text,
                              void (StarPopRateProxy::*end)(const std::vector<uint8_t>&, const NSHTTPURLResponse&,
                                                            const ListCompletion&, const ErrorHandler&),
                              ListCompletion completion, ErrorHandler error) {
    // The typed text is one segment whatever it holds: a "/" in a code
    // travels escaped and never reads as a further argument.
    std::vector<PathArgument> path{{std::to_string(tab), SlashRule::unchanged}, {text, SlashRule::escaped}};
    send(httpGet(mainServiceAddress(operation, path)), end, std::move(completion), std::move(error));
}

void StarPopRateProxy::getListStarPopByUser(const std::string& filter, const std::string& page,
                                            const std::string& rows, ListCompletion completion, ErrorHandler error) {
    listPage("StarPOP_GetListByUser", filter, page, rows, &StarPopRateProxy::endGetListStarPopByUser,
             std::move(completion), std::move(error));
}

void StarPopRateProxy::getListConfirmFromObserver(const std::string& filter, const std::string& page,
                                                  const std::string& rows, ListCompletion completion,
                                                  ErrorHandler error) {
    listPage("StarPOP_GetListByQSV", filter, page, rows, &StarPopRateProxy::endGetListConfirmFromObserver,
             std::move(completion), std::move(error));
}

void StarPopRateProxy::GetCheckListStarPopByCode(int32_t tab, const std::string& Keyword, ListCompletion completion,
                                                 ErrorHandler error) {
    search("StarPOP_GetListByCode", tab, Keyword, &StarPopRateProxy::endGetCheckListStarPopByCode,
           std::move(completion), std::move(error));
}

void StarPopRateProxy::GetCheckListConfirmFromObserveByCode(int32_t tab, const std::string& Keyword,
                                                            ListCompletion completion, ErrorHandler error) {
    // The operation name is the same as in getListConfirmFromObserver; the two requests differ in
    // their path, tab and text here against filter, page and rows there.
    search("StarPOP_GetListByQSV", tab, Keyword, &StarPopRateProxy::endGetCheckListConfirmFromObserveByCode,
           std::move(completion), std::move(error));
}

// ==== Answers ====================================================================

void StarPopRateProxy::endCheckListOPStarRateDetail(const std::vector<uint8_t>& data,
                                                    const NSHTTPURLResponse& response,
                                                    const DetailCompletion& completion, const ErrorHandler& error) {
    // Holds its own copy of the completion and tolerates an empty one. readStarAnswer calls it
    // before returning, so it never runs after this method has ended.
    auto refused = [completion](const std::string& code, const std::string& message) {
        if (completion) completion(std::nullopt, code, message);
    };
    auto answer = readStarAnswer(data, response, refused, error);
    if (!answer || !completion) return;
    const auto& result = answer->result();
    // Code "0" does not promise a document: a result that is null, an array or plain text gives
    // none with code "0". Callers have to test the document as well as the code.
    if (result.is_object())
        completion(result, "0", "");
    else
        completion(std::nullopt, "0", "");
}

void StarPopRateProxy::endSend(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                               const SendCompletion& completion, const ErrorHandler& error) {
    auto refused = [completion](const std::string& code, const std::string& message) {
        if (completion) completion(std::nullopt, code, message);
    };
    auto answer = readStarAnswer(data, response, refused, error);
    // The result of a successful send is dropped, so the first argument is none on success and on
    // refusal alike; only the code tells them apart. Unlike the detail and list answers, the
    // service's message is passed on with "0".
    if (answer && completion) completion(std::nullopt, "0", answer->message());
}

void StarPopRateProxy::endUpdateStarPopInfo(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                            const SendCompletion& completion, const ErrorHandler& error) {
    endSend(data, response, completion, error);
}

void StarPopRateProxy::endUpdateConfirmFromObserve(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                                   const SendCompletion& completion, const ErrorHandler& error) {
    endSend(data, response, completion, error);
}

void StarPopRateProxy::endList(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                               const ListCompletion& completion, const ErrorHandler& error) {
    auto refused = [completion](const std::string& code, const std::string& message) {
        if (completion) completion(std::nullopt, code, message);
    };
    // The collector parses rows while readStarAnswer reads the body, so it has to exist before
    // that call and stay alive until recordsOf has been called.
    ListBudget::ListRecordsTaken<CheckListStarPopRecord> rows(CheckListStarPopRecord::parseModel);
    auto answer = readStarAnswer(data, response, refused, error, &rows);
    if (!answer || !completion) return;
    // A refused answer gives no list at all, while code "0" gives the list that recordsOf returns.
    completion(rows.recordsOf(*answer), "0", "");
}

void StarPopRateProxy::endGetListStarPopByUser(const std::vector<uint8_t>& data, const NSHTTPURLResponse& response,
                                               const ListCompletion& completion, const ErrorHandler& error) {
    endList(data, response, completion, error);
}

void StarPopRateProxy::endGetListConfirmFromObserver(const std::vector<uint8_t>& data,
                                                     const NSHTTPURLResponse& response,
                                                     const ListCompletion& completion, const ErrorHandler& error) {
    endList(data, response, completion, error);
}

void StarPopRateProxy::endGetCheckListStarPopByCode(const std::vector<uint8_t>& data,
                                                    const NSHTTPURLResponse& response,
                                                    const ListCompletion& completion, const ErrorHandler& error) {
    endList(data, response, completion, error);
}

void StarPopRateProxy::endGetCheckListConfirmFromObserveByCode(const std::vector<uint8_t>& data,
                                                               const NSHTTPURLResponse& response,
                                                               const ListCompletion& completion,
                                                               const ErrorHandler& error) {
    endList(data, response, completion, error);
}

// ==== State ======================================================================

void StarPopRateProxy::clearAllData() {
    // The lists are emptied in place, so references handed out earlier by resultArrDataStep and
    // arrayImageUploadStep stay valid and simply see empty lists.
    for (auto& groups : steps_) groups.clear();
    dictStep6_.reset();
    for (auto& photos : photos_) photos.clear();
}

StarGroupList& StarPopRateProxy::resultArrDataStep(int step) {
    // Steps count from 1 and the array from 0: step 5 is steps_[4], while 0 and 6 get the spare
    // list. That list is shared and emptied on each such call, so anything a caller put in it is
    // gone at the next one.
    if (step < 1 || step > 5) {
        noGroups_.clear();
        return noGroups_;
    }
    return steps_[static_cast<size_t>(step - 1)];
}

StarPopRateProxy::PhotoList& StarPopRateProxy::arrayImageUploadStep(int step) {
    // Step 5 has groups and a score but no photographs, so the limit here is 4 and
    // arrayImageUploadStep(5) returns the spare list.
    if (step < 1 || step > 4) {
        noPhotos_.clear();
        return noPhotos_;
    }
    return photos_[static_cast<size_t>(step - 1)];
}

int32_t StarPopRateProxy::scoreStep(int step) const {
    // A step outside 1 to 5 reads as 0, which looks the same as a step whose score is 0.
    return step < 1 || step > 5 ? 0 : scores_[static_cast<size_t>(step - 1)];
}

void StarPopRateProxy::setScoreStep(int step, int32_t score) {
    // A score for a step outside the range is ignored without notice. The total in sumScrore_ is
    // not recalculated here; it changes only through setSumScrore.
    if (step >= 1 && step <= 5) scores_[static_cast<size_t>(step - 1)] = score;
}

nlohmann::json StarPopRateProxy::headerValue(const std::string& key) const {
    // Looks the key up with find because operator[] would insert a missing key, after which
    // hasHeaderValue would report it as present.
    auto it = header_.find(key);
    return it == header_.end() ? nlohmann::json() : it->second;
}

// Adds the key or replaces its value. A null value is stored too: hasHeaderValue then answers
// true, although headerValue returns null just as it does for an absent key. Use forgetHeaderValue
// to remove a key.
void StarPopRateProxy::setHeaderValue(const std::string& key, nlohmann::json value) { header_[key] = std::move(value); }

std::string StarPopRateProxy::headerText(const std::string& key) const {
    // valueText reads a member of an object, so the single value is wrapped under a throwaway key
    // "v". A stored number 12 thus reads as "12", and an absent key gives the same text as a
    // stored null.
    nlohmann::json holder = nlohmann::json::object();
    holder["v"] = headerValue(key);
    return RecordReaders::valueText(holder, "v");
}
