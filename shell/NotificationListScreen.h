// What the application object needs of the notification centre's list
// screen ("NotificationViewController", made by the screen factory): the
// dispatch of one notification. The notification centre's list implements
// it; the application object keeps one list for the notifications the user
// taps.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class NotificationModel;
class UIViewController;

class NotificationListScreen {
public:
    virtual ~NotificationListScreen() = default;
    // Marks the notification seen on the notification service when it is
    // not yet (the completion then receives it) and opens what its type
    // names. `screen` is the list that performs the dispatch.
    virtual void updateStatusAndShowDetailNoti(
        const std::shared_ptr<UIViewController>& screen, const std::shared_ptr<NotificationModel>& datanotify,
        std::function<void(const std::shared_ptr<NotificationModel>& datanotify)> updateStatusComplete) = 0;
    // Runs `next` once the opening under way has ended (its screen or alert
    // is up, or it came to nothing); at once when none is under way. A list
    // opens one notification at a time and ignores a dispatch meanwhile.
    virtual void afterOpening(std::function<void()> next) {
        if (next) next();
    }
    // The shared holders (HolderClaims names) that opening the notification
    // would refill; none for a kind that opens no wizard.
    virtual std::vector<std::string> holdersTakenBy(const NotificationModel&) const { return {}; }
};
