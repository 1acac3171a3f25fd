// What the creator of a screen sets before showing it (a mode), by name,
// with the values that creator uses: the console's `open` gives a screen
// these settings as its creator would. A subsystem registers them beside its
// screens.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIViewController;

namespace CreatorSettings {

struct Setting {
    std::string name;
    std::vector<std::string> values;
    std::function<void(const std::shared_ptr<UIViewController>&, const std::string& value)> apply;
};

// For the screen of that nib; registering a name again replaces it.
void registerSetting(const std::string& nibName, Setting setting);
std::vector<Setting> settingsOf(const std::string& nibName);

}  // namespace CreatorSettings
