// The port screens the object popup leads to, through their openers: port
// list and status (and a core's status), ADSL and PON booking with the
// picker, the TD update with its position picker, the uplink.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Dispatch.h"
#include "platform/ui/Device.h"
#include "tests/map/PopupTestSupport.h"
#include "tests/support/SubmissionChecks.h"

namespace {

class PortScreensTest : public PopupTest {
protected:
    void answerPost(const std::string& operation, const std::string& code, const std::string& message) {
        backend.on("POST", op(operation), FakeResponse::json(FakeBackend::envelope(code, message)));
    }
    std::vector<RecordedRequest> posts(const std::string& operation) const {
        return backend.requestsTo("POST", op(operation));
    }
    void expectAlert(const std::string& message) {
        ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); })) << message;
        EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
        EXPECT_EQ(driver.topAlert()->message, message);
        closeAlerts();
    }
    // The ADSL form with a port and a branch chosen through the picker;
    // none when a step of it failed.
    std::shared_ptr<InfoBookPortADSLViewController> adslFormReady() {
        answer("GetListPortFreeReal_ADSL/", "0", "", R"([{"ID":"6203","Port":"3"}])");
        answer("GetBranchList", "0", "", R"([{"ID":"1","BranchName":"Chi nhánh Hoàn Kiếm"}])");
        std::shared_ptr<InfoBookPortADSLViewController> ready;
        [&] {
            openers->bookPortAdslVC("HNI/TD/9", "0", host);
            auto form = openers->infoBookPortAdslVC();
            ASSERT_TRUE(form);
            for (const char* list : {"btnPortList", "btnBranchList"}) {
                ASSERT_TRUE(driver.tap(list));
                auto picker = openers->infoPreBookPortVC();
                ASSERT_TRUE(waitUntil([&] { return picker && !picker->arrObjList().empty(); })) << list;
                ASSERT_TRUE(driver.selectRow("tbViewObjList", 0, 0)) << list;
                UIDriver::settle();
            }
            ready = form;
        }();
        return ready;
    }
};

}  // namespace

TEST_F(PortScreensTest, APortIsChosenFromItsListAndItsStatusSent) {
    auto status = openPortStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(operationPaths().front(), "GetListPortTD/HNI@TD@01/2");
    EXPECT_FALSE(PopupPresenter::isShown(openers->infoPortPonVC()));
    EXPECT_EQ(openers->infoPortPonVC()->lbl_TDName()->text(), "HNI/TD/01");
    EXPECT_EQ(status->inputId(), "5102");
    EXPECT_EQ(status->updateType(), "updateStatusPort");
    EXPECT_EQ(driver.tableRowTexts("tbv_portList"),
              (std::vector<std::string>{"Free", "Chết", "Suy hao cao", "Mất tín hiệu", "Hạ tầng", "Vu hồi"}));

    answerPost("UpdateStatusPortTD", "0", "Cập nhật thành công.");
    ASSERT_TRUE(driver.selectRow("tbv_portList", 0, 5));
    EXPECT_FALSE(driver.selectRow("tbv_portList", 0, 0)) << "the overlay holds taps until the answer";
    status->didSelectRowAtIndexPath(status->tableView(), {0, 0});
    expectAlert("Cập nhật thành công.");
    ASSERT_EQ(posts("UpdateStatusPortTD").size(), 1u);
    EXPECT_EQ(posts("UpdateStatusPortTD")[0].body, R"({"portID":"5102","Status":"10","CabType":"2"})");
    EXPECT_FALSE(PopupPresenter::isShown(status));
}

