// The application's additions to the toolkit: the rules that pick a style
// or a value, and the keyboard helpers of screens.
#include <gtest/gtest.h>

#include "platform/core/Foundation.h"
#include "tests/platform/ui/UIKitTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Shared by the button and label tests, which expect the same border colour from both formatting
// methods.
const UIColor kBorderBlue(0.8, 235.0 / 255.0, 1.0, 1.0);

// Tag 112233 gives a radius of 2 and tag 11 a clear border with the radius untouched; the other
// two tags tried, 0 and 7, get the blue border and a radius of 6.
TEST(UIKitExtensions, ButtonTagSelectsTheBorderStyle) {
    struct Case {
        NSInteger tag;
        UIColor borderColor;
        CGFloat cornerRadius;
    };
    // A button tagged 11 keeps the radius it had (4 here).
    const Case cases[] = {{0, kBorderBlue, 6}, {7, kBorderBlue, 6}, {112233, kBorderBlue, 2},
                          {11, UIColor::clearColor(), 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        auto button = std::make_shared<UIButton>(CGRectMake(0, 0, 100, 30));
        // The radius is set before formatting to a value that no other case expects, so a kept
        // radius can be told from one that the method sets.
        button->layer()->setCornerRadius(4);
        button->setTag(c.tag);
        button->formatBorderButton();
        // The width is 1 even for tag 11, whose border is hidden by its clear colour and not by a
        // zero width.
        EXPECT_EQ(button->layer()->borderWidth(), 1);
        EXPECT_EQ(button->layer()->borderColor(), c.borderColor);
        EXPECT_EQ(button->layer()->cornerRadius(), c.cornerRadius);
        EXPECT_TRUE(button->layer()->masksToBounds());
    }
}

TEST(UIKitExtensions, LabelBorderTakesTwoSmallerLinesOnlyForATextWiderThanTheLabel) {
    // The toolkit measures 9 points per character at 18 points: ten fit in 90.
    struct Case {
        std::string text;
        NSInteger lines;
        CGFloat fontSize;
    };
    // Ten characters measure 10 × 9 = 90, exactly the label's width, and leave the label at 18
    // points with 0 lines, which means no limit. Eleven measure 99, so the text gets two lines at
    // 16 points. The comparison is therefore strict.
    const Case cases[] = {{"", 0, 18}, {"abcdefghij", 0, 18}, {"abcdefghijk", 2, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 90, 40));
        label->setText(c.text);
        label->formatBorderLabel();
        EXPECT_EQ(label->numberOfLines(), c.lines);
        EXPECT_EQ(label->font(), UIFont::fontWithName("STHeitiSC-Light", c.fontSize));
        EXPECT_EQ(label->textAlignment(), NSTextAlignmentCenter);
        EXPECT_EQ(label->layer()->borderColor(), kBorderBlue);
        EXPECT_EQ(label->layer()->cornerRadius(), 6);
        EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
    }
}

TEST(UIKitExtensions, RelatedTableLooksTwoLevelsUpOnly) {
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 400));
    auto direct = std::make_shared<UITableViewCell>();
    table->addSubview(direct);
    EXPECT_EQ(direct->relatedTable(), table);

    auto wrapper = std::make_shared<UIView>();
    table->addSubview(wrapper);
    auto wrapped = std::make_shared<UITableViewCell>();
    wrapper->addSubview(wrapped);
    // The wrapper is the first level up and the table the second, the furthest at which it is
    // still found.
    EXPECT_EQ(wrapped->relatedTable(), table);

    auto deeper = std::make_shared<UIView>();
    wrapper->addSubview(deeper);
    auto tooDeep = std::make_shared<UITableViewCell>();
    deeper->addSubview(tooDeep);
    // Here the way up is `deeper`, `wrapper`, then the table: three levels, one too many, so the
    // result is null although a table does enclose the cell.
    EXPECT_EQ(tooDeep->relatedTable(), nullptr);
    // A cell without a superview gives null as well.
    EXPECT_EQ(std::make_shared<UITableViewCell>()->relatedTable(), nullptr);

    auto collection = std::make_shared<UICollectionView>(CGRectMake(0, 0, 320, 400), nullptr);
    auto item = std::make_shared<UICollectionViewCell>();
    collection->addSubview(item);
    EXPECT_EQ(item->relatedCollection(), collection);
}

// Records what the keyboard callbacks bring: one size in `shown` for each showing and a count in
// `hidden` for each hiding, so a doubled or missing notification shows up in the numbers.
class KeyboardScreen : public UIViewController {
public:
    void viewDidLoad() override {
        field = std::make_shared<UITextField>(CGRectMake(10, 10, 200, 30));
        field->setOutletName("field");
        view()->addSubview(field);
    }
    void keyboardWasShown(const NSNotification& n) override { shown.push_back(keyboardSize(n)); }
    void keyboardWillBeHidden(const NSNotification&) override { ++hidden; }
    std::shared_ptr<UITextField> field;
    std::vector<CGSize> shown;
    int hidden = 0;
};

