// The pole form: its lists and defaults, the checks, the two documents, the
// save with its photographs, and what the form keeps when the service
// refuses.
#include <set>

#include "foundation/registries/Settings.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Foundation.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/UploadImageQueuePole.h"
#include "tests/plotting/PoleFormTestSupport.h"

namespace {

const std::vector<std::string> kAttributeLists = {"chucnangcot", "donviquanly", "tinhtrangcot", "dienap",
                                                  "loaicot",     "chatlieucot", "hinhdang",     "chieucaocot"};

void keepBranch(const std::string& id, const std::string& name) {
    std::string key = Settings::get(SettingKey::credentialKey);
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setData("branchId", *SiUtils::encryptAESString(id, key));
    defaults.setData("branchName", *SiUtils::encryptAESString(name, key));
}

}  // namespace

TEST_F(PoleFormTest, ANewPoleAsksForTheTokenThenTheNineListsAndTakesTheirFirstEntries) {
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    // The token and the nine lists go out together.
    EXPECT_EQ(backend.requestsTo("POST", "/files/api/partner/getToken").size(), 1u);
    EXPECT_EQ(backend.requestsTo("GET", op("GetBranchList")).size(), 1u);
    for (const auto& name : kAttributeLists)
        EXPECT_EQ(backend.requestsTo("GET", op("PowerPole_GetTypeList/" + name)).size(), 1u) << name;
    EXPECT_EQ(form->title(), "Thêm thông tin trụ điện");
    EXPECT_EQ(form->branchId(), "4");
    EXPECT_EQ(form->btnSelectBranch()->currentTitle(), "Chi nhánh Cầu Giấy");
    ASSERT_TRUE(record()->selectedBranch());
    EXPECT_EQ(record()->selectedBranch()->p_ID(), "4");
    for (size_t i = 1; i < PoleChoices::kCount; ++i) {
        const auto& name = kAttributeLists[i - 1];
        EXPECT_EQ(form->choiceId(i), name + "-1");
        EXPECT_EQ(form->choiceButton(i)->currentTitle(), name + " một");
        auto chosen = ((*record()).*PoleChoices::all()[i].selected)();
        ASSERT_TRUE(chosen) << name;
        EXPECT_EQ(chosen->p_Name(), name + " một");
    }
    EXPECT_EQ(form->lblLat_Long()->text(), kLatLong);
    EXPECT_TRUE(form->btnCancel()->isHidden());
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

TEST_F(PoleFormTest, FailedListsEndOnThePlaceholderWithOneAlert) {
    backend.on("GET", op("PowerPole_GetTypeList/dienap"), FakeResponse::withStatus(500));
    backend.on("GET", op("PowerPole_GetTypeList/loaicot"), answer("1", "Không có quyền"));
    backend.on("GET", op("PowerPole_GetTypeList/hinhdang"), list("[]"));
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->btnSelectVoltage()->currentTitle(), "-- Chọn điện áp --");
    EXPECT_EQ(form->btnSelectPoleType()->currentTitle(), "-- Chọn loại cột --");
    EXPECT_EQ(form->btnSelectPoleShape()->currentTitle(), "-- Chọn hình dáng cột --");
    EXPECT_EQ(record()->selectedPoleShape(), nullptr);
    EXPECT_EQ(record()->selectedVoltage(), nullptr);
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    UIDriver::settle();
    EXPECT_FALSE(driver.topAlert()) << "one alert for the failed lists";
}

TEST_F(PoleFormTest, AKeptBranchWinsEvenWhenTheListLacksIt) {
    keepBranch("77", "Chi nhánh Đã Lưu ");
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->branchId(), "77");
    EXPECT_EQ(form->btnSelectBranch()->currentTitle(), "Chi nhánh Đã Lưu");
    ASSERT_TRUE(record()->selectedBranch());
    EXPECT_EQ(record()->selectedBranch()->p_ID(), "77");
}

