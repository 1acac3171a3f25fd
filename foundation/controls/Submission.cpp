#include "foundation/controls/Submission.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/controls/AlertsInTurn.h"
#include "foundation/helper/SignInSession.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/requests/BaseProxy.h"
#include "foundation/requests/RequestGate.h"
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

// One thing that keeps a send from ending, or holds back what it shows, with
// its own release. A send ends once nothing of it that keeps it is left.
struct Keep {
    enum class Kind {
        // Each of these keeps its send:
        // its work is out; let go by end(), by its first outcome (which ends
        // it once answered) and by its session found given up;
        underWay,
        // an alert of it on show or waiting for its turn; with no alert yet,
        // a place kept for one still to come (keepPlace);
        outcome,
        // a question on the way: answered, the send goes on;
        question,
        // Submission::hold(): a sign-in again its prompt started.
        hold,
        // These keep no send, but hold back what it shows:
        // showOutcomesAfter(): something that is no send's comes first (of
        // any send: `send` is 0);
        deferral,
        // an alert that is not the send's, on top while something of it
        // waits to show.
        beside,
    };
    Kind kind = Kind::underWay;
    std::uint64_t send = 0;
    // An outcome's alert, and whether it is the one on show.
    std::shared_ptr<UIAlertController> alert;
    // An outcome that is a screen instead (Handle::openOutcome): what opens it.
    std::function<void()> opens;
    bool onShow = false;
    // Raised by the answer itself (Submission::presentAnswerAlert).
    bool raised = false;
    // A prompt to sign in again, and the session it asks for.
    bool asksSignIn = false;
    SignInSession::Token session;
    // What waited on an alert not shown for this one (the sender's own
    // outcome of the same answer, one that could not be shown): runs once
    // this one is answered. Its buttons share it; it holds nothing of the
    // alert.
    std::shared_ptr<std::vector<std::function<void()>>> riders;
    // Beside: the other alert.
    std::weak_ptr<UIAlertController> other;
};

using KeepPtr = std::shared_ptr<Keep>;

// Every keep, in the order made: a send's outcomes show in this order.
std::vector<KeepPtr>& keeps() {
    static auto* list = new std::vector<KeepPtr>;
    return *list;
}

KeepPtr keep(Keep::Kind kind, std::uint64_t send) {
    auto entry = std::make_shared<Keep>();
    entry->kind = kind;
    entry->send = send;
    if (kind == Keep::Kind::outcome) entry->riders = std::make_shared<std::vector<std::function<void()>>>();
    keeps().push_back(entry);
    return entry;
}

// Its release. What it held (an alert and the handles its buttons carry)
// goes once it has left the list.
void drop(const KeepPtr& entry) {
    auto& list = keeps();
    auto it = std::find(list.begin(), list.end(), entry);
    if (it == list.end()) return;
    KeepPtr gone = std::move(*it);
    list.erase(it);
}

KeepPtr firstWhere(const std::function<bool(const Keep&)>& matches) {
    for (const auto& entry : keeps())
        if (matches(*entry)) return entry;
    return nullptr;
}

bool keepsFrom(const Keep& entry) {
    return entry.kind == Keep::Kind::underWay || entry.kind == Keep::Kind::outcome ||
           entry.kind == Keep::Kind::question || entry.kind == Keep::Kind::hold;
}

// Whether anything keeps the send `id` from ending.
bool keptFromEnding(std::uint64_t id) {
    return firstWhere([id](const Keep& e) { return e.send == id && keepsFrom(e); }) != nullptr;
}

// Whether anything but its work still out keeps it: something of it is on
// show, waits, or is held.
bool keptBeyondItsWork(std::uint64_t id) {
    return firstWhere([id](const Keep& e) { return e.send == id && keepsFrom(e) && e.kind != Keep::Kind::underWay; }) !=
           nullptr;
}

