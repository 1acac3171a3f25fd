// The printing side of the label list: print settings, finding and keeping
// the printer, the two jobs, the result and the report of printed codes.
#include <algorithm>

#include "foundation/controls/Submission.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/Crypto.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NSOperationQueue.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UISegmentedControl.h"
#include "qr_labels/ObjectProxyQRCode.h"
#include "qr_labels/PrintSettings.h"
#include "qr_labels/QRCodeViewController.h"

namespace {

// Puts the name in place of the first "%@"; a second one would stay as it is. The format must
// contain "%@", because replace throws out_of_range when find returns npos. The name itself is not
// searched, so a "%@" inside it does no harm.
std::string withPrinterName(const char* format, const std::string& name) {
    std::string text = format;
    return text.replace(text.find("%@"), 2, name);
}

// The "%@" takes the code, not the printer's name: both jobs fill this text through
// withPrinterName when no QR image can be made.
constexpr const char* kNoQRImageMessage = "Mã code %@ có ký tự không tạo được mã QR, không in được!";

}  // namespace

// ==== Overlay and alerts =============================================================

void QRCodeViewController::showOverlay(const std::string& text) {
    // overlay_ holds one overlay at a time. Without this call, a second showOverlay would lose the
    // pointer to the first, and hideOverlay could no longer take it off the screen.
    hideOverlay();
    // The navigation controller's view is preferred as host so that the overlay covers the
    // navigation bar too; the screen's own view serves when there is no navigation controller.
    auto host = navigationController() ? navigationController()->view() : view();
    overlay_ = ProgressHUD::showHUDAddedTo(host, true);
    overlay_->setLabelText(text);
}

void QRCodeViewController::hideOverlay() {
    // Calling this with no overlay shown is allowed: showOverlay does so before it adds one.
    if (!overlay_) return;
    overlay_->hide(true);
    overlay_->removeFromSuperview();
    overlay_.reset();
}

void QRCodeViewController::enableLeftBarButton() {
    if (auto item = navigationItem()->leftBarButtonItem()) item->setEnabled(true);
}

void QRCodeViewController::showConnectionSuccessAlert() { showPlainAlert(kAlertTitle, "Đã kết nối máy in!"); }

// Also closes the running job, since it finishes with tellCodesLeftOut, which calls end() on the
// submission. Callers therefore return after it and must not end the job themselves.
void QRCodeViewController::showConnectionErrorAlert() {
    // The outcome of a print job that cannot reach the printer (shown from
    // the top-most screen); after a search it is shown all the same.
    submission().showOutcomeChoice(
        kAlertTitle, "Chưa kết nối máy in. Vui lòng thiết lập trong cài đặt!", "OK",
        [] {
            auto& app = UIApplication::sharedApplication();
            // The settings address that the system can open differs, so the first form is tested
            // and the second is used when the test fails.
            app.openURL(app.canOpenURL("prefs:root=WIFI") ? "prefs:root=WIFI" : "App-Prefs:root=WIFI");
        },
        "Cancel", nullptr);
    tellCodesLeftOut();
}

void QRCodeViewController::tellCodesLeftOut() {
    // The codes are taken out of the member before they are told, so a second call finds none and
    // tells nothing twice. A moved-from vector has no promised content, which is why the clear()
    // follows.
    auto codes = std::move(codesLeftOut_);
    codesLeftOut_.clear();
    // One alert at a time; the job ends after the last was answered.
    for (const auto& code : codes)
        submission().showOutcome(kAlertTitle, withPrinterName(kNoQRImageMessage, code), "OK", Submission::Told::ownText());
    submission().end();
}

// Shown outside the submission, so it does not become the job's outcome. The print-all job uses it
// for a label whose file fails while the other labels go on.
void QRCodeViewController::showFileSaveErrorAlert() {
    VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), "Error", "File Save Error!", "OK");
}

// ==== Printer ===========================================================================

void QRCodeViewController::initWithUserDefault() { PrintSettings::initWithUserDefault(); }

