// The signed-in user and the stored login record.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/store/KeyedArchiver.h"
#include "foundation/records/RecordProperty.h"

// The signed-in user, built from the "Result" of the "Login" answer; every
// value is kept as text.
class UserRecord {
public:
    RECORD_PROPERTY(std::string, userToken, setUserToken)                    // "Token"
    RECORD_PROPERTY(std::string, userName, setUserName)                      // "Username"
    RECORD_PROPERTY(std::string, userDeviceIMEI, setUserDeviceIMEI)          // "DeviceIMEI"
    RECORD_PROPERTY(std::string, userSIMIMEI, setUserSIMIMEI)                // "SIMIMEI"
    RECORD_PROPERTY(std::string, userIsActive, setUserIsActive)              // "IsActive"
    RECORD_PROPERTY(std::string, userSessionId, setUserSessionId)            // "sessionId"
    RECORD_PROPERTY(std::string, userisInsideAccount, setUserisInsideAccount)  // "isInsideAccount"

    // A record from the answer's "Result"; absent values, JSON null, "<null>"
    // and "(null)" read as "", numbers and yes/no values as their text.
    static std::shared_ptr<UserRecord> parseDataWith(const nlohmann::json& result);
};

// The stored login record: returned by VeveHelper::getUserDefaultInfo and
// archived under the user default "userDefauld".
class UserDefaultInfoModel : public NSCoding {
public:
    static constexpr const char* kUserDefaultsKey = "userDefauld";
    static constexpr const char* kArchiveClassName = "UserDefaultInfoModel";

    RECORD_PROPERTY(std::string, username, setUsername)
    RECORD_PROPERTY(std::string, password, setPassword)
    RECORD_PROPERTY(std::string, deviceIMEI, setDeviceIMEI)
    RECORD_PROPERTY(std::string, token, setToken)

    // Archives the record into the user defaults under "userDefauld" and
    // synchronises them; false when they cannot be written.
    bool saveCustomObject() const;

    // Archive coder keys: "username", "deviceIMEI", "token". The password is
    // never archived: the archive is not encrypted, and the password lives
    // only in the encrypted stored credentials (VeveHelper).
    std::string archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(NSCoder& coder) const override;
    static std::shared_ptr<UserDefaultInfoModel> initWithCoder(const NSCoder& coder);
    // Makes archives of this class readable by NSKeyedArchiver (done once;
    // VeveHelper's archive functions call it).
    static void registerArchiveClass();
};
