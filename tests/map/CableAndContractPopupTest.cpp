// The cable and contract popups, the container station panel and its stars,
// and the frames the openers give the popups.
#include <gtest/gtest.h>

#include "map/StarRating.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/map/PopupTestSupport.h"

namespace {

// The core list as the cable popup opens it.
class FakeCoreList : public UIViewController, public CoreListInput {
public:
    // Each setter notes its name and value in one list, so a test can check the order of the calls
    // along with what they carried.
    void setInputId(const std::string& id) override { inputs.push_back("inputId=" + id); }
    void setType(const std::string& type) override { inputs.push_back("type=" + type); }
    void setUpdateType(const std::string& type) override { inputs.push_back("updateType=" + type); }
    // The same name the tests register the screen under.
    std::string screenName() const override { return "InfoCoreRouteCableViewController"; }
    std::vector<std::string> inputs;
};

// Eleven fields, one for each row of the popup. Method holds the text "<null>", not a JSON null,
// and has to be shown as no value.
const char* kHaTang = R"({"Name":"C-01","Code":"HNI-C01","Plans":"KH-2024","HeadPoint":"POP-A","TailPoint":"TD-9",
  "Capacity":"24","Length":"350","EndCountCable":"1350","StartCountCable":"1000","ManagerUnit":"CN1","Method":"<null>"})";

class CablePopupTest : public PopupTest {
protected:
    // Opens the popup and waits until a request has gone out and the table has been filled. A
    // timeout fails nothing here; the caller's own checks have to show it. The request count
    // covers everything since the last clearRequests, so at a second opening only the reload count
    // makes it wait.
    std::shared_ptr<InfoCableViewController> openCable(const std::string& name, const std::string& id,
                                                       const std::string& cabtype) {
        auto popup = openers->showInfoCableCustomWith(name, id, cabtype, "cableInfo");
        UIDriver::settle();
        waitUntil([&] { return backend.requestCount() > 0 && popup->tableView()->reloadCount() > 0; });
        return popup;
    }
};

}  // namespace

// Type "4" puts the name in the path, with "/" written as "@" so that it does not split the path:
// N/1 becomes N@1. The other types send the id followed by the type, as in 77/0.
TEST_F(CablePopupTest, AnUndergroundCableIsLookedUpByNameOthersById) {
    answer("GetCableNgamInfo/", "0", "", R"({"name":"N/1","headPoint":"H1","tailPoint":"T1","length":"120",
        "oDCCableType":"ODC 12FO","createDate":"01/02/2024","createBy":"tech01"})");
    answer("GetCableHatangInfo/", "0", "", kHaTang);
    struct Case {
        const char* cabtype;
        const char* path;
        // One row for each field of the answer: seven in the underground record, eleven in the
        // other.
        NSInteger rows;
    } cases[] = {
        {"4", "GetCableNgamInfo/N@1", 7},
        {"0", "GetCableHatangInfo/77/0", 11},
        {"1", "GetCableHatangInfo/77/1", 11},
        {"2", "GetCableHatangInfo/77/2", 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cabtype);
        // operationPaths is compared as a whole list, so the requests of the previous case have to
        // go first.
        backend.clearRequests();
        auto popup = openCable("N/1", "77", c.cabtype);
        EXPECT_EQ(operationPaths(), std::vector<std::string>{c.path});
        EXPECT_EQ(popup->tableView()->numberOfRowsInSection(0), c.rows);
        // 687 is the screen height of 667 plus 20. The factors are float literals on purpose: 0.9f
        // is not exactly 0.9, and the frames are compared for equality.
        EXPECT_EQ(popup->view()->frame(), CGRectMake(20, 80, 375.0 * 0.9f, 687.0 * 0.8f));
        // Closes this popup before the next case opens its own.
        PopupPresenter::dismiss(popup, PopupViewAnimationFade);
        UIDriver::settle();
    }
}

