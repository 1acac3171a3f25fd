/*
 * Keeps small pieces of state for other code and does two calculations, colours from hexadecimal
 * text and lengths scaled to a screen. Plan codes go through saveText and readText into the user
 * defaults, so they outlast the process. The token and the two refresh flags live in file-level
 * variables behind one mutex and are lost when the process ends. The calculations touch none of
 * that state.
 */
#include "foundation/utilities/ShareFunctions.h"

#include <cctype>
#include <mutex>

#include "platform/ui/Device.h"
#include "platform/core/Foundation.h"

namespace {
// Guards the three variables below. Each function that uses them takes the lock once and calls no
// other locking function while holding it, since std::mutex cannot be locked twice by one thread.
std::mutex gStateMutex;
std::optional<std::string> gTokenPlan;
bool gRefreshAll = false;
bool gRefreshStepTwo = false;

// The answer is that of synchronize(), called after each single value.
bool saveText(const char* key, const std::string& value) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(key, value);
    return defaults.synchronize();
}
std::string readText(const char* key) { return NSUserDefaults::standardUserDefaults().stringForKey(key).value_or(""); }
}  // namespace

bool ShareFunctions::savePlanData(const std::string& planCode) { return saveText("mPlan", planCode); }
std::string ShareFunctions::getPlanData() { return readText("mPlan"); }
bool ShareFunctions::savePlanData_Welding(const std::string& planCode) { return saveText("mPlan_welding", planCode); }
std::string ShareFunctions::getPlanData_Welding() { return readText("mPlan_welding"); }
bool ShareFunctions::savePlanData_Material(const std::string& planCode) { return saveText("mPlan_material", planCode); }
std::string ShareFunctions::getPlanData_Material() { return readText("mPlan_material"); }

void ShareFunctions::setTokenPlan(const std::string& token) {
    std::lock_guard<std::mutex> lock(gStateMutex);
    gTokenPlan = token;
}

std::optional<std::string> ShareFunctions::getTokenPlan() {
    std::lock_guard<std::mutex> lock(gStateMutex);
    return gTokenPlan;
}

void ShareFunctions::setIsRefeshAll(bool isRefeshAll) {
    std::lock_guard<std::mutex> lock(gStateMutex);
    gRefreshAll = isRefeshAll;
    // Only YES is passed on: setting refresh-all to NO leaves the step-two flag as it was.
    if (isRefeshAll) gRefreshStepTwo = true;
}

void ShareFunctions::setIsRefeshStepTwo(bool isRefeshStepTwo) {
    std::lock_guard<std::mutex> lock(gStateMutex);
    gRefreshStepTwo = isRefeshStepTwo;
}

bool ShareFunctions::getIsRefeshStepTwo() {
    std::lock_guard<std::mutex> lock(gStateMutex);
    // With refresh-all set, clearing step two alone still gives YES; both flags must be NO for a
    // NO.
    return gRefreshAll || gRefreshStepTwo;
}

void ShareFunctions::resetForTesting() {
    std::lock_guard<std::mutex> lock(gStateMutex);
    gTokenPlan.reset();
    gRefreshAll = false;
    gRefreshStepTwo = false;
}

UIColor ShareFunctions::colorFromHexString(const std::string& hexString) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // The length check comes first, so the loop can read indexes 1 to 6 without going past the
    // end.
    if (hexString.size() != 7 || hexString[0] != '#') return UIColor(0, 0, 0, 1);
    int bytes[3];
    for (int i = 0; i < 3; ++i) {
        int high = hexValue(hexString[1 + 2 * i]);
        int low = hexValue(hexString[2 + 2 * i]);
        if (high < 0 || low < 0) return UIColor(0, 0, 0, 1);
        // "#FF8000" gives 15 * 16 + 15 = 255, then 128 and 0.
        bytes[i] = high * 16 + low;
    }
    return UIColor(bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0, 1);
}

double ShareFunctions::resizeByScreen(double size, double screenWidth, double screenHeight) {
    // Keeps the division below from a zero height; the size then comes back unscaled.
    if (screenHeight <= 0) return size;
    // 375 × 812 has the ratio 0.46, below 0.56, so the width decides and 20 stays 20. On 768 ×
    // 1024 the ratio is 0.75, so the height decides and 20 becomes about 30.7.
    if (screenWidth / screenHeight < 375.0 / 667.0) return size * screenWidth / 375.0;
    return size * screenHeight / 667.0;
}

double ShareFunctions::resizeByScreen(double size) {
    CGRect bounds = UIScreen::mainScreen().bounds();
    return resizeByScreen(size, bounds.size.width, bounds.size.height);
}
