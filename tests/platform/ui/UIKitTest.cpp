/*
 * Checks the toolkit's behaviour over a simulated clock: timers and animations, screen
 * transitions, menus, popups, overlays, controls and geometry. A test usually puts a screen in a
 * window, acts on it directly or through UIDriver, and reads a log that the callbacks wrote. Work
 * that takes time waits until Clock::advance or UIDriver::settle runs it, so an expectation placed
 * before that call checks what happens at once and one placed after it checks what was deferred.
 * The application, the clock, the user defaults, the notification centre and the input gate are
 * reached through process-wide access, which is why a reset hook is registered before the tests.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>

#include "platform/simulator/Simulator.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/ui/InputGate.h"
#include "tests/platform/ui/UIKitTestSupport.h"
#include "tests/support/TestEnvironment.h"

// Every test of this program starts from the platform's launch state.
static const bool kPlatformResetHook = (testenv::addSetUpHook(&PlatformTestSupport::reset), true);

// ---------------------------------------------------------------------------
// Time

TEST(UIKitTime, AnimationCompletionAndLongTimerFireInTimeOrder) {
    auto log = makeLog();
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    // The timer is scheduled before the animation but falls due long after it, so the log shows
    // the order of due times and not the order of scheduling.
    NSTimer::scheduledTimerWithTimeInterval(7200, false, [log](const std::shared_ptr<NSTimer>&) {
        log->push_back("timer " + std::to_string(static_cast<int>(Clock::now())));
    });
    double start = Clock::now();
    UIView::animateWithDuration(
        0.35, [view] { view->setAlpha(0); },
        [log, start](bool finished) {
            // The elapsed time is rounded to hundredths of a second, so 0.35 becomes the whole
            // number 35 and the text does not depend on floating-point noise.
            log->push_back(std::string("animation ") + (finished ? "finished" : "cut") + " after " +
                           std::to_string(std::lround((Clock::now() - start) * 100)) + "cs");
        });
    // The animation block ran at once: the view is in its final state.
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_TRUE(log->empty());

    Clock::advance(0.3);
    EXPECT_TRUE(log->empty());
    // This single step goes from 0.3 to 7200.3 seconds and passes both due times, 0.35 and 7200.
    // The completion must still read 35cs, so the clock has to stand at each event's own time
    // while that event runs, not at the end of the step.
    Clock::advance(7200);
    ASSERT_EQ(log->size(), 2u);
    EXPECT_EQ((*log)[0], "animation finished after 35cs");
    // The timer logs the absolute clock reading, which depends on where the clock started, so just
    // the fixed part of the text is compared.
    EXPECT_EQ((*log)[1].substr(0, 6), "timer ");
}

TEST(UIKitTime, DelayedAnimationBlockRunsAfterItsDelay) {
    auto view = std::make_shared<UIView>();
    bool done = false;
    // The first number is the duration and the second the delay: alpha stays 1 until 0.4 seconds,
    // then takes its final value at once, and the completion comes at 0.4 + 0.5 = 0.9 seconds.
    UIView::animateWithDuration(0.5, 0.4, UIViewAnimationOptionCurveEaseOut, [view] { view->setAlpha(0.5); },
                                [&](bool) { done = true; });
    EXPECT_EQ(view->alpha(), 1);
    Clock::advance(0.4);
    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_FALSE(done);
    Clock::advance(0.5);
    EXPECT_TRUE(done);
}

TEST(UIKitTime, LayerAnimationsAreKeptByKey) {
    auto view = std::make_shared<UIView>();
    auto rotation = CABasicAnimation::animationWithKeyPath("transform.rotation");
    rotation->duration = 0.5;
    rotation->repeatCount = 1;
    rotation->autoreverses = true;
    rotation->fromValue = 0.349;
    rotation->toValue = -0.349;
    // The key given here differs from the animation's key path, "transform.rotation". Lookup,
    // listing and removal below all go by the key.
    view->layer()->addAnimation(rotation, "animateTransform.rotation");
    // The layer hands back a general animation, so the cast is needed to reach the stored one. It
    // gives null if the key is missing, which the ASSERT catches before the fields are read.
    auto stored = std::dynamic_pointer_cast<CABasicAnimation>(view->layer()->animationForKey("animateTransform.rotation"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->repeatCount, 1);
    EXPECT_TRUE(stored->autoreverses);
    EXPECT_EQ(view->layer()->animationKeys(), std::vector<std::string>{"animateTransform.rotation"});
    view->layer()->removeAnimationForKey("animateTransform.rotation");
    EXPECT_FALSE(view->layer()->animationForKey("animateTransform.rotation"));
}

// ---------------------------------------------------------------------------
// Screens and transitions

TEST(UIKitScreens, StoryboardScreenIsCreatedByIdentifier) {
    auto log = makeLog();
    // The registered function runs for each request, so the two instantiations below must give two
    // different screens.
    ScreenFactory::registerStoryboardScreen("MainStoryboard", "LoginViewController",
                                            [log] { return std::make_shared<RecordingScreen>("Login", log); });
    auto screen = ScreenFactory::instantiateViewControllerWithIdentifier("MainStoryboard", "LoginViewController");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->screenName(), "Login");
    EXPECT_EQ(screen->storyboardIdentifier(), "LoginViewController");
    // Created, not loaded: the view loads on first access.
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_TRUE(log->empty());
    // The returned view is not needed; asking for it is what loads it and runs the didLoad
    // callback.
    screen->view();
    EXPECT_EQ(*log, std::vector<std::string>{"Login.didLoad"});

    auto viaStoryboard = UIStoryboard::storyboardWithName("MainStoryboard")
                             ->instantiateViewControllerWithIdentifier("LoginViewController");
    ASSERT_TRUE(viaStoryboard);
    EXPECT_NE(viaStoryboard, screen);
    // Storyboard name and identifier must both match: an unknown identifier in a known storyboard
    // and a known identifier in an unknown storyboard each give null.
    EXPECT_FALSE(ScreenFactory::instantiateViewControllerWithIdentifier("MainStoryboard", "NoSuchScreen"));
    EXPECT_FALSE(ScreenFactory::instantiateViewControllerWithIdentifier("OtherStoryboard", "LoginViewController"));
}

TEST(UIKitScreens, NibScreensAndViewNibs) {
    // Screens and plain views are registered through separate calls and loaded through separate
    // calls; the view loader also takes the type wanted. A screen loaded this way remembers its
    // nib name, and an unknown name gives null.
    ScreenFactory::registerNib("InfoViewController", [] { return std::make_shared<UIViewController>(); });
    ScreenFactory::registerViewNib("DemoViewCell", [] { return std::make_shared<UITableViewCell>(); });
    auto screen = ScreenFactory::loadNib("InfoViewController");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->nibName(), "InfoViewController");
    EXPECT_TRUE(ScreenFactory::loadViewNibAs<UITableViewCell>("DemoViewCell"));
    EXPECT_FALSE(ScreenFactory::loadNib("Missing"));
}

TEST(UIKitScreens, PushAndPopRunAppearanceCallbacksInOrder) {
    auto log = makeLog();
    auto a = std::make_shared<RecordingScreen>("A", log);
    auto b = std::make_shared<RecordingScreen>("B", log);
    auto nav = UINavigationController::create(a);
    showInWindow(nav);
    EXPECT_EQ(*log, (std::vector<std::string>{"A.didLoad", "A.willAppear", "A.didAppear"}));

    log->clear();
    nav->pushViewController(b, true);
    // The stack changes at once even for an animated push. The log is compared after settling,
    // when the "did" callbacks have run too.
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);
    UIDriver::settle();
    // The incoming screen loads before anything else. Then the leaving screen's callback comes
    // first in each pair: both "will" calls, then both "did" calls. Screens that hand over shared
    // state rely on this order.
    EXPECT_EQ(*log, (std::vector<std::string>{"B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear",
                                              "B.didAppear"}));

    log->clear();
    EXPECT_EQ(nav->popViewControllerAnimated(true), b);
    UIDriver::settle();
    EXPECT_EQ(*log, (std::vector<std::string>{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_FALSE(b->navigationController());
    // With one screen left, a pop returns null and leaves it in place.
    EXPECT_FALSE(nav->popViewControllerAnimated(true)) << "the root is never popped";
}

namespace {
// Records, in each callback, whether the screen is moving to its parent or
// from it, in the words the test gives for the two.
class MovingScreen : public UIViewController {
public:
    // The two words are chosen by the caller, so the same class serves the navigation test and the
    // child screen test with logs that read naturally.
    MovingScreen(EventLog log, std::string to, std::string from)
        : log_(std::move(log)), to_(std::move(to)), from_(std::move(from)) {}
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    // A callback logged without a word means that neither flag was set. The flags are read inside
    // the callback because they hold just for the transition and are down again afterwards.
    void note(const std::string& callback) {
        log_->push_back(callback + (isMovingToParentViewController() ? " " + to_ : "") +
                        (isMovingFromParentViewController() ? " " + from_ : ""));
    }
    EventLog log_;
    std::string to_, from_;
};
}  // namespace

TEST(UIKitScreens, TheDidCallbacksStillSeeAPushOrAPop) {
    auto log = makeLog();
    // A plain root lies beneath, so the recording screen arrives by a real push and can later be
    // popped.
    auto nav = UINavigationController::create(std::make_shared<UIViewController>());
    showInWindow(nav);
    auto screen = std::make_shared<MovingScreen>(log, "pushed", "popped");
    nav->pushViewController(screen, true);
    UIDriver::settle();
    // Another screen covers the recording one and is then popped. Being covered and uncovered is
    // not a move to or from the parent, so the four entries in the middle of the log carry no
    // word.
    auto above = std::make_shared<UIViewController>();
    nav->pushViewController(above, true);
    UIDriver::settle();
    nav->popViewControllerAnimated(true);
    UIDriver::settle();
    nav->popViewControllerAnimated(true);
    UIDriver::settle();
    EXPECT_EQ(*log, (std::vector<std::string>{"willAppear pushed", "didAppear pushed", "willDisappear", "didDisappear",
                                              "willAppear", "didAppear", "willDisappear popped",
                                              "didDisappear popped"}));
    // The flag was still up in didDisappear, but it must be down once the transition is over.
    EXPECT_FALSE(screen->isMovingFromParentViewController());
}

TEST(UIKitScreens, AChildReportsMovingToItsParentOnItsFirstAppearanceAndMovingFromItWhenRemoved) {
    auto log = makeLog();
    auto parent = std::make_shared<UIViewController>();
    showInWindow(parent);
    auto child = std::make_shared<MovingScreen>(log, "adding", "removing");
    // Added, its view shown: its first appearance is the adding.
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent);
    UIDriver::settle();
    EXPECT_EQ(*log, (std::vector<std::string>{"willAppear adding", "didAppear adding"}));
    EXPECT_FALSE(child->isMovingToParentViewController());
    // Its view hidden and shown again while it stays: no adding.
    log->clear();
    // Just the view leaves; the child stays registered with its parent, so hiding and showing run
    // the appearance callbacks without either word.
    child->view()->removeFromSuperview();
    UIDriver::settle();
    parent->view()->addSubview(child->view());
    UIDriver::settle();
    EXPECT_EQ(*log, (std::vector<std::string>{"willDisappear", "didDisappear", "willAppear", "didAppear"}));
    // Removed from the parent, then its view taken away: the removal.
    log->clear();
    // The link to the parent is cut before the view goes, yet both disappearance callbacks must
    // report the removal. The flag therefore has to outlive the link until didDisappear has run.
    child->removeFromParentViewController();
    child->view()->removeFromSuperview();
    UIDriver::settle();
    EXPECT_EQ(*log, (std::vector<std::string>{"willDisappear removing", "didDisappear removing"}));
    EXPECT_FALSE(child->isMovingFromParentViewController());
    // Added again later: a first appearance under the parent once more.
    log->clear();
    // didMoveToParentViewController is not called this time, and the appearance still counts as an
    // adding: what matters is being a child anew when the view is shown.
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    UIDriver::settle();
    EXPECT_EQ(*log, (std::vector<std::string>{"willAppear adding", "didAppear adding"}));
}

TEST(UIKitScreens, PresentAndDismissRunAppearanceCallbacksAndCompletions) {
    auto log = makeLog();
    auto a = std::make_shared<RecordingScreen>("A", log);
    auto m = std::make_shared<RecordingScreen>("M", log);
    showInWindow(a);
    log->clear();

    a->presentViewController(m, true, [log] { log->push_back("presented"); });
    // Both links between the screens are set at once, before the animation has run, so code that
    // looks for the top-most screen straight after presenting finds the new one.
    EXPECT_EQ(a->presentedViewController(), m);
    EXPECT_EQ(m->presentingViewController(), a);
    EXPECT_EQ(UIApplication::sharedApplication().topMostViewController(), m);
    UIDriver::settle();
    // Unlike a push, a presentation tells the arriving screen before the one it covers. The
    // completion comes last, when both screens have had their "did" callbacks.
    EXPECT_EQ(*log, (std::vector<std::string>{"M.didLoad", "M.willAppear", "A.willDisappear", "M.didAppear",
                                              "A.didDisappear", "presented"}));

    log->clear();
    m->dismissViewControllerAnimated(true, [log] { log->push_back("dismissed"); });
    // The link is cleared as soon as the dismissal starts, while the completion waits until the
    // callbacks of both screens have run.
    EXPECT_FALSE(a->presentedViewController());
    UIDriver::settle();
    EXPECT_EQ(*log, (std::vector<std::string>{"M.willDisappear", "A.willAppear", "M.didDisappear", "A.didAppear",
                                              "dismissed"}));
}

TEST(UIKitScreens, AlertOverAlertIsNotShown) {
    auto root = std::make_shared<UIViewController>();
    showInWindow(root);
    auto& app = UIApplication::sharedApplication();

    // The callers' rule: present on the top-most screen unless it is an alert.
    auto presentUnlessAlertOnTop = [&](const std::shared_ptr<UIAlertController>& alert) {
        // The top-most screen may be missing, so null is tested before asking whether it is an
        // alert. In either case nothing is presented and the caller is told so.
        auto top = app.topMostViewController();
        if (!top || isAlert(top)) return false;
        top->presentViewController(alert, true);
        return true;
    };
    auto first = UIAlertController::alertControllerWithTitle("Thông Báo", "Mất kết nối", UIAlertControllerStyleAlert);
    first->addAction(UIAlertAction::actionWithTitle("Đồng ý", UIAlertActionStyleDefault));
    auto second = UIAlertController::alertControllerWithTitle("Thông Báo", "Phiên hết hạn", UIAlertControllerStyleAlert);
    second->addAction(UIAlertAction::actionWithTitle("Thử Lại", UIAlertActionStyleDefault));

    EXPECT_TRUE(presentUnlessAlertOnTop(first));
    EXPECT_FALSE(presentUnlessAlertOnTop(second));
    UIDriver driver;
    auto shown = driver.topAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, "Mất kết nối");

    // The platform itself refuses a second presentation from the same screen.
    root->presentViewController(second, true);
    // The refused alert gets no presenter and the first stays on top. The refused object can still
    // be used: it is the one presented successfully at the end of the test.
    EXPECT_EQ(app.topMostViewController(), first);
    EXPECT_FALSE(second->presentingViewController());

    // Once the first is gone, the next alert shows.
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý")) << driver.renderScreen();
    EXPECT_FALSE(driver.topAlert());
    EXPECT_TRUE(presentUnlessAlertOnTop(second));
    EXPECT_EQ(driver.topAlert()->message, "Phiên hết hạn");
}

TEST(UIKitScreens, AlertButtonHandlerRunsAfterDismissal) {
    auto root = std::make_shared<UIViewController>();
    showInWindow(root);
    auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Xoá?", UIAlertControllerStyleAlert);
    std::vector<std::string> log;
    // The handler looks at what is on top while it runs. Had it run during the dismissal the
    // answer would be "yes", and a handler wanting to show another alert under the rule tested
    // above would be turned down.
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, [&](auto& action) {
        log.push_back("handler " + action->title() + ", alert on top: " +
                      (isAlert(UIApplication::sharedApplication().topMostViewController()) ? "yes" : "no"));
    }));
    alert->addAction(UIAlertAction::actionWithTitle("Huỷ", UIAlertActionStyleCancel));
    root->presentViewController(alert, true);
    UIDriver::settle();

    std::string why;
    // The press is made on the alert itself and not through the driver, which leaves the moment
    // between the press and the end of the dismissal open to inspection.
    ASSERT_TRUE(alert->simulatePressButton("OK", &why)) << why;
    EXPECT_TRUE(log.empty()) << "the handler waits for the dismissal";
    UIDriver::settle();
    EXPECT_EQ(log, std::vector<std::string>{"handler OK, alert on top: no"});

    UIDriver driver;
    // With no alert left the driver returns a failed result with an explanation, which must
    // mention that there is no alert.
    auto r = driver.pressAlertButton("OK");
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("no alert"), std::string::npos) << r.message;
}

// ---------------------------------------------------------------------------
// Side menu

TEST(UIKitSideMenu, DisabledMenuCannotBeOpenedByTheUser) {
    auto log = makeLog();
    auto center = std::make_shared<RecordingScreen>("Login", log);
    auto left = std::make_shared<RecordingScreen>("Menu", log);
    auto container = SideMenuContainer::containerWithCenterViewController(center, left);
    container->setMenuEnabled(false);
    showInWindow(container);
    EXPECT_EQ(center->menuContainerViewController(), container);

    std::vector<std::string> notices;
    // Both observers write to one list, so the order of the two kinds of notification can be
    // compared, not just their number.
    NSNotificationCenter::defaultCenter().addObserverForName(
        "Have a new notify", [&](const NSNotification&) { notices.push_back("new notify"); });
    NSNotificationCenter::defaultCenter().addObserverForName(SideMenuStateNotificationEvent, [&](const NSNotification& n) {
        notices.push_back("event " + n.userInfo.at(SideMenuStateEventTypeKey));
    });

    UIDriver driver;
    auto refused = driver.openLeftMenu();
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message, "the side menu is disabled");
    EXPECT_EQ(container->menuState(), SideMenuStateClosed);
    // A refused opening leaves no trace: the state stays closed and nobody is notified.
    EXPECT_TRUE(notices.empty());

    container->setMenuEnabled(true);
    ASSERT_TRUE(driver.openLeftMenu());
    EXPECT_EQ(container->menuState(), SideMenuStateLeftMenuOpen);
    // One opening posts three notifications, with the plain one between the two state events.
    EXPECT_EQ(notices, (std::vector<std::string>{"event 0", "new notify", "event 1"}));

    bool closed = false;
    // The state reads closed immediately, while the completion is looked at after settling, since
    // it may wait for the animation.
    container->toggleLeftSideMenuCompletion([&] { closed = true; });
    EXPECT_EQ(container->menuState(), SideMenuStateClosed);
    UIDriver::settle();
    EXPECT_TRUE(closed);
}

TEST(UIKitSideMenu, CentreReplacementRunsAppearanceAndOpeningFromCodeWorksWhileDisabled) {
    auto log = makeLog();
    auto login = std::make_shared<RecordingScreen>("Login", log);
    auto home = std::make_shared<RecordingScreen>("Home", log);
    auto container = SideMenuContainer::containerWithCenterViewController(login, std::make_shared<UIViewController>());
    container->setMenuEnabled(false);
    showInWindow(container);
    log->clear();

    auto nav = UINavigationController::create(home);
    container->setCenterViewController(nav);
    UIDriver::settle();
    // Here the old centre is told that it will disappear before the new one loads, whereas in a
    // push the loading comes first. The callbacks reach Home even though it sits inside a
    // navigation controller.
    EXPECT_EQ(*log, (std::vector<std::string>{"Login.willDisappear", "Home.didLoad", "Home.willAppear",
                                              "Login.didDisappear", "Home.didAppear"}));
    // The search for the visible screen goes through the menu container and the navigation
    // controller down to Home; the next line checks the way back up.
    EXPECT_EQ(UIApplication::sharedApplication().visibleViewController(), home);
    EXPECT_EQ(home->menuContainerViewController(), container);

    // Disabling the menu stops the user's opening, as the test above shows, but not a call from
    // code.
    container->toggleLeftSideMenuCompletion();
    EXPECT_EQ(container->menuState(), SideMenuStateLeftMenuOpen);
}

TEST(UIKitSideMenu, TheInputGateKeepsTheMenuShutAndAnOverlayAloneDoesNot) {
    // While the input gate refuses (a send under way), neither a swipe nor
    // a menu button opens the menu, and nothing on the screen but the alert
    // on top is touched; a load's overlay holds nothing.
    auto log = makeLog();
    auto list = std::make_shared<RecordingScreen>("List", log);
    auto step = std::make_shared<RecordingScreen>("Step", log);
    auto nav = UINavigationController::create(list);
    auto container = SideMenuContainer::containerWithCenterViewController(nav, std::make_shared<UIViewController>());
    showInWindow(container);
    // A pushed second screen gives the back button something to go back to; on the root its
    // refusal would prove nothing.
    nav->pushViewController(step, false);
    UIDriver::settle();
    UIDriver driver;

    auto load = ProgressHUD::showHUDAddedTo(step->view(), true);
    ASSERT_TRUE(driver.openLeftMenu()) << "a load is not a send";
    // The menu is closed again so that the refusals below start from a closed menu.
    ASSERT_TRUE(driver.closeMenu());
    load->hide(false);

    bool toggled = false;
    // The button's action opens the menu from code, a way that stays open even on a disabled menu.
    // The gate must therefore stop the tap before the action runs; `toggled` shows whether the
    // action got through.
    auto menuButton = UIBarButtonItem::itemWithTitle("Menu", UIBarButtonItemStylePlain, [&] {
        container->toggleLeftSideMenuCompletion([&] { toggled = true; });
    });
    step->navigationItem()->setRightBarButtonItem(menuButton);
    auto field = std::make_shared<UITextField>(CGRectMake(10, 100, 200, 30));
    field->setOutletName("note");
    step->view()->addSubview(field);

    bool refusing = true;
    // The gate's function returns a reason to refuse or nothing to allow. It reads `refusing` by
    // reference, so flipping that variable later reopens the screen without installing another
    // function.
    InputGate::set([&]() -> std::optional<std::string> {
        if (refusing) return std::string("a send is under way");
        return std::nullopt;
    });
    auto swipe = driver.openLeftMenu();
    EXPECT_FALSE(swipe);
    EXPECT_EQ(swipe.message, "opening the side menu is refused: a send is under way");
    // Should the menu have opened here, the checks on the menu button would say nothing, so the
    // test stops.
    ASSERT_EQ(container->menuState(), SideMenuStateClosed);
    auto button = driver.tap("Menu");
    EXPECT_FALSE(button);
    EXPECT_EQ(button.message, "the bar button \"Menu\" is refused: a send is under way");
    UIDriver::settle();
    EXPECT_EQ(container->menuState(), SideMenuStateClosed);
    EXPECT_FALSE(toggled) << "the menu button does nothing";
    EXPECT_FALSE(driver.tapBackButton()) << "nor the back button";
    EXPECT_EQ(nav->topViewController(), step);
    EXPECT_FALSE(driver.typeText("note", "x")) << "nor a field";
    EXPECT_EQ(field->text(), "");

    // The alert on top is what can be touched.
    bool answered = false;
    auto alert = UIAlertController::alertControllerWithTitle("Thông Báo", "Đã gửi", UIAlertControllerStyleAlert);
    // A null handler adds the text field without setting it up; it is field 0 when the driver
    // types into it.
    alert->addTextFieldWithConfigurationHandler(nullptr);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, [&](auto) { answered = true; }));
    // The gate holds back touches, not code: the alert is presented while the gate still refuses,
    // and its field and button then work.
    step->presentViewController(alert, false);
    UIDriver::settle();
    EXPECT_TRUE(driver.typeInAlertField(0, "ghi chú"));
    EXPECT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_TRUE(answered);

    refusing = false;
    // The same button that was refused now opens the menu, so it was the gate, and not the button
    // or the menu, that had held it back.
    ASSERT_TRUE(driver.tap("Menu"));
    EXPECT_EQ(container->menuState(), SideMenuStateLeftMenuOpen);
    // The installed function refers to local variables of this test and the gate outlives the
    // test, so the function has to be removed before the test returns.
    InputGate::set(nullptr);
}

// ---------------------------------------------------------------------------
// Popups

TEST(UIKitPopups, BackgroundTapClosesUnlessCTDWasOnWhenPresented) {
    auto log = makeLog();
    auto screen = std::make_shared<RecordingScreen>("Map", log);
    showInWindow(screen);

    auto popup = std::make_shared<RecordingScreen>("Picker", log);
    // The size set here is kept, while the origin is replaced when the popup is presented.
    popup->view()->setFrame(CGRectMake(0, 0, 300, 200));
    bool dismissed = false;
    screen->presentPopupViewController(popup, PopupViewAnimationSlideBottomTop, [&] { dismissed = true; });
    EXPECT_TRUE(PopupPresenter::isShown(popup));
    // Centred in the screen.
    EXPECT_EQ(popup->view()->frame(), CGRectMake(37.5, 233.5, 300, 200));
    Clock::advance(0.35);
    EXPECT_TRUE(popup->isVisible());

    UIDriver driver;
    ASSERT_TRUE(driver.tapPopupBackground());
    // The popup stops counting as shown as soon as it is told to close, but its view and the
    // callback follow 0.35 seconds later. Code that needs the view gone must wait for the
    // callback.
    EXPECT_FALSE(PopupPresenter::isShown(popup));
    EXPECT_FALSE(dismissed) << "the view leaves when the animation ends";
    Clock::advance(0.35);
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(popup->view()->superview());

    // With "CTD" on when presenting, background taps do nothing.
    NSUserDefaults::standardUserDefaults().setBool("CTD", true);
    auto locked = std::make_shared<RecordingScreen>("Filter", log);
    screen->presentPopupViewController(locked, PopupViewAnimationSlideBottomTop);
    // The setting is switched off right after presenting and the popup still ignores taps, so its
    // value was taken at presentation and later changes do not reach a popup already up.
    NSUserDefaults::standardUserDefaults().setBool("CTD", false);
    auto r = driver.tapPopupBackground();
    EXPECT_FALSE(r);
    EXPECT_TRUE(PopupPresenter::isShown(locked));
    // A tap on the background view itself does not close it either.
    auto background = PopupPresenter::backgroundOf(locked);
    ASSERT_TRUE(background);
    // The recogniser is fired directly, past the driver's own refusal, to show that the popup
    // itself ignores the tap. A locked popup still has a recogniser on its background.
    background->gestureRecognizers().front()->simulate();
    EXPECT_TRUE(PopupPresenter::isShown(locked));
    // Its opener closes it.
    screen->dismissPopupViewControllerWithanimationType(PopupViewAnimationSlideTopBottom);
    // The lock covers background taps alone. A dismissal from code works, and the popup stops
    // counting as shown without the clock moving.
    EXPECT_FALSE(PopupPresenter::isShown(locked));
}

TEST(UIKitPopups, PopupOverPopupAndNamedDismissal) {
    auto screen = std::make_shared<UIViewController>();
    showInWindow(screen);
    auto first = std::make_shared<UIViewController>();
    auto second = std::make_shared<UIViewController>();
    screen->presentPopupViewController(first, PopupViewAnimationSlideBottomTop);
    // The second popup is presented by the first, itself a popup, and the list keeps both in order
    // of presentation with the newest on top.
    first->presentPopupViewController(second, PopupViewAnimationSlideBottomTop);
    EXPECT_EQ(PopupPresenter::shownPopups(), (std::vector<std::shared_ptr<UIViewController>>{first, second}));
    EXPECT_EQ(PopupPresenter::topPopup(), second);
    // Closing the named first one leaves the second.
    screen->dismissPopupViewController(first, PopupViewAnimationSlideTopTop);
    // Naming the popup makes it possible to close one that is not on top, without disturbing the
    // one above it.
    EXPECT_EQ(PopupPresenter::shownPopups(), (std::vector<std::shared_ptr<UIViewController>>{second}));
    EXPECT_TRUE(UIDriver().tapPopupBackground());
    EXPECT_TRUE(PopupPresenter::shownPopups().empty());
}

// ---------------------------------------------------------------------------
// Progress overlay

TEST(UIKitProgressHUD, ShowAndHideAllOnAView) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    auto first = ProgressHUD::showHUDAddedTo(view, true);
    first->setLabelText("Loading");
    // A second overlay does not replace the first: both stay on the view, and HUDForView returns
    // the newer.
    auto second = ProgressHUD::showHUDAddedTo(view, true);
    second->setMode(ProgressHUDModeDeterminateHorizontalBar);
    second->setProgress(0.5f);
    EXPECT_EQ(ProgressHUD::HUDForView(view), second);
    EXPECT_EQ(ProgressHUD::allHUDsForView(view).size(), 2u);

    // The return value is the number of overlays hidden. Although animation is asked for, they
    // have left the view by the next line, with no time passing.
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView(view, true), 2u);
    EXPECT_TRUE(ProgressHUD::allHUDsForView(view).empty());
    EXPECT_TRUE(view->subviews().empty());
    // With nothing to hide, the single call answers false and the call for all answers 0.
    EXPECT_FALSE(ProgressHUD::hideHUDForView(view, true));
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView(view, true), 0u);
}

TEST(UIKitProgressHUD, TextOverlayHidesItselfAfterItsDelay) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    auto toast = ProgressHUD::showHUDAddedTo(view, true);
    toast->setMode(ProgressHUDModeText);
    toast->setLabelText("Copy mã kích hoạt thành công");
    toast->hide(true, 1.5);
    // At 1.4 seconds the overlay is still found; the next 0.1 brings the clock to the full 1.5,
    // and it is gone at that moment, not some time after it.
    Clock::advance(1.4);
    EXPECT_EQ(ProgressHUD::HUDForView(view), toast);
    Clock::advance(0.1);
    EXPECT_FALSE(ProgressHUD::HUDForView(view));
}

// ---------------------------------------------------------------------------
// Other controls

TEST(UIKitControls, SliderStepperAndSegmentsReportUserChanges) {
    auto slider = std::make_shared<UISlider>();
    slider->setMaximumValue(100);
    std::vector<float> seen;
    slider->addTarget([&](const std::shared_ptr<UIControl>& c) { seen.push_back(std::static_pointer_cast<UISlider>(c)->value()); },
                      UIControlEventValueChanged);
    EXPECT_TRUE(slider->simulateSlide(57.8f));
    // A slide past the end is cut to the maximum, 100, before the action runs, so the listener
    // never sees 140.
    EXPECT_TRUE(slider->simulateSlide(140));
    EXPECT_EQ(seen, (std::vector<float>{57.8f, 100}));
    slider->setValue(20);  // from code: no action
    EXPECT_EQ(seen.size(), 2u);

    auto stepper = std::make_shared<UIStepper>();
    stepper->setMaximumValue(2);
    int changes = 0;
    stepper->addTarget([&] { ++changes; }, UIControlEventValueChanged);
    stepper->simulateIncrement();
    stepper->simulateIncrement();
    // The third press changes nothing, so no action is sent and the count stays at 2. The event
    // reports a change of value, not a press.
    stepper->simulateIncrement();  // stays at the maximum
    EXPECT_EQ(stepper->value(), 2);
    EXPECT_EQ(changes, 2);

    auto segments = std::make_shared<UISegmentedControl>(std::vector<std::string>{"Chưa làm", "Đã làm", "Chờ tải lên"});
    // The starting segment is chosen before the listener is added, so the count below covers the
    // simulated touches alone.
    segments->setSelectedSegmentIndex(0);
    int segmentChanges = 0;
    segments->addTarget([&] { ++segmentChanges; }, UIControlEventValueChanged);
    EXPECT_TRUE(segments->simulateSelectSegment(2));
    // Touching the selected segment again is accepted but sends no event. Index 3 lies past the
    // last of the three segments, 0 to 2, so it is refused and the selection stays at 2.
    EXPECT_TRUE(segments->simulateSelectSegment(2));
    EXPECT_FALSE(segments->simulateSelectSegment(3));
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    EXPECT_EQ(segmentChanges, 1);
}

namespace {
// A source of two pages for the pager: it finds the neighbour by comparing pointers and returns
// null at either end, which is what stops a swipe there.
class PageList : public UIPageViewControllerDataSource {
public:
    std::vector<std::shared_ptr<UIViewController>> pages{std::make_shared<UIViewController>(),
                                                         std::make_shared<UIViewController>()};
    std::shared_ptr<UIViewController> viewControllerBeforeViewController(
        const std::shared_ptr<UIPageViewController>&, const std::shared_ptr<UIViewController>& c) override {
        return c == pages[1] ? pages[0] : nullptr;
    }
    std::shared_ptr<UIViewController> viewControllerAfterViewController(
        const std::shared_ptr<UIPageViewController>&, const std::shared_ptr<UIViewController>& c) override {
        return c == pages[0] ? pages[1] : nullptr;
    }
};
}  // namespace

TEST(UIKitControls, PageViewSwipesFollowTheDataSourceAndTheScrollSwitch) {
    auto pages = std::make_shared<PageList>();
    auto pager = std::make_shared<UIPageViewController>();
    pager->setDataSource(pages);
    pager->setViewControllers({pages->pages[0]}, UIPageViewControllerNavigationDirectionForward, false);
    showInWindow(pager);
    EXPECT_TRUE(pages->pages[0]->isVisible());
    EXPECT_TRUE(pager->simulateSwipe(true));
    EXPECT_EQ(pager->viewControllers().front(), pages->pages[1]);
    // The second page is the last, so the source returns null and the swipe fails with scrolling
    // still on.
    EXPECT_FALSE(pager->simulateSwipe(true));
    pager->scrollView()->setScrollEnabled(false);
    std::string why;
    // Swiping back from the second page would find the first, so this refusal can come just from
    // the scroll switch, and the message names that cause.
    EXPECT_FALSE(pager->simulateSwipe(false, &why));
    EXPECT_EQ(why, "swiping between pages is off");
}

TEST(UIKitControls, WebViewLoadsHTMLAndTellsItsDelegate) {
    // The delegate measures the page inside the finish callback, so the logged height shows that
    // the content is already there when loading is reported as finished.
    struct Delegate : UIWebViewDelegate {
        std::vector<std::string> calls;
        void webViewDidStartLoad(const std::shared_ptr<UIWebView>&) override { calls.push_back("start"); }
        void webViewDidFinishLoad(const std::shared_ptr<UIWebView>& w) override {
            calls.push_back("finish " + std::to_string(static_cast<int>(w->sizeThatFits({300, 0}).height)));
        }
    };
    auto delegate = std::make_shared<Delegate>();
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 0, 300, 50));
    web->setDelegate(delegate);
    web->loadHTMLString("<p>Đánh giá tốt</p>");
    EXPECT_TRUE(web->isLoading());
    // Not even the start of the load is reported during loadHTMLString. A caller can finish its
    // own setup before the first callback arrives.
    EXPECT_TRUE(delegate->calls.empty());
    UIDriver::settle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"start", "finish 20"}));
    EXPECT_FALSE(web->isLoading());
}

TEST(UIKitGeometry, ConversionsFollowFramesAndScrollOffsets) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 64, 375, 603));
    auto note = std::make_shared<UITextView>(CGRectMake(10, 500, 355, 80));
    root->addSubview(scroll);
    scroll->addSubview(note);
    // The note lies at y 500 in the scroll view, which itself starts at y 64 in the root: 500 + 64
    // = 564. The x and the size are unchanged.
    EXPECT_EQ(note->convertRectToView(note->bounds(), root), CGRectMake(10, 564, 355, 80));
    scroll->setContentOffset({0, 200});
    // Scrolling by 200 moves the note up to 564 − 200 = 364. A null view means conversion to the
    // outermost coordinates, which here are those of the root.
    EXPECT_EQ(note->convertPointToView({0, 0}, nullptr), CGPointMake(10, 364));
    EXPECT_EQ(root->convertPointFromView({0, 0}, note), CGPointMake(10, 364));
    // The conversion back must take the same offsets off again, so the point found above returns
    // to the note's own origin.
    EXPECT_EQ(note->convertPointFromView({10, 364}, root), CGPointMake(0, 0));
}

TEST(UIKitGeometry, KeyboardFrameTextsAndUTF16Ranges) {
    EXPECT_EQ(NSStringFromCGRect(CGRectMake(0, 451, 375, 216)), "{{0, 451}, {375, 216}}");
    EXPECT_EQ(CGRectFromString("{{0, 451}, {375, 216.5}}"), CGRectMake(0, 451, 375, 216.5));
    // A text that cannot be parsed gives the zero rectangle, so a caller cannot tell it from a
    // real rectangle of zeros.
    EXPECT_EQ(CGRectFromString("garbage"), CGRectZero);
    // Lengths are counted in UTF-16 units, not bytes: "Đ", "ă" and "ậ" take several bytes each in
    // UTF-8 but count as one unit here, which gives 9.
    EXPECT_EQ(UTF16::length("Đăng nhập"), 9u);
    // The range starts after "Đăng" and the space, at unit 5, and covers the four units of "nhập".
    // A byte offset would cut the text in the wrong place.
    EXPECT_EQ(UTF16::replace("Đăng nhập", {5, 4}, "xuất"), "Đăng xuất");
    EXPECT_EQ(UTF16::rangeOf("Mã khách hàng: KH01", "KH01"), (NSRange{15, 4}));
    // A character outside the basic plane takes a surrogate pair, so one visible sign counts as
    // two units.
    EXPECT_EQ(UTF16::length("😀"), 2u);
}

TEST(UIKitScreens, ChildScreenAppearsWhenItsViewJoinsAShownScreen) {
    auto log = makeLog();
    auto parent = std::make_shared<RecordingScreen>("Map", log);
    showInWindow(parent);
    log->clear();
    auto form = std::make_shared<RecordingScreen>("Form", log);
    parent->addChildViewController(form);
    // Asking for the child's view loads it, and since the parent is already on screen, joining its
    // view tree is what makes the child appear. The parent logs nothing.
    parent->view()->addSubview(form->view());
    form->didMoveToParentViewController(parent);
    UIDriver::settle();
    EXPECT_EQ(*log, (std::vector<std::string>{"Form.didLoad", "Form.willAppear", "Form.didAppear"}));
    log->clear();
    // Here the view leaves before the link to the parent is cut, the other way round from the
    // removal in the earlier child test. Each disappearance callback must still run exactly once.
    form->willMoveToParentViewController(nullptr);
    form->view()->removeFromSuperview();
    form->removeFromParentViewController();
    UIDriver::settle();
    EXPECT_EQ(*log, (std::vector<std::string>{"Form.willDisappear", "Form.didDisappear"}));
}
