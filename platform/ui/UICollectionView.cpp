/*
 * Runs a collection view without geometry: the data source supplies counts and cells, and a cell
 * set keeps the counts, the shown cells and the selection. Methods that depend on the counts call
 * ensureCounts() first, and the reloading methods clear countsValid so that the data source is
 * asked again. Cells are requested through cellForItemAtIndexPath, which also sizes them and tells
 * the delegate about their display. Selection made by code changes the cell set directly, while a
 * simulated tap goes through the input gate and consults the delegate.
 */
#include "platform/ui/UICollectionView.h"

#include "platform/core/Dispatch.h"
#include "platform/ui/CellReuse.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIControlSupport.h"
#include "platform/ui/UIKitInternal.h"

using UIKitInternal::allIndexPaths;
using UIKitInternal::countInSection;
using UIKitInternal::inCounts;
using UIKitInternal::indexPathOf;
using UIKitInternal::ipText;
using UIKitInternal::logProblem;
using UIKitInternal::readCounts;
using UIKitInternal::replaceBackground;
using UIKitInternal::setWhy;

UICollectionView::UICollectionView() : layout_(std::make_shared<UICollectionViewFlowLayout>()) {}

// A null layout is replaced by a default one, because sizeForItem and insetForSection use layout_
// without a check.
UICollectionView::UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UIScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>()) {}

// Works only while a shared_ptr owns the collection, so it must not be reached from a constructor.
std::shared_ptr<UICollectionView> UICollectionView::self() {
    return std::static_pointer_cast<UICollectionView>(shared_from_this());
}

void UICollectionView::registerClass(CellCreator creator, const std::string& reuseIdentifier) {
    cells_.registerClass(std::move(creator), reuseIdentifier);
}

void UICollectionView::registerNib(const std::string& nibName, const std::string& reuseIdentifier) {
    cells_.registerNib(nibName, reuseIdentifier, "a collection cell");
}

void UICollectionView::registerSupplementaryClass(ReusableCreator creator, const std::string& kind,
                                                  const std::string& reuseIdentifier) {
    // Registering the same kind and identifier again replaces the earlier creator. Kind "K" with
    // identifier "Head" is stored under "K|Head", and the dequeue method must build the same key.
    supplementaryCreators_[kind + "|" + reuseIdentifier] = std::move(creator);
}

void UICollectionView::registerSupplementaryNib(const std::string& nibName, const std::string& kind,
                                                const std::string& reuseIdentifier) {
    // The nib is loaded when a view is dequeued, not now. If its root is not a
    // UICollectionReusableView the cast gives null, awakeFromNib is skipped and the caller
    // receives null.
    supplementaryCreators_[kind + "|" + reuseIdentifier] = [nibName]() {
        auto view = std::dynamic_pointer_cast<UICollectionReusableView>(ScreenFactory::loadViewNib(nibName));
        if (view) view->awakeFromNib();
        return view;
    };
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const NSIndexPath& indexPath) {
    auto cell = cells_.dequeue(identifier);
    // A null cell is logged here only when the identifier is unknown; a registered identifier that
    // yields no cell passes null on without this message.
    if (!cell && !cells_.isRegistered(identifier))
        logProblem("no collection cell registered for identifier '" + identifier + "' (" + ipText(indexPath) + ")");
    return cell;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const NSIndexPath&) {
    auto it = supplementaryCreators_.find(kind + "|" + identifier);
    if (it == supplementaryCreators_.end()) {
        logProblem("no supplementary view registered for '" + kind + "' / '" + identifier + "'");
        return nullptr;
    }
    // Supplementary views are not pooled: each dequeue runs the creator again. The identifier is
    // set here because the creator is not given it.
    auto view = it->second();
    if (view) view->setReuseIdentifier(identifier);
    return view;
}

void UICollectionView::ensureCounts() {
    if (!cells_.startReading()) return;
    auto ds = dataSource();
    if (!ds) return;
    auto me = self();
    cells_.counts = readCounts(ds->numberOfSectionsInCollectionView(me),
                             [&](NSInteger s) { return ds->numberOfItemsInSection(me, s); });
}

void UICollectionView::recycleCells() {
    cells_.recycleAll(*this);
}

// Unlike reloadSections, this also drops the selection and raises reloadCount_. The counts must be
// marked invalid before ensureCounts(), or the old ones could be kept.
void UICollectionView::reloadData() {
    ++reloadCount_;
    recycleCells();
    cells_.selected.clear();
    cells_.countsValid = false;
    ensureCounts();
}

// Leaves the selection alone and does not mark the counts invalid here, so this suits changed
// items rather than a changed number of items.
void UICollectionView::reloadItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths) {
    cells_.reloadAt(indexPaths);
    ensureCounts();
}

// The section list is ignored: all cells are recycled and all sections counted again, while the
// selection stays.
void UICollectionView::reloadSections(const std::vector<NSInteger>&) {
    recycleCells();
    cells_.countsValid = false;
    ensureCounts();
}

