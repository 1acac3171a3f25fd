/*
 * Acts on small screens as a user would, through UIDriver, and checks what their delegates,
 * observers and actions saw. A test builds a screen, puts it in the window and names its target by
 * visible text, outlet name or row numbers; the driver's result tells whether the action was done
 * and, if refused, why. The form writes its callbacks into a log shared with the test, so their
 * exact order can be compared, while the list keeps the index paths selected. Later tests cover
 * the text rendering, the application's life cycle and the device services, which are process-wide
 * objects.
 */
#include <gtest/gtest.h>

#include <any>
#include <filesystem>

#include "platform/simulator/Simulator.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "tests/platform/ui/UIKitTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A sign-in form: two fields whose delegate is the screen, a button, a label
// and the keyboard observers, each writing what it sees into a log.
class FormScreen : public UIViewController, public UITextFieldDelegate {
public:
    // The log is a shared handle: the test keeps its own and reads there what the screen writes.
    explicit FormScreen(EventLog log) : log_(std::move(log)) {}
    std::shared_ptr<UITextField> userName = std::make_shared<UITextField>(CGRectMake(20, 100, 335, 40));
    std::shared_ptr<UITextField> password = std::make_shared<UITextField>(CGRectMake(20, 150, 335, 40));
    std::shared_ptr<UITextField> digits = std::make_shared<UITextField>(CGRectMake(20, 200, 335, 40));
    std::shared_ptr<UIButton> login = UIButton::buttonWithType(UIButtonTypeSystem);
    std::shared_ptr<UILabel> version = std::make_shared<UILabel>();
    int presses = 0;

    void viewDidLoad() override {
        setTitle("Đăng nhập");
        userName->setOutletName("txtUserName");
        // The placeholder also serves as a name: a test types into this field by "Tên đăng nhập"
        // instead of its outlet name.
        userName->setPlaceholder("Tên đăng nhập");
        userName->setReturnKeyType(UIReturnKeyNext);
        password->setOutletName("txtPassword");
        password->setPlaceholder("Mật khẩu");
        // Makes the rendering show stars in place of the typed text.
        password->setSecureTextEntry(true);
        digits->setOutletName("txtDigits");
        login->setOutletName("btn_login");
        login->setTitle("Đăng nhập");
        version->setOutletName("lblVersion");
        version->setText(NSBundle::mainBundle().shortVersion());
        auto self = sharedAs<FormScreen>();
        // The screen owns its fields and button, and they own these actions. A strong handle
        // inside an action would close a circle, the screen would never be destroyed, and its
        // destructor would not take the observers away.
        std::weak_ptr<FormScreen> weak = self;
        for (auto& f : {userName, password, digits}) {
            f->setDelegate(self);
            f->addTarget(
                [weak](const std::shared_ptr<UIControl>& sender) {
                    if (auto s = weak.lock())
                        s->log_->push_back("changed " + std::static_pointer_cast<UITextField>(sender)->text());
                },
                UIControlEventEditingChanged);
            view()->addSubview(f);
        }
        login->addTarget(
            [weak] {
                if (auto s = weak.lock()) ++s->presses;
            },
            UIControlEventTouchUpInside);
        view()->addSubview(login);
        view()->addSubview(version);
        auto& center = NSNotificationCenter::defaultCenter();
        // Registered with this as the owner, the same key the destructor passes for removal.
        // Without it the observers would stay in the process-wide centre after the screen is gone.
        center.addObserverForName(UIKeyboardWillShowNotification, [weak](const NSNotification& n) {
            if (auto s = weak.lock()) s->log_->push_back("keyboard will show " + n.userInfo.at(UIKeyboardFrameEndUserInfoKey));
        }, this);
        center.addObserverForName(UIKeyboardDidShowNotification, [weak](const NSNotification&) {
            if (auto s = weak.lock()) s->log_->push_back("keyboard did show");
        }, this);
        center.addObserverForName(UIKeyboardWillHideNotification, [weak](const NSNotification&) {
            if (auto s = weak.lock()) s->log_->push_back("keyboard will hide");
        }, this);
    }
    ~FormScreen() override { NSNotificationCenter::defaultCenter().removeObserverOwner(this); }

    std::string name(const std::shared_ptr<UITextField>& f) { return f->outletName(); }
    bool textFieldShouldBeginEditing(const std::shared_ptr<UITextField>& f) override {
        log_->push_back("shouldBegin " + name(f));
        return true;
    }
    void textFieldDidBeginEditing(const std::shared_ptr<UITextField>& f) override {
        // The suffix is added only if the field already counts as editing and holds the keyboard
        // when this runs, so the log also proves that the state changes before the callback.
        log_->push_back("didBegin " + name(f) + (f->isEditing() && f->isFirstResponder() ? " (editing)" : ""));
    }
    bool shouldChangeCharactersInRange(const std::shared_ptr<UITextField>& f, NSRange range,
                                       const std::string& replacement) override {
        log_->push_back("shouldChange " + name(f) + " {" + std::to_string(range.location) + "," +
                        std::to_string(range.length) + "} \"" + replacement + "\"");
        // The digits field looks at the first byte of the new text. An empty replacement is a
        // deletion and has to pass, or deleteBackward could not work: "a" is refused, "3" and ""
        // are accepted.
        if (f == digits) return replacement.empty() || (replacement[0] >= '0' && replacement[0] <= '9');
        return true;
    }
    bool textFieldShouldReturn(const std::shared_ptr<UITextField>& f) override {
        log_->push_back("shouldReturn " + name(f));
        // The focus moves inside this callback, so the password field's events follow
        // "shouldReturn" in the log directly.
        if (f == userName) password->becomeFirstResponder();
        return true;
    }
    void textFieldDidEndEditing(const std::shared_ptr<UITextField>& f) override {
        log_->push_back("didEnd " + name(f));
    }

private:
    EventLog log_;
};

}  // namespace

