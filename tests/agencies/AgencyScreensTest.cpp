// The agency screens against a scripted main service and gateway, on a
// navigation stack as the side menu shows them: the province choice, the
// distance rules of placing and moving, the markers, the detail's saves and
// recall, and the photos page.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "agencies/AgencyMapViewController.h"
#include "agencies/AgencyRecords.h"
#include "agencies/UploadImageAgnecy.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/requests/ShareSession.h"
#include "objects/ProjectRecords.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/location/Location.h"
#include "platform/ui/Device.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/objects/ObjectsTestSupport.h"
#include "tests/support/SubmissionChecks.h"

using nlohmann::json;

namespace {

// The device stands exactly where the first agency of `kAgencyList` lies, so distances from the
// device and from agency 880101 start at zero and grow with the panned latitude alone.
constexpr double kAgencyDeviceLat = 21.0;
constexpr double kAgencyDeviceLng = 105.8;

// `result` is JSON text put into the envelope as it is, so a string value needs its own quotation
// marks. The default "null" suits writes, whose answers carry just a message.
FakeResponse agencyOk(const std::string& result = "null", const std::string& message = "") {
    return FakeResponse::json(FakeBackend::envelope("0", message, result));
}

// The latitude north of the device at which the great-circle distance is
// the largest not above `metres`.
double agencyLatitudeAt(double metres) {
    // Bisection between an offset that is near enough and one that is too far: 0.01 degrees of
    // latitude is about 1.1 km, so the bracket holds the 50 m, 100 m, 250 m and 300 m used here. A
    // larger `metres` than that would return nearly the upper end instead of the true place.
    double low = 0, high = 0.01;
    // 200 halvings go far beyond the precision of a double, so `low` and `high` end up next to
    // each other.
    for (int i = 0; i < 200; ++i) {
        double middle = (low + high) / 2;
        double d = CLLocation(kAgencyDeviceLat, kAgencyDeviceLng).distanceFromLocation(CLLocation(kAgencyDeviceLat + middle, kAgencyDeviceLng));
        (d <= metres ? low : high) = middle;
    }
    // `low` is returned because its distance was found not above `metres`; `high` could lie just
    // over the limit. The sum is formed as in the loop, so it rounds to the same latitude that was
    // measured.
    return kAgencyDeviceLat + low;
}

const char* kAgencyList = R"J([
    {"contractId": "880101", "codeContract": "20250101", "contractName": "Hàng Bông", "latlng1": "(21.0000,105.8000)"},
    {"contractId": "880102", "codeContract": "20250102", "contractName": "Cầu Giấy", "latlng1": "(21.0100,105.8100)"}])J";

