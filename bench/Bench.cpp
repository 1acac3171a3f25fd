// fieldapp_bench: measures the application's hot paths against the raw
// libraries and programs underneath, in one run, and prints one table (see
// the README's "Benchmark" section; scripts/bench.sh builds and runs it).
//
//   fieldapp_bench --work DIR [--djpeg PROGRAM] [--convert PROGRAM] [--font FILE]
//                  [--fieldapp PROGRAM --scripts DIR [--sync-counter LIBRARY]] [--quick] [--only "(d)"]
//
// Every measurement runs in a process of its own, so that its peak memory
// (the maxrss the kernel reports for it) is that path's alone. The project's
// side and its baseline alternate over three rounds and each side's median is
// taken over all its runs, so a machine that gets busier during the run
// weighs on both alike.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/BenchBodies.h"
#include "bench/BenchInputs.h"
#include "bench/BenchKept.h"
#include "bench/BenchPaths.h"
#include "bench/BenchScreens.h"

namespace {

using bench::Samples;

const std::map<std::string, std::function<Samples(const bench::Work&)>>& inProcessPaths() {
    static const std::map<std::string, std::function<Samples(const bench::Work&)>> paths = {
        {"stamp", bench::stampPhoto},
        {"camera", bench::cameraPath},
        {"answer", bench::answerThroughOperation},
        {"answer-json", bench::answerCurlAndParse},
        {"request", bench::requestThroughRequestLayer},
        {"request-curl", bench::requestRawCurl},
        {"request-compressed", bench::requestCompressedThroughRequestLayer},
        {"request-curl-compressed", bench::requestCompressedRawCurl},
        {"request-big", bench::requestBigThroughRequestLayer},
        {"request-curl-big", bench::requestBigRawCurl},
        {"table-32k", bench::reloadLargeTable},
        {"table-8k", bench::reloadSmallTable},
        {"typing-field-16k", [](const bench::Work& w) { return bench::typingTextField(w, 16000); }},
        {"typing-field-4k", [](const bench::Work& w) { return bench::typingTextField(w, 4000); }},
        {"typing-view-16k", [](const bench::Work& w) { return bench::typingTextView(w, 16000); }},
        {"typing-view-4k", [](const bench::Work& w) { return bench::typingTextView(w, 4000); }},
        {"typing-search-16k", [](const bench::Work& w) { return bench::typingSearchBar(w, 16000); }},
        {"typing-search-4k", [](const bench::Work& w) { return bench::typingSearchBar(w, 4000); }},
        {"big-names", bench::typeAheadThroughPanel},
        {"big-names-json", [](const bench::Work& w) { return bench::plainParseOf(w, "names.json"); }},
        {"big-checklists", bench::bigChecklistList},
        {"big-checklists-json", [](const bench::Work& w) { return bench::plainParseOf(w, "checklists.json"); }},
        {"big-radius", bench::radiusThroughScreen},
        {"big-radius-json", [](const bench::Work& w) { return bench::plainParseOf(w, "radius.json"); }},
        {"waiting-wakes", bench::waitingRequestWakes},
        {"idle-wakes", bench::idleScreenWakes},
        {"waiting-cpu", bench::waitingRequestCpu},
        {"idle-cpu", bench::idleScreenCpu},
        // Request bodies on their way out.
        {"post-document", bench::documentPostThroughRequestLayer},
        {"post-document-curl", bench::documentPostRawCurl},
        {"photo-chunk", bench::photoChunkThroughQueue},
        {"photo-chunk-curl", bench::photoChunkRawCurl},
    };
    return paths;
}


struct Outcome {
    double seconds = 0;
    double peakMiB = 0;
};

// Runs a program to its end, its output thrown away and its errors written
// to `errors` (when given); its wall time from start to exit and its peak
// memory. Nothing when it fails.
std::optional<Outcome> runProgram(const std::vector<std::string>& argv, const std::string& errors = "") {
    double start = bench::now();
    pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        if (!errors.empty()) {
            int log = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (log >= 0) dup2(log, STDERR_FILENO);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
    double seconds = bench::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return Outcome{seconds, double(usage.ru_maxrss) / 1024.0};
}

// The last lines a failed measurement wrote.
void showErrors(const std::string& errors) {
    std::ifstream in(errors);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    size_t from = lines.size() > 5 ? lines.size() - 5 : 0;
    for (size_t i = from; i < lines.size(); ++i) std::cerr << "    " << lines[i] << "\n";
}

std::string selfPath() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    return path;
}

// One side of a row: a path of this program measured in a child process, or
// an outside program run once per sample.
struct Side {
    std::string label;
    std::string path;                  // in-process path name, or ""
    std::vector<std::string> program;  // outside program, or empty
    Samples samples;
    double peakMiB = 0;
    bool failed = false;

