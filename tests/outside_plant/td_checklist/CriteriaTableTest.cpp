// The table of a server-defined checklist step on a 375-point screen: row
// heights, the photo gate and counts, the text row's note, and the photo
// row's switch, strip and slots.
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/helper/VeveHelper.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "outside_plant/td_checklist/AttributeNgoaiViCell.h"
#include "outside_plant/td_checklist/BaseNgoaiViViewController.h"
#include "outside_plant/td_checklist/NgoaiViProxy.h"
#include "outside_plant/td_checklist/NgoaiViRecords.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/ImagePicker.h"
#include "platform/media/MediaAccess.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

using Criteria = std::vector<std::shared_ptr<PeripheralMaintenanceModel>>;

// A step screen showing its criteria through the base screen's table.
class CriteriaScreen : public BaseNgoaiViViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    CriteriaScreen() : BaseNgoaiViViewController("CriteriaScreen") {}
    std::string screenName() const override { return "CriteriaScreen"; }
    void loadView() override {
        // The root view takes the simulated main screen's bounds and the table fills it, so every
        // width checked below follows from the screen size.
        auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
        table = std::make_shared<UITableView>(root->bounds());
        table->setOutletName("tableView");
        root->addSubview(table);
        setView(root);
    }
    // The base screen's own setup runs first. Both cell kinds are registered before the table gets
    // its data source, because the table can ask for rows from then on. The full type name set
    // here comes back as the second part of a camera photo's name in the last test.
    void viewDidLoad() override {
        BaseNgoaiViViewController::viewDidLoad();
        registerCell(table, AttributeNgoaiViCell::kNibName);
        registerCell(table, AttributeNgoaiViImagesCell::kNibName);
        setFullTypeName("PeripheralCableCabinet");
        table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(sharedAs<CriteriaScreen>()));
        table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(sharedAs<CriteriaScreen>()));
    }
    // The three table callbacks only pass `criteria` on to the base screen. What the table lays
    // out and what the tests get by calling the base methods directly therefore come from the same
    // code.
    NSInteger numberOfRowsInSection(const std::shared_ptr<UITableView>& t, NSInteger section) override {
        return baseTableViewNumberOfRowsInSection(t, section, criteria);
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<UITableView>& t,
                                                           const NSIndexPath& indexPath) override {
        return baseTableViewCellForRowAtIndexPath(t, indexPath, criteria);
    }
    CGFloat heightForRowAtIndexPath(const std::shared_ptr<UITableView>& t, const NSIndexPath& indexPath) override {
        return baseTableViewHeightForRowAtIndexPath(t, indexPath, criteria);
    }

    std::shared_ptr<UITableView> table;
    // The rows on show, in table order. The pointers are shared with the test that built them, so
    // a change a cell makes to a model can be read through the test's own variable.
    Criteria criteria;
};

// The fold flag is derived from the status: "0" leaves `imgShow` false and any other status sets
// it. A type 1 row made with status "0" is thus unfolded and 167 points high, while status "1"
// gives a folded row of 44.
std::shared_ptr<PeripheralMaintenanceModel> criteriaItem(const std::string& type, const std::string& status,
                                                      const std::string& title, std::vector<CriterionPhoto> images = {}) {
    auto item = std::make_shared<PeripheralMaintenanceModel>();
    item->setType(type);
    item->setStatus(status);
    item->setTitle(title);
    item->setImgShow(status != "0");
    item->setImages(std::move(images));
    return item;
}

// An empty link, the default, stands for a slot still waiting for its photo. A non-empty link is
// the key of a photo already stored.
std::shared_ptr<ImageInfoModel> criteriaSlot(const std::string& label, const std::string& link = "") {
    auto entry = std::make_shared<ImageInfoModel>();
    entry->setLabel(label);
    entry->setLink(link);
    return entry;
}

