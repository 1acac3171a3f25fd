// The device console's commands on a small form screen: what each command
// does to the application, what it prints, and how it reports a name that is
// not on screen.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/requests/BaseOperation.h"
#include "foundation/registries/Settings.h"
#include "platform/location/Location.h"
#include "platform/maps/GMSMapView.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/CreatorSettings.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuContainer.h"
#include "tests/console/ConsoleTestSupport.h"
#include "tests/support/FakeBackend.h"

TEST(ConsoleWords, QuotesGroupBlanksAndAreRemoved) {
    EXPECT_EQ(cmdline::splitWords(R"(type "Tên đăng nhập"  " demo " x)"),
              (std::vector<std::string>{"type", "Tên đăng nhập", " demo ", "x"}));
    EXPECT_EQ(cmdline::splitWords("   "), std::vector<std::string>{});
    EXPECT_EQ(cmdline::splitWords(R"(a "unclosed b)"), (std::vector<std::string>{"a", "unclosed b"}));
}

TEST_F(ConsoleTest, TapRunsTheButtonAndPrintsTheScreenAfterwards) {
    std::string shown = run("tap btnSend");
    EXPECT_EQ(screen->sends, 1);
    EXPECT_TRUE(contains(shown, "== Screen: FormScreen \"Biểu mẫu\"")) << shown;
    EXPECT_TRUE(contains(shown, "label 'lblStatus': \"Đã gửi \"")) << shown;
    // By title too.
    run("tap Gửi");
    EXPECT_EQ(screen->sends, 2);
}

TEST_F(ConsoleTest, ANameThatIsNotOnScreenIsReportedAndTheConsoleGoesOn) {
    std::string shown = run("tap btnNowhere", Console::Outcome::failed);
    EXPECT_TRUE(contains(shown, "! tap: ")) << shown;
    EXPECT_TRUE(contains(shown, "btnNowhere")) << shown;
    EXPECT_TRUE(contains(shown, "== Screen: FormScreen")) << "the screen is still shown:\n" << shown;

    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"type txtNowhere abc", "! type: "},
        {"select Không có dòng này", "! select: "},
        {"alert OK", "! alert: "},
        {"back", "! back: there is no back button on screen"},
        {"menu", "! menu: the screen has no side menu"},
        {"menu close", "! menu: the screen has no side menu"},
        {"menu shut", "! menu: \"menu\" opens the side menu, \"menu close\" closes it"},
        {"tap", "! tap: say what to tap"},
        {"frobnicate now", "! unknown command \"frobnicate\""},
        {"wait soon", "! wait: give the number of seconds"},
        {"clock soon", "! clock: give how far to move the clock"},
        {"clock -5", "! clock: give how far to move the clock"},
        {"clock 2w", "! clock: give how far to move the clock"},
        {"network maybe", "! network: say off or on"},
        {"foreground", "! foreground: the application is not in the background"},
        {"push tap", "! push tap: no notification is shown"},
        {"location 91 10", "! location: "},
        {"location 21.0", "! location: "},
        {"photo /no/such/picture.jpg", "! photo: cannot read"},
        {"push {not json", "! push: give the payload as a JSON object"},
        {"push {\"aps\": {}}", "! push: push notifications are not available"},
    };
    for (const auto& c : cases) {
        std::string printed = run(c.line, Console::Outcome::failed);
        EXPECT_TRUE(contains(printed, c.says)) << c.line << "\n" << printed;
    }
    run("tap btnSend");
    EXPECT_EQ(screen->sends, 1);
}

TEST_F(ConsoleTest, TypeGoesOverTheFieldsTextKeyByKeyThroughItsDelegate) {
    // Over a text: the first key replaces it, the others follow; the field
    // never holds the empty text on the way.
    screen->userName->setText("cũ");
    run("type txt_userName demo");
    EXPECT_EQ(screen->userName->text(), "demo");
    EXPECT_EQ(screen->changes, (std::vector<std::string>{"0,2:d", "1,0:e", "2,0:m", "3,0:o"}));

    // Into an empty field the keys just go in.
    screen->userName->setText("");
    screen->changes.clear();
    run("type txt_userName ờ1");
    EXPECT_EQ(screen->changes, (std::vector<std::string>{"0,0:ờ", "1,0:1"}));

    // A name with blanks, without quotes; the text keeps its inner blanks.
    run("type Tên đăng nhập Nguyễn Văn An");
    EXPECT_EQ(screen->userName->text(), "Nguyễn Văn An");
    // Quotes keep blanks at the ends.
    run(R"(type "Tên đăng nhập" "  demo ")");
    EXPECT_EQ(screen->userName->text(), "  demo ");
    // Nothing to type deletes the text in one change.
    screen->changes.clear();
    run("type txt_userName");
    EXPECT_EQ(screen->userName->text(), "");
    EXPECT_EQ(screen->changes, std::vector<std::string>{"0,7:"});
}

TEST_F(ConsoleTest, ReturnPressesTheKeyboardsReturnKey) {
    run("type txt_userName demo");
    run("return txt_userName");
    EXPECT_EQ(screen->returns, 1);
    std::string refused = run("return btnSend", Console::Outcome::failed);
    EXPECT_TRUE(contains(refused, "! return: ")) << refused;
    EXPECT_EQ(screen->returns, 1);
}

