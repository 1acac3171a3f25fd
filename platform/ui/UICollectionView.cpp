#include "platform/ui/UICollectionView.h"

#include "platform/core/Dispatch.h"
#include "platform/ui/CellReuse.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIControlSupport.h"
#include "platform/ui/UIKitInternal.h"

using UIKitInternal::allIndexPaths;
using UIKitInternal::askMarked;
using UIKitInternal::countInSection;
using UIKitInternal::inCounts;
using UIKitInternal::indexPathOf;
using UIKitInternal::ipText;
using UIKitInternal::logProblem;
using UIKitInternal::readCounts;
using UIKitInternal::recycleAll;
using UIKitInternal::recycleAt;
using UIKitInternal::setSelection;
using UIKitInternal::setWhy;
using UIKitInternal::showCell;
using UIKitInternal::takeQueued;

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
    recycleAll(*this, cells_, reuseQueue_);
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
