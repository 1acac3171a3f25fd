// Pole and project-point plotting on the map search screen: the confirmed
// place and its near-by poles, pole markers, the pole sheet and the choice
// of the pole ahead, pole details, the project points around a place and a
// project's points.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "foundation/photos/PhotoRecords.h"
#include "platform/graphics/UIImage.h"
#include "plotting/ElectricPoleInformationViewController.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/ElectricPoleInfoProxy.h"
#include "plotting/PlottingScreens.h"
#include "plotting/SearchPlotting.h"
#include "plotting/SearchProjectObject.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "tests/map/SearchViewTestSupport.h"
#include "tests/support/SubmissionChecks.h"

namespace {

constexpr const char* kNearPoles =
    R"J([{"id": "501", "name": "T01", "code": "C01", "latLng": "(21.0156, 105.7982)", "type": "cotdon"},
        {"id": "502", "name": "T02", "code": "C02", "latLng": "21.0159,105.7987", "type": "cotdoi"}])J";

constexpr const char* kPoleDetail =
    R"J({"id": "501", "branchID": "4", "branchName": "CN Cầu Giấy", "code": "C01", "name": "T01",
         "functionID": "1", "functionName": "Trụ đỡ", "typeID": "cotdon", "typeName": "Cột đơn",
         "latLng": "(21.0156,105.7982)", "aheadCode": "T02", "truBangDuongList": "",
         "images": "[{\"title\": \"image1\", \"link\": \"key-1\"}, {\"title\": \"image3\", \"link\": \"key-3\"}]"})J";

class PlottingMapTest : public SearchViewTest {
protected:
    void SetUp() override {
        SearchViewTest::SetUp();
        registerPlottingScreens();
        LocationSimulator::setReverseGeocodeAnswer({placemark(true)});
        NSUserDefaults::standardUserDefaults().removeObjectForKey("radius_value");
        // The pole form asks the file storage for its token when it opens.
        Settings::set(SettingKey::fileStorageBaseUrl, backend.baseUrl() + "/files");
        backend.on("POST", "/files/api/partner/getToken",
                   FakeResponse::json(FakeBackend::envelopeResults("0", "", R"({"Token": "tok-1"})")));
        // The lists the pole form and the project filter load when shown.
        answer("PowerPole_GetTypeList", "0", "", R"J([{"id": "1", "name": "Một"}])J");
        answer("GetBranchList", "0", "", R"J([{"ID": "4", "BranchName": "CN Cầu Giấy"}])J");
        answer("MapGetRegionByUser", "0", "", R"J([{"ID": "1", "Name": "Miền Bắc"}])J");
        answer("Project_GetDistrict", "0", "", R"J([{"id": "12", "name": "Quận Cầu Giấy"}])J");
        answer("Project_GetList", "0", "", R"J([{"id": "41", "name": "Dự án A"}])J");
    }
    static nlohmann::json placemark(bool withWard) {
        nlohmann::json address = {{"SubAdministrativeArea", "Quận Cầu Giấy"}, {"State", "Thành phố Hà Nội"}};
        if (withWard) address["SubLocality"] = "Phường Trung Hòa";
        return address;
    }
    void answerPost(const std::string& operation, const std::string& code, const std::string& message,
                    const std::string& result) {
        backend.on("POST", op(operation), FakeResponse::json(FakeBackend::envelope(code, message, result)));
    }
    // A new pole saved from the sheet: the poles nearby, the save accepted
    // and its photograph stored.
    void answerNewPoleSave() {
        answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
        answerPost("PowerPole_Add_V2", "0", "Thêm trụ thành công", "null");
        backend.on("POST", "/files/upload",
                   FakeResponse::json(FakeBackend::envelopeResults("0", "", R"({"FileKey": "k1"})")));
    }
    std::vector<nlohmann::json> bodiesOf(const std::string& operation) const {
        std::vector<nlohmann::json> bodies;
        for (const auto& r : backend.requestsTo("POST", op(operation)))
            bodies.push_back(nlohmann::json::parse(r.body, nullptr, false));
        return bodies;
    }
    // A pole mode whose pin stands at the place; the set-up has run.
    std::shared_ptr<SearchViewController> poleMode(uint64_t mode) {
        LocationSimulator::setLocation(21.0157, 105.7984);
        auto screen = open(mode);
        UIDriver::settle();
        waitUntil([&] { return screen->epConfirmBtn() && screen->epConfirmBtn()->superview(); });
        return screen;
    }
    // The pole's marker tapped and its form filled from the pole, its
    // overlay down; nullptr (the test failed) when it does not open.
    std::shared_ptr<ElectricPoleInformationViewController> openFilledForm(const std::shared_ptr<SearchViewController>& screen,
                                                              const std::string& pole) {
        if (!driver.tapMarker(pole)) {
            ADD_FAILURE() << "no marker " << pole;
            return nullptr;
        }
        waitUntil([&] { return screen->plotting().electricPoleInformationVC != nullptr; });
        UIDriver::settle();
        auto form = screen->plotting().electricPoleInformationVC;
        if (form)
            waitUntil([&] { return form->txtPoleName()->text() == pole && ProgressHUD::visibleHUDs().empty(); });
        return form;
    }
    void confirmPlace(const std::shared_ptr<SearchViewController>& screen) {
        ASSERT_TRUE(screen->epConfirmBtn());
        screen->getPoleWithLocation();
        waitUntil([&] { return !screen->plotting().arrListElectricPoleLoadNear.empty() || driver.topAlert(); });
        // The markers, and for a new pole the sheet with its form's lists,
        // follow the answer.
        waitUntil([&] { return !poleMarkers(screen).empty() || driver.topAlert(); });
        waitUntil([] { return ProgressHUD::visibleHUDs().empty(); });
        // The form's choice lists are asked after the sheet opens: their
        // answers land before the test picks anything.
        testenv::settle();
    }
    static std::vector<std::shared_ptr<GMSMarker>> poleMarkers(const std::shared_ptr<SearchViewController>& screen) {
        std::vector<std::shared_ptr<GMSMarker>> found;
        for (const auto& m : screen->mapView_()->markers())
            if (m->snippet().find("/electricpole/") != std::string::npos) found.push_back(m);
        return found;
    }
    static std::shared_ptr<GMSMarker> markerTitled(const std::shared_ptr<SearchViewController>& screen,
                                                   const std::string& title) {
        for (const auto& m : screen->mapView_()->markers())
            if (m->title() == title) return m;
        return nullptr;
    }
    // A pole without stored photographs: opening it asks the file storage
    // nothing, so no lookup can race the question a test waits for.
    static std::string poleDetailWithoutPhotos() {
        auto detail = nlohmann::json::parse(kPoleDetail);
        detail["images"] = "";
        return detail.dump();
    }
    static bool loading() { return NSUserDefaults::standardUserDefaults().boolForKey("Loading"); }
    // The new pole's form on the sheet once its lists are in.
    std::shared_ptr<ElectricPoleInformationViewController> sheetForm(const std::shared_ptr<SearchViewController>& screen) {
        auto form = screen->plotting().electricPoleInformationVC;
        if (!form) return nullptr;
        waitUntil([&] {
            for (size_t i = 0; i < PoleChoices::kCount; ++i)
                if (form->choiceButton(i)->currentTitle() == PoleChoices::kLoadingTitle) return false;
            return true;
        });
        UIDriver::settle();
        return form;
    }
    // A photograph in the form's slot (the first unless told), as the
    // camera leaves it.
    static std::shared_ptr<PhotoUpload> photograph(const std::shared_ptr<ElectricPoleInformationViewController>& form,
                                                   size_t slot = 0) {
        auto shot = std::make_shared<PhotoUpload>();
        shot->setName("IOS_Epole_4_20261216_" + std::to_string(slot));
        shot->setLabel(form->photoStrip()->labelOf(slot));
        shot->setImage(UIImage::imageWithRGBA(8, 8, std::vector<uint8_t>(8 * 8 * 4, 90)));
        shot->setDataImage(UIImageJPEGRepresentation(shot->image(), 0.9));
        shot->setSize(shot->dataImage().size());
        form->photoStrip()->placePhoto(slot, shot);
        return shot;
    }
};