// Runs the real map controller in a navigation stack. `SetUp` registers a working answer for each
// usual request, and a test registers again just the one it wants to be different.
class AgencyScreensTest : public ObjectsTest {
protected:
    // The base class goes first, since the settings below need the address of its `backend`. The
    // two removals at the end matter because the stored province and rights outlive a test and
    // would change the next one's first use.
    void SetUp() override {
        ObjectsTest::SetUp();
        ShareData::resetForTesting();
        ShareSession::resetSharedSessions();
        Settings::set(SettingKey::agencyBranchListBaseUrl, backend.baseUrl() + "/branches");
        LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedAlways);
        LocationSimulator::setLocation(kAgencyDeviceLat, kAgencyDeviceLng);
        backend.on("POST", op("getListProvince"),
                   agencyOk(R"([{"id": "1", "name": "Hà Nội"}, {"id": "79", "name": "Hồ Chí Minh"}])"));
        // Province 1 grants everything and 79 nothing, so choosing the province is enough to reach
        // either outcome.
        rights("1", R"({"isAdd": "1", "isUpdate": "1", "isDel": "1"})");
        rights("79", R"({"isAdd": "0", "isUpdate": "0", "isDel": "0"})");
        backend.on("POST", op("getListAgency"), agencyOk(kAgencyList));
        // This detail is answered whichever agency is asked for, so opening the second one also
        // yields 880101 unless the test registers another answer.
        backend.on("POST", op("GetAgencyDetail"), agencyOk(agencyDetailJson("880101", "8101;8102", "(21.0000,105.8000)")));
        backend.on("POST", op("MapInfoInsert"), agencyOk("null", "Đã lưu đại lý"));
        backend.on("POST", op("MapInfoDelete"), agencyOk("null", "Đã thu hồi"));
        backend.on("GET", "/gateway/token/GenerateToken", FakeResponse::json("\"tok\""));
        backend.on("POST", "/gateway/systemresource/api/FileManagement/UpdateLinkID",
                   FakeResponse::json(R"({"Status": "Success", "Description": "Đã liên kết"})"));
        // Stored photographs cannot be downloaded by default; a test that opens the photo tab gets
        // the fallback picture for them.
        backend.on("POST", "/gateway/systemresource/api/FileManagement/Download", FakeResponse::text("nope", 404));
        NSUserDefaults::standardUserDefaults().removeObjectForKey(AgencyKeys::kRegions);
        NSUserDefaults::standardUserDefaults().removeObjectForKey(AgencyKeys::kPermission);
    }

    // The province is part of the path, so each one has its own answer. A test that changes the
    // rights has to do so before the map is opened, because they are requested then.
    void rights(const std::string& province, const std::string& result) {
        backend.on("GET", op("getUserRoleByProvince/" + province), agencyOk(result));
    }
    // The contract id goes in as text, as in "880101", while the writes send it as a number; the
    // record's reader converts it in between.
    static std::string agencyDetailJson(const std::string& id, const std::string& images, const std::string& position) {
        return json{{"contractId", id},           {"codeContract", "20250101"}, {"agencyName", "Đại lý Hàng Bông"},
                    {"latlng1", position},        {"latlng2", ""},              {"mapImages", images},
                    {"provinceName", "Hà Nội"}}
            .dump();
    }
    // Called before `openMap`, this stands for a person who has chosen a province earlier, so the
    // chooser starts with it and loads no list.
    static void storeProvince(const std::string& id, const std::string& name) {
        auto record = std::make_shared<ProjectObjRecord>();
        record->setP_ID(id);
        record->setP_Name(name);
        ProjectObjRecord::saveCustomObject(record, AgencyKeys::kRegions);
    }
    // Lets the answers behind a progress overlay arrive, then the screens
    // settle.
    static void settle() {
        // One answer can start the next request with its own overlay, so a single round could stop
        // between two of them. The result of the pump is ignored: an overlay that stays shows up
        // in the expectations that follow.
        for (int i = 0; i < 3; ++i) {
            testenv::settle();
            testenv::pumpUntil([] { return ProgressHUD::visibleHUDs().empty(); }, 10);
            UIDriver::settle();
        }
    }
    // Builds a new map and a new stack each time, so loops over cases do not inherit the previous
    // screen. What was stored in the user defaults does carry over. The mode is set before the map
    // comes into the window.
    void openMap(const std::string& mode) {
        map = std::make_shared<AgencyMapViewController>();
        map->setActionType(mode);
        navigation = UINavigationController::create(map);
        window->setRootViewController(navigation);
        settle();
    }
    std::shared_ptr<ChooseInfoAgencyViewController> chooser() { return map->chooseInfoAgencyVCtrl(); }
    void confirmChoice() {
        chooser()->btnConfirmTouchUp();
        settle();
    }
    // Returns an empty text when no alert is shown, so a missing alert fails the comparison
    // instead of ending the test by an access to nothing.
    std::string alertMessage() {
        auto alert = driver.topAlert();
        return alert ? alert->message : "";
    }
    // The finding mode with the agency 880101 open in the detail.
    std::shared_ptr<AgencyDetailViewController> openAgency() {
        // The province has to be confirmed first, because the markers come from the list loaded
        // after that. The tap waits for both markers, as it finds the agency by its contract code
        // and not by its id.
        openMap("Search");
        confirmChoice();
        testenv::pumpUntil([&] { return map->mapView()->markers().size() == 2; }, 10);
        EXPECT_TRUE(driver.tapMarker("20250101"));
        settle();
        return map->agencyDetail();
    }
    static std::shared_ptr<PhotoUpload> photo(const std::string& name) {
        auto p = std::make_shared<PhotoUpload>();
        p->setName(name);
        // A real picture of 8 by 8 points is drawn so that there are JPEG bytes to upload. The
        // size is read back from these bytes and therefore has to be set last.
        ImageRenderer renderer(CGSizeMake(8, 8), true);
        renderer.fillRect(CGRectMake(0, 0, 8, 8), UIColor::blueColor());
        p->setImage(renderer.image());
        p->setDataImage(UIImageJPEGRepresentation(p->image(), 0.9));
        p->setSize(p->dataImage().size());
        return p;
    }
    // The photo tab of the open agency, its first slot's stored photograph
    // replaced by new photographs named `names`, slot after slot.
    std::shared_ptr<ImageAgencySubDetailViewController> photoTabWithNew(
        const std::shared_ptr<AgencyDetailViewController>& detail, const std::vector<std::string>& names) {
        // The page is fetched after its tab has been opened. If there is none, the helper reports
        // it and returns null, which callers check before going on.
        detail->imageTabButton_TouchInside();
        settle();
        auto page = detail->imageAgencySubDetailVC();
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        // Frees the first slot before the new photographs are placed. With "8101;8102" stored and
        // one new name, slot 0 holds the new photograph and slot 1 keeps 8102.
        page->deleteImage(0);
        for (size_t slot = 0; slot < names.size(); ++slot) page->placePhoto(slot, photo(names[slot]));
        settle();
        return page;
    }
    // Gives a null value when nothing was sent, without recording a failure here; the caller's
    // comparison then fails.
    json lastBody(const std::string& operation) {
        auto sent = backend.requestsTo("POST", op(operation));
        return sent.empty() ? json() : json::parse(sent.back().body);
    }

    std::shared_ptr<AgencyMapViewController> map;
    std::shared_ptr<UINavigationController> navigation;
};

// ==== Province choice ============================================================

