// The project-point form pushed as the map will push it: a new point at
// the chosen place and a recorded point, with the stored filter choices, the
// capacity warning, the checks, the documents, the answers and leaving.
#include "plotting/PointInfoAdvancedViewController.h"
#include "tests/plotting/ProjectPointTestSupport.h"

namespace {

constexpr const char* kWarning =
    "Số port free xung quanh\n Dung lượng port trong phạm vi chấm còn nhiều, bạn có chắc chắn chấm tập điểm này "
    "không";

}  // namespace

TEST_F(ProjectPointFormTest, ANewPointStartsFromTheStoredFilterChoicesAndThePlace) {
    auto form = pushPoint(PointForm::kInsert);
    EXPECT_EQ(form->lbl_ProjectID(), "P1");
    EXPECT_EQ(form->selectProjectBtn()->currentTitle(), "Dự án Cầu Giấy");
    EXPECT_EQ(form->brandButton()->currentTitle(), "Chi nhánh Cầu Giấy");
    EXPECT_EQ(form->districtButton()->currentTitle(), "Quận Cầu Giấy");
    EXPECT_EQ(form->latLongTxt()->text(), "(21.01120000000000,105.80030000000000)");
    EXPECT_EQ(form->addressTxt()->text(), "12 Trần Duy Hưng");
    EXPECT_EQ(form->addBtn()->currentTitle(), "Thêm mới");
    EXPECT_FALSE(flag("reset_CTD"));
}

TEST_F(ProjectPointFormTest, TheCapacityWarnsWhenTheFreePortsAroundCoverIt) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setInteger("portfree_value", 10);
    defaults.setInteger("port_hienhuu_value", 2);
    auto form = pushPoint(PointForm::kInsert);
    form->InfoViewTD(entry("c16", "TD 16port"), "TdCapacity");
    settle();
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(form->lbl_TdName(), "TD 16port");
    EXPECT_EQ(point()->warning(), 0);

    form->InfoViewTD(entry("c8", "TD 8port"), "TdCapacity");
    settle();
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, kWarning);
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    EXPECT_EQ(form->selectTDNameBtn()->currentTitle(), "TD 16port");
    EXPECT_EQ(point()->warning(), 0);

    form->InfoViewTD(entry("c8", "TD 8port"), "TdCapacity");
    settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    EXPECT_EQ(form->lbl_TdName(), "TD 8port");
    EXPECT_EQ(point()->warning(), 1);
    EXPECT_EQ(form->selectTDNameBtn()->backgroundColor(), UIColor(1.0, 186.0 / 255.0, 92.0 / 255.0, 1.0));

    // Fewer free ports than existing ones, or a name without a count: taken.
    defaults.setInteger("portfree_value", 1);
    defaults.setInteger("port_hienhuu_value", 5);
    form->InfoViewTD(entry("c8", "TD 8port"), "TdCapacity");
    form->InfoViewTD(entry("cx", "TD"), "TdCapacity");
    settle();
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(form->lbl_TdName(), "TD");
    EXPECT_EQ(point()->warning(), 0);
}

TEST_F(ProjectPointFormTest, ChecksRunInOrder) {
    struct Case {
        const char* what;
        std::function<void(PointForm&)> breakIt;
        std::string title;
        std::string message;
    };
    std::vector<Case> cases = {
        {"project", [](PointForm& f) { f.ResetProObjVC(); }, "Thông Báo", "Vui lòng chọn dự án cần chấm tập điểm!"},
        {"capacity", [](PointForm& f) { f.getTDNameADSL(); }, "Thông Báo", "Vui lòng chọn dung lượng!"},
        {"address", [](PointForm& f) { f.addressTxt()->setText("   "); }, "Thông Báo", "Vui lòng nhập địa chỉ!"},
        {"photograph", [](PointForm& f) { f.photoStrip()->deleteImage(0); }, "Thông báo",
         "Vui lòng cập nhật tối thiểu 1 hình ảnh!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = readyPoint({0});
        c.breakIt(*form);
        form->getProObjectAdd();
        UIDriver::settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, c.title);
        EXPECT_EQ(alert->message, c.message);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
    EXPECT_TRUE(backend.requestsTo("POST", op("Project_ImportTD")).empty());
    // A single line break is an address.
    EXPECT_TRUE(PointForm::checkSpaceInText("\n"));
    EXPECT_FALSE(PointForm::checkSpaceInText(""));
}

TEST_F(ProjectPointFormTest, ANewPointUploadsItsPhotographsThenSendsEveryKey) {
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{stored("k1"), stored("k3")});
    backend.on("POST", op("Project_ImportTD"), answer("0", "Thêm tập điểm thành công"));
    auto form = readyPoint({0, 2});
    saveAndWait(form);
    ASSERT_EQ(backend.requestsTo("POST", "/files/upload").size(), 2u);
    auto document = lastDocument("Project_ImportTD");
    ASSERT_FALSE(document.is_null());
    EXPECT_EQ(document["images"], "k1,k3");
    EXPECT_EQ(document["projectID"], "P1");
    EXPECT_EQ(document["branchId"], 4);
    EXPECT_EQ(document["districtId"], 12);
    EXPECT_EQ(document["tempId"], "");
    EXPECT_EQ(document["warning"], 0);
    EXPECT_EQ(document["tdName"], "TD 16port");
    for (const char* key : {"compeVNPT", "compeViettel", "compeSCTV", "otherCompe", "potentialCus", "expectedLastmile",
                            "houseOver2M", "coffeeRestaurantShop", "schoolMarketHostpital"})
        EXPECT_EQ(document[key], 0) << key;
    EXPECT_EQ(document.size(), 19u);
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(pointMap->calls, std::vector<std::string>{"P1|"});
    EXPECT_TRUE(flag("update_success_CTD"));
    EXPECT_EQ(navigation->topViewController(), below);
}

