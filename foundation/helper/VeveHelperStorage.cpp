// VeveHelper: stored credentials, archived objects, JSON and property
// tables, counts of data kept on the device.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "foundation/store/CoreDataHandler.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/Crypto.h"
#include "foundation/utilities/NSString.h"
#include "foundation/store/PropertyList.h"
#include "foundation/registries/Settings.h"
#include "foundation/utilities/SiUtils.h"
#include "foundation/records/UserRecords.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/helper/VeveHelper.h"
#include "platform/ui/Device.h"
#include "platform/core/BoundedJSON.h"
#include "platform/core/Foundation.h"

using nlohmann::json;

namespace {
// Stored sign-ins are found under these three keys, so changing one makes the value saved under
// the old name unreachable. Name and password are stored as encrypted data, the device value as a
// plain string.
constexpr const char* kUserNameKey = "u_a";
constexpr const char* kPasswordKey = "u_p";
constexpr const char* kDeviceKey = "u_deviceIMEI";

// The stored value under the key decrypted; "" when it does not decrypt.
std::string decryptedDefault(const std::string& key, const std::string& credentialKey) {
    // A missing value and one that cannot be decrypted both come back as "", so callers cannot
    // tell the two apart.
    auto data = NSUserDefaults::standardUserDefaults().dataForKey(key);
    if (!data) return "";
    return SiUtils::decryptAESData(*data, credentialKey).value_or("");
}
}  // namespace

// ==== Stored credentials ===================================================

std::shared_ptr<UserDefaultInfoModel> VeveHelper::getUserDefaultInfo() {
    // Null is returned only when both the name and the password are absent. If just one is stored,
    // or decryption fails, the caller gets a model with "" in the affected fields and has to check
    // them itself.
    auto& defaults = NSUserDefaults::standardUserDefaults();
    if (!defaults.hasKey(kUserNameKey) && !defaults.hasKey(kPasswordKey)) return nullptr;
    std::string credentialKey = Settings::get(SettingKey::credentialKey);
    auto model = std::make_shared<UserDefaultInfoModel>();
    // Only the name is trimmed. The password is kept exactly as decrypted, because spaces at its
    // ends may belong to it.
    model->setUsername(NSString::trimSpace(decryptedDefault(kUserNameKey, credentialKey)));
    model->setPassword(decryptedDefault(kPasswordKey, credentialKey));
    model->setDeviceIMEI(defaults.stringForKey(kDeviceKey).value_or(""));
    return model;
}

// Fills in the device's vendor identifier and leaves the session check, the encryption and the
// writing to the overload with three arguments.
bool VeveHelper::saveUserDefaultInfo(const std::string& username, const std::string& password) {
    return saveUserDefaultInfo(username, password, UIDevice::currentDevice().identifierForVendor());
}

// Returns true only when all the checks passed and the defaults reported a successful synchronize.
// Each early return comes before the first write, so a refused save leaves the earlier sign-in as
// it was.
bool VeveHelper::saveUserDefaultInfo(const std::string& username, const std::string& password,
                                     const std::string& deviceIMEI) {
    // Once the session ended, only the sign-in screen signs someone in: an
    // answer of the ended session that comes in later (a password change,
    // an automatic sign-in) does not store a sign-in the next launch would
    // use. Blanks are always stored.
    if (!SignInSession::signedIn() && (!username.empty() || !password.empty())) {
        AppLog::log("Stored credentials not saved: the session they belong to has ended");
        return false;
    }
    // getUserDefaultInfo decrypts with this same setting, so values saved under one key cannot be
    // read back once the setting changes. Blank values are encrypted too and therefore also need a
    // key.
    std::string credentialKey = Settings::get(SettingKey::credentialKey);
    if (credentialKey.empty()) {
        AppLog::log("Stored credentials not saved: the credential key setting is empty");
        return false;
    }
    // Both values are encrypted before either is stored, so a failure on the password cannot leave
    // a new name beside an old password.
    auto sealedName = SiUtils::encryptAESString(username, credentialKey);
    auto sealedPassword = SiUtils::encryptAESString(password, credentialKey);
    if (!sealedName || !sealedPassword) {
        AppLog::log("Stored credentials not saved: encryption failed");
        return false;
    }
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setData(kUserNameKey, *sealedName);
    defaults.setData(kPasswordKey, *sealedPassword);
    defaults.setString(kDeviceKey, deviceIMEI);
    return defaults.synchronize();
}

