// The fieldapp program as its own process: quitting while requests are in
// flight ends the process cleanly, whatever those requests do meanwhile.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/console/FieldAppTestSupport.h"
#include "tests/support/FakeBackend.h"

extern char** environ;

namespace {

struct ProcessEnd {
    bool exited = false;
    int status = -1;
    int signal = 0;
    std::string err;
};

// Runs the program with the arguments, standard input empty, and waits for
// it; what it prints goes to `outPath` (nowhere when empty).
ProcessEnd runProcess(const std::vector<std::string>& args, const std::string& errPath,
                      const std::string& outPath = "") {
    std::vector<char*> argv;
    std::string program = FIELDAPP_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.empty() ? "/dev/null" : outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ProcessEnd end;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return end;
    int status = 0;
    waitpid(pid, &status, 0);
    end.exited = WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    std::ifstream in(errPath);
    std::stringstream text;
    text << in.rdbuf();
    end.err = text.str();
    return end;
}

}  // namespace

// The quit comes at each moment a request of the sign-in can be in: its
// refusal still on the transport's thread, its answer not yet come, its
// answer come and waiting on the main queue for the device's clock, its
// refusal handled. Each moment is set up, not hoped for, so one run of each
// sees what many runs of one script would only sometimes see.
TEST(QuitWhileBusy, SigningInThenQuittingEndsCleanlyWhereverTheSignInsRequestsAre) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(testing::TempDir()) / ("quit-while-busy-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::string refusing = "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort());
    // A notification service whose answers come only after the program ended.
    FakeBackend silent;
    const std::string service = "/apis/notification/api/tavelin/notification/m";
    silent.on("GET", service + "/badge", FakeResponse::json(FakeBackend::envelope("0", "", "0")).withDelay(3600));
    silent.on("POST", service + "/updateToken", FakeResponse::json(FakeBackend::envelope("0", "")).withDelay(3600));
    const std::string signIn = "type txt_userName demo\ntype txt_password Demo@123\ntap btn_login\n";
    struct Moment {
        const char* name;
        std::string notificationService;
        std::string script;
    };
    const std::vector<Moment> moments = {
        {"refused, quit at once", refusing, signIn + "quit\n"},
        {"not answered yet", silent.baseUrl(), signIn + "quit\n"},
        {"answered, waiting on the main queue", refusing, "network slow 1h\n" + signIn + "quit\n"},
        {"refusal handled", refusing, signIn + "wait\nquit\n"},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        fs::path data = folder / "data";
        fs::path script = folder / "quit.fieldapp";
        std::ofstream(script) << moment.script;
        ProcessEnd end = runProcess({"--demo", "--data", data.string(), "--set",
                                     "notificationBaseUrl=" + moment.notificationService, "--script", script.string()},
                                    (folder / "err.txt").string());
        EXPECT_TRUE(end.exited) << "signal " << end.signal << "\n" << end.err;
        EXPECT_EQ(end.status, 0) << end.err;
        EXPECT_EQ(end.err.find("pure virtual"), std::string::npos) << end.err;
        EXPECT_EQ(end.err.find("Sanitizer"), std::string::npos) << end.err;
        fs::remove_all(data);
    }
    EXPECT_GT(silent.requestCount(), 0u) << "the sign-in asked the slow notification service: its moment was reached";
    fs::remove_all(folder);
}

