// The container steps 7, 9 and 10 and the device entry of step 9: the checks
// of "next" in screen order with their messages, the number fields'
// normalising, the records written and read back, the device list (popup,
// delete by button and by swipe, table height, restore).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/container/AddThietBiViewController.h"
#include "checklists/container/ContainerProxy.h"
#include "checklists/container/ContainerStep6ViewController.h"
#include "checklists/container/ContainerStep8ViewController.h"
#include "checklists/container/ContainerStep9ViewController.h"
#include "checklists/container/ContainerLaterSteps.h"
#include "checklists/hub/ChecklistCodec.h"
#include "foundation/controls/FoundationScreens.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/ScreenFactory.h"
#include "tests/checklists/container/ContainerTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Where step 7's "next" goes until step 8 is part of the test.
class StepsNextStandIn : public UIViewController {
public:
    std::string screenName() const override { return "ContainerStep8ViewController"; }
};

// A battery cell for the grid: the battery's name and its reading field.
class StepsAccuCell : public UICollectionViewCell {
public:
    // The two views split the 160 point width in halves. The outlet names are how a screen can
    // find the label and the field in a cell built without a real nib. The step 8 test instead
    // finds the field by its type among the content view's subviews, so the cell should keep a
    // single text field.
    StepsAccuCell() : UICollectionViewCell(CGRectMake(0, 0, 160, 40)) {
        auto name = std::make_shared<UILabel>(CGRectMake(0, 0, 80, 40));
        name->setOutletName("seriAccuLbl");
        auto reading = std::make_shared<UITextField>(CGRectMake(80, 0, 80, 40));
        reading->setOutletName("valueAccuTxt");
        contentView()->addSubview(name);
        contentView()->addSubview(reading);
    }
};

// Builds the answer an option popup hands to a ClosePopupOption... method. Keys are the 1-based
// positions as text: {"Tự động", "x"} gives "1" for "Tự động" and "2" for "x".
std::vector<std::shared_ptr<KeyValueModel>> stepsOptions(const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<KeyValueModel>> options;
    for (size_t i = 0; i < names.size(); ++i)
        options.push_back(std::make_shared<KeyValueModel>(std::to_string(i + 1), names[i]));
    return options;
}

// The battery list as the backend sends it, with 1-based ids as text. Starting from json::array()
// matters for an empty list: a default json value would dump as null instead of [].
json stepsBatteries(const std::vector<std::string>& names) {
    json list = json::array();
    for (size_t i = 0; i < names.size(); ++i) list.push_back({{"id", std::to_string(i + 1)}, {"name", names[i]}});
    return list;
}

// A small but complete photo: 8 x 8 pixels of 4 bytes each make the 256 bytes of the image, and
// the size of 6 matches the six bytes of encoded data. Change the data and the size together.
std::shared_ptr<PhotoUpload> stepsPhoto(const std::string& name) {
    auto photo = std::make_shared<PhotoUpload>();
    photo->setName(name);
    std::vector<uint8_t> rgba(8 * 8 * 4, 120);
    photo->setImage(UIImage::imageWithRGBA(8, 8, rgba));
    photo->setDataImage(std::vector<uint8_t>(6, 7));
    photo->setSize(6);
    return photo;
}

// Fixture for the later steps. Tests and screens meet in the container proxy held by ShareData: a
// test fills records before it opens a screen, drives the screen, then reads the same proxy or the
// upload body built from it. Since that proxy outlives a single test, SetUp has to bring it back
// to a known state.
class ContainerLaterStepsTest : public ContainerListTest {
protected:
    void SetUp() override {
        ContainerListTest::SetUp();
        registerFoundationScreens();
        ScreenFactory::registerNib("ContainerStep8ViewController", [] { return std::make_shared<StepsNextStandIn>(); });
        // An existing registration under this name is kept, so a test run that already has a
        // battery cell nib uses that one, and a second SetUp does not register the cell again.
        if (!ScreenFactory::hasViewNib(ContainerStep8ViewController::kAccuCellNib))
            ScreenFactory::registerViewNib(ContainerStep8ViewController::kAccuCellNib,
                                           [] { return std::make_shared<StepsAccuCell>(); });
        // Matches by prefix, so the list request is answered with no rows whatever follows the
        // slash. The list screen is just the root that the steps are pushed on.
        backend.onGetPrefix(containertest::op("Cont_GetCheckListByUser2/"), containertest::rows({}));
        // The name set next, CT_A, is also the last part of the battery request that the step 8
        // tests stub. Changing it here means changing those stubs too.
        state()->setCheckListId("CT8");
        state()->setCheckListName("CT_A");
        // Drops what an earlier test left in the step records, which a screen would otherwise show
        // as restored values. The checklist name set above is still expected in the battery
        // request afterwards.
        state()->clearAllData();
        MediaAccessSimulator::setCameraAuthorizationStatus(AVAuthorizationStatusAuthorized);
        MediaAccessSimulator::setPhotoLibraryAuthorizationStatus(PHAuthorizationStatusAuthorized);
    }

    // Fetched anew on each call and shared with the screens, so a record read through it after
    // "next" holds what the screen saved.
    static std::shared_ptr<ContainerProxy> state() { return ShareData::instance()->containerProxy(); }

