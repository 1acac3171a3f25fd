// The fieldapp program: its options, and a whole first session with the
// sample back end run from the script that CI and the README use.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/core/Foundation.h"
#include "shell/ShellScreens.h"
#include "tests/console/FieldAppTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string scriptPath() { return consoleScriptPath("demo_session.fieldapp"); }

FieldAppHooks shellHooks() {
    FieldAppHooks hooks;
    hooks.launch = [] {
        registerShellScreens();
        runApplication();
    };
    return hooks;
}

// Runs the lines as a script against the sample back end, with the trace.
ProgramRun runDemoScript(const std::string& lines) {
    std::filesystem::create_directories(testenv::dataRoot());
    std::string script = testenv::dataRoot() + "/case.fieldapp";
    std::ofstream(script) << lines;
    return runProgram({"--demo", "--trace", "--script", script}, "", shellHooks());
}

constexpr const char* kSignIn = "type txt_userName demo\ntype txt_password Demo@123\ntap btn_login\n";

}  // namespace

TEST_F(FieldAppTest, BadOptionsAreRefusedWithTheUsage) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--script"}, "--script needs a file"},
        {{"--set", "noEquals"}, "--set needs KEY=VALUE"},
        {{"--set", "=value"}, "--set needs KEY=VALUE"},
        {{"--set", "mainServiceBaseURL=http://127.0.0.1:1"},
         "unknown setting \"mainServiceBaseURL\" (--set); the settings are: mainServiceBaseUrl, ngoaiViCheckInBaseUrl, "},
        {{"--settings", testenv::dataRoot() + "/missing.json"}, "cannot read the settings file"},
        {{"--script", testenv::dataRoot() + "/missing.fieldapp"}, "cannot read the script"},
    };
    for (const auto& c : cases) {
        ProgramRun run = runProgram(c.args);
        EXPECT_EQ(run.status, 2) << c.args[0];
        EXPECT_TRUE(contains(run.err, c.says)) << run.err;
        EXPECT_TRUE(run.out.empty()) << "nothing starts: " << run.out;
    }
    ProgramRun help = runProgram({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "Usage: fieldapp")) << help.out;
    EXPECT_TRUE(contains(help.out, "tap NAME")) << help.out;
}

TEST_F(FieldAppTest, SetOverridesASettingAndWinsOverTheSampleBackEnd) {
    ProgramRun run = runProgram({"--demo", "--set", "mainServiceBaseUrl=http://127.0.0.1:1/other.svc", "--set",
                          "starRatingBaseUrl=http://star.invalid"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Settings::get(SettingKey::mainServiceBaseUrl), "http://127.0.0.1:1/other.svc");
    EXPECT_EQ(Settings::get(SettingKey::starRatingBaseUrl), "http://star.invalid");
    // The sample back end took the other addresses and named its accounts.
    EXPECT_EQ(Settings::get(SettingKey::apiGatewayBaseUrl).rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_TRUE(contains(run.out, "account demo / Demo@123")) << run.out;
    EXPECT_TRUE(contains(run.out, "account demo.moi / Demo@123")) << run.out;
}

TEST_F(FieldAppTest, AnUnknownSettingInTheEnvironmentIsRefusedAndAKnownOneIsTaken) {
    setenv("FIELDAPP_SET_starRatingBaseUrl", "http://star.invalid", 1);
    ProgramRun taken = runProgram({});
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(Settings::get(SettingKey::starRatingBaseUrl), "http://star.invalid");

    setenv("FIELDAPP_SET_credentialkey", "k", 1);
    ProgramRun refused = runProgram({});
    unsetenv("FIELDAPP_SET_credentialkey");
    unsetenv("FIELDAPP_SET_starRatingBaseUrl");
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(contains(refused.err, "unknown setting \"credentialkey\" (the variable FIELDAPP_SET_credentialkey); "
                                      "the settings are: "))
        << refused.err;
    EXPECT_TRUE(contains(refused.err, "credentialKey")) << refused.err;
    EXPECT_TRUE(refused.out.empty()) << refused.out;
}

TEST_F(FieldAppTest, AFailedScriptCommandGivesExitStatusOne) {
    std::string script = testenv::dataRoot() + "/bad.fieldapp";
    std::filesystem::create_directories(testenv::dataRoot());
    std::ofstream(script) << "tap btnNowhere\nshow\n";
    ProgramRun run = runProgram({"--script", script});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.out, "! tap: ")) << run.out;
    EXPECT_TRUE(contains(run.out, "1 command of the script failed")) << run.out;
}

