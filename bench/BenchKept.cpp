#include "bench/BenchKept.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "bench/BenchInputs.h"
#include "bench/BenchPaths.h"
#include "foundation/store/CoreDataHandler.h"

namespace bench {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;


std::string selfPath() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    return path;
}

// One console run: wall time from start to exit, peak memory, the bytes
// the application passed to write calls (files and the transcript, not the
// network), read from the shell that waited for it, and its disk syncs
// (fsync and fdatasync calls, counted by the preloaded counter; -1 without
// it).
struct Run {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system, the application's and the shell's
    double peakMiB = 0;
    double written = 0;
    double syncs = -1;
};

double syncsIn(const std::string& file) {
    std::ifstream in(file);
    double count = -1;
    if (!(in >> count)) return -1;
    return count;
}

double wcharIn(const std::string& file) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("wchar:", 0) == 0) return std::stod(line.substr(6));
    return -1;
}

// Runs `fieldapp --demo --script SCRIPT` on a fresh copy of the device
// folder `from` (none: an empty one). Nothing when it fails.
std::optional<Run> runConsole(const KeptCopyRuns& runs, const std::string& from, const std::string& script,
                              const std::string& errors) {
    const std::string data = runs.work + "/kept-run";
    const std::string io = runs.work + "/kept-io";
    const std::string syncs = runs.work + "/kept-syncs";
    fs::remove(syncs);
    // The shell's counters include those of the children it waited for:
    // read before and after the application, the copy left out. Only the
    // application gets the sync counter.
    const std::string command =
        "rm -rf \"$1\" && if [ -n \"$2\" ]; then cp -r \"$2\" \"$1\"; fi && cat /proc/$$/io > \"$4.before\" && "
        "if [ -n \"$6\" ]; then LD_PRELOAD=\"$6\" FIELDAPP_SYNC_COUNT=\"$7\" \"$3\" --demo --data \"$1\" --script \"$5\"; "
        "else \"$3\" --demo --data \"$1\" --script \"$5\"; fi; status=$?; cat /proc/$$/io > \"$4.after\"; exit $status";
    std::vector<std::string> argv = {"/bin/sh", "-c", command, "sh",          data,
                                     from,      runs.fieldapp, io,   script, runs.syncCounter,
                                     syncs};
    double start = now();
    pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        int log = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) dup2(log, STDERR_FILENO);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
    double seconds = now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    double before = wcharIn(io + ".before"), after = wcharIn(io + ".after");
    if (before < 0 || after < before) return std::nullopt;
    auto cpu = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return Run{seconds, cpu(usage.ru_utime) + cpu(usage.ru_stime), double(usage.ru_maxrss) / 1024.0, after - before,
               runs.syncCounter.empty() ? -1 : syncsIn(syncs)};
}

std::optional<double> median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Side {
    Side(std::string folder, std::string scriptFile) : from(std::move(folder)), script(std::move(scriptFile)) {}
    std::string from;
    std::string script;
    std::vector<double> seconds, cpuSeconds, written, syncs;
    double peakMiB = 0;
    bool failed = false;

    void round(const KeptCopyRuns& runs, const std::string& errors) {
        if (failed) return;
        auto run = runConsole(runs, from, script, errors);
        if (!run) {
            failed = true;
            return;
        }
        seconds.push_back(run->seconds);
        cpuSeconds.push_back(run->cpuSeconds);
        written.push_back(run->written);
        if (run->syncs >= 0) syncs.push_back(run->syncs);
        peakMiB = std::max(peakMiB, run->peakMiB);
    }
};

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string mib(double bytes) { return fixed(bytes / (1024.0 * 1024.0), 1) + " MiB"; }

std::string ratio(std::optional<double> a, std::optional<double> b) {
    return a && b && *b > 0 ? fixed(*a / *b, 2) + " ×" : "–";
}

// The store file of a device folder.
std::optional<fs::path> storeIn(const std::string& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename() == CoreDataHandler::kStoreFileName) return entry.path();
    return std::nullopt;
}

