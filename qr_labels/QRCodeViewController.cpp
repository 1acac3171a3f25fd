/*
 * Builds the QR label screen and runs its two lists: the codes waiting on the device and the
 * history fetched from the server page by page. Both are vectors of QRCodeRecord, and shownList
 * picks one by the selected segment, so row count and cells agree. Codes enter through
 * CloseQRCodeSearchVC and leave by a swipe through commitEditingStyle; both go to the store first
 * and change the list afterwards. History answers are gathered in arrayResult_ and then copied to
 * arrayHistoryValue_, which the table shows. loadView has to create the outlets before viewDidLoad
 * configures them.
 */
#include "qr_labels/QRCodeViewController.h"

#include <algorithm>
#include <ctime>

#include "foundation/controls/BarButtons.h"
#include "foundation/controls/Submission.h"
#include "checklists/hub/ChecklistListParts.h"
#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/utilities/AppLog.h"
#include "foundation/utilities/SiUtils.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NSOperationQueue.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UISegmentedControl.h"
#include "qr_labels/ObjectProxyQRCode.h"
#include "qr_labels/PrintSettings.h"
#include "qr_labels/QRCodeCells.h"
#include "qr_labels/QRLabelLayout.h"

namespace {

// The status icon of a waiting code. Its counterpart below marks a chosen code and also every row
// of the history.
constexpr const char* kImageNotPrinted = "ic_ellipse_normal";
constexpr const char* kImageChosen = "ic_ellipse_active";

// Local time as text, to the second. With a four-digit year it takes 19 characters and the
// terminator, well inside the 32 bytes. storedRowOf compares this text exactly, so a change of
// format would stop new records from matching rows saved in the old one.
std::string nowAsCreateDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Makes a separate object from a stored row. Setting a status on the record later does not change
// the row it came from.
std::shared_ptr<QRCodeRecord> recordFromRow(const QRCode& row) {
    auto record = std::make_shared<QRCodeRecord>();
    record->setQrCode_code(row.code());
    record->setQrCode_status(row.status());
    record->setQrCode_type(row.type());
    record->setQrCode_cabType(row.cabType());
    record->setQrCode_createDate(row.createDate());
    record->setQrCode_startName(row.startName());
    record->setQrCode_endName(row.endName());
    return record;
}

}  // namespace

QRCodeViewController::QRCodeViewController() : BaseNgoaiViViewController(kNibName) {}

QRCodeViewController::~QRCodeViewController() {
    // The screen goes away: the label files of the last print-all job too.
    for (const auto& path : imagePathArray_) BRFileManager::sharedManager().removeFile(path);
    // The observers go before the wait below, so that an operation finishing during the wait does
    // not call back into a screen that is being destroyed.
    if (operationForWLAN_) {
        operationForWLAN_->isFinishedForWLAN().removeAllObservers();
        operationForWLAN_->communicationResultForWLAN().removeAllObservers();
    }
    // Blocks the thread that released the screen until the queue is empty, so closing during a
    // print job can take as long as the job.
    if (queueForWLAN_) queueForWLAN_->waitUntilAllOperationsAreFinished();
    // Drops whatever was registered with this object as owner; a notification posted later would
    // otherwise reach freed memory.
    NSNotificationCenter::defaultCenter().removeObserverOwner(this);
}

// ==== Set-up ==================================================================

void QRCodeViewController::loadView() {
    CGRect bounds = UIScreen::mainScreen().bounds();
    CGFloat width = bounds.size.width;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);
    auto weak = weakQR();
    segmentQRCode_ = std::make_shared<UISegmentedControl>(std::vector<std::string>{"Chờ in", "Lịch sử"});
    segmentQRCode_->setFrame(CGRectMake(10, 70, width - 20, 30));
    segmentQRCode_->setOutletName("segmentQRCode");
    // Chosen before the table gets its data source, because shownList reads the selected segment
    // to decide which list to count.
    segmentQRCode_->setSelectedSegmentIndex(0);
    QRLabelLayout::onEvent(segmentQRCode_, weak, &QRCodeViewController::segmentQRCode_valueChanged,
                           UIControlEventValueChanged);
    root->addSubview(segmentQRCode_);
    auto button = [&](const char* outlet, const char* title, CGFloat x, void (QRCodeViewController::*action)()) {
        // Three equal columns along the bottom edge: on a screen 390 points wide each button is
        // 130 wide, at x 0, 130 and 260.
        return QRLabelLayout::button(root, outlet, title, CGRectMake(x, bounds.size.height - 50, width / 3, 44), weak,
                                     action);
    };
    btnAddQRCode_ = button("btnAddQRCode", "Thêm", 0, &QRCodeViewController::btnAddQRCode_touchUpInside);
    btnPrintAll_ = button("btnPrintAll", "In tất cả", width / 3, &QRCodeViewController::btnPrintAll_touchUpInside);
    btnSetting_ = button("btnSetting", "Cài đặt", 2 * width / 3, &QRCodeViewController::btnSetting_touchUpInside);
    // Leaves 5 points above the buttons: on a screen 800 points high the table runs from 105 to
    // 745 and the buttons start at 750.
    tblQRCode_ = std::make_shared<UITableView>(CGRectMake(0, 105, width, bounds.size.height - 160));
    tblQRCode_->setOutletName("tblQRCode");
    root->addSubview(tblQRCode_);
    auto self = weak.lock();
    tblQRCode_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tblQRCode_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
}

