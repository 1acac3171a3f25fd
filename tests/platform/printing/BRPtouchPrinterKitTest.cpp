// The label printer SDK stand-in against the fake printers: discovery over
// the device's clock, readiness, printing with copies, result codes, the
// printer's status and the transfer messages.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/printing/BRPtouchPrinterKit.h"
#include "platform/printing/LabelPrinterSimulator.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Copies the printer list at the moment the search reports its end, so the test sees what a
// delegate would see then. The count also reveals a search that finishes twice.
class SearchRecorder : public BRPtouchNetworkDelegate {
public:
    void didFinishSearch(const std::shared_ptr<BRPtouchNetworkManager>& manager) override {
        ++finished;
        found = manager->getPrinterNetInfo();
    }
    int finished = 0;
    std::vector<std::shared_ptr<BRPtouchDeviceInfo>> found;
};

// Runs two simulated printers of different models. `printer` is given no model name and answers as
// "Brother PT-E550W", the model the tests ask for; `other` is the wrong model to be told apart
// from it.
class PrinterKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(printer.start(&why)) << why;
        ASSERT_TRUE(other.start(&why)) << why;
    }
    // The provider is static and outlives a test, while the search test's lambda holds references
    // to its locals. Clearing it here keeps a later test from calling into a finished one.
    void TearDown() override { BRPtouchNetworkManager::setAddressProvider(nullptr); }
    std::string writePdf(const std::string& content) {
        // One fixed path, so each call overwrites the last label; print it before writing the
        // next. The unnamed stream is closed at the end of its statement, which puts the content
        // on disk before the path is returned.
        std::string path = DevicePaths::temporaryDirectory() + "/label.pdf";
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    LabelPrinterSimulator printer{DevicePaths::dataRoot() + "/sink"};
    LabelPrinterSimulator other{DevicePaths::dataRoot() + "/sink-other", "Brother QL-820NWB"};
};

}  // namespace

TEST_F(PrinterKitTest, ASearchFindsThePrintersOfTheModelWhenItsSecondsHavePassed) {
    // An address with no listener, placed first in the list, so the search has to get past a dead
    // entry to reach the real printers.
    std::string gone = "127.0.0.1:" + std::to_string(FakeBackend::unusedPort());
    BRPtouchNetworkManager::setAddressProvider(
        [&] { return std::vector<std::string>{gone, other.address(), printer.address()}; });
    auto recorder = std::make_shared<SearchRecorder>();
    auto manager = std::make_shared<BRPtouchNetworkManager>();
    manager->setDelegate(recorder);
    manager->setIsEnableIPv6Search(true);
    manager->setPrinterName("Brother PT-E550W");
    ASSERT_TRUE(manager->startSearch(5));
    // A second search is refused while the first is still running.
    EXPECT_FALSE(manager->startSearch(5));
    // 4.9 s of the 5 s have passed, so nothing may be reported yet; the further 0.2 s makes 5.1 s
    // and ends the search.
    Clock::advance(4.9);
    testenv::drain();
    EXPECT_EQ(recorder->finished, 0);
    Clock::advance(0.2);
    testenv::pumpUntil([&] { return recorder->finished > 0; });
    ASSERT_EQ(recorder->finished, 1);
    ASSERT_EQ(recorder->found.size(), 1u);
    EXPECT_EQ(recorder->found[0]->strModelName, "Brother PT-E550W");
    EXPECT_EQ(recorder->found[0]->strIPAddress, printer.address());
}

