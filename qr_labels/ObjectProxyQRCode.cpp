// The QR label operations of the main web service.
#include "qr_labels/ObjectProxyQRCode.h"

#include "foundation/registries/ShareData.h"
#include "objects/ObjectProxyReaders.h"
#include "qr_labels/QRCodeRecords.h"

std::shared_ptr<ObjectProxyQRCode> ObjectProxyQRCode::shared() {
    return ShareData::instance()->shared<ObjectProxyQRCode>();
}

// Puts the three values into the path as escaped segments and gives the same completion to the
// accept and the refuse reader, so the caller hears through one callback whether the service
// accepts or refuses. This is why completion is passed on without a move, while errorHandler, used
// once, is moved.
void ObjectProxyQRCode::qrCode_searchObjectByName(const std::string& name, const std::string& Type,
                                                  const std::string& CabType,
                                                  ListCompletion<QRCodeSearchRecord> completion,
                                                  ErrorHandler errorHandler) {
    // The order here becomes the order of the path segments, so it must stay name, Type, CabType.
    std::vector<PathArgument> arguments = {
        {name, SlashRule::escaped}, {Type, SlashRule::escaped}, {CabType, SlashRule::escaped}};
    httpGetWithRules("QRCode_SearchObjectName", arguments, AnswerPattern::envelopeRequired,
                     ObjectProxyReaders::acceptList<QRCodeSearchRecord>(completion, QRCodeSearchRecord::parse,
                                                                        ObjectProxyReaders::SuccessMessage::empty),
                     ObjectProxyReaders::refuseList<QRCodeSearchRecord>(completion), std::move(errorHandler));
}

// Sends page and rows as they come, with no check of their form or range, and has parseHistory
// turn the elements of the answer into records.
void ObjectProxyQRCode::qrCode_GetHistoryByUser(const std::string& page, const std::string& rows,
                                                ListCompletion<QRCodeRecord> completion, ErrorHandler errorHandler) {
    httpGet("QRCode_GetHistoryByUser", {page, rows}, AnswerPattern::direct,
            ObjectProxyReaders::acceptList<QRCodeRecord>(completion, QRCodeRecord::parseHistory,
                                                         ObjectProxyReaders::SuccessMessage::empty),
            ObjectProxyReaders::refuseList<QRCodeRecord>(completion), std::move(errorHandler));
}

void ObjectProxyQRCode::qrCode_UpdateInfo(const std::string& code, const std::string& copyNum, const std::string& type,
                                          const std::string& cabType, MessageCompletion completion,
                                          ErrorHandler errorHandler) {
    // An ordered_json keeps the keys in the order written, where a plain json object would sort
    // them by name. The values go out as JSON strings, so two copies are sent as "2".
    nlohmann::ordered_json body = {{"code", code}, {"copyNum", copyNum}, {"type", type}, {"cabType", cabType}};
    httpPost("QRCode_UpdateInfo", jsonBody(body), AnswerPattern::envelopeRequired,
             ObjectProxyReaders::acceptStatus(completion), ObjectProxyReaders::refuseMessage(completion),
             std::move(errorHandler));
}