TEST_F(PortScreensTest, EveryStatusAnswerIsShownAndThePopupGoes) {
    // A message the answer left empty, gave as "(null)" or left out reads as
    // what its code says happened: a success, or the service's refusal with
    // its code. A port's popup and a core's read them alike.
    const std::string refused = "Dịch vụ từ chối yêu cầu (mã 2).";
    struct Case {
        const char* code;
        std::optional<std::string> message;  // none: the answer has no "Message"
        std::string shown;
    } cases[] = {
        {"1", "Port đang có hợp đồng.", "Port đang có hợp đồng."},
        {"0", "", Submission::kPlainSuccess},
        {"0", "(null)", Submission::kPlainSuccess},
        {"0", std::nullopt, Submission::kPlainSuccess},
        {"2", "", refused},
        {"2", "(null)", refused},
        {"2", std::nullopt, refused},
    };
    for (bool core : {false, true}) {
        const std::string operation = core ? "UpdateStatusCoreCable" : "UpdateStatusPortTD";
        for (const auto& c : cases) {
            SCOPED_TRACE(operation + " " + c.code + " / " + c.message.value_or("no message"));
            backend.on("POST", op(operation),
                       FakeResponse::json(c.message ? FakeBackend::envelope(c.code, *c.message)
                                                    : R"({"ResponseResult": {"ErrorCode": ")" + std::string(c.code) +
                                                          R"(", "Result": null}})"));
            std::shared_ptr<InfoPonUpdateStatusViewController> status;
            if (core) {
                auto cores = openCores(R"([{"CoreID":"901","Core":"1"}])");
                ASSERT_TRUE(driver.selectRow("tbv_core", 0, 0));
                status = cores->infoCorePonUpdate();
            } else {
                status = openPortStatus();
            }
            ASSERT_TRUE(status);
            ASSERT_TRUE(driver.selectRow("tbv_portList", 0, 1));
            expectAlert(c.shown);
            EXPECT_FALSE(PopupPresenter::isShown(status));
            for (const auto& shown : PopupPresenter::shownPopups()) PopupPresenter::dismiss(shown, 0);
            UIDriver::settle();
        }
    }
    for (NSInteger row = 0; row < 6; ++row)
        EXPECT_TRUE(InfoPonUpdateStatusViewController::statusCode(row).has_value());
    EXPECT_EQ(InfoPonUpdateStatusViewController::statusCode(0), "1");
    EXPECT_EQ(InfoPonUpdateStatusViewController::statusCode(6), std::nullopt);

    // A transport failure: the popup stays and says so.
    backend.on("POST", op("UpdateStatusPortTD"), FakeResponse::dropped());
    auto status = openPortStatus();
    ASSERT_TRUE(status);
    ASSERT_TRUE(driver.selectRow("tbv_portList", 0, 2));
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_TRUE(PopupPresenter::isShown(status));
    EXPECT_FALSE(status->hud());
}

TEST_F(PortScreensTest, ACablesCoreGetsItsStatusAndTheListIsNotReloaded) {
    answerPost("UpdateStatusCoreCable", "1", "Core không tồn tại.");
    auto cores = openCores(R"([{"CoreID":"901","Core":"1","StartDeviceName":"ODF A","EndDeviceName":"ODF B"},
        {"CoreID":"902","Core":"2","Purpose":"<null>"},{"CoreID":"903","Core":"3"}])");
    ASSERT_TRUE(cores);
    EXPECT_EQ(cores->lbl_StartCore()->text(), "S-Port");
    EXPECT_EQ(cores->lbl_endCore()->text(), "E-Port");
    EXPECT_EQ(cores->lbl_head()->text(), "ODF A");
    EXPECT_EQ(cores->tableView()->numberOfRowsInSection(0), 3);
    auto second = std::dynamic_pointer_cast<InfoCoreRouteCableTableViewCell>(cores->tableView()->cellForRowAtIndexPath({0, 1}));
    EXPECT_EQ(second->lbl_purpose()->text(), "");
    ASSERT_TRUE(driver.selectRow("tbv_core", 0, 1));
    auto status = cores->infoCorePonUpdate();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->inputId(), "902");
    ASSERT_TRUE(driver.selectRow("tbv_portList", 0, 0));
    expectAlert("Core không tồn tại.");
    EXPECT_EQ(posts("UpdateStatusCoreCable")[0].body, R"({"CoreCableID":"902","Status":"1","CabType":"2"})");
    EXPECT_FALSE(PopupPresenter::isShown(status)) << "a refusal closes it too";
    EXPECT_TRUE(PopupPresenter::isShown(cores));
    EXPECT_EQ(backend.requestsTo("GET", op("GetCoreCableInfo/55")).size(), 1u);
}