TEST_F(ConsoleTest, SelectAndSwipeTakeTheWholeLabelFirstThenTheOneRowContainingTheText) {
    screen->rows = {"Mã bảo trì: BTC-88", "Mã bảo trì: BTC-89", "Cáp quang", "Cáp"};
    screen->table->reloadData();
    struct Case {
        const char* line;
        std::vector<NSIndexPath> selected;
        const char* says;
    } cases[] = {
        {"select BTC-89", {{0, 1}}, ""},
        {"select Cáp", {{0, 3}}, ""},  // the whole label, though another row contains it
        {"select quang", {{0, 2}}, ""},
        {"select Mã bảo trì",
         {},
         "! select: 2 rows show \"Mã bảo trì\": [0.0] \"Mã bảo trì: BTC-88\"; [0.1] \"Mã bảo trì: BTC-89\""},
        {"select BTC-90", {}, "! select: no table or picker row shows \"BTC-90\""},
    };
    for (const auto& c : cases) {
        screen->selected.clear();
        std::string printed = run(c.line, *c.says ? Console::Outcome::failed : Console::Outcome::done);
        EXPECT_EQ(screen->selected, c.selected) << c.line;
        if (*c.says) {
            EXPECT_TRUE(contains(printed, c.says)) << c.line << "\n" << printed;
        }
    }
    run("swipe BTC-88");
    EXPECT_EQ(screen->deleted, (std::vector<NSIndexPath>{{0, 0}}));
    std::string part = run("swipe Cáp q");
    EXPECT_EQ(screen->deleted, (std::vector<NSIndexPath>{{0, 0}, {0, 2}})) << part;
    std::string refused = run("swipe BTC", Console::Outcome::failed);
    EXPECT_TRUE(contains(refused, "! swipe: 2 rows show \"BTC\"")) << refused;
    EXPECT_EQ(screen->deleted.size(), 2u);
}

TEST_F(ConsoleTest, SelectByPositionOrByText) {
    run("select 0 1");
    run("select Tìm kiếm cáp");
    EXPECT_EQ(screen->selected, (std::vector<NSIndexPath>{{0, 1}, {0, 0}}));
    run("select 0 5", Console::Outcome::failed);
}

TEST_F(ConsoleTest, AlertButtonsAndTheBackButton) {
    bool pressed = false;
    auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Đổi mật khẩu thành công!",
                                                             UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault,
                                                    [&](const std::shared_ptr<UIAlertAction>&) { pressed = true; }));
    screen->presentViewController(alert, true);
    std::string before = run("show");
    EXPECT_TRUE(contains(before, "== Alert: \"Thông Báo\" \"Đổi mật khẩu thành công!\" [OK]")) << before;
    std::string after = run("alert OK");
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(contains(after, "== Alert")) << after;

    auto second = std::make_shared<UIViewController>();
    second->setTitle("Chi tiết");
    nav->pushViewController(second, true);
    UIDriver::settle();
    std::string back = run("back");
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_TRUE(contains(back, "== Screen: FormScreen")) << back;
}

TEST_F(ConsoleTest, ShortWorkFinishesBeforeTheScreenIsShownAndLongerWorkWaitsForWait) {
    std::weak_ptr<FormScreen> weak = screen;
    screen->send->addTarget(
        [weak] {
            dispatchAfter(0.5, [weak] {
                if (auto s = weak.lock()) s->status->setText("nửa giây");
            });
            dispatchAfter(5, [weak] {
                if (auto s = weak.lock()) s->status->setText("năm giây");
            });
        },
        UIControlEventTouchUpInside);
    EXPECT_TRUE(contains(run("tap btnSend"), "\"nửa giây\""));
    EXPECT_TRUE(contains(run("wait 3"), "\"nửa giây\""));
    EXPECT_TRUE(contains(run("wait 2"), "\"năm giây\""));
}

// A button whose press sends a request to `path` of the back end, behind a
// progress overlay or not, and writes the answer's status into the label.
void sendOnPress(const std::shared_ptr<FormScreen>& screen, const std::string& url, bool overlay) {
    std::weak_ptr<FormScreen> weak = screen;
    screen->send->addTarget(
        [weak, url, overlay] {
            auto s = weak.lock();
            if (overlay) ProgressHUD::showHUDAddedTo(s->view(), true)->setLabelText("Đang tải");
            auto operation = BaseOperation::initHttpGET(url);
            operation->setCompletionHandler([weak](const std::vector<uint8_t>&, const NSHTTPURLResponse& r) {
                auto s = weak.lock();
                if (!s) return;
                ProgressHUD::hideAllHUDsForView(s->view(), true);
                s->status->setText("trả lời " + std::to_string(r.statusCode()));
            });
            operation->start();
        },
        UIControlEventTouchUpInside);
}

