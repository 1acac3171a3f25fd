// Which rows of a table are on screen, how its cells are reused as it
// scrolls, and how the driver reaches rows far down a long table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/ui/UIKitTestSupport.h"

namespace {

// `count` rows of 44 points ("Row 0", "Row 1", …), counting the cells it has
// the table make and every cell it configures.
class LongList : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    LongList(NSInteger count, CGFloat height) : count_(count), height_(height) {}
    void setCount(NSInteger count) { count_ = count; }
    std::shared_ptr<UITableView> table;
    int cellsMade = 0;
    int cellsConfigured = 0;
    std::vector<NSIndexPath> selected;
    std::vector<CGFloat> heights;  // per row, when given; else the table's 44

    void viewDidLoad() override {
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, height_));
        table->setOutletName("list");
        table->registerClass(
            [this] {
                ++cellsMade;
                return std::make_shared<UITableViewCell>();
            },
            "Row");
        table->setDataSource(sharedAs<LongList>());
        table->setDelegate(sharedAs<LongList>());
        view()->addSubview(table);
        table->reloadData();
    }
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return count_; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& ip) override {
        ++cellsConfigured;
        auto cell = tableView->dequeueReusableCellWithIdentifier("Row", ip);
        cell->textLabel()->setText("Row " + std::to_string(ip.row));
        return cell;
    }
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath& ip) override {
        return static_cast<size_t>(ip.row) < heights.size() ? heights[static_cast<size_t>(ip.row)] : -1;
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath& ip) override {
        selected.push_back(ip);
    }

private:
    NSInteger count_;
    CGFloat height_;
};

std::vector<NSInteger> rowsOf(const std::vector<NSIndexPath>& paths) {
    std::vector<NSInteger> rows;
    for (auto& ip : paths) rows.push_back(ip.row);
    return rows;
}

std::vector<NSInteger> range(NSInteger first, NSInteger last) {
    std::vector<NSInteger> rows;
    for (NSInteger r = first; r <= last; ++r) rows.push_back(r);
    return rows;
}

std::shared_ptr<LongList> showList(NSInteger count, CGFloat height = 440) {
    auto screen = std::make_shared<LongList>(count, height);
    showInWindow(screen);
    return screen;
}

}  // namespace

TEST(TableVisibleRows, TheRowsOnScreenAreThoseWhoseFramesMeetTheBounds) {
    auto screen = showList(1000);
    auto table = screen->table;
    EXPECT_EQ(table->contentSize().height, 1000 * 44);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 10}), CGRectMake(0, 440, 320, 44));
    struct Case {
        CGFloat offset;
        NSInteger first, last;
    };
    const Case cases[] = {
        {0, 0, 9},          // ten rows fill the 440 points
        {22, 0, 10},        // half of row 0 and half of row 10 show
        {1000, 22, 32},     // row 22 spans 968–1012, row 32 ends at 1452
        {44000 - 440, 990, 999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset));
        table->setContentOffset(CGPointMake(0, c.offset));
        EXPECT_EQ(rowsOf(table->indexPathsForVisibleRows()), range(c.first, c.last));
        std::vector<NSInteger> shown;
        for (auto& cell : table->visibleCells()) shown.push_back(table->indexPathForCell(cell)->row);
        EXPECT_EQ(shown, range(c.first, c.last));
    }
}

TEST(TableVisibleRows, ATableReloadedWithFewerRowsThanItWasScrolledPastShowsItsLastRows) {
    // Scrolled to the end of 100 rows, then filtered down to 2 (a list after
    // its filter): both rows show and their cells can be reached.
    auto screen = showList(100);
    auto table = screen->table;
    table->setContentOffset(CGPointMake(0, 100 * 44 - 440));
    screen->setCount(2);
    table->reloadData();
    EXPECT_EQ(rowsOf(table->indexPathsForVisibleRows()), range(0, 1));
    EXPECT_EQ(table->visibleCells().size(), 2u);
}

TEST(TableVisibleRows, RowsOfTheirOwnHeightsAndAZeroHeightTableShowNothingElse) {
    auto screen = std::make_shared<LongList>(6, 100);
    screen->heights = {30, 30, 0, 30, 200, 30};
    showInWindow(screen);
    auto table = screen->table;
    EXPECT_EQ(table->contentSize().height, 320);
    // 0–30, 30–60, (the empty row), 60–90, 90–290: a row of no height never shows.
    EXPECT_EQ(rowsOf(table->indexPathsForVisibleRows()), (std::vector<NSInteger>{0, 1, 3, 4}));
    table->setContentOffset(CGPointMake(0, 200));
    EXPECT_EQ(rowsOf(table->indexPathsForVisibleRows()), (std::vector<NSInteger>{4, 5}));
    EXPECT_EQ(table->indexPathForRowAtPoint(CGPointMake(10, 295)), (NSIndexPath{0, 5}));
    table->setFrame(CGRectMake(0, 0, 320, 0));
    EXPECT_TRUE(table->indexPathsForVisibleRows().empty());
}

