#include "console/FieldApp.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>

#include "demo/DemoDevice.h"
#include "demo/DemoServer.h"
#include "foundation/requests/HttpTransport.h"
#include "foundation/registries/Settings.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/core/PrivateFiles.h"
#include "platform/graphics/UIImage.h"
#include "platform/printing/LabelPrinterSimulator.h"

extern char** environ;

namespace {

struct Options {
    std::optional<std::string> script;
    std::optional<std::string> settingsFile;
    std::vector<std::pair<std::string, std::string>> overrides;
    std::optional<std::string> dataDir;
    bool demo = false;
    bool trace = false;
    bool log = false;
    bool help = false;
};

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& why) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                why = arg + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--script") {
            if (!(options.script = value("a file"))) return false;
        } else if (arg == "--settings") {
            if (!(options.settingsFile = value("a file"))) return false;
        } else if (arg == "--data") {
            if (!(options.dataDir = value("a folder"))) return false;
        } else if (arg == "--set") {
            auto pair = value("KEY=VALUE");
            if (!pair) return false;
            size_t eq = pair->find('=');
            if (eq == std::string::npos || eq == 0) {
                why = "--set needs KEY=VALUE, not \"" + *pair + "\"";
                return false;
            }
            options.overrides.emplace_back(pair->substr(0, eq), pair->substr(eq + 1));
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--log") {
            options.log = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            why = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

constexpr const char* kEnvironmentPrefix = "FIELDAPP_SET_";
// The application's log lines without --log, in the data folder.
constexpr const char* kLogFileName = "fieldapp.log";
// The data folder of --demo without --data, beside the person's own.
constexpr const char* kDemoFolderName = "fieldapp-demo";

std::string knownKeysText() {
    std::string text;
    for (const auto& key : Settings::knownKeys()) text += (text.empty() ? "" : ", ") + key;
    return text;
}

// An override of a key the application does not read is a typo: refused,
// with the keys it does read.
bool checkOverrideKeys(const Options& options, std::string& why) {
    auto refuse = [&why](const std::string& key, const std::string& where) {
        why = "unknown setting \"" + key + "\" (" + where + "); the settings are: " + knownKeysText();
        return false;
    };
    for (const auto& [key, value] : options.overrides)
        if (!Settings::isKnown(key)) return refuse(key, "--set");
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string variable = *entry;
        if (variable.rfind(kEnvironmentPrefix, 0) != 0) continue;
        std::string key = variable.substr(0, variable.find('=')).substr(std::string(kEnvironmentPrefix).size());
        if (!Settings::isKnown(key)) return refuse(key, std::string("the variable ") + kEnvironmentPrefix + key);
    }
    return true;
}

}  // namespace

std::string fieldAppUsage() {
    return "Usage: fieldapp [--demo] [--script FILE] [--trace] [--log] [--settings FILE] [--set KEY=VALUE]... [--data DIR]\n"
           "  --demo            start the bundled sample back end and use it for every service\n"
           "  --script FILE     run the commands of FILE, then quit (otherwise they are read\n"
           "                    from standard input)\n"
           "  --trace           print every request the application sends (method and address)\n"
           "  --log             write the application's log lines to standard error (without it\n"
           "                    they are kept in fieldapp.log in the data folder)\n"
           "  --settings FILE   read the settings from FILE instead of the shipped settings file\n"
           "  --set KEY=VALUE   override one setting (base addresses: see README.md); an unknown\n"
           "                    KEY is refused, as is an unknown FIELDAPP_SET_KEY variable\n"
           "  --data DIR        keep the device's data (user settings, documents) in DIR (default:\n"
           "                    fieldapp under $XDG_DATA_HOME or ~/.local/share; fieldapp-demo\n"
           "                    with --demo, emptied at each launch)\n"
           "\n" +
           Console(std::cout).helpText();
}

