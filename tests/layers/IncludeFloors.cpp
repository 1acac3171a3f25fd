/*
 * Checks the layering of a source tree by reading its include lines as text, and reports each
 * breach as a sentence. check first collects the declared library folders, then the includes, and
 * goes through these once to compare floors and to build a graph of folders, in which circles then
 * looks for loops. Floors go by the top-level folder, but the graph uses library folders, so two
 * libraries under one top-level folder can form a circle though they share a floor. An empty
 * result means nothing was found.
 */
#include "tests/layers/IncludeFloors.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <tuple>
#include <utility>

namespace fs = std::filesystem;

namespace IncludeFloors {

namespace {

// The named floors, lowest first; the feature floor sits between shell and
// console.
struct NamedFloor {
    const char* name;
    std::vector<std::string> folders;
};
// The position in this list is the floor's number, so moving an entry changes what counts as
// higher. The feature entry has no folders because floorOf gives that floor to any folder not
// named here.
const std::vector<NamedFloor>& namedFloors() {
    static const std::vector<NamedFloor> floors = {
        {"platform", {"platform"}}, {"foundation", {"foundation"}},
        {"objects", {"objects"}},   {"shell", {"shell"}},
        {"feature folders", {}},    {"console and demo", {"console", "demo"}},
        {"app", {"app"}},           {"tests and tools", {"tests", "bench"}},
    };
    return floors;
}
// Must stay the index of the "feature folders" entry: platform is 0, foundation 1, objects 2,
// shell 3, so it is 4. A floor added below it means raising this too.
constexpr int kFeatureFloor = 4;

// "kpi/KpiRecords.h" gives "kpi"; a path without a slash comes back whole.
std::string topFolder(const std::string& relativePath) { return relativePath.substr(0, relativePath.find('/')); }

// The library folders the tree's CMakeLists.txt declares.
std::vector<std::string> libraryFolders(const fs::path& root) {
    std::vector<std::string> folders;
    // If the file cannot be opened, the loop reads nothing and the list is empty; folderOf then
    // falls back to top-level folders.
    std::ifstream in(root / "CMakeLists.txt");
    // Captures the second argument of the call, which must stand on the same line as the first. A
    // line commented out with # does not match.
    static const std::regex declaration(R"(^\s*fieldapp_library\(\s*\S+\s+([A-Za-z0-9_/]+))");
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (std::regex_search(line, match, declaration)) folders.push_back(match[1]);
    }
    return folders;
}

// The folder a path belongs to: its library's folder (the longest that
// holds it), else its top-level folder.
std::string folderOf(const std::string& relativePath, const std::vector<std::string>& libraries) {
    std::string best;
    for (const auto& folder : libraries) {
        // The slash is part of the comparison, so "kpi" does not claim "kpis/a.h". With both "kpi"
        // and "kpi/records" declared, "kpi/records/a.h" goes to the longer one, whatever their
        // order.
        if (relativePath.compare(0, folder.size() + 1, folder + "/") == 0 && folder.size() > best.size()) best = folder;
    }
    return best.empty() ? topFolder(relativePath) : best;
}

struct Include {
    std::string file;
    std::string header;
};

// The quoted includes of every source and header under the folders that
// hold code: the library folders and the named floors' folders.
std::vector<Include> readIncludes(const fs::path& root, const std::vector<std::string>& libraries) {
    std::set<std::string> tops;
    for (const auto& folder : libraries) tops.insert(topFolder(folder));
    for (const auto& floor : namedFloors())
        for (const auto& folder : floor.folders) tops.insert(folder);
    // Works line by line without a preprocessor: includes in angle brackets are left out, and one
    // inside an #if counts whether or not it would be compiled.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> includes;
    for (const auto& top : tops) {
        // A named folder may be missing from the tree, and the iterator below would throw on it.
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file()) continue;
            auto extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp" && extension != ".hpp") continue;
            // Relative to the root and with forward slashes, the form that topFolder and folderOf
            // compare.
            std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(in, line)) {
                if (!std::regex_search(line, match, include)) continue;
                std::string header = match[1];
                // Headers named from the root only: "<folder>/…" of a folder
                // the tree has.
                if (header.find('/') == std::string::npos || !tops.count(topFolder(header))) continue;
                includes.push_back({file, header});
            }
        }
    }
    // Directory order is unspecified, so sorting keeps the findings, and the example chosen for
    // each edge, the same from run to run.
    std::sort(includes.begin(), includes.end(), [](const Include& a, const Include& b) {
        return std::tie(a.file, a.header) < std::tie(b.file, b.header);
    });
    return includes;
}

