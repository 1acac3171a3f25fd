// Collection views of the simulated UI toolkit: cells, reuse and selection
// as in tables (UITableView.h); the flow layout keeps its values and computes
// no geometry.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/CellReuse.h"
#include "platform/ui/UICollectionReusableView.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIScrollView.h"

class UICollectionView;

// The values are bit flags, so a vertical and a horizontal position can be combined: Top | Left is
// 1 | 8 = 9.
enum UICollectionViewScrollPosition : unsigned { UICollectionViewScrollPositionNone = 0,
                                                 UICollectionViewScrollPositionTop = 1 << 0,
                                                 UICollectionViewScrollPositionCenteredVertically = 1 << 1,
                                                 UICollectionViewScrollPositionBottom = 1 << 2,
                                                 UICollectionViewScrollPositionLeft = 1 << 3,
                                                 UICollectionViewScrollPositionCenteredHorizontally = 1 << 4,
                                                 UICollectionViewScrollPositionRight = 1 << 5 };

// The kind is the first half of the key under which supplementary views are registered, so
// registration and dequeue must use the same text.
inline constexpr const char* UICollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* UICollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Supplies the counts and the cells. The collection holds it weakly, so something else must keep
// it alive.
class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    virtual NSInteger numberOfSectionsInCollectionView(const std::shared_ptr<UICollectionView>&) { return 1; }
    // The answer is kept in the collection's cell set. After the data changes, a reload, insert,
    // delete or batch update is needed for the count to be asked for again.
    virtual NSInteger numberOfItemsInSection(const std::shared_ptr<UICollectionView>& collectionView,
                                             NSInteger section) = 0;
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(
        const std::shared_ptr<UICollectionView>& collectionView, const NSIndexPath& indexPath) = 0;
    // A source without headers or footers can leave this as it is.
    virtual std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(
        const std::shared_ptr<UICollectionView>&, const std::string& /*kind*/, const NSIndexPath&) {
        return nullptr;
    }
};

// The collection delegate together with the flow layout's delegate (sizes,
// insets and spacings; a negative size or spacing means "the layout's own").
class UICollectionViewDelegate : public virtual UIScrollViewDelegate {
public:
    // Consulted for a simulated tap only; selectItemAtIndexPath selects without asking.
    virtual bool shouldSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath&) {
        return true;
    }
    virtual void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath&) {}
    virtual void didDeselectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath&) {}
    // Reached through cellForItemAtIndexPath, which passes the cell set a callback that calls
    // this.
    virtual void willDisplayCell(const std::shared_ptr<UICollectionView>&,
                                 const std::shared_ptr<UICollectionViewCell>&, const NSIndexPath&) {}
    // An empty optional, not a special size, makes the collection use the layout's itemSize.
    virtual std::optional<CGSize> sizeForItemAtIndexPath(const std::shared_ptr<UICollectionView>&,
                                                         const NSIndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<UIEdgeInsets> insetForSectionAtIndex(const std::shared_ptr<UICollectionView>&,
                                                               NSInteger) {
        return std::nullopt;
    }
    virtual CGFloat minimumLineSpacingForSectionAtIndex(const std::shared_ptr<UICollectionView>&, NSInteger) {
        return -1;
    }
    virtual CGFloat minimumInteritemSpacingForSectionAtIndex(const std::shared_ptr<UICollectionView>&, NSInteger) {
        return -1;
    }
};
using UICollectionViewDelegateFlowLayout = UICollectionViewDelegate;

// A scroll view whose content is described by a data source and adjusted by a delegate. Instances
// must be owned by a shared_ptr, because the collection passes itself to both as one. Register a
// cell or supplementary view under its identifier before dequeuing it.
class UICollectionView : public UIScrollView {
public:
    using CellCreator = std::function<std::shared_ptr<UICollectionViewCell>()>;
    using ReusableCreator = std::function<std::shared_ptr<UICollectionReusableView>()>;

