// Helpers shared by the toolkit's own source files; not for screens.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIViewController;

namespace UIKitInternal {
// Ends the appearance transitions of the controllers on the next turn of
// the main run loop, then runs the completion.
void scheduleTransitionEnd(std::vector<std::shared_ptr<UIViewController>> controllers,
                           std::function<void()> completion = nullptr);
// While one of these lives, adding or removing a child controller's view
// does not run the child's appearance callbacks: the container doing it
// runs them itself, in the platform's order.
struct ManualAppearance {
    ManualAppearance();
    ~ManualAppearance();
    ManualAppearance(const ManualAppearance&) = delete;
    ManualAppearance& operator=(const ManualAppearance&) = delete;
};
// A warning the platform would print.
void logWarning(const std::string& text);
// A programming error the platform would crash on; here it is printed.
void logProblem(const std::string& text);
// A refusal: the reason, when asked for, and false.
bool refuseWhy(std::string* why, const std::string& text);
// Forgets the keyboard focus and animation counters.
void resetResponders();
// Forgets the animation counters.
void resetAnimationCounters();
// Forgets every progress overlay.
void resetHUDs();
}  // namespace UIKitInternal
