/*
 * Installs the callbacks through which the menu badge and the push registration reach the shared
 * notification client.
 */
#include "notifications/NotificationServices.h"

#include "foundation/registries/ShareData.h"
#include "notifications/NotificationProxy.h"
#include "shell/NotificationBadge.h"
#include "shell/PushRegistration.h"

void registerNotificationServices() {
    // The client is looked up inside the lambda, at each request, so registering does not touch
    // ShareData and can run before the client is needed.
    NotificationBadge::setRequest([](const std::string& userName, NotificationBadge::Completion completion,
                                     NotificationBadge::ErrorHandler errorHandler) {
        ShareData::instance()->notificationProxy()->getNumberOfNoti(userName, std::move(completion),
                                                                    std::move(errorHandler));
    });
    PushRegistration::setTokenRequest(
        [](PushRegistration::Completion completion, PushRegistration::ErrorHandler errorHandler) {
            ShareData::instance()->notificationProxy()->updateToken(std::move(completion), std::move(errorHandler));
        });
}
