/*
 * Runs one label print job and manages the temporary label files. start() does the whole job
 * synchronously on the calling thread: it checks the printer, opens communication, prints, stores
 * the outcome in the user defaults and tells the delegate. The three flags let observers follow it
 * from outside. BRFileManager is independent of the job and holds no state of its own.
 */
#include "qr_labels/BRWLANPrintOperation.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "platform/core/PrivateFiles.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "qr_labels/PrintSettings.h"

// Copies the whole job description except the printer, which is held weakly. The delegate is not
// among the parameters: give it with setDelegate before the job starts, or nobody is told of the
// result.
std::shared_ptr<BRWLANPrintOperation> BRWLANPrintOperation::initWithOperation(
    const std::shared_ptr<BRPtouchPrinter>& ptp, const BRPtouchPrintInfo& printInfo,
    const std::vector<std::string>& imagePathArray, int32_t numberOfPaper, const std::string& ipAddress,
    const std::string& customPaperFile) {
    auto operation = std::make_shared<BRWLANPrintOperation>();
    operation->ptp_ = ptp;
    operation->printInfo_ = printInfo;
    operation->imagePathArray_ = imagePathArray;
    operation->numberOfPaper_ = numberOfPaper;
    operation->ipAddress_ = ipAddress;
    operation->customPaperFilePath_ = customPaperFile;
    return operation;
}

void BRWLANPrintOperation::start() {
    isExecutingForWLAN_.set(true);
    // Locked once for the whole run, so the printer cannot be destroyed halfway through the job.
    auto ptp = ptp_.lock();
    // Each way out of start() ends here. Executing is lowered before finished is raised, so an
    // observer of the finished flag never sees the job still marked as executing.
    auto finish = [this] {
        isExecutingForWLAN_.set(false);
        isFinishedForWLAN_.set(true);
    };
    if (!ptp) {
        communicationResultForWLAN_.set(false);
        finish();
        return;
    }
    // Set first, so that the readiness check and the connection are made with this job's address.
    ptp->setIPAddress(ipAddress_);
    if (!ptp->isPrinterReady()) {
        communicationResultForWLAN_.set(false);
        finish();
        return;
    }
    bool communicating = ptp->startCommunication();
    // Tells only whether communication was opened; whether the labels were printed is in the
    // stored result and labelResults_.
    communicationResultForWLAN_.set(communicating);
    if (communicating) {
        ptp->setPrintInfo(printInfo_);
        ptp->setCustomPaperFile(customPaperFilePath_);
        auto& defaults = NSUserDefaults::standardUserDefaults();
        // Read when the job runs, not when it is created, so a change of this key while the job
        // waits in a queue changes what it prints.
        std::string selected = defaults.stringForKey(PrintKeys::kSelectedPDFFilePath).value_or("");
        // This value survives only in a print-all job with an empty file list.
        int result = kNoFileResult;
        labelResults_.clear();
        if (selected == kPrintAll) {
            // Every file in order, going on after a failed one. Each label
            // keeps its own code; the job succeeded only when every label
            // did, else its code is the first refusal's.
            for (const auto& path : imagePathArray_)
                labelResults_.push_back(ptp->printPDFAtPath(path, {}, numberOfPaper_));
            if (!labelResults_.empty()) {
                // For example, the codes ERROR_NONE_, -5, -7 give -5 for the job.
                auto refused = std::find_if(labelResults_.begin(), labelResults_.end(),
                                            [](int code) { return code != ERROR_NONE_; });
                result = refused == labelResults_.end() ? ERROR_NONE_ : *refused;
            }
        } else {
            result = ptp->printPDFAtPath(selected, {}, numberOfPaper_);
            labelResults_.push_back(result);
        }
        // Stored before the delegate is called, so that it can read the result from the defaults.
        defaults.setString(PrintKeys::kPrintResult, std::to_string(result));
        defaults.synchronize();
        BRPtouchPrinterStatus status;
        // A nonzero return means that status was filled in, giving text such as "3/4(AC=1)".
        // Otherwise the earlier battery text stays.
        if (ptp->getStatus(status) != 0) {
            char battery[96];
            std::snprintf(battery, sizeof battery, "%d/%d(AC=%ld)", status.batteryResidualQuantityLevel(),
                          status.maxOfBatteryResidualQuantityLevel(), status.isACConnected());
            defaults.setString(PrintKeys::kBattery, battery);
            defaults.synchronize();
        }
        if (auto delegate = delegate_.lock(); delegate && delegate->respondsToShowPrintResultForWLAN())
            delegate->showPrintResultForWLAN();
    }
    // Comes before finish(), so that communication has ended by the time observers see the
    // finished flag.
    ptp->endCommunication();
    finish();
}

BRFileManager& BRFileManager::sharedManager() {
    static BRFileManager manager;
    return manager;
}

// Only makes up a name; no file is created.
std::string BRFileManager::generateTemporaryPath(const std::string& extension) const {
    // A version-4 UUID text, upper case.
    static std::mutex mutex;
    // One generator serves all threads, and drawing a number changes its state, hence the lock
    // around both draws.
    static std::mt19937_64 generator{std::random_device{}()};
    uint64_t high, low;
    {
        std::lock_guard<std::mutex> lock(mutex);
        high = generator();
        low = generator();
    }
    // Overwrites the version digit, the top four bits of the third group: ABCD becomes 4BCD.
    high = (high & ~0xF000ULL) | 0x4000ULL;
    // Sets the top two bits of the fourth group to 10, so it begins with 8, 9, A or B: FFFF
    // becomes BFFF.
    low = (low & ~(0xC000ULL << 48)) | (0x8000ULL << 48);
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return DevicePaths::temporaryDirectory() + "/" + text + "." + extension;
}

bool BRFileManager::savePDFData(const std::vector<uint8_t>& data, const std::string& path) const {
    // Written beside the target, then renamed: a reader never sees half a file.
    return PrivateFiles::writeAtomically(path, data.data(), data.size());
}

bool BRFileManager::saveImage(const std::shared_ptr<UIImage>& image, const std::string& path) const {
    auto png = UIImagePNGRepresentation(image);
    // An image that cannot be encoded gives no bytes; returning here avoids leaving an empty file
    // at the path.
    if (png.empty()) return false;
    return savePDFData(png, path);
}

bool BRFileManager::removeFile(const std::string& path) const {
    std::error_code ec;
    // The error_code overload reports failure without throwing. A file that does not exist also
    // gives false, as nothing was removed.
    return std::filesystem::remove(path, ec) && !ec;
}
