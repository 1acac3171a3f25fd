// Backbone routes: names, pages of segments and pillars, details and cores.
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;

// Looks up name entries by sending `text` first and `CabLayer` second. The operation name sent is
// "AutoNameListRingTruc", without the "Get" of this method, so renaming the method must leave that
// string alone.
void ObjectProxy::GetAutonameListRingTruc(const std::string& text, const std::string& CabLayer,
                                          ListCompletion<ListNameRingTrucRecord> completion,
                                          ErrorHandler errorHandler) {
    // `completion` is passed to both the accepting and the refusing handler, so it must not be
    // moved into either: C++ leaves the order of argument evaluation open, and the other handler
    // could receive an emptied callback. `errorHandler` has one use and can be moved.
    httpGet("AutoNameListRingTruc", {text, CabLayer}, AnswerPattern::direct,
            acceptList<ListNameRingTrucRecord>(completion, ParseRecord::parseListNameRingTrucRecord,
                                               SuccessMessage::envelope),
            refuseList<ListNameRingTrucRecord>(completion), std::move(errorHandler));
}

// Asks for one page of a route's cable segments. `PageNum` is neither checked nor adjusted here,
// so the caller owns the numbering and the loop over pages.
void ObjectProxy::GetRouteCableByID(const std::string& routeId, int PageNum,
                                    ListCompletion<RouterCableByIDRecord> completion, ErrorHandler errorHandler) {
    // The page travels as decimal text after the route id: route "15" and page 2 give the
    // arguments {"15", "2"}.
    httpGet("GetRouteCableByID", {routeId, std::to_string(PageNum)}, AnswerPattern::direct,
            acceptList<RouterCableByIDRecord>(completion, ParseRecord::parseRouterCableByIDRecord,
                                              SuccessMessage::envelope),
            refuseList<RouterCableByIDRecord>(completion), std::move(errorHandler));
}

// Paged like GetRouteCableByID, but the rows are devices and the operation name ends in "ByID",
// which this method's name does not.
void ObjectProxy::GetDeviceRouteCable(const std::string& routeId, int PageNum,
                                      ListCompletion<DeviceRouteCableRecord> completion, ErrorHandler errorHandler) {
    httpGet("GetDeviceRouteCableByID", {routeId, std::to_string(PageNum)}, AnswerPattern::direct,
            acceptList<DeviceRouteCableRecord>(completion, ParseRecord::parseDeviceRouteCableRecord,
                                               SuccessMessage::envelope),
            refuseList<DeviceRouteCableRecord>(completion), std::move(errorHandler));
}

// Details of a single segment, so the record forms of the handlers are used and `completion` takes
// one record rather than a list.
void ObjectProxy::GetRouteCableInfo(const std::string& segmentId, RecordCompletion<RouteCableInfoRecord> completion,
                                    ErrorHandler errorHandler) {
    httpGet("GetRouteCableInfo", {segmentId}, AnswerPattern::direct,
            acceptRecord<RouteCableInfoRecord>(completion, ParseRecord::parseRouteCableInfoRecord,
                                               SuccessMessage::envelope),
            refuseRecord<RouteCableInfoRecord>(completion), std::move(errorHandler));
}

// Takes a pillar id, not a segment id. Both are plain strings, so the compiler cannot catch a
// mix-up.
void ObjectProxy::GetPillarRouteCableInfo(const std::string& pillarId,
                                          RecordCompletion<PillarRouteCableInfoRecordNew> completion,
                                          ErrorHandler errorHandler) {
    httpGet("GetPillarRouteCableInfo", {pillarId}, AnswerPattern::direct,
            acceptRecord<PillarRouteCableInfoRecordNew>(completion, ParseRecord::parsePillarRouteCableInfoRecord,
                                                        SuccessMessage::envelope),
            refuseRecord<PillarRouteCableInfoRecordNew>(completion), std::move(errorHandler));
}

// Single-record request keyed by device id; its result type is separate from the list rows of
// GetDeviceRouteCable.
void ObjectProxy::GetDeviceRouteCableInfo(const std::string& deviceId,
                                          RecordCompletion<DeviceRouteCableInfoRecordNew> completion,
                                          ErrorHandler errorHandler) {
    httpGet("GetDeviceRouteCableInfo", {deviceId}, AnswerPattern::direct,
            acceptRecord<DeviceRouteCableInfoRecordNew>(completion, ParseRecord::parseDeviceRouteCableInfoRecord,
                                                        SuccessMessage::envelope),
            refuseRecord<DeviceRouteCableInfoRecordNew>(completion), std::move(errorHandler));
}

// Lists the cores for a segment id, using the same record type and parser as GetCoreCableInfo.
void ObjectProxy::GetCoreRouteCableInfo(const std::string& segmentId, ListCompletion<CoreRouteCableRecord> completion,
                                        ErrorHandler errorHandler) {
    httpGet("GetCoreRouteCableInfo", {segmentId}, AnswerPattern::direct,
            acceptList<CoreRouteCableRecord>(completion, ParseRecord::parseCoreRouteCableRecord,
                                             SuccessMessage::envelope),
            refuseList<CoreRouteCableRecord>(completion), std::move(errorHandler));
}

// Same result as GetCoreRouteCableInfo but keyed by cable id; a change to
// parseCoreRouteCableRecord reaches both calls.
void ObjectProxy::GetCoreCableInfo(const std::string& cableId, ListCompletion<CoreRouteCableRecord> completion,
                                   ErrorHandler errorHandler) {
    httpGet("GetCoreCableInfo", {cableId}, AnswerPattern::direct,
            acceptList<CoreRouteCableRecord>(completion, ParseRecord::parseCoreRouteCableRecord,
                                             SuccessMessage::envelope),
            refuseList<CoreRouteCableRecord>(completion), std::move(errorHandler));
}
