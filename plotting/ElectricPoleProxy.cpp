/*
 * Turns calls about electric poles and near-by project points into HTTP requests and hands the
 * parsed answers to the caller's completion. A load or a change names an Operation, wireOf looks
 * up how it is sent, makeRequest builds the request, and send or sendPointSearch attaches the
 * handlers and starts it. The arguments travel as a plain list of strings matched by position, so
 * their order must agree with the table row. Loads that can be stopped are also held in
 * poleLoadOp_ or pointSearchOp_, which keep fills and cancelOnMain empties. Handlers and slot must
 * be in place before a request starts.
 */
#include "plotting/ElectricPoleProxy.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/records/RecordReaders.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/PathBuilder.h"
#include "objects/AnswerPatterns.h"
#include "objects/ObjectProxyReaders.h"
#include "objects/ParseRecord.h"
#include "platform/core/Dispatch.h"

using nlohmann::json;
using namespace ObjectProxyReaders;

std::shared_ptr<ElectricPoleProxy> ShareData::epProxy() { return shared<ElectricPoleProxy>(); }

// Names the calls inside the program; the values themselves are not sent. A new entry needs a row
// in wireOf, or its first use throws. Two entries may share one service name and differ in their
// fixed segment or body keys, as polesNearByAddress and polesNearBy do.
enum class ElectricPoleProxy::Operation {
    regions,
    branches,
    poleFunctions,
    poleManages,
    poleStatuses,
    voltages,
    poleTypes,
    materials,
    shapes,
    heights,
    poleNames,
    objectKinds,
    importPole,
    addPole,
    updatePole,
    deletePole,
    polesOfBranch,
    poleDetail,
    polesNearByAddress,
    polesNearBy,
    pointsNearByAddress,
    pointsWithinRadius,
};

namespace {

using Operation = ElectricPoleProxy::Operation;

// The list of point sets in a point search's result object.
constexpr const char* kNearPointsKey = "listObj";

// Tells keep which member holds the request so that a stop method can reach it later. A request
// with none is not held by the proxy and cannot be cancelled through it.
enum class Slot { none, poleLoad, pointSearch };

// How one operation goes on the wire.
struct Wire {
    // Compared with "GET" only: makeRequest sends any other value as a POST.
    const char* method;
    // For a GET this is the start of the path, for a POST the whole of it. It is used as written,
    // without passing through encodeSegment.
    const char* name;
    // GET: path segments before the caller's arguments.
    std::vector<std::string> fixedArguments;
    // POST: the keys the caller's arguments are sent under, in order; none:
    // the one argument is the body itself.
    std::vector<std::string> bodyKeys;
    // This member and the next have defaults, so a table row may end after the body keys.
    Slot slot = Slot::none;
    // The body goes to the request log (pole documents and positions carry
    // nothing secret).
    bool logsBody = false;
};

// The table is built once, on the first call, and lives until the program ends, so callers may
// hold on to the returned reference.
const Wire& wireOf(Operation operation) {
    // Each row follows the member order of Wire: method, name, fixed segments, body keys, slot,
    // log flag. In the addPole row both lists are empty, so no keys are applied and the caller's
    // text becomes the body.
    static const std::map<Operation, Wire> table = {
        {Operation::regions, {"GET", "MapGetRegionByUser", {}, {}}},
        {Operation::branches, {"GET", "GetBranchList", {}, {}}},
        {Operation::poleFunctions, {"GET", "PowerPole_GetTypeList", {"chucnangcot"}, {}}},
        {Operation::poleManages, {"GET", "PowerPole_GetTypeList", {"donviquanly"}, {}}},
        {Operation::poleStatuses, {"GET", "PowerPole_GetTypeList", {"tinhtrangcot"}, {}}},
        {Operation::voltages, {"GET", "PowerPole_GetTypeList", {"dienap"}, {}}},
        {Operation::poleTypes, {"GET", "PowerPole_GetTypeList", {"loaicot"}, {}}},
        {Operation::materials, {"GET", "PowerPole_GetTypeList", {"chatlieucot"}, {}}},
        {Operation::shapes, {"GET", "PowerPole_GetTypeList", {"hinhdang"}, {}}},
        {Operation::heights, {"GET", "PowerPole_GetTypeList", {"chieucaocot"}, {}}},
        {Operation::poleNames, {"GET", "PowerPole_SearchByName", {}, {}}},
        {Operation::objectKinds, {"GET", "PowerPole_Search_Oject", {}, {}}},
        {Operation::importPole, {"POST", "PowerPole_Import", {}, {}}},
        {Operation::addPole, {"POST", "PowerPole_Add_V2", {}, {}, Slot::none, true}},
        {Operation::updatePole, {"POST", "PowerPole_Update_V2", {}, {}, Slot::none, true}},
        {Operation::deletePole, {"POST", "PowerPole_Delete_V2", {}, {"objectID"}, Slot::none, true}},
        {Operation::polesOfBranch, {"GET", "PowerPole_LoadByBranch", {}, {}}},
        {Operation::poleDetail, {"GET", "PowerPole_Detail_V2", {}, {}}},
        {Operation::polesNearByAddress,
         {"POST", "PowerPole_LoadNearBy", {}, {"latlng", "city"}, Slot::poleLoad, true}},
        {Operation::polesNearBy,
         {"POST", "PowerPole_LoadNearBy", {}, {"latlng", "city", "district", "ward"}, Slot::poleLoad, true}},
        {Operation::pointsNearByAddress,
         {"POST", "Project_GetNearBy", {}, {"latlng", "city", "district", "ward"}, Slot::pointSearch, true}},
        {Operation::pointsWithinRadius,
         {"POST", "Project_GetNearBy", {}, {"branchId", "districtId", "radius", "lat", "lng"}, Slot::pointSearch}},
    };
    // Throws std::out_of_range for an operation without a row, so a forgotten row shows up at once
    // and does not go out as an empty request.
    return table.at(operation);
}

}  // namespace