    template <class Screen>
    std::shared_ptr<Screen> open() {
        openList();
        auto screen = std::make_shared<Screen>();
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }

    // Fills the first `count` photo slots.
    static void fillSlots(WizardStepViewController& step, size_t count) {
        for (size_t slot = 0; slot < count; ++slot)
            step.grid()->fill(slot, stepsPhoto("p" + std::to_string(slot)));
    }
    // Takes the slots by index so that a case can leave a gap: {0, 1, 3} fills three slots but
    // leaves slot 2 empty, which a plain count cannot express.
    static void fillSlots(WizardStepViewController& step, const std::vector<size_t>& slots) {
        for (size_t slot : slots) step.grid()->fill(slot, stepsPhoto("p" + std::to_string(slot)));
    }

    // Presses "next"; the alert's message ("" when none), closed.
    std::string pressNext(WizardStepViewController& step) {
        // Calls the handler directly instead of tapping the button, so a press goes through
        // whether or not the button is enabled at that moment.
        step.nextButtonPressed();
        settle();
        auto alert = driver.topAlert();
        // No alert is reported as "", which the tests read as "the step was accepted". A case that
        // expects success therefore has "" as its message.
        if (!alert) return "";
        // EXPECT is needed here because the ASSERT macros return without a value and so do not
        // compile in a function that returns a string.
        EXPECT_EQ(alert->title, "Thông Báo");
        // The alert is closed before returning, so the next press in the same test does not find
        // this one still on top. The message stays readable through the shared pointer held here.
        driver.pressAlertButton("OK");
        settle();
        return alert->message;
    }

    // Sets the text without typing it, so the changes made while typing do not apply: step 6 saves
    // ".5" when set this way, whereas typing ".5" in step 7 gives "0.5".
    static void setTexts(WizardStepViewController& step, const std::vector<std::pair<std::string, std::string>>& texts) {
        for (const auto& [outlet, text] : texts) step.fieldNamed(outlet)->setText(text);
    }
};

// ==== Step 7 ==========================================================================