void QRCodeViewController::viewDidLoad() {
    BaseNgoaiViViewController::viewDidLoad();
    tblQRCode_->setAllowsMultipleSelection(false);
    setupMenuBarButtonItems();
    setUpTableView();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setupPullToRefresh();
    initWithUserDefault();
    // No label files belong to a new screen. The destructor removes every path in this list, so it
    // should hold nothing but files of this screen's own jobs.
    imagePathArray_.clear();
    networkManager_ = std::make_shared<BRPtouchNetworkManager>();
    // Makes didFinishSearch of this screen the receiver of the search result. The delegate has to
    // be set before a search starts, or its end would go unheard.
    networkManager_->setDelegate(std::static_pointer_cast<BRPtouchNetworkDelegate>(weakQR().lock()));
    networkManager_->setIsEnableIPv6Search(true);
    networkManager_->setPrinterName(kPrinterModel);
    getItemQRCodeFromCoreData();
    // Codes printed before whose report the server has not accepted yet.
    reportPrinted({});
}

void QRCodeViewController::viewDidLayoutSubviews() {
    BaseNgoaiViViewController::viewDidLayoutSubviews();
    // Up to system version 11.0 the view is placed below the 64 points of status and navigation
    // bar: a screen 568 high gives y 64 and height 504. The values come from the screen and not
    // from the current frame, so repeated layout passes do not add up.
    if (VeveHelper::curentOSVesion() <= 11.0) {
        CGSize screen = SiUtils::getScreenFrameSize();
        view()->setFrame(CGRectMake(0, 64, screen.width, screen.height - 64));
    }
}

void QRCodeViewController::setupMenuBarButtonItems() {
    setTitle(kTitle);
    navigationItem()->setLeftBarButtonItem(leftMenuBarButtonItem());
    navigationItem()->setRightBarButtonItem(rightMenuBarButtonItem());
}

std::shared_ptr<UIBarButtonItem> QRCodeViewController::leftMenuBarButtonItem() {
    return BarButtons::leftMenuButton(weakQR());
}

void QRCodeViewController::leftSideMenuButtonPressed() {
    BarButtons::toggleLeftMenuAndSetUp(weakQR());
}

std::shared_ptr<UIBarButtonItem> QRCodeViewController::rightMenuBarButtonItem() {
    auto weak = weakQR();
    auto item =
        UIBarButtonItem::itemWithImage(UIImage::imageNamed("ic_scan_qrcode"), UIBarButtonItemStylePlain, [weak] {
            if (auto self = weak.lock()) self->rightSideMenuButtonPressed();
        });
    item->setOutletName("ic_scan_qrcode");
    item->setAccessibilityLabel("Quét QR");
    return item;
}

void QRCodeViewController::rightSideMenuButtonPressed() {
    auto reader = ScreenFactory::loadNib("QRCodeReaderViewController");
    if (!reader) return;
    reader->setModalPresentationStyle(UIModalPresentationFullScreen);
    presentViewController(reader, true);
}

void QRCodeViewController::setUpTableView() {
    // The nib is registered under its own name as reuse identifier; cellForRowAtIndexPath has to
    // dequeue with the same string.
    tblQRCode_->registerNib(QRCodeTableViewCell::kNibName, QRCodeTableViewCell::kNibName);
}

void QRCodeViewController::setupPullToRefresh() {
    auto weak = weakQR();
    ChecklistListParts::installPullToRefresh(tblQRCode_, [weak] {
        if (auto self = weak.lock()) self->pullToRefresh();
    });
}

// ==== Local list =================================================================

