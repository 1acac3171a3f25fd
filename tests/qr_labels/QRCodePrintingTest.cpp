// Printing labels: the print settings, the operation on its own thread, and
// the label list's jobs against a fake printer and a scripted back end.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/registries/Settings.h"
#include "foundation/registries/ShareData.h"
#include "foundation/store/CoreDataHandler.h"
#include "objects/ObjectProxy.h"
#include "platform/core/Dispatch.h"
#include "platform/core/DispatchIdle.h"
#include "platform/core/Foundation.h"
#include "platform/driver/Driver.h"
#include "platform/printing/LabelPrinterSimulator.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/SideMenuContainer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UIStepper.h"
#include "platform/ui/UISwitch.h"
#include "qr_labels/PrintSettings.h"
#include "qr_labels/QRCodeViewController.h"
#include "qr_labels/QRLabelScreens.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/SubmissionChecks.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Tests label printing at three levels: the settings kept in the user defaults, a print operation
// run on an operation queue, and the label list screen driven by taps. On the screen, codes are
// handed in as search records, a first print finds the printer, and a later one prints and marks
// rows. Answering the result alert sends one report per printed code to this path, and an accepted
// report takes the row out of the list and the store. The screen tests follow a row through its
// status texts "Chưa in", "Đã chọn" and "Đã in". Settings are shared through the user defaults, so
// a test writes those it needs before the step that reads them.
const std::string kReportPath = "/DoriDararid.svc/QRCode_UpdateInfo";

// Builds a record in the form the code search hands back to the list; the names are optional
// because few tests look at them.
std::shared_ptr<QRCodeSearchRecord> found(const std::string& name, const std::string& start = "",
                                          const std::string& end = "") {
    auto record = std::make_shared<QRCodeSearchRecord>();
    record->setQrCodeSearch_objectName(name);
    record->setQrCodeSearch_startName(start);
    record->setQrCodeSearch_endName(end);
    return record;
}

std::string setting(const std::string& key) { return PrintSettings::text(key); }

class QRCodeScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::set(SettingKey::mainServiceBaseUrl, backend.baseUrl() + "/DoriDararid.svc");
        std::string why;
        // The printer has to be running before its address is put in the settings on the next
        // line.
        ASSERT_TRUE(printer.start(&why)) << why;
        Settings::set(SettingKey::labelPrinterAddresses, printer.address());
        // Reports are accepted unless a test scripts another answer for the same path.
        backend.on("POST", kReportPath, FakeResponse::json(FakeBackend::envelope("0", "")));
        // open() loads the screen by its nib name, so the screens must be registered first.
        registerQRLabelScreens();
    }
    void TearDown() override {
        // A job still running on its own thread would otherwise go on using the printer and
        // backend while the fixture is being destroyed.
        if (screen) screen->waitForPrintJob();
        if (window) window->setRootViewController(nullptr);
        // Resets a static provider that would carry over into the next test.
        BRPtouchNetworkManager::setAddressProvider(nullptr);
    }
    // Puts a new screen in a new window. It may be called again once the old root controller is
    // removed, which is how a test reloads the screen from the store.
    void open() {
        screen = ScreenFactory::loadNibAs<QRCodeViewController>(QRCodeViewController::kNibName);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(UINavigationController::create(screen));
        window->makeKeyAndVisible();
        settle();
    }
    // Every answer handled and the main queue drained.
    void settle() {
        // A failed ASSERT in a helper ends just that helper, and the test carries on; the test's
        // own checks still have to catch the consequence.
        ASSERT_TRUE(testenv::settle());
        UIDriver::settle();
    }
    // Work that first goes through a worker thread (the labels' pictures)
    // ends in an alert.
    void waitForAlert() {
        ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }, 10));
        settle();
    }
    // Calls the screen's hand-back method directly, as if the search had closed. The defaults are
    // what the report bodies later show as type "object" and cabType "2".
    void add(const std::vector<std::shared_ptr<QRCodeSearchRecord>>& list, const std::string& kind = "object",
             const std::string& cab = "2") {
        screen->CloseQRCodeSearchVC(list, kind, cab);
        settle();
    }
    // Gives "code:status" in the order of the list on screen. This is the state in memory and can
    // differ from storedCodes().
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (const auto& r : screen->arrayValue()) out.push_back(r->qrCode_code() + ":" + r->qrCode_status());
        return out;
    }
    // Reads the same "code:status" form from the local store. A query without a result counts as
    // an empty list.
    std::vector<std::string> storedCodes() const {
        std::vector<std::string> out;
        for (const auto& row : CoreDataHandler::getInstance()->getListQRCodeSavedLocal().value_or(std::vector<QRCode>{}))
            out.push_back(row.code() + ":" + row.status());
        return out;
    }
    // Joins title and message as "title / message", and gives an empty string when no alert is up.
    std::string alertText() const {
        auto alert = driver.topAlert();
        return alert ? alert->title + " / " + alert->message : "";
    }
    // Lets a printer search end: its five seconds pass on the clock. The
    // search starts once the labels' pictures are made on a worker thread:
    // the clock moves only once it has started.
    void finishSearch() {
        ASSERT_TRUE(testenv::pumpUntil([&] { return screen->networkManager()->isSearching(); }, 10));
        Clock::advance(5);
        // The result is ignored here; callers compare the alert text next, which fails if nothing
        // appeared.
        testenv::pumpUntil([&] { return driver.topAlert().has_value(); });
        settle();
    }
    // Makes the printer known through a first tap on the first row, which searches and prints
    // nothing. The list must hold at least one row, and a print tapped after this goes to the
    // printer.
    void rememberPrinter() {
        ASSERT_TRUE(driver.tap("In " + screen->arrayValue().front()->qrCode_code()));
        settle();
        finishSearch();
        ASSERT_EQ(alertText(), "Thông Báo / Đã kết nối máy in!");
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
    }
    // Runs a job to its result alert.
    void runJob(const std::function<DriverResult()>& start) {
        // The result alert is left on screen for the caller to read and answer. Waiting for the
        // job after the alert lets its thread finish before the rows and jobs are compared.
        ASSERT_TRUE(start());
        ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }, 10));
        screen->waitForPrintJob();
        settle();
    }
    // Codes come in order of arrival at the backend, which need not be the order of sending. A
    // body without a code gives an empty entry.
    std::vector<std::string> reportedCodes() const {
        std::vector<std::string> out;
        for (const auto& request : backend.requestsTo("POST", kReportPath))
            out.push_back(nlohmann::json::parse(request.body).value("code", ""));
        return out;
    }

    // Members are destroyed in reverse order, so the backend and the printer outlive the window
    // and the screen that talk to them.
    FakeBackend backend;
    LabelPrinterSimulator printer{DevicePaths::dataRoot() + "/sink"};
    UIDriver driver;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<QRCodeViewController> screen;
};

}  // namespace