TEST_F(ProjectPointFormTest, ARefusedOrFailedSaveKeepsTheFormAndTellsNoOne) {
    backend.on("POST", "/files/upload", std::vector<FakeResponse>{stored("k1"), stored("", "1"), stored("k2")});
    backend.on("POST", op("Project_ImportTD"),
               std::vector<FakeResponse>{answer("1", "Tập điểm đã tồn tại"), FakeResponse::dropped()});
    auto form = readyPoint({0, 1});
    saveAndWait(form);
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Lỗi");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_TRUE(backend.requestsTo("POST", op("Project_ImportTD")).empty());

    saveAndWait(form);
    auto uploads = backend.requestsTo("POST", "/files/upload");
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[2].header("file-name"), uploads[1].header("file-name"));
    EXPECT_EQ(lastDocument("Project_ImportTD")["images"], "k1,k2");
    alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Tập điểm đã tồn tại");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(navigation->topViewController(), form);

    saveAndWait(form);
    ASSERT_TRUE(driver.topAlert());
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_TRUE(form->navigationItem()->leftBarButtonItem()->isEnabled());
    EXPECT_EQ(form->lbl_TdName(), "TD 16port");
    EXPECT_TRUE(pointMap->calls.empty());
    EXPECT_FALSE(flag("update_success_CTD"));
    EXPECT_TRUE(ProgressHUD::visibleHUDs().empty());
}

TEST_F(ProjectPointFormTest, ARecordedPointKeepsItsOwnBranchAndDistrictAndStoredReferences) {
    backend.on("POST", op("Project_UpdateTD"), answer("0", "Cập nhật thành công"));
    backend.on("GET", op("Project_GetDistrict/7"),
               list(R"([{"id": "12", "name": "Quận Cầu Giấy"}, {"id": "13", "name": "Quận Đống Đa"}])"));
    auto r = point();
    r->setSproobj_objectID("7001");
    r->setSproobj_projectID("P2");
    r->setSproobj_projectName("Dự án Đống Đa");
    r->setSproobj_tdName("TD 8port");
    r->setSproobj_branchId("7");
    r->setSproobj_districtId("13");
    r->setSproobj_address("<null>");
    r->setSproobj_latlng("21.0112,105.8003");
    r->setSproobj_VNPTCompetitor(3);
    r->sproobj_url()->assign({"demo-a", "demo-b", "demo-c", "demo-d"});
    std::string host = "127.0.0.1:" + std::to_string(backend.port());
    backend.on("GET", "/files/api/partner/getFileByKey",
               FakeResponse::json(FakeBackend::envelopeResults(
                   "0", "", nlohmann::json{{"link_download", "a|b|" + host + "/img/1.jpg"}}.dump())));
    auto picture = UIImageJPEGRepresentation(photo("p", "")->image(), 0.9);
    backend.on("GET", "/img/1.jpg", FakeResponse::text(std::string(picture.begin(), picture.end()), 200, "image/jpeg"));
    // The user's kept branch list names the point's branch.
    ProjectObjRecord::saveDataDefauldWithArray({entry("4", "Chi nhánh Cầu Giấy"), entry("7", "Chi nhánh Đống Đa")},
                                              InfoViewViewController::kBranchCacheKey);
    NSUserDefaults::standardUserDefaults().setString("tesst.owner", ShareData::instance()->currentUser()->userName());
    auto form = pushPoint(PointForm::kUpdate);
    testenv::pumpUntil([&] { return form->photoStrip()->arrImages()[2] != nullptr; });
    settle();
    // Three references show; the fourth is kept.
    EXPECT_EQ(backend.requestsTo("GET", "/files/api/partner/getFileByKey").size(), 3u);
    EXPECT_EQ(form->districtButton()->currentTitle(), "Quận Đống Đa");
    EXPECT_EQ(form->brandButton()->currentTitle(), "Chi nhánh Đống Đa");
    EXPECT_EQ(backend.requestsTo("GET", op("Project_GetDistrict/7")).size(), 1u);
    EXPECT_EQ(form->addBtn()->currentTitle(), "Cập nhật");
    EXPECT_EQ(form->cancelBtn()->currentTitle(), "Xoá");
    EXPECT_EQ(form->photoStrip()->arrIndex(), (std::vector<std::string>{"0", "1", "2", "3"}));
    form->photoStrip()->deleteImage(1);
    form->addressTxt()->setText("Số 1");
    saveAndWait(form);
    EXPECT_TRUE(backend.requestsTo("POST", "/files/upload").empty());
    auto document = lastDocument("Project_UpdateTD");
    ASSERT_FALSE(document.is_null());
    EXPECT_EQ(document["objectID"], "7001");
    EXPECT_EQ(document["branchId"], 7);
    EXPECT_EQ(document["districtId"], 13);
    EXPECT_EQ(document["images"], "demo-a,demo-c,demo-d");
    EXPECT_EQ(document["compeVNPT"], 3);
    EXPECT_FALSE(document.contains("projectID"));
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(pointMap->calls, std::vector<std::string>{"P2|Dự án Đống Đa"});
}

