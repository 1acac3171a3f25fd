// Shared functions of the acceptance screens and of screen-relative sizing:
// the last chosen plan codes, the gateway token of the plan lookups, the
// refresh flags, colours from hexadecimal text and design sizes scaled to
// the screen.
//
// One class of static functions in sections; the sections that resize
// controls (labels, text fields, text views) are added by the UI layer.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/UIColor.h"

class UILabel;
class UITextField;
class UITextView;

class ShareFunctions {
public:
    // ---- Plan codes (user defaults) ---------------------------------------
    // The point-set and cable acceptance plan code: "mPlan" ("" when absent).
    // The setters answer false when the user defaults cannot be written.
    static bool savePlanData(const std::string& planCode);
    static std::string getPlanData();
    // The weld acceptance plan code: "mPlan_welding".
    static bool savePlanData_Welding(const std::string& planCode);
    static std::string getPlanData_Welding();
    // The material acceptance plan code: "mPlan_material".
    static bool savePlanData_Material(const std::string& planCode);
    static std::string getPlanData_Material();

    // ---- Process-wide state ------------------------------------------------
    // The API gateway's bearer token for the plan-code lookups, kept in
    // memory for the rest of the process; nothing until one is set.
    static void setTokenPlan(const std::string& token);
    static std::optional<std::string> getTokenPlan();
    // The refresh-all flag of the acceptance screens; setting it YES also
    // sets the step-two flag.
    static void setIsRefeshAll(bool isRefeshAll);
    static void setIsRefeshStepTwo(bool isRefeshStepTwo);
    // YES when the refresh-all flag or the step-two flag is set.
    static bool getIsRefeshStepTwo();
    // Forgets the token and clears both flags (a new process; tests).
    static void resetForTesting();

    // ---- Colours -------------------------------------------------------------
    // The opaque colour of "#RRGGBB" (each byte / 255). Any other text (no
    // "#", not six hexadecimal digits) gives opaque black.
    static UIColor colorFromHexString(const std::string& hexString);

    // ---- Sizing --------------------------------------------------------------
    // A length of the design (a 375 × 667 point screen) on a screen of the
    // given size: size × width / 375 when width / height is below 375 / 667,
    // else size × height / 667 — the smaller of the two factors, so a design
    // always fits the screen.
    static double resizeByScreen(double size, double screenWidth, double screenHeight);
    // The same on the main screen (its current width and height).
    static double resizeByScreen(double size);

    // ---- Control sizing (ShareFunctionsSizing.cpp) ---------------------------
    // Give the control's current font, same face, the size
    // resizeByScreen(design size). Nothing happens for no control.
    static void resizeSizeLabel(const std::shared_ptr<UILabel>& label, double size);
    static void resizeSizeTextField(const std::shared_ptr<UITextField>& textField, double size);
    static void resizeSizeTextView(const std::shared_ptr<UITextView>& textView, double size);
};
