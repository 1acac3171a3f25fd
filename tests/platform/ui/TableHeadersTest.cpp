// Section headers across reloads: a header the delegate hands back again
// stays in place, so a search bar in it keeps the keyboard and its text
// while each key reloads the rows; another header replaces it.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "tests/support/TestEnvironment.h"

namespace {

// One object plays all the roles, which closes a loop: typing reaches textDidChange, which refills
// `shown` and reloads the table, and the reload asks this same object for rows and header again.
class FilteredList : public UIViewController,
                     public UITableViewDataSource,
                     public UITableViewDelegate,
                     public UISearchBarDelegate {
public:
    std::vector<std::string> all = {"Hà Nội", "Hải Phòng", "Huế"};
    std::vector<std::string> shown = all;
    std::shared_ptr<UITableView> table;
    std::shared_ptr<UIView> header;
    // While false, the header built first is handed back on later calls; once true, each call
    // builds another and overwrites `header`.
    bool newHeaderEachTime = false;

    void loadView() override {
        auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
        table = std::make_shared<UITableView>(root->bounds(), UITableViewStylePlain);
        table->setOutletName("list");
        table->registerCellClass<UITableViewCell>("row");
        root->addSubview(table);
        setView(root);
    }
    void viewDidLoad() override {
        auto self = sharedAs<FilteredList>();
        table->setDataSource(self);
        table->setDelegate(self);
        table->reloadData();
        table->headerViewForSection(0);
    }
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override {
        return static_cast<NSInteger>(shown.size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& t,
                                                           const NSIndexPath& ip) override {
        auto cell = t->dequeueReusableCellWithIdentifier("row", ip);
        // The row number indexes `shown` directly, so any change to `shown` must be followed by a
        // reload, or the table could ask for a row past its end.
        cell->textLabel()->setText(shown[static_cast<size_t>(ip.row)]);
        return cell;
    }
    std::shared_ptr<UIView> viewForHeaderInSection(const std::shared_ptr<UITableView>&, NSInteger) override {
        if (header && !newHeaderEachTime) return header;
        header = std::make_shared<UIView>(CGRectMake(0, 0, 320, 49));
        auto bar = std::make_shared<UISearchBar>(CGRectMake(0, 0, 320, 49));
        bar->setOutletName("filter");
        bar->setDelegate(sharedAs<FilteredList>());
        header->addSubview(bar);
        return header;
    }
    void textDidChange(const std::shared_ptr<UISearchBar>&, const std::string& text) override {
        // Filtering starts again from `all`, not from the rows left over, so deleting a letter
        // brings rows back. An empty text is found in every name and restores the full list.
        shown.clear();
        for (const auto& name : all)
            if (name.find(text) != std::string::npos) shown.push_back(name);
        table->reloadData();
    }
};

}  // namespace

TEST(UIKitTables, AHeaderHandedBackAgainKeepsItsSearchBarWhileTyping) {
    auto screen = std::make_shared<FilteredList>();
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    UIDriver::settle();
    UIDriver driver;
    // "H" alone matches all three names, while "Hả" matches just "Hải Phòng": the comparison is
    // exact, so the "Hà" of "Hà Nội" does not count.
    ASSERT_TRUE(driver.typeText("filter", "Hả"));
    EXPECT_EQ(driver.tableRowTexts("list"), std::vector<std::string>{"Hải Phòng"});

    // A new header each time replaces the old one, which leaves the table.
    screen->newHeaderEachTime = true;
    // This pointer keeps the first header alive after `header` is overwritten, so its superview
    // can still be read below.
    auto old = screen->header;
    screen->table->reloadData();
    EXPECT_NE(screen->header, old);
    EXPECT_EQ(old->superview(), nullptr);
    EXPECT_EQ(screen->header->superview(), screen->table);
}