TEST_F(AgencyScreensTest, FirstUseLoadsTheProvincesAndTheFirstOnesRightsAStoredOneLoadsNoList) {
    // No province is stored, so opening the map loads the list and at once asks for the rights of
    // its first entry, before anything has been confirmed.
    openMap("Search");
    EXPECT_EQ(backend.requestsTo("POST", op("getListProvince")).size(), 1u);
    EXPECT_EQ(backend.requestsTo("GET", op("getUserRoleByProvince/1")).size(), 1u);
    EXPECT_EQ(chooser()->btnRegions()->currentTitle(), "Hà Nội");
    confirmChoice();
    auto stored = ProjectObjRecord::loadCustomObjectWithKey(AgencyKeys::kRegions);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->p_ID(), "1");
    EXPECT_EQ(lastBody("getListAgency"), (json{{"provinceId", "1"}, {"type", 1}, {"typeFilter", 0}, {"dataFilter", ""}}));
    ASSERT_EQ(map->mapView()->markers().size(), 2u);
    EXPECT_EQ(map->mapView()->markers()[0]->iconName(), "label:20250101");
    EXPECT_EQ(map->mapView()->markers()[0]->appearAnimation(), kGMSMarkerAnimationPop);
    EXPECT_EQ(map->mapView()->markers()[0]->infoWindowAnchor(), CGPointMake(0.5, 0.5)) << "the window points at the label's centre";
    // The snippet joins the contract id and "/agency", whereas the icon shows the contract code;
    // the two numbers differ.
    EXPECT_EQ(map->mapView()->markers()[1]->snippet(), "880102/agency");

    // Opens the choice a second time. The province is now stored, so the list count stays at 1,
    // while the rights are asked anew and their count goes to 2.
    map->btnFillterInfoTouchUp();
    settle();
    EXPECT_EQ(backend.requestsTo("POST", op("getListProvince")).size(), 1u) << "a stored province loads no list";
    EXPECT_EQ(backend.requestsTo("GET", op("getUserRoleByProvince/1")).size(), 2u);
}

TEST_F(AgencyScreensTest, InsertWithoutTheAddRightShowsTheHighlightedRefusalAndKeepsTheProvince) {
    // Province 79 has `isAdd` "0". Finding agencies there would be allowed, so the refusal depends
    // on the mode "insert" used below.
    storeProvince("79", "Hồ Chí Minh");
    openMap("insert");
    confirmChoice();
    EXPECT_EQ(alertMessage(),
              "Bạn không có quyền thêm đại lý cho tỉnh thành \n Hồ Chí Minh \n Vui lòng chọn tỉnh thành khác!");
    EXPECT_EQ(AgencyStore::regionId(), "79") << "the refused province stays stored";
    EXPECT_TRUE(map->btnConfirmLocation()->isHidden()) << "the map is not told";
}

TEST_F(AgencyScreensTest, FailedRightsThenConfirmAsksForTheChoice) {
    // The province list still arrives and just the rights are lost. A confirmation without them
    // has to be refused, and the province must not be stored.
    backend.on("GET", op("getUserRoleByProvince/1"), FakeResponse::dropped());
    openMap("Search");
    confirmChoice();
    EXPECT_EQ(alertMessage(), "Bạn vui lòng Chọn đủ thông tin !");
    EXPECT_FALSE(AgencyStore::regionId().has_value());
}

// ==== Map ========================================================================

TEST_F(AgencyScreensTest, ThePinPassesAtFiftyMetresAndIsRefusedOneCentimetreFarther) {
    struct Case {
        // The limit itself is allowed: 50.0 passes and 50.01 does not. Both rows pan north along
        // the device's meridian, so the latitude alone makes the distance.
        double metres;
        bool passes;
    } cases[] = {{50.0, true}, {50.01, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        openMap("insert");
        confirmChoice();
        // Panning moves the map under the pin, which follows the centre until it is fixed. The
        // confirmation then measures from there to the device.
        ASSERT_TRUE(driver.panMap({agencyLatitudeAt(c.metres), kAgencyDeviceLng}));
        settle();
        map->btnConfirmTouchUp();
        settle();
        if (c.passes) {
            EXPECT_FALSE(driver.topAlert().has_value());
            // After passing, `updatePin` is false, so later panning leaves the position alone, and
            // the button for the next step appears. A refusal keeps the pin movable for another
            // try.
            EXPECT_FALSE(map->updatePin()) << "the pin is fixed";
            EXPECT_TRUE(driver.findBarButton("ic_next"));
        } else {
            EXPECT_EQ(alertMessage(), "Khoảng cách giữa Vị trí hiện tại và vị trí chấm không thỏa bk  <= 50m. Vui "
                                      "lòng điều chỉnh lại vị trí của đại lý!");
            EXPECT_TRUE(map->updatePin());
            driver.pressAlertButton("Đồng ý");
        }
    }
}

TEST_F(AgencyScreensTest, WithoutADeviceFixThePlacingIsRefused) {
    // The reset also clears the authorization, so it is granted again. This way the refusal comes
    // from the missing position and not from a missing permission.
    LocationSimulator::reset();
    LocationSimulator::setAuthorizationStatus(kCLAuthorizationStatusAuthorizedAlways);
    openMap("insert");
    confirmChoice();
    map->btnConfirmTouchUp();
    settle();
    EXPECT_EQ(alertMessage(), "Có lỗi trong quá trình định vị. Vui lòng thử lại!");
}

TEST_F(AgencyScreensTest, PinAndMovedMarkersIgnoreTapsAnEmptyProvinceSaysSo) {
    openMap("insert");
    confirmChoice();
    auto pin = map->MarkerLocaltion();
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->zIndex(), 1000);
    // An agency's marker would request its detail when tapped. An unchanged request count and the
    // unchanged mode show that the tap on the pin started nothing.
    size_t before = backend.requestCount();
    EXPECT_TRUE(driver.tapMarker("#0"));
    settle();
    EXPECT_EQ(backend.requestCount(), before);
    EXPECT_EQ(map->actionType(), "insert");

    // The answer is a success with an empty list, not an error, so the message has to come from
    // the map's own check for no rows.
    backend.on("POST", op("getListAgency"), agencyOk("[]"));
    openMap("Search");
    confirmChoice();
    EXPECT_EQ(alertMessage(), "Không tìm thấy đại lý nào. Vui lòng chọn tỉnh thành khác");
    EXPECT_TRUE(map->mapView()->markers().empty());
}

