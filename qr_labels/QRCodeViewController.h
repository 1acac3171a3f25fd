// The QR label list (nib "QRCodeViewController"): segment 0 the codes kept
// on the device waiting for printing, segment 1 the server's history of
// printed codes, page by page. Codes are added through the object search,
// chosen by a tap, deleted, printed one by one or all chosen at once on the
// wireless label printer, and every printed code is reported to the server.
//
// Only a code whose label the printer printed counts as printed: it stays
// in the list and the store with the status "Đã in" until the server has
// accepted its report ("0"); its report is sent again when the screen loads
// and after the next print. A chosen code the job left out (no QR image, a
// label the printer refused) stays chosen. A job's reports are part of it:
// each one's outcome shows in turn, and the job ends after the last.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/store/CoreDataHandler.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "platform/printing/BRPtouchPrinterKit.h"
#include "qr_labels/BRSettingViewController.h"
#include "qr_labels/BRWLANPrintOperation.h"
#include "qr_labels/QRCodeRecords.h"
#include "qr_labels/QRCodeSearchViewController.h"

class NSOperationQueue;
class UISegmentedControl;

class QRCodeViewController : public BaseNgoaiViViewController,
                             public UITableViewDataSource,
                             public UITableViewDelegate,
                             public QRCodeSearchViewControllerDelegate,
                             public BRSettingViewControllerDelegate,
                             public BRPtouchNetworkDelegate,
                             public BRWLANPrintOperationDelegate {
public:
    static constexpr const char* kNibName = "QRCodeViewController";
    static constexpr const char* kTitle = "QR Code";
    static constexpr CGFloat kRowHeight = 175;
    static constexpr const char* kHistoryRows = "5";
    static constexpr int kSearchSeconds = 5;
    static constexpr const char* kPrinterModel = "Brother PT-E550W";
    static constexpr const char* kPrinterShown = "PT - E550W";
    static constexpr const char* kNotConnected = "Chưa kết nối";
    static constexpr const char* kConnectedFormat =
        "Thiết bị của bạn đã kết nối với %@\nTạo nhãn QRCode với băng 18mm";
    static constexpr const char* kAlertTitle = "Thông Báo";
    static constexpr const char* kLabelFileName = "mypdf.pdf";
    // Label page and its elements, in points.
    static constexpr CGFloat kLabelWidth = 75;
    static constexpr CGFloat kLabelHeight = 35;
    static constexpr size_t kLabelCodeLength = 16;
    static constexpr size_t kLongNames = 28;

    enum class JobKind { none, oneCode, printAll };

    QRCodeViewController();
    ~QRCodeViewController() override;
    std::string screenName() const override { return kNibName; }

    // ---- Outlets and state -------------------------------------------------------
    std::shared_ptr<UITableView> tblQRCode() const { return tblQRCode_; }
    std::shared_ptr<UISegmentedControl> segmentQRCode() const { return segmentQRCode_; }
    std::vector<std::shared_ptr<QRCodeRecord>>& arrayValue() { return arrayValue_; }
    const std::vector<QRCode>& dataFromSqlite() const { return dataFromSqlite_; }
    const std::vector<std::shared_ptr<QRCodeRecord>>& arrayHistoryValue() const { return arrayHistoryValue_; }
    const std::vector<std::shared_ptr<QRCodeRecord>>& arrayResult() const { return arrayResult_; }
    int currentPage() const { return currentPage_; }
    const std::string& statusConectPrinter() const { return statusConectPrinter_; }
    const std::string& namePrinter() const { return namePrinter_; }
    std::shared_ptr<BRPtouchPrinter> ptp() const { return ptp_; }
    std::shared_ptr<BRPtouchNetworkManager> networkManager() const { return networkManager_; }
    const std::vector<std::shared_ptr<BRPtouchDeviceInfo>>& brotherDeviceList() const { return brotherDeviceList_; }
    std::shared_ptr<BRSettingViewController> brSettingVC() const { return brSettingVC_; }
    const std::vector<std::string>& imagePathArray() const { return imagePathArray_; }
    NSInteger index() const { return index_; }
    JobKind jobKind() const { return jobKind_; }
    unsigned type() const { return type_; }
    std::shared_ptr<BRWLANPrintOperation> operationForWLAN() const { return operationForWLAN_; }
    std::shared_ptr<QRCodeRecord> currentItem() const { return currentItem_; }
    const std::vector<std::shared_ptr<QRCodeRecord>>& arrayPrinted() const { return arrayPrinted_; }
    const std::string& bytesWrittenMessage() const { return bytesWrittenMessage_; }
    // Blocks until the running print job has ended (tests).
    void waitForPrintJob();

    // ---- Set-up ---------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void setupMenuBarButtonItems() override;
    std::shared_ptr<UIBarButtonItem> leftMenuBarButtonItem() override;
    void leftSideMenuButtonPressed();
    // The scanner: "ic_scan_qrcode" presents the QR reader.
    std::shared_ptr<UIBarButtonItem> rightMenuBarButtonItem();
    void rightSideMenuButtonPressed() override;
    void setUpTableView();
    void setupPullToRefresh();

    // ---- Local list and history ---------------------------------------------------------
    void getItemQRCodeFromCoreData();
    void btnAddQRCode_touchUpInside();
    void segmentQRCode_valueChanged();
    void CloseQRCodeSearchVC(const std::optional<std::vector<std::shared_ptr<QRCodeSearchRecord>>>& list,
                             const std::string& CurrentType, const std::string& CurrentCabType) override;
    void getHistoryQRCode(const std::string& page, const std::string& rows);
    void scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>& scrollView) override;
    void pullToRefresh();
    void showAlertBoxLostSession(const std::string& title, const std::string& message);

    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    bool canEditRowAtIndexPath(const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) override;
    void commitEditingStyle(const std::shared_ptr<UITableView>& tableView, UITableViewCellEditingStyle style,
                            const NSIndexPath& indexPath) override;

    // ---- Label layout (QRCodeLabel.cpp) -------------------------------------------------
    static std::shared_ptr<UIImage> generateFromCodeToQRCodeImage(const std::string& text);
    static std::vector<uint8_t> createPDFData(const std::string& code, const std::shared_ptr<UIImage>& qrImage,
                                              const std::string& startName, const std::string& endName);
    static std::string formatValueString(const std::string& text, const std::string& fallback);
    static std::string formatValueStarPointEndPointString(const std::string& text, const std::string& fallback);
    // What createPDFData draws, for checks: the element texts and rectangles.
    struct LabelElement {
        std::string text;
        CGRect rect;
        std::string font;
        double size = 0;
        bool centred = false;
    };
    struct LabelLayout {
        LabelElement code;
        LabelElement names;
        CGRect qrRect;
    };
    static LabelLayout labelLayout(const std::string& code, const std::string& startName, const std::string& endName);

    // ---- Printing (QRCodeViewControllerPrinting.cpp) ----------------------------------
    void initWithUserDefault();
    void prepareForPtp();
    // A new discovery object searches the network for five seconds.
    void startPrinterSearch();
    void didFinishSearch(const std::shared_ptr<BRPtouchNetworkManager>& manager) override;
    void closePopupBRSettingVC() override;
    void setStatusPrinter() override;
    void btnSetting_touchUpInside();
    void printQRCodeImage(NSInteger row);
    void btnPrintAll_touchUpInside();
    void print();
    void removeSelectedImages();
    bool savePDFData(const std::vector<uint8_t>& data, const std::string& path);
    void initWithNotificationObserver();
    void bytesWrittenNotification(const NSNotification& notification);
    void observeValueForKeyPath(const std::string& keyPath, bool newValue);
    void showConnectionSuccessAlert();
    void showConnectionErrorAlert();
    void showFileSaveErrorAlert();
    // The chosen codes a print-all job left out (no QR image), each said in
    // turn once the job's own outcome is shown.
    void tellCodesLeftOut();

    // ---- Result and report (QRCodeViewControllerPrinting.cpp) --------------------------
    void showPrintResultForWLAN() override;
    void updateInfoQRCode();
    void serviceUpdateInfoQRCode(const std::string& code, const std::string& copyNum, const std::string& type,
                                 const std::string& cabType);
    // The result text of a printer code.
    static std::string printResultMessage(int result);

