// What the table and the collection views keep alike: registration and
// reuse queues, the cells on screen, the selection, the counts read from the
// data source, and a user's tap. The views hold it privately; screens do not
// use it.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/ui/UIKitInternal.h"
#include "platform/ui/UIView.h"

namespace UIKitInternal {
inline std::string ipText(const NSIndexPath& ip) {
    return "section " + std::to_string(ip.section) + ", row " + std::to_string(ip.row);
}

// The cells on screen by index path (hashed: a lookup costs the same in a
// table of a few rows and in one of many thousands), and the cells off screen
// waiting by reuse identifier.
template <class Cell>
using CellCache = std::unordered_map<NSIndexPath, std::shared_ptr<Cell>, NSIndexPathHash>;
template <class View>
using ReuseQueues = std::unordered_map<std::string, std::vector<std::shared_ptr<View>>>;

// The last view queued under the identifier, made ready for reuse; nothing
// when none waits.
template <class View>
std::shared_ptr<View> takeQueued(ReuseQueues<View>& queues, const std::string& identifier) {
    auto& queue = queues[identifier];
    if (queue.empty()) return nullptr;
    auto view = queue.back();
    queue.pop_back();
    view->prepareForReuse();
    return view;
}

// A view off the screen with a reuse identifier waits for reuse.
template <class View>
void waitForReuse(ReuseQueues<View>& queues, const std::shared_ptr<View>& view) {
    if (!view->reuseIdentifier().empty()) queues[view->reuseIdentifier()].push_back(view);
}

// Takes a view off the screen; one with a reuse identifier waits for reuse.
template <class View>
void enqueueForReuse(ReuseQueues<View>& queues, const std::shared_ptr<View>& view) {
    view->removeFromSuperview();
    waitForReuse(queues, view);
}

// Takes the views off the screen, those in `parent` the last added first:
// each is then found at the end of the parent's subviews and leaves without
// moving the others, so that n views cost n steps and not n × n.
void takeOffScreen(UIView& parent, const std::vector<std::shared_ptr<UIView>>& views);

// The cells shown, taken out of the cache in index path order. The rows on
// screen are neighbours in one section as a rule: those are put in place by
// their row (a step per row), anything else is sorted.
template <class Cell>
std::vector<std::pair<NSIndexPath, std::shared_ptr<Cell>>> takeInOrder(CellCache<Cell>& cells) {
    std::vector<std::pair<NSIndexPath, std::shared_ptr<Cell>>> taken;
    taken.reserve(cells.size());
    for (auto& [ip, cell] : cells) taken.emplace_back(ip, std::move(cell));
    cells.clear();
    if (taken.empty()) return taken;
    NSInteger section = taken.front().first.section, low = taken.front().first.row, high = low;
    bool oneSection = true;
    for (const auto& [ip, cell] : taken) {
        oneSection = oneSection && ip.section == section;
        low = std::min(low, ip.row);
        high = std::max(high, ip.row);
    }
    if (!oneSection || high - low >= NSInteger(2 * taken.size())) {
        std::sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return taken;
    }
    std::vector<std::pair<NSIndexPath, std::shared_ptr<Cell>>> placed(size_t(high - low + 1));
    for (auto& entry : taken) placed[size_t(entry.first.row - low)] = std::move(entry);
    taken.clear();
    for (auto& entry : placed)
        if (entry.second) taken.push_back(std::move(entry));
    return taken;
}

// Every cell on screen leaves it, in one pass with the other views given
// (a table's section headers and footers).
template <class Cell>
void recycleAll(UIView& parent, CellCache<Cell>& cells, ReuseQueues<Cell>& queues,
                std::vector<std::shared_ptr<UIView>> alsoLeaving = {}) {
    auto shown = takeInOrder(cells);
    alsoLeaving.reserve(alsoLeaving.size() + shown.size());
    for (auto& [ip, cell] : shown) alsoLeaving.push_back(cell);
    takeOffScreen(parent, alsoLeaving);
    for (auto& [ip, cell] : shown) waitForReuse(queues, cell);
}

// The cells at those index paths leave the screen (those not shown are skipped).
template <class Cell>
void recycleAt(CellCache<Cell>& cells, ReuseQueues<Cell>& queues, const std::vector<NSIndexPath>& indexPaths) {
    for (auto& ip : indexPaths) {
        auto it = cells.find(ip);
        if (it == cells.end()) continue;
        auto cell = it->second;
        cells.erase(it);
        enqueueForReuse(queues, cell);
    }
}

// The row (item) count of each section as the data source gives them,
// negative answers read as none.
inline std::vector<NSInteger> readCounts(NSInteger sections, const std::function<NSInteger(NSInteger)>& countIn) {
    std::vector<NSInteger> counts;
    sections = std::max<NSInteger>(0, sections);
    for (NSInteger s = 0; s < sections; ++s) counts.push_back(std::max<NSInteger>(0, countIn(s)));
    return counts;
}

inline NSInteger countInSection(const std::vector<NSInteger>& counts, NSInteger section) {
    if (section < 0 || section >= static_cast<NSInteger>(counts.size())) return 0;
    return counts[section];
}

// Every index path of the counts, section by section.
inline std::vector<NSIndexPath> allIndexPaths(const std::vector<NSInteger>& counts) {
    std::vector<NSIndexPath> out;
    for (NSInteger s = 0; s < static_cast<NSInteger>(counts.size()); ++s)
        for (NSInteger r = 0; r < counts[s]; ++r) out.push_back({s, r});
    return out;
}

template <class Cell>
std::optional<NSIndexPath> indexPathOf(const CellCache<Cell>& cells, const std::shared_ptr<Cell>& cell) {
    for (auto& [ip, c] : cells)
        if (c == cell) return ip;
    return std::nullopt;
}

inline bool inCounts(const std::vector<NSInteger>& counts, const NSIndexPath& indexPath) {
    return indexPath.section >= 0 && indexPath.section < static_cast<NSInteger>(counts.size()) && indexPath.row >= 0 &&
           indexPath.row < counts[indexPath.section];
}

// Asks the data source for a cell with the busy mark set for the length of
// the call (cleared also when the data source throws), so that the data
// source asking for a cell in turn gets none.
template <class Ask>
auto askMarked(bool& busy, Ask ask) {
    busy = true;
    try {
        auto cell = ask();
        busy = false;
        return cell;
    } catch (...) {
        busy = false;
        throw;
    }
}

// Puts a cell from the data source on screen at its index path, marked as
// selected or not.
template <class Cell>
void showCell(UIView& parent, CellCache<Cell>& cells, const std::set<NSIndexPath>& selected,
              const std::shared_ptr<Cell>& cell, const NSIndexPath& indexPath) {
    cell->contentView()->setFrame(cell->bounds());
    cell->setSelected(selected.count(indexPath) > 0);
    parent.addSubview(cell);
    cells[indexPath] = cell;
}

// Records the selection of one index path and shows it on its cell, if shown.
template <class Cell>
void setSelection(std::set<NSIndexPath>& selected, const CellCache<Cell>& cells, const NSIndexPath& indexPath,
                  bool on) {
    if (on) selected.insert(indexPath);
    else selected.erase(indexPath);
    auto it = cells.find(indexPath);
    if (it != cells.end()) it->second->setSelected(on);
}

// The view of the nib registered under that name (ScreenFactory); nothing
// when there is none.
std::shared_ptr<UIView> viewOfNib(const std::string& nibName);

// A background view replaces the one before it, behind every other subview.
void replaceBackground(UIView& parent, std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view);

// What is registered under each reuse identifier, and the views off screen
// waiting for reuse.
template <class View>
struct Registry {
    std::map<std::string, std::function<std::shared_ptr<View>()>> creators;
    ReuseQueues<View> queues;

