// How the cost of reloading a table and of typing grows with their size: four
// times the rows or characters must cost about four times as much, not
// sixteen. Each size is timed in this thread's CPU time (other processes on
// the machine do not count) and the least of several runs is kept, so the
// check holds on a busy machine and under the sanitizers; the bound lies
// halfway (geometrically) between linear and quadratic growth.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"

namespace {
constexpr int kRuns = 5;
constexpr double kGrowthBound = 8.0;  // linear: 4, quadratic: 16

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The least CPU time of `work` over a few runs, each after `prepare`.
double leastSeconds(const std::function<void()>& prepare, const std::function<void()>& work) {
    double least = 0;
    for (int run = 0; run < kRuns; ++run) {
        prepare();
        double start = threadSeconds();
        work();
        double spent = threadSeconds() - start;
        if (run == 0 || spent < least) least = spent;
    }
    return least;
}

class Rows : public UITableViewDataSource {
public:
    explicit Rows(NSInteger count) : count_(count) {}
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return count_; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& table,
                                                           const NSIndexPath& indexPath) override {
        return table->dequeueReusableCellWithIdentifier("Row", indexPath);
    }

private:
    NSInteger count_;
};

// reloadData of a table whose every row's cell is on screen.
double reloadSeconds(NSInteger rows) {
    auto source = std::make_shared<Rows>(rows);
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 480));
    table->registerCellClass<UITableViewCell>("Row");
    table->setDataSource(source);
    table->reloadData();
    return leastSeconds([&] { EXPECT_EQ(table->visibleCells().size(), static_cast<size_t>(rows)); },
                        [&] { table->reloadData(); });
}

// Typing `characters` characters one by one, then deleting them one by one.
template <class Input>
double typingSeconds(const std::shared_ptr<Input>& input, size_t characters) {
    // Two- and three-byte characters among plain ones, as in Vietnamese text.
    std::string text;
    const char* pattern[] = {"a", "ư", "ờ", " ", "n", "g"};
    for (size_t i = 0; i < characters; ++i) text += pattern[i % 6];
    double spent = leastSeconds([&] { input->setText(""); },
                                [&] {
                                    EXPECT_TRUE(input->simulateTyping(text));
                                    EXPECT_TRUE(input->simulateDeleteBackward(static_cast<int>(characters)));
                                });
    EXPECT_EQ(input->text(), "");
    input->resignFirstResponder();
    return spent;
}
}  // namespace

TEST(CostGrowth, ReloadingATableGrowsWithItsRows) {
    double small = reloadSeconds(8'000);
    double large = reloadSeconds(32'000);
    EXPECT_LT(large, kGrowthBound * small) << "8k rows: " << small << " s, 32k rows: " << large << " s";
}

TEST(CostGrowth, TypingGrowsWithTheTextInEveryTextInput) {
    auto check = [](const char* kind, auto make) {
        double small = typingSeconds(make(), 4'000);
        double large = typingSeconds(make(), 16'000);
        EXPECT_LT(large, kGrowthBound * small)
            << kind << ": 4k characters: " << small << " s, 16k characters: " << large << " s";
    };
    check("text field", [] { return std::make_shared<UITextField>(CGRectMake(0, 0, 200, 30)); });
    check("text view", [] { return std::make_shared<UITextView>(CGRectMake(0, 0, 200, 100)); });
    check("search bar", [] { return std::make_shared<UISearchBar>(CGRectMake(0, 0, 320, 44)); });
}
