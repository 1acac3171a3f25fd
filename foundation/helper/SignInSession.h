// The person's session as the application sees it. It ends each time the
// sign-in screen is brought back for them: "Đăng xuất", the lost session's
// prompt given up ("Huỷ", "Đồng ý" after the last refused automatic
// sign-in), "Đăng nhập" on a screen's own lost-session alert. Every one of
// those makes its sign-in screen here, so no way back to it forgets to end
// the session.
//
// What was begun for the person in a session that ended must not act for
// them any more:
//   - a tapped banner still waiting (for a send's outcome, for open work to
//     be left) opens nothing: its notification stays unread, and nothing of
//     it loads for someone signed out (compare `current()` at the tap);
//   - an answer that comes in later does not store a sign-in again: the
//     stored credentials take nothing but blanks until the sign-in screen
//     signed someone in (`began()`).
//
// Every call on the main thread.
#pragma once

#include <cstdint>
#include <memory>

class UIViewController;

class SignInSession {
public:
    // The session running now; each end moves on to a new one.
    static std::uint64_t current();
    // Whether a session ended since the sign-in screen last signed someone in.
    static bool signedOut();
    // The sign-in screen ("LoginViewController" of "MainStoryboard") for a
    // session that ended here; nullptr when the build has none (the session
    // has ended all the same).
    static std::shared_ptr<UIViewController> endAndMakeSignInScreen();
    // Presents that screen over `host`, or over the top-most screen when
    // `host` is gone or not on show.
    static void endAndPresentSignIn(const std::shared_ptr<UIViewController>& host);
    // The sign-in screen signed someone in: a new session runs.
    static void began();

    // Tests: back to a new process's state.
    static void resetForTesting();
};
