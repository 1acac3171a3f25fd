// One send as a person meets it while its answer is slow: the table driver
// every send's fixture uses for its rows.
//
// While the answer is held (a file-storage token before any photograph, say):
// the send is one submission, its progress overlay covers the screen, the
// side menu (swipe and button) stays shut, a push
// banner tapped through the shell waits, and a second start of the same send
// sends nothing. Every way out is refused by the driver, naming the
// submission: the back button, a tap beside a popup on top, each button of
// the screen and of its navigation bar, a marker of a map on show; none of
// them sends or asks anything. Once the answer is released: the outcome is shown from the
// top-most screen, the submission lasts until it is answered, then the menu
// opens and the held banner opens. No overlay is left under the outcome, nor
// anywhere once it was answered. A send whose outcome is a screen it opens
// ends with that screen on show.
//
// A fixture adds a row in a few lines:
//
//     testenv::SubmissionRow row;
//     row.name = "cabinet with a photograph";
//     row.heldPath = op("BTNV_UpdateCheckListData");   // the answer kept back
//     row.send = [&] { ... the person's taps up to the confirmation ... };
//     row.sendAgain = [&] { ... the same button, kept row or marker ... };
//     row.outcome = "Đã lưu tủ.";                      // the alert's message
//     testenv::expectOneSubmission({backend, driver, *container}, row);
//
// The shell's application object runs for the row: its push registration
// and its handling of a tapped notification are the real ones.
#pragma once

#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/controls/Submission.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/records/NotificationRecords.h"
#include "foundation/records/UserRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/UserProxy.h"
#include "foundation/requests/TransfersInFlight.h"
#include "foundation/photos/UploadImageVaultrixProxy.h"
#include "platform/ui/Device.h"
#include "foundation/registries/Settings.h"
#include "platform/core/Dispatch.h"
#include "platform/driver/Driver.h"
#include "platform/driver/DriverViews.h"
#include "platform/maps/GMSMapView.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/notifications/UserNotifications.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UINavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/NotificationListScreen.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/PushPayloads.h"
#include "tests/support/SideMenuChecks.h"
#include "tests/support/TestEnvironment.h"

namespace testenv {

struct SubmissionRow {
    std::string name;
    // The decoded path whose answer is held (the document after the
    // photographs, say).
    std::string heldPath;
    // The person's taps that confirm the send; the held request goes out.
    std::function<void()> send;
    // A second start of the same send while it runs (button, kept row,
    // marker).
    std::function<void()> sendAgain;
    // The message of the outcome alert shown once the answer is released.
    std::string outcome;
    // Instead of an alert, the screen a send leads on to as its outcome (the
    // first step of a survey, a done screen): true once it is on show.
    // Nothing is there to answer: the submission has ended with it.
    std::function<bool()> opens;
    // The outcome alert's button to answer it with ("" for its first).
    std::string button;
    // Optional: what the answered outcome left behind (screen, store).
    std::function<void()> afterOutcome;
};

// A send held at one of its requests, then answered: the rows of the end
// steps' tables (a photograph out then refused, the post out then accepted).
struct HeldSendCase {
    const char* name;
    std::string held;  // the request whose answer is kept back
    std::string code, message;
    bool leaves;  // the step is left (or the kept row gone) once the outcome was answered
    friend void PrintTo(const HeldSendCase& c, std::ostream* out) { *out << c.name; }
};

// An answer of the service that leaves its message empty, or gives its
// "(null)": the outcome reads as what happened, as its sender tells it (the
// sender's success text, else the plain one; the service's refusal with its
// code), never as no answer and never as an empty box.
struct UnsaidAnswerCase {
    const char* name;
    std::string code, message;
    // The outcome's message.
    std::string shown;
    // A success: the step is left (the kept row gone) once it was answered.
    bool accepted;
    friend void PrintTo(const UnsaidAnswerCase& c, std::ostream* out) { *out << c.name; }
};

// The rows every sender's table of such answers has: two successes, two
// refusals of the code `refusalCode`.
inline std::vector<UnsaidAnswerCase> unsaidAnswers(const std::string& refusalCode = "5",
                                                   const std::string& successText = Submission::kPlainSuccess) {
    const std::string refused = "Dịch vụ từ chối yêu cầu (mã " + refusalCode + ").";
    return {
        {"success without a message", "0", "", successText, true},
        {"success whose message is null", "0", "(null)", successText, true},
        {"refusal without a message", refusalCode, "", refused, false},
        {"refusal whose message is null", refusalCode, "(null)", refused, false},
    };
}
// Only the successes (a sender whose refusals say nothing of the answer).
inline std::vector<UnsaidAnswerCase> unsaidSuccesses(const std::string& successText = Submission::kPlainSuccess) {
    auto rows = unsaidAnswers("5", successText);
    rows.resize(2);
    return rows;
}
inline std::string unsaidAnswerName(const ::testing::TestParamInfo<UnsaidAnswerCase>& info) {
    return caseName(info.param.name);
}

// A send answered by the service, with or without photographs going first:
// the rows of the one-step screens' tables.
struct AnsweredSendCase {
    const char* name;
    bool photographs;  // photographs go before the document
    std::string code, message;
};

struct SubmissionStage {
    FakeBackend& backend;
    UIDriver& driver;
    SideMenuContainer& container;
};

// The screen stack inside the side menu's container, as the shell shows it,
// made the window's root; the caller lets it appear.
inline std::shared_ptr<SideMenuContainer> putInSideMenu(UIWindow& window,
                                                        const std::shared_ptr<UINavigationController>& navigation) {
    auto container = SideMenuContainer::containerWithCenterViewController(navigation, std::make_shared<UIViewController>());
    window.setRootViewController(container);
    return container;
}

// A row sent by a button that acts 0.3 s after its press: the person's tap,
// and as the second start its action pressed again, each followed by the
// device's clock moved past that moment.
inline void sendByDelayedButton(SubmissionRow& row, UIDriver& driver, const std::string& button,
                                std::function<void()> pressAgain) {
    row.send = [&driver, button] {
        ASSERT_TRUE(driver.tap(button));
        Clock::advance(0.4);
    };
    row.sendAgain = [pressAgain = std::move(pressAgain)] {
        pressAgain();
        Clock::advance(0.4);
        drain();
    };
}

// The row of a held-send case: sent by the person's tap on `button`,
// started again by `pressAgain` (the same button's action, say).
inline SubmissionRow heldSendRow(const HeldSendCase& c, UIDriver& driver, const std::string& button,
                                 std::function<void()> pressAgain) {
    SubmissionRow row;
    row.name = c.name;
    row.heldPath = c.held;
    row.outcome = c.message;
    row.send = [&driver, button] { ASSERT_TRUE(driver.tap(button)); };
    row.sendAgain = std::move(pressAgain);
    return row;
}

// The shell's application object as the push delegate, with a notification
// list that records what a tapped banner opens.
class TappedBanner {
public:
    TappedBanner() : opened_(std::make_shared<std::vector<std::string>>()) {
        auto opened = opened_;
        ScreenFactory::registerNib("NotificationViewController", [opened] {
            return std::make_shared<RecordingList>(opened);
        });
        app_ = std::make_shared<AppDelegate>();
        app_->registerPushNotification(UIApplication::sharedApplication());
    }
    ~TappedBanner() { UNUserNotificationCenter::currentNotificationCenter().setDelegate({}); }