// The send's first outcome (the one on show, else the next to show).
KeepPtr firstOutcome(std::uint64_t id) {
    return firstWhere([id](const Keep& e) { return e.send == id && e.kind == Keep::Kind::outcome; });
}

KeepPtr outcomeOnShow(std::uint64_t id) {
    auto first = firstOutcome(id);
    return first && first->onShow ? first : nullptr;
}

// Something that is no send's comes first: what any send shows waits.
bool deferred() {
    return firstWhere([](const Keep& e) { return e.kind == Keep::Kind::deferral; }) != nullptr;
}

KeepPtr workOf(std::uint64_t id) {
    return firstWhere([id](const Keep& e) { return e.send == id && e.kind == Keep::Kind::underWay; });
}

// Its work is done: what it shows ends it once answered.
void letGoOfWork(std::uint64_t id) {
    while (auto work = workOf(id)) drop(work);
}

struct Running {
    // 0: none runs.
    std::uint64_t id = 0;
    std::string what;
    // The session it was started in: once that one ended, the sign-in
    // screen is the next person's, and the send goes on beneath it.
    SignInSession::Token session;
    // The sending screen; held from the moment its session ended (the
    // sign-in screen may close or replace it), so that the send goes on to
    // its outcome.
    std::weak_ptr<UIViewController> screen;
    std::shared_ptr<UIViewController> keptScreen;
    // The running submission's token, for what shows an alert of it
    // without a handle.
    std::weak_ptr<void> token;
    // The progress overlay over the sending screen, up from the start until
    // the first outcome shows or the submission ends, and the sending
    // screen's view it covers.
    std::weak_ptr<ProgressHUD> overlay;
    std::weak_ptr<UIView> overlayOn;
    // What waits for it to end (tapped banners).
    std::vector<std::function<void()>> held;
};

// Never destroyed: screens released while the process exits still ask it.
Running& state() {
    static Running* running = new Running;
    return *running;
}

// A presented stack the sign-in screen closes while a send of it is out (a
// wizard presented over the side menu): what the person filled in lives
// there, so it comes back once someone signed in again. A send of it that
// ended where its answer found its session given up sent nothing, and says
// so once its stack is back.
struct ClosedStack {
    std::uint64_t send = 0;
    std::shared_ptr<UIViewController> stack;
    std::weak_ptr<UIViewController> host;
    // Presented again after the sign-in.
    bool back = false;
    bool notSent = false;
};