TEST_F(PortScreensTest, BookingChecksInOrderAndSendsTheExactBody) {
    openers->bookPortAdslVC("TD-9", "0", host);
    auto form = openers->infoBookPortAdslVC();
    ASSERT_TRUE(form);
    EXPECT_EQ(driver.tableRowTexts("tbViewBookPort").size(), 6u);
    ASSERT_TRUE(driver.tap("BookPort"));
    expectAlert("Vui lòng chọn số port!");
    form->setLbl_portID("6203");
    ASSERT_TRUE(driver.tap("BookPort"));
    expectAlert("Vui lòng nhập phiếu đăng ký!");
    ASSERT_TRUE(driver.typeText("txtContractName", " HNH123 "));
    ASSERT_TRUE(driver.tap("BookPort"));
    expectAlert("Vui lòng chọn chi nhánh!");
    form->setLbl_branchID("1");
    ASSERT_TRUE(driver.tap("BookPort"));
    expectAlert("Vui lòng nhập tên sale!");
    EXPECT_TRUE(posts("GetBookPort_ADSL").empty());

    answerPost("GetBookPort_ADSL", "0", "Book port thành công.");
    ASSERT_TRUE(driver.typeText("txtSaletName", "Lê Hoa"));
    ASSERT_TRUE(driver.tap("BookPort"));
    EXPECT_FALSE(driver.tap("BookPort")) << "the second press meets the booking's overlay";
    expectAlert("Book port thành công.");
    ASSERT_EQ(posts("GetBookPort_ADSL").size(), 1u);
    EXPECT_EQ(posts("GetBookPort_ADSL")[0].body,
              R"({"TDName":"TD-9","portID":"6203","TypeSevice":"1","ContractName":" HNH123 ","BranchID":"1","SaleName":"Lê Hoa"})");
    ASSERT_TRUE(driver.tap("BookPort"));
    expectAlert("Vui lòng chọn số port!");
    EXPECT_EQ(posts("GetBookPort_ADSL").size(), 1u);
}

TEST_F(PortScreensTest, TheFormAndThePickerHandChoicesBackAndForth) {
    auto form = adslFormReady();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->lbl_portID(), "6203");
    EXPECT_EQ(form->btnPortList()->currentTitle(), "3");
    EXPECT_EQ(form->lbl_branchID(), "1");
    EXPECT_EQ(form->btnBranchList()->currentTitle(), "Chi nhánh Hoàn Kiếm");
    EXPECT_TRUE(PopupPresenter::isShown(form));
    auto paths = operationPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "GetListPortFreeReal_ADSL/HNI/TD/9"), paths.end());
    bool escaped = false;
    for (const auto& r : backend.requests())
        if (r.rawPath == op("GetListPortFreeReal_ADSL/HNI%2FTD%2F9")) escaped = true;
    EXPECT_TRUE(escaped) << "the ADSL lookup keeps the name, its \"/\" inside one segment";

    // The service type: VDSL sends "2".
    ASSERT_TRUE(driver.tap("btnTypeService"));
    EXPECT_EQ(driver.tableRowTexts("tbViewObjList"), (std::vector<std::string>{"ADSL", "VDSL"}));
    ASSERT_TRUE(driver.selectRow("tbViewObjList", 0, 1));
    UIDriver::settle();
    EXPECT_EQ(form->typeServiceCode(), "2");

    // The sales list needs a branch.
    form->setLbl_branchID("");
    form->getSaleList();
    expectAlert("Vui lòng chọn chi nhánh!");

    // No free port: back to the form, the port unset, and said.
    answer("GetListPortFreeReal_ADSL/", "0", "", "[]");
    ASSERT_TRUE(driver.tap("btnPortList"));
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    expectAlert("Không có dữ liệu!");
    EXPECT_TRUE(PopupPresenter::isShown(form));
    EXPECT_FALSE(PopupPresenter::isShown(openers->infoPreBookPortVC()));
    EXPECT_EQ(form->lbl_portID(), "");
    EXPECT_EQ(form->btnPortList()->currentTitle(), "-- port --");
}

