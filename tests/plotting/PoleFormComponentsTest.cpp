// The pole form for a pole from the history (filling, stored photographs,
// update, delete) and what it is made of: the camera slot, the object code search
// and the poles across the street.
#include "foundation/registries/ShareValues.h"
#include "platform/media/ImagePicker.h"
#include "platform/media/MediaAccess.h"
#include "platform/media/PhotoLibrary.h"
#include "plotting/ElectricPoleSearchVCtrl.h"
#include "plotting/OptionInfoListElecPoleViewController.h"
#include "plotting/PhotoSlotStrip.h"
#include "tests/plotting/PoleFormTestSupport.h"

TEST_F(PoleHistoryTest, APoleFromTheHistoryFillsTheFormAndItsStoredPhotographs) {
    auto form = pushFilled();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "Cập nhật thông tin trụ điện");
    EXPECT_FALSE(form->btnCancel()->isHidden());
    EXPECT_TRUE(backend.requestsTo("GET", op("GetBranchList")).empty());
    EXPECT_EQ(record()->poleName(), "");
    EXPECT_EQ(form->txtPoleName()->text(), "");
    EXPECT_EQ(form->txtAheadPoleCode()->text(), "A-1");
    EXPECT_EQ(form->btnSelectBranch()->currentTitle(), "Chi nhánh Cầu Giấy");
    EXPECT_EQ(form->btnSelectPoleHeight()->currentTitle(), "8.5m");
    EXPECT_EQ(form->poleHeightId(), "id-8");
    EXPECT_TRUE(form->chkMangXong()->isChecked());
    EXPECT_FALSE(form->chkongCongTrinhNgam()->isChecked());
    EXPECT_FALSE(form->chkCotTreCapJOL()->isChecked());
    EXPECT_FALSE(form->chkMayBienAp()->isChecked());
    EXPECT_TRUE(form->chkTruBangDuong()->isChecked());
    EXPECT_FALSE(form->vElectricPoleCross()->isHidden());
    EXPECT_EQ(form->arrayListPoleOverStrert(), record()->truBangDuongList());
    EXPECT_EQ(form->photoStrip()->arrIndex(), (std::vector<std::string>{"0", "2"}));
    EXPECT_FALSE(form->photoStrip()->arrImages()[1]);
    auto links = backend.requestsTo("GET", "/files/api/partner/getFileByKey");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].param("filekey"), "key-a");
    EXPECT_EQ(links[0].header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(backend.requestsTo("GET", "/img/1.jpg").size(), 1u);
    EXPECT_EQ(backend.requestsTo("GET", "/img/3.jpg").size(), 1u);
}

TEST_F(PoleHistoryTest, AChangeWithoutNewPhotographsIsSentAtOnce) {
    backend.on("POST", op("PowerPole_Update_V2"), answer("0", "Cập nhật thành công"));
    auto form = pushFilled();
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.typeText("txtPoleName", "Trụ 9"));
    form->btnUploadPoleInfo_touchUpInside();
    UIDriver::settle();
    auto confirm = driver.topAlert();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->message, "Bạn có muốn lưu thông tin trụ TD-HN-0009 ?");
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    testenv::pumpUntil([&] { return !form->isBusy(); });
    settle();
    EXPECT_TRUE(backend.requestsTo("POST", "/files/upload").empty());
    auto document = lastDocument("PowerPole_Update_V2");
    ASSERT_FALSE(document.is_null());
    EXPECT_EQ(document["objectID"], "P-9");
    EXPECT_EQ(document["name"], "Trụ 9");
    EXPECT_EQ(document["mangXong"], "1");
    EXPECT_EQ(document["truBangDuongList"], "T-1");
    auto images = nlohmann::json::parse(document["images"].get<std::string>());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]["link"], "key-a");
    EXPECT_EQ(images[1]["title"], "image3");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(map->calls, std::vector<std::string>{"updateSuccess"});
    EXPECT_EQ(navigation->topViewController(), below);
}