TEST_F(CablePopupTest, TheInfrastructureRowsShowNoNullMethod) {
    answer("GetCableHatangInfo/", "0", "", kHaTang);
    openCable("C-01", "77", "1");
    // A row reads as label, bar and value. The last one is the label alone, because its value was
    // the text "<null>".
    EXPECT_EQ(driver.tableRowTexts("tableView"),
              (std::vector<std::string>{"Tên cáp:  | C-01", "Mã:  | HNI-C01", "Kế hoạch:  | KH-2024",
                                        "Điểm đầu:  | POP-A", "Điểm cuối:  | TD-9", "Dung lượng:  | 24",
                                        "Chiều dài:  | 350", "Chỉ số mét cuối:  | 1350", "Chỉ số mét đầu:  | 1000",
                                        "Đơn vị quản lý:  | CN1", "Phương thức lắp đặt: "}));
    EXPECT_FALSE(driver.exists("Thông tin core")) << "only a PON cable has the core list";
}

TEST_F(CablePopupTest, TheUndergroundParameterRowGrowsWithItsText) {
    // The values fit 20 points of height for every started line of 20 characters: 20 characters
    // take one line, 21 take two, and the 45 used below take three, which makes 60. An empty text
    // takes no height at all.
    EXPECT_EQ(InfoCableViewController::parameterRowHeight(""), 0);
    EXPECT_EQ(InfoCableViewController::parameterRowHeight(std::string(20, 'x')), 20);
    EXPECT_EQ(InfoCableViewController::parameterRowHeight(std::string(21, 'x')), 40);
    EXPECT_EQ(InfoCableViewController::parameterRowHeight("Cáp quang ngầm 24 sợi"), 40) << "UTF-16 units";
    std::string parameter(45, 'p');
    answer("GetCableNgamInfo/", "0", "", R"({"name":"N1","oDCCableType":")" + parameter + R"("})");
    auto popup = openCable("N1", "", "4");
    auto table = popup->tableView();
    // Row 4 is the parameter row and takes its height from the text; row 3 beside it has a height
    // of 45.
    EXPECT_EQ(table->heightForRow({0, 4}), 60);
    EXPECT_EQ(table->heightForRow({0, 3}), 45);
    EXPECT_EQ(driver.tableRowTexts("tableView")[4], "Thông số cáp:  | " + parameter);
}

