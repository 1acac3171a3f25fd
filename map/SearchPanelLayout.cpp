/*
 * Builds and styles the controls of a search panel in code and translates between cable-type
 * buttons and their codes. build creates the root view and returns it with its controls in a Views
 * value, which the caller keeps and passes back to style, selectedCableType and cableTypeButton.
 * The four cable types are tied together by position alone, across the outlet names, the titles,
 * the codes and the buttons. Nothing is stored here between calls; the selection lives in the
 * radio buttons.
 */
#include "map/SearchPanelLayout.h"

#include "foundation/helper/SignInSession.h"
#include "foundation/helper/VeveHelper.h"
#include "map/SearchOptionViewController.h"
#include "map/TextNumbers.h"

namespace {
// Entry i of both arrays describes button i, so they must be changed together. The code is not the
// index: the fourth button, index 3, has code "4".
constexpr const char* kPanelCableCodes[4] = {"0", "1", "2", "4"};
constexpr const char* kPanelCableTitles[4] = {"ADSL", "FTTH", "PON", "Cáp ngầm"};
}  // namespace

namespace SearchPanelLayout {

// Decides from the number before the change whether more may be typed, aiming at 500 at most. "49"
// accepts any digit and gives at most 499; "50" accepts only a 0 and gives 500; "51" accepts
// nothing more. An empty replacement is a deletion and is let through, otherwise a full field
// could not be corrected.
bool radiusKeystrokeAllowed(const std::string& current, const std::string& replacement) {
    if (replacement.empty()) return true;
    int64_t value = TextNumbers::integerValue(current);
    if (value < 0 || value > 50) return false;
    if (value < 50) return true;
    return TextNumbers::integerValue(replacement) < 1;
}

void showSignInPrompt(const std::string& title, const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(
        nullptr, title, message, "Đăng nhập",
        [] { SignInSession::endAndPresentSignIn(nullptr); },
        std::string("Cancel"));
}


Views build(const Outlets& outlets, std::function<void()> kind, std::function<void()> type,
    std::function<void()> search, std::function<void()> cancel) {
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, SearchOptionViewController::kCollapsedHeight));
    root->setBackgroundColor(UIColor::whiteColor());
    // Both helpers capture locals by reference, which is fine because they are called only inside
    // build. The button keeps the action passed to it, so one callback can serve a whole group.
    auto radio = [&](const char* outlet, const char* title, const CGRect& frame, const std::function<void()>& action) {
        auto button = RadioButton::radioButton();
        button->setFrame(frame);
        button->setTitle(title);
        button->setOutletName(outlet);
        button->addTarget(action, UIControlEventTouchUpInside);
        root->addSubview(button);
        return button;
    };
    auto plain = [&](const char* outlet, const char* title, const CGRect& frame, const std::function<void()>& action) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(frame);
        button->setTitle(title);
        button->setOutletName(outlet);
        button->addTarget(action, UIControlEventTouchUpInside);
        root->addSubview(button);
        return button;
    };
    Views views;
    views.root = root;
    views.byName = radio(outlets.byName, "Tìm theo tên", CGRectMake(10, 4, 150, 28), kind);
    views.byRadius = radio(outlets.byRadius, "Tìm theo bán kính", CGRectMake(170, 4, 180, 28), kind);
    // Grouping makes the choice exclusive and lets selectedButton() be asked of any member. Kind
    // and cable type are separate groups, so choosing one leaves the other alone.
    RadioButton::group({views.byName, views.byRadius});
    // Four equal columns inside margins of 10. At a width of 320 each is 75 wide, so the buttons
    // start at 10, 85, 160 and 235 and are 69 wide, leaving a gap of 6.
    CGFloat typeWidth = (width - 20) / 4;
    for (size_t i = 0; i < 4; ++i)
        views.cableTypes[i] = radio(outlets.cableTypes[i], kPanelCableTitles[i],
                                    CGRectMake(10 + typeWidth * static_cast<CGFloat>(i), 38, typeWidth - 6, 30), type);
    RadioButton::group({views.cableTypes[0], views.cableTypes[1], views.cableTypes[2], views.cableTypes[3]});
    // The bar leaves 150 points for the two buttons beside it. At a width of 320 it ends at 170,
    // search covers 175 to 240 and cancel 245 to 310. Its bottom at 124 fits the collapsed height
    // of 130.
    views.searchBar = std::make_shared<CustomUISearchbar>(CGRectMake(0, 74, width - 150, 50));
    views.searchBar->setOutletName(outlets.searchBar);
    root->addSubview(views.searchBar);
    views.searchButton = plain(outlets.searchButton, "Tìm kiếm", CGRectMake(width - 145, 82, 65, 34), search);
    views.cancelButton = plain(outlets.cancelButton, "Huỷ", CGRectMake(width - 75, 82, 65, 34), cancel);
    return views;
}

void style(const Views& views) {
    // Half of the 30-point button height, which gives fully rounded ends.
    for (const auto& button : views.cableTypes) button->layer()->setCornerRadius(15);
    views.cancelButton->setBackgroundColor(UIColor::colorWithWhite(2.0 / 3, 0.7));
    views.searchButton->setBackgroundColor(UIColor::colorWithRed(23 / 255.0, 125 / 255.0, 1, 1));
    for (const auto& button : {views.cancelButton, views.searchButton}) {
        button->layer()->setCornerRadius(8);
        button->layer()->setBorderWidth(1);
        button->layer()->setBorderColor(UIColor::lightTextColor());
    }
}

std::optional<std::string> selectedCableType(const Views& views) {
    auto selected = views.cableTypes[0]->selectedButton();
    // With nothing selected the result is nullopt, not a default code, and the caller decides what
    // to keep.
    for (size_t i = 0; i < 4; ++i)
        if (selected && views.cableTypes[i] == selected) return std::string(kPanelCableCodes[i]);
    return std::nullopt;
}

std::shared_ptr<RadioButton> cableTypeButton(const Views& views, const std::string& code) {
    // The reverse lookup, by code and not by position: "4" gives the fourth button, while "3"
    // matches none and gives null, so callers must test the result.
    for (size_t i = 0; i < 4; ++i)
        if (code == kPanelCableCodes[i]) return views.cableTypes[i];
    return nullptr;
}

}  // namespace SearchPanelLayout
