#include "platform/ui/UITableView.h"

#include <algorithm>
#include <iostream>

#include "platform/core/Dispatch.h"
#include "platform/ui/ScreenFactory.h"

namespace {
void setWhy(std::string* why, const std::string& text) {
    if (why) *why = text;
}

std::string ipText(const NSIndexPath& ip) {
    return "section " + std::to_string(ip.section) + ", row " + std::to_string(ip.row);
}

void logProblem(const std::string& text) { std::cerr << "UIKit: " << text << "\n"; }

// ---- What the table and the collection keep alike -------------------------
// The cells on screen by index path, and the cells off screen waiting by reuse
// identifier.
template <class Cell>
using CellCache = std::map<NSIndexPath, std::shared_ptr<Cell>>;
template <class View>
using ReuseQueues = std::map<std::string, std::vector<std::shared_ptr<View>>>;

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

// Takes a view off the screen; one with a reuse identifier waits for reuse.
template <class View>
void enqueueForReuse(ReuseQueues<View>& queues, const std::shared_ptr<View>& view) {
    view->removeFromSuperview();
    if (!view->reuseIdentifier().empty()) queues[view->reuseIdentifier()].push_back(view);
}

// Every cell on screen leaves it.
template <class Cell>
void recycleAll(CellCache<Cell>& cells, ReuseQueues<Cell>& queues) {
    auto shown = std::move(cells);
    cells.clear();
    for (auto& [ip, cell] : shown) enqueueForReuse(queues, cell);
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
std::vector<NSInteger> readCounts(NSInteger sections, const std::function<NSInteger(NSInteger)>& countIn) {
    std::vector<NSInteger> counts;
    sections = std::max<NSInteger>(0, sections);
    for (NSInteger s = 0; s < sections; ++s) counts.push_back(std::max<NSInteger>(0, countIn(s)));
    return counts;
}

NSInteger countInSection(const std::vector<NSInteger>& counts, NSInteger section) {
    if (section < 0 || section >= static_cast<NSInteger>(counts.size())) return 0;
    return counts[section];
}

// Every index path of the counts, section by section.
std::vector<NSIndexPath> allIndexPaths(const std::vector<NSInteger>& counts) {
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

bool inCounts(const std::vector<NSInteger>& counts, const NSIndexPath& indexPath) {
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
}  // namespace

// ---------------------------------------------------------------------------
// Cells

UITableViewCell::UITableViewCell() : UITableViewCell(UITableViewCellStyleDefault, "") {}

UITableViewCell::UITableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), style_(style), reuseIdentifier_(reuseIdentifier) {
    contentView_ = std::make_shared<UIView>(bounds());
    addSubview(contentView_);
}

std::shared_ptr<UILabel> UITableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<UILabel>(CGRectMake(15, 0, frame().size.width - 30, frame().size.height));
        textLabel_->setOutletName("textLabel");
        contentView_->addSubview(textLabel_);
    }
    return textLabel_;
}

std::shared_ptr<UILabel> UITableViewCell::detailTextLabel() {
    if (style_ == UITableViewCellStyleDefault) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<UILabel>();
        detailTextLabel_->setOutletName("detailTextLabel");
        contentView_->addSubview(detailTextLabel_);
    }
    return detailTextLabel_;
}

std::shared_ptr<UIImageView> UITableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>();
        imageView_->setOutletName("imageView");
        contentView_->insertSubview(imageView_, 0);
    }
    return imageView_;
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> v) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    if (accessoryView_) addSubview(accessoryView_);
}

void UITableViewCell::setSelected(bool selected, bool) { selected_ = selected; }
void UITableViewCell::setHighlighted(bool h, bool) { highlighted_ = h; }
void UITableViewCell::setEditing(bool e, bool) { editing_ = e; }

std::shared_ptr<UITableView> UITableViewCell::tableView() const {
    for (auto p = superview(); p; p = p->superview())
        if (auto t = std::dynamic_pointer_cast<UITableView>(p)) return t;
    return nullptr;
}

UITableViewHeaderFooterView::UITableViewHeaderFooterView() : UITableViewHeaderFooterView("") {}

UITableViewHeaderFooterView::UITableViewHeaderFooterView(const std::string& reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 28)), reuseIdentifier_(reuseIdentifier) {
    contentView_ = std::make_shared<UIView>(bounds());
    addSubview(contentView_);
}