TEST_F(ContainerLaterStepsTest, StepSevenChecksTheTemperatureBeforeThePhotosAndLeavesTheLastSlotOptional) {
    const std::string empty = "Vui lòng nhập giá trị cho Nhiệt độ trên LCD!";
    const std::string invalid = "Vui lòng nhập giá trị hợp lệ cho Nhiệt độ trên LCD!";
    const std::string photos = "Vui lòng cập nhật các ảnh cần thiết";
    struct Case {
        std::string temperature;
        std::vector<size_t> slots;
        std::string message;
    };
    // Each row isolates one rule. An empty temperature without photos reports the temperature, so
    // the photos come later. Blanks count as invalid, not as missing. {0, 1, 3} holds three photos
    // yet is refused, so slots 0 to 2 are required by position and not by number. "-3" and "25.5"
    // pass with slot 3 empty.
    const std::vector<Case> cases = {
        {"", {}, empty},          {"25.", {0, 1, 2}, invalid}, {"abc", {0, 1, 2}, invalid},
        {"   ", {0, 1, 2}, invalid}, {"25", {0, 1}, photos},  {"25", {0, 1, 3}, photos},
        {"-3", {0, 1, 2}, ""},    {"25.5", {0, 1, 2}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("temperature \"" + c.temperature + "\"");
        auto step = std::make_shared<ContainerStep7ViewController>();
        // The list is opened for the first case; later cases reuse its navigation controller and
        // pop back to the root, so each one starts with a fresh step directly above the list.
        if (!navigation) openList();
        navigation->popToRootViewControllerAnimated(false);
        navigation->pushViewController(step, false);
        settle();
        step->fieldNamed("nhietDoTrenLCDTxt")->setText(c.temperature);
        fillSlots(*step, c.slots);
        EXPECT_EQ(pressNext(*step), c.message);
        EXPECT_EQ(topScreen(), c.message.empty() ? "ContainerStep8ViewController" : "ContainerStep7ViewController");
        // After a refusal the button must stay usable so that the user can correct the input and
        // try again; after a successful press it is disabled.
        EXPECT_EQ(step->nextButton()->isEnabled(), !c.message.empty());
    }
}

// Goes through the driver's typing, because the normalising belongs to typing: "25,5" ends as
// "25.5", and a leading point gets a zero, so ".5" ends as "0.5".
TEST_F(ContainerLaterStepsTest, NumberFieldsTurnACommaIntoAPointWhileTyping) {
    auto step = open<ContainerStep7ViewController>();
    EXPECT_EQ(step->title(), "Bước bảo trì 7");
    ASSERT_TRUE(driver.typeText("nhietDoTrenLCDTxt", "25,5"));
    EXPECT_EQ(step->fieldNamed("nhietDoTrenLCDTxt")->text(), "25.5");
    // The field is emptied first so that the point typed next is its first character, the case in
    // which the zero is added.
    ASSERT_TRUE(driver.replaceText("nhietDoTrenLCDTxt", ""));
    ASSERT_TRUE(driver.typeText("nhietDoTrenLCDTxt", ".5"));
    EXPECT_EQ(step->fieldNamed("nhietDoTrenLCDTxt")->text(), "0.5");
}

TEST_F(ContainerLaterStepsTest, StepSevenSavesItsFormAfterThePushAndShowsTheRecordWhenOpened) {
    // The pointer is taken before the screen opens and is checked again after "next", so the step
    // has to write into this very record rather than put a new one in its place.
    auto record = state()->cst7Record();
    record->setCst7_ttccb("1");
    record->setCst7_thdl("1");
    record->setCst7_ndtLCD("24");
    record->setCst7_gc("Cảm biến cửa lỏng");
    auto step = open<ContainerStep7ViewController>();
    EXPECT_TRUE(step->switchNamed("tinhTrangCacCamBienChk")->isOn());
    EXPECT_TRUE(step->switchNamed("tinHieuDienLuoiChk")->isOn());
    EXPECT_FALSE(step->switchNamed("portGiamSatChk")->isOn()) << "an empty record value shows off";
    EXPECT_EQ(step->fieldNamed("nhietDoTrenLCDTxt")->text(), "24");
    EXPECT_EQ(step->txt_note()->text(), "Cảm biến cửa lỏng");
    EXPECT_EQ(step->txt_note()->outletName(), "ghiChuTxt");

    step->switchNamed("tinhTrangCacCamBienChk")->setOn(false, false);
    step->switchNamed("portGiamSatChk")->setOn(true, false);
    fillSlots(*step, 3);
    ASSERT_EQ(pressNext(*step), "");
    EXPECT_EQ(record->cst7_ttccb(), "0");
    EXPECT_EQ(record->cst7_portgs(), "1");
    // This switch was neither set in the record nor touched on the screen. Saving turns its empty
    // value into an explicit "0".
    EXPECT_EQ(record->cst7_dkqDC(), "0");
    EXPECT_EQ(record->cst7_ndtLCD(), "24");
    ASSERT_EQ(record->cst7_urlImage().size(), 3u);
    // The photo helper sets a name but no label, so the label seen here was given on the screen's
    // side, for the third slot.
    EXPECT_EQ(record->cst7_urlImage()[2]->label(), "imgCamBienCua");
    // Kept for the comparison at the end of the test: the second "next" has to show this same
    // object, not a newly made step 8.
    auto next = step->containerStep8ViewController();
    ASSERT_TRUE(next);

    // Back and next again: the same next screen.
    ASSERT_TRUE(driver.tapBackButton());
    settle();
    // The photos and the temperature from the first pass are still in the step, so the second
    // press is accepted without filling anything again.
    ASSERT_EQ(pressNext(*step), "");
    EXPECT_EQ(step->containerStep8ViewController(), next);
}

// ==== Step 9 and the device entry ============================================================

TEST_F(ContainerLaterStepsTest, StepNineChecksItsFieldsInScreenOrder) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> texts;
        size_t slots;
        std::string message;
    };
    // A set of texts that passes every check. It also shows what is accepted: a quantity may have
    // decimals, and the two name fields take free text.
    const std::vector<std::pair<std::string, std::string>> valid = {{"soLuongThietBiTruyenDanTxt", "2.5"},
                                                                    {"tenThietBiTruyenDanTxt", "ATN 910"},
                                                                    {"nhietDoTrenLCDTxt", "30"},
                                                                    {"tenSwitchGiamSatTxt", "x"}};
    // Copies the valid set and replaces one field's text, so a failing case differs from a passing
    // one in that field alone. An outlet name that is not in the set changes nothing, and the case
    // would then pass the field checks.
    auto with = [&](const std::string& outlet, const std::string& text) {
        auto texts = valid;
        for (auto& entry : texts)
            if (entry.first == outlet) entry.second = text;
        return texts;
    };
    // The first row leaves the quantity out, so its field stays empty while the others are valid.
    // The rows with "" and "   " for the device name separate the "missing" message from the
    // "invalid" one. The switch row has no photos, which shows that the texts are checked before
    // them. The accepted row has to stay last for the screen check after the loop.
    const std::vector<Case> cases = {
        {{{"tenThietBiTruyenDanTxt", "A"}, {"nhietDoTrenLCDTxt", "1"}, {"tenSwitchGiamSatTxt", "S"}},
         3,
         "Vui lòng nhập giá trị cho Số lượng thiết bị truyền dẫn!"},
        {with("soLuongThietBiTruyenDanTxt", "2."), 3, "Vui lòng nhập giá trị hợp lệ cho Số lượng thiết bị truyền dẫn!"},
        {with("tenThietBiTruyenDanTxt", ""), 3, "Vui lòng nhập giá trị cho Tên thiết bị truyền dẫn!"},
        {with("tenThietBiTruyenDanTxt", "   "), 3, "Vui lòng nhập giá trị hợp lệ cho Tên thiết bị truyền dẫn!"},
        {with("nhietDoTrenLCDTxt", "3a"), 3, "Vui lòng nhập giá trị hợp lệ cho Nhiệt độ trên LCD!"},
        {with("tenSwitchGiamSatTxt", " "), 0, "Vui lòng nhập giá trị hợp lệ cho Tên switch giám sát!"},
        {valid, 2, "Vui lòng cập nhật các ảnh cần thiết"},
        {valid, 3, ""},
    };
    openList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        navigation->popToRootViewControllerAnimated(false);
        auto step = std::make_shared<ContainerStep9ViewController>();
        navigation->pushViewController(step, false);
        settle();
        setTexts(*step, c.texts);
        fillSlots(*step, c.slots);
        EXPECT_EQ(pressNext(*step), c.message);
    }
    EXPECT_EQ(topScreen(), "ContainerStep10ViewController");
}

