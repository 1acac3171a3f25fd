// Whatever a screen puts over itself can be left from the console the way
// the phone leaves it: the share sheet by its choices, a popover by a tap
// beside it, a popup together with the screen that showed it; the side menu
// opens over a popup.
#include <gtest/gtest.h>

#include "tests/console/ConsoleTestSupport.h"

namespace {

// A side menu whose rows run an action, as the application's menu does.
class LeavingMenuScreen : public FormScreen {
public:
    std::function<void(NSInteger)> chosen;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& table, const NSIndexPath& ip) override {
        FormScreen::didSelectRowAtIndexPath(table, ip);
        if (chosen) chosen(ip.row);
    }
    std::string screenName() const override { return "LeavingMenuScreen"; }
};

// A popup with a label and a button running `action`.
std::shared_ptr<UIViewController> smallPopup(const std::string& text, std::function<void()> action = nullptr) {
    auto popup = std::make_shared<UIViewController>();
    popup->view()->setFrame(CGRectMake(20, 80, 335, 200));
    auto label = std::make_shared<UILabel>(CGRectMake(10, 10, 300, 20));
    label->setText(text);
    popup->view()->addSubview(label);
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setOutletName("btnInPopup");
    button->setFrame(CGRectMake(10, 40, 100, 30));
    button->addTarget([action] { if (action) action(); }, UIControlEventTouchUpInside);
    popup->view()->addSubview(button);
    return popup;
}

class ConsoleLeavingTest : public ConsoleTest {
protected:
    std::vector<std::pair<std::string, bool>> finished;

    std::shared_ptr<UIActivityViewController> share(std::vector<std::string> texts,
                                                     std::vector<std::shared_ptr<UIImage>> images) {
        auto sheet = std::make_shared<UIActivityViewController>(std::move(texts), std::move(images));
        sheet->excludedActivityTypes = {UIActivityTypePostToWeibo, UIActivityTypeCopyToPasteboard};
        sheet->setCompletionWithItemsHandler(
            [this](const std::string& type, bool completed) { finished.emplace_back(type, completed); });
        screen->presentViewController(sheet, true);
        UIDriver::settle();
        return sheet;
    }
};

}  // namespace

TEST_F(ConsoleLeavingTest, TheShareSheetShowsItsItemsAndChoicesAndEachChoiceClosesIt) {
    share({""}, {});
    std::string shown = run("show");
    EXPECT_TRUE(contains(shown, "== Screen: UIActivityViewController")) << shown;
    EXPECT_TRUE(contains(shown, "label 'shareItem1': \"text: \"\"\"")) << shown;
    for (const char* offered : {"button: \"Message\"", "button: \"Mail\"", "button: \"Cancel\""})
        EXPECT_TRUE(contains(shown, offered)) << offered << "\n" << shown;
    for (const char* excluded : {"Weibo", "Copy"}) EXPECT_FALSE(contains(shown, excluded)) << shown;
    std::string refused = run("alert Weibo", Console::Outcome::failed);
    EXPECT_TRUE(contains(refused, "! alert: the share sheet offers no \"Weibo\" (it offers Message, Mail, Cancel)"))
        << refused;
    run("alert Cancel");

    struct Case {
        const char* line;
        std::pair<std::string, bool> finish;
    } cases[] = {{"alert Cancel", {"", false}},
                 {"tap Cancel", {"", false}},
                 {"tap Mail", {UIActivityTypeMail, true}},
                 {"alert Message", {UIActivityTypeMessage, true}}};
    for (const auto& c : cases) {
        finished.clear();
        share({""}, {});
        std::string after = run(c.line);
        EXPECT_TRUE(contains(after, "== Screen: FormScreen")) << c.line << "\n" << after;
        EXPECT_FALSE(screen->presentedViewController()) << c.line;
        EXPECT_EQ(finished, (std::vector<std::pair<std::string, bool>>{c.finish})) << c.line;
    }

    // A picture to share shows as its size.
    ImageRenderer renderer(CGSizeMake(40, 30));
    share({}, {renderer.image()});
    EXPECT_TRUE(contains(run("show"), "label 'shareItem1': \"image: \"\" 40×30\""));
    run("tap Cancel");
}

TEST_F(ConsoleLeavingTest, ATapBesideClosesThePopoverOnTopButNotAFullScreen) {
    struct Case {
        UIModalPresentationStyle style;
        Console::Outcome outcome;
        const char* says;
        bool closes;
    } cases[] = {{UIModalPresentationPopover, Console::Outcome::done, "== Screen: FormScreen", true},
                 {UIModalPresentationFullScreen, Console::Outcome::failed, "! beside: no popup is shown", false}};
    for (const auto& c : cases) {
        auto shown = std::make_shared<UIViewController>();
        shown->setModalPresentationStyle(c.style);
        screen->presentViewController(shown, false);
        UIDriver::settle();
        std::string printed = run("beside", c.outcome);
        EXPECT_TRUE(contains(printed, c.says)) << printed;
        EXPECT_EQ(screen->presentedViewController() == nullptr, c.closes) << printed;
        if (screen->presentedViewController()) screen->dismissViewControllerAnimated(false);
        UIDriver::settle();
    }
}

// A popup is part of the screen that showed it: the side menu opens over
// it, a menu entry is chosen there, and the popup goes with its screen when
// the entry replaces the centre or the screen is left.
TEST_F(ConsoleLeavingTest, ThePopupOfAScreenGoesWithItAndTheMenuOpensOverIt) {
    auto menuScreen = std::make_shared<LeavingMenuScreen>();
    auto container = SideMenuContainer::containerWithCenterViewController(nav, menuScreen);
    UIApplication::sharedApplication().showRootViewController(container);
    UIDriver::settle();
    auto other = std::make_shared<UIViewController>();
    auto otherNav = UINavigationController::create(other);
    menuScreen->chosen = [&](NSInteger) {
        container->setCenterViewController(otherNav);
        container->setMenuState(SideMenuStateClosed);
    };

    screen->presentPopupViewController(smallPopup("Trạm 63"), PopupViewAnimationSlideBottomTop);
    UIDriver::settle();
    std::string opened = run("menu");
    EXPECT_TRUE(contains(opened, "-- left menu --")) << opened;
    std::string chosen = run("select Chấm trụ điện");
    EXPECT_EQ(menuScreen->selected.size(), 1u) << chosen;
    EXPECT_TRUE(PopupPresenter::shownPopups().empty()) << chosen;
    EXPECT_FALSE(contains(chosen, "Trạm 63")) << chosen;

    // A pushed screen left through its popup's button takes the popup along.
    auto detail = std::make_shared<UIViewController>();
    otherNav->pushViewController(detail, false);
    UIDriver::settle();
    std::weak_ptr<UINavigationController> weakNav = otherNav;
    detail->presentPopupViewController(smallPopup("Loại bản đồ", [weakNav] {
                                           if (auto n = weakNav.lock()) n->popViewControllerAnimated(true);
                                       }),
                                       PopupViewAnimationFade);
    UIDriver::settle();
    std::string left = run("tap btnInPopup");
    EXPECT_EQ(otherNav->topViewController(), other);
    EXPECT_TRUE(PopupPresenter::shownPopups().empty());
    EXPECT_FALSE(contains(left, "Loại bản đồ")) << left;
}