ElectricPoleProxy::ElectricPoleProxy() = default;

// ==== Requests ===============================================================

std::shared_ptr<BaseOperation> ElectricPoleProxy::makeRequest(Operation operation,
                                                              const std::vector<std::string>& arguments) const {
    // The request is only built here, not started: the callers still have to attach their handlers
    // to it.
    const Wire& wire = wireOf(operation);
    std::shared_ptr<BaseOperation> request;
    // Wrapped in std::string so that the characters are compared; comparing the bare pointers
    // would not be reliable.
    if (std::string(wire.method) == "GET") {
        std::string path = wire.name;
        // Fixed segments come before the caller's. Operation::voltages without arguments gives
        // "PowerPole_GetTypeList/dienap". Segments are encoded one by one, so the slashes that
        // join them stay separators.
        for (const auto& segment : wire.fixedArguments) path += "/" + PathBuilder::encodeSegment(segment);
        for (const auto& segment : arguments) path += "/" + PathBuilder::encodeSegment(segment);
        request = BaseOperation::initHttpGET(path);
    } else if (wire.bodyKeys.empty()) {
        // The first argument goes out unchanged as the body and further ones are ignored. Without
        // arguments the body is empty.
        request = BaseOperation::initHttpPOST(wire.name, arguments.empty() ? std::string() : arguments.front());
    } else {
        // An ordered object writes its keys in the order they were added, which is the order in
        // the table; the plain json type would sort them by name.
        nlohmann::ordered_json body = nlohmann::ordered_json::object();
        // Keys and values are paired by position up to the shorter list, so a key without an
        // argument is left out. Every value is sent as a JSON string, even a radius: deletePole
        // with "15" gives {"objectID":"15"}.
        for (size_t i = 0; i < wire.bodyKeys.size() && i < arguments.size(); ++i) body[wire.bodyKeys[i]] = arguments[i];
        request = BaseOperation::initHttpPOST(wire.name, writer().stringWithObject(body));
    }
    request->setLogsBody(wire.logsBody);
    return request;
}

