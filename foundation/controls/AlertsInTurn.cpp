#include "foundation/controls/AlertsInTurn.h"

#include <deque>
#include <utility>

#include "foundation/utilities/AppLog.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIViewController.h"

namespace {

struct AlertInTurn {
    std::weak_ptr<UIViewController> host;
    std::shared_ptr<UIAlertController> alert;
};

// The first is on show.
std::deque<AlertInTurn>& alertsInTurn() {
    static auto* queue = new std::deque<AlertInTurn>;
    return *queue;
}

void showNextAlertInTurn() {
    auto& queue = alertsInTurn();
    while (!queue.empty()) {
        auto next = queue.front();
        auto host = next.host.lock();
        if (host && !isAlert(host->presentedViewController())) {
            host->presentViewController(next.alert, true);
            if (next.alert->presentingViewController()) return;
        }
        // Its host is gone or has another alert up: it is not kept waiting
        // for ever.
        AppLog::log("\"" + next.alert->message().value_or("") + "\" not shown: another alert is up");
        queue.pop_front();
    }
}

}  // namespace

void AlertsInTurn::present(const std::shared_ptr<UIViewController>& host,
                           const std::shared_ptr<UIAlertController>& alert) {
    if (!alert) return;
    std::weak_ptr<UIAlertController> weak = alert;
    for (auto& action : alert->actions()) {
        action->setHandler([weak, handler = action->handler()](const std::shared_ptr<UIAlertAction>& tapped) {
            if (handler) handler(tapped);
            auto& queue = alertsInTurn();
            if (queue.empty() || queue.front().alert != weak.lock()) return;
            queue.pop_front();
            // The next once this one has gone.
            dispatchMainAsync(showNextAlertInTurn);
        });
    }
    alertsInTurn().push_back({host, alert});
    if (alertsInTurn().size() == 1) showNextAlertInTurn();
}

void AlertsInTurn::resetForTesting() {
    // Forgotten once the queue is clear: what they hold asks it as they go.
    auto forgotten = std::move(alertsInTurn());
    alertsInTurn().clear();
}