TEST(QRPrintSettingsTest, TheDefaultsGiveTheJobsPrintSettings) {
    // Loads the defaults that the values below come from, so the test does not depend on what an
    // earlier one stored.
    PrintSettings::initWithUserDefault();
    auto info = PrintSettings::printInfoFromDefaults("Brother PT-E550W");
    EXPECT_TRUE(info.nExtFlag & 8);
    EXPECT_TRUE(info.bEndcut);
    EXPECT_TRUE(info.bCutMark);
    EXPECT_EQ(info.nCustomLength, 200);
    EXPECT_EQ(info.nCustomWidth, 80);
    EXPECT_DOUBLE_EQ(info.scaleValue, 0.5);
    EXPECT_EQ(info.nHalftoneBinaryThreshold, 127);
    EXPECT_EQ(info.nPrintQuality, 4);
    EXPECT_EQ(info.nAutoCutFlag, 1);
    EXPECT_EQ(info.strPaperName, "18mm");
    EXPECT_EQ(info.nDensity, 0);
    // With the custom paper name empty, the path is just the documents directory and its slash;
    // the marker kNoCustomPaper further down gives no path instead.
    EXPECT_EQ(PrintSettings::customPaperFilePath(), DevicePaths::documentsDirectory() + "/");
    // The density depends on the printer's name: 0 for the PT-E550W and 1 for this one, from the
    // same defaults.
    EXPECT_EQ(PrintSettings::printInfoFromDefaults("Brother TD-4550DNWB").nDensity, 1);
    NSUserDefaults::standardUserDefaults().setString(PrintKeys::kCustomPaper, PrintKeys::kNoCustomPaper);
    EXPECT_EQ(PrintSettings::customPaperFilePath(), "");
    // Each load starts the custom paper and the job's file from their defaults.
    NSUserDefaults::standardUserDefaults().setString(PrintKeys::kSelectedPDFFilePath, "/x.pdf");
    PrintSettings::initWithUserDefault();
    // The file path falls back to "0", the value with which a print operation takes its list of
    // files instead of one selected file.
    EXPECT_EQ(PrintSettings::text(PrintKeys::kSelectedPDFFilePath), "0");
    EXPECT_EQ(PrintSettings::text(PrintKeys::kCustomPaper), "");
}

class PrintOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(printer.start(&why)) << why;
        // Also resets the selected file to "0", so a test that sets no path prints the list it
        // passes.
        PrintSettings::initWithUserDefault();
        ptp = BRPtouchPrinter::initWithPrinterName("Brother PT-E550W", CONNECTION_TYPE::WLAN);
    }
    // The stream is a temporary and closes at the end of its statement, so the file is complete on
    // disk before the path is returned.
    std::string file(const std::string& name) {
        std::string path = DevicePaths::temporaryDirectory() + "/" + name;
        std::ofstream(path, std::ios::binary) << "%PDF-" << name;
        return path;
    }
    struct Seen {
        // Values of the two observed flags in the order they were set, which shows that
        // communication is settled before the operation finishes.
        std::vector<std::string> flags;
        // Counts calls for a result, expected once per job however many labels it has.
        int results = 0;
        std::vector<int> labels;  // each label's own result
    };
    class Listener : public BRWLANPrintOperationDelegate {
    public:
        void showPrintResultForWLAN() override { ++seen->results; }
        // Points to a local of run() and is set before the operation starts; it must not be used
        // after run() has returned.
        Seen* seen = nullptr;
    };
    // Runs one operation from start to finish and gathers what an observer sees. An empty file
    // list is allowed.
    Seen run(const std::vector<std::string>& files, int copies) {
        Seen seen;
        auto listener = std::make_shared<Listener>();
        listener->seen = &seen;
        auto operation = BRWLANPrintOperation::initWithOperation(ptp, PrintSettings::printInfoFromDefaults(""), files,
                                                                 copies, printer.address(), "");
        // The local shared pointer keeps the listener alive for the whole run, whatever kind of
        // reference the operation holds.
        operation->setDelegate(listener);
        operation->communicationResultForWLAN().addObserver(
            [&seen](bool v) { seen.flags.push_back(std::string("communication ") + (v ? "YES" : "NO")); });
        operation->isFinishedForWLAN().addObserver(
            [&seen](bool v) { seen.flags.push_back(std::string("finished ") + (v ? "YES" : "NO")); });
        NSOperationQueue queue;
        queue.addOperation(operation);
        // The observers write to the local "seen" by reference, so the operation must be over
        // before the record is read or returned.
        queue.waitUntilAllOperationsAreFinished();
        seen.labels = operation->labelResults();
        return seen;
    }
    LabelPrinterSimulator printer{DevicePaths::dataRoot() + "/sink"};
    std::shared_ptr<BRPtouchPrinter> ptp;
};

TEST_F(PrintOperationTest, APrintAllJobPrintsEachFileWithItsCopiesAndKeepsTheLastCode) {
    // "0" stands for no single file, so the operation works through the list it was given.
    NSUserDefaults::standardUserDefaults().setString(PrintKeys::kSelectedPDFFilePath, "0");
    printer.setBattery(2, 4, 0);
    // The second file fails; the third still prints and its code is the job's.
    auto seen = run({file("a.pdf"), file("b.pdf"), file("c.pdf")}, 2);
    EXPECT_EQ(seen.results, 1);
    EXPECT_EQ(seen.flags, (std::vector<std::string>{"communication YES", "finished YES"}));
    auto jobs = printer.jobs();
    ASSERT_EQ(jobs.size(), 3u);
    // Copies belong to the label's own job: three files in two copies are three jobs with copies =
    // 2, not six jobs.
    for (const auto& job : jobs) EXPECT_EQ(job.copies, 2);
    EXPECT_EQ(setting(PrintKeys::kPrintResult), "0");
    // Built from the three numbers set above: level 2 of 4, and the last one after "AC=".
    EXPECT_EQ(setting(PrintKeys::kBattery), "2/4(AC=0)");
}

TEST_F(PrintOperationTest, ResultCodesOfOneFileOfNoFileAndOfTheLastFile) {
    NSUserDefaults::standardUserDefaults().setString(PrintKeys::kSelectedPDFFilePath, "0");
    run({}, 1);
    // With neither a selected file nor a list, the job ends with -48 and nothing reaches the
    // printer.
    EXPECT_EQ(setting(PrintKeys::kPrintResult), "-48");
    EXPECT_TRUE(printer.jobs().empty());
    // A selected file takes the place of the list: "ignored.pdf" is passed below, yet one job is
    // printed.
    NSUserDefaults::standardUserDefaults().setString(PrintKeys::kSelectedPDFFilePath, file("one.pdf"));
    printer.setNextResult(-40);
    auto seen = run({file("ignored.pdf")}, 1);
    EXPECT_EQ(seen.results, 1);
    EXPECT_EQ(setting(PrintKeys::kPrintResult), "-40");
    ASSERT_EQ(printer.jobs().size(), 1u);
}