// Encodes a real 16 by 16 picture (16 * 16 * 4 = 1024 bytes, all 90), because the same bytes are
// later decoded again, both by the new photo below and after a download.
std::vector<uint8_t> criteriaJpeg() {
    std::vector<uint8_t> rgba(16 * 16 * 4, 90);
    return UIImageJPEGRepresentation(UIImage::imageWithRGBA(16, 16, rgba), 0.9);
}

std::shared_ptr<PhotoUpload> criteriaNewPhoto(const std::string& label) {
    auto photo = std::make_shared<PhotoUpload>();
    photo->setLabel(label);
    // The bytes must be set before the image, which is decoded from `dataImage()` on the next
    // line.
    photo->setDataImage(criteriaJpeg());
    photo->setImage(UIImage::imageWithData(photo->dataImage()));
    return photo;
}

class CriteriaTableTest : public HubTest {
protected:
    // The holder and the user defaults are shared by the whole process, so the values a test may
    // change, such as the edit flag or the checklist type, are written again before each test.
    // "CL9" is the checklist ID expected inside the camera photo's name.
    void SetUp() override {
        HubTest::SetUp();
        registerAttributeNgoaiViCells();
        grantStepAccess();
        NSUserDefaults::standardUserDefaults().setString("type_checkList_ngoaivi", "BTNV");
        NSUserDefaults::standardUserDefaults().setString("checklistID", "CL9");
        auto holder = ShareData::instance()->ngoaiViProxy();
        holder->setIsEdit(true);
        holder->setTdName("");
        holder->setMaintainCode("");
    }
    // Puts a new screen on display and replaces the one held before, so cells fetched earlier
    // belong to the old screen. The criteria are stored before the screen is shown, since the
    // table may ask for its rows as soon as the view loads.
    std::shared_ptr<CriteriaScreen> show(Criteria criteria) {
        screen = std::make_shared<CriteriaScreen>();
        screen->criteria = std::move(criteria);
        showAbove(std::make_shared<UIViewController>(), screen);
        screen->table->reloadData();
        settle();
        return screen;
    }
    // Asks the table, not the data source, for the cell. The result is null both when there is no
    // cell and when it is of another kind, so callers assert it before use.
    template <class Cell>
    std::shared_ptr<Cell> cellAt(NSInteger row) {
        return std::dynamic_pointer_cast<Cell>(screen->table->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<CriteriaScreen> screen;
};

}  // namespace

TEST_F(CriteriaTableTest, RowHeightsFollowTypeFoldAndTitleLength) {
    // The expected heights rest on 38 characters to a title row at this screen width. A title of
    // 100 characters then needs three rows, since two hold 76 and three hold 114; one of 20 fits
    // in a single row.
    ASSERT_EQ(BaseNgoaiViViewController::getNumChar(), 38);
    const std::string longTitle(100, 'a');  // three rows of 38
    const std::string shortTitle(20, 'a');
    struct Case {
        const char* what;
        std::string type, status, title;
        bool fullTitle;
        CGFloat height;
    };
    // The title length counts only for type 1 rows with the full title on. Unfolded, the long
    // title gives 21 * 3 + 140 = 203, while a title that fits one row stays at 167. Types 2 and 3
    // keep 207 and 75 even with the flag and a long title, and type 4 gets no height.
    std::vector<Case> cases = {
        {"type 1 folded, full three-row title", "1", "1", longTitle, true, 93},
        {"type 1 folded", "1", "1", longTitle, false, 44},
        {"type 1 unfolded, full and longer than a row", "1", "0", longTitle, true, 21 * 3 + 140},
        {"type 1 unfolded, full but short", "1", "0", shortTitle, true, 167},
        {"type 1 unfolded", "1", "0", longTitle, false, 167},
        {"type 2", "2", "1", longTitle, true, 207},
        {"type 3", "3", "1", longTitle, true, 75},
        {"type 4", "4", "1", shortTitle, false, 0},
    };
    // Built in the same order as `cases`, so the index of a case is also its row number in the
    // height loop.
    Criteria criteria;
    for (const auto& c : cases) {
        auto item = criteriaItem(c.type, c.status, c.title);
        item->setFullTitle(c.fullTitle);
        criteria.push_back(item);
    }
    show(criteria);
    EXPECT_EQ(screen->baseNumberOfSectionsInTableView(screen->table), 1);
    // The type 4 row still counts as a row, although its height is 0.
    EXPECT_EQ(screen->baseTableViewNumberOfRowsInSection(screen->table, 0, criteria), 8);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(screen->baseTableViewHeightForRowAtIndexPath(screen->table, {0, static_cast<NSInteger>(i)}, criteria),
                  cases[i].height);
    }
    // Calls the base method directly, so a cell is made for the row asked for whether or not the
    // table has it on display. Rows 0, 5 and 6 are of types 1, 2 and 3: the first two use the
    // photo cell, the third the text cell.
    auto made = [&](NSInteger row) { return screen->baseTableViewCellForRowAtIndexPath(screen->table, {0, row}, criteria); };
    EXPECT_TRUE(std::dynamic_pointer_cast<AttributeNgoaiViImagesCell>(made(0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<AttributeNgoaiViImagesCell>(made(5)));
    EXPECT_FALSE(std::dynamic_pointer_cast<AttributeNgoaiViImagesCell>(made(6)));
    EXPECT_TRUE(std::dynamic_pointer_cast<AttributeNgoaiViCell>(made(6)));
}

// The three criteria differ in one respect each: failed with one stored key and one empty slot,
// failed with only a new photo, and passed with nothing but empty slots. Only the first may hold
// the user back.
TEST_F(CriteriaTableTest, TheGateStopsAFailedCriterionWithAnEmptySlotAndPassesOneWithOnlyANewPhoto) {
    auto stopped = criteriaItem("1", "0", "Cửa tủ", {criteriaSlot("a", "key-a"), criteriaSlot("b")});
    auto newOnly = criteriaItem("1", "0", "Khoá", {criteriaNewPhoto("c")});
    auto passedEmpty = criteriaItem("1", "1", "Nền", {criteriaSlot("d"), criteriaSlot("e")});
    show({newOnly, passedEmpty});

    bool passed = false;
    // The flag is read straight after the call with no settling in between, so the gate has to run
    // its callback before it returns when nothing is missing.
    screen->checkImg(screen->criteria, [&] { passed = true; });
    EXPECT_TRUE(passed) << "a new photo is not an empty slot; a passed criterion never stops";
    EXPECT_FALSE(driver.topAlert());

    passed = false;
    // One failed criterion with an empty slot is enough to stop the whole list, even though the
    // other one is complete. The alert then takes the place of the callback.
    screen->checkImg({stopped, newOnly}, [&] { passed = true; });
    settle();
    EXPECT_FALSE(passed);
    auto alert = driver.topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Thông Báo");
    EXPECT_EQ(alert->message, "Tiêu chí lỗi thiếu ảnh chụp.Vui lòng kiểm tra lại");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Đồng ý"}));
    driver.pressAlertButton("Đồng ý");

    auto noPhotos = criteriaItem("3", "0", "Ghi chú");
    // The two counts give different results for the same four criteria, 2 by step and 3 by end
    // step, so one cannot stand in for the other.
    EXPECT_EQ(BaseNgoaiViViewController::checkImgByStep({stopped, newOnly, passedEmpty, noPhotos}), 2);
    EXPECT_EQ(BaseNgoaiViViewController::checkImgByEndStep({stopped, newOnly, passedEmpty, noPhotos}), 3);
    passed = false;
    // An empty list has nothing to miss and passes at once.
    screen->checkImg({}, [&] { passed = true; });
    EXPECT_TRUE(passed);
}

// The row first shows the note already in the model, then writes back to that model when editing
// ends. A refused text leaves the model as it was.
TEST_F(CriteriaTableTest, TheTextRowStoresATrimmedNoteOfAtMost255Characters) {
    auto text = criteriaItem("3", "1", "Số lượng cáp");
    text->setNote("cũ");
    show({text});
    auto cell = cellAt<AttributeNgoaiViCell>(0);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->txtNote()->isHidden());
    EXPECT_EQ(cell->txtNote()->text(), "cũ");

    struct Case {
        std::string typed, stored;
        bool refused;
    };
    // The order matters. 255 characters are just accepted, the second text is stored without its
    // outer spaces, and the third, one character too long, must leave "hai đầu" from the case
    // before it.
    for (const Case& c : {Case{std::string(255, 'x'), std::string(255, 'x'), false},
                          Case{"  hai đầu  ", "hai đầu", false},
                          Case{std::string(256, 'y'), "hai đầu", true}}) {
        // The trace shows a size in bytes, which for accented text is more than the number of
        // characters.
        SCOPED_TRACE(c.typed.size());
        cell->txtNote()->setText(c.typed);
        // Setting the text does not count as an edit by the user, so the test calls the
        // end-of-editing handler itself.
        cell->textFieldDidEndEditing(cell->txtNote());
        settle();
        EXPECT_EQ(text->note(), c.stored);
        auto alert = driver.topAlert();
        EXPECT_EQ(alert.has_value(), c.refused);
        if (alert) {
            EXPECT_EQ(alert->title, "Thông Báo");
            EXPECT_EQ(alert->message, "Tối đa 255 Ký tự");
            // The alert is closed before the field is read, which shows that dismissing it does
            // not restore the earlier note either.
            driver.pressAlertButton("Đồng ý");
            settle();
            EXPECT_EQ(cell->txtNote()->text(), c.typed) << "the field keeps the long text";
        }
    }
}

TEST_F(CriteriaTableTest, ANullNoteShowsThePlaceholderAndDisabledOrReadOnlyRowsRefuseEdits) {
    auto nullNote = criteriaItem("3", "1", "Chiều dài");
    // The note holds the word "<null>" as plain text. The row treats it as no note and shows a
    // placeholder made of " Nhập " and the title, with the leading space kept.
    nullNote->setNote("<null>");
    auto locked = criteriaItem("3", "1", "Mã tủ");
    // The two locks act on different properties. A disabled criterion turns off user interaction
    // on its field, while a read-only checklist, checked below, turns off the field's enabled
    // state.
    locked->setDisable("1");
    show({nullNote, locked});
    auto first = cellAt<AttributeNgoaiViCell>(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->txtNote()->text(), "");
    EXPECT_EQ(first->txtNote()->placeholder(), " Nhập Chiều dài");
    EXPECT_TRUE(first->txtNote()->isUserInteractionEnabled());
    auto second = cellAt<AttributeNgoaiViCell>(1);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->txtNote()->isUserInteractionEnabled());

