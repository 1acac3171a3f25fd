// The QR label operations of the main web service, on the core of every
// client of that service (objects/ObjectProxyCore.h).
//
// The search and the report need the answer envelope: an answer of status
// 200 without it ends in the error callback (no-answer error). The history
// reads it as the lost session ("3", "Mất session, vui lòng đăng nhập lại!").
#pragma once

#include <memory>
#include <string>

#include "objects/ObjectProxyCore.h"

class QRCodeRecord;
class QRCodeSearchRecord;

class ObjectProxyQRCode : public ObjectProxyCore {
public:
    // The one instance of the registry.
    static std::shared_ptr<ObjectProxyQRCode> shared();

    // GET "QRCode_SearchObjectName/<name>/<Type>/<CabType>": the name keeps a
    // "/" inside its own segment. "0" gives one QRCodeSearchRecord per
    // element of "Result" and "".
    void qrCode_searchObjectByName(const std::string& name, const std::string& Type, const std::string& CabType,
                                   ListCompletion<QRCodeSearchRecord> completion, ErrorHandler errorHandler);
    // GET "QRCode_GetHistoryByUser/<page>/<rows>" for the signed-in user.
    void qrCode_GetHistoryByUser(const std::string& page, const std::string& rows,
                                 ListCompletion<QRCodeRecord> completion, ErrorHandler errorHandler);
    // POST "QRCode_UpdateInfo" {"code", "copyNum", "type", "cabType"}:
    // (nothing, code, message) for every code.
    void qrCode_UpdateInfo(const std::string& code, const std::string& copyNum, const std::string& type,
                           const std::string& cabType, MessageCompletion completion, ErrorHandler errorHandler);
};
