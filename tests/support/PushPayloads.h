// Pushes as the notification service sends them, for the tests that make
// one arrive or tap its banner.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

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

}  // namespace testenv