TEST_F(PoleHistoryTest, AnUpdateSendsTheFormAsItWasAtTheConfirmingTap) {
    // Leaving the form resets it and clears the holder's record; an update
    // already under way still sends what the person confirmed.
    backend.on("POST", "/files/upload", stored("key-new"));
    backend.on("POST", op("PowerPole_Update_V2"), answer("0", "Cập nhật thành công"));
    auto form = pushFilled();
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.typeText("txtPoleName", "Trụ 9"));
    form->photoStrip()->placePhoto(1, photo("IOS_Epole_4_x_1", "image2"));
    auto photograph = backend.hold("/files/upload");
    form->btnUploadPoleInfo_touchUpInside();
    UIDriver::settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    ASSERT_TRUE(photograph.waitForArrival());
    testenv::drain();
    navigation->popViewControllerAnimated(false);
    testenv::drain();
    ASSERT_TRUE(record()->pole_url()->empty()) << "leaving cleared the holder's stored photographs";
    photograph.release();
    ASSERT_TRUE(testenv::pumpUntil([&] { return !backend.requestsTo("POST", op("PowerPole_Update_V2")).empty(); }));
    auto document = lastDocument("PowerPole_Update_V2");
    EXPECT_EQ(document["objectID"], "P-9");
    EXPECT_EQ(document["name"], "Trụ 9");
    EXPECT_EQ(document["truBangDuongList"], "T-1");
    EXPECT_EQ(document["heightID"], "id-8");
    auto images = nlohmann::json::parse(document["images"].get<std::string>());
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0]["link"], "key-a");
    EXPECT_EQ(images[2]["link"], "key-new");
    EXPECT_EQ(images[2]["title"], "image2");
    testenv::pumpUntil([&] { return !form->isBusy(); });
    settle();
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
}

TEST_F(PoleHistoryTest, ANewPhotographReplacesTheStoredOneOfItsSlot) {
    auto form = pushFilled();
    ASSERT_TRUE(form);
    form->photoStrip()->placePhoto(2, photo("IOS_Epole_4_x_1", "image3"));
    ASSERT_EQ(record()->pole_url()->size(), 1u);
    EXPECT_EQ((*record()->pole_url())[0]->imgLabel(), "image1");
    EXPECT_EQ(form->photoStrip()->arrIndex(), std::vector<std::string>{"0"});
    form->photoStrip()->deleteImage(0);
    EXPECT_TRUE(record()->pole_url()->empty());
    EXPECT_TRUE(form->photoStrip()->hasPhoto());
}

TEST_F(PoleHistoryTest, ATransportFailureOfAnUpdateStays) {
    backend.on("POST", op("PowerPole_Update_V2"), FakeResponse::dropped());
    auto form = pushFilled();
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.typeText("txtPoleName", "Trụ 9"));
    save(form);
    ASSERT_TRUE(driver.topAlert());
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    settle();
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_TRUE(map->calls.empty());
}

TEST_F(PoleHistoryTest, DeletingTellsTheMapOnlyForCodeZero) {
    backend.on("POST", op("PowerPole_Delete_V2"),
               std::vector<FakeResponse>{answer("1", "Không được xoá"), answer("0", "Xoá thành công")});
    auto form = pushFilled();
    ASSERT_TRUE(form);
    for (const char* expected : {"Không được xoá", "Xoá thành công"}) {
        ASSERT_TRUE(driver.tap("btnCancel"));
        auto confirm = driver.topAlert();
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->message, "Bạn muốn xoá thông tin trụ điện TD-HN-0009 ?");
        ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
        testenv::pumpUntil([&] { return !form->isBusy(); });
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, expected);
        ASSERT_TRUE(driver.pressAlertButton("OK"));
        settle();
    }
    EXPECT_EQ(nlohmann::json::parse(backend.requestsTo("POST", op("PowerPole_Delete_V2"))[0].body)["objectID"], "P-9");
    EXPECT_EQ(map->calls, std::vector<std::string>{"updateSuccess"});
    EXPECT_EQ(navigation->topViewController(), below);
}

