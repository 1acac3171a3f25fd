// The POP room steps I1 to I7: a fresh run shows every switch off, the
// checks of "next" in their order, the note rule of each step, the fields
// stored as "0" when empty, the asset rules of I3 and the restore of stored
// photographs.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checklists/hub/StepAssets.h"
#include "checklists/pop_room/POPRoomSteps.h"
#include "foundation/photos/PhotoRecords.h"
#include "platform/ui/ScreenFactory.h"
#include "tests/checklists/pop_room/PopRoomTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

const std::string kNote = StepCheck::kNoteMessage;
const std::string kPhotos = StepCheck::kPhotosMessage;

class PopRoomStepsTest : public PopRoomTest {};

TEST_F(PopRoomStepsTest, TheHolderLeavesTextsUnsetUntilItsResetAndClearDataEmptiesOnlyListsAndReadings) {
    POPRoomProxy fresh;
    EXPECT_FALSE(fresh.rst5Record()->hasValue("rst5_nguon_ttn"));
    EXPECT_FALSE(fresh.rst9Record()->hasValue("rst9_note"));
    fresh.clearAllData();
    for (int step = 1; step <= 9; ++step)
        for (const auto& field : fresh.record(step)->fieldNames()) {
            EXPECT_TRUE(fresh.record(step)->hasValue(field)) << field;
            EXPECT_EQ(fresh.record(step)->text(field), "") << field;
        }
    EXPECT_EQ(fresh.rst7Record()->fieldNames().size(), 8u) << "seven switches and the note";
    fresh.rst8Record()->setText("rst8_note", "Bình phồng");
    fresh.rst8Record()->accu() = {"12.1"};
    fresh.rst8Record()->urlImage().push_back(poptest::photo(8));
    fresh.rst3Record()->url().push_back(std::string("http://127.0.0.1/a.jpg"));
    fresh.clearData();
    EXPECT_TRUE(fresh.rst8Record()->accu().empty());
    EXPECT_TRUE(fresh.rst8Record()->urlImage().empty());
    EXPECT_TRUE(fresh.rst3Record()->url().empty());
    EXPECT_EQ(fresh.rst8Record()->text("rst8_note"), "Bình phồng");
}

TEST_F(PopRoomStepsTest, AFreshRunShowsEverySwitchOfEveryStepOff) {
    for (int step = 1; step <= 9; ++step) {
        SCOPED_TRACE(step);
        auto screen = openStep(step);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->title(), "Bước bảo trì I" + std::to_string(step));
        EXPECT_EQ(screen->imgName(), std::to_string(step) + "_POP-A_CL1");
        for (const auto& item : screen->definition().switches)
            EXPECT_FALSE(screen->switchNamed(item.outlet)->isOn()) << item.outlet;
        EXPECT_FALSE(screen->hud()) << "no stored photograph: the overlay comes down at once";
    }
}