TEST_F(ConsoleTest, TheScreenWaitsForTheAnswerBehindItsProgressOverlay) {
    FakeBackend backend;
    backend.on("GET", "/slow", FakeResponse::json("{}").withDelay(0.3));
    sendOnPress(screen, backend.baseUrl() + "/slow", true);
    std::string shown = run("tap btnSend");
    EXPECT_TRUE(contains(shown, "\"trả lời 200\"")) << shown;
    EXPECT_FALSE(contains(shown, "overlay:")) << shown;
}

TEST_F(ConsoleTest, OnASlowNetworkTheAnswerBehindAnOverlayWaitsForTheClock) {
    FakeBackend backend;
    backend.on("GET", "/ask", FakeResponse::json("{}"));
    sendOnPress(screen, backend.baseUrl() + "/ask", true);
    run("network slow 40s");

    // The service answered; the answer waits for the device's clock and the
    // command ends with the overlay up.
    std::string sent = run("tap btnSend");
    EXPECT_TRUE(contains(sent, "overlay: \"Đang tải\"")) << sent;
    EXPECT_FALSE(contains(sent, "trả lời")) << sent;
    EXPECT_FALSE(contains(sent, "still waiting")) << sent;
    EXPECT_EQ(backend.requestsTo("GET", "/ask").size(), 1u);
    std::string early = run("clock 30s");
    EXPECT_TRUE(contains(early, "overlay: \"Đang tải\"")) << early;
    EXPECT_FALSE(contains(early, "trả lời")) << early;
    std::string brought = run("clock 10s");
    EXPECT_TRUE(contains(brought, "\"trả lời 200\"")) << brought;
    EXPECT_FALSE(contains(brought, "overlay:")) << brought;

    // The normal network again: the answer shows after the tap.
    run("network on");
    screen->status->setText("");
    std::string normal = run("tap btnSend");
    EXPECT_TRUE(contains(normal, "\"trả lời 200\"")) << normal;

    struct Refusal {
        const char* line;
        const char* says;
    } refusals[] = {
        {"network slow", "! network slow: give how late every answer comes, e.g. network slow 40s"},
        {"network slow soon", "! network slow: give how late every answer comes"},
        {"network slow 0", "! network slow: give how late every answer comes"},
        {"network fast", "! network: say off or on (or slow DURATION)"},
    };
    for (const auto& r : refusals)
        EXPECT_TRUE(contains(run(r.line, Console::Outcome::failed), r.says)) << r.line;
}

TEST_F(ConsoleTest, TheAnswerToARequestTheCommandStartedShowsAfterIt) {
    // No overlay: the screen still waits for what the tap asked.
    FakeBackend backend;
    backend.on("GET", "/slow", FakeResponse::json("{}").withDelay(0.3));
    sendOnPress(screen, backend.baseUrl() + "/slow", false);
    std::string shown = run("tap btnSend");
    EXPECT_TRUE(contains(shown, "\"trả lời 200\"")) << shown;
}

TEST_F(ConsoleTest, ARequestAlreadyInFlightBeforeTheCommandShowsAtALaterCommand) {
    FakeBackend backend;
    backend.on("GET", "/slow", FakeResponse::json("{}").withDelay(1.0));
    sendOnPress(screen, backend.baseUrl() + "/slow", false);
    // Pressed by the application itself, not by a command.
    screen->send->sendActionsForControlEvents(UIControlEventTouchUpInside);
    std::string shown = run("show");
    EXPECT_FALSE(contains(shown, "trả lời")) << shown;
    EXPECT_TRUE(backend.waitForRequests(1));
    // A bare wait lets the requests in flight end.
    EXPECT_TRUE(contains(run("wait"), "\"trả lời 200\""));
}

TEST_F(ConsoleTest, AnAlertOverTheProgressOverlayEndsTheWait) {
    // The overlay stays until the alert is answered; the console shows the
    // alert at once instead of waiting for the overlay.
    std::weak_ptr<FormScreen> weak = screen;
    screen->send->addTarget(
        [weak] {
            auto s = weak.lock();
            auto hud = ProgressHUD::showHUDAddedTo(s->view(), true);
            hud->setLabelText("Đang tải");
            auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Không kết nối được",
                                                                     UIAlertControllerStyleAlert);
            alert->addAction(UIAlertAction::actionWithTitle(
                "OK", UIAlertActionStyleDefault, [weak](const std::shared_ptr<UIAlertAction>&) {
                    if (auto s = weak.lock()) ProgressHUD::hideAllHUDsForView(s->view(), true);
                }));
            s->presentViewController(alert, true);
        },
        UIControlEventTouchUpInside);
    std::string shown = run("tap btnSend");
    EXPECT_TRUE(contains(shown, "== Alert: \"Thông Báo\" \"Không kết nối được\" [OK]")) << shown;
    EXPECT_FALSE(contains(shown, "still waiting")) << shown;
    std::string answered = run("alert OK");
    EXPECT_FALSE(contains(answered, "overlay:")) << answered;
    EXPECT_FALSE(contains(answered, "still waiting")) << answered;
}

