#include "foundation/controls/Submission.h"

#include <deque>
#include <vector>

#include "foundation/helper/SignInSession.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/requests/BaseProxy.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/CallContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NSError.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"

namespace {

// An alert of the running submission, on show or waiting for its turn.
struct ShownAlert {
    std::shared_ptr<UIAlertController> alert;
    // Raised by the answer itself (Submission::presentAnswerAlert).
    bool raised = false;
    // A prompt to sign in again, and the session it asks for.
    bool asksSignIn = false;
    SignInSession::Token session;
    // What waited on alerts not shown for this one (a duplicate's button, the
    // sender's own outcome of the same answer): runs once it is answered.
    // Its buttons share it; it holds nothing of the alert.
    std::shared_ptr<std::vector<std::function<void()>>> riders;
};

struct Running {
    // 0: none runs.
    std::uint64_t id = 0;
    std::string what;
    // Outcome alerts shown or waiting and not yet answered, and holds; an
    // end asked meanwhile waits for the answer.
    int outcomesShown = 0;
    // An end asked while something of it was on show: the last answer ends
    // it even when that was a question (which otherwise lets the send go on).
    bool endAsked = false;
    // Alerts the answer raised by itself, on show or waiting: what the
    // sender shows meanwhile is not shown besides them.
    int raisedOnShow = 0;
    // The session it was started in: once that one ended, the sign-in
    // screen is the next person's, and the send goes on beneath it.
    SignInSession::Token session;
    // The sending screen; held from the moment its session ended (the
    // sign-in screen may close or replace it), so that the send goes on to
    // its outcome.
    std::weak_ptr<UIViewController> screen;
    std::shared_ptr<UIViewController> keptScreen;
    // One alert at a time: the one on show, and those waiting for it to be
    // answered, in the order shown.
    std::shared_ptr<ShownAlert> onShow;
    std::deque<std::shared_ptr<ShownAlert>> waiting;
    // The running submission's token, for what shows an alert of it
    // without a handle.
    std::weak_ptr<void> token;
    // The progress overlay over the sending screen, up from the start until
    // the first outcome shows or the submission ends, and the sending
    // screen's view it covers.
    std::weak_ptr<ProgressHUD> overlay;
    std::weak_ptr<UIView> overlayOn;
    // An alert that is not the submission's, on top while something of it
    // waits to show: answered, it lets the next one show.
    std::weak_ptr<UIAlertController> beside;
    std::vector<std::function<void()>> held;
};

// Never destroyed: screens released while the process exits still ask it.
Running& state() {
    static Running* running = new Running;
    return *running;
}

// Releases of showOutcomesAfter not yet run: what any submission shows
// waits meanwhile.
int& outcomesDeferred() {
    static int deferred = 0;
    return deferred;
}

std::uint64_t& lastId() {
    static std::uint64_t id = 0;
    return id;
}

// Taken down before any outcome shows: nothing of the send is left under
// the alert that answers it.
void takeDownOverlay() {
    auto overlay = state().overlay.lock();
    state().overlay.reset();
    if (overlay) overlay->hide(true);
}

// The send goes on with nothing of it on show: its overlay is back on the
// sending screen.
void putBackOverlay() {
    auto& s = state();
    if (s.overlay.lock()) return;
    if (auto view = s.overlayOn.lock()) s.overlay = ProgressHUD::showHUDAddedTo(view, true);
}

enum class Opening { now, onMainQueue };

// Ends the running submission; the banners tapped meanwhile open, at once
// or, when the end comes from a release, on the main queue.
void finish(Opening opening) {
    takeDownOverlay();
    // What the ended one kept (its waiting alerts, their buttons holding its
    // token) goes once the state is clear.
    Running ended = std::move(state());
    state() = Running{};
    auto held = std::move(ended.held);
    if (held.empty()) return;
    if (opening == Opening::onMainQueue) {
        dispatchMainAsync([held = std::move(held)] {
            for (auto& action : held)
                if (action) action();
        });
        return;
    }
    for (auto& action : held)
        if (action) action();
}

bool runs(std::uint64_t id) { return id != 0 && state().id == id; }

// The running submission was started in a session that has ended since.
bool sessionEndedUnderIt() { return state().id != 0 && !SignInSession::isCurrent(state().session); }

// Its session ended and no one has signed in since: the sign-in screen is
// on top, and nothing of the send shows over it.
bool waitsForSignIn() { return sessionEndedUnderIt() && !SignInSession::signedIn(); }

// The running submission when the running code belongs to it: started in
// its start, in the answer of a request it started, or in a button of one
// of its alerts.
std::shared_ptr<void> runningTokenOfCaller() {
    auto caller = CallContext::current().lock();
    auto token = state().token.lock();
    if (!caller || !token || caller.get() != token.get()) return nullptr;
    return token;
}

// An alert on top that is not the submission's: what the submission shows
// waits until it is answered.
std::shared_ptr<UIAlertController> otherAlertOnTop() {
    auto& s = state();
    auto top = std::dynamic_pointer_cast<UIAlertController>(UIApplication::sharedApplication().topMostViewController());
    if (!top || (s.onShow && s.onShow->alert == top)) return nullptr;
    return top;
}

void showNext(std::uint64_t id);

// The alert on top is not the submission's (the check on coming back, a
// load's failure): its answer is its own, and once it is answered what the
// submission waits to show comes next.
bool waitForOtherAlert(std::uint64_t id) {
    auto other = otherAlertOnTop();
    if (!other) return false;
    auto& s = state();
    if (s.beside.lock() == other) return true;
    s.beside = other;
    for (auto& action : other->actions()) {
        action->setHandler([id, handler = action->handler()](const std::shared_ptr<UIAlertAction>& tapped) {
            {
                // Not the submission's: what its button starts is not either.
                CallContext::Scope outside{CallContext::Value{}};
                if (handler) handler(tapped);
            }
            if (!runs(id)) return;
            state().beside.reset();
            if (!state().onShow && !state().waiting.empty()) showNext(id);
        });
    }
    return true;
}

// A submission whose screen is gone has no one left to show its outcome,
// unless an outcome is already on show: that one ends it.
void screenReleased(std::uint64_t id) {
    if (!runs(id) || state().outcomesShown > 0) return;
    AppLog::log("Submission " + state().what + ": its screen is gone; it ends");
    finish(Opening::onMainQueue);
}

// While a submission runs, only the alert on top (its outcome, or a
// question on the way) can be touched: the side menu, the back button, the
// screen's buttons, rows and fields, a popup's background, the map. A send
// whose session ended holds nothing shut: the sign-in screen, and what the
// next person signs in to, take every gesture at once.
void installGate() {
    InputGate::set([]() -> std::optional<std::string> {
        if (!Submission::isRunning() || sessionEndedUnderIt()) return std::nullopt;
        return Submission::refusalText(state().what);
    });
}

std::string messageOf(const std::shared_ptr<UIAlertController>& alert) { return alert->message().value_or(""); }

// Two alerts that say the same: the same title, message and buttons.
bool sameAlert(const UIAlertController& a, const UIAlertController& b) {
    if (a.title() != b.title() || a.message() != b.message() || a.actions().size() != b.actions().size()) return false;
    for (size_t i = 0; i < a.actions().size(); ++i)
        if (a.actions()[i]->title() != b.actions()[i]->title()) return false;
    return true;
}

// A prompt to sign in again asks for the session someone was signed in to
// when it was raised (a send's: the one the send was started in): while no
// one is signed in (the sign-in screen is on top) a new one asks for
// nothing, and one waiting its turn asks for nothing once its session
// ended. Neither is shown.
bool asksForAnEndedSession(const UIAlertController& alert, bool asksSignIn, bool sessionRuns) {
    if (!asksSignIn || sessionRuns) return false;
    AppLog::log("\"" + alert.message().value_or("") + "\" not shown: its session ended");
    return true;
}

// The running submission's first alert on show or waiting that `matches`.
std::shared_ptr<ShownAlert> shownWhere(const std::function<bool(const ShownAlert&)>& matches) {
    auto& s = state();
    if (s.onShow && matches(*s.onShow)) return s.onShow;
    for (const auto& waiting : s.waiting)
        if (matches(*waiting)) return waiting;
    return nullptr;
}

// The running submission's alert on show or waiting that says what `alert`
// says, if any.
std::shared_ptr<ShownAlert> alreadyShown(const UIAlertController& alert) {
    return shownWhere([&alert](const ShownAlert& shown) { return sameAlert(*shown.alert, alert); });
}

// The last of the answer's own alerts on show or waiting.
std::shared_ptr<ShownAlert> lastRaised() {
    auto& s = state();
    for (auto it = s.waiting.rbegin(); it != s.waiting.rend(); ++it)
        if ((*it)->raised) return *it;
    return s.onShow && s.onShow->raised ? s.onShow : nullptr;
}

// The one button of an alert that is not shown, to run once the alert that
// stands for it was answered: the caller waiting on that button hears.
// An alert of several buttons (a question) is answered by the one shown.
std::function<void()> onlyButtonOf(const std::shared_ptr<UIAlertController>& alert) {
    if (alert->actions().size() != 1) return nullptr;
    auto action = alert->actions().front();
    auto handler = action->handler();
    if (!handler) return nullptr;
    return [action, handler] { handler(action); };
}

void runRiders(const std::shared_ptr<std::vector<std::function<void()>>>& riders) {
    // A rider may add another: each runs once, in order.
    for (size_t i = 0; i < riders->size(); ++i) {
        auto rider = (*riders)[i];
        if (rider) rider();
    }
    riders->clear();
}

bool showOnTop(const std::shared_ptr<UIAlertController>& alert) {
    auto host = UIApplication::sharedApplication().topMostViewController();
    if (host) host->presentViewController(alert, true);
    return alert->presentingViewController() != nullptr;
}

void answered(std::uint64_t id, const std::shared_ptr<ShownAlert>& shown);

// Shows the first waiting alert; the submission ends when none is left
// and nothing else keeps it.
void showNext(std::uint64_t id) {
    auto& s = state();
    while (runs(id) && !s.waiting.empty()) {
        auto first = s.waiting.front();
        if (asksForAnEndedSession(*first->alert, first->asksSignIn, SignInSession::isCurrent(first->session))) {
            // Given up meanwhile: the sign-in screen stays on top.
            s.waiting.pop_front();
            answered(id, first);
            continue;
        }
        // Shown once someone signed in again, never over the sign-in screen.
        if (waitsForSignIn()) return;
        if (outcomesDeferred() > 0) {
            // What comes first is under way: the send waits under its overlay.
            if (!s.onShow) putBackOverlay();
            return;
        }
        if (waitForOtherAlert(id)) return;
        takeDownOverlay();
        auto next = s.waiting.front();
        s.waiting.pop_front();
        if (showOnTop(next->alert)) {
            s.onShow = next;
            return;
        }
        // Nothing can show it: it must not hold the menu for ever, nor
        // leave its caller unheard.
        AppLog::log("Submission outcome not shown: " + messageOf(next->alert));
        if (auto only = onlyButtonOf(next->alert)) next->riders->insert(next->riders->begin(), only);
        answered(id, next);
    }
    if (runs(id) && !s.onShow && s.outcomesShown <= 0) finish(Opening::now);
}

// One of the submission's alerts was answered (its button's action ran):
// what rode on it runs, then the next waiting alert shows.
void answered(std::uint64_t id, const std::shared_ptr<ShownAlert>& shown) {
    runRiders(shown->riders);
    if (!runs(id)) return;
    auto& s = state();
    if (shown->raised) --s.raisedOnShow;
    --s.outcomesShown;
    if (s.onShow == shown) {
        s.onShow.reset();
        showNext(id);
    }
}

}  // namespace