    // A push arrives in front and the person taps its banner.
    void tap(const std::string& id) { tapPushBanner(checklistPush(id)); }
    const std::vector<std::string>& opened() const { return *opened_; }
    AppDelegate& app() { return *app_; }

private:
    class RecordingList : public UIViewController, public NotificationListScreen {
    public:
        explicit RecordingList(std::shared_ptr<std::vector<std::string>> opened) : opened_(std::move(opened)) {}
        void updateStatusAndShowDetailNoti(const std::shared_ptr<UIViewController>&,
                                           const std::shared_ptr<NotificationModel>& record,
                                           std::function<void(const std::shared_ptr<NotificationModel>&)>) override {
            opened_->push_back(record ? record->notification_id() : "");
        }
        std::string screenName() const override { return "NotificationViewController"; }

    private:
        std::shared_ptr<std::vector<std::string>> opened_;
    };

    std::shared_ptr<std::vector<std::string>> opened_;
    std::shared_ptr<AppDelegate> app_;
};

// A progress overlay (not a text notice) is on show.
inline bool progressOverlayShown() {
    for (const auto& hud : ProgressHUD::visibleHUDs())
        if (hud->isShown() && hud->mode() != ProgressHUDModeText) return true;
    return false;
}

// The screen a send started from, as a person sees it while its answer is
// out: the popup on top, else the visible screen.
inline std::shared_ptr<UIViewController> sendingScreen(UIDriver& driver) {
    if (auto popup = PopupPresenter::topPopup()) return popup;
    return driver.visibleController();
}

// The send's progress overlay covers the screen that sent (the list whose
// row went, the step, the popup), never an alert nor a screen that left.
inline void expectOverlayOnSender(const std::shared_ptr<UIViewController>& sender, const std::string& when) {
    ASSERT_TRUE(sender && sender->isViewLoaded()) << when;
    // The screen's view, and a panel it lays over itself under its
    // navigation bar (the panel that sends).
    std::vector<std::shared_ptr<UIView>> views{sender->view()};
    for (const auto& over : DriverViews::viewsOverNavigation(sender)) views.push_back(over);
    bool covers = false;
    for (const auto& hud : ProgressHUD::visibleHUDs()) {
        auto on = hud->superview();
        if (!hud->isShown() || hud->mode() == ProgressHUDModeText || !on) continue;
        for (const auto& view : views)
            if (on == view || on->isDescendantOfView(view)) covers = true;
    }
    EXPECT_TRUE(covers) << when << ": the overlay is on the view of " << DriverViews::controllerLabel(sender);
}

// What the check on coming back to the front says without a network.
inline constexpr const char* kNoNetworkOnReturn = "Có lỗi xảy ra.\nVui lòng kiểm tra kết nối mạng và thử lại!";

// The phone is taken out again while the network is away: the application's
// check on coming back shows its alert (true when it is on top).
inline bool comeBackWithoutNetwork(TappedBanner& banner, UIDriver& driver) {
    auto before = Reachability::status();
    Reachability::setStatus(NotReachable);
    banner.app().applicationDidBecomeActive(UIApplication::sharedApplication());
    Reachability::setStatus(before);
    drain();
    auto alert = driver.topAlert();
    return alert && alert->message == kNoNetworkOnReturn;
}

inline FakeResponse envelopeAnswer(const std::string& code, const std::string& message);
inline FakeResponse signInAccepted();

// The path of the main service's address, after its host.
inline std::string mainServiceBasePath() {
    std::string base = Settings::get(SettingKey::mainServiceBaseUrl);
    auto scheme = base.find("://");
    auto path = base.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return path == std::string::npos ? "" : base.substr(path);
}
// The path of an operation of the main web service, as the back end sees it.
inline std::string mainServicePath(const std::string& operation) {
    std::string prefix = mainServiceBasePath();
    if (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    return prefix + "/" + operation;
}

// The main service's address moved to `service`, its path kept.
inline std::string mainServiceAt(const FakeBackend& service) { return service.baseUrl() + mainServiceBasePath(); }

// The two-hour session probe sent to `ownBase` (nothing else goes there),
// answered "session lost": its prompt shows.
inline void probeThrough(const std::string& ownBase, TappedBanner& banner, UIDriver& driver) {
    std::string base = Settings::get(SettingKey::mainServiceBaseUrl);
    Settings::set(SettingKey::mainServiceBaseUrl, ownBase);
    banner.app().getMenu();
    Settings::set(SettingKey::mainServiceBaseUrl, base);
    ASSERT_TRUE(pumpUntil([&] {
        auto alert = driver.topAlert();
        return alert && alert->buttons == std::vector<std::string>{"Huỷ", "Thử Lại"};
    })) << "the probe's prompt shows";
}

// The two-hour session probe, answered "session lost" by a service of its
// own, then "Thử Lại" on its prompt signs in again there: neither is the
// send's.
inline void sessionProbeLost(TappedBanner& banner, UIDriver& driver) {
    FakeBackend service;
    service.on("GET", mainServicePath("GetMenuByUserRight"), envelopeAnswer("3", "Phiên đăng nhập hết hạn"));
    service.on("POST", mainServicePath("Login"), signInAccepted());
    std::string base = Settings::get(SettingKey::mainServiceBaseUrl);
    // Only these two requests go there: the address is read as each starts.
    auto ownBase = mainServiceAt(service);
    ASSERT_NO_FATAL_FAILURE(probeThrough(ownBase, banner, driver));
    Settings::set(SettingKey::mainServiceBaseUrl, ownBase);
    bool pressed = static_cast<bool>(driver.pressAlertButton("Thử Lại"));
    Settings::set(SettingKey::mainServiceBaseUrl, base);
    ASSERT_TRUE(pressed);
    ASSERT_TRUE(pumpUntil([&] { return service.requestsTo("POST", mainServicePath("Login")).size() == 1u; }));
    ASSERT_TRUE(pumpUntil([] { return TransfersInFlight::count() <= 1; })) << "the sign-in again was answered";
    drain();
}

inline void expectNoWayOut(UIDriver& driver);

// An alert the send did not raise was answered: the send goes on as it was,
// under its overlay on the screen that sent, behind its gate: every way out
// is still refused, a second start sends nothing, the held banner waits.
inline void expectSendGoesOn(const SubmissionStage& stage, const SubmissionRow& row,
                             const std::shared_ptr<UIViewController>& sender, const TappedBanner& banner,
                             const std::string& answered) {
    SCOPED_TRACE("after " + answered);
    EXPECT_TRUE(Submission::isRunning()) << "answering it ends nothing";
    EXPECT_FALSE(stage.driver.topAlert()) << "nothing more is asked";
    EXPECT_TRUE(progressOverlayShown()) << "the overlay is back as it was";
    expectOverlayOnSender(sender, "after " + answered);
    expectSideMenuShut(stage.driver, stage.container, "a send's answer is still out");
    size_t sentBefore = stage.backend.requestCount();
    auto startedBefore = TransfersInFlight::mark();
    row.sendAgain();
    drain();
    expectNoWayOut(stage.driver);
    drain();
    EXPECT_EQ(TransfersInFlight::countSince(startedBefore), 0u) << "nothing more is sent";
    EXPECT_EQ(stage.backend.requestCount(), sentBefore) << "nothing more is sent";
    EXPECT_FALSE(stage.driver.topAlert()) << "nothing more is asked";
    EXPECT_TRUE(banner.opened().empty()) << "the held banner still waits";
}

// Every way out a person has while a submission's answer is held: each is
// refused by the driver, and the refusal names the submission.
inline void expectNoWayOut(UIDriver& driver) {
    SCOPED_TRACE("the ways out while the answer is held");
    size_t tried = 0;
    auto expectRefused = [&tried](const DriverResult& result, const std::string& what) {
        ++tried;
        expectRefusedBySubmission(result, what);
    };
    auto visible = driver.visibleController();
    auto navigation = visible ? visible->navigationController() : nullptr;
    if (navigation && !navigation->isNavigationBarHidden() && navigation->viewControllers().size() > 1 &&
        navigation->topViewController() == visible)
        expectRefused(driver.tapBackButton(), "the back button");
    auto popup = PopupPresenter::topPopup();
    if (popup) expectRefused(driver.tapPopupBackground(), "a tap beside the popup");
    std::vector<std::shared_ptr<UIView>> roots;
    if (popup && popup->isViewLoaded()) {
        roots.push_back(popup->view());
    } else if (visible && visible->isViewLoaded()) {
        roots.push_back(visible->view());
        for (const auto& over : DriverViews::viewsOverNavigation(visible)) roots.push_back(over);
    }
    std::vector<std::shared_ptr<UIView>> views;
    for (const auto& root : roots) DriverViews::collect(root, views);
    for (const auto& view : views)
        if (auto button = std::dynamic_pointer_cast<UIButton>(view))
            expectRefused(driver.tapView(button), DriverViews::describeView(button));
    if (navigation && visible) {
        auto items = visible->navigationItem()->leftBarButtonItems();
        for (const auto& item : visible->navigationItem()->rightBarButtonItems()) items.push_back(item);
        for (const auto& item : items) {
            if (!item) continue;
            std::string name = !item->outletName().empty() ? item->outletName()
                               : !item->title().empty()     ? item->title()
                                                            : item->accessibilityLabel();
            if (!name.empty()) expectRefused(driver.tap(name), "the bar button " + name);
        }
    }
    if (auto map = driver.visibleMap(); map && !map->markers().empty())
        expectRefused(driver.tapMarker("#0"), "a marker");
    // Nothing found to try is no screen held shut: what is on show is not
    // the sender (an alert on top, a screen that replaced it).
    if (tried == 0) {
        auto top = UIApplication::sharedApplication().topMostViewController();
        ADD_FAILURE() << "no way out was found to try on " << (top ? DriverViews::controllerLabel(top) : "nothing");
    }
}

inline void expectOneSubmission(const SubmissionStage& stage, const SubmissionRow& row) {
    SCOPED_TRACE(row.name);
    TappedBanner banner;
    auto held = stage.backend.hold(row.heldPath);
    row.send();
    ASSERT_TRUE(held.waitForArrival()) << "the send reaches " << row.heldPath;
    // Not settle(): the held request stays in flight.
    drain();
    auto sender = stage.driver.visibleController();

    EXPECT_TRUE(Submission::isRunning());
    EXPECT_TRUE(progressOverlayShown()) << "the overlay covers the screen while the answer is out";
    // The overlays that covered the send: none is left under its outcome.
    std::vector<std::weak_ptr<ProgressHUD>> covering;
    for (const auto& hud : ProgressHUD::visibleHUDs()) covering.push_back(hud);
    expectSideMenuShut(stage.driver, stage.container, "the answer is held");
    banner.tap("n-held");
    drain();
    EXPECT_TRUE(banner.opened().empty()) << "a tapped banner waits for the outcome";
    // A load the screen started before (a stored photograph shown) is let
    // arrive first: only the held send may still be on its way. The screen
    // is read first, as a person sees it: the rows on show are made, and
    // the photographs they show asked for, before anything is counted.
    stage.driver.names();
    EXPECT_TRUE(pumpUntil([] { return TransfersInFlight::count() <= 1; })) << "only the held send is still on its way";
    size_t sentBefore = stage.backend.requestCount();
    auto startedBefore = TransfersInFlight::mark();
    row.sendAgain();
    drain();
    // A request counts from its start until its answer is handled, and the
    // back end records it on arrival: together they see one still on its way.
    EXPECT_EQ(TransfersInFlight::countSince(startedBefore), 0u) << "a second start sends nothing";
    EXPECT_EQ(stage.backend.requestCount(), sentBefore) << "a second start sends nothing";
    EXPECT_FALSE(stage.driver.topAlert()) << "a second start asks nothing";
    auto screenBefore = UIApplication::sharedApplication().topMostViewController();
    EXPECT_EQ(stage.driver.visibleController(), sender) << "the ways out are tried on the screen that sent";
    expectNoWayOut(stage.driver);
    drain();
    EXPECT_EQ(TransfersInFlight::countSince(startedBefore), 0u) << "no way out sends anything";
    EXPECT_EQ(stage.backend.requestCount(), sentBefore) << "no way out sends anything";
    EXPECT_FALSE(stage.driver.topAlert()) << "no way out asks anything";
    EXPECT_EQ(UIApplication::sharedApplication().topMostViewController(), screenBefore) << "no way out leaves";

    // Alerts the send did not raise, shown while its answer is out: each is
    // answered on its own and ends nothing.
    auto sending = sendingScreen(stage.driver);
    expectOverlayOnSender(sending, "the answer is held");
    ASSERT_TRUE(comeBackWithoutNetwork(banner, stage.driver)) << "the check on coming back shows its alert";
    EXPECT_TRUE(Submission::isRunning()) << "an alert the send did not raise is not its outcome";
    ASSERT_TRUE(stage.driver.pressAlertButton("Đồng ý"));
    drain();
    expectSendGoesOn(stage, row, sending, banner, "the check on coming back");
    sessionProbeLost(banner, stage.driver);
    expectSendGoesOn(stage, row, sending, banner, "the session probe's prompt");

    auto top = UIApplication::sharedApplication().topMostViewController();
    // The answer comes while such an alert is on top: the send's outcome
    // shows after it, never in its place nor dropped.
    bool besideUp = !row.opens && comeBackWithoutNetwork(banner, stage.driver);
    held.release();
    if (besideUp) {
        ASSERT_TRUE(pumpUntil([] { return TransfersInFlight::count() == 0; })) << "the answer is handled";
        drain();
        auto alert = stage.driver.topAlert();
        ASSERT_TRUE(alert && alert->message == kNoNetworkOnReturn) << "the alert on top is answered first";
        EXPECT_TRUE(Submission::isRunning());
        ASSERT_TRUE(stage.driver.pressAlertButton("Đồng ý"));
    }
    if (row.opens) {
        ASSERT_TRUE(pumpUntil(row.opens)) << "the outcome's screen opens";
    } else {
        ASSERT_TRUE(pumpUntil([&] {
            auto alert = stage.driver.topAlert();
            return alert && alert->message == row.outcome;
        })) << "the outcome \"" << row.outcome << "\" is shown";
        for (const auto& hud : covering) {
            auto left = hud.lock();
            EXPECT_FALSE(left && left->isShown() && left->superview()) << "the send's overlay is left under the outcome";
        }
    }
    auto shown = UIApplication::sharedApplication().topMostViewController();
    ASSERT_TRUE(shown);
    // A screen pushed onto the sender's own navigation is not presented;
    // an alert or a presented screen comes from the top-most screen.
    if (!row.opens || shown->presentingViewController()) {
        EXPECT_EQ(shown->presentingViewController(), top) << "the outcome is shown from the top-most screen";
    }
    EXPECT_EQ(held.arrived(), 1u) << "sent once";
    if (!row.opens) {
        EXPECT_TRUE(Submission::isRunning()) << "the submission lasts until its outcome is answered";
        EXPECT_TRUE(banner.opened().empty());
        auto alert = stage.driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_TRUE(stage.driver.pressAlertButton(row.button.empty() ? alert->buttons.front() : row.button));
    }
    settle();
    if (row.opens) {
        EXPECT_FALSE(stage.driver.topAlert()) << "a send that leads on asks nothing";
    }
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty()) << "no overlay remains once the outcome was answered";
    expectSideMenuOpens(stage.driver, stage.container, "the outcome was answered");
    EXPECT_TRUE(pumpUntil([&] { return !banner.opened().empty(); })) << "the held banner opens";
    if (!banner.opened().empty()) {
        EXPECT_EQ(banner.opened().front(), "n-held");
    }
    if (row.afterOutcome) row.afterOutcome();
}

// One alert of a send's outcome: its message and the button that answers it
// ("" for its first).
struct ShownOutcome {
    std::string message;
    std::string button;
};

// The answers every send meets, by name: a service's answer the send reads
// as a success ("success", code "0"), a refusal with its message, the same
// with an empty message, HTTP 500, a dropped connection, the code "3" of a
// lost session and a page that is not the service's envelope.
struct SendAnswer {
    const char* name;
    FakeResponse answer;
    // What the send shows, one alert after another.
    std::vector<ShownOutcome> outcomes;
    friend void PrintTo(const SendAnswer& c, std::ostream* out) { *out << c.name; }
};

// An answer's case as a test's name: the words of its name run together
// ("session lost" as SessionLost, "HTTP 500" as HTTP500).
inline std::string sendAnswerName(const ::testing::TestParamInfo<SendAnswer>& info) {
    std::string name;
    bool wordStarts = true;
    for (const char* c = info.param.name; *c; ++c) {
        auto ch = static_cast<unsigned char>(*c);
        if (!std::isalnum(ch)) {
            wordStarts = true;
            continue;
        }
        name += wordStarts ? static_cast<char>(std::toupper(ch)) : *c;
        wordStarts = false;
    }
    return name;
}

inline FakeResponse envelopeAnswer(const std::string& code, const std::string& message) {
    return FakeResponse::json(FakeBackend::envelope(code, message));
}
// The main web service's answer to a sign-in it accepts ("Thử Lại" of the
// re-sign-in prompt).
inline FakeResponse signInAccepted() {
    return FakeResponse::json(FakeBackend::envelope("0", "", R"({"Token": "t", "Username": "nv.an"})"));
}
inline FakeResponse pageWithoutEnvelope() {
    return FakeResponse::text("<html><body>Đăng nhập</body></html>", 200, "text/html");
}

// The alert on top says `title` / `message`, with the buttons `buttons`.
inline void expectAlertSaying(UIDriver& driver, const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons) {
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert) << "\"" << message << "\" is shown";
    EXPECT_EQ(alert->title, title);
    EXPECT_EQ(alert->message, message);
    EXPECT_EQ(alert->buttons, buttons);
}