TEST_F(PortScreensTest, ThePonBookingSendsItsOwnBodyAndItsFreePortsWithAtSigns) {
    answerPost("GetBookPort_PON", "1", "Phiếu đăng ký không tồn tại.");
    auto form = std::dynamic_pointer_cast<InfoBookPortPONViewController>(ScreenFactory::loadNib("InfoBookPortPONViewController"));
    ASSERT_TRUE(form);
    form->setInputName("HNI/TD/1");
    std::vector<std::string> asked;
    form->setExistInfoBookPortPonVC_handler([&asked](const std::string& list) { asked.push_back(list); });
    host->presentPopupViewController(form, PopupViewAnimationSlideBottomTop);
    UIDriver::settle();
    EXPECT_EQ(driver.tableRowTexts("tbViewBookPort").size(), 5u);
    ASSERT_TRUE(driver.tap("btnPortList"));
    EXPECT_EQ(asked, std::vector<std::string>{"getPortFreeRealList"});
    form->setLbl_portID("5103");
    form->setLbl_branchID("2");
    ASSERT_TRUE(driver.typeText("txtContractName", "HNH000001"));
    ASSERT_TRUE(driver.typeText("txtSaletName", "Huy"));
    ASSERT_TRUE(driver.tap("BookPort"));
    expectAlert("Phiếu đăng ký không tồn tại.");
    EXPECT_EQ(posts("GetBookPort_PON")[0].body,
              R"({"PortID":"5103","ContractName":"HNH000001","Devicename":"HNI/TD/1","Employee":"Huy"})");
    EXPECT_EQ(form->lbl_portID(), "5103") << "a refusal keeps the choices";

    answer("GetListPortFreeReal_PON/", "0", "", R"([{"ID":"5103","Port":"3"}])");
    auto picker = ScreenFactory::loadNibAs<InfoPreBookPortViewController>("InfoPreBookPortViewController");
    picker->setInputAction("getPortFreeRealList");
    picker->setInputObjName("HNI/TD/1");
    picker->setInputCabType("2");
    host->presentPopupViewController(picker, PopupViewAnimationSlideBottomTop);
    ASSERT_TRUE(waitUntil([&] { return !picker->arrObjList().empty(); }));
    EXPECT_EQ(operationPaths().back(), "GetListPortFreeReal_PON/HNI@TD@1");
}