// ---------------------------------------------------------------------------
// Mode 10

TEST_F(PlottingMapTest, ConfirmingThePlaceLoadsTheNearPolesAndOpensTheSheetWithANewPole) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    auto screen = poleMode(10);
    EXPECT_FALSE(loading());
    screen->getPoleWithLocation();
    EXPECT_TRUE(screen->plotting().isSelecte) << "a confirmation is under way";
    waitUntil([&] { return screen->plotting().electricPoleInformationVC != nullptr; });
    UIDriver::settle();

    auto bodies = bodiesOf("PowerPole_LoadNearBy");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["latlng"], "(21.01570000000000,105.79840000000000)");
    EXPECT_EQ(bodies[0]["city"], "Hà Nội");
    EXPECT_EQ(bodies[0]["district"], "Quận Cầu Giấy");
    EXPECT_EQ(bodies[0]["ward"], "Phường Trung Hòa");
    EXPECT_FALSE(loading());
    auto form = screen->plotting().electricPoleInformationVC;
    ASSERT_TRUE(form);
    EXPECT_EQ(form->flagAction(), "insert");
    EXPECT_EQ(form->latLong_marked(), "(21.01570000000000,105.79840000000000)");
    auto markers = poleMarkers(screen);
    ASSERT_EQ(markers.size(), 2u);
    for (const auto& m : markers) EXPECT_FALSE(m->isDraggable());
    EXPECT_FALSE(screen->plotting().deleteButton) << "a new pole has nothing to delete";
}

TEST_F(PlottingMapTest, ANewPoleOnTheSheetTakesThePlaceOfThePinOffersNoDeleteAndIsSavedWithIt) {
    auto place = placemark(true);
    place["SubThoroughfare"] = "12";
    place["Thoroughfare"] = "Trần Duy Hưng";
    place["FormattedAddressLines"] = {"12 Trần Duy Hưng", "Phường Trung Hòa", "Quận Cầu Giấy", "Hà Nội"};
    LocationSimulator::setReverseGeocodeAnswer({place});
    answerNewPoleSave();
    auto screen = poleMode(10);
    confirmPlace(screen);
    auto form = sheetForm(screen);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->txtAddress()->text(), "12 Trần Duy Hưng, Phường Trung Hòa, Quận Cầu Giấy, Hà Nội");
    EXPECT_EQ(form->txtStreet()->text(), "Trần Duy Hưng");
    EXPECT_EQ(form->txtDistrict()->text(), "Quận Cầu Giấy");
    EXPECT_EQ(form->txtWard()->text(), "Phường Trung Hòa");
    EXPECT_TRUE(form->btnCancel()->isHidden()) << "a new pole has nothing to delete";

    form->txtPoleName()->setText("Trụ 12");
    photograph(form);
    ASSERT_TRUE(driver.tap("uploadButton"));
    UIDriver::settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    waitUntil([&] { return !bodiesOf("PowerPole_Add_V2").empty(); });
    auto bodies = bodiesOf("PowerPole_Add_V2");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["name"], "Trụ 12");
    EXPECT_EQ(bodies[0]["address"], "12 Trần Duy Hưng, Phường Trung Hòa, Quận Cầu Giấy, Hà Nội");
    EXPECT_EQ(bodies[0]["street"], "Trần Duy Hưng");
    EXPECT_EQ(bodies[0]["district"], "Quận Cầu Giấy");
    EXPECT_EQ(bodies[0]["ward"], "Phường Trung Hòa");
    waitUntil([&] { return driver.topAlert().has_value(); });
    closeAlerts();
}