// Drives the popup through its buttons and looks at the result in step 9, so the test covers both
// the popup's own checks and the handover of the device to the list.
TEST_F(ContainerLaterStepsTest, TheDeviceEntryRefusesAMissingTextAndHandsOverWhatWasTyped) {
    auto step = open<ContainerStep9ViewController>();
    EXPECT_EQ(step->heightThietBiTbl()->constant(), 0);
    struct Case {
        std::string name, quantity, message;
    };
    // Both texts missing has a message of its own; it is not reported as the first missing field.
    const std::vector<Case> refused = {{"", "", "Vui lòng nhập Tên thiết bị và Số lượng!"},
                                       {"", "2", "Vui lòng nhập Tên thiết bị!"},
                                       {"Router", "", "Vui lòng nhập Số lượng!"}};
    // The popup is opened once for all refused cases. A refusal leaves it open, so the loop goes
    // on typing into the same fields.
    ASSERT_TRUE(driver.tap("addThietBiBtn"));
    settle();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        ASSERT_TRUE(driver.replaceText("tenTbTxt", c.name));
        ASSERT_TRUE(driver.replaceText("soLuongTxt", c.quantity));
        ASSERT_TRUE(driver.tap("saveThietBiBtn"));
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Thông Báo");
        EXPECT_EQ(alert->message, c.message);
        driver.pressAlertButton("OK");
        settle();
        // The list has no value at all until a first device arrives, which is different from an
        // empty list.
        EXPECT_FALSE(step->arrThietbi().has_value());
    }
    // A blank name and a quantity with decimals are taken as typed.
    ASSERT_TRUE(driver.replaceText("tenTbTxt", " "));
    ASSERT_TRUE(driver.replaceText("soLuongTxt", "2.5"));
    ASSERT_TRUE(driver.tap("saveThietBiBtn"));
    settle();
    ASSERT_TRUE(step->arrThietbi().has_value());
    ASSERT_EQ(step->arrThietbi()->size(), 1u);
    EXPECT_EQ(step->arrThietbi()->at(0)->tentb(), " ");
    EXPECT_EQ(step->arrThietbi()->at(0)->soluong(), "2.5");
    EXPECT_EQ(step->heightThietBiTbl()->constant(), 60);
    EXPECT_EQ(step->thietBiTbl()->numberOfRowsInSection(0), 1);

    // Closing with both texts typed adds nothing.
    ASSERT_TRUE(driver.tap("addThietBiBtn"));
    settle();
    ASSERT_TRUE(driver.replaceText("tenTbTxt", "Switch"));
    ASSERT_TRUE(driver.replaceText("soLuongTxt", "1"));
    ASSERT_TRUE(driver.tap("closeAddThietBiBtn"));
    settle();
    EXPECT_EQ(step->arrThietbi()->size(), 1u);
}