// Either builds ptp_ at once from the saved name and address, or starts a search whose answer
// comes through didFinishSearch. print() and setStatusPrinter() both begin here, so a caller must
// look at ptp_ afterwards and not take a printer for granted.
void QRCodeViewController::prepareForPtp() {
    // Wi-Fi counts as chosen when its flag is 1 and both others are 0. With Wi-Fi 1 and Bluetooth
    // 1 the choice is ambiguous and a search starts instead.
    bool wifi = PrintSettings::integer(PrintKeys::kIsWiFi) == 1 &&
                PrintSettings::integer(PrintKeys::kIsBluetooth) == 0 && PrintSettings::integer(PrintKeys::kIsBLE) == 0;
    if (wifi) {
        std::string name = PrintSettings::text(PrintKeys::kDeviceFromWiFi);
        ptp_ = BRPtouchPrinter::initWithPrinterName(name, CONNECTION_TYPE::WLAN);
        ptp_->setIPAddress(PrintSettings::text(PrintKeys::kIPAddress));
        statusConectPrinter_ = withPrinterName(kConnectedFormat, name);
        return;
    }
    startPrinterSearch();
}

void QRCodeViewController::startPrinterSearch() {
    // Kept in a member so that the manager outlives this method while the search runs. The
    // delegate is set before startSearch, so the answer has somewhere to go.
    networkManager_ = std::make_shared<BRPtouchNetworkManager>();
    networkManager_->setDelegate(std::static_pointer_cast<BRPtouchNetworkDelegate>(weakQR().lock()));
    networkManager_->setIsEnableIPv6Search(true);
    networkManager_->setPrinterName(kPrinterModel);
    networkManager_->startSearch(kSearchSeconds);
    showOverlay("Đang kiểm tra kết nối máy in...");
}

// Takes the search's answer and turns it into saved settings. It does not build ptp_ itself: the
// next prepareForPtp does that from the model name and address stored here.
void QRCodeViewController::didFinishSearch(const std::shared_ptr<BRPtouchNetworkManager>& manager) {
    hideOverlay();
    brotherDeviceList_ = manager->getPrinterNetInfo();
    if (brotherDeviceList_.empty()) {
        showConnectionErrorAlert();
        namePrinter_ = kNotConnected;
        return;
    }
    namePrinter_ = kPrinterShown;
    // The first printer found is taken, however many answered. The list was checked for being
    // empty above, which front() requires.
    const auto& printer = brotherDeviceList_.front();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setString(PrintKeys::kSelectedDevice, printer->strModelName);
    defaults.setString(PrintKeys::kIPAddress, printer->strIPAddress);
    defaults.setString(PrintKeys::kSerialNumber, "0");
    defaults.setString(PrintKeys::kAdvertiseLocalName, "");
    // The three flags are written together as 1, 0, 0. prepareForPtp and print() accept Wi-Fi in
    // just this combination, so leaving an old Bluetooth or BLE "1" behind would send the next job
    // into a new search.
    defaults.setString(PrintKeys::kIsWiFi, "1");
    defaults.setString(PrintKeys::kIsBluetooth, "0");
    defaults.setString(PrintKeys::kIsBLE, "0");
    defaults.setString(PrintKeys::kDeviceFromWiFi, printer->strModelName);
    // The names of the other two connections go back to their defaults, so no device from an
    // earlier choice stays beside the Wi-Fi printer.
    defaults.setString(PrintKeys::kDeviceFromBluetooth, PrintKeys::kDefaultBluetoothName);
    defaults.setString(PrintKeys::kDeviceFromBLE, PrintKeys::kDefaultBLEName);
    defaults.synchronize();
    showConnectionSuccessAlert();
}

// Refreshes the printer's name for the settings popup. With the Wi-Fi flag set, prepareForPtp
// still checks the other two flags and may itself fall back to a search.
void QRCodeViewController::setStatusPrinter() {
    bool wifi = PrintSettings::integer(PrintKeys::kIsWiFi) == 1;
    if (wifi) {
        prepareForPtp();
    } else {
        startPrinterSearch();
    }
    // Without a ptp_ there is nothing to ask, so namePrinter_ keeps its last value until
    // didFinishSearch sets it.
    if (ptp_) namePrinter_ = ptp_->isPrinterReady() ? kPrinterShown : kNotConnected;
    if (brSettingVC_) brSettingVC_->namePrinter = namePrinter_;
}

