// Pushes as the notification service sends them, for the tests that make
// one arrive or tap its banner.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/notifications/UserNotifications.h"
#include "tests/support/TestEnvironment.h"

namespace testenv {

// A checklist notification: the banner's title and text, the badge and
// sound, the messaging id and the record the notification list opens.
inline nlohmann::json checklistPush(const std::string& id) {
    return nlohmann::json{
        {"aps",
         {{"alert", {{"title", "Checklist POP"}, {"body", "POP HCM001 cần bảo trì"}}}, {"badge", 3}, {"sound", "default"}}},
        {"gcm.message_id", "m-" + id},
        {"_id", id},
        {"title", "Checklist POP"},
        {"description", "POP HCM001 cần bảo trì"},
        {"type", "bt-pop"},
        {"seen", false},
        {"data", R"({"src": "{\"checkListId\": \"981\", \"popName\": \"HCM001\"}"})"}};
}

// The push arrives in front and the person taps its banner; returns once the
// tap has reached the application (the registration for pushes may be
// answered on a later turn).
inline void tapPushBanner(const nlohmann::json& payload) {
    int answered = UserNotificationSimulator::completedResponses();
    std::string why;
    ASSERT_TRUE(pumpUntil([&] { return UserNotificationSimulator::simulateRemoteNotification(payload, true, &why); }))
        << why;
    ASSERT_TRUE(pumpUntil([&] { return UserNotificationSimulator::completedResponses() > answered; }))
        << "the tap reaches the application";
}

}  // namespace testenv