ClosedStack& closedStack() {
    static auto* closed = new ClosedStack;
    return *closed;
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
    auto id = state().id;
    std::vector<KeepPtr> gone;
    auto& list = keeps();
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->send == id) {
            gone.push_back(std::move(*it));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    Running ended = std::move(state());
    state() = Running{};
    // Ended as a send: its stack, back or not, is its screens' own again.
    if (closedStack().send == id && !closedStack().notSent) closedStack() = ClosedStack{};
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

// Nothing keeps the send any more: it ends.
void endIfFree(std::uint64_t id, Opening opening) {
    if (runs(id) && !keptFromEnding(id)) finish(opening);
}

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

// The send that ended where an answer of it found its session given up.
// The code of that answer runs on after the end (a sender's own prompt for
// the same "session lost"): it is still that send's, and asks for no one's
// session.
std::weak_ptr<void>& sendOfAGivenUpSession() {
    static auto* send = new std::weak_ptr<void>;
    return *send;
}

// That send, when the running code is still its own.
std::shared_ptr<void> givenUpSendOfCaller() {
    auto caller = CallContext::current().lock();
    auto given = sendOfAGivenUpSession().lock();
    if (!caller || !given || caller.get() != given.get()) return nullptr;
    return given;
}

// An alert on top that is not the submission's: what the submission shows
// waits until it is answered.
std::shared_ptr<UIAlertController> otherAlertOnTop() {
    auto top = std::dynamic_pointer_cast<UIAlertController>(UIApplication::sharedApplication().topMostViewController());
    auto onShow = outcomeOnShow(state().id);
    if (!top || (onShow && onShow->alert == top)) return nullptr;
    return top;
}

void showNext(std::uint64_t id);

// Shows the send's next outcome when none is on show.
void showNextIfFree(std::uint64_t id) {
    if (runs(id) && !outcomeOnShow(id) && firstOutcome(id)) showNext(id);
}

// The alert on top is not the submission's (the check on coming back, a
// load's failure): its answer is its own, and once it is answered what the
// submission waits to show comes next.
bool waitForOtherAlert(std::uint64_t id) {
    auto other = otherAlertOnTop();
    if (!other) return false;
    if (firstWhere([id, &other](const Keep& e) {
            return e.send == id && e.kind == Keep::Kind::beside && e.other.lock() == other;
        }))
        return true;
    while (auto earlier = firstWhere([id](const Keep& e) { return e.send == id && e.kind == Keep::Kind::beside; }))
        drop(earlier);
    auto beside = keep(Keep::Kind::beside, id);
    beside->other = other;
    std::weak_ptr<Keep> weak = beside;
    for (auto& action : other->actions()) {
        action->setHandler([id, weak, handler = action->handler()](const std::shared_ptr<UIAlertAction>& tapped) {
            {
                // Not the submission's: what its button starts is not either.
                CallContext::Scope outside{CallContext::Value{}};
                if (handler) handler(tapped);
            }
            if (!runs(id)) return;
            if (auto entry = weak.lock()) drop(entry);
            showNextIfFree(id);
        });
    }
    return true;
}

// A submission whose screen is gone has no one left to show its outcome,
// unless something of it is on show or waits: that one ends it.
void screenReleased(std::uint64_t id) {
    if (!runs(id) || keptBeyondItsWork(id)) return;
    AppLog::log("Submission " + state().what + ": its screen is gone; it ends");
    finish(Opening::onMainQueue);
}

// While a submission runs, only the alert on top (its outcome, or a
// question on the way) can be touched: the side menu, the back button, the
// screen's buttons, rows and fields, a popup's background, the map. A send
// whose session ended holds nothing shut while no one is signed in: the
// sign-in screen takes every gesture at once. Once someone signed in again
// it is a send again, shut as before until its outcome.
void installGate() {
    InputGate::set([]() -> std::optional<std::string> {
        if (!Submission::isRunning() || waitsForSignIn()) return std::nullopt;
        return Submission::refusalText(state().what);
    });
}

std::string messageOf(const std::shared_ptr<UIAlertController>& alert) { return alert->message().value_or(""); }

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

// One of the submission's alerts was answered (its button's action ran), or
// is given up unshown: what rode on it runs, then, when it was the one on
// show, the next shows.
void answered(std::uint64_t id, const KeepPtr& shown) {
    runRiders(shown->riders);
    if (!runs(id)) return;
    bool wasOnShow = shown->onShow;
    drop(shown);
    if (wasOnShow) showNext(id);
}

// Shows the next outcome (one at a time, in the order kept); the submission
// ends when none is left and nothing else keeps it.
void showNext(std::uint64_t id) {
    while (runs(id)) {
        auto next = firstOutcome(id);
        if (!next) break;
        if (next->onShow) return;
        if (next->opens) {
            if (waitsForSignIn() || waitForOtherAlert(id)) return;
            if (deferred()) {
                putBackOverlay();
                return;
            }
            takeDownOverlay();
            auto open = std::move(next->opens);
            answered(id, next);
            open();
            continue;
        }
        if (!next->alert) {
            // A place kept for an outcome still to come: what follows waits
            // for it, and the send waits under its overlay.
            putBackOverlay();
            return;
        }
        if (asksForAnEndedSession(*next->alert, next->asksSignIn, SignInSession::isCurrent(next->session))) {
            // Given up meanwhile: the sign-in screen stays on top.
            answered(id, next);
            continue;
        }
        // Shown once someone signed in again, never over the sign-in screen.
        if (waitsForSignIn()) return;
        if (deferred()) {
            // What comes first is under way: the send waits under its overlay.
            putBackOverlay();
            return;
        }
        if (waitForOtherAlert(id)) return;
        takeDownOverlay();
        if (showOnTop(next->alert)) {
            next->onShow = true;
            return;
        }
        // Nothing can show it: it must not hold the menu for ever, nor
        // leave its caller unheard.
        AppLog::log("Submission outcome not shown: " + messageOf(next->alert));
        // Its one button runs as if it had been tapped (which answers it, as
        // its own button does); one of several buttons is given up unanswered.
        if (auto only = onlyButtonOf(next->alert)) only();
        answered(id, next);
    }
    endIfFree(id, Opening::now);
}

// What the answer raises by itself while a handle's lost-session answer is
// shown through it (Handle::showAnswer): the place kept for that handle.
std::shared_ptr<void>& placeOfRaised() {
    static auto* place = new std::shared_ptr<void>;
    return *place;
}

}  // namespace