TEST_F(AgencyScreensTest, AMoveIsAcceptedAtThreeHundredMetresAndRefusedOneCentimetreFarther) {
    // Puts the agency exactly at the device's coordinates, so the panned distance is also the
    // distance of the move. It has no photographs, which keeps downloads out of this test.
    backend.on("POST", op("GetAgencyDetail"),
               agencyOk(agencyDetailJson("880101", "", "(" + std::to_string(kAgencyDeviceLat) + "," + std::to_string(kAgencyDeviceLng) + ")")));
    struct Case {
        double metres;
        bool passes;
    } cases[] = {
        // The position goes through its text "(%.14f,%.14f)": a micrometre
        // below the limit stands for the limit itself.
        {300.0 - 1e-6, true},
        {300.01, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        auto detail = openAgency();
        ASSERT_TRUE(detail);
        // A move starts on the information page and is carried out on the map, where the update
        // button appears. `changedLocation` then measures from the agency's old position to the
        // new one.
        detail->infoAgencySubDetailVC()->editLocation_touchupInside();
        settle();
        ASSERT_TRUE(map->updateButton());
        EXPECT_FALSE(map->updateButton()->isHidden());
        ASSERT_TRUE(driver.panMap({agencyLatitudeAt(c.metres), kAgencyDeviceLng}));
        settle();
        map->changedLocation();
        settle();
        if (c.passes) {
            // An accepted move changes the mode and writes the map's position text into the page's
            // label. Nothing is saved by that; the label is what a later save sends.
            EXPECT_EQ(map->actionType(), "update_location_agnecy");
            EXPECT_EQ(detail->infoAgencySubDetailVC()->locationLabel()->text(), map->locationString());
        } else {
            EXPECT_EQ(alertMessage(), "Khoảng cách giữa Vị trí mới và vị trí hiện tại không thỏa bk <= 300m. Vui "
                                      "lòng điều chỉnh lại vị trí của đại lý");
            // The button stays after a refusal, so the person can pan nearer and try again.
            EXPECT_FALSE(map->updateButton()->isHidden());
        }
    }
}

TEST_F(AgencyScreensTest, AfterSavingAnExistingAgencyTheCameraReturnsToIt) {
    auto detail = openAgency();
    ASSERT_TRUE(detail);
    // Moves the camera far away first. Otherwise it might still stand at the agency, and the check
    // below would pass without any return.
    map->mapView()->setCamera(GMSCameraPosition::cameraWithLatitude(10, 100, 12));
    map->btnUploadTouchUp();
    settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));  // the question
    settle();
    EXPECT_EQ(alertMessage(), "Đã lưu đại lý");
    // Two alerts share this button text: the first press answered the question, this one accepts
    // the outcome. The detail closes and the camera moves after the second.
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    auto target = map->mapView()->camera().target();
    EXPECT_NEAR(target.latitude, 21.0, 1e-9);
    EXPECT_NEAR(target.longitude, 105.8, 1e-9);
    EXPECT_FALSE(map->agencyDetail());
}

TEST_F(AgencyScreensTest, ASlowSaveIsOneSubmissionAndTheMapIsToldOnceTheAnswerWasRead) {
    auto detail = openAgency();
    ASSERT_TRUE(detail);
    // The stack is put into the side menu because the submission check below works on that
    // container as well as on the alerts and requests.
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();

    testenv::SubmissionRow row;
    row.name = "agency save";
    row.heldPath = op("MapInfoInsert");
    // Goes as far as the confirming tap and does not settle afterwards, since the answer to the
    // write is being held back.
    row.send = [&] {
        map->btnUploadTouchUp();
        settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));  // the question
    };
    // The second start is tried by a tap on the button, as a person would do it, so the test
    // covers the screen's refusal and not just that of the method.
    row.sendAgain = [&] { testenv::expectRefusedBySubmission(driver.tap("btnUpload"), "a second start"); };
    row.outcome = "Đã lưu đại lý";
    row.afterOutcome = [&] { EXPECT_FALSE(map->agencyDetail()) << "the map is told after the answer"; };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

