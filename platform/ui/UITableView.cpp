/*
 * Drives a table from its data source and delegate: it reads the counts, turns heights into row
 * positions, and makes, places and puts away cells and section views. Most queries first call
 * ensureCounts or ensureGeometry, which read again only when the data or layout was marked stale,
 * so changes just clear a flag and trigger the reading. The cell set cells_ holds counts, shown
 * cells, reuse queues and selection, and rowTops_ holds the positions that visibility, hit testing
 * and scrolling share. Changes to rows or sections go through endUpdates, which keeps the
 * selection that still fits, while reloadData drops it.
 */
#include "platform/ui/UITableView.h"

#include <algorithm>

#include "platform/ui/CellReuse.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIControlSupport.h"
#include "platform/ui/UIKitInternal.h"

using UIKitInternal::countInSection;
using UIKitInternal::inCounts;
using UIKitInternal::indexPathOf;
using UIKitInternal::ipText;
using UIKitInternal::logProblem;
using UIKitInternal::readCounts;
using UIKitInternal::replaceBackground;
using UIKitInternal::recycleAt;
using UIKitInternal::setWhy;
using UIKitInternal::waitForReuse;

// Delegate and data-source calls take a shared pointer to the table, so the table must already be
// owned by one; this cannot be called from a constructor.
std::shared_ptr<UITableView> UITableView::self() {
    return std::static_pointer_cast<UITableView>(shared_from_this());
}

void UITableView::registerClass(CellCreator creator, const std::string& reuseIdentifier) {
    cells_.registerClass(std::move(creator), reuseIdentifier);
}

void UITableView::registerNib(const std::string& nibName, const std::string& reuseIdentifier) {
    cells_.registerNib(nibName, reuseIdentifier, "a table cell");
}

void UITableView::registerHeaderFooterClass(HeaderFooterCreator creator, const std::string& reuseIdentifier) {
    headerFooters_.registerClass(std::move(creator), reuseIdentifier);
}

void UITableView::registerHeaderFooterNib(const std::string& nibName, const std::string& reuseIdentifier) {
    headerFooters_.registerNib(nibName, reuseIdentifier, "a table header-footer view");
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    // A new cell is as wide as the table.
    return cells_.dequeue(identifier, [&](UITableViewCell& cell) {
        CGRect f = cell.frame();
        // The origin is only a placeholder: cellForRowAtIndexPath moves the cell to its row's
        // place. A table without a width yet leaves the cell its own width.
        cell.setFrame(CGRectMake(0, 0, frame().size.width > 0 ? frame().size.width : f.size.width, f.size.height));
    });
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                                const NSIndexPath& indexPath) {
    auto cell = dequeueReusableCellWithIdentifier(identifier);
    // The index path serves only the log message; the look-up depends on the identifier alone.
    if (!cell)
        logProblem("no cell registered for identifier '" + identifier + "' (" + ipText(indexPath) + ")");
    return cell;
}

std::shared_ptr<UITableViewHeaderFooterView> UITableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& identifier) {
    return headerFooters_.dequeue(identifier);
}

// Reads the section and row counts when startReading says a reading is due. ensureGeometry, called
// at the end, calls back into this method, so startReading has to answer false that second time or
// the two would call each other without end.
void UITableView::ensureCounts() {
    if (!cells_.startReading()) return;
    auto ds = dataSource();
    if (!ds) return;
    auto me = self();
    cells_.counts = readCounts(ds->numberOfSectionsInTableView(me),
                            [&](NSInteger s) { return ds->numberOfRowsInSection(me, s); });
    // New data: the rows' frames and the content size follow, as on the
    // platform, which asks every row's height when it reloads.
    geometryValid_ = false;
    ensureGeometry();
}

// The room a header takes in the layout. A delegate's answer of 0 or more wins; otherwise a
// section without a title takes 0, and one with a title takes the table's own header height, or 28
// when that is negative.
CGFloat UITableView::sectionHeaderSpace(NSInteger section) {
    if (auto d = delegate()) {
        CGFloat h = d->heightForHeaderInSection(self(), section);
        if (h >= 0) return h;
    }
    auto ds = dataSource();
    if (!ds || !ds->titleForHeaderInSection(self(), section)) return 0;
    return sectionHeaderHeight_ >= 0 ? sectionHeaderHeight_ : 28;
}