TEST_F(ConsoleTest, AShortNoticeIsPrintedOnceWhenItAppears) {
    std::weak_ptr<FormScreen> weak = screen;
    auto showNotice = [weak](const std::string& text, double seconds) {
        auto s = weak.lock();
        auto hud = ProgressHUD::showHUDAddedTo(s->view(), true);
        hud->setMode(ProgressHUDModeText);
        hud->setLabelText(text);
        hud->hide(true, seconds);
    };
    screen->send->addTarget([showNotice] { showNotice("Cập nhật thông tin thành công", 1.5); },
                            UIControlEventTouchUpInside);
    std::string shown = run("tap btnSend");
    size_t first = shown.find("notice: \"Cập nhật thông tin thành công\"\n");
    ASSERT_NE(first, std::string::npos) << shown;
    EXPECT_EQ(shown.find("notice:", first + 1), std::string::npos) << shown;
    EXPECT_LT(first, shown.find("== Screen:")) << "the notice comes before the screen:\n" << shown;
    EXPECT_FALSE(contains(shown, "overlay:")) << shown;
    EXPECT_FALSE(contains(run("show"), "notice:"));

    // One that comes and goes while the clock moves is still seen.
    dispatchAfter(2, [showNotice] { showNotice("Không tìm thấy kết quả !", 1.5); });
    std::string moved = run("clock 10");
    EXPECT_TRUE(contains(moved, "notice: \"Không tìm thấy kết quả !\"")) << moved;
    // A progress overlay with an indicator is no notice.
    dispatchAfter(1, [weak] {
        auto hud = ProgressHUD::showHUDAddedTo(weak.lock()->view(), true);
        hud->setLabelText("Đang tải");
        hud->hide(true, 1);
    });
    EXPECT_FALSE(contains(run("clock 5"), "notice:"));
}

TEST_F(ConsoleTest, TheOverlayTakesTheTapsUnderIt) {
    auto hud = ProgressHUD::showHUDAddedTo(screen->view(), true);
    hud->setLabelText("Đang tải");
    hud->hide(true, 0.5);
    // Refused; then the console waits for the overlay to go before it
    // shows the screen.
    std::string refused = run("tap btnSend", Console::Outcome::failed);
    EXPECT_TRUE(contains(refused, "! tap: UIButton 'btnSend' is under the progress overlay \"Đang tải\""))
        << refused;
    EXPECT_FALSE(contains(refused, "overlay: ")) << refused;
    EXPECT_EQ(screen->sends, 0);
    run("tap btnSend");
    EXPECT_EQ(screen->sends, 1);
}

namespace {
// What the map under the form heard from the person's fingers.
struct MapTouches : GMSMapViewDelegate {
    int markerTaps = 0;
    int longPresses = 0;
    int drags = 0;
    bool didTapMarker(const std::shared_ptr<GMSMapView>&, const std::shared_ptr<GMSMarker>&) override {
        ++markerTaps;
        return true;
    }
    void didLongPressAtCoordinate(const std::shared_ptr<GMSMapView>&, CLLocationCoordinate2D) override { ++longPresses; }
    void didEndDraggingMarker(const std::shared_ptr<GMSMapView>&, const std::shared_ptr<GMSMarker>&) override { ++drags; }
};
}  // namespace

TEST_F(ConsoleTest, NoGestureReachesTheScreenUnderAnOverlayOrAnAlert) {
    auto map = GMSMapView::mapWithFrame(CGRectMake(0, 520, 375, 140), GMSCameraPosition::cameraWithLatitude(10.8, 106.7, 15));
    auto touches = std::make_shared<MapTouches>();
    map->setDelegate(touches);
    auto marker = GMSMarker::markerWithPosition({10.8, 106.7});
    marker->setTitle("Tủ cáp");
    marker->setDraggable(true);
    marker->setMap(map);
    screen->view()->addSubview(map);

    auto nothingHappened = [&] {
        return screen->sends == 0 && screen->selected.empty() && screen->deleted.empty() && touches->markerTaps == 0 &&
               touches->longPresses == 0 && touches->drags == 0 && marker->position().latitude == 10.8;
    };
    const std::vector<std::string> gestures = {"tap btnSend",     "select Chấm trụ điện",      "swipe Chấm trụ điện",
                                               "marker Tủ cáp",   "drag Tủ cáp 10.81 106.71", "longpress 10.81 106.71"};
    struct Cover {
        const char* name;
        std::function<void()> show;
        const char* named;  // how the refusal names it
        const char* lift;   // the command that takes it away, if one is needed
    } covers[] = {
        {"progress overlay",
         [&] {
             auto hud = ProgressHUD::showHUDAddedTo(screen->view(), true);
             hud->setLabelText("Đang tải");
             hud->hide(true, 0.5);
         },
         "is under the progress overlay \"Đang tải\", which takes every touch until it goes", nullptr},
        {"alert",
         [&] {
             auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Đang gửi", UIAlertControllerStyleAlert);
             alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
             screen->presentViewController(alert, true);
             UIDriver::settle();
         },
         "(an alert is on top: \"Thông Báo\")", "alert OK"},
    };
    for (const auto& cover : covers) {
        for (const auto& gesture : gestures) {
            SCOPED_TRACE(std::string(cover.name) + ": " + gesture);
            cover.show();
            std::string refused = run(gesture, Console::Outcome::failed);
            std::string command = gesture.substr(0, gesture.find(' '));
            EXPECT_TRUE(contains(refused, "! " + command + ": ")) << refused;
            EXPECT_TRUE(contains(refused, cover.named)) << refused;
            EXPECT_TRUE(nothingHappened());
            if (cover.lift) run(cover.lift);
        }
    }

    // Uncovered, each reaches what it touches.
    for (const auto& gesture : gestures) run(gesture);
    EXPECT_EQ(screen->sends, 1);
    EXPECT_EQ(screen->selected.size(), 1u);
    EXPECT_EQ(screen->deleted.size(), 1u);
    EXPECT_EQ(touches->markerTaps, 1);
    EXPECT_EQ(touches->drags, 1);
    EXPECT_EQ(touches->longPresses, 1);
}