    static Side inProcess(std::string label, std::string path) {
        Side side;
        side.label = std::move(label);
        side.path = std::move(path);
        return side;
    }
    static Side outside(std::string label, std::vector<std::string> program) {
        Side side;
        side.label = std::move(label);
        side.program = std::move(program);
        return side;
    }

    void round(const std::string& work, int runs) {
        if (failed) return;
        if (!path.empty()) {
            std::string results = work + "/samples-" + path + ".txt";
            // The request layer logs every request, as in the application.
            std::string errors = work + "/log-" + path + ".txt";
            auto outcome = runProgram({selfPath(), "--measure", path, "--work", work, "--runs", std::to_string(runs),
                                       "--results", results},
                                      errors);
            std::ifstream in(results);
            double value;
            size_t before = samples.size();
            while (in >> value) samples.push_back(value);
            if (!outcome || samples.size() == before) {
                std::cerr << "  " << path << " failed:\n";
                showErrors(errors);
                failed = true;
                return;
            }
            peakMiB = std::max(peakMiB, outcome->peakMiB);
            return;
        }
        // A first run off the clock, as the in-process paths warm up.
        std::string errors = work + "/log-" + std::filesystem::path(program[0]).filename().string() + ".txt";
        for (int i = 0; i <= runs; ++i) {
            auto outcome = runProgram(program, errors);
            if (!outcome) {
                std::cerr << "  " << program[0] << " failed:\n";
                showErrors(errors);
                failed = true;
                return;
            }
            if (i == 0) continue;
            samples.push_back(outcome->seconds);
            peakMiB = std::max(peakMiB, outcome->peakMiB);
        }
    }