Submission::Token::~Token() {
    if (!runs(id)) return;
    AppLog::log("Submission " + state().what + ": no one holds it any more; it ends");
    finish(Opening::onMainQueue);
}

Submission::Handle Submission::start(const std::shared_ptr<UIViewController>& screen, const std::string& what) {
    // Installed at every start: a reset of the device between tests clears it.
    installGate();
    if (isRunning()) {
        AppLog::log("Submission " + what + " refused: " + state().what + " is under way");
        return Handle();
    }
    auto token = std::make_shared<Token>();
    token->id = ++lastId();
    auto& s = state();
    s = Running{};
    s.id = token->id;
    s.what = what;
    s.token = token;
    s.session = SignInSession::now();
    s.screen = screen;
    // One overlay for the whole send, from the confirming tap on: the wait
    // for a storage token, the photographs and the document alike.
    // A screen never shown has no view to cover: none is loaded for it.
    // Never on an alert (the confirmation that is closing): on the screen
    // under it.
    auto host = screen ? screen : UIApplication::sharedApplication().topMostViewController();
    while (host && isAlert(host) && host->presentingViewController()) host = host->presentingViewController();
    if (host && !isAlert(host) && host->isViewLoaded()) {
        s.overlay = ProgressHUD::showHUDAddedTo(host->view(), true);
        s.overlayOn = host->view();
    }
    if (screen) screen->whenReleased([id = token->id] { screenReleased(id); });
    // The code that confirmed the send belongs to it, and so do the requests
    // it starts and what their answers raise: until the handler of the
    // confirming gesture returns (the input path gives each its own scope);
    // for code run directly, until the main run loop's next item.
    CallContext::set(token);
    return Handle(std::move(token));
}