// Waits for the alert that says `message` to be on top, `when` telling when
// it should show; it stands over no other alert.
inline void expectAlertOnTopAlone(UIDriver& driver, const std::string& message, const std::string& when = "") {
    ASSERT_TRUE(pumpUntil([&] {
        auto alert = driver.topAlert();
        return alert && alert->message == message;
    })) << "the outcome \"" << message << "\" is shown" << when
        << (driver.topAlert() ? ", not \"" + driver.topAlert()->message + "\"" : std::string());
    auto shown = UIApplication::sharedApplication().topMostViewController();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(std::dynamic_pointer_cast<UIAlertController>(shown->presentingViewController()))
        << "one alert at a time: \"" << message << "\" is not over another";
}

// A send held at `heldPath`, then answered (the path's scripted answer goes
// out on release): its outcome shows as the alerts `outcomes`, one at a
// time and never one over another, from the top-most screen; the
// submission lasts until the last is answered, and a banner tapped while
// the answer was out opens only after it.
inline void expectOutcomesInTurn(const SubmissionStage& stage, const std::string& heldPath,
                                 const std::function<void()>& send, const std::vector<ShownOutcome>& outcomes) {
    TappedBanner banner;
    auto held = stage.backend.hold(heldPath);
    // A sign-in again that an outcome's "Thử Lại" sends is held too: it is
    // part of the send, under the send's overlay.
    std::optional<FakeBackend::Held> signIn;
    signIn.emplace(stage.backend.hold(mainServicePath("Login")));
    send();
    ASSERT_TRUE(held.waitForArrival()) << "the send reaches " << heldPath;
    drain();
    ASSERT_TRUE(Submission::isRunning()) << "the send is a submission";
    auto sending = sendingScreen(stage.driver);
    expectOverlayOnSender(sending, "its answer is held");
    banner.tap("n-held");
    drain();
    held.release();
    for (const auto& outcome : outcomes) {
        ASSERT_NO_FATAL_FAILURE(expectAlertOnTopAlone(stage.driver, outcome.message));
        EXPECT_TRUE(Submission::isRunning()) << "the submission lasts until \"" << outcome.message << "\" is answered";
        EXPECT_TRUE(banner.opened().empty()) << "the banner waits while \"" << outcome.message << "\" is on show";
        auto alert = stage.driver.topAlert();
        ASSERT_TRUE(alert);
        ASSERT_TRUE(stage.driver.pressAlertButton(outcome.button.empty() ? alert->buttons.front() : outcome.button));
        drain();
        if (signIn && outcome.button == "Thử Lại") {
            SCOPED_TRACE("the sign-in again is held");
            ASSERT_TRUE(signIn->waitForArrival()) << "\"Thử Lại\" signs in again";
            drain();
            EXPECT_TRUE(Submission::isRunning()) << "the sign-in again is part of the send";
            EXPECT_FALSE(stage.driver.topAlert());
            expectOverlayOnSender(sending, "the sign-in again is out");
            signIn->release();
            signIn.reset();
            drain();
        }
    }
    if (signIn) signIn->release();
    settle();
    EXPECT_EQ(held.arrived(), 1u) << "sent once";
    EXPECT_FALSE(Submission::isRunning()) << "the last outcome was answered";
    EXPECT_TRUE(pumpUntil([&] { return !banner.opened().empty(); })) << "the held banner opens";
    if (!stage.driver.topAlert()) return;
    ADD_FAILURE() << "nothing more is shown, but \"" << stage.driver.topAlert()->message << "\" is";
}


