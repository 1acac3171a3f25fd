// The object information popup: kinds, lookups, rows, buttons, directions
// and the routing of its actions, opened as the map search screen opens it.
#include <gtest/gtest.h>

#include "tests/map/PopupTestSupport.h"

namespace {

// One answer record holding every key of every object kind: each value is
// its key, except the name and the address.
const char* kEveryKey = R"({
  "Name": "A/B", "Address": "12 Lê Lợi", "name": "A/B", "address": "12 Lê Lợi",
  "Plans": "Plans", "pPortLevel2UsedCon": "pPortLevel2UsedCon", "SumpPortLevel2FeeCon": "SumpPortLevel2FeeCon",
  "SumpPortLevel2Maintain": "SumpPortLevel2Maintain", "SumpPortLevel2Bad": "SumpPortLevel2Bad",
  "pPortKhaDung": "pPortKhaDung", "Sump_BoChia1": "Sump_BoChia1", "Sump_BoChia2": "Sump_BoChia2",
  "SumpPortLevel1": "SumpPortLevel1", "pPortLevel1UsedCon": "pPortLevel1UsedCon",
  "SumpPortLevel1FeeCon": "SumpPortLevel1FeeCon", "SumpPortLevel1Maintain": "SumpPortLevel1Maintain",
  "SumpLevel1": "SumpLevel1", "SumpLevel2": "SumpLevel2", "Capacity": "Capacity", "Branch": "Branch",
  "UsedPort": "UsedPort", "BadPort": "BadPort", "DiedPort": "DiedPort", "FreePort": "FreePort",
  "MaintainPort": "MaintainPort", "PortKhaDung": "PortKhaDung", "Length": "Length", "DSLam": "DSLam",
  "UsedSlot": "UsedSlot", "ALC": "ALC", "SLC": "SLC", "ELC": "ELC", "VLC": "VLC", "FreeSlot": "FreeSlot",
  "TongCapGoc": "TongCapGoc", "TongUsePort": "TongUsePort", "PortFree": "PortFree", "PortDied": "PortDied",
  "PortFail": "PortFail", "Dateuse": "Dateuse", "plan": "plan", "shape": "shape", "material": "material",
  "size": "size", "status": "status", "owner": "owner"})";

// Expected footer captions in the order they are shown. Whole lists are compared, so a changed
// order fails just like a changed word. This set belongs to a PON TD whose record has arrived.
const std::vector<std::string> kPonTD = {"Cập nhật port", "Cập nhật thông tin", "Thông số Uplink", "Tạo ca khảo sát"};
const std::vector<std::string> kSurvey = {"Cập nhật thông tin", "Tạo ca khảo sát"};
const std::vector<std::string> kUpdateOnly = {"Cập nhật thông tin"};
const std::vector<std::string> kNone = {};

class ObjectPopupTest : public PopupTest {
protected:
    // Answers all seven lookup operations alike, so a test need not know which one a kind uses.
    // The result goes in as raw JSON text: the default gives a record with every key, while "null"
    // gives an answer without a record.
    void answerEveryLookup(const std::string& code = "0", const std::string& result = kEveryKey) {
        for (const char* operation : {"GetTDPONInfo/", "GetTCPONInfo/", "GetTDInfo/", "GetPopInfo/", "GetManchonInfo/",
                                      "GetTCInfo/", "Ngam_GetObjectInfo/"})
            answer(operation, code, "", result);
    }
};

}  // namespace