TEST(UIKitExtensions, KeyboardNotificationsReachTheScreenOnceUntilDeregistered) {
    auto screen = std::make_shared<KeyboardScreen>();
    showInWindow(screen);
    screen->registerForKeyboardNotifications();
    screen->registerForKeyboardNotifications();  // a second registration does not observe twice
    UIDriver driver;
    ASSERT_TRUE(driver.tap("field"));
    // A second observer would have made this 2. The check is an ASSERT because the next line reads
    // element 0.
    ASSERT_EQ(screen->shown.size(), 1u);
    EXPECT_EQ(screen->shown[0], UIKeyboardFrameOnScreen().size);
    screen->dismissKeyboard();
    EXPECT_EQ(screen->hidden, 1);

    screen->deregisterFromKeyboardNotifications();
    // The keyboard goes up and down once more after deregistering; counts that stay at 1 show that
    // the screen no longer hears of it.
    ASSERT_TRUE(driver.tap("field"));
    screen->dismissKeyboard();
    EXPECT_EQ(screen->shown.size(), 1u);
    EXPECT_EQ(screen->hidden, 1);
}

// A screen where one touch has two takers: the table, which selects a row, and the tap added in
// viewDidLoad, which hides the keyboard.
class RowsScreen : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    void viewDidLoad() override {
        table = std::make_shared<UITableView>(CGRectMake(0, 100, 320, 300));
        table->setOutletName("table");
        // shared_from_this gives a pointer to a base type unrelated to the table interfaces, so
        // the cast across to them has to be made at run time. The result shares ownership with
        // this screen.
        table->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(shared_from_this()));
        table->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(shared_from_this()));
        view()->addSubview(table);
        field = std::make_shared<UITextField>(CGRectMake(10, 10, 200, 30));
        field->setOutletName("field");
        view()->addSubview(field);
        addTapDismissKeyboard(nullptr);
    }
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 2; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                                           const NSIndexPath& ip) override {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyleDefault, "row");
        cell->textLabel()->setText("Row " + std::to_string(ip.row));
        return cell;
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath& ip) override {
        selected.push_back(ip.row);
    }
    std::shared_ptr<UITableView> table;
    std::shared_ptr<UITextField> field;
    std::vector<NSInteger> selected;
};

TEST(UIKitExtensions, TapThatHidesTheKeyboardLetsTheRowBeSelectedToo) {
    auto screen = std::make_shared<RowsScreen>();
    showInWindow(screen);
    UIDriver driver;
    ASSERT_TRUE(driver.tap("field"));
    // Without this check the later expectation that the keyboard is hidden could pass with no
    // keyboard ever shown.
    ASSERT_TRUE(UIView::isKeyboardVisible());
    auto cell = screen->table->cellForRowAtIndexPath({0, 1});
    // The touch lands on the label inside the cell, so it has to count both for the row that holds
    // the label and for the screen's own tap.
    ASSERT_TRUE(driver.tapView(cell->textLabel()));
    EXPECT_FALSE(UIView::isKeyboardVisible());
    EXPECT_EQ(screen->selected, (std::vector<NSInteger>{1}));
}

class Page : public UIViewController {};

// A source of two pages that answers by comparing pointers. It returns null before the first page,
// after the second, and for a controller it does not know.
class Pages : public UIPageViewControllerDataSource {
public:
    std::shared_ptr<UIViewController> viewControllerBeforeViewController(
        const std::shared_ptr<UIPageViewController>&, const std::shared_ptr<UIViewController>& current) override {
        return current == second ? first : nullptr;
    }
    std::shared_ptr<UIViewController> viewControllerAfterViewController(
        const std::shared_ptr<UIPageViewController>&, const std::shared_ptr<UIViewController>& current) override {
        return current == first ? second : nullptr;
    }
    std::shared_ptr<UIViewController> first = std::make_shared<Page>();
    std::shared_ptr<UIViewController> second = std::make_shared<Page>();
};

TEST(UIKitExtensions, ForbiddenPageScrollStopsSwipingUntilRecovered) {
    auto pager = std::make_shared<UIPageViewController>();
    auto pages = std::make_shared<Pages>();
    pager->setDataSource(pages);
    showInWindow(pager);
    pager->setViewControllers({pages->first}, UIPageViewControllerNavigationDirectionForward, false);
    UIDriver::settle();
    pager->forbidPageScroll();
    // A second page exists in this direction, so the refusal comes from the ban and not from
    // running out of pages.
    EXPECT_FALSE(pager->simulateSwipe(true));
    EXPECT_EQ(pager->viewControllers().front(), pages->first);
    pager->recoverPageScroll();
    EXPECT_TRUE(pager->simulateSwipe(true));
    EXPECT_EQ(pager->viewControllers().front(), pages->second);
}

TEST(UIKitExtensions, ScrollToBottomStopsAtTheEndOfTheContent) {
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400));
    scroll->setContentSize(CGSizeMake(320, 1000));
    scroll->setContentInset(UIEdgeInsetsMake(0, 0, 20, 0));
    scroll->scrollToBottom();
    // The lowest offset is content height plus bottom inset less the view's height: 1000 + 20 −
    // 400 = 620.
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 620));
    scroll->scrollToTop();
    EXPECT_EQ(scroll->contentOffset(), CGPointZero);
    // Content shorter than the view: nothing to scroll.
    scroll->setContentSize(CGSizeMake(320, 100));
    scroll->setContentInset(UIEdgeInsetsZero);
    // The same sum now gives 100 + 0 − 400 = −300, which must be held at zero instead of pulling
    // the content down.
    scroll->scrollToBottom();
    EXPECT_EQ(scroll->contentOffset(), CGPointZero);
}

}  // namespace
