// The big answers as the screens get them: requested through the object
// client from a local server, read by the operation's own reader and handed
// to the screen's own handler, which keeps and shows them.
#include "bench/BenchScreens.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include <curl/curl.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "bench/BenchInputs.h"
#include "bench/BenchServer.h"
#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/TransfersInFlight.h"
#include "map/MapScreens.h"
#include "map/SearchAddressViewController.h"
#include "map/SearchObjectOptionViewController.h"
#include "map/SearchViewController.h"
#include "objects/CheckListRecord.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/driver/Driver.h"
#include "platform/maps/GMSMapView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UITableView.h"

namespace bench {

namespace {


// Sends one answer file for every GET, read from the file as it goes out:
// the server's side holds no copy of a big answer in this process, whose
// peak memory is the client's.
class FileServer : public BenchServer {
public:
    // The route holds its own copy of the name: the server stops only in
    // the base's destructor.
    explicit FileServer(const std::string& file) {
        routes().Get(".*", [file](const httplib::Request&, httplib::Response& response) {
            auto size = static_cast<size_t>(std::filesystem::file_size(file));
            auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
            // A type the server never compresses: the row measures reading
            // the answer, not inflating it.
            response.set_content_provider(
                size, "application/json; charset=utf-8",
                [in](size_t offset, size_t length, httplib::DataSink& sink) {
                    char buffer[1 << 16];
                    in->seekg(static_cast<std::streamoff>(offset));
                    in->read(buffer, static_cast<std::streamsize>(std::min(length, sizeof buffer)));
                    if (in->gcount() <= 0) return false;
                    sink.write(buffer, static_cast<size_t>(in->gcount()));
                    return true;
                });
        });
        start();
    }
};

// The main thread, a device folder and the main web service at the server,
// as the application has them.
void startDevice(const Work& work, const FileServer& server) {
    RunLoop::main().adoptCurrentThread();
    DevicePaths::setDataRoot(work.folder + "/device");
    Settings::set(SettingKey::mainServiceBaseUrl, server.base());
}


void runUntil(const std::function<bool()>& done, const char* what) {
    check(RunLoop::main().runUntil(done, 600), what);
}

// The map search screen in its object mode and its object panel.
struct ObjectSearch {
    std::shared_ptr<SearchViewController> screen;
    std::shared_ptr<SearchObjectOptionViewController> panel;
};

// The map search screen in one of its modes, shown as the application shows
// it (in a navigation controller, the root of the window).
std::shared_ptr<SearchViewController> openSearch(uint64_t type) {
    registerMapScreens();
    auto screen = std::dynamic_pointer_cast<SearchViewController>(
        ScreenFactory::instantiateViewControllerWithIdentifier("MainStoryboard", "SearchViewController"));
    check(screen != nullptr, "no map search screen");
    screen->setSearch_type(type);
    UIApplication::sharedApplication().showRootViewController(UINavigationController::create(screen));
    UIDriver::settle();
    return screen;
}

ObjectSearch openObjectSearch() {
    auto screen = openSearch(1);
    auto panel = screen->searchObjectView();
    check(panel != nullptr, "no object panel");
    return {screen, panel};
}

}  // namespace

// ---------------------------------------------------------------------------
// (c)

Samples answerThroughOperation(const Work& work) {
    FileServer server(work.folder + "/answer.json");
    startDevice(work, server);
    auto proxy = ShareData::instance()->objectProxy();
    return measure(work, [&] {
        size_t count = 0;
        bool done = false;
        proxy->getObjectSurveyByRadius(
            "100", "(10.7626220,106.6601720)", "2",
            [&](const std::optional<std::vector<std::shared_ptr<ObjectRecord>>>& list, const std::string& code,
                const std::string&) {
                if (code == "0" && list) count = list->size();
                done = true;
            },
            [&](const NSError&) { done = true; });
        runUntil([&] { return done; }, "no answer");
        check(count == 10000, "records missing");
    });
}

Samples answerCurlAndParse(const Work& work) {
    FileServer server(work.folder + "/answer.json");
    std::string url = server.base() + "/GetObjectSurveyByRadius/100/x/2";
    BaselineHandle handle(url);
    CURL* easy = handle.easy();
    std::string& body = handle.body;
    Samples samples = measure(work, [&] {
        body.clear();
        check(curl_easy_perform(easy) == CURLE_OK, "the request failed");
        auto parsed = nlohmann::json::parse(body);
        check(parsed["ResponseResult"]["Result"].size() == 10000, "records missing");
    });
    return samples;
}

// ---------------------------------------------------------------------------
// (h)

Samples typeAheadThroughPanel(const Work& work) {
    FileServer server(work.folder + "/names.json");
    startDevice(work, server);
    auto search = openObjectSearch();
    auto panel = search.panel;
    return measure(work, [&] {
        // A new list each time, as each keystroke brings one.
        panel->setObjectNameList({});
        panel->textDidChange(panel->txtSearchBar(), "TD");
        runUntil([&] { return !panel->objectNameList().empty(); }, "no names shown");
        const auto& names = panel->objectNameList();
        auto table = panel->tableView();
        check(table != nullptr, "no table of names");
        // From the top, where the run before left the bottom.
        table->scrollToRowAtIndexPath(NSIndexPath{0, 0}, UITableViewScrollPositionTop, false);
        auto cells = table->visibleCells();
        check(!cells.empty() && cells.front()->textLabel()->text() == names.front(), "the first row is not shown");
        table->scrollToRowAtIndexPath(NSIndexPath{0, NSInteger(names.size()) - 1}, UITableViewScrollPositionBottom,
                                      false);
        cells = table->visibleCells();
        check(!cells.empty() && cells.back()->textLabel()->text() == names.back(), "the last row is not shown");
    });
}

// ---------------------------------------------------------------------------
// (i)

Samples bigChecklistList(const Work& work) {
    FileServer server(work.folder + "/checklists.json");
    startDevice(work, server);
    auto proxy = ShareData::instance()->objectProxy();
    return measure(work, [&] {
        std::vector<std::shared_ptr<CheckListRecord>> records;
        bool done = false;
        proxy->GetCheckListByUser(
            "1", "1", "135125",
            [&](const std::optional<std::vector<std::shared_ptr<CheckListRecord>>>& list, const std::string& code,
                const std::string&) {
                if (code == "0" && list) records = *list;
                done = true;
            },
            [&](const NSError&) { done = true; });
        runUntil([&] { return done; }, "no answer");
        check(records.size() == 135125, "records missing");
        showAndReachEnds([&](size_t i) { return records[i]->ch_popName(); }, records.size());
    });
}

// ---------------------------------------------------------------------------
// (j)

Samples radiusThroughScreen(const Work& work) {
    FileServer server(work.folder + "/radius.json");
    startDevice(work, server);
    auto search = openObjectSearch();
    auto map = search.screen->mapView_();
    check(map != nullptr, "no map");
    return measure(work, [&] {
        map->clear();
        search.panel->getObjectSurveyByRadius("500", "(10.7626220,106.6601720)", "2");
        runUntil([&] { return !search.panel->hud(); }, "no answer");
        // Every object placed by the screen, on its circle; the camera
        // notifications of its moves come on the next turn.
        check(map->markers().size() >= 351871 && map->circles().size() == 1, "markers missing");
        UIDriver::settle();
    });
}

// ---------------------------------------------------------------------------
// (l)

namespace {

// Every switch of every thread of this process so far (each one a thread
// going to sleep or being put aside), and the CPU time it has used.
struct ProcessUsage {
    double switches = 0;
    double cpuSeconds = 0;
};

ProcessUsage processUsage() {
    ProcessUsage usage;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                usage.switches += std::stod(line.substr(line.find(':') + 1));
    }
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    usage.cpuSeconds = double(cpu.tv_sec) + double(cpu.tv_nsec) * 1e-9;
    return usage;
}

constexpr double kQuietWindowSeconds = 1.0;

enum class Rate { wakes, cpu };

// The place panel with a request out to the silent server (or none), then
// one window off the record and `runs` measured ones, in each of which the
// main loop runs as the application's does until a timer stops it.
Samples quietWindows(const Work& work, bool requestOut, Rate rate) {
    SilentServer server;
    RunLoop::main().adoptCurrentThread();
    DevicePaths::setDataRoot(work.folder + "/device");
    Settings::set(SettingKey::mapWebBaseUrl, server.base());
    auto screen = openSearch(2);
    auto panel = screen->searchAddressView();
    check(panel != nullptr, "no place panel");
    if (requestOut) {
        check(panel->txt_searchbar()->simulateTyping("L"), "typing refused");
        check(RunLoop::main().runUntil([&] { return server.requestIn(); }, 10), "no request came");
        check(server.head().find("autocomplete") != std::string::npos, "not the place names' request");
    }
    auto window = [&] {
        auto& loop = RunLoop::main();
        loop.postAt(Clock::now() + kQuietWindowSeconds, [&loop] { loop.stop(); });
        ProcessUsage before = processUsage();
        double start = now();
        loop.run();
        ProcessUsage after = processUsage();
        double seconds = now() - start;
        return rate == Rate::wakes ? (after.switches - before.switches) / seconds
                                   : (after.cpuSeconds - before.cpuSeconds) * 1e3 / seconds;
    };
    window();
    Samples samples;
    for (int i = 0; i < work.runs; ++i) samples.push_back(window());
    check(TransfersInFlight::count() == (requestOut ? 1u : 0u), requestOut ? "the request ended" : "a request went out");
    check(panel->objectNameList2().empty(), "places came");
    return samples;
}

}  // namespace

Samples waitingRequestWakes(const Work& work) { return quietWindows(work, true, Rate::wakes); }
Samples waitingRequestCpu(const Work& work) { return quietWindows(work, true, Rate::cpu); }
Samples idleScreenWakes(const Work& work) { return quietWindows(work, false, Rate::wakes); }
Samples idleScreenCpu(const Work& work) { return quietWindows(work, false, Rate::cpu); }

}  // namespace bench
