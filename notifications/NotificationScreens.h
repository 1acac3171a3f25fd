// Registers the notification centre's screens and views by name: the list
// "NotificationViewController", its rows "NotificationTableViewCell", the
// rating detail "NotificationDetailViewController" and the kind picker
// "OptionListViewController".
#pragma once

void registerNotificationScreens();