TEST_F(ObjectPopupTest, EachKindLooksUpWithItsOperationAndOffersItsButtons) {
    // The name "A/B" contains a slash, which would split the path. It is sent as "A-B" for cable
    // types 2, 1 and 0 and as "A@B" for type 4. Where the path has a third part, that is the cable
    // type, or for cable type 4 the object's own type.
    struct Case {
        const char* cabtype;
        const char* type;
        const char* path;  // "" when nothing is sent
        // Cable type 7 has no lookup: no request, no overlay and no buttons, yet nine rows are
        // laid out and the directions stay available.
        NSInteger rows;
        // Two lists are needed because the moment differs: a PON TC has its buttons as soon as it
        // opens, while a PON or FTTH TD gets them with the answer.
        std::vector<std::string> buttonsBeforeAnswer;
        std::vector<std::string> buttonsAfterAnswer;
        bool directionsShown;
    } cases[] = {
        {"2", "3", "GetTDPONInfo/A-B", 10, kNone, kPonTD, true},
        {"2", "2", "GetTCPONInfo/A-B", 9, kSurvey, kSurvey, true},
        {"2", "4", "GetTCPONInfo/A-B", 9, kSurvey, kSurvey, true},
        {"2", "1", "GetTCPONInfo/A-B", 9, kUpdateOnly, kUpdateOnly, true},
        {"1", "3", "GetTDInfo/A-B/1", 11, kNone, kSurvey, true},
        {"0", "3", "GetTDInfo/A-B/0", 11, kNone, kNone, true},
        {"0", "1", "GetPopInfo/A-B/0", 16, kNone, kNone, true},
        {"1", "4", "GetManchonInfo/A-B/1", 8, kNone, kNone, true},
        {"0", "2", "GetTCInfo/A-B/0", 10, kNone, kNone, true},
        {"4", "tbellows", "Ngam_GetObjectInfo/A@B/tbellows", 8, kNone, kNone, false},
        {"7", "3", "", 9, kNone, kNone, true},
    };
    // Slow answers, so that the popup is seen before and after.
    for (const char* operation : {"GetTDPONInfo/", "GetTCPONInfo/", "GetTDInfo/", "GetPopInfo/", "GetManchonInfo/",
                                  "GetTCInfo/", "Ngam_GetObjectInfo/"})
        backend.onGetPrefix(op(operation), FakeResponse::json(FakeBackend::envelope("0", "", kEveryKey)).withDelay(0.2));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cabtype) + "/" + c.type);
        backend.clearRequests();
        // With false as the last argument the popup comes back while its lookup is still running,
        // so the overlay and the early buttons can be seen. The 0.2 second delay holds the answer
        // back for this.
        auto popup = openObject("A/B", c.cabtype, c.type, false);
        ASSERT_TRUE(PopupPresenter::isShown(popup));
        auto table = popup->tableView();
        EXPECT_EQ(table->numberOfRowsInSection(0), c.rows);
        EXPECT_EQ(footerTitles(table), c.buttonsBeforeAnswer);
        // The overlay must be up exactly when a request is expected. For cable type 7 it is down
        // from the start, so the wait that follows ends at once.
        EXPECT_EQ(overlayUp(popup->hud()), std::string(c.path) != "");
        if (overlayUp(popup->hud())) {
            EXPECT_EQ(popup->hud()->labelText(), "Loading");
        }
        ASSERT_TRUE(waitUntil([&] { return !overlayUp(popup->hud()); }));
        EXPECT_EQ(operationPaths(), std::string(c.path).empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{c.path});
        // The row count is the same before and after the answer: the kind sets it, and the record
        // only fills in the values.
        EXPECT_EQ(table->numberOfRowsInSection(0), c.rows);
        EXPECT_EQ(footerTitles(table), c.buttonsAfterAnswer);
        EXPECT_EQ(popup->directionsBtn()->isHidden(), !c.directionsShown);
        EXPECT_EQ(popup->directionsImgBtn()->isHidden(), !c.directionsShown);
        EXPECT_FALSE(driver.topAlert());
        PopupPresenter::dismiss(popup, PopupViewAnimationFade);
        UIDriver::settle();
    }
}

