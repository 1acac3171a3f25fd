// What a screen that opens an acceptance screen for a notification hands it:
// that it comes from a notification, and the plan the notification names.
// The acceptance screens a notification opens (point sets, cables, welds,
// materials) take these through this one interface, so the opener needs
// only their nib names.
#pragma once

#include <optional>
#include <string>

class AcceptanceFromNotification {
public:
    virtual ~AcceptanceFromNotification() = default;
    virtual void setIsNotification(bool on) = 0;
    virtual void setPlanCode(std::optional<std::string> code) = 0;
};
