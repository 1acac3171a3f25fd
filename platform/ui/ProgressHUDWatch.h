// Hears the progress overlays as they go away (the console: a short notice
// shown and hidden within one run of the clock is still seen).
#pragma once

#include <functional>

class ProgressHUD;

namespace ProgressHUDWatch {
// Called with every overlay that goes away, as it goes. One observer at a
// time; an empty one removes it.
void setHideObserver(std::function<void(const ProgressHUD&)> observer);
}  // namespace ProgressHUDWatch