struct Submission::Place {
    std::uint64_t id = 0;
    // Empty once something took the place or it was given up.
    std::weak_ptr<Keep> kept;
    // Nothing came for it: what waits after it goes on, and the submission
    // ends when nothing else keeps it.
    void giveUp() {
        auto entry = kept.lock();
        kept.reset();
        if (!entry || !runs(id)) return;
        drop(entry);
        if (!outcomeOnShow(id)) showNext(id);
    }
    ~Place() { giveUp(); }
};

// This answer already has its alert, whichever way: the answer raised its
// own (the shared answer check's, on show or waiting), or its session was
// found given up and nothing of it shows. What the sender shows of its own
// for that answer is then not shown beside it (leavesOut).
struct Submission::AnswerAlert {
    bool has = false;
    // The answer's own alert the left-out button runs with once answered;
    // nullptr: it runs at once (nothing shows).
    std::shared_ptr<void> rideOn;
    // Nothing of the send shows any more: its session was given up.
    bool nothingShows = false;

    static AnswerAlert of(const Token& token) {
        AnswerAlert record;
        if (token.sessionGivenUp) {
            record.has = true;
            record.nothingShows = true;
            return record;
        }
        if (!runs(token.id)) return record;
        KeepPtr last;
        for (const auto& entry : keeps())
            if (entry->send == token.id && entry->kind == Keep::Kind::outcome && entry->raised) last = entry;
        record.has = last != nullptr;
        record.rideOn = last;
        return record;
    }
    // Whether the sender's own `alert` is left out beside it: one of one
    // button (its text for the answer); with nothing shown any more, its
    // sign-in offer too (no one is left to sign in for). A question or a
    // choice beside the answer's own alert still shows in its turn.
    bool leavesOut(const UIAlertController& alert, AlertKind kind) const {
        if (!has) return false;
        return alert.actions().size() <= 1 || (nothingShows && kind == AlertKind::signInPrompt);
    }
    // Leaves `alert`, the sender's own, out: its one button runs with the
    // answer's alert, or now, as part of the send (what it starts is the
    // send's, as from a button of its own alert).
    void standsFor(const std::shared_ptr<Token>& token, const std::shared_ptr<UIAlertController>& alert) const {
        auto only = onlyButtonOf(alert);
        if (!only) return;
        auto heard = [token, only = std::move(only)] {
            CallContext::Scope scope(token);
            only();
        };
        if (auto answer = std::static_pointer_cast<Keep>(rideOn))
            answer->riders->push_back(std::move(heard));
        else
            heard();
    }
};