// A save sends what the person confirmed. While its token is out, the
// position label is written anew, the device moves, another agency is opened
// and the information page is refilled with it: the photograph, the write
// and the link still carry the agency, position and photographs of the tap.
TEST_F(AgencyScreensTest, ASaveSendsWhatWasThereAtTheConfirmingTap) {
    const std::string uploadPath = "/gateway/systemresource/api/FileManagement/Upload";
    backend.on("POST", uploadPath, FakeResponse::json(R"({"Status": "Success", "Data": [{"Id": 41}]})"));
    auto detail = openAgency();
    ASSERT_TRUE(detail);
    auto info = detail->infoAgencySubDetailVC();
    // Moved on the map within 300 m: the map writes the page's label.
    const std::string moved = AgencyStore::textOfPosition(agencyLatitudeAt(100), kAgencyDeviceLng);
    // Stands for a completed move to 100 m from the agency. The later change goes to 250 m, so the
    // two texts differ and the write shows which one was used.
    info->locationLabel()->setText(moved);
    auto page = photoTabWithNew(detail, {"IOS_Agency_1_20261216_1"});
    ASSERT_TRUE(page);

    // The token is requested before the upload and the write, so holding it stops the save right
    // after the confirming tap. It has to be held before the tap, or the request could get
    // through.
    auto token = backend.hold("/gateway/token/GenerateToken");
    map->btnUploadTouchUp();
    settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));  // the question
    ASSERT_TRUE(token.waitForArrival());
    testenv::drain();
    // Makes sure that the save is under way before the changes below; otherwise they would happen
    // before the tap's values were taken and would prove nothing.
    ASSERT_TRUE(Submission::isRunning());
    info->locationLabel()->setText(AgencyStore::textOfPosition(agencyLatitudeAt(250), kAgencyDeviceLng));
    LocationSimulator::setLocation(kAgencyDeviceLat + 0.001, kAgencyDeviceLng + 0.001);
    // Swaps the shared record for agency 880102 and refills the page from it. Code that read
    // either of them again after the token arrived would send the wrong agency.
    ShareData::instance()->setDetailAgencyModel(DetailAgencyModel::pasreDataDetailWithDictionary(
        json::parse(agencyDetailJson("880102", "8201", "(21.0100,105.8100)"))));
    info->loadDataWithType("info");
    token.release();

    ASSERT_TRUE(testenv::pumpUntil([&] { return alertMessage() == "Đã lưu đại lý"; }));
    auto uploads = backend.requestsTo("POST", uploadPath);
    ASSERT_EQ(uploads.size(), 1u);
    // The upload is a multipart body and not JSON, so its fields are looked up as text, including
    // the line ends that close the value.
    EXPECT_NE(uploads[0].body.find("name=LinkId\r\n\r\n880101\r\n"), std::string::npos) << "the agency of the tap";
    EXPECT_NE(uploads[0].body.find("name=ObjId\r\n\r\n20250101\r\n"), std::string::npos);
    auto written = lastBody("MapInfoInsert");
    EXPECT_EQ(written["contractId"], 880101);
    EXPECT_EQ(written["codeContract"], "20250101");
    EXPECT_EQ(written["agencyName"], "Đại lý Hàng Bông");
    EXPECT_EQ(written["latlng1"], moved) << "the position the page showed at the tap";
    EXPECT_EQ(written["latlng3"], AgencyStore::textOfPosition(kAgencyDeviceLat, kAgencyDeviceLng))
        << "where the device was at the tap";
    // 8101 was removed from slot 0 and 8102 kept. Stored ids go before new ones, so the result is
    // "8102;41" even though the new photograph sits in the first slot.
    EXPECT_EQ(written["images"], "8102;41") << "the photographs of the tap: the stored one kept and the new one";
    auto linked = json::parse(
        backend.requestsTo("POST", "/gateway/systemresource/api/FileManagement/UpdateLinkID").back().body);
    // The link repeats the list that was written, so the gateway and the main service name the
    // same photographs.
    EXPECT_EQ(linked["StrId"], "8102;41");
    EXPECT_EQ(linked["LinkId"], 880101);
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_FALSE(Submission::isRunning());
}

// ==== Detail ======================================================================

TEST_F(AgencyScreensTest, RightsAlertsByMode) {
    // Only the add right is granted. An existing agency needs the update right to be saved and the
    // delete right to be recalled, so both buttons refuse.
    rights("1", R"({"isAdd": "1", "isUpdate": "0", "isDel": "0"})");
    auto detail = openAgency();
    ASSERT_TRUE(detail);
    size_t before = backend.requestCount();
    detail->btnUploadTouchUp();
    settle();
    EXPECT_EQ(alertMessage(), "Bạn không có quyền chỉnh sửa đại lý \n Đại lý Hàng Bông \n Vui lòng chọn đại lý khác!");
    driver.pressAlertButton("OK");
    detail->btnDeleteTouchUp();
    settle();
    EXPECT_EQ(alertMessage(), "Bạn không có quyền xoá đại lý \n Đại lý Hàng Bông\n Vui lòng chọn đại lý khác!");
    driver.pressAlertButton("OK");
    EXPECT_EQ(backend.requestCount(), before) << "nothing sent";
}

TEST_F(AgencyScreensTest, ANewAgencyWithoutTheAddRightIsRefusedNamingTheProvince) {
    openMap("insert");
    confirmChoice();
    map->nextButtonPressed();
    settle();
    auto detail = map->agencyDetail();
    ASSERT_TRUE(detail);
    // The chooser already refuses "insert" in a province without the add right, so the detail
    // could not be reached that way. The right is therefore taken away in the store after the
    // screen is open.
    auto rights = std::make_shared<AgencyPermissionModel>();
    rights->setIsAdd("0");
    rights->saveAgencyPermission(rights, AgencyKeys::kPermission);
    size_t before = backend.requestCount();
    detail->btnUploadTouchUp();
    settle();
    EXPECT_EQ(alertMessage(), "Bạn không có quyền thêm đại lý cho tỉnh thành \n Hà Nội \n Vui lòng chọn tỉnh thành khác!");
    EXPECT_EQ(backend.requestCount(), before) << "nothing sent";
}

