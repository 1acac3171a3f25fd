// The picker view: rows from its data source and delegate, the selected row,
// reloads, a user's choice, and how the driver shows and works it.
#include <gtest/gtest.h>

#include "tests/platform/ui/UIKitTestSupport.h"

namespace {

// A screen with one picker of names; a tap recogniser on the picker records
// where it was touched. `refuses` makes the field decline editing.
class PickerScreen : public UIViewController,
                     public UIPickerViewDataSource,
                     public UIPickerViewDelegate,
                     public UITextFieldDelegate {
public:
    std::vector<std::string> names{"Miền Bắc", "Miền Trung", "Miền Nam"};
    std::shared_ptr<UIPickerView> picker = std::make_shared<UIPickerView>(CGRectMake(0, 400, 375, 216));
    std::shared_ptr<UITextField> field = std::make_shared<UITextField>(CGRectMake(20, 100, 335, 40));
    std::vector<NSInteger> chosen;
    std::vector<CGPoint> taps;
    CGFloat rowHeight = -1;

    void viewDidLoad() override {
        picker->setOutletName("pickerView");
        picker->setDataSource(sharedAs<PickerScreen>());
        picker->setDelegate(sharedAs<PickerScreen>());
        field->setOutletName("txtRegion");
        field->setDelegate(sharedAs<PickerScreen>());
        view()->addSubview(field);
        view()->addSubview(picker);
        std::weak_ptr<PickerScreen> weak = sharedAs<PickerScreen>();
        picker->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
            [weak](const std::shared_ptr<UIGestureRecognizer>& gesture) {
                if (auto self = weak.lock()) self->taps.push_back(gesture->locationInView(self->picker));
            }));
    }
    NSInteger numberOfComponentsInPickerView(const std::shared_ptr<UIPickerView>&) override { return 1; }
    NSInteger numberOfRowsInComponent(const std::shared_ptr<UIPickerView>&, NSInteger) override {
        return static_cast<NSInteger>(names.size());
    }
    std::optional<std::string> titleForRow(const std::shared_ptr<UIPickerView>&, NSInteger row, NSInteger) override {
        return names[static_cast<size_t>(row)];
    }
    CGFloat rowHeightForComponent(const std::shared_ptr<UIPickerView>&, NSInteger) override { return rowHeight; }
    void didSelectRow(const std::shared_ptr<UIPickerView>&, NSInteger row, NSInteger) override {
        chosen.push_back(row);
    }
    bool textFieldShouldBeginEditing(const std::shared_ptr<UITextField>&) override { return false; }
};

}  // namespace

TEST(UIPickerViewTest, RowsSelectionAndReloads) {
    auto screen = std::make_shared<PickerScreen>();
    screen->loadViewIfNeeded();
    auto picker = screen->picker;
    EXPECT_EQ(picker->numberOfComponents(), 1);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 3);
    EXPECT_EQ(picker->titleForRow(2, 0), "Miền Nam");
    EXPECT_EQ(picker->titleForRow(3, 0), "");
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_DOUBLE_EQ(picker->rowSizeForComponent(0).height, UIPickerView::kDefaultRowHeight);
    screen->rowHeight = 40;
    EXPECT_DOUBLE_EQ(picker->rowSizeForComponent(0).height, 40);
    EXPECT_DOUBLE_EQ(picker->rowSizeForComponent(0).width, 375);
    // From code: no delegate call; a row that does not exist is ignored.
    picker->selectRow(2, 0, true);
    picker->selectRow(7, 0, true);
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    EXPECT_TRUE(screen->chosen.empty());
    // A reload keeps the selection where it still exists, else the nearest.
    screen->names = {"A", "B"};
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 3) << "counts are read again on reload";
    picker->reloadAllComponents();
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
    screen->names.clear();
    picker->reloadComponent(0);
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
    std::string why;
    EXPECT_FALSE(picker->simulateSelectRow(0, 0, &why));
    EXPECT_EQ(why, "the picker has no row 0 in component 0");
}

TEST(UIPickerViewTest, TheDriverShowsChoosesAndTapsAPicker) {
    auto screen = std::make_shared<PickerScreen>();
    auto window = showInWindow(UINavigationController::create(screen));
    UIDriver driver;
    std::string shown = driver.renderScreen();
    EXPECT_NE(shown.find("picker 'pickerView': 3 rows\n"
                         "    [0.0] Miền Bắc (selected)\n"
                         "    [0.1] Miền Trung\n"
                         "    [0.2] Miền Nam\n"),
              std::string::npos)
        << shown;
    // Without a table on the screen, rows are the picker's.
    ASSERT_TRUE(driver.selectRowWithText("Miền Nam"));
    ASSERT_TRUE(driver.selectRow("", 0, 1));
    EXPECT_EQ(screen->chosen, (std::vector<NSInteger>{2, 1}));
    EXPECT_EQ(screen->picker->selectedRowInComponent(0), 1);
    EXPECT_FALSE(driver.selectRow("", 0, 5));
    EXPECT_FALSE(driver.selectRowWithText("Tây Nguyên"));
    // A tap lands on the picker's centre, inside the selected row's band,
    // and chooses nothing by itself.
    ASSERT_TRUE(driver.tap("pickerView"));
    ASSERT_EQ(screen->taps.size(), 1u);
    EXPECT_DOUBLE_EQ(screen->taps[0].x, 187.5);
    EXPECT_DOUBLE_EQ(screen->taps[0].y, 108);
    EXPECT_EQ(screen->chosen.size(), 2u);
    // A hidden picker is neither shown nor chosen from.
    screen->picker->setHidden(true);
    EXPECT_EQ(driver.renderScreen().find("picker"), std::string::npos);
    EXPECT_FALSE(driver.selectRowWithText("Miền Bắc"));
    // A field whose screen declines the editing still takes the tap.
    auto tapped = driver.tap("txtRegion");
    EXPECT_TRUE(tapped);
    EXPECT_EQ(tapped.message, "UITextField 'txtRegion' took the tap without editing");
    EXPECT_FALSE(screen->field->isFirstResponder());
    window->setRootViewController(nullptr);
}