    void registerClass(std::function<std::shared_ptr<View>()> creator, const std::string& identifier) {
        creators[identifier] = std::move(creator);
    }
    // The first view of the nib, awoken; one of another class is logged
    // (`what` names the class wanted) and gives nothing.
    void registerNib(const std::string& nibName, const std::string& identifier, const std::string& what) {
        creators[identifier] = [nibName, what]() -> std::shared_ptr<View> {
            auto view = std::dynamic_pointer_cast<View>(viewOfNib(nibName));
            if (!view) {
                logProblem("nib '" + nibName + "' does not hold " + what);
                return nullptr;
            }
            view->awakeFromNib();
            return view;
        };
    }
    bool isRegistered(const std::string& identifier) const { return creators.count(identifier) > 0; }
    // A view waiting under the identifier, made ready for reuse; else a new
    // one from the registration, given the identifier and handed to `made`;
    // nothing when neither.
    std::shared_ptr<View> dequeue(const std::string& identifier,
                                  const std::function<void(View&)>& made = nullptr) {
        if (auto view = takeQueued(queues, identifier)) return view;
        auto it = creators.find(identifier);
        if (it == creators.end()) return nullptr;
        auto view = it->second();
        if (view) {
            view->setReuseIdentifier(identifier);
            if (made) made(*view);
        }
        return view;
    }
};

// The cells of a table's rows or a collection's items: the registry, the
// cells on screen, the selection and the count of each section.
template <class Cell>
struct CellSet : Registry<Cell> {
    CellCache<Cell> shown;
    std::set<NSIndexPath> selected;
    std::vector<NSInteger> counts;
    bool countsValid = false;
    // Set while the data source is asked for a cell.
    bool asking = false;