// Devices are handed over as the popup would do it, without opening it. What matters is that the
// list, the table rows and the indexes stay in step after each way of deleting.
TEST_F(ContainerLaterStepsTest, DevicesAreDeletedByButtonAndBySwipeAndTheTableKeepsItsHeight) {
    auto step = open<ContainerStep9ViewController>();
    for (const char* name : {"Router", "Switch", "ODF"}) {
        auto device = std::make_shared<ThietBiRecord>();
        device->setTentb(name);
        device->setSoluong("1");
        step->ClosePopupAddThietBi(device);
    }
    settle();
    // Three devices give the same height as one device does in the test above: the table gets a
    // fixed 60 once it has something to show, not a height per row.
    EXPECT_EQ(step->heightThietBiTbl()->constant(), 60);
    auto table = step->thietBiTbl();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    // The index path is {section, row}, so this is the second row, "Switch".
    auto cell = std::dynamic_pointer_cast<ThietBiCell>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->tenTbLbl()->text(), "Switch");
    cell->deleteBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_EQ(step->arrThietbi()->size(), 2u);
    // "ODF" was at index 2 and moves up to 1, which shows that the button removed the middle
    // device and not the last one.
    EXPECT_EQ(step->arrThietbi()->at(1)->tentb(), "ODF");
    // The user's swipe on the row showing "Router".
    std::shared_ptr<UITableViewCell> swiped;
    // Starts at the view showing "Router" and climbs through its superviews until one is a table
    // cell. It also ends when there is no superview left, in which case the assertion below fails.
    for (auto v = driver.find("Router"); v && !swiped; v = v->superview())
        swiped = std::dynamic_pointer_cast<UITableViewCell>(v);
    ASSERT_TRUE(swiped);
    // The position is asked from the table for this cell rather than written down, so the swipe
    // hits the row the user sees even after the earlier delete moved rows.
    ASSERT_TRUE(table->simulateCommitDelete(*table->indexPathForCell(swiped)));
    ASSERT_EQ(step->arrThietbi()->size(), 1u);
    EXPECT_EQ(step->arrThietbi()->at(0)->tentb(), "ODF");
    ASSERT_TRUE(table->simulateCommitDelete({0, 0}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_EQ(step->heightThietBiTbl()->constant(), 60) << "a delete does not size the table";
}

TEST_F(ContainerLaterStepsTest, StoredDevicesComeBackInOrderAndAreSavedAsDevices) {
    // Has to come before open(), because the step takes over the stored devices when it is shown.
    // The second value is a JSON number on purpose: it must come back as the text "3".
    ChecklistCodec::of(*state()).readDetail(
        *state(), json{{"step9", {{"thietBiKhac", json::array({{{"name", "Router"}, {"value", "2"}},
                                                                {{"name", "Switch"}, {"value", 3}}})}}}});
    auto step = open<ContainerStep9ViewController>();
    ASSERT_TRUE(step->arrThietbi().has_value());
    ASSERT_EQ(step->arrThietbi()->size(), 2u);
    EXPECT_EQ(step->arrThietbi()->at(0)->tentb(), "Router");
    EXPECT_EQ(step->arrThietbi()->at(1)->soluong(), "3");
    EXPECT_EQ(step->heightThietBiTbl()->constant(), 60);

    setTexts(*step, {{"soLuongThietBiTruyenDanTxt", "1"},
                     {"tenThietBiTruyenDanTxt", "ATN"},
                     {"nhietDoTrenLCDTxt", "30"},
                     {"tenSwitchGiamSatTxt", "SW"}});
    fillSlots(*step, 3);
    ASSERT_EQ(pressNext(*step), "");
    // The upload body is JSON whose checkListData entry is itself JSON kept as a string, hence the
    // two parses before a step can be looked up.
    json steps = json::parse(json::parse(ChecklistCodec::of(*state()).uploadBody(*state(), ""))
                                 .at("checkListData")
                                 .get<std::string>());
    // The devices go out in their stored order, and the value that came in as the number 3 is sent
    // as the string "3".
    EXPECT_EQ(steps.at("step9").at("thietBiKhac"),
              json::array({{{"name", "Router"}, {"value", "2"}}, {{"name", "Switch"}, {"value", "3"}}}));
    // The key has to match the codec's spelling letter for letter.
    EXPECT_EQ(steps.at("step9").at("tenSwithGS"), "SW");
}

// ==== Step 10 ===========================================================================================

TEST_F(ContainerLaterStepsTest, StepTenReportsTheFirstFailingFieldFirst) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> texts;
        size_t slots;
        std::string message;
    };
    // The first two rows together show one pass over the fields, not one for missing and another
    // for invalid texts. With the rack count valid, an empty R lan truyền is reported ahead of the
    // later "1."; with "12." in the rack count, the invalid text is reported ahead of the later
    // empty field. This step needs four photos, so three are refused.
    const std::vector<Case> cases = {
        {{{"soLuongTuRackTxt", "2"}, {"RLanTruyenTxt", ""}, {"RCongTacTxt", "1"}, {"soLuongODFTxt", "1."}},
         0,
         "Vui lòng nhập giá trị cho R lan truyền!"},
        {{{"soLuongTuRackTxt", "12."}, {"RLanTruyenTxt", ""}}, 0, "Vui lòng nhập giá trị hợp lệ cho Số lượng tủ rack!"},
        {{{"soLuongTuRackTxt", "2.5"}, {"RLanTruyenTxt", "0.5"}, {"RCongTacTxt", "1"}, {"soLuongODFTxt", "abc"}},
         4,
         "Vui lòng nhập giá trị hợp lệ cho Số lượng ODF!"},
        {{{"soLuongTuRackTxt", "2"}, {"RLanTruyenTxt", "0.5"}, {"RCongTacTxt", "1"}, {"soLuongODFTxt", "3"}},
         3,
         "Vui lòng cập nhật các ảnh cần thiết"},
        {{{"soLuongTuRackTxt", "2"}, {"RLanTruyenTxt", "0.5"}, {"RCongTacTxt", "1"}, {"soLuongODFTxt", "3"}},
         4,
         ""},
    };
    openList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        navigation->popToRootViewControllerAnimated(false);
        auto step = std::make_shared<ContainerStep10ViewController>();
        navigation->pushViewController(step, false);
        settle();
        setTexts(*step, c.texts);
        fillSlots(*step, c.slots);
        EXPECT_EQ(pressNext(*step), c.message);
    }
    EXPECT_EQ(topScreen(), "ContainerStep11ViewController");
    // Read after the last case, whose values were accepted, so these are the texts of that row.
    auto record = state()->cst10Record();
    EXPECT_EQ(record->cst10_Rlt(), "0.5");
    EXPECT_EQ(record->cst10_slODF(), "3");
    EXPECT_EQ(record->cst10_nODF(), "0") << "a fresh record shows every switch off";
    EXPECT_EQ(record->cst10_urlImage().size(), 4u);
}

// ==== Step 6 ===========================================================================================

