#include "foundation/records/UserRecords.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "foundation/records/RecordReaders.h"
#include "foundation/helper/VeveHelper.h"

using RecordReaders::valueText;

std::shared_ptr<UserRecord> UserRecord::parseDataWith(const nlohmann::json& result) {
    auto user = std::make_shared<UserRecord>();
    user->setUserToken(valueText(result, "Token"));
    user->setUserName(valueText(result, "Username"));
    user->setUserDeviceIMEI(valueText(result, "DeviceIMEI"));
    user->setUserSIMIMEI(valueText(result, "SIMIMEI"));
    user->setUserIsActive(valueText(result, "IsActive"));
    user->setUserSessionId(valueText(result, "sessionId"));
    user->setUserisInsideAccount(valueText(result, "isInsideAccount"));
    return user;
}

bool UserDefaultInfoModel::saveCustomObject() const { return VeveHelper::saveCustomObject(this, kUserDefaultsKey); }

void UserDefaultInfoModel::encodeWithCoder(NSCoder& coder) const {
    coder.encodeObject(username(), "username");
    coder.encodeObject(deviceIMEI(), "deviceIMEI");
    coder.encodeObject(token(), "token");
}

std::shared_ptr<UserDefaultInfoModel> UserDefaultInfoModel::initWithCoder(const NSCoder& coder) {
    auto model = std::make_shared<UserDefaultInfoModel>();
    model->setUsername(coder.decodeObjectForKey("username").value_or(""));
    model->setDeviceIMEI(coder.decodeObjectForKey("deviceIMEI").value_or(""));
    model->setToken(coder.decodeObjectForKey("token").value_or(""));
    return model;
}

void UserDefaultInfoModel::registerArchiveClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        NSKeyedArchiver::registerClass(kArchiveClassName,
                                       [](const NSCoder& coder) { return initWithCoder(coder); });
    });
}