    UICollectionView();
    UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewFlowLayout> layout);
    std::shared_ptr<UICollectionViewFlowLayout> collectionViewLayout() const { return layout_; }
    // Swaps the pointer and nothing else: no cell is recycled or resized here. The layout must not
    // be null, since sizeForItem and insetForSection read it whenever the delegate gives no value.
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewFlowLayout> l) { layout_ = std::move(l); }

    // Null when no source was set or the source has been destroyed. Keep the result in a local
    // variable while using it, as that holds the object alive.
    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    // Does not reload: cells and counts already held stay until one of the reloading methods is
    // called.
    void setDataSource(const std::shared_ptr<UICollectionViewDataSource>& d) { dataSource_ = d; }
    std::shared_ptr<UICollectionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UICollectionViewDelegate>& d) { delegate_ = d; }

    void registerClass(CellCreator creator, const std::string& reuseIdentifier);
    // Cell must derive from UICollectionViewCell and have a default constructor, since the creator
    // makes it without arguments.
    template <class Cell>
    void registerCellClass(const std::string& reuseIdentifier) {
        registerClass([] { return std::make_shared<Cell>(); }, reuseIdentifier);
    }
    // A nib registered with ScreenFactory::registerViewNib.
    void registerNib(const std::string& nibName, const std::string& reuseIdentifier);
    // Kind and identifier are matched together, so a header and a footer may share one identifier
    // and still have different creators.
    void registerSupplementaryClass(ReusableCreator creator, const std::string& kind,
                                    const std::string& reuseIdentifier);
    void registerSupplementaryNib(const std::string& nibName, const std::string& kind,
                                  const std::string& reuseIdentifier);
    // Logged and nothing when the identifier has no registration.
    std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                                 const NSIndexPath& indexPath);
    std::shared_ptr<UICollectionReusableView> dequeueReusableSupplementaryViewOfKind(
        const std::string& kind, const std::string& identifier, const NSIndexPath& indexPath);

    // Starts afresh: the shown cells are recycled, the selection is emptied and the counts are
    // read again.
    void reloadData();
    void reloadItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths);
    void reloadSections(const std::vector<NSInteger>& sections);
    void insertItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths);
    void deleteItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths);
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = nullptr);
    NSInteger numberOfSections();
    NSInteger numberOfItemsInSection(NSInteger section);

    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& indexPath);
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells();
    std::vector<NSIndexPath> indexPathsForVisibleItems();
    // Searches the shown cells only and does not read the counts, so a recycled or foreign cell
    // gives an empty result.
    std::optional<NSIndexPath> indexPathForCell(const std::shared_ptr<UICollectionViewCell>& cell) const;
    // The item's size: the delegate's, else the layout's item size.
    CGSize sizeForItem(const NSIndexPath& indexPath);
    UIEdgeInsets insetForSection(NSInteger section);

    // Selection by code: it makes no delegate call itself and does not look at allowsSelection.
    // The animated and position arguments have no effect.
    void selectItemAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated, unsigned position);
    void deselectItemAtIndexPath(const NSIndexPath& indexPath, bool animated);
    // Returns a copy, so a caller may loop over it while selecting or deselecting items.
    std::vector<NSIndexPath> indexPathsForSelectedItems() const;
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    // Turning this off does not trim a selection that already has several items; the next
    // selectItemAtIndexPath call clears it first.
    void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
    void scrollToItemAtIndexPath(const NSIndexPath& indexPath, unsigned position, bool animated);
    // Empty until scrollToItemAtIndexPath is called; afterwards it holds the path of the latest
    // call, which is not checked against the counts.
    std::optional<NSIndexPath> lastScrolledToItem() const { return lastScrolledTo_; }
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> v);

    // A user's tap on an item: shouldSelect, selection, didSelect (a
    // selected item in single selection is reselected without deselect).
    bool simulateSelectItem(const NSIndexPath& indexPath, std::string* why = nullptr);
    // Counts reloadData() calls only: two of those and one reloadSections() give 2.
    int reloadCount() const { return reloadCount_; }
    // The nib of that name as the cell of the same reuse identifier.
    void registerCell(const std::string& name) { registerNib(name, name); }
    std::string className() const override { return "UICollectionView"; }

protected:
    // Lets one delegate receive both kinds of events, which works because UICollectionViewDelegate
    // derives from UIScrollViewDelegate. That base is virtual, so an object that also implements
    // another delegate type with the same virtual base has just one copy of it.
    std::shared_ptr<UIScrollViewDelegate> scrollEventsDelegate() const override { return delegate(); }

private:
    std::shared_ptr<UICollectionView> self();
    void ensureCounts();
    void recycleCells();
    std::shared_ptr<UICollectionViewFlowLayout> layout_;
    // Weak because the object that owns the collection is often its data source or delegate too;
    // strong pointers in both directions would keep both alive for good.
    std::weak_ptr<UICollectionViewDataSource> dataSource_;
    std::weak_ptr<UICollectionViewDelegate> delegate_;
    // Holds the registrations, counts, shown cells and selected paths together. Code that
    // invalidates the counts must also decide what becomes of the cells and the selection.
    UIKitInternal::CellSet<UICollectionViewCell> cells_;
    std::map<std::string, ReusableCreator> supplementaryCreators_;  // key: kind + "|" + identifier
    std::optional<NSIndexPath> lastScrolledTo_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    std::shared_ptr<UIView> backgroundView_;
    int reloadCount_ = 0;
};
