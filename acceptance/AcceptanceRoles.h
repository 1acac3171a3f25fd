// Who may do what with a weld or a POP material of an acceptance plan.
//
// The building party ("VOR") reports its count while the status is at most
// 1; the checking party ("KEL") enters its own count and confirms while it
// is at most 3. The status is compared by its leading integer (a text that
// begins with no number counts as 0). A save moves the status on:
//   VOR   "0" → "1", and its count is copied into the KEL count
//   KEL   "0", "1", "2" → "3"
//   confirmation → "4"
#pragma once

#include <optional>
#include <string>

struct AcceptanceRole {
    static constexpr const char* kVOR = "VOR";
    static constexpr const char* kKEL = "KEL";
    static constexpr const char* kConfirmed = "4";

    // The leading integer of a status text ("3x" → 3, "x" → 0).
    static int statusValue(const std::optional<std::string>& status);

    // The VOR count of a row takes taps.
    static bool vorMayEdit(const std::optional<std::string>& role, const std::optional<std::string>& status);
    // The KEL count and the status icon of a row take taps.
    static bool kelMayEdit(const std::optional<std::string>& role, const std::optional<std::string>& status);

    // The status icon's image name; nothing for a status other than "0"–"4".
    static std::optional<std::string> statusIcon(const std::optional<std::string>& role,
                                                 const std::optional<std::string>& status);

    // The status a successful count save by the role leaves.
    static std::optional<std::string> statusAfterSave(const std::optional<std::string>& role,
                                                      const std::optional<std::string>& status);
    // A VOR save also sets the KEL count.
    static bool saveCopiesIntoKel(const std::optional<std::string>& role) { return role == kVOR; }
};
