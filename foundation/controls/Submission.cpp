#include "foundation/controls/Submission.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/controls/AlertsInTurn.h"
#include "foundation/controls/SubmissionRecord.h"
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

// What the handles of one send share: its record. The last copy gone ends
// the send. It is also the value the send's code runs with (CallContext).
struct SubmissionToken {
    explicit SubmissionToken(std::shared_ptr<SubmissionRecord> send);
    ~SubmissionToken();
    SubmissionToken(const SubmissionToken&) = delete;
    SubmissionToken& operator=(const SubmissionToken&) = delete;
    const std::shared_ptr<SubmissionRecord> record;
};

namespace {

using Keep = SubmissionKeep;
using KeepPtr = std::shared_ptr<SubmissionKeep>;
using TokenPtr = std::shared_ptr<SubmissionToken>;

// What the submission knows beside the records.
struct Sends {
    // The send that runs, if any: at most one.
    std::shared_ptr<SubmissionRecord> running;
    // Its token, for what shows an alert of it without a handle.
    std::weak_ptr<SubmissionToken> runningToken;
    // The send whose presented stack the sign-in screen closed, until that
    // stack is its screens' own again: while it runs, or, when it ended
    // where its answer found its session given up, until the stack is
    // back and says nothing was sent.
    std::shared_ptr<SubmissionRecord> withClosedStack;
    // showOutcomesAfter(): something that is no send's comes first, and
    // what any send shows waits; one entry each, released by its own.
    std::vector<std::shared_ptr<const bool>> deferrals;
    // Sends stopped for another person whose work waits to be kept until
    // none of their requests is out any more: what an answer still on the
    // wire brings (a photograph stored, the document accepted) is in what
    // is kept. Each holds its sending screen, which the keep reads, until
    // then.
    struct Stopped {
        std::shared_ptr<SubmissionRecord> send;
        std::function<void()> keep;
        std::shared_ptr<UIViewController> screen;
    };
    std::vector<Stopped> stopped;
    std::uint64_t lastId = 0;
};

// Never destroyed: screens released while the process exits still ask it.
Sends& sends() {
    static auto* all = new Sends;
    return *all;
}

// Every token alive: the running code's value is a send's when it is one of
// these. Asked on whichever thread a request leaves.
struct LiveTokens {
    std::mutex mutex;
    std::unordered_set<const void*> tokens;
};

LiveTokens& liveTokens() {
    static auto* live = new LiveTokens;
    return *live;
}

// The send the running code belongs to, running or ended, if it is a send's.
TokenPtr tokenOfCaller() {
    auto caller = CallContext::current().lock();
    if (!caller) return nullptr;
    auto& live = liveTokens();
    std::lock_guard<std::mutex> lock(live.mutex);
    if (!live.tokens.count(caller.get())) return nullptr;
    return std::const_pointer_cast<SubmissionToken>(std::static_pointer_cast<const SubmissionToken>(caller));
}

SubmissionRecord* running() { return sends().running.get(); }

// The work of a stopped send waiting to be kept, taken off the list.
std::optional<Sends::Stopped> takeStopped(const SubmissionRecord& send) {
    auto& stopped = sends().stopped;
    auto found = std::find_if(stopped.begin(), stopped.end(),
                              [&send](const Sends::Stopped& entry) { return entry.send.get() == &send; });
    if (found == stopped.end()) return std::nullopt;
    auto entry = std::move(*found);
    stopped.erase(found);
    return entry;
}

// A send stopped for another person keeps its work once nothing of it is
// on the wire, not while an answer may still change what it carried.
void keepOnceNothingIsOut(const SubmissionRecord& send) {
    if (send.requestsOut() > 0) return;
    auto entry = takeStopped(send);
    if (!entry) return;
    AppLog::log("Submission " + send.what() + ": nothing of it is out; its work is kept on the device");
    // Not the send's any more: what keeping it starts is the device's.
    CallContext::Scope outside{CallContext::Value{}};
    if (entry->keep) entry->keep();
}

// A stopped send whose work is done with (its document accepted): nothing
// of it is kept.
void forgetWorkOf(const SubmissionRecord& send) {
    auto entry = takeStopped(send);
    if (!entry) return;
    AppLog::log("Submission " + send.what() + ": its document was accepted; nothing of it is kept");
    // Let go on the main queue: its screen may be the code telling it.
    dispatchMainAsync([forgotten = std::move(*entry)] {});
}

// The one watch on the requests that leave: a send's are counted until
// their answers were handled.
void watchTheRequestsOfSends() {
    RequestGate::watch([]() -> std::function<void()> {
        auto token = tokenOfCaller();
        if (!token) return nullptr;
        auto send = token->record;
        send->requestLeft();
        return [send] {
            if (send->requestAnswered() == 0) keepOnceNothingIsOut(*send);
        };
    });
}

bool runs(std::uint64_t id) { return id != 0 && running() && running()->id() == id; }

bool runs(const SubmissionRecord& send) { return running() == &send; }

// Something that is no send's comes first: what any send shows waits.
bool deferred() { return !sends().deferrals.empty(); }

// Taken down before any outcome shows: nothing of the send is left under
// the alert that answers it.
void takeDownOverlay() {
    if (auto* send = running()) send->takeDownOverlay();
}

// The send goes on with nothing of it on show: its overlay is back on the
// sending screen.
void putBackOverlay() {
    if (auto* send = running()) send->putBackOverlay();
}

enum class Opening { now, onMainQueue };

// Ends the running submission; the banners tapped meanwhile open, at once
// or, when the end comes from a release, on the main queue.
void finish(Opening opening) {
    auto ended = std::move(sends().running);
    sends().running.reset();
    sends().runningToken.reset();
    if (!ended) return;
    ended->takeDownOverlay();
    // What it kept (its waiting alerts, their buttons holding its token)
    // and its screen go once nothing runs; nothing of it is kept for another
    // person any more.
    auto gone = ended->takeKeeps();
    auto screen = ended->takeScreen();
    auto keptForAnother = ended->takeKeepForAnotherPerson();
    // Ended as a send: its stack, back or not, is its screens' own again.
    if (sends().withClosedStack == ended && !ended->givenUp()) {
        ended->forgetClosedStack();
        sends().withClosedStack.reset();
    }
    auto held = ended->takeHeld();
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

// Nothing keeps the send any more: it ends.
void endIfFree(std::uint64_t id, Opening opening) {
    if (runs(id) && !running()->keptFromEnding()) finish(opening);
}

// The running send's session ended and no one has signed in since: the
// sign-in screen is on top, and nothing of the send shows over it.
bool waitsForSignIn() { return running() && running()->sessionEnded() && !SignInSession::signedIn(); }

// The running submission when the running code belongs to it: started in
// its start, in the answer of a request it started, or in a button of one
// of its alerts.
TokenPtr runningTokenOfCaller() {
    auto caller = CallContext::current().lock();
    auto token = sends().runningToken.lock();
    if (!caller || !token || caller.get() != static_cast<const void*>(token.get())) return nullptr;
    return token;
}

// An alert on top that is not the submission's: what the submission shows
// waits until it is answered.
std::shared_ptr<UIAlertController> otherAlertOnTop() {
    auto top = std::dynamic_pointer_cast<UIAlertController>(UIApplication::sharedApplication().topMostViewController());
    auto onShow = running() ? running()->outcomeOnShow() : nullptr;
    if (!top || (onShow && onShow->alert == top)) return nullptr;
    return top;
}

void showNext(std::uint64_t id);

// Shows the send's next outcome when none is on show.
void showNextIfFree(std::uint64_t id) {
    if (runs(id) && !running()->outcomeOnShow() && running()->firstOutcome()) showNext(id);
}

// The alert on top is not the submission's (the check on coming back, a
// load's failure): its answer is its own, and once it is answered what the
// submission waits to show comes next.
bool waitForOtherAlert(std::uint64_t id) {
    auto other = otherAlertOnTop();
    if (!other || !runs(id)) return false;
    auto& send = *running();
    if (send.beside(other)) return true;
    while (auto earlier = send.beside()) send.drop(earlier);
    auto beside = send.keep(Keep::Kind::beside);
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
            if (auto entry = weak.lock()) running()->drop(entry);
            showNextIfFree(id);
        });
    }
    return true;
}