TEST_F(PoleFormTest, TheCameraSlotGetsTheStampedShotJustTaken) {
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.tap("btnTabImage"));
    ASSERT_TRUE(ImagePickerSimulator::setNextImageData(jpeg(640, 480)));
    ASSERT_TRUE(driver.selectItem("collectionViewPoleImage", 0, 1));
    ASSERT_TRUE(ImagePickerSimulator::pickSuppliedImage());
    ASSERT_TRUE(testenv::pumpUntil([&] { return form->photoStrip()->arrUpload()[1] != nullptr; }));
    auto shot = form->photoStrip()->arrUpload()[1];
    EXPECT_EQ(shot->label(), "image2");
    EXPECT_EQ(shot->name().rfind("IOS_Epole_4_", 0), 0u) << shot->name();
    ASSERT_TRUE(shot->image());
    EXPECT_EQ(shot->image()->pixelWidth(), 512);
    EXPECT_EQ(form->photoStrip()->arrImages()[1], shot->image());
    // A filled slot shows the photograph and never opens the camera.
    ASSERT_TRUE(driver.selectItem("collectionViewPoleImage", 0, 1));
    EXPECT_FALSE(ImagePickerSimulator::visiblePicker());
}

TEST_F(PoleFormTest, TheCodeSearchShowsOnlyTheAnswerToTheLatestText) {
    backend.on("GET", op("PowerPole_Search_Oject/A/Pop"),
               list(R"([{"ID": "1", "Name": "POP-A"}])").withDelay(0.6));
    backend.on("GET", op("PowerPole_Search_Oject/AB/Pop"), list(R"([{"ID": "2", "Name": "POP-AB"}])"));
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.tap("btnTabAdvance"));
    ASSERT_TRUE(driver.tap("btnSearchPop"));
    settle();
    auto search = std::dynamic_pointer_cast<ElectricPoleSearchVCtrl>(navigation->topViewController());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->title(), "Tìm kiếm mã Pop");
    EXPECT_EQ(search->sbName()->placeholder(), "Tìm kiếm mã Pop");
    EXPECT_EQ(UISearchBar::cancelButtonAppearanceTitle(), "Huỷ");
    // The results keep above the keyboard while the user types.
    ASSERT_TRUE(driver.endEditing());
    ASSERT_TRUE(driver.typeText("sbName", "AB"));
    EXPECT_EQ(search->csTblBottom()->constant(), -UIKeyboardFrameOnScreen().size.height);
    testenv::settle();
    UIDriver::settle();
    EXPECT_EQ(driver.tableRowTexts("tblSearch"), std::vector<std::string>{"POP-AB"});
    ASSERT_TRUE(driver.endEditing());
    UIDriver::settle();
    EXPECT_EQ(search->csTblBottom()->constant(), 0);
    ASSERT_TRUE(driver.selectRowWithText("POP-AB"));
    settle();
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(form->txtPop()->text(), "POP-AB");
    EXPECT_EQ(form->btnSearchPop()->actionType(), 3);

    // A POP replaces; cable cabinets add up without repeats.
    auto model = [](const std::string& name) {
        auto m = std::make_shared<ElectricPoleSearchModel>();
        m->setName(name);
        return m;
    };
    form->didSearchData(model("POP-Z"), 0);
    EXPECT_EQ(form->txtPop()->text(), "POP-Z");
    for (const char* code : {"TC-1", "TC-2", "TC-1"}) form->didSearchData(model(code), 1);
    EXPECT_EQ(form->txtTuCap()->text(), "TC-1,TC-2");
    // Cleared, a code is written again.
    ASSERT_TRUE(driver.tap("btnSearchTuCap"));
    EXPECT_EQ(form->txtTuCap()->text(), "");
    form->didSearchData(model("TC-1"), 1);
    EXPECT_EQ(form->txtTuCap()->text(), "TC-1");
    form->didSearchData(model("X"), 7);
    // A kind outside 0–3 opens nothing.
    form->txtTouchDown(4);
    settle();
    EXPECT_EQ(navigation->topViewController(), form);
}