// ==== Archived objects =====================================================

bool VeveHelper::saveCustomObject(const NSCoding* object, const std::string& Key) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setData(Key, NSKeyedArchiver::archivedDataWithRootObject(object));
    return defaults.synchronize();
}

// Hands out the archive as read, without building the archived object; loadCustomObjectWithKey
// does that.
std::optional<NSKeyedArchiver::Archive> VeveHelper::archiveForKey(const std::string& key) {
    auto data = NSUserDefaults::standardUserDefaults().dataForKey(key);
    if (!data) return std::nullopt;
    return NSKeyedArchiver::readArchive(*data);
}

std::shared_ptr<NSCoding> VeveHelper::loadCustomObjectWithKey(const std::string& key) {
    // The class is registered before unarchiving so that an archive holding a UserDefaultInfoModel
    // can be turned back into an object.
    UserDefaultInfoModel::registerArchiveClass();
    auto data = NSUserDefaults::standardUserDefaults().dataForKey(key);
    if (!data) return nullptr;
    return NSKeyedArchiver::unarchiveObjectWithData(*data);
}

// ==== JSON and property tables =============================================

std::optional<json> VeveHelper::parseObjectWithString(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string cleaned;
    cleaned.reserve(text->size());
    for (size_t i = 0; i < text->size(); ++i) {
        if ((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') {
            ++i;
            continue;
        }
        cleaned.push_back((*text)[i]);
    }
    return BoundedJSON::parse(cleaned);
}

namespace {
// A value written by the property rule; nothing for a value that is left out.
std::optional<json> writtenValue(const PropertyValue& value, bool asListElement) {
    switch (value.kind()) {
        // An absent property keeps its name in the dictionary with an empty string, unlike the
        // kinds that return nothing, whose names do not appear at all.
        case PropertyValue::Kind::Absent: return json("");
        case PropertyValue::Kind::Text: return json(value.textValue());
        case PropertyValue::Kind::Integer: return json(value.integerValue());
        case PropertyValue::Kind::Real: return json(value.realValue());
        case PropertyValue::Kind::Boolean: return json(value.booleanValue());
        // JSON has no type for raw bytes, so data travels as Base64 text.
        case PropertyValue::Kind::Data: return json(Crypto::base64Encode(value.dataValue()));
        case PropertyValue::Kind::List: {
            json list = json::array();
            for (const auto& element : value.listValue()) {
                // Elements that yield nothing are skipped without a gap, so a list of three with
                // one unsupported element is written with two and later positions shift. Passing
                // true also applies to lists within lists, so records at any list depth become
                // dictionaries.
                if (auto written = writtenValue(element, true)) list.push_back(std::move(*written));
            }
            return list;
        }
        case PropertyValue::Kind::Object:
            // Records inside lists become dictionaries; a record held directly
            // by a property is one of the "other objects" and is left out.
            if (asListElement) return VeveHelper::dictionaryWithPropertiesOfObject(*value.objectValue());
            return std::nullopt;
        case PropertyValue::Kind::Other: return std::nullopt;
    }
    return std::nullopt;
}
}  // namespace

// Works in mutual recursion with writtenValue: this method walks the properties of a record, and
// writtenValue calls back here for records found inside lists.
json VeveHelper::dictionaryWithPropertiesOfObject(const PropertyListObject& object) {
    json dictionary = json::object();
    for (const auto& [name, value] : object.declaredProperties()) {
        if (auto written = writtenValue(value, false)) dictionary[name] = std::move(*written);
    }
    return dictionary;
}

// ==== Counts of data kept on the device ====================================

std::optional<int64_t> VeveHelper::getdataFromLocalWithdata(const std::string& category,
                                                            const std::string& checkListId,
                                                            const std::string& typeChecklist) {
    // Nothing is returned when the rows cannot be had, while 0 means the rows were read and held
    // no matching points.
    auto rows = CoreDataHandler::getInstance()->getListNgoaiViWaitUpload(category);
    if (!rows) return std::nullopt;
    int64_t count = 0;
    for (const auto& row : *rows) {
        if (row.checkListID() != checkListId || row.typeChecklist() != typeChecklist) continue;
        auto points = parseObjectWithString(row.dataPointObject());
        // Adds the number of array elements, not of rows: two matching rows with 3 and 2 points
        // give 5. A row whose text is missing, does not parse or is not an array adds nothing.
        if (points && points->is_array()) count += static_cast<int64_t>(points->size());
    }
    return count;
}