// Replacing a held request does not cancel it; the slot just lets go of it, and a later stop
// reaches the newest one only. A finished request stays in its slot until it is replaced or a stop
// takes it out.
void ElectricPoleProxy::keep(Operation operation, const std::shared_ptr<BaseOperation>& request) {
    switch (wireOf(operation).slot) {
        case Slot::poleLoad:
            poleLoadOp_ = request;
            return;
        case Slot::pointSearch:
            pointSearchOp_ = request;
            return;
        case Slot::none:
            return;
    }
}

// The common path for calls whose answer goes to one reader. The start comes last: a request
// started sooner could finish before its handlers are attached, or run before a stop can find it
// in its slot.
void ElectricPoleProxy::send(Operation operation, const std::vector<std::string>& arguments,
                             ObjectProxy::AnswerReader onAccepted, ObjectProxy::RefusalHandler onRefused,
                             ErrorHandler errorHandler) {
    auto request = makeRequest(operation, arguments);
    // The readers need nothing of the client, so a load kept in a slot does
    // not keep the client alive.
    ObjectProxy::readAnswerOf(request, AnswerPattern::direct, std::move(onAccepted), std::move(onRefused),
                              std::move(errorHandler));
    keep(operation, request);
    request->start();
}

// Like send, but with its own completion handler, because the caller receives the whole result
// object while its point list is gathered separately. The handler holds the proxy weakly, so a
// pending search does not keep it alive.
void ElectricPoleProxy::sendPointSearch(Operation operation, const std::vector<std::string>& arguments,
                                        DictionaryCompletion completion, ErrorHandler errorHandler) {
    auto request = makeRequest(operation, arguments);
    std::weak_ptr<ElectricPoleProxy> weak = retainAs<ElectricPoleProxy>();
    // The completion is copied here and not moved, since the handler below needs it too.
    ObjectProxy::RefusalHandler refuse = refuseDictionary(completion);
    // The point sets near by ("listObj" of the result object) are a list
    // like any other: taken as they are read, within the record budget.
    auto points = std::make_shared<ListBudget::ListValuesTaken<json>>([](const json& element) { return element; },
                                                                       sizeof(json::object_t));
    // The collector must know the list's key before any data is read. The same key is used again
    // for takeAll and takenUnder, so all three have to agree.
    points->placeAt({"ResponseResult", "Result"}, {kNearPointsKey});
    // Capturing points by shared pointer keeps the collector alive until the answer is in;
    // checkAnswer receives only a raw pointer to it.
    request->setCompletionHandler([weak, points, completion, refuse, errorHandler](const std::vector<uint8_t>& data,
                                                                                const NSHTTPURLResponse& response) {
        // The lock keeps the proxy alive for the rest of the handler. If it is already gone, the
        // answer is dropped and neither the completion nor the error handler is called.
        auto self = weak.lock();
        if (!self) return;
        auto answer = self->checkAnswer(data, response, refuse, errorHandler, points.get());
        // checkAnswer was given the refusal and error handlers, so an empty answer simply ends the
        // work here.
        if (!answer) return;
        // This is a copy, so replacing the list below leaves the answer untouched. A result that
        // is null or an array becomes {}, and the completion therefore receives an object in every
        // case.
        json result = answer->result().is_object() ? answer->result() : json::object();
        auto list = result.find(kNearPointsKey);
        // A missing list, or a value that is not an array, is passed on as it came.
        if (list != result.end() && list->is_array()) {
            // A result under "Results" was read whole: its list is counted now.
            bool readWhole = std::any_of(list->begin(), list->end(), [](const json& e) { return e.is_object(); });
            // takeAll runs only if at least one element is an object; for an empty list it is
            // skipped and the collector's own content is used. When it returns false, the caller
            // gets the over-budget error and no completion.
            if (readWhole && !points->takeAll(kNearPointsKey, *list)) {
                fail(errorHandler, answerOverBudgetError());
                return;
            }
            *list = json(points->takenUnder(kNearPointsKey));
        }
        // "0" is the status handed over with an accepted answer, the same as in
        // getElectricPoleDetailByObjectId.
        if (completion) completion(result, "0", answer->message());
    });
    // The check lets a caller pass an empty error handler.
    request->setErrorHandler([errorHandler](const NSError& error) {
        if (errorHandler) errorHandler(error);
    });
    keep(operation, request);
    request->start();
}