TEST_F(CablePopupTest, APonCableOffersItsCoresOnlyWithARecord) {
    // An answer with code "1" and no data leaves the table without rows, and the core list is not
    // offered even though type "2" is a PON cable.
    answer("GetCableHatangInfo/", "1", "Không có dữ liệu", "null");
    auto empty = openCable("P-1", "55", "2");
    EXPECT_EQ(empty->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(driver.exists("Thông tin core"));
    PopupPresenter::dismiss(empty, PopupViewAnimationFade);
    UIDriver::settle();

    answer("GetCableHatangInfo/", "0", "", kHaTang);
    auto popup = openCable("P-1", "55", "2");
    ASSERT_TRUE(driver.exists("Thông tin core"));
    // Registering no maker stands for a build without the core screen. The tap must then open
    // nothing and leave one line in the log.
    ScreenFactory::registerNib("InfoCoreRouteCableViewController", nullptr);
    ASSERT_TRUE(driver.tap("Thông tin core"));
    EXPECT_EQ(logged,
              std::vector<std::string>{"Cable: the screen InfoCoreRouteCableViewController is not available; nothing opens"});

    // The same popup succeeds on the second tap, so the screen is looked up at each tap and not
    // once when the popup opens.
    ScreenFactory::registerNib("InfoCoreRouteCableViewController", [] { return std::make_shared<FakeCoreList>(); });
    ASSERT_TRUE(driver.tap("Thông tin core"));
    // The cast gives null when the popup holds some other screen, which the next line catches
    // before the list is read.
    auto list = std::dynamic_pointer_cast<FakeCoreList>(popup->InfoCoreRouteCable());
    ASSERT_TRUE(list);
    // The id is the one the popup was opened with. The type handed on is "1", not the cable type
    // "2".
    EXPECT_EQ(list->inputs, (std::vector<std::string>{"inputId=55", "type=1", "updateType=updateStatusCore"}));
    EXPECT_TRUE(PopupPresenter::isShown(list));
    EXPECT_TRUE(PopupPresenter::isShown(popup)) << "over the cable popup";
}

TEST_F(CablePopupTest, ACableLookupFailingInTransportSaysSo) {
    backend.onGetPrefix(op("GetCableHatangInfo/"), FakeResponse::dropped());
    // Opened directly and not through openCable, which waits for a table reload; here the alert is
    // the sign that the lookup has ended.
    auto popup = openers->showInfoCableCustomWith("C", "1", "0", "cableInfo");
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
    EXPECT_EQ(popup->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(CablePopupTest, TheContractPopupShowsSlashesWhereTheMapSentAtSigns) {
    // The map sends "@" in place of "/", so ODC@12 has to read ODC/12 and 12@3 has to read 12/3.
    auto popup = openers->showInfoContractCustomWith("HD-001", "2", "ODC@12", "12@3 Lê Lợi", "Nguyễn Văn A");
    UIDriver::settle();
    EXPECT_EQ(popup->address(), "12/3 Lê Lợi");
    EXPECT_EQ(popup->oDCCable(), "ODC/12");
    EXPECT_EQ(driver.tableRowTexts("tableView"),
              (std::vector<std::string>{"Số hợp đồng: | HD-001", "Tên khách hàng: | Nguyễn Văn A",
                                        "Địa chỉ: | 12/3 Lê Lợi", "Thông số thi công: | ODC/12"}));
    // Everything shown comes from the arguments; this popup asks the server for nothing.
    EXPECT_EQ(backend.requestCount(), 0u);
    EXPECT_EQ(openers->infoContractCustom(), popup);
}

TEST_F(CablePopupTest, TheContainerStationPanelIsFilledFromTheStation) {
    answer("GetContainerInfo/", "0", "",
           R"([{"id":"C7","name":"Container Q7","description":"Trạm 20 feet","latlng":"10.73,106.72",
               "address":"Q7","starNumber":"3.5"}])");
    openers->LoadContainerStationDetailByContainerId("C7");
    // The load returns before the answer is in, and the panel exists only after it, so its
    // appearance is what to wait for.
    ASSERT_TRUE(waitUntil([&] { return openers->containerStationVC() != nullptr; }));
    auto panel = openers->containerStationVC();
    EXPECT_EQ(operationPaths(), std::vector<std::string>{"GetContainerInfo/C7"});
    EXPECT_TRUE(PopupPresenter::isShown(panel));
    EXPECT_EQ(panel->cont_nameLbl()->text(), "Container Q7");
    EXPECT_EQ(panel->cont_descriptionLbl()->text(), "Trạm 20 feet");
    EXPECT_EQ(panel->cont_latLngLbl()->text(), "10.73,106.72");
    EXPECT_EQ(panel->cont_addressLbl()->text(), "Q7");
    // The label adds the scale to the rating, while cont_starNumber below keeps the bare text as
    // the server sent it.
    EXPECT_EQ(panel->cont_starNumLbl()->text(), "3.5/5");
    EXPECT_EQ(panel->cont_starNumber(), "3.5");
    EXPECT_EQ(panel->starRateView()->subviews().size(), 9u) << "five empty, three full, one half";
}

TEST_F(CablePopupTest, TheContainerStationLoadReportsRefusalsAndFailures) {
    // A refusal by the server shows the server's own message, under the same title as the offline
    // case.
    answer("GetContainerInfo/", "2", "Không tìm thấy trạm", "null");
    openers->LoadContainerStationDetailByContainerId("C0");
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->title, "Thông Báo");
    EXPECT_EQ(driver.topAlert()->message, "Không tìm thấy trạm");
    // The next wait ends as soon as any alert is up, so an alert left from this step would end it
    // too early.
    closeAlerts();

    // Replaces the refusal given for the same path above. A lost connection has another title than
    // a refusal, "Lỗi".
    backend.onGetPrefix(op("GetContainerInfo/"), FakeResponse::dropped());
    openers->LoadContainerStationDetailByContainerId("C0");
    ASSERT_TRUE(waitUntil([&] { return driver.topAlert().has_value(); }));
    EXPECT_EQ(driver.topAlert()->title, "Lỗi");
    closeAlerts();

    Reachability::setStatus(NotReachable);
    // Forgets the requests of the two earlier steps, so that zero below speaks of the offline call
    // alone.
    backend.clearRequests();
    openers->LoadContainerStationDetailByContainerId("C0");
    UIDriver::settle();
    EXPECT_EQ(backend.requestCount(), 0u);
    // None of the three failed loads has made a panel.
    EXPECT_FALSE(openers->containerStationVC());
    auto offline = driver.topAlert();
    ASSERT_TRUE(offline) << "no network is said, not silence";
    EXPECT_EQ(offline->title, "Thông Báo");
    EXPECT_EQ(offline->message, "Có lỗi xảy ra.\nVui lòng kiểm tra kết nối mạng và thử lại!");
    EXPECT_EQ(offline->buttons, std::vector<std::string>{"Đồng ý"});
}

