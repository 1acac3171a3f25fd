// The map popups that send under their own overlay (the TD update, a port's
// and a core's status), each as one submission while its answer is slow.
#include <gtest/gtest.h>

#include "map/InfoCoreRouteCableViewController.h"
#include "tests/map/PopupTestSupport.h"
#include "tests/support/SubmissionChecks.h"

namespace {

class PopupSubmissionTest : public PopupTest {
protected:
    testenv::SubmissionStage stage() {
        auto root = UIApplication::sharedApplication().keyWindow()->rootViewController();
        container = std::dynamic_pointer_cast<SideMenuContainer>(root);
        EXPECT_TRUE(container);
        return {backend, driver, *container};
    }
    // The TD update form filled and a new position confirmed.
    std::shared_ptr<UpdateInfoPONViewController> tdFormReady() {
        answer("BTNV_GetInfoTapDiem/", "0", "",
               R"({"address":"12 Hàng Bài","idTru":"HKM/14","addressTru":"Trước số 12","latlng":"<null>"})");
        openers->bookPortPonVC("HNI/TD/1", "2", 21.0287, 105.8523, 1, 2, host);
        auto update = openers->updateInfoPonVC();
        EXPECT_TRUE(waitUntil([&] { return update->currentBTNV_TDRecord() != nullptr; }));
        driver.tableRowTexts("tbViewUpdateInfo");
        EXPECT_TRUE(driver.tap("tdGPShtLbl"));
        EXPECT_TRUE(update->mapView_()->simulatePan(CLLocationCoordinate2D{21.5, 105.5}));
        EXPECT_TRUE(waitUntil([&] { return update->pin()->position() == CLLocationCoordinate2D{21.5, 105.5}; }));
        EXPECT_TRUE(driver.tap("Cập nhật vị trí"));
        return update;
    }

    // A status chosen in the popup is sent; the popup leaves once its
    // answer was read.
    void expectStatusSubmission(const std::shared_ptr<InfoPonUpdateStatusViewController>& status,
                                const std::string& held, const std::string& outcome) {
        ASSERT_TRUE(status);
        testenv::SubmissionRow row;
        row.name = status->updateType();
        row.heldPath = held;
        row.send = [&] { ASSERT_TRUE(driver.selectRow("tbv_portList", 0, 1)); };
        row.sendAgain = [&] { status->didSelectRowAtIndexPath(status->tableView(), NSIndexPath{0, 2}); };
        row.outcome = outcome;
        row.afterOutcome = [&] { EXPECT_FALSE(PopupPresenter::isShown(status)) << "it leaves after the answer"; };
        testenv::expectOneSubmission(stage(), row);
    }

    std::shared_ptr<SideMenuContainer> container;
};

}  // namespace

TEST_F(PopupSubmissionTest, TheTdUpdateFailingWithStatus500IsShownAndTheFormIsKept) {
    backend.on("POST", op("BTNV_UpdateInfoTapDiem"), FakeResponse::withStatus(500));
    auto update = tdFormReady();
    testenv::SubmissionRow row;
    row.name = "TD update";
    row.heldPath = op("BTNV_UpdateInfoTapDiem");
    row.send = [&] { ASSERT_TRUE(driver.tap("updateBtn")); };
    row.sendAgain = [&] { update->updateBtn_touchUpInside(); };
    row.outcome = NSError::errorWithDomain(HTTPErrorDomain, 500).localizedDescription();
    row.afterOutcome = [&] {
        EXPECT_TRUE(PopupPresenter::isShown(update)) << "the popup stays";
        EXPECT_FALSE(update->hud());
        ASSERT_TRUE(update->cell());
        EXPECT_EQ(update->cell()->dctdTxt()->text(), "12 Hàng Bài");
        EXPECT_EQ(update->cell()->tdGPShtLbl()->text(), "21.500000,105.500000");
    };
    testenv::expectOneSubmission(stage(), row);
}

TEST_F(PopupSubmissionTest, TheTdUpdateAcceptedClosesThePopupOnlyOnceTheAnswerWasRead) {
    backend.on("POST", op("BTNV_UpdateInfoTapDiem"), FakeResponse::json(FakeBackend::envelope("0", "Cập nhật thành công.")));
    auto update = tdFormReady();
    testenv::SubmissionRow row;
    row.name = "TD update accepted";
    row.heldPath = op("BTNV_UpdateInfoTapDiem");
    row.send = [&] { ASSERT_TRUE(driver.tap("updateBtn")); };
    row.sendAgain = [&] { update->updateBtn_touchUpInside(); };
    row.outcome = "Cập nhật thành công.";
    row.afterOutcome = [&] { EXPECT_FALSE(PopupPresenter::isShown(update)); };
    testenv::expectOneSubmission(stage(), row);
}

TEST_F(PopupSubmissionTest, ACoresStatusIsOneSubmission) {
    backend.on("POST", op("UpdateStatusCoreCable"), FakeResponse::json(FakeBackend::envelope("1", "Core không tồn tại.")));
    answer("GetCoreCableInfo/", "0", "", R"([{"CoreID":"901","Core":"1"},{"CoreID":"902","Core":"2"}])");
    auto cores = ScreenFactory::loadNibAs<InfoCoreRouteCableViewController>("InfoCoreRouteCableViewController");
    cores->setInputId("55");
    cores->setType("1");
    cores->setUpdateType("updateStatusCore");
    host->presentPopupViewController(cores, PopupViewAnimationSlideBottomTop);
    ASSERT_TRUE(waitUntil([&] { return cores->arrayCore().has_value(); }));
    ASSERT_TRUE(driver.selectRow("tbv_core", 0, 1));
    expectStatusSubmission(cores->infoCorePonUpdate(), op("UpdateStatusCoreCable"), "Core không tồn tại.");
}

TEST_F(PopupSubmissionTest, APortsStatusIsOneSubmission) {
    backend.on("POST", op("UpdateStatusPortTD"), FakeResponse::json(FakeBackend::envelope("1", "Port đang có hợp đồng.")));
    expectStatusSubmission(openPortStatus(), op("UpdateStatusPortTD"), "Port đang có hợp đồng.");
}