void QRCodeViewController::btnSetting_touchUpInside() {
    auto popup = ScreenFactory::loadNibAs<BRSettingViewController>(BRSettingViewController::kNibName);
    if (!popup) return;
    popup->strSavedPaperSize = PrintSettings::text(PrintKeys::kPaperSize);
    popup->strSavedNumberOfPaper = PrintSettings::text(PrintKeys::kNumberOfPaper);
    popup->strSavedAutoCut = PrintSettings::text(PrintKeys::kAutoCut);
    popup->strSavedHighResolution = PrintSettings::text(PrintKeys::kQuality);
    // An empty name means that no search or check has set one yet; the popup then keeps its own
    // value.
    if (!namePrinter_.empty()) popup->namePrinter = namePrinter_;
    popup->setDelegate(std::static_pointer_cast<BRSettingViewControllerDelegate>(weakQR().lock()));
    brSettingVC_ = popup;
    PopupPresenter::present(sharedAs<UIViewController>(), popup, PopupViewAnimationSlideBottomTop);
    CGSize screen = SiUtils::getScreenFrameSize();
    // Places the popup as a strip 300 high along the bottom edge: on a screen 667 high, y is 667 -
    // 300 = 367. The frame is set after presenting.
    popup->view()->setFrame(CGRectMake(0, screen.height - 300, screen.width, 300));
}

void QRCodeViewController::closePopupBRSettingVC() {
    PopupPresenter::dismissTop(sharedAs<UIViewController>(), PopupViewAnimationSlideBottomBottom);
}

// ==== Jobs ================================================================================

bool QRCodeViewController::savePDFData(const std::vector<uint8_t>& data, const std::string& path) {
    // Empty data counts as a failed save, so a PDF that could not be built takes the same path in
    // the callers as a file that could not be written.
    return !data.empty() && BRFileManager::sharedManager().savePDFData(data, path);
}

// Both jobs call this before they build anything. Deleting the files and clearing the list belong
// together: a path left in imagePathArray_ would be handed to the next print operation.
void QRCodeViewController::removeSelectedImages() {
    if (imagePathArray_.empty()) return;
    for (const auto& path : imagePathArray_) BRFileManager::sharedManager().removeFile(path);
    imagePathArray_.clear();
}

// Prints the label of one row. The tap starts the submission, the PDF is built in a later
// main-queue block, and print() hands it to the printer. The result comes back in
// showPrintResultForWLAN, which reads the jobKind_, index_ and jobRecords_ set here.
void QRCodeViewController::printQRCodeImage(NSInteger row) {
    // A print job is one submission from the tap to its answered result.
    auto started = Submission::start(sharedAs<UIViewController>(), "label print");
    if (!started) return;
    submission() = std::move(started);
    submission().setOverlayText("Loading");
    auto weak = weakQR();
    // The inner block brings the work back to the main thread, where screen state may be touched,
    // but after the tap has been handled. The weak pointer is locked there because the screen may
    // be gone by then.
    dispatchGlobalAsync([weak, row] {
        dispatchMainAsync([weak, row] {
            auto self = weak.lock();
            if (!self) return;
            // The previous job's files and records go first, ahead of the early returns below, so
            // that a job which stops halfway leaves nothing of an older one behind.
            self->removeSelectedImages();
            self->jobRecords_.clear();
            self->index_ = row;
            self->jobKind_ = JobKind::oneCode;
            const auto& list = self->shownList();
            // The list may have changed between the tap and this block, so the row is checked
            // again. With 3 entries, rows 0 to 2 pass; 3 or -1 ends the job without a message.
            if (row < 0 || static_cast<size_t>(row) >= list.size()) {
                return self->submission().end();
            }
            auto record = list[static_cast<size_t>(row)];
            auto image = generateFromCodeToQRCodeImage(record->qrText());
            if (!image) {
                // Never a label without its QR code.
                self->submission().showOutcome(kAlertTitle, withPrinterName(kNoQRImageMessage, record->qrCode_code()),
                                              "OK", Submission::Told::ownText());
                return;
            }
            auto png = UIImagePNGRepresentation(image);
            AppLog::log("base64:" + Crypto::base64Encode(Crypto::Bytes(png.begin(), png.end())));
            auto pdf = createPDFData(record->qrCode_code(), image, record->qrCode_startName(),
                                     record->qrCode_endName());
            std::string path = BRFileManager::sharedManager().generateTemporaryPath("pdf");
            if (!self->savePDFData(pdf, path)) {
                // The job stops: an earlier label is never printed in its place.
                self->submission().showOutcome("Error", "File Save Error!", "OK", Submission::Told::ownText());
                return;
            }
            // imagePathArray_ stays empty in this job, so the file's path travels through this
            // setting. The print-all job stores BRWLANPrintOperation::kPrintAll under the same
            // key, and so each job must write it before print().
            NSUserDefaults::standardUserDefaults().setString(PrintKeys::kSelectedPDFFilePath, path);
            // Recorded only once the file exists, so a label that failed earlier cannot be taken
            // for part of the job.
            self->jobRecords_.push_back(record);
            self->print();
        });
    });
}