// A station not rated yet reads "0/5"; the map's overlay covers the load.
TEST_F(CablePopupTest, TheContainerStationStarsReadZeroWithoutANumberAndTheOverlayCoversTheLoad) {
    struct Case {
        // A raw piece of JSON that is pasted into the answer: null is a real JSON null, while the
        // quoted forms are an empty text, the text "<null>" and a number sent as text.
        const char* starNumber;
        const char* shown;
    } cases[] = {{"null", "0/5"}, {R"("")", "0/5"}, {R"("<null>")", "0/5"}, {R"("4")", "4/5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starNumber);
        // The delay holds the answer back long enough for the overlay to be seen right after the
        // call.
        backend.onGetPrefix(op("GetContainerInfo/"),
                            FakeResponse::json(FakeBackend::envelope(
                                                   "0", "",
                                                   std::string(R"([{"id":"C8","name":"Container Q8","starNumber":)") +
                                                       c.starNumber + "}]"))
                                .withDelay(0.3));
        // The openers may still hold the panel of the previous case, so a panel being there proves
        // nothing; the wait is for one that differs from this.
        auto before = openers->containerStationVC();
        openers->LoadContainerStationDetailByContainerId("C8");
        EXPECT_FALSE(ProgressHUD::visibleHUDs().empty()) << "the overlay is up while the station loads";
        ASSERT_TRUE(waitUntil([&] { return openers->containerStationVC() != before; }));
        UIDriver::settle();
        auto panel = openers->containerStationVC();
        EXPECT_EQ(panel->cont_starNumLbl()->text(), c.shown);
        EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
        PopupPresenter::dismiss(panel, PopupViewAnimationFade);
        UIDriver::settle();
    }
}

TEST_F(CablePopupTest, TheOpenersFramesFollowTheScreenHeight) {
    struct Case {
        CGFloat width;
        CGFloat height;
        float container;
        float tdUpdate;
    } cases[] = {{320, 568, 0.48f, 0.7f}, {375, 667, 0.40f, 0.6f}, {375, 812, 0.32f, 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // The frames are worked out from the main screen, so its size has to be set first; if it
        // is refused, the rest of the case would test the wrong size.
        ASSERT_TRUE(UIScreen::mainScreen().setPortraitSize(CGSizeMake(c.width, c.height)));
        CGFloat w = c.width * 0.9f;
        // The height counts 20 more than the screen. At 667 that is 687, which gives a standard
        // height of 549.6, a container height of 274.8 and a TD update height of 412.2. Position
        // and width follow the same rule at each size.
        CGFloat h = c.height + 20;
        EXPECT_EQ(MapPopupOpeners::standardFrame(), CGRectMake(20, 80, w, h * 0.8f));
        EXPECT_EQ(MapPopupOpeners::containerFrame(), CGRectMake(20, 80, w, h * c.container));
        EXPECT_EQ(MapPopupOpeners::tdUpdateFrame(), CGRectMake(20, 80, w, h * c.tdUpdate));
    }
}

TEST(StarRatingTest, StarsOfEachRating) {
    // The whole part gives full stars and any fraction above zero gives one half star, never
    // rounded: 3.9 is three and a half, 4.05 four and a half, and 4.0 has no half. Nothing stops
    // at five, so 7 draws seven. Empty, unreadable and negative ratings draw none.
    struct Case {
        const char* rating;
        std::vector<std::string> stars;  // after the five empty ones
    } cases[] = {
        {"4.5", {"ic_star@0", "ic_star@1", "ic_star@2", "ic_star@3", "ic_star_half@4"}},
        {"4.0", {"ic_star@0", "ic_star@1", "ic_star@2", "ic_star@3"}},
        {"4", {"ic_star@0", "ic_star@1", "ic_star@2", "ic_star@3"}},
        {"0.5", {"ic_star_half@0"}},
        {"3.9", {"ic_star@0", "ic_star@1", "ic_star@2", "ic_star_half@3"}},
        {"4.05", {"ic_star@0", "ic_star@1", "ic_star@2", "ic_star@3", "ic_star_half@4"}},
        {"7", {"ic_star@0", "ic_star@1", "ic_star@2", "ic_star@3", "ic_star@4", "ic_star@5", "ic_star@6"}},
        {"", {}},
        {"abc", {}},
        {"-1.5", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rating);
        auto stars = StarRating::starsOf(c.rating);
        // The five empty stars are there even for a rating that cannot be read.
        ASSERT_GE(stars.size(), 5u);
        std::vector<std::string> drawn;
        for (size_t i = 0; i < stars.size(); ++i) {
            std::string text = std::string(stars[i].image) + "@" + std::to_string(stars[i].index);
            // The empty stars come first and in order; whatever follows them is the rating itself
            // and is compared as one list.
            if (i < 5) EXPECT_EQ(text, "ic_star_border@" + std::to_string(i));
            else drawn.push_back(text);
        }
        EXPECT_EQ(drawn, c.stars);
    }
}

TEST(StarRatingTest, AHugeRatingDrawsNoMoreStarsThanAnyScreenShows) {
    auto stars = StarRating::starsOf("99999999999999.5");
    // Five empty stars and at most 64 for the rating. The limit uses up the whole row, so the .5
    // adds no half star and the last one, at index 63, is a full one.
    ASSERT_EQ(stars.size(), 5u + 64u);
    EXPECT_EQ(stars.back().index, 63);
    EXPECT_STREQ(stars.back().image, "ic_star");
}

TEST(StarRatingTest, ARedrawReplacesTheEarlierStarsAtTheRowsOffset) {
    auto host = std::make_shared<UIView>(CGRectMake(0, 0, 300, 30));
    auto other = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    host->addSubview(other);
    StarRating::draw(host, "7", 3);
    // Five empty stars, seven full ones and the view that was there before.
    EXPECT_EQ(host->subviews().size(), 13u);
    auto last = host->subviews().back();
    // The star at index 6 stands at 22 + 132 = 154, and the last argument of draw is its y. Stars
    // are 24 wide on steps of 22, so neighbours overlap by 2.
    EXPECT_EQ(last->frame(), CGRectMake(22 + 22 * 6, 3, 24, 24));
    EXPECT_EQ(last->backgroundColor(), UIColor::whiteColor());
    StarRating::draw(host, "1", 0);
    // Five empty stars, one full one and the other view. A redraw takes away only the stars it
    // drew earlier, so a reused row does not gather them.
    EXPECT_EQ(host->subviews().size(), 7u) << "the other view stays";
    EXPECT_EQ(host->subviews().front(), other);
    EXPECT_EQ(host->subviews().back()->frame(), CGRectMake(22, 0, 24, 24));
}
