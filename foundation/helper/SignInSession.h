// The person's session as the application sees it: the one object asked
// every question about it. It ends each time the sign-in screen is brought
// back for them: "Đăng xuất", the lost session's prompt given up ("Huỷ",
// "Đồng ý" after the last refused automatic sign-in), "Đăng nhập" on a
// screen's own lost-session alert. Every one of those makes its sign-in
// screen here, so no way back to it forgets to end the session.
//
// What was begun for the person in a session that ended must not act for
// them any more. Two questions, each asked one way:
//   - was this begun in the session that runs? Take `now()` when it begins
//     (a tapped banner, a sign-in again, a prompt put up) and ask
//     `isCurrent(token)` when it would act: a banner still waiting (for a
//     send's outcome, for open work to be left) opens nothing of an ended
//     session, its notification stays unread; an answer to a sign-in again
//     of an ended session neither signs anyone in nor asks again;
//   - is anyone signed in? `signedIn()`: not from the end of a session
//     until the sign-in screen signed someone in (`began()`). Meanwhile
//     nothing loads for the person, a prompt to sign in again is not put
//     up, and the stored credentials take nothing but blanks.
//
// It knows its person: the account the service answered for at the last
// sign-in (`account()`). A sign-in on the sign-in screen of a session that
// ended is the same person again (their send goes on in the new session) or
// another person: then nothing begun for the one before acts for the new
// one (Submission::anotherPersonSignedIn).
//
// It also holds the state of signing in again with the stored credentials
// (the lost session's prompt and its "Thử Lại"): the failures in a row, the
// sign-ins again that are out, and the prompt on show.
//
// Every call on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class UIAlertController;
class UIViewController;

class SignInSession {
public:
    // The session something was begun in; only `isCurrent` reads it.
    class Token {
    public:
        Token() = default;

    private:
        friend class SignInSession;
        explicit Token(std::uint64_t session) : session_(session) {}
        // 0: no session; the first runs as 1.
        std::uint64_t session_ = 0;
    };

    // ==== The session =====================================================
    // The session running now; each end moves on to a new one.
    static Token now();
    // Whether the session `token` was taken in still runs: none ended since.
    static bool isCurrent(const Token& token);
    // Whether someone is signed in: no session ended since the sign-in
    // screen last signed someone in.
    static bool signedIn();
    // The sign-in screen ("LoginViewController" of "MainStoryboard") for a
    // session that ended here; nullptr when the build has none (the session
    // has ended all the same).
    static std::shared_ptr<UIViewController> endAndMakeSignInScreen();
    // Presents that screen over `host`, or over the top-most screen when
    // `host` is gone or not on show.
    static void endAndPresentSignIn(const std::shared_ptr<UIViewController>& host);
    // The sign-in screen signed `account` in (the account the service
    // answered for): a new session runs. When the one signed in before was
    // someone else, what was begun for them stops first.
    static void began(const std::string& account);
    // The same person signed in again (the account as it was).
    static void began();
    // Who is signed in, or was until the session ended: "" before the first
    // sign-in.
    static std::string account();
    // Whether signing `account` in now is another person than the one whose
    // session ran last (someone was signed in before, under another name).
    static bool isAnotherPerson(const std::string& account);

    // ==== Signing in again ================================================
    // The automatic sign-ins that failed in a row (refused or not answered).
    static int failedSignIns();
    // One more failed; the count now.
    static int countFailedSignIn();
    // A sign-in again succeeded, or the last failure was agreed to.
    static void forgetFailedSignIns();

    // Whose a sign-in again is: asked for by a send's prompt (part of that
    // send) or by one that is not a send's (the session probe's). Its own
    // answer counts the failure and asks again (or gives up), so a "session
    // lost" answer to one raises no prompt of its own through the shared
    // answer check.
    enum class AskedBy { send, probe };
    // A sign-in again went out; its answer (or failure) came in.
    static void signInAgainSent(AskedBy by);
    static void signInAgainAnswered(AskedBy by);
    // Whether a sign-in again asked for by `by` is out.
    static bool signingInAgain(AskedBy by);

    // The prompt to sign in again on show or waiting for its turn, until one
    // of its buttons ran; nullptr when there is none.
    static std::shared_ptr<UIAlertController> prompt();
    static void setPrompt(const std::shared_ptr<UIAlertController>& alert);
    // One of `alert`'s buttons ran: it is no longer the prompt (another may
    // be by then).
    static void promptAnswered(const std::shared_ptr<UIAlertController>& alert);

    // Tests: back to a new process's state.
    static void resetForTesting();
};