TEST_F(FieldAppTest, FirstSessionWithTheSampleBackEnd) {
    ProgramRun run = runProgram({"--demo", "--trace", "--script", scriptPath()}, "", shellHooks());
    ASSERT_EQ(run.status, 0) << run.err << "\n" << run.out;
    EXPECT_FALSE(contains(run.out, "\n! ")) << run.out;
    Transcript t(run.out);

    // Launch: the version check only; a new installation signs nobody in.
    EXPECT_EQ(Transcript::requests(t.opening), std::vector<std::string>{"GET GetVersion"});
    EXPECT_TRUE(contains(t.opening, "== Screen: LoginViewController")) << t.opening;
    EXPECT_TRUE(contains(t.opening, "field 'txt_userName': \"\"")) << t.opening;

    // The second account: "303", registration, sign-in again, the menu.
    std::string first = t.after("tap btn_login", 1);
    EXPECT_EQ(Transcript::requests(first),
              (std::vector<std::string>{"POST Login", "POST RegisterIMEI", "POST Login", "GET GetMenuByUserRight"}));
    EXPECT_TRUE(contains(first, "== Screen: InfoViewController \"Thông tin ứng dụng\"")) << first;
    EXPECT_FALSE(contains(first, "== Alert")) << first;

    std::string limitedMenu = t.after("menu", 1);
    EXPECT_TRUE(contains(limitedMenu, "-- left menu --")) << limitedMenu;
    EXPECT_TRUE(contains(limitedMenu, "label 'userLbl': \"demo.moi\"")) << limitedMenu;
    EXPECT_TRUE(contains(limitedMenu, "table 'leftMenuTbl': 9 rows")) << limitedMenu;
    for (const char* entry : {"Tìm kiếm đối tượng", "Bảo trì ngoại vi", "Thông tin ứng dụng", "Nghiệm thu mối hàn",
                              "Nghiệm thu vật tư"})
        EXPECT_TRUE(contains(limitedMenu, entry)) << entry;
    EXPECT_FALSE(contains(limitedMenu, "Nghiệm thu cáp")) << "outside this user's rights";

    // Logout: the sign-in screen with the user name kept, no request.
    std::string loggedOut = t.after("tap logoutBtn", 1);
    EXPECT_TRUE(contains(loggedOut, "== Screen: LoginViewController")) << loggedOut;
    EXPECT_TRUE(contains(loggedOut, "field 'txt_userName': \"demo.moi\"")) << loggedOut;
    EXPECT_TRUE(contains(loggedOut, "field 'txt_password': \"\"")) << loggedOut;
    EXPECT_EQ(Transcript::requests(loggedOut), std::vector<std::string>{"GET GetVersion"});

    // The demo account: no registration, the whole menu.
    std::string second = t.after("tap btn_login", 2);
    EXPECT_EQ(Transcript::requests(second), (std::vector<std::string>{"POST Login", "GET GetMenuByUserRight"}));
    std::string fullMenu = t.after("menu", 2);
    EXPECT_TRUE(contains(fullMenu, "label 'userLbl': \"demo\"")) << fullMenu;
    // 26 sub-entries, and the one row of the diary's entry without any.
    EXPECT_TRUE(contains(fullMenu, "table 'leftMenuTbl': 27 rows")) << fullMenu;

    // Password change from the information screen.
    EXPECT_TRUE(contains(t.after("select Thông tin ứng dụng"), "== Screen: InfoViewController"));
    EXPECT_TRUE(contains(t.after("tap btnChangePass"), "== Screen: ChangePasswordViewController \"Đổi mật khẩu\""));
    std::string changed = t.after("tap btnFinish");
    EXPECT_EQ(Transcript::requests(changed), std::vector<std::string>{"POST ChangePassword"});
    EXPECT_TRUE(contains(changed, "== Alert: \"Thông Báo\" \"Đổi mật khẩu thành công!\" [OK]")) << changed;
    std::string closed = t.after("alert OK");
    EXPECT_TRUE(contains(closed, "== Screen: InfoViewController")) << closed;
    EXPECT_FALSE(contains(closed, "== Alert")) << closed;

    // The new password signs in after logout; then logout again.
    std::string third = t.after("tap btn_login", 3);
    EXPECT_EQ(Transcript::requests(third), (std::vector<std::string>{"POST Login", "GET GetMenuByUserRight"}));
    EXPECT_TRUE(contains(third, "== Screen: InfoViewController")) << third;
    EXPECT_TRUE(contains(t.after("menu", 3), "label 'userLbl': \"demo\""));
    std::string last = t.after("tap logoutBtn", 3);
    EXPECT_TRUE(contains(last, "== Screen: LoginViewController")) << last;
    EXPECT_TRUE(contains(last, "field 'txt_userName': \"demo\"")) << last;

    // The trace never shows a request body.
    for (const auto& [command, block] : t.blocks)
        for (const auto& request : Transcript::requests(block)) EXPECT_EQ(request.find('{'), std::string::npos);
    EXPECT_FALSE(contains(run.out, "oldPassword")) << run.out;
}

