// What the search panels of the map search screen share beyond their base
// (SearchOptionViewController): the layout of a panel with two search-kind
// buttons, four cable-type buttons ("0", "1", "2", "4" in that order), a
// search field and search and close buttons, with its look; the radius
// field's keystroke rule; the lost-session prompt.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/controls/CustomUISearchbar.h"
#include "platform/ui/UIKit.h"

namespace SearchPanelLayout {

struct Outlets {
    const char* byName;
    const char* byRadius;
    const char* cableTypes[4];
    const char* searchBar;
    const char* searchButton;
    const char* cancelButton;
};
struct Views {
    std::shared_ptr<UIView> root;
    std::shared_ptr<RadioButton> byName, byRadius;
    std::shared_ptr<RadioButton> cableTypes[4];
    std::shared_ptr<CustomUISearchbar> searchBar;
    std::shared_ptr<UIButton> searchButton, cancelButton;
};

// The panel's view (screen width, 130 high) with the pieces named as given;
// `kind`, `type`, `search` and `cancel` are the actions.
Views build(const Outlets& outlets, std::function<void()> kind, std::function<void()> type,
            std::function<void()> search, std::function<void()> cancel);
// The look: cable-type buttons rounded 15; the close button light grey at
// 0.7, the search button blue (23, 125, 255), both rounded 8 with a
// 1-point border in the light text colour.
void style(const Views& views);
// The code of the selected cable-type button; nothing when none is.
std::optional<std::string> selectedCableType(const Views& views);
// The cable-type button of a code; nothing for another code.
std::shared_ptr<RadioButton> cableTypeButton(const Views& views, const std::string& code);

// The radius fields' keystroke rule (metres, at most 500): a deletion
// always passes; with v the integer value of the current text, v < 0 or
// v > 50 refuses, v < 50 allows, and at 50 only a replacement whose value
// is below 1 (a "0", making 500) passes.
bool radiusKeystrokeAllowed(const std::string& current, const std::string& replacement);
// The lost-session prompt: "Đăng nhập" presents the sign-in screen
// ("MainStoryboard" / "LoginViewController"), "Cancel" does nothing.
void showSignInPrompt(const std::string& title, const std::string& message);

}  // namespace SearchPanelLayout
