/*
 * Keeps the device's folders, its stored settings and its notifications. The settings live in
 * memory as one JSON object read from a file under the data root; a change writes the whole file
 * again, and moving the root reads the settings afresh. The typed getters work on a copy of the
 * stored value and convert it, or fall back to a default when its type does not fit. Notifications
 * are delivered at once, on the posting thread.
 */
#include "platform/core/Foundation.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedJSON.h"
#include "platform/core/PrivateFiles.h"

namespace fs = std::filesystem;
using nlohmann::json;

// ---------------------------------------------------------------------------
namespace {
std::mutex gPathsMutex;
std::string gDataRoot;
bool gDataRootSet = false;
std::string gDefaultFolderName = "fieldapp";

// The application's folders are its user's alone.
std::string ensureDir(const fs::path& p) {
    PrivateFiles::ensureFolder(p.string());
    return p.string();
}
}  // namespace

namespace DevicePaths {

void setDataRoot(const std::string& root) {
    {
        std::lock_guard<std::mutex> lock(gPathsMutex);
        gDataRoot = root;
        gDataRootSet = true;
    }
    // Done outside the lock: the reload asks for dataRoot(), which takes gPathsMutex again, and
    // one thread must not lock a std::mutex twice.
    ensureDir(root);
    NSUserDefaults::standardUserDefaults().reload();
}

bool setDefaultFolderName(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(gPathsMutex);
        gDefaultFolderName = name;
        if (gDataRootSet) return false;
        // An empty root makes the next dataRoot() work the path out again, with the new name.
        gDataRoot.clear();
    }
    // What was read from the other folder is not this device's.
    NSUserDefaults::standardUserDefaults().reload();
    return true;
}

std::string dataRoot() {
    std::lock_guard<std::mutex> lock(gPathsMutex);
    // Worked out once and then kept. With XDG_DATA_HOME unset or empty and HOME at /home/user, the
    // default name gives /home/user/.local/share/fieldapp; without HOME the path starts at /tmp.
    if (gDataRoot.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home ? home : "/tmp") / ".local" / "share";
        gDataRoot = (base / gDefaultFolderName).string();
    }
    return gDataRoot;
}

std::string documentsDirectory() { return ensureDir(fs::path(dataRoot()) / "Documents"); }
std::string preferencesDirectory() { return ensureDir(fs::path(dataRoot()) / "Library" / "Preferences"); }
std::string temporaryDirectory() { return ensureDir(fs::path(dataRoot()) / "tmp"); }

}  // namespace DevicePaths

// ---------------------------------------------------------------------------

struct NSUserDefaults::Impl {
    mutable std::mutex mutex;
    json values = json::object();
    std::string file;

    // The caller holds mutex, except in the constructor, where no one else has the object yet. The
    // path is asked for each time since the root may have moved. A missing file, or one that does
    // not parse to an object, leaves the settings empty.
    void load() {
        file = (fs::path(DevicePaths::preferencesDirectory()) / "user-defaults.json").string();
        values = json::object();
        std::ifstream in(file);
        if (!in) return;
        std::stringstream buffer;
        buffer << in.rdbuf();
        auto parsed = BoundedJSON::parse(buffer.str());
        if (parsed && parsed->is_object()) values = std::move(*parsed);
    }

    // Only the user may read the file: it holds the encrypted credentials.
    bool save() { return PrivateFiles::writeAtomically(file, values.dump(1)); }
};

NSUserDefaults::NSUserDefaults() : impl_(std::make_shared<Impl>()) { impl_->load(); }

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
    static NSUserDefaults* defaults = new NSUserDefaults();
    return *defaults;
}

void NSUserDefaults::reload() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->load();
}

// Gives a copy, so the caller can read it without the lock; out is left as it was when the key is
// missing.
bool NSUserDefaults::valueForKey(const std::string& key, json& out) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return false;
    out = *it;
    return true;
}

void NSUserDefaults::setValue(const std::string& key, const json& value) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->values[key] = value;
    // The result of the write is not passed on here; synchronize() writes again and returns it.
    impl_->save();
}

bool NSUserDefaults::hasKey(const std::string& key) const {
    json v;
    return valueForKey(key, v);
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
    json v;
    if (!valueForKey(key, v)) return std::nullopt;
    if (v.is_string()) return v.get<std::string>();
    // The platform answers a number's text for a number.
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_number()) {
        std::ostringstream s;
        // A stream prints six significant digits by default: 2.5 gives 2.5, but 1234567.5 gives
        // 1.23457e+06.
        s << v.get<double>();
        return s.str();
    }
    return std::nullopt;
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
    json v;
    if (!valueForKey(key, v)) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        // Only these spellings count as true: the strings "True" and "2" give false, though the
        // number 2 gives true.
        return s == "1" || s == "YES" || s == "yes" || s == "true" || s == "TRUE";
    }
    return false;
}