// A submission whose screen is gone has no one left to show its outcome,
// unless something of it is on show or waits: that one ends it.
void screenReleased(std::uint64_t id) {
    if (!runs(id) || running()->keptBeyondItsWork()) return;
    AppLog::log("Submission " + running()->what() + ": its screen is gone; it ends");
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
        return Submission::refusalText(running()->what());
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
    running()->drop(shown);
    if (wasOnShow) showNext(id);
}

// Shows the next outcome (one at a time, in the order kept); the submission
// ends when none is left and nothing else keeps it.
void showNext(std::uint64_t id) {
    while (runs(id)) {
        auto next = running()->firstOutcome();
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
        if (asksForAnEndedSession(*next->alert, next->asksSignIn, !running()->sessionEnded())) {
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

}  // namespace

struct SubmissionPlace {
    std::uint64_t id = 0;
    // Empty once something took the place or it was given up.
    std::weak_ptr<Keep> kept;
    // Nothing came for it: what waits after it goes on, and the submission
    // ends when nothing else keeps it.
    void giveUp() {
        auto entry = kept.lock();
        kept.reset();
        if (!entry || !runs(id)) return;
        running()->drop(entry);
        if (!running()->outcomeOnShow()) showNext(id);
    }
    ~SubmissionPlace() { giveUp(); }
};

// This answer already has its alert, whichever way: the answer raised its
// own (the shared answer check's, on show or waiting), or its session was
// found given up and nothing of it shows. What the sender shows of its own
// for that answer is then not shown beside it (leavesOut).
struct Submission::AnswerAlert {
    bool has = false;
    // The answer's own alert the left-out button runs with once answered;
    // nullptr: it runs at once (nothing shows).
    KeepPtr rideOn;
    // Nothing of the send shows any more: its session was given up.
    bool nothingShows = false;

    static AnswerAlert of(const SubmissionRecord& send) {
        AnswerAlert answer;
        if (send.givenUp()) {
            answer.has = true;
            answer.nothingShows = true;
            return answer;
        }
        if (!runs(send)) return answer;
        answer.rideOn = send.lastRaised();
        answer.has = answer.rideOn != nullptr;
        return answer;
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
    void standsFor(const TokenPtr& token, const std::shared_ptr<UIAlertController>& alert) const {
        auto only = onlyButtonOf(alert);
        if (!only) return;
        auto heard = [token, only = std::move(only)] {
            CallContext::Scope scope(token);
            only();
        };
        if (rideOn)
            rideOn->riders->push_back(std::move(heard));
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

// The closed stack's send no longer has it.
void forgetClosedStack() {
    if (auto send = std::move(sends().withClosedStack)) send->forgetClosedStack();
    sends().withClosedStack.reset();
}

// The closed stack is back and its send sent nothing (its session was given
// up): the person is told, over it, that what it holds is still to send.
void tellNotSentOnceBack() {
    auto send = sends().withClosedStack;
    if (!send || !send->closedStack().back || !send->givenUp()) return;
    auto stack = std::move(send->closedStack().stack);
    forgetClosedStack();
    AppLog::log("A send whose session was given up sent nothing: its screen is back");
    auto alert = UIAlertController::alertControllerWithTitle(Submission::kNotSentTitle, Submission::kNotSentMessage,
                                                             UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
    Submission::presentInTurn(stack, alert);
}

// Someone signed in again and the sign-in screen has gone: the stack it
// closed is presented again where it was, with everything in it.
void bringBackClosedStack() {
    auto send = sends().withClosedStack;
    if (!send) return;
    auto& closed = send->closedStack();
    if (!closed.stack || closed.back) return;
    if (!runs(*send) && !send->givenUp()) {
        forgetClosedStack();
        return;
    }
    if (!closed.stack->presentingViewController()) {
        auto host = closed.host.lock();
        if (host && !host->presentedViewController()) host->presentViewController(closed.stack, false);
    }
    closed.back = closed.stack->presentingViewController() != nullptr;
    if (!closed.back) {
        AppLog::log("A send's screen the sign-in screen closed cannot come back: its host is gone or busy");
        forgetClosedStack();
        return;
    }
    tellNotSentOnceBack();
}

}  // namespace

SubmissionToken::SubmissionToken(std::shared_ptr<SubmissionRecord> send) : record(std::move(send)) {
    auto& live = liveTokens();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.tokens.insert(this);
}

SubmissionToken::~SubmissionToken() {
    {
        auto& live = liveTokens();
        std::lock_guard<std::mutex> lock(live.mutex);
        live.tokens.erase(this);
    }
    if (!runs(*record)) return;
    AppLog::log("Submission " + record->what() + ": no one holds it any more; it ends");
    finish(Opening::onMainQueue);
}

Submission::Handle Submission::start(const std::shared_ptr<UIViewController>& screen, const std::string& what) {
    // Installed at every start: a reset of the device between tests clears it.
    installGate();
    watchTheRequestsOfSends();
    if (isRunning()) {
        AppLog::log("Submission " + what + " refused: " + running()->what() + " is under way");
        return Handle();
    }
    auto& all = sends();
    // Its work is out until its outcome, or its end.
    auto send = std::make_shared<SubmissionRecord>(++all.lastId, what, screen);
    auto token = std::make_shared<SubmissionToken>(send);
    all.running = send;
    all.runningToken = token;
    // One overlay for the whole send, from the confirming tap on: the wait
    // for a storage token, the photographs and the document alike.
    // A screen never shown has no view to cover: none is loaded for it.
    // Never on an alert (the confirmation that is closing): on the screen
    // under it.
    auto host = screen ? screen : UIApplication::sharedApplication().topMostViewController();
    while (host && isAlert(host) && host->presentingViewController()) host = host->presentingViewController();
    if (host && !isAlert(host) && host->isViewLoaded()) send->putUpOverlay(host->view());
    if (screen) screen->whenReleased([id = send->id()] { screenReleased(id); });
    // The code that confirmed the send belongs to it, and so do the requests
    // it starts and what their answers raise: until the handler of the
    // confirming gesture returns (the input path gives each its own scope);
    // for code run directly, until the main run loop's next item.
    CallContext::set(token);
    return Handle(std::move(token));
}

bool Submission::isRunning() { return running() != nullptr; }

Submission::Handle Submission::current() {
    auto token = runningTokenOfCaller();
    return token ? Handle(std::move(token)) : Handle();
}

bool Submission::Handle::isRunning() const { return token_ && runs(*token_->record); }

void Submission::Handle::present(const std::shared_ptr<UIAlertController>& alert) const {
    presentAs(alert, AlertKind::outcome, Told::ownText());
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
    if (token_ && token_->record->stoppedForAnotherPerson()) {
        AppLog::log("\"" + messageOf(alert) + "\" not shown: its send was the person's signed in before");
        // Its document was accepted after all: there is nothing left to
        // keep, and keeping it would send it a second time later.
        if (told.kind() == Told::Kind::success) forgetWorkOf(*token_->record);
        return;
    }
    // No outcome is an empty box: a message the answer left empty (or the
    // service's "(null)") reads as what happened.
    if (!alert->attributedMessage()) alert->setMessage(outcomeText(alert->message(), told));
    if (token_) {
        if (auto answer = AnswerAlert::of(*token_->record); answer.leavesOut(*alert, kind)) {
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
    auto* send = owner && runs(*owner->record) ? owner->record.get() : nullptr;
    // A send's prompt asks for the session the send was started in.
    bool sessionRuns = SignInSession::signedIn() && (!send || !send->sessionEnded());
    if (asksForAnEndedSession(*alert, kind == AlertKind::signInPrompt, sessionRuns)) {
        if (send) {
            // Its session was given up before it answered "session lost":
            // the send ends here, whoever still holds its handle, and what
            // it carried stays where it was, to be sent again.
            AppLog::log("Submission " + send->what() + ": its session was given up; it ends");
            send->giveUp();
            if (sends().withClosedStack.get() == send) tellNotSentOnceBack();
            endIfFree(send->id(), Opening::onMainQueue);
        }
        return false;
    }
    if (!send) {
        // No submission of this handle runs: the alert is shown and ends
        // nothing.
        bool shown = showOnTop(alert);
        if (!shown) AppLog::log("Outcome not shown: " + messageOf(alert));
        return shown;
    }
    auto id = send->id();
    // Kept for it: it takes that place.
    auto shown = place ? place->kept.lock() : nullptr;
    if (place) place->kept.reset();
    if (!shown) shown = send->keep(Keep::Kind::outcome);
    shown->alert = alert;
    shown->raised = raised;
    shown->asksSignIn = kind == AlertKind::signInPrompt;
    // An outcome: the work is done, and once this is answered the send ends
    // unless something else keeps it.
    send->letGoOfWork();
    // Each button runs its action, then answers the outcome. The copy of the
    // handle it holds keeps the submission until then; it holds the alert's
    // entry weakly, which the record holds while it is on show or waiting.
    TokenPtr token = owner;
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
            auto entry = weak.lock();
            if (!entry) {
                // The submission ended meanwhile: what rode on it still runs.
                runRiders(riders);
                return;
            }
            answered(token->record->id(), entry);
        });
    }
    // One alert at a time, in the order kept: this one waits for those
    // before it; and for what comes first (a sign-in again, the sign-in
    // screen of the session that ended, an alert that is not the send's),
    // the overlay still up.
    if (send->firstOutcome() != shown) return true;
    if (deferred() || waitsForSignIn() || waitForOtherAlert(id)) return true;
    takeDownOverlay();
    if (showOnTop(alert)) {
        shown->onShow = true;
        return true;
    }
    // Nothing can show it: the submission must not hold the menu for ever.
    AppLog::log("Submission outcome not shown: " + messageOf(alert));
    if (runs(id)) running()->drop(shown);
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
                                    const std::string& button, std::function<void()> followUp,
                                    const std::string& successText) const {
    if (code == kLostSessionCode) {
        // Its session was given up already: the send ended there, and no
        // prompt asks for the next person's.
        if (token_ && token_->record->givenUp()) {
            if (place_) place_->giveUp();
            return;
        }
        // The prompt is this answer's outcome, in the place kept for it;
        // this copy of the handle keeps the submission until it shows.
        CallContext::Scope scope(token_);
        std::shared_ptr<Place> before;
        if (token_) before = token_->record->placeRaisedAlertsIn(place_);
        VeveHelper::checkSessionReLogin(readable(message));
        if (token_) token_->record->placeRaisedAlertsIn(before);
        // No prompt took it (one is on show already): nothing waits for it.
        if (place_) place_->giveUp();
        return;
    }
    showOutcome(title, message, button, std::move(followUp), Told::answer(code, successText));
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
    auto alert = place == SignInButton::first ? choiceAlert(title, message, "Đăng nhập", signIn, "Cancel", cancel)
                                              : choiceAlert(title, message, "Cancel", cancel, "Đăng nhập", signIn);
    presentAs(alert, AlertKind::signInPrompt, Told::ownText());
}

void Submission::Handle::openOutcome(std::function<void()> open) const {
    if (!open) return end();
    // Its answer found its session given up: the send ended there, and
    // nothing of it opens for whoever signs in next.
    if (token_ && token_->record->givenUp()) {
        AppLog::log("Submission outcome screen not opened: its send's session was given up");
        return;
    }
    // A send of the person signed in before opens nothing for the one
    // signed in now.
    if (token_ && token_->record->stoppedForAnotherPerson()) {
        AppLog::log("Submission outcome screen not opened: its send was the person's signed in before");
        return;
    }
    if (!isRunning()) return open();
    auto& send = *token_->record;
    auto shown = send.keep(Keep::Kind::outcome);
    // Waiting, it holds its send (as an alert's buttons hold theirs): the
    // answer that opened it is done with the handle.
    shown->opens = [open = std::move(open), token = token_] { open(); };
    // An outcome: the work is done, and the send ends once it opened.
    send.letGoOfWork();
    showNextIfFree(send.id());
}

void Submission::Handle::setOverlayText(const std::string& label, const std::string& details) const {
    if (!isRunning()) return;
    if (auto overlay = token_->record->overlay()) {
        overlay->setLabelText(label);
        overlay->setDetailsLabelText(details);
    }
}

void Submission::Handle::setOverlayProgress(float fraction) const {
    if (!isRunning()) return;
    if (auto overlay = token_->record->overlay()) {
        overlay->setMode(ProgressHUDModeDeterminateHorizontalBar);
        overlay->setProgress(fraction);
    }
}

void Submission::Handle::ask(const std::shared_ptr<UIAlertController>& question) const {
    if (!question) return;
    // A send of the person signed in before asks the new one nothing.
    if (token_ && token_->record->stoppedForAnotherPerson()) return;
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
    auto& send = *token_->record;
    if (auto overlay = send.overlay()) {
        *shown = {overlay->superview(), overlay->labelText(), overlay->detailsLabelText(), overlay->mode(),
                  overlay->progress()};
    }
    takeDownOverlay();
    // A question lets the send go on: its work is out again (even when an
    // outcome asked it), until it ends.
    send.workIsOut();
    // While it is asked, the question keeps the submission: an outcome
    // answered meanwhile (the one whose button asked it) does not end the
    // send that goes on after it. Answered, the send goes on unless it was
    // ended meanwhile and nothing else keeps it.
    auto id = send.id();
    std::weak_ptr<Keep> asked = send.keep(Keep::Kind::question);
    auto release = [id, asked] {
        if (!runs(id)) return false;
        if (auto entry = asked.lock()) running()->drop(entry);
        if (!running()->keptFromEnding()) {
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
            if (!runs(id) || !view || running()->keptBeyondItsWork() || running()->overlay()) return;
            auto overlay = ProgressHUD::showHUDAddedTo(view, true);
            overlay->setLabelText(shown->label);
            overlay->setDetailsLabelText(shown->details);
            overlay->setMode(shown->mode);
            overlay->setProgress(shown->progress);
            running()->setOverlay(overlay);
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
    token_->record->letGoOfWork();
    endIfFree(token_->record->id(), Opening::now);
}

void Submission::whenIdle(std::function<void()> action) {
    if (!action) return;
    if (!isRunning()) {
        action();
        return;
    }
    running()->whenEnded(std::move(action));
}

bool Submission::presentAnswerAlert(const std::shared_ptr<UIAlertController>& alert, AlertKind kind) {
    if (!alert) return false;
    if (callerStoppedForAnotherPerson()) {
        AppLog::log("\"" + messageOf(alert) + "\" not shown: its send was the person's signed in before");
        return false;
    }
    auto token = tokenOfCaller();
    if (token && runs(*token->record)) return presentFor(token, alert, true, kind, token->record->placeOfRaised());
    // Raised by the rest of an answer whose send ended there, its session
    // given up (the sender's own prompt after the shared check's): it asks
    // for the session that ended, not for the next person's.
    // Its answer has its alert (none: the session was given up), read as
    // every sender's own text for that answer is.
    if (token && token->record->givenUp() && kind == AlertKind::signInPrompt &&
        AnswerAlert::of(*token->record).leavesOut(*alert, kind)) {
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
    place->id = token_->record->id();
    // Waits in the order kept, as an outcome shown now would, and keeps the
    // submission as one does.
    place->kept = token_->record->keep(Keep::Kind::outcome);
    return Handle(token_, std::move(place));
}

void Submission::presentInTurn(const std::shared_ptr<UIViewController>& host,
                               const std::shared_ptr<UIAlertController>& alert) {
    AlertsInTurn::present(host, alert);
}

std::function<void()> Submission::hold() {
    auto token = runningTokenOfCaller();
    if (!token) return [] {};
    std::weak_ptr<Keep> held = token->record->keep(Keep::Kind::hold);
    // The send goes on (a sign-in again): its overlay is back on the sending
    // screen until what goes on shows its outcome.
    putBackOverlay();
    return [token, held] {
        auto entry = held.lock();
        if (!entry) return;
        token->record->drop(entry);
        endIfFree(token->record->id(), Opening::now);
    };
}

std::function<void()> Submission::showOutcomesAfter() {
    auto entry = std::make_shared<const bool>(true);
    sends().deferrals.push_back(entry);
    std::weak_ptr<const bool> inFront = entry;
    return [inFront] {
        auto entry = inFront.lock();
        if (!entry) return;
        auto& deferrals = sends().deferrals;
        deferrals.erase(std::find(deferrals.begin(), deferrals.end(), entry));
        if (!deferred() && running()) showNextIfFree(running()->id());
    };
}

void Submission::sessionEnded() {
    auto send = sends().running;
    // The sign-in screen may close the sending screen (a presented wizard)
    // or replace it: the send still goes on to its outcome.
    if (!send || !send->keepScreen()) return;
    if (auto stack = presentedStackOf(send->keptScreen())) {
        forgetClosedStack();
        send->closedWith({stack, stack->presentingViewController()});
        sends().withClosedStack = send;
    }
    AppLog::log("Submission " + send->what() + ": its session ended; it goes on beneath the sign-in screen");
}

void Submission::signedIn() {
    // The sign-in screen closes once it signed someone in: the send of the
    // ended session has its screen back, and what it kept waiting to show
    // comes then, on what is on top.
    dispatchMainAsync([id = running() ? running()->id() : 0] {
        bringBackClosedStack();
        showNextIfFree(id);
    });
}

bool Submission::ownsAlert(const std::shared_ptr<UIAlertController>& alert) {
    return alert && running() && running()->outcomeWith(alert);
}

std::string Submission::failureText(const NSError& error, const std::string& ownText) {
    if (error.domain == NoAnswerErrorDomain && !ownText.empty()) return ownText;
    return readable(error.localizedDescription());
}

Submission::Told Submission::Told::answer(const std::string& code, const std::string& successText) {
    return Told(code == "0" ? Kind::success : Kind::refusal, code, successText);
}

Submission::Told Submission::Told::printerRefused(int code) {
    return Told(Kind::printerRefusal, std::to_string(code), "");
}

Submission::Told Submission::Told::noAnswer() { return Told(Kind::noAnswer, "", ""); }

Submission::Told Submission::Told::ownText() { return Told(Kind::ownText, "", ""); }

std::string Submission::outcomeText(const std::optional<std::string>& text, const Told& told) {
    if (text && !text->empty() && *text != "(null)") return *text;
    auto withCode = [&told](const std::string& said) {
        return told.code().empty() ? said + "." : said + " (mã " + told.code() + ").";
    };
    switch (told.kind()) {
        case Told::Kind::success: return told.successText().empty() ? kPlainSuccess : told.successText();
        // The service answered: a person can quote its code.
        case Told::Kind::refusal: return withCode("Dịch vụ từ chối yêu cầu");
        // The printer refused the label; the service was not asked.
        case Told::Kind::printerRefusal: return withCode("Máy in từ chối in nhãn");
        // A screen's own text that says nothing reads as nothing came.
        case Told::Kind::ownText:
        case Told::Kind::noAnswer: break;
    }
    return kNotAnEnvelope;
}

std::string Submission::readable(const std::optional<std::string>& text) {
    return outcomeText(text, Told::noAnswer());
}

void Submission::Handle::keepIfAnotherPersonSignsIn(std::function<void()> keep) const {
    if (!isRunning()) return;
    token_->record->keepIfAnotherPersonSignsIn(std::move(keep));
}

bool Submission::callerStoppedForAnotherPerson() {
    auto token = tokenOfCaller();
    return token && token->record->stoppedForAnotherPerson();
}

void Submission::anotherPersonSignedIn() {
    // The one gate every request passes: a send stopped here asks for
    // nothing more under the new person's session.
    RequestGate::set([]() -> std::optional<std::string> {
        if (!callerStoppedForAnotherPerson()) return std::nullopt;
        return std::string("a send of the person signed in before");
    });
    auto send = sends().running;
    if (!send || !sends().runningToken.lock()) return;
    // Sent for the one signed in now after all: it goes on.
    if (send->person() == SignInSession::account()) return;
    send->stopForAnotherPerson();
    // A wizard the sign-in screen closed is the person before's: it does
    // not come back for the one who signed in now.
    forgetClosedStack();
    auto kept = send->takeKeepForAnotherPerson();
    AppLog::log("Submission " + send->what() + ": another person signed in; it stops" +
                (kept ? ", its work kept on the device once nothing of it is out" : ""));
    // What keeping its work reads stays until it was kept.
    if (kept) sends().stopped.push_back({send, std::move(kept), send->keptScreen()});
    // Nothing of it is left on show or waiting, and its screen is let go
    // with the person's others.
    finish(Opening::onMainQueue);
    keepOnceNothingIsOut(*send);
}

void Submission::resetForTesting() {
    // Forgotten once the state is clear: what they hold asks it as it goes.
    auto forgotten = std::move(sends().running);
    sends().running.reset();
    sends().runningToken.reset();
    auto forgottenStack = std::move(sends().withClosedStack);
    sends().withClosedStack.reset();
    sends().deferrals.clear();
    auto forgottenStopped = std::move(sends().stopped);
    sends().stopped.clear();
    std::vector<KeepPtr> forgottenKeeps;
    std::shared_ptr<UIViewController> forgottenScreen;
    std::vector<std::function<void()>> forgottenHeld;
    std::function<void()> forgottenKeep;
    if (forgotten) {
        forgotten->takeDownOverlay();
        forgottenKeeps = forgotten->takeKeeps();
        forgottenScreen = forgotten->takeScreen();
        forgottenHeld = forgotten->takeHeld();
        forgottenKeep = forgotten->takeKeepForAnotherPerson();
        forgotten->forgetClosedStack();
    }
    if (forgottenStack) forgottenStack->forgetClosedStack();
    AlertsInTurn::resetForTesting();
}