TEST_F(PoleFormTest, ChecksRunInOrderAndShowTheFirstFailure) {
    struct Case {
        const char* what;
        std::function<void(Form&)> breakIt;
        std::string message;
    };
    const std::string incomplete = "Thông tin trụ điện chưa đầy đủ!\nVui lòng kiểm tra lại";
    std::vector<Case> cases = {
        {"blank name", [](Form& f) { f.txtPoleName()->setText("   "); }, incomplete},
        {"51 characters", [](Form& f) { f.txtPoleName()->setText(std::string(51, 'a')); }, incomplete},
        {"function", [](Form& f) { f.btnSelectPoleFunction()->setTitle("-- Chọn chức năng cột --"); },
         "Vui lòng chọn chức năng cột!"},
        {"managing unit loading", [](Form& f) { f.btnSelectPoleManage()->setTitle("Đang load"); },
         "Vui lòng chọn đơn vị quản lý!"},
        {"condition", [](Form& f) { f.btnSelectPoleStatus()->setTitle(""); }, "Vui lòng chọn tình trạng cột!"},
        {"voltage", [](Form& f) { f.btnSelectVoltage()->setTitle("Đang load"); }, "Vui lòng chọn điện áp!"},
        {"type", [](Form& f) { f.btnSelectPoleType()->setTitle("-- Chọn loại cột --"); }, "Vui lòng chọn loại cột!"},
        {"material", [](Form& f) { f.btnSelectMaterialPole()->setTitle("Đang load"); },
         "Vui lòng chọn chất liệu cột!"},
        {"shape", [](Form& f) { f.btnSelectPoleShape()->setTitle("Đang load"); }, "Vui lòng chọn hình dáng cột!"},
        {"height", [](Form& f) { f.btnSelectPoleHeight()->setTitle("Đang load"); }, "Vui lòng chọn chiều cao cột!"},
        {"position", [](Form& f) { f.lblLat_Long()->setText(""); }, "Location không được phép rỗng!"},
        {"branch", [](Form& f) { f.btnSelectBranch()->setTitle("-- Chọn chi nhánh --"); }, "Vui lòng chọn chi nhánh!"},
        {"photograph", [](Form& f) { f.photoStrip()->deleteImage(0); }, incomplete},
    };
    auto form = readyNewPole({0});
    ASSERT_TRUE(form);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        navigation->popToRootViewControllerAnimated(false);
        settle();
        form = readyNewPole({0});
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->checkValidation());
        c.breakIt(*form);
        EXPECT_FALSE(form->checkValidation());
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Thông Báo");
        EXPECT_EQ(alert->message, c.message);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        UIDriver::settle();
        if (std::string(c.what) == "photograph") {
            EXPECT_EQ(form->indexTab(), 3);
        }
    }
    // 50 characters after trimming pass.
    form->photoStrip()->placePhoto(1, photo("IOS_Epole_4_20261216_1", "image2"));
    form->txtPoleName()->setText("  " + std::string(50, 'b') + " ");
    EXPECT_TRUE(form->checkValidation());
}

TEST_F(PoleFormTest, TheNameTakesAtMostFiftyUtf16UnitsButAlwaysADeletion) {
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.typeText("txtPoleName", std::string(49, 'a') + "ố"));
    EXPECT_EQ(UTF16::length(form->txtPoleName()->text()), 50u);
    driver.typeText("txtPoleName", "x");
    EXPECT_EQ(UTF16::length(form->txtPoleName()->text()), 50u);
    ASSERT_TRUE(driver.deleteBackward("txtPoleName"));
    EXPECT_EQ(form->txtPoleName()->text(), std::string(49, 'a'));
}