std::shared_ptr<UILabel> UITableViewHeaderFooterView::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<UILabel>(CGRectMake(15, 0, frame().size.width - 30, frame().size.height));
        textLabel_->setOutletName("textLabel");
        contentView_->addSubview(textLabel_);
    }
    return textLabel_;
}

std::shared_ptr<UITableViewRowAction> UITableViewRowAction::rowActionWithStyle(Style style, const std::string& title,
                                                                              Handler handler) {
    auto a = std::make_shared<UITableViewRowAction>();
    a->style = style;
    a->title = title;
    a->handler = std::move(handler);
    return a;
}

// ---------------------------------------------------------------------------
// UITableView

std::shared_ptr<UITableView> UITableView::self() {
    return std::static_pointer_cast<UITableView>(shared_from_this());
}

void UITableView::registerClass(CellCreator creator, const std::string& reuseIdentifier) {
    cellCreators_[reuseIdentifier] = std::move(creator);
}

void UITableView::registerNib(const std::string& nibName, const std::string& reuseIdentifier) {
    cellCreators_[reuseIdentifier] = [nibName]() -> std::shared_ptr<UITableViewCell> {
        auto view = ScreenFactory::loadViewNib(nibName);
        auto cell = std::dynamic_pointer_cast<UITableViewCell>(view);
        if (!cell) {
            logProblem("nib '" + nibName + "' does not hold a table cell");
            return nullptr;
        }
        cell->awakeFromNib();
        return cell;
    };
}

void UITableView::registerHeaderFooterClass(HeaderFooterCreator creator, const std::string& reuseIdentifier) {
    headerCreators_[reuseIdentifier] = std::move(creator);
}

void UITableView::registerHeaderFooterNib(const std::string& nibName, const std::string& reuseIdentifier) {
    headerCreators_[reuseIdentifier] = [nibName]() -> std::shared_ptr<UITableViewHeaderFooterView> {
        auto view = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(ScreenFactory::loadViewNib(nibName));
        if (!view) {
            logProblem("nib '" + nibName + "' does not hold a table header-footer view");
            return nullptr;
        }
        view->awakeFromNib();
        return view;
    };
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    if (auto cell = takeQueued(reuseQueue_, identifier)) return cell;
    auto it = cellCreators_.find(identifier);
    if (it == cellCreators_.end()) return nullptr;
    auto cell = it->second();
    if (cell) {
        cell->setReuseIdentifier(identifier);
        CGRect f = cell->frame();
        cell->setFrame(CGRectMake(0, 0, frame().size.width > 0 ? frame().size.width : f.size.width, f.size.height));
    }
    return cell;
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                                const NSIndexPath& indexPath) {
    auto cell = dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        logProblem("no cell registered for identifier '" + identifier + "' (" + ipText(indexPath) + ")");
    return cell;
}

std::shared_ptr<UITableViewHeaderFooterView> UITableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& identifier) {
    if (auto view = takeQueued(headerReuseQueue_, identifier)) return view;
    auto it = headerCreators_.find(identifier);
    if (it == headerCreators_.end()) return nullptr;
    auto view = it->second();
    if (view) view->setReuseIdentifier(identifier);
    return view;
}

void UITableView::ensureCounts() {
    if (countsValid_) return;
    countsValid_ = true;
    rowCounts_.clear();
    auto ds = dataSource();
    if (!ds) return;
    auto me = self();
    rowCounts_ = readCounts(ds->numberOfSectionsInTableView(me),
                            [&](NSInteger s) { return ds->numberOfRowsInSection(me, s); });
}

void UITableView::recycleCells() {
    recycleAll(cells_, reuseQueue_);
    for (auto* views : {&headers_, &footers_}) {
        for (auto& [section, view] : *views) {
            view->removeFromSuperview();
            auto hf = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(view);
            if (hf && !hf->reuseIdentifier().empty()) headerReuseQueue_[hf->reuseIdentifier()].push_back(hf);
        }
        views->clear();
    }
}

void UITableView::reloadData() {
    ++reloadCount_;
    recycleCells();
    selected_.clear();
    countsValid_ = false;
    ensureCounts();
}

void UITableView::reloadSections(const std::vector<NSInteger>&, UITableViewRowAnimation) { endUpdates(); }

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation) {
    recycleAt(cells_, reuseQueue_, indexPaths);
    countsValid_ = false;
    ensureCounts();
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>&, UITableViewRowAnimation) { endUpdates(); }
void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>&, UITableViewRowAnimation) { endUpdates(); }
void UITableView::insertSections(const std::vector<NSInteger>&, UITableViewRowAnimation) { endUpdates(); }
void UITableView::deleteSections(const std::vector<NSInteger>&, UITableViewRowAnimation) { endUpdates(); }

