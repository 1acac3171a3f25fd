// The popup presenter: shows a controller's view as a popup over a dimmed
// background laid over the whole content of the presenting screen (the root
// view of its top-most parent controller).
//
// Animation kinds: 0 fades in or out; 1 slides in from the bottom (and out
// through the top); 3 slides out through the top; 4 slides out through the
// bottom. Every animation takes 0.35 s on the Clock (virtual in tests). On
// presenting, the popup's view is centred in the host and its will-appear
// runs; did-appear follows when the animation ends. The opener may set the
// popup's frame right after presenting. On closing, the popup leaves the
// presenter's list at once (so it no longer counts as shown); its view and
// the background go, the controller is released and its dismissed callback
// runs when the animation ends.
//
// A tap on the dimmed background closes the popup (animation kind 0) without
// telling its opener, unless the user default "CTD" was true when the popup
// was presented. Popups may be shown over popups; each has its own
// background. A popup goes with the screen that showed it: when that screen
// (or a container holding it) leaves its parent or is dismissed, its popups
// close, and the popups shown over them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"

enum PopupViewAnimation {
    PopupViewAnimationFade = 0,
    PopupViewAnimationSlideBottomTop = 1,
    PopupViewAnimationSlideBottomBottom = 2,
    PopupViewAnimationSlideTopTop = 3,
    PopupViewAnimationSlideTopBottom = 4,
};

// Name of the user default that keeps background taps from closing popups.
inline constexpr const char* PopupCloseTapDisabledKey = "CTD";

class PopupPresenter {
public:
    static constexpr double kAnimationDuration = 0.35;

    struct Popup {
        std::shared_ptr<UIViewController> controller;
        std::weak_ptr<UIViewController> presenter;
        std::shared_ptr<UIView> background;
        std::shared_ptr<UIView> host;
        bool backgroundTapCloses = true;
        int animationType = 0;
        std::function<void()> dismissed;
    };

    static void present(const std::shared_ptr<UIViewController>& presenter,
                        const std::shared_ptr<UIViewController>& popup, int animationType,
                        std::function<void()> dismissed = nullptr);
    // Closes the popup shown last over the presenter; false when none.
    static bool dismissTop(const std::shared_ptr<UIViewController>& presenter, int animationType);
    // Closes one popup wherever it is shown; false when it is not shown.
    static bool dismiss(const std::shared_ptr<UIViewController>& popup, int animationType);

    // Popups shown now, oldest first.
    static std::vector<std::shared_ptr<UIViewController>> shownPopups();
    static std::shared_ptr<UIViewController> topPopup();
    static bool isShown(const std::shared_ptr<UIViewController>& popup);
    // The screen that showed a shown popup (null when it is not shown).
    static std::shared_ptr<UIViewController> presenterOf(const std::shared_ptr<UIViewController>& popup);
    // The dimmed background of a shown popup (its accessibility label is
    // "Popup background").
    static std::shared_ptr<UIView> backgroundOf(const std::shared_ptr<UIViewController>& popup);
    // A user's tap on the top popup's background: closes it unless "CTD"
    // was true at presenting. Returns whether it closed.
    static bool simulateBackgroundTap(std::string* why = nullptr);
    // Closes the popups shown by `leaving` or by a screen inside it, and
    // those shown over them (fading out).
    static void closePopupsOf(const std::shared_ptr<UIViewController>& leaving);
    // Forgets every popup at once (reset between tests).
    static void reset();
};