// A label refused mid-job: the later labels still print, each keeps its own
// result, and the job's result is the refusal, never a success.
TEST_F(PrintOperationTest, EachLabelKeepsItsResultAndARefusedOneFailsTheJob) {
    NSUserDefaults::standardUserDefaults().setString(PrintKeys::kSelectedPDFFilePath, "0");
    // The answer applies to one label; the two after it return 0 again, as the label results show.
    printer.setNextResult(ERROR_COVER_OPEN_);
    auto seen = run({file("a.pdf"), file("b.pdf"), file("c.pdf")}, 1);
    EXPECT_EQ(seen.results, 1);
    EXPECT_EQ(seen.labels, (std::vector<int>{ERROR_COVER_OPEN_, 0, 0}));
    EXPECT_EQ(printer.jobs().size(), 3u);
    // The value of ERROR_COVER_OPEN_. Two later successes do not replace it.
    EXPECT_EQ(setting(PrintKeys::kPrintResult), "-40");
    NSUserDefaults::standardUserDefaults().setString(PrintKeys::kSelectedPDFFilePath, file("one.pdf"));
    // The list is empty here, so the one label result comes from the selected file.
    seen = run({}, 1);
    EXPECT_EQ(seen.labels, (std::vector<int>{0}));
    EXPECT_EQ(setting(PrintKeys::kPrintResult), "0");
}

TEST_F(PrintOperationTest, APrinterNotReadyEndsTheJobWithoutAResult) {
    // A marker value: finding "7" afterwards proves that the job wrote no result.
    NSUserDefaults::standardUserDefaults().setString(PrintKeys::kPrintResult, "7");
    printer.setReady(false);
    auto seen = run({file("a.pdf")}, 1);
    EXPECT_EQ(seen.results, 0);
    // "finished" is still reported, so whoever waits for the end of the operation is released
    // although nothing printed and the delegate was not called.
    EXPECT_EQ(seen.flags, (std::vector<std::string>{"communication NO", "finished YES"}));
    EXPECT_EQ(setting(PrintKeys::kPrintResult), "7");
}

TEST(QRFileManagerTest, TemporaryPathsDifferAndEndInTheirExtension) {
    auto& files = BRFileManager::sharedManager();
    auto a = files.generateTemporaryPath("pdf");
    auto b = files.generateTemporaryPath("pdf");
    // Two calls in a row differ although neither file has been created yet, so the names do not
    // depend on what is on disk.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(a.size() - 4), ".pdf");
    // The path begins with the temporary directory; rfind with position 0 is a test for a prefix.
    EXPECT_EQ(a.rfind(DevicePaths::temporaryDirectory(), 0), 0u);
    ASSERT_TRUE(files.savePDFData({'%', 'P'}, a));
    EXPECT_TRUE(files.removeFile(a));
    EXPECT_FALSE(std::filesystem::exists(a));
}

TEST_F(QRCodeScreenTest, HandBacksRefuseACodeOfTheSameKindWhateverItsCableType) {
    open();
    add({found("A1")}, "cable", "1");
    // A1 is refused although its cable type is now "4" instead of "1". B2 is taken once and its
    // repeat refused, which makes two alerts.
    add({found("A1"), found("B2"), found("B2")}, "cable", "4");
    // One alert per refused code, the second after the first.
    for (int refused = 0; refused < 2; ++refused) {
        EXPECT_EQ(alertText(), "Thông Báo / Mã code đã tồn tại");
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
    }
    EXPECT_EQ(alertText(), "");
    add({found("A1")}, "object", "2");
    // The second A1 is accepted because its kind differs: a row is identified by code and kind
    // together.
    EXPECT_EQ(codes(), (std::vector<std::string>{"A1:Chưa in", "B2:Chưa in", "A1:Chưa in"}));
    EXPECT_EQ(storedCodes(), (std::vector<std::string>{"A1:Chưa in", "B2:Chưa in", "A1:Chưa in"}));
    EXPECT_EQ(screen->arrayValue()[2]->qrCode_type(), "object");
}

