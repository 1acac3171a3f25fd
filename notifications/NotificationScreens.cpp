/*
 * Ties the nib names of the notification centre to factories; nothing is built at registration,
 * and each lambda makes a new object when it is invoked.
 */
#include "notifications/NotificationScreens.h"

#include "notifications/NotificationDetailViewController.h"
#include "notifications/NotificationTableViewCell.h"
#include "notifications/NotificationViewController.h"
#include "notifications/OptionListViewController.h"
#include "platform/ui/ScreenFactory.h"

void registerNotificationScreens() {
    ScreenFactory::registerNib(NotificationViewController::kNibName,
                               [] { return std::make_shared<NotificationViewController>(); });
    ScreenFactory::registerNib(NotificationDetailViewController::kNibName,
                               [] { return std::make_shared<NotificationDetailViewController>(); });
    ScreenFactory::registerNib(OptionListViewController::kNibName,
                               [] { return std::make_shared<OptionListViewController>(); });
    // The row is a view and not a screen, hence registerViewNib; the list uses the same kNibName
    // to register and dequeue its cells.
    ScreenFactory::registerViewNib(NotificationTableViewCell::kNibName,
                                   [] { return std::make_shared<NotificationTableViewCell>(); });
}
