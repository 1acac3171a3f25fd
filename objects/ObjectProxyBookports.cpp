// Bookports: free ports, branches and sales persons, booking and release.
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {
// Makes the element parser for the four lists here, which share one record type but carry the name
// under different keys: "Port", "BranchName" or "Name".
std::function<std::shared_ptr<BookPortRecord>(const json&)> bookPortReader(const std::string& nameKey) {
    // The key is captured by value because the parser outlives the temporary string made from the
    // literal at the call; a reference would dangle.
    return [nameKey](const json& element) { return ParseRecord::parseBookPortRecord(element, nameKey); };
}
}  // namespace

void ObjectProxy::GetPortFreeRealList_ADSL(const std::string& tdName, const std::string& /*cabType*/,
                                           ListCompletion<BookPortRecord> completion, ErrorHandler errorHandler) {
    // The TD name goes unchanged: a "/" of it travels escaped inside the one
    // segment, never as a separator nor as the "@" of the other lookups.
    auto request = BaseOperation::initHttpGET("GetListPortFreeReal_ADSL/" + PathBuilder::encodeSegment(tdName));
    // The completion is copied into both the accepting and the refusing handler, so neither may
    // move it; the error handler has one destination and is moved.
    readAnswerOf(request, AnswerPattern::direct,
                 acceptList<BookPortRecord>(completion, bookPortReader("Port"), SuccessMessage::empty),
                 refuseList<BookPortRecord>(completion), std::move(errorHandler), retainAs<ObjectProxy>());
    // The answer handlers are attached and the request is registered before it starts, so no
    // answer can arrive ahead of them.
    setCallOp(request);
    request->start();
}

void ObjectProxy::GetPortFreeRealList_PON(const std::string& tdName, const std::string& /*cabType*/,
                                          ListCompletion<BookPortRecord> completion, ErrorHandler errorHandler) {
    // Here the name falls under the path table's "@" rule: "A/1" travels as "A@1", where the ADSL
    // lookup above sends "A%2F1".
    httpGet("GetListPortFreeReal_PON", {tdName}, AnswerPattern::direct,
            acceptList<BookPortRecord>(completion, bookPortReader("Port"), SuccessMessage::empty),
            refuseList<BookPortRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetBranchList(const std::string& /*text*/, ListCompletion<BookPortRecord> completion,
                                ErrorHandler errorHandler) {
    // With no arguments the text cannot narrow the answer, so a caller that wants matches must
    // filter the rows itself.
    httpGet("GetBranchList", {}, AnswerPattern::direct,
            acceptList<BookPortRecord>(completion, bookPortReader("BranchName"), SuccessMessage::empty),
            refuseList<BookPortRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetSaleList(const std::string& branchId, ListCompletion<BookPortRecord> completion,
                              ErrorHandler errorHandler) {
    httpGet("GetSaleList", {branchId}, AnswerPattern::direct,
            acceptList<BookPortRecord>(completion, bookPortReader("Name"), SuccessMessage::empty),
            refuseList<BookPortRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetBookPort_ADSL(const std::string& tdName, const std::string& portID,
                                   const std::string& TypeSevice, const std::string& ContractName,
                                   const std::string& BranchID, const std::string& SaleName,
                                   MessageCompletion completion, ErrorHandler errorHandler) {
    // ordered_json keeps the keys in the order they are assigned; plain json would sort them and
    // put "BranchID" first. The keys are the names the service is sent, "TypeSevice" and the
    // lower-case "portID" included, so changing a spelling changes the request.
    ordered_json body;
    body["TDName"] = tdName;
    body["portID"] = portID;
    body["TypeSevice"] = TypeSevice;
    body["ContractName"] = ContractName;
    body["BranchID"] = BranchID;
    body["SaleName"] = SaleName;
    httpPost("GetBookPort_ADSL", jsonBody(body), AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::GetBookPort_PON(const std::string& PortID, const std::string& ContractName,
                                  const std::string& Devicename, const std::string& Employee,
                                  MessageCompletion completion, ErrorHandler errorHandler) {
    // JSON keys are case-sensitive: this body has "PortID" where the ADSL one has "portID", so the
    // two cannot share one builder as they stand.
    ordered_json body;
    body["PortID"] = PortID;
    body["ContractName"] = ContractName;
    body["Devicename"] = Devicename;
    body["Employee"] = Employee;
    httpPost("GetBookPort_PON", jsonBody(body), AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}

void ObjectProxy::GetDestroyBookPort(const std::string& CabType, const std::string& RegCode,
                                     MessageCompletion completion, ErrorHandler errorHandler) {
    // The release is addressed by registration code and names no port: type "2" with code "R1"
    // sends {"CabType":"2","RegCode":"R1"}. Neither value is checked here, so an empty code is
    // sent as "".
    ordered_json body;
    body["CabType"] = CabType;
    body["RegCode"] = RegCode;
    httpPost("DestroyBookPort", jsonBody(body), AnswerPattern::direct, acceptStatus(completion),
             refuseMessage(completion), std::move(errorHandler));
}
