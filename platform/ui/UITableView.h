// Table views of the simulated UI toolkit.
//
// A table asks its data source for the numbers of sections and rows, and its
// delegate for every row's height, when reloadData runs: the rows lie one
// under the other (after the table header view and each section's header),
// which gives each row its frame and the table its content size. As on the
// platform, only the rows whose frames meet the table's bounds (its size at
// its content offset) are visible and have cells; a row's cell is asked for
// when first needed (visibleCells, layout, cellForRowAtIndexPath, the driver).
// Cells are subviews of the table; when the table scrolls, the cells of rows
// that left the bounds go back to the reuse queue (the one holding the first
// responder excepted, as on the platform), and so does every cell on
// reloadData; dequeueReusableCellWithIdentifier takes them again (after
// prepareForReuse). cellForRowAtIndexPath still makes the cell of a row off
// screen when asked (code reading a row's controls); it goes back to the
// queue at the next scroll or layout. Registration is by class (a
// creator function) or by nib name (ScreenFactory::registerViewNib).
//
// Delegate and data-source methods are named after the distinguishing part
// of the platform's message: tableView:numberOfRowsInSection: is
// numberOfRowsInSection(tableView, section), tableView:didSelectRowAtIndexPath:
// is didSelectRowAtIndexPath(tableView, indexPath), and so on. A user's tap on
// a row (UITableView::simulateSelectRow, the driver) runs willSelectRow,
// selects the row and calls didSelectRowAtIndexPath; selectRowAtIndexPath from
// code calls no delegate method.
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
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITableViewHeaderFooterView.h"
#include "platform/ui/UITableViewRowAction.h"

class UITableView;

enum UITableViewStyle { UITableViewStylePlain, UITableViewStyleGrouped };
enum UITableViewCellSeparatorStyle { UITableViewCellSeparatorStyleNone, UITableViewCellSeparatorStyleSingleLine };
enum UITableViewCellEditingStyle { UITableViewCellEditingStyleNone, UITableViewCellEditingStyleDelete,
                                   UITableViewCellEditingStyleInsert };
enum UITableViewRowAnimation { UITableViewRowAnimationFade, UITableViewRowAnimationRight,
                               UITableViewRowAnimationLeft, UITableViewRowAnimationTop,
                               UITableViewRowAnimationBottom, UITableViewRowAnimationNone,
                               UITableViewRowAnimationMiddle, UITableViewRowAnimationAutomatic = 100 };
enum UITableViewScrollPosition { UITableViewScrollPositionNone, UITableViewScrollPositionTop,
                                 UITableViewScrollPositionMiddle, UITableViewScrollPositionBottom };

inline constexpr CGFloat UITableViewAutomaticDimension = -1;

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual NSInteger numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) { return 1; }
    virtual NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                                   const NSIndexPath& indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(const std::shared_ptr<UITableView>&, NSInteger) {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) {
        return std::nullopt;
    }
    virtual bool canEditRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) { return true; }
    virtual bool canMoveRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) { return false; }
    virtual void commitEditingStyle(const std::shared_ptr<UITableView>&, UITableViewCellEditingStyle,
                                    const NSIndexPath&) {}
    virtual void moveRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath& /*from*/,
                                    const NSIndexPath& /*to*/) {}
};

class UITableViewDelegate : public virtual UIScrollViewDelegate {
public:
    // Heights: a negative answer means "use the table's own value".
    virtual CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) { return -1; }
    virtual CGFloat estimatedHeightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
        return -1;
    }
    virtual CGFloat heightForHeaderInSection(const std::shared_ptr<UITableView>&, NSInteger) { return -1; }
    virtual CGFloat heightForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) { return -1; }
    virtual std::shared_ptr<UIView> viewForHeaderInSection(const std::shared_ptr<UITableView>&, NSInteger) {
        return nullptr;
    }
    virtual std::shared_ptr<UIView> viewForFooterInSection(const std::shared_ptr<UITableView>&, NSInteger) {
        return nullptr;
    }
    // Returning nothing refuses the selection.
    virtual std::optional<NSIndexPath> willSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                const NSIndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {}
    virtual void didDeselectRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {}
    virtual bool shouldHighlightRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
        return true;
    }
    virtual void willDisplayCell(const std::shared_ptr<UITableView>&, const std::shared_ptr<UITableViewCell>&,
                                 const NSIndexPath&) {}
    virtual void willDisplayHeaderView(const std::shared_ptr<UITableView>&, const std::shared_ptr<UIView>&,
                                       NSInteger) {}
    virtual void accessoryButtonTappedForRowWithIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {}
    virtual UITableViewCellEditingStyle editingStyleForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                                     const NSIndexPath&) {
        return UITableViewCellEditingStyleDelete;
    }
    virtual std::vector<std::shared_ptr<UITableViewRowAction>> editActionsForRowAtIndexPath(
        const std::shared_ptr<UITableView>&, const NSIndexPath&) {
        return {};
    }
};