namespace {

// The presented stack `screen` is in (its navigation presented over the
// side menu), if any.
std::shared_ptr<UIViewController> presentedStackOf(const std::shared_ptr<UIViewController>& screen) {
    auto top = screen;
    while (top && top->parentViewController()) top = top->parentViewController();
    auto host = top ? top->presentingViewController() : nullptr;
    if (!host || host->presentedViewController() != top || isAlert(top)) return nullptr;
    return top;
}

// The closed stack is back and its send sent nothing: the person is told,
// over it, that what it holds is still to send.
void tellNotSentOnceBack() {
    auto& closed = closedStack();
    if (!closed.back || !closed.notSent) return;
    auto stack = std::move(closed.stack);
    closed = ClosedStack{};
    AppLog::log("A send whose session was given up sent nothing: its screen is back");
    auto alert = UIAlertController::alertControllerWithTitle(Submission::kNotSentTitle, Submission::kNotSentMessage,
                                                             UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
    Submission::presentInTurn(stack, alert);
}

// Someone signed in again and the sign-in screen has gone: the stack it
// closed is presented again where it was, with everything in it.
void bringBackClosedStack() {
    auto& closed = closedStack();
    if (!closed.stack || closed.back) return;
    if (!runs(closed.send) && !closed.notSent) {
        closed = ClosedStack{};
        return;
    }
    if (!closed.stack->presentingViewController()) {
        auto host = closed.host.lock();
        if (host && !host->presentedViewController()) host->presentViewController(closed.stack, false);
    }
    closed.back = closed.stack->presentingViewController() != nullptr;
    if (!closed.back) {
        AppLog::log("A send's screen the sign-in screen closed cannot come back: its host is gone or busy");
        closed = ClosedStack{};
        return;
    }
    tellNotSentOnceBack();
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
    // Its work is out until its outcome, or its end.
    keep(Keep::Kind::underWay, token->id);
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
    // A place kept for this handle that nothing takes now (the alert is not
    // shown) holds back no other outcome.
    struct GiveUpUntaken {
        Place* place;
        ~GiveUpUntaken() {
            if (place) place->giveUp();
        }
    } untaken{place_.get()};
    if (token_ && token_->stoppedForAnotherPerson) {
        AppLog::log("\"" + messageOf(alert) + "\" not shown: its send was the person's signed in before");
        return;
    }
    // No outcome is an empty box: a message the answer left empty (or the
    // service's "(null)") reads as what happened.
    if (!alert->attributedMessage()) alert->setMessage(outcomeText(alert->message(), told));
    if (token_) {
        if (auto answer = AnswerAlert::of(*token_); answer.leavesOut(*alert, kind)) {
            // The answer's own alert is the outcome (or, its session given
            // up, nothing shows over the sign-in screen): the sender's text
            // for the same answer is not shown beside it, and its caller
            // hears once that alert was answered (at once when none shows).
            AppLog::log("Submission \"" + messageOf(alert) + "\" not shown: its answer has its alert");
            answer.standsFor(token_, alert);
            return;
        }
    }
    presentFor(token_, alert, false, kind, place_);
}

bool Submission::presentFor(const std::shared_ptr<Token>& owner, const std::shared_ptr<UIAlertController>& alert,
                            bool raised, AlertKind kind, const std::shared_ptr<Place>& place) {
    bool owned = owner && runs(owner->id);
    // A send's prompt asks for the session the send was started in.
    bool sessionRuns = SignInSession::signedIn() && (!owned || SignInSession::isCurrent(state().session));
    if (asksForAnEndedSession(*alert, kind == AlertKind::signInPrompt, sessionRuns)) {
        if (owned) {
            // Its session was given up before it answered "session lost":
            // the send ends here, whoever still holds its handle, and what
            // it carried stays where it was, to be sent again.
            owner->sessionGivenUp = true;
            sendOfAGivenUpSession() = owner;
            AppLog::log("Submission " + state().what + ": its session was given up; it ends");
            if (closedStack().send == owner->id) {
                closedStack().notSent = true;
                tellNotSentOnceBack();
            }
            letGoOfWork(owner->id);
            endIfFree(owner->id, Opening::onMainQueue);
        }
        return false;
    }
    if (!owned) {
        // No submission of this handle runs: the alert is shown and ends
        // nothing.
        bool shown = showOnTop(alert);
        if (!shown) AppLog::log("Outcome not shown: " + messageOf(alert));
        return shown;
    }
    auto id = owner->id;
    // Kept for it: it takes that place.
    auto shown = place ? place->kept.lock() : nullptr;
    if (place) place->kept.reset();
    if (!shown) shown = keep(Keep::Kind::outcome, id);
    shown->alert = alert;
    shown->raised = raised;
    shown->asksSignIn = kind == AlertKind::signInPrompt;
    shown->session = state().session;
    // An outcome: the work is done, and once this is answered the send ends
    // unless something else keeps it.
    letGoOfWork(id);
    // Each button runs its action, then answers the outcome. The copy of the
    // handle it holds keeps the submission until then; it holds the alert's
    // keep weakly, which the list holds while it is on show or waiting.
    std::shared_ptr<Token> token = owner;
    std::weak_ptr<Keep> weak = shown;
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
    // One alert at a time, in the order kept: this one waits for those
    // before it; and for what comes first (a sign-in again, the sign-in
    // screen of the session that ended, an alert that is not the send's),
    // the overlay still up.
    if (firstOutcome(id) != shown) return true;
    if (deferred() || waitsForSignIn() || waitForOtherAlert(id)) return true;
    takeDownOverlay();
    if (showOnTop(alert)) {
        shown->onShow = true;
        return true;
    }
    // Nothing can show it: the submission must not hold the menu for ever.
    AppLog::log("Submission outcome not shown: " + messageOf(alert));
    drop(shown);
    endIfFree(id, Opening::now);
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
        if (token_ && AnswerAlert::of(*token_).nothingShows) {
            if (place_) place_->giveUp();
            return;
        }
        // The prompt is this answer's outcome, in the place kept for it;
        // this copy of the handle keeps the submission until it shows.
        CallContext::Scope scope(token_);
        auto before = std::exchange(placeOfRaised(), place_);
        VeveHelper::checkSessionReLogin(readable(message));
        placeOfRaised() = before;
        // No prompt took it (one is on show already): nothing waits for it.
        if (place_) place_->giveUp();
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

void Submission::Handle::openOutcome(std::function<void()> open) const {
    if (!open) return end();
    // Its answer found its session given up: the send ended there, and
    // nothing of it opens for whoever signs in next.
    if (token_ && AnswerAlert::of(*token_).nothingShows) {
        AppLog::log("Submission outcome screen not opened: its send's session was given up");
        return;
    }
    if (!isRunning()) return open();
    auto id = token_->id;
    auto shown = keep(Keep::Kind::outcome, id);
    // Waiting, it holds its send (as an alert's buttons hold theirs): the
    // answer that opened it is done with the handle.
    shown->opens = [open = std::move(open), token = token_] { open(); };
    // An outcome: the work is done, and the send ends once it opened.
    letGoOfWork(id);
    showNextIfFree(id);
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
    // A send of the person signed in before asks the new one nothing.
    if (token_ && token_->stoppedForAnotherPerson) return;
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
    // A question lets the send go on: its work is out again (even when an
    // outcome asked it), until it ends.
    if (!workOf(token_->id)) keep(Keep::Kind::underWay, token_->id);
    // While it is asked, the question keeps the submission: an outcome
    // answered meanwhile (the one whose button asked it) does not end the
    // send that goes on after it. Answered, the send goes on unless it was
    // ended meanwhile and nothing else keeps it.
    auto id = token_->id;
    std::weak_ptr<Keep> asked = keep(Keep::Kind::question, id);
    auto release = [id, asked] {
        if (!runs(id)) return false;
        if (auto entry = asked.lock()) drop(entry);
        if (!keptFromEnding(id)) {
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
            if (!runs(id) || !view || keptBeyondItsWork(id) || state().overlay.lock()) return;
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
    // What of it is on show or waits ends it once answered.
    letGoOfWork(token_->id);
    endIfFree(token_->id, Opening::now);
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
    if (callerStoppedForAnotherPerson()) {
        AppLog::log("\"" + messageOf(alert) + "\" not shown: its send was the person's signed in before");
        return false;
    }
    if (auto token = std::static_pointer_cast<Token>(runningTokenOfCaller())) {
        auto place = std::static_pointer_cast<Place>(placeOfRaised());
        return presentFor(token, alert, true, kind, place && place->id == token->id ? place : nullptr);
    }
    // Raised by the rest of an answer whose send ended there, its session
    // given up (the sender's own prompt after the shared check's): it asks
    // for the session that ended, not for the next person's.
    // Its answer has its alert (none: the session was given up), read as
    // every sender's own text for that answer is.
    if (auto ended = std::static_pointer_cast<Token>(givenUpSendOfCaller());
        ended && kind == AlertKind::signInPrompt && AnswerAlert::of(*ended).leavesOut(*alert, kind)) {
        AppLog::log("\"" + messageOf(alert) + "\" not shown: its send's session was given up");
        return false;
    }
    // Not a send's: a plain alert, never over another one.
    if (asksForAnEndedSession(*alert, kind == AlertKind::signInPrompt, SignInSession::signedIn())) return false;
    auto host = UIApplication::sharedApplication().topMostViewController();
    if (!host || isAlert(host)) return false;
    host->presentViewController(alert, true);
    return alert->presentingViewController() != nullptr;
}

Submission::Handle Submission::Handle::keepPlace() const {
    if (!isRunning()) return *this;
    auto place = std::make_shared<Place>();
    place->id = token_->id;
    // Waits in the order kept, as an outcome shown now would, and keeps the
    // submission as one does.
    place->kept = keep(Keep::Kind::outcome, token_->id);
    return Handle(token_, std::move(place));
}

void Submission::presentInTurn(const std::shared_ptr<UIViewController>& host,
                               const std::shared_ptr<UIAlertController>& alert) {
    AlertsInTurn::present(host, alert);
}

std::function<void()> Submission::hold() {
    auto token = std::static_pointer_cast<Token>(runningTokenOfCaller());
    if (!token || !runs(token->id)) return [] {};
    std::weak_ptr<Keep> held = keep(Keep::Kind::hold, token->id);
    // The send goes on (a sign-in again): its overlay is back on the sending
    // screen until what goes on shows its outcome.
    putBackOverlay();
    return [token, held] {
        auto entry = held.lock();
        if (!entry) return;
        drop(entry);
        endIfFree(token->id, Opening::now);
    };
}

std::function<void()> Submission::showOutcomesAfter() {
    std::weak_ptr<Keep> inFront = keep(Keep::Kind::deferral, 0);
    return [inFront] {
        auto entry = inFront.lock();
        if (!entry) return;
        drop(entry);
        if (!deferred()) showNextIfFree(state().id);
    };
}

void Submission::sessionEnded() {
    auto& s = state();
    if (s.id == 0 || s.keptScreen) return;
    // The sign-in screen may close the sending screen (a presented wizard)
    // or replace it: the send still goes on to its outcome.
    s.keptScreen = s.screen.lock();
    if (auto stack = presentedStackOf(s.keptScreen))
        closedStack() = ClosedStack{s.id, stack, stack->presentingViewController()};
    AppLog::log("Submission " + s.what + ": its session ended; it goes on beneath the sign-in screen");
}

void Submission::signedIn() {
    // The sign-in screen closes once it signed someone in: the send of the
    // ended session has its screen back, and what it kept waiting to show
    // comes then, on what is on top.
    dispatchMainAsync([id = state().id] {
        bringBackClosedStack();
        showNextIfFree(id);
    });
}

bool Submission::ownsAlert(const std::shared_ptr<UIAlertController>& alert) {
    if (!alert || !isRunning()) return false;
    auto id = state().id;
    return firstWhere([id, &alert](const Keep& e) {
               return e.send == id && e.kind == Keep::Kind::outcome && e.alert == alert;
           }) != nullptr;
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

namespace {

// The sends stopped when another person signed in, for as long as
// something of them lives on (an answer's callbacks, a screen's handle):
// asked as each request leaves, on whichever thread starts it.
struct StoppedSends {
    std::mutex mutex;
    std::vector<std::weak_ptr<void>> tokens;
};

StoppedSends& stoppedSends() {
    static auto* sends = new StoppedSends;
    return *sends;
}

bool isStopped(const std::shared_ptr<const void>& caller) {
    if (!caller) return false;
    auto& stopped = stoppedSends();
    std::lock_guard<std::mutex> lock(stopped.mutex);
    auto& tokens = stopped.tokens;
    tokens.erase(std::remove_if(tokens.begin(), tokens.end(), [](const auto& t) { return t.expired(); }), tokens.end());
    for (const auto& token : tokens)
        if (token.lock().get() == caller.get()) return true;
    return false;
}

// What the running send keeps should another person sign in.
struct KeepForAnotherPerson {
    std::uint64_t send = 0;
    std::function<void()> keep;
};

KeepForAnotherPerson& keepForAnotherPerson() {
    static auto* kept = new KeepForAnotherPerson;
    return *kept;
}

}  // namespace

void Submission::Handle::keepIfAnotherPersonSignsIn(std::function<void()> keep) const {
    if (!isRunning()) return;
    keepForAnotherPerson() = {token_->id, std::move(keep)};
}

bool Submission::callerStoppedForAnotherPerson() { return isStopped(CallContext::current().lock()); }

void Submission::anotherPersonSignedIn() {
    // The one gate every request passes: a send stopped here asks for
    // nothing more under the new person's session.
    RequestGate::set([]() -> std::optional<std::string> {
        if (!callerStoppedForAnotherPerson()) return std::nullopt;
        return std::string("a send of the person signed in before");
    });
    auto token = std::static_pointer_cast<Token>(state().token.lock());
    if (!isRunning() || !token) return;
    token->stoppedForAnotherPerson = true;
    // A wizard the sign-in screen closed is the person before's: it does
    // not come back for the one who signed in now.
    closedStack() = ClosedStack{};
    {
        auto& stopped = stoppedSends();
        std::lock_guard<std::mutex> lock(stopped.mutex);
        stopped.tokens.push_back(token);
    }
    auto kept = std::exchange(keepForAnotherPerson(), {});
    AppLog::log("Submission " + state().what + ": another person signed in; it stops" +
                (kept.send == token->id && kept.keep ? ", its work kept on the device" : ""));
    // Nothing of it is left on show or waiting, and its screen is let go
    // with the person's others.
    finish(Opening::onMainQueue);
    if (kept.send == token->id && kept.keep) kept.keep();
}

void Submission::resetForTesting() {
    takeDownOverlay();
    {
        auto& stopped = stoppedSends();
        std::lock_guard<std::mutex> lock(stopped.mutex);
        stopped.tokens.clear();
    }
    keepForAnotherPerson() = {};
    sendOfAGivenUpSession().reset();
    auto forgottenStack = std::move(closedStack());
    closedStack() = ClosedStack{};
    // Forgotten once the state is clear: what they hold asks it as it goes.
    auto forgottenKeeps = std::move(keeps());
    keeps().clear();
    Running forgotten = std::move(state());
    state() = Running{};
    AlertsInTurn::resetForTesting();
}