TEST_F(QRCodeScreenTest, ChoosingTogglesInMemoryAndDeletingRemovesTheStoredRow) {
    open();
    add({found("A1"), found("B2")});
    // A tap chooses a row and a second tap on it lifts the choice, so after the next two taps B2
    // alone is chosen.
    ASSERT_TRUE(driver.selectRow("tblQRCode", 0, 0));
    EXPECT_EQ(codes(), (std::vector<std::string>{"A1:Đã chọn", "B2:Chưa in"}));
    ASSERT_TRUE(driver.selectRow("tblQRCode", 0, 0));
    ASSERT_TRUE(driver.selectRow("tblQRCode", 0, 1));
    EXPECT_EQ(codes(), (std::vector<std::string>{"A1:Chưa in", "B2:Đã chọn"}));
    // The choice lives in memory; the store still says "Chưa in" for both rows.
    EXPECT_EQ(storedCodes(), (std::vector<std::string>{"A1:Chưa in", "B2:Chưa in"}));
    // Calls the table's delete handler directly. The row goes from the list and the store, and the
    // choice on the other row survives the shift in index.
    screen->commitEditingStyle(screen->tblQRCode(), UITableViewCellEditingStyleDelete, NSIndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(codes(), (std::vector<std::string>{"B2:Đã chọn"}));
    EXPECT_EQ(storedCodes(), (std::vector<std::string>{"B2:Chưa in"}));
}

TEST_F(QRCodeScreenTest, TheFirstPrintFindsThePrinterAndTheNextPrintsAndReports) {
    // Set before the screen opens; it comes back both as the job's copies and as the report's
    // copyNum.
    NSUserDefaults::standardUserDefaults().setString(PrintKeys::kNumberOfPaper, "3");
    open();
    add({found("HCM.P001_A", "TD1_A", "TD2")});
    rememberPrinter();
    // The first tap found the printer and remembered it, but sent no label.
    EXPECT_TRUE(printer.jobs().empty());
    EXPECT_EQ(setting(PrintKeys::kIsWiFi), "1");
    EXPECT_EQ(setting(PrintKeys::kIPAddress), printer.address());
    EXPECT_EQ(setting(PrintKeys::kDeviceFromWiFi), "Brother PT-E550W");
    // The name shown is a shortened form of the stored "Brother PT-E550W".
    EXPECT_EQ(screen->namePrinter(), "PT - E550W");
    runJob([&] { return driver.tap("In HCM.P001_A"); });
    EXPECT_EQ(alertText(), "Thông Báo / Hoàn thành!");
    ASSERT_EQ(printer.jobs().size(), 1u);
    EXPECT_EQ(printer.jobs()[0].copies, 3);
    // Printed, but kept until the server accepts the report.
    EXPECT_EQ(codes(), (std::vector<std::string>{"HCM.P001_A:Đã in"}));
    EXPECT_EQ(storedCodes(), (std::vector<std::string>{"HCM.P001_A:Đã in"}));
    // Answering the result is what sends the report, so the request is awaited after this press.
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(backend.waitForRequests(1));
    settle();
    auto body = nlohmann::json::parse(backend.requestsTo("POST", kReportPath).at(0).body);
    // Numbers go as strings: three copies are "3".
    EXPECT_EQ(body, (nlohmann::json{{"code", "HCM.P001_A"}, {"copyNum", "3"}, {"type", "object"}, {"cabType", "2"}}));
    EXPECT_EQ(alertText(), "Thông Báo / Đã cập nhật thông tin mã code HCM.P001_A thành công");
    // The accepted report removes the row in both places. Until then it was kept as "Đã in" so
    // that an unaccepted report is not lost.
    EXPECT_TRUE(codes().empty());
    EXPECT_TRUE(storedCodes().empty());
}

TEST_F(QRCodeScreenTest, PrintAllPrintsEveryChosenCodeAndReportsThemInReverse) {
    open();
    add({found("A"), found("B"), found("X"), found("C")});
    rememberPrinter();
    // Row 2, "X", is left out on purpose to show that printing leaves an unchosen code alone.
    for (int row : {0, 1, 3}) ASSERT_TRUE(driver.selectRow("tblQRCode", 0, row));
    runJob([&] { return driver.tap("btnPrintAll"); });
    EXPECT_EQ(alertText(), "Thông Báo / Hoàn thành!");
    EXPECT_EQ(printer.jobs().size(), 3u);
    EXPECT_EQ(screen->imagePathArray().size(), 3u);
    EXPECT_EQ(codes(), (std::vector<std::string>{"A:Đã in", "B:Đã in", "X:Chưa in", "C:Đã in"}));
    // The reports start in the reverse of the list's order, side by side:
    // the server may see them in any order.
    std::vector<std::string> printed;
    // The list order is A, B, C, and the record of what was printed holds it reversed.
    for (const auto& record : screen->arrayPrinted()) printed.push_back(record->qrCode_code());
    EXPECT_EQ(printed, (std::vector<std::string>{"C", "B", "A"}));
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(backend.waitForRequests(3));
    settle();
    auto reported = reportedCodes();
    // Sorted because arrival order is not fixed; the same goes for the confirmations below.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<std::string>{"A", "B", "C"}));
    // Each accepted report has its own alert, one after the other.
    std::vector<std::string> confirmed;
    // Stops after three alerts or at the first gap, so a lost alert fails the comparison instead
    // of the loop hanging.
    for (int shown = 0; shown < 3 && driver.topAlert(); ++shown) {
        confirmed.push_back(driver.topAlert()->message);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
    }
    std::sort(confirmed.begin(), confirmed.end());
    EXPECT_EQ(confirmed, (std::vector<std::string>{"Đã cập nhật thông tin mã code A thành công",
                                                   "Đã cập nhật thông tin mã code B thành công",
                                                   "Đã cập nhật thông tin mã code C thành công"}));
    // The unchosen code is untouched by the job and is still there to print later.
    EXPECT_EQ(codes(), (std::vector<std::string>{"X:Chưa in"}));
    EXPECT_EQ(storedCodes(), (std::vector<std::string>{"X:Chưa in"}));
}

TEST_F(QRCodeScreenTest, AFailedPrintChangesNothingAndNothingChosenPrintsNothing) {
    open();
    add({found("A")});
    rememberPrinter();
    // A printer is known but no row is chosen, so the job stops with a message before anything
    // prints.
    ASSERT_TRUE(driver.tap("btnPrintAll"));
    waitForAlert();
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng chọn qrcode cần in!");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(driver.selectRow("tblQRCode", 0, 0));
    // The refusal applies to the next label, so it is set just before the job it is meant for.
    printer.setNextResult(-40);
    runJob([&] { return driver.tap("btnPrintAll"); });
    EXPECT_EQ(alertText(), "Thông Báo / ERROR_COVER_OPEN_");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    // The row keeps its choice after a failure and can be printed again without another tap; no
    // report is sent for it.
    EXPECT_EQ(codes(), (std::vector<std::string>{"A:Đã chọn"}));
    EXPECT_TRUE(reportedCodes().empty());
}

// A result the printer gives that the application has no words for still
// says what happened: the printer refused the label (the server was not
// asked), with its code.
TEST_F(QRCodeScreenTest, AnUnknownPrinterResultSaysThePrinterRefusedTheLabel) {
    open();
    add({found("A")});
    rememberPrinter();
    ASSERT_TRUE(driver.selectRow("tblQRCode", 0, 0));
    printer.setNextResult(-7);
    runJob([&] { return driver.tap("btnPrintAll"); });
    // A result with a known name shows that name, as -40 does in the test above; this one falls
    // back to a sentence containing the number.
    EXPECT_EQ(alertText(), "Thông Báo / Máy in từ chối in nhãn (mã -7).");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
}

TEST_F(QRCodeScreenTest, ARefusedReportIsSentAgainWhenTheScreenLoads) {
    // A code other than "0" in the envelope refuses the report, and its message is the text the
    // alert shows.
    backend.on("POST", kReportPath, FakeResponse::json(FakeBackend::envelope("2", "later")));
    open();
    add({found("A")});
    rememberPrinter();
    runJob([&] { return driver.tap("In A"); });
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(backend.waitForRequests(1));
    settle();
    // The label is out but the report was refused, so the row stays marked as printed, and that
    // mark makes the report due again.
    EXPECT_EQ(codes(), (std::vector<std::string>{"A:Đã in"}));
    // The refusal is said, as the job's last alert.
    EXPECT_EQ(alertText(), "Thông Báo / later");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_FALSE(Submission::isRunning());
    backend.on("POST", kReportPath, FakeResponse::json(FakeBackend::envelope("0", "")));
    // Takes the old screen down so that open() builds a new one, which can know the row from the
    // store alone.
    window->setRootViewController(nullptr);
    open();
    // The count includes the first, refused report, so 2 means one more was sent without a tap.
    ASSERT_TRUE(backend.waitForRequests(2));
    settle();
    EXPECT_EQ(reportedCodes(), (std::vector<std::string>{"A", "A"}));
    EXPECT_TRUE(codes().empty());
    EXPECT_TRUE(storedCodes().empty());
}

TEST_F(QRCodeScreenTest, ACodeOutsideLatin1IsRefusedForPrinting) {
    open();
    add({found("Cơ1")});
    ASSERT_TRUE(driver.tap("In Cơ1"));
    // The refusal appears although no printer has been searched for yet: the QR image is made
    // before the printer is needed.
    waitForAlert();
    EXPECT_EQ(alertText(), "Thông Báo / Mã code Cơ1 có ký tự không tạo được mã QR, không in được!");
    EXPECT_TRUE(printer.jobs().empty());
}

// Printing every chosen code when none makes a QR image: each refusal is
// the job's outcome, one alert at a time, and the job ends after the last.
TEST_F(QRCodeScreenTest, EveryChosenCodeWithoutAQRImageIsSaidInTurnAndTheJobEndsAfterTheLast) {
    open();
    add({found("Cơ1"), found("Cơ2")});
    ASSERT_TRUE(driver.selectRow("tblQRCode", 0, 0));
    ASSERT_TRUE(driver.selectRow("tblQRCode", 0, 1));
    ASSERT_TRUE(driver.tap("btnPrintAll"));
    for (const char* code : {"Cơ1", "Cơ2"}) {
        SCOPED_TRACE(code);
        waitForAlert();
        EXPECT_EQ(alertText(),
                  std::string("Thông Báo / Mã code ") + code + " có ký tự không tạo được mã QR, không in được!");
        auto top = UIApplication::sharedApplication().topMostViewController();
        // An alert presented by another alert would mean that two are stacked; here the second has
        // to wait for the answer to the first.
        EXPECT_FALSE(std::dynamic_pointer_cast<UIAlertController>(top->presentingViewController()))
            << "one alert at a time";
        EXPECT_TRUE(Submission::isRunning()) << "the job lasts until its last refusal is answered";
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
    }
    EXPECT_FALSE(driver.topAlert());
    // The job is released when the last refusal is answered, although nothing was printed.
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_TRUE(printer.jobs().empty());
}

// A job that prints some codes and leaves others out: the printer's answer
// comes first, then each code left out; the job holds the screen until the
// last was answered (answering a code left out never ends it mid-print).
TEST_F(QRCodeScreenTest, CodesLeftOutOfAPrintingJobAreSaidAfterThePrintersAnswer) {
    open();
    add({found("A"), found("Cơ1")});
    rememberPrinter();
    ASSERT_TRUE(driver.selectRow("tblQRCode", 0, 0));
    ASSERT_TRUE(driver.selectRow("tblQRCode", 0, 1));
    runJob([&] { return driver.tap("btnPrintAll"); });
    // Two codes were chosen, but the one without a QR image never reaches the printer.
    EXPECT_EQ(printer.jobs().size(), 1u);
    for (const char* expected :
         {"Thông Báo / Hoàn thành!", "Thông Báo / Mã code Cơ1 có ký tự không tạo được mã QR, không in được!"}) {
        SCOPED_TRACE(expected);
        waitForAlert();
        EXPECT_EQ(alertText(), expected);
        EXPECT_TRUE(Submission::isRunning()) << "the job lasts until its last alert is answered";
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
    }
    ASSERT_TRUE(backend.waitForRequests(1));
    settle();
    // Answers what is still to come, here the report's outcome, because the job ends after its
    // last alert.
    while (driver.topAlert()) {
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
    }
    EXPECT_FALSE(Submission::isRunning());
}

// "Print all" of every chosen code, as the printer and the service answer:
// only the codes whose labels came out are marked, reported and taken out;
// a code left out stays chosen with its reason. The job's alerts come one
// after another (the result, the codes left out, each report's outcome in
// the order the reports went) and the job holds the screen until the last
// is answered.
struct PrintAllCase {
    const char* name;
    std::vector<std::string> codes;  // added, every one chosen
    // Applies to one label; the labels after it are printed with result 0.
    int firstLabel;                  // the printer's answer to the first label
    // The reports the service refuses, by their order of arrival.
    std::vector<int> refusedArrivals;
    std::vector<int> printerGot;  // each label the printer was given: its result
    // The rows once the result shows.
    std::vector<std::string> rowsAtResult;
    std::vector<std::string> reported;  // the codes reported, in any order
    // The alerts in order; "report X" is X's report outcome: accepted, or
    // the refusal's text when its report got a refusal (two refusals alike
    // are two alerts).
    std::vector<std::string> alerts;
    // The list and the store once the last alert was answered; "refused"
    // stands for the one code whose report was refused.
    std::vector<std::string> listAfter;
    // Differs from the list for a code left chosen: the choice is not stored, so "Đã chọn" on
    // screen is "Chưa in" here.
    std::vector<std::string> storedAfter;
    // GoogleTest finds this function and prints the case by its name instead of as raw bytes.
    friend void PrintTo(const PrintAllCase& c, std::ostream* out) { *out << c.name; }
};

const std::string kNoQRImage = "Mã code Cơ1 có ký tự không tạo được mã QR, không in được!";
// Serves both as the text the service sends with a refusal and as the text the alert must show.
const std::string kReportRefused = "Mã code chưa được ghi nhận, vui lòng thử lại.";

class QRPrintAllTableTest : public QRCodeScreenTest, public ::testing::WithParamInterface<PrintAllCase> {};

TEST_P(QRPrintAllTableTest, OnlyWhatThePrinterPrintedIsMarkedReportedAndTakenOut) {
    const auto& c = GetParam();
    // Refusals are given by arrival number, counted from 0, because the test cannot know in
    // advance which code's report arrives first.
    auto refusedAt = [&](int arrival) {
        return std::find(c.refusedArrivals.begin(), c.refusedArrivals.end(), arrival) != c.refusedArrivals.end();
    };
    // One answer per chosen code, used in order of arrival: the refused arrivals {1} make the
    // first report accepted and the second refused.
    std::vector<FakeResponse> answers;
    for (int n = 0; n < static_cast<int>(c.codes.size()); ++n)
        answers.push_back(refusedAt(n) ? FakeResponse::json(FakeBackend::envelope("2", kReportRefused))
                                       : FakeResponse::json(FakeBackend::envelope("0", "")));
    backend.on("POST", kReportPath, answers);
    open();
    std::vector<std::shared_ptr<QRCodeSearchRecord>> list;
    for (const auto& code : c.codes) list.push_back(found(code));
    // Kind and cable type differ from add()'s defaults, so the bodies checked at the end must
    // carry values from the rows.
    add(list, "cable", "4");
    rememberPrinter();
    for (size_t row = 0; row < c.codes.size(); ++row) ASSERT_TRUE(driver.selectRow("tblQRCode", 0, static_cast<int>(row)));
    // Set after the printer was remembered and just before the job, so that it meets the first
    // label of this job.
    printer.setNextResult(c.firstLabel);
    runJob([&] { return driver.tap("btnPrintAll"); });

    std::vector<int> got;
    for (const auto& job : printer.jobs()) got.push_back(job.result);
    EXPECT_EQ(got, c.printerGot) << "what the printer got";
    EXPECT_EQ(codes(), c.rowsAtResult) << "the rows once the result shows";

    // The alerts in turn: the reports go on the result's "OK".
    std::vector<std::string> refused;
    // Turns a table entry into real text: "report B" becomes the refusal if B's report was
    // refused, and otherwise the confirmation naming B. "refused" becomes the code when exactly
    // one was refused, and other text passes unchanged.
    auto resolve = [&](const std::string& text) {
        if (text.rfind("report ", 0) == 0) {
            std::string code = text.substr(7);
            return std::find(refused.begin(), refused.end(), code) != refused.end()
                       ? kReportRefused
                       : "Đã cập nhật thông tin mã code " + code + " thành công";
        }
        return text == "refused" && refused.size() == 1 ? refused.front() : text;
    };
    for (size_t i = 0; i < c.alerts.size(); ++i) {
        SCOPED_TRACE("alert " + std::to_string(i) + ": " + c.alerts[i]);
        ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }, 10));
        // Pressing "OK" on alert 0 sent the reports. Their bodies must be read before alert 1 is
        // compared, since resolve() needs to know which codes were refused.
        if (i == 1 && !c.reported.empty()) {
            // Every report has been answered; the one the service refused is known.
            ASSERT_TRUE(backend.waitForRequests(c.reported.size()));
            settle();
            auto requests = backend.requestsTo("POST", kReportPath);
            for (int arrival : c.refusedArrivals)
                if (static_cast<size_t>(arrival) < requests.size())
                    refused.push_back(
                        nlohmann::json::parse(requests[static_cast<size_t>(arrival)].body).value("code", ""));
        }
        EXPECT_EQ(alertText(), "Thông Báo / " + resolve(c.alerts[i]));
        auto top = UIApplication::sharedApplication().topMostViewController();
        EXPECT_FALSE(std::dynamic_pointer_cast<UIAlertController>(top->presentingViewController()))
            << "one alert at a time";
        EXPECT_TRUE(Submission::isRunning()) << "the job lasts until its last alert is answered";
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
    }
    EXPECT_FALSE(driver.topAlert()) << "nothing more is said";
    EXPECT_FALSE(Submission::isRunning()) << "the job ended with its last alert";

    std::vector<nlohmann::json> bodies;
    for (const auto& request : backend.requestsTo("POST", kReportPath))
        bodies.push_back(nlohmann::json::parse(request.body));
    // Reports arrive in no fixed order, so the bodies are sorted by code to match the table.
    std::sort(bodies.begin(), bodies.end(),
              [](const auto& a, const auto& b) { return a.value("code", "") < b.value("code", ""); });
    std::vector<nlohmann::json> expected;
    // The copy count is "1" here because the case leaves the number of copies at its default.
    for (const auto& code : c.reported)
        expected.push_back({{"code", code}, {"copyNum", "1"}, {"type", "cable"}, {"cabType", "4"}});
    EXPECT_EQ(bodies, expected) << "the reports sent";
    std::vector<std::string> listAfter, storedAfter;
    // Resolves the part before the colon and keeps the status: if B's report was refused,
    // "refused:Đã in" becomes "B:Đã in".
    for (const auto& row : c.listAfter) listAfter.push_back(resolve(row.substr(0, row.find(':'))) + row.substr(row.find(':')));
    for (const auto& row : c.storedAfter)
        storedAfter.push_back(resolve(row.substr(0, row.find(':'))) + row.substr(row.find(':')));
    EXPECT_EQ(codes(), listAfter);
    EXPECT_EQ(storedCodes(), storedAfter);
}

