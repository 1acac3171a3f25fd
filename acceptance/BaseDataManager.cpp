/*
 * Talks to the acceptance services over HTTP and turns their answers into the models the screens
 * use. A request method builds its operation, then hands it to fetchList, fetchRecord or update,
 * which meet in send; there the status, size and readability are checked before a reader sees the
 * answer. The readers treat the code "0" as success and pass another code with its message to the
 * finish handler, while transport and reading failures go to the error handler. The token request
 * bypasses send, as its body is the bare token and not an envelope. The plan list needs that
 * token: it reads it back from ShareFunctions, so a token has to be obtained and kept there first.
 */
#include "acceptance/BaseDataManager.h"

#include <nlohmann/json.hpp>

#include "platform/core/BoundedJSON.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/requests/ListBudget.h"
#include "foundation/requests/NSDictionary.h"
#include "foundation/requests/PathBuilder.h"
#include "foundation/utilities/Crypto.h"
#include "foundation/utilities/ShareFunctions.h"

using nlohmann::json;

std::shared_ptr<BaseDataManager> ShareValues::dataManger() { return shared<BaseDataManager>(); }

namespace {

// Joins the gateway's base address and a path with exactly one slash between them. The path has to
// come without a leading slash and with its query values already encoded, as nothing is escaped
// here.
std::string gatewayAddress(const std::string& path) {
    // Trailing slashes are dropped until none is left: a base ending in "v1//" and one ending in
    // "v1" both give "v1/token/GenerateToken". The emptiness test in the loop keeps back() from
    // being called on an empty string.
    std::string base = Settings::get(SettingKey::apiGatewayBaseUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + path;
}

// Gives the "Result" value, or a JSON null when the envelope is not an object or has no such key.
// The reference may point into the answer, so use it while the answer is alive and don't store it.
const json& resultOf(const AnswerEnvelope& answer) {
    // Static, because a reference to it is returned and a local value would be gone by then.
    static const json none;
    const auto& envelope = answer.envelope();
    if (!envelope.is_object()) return none;
    auto it = envelope.find("Result");
    // Both branches are const json lvalues, so the conditional yields a reference and the result
    // is not copied.
    return it == envelope.end() ? none : *it;
}

}  // namespace

// ==== Values ======================================================================

std::string BaseDataManager::valueText(const json& object, const char* key) {
    // The texts "<null>" and "(null)" are how Foundation prints a missing object. They count as
    // blank here, so callers can test a field with empty() alone. The match is on the whole text;
    // "(null) 12" would be kept as it is.
    std::string text = NSDictionary::tvl_stringForKey(object, key);
    if (text == "<null>" || text == "(null)") return "";
    return text;
}

// ==== Requests ====================================================================

std::shared_ptr<BaseOperation> BaseDataManager::mainGet(const char* operation,
                                                        const std::vector<std::string>& arguments) const {
    // The arguments become path segments in the order given, so that order is the agreement with
    // the service. Slashes inside an argument are to be escaped: a raw one in a plan code would
    // split it into two segments and shift the arguments after it.
    std::vector<PathArgument> path;
    for (const auto& argument : arguments) path.push_back({argument, SlashRule::escaped});
    return BaseOperation::initHttpGET(Settings::get(SettingKey::mainServiceBaseUrl) + "/" +
                                      PathBuilder::operationPath(operation, path));
}

// The operation name is appended as it stands, without PathBuilder, so it must already be fit for
// an address. The body is passed on as the caller built it.
std::shared_ptr<BaseOperation> BaseDataManager::mainPost(const char* operation, const std::string& body) const {
    return BaseOperation::initHttpPOST(Settings::get(SettingKey::mainServiceBaseUrl) + "/" + operation, body);
}

// The common path of the enveloped requests. Either handler call ends the request: the error
// handler for a failure, the reader for a readable answer. The error handler may be empty, but the
// reader may not, as it is called without a test. When `items` is given, the records are collected
// into it during reading, and the reader must take them from that same object.
void BaseDataManager::send(const std::shared_ptr<BaseOperation>& operation, Reader reader, ErrorHandler errorHandler,
                           std::shared_ptr<AnswerEnvelope::ResultItems> items) {
    // Not used in the handler bodies, yet not idle: the captured reference keeps the manager alive
    // for as long as the operation holds its handlers.
    auto self = retainAs<BaseDataManager>();
    operation->setCompletionHandler([self, reader, errorHandler, items](const std::vector<uint8_t>& data,
                                                                        const NSHTTPURLResponse& response) {
        // Exactly 200 is accepted. A 201 or 204 ends as an HTTP error too, and its body is not
        // read.
        if (response.statusCode() != 200) {
            if (errorHandler) errorHandler(httpError(response.statusCode()));
            return;
        }
        // With `items` the list records go to the budgeted collector while the data is read;
        // without it the envelope is read in the ordinary way.
        auto answer = items ? AnswerEnvelope::readTakingResults(data, response.statusCode(), *items)
                            : AnswerEnvelope::read(data, response.statusCode());
        // Tested before the envelope, so that an answer over the budget is reported as too large
        // and not as an answer that could not be read.
        if (answer.isTooLarge()) {
            fail(errorHandler, answerOverBudgetError());
            return;
        }
        if (!answer.hasEnvelope() || answer.isUnreadable()) {
            // Every call ends in one callback: an answer that cannot be
            // read is the caller's failure, not silence.
            if (errorHandler) errorHandler(noAnswerError());
            return;
        }
        // Reached for service codes other than "0" as well, so each reader has to test errorCode()
        // itself before using the result.
        reader(answer);
    });
    operation->setErrorHandler([self, errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    // Started last, once both handlers are set, so that no outcome can arrive before there is
    // someone to receive it.
    operation->start();
}

// Fetches a list and reports it in one of two forms: nullopt with the service's code and message,
// or a list with "0" and an empty message. An empty list is therefore a success without records,
// not a failure. The template is defined in this source file, so it can be used here but not
// instantiated for a new type from elsewhere.
template <class T>
void BaseDataManager::fetchList(std::shared_ptr<BaseOperation> operation,
                                std::shared_ptr<T> (*parser)(const json&), ListHandler<T> finishHandler,
                                ErrorHandler errorHandler) {
    // One collector, handed over twice: send fills it while reading and the reader below takes the
    // records out of it. Two separate collectors would leave the list empty. It is shared because
    // it must outlive this call.
    auto taken = std::make_shared<ListBudget::ListRecordsTaken<T>>(parser);
    send(
        operation,
        [taken, finishHandler](const AnswerEnvelope& answer) {
            if (!finishHandler) return;
            if (answer.errorCode() != "0") return finishHandler(std::nullopt, answer.errorCode(), answer.message());
            // The collector can also have found records under another key. Those are discarded
            // just below, and the caller then gets an empty list with "0" rather than an error.
            auto list = taken->recordsOf(answer);
            // These lists come under "Result" only.
            if (answer.resultKey() != "Result") list.clear();
            finishHandler(list, "0", "");
        },
        std::move(errorHandler), taken);
}

// The single-record counterpart of fetchList, with nullptr in place of nullopt for a failure code.
// It passes no collector, so the parser works on the envelope's own "Result".
template <class T>
void BaseDataManager::fetchRecord(std::shared_ptr<BaseOperation> operation,
                                  std::function<std::shared_ptr<T>(const json&)> parser,
                                  RecordHandler<T> finishHandler, ErrorHandler errorHandler) {
    send(
        operation,
        [parser, finishHandler](const AnswerEnvelope& answer) {
            if (!finishHandler) return;
            if (answer.errorCode() != "0") return finishHandler(nullptr, answer.errorCode(), answer.message());
            // Without a "Result" the parser receives a JSON null. The record parsers used here
            // still create a model, so a non-null record with "0" does not prove that the service
            // sent any data.
            finishHandler(parser(resultOf(answer)), "0", "");
        },
        std::move(errorHandler));
}

// Posts a body and passes the service's code and message on unjudged, "0" included. The completion
// has to compare the code itself; being called does not mean the update was accepted.
void BaseDataManager::update(const char* operation, const std::string& body, UpdateHandler completion,
                             ErrorHandler errorHandler) {
    send(
        mainPost(operation, body),
        [completion](const AnswerEnvelope& answer) {
            if (completion) completion(answer.errorCode(), answer.message());
        },
        std::move(errorHandler));
}

// ==== Gateway =====================================================================

void BaseDataManager::getTokenPlan(TextHandler completion, ErrorHandler errorHandler) {
    // Fetches the gateway token and hands it to the completion without storing it.
    auto operation = BaseOperation::initHttpGET(gatewayAddress("token/GenerateToken"));
    // The setting is encoded as a whole, so it must already hold the user name and password joined
    // by a colon, as Basic authorization requires.
    std::string credential = Settings::get(SettingKey::acceptanceGatewayCredential);
    operation->request()->setValue("application/json", "Content-Type");
    operation->request()->setValue(
        "Basic " + Crypto::base64Encode(Crypto::Bytes(credential.begin(), credential.end())), "Authorization");
    auto self = retainAs<BaseDataManager>();
    operation->setCompletionHandler(
        [self, completion, errorHandler](const std::vector<uint8_t>& data, const NSHTTPURLResponse& response) {
            if (response.statusCode() != 200) {
                if (errorHandler) errorHandler(httpError(response.statusCode()));
                return;
            }
            // The token comes as a quoted string: a body of "abc" with its quotes becomes abc.
            // Double quotes are removed wherever they stand, while other bytes, line breaks
            // included, are kept. An empty body gives an empty token.
            std::string token;
            for (uint8_t byte : data)
                if (byte != '"') token.push_back(static_cast<char>(byte));
            // Success is reported with an empty code here, unlike the "0" of the enveloped
            // requests. A caller that waits for "0" would take a good token for a failure.
            if (completion) completion(token, "", "");
        });
    operation->setErrorHandler([self, errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    operation->start();
}

// Searches plan codes at the gateway. Apart from its address and bearer token it is an ordinary
// list request, so the answer must be an envelope with its records under "Result".
void BaseDataManager::getListPlan(const std::string& plan, ListHandler<PlanModel> finishHandler,
                                  ErrorHandler errorHandler) {
    // The plan is typed text inside a query, so it is encoded; a raw "&" or "#" in it would cut
    // the value short.
    auto operation = BaseOperation::initHttpGET(
        gatewayAddress("getplancodeapi/api/GetPlanCode?planCode=" + PathBuilder::encodeQueryValue(plan)));
    operation->request()->setValue("application/json", "Content-Type");
    // With no token kept, the request still goes out with an empty bearer value, and the refusal
    // comes back through the normal error path.
    operation->request()->setValue("Bearer " + ShareFunctions::getTokenPlan().value_or(""), "Authorization");
    fetchList<PlanModel>(operation, &BaseDataManager::parsePlanModel, std::move(finishHandler),
                         std::move(errorHandler));
}

// ==== Point sets ==================================================================

void BaseDataManager::getListPoints(const std::string& plan, const std::string& pageNum, const std::string& pageRow,
                                    ListHandler<PointsModel> finishHandler, ErrorHandler errorHandler) {
    fetchList<PointsModel>(mainGet(kGetListTD, {plan, pageNum, pageRow}), &BaseDataManager::parsePointsModel,
                           std::move(finishHandler), std::move(errorHandler));
}

void BaseDataManager::getSearchPoints(const std::string& plan, const std::string& key,
                                      ListHandler<PointsModel> finishHandler, ErrorHandler errorHandler) {
    // The search operation takes the key before the plan, the reverse of this method's parameters.
    // Both are strings, so a swap would compile and simply ask for the wrong thing.
    fetchList<PointsModel>(mainGet(kSearchTD, {key, plan}), &BaseDataManager::parsePointsModel,
                           std::move(finishHandler), std::move(errorHandler));
}

void BaseDataManager::getInfoPoints(const std::string& plan, const std::string& points,
                                    RecordHandler<AcceptanceModel> finishHandler, ErrorHandler errorHandler) {
    // Here too the path order differs from the parameters: the point set first, then the plan.
    fetchRecord<AcceptanceModel>(mainGet(kGetInfoTD, {points, plan}), &BaseDataManager::parseAcceptanceModel,
                                 std::move(finishHandler), std::move(errorHandler));
}

void BaseDataManager::UpdateAcceptance(const std::string& body, UpdateHandler completion, ErrorHandler errorHandler) {
    update(kUpdateTD, body, std::move(completion), std::move(errorHandler));
}

// ==== Cable lines =================================================================

void BaseDataManager::getListCableLines(const std::string& plan, const std::string& pageNum,
                                        const std::string& pageRow, ListHandler<PointsModel> finishHandler,
                                        ErrorHandler errorHandler) {
    // Cable lines share PointsModel with the point sets; what differs is the parser, which also
    // fills the code, the two end addresses and the cable type.
    fetchList<PointsModel>(mainGet(kGetListCable, {plan, pageNum, pageRow}), &BaseDataManager::parseCableModel,
                           std::move(finishHandler), std::move(errorHandler));
}

void BaseDataManager::getSearchCableLines(const std::string& plan, const std::string& key,
                                          ListHandler<PointsModel> finishHandler, ErrorHandler errorHandler) {
    fetchList<PointsModel>(mainGet(kSearchCable, {key, plan}), &BaseDataManager::parseCableModel,
                           std::move(finishHandler), std::move(errorHandler));
}

void BaseDataManager::getInfoCableLine(const std::string& cableId, RecordHandler<CableAcceptanceModel> finishHandler,
                                       ErrorHandler errorHandler) {
    // The cable id alone identifies the line, so no plan is sent, unlike the request for a point
    // set.
    fetchRecord<CableAcceptanceModel>(mainGet(kGetInfoCable, {cableId}), &BaseDataManager::parseCableAcceptanceModel,
                                      std::move(finishHandler), std::move(errorHandler));
}

void BaseDataManager::updateAcceptanceCableLine(const std::string& body, UpdateHandler completion,
                                                ErrorHandler errorHandler) {
    update(kUpdateCable, body, std::move(completion), std::move(errorHandler));
}

// Reads one text out of the result instead of a model. nullopt means a failure code; a role sent
// as "<null>" arrives as an empty string with "0", so callers must tell the two apart.
void BaseDataManager::getUserRole(TextHandler finishHandler, ErrorHandler errorHandler) {
    send(
        mainGet(kGetUserRole, {}),
        [finishHandler](const AnswerEnvelope& answer) {
            if (!finishHandler) return;
            if (answer.errorCode() != "0") return finishHandler(std::nullopt, answer.errorCode(), answer.message());
            finishHandler(valueText(resultOf(answer), "userRole"), "0", "");
        },
        std::move(errorHandler));
}

// ==== Welds =======================================================================

void BaseDataManager::getListWeldings(const std::string& plan, const std::string& pageNum, const std::string& pageRow,
                                      ListHandler<WeldingsModel> finishHandler, ErrorHandler errorHandler) {
    fetchList<WeldingsModel>(mainGet(kGetListWelding, {plan, pageNum, pageRow}), &BaseDataManager::parseWeldingsModel,
                             std::move(finishHandler), std::move(errorHandler));
}

// Searches by text alone, without a plan. The records are read by the short parser, which sets
// just the id, name and plan code; a found weld's status, note and counts are not filled in from
// this answer.
void BaseDataManager::getSearchWeldings(const std::string& text, ListHandler<WeldingsModel> finishHandler,
                                        ErrorHandler errorHandler) {
    fetchList<WeldingsModel>(mainGet(kSearchWelding, {text}), &BaseDataManager::parseWeldingsSearchModel,
                             std::move(finishHandler), std::move(errorHandler));
}

// Asks for a weld by name and plan and reports the first record of the list that comes back,
// ignoring the rest.
void BaseDataManager::getWeldingsInfoByName(const std::string& name, const std::string& planCode,
                                            RecordHandler<WeldingsModel> finishHandler, ErrorHandler errorHandler) {
    // The weld comes as the first of a list: the list is read as every
    // other, within the record budget, not whole.
    auto taken = std::make_shared<ListBudget::ListRecordsTaken<WeldingsModel>>(&BaseDataManager::parseWeldingsModel);
    send(
        mainGet(kGetWeldingByName, {name, planCode}),
        [taken, finishHandler](const AnswerEnvelope& answer) {
            if (!finishHandler) return;
            if (answer.errorCode() != "0") return finishHandler(nullptr, answer.errorCode(), answer.message());
            auto list = taken->recordsOf(answer);
            // The weld comes under "Result" only.
            bool found = answer.resultKey() == "Result" && !list.empty();
            // When no weld is found the caller gets a blank model with "0", not nullptr. Test its
            // id to learn whether the weld exists, since the pointer is null just for a failure
            // code.
            finishHandler(found ? list.front() : std::make_shared<WeldingsModel>(), "0", "");
        },
        std::move(errorHandler), taken);
}

void BaseDataManager::updateWeldingNumber(const std::string& body, UpdateHandler completion,
                                          ErrorHandler errorHandler) {
    update(kUpdateWeldingNumber, body, std::move(completion), std::move(errorHandler));
}

void BaseDataManager::updateWeldingStatus(const std::string& body, UpdateHandler completion,
                                          ErrorHandler errorHandler) {
    update(kUpdateWeldingStatus, body, std::move(completion), std::move(errorHandler));
}

void BaseDataManager::deleteWeldingNumber(const std::string& body, UpdateHandler completion,
                                          ErrorHandler errorHandler) {
    update(kDeleteWeldingNumber, body, std::move(completion), std::move(errorHandler));
}

// ==== Materials ===================================================================

void BaseDataManager::getListMaterials(const std::string& plan, const std::string& pageNum,
                                       const std::string& pageRow, ListHandler<MaterialModel> finishHandler,
                                       ErrorHandler errorHandler) {
    fetchList<MaterialModel>(mainGet(kGetListMaterial, {plan, pageNum, pageRow}),
                             &BaseDataManager::parseMaterialsModel, std::move(finishHandler),
                             std::move(errorHandler));
}

void BaseDataManager::updateMaterialNumber(const std::string& body, UpdateHandler completion,
                                           ErrorHandler errorHandler) {
    update(kUpdateMaterialNumber, body, std::move(completion), std::move(errorHandler));
}

void BaseDataManager::updateMaterialStatus(const std::string& body, UpdateHandler completion,
                                           ErrorHandler errorHandler) {
    update(kUpdateMaterialStatus, body, std::move(completion), std::move(errorHandler));
}

// ==== Parsers =====================================================================

std::shared_ptr<PlanModel> BaseDataManager::parsePlanModel(const json& element) {
    // The plan service spells its keys "ID" and "PlanCode", with capitals, unlike the "id" and
    // "planCode" of the other parsers. The id is stored in 32 bits, so it has to fit that range.
    auto plan = std::make_shared<PlanModel>();
    plan->setMId(static_cast<int32_t>(NSDictionary::tvl_integerForKey(element, "ID")));
    plan->setMTitle(valueText(element, "PlanCode"));
    return plan;
}

// Also the first step of parseCableModel, so a key changed here changes for cable lines as well.
std::shared_ptr<PointsModel> BaseDataManager::parsePointsModel(const json& element) {
    auto point = std::make_shared<PointsModel>();
    point->setID(valueText(element, "id"));
    point->setAction(valueText(element, "action"));
    point->setIsNextPage(valueText(element, "isNextPage"));
    point->setName(valueText(element, "name"));
    point->setPlans(valueText(element, "plans"));
    return point;
}

std::shared_ptr<PointsModel> BaseDataManager::parseCableModel(const json& element) {
    auto line = parsePointsModel(element);
    line->setCode(valueText(element, "code"));
    line->setStarAddress(valueText(element, "startAddress"));
    line->setEndAddress(valueText(element, "endAddress"));
    line->setCabType(valueText(element, "cabType"));
    return line;
}

// Maps the service's start and end to the model's first and last point: "startAddress" becomes the
// first position and "startIndex" the first index, and the "end" keys fill the last ones. Indexes
// and the estimated length stay text.
std::shared_ptr<CableAcceptanceModel> BaseDataManager::parseCableAcceptanceModel(const json& object) {
    auto cable = std::make_shared<CableAcceptanceModel>();
    cable->setCableId(valueText(object, "id"));
    cable->setPlanCode(valueText(object, "planCode"));
    cable->setCableName(valueText(object, "name"));
    cable->setCode(valueText(object, "code"));
    cable->setFirstPointPosition(valueText(object, "startAddress"));
    cable->setFirstPointIndex(valueText(object, "startIndex"));
    cable->setLastPointPosition(valueText(object, "endAddress"));
    cable->setLastPointIndex(valueText(object, "endIndex"));
    cable->setCableLengthEstimate(valueText(object, "estimateLength"));
    cable->setNote(valueText(object, "note"));
    return cable;
}

// Starts from the search parser and adds the fields of a full record, so the id, name and plan
// code are read in one place for both kinds of answer.
std::shared_ptr<WeldingsModel> BaseDataManager::parseWeldingsModel(const json& element) {
    auto weld = parseWeldingsSearchModel(element);
    weld->setKelBBntHnCompleted(valueText(element, "kelBBntHnCompleted"));
    weld->setKelBBntVtCompleted(valueText(element, "kelBBntVtCompleted"));
    weld->setKelNumbWelding(valueText(element, "kelNumbWelding"));
    weld->setVorNumbWelding(valueText(element, "vorNumbWelding"));
    weld->setNextPageNum(valueText(element, "nextPageNum"));
    weld->setNote(valueText(element, "note"));
    weld->setStatus(valueText(element, "status"));
    weld->setTitle(valueText(element, "title"));
    return weld;
}

std::shared_ptr<WeldingsModel> BaseDataManager::parseWeldingsSearchModel(const json& element) {
    auto weld = std::make_shared<WeldingsModel>();
    weld->setID(valueText(element, "id"));
    weld->setName(valueText(element, "name"));
    weld->setPlanCode(valueText(element, "planCode"));
    return weld;
}

// For the issued quantity the presence of the key decides, not its value: a record with a blank
// "numbZANOut" and "numbQEMOut" of 5 gives a blank quantity, because the older key is read just
// when the newer one is absent.
std::shared_ptr<MaterialModel> BaseDataManager::parseMaterialsModel(const json& element) {
    auto material = std::make_shared<MaterialModel>();
    material->setID(valueText(element, "id"));
    material->setPlanCode(valueText(element, "planCode"));
    material->setCode(valueText(element, "code"));
    material->setName(valueText(element, "name"));
    material->setStatus(valueText(element, "status"));
    // The issued quantity: "numbZANOut", or the older "numbQEMOut".
    material->setNumZANOut(element.is_object() && element.contains("numbZANOut") ? valueText(element, "numbZANOut")
                                                                                 : valueText(element, "numbQEMOut"));
    material->setNumVORInput(valueText(element, "numbVORInput"));
    material->setNumKELConfirm(valueText(element, "numbKELConfirm"));
    material->setUnit(valueText(element, "unit"));
    material->setVORCompleted(valueText(element, "vorCompleted"));
    material->setKELCompleted(valueText(element, "kelCompleted"));
    material->setTitle(valueText(element, "title"));
    material->setNote(valueText(element, "note"));
    material->setIsNextPage(valueText(element, "isNextPage"));
    // Three separate pairs of mac and serial follow: one for Vor, one for Kel and one without a
    // suffix. None stands in for another when it is blank.
    material->setMacVor(valueText(element, "macVor"));
    material->setSeriVor(valueText(element, "seriVor"));
    material->setMacKel(valueText(element, "macKel"));
    material->setSeriKel(valueText(element, "seriKel"));
    material->setMac(valueText(element, "mac"));
    material->setSeri(valueText(element, "seri"));
    return material;
}

// Turns the "images" text into a vector with one entry for each slot key, in the order of
// kSlotKeys. The size does not depend on the input, so callers can index by slot; slots without a
// matching photograph keep their default value.
std::vector<AcceptancePhotoSlot> BaseDataManager::parseImageSlots(const std::string& images) {
    std::vector<AcceptancePhotoSlot> slots(AcceptanceModel::kSlotKeys.size());
    // Works on a copy in which single quotes become double, as JSON accepts no others:
    // [{'title':'A'}] becomes [{"title":"A"}]. Text that already has double quotes passes
    // unchanged.
    std::string text = images;
    for (auto& c : text)
        if (c == '\'') c = '"';
    // Text that cannot be parsed becomes a JSON null, fails the array test and leaves the slots
    // unfilled. The rest of the acceptance is still read.
    json list = BoundedJSON::parse(text).value_or(json());
    if (!list.is_array()) return slots;
    for (const auto& entry : list) {
        if (!entry.is_object()) continue;
        // The title decides the slot, not the position in the list. A title equal to no key is
        // dropped, and of two entries with the same title the later one replaces the earlier.
        auto photo = std::make_shared<LinkImageModel>();
        photo->setLink(valueText(entry, "link"));
        photo->setTitle(valueText(entry, "title"));
        for (size_t slot = 0; slot < slots.size(); ++slot)
            if (photo->title() == AcceptanceModel::kSlotKeys[slot]) slots[slot] = photo;
    }
    return slots;
}

std::shared_ptr<AcceptanceModel> BaseDataManager::parseAcceptanceModel(const json& object) {
    auto model = std::make_shared<AcceptanceModel>();
    model->setBranchID(valueText(object, "branchID"));
    model->setCreateBy(valueText(object, "createBy"));
    model->setCreateDate(valueText(object, "createDate"));
    model->set_id(valueText(object, "id"));
    // The images arrive as text holding a list, not as a nested list. Both forms are kept: the raw
    // text and the slots parsed from it. When the text is blank, "<null>" included, neither setter
    // runs and the model keeps its initial values.
    std::string images = valueText(object, "images");
    if (!images.empty()) {
        model->setImages(images);
        model->setMArrayImage(parseImageSlots(images));
    }
    // The position stays one text and the power stays text as well; nothing is converted or
    // range-checked while reading.
    model->setLatlng(valueText(object, "latlng"));
    model->setNote(valueText(object, "note"));
    model->setPlanCode(valueText(object, "planCode"));
    model->setPopName(valueText(object, "popName"));
    model->setPower(valueText(object, "power"));
    model->setTdName(valueText(object, "tdName"));
    return model;
}