void UITableView::endUpdates() {
    // Row changes re-read the data; the rows shown are made again.
    recycleCells();
    countsValid_ = false;
    ensureCounts();
    std::set<NSIndexPath> kept;
    for (auto& ip : selected_)
        if (ip.section < static_cast<NSInteger>(rowCounts_.size()) && ip.row < rowCounts_[ip.section]) kept.insert(ip);
    selected_ = kept;
}

NSInteger UITableView::numberOfSections() {
    ensureCounts();
    return static_cast<NSInteger>(rowCounts_.size());
}

NSInteger UITableView::numberOfRowsInSection(NSInteger section) {
    ensureCounts();
    return countInSection(rowCounts_, section);
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) {
    ensureCounts();
    if (!inCounts(rowCounts_, indexPath)) return nullptr;
    auto it = cells_.find(indexPath);
    if (it != cells_.end()) return it->second;
    if (inCellRequest_) return nullptr;  // asked from inside the data source: not shown yet
    auto ds = dataSource();
    if (!ds) return nullptr;
    auto me = self();
    auto cell = askMarked(inCellRequest_, [&] { return ds->cellForRowAtIndexPath(me, indexPath); });
    if (!cell) {
        logProblem("the data source gave no cell for " + ipText(indexPath));
        return nullptr;
    }
    CGFloat width = frame().size.width > 0 ? frame().size.width : cell->frame().size.width;
    cell->setFrame(CGRectMake(0, cell->frame().origin.y, width, heightForRow(indexPath)));
    showCell(*this, cells_, selected_, cell, indexPath);
    if (auto d = delegate()) d->willDisplayCell(me, cell, indexPath);
    return cell;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() {
    std::vector<std::shared_ptr<UITableViewCell>> out;
    for (auto& ip : indexPathsForVisibleRows())
        if (auto c = cellForRowAtIndexPath(ip)) out.push_back(c);
    return out;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() {
    ensureCounts();
    return allIndexPaths(rowCounts_);
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const std::shared_ptr<UITableViewCell>& cell) const {
    return indexPathOf(cells_, cell);
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) {
    ensureCounts();
    CGFloat y = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
    for (NSInteger s = 0; s < static_cast<NSInteger>(rowCounts_.size()); ++s) {
        y += heightForHeaderInSection(s);
        for (NSInteger r = 0; r < rowCounts_[s]; ++r) {
            CGFloat h = heightForRow({s, r});
            if (point.y >= y && point.y < y + h) return NSIndexPath{s, r};
            y += h;
        }
        y += heightForFooterInSection(s);
    }
    return std::nullopt;
}

std::shared_ptr<UIView> UITableView::headerViewForSection(NSInteger section) {
    if (section < 0 || section >= numberOfSections()) return nullptr;
    auto it = headers_.find(section);
    if (it != headers_.end()) return it->second;
    auto me = self();
    std::shared_ptr<UIView> view;
    if (auto d = delegate()) view = d->viewForHeaderInSection(me, section);
    if (!view)
        if (auto ds = dataSource())
            if (auto title = ds->titleForHeaderInSection(me, section)) {
                auto hf = std::make_shared<UITableViewHeaderFooterView>();
                hf->textLabel()->setText(*title);
                view = hf;
            }
    if (!view) return nullptr;
    addSubview(view);
    headers_[section] = view;
    if (auto d = delegate()) d->willDisplayHeaderView(me, view, section);
    return view;
}

std::shared_ptr<UIView> UITableView::footerViewForSection(NSInteger section) {
    if (section < 0 || section >= numberOfSections()) return nullptr;
    auto it = footers_.find(section);
    if (it != footers_.end()) return it->second;
    auto me = self();
    std::shared_ptr<UIView> view;
    if (auto d = delegate()) view = d->viewForFooterInSection(me, section);
    if (!view)
        if (auto ds = dataSource())
            if (auto title = ds->titleForFooterInSection(me, section)) {
                auto hf = std::make_shared<UITableViewHeaderFooterView>();
                hf->textLabel()->setText(*title);
                view = hf;
            }
    if (!view) return nullptr;
    addSubview(view);
    footers_[section] = view;
    return view;
}

CGFloat UITableView::heightForRow(const NSIndexPath& indexPath) {
    if (auto d = delegate()) {
        CGFloat h = d->heightForRowAtIndexPath(self(), indexPath);
        if (h >= 0) return h;
    }
    return rowHeight_ >= 0 ? rowHeight_ : 44;
}

CGFloat UITableView::heightForHeaderInSection(NSInteger section) {
    if (auto d = delegate()) {
        CGFloat h = d->heightForHeaderInSection(self(), section);
        if (h >= 0) return h;
    }
    return sectionHeaderHeight_ >= 0 ? sectionHeaderHeight_ : 28;
}

CGFloat UITableView::heightForFooterInSection(NSInteger section) {
    if (auto d = delegate()) {
        CGFloat h = d->heightForFooterInSection(self(), section);
        if (h >= 0) return h;
    }
    return sectionFooterHeight_ >= 0 ? sectionFooterHeight_ : 28;
}

void UITableView::setSelectedFlag(const NSIndexPath& indexPath, bool selected) {
    setSelection(selected_, cells_, indexPath, selected);
}

void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool, UITableViewScrollPosition) {
    if (!indexPath) {
        auto all = selected_;
        for (auto& ip : all) setSelectedFlag(ip, false);
        return;
    }
    if (!allowsMultipleSelection_) {
        auto all = selected_;
        for (auto& ip : all)
            if (!(ip == *indexPath)) setSelectedFlag(ip, false);
    }
    setSelectedFlag(*indexPath, true);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool) { setSelectedFlag(indexPath, false); }

std::optional<NSIndexPath> UITableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    return *selected_.begin();
}