TEST_F(AgencyScreensTest, ASaveWithoutNewPhotosWritesAtOnceAndALinkFailureIsRetriedAlone) {
    // The two answers are used in turn: the first link attempt is refused and the second accepted.
    backend.on("POST", "/gateway/systemresource/api/FileManagement/UpdateLinkID",
               std::vector<FakeResponse>{FakeResponse::json(R"({"Status": "Fail", "Description": "Chưa liên kết"})"),
                                         FakeResponse::json(R"({"Status": "Success", "Description": "ok"})")});
    auto detail = openAgency();
    ASSERT_TRUE(detail);
    map->btnUploadTouchUp();
    settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_TRUE(backend.requestsTo("POST", "/gateway/systemresource/api/FileManagement/Upload").empty());
    EXPECT_EQ(backend.requestsTo("POST", op("MapInfoInsert")).size(), 1u);
    // With no new photograph there is no upload, and the list consists of the stored ids in their
    // order. The link is still requested for them.
    EXPECT_EQ(lastBody("MapInfoInsert")["images"], "8101;8102");
    EXPECT_EQ(alertMessage(), "Chưa liên kết");
    driver.pressAlertButton("OK");
    EXPECT_TRUE(map->agencyDetail()) << "the map is not told";

    // The same button and question start the second attempt. The write already succeeded, so its
    // count has to stay at 1 while the link count goes to 2.
    map->btnUploadTouchUp();
    settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_EQ(backend.requestsTo("POST", op("MapInfoInsert")).size(), 1u) << "the write is not sent again";
    EXPECT_EQ(backend.requestsTo("POST", "/gateway/systemresource/api/FileManagement/UpdateLinkID").size(), 2u);
    EXPECT_EQ(alertMessage(), "Đã lưu đại lý");
    driver.pressAlertButton("Đồng ý");
    settle();
    EXPECT_FALSE(map->agencyDetail()) << "told once the photos are linked";
}

TEST_F(AgencyScreensTest, TwoNewPhotosAreUploadedAndListedAfterTheStoredOnes) {
    // The delays leave time to read the bar between the two uploads; with instant answers the
    // half-way value could be missed.
    backend.on("POST", "/gateway/systemresource/api/FileManagement/Upload",
               std::vector<FakeResponse>{
                   FakeResponse::json(R"({"Status": "Success", "Data": [{"Id": 41}]})").withDelay(0.5),
                   FakeResponse::json(R"({"Status": "Success", "Data": [{"Id": 42}]})").withDelay(0.5)});
    // One stored photograph instead of two: the helper deletes it from slot 0 and fills slots 0
    // and 1, so new photographs are all that is left.
    backend.on("POST", op("GetAgencyDetail"), agencyOk(agencyDetailJson("880101", "8101", "(21.0000,105.8000)")));
    auto detail = openAgency();
    ASSERT_TRUE(detail);
    auto page = photoTabWithNew(detail, {"IOS_Agency_1_20261216_1", "IOS_Agency_1_20261216_2"});
    ASSERT_TRUE(page);
    EXPECT_TRUE(ShareData::instance()->detailAgencyModel()->isCheckImage());
    backend.on("POST", op("GetAgencyDetail"), agencyOk(agencyDetailJson("880101", "8101", "(21.0000,105.8000)")));
    map->btnUploadTouchUp();
    settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    auto uploads = [&] { return backend.requestsTo("POST", "/gateway/systemresource/api/FileManagement/Upload"); };
    // Counts requests that have arrived, not ones that were answered. The first upload is still
    // out at this point, so the bar has to read 0.
    testenv::pumpUntil([&] { return uploads().size() == 1; });
    // The save's overlay (the submission's) counts the photographs.
    auto shown = ProgressHUD::visibleHUDs();
    ASSERT_EQ(shown.size(), 1u);
    // The overlay is kept by its own pointer, so that its progress can still be read after it has
    // left the screen.
    auto bar = shown.front();
    EXPECT_EQ(bar->mode(), ProgressHUDModeDeterminateHorizontalBar);
    EXPECT_FLOAT_EQ(bar->progress(), 0.0f);
    testenv::pumpUntil([&] { return uploads().size() == 2; });
    // The second request goes out once the first photograph is done: 1 of 2 gives 0.5. After the
    // last answer it is 2 of 2, or 1.0.
    EXPECT_FLOAT_EQ(bar->progress(), 0.5f);
    settle();
    EXPECT_FLOAT_EQ(bar->progress(), 1.0f);
    EXPECT_EQ(uploads().size(), 2u);
    EXPECT_EQ(lastBody("MapInfoInsert")["images"], "41;42") << "the removed stored photo is left out";
    EXPECT_EQ(json::parse(backend.requestsTo("POST", "/gateway/systemresource/api/FileManagement/UpdateLinkID")
                              .back()
                              .body)["StrId"],
              "41;42");
    EXPECT_TRUE(std::all_of(page->arrUpload().begin(), page->arrUpload().end(), [](const auto& p) { return !p; }))
        << "stored photos leave the upload list";
    EXPECT_TRUE(map->navigationItem()->leftBarButtonItem()->isEnabled()) << "the side menu is usable again";
}