// In the case with a label refused mid-job, A gets ERROR_COVER_OPEN_ and B gets 0. The result
// alert is the error, B alone is marked and reported, and A stays chosen in the list and "Chưa in"
// in the store. Where two codes are reported, their outcomes appear in reverse list order. The
// last argument turns each case name into a name for the test.
INSTANTIATE_TEST_SUITE_P(
    Cases, QRPrintAllTableTest,
    ::testing::Values(
        PrintAllCase{"all printed",
                     {"A", "B"},
                     0,
                     {},
                     {0, 0},
                     {"A:Đã in", "B:Đã in"},
                     {"A", "B"},
                     {"Hoàn thành!", "report B", "report A"},
                     {},
                     {}},
        PrintAllCase{"a code left out without a QR image",
                     {"A", "Cơ1"},
                     0,
                     {},
                     {0},
                     {"A:Đã in", "Cơ1:Đã chọn"},
                     {"A"},
                     {"Hoàn thành!", kNoQRImage, "report A"},
                     {"Cơ1:Đã chọn"},
                     {"Cơ1:Chưa in"}},
        PrintAllCase{"a label refused mid-job, the next printed",
                     {"A", "B"},
                     ERROR_COVER_OPEN_,
                     {},
                     {ERROR_COVER_OPEN_, 0},
                     {"A:Đã chọn", "B:Đã in"},
                     {"B"},
                     {"ERROR_COVER_OPEN_", "report B"},
                     {"A:Đã chọn"},
                     {"A:Chưa in"}},
        PrintAllCase{"a report refused by the service",
                     {"A", "B"},
                     0,
                     {1},
                     {0, 0},
                     {"A:Đã in", "B:Đã in"},
                     {"A", "B"},
                     {"Hoàn thành!", "report B", "report A"},
                     {"refused:Đã in"},
                     {"refused:Đã in"}},
        PrintAllCase{"two reports refused alike",
                     {"A", "B"},
                     0,
                     {0, 1},
                     {0, 0},
                     {"A:Đã in", "B:Đã in"},
                     {"A", "B"},
                     {"Hoàn thành!", "report B", "report A"},
                     {"A:Đã in", "B:Đã in"},
                     {"A:Đã in", "B:Đã in"}}),
    [](const ::testing::TestParamInfo<PrintAllCase>& info) { return testenv::caseName(info.param.name); });