TEST_F(PopRoomStepsTest, TheOutsideCheckAsksForTheNoteThenForAllNinePhotos) {
    auto screen = openStep(1);
    ASSERT_TRUE(screen);
    EXPECT_EQ(pressNext(screen), kNote);
    driver.replaceText("txt_note", "Cửa hỏng");
    EXPECT_EQ(pressNext(screen), kPhotos);
    const auto& titles = screen->grid()->arrTitle();
    ASSERT_EQ(titles.size(), 9u);
    EXPECT_EQ(titles[1], titles[2]) << "two photographs of the changeover switch";
    fillSlots(screen, {0, 1, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(pressNext(screen), kPhotos) << "slot 2 is required although its caption repeats slot 1's";
    fillSlots(screen, {2});
    EXPECT_EQ(pressNext(screen), "");
    EXPECT_EQ(navigation->topViewController()->screenName(), "POPRoomStep2ViewController");
    auto record = holder()->rst1Record();
    EXPECT_EQ(record->text("rst1_cp"), "0");
    EXPECT_EQ(record->text("rst1_note"), "Cửa hỏng");
    EXPECT_EQ(record->urlImage().size(), 9u);
    EXPECT_FLOAT_EQ(screen->grid()->itemSize().height, 1.5f * screen->grid()->itemSize().width + 15)
        << "the outside check's cells are 15 points higher";
}

// Which switches make the note required on each step: turning every other
// switch on, one of these off asks for the note; one of the others off
// does not.
TEST_F(PopRoomStepsTest, TheNoteRuleOfEachStepCoversItsOwnSwitches) {
    struct Row {
        int step;
        std::vector<std::string> ruled;
        std::vector<std::string> free;
    } rows[] = {
        {1, {"chk_cp", "chk_kp", "chk_mt", "chk_tnd", "chk_cnd", "chk_dhd", "chk_cdd", "chk_tl"}, {}},
        {2, {"chk_cb", "chk_dcs", "chk_sdd", "chk_sdl", "chk_nk", "chk_sdbttb"}, {}},
        {4, {"chk_ml", "chk_quat"}, {"chk_filter"}},
        {5,
         {"chk_rack", "chk_nguon_rect", "chk_nguon_ddcb", "chk_nguon_alarm_rect", "chk_olt_dth", "chk_olt_port",
          "chk_switch_olt_dslam_alarm", "chk_dd_dtertb", "chk_dn", "chk_dnhan", "chk_quatgntb", "chk_odf_ttodf",
          "chk_odf_ovcdcoupler", "chk_odf_bkincouplercsd"},
         {}},
        {6, {"chk_tc", "chk_dtt", "chk_lc"}, {"chk_ktmdf"}},
        {7, {"chk_cbac", "chk_cbdc", "chk_dnhan", "chk_ocd_ctd", "chk_bdtd_dtd", "chk_ctd"}, {"chk_ktrrd"}},
        {8, {"chk_kaccu", "chk_vb", "chk_cb", "chk_dnb", "chk_dn", "chk_vtsna"}, {}},
    };
    for (const auto& row : rows) {
        auto screen = openStep(row.step);
        ASSERT_TRUE(screen);
        for (const auto& field : screen->definition().fields) driver.replaceText(field.outlet, "1");
        for (const auto* text : {"txt_ts_accu1", "txt_ts_accu2"})
            if (driver.exists(text)) driver.replaceText(text, "12.5");
        // Every slot filled: only the note can stop the press.
        std::vector<size_t> all(screen->grid()->slots().size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = i;
        fillSlots(screen, all);
        std::vector<std::string> everySwitch = row.ruled;
        everySwitch.insert(everySwitch.end(), row.free.begin(), row.free.end());
        EXPECT_EQ(everySwitch.size(), screen->definition().switches.size()) << "step " << row.step;
        auto onlyOff = [&](const std::string& off) {
            for (const auto& outlet : everySwitch) driver.setSwitch(outlet, outlet != off);
        };
        for (const auto& outlet : row.ruled) {
            onlyOff(outlet);
            driver.replaceText("txt_note", "  ");
            EXPECT_EQ(pressNext(screen), kNote) << "step " << row.step << ", " << outlet << " off";
        }
        for (const auto& outlet : row.free) {
            onlyOff(outlet);
            driver.replaceText("txt_note", "");
            EXPECT_EQ(pressNext(screen), "") << "step " << row.step << ", " << outlet << " off";
        }
    }
}

TEST_F(PopRoomStepsTest, TheTemperatureComesFirstAndACountLeftEmptyIsKeptAsZero) {
    struct {
        int step;
        std::string temperature;
        std::string message;
        std::string count;
        std::string countField;
    } cases[] = {
        {2, "txt_nd", "Vui lòng nhập giá trị cho Nhiệt độ PoP", "txt_dcs", "rst2_dcs_value"},
        {4, "txt_ndml", "Vui lòng nhập giá trị cho Nhiệt độ set cho máy lạnh!", "txt_ml", "rst4_ml_value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        holder()->clearAllData();
        auto screen = openStep(c.step);
        ASSERT_TRUE(screen);
        EXPECT_EQ(pressNext(screen), c.message) << "before the note and the photographs";
        driver.replaceText(c.temperature, ",5");
        EXPECT_EQ(screen->fieldNamed(c.temperature)->text(), "0.5");
        for (const auto& item : screen->definition().switches) driver.setSwitch(item.outlet, true);
        fillSlots(screen, {0, 1, 2, 3, 4});
        EXPECT_EQ(pressNext(screen), "");
        auto record = holder()->record(c.step);
        EXPECT_EQ(record->text(c.countField), "0");
        auto again = openStep(c.step);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->fieldNamed(c.count)->text(), "") << "a stored \"0\" shows empty";
        EXPECT_EQ(again->fieldNamed(c.temperature)->text(), "0.5");
    }
}

TEST_F(PopRoomStepsTest, TheRackStepAsksForBothReadingsBeforeTheNote) {
    auto screen = openStep(5);
    ASSERT_TRUE(screen);
    EXPECT_EQ(pressNext(screen), "Vui lòng nhập giá trị cho Tổng tải nguồn!");
    driver.replaceText("txt_nguon_ttn", "   ");
    EXPECT_EQ(pressNext(screen), "Vui lòng nhập giá trị cho Điện áp DC!");
    driver.replaceText("txt_nguon_dadc", "0,5");
    EXPECT_EQ(screen->fieldNamed("txt_nguon_dadc")->text(), "0.5");
    EXPECT_EQ(pressNext(screen), kNote);
}

TEST_F(PopRoomStepsTest, TheAssetStepPairsSwitchesThenJudgesQuantitiesByThePopRoomRule) {
    auto screen = openStep(3);
    ASSERT_TRUE(screen);
    auto check = [&](const std::function<void()>& act, const std::string& expected) {
        act();
        EXPECT_EQ(pressNext(screen), expected);
    };
    check([&] { driver.setSwitch("chk_nguon", true); }, StepAssets::kPowerPairMessage);
    check([&] { driver.setSwitch("chk_rect", true); driver.setSwitch("chk_carddslam", true); },
          StepAssets::kDslamPairMessage);
    check([&] { driver.setSwitch("chk_dslam", true); driver.setSwitch("chk_olt", true); },
          StepAssets::kOpticalModuleMessage);
    check([&] { driver.setSwitch("chk_olt", false); driver.setSwitch("chk_mq", true); },
          StepAssets::kOpticalModuleMessage);
    driver.setSwitch("chk_mx", true);
    for (const char* field : {"txt_rect", "txt_dslam", "txt_carddslam", "txt_mx", "txt_mq"})
        driver.replaceText(field, "2");
    struct {
        std::string text;
        std::string message;
    } power[] = {{"0", "Vui lòng nhập giá trị cho Nguồn lớn hơn 0!"},
                 {"00", "Vui lòng nhập giá trị cho Nguồn lớn hơn 0!"},
                 {".", "Vui lòng nhập giá trị cho Nguồn lớn hơn 0!"},
                 {"0.5", kPhotos}};
    for (const auto& p : power) check([&] { driver.replaceText("txt_nguon", p.text); }, p.message);
    driver.setSwitch("chk_accu", true);
    struct {
        std::string text;
        std::string message;
    } battery[] = {{"6", StepAssets::kBatteryMultipleMessage},
                   {"9.5", StepAssets::kBatteryMultipleMessage},
                   {"8", kPhotos},
                   {"8.5", kPhotos}};
    for (const auto& b : battery) check([&] { driver.replaceText("txt_accu", b.text); }, b.message);

    // Off and on again: the field is editable and reads "0", which is refused.
    driver.setSwitch("chk_accu", false);
    driver.setSwitch("chk_accu", true);
    EXPECT_EQ(screen->fieldNamed("txt_accu")->text(), "0");
    EXPECT_TRUE(screen->fieldNamed("txt_accu")->isEnabled());
    EXPECT_EQ(pressNext(screen), "Vui lòng nhập giá trị cho Accu lớn hơn 0!");

    driver.replaceText("txt_accu", "12");
    fillSlots(screen, {0, 1, 2});
    EXPECT_EQ(pressNext(screen), "");
    auto record = holder()->rst3Record();
    EXPECT_EQ(record->text("rst3_accu_value"), "12");
    EXPECT_EQ(record->text("rst3_accu_status"), "1");
    EXPECT_EQ(record->text("rst3_ml_status"), "0");
    EXPECT_EQ(record->text("rst3_nguon_value"), "0.5");
}

TEST_F(PopRoomStepsTest, StoredPhotosGoToTheSlotsOfTheirLabelsAndBareLinksByPosition) {
    auto record = holder()->rst1Record();
    record->url().push_back(ImageResult::parseDataWithImgLink("key-2", "cauDaoDao2"));
    record->url().push_back(ImageResult::parseDataWithImgLink("key-8", "binhChuaChay"));
    backend.on("GET", "/files/api/partner/getFileByKey", FakeResponse::withStatus(500));
    auto screen = openStep(1);
    ASSERT_TRUE(screen);
    testenv::pumpUntil([&] { return !screen->hud(); });
    EXPECT_EQ(screen->grid()->arrIndex(), (std::vector<std::string>{"2", "8"}));
    // A new photograph over the restored one in slot 2 drops its link at once.
    screen->grid()->fill(2, poptest::photo(1));
    ASSERT_EQ(record->url().size(), 1u);
    EXPECT_EQ(std::get<std::shared_ptr<ImageResult>>(record->url()[0])->imgLabel(), "binhChuaChay");

    auto links = holder()->rst6Record();
    links->url() = {std::string("http://127.0.0.1:1/a.jpg"), std::string("http://127.0.0.1:1/b.jpg"),
                    std::string("http://127.0.0.1:1/c.jpg")};
    auto sixth = openStep(6);
    ASSERT_TRUE(sixth);
    testenv::pumpUntil([&] { return !sixth->hud(); });
    EXPECT_EQ(sixth->grid()->arrIndex(), (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(PopRoomStepsTest, EveryStepMakesTheNextOnceAndTheWizardEndsOnI9) {
    for (int step = 1; step <= 9; ++step) {
        SCOPED_TRACE(step);
        auto screen = ScreenFactory::loadNib(POPRoomSteps::nibName(step));
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->screenName(), POPRoomSteps::nibName(step));
    }
    auto last = openStep(9);
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->nextButton());
}

}  // namespace
