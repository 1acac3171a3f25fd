// A submission: one send the person confirmed, from the confirming tap to
// the moment they answered its outcome. At most one runs at a time; the
// application asks this piece (never the views) whether one runs.
//
// While a submission runs:
//   - only the alert on top can be touched: the input gate (InputGate),
//     installed at the start, refuses every other gesture (the side menu,
//     the back button, bar and screen buttons, rows, fields, a popup's
//     background, markers), naming the submission;
//   - a tapped push banner waits (whenIdle) and opens when it ends;
//   - a second start of any send is refused and does nothing;
//   - an alert it did not raise (the check on coming back, the session
//     probe, a load's failure) shows on top and is answered on its own: it
//     ends nothing, and what the submission shows waits until it was
//     answered; so it does while a sign-in again the probe's prompt asked
//     for is out (showOutcomesAfter).
// Once the session it was started in ended (the sign-in screen is back),
// it holds nothing shut while no one is signed in: the sign-in screen takes
// every gesture at once. It goes on beneath it on its own screen (kept
// until it ends, even when the sign-in screen closed it), and what it shows
// waits until someone signed in and the sign-in screen has gone; it is
// never shown over the sign-in screen (sessionEnded, signedIn). Signed in
// again, it is a send again: its screen is back under its overlay (a
// presented stack the sign-in screen closed is presented again) and only
// its outcome can be touched. A send that ended where its answer found its
// session given up sent nothing: a stack of it the sign-in screen closed
// comes back all the same, with what was filled in, and says so
// (kNotSentMessage).
// A load (a list, a detail) is not a submission and starts none.
//
// Only its owner ends it: `start` gives the sending code a handle, and the
// handle's end and outcomes act on that submission only (a handle kept from
// an earlier send does nothing to the one running now).
//
// How a send adopts it (every step on the main thread):
//
//   1. On the confirming tap, before any photograph or document goes:
//          auto submission = Submission::start(screen, "what is sent");
//          if (!submission) return;  // one runs
//      Keep the handle where the answer finds it: captured in the request's
//      callbacks, or a member of the screen or of the sending object.
//      The code that runs on from the start belongs to the submission, and
//      so do the requests it starts: their answers run as part of it, and
//      what the shared answer checks raise for them (an HTTP error's alert,
//      the re-sign-in prompt) is its outcome (current()).
//      The start puts up the submission's progress overlay on the sending
//      screen's view (the top-most screen's without a screen, never an
//      alert's: the screen under the confirmation): it stays up
//      for the whole length, the wait for a storage token,
//      the photographs and the document alike. The screen shows and hides no
//      overlay of its own for the send; it only sets this one's text and
//      progress through the handle (setOverlayText, setOverlayProgress: "1/2"
//      of the photographs).
//   2. When the answer is in, show the outcome through the handle; the
//      overlay is taken down before it shows. The service's answer goes
//      through the verb that reads its code; anything else names its kind:
//          submission.showAnswer(code, title, message, button, followUp);
//          submission.showOutcome(title, message, button, followUp,
//                                 Submission::Told::noAnswer());
//      It is presented on the top-most screen (a push screen or a sign-in
//      screen over the sender cannot refuse it); while an alert that is not
//      the submission's is on top, it shows once that one was answered. `followUp` (leaving the
//      step, clearing the form) runs only after the person tapped the
//      button; the submission ends right after it.
//      A question on the way that lets the send go on: submission.ask(alert).
//      An outcome with two buttons: showOutcomeChoice. Any other alert the
//      answer raises (a re-sign-in prompt): submission.present(alert); it
//      ends the submission once one of its buttons ran its action.
//      One alert at a time, one queue per send: an outcome shown while
//      another of the same submission is on show (or from a button's
//      action) waits until that one is answered, and the submission runs
//      until the last is; two that say the same are two outcomes, each
//      shown in its turn. Only the sender's own text for an answer that
//      already has its alert (the answer's own, or none: its session given
//      up) is left out beside it (presentAnswerAlert).
//      Several answers sent side by side, their outcomes in the order sent:
//      a place kept for each (keepPlace) before they go.
//   3. A send whose outcome shows no alert ends with submission.end().
//      A send that stops before anything goes (a refused rule, a cancelled
//      token) shows its alert through the handle, or ends it the same way.
//      However it ends (end, the handle dropped, the screen released), the
//      overlay goes with it.
//   4. A failure's text: Submission::failureText(error, ownText) never gives
//      "" or "(null)"; an answer that is not the service's envelope reads
//      "Không thấy phản hồi từ server.(Service's busy)" unless the screen has
//      a text of its own for it. An outcome whose message the answer left
//      empty reads as what happened, told by its sender (Told, which has
//      no default): a success as its success text, a refusal as the
//      service's refusal with its code, no answer as kNotAnEnvelope
//      (outcomeText).
//
// What a send is lives in one record (SubmissionRecord.h), the one place
// to read why it is still out: its session, whether it stopped for another
// person or was given up, its screen and overlay, where an alert its
// answer raises rides, and the one list of what keeps it: its work while
// it is out (let go by its end, its first outcome, or its session found
// given up), each outcome on show or waiting, each place kept, each
// question, each hold; and, keeping nothing, an alert that is not the
// send's on top while something of it waits. Each entry has its own
// release; the send ends once nothing keeps it. A deferral
// (showOutcomesAfter) is no send's: it holds back what any send shows.
//
// A submission also ends, with no one asking:
//   - when the last copy of its handle is gone (the answer's callbacks,
//     the sending object, the outcome alerts all released);
//   - when its screen is released, unless one of its outcomes is on show.
// What it held then opens on the main queue.
//
// A handle that is empty (no submission started, or one refused) or whose
// submission ended still shows an outcome, as a plain alert that ends
// nothing; its end does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "foundation/requests/BaseProxy.h"

