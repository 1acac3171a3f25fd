// How the side menus learn the number of unread notifications of a user.
//
// The count comes from the notification service's client, which belongs to
// the notification centre; that subsystem installs the request at start-up
// (NotificationBadge::setRequest). Until one is installed the menus ask
// nothing and their badges stay hidden.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct NSError;

namespace NotificationBadge {

// completion(count as received, code, message); the count is absent for a
// code other than "0".
using Completion =
    std::function<void(const std::optional<std::string>& count, const std::string& code, const std::string& message)>;
using ErrorHandler = std::function<void(const NSError& error)>;
using Request = std::function<void(const std::string& userName, Completion completion, ErrorHandler errorHandler)>;

void setRequest(Request request);
// Asks for the count; false (and no callback) when no request is installed.
bool getNumberOfNoti(const std::string& userName, Completion completion, ErrorHandler errorHandler);

}  // namespace NotificationBadge