TEST_F(ConsoleTest, BackPressesOnlyABackButton) {
    int menuTaps = 0;
    screen->navigationItem()->setLeftBarButtonItem(
        UIBarButtonItem::itemWithTitle("Menu", UIBarButtonItemStylePlain, [&] { ++menuTaps; }));
    std::string refused = run("back", Console::Outcome::failed);
    EXPECT_TRUE(contains(refused, "! back: there is no back button on screen")) << refused;
    EXPECT_EQ(menuTaps, 0) << "the root's left item is not a back button";

    // A pushed screen's own left item stands in for the back button.
    int closes = 0;
    auto detail = std::make_shared<UIViewController>();
    detail->navigationItem()->setLeftBarButtonItem(UIBarButtonItem::itemWithTitle("Đóng", UIBarButtonItemStylePlain, [&] {
        ++closes;
        nav->popViewControllerAnimated(true);
    }));
    nav->pushViewController(detail, true);
    UIDriver::settle();
    run("back");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(ConsoleTest, TheOpenMenuClosesByCommandOrByATapOnTheCentreBesideIt) {
    auto menuScreen = std::make_shared<UIViewController>();
    auto entry = UIButton::buttonWithType(UIButtonTypeSystem);
    entry->setOutletName("btnEntry");
    menuScreen->view()->addSubview(entry);
    auto far = UIButton::buttonWithType(UIButtonTypeSystem);
    far->setOutletName("btnFar");
    far->setFrame(CGRectMake(200, 300, 120, 40));
    screen->view()->addSubview(far);
    auto container = SideMenuContainer::containerWithCenterViewController(nav, menuScreen);
    UIApplication::sharedApplication().showRootViewController(container);
    UIDriver::settle();

    struct Step {
        const char* line;
        Console::Outcome outcome;
        const char* says;
        bool openAfter;
    } steps[] = {
        {"menu", Console::Outcome::done, "-- left menu --", true},
        // btnSend lies on the strip of the centre still on screen.
        {"tap btnSend", Console::Outcome::done, "tap: the side menu closed; a tap beside an open menu only closes it",
         false},
        {"menu", Console::Outcome::done, "-- left menu --", true},
        {"tap btnFar", Console::Outcome::failed, "! tap: UIButton 'btnFar' is pushed off screen by the open side menu",
         true},
        {"menu close", Console::Outcome::done, "== Screen: FormScreen", false},
        {"menu close", Console::Outcome::failed, "! menu: no side menu is open", false},
    };
    for (const auto& step : steps) {
        std::string printed = run(step.line, step.outcome);
        EXPECT_TRUE(contains(printed, step.says)) << step.line << "\n" << printed;
        EXPECT_EQ(container->menuState() == SideMenuStateLeftMenuOpen, step.openAfter) << step.line;
    }
    EXPECT_EQ(screen->sends, 0) << "the tap beside the menu reached nothing under it";
    run("tap btnSend");
    EXPECT_EQ(screen->sends, 1);
}

TEST_F(ConsoleTest, TheMenuStaysShutUnderAnAlertOrAPresentedScreen) {
    auto container = SideMenuContainer::containerWithCenterViewController(nav, std::make_shared<UIViewController>());
    UIApplication::sharedApplication().showRootViewController(container);
    UIDriver::settle();

    auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Đã lưu", UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault));
    screen->presentViewController(alert, false);
    UIDriver::settle();
    std::string underAlert = run("menu", Console::Outcome::failed);
    EXPECT_TRUE(contains(underAlert, "! menu: opening the side menu is refused: the alert \"Thông Báo\" covers the "
                                     "menu button and the screen's edge"))
        << underAlert;
    EXPECT_NE(container->menuState(), SideMenuStateLeftMenuOpen);
    run("alert OK");

    auto presented = std::make_shared<UIViewController>();
    presented->setTitle("Chi tiết");
    screen->presentViewController(presented, false);
    UIDriver::settle();
    std::string underScreen = run("menu", Console::Outcome::failed);
    EXPECT_TRUE(contains(underScreen, "! menu: opening the side menu is refused: the presented screen ")) << underScreen;
    EXPECT_TRUE(contains(underScreen, "\"Chi tiết\" covers the menu button and the screen's edge")) << underScreen;
    EXPECT_NE(container->menuState(), SideMenuStateLeftMenuOpen);
    presented->dismissViewControllerAnimated(false);
    UIDriver::settle();

    std::string opened = run("menu");
    EXPECT_TRUE(contains(opened, "-- left menu --")) << opened;
    EXPECT_EQ(container->menuState(), SideMenuStateLeftMenuOpen);
}

TEST_F(ConsoleTest, ASecureFieldsTextStaysOffTheTranscript) {
    auto password = std::make_shared<UITextField>(CGRectMake(20, 130, 335, 40));
    password->setOutletName("txt_password");
    password->setPlaceholder("Mật khẩu của bạn");
    password->setSecureTextEntry(true);
    screen->view()->addSubview(password);
    console.setEcho(true);
    struct Case {
        const char* line;
        const char* echoed;
        const char* typed;
    } cases[] = {
        {"type txt_password Bi-mật@1", "> type txt_password ********\n", "Bi-mật@1"},
        {"type Mật khẩu của bạn  hai từ ", "> type Mật khẩu của bạn ******\n", "hai từ"},
        {"type \"Mật khẩu của bạn\" \" x \"", "> type \"Mật khẩu của bạn\" ***\n", " x "},
        {"type txt_password", "> type txt_password\n", ""},
        {"type txt_userName công khai", "> type txt_userName công khai\n", nullptr},
    };
    for (const auto& c : cases) {
        std::string printed = run(c.line);
        EXPECT_TRUE(contains(printed, c.echoed)) << c.line << "\n" << printed;
        if (c.typed) {
            EXPECT_EQ(password->text(), c.typed) << c.line;
            if (*c.typed) {
                EXPECT_FALSE(contains(printed, c.typed)) << printed;
            }
        }
    }

    // Under an alert the field takes nothing, and its text stays off the
    // transcript all the same; a name found nowhere is echoed as typed.
    auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Có lỗi xảy ra.", UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("Đồng ý", UIAlertActionStyleDefault, nullptr));
    screen->presentViewController(alert, true);
    UIDriver::settle();
    const Case covered[] = {
        {"type txt_password Bi-mật@2", "> type txt_password ********\n", "Bi-mật@2"},
        {"type Mật khẩu của bạn Bi-mật@3", "> type Mật khẩu của bạn ********\n", "Bi-mật@3"},
        {"type txt_pasword công khai", "> type txt_pasword công khai\n", nullptr},
    };
    for (const auto& c : covered) {
        std::string printed = run(c.line, Console::Outcome::failed);
        EXPECT_TRUE(contains(printed, c.echoed)) << c.line << "\n" << printed;
        EXPECT_TRUE(contains(printed, "an alert is on top")) << printed;
        if (c.typed) {
            EXPECT_FALSE(contains(printed, c.typed)) << printed;
        }
    }
    EXPECT_EQ(password->text(), "");

    // So under the open side menu.
    run("alert Đồng ý");
    auto container = SideMenuContainer::containerWithCenterViewController(nav, std::make_shared<UIViewController>());
    UIApplication::sharedApplication().showRootViewController(container);
    UIDriver::settle();
    run("menu");
    std::string printed = run("type txt_password Bi-mật@4", Console::Outcome::failed);
    EXPECT_TRUE(contains(printed, "> type txt_password ********\n")) << printed;
    EXPECT_FALSE(contains(printed, "Bi-mật@4")) << printed;
}

TEST_F(ConsoleTest, ALongTextIsReadInTimeProportionalToItsLength) {
    // A name of several words is looked for among the names on screen, not
    // among every run of the text's words.
    // (A reading that grew with the square of the words would not end
    // within the test's time limit.)
    std::string words;
    for (int i = 0; i < 50000; ++i) words += " từ";
    run("type txtNowhere" + words, Console::Outcome::failed);
    run("type Tên đăng nhập" + words.substr(0, 3000));
    EXPECT_EQ(screen->userName->text(), words.substr(1, 2999));
}

TEST_F(ConsoleTest, ControlCharactersOfShownTextAreWrittenOut) {
    screen->status->setText(std::string("a\x1b[31mđỏ\x1b[0m\x07\r") + '\0' + "\xc2\x9b" "2J 25\xc2\xb0" "C");
    std::string printed = run("show");
    EXPECT_TRUE(contains(printed, "label 'lblStatus': \"a\\x1b[31mđỏ\\x1b[0m\\x07\\x0d\\x00\\u009b2J 25°C\"")) << printed;
    for (char c : printed) {
        auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 || byte == '\n') << "raw control character " << int(byte);
    }
    EXPECT_FALSE(contains(printed, "\xc2\x9b"));
}