struct NSError;
class UIAlertController;
class UIViewController;
// What the handles of one send share: its record (SubmissionRecord.h).
struct SubmissionToken;
// A place kept among a send's alerts (Handle::keepPlace).
struct SubmissionPlace;

class Submission {
    using Token = SubmissionToken;
    using Place = SubmissionPlace;
    // Whether an answer already has its alert, and where a sender's text
    // left out beside it rides.
    struct AnswerAlert;

public:
    // The text of an answer that is not the service's envelope: the one the
    // request layer gives such an answer.
    static constexpr const char* kNotAnEnvelope = kNoAnswerMessage;
    // The code of an answer whose session is gone.
    static constexpr const char* kLostSessionCode = "3";
    // What an outcome alert is. A prompt to sign in again (the lost-session
    // prompt, a screen's own sign-in offer) asks for the session its send
    // was started in: once that session ended while it waited for its turn
    // (the sign-in screen is back), it is not shown; the submission goes on
    // as if it had been answered with none of its buttons run. Raised after
    // that session ended (it was given up while the send was out), it is
    // not shown either, nor the sender's own one-button text for that
    // answer (whose button still runs), and the send ends there, whoever
    // still holds its handle.
    enum class AlertKind { outcome, signInPrompt };
    // What an outcome reports, as its sender tells it: how a message its
    // answer left empty (or the service's "(null)") reads. Every outcome
    // names its kind; there is no default, so a sender that says nothing
    // does not compile.
    class Told {
    public:
        enum class Kind { noAnswer, success, refusal, printerRefusal, ownText };
        // The service's answer of code `code`: "0" is a success (read as
        // `successText`, "" for the plain line), any other a refusal.
        static Told answer(const std::string& code, const std::string& successText = "");
        // A label the printer refused with `code`; the service was not asked.
        static Told printerRefused(int code);
        // No answer came, or none that can be read (a failed request).
        static Told noAnswer();
        // A text of the screen's own (a rule refused, no network, a kept
        // copy damaged): the service was not asked, or its answer is not
        // what is told.
        static Told ownText();

        Kind kind() const { return kind_; }
        // The service's or the printer's code; "" for the others.
        const std::string& code() const { return code_; }
        const std::string& successText() const { return successText_; }