// Collects the labels of the chosen codes and sends them as one operation. A code without a QR
// image or a saved file is passed over and the rest still go. With five chosen and two that give
// no image, three are printed and two are named after the result.
void QRCodeViewController::btnPrintAll_touchUpInside() {
    auto started = Submission::start(sharedAs<UIViewController>(), "label print of every chosen code");
    if (!started) return;
    submission() = std::move(started);
    NSUserDefaults::standardUserDefaults().setString(PrintKeys::kSelectedPDFFilePath, BRWLANPrintOperation::kPrintAll);
    submission().setOverlayText("Loading");
    auto weak = weakQR();
    dispatchGlobalAsync([weak] {
        dispatchMainAsync([weak] {
            auto self = weak.lock();
            if (!self) return;
            self->removeSelectedImages();
            self->jobRecords_.clear();
            self->jobKind_ = JobKind::printAll;
            std::vector<std::string> refused;
            for (const auto& record : self->arrayValue_) {
                if (record->qrCode_status() != QRCodeKinds::kChosen) continue;
                auto image = generateFromCodeToQRCodeImage(record->qrText());
                if (!image) {
                    refused.push_back(record->qrCode_code());
                    continue;
                }
                auto pdf = createPDFData(record->qrCode_code(), image, record->qrCode_startName(),
                                         record->qrCode_endName());
                std::string path = BRFileManager::sharedManager().generateTemporaryPath("pdf");
                if (!self->savePDFData(pdf, path)) {
                    self->showFileSaveErrorAlert();
                    continue;
                }
                // The two lists grow together: imagePathArray_[i] is the label of jobRecords_[i].
                // showPrintResultForWLAN matches labelResults() to jobRecords_ by the same index,
                // so adding to one list alone would mark the wrong code as printed.
                self->imagePathArray_.push_back(path);
                self->jobRecords_.push_back(record);
            }
            // Each code left out is part of the job's outcome, said after the
            // printer's answer: answered earlier, it would end the job while
            // the printer still has it.
            self->codesLeftOut_ = std::move(refused);
            // codesLeftOut_ must be filled before this call, because print() itself calls
            // tellCodesLeftOut when it stops early.
            if (!self->imagePathArray_.empty()) {
                self->print();
                return;
            }
            // Nothing went: the stop is the job's outcome.
            if (self->codesLeftOut_.empty())
                self->submission().showOutcome(kAlertTitle, "Vui lòng chọn qrcode cần in!", "OK", Submission::Told::ownText());
            self->tellCodesLeftOut();
        });
    });
}

