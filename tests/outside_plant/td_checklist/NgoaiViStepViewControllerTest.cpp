// The TD-point step screens on a navigation stack: what they show of their
// records, what going on writes, their titles by mode and step 11's end
// step by mode.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/registries/ShareData.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/NgoaiViStepViewController.h"
#include "platform/core/Dispatch.h"
#include "platform/driver/Driver.h"
#include "platform/location/Location.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIKit.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Stands for an end step in these tests.
class EndStepStandIn : public UIViewController {
public:
    explicit EndStepStandIn(std::string name) : name_(std::move(name)) {}
    std::string screenName() const override { return name_; }

private:
    std::string name_;
};

// A test sets the mode and the records first, opens a step with open(n), works its switches and
// leaves it with next(). What the step wrote is then looked up in the shared proxy, which outlives
// the screens.
class NgoaiViStepViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShareData::resetForTesting();
        registerNgoaiViStepScreens();
        for (const char* nib : {"KSNVStep12ViewController", "NgoaiViStep12ViewController"}) {
            std::string name = nib;
            ScreenFactory::registerNib(name, [name] { return std::make_shared<EndStepStandIn>(name); });
        }
        LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedWhenInUse);
        setMode("KSNV");
        // The proxy is reached through a shared instance, so records are emptied here to keep one
        // test's answers out of the next.
        ShareData::instance()->ngoaiViProxy()->clearAllData();
    }
    void TearDown() override {
        // The window is null when a test never opened a step, hence the check.
        if (window) window->setRootViewController(nullptr);
    }
    void setMode(const std::string& mode) {
        NSUserDefaults::standardUserDefaults().setString("type_checkList_ngoaivi", mode);
    }
    // Step n alone on a navigation stack.
    std::shared_ptr<NgoaiViStepViewController> open(int n) {
        // The screen name is built from the number, so open(8) loads "NgoaiViStep8ViewController".
        // If the loaded screen is of another type, the cast gives null.
        auto step = std::dynamic_pointer_cast<NgoaiViStepViewController>(
            ScreenFactory::loadNib("NgoaiViStep" + std::to_string(n) + "ViewController"));
        // Every call replaces the stack and the window but leaves the proxy's records alone. A
        // test that opens several steps must clear the records itself if it needs them fresh.
        navigation = UINavigationController::create(step);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        UIDriver::settle();
        return step;
    }
    // The press alone does not finish going on: the next screen is looked for after the clock has
    // moved and pending work has settled. Tests that need the moment in between call
    // nextButtonPressed() directly.
    void next(const std::shared_ptr<NgoaiViStepViewController>& step) {
        step->nextButtonPressed();
        Clock::advance(0.31);
        testenv::settle();
        UIDriver::settle();
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
};

}  // namespace

TEST_F(NgoaiViStepViewControllerTest, ACheckListOpenedFreshShowsEverySwitchOffAndGoingOnWritesZero) {
    auto holder = ShareData::instance()->ngoaiViProxy();
    for (int n = 1; n <= 11; ++n) {
        SCOPED_TRACE(n);
        auto step = open(n);
        for (const auto& item : step->definition().switches) {
            EXPECT_FALSE(step->switchNamed(item.outlet)->isOn()) << item.outlet;
            // An untouched field reads "" before going on and "0" afterwards, so a switch left off
            // is recorded as an answer and differs from a step never passed.
            EXPECT_EQ(holder->record(n)->text(item.field), "");
        }
        // A step may have no note box, so the pointer is checked first.
        if (step->gcTxt()) {
            EXPECT_EQ(step->gcTxt()->text(), "");
        }
        next(step);
        EXPECT_NE(navigation->topViewController(), step);
        for (const auto& item : step->definition().switches) EXPECT_EQ(holder->record(n)->text(item.field), "0");
        // An empty noteField means the step has no note. text() gives "" for an unset field too,
        // so hasValue() is what proves that an empty note was really stored.
        if (!step->definition().noteField.empty()) {
            EXPECT_TRUE(holder->record(n)->hasValue(step->definition().noteField));
            EXPECT_EQ(holder->record(n)->text(step->definition().noteField), "");
        }
    }
}

TEST_F(NgoaiViStepViewControllerTest, ALoadedRecordShowsItsOnesAndTheNoteGoesBackAsTyped) {
    auto holder = ShareData::instance()->ngoaiViProxy();
    holder->nvst8Record()->setText("nvst8_m", "1");
    // "1" is what turns a switch on. "true" leaves it off, and going on then writes the switch's
    // state over it, so nvst8_v ends as "0".
    holder->nvst8Record()->setText("nvst8_v", "true");
    holder->nvst8Record()->setText("nvst8_gc", "cũ");
    auto step = open(8);
    EXPECT_TRUE(step->switchNamed("mChk")->isOn());
    EXPECT_FALSE(step->switchNamed("vChk")->isOn());
    EXPECT_EQ(step->gcTxt()->text(), "cũ");
    step->gcTxt()->setText("Bổ sung 2 nắp");
    // With this the three fields cover each path: tt is switched on by hand and becomes "1", m was
    // loaded on and stays "1", and v was shown off and becomes "0".
    step->switchNamed("ttChk")->setOn(true);
    next(step);
    EXPECT_EQ(holder->nvst8Record()->text("nvst8_tt"), "1");
    EXPECT_EQ(holder->nvst8Record()->text("nvst8_m"), "1");
    EXPECT_EQ(holder->nvst8Record()->text("nvst8_v"), "0");
    EXPECT_EQ(holder->nvst8Record()->text("nvst8_gc"), "Bổ sung 2 nắp");
}