TEST_F(ConsoleTest, CommandsComeFromTheTableAndTheHelpFromItsEntries) {
    std::vector<std::string> heard;
    console.addCommand({"ping", "ping WORD", "answers with the word; a long help line is wrapped to the width of the list "
                        "so that the list stays readable on a terminal",
                        [&](Console& c, const ConsoleArgs& args) {
                            if (args.words.size() != 1) return c.fail("ping: give one word, e.g. ping a");
                            heard.push_back(args.words[0]);
                            c.out() << "pong " << args.words[0] << "\n";
                            return Console::Outcome::done;
                        }});
    std::string printed = run("ping \"hai từ\"");
    EXPECT_TRUE(contains(printed, "pong hai từ\n")) << printed;
    EXPECT_TRUE(contains(printed, "== Screen: FormScreen")) << printed;
    EXPECT_TRUE(contains(run("ping", Console::Outcome::failed), "! ping: give one word"));
    EXPECT_EQ(heard, std::vector<std::string>{"hai từ"});

    std::string help = run("help");
    EXPECT_TRUE(contains(help, "  ping WORD             answers with the word; a long help line is wrapped to the width\n"
                               "                        of the list so that the list stays readable on a terminal\n"))
        << help;
    EXPECT_TRUE(contains(help, "  menu                  open the side menu\n"
                               "  menu close            close the side menu\n"))
        << help;
    // README.md's table comes from the same entries: a row per form, "|"
    // kept inside its cell.
    std::string table = console.markdownTable();
    EXPECT_TRUE(contains(table, "| command | what |\n| --- | --- |\n")) << table;
    EXPECT_TRUE(contains(table, "| `menu` | open the side menu |\n| `menu close` | close the side menu |\n")) << table;
    EXPECT_TRUE(contains(table, "| `stepper NAME +\\|-` | press plus or minus of a stepper |\n")) << table;
    EXPECT_TRUE(contains(table, "| `ping WORD` | answers with the word; a long help line")) << table;
    EXPECT_FALSE(contains(help, "== Screen")) << help;
    // A command of the same name is replaced where it stands.
    console.addCommand({"ping", "ping", "answers", [](Console& c, const ConsoleArgs&) {
                            c.out() << "pong\n";
                            return Console::Outcome::done;
                        }});
    EXPECT_TRUE(contains(run("ping"), "pong\n"));
    EXPECT_TRUE(contains(run("help"), "  ping                  answers\n"));
}