// Common end of both jobs: finds the printer, derives the connection type from the settings, and
// queues a WLAN operation. A path that stops before the queue closes the submission, through
// tellCodesLeftOut or showConnectionErrorAlert; otherwise the job would stay open with no result
// to come.
void QRCodeViewController::print() {
    prepareForPtp();
    // A printer search started instead: nothing goes to a printer.
    if (!ptp_) return tellCodesLeftOut();
    if (!ptp_->isPrinterReady()) {
        showConnectionErrorAlert();
        return;
    }
    submission().setOverlayText("Đang in nhãn...");
    int wifi = PrintSettings::integer(PrintKeys::kIsWiFi);
    int bluetooth = PrintSettings::integer(PrintKeys::kIsBluetooth);
    int ble = PrintSettings::integer(PrintKeys::kIsBLE);
    std::string name;
    // type_ is cast to CONNECTION_TYPE below, so 0, 1 and 2 must keep matching that enum's order.
    // 3 means no single connection is chosen: all flags 0, or two of them 1, as with Wi-Fi 1 and
    // BLE 1.
    if (wifi == 1 && bluetooth == 0 && ble == 0) {
        type_ = 0;
        name = PrintSettings::text(PrintKeys::kDeviceFromWiFi);
    } else if (bluetooth == 1 && wifi == 0 && ble == 0) {
        type_ = 1;
        name = PrintSettings::text(PrintKeys::kDeviceFromBluetooth);
    } else if (ble == 1 && wifi == 0 && bluetooth == 0) {
        type_ = 2;
        name = PrintSettings::text(PrintKeys::kDeviceFromBLE);
    } else {
        type_ = 3;
    }
    BRPtouchPrintInfo info = PrintSettings::printInfoFromDefaults(name);
    // Registered before the operation is queued, so that the first messages about sent data are
    // not missed.
    initWithNotificationObserver();
    if (type_ > 2) return tellCodesLeftOut();
    // Replaces the printer object that prepareForPtp used for the ready check. No address is set
    // on this one; the saved IP address goes to the operation as its own argument.
    ptp_ = BRPtouchPrinter::initWithPrinterName(name, static_cast<CONNECTION_TYPE>(type_));
    // Only the wireless network prints.
    if (type_ != 0) return tellCodesLeftOut();
    queueForWLAN_ = std::make_shared<NSOperationQueue>();
    operationForWLAN_ = BRWLANPrintOperation::initWithOperation(
        ptp_, info, imagePathArray_, PrintSettings::integer(PrintKeys::kNumberOfPaper),
        PrintSettings::text(PrintKeys::kIPAddress), PrintSettings::customPaperFilePath());
    auto weak = weakQR();
    // Both observers and the delegate are attached before addOperation, since the operation may
    // start at once and a change made before that would go unseen. They capture the weak pointer
    // because the screen holds the operation: a strong one would make a cycle and neither would be
    // freed.
    operationForWLAN_->isFinishedForWLAN().addObserver([weak](bool value) {
        if (auto self = weak.lock()) self->observeValueForKeyPath("isFinishedForWLAN", value);
    });
    operationForWLAN_->communicationResultForWLAN().addObserver([weak](bool value) {
        if (auto self = weak.lock()) self->observeValueForKeyPath("communicationResultForWLAN", value);
    });
    operationForWLAN_->setDelegate(std::static_pointer_cast<BRWLANPrintOperationDelegate>(weak.lock()));
    queueForWLAN_->addOperation(operationForWLAN_);
}

// Blocks the calling thread until the queued operation is done, and returns at once when no queue
// exists. Called on the main thread, it also holds back the main-queue blocks that handle the
// result; they run after it returns.
void QRCodeViewController::waitForPrintJob() {
    if (queueForWLAN_) queueForWLAN_->waitUntilAllOperationsAreFinished();
}

void QRCodeViewController::initWithNotificationObserver() {
    // Registration happens once per screen, however many jobs follow. A second one would make
    // bytesWrittenNotification run twice for the same message.
    if (observingNotifications_) return;
    observingNotifications_ = true;
    auto weak = weakQR();
    // Both notifications share one handler, which tells them apart by the message text they carry.
    for (const char* name : {BRWLanConnectBytesWrittenNotification, BRPtouchPrinterKitMessageNotification}) {
        NSNotificationCenter::defaultCenter().addObserverForName(
            name,
            [weak](const NSNotification& note) {
                if (auto self = weak.lock()) self->bytesWrittenNotification(note);
            },
            this);
    }
}