TEST_F(NgoaiViStepViewControllerTest, TitlesByMode) {
    struct Case {
        const char* mode;
        // Two modes share the survey title and one has the maintenance title; an unknown mode
        // leaves the title empty. The number in the title is that of the step opened below.
        const char* title;
    } cases[] = {{"KSNV", "Bước khảo sát 4"}, {"TaoCaKhaoSat", "Bước khảo sát 4"}, {"BTNV", "Bước bảo trì 4"},
                 {"XX", ""}};
    for (const auto& c : cases) {
        setMode(c.mode);
        EXPECT_EQ(open(4)->title(), c.title) << c.mode;
    }
}

TEST_F(NgoaiViStepViewControllerTest, StepElevenOpensTheEndStepOfTheMode) {
    struct Case {
        const char* mode;
        const char* end;  // "" nothing
    } cases[] = {{"KSNV", "KSNVStep12ViewController"},
                 {"TaoCaKhaoSat", "KSNVStep12ViewController"},
                 {"BTNV", "NgoaiViStep12ViewController"},
                 {"XX", ""}};
    auto holder = ShareData::instance()->ngoaiViProxy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        setMode(c.mode);
        // The earlier cases have written "0" to nvst11_thtd. Without clearing, the last case would
        // find that "0" where it expects "".
        holder->clearAllData();
        auto step = open(11);
        next(step);
        // The first character of "" is the terminator, so this is false just for the mode without
        // an end step.
        if (*c.end) {
            EXPECT_EQ(navigation->topViewController()->screenName(), c.end);
            EXPECT_EQ(holder->nvst11Record()->text("nvst11_thtd"), "0");
        } else {
            // With an unknown mode nothing is pushed and nothing is written: the step stays on top
            // and its field is still unset.
            EXPECT_EQ(navigation->topViewController(), step);
            EXPECT_EQ(holder->nvst11Record()->text("nvst11_thtd"), "");
        }
        // The buttons must work again in every mode, including the one where no screen was pushed;
        // otherwise the user would be stuck on the step. A left button need not exist.
        EXPECT_TRUE(step->navigationItem()->rightBarButtonItem()->isEnabled());
        EXPECT_TRUE(step->navigationItem()->leftBarButtonItem() == nullptr ||
                    step->navigationItem()->leftBarButtonItem()->isEnabled());
    }
}

TEST_F(NgoaiViStepViewControllerTest, TwoTapsPushOnceAndGoingBackAndOnShowsTheSameNextScreen) {
    auto step = open(2);
    step->nextButtonPressed();
    // The second tap comes before the clock moves, while the first is still under way. The stack
    // must end with two screens, step 2 and step 3, not three.
    step->nextButtonPressed();
    EXPECT_FALSE(step->navigationItem()->rightBarButtonItem()->isEnabled());
    Clock::advance(0.31);
    testenv::settle();
    UIDriver::settle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // The static cast relies on open(2) having loaded the step 2 class. That step holds its next
    // screen, which is how the test can compare it later.
    auto third = std::static_pointer_cast<NgoaiViStep2ViewController>(step)->ngoaiViStep3ViewController();
    ASSERT_TRUE(third);
    EXPECT_EQ(navigation->topViewController(), third);

    navigation->popViewControllerAnimated(false);
    UIDriver::settle();
    // The change is made after coming back, so this checks that going on a second time writes the
    // record again while showing the very same screen object.
    step->switchNamed("dthChk")->setOn(true);
    next(step);
    EXPECT_EQ(navigation->topViewController(), third);
    EXPECT_EQ(ShareData::instance()->ngoaiViProxy()->nvst2Record()->text("nvst2_dth"), "1");
}

TEST_F(NgoaiViStepViewControllerTest, TheKeyboardGetsRoomOnTheScrollingSteps) {
    auto step = open(8);
    // The frame reaches from y 451 down to 667 and is 216 high. The bottom inset becomes that
    // height, and hiding the keyboard sets all four insets back to zero.
    NSNotificationCenter::defaultCenter().postNotificationName(
        UIKeyboardDidShowNotification, {},
        {{UIKeyboardFrameEndUserInfoKey, NSStringFromCGRect(CGRectMake(0, 451, 375, 216))}});
    EXPECT_EQ(step->scrollView()->contentInset().bottom, 216);
    NSNotificationCenter::defaultCenter().postNotificationName(UIKeyboardWillHideNotification);
    EXPECT_EQ(step->scrollView()->contentInset(), (UIEdgeInsets{0, 0, 0, 0}));
}