bool Submission::isRunning() { return state().id != 0; }

Submission::Handle Submission::current() {
    auto token = std::static_pointer_cast<Token>(runningTokenOfCaller());
    return token ? Handle(std::move(token)) : Handle();
}

bool Submission::Handle::isRunning() const { return token_ && runs(token_->id); }

void Submission::Handle::present(const std::shared_ptr<UIAlertController>& alert) const {
    presentAs(alert, AlertKind::outcome);
}

void Submission::Handle::presentAs(const std::shared_ptr<UIAlertController>& alert, AlertKind kind,
                                   const Told& told) const {
    if (!alert) return;
    // No outcome is an empty box: a message the answer left empty (or the
    // service's "(null)") reads as what happened.
    if (!alert->attributedMessage()) alert->setMessage(outcomeText(alert->message(), told));
    if (isRunning() && state().raisedOnShow > 0 && alert->actions().size() <= 1) {
        // The answer's own alert is the outcome: the sender's text for the
        // same answer is not shown besides it, and what its button does runs
        // once that alert was answered.
        AppLog::log("Submission " + state().what + ": \"" + messageOf(alert) +
                    "\" not shown besides the answer's own alert");
        if (auto only = onlyButtonOf(alert))
            if (auto answer = lastRaised()) answer->riders->push_back(only);
        return;
    }
    if (token_ && token_->sessionGivenUp && (kind == AlertKind::signInPrompt || alert->actions().size() <= 1)) {
        // The answer was "session lost" and the person had given the session
        // up meanwhile: the send ended there, and nothing shows over the
        // sign-in screen; its caller still hears.
        AppLog::log("Submission \"" + messageOf(alert) + "\" not shown: the session was given up");
        if (auto only = onlyButtonOf(alert)) only();
        return;
    }
    presentFor(token_, alert, false, kind);
}

