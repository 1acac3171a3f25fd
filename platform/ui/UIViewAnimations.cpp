// View animations of the simulated UI toolkit: the changes run at once (or
// after the delay), the completion after the duration, and the counters
// tests read.
#include "platform/ui/UIView.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>

#include "platform/ui/Device.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIKitInternal.h"
#include "platform/ui/UIViewController.h"

namespace {
// Both values are shared by all views. Only the five-parameter animateWithDuration writes them
// while animating, and the other entry points forward to it, so each call counts once.
int gAnimationCount = 0;
double gLastAnimationDuration = 0;
}  // namespace

namespace UIKitInternal {
void resetAnimationCounters() {
    gAnimationCount = 0;
    gLastAnimationDuration = 0;
}
}  // namespace UIKitInternal

void UIView::animateWithDuration(double duration, const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
    // With a delay of 0 the changes have run by the time this returns; only the completion waits.
    animateWithDuration(duration, 0, 0, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, unsigned, const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
    // Counted at the request, so a call with an empty animations function or a pending delay
    // counts too.
    ++gAnimationCount;
    gLastAnimationDuration = duration;
    if (delay <= 0) {
        if (animations) animations();
    } else if (animations) {
        dispatchAfter(delay, animations);
    }
    if (completion) {
        // Each part is clamped on its own, so a negative delay can't shorten the duration: delay
        // -1 with duration 0.3 waits 0.3, and delay 0.2 waits 0.5. The completion gets true in
        // every case.
        dispatchAfter(std::max(0.0, delay) + std::max(0.0, duration),
                      [completion = std::move(completion)] { completion(true); });
    }
}

void UIView::animateWithDurationSpring(double duration, double delay, CGFloat, CGFloat, unsigned options,
                                       const std::function<void()>& animations,
                                       std::function<void(bool)> completion) {
    // The two spring values are dropped, so a spring animation is timed like a plain one.
    animateWithDuration(duration, delay, options, animations, std::move(completion));
}

void UIView::transitionWithView(const std::shared_ptr<UIView>&, double duration, unsigned options,
                                const std::function<void()>& animations, std::function<void(bool)> completion) {
    // The view is not used; whatever the transition changes must happen inside animations.
    animateWithDuration(duration, 0, options, animations, std::move(completion));
}

int UIView::animationCount() { return gAnimationCount; }
double UIView::lastAnimationDuration() { return gLastAnimationDuration; }