TEST_F(PoleFormTest, TheNewPoleDocumentCarriesTwentyEightTexts) {
    auto form = readyNewPole({0});
    ASSERT_TRUE(form);
    form->saveData();
    auto document = nlohmann::json::parse(form->createJSON());
    EXPECT_EQ(document.size(), 28u);
    EXPECT_EQ(document["userID"], "nv.demo");
    EXPECT_FALSE(document.contains("objectID"));
    EXPECT_EQ(document["name"], "Trụ 12");
    EXPECT_EQ(document["branchID"], "4");
    EXPECT_EQ(document["functionID"], "chucnangcot-1");
    EXPECT_EQ(document["heightID"], "chieucaocot-1");
    EXPECT_EQ(document["latlng"], kLatLong);
    EXPECT_EQ(document["images"], "");
    EXPECT_EQ(document["cotTreoCap"], "1");
    EXPECT_EQ(document["mayBienApp"], "0");
    EXPECT_EQ(document["truBangDuong"], "0");
    EXPECT_EQ(document["truBangDuongList"], "");
    for (auto it = document.begin(); it != document.end(); ++it) EXPECT_TRUE(it.value().is_string()) << it.key();

    // Two poles across the street, only while the mark is on.
    form->arrayListPoleOverStrert()->assign({"P1", "P2"});
    form->saveData();
    EXPECT_EQ(nlohmann::json::parse(form->createJSON())["truBangDuongList"], "");
    form->chkTruBangDuong()->setChecked(true);
    form->saveData();
    record()->pole_url()->push_back(ImageResult::parseDataWithImgLink("k1", "image1"));
    auto update = nlohmann::json::parse(form->createJSONUpdate());
    EXPECT_EQ(update.size(), 28u);
    EXPECT_FALSE(update.contains("userID"));
    EXPECT_EQ(update["truBangDuong"], "1");
    EXPECT_EQ(update["truBangDuongList"], "P1,P2");
    EXPECT_EQ(update["images"], nlohmann::json::array({{{"link", "k1"}, {"title", "image1"}}}).dump(2));
}

TEST_F(PoleFormTest, ASaveUploadsThePhotographsThenAddsThePoleAndTheNextPoleKeepsTheBranch) {
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{stored("k1"), stored("k3")});
    backend.on("POST", op("PowerPole_Add_V2"), answer("0", "Thêm trụ thành công"));
    auto form = readyNewPole({0, 2});
    ASSERT_TRUE(form);
    form->selectListItem("branchList", "5", "Chi nhánh Đống Đa");
    save(form);
    auto uploads = backend.requestsTo("POST", "/files/upload");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].header("Authorization"), "Bearer tok-1");
    auto document = lastDocument("PowerPole_Add_V2");
    ASSERT_FALSE(document.is_null());
    EXPECT_EQ(document["images"], nlohmann::json::array({{{"link", "k1"}, {"title", "image1"}},
                                                         {{"link", "k3"}, {"title", "image3"}}})
                                      .dump(2));
    EXPECT_EQ(document["branchID"], "5");
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Thêm trụ thành công");
    EXPECT_TRUE(map->calls.empty());
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(map->calls, std::vector<std::string>{"updateSuccess"});
    EXPECT_EQ(navigation->topViewController(), below);
    EXPECT_EQ(form->txtPoleName()->text(), "");
    EXPECT_EQ(form->btnSelectPoleFunction()->currentTitle(), "-- Chọn chức năng cột --");
    EXPECT_FALSE(form->photoStrip()->hasPhoto());
    EXPECT_EQ(record()->poleName(), "");
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());

    auto next = push(Form::kInsert);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->branchId(), "5");
    EXPECT_EQ(next->btnSelectBranch()->currentTitle(), "Chi nhánh Đống Đa");
}

TEST_F(PoleFormTest, ARefusedAddKeepsEverythingAndTheMapIsNotTold) {
    backend.on("POST", "/files/upload", stored("k1").withDelay(0.5));
    backend.on("POST", op("PowerPole_Add_V2"), answer("1", "Tên trụ đã tồn tại"));
    keepBranch("4", "Chi nhánh Cầu Giấy");
    auto form = readyNewPole({0});
    ASSERT_TRUE(form);
    form->btnUploadPoleInfo_touchUpInside();
    UIDriver::settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    UIDriver::settle();
    ASSERT_TRUE(form->isBusy());
    // A second tap while the save runs does nothing.
    form->btnUploadPoleInfo_touchUpInside();
    form->btnCancel_touchUpInside();
    UIDriver::settle();
    EXPECT_FALSE(driver.topAlert());
    testenv::pumpUntil([&] { return !form->isBusy(); }, 10);
    settle();
    EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u);
    EXPECT_EQ(backend.requestsTo("POST", op("PowerPole_Add_V2")).size(), 1u);
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Tên trụ đã tồn tại");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_TRUE(map->calls.empty());
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(form->txtPoleName()->text(), "Trụ 12");
    EXPECT_EQ(record()->poleName(), "Trụ 12");
    EXPECT_TRUE(form->photoStrip()->hasPhoto());
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