// The contract's detail has stored photographs, but they are not the new
// agency's: "Lưu" waits for a photograph in a slot, and one placed before
// the contract was chosen still counts.
TEST_F(AgencyScreensTest, AContractChosenForANewAgencyBringsNoPhotographsSoSavingWaitsForOne) {
    openMap("insert");
    confirmChoice();
    map->nextButtonPressed();
    settle();
    auto detail = map->agencyDetail();
    ASSERT_TRUE(detail);
    // Opening the photo tab once gives the page to hold on to before any contract is chosen. The
    // test then goes back to the information tab, where the contract is picked.
    detail->imageTabButton_TouchInside();
    settle();
    auto page = detail->imageAgencySubDetailVC();
    ASSERT_TRUE(page);
    detail->infoTabButton_TouchupInside();
    settle();
    // Picks a contract by its row in the table. An assertion that fails in here leaves just this
    // function, so the expectations after each call also check what the choice brought about.
    auto choose = [&](NSInteger row) {
        ASSERT_TRUE(driver.tap("contractNumberButton"));
        settle();
        ASSERT_TRUE(driver.selectRow("infoTableView", 0, row));
        settle();
    };
    choose(0);
    ASSERT_EQ(backend.requestsTo("POST", op("GetAgencyDetail")).size(), 1u);
    auto agency = ShareData::instance()->detailAgencyModel();
    // The record keeps the contract's own text "8101;8102", but no image entries are made from it,
    // so the flag that permits saving stays false.
    EXPECT_EQ(agency->mapImages(), "8101;8102");
    EXPECT_TRUE(agency->images().empty());
    EXPECT_FALSE(agency->isCheckImage());
    detail->imageTabButton_TouchInside();
    settle();
    EXPECT_TRUE(std::none_of(page->arrImages().begin(), page->arrImages().end(), [](const auto& i) { return i; }));
    EXPECT_FALSE(page->conformButton()->isEnabled()) << "no photograph, no save";

    page->placePhoto(0, photo("IOS_Agency_1_20261216_1"));
    settle();
    EXPECT_TRUE(page->conformButton()->isEnabled());
    detail->infoTabButton_TouchupInside();
    settle();
    // The second choice replaces the shared record. Its flag has to be set from the photograph in
    // the slot, because the new record itself brings none.
    choose(1);
    EXPECT_EQ(backend.requestsTo("POST", op("GetAgencyDetail")).size(), 2u);
    EXPECT_TRUE(ShareData::instance()->detailAgencyModel()->isCheckImage()) << "the photograph is still in its slot";
    EXPECT_TRUE(page->conformButton()->isEnabled());
}

TEST_F(AgencyScreensTest, ASaveWithoutNetworkSaysSoAndLeavesTheTabsUsable) {
    auto detail = openAgency();
    ASSERT_TRUE(detail);
    // The network goes away after the agency has been opened, since opening it needs several
    // requests.
    Reachability::setStatus(NotReachable);
    // Drops the requests made so far, so the two checks for emptiness below speak of the save
    // alone.
    backend.clearRequests();
    map->btnUploadTouchUp();
    settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "Có lỗi xảy ra.\nVui lòng kiểm tra kết nối mạng và thử lại!");
    EXPECT_TRUE(backend.requestsTo("GET", "/gateway/token/GenerateToken").empty()) << "nothing is sent";
    EXPECT_TRUE(backend.requestsTo("POST", op("MapInfoInsert")).empty());
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    // The failed attempt must give back what a running save locks: both tabs and the swiping
    // between the pages.
    EXPECT_TRUE(detail->infoTabButton()->isEnabled());
    EXPECT_TRUE(detail->imageTabButton()->isEnabled());
    EXPECT_TRUE(detail->pageViewController()->scrollView()->isScrollEnabled());
    // The status is set through a static call and does not belong to this test's objects, so it is
    // put back for the tests that follow.
    Reachability::setStatus(ReachableViaWiFi);
}

TEST_F(AgencyScreensTest, ARecallTellsTheMapOnlyAfterAgree) {
    auto detail = openAgency();
    ASSERT_TRUE(detail);
    map->btnDeleteTouchUp();
    settle();
    EXPECT_EQ(alertMessage(), "Bạn có muốn thu hồi đại lý \n Đại lý Hàng Bông");
    // Answers the question and sends the recall. The alert that follows carries the service's
    // message, and the map is told when that one is accepted.
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_EQ(lastBody("MapInfoDelete")["contractId"], 880101);
    EXPECT_EQ(alertMessage(), "Đã thu hồi");
    EXPECT_TRUE(map->agencyDetail()) << "not told before the button";
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_FALSE(map->agencyDetail());
}

TEST_F(AgencyScreensTest, ASlowRecallIsOneSubmissionAndTheMapIsToldOnceTheAnswerWasRead) {
    auto detail = openAgency();
    ASSERT_TRUE(detail);
    auto container = testenv::putInSideMenu(*window, navigation);
    settle();

    testenv::SubmissionRow row;
    row.name = "agency recall";
    row.heldPath = op("MapInfoDelete");
    row.send = [&] {
        map->btnDeleteTouchUp();
        settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));  // the question
    };
    // Calls the method directly, past the button and its question, so the second recall has to be
    // refused at the point where it would be sent.
    row.sendAgain = [&] { detail->deleteContractWithContractId(); };
    row.outcome = "Đã thu hồi";
    row.button = "Đồng ý";
    row.afterOutcome = [&] {
        // The refused second start must not have left a request waiting that goes out after the
        // first has ended.
        EXPECT_EQ(backend.requestsTo("POST", op("MapInfoDelete")).size(), 1u);
        EXPECT_FALSE(map->agencyDetail()) << "the map is told after the answer";
    };
    testenv::expectOneSubmission({backend, driver, *container}, row);
}