class UITableView : public UIScrollView {
public:
    using CellCreator = std::function<std::shared_ptr<UITableViewCell>()>;
    using HeaderFooterCreator = std::function<std::shared_ptr<UITableViewHeaderFooterView>()>;

    UITableView() = default;
    explicit UITableView(const CGRect& frame, UITableViewStyle style = UITableViewStylePlain)
        : UIScrollView(frame), style_(style) {}
    UITableViewStyle style() const { return style_; }

    std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UITableViewDataSource>& d) { dataSource_ = d; }
    std::shared_ptr<UITableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITableViewDelegate>& d) {
        delegate_ = d;
        relayoutRows();
    }

    // Registration.
    void registerClass(CellCreator creator, const std::string& reuseIdentifier);
    // A cell class: registerCellClass<MyCell>("MyCell").
    template <class Cell>
    void registerCellClass(const std::string& reuseIdentifier) {
        registerClass([] { return std::make_shared<Cell>(); }, reuseIdentifier);
    }
    // A nib registered with ScreenFactory::registerViewNib; its first view
    // must be a table cell.
    void registerNib(const std::string& nibName, const std::string& reuseIdentifier);
    void registerHeaderFooterClass(HeaderFooterCreator creator, const std::string& reuseIdentifier);
    void registerHeaderFooterNib(const std::string& nibName, const std::string& reuseIdentifier);

    // A reused cell, or a new one from the registration; nothing when the
    // identifier has no registration and no queued cell.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The same; a missing registration is a programming error on the platform
    // (a crash): here it is logged and nothing is returned.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                       const NSIndexPath& indexPath);
    std::shared_ptr<UITableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(
        const std::string& identifier);

    // Data.
    void reloadData();
    void reloadSections(const std::vector<NSInteger>& sections, UITableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation);
    void insertSections(const std::vector<NSInteger>& sections, UITableViewRowAnimation animation);
    void deleteSections(const std::vector<NSInteger>& sections, UITableViewRowAnimation animation);
    void beginUpdates() {}
    void endUpdates();
    NSInteger numberOfSections();
    NSInteger numberOfRowsInSection(NSInteger section);

    // The cell of a row, asked from the data source when not made yet for the
    // current data; nothing for a row that does not exist.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& indexPath);
    // The cells of the rows inside the bounds (made as needed), in order;
    // the cells of rows off screen go back to the reuse queue.
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells();
    // The rows whose frames meet the bounds, in order.
    std::vector<NSIndexPath> indexPathsForVisibleRows();
    // A row's frame in the table's content; a zero rectangle for a row that
    // does not exist.
    CGRect rectForRowAtIndexPath(const NSIndexPath& indexPath);
    // Cells of rows outside the bounds go back to the reuse queue (the one
    // holding the first responder stays).
    void recycleCellsOffScreen();
    // Lays the visible rows' cells out (made as needed) and puts the others
    // away, as the platform's layout pass does.
    void layoutSubviews() override;
    std::optional<NSIndexPath> indexPathForCell(const std::shared_ptr<UITableViewCell>& cell) const;
    std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point);
    // The header view of a section (delegate's view, else a plain header
    // with the data source's title), made on first use for the current data.
    std::shared_ptr<UIView> headerViewForSection(NSInteger section);
    std::shared_ptr<UIView> footerViewForSection(NSInteger section);
    CGFloat heightForRow(const NSIndexPath& indexPath);
    CGFloat heightForHeaderInSection(NSInteger section);
    CGFloat heightForFooterInSection(NSInteger section);

    // Selection from code (no delegate calls).
    void selectRowAtIndexPath(const std::optional<NSIndexPath>& indexPath, bool animated,
                              UITableViewScrollPosition position = UITableViewScrollPositionNone);
    void deselectRowAtIndexPath(const NSIndexPath& indexPath, bool animated);
    std::optional<NSIndexPath> indexPathForSelectedRow() const;
    std::vector<NSIndexPath> indexPathsForSelectedRows() const;
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool a) { allowsSelectionDuringEditing_ = a; }

    // Moves the content so that the row is at the position (None: just
    // inside the bounds, not moving when already there).
    void scrollToRowAtIndexPath(const NSIndexPath& indexPath, UITableViewScrollPosition position, bool animated);
    // The row last scrolled to (tests).
    std::optional<NSIndexPath> lastScrolledToRow() const { return lastScrolledTo_; }

    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    // Appearance.
    CGFloat rowHeight() const { return rowHeight_; }
    void setRowHeight(CGFloat h) {
        rowHeight_ = h;
        relayoutRows();
    }
    CGFloat estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(CGFloat h) { estimatedRowHeight_ = h; }
    CGFloat sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(CGFloat h) { sectionHeaderHeight_ = h; }
    CGFloat sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(CGFloat h) { sectionFooterHeight_ = h; }
    CGFloat estimatedSectionHeaderHeight() const { return estimatedSectionHeaderHeight_; }
    void setEstimatedSectionHeaderHeight(CGFloat h) { estimatedSectionHeaderHeight_ = h; }
    UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle s) { separatorStyle_ = s; }
    std::optional<UIColor> separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<UIColor> c) { separatorColor_ = c; }
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(UIEdgeInsets i) { separatorInset_ = i; }
    std::shared_ptr<UIView> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<UIView> v);
    std::shared_ptr<UIView> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<UIView> v);
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> v);

    // A user's tap on a row (see the file comment). False, with the reason,
    // when the row does not exist or selection is off.
    bool simulateSelectRow(const NSIndexPath& indexPath, std::string* why = nullptr);
    // A user's swipe-to-delete confirmed: commitEditingStyle(delete).
    bool simulateCommitDelete(const NSIndexPath& indexPath, std::string* why = nullptr);
    // Number of reloadData calls (tests).
    int reloadCount() const { return reloadCount_; }
    // Extensions (UIKitExtensions.cpp). The empty-list message: a label as
    // large as the table with the message in black, centred, system font 15,
    // any number of lines, shrinking to fit, as the background view; the
    // separators hidden.
    void emtyDataWithMessage(const std::string& message);
    // Scrolls, animated, to the top of section 0 (row "not found").
    void MoveToTopWithTableView();
    // The nib of that name as the cell of the same reuse identifier.
    void registerCell(const std::string& name) { registerNib(name, name); }
    std::string className() const override { return "UITableView"; }