// Follows one field from the first touch of the keyboard to its dismissal and compares the full
// sequence of callbacks. Typing goes character by character, with the delegate asked before the
// text changes and the change event sent after it.
TEST(UIDriverTyping, TextReachesTheDelegateInThePlatformsOrder) {
    auto log = makeLog();
    auto screen = std::make_shared<FormScreen>(log);
    showInWindow(UINavigationController::create(screen));
    UIDriver driver;

    ASSERT_TRUE(driver.typeText("Tên đăng nhập", "Hà")) << driver.renderScreen();
    // The keyboard frame ends at the bottom of the 667-point screen: 451 + 216 = 667. Ranges count
    // UTF-16 units, not bytes: after "H" the next insertion is at {1,0}, and "à" arrives as one
    // change although it takes two bytes in UTF-8.
    EXPECT_EQ(*log, (std::vector<std::string>{
                        "shouldBegin txtUserName",
                        "didBegin txtUserName (editing)",
                        "keyboard will show {{0, 451}, {375, 216}}",
                        "keyboard did show",
                        "shouldChange txtUserName {0,0} \"H\"",
                        "changed H",
                        "shouldChange txtUserName {1,0} \"à\"",
                        "changed Hà",
                    }));
    EXPECT_EQ(screen->userName->text(), "Hà");
    EXPECT_TRUE(UIView::isKeyboardVisible());

    // Return moves to the password field: the first field ends, the second
    // begins, the keyboard stays up.
    log->clear();
    ASSERT_TRUE(driver.pressReturn("txtUserName"));
    // The password field is asked before the user name field ends. No "keyboard will hide" may
    // appear between them, but the show notifications are sent again for the new field.
    EXPECT_EQ(*log, (std::vector<std::string>{
                        "shouldReturn txtUserName",
                        "shouldBegin txtPassword",
                        "didEnd txtUserName",
                        "didBegin txtPassword (editing)",
                        "keyboard will show {{0, 451}, {375, 216}}",
                        "keyboard did show",
                    }));

    log->clear();
    ASSERT_TRUE(driver.endEditing());
    EXPECT_EQ(*log, (std::vector<std::string>{"didEnd txtPassword", "keyboard will hide"}));
    EXPECT_FALSE(UIView::isKeyboardVisible());
}

// Refusing a character is the delegate's decision and not a failure of the driver, so typing "1a2"
// succeeds and leaves "12". A disabled field or an unknown name, in contrast, makes the call
// itself fail.
TEST(UIDriverTyping, DelegateRefusalsAndReplaceAll) {
    auto log = makeLog();
    auto screen = std::make_shared<FormScreen>(log);
    showInWindow(screen);
    UIDriver driver;
    ASSERT_TRUE(driver.typeText("txtDigits", "1a2"));
    EXPECT_EQ(screen->digits->text(), "12");
    log->clear();
    ASSERT_TRUE(driver.replaceText("txtDigits", "345"));
    // Replacing is a single edit over the whole old text, {0,2} for "12", and not one change per
    // character. The delegate is asked once and the field sends one change event.
    EXPECT_EQ(*log, (std::vector<std::string>{"shouldChange txtDigits {0,2} \"345\"", "changed 345"}));
    ASSERT_TRUE(driver.deleteBackward("txtDigits"));
    EXPECT_EQ(screen->digits->text(), "34");

    screen->digits->setEnabled(false);
    auto r = driver.typeText("txtDigits", "9");
    EXPECT_FALSE(r);
    // A disabled field is found but refused, so the message names it; for an unknown name the
    // message says that nothing matches.
    EXPECT_EQ(r.message, "text field 'txtDigits' is disabled or hidden");
    auto missing = driver.typeText("txtNothing", "x");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.message.find("nothing on screen is named \"txtNothing\""), std::string::npos) << missing.message;
}

// A tap is enough to give a field the keyboard, with nothing typed. dismissKeyboard belongs to the
// view controller and has to find the field that holds it.
TEST(UIDriverTyping, ViewControllerDismissKeyboardEndsEditing) {
    auto log = makeLog();
    auto screen = std::make_shared<FormScreen>(log);
    showInWindow(screen);
    UIDriver driver;
    ASSERT_TRUE(driver.tap("txtUserName"));
    EXPECT_TRUE(screen->userName->isFirstResponder());
    screen->dismissKeyboard();
    EXPECT_FALSE(screen->userName->isFirstResponder());
    EXPECT_FALSE(UIView::isKeyboardVisible());
}

TEST(UIDriverTyping, PresentingEndsTheEditingInThePresentingWindow) {
    // What is presented takes the keyboard: the field's editing ends (its
    // delegate hears it) before the alert or screen shows, whether the
    // presenter is the field's own screen or another screen of the window.
    struct Case {
        const char* what;
        bool alert, fromNavigation;
    } cases[] = {{"alert from the screen", true, false},
                 {"screen from the screen", false, false},
                 {"alert from the navigation", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto log = makeLog();
        auto screen = std::make_shared<FormScreen>(log);
        auto nav = UINavigationController::create(screen);
        showInWindow(nav);
        UIDriver driver;
        // Typing gives the field the keyboard. The log is cleared afterwards so that it holds
        // nothing but the events of the presentation.
        ASSERT_TRUE(driver.typeText("txtUserName", "kythuat01"));
        log->clear();
        std::shared_ptr<UIViewController> shown;
        if (c.alert) {
            auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Bạn chắc chắn muốn upload !",
                                                                     UIAlertControllerStyleAlert);
            alert->addAction(UIAlertAction::actionWithTitle("Đồng ý", UIAlertActionStyleDefault));
            shown = alert;
        } else {
            shown = std::make_shared<UIViewController>();
        }
        (c.fromNavigation ? std::static_pointer_cast<UIViewController>(nav) : screen)->presentViewController(shown, false);
        // Checked before settle runs: the editing has to end within the call that presents, not at
        // some later turn of the queue.
        EXPECT_EQ(*log, (std::vector<std::string>{"didEnd txtUserName", "keyboard will hide"}))
            << "the editing ends as the presentation starts";
        EXPECT_FALSE(screen->userName->isFirstResponder());
        // Holds for the third case as well, where the navigation controller presents: a screen
        // inside it reports the same presented controller.
        EXPECT_EQ(screen->presentedViewController(), shown);
        // Lets the presentation finish before the next case puts another screen in the window.
        UIDriver::settle();
    }
}