    std::optional<double> median() const {
        if (failed || samples.empty()) return std::nullopt;
        Samples sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

struct Row {
    std::string what;
    Side project;
    Side baseline;
    std::string goal;
    int runs = 1;  // per round and side
    // What a sample is when it is not seconds per run (a rate).
    std::string unit = "";
};


std::string duration(std::optional<double> seconds) {
    if (!seconds) return "failed";
    char text[32];
    if (*seconds < 1e-3)
        std::snprintf(text, sizeof text, "%.1f µs", *seconds * 1e6);
    else if (*seconds < 1)
        std::snprintf(text, sizeof text, "%.1f ms", *seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.2f s", *seconds);
    return text;
}

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string figure(std::optional<double> value, const std::string& unit) {
    if (!value || unit.empty()) return duration(value);
    return fixed(*value, 1) + " " + unit;
}

std::string argument(int argc, char** argv, const std::string& name, const std::string& fallback = "") {
    for (int i = 1; i + 1 < argc; ++i)
        if (name == argv[i]) return argv[i + 1];
    return fallback;
}

bool flag(int argc, char** argv, const std::string& name) {
    for (int i = 1; i < argc; ++i)
        if (name == argv[i]) return true;
    return false;
}

// The child's side: one in-process path, its samples written to a file.
int measureInProcess(int argc, char** argv) {
    std::string name = argument(argc, argv, "--measure");
    auto path = inProcessPaths().find(name);
    if (path == inProcessPaths().end()) {
        std::cerr << "fieldapp_bench: no path " << name << "\n";
        return 2;
    }
    bench::Work work{argument(argc, argv, "--work"),
                     std::max(1, std::atoi(argument(argc, argv, "--runs", "1").c_str()))};
    try {
        Samples samples = path->second(work);
        std::ofstream out(argument(argc, argv, "--results"), std::ios::trunc);
        for (double s : samples) out << s << "\n";
        return out ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "fieldapp_bench: " << name << ": " << e.what() << "\n";
        return 1;
    }
}

// The sample inputs, made in a process of their own: the measuring
// processes start from this one, and the peak memory the kernel reports for
// a process includes what its parent held when it started.
int makeInputs(const std::string& work) {
    bench::writeFile(work + "/camera.jpg", bench::cameraJpeg(4000, 3000));
    bench::writeFile(work + "/pixel.jpg", bench::cameraJpeg(1, 1));
    bench::writeFile(work + "/answer.json", bench::objectListAnswer(10000));
    bench::writeFile(work + "/names.json", bench::nameListAnswer(1940000));
    bench::writeFile(work + "/checklists.json", bench::checklistListAnswer(135125));
    bench::writeFile(work + "/radius.json", bench::objectListAnswer(351871));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (flag(argc, argv, "--measure")) return measureInProcess(argc, argv);
    if (flag(argc, argv, "--inputs")) return makeInputs(argument(argc, argv, "--inputs"));
    if (flag(argc, argv, "--kept-copies")) return bench::keptCopyFolders(argument(argc, argv, "--kept-copies"));
    std::string work = argument(argc, argv, "--work");
    if (work.empty()) {
        std::cerr << "usage: fieldapp_bench --work DIR [--djpeg PROGRAM] [--convert PROGRAM] [--font FILE] [--quick]\n";
        return 2;
    }
    std::filesystem::create_directories(work);
    std::string djpeg = argument(argc, argv, "--djpeg");
    std::string convert = argument(argc, argv, "--convert");
    std::string font = argument(argc, argv, "--font");
    std::string fieldapp = argument(argc, argv, "--fieldapp");
    std::string scripts = argument(argc, argv, "--scripts");
    // --quick: a fifth of the runs, to try the program out.
    int divisor = flag(argc, argv, "--quick") ? 5 : 1;

    std::string camera = work + "/camera.jpg";
    std::cerr << "Making the sample inputs in " << work << " …\n";
    if (!runProgram({selfPath(), "--inputs", work})) {
        std::cerr << "fieldapp_bench: the sample inputs could not be made\n";
        return 1;
    }

    auto djpegSide = [&] {
        return Side::outside("`djpeg -scale 1/4`", {djpeg, "-scale", "1/4", "-outfile", "/dev/null", camera});
    };
    auto inProcess = Side::inProcess;
    std::vector<Row> rows;
    const std::string stampLabel = "(a) 12 MP camera JPEG → 512 × 512 stamped photo (decode, scale, text, JPEG)";
    if (!djpeg.empty())
        rows.push_back({stampLabel, inProcess("project", "stamp"), djpegSide(), "≤ 2.5 ×", 10});
    if (!convert.empty()) {
        // The same work in ImageMagick: decode, scale to 512 × 512, three
        // lines of white bold text with a dark shadow, JPEG at quality 90.
        const std::string caption = "Tram kiem tra so 12345\n(10.7626220, 106.6601720)\n2024:05:17 08:30:12";
        std::vector<std::string> program = {convert, camera, "-resize", "512x512!"};
        if (!font.empty()) program.insert(program.end(), {"-font", font});
        program.insert(program.end(), {"-pointsize", "16", "-fill", "#555555", "-annotate", "+261+458", caption,
                                       "-fill", "white", "-annotate", "+260+457", caption, "-quality", "90",
                                       work + "/stamped-convert.jpg"});
        rows.push_back({stampLabel, inProcess("project", "stamp"),
                        Side::outside("ImageMagick `convert`, same work", program), "", 5});
    }
    if (!djpeg.empty())
        rows.push_back({"(b) the simulated camera's path (EXIF, decode, metadata, edited square, stamp)",
                        inProcess("project", "camera"), djpegSide(), "≤ 3 ×, < 40 MiB", 10});
    rows.push_back({"(c) 10,000-object answer, local server: the radius search's operation, envelope + records",
                    inProcess("project", "answer"),
                    inProcess("libcurl easy handle, reused, + `nlohmann::json::parse`", "answer-json"), "≤ 1.2 ×",
                    10});
    rows.push_back({"(d) one request, reused connection (local server), small answer as it is",
                    inProcess("project", "request"), inProcess("libcurl easy handle, reused", "request-curl"),
                    "≤ 1.3 ×", 1000});
    rows.push_back({"(d) the same, the answer gzip-compressed by the server", inProcess("project", "request-compressed"),
                    inProcess("libcurl easy handle, reused", "request-curl-compressed"), "", 1000});
    rows.push_back({"(d) the same, a 1 MiB answer as it is", inProcess("project", "request-big"),
                    inProcess("libcurl easy handle, reused", "request-curl-big"), "≤ 1.5 ×", 200});
    rows.push_back({"(e) `reloadData`, 32,768 rows vs 8,192", inProcess("project, 32k rows", "table-32k"),
                    inProcess("project, 8k rows", "table-8k"), "≤ 4.5 ×", 5});
    // Four times the characters must cost about four times as much, not
    // sixteen: the goal lies halfway (geometrically) between the two.
    for (const auto& [input, key] : std::vector<std::pair<std::string, std::string>>{
             {"text field", "field"}, {"text view", "view"}, {"search bar", "search"}}) {
        rows.push_back({"(k) typing and deleting 16,000 characters vs 4,000, " + input,
                        inProcess("project, 16k characters", "typing-" + key + "-16k"),
                        inProcess("project, 4k characters", "typing-" + key + "-4k"), "≤ 8 ×", 3});
    }
    const std::string json = "`nlohmann::json::parse`";
    rows.push_back({"(h) type-ahead answer, 1.94 M names, local server: the object panel's request and handler, "
                    "shown, first and last row reached",
                    inProcess("project", "big-names"), inProcess(json, "big-names-json"), "peak ≤ 200 MiB", 1});
    rows.push_back({"(i) checklist hub answer, 135,125 checklists: read, shown, first and last row reached",
                    inProcess("project", "big-checklists"), inProcess(json, "big-checklists-json"), "peak < 600 MiB",
                    1});
    rows.push_back({"(j) map radius answer, 351,871 objects, local server: the object panel's request, one marker "
                    "each placed by the map search screen",
                    inProcess("project", "big-radius"), inProcess(json, "big-radius-json"), "peak ≤ 340 MiB", 1});
    // A request that waits costs the phone only what the screen costs
    // without it.
    const std::string idle = "the same screen, nothing in flight";
    rows.push_back({"(l) one request waiting on a local server that never answers (the place search's type-ahead), "
                    "1 s windows: wakes per second (thread switches)",
                    inProcess("project", "waiting-wakes"), inProcess(idle, "idle-wakes"), "≤ 60 /s", 3, "/s"});
    rows.push_back({"(l) the same: CPU time per second", inProcess("project", "waiting-cpu"),
                    inProcess(idle, "idle-cpu"), "", 3, "ms/s"});

    // A request's body goes from the screen's document to libcurl as it is:
    // against libcurl sending the same bytes from where they lie.
    rows.push_back({"(s) a POST with a 1 MB checklist document (local server), as the checklist screens post it",
                    inProcess("project", "post-document"),
                    inProcess("libcurl easy handle, reused, the body where it lies", "post-document-curl"), "≤ 1.3 ×",
                    200});
    rows.push_back({"(t) a photograph's 1 MiB chunk sent by the POP room's photo queue (local server)",
                    inProcess("project", "photo-chunk"),
                    inProcess("libcurl easy handle, reused, same header fields", "photo-chunk-curl"), "≤ 1.3 ×", 200});

    // Whole console runs of the application on its demo service, for their
    // peak memory: the POP room's checklist walked to the end with its 35
    // photographs (the demo's small ones, then 12 MP camera pictures),
    // against the same application only signing in.
    if (!fieldapp.empty() && !scripts.empty()) {
        std::string walk = scripts + "/pop_room_submit.fieldapp";
        std::ifstream in(walk);
        std::ostringstream withCamera, signInOnly;
        int lines = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("photo ", 0) == 0) line = "photo " + camera;
            withCamera << line << "\n";
            // The script's first lines sign in and wait for the menu.
            if (++lines <= 6) signInOnly << line << "\n";
        }
        if (lines > 0) {
            bench::writeFile(work + "/pop_room_camera.fieldapp", withCamera.str());
            bench::writeFile(work + "/sign_in.fieldapp", signInOnly.str());
            // Each run starts from an empty device folder.
            auto run = [&](const std::string& script, const std::string& folder) {
                std::string data = work + "/" + folder;
                return std::vector<std::string>{"/bin/sh", "-c",
                                                "rm -rf \"$1\" && exec \"$2\" --demo --data \"$1\" --script \"$3\"",
                                                "sh", data, fieldapp, script};
            };
            auto signIn = [&] { return Side::outside("the same, signing in only", run(work + "/sign_in.fieldapp", "base")); };
            rows.push_back({"(f) POP room walked to the end with 35 small photographs (peak memory)",
                            Side::outside("project", run(walk, "pop-small")), signIn(), "≤ 50 MiB", 1});
            rows.push_back({"(g) POP room walked to the end with 35 12 MP camera photographs (peak memory)",
                            Side::outside("project", run(work + "/pop_room_camera.fieldapp", "pop-camera")), signIn(),
                            "≤ 50 MiB", 1});
        } else {
            std::cerr << "fieldapp_bench: no script " << walk << "\n";
        }
    }

    // The same walk with the 12 MP camera photographs kept for later ("Upload
    // sau") against the same walk sent ("Upload"): keeping must cost no more
    // memory than sending.
    if (!fieldapp.empty() && !scripts.empty()) {
        std::ifstream in(scripts + "/pop_room_submit.fieldapp");
        std::ostringstream kept, sent;
        bool sendTapped = false;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("photo ", 0) == 0) line = "photo " + camera;
            sent << line << "\n";
            if (sendTapped) continue;
            if (line == "tap btnUpload") {
                kept << "tap btnUploadLater\nalert OK\n";
                sendTapped = true;
            } else {
                kept << line << "\n";
            }
        }
        if (sendTapped) {
            bench::writeFile(work + "/pop_room_camera_keep.fieldapp", kept.str());
            bench::writeFile(work + "/pop_room_camera_send.fieldapp", sent.str());
            auto console = [&](const std::string& script, const std::string& folder) {
                std::string data = work + "/" + folder;
                return std::vector<std::string>{"/bin/sh", "-c",
                                                "rm -rf \"$1\" && exec \"$2\" --demo --data \"$1\" --script \"$3\"",
                                                "sh", data, fieldapp, script};
            };
            rows.push_back({"(r) POP room walked to the end with 35 12 MP camera photographs and kept for later "
                            "(peak memory)",
                            Side::outside("project", console(work + "/pop_room_camera_keep.fieldapp", "pop-keep")),
                            Side::outside("the same walk sent", console(work + "/pop_room_camera_send.fieldapp",
                                                                        "pop-send")),
                            "≤ 50 MiB", 1});
        } else {
            std::cerr << "fieldapp_bench: pop_room_submit.fieldapp does not end in a send\n";
        }
    }

