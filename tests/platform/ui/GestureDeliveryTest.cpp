// The handler a gesture reaches runs in a call context of its own: it sees
// nothing of what the code around it works for, and what it gives itself
// (as a send's start does) ends when it returns, whatever the gesture: a
// control's action, a bar button, an alert's button, a row or an item, a
// recogniser's target, a tap on a screen.
#include <gtest/gtest.h>

#include <cctype>

#include "platform/core/CallContext.h"
#include "platform/driver/Driver.h"
#include "platform/ui/UIKit.h"
#include "tests/platform/ui/UIKitTestSupport.h"

namespace {

// A screen with a row, an item, a picker's row and a view of its own that
// take touches; each runs the handler the test gave.
class GestureScreen : public UIViewController,
                      public UITableViewDataSource,
                      public UITableViewDelegate,
                      public UICollectionViewDataSource,
                      public UICollectionViewDelegate,
                      public UIPickerViewDataSource,
                      public UIPickerViewDelegate {
public:
    std::function<void()> handler;
    std::shared_ptr<UITableView> table;
    std::shared_ptr<UICollectionView> grid;
    std::shared_ptr<UIPickerView> picker;

    void viewDidLoad() override {
        auto self = sharedAs<GestureScreen>();
        table = std::make_shared<UITableView>(CGRectMake(0, 300, 320, 100));
        table->registerClass([] { return std::make_shared<UITableViewCell>(); }, "Row");
        table->setDataSource(self);
        table->setDelegate(self);
        view()->addSubview(table);
        table->reloadData();
        grid = std::make_shared<UICollectionView>(CGRectMake(0, 400, 320, 100),
                                                  std::make_shared<UICollectionViewFlowLayout>());
        grid->registerCellClass<UICollectionViewCell>("Item");
        grid->setDataSource(self);
        grid->setDelegate(self);
        view()->addSubview(grid);
        grid->reloadData();
        picker = std::make_shared<UIPickerView>(CGRectMake(0, 500, 320, 100));
        picker->setDataSource(self);
        picker->setDelegate(self);
        view()->addSubview(picker);
    }
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 1; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& ip) override {
        return tableView->dequeueReusableCellWithIdentifier("Row", ip);
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override { run(); }
    NSInteger numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, NSInteger) override { return 1; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collection,
                                                                 const NSIndexPath& ip) override {
        return collection->dequeueReusableCellWithReuseIdentifier("Item", ip);
    }
    void didSelectItemAtIndexPath(const std::shared_ptr<UICollectionView>&, const NSIndexPath&) override { run(); }
    NSInteger numberOfComponentsInPickerView(const std::shared_ptr<UIPickerView>&) override { return 1; }
    NSInteger numberOfRowsInComponent(const std::shared_ptr<UIPickerView>&, NSInteger) override { return 2; }
    void didSelectRow(const std::shared_ptr<UIPickerView>&, NSInteger, NSInteger) override { run(); }
    void touchesEnded(const std::vector<UITouch>&) override { run(); }
    void run() {
        if (handler) handler();
    }
    // What a target keeps of the screen: never the screen itself, whose
    // views keep the target.
    std::function<void()> runner() {
        return [weak = std::weak_ptr<GestureScreen>(sharedAs<GestureScreen>())] {
            if (auto screen = weak.lock()) screen->run();
        };
    }
};

struct DeliveredGesture {
    const char* name;
    // Puts the gesture's target on the screen, its handler the screen's; the
    // gesture itself, as a person makes it.
    std::function<std::function<void()>(const std::shared_ptr<GestureScreen>&)> arm;
    // The gesture runs the main loop (an alert's button runs once the alert
    // has gone; the driver runs what a tap made ready): what the code run
    // directly gave itself is gone after it, as after any item of the loop.
    bool runsTheLoop = false;
};

std::ostream& operator<<(std::ostream& out, const DeliveredGesture& c) { return out << c.name; }