bool Submission::presentFor(const std::shared_ptr<Token>& owner, const std::shared_ptr<UIAlertController>& alert,
                            bool raised, AlertKind kind) {
    bool owned = owner && runs(owner->id);
    // A send's prompt asks for the session the send was started in.
    bool sessionRuns = SignInSession::signedIn() && (!owned || SignInSession::isCurrent(state().session));
    if (asksForAnEndedSession(*alert, kind == AlertKind::signInPrompt, sessionRuns)) {
        if (owned) {
            // Its session was given up before it answered "session lost":
            // the send ends here, whoever still holds its handle, and what
            // it carried stays where it was, to be sent again.
            owner->sessionGivenUp = true;
            auto& s = state();
            AppLog::log("Submission " + s.what + ": its session was given up; it ends");
            if (s.outcomesShown > 0)
                s.endAsked = true;
            else
                finish(Opening::onMainQueue);
        }
        return false;
    }
    if (!owner || !runs(owner->id)) {
        // No submission of this handle runs: the alert is shown and ends
        // nothing.
        bool shown = showOnTop(alert);
        if (!shown) AppLog::log("Outcome not shown: " + messageOf(alert));
        return shown;
    }
    auto& s = state();
    if (auto same = alreadyShown(*alert)) {
        // Said already: one on top is what a person expects; a caller
        // waiting on its one button hears when that one is answered.
        AppLog::log("Submission " + s.what + ": \"" + messageOf(alert) + "\" is on show already");
        if (auto only = onlyButtonOf(alert)) same->riders->push_back(only);
        return true;
    }
    auto shown = std::make_shared<ShownAlert>();
    shown->alert = alert;
    shown->raised = raised;
    shown->asksSignIn = kind == AlertKind::signInPrompt;
    shown->session = s.session;
    shown->riders = std::make_shared<std::vector<std::function<void()>>>();
    ++s.outcomesShown;
    if (raised) ++s.raisedOnShow;
    // Each button runs its action, then answers the outcome. The copy of the
    // handle it holds keeps the submission until then; it holds the alert's
    // record weakly, which the state keeps while it is on show or waiting.
    std::shared_ptr<Token> token = owner;
    std::weak_ptr<ShownAlert> weak = shown;
    for (auto& action : alert->actions()) {
        action->setHandler([token, weak, riders = shown->riders, handler = action->handler()](
                               const std::shared_ptr<UIAlertAction>& tapped) {
            {
                // What its button starts (a sign-in again, a retry) is the
                // submission's too.
                CallContext::Scope scope(token);
                if (handler) handler(tapped);
            }
            auto record = weak.lock();
            if (!record) {
                // The submission ended meanwhile: what rode on it still runs.
                runRiders(riders);
                return;
            }
            answered(token->id, record);
        });
    }
    if (outcomesDeferred() > 0 || waitsForSignIn()) {
        // Something else comes first (a sign-in again, the sign-in screen of
        // the session that ended): this waits, the overlay still up.
        s.waiting.push_back(shown);
        return true;
    }
    if (s.onShow || waitForOtherAlert(owner->id)) {
        // One alert at a time: this one shows once the one on show (its own
        // or another's) is answered; until then the overlay stays as it is.
        s.waiting.push_back(shown);
        return true;
    }
    takeDownOverlay();
    if (showOnTop(alert)) {
        s.onShow = shown;
        return true;
    }
    // Nothing can show it: the submission must not hold the menu for ever.
    AppLog::log("Submission outcome not shown: " + messageOf(alert));
    --s.outcomesShown;
    if (raised) --s.raisedOnShow;
    if (s.outcomesShown <= 0) finish(Opening::now);
    return false;
}