// What a person sees after a command in a short session with the sample back
// end: the lines the command's output holds (and must not hold). Each case
// runs on a new device.
struct SessionCase {
    std::string name;
    std::string script;
    std::string command;  // the block to look at: the last one of this command
    std::vector<std::string> shows;
    std::vector<std::string> hides;
    bool fails = false;
};

class FieldAppSessionTest : public FieldAppTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(FieldAppSessionTest, WhatTheCommandShows) {
    const SessionCase& c = GetParam();
    ProgramRun run = runDemoScript(c.script);
    EXPECT_EQ(run.status, c.fails ? 1 : 0) << run.out;
    Transcript t(run.out);
    int occurrences = 0;
    for (const auto& [command, text] : t.blocks) occurrences += command == c.command;
    std::string block = t.after(c.command, occurrences);
    for (const auto& line : c.shows) EXPECT_TRUE(contains(block, line)) << line << "\n" << block;
    for (const auto& line : c.hides) EXPECT_FALSE(contains(block, line)) << line << "\n" << block;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FieldAppSessionTest,
    ::testing::Values(
        SessionCase{"PasswordEchoedMasked", kSignIn, "type txt_password ********", {}, {"Demo@123"}},
        SessionCase{"BackOnTheFirstScreenPressesNothing",
                    std::string(kSignIn) + "back\n",
                    "back",
                    {"! back: there is no back button on screen", "== Screen: InfoViewController"},
                    {"-- left menu --"},
                    true},
        SessionCase{"ATapOnTheCentreBesideTheOpenMenuClosesIt",
                    std::string(kSignIn) + "menu\ntap btnChangePass\n",
                    "tap btnChangePass",
                    {"tap: the side menu closed; a tap beside an open menu only closes it",
                     "== Screen: InfoViewController"},
                    {"-- left menu --", "ChangePasswordViewController"}},
        SessionCase{"WhatTheMenuPushedOffScreenCannotBeTapped",
                    std::string(kSignIn) + "menu\ntap btnCopyImei\n",
                    "tap btnCopyImei",
                    {"! tap: UIButton 'btnCopyImei' is pushed off screen by the open side menu", "-- left menu --"},
                    {},
                    true},
        SessionCase{"CopiedTextIsListed",
                    std::string(kSignIn) + "tap btnCopyImei\n",
                    "tap btnCopyImei",
                    {"copied: \"", "== Screen: InfoViewController"},
                    {"overlay:"}}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return info.param.name; });

