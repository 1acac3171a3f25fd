/*
 * Finds label printers over the network and prints PDF files on them, with each exchange a
 * separate short HTTP request that yields a JSON object or nothing. A search waits out its delay,
 * asks each configured address for its status, keeps the printers of the wanted model and then
 * calls the delegate. A printer object needs its address set and communication started before it
 * will print; the print posts its progress as notifications and returns a code. The address list's
 * source is shared by every manager and has its own mutex, while each printer guards its address
 * and settings with another.
 */
#include "platform/printing/BRPtouchPrinterKit.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/core/BoundedJSON.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"

namespace {

// Held while the provider runs as well as while it is replaced, so a provider must not call
// setAddressProvider itself: the mutex is not recursive.
std::mutex gProviderMutex;
BRPtouchNetworkManager::AddressProvider gProvider;

// A short exchange with the printer at "host:port"; nothing when it does
// not answer 200 with JSON within `answerSeconds` of silence.
std::optional<nlohmann::json> askPrinter(const std::string& address, const std::string& path,
                                         const std::string* body = nullptr,
                                         double answerSeconds = BRPtouchPrinter::kAnswerSeconds) {
    // Splits at the last colon: "printer:8080" gives host "printer" and port 8080. A port that is
    // not a number becomes 0 through atoi and is refused below.
    auto colon = address.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string host = address.substr(0, colon);
    int port = std::atoi(address.c_str() + colon + 1);
    if (host.empty() || port <= 0) return std::nullopt;
    httplib::Client client(host, port);
    client.set_connection_timeout(2, 0);
    // The timeout is passed as whole seconds plus microseconds: 7.25 becomes 7 and 250000. It
    // limits each wait for data, not the whole exchange.
    auto whole = static_cast<time_t>(answerSeconds);
    client.set_read_timeout(whole, static_cast<time_t>((answerSeconds - static_cast<double>(whole)) * 1e6));
    auto answer = body ? client.Post(path, *body, "application/pdf") : client.Get(path);
    if (!answer || answer->status != 200) return std::nullopt;
    auto json = BoundedJSON::parse(answer->body);
    if (!json || !json->is_object()) return std::nullopt;
    return json;
}

// "Brother PT-E550W" and "PT-E550W" name the same model.
bool sameModel(const std::string& asked, const std::string& answered) {
    auto strip = [](const std::string& name) {
        const std::string brand = "Brother ";
        // Strips the brand only as a prefix, and both names go through it, so either side may
        // carry it. The rest must match exactly, including case.
        return name.rfind(brand, 0) == 0 ? name.substr(brand.size()) : name;
    };
    return strip(asked) == strip(answered);
}

// The transfer's progress comes as the bytes-written notification, every
// other message of the printer as the kit's message notification.
void postPrinterMessage(const std::string& message, std::map<std::string, std::string> extra = {}) {
    extra[BRMessageKey] = message;
    bool transfer = message == MESSAGE_START_SEND_DATA || message == MESSAGE_END_SEND_DATA;
    NSNotificationCenter::defaultCenter().postNotificationName(
        transfer ? BRWLanConnectBytesWrittenNotification : BRPtouchPrinterKitMessageNotification, {}, extra);
}

}  // namespace

void BRPtouchNetworkManager::setAddressProvider(AddressProvider provider) {
    std::lock_guard<std::mutex> lock(gProviderMutex);
    gProvider = std::move(provider);
}

bool BRPtouchNetworkManager::startSearch(int seconds) {
    if (searching_) return false;
    searching_ = true;
    found_.clear();
    // The delayed block holds only a weak reference, so a manager released during the wait is not
    // kept alive and its delegate hears nothing. The manager must be owned by a shared_ptr, or the
    // lock fails and the search never finishes.
    std::weak_ptr<BRPtouchNetworkManager> weak = weak_from_this();
    dispatchAfter(seconds, [weak] {
        if (auto self = weak.lock()) self->finishSearch();
    });
    return true;
}