TEST_F(ConsoleTest, TraceShowsMethodAndAddressButNeverTheBody) {
    FakeBackend backend;
    backend.on("POST", "/DoriDararid.svc/Login", FakeResponse::json("{}"));
    Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
    std::weak_ptr<FormScreen> weak = screen;
    screen->send->addTarget(
        [] {
            auto operation = BaseOperation::initHttpPOST("Login", R"({"Username":"demo","Password":"Bi-mat@1"})");
            operation->setLogsBody(true);
            operation->start();
        },
        UIControlEventTouchUpInside);
    console.setTrace(true);
    std::string traced = run("tap btnSend");
    EXPECT_TRUE(contains(traced, "→ POST " + backend.baseUrl() + "/DoriDararid.svc/Login\n")) << traced;
    EXPECT_FALSE(contains(traced, "Bi-mat@1")) << traced;

    console.setTrace(false);
    EXPECT_FALSE(contains(run("tap btnSend"), "→ POST"));
}

TEST_F(ConsoleTest, LocationMovesTheDevice) {
    run("location 21.0285 105.8542");
    auto here = LocationSimulator::currentLocation();
    ASSERT_TRUE(here);
    EXPECT_DOUBLE_EQ(here->coordinate().latitude, 21.0285);
    EXPECT_DOUBLE_EQ(here->coordinate().longitude, 105.8542);
}

TEST_F(ConsoleTest, PhotoGoesToTheVisiblePickerOrToTheNextOne) {
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    std::string file = pictureFile();

    // Supplied first: the picker that opens next takes it.
    std::string ready = run("photo " + file);
    EXPECT_TRUE(contains(ready, "photo: ready")) << ready;
    run("tap btnPhoto");
    ASSERT_EQ(screen->picked.size(), 1u);
    EXPECT_TRUE(screen->picked[0].originalImage);
    EXPECT_FALSE(ImagePickerSimulator::visiblePicker());

    // A picker on screen takes it at once.
    screen->openPicker();
    UIDriver::settle();
    ASSERT_TRUE(ImagePickerSimulator::visiblePicker());
    run("photo " + file);
    EXPECT_EQ(screen->picked.size(), 2u);
}

TEST_F(ConsoleTest, PushGoesToTheApplicationsHandler) {
    nlohmann::json received;
    console.setPushHandler([&](const nlohmann::json& payload, std::string*) {
        received = payload;
        return true;
    });
    run(R"(push {"gcm.message_id": "m-1", "data": "{\"type\": \"checklist\"}"})");
    EXPECT_EQ(received["gcm.message_id"], "m-1");

    console.setPushHandler([](const nlohmann::json&, std::string* why) {
        *why = "no screen can show it";
        return false;
    });
    EXPECT_TRUE(contains(run(R"(push {"a": 1})", Console::Outcome::failed), "! push: no screen can show it"));
}