private:
    std::weak_ptr<QRCodeViewController> weakQR() { return sharedAs<QRCodeViewController>(); }
    const std::vector<std::shared_ptr<QRCodeRecord>>& shownList() const;
    // The stored row of a record (same code and kind, and date when asked).
    std::optional<QRCode> storedRowOf(const QRCodeRecord& record, bool compareDate);
    void markPrinted(const std::shared_ptr<QRCodeRecord>& record);
    // Every code printed but not yet accepted, `first` in front.
    std::vector<std::shared_ptr<QRCodeRecord>> reportsDue(
        const std::vector<std::shared_ptr<QRCodeRecord>>& first) const;
    // Reports every code printed but not yet accepted, `first` in front
    // (at load: no job is running).
    void reportPrinted(const std::vector<std::shared_ptr<QRCodeRecord>>& first);
    // The reports of a print job: each one's outcome, accepted or not, is
    // one of the job's, in the order of `records`; the job ends after the
    // last was answered.
    void sendReports(const std::vector<std::shared_ptr<QRCodeRecord>>& records, const std::string& copyNum,
                     const Submission::Handle& job);
    // The server accepted the report of a printed code: it leaves the list
    // and the store.
    void reportAccepted(const std::string& code, const std::string& type);
    // "OK" alerts of this screen that no job owns; one shown while another
    // is on show comes after it (Submission::presentInTurn).
    void showPlainAlert(const std::string& title, const std::string& message);
    void showOverlay(const std::string& text);
    void hideOverlay();
    void enableLeftBarButton();

    std::shared_ptr<UITableView> tblQRCode_;
    std::shared_ptr<UISegmentedControl> segmentQRCode_;
    std::shared_ptr<UIButton> btnAddQRCode_, btnPrintAll_, btnSetting_;
    std::vector<std::shared_ptr<QRCodeRecord>> arrayValue_;
    std::vector<QRCode> dataFromSqlite_;
    std::vector<std::shared_ptr<QRCodeRecord>> arrayHistoryValue_;
    std::vector<std::shared_ptr<QRCodeRecord>> arrayResult_;
    int currentPage_ = 0;
    std::string statusConectPrinter_;
    std::string namePrinter_;

    std::shared_ptr<BRPtouchPrinter> ptp_;
    std::shared_ptr<BRPtouchNetworkManager> networkManager_;
    std::vector<std::shared_ptr<BRPtouchDeviceInfo>> brotherDeviceList_;
    std::shared_ptr<BRSettingViewController> brSettingVC_;
    NSInteger index_ = 0;
    JobKind jobKind_ = JobKind::none;
    std::vector<std::string> imagePathArray_;
    // The records whose labels the running job prints, in the order of its
    // files (a one-code job: its one record).
    std::vector<std::shared_ptr<QRCodeRecord>> jobRecords_;
    std::vector<std::string> codesLeftOut_;
    unsigned type_ = 3;
    std::shared_ptr<NSOperationQueue> queueForWLAN_;
    std::shared_ptr<BRWLANPrintOperation> operationForWLAN_;
    std::string bytesWrittenMessage_;
    int64_t bytesWritten_ = 0;
    int64_t bytesToWrite_ = 0;
    bool observingNotifications_ = false;
    std::shared_ptr<QRCodeRecord> currentItem_;
    std::vector<std::shared_ptr<QRCodeRecord>> arrayPrinted_;
    std::shared_ptr<ProgressHUD> overlay_;
};
