// The central helper of the application: one class of static functions in
// sections. This file holds the storage sections (stored credentials,
// archived objects, JSON and property tables, counts of kept data); the
// layers that own alerts, the progress overlay, permissions, sessions and
// photographs add their own sections below, with their implementations in
// their own VeveHelper*.cpp files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "foundation/KeyedArchiver.h"

class PropertyListObject;
class UserDefaultInfoModel;

class VeveHelper {
public:
    // ==== Stored credentials (VeveHelperStorage.cpp) ======================
    // User name and password are kept in the user defaults "u_a" and "u_p",
    // each sealed with AES-256-GCM under the credential key setting (a fresh
    // IV per value; layout in foundation/Crypto.h), and the per-device
    // identifier in "u_deviceIMEI". Nothing of them is ever logged.

    // The stored login: user name (trimmed of blanks) and password decrypted,
    // device identifier as stored; nothing when no sign-in is stored. A value
    // that no longer decrypts (the key changed) reads as "".
    static std::shared_ptr<UserDefaultInfoModel> getUserDefaultInfo();
    // Stores the user name and the password encrypted, and the per-device
    // identifier, then synchronises the user defaults. False (and nothing
    // changed) when the credential key setting is empty or encryption fails,
    // or when the user defaults cannot be written.
    static bool saveUserDefaultInfo(const std::string& username, const std::string& password);
    // As above with the device identifier given (the two-argument form passes
    // the platform's per-installation identifier).
    static bool saveUserDefaultInfo(const std::string& username, const std::string& password,
                                    const std::string& deviceIMEI);

    // ==== Archived objects (VeveHelperStorage.cpp) ========================
    // Archives the object (see foundation/KeyedArchiver.h) under the key in
    // the user defaults and flushes them; a null object stores an archive of
    // nothing, which loads back as nothing. False when the user defaults
    // cannot be written.
    static bool saveCustomObject(const NSCoding* object, const std::string& Key);
    static bool saveCustomObject(const std::shared_ptr<const NSCoding>& object, const std::string& Key) {
        return saveCustomObject(object.get(), Key);
    }
    static bool saveCustomObject(std::nullptr_t, const std::string& Key) {
        return saveCustomObject(static_cast<const NSCoding*>(nullptr), Key);
    }
    // The object unarchived from the data under the key (by the decoder
    // registered for its class), or nothing when the key holds nothing, an
    // archive of nothing, or data that is no archive of a known class.
    static std::shared_ptr<NSCoding> loadCustomObjectWithKey(const std::string& key);
    // The same for a known class T (T::kArchiveClassName, T::initWithCoder);
    // nothing as well when the archive holds another class.
    template <class T>
    static std::shared_ptr<T> loadCustomObjectWithKey(const std::string& key) {
        auto archive = archiveForKey(key);
        if (!archive || archive->isNull || archive->className != T::kArchiveClassName) return nullptr;
        return T::initWithCoder(archive->coder);
    }
    // The archive stored under the key, as read by NSKeyedArchiver.
    static std::optional<NSKeyedArchiver::Archive> archiveForKey(const std::string& key);

    // ==== JSON and property tables (VeveHelperStorage.cpp) ================
    // Removes every "\r\n" from the text and parses it as JSON (a bare value
    // is accepted); nothing for an absent text or text that does not parse.
    static std::optional<nlohmann::json> parseObjectWithString(const std::optional<std::string>& text);
    // A dictionary with one entry per property the object's own class
    // declares (foundation/PropertyList.h), keyed by the property's name: an
    // absent value becomes ""; a list becomes a list of its elements, records
    // as dictionaries by this same rule; texts and numbers stay; yes/no
    // values are booleans; data becomes its Base64 text; dates and other
    // objects are left out. Never fails.
    static nlohmann::json dictionaryWithPropertiesOfObject(const PropertyListObject& object);

    // ==== Counts of data kept on the device (VeveHelperStorage.cpp) =======
    // The number of points kept for an outside-plant task: over the `NgoaiVi`
    // rows of the category whose checkListID and typeChecklist equal the
    // given ones, the total number of entries of the JSON lists held in their
    // dataPointObject (a text that is not a JSON list counts 0). Nothing when
    // the offline store cannot be read.
    static std::optional<int64_t> getdataFromLocalWithdata(const std::string& category, const std::string& checkListId,
                                                           const std::string& typeChecklist);
};