int64_t NSUserDefaults::integerForKey(const std::string& key) const {
    json v;
    if (!valueForKey(key, v)) return 0;
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // The fraction is cut off toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (v.is_number()) return static_cast<int64_t>(v.get<double>());
    // Reads the leading number and stops at the first other character: "12abc" gives 12, "abc"
    // gives 0.
    if (v.is_string()) return std::strtoll(v.get<std::string>().c_str(), nullptr, 10);
    return 0;
}

double NSUserDefaults::doubleForKey(const std::string& key) const {
    json v;
    if (!valueForKey(key, v)) return 0;
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return std::strtod(v.get<std::string>().c_str(), nullptr);
    return 0;
}

// Data is kept as {"$data": [bytes]} so it is not confused with a list.
std::optional<std::vector<uint8_t>> NSUserDefaults::dataForKey(const std::string& key) const {
    json v;
    if (!valueForKey(key, v)) return std::nullopt;
    if (!v.is_object() || !v.contains("$data") || !v["$data"].is_array()) return std::nullopt;
    std::vector<uint8_t> bytes;
    // A damaged file: data with anything but byte values in it is no data.
    for (auto& b : v["$data"]) {
        // A number held as floating point, such as 3.0, fails here too, and one bad element
        // discards the whole list.
        if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 255) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(b.get<int64_t>()));
    }
    return bytes;
}

std::optional<std::string> NSUserDefaults::jsonForKey(const std::string& key) const {
    json v;
    if (!valueForKey(key, v)) return std::nullopt;
    // Works for any kind of value: a string comes back with its quotes, data as its $data object.
    return v.dump();
}

void NSUserDefaults::setString(const std::string& key, const std::string& value) { setValue(key, value); }
void NSUserDefaults::setBool(const std::string& key, bool value) { setValue(key, value); }
void NSUserDefaults::setInteger(const std::string& key, int64_t value) { setValue(key, value); }
void NSUserDefaults::setDouble(const std::string& key, double value) { setValue(key, value); }
void NSUserDefaults::setData(const std::string& key, const std::vector<uint8_t>& value) {
    // The bytes 1 and 255 are stored as {"$data": [1, 255]}, the shape dataForKey looks for.
    setValue(key, json{{"$data", value}});
}
void NSUserDefaults::setJson(const std::string& key, const std::string& jsonText) {
    setValue(key, BoundedJSON::parse(jsonText).value_or(json(json::value_t::discarded)));
}

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->values.erase(key);
    impl_->save();
}

bool NSUserDefaults::synchronize() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->save();
}

// ---------------------------------------------------------------------------

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    static NSNotificationCenter* center = new NSNotificationCenter();
    return *center;
}

uint64_t NSNotificationCenter::addObserverForName(const std::string& name, Observer block, const void* owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t token = next_++;
    // The block is shared with any delivery under way, so removing the observer does not destroy
    // the block while it runs.
    entries_.push_back({token, name, owner, std::make_shared<Observer>(std::move(block))});
    return token;
}

void NSNotificationCenter::removeObserver(uint64_t token) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.token == token; });
}

void NSNotificationCenter::removeObserverOwner(const void* owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Matches by address alone: a null owner removes every observer that was added with a null
    // owner.
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner; });
}

void NSNotificationCenter::removeObserverOwner(const void* owner, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

void NSNotificationCenter::postNotificationName(const std::string& name, std::any object,
                                                std::map<std::string, std::string> userInfo) {
    // The receivers are fixed here, in the order they were added, so an observer added during the
    // delivery does not get this notification.
    std::vector<std::pair<uint64_t, std::shared_ptr<Observer>>> targets;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded even when nobody observes the name, and kept until clearPosted() or reset().
        posted_.push_back(name);
        for (auto& e : entries_)
            if (e.name == name) targets.emplace_back(e.token, e.block);
    }
    NSNotification note{name, std::move(object), std::move(userInfo)};
    for (auto& [token, block] : targets) {
        // An observer removed by an earlier one in this delivery is skipped.
        bool live;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            live = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == token; });
        }
        // No lock is held, so the block may add or remove observers or post again; a nested post
        // is delivered in full before the next block here.
        if (live) (*block)(note);
    }
}

int NSNotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; }));
}

std::vector<std::string> NSNotificationCenter::postedNames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return posted_;
}

void NSNotificationCenter::clearPosted() {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.clear();
}

void NSNotificationCenter::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    // next_ is not reset, so a token from before cannot remove an observer added later.
    entries_.clear();
    posted_.clear();
}