TEST(TableVisibleRows, ScrollingReusesTheCellsOfRowsThatLeftTheScreen) {
    auto screen = showList(1000);
    auto table = screen->table;
    table->visibleCells();
    EXPECT_EQ(screen->cellsMade, 10);
    // A finger drags through the whole list, one screen at a time.
    for (CGFloat offset = 440; offset < 44000; offset += 440) {
        table->simulateDrag(CGPointMake(0, offset));
        ASSERT_EQ(table->visibleCells().size(), 10u);
    }
    EXPECT_EQ(screen->cellsMade, 10) << "the ten cells of the first screen serve every row";
    EXPECT_EQ(screen->cellsConfigured, 1000);
    size_t cellsInTable = 0;
    for (auto& view : table->subviews())
        if (std::dynamic_pointer_cast<UITableViewCell>(view)) ++cellsInTable;
    EXPECT_EQ(cellsInTable, 10u);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 999})->textLabel()->text(), "Row 999");
}

TEST(TableVisibleRows, ScrollingToARowBringsItJustInsideTheBounds) {
    auto screen = showList(1000);
    auto table = screen->table;
    struct Case {
        UITableViewScrollPosition position;
        NSIndexPath row;
        CGFloat offset;
    };
    const Case cases[] = {
        {UITableViewScrollPositionNone, {0, 5}, 0},             // already on screen: no move
        {UITableViewScrollPositionNone, {0, 500}, 501 * 44 - 440},
        {UITableViewScrollPositionNone, {0, 20}, 20 * 44},        // above the bounds: to the top
        {UITableViewScrollPositionTop, {0, 999}, 44000 - 440},  // never past the end
        {UITableViewScrollPositionMiddle, {0, 100}, 100 * 44 + 22 - 220},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row.row));
        table->scrollToRowAtIndexPath(c.row, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset);
        auto visible = table->indexPathsForVisibleRows();
        EXPECT_NE(std::find(visible.begin(), visible.end(), c.row), visible.end());
    }
}

TEST(TableVisibleRows, TheDriverReachesTheLastRowOfALongTableAsAFingerWould) {
    auto screen = showList(5000);
    auto table = screen->table;
    UIDriver driver;
    // By its text: the row is scrolled on screen, then touched.
    ASSERT_TRUE(driver.selectRowWithText("Row 4999"));
    EXPECT_EQ(screen->selected, (std::vector<NSIndexPath>{{0, 4999}}));
    EXPECT_EQ(rowsOf(table->indexPathsForVisibleRows()), range(4990, 4999));
    // Looking through the rows made no more cells than a screen holds.
    EXPECT_LE(screen->cellsMade, 11);
    // By its numbers.
    ASSERT_TRUE(driver.selectRow("list", 0, 0));
    EXPECT_EQ(table->contentOffset().y, 0);
    ASSERT_TRUE(driver.selectRow("list", 0, 2500));
    EXPECT_EQ(screen->selected.back(), (NSIndexPath{0, 2500}));
    EXPECT_EQ(table->contentOffset().y, 2501 * 44 - 440);
    // To the end.
    ASSERT_TRUE(driver.scrollToEnd("list"));
    EXPECT_EQ(table->contentOffset().y, 5000 * 44 - 440);
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (NSIndexPath{0, 4999}));
    EXPECT_LE(screen->cellsMade, 11);
}

TEST(TableVisibleRows, TheScreenPrintShowsALongTablesFirstRowsAndHowManyMore) {
    auto screen = showList(5000);
    UIDriver driver;
    std::string print = driver.renderScreen();
    EXPECT_NE(print.find("table 'list': 5000 rows\n"), std::string::npos) << print;
    EXPECT_NE(print.find("  [0.0] Row 0\n"), std::string::npos) << print;
    EXPECT_NE(print.find("  [0.99] Row 99\n"), std::string::npos) << print;
    EXPECT_EQ(print.find("[0.100]"), std::string::npos) << print;
    EXPECT_NE(print.find("  … 4900 more rows\n"), std::string::npos) << print;
    EXPECT_LE(screen->cellsMade, 11);
    // A table that fits is printed whole, without the line.
    auto small = showList(3);
    print = driver.renderScreen();
    EXPECT_NE(print.find("  [0.2] Row 2\n"), std::string::npos) << print;
    EXPECT_EQ(print.find("more row"), std::string::npos) << print;
}