// The service's usual answer to a save or a recall, code "0" without a
// message, reads as a success; an empty refusal as the service's refusal.
// Each goes once.
TEST_F(AgencyScreensTest, ASaveOrARecallAnsweredWithoutAMessageSaysWhatHappened) {
    struct Case {
        const char* name;
        bool recall;
        FakeResponse answer;
        std::string alert;
        bool told;  // the map is told
    };
    // Both an empty message and the text "(null)" count as no message. The screen then supplies
    // its own sentence, and a refusal names the service's code, here 2.
    const std::vector<Case> cases = {
        {"save accepted", false, agencyOk("null", ""), "Thực hiện thành công.", true},
        {"save refused", false, FakeResponse::json(FakeBackend::envelope("2", "")), "Dịch vụ từ chối yêu cầu (mã 2).",
         false},
        {"recall accepted", true, agencyOk("null", "(null)"), "Thực hiện thành công.", true},
        {"recall refused", true, FakeResponse::json(FakeBackend::envelope("2", "")),
         "Dịch vụ từ chối yêu cầu (mã 2).", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = op(c.recall ? "MapInfoDelete" : "MapInfoInsert");
        backend.on("POST", path, c.answer);
        // The fixture's backend serves all four cases, so the record is emptied to make "sent
        // once" a count for this case alone.
        backend.clearRequests();
        auto detail = openAgency();
        ASSERT_TRUE(detail);
        if (c.recall)
            map->btnDeleteTouchUp();
        else
            map->btnUploadTouchUp();
        settle();
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));  // the question
        ASSERT_TRUE(testenv::pumpUntil([&] { return driver.topAlert().has_value(); }));
        settle();
        EXPECT_EQ(alertMessage(), c.alert);
        // The first button is pressed by position, so the loop does not depend on what the button
        // of a success or of a refusal is called.
        ASSERT_TRUE(driver.pressAlertButton(driver.topAlert()->buttons.front()));
        settle();
        EXPECT_EQ(backend.requestsTo("POST", path).size(), 1u) << "sent once";
        // The detail disappears when the map has been told. After a refusal it stays open, so the
        // person can try again.
        EXPECT_EQ(!map->agencyDetail(), c.told);
    }
}

// ==== Photos page ======================================================================

TEST_F(AgencyScreensTest, StoredPhotosAreRestoredOncePerMarkerTapAFailedOneShowsError) {
    backend.on("POST", "/gateway/systemresource/api/FileManagement/Download",
               std::vector<FakeResponse>{FakeResponse::text("nope", 404)});
    auto detail = openAgency();
    ASSERT_TRUE(detail);
    detail->imageTabButton_TouchInside();
    settle();
    auto downloads = [&] { return backend.requestsTo("POST", "/gateway/systemresource/api/FileManagement/Download"); };
    // Waits for both requests, one for each id in "8101;8102", and for the overlay to go, because
    // the pictures are set after the answers.
    testenv::pumpUntil([&] { return downloads().size() == 2 && ProgressHUD::visibleHUDs().empty(); });
    settle();
    EXPECT_EQ(downloads().size(), 2u);
    auto page = detail->imageAgencySubDetailVC();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->arrImages()[0]) << "the failed download shows a picture";
    auto images = ShareData::instance()->detailAgencyModel()->images();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_TRUE(images[0]->image()) << "the \"error\" picture";

    // Leaving the tab and coming back must not download again: the count stays at 2, as the
    // pictures are already in the record.
    detail->infoTabButton_TouchupInside();
    detail->imageTabButton_TouchInside();
    settle();
    EXPECT_EQ(downloads().size(), 2u) << "not again for the same tap";

    // Removing the second photograph empties its entry but keeps the list at two, so the indices
    // still match the slots. The text for the service skips the gap and reads "8101".
    page->deleteImage(1);
    settle();
    images = ShareData::instance()->detailAgencyModel()->images();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_FALSE(images[1]) << "the removed photo's place is marked";
    EXPECT_EQ(AgencyStore::imagesText(images), "8101");
}

// ==== Base =====================================================================

TEST(AgencyBaseTest, PositionTextsAreRead) {
    struct Case {
        const char* text;
        // No value means that the text is no position at all. A text with two parts always gives
        // one, and a part that is not a number reads as 0, as in "(abc,106.7)".
        std::optional<std::pair<double, double>> position;
    } cases[] = {
        {"(10.76262200000000,106.66017200000000)", std::pair{10.762622, 106.660172}},
        {"(10.5, 106.7)", std::pair{10.5, 106.7}},
        {"(abc,106.7)", std::pair{0.0, 106.7}},
        {"(10.5)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto position = BaseAgencyViewController::itemLocationWith(c.text);
        ASSERT_EQ(position.has_value(), c.position.has_value());
        if (!position) continue;
        EXPECT_DOUBLE_EQ(position->latitude, c.position->first);
        EXPECT_DOUBLE_EQ(position->longitude, c.position->second);
    }
    // Without a first position nothing can be measured, and the answer is no instead of a pass.
    EXPECT_FALSE(BaseAgencyViewController::withinDistance(std::nullopt, CLLocationCoordinate2DMake(1, 1), 300));
}

TEST(AgencyBaseTest, AnAgencyWithoutContractIsNeverValid) {
    ShareData::resetForTesting();
    auto agency = std::make_shared<DetailAgencyModel>();
    // The photograph condition is met from the start, so the missing contract id is the single
    // reason for the first refusal.
    agency->setIsCheckImage(true);
    ShareData::instance()->setDetailAgencyModel(agency);
    auto base = std::make_shared<BaseAgencyViewController>();
    std::optional<bool> answer;
    // The answer is read straight after the call without pumping, so the callback has to run
    // before the method returns.
    base->checkValidationCompletion([&](bool valid) { answer = valid; });
    EXPECT_EQ(answer, false);
    // Changes the record that was already handed to `ShareData`; the next check sees the id
    // without the record being set again.
    agency->setId(5);
    base->checkValidationCompletion([&](bool valid) { answer = valid; });
    EXPECT_EQ(answer, true);
}

}  // namespace