// A sign-in screen the application can bring back: it shows and sends
// nothing by itself.
class StandInSignInScreen : public UIViewController {
public:
    std::string screenName() const override { return "LoginViewController"; }
};

// The main web service's answer to a sign-in again ("Thử Lại") that finds
// the session lost once more.
inline FakeResponse signInSessionLost() { return envelopeAnswer("3", "Hết phiên làm việc"); }

// The ways a person gives up a session lost during a send, as the alerts
// they answer: "Huỷ" on the prompt, or "Thử Lại" three times refused, then
// "Đồng ý" (the sign-in again scripted by the caller).
inline std::vector<ShownOutcome> givenUpByCancel(const std::string& prompt) { return {{prompt, "Huỷ"}}; }

// A send answered "session lost" while a tapped banner waits for it, the
// session then given up by answering `givingUp` in turn (an alert whose
// message is "" is answered whatever it says): the send's overlay covers the
// screen that sent while its answer is out; the sign-in screen is on top
// and stays there, the submission is over, nothing of the banner opened
// (its notification is not marked seen) and no alert is left.
inline void expectSessionGivenUp(const SubmissionStage& stage, const std::string& heldPath,
                                 const std::function<void()>& send, const std::vector<ShownOutcome>& givingUp) {
    // What the sign-in screen itself asks (its version check) is not this
    // check's: a stand-in that asks nothing.
    ScreenFactory::registerStoryboardScreen("MainStoryboard", "LoginViewController",
                                            [] { return std::make_shared<StandInSignInScreen>(); });
    // Each row starts with someone signed in, as after the sign-in screen
    // (an earlier row gave its session up).
    SignInSession::began();
    TappedBanner banner;
    auto held = stage.backend.hold(heldPath);
    send();
    ASSERT_TRUE(held.waitForArrival()) << "the send reaches " << heldPath;
    drain();
    ASSERT_TRUE(Submission::isRunning()) << "the send is a submission";
    expectOverlayOnSender(sendingScreen(stage.driver), "its answer is held");
    banner.tap("n-held");
    drain();
    held.release();
    for (const auto& step : givingUp) {
        ASSERT_TRUE(pumpUntil([&] {
            auto alert = stage.driver.topAlert();
            return alert && (step.message.empty() || alert->message == step.message);
        })) << "\"" << step.message << "\" is shown"
            << (stage.driver.topAlert() ? ", not \"" + stage.driver.topAlert()->message + "\"" : std::string());
        ASSERT_TRUE(stage.driver.pressAlertButton(step.button));
        drain();
    }
    settle();
    Clock::advance(1);
    settle();
    EXPECT_FALSE(Submission::isRunning()) << "the session given up ends the send";
    auto top = UIApplication::sharedApplication().topMostViewController();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->screenName(), "LoginViewController") << "the sign-in screen is on top, not "
                                                         << DriverViews::controllerLabel(top);
    EXPECT_FALSE(stage.driver.topAlert()) << "nothing more is asked, but \""
                                          << (stage.driver.topAlert() ? stage.driver.topAlert()->message : "") << "\"";
    EXPECT_TRUE(banner.opened().empty()) << "the banner of the ended session opens nothing";
}