TEST_F(PlottingMapTest, APoleSavedFromTheSheetIsOneSubmissionAndTheSheetGoesOnceTheAnswerWasRead) {
    answerNewPoleSave();
    auto screen = poleMode(10);
    confirmPlace(screen);
    auto form = sheetForm(screen);
    ASSERT_TRUE(form);
    form->txtPoleName()->setText("Trụ 12");
    photograph(form);
    auto container =
        std::dynamic_pointer_cast<SideMenuContainer>(UIApplication::sharedApplication().keyWindow()->rootViewController());
    ASSERT_TRUE(container);

    testenv::SubmissionRow row;
    row.name = "new pole from the sheet";
    row.heldPath = op("PowerPole_Add_V2");
    row.send = [&] {
        ASSERT_TRUE(driver.tap("uploadButton"));
        UIDriver::settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    };
    row.sendAgain = [&] { screen->plotting().uploadButton->sendActionsForControlEvents(UIControlEventTouchUpInside); };
    row.outcome = "Thêm trụ thành công";
    row.afterOutcome = [&] {
        EXPECT_EQ(bodiesOf("PowerPole_Add_V2").size(), 1u);
        EXPECT_FALSE(screen->plotting().electricPoleInformationVC) << "the sheet goes once the answer was read";
        EXPECT_TRUE(screen->plotting().isCheckUpdate);
    };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

TEST_F(PlottingMapTest, AnAddressWithoutItsWardSendsNoAddressAtAll) {
    LocationSimulator::setReverseGeocodeAnswer({placemark(false)});
    answerPost("PowerPole_LoadNearBy", "0", "", "[]");
    auto screen = poleMode(10);
    confirmPlace(screen);
    auto bodies = bodiesOf("PowerPole_LoadNearBy");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["city"], "");
    EXPECT_EQ(bodies[0]["district"], "");
    EXPECT_EQ(bodies[0]["ward"], "");
    EXPECT_TRUE(screen->plotting().electricPoleInformationVC) << "no poles near: the sheet still opens";
}

TEST_F(PlottingMapTest, ARefusedPoleLoadShowsItsMessageAndEndsTheLoading) {
    answerPost("PowerPole_LoadNearBy", "2", "Không lấy được danh sách trụ.", "null");
    auto screen = poleMode(10);
    confirmPlace(screen);
    waitUntil([&] { return driver.topAlert().has_value(); });
    auto alert = alertAfterSettling();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Không lấy được danh sách trụ.");
    EXPECT_FALSE(loading());
    EXPECT_FALSE(screen->plotting().electricPoleInformationVC);
    EXPECT_FALSE(screen->hud() && screen->hud()->superview());
}

TEST_F(PlottingMapTest, PoleMarkersTakeTheirColoursImagesAndOrderFromTheirRelations) {
    auto screen = poleMode(10);
    struct Case {
        const char* type;
        const char* across;
        const char* ahead;
        const char* selected;
        UIColor label, accent;
        int z;
        const char* image;
    };
    const UIColor blue68 = UIColor::colorWithRed(68 / 255.0, 138 / 255.0, 1, 1);
    const std::vector<Case> cases = {
        {"cotdon", "T9", "T9", "", UIColor::greenColor(), UIColor::orangeColor(), 1, "ic_cotdon.png"},
        {"cotdoi", "", "T9", "", UIColor::orangeColor(), UIColor::orangeColor(), 2, "ic_cotdoi.png"},
        {"cotbon", "T9", "", "", UIColor::greenColor(), UIColor::greenColor(), 4, "ic_cotbon.png"},
        {"cotdon", "", "", "T9", blue68, blue68, 1, "ic_cotdon.png"},
        {"cotdon", "", "", "", UIColor::whiteColor(), UIColor::blueColor(), 1, "ic_cotdon.png"},
        {"cotgo", "T9", "T9", "", UIColor::whiteColor(), UIColor::blueColor(), 0, "ic_cotdon.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " across " + c.across + " ahead " + c.ahead);
        screen->clearMap();
        auto pole = std::make_shared<ElectricPoleInfoRecord>();
        pole->setPoleId("77");
        pole->setPoleName("T9");
        pole->setPoleType(c.type);
        pole->setPoleLatLong("(21.0156, 105.7982)");
        screen->AddMarkerElectricPoleLoadNearBy(pole, c.across, c.ahead, c.selected);
        auto marker = markerTitled(screen, "T9");
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->snippet(), "test/77/electricpole/test");
        EXPECT_EQ(marker->zIndex(), c.z);
        EXPECT_EQ(marker->iconName(), c.image);
        EXPECT_DOUBLE_EQ(marker->position().latitude, 21.0156);
        EXPECT_DOUBLE_EQ(marker->position().longitude, 105.7982);
        auto colours = std::any_cast<PlottingMarkerColours>(marker->userData());
        EXPECT_EQ(colours.label, c.label);
        EXPECT_EQ(colours.accent, c.accent);
    }
}