void BRPtouchNetworkManager::finishSearch() {
    std::vector<std::string> addresses;
    {
        // The addresses are copied out under the lock, which is released before the slow network
        // questions start.
        std::lock_guard<std::mutex> lock(gProviderMutex);
        if (gProvider) addresses = gProvider();
    }
    for (const auto& address : addresses) {
        auto status = askPrinter(address, "/status");
        if (!status || !status->contains("model") || !(*status)["model"].is_string()) continue;
        std::string model = (*status)["model"].get<std::string>();
        // An empty printer name accepts every model that answers.
        if (!printerName_.empty() && !sameModel(printerName_, model)) continue;
        auto info = std::make_shared<BRPtouchDeviceInfo>();
        info->strModelName = model;
        info->strIPAddress = address;
        found_.push_back(info);
    }
    // Cleared before the delegate is called, so the delegate can start another search from its
    // callback; that search empties the found list at once.
    searching_ = false;
    if (auto delegate = delegate_.lock()) delegate->didFinishSearch(shared_from_this());
}

BRPtouchPrinter::BRPtouchPrinter(const std::string& printerName, CONNECTION_TYPE type)
    : printerName_(printerName), type_(type) {}

void BRPtouchPrinter::setIPAddress(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex_);
    address_ = address;
}

std::string BRPtouchPrinter::IPAddress() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return address_;
}

bool BRPtouchPrinter::isPrinterReady() {
    if (type_ != CONNECTION_TYPE::WLAN) return false;
    // IPAddress() returns a copy, so the mutex is not held while the network is waited on.
    auto status = askPrinter(IPAddress(), "/status");
    return status && status->contains("model") && (*status)["model"].is_string() &&
           sameModel(printerName_, (*status)["model"].get<std::string>());
}

bool BRPtouchPrinter::startCommunication() {
    // No connection stays open: this only records that the printer answered with the right model,
    // and printPDFAtPath refuses to work without that flag.
    communicating_ = isPrinterReady();
    return communicating_;
}

void BRPtouchPrinter::endCommunication() { communicating_ = false; }

bool BRPtouchPrinter::setPrintInfo(const BRPtouchPrintInfo& info) {
    std::lock_guard<std::mutex> lock(mutex_);
    info_ = info;
    return true;
}

bool BRPtouchPrinter::setCustomPaperFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The path is stored even when the result is false; an empty one clears the earlier choice.
    customPaper_ = path;
    if (path.empty()) return false;
    std::ifstream in(path);
    return in.good();
}

double BRPtouchPrinter::printDeadlineSeconds(int copies) {
    // Three copies give 5 + 5 * 3 = 20 seconds; zero or fewer count as one copy, giving 10.
    return kAnswerSeconds + kSecondsPerCopy * std::max(copies, 1);
}

int BRPtouchPrinter::printPDFAtPath(const std::string& path, const std::vector<unsigned>&, int copies) {
    // This failure and the missing file return before any message is posted, so observers see a
    // start message only once the file has been read.
    if (!communicating_) return ERROR_COMMUNICATION_ERROR_;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ERROR_FILE_NOT_FOUND_;
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    postPrinterMessage(MESSAGE_START_SEND_DATA,
                       {{BRBytesWrittenKey, "0"}, {BRBytesToWriteKey, std::to_string(body.size())}});
    // The printer answers once the last copy is out: a print waits as long
    // as its copies take, on the device's clock, never merely as long as a
    // status question.
    const double deadline = printDeadlineSeconds(copies);
    const double sent = Clock::now();
    auto answer = askPrinter(IPAddress(), "/print?copies=" + std::to_string(copies), &body, deadline);
    // The read timeout restarts whenever data arrives, so the total time is checked here too; an
    // answer past the deadline is treated as none.
    if (answer && Clock::now() - sent > deadline) answer.reset();
    if (!answer || !answer->contains("code") || !(*answer)["code"].is_number_integer()) {
        postPrinterMessage(MESSAGE_PRINT_ERROR);
        return ERROR_COMMUNICATION_ERROR_;
    }
    int code = (*answer)["code"].get<int>();
    // A non-zero code from the printer is posted as an error but returned unchanged, so the caller
    // can tell the printer's own failures from a failed exchange.
    postPrinterMessage(code == 0 ? MESSAGE_END_SEND_DATA : MESSAGE_PRINT_ERROR);
    return code;
}

int BRPtouchPrinter::getStatus(BRPtouchPrinterStatus& status) {
    auto answer = askPrinter(IPAddress(), "/status");
    // A missing "statusReadable" counts as false, and the caller's status object is then left
    // untouched. Once it is true, missing fields read as 0.
    if (!answer || !answer->value("statusReadable", false)) return 0;
    status.battery_ = answer->value("battery", 0);
    status.maxBattery_ = answer->value("maxBattery", 0);
    status.ac_ = answer->value("ac", 0L);
    return 1;
}