// The sign-in form as a person uses it: a name field that takes typing and
// a button; what the button does with the typed name is the screen's own.
class SignInFormScreen : public UIViewController {
public:
    std::string screenName() const override { return "LoginViewController"; }
    void viewDidLoad() override {
        auto field = std::make_shared<UITextField>(CGRectMake(20, 120, 280, 40));
        field->setOutletName("txt_userName");
        view()->addSubview(field);
        auto button = UIButton::buttonWithType(UIButtonTypeSystem);
        button->setFrame(CGRectMake(20, 200, 280, 44));
        button->setTitle("Đăng nhập");
        button->setOutletName("btn_login");
        std::weak_ptr<UIViewController> weak = shared_from_this();
        std::weak_ptr<UITextField> name = field;
        button->addTarget(
            [weak, name] {
                auto typed = name.lock();
                if (auto self = std::static_pointer_cast<SignInFormScreen>(weak.lock()))
                    self->signIn(typed ? typed->text() : "");
            },
            UIControlEventTouchUpInside);
        view()->addSubview(button);
    }

protected:
    virtual void signIn(const std::string& account) = 0;
    // Signed in: the screen closes, as the application's does.
    void close() {
        if (presentingViewController()) dismissViewControllerAnimated(true);
    }
};

// A sign-in screen whose button signs in as the typed account (the session
// begins and the screen closes, as the application's does on an accepted
// sign-in).
class TypingSignInScreen : public SignInFormScreen {
protected:
    void signIn(const std::string& account) override {
        SignInSession::began(account);
        close();
    }
};