TEST_F(PlottingMapTest, InANewPoleATappedPoleBecomesThePoleAheadAndATapAgainClearsIt) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    auto screen = poleMode(10);
    confirmPlace(screen);
    auto form = screen->plotting().electricPoleInformationVC;
    ASSERT_TRUE(form);
    auto tapped = driver.tapMarker("T02");
    ASSERT_TRUE(tapped) << tapped.message;
    waitUntil([&] { return driver.topAlert().has_value(); });
    auto alert = alertAfterSettling();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Bạn có muốn chọn trụ T02 làm trụ phía trước không?");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    UIDriver::settle();
    EXPECT_EQ(form->txtAheadPoleCode()->text(), "T02");
    EXPECT_EQ(screen->plotting().namePoleAhead, "T02");
    auto ahead = std::any_cast<PlottingMarkerColours>(markerTitled(screen, "T02")->userData());
    EXPECT_EQ(ahead.accent, UIColor::orangeColor());

    ASSERT_TRUE(driver.tapMarker("T02"));
    UIDriver::settle();
    EXPECT_FALSE(driver.topAlert()) << "the chosen pole tapped again is no longer asked about";
    EXPECT_EQ(form->txtAheadPoleCode()->text(), "");
    EXPECT_EQ(screen->plotting().namePoleAhead, "");
}

TEST_F(PlottingMapTest, PolesAcrossTheStreetAreAddedByATapAndRemovedByATapOnAListedOne) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    auto screen = poleMode(10);
    confirmPlace(screen);
    auto form = screen->plotting().electricPoleInformationVC;
    ASSERT_TRUE(form);
    form->addPoleOverStreet();
    UIDriver::settle();
    ASSERT_TRUE(driver.tapMarker("T01"));
    waitUntil([&] { return driver.topAlert().has_value(); });
    auto alert = alertAfterSettling();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Bạn có muốn chọn trụ T01 làm trụ băng đường không?");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    UIDriver::settle();
    EXPECT_EQ(*form->arrayListPoleOverStrert(), std::vector<std::string>{"T01"});

    // A second pole is asked about in turn; "Huỷ" leaves the list and the
    // ahead field as they were.
    form->addPoleOverStreet();
    UIDriver::settle();
    screen->plotting().isChecKtam = true;
    ASSERT_TRUE(driver.tapMarker("T02"));
    waitUntil([&] { return driver.topAlert().has_value(); });
    ASSERT_TRUE(alertAfterSettling());
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    UIDriver::settle();
    EXPECT_EQ(*form->arrayListPoleOverStrert(), std::vector<std::string>{"T01"});
    EXPECT_EQ(form->txtAheadPoleCode()->text(), "");

    // The listed pole tapped again leaves the list without a question.
    ASSERT_TRUE(driver.tapMarker("T01"));
    UIDriver::settle();
    EXPECT_FALSE(driver.topAlert());
    EXPECT_TRUE(form->arrayListPoleOverStrert()->empty());
}

TEST_F(PlottingMapTest, ASaveStartsTheNextPoleAtThePinWithoutMovingTheCamera) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    auto screen = poleMode(10);
    confirmPlace(screen);
    screen->mapView_()->setCamera(GMSCameraPosition::cameraWithLatitude(21.02, 105.80, 17));
    screen->updateSuccess();
    UIDriver::settle();
    EXPECT_TRUE(screen->plotting().isCheckUpdate);
    EXPECT_FALSE(screen->plotting().electricPoleInformationVC);
    EXPECT_FALSE(screen->plotting().timeLineView) << "the sheet is gone";
    EXPECT_DOUBLE_EQ(screen->mapView_()->camera().zoom(), 17);
    ASSERT_TRUE(screen->epConfirmBtn());
    EXPECT_EQ(screen->epConfirmBtn()->currentTitle(), "Xác nhận vị trí");
}

// ---------------------------------------------------------------------------
// The sheet

TEST_F(PlottingMapTest, TheSheetTogglesOnATapAndADragEndingBelowHalfClosesIt) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    auto screen = poleMode(10);
    confirmPlace(screen);
    auto& p = screen->plotting();
    ASSERT_TRUE(p.timeLineView);
    const CGFloat V = screen->view()->frame().size.height;
    EXPECT_LT(p.timeLineView->frame().origin.y, V / 2) << "built open";
    EXPECT_FALSE(p.uploadButton->isHidden());
    EXPECT_TRUE(screen->navigationController()->isNavigationBarHidden());

    ASSERT_TRUE(driver.tap("timeLineView"));
    waitUntil([&] { return p.timeLineView->frame().origin.y > V / 2; });
    EXPECT_GT(p.timeLineView->frame().origin.y, V / 2);
    EXPECT_TRUE(p.uploadButton->isHidden());
    EXPECT_FALSE(screen->navigationController()->isNavigationBarHidden());

    // Up and back down: the finger ends below half, the sheet closes; the
    // arrow turned only for the line crossed... twice here (up then down).
    ASSERT_TRUE(driver.tap("timeLineView"));
    int turns = p.arrowTurns;
    CGFloat top = p.timeLineView->frame().origin.y;
    std::vector<UITouch> at{UITouch{screen->view(), CGPointMake(100, top + 10)}};
    screen->touchesBegan(at);
    screen->touchesMoved({UITouch{screen->view(), CGPointMake(100, V * 0.3)}});
    screen->touchesEnded({UITouch{screen->view(), CGPointMake(100, V * 0.8)}});
    EXPECT_GT(p.timeLineView->frame().origin.y, V / 2);
    EXPECT_EQ(p.arrowTurns, turns) << "the strip ended on the side it started from";
    EXPECT_FALSE(p.isSlidingView) << "the drag ended with the touch";
    screen->touchesMoved({UITouch{screen->view(), CGPointMake(100, 100)}});
    EXPECT_GT(p.timeLineView->frame().origin.y, V / 2) << "a move after the end drags nothing";
}

TEST_F(PlottingMapTest, AnAttributePickedFromTheSheetsListWritesTheFormsIdAndTitle) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    auto screen = poleMode(10);
    confirmPlace(screen);
    auto form = screen->plotting().electricPoleInformationVC;
    ASSERT_TRUE(form);
    form->exitElectricPoleInformationVC_handler()("poleFunctionList", "");
    testenv::settle();
    auto list = screen->plotting().infoProjectObjectVC;
    ASSERT_TRUE(list);
    EXPECT_EQ(list->actionType(), "poleFunctionList");
    list->exitInfoProjectObjectVC_handler()("poleFunctionList", "3", "Trụ góc");
    testenv::settle();
    EXPECT_EQ(form->poleFunctionId(), "3");
    EXPECT_EQ(form->btnSelectPoleFunction()->currentTitle(), "Trụ góc");
}

