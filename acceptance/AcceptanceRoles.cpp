/*
 * Turns a role and a status text into four answers: whether a count may be edited, which icon a
 * row shows, and which status a save leaves. The edit and save rules work on the number
 * statusValue reads, while statusIcon compares the exact text, so "01" counts as 1 for editing but
 * has no icon. Nothing is stored here; each answer depends on its arguments alone.
 */
#include "acceptance/AcceptanceRoles.h"

#include <cctype>
#include <climits>

int AcceptanceRole::statusValue(const std::optional<std::string>& status) {
    if (!status) return 0;
    const std::string& text = *status;
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so the long long cannot overflow: "99999999999" stops at its
        // tenth digit with INT_MAX.
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

bool AcceptanceRole::vorMayEdit(const std::optional<std::string>& role, const std::optional<std::string>& status) {
    return role == kVOR && statusValue(status) <= 1;
}

bool AcceptanceRole::kelMayEdit(const std::optional<std::string>& role, const std::optional<std::string>& status) {
    return role == kKEL && statusValue(status) <= 3;
}

std::optional<std::string> AcceptanceRole::statusIcon(const std::optional<std::string>& role,
                                                      const std::optional<std::string>& status) {
    const std::string text = status.value_or("");
    bool checker = role == kKEL;
    if (text == "0") return checker ? "ic_edit_gray" : "ic_checkok";
    if (text == "1" || text == "2") return checker ? "ic_edit_gray" : "ic_checkok_green";
    if (text == "3") return checker ? "ic_edit_blue" : "ic_checkok_green";
    if (text == "4") return std::string("ic_checkok_green");
    return std::nullopt;
}

std::optional<std::string> AcceptanceRole::statusAfterSave(const std::optional<std::string>& role,
                                                           const std::optional<std::string>& status) {
    int value = statusValue(status);
    // An absent status counts as 0 and becomes "3" here or "1" for a VOR save; a negative one or
    // one past the range comes back unchanged.
    if (role == kKEL && value >= 0 && value <= 2) return std::string("3");
    if (role == kVOR && value == 0) return std::string("1");
    return status;
}
