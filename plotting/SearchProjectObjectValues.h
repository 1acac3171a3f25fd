// Small helpers the project-object form's source files share: the kept
// flags and the ids read from text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Foundation.h"

namespace SearchProjectObjectValues {

inline void writeFlag(const std::string& key, bool value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(key, value);
    defaults.synchronize();
}

// A 64-bit id from its text; 0 for a text that is not a number.
inline int64_t idNumber(const std::string& text) {
    try {
        size_t used = 0;
        long long value = std::stoll(text, &used);
        return used == text.size() ? value : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace SearchProjectObjectValues