void QRCodeViewController::getItemQRCodeFromCoreData() {
    // A store that returns no list is treated like an empty one, so the screen opens with no rows
    // instead of failing.
    dataFromSqlite_ = CoreDataHandler::getInstance()->getListQRCodeSavedLocal().value_or(std::vector<QRCode>{});
    // Emptied first, so a second call replaces the list instead of doubling it. The records are
    // new objects, and a choice made by tapping is lost, since didSelectRowAtIndexPath does not
    // save it.
    arrayValue_.clear();
    for (const auto& row : dataFromSqlite_) arrayValue_.push_back(recordFromRow(row));
}

const std::vector<std::shared_ptr<QRCodeRecord>>& QRCodeViewController::shownList() const {
    // Static because the function returns a reference: a local vector would be gone by the time
    // the caller reads it. It serves the case where neither segment is selected.
    static const std::vector<std::shared_ptr<QRCodeRecord>> none;
    switch (segmentQRCode_->selectedSegmentIndex()) {
        case 0: return arrayValue_;
        case 1: return arrayHistoryValue_;
        default: return none;
    }
}

NSInteger QRCodeViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, NSInteger) {
    return static_cast<NSInteger>(shownList().size());
}

std::shared_ptr<UITableViewCell> QRCodeViewController::cellForRowAtIndexPath(
    const std::shared_ptr<UITableView>& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QRCodeTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(QRCodeTableViewCell::kNibName));
    // Covers both a failed dequeue and a cell of another class, so the outlets below are used on a
    // cell of the right type.
    if (!cell) cell = std::make_shared<QRCodeTableViewCell>();
    // at() throws when the row is outside the list, so a list that changes its length needs the
    // table updated with it.
    const auto& record = shownList().at(static_cast<size_t>(indexPath.row));
    cell->imgQRCode()->setImage(generateFromCodeToQRCodeImage(record->qrText()));
    cell->lblValue()->setText(record->qrCode_code());
    cell->lblCreateDate()->setText(record->qrCode_createDate());
    cell->lblStatus()->setText(record->qrCode_status());
    auto button = cell->btnPrintItem();
    button->setTag(indexPath.row);
    button->setAccessibilityLabel("In " + record->qrCode_code());
    // Cells are reused while scrolling. Without this a cell shown first for row 0 and then for row
    // 6 would print both on one tap.
    button->removeAllTargets();
    auto weak = weakQR();
    NSInteger row = indexPath.row;
    button->addTarget(
        [weak, row] {
            if (auto self = weak.lock()) self->printQRCodeImage(row);
        },
        UIControlEventTouchUpInside);
    // Tested before the status, so a history row gets this icon whatever status text the server
    // sent.
    if (segmentQRCode_->selectedSegmentIndex() == 1) {
        cell->imgStatus()->setImage(UIImage::imageNamed(kImageChosen));
    } else if (record->qrCode_status() == QRCodeKinds::kNotPrinted) {
        cell->imgStatus()->setImage(UIImage::imageNamed(kImageNotPrinted));
    } else if (record->qrCode_status() == QRCodeKinds::kChosen) {
        cell->imgStatus()->setImage(UIImage::imageNamed(kImageChosen));
    }
    return cell;
}

void QRCodeViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                   const NSIndexPath& indexPath) {
    // Choosing is for codes waiting to be printed; a tap in the history changes nothing.
    if (segmentQRCode_->selectedSegmentIndex() != 0) return;
    auto cell = std::dynamic_pointer_cast<QRCodeTableViewCell>(tableView->cellForRowAtIndexPath(indexPath));
    // A table gives no cell for a row that is off screen, and the row is checked against the list
    // before it is used as an index.
    if (!cell || static_cast<size_t>(indexPath.row) >= arrayValue_.size()) return;
    auto& record = arrayValue_[static_cast<size_t>(indexPath.row)];
    // The tap toggles between two statuses and updates label, record and icon together. Any other
    // status matches neither branch, so a code already printed and waiting for its report cannot
    // be chosen again by a tap.
    std::string shown = cell->lblStatus()->text();
    if (shown == QRCodeKinds::kNotPrinted) {
        cell->lblStatus()->setText(QRCodeKinds::kChosen);
        record->setQrCode_status(QRCodeKinds::kChosen);
        cell->imgStatus()->setImage(UIImage::imageNamed(kImageChosen));
    } else if (shown == QRCodeKinds::kChosen) {
        cell->lblStatus()->setText(QRCodeKinds::kNotPrinted);
        record->setQrCode_status(QRCodeKinds::kNotPrinted);
        cell->imgStatus()->setImage(UIImage::imageNamed(kImageNotPrinted));
    }
}