// A print of several copies that the printer answers only once they are all
// out, after more than a status question's wait on the device's clock: the
// label counts as printed and is reported.
TEST_F(QRCodeScreenTest, ASlowPrintOfSeveralCopiesIsPrintedMarkedAndReported) {
    NSUserDefaults::standardUserDefaults().setString(PrintKeys::kNumberOfPaper, "3");
    open();
    add({found("A")});
    rememberPrinter();
    // Three copies at 2.5 s each keep the printer busy for 7.5 s before it answers.
    printer.setSecondsPerCopy(2.5);
    ASSERT_TRUE(driver.tap("In A"));
    // The clock may move only once the label is at the printer; moved earlier, the time would pass
    // before the print began.
    ASSERT_TRUE(testenv::pumpUntil([&] { return printer.printsUnderWay() == 1; }, 10)) << "the printer has the label";
    // The three copies are out 7.5 s later.
    Clock::advance(8);
    // The job was already started by the tap above, so the start step does nothing and runJob just
    // waits for the result.
    runJob([] { return DriverResult::success(); });
    EXPECT_EQ(alertText(), "Thông Báo / Hoàn thành!");
    ASSERT_EQ(printer.jobs().size(), 1u);
    EXPECT_EQ(printer.jobs()[0].copies, 3);
    EXPECT_EQ(codes(), (std::vector<std::string>{"A:Đã in"}));
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    ASSERT_TRUE(backend.waitForRequests(1));
    settle();
    EXPECT_EQ(nlohmann::json::parse(backend.requestsTo("POST", kReportPath).at(0).body),
              (nlohmann::json{{"code", "A"}, {"copyNum", "3"}, {"type", "object"}, {"cabType", "2"}}));
    EXPECT_EQ(alertText(), "Thông Báo / Đã cập nhật thông tin mã code A thành công");
    EXPECT_TRUE(Submission::isRunning()) << "the report's outcome is the job's";
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_TRUE(codes().empty());
    EXPECT_TRUE(storedCodes().empty());
}