// The main web service's answer to a sign-in of `account` it accepts, with
// the session cookie `session` of its own.
inline FakeResponse signInAcceptedFor(const std::string& account, const std::string& session) {
    return FakeResponse::json(FakeBackend::envelope("0", "", R"({"Token": "t", "Username": ")" + account + R"("})"))
        .withHeader("Set-Cookie", "ASP.NET_SessionId=" + session + "; path=/");
}

// A sign-in screen that signs in through the service: "Login" with the
// typed name; accepted, the session begins for the account the service
// answered for, and the screen closes.
class AccountSignInScreen : public SignInFormScreen {
protected:
    void signIn(const std::string& account) override {
        std::weak_ptr<UIViewController> weak = shared_from_this();
        ShareData::instance()->userProxy()->doLogin(
            account, "pw", UIDevice::currentDevice().identifierForVendor(),
            [weak](std::shared_ptr<UserRecord> record, const std::string& code, const std::string&) {
                if (code != "0" || !record) return;
                SignInSession::began(record->userName());
                ShareData::instance()->setCurrentUser(record);
                if (auto self = std::static_pointer_cast<AccountSignInScreen>(weak.lock())) self->close();
            },
            [](const NSError&) {});
    }
};

inline void sessionProbeGivenUp(TappedBanner& banner, UIDriver& driver);
inline void expectASendAgainAfterTheSignIn(const SubmissionStage& stage, const SubmissionRow& row);

// A sign-in screen is the one on top.
inline bool signInOnTop() {
    auto top = UIApplication::sharedApplication().topMostViewController();
    return top && top->screenName() == "LoginViewController";
}

// `row` sent and held at its `held` request, a banner tapped meanwhile;
// then the person gives the session up ("Huỷ" on the probe's prompt) and
// the sign-in screen comes, the send still out.
inline void sendThenGiveUpTheSession(const SubmissionStage& stage, const SubmissionRow& row, FakeBackend::Held& held,
                                     TappedBanner& banner) {
    row.send();
    ASSERT_TRUE(held.waitForArrival()) << "the send reaches " << row.heldPath;
    drain();
    ASSERT_TRUE(Submission::isRunning()) << "the send is a submission";
    banner.tap("n-held");
    drain();
    ASSERT_NO_FATAL_FAILURE(sessionProbeGivenUp(banner, stage.driver));
    ASSERT_TRUE(signInOnTop()) << "the sign-in screen comes";
}

// The send's outcome `row.outcome` alone on top once the sign-in screen
// has gone; answered with `row.button` (its first when ""), it is gone and
// does not come again.
inline void answerOutcomeShownOnce(const SubmissionStage& stage, const SubmissionRow& row) {
    ASSERT_NO_FATAL_FAILURE(expectAlertOnTopAlone(stage.driver, row.outcome, " after the sign-in"));
    auto alert = stage.driver.topAlert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(stage.driver.pressAlertButton(row.button.empty() ? alert->buttons.front() : row.button));
    settle();
    EXPECT_FALSE(stage.driver.topAlert() && stage.driver.topAlert()->message == row.outcome) << "shown once";
}