TEST_F(ContainerLaterStepsTest, StepSixChecksTheDateFirstAndThePhotosLast) {
    // Texts that pass every number check, including "0" and the bare ".5". Each case starts from
    // them and overrides at most one.
    const std::vector<std::pair<std::string, std::string>> numbers = {
        {"congSuatMayPhatTxt", "220"},   {"dienApAccuDeMayTxt", "12.5"}, {"phanTramNhienLieuTxt", "80"},
        {"soGioMayDaChayTxt", "1200"},   {"soGioCaiDatBTBDTiepTheoTxt", "1500"},
        {"chayKhongTaiTxt", "10"},       {"dienApPhatRaTxt", "0"},       {"nhietDoMayHoatDongTxt", ".5"}};
    struct Case {
        bool date;
        // An empty outlet name means that no text is changed.
        std::pair<std::string, std::string> changed;
        // How many of the two option lists are answered: 0 for none, 1 for the operating mode
        // alone, 2 for the ATS state as well.
        size_t options;
        size_t slots;
        std::string message;
    };
    // The rows walk down the order of the checks. An empty last number is reported although both
    // options and the photos are missing, so numbers come before options; with no options the
    // operating mode is named first, with one the ATS state; three photos are refused once
    // everything else is valid.
    const std::vector<Case> cases = {
        {false, {}, 2, 4, "Vui lòng chọn ngày đối tác BTBD gần nhất!"},
        {true, {"congSuatMayPhatTxt", ""}, 2, 4, "Vui lòng nhập giá trị cho Công suất máy phát!"},
        {true, {"congSuatMayPhatTxt", "220."}, 2, 4, "Vui lòng nhập giá trị hợp lệ cho Công suất máy phát!"},
        {true, {"soGioCaiDatBTBDTiepTheoTxt", "x"}, 2, 4,
         "Vui lòng nhập giá trị hợp lệ cho Số giờ cài đặt BTBD tiếp theo!"},
        {true, {"nhietDoMayHoatDongTxt", ""}, 0, 0, "Vui lòng nhập giá trị cho Nhiệt độ máy hoạt động!"},
        {true, {}, 0, 0, "Vui lòng chọn giá trị cho Chế độ hoạt động của MP!"},
        {true, {}, 1, 0, "Vui lòng chọn giá trị cho Trạng thái ATS!"},
        {true, {}, 2, 3, "Vui lòng cập nhật các ảnh cần thiết"},
        {true, {}, 2, 4, ""},
    };
    openList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        navigation->popToRootViewControllerAnimated(false);
        auto step = std::make_shared<ContainerStep6ViewController>();
        navigation->pushViewController(step, false);
        settle();
        // The valid numbers go in first and the case's change second; the other way round the
        // change would be overwritten.
        setTexts(*step, numbers);
        if (!c.changed.first.empty()) setTexts(*step, {c.changed});
        // Calls the method the date popup answers through, so no calendar has to be opened.
        if (c.date) step->closePopupTimeCalendar("05/03/2021");
        if (c.options > 0) step->ClosePopupOptionCheDoHoatDongCuaMP(stepsOptions({"Tự động"}));
        if (c.options > 1) step->ClosePopupOptionTrangThaiATS(stepsOptions({"Bình thường"}));
        fillSlots(*step, c.slots);
        EXPECT_EQ(pressNext(*step), c.message);
    }
    auto record = state()->cst6Record();
    EXPECT_EQ(record->cst6_ndtBTBD_gn(), "05/03/2021");
    EXPECT_EQ(record->cst6_ptnl(), "80");
    EXPECT_EQ(record->cst6_ndmhd(), ".5") << "saved as it stands";
    EXPECT_EQ(record->cst6_mn(), "0");
    ASSERT_EQ(record->cst6_ttATS().size(), 1u);
    // The record keeps the choice in its stored form, so it is turned back into option objects
    // before the name is compared.
    EXPECT_EQ(BaseContainerViewController::parseSelectedOptionList(record->cst6_ttATS())[0]->Values(), "Bình thường");
}

TEST_F(ContainerLaterStepsTest, StepSixLabelsAnAnswerWithALeadingBlankAndSizesTheATSRowByItsText) {
    auto step = open<ContainerStep6ViewController>();
    EXPECT_EQ(step->chooseNgayDoiTacBTBDGanNhatLbl()->text(), "Chọn ngày");
    EXPECT_EQ(step->chooseTrangThaiATSLbl()->text(), "Chọn trong danh sách");
    // " " + 39 letters = 40 units; one more makes 41.
    step->ClosePopupOptionTrangThaiATS(stepsOptions({std::string(39, 'a')}));
    EXPECT_EQ(step->chooseTrangThaiATSLbl()->text(), " " + std::string(39, 'a'));
    EXPECT_EQ(step->heightTrangThaiATSView()->constant(), 40);
    // " Tự động, " is 10 units: 31 more make 41.
    step->ClosePopupOptionTrangThaiATS(stepsOptions({"Tự động", std::string(31, 'b')}));
    EXPECT_EQ(step->chooseTrangThaiATSLbl()->text(), " Tự động, " + std::string(31, 'b'));
    // Text of 40 units still fits the 40 point row and 41 units need the 60 point one, so the
    // limit itself belongs to the lower row.
    EXPECT_EQ(step->heightTrangThaiATSView()->constant(), 60);
    // An answer without a value clears this choice: the label returns to its placeholder, the
    // options are gone and the row shrinks. Step 8's battery condition behaves differently and
    // keeps its choice.
    step->ClosePopupOptionTrangThaiATS(std::nullopt);
    EXPECT_EQ(step->chooseTrangThaiATSLbl()->text(), "Chọn trong danh sách");
    EXPECT_FALSE(step->arraySelectedTrangThaiATSOptions().has_value());
    EXPECT_EQ(step->heightTrangThaiATSView()->constant(), 40);
    // A date popup closed without a day keeps the label.
    step->closePopupTimeCalendar("05/03/2021");
    step->closePopupTimeCalendar(std::nullopt);
    EXPECT_EQ(step->chooseNgayDoiTacBTBDGanNhatLbl()->text(), "05/03/2021");
}

