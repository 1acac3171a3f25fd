// One send's record: what a send is, from the confirming tap to its end, in
// one place, read and changed only through it. The submission
// (Submission.h) makes one at each start and is the only one to change it;
// the handles of the send share it through their token, so that code of
// the send that runs on after its end still finds what became of it (its
// session given up, or stopped for another person).
//
// What it holds:
//   - whose it is: the session and the person it was started for, and
//     whether it stopped because another person signed in (nothing of it
//     shows to them);
//   - whether it was given up: its session was given up before its answer
//     said "session lost". It ended there, and nothing of it shows any more;
//   - its sending screen (held from the moment its session ended, so that
//     it goes on to its outcome beneath the sign-in screen), a presented
//     stack of it the sign-in screen closed, and its progress overlay;
//   - where an alert its answer raises by itself rides (the place kept for
//     the handle that shows that answer);
//   - what it keeps of its work should another person sign in, and what
//     waits for it to end (tapped banners);
//   - the one list of what keeps it from ending, in the order made (its
//     outcomes show in that order): its work while it is out (one entry),
//     each outcome on show or waiting, each place kept, each question, each
//     hold; and, keeping nothing but holding back what it shows, an alert
//     that is not the send's on top. Each entry has its own release; the
//     send ends once nothing on the list keeps it.
//
// Every call on the main thread, except stoppedForAnotherPerson and
// requestLeft (as each request leaves, on whichever thread starts it).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/helper/SignInSession.h"

class ProgressHUD;
class UIAlertController;
class UIView;
class UIViewController;

// One entry of the list: one thing that keeps a send from ending, or holds
// back what it shows.
struct SubmissionKeep {
    enum class Kind {
        // Each of these keeps its send:
        // its work is out; let go by its end, by its first outcome (which
        // ends it once answered) and by its session found given up;
        underWay,
        // an alert of it on show or waiting for its turn; with no alert yet,
        // a place kept for one still to come (keepPlace);
        outcome,
        // a question on the way: answered, the send goes on;
        question,
        // Submission::hold(): a sign-in again its prompt started.
        hold,
        // This one keeps nothing, but holds back what it shows: an alert
        // that is not the send's, on top while something of it waits.
        beside,
    };
    Kind kind = Kind::underWay;
    // An outcome's alert, and whether it is the one on show.
    std::shared_ptr<UIAlertController> alert;
    // An outcome that is a screen instead (Handle::openOutcome): what opens it.
    std::function<void()> opens;
    bool onShow = false;
    // Raised by the answer itself (Submission::presentAnswerAlert).
    bool raised = false;
    // A prompt to sign in again: it asks for the send's session.
    bool asksSignIn = false;
    // What waited on an alert not shown for this one (the sender's own
    // outcome of the same answer, one that could not be shown): runs once
    // this one is answered. Its buttons share it; it holds nothing of the
    // alert.
    std::shared_ptr<std::vector<std::function<void()>>> riders;
    // Beside: the other alert.
    std::weak_ptr<UIAlertController> other;

    // Whether it keeps its send from ending.
    bool keepsTheSend() const { return kind != Kind::beside; }
};

// A place kept among a send's alerts (Submission::Handle::keepPlace).
struct SubmissionPlace;

class SubmissionRecord {
public:
    using Keep = SubmissionKeep;
    using KeepPtr = std::shared_ptr<Keep>;

    // A presented stack of the send the sign-in screen closed (a wizard
    // presented over the side menu): what the person filled in lives there,
    // so it comes back once someone signed in again.
    struct ClosedStack {
        std::shared_ptr<UIViewController> stack;
        std::weak_ptr<UIViewController> host;
        // Presented again after the sign-in.
        bool back = false;
    };

    // Its work is out from the start.
    SubmissionRecord(std::uint64_t id, std::string what, std::weak_ptr<UIViewController> screen);
    SubmissionRecord(const SubmissionRecord&) = delete;
    SubmissionRecord& operator=(const SubmissionRecord&) = delete;

    std::uint64_t id() const { return id_; }
    // What it sends, as the log and a refused gesture name it.
    const std::string& what() const { return what_; }

    // ==== Whose it is =====================================================
    const SignInSession::Token& session() const { return session_; }
    // The account signed in when it was started: the person it is sent for.
    const std::string& person() const { return person_; }
    // The session it was started in has ended (the sign-in screen came).
    bool sessionEnded() const { return !SignInSession::isCurrent(session_); }
    // Another person signed in on the sign-in screen of its session: it
    // stopped there, and nothing of it shows to them.
    bool stoppedForAnotherPerson() const { return stopped_.load(); }
    void stopForAnotherPerson() { stopped_.store(true); }

    // ==== Its requests ====================================================
    // A request of it leaves (on whichever thread starts it) / was answered
    // and its answer handled (main thread): how many are still out.
    void requestLeft() { requestsOut_.fetch_add(1); }
    int requestAnswered() { return requestsOut_.fetch_sub(1) - 1; }
    int requestsOut() const { return requestsOut_.load(); }

