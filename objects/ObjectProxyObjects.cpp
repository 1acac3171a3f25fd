// Objects: search by name or radius, and the object popup's lookups.
#include "objects/ObjectProxy.h"
#include "objects/ObjectProxyReaders.h"

using namespace ObjectProxyReaders;

// Looks up objects by name or by radius and hands the answer over as names, parsed records or raw
// JSON. Each method sends its arguments as positional values and pairs a reader with the refusal
// handler of the same completion type, so one callback hears both outcomes. A refusal brings no
// result, whereas an accepted answer without usable data still brings an empty one. The methods
// keep no state and can be called in any order.
void ObjectProxy::getNameList(const std::string& text, const std::string& capType, const std::string& objectType,
                              TextListCompletion completion, ErrorHandler errorHandler) {
    // Each name is taken as the answer is read: a long list never stands as
    // a JSON tree beside its names.
    httpGet("AutoNameList", {text, capType, objectType}, AnswerPattern::direct,
            acceptTextList(completion, "ObjectName", SuccessMessage::empty), refuseTextList(completion),
            std::move(errorHandler));
}

void ObjectProxy::getObjectByName(const std::string& name, const std::string& cabType, const std::string& objectType,
                                  RecordCompletion<ObjectRecord> completion, ErrorHandler errorHandler) {
    // An accepted answer whose "Result" is no object still gives the parser an empty object {}, so
    // success alone does not prove that the object was found. The message is "" even if the answer
    // carried one.
    httpGet("GetObjectByName", {name, cabType, objectType}, AnswerPattern::direct,
            acceptRecord<ObjectRecord>(completion, ParseRecord::parseObjectRecord, SuccessMessage::empty),
            refuseRecord<ObjectRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::getObjectSurveyByRadius(const std::string& radius, const std::string& latLng,
                                          const std::string& cabType, ListCompletion<ObjectRecord> completion,
                                          ErrorHandler errorHandler) {
    // Rows are parsed while the answer is read. Without a list under "Result" the completion gets
    // an empty list and "0", while a refusal gives no list at all; past the record budget only the
    // error callback runs.
    httpGet("GetObjectSurveyByRadius", {radius, latLng, cabType}, AnswerPattern::direct,
            acceptList<ObjectRecord>(completion, ParseRecord::parseObjectRecord, SuccessMessage::empty),
            refuseList<ObjectRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::getTDPONInfo(const std::string& name, RecordCompletion<TDPonRecord> completion,
                               ErrorHandler errorHandler) {
    // From here on, the record lookups pass the answer's own message along with "0", where
    // getObjectByName passes an empty text.
    httpGet("GetTDPONInfo", {name}, AnswerPattern::direct,
            acceptRecord<TDPonRecord>(completion, ParseRecord::parseTDPonRecord, SuccessMessage::envelope),
            refuseRecord<TDPonRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::getTCPONInfo(const std::string& name, RecordCompletion<TCPonRecord> completion,
                               ErrorHandler errorHandler) {
    httpGet("GetTCPONInfo", {name}, AnswerPattern::direct,
            acceptRecord<TCPonRecord>(completion, ParseRecord::parseTCPonRecord, SuccessMessage::envelope),
            refuseRecord<TCPonRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::getTDInfo(const std::string& name, const std::string& cabType, RecordCompletion<TDRecord> completion,
                            ErrorHandler errorHandler) {
    // The TD and TC lookups send the cabType after the name, unlike the two PON lookups above,
    // which send the name alone.
    httpGet("GetTDInfo", {name, cabType}, AnswerPattern::direct,
            acceptRecord<TDRecord>(completion, ParseRecord::parseTDRecord, SuccessMessage::envelope),
            refuseRecord<TDRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::getTCInfo(const std::string& name, const std::string& cabType, RecordCompletion<TCRecord> completion,
                            ErrorHandler errorHandler) {
    httpGet("GetTCInfo", {name, cabType}, AnswerPattern::direct,
            acceptRecord<TCRecord>(completion, ParseRecord::parseTCRecord, SuccessMessage::envelope),
            refuseRecord<TCRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::getPopInfo(const std::string& name, const std::string& cabType,
                             RecordCompletion<PopRecord> completion, ErrorHandler errorHandler) {
    httpGet("GetPopInfo", {name, cabType}, AnswerPattern::direct,
            acceptRecord<PopRecord>(completion, ParseRecord::parsePopRecord, SuccessMessage::envelope),
            refuseRecord<PopRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::GetManchonInfo(const std::string& name, const std::string& CabType,
                                 RecordCompletion<ManchonRecord> completion, ErrorHandler errorHandler) {
    httpGet("GetManchonInfo", {name, CabType}, AnswerPattern::direct,
            acceptRecord<ManchonRecord>(completion, ParseRecord::parseManchonRecord, SuccessMessage::envelope),
            refuseRecord<ManchonRecord>(completion), std::move(errorHandler));
}

void ObjectProxy::getTCDetailNgam(const std::string& name, const std::string& type, DictionaryCompletion completion,
                                  ErrorHandler errorHandler) {
    // Gives the "Result" object unparsed, for the caller to read its keys. Success brings an
    // object, {} if the answer had none, and a refusal brings null JSON, so is_null() tells the
    // two apart.
    httpGet("Ngam_GetObjectInfo", {name, type}, AnswerPattern::sharedCheck, acceptRawObject(completion),
            refuseDictionary(completion), std::move(errorHandler));
}