// Three fields ask for the keyboard without being in the window: one on a covered screen, one
// never added to a view, and one asking while another field has it. All are refused.
TEST(UIDriverTyping, AViewOutsideTheWindowCannotTakeTheKeyboard) {
    auto log = makeLog();
    auto screen = std::make_shared<FormScreen>(log);
    auto nav = UINavigationController::create(screen);
    showInWindow(nav);
    auto next = std::make_shared<UIViewController>();
    nav->pushViewController(next, false);
    UIDriver::settle();
    // The precondition for what follows: were the covered screen still in the window, the refusals
    // below would prove nothing.
    ASSERT_FALSE(screen->userName->window()) << "a screen pushed under another is off the window";
    log->clear();
    EXPECT_FALSE(screen->userName->becomeFirstResponder());
    EXPECT_FALSE(screen->userName->isFirstResponder());
    EXPECT_FALSE(UIView::isKeyboardVisible());

    // A field never added to any view answers the same, and a field of the
    // shown screen keeps the keyboard when a field off screen asks for it.
    auto loose = std::make_shared<UITextField>(CGRectMake(0, 0, 100, 30));
    EXPECT_FALSE(loose->becomeFirstResponder());
    auto shown = std::make_shared<UITextField>(CGRectMake(0, 0, 100, 30));
    next->view()->addSubview(shown);
    ASSERT_TRUE(shown->becomeFirstResponder());
    // A refused request must also leave the present holder alone, so the shown field is checked
    // again afterwards.
    EXPECT_FALSE(screen->password->becomeFirstResponder());
    EXPECT_TRUE(shown->isFirstResponder());
    EXPECT_TRUE(UIView::isKeyboardVisible());
}

// The outlet name and the title lead to the same button, which gives two presses. The count must
// still be two after the refused taps at the end.
TEST(UIDriverActions, TapsButtonsByTitleAndOutletAndRefusesDisabledOnes) {
    auto log = makeLog();
    auto screen = std::make_shared<FormScreen>(log);
    showInWindow(screen);
    UIDriver driver;
    ASSERT_TRUE(driver.tap("btn_login"));
    ASSERT_TRUE(driver.tap("Đăng nhập"));
    EXPECT_EQ(screen->presses, 2);
    screen->login->setEnabled(false);
    EXPECT_FALSE(driver.tap("btn_login"));
    // Enabled again before hiding, so that the second refusal can come from the hidden state
    // alone.
    screen->login->setEnabled(true);
    screen->login->setHidden(true);
    EXPECT_FALSE(driver.tap("btn_login")) << "hidden views are not on screen";
    EXPECT_EQ(screen->presses, 2);
}

namespace {
// A menu-like table that records the path of each selected row. The rows are public so that a test
// can swap them and reload.
class ListScreen : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    std::vector<std::string> rows{"Tìm kiếm cáp", "Chấm trụ điện", "Đăng xuất"};
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRectMake(0, 0, 375, 400));
    std::vector<NSIndexPath> selected;
    void viewDidLoad() override {
        setTitle("Menu");
        table->setOutletName("leftMenuTbl");
        // The cell class has to be registered under "Cell" before reloadData, because the data
        // source dequeues by that identifier.
        table->registerCellClass<UITableViewCell>("Cell");
        table->setDataSource(sharedAs<ListScreen>());
        table->setDelegate(sharedAs<ListScreen>());
        view()->addSubview(table);
        table->reloadData();
    }
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override {
        return static_cast<NSInteger>(rows.size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& ip) override {
        auto cell = tableView->dequeueReusableCellWithIdentifier("Cell", ip);
        // A dequeued cell may have shown another row before, so the text is set on each call and
        // not just for new cells.
        cell->textLabel()->setText(rows[static_cast<size_t>(ip.row)]);
        return cell;
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath& ip) override {
        selected.push_back(ip);
    }
};
}  // namespace

// Selects rows in three ways, by text, by position and by tapping a cell's label, and expects the
// delegate to hear of each in that order. Paths are written section first, so {0, 1} is the second
// row.
TEST(UIDriverActions, SelectsTableRowsByPositionAndText) {
    auto screen = std::make_shared<ListScreen>();
    showInWindow(UINavigationController::create(screen));
    UIDriver driver;
    EXPECT_EQ(driver.tableRowTexts("leftMenuTbl"),
              (std::vector<std::string>{"Tìm kiếm cáp", "Chấm trụ điện", "Đăng xuất"}));
    ASSERT_TRUE(driver.selectRowWithText("Chấm trụ điện"));
    ASSERT_TRUE(driver.selectRow("leftMenuTbl", 0, 2));
    ASSERT_TRUE(driver.tap("Tìm kiếm cáp")) << "a tap on a cell's label selects its row";
    EXPECT_EQ(screen->selected, (std::vector<NSIndexPath>{{0, 1}, {0, 2}, {0, 0}}));
    EXPECT_EQ(screen->table->indexPathForSelectedRow(), (NSIndexPath{0, 0}));
    // Three rows are numbered 0 to 2, so 3 is the first position past the end. A failed selection
    // must not select a neighbour.
    EXPECT_FALSE(driver.selectRow("leftMenuTbl", 0, 3));
    EXPECT_FALSE(driver.selectRowWithText("Không có"));

    // Reloading recycles the cells through the reuse queue.
    auto before = screen->table->cellForRowAtIndexPath({0, 0});
    screen->rows = {"Một"};
    screen->table->reloadData();
    EXPECT_EQ(screen->table->numberOfRowsInSection(0), 1);
    // One row replaces three, so the old texts must be gone, and the selection made before the
    // reload is dropped with them.
    EXPECT_EQ(driver.tableRowTexts("leftMenuTbl"), std::vector<std::string>{"Một"});
    EXPECT_FALSE(screen->table->indexPathForSelectedRow());
}

