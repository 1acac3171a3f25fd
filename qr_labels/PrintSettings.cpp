/*
 * Keeps the print settings as texts in the user defaults and turns them into the settings object
 * of a print job. One table drives both directions: initWithUserDefault writes its defaults for
 * keys without a value, and printInfoFromDefaults walks the same rows and stores what it reads
 * through member pointers. Reading passes through text, on which integer is built. The paper name,
 * save path and density depend on more than one plain field copy, so they are filled after the
 * walk. The defaults should be registered before a job is built, since an absent key reads as an
 * empty text or 0.
 */
#include "qr_labels/PrintSettings.h"

#include <cstdlib>

#include "platform/core/Foundation.h"

namespace PrintSettings {

// The reading and the two pointers of a row must agree: integer, orExtFlag and orAutoCut need
// intField, flag needs flagField. printInfoFromDefaults uses the pointer without a null check, so
// a new row with the wrong pair would write through a null member pointer.
const std::vector<KeyEntry>& keyTable() {
    using P = BRPtouchPrintInfo;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<KeyEntry> table = {
        {PrintKeys::kPaperSize, "18mm", Reading::text, nullptr, nullptr},
        {PrintKeys::kNumberOfPaper, "1", Reading::text, nullptr, nullptr},
        {PrintKeys::kAutoCut, "1", Reading::orAutoCut, &P::nAutoCutFlag, nullptr},
        {PrintKeys::kQuality, "4", Reading::integer, &P::nPrintQuality, nullptr},
        {PrintKeys::kExportFileName, "", Reading::text, nullptr, nullptr},
        {"PrintOrientationKey", "0", Reading::integer, &P::nOrientation, nullptr},
        {"ScalingModeKey", "1", Reading::integer, &P::nPrintMode, nullptr},
        {"ScalingFactorKey", "0.5", Reading::real, nullptr, nullptr},
        {"PrintHalftoneKey", "0", Reading::integer, &P::nHalftone, nullptr},
        {"PrintBinaryThresholdKey", "127", Reading::integer, &P::nHalftoneBinaryThreshold, nullptr},
        {"PrintHorizintalAlignKey", "0", Reading::integer, &P::nHorizontalAlign, nullptr},
        {"PrintVerticalAlignKey", "0", Reading::integer, &P::nVerticalAlign, nullptr},
        {"PrintPaperAlignKey", "0", Reading::integer, &P::nPaperAlign, nullptr},
        {"PrintCodeKey", "0", Reading::orExtFlag, &P::nExtFlag, nullptr},
        {"PrintCarbonKey", "0", Reading::orExtFlag, &P::nExtFlag, nullptr},
        {"PrintDashKey", "0", Reading::orExtFlag, &P::nExtFlag, nullptr},
        {"PrintFeedModeKey", "8", Reading::orExtFlag, &P::nExtFlag, nullptr},
        {"PrintCurlModeKey", "1", Reading::integer, &P::nRollPrinterCase, nullptr},
        {"PrintSpeedKey", "1", Reading::integer, &P::nSpeed, nullptr},
        {"PrintBidirectionKey", "1", Reading::flag, nullptr, &P::bBidirection},
        {"PrintFeedMarginKey", "0", Reading::integer, &P::nCustomFeed, nullptr},
        {"PrintCustomLengthKey", "200", Reading::integer, &P::nCustomLength, nullptr},
        {"PrintCustomWidthKey", "80", Reading::integer, &P::nCustomWidth, nullptr},
        {"PrintCutAtEndKey", "2", Reading::flag, nullptr, &P::bEndcut},
        {"PrintHalfCutKey", "0", Reading::flag, nullptr, &P::bHalfCut},
        {"PrintSpecialTapeKey", "0", Reading::flag, nullptr, &P::bSpecialTape},
        {PrintKeys::kCustomPaper, "", Reading::text, nullptr, nullptr},
        {"RotateKey", "0", Reading::flag, nullptr, &P::bRotate180},
        {"PeelKey", "0", Reading::flag, nullptr, &P::bPeel},
        {"PrintCutMarkKey", "1", Reading::flag, nullptr, &P::bCutMark},
        {"PrintLabelMargineKey", "0", Reading::integer, &P::nLabelMargine, nullptr},
        {PrintKeys::kDensityMax5, "1", Reading::none, nullptr, nullptr},
        {PrintKeys::kDensityMax10, "6", Reading::none, nullptr, nullptr},
        {"PrintTopMarginKey", "0", Reading::integer, &P::nTopMargin, nullptr},
        {"PrintLeftMarginKey", "0", Reading::integer, &P::nLeftMargin, nullptr},
        {"PJPaperKindKey", "2", Reading::integer, &P::nPJPaperKind, nullptr},
        {"PrintMode9", "1", Reading::flag, nullptr, &P::bMode9},
        {"PrintRawMode", "0", Reading::flag, nullptr, &P::bRawMode},
        {PrintKeys::kSelectedDevice, "No Selected", Reading::none, nullptr, nullptr},
        {PrintKeys::kIPAddress, "", Reading::none, nullptr, nullptr},
        {PrintKeys::kSerialNumber, "0", Reading::none, nullptr, nullptr},
        {PrintKeys::kAdvertiseLocalName, nullptr, Reading::none, nullptr, nullptr},
        {PrintKeys::kIsWiFi, "0", Reading::none, nullptr, nullptr},
        {PrintKeys::kIsBluetooth, "0", Reading::none, nullptr, nullptr},
        {PrintKeys::kIsBLE, nullptr, Reading::none, nullptr, nullptr},
        {PrintKeys::kDeviceFromWiFi, "Search device from Wi-Fi", Reading::none, nullptr, nullptr},
        {PrintKeys::kDeviceFromBluetooth, PrintKeys::kDefaultBluetoothName, Reading::none, nullptr, nullptr},
        {PrintKeys::kDeviceFromBLE, PrintKeys::kDefaultBLEName, Reading::none, nullptr, nullptr},
        {PrintKeys::kSelectedPDFFilePath, "0", Reading::none, nullptr, nullptr},
    };
    return table;
}

void initWithUserDefault() {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // These two keys are removed before the loop below. Otherwise its hasKey test would find the
    // values of an earlier run and keep them; this way both start again from their table defaults,
    // while other stored settings survive.
    defaults.removeObjectForKey(PrintKeys::kCustomPaper);
    defaults.removeObjectForKey(PrintKeys::kSelectedPDFFilePath);
    defaults.synchronize();
    for (const auto& entry : keyTable()) {
        // A null default leaves the key absent, as for kAdvertiseLocalName and kIsBLE, and a value
        // already stored wins over the table.
        if (!entry.defaultValue || defaults.hasKey(entry.key)) continue;
        defaults.setString(entry.key, entry.defaultValue);
    }
}

std::string text(const std::string& key) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    if (auto value = defaults.stringForKey(key)) return *value;
    // The key exists but gives no string, so it is read as a number and written out as text: a
    // stored 4 comes back as "4".
    if (defaults.hasKey(key)) return std::to_string(defaults.integerForKey(key));
    return "";
}

