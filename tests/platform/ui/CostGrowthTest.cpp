// How the work of reloading a table and of typing grows with their size,
// counted rather than timed (the times themselves are measured by
// scripts/bench.sh): four times the rows ask the data source for at most four
// times the cells, each building at most one new cell, and a long text typed
// and deleted one character at a time reaches the input whole, in one change
// per character.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Foundation.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"

namespace {

// Cells of this class built so far.
size_t gCellsBuilt = 0;

class CountedCell : public UITableViewCell {
public:
    CountedCell() { ++gCellsBuilt; }
};

class Rows : public UITableViewDataSource {
public:
    explicit Rows(NSInteger count) : count_(count) {}
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return count_; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& table,
                                                           const NSIndexPath& indexPath) override {
        ++cellsAsked;
        return table->dequeueReusableCellWithIdentifier("Row", indexPath);
    }
    size_t cellsAsked = 0;

private:
    NSInteger count_;
};

struct ReloadWork {
    size_t cellsAsked = 0;  // by one reload after the first
    size_t cellsBuilt = 0;  // new ones, by that reload
};

ReloadWork reloadWork(NSInteger rows) {
    auto source = std::make_shared<Rows>(rows);
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 480));
    table->registerCellClass<CountedCell>("Row");
    table->setDataSource(source);
    table->reloadData();
    source->cellsAsked = 0;
    size_t builtBefore = gCellsBuilt;
    table->reloadData();
    EXPECT_FALSE(table->visibleCells().empty());
    return {source->cellsAsked, gCellsBuilt - builtBefore};
}

}  // namespace

TEST(CostGrowth, ReloadingATableAsksForCellsInProportionToItsRows) {
    ReloadWork small = reloadWork(8'000);
    ReloadWork large = reloadWork(32'000);
    EXPECT_GT(small.cellsAsked, 0u);
    EXPECT_LE(small.cellsAsked, 8'000u);
    EXPECT_LE(large.cellsAsked, 4 * small.cellsAsked) << "8k rows: " << small.cellsAsked
                                                      << " cells asked, 32k rows: " << large.cellsAsked;
    EXPECT_LE(small.cellsBuilt, small.cellsAsked) << "at most one new cell per cell asked for";
    EXPECT_LE(large.cellsBuilt, large.cellsAsked) << "at most one new cell per cell asked for";
}

TEST(CostGrowth, ALongTextIsTypedAndDeletedOneChangePerCharacterInEveryTextInput) {
    // Two- and three-byte characters among plain ones, as in Vietnamese text.
    std::string text, firstHalf;
    const char* pattern[] = {"a", "ư", "ờ", " ", "n", "g"};
    constexpr size_t kCharacters = 16'000;
    for (size_t i = 0; i < kCharacters; ++i) {
        text += pattern[i % 6];
        if (i < kCharacters / 2) firstHalf += pattern[i % 6];
    }

    // Types the text and deletes it one character at a time; `changes` counts
    // the input's change reports. Each input is on screen, as only a view in
    // a window takes the keyboard.
    auto window = std::make_shared<UIWindow>();
    window->makeKeyAndVisible();
    auto check = [&](const char* kind, auto input, const size_t& changes) {
        SCOPED_TRACE(kind);
        window->addSubview(input);
        EXPECT_TRUE(input->simulateTyping(text));
        EXPECT_EQ(input->text(), text);
        EXPECT_EQ(changes, kCharacters);
        EXPECT_TRUE(input->simulateDeleteBackward(static_cast<int>(kCharacters / 2)));
        EXPECT_EQ(input->text(), firstHalf);
        EXPECT_TRUE(input->simulateDeleteBackward(static_cast<int>(kCharacters / 2)));
        EXPECT_EQ(input->text(), "");
        EXPECT_EQ(changes, 2 * kCharacters);
        input->resignFirstResponder();
    };
    auto& center = NSNotificationCenter::defaultCenter();
    for (const char* notification : {UITextFieldTextDidChangeNotification, UITextViewTextDidChangeNotification}) {
        size_t changes = 0;
        auto token = center.addObserverForName(notification, [&](const NSNotification&) { ++changes; });
        if (std::string(notification) == UITextFieldTextDidChangeNotification)
            check("text field", std::make_shared<UITextField>(CGRectMake(0, 0, 200, 30)), changes);
        else
            check("text view", std::make_shared<UITextView>(CGRectMake(0, 0, 200, 100)), changes);
        center.removeObserver(token);
    }
    struct Counting : UISearchBarDelegate {
        size_t changes = 0;
        void textDidChange(const std::shared_ptr<UISearchBar>&, const std::string&) override { ++changes; }
    };
    auto delegate = std::make_shared<Counting>();
    auto searchBar = std::make_shared<UISearchBar>(CGRectMake(0, 0, 320, 44));
    searchBar->setDelegate(delegate);
    check("search bar", searchBar, delegate->changes);
}