TEST_F(PortScreensTest, TheTdUpdateFormFillsChecksAndSendsWhatIsShown) {
    auto update = openTdUpdate(R"({"address":"<null>","idTru":" HKM/14 ","addressTru":null,"latlng":"<null>"})");
    ASSERT_TRUE(update);
    EXPECT_EQ(operationPaths().back(), "BTNV_GetInfoTapDiem/HNI@TD@1/2");
    auto cell = update->cell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->tdLbl()->text(), "HNI/TD/1");
    EXPECT_EQ(cell->dctdTxt()->text(), "");
    EXPECT_EQ(cell->idtrTxt()->text(), " HKM/14 ");
    EXPECT_EQ(cell->dctrTxt()->text(), "");
    EXPECT_EQ(cell->tdtdLbl()->text(), "21.0287,105.8523") << "the marker's position";

    struct Check {
        std::function<void()> fill;
        const char* message;
    } checks[] = {
        {[] {}, "Vui lòng nhập địa chỉ tập điểm!"},
        {[&] { cell->dctdTxt()->setText("12 Hàng Bài "); }, "Vui lòng nhập địa chỉ trụ!"},
        {[&] { cell->dctrTxt()->setText("Trước số 12"); }, "Vui lòng cập nhật lại vị trí mới!"},
    };
    for (const auto& c : checks) {
        c.fill();
        ASSERT_TRUE(driver.tap("updateBtn"));
        expectAlert(c.message);
    }
    EXPECT_TRUE(posts("BTNV_UpdateInfoTapDiem").empty());

    // The picker: without a fix it starts at the TD; a pan moves the pin;
    // cancel keeps the link, confirm writes the pin's place.
    ASSERT_TRUE(driver.tap("tdGPShtLbl"));
    auto map = update->mapView_();
    ASSERT_TRUE(map);
    EXPECT_EQ(update->pin()->position(), (CLLocationCoordinate2D{21.0287, 105.8523}));
    ASSERT_TRUE(map->simulatePan(CLLocationCoordinate2D{21.5, 105.5}));
    ASSERT_TRUE(waitUntil([&] { return update->pin()->position() == CLLocationCoordinate2D{21.5, 105.5}; }));
    ASSERT_TRUE(driver.tap("cancelMethod"));
    EXPECT_EQ(cell->tdGPShtLbl()->text(), "Cập nhật lại vị trí mới");
    EXPECT_EQ(update->view()->frame(), MapPopupOpeners::tdUpdateFrame());
    ASSERT_TRUE(driver.tap("tdGPShtLbl"));
    EXPECT_EQ(update->pin()->position(), (CLLocationCoordinate2D{21.5, 105.5})) << "the pin stays where it was left";
    ASSERT_TRUE(driver.tap("Cập nhật vị trí"));
    EXPECT_EQ(cell->tdGPShtLbl()->text(), "21.500000,105.500000");

    // A refusal keeps the form; "0" ends it.
    answerPost("BTNV_UpdateInfoTapDiem", "1", "ID trụ không tồn tại.");
    ASSERT_TRUE(driver.tap("updateBtn"));
    EXPECT_FALSE(driver.tap("updateBtn")) << "the overlay holds taps until the answer";
    update->updateBtn_touchUpInside();
    expectAlert("ID trụ không tồn tại.");
    ASSERT_EQ(posts("BTNV_UpdateInfoTapDiem").size(), 1u);
    EXPECT_EQ(posts("BTNV_UpdateInfoTapDiem")[0].body,
              R"({"tdName":"HNI/TD/1","cabType":"2","addressTD":"12 Hàng Bài ","idTru":" HKM/14 ","addressTru":"Trước số 12","latlng":"21.0287,105.8523","newLatlng":"21.500000,105.500000"})");
    EXPECT_TRUE(PopupPresenter::isShown(update));
    answerPost("BTNV_UpdateInfoTapDiem", "0", "Cập nhật thành công.");
    ASSERT_TRUE(driver.tap("updateBtn"));
    expectAlert("Cập nhật thành công.");
    EXPECT_FALSE(PopupPresenter::isShown(update));
}