// Follows the same order as sectionHeaderSpace, with the footer's title and height.
CGFloat UITableView::sectionFooterSpace(NSInteger section) {
    if (auto d = delegate()) {
        CGFloat h = d->heightForFooterInSection(self(), section);
        if (h >= 0) return h;
    }
    auto ds = dataSource();
    if (!ds || !ds->titleForFooterInSection(self(), section)) return 0;
    return sectionFooterHeight_ >= 0 ? sectionFooterHeight_ : 28;
}

void UITableView::ensureGeometry() {
    ensureCounts();
    if (geometryValid_) return;
    // Set before the delegate is asked for heights, so that a delegate that asks the table for a
    // row's frame does not start the whole computation again.
    geometryValid_ = true;
    std::vector<std::vector<CGFloat>> tops(cells_.counts.size());
    auto d = delegate();
    auto me = self();
    // A negative row height, such as UITableViewAutomaticDimension, counts as 44.
    CGFloat fallback = rowHeight_ >= 0 ? rowHeight_ : 44;
    CGFloat y = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
    for (size_t s = 0; s < cells_.counts.size(); ++s) {
        auto section = static_cast<NSInteger>(s);
        y += sectionHeaderSpace(section);
        auto& rows = tops[s];
        // One entry more than there are rows, since the bottom of each row is the top of the next.
        // With a header of 28 and three rows of 44 the entries are 28, 72, 116 and 160.
        rows.reserve(static_cast<size_t>(cells_.counts[s]) + 1);
        for (NSInteger r = 0; r < cells_.counts[s]; ++r) {
            rows.push_back(y);
            CGFloat h = d ? d->heightForRowAtIndexPath(me, {section, r}) : -1;
            y += h >= 0 ? h : fallback;
        }
        rows.push_back(y);
        y += sectionFooterSpace(section);
    }
    if (tableFooterView_) y += tableFooterView_->frame().size.height;
    // Put in place only when complete, so calls made from the delegate during the loop do not see
    // half-built positions.
    rowTops_ = std::move(tops);
    setContentSize(CGSizeMake(frame().size.width, y));
}

// Marks the positions stale, and computes them now only if the counts were already read. Setting a
// row height or a header view before the first load therefore does not question the data source
// early.
void UITableView::relayoutRows() {
    geometryValid_ = false;
    if (cells_.countsValid && dataSource()) ensureGeometry();
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& indexPath) {
    ensureGeometry();
    if (!inCounts(cells_.counts, indexPath)) return CGRectZero;
    const auto& tops = rowTops_[static_cast<size_t>(indexPath.section)];
    auto r = static_cast<size_t>(indexPath.row);
    // A row needs both its top and the entry after it, which is its bottom.
    if (r + 1 >= tops.size()) return CGRectZero;
    return CGRectMake(0, tops[r], frame().size.width, tops[r + 1] - tops[r]);
}

void UITableView::visibleRowsInto(std::vector<NSIndexPath>& out) {
    ensureGeometry();
    // A table whose rows shrank below where it was scrolled springs back to
    // show its last rows, as the phone's does.
    CGFloat height = frame().size.height;
    // The offset is limited for this computation only; contentOffset itself stays as it is. With
    // content 300 high, a table 200 high and an offset of 250, top becomes 100 and bottom 300.
    // Content shorter than the table gives 0.
    CGFloat top = std::max<CGFloat>(0, std::min(contentOffset().y, contentSize().height - height));
    CGFloat bottom = top + height;
    if (bottom <= top) return;
    for (size_t s = 0; s < rowTops_.size() && s < cells_.counts.size(); ++s) {
        const auto& tops = rowTops_[s];
        auto n = static_cast<size_t>(cells_.counts[s]);
        // Skips sections that are empty, wholly outside the bounds, or whose positions do not
        // match the counts. With entries 28, 72, 116, 160 and top at 72, the search below looks
        // for the first bottom greater than 72, finds 116 and starts at row 1; row 0, which ends
        // exactly at 72, is not visible.
        if (tops.size() != n + 1 || n == 0 || tops[n] <= top || tops[0] >= bottom) continue;
        // The first row whose bottom lies below the top of the bounds.
        auto r = static_cast<size_t>(std::upper_bound(tops.begin() + 1, tops.end(), top) - (tops.begin() + 1));
        for (; r < n && tops[r] < bottom; ++r)
            if (tops[r + 1] > tops[r]) out.push_back({static_cast<NSInteger>(s), static_cast<NSInteger>(r)});
    }
}

