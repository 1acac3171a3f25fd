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

// Runs the program with the arguments, standard input empty, and waits for it.
ProcessEnd runProcess(const std::vector<std::string>& args, const std::string& errPath) {
    std::vector<char*> argv;
    std::string program = FIELDAPP_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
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

TEST(QuitWhileBusy, SigningInWhileTheNotificationServiceRefusesThenQuittingAtOnceEndsCleanly) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(testing::TempDir()) / ("quit-while-busy-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::path script = folder / "quit.fieldapp";
    std::ofstream(script) << "type txt_userName demo\ntype txt_password Demo@123\ntap btn_login\nquit\n";
    std::string refusing = "http://127.0.0.1:" + std::to_string(FakeBackend::unusedPort());
    for (int run = 1; run <= 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        fs::path data = folder / ("data-" + std::to_string(run));
        ProcessEnd end = runProcess({"--demo", "--data", data.string(), "--set", "notificationBaseUrl=" + refusing,
                                     "--script", script.string()},
                                    (folder / "err.txt").string());
        ASSERT_TRUE(end.exited) << "signal " << end.signal << "\n" << end.err;
        ASSERT_EQ(end.status, 0) << end.err;
        EXPECT_EQ(end.err.find("pure virtual"), std::string::npos) << end.err;
        EXPECT_EQ(end.err.find("Sanitizer"), std::string::npos) << end.err;
        fs::remove_all(data);
    }
    fs::remove_all(folder);
}