void Submission::Handle::showOutcome(const std::string& title, const std::string& message, const std::string& button,
                                     std::function<void()> followUp, const Told& told) const {
    auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle(
        button, UIAlertActionStyleDefault,
        [followUp = std::move(followUp)](const std::shared_ptr<UIAlertAction>&) {
            if (followUp) followUp();
        }));
    presentAs(alert, AlertKind::outcome, told);
}

void Submission::Handle::showAnswer(const std::string& code, const std::string& title, const std::string& message,
                                    const std::string& button, std::function<void()> followUp) const {
    if (code == kLostSessionCode) {
        // Its session was given up already: the send ended there, and no
        // prompt asks for the next person's.
        if (token_ && token_->sessionGivenUp) return;
        // The prompt is this answer's outcome; this copy of the handle keeps
        // the submission until it shows.
        CallContext::Scope scope(token_);
        VeveHelper::checkSessionReLogin(readable(message));
        return;
    }
    showOutcome(title, message, button, std::move(followUp), Told::answer(code));
}

namespace {

std::shared_ptr<UIAlertController> choiceAlert(const std::string& title, const std::string& message,
                                               const std::string& yesTitle, std::function<void()> yesAction,
                                               const std::string& noTitle, std::function<void()> noAction) {
    auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle(yesTitle, UIAlertActionStyleDefault,
                                                    [yesAction = std::move(yesAction)](const std::shared_ptr<UIAlertAction>&) {
                                                        if (yesAction) yesAction();
                                                    }));
    alert->addAction(UIAlertAction::actionWithTitle(noTitle, UIAlertActionStyleDestructive,
                                                    [noAction = std::move(noAction)](const std::shared_ptr<UIAlertAction>&) {
                                                        if (noAction) noAction();
                                                    }));
    return alert;
}

}  // namespace

void Submission::Handle::showOutcomeChoice(const std::string& title, const std::string& message,
                                           const std::string& yesTitle, std::function<void()> yesAction,
                                           const std::string& noTitle, std::function<void()> noAction) const {
    present(choiceAlert(title, message, yesTitle, std::move(yesAction), noTitle, std::move(noAction)));
}

