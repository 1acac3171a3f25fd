// The legacy alert view, the floating action menu, the drop-down drawer and
// the view snapshot.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Dispatch.h"
#include "platform/driver/Driver.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/DropDownDrawerMenu.h"
#include "platform/ui/FloatingActionMenu.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIViewSnapshot.h"
#include "tests/platform/ui/UIKitTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Drives four older-style UI pieces as a user or calling code would, and checks what they report
// and how they look afterwards. The alert and drawer tests read the order and indices of events
// from recording delegates, while the menu test collects them through callbacks. Alerts need the
// main loop settled before their state is read, and the menu needs the clock moved on before it
// counts as closed. The snapshot test needs neither and reads pixels straight from the image.
class RecordingAlertDelegate : public UIAlertViewDelegate {
public:
    std::vector<std::string> log;
    // An alert without a text input has no field at index 0, so only the button's index is logged;
    // otherwise the typed text follows it in quotes. The field is read during the click, while the
    // alert is still at hand.
    void clickedButtonAtIndex(const std::shared_ptr<UIAlertView>& alert, NSInteger index) override {
        auto field = alert->textFieldAtIndex(0);
        log.push_back("clicked " + std::to_string(index) + (field ? " \"" + field->text() + "\"" : ""));
    }
    void didDismissWithButtonIndex(const std::shared_ptr<UIAlertView>&, NSInteger index) override {
        log.push_back("dismissed " + std::to_string(index));
    }
};

class RecordingDrawerDelegate : public DropDownDrawerMenuDelegate {
public:
    std::vector<NSInteger> taps;
    void didTapButtonAtIndex(NSInteger index) override { taps.push_back(index); }
};

}  // namespace

// Covers an alert with a text field from its button numbering to its release. The cancel button
// takes index 0, so the first other button is 1, and the plain text style gives exactly one field:
// asking for a second yields null.
TEST(UIAlertViewTest, TheUserTypesAndPressesAButtonTheDelegateHearsItsIndex) {
    showInWindow(std::make_shared<RecordingScreen>("Bản đồ", makeLog()));
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    auto alert = UIAlertView::alertWithTitle("Nhập ghi chú", "", delegate, "Cancel", {"OK"});
    alert->setAlertViewStyle(UIAlertViewStylePlainTextInput);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "OK");
    ASSERT_TRUE(alert->textFieldAtIndex(0));
    EXPECT_FALSE(alert->textFieldAtIndex(1));
    alert.reset();  // a shown alert view keeps itself

    // The block drops the test's only strong reference once the alert is shown, leaving a weak one
    // to watch with. The alert must therefore stay alive on its own while visible, and be gone
    // after the button press.
    std::weak_ptr<UIAlertView> weak;
    {
        auto shown = UIAlertView::alertWithTitle("Nhập ghi chú", "", delegate, "Cancel", {"OK"});
        shown->setAlertViewStyle(UIAlertViewStylePlainTextInput);
        shown->show();
        weak = shown;
    }
    UIDriver driver;
    UIDriver::settle();
    ASSERT_TRUE(weak.lock() && weak.lock()->isVisible());
    auto info = driver.topAlert();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, "Nhập ghi chú");
    EXPECT_EQ(info->buttons, (std::vector<std::string>{"Cancel", "OK"}));
    // The text has to be typed before the press, since the delegate reads the field when it hears
    // the click. The log then shows the click, with its text, ahead of the dismissal.
    ASSERT_TRUE(driver.typeInAlertField(0, "Cột 12"));
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"clicked 1 \"Cột 12\"", "dismissed 1"}));
    EXPECT_FALSE(weak.lock()) << "released once closed";
}

// With no cancel title the cancel index is -1, and the default style has no text field. Closing by
// code with -1 passes that index on to the dismissal and reports no click, as no button was
// pressed.
TEST(UIAlertViewTest, ClosedByCodeTheDelegateHearsOnlyTheDismissal) {
    showInWindow(std::make_shared<RecordingScreen>("Bản đồ", makeLog()));
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    auto alert = UIAlertView::alertWithTitle("Thông Báo", "Đang tải", delegate, std::nullopt, {"OK"});
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_FALSE(alert->textFieldAtIndex(0));
    alert->show();
    // Presentation is finished by settling the loop before the dismissal, and the dismissal is
    // settled in turn before its results are checked.
    UIDriver::settle();
    alert->dismissWithClickedButtonIndex(-1, true);
    UIDriver::settle();
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(delegate->log, std::vector<std::string>{"dismissed -1"});
    EXPECT_EQ(alert->title(), "Thông Báo") << "the alert view keeps its alert after closing";
}

