#include "foundation/controls/Submission.h"

#include <vector>

#include "foundation/requests/BaseProxy.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/NSError.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"

namespace {

struct Running {
    bool running = false;
    std::weak_ptr<UIViewController> screen;
    const UIViewController* screenAddress = nullptr;
    std::string what;
    // Outcome alerts shown and not yet answered; an end asked meanwhile
    // waits for the answer.
    int outcomesShown = 0;
    // Alerts the answer raised by itself, on show: what the sender shows
    // meanwhile is not shown over them.
    int raisedOnShow = 0;
    std::vector<std::function<void()>> held;
};

Running& state() {
    static Running running;
    return running;
}

// Ends the submission; the banners tapped meanwhile open now.
void finish() {
    auto held = std::move(state().held);
    state() = Running{};
    for (auto& action : held)
        if (action) action();
}

// A submission whose screen is gone has no one left to show its outcome.
void forgetIfScreenGone() {
    auto& s = state();
    if (!s.running || !s.screenAddress || !s.screen.expired() || s.outcomesShown > 0) return;
    AppLog::log("Submission " + s.what + ": its screen is gone; it ends");
    finish();
}

void installMenuRule() {
    SideMenuContainer::setUserOpeningRefusal([]() -> std::optional<std::string> {
        if (Submission::isRunning()) return std::string(Submission::kMenuHeldShut);
        return std::nullopt;
    });
}

void present(const std::shared_ptr<UIAlertController>& alert) {
    auto host = UIApplication::sharedApplication().topMostViewController();
    bool running = state().running;
    if (running) ++state().outcomesShown;
    if (host) host->presentViewController(alert, true);
    if (!alert->presentingViewController()) {
        // Nothing can show it: the submission must not hold the menu for ever.
        AppLog::log("Submission outcome not shown: " + alert->message().value_or(""));
        if (running) finish();
    }
}

// The outcome's button: its action, then the submission (if one ran when
// the outcome was shown) ends.
std::shared_ptr<UIAlertAction> ending(const std::string& title, UIAlertActionStyle style, std::function<void()> action) {
    bool ofSubmission = state().running;
    return UIAlertAction::actionWithTitle(title, style, [action, ofSubmission](const std::shared_ptr<UIAlertAction>&) {
        if (action) action();
        if (ofSubmission && state().running) finish();
    });
}

}  // namespace

bool Submission::start(const std::shared_ptr<UIViewController>& screen, const std::string& what) {
    // Installed at every start: a reset of the device between tests clears it.
    installMenuRule();
    if (isRunning()) {
        AppLog::log("Submission " + what + " refused: " + state().what + " is under way");
        return false;
    }
    auto& s = state();
    s.running = true;
    s.screen = screen;
    s.screenAddress = screen.get();
    s.what = what;
    s.outcomesShown = 0;
    return true;
}

bool Submission::isRunning() {
    forgetIfScreenGone();
    return state().running;
}

bool Submission::runsFor(const UIViewController* screen) {
    return isRunning() && screen && state().screenAddress == screen;
}

std::string Submission::what() { return isRunning() ? state().what : std::string(); }

namespace {
// An outcome the sender shows while the answer's own alert is on show: that
// alert is the outcome.
bool absorbed(const std::string& message) {
    if (!state().running || state().raisedOnShow <= 0) return false;
    AppLog::log("Submission " + state().what + ": \"" + message + "\" not shown over the answer's own alert");
    return true;
}
}  // namespace

void Submission::showOutcome(const std::string& title, const std::string& message, const std::string& button,
                             std::function<void()> followUp) {
    if (absorbed(message)) return;
    auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
    alert->addAction(ending(button, UIAlertActionStyleDefault, std::move(followUp)));
    present(alert);
}

void Submission::showOutcomeChoice(const std::string& title, const std::string& message, const std::string& yesTitle,
                                   std::function<void()> yesAction, const std::string& noTitle,
                                   std::function<void()> noAction) {
    if (absorbed(message)) return;
    auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
    alert->addAction(ending(yesTitle, UIAlertActionStyleDefault, std::move(yesAction)));
    alert->addAction(ending(noTitle, UIAlertActionStyleDestructive, std::move(noAction)));
    present(alert);
}

void Submission::end() {
    auto& s = state();
    if (s.running && s.outcomesShown > 0) {
        // The outcome on show ends it once answered.
        return;
    }
    finish();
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
    if (!isRunning()) {
        auto host = UIApplication::sharedApplication().topMostViewController();
        if (host) host->presentViewController(alert, true);
        return alert->presentingViewController() != nullptr;
    }
    for (auto& action : alert->actions()) {
        action->setHandler([handler = action->handler()](const std::shared_ptr<UIAlertAction>& tapped) {
            if (handler) handler(tapped);
            auto& s = state();
            if (!s.running) return;
            --s.raisedOnShow;
            if (--s.outcomesShown <= 0) finish();
        });
    }
    ++state().raisedOnShow;
    present(alert);
    return alert->presentingViewController() != nullptr;
}

std::function<void()> Submission::hold() {
    if (!isRunning()) return [] {};
    ++state().outcomesShown;
    auto released = std::make_shared<bool>(false);
    return [released] {
        if (*released) return;
        *released = true;
        if (state().running && --state().outcomesShown <= 0) finish();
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

void Submission::resetForTesting() { state() = Running{}; }