// ---------------------------------------------------------------------------
// Mode 11

TEST_F(PlottingMapTest, InTheHistoryATappedPoleOpensItsDetailsForAChange) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    answer("PowerPole_Detail_V2", "0", "", kPoleDetail);
    auto screen = poleMode(11);
    confirmPlace(screen);
    for (const auto& m : poleMarkers(screen)) EXPECT_TRUE(m->isDraggable());
    ASSERT_TRUE(driver.tapMarker("T01"));
    waitUntil([&] { return screen->plotting().electricPoleInformationVC != nullptr; });
    UIDriver::settle();
    EXPECT_EQ(pathsOf("PowerPole_Detail_V2"), std::vector<std::string>{"PowerPole_Detail_V2/501"});
    auto form = screen->plotting().electricPoleInformationVC;
    ASSERT_TRUE(form);
    EXPECT_EQ(form->flagAction(), "update");
    auto holder = ShareData::instance()->epInfoProxy()->epInfoRecord();
    EXPECT_EQ(holder->poleId(), "501");
    EXPECT_EQ(holder->poleFunctionId(), "1");
    ASSERT_EQ(holder->pole_url()->size(), 2u);
    EXPECT_EQ(holder->pole_url()->at(1)->imgLabel(), "image3");
    EXPECT_EQ(holder->pole_url()->at(1)->imgLink(), "key-3");
    EXPECT_EQ(screen->plotting().namePoleDetail, "T01");
    EXPECT_EQ(screen->plotting().namePoleAhead, "T02");
    EXPECT_TRUE(screen->plotting().deleteButton);
}

// A pole changed in the history's sheet and saved with a new photograph:
// while the photograph is out no other pole's marker can be tapped, and
// alerts the save did not raise end nothing; the update then carries what
// was typed and the stored photographs.
TEST_F(PlottingMapTest, AChangedPoleSavedFromTheHistorysSheetIsOneSubmissionAndCarriesWhatWasTyped) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    // A pole whose every attribute is chosen: the save's checks pass.
    auto detail = nlohmann::json::parse(poleDetailWithoutPhotos());
    for (const char* kind : {"voltage", "shape", "height", "owner", "status", "material"}) {
        detail[std::string(kind) + "ID"] = "1";
        detail[std::string(kind) + "Name"] = "Một";
    }
    answer("PowerPole_Detail_V2", "0", "", detail.dump());
    answerPost("PowerPole_Update_V2", "0", "Cập nhật thành công", "null");
    backend.on("POST", "/files/upload", FakeResponse::json(FakeBackend::envelopeResults("0", "", R"({"FileKey": "k2"})")));
    auto screen = poleMode(11);
    confirmPlace(screen);
    auto form = openFilledForm(screen, "T01");
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.typeOver("txtPoleName", "Trụ 9"));
    photograph(form, 1);
    auto container =
        std::dynamic_pointer_cast<SideMenuContainer>(UIApplication::sharedApplication().keyWindow()->rootViewController());
    ASSERT_TRUE(container);

    testenv::SubmissionRow row;
    row.name = "changed pole from the history's sheet";
    row.heldPath = "/files/upload";
    row.send = [&] {
        auto tapped = driver.tap("uploadButton");
        ASSERT_TRUE(tapped) << tapped.message;
        UIDriver::settle();
        auto confirm = driver.topAlert();
        ASSERT_TRUE(confirm) << "the save asks first";
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý")) << confirm->title << " / " << confirm->message;
    };
    row.sendAgain = [&] { screen->plotting().uploadButton->sendActionsForControlEvents(UIControlEventTouchUpInside); };
    row.outcome = "Cập nhật thành công";
    row.afterOutcome = [&] {
        auto bodies = bodiesOf("PowerPole_Update_V2");
        ASSERT_EQ(bodies.size(), 1u) << "the save went, once";
        EXPECT_EQ(bodies[0]["objectID"], "501");
        EXPECT_EQ(bodies[0]["name"], "Trụ 9");
        auto images = nlohmann::json::parse(bodies[0]["images"].get<std::string>(), nullptr, false);
        ASSERT_TRUE(images.is_array()) << bodies[0].dump();
        std::vector<std::string> links;
        for (const auto& image : images) links.push_back(image.value("link", ""));
        EXPECT_EQ(links, std::vector<std::string>{"k2"}) << bodies[0].dump();
        EXPECT_EQ(pathsOf("PowerPole_Detail_V2"), std::vector<std::string>{"PowerPole_Detail_V2/501"})
            << "no other pole opened";
    };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

TEST_F(PlottingMapTest, ADetailAnsweredWithAnotherCodeShowsItsMessageAndOpensNothing) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    answer("PowerPole_Detail_V2", "1", "Trụ không tồn tại.", "null");
    auto screen = poleMode(11);
    confirmPlace(screen);
    ASSERT_TRUE(driver.tapMarker("T01"));
    waitUntil([&] { return driver.topAlert().has_value(); });
    waitUntil([&] { return driver.topAlert().has_value(); });
    auto alert = alertAfterSettling();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Trụ không tồn tại.");
    EXPECT_FALSE(screen->plotting().electricPoleInformationVC);
    EXPECT_FALSE(screen->plotting().timeLineView);
}