// The checklist hub asks for its list as it comes into view; the program
// quits while that answer is still on its way. Under the sanitizers anything
// the waiting request and its client still hold at the end is reported as a
// leak and fails the run.
TEST(QuitWhileBusy, QuittingWhileTheHubsListIsStillLoadingLeavesNothingBehind) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(testing::TempDir()) / ("quit-mid-list-" + std::to_string(getpid()));
    fs::create_directories(folder);
    FakeBackend backend;
    backend.onGetPrefix("/DoriDararid.svc/GetVersion",
                        FakeResponse::json(FakeBackend::envelope("1", "", R"({"Link":"x","Version":"1.0"})")));
    backend.on("POST", "/DoriDararid.svc/Login",
               FakeResponse::json(FakeBackend::envelope(
                   "0", "", R"({"Token":"t","Username":"demo","DeviceIMEI":"d","SIMIMEI":"","IsActive":"1",)"
                            R"("sessionId":"s","isInsideAccount":"0"})")));
    backend.on("GET", "/DoriDararid.svc/GetMenuByUserRight",
               FakeResponse::json(FakeBackend::envelope(
                   "0", "", R"([{"ParentID": 60, "Icon": "ic_work", "ParentMenuName": "Công việc", "SubMenu": [)"
                            R"({"SubID": 122, "Icon": "ic_pop", "SubMenuName": "Checklist POP"}]}])")));
    // The list's answer does not come before the program has ended.
    backend.onGetPrefix("/DoriDararid.svc/GetCheckListByUser2/",
                        FakeResponse::json(FakeBackend::envelope("0", "", "[]")).withDelay(3600));
    // The hub's file-storage token is refused at once: its alert is what
    // the console stops at, with the list still loading under it.
    std::string refusing = "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort());
    fs::path script = folder / "quit.fieldapp";
    std::ofstream(script) << "type txt_userName demo\ntype txt_password Demo@123\ntap btn_login\nwait\n"
                             "menu\nselect Checklist POP\nquit\n";
    std::vector<std::string> args = {"--trace", "--data", (folder / "data").string(), "--script", script.string()};
    for (const char* service : {"fileStorageBaseUrl", "apiGatewayBaseUrl", "notificationBaseUrl",
                                "starRatingBaseUrl", "socketServerBaseUrl", "mapWebBaseUrl",
                                "agencyBranchListBaseUrl"})
        args.insert(args.end(), {"--set", std::string(service) + "=" + refusing});
    for (const char* service : {"mainServiceBaseUrl", "ngoaiViCheckInBaseUrl"})
        args.insert(args.end(), {"--set", std::string(service) + "=" + backend.baseUrl() + "/DoriDararid.svc"});

    ProcessEnd end = runProcess(args, (folder / "err.txt").string(), (folder / "out.txt").string());
    std::ifstream printed(folder / "out.txt");
    std::stringstream out;
    out << printed.rdbuf();
    // The hub was on screen with its list asked for and not answered.
    Transcript t(out.str());
    std::string hub = t.after("select Checklist POP");
    EXPECT_NE(hub.find("== Screen: MainPOPViewController"), std::string::npos) << out.str();
    EXPECT_NE(hub.find("/DoriDararid.svc/GetCheckListByUser2/0/1/10"), std::string::npos) << out.str();
    ASSERT_TRUE(end.exited) << "signal " << end.signal << "\n" << end.err;
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(end.err.find("Sanitizer"), std::string::npos) << end.err;
    fs::remove_all(folder);
}

// The program quits while a send's answer is still on its way (a weak
// network holds it back): the send's overlay, its submission and the screen
// that sent go as the process ends, under the sanitizers without a fault,
// and nothing reaches standard error without --log (the application's log
// lines stay in its log file).
TEST(QuitWhileBusy, QuittingWhileASendIsOutEndsCleanlyAndQuietly) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(testing::TempDir()) / ("quit-mid-send-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string signIn = "type txt_userName demo\ntype txt_password Demo@123\ntap btn_login\nwait\n";
    struct Moment {
        const char* name;
        std::string script;
    };
    const std::vector<Moment> moments = {
        {"a KPI ticket's rating",
         signIn + "menu\nselect KPI cá nhân\nwait\ntap listRatingButton\nwait\nselect KPI-0204\nwait\ntap chkOK\n"
                  "network slow 1h\ntap btnRatting\nalert Đồng ý\nquit\n"},
        {"a cable line's acceptance, step 2",
         signIn + "menu\nselect Nghiệm thu cáp\nwait\ntype tf_ke_hoach KH-HCM\nwait\nwait\nselect KH-HCM-2026-01\n"
                  "wait\nselect HCM-Q1-TD01 =>HCM-Q1-TD02\ntap ic_next\nwait\ntype tf_firstPointIndex 1204\n"
                  "type tf_lastPointIndex 1388\ntype tf_cableLengthEstimate 184\ntype tv_note Kéo cáp\n"
                  "network slow 1h\ntap ic_upload\nquit\n"},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        fs::path data = folder / "data";
        fs::path script = folder / "quit.fieldapp";
        std::ofstream(script) << moment.script;
        ProcessEnd end = runProcess({"--demo", "--trace", "--data", data.string(), "--script", script.string()},
                                    (folder / "err.txt").string(), (folder / "out.txt").string());
        std::ifstream printed(folder / "out.txt");
        std::stringstream out;
        out << printed.rdbuf();
        std::string last = out.str().substr(out.str().rfind("\n> ", out.str().rfind("\n> quit") - 1));
        EXPECT_NE(last.find("  overlay: \"\""), std::string::npos)
            << "the send was out, under its overlay, when the program quit\n"
            << out.str();
        EXPECT_TRUE(end.exited) << "signal " << end.signal << "\n" << end.err;
        EXPECT_EQ(end.status, 0) << end.err;
        EXPECT_EQ(end.err, "") << "nothing on standard error without --log";
        fs::remove_all(data);
    }
    fs::remove_all(folder);
}