TEST_F(QRCodeScreenTest, TheSettingsPopupWritesEachChangeAtOnce) {
    // Close to the upper limit, so a single press reaches it and a second one shows that it holds.
    NSUserDefaults::standardUserDefaults().setString(PrintKeys::kNumberOfPaper, "9");
    open();
    ASSERT_TRUE(driver.tap("btnSetting"));
    settle();
    auto popup = screen->brSettingVC();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->lblNumberOfPaper()->text(), "Bản sao 9");
    EXPECT_EQ(popup->stepper_nCopy()->value(), 9);
    // The popup has no save step: the setting and the label have changed as soon as the press
    // returns.
    ASSERT_TRUE(popup->stepper_nCopy()->simulateIncrement());
    EXPECT_EQ(setting(PrintKeys::kNumberOfPaper), "10");
    EXPECT_EQ(popup->lblNumberOfPaper()->text(), "Bản sao 10");
    // The stepper stops at 10 and at 1.
    ASSERT_TRUE(popup->stepper_nCopy()->simulateIncrement());
    EXPECT_EQ(popup->stepper_nCopy()->value(), 10);
    EXPECT_EQ(setting(PrintKeys::kNumberOfPaper), "10");
    // Nine presses lead from 10 to 1; the other three show that it stays there.
    for (int press = 0; press < 12; ++press) ASSERT_TRUE(popup->stepper_nCopy()->simulateDecrement());
    EXPECT_EQ(popup->stepper_nCopy()->value(), 1);
    EXPECT_EQ(setting(PrintKeys::kNumberOfPaper), "1");
    ASSERT_TRUE(driver.setSwitch("switchAutoCut", false));
    ASSERT_TRUE(driver.setSwitch("switchHighResolution", false));
    EXPECT_EQ(setting(PrintKeys::kAutoCut), "0");
    // Switching high resolution off stores "2" in place of the default quality of 4.
    EXPECT_EQ(setting(PrintKeys::kQuality), "2");
    ASSERT_TRUE(driver.tap("btnChoosePaperSize"));
    settle();
    auto sheet = std::dynamic_pointer_cast<UIAlertController>(UIApplication::sharedApplication().topMostViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(driver.topAlert()->buttons, (std::vector<std::string>{"Cancel", "12mm", "18mm", "24mm"}));
    // "Cancel" writes nothing.
    ASSERT_TRUE(driver.pressAlertButton("Cancel"));
    settle();
    EXPECT_EQ(setting(PrintKeys::kPaperSize), "18mm");
    ASSERT_TRUE(driver.tap("btnChoosePaperSize"));
    settle();
    // The sheet is fetched again because cancelling closed the first one.
    sheet = std::dynamic_pointer_cast<UIAlertController>(UIApplication::sharedApplication().topMostViewController());
    ASSERT_TRUE(sheet);
    std::vector<std::string> green;
    // An action with a title colour marks the size in force. It is still "18mm", as cancelling
    // kept the setting.
    for (const auto& action : sheet->actions())
        if (action->titleTextColor()) green.push_back(action->title());
    EXPECT_EQ(green, (std::vector<std::string>{"18mm"}));
    ASSERT_TRUE(driver.pressAlertButton("24mm"));
    settle();
    EXPECT_EQ(setting(PrintKeys::kPaperSize), "24mm");
    EXPECT_EQ(popup->lblPaperSize()->text(), "24mm");
}

// A print job while the printer is slow to take it: the printer is the
// scripted back end, whose print request is held until released.
class QRPrintSubmissionTest : public QRCodeScreenTest {
protected:
    void SetUp() override {
        // The base has to run first, because it stores the simulator's address, which the last
        // line here overwrites.
        QRCodeScreenTest::SetUp();
        backend.on("GET", "/status", FakeResponse::json(R"({"model": "Brother PT-E550W"})"));
        backend.on("POST", "/print", FakeResponse::json(R"({"code": 0})"));
        Settings::set(SettingKey::labelPrinterAddresses, "127.0.0.1:" + std::to_string(backend.port()));
    }
    // The label list in the centre of the side-menu container.
    void openInContainer() {
        open();
        // Moves the navigation controller that open() created under the side menu; the submission
        // checks work on that container.
        container = testenv::putInSideMenu(*window, screen->navigationController());
        settle();
    }
    // A start of a print job goes through a worker thread before anything
    // reaches the printer: once that hop came back and ran, a job it began
    // has asked the printer's status and is on the job queue.
    void letAStartRun() {
        // The order matters: the worker queues go idle first, and then the main queue runs what
        // they posted back to it.
        ASSERT_TRUE(testenv::pumpUntil(workerQueuesIdle, 30));
        testenv::drain();
    }
    // The jobs the printer was given: each print is one request to it, made
    // on the job's own thread, so it counts once the job queue is done.
    size_t printerJobs() {
        screen->waitForPrintJob();
        settle();
        return backend.requestsTo("POST", "/print").size();
    }
    std::shared_ptr<SideMenuContainer> container;
};