    ShareData::instance()->ngoaiViProxy()->setIsEdit(false);
    // New cells are made by hand for the changed edit flag. `awakeFromNib` comes before the
    // binding, as it would for a cell loaded from its nib.
    auto readOnly = std::make_shared<AttributeNgoaiViCell>();
    readOnly->awakeFromNib();
    readOnly->bindingData(screen, nullNote, {0, 0});
    EXPECT_FALSE(readOnly->txtNote()->isEnabled());
    // An ad-hoc survey may always be edited.
    NSUserDefaults::standardUserDefaults().setString("type_checkList_ngoaivi", "TaoCaKhaoSat");
    // The edit flag is still false here, so the field can only be enabled because of the checklist
    // type.
    auto survey = std::make_shared<AttributeNgoaiViCell>();
    survey->awakeFromNib();
    survey->bindingData(screen, nullNote, {0, 0});
    EXPECT_TRUE(survey->txtNote()->isEnabled());
}

TEST_F(CriteriaTableTest, SwitchingToInOrderEmptiesEverySlotKeepingItsLabel) {
    // Two new photos surround a stored one, so both kinds of entry have to be turned into empty
    // slots without losing their order.
    auto failed = criteriaItem("1", "0", "Cửa tủ", {criteriaNewPhoto("truoc"), criteriaSlot("sau", "key-sau"), criteriaNewPhoto("ben")});
    show({failed});
    auto cell = cellAt<AttributeNgoaiViImagesCell>(0);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->swStratus_child()->isOn());
    EXPECT_EQ(cell->clvImg()->alpha(), 1);
    // Setting the switch in code only changes its state, so the handler that updates the criterion
    // is called by hand.
    cell->swStratus_child()->setOn(true);
    cell->switch_status_valueChanged(cell->swStratus_child());
    settle();
    // Read from the screen's list and not from `failed`, so the checks still look at the right
    // model if the row puts a new one in its place.
    auto changed = screen->criteria[0];
    EXPECT_EQ(changed->status(), "1");
    EXPECT_TRUE(changed->imgShow());
    ASSERT_EQ(changed->images().size(), 3u);
    std::vector<std::string> labels;
    for (const auto& entry : changed->images()) {
        // `get_if` gives null when the entry is still a `PhotoUpload`, so a photo left behind
        // fails the assertion instead of throwing.
        auto emptied = std::get_if<std::shared_ptr<ImageInfoModel>>(&entry);
        ASSERT_TRUE(emptied && *emptied);
        EXPECT_EQ((*emptied)->link(), "");
        EXPECT_EQ((*emptied)->imgLinkDownload(), "");
        labels.push_back((*emptied)->label());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"truoc", "sau", "ben"}));
    // With the status now "1" the row is folded, which brings it from 167 down to 44.
    EXPECT_EQ(screen->baseTableViewHeightForRowAtIndexPath(screen->table, {0, 0}, screen->criteria), 44);
}