// The first item is the start item, which stays at the start point and has an empty caption; the
// others are choices reported by their index in the list. Both callbacks capture local variables
// by reference, so those must outlive the menu's use.
TEST(FloatingActionMenuTest, ItemsOpenUpwardsAndATapCollapsesTheMenu) {
    std::vector<NSInteger> tapped;
    int closes = 0;
    std::vector<std::shared_ptr<FloatingActionMenuItem>> items;
    for (const char* caption : {"", "Clear", "Draw"}) {
        auto item = std::make_shared<FloatingActionMenuItem>(nullptr, nullptr, CGSizeMake(35, 35));
        item->setCaption(caption, CGRectMake(-55, -5, 80, 30), UIFont::systemFontOfSize(11), UIColor::blackColor());
        items.push_back(item);
    }
    auto menu = std::make_shared<FloatingActionMenu>(
        CGRectMake(0, 0, 375, 667), FloatingActionMenuDirectionUp, items,
        [&](NSInteger index) { tapped.push_back(index); }, [&] { ++closes; });
    menu->setStartPoint(CGPointMake(300, 500));
    EXPECT_TRUE(items[1]->isHidden());
    menu->open();
    EXPECT_TRUE(menu->isOpen());
    EXPECT_EQ(items[0]->center(), CGPointMake(300, 500));
    // Centres are 47 points apart, which leaves 12 points between items 35 high. Since y grows
    // downwards, opening up subtracts: the second choice sits at 500 - 94 = 406.
    EXPECT_EQ(items[1]->center(), CGPointMake(300, 500 - 47));
    EXPECT_EQ(items[2]->center(), CGPointMake(300, 500 - 94));
    EXPECT_EQ(items[2]->accessibilityLabel(), "Draw");
    EXPECT_EQ(items[2]->captionLabel()->text(), "Draw");

    // A tap has two stages. The index is reported and the menu stops being open at once, but the
    // close callback waits for the gathering animation, so the count is still 0 until the clock
    // has moved by its full duration.
    items[2]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(tapped, std::vector<NSInteger>{2}) << "the item reports at once";
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(closes, 0);
    Clock::advance(FloatingActionMenu::kAnimationDuration);
    EXPECT_EQ(closes, 1) << "closed once the items are gathered";
    EXPECT_TRUE(items[2]->isHidden());

    // The menu can be opened again after closing. This time the start item is tapped, so the list
    // of reported indices stays as it was while the close count goes to 2.
    menu->open();
    items[0]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    Clock::advance(FloatingActionMenu::kAnimationDuration);
    EXPECT_EQ(tapped, std::vector<NSInteger>{2}) << "the start item only closes";
    EXPECT_EQ(closes, 2);
}

TEST(DropDownDrawerMenuTest, AButtonTellsTheDelegateAndClosesTheDrawer) {
    // The frame is given no height: the drawer works it out from its buttons, one row each, so
    // three titles make three rows.
    auto drawer = std::make_shared<DropDownDrawerMenu>(CGRectMake(0, 64, 200, 0),
                                                       std::vector<std::string>{"Xoá", "Vẽ", "Chụp"});
    auto delegate = std::make_shared<RecordingDrawerDelegate>();
    drawer->setDelegate(delegate);
    EXPECT_EQ(drawer->frame().size.height, 3 * DropDownDrawerMenu::kRowHeight);
    EXPECT_TRUE(drawer->isHidden());
    drawer->toggle();
    EXPECT_TRUE(drawer->isOpen());
    EXPECT_FALSE(drawer->isHidden());
    // Unlike the floating menu, the drawer is closed and hidden as soon as the button's action
    // returns, with no clock to advance.
    drawer->buttons()[2]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(delegate->taps, std::vector<NSInteger>{2});
    EXPECT_FALSE(drawer->isOpen());
    EXPECT_TRUE(drawer->isHidden());
}

TEST(UIViewSnapshotTest, TheViewAndItsSubviewsAreDrawnAtTheirPlaces) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 100, 50));
    root->setBackgroundColor(UIColor::redColor());
    auto inner = std::make_shared<UIView>(CGRectMake(60, 10, 20, 20));
    inner->setBackgroundColor(UIColor::blueColor());
    root->addSubview(inner);
    // This view covers the corner from 0 to 10 in both directions, so the pixel read at (5, 5)
    // would be green if hidden views were drawn. Red there shows it was skipped.
    auto hidden = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    hidden->setBackgroundColor(UIColor::greenColor());
    hidden->setHidden(true);
    root->addSubview(hidden);

    auto image = UIViewSnapshot::imageOfView(root, 1.0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 100);
    EXPECT_EQ(image->pixelHeight(), 50);
    auto red = image->pixelAt(5, 5);
    EXPECT_EQ(red.red, 255);
    EXPECT_EQ(red.green, 0);
    // The blue view spans 60 to 80 across and 10 to 30 down, so (70, 20) is its centre. At scale
    // 1.0 one point is one pixel, and view coordinates can be used as they are.
    auto blue = image->pixelAt(70, 20);
    EXPECT_EQ(blue.blue, 255);
    EXPECT_EQ(blue.red, 0);
    // The scale multiplies the pixel size: 100 points at 2.0 give 200 pixels. A view of zero size
    // has nothing to draw and yields no image.
    EXPECT_EQ(UIViewSnapshot::imageOfView(root, 2.0)->pixelWidth(), 200);
    EXPECT_FALSE(UIViewSnapshot::imageOfView(std::make_shared<UIView>(), 1.0)) << "a view without a size";
}
