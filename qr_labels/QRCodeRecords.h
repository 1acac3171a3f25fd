// The QR label feature's records: one result of the object search and one
// label code (the device's list, a search hand-back, or the server's
// history of printed codes). Values are texts; "(null)", "<null>", JSON
// null and a missing key read as "".
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/records/RecordProperty.h"

namespace QRCodeKinds {
inline constexpr const char* kCable = "cable";
inline constexpr const char* kObject = "object";
inline constexpr const char* kUnderground = "4";
inline constexpr const char* kADSL = "0";
inline constexpr const char* kFTTH = "1";
inline constexpr const char* kPON = "2";
// Status of a code in the device's list.
inline constexpr const char* kNotPrinted = "Chưa in";
inline constexpr const char* kChosen = "Đã chọn";
// A printed code whose report the server has not accepted yet.
inline constexpr const char* kPrinted = "Đã in";
}  // namespace QRCodeKinds

class QRCodeSearchRecord {
public:
    RECORD_PROPERTY(std::string, qrCodeSearch_ID, setQrCodeSearch_ID)                  // "ID"
    RECORD_PROPERTY(std::string, qrCodeSearch_objectName, setQrCodeSearch_objectName)  // "ObjectName"
    RECORD_PROPERTY(std::string, qrCodeSearch_startName, setQrCodeSearch_startName)    // "StartName"
    RECORD_PROPERTY(std::string, qrCodeSearch_endName, setQrCodeSearch_endName)        // "EndName"

    static std::shared_ptr<QRCodeSearchRecord> parse(const nlohmann::json& element);
};

class QRCodeRecord {
public:
    RECORD_PROPERTY(std::string, qrCode_ID, setQrCode_ID)                    // "qrID"
    RECORD_PROPERTY(std::string, qrCode_code, setQrCode_code)                // "code"
    RECORD_PROPERTY(std::string, qrCode_copyNum, setQrCode_copyNum)          // "copyNum"
    RECORD_PROPERTY(std::string, qrCode_createDate, setQrCode_createDate)    // "createDate"
    RECORD_PROPERTY(std::string, qrCode_totalPage, setQrCode_totalPage)      // "totalPage"
    RECORD_PROPERTY(std::string, qrCode_currentPage, setQrCode_currentPage)  // "currenPage"
    RECORD_PROPERTY(std::string, qrCode_status, setQrCode_status)            // "status"
    RECORD_PROPERTY(std::string, qrCode_isNextPage, setQrCode_isNextPage)    // "isNextPage"
    RECORD_PROPERTY(std::string, qrCode_type, setQrCode_type)                // "type"
    RECORD_PROPERTY(std::string, qrCode_cabType, setQrCode_cabType)          // "cabType"
    RECORD_PROPERTY(std::string, qrCode_startName, setQrCode_startName)
    RECORD_PROPERTY(std::string, qrCode_endName, setQrCode_endName)

    // One element of the history answer (ten keys).
    static std::shared_ptr<QRCodeRecord> parseHistory(const nlohmann::json& element);
    // The text of the code's QR image: code, cable type and kind joined by "@".
    std::string qrText() const;
};