void UITableView::recycleCellsOffScreen() {
    // Nothing is put away while asking is set, so a scroll or layout in that time leaves the shown
    // cells alone.
    if (cells_.shown.empty() || cells_.asking) return;
    std::vector<NSIndexPath> rows;
    visibleRowsInto(rows);
    std::set<NSIndexPath> shown(rows.begin(), rows.end());
    auto responder = UIView::currentFirstResponder();
    std::vector<NSIndexPath> leaving;
    for (auto& [ip, cell] : cells_.shown) {
        if (shown.count(ip)) continue;
        // The cell that is, or contains, the first responder stays, so scrolling does not take
        // away the field being typed in.
        if (responder && (responder == cell || responder->isDescendantOfView(cell))) continue;
        leaving.push_back(ip);
    }
    std::sort(leaving.begin(), leaving.end());
    // The rows are gathered first because recycleAt is handed the very map that the loop above
    // walks. The sort gives it a fixed row order, whatever order the map has.
    recycleAt(cells_.shown, cells_.queues, leaving);
}

// This pass makes no cells; they are made when visibleCells or cellForRowAtIndexPath asks for
// them.
void UITableView::layoutSubviews() { recycleCellsOffScreen(); }

// Puts away all cells together with the section views. The header and footer maps are emptied
// first, so the next request for a section view asks the delegate again; of the old views, only
// those of the header-footer class go to the reuse queue.
void UITableView::recycleCells() {
    std::vector<std::shared_ptr<UIView>> sectionViews;
    for (auto* views : {&headers_, &footers_}) {
        for (auto& [section, view] : *views) sectionViews.push_back(view);
        views->clear();
    }
    cells_.recycleAll(*this, sectionViews);
    for (auto& view : sectionViews)
        if (auto hf = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(view)) waitForReuse(headerFooters_.queues, hf);
}

void UITableView::reloadData() {
    ++reloadCount_;
    // The section headers on screen are asked for again, as the platform
    // redraws them with the rows.
    // A header the delegate hands back again stays where it is (a search bar
    // in it keeps the keyboard); another one is put away.
    auto shownHeaders = std::move(headers_);
    // A moved-from map has no guaranteed content, so it is emptied explicitly. With the headers
    // held aside, recycleCells puts away just the cells and footers.
    headers_.clear();
    recycleCells();
    // Index paths may mean other rows after a reload, so no selection is carried over.
    cells_.selected.clear();
    cells_.countsValid = false;
    ensureCounts();
    for (auto& [section, old] : shownHeaders) {
        auto view = headerViewForSection(section);
        // A header that the delegate returned again is already in its place and is left alone. If
        // its section is gone, view is null and the old header is taken away.
        if (!old || old == view) continue;
        old->removeFromSuperview();
        if (auto hf = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(old)) waitForReuse(headerFooters_.queues, hf);
    }
}

// The section numbers are not needed, because endUpdates reads the whole table again.
void UITableView::reloadSections(const std::vector<NSInteger>&, UITableViewRowAnimation) { endUpdates(); }

// Unlike the other row changes, this hands just the given rows to the cell set and leaves section
// views and selection to stand.
void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation) {
    cells_.reloadAt(indexPaths);
    ensureCounts();
}

// The paths are not used: the counts are read again at once. The data source must therefore
// already hold the change, for example report 4 rows when one is being added to 3. As beginUpdates
// does nothing, each call inside an update block does its own reading.
void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>&, UITableViewRowAnimation) { endUpdates(); }
void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>&, UITableViewRowAnimation) { endUpdates(); }
void UITableView::insertSections(const std::vector<NSInteger>&, UITableViewRowAnimation) { endUpdates(); }
void UITableView::deleteSections(const std::vector<NSInteger>&, UITableViewRowAnimation) { endUpdates(); }

void UITableView::endUpdates() {
    // Row changes re-read the data; the rows shown are made again.
    recycleCells();
    cells_.countsValid = false;
    ensureCounts();
    // Selection is kept by position and dropped where the position no longer exists: if section 0
    // shrinks to 2 rows, row 1 stays selected and row 2 does not.
    std::set<NSIndexPath> kept;
    for (auto& ip : cells_.selected)
        if (ip.section < static_cast<NSInteger>(cells_.counts.size()) && ip.row < cells_.counts[ip.section]) kept.insert(ip);
    cells_.selected = kept;
}

NSInteger UITableView::numberOfSections() {
    ensureCounts();
    return cells_.sectionCount();
}

NSInteger UITableView::numberOfRowsInSection(NSInteger section) {
    ensureCounts();
    return countInSection(cells_.counts, section);
}