TEST_F(PoleFormTest, EachCodeKindSearchesItsOwnType) {
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    const std::vector<std::pair<std::string, std::string>> kinds = {{"Tìm kiếm mã Pop", "Pop"},
                                                                     {"Tìm kiếm mã tủ cáp", "TuCap"},
                                                                     {"Tìm kiếm mã tập điểm", "TapDiem"},
                                                                     {"Tìm kiếm mã trụ nhập đài", "TruNhapDai"}};
    for (size_t type = 0; type < kinds.size(); ++type) {
        backend.on("GET", op("PowerPole_Search_Oject/Q/" + kinds[type].second), list("[]"));
        form->txtTouchDown(static_cast<NSInteger>(type));
        settle();
        auto search = std::dynamic_pointer_cast<ElectricPoleSearchVCtrl>(navigation->topViewController());
        ASSERT_TRUE(search);
        EXPECT_EQ(search->title(), kinds[type].first);
        ASSERT_TRUE(driver.typeText("sbName", "Q"));
        testenv::settle();
        EXPECT_EQ(backend.requestsTo("GET", op("PowerPole_Search_Oject/Q/" + kinds[type].second)).size(), 1u);
        ASSERT_TRUE(driver.tapBackButton());
        settle();
    }
    // A tap on a code field opens the search of its kind too.
    ASSERT_TRUE(driver.tap("btnTabAdvance"));
    ASSERT_EQ(form->txtTapDiem()->gestureRecognizers().size(), 1u);
    ASSERT_TRUE(form->txtTapDiem()->gestureRecognizers()[0]->simulate());
    settle();
    auto search = std::dynamic_pointer_cast<ElectricPoleSearchVCtrl>(navigation->topViewController());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->title(), "Tìm kiếm mã tập điểm");
    ASSERT_TRUE(driver.tapBackButton());
    settle();
    // So does a tap on the cable cabinets' box.
    ASSERT_TRUE(driver.tap("tuCapContentView"));
    settle();
    search = std::dynamic_pointer_cast<ElectricPoleSearchVCtrl>(navigation->topViewController());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->title(), "Tìm kiếm mã tủ cáp");
}

TEST_F(PoleFormTest, AtMostTenPolesAcrossTheStreet) {
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.tap("btnTabAdvance"));
    ASSERT_TRUE(driver.tap("chkTruBangDuong"));
    EXPECT_FALSE(form->vElectricPoleCross()->isHidden());
    for (int i = 0; i < 10; ++i) form->arrayListPoleOverStrert()->push_back("T-" + std::to_string(i));
    form->tableViewOverStreet()->reloadData();
    ASSERT_TRUE(driver.tap("buttonAddPoleOverStreet"));
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "Số trụ băng đường tối đa là 10");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    EXPECT_EQ(map->calls, std::vector<std::string>{"updateUIPoleOverStreet 0 NO"});
    form->arrayListPoleOverStrert()->pop_back();
    form->tableViewOverStreet()->reloadData();
    ASSERT_TRUE(driver.tap("buttonAddPoleOverStreet"));
    ASSERT_TRUE(driver.tap("Xoá T-3"));
    ASSERT_TRUE(driver.tap("chkTruBangDuong"));
    EXPECT_TRUE(form->vElectricPoleCross()->isHidden());
    EXPECT_EQ(map->calls, (std::vector<std::string>{"updateUIPoleOverStreet 0 NO", "addPoleOverStreet",
                                                     "removePoleOverStreet 3", "updateUIPoleOverStreet 9 YES"}));
}

TEST_F(PoleHistoryTest, APhotographArrivingAfterItsSlotWasClearedChangesNothing) {
    auto bytes = jpeg(16, 16);
    backend.on("GET", "/img/1.jpg", FakeResponse::text(std::string(bytes.begin(), bytes.end()), 200, "image/jpeg")
                                        .withDelay(0.8));
    auto form = push(Form::kUpdate, false);
    ASSERT_TRUE(form);
    testenv::pumpUntil([&] { return form->photoStrip()->arrImages()[2] != nullptr; });
    ASSERT_FALSE(form->photoStrip()->arrImages()[0]);
    form->photoStrip()->deleteImage(0);
    testenv::pumpUntil([&] { return backend.requestsTo("GET", "/img/1.jpg").size() == 1; });
    testenv::settle();
    UIDriver::settle();
    EXPECT_FALSE(form->photoStrip()->arrImages()[0]);
    EXPECT_EQ(record()->pole_url()->size(), 1u);
}