void QRCodeViewController::bytesWrittenNotification(const NSNotification& notification) {
    // Arrives on the job's thread: the screen's own state changes on the main thread.
    const auto& info = notification.userInfo;
    // A missing key gives an empty string, which atoll turns into 0, so a message without byte
    // counts is harmless.
    auto value = [&info](const char* key) {
        auto found = info.find(key);
        return found == info.end() ? std::string() : found->second;
    };
    std::string message = value(BRMessageKey);
    std::string written = value(BRBytesWrittenKey);
    std::string toWrite = value(BRBytesToWriteKey);
    auto weak = weakQR();
    // The three texts are copied into the block because the notification, and the info reference
    // into it, need not live until the main thread gets there.
    dispatchMainAsync([weak, message, written, toWrite] {
        auto self = weak.lock();
        if (!self) return;
        self->bytesWrittenMessage_ = message;
        AppLog::log(message);
        if (message == MESSAGE_START_SEND_DATA) {
            // For "512" and "2048" the log reads "Send Data: 512/2048(byte)". The end message sets
            // both counts back to 0, so they describe a transfer under way.
            self->bytesWritten_ = std::atoll(written.c_str());
            self->bytesToWrite_ = std::atoll(toWrite.c_str());
            AppLog::log("Send Data: " + std::to_string(self->bytesWritten_) + "/" +
                        std::to_string(self->bytesToWrite_) + "(byte)");
        } else if (message == MESSAGE_END_SEND_DATA) {
            self->bytesWritten_ = 0;
            self->bytesToWrite_ = 0;
        } else if (message == MESSAGE_PRINT_ERROR) {
            self->enableLeftBarButton();
        }
    });
}

// Two changes matter: isFinishedForWLAN becoming true and communicationResultForWLAN becoming
// false. The opposite values, such as a successful communication, do nothing here, as the result
// then comes through showPrintResultForWLAN.
void QRCodeViewController::observeValueForKeyPath(const std::string& keyPath, bool newValue) {
    auto weak = weakQR();
    if (keyPath == "isFinishedForWLAN" && newValue) {
        dispatchMainAsync([weak] {
            auto self = weak.lock();
            if (!self) return;
            // The observers are removed so that a finished operation no longer calls the screen.
            // The operation itself is kept, because showPrintResultForWLAN still reads
            // labelResults() from it.
            if (self->operationForWLAN_) {
                self->operationForWLAN_->isFinishedForWLAN().removeAllObservers();
                self->operationForWLAN_->communicationResultForWLAN().removeAllObservers();
            }
            self->queueForWLAN_.reset();
            self->enableLeftBarButton();
        });
    } else if (keyPath == "communicationResultForWLAN" && !newValue) {
        dispatchMainAsync([weak] {
            auto self = weak.lock();
            if (!self) return;
            self->queueForWLAN_.reset();
            // No result will come: the screen is usable again, and the job
            // that never reached the printer says so.
            self->showConnectionErrorAlert();
        });
    }
}

// ==== Result and report =======================================================================

std::string QRCodeViewController::printResultMessage(int result) {
    // Any code not listed gives an empty text; the caller also passes the number itself on through
    // printerRefused.
    switch (result) {
        case 0: return "Hoàn thành!";
        case ERROR_NO_CASSETTE_: return "ERROR_NO_CASSETTE_";
        case ERROR_WRONG_LABEL_: return "ERROR_WRONG_LABEL_";
        case ERROR_COVER_OPEN_: return "ERROR_COVER_OPEN_";
        default: return "";
    }
}