void Submission::Handle::showSignInOffer(const std::string& title, const std::string& message, SignInButton place,
                                         const std::shared_ptr<UIViewController>& over,
                                         std::function<void()> followUp) const {
    std::weak_ptr<UIViewController> host = over;
    auto cancel = [followUp] {
        if (followUp) followUp();
    };
    auto signIn = [host, followUp] {
        if (followUp) followUp();
        SignInSession::endAndPresentSignIn(host.lock());
    };
    if (place == SignInButton::first)
        presentAs(choiceAlert(title, message, "Đăng nhập", signIn, "Cancel", cancel), AlertKind::signInPrompt);
    else
        presentAs(choiceAlert(title, message, "Cancel", cancel, "Đăng nhập", signIn), AlertKind::signInPrompt);
}

void Submission::Handle::setOverlayText(const std::string& label, const std::string& details) const {
    if (!isRunning()) return;
    if (auto overlay = state().overlay.lock()) {
        overlay->setLabelText(label);
        overlay->setDetailsLabelText(details);
    }
}

void Submission::Handle::setOverlayProgress(float fraction) const {
    if (!isRunning()) return;
    if (auto overlay = state().overlay.lock()) {
        overlay->setMode(ProgressHUDModeDeterminateHorizontalBar);
        overlay->setProgress(fraction);
    }
}

void Submission::Handle::ask(const std::shared_ptr<UIAlertController>& question) const {
    if (!question) return;
    auto host = UIApplication::sharedApplication().topMostViewController();
    if (!isRunning()) {
        if (host) host->presentViewController(question, true);
        return;
    }
    // Taken down for the question, put back as it was once the answer lets
    // the send go on.
    struct Shown {
        std::weak_ptr<UIView> on;
        std::string label, details;
        ProgressHUDMode mode = ProgressHUDModeIndeterminate;
        float progress = 0;
    };
    auto shown = std::make_shared<Shown>();
    if (auto overlay = state().overlay.lock()) {
        *shown = {overlay->superview(), overlay->labelText(), overlay->detailsLabelText(), overlay->mode(),
                  overlay->progress()};
    }
    takeDownOverlay();
    // While it is asked, the question keeps the submission as an outcome
    // does: an outcome answered meanwhile (the one whose button asked it)
    // does not end the send that goes on after it.
    ++state().outcomesShown;
    auto id = token_->id;
    auto release = [id] {
        if (!runs(id)) return false;
        auto& s = state();
        if (--s.outcomesShown <= 0 && s.endAsked && !s.onShow) {
            finish(Opening::now);
            return false;
        }
        return true;
    };
    for (auto& action : question->actions()) {
        action->setHandler([id, token = token_, shown, release, handler = action->handler()](
                               const std::shared_ptr<UIAlertAction>& tapped) {
            {
                // The send goes on from its answer: what it starts is the send's.
                CallContext::Scope scope(token);
                if (handler) handler(tapped);
            }
            if (!release()) return;
            auto view = shown->on.lock();
            if (!runs(id) || !view || state().outcomesShown > 0 || state().raisedOnShow > 0 || state().overlay.lock())
                return;
            auto overlay = ProgressHUD::showHUDAddedTo(view, true);
            overlay->setLabelText(shown->label);
            overlay->setDetailsLabelText(shown->details);
            overlay->setMode(shown->mode);
            overlay->setProgress(shown->progress);
            state().overlay = overlay;
        });
    }
    if (host) host->presentViewController(question, true);
    if (question->presentingViewController()) return;
    // No one can answer it, so the send cannot go on: it must not hold the
    // screen for ever.
    AppLog::log("Submission question not shown: " + question->message().value_or(""));
    if (release()) end();
}

void Submission::Handle::end() const {
    if (!isRunning()) return;
    // The outcome on show ends it once answered.
    if (state().outcomesShown > 0) {
        state().endAsked = true;
        return;
    }
    finish(Opening::now);
}

void Submission::whenIdle(std::function<void()> action) {
    if (!action) return;
    if (!isRunning()) {
        action();
        return;
    }
    state().held.push_back(std::move(action));
}