TEST(PoleAttributeSheet, TheHeaderNamesEachOfTheNineLists) {
    const std::vector<std::pair<std::string, std::string>> lists = {
        {"branchList", "Danh sách chi nhánh"},         {"poleFunctionList", "Danh sách chức năng cột"},
        {"poleManageList", "Danh sách đơn vị quản lý"}, {"poleStatusList", "Danh sách tình trạng cột"},
        {"voltageList", "Danh sách điện áp"},           {"poleTypeList", "Danh sách loại cột"},
        {"materialPoleList", "Danh sách chất liệu cột"}, {"poleShapeList", "Danh sách hình dáng"},
        {"poleHeightList", "Danh sách chiều cao cột"},  {"regionList", ""}};
    for (const auto& [listName, title] : lists)
        EXPECT_EQ(OptionInfoListElecPoleViewController::headerTitle(listName), title) << listName;
}

TEST_F(PoleFormTest, TheAttributeSheetMarksTheChosenItemAndHandsThePickOnceClosed) {
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    form->showAlertActionSheetViewControlerWithType("poleTypeList", {entry("1", "Cột đơn"), entry("2", "Cột đôi")},
                                                    "2");
    settle();
    auto sheet = form->infoListElecPoleViewController();
    ASSERT_TRUE(sheet);
    auto shown = driver.topAlert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->buttons, std::vector<std::string>{"Huỷ"});
    CGSize screen = UIScreen::mainScreen().bounds().size;
    EXPECT_EQ(sheet->preferredContentSize().width, screen.width);
    EXPECT_EQ(sheet->preferredContentSize().height, screen.height / 2);
    EXPECT_EQ(driver.tableRowTexts("listTableView"), (std::vector<std::string>{"Cột đơn", "Cột đôi"}));
    auto table = sheet->listTableView();
    EXPECT_EQ(sheet->titleForHeaderInSection(table, 0), "Danh sách loại cột");
    EXPECT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0))->accessoryType(),
              UITableViewCellAccessoryNone);
    EXPECT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0))->accessoryType(),
              UITableViewCellAccessoryCheckmark);

    ASSERT_TRUE(driver.selectRowWithText("Cột đơn", "listTableView"));
    settle();
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(form->poleTypeId(), "1");
    EXPECT_EQ(form->choiceButton(5)->currentTitle(), "Cột đơn");

    // The same sheet serves the next list; a name outside the nine changes nothing.
    std::string before = form->poleTypeId();
    form->showAlertActionSheetViewControlerWithType("regionList", {entry("9", "Miền Bắc")}, "");
    settle();
    EXPECT_EQ(form->infoListElecPoleViewController(), sheet);
    ASSERT_TRUE(driver.selectRowWithText("Miền Bắc", "listTableView"));
    settle();
    EXPECT_EQ(form->poleTypeId(), before);
}

TEST_F(PoleFormTest, SwipesOnTheFormTurnTheTabsWithinTheThree) {
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    auto shownPage = [&] {
        if (!form->vBasic()->isHidden()) return 1;
        if (!form->vAdvance()->isHidden()) return 2;
        return form->vImage()->isHidden() ? 0 : 3;
    };
    const std::vector<std::pair<unsigned, int>> swipes = {
        {UISwipeGestureRecognizerDirectionLeft, 2}, {UISwipeGestureRecognizerDirectionLeft, 3},
        {UISwipeGestureRecognizerDirectionLeft, 3}, {UISwipeGestureRecognizerDirectionRight, 2},
        {UISwipeGestureRecognizerDirectionRight, 1}, {UISwipeGestureRecognizerDirectionRight, 1}};
    for (const auto& [direction, page] : swipes) {
        ASSERT_TRUE(driver.swipe("scrollView", direction));
        UIDriver::settle();
        EXPECT_EQ(shownPage(), page);
    }
}

