// Alerts no send owns, shown one after the other (Submission::presentInTurn):
// one refusal per code a gesture added, the reports a screen sends as it
// loads. Each shows on its host once those before it were answered, however
// alike; one whose host is gone or has another alert up in its turn is not
// shown (it is not kept waiting for ever). Answering one ends nothing.
//
// It lives beside the submission, not in it: no send keeps these, and they
// keep no send. Every call on the main thread.
#pragma once

#include <memory>

class UIAlertController;
class UIViewController;

class AlertsInTurn {
public:
    static void present(const std::shared_ptr<UIViewController>& host,
                        const std::shared_ptr<UIAlertController>& alert);

    // Tests: forgets what waited.
    static void resetForTesting();
};