TEST_F(PoleFormTest, APhotographRefusedMidwayIsTheOnlyOneSentAgain) {
    backend.on("POST", "/files/upload",
               std::vector<FakeResponse>{stored("k1"), stored("", "1"), stored("k2"), stored("k3")});
    backend.on("POST", op("PowerPole_Add_V2"), answer("0", "Thêm trụ thành công"));
    auto form = readyNewPole({0, 1, 2});
    ASSERT_TRUE(form);
    save(form);
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Lỗi");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    UIDriver::settle();
    EXPECT_TRUE(backend.requestsTo("POST", op("PowerPole_Add_V2")).empty());
    EXPECT_TRUE(form->photoStrip()->hasPhoto());
    EXPECT_EQ(form->photoStrip()->waitingPhotos().size(), 2u);

    save(form);
    auto uploads = backend.requestsTo("POST", "/files/upload");
    ASSERT_EQ(uploads.size(), 4u);
    std::vector<std::string> names;
    for (const auto& u : uploads) names.push_back(u.header("file-name"));
    EXPECT_EQ(names[2], names[1]) << "the refused photograph goes again";
    EXPECT_NE(names[3], names[0]) << "the stored one does not";
    auto images = nlohmann::json::parse(lastDocument("PowerPole_Add_V2")["images"].get<std::string>());
    std::set<std::string> keys;
    for (const auto& entry : images) keys.insert(entry["link"].get<std::string>());
    EXPECT_EQ(keys, (std::set<std::string>{"k1", "k2", "k3"}));
    EXPECT_EQ(images.size(), 3u);
}

TEST_F(PoleFormTest, ATransportFailureOfAnAddPopsToTheRootAndKeepsTheRecord) {
    backend.on("POST", "/files/upload", stored("k1"));
    backend.on("POST", op("PowerPole_Add_V2"), FakeResponse::dropped());
    auto form = readyNewPole({0});
    ASSERT_TRUE(form);
    save(form);
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(navigation->topViewController(), below);
    EXPECT_EQ(record()->poleName(), "Trụ 12");
    EXPECT_TRUE(map->calls.empty());
}

// The first save stored the photograph and was refused; the corrected pole
// goes again with that photograph's key, and the photograph is not sent twice.
TEST_F(PoleFormTest, ANewPoleRefusedAfterItsPhotographWasStoredIsSentAgainOnTheNextSave) {
    backend.on("POST", "/files/upload", stored("k1"));
    backend.on("POST", op("PowerPole_Add_V2"),
               std::vector<FakeResponse>{answer("12", "Mã trụ đã tồn tại"), answer("0", "Thêm trụ thành công")});
    auto form = readyNewPole({0});
    ASSERT_TRUE(form);
    save(form);
    auto refused = driver.topAlert();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "Mã trụ đã tồn tại");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    ASSERT_EQ(backend.requestsTo("POST", op("PowerPole_Add_V2")).size(), 1u);
    EXPECT_TRUE(form->photoStrip()->waitingPhotos().empty()) << "the photograph is stored";

    ASSERT_TRUE(driver.typeOver("txtPoleName", "Trụ 13"));
    save(form);
    ASSERT_EQ(backend.requestsTo("POST", op("PowerPole_Add_V2")).size(), 2u);
    auto document = lastDocument("PowerPole_Add_V2");
    EXPECT_EQ(document["name"], "Trụ 13");
    EXPECT_EQ(document["images"], nlohmann::json::array({{{"link", "k1"}, {"title", "image1"}}}).dump(2));
    EXPECT_EQ(backend.requestsTo("POST", "/files/upload").size(), 1u);
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Thêm trụ thành công");
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}