    private:
        Told(Kind kind, std::string code, std::string successText)
            : kind_(kind), code_(std::move(code)), successText_(std::move(successText)) {}
        Kind kind_;
        std::string code_;
        std::string successText_;
    };
    // What a send whose session was given up before its answer says, once
    // its screen is back after the sign-in: nothing of it was sent.
    static constexpr const char* kNotSentTitle = "Thông Báo";
    static constexpr const char* kNotSentMessage =
        "Phiên làm việc đã hết trước khi gửi xong: dữ liệu chưa được gửi. Vui lòng gửi lại.";
    // What an empty success reads when its sender has no text of its own.
    static constexpr const char* kPlainSuccess = "Thực hiện thành công.";
    // Why a person's gesture is refused while the submission `what` runs.
    static std::string refusalText(const std::string& what) {
        return "the submission \"" + what + "\" is under way: only its outcome can be touched";
    }

    // The owner's hold on one submission. Copies share it; the last copy
    // gone ends it.
    class Handle {
    public:
        Handle() = default;
        // Whether a submission was started (it may have ended since).
        explicit operator bool() const { return token_ != nullptr; }
        // Whether this handle's submission is the one running.
        bool isRunning() const;

        // Shows the outcome ("title", "message", one button) on the
        // top-most screen. On the tap: `followUp`, then the submission ends.
        // `told` says what happened, for a message the answer left empty. A
        // service's answer goes through showAnswer, which reads its code.
        void showOutcome(const std::string& title, const std::string& message, const std::string& button,
                         std::function<void()> followUp, const Told& told) const;
        void showOutcome(const std::string& title, const std::string& message, const std::string& button,
                         const Told& told) const {
            showOutcome(title, message, button, nullptr, told);
        }
        // The service's answer of code `code` as the outcome: a lost session
        // ("3") opens the re-sign-in prompt through the running submission
        // (VeveHelper::checkSessionReLogin), with the message or the
        // readable text, and `followUp` (what follows an answered send) does
        // not run: the screen stays for a new try; any other shows as
        // showOutcome, told as the service's answer of that code (a success
        // left without a message reads `successText`, else kPlainSuccess).
        void showAnswer(const std::string& code, const std::string& title, const std::string& message,
                        const std::string& button, std::function<void()> followUp = nullptr,
                        const std::string& successText = "") const;
        // The same with a second button; whichever is tapped runs its
        // action, then the submission ends.
        void showOutcomeChoice(const std::string& title, const std::string& message, const std::string& yesTitle,
                               std::function<void()> yesAction, const std::string& noTitle,
                               std::function<void()> noAction) const;
        // The lost-session alert a screen of its own shows as the outcome of
        // a send answered "session lost": "Đăng nhập" ends the session and
        // brings the sign-in screen back over `over` (the top-most screen
        // when that one is gone or not on show), so that nothing held for
        // the session that ended opens; "Cancel" only closes it. The screen
        // chooses where its "Đăng nhập" stands. `followUp` (what follows
        // the screen's answered outcome) runs on either button, before the
        // sign-in screen comes.
        enum class SignInButton { first, last };
        void showSignInOffer(const std::string& title, const std::string& message, SignInButton place,
                             const std::shared_ptr<UIViewController>& over = nullptr,
                             std::function<void()> followUp = nullptr) const;
        // An outcome that is a screen the send opens (the first step of a
        // survey): `open` runs in its turn as an alert would show (after the
        // send's alerts before it, once someone signed in and the sign-in
        // screen has gone, never over an alert), and the submission ends
        // with it. Never once its answer found its session given up.
        void openOutcome(std::function<void()> open) const;
        // Any alert the answer raises, shown on the top-most screen as part
        // of the outcome: the submission ends once a button's action ran
        // (unless that action showed a further outcome through it). Its
        // message is its sender's own text (Told::ownText).
        void present(const std::shared_ptr<UIAlertController>& alert) const;
        // A question the send asks on its way (a retry after a refused
        // photograph), shown on the top-most screen with the overlay down;
        // the overlay is back as it was once a button's action ran and the
        // send goes on (not ended, no outcome on show). While it is asked
        // it keeps the submission as an outcome does, but answering it does
        // not end the send (an end asked meanwhile does, once answered); one
        // that cannot be shown ends the send. Without a running submission a
        // plain alert.
        void ask(const std::shared_ptr<UIAlertController>& question) const;
        // Ends this submission without an alert; what waited opens. While
        // one of its outcomes is on show, it ends when that is answered.
        void end() const;
        // The text of the submission's overlay (a label and a smaller line
        // under it), while it runs and its overlay is up.
        void setOverlayText(const std::string& label, const std::string& details = "") const;
        // Turns the overlay into a bar filled to `fraction` (0 to 1): the
        // photographs' passes.
        void setOverlayProgress(float fraction) const;
        // A place among the submission's alerts, kept from now for an
        // outcome that comes later (one of several answers sent side by
        // side): what the returned handle shows first (its outcome, or the
        // prompt its lost-session answer raises) takes that place however
        // the answers come, and what was shown after it waits for it. The
        // place keeps the submission as a waiting outcome does; shown
        // nothing by the time the returned handle's last copy is gone, it
        // is given up. Without a running submission, this handle as it is.
        [[nodiscard]] Handle keepPlace() const;
        // What the send keeps of its work on the device should another
        // person sign in while it is out (its kind's list of work kept for
        // later, with what is stored already linked): `keep` runs once,
        // after the send stopped there (anotherPersonSignedIn), once no
        // request of it is on the wire any more and their answers were
        // handled (what the service stored meanwhile is linked in what it
        // keeps); not at all when the service accepted its document
        // meanwhile (its success, told through the handle). The sending
        // screen is kept until it ran. A send that gives none goes with
        // the screens of the person before.
        void keepIfAnotherPersonSignsIn(std::function<void()> keep) const;
        // Lets go of this copy (the submission ends if it was the last).
        void reset() {
            token_.reset();
            place_.reset();
        }

