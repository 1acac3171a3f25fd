/*
 * Calls the toolkit's reset first, then the user notifications' and last the messaging service's,
 * on the calling thread.
 */
#include "platform/simulator/Simulator.h"

#include "platform/notifications/Messaging.h"
#include "platform/notifications/UserNotifications.h"
#include "platform/ui/Device.h"

namespace PlatformTestSupport {
void reset() {
    resetUIKit();
    UserNotificationSimulator::reset();
    MessagingSimulator::reset();
}
}  // namespace PlatformTestSupport