TEST_F(PortScreensTest, TheTdPositionIsTheRecordedOneWhenItReadsAsOne) {
    struct Case {
        const char* latlng;
        CLLocationCoordinate2D td;
    } cases[] = {
        {"21.1,105.1", {21.1, 105.1}},
        {"(21.2,105.2)", {21.2, 105.2}},
        {"21.3", {10, 106}},
        {"<null>", {10, 106}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latlng);
        answer("BTNV_GetInfoTapDiem/", "0", "", std::string(R"({"latlng":")") + c.latlng + R"("})");
        openers->bookPortPonVC("TD", "2", 10, 106, 0, 0, host);
        auto update = openers->updateInfoPonVC();
        ASSERT_TRUE(waitUntil([&] { return update->currentBTNV_TDRecord() != nullptr; }));
        EXPECT_EQ(update->tdPosition(), c.td);
        PopupPresenter::dismiss(update, PopupViewAnimationFade);
        UIDriver::settle();
    }
}

TEST_F(PortScreensTest, TheUplinkListsFiveRowsALevelForTheChosenSplitter) {
    std::string longCable(75, 'c');
    answer("GetUpLinkTDInfo/", "0", "",
           R"([{"DeviceName":"SPL-1","Capacity":"1:4","Technology":"GPON","UpLinkODCCableType":")" + longCable +
               R"("},{"DeviceName":"SPL-2","Capacity":"1:8","Technology":"GPON","UpLinkODCCableType":"4FO"},
               {"DeviceName":"SPL-3"},{"DeviceName":"SPL-4"}])");
    openers->upLinkVC("HNI/TD/1", "2", host);
    auto uplink = openers->infoPonUplinkVC();
    ASSERT_TRUE(waitUntil([&] { return uplink->dataEntries().has_value(); }));
    EXPECT_EQ(operationPaths().back(), "GetUpLinkTDInfo/HNI@TD@1/2");
    EXPECT_EQ(uplink->segmentedControl()->selectedSegmentIndex(), 1) << "the segment of the data shown";
    auto table = uplink->tableView();
    EXPECT_EQ(table->numberOfSections(), 4);
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    auto text = [&](NSInteger section, NSInteger row) {
        auto cell = std::dynamic_pointer_cast<InfoPonUplinkTableViewCell>(table->cellForRowAtIndexPath({section, row}));
        return cell ? cell->lbl_Title()->text() : std::string("?");
    };
    EXPECT_EQ(text(0, 0), "Tên bộ chia 1: SPL-1");
    EXPECT_EQ(text(0, 1), "Dung lượng: 1:4");
    EXPECT_EQ(text(0, 2), "Công nghệ: GPON");
    EXPECT_EQ(text(0, 3), "Thông tin uplink");
    EXPECT_EQ(text(0, 4), longCable);
    EXPECT_EQ(text(1, 0), "Tên bộ chia 2: SPL-2");
    EXPECT_EQ(text(3, 0), "") << "a fourth level has rows without text";
    EXPECT_EQ(table->heightForRow({0, 4}), 40);
    EXPECT_EQ(table->heightForRow({1, 4}), 160);
    EXPECT_EQ(table->heightForRow({3, 4}), 40);
    EXPECT_EQ(InfoPonUplinkViewController::cableRowHeight("4FO"), 20) << "at least one line";
    EXPECT_EQ(InfoPonUplinkViewController::cableRowHeight(std::string(105, 'x')), 60);

    answer("GetUpLinkTDInfo/", "0", "", "null");
    size_t loads = operationPaths().size();
    ASSERT_TRUE(driver.selectSegment("segmentedControl", 0));
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    auto paths = operationPaths();
    ASSERT_EQ(paths.size(), loads + 1) << "the first tap on \"Bộ chia 1\" loads it";
    EXPECT_EQ(paths.back(), "GetUpLinkTDInfo/HNI@TD@1/1");
    EXPECT_EQ(driver.topAlert()->message, "Không có dữ liệu!");
    EXPECT_FALSE(uplink->dataEntries().has_value());
    EXPECT_EQ(table->numberOfSections(), 0);
    closeAlerts();
    ASSERT_TRUE(driver.selectSegment("segmentedControl", 1));
    ASSERT_TRUE(waitUntil([&] { return operationPaths().size() == loads + 2; }));
    EXPECT_EQ(operationPaths().back(), "GetUpLinkTDInfo/HNI@TD@1/2") << "and back again";
    ASSERT_TRUE(waitUntil([&] { return !uplink->hud(); }));
    closeAlerts();
}

TEST_F(PortScreensTest, AFailedUplinkLoadPutsTheSegmentBackToTheLevelTheRowsShow) {
    answer("GetUpLinkTDInfo/", "0", "", R"([{"DeviceName":"SPL-1"},{"DeviceName":"SPL-2"}])");
    openers->upLinkVC("HNI/TD/1", "2", host);
    auto uplink = openers->infoPonUplinkVC();
    ASSERT_TRUE(waitUntil([&] { return uplink->dataEntries().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return !uplink->hud(); }));

    Reachability::setStatus(NotReachable);
    ASSERT_TRUE(driver.selectSegment("segmentedControl", 0));
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(uplink->segmentedControl()->selectedSegmentIndex(), 1) << "the rows still show level 2";
    ASSERT_TRUE(uplink->dataEntries().has_value());
    EXPECT_EQ(uplink->dataEntries()->size(), 2u);
    closeAlerts();

    Reachability::setStatus(ReachableViaWiFi);
    size_t loads = operationPaths().size();
    ASSERT_TRUE(driver.selectSegment("segmentedControl", 0));
    ASSERT_TRUE(waitUntil([&] { return operationPaths().size() == loads + 1; })) << "\"Bộ chia 1\" loads again";
    EXPECT_EQ(operationPaths().back(), "GetUpLinkTDInfo/HNI@TD@1/1");
    ASSERT_TRUE(waitUntil([&] { return !uplink->hud(); }));
    EXPECT_EQ(uplink->segmentedControl()->selectedSegmentIndex(), 0);
}