    private:
        friend class Submission;
        explicit Handle(std::shared_ptr<Token> token, std::shared_ptr<Place> place = nullptr)
            : token_(std::move(token)), place_(std::move(place)) {}
        void presentAs(const std::shared_ptr<UIAlertController>& alert, AlertKind kind, const Told& told) const;
        std::shared_ptr<Token> token_;
        // The place kept for what this handle shows first, if any.
        std::shared_ptr<Place> place_;
    };

    // Starts a submission for the sending screen and puts up its progress
    // overlay; `what` names it in the log and in what a refused gesture is
    // told. An empty handle, and nothing changes, while one runs. Shared sending machinery without a screen
    // passes nullptr.
    [[nodiscard]] static Handle start(const std::shared_ptr<UIViewController>& screen, const std::string& what);
    static bool isRunning();
    // The submission the running code belongs to, while it runs: the code
    // that started it (the confirming tap), the answers of the requests that
    // code started and what those answers start in turn (a token, then the
    // photographs, then the document), and the buttons of its alerts (a
    // sign-in again). Empty for anything else, even while one runs: a device
    // event, a timer, a load started before or beside it.
    //
    // What carries it to a later step: the main queue's async and asyncAfter,
    // a global queue's block and its hop back to the main queue, a request's
    // answers, and the buttons of the send's own alerts. What does not: an
    // NSTimer, a notification observer (NSNotificationCenter), a value
    // observer, another thread (a printer's job); a step behind one of these
    // shows through the handle it keeps (the printer's job, through its
    // screen's). The confirming tap's own code is the send's until its
    // handler returns; code run directly, until the main run loop's next
    // item.
    static Handle current();