int runFieldApp(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                const FieldAppHooks& hooks, bool interactive) {
    Options options;
    std::string why;
    if (!parseOptions(args, options, why) || !checkOverrideKeys(options, why)) {
        err << "fieldapp: " << why << "\n" << fieldAppUsage();
        return 2;
    }
    if (options.help) {
        out << fieldAppUsage();
        return 0;
    }
    std::ifstream script;
    if (options.script) {
        script.open(*options.script);
        if (!script) {
            err << "fieldapp: cannot read the script " << *options.script << "\n";
            return 2;
        }
    }
    if (options.dataDir) {
        DevicePaths::setDataRoot(*options.dataDir);
    } else if (options.demo) {
        // The sample back end's device is not the person's: its sign-in,
        // kept copies and log stay out of the folder the real service's
        // device uses, and none of that device's reaches the demo. Like the
        // sample back end, which starts from its files, each launch starts a
        // new device: what an earlier demo left (a stored sign-in that would
        // sign in by itself) cannot change what this one shows. The last
        // launch's log stays until the next.
        if (DevicePaths::setDefaultFolderName(kDemoFolderName)) {
            std::string root = DevicePaths::dataRoot();
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
            DevicePaths::setDataRoot(root);
        }
    }
    if (options.settingsFile && !Settings::loadFile(*options.settingsFile)) {
        err << "fieldapp: cannot read the settings file " << *options.settingsFile
            << " (a JSON object of texts is expected)\n";
        return 2;
    }
    RunLoop::main().adoptCurrentThread();
    // The device carries the application's pictures; this build has none of
    // their files, so each shows as a plain picture under its own name.
    UIImage::setStandInsForMissingAssets(true);
    // The transcript shows what the device shows: the log lines go to
    // standard error with --log, else to a file of the data folder (--trace
    // shows requests in the transcript).
    HttpTransport::setLogToStandardError(options.log);
    auto logMutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::ofstream> logFile;
    if (!options.log) {
        // The lines tell where the device has been: the file is the user's
        // alone, like every other file of the data folder (a file an older
        // version left open to others is narrowed too).
        std::string logPath = DevicePaths::dataRoot() + "/" + kLogFileName;
        PrivateFiles::ensureFolder(DevicePaths::dataRoot());
        PrivateFiles::ensure(logPath);
        logFile = std::make_shared<std::ofstream>(logPath, std::ios::app);
    }
    std::ostream* logStream = options.log ? &err : logFile.get();
    AppLog::setLogHook([logMutex, logFile, logStream](const std::string& line) {
        std::lock_guard<std::mutex> lock(*logMutex);
        if (logStream && *logStream) *logStream << line << std::endl;
    });

    DemoServer demo;
    // The sample label printer of --demo: found by a printer search, it keeps
    // what it prints under the data folder.
    LabelPrinterSimulator printer(DevicePaths::dataRoot() + "/printed-labels");
    if (options.demo) {
        if (!demo.start(DemoService::defaultDataDir(), &why)) {
            err << "fieldapp: the sample back end cannot start: " << why << "\n";
            return 1;
        }
        demo.pointSettingsAtSelf();
        if (printer.start(&why))
            Settings::set(SettingKey::labelPrinterAddresses, printer.address());
        else
            err << "fieldapp: the sample label printer cannot start: " << why << "\n";
        if (!DemoDevice::seedOfflineStore(DemoService::defaultDataDir(), &why))
            err << "fieldapp: the sample device's kept checklists are not there: " << why << "\n";
        if (!DemoDevice::seedOutsidePlantWork(DemoService::defaultDataDir(), &why))
            err << "fieldapp: the sample device's kept outside-plant work is not there: " << why << "\n";
        if (!DemoDevice::setGeocoderAddress(DemoService::defaultDataDir(), &why))
            err << "fieldapp: the sample device's address is not readable: " << why << "\n";
        out << "Sample back end on " << demo.baseUrl() << "\n";
        for (const auto& account : demo.accounts())
            out << "  account " << account.username << " / " << account.password
                << (account.note.empty() ? "" : " (" + account.note + ")") << "\n";
    }
    for (const auto& [key, value] : options.overrides) Settings::set(key, value);

    Console console(out);
    console.setTrace(options.trace);
    console.setEcho(options.script.has_value() || !interactive);
    console.setPushHandler(hooks.push);
    // What the label printer kept is said at the console (it prints on a
    // thread of its own).
    printer.setLogHook([&console](const std::string& line) { dispatchMainAsync([&console, line] { console.note(line); }); });
    if (interactive && !options.script) out << "Type help for the commands.\n";

    // The launch's requests (the menu of a kept session) are waited for as
    // a command's are.
    console.watchRequestsFromNow();
    if (hooks.launch) hooks.launch();
    console.refresh();

    int failures = options.script ? console.run(script, false) : console.run(in, interactive && !options.script);
    // The screens and a send still out go only as the process ends: what they
    // log then goes where the session's lines went, never to standard error
    // without --log (nor to the console's streams, gone by then).
    if (logFile) {
        AppLog::setLogHook([logMutex, logFile](const std::string& line) {
            std::lock_guard<std::mutex> lock(*logMutex);
            if (*logFile) *logFile << line << std::endl;
        });
    } else {
        AppLog::setLogHook(nullptr);
    }
    HttpTransport::setLogToStandardError(false);
    printer.setLogHook(nullptr);
    printer.stop();
    console.setTrace(false);
    demo.stop();
    if (options.script && failures > 0) {
        out << failures << (failures == 1 ? " command" : " commands") << " of the script failed\n";
        return 1;
    }
    return 0;
}