bool Submission::presentAnswerAlert(const std::shared_ptr<UIAlertController>& alert, AlertKind kind) {
    if (!alert) return false;
    if (auto token = std::static_pointer_cast<Token>(runningTokenOfCaller()))
        return presentFor(token, alert, true, kind);
    // Not a send's: a plain alert, never over another one.
    if (asksForAnEndedSession(*alert, kind == AlertKind::signInPrompt, SignInSession::signedIn())) return false;
    auto host = UIApplication::sharedApplication().topMostViewController();
    if (!host || isAlert(host)) return false;
    host->presentViewController(alert, true);
    return alert->presentingViewController() != nullptr;
}

std::function<void()> Submission::hold() {
    auto token = std::static_pointer_cast<Token>(runningTokenOfCaller());
    if (!token || !runs(token->id)) return [] {};
    auto& s = state();
    ++s.outcomesShown;
    // The send goes on (a sign-in again): its overlay is back on the sending
    // screen until what goes on shows its outcome.
    putBackOverlay();
    auto released = std::make_shared<bool>(false);
    return [token, released] {
        if (*released) return;
        *released = true;
        if (runs(token->id) && --state().outcomesShown <= 0) finish(Opening::now);
    };
}

std::function<void()> Submission::showOutcomesAfter() {
    ++outcomesDeferred();
    auto released = std::make_shared<bool>(false);
    return [released] {
        if (*released) return;
        *released = true;
        if (--outcomesDeferred() > 0 || !isRunning()) return;
        auto& s = state();
        if (!s.onShow && !s.waiting.empty()) showNext(s.id);
    };
}

void Submission::sessionEnded() {
    auto& s = state();
    if (s.id == 0 || s.keptScreen) return;
    // The sign-in screen may close the sending screen (a presented wizard)
    // or replace it: the send still goes on to its outcome.
    s.keptScreen = s.screen.lock();
    AppLog::log("Submission " + s.what + ": its session ended; it goes on beneath the sign-in screen");
}

void Submission::signedIn() {
    if (!isRunning()) return;
    // The sign-in screen closes once it signed someone in: what the send
    // of the ended session waited to show comes then, on what is on top.
    dispatchMainAsync([id = state().id] {
        auto& s = state();
        if (runs(id) && !s.onShow && !s.waiting.empty()) showNext(id);
    });
}

bool Submission::ownsAlert(const std::shared_ptr<UIAlertController>& alert) {
    if (!alert || !isRunning()) return false;
    return shownWhere([&alert](const ShownAlert& shown) { return shown.alert == alert; }) != nullptr;
}

std::string Submission::failureText(const NSError& error, const std::string& ownText) {
    if (error.domain == NoAnswerErrorDomain && !ownText.empty()) return ownText;
    return readable(error.localizedDescription());
}

Submission::Told Submission::Told::answer(const std::string& code, const std::string& successText) {
    Told told{};
    told.kind = code == "0" ? Kind::success : Kind::refusal;
    told.code = code;
    told.successText = successText;
    return told;
}

Submission::Told Submission::Told::printerRefused(int code) {
    Told told{};
    told.kind = Kind::printerRefusal;
    told.code = std::to_string(code);
    return told;
}

std::string Submission::outcomeText(const std::optional<std::string>& text, const Told& told) {
    if (text && !text->empty() && *text != "(null)") return *text;
    auto withCode = [&told](const std::string& said) {
        return told.code.empty() ? said + "." : said + " (mã " + told.code + ").";
    };
    switch (told.kind) {
        case Told::Kind::success: return told.successText.empty() ? kPlainSuccess : told.successText;
        // The service answered: a person can quote its code.
        case Told::Kind::refusal: return withCode("Dịch vụ từ chối yêu cầu");
        // The printer refused the label; the service was not asked.
        case Told::Kind::printerRefusal: return withCode("Máy in từ chối in nhãn");
        case Told::Kind::noAnswer: break;
    }
    return kNotAnEnvelope;
}

std::string Submission::readable(const std::optional<std::string>& text) { return outcomeText(text); }

void Submission::resetForTesting() {
    outcomesDeferred() = 0;
    takeDownOverlay();
    Running forgotten = std::move(state());
    state() = Running{};
}

void Submission::Handle::within(const std::function<void()>& work) const {
    if (!work) return;
    if (!isRunning()) return work();
    CallContext::Scope scope(token_);
    work();
}
