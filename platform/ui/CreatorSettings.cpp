/*
 * Keeps a list of settings for each nib name behind one mutex, so registration and lookup may run
 * on different threads. Lookups return copies, which later registrations do not alter.
 */
#include "platform/ui/CreatorSettings.h"

#include <map>
#include <mutex>

namespace {
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::vector<CreatorSettings::Setting>> settings;
};

Registry& registry() {
    // Built on first use, so it is ready even for registrations made during static initialization.
    static Registry r;
    return r;
}
}  // namespace

void CreatorSettings::registerSetting(const std::string& nibName, Setting setting) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto& settings = registry().settings[nibName];
    for (auto& existing : settings)
        if (existing.name == setting.name) {
            // Replacing in place keeps the setting's position in the list.
            existing = std::move(setting);
            return;
        }
    settings.push_back(std::move(setting));
}

std::vector<CreatorSettings::Setting> CreatorSettings::settingsOf(const std::string& nibName) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto it = registry().settings.find(nibName);
    return it == registry().settings.end() ? std::vector<Setting>{} : it->second;
}