// Bypasses the table: the text is used as given, without encoding, slot or log setting. The
// request comes back unstarted, and the caller has to attach handlers and start it.
std::shared_ptr<BaseOperation> ElectricPoleProxy::httpGet(const std::string& fullUrl) const {
    return BaseOperation::initHttpGET(fullUrl);
}

// ==== Lists ==================================================================

void ElectricPoleProxy::getRegionByUser(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler) {
    // The keys here are "ID" and "Name", while the type lists use "id" and "name". JSON keys are
    // case-sensitive, so the two parsers cannot be swapped.
    auto region = [](const json& item) { return ProjectObjRecord::parseWithKeys(item, "ID", "Name"); };
    send(Operation::regions, {}, acceptList<ProjectObjRecord>(completion, region, SuccessMessage::envelope),
         refuseList(completion), std::move(errorHandler));
}

// The completion is given to both the accepting and the refusing side, so it is not moved.
// Arguments are evaluated in no fixed order, and a move into one could leave the other with an
// empty function.
void ElectricPoleProxy::GetBranchList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler) {
    send(Operation::branches, {}, acceptList<ProjectObjRecord>(completion, parseBranchListRecord, SuccessMessage::empty),
         refuseList(completion), std::move(errorHandler));
}

// Serves the lists that differ only in the fixed segment of their table row, so no arguments are
// passed. Operation::heights, for example, asks for "PowerPole_GetTypeList/chieucaocot".
void ElectricPoleProxy::getTypeList(Operation operation, ListCompletion<ProjectObjRecord> completion,
                                    ErrorHandler errorHandler) {
    send(operation, {},
         acceptList<ProjectObjRecord>(completion, parsePowerPoleTypeListRecord, SuccessMessage::empty),
         refuseList(completion), std::move(errorHandler));
}

void ElectricPoleProxy::GetPoleFunctionList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler) {
    getTypeList(Operation::poleFunctions, std::move(completion), std::move(errorHandler));
}

void ElectricPoleProxy::GetPoleManageList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler) {
    getTypeList(Operation::poleManages, std::move(completion), std::move(errorHandler));
}

void ElectricPoleProxy::GetPoleStatusList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler) {
    getTypeList(Operation::poleStatuses, std::move(completion), std::move(errorHandler));
}

void ElectricPoleProxy::GetVoltageList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler) {
    getTypeList(Operation::voltages, std::move(completion), std::move(errorHandler));
}

void ElectricPoleProxy::GetPoleTypeList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler) {
    getTypeList(Operation::poleTypes, std::move(completion), std::move(errorHandler));
}

void ElectricPoleProxy::GetMaterialPoleList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler) {
    getTypeList(Operation::materials, std::move(completion), std::move(errorHandler));
}

void ElectricPoleProxy::GetPoleShapeList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler) {
    getTypeList(Operation::shapes, std::move(completion), std::move(errorHandler));
}

void ElectricPoleProxy::GetPoleHeightList(ListCompletion<ProjectObjRecord> completion, ErrorHandler errorHandler) {
    getTypeList(Operation::heights, std::move(completion), std::move(errorHandler));
}

// ==== Searches ===============================================================

void ElectricPoleProxy::searchPowerPoleNameByTextInput(const std::string& text, TextListCompletion completion,
                                                       ErrorHandler errorHandler) {
    // The typed text becomes a single path segment after the service name. The caller gets plain
    // texts taken by the key "name", not records.
    send(Operation::poleNames, {text}, acceptTextList(completion, "name", SuccessMessage::empty),
         refuseTextList(completion), std::move(errorHandler));
}

void ElectricPoleProxy::searchElectricByName(const std::string& name, const std::string& type,
                                             ListCompletion<ElectricPoleSearchModel> completion,
                                             ErrorHandler errorHandler) {
    // The order decides the path: the name is the first segment after the service name and the
    // type the second.
    send(Operation::objectKinds, {name, type},
         acceptList<ElectricPoleSearchModel>(completion, ElectricPoleSearchModel::parseModel, SuccessMessage::empty),
         refuseList(completion), std::move(errorHandler));
}

