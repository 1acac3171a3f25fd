// One label print job on the wireless label printer, run on an operation
// queue's own thread: readiness, communication, the print settings, the
// label file(s), the result and battery state kept in the user defaults,
// then the delegate is told and the finished flag raised. The job's result
// is 0 only when every label was printed; each label's own result is kept
// (labelResults), so that only the labels printed count as printed. BRFileManager
// names, writes and removes the temporary label files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/NSOperationQueue.h"
#include "platform/printing/BRPtouchPrinterKit.h"

class UIImage;

class BRWLANPrintOperationDelegate {
public:
    virtual ~BRWLANPrintOperationDelegate() = default;
    // Whether the delegate answers showPrintResultForWLAN (it is optional).
    virtual bool respondsToShowPrintResultForWLAN() const { return true; }
    virtual void showPrintResultForWLAN() {}
};

class BRWLANPrintOperation : public NSOperation {
public:
    // The print-all marker of "selectedPDFFilePath" and the result of a
    // print-all job without files.
    static constexpr const char* kPrintAll = "0";
    static constexpr int kNoFileResult = -48;

    static std::shared_ptr<BRWLANPrintOperation> initWithOperation(
        const std::shared_ptr<BRPtouchPrinter>& ptp, const BRPtouchPrintInfo& printInfo,
        const std::vector<std::string>& imagePathArray, int32_t numberOfPaper, const std::string& ipAddress,
        const std::string& customPaperFile);

    void start() override;

    ObservableFlag& communicationResultForWLAN() { return communicationResultForWLAN_; }
    ObservableFlag& isExecutingForWLAN() { return isExecutingForWLAN_; }
    ObservableFlag& isFinishedForWLAN() { return isFinishedForWLAN_; }
    void setDelegate(const std::shared_ptr<BRWLANPrintOperationDelegate>& d) { delegate_ = d; }

    const std::vector<std::string>& imagePathArray() const { return imagePathArray_; }
    int32_t numberOfPaper() const { return numberOfPaper_; }
    const std::string& ipAddress() const { return ipAddress_; }
    const std::string& customPaperFilePath() const { return customPaperFilePath_; }
    const BRPtouchPrintInfo& printInfo() const { return printInfo_; }
    // Each label file's own result, in the job's order (a one-file job: its
    // one file), 0 for a label printed. Complete once the delegate is told;
    // the job changes it no more after that.
    const std::vector<int>& labelResults() const { return labelResults_; }

private:
    // Held without ownership: the host keeps both alive.
    std::weak_ptr<BRPtouchPrinter> ptp_;
    std::weak_ptr<BRWLANPrintOperationDelegate> delegate_;
    BRPtouchPrintInfo printInfo_;
    std::vector<std::string> imagePathArray_;
    int32_t numberOfPaper_ = 1;
    std::string ipAddress_;
    std::string customPaperFilePath_;
    std::vector<int> labelResults_;
    ObservableFlag communicationResultForWLAN_;
    ObservableFlag isExecutingForWLAN_;
    ObservableFlag isFinishedForWLAN_;
};

class BRFileManager {
public:
    static BRFileManager& sharedManager();
    // <temporary directory>/<new UUID>.<extension>
    std::string generateTemporaryPath(const std::string& extension) const;
    bool savePDFData(const std::vector<uint8_t>& data, const std::string& path) const;
    bool saveImage(const std::shared_ptr<UIImage>& image, const std::string& path) const;
    bool removeFile(const std::string& path) const;
};