TEST_F(ProjectPointFormTest, LeavingAsksFirstAndOnlyANewPointAsksForAReset) {
    auto form = pushPoint(PointForm::kInsert);
    ASSERT_TRUE(driver.tap("ic_arrow_back_white"));
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Chưa lưu dữ liệu. Vẫn tiếp tục ?");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_EQ(navigation->topViewController(), below);
    EXPECT_TRUE(flag("reset_CTD"));

    point()->setSproobj_objectID("7001");
    point()->setSproobj_districtId("12");
    backend.on("POST", op("Project_DeleteTD"), answer("0", "Xoá thành công"));
    auto recorded = pushPoint(PointForm::kUpdate);
    EXPECT_FALSE(flag("reset_CTD"));
    // The stored district names the point's district without a request.
    EXPECT_EQ(recorded->districtButton()->currentTitle(), "Quận Cầu Giấy");
    EXPECT_TRUE(backend.requestsTo("GET", op("Project_GetDistrict/")).empty());
    ASSERT_TRUE(driver.tap("cancelBtn"));
    alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Bạn có muốn xoá tập điểm đã chọn ?");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    testenv::pumpUntil([&] { return !recorded->isBusy(); });
    settle();
    EXPECT_EQ(nlohmann::json::parse(backend.requestsTo("POST", op("Project_DeleteTD"))[0].body)["objectID"], "7001");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(pointMap->calls.size(), 1u);
    EXPECT_EQ(navigation->topViewController(), below);
    EXPECT_FALSE(flag("reset_CTD"));
    EXPECT_EQ(point()->sproobj_objectID(), "");
}

TEST_F(ProjectPointFormTest, ACountTakesAtMostNineCharacters) {
    auto form = pushPoint(PointForm::kInsert);
    ASSERT_TRUE(driver.tap("bt_advancedInfo"));
    auto panel = form->pointInfoAdvancedVC();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->VNPTCompetitorTxt()->text(), "0");
    ASSERT_TRUE(driver.replaceText("VNPTCompetitorTxt", "123456789"));
    driver.typeText("VNPTCompetitorTxt", "1");
    EXPECT_EQ(panel->VNPTCompetitorTxt()->text(), "123456789");
    ASSERT_TRUE(driver.deleteBackward("VNPTCompetitorTxt"));
    EXPECT_EQ(panel->VNPTCompetitorTxt()->text(), "12345678");
    driver.typeText("VNPTCompetitorTxt", "99");
    EXPECT_EQ(panel->VNPTCompetitorTxt()->text(), "123456789");
    ASSERT_TRUE(driver.replaceText("houseOver2MTxt", ""));
    ASSERT_TRUE(driver.endEditing());
    EXPECT_EQ(panel->houseOver2MTxt()->text(), "0");
    form->saveData();
    EXPECT_EQ(point()->sproobj_VNPTCompetitor(), 123456789);
}

