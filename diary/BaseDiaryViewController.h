// The base screen of the five POP visit diary screens: the back item
// ("ic_prev"), the alert with the one button "OK", and the progress overlay
// (`hud`, the overlay shown last).
//
// Overlays: every request a screen waits on lays one overlay of its own
// over the view, and its answer or error removes one, queued to the main
// queue after the rest of the callback; so overlapping requests (the POP
// search) leave no overlay behind.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

class ProgressHUD;

namespace DiaryAlerts {
inline constexpr const char* kNotice = "Thông Báo";
inline constexpr const char* kError = "Lỗi";
inline constexpr const char* kOk = "OK";
}  // namespace DiaryAlerts

class BaseDiaryViewController : public UIViewController {
public:
    explicit BaseDiaryViewController(const std::string& nibName) : UIViewController(nibName) {}
    std::string screenName() const override { return nibName(); }

    void viewDidLoad() override { UIViewController::viewDidLoad(); }
    // Puts leftMenuBarButtonItem on the left of the navigation bar.
    virtual void setupMenuBarButtonItems();
    // A plain item "ic_prev" running backButtonPressed.
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem();
    // Pops the screen, animated.
    void backButtonPressed();
    // The title, the message and the one button "OK", which only closes it.
    void showAlertBox(const std::string& title, const std::string& message);

    std::shared_ptr<ProgressHUD> hud() const { return hud_; }
    void setHud(std::shared_ptr<ProgressHUD> hud) { hud_ = std::move(hud); }
    // Lays a new overlay over the view.
    void showOverlay();
    // Removes one overlay, on the next turn of the main queue.
    void removeOverlayLater();

private:
    std::shared_ptr<ProgressHUD> hud_;
};