    // What starting djpeg costs, included in its figures above: the same
    // program on a 1 × 1 picture.
    std::optional<Side> djpegStart;
    if (!djpeg.empty()) djpegStart = Side::outside("", {djpeg, "-outfile", "/dev/null", work + "/pixel.jpg"});

    constexpr int kRounds = 3;
    if (djpegStart)
        for (int round = 0; round < kRounds; ++round) djpegStart->round(work, std::max(1, 10 / divisor));
    // --only TEXT: only the rows whose title starts with TEXT, e.g. "(d)".
    std::string only = argument(argc, argv, "--only");
    if (!only.empty())
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Row& row) { return row.what.rfind(only, 0) != 0; }),
                   rows.end());
    for (auto& row : rows) {
        std::cerr << "Measuring " << row.what << " against " << row.baseline.label << " …";
        double start = bench::now();
        int runs = std::max(1, row.runs / divisor);
        for (int round = 0; round < kRounds; ++round) {
            row.project.round(work, runs);
            row.baseline.round(work, runs);
        }
        std::cerr << " " << fixed(bench::now() - start, 0) << " s\n";
    }

    std::cout << "| path | project | baseline | baseline median | ratio | goal | peak MiB (project / baseline) |\n"
              << "|---|---|---|---|---|---|---|\n";
    for (const auto& row : rows) {
        auto p = row.project.median(), b = row.baseline.median();
        std::string ratio = p && b && *b > 0 ? fixed(*p / *b, 2) + " ×" : "–";
        std::string what = row.what + (row.project.label == "project" ? "" : " (" + row.project.label + ")");
        std::cout << "| " << what << " | " << figure(p, row.unit) << " | " << row.baseline.label << " | "
                  << figure(b, row.unit)
                  << " | " << ratio << " | " << row.goal << " | " << fixed(row.project.peakMiB, 1) << " / "
                  << fixed(row.baseline.peakMiB, 1) << " |\n";
    }
    std::cout << "\nMedians of " << kRounds << " alternating rounds per side; outside programs are timed from start to "
              << "exit (their start-up included); peak = largest maxrss of the measuring processes.\n";
    if (djpegStart) std::cout << "djpeg's start-up alone (a 1 × 1 JPEG): " << duration(djpegStart->median()) << ".\n";
    if (djpeg.empty()) std::cout << "djpeg was not found: rows (a) and (b) against it are left out.\n";
    if (convert.empty()) std::cout << "ImageMagick's convert was not found: its row is left out.\n";
    if (fieldapp.empty() || scripts.empty()) std::cout << "No --fieldapp and --scripts: the console runs are left out.\n";

    // The kept copies' rows print a table of their own.
    if (!fieldapp.empty() && !scripts.empty())
        bench::keptCopyRows({work, fieldapp, scripts, only, argument(argc, argv, "--sync-counter")});
    return 0;
}