TEST_F(ProjectPointFormTest, ACountClearedAndStillBeingTypedIsSavedAsZero) {
    // A cleared count reads "0" once its editing ends; Save presents nothing
    // first, so the form ends the editing itself before it reads the counts.
    backend.on("POST", "/files/upload", stored("k1"));
    backend.on("POST", op("Project_ImportTD"),
               std::vector<FakeResponse>{answer("1", "Tập điểm đã tồn tại"), answer("0", "Thêm tập điểm thành công")});
    auto form = readyPoint({0});
    ASSERT_TRUE(driver.tap("bt_advancedInfo"));
    ASSERT_TRUE(driver.replaceText("VNPTCompetitorTxt", "7"));
    saveAndWait(form);
    EXPECT_EQ(lastDocument("Project_ImportTD")["compeVNPT"], 7);
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();

    ASSERT_TRUE(driver.replaceText("VNPTCompetitorTxt", ""));
    ASSERT_TRUE(form->pointInfoAdvancedVC()->VNPTCompetitorTxt()->isFirstResponder());
    saveAndWait(form);
    EXPECT_EQ(form->pointInfoAdvancedVC()->VNPTCompetitorTxt()->text(), "0");
    EXPECT_EQ(lastDocument("Project_ImportTD")["compeVNPT"], 0) << "the cleared count, not the one sent before";
}

TEST_F(ProjectPointFormTest, ASaveSendsTheFormAsItWasAtTheConfirmingTap) {
    // Leaving the form clears the holder's record and resets the form; a
    // save already under way still sends what the person confirmed.
    backend.on("POST", "/files/upload", stored("k1"));
    backend.on("POST", op("Project_ImportTD"), answer("0", "Thêm tập điểm thành công"));
    auto form = readyPoint({0});
    ASSERT_TRUE(driver.replaceText("noteTxt", "Cạnh chợ"));
    ASSERT_TRUE(driver.tap("bt_advancedInfo"));
    ASSERT_TRUE(driver.replaceText("VNPTCompetitorTxt", "5"));
    auto photograph = backend.hold("/files/upload");
    ASSERT_TRUE(driver.tap("addBtn"));
    ASSERT_TRUE(photograph.waitForArrival());
    testenv::drain();
    navigation->popViewControllerAnimated(false);
    testenv::drain();
    ASSERT_EQ(point()->sproobj_address(), "") << "leaving cleared the holder's record";
    photograph.release();
    ASSERT_TRUE(testenv::pumpUntil([&] { return !backend.requestsTo("POST", op("Project_ImportTD")).empty(); }));
    testenv::pumpUntil([&] { return !form->isBusy(); });
    auto document = lastDocument("Project_ImportTD");
    EXPECT_EQ(document["address"], "12 Trần Duy Hưng");
    EXPECT_EQ(document["latlng"], "(21.01120000000000,105.80030000000000)");
    EXPECT_EQ(document["note"], "Cạnh chợ");
    EXPECT_EQ(document["tdName"], "TD 16port");
    EXPECT_EQ(document["projectID"], "P1");
    EXPECT_EQ(document["compeVNPT"], 5);
    EXPECT_EQ(document["images"], "k1");
    settle();
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
}

TEST_F(ProjectPointFormTest, TheKeyboardLiftsTheNoteAndTheFormComesBackToItsSlots) {
    // A small phone, where the slots lie below the fold.
    ASSERT_TRUE(UIScreen::mainScreen().setPortraitSize(CGSizeMake(320, 568)));
    auto form = pushPoint(PointForm::kInsert);
    auto scroll = form->scrollView();
    CGFloat height = form->heightView()->constant();
    EXPECT_FALSE(form->moreDictrictButton()->isEnabled());
    EXPECT_FALSE(form->moreDictrictButtonupdown()->isEnabled());
    ASSERT_TRUE(driver.typeText("noteTxt", "x"));
    UIDriver::settle();
    CGFloat keyboard = UIKeyboardFrameOnScreen().size.height;
    CGFloat bar = navigation->navigationBar()->frame().size.height;
    EXPECT_EQ(scroll->contentSize().height, keyboard + height - bar);
    ASSERT_TRUE(driver.endEditing());
    UIDriver::settle();
    EXPECT_EQ(scroll->contentSize().height, height);
    EXPECT_EQ(scroll->contentOffset().y, 0);

    // Back from a photograph the form shows its slots at the bottom, once.
    form->setIsScroolView(true);
    form->viewWillAppear(false);
    ASSERT_TRUE(testenv::settle());
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_FALSE(form->isScroolView());
    form->viewWillAppear(false);
    ASSERT_TRUE(testenv::settle());
    EXPECT_EQ(scroll->contentOffset().y, 0);
}