TEST_F(PlottingMapTest, ASecondPoleDraggedWhileOneIsOpenAsksAndHuyPutsItBack) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    // A pole without photographs: its form fetches nothing more, so no
    // unscripted fetch brings an alert over the map.
    answer("PowerPole_Detail_V2", "0", "", poleDetailWithoutPhotos());
    auto screen = poleMode(11);
    confirmPlace(screen);
    ASSERT_TRUE(driver.dragMarker("T01", {21.0160, 105.7990}));
    waitUntil([&] { return screen->plotting().electricPoleInformationVC != nullptr; });
    // The opened pole's detail, token and photographs are answered, and
    // their overlay is down, before the next drag.
    testenv::settle();
    waitUntil([] { return ProgressHUD::visibleHUDs().empty(); });
    UIDriver::settle();
    auto form = screen->plotting().electricPoleInformationVC;
    ASSERT_TRUE(form);
    EXPECT_EQ(form->latLong_marked(), "(21.01600000000000, 105.79900000000001)") << "the new position, as %.14f writes it";

    auto second = driver.dragMarker("T02", {21.0170, 105.8000});
    ASSERT_TRUE(second) << second.message;
    waitUntil([&] { return driver.topAlert().has_value(); });
    auto alert = alertAfterSettling();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Bạn chưa lưu thông tin trụ T01 bạn có muốn xem thông tin trụ T02 không ?");
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    UIDriver::settle();
    auto back = markerTitled(screen, "T02");
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->position().latitude, 21.0159, 1e-9);
    EXPECT_EQ(screen->plotting().electricPoleInformationVC, form) << "the open pole stays";
}

TEST_F(PlottingMapTest, AnotherPoleTappedWhileOneIsOpenAsksWithBothNamesInRed) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    answer("PowerPole_Detail_V2", "0", "", poleDetailWithoutPhotos());
    auto screen = poleMode(11);
    confirmPlace(screen);
    ASSERT_TRUE(driver.tapMarker("T01"));
    waitUntil([&] { return screen->plotting().electricPoleInformationVC != nullptr; });
    UIDriver::settle();
    auto first = screen->plotting().electricPoleInformationVC;

    ASSERT_TRUE(driver.tapMarker("T02"));
    waitUntil([&] { return driver.topAlert().has_value(); });
    ASSERT_TRUE(alertAfterSettling());
    auto shown = std::dynamic_pointer_cast<UIAlertController>(UIApplication::sharedApplication().topMostViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message(), "Bạn chưa lưu thông tin trụ T01 bạn có muốn xem thông tin trụ T02 không ?");
    ASSERT_TRUE(shown->attributedMessage());
    const auto& text = *shown->attributedMessage();
    for (NSUInteger at : {27u, 29u, 61u, 63u}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(text.foregroundColorAtIndex(at), UIColor::redColor());
        ASSERT_TRUE(text.fontAtIndex(at));
        EXPECT_EQ(text.fontAtIndex(at)->pointSize(), 18);
    }
    EXPECT_FALSE(text.foregroundColorAtIndex(30)) << "only the two names";

    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    waitUntil([&] { return pathsOf("PowerPole_Detail_V2").size() == 2; });
    waitUntil([&] {
        auto open = screen->plotting().electricPoleInformationVC;
        return open && open != first;
    });
    UIDriver::settle();
    EXPECT_EQ(pathsOf("PowerPole_Detail_V2").back(), "PowerPole_Detail_V2/502");
    EXPECT_EQ(screen->plotting().nameSelected, "T02");
}

TEST_F(PlottingMapTest, DongYOnASecondDraggedPolePutsTheFirstBackWhereItStoodBeforeBothItsDrags) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    answer("PowerPole_Detail_V2", "0", "", poleDetailWithoutPhotos());
    auto screen = poleMode(11);
    confirmPlace(screen);
    for (auto to : {CLLocationCoordinate2D{21.0160, 105.7990}, CLLocationCoordinate2D{21.0165, 105.7995}}) {
        ASSERT_TRUE(driver.dragMarker("T01", to));
        // The first drag opens the pole; the second moves the open form.
        waitUntil([&] {
            auto open = screen->plotting().electricPoleInformationVC;
            return (open && open->latLong_marked() == SearchPlottingParts::bracketedPosition(to, true)) || driver.topAlert();
        });
        UIDriver::settle();
        EXPECT_FALSE(driver.topAlert()) << "the open pole dragged again is not asked about: "
                                        << (driver.topAlert() ? driver.topAlert()->message : "");
    }
    ASSERT_TRUE(screen->plotting().electricPoleInformationVC);
    EXPECT_EQ(screen->plotting().electricPoleInformationVC->latLong_marked(),
              "(21.01650000000000, 105.79949999999999)");

    ASSERT_TRUE(driver.dragMarker("T02", {21.0170, 105.8000}));
    waitUntil([&] { return driver.topAlert().has_value(); });
    ASSERT_TRUE(alertAfterSettling());
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    waitUntil([&] { return pathsOf("PowerPole_Detail_V2").back() == "PowerPole_Detail_V2/502"; });
    UIDriver::settle();
    auto back = markerTitled(screen, "T01");
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->position().latitude, 21.0156, 1e-9) << "the first origin, not the first drag's end";
    EXPECT_NEAR(back->position().longitude, 105.7982, 1e-9);
}