bool QRCodeViewController::canEditRowAtIndexPath(const std::shared_ptr<UITableView>&, const NSIndexPath&) {
    return segmentQRCode_->selectedSegmentIndex() == 0;
}

// Reads the store afresh, because dataFromSqlite_ is a snapshot that lacks codes added since it
// was loaded. The first row with the same code and type wins; with compareDate the creation date
// has to match as well.
std::optional<QRCode> QRCodeViewController::storedRowOf(const QRCodeRecord& record, bool compareDate) {
    auto rows = CoreDataHandler::getInstance()->getListQRCodeSavedLocal().value_or(std::vector<QRCode>{});
    for (const auto& row : rows) {
        if (row.code() != record.qrCode_code() || row.type() != record.qrCode_type()) continue;
        if (compareDate && row.createDate() != record.qrCode_createDate()) continue;
        return row;
    }
    return std::nullopt;
}

void QRCodeViewController::commitEditingStyle(const std::shared_ptr<UITableView>& tableView,
                                              UITableViewCellEditingStyle style, const NSIndexPath& indexPath) {
    if (style != UITableViewCellEditingStyleDelete || segmentQRCode_->selectedSegmentIndex() != 0) return;
    size_t row = static_cast<size_t>(indexPath.row);
    if (row >= arrayValue_.size()) return;
    // A record without a stored row is not an error: the delete is skipped and the record just
    // leaves the list.
    auto stored = storedRowOf(*arrayValue_[row], true);
    if (stored && !CoreDataHandler::getInstance()->deleteItemQRCode(*stored)) {
        // The list follows the store: a code the store keeps stays listed.
        showPlainAlert(kAlertTitle, "Không xoá được mã code trong máy!");
        return;
    }
    // The record has to be gone before the table is told: the table view checks that the new row
    // count fits the deleted rows and raises an exception when it does not.
    arrayValue_.erase(arrayValue_.begin() + static_cast<std::ptrdiff_t>(row));
    tableView->deleteRowsAtIndexPaths({indexPath}, UITableViewRowAnimationLeft);
}

void QRCodeViewController::btnAddQRCode_touchUpInside() {
    auto search = ScreenFactory::loadNibAs<QRCodeSearchViewController>(QRCodeSearchViewController::kNibName);
    if (!search) return;
    search->setDelegate(std::static_pointer_cast<QRCodeSearchViewControllerDelegate>(weakQR().lock()));
    // Handed over before presenting, so the search already has the connection text when it
    // appears.
    search->setStatusConectPrinter(statusConectPrinter_);
    search->setModalPresentationStyle(UIModalPresentationFullScreen);
    presentViewController(search, true);
}

void QRCodeViewController::CloseQRCodeSearchVC(
    const std::optional<std::vector<std::shared_ptr<QRCodeSearchRecord>>>& list, const std::string& CurrentType,
    const std::string& CurrentCabType) {
    auto proxy = ShareData::instance()->objectProxy();
    // The flag is the text "true", not a bool. It is used up here: reset to "false", it does not
    // pull the user back to the waiting list at the next close.
    if (proxy->flagSelectCode_finish() == "true") {
        // Setting the index in code does not send the value-changed event, so
        // segmentQRCode_valueChanged does not run; the reload at the end brings the table in line.
        segmentQRCode_->setSelectedSegmentIndex(0);
        proxy->setFlagSelectCode_finish("false");
    }
    for (const auto& found : list.value_or(std::vector<std::shared_ptr<QRCodeSearchRecord>>{})) {
        auto record = std::make_shared<QRCodeRecord>();
        record->setQrCode_code(found->qrCodeSearch_objectName());
        record->setQrCode_status(QRCodeKinds::kNotPrinted);
        record->setQrCode_type(CurrentType);
        record->setQrCode_cabType(CurrentCabType);
        record->setQrCode_startName(found->qrCodeSearch_startName());
        record->setQrCode_endName(found->qrCodeSearch_endName());
        record->setQrCode_createDate(nowAsCreateDate());
        // Code and type make a record unique; the cable type is not compared, so a cable kept
        // under one technology is refused under another. Records added earlier in this loop count
        // too: from A, B, A of one type the second A is turned down.
        bool duplicate = std::any_of(arrayValue_.begin(), arrayValue_.end(), [&](const auto& kept) {
            return kept->qrCode_code() == record->qrCode_code() && kept->qrCode_type() == record->qrCode_type();
        });
        if (duplicate) {
            showPlainAlert(kAlertTitle, "Mã code đã tồn tại");
            continue;
        }
        // Saved before it is listed, so a code the store refused does not show up as waiting. A
        // failure skips that one code and the loop goes on with the rest.
        bool saved = CoreDataHandler::getInstance()->insertQRCode(
            record->qrCode_code(), record->qrCode_type(), record->qrCode_cabType(), record->qrCode_createDate(),
            record->qrCode_startName(), record->qrCode_endName());
        if (!saved) {
            AppLog::log("Can't Save!");
            showPlainAlert(kAlertTitle, "Không lưu được mã code " + record->qrCode_code() + " vào máy!");
            continue;
        }
        arrayValue_.push_back(record);
    }
    tblQRCode_->reloadData();
}

