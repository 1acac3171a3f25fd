#include "foundation/controls/Submission.h"

#include <vector>

#include "foundation/requests/BaseProxy.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NSError.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"

namespace {

struct Running {
    // 0: none runs.
    std::uint64_t id = 0;
    const UIViewController* screenAddress = nullptr;
    std::string what;
    // Outcome alerts shown and not yet answered; an end asked meanwhile
    // waits for the answer.
    int outcomesShown = 0;
    // Alerts the answer raised by itself, on show: what the sender shows
    // meanwhile is not shown over them.
    int raisedOnShow = 0;
    // The running submission's token, for what shows an alert of it
    // without a handle.
    std::weak_ptr<void> token;
    // The progress overlay over the sending screen, up from the start until
    // the first outcome shows or the submission ends.
    std::weak_ptr<ProgressHUD> overlay;
    std::vector<std::function<void()>> held;
};

// Never destroyed: screens released while the process exits still ask it.
Running& state() {
    static Running* running = new Running;
    return *running;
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

enum class Opening { now, onMainQueue };

// Ends the running submission; the banners tapped meanwhile open, at once
// or, when the end comes from a release, on the main queue.
void finish(Opening opening) {
    auto held = std::move(state().held);
    takeDownOverlay();
    state() = Running{};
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

// A submission whose screen is gone has no one left to show its outcome,
// unless an outcome is already on show: that one ends it.
void screenReleased(std::uint64_t id) {
    if (!runs(id) || state().outcomesShown > 0) return;
    AppLog::log("Submission " + state().what + ": its screen is gone; it ends");
    finish(Opening::onMainQueue);
}

// While a submission runs, only the alert on top (its outcome, or a
// question on the way) can be touched: the side menu, the back button, the
// screen's buttons, rows and fields, a popup's background, the map.
void installGate() {
    InputGate::set([]() -> std::optional<std::string> {
        if (!Submission::isRunning()) return std::nullopt;
        return Submission::refusalText(state().what);
    });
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
    s.screenAddress = screen.get();
    s.what = what;
    s.token = token;
    // One overlay for the whole send, from the confirming tap on: the wait
    // for a storage token, the photographs and the document alike.
    // A screen never shown has no view to cover: none is loaded for it.
    auto host = screen ? screen : UIApplication::sharedApplication().topMostViewController();
    if (host && host->isViewLoaded()) s.overlay = ProgressHUD::showHUDAddedTo(host->view(), true);
    if (screen) screen->whenReleased([id = token->id] { screenReleased(id); });
    return Handle(std::move(token));
}

bool Submission::isRunning() { return state().id != 0; }

bool Submission::runsFor(const UIViewController* screen) {
    return isRunning() && screen && state().screenAddress == screen;
}

std::string Submission::what() { return state().what; }

bool Submission::Handle::isRunning() const { return token_ && runs(token_->id); }

void Submission::Handle::present(const std::shared_ptr<UIAlertController>& alert) const {
    if (!alert) return;
    if (isRunning() && state().raisedOnShow > 0) {
        // The answer's own alert on show is the outcome.
        AppLog::log("Submission " + state().what + ": \"" + alert->message().value_or("") +
                    "\" not shown over the answer's own alert");
        return;
    }
    presentFor(token_, alert);
}

void Submission::presentFor(const std::shared_ptr<Token>& owner, const std::shared_ptr<UIAlertController>& alert) {
    auto host = UIApplication::sharedApplication().topMostViewController();
    if (!owner || !runs(owner->id)) {
        // No submission of this handle runs: the alert is shown and ends
        // nothing.
        if (host) host->presentViewController(alert, true);
        if (!alert->presentingViewController())
            AppLog::log("Outcome not shown: " + alert->message().value_or(""));
        return;
    }
    ++state().outcomesShown;
    takeDownOverlay();
    // Each button runs its action, then answers the outcome. The copy of the
    // handle it holds keeps the submission until then.
    auto token = owner;
    for (auto& action : alert->actions()) {
        action->setHandler([token, handler = action->handler()](const std::shared_ptr<UIAlertAction>& tapped) {
            if (handler) handler(tapped);
            if (!runs(token->id)) return;
            if (--state().outcomesShown <= 0) finish(Opening::now);
        });
    }
    if (host) host->presentViewController(alert, true);
    if (!alert->presentingViewController()) {
        // Nothing can show it: the submission must not hold the menu for ever.
        AppLog::log("Submission outcome not shown: " + alert->message().value_or(""));
        if (runs(token->id) && --state().outcomesShown <= 0) finish(Opening::now);
    }
}

void Submission::Handle::showOutcome(const std::string& title, const std::string& message, const std::string& button,
                                     std::function<void()> followUp) const {
    auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle(
        button, UIAlertActionStyleDefault,
        [followUp = std::move(followUp)](const std::shared_ptr<UIAlertAction>&) {
            if (followUp) followUp();
        }));
    present(alert);
}

void Submission::Handle::showOutcomeChoice(const std::string& title, const std::string& message,
                                           const std::string& yesTitle, std::function<void()> yesAction,
                                           const std::string& noTitle, std::function<void()> noAction) const {
    auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle(yesTitle, UIAlertActionStyleDefault,
                                                    [yesAction = std::move(yesAction)](const std::shared_ptr<UIAlertAction>&) {
                                                        if (yesAction) yesAction();
                                                    }));
    alert->addAction(UIAlertAction::actionWithTitle(noTitle, UIAlertActionStyleDestructive,
                                                    [noAction = std::move(noAction)](const std::shared_ptr<UIAlertAction>&) {
                                                        if (noAction) noAction();
                                                    }));
    present(alert);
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
    for (auto& action : question->actions()) {
        action->setHandler([id = token_->id, shown, handler = action->handler()](const std::shared_ptr<UIAlertAction>& tapped) {
            if (handler) handler(tapped);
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
    if (!question->presentingViewController()) AppLog::log("Submission question not shown: " + question->message().value_or(""));
}

void Submission::Handle::end() const {
    if (!isRunning()) return;
    // The outcome on show ends it once answered.
    if (state().outcomesShown > 0) return;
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

bool Submission::presentAnswerAlert(const std::shared_ptr<UIAlertController>& alert) {
    if (!alert) return false;
    auto token = std::static_pointer_cast<Token>(state().token.lock());
    if (token && runs(token->id)) {
        // Counted while on show: its buttons' actions run with it counted,
        // so what the sender shows from them is not shown over it.
        for (auto& action : alert->actions()) {
            action->setHandler([id = token->id, handler = action->handler()](const std::shared_ptr<UIAlertAction>& tapped) {
                if (handler) handler(tapped);
                if (runs(id)) --state().raisedOnShow;
            });
        }
        ++state().raisedOnShow;
    }
    presentFor(token, alert);
    bool shown = alert->presentingViewController() != nullptr;
    if (!shown && token && runs(token->id)) --state().raisedOnShow;
    return shown;
}

std::function<void()> Submission::hold() {
    auto token = std::static_pointer_cast<Token>(state().token.lock());
    if (!token || !runs(token->id)) return [] {};
    ++state().outcomesShown;
    auto released = std::make_shared<bool>(false);
    return [token, released] {
        if (*released) return;
        *released = true;
        if (runs(token->id) && --state().outcomesShown <= 0) finish(Opening::now);
    };
}

std::string Submission::failureText(const NSError& error, const std::string& ownText) {
    if (error.domain == NoAnswerErrorDomain && !ownText.empty()) return ownText;
    return readable(error.localizedDescription());
}

std::string Submission::readable(const std::optional<std::string>& text) {
    if (!text || text->empty() || *text == "(null)") return kNotAnEnvelope;
    return *text;
}

void Submission::resetForTesting() {
    takeDownOverlay();
    state() = Running{};
}