// Hands the cell set three callbacks: one that gets the cell from the data source, one that gives
// it its frame and one that tells the delegate it will be displayed. The flag for an existing data
// source goes along because the first callback uses ds without a check of its own.
std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) {
    ensureCounts();
    auto ds = dataSource();
    // (Asked from inside the data source, a row not shown yet has no cell.)
    return cells_.cellAt(
        *this, indexPath, ds != nullptr, "cell", [&] { return ds->cellForRowAtIndexPath(self(), indexPath); },
        [&](UITableViewCell& cell) {
            CGFloat width = frame().size.width > 0 ? frame().size.width : cell.frame().size.width;
            // Top and height come from the shared row positions, so the cell lies exactly where
            // hit testing and scrolling expect its row.
            CGRect row = rectForRowAtIndexPath(indexPath);
            cell.setFrame(CGRectMake(0, row.origin.y, width, row.size.height));
        },
        [&](const std::shared_ptr<UITableViewCell>& cell) {
            if (auto d = delegate()) d->willDisplayCell(self(), cell, indexPath);
        });
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() {
    // Done first, so that cells freed here can be used again for the rows that need one below.
    recycleCellsOffScreen();
    return cells_.cellsAt(indexPathsForVisibleRows(), [&](auto& ip) { return cellForRowAtIndexPath(ip); });
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() {
    std::vector<NSIndexPath> out;
    visibleRowsInto(out);
    return out;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const std::shared_ptr<UITableViewCell>& cell) const {
    return indexPathOf(cells_.shown, cell);
}

// Finds the row by height alone; the point's x plays no part. A point on a header, a footer or
// outside the rows gives nothing.
std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) {
    ensureGeometry();
    for (size_t s = 0; s < rowTops_.size() && s < cells_.counts.size(); ++s) {
        const auto& tops = rowTops_[s];
        auto n = static_cast<size_t>(cells_.counts[s]);
        if (tops.size() != n + 1 || n == 0 || point.y < tops[0] || point.y >= tops[n]) continue;
        // Takes the last row that starts at or above the point. With entries 28, 72, 116, 160 and
        // y at 72, the first greater entry is 116 at index 2, so the row is 1. A row of zero
        // height is passed over, since its top equals the next one.
        auto r = static_cast<size_t>(std::upper_bound(tops.begin(), tops.end(), point.y) - tops.begin()) - 1;
        return NSIndexPath{static_cast<NSInteger>(s), static_cast<NSInteger>(r)};
    }
    return std::nullopt;
}

// Returns the stored view if there is one, then tries the delegate's view, then a plain header
// with the data source's title. When neither gives anything, nothing is stored, so the next call
// asks again.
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
    // Stored before the delegate is told, so a delegate that asks for this header from
    // willDisplayHeaderView gets this view and not a second one.
    headers_[section] = view;
    if (auto d = delegate()) d->willDisplayHeaderView(me, view, section);
    return view;
}

// Works as headerViewForSection does, but the delegate has no display call for footers.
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

// Asks the delegate afresh and does not use the stored positions, so the answer can differ from
// the laid-out row until the next layout.
CGFloat UITableView::heightForRow(const NSIndexPath& indexPath) {
    if (auto d = delegate()) {
        CGFloat h = d->heightForRowAtIndexPath(self(), indexPath);
        if (h >= 0) return h;
    }
    return rowHeight_ >= 0 ? rowHeight_ : 44;
}

// Gives a height even for a section without a title, where sectionHeaderSpace gives 0; use that
// one for layout.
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
    cells_.select(indexPath, selected);
}

void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool, UITableViewScrollPosition) {
    if (!indexPath) {
        // A copy is walked because setSelectedFlag changes the set itself.
        auto all = cells_.selected;
        for (auto& ip : all) setSelectedFlag(ip, false);
        return;
    }
    if (!allowsMultipleSelection_) {
        auto all = cells_.selected;
        // The row being selected is left out of the clearing, so it is not switched off and on
        // again.
        for (auto& ip : all)
            if (!(ip == *indexPath)) setSelectedFlag(ip, false);
    }
    setSelectedFlag(*indexPath, true);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& indexPath, bool) { setSelectedFlag(indexPath, false); }

std::optional<NSIndexPath> UITableView::indexPathForSelectedRow() const {
    if (cells_.selected.empty()) return std::nullopt;
    // With several rows selected this is the first in the set's order, not the one selected last.
    return *cells_.selected.begin();
}

