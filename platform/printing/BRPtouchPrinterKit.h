// The label printer's SDK for the wireless PT-E550W, as the application uses
// it: discovery of printers on the network by model name, a printer object
// that checks readiness, opens communication, takes the print settings and
// a custom paper file, prints PDF files with a number of copies and reads
// the printer's status, and the two notifications with their "Message".
//
// Printers answer on the local network over a small HTTP protocol (see
// LabelPrinterSimulator.h): GET /status, POST /print. Discovery asks the
// addresses that the address provider lists (the application sets it from a
// setting); an address is "host:port".
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char* BRWLanConnectBytesWrittenNotification = "BRWLanConnectBytesWrittenNotification";
inline constexpr const char* BRPtouchPrinterKitMessageNotification = "BRPtouchPrinterKitMessageNotification";
// The userInfo key of both notifications and its values.
inline constexpr const char* BRMessageKey = "Message";
inline constexpr const char* BRBytesWrittenKey = "bytesWritten";
inline constexpr const char* BRBytesToWriteKey = "bytesToWrite";
inline constexpr const char* MESSAGE_START_SEND_DATA = "MESSAGE_START_SEND_DATA";
inline constexpr const char* MESSAGE_END_SEND_DATA = "MESSAGE_END_SEND_DATA";
inline constexpr const char* MESSAGE_PRINT_ERROR = "MESSAGE_PRINT_ERROR";

// Result codes of printing.
inline constexpr int ERROR_NONE_ = 0;
inline constexpr int ERROR_COMMUNICATION_ERROR_ = -1;
inline constexpr int ERROR_NO_CASSETTE_ = -22;
inline constexpr int ERROR_COVER_OPEN_ = -40;
inline constexpr int ERROR_WRONG_LABEL_ = -41;
inline constexpr int ERROR_FILE_NOT_FOUND_ = -3;
inline constexpr int ERROR_NOT_SAME_MODEL_ = -48;

class BRPtouchDeviceInfo {
public:
    std::string strModelName;
    std::string strIPAddress;
    std::string strSerialNumber;
    std::string strNodeName;
};

class BRPtouchNetworkManager;

class BRPtouchNetworkDelegate {
public:
    virtual ~BRPtouchNetworkDelegate() = default;
    virtual void didFinishSearch(const std::shared_ptr<BRPtouchNetworkManager>& manager) = 0;
};

class BRPtouchNetworkManager : public std::enable_shared_from_this<BRPtouchNetworkManager> {
public:
    using AddressProvider = std::function<std::vector<std::string>()>;
    // The addresses a search asks (the application's setting).
    static void setAddressProvider(AddressProvider provider);

    void setDelegate(const std::shared_ptr<BRPtouchNetworkDelegate>& delegate) { delegate_ = delegate; }
    void setIsEnableIPv6Search(bool enable) { ipv6_ = enable; }
    bool isEnableIPv6Search() const { return ipv6_; }
    void setPrinterName(const std::string& name) { printerName_ = name; }
    const std::string& printerName() const { return printerName_; }
    // Searches for `seconds` on the device's clock, then tells the delegate
    // on the main thread. Returns false when a search already runs.
    bool startSearch(int seconds);
    bool isSearching() const { return searching_; }
    // The printers of the model found by the last search.
    std::vector<std::shared_ptr<BRPtouchDeviceInfo>> getPrinterNetInfo() const { return found_; }

private:
    void finishSearch();
    std::weak_ptr<BRPtouchNetworkDelegate> delegate_;
    bool ipv6_ = false;
    bool searching_ = false;
    std::string printerName_;
    std::vector<std::shared_ptr<BRPtouchDeviceInfo>> found_;
};

class BRPtouchPrintInfo {
public:
    std::string strPaperName;
    std::string strSaveFilePath;
    int nPrintMode = 0;
    double scaleValue = 1.0;
    int nDensity = 0;
    int nOrientation = 0;
    int nHalftone = 0;
    int nHorizontalAlign = 0;
    int nVerticalAlign = 0;
    int nPaperAlign = 0;
    int nExtFlag = 0;
    int nAutoCutFlag = 0;
    int nAutoCutCopies = 0;
    int nRollPrinterCase = 0;
    int nPrintQuality = 0;
    int nHalftoneBinaryThreshold = 0;
    int nSpeed = 0;
    bool bBidirection = false;
    int nCustomFeed = 0;
    int nCustomLength = 0;
    int nCustomWidth = 0;
    bool bEndcut = false;
    bool bHalfCut = false;
    bool bSpecialTape = false;
    bool bRotate180 = false;
    bool bPeel = false;
    bool bCutMark = false;
    int nLabelMargine = 0;
    int nTopMargin = 0;
    int nLeftMargin = 0;
    int nPJPaperKind = 0;
    bool bMode9 = false;
    bool bRawMode = false;
};

class BRPtouchPrinterStatus {
public:
    int32_t batteryResidualQuantityLevel() const { return battery_; }
    int32_t maxOfBatteryResidualQuantityLevel() const { return maxBattery_; }
    long isACConnected() const { return ac_; }
    int32_t battery_ = 0;
    int32_t maxBattery_ = 0;
    long ac_ = 0;
};

enum class CONNECTION_TYPE : unsigned { WLAN = 0, BLUETOOTH = 1, BLE = 2, ERROR = 3 };

class BRPtouchPrinter {
public:
    // How long the printer may stay silent before an exchange counts as
    // failed: a status question's answer, and the start of a print's.
    static constexpr double kAnswerSeconds = 5;
    // What one copy of a label may take to print and cut (a long tape, a
    // slow cutter), on top of the answer's time.
    static constexpr double kSecondsPerCopy = 5;
    // How long a print of `copies` copies waits for the printer's answer,
    // which comes once the last copy is out (measured on the device's clock).
    static double printDeadlineSeconds(int copies);

    BRPtouchPrinter(const std::string& printerName, CONNECTION_TYPE type);
    static std::shared_ptr<BRPtouchPrinter> initWithPrinterName(const std::string& printerName,
                                                                CONNECTION_TYPE type) {
        return std::make_shared<BRPtouchPrinter>(printerName, type);
    }
    const std::string& printerName() const { return printerName_; }
    CONNECTION_TYPE connectionType() const { return type_; }
    void setIPAddress(const std::string& address);
    std::string IPAddress() const;
    // Asks the printer at the address; blocks while it asks (a few seconds
    // at most). Only a wireless printer of the same model answers YES.
    bool isPrinterReady();
    bool startCommunication();
    void endCommunication();
    bool isCommunicating() const { return communicating_; }
    bool setPrintInfo(const BRPtouchPrintInfo& info);
    const BRPtouchPrintInfo& printInfo() const { return info_; }
    // False when the file cannot be read (an empty path: no custom paper).
    bool setCustomPaperFile(const std::string& path);
    // Prints the PDF file's pages (`pages` empty: every page), `copies`
    // times: 0 on success, a negative error code otherwise. Blocks until the
    // printer answered or printDeadlineSeconds(copies) passed
    // (ERROR_COMMUNICATION_ERROR_). Posts the transfer's messages.
    int printPDFAtPath(const std::string& path, const std::vector<unsigned>& pages, int copies);
    // Non-zero when the status was read.
    int getStatus(BRPtouchPrinterStatus& status);

private:
    mutable std::mutex mutex_;
    std::string printerName_;
    CONNECTION_TYPE type_;
    std::string address_;
    bool communicating_ = false;
    BRPtouchPrintInfo info_;
    std::string customPaper_;
};