TEST_F(CriteriaTableTest, SlotsShareTheStripByThreeAndStoredKeysAreFetchedThroughTheirLinks) {
    // The key lookup answers with three parts joined by "|". Only the last one, host, port and
    // path, is the download link, as the check on `imgLinkDownload` below shows. The object is
    // dumped because the envelope carries its result as a string.
    backend.on("GET", "/files/api/partner/getFileByKey",
               FakeResponse::json(FakeBackend::envelopeResults(
                   "0", "", json{{"link_download", "k|image|127.0.0.1:" + std::to_string(backend.port()) +
                                                        "/files/download/crit"}}
                                .dump())));
    auto picture = criteriaJpeg();
    backend.on("GET", "/files/download/crit",
               FakeResponse::text(std::string(picture.begin(), picture.end()), 200, "image/jpeg"));
    // Only the first of the five slots has a key, so a single download is expected.
    auto five = criteriaItem("2", "1", "Ảnh tổng thể", {criteriaSlot("1", "key-ok"), criteriaSlot("2"), criteriaSlot("3"), criteriaSlot("4"), criteriaSlot("5")});
    auto one = criteriaItem("1", "0", "Một ảnh", {criteriaSlot("x")});
    show({five, one});
    auto strip = cellAt<AttributeNgoaiViImagesCell>(0);
    ASSERT_TRUE(strip);
    CGFloat width = strip->clvImg()->frame().size.width;
    // Five slots still divide the strip by three: a strip 345 points wide would give (345 - 45) /
    // 3 = 100 each. A lone slot takes the width less 15. The slot height is 160 in the type 2 row
    // and 120 in the type 1 row.
    EXPECT_EQ(strip->sizeForItemAtIndexPath(strip->clvImg(), {0, 0})->width, (width - 45) / 3);
    EXPECT_EQ(strip->sizeForItemAtIndexPath(strip->clvImg(), {0, 0})->height, 160);
    EXPECT_TRUE(strip->swStratus_child()->isHidden());
    auto single = cellAt<AttributeNgoaiViImagesCell>(1);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->sizeForItemAtIndexPath(single->clvImg(), {0, 0})->width, width - 15);
    EXPECT_EQ(single->sizeForItemAtIndexPath(single->clvImg(), {0, 0})->height, 120);

    // Keeps the model itself, so the link written to it once the key is resolved can be read
    // afterwards.
    auto stored = std::get<std::shared_ptr<ImageInfoModel>>(five->images()[0]);
    // The cell is looked up again on each pass and once more after settling, because a reload may
    // put another cell in its place.
    testenv::pumpUntil([&] {
        auto first = std::dynamic_pointer_cast<CollectionImgCell>(strip->clvImg()->cellForItemAtIndexPath({0, 0}));
        return first && first->imageRate()->image() != nullptr;
    });
    settle();
    auto first = std::dynamic_pointer_cast<CollectionImgCell>(strip->clvImg()->cellForItemAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->imageRate()->image());
    EXPECT_FALSE(first->btn_delete()->isHidden());
    // The resolved link goes into a field of its own and the key stays in `link`, so the key is
    // not lost by showing the picture.
    EXPECT_EQ(stored->imgLinkDownload(), "127.0.0.1:" + std::to_string(backend.port()) + "/files/download/crit");
    EXPECT_EQ(stored->link(), "key-ok");

    // A key the service does not know shows the error picture and keeps
    // its link.
    backend.on("GET", "/files/api/partner/getFileByKey",
               FakeResponse::json(FakeBackend::envelope("1", "Không tìm thấy")));
    auto missing = criteriaItem("2", "1", "Ảnh thiếu", {criteriaSlot("m", "key-missing")});
    show({missing});
    auto other = cellAt<AttributeNgoaiViImagesCell>(0);
    ASSERT_TRUE(other);
    testenv::settle();
    settle();
    auto failed = std::dynamic_pointer_cast<CollectionImgCell>(other->clvImg()->cellForItemAtIndexPath({0, 0}));
    ASSERT_TRUE(failed);
    // The picture is checked only when the error image can be loaded in the test environment. The
    // two checks on the links hold either way.
    if (VeveHelper::imgError(100)) {
        EXPECT_TRUE(failed->imageRate()->image()) << "error.jpeg";
    }
    EXPECT_EQ(std::get<std::shared_ptr<ImageInfoModel>>(missing->images()[0])->link(), "key-missing");
    EXPECT_EQ(std::get<std::shared_ptr<ImageInfoModel>>(missing->images()[0])->imgLinkDownload(), "");
}

