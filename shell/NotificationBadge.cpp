/*
 * Keeps one process-wide request function behind a mutex and passes each badge query on to it.
 */
#include "shell/NotificationBadge.h"

#include <mutex>

namespace {
std::mutex gMutex;
NotificationBadge::Request& installed() {
    static NotificationBadge::Request request;
    return request;
}
}  // namespace

void NotificationBadge::setRequest(Request request) {
    std::lock_guard<std::mutex> lock(gMutex);
    installed() = std::move(request);
}

bool NotificationBadge::getNumberOfNoti(const std::string& userName, Completion completion,
                                        ErrorHandler errorHandler) {
    Request request;
    {
        // Copied out under the lock and run without it: a callback that calls setRequest would
        // otherwise deadlock on the mutex.
        std::lock_guard<std::mutex> lock(gMutex);
        request = installed();
    }
    if (!request) return false;
    request(userName, std::move(completion), std::move(errorHandler));
    return true;
}
