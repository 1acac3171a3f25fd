/*
 * Wraps sealing of text, access to the user defaults, checks of placeholder or blank text, and
 * Vietnamese day names in stateless functions. Encryption and decryption derive the key from the
 * key text in the same way, so a value opens only with the text it was sealed under. Both day-name
 * functions share nameDay and differ only in the zone that decides what today is.
 */
#include "foundation/utilities/SiUtils.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "foundation/utilities/Crypto.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "foundation/utilities/NSString.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"

using nlohmann::json;

std::optional<std::vector<uint8_t>> SiUtils::encryptAESString(const std::string& text, const std::string& key) {
    return Crypto::sealAes256Gcm(Crypto::Bytes(text.begin(), text.end()), Crypto::keyFromText(key));
}

std::optional<std::string> SiUtils::decryptAESData(const std::vector<uint8_t>& data, const std::string& key) {
    auto plain = Crypto::openAes256Gcm(data, Crypto::keyFromText(key));
    // A failed opening gives nothing, while zero decrypted bytes give an empty string, so callers
    // can tell the two apart.
    if (!plain) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

json SiUtils::getUserDefaults(const std::string& key) {
    json value;
    if (!NSUserDefaults::standardUserDefaults().valueForKey(key, value)) return json();
    return value;
}

bool SiUtils::saveUserDefaults(const json& dictionary) {
    // Checked before the loop because it.key() throws on JSON that is not an object.
    if (!dictionary.is_object()) return false;
    auto& defaults = NSUserDefaults::standardUserDefaults();
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) defaults.setValue(it.key(), it.value());
    return defaults.synchronize();
}

std::optional<std::string> SiUtils::CheckNULLString(const std::optional<std::string>& text) {
    // An exact comparison: "<NULL>" passes through unchanged, unlike in NSString::replaceNull.
    if (text && *text == "<null>") return std::string();
    return text;
}

bool SiUtils::checkWhiteSpace(const std::optional<std::string>& text) {
    if (!text) return false;
    // "" and "  " give YES, "\n" gives NO.
    return NSString::trimSpace(*text).empty();
}

namespace {
std::optional<std::string> nameDay(const std::string& dateText, DateFormatter::Zone todayZone) {
    DateFormatter formatter("yyyy-MM-dd");
    auto date = formatter.dateFromString(dateText);
    if (!date) return std::nullopt;
    DateFormatter today("yyyy-MM-dd", todayZone);
    // Comparing the day texts leaves the time of day out. Only today's text follows todayZone: at
    // 03:00 on a device seven hours ahead of GMT, GMT is still on the previous day, and that day
    // is the one called "Hôm nay".
    if (formatter.stringFromDate(*date) == today.stringFromDate(Clock::wallTime())) return std::string("Hôm nay");
    static const char* names[] = {"Chủ nhật", "Thứ hai", "Thứ ba", "Thứ tư", "Thứ năm", "Thứ sáu", "Thứ bảy"};
    time_t t = static_cast<time_t>(*date);
    struct tm local {};
    localtime_r(&t, &local);
    // tm_wday counts from Sunday as 0, so the names must start with "Chủ nhật"; 3 gives "Thứ tư".
    return std::string(names[local.tm_wday]);
}
}  // namespace

std::optional<std::string> SiUtils::getNameDayFromDate(const std::string& dateText) {
    return nameDay(dateText, DateFormatter::Zone::Device);
}

std::optional<std::string> SiUtils::getNameDayFromDateTodayInGMT(const std::string& dateText) {
    return nameDay(dateText, DateFormatter::Zone::GMT);
}
