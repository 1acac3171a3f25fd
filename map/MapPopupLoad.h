// A map popup made by the screen factory from its nib, as its own class; a
// nib not built in gives nothing and the log says so.
#pragma once

#include <memory>
#include <string>

#include "foundation/utilities/AppLog.h"
#include "platform/ui/ScreenFactory.h"

namespace MapPopupLoad {
template <class T>
std::shared_ptr<T> load(const char* nib, const char* who = "Map") {
    auto screen = ScreenFactory::loadNibAs<T>(nib);
    if (!screen) AppLog::log(std::string(who) + ": the screen " + nib + " is not available; nothing opens");
    return screen;
}
}  // namespace MapPopupLoad