TEST_F(QRPrintSubmissionTest, APrintJobIsOneSubmissionUntilItsResultIsRead) {
    // Refused from the start, so that the printed label's report later gives the job a second
    // outcome.
    backend.on("POST", kReportPath, FakeResponse::json(FakeBackend::envelope("2", "later")));
    openInContainer();
    add({found("A"), found("B")});
    rememberPrinter();

    // The printer takes the request but answers with the cover-open code, so the first job ends in
    // a failure.
    backend.on("POST", "/print", FakeResponse::json(R"({"code": -40})"));
    testenv::SubmissionRow one;
    one.name = "one code, the cover open";
    // The shared check holds this request open, which leaves time to try a second start while the
    // first is under way.
    one.heldPath = "/print";
    one.send = [&] { ASSERT_TRUE(driver.tap("In A")); };
    // Calls the screen's method directly, so the attempt does not depend on a tap getting through.
    // Waiting for the worker gives a wrongly started second job time to show up in the count.
    one.sendAgain = [&] {
        screen->printQRCodeImage(0);
        letAStartRun();
    };
    one.outcome = "ERROR_COVER_OPEN_";
    one.afterOutcome = [&] {
        EXPECT_EQ(printerJobs(), 1u) << "the printer got one job";
        EXPECT_EQ(printer.jobs().size(), 0u);
        EXPECT_TRUE(reportedCodes().empty()) << "nothing printed, nothing reported";
        EXPECT_EQ(codes(), (std::vector<std::string>{"A:Chưa in", "B:Chưa in"}));
    };
    // Runs the row from the held request to the answered outcome, and then the checks given in
    // afterOutcome.
    testenv::expectOneSubmission({backend, driver, *container}, one);
    // Back from the notification the held banner opened.
    container->dismissViewControllerAnimated(false);
    settle();

    // Printed: the report follows the answered result within the job, and
    // its outcome (the service refused it) is the job's last alert.
    backend.on("POST", "/print", FakeResponse::json(R"({"code": 0})"));
    // Two outcomes are expected in turn: the printer's success, and then the service's refusal
    // once the report has been sent.
    testenv::expectOutcomesInTurn({backend, driver, *container}, "/print",
                                  [&] { ASSERT_TRUE(driver.tap("In A")); }, {{"Hoàn thành!", ""}, {"later", ""}});
    // One from the failed job and one from this one.
    EXPECT_EQ(printerJobs(), 2u) << "the printer got one job more";
    EXPECT_EQ(reportedCodes(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(codes(), (std::vector<std::string>{"A:Đã in", "B:Chưa in"})) << "refused, the report is due again";
    container->dismissViewControllerAnimated(false);
    settle();

    backend.on("POST", "/print", FakeResponse::json(R"({"code": -40})"));
    {
        // Chooses B alone. A stays "Đã in" and is not printed a second time by the job below.
        auto chosen = driver.selectRow("tblQRCode", 0, 1);
        ASSERT_TRUE(chosen) << chosen.message;
    }
    testenv::SubmissionRow all;
    all.name = "every chosen code, the cover open";
    all.heldPath = "/print";
    all.send = [&] { ASSERT_TRUE(driver.tap("btnPrintAll")); };
    // As with the single code, the second start bypasses the button and is given time to reach the
    // printer if it could.
    all.sendAgain = [&] {
        screen->btnPrintAll_touchUpInside();
        letAStartRun();
    };
    all.outcome = "ERROR_COVER_OPEN_";
    all.afterOutcome = [&] {
        EXPECT_EQ(printerJobs(), 3u) << "the printer got one job more";
        EXPECT_EQ(codes(), (std::vector<std::string>{"A:Đã in", "B:Đã chọn"})) << "a failed print changes nothing";
        // Still the one report from the earlier success; the failed job adds none.
        EXPECT_EQ(reportedCodes(), (std::vector<std::string>{"A"}));
    };
    testenv::expectOneSubmission({backend, driver, *container}, all);
}

// Printing every chosen code with none chosen stops before anything went:
// the stop is the job's outcome, so a banner tapped meanwhile waits until it
// was answered.
TEST_F(QRPrintSubmissionTest, PrintingAllWithNothingChosenEndsWhenItsStopIsAnswered) {
    openInContainer();
    add({found("A")});
    rememberPrinter();
    testenv::TappedBanner banner;
    ASSERT_TRUE(driver.tap("btnPrintAll"));
    // Tapped right after the job was started and before its message is awaited, so the banner
    // meets a submission that is still running.
    banner.tap("n-held");
    waitForAlert();
    EXPECT_EQ(alertText(), "Thông Báo / Vui lòng chọn qrcode cần in!");
    EXPECT_TRUE(Submission::isRunning()) << "the stop is the job's outcome";
    EXPECT_TRUE(banner.opened().empty()) << "the banner waits for the stop to be answered";
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_FALSE(Submission::isRunning());
    // Opening may take a few turns of the main loop after the answer, hence the pump instead of a
    // direct check.
    EXPECT_TRUE(testenv::pumpUntil([&] { return !banner.opened().empty(); })) << "the held banner opens";
    EXPECT_TRUE(backend.requestsTo("POST", "/print").empty()) << "nothing went to the printer";
    EXPECT_EQ(codes(), (std::vector<std::string>{"A:Chưa in"}));
}

TEST_F(QRPrintSubmissionTest, AJobThatCannotReachThePrinterSaysSoAndEnds) {
    openInContainer();
    add({found("A")});
    // Must come before the status answers are replaced below, since the search asks for the status
    // too.
    rememberPrinter();
    // The printer answers the screen's check, then stops answering.
    backend.on("GET", "/status",
               std::vector<FakeResponse>{FakeResponse::json(R"({"model": "Brother PT-E550W"})"),
                                         FakeResponse::withStatus(503)});
    ASSERT_TRUE(driver.tap("In A"));
    // Written out instead of calling runJob, but with the same order: alert first, then the end of
    // the job's thread.
    ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }, 10));
    screen->waitForPrintJob();
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Chưa kết nối máy in. Vui lòng thiết lập trong cài đặt!");
    EXPECT_TRUE(Submission::isRunning()) << "until the message is answered";
    // The second status question failed, so the label was not sent.
    EXPECT_TRUE(backend.requestsTo("POST", "/print").empty());
    // Answering the message ends the job and clears the progress overlay, and the row keeps its
    // unprinted status.
    ASSERT_TRUE(driver.pressAlertButton("Cancel"));
    settle();
    EXPECT_FALSE(Submission::isRunning());
    EXPECT_FALSE(testenv::progressOverlayShown());
    EXPECT_EQ(codes(), (std::vector<std::string>{"A:Chưa in"}));
}
