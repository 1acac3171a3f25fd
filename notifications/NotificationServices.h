// What the notification centre provides to the rest of the application at
// start-up: the side menus' count of unread notifications and the
// registration of the push token, both through the shared notification
// service client (ShareData::notificationProxy).
#pragma once

void registerNotificationServices();
