// The device console's commands on a small form screen: what each command
// does to the application, what it prints, and how it reports a name that is
// not on screen.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "console/Console.h"
#include "foundation/requests/BaseOperation.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/registries/Settings.h"
#include "platform/core/Dispatch.h"
#include "platform/media/ImagePicker.h"
#include "platform/location/Location.h"
#include "platform/media/MediaAccess.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIKit.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A form with a field whose delegate logs every change, a button, a label, a
// table, and a picker opened by a button.
class FormScreen : public UIViewController,
                   public UITextFieldDelegate,
                   public UITableViewDataSource,
                   public UITableViewDelegate,
                   public UIImagePickerControllerDelegate {
public:
    std::shared_ptr<UITextField> userName = std::make_shared<UITextField>(CGRectMake(20, 80, 335, 40));
    std::shared_ptr<UIButton> send = UIButton::buttonWithType(UIButtonTypeSystem);
    std::shared_ptr<UIButton> pick = UIButton::buttonWithType(UIButtonTypeSystem);
    std::shared_ptr<UILabel> status = std::make_shared<UILabel>(CGRectMake(20, 180, 335, 20));
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRectMake(0, 220, 375, 300));
    std::vector<std::string> rows{"Tìm kiếm cáp", "Chấm trụ điện"};
    std::vector<std::string> changes;
    std::vector<NSIndexPath> selected;
    std::vector<UIImagePickerMediaInfo> picked;
    int sends = 0;

    void viewDidLoad() override {
        setTitle("Biểu mẫu");
        auto self = sharedAs<FormScreen>();
        std::weak_ptr<FormScreen> weak = self;
        userName->setOutletName("txt_userName");
        userName->setPlaceholder("Tên đăng nhập");
        userName->setAccessibilityLabel("Tên đăng nhập");
        userName->setDelegate(self);
        send->setOutletName("btnSend");
        send->setTitle("Gửi");
        send->addTarget(
            [weak] {
                if (auto s = weak.lock()) {
                    ++s->sends;
                    s->status->setText("Đã gửi " + s->userName->text());
                }
            },
            UIControlEventTouchUpInside);
        pick->setOutletName("btnPhoto");
        pick->setTitle("Chụp ảnh");
        pick->addTarget(
            [weak] {
                if (auto s = weak.lock()) s->openPicker();
            },
            UIControlEventTouchUpInside);
        status->setOutletName("lblStatus");
        table->setOutletName("tblRows");
        table->registerCellClass<UITableViewCell>("Cell");
        table->setDataSource(self);
        table->setDelegate(self);
        for (auto v : std::vector<std::shared_ptr<UIView>>{userName, send, pick, status, table}) view()->addSubview(v);
        table->reloadData();
    }

    void openPicker() {
        auto picker = std::make_shared<UIImagePickerController>();
        picker->setSourceType(UIImagePickerControllerSourceTypePhotoLibrary);
        picker->setDelegate(std::dynamic_pointer_cast<UIImagePickerControllerDelegate>(shared_from_this()));
        presentViewController(picker, true);
    }

    bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>&, NSRange range,
                                       const std::string& replacement) override {
        changes.push_back(std::to_string(range.location) + "," + std::to_string(range.length) + ":" + replacement);
        return true;
    }
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override {
        return static_cast<NSInteger>(rows.size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& ip) override {
        auto cell = tableView->dequeueReusableCellWithIdentifier("Cell", ip);
        cell->textLabel()->setText(rows[static_cast<size_t>(ip.row)]);
        return cell;
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath& ip) override {
        selected.push_back(ip);
    }
    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& info) override {
        picked.push_back(info);
        picker->dismissViewControllerAnimated(true);
    }
    std::string screenName() const override { return "FormScreen"; }
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ImagePickerSimulator::reset();
        screen = std::make_shared<FormScreen>();
        nav = UINavigationController::create(screen);
        UIApplication::sharedApplication().showRootViewController(nav);
        UIDriver::settle();
    }
    void TearDown() override {
        HttpTransport::shared().abandonAll();
        HttpTransport::setLogHook(nullptr);
    }

    // Runs one command and returns what the console printed for it.
    std::string run(const std::string& line, Console::Outcome expected = Console::Outcome::done) {
        out.str("");
        EXPECT_EQ(console.execute(line), expected) << line << "\n" << out.str();
        return out.str();
    }

    static std::string pictureFile() {
        ImageRenderer renderer(CGSizeMake(40, 30));
        renderer.fillRect(CGRectMake(0, 0, 40, 30), UIColor::redColor());
        auto bytes = UIImageJPEGRepresentation(renderer.image(), 0.9);
        std::filesystem::create_directories(testenv::dataRoot());
        std::string path = testenv::dataRoot() + "/cot-dien.jpg";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    std::shared_ptr<FormScreen> screen;
    std::shared_ptr<UINavigationController> nav;
    std::ostringstream out;
    Console console{out};
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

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
        {"back", "! back: "},
        {"tap", "! tap: say what to tap"},
        {"frobnicate now", "! unknown command \"frobnicate\""},
        {"wait soon", "! wait: give the number of seconds"},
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

TEST_F(ConsoleTest, AnswersOfTheServicesArriveBeforeTheScreenIsShown) {
    FakeBackend backend;
    backend.on("GET", "/slow", FakeResponse::json("{}").withDelay(0.3));
    std::weak_ptr<FormScreen> weak = screen;
    screen->send->addTarget(
        [weak, url = backend.baseUrl() + "/slow"] {
            auto operation = BaseOperation::initHttpGET(url);
            operation->setCompletionHandler([weak](const std::vector<uint8_t>&, const NSHTTPURLResponse& r) {
                if (auto s = weak.lock()) s->status->setText("trả lời " + std::to_string(r.statusCode()));
            });
            operation->start();
        },
        UIControlEventTouchUpInside);
    EXPECT_TRUE(contains(run("tap btnSend"), "\"trả lời 200\""));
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
