// The fieldapp program as its own process, with the person's data directory
// pointed at a folder of the test: the sample back end's device is not the
// person's, and CI's first session starts from an empty device whatever an
// earlier use of the application left on the machine.
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/console/FieldAppTestSupport.h"

extern char** environ;

namespace demo_device_test {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path sourceRoot() { return fs::path(FIELDAPP_CONSOLE_SCRIPTS_DIR) / ".." / ".."; }

// A machine of the test's own: its home, its data directory (unset: the
// home's ~/.local/share) and its temporary folder.
struct Machine {
    fs::path folder;
    fs::path home;
    std::optional<fs::path> xdgDataHome;
    fs::path tmp;

    fs::path dataHome() const { return xdgDataHome ? *xdgDataHome : home / ".local" / "share"; }
    fs::path personsFolder() const { return dataHome() / "fieldapp"; }
    fs::path demosFolder() const { return dataHome() / "fieldapp-demo"; }

    // This process's environment with the machine's home, data directory
    // and temporary folder in place of its own.
    std::vector<std::string> environment() const {
        std::vector<std::string> out;
        for (char** entry = environ; entry && *entry; ++entry) {
            std::string variable = *entry;
            std::string name = variable.substr(0, variable.find('='));
            if (name != "HOME" && name != "XDG_DATA_HOME" && name != "TMPDIR") out.push_back(variable);
        }
        out.push_back("HOME=" + home.string());
        if (xdgDataHome) out.push_back("XDG_DATA_HOME=" + xdgDataHome->string());
        out.push_back("TMPDIR=" + tmp.string());
        return out;
    }
};

struct Ended {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the command on the machine, standard input empty, and waits for it.
Ended runOn(const Machine& machine, const std::vector<std::string>& command) {
    std::vector<std::string> args = command, variables = machine.environment();
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string outPath = (machine.folder / "out.txt").string(), errPath = (machine.folder / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Ended ended;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ended.err = "cannot start " + command[0];
        return ended;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.out = readText(outPath);
    ended.err = readText(errPath);
    return ended;
}

Ended runProgramOn(const Machine& machine, std::vector<std::string> args) {
    args.insert(args.begin(), FIELDAPP_PROGRAM);
    return runOn(machine, args);
}

fs::path writeScript(const Machine& machine, const std::string& name, const std::string& lines) {
    fs::path path = machine.folder / name;
    std::ofstream(path) << lines;
    return path;
}

// Every file under a folder with its bytes (a folder as "/"): what an earlier
// use left there, to see that a run changed none of it.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    std::map<std::string, std::string> out;
    if (!fs::exists(folder)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = fs::relative(entry.path(), folder).string();
        out[name] = entry.is_directory() ? "/" : readText(entry.path());
    }
    return out;
}

// Whether the launch, before the script's first command, signed in.
bool signsInAtLaunch(const std::string& out) {
    auto requests = Transcript::requests(Transcript(out).opening);
    return std::find(requests.begin(), requests.end(), "POST Login") != requests.end();
}

constexpr const char* kSignIn = "type txt_userName demo\ntype txt_password Demo@123\ntap btn_login\nwait\n";

// Leaves the demo account signed in on the device of `folder`, as a session
// that ends without signing out does, and shows that the device then signs
// in by itself at launch.
void leaveSignedIn(const Machine& machine, const fs::path& folder) {
    Ended kept = runProgramOn(machine, {"--demo", "--data", folder.string(), "--script",
                                        writeScript(machine, "sign-in.fieldapp", kSignIn).string()});
    ASSERT_EQ(kept.status, 0) << kept.out << kept.err;
    Ended launch = runProgramOn(machine, {"--demo", "--trace", "--data", folder.string(), "--script",
                                          writeScript(machine, "show.fieldapp", "show\n").string()});
    ASSERT_EQ(launch.status, 0) << launch.out << launch.err;
    ASSERT_TRUE(signsInAtLaunch(launch.out)) << "the stored sign-in signs the device in at launch\n" << launch.out;
}

// The line of .ci/run that runs the first session.
std::string ciFirstSessionLine() {
    std::istringstream ci(readText(sourceRoot() / ".ci" / "run"));
    for (std::string line; std::getline(ci, line);)
        if (line.find("tests/console/demo_session.fieldapp") != std::string::npos) return line;
    return "";
}

// A fresh machine for the running test: nothing of the application on it.
Machine freshMachine(bool xdgDataHome) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    Machine machine;
    machine.folder = fs::path(testing::TempDir()) / ("demo-device-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(machine.folder);
    machine.home = machine.folder / "home";
    machine.tmp = machine.folder / "tmp";
    if (xdgDataHome) machine.xdgDataHome = machine.folder / "data-home";
    for (const fs::path& folder : {machine.home, machine.tmp}) fs::create_directories(folder);
    return machine;
}

enum class LeftIn { personsFolder, demosFolder };

struct EarlierUse {
    const char* name;
    bool xdgDataHome;  // the data directory is $XDG_DATA_HOME, else ~/.local/share
    LeftIn where;      // the folder the earlier use left its signed-in account in
};

class CiFirstSession : public ::testing::TestWithParam<EarlierUse> {
protected:
    void SetUp() override { machine_ = freshMachine(GetParam().xdgDataHome); }
    void TearDown() override { fs::remove_all(machine_.folder); }
    fs::path leftIn() const {
        return GetParam().where == LeftIn::personsFolder ? machine_.personsFolder() : machine_.demosFolder();
    }
    Machine machine_;
};

// CI's first session, run as .ci/run runs it (the application's build
// aside), on a machine where an earlier use left the demo account signed
// in: it starts from an empty device and carries out every command, and the
// device folder the earlier use left is as it was.
TEST_P(CiFirstSession, StartsFromAnEmptyDeviceWhateverAnEarlierUseLeft) {
    const std::string line = ciFirstSessionLine();
    const std::string runner = "bash scripts/run.sh ";
    ASSERT_EQ(line.rfind(runner, 0), 0u) << ".ci/run runs the first session through run.sh: " << line;
    const std::string args = line.substr(runner.size());
    // The README's first session is the same command.
    EXPECT_TRUE(contains(readText(sourceRoot() / "README.md"), "    ./scripts/run.sh " + args + "\n"))
        << "README.md shows CI's first session: ./scripts/run.sh " << args;

    leaveSignedIn(machine_, leftIn());
    const auto before = contentsOf(leftIn());
    Ended session = runOn(machine_, {"/bin/bash", "-c",
                                     "cd \"" + sourceRoot().string() + "\" && \"" FIELDAPP_PROGRAM "\" " + args});
    ASSERT_EQ(session.status, 0) << session.out << session.err;
    EXPECT_FALSE(contains(session.out, "\n! ")) << session.out;
    Transcript t(session.out);
    EXPECT_EQ(Transcript::requests(t.opening), std::vector<std::string>{"GET GetVersion"}) << t.opening;
    EXPECT_TRUE(contains(t.opening, "field 'txt_userName': \"\"")) << t.opening;
    EXPECT_EQ(contentsOf(leftIn()), before) << "the session wrote into " << leftIn();
}

// The first session as a person types it, without a device folder of its
// own: whatever an earlier use left signed in, it starts from an empty device
// and carries out every command, and the person's folder is left as it was.
TEST_P(CiFirstSession, RunWithoutADataFolderStartsFromAnEmptyDeviceToo) {
    leaveSignedIn(machine_, leftIn());
    const auto persons = contentsOf(machine_.personsFolder());
    Ended session = runOn(machine_, {"/bin/bash", "-c",
                                     "cd \"" + sourceRoot().string() + "\" && \"" FIELDAPP_PROGRAM
                                     "\" --demo --trace --script tests/console/demo_session.fieldapp"});
    ASSERT_EQ(session.status, 0) << session.out << session.err;
    EXPECT_FALSE(contains(session.out, "\n! ")) << session.out;
    Transcript t(session.out);
    EXPECT_EQ(Transcript::requests(t.opening), std::vector<std::string>{"GET GetVersion"}) << t.opening;
    EXPECT_TRUE(contains(t.opening, "field 'txt_userName': \"\"")) << t.opening;
    EXPECT_EQ(contentsOf(machine_.personsFolder()), persons) << "the session wrote into " << machine_.personsFolder();
}

INSTANTIATE_TEST_SUITE_P(EarlierUses, CiFirstSession,
                         ::testing::Values(EarlierUse{"PersonsFolderUnderXdgDataHome", true, LeftIn::personsFolder},
                                           EarlierUse{"PersonsFolderUnderHome", false, LeftIn::personsFolder},
                                           EarlierUse{"DemosFolderUnderHome", false, LeftIn::demosFolder}),
                         [](const ::testing::TestParamInfo<EarlierUse>& info) { return std::string(info.param.name); });

class DemoWithoutData : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { machine_ = freshMachine(GetParam()); }
    void TearDown() override { fs::remove_all(machine_.folder); }
    Machine machine_;
};

// --demo without --data keeps its device in a folder of its own beside the
// person's: the person's signed-in account does not sign the demo in, the
// person's folder is left as it was, and each demo launch starts a new
// device, so the demo's own sign-in does not sign in the next launch.
TEST_P(DemoWithoutData, KeepsItsDeviceOutOfThePersonsFolder) {
    leaveSignedIn(machine_, machine_.personsFolder());
    const auto before = contentsOf(machine_.personsFolder());

    Ended demo = runProgramOn(machine_, {"--demo", "--trace", "--script",
                                         writeScript(machine_, "demo.fieldapp", std::string("show\n") + kSignIn).string()});
    ASSERT_EQ(demo.status, 0) << demo.out << demo.err;
    Transcript t(demo.out);
    EXPECT_EQ(Transcript::requests(t.opening), std::vector<std::string>{"GET GetVersion"}) << t.opening;
    EXPECT_EQ(contentsOf(machine_.personsFolder()), before) << "the demo wrote into " << machine_.personsFolder();
    EXPECT_TRUE(fs::exists(machine_.demosFolder() / "fieldapp.log")) << "the demo's log is in its own folder";

    Ended again = runProgramOn(machine_, {"--demo", "--trace", "--script",
                                          writeScript(machine_, "show.fieldapp", "show\n").string()});
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_FALSE(signsInAtLaunch(again.out)) << "an earlier demo's sign-in signs the next one in\n" << again.out;
    EXPECT_EQ(contentsOf(machine_.personsFolder()), before) << "the demo wrote into " << machine_.personsFolder();
}

INSTANTIATE_TEST_SUITE_P(DataDirectories, DemoWithoutData, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "UnderXdgDataHome" : "UnderHome");
                         });

}  // namespace demo_device_test
