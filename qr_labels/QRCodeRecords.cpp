/*
 * Turns elements of the service's JSON answers into records and builds the text that a QR image
 * carries. Both parsers read their keys through ParseRecord::text, so numbers such as the page
 * count are kept as texts, and the proxy applies them to the elements of an answer.
 */
#include "qr_labels/QRCodeRecords.h"

#include <nlohmann/json.hpp>

#include "objects/ParseRecord.h"

std::shared_ptr<QRCodeSearchRecord> QRCodeSearchRecord::parse(const nlohmann::json& element) {
    auto record = std::make_shared<QRCodeSearchRecord>();
    record->setQrCodeSearch_ID(ParseRecord::text(element, "ID"));
    record->setQrCodeSearch_objectName(ParseRecord::text(element, "ObjectName"));
    record->setQrCodeSearch_startName(ParseRecord::text(element, "StartName"));
    record->setQrCodeSearch_endName(ParseRecord::text(element, "EndName"));
    return record;
}

// Fills the ten fields the history answer supplies. The start and end names are not among them and
// keep their initial values.
std::shared_ptr<QRCodeRecord> QRCodeRecord::parseHistory(const nlohmann::json& element) {
    auto record = std::make_shared<QRCodeRecord>();
    record->setQrCode_ID(ParseRecord::text(element, "qrID"));
    record->setQrCode_code(ParseRecord::text(element, "code"));
    record->setQrCode_copyNum(ParseRecord::text(element, "copyNum"));
    record->setQrCode_createDate(ParseRecord::text(element, "createDate"));
    record->setQrCode_totalPage(ParseRecord::text(element, "totalPage"));
    // The key is spelled "currenPage" in the answer; correcting it here would lose the value.
    record->setQrCode_currentPage(ParseRecord::text(element, "currenPage"));
    record->setQrCode_status(ParseRecord::text(element, "status"));
    record->setQrCode_isNextPage(ParseRecord::text(element, "isNextPage"));
    record->setQrCode_type(ParseRecord::text(element, "type"));
    record->setQrCode_cabType(ParseRecord::text(element, "cabType"));
    return record;
}

// The order is part of the printed content: code "C1", cable type "4" and type "cable" give
// "C1@4@cable".
std::string QRCodeRecord::qrText() const { return qrCode_code() + "@" + qrCode_cabType() + "@" + qrCode_type(); }
