// Shared utilities of the screens: AES of protected user settings, user
// defaults, text checks and Vietnamese day names.
//
// One class of static functions, in sections. Sections for screen, network
// and image utilities are added by the layers that own those facilities.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class SiUtils {
public:
    // ---- AES -------------------------------------------------------------
    // AES-256-GCM under the key text (made 32 bytes by SHA-256), a fresh
    // random IV for every value; the layout of the data is Crypto's sealed
    // value (foundation/Crypto.h). Nothing when encryption fails.
    static std::optional<std::vector<uint8_t>> encryptAESString(const std::string& text, const std::string& key);
    // The data decrypted under the key as UTF-8 text; nothing when the data
    // is not a value sealed under this key (wrong key, altered, truncated).
    static std::optional<std::string> decryptAESData(const std::vector<uint8_t>& data, const std::string& key);

    // ---- User defaults ---------------------------------------------------
    // The value stored under the key, JSON null when there is none.
    static nlohmann::json getUserDefaults(const std::string& key);
    // Writes every key and value of the dictionary into the user defaults
    // and synchronises them; false when the dictionary is not an object or
    // the user defaults cannot be written.
    static bool saveUserDefaults(const nlohmann::json& dictionary);

    // ---- Text checks -----------------------------------------------------
    // "" for the text "<null>", the text itself otherwise (an absent text
    // stays absent; "(null)" is kept).
    static std::optional<std::string> CheckNULLString(const std::optional<std::string>& text);
    // YES when the text, trimmed of blanks and tabs at both ends (line breaks
    // are not trimmed), is empty; NO for an absent text.
    static bool checkWhiteSpace(const std::optional<std::string>& text);

    // ---- Dates -----------------------------------------------------------
    // For a date written "yyyy-MM-dd": "Hôm nay" when it is today in the
    // device's time zone, otherwise the Vietnamese name of its weekday
    // ("Thứ hai" … "Thứ bảy", "Chủ nhật"), whatever the device's language;
    // nothing for a text that is not such a date.
    static std::optional<std::string> getNameDayFromDate(const std::string& dateText);

    // ---- Network (SiUtilsNetwork.cpp) --------------------------------------
    // YES unless the reachability monitor reports the internet connection as
    // not reachable; shows nothing.
    static bool checkNetworkAvailable();
};