// The open pole dragged to a new place keeps the name typed and the
// photograph taken since it opened: only its place changes, and it is not
// fetched again.
TEST_F(PlottingMapTest, DraggingTheOpenPoleKeepsWhatWasTypedAndPhotographedAndTakesOnlyTheNewPlace) {
    answerPost("PowerPole_LoadNearBy", "0", "", kNearPoles);
    answer("PowerPole_Detail_V2", "0", "", poleDetailWithoutPhotos());
    auto screen = poleMode(11);
    confirmPlace(screen);
    auto form = openFilledForm(screen, "T01");
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.typeOver("txtPoleName", "T01 mới"));
    ASSERT_EQ(form->txtPoleName()->text(), "T01 mới");
    auto shot = photograph(form, 1);
    // The sheet closed, the marker dragged.
    ASSERT_TRUE(driver.tap("timeLineView"));
    UIDriver::settle();
    ASSERT_TRUE(driver.dragMarker("T01", {21.0160, 105.7990}));
    UIDriver::settle();
    waitUntil([] { return ProgressHUD::visibleHUDs().empty(); });

    EXPECT_EQ(pathsOf("PowerPole_Detail_V2").size(), 1u) << "the open pole is not fetched again";
    EXPECT_FALSE(driver.topAlert());
    ASSERT_EQ(screen->plotting().electricPoleInformationVC, form);
    EXPECT_EQ(form->txtPoleName()->text(), "T01 mới");
    auto waiting = form->photoStrip()->waitingPhotos();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0], shot);
    const std::string moved = "(21.01600000000000, 105.79900000000001)";
    EXPECT_EQ(form->lblLat_Long()->text(), moved);
    EXPECT_EQ(ShareData::instance()->epInfoProxy()->epInfoRecord()->poleLatLong(), moved);
    EXPECT_LT(screen->plotting().timeLineView->frame().origin.y, screen->view()->frame().size.height / 2)
        << "the sheet opens on the moved pole";
    // What a save would send: the typed name at the new place.
    form->saveData();
    auto document = nlohmann::json::parse(form->createJSONUpdate());
    EXPECT_EQ(document["name"], "T01 mới");
    EXPECT_EQ(document["latlng"], moved);
    EXPECT_EQ(document["objectID"], "501");
}

// ---------------------------------------------------------------------------
// Mode 7

TEST_F(PlottingMapTest, ConfirmingWithoutChoicesAsksForThemAndOpensTheFilter) {
    LocationSimulator::setLocation(21.0157, 105.7984);
    auto screen = open(7);
    UIDriver::settle();
    closeAlerts();
    screen->showButtonOption();
    UIDriver::settle();
    ASSERT_TRUE(screen->confirmBtn());
    screen->confirmMethod();
    waitUntil([&] { return driver.topAlert().has_value(); });
    auto alert = alertAfterSettling();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Bạn vui lòng Chọn đủ thông tin !");
    EXPECT_FALSE(screen->confirmBtn()->isEnabled());
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    UIDriver::settle();
    EXPECT_TRUE(screen->confirmBtn()->isEnabled());
    EXPECT_TRUE(screen->plotting().historyOptionCTDView);
}

TEST_F(PlottingMapTest, TheSearchAroundThePlaceSendsTheChoicesAndTheRadiusAndDrawsThePoints) {
    auto store = [](const char* key, const std::string& id) {
        auto r = std::make_shared<ProjectObjRecord>();
        r->setP_ID(id);
        r->setP_Name("n" + id);
        ProjectObjRecord::saveCustomObject(r, key);
    };
    store("tDBranchList", "4");
    store("TDDistrict", "12");
    store("projectList", "41");
    answerPost("Project_GetNearBy", "0", "",
               R"J({"sltapdiem": 2, "slport": 14, "tempId": 98765,
                   "listObj": [{"objectId": "7001", "name": "P1", "type": "1", "latlng": "(21.0112,105.8003)"}]})J");
    LocationSimulator::setLocation(21.0157, 105.7984);
    auto screen = open(7);
    UIDriver::settle();
    screen->showButtonOption();
    UIDriver::settle();
    screen->confirmMethod();
    waitUntil([&] { return screen->confirmBtn()->currentTitle() == "Cập nhật vị trí"; });
    UIDriver::settle();
    auto bodies = bodiesOf("Project_GetNearBy");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["branchId"], "4");
    EXPECT_EQ(bodies[0]["districtId"], "12");
    EXPECT_EQ(bodies[0]["radius"], "50") << "a radius never stored is the menu's start";
    EXPECT_EQ(bodies[0]["lat"], "21.01570000000000");
    EXPECT_EQ(bodies[0]["lng"], "105.79840000000000");
    auto& defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.integerForKey("portfree_value"), 14);
    EXPECT_EQ(defaults.integerForKey("port_hienhuu_value"), 2);
    EXPECT_EQ(defaults.stringForKey("temp_id").value_or(""), "98765");
    auto menu = screen->plotting().menuOptionViewController;
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->TDcontrong_valueTable()->text(), "14");
    EXPECT_EQ(menu->TDhienhuu_valueTable()->text(), "2");
    auto point = markerTitled(screen, "P1");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->zIndex(), 1000);
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItem());
    EXPECT_FALSE(loading());

    screen->viewDetailChamTD();
    UIDriver::settle();
    auto form = screen->plotting().searchProjectObjectView;
    ASSERT_TRUE(form);
    EXPECT_EQ(form->flagAction(), "insert");
    EXPECT_EQ(form->mylocation(), "(21.01570000000000,105.79840000000000)");
}