// Closes the printer's part of a job: works out which records were really printed, shows the
// result, marks those records and leaves the report to the "OK". The mark is set in this block,
// before updateInfoQRCode runs, because reportsDue picks records by their printed status.
void QRCodeViewController::showPrintResultForWLAN() {
    auto weak = weakQR();
    dispatchMainAsync([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->dataFromSqlite_ =
            CoreDataHandler::getInstance()->getListQRCodeSavedLocal().value_or(std::vector<QRCode>{});
        // A blank record replaces the one from an earlier job, which would otherwise be reported
        // again when this print fails.
        self->currentItem_ = std::make_shared<QRCodeRecord>();
        self->arrayPrinted_.clear();
        int result = PrintSettings::integer(PrintKeys::kPrintResult);
        NSUserDefaults::standardUserDefaults().setString(PrintKeys::kPrintResult, std::to_string(result));
        // What the printer printed, label by label: a label it refused is
        // not printed, even when a later one was.
        std::vector<int> labels;
        // Without an operation the list stays empty, and no label of a print-all job counts as
        // printed.
        if (self->operationForWLAN_) labels = self->operationForWLAN_->labelResults();
        bool localList = self->segmentQRCode_->selectedSegmentIndex() == 0;
        if (localList && self->jobKind_ == JobKind::printAll) {
            // From the last to the first: the reports go in that order.
            for (size_t i = std::min(self->jobRecords_.size(), labels.size()); i-- > 0;) {
                // The loop covers the shorter of the two lists. With three records and the answers
                // good, refused, good, arrayPrinted_ receives the third record and then the first.
                // With just two answers the third record is left out, as nothing shows that it was
                // printed.
                if (labels[i] != ERROR_NONE_) continue;
                self->arrayPrinted_.push_back(self->jobRecords_[i]);
            }
        }
        // index_ was checked when the job began, but the list may have shrunk since, so it is
        // checked again before use.
        bool onePrinted = localList && self->jobKind_ == JobKind::oneCode && result == ERROR_NONE_ &&
                          self->index_ >= 0 && static_cast<size_t>(self->index_) < self->arrayValue_.size();
        if (onePrinted) self->currentItem_ = self->arrayValue_[static_cast<size_t>(self->index_)];
        // The result is the job's outcome; the report of what was printed
        // follows its "OK", within the job.
        bool report = result == ERROR_NONE_ || !self->arrayPrinted_.empty();
        // The report can follow a failed result too: if the overall result is an error but two
        // labels of a print-all job came out, those two are still reported. With nothing to
        // report, the "OK" gets an empty function.
        self->submission().showOutcome(kAlertTitle, printResultMessage(result), "OK",
                                       report ? std::function<void()>([weak] {
                                           if (auto screen = weak.lock()) screen->updateInfoQRCode();
                                       })
                                              : std::function<void()>(),
                                       Submission::Told::printerRefused(result));
        self->tellCodesLeftOut();
        // Rows of the history list are not marked; the printed status belongs to the device's own
        // list.
        if (!localList) return;
        for (const auto& record : self->arrayPrinted_) self->markPrinted(record);
        if (onePrinted) self->markPrinted(self->currentItem_);
        self->tblQRCode_->reloadData();
    });
}

void QRCodeViewController::markPrinted(const std::shared_ptr<QRCodeRecord>& record) {
    // The code stays, as printed, until the server accepts its report.
    record->setQrCode_status(QRCodeKinds::kPrinted);
    // A record without a stored row is marked in memory alone.
    if (auto stored = storedRowOf(*record, false))
        CoreDataHandler::getInstance()->setStatusQRCode(*stored, QRCodeKinds::kPrinted);
}

void QRCodeViewController::updateInfoQRCode() {
    std::string copies = PrintSettings::text(PrintKeys::kNumberOfPaper);
    // Runs from the result's "OK": every report's outcome belongs to the job.
    if (!SiUtils::checkNetworkAvailable()) {
        submission().showOutcome(kAlertTitle, "Mã qrcode đã in chưa được cập nhật vào danh sách lịch sử!", "OK",
                                 Submission::Told::ownText());
        // The records keep their printed status, so reportsDue includes them the next time reports
        // are sent.
        return;
    }
    // A code reprinted from the history list is reported by itself. index_ refers to
    // arrayHistoryValue_ here, not to arrayValue_, and is checked against that list's size.
    if (jobKind_ == JobKind::oneCode && segmentQRCode_->selectedSegmentIndex() == 1) {
        if (index_ >= 0 && static_cast<size_t>(index_) < arrayHistoryValue_.size())
            sendReports({arrayHistoryValue_[static_cast<size_t>(index_)]}, copies, submission());
        return;
    }
    sendReports(reportsDue(jobKind_ == JobKind::oneCode ? std::vector<std::shared_ptr<QRCodeRecord>>{currentItem_}
                                                        : arrayPrinted_),
                copies, submission());
}

// Gives the records to report: those passed in come first, in their order, followed by others in
// the list still waiting as printed. For first = {C, A} and a list A, B, C, D where D is not
// printed, the result is C, A, B. Null entries in first are skipped.
std::vector<std::shared_ptr<QRCodeRecord>> QRCodeViewController::reportsDue(
    const std::vector<std::shared_ptr<QRCodeRecord>>& first) const {
    std::vector<std::shared_ptr<QRCodeRecord>> due;
    for (const auto& record : first)
        if (record && record->qrCode_status() == QRCodeKinds::kPrinted) due.push_back(record);
    // The search compares pointers, so a record counts as already present when it is the same
    // object, not when its code is equal.
    for (const auto& record : arrayValue_)
        if (record->qrCode_status() == QRCodeKinds::kPrinted && std::find(due.begin(), due.end(), record) == due.end())
            due.push_back(record);
    return due;
}