std::vector<NSIndexPath> UITableView::indexPathsForSelectedRows() const {
    return {selected_.begin(), selected_.end()};
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition, bool) {
    lastScrolledTo_ = indexPath;
}

void UITableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    for (auto& [ip, cell] : cells_) cell->setEditing(editing, animated);
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> v) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(v);
    if (tableHeaderView_) insertSubview(tableHeaderView_, 0);
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> v) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(v);
    if (tableFooterView_) addSubview(tableFooterView_);
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) insertSubview(backgroundView_, 0);
}

bool UITableView::simulateSelectRow(const NSIndexPath& indexPath, std::string* why) {
    ensureCounts();
    if (indexPath.section < 0 || indexPath.section >= static_cast<NSInteger>(rowCounts_.size()) ||
        indexPath.row < 0 || indexPath.row >= rowCounts_[indexPath.section]) {
        setWhy(why, "the table has no row at " + ipText(indexPath));
        return false;
    }
    if (isEffectivelyHidden() || !isUserInteractionEnabled()) {
        setWhy(why, "the table is hidden or does not accept touches");
        return false;
    }
    if (editing_ ? !allowsSelectionDuringEditing_ : !allowsSelection_) {
        setWhy(why, "the table does not allow selection");
        return false;
    }
    auto me = self();
    cellForRowAtIndexPath(indexPath);
    auto d = delegate();
    if (allowsMultipleSelection_ && selected_.count(indexPath)) {
        setSelectedFlag(indexPath, false);
        if (d) d->didDeselectRowAtIndexPath(me, indexPath);
        return true;
    }
    std::optional<NSIndexPath> target = indexPath;
    if (d) target = d->willSelectRowAtIndexPath(me, indexPath);
    if (!target) return true;
    if (!allowsMultipleSelection_) {
        auto previous = selected_;
        for (auto& ip : previous) {
            if (ip == *target) continue;
            setSelectedFlag(ip, false);
            if (d) d->didDeselectRowAtIndexPath(me, ip);
        }
    }
    setSelectedFlag(*target, true);
    if (d) d->didSelectRowAtIndexPath(me, *target);
    return true;
}

bool UITableView::simulateCommitDelete(const NSIndexPath& indexPath, std::string* why) {
    ensureCounts();
    if (indexPath.section < 0 || indexPath.section >= static_cast<NSInteger>(rowCounts_.size()) ||
        indexPath.row < 0 || indexPath.row >= rowCounts_[indexPath.section]) {
        setWhy(why, "the table has no row at " + ipText(indexPath));
        return false;
    }
    auto ds = dataSource();
    auto me = self();
    if (!ds || !ds->canEditRowAtIndexPath(me, indexPath)) {
        setWhy(why, "the row at " + ipText(indexPath) + " cannot be edited");
        return false;
    }
    ds->commitEditingStyle(me, UITableViewCellEditingStyleDelete, indexPath);
    return true;
}

// ---------------------------------------------------------------------------
// Collection views

UICollectionViewCell::UICollectionViewCell() : UICollectionViewCell(CGRectMake(0, 0, 50, 50)) {}