std::vector<NSIndexPath> UITableView::indexPathsForSelectedRows() const {
    return {cells_.selected.begin(), cells_.selected.end()};
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position,
                                         bool animated) {
    // Recorded before the check below, so it also holds a requested row that does not exist.
    lastScrolledTo_ = indexPath;
    ensureGeometry();
    if (!inCounts(cells_.counts, indexPath)) return;
    CGRect row = rectForRowAtIndexPath(indexPath);
    CGFloat height = frame().size.height, y = contentOffset().y;
    switch (position) {
    case UITableViewScrollPositionTop: y = row.minY(); break;
    case UITableViewScrollPositionMiddle: y = row.midY() - height / 2; break;
    case UITableViewScrollPositionBottom: y = row.maxY() - height; break;
    // Moves as little as possible. With a table 200 high at offset 100, a row from 280 to 324 ends
    // below 300, so y becomes 324 - 200 = 124; a row already inside leaves y alone.
    case UITableViewScrollPositionNone:
        if (row.minY() < y) y = row.minY();
        else if (row.maxY() > y + height) y = row.maxY() - height;
        break;
    }
    // The furthest offset that still fills the table: content of 1000 with a bottom inset of 50
    // and a height of 200 gives 850. Content shorter than the table gives 0, which also keeps the
    // clamp's bounds in order.
    CGFloat end = std::max<CGFloat>(0, contentSize().height + contentInset().bottom - height);
    y = std::clamp<CGFloat>(y, 0, end);
    // When the offset would not change, the scroll view is not called at all.
    if (y != contentOffset().y) setContentOffset(CGPointMake(contentOffset().x, y), animated);
}

void UITableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    for (auto& [ip, cell] : cells_.shown) cell->setEditing(editing, animated);
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> v) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(v);
    // Goes in at the back of the subviews. Its height is where the first section starts, so all
    // row positions are computed again.
    if (tableHeaderView_) insertSubview(tableHeaderView_, 0);
    relayoutRows();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> v) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(v);
    if (tableFooterView_) addSubview(tableFooterView_);
    // The footer moves no row, but its height is part of the content size.
    relayoutRows();
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> v) {
    replaceBackground(*this, backgroundView_, std::move(v));
}

bool UITableView::simulateSelectRow(const NSIndexPath& indexPath, std::string* why) {
    ensureCounts();
    if (!inCounts(cells_.counts, indexPath)) {
        setWhy(why, "the table has no row at " + ipText(indexPath));
        return false;
    }
    if (isEffectivelyHidden() || !isUserInteractionEnabled()) {
        setWhy(why, "the table is hidden or does not accept touches");
        return false;
    }
    // Editing decides which of the two permissions counts; the other is ignored.
    if (editing_ ? !allowsSelectionDuringEditing_ : !allowsSelection_) {
        setWhy(why, "the table does not allow selection");
        return false;
    }
    // Holds the table for the length of the call, even if a handler lets go of it.
    auto me = self();
    // Called for its effect: the row's cell is requested before the tap is played.
    cellForRowAtIndexPath(indexPath);
    auto d = delegate();
    InputGate::deliver([&] {
        // The delegate may answer with another row or with nothing; without a delegate the tapped
        // row is used. The result below is true even when the delegate refuses, as it says only
        // that the table took the tap.
        cells_.tap(
            indexPath, allowsMultipleSelection_,
            [&]() -> std::optional<NSIndexPath> { return d ? d->willSelectRowAtIndexPath(me, indexPath) : indexPath; },
            [&](const NSIndexPath& ip) {
                if (d) d->didSelectRowAtIndexPath(me, ip);
            },
            [&](const NSIndexPath& ip) {
                if (d) d->didDeselectRowAtIndexPath(me, ip);
            });
    });
    return true;
}

bool UITableView::simulateCommitDelete(const NSIndexPath& indexPath, std::string* why) {
    ensureCounts();
    if (!inCounts(cells_.counts, indexPath)) {
        setWhy(why, "the table has no row at " + ipText(indexPath));
        return false;
    }
    auto ds = dataSource();
    auto me = self();
    if (!ds || !ds->canEditRowAtIndexPath(me, indexPath)) {
        setWhy(why, "the row at " + ipText(indexPath) + " cannot be edited");
        return false;
    }
    // The table removes nothing itself: the data source is expected to change its data and then
    // report it, for example through deleteRowsAtIndexPaths.
    ds->commitEditingStyle(me, UITableViewCellEditingStyleDelete, indexPath);
    return true;
}