void QRCodeViewController::reportPrinted(const std::vector<std::shared_ptr<QRCodeRecord>>& first) {
    if (!SiUtils::checkNetworkAvailable()) return;
    std::string copies = PrintSettings::text(PrintKeys::kNumberOfPaper);
    // reportsDue returns its own vector, so the loop is not disturbed when reportAccepted erases a
    // record from arrayValue_.
    for (const auto& record : reportsDue(first))
        serviceUpdateInfoQRCode(record->qrCode_code(), copies, record->qrCode_type(), record->qrCode_cabType());
}

void QRCodeViewController::sendReports(const std::vector<std::shared_ptr<QRCodeRecord>>& records,
                                       const std::string& copyNum, const Submission::Handle& job) {
    auto weak = weakQR();
    for (const auto& record : records) {
        // Sent side by side, their outcomes shown one after another in the
        // order sent, however the server's answers come; two refused alike
        // are two outcomes.
        auto report = job.keepPlace();
        // Code and type are copied for the answer, which may come after the record has left the
        // list; reportAccepted finds it again by these values.
        std::string code = record->qrCode_code();
        std::string type = record->qrCode_type();
        ObjectProxyQRCode::shared()->qrCode_UpdateInfo(
            code, copyNum, type, record->qrCode_cabType(),
            [weak, report, code, type](const std::optional<std::string>&, const std::string& answer,
                                       const std::string& message) {
                if (answer != "0") {
                    // Refused: the code stays as printed and is reported again later.
                    report.showAnswer(answer, kAlertTitle, message, "OK");
                    return;
                }
                // If the screen is gone, the record is not removed, but the outcome is still
                // shown, since report is held by the callback itself.
                if (auto self = weak.lock()) self->reportAccepted(code, type);
                report.showAnswer("0", kAlertTitle, withPrinterName("Đã cập nhật thông tin mã code %@ thành công", code),
                                  "OK");
            },
            [report](const NSError& error) {
                // No answer is treated like a refusal as far as the record goes: it stays as
                // printed and is due again.
                report.showOutcome(kAlertTitle, Submission::failureText(error), "OK", Submission::Told::noAnswer());
            });
    }
}

void QRCodeViewController::reportAccepted(const std::string& code, const std::string& type) {
    // Accepted: the printed code leaves the device's list and store.
    auto it = std::find_if(arrayValue_.begin(), arrayValue_.end(), [&](const auto& record) {
        // The status is part of the match so that an entry with the same code and type that is not
        // waiting as printed stays in the list.
        return record->qrCode_code() == code && record->qrCode_type() == type &&
               record->qrCode_status() == QRCodeKinds::kPrinted;
    });
    // Nothing to remove is a normal case, for example after a code was reprinted from the history
    // list.
    if (it == arrayValue_.end()) return;
    // The stored row is looked up through the record, so this must come before erase, which makes
    // the iterator invalid.
    if (auto stored = storedRowOf(**it, false)) CoreDataHandler::getInstance()->deleteItemQRCode(*stored);
    arrayValue_.erase(it);
    tblQRCode_->reloadData();
}

// Sends one report outside any job, for reportPrinted. Its outcomes are plain alerts, not places
// in a submission.
void QRCodeViewController::serviceUpdateInfoQRCode(const std::string& code, const std::string& copyNum,
                                                   const std::string& type, const std::string& cabType) {
    auto weak = weakQR();
    ObjectProxyQRCode::shared()->qrCode_UpdateInfo(
        code, copyNum, type, cabType,
        [weak, code, type](const std::optional<std::string>&, const std::string& answer, const std::string&) {
            auto self = weak.lock();
            // A refusal passes without a message here: the record stays as printed and reportsDue
            // offers it again.
            if (!self || answer != "0") return;
            self->reportAccepted(code, type);
            self->showPlainAlert(kAlertTitle, withPrinterName("Đã cập nhật thông tin mã code %@ thành công", code));
        },
        [weak](const NSError& error) {
            if (auto self = weak.lock()) self->showPlainAlert(kAlertTitle, error.localizedDescription());
        });
}