namespace {
// Rows that each hold a switch of the same outlet name.
class SwitchRowsScreen : public UIViewController, public UITableViewDataSource {
public:
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRectMake(0, 0, 375, 400));
    void viewDidLoad() override {
        table->setOutletName("rows");
        table->registerCellClass<UITableViewCell>("Cell");
        table->setDataSource(sharedAs<SwitchRowsScreen>());
        view()->addSubview(table);
        table->reloadData();
    }
    // Two sections of two rows make both numbers matter: "1.0" and "0.1" are different rows.
    NSInteger numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) override { return 2; }
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) override { return 2; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& ip) override {
        auto cell = tableView->dequeueReusableCellWithIdentifier("Cell", ip);
        cell->textLabel()->setText("Row " + std::to_string(ip.section) + "." + std::to_string(ip.row));
        // The content view holds the text label, and the switch makes two. A reused cell already
        // has both and must not get a second switch.
        if (cell->contentView()->subviews().size() < 2) {
            auto status = std::make_shared<UISwitch>(CGRectMake(300, 5, 51, 31));
            status->setOutletName("sw");
            cell->contentView()->addSubview(status);
        }
        return cell;
    }
};
}  // namespace

TEST(UIDriverActions, AControlOfATableRowIsNamedWithTheRowsNumbers) {
    auto screen = std::make_shared<SwitchRowsScreen>();
    showInWindow(UINavigationController::create(screen));
    UIDriver driver;
    ASSERT_TRUE(driver.tap("sw@1.0"));
    EXPECT_EQ(driver.tableRowTexts("rows"),
              (std::vector<std::string>{"Row 0.0 | off", "Row 0.1 | off", "Row 1.0 | on", "Row 1.1 | off"}));
    // Sections 0 and 1 exist, so 2 is past the end. The next call has a valid row but no control
    // of that name in it. Both must fail.
    EXPECT_FALSE(driver.tap("sw@2.0")) << "no such row";
    EXPECT_FALSE(driver.tap("nothing@0.0"));
}

namespace {
// A collection whose items each hold a field of the same outlet name.
class FieldItemsScreen : public UIViewController, public UICollectionViewDataSource {
public:
    std::shared_ptr<UICollectionView> grid =
        std::make_shared<UICollectionView>(CGRectMake(0, 0, 375, 200), std::make_shared<UICollectionViewFlowLayout>());
    void viewDidLoad() override {
        grid->setOutletName("items");
        grid->registerCellClass<UICollectionViewCell>("Item");
        grid->setDataSource(sharedAs<FieldItemsScreen>());
        view()->addSubview(grid);
        grid->reloadData();
    }
    NSInteger numberOfItemsInSection(const std::shared_ptr<UICollectionView>&, NSInteger) override { return 2; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const std::shared_ptr<UICollectionView>& collectionView,
                                                                 const NSIndexPath& ip) override {
        auto cell = collectionView->dequeueReusableCellWithReuseIdentifier("Item", ip);
        // Collection cells start here with an empty content view, so emptiness tells a new cell
        // from a reused one, which already has its field.
        if (cell->contentView()->subviews().empty()) {
            auto field = std::make_shared<UITextField>(CGRectMake(0, 0, 100, 30));
            field->setOutletName("reading");
            cell->contentView()->addSubview(field);
        }
        return cell;
    }
};
}  // namespace

TEST(UIDriverActions, AControlOfACollectionItemIsNamedWithTheItemsNumbers) {
    auto screen = std::make_shared<FieldItemsScreen>();
    showInWindow(UINavigationController::create(screen));
    UIDriver driver;
    ASSERT_TRUE(driver.replaceText("reading@0.1", "12.7"));
    auto first = std::dynamic_pointer_cast<UITextField>(driver.find("reading@0.0"));
    auto second = std::dynamic_pointer_cast<UITextField>(driver.find("reading@0.1"));
    // The casts give null when nothing is found or when it is not a text field, so this must hold
    // before the texts are read.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text(), "");
    EXPECT_EQ(second->text(), "12.7");
    EXPECT_FALSE(driver.replaceText("reading@0.2", "1")) << "no such item";
}

// Nests a navigation controller in a side menu container, so the driver has to find the bar of the
// innermost shown screen.
TEST(UIDriverActions, BarButtonsBackButtonAndScreenStack) {
    auto first = std::make_shared<ListScreen>();
    auto second = std::make_shared<UIViewController>();
    second->setTitle("Chi tiết");
    int saved = 0;
    second->navigationItem()->setRightBarButtonItem(
        UIBarButtonItem::itemWithTitle("Lưu", UIBarButtonItemStylePlain, [&] { ++saved; }));
    auto nav = UINavigationController::create(first);
    auto container = SideMenuContainer::containerWithCenterViewController(nav, std::make_shared<UIViewController>());
    showInWindow(container);
    // The push is animated and the test does not settle, so the driver must cope with the screen
    // change before it looks for the button.
    nav->pushViewController(second, true);
    UIDriver driver;
    ASSERT_TRUE(driver.tap("Lưu"));
    EXPECT_EQ(saved, 1);
    // The indentation shows the nesting, two spaces a level, and the screens of a navigation stack
    // are listed from the bottom up.
    EXPECT_EQ(driver.screenStack(), (std::vector<std::string>{"SideMenuContainer", "  UINavigationController",
                                                              "    ListScreen \"Menu\"",
                                                              "    UIViewController \"Chi tiết\""}));
    ASSERT_TRUE(driver.tapBackButton());
    EXPECT_EQ(nav->topViewController(), first);
    // Back on the root screen there is nothing left to pop, so the same action now fails.
    EXPECT_FALSE(driver.tapBackButton());
}

