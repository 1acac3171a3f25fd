#include "tests/plotting/PoleFormTestSupport.h"

#include "foundation/controls/FoundationScreens.h"
#include "foundation/registries/Settings.h"
#include "platform/media/MediaAccess.h"
#include "plotting/PhotoSlotStrip.h"
#include "plotting/PlottingScreens.h"

namespace {
class BelowScreen : public UIViewController {
public:
    std::string screenName() const override { return "MapScreen"; }
};
}  // namespace

void PoleFormTest::SetUp() {
    ObjectsTest::SetUp();
    Settings::set(SettingKey::fileStorageBaseUrl, backend.baseUrl() + "/files");
    registerFoundationScreens();
    registerPlottingScreens();
    auto user = std::make_shared<UserRecord>();
    user->setUserName("nv.demo");
    ShareData::instance()->setCurrentUser(user);
    backend.on("POST", "/files/api/partner/getToken",
               FakeResponse::json(FakeBackend::envelopeResults("0", "", R"({"Token": "tok-1"})")));
    serveLists();
    below = std::make_shared<BelowScreen>();
    navigation = UINavigationController::create(below);
    window->setRootViewController(navigation);
    UIDriver::settle();
}

FakeResponse PoleFormTest::list(const std::string& items) {
    return FakeResponse::json(FakeBackend::envelope("0", "", items));
}

FakeResponse PoleFormTest::stored(const std::string& key, const std::string& code) {
    return FakeResponse::json(FakeBackend::envelopeResults(code, code == "0" ? "" : "Từ chối",
                                                           nlohmann::json{{"FileKey", key}}.dump()));
}

FakeResponse PoleFormTest::answer(const std::string& code, const std::string& message) {
    return FakeResponse::json(FakeBackend::envelope(code, message));
}

void PoleFormTest::serveLists() {
    backend.on("GET", op("GetBranchList"),
               list(R"([{"ID": "4", "BranchName": "Chi nhánh Cầu Giấy"}, {"ID": "5", "BranchName": "Chi nhánh Đống Đa"}])"));
    for (const char* name : {"chucnangcot", "donviquanly", "tinhtrangcot", "dienap", "loaicot", "chatlieucot",
                             "hinhdang", "chieucaocot"}) {
        std::string n = name;
        backend.on("GET", op("PowerPole_GetTypeList/" + n),
                   list("[{\"id\": \"" + n + "-1\", \"name\": \"" + n + " một\"}, {\"id\": \"" + n +
                        "-2\", \"name\": \"" + n + " hai\"}]"));
    }
}

void PoleFormTest::settle() {
    UIDriver::settle();
    testenv::settle();
    UIDriver::settle();
}

std::shared_ptr<PoleFormTest::Form> PoleFormTest::push(const std::string& mode, bool settleLoads) {
    auto form = ScreenFactory::loadNibAs<Form>("ElectricPoleInformationViewController");
    EXPECT_TRUE(form) << "the pole form did not load";
    if (!form) return nullptr;
    form->setFlagAction(mode);
    form->setLatLong_marked(kLatLong);
    form->setLattitude_marked(21.0156);
    form->setLongtitude_marked(105.7982);
    form->setPoleType("cotdon");
    form->setDelegate(map);
    size_t before = backend.requestCount();
    navigation->pushViewController(form, true);
    // The token and, for a new pole, the nine lists.
    backend.waitForRequests(before + (mode == Form::kInsert ? 10 : 1));
    testenv::pumpUntil([&] {
        for (size_t i = 0; i < PoleChoices::kCount; ++i)
            if (form->choiceButton(i)->currentTitle() == PoleChoices::kLoadingTitle) return false;
        return true;
    });
    if (settleLoads)
        settle();
    else
        UIDriver::settle();
    return form;
}

