// Every value the application is configured with: service base addresses,
// API keys, fixed service credentials and the credential key. They come from
// one JSON settings file shipped with the application, then from the
// environment (FIELDAPP_SET_<key>=value), then from overrides set at run time
// (the console's --set, tests). No such value is written in code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace SettingKey {
// Main web service; its path ends in "/DoriDararid.svc".
inline constexpr const char* mainServiceBaseUrl = "mainServiceBaseUrl";
// The main web service's address for the outside-plant TD check-in
// ("BTNV_GetCheckiN"); the main base address when empty.
inline constexpr const char* ngoaiViCheckInBaseUrl = "ngoaiViCheckInBaseUrl";
inline constexpr const char* apiGatewayBaseUrl = "apiGatewayBaseUrl";
inline constexpr const char* fileStorageBaseUrl = "fileStorageBaseUrl";
inline constexpr const char* notificationBaseUrl = "notificationBaseUrl";
inline constexpr const char* starRatingBaseUrl = "starRatingBaseUrl";
inline constexpr const char* socketServerBaseUrl = "socketServerBaseUrl";
// The map vendor's web services (geocoding, autocomplete, directions).
inline constexpr const char* mapWebBaseUrl = "mapWebBaseUrl";
inline constexpr const char* mapSdkApiKey = "mapSdkApiKey";
inline constexpr const char* geocodingApiKey = "geocodingApiKey";
inline constexpr const char* autocompleteApiKey = "autocompleteApiKey";
inline constexpr const char* directionsApiKey = "directionsApiKey";
// AES key of the stored credentials and other protected user settings.
inline constexpr const char* credentialKey = "credentialKey";
// File-storage partner key.
inline constexpr const char* fileStoragePartnerKey = "fileStoragePartnerKey";
// The fixed user and client fields of the file-storage token request.
inline constexpr const char* fileStoragePartnerUser = "fileStoragePartnerUser";
inline constexpr const char* fileStoragePartnerClient = "fileStoragePartnerClient";
// HTTP Basic credential of the API gateway's token request.
inline constexpr const char* apiGatewayBasicUser = "apiGatewayBasicUser";
inline constexpr const char* apiGatewayBasicPassword = "apiGatewayBasicPassword";
// HTTP Basic credential ("user:password") of the acceptance client's
// gateway token request.
inline constexpr const char* acceptanceGatewayCredential = "acceptanceGatewayCredential";
inline constexpr const char* starRatingToken = "starRatingToken";
inline constexpr const char* notificationAuthorization = "notificationAuthorization";
inline constexpr const char* socketTrackingKey = "socketTrackingKey";
inline constexpr const char* socketTrackingHeader = "socketTrackingHeader";
// The largest answer a request accepts, in bytes: as received and after
// content decoding.
inline constexpr const char* answerSizeLimitBytes = "answerSizeLimitBytes";
// The most memory, in bytes, the records of one list answer may take
// (estimated from a record's size and their count while the list is read);
// past it the answer is refused as too large.
inline constexpr const char* answerRecordBudgetBytes = "answerRecordBudgetBytes";
// The longest a request may take altogether, in seconds (besides its
// time-out without progress).
inline constexpr const char* requestDeadlineSeconds = "requestDeadlineSeconds";
// The label printers that a printer search asks on the local network:
// "host:port" addresses separated by blanks or commas ("" none).
inline constexpr const char* labelPrinterAddresses = "labelPrinterAddresses";
// The storyboard identifier of the side menu the application installs as
// the container's left screen: "LeftMenuViewController" (the menu of
// sub-entries) or "LeftMenuTableViewController" (the table-based menu, which
// also opens top-level entries such as the POP visit diary).
inline constexpr const char* leftMenuIdentifier = "leftMenuIdentifier";
}  // namespace SettingKey

class Settings {
public:
    // The value of a setting, "" when no source defines it.
    static std::string get(const std::string& key);
    static bool has(const std::string& key);
    // The value of a numeric setting; `fallback` when no source defines it
    // or its text is not a positive number.
    static double number(const std::string& key, double fallback);
    // Changes whenever a file is loaded or an override is set or cleared, so
    // a reader can keep what it derived from the values until then (the
    // environment is read at start and does not change).
    static uint64_t revision();
    // Loads a settings file, replacing the values read from a file before.
    // Returns false (and keeps the old values) when the file cannot be read
    // or is not a JSON object of texts.
    static bool loadFile(const std::string& path);
    // The file loaded on first use: $FIELDAPP_SETTINGS, else settings.json
    // beside the executable, else the source tree's config/settings.json.
    static std::string defaultFilePath();
    static void set(const std::string& key, const std::string& value);
    static void clearOverrides();
    // Every key known from the file, for the console's help.
    static std::map<std::string, std::string> all();
    // Every key the application reads (each name of SettingKey, which a new
    // key joins here as well); overrides by the console or the environment
    // are checked against it.
    static const std::vector<std::string>& knownKeys();
    static bool isKnown(const std::string& key);
};