TEST(UIDriverActions, AShownProgressOverlayTakesTheTouchesUnderIt) {
    auto log = makeLog();
    auto screen = std::make_shared<FormScreen>(log);
    int saved = 0;
    screen->navigationItem()->setRightBarButtonItem(
        UIBarButtonItem::itemWithTitle("Lưu", UIBarButtonItemStylePlain, [&] { ++saved; }));
    auto nav = UINavigationController::create(screen);
    showInWindow(nav);
    UIDriver driver;
    // Must come before the overlay is shown: it gives the password field the keyboard, which the
    // typing further down relies on.
    ASSERT_TRUE(driver.tap("txtPassword"));
    auto hud = ProgressHUD::showHUDAddedTo(screen->view(), true);
    hud->setLabelText("Loading");

    auto tap = driver.tap("btn_login");
    EXPECT_FALSE(tap);
    // The refusal names the control, its outlet and the text of the overlay, so a failed step can
    // be understood without rendering the screen.
    EXPECT_EQ(tap.message, "UIButton 'btn_login' is under the progress overlay \"Loading\", which takes every touch "
                           "until it goes");
    // Typing into another field would need a tap to move the keyboard there, and that tap would
    // land on the overlay.
    EXPECT_FALSE(driver.typeText("txtUserName", "x")) << "a field without the keyboard needs a tap first";
    EXPECT_TRUE(driver.typeText("txtPassword", "abc")) << "the keyboard lies above the overlay";
    EXPECT_TRUE(driver.pressReturn("txtPassword"));
    // An overlay on the screen's view leaves the navigation bar free.
    EXPECT_TRUE(driver.tap("Lưu"));
    EXPECT_EQ(saved, 1);

    // Laid on the navigation's view, it covers the bar too.
    auto whole = ProgressHUD::showHUDAddedTo(nav->view(), true);
    EXPECT_FALSE(driver.tap("Lưu"));
    EXPECT_EQ(saved, 1);
    // Both overlays have to go before the login button is free, as the first one is still on the
    // screen's view after this one is hidden.
    whole->hide(false);
    hud->hide(false);
    EXPECT_TRUE(driver.tap("btn_login"));
    EXPECT_EQ(screen->presses, 1);

    // An overlay that lets touches through blocks nothing.
    auto passing = ProgressHUD::showHUDAddedTo(screen->view(), true);
    // What blocks is the overlay's taking of touches and not its being visible: this one stays
    // shown and the button beneath works.
    passing->setUserInteractionEnabled(false);
    EXPECT_TRUE(driver.tap("btn_login"));
    EXPECT_EQ(screen->presses, 2);
}

// A finger moved on a screen is a touch as a tap is: refused under a shown
// progress overlay, and reaching the screen once it went.
TEST(UIDriverActions, AFingerOnTheScreenIsTakenByTheOverlayAsATapIs) {
    // Counts the touches that begin on it. The name is overridden because the driver's refusal
    // message quotes it.
    struct TouchedScreen : UIViewController {
        int touches = 0;
        void touchesBegan(const std::vector<UITouch>&) override { ++touches; }
        std::string screenName() const override { return "TouchedScreen"; }
    };
    auto screen = std::make_shared<TouchedScreen>();
    showInWindow(UINavigationController::create(screen));
    UIDriver driver;
    auto hud = ProgressHUD::showHUDAddedTo(screen->view(), true);
    hud->setLabelText("Loading");
    auto finger = driver.moveFinger({CGPoint{10, 10}, CGPoint{20, 20}});
    EXPECT_FALSE(finger);
    EXPECT_EQ(finger.message,
              "a finger on TouchedScreen is under the progress overlay \"Loading\", which takes every touch until it goes");
    // The refusal comes before anything is delivered: the screen must not see the start of a
    // movement that is then refused.
    EXPECT_EQ(screen->touches, 0);
    hud->hide(false);
    // A path with a single point is allowed: the finger goes down without moving and counts as one
    // touch.
    EXPECT_TRUE(driver.moveFinger({CGPoint{10, 10}}));
    EXPECT_EQ(screen->touches, 1);
}

// An overlay blocks selecting by position, selecting by text and tapping a label alike, so none of
// the three may reach the delegate.
TEST(UIDriverActions, OverlaysTakeTableRowsAndAViewAddedAboveStaysFree) {
    auto screen = std::make_shared<ListScreen>();
    showInWindow(UINavigationController::create(screen));
    UIDriver driver;
    auto hud = ProgressHUD::showHUDAddedTo(screen->view(), true);
    EXPECT_FALSE(driver.selectRow("leftMenuTbl", 0, 1));
    EXPECT_FALSE(driver.selectRowWithText("Chấm trụ điện"));
    EXPECT_FALSE(driver.tap("Tìm kiếm cáp"));
    EXPECT_TRUE(screen->selected.empty());
    // A view added after the overlay lies above it.
    auto above = UIButton::buttonWithType(UIButtonTypeSystem);
    above->setOutletName("btnAbove");
    int taps = 0;
    above->addTarget([&] { ++taps; }, UIControlEventTouchUpInside);
    // The order of adding decides what lies on top. This button comes after the overlay among the
    // subviews and so receives its tap while the table below stays blocked.
    screen->view()->addSubview(above);
    EXPECT_TRUE(driver.tap("btnAbove"));
    EXPECT_EQ(taps, 1);
    hud->hide(false);
    EXPECT_TRUE(driver.selectRow("leftMenuTbl", 0, 1));
}