TEST_F(PrinterKitTest, APrinterKeepsEachLabelWithItsCopiesAndAnswersTheScriptedCode) {
    auto ptp = BRPtouchPrinter::initWithPrinterName("Brother PT-E550W", CONNECTION_TYPE::WLAN);
    ptp->setIPAddress(printer.address());
    ASSERT_TRUE(ptp->isPrinterReady());
    ASSERT_TRUE(ptp->startCommunication());
    // Each message as "<notification>: <Message>".
    std::vector<std::string> messages;
    // Both observers append to the same vector, which preserves the order across the two
    // notification names. They hold a reference to it, so they are removed before the messages are
    // compared.
    auto listen = [&](const char* name) {
        return NSNotificationCenter::defaultCenter().addObserverForName(name, [&messages, name](const NSNotification& note) {
            messages.push_back(std::string(name) + ": " + note.userInfo.at(BRMessageKey));
        });
    };
    auto token = listen(BRWLanConnectBytesWrittenNotification);
    auto kitToken = listen(BRPtouchPrinterKitMessageNotification);
    EXPECT_EQ(ptp->printPDFAtPath(writePdf("%PDF-first"), {}, 2), 0);
    // Scripted between the two prints, so the first label succeeds and the second gets the error.
    printer.setNextResult(ERROR_COVER_OPEN_);
    EXPECT_EQ(ptp->printPDFAtPath(writePdf("%PDF-second"), {}, 1), ERROR_COVER_OPEN_);
    NSNotificationCenter::defaultCenter().removeObserver(token);
    NSNotificationCenter::defaultCenter().removeObserver(kitToken);
    auto jobs = printer.jobs();
    ASSERT_EQ(jobs.size(), 2u);
    // Two copies are one job with a count, not two jobs.
    EXPECT_EQ(jobs[0].copies, 2);
    EXPECT_EQ(jobs[0].result, 0);
    std::ifstream kept(jobs[0].file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "%PDF-first");
    EXPECT_EQ(jobs[1].result, ERROR_COVER_OPEN_);
    // A failed job is still listed with its code, but no label file is kept for it.
    EXPECT_TRUE(jobs[1].file.empty());
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "BRWLanConnectBytesWrittenNotification: MESSAGE_START_SEND_DATA",
                            "BRWLanConnectBytesWrittenNotification: MESSAGE_END_SEND_DATA",
                            "BRWLanConnectBytesWrittenNotification: MESSAGE_START_SEND_DATA",
                            "BRPtouchPrinterKitMessageNotification: MESSAGE_PRINT_ERROR",
                        }));
}

TEST_F(PrinterKitTest, ReadinessAndStatusFollowThePrinter) {
    printer.setBattery(3, 4, 1);
    auto ptp = BRPtouchPrinter::initWithPrinterName("Brother PT-E550W", CONNECTION_TYPE::WLAN);
    ptp->setIPAddress(printer.address());
    BRPtouchPrinterStatus status;
    // Here a result other than 0 means success, the reverse of printPDFAtPath, where 0 is success.
    ASSERT_NE(ptp->getStatus(status), 0);
    EXPECT_EQ(status.batteryResidualQuantityLevel(), 3);
    EXPECT_EQ(status.maxOfBatteryResidualQuantityLevel(), 4);
    EXPECT_EQ(status.isACConnected(), 1);
    // Another model at the address, a printer switched off, and the other
    // interfaces are never ready.
    auto wrongModel = BRPtouchPrinter::initWithPrinterName("Brother PT-E550W", CONNECTION_TYPE::WLAN);
    wrongModel->setIPAddress(other.address());
    EXPECT_FALSE(wrongModel->isPrinterReady());
    EXPECT_FALSE(BRPtouchPrinter::initWithPrinterName("Brother PT-E550W", CONNECTION_TYPE::BLUETOOTH)->isPrinterReady());
    // The same `ptp` answered a moment ago, so readiness has to be asked of the printer anew and
    // not remembered.
    printer.setReady(false);
    EXPECT_FALSE(ptp->isPrinterReady());
    EXPECT_FALSE(ptp->startCommunication());
    EXPECT_EQ(ptp->getStatus(status), 0);
    EXPECT_EQ(ptp->printPDFAtPath(writePdf("%PDF"), {}, 1), ERROR_COMMUNICATION_ERROR_);
}