TEST_F(PoleFormTest, AheadPoleSuggestionsFillTheFieldWhenPicked) {
    backend.on("GET", op("PowerPole_SearchByName/TD"), list(R"([{"name": "TD-1"}, {"name": "TD-2"}])"));
    backend.on("GET", op("PowerPole_SearchByName/ZZ"), list("[]"));
    backend.on("GET", op("PowerPole_SearchByName/XX"), FakeResponse::dropped());
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    form->searchBeforePoleCodeByText("TD");
    settle();
    ASSERT_TRUE(form->tableView());
    EXPECT_FALSE(form->tableView()->isHidden());
    EXPECT_EQ(form->poleCodeList(), (std::vector<std::string>{"TD-1", "TD-2"}));
    EXPECT_EQ(driver.tableRowTexts("tableView"), (std::vector<std::string>{"TD-1", "TD-2"}));
    ASSERT_TRUE(driver.selectRowWithText("TD-2", "tableView"));
    EXPECT_TRUE(form->tableView()->isHidden());
    EXPECT_EQ(form->txtAheadPoleCode()->text(), "TD-2");

    // Nothing found, or the request failing, leaves the table hidden.
    for (const char* text : {"ZZ", "XX"}) {
        form->searchBeforePoleCodeByText(text);
        settle();
        EXPECT_TRUE(form->tableView()->isHidden()) << text;
        EXPECT_TRUE(form->poleCodeList().empty()) << text;
        EXPECT_FALSE(form->hud()) << text;
    }
    EXPECT_EQ(form->txtAheadPoleCode()->text(), "TD-2");
}

TEST_F(PoleFormTest, TheKeyboardMakesRoomUnderTheNameAndGivesItBack) {
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.typeText("txtPoleName", "T"));
    UIDriver::settle();
    CGFloat keyboard = UIKeyboardFrameOnScreen().size.height;
    ASSERT_GT(keyboard, 0);
    EXPECT_EQ(form->scrollView()->contentInset().bottom, keyboard);
    EXPECT_EQ(form->scrollView()->scrollIndicatorInsets().bottom, keyboard);
    EXPECT_EQ(form->frm_Origin().y, form->txtPoleName()->frame().origin.y);
    ASSERT_TRUE(driver.endEditing());
    UIDriver::settle();
    EXPECT_EQ(form->scrollView()->contentInset().bottom, 0);
    EXPECT_EQ(form->scrollView()->scrollIndicatorInsets().bottom, 0);
}

TEST_F(PoleFormTest, PhotographsFromTheLibraryLandInTheTappedSlotTheLastOneStaying) {
    MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
    MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    PhotoLibrarySimulator::addImageData(jpeg(40, 40));
    PhotoLibrarySimulator::addImageData(jpeg(60, 30));
    auto form = push(Form::kInsert);
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver.tap("btnTabImage"));
    ASSERT_TRUE(driver.selectItem("collectionViewPoleImage", 0, 2));
    // The camera opened for the empty slot; the user goes to the library.
    if (auto camera = ImagePickerSimulator::visiblePicker()) camera->dismissViewControllerAnimated(false);
    UIDriver::settle();
    auto assets = PhotoLibrarySimulator::allAssets();
    ASSERT_EQ(assets.size(), 2u);
    form->photoStrip()->qb_imagePickerController(nullptr, assets);
    ASSERT_TRUE(testenv::pumpUntil([&] { return form->photoStrip()->arrUpload()[2] != nullptr; }));
    // The other chosen photograph, had it been taken too, has landed by now.
    ASSERT_TRUE(testenv::settleWithWorkers());
    UIDriver::settle();
    const auto& strip = *form->photoStrip();
    EXPECT_FALSE(strip.arrUpload()[0]);
    EXPECT_FALSE(strip.arrUpload()[1]);
    auto chosen = strip.arrUpload()[2];
    EXPECT_EQ(chosen->label(), "image3");
    EXPECT_EQ(chosen->url(), assets.back().fileURL());
    EXPECT_EQ(chosen->size(), chosen->dataImage().size());
    EXPECT_EQ(chosen->name().rfind("TaveliniOS_ChamTruDien_4_IMG", 0), 0u) << chosen->name();
    EXPECT_EQ(chosen->name().substr(chosen->name().size() - 4), ".JPG");
    EXPECT_EQ(chosen->name().find(' '), std::string::npos);
}