    // ==== Given up ========================================================
    // Its session was given up before it answered "session lost": it ended
    // there, sent nothing, and nothing of it shows from now on.
    bool givenUp() const { return givenUp_; }
    // Its work is let go with it.
    void giveUp();

    // ==== What keeps it ===================================================
    // A new entry at the end of the list (an outcome's with its riders).
    KeepPtr keep(Keep::Kind kind);
    // Its release. What it held (an alert and the handles its buttons
    // carry) goes once it has left the list.
    void drop(const KeepPtr& entry);
    // Whether anything keeps it from ending.
    bool keptFromEnding() const;
    // Whether anything but its work still out keeps it: something of it is
    // on show, waits, or is held.
    bool keptBeyondItsWork() const;
    // Its work goes on (a question let it): out again, once.
    void workIsOut();
    // Its work is done: what it shows ends it once answered.
    void letGoOfWork();
    // Its first outcome (the one on show, else the next to show).
    KeepPtr firstOutcome() const;
    KeepPtr outcomeOnShow() const;
    // The last alert its answers raised by themselves, on show or waiting.
    KeepPtr lastRaised() const;
    // The outcome whose alert is `alert`.
    KeepPtr outcomeWith(const std::shared_ptr<UIAlertController>& alert) const;
    // What holds its outcomes back beside `other` (nullptr: any other).
    KeepPtr beside(const std::shared_ptr<UIAlertController>& other = nullptr) const;
    // At its end: the whole list, taken out (released by the caller once
    // nothing runs any more).
    std::vector<KeepPtr> takeKeeps();

    // ==== Where a raised alert rides ======================================
    // The place kept for the handle that shows the answer being read
    // (Submission::Handle::showAnswer): what that answer raises by itself
    // takes it. Returns the one before, to be put back.
    std::shared_ptr<SubmissionPlace> placeRaisedAlertsIn(std::shared_ptr<SubmissionPlace> place);
    const std::shared_ptr<SubmissionPlace>& placeOfRaised() const { return placeOfRaised_; }

    // ==== Its screen and its overlay ======================================
    // Held from now on until its end (the sign-in screen may close or
    // replace it); whether it was held now (not already).
    bool keepScreen();
    const std::shared_ptr<UIViewController>& keptScreen() const { return keptScreen_; }
    // At its end: the screen held, to be let go once nothing runs.
    std::shared_ptr<UIViewController> takeScreen();
    // Puts the overlay up on `view` for the whole send.
    void putUpOverlay(const std::shared_ptr<UIView>& view);
    // Up from the start until the first outcome shows or the send ends;
    // nullptr while it is down.
    std::shared_ptr<ProgressHUD> overlay() const { return overlay_.lock(); }
    // An overlay put back for the send as it was (after a question).
    void setOverlay(const std::shared_ptr<ProgressHUD>& overlay) { overlay_ = overlay; }
    // Taken down before any outcome shows: nothing of the send is left
    // under the alert that answers it.
    void takeDownOverlay();
    // The send goes on with nothing of it on show: its overlay is back on
    // the sending screen's view.
    void putBackOverlay();

    // ==== A stack the sign-in screen closed ===============================
    void closedWith(ClosedStack closed) { closed_ = std::move(closed); }
    ClosedStack& closedStack() { return closed_; }
    // Its stack is its screens' own again (or stays the person before's).
    void forgetClosedStack() { closed_ = ClosedStack{}; }

    // ==== What it leaves behind ===========================================
    // What it keeps of its work on the device should another person sign
    // in while it is out; taken once.
    void keepIfAnotherPersonSignsIn(std::function<void()> keep) { keepForAnotherPerson_ = std::move(keep); }
    std::function<void()> takeKeepForAnotherPerson();
    // What waits for it to end (tapped banners), in the order held.
    void whenEnded(std::function<void()> action) { held_.push_back(std::move(action)); }
    std::vector<std::function<void()>> takeHeld();

private:
    KeepPtr first(const std::function<bool(const Keep&)>& matches) const;

    const std::uint64_t id_;
    const std::string what_;
    // Whose it is, and what became of it.
    const SignInSession::Token session_;
    const std::string person_;
    std::atomic<bool> stopped_{false};
    std::atomic<int> requestsOut_{0};
    bool givenUp_ = false;
    // Its screen (held once its session ended) and a stack of it the
    // sign-in screen closed.
    std::weak_ptr<UIViewController> screen_;
    std::shared_ptr<UIViewController> keptScreen_;
    ClosedStack closed_;
    // Its overlay, and the view under it to put it back on.
    std::weak_ptr<ProgressHUD> overlay_;
    std::weak_ptr<UIView> overlayOn_;
    // Set only while the handle that shows a lost-session answer runs it.
    std::shared_ptr<SubmissionPlace> placeOfRaised_ = nullptr;
    std::function<void()> keepForAnotherPerson_;
    std::vector<std::function<void()>> held_;
    // In the order made.
    std::vector<KeepPtr> keeps_;
};