TEST_F(ConsoleTest, ScriptsSkipCommentsEchoCommandsCountFailuresAndStopAtQuit) {
    console.setEcho(true);
    std::istringstream script("# sign in\n"
                              "\n"
                              "tap btnSend\n"
                              "tap btnMissing\r\n"
                              "help\n"
                              "quit\n"
                              "tap btnSend\n");
    out.str("");
    EXPECT_EQ(console.run(script, false), 1);
    std::string printed = out.str();
    EXPECT_EQ(screen->sends, 1) << "nothing runs after quit";
    EXPECT_TRUE(contains(printed, "> tap btnSend\n")) << printed;
    EXPECT_TRUE(contains(printed, "> tap btnMissing\n")) << printed;
    EXPECT_FALSE(contains(printed, "# sign in")) << printed;
    EXPECT_TRUE(contains(printed, "Commands:")) << printed;
    EXPECT_FALSE(contains(printed, "fieldapp> ")) << "no prompt when not interactive";
}

TEST_F(ConsoleTest, AnActionSheetShowsItsTitleAndItsRows) {
    auto sheet = UIAlertController::alertControllerWithTitle("Please choose a source type", std::nullopt,
                                                             UIAlertControllerStyleActionSheet);
    std::string chosen;
    for (const char* title : {"Take photo", "Choose photo", "Cancel"})
        sheet->addAction(UIAlertAction::actionWithTitle(
            title, UIAlertActionStyleDefault,
            [&chosen, title](const std::shared_ptr<UIAlertAction>&) { chosen = title; }));
    screen->presentViewController(sheet, true);
    std::string shown = run("show");
    EXPECT_TRUE(contains(shown, "== Action sheet: \"Please choose a source type\"\n"
                                "  [Take photo]\n  [Choose photo]\n  [Cancel]\n"))
        << shown;
    EXPECT_FALSE(contains(shown, "== Alert")) << shown;
    run("alert Choose photo");
    EXPECT_EQ(chosen, "Choose photo");

    // Without a title, the sheet is named by the screen shown inside it,
    // whose rows come before the sheet's buttons.
    class Chooser : public UIViewController {
    public:
        std::string screenName() const override { return "OptionListViewController"; }
        void viewDidLoad() override {
            setTitle("Chọn chức năng");
            auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 200, 20));
            label->setText("Tất cả");
            view()->addSubview(label);
        }
    };
    auto withList = UIAlertController::alertControllerWithTitle(std::nullopt, std::nullopt,
                                                                UIAlertControllerStyleActionSheet);
    withList->setContentViewController(std::make_shared<Chooser>());
    withList->addAction(UIAlertAction::actionWithTitle("Huỷ", UIAlertActionStyleCancel));
    screen->presentViewController(withList, true);
    std::string listed = run("show");
    EXPECT_TRUE(contains(listed, "== Action sheet: OptionListViewController \"Chọn chức năng\"\n")) << listed;
    size_t row = listed.find("label: \"Tất cả\"");
    ASSERT_NE(row, std::string::npos) << listed;
    EXPECT_LT(row, listed.find("  [Huỷ]\n")) << listed;
    EXPECT_FALSE(contains(listed, "\"\" \"\"")) << listed;
}

TEST_F(ConsoleTest, ANamedLabelShowsEvenWhenEmpty) {
    screen->status->setText("");
    EXPECT_TRUE(contains(run("show"), "label 'lblStatus': \"\"\n"));
}

namespace {
// A screen whose creator gives it a mode.
class ModeScreen : public UIViewController {
public:
    std::string mode;
    std::string modeWhenLoaded;
    void viewDidLoad() override { modeWhenLoaded = mode; }
    std::string screenName() const override { return "ModeScreen"; }
};
}  // namespace

TEST_F(ConsoleTest, OpenGivesTheSettingsTheScreensCreatorWouldGive) {
    std::weak_ptr<ModeScreen> opened;
    ScreenFactory::registerNib("ModeScreen", [&opened] {
        auto screen = std::make_shared<ModeScreen>();
        opened = screen;
        return screen;
    });
    CreatorSettings::registerSetting(
        "ModeScreen", {"mode", {"Chấm trụ điện", "Lịch sử chấm trụ điện"},
                       [](const std::shared_ptr<UIViewController>& screen, const std::string& value) {
                           std::dynamic_pointer_cast<ModeScreen>(screen)->mode = value;
                       }});
    run(R"(open ModeScreen present mode="Lịch sử chấm trụ điện")");
    ASSERT_TRUE(opened.lock());
    EXPECT_EQ(opened.lock()->modeWhenLoaded, "Lịch sử chấm trụ điện");

    struct Case {
        const char* line;
        const char* says;
    } refused[] = {
        {"open ModeScreen present mode=Khác",
         "! open: mode of ModeScreen is one of \"Chấm trụ điện\", \"Lịch sử chấm trụ điện\", not \"Khác\""},
        {"open ModeScreen present type=1", "! open: ModeScreen takes no setting type (it takes mode)"},
        {"open ModeScreen present now", "! open: say present or SETTING=VALUE after the screen's name"},
    };
    for (const auto& c : refused) {
        opened.reset();
        std::string printed = run(c.line, Console::Outcome::failed);
        EXPECT_TRUE(contains(printed, c.says)) << c.line << "\n" << printed;
        EXPECT_FALSE(opened.lock()) << c.line;
    }
}