// Two reasons for having no back button give two messages: a root screen has none, and a pushed
// screen may hide its own.
TEST(UIDriverActions, TheBackButtonIsOnlyOnAPushedScreen) {
    auto first = std::make_shared<ListScreen>();
    int menuTaps = 0;
    // The root's own item sits where a back button would be. The driver must not take it for one,
    // hence the check that it was not tapped.
    first->navigationItem()->setLeftBarButtonItem(
        UIBarButtonItem::itemWithTitle("Menu", UIBarButtonItemStylePlain, [&] { ++menuTaps; }));
    auto nav = UINavigationController::create(first);
    showInWindow(nav);
    UIDriver driver;
    auto none = driver.tapBackButton();
    EXPECT_FALSE(none);
    EXPECT_EQ(none.message, "there is no back button on screen");
    EXPECT_EQ(menuTaps, 0);

    auto hiding = std::make_shared<UIViewController>();
    hiding->navigationItem()->setHidesBackButton(true);
    nav->pushViewController(hiding, false);
    UIDriver::settle();
    EXPECT_EQ(driver.tapBackButton().message, "the screen hides its back button");
    // The refusal must leave the stack as it was: the pushed screen is still on top.
    EXPECT_EQ(nav->topViewController(), hiding);
}

TEST(UIDriverActions, ATapBesideTheOpenMenuClosesItAndReachesNothingElse) {
    auto log = makeLog();
    auto screen = std::make_shared<FormScreen>(log);
    auto far = UIButton::buttonWithType(UIButtonTypeSystem);
    far->setOutletName("btnFar");
    // With the menu open the centre moves right by 270 points, so this button starts at 270 + 120
    // = 390, beyond the 375-point screen.
    far->setFrame(CGRectMake(120, 300, 200, 40));
    auto menu = std::make_shared<ListScreen>();
    auto container = SideMenuContainer::containerWithCenterViewController(UINavigationController::create(screen), menu);
    showInWindow(container);
    screen->view()->addSubview(far);
    UIDriver driver;
    ASSERT_TRUE(driver.openLeftMenu());
    // Its left edge at 20 comes to 270 + 20 = 290 with the menu open, inside the 105 points still
    // showing, so the button can be touched. It is placed here, after the form is loaded and
    // shown.
    screen->login->setFrame(CGRectMake(20, 250, 335, 44));
    auto closed = driver.tap("btn_login");
    // The result is a success although the button did nothing: the touch was used up closing the
    // menu. A caller that wants the button pressed has to tap again, and the message says why.
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed.message, "the side menu closed; a tap beside an open menu only closes it");
    EXPECT_EQ(container->menuState(), SideMenuStateClosed);
    EXPECT_EQ(screen->presses, 0);

    ASSERT_TRUE(driver.openLeftMenu());
    // 375 points wide, a 270-point menu: 105 points of the centre show.
    auto off = driver.tap("btnFar");
    EXPECT_FALSE(off);
    EXPECT_EQ(off.message, "UIButton 'btnFar' is pushed off screen by the open side menu");
    // A tap on something out of reach touches nothing, so unlike the tap before it this one must
    // leave the menu open.
    EXPECT_EQ(container->menuState(), SideMenuStateLeftMenuOpen);
    EXPECT_TRUE(driver.tap("Tìm kiếm cáp")) << "the menu's own rows take taps";
    EXPECT_EQ(menu->selected, (std::vector<NSIndexPath>{{0, 0}}));
}

