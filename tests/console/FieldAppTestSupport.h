// What the tests of the fieldapp program share: running it in this process
// with a script and reading the printed transcript command by command.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/FieldApp.h"
#include "foundation/registries/Settings.h"
#include "foundation/requests/HttpTransport.h"

// A script of tests/console by its file name (the folder is given by the
// build: this file's own name may be relative to the build folder).
inline std::string consoleScriptPath(const std::string& name) {
    return (std::filesystem::path(FIELDAPP_CONSOLE_SCRIPTS_DIR) / name).string();
}

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline ProgramRun runProgram(const std::vector<std::string>& args, const std::string& input = "",
                             FieldAppHooks hooks = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    ProgramRun run;
    run.status = runFieldApp(args, in, out, err, hooks, false);
    run.out = out.str();
    run.err = err.str();
    return run;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The printed output cut at each echoed command: the text before the first
// command, then one block per command in order.
struct Transcript {
    std::string opening;
    std::vector<std::pair<std::string, std::string>> blocks;

    explicit Transcript(const std::string& out) {
        std::istringstream in(out);
        std::string line;
        std::string* current = &opening;
        while (std::getline(in, line)) {
            if (line.rfind("> ", 0) == 0) {
                blocks.emplace_back(line.substr(2), "");
                current = &blocks.back().second;
                continue;
            }
            *current += line + "\n";
        }
    }

    // The block of the n-th (from 1) occurrence of a command.
    std::string after(const std::string& command, int occurrence = 1) const {
        for (const auto& [c, text] : blocks)
            if (c == command && --occurrence == 0) return text;
        ADD_FAILURE() << "the transcript has no \"" << command << "\"";
        return "";
    }

    // The main web service's request lines of a block, in order.
    static std::vector<std::string> requests(const std::string& block) {
        std::vector<std::string> out;
        std::istringstream in(block);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("→ ", 0) != 0 || line.find("/DoriDararid.svc/") == std::string::npos) continue;
            // "→ POST http://127.0.0.1:port/DoriDararid.svc/Login" -> "POST Login"
            std::string method = line.substr(std::string("→ ").size(), line.find(' ', 4) - std::string("→ ").size());
            std::string path = line.substr(line.rfind("/DoriDararid.svc/") + std::string("/DoriDararid.svc/").size());
            out.push_back(method + " " + path.substr(0, path.find('/')));
        }
        return out;
    }
};

class FieldAppTest : public ::testing::Test {
protected:
    void SetUp() override { HttpTransport::shared().clearCookies(); }
    void TearDown() override {
        HttpTransport::shared().abandonAll();
        HttpTransport::setLogHook(nullptr);
        // A refused --settings file must not leave later tests without the
        // shipped settings.
        Settings::loadFile(Settings::defaultFilePath());
    }
};
