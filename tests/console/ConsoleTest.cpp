// The device console's commands on a small form screen: what each command
// does to the application, what it prints, and how it reports a name that is
// not on screen.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/requests/BaseOperation.h"
#include "foundation/registries/Settings.h"
#include "platform/location/Location.h"
#include "platform/media/MediaAccess.h"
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

TEST_F(ConsoleTest, TypeReplacesTheFieldsTextKeyByKeyThroughItsDelegate) {
    screen->userName->setText("cũ");
    run("type txt_userName demo");
    EXPECT_EQ(screen->userName->text(), "demo");
    ASSERT_GE(screen->changes.size(), 5u);
    // One change clears the old text, then one per key.
    EXPECT_EQ(std::vector<std::string>(screen->changes.end() - 4, screen->changes.end()),
              (std::vector<std::string>{"0,0:d", "1,0:e", "2,0:m", "3,0:o"}));

    // A name with blanks, without quotes; the text keeps its inner blanks.
    run("type Tên đăng nhập Nguyễn Văn An");
    EXPECT_EQ(screen->userName->text(), "Nguyễn Văn An");
    // Quotes keep blanks at the ends.
    run(R"(type "Tên đăng nhập" "  demo ")");
    EXPECT_EQ(screen->userName->text(), "  demo ");
    // Nothing to type clears the field.
    run("type txt_userName");
    EXPECT_EQ(screen->userName->text(), "");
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

TEST_F(ConsoleTest, ARequestTheScreenDoesNotWaitOnShowsAtALaterCommand) {
    FakeBackend backend;
    backend.on("GET", "/slow", FakeResponse::json("{}").withDelay(1.0));
    sendOnPress(screen, backend.baseUrl() + "/slow", false);
    std::string shown = run("tap btnSend");
    // The command ended before the answer came: the request went out, the
    // screen had not heard back.
    EXPECT_FALSE(contains(shown, "trả lời")) << shown;
    EXPECT_TRUE(backend.waitForRequests(1));
    // A bare wait lets the requests in flight end.
    EXPECT_TRUE(contains(run("wait"), "\"trả lời 200\""));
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
    EXPECT_TRUE(contains(help, "  select SECTION ROW    select a table or picker row by position (from 0)\n"
                               "  select TEXT           select the first table or picker row that shows TEXT\n"))
        << help;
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