// ==== Adding, changing, deleting =============================================

void ElectricPoleProxy::sendStatus(Operation operation, const std::vector<std::string>& arguments,
                                   MessageCompletion completion, ErrorHandler errorHandler) {
    // For calls that report only an outcome. The same completion serves accepted and refused
    // answers, so the caller has to tell them apart by what it is given.
    send(operation, arguments, acceptStatus(completion), refuseMessage(completion), std::move(errorHandler));
}

// The text is sent as the body without being parsed or checked, so it must already be complete
// JSON. The parameter hides the json type inside this method. Unlike the add and update calls
// below, the body is not logged.
void ElectricPoleProxy::insertElectricPoleInfo(const std::string& json, MessageCompletion completion,
                                               ErrorHandler errorHandler) {
    sendStatus(Operation::importPole, {json}, std::move(completion), std::move(errorHandler));
}

void ElectricPoleProxy::insertElectricPoleInfo_V2(const std::string& json, MessageCompletion completion,
                                                  ErrorHandler errorHandler) {
    sendStatus(Operation::addPole, {json}, std::move(completion), std::move(errorHandler));
}

// Nothing but this text is sent, so whatever identifies the pole to change has to be in it.
void ElectricPoleProxy::updateElectricPoleInfo(const std::string& json, MessageCompletion completion,
                                               ErrorHandler errorHandler) {
    sendStatus(Operation::updatePole, {json}, std::move(completion), std::move(errorHandler));
}

// Takes a bare id, not a ready body: makeRequest wraps it under "objectID".
void ElectricPoleProxy::deleteElectricPoleInfo(const std::string& poleId, MessageCompletion completion,
                                               ErrorHandler errorHandler) {
    sendStatus(Operation::deletePole, {poleId}, std::move(completion), std::move(errorHandler));
}

// ==== Poles ==================================================================

void ElectricPoleProxy::getElectricPoleListByBranchId(const std::string& branchId,
                                                      ListCompletion<ElectricPoleInfoRecord> completion,
                                                      ErrorHandler errorHandler) {
    // List items are read by parseElectricPoleRecord, which sets five fields only. The full set
    // comes from getElectricPoleDetailByObjectId.
    send(Operation::polesOfBranch, {branchId},
         acceptList<ElectricPoleInfoRecord>(completion, parseElectricPoleRecord, SuccessMessage::empty),
         refuseList(completion), std::move(errorHandler));
}

void ElectricPoleProxy::getElectricPoleDetailByObjectId(const std::string& poleId,
                                                        ListCompletion<ElectricPoleInfoRecord> completion,
                                                        ErrorHandler errorHandler) {
    // The service answers with one object, but the completion expects a list, so the record is
    // wrapped in a list of exactly one.
    auto accept = [completion](const AnswerEnvelope& answer) {
        const json& result = answer.result();
        // A result that is not an object is read as {}, which still yields one record. Callers
        // cannot take an empty list as the sign of a pole that was not found.
        std::vector<std::shared_ptr<ElectricPoleInfoRecord>> detail{
            parseElectricPoleDetailRecord(result.is_object() ? result : json::object())};
        if (completion) completion(std::move(detail), "0", "");
    };
    send(Operation::poleDetail, {poleId}, accept, refuseList(completion), std::move(errorHandler));
}

// Both operations passed here have the poleLoad slot in their rows, which is what lets
// stopGetElectricPoleWithLatlog cancel them.
void ElectricPoleProxy::loadNearBy(Operation operation, const std::vector<std::string>& arguments,
                                   ListCompletion<ElectricPoleInfoRecord> completion, ErrorHandler errorHandler) {
    send(operation, arguments,
         acceptList<ElectricPoleInfoRecord>(completion, parseElectricPoleRecord, SuccessMessage::empty),
         refuseList(completion), std::move(errorHandler));
}

void ElectricPoleProxy::getElectricPoleLoadNearByLatlog(const std::string& latlng, const std::string& Address,
                                                        ListCompletion<ElectricPoleInfoRecord> completion,
                                                        ErrorHandler errorHandler) {
    // The address travels under the key "city". The district and ward keys are absent from this
    // body, not sent as empty texts.
    loadNearBy(Operation::polesNearByAddress, {latlng, Address}, std::move(completion), std::move(errorHandler));
}