TEST_F(ContainerLaterStepsTest, StepSixShowsAResumedChecklistsValues) {
    ChecklistCodec::of(*state()).readDetail(
        *state(), json{{"step6",
                        {{"ngayDoiTacBTBD", "01/12/2026"},
                         {"phanTramNhienLieu", "75"},
                         {"dienApAccu", "12.8"},
                         {"mucNhot", "1"},
                         {"trangThaiATS", json::array({{{"id", "1"}, {"name", std::string(25, 'x')}},
                                                       {{"id", "2"}, {"name", std::string(20, 'y')}}})}}}});
    // Opened after the detail has been read, so the fields, switches and labels are filled from
    // the records.
    auto step = open<ContainerStep6ViewController>();
    EXPECT_EQ(step->fieldNamed("phanTramNhienLieuTxt")->text(), "75");
    EXPECT_EQ(step->fieldNamed("dienApAccuDeMayTxt")->text(), "12.8");
    EXPECT_TRUE(step->switchNamed("mucNhotChk")->isOn());
    EXPECT_EQ(step->chooseNgayDoiTacBTBDGanNhatLbl()->text(), "01/12/2026");
    // A restored answer has no leading blank, unlike one coming from the popup. Its length is 25 +
    // 2 + 20 = 47 units, above 40, which gives the 60 point row checked next.
    EXPECT_EQ(step->chooseTrangThaiATSLbl()->text(), std::string(25, 'x') + ", " + std::string(20, 'y'));
    EXPECT_EQ(step->heightTrangThaiATSView()->constant(), 60);
    ASSERT_TRUE(step->arraySelectedTrangThaiATSOptions().has_value());
    EXPECT_EQ(step->arraySelectedTrangThaiATSOptions()->at(1)->Key(), "2");
    // The detail has no value for the operating mode, so its row keeps the placeholder.
    EXPECT_EQ(step->chooseCheDoHoatDongCuaMPLbl()->text(), "Chọn trong danh sách");
}

// ==== Step 8 ===========================================================================================

TEST_F(ContainerLaterStepsTest, StepEightShowsTheBatteriesAndChecksEachReadingAfterTheOptions) {
    // The battery list is put into the envelope as dumped text, not as a nested JSON array.
    backend.on("GET", containertest::op("Cont_GetCheckListAccu/CT_A"),
               FakeResponse::json(FakeBackend::envelope("0", "", stepsBatteries({"A1", "A2", "A3"}).dump())));
    auto step = open<ContainerStep8ViewController>();
    // The batteries arrive after the screen is shown, so the test waits for them before it looks
    // at the count or the grid.
    testenv::pumpUntil([&] { return step->arrAccu().size() == 3; });
    settle();
    EXPECT_EQ(step->soLuongAccuTxt()->text(), "3");
    EXPECT_EQ(step->heightAccuCollectionView()->constant(), 150);
    // Nothing has been chosen yet, so the first of the four option rows is reported. The presses
    // that follow move the failure along: first to the last option row, then to the readings.
    EXPECT_EQ(pressNext(*step), "Vui lòng chọn giá trị cho Chủng loại Accu!");
    step->ClosePopupOptionChungLoaiAccu(stepsOptions({"GS"}));
    step->ClosePopupOptionTinhTrangAccu(stepsOptions({"Tốt"}));
    step->ClosePopupOptionCocAccu(stepsOptions({"Sạch"}));
    EXPECT_EQ(pressNext(*step), "Vui lòng chọn giá trị cho Dây nối accu!");
    step->ClosePopupOptionDayNoiAccu(stepsOptions({"Chắc chắn"}));
    EXPECT_EQ(pressNext(*step), "Vui lòng nhập giá trị cho Accu!");

    auto grid = step->accuCollectionView();
    // Looks the cell up again on each call instead of keeping it, so the field belongs to the cell
    // the grid currently has for that item. The result is null when the cell has no text field,
    // and the assertions on becomeFirstResponder() rely on there being one.
    auto field = [&](NSInteger item) {
        auto cell = grid->cellForItemAtIndexPath({0, item});
        for (const auto& child : cell->contentView()->subviews())
            if (auto text = std::dynamic_pointer_cast<UITextField>(child)) return text;
        return std::shared_ptr<UITextField>();
    };
    for (NSInteger item = 0; item < 2; ++item) {
        ASSERT_TRUE(field(item)->becomeFirstResponder());
        // Item 1 gets "12.", which ends in a point and is invalid, while item 2 is still empty.
        // The message that follows is the "invalid" one, so the readings are checked battery by
        // battery and the first failing one is reported.
        field(item)->setText(item == 0 ? "12.6" : "12.");
        // Ending the edit is what a user does by leaving the field; it lets the step take over the
        // reading before the next field is used.
        driver.endEditing();
    }
    EXPECT_EQ(pressNext(*step), "Vui lòng nhập giá trị hợp lệ cho Accu!");
    field(1)->becomeFirstResponder();
    field(1)->setText("12.5");
    driver.endEditing();
    // The third reading is still being typed when "next" is pressed.
    ASSERT_TRUE(field(2)->becomeFirstResponder());
    field(2)->setText("13");
    fillSlots(*step, 4);
    EXPECT_EQ(pressNext(*step), "");
    auto record = state()->cst8Record();
    EXPECT_EQ(record->cst8_slaccu(), "3");
    json steps = json::parse(json::parse(ChecklistCodec::of(*state()).uploadBody(*state(), ""))
                                 .at("checkListData")
                                 .get<std::string>());
    // Readings are sent with the battery's name. "13" is among them although its edit was not
    // ended, so "next" has to collect the pending text before it checks and saves.
    EXPECT_EQ(steps.at("step8").at("dienApTungAccu"), json::parse(R"([{"name":"A1","value":"12.6"},
        {"name":"A2","value":"12.5"},{"name":"A3","value":"13"}])"));
    EXPECT_EQ(steps.at("step8").at("soLuongAccu"), "3");
}