// The paths are ignored and the counts are read again at once, so the data source must already
// hold the new items when this is called.
void UICollectionView::insertItemsAtIndexPaths(const std::vector<NSIndexPath>&) { reloadSections({}); }
void UICollectionView::deleteItemsAtIndexPaths(const std::vector<NSIndexPath>&) { reloadSections({}); }

// The reload comes after the updates so that the counts reflect what they changed. The completion
// is posted to the main queue rather than called from here, and it receives true.
void UICollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    if (updates) updates();
    reloadSections({});
    if (completion) dispatchMainAsync([completion = std::move(completion)] { completion(true); });
}

NSInteger UICollectionView::numberOfSections() {
    ensureCounts();
    return cells_.sectionCount();
}

NSInteger UICollectionView::numberOfItemsInSection(NSInteger section) {
    ensureCounts();
    return countInSection(cells_.counts, section);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const NSIndexPath& indexPath) {
    ensureCounts();
    auto ds = dataSource();
    // The cell set gets three callbacks: one fetches the cell from the data source, one sizes it,
    // and one announces it to the delegate. The first uses ds unchecked, which is why the presence
    // of a data source is passed along.
    return cells_.cellAt(
        *this, indexPath, ds != nullptr, "collection cell",
        [&] { return ds->cellForItemAtIndexPath(self(), indexPath); },
        [&](UICollectionViewCell& cell) {
            CGSize size = sizeForItem(indexPath);
            // Only the size is set; the origin is kept because no position is computed for items.
            cell.setFrame(CGRectMake(cell.frame().origin.x, cell.frame().origin.y, size.width, size.height));
        },
        [&](const std::shared_ptr<UICollectionViewCell>& cell) {
            if (auto d = delegate()) d->willDisplayCell(self(), cell, indexPath);
        });
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() {
    return cells_.cellsAt(indexPathsForVisibleItems(), [&](auto& ip) { return cellForItemAtIndexPath(ip); });
}

// The paths come from the counts alone, whatever the bounds or scroll offset, so visibleCells() is
// not limited to what would fit on a screen.
std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() {
    ensureCounts();
    return allIndexPaths(cells_.counts);
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(const std::shared_ptr<UICollectionViewCell>& cell) const {
    return indexPathOf(cells_.shown, cell);
}

CGSize UICollectionView::sizeForItem(const NSIndexPath& indexPath) {
    // Only an empty optional, or the lack of a delegate, leads to the layout's value.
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
    // Single selection drops the old selection before adding the new item; a missing path clears
    // it in multiple selection too. With items 1 and 2 selected and multiple selection on,
    // choosing 3 keeps all three, while passing no path leaves none.
    if (!allowsMultipleSelection_ || !indexPath) {
        for (auto& ip : cells_.selected) {
            auto it = cells_.shown.find(ip);
            // A selected item may have no shown cell, so the lookup can fail; its path is still
            // removed by the clear below.
            if (it != cells_.shown.end()) it->second->setSelected(false);
        }
        cells_.selected.clear();
    }
    if (!indexPath) return;
    cells_.select(*indexPath, true);
}

void UICollectionView::deselectItemAtIndexPath(const NSIndexPath& indexPath, bool) {
    cells_.select(indexPath, false);
}

std::vector<NSIndexPath> UICollectionView::indexPathsForSelectedItems() const {
    return {cells_.selected.begin(), cells_.selected.end()};
}

// Moves nothing: the path is only recorded for lastScrolledToItem().
void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& indexPath, unsigned, bool) {
    lastScrolledTo_ = indexPath;
}

void UICollectionView::setBackgroundView(std::shared_ptr<UIView> v) {
    replaceBackground(*this, backgroundView_, std::move(v));
}

bool UICollectionView::simulateSelectItem(const NSIndexPath& indexPath, std::string* why) {
    ensureCounts();
    if (!inCounts(cells_.counts, indexPath)) {
        setWhy(why, "the collection has no item at section " + std::to_string(indexPath.section) + ", item " +
                        std::to_string(indexPath.row));
        return false;
    }
    if (!allowsSelection_ || isEffectivelyHidden() || !isUserInteractionEnabled()) {
        setWhy(why, "the collection does not allow selection or is hidden");
        return false;
    }
    auto me = self();
    // Asks for the cell before the tap, so that an item not yet shown gets the chance to have one.
    cellForItemAtIndexPath(indexPath);
    auto d = delegate();
    InputGate::deliver([&] {
        cells_.tap(
            indexPath, allowsMultipleSelection_,
            [&]() -> std::optional<NSIndexPath> {
                // An empty result is how the delegate's refusal reaches the cell set; without a
                // delegate the item is accepted.
                if (d && !d->shouldSelectItemAtIndexPath(me, indexPath)) return std::nullopt;
                return indexPath;
            },
            [&](const NSIndexPath& ip) {
                if (d) d->didSelectItemAtIndexPath(me, ip);
            },
            [&](const NSIndexPath& ip) {
                if (d) d->didDeselectItemAtIndexPath(me, ip);
            });
    });
    return true;
}