// Follows a photo from the slot's camera through the picker into the criterion, where a
// `PhotoUpload` takes the place of the empty slot and keeps its label.
TEST_F(CriteriaTableTest, ACabinetCameraPhotoIsNamedWithTheToolChecklistAndObject) {
    auto holder = ShareData::instance()->ngoaiViProxy();
    // The space and the slash both become "@" in the photo's name, so "TC 01/A" is expected as
    // "TC@01@A".
    holder->setTdName("TC 01/A");
    auto failed = criteriaItem("1", "0", "Cửa tủ", {criteriaSlot("cua")});
    show({failed});
    auto strip = cellAt<AttributeNgoaiViImagesCell>(0);
    ASSERT_TRUE(strip);
    auto slotCell = std::dynamic_pointer_cast<CollectionImgCell>(strip->clvImg()->cellForItemAtIndexPath({0, 0}));
    ASSERT_TRUE(slotCell);
    slotCell->showCamera();
    settle();
    // The picker hands over the picture supplied here, so it must be set before the pick.
    ASSERT_TRUE(ImagePickerSimulator::setNextImageData(criteriaJpeg()));
    ASSERT_TRUE(ImagePickerSimulator::pickSuppliedImage());
    // The photo arrives some time after the pick. The entry changing its type is the sign that it
    // has been stored.
    testenv::pumpUntil([&] { return std::holds_alternative<std::shared_ptr<PhotoUpload>>(failed->images()[0]); });
    settle();
    auto photo = std::get_if<std::shared_ptr<PhotoUpload>>(&failed->images()[0]);
    ASSERT_TRUE(photo && *photo);
    EXPECT_EQ((*photo)->label(), "cua");
    // `regex_match` has to cover the whole name, so extra text before or after the pattern fails
    // too. The digits at the end vary from run to run and are checked only for their form.
    EXPECT_TRUE(std::regex_match((*photo)->name(),
                                 std::regex("IOS_PeripheralCableCabinet_CL9_TC@01@A_[0-9]{8}_[0-9]+")))
        << (*photo)->name();
}
