// A submission: one send the person confirmed, from the confirming tap to
// the moment they answered its outcome. At most one runs at a time; the
// application asks this piece (never the views) whether one runs.
//
// While a submission runs:
//   - the side menu does not open (swipe or menu button);
//   - a tapped push banner waits (whenIdle) and opens when it ends;
//   - a second start of any send is refused and does nothing.
// A load (a list, a detail) is not a submission and starts none.
//
// How a send adopts it (every step on the main thread):
//
//   1. On the confirming tap, before any photograph or document goes:
//          if (!Submission::start(screen, "what is sent")) return;  // one runs
//      The screen keeps its own progress overlay up for the whole length,
//      photographs and document alike (the overlay is the screen's; this
//      piece does not draw one).
//   2. When the answer is in, take the overlay down as the screen always did
//      and show the outcome through
//          Submission::showOutcome(title, message, button, followUp);
//      It is presented on the top-most screen (a push screen or a sign-in
//      screen over the sender cannot refuse it). `followUp` (leaving the
//      step, clearing the form) runs only after the person tapped the
//      button; the submission ends right after it.
//      An outcome with two buttons: showOutcomeChoice.
//   3. A send whose outcome shows no alert ends with Submission::end().
//      A send that stops before anything goes (a refused rule, a cancelled
//      token) ends the same way.
//   4. A failure's text: Submission::failureText(error, ownText) never gives
//      "" or "(null)"; an answer that is not the service's envelope reads
//      "Không thấy phản hồi từ server.(Service's busy)" unless the screen has
//      a text of its own for it.
//
// A submission whose screen has gone (released) counts as ended: what it
// held opens, nothing waits for an answer no one will show.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/requests/BaseProxy.h"

struct NSError;
class UIAlertController;
class UIViewController;

class Submission {
public:
    // The text of an answer that is not the service's envelope: the one the
    // request layer gives such an answer.
    static constexpr const char* kNotAnEnvelope = kNoAnswerMessage;
    // Why the side menu stays shut, as a person's gesture is told.
    static constexpr const char* kMenuHeldShut =
        "a submission is under way: the side menu stays shut until its outcome is answered";

    // Starts a submission for the sending screen; `what` names it in the log.
    // False, and nothing changes, while one runs. Shared sending machinery
    // without a screen passes nullptr and ends it itself.
    static bool start(const std::shared_ptr<UIViewController>& screen, const std::string& what);
    static bool isRunning();
    // Whether the running submission is this screen's.
    static bool runsFor(const UIViewController* screen);
    // The running submission's name ("" when none).
    static std::string what();

    // Shows the outcome ("title", "message", one button) on the top-most
    // screen. On the tap: `followUp`, then the submission ends. Without a
    // running submission it is shown all the same and `followUp` runs on
    // the tap.
    static void showOutcome(const std::string& title, const std::string& message, const std::string& button,
                            std::function<void()> followUp = nullptr);
    // The same with a second button; whichever is tapped runs its action,
    // then the submission ends.
    static void showOutcomeChoice(const std::string& title, const std::string& message, const std::string& yesTitle,
                                  std::function<void()> yesAction, const std::string& noTitle,
                                  std::function<void()> noAction);
    // Ends the running submission without an alert; what waited opens.
    // While one of its outcomes is on show, it ends when that is answered.
    static void end();

    // An alert that the answer of a send raises by itself, where the
    // sender's handle is not at hand: the re-sign-in prompt, the shared
    // answer check's own alert. While a submission runs it is that
    // submission's outcome: shown on the top-most screen, the submission
    // lasts until it is answered, and an outcome the sender shows while it
    // is on show (its own text for the same answer) is not shown over it.
    // Without a running submission it is a plain alert. Whether it is shown.
    static bool presentAnswerAlert(const std::shared_ptr<UIAlertController>& alert);
    // Keeps the running submission past its answered outcomes until the
    // returned release runs (a sign-in started from the prompt's button,
    // whose own outcome ends it). Without a running submission the release
    // does nothing.
    static std::function<void()> hold();

    // Runs `action` now when no submission runs, else once the running one
    // ended (in the order held).
    static void whenIdle(std::function<void()> action);

    // A failure as a person reads it: `ownText` when the screen has one and
    // the answer was no envelope, else the error's description, and
    // kNotAnEnvelope when that is empty or "(null)".
    static std::string failureText(const NSError& error, const std::string& ownText = "");
    // The text given, or kNotAnEnvelope when it is empty or "(null)".
    static std::string readable(const std::optional<std::string>& text);

    // Tests: forgets the running submission and what waited for it.
    static void resetForTesting();
};