void ElectricPoleProxy::getElectricPoleWithLatlog(const std::string& latlng, const std::string& City,
                                                  const std::string& District, const std::string& ward,
                                                  ListCompletion<ElectricPoleInfoRecord> completion,
                                                  ErrorHandler errorHandler) {
    // The values must stay in the order latlng, city, district, ward, because the table's keys are
    // matched to them by position.
    loadNearBy(Operation::polesNearBy, {latlng, City, District, ward}, std::move(completion),
               std::move(errorHandler));
}

// Covers both near-by pole loads, as they share one slot. Point searches are not affected.
void ElectricPoleProxy::stopGetElectricPoleWithLatlog() {
    cancelOnMain(&ElectricPoleProxy::poleLoadOp_);
}

// ==== Project points =========================================================

void ElectricPoleProxy::getChamTapDiemWithLatlog(const std::string& latlng, const std::string& City,
                                                 const std::string& District, const std::string& ward,
                                                 DictionaryCompletion completion, ErrorHandler errorHandler) {
    // This overload takes four texts and the next one five. Both reach the same service, and the
    // body keys tell the two kinds of search apart.
    sendPointSearch(Operation::pointsNearByAddress, {latlng, City, District, ward}, std::move(completion),
                    std::move(errorHandler));
}

void ElectricPoleProxy::getChamTapDiemWithLatlog(const std::string& lat, const std::string& lng,
                                                 const std::string& branchId, const std::string& District,
                                                 const std::string& radius, DictionaryCompletion completion,
                                                 ErrorHandler errorHandler) {
    // The parameters are put into the order of the table's keys, not passed on in their own. With
    // lat "10.5", lng "106.5" and radius "500" the body ends in
    // "radius":"500","lat":"10.5","lng":"106.5". All are strings, so the compiler would not notice
    // a swap.
    sendPointSearch(Operation::pointsWithinRadius, {branchId, District, radius, lat, lng}, std::move(completion),
                    std::move(errorHandler));
}

// Stops whichever of the two point searches was kept last.
void ElectricPoleProxy::stopAPIGetLoadNearTapDiem() {
    cancelOnMain(&ElectricPoleProxy::pointSearchOp_);
}

// The pointer to member picks the slot, so one routine serves both stop methods.
void ElectricPoleProxy::cancelOnMain(std::shared_ptr<BaseOperation> ElectricPoleProxy::*slot) {
    // Only on the main thread, where answers are delivered: a cancel never
    // races the delivery of the same answer.
    if (!RunLoop::main().isMainThread()) {
        // The strong reference keeps the proxy alive until the block has run on the main thread.
        // The slot is read only then, so the block cancels what it holds at that moment, not what
        // it held when the stop was called.
        auto self = retainAs<ElectricPoleProxy>();
        dispatchMainAsync([self, slot] { self->cancelOnMain(slot); });
        return;
    }
    // The slot is emptied before the cancel, so a second stop finds nothing to do. The local
    // pointer keeps the request alive while it is being cancelled.
    if (auto request = std::exchange(this->*slot, nullptr)) request->cancel();
}

// ==== Answer items ===========================================================

std::shared_ptr<ProjectObjRecord> ElectricPoleProxy::parseBranchListRecord(const json& dictionary) {
    return ProjectObjRecord::parseBranchListRecord(dictionary);
}

std::shared_ptr<ProjectObjRecord> ElectricPoleProxy::parsePowerPoleTypeListRecord(const json& dictionary) {
    return ProjectObjRecord::parseWithKeys(dictionary, "id", "name");
}

// Reads the short form used in lists. Fields beyond these five keep what a new record starts with.
std::shared_ptr<ElectricPoleInfoRecord> ElectricPoleProxy::parseElectricPoleRecord(const json& dictionary) {
    auto record = std::make_shared<ElectricPoleInfoRecord>();
    record->setPoleId(RecordReaders::valueText(dictionary, "id"));
    record->setPoleName(RecordReaders::valueText(dictionary, "name"));
    record->setPoleCode(RecordReaders::valueText(dictionary, "code"));
    record->setPoleLatLong(RecordReaders::valueText(dictionary, "latLng"));
    record->setPoleType(RecordReaders::valueText(dictionary, "type"));
    return record;
}