UICollectionViewCell::UICollectionViewCell(const CGRect& frame) : UICollectionReusableView(frame) {
    contentView_ = std::make_shared<UIView>(bounds());
    addSubview(contentView_);
}

std::shared_ptr<UICollectionView> UICollectionViewCell::collectionView() const {
    for (auto p = superview(); p; p = p->superview())
        if (auto c = std::dynamic_pointer_cast<UICollectionView>(p)) return c;
    return nullptr;
}

UICollectionView::UICollectionView() : layout_(std::make_shared<UICollectionViewFlowLayout>()) {}

UICollectionView::UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UIScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>()) {}

std::shared_ptr<UICollectionView> UICollectionView::self() {
    return std::static_pointer_cast<UICollectionView>(shared_from_this());
}

void UICollectionView::registerClass(CellCreator creator, const std::string& reuseIdentifier) {
    cellCreators_[reuseIdentifier] = std::move(creator);
}

void UICollectionView::registerNib(const std::string& nibName, const std::string& reuseIdentifier) {
    cellCreators_[reuseIdentifier] = [nibName]() -> std::shared_ptr<UICollectionViewCell> {
        auto cell = std::dynamic_pointer_cast<UICollectionViewCell>(ScreenFactory::loadViewNib(nibName));
        if (!cell) {
            logProblem("nib '" + nibName + "' does not hold a collection cell");
            return nullptr;
        }
        cell->awakeFromNib();
        return cell;
    };
}

void UICollectionView::registerSupplementaryClass(ReusableCreator creator, const std::string& kind,
                                                  const std::string& reuseIdentifier) {
    supplementaryCreators_[kind + "|" + reuseIdentifier] = std::move(creator);
}

void UICollectionView::registerSupplementaryNib(const std::string& nibName, const std::string& kind,
                                                const std::string& reuseIdentifier) {
    supplementaryCreators_[kind + "|" + reuseIdentifier] = [nibName]() {
        auto view = std::dynamic_pointer_cast<UICollectionReusableView>(ScreenFactory::loadViewNib(nibName));
        if (view) view->awakeFromNib();
        return view;
    };
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const NSIndexPath& indexPath) {
    if (auto cell = takeQueued(reuseQueue_, identifier)) return cell;
    auto it = cellCreators_.find(identifier);
    if (it == cellCreators_.end()) {
        logProblem("no collection cell registered for identifier '" + identifier + "' (" + ipText(indexPath) + ")");
        return nullptr;
    }
    auto cell = it->second();
    if (cell) cell->setReuseIdentifier(identifier);
    return cell;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const NSIndexPath&) {
    auto it = supplementaryCreators_.find(kind + "|" + identifier);
    if (it == supplementaryCreators_.end()) {
        logProblem("no supplementary view registered for '" + kind + "' / '" + identifier + "'");
        return nullptr;
    }
    auto view = it->second();
    if (view) view->setReuseIdentifier(identifier);
    return view;
}

void UICollectionView::ensureCounts() {
    if (countsValid_) return;
    countsValid_ = true;
    itemCounts_.clear();
    auto ds = dataSource();
    if (!ds) return;
    auto me = self();
    itemCounts_ = readCounts(ds->numberOfSectionsInCollectionView(me),
                             [&](NSInteger s) { return ds->numberOfItemsInSection(me, s); });
}

void UICollectionView::recycleCells() {
    recycleAll(cells_, reuseQueue_);
}

void UICollectionView::reloadData() {
    ++reloadCount_;
    recycleCells();
    selected_.clear();
    countsValid_ = false;
    ensureCounts();
}

void UICollectionView::reloadItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths) {
    recycleAt(cells_, reuseQueue_, indexPaths);
    countsValid_ = false;
    ensureCounts();
}

void UICollectionView::reloadSections(const std::vector<NSInteger>&) {
    recycleCells();
    countsValid_ = false;
    ensureCounts();
}

void UICollectionView::insertItemsAtIndexPaths(const std::vector<NSIndexPath>&) { reloadSections({}); }
void UICollectionView::deleteItemsAtIndexPaths(const std::vector<NSIndexPath>&) { reloadSections({}); }

void UICollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    if (updates) updates();
    reloadSections({});
    if (completion) dispatchMainAsync([completion = std::move(completion)] { completion(true); });
}

NSInteger UICollectionView::numberOfSections() {
    ensureCounts();
    return static_cast<NSInteger>(itemCounts_.size());
}