    // True once per change of the data, the counts emptied: the view reads
    // them again.
    bool startReading() {
        if (countsValid) return false;
        countsValid = true;
        counts.clear();
        return true;
    }
    NSInteger sectionCount() const { return static_cast<NSInteger>(counts.size()); }

    void recycleAll(UIView& parent, std::vector<std::shared_ptr<UIView>> alsoLeaving = {}) {
        UIKitInternal::recycleAll(parent, shown, this->queues, std::move(alsoLeaving));
    }
    // The cells at those index paths leave the screen; the counts are read
    // again.
    void reloadAt(const std::vector<NSIndexPath>& indexPaths) {
        recycleAt(shown, this->queues, indexPaths);
        countsValid = false;
    }

    // The cell shown at the index path; else, when the data source is there
    // and not being asked already, its cell (`ask`), framed by `place`, put
    // on screen in `parent` and handed to `displayed`. Nothing for an index
    // path outside the counts, or when the data source gives no cell (logged
    // with `what`).
    template <class Ask, class Place, class Displayed>
    std::shared_ptr<Cell> cellAt(UIView& parent, const NSIndexPath& indexPath, bool haveSource,
                                 const std::string& what, Ask ask, Place place, Displayed displayed) {
        if (!inCounts(counts, indexPath)) return nullptr;
        auto it = shown.find(indexPath);
        if (it != shown.end()) return it->second;
        if (asking || !haveSource) return nullptr;
        std::shared_ptr<Cell> cell = askMarked(asking, ask);
        if (!cell) {
            logProblem("the data source gave no " + what + " for " + ipText(indexPath));
            return nullptr;
        }
        place(*cell);
        showCell(parent, shown, selected, cell, indexPath);
        displayed(cell);
        return cell;
    }

    // The cells at those index paths (`get` makes them as needed), in order.
    template <class Get>
    static std::vector<std::shared_ptr<Cell>> cellsAt(const std::vector<NSIndexPath>& indexPaths, Get get) {
        std::vector<std::shared_ptr<Cell>> out;
        for (auto& ip : indexPaths)
            if (auto c = get(ip)) out.push_back(c);
        return out;
    }

    void select(const NSIndexPath& indexPath, bool on) { setSelection(selected, shown, indexPath, on); }

    // A user's tap on an index path. In multiple selection a selected one is
    // deselected. Else `choose` names the index path to select (nothing:
    // none); in single selection the others are deselected first, each
    // reported to `didDeselect`, and the chosen one, selected, to `didSelect`.
    template <class Choose, class DidSelect, class DidDeselect>
    void tap(const NSIndexPath& indexPath, bool multiple, Choose choose, DidSelect didSelect,
             DidDeselect didDeselect) {
        if (multiple && selected.count(indexPath)) {
            select(indexPath, false);
            didDeselect(indexPath);
            return;
        }
        std::optional<NSIndexPath> target = choose();
        if (!target) return;
        if (!multiple) {
            auto previous = selected;
            for (auto& ip : previous) {
                if (ip == *target) continue;
                select(ip, false);
                didDeselect(ip);
            }
        }
        select(*target, true);
        didSelect(*target);
    }
};
}  // namespace UIKitInternal
