// Small text helpers shared by the driver's renderings.
#pragma once

#include <string>

// `s` between double quotes, as the driver shows titles and texts.
inline std::string quotedText(const std::string& s) { return "\"" + s + "\""; }