// Runs three kinds of action against the same hidden row and compares whole messages. The select
// by position passes an empty table name, so its message speaks of no table at all.
TEST(UIDriverActions, UnderAnAlertSelectAndTapBothNameTheAlert) {
    // The open side menu lists its rows, but the alert on top takes every
    // touch: a select says so as a tap does.
    auto screen = std::make_shared<ListScreen>();
    auto menu = std::make_shared<ListScreen>();
    auto container = SideMenuContainer::containerWithCenterViewController(UINavigationController::create(screen), menu);
    showInWindow(container);
    UIDriver driver;
    ASSERT_TRUE(driver.openLeftMenu());
    auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Có lỗi xảy ra.", UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("Đồng ý", UIAlertActionStyleDefault));
    // Presented by the container, the outermost controller, so that the alert lies above the open
    // menu as well as the centre.
    container->presentViewController(alert, false);
    UIDriver::settle();
    struct Case {
        const char* what;
        std::function<DriverResult()> act;
        std::string message;
    } cases[] = {
        {"select by text", [&] { return driver.selectRowWithText("Chấm trụ điện"); },
         "no table or picker row shows \"Chấm trụ điện\" (an alert is on top: \"Thông Báo\")"},
        {"select by position", [&] { return driver.selectRow("", 0, 1); },
         "no table on screen (an alert is on top: \"Thông Báo\")"},
        {"tap", [&] { return driver.tap("Chấm trụ điện"); },
         "nothing on screen is named \"Chấm trụ điện\" (an alert is on top: \"Thông Báo\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = c.act();
        EXPECT_FALSE(r);
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_TRUE(menu->selected.empty());
    // Pressing the button removes the alert. The selection that follows shows that the alert was
    // the one obstacle and that the menu stayed open beneath it.
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    EXPECT_TRUE(driver.selectRowWithText("Chấm trụ điện")) << "with the alert gone the menu's row takes the touch";
}

// Compares the complete rendering, so an added, missing or reordered line fails. It puts a form, a
// progress overlay and an alert on top of each other to show how they are listed.
TEST(UIDriverRender, SmallScreenWithAnAlertOnTop) {
    // Must come before the screen is shown, because viewDidLoad copies the version into the label
    // and does not look again.
    NSBundle::mainBundle().setInfoValue("CFBundleShortVersionString", "2.3");
    auto log = makeLog();
    auto screen = std::make_shared<FormScreen>(log);
    showInWindow(UINavigationController::create(screen));
    UIDriver driver;
    ASSERT_TRUE(driver.typeText("txtUserName", "kythuat01"));
    ASSERT_TRUE(driver.typeText("txtPassword", "abc"));
    auto hud = ProgressHUD::showHUDAddedTo(screen->view(), true);
    hud->setLabelText("Loading");
    auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Sai mật khẩu", UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault));
    screen->presentViewController(alert, true);
    UIDriver::settle();

    // The form is still listed beneath the alert, with the overlay after its controls. Parts
    // without content are left out: the digits field has no placeholder and its line ends after
    // the empty text.
    EXPECT_EQ(driver.renderScreen(),
              "== Screen: FormScreen \"Đăng nhập\"\n"
              "stack:\n"
              "  UINavigationController\n"
              "    FormScreen \"Đăng nhập\"\n"
              "  presented: UIAlertController\n"
              "nav bar: \"Đăng nhập\"\n"
              "[FormScreen \"Đăng nhập\"]\n"
              "  field 'txtUserName': \"kythuat01\" placeholder \"Tên đăng nhập\"\n"
              // The alert took the keyboard: the password's editing ended.
              "  field 'txtPassword': \"***\" placeholder \"Mật khẩu\"\n"
              "  field 'txtDigits': \"\"\n"
              "  button 'btn_login': \"Đăng nhập\"\n"
              "  label 'lblVersion': \"2.3\"\n"
              "  overlay: \"Loading\"\n"
              "== Alert: \"Thông Báo\" \"Sai mật khẩu\" [OK]\n");
}

// The screen has no title of its own, so the bar's text can come from nowhere but the label in the
// title view.
TEST(UIDriverRender, ATitleGivenAsALabelInTheTitleViewShowsInTheBar) {
    auto screen = std::make_shared<UIViewController>();
    auto label = std::make_shared<UILabel>();
    label->setText("Khảo Sát Cáp");
    screen->navigationItem()->setTitleView(label);
    showInWindow(UINavigationController::create(screen));
    UIDriver::settle();
    EXPECT_NE(UIDriver().renderScreen().find("nav bar: \"Khảo Sát Cáp\"\n"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Application and device

namespace {
// Records the application callbacks by name, so that a whole run from launch to termination can be
// compared as one list.
class RecordingDelegate : public UIApplicationDelegate {
public:
    std::vector<std::string> calls;
    bool didFinishLaunchingWithOptions(UIApplication& app, const LaunchOptions&) override {
        // The window is tested before its root controller, so a launch without a window is
        // recorded as "no" and no null pointer is followed.
        calls.push_back(std::string("launch, root: ") +
                        (app.keyWindow() && app.keyWindow()->rootViewController() ? "yes" : "no"));
        return true;
    }
    void applicationDidBecomeActive(UIApplication&) override { calls.push_back("active"); }
    void applicationWillResignActive(UIApplication&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(UIApplication&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(UIApplication&) override { calls.push_back("foreground"); }
    void applicationWillTerminate(UIApplication&) override { calls.push_back("terminate"); }
};
}  // namespace

// Takes the application through launch, a trip to the background and termination, then checks that
// a reset clears what the run left in the shared application object.
TEST(UIKitApplication, LaunchAndLifecycleCallbacks) {
    auto log = makeLog();
    // The factory has to be registered before the launch, since the first screen is built from it.
    // The delegate sees that screen in place already, which is why its first entry reads "root:
    // yes".
    ScreenFactory::registerInitialScreen("MainStoryboard", [log] { return std::make_shared<RecordingScreen>("Root", log); });
    auto delegate = std::make_shared<RecordingDelegate>();
    auto& app = UIApplication::sharedApplication();
    EXPECT_TRUE(app.simulateLaunch(delegate));
    UIDriver::settle();
    EXPECT_EQ(app.applicationState(), UIApplicationStateActive);
    EXPECT_EQ(app.topMostViewController()->screenName(), "Root");
    EXPECT_EQ(*log, (std::vector<std::string>{"Root.didLoad", "Root.willAppear", "Root.didAppear"}));
    app.simulateBackgroundAndReturn();
    app.simulateWillTerminate();
    // "active" appears twice, once after the launch and once on the return from the background.
    // Leaving gives "resign" before "background", and returning gives "foreground" before
    // "active".
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launch, root: yes", "active", "resign", "background",
                                                         "foreground", "active", "terminate"}));

    app.setNetworkActivityIndicatorVisible(true);
    app.openURL(UIApplicationOpenSettingsURLString);
    EXPECT_EQ(app.openedURLs(), std::vector<std::string>{"app-settings:"});
    // The application object is shared by the whole process, so its indicator, opened addresses
    // and key window would otherwise be carried into later tests.
    PlatformTestSupport::reset();
    EXPECT_FALSE(app.isNetworkActivityIndicatorVisible());
    EXPECT_TRUE(app.openedURLs().empty());
    EXPECT_FALSE(app.keyWindow());
}

// The status bar height follows the screen size: 20 points at 375 by 667 and 44 at 414 by 896. In
// landscape the bounds swap width and height.
TEST(UIKitDevice, ScreenSizesOrientationAndStatusBar) {
    auto& screen = UIScreen::mainScreen();
    EXPECT_EQ(screen.bounds(), CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(UIApplication::sharedApplication().statusBarFrame().size.height, 20);
    EXPECT_TRUE(screen.setPortraitSize({414, 896}));
    EXPECT_EQ(UIApplication::sharedApplication().statusBarFrame().size.height, 44);
    // A size the screen does not accept returns false and changes nothing, so the bounds checked
    // next are still those of the size set before.
    EXPECT_FALSE(screen.setPortraitSize({400, 700}));
    EXPECT_EQ(screen.bounds(), CGRectMake(0, 0, 414, 896));
    UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientationLandscapeLeft);
    EXPECT_EQ(screen.bounds(), CGRectMake(0, 0, 896, 414));
}

TEST(UIKitDevice, IdentifierForVendorSurvivesRestartsOfTheSameDataRoot) {
    auto id = UIDevice::currentDevice().identifierForVendor();
    // The length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(UIDevice::currentDevice().identifierForVendor(), id);
    auto other = testenv::dataRoot() + "-other";
    // The identifier belongs to the data root: another root gives another one, and going back
    // gives the first again. A value kept in memory without regard to the root would fail one of
    // these checks.
    DevicePaths::setDataRoot(other);
    EXPECT_NE(UIDevice::currentDevice().identifierForVendor(), id);
    DevicePaths::setDataRoot(testenv::dataRoot());
    EXPECT_EQ(UIDevice::currentDevice().identifierForVendor(), id);
    // With an error code passed in, a failed clean-up does not throw and cannot fail the test.
    std::error_code ec;
    std::filesystem::remove_all(other, ec);
}

TEST(UIKitDevice, BundleStringsPasteboardAndReachability) {
    // The default version. Another test in the same process sets "2.3", so this relies on the
    // bundle being put back between tests.
    EXPECT_EQ(NSBundle::mainBundle().shortVersion(), "1.0");
    // A key without a translation comes back unchanged. Once a table is set, "cancel" is looked up
    // in it.
    EXPECT_EQ(NSLocalizedString("Huỷ"), "Huỷ");
    NSBundle::mainBundle().setLocalizedStrings({{"cancel", "Huỷ"}});
    EXPECT_EQ(NSLocalizedString("cancel"), "Huỷ");
    UIPasteboard::generalPasteboard().setString("IMEI-1");
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "IMEI-1");

    int changes = 0;
    NSNotificationCenter::defaultCenter().addObserverForName(kReachabilityChangedNotification,
                                                             [&](const NSNotification&) { ++changes; });
    auto monitor = Reachability::reachabilityForInternetConnection();
    EXPECT_EQ(monitor->currentReachabilityStatus(), ReachableViaWiFi);
    // The status is set for the class and not for one monitor, so the monitor made earlier sees it
    // too. One change sends one notification, and asking for the status sends none.
    Reachability::setStatus(NotReachable);
    EXPECT_EQ(monitor->currentReachabilityStatus(), NotReachable);
    EXPECT_EQ(changes, 1);
}

namespace {
// A form whose background tap ends editing, refusing touches inside its
// photo strip; the strip's items and a label with its own recogniser.
class TapScreen : public UIViewController, public UIGestureRecognizerDelegate {
public:
    std::shared_ptr<UIView> strip = std::make_shared<UIView>(CGRectMake(0, 300, 375, 100));
    std::shared_ptr<UILabel> link = std::make_shared<UILabel>(CGRectMake(0, 200, 375, 30));
    std::shared_ptr<UILabel> caption = std::make_shared<UILabel>(CGRectMake(0, 250, 375, 30));
    std::vector<std::string> log;
    void viewDidLoad() override {
        strip->setOutletName("photoStrip");
        link->setText("Cập nhật lại vị trí mới");
        caption->setText("Ghi chú");
        auto weak = std::weak_ptr<TapScreen>(sharedAs<TapScreen>());
        auto dismiss = std::make_shared<UITapGestureRecognizer>([weak] {
            if (auto s = weak.lock()) s->log.push_back("dismissKeyboard");
        });
        // Lets the touch go on to the screen after the recogniser has fired. The link's recogniser
        // is left at its default and keeps the touch for itself.
        dismiss->setCancelsTouchesInView(false);
        dismiss->setDelegate(sharedAs<TapScreen>());
        view()->addGestureRecognizer(dismiss);
        // Labels ignore touches unless told otherwise, so the link needs this. The caption is left
        // as it is, and its touches fall through to the view behind.
        link->setUserInteractionEnabled(true);
        link->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak] {
            if (auto s = weak.lock()) s->log.push_back("loadMapView");
        }));
        // The element type is written out because the three views differ in type and a bare braced
        // list would have none in common.
        for (auto& v : std::vector<std::shared_ptr<UIView>>{strip, link, caption}) view()->addSubview(v);
    }
    // Asked just for the dismissing recogniser, the one that has this screen as its delegate. A
    // touch on the strip or something inside it is refused.
    bool shouldReceiveTouch(const std::shared_ptr<UIGestureRecognizer>&, const UITouch& touch) override {
        return !touch.view->isDescendantOfView(strip);
    }
    void touchesEnded(const std::vector<UITouch>&) override { log.push_back("touchesEnded"); }
};
}  // namespace

// Three taps, three routes: the link's own recogniser takes the first, the view's recogniser
// handles the one on the plain caption, and inside the strip no recogniser fires, so the screen
// alone sees the touch.
TEST(UIDriverActions, TapsGoToTheDeepestRecogniserThatTakesThem) {
    auto screen = std::make_shared<TapScreen>();
    showInWindow(screen);
    UIDriver driver;
    ASSERT_TRUE(driver.tap("Cập nhật lại vị trí mới"));
    EXPECT_EQ(screen->log, std::vector<std::string>{"loadMapView"});

    // A plain label takes no touches: the view's recogniser does, and as it
    // lets touches through, the screen sees them too.
    screen->log.clear();
    ASSERT_TRUE(driver.tap("Ghi chú"));
    // The order counts as well: the recogniser fires first and the screen's own touch handling
    // follows.
    EXPECT_EQ(screen->log, (std::vector<std::string>{"dismissKeyboard", "touchesEnded"}));

    // Inside the photo strip the delegate refuses the touch.
    screen->log.clear();
    ASSERT_TRUE(driver.tap("photoStrip"));
    EXPECT_EQ(screen->log, std::vector<std::string>{"touchesEnded"});
}