// The transcript shows what the device shows: the application's log lines go
// to standard error with --log, else to a file of the data folder.
TEST_F(FieldAppTest, LogLinesGoToStandardErrorWithLogAndElseToTheDataFolder) {
    const std::string script = std::string(kSignIn) + "wait\nmenu\nselect Tìm kiếm đối tượng\n";
    const std::string line = "Side menu: the map search screen is not available; nothing opens";
    const std::string logFile = DevicePaths::dataRoot() + "/fieldapp.log";
    std::filesystem::remove(logFile);
    // The usual mask, which leaves a file made without care readable by all.
    mode_t mask = ::umask(022);

    // The application's own lines (the push token at launch among them)
    // reach the process's standard error only with --log.
    const std::string pushLine = "APNs token retrieved: ";
    testing::internal::CaptureStderr();
    ProgramRun quiet = runDemoScript(script);
    std::string processErr = testing::internal::GetCapturedStderr();
    ASSERT_EQ(quiet.status, 0) << quiet.out;
    // The lines tell where the device has been: the file is the user's alone.
    auto mode = [&] { return std::filesystem::status(logFile).permissions() & std::filesystem::perms::all; };
    const auto userOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    EXPECT_EQ(mode(), userOnly);
    EXPECT_FALSE(contains(processErr, pushLine)) << processErr;
    EXPECT_FALSE(contains(processErr, line)) << processErr;
    std::string shown = Transcript(quiet.out).after("select Tìm kiếm đối tượng");
    EXPECT_TRUE(contains(shown, "== Screen: InfoViewController")) << shown;
    EXPECT_FALSE(contains(shown, "-- left menu --")) << shown;
    EXPECT_FALSE(contains(quiet.out, line)) << quiet.out;
    EXPECT_FALSE(contains(quiet.err, line)) << quiet.err;
    std::ifstream kept(logFile);
    std::string logged((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(contains(logged, line + "\n")) << logged;
    EXPECT_TRUE(contains(logged, pushLine)) << logged;
    // A file an older version left open to others is narrowed and kept.
    std::filesystem::permissions(logFile, std::filesystem::perms(0644));
    ASSERT_EQ(runDemoScript("").status, 0);
    EXPECT_EQ(mode(), userOnly);
    std::ifstream again(logFile);
    std::string keptAgain((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(contains(keptAgain, line + "\n"));
    ::umask(mask);

    std::filesystem::create_directories(testenv::dataRoot());
    std::string scriptFile = testenv::dataRoot() + "/log.fieldapp";
    std::ofstream(scriptFile) << script;
    // A device of its own: the first run's device keeps its session.
    ProgramRun loud = runProgram({"--demo", "--log", "--data", testenv::dataRoot() + "/loud", "--script", scriptFile}, "",
                                 shellHooks());
    ASSERT_EQ(loud.status, 0) << loud.out;
    EXPECT_FALSE(contains(loud.out, line)) << loud.out;
    EXPECT_TRUE(contains(loud.err, line + "\n")) << loud.err;
    EXPECT_TRUE(contains(loud.err, pushLine)) << loud.err;
}

// README.md's command table is the console's own: a command added to the
// console shows in both, and the README cannot fall behind.
TEST_F(FieldAppTest, TheReadmesCommandTableIsTheConsolesTable) {
    std::ifstream file(std::filesystem::path(FIELDAPP_CONSOLE_SCRIPTS_DIR) / ".." / ".." / "README.md");
    ASSERT_TRUE(file) << "README.md is not beside the tests";
    std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string begin = "<!-- the console's command table: tests/console/FieldAppTest.cpp keeps it equal -->\n";
    const std::string end = "<!-- end of the console's command table -->\n";
    size_t from = readme.find(begin);
    size_t to = readme.find(end);
    ASSERT_NE(from, std::string::npos) << "README.md lacks the line " << begin;
    ASSERT_NE(to, std::string::npos) << "README.md lacks the line " << end;
    std::ostringstream sink;
    std::string table = Console(sink).markdownTable();
    EXPECT_EQ(readme.substr(from + begin.size(), to - from - begin.size()), table)
        << "Put this table between the two lines of README.md:\n"
        << table;
}

// The two-hour session probe finds the session gone: the prompt, then the
// sign-in screen presented whole as soon as the prompt's button is pressed.
TEST_F(FieldAppTest, TheSessionProbeAfterTwoHoursAndTheSignInScreenAfterItsPrompt) {
    FakeBackend backend;
    backend.onGetPrefix("/DoriDararid.svc/GetVersion",
                        FakeResponse::json(FakeBackend::envelope("1", "", R"({"Link":"x","Version":"9.9"})")));
    backend.on("POST", "/DoriDararid.svc/Login",
               FakeResponse::json(FakeBackend::envelope(
                   "0", "", R"({"Token":"t","Username":"demo","DeviceIMEI":"d","SIMIMEI":"","IsActive":"1",)"
                            R"("sessionId":"s","isInsideAccount":"0"})")));
    backend.on("GET", "/DoriDararid.svc/GetMenuByUserRight",
               std::vector<FakeResponse>{FakeResponse::json(FakeBackend::envelope("0", "", "[]")),
                                         FakeResponse::json(FakeBackend::envelope("3", "Hết phiên", "[]"))});
    std::filesystem::create_directories(testenv::dataRoot());
    std::string script = testenv::dataRoot() + "/expired.fieldapp";
    std::ofstream(script) << kSignIn << "wait\nclock 2h\nwait\nalert Huỷ\nshow\n";
    ProgramRun run = runProgram(
        {"--trace", "--set", "mainServiceBaseUrl=" + backend.baseUrl() + "/DoriDararid.svc", "--script", script}, "",
        shellHooks());
    ASSERT_EQ(run.status, 0) << run.out;
    Transcript t(run.out);
    EXPECT_EQ(Transcript::requests(t.after("clock 2h")), std::vector<std::string>{"GET GetMenuByUserRight"});
    EXPECT_TRUE(contains(t.after("wait", 2), "== Alert: \"Thông Báo\" \"Hết phiên\" [Huỷ] [Thử Lại]"));
    std::string signIn = t.after("alert Huỷ");
    for (const char* line : {"== Screen: LoginViewController", "field 'txt_userName': \"\"", "field 'txt_password': \"\"",
                             "button 'btn_login': \"Đăng nhập\"", "label 'lblVersion': \"1.0\""})
        EXPECT_TRUE(contains(signIn, line)) << line << "\n" << signIn;
    EXPECT_FALSE(contains(signIn, "== Alert")) << signIn;
    // Nothing was still on its way: the next look shows the same screen.
    std::string again = t.after("show");
    EXPECT_EQ(signIn.substr(signIn.find("== Screen")), again);
}