size_t newPhotosIn(const json& document) {
    size_t count = 0;
    for (const auto& [key, step] : document.items())
        if (step.is_object() && step.contains("hinhAnh"))
            for (const auto& entry : step["hinhAnh"])
                if (entry.is_object() && entry.contains("image")) ++count;
    return count;
}

// The visit the walk kept: the demo device comes with small kept rows of its
// own, and the walk's is the one with the photographs.
DataBuilding& keptVisit(std::vector<DataBuilding>& rows) {
    return *std::max_element(rows.begin(), rows.end(), [](const DataBuilding& a, const DataBuilding& b) {
        return a.dataJson().size() < b.dataJson().size();
    });
}

bool shows(const std::string& only, const std::string& row) { return only.empty() || row.rfind(only, 0) == 0; }

}  // namespace

// The kept copies' device folders, made in a process of their own (the
// measuring processes start from the parent, whose peak they would carry):
//   --kept-copies FOLDER: FOLDER/full holds the kept POP room; FOLDER/half
//   the same copy with every other photograph still to send left out;
//   FOLDER/five the full one kept five times; FOLDER/none the device
//   without it (the demo's own small kept rows only). Prints the copy's size and
//   the photographs of each.
int keptCopyFolders(const std::string& folder) {
    auto full = storeIn(folder + "/full");
    if (!full) {
        std::cerr << "fieldapp_bench: no offline store in " << folder << "/full\n";
        return 1;
    }
    for (const char* name : {"half", "five", "none"}) {
        fs::remove_all(folder + "/" + name);
        fs::copy(folder + "/full", folder + "/" + name, fs::copy_options::recursive);
    }
    size_t copyBytes = 0, fullPhotos = 0, halfPhotos = 0;
    {
        CoreDataHandler store(*storeIn(folder + "/half"));
        auto rows = store.getListPopWaitUpload();
        if (!rows || rows->empty()) return 1;
        DataBuilding row = std::move(keptVisit(*rows));
        copyBytes = row.dataJson().size();
        json document = json::parse(row.takeDataJson());
        fullPhotos = newPhotosIn(document);
        size_t seen = 0;
        for (auto& [key, step] : document.items()) {
            if (!step.is_object() || !step.contains("hinhAnh")) continue;
            json kept = json::array();
            for (auto& entry : step["hinhAnh"])
                if (!(entry.is_object() && entry.contains("image")) || seen++ % 2 == 0) kept.push_back(std::move(entry));
            step["hinhAnh"] = std::move(kept);
        }
        halfPhotos = newPhotosIn(document);
        if (!store.updatePopDataJson(row, document.dump())) return 1;
    }
    {
        CoreDataHandler store(*storeIn(folder + "/five"));
        auto rows = store.getListPopWaitUpload();
        if (!rows || rows->empty()) return 1;
        const DataBuilding& row = keptVisit(*rows);
        for (int i = 0; i < 4; ++i)
            if (!store.insertPop(row.checklistID(), row.typeChecklist(), row.typePop(), row.dataJson(),
                                 row.objectTitle(), row.objectName(), row.maintainCode(), row.timeLine(),
                                 row.checkListType(), row.cabtype()))
                return 1;
    }
    {
        // The same device with the visit's copy gone: the demo's own small
        // kept rows are all the list shows.
        CoreDataHandler store(*storeIn(folder + "/none"));
        auto rows = store.getListPopWaitUpload();
        if (!rows || rows->empty() || !store.deletePop(keptVisit(*rows))) return 1;
    }
    std::ofstream(folder + "/sizes.txt") << copyBytes << " " << fullPhotos << " " << halfPhotos << "\n";
    return 0;
}