TEST_F(ObjectPopupTest, ButtonsComeByKindWithTheAnswerOrAtOnce) {
    // A PON TD without a record gets no buttons; an FTTH TD gets its two on
    // any answer; a PON TC has its button at once, even offline.
    answerEveryLookup("1", "null");
    auto ponTD = openObject("TD-1", "2", "3");
    EXPECT_EQ(footerTitles(ponTD->tableView()), kNone);
    auto ftth = openObject("TD-2", "1", "3");
    EXPECT_EQ(footerTitles(ftth->tableView()), kSurvey);
    EXPECT_EQ(driver.tableRowTexts("tableView").front(), "") << "the rows stay blank";

    Reachability::setStatus(NotReachable);
    // The two lookups above have left requests behind; they are cleared so that a count of zero
    // proves the offline popup sent nothing.
    backend.clearRequests();
    auto ponTC = openObject("TC-1", "2", "1");
    EXPECT_EQ(footerTitles(ponTC->tableView()), kUpdateOnly);
    EXPECT_EQ(backend.requestCount(), 0u);
    expectNoNetworkAlert();
    EXPECT_FALSE(overlayUp(ponTC->hud()));
}

TEST_F(ObjectPopupTest, TheButtonFramesFollowTheScreenWidth) {
    answerEveryLookup();
    auto popup = openObject("TD-1", "2", "3");
    auto footer = popup->tableView()->tableFooterView();
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->frame(), CGRectMake(0, 0, 300, 110));
    // 0.45 of 375 is 168.75, so the left column starts at 26.75 and the right one at 158.75. The
    // left button is 125 wide and ends at 151.75, which leaves a gap of 7. The second row starts
    // at 55: 50 for a button and 5 between.
    CGFloat w = 375;
    std::vector<CGRect> frames;
    for (auto& v : footer->subviews()) frames.push_back(v->frame());
    EXPECT_EQ(frames, (std::vector<CGRect>{CGRectMake(0.45 * w - 142, 0, 125, 50), CGRectMake(0.45 * w - 10, 0, 142, 50),
                                          CGRectMake(0.45 * w - 142, 55, 125, 50),
                                          CGRectMake(0.45 * w - 10, 55, 142, 50)}));
    auto first = std::dynamic_pointer_cast<UIButton>(footer->subviews().front());
    EXPECT_EQ(first->backgroundColor(), UIColor::colorWithRed(30 / 255.0, 144 / 255.0, 1, 1));
    EXPECT_EQ(first->layer()->cornerRadius(), 3);
    EXPECT_TRUE(first->showsTouchWhenHighlighted());
}