// A tap beside the picker closes it without a choice: the form comes back
// with what was typed, and its lists still lead to the picker.
TEST_F(PortScreensTest, ThePickerClosedBesideBringsTheFormBackAsItWas) {
    answer("GetListPortFreeReal_ADSL/", "0", "", R"([{"ID":"6203","Port":"3"}])");
    openers->bookPortAdslVC("HNI/TD/9", "0", host);
    auto form = openers->infoBookPortAdslVC();
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.typeText("txtContractName", "HN1234"));
    ASSERT_TRUE(driver.tap("btnPortList"));
    auto picker = openers->infoPreBookPortVC();
    ASSERT_TRUE(waitUntil([&] { return picker && !picker->arrObjList().empty(); }));
    ASSERT_TRUE(driver.tapPopupBackground());
    // The picker fades out, then the form comes back.
    Clock::advance(PopupPresenter::kAnimationDuration);
    ASSERT_TRUE(waitUntil([&] { return PopupPresenter::isShown(form); })) << "the form comes back";
    EXPECT_FALSE(PopupPresenter::isShown(picker));
    EXPECT_EQ(PopupPresenter::topPopup(), form);
    EXPECT_EQ(form->txtContractName()->text(), "HN1234");
    EXPECT_EQ(form->btnPortList()->currentTitle(), "-- port --");
    EXPECT_EQ(form->lbl_portID(), "");

    ASSERT_TRUE(driver.tap("btnPortList"));
    picker = openers->infoPreBookPortVC();
    ASSERT_TRUE(waitUntil([&] { return picker && !picker->arrObjList().empty(); }));
    ASSERT_TRUE(driver.selectRow("tbViewObjList", 0, 0));
    ASSERT_TRUE(waitUntil([&] { return PopupPresenter::topPopup() == form; }));
    EXPECT_EQ(form->btnPortList()->currentTitle(), "3");
    EXPECT_EQ(form->txtContractName()->text(), "HN1234");
    EXPECT_EQ(PopupPresenter::shownPopups().size(), 1u) << "the form shows once";
}

TEST_F(PortScreensTest, ThePonFormGetsItsPortAndBranchFromThePickerAndBooksThem) {
    answer("GetListPortFreeReal_PON/", "0", "", R"([{"ID":"5103","Port":"3"},{"ID":"5105","Port":"5"}])");
    answer("GetBranchList", "0", "", R"([{"ID":"2","BranchName":"Chi nhánh Hai Bà Trưng"}])");
    answerPost("GetBookPort_PON", "0", "Book port thành công.");
    openers->bookPortPonFormVC("HNI/TD/1", "2", host);
    auto form = openers->infoBookPortPonVC();
    ASSERT_TRUE(form);
    EXPECT_TRUE(PopupPresenter::isShown(form));
    ASSERT_TRUE(driver.typeText("txtContractName", "HNH000777"));

    ASSERT_TRUE(driver.tap("btnPortList"));
    EXPECT_FALSE(PopupPresenter::isShown(form)) << "the form gives way to the picker";
    auto picker = openers->infoPreBookPortVC();
    ASSERT_TRUE(waitUntil([&] { return picker && picker->arrObjList().size() == 2; }));
    EXPECT_EQ(operationPaths().back(), "GetListPortFreeReal_PON/HNI@TD@1");
    EXPECT_EQ(driver.tableRowTexts("tbViewObjList"), (std::vector<std::string>{"3", "5"}));
    ASSERT_TRUE(driver.selectRow("tbViewObjList", 0, 1));
    UIDriver::settle();
    EXPECT_FALSE(PopupPresenter::isShown(picker));
    EXPECT_TRUE(PopupPresenter::isShown(form));
    EXPECT_EQ(form->lbl_portID(), "5105");
    EXPECT_EQ(form->btnPortList()->currentTitle(), "5");

    ASSERT_TRUE(driver.tap("btnBranchList"));
    picker = openers->infoPreBookPortVC();
    ASSERT_TRUE(waitUntil([&] { return picker && !picker->arrObjList().empty(); }));
    EXPECT_EQ(operationPaths().back(), "GetBranchList");
    ASSERT_TRUE(driver.selectRow("tbViewObjList", 0, 0));
    UIDriver::settle();
    EXPECT_EQ(form->lbl_branchID(), "2");
    EXPECT_EQ(form->btnBranchList()->currentTitle(), "Chi nhánh Hai Bà Trưng");
    EXPECT_EQ(form->txtContractName()->text(), "HNH000777") << "what was typed survives the trip";

    ASSERT_TRUE(driver.typeText("txtSaletName", "Huy"));
    ASSERT_TRUE(driver.tap("BookPort"));
    expectAlert("Book port thành công.");
    ASSERT_EQ(posts("GetBookPort_PON").size(), 1u);
    EXPECT_EQ(posts("GetBookPort_PON")[0].body,
              R"({"PortID":"5105","ContractName":"HNH000777","Devicename":"HNI/TD/1","Employee":"Huy"})");
    EXPECT_TRUE(PopupPresenter::isShown(form)) << "the form stays open after booking";
}