bool keptCopyRows(const KeptCopyRuns& runs) {
    const bool upload = shows(runs.only, "(m)"), list = shows(runs.only, "(n)");
    if (!upload && !list) return true;
    const std::string folder = runs.work + "/kept";
    const std::string errors = runs.work + "/log-kept.txt";
    fs::remove_all(folder);
    fs::create_directories(folder);

    // The POP room walked with the camera's photograph in every slot and
    // kept for later, as tests/console/pop_room_keep.fieldapp does it.
    std::ifstream in(runs.scripts + "/pop_room_keep.fieldapp");
    std::ostringstream keep;
    for (std::string line; std::getline(in, line);) {
        if (line == "tap btWaitUpload") break;
        if (line.rfind("photo ", 0) == 0) line = "photo " + runs.work + "/camera.jpg";
        keep << line << "\n";
    }
    writeFile(folder + "/keep.fieldapp", keep.str());
    // Signing in and opening the hub's third tab; the upload chooses the
    // kept row and confirms; the prelude stops at the question.
    // The device folders are signed in already, as the walk left them.
    const std::string signIn = "wait\nmenu\nselect Checklist POP\nwait\ntap btWaitUpload\nwait\n";
    writeFile(folder + "/list.fieldapp", signIn + "show\n");
    writeFile(folder + "/prelude.fieldapp", signIn + "select Phòng POP HCM-Q1-POP01\n");
    writeFile(folder + "/upload.fieldapp", signIn + "select Phòng POP HCM-Q1-POP01\nalert Tiếp tục\nwait\nalert OK\n");

    std::cerr << "Keeping the POP room with 35 camera photographs for rows (m) and (n) …\n";
    KeptCopyRuns making = runs;
    making.work = folder;
    auto made = runConsole(making, "", folder + "/keep.fieldapp", errors);
    if (made) fs::rename(folder + "/kept-run", folder + "/full");
    if (!made || std::system(("\"" + selfPath() + "\" --kept-copies \"" + folder + "\"").c_str()) != 0) {
        std::cerr << "fieldapp_bench: the kept copies could not be made (" << errors << ")\n";
        return false;
    }
    size_t copyBytes = 0, fullPhotos = 0, halfPhotos = 0;
    std::ifstream(folder + "/sizes.txt") >> copyBytes >> fullPhotos >> halfPhotos;

    // The upload's own part is the difference of two whole runs of a few
    // seconds each: more rounds than the other rows, or a busy machine's
    // noise outweighs the part.
    constexpr int kRounds = 15;
    Side full{folder + "/full", folder + "/upload.fieldapp"};
    Side half{folder + "/half", folder + "/upload.fieldapp"};
    Side prelude{folder + "/full", folder + "/prelude.fieldapp"};
    Side five{folder + "/five", folder + "/list.fieldapp"};
    Side none{folder + "/none", folder + "/list.fieldapp"};
    double start = now();
    for (int round = 0; round < kRounds; ++round) {
        if (upload)
            for (Side* side : {&full, &half, &prelude}) side->round(runs, errors);
        if (list)
            for (Side* side : {&five, &none}) side->round(runs, errors);
    }
    std::cerr << "Measured rows (m) and (n) in " << fixed(now() - start, 0) << " s\n";
    for (const Side* side : {&full, &half, &prelude, &five, &none})
        if (side->failed) std::cerr << "  a run of " << side->script << " on " << side->from << " failed (" << errors << ")\n";

    std::cout << "\n| kept copies | project | baseline | baseline median | ratio | goal | peak MiB (project / baseline) |\n"
              << "|---|---|---|---|---|---|---|\n";
    if (upload) {
        // The upload's own part: each run less the same round's run stopped
        // at the question (signing in, the hub, its third tab), the median
        // of those; a round's two runs share the machine's load of the moment.
        auto own = [&](const std::vector<double>& side, const std::vector<double>& base) -> std::optional<double> {
            std::vector<double> parts;
            for (size_t i = 0; i < side.size() && i < base.size(); ++i) parts.push_back(side[i] - base[i]);
            auto part = median(parts);
            if (!part) return std::nullopt;
            return std::max(0.0, *part);
        };
        auto fullTime = own(full.seconds, prelude.seconds), halfTime = own(half.seconds, prelude.seconds);
        auto fullCpu = own(full.cpuSeconds, prelude.cpuSeconds), halfCpu = own(half.cpuSeconds, prelude.cpuSeconds);
        auto fullBytes = own(full.written, prelude.written), halfBytes = own(half.written, prelude.written);
        const std::string what = "(m) uploading the kept POP room (" + mib(double(copyBytes)) + " copy, " +
                                 std::to_string(fullPhotos) + " 12 MP photographs) from the hub's third tab";
        const std::string halfLabel = "the same with " + std::to_string(halfPhotos) + " photographs";
        const std::string peaks = fixed(full.peakMiB, 1) + " / " + fixed(half.peakMiB, 1);
        std::cout << "| " << what << ": the upload's time | " << (fullTime ? fixed(*fullTime, 2) + " s" : "failed")
                  << " | " << halfLabel << " | " << (halfTime ? fixed(*halfTime, 2) + " s" : "failed") << " | "
                  << ratio(fullTime, halfTime) << " | ≤ 2.2 × | " << peaks << " |\n";
        std::cout << "| (m) the same: its CPU time | " << (fullCpu ? fixed(*fullCpu, 2) + " s" : "failed") << " | "
                  << halfLabel << " | " << (halfCpu ? fixed(*halfCpu, 2) + " s" : "failed") << " | "
                  << ratio(fullCpu, halfCpu) << " | ≤ 2.2 × | " << peaks << " |\n";
        std::cout << "| (m) the same: bytes written by the upload | " << (fullBytes ? mib(*fullBytes) : "failed")
                  << " | the copy's size | " << mib(double(copyBytes)) << " | "
                  << ratio(fullBytes, double(copyBytes)) << " | ≤ 2 × | " << peaks << " |\n";
        std::cout << "| (m) the same: bytes written | " << (fullBytes ? mib(*fullBytes) : "failed") << " | "
                  << halfLabel << " | " << (halfBytes ? mib(*halfBytes) : "failed") << " | "
                  << ratio(fullBytes, halfBytes) << " | ≤ 2.2 × | " << peaks << " |\n";
        // Beside the bytes, the disk syncs the upload asked for, against the
        // photographs it stored (each files a link row as it is stored).
        if (runs.syncCounter.empty()) {
            std::cout << "| (m) the same: disk syncs by the upload | not counted (no --sync-counter) | | | | | |\n";
        } else {
            auto fullSyncs = own(full.syncs, prelude.syncs), halfSyncs = own(half.syncs, prelude.syncs);
            auto count = [](std::optional<double> v) { return v ? fixed(*v, 0) : std::string("failed"); };
            std::cout << "| (m) the same: disk syncs by the upload (fsync, fdatasync) | " << count(fullSyncs)
                      << " | the photographs it stores | " << fullPhotos << " | "
                      << ratio(fullSyncs, double(fullPhotos)) << " | < 1 × | " << peaks << " |\n";
            std::cout << "| (m) the same: disk syncs | " << count(fullSyncs) << " | " << halfLabel << " | "
                      << count(halfSyncs) << " | " << ratio(fullSyncs, halfSyncs) << " | | " << peaks << " |\n";
        }
    }
    if (list) {
        auto peak = [](const Side& side) -> std::optional<double> {
            if (side.failed) return std::nullopt;
            return side.peakMiB;
        };
        std::cout << "| (n) the hub's third tab listing five kept visits like (m)'s (peak memory) | "
                  << (peak(five) ? fixed(*peak(five), 1) + " MiB" : "failed") << " | the same, only the demo's small kept rows | "
                  << (peak(none) ? fixed(*peak(none), 1) + " MiB" : "failed") << " | " << ratio(peak(five), peak(none))
                  << " | as without them | " << fixed(five.peakMiB, 1) << " / " << fixed(none.peakMiB, 1)
                  << " |\n";
    }
    std::cout << "\n(m): " << kRounds << " rounds; the upload's own part is the median of each run less the same "
              << "round's run stopped at the upload's question (signing in, the hub, its third tab: "
              << (median(prelude.seconds) ? fixed(*median(prelude.seconds), 2) + " s, " : "")
              << (median(prelude.written) ? mib(*median(prelude.written)) : "") << " written"
              << (median(prelude.syncs) ? ", " + fixed(*median(prelude.syncs), 0) + " syncs" : "")
              << "); bytes written are the application's write calls (the offline store and its journal, the log, the "
              << "transcript); syncs are its fsync and fdatasync calls.\n";
    return !(full.failed || half.failed || prelude.failed || five.failed || none.failed);
}

}  // namespace bench