// Works from a table of key and setter, so another text field needs only a row whose setter takes
// a std::string by value. Some keys differ from the field they fill: "locationID" goes to
// setRegionId and "ownerID" to setPoleManageId.
std::shared_ptr<ElectricPoleInfoRecord> ElectricPoleProxy::parseElectricPoleDetailRecord(const json& dictionary) {
    using R = ElectricPoleInfoRecord;
    using Setter = void (R::*)(std::string);
    // The detail's keys in the order the fields are set.
    static const std::pair<const char*, Setter> kFields[] = {
        {"id", &R::setPoleId},
        {"locationID", &R::setRegionId},
        {"branchID", &R::setBranchId},
        {"branchName", &R::setBranch},
        {"code", &R::setPoleCode},
        {"name", &R::setPoleName},
        {"aheadCode", &R::setAheadPoleCode},
        {"functionID", &R::setPoleFunctionId},
        {"functionName", &R::setPoleFunction},
        {"ownerID", &R::setPoleManageId},
        {"ownerName", &R::setPoleManage},
        {"statusID", &R::setPoleStatusId},
        {"statusName", &R::setPoleStatus},
        {"voltageID", &R::setVoltageId},
        {"voltageName", &R::setVoltage},
        {"typeID", &R::setPoleTypeId},
        {"typeName", &R::setPoleType},
        {"materialID", &R::setMaterialPoleId},
        {"materialName", &R::setMaterialPole},
        {"shapeID", &R::setPoleShapeId},
        {"shapeName", &R::setPoleShape},
        {"heightID", &R::setPoleHeightId},
        {"heightName", &R::setPoleHeight},
        {"latLng", &R::setPoleLatLong},
        {"address", &R::setPoleAddress},
        {"images", &R::setPoleImages},
        {"district", &R::setDistrict},
        {"ward", &R::setWard},
        {"street", &R::setStreet},
        {"pop", &R::setPop},
        {"tuCap", &R::setTuCap},
        {"tapDiem", &R::setTapDiem},
        {"truNhapDai", &R::setTruNhapDai},
        {"cotTreoCap", &R::setCotTreoCap},
        {"mayBienApp", &R::setMayBienApp},
        {"mangXong", &R::setMangXong},
        {"ongNgoi", &R::setOngNgoi},
        {"truBangDuong", &R::setTruBangDuong},
    };
    auto record = std::make_shared<R>();
    // The parentheses around the member access are required, because a call binds tighter than the
    // .* operator. truBangDuongList is not in the table, as it has to be split into a list first.
    for (const auto& [key, set] : kFields) ((*record).*set)(RecordReaders::valueText(dictionary, key));
    *record->truBangDuongList() = overPoleList(RecordReaders::valueText(dictionary, "truBangDuongList"));
    return record;
}

// Splits at commas without trimming or dropping anything: "A1, B2,,C3" gives "A1", " B2", "" and
// "C3".
std::vector<std::string> ElectricPoleProxy::overPoleList(const std::string& text) {
    // The lower-case copy serves only the comparison below; the parts are cut from the original
    // text and keep their case.
    std::string lower = text;
    // The unsigned char parameter matters, since std::tolower is undefined for negative values,
    // which bytes of non-ASCII text can have where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // An empty text or a written-out null, in any case, means no entries; without this test ""
    // would give one empty part. Only the whole text is compared, so "null,A1" is still split into
    // "null" and "A1".
    if (lower.empty() || lower == "null" || lower == "(null)" || lower == "<null>") return {};
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        // For "A1,B2" the first comma is at 2, giving "A1", and start moves to 3; the next search
        // finds none and the rest, "B2", is taken. After a trailing comma start equals the length,
        // which substr accepts and answers with an empty part.
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // The test follows the push so that the last part is included. It is the loop's only way
        // out, and it is reached because start moves forward on every pass.
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}