    // An alert that the answer of a request raises by itself, where the
    // sender's handle is not at hand: the re-sign-in prompt, the shared
    // answer check's own alert. When the running code belongs to a
    // submission (current()) it is that submission's outcome, one alert at a
    // time as any: shown on the top-most screen, the submission lasts until
    // it is answered, and an outcome of one button its sender shows while it
    // is on show or waiting (the sender's own text for the same answer) is
    // not shown: that button's follow-up runs once it was answered.
    // Otherwise it is a plain alert, never over another one, and answering
    // it ends nothing: a submission that runs meanwhile keeps its overlay
    // and its gate, and what it shows waits until that alert was answered.
    // A prompt to sign in again raised by code of a send that ended where
    // its answer found its session given up (the sender's own prompt for
    // that same "session lost") is not shown: it asks for no one's session.
    // Whether it is shown or waits for its turn; false: nothing will run its
    // button.
    static bool presentAnswerAlert(const std::shared_ptr<UIAlertController>& alert,
                                   AlertKind kind = AlertKind::outcome);
    // An alert no send owns that waits for the ones shown this way before
    // it (one refusal per code a gesture added, the reports a screen sends
    // as it loads): shown on `host` once they were answered, each in turn
    // however alike; not shown when, in its turn, `host` is gone or has
    // another alert up (that one is not kept waiting for ever). Answering
    // it ends nothing.
    static void presentInTurn(const std::shared_ptr<UIViewController>& host,
                              const std::shared_ptr<UIAlertController>& alert);
    // Keeps the submission the running code belongs to past its answered
    // outcomes until the returned release runs (a sign-in started from the
    // prompt's button, whose own outcome ends it); its overlay is back on
    // the sending screen meanwhile. Without one the release does nothing.
    [[nodiscard]] static std::function<void()> hold();

    // Something that is no submission's is in front until the returned
    // release runs (a sign-in again the session probe asked for, under its
    // own overlay, whose outcome comes first): what a submission shows
    // meanwhile waits, its overlay up, and then shows in turn.
    [[nodiscard]] static std::function<void()> showOutcomesAfter();
    // The person's session ended (the sign-in screen comes): a send that is
    // out goes on beneath the sign-in screen, holding nothing shut, and its
    // sending screen is kept until it ended.
    static void sessionEnded();
    // The sign-in screen signed someone in: once it has gone, the outcome a
    // send of the ended session kept waiting shows.
    static void signedIn();
    // Another person signed in on the sign-in screen of a session that
    // ended: the send that is out is the person's before, and stops where
    // it is. No request it asks for leaves from now (the request gate), an
    // answer already on the wire is answered into nothing the new person
    // sees (no outcome, no alert, no prompt), and once none of its requests
    // is out what it carried is kept as it said (keepIfAnotherPersonSignsIn),
    // unless its document was accepted meanwhile. The request layer tells
    // it when each request of a send leaves and when its answer was handled
    // (RequestGate::watch).
    static void anotherPersonSignedIn();
    // Whether the running code belongs to a send stopped that way.
    static bool callerStoppedForAnotherPerson();
    // Whether the alert is one the running submission shows or keeps
    // waiting as its outcome.
    static bool ownsAlert(const std::shared_ptr<UIAlertController>& alert);

    // Runs `action` now when no submission runs, else once the running one
    // ended (in the order held).
    static void whenIdle(std::function<void()> action);

    // A failure as a person reads it: `ownText` when the screen has one and
    // the answer was no envelope, else the error's description, and
    // kNotAnEnvelope when that is empty or "(null)".
    static std::string failureText(const NSError& error, const std::string& ownText = "");
    // An outcome's message as a person reads it, the one rule for every
    // outcome: the text given, or, when it is empty or "(null)", what `told`
    // says happened: the sender's success text (else kPlainSuccess), that
    // the service refused or the printer refused the label (with the code),
    // or kNotAnEnvelope for no answer or a text of its own that says
    // nothing.
    static std::string outcomeText(const std::optional<std::string>& text, const Told& told);
    // The text given, or kNotAnEnvelope when it is empty or "(null)".
    static std::string readable(const std::optional<std::string>& text);

    // Tests: forgets the running submission and what waited for it.
    static void resetForTesting();

private:
    // Shows the alert as an outcome of the token's submission (a plain
    // alert when that one no longer runs), `raised` when the answer raised it
    // by itself, in `place` when one was kept for it. Whether it is shown or
    // waits for its turn.
    static bool presentFor(const std::shared_ptr<Token>& token, const std::shared_ptr<UIAlertController>& alert,
                           bool raised, AlertKind kind, const std::shared_ptr<Place>& place = nullptr);
};