std::shared_ptr<PhotoUpload> PoleFormTest::photo(const std::string& name, const std::string& label) {
    auto p = std::make_shared<PhotoUpload>();
    p->setName(name);
    p->setLabel(label);
    ImageRenderer renderer(CGSizeMake(8, 8), true);
    renderer.fillRect(CGRectMake(0, 0, 8, 8), UIColor::blueColor());
    p->setImage(renderer.image());
    p->setDataImage(UIImageJPEGRepresentation(p->image(), 0.9));
    p->setSize(p->dataImage().size());
    return p;
}

std::shared_ptr<PoleFormTest::Form> PoleFormTest::readyNewPole(const std::vector<size_t>& slots) {
    auto form = push(Form::kInsert);
    if (!form) return nullptr;
    EXPECT_TRUE(driver.typeText("txtPoleName", "Trụ 12"));
    for (size_t slot : slots)
        form->photoStrip()->placePhoto(slot, photo("IOS_Epole_4_20261216_" + std::to_string(slot),
                                                   form->photoStrip()->labelOf(slot)));
    return form;
}

void PoleFormTest::save(const std::shared_ptr<Form>& form) {
    form->btnUploadPoleInfo_touchUpInside();
    UIDriver::settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    testenv::pumpUntil([&] { return !form->isBusy(); }, 10);
    settle();
}

nlohmann::json PoleFormTest::lastDocument(const std::string& operation) {
    auto requests = backend.requestsTo("POST", op(operation));
    if (requests.empty()) return nullptr;
    return nlohmann::json::parse(requests.back().body);
}

void PoleFormTest::serveStoredPhotographs() {
    auto bytes = jpeg(16, 16);
    std::string body(bytes.begin(), bytes.end());
    backend.on("GET", "/img/1.jpg", FakeResponse::text(body, 200, "image/jpeg"));
    backend.on("GET", "/img/3.jpg", FakeResponse::text(body, 200, "image/jpeg"));
    backend.on("GET", "/files/api/partner/getFileByKey",
               FakeResponse::json(FakeBackend::envelopeResults(
                   "0", "", nlohmann::json{{"link_download", "a|b|" + host() + "/img/1.jpg"}}.dump())));
}

std::string PoleFormTest::host() const { return "127.0.0.1:" + std::to_string(backend.port()); }

void PoleFormTest::keepPoleFromHistory() {
    serveStoredPhotographs();
    auto r = record();
    r->setPoleId("P-9");
    r->setPoleCode("TD-HN-0009");
    r->setPoleName("<null>");
    r->setAheadPoleCode("A-1");
    r->setBranchId("4");
    r->setBranch("Chi nhánh Cầu Giấy");
    const auto& table = PoleChoices::all();
    for (size_t i = 1; i < table.size(); ++i) ((*r).*table[i].setRecordId)("id-" + std::to_string(i));
    r->setPoleFunction("Cột hạ thế");
    r->setPoleManage("Điện lực");
    r->setPoleStatus("Tốt");
    r->setVoltage("0.4kV");
    r->setPoleType("Cột đơn");
    r->setMaterialPole("Bê tông");
    r->setPoleShape("Vuông");
    r->setPoleHeight("8.5m");
    r->setMangXong("1");
    r->setOngNgoi("null");
    r->setCotTreoCap("");
    r->setMayBienApp("<null>");
    r->setTruBangDuong("1");
    r->setTruBangDuongList(newMutableList<std::string>());
    r->truBangDuongList()->push_back("T-1");
    r->pole_url()->push_back(ImageResult::parseDataWithImgLink("key-a", "image1"));
    r->pole_url()->push_back(ImageResult::parseDataWithImgLink("http://" + host() + "/img/3.jpg", "image3"));
}

std::shared_ptr<PoleFormTest::Form> PoleFormTest::pushFilled() {
    auto form = push(Form::kUpdate);
    if (!form) return nullptr;
    testenv::pumpUntil([&] {
        const auto& images = form->photoStrip()->arrImages();
        return images[0] && images[2];
    });
    settle();
    return form;
}