// The near-by lists of the screen keep the record budget, the point sets
// of a place too: past it, the answer was too large (never a network
// fault) and nothing of it is drawn; within it, every element is.
TEST_F(PlottingMapTest, TheNearByListsPastTheRecordBudgetSayTheAnswerWasTooLarge) {
    auto store = [](const char* key, const std::string& id) {
        auto r = std::make_shared<ProjectObjRecord>();
        r->setP_ID(id);
        r->setP_Name("n" + id);
        ProjectObjRecord::saveCustomObject(r, key);
    };
    store("tDBranchList", "4");
    store("TDDistrict", "12");
    store("projectList", "41");
    auto points = [](int count) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({{"objectId", std::to_string(i)}, {"name", "P" + std::to_string(i)}, {"type", "1"},
                            {"latlng", "(21.0112,105.8003)"}});
        return nlohmann::json{{"sltapdiem", count}, {"slport", 1}, {"tempId", "1"}, {"listObj", list}}.dump();
    };
    auto poles = [](int count) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({{"id", std::to_string(900 + i)}, {"name", "T" + std::to_string(i)}, {"code", "C"},
                            {"latLng", "(21.0156, 105.7982)"}, {"type", "cotdon"}});
        return list.dump();
    };
    struct Case {
        const char* name;
        int count;
        bool pointSets;  // else the poles of a new pole's place
    } cases[] = {
        {"800 point sets", 800, true},
        {"300 point sets", 300, true},
        {"800 poles", 800, false},
        {"300 poles", 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeAlerts();
        // Room for about five hundred elements: a point set is kept as its
        // JSON object, a pole as its record.
        size_t element = c.pointSets ? sizeof(nlohmann::json) + sizeof(nlohmann::json::object_t)
                                     : sizeof(std::shared_ptr<ElectricPoleInfoRecord>) +
                                           sizeof(ElectricPoleInfoRecord) + 32;
        Settings::set(SettingKey::answerRecordBudgetBytes, std::to_string(500 * element));
        std::shared_ptr<SearchViewController> screen;
        size_t drawn = 0;
        if (c.pointSets) {
            answerPost("Project_GetNearBy", "0", "", points(c.count));
            LocationSimulator::setLocation(21.0157, 105.7984);
            screen = open(7);
            UIDriver::settle();
            screen->showButtonOption();
            UIDriver::settle();
            screen->confirmMethod();
            waitUntil([&] { return screen->confirmBtn()->currentTitle() == "Cập nhật vị trí" || driver.topAlert(); });
            UIDriver::settle();
            for (const auto& m : screen->mapView_()->markers()) drawn += m->iconName() == "ic_PON.png";
        } else {
            answerPost("PowerPole_LoadNearBy", "0", "", poles(c.count));
            screen = poleMode(10);
            confirmPlace(screen);
            drawn = poleMarkers(screen).size();
        }
        auto alert = alertAfterSettling();
        if (c.count > 500) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title, "Thông Báo");
            EXPECT_EQ(alert->message, "The answer is too large.");
            EXPECT_EQ(drawn, 0u);
            ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
            auto after = alertAfterSettling();
            EXPECT_FALSE(after) << "said once, not as a network fault: " << after->message;
        } else {
            EXPECT_FALSE(alert) << alert->title << " / " << alert->message;
            EXPECT_EQ(drawn, static_cast<size_t>(c.count));
        }
        EXPECT_FALSE(loading());
    }
}

// ---------------------------------------------------------------------------
// Mode 9

TEST_F(PlottingMapTest, AProjectsPointsAreDrawnAndATappedPointOpensInTheForm) {
    answer("GetObjectListByProjectID", "0", "",
           R"J([{"objectId": "7001", "name": "P1", "latlng": "(21.0112,105.8003)", "type": "7"},
               {"objectId": "7002", "name": "P2", "latlng": "21.0125,105.8021", "type": "1"}])J");
    answer("Project_GetObjectDetail", "0", "",
           R"J({"projectId": "41", "projectName": "Dự án A", "objectId": "", "cabType": "2", "name": "P1",
               "latlng": "21.0112,105.8003", "images": "k1,k2", "branchId": "4", "districtId": "12",
               "competitorsVNPT": 3})J");
    auto screen = open(9);
    UIDriver::settle();
    ASSERT_TRUE(screen->view()->viewWithTag(1111));
    auto project = std::make_shared<ProjectObjRecord>();
    project->setP_ID("41");
    project->setP_Name("Dự án A/2024");
    screen->confirmButtonWith(project);
    waitUntil([&] { return markerTitled(screen, "P2") != nullptr; });
    auto green = markerTitled(screen, "P1");
    ASSERT_TRUE(green);
    EXPECT_EQ(green->iconName(), "PON_green.png");
    EXPECT_EQ(std::any_cast<PlottingMarkerColours>(green->userData()).accent,
              UIColor::colorWithRed(0, 138 / 255.0, 50 / 255.0, 1));
    EXPECT_EQ(markerTitled(screen, "P2")->iconName(), "ic_PON");
    EXPECT_EQ(green->snippet(), "Dự án A@2024/7001/proobj/41") << "the project's \"/\" kept out of the fields";
    EXPECT_DOUBLE_EQ(screen->mapView_()->camera().target().latitude, 21.0125) << "the camera on the last point";

    ASSERT_TRUE(driver.tapMarker("P1"));
    waitUntil([&] { return screen->plotting().searchProjectObjectView != nullptr; });
    UIDriver::settle();
    auto holder = ShareData::instance()->sproobjProxy()->sproobjRecord();
    EXPECT_EQ(holder->sproobj_objectID(), "7001") << "the marker's id when the details have none";
    EXPECT_EQ(holder->sproobj_projectID(), "41");
    ASSERT_TRUE(holder->sproobj_url());
    EXPECT_EQ(*holder->sproobj_url(), (std::vector<std::string>{"k1", "k2"}));
    EXPECT_EQ(holder->sproobj_VNPTCompetitor(), 3);
    EXPECT_EQ(screen->plotting().searchProjectObjectView->flagAction(), "update");
}

TEST_F(PlottingMapTest, AProjectWithoutPointsSaysSo) {
    answer("GetObjectListByProjectID", "0", "", "[]");
    auto screen = open(9);
    UIDriver::settle();
    screen->getProjectObjectListSetCamera("41", "Dự án A");
    waitUntil([&] { return driver.topAlert().has_value(); });
    waitUntil([&] { return driver.topAlert().has_value(); });
    auto alert = alertAfterSettling();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "không có tập điểm dự án");
}

}  // namespace