protected:
    std::shared_ptr<UIScrollViewDelegate> scrollEventsDelegate() const override { return delegate(); }
    void contentOffsetChanged() override { recycleCellsOffScreen(); }

private:
    std::shared_ptr<UITableView> self();
    void ensureCounts();
    // The rows' frames (and the content size) for the current data, read
    // once per change; relayoutRows reads them again when the data was read.
    void ensureGeometry();
    void relayoutRows();
    CGFloat sectionHeaderSpace(NSInteger section);
    CGFloat sectionFooterSpace(NSInteger section);
    void visibleRowsInto(std::vector<NSIndexPath>& out);
    void recycleCells();
    void setSelectedFlag(const NSIndexPath& indexPath, bool selected);
    UITableViewStyle style_ = UITableViewStylePlain;
    std::weak_ptr<UITableViewDataSource> dataSource_;
    std::weak_ptr<UITableViewDelegate> delegate_;
    UIKitInternal::CellSet<UITableViewCell> cells_;
    UIKitInternal::Registry<UITableViewHeaderFooterView> headerFooters_;
    bool geometryValid_ = false;
    // Per section: the top of each row and, last, the bottom of the last row.
    std::vector<std::vector<CGFloat>> rowTops_;
    std::map<NSInteger, std::shared_ptr<UIView>> headers_;
    std::map<NSInteger, std::shared_ptr<UIView>> footers_;
    std::optional<NSIndexPath> lastScrolledTo_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;
    CGFloat rowHeight_ = 44;
    CGFloat estimatedRowHeight_ = 0;
    CGFloat sectionHeaderHeight_ = 28;
    CGFloat sectionFooterHeight_ = 28;
    CGFloat estimatedSectionHeaderHeight_ = 0;
    UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyleSingleLine;
    std::optional<UIColor> separatorColor_;
    UIEdgeInsets separatorInset_;
    std::shared_ptr<UIView> tableHeaderView_;
    std::shared_ptr<UIView> tableFooterView_;
    std::shared_ptr<UIView> backgroundView_;
    int reloadCount_ = 0;
};