// Opened by its name (as a person at the device's console does), a booking
// form is shown as its openers show it: a popup whose list buttons lead to
// the picker and back, and which a tap beside it closes.
TEST_F(PortScreensTest, ABookingFormOpenedByNameRoundTripsThroughThePickerAndClosesBeside) {
    struct Case {
        const char* nib;
        const char* freePorts;
    } cases[] = {{"InfoBookPortADSLViewController", "GetListPortFreeReal_ADSL/"},
                 {"InfoBookPortPONViewController", "GetListPortFreeReal_PON/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nib);
        backend.clearRequests();
        answer(c.freePorts, "0", "", R"([{"ID":"6203","Port":"3"}])");
        auto presenter = ScreenFactory::presenterFor(c.nib);
        ASSERT_TRUE(presenter);
        auto kept = presenter(host);
        UIDriver::settle();
        auto form = std::dynamic_pointer_cast<InfoBookPortFormViewController>(PopupPresenter::topPopup());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->screenName(), c.nib);
        ASSERT_TRUE(driver.tap("btnPortList"));
        auto picker = std::dynamic_pointer_cast<InfoPreBookPortViewController>(PopupPresenter::topPopup());
        ASSERT_TRUE(picker);
        ASSERT_TRUE(waitUntil([&] { return !picker->arrObjList().empty(); }));
        EXPECT_EQ(operationPaths().back().rfind(c.freePorts, 0), 0u) << operationPaths().back();
        ASSERT_TRUE(driver.selectRow("tbViewObjList", 0, 0));
        UIDriver::settle();
        EXPECT_EQ(PopupPresenter::topPopup(), form);
        EXPECT_EQ(form->btnPortList()->currentTitle(), "3");

        ASSERT_TRUE(driver.tapPopupBackground());
        EXPECT_TRUE(PopupPresenter::shownPopups().empty());
    }
}

TEST_F(PortScreensTest, ASlowBookingIsOneSubmissionUntilItsOutcomeIsRead) {
    answerPost("GetBookPort_ADSL", "0", "Book port thành công.");
    auto form = adslFormReady();
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.typeText("txtContractName", "HNH123"));
    ASSERT_TRUE(driver.typeText("txtSaletName", "Lê Hoa"));

    testenv::SubmissionRow row;
    row.name = "port booking";
    row.heldPath = op("GetBookPort_ADSL");
    row.send = [&] { ASSERT_TRUE(driver.tap("BookPort")); };
    row.sendAgain = [&] { form->getBookPortADSL(); };
    row.outcome = "Book port thành công.";
    row.afterOutcome = [&] { EXPECT_EQ(form->lbl_portID(), "") << "a booked port is cleared from the form"; };
    testenv::expectOneSubmission({backend, driver, *menuContainer}, row);
}
