#include "platform/core/BoundedJSON.h"
#include "foundation/registries/Settings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>
#include <unistd.h>

#ifndef FIELDAPP_SOURCE_SETTINGS
#define FIELDAPP_SOURCE_SETTINGS ""
#endif

namespace {
struct State {
    std::mutex mutex;
    std::atomic<uint64_t> revision{1};
    bool loaded = false;
    std::map<std::string, std::string> file;
    std::map<std::string, std::string> overrides;
};

State& state() {
    static State s;
    return s;
}

bool readFile(const std::string& path, std::map<std::string, std::string>& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto parsed = BoundedJSON::parse(buffer.str());
    if (!parsed || !parsed->is_object()) return false;
    std::map<std::string, std::string> values;
    for (auto& [key, value] : parsed->items()) {
        if (value.is_string()) values[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean()) values[key] = value.dump();
    }
    out = std::move(values);
    return true;
}

void ensureLoaded(State& s) {
    if (s.loaded) return;
    s.loaded = true;
    readFile(Settings::defaultFilePath(), s.file);
}
}  // namespace

std::string Settings::defaultFilePath() {
    if (const char* env = std::getenv("FIELDAPP_SETTINGS"); env && *env) return env;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n > 0) {
        exe[n] = 0;
        auto beside = std::filesystem::path(exe).parent_path() / "settings.json";
        if (std::filesystem::exists(beside)) return beside.string();
    }
    return FIELDAPP_SOURCE_SETTINGS;
}

std::string Settings::get(const std::string& key) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ensureLoaded(s);
    if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
    if (const char* env = std::getenv(("FIELDAPP_SET_" + key).c_str())) return env;
    if (auto it = s.file.find(key); it != s.file.end()) return it->second;
    return "";
}

bool Settings::has(const std::string& key) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ensureLoaded(s);
    return s.overrides.count(key) || std::getenv(("FIELDAPP_SET_" + key).c_str()) || s.file.count(key);
}

double Settings::number(const std::string& key, double fallback) {
    std::string text = get(key);
    if (text.empty()) return fallback;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value) || value <= 0) return fallback;
    return value;
}

bool Settings::loadFile(const std::string& path) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The shipped values are read first, so a file that cannot be read
    // leaves them in place rather than leaving no settings at all.
    ensureLoaded(s);
    s.revision++;
    return readFile(path, s.file);
}

uint64_t Settings::revision() { return state().revision.load(); }

void Settings::set(const std::string& key, const std::string& value) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.overrides[key] = value;
    s.revision++;
}

void Settings::clearOverrides() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.overrides.clear();
    s.revision++;
}

std::map<std::string, std::string> Settings::all() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ensureLoaded(s);
    auto result = s.file;
    for (auto& [k, v] : s.overrides) result[k] = v;
    return result;
}

const std::vector<std::string>& Settings::knownKeys() {
    using namespace SettingKey;
    static const std::vector<std::string> keys{
        mainServiceBaseUrl,     ngoaiViCheckInBaseUrl,    apiGatewayBaseUrl,        fileStorageBaseUrl,
        notificationBaseUrl,    starRatingBaseUrl,        socketServerBaseUrl,      mapWebBaseUrl,
        mapSdkApiKey,           geocodingApiKey,          autocompleteApiKey,       directionsApiKey,
        credentialKey,          fileStoragePartnerKey,    fileStoragePartnerUser,   fileStoragePartnerClient,
        apiGatewayBasicUser,    apiGatewayBasicPassword,  starRatingToken,          notificationAuthorization,
        socketTrackingKey,      socketTrackingHeader,     answerSizeLimitBytes,     requestDeadlineSeconds,
        answerRecordBudgetBytes,
        // The agency screens' branch-list service and gateway credential.
        "agencyBranchListBaseUrl", "agencyGatewayCredential",
        acceptanceGatewayCredential,
        labelPrinterAddresses,
        leftMenuIdentifier,
    };
    return keys;
}

bool Settings::isKnown(const std::string& key) {
    const auto& keys = knownKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