TEST_F(ObjectPopupTest, RowsShowTheFieldsOfEachKind) {
    // Apart from name and address, each value in the record is its own key, so a row filled from
    // the wrong field shows that field's name. With plain figures, a swap between two equal
    // numbers would stay hidden.
    answerEveryLookup();
    // Builds the text the driver gives for a row, label and value joined by " | ". Labels are
    // compared letter by letter, so their uneven endings count: "K/C POP-TD " has no colon and
    // "Chất liệu : " has a space before it.
    auto rows = [](std::vector<std::pair<std::string, std::string>> pairs) {
        std::vector<std::string> out;
        for (auto& [label, value] : pairs) out.push_back(label + " | " + value);
        return out;
    };
    struct Case {
        const char* cabtype;
        const char* type;
        std::vector<std::string> rows;
    } cases[] = {
        {"2", "3", rows({{"Tên: ", "A/B"}, {"Kế hoạch: ", "Plans"}, {"Port sử dụng: ", "pPortLevel2UsedCon"},
                         {"Port trống: ", "SumpPortLevel2FeeCon"}, {"Port bảo trì: ", "SumpPortLevel2Maintain"},
                         {"Port chết: ", "SumpPortLevel2Bad"}, {"Port khả dụng: ", "pPortKhaDung"},
                         {"Bộ chia 1: ", "Sump_BoChia1"}, {"Bộ chia 2: ", "Sump_BoChia2"}, {"Địa chỉ: ", "12 Lê Lợi"}})},
        {"2", "2", rows({{"Tên: ", "A/B"}, {"Kế hoạch: ", "Plans"}, {"Dung lượng: ", "SumpPortLevel1"},
                         {"Port sử dụng: ", "pPortLevel1UsedCon"}, {"Port trống: ", "SumpPortLevel1FeeCon"},
                         {"Port bảo trì: ", "SumpPortLevel1Maintain"}, {"Bộ chia 1: ", "SumpLevel1"},
                         {"Bộ chia 2: ", "SumpLevel2"}, {"Địa chỉ: ", "12 Lê Lợi"}})},
        {"1", "3", rows({{"Tên: ", "A/B"}, {"Dung lượng: ", "Capacity"}, {"Chi nhánh: ", "Branch"},
                         {"Port sử dụng: ", "UsedPort"}, {"Port hư: ", "BadPort"}, {"Port chết: ", "DiedPort"},
                         {"Port trống: ", "FreePort"}, {"Port bảo trì: ", "MaintainPort"},
                         {"Port khả dụng: ", "PortKhaDung"}, {"K/C POP-TD ", "Length"}, {"Địa chỉ: ", "12 Lê Lợi"}})},
        // "Tổng cáp gốc: " shows the capacity.
        {"0", "1", rows({{"Tên: ", "A/B"}, {"Chi nhánh: ", "Branch"}, {"Tổng cáp gốc: ", "Capacity"},
                         {"Port sử dụng: ", "UsedPort"}, {"Port hư: ", "BadPort"}, {"Port chết: ", "DiedPort"},
                         {"Port trống: ", "FreePort"}, {"Port bảo trì: ", "MaintainPort"}, {"Số DSLAM: ", "DSLam"},
                         {"Số card: ", "UsedSlot"}, {"ALC: ", "ALC"}, {"SLC: ", "SLC"}, {"ELC: ", "ELC"},
                         {"VLC: ", "VLC"}, {"Slot free: ", "FreeSlot"}, {"Địa chỉ: ", "12 Lê Lợi"}})},
        // "Port sử dụng: " shows the free ports.
        {"0", "4", rows({{"Tên: ", "A/B"}, {"Chiều dài: ", "Length"}, {"Dung lượng: ", "Capacity"},
                         {"Port sử dụng: ", "PortFree"}, {"Port chết: ", "PortDied"}, {"Port hỏng: ", "PortFail"},
                         {"Ngày sử dụng: ", "Dateuse"}, {"Địa chỉ: ", "12 Lê Lợi"}})},
        // "Dung lượng: " shows the total of root cable.
        {"1", "2", rows({{"Tên: ", "A/B"}, {"Dung lượng: ", "TongCapGoc"}, {"Chi nhánh: ", "Branch"},
                         {"Port sử dụng: ", "TongUsePort"}, {"Port hư: ", "BadPort"}, {"Port chết: ", "DiedPort"},
                         {"Port trống: ", "FreePort"}, {"Port bảo trì: ", "MaintainPort"}, {"K/c Pop-TC: ", "Length"},
                         {"Địa chỉ: ", "12 Lê Lợi"}})},
        {"4", "tgavino", rows({{"Tên: ", "A/B"}, {"Mã kế hoạch: ", "plan"}, {"Hình dạng: ", "shape"},
                               {"Chất liệu : ", "material"}, {"Kích thước: ", "size"}, {"Tình trạng : ", "status"},
                               {"Đơn vị quản lý: ", "owner"}, {"Địa chỉ: ", "12 Lê Lợi"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cabtype) + "/" + c.type);
        // The rows are read right after this call, which relies on openObject waiting for the
        // answer when the final false is left out.
        auto popup = openObject("A/B", c.cabtype, c.type);
        EXPECT_EQ(driver.tableRowTexts("tableView"), c.rows);
        PopupPresenter::dismiss(popup, PopupViewAnimationFade);
        UIDriver::settle();
    }
}

TEST_F(ObjectPopupTest, APonTDAnsweredWithCode2IsClosedByTheAlertsOK) {
    // The answer carries a complete record along with code 2, so it is the code, not a missing
    // record, that leads to the alert and the closing.
    answer("GetTDPONInfo/", "2", "TD đang bảo trì", kEveryKey);
    auto popup = openObject("TD-1", "2", "3");
    auto shown = driver.topAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Thông Báo");
    EXPECT_EQ(shown->message, "TD đang bảo trì");
    EXPECT_EQ(shown->buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(PopupPresenter::isShown(popup));
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    // Pressing OK starts the closing; the popup and its background are checked once the
    // animation's time has passed.
    Clock::advance(PopupPresenter::kAnimationDuration);
    EXPECT_FALSE(PopupPresenter::isShown(popup));
    EXPECT_FALSE(PopupPresenter::backgroundOf(popup));
}

TEST_F(ObjectPopupTest, ALookupFailingInTransportSaysSoAndTakesTheOverlayAway) {
    // With cable type 0 the kinds 3, 1 and 4 go to the TD, Pop and Manchon lookups, so three
    // different requests are taken through the same failure.
    for (const char* kind : {"3", "1", "4"}) {
        SCOPED_TRACE(kind);
        backend.onGetPrefix(op("GetTDInfo/"), FakeResponse::dropped());
        backend.onGetPrefix(op("GetPopInfo/"), FakeResponse::dropped());
        backend.onGetPrefix(op("GetManchonInfo/"), FakeResponse::dropped());
        auto popup = openObject("X", "0", kind);
        auto shown = driver.topAlert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, "Thông Báo");
        EXPECT_FALSE(shown->message.empty());
        EXPECT_FALSE(overlayUp(popup->hud()));
        // A failed lookup must leave all three records unset, so nothing from it can fill the rows
        // or give an address.
        EXPECT_FALSE(popup->currentTDRecord() || popup->currentPopRecord() || popup->currentManchonRecord());
        closeAlerts();
        PopupPresenter::dismiss(popup, PopupViewAnimationFade);
        UIDriver::settle();
    }
}

TEST_F(ObjectPopupTest, DirectionsHandTheOwnerTheAddressOfTheKind) {
    answerEveryLookup();
    // Before the answer (the overlay holds the user's touches; the popup's
    // action runs as the button's would): no address yet.
    backend.onGetPrefix(op("GetTCInfo/"), FakeResponse::json(FakeBackend::envelope("0", "", kEveryKey)).withDelay(0.3));
    auto early = openObject("TC-1", "0", "2", false);
    early->directionsBtnClick_touchUpInside();
    // An address has three states. std::nullopt means the record has not arrived, a text is the
    // record's address, and the empty text, seen at the end with cable type 9, means the kind has
    // no record to wait for. An owner has to keep nullopt and "" apart.
    EXPECT_EQ(owner->addresses, (std::vector<std::optional<std::string>>{std::nullopt}));
    ASSERT_TRUE(waitUntil([&] { return !overlayUp(early->hud()); }));
    PopupPresenter::dismiss(early, PopupViewAnimationFade);
    UIDriver::settle();

    for (auto [cabtype, type] : std::vector<std::pair<std::string, std::string>>{
             {"2", "3"}, {"2", "1"}, {"1", "3"}, {"0", "1"}, {"0", "4"}, {"0", "2"}}) {
        SCOPED_TRACE(cabtype + "/" + type);
        // The list grows with each tap, so it is emptied for every round; the two entries expected
        // afterwards come from directionsBtn and directionsImgBtn, which hand over the same
        // address.
        owner->addresses.clear();
        auto popup = openObject("A/B", cabtype, type);
        closeAlerts();
        ASSERT_TRUE(driver.tap("directionsBtn"));
        ASSERT_TRUE(driver.tap("directionsImgBtn"));
        EXPECT_EQ(owner->addresses, (std::vector<std::optional<std::string>>{"12 Lê Lợi", "12 Lê Lợi"}));
        PopupPresenter::dismiss(popup, PopupViewAnimationFade);
        UIDriver::settle();
    }
    // No kind: the empty text at once.
    owner->addresses.clear();
    openObject("A/B", "9", "3");
    ASSERT_TRUE(driver.tap("directionsBtn"));
    EXPECT_EQ(owner->addresses, (std::vector<std::optional<std::string>>{""}));
}

TEST_F(ObjectPopupTest, EachButtonHandsItsActionAndTheRoutingOpensThePortScreen) {
    answerEveryLookup();
    struct Case {
        const char* cabtype;
        const char* button;
        const char* screen;
        // 375 times 0.9 is 337.5; the heights are taken from 687, giving about 549.6 at 0.8 and
        // 412.2 at 0.6. The f suffix has to stay: 0.9f is not the same number as 0.9, and the
        // difference remains once it is widened to double.
        CGRect frame;
        const char* cabTypeHanded;
    } cases[] = {
        {"2", "Cập nhật port", "InfoPortPonViewController", CGRectMake(20, 80, 375.0 * 0.9f, 687.0 * 0.8f), "2"},
        {"2", "Cập nhật thông tin", "UpdateInfoPONViewController", CGRectMake(20, 80, 375.0 * 0.9f, 687.0 * 0.6f), "2"},
        {"2", "Thông số Uplink", "InfoPonUplinkViewController", CGRectMake(20, 80, 375.0 * 0.9f, 687.0 * 0.8f), "2"},
        // An FTTH TD's update hands the PON code too.
        {"1", "Cập nhật thông tin", "UpdateInfoPONViewController", CGRectMake(20, 80, 375.0 * 0.9f, 687.0 * 0.6f), "2"},
    };
    // These three answers are for the screens the buttons open, not for the popup; empty lists and
    // an empty object let their lookups succeed without data.
    answer("GetListPortTD/", "0", "", "[]");
    answer("BTNV_GetInfoTapDiem/", "0", "", "{}");
    answer("GetUpLinkTDInfo/", "0", "", "[]");
    // The device is put at 10.75, 106.5, away from the TD at 10.5, 106.25, so the update screen's
    // coordinates show which of the two it was given.
    openers->setDevicePosition(10.75, 106.5);
    openers->setImgUrlPON_ADSL_FTTH("TD_PON.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cabtype) + " " + c.button);
        auto popup = openObject("TD/01", c.cabtype, "3");
        std::vector<std::string> handed;
        // The handler already set is taken out first and called from the new one, which notes the
        // three arguments and passes them on. Without that call the popup would stay open and no
        // port screen would appear.
        auto routing = popup->exitInfoObjectVC_handler();
        popup->setExitInfoObjectVC_handler([&handed, routing](const std::string& n, const std::string& t,
                                                               const std::string& a) {
            handed = {n, t, a};
            routing(n, t, a);
        });
        ASSERT_TRUE(driver.tap(c.button));
        EXPECT_EQ(handed[0], "TD/01");
        EXPECT_EQ(handed[1], c.cabTypeHanded);
        EXPECT_FALSE(PopupPresenter::isShown(popup)) << "the routing closes the popup";
        auto port = PopupPresenter::topPopup();
        ASSERT_TRUE(port);
        EXPECT_EQ(port->screenName(), c.screen);
        EXPECT_EQ(port->view()->frame(), c.frame);
        if (auto list = std::dynamic_pointer_cast<InfoPortPonViewController>(port)) {
            EXPECT_EQ(list->inputId(), "TD/01");
            EXPECT_EQ(list->type(), "3");
        } else if (auto update = std::dynamic_pointer_cast<UpdateInfoPONViewController>(port)) {
            EXPECT_EQ(update->inputName(), "TD/01");
            EXPECT_EQ(update->cabType(), c.cabTypeHanded);
            EXPECT_EQ(update->markerLat(), 10.5) << "the TD's position, not the device's";
            EXPECT_EQ(update->markerLong(), 106.25);
            EXPECT_EQ(update->imgTdName(), "TD_PON.png");
        } else if (auto uplink = std::dynamic_pointer_cast<InfoPonUplinkViewController>(port)) {
            EXPECT_EQ(uplink->inputName(), "TD/01");
            EXPECT_EQ(uplink->type(), "3");
        }
        // The opened screen's own loading has to end, and any alert it raised has to be closed,
        // before the next round taps its button.
        waitUntil([] { return ProgressHUD::visibleHUDs().empty(); });
        closeAlerts();
        PopupPresenter::dismiss(port, PopupViewAnimationFade);
        UIDriver::settle();
    }

    // The ADSL booking is reached by its action (no button carries it).
    auto popup = openObject("TD-9", "0", "3");
    EXPECT_EQ(footerTitles(popup->tableView()), kNone);
    popup->getBookPortADSL();
    UIDriver::settle();
    auto booking = openers->infoBookPortAdslVC();
    ASSERT_TRUE(booking);
    EXPECT_TRUE(PopupPresenter::isShown(booking));
    EXPECT_EQ(booking->inputName(), "TD-9");
    EXPECT_EQ(booking->cabType(), "0");
    EXPECT_EQ(booking->lbl_portID(), "");

    // The TD update's exit after an accepted update shows the object popup
    // again.
    PopupPresenter::dismiss(booking, PopupViewAnimationFade);
    auto td = openObject("TD-1", "2", "3");
    auto tapped = driver.tap("Cập nhật thông tin");
    ASSERT_TRUE(tapped) << tapped.message;
    auto update = openers->updateInfoPonVC();
    ASSERT_TRUE(update);
    ASSERT_TRUE(waitUntil([&] { return update->currentBTNV_TDRecord() != nullptr; }));
    // The exit handler is called directly in place of an accepted update. The record is awaited
    // first, so the screen's own lookup cannot come back after it has closed.
    update->existUpdateInfoPonVC_handler()(UpdateInfoPONViewController::kExitAction);
    UIDriver::settle();
    EXPECT_FALSE(PopupPresenter::isShown(update));
    // The routing closed this same popup when the update screen opened, so it must have been shown
    // anew, not merely left in place.
    EXPECT_TRUE(PopupPresenter::isShown(td));
}

TEST_F(ObjectPopupTest, APortScreenNotBuiltInOpensNothingAndIsLogged) {
    answerEveryLookup();
    // Registering null under the name takes the screen away from the factory. The routing still
    // closes the object popup, then finds nothing to open: no screen is kept, no empty popup
    // appears and one line goes to the log.
    ScreenFactory::registerNib("InfoPonUplinkViewController", nullptr);
    auto popup = openObject("TD-1", "2", "3");
    ASSERT_TRUE(driver.tap("Thông số Uplink"));
    EXPECT_FALSE(PopupPresenter::isShown(popup));
    EXPECT_FALSE(openers->infoPonUplinkVC());
    EXPECT_EQ(PopupPresenter::shownPopups().size(), 0u);
    EXPECT_EQ(logged, std::vector<std::string>{"Map: the screen InfoPonUplinkViewController is not available; nothing opens"});
}

TEST_F(ObjectPopupTest, TheObjectOpenerSetsThePopupUpAsAMarkerTapDoes) {
    answerEveryLookup();
    // The position is handed on as text with six decimals, so 10.123456789 becomes "10.123457" by
    // rounding and 106.5 becomes "106.500000".
    auto popup = openers->showInfoObject("TD-1", "2", "3", 10.123456789, 106.5, owner);
    EXPECT_EQ(popup->inputName(), "TD-1");
    EXPECT_EQ(popup->cabtype(), "2");
    EXPECT_EQ(popup->Type(), "3");
    EXPECT_EQ(popup->latObj(), "10.123457");
    EXPECT_EQ(popup->longObj(), "106.500000");
    EXPECT_EQ(popup->delegate(), owner);
    EXPECT_EQ(openers->infoPonCustom(), popup);
    EXPECT_EQ(popup->view()->layer()->cornerRadius(), 7);
    EXPECT_EQ(popup->view()->layer()->borderWidth(), 0.5);
    Clock::advance(PopupPresenter::kAnimationDuration);
    EXPECT_EQ(popup->view()->frame(), CGRectMake(20, 80, 375.0 * 0.9f, 687.0 * 0.8f));
    // The opener keeps one popup, the latest. The local pointer still holds the first, so both can
    // be awaited at the end and neither lookup is left running when the test finishes.
    auto next = openers->showInfoObject("TD-2", "2", "3", 1, 2, owner);
    EXPECT_EQ(openers->infoPonCustom(), next) << "kept until the next one";
    EXPECT_TRUE(waitUntil([&] { return !overlayUp(popup->hud()) && !overlayUp(next->hud()); }));
}