// ==== History ======================================================================

void QRCodeViewController::segmentQRCode_valueChanged() {
    // Shows at once what is already held for the new segment; the history is drawn again when the
    // server has answered.
    tblQRCode_->reloadData();
    currentPage_ = 1;
    if (segmentQRCode_->selectedSegmentIndex() == 1) getHistoryQRCode("1", kHistoryRows);
    tblQRCode_->setContentOffset(CGPointMake(0, 0));
}

void QRCodeViewController::getHistoryQRCode(const std::string& page, const std::string& rows) {
    if (!SiUtils::checkNetworkAvailable()) {
        showPlainAlert(kAlertTitle, "Kiểm tra kết nối mạng khi xem danh sách lịch sử!");
        return;
    }
    auto weak = weakQR();
    // Kept as a number for the answer, which uses it to choose between replacing and appending.
    // Text that is not a number gives 0 and so replaces, like page 1.
    int pageNumber = std::atoi(page.c_str());
    ObjectProxyQRCode::shared()->qrCode_GetHistoryByUser(
        page, rows,
        [weak, pageNumber](const std::optional<std::vector<std::shared_ptr<QRCodeRecord>>>& list,
                           const std::string& code, const std::string& message) {
            // The answer may come after the screen has closed; then there is nothing left to
            // update.
            auto self = weak.lock();
            if (!self) return;
            if (code == "0") {
                // An empty page, such as one past the end, leaves the rows already shown in place.
                if (!list || list->empty()) return;
                // Page 1 starts the list over and later pages are added behind it: with 5 rows a
                // page, page 1 gives 5 rows and page 2 makes 10.
                if (pageNumber > 1)
                    self->arrayResult_.insert(self->arrayResult_.end(), list->begin(), list->end());
                else
                    self->arrayResult_ = *list;
                self->arrayHistoryValue_ = self->arrayResult_;
                self->tblQRCode_->reloadData();
            } else if (code == "3") {
                // Code "3" takes the lost-session path with the server's own message. Codes other
                // than "0" and "3" leave the list as it is.
                self->showAlertBoxLostSession(kAlertTitle, message);
            }
        },
        [weak](const NSError& error) {
            if (auto self = weak.lock()) self->showPlainAlert(kAlertTitle, error.localizedDescription());
        });
}

void QRCodeViewController::scrollViewDidEndDecelerating(const std::shared_ptr<UIScrollView>&) {
    // The waiting list is loaded whole from the device, so paging applies to the history alone.
    if (segmentQRCode_->selectedSegmentIndex() != 1) return;
    // 0 is the value before any segment change or refresh. It counts as page 1, so the request
    // below asks for page 2.
    if (currentPage_ == 0) currentPage_ = 1;
    ++currentPage_;
    getHistoryQRCode(std::to_string(currentPage_), kHistoryRows);
}

void QRCodeViewController::pullToRefresh() {
    ChecklistListParts::showRefreshing(tblQRCode_);
    // Back to page 1, so the answer replaces the gathered rows and the next scroll asks for page 2
    // again. On the waiting segment nothing is fetched.
    currentPage_ = 1;
    if (segmentQRCode_->selectedSegmentIndex() == 1) getHistoryQRCode("1", kHistoryRows);
}

void QRCodeViewController::showAlertBoxLostSession(const std::string& title, const std::string& message) {
    ChecklistListParts::showAlertBoxLostSession(sharedAs<UIViewController>(), title, message);
}

void QRCodeViewController::showPlainAlert(const std::string& title, const std::string& message) {
    auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
    // Several alerts can be raised in one go, for instance one per duplicate in
    // CloseQRCodeSearchVC; shown in turn, each of them gets read.
    Submission::presentInTurn(sharedAs<UIViewController>(), alert);
}
