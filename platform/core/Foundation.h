// Key-value user settings, the notification centre and the application's
// folders on the simulated device.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Where the simulated device keeps its files. Tests give each test a fresh
// temporary root; the application takes --data or a folder under the user's
// data directory ($XDG_DATA_HOME, else ~/.local/share).
namespace DevicePaths {
void setDataRoot(const std::string& root);
std::string dataRoot();
// The folder under the user's data directory that is the root when none was
// set ("fieldapp" unless changed); a root set with setDataRoot wins over it.
// Whether that folder is the root now (no root was set).
bool setDefaultFolderName(const std::string& name);
// <root>/Documents, created on demand.
std::string documentsDirectory();
// <root>/Library/Preferences, created on demand.
std::string preferencesDirectory();
// <root>/tmp, created on demand.
std::string temporaryDirectory();
}  // namespace DevicePaths

// The platform's user defaults: a JSON file in the preferences folder that
// only the device's user may read (mode 0600; it holds credentials). Values
// are JSON values; archived objects are stored as data (bytes) produced by
// their archiver. Writes are kept in memory and flushed by synchronize() and
// at every set when auto-save is on (it is).
class NSUserDefaults {
public:
    static NSUserDefaults& standardUserDefaults();

    std::optional<std::string> stringForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<std::vector<uint8_t>> dataForKey(const std::string& key) const;
    // Any stored value, as JSON text; nothing when absent.
    std::optional<std::string> jsonForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const;

    void setString(const std::string& key, const std::string& value);
    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, int64_t value);
    void setDouble(const std::string& key, double value);
    void setData(const std::string& key, const std::vector<uint8_t>& value);
    // Stores a JSON value (arrays and dictionaries) given as JSON text.
    void setJson(const std::string& key, const std::string& jsonText);
    void removeObjectForKey(const std::string& key);
    // Writes the file; false when it cannot be written.
    bool synchronize();

    // Re-reads the file of the current data root (after the root changed).
    void reload();

    // Direct access for code that already works with JSON values.
    void setValue(const std::string& key, const nlohmann::json& value);
    bool valueForKey(const std::string& key, nlohmann::json& out) const;

private:
    NSUserDefaults();
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// Name-based notifications, delivered synchronously on the posting thread.
struct NSNotification {
    std::string name;
    std::any object;
    std::map<std::string, std::string> userInfo;
};

class NSNotificationCenter {
public:
    using Observer = std::function<void(const NSNotification&)>;
    static NSNotificationCenter& defaultCenter();

    // Returns a token for removeObserver. `owner`, when given, lets one call
    // remove every observer registered for it.
    uint64_t addObserverForName(const std::string& name, Observer block, const void* owner = nullptr);
    void removeObserver(uint64_t token);
    void removeObserverOwner(const void* owner);
    void removeObserverOwner(const void* owner, const std::string& name);
    void postNotificationName(const std::string& name, std::any object = {},
                              std::map<std::string, std::string> userInfo = {});
    // Number of observers for a name (tests).
    int observerCount(const std::string& name) const;
    // Every notification posted since the last clear (tests).
    std::vector<std::string> postedNames() const;
    void clearPosted();
    void reset();

private:
    struct Entry {
        uint64_t token;
        std::string name;
        const void* owner;
        std::shared_ptr<Observer> block;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::vector<std::string> posted_;
    uint64_t next_ = 1;
};