// The circles of the folder graph: its strongly connected components of more
// than one folder (Tarjan), each named by one circle in it.
std::vector<std::vector<std::string>> circles(const std::map<std::string, std::set<std::string>>& edges) {
    std::map<std::string, int> index;
    std::map<std::string, int> low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> components;
    int next = 0;
    // Numbers folders in the order they are reached; low holds the smallest number found to be
    // reachable within the open stack. It is a std::function so that the lambda can call itself.
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        index[folder] = low[folder] = next++;
        stack.push_back(folder);
        onStack.insert(folder);
        auto found = edges.find(folder);
        if (found != edges.end()) {
            for (const auto& target : found->second) {
                if (!index.count(target)) {
                    visit(target);
                    low[folder] = std::min(low[folder], low[target]);
                } else if (onStack.count(target)) {
                    // A visited target that has left the stack belongs to a finished component and
                    // must not lower this folder's value.
                    low[folder] = std::min(low[folder], index[target]);
                }
            }
        }
        // Equal numbers mark the folder where a component was entered; it and all that lies above
        // it on the stack form that component.
        if (low[folder] != index[folder]) return;
        std::vector<std::string> component;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            component.push_back(member);
        } while (member != folder);
        if (component.size() > 1) components.push_back(component);
    };
    for (const auto& [folder, targets] : edges)
        if (!index.count(folder)) visit(folder);

    // One circle in each component: the shortest way from its first folder
    // back to itself.
    std::vector<std::vector<std::string>> result;
    // A breadth-first search from the alphabetically first folder, kept inside the component.
    // Since each member can reach the others, an edge back to the start is sure to turn up and
    // last gets set.
    for (auto component : components) {
        std::sort(component.begin(), component.end());
        std::set<std::string> members(component.begin(), component.end());
        const std::string& start = component.front();
        std::map<std::string, std::string> cameFrom;
        std::vector<std::string> queue{start};
        std::string last;
        for (size_t i = 0; i < queue.size() && last.empty(); ++i) {
            for (const auto& target : edges.at(queue[i])) {
                if (!members.count(target)) continue;
                if (target == start) {
                    last = queue[i];
                    break;
                }
                // emplace keeps the first way found to a folder, which is the shortest, and each
                // folder is queued once.
                if (cameFrom.emplace(target, queue[i]).second) queue.push_back(target);
            }
        }
        std::vector<std::string> path;
        // Walks back from the folder that closes the circle. For a → b → c → a, last is c, the
        // path collects c, b, a, is reversed to a, b, c and gets a again at its end.
        for (std::string at = last; at != start; at = cameFrom.at(at)) path.push_back(at);
        path.push_back(start);
        std::reverse(path.begin(), path.end());
        path.push_back(path.front());
        result.push_back(path);
    }
    return result;
}

}  // namespace

int floorOf(const std::string& relativePath) {
    std::string top = topFolder(relativePath);
    const auto& floors = namedFloors();
    for (size_t floor = 0; floor < floors.size(); ++floor) {
        const auto& folders = floors[floor].folders;
        if (std::find(folders.begin(), folders.end(), top) != folders.end()) return static_cast<int>(floor);
    }
    return kFeatureFloor;
}

// Expects a number from floorOf; at throws for one outside the list.
std::string floorName(int floor) { return namedFloors().at(static_cast<size_t>(floor)).name; }

std::vector<std::string> check(const fs::path& root) {
    std::vector<std::string> findings;
    auto libraries = libraryFolders(root);
    auto includes = readIncludes(root, libraries);

    std::map<std::string, std::set<std::string>> edges;
    // The first include that makes each edge, to name it.
    std::map<std::pair<std::string, std::string>, Include> example;
    for (const auto& include : includes) {
        int from = floorOf(include.file);
        int to = floorOf(include.header);
        // Includes of the same or a lower floor pass, so shell may include platform but platform
        // may not include shell.
        if (to > from) {
            findings.push_back(include.file + " includes " + include.header + " of a higher floor (" + floorName(to) +
                               " above " + floorName(from) + ")");
        }
        std::string source = folderOf(include.file, libraries);
        std::string target = folderOf(include.header, libraries);
        // Includes inside one folder make no edge, so a folder cannot form a circle with itself.
        if (source == target) continue;
        edges[source].insert(target);
        // Gives the target an entry even if it includes nothing, because circles looks up its
        // folders with edges.at, which throws on a missing key.
        edges[target];
        // emplace leaves an existing entry alone, so the first include in sorted order stands for
        // the edge.
        example.emplace(std::make_pair(source, target), include);
    }
    for (const auto& path : circles(edges)) {
        std::string names;
        std::string cases;
        for (size_t i = 0; i < path.size(); ++i) {
            names += (i ? " → " : "") + path[i];
            // The path ends with its first folder again, so there is one include fewer than names:
            // a → b → a has three names and two includes.
            if (i + 1 < path.size()) {
                const Include& include = example.at({path[i], path[i + 1]});
                cases += std::string(i ? "; " : "") + include.file + " includes " + include.header;
            }
        }
        findings.push_back("circle between folders " + names + ": " + cases);
    }
    return findings;
}

}  // namespace IncludeFloors