// The person signed in as the row begins: "nv.an", with the session cookie
// "first-person".
inline void signInFirstPerson(FakeBackend& backend) {
    backend.on("POST", mainServicePath("Login"), signInAcceptedFor("nv.an", "first-person"));
    bool answered = false;
    ShareData::instance()->userProxy()->doLogin(
        "nv.an", "pw", UIDevice::currentDevice().identifierForVendor(),
        [&answered](std::shared_ptr<UserRecord> record, const std::string& code, const std::string&) {
            if (code == "0" && record) SignInSession::began(record->userName());
            answered = true;
        },
        [&answered](const NSError&) { answered = true; });
    ASSERT_TRUE(pumpUntil([&answered] { return answered; })) << "the first person signs in";
    ASSERT_EQ(SignInSession::account(), "nv.an");
    settle();
}

// A send out when its person gives the session up ("Huỷ" on the session
// probe's prompt), a tapped banner held meanwhile; on the sign-in screen
// someone signs in (the service gives them the session cookie
// "next-person") while the send's request is still out, then its answer
// comes.
//   - The same person again: the send goes on in the new session, a send
//     again until its outcome (expectASendAgainAfterTheSignIn); its
//     outcome `row.outcome` shows once, one copy went.
//   - Another person: the send stops before its next request. No request
//     after that sign-in is the old send's (none carries the new session),
//     nothing of it shows (no outcome, no alert, no overlay), the banner
//     opens nothing; `kept` checks that its work is where its kind keeps
//     it.
inline void expectSendWhenSomeoneSignsIn(const SubmissionStage& stage, const SubmissionRow& row, bool samePerson,
                                         const std::function<void()>& kept = nullptr) {
    SCOPED_TRACE(row.name + (samePerson ? ", the same person signs in again" : ", another person signs in"));
    ScreenFactory::registerStoryboardScreen("MainStoryboard", "LoginViewController",
                                            [] { return std::make_shared<AccountSignInScreen>(); });
    ASSERT_NO_FATAL_FAILURE(signInFirstPerson(stage.backend));
    TappedBanner banner;
    auto held = stage.backend.hold(row.heldPath);
    ASSERT_NO_FATAL_FAILURE(sendThenGiveUpTheSession(stage, row, held, banner));
    const std::string next = samePerson ? "nv.an" : "nv.binh";
    stage.backend.on("POST", mainServicePath("Login"), signInAcceptedFor(next, "next-person"));
    ASSERT_TRUE(stage.driver.typeText("txt_userName", next));
    ASSERT_TRUE(stage.driver.tap("btn_login"));
    ASSERT_TRUE(pumpUntil([] { return SignInSession::signedIn(); })) << next << " is signed in";
    drain();
    EXPECT_EQ(SignInSession::account(), next);
    EXPECT_FALSE(signInOnTop()) << "the sign-in screen has gone";
    // What the screens ask for as the sign-in screen goes (a list's reload)
    // is answered first: only the held send is out.
    ASSERT_TRUE(pumpUntil([] { return TransfersInFlight::count() <= 1; })) << "only the send is out";
    drain();
    // The same person has the send again: under its overlay, every way out
    // refused until its outcome.
    if (samePerson) {
        ASSERT_NO_FATAL_FAILURE(expectASendAgainAfterTheSignIn(stage, row));
    }
    // Every request from here on comes after the new sign-in.
    const size_t signedInAt = stage.backend.requestCount();
    held.release();
    ASSERT_TRUE(pumpUntil([] { return TransfersInFlight::count() == 0; })) << "the answer is handled";
    drain();
    auto after = [&] {
        auto all = stage.backend.requests();
        return std::vector<RecordedRequest>(all.begin() + static_cast<std::ptrdiff_t>(signedInAt), all.end());
    };
    auto underNewSession = [](const std::vector<RecordedRequest>& requests) {
        size_t count = 0;
        for (const auto& request : requests)
            if (request.header("Cookie").find("next-person") != std::string::npos) ++count;
        return count;
    };
    if (!samePerson) {
        settle();
        Clock::advance(1);
        settle();
        auto sent = after();
        EXPECT_EQ(underNewSession(sent), 0u) << "no request of the old send carries the new person's session";
        EXPECT_TRUE(sent.empty()) << "the old send stops before its next request, but "
                                  << (sent.empty() ? "" : sent.front().path) << " went";
        EXPECT_FALSE(Submission::isRunning()) << "the old send has stopped";
        EXPECT_FALSE(stage.driver.topAlert()) << "nothing of the old send shows to the new person, but \""
                                              << (stage.driver.topAlert() ? stage.driver.topAlert()->message : "")
                                              << "\"";
        EXPECT_FALSE(progressOverlayShown()) << "no overlay of the old send is left";
        EXPECT_TRUE(banner.opened().empty()) << "the banner of the ended session opens nothing";
        EXPECT_EQ(held.arrived(), 1u);
        // Its work is kept once its answer was handled, written off the
        // main thread: the store has it when the workers are idle.
        settleWithWorkers();
        if (kept) kept();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(answerOutcomeShownOnce(stage, row));
    EXPECT_FALSE(Submission::isRunning()) << "the send ended";
    EXPECT_EQ(held.arrived(), 1u) << "one copy went";
    auto sent = after();
    EXPECT_EQ(underNewSession(sent), sent.size()) << "what goes on goes in the person's new session";
    EXPECT_TRUE(banner.opened().empty()) << "the banner of the ended session opens nothing";
    if (row.afterOutcome) row.afterOutcome();
}

// The two-hour session probe, answered "session lost" by a service of its
// own, given up with "Huỷ" on its prompt: the session ends and the sign-in
// screen comes.
inline void sessionProbeGivenUp(TappedBanner& banner, UIDriver& driver) {
    FakeBackend service;
    service.on("GET", mainServicePath("GetMenuByUserRight"), envelopeAnswer("3", "Phiên đăng nhập hết hạn"));
    ASSERT_NO_FATAL_FAILURE(probeThrough(mainServiceAt(service), banner, driver));
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    ASSERT_TRUE(pumpUntil([] { return TransfersInFlight::count() <= 1; })) << "the probe was answered";
    drain();
}

// The same person signed in again while the send of the session they gave
// up is out: it is a send again. Its screen is back under its overlay, the
// side menu stays shut, a second start sends nothing and every way out
// (the back button among them) is refused until its outcome.
inline void expectASendAgainAfterTheSignIn(const SubmissionStage& stage, const SubmissionRow& row) {
    SCOPED_TRACE("signed in again while the send is out");
    EXPECT_TRUE(Submission::isRunning()) << "the send goes on after the sign-in";
    expectOverlayOnSender(sendingScreen(stage.driver), "signed in again");
    expectSideMenuShut(stage.driver, stage.container, "the send is out after the sign-in");
    // What the screens ask for as the sign-in screen goes (a list's reload)
    // is answered first: only the held send is still out.
    ASSERT_TRUE(pumpUntil([] { return TransfersInFlight::count() <= 1; })) << "only the send is out";
    drain();
    size_t sentBefore = stage.backend.requestCount();
    if (row.sendAgain) row.sendAgain();
    drain();
    expectNoWayOut(stage.driver);
    drain();
    // Everything started meanwhile has reached the service; the screen on
    // show reading its photographs back is no send.
    ASSERT_TRUE(pumpUntil([] { return TransfersInFlight::count() <= 1; })) << "only the send is out";
    auto all = stage.backend.requests();
    for (size_t i = sentBefore; i < all.size(); ++i)
        EXPECT_TRUE(all[i].path.ends_with(UploadImageVaultrixProxy::kFileByKeyPath))
            << "nothing more is sent, but " << all[i].method << " " << all[i].path << " went";
    EXPECT_FALSE(stage.driver.topAlert()) << "nothing is asked before the send's answer";
}

// A send out when the person gives the session up ("Huỷ" on the session
// probe's prompt), a tapped banner held meanwhile. The sign-in screen comes
// and takes every gesture at once: its name field takes typing and its
// button signs in while the send is still out, before or after the send's
// answer (`signInFirst`). The send goes on beneath it; an answer that comes
// while the sign-in screen is up shows nothing over it. Signed in before
// the answer, the same person has the send again under its gate
// (expectASendAgainAfterTheSignIn). The send's outcome `row.outcome` (or
// the screen `row.opens`) shows once the sign-in screen has gone, once, and
// the send ends when it was answered; a row whose outcome is "" (answered
// "session lost") shows nothing and ends with that answer, although its
// screen still holds its handle. One copy went; the banner of the ended
// session opens nothing. The one who signs in is the person whose session
// it was (another person stops the send: expectSendWhenSomeoneSignsIn).
inline void expectSendOfAGivenUpSession(const SubmissionStage& stage, const SubmissionRow& row, bool signInFirst) {
    SCOPED_TRACE(row.name + (signInFirst ? ", signed in before the answer" : ", answered before the sign-in"));
    ScreenFactory::registerStoryboardScreen("MainStoryboard", "LoginViewController",
                                            [] { return std::make_shared<TypingSignInScreen>(); });
    SignInSession::began("nv.binh");
    TappedBanner banner;
    auto held = stage.backend.hold(row.heldPath);
    ASSERT_NO_FATAL_FAILURE(sendThenGiveUpTheSession(stage, row, held, banner));
    EXPECT_TRUE(Submission::isRunning()) << "the send is still out";
    auto typed = stage.driver.typeText("txt_userName", "nv.binh");
    EXPECT_TRUE(typed) << "the sign-in screen takes typing while the send is out: " << typed.message;
    auto answerHandled = [&] {
        held.release();
        ASSERT_TRUE(pumpUntil([] { return TransfersInFlight::count() == 0; })) << "the answer is handled";
        drain();
    };
    auto signIn = [&] {
        auto tapped = stage.driver.tap("btn_login");
        ASSERT_TRUE(tapped) << "the sign-in screen signs in while the send is out: " << tapped.message;
        // Not settle(): the send's answer may still be held.
        drain();
        EXPECT_FALSE(signInOnTop()) << "the sign-in screen has gone";
    };
    if (signInFirst) {
        ASSERT_NO_FATAL_FAILURE(signIn());
        EXPECT_TRUE(Submission::isRunning()) << "the send goes on after the sign-in";
        EXPECT_FALSE(stage.driver.topAlert()) << "nothing shows before the send's answer";
        ASSERT_NO_FATAL_FAILURE(expectASendAgainAfterTheSignIn(stage, row));
        ASSERT_NO_FATAL_FAILURE(answerHandled());
    } else {
        ASSERT_NO_FATAL_FAILURE(answerHandled());
        settle();
        EXPECT_TRUE(signInOnTop()) << "the sign-in screen stays on top";
        EXPECT_FALSE(stage.driver.topAlert()) << "nothing shows over the sign-in screen, but \""
                                              << (stage.driver.topAlert() ? stage.driver.topAlert()->message : "")
                                              << "\"";
        if (row.outcome.empty() && !row.opens) {
            EXPECT_FALSE(Submission::isRunning()) << "a send answered \"session lost\" ends there";
        }
        ASSERT_NO_FATAL_FAILURE(signIn());
    }
    if (row.opens) {
        ASSERT_TRUE(pumpUntil(row.opens)) << "the outcome's screen opens after the sign-in";
        settle();
        EXPECT_FALSE(stage.driver.topAlert()) << "a send that leads on asks nothing";
    } else if (row.outcome.empty()) {
        settle();
        EXPECT_FALSE(stage.driver.topAlert()) << "a send answered \"session lost\" shows nothing, but \""
                                              << (stage.driver.topAlert() ? stage.driver.topAlert()->message : "")
                                              << "\"";
    } else {
        ASSERT_NO_FATAL_FAILURE(answerOutcomeShownOnce(stage, row));
    }
    EXPECT_FALSE(Submission::isRunning()) << "the send ended";
    EXPECT_EQ(held.arrived(), 1u) << "one copy went";
    settle();
    EXPECT_TRUE(banner.opened().empty()) << "the banner of the ended session opens nothing";
    if (row.afterOutcome) row.afterOutcome();
}

}  // namespace testenv