// Takes the leading digits and drops the rest, so "18mm" gives 18 and "0.5" gives 0.
int integer(const std::string& key) { return std::atoi(text(key).c_str()); }

// Starts from a default BRPtouchPrintInfo and overwrites the fields named in the table; fields
// without a row keep their initial values.
BRPtouchPrintInfo printInfoFromDefaults(const std::string& printerName) {
    BRPtouchPrintInfo info;
    for (const auto& entry : keyTable()) {
        int value = integer(entry.key);
        switch (entry.reading) {
            case Reading::integer:
                info.*(entry.intField) = value;
                break;
            case Reading::orExtFlag:
            case Reading::orAutoCut:
                // Several keys share nExtFlag, so their bits are merged rather than assigned. With
                // the registered defaults the four keys add 0, 0, 0 and 8, which sets the bit of
                // value 8; a plain assignment would leave just the last key's value.
                info.*(entry.intField) |= value;
                break;
            case Reading::flag:
                // Any number but 0 means true, so the default "2" of PrintCutAtEndKey switches
                // bEndcut on.
                info.*(entry.flagField) = value != 0;
                break;
            case Reading::real:
                // The text is read again with atof because the integer above has lost the
                // fraction: "0.5" is 0 there and 0.5 here.
                info.scaleValue = std::atof(text(entry.key).c_str());
                break;
            case Reading::text:
            case Reading::none:
                break;
        }
    }
    info.strPaperName = text(PrintKeys::kPaperSize);
    std::string exportName = text(PrintKeys::kExportFileName);
    // An export name of "label" gives the documents directory followed by "/label.prn"; without a
    // name the job has no save path.
    info.strSaveFilePath = exportName.empty() ? "" : DevicePaths::documentsDirectory() + "/" + exportName + ".prn";
    // The density comes from one of two keys, chosen by a part of the printer name. With the
    // registered defaults a name containing "RJ-" or "TD-" gets 1 and one containing "PJ-" gets 6;
    // other names leave nDensity as it was. The first match wins.
    if (printerName.find("RJ-") != std::string::npos || printerName.find("TD-") != std::string::npos)
        info.nDensity = integer(PrintKeys::kDensityMax5);
    else if (printerName.find("PJ-") != std::string::npos)
        info.nDensity = integer(PrintKeys::kDensityMax10);
    return info;
}

std::string customPaperFilePath() {
    std::string value = text(PrintKeys::kCustomPaper);
    if (value == PrintKeys::kNoCustomPaper) return "";
    return DevicePaths::documentsDirectory() + "/" + value;
}

}  // namespace PrintSettings