TEST_F(ContainerLaterStepsTest, StepEightWithoutBatteriesHasNoGridAndStoresNoReadings) {
    backend.on("GET", containertest::op("Cont_GetCheckListAccu/CT_A"),
               FakeResponse::json(FakeBackend::envelope("0", "", "[]")));
    auto step = open<ContainerStep8ViewController>();
    // Waits for the count text and not for the size of arrAccu(), which is 0 both before the
    // answer and after an empty one and so could not tell when the answer has arrived.
    testenv::pumpUntil([&] { return step->soLuongAccuTxt()->text() == "0"; });
    EXPECT_EQ(step->heightAccuCollectionView()->constant(), 0);
    step->ClosePopupOptionChungLoaiAccu(stepsOptions({"x"}));
    step->ClosePopupOptionTinhTrangAccu(stepsOptions({"x"}));
    step->ClosePopupOptionCocAccu(stepsOptions({"x"}));
    step->ClosePopupOptionDayNoiAccu(stepsOptions({"x"}));
    fillSlots(*step, 4);
    // With no batteries there is no reading to ask for, so the four options and four photos are
    // enough.
    EXPECT_EQ(pressNext(*step), "");
    EXPECT_TRUE(state()->cst8Record()->cst8_accu().empty());
    // An empty list must have been stored explicitly; empty() alone would also hold if the step
    // had stored nothing.
    EXPECT_TRUE(state()->cst8Record()->hasListValue("cst8_accu"));
}

TEST_F(ContainerLaterStepsTest, StepEightKeepsAChoiceOnAnEmptyAnswerAndSizesItsRows) {
    auto step = open<ContainerStep8ViewController>();
    // 45 letters, or 46 with the leading blank, are long enough to make each of the three rows
    // grow. The grown height differs by row: 50 for condition and terminals, 60 for the wiring.
    const std::string longName(45, 'n');
    step->ClosePopupOptionTinhTrangAccu(stepsOptions({longName}));
    step->ClosePopupOptionCocAccu(stepsOptions({longName}));
    step->ClosePopupOptionDayNoiAccu(stepsOptions({longName}));
    EXPECT_EQ(step->heightTinhTrangAccuView()->constant(), 50);
    EXPECT_EQ(step->heightCocAccuView()->constant(), 50);
    EXPECT_EQ(step->heightDayNoiAccuView()->constant(), 60);
    step->ClosePopupOptionTinhTrangAccu(std::nullopt);
    EXPECT_EQ(step->chooseTinhTrangAccuLbl()->text(), " " + longName) << "nothing ticked keeps the choice";
    ASSERT_TRUE(step->arraySelectedTinhTrangAccuOptions().has_value());
    // The row goes back to 40 although the long text is still shown: an empty answer resets the
    // height but not the choice.
    EXPECT_EQ(step->heightTinhTrangAccuView()->constant(), 40);
}

// Two readings are stored for A1 and A2, then the backend returns A3, A2, A1. Matching by position
// would give A3 the value of A1, so the readings have to be matched by name.
TEST_F(ContainerLaterStepsTest, RestoredReadingsFollowTheirBatteryInAReorderedList) {
    ChecklistCodec::of(*state()).readDetail(
        *state(), json{{"step8", {{"dienApTungAccu", json::parse(R"([{"name":"A1","value":"12.1"},
                                                                     {"name":"A2","value":"12.2"}])")},
                                  {"tinhTrangAccu", json::array({{{"id", "1"}, {"name", std::string(41, 't')}}})}}}});
    backend.on("GET", containertest::op("Cont_GetCheckListAccu/CT_A"),
               FakeResponse::json(FakeBackend::envelope("0", "", stepsBatteries({"A3", "A2", "A1"}).dump())));
    auto step = open<ContainerStep8ViewController>();
    // Checked before waiting for the batteries, because this height follows from the restored
    // choice and not from the battery list. The name is 41 letters long and has no leading blank.
    EXPECT_EQ(step->heightTinhTrangAccuView()->constant(), 50) << "restore sizes the row by its rule";
    testenv::pumpUntil([&] { return step->arrAccu().size() == 3; });
    // In the new order A3 has no stored reading and gets "", A2 keeps "12.2" and A1 keeps "12.1".
    EXPECT_EQ(step->arrAccuValues(), (std::vector<std::string>{"", "12.2", "12.1"}));
}

}  // namespace