const DeliveredGesture kDeliveredGestures[] = {
    {"a control's action",
     [](const std::shared_ptr<GestureScreen>& screen) {
         auto button = UIButton::buttonWithType(UIButtonTypeSystem);
         button->addTarget(screen->runner(), UIControlEventTouchUpInside);
         screen->view()->addSubview(button);
         return std::function<void()>([button] { button->sendActionsForControlEvents(UIControlEventTouchUpInside); });
     }},
    {"a bar button",
     [](const std::shared_ptr<GestureScreen>& screen) {
         auto item = UIBarButtonItem::itemWithTitle("Gửi", UIBarButtonItemStylePlain, screen->runner());
         return std::function<void()>([item] { ASSERT_TRUE(item->simulateTap()); });
     }},
    {"an alert's button",
     [](const std::shared_ptr<GestureScreen>& screen) {
         auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Gửi?", UIAlertControllerStyleAlert);
         auto run = screen->runner();
         alert->addAction(UIAlertAction::actionWithTitle(
             "Đồng ý", UIAlertActionStyleDefault, [run](const std::shared_ptr<UIAlertAction>&) { run(); }));
         screen->presentViewController(alert, false);
         UIDriver::settle();
         return std::function<void()>([alert] {
             ASSERT_TRUE(alert->simulatePressButton("Đồng ý"));
             UIDriver::settle();
         });
     },
     true},
    {"a row",
     [](const std::shared_ptr<GestureScreen>& screen) {
         return std::function<void()>([screen] { ASSERT_TRUE(screen->table->simulateSelectRow({0, 0})); });
     }},
    {"an item",
     [](const std::shared_ptr<GestureScreen>& screen) {
         return std::function<void()>([screen] { ASSERT_TRUE(screen->grid->simulateSelectItem({0, 0})); });
     }},
    {"a picker's row",
     [](const std::shared_ptr<GestureScreen>& screen) {
         return std::function<void()>([screen] { ASSERT_TRUE(screen->picker->simulateSelectRow(1, 0)); });
     }},
    {"a recogniser's target",
     [](const std::shared_ptr<GestureScreen>& screen) {
         auto picture = std::make_shared<UIView>(CGRectMake(0, 0, 50, 50));
         auto tap = std::make_shared<UITapGestureRecognizer>(screen->runner());
         picture->addGestureRecognizer(tap);
         screen->view()->addSubview(picture);
         return std::function<void()>([tap] { ASSERT_TRUE(tap->simulate()); });
     }},
    {"a tap on the screen",
     [](const std::shared_ptr<GestureScreen>& screen) {
         return std::function<void()>([screen] { ASSERT_TRUE(UIDriver().tapView(screen->view())); });
     },
     true},
};

class GestureDelivery : public ::testing::TestWithParam<DeliveredGesture> {};

TEST_P(GestureDelivery, TheHandlerRunsApartAndWhatItSetsEndsWithIt) {
    auto screen = std::make_shared<GestureScreen>();
    showInWindow(screen);
    auto gesture = GetParam().arm(screen);
    auto around = std::make_shared<int>(1);
    auto own = std::make_shared<int>(2);
    bool ran = false, sawAround = true, keptOwn = false;
    screen->handler = [&] {
        ran = true;
        sawAround = CallContext::current().lock() == around;
        CallContext::set(own);  // as the start of a send does
        keptOwn = CallContext::current().lock() == own;
    };
    // Code run directly has its value until the loop's next item.
    CallContext::set(around);
    gesture();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(sawAround) << "the handler saw what the code around it works for";
    EXPECT_TRUE(keptOwn) << "the rest of the handler has what it gave itself";
    EXPECT_NE(CallContext::current().lock(), own) << "what the handler gave itself outlived it";
    if (!GetParam().runsTheLoop) {
        EXPECT_EQ(CallContext::current().lock(), around) << "the code around the gesture has its own value back";
    }
    CallContext::set({});
}

INSTANTIATE_TEST_SUITE_P(EveryGesture, GestureDelivery, ::testing::ValuesIn(kDeliveredGestures),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
