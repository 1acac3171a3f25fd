// Cables: infrastructure and underground cables, search by name or radius.
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;

void ObjectProxy::getCableHatangInfo(const std::string& cableId, const std::string& capType,
                                     RecordCompletion<CableHaTangRecord> completion, ErrorHandler errorHandler) {
    // The order in the braces is the order of the path segments: id "15" with type "2" gives
    // "GetCableHatangInfo/15/2". Both are strings, so a swap would still compile.
    httpGet("GetCableHatangInfo", {cableId, capType}, AnswerPattern::direct,
            acceptRecord<CableHaTangRecord>(completion, ParseRecord::parseCableHaTangRecord, SuccessMessage::envelope),
            refuseRecord<CableHaTangRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::getCableNgamInfo(const std::string& name, RecordCompletion<CableNgamRecord> completion,
                                   ErrorHandler errorHandler) {
    // The name is the only segment; a "/" in it is sent as "@".
    httpGet("GetCableNgamInfo", {name}, AnswerPattern::direct,
            acceptRecord<CableNgamRecord>(completion, ParseRecord::parseCableNgamRecord, SuccessMessage::envelope),
            refuseRecord<CableNgamRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetSearchCableInfo(const std::string& name, const std::string& CabType,
                                     RecordCompletion<CableLineRecord> completion, ErrorHandler errorHandler) {
    // A cable that was not found can still arrive through the completion as a record, so callers
    // test c_CableID before using it.
    httpGet("SearchCableByName", {name, CabType}, AnswerPattern::direct,
            acceptRecord<CableLineRecord>(completion, ParseRecord::parseCableLineRecord, SuccessMessage::envelope),
            refuseRecord<CableLineRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetCablineSurveyByRadius2(const std::string& radius, const std::string& LatLng,
                                            const std::string& CabType, ListCompletion<CableLineRecord> completion,
                                            ErrorHandler errorHandler) {
    // The centre stays one segment, comma and brackets included. Rows go through the same element
    // parser as the search by name, so a change to that parser affects both operations.
    httpGet("GetCablineSurveyByRadius", {radius, LatLng, CabType}, AnswerPattern::direct,
            acceptList<CableLineRecord>(completion, ParseRecord::parseCableLineRecord, SuccessMessage::envelope),
            refuseList<CableLineRecord>(completion), std::move(errorHandler));
}
