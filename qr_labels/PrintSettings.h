// The print settings kept in the user defaults as texts: one table of the
// keys with their registered defaults, how each is read and the field of
// the print settings it fills. The label screen registers the defaults from
// it, the print job fills its BRPtouchPrintInfo from it, and the settings
// popup writes four of its keys.
#pragma once

#include <string>
#include <vector>

#include "platform/printing/BRPtouchPrinterKit.h"

namespace PrintKeys {
inline constexpr const char* kPaperSize = "PrintPaperSizeKey";
inline constexpr const char* kNumberOfPaper = "PrintNumberOfPaperKey";
inline constexpr const char* kAutoCut = "PrintAutoCutKey";
inline constexpr const char* kQuality = "PrintQualityKey";
inline constexpr const char* kExportFileName = "ExportPrintFileNameKey";
inline constexpr const char* kCustomPaper = "PrintCustomPaperKey";
inline constexpr const char* kDensityMax5 = "PrintDensityMax5Key";
inline constexpr const char* kDensityMax10 = "PrintDensityMax10Key";
inline constexpr const char* kSelectedDevice = "SelectedDevice";
inline constexpr const char* kIPAddress = "IPAddress";
inline constexpr const char* kSerialNumber = "SerialNumber";
inline constexpr const char* kAdvertiseLocalName = "AdvertiseLocalName";
inline constexpr const char* kIsWiFi = "isWiFi";
inline constexpr const char* kIsBluetooth = "isBluetooth";
inline constexpr const char* kIsBLE = "isBLE";
inline constexpr const char* kDeviceFromWiFi = "SelectedDeviceFromWiFi";
inline constexpr const char* kDeviceFromBluetooth = "SelectedDeviceFromBluetooth";
inline constexpr const char* kDeviceFromBLE = "SelectedDeviceFromBLE";
inline constexpr const char* kSelectedPDFFilePath = "selectedPDFFilePath";
inline constexpr const char* kPrintResult = "printResultForWLAN";
inline constexpr const char* kBattery = "printStatusBatteryPowerForWLAN";
inline constexpr const char* kNoCustomPaper = "NoCustomPaper";
inline constexpr const char* kDefaultBluetoothName = "Search device from Bluetooth";
inline constexpr const char* kDefaultBLEName = "Search device from BLE";
}  // namespace PrintKeys

namespace PrintSettings {

// How a key's text is read, and where it goes.
enum class Reading { text, integer, real, flag, orExtFlag, orAutoCut, none };

struct KeyEntry {
    const char* key;
    // Nothing registered when null.
    const char* defaultValue;
    Reading reading;
    // The print-settings field the value fills (null: none).
    int BRPtouchPrintInfo::* intField;
    bool BRPtouchPrintInfo::* flagField;
};

const std::vector<KeyEntry>& keyTable();

// Deletes "PrintCustomPaperKey" and "selectedPDFFilePath", flushes, then
// writes the default of every key of the table that holds no value.
void initWithUserDefault();
// The text of a key ("" when absent).
std::string text(const std::string& key);
// Its integer value (0 when absent or not a number).
int integer(const std::string& key);
// A job's print settings from the keys, for the printer of that name.
BRPtouchPrintInfo printInfoFromDefaults(const std::string& printerName);
// The custom paper file of a job: none for "NoCustomPaper", else the
// documents directory, "/" and the key's value.
std::string customPaperFilePath();

}  // namespace PrintSettings