NSInteger UICollectionView::numberOfItemsInSection(NSInteger section) {
    ensureCounts();
    return countInSection(itemCounts_, section);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const NSIndexPath& indexPath) {
    ensureCounts();
    if (!inCounts(itemCounts_, indexPath)) return nullptr;
    auto it = cells_.find(indexPath);
    if (it != cells_.end()) return it->second;
    if (inCellRequest_) return nullptr;
    auto ds = dataSource();
    if (!ds) return nullptr;
    auto me = self();
    auto cell = askMarked(inCellRequest_, [&] { return ds->cellForItemAtIndexPath(me, indexPath); });
    if (!cell) {
        logProblem("the data source gave no collection cell for " + ipText(indexPath));
        return nullptr;
    }
    CGSize size = sizeForItem(indexPath);
    cell->setFrame(CGRectMake(cell->frame().origin.x, cell->frame().origin.y, size.width, size.height));
    showCell(*this, cells_, selected_, cell, indexPath);
    if (auto d = delegate()) d->willDisplayCell(me, cell, indexPath);
    return cell;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() {
    std::vector<std::shared_ptr<UICollectionViewCell>> out;
    for (auto& ip : indexPathsForVisibleItems())
        if (auto c = cellForItemAtIndexPath(ip)) out.push_back(c);
    return out;
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() {
    ensureCounts();
    return allIndexPaths(itemCounts_);
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(const std::shared_ptr<UICollectionViewCell>& cell) const {
    return indexPathOf(cells_, cell);
}

CGSize UICollectionView::sizeForItem(const NSIndexPath& indexPath) {
    if (auto d = delegate())
        if (auto s = d->sizeForItemAtIndexPath(self(), indexPath)) return *s;
    return layout_->itemSize;
}

UIEdgeInsets UICollectionView::insetForSection(NSInteger section) {
    if (auto d = delegate())
        if (auto i = d->insetForSectionAtIndex(self(), section)) return *i;
    return layout_->sectionInset;
}

void UICollectionView::selectItemAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool, unsigned) {
    if (!allowsMultipleSelection_ || !indexPath) {
        for (auto& ip : selected_) {
            auto it = cells_.find(ip);
            if (it != cells_.end()) it->second->setSelected(false);
        }
        selected_.clear();
    }
    if (!indexPath) return;
    setSelection(selected_, cells_, *indexPath, true);
}

void UICollectionView::deselectItemAtIndexPath(const NSIndexPath& indexPath, bool) {
    setSelection(selected_, cells_, indexPath, false);
}

std::vector<NSIndexPath> UICollectionView::indexPathsForSelectedItems() const {
    return {selected_.begin(), selected_.end()};
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& indexPath, unsigned, bool) {
    lastScrolledTo_ = indexPath;
}

void UICollectionView::setBackgroundView(std::shared_ptr<UIView> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) insertSubview(backgroundView_, 0);
}

bool UICollectionView::simulateSelectItem(const NSIndexPath& indexPath, std::string* why) {
    ensureCounts();
    if (indexPath.section < 0 || indexPath.section >= static_cast<NSInteger>(itemCounts_.size()) ||
        indexPath.row < 0 || indexPath.row >= itemCounts_[indexPath.section]) {
        setWhy(why, "the collection has no item at section " + std::to_string(indexPath.section) + ", item " +
                        std::to_string(indexPath.row));
        return false;
    }
    if (!allowsSelection_ || isEffectivelyHidden() || !isUserInteractionEnabled()) {
        setWhy(why, "the collection does not allow selection or is hidden");
        return false;
    }
    auto me = self();
    cellForItemAtIndexPath(indexPath);
    auto d = delegate();
    if (allowsMultipleSelection_ && selected_.count(indexPath)) {
        deselectItemAtIndexPath(indexPath, false);
        if (d) d->didDeselectItemAtIndexPath(me, indexPath);
        return true;
    }
    if (d && !d->shouldSelectItemAtIndexPath(me, indexPath)) return true;
    if (!allowsMultipleSelection_) {
        auto previous = selected_;
        for (auto& ip : previous) {
            if (ip == indexPath) continue;
            deselectItemAtIndexPath(ip, false);
            if (d) d->didDeselectItemAtIndexPath(me, ip);
        }
    }
    selected_.insert(indexPath);
    if (auto it = cells_.find(indexPath); it != cells_.end()) it->second->setSelected(true);
    if (d) d->didSelectItemAtIndexPath(me, indexPath);
    return true;
}
