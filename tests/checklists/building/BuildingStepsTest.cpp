// The steps of the building and cross-connect checklists: what "next"
// refuses and in which order, what it saves, the section switches of B4
// and B5, B5's battery rows and the layout constants of small screens.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/building/BuildingStep5ViewController.h"
#include "checklists/hub/StepAssets.h"
#include "foundation/photos/PhotoRecords.h"
#include "platform/graphics/UIImage.h"
#include "tests/checklists/building/BuildingTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

constexpr const char* kBuildingNoteMessage = StepCheck::kNoteMessage;
constexpr const char* kBuildingPhotosMessage = StepCheck::kPhotosMessage;

// One action on the screen and the message "next" answers after it ("" when
// it goes on).
struct BuildingNextCase {
    std::function<void()> act;
    std::string message;
};

class BuildingStepsTest : public BuildingTest {
protected:
    // The cases build on each other: each action is applied to the screen as the previous cases
    // left it, so their order matters. A case with an empty message belongs last, because the
    // wizard then moves on to the following screen.
    void expectNext(WizardStepViewController& step, const std::vector<BuildingNextCase>& cases) {
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE("case " + std::to_string(i) + ": " + cases[i].message);
            cases[i].act();
            settle();
            EXPECT_EQ(next(step), cases[i].message);
            // After a refusal the button has to be usable again, or the user could not correct the
            // input and try once more.
            if (!cases[i].message.empty()) {
                EXPECT_TRUE(step.nextButton()->isEnabled());
            }
        }
    }
    // A failed assertion here only leaves this helper, not the calling test, which goes on with
    // the switches that were set so far.
    void switches(const std::vector<std::string>& outlets, bool on) {
        for (const auto& outlet : outlets) ASSERT_TRUE(driver.setSwitch(outlet, on)) << outlet;
    }
    // A stored photograph whose link the step downloads as it is.
    std::shared_ptr<ImageResult> storedPhoto(const std::string& label) {
        // The label doubles as the last part of the link. A test that wants the download to
        // succeed calls serveStoredPhotos before it opens the step.
        return ImageResult::parseDataWithImgLink(backend.baseUrl() + "/files/download/" + label, label);
    }
    // Answers every link under the download prefix with the same small picture. It is a real
    // encoded JPEG, 8 by 8 pixels from 256 equal bytes, so that the step can decode what it
    // receives.
    void serveStoredPhotos() {
        std::vector<uint8_t> rgba(8 * 8 * 4, 90);
        auto jpeg = UIImageJPEGRepresentation(UIImage::imageWithRGBA(8, 8, rgba), 0.9);
        backend.onGetPrefix("/files/download/",
                            FakeResponse::text(std::string(jpeg.begin(), jpeg.end()), 200, "image/jpeg"));
    }
};

TEST_F(BuildingStepsTest, B1AsksForTheTemperatureFirstThenTheNoteThenThreePhotos) {
    auto b1 = open<BuildingStep1ViewController>("BuildingStep1ViewController");
    EXPECT_EQ(b1->title(), "Bước bảo trì B1");
    EXPECT_FALSE(b1->switchNamed("chk_sdd")->isOn()) << "a new checklist opens with its switches off";
    // The first case touches nothing, so it shows which check comes first. Each later case mends
    // just the fault named before it, and a note made only of spaces still counts as missing.
    expectNext(*b1, {
                        {[] {}, "Vui lòng nhập giá trị cho Nhiệt độ PoP!"},
                        {[&] { driver.replaceText("txt_nd", "25,5"); }, kBuildingNoteMessage},
                        {[&] { driver.replaceText("txt_note", "   "); }, kBuildingNoteMessage},
                        {[&] { driver.replaceText("txt_note", "Thiếu sơ đồ"); }, kBuildingPhotosMessage},
                        {[&] { fill(*b1, {0, 1, 3}); }, kBuildingPhotosMessage},
                    });
    // The decimal comma typed above has become a point in the field itself, and the record gets
    // the same text.
    EXPECT_EQ(b1->fieldNamed("txt_nd")->text(), "25.5");
    fill(*b1, {2});
    EXPECT_EQ(next(*b1), "");
    EXPECT_EQ(topScreen(), "BuildingStep2ViewController");
    auto record = building()->bst1Record();
    EXPECT_EQ(record->text("bst1_nd"), "25.5");
    EXPECT_EQ(record->text("bst1_sdd"), "0");
    EXPECT_EQ(record->text("bst1_note"), "Thiếu sơ đồ");
    // The photograph in slot 3 is not required but is saved with the others, which makes four.
    EXPECT_EQ(record->urlImage().size(), 4u);
    // The step keeps hold of the screen it pushed, and that is the very object on top of the
    // navigation.
    EXPECT_EQ(b1->buildingStep2ViewController(), navigation->topViewController());
}

// With all three switches on there is nothing to explain, so an empty note passes. The typed ".5"
// is stored with a leading zero, as "0.5".
TEST_F(BuildingStepsTest, B1WithItsDiagramsOnNeedsNoNote) {
    auto b1 = open<BuildingStep1ViewController>("BuildingStep1ViewController");
    switches({"chk_sdd", "chk_sdl", "chk_sdbttb"}, true);
    driver.replaceText("txt_nd", ".5");
    fill(*b1, {0, 1, 2});
    EXPECT_EQ(next(*b1), "");
    EXPECT_EQ(building()->bst1Record()->text("bst1_nd"), "0.5");
    EXPECT_EQ(building()->bst1Record()->text("bst1_nk"), "") << "no step writes the thermometer value";
}

TEST_F(BuildingStepsTest, SmallScreensSetTheLayoutConstants) {
    struct Case {
        CGSize screen;
        CGFloat b1HeightView;
        CGFloat f1HeighView;
    } cases[] = {{CGSizeMake(320, 568), 30, 200}, {CGSizeMake(320, 480), 30, 200}, {CGSizeMake(375, 667), 60, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.height);
        // The size must be set before the steps are opened, since a fresh screen is opened for
        // each size and its constants are then compared. Both 320 point wide screens share one
        // pair of values, the 375 point one has another.
        ASSERT_TRUE(UIScreen::mainScreen().setPortraitSize(c.screen));
        auto b1 = open<BuildingStep1ViewController>("BuildingStep1ViewController");
        EXPECT_EQ(b1->heightView()->constant(), c.b1HeightView);
        auto f1 = open<TudaunhayStep1ViewController>("TudaunhayStep1ViewController");
        EXPECT_EQ(f1->heighView()->constant(), c.f1HeighView);
    }
}

TEST_F(BuildingStepsTest, B2JudgesPairsThenQuantitiesInTableOrderThenPhotos) {
    auto b2 = open<BuildingStep2ViewController>("BuildingStep2ViewController");
    // Each action completes the pair that was just refused and opens the next fault. Power on
    // alone is refused; adding the rectifier settles it, but DSLAM on alone is refused next, and
    // so on. Quantities are only looked at once the switch combinations pass, and photographs come
    // last.
    expectNext(*b2, {
                        {[&] { switches({"chk_nguon"}, true); }, StepAssets::kPowerPairMessage},
                        {[&] { switches({"chk_rect", "chk_dslam"}, true); }, StepAssets::kDslamPairMessage},
                        {[&] { switches({"chk_carddslam", "chk_mq"}, true); }, StepAssets::kOpticalModuleMessage},
                        {[&] { switches({"chk_mx", "chk_accu"}, true); }, "Vui lòng nhập giá trị cho Nguồn!"},
                        {[&] { driver.replaceText("txt_nguon", "0"); }, "Vui lòng nhập giá trị cho Nguồn lớn hơn 0!"},
                        {[&] { driver.replaceText("txt_nguon", "00"); }, "Vui lòng nhập giá trị cho Rectifier!"},
                        {[&] { driver.replaceText("txt_rect", "0,5"); }, "Vui lòng nhập giá trị cho Accu!"},
                        {[&] { driver.replaceText("txt_accu", "0"); }, "Vui lòng nhập giá trị cho Accu lớn hơn 0!"},
                        {[&] { driver.replaceText("txt_accu", "6"); }, StepAssets::kBatteryMultipleMessage},
                        {[&] { driver.replaceText("txt_accu", "8.5"); }, "Vui lòng nhập giá trị cho DSLAM!"},
                        {[&] {
                             // The four quantities still missing are filled in together, so the
                             // next refusal can only be about the photographs.
                             for (const auto* field : {"txt_dslam", "txt_carddslam", "txt_mx", "txt_mq"})
                                 driver.replaceText(field, "2");
                         },
                         kBuildingPhotosMessage},
                        {[&] { fill(*b2, {0, 1, 2}); }, ""},
                    });
    EXPECT_EQ(topScreen(), "BuildingStep3ViewController");
    auto record = building()->bst2Record();
    EXPECT_EQ(record->text("bst2_rect_value"), "0.5");
    EXPECT_EQ(record->text("bst2_accu_status"), "1");
    // This item was never switched on. It is stored as "0", and no quantity was asked for it on
    // the way.
    EXPECT_EQ(record->text("bst2_ml_status"), "0");
    EXPECT_EQ(b2->title(), "Bước bảo trì B2");
}

TEST_F(BuildingStepsTest, B3AsksANoteForThirteenSwitchesButNotForTheLeakageCheck) {
    auto b3 = open<BuildingStep3ViewController>("BuildingStep3ViewController");
    // The switches that demand a note when they are off. The leakage check chk_ktrrd is left out
    // on purpose and stays off for the whole test.
    const std::vector<std::string> noted = {"chk_dn",          "chk_dnhan",      "chk_rack",       "chk_nguon_rect",
                                            "chk_olt_port",    "chk_coupler",    "chk_olt_dth",    "chk_nguon_ddcb",
                                            "chk_olt_dd_dte",  "chk_nguon_alarm", "chk_odf",       "chk_olt_quatttb",
                                            "chk_tushino_pdu"};
    expectNext(*b3, {
                        {[] {}, "Vui lòng nhập giá trị cho Tổng tải nguồn!"},
                        {[&] { driver.replaceText("txt_nguon_ttn", "12,5"); }, "Vui lòng nhập giá trị cho Điện áp DC!"},
                        {[&] { driver.replaceText("txt_nguon_dadc", " "); }, kBuildingNoteMessage},
                    });
    switches(noted, true);
    // One switch at a time is off while the other twelve are on, so each refusal can be traced to
    // that switch alone. It is put back on before the next round.
    for (const auto& outlet : noted) {
        SCOPED_TRACE(outlet);
        driver.setSwitch(outlet, false);
        EXPECT_EQ(next(*b3), kBuildingNoteMessage);
        driver.setSwitch(outlet, true);
    }
    EXPECT_FALSE(b3->switchNamed("chk_ktrrd")->isOn());
    // All slots but 5 are filled here, the optional slot 7 among them, so the refusal can only
    // come from slot 5.
    fill(*b3, {0, 1, 2, 3, 4, 6, 7});
    EXPECT_EQ(next(*b3), kBuildingPhotosMessage) << "the leakage check's photograph is required";
    fill(*b3, {5});
    // Removing the photograph in slot 7 does not block the step, and the record ends with the
    // seven from slots 0 to 6.
    b3->grid()->deleteImage(7);
    EXPECT_EQ(next(*b3), "");
    EXPECT_EQ(topScreen(), "BuildingStep4ViewController");
    auto record = building()->bst3Record();
    EXPECT_EQ(record->text("bst3_nguon_ttn"), "12.5");
    EXPECT_EQ(record->text("bst3_nguon_dadc"), " ");
    EXPECT_EQ(record->text("bst3_ktrrd"), "0");
    EXPECT_EQ(record->urlImage().size(), 7u);
}

TEST_F(BuildingStepsTest, B4WithItsSectionOffGoesOnUncheckedAndSavesTheStepAsNotApplicable) {
    serveStoredPhotos();
    auto record = building()->bst4Record();
    record->setText("bst4_step4_ktra_thangcap_lcnd", "1");
    record->setText("bst4_tc", "1");
    record->setText("bst4_note", "Thang cáp gỉ");
    // The record starts with a photograph on the server in one list and a newly taken one in the
    // other, so that the clearing of both lists can be checked at the end.
    record->url().push_back(storedPhoto("thangCap1"));
    record->urlImage().push_back(hubtest::photo("IOS_VIZuv_4_TN-07_CL7_20261216_1", "ongNgoi", 10));
    auto b4 = open<BuildingStep4ViewController>("BuildingStep4ViewController");
    // The download runs on its own, so the test waits until the picture is in its slot. Switching
    // the section off earlier would race with it.
    testenv::pumpUntil([&] { return b4->grid()->isFilled(0); });
    EXPECT_TRUE(b4->switchNamed("chk_tc")->isOn());
    EXPECT_EQ(b4->txt_note()->text(), "Thang cáp gỉ");
    ASSERT_TRUE(driver.setSwitch("chk_step4_ktra_thangcap_lcnd", false));
    EXPECT_TRUE(b4->building_step4_contentView()->isHidden());
    EXPECT_EQ(next(*b4), "");
    EXPECT_EQ(topScreen(), "BuildingStep5ViewController");
    EXPECT_EQ(record->text("bst4_step4_ktra_thangcap_lcnd"), "0");
    for (const auto* field : {"bst4_tc", "bst4_dtt", "bst4_lc", "bst4_ong", "bst4_note"})
        EXPECT_EQ(record->text(field), "") << field;
    // The fields are blanked, not removed: the record still has a value for them, and that value
    // is the empty text.
    EXPECT_TRUE(record->hasValue("bst4_tc"));
    EXPECT_TRUE(record->url().empty());
    EXPECT_TRUE(record->urlImage().empty());
}

// The section and its items follow different rules. Stored "0" turns the section off but still
// restores the items as on. An empty value leaves the section on by default and ignores the stored
// items. Only "1" brings back both.
TEST_F(BuildingStepsTest, B4RestoresItsSectionByTheStoredValue) {
    struct Case {
        std::string stored;
        bool sectionOn;
        bool itemsOn;
    } cases[] = {{"0", false, true}, {"", true, false}, {"1", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stored \"" + c.stored + "\"");
        auto record = building()->bst4Record();
        record->setText("bst4_step4_ktra_thangcap_lcnd", c.stored);
        for (const auto* field : {"bst4_tc", "bst4_dtt", "bst4_lc", "bst4_ong"}) record->setText(field, "1");
        auto b4 = open<BuildingStep4ViewController>("BuildingStep4ViewController");
        EXPECT_EQ(b4->chk_step4_ktra_thangcap_lcnd()->isOn(), c.sectionOn);
        EXPECT_EQ(b4->building_step4_contentView()->isHidden(), !c.sectionOn);
        for (const auto* outlet : {"chk_tc", "chk_dtt", "chk_lc", "chk_ong"})
            EXPECT_EQ(b4->switchNamed(outlet)->isOn(), c.itemsOn) << outlet;
        EXPECT_FALSE(b4->hud()) << "no overlay stays up";
    }
}

TEST_F(BuildingStepsTest, SwitchingB4SectionOnAgainStartsTheStepAfresh) {
    serveStoredPhotos();
    auto record = building()->bst4Record();
    record->setText("bst4_step4_ktra_thangcap_lcnd", "1");
    for (const auto* field : {"bst4_tc", "bst4_dtt", "bst4_lc", "bst4_ong"}) record->setText(field, "1");
    record->setText("bst4_note", "Đã vệ sinh");
    // The labels decide where a stored photograph goes: the first lands in slot 0, the second in
    // slot 3, and "khac" matches no slot.
    record->url() = {storedPhoto("thangCap1"), storedPhoto("ongNgoi"), storedPhoto("khac")};
    auto b4 = open<BuildingStep4ViewController>("BuildingStep4ViewController");
    testenv::pumpUntil([&] { return b4->grid()->isFilled(0) && b4->grid()->isFilled(3); });
    // A photograph taken on the spot joins the downloaded ones, so the loop below checks that both
    // kinds are cleared from the grid.
    fill(*b4, {4});
    ASSERT_TRUE(driver.setSwitch("chk_step4_ktra_thangcap_lcnd", false));
    ASSERT_TRUE(driver.setSwitch("chk_step4_ktra_thangcap_lcnd", true));
    settle();
    EXPECT_FALSE(b4->building_step4_contentView()->isHidden());
    for (const auto* outlet : {"chk_tc", "chk_dtt", "chk_lc", "chk_ong"}) EXPECT_FALSE(b4->switchNamed(outlet)->isOn());
    EXPECT_EQ(b4->txt_note()->text(), "");
    for (size_t slot = 0; slot < 5; ++slot) EXPECT_FALSE(b4->grid()->isFilled(slot)) << slot;
    ASSERT_EQ(record->url().size(), 1u) << "only the photograph without a slot stays";
    // The list entries are variants; std::get throws and fails the test if the one that is left is
    // not a stored photograph.
    EXPECT_EQ(std::get<std::shared_ptr<ImageResult>>(record->url()[0])->imgLabel(), "khac");
    // With the item switches off again the step is judged like a new one: first the note is asked
    // for, then the photographs.
    EXPECT_EQ(next(*b4), kBuildingNoteMessage);
    driver.replaceText("txt_note", "Thay thang cáp");
    EXPECT_EQ(next(*b4), kBuildingPhotosMessage);
}

// Adds helpers for the battery rows of B5. Each row holds two caption and field pairs, and row 0
// is the fixed one that is there from the start.
class BatteryRowsTest : public BuildingStepsTest {
protected:
    std::shared_ptr<BuildingStep5ViewController> openB5() {
        return open<BuildingStep5ViewController>("BuildingStep5ViewController");
    }
    // Flattens the rows into one list, left pair before right pair, so entries 2n and 2n + 1
    // belong to row n. The readings below are laid out the same way.
    static std::vector<std::string> captions(const BuildingStep5ViewController& b5) {
        std::vector<std::string> out;
        for (const auto& row : b5.arrViewAccu()) out.insert(out.end(), {row.label1->text(), row.label2->text()});
        return out;
    }
    static std::vector<std::string> readings(const BuildingStep5ViewController& b5) {
        std::vector<std::string> out;
        for (const auto& row : b5.arrViewAccu()) out.insert(out.end(), {row.txt1->text(), row.txt2->text()});
        return out;
    }
};

TEST_F(BatteryRowsTest, AddedRowsAreNumberedOnAndSpacedBelowTheFixedRow) {
    // Set before the step is opened, because the base height of 170 checked below is the one for
    // this screen.
    UIScreen::mainScreen().setPortraitSize(CGSizeMake(320, 568));
    auto b5 = openB5();
    CGFloat accuHeight = b5->heightViewAccu()->constant();
    EXPECT_EQ(b5->heighView()->constant(), 170);
    // With only the fixed row present the remove button does nothing: neither the row count nor
    // the height changes.
    ASSERT_TRUE(driver.tap("btnRemoveAccu"));
    EXPECT_EQ(b5->arrViewAccu().size(), 1u) << "the fixed row stays";
    EXPECT_EQ(b5->heightViewAccu()->constant(), accuHeight);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver.tap("btnAddAccu"));
    EXPECT_EQ(captions(*b5), (std::vector<std::string>{"Accu 1", "Accu 2", "Accu 3", "Accu 4", "Accu 5", "Accu 6",
                                                       "Accu 7", "Accu 8"}));
    EXPECT_EQ(b5->rowCount(), 4);
    EXPECT_EQ(b5->accuIndex(), 8);
    // Each added row takes 35 points, so three of them add 105, both to the battery area and to
    // the content height around it.
    EXPECT_EQ(b5->heightViewAccu()->constant(), accuHeight + 105);
    EXPECT_EQ(b5->heighView()->constant(), 170 + 105);
    const auto& fixed = b5->arrViewAccu()[0];
    const auto& third = b5->arrViewAccu()[2];
    // Row 2 lies two steps of 35 points below the fixed row, hence 70. The offsets that follow are
    // measured from one view to the next within the row.
    EXPECT_EQ(third.label1->frame().origin.y, fixed.label1->frame().origin.y + 70);
    EXPECT_EQ(third.txt1->frame().origin.x, third.label1->frame().origin.x + 77);
    EXPECT_EQ(third.label2->frame().origin.x, third.txt1->frame().origin.x + 75);
    EXPECT_EQ(third.txt2->frame().origin.x, third.label2->frame().origin.x + 78);
    // Points at the first label of the first added row, not of the fixed one. It must be null
    // again once the last added row is gone, as checked after the three removals.
    EXPECT_EQ(b5->lblFirst(), b5->arrViewAccu()[1].label1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver.tap("btnRemoveAccu"));
    EXPECT_EQ(b5->lblFirst(), nullptr);
    ASSERT_TRUE(driver.tap("btnAddAccu"));
    EXPECT_EQ(b5->arrViewAccu()[1].label1->text(), "Accu 3") << "numbering starts again after the fixed row";
}

TEST_F(BatteryRowsTest, AReadingKeepsTheNoteAndRoomForEveryRowAboveTheKeyboard) {
    auto b5 = openB5();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(driver.tap("btnAddAccu"));
    auto note = b5->txt_note();
    // Row 2 is the last of three. While a reading is edited, the area to keep visible starts at
    // the note and is three note heights tall, one for each row.
    ASSERT_TRUE(b5->arrViewAccu()[2].txt2->becomeFirstResponder());
    EXPECT_EQ(b5->frm_Origin().y, note->frame().origin.y);
    EXPECT_EQ(b5->frm_Height(), note->frame().size.height * 3);
    ASSERT_TRUE(driver.tap("txt_note"));
    // Editing the note switches to the position of the photo grid and a single note height, so the
    // values left by a reading must not linger.
    EXPECT_EQ(b5->frm_Origin().y, b5->collectionView()->frame().origin.y);
    EXPECT_EQ(b5->frm_Height(), note->frame().size.height);
    ASSERT_TRUE(driver.endEditing());
    // Once editing ends, the scroll view returns to the top.
    EXPECT_EQ(b5->scrollView()->contentOffset().y, 0);
}

// Two readings share a row, so the row count is half the number of readings, rounded up: five
// readings need three rows and leave the last field empty. A single reading still gives one row.
TEST_F(BatteryRowsTest, StoredReadingsFillTwoToARowAndStayInTheRecord) {
    struct Case {
        std::vector<std::string> stored;
        int rows;
        std::vector<std::string> shown;
    } cases[] = {
        {{"12.1", "12.2", "12.3", "12.4", "12.5", "12.6"}, 3, {"12.1", "12.2", "12.3", "12.4", "12.5", "12.6"}},
        {{"12.1", "12.2", "12.3", "12.4", "12.5"}, 3, {"12.1", "12.2", "12.3", "12.4", "12.5", ""}},
        {{"12.1", "12.2"}, 1, {"12.1", "12.2"}},
        {{"12.1"}, 1, {"12.1", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.size());
        auto record = building()->bst5Record();
        record->setText("bst5_step5_dokiem_vesinh_accu", "1");
        // The record is shared by all the cases, so its readings are replaced before each new
        // screen is opened.
        record->accu() = c.stored;
        auto b5 = openB5();
        EXPECT_EQ(b5->rowCount(), c.rows);
        EXPECT_EQ(readings(*b5), c.shown);
        EXPECT_EQ(record->accu(), c.stored) << "the record keeps its readings until the rows are written again";
        // The readings waiting to be shown are used up while the rows are built. Anything left
        // over here could turn up in a row that is added later.
        EXPECT_TRUE(b5->arrTempAccu().empty()) << "every stored reading has its field";
        ASSERT_TRUE(driver.tap("btnAddAccu"));
        EXPECT_EQ(b5->arrViewAccu().back().txt1->text(), "") << "a row added afterwards starts empty";
        EXPECT_EQ(b5->arrViewAccu().back().txt2->text(), "");
    }
}

TEST_F(BatteryRowsTest, ReadingsWrittenByARefusedNextAreNotCopiedIntoRowsAddedAfterwards) {
    auto b5 = openB5();
    auto record = building()->bst5Record();
    // With all seven switches on no note is needed, so next gets past that check and writes the
    // readings before it stops at the photographs.
    switches({"chk_kaccu", "chk_vb", "chk_cb", "chk_dnb", "chk_dnhan", "chk_vtsna", "chk_ups"}, true);
    driver.replaceText("txt_ts_accu1", "12.1");
    driver.replaceText("txt_ts_accu2", "12.2");
    EXPECT_EQ(next(*b5), kBuildingPhotosMessage);
    EXPECT_EQ(record->accu(), (std::vector<std::string>{"12.1", "12.2"}));
    // The record now holds two readings, but the new row must not pick them up: it is numbered 3
    // and 4 and stays blank.
    ASSERT_TRUE(driver.tap("btnAddAccu"));
    EXPECT_EQ(captions(*b5), (std::vector<std::string>{"Accu 1", "Accu 2", "Accu 3", "Accu 4"}));
    EXPECT_EQ(readings(*b5), (std::vector<std::string>{"12.1", "12.2", "", ""})) << "the new row starts empty";
    fill(*b5, {0, 1});
    EXPECT_EQ(next(*b5), "Vui lòng nhập giá trị cho Accu!") << "the untyped row is asked for, not filled";
    b5->arrViewAccu()[1].txt1->setText("13.1");
    b5->arrViewAccu()[1].txt2->setText("13.2");
    EXPECT_EQ(next(*b5), "");
    ASSERT_EQ(topScreen(), "BuildingStep6ViewController");
    auto b6 = b5->buildingStep6ViewController();
    // The checklist is JSON text stored inside another JSON document, so it has to be parsed
    // twice.
    auto data = nlohmann::json::parse(nlohmann::json::parse(b6->createJSON()).at("checkListData").get<std::string>());
    const auto& step5 = data.at("step5");
    EXPECT_EQ(step5.value("thongSoDoKiemAccu1", ""), "12.1");
    EXPECT_EQ(step5.value("thongSoDoKiemAccu2", ""), "12.2");
    EXPECT_EQ(step5.value("thongSoDoKiemAccu3", ""), "13.1");
    EXPECT_EQ(step5.value("thongSoDoKiemAccu4", ""), "13.2");
    // Two rows give exactly four readings; a fifth key would mean that values had been copied or
    // padded.
    EXPECT_FALSE(step5.contains("thongSoDoKiemAccu5")) << "only what was typed is sent";
}

TEST_F(BatteryRowsTest, NextWritesTheReadingsOnceTheNotePassesAndNeedsBothOfEveryRow) {
    auto b5 = openB5();
    auto record = building()->bst5Record();
    ASSERT_TRUE(driver.tap("btnAddAccu"));
    driver.replaceText("txt_ts_accu1", "12,5");
    // The note is judged before the readings are written. This refusal therefore leaves the record
    // untouched, unlike the later ones.
    EXPECT_EQ(next(*b5), kBuildingNoteMessage);
    EXPECT_TRUE(record->accu().empty()) << "stopped at the note, nothing is written";
    switches({"chk_kaccu", "chk_vb", "chk_cb", "chk_dnb", "chk_dnhan", "chk_vtsna", "chk_ups"}, true);
    EXPECT_EQ(next(*b5), "Vui lòng nhập giá trị cho Accu!");
    // The readings are written before they are checked for completeness, and empty fields are
    // skipped: three of the four fields are blank, so a single value is stored.
    EXPECT_EQ(record->accu(), (std::vector<std::string>{"12.5"}));
    b5->txt_ts_accu2()->setText("12.6");
    // The fixed row is complete now and the added one has only its first reading, so this refusal
    // is about the added row.
    b5->arrViewAccu()[1].txt1->setText("12.7");
    EXPECT_EQ(next(*b5), "Vui lòng nhập giá trị cho Accu!") << "the added row needs both readings";
    b5->arrViewAccu()[1].txt2->setText("12.8");
    EXPECT_EQ(next(*b5), kBuildingPhotosMessage);
    fill(*b5, {0, 1});
    EXPECT_EQ(next(*b5), "");
    EXPECT_EQ(topScreen(), "BuildingStep6ViewController");
    // Every next rewrites the whole list in row order. The values written by the refused attempts
    // are replaced, not appended to.
    EXPECT_EQ(record->accu(), (std::vector<std::string>{"12.5", "12.6", "12.7", "12.8"}));
    EXPECT_EQ(record->text("bst5_step5_dokiem_vesinh_accu"), "1");
    EXPECT_EQ(record->urlImage().size(), 2u);
}

TEST_F(BatteryRowsTest, SwitchingTheSectionOffDropsAddedRowsAndSavesTheStepAsNotApplicable) {
    auto b5 = openB5();
    auto record = building()->bst5Record();
    CGFloat accuHeight = b5->heightViewAccu()->constant();
    driver.replaceText("txt_ts_accu1", "13");
    driver.replaceText("txt_ts_accu2", "13.1");
    ASSERT_TRUE(driver.tap("btnAddAccu"));
    ASSERT_TRUE(driver.tap("btnAddAccu"));
    // Switching off removes both added rows and takes numbering and height back to the state with
    // the fixed row alone, whose last caption number is 2.
    ASSERT_TRUE(driver.setSwitch("chk_step5_dokiem_vesinh_accu", false));
    EXPECT_TRUE(b5->building_step5_contentView()->isHidden());
    EXPECT_EQ(b5->rowCount(), 1);
    EXPECT_EQ(b5->accuIndex(), 2);
    EXPECT_EQ(b5->heightViewAccu()->constant(), accuHeight);
    EXPECT_EQ(readings(*b5), (std::vector<std::string>{"13", "13.1"})) << "the fixed row keeps its readings";
    // Puts readings into the record directly, to show that next empties the list when the section
    // is off, even though the fixed row still shows its own values.
    record->accu() = {"1", "2"};
    EXPECT_EQ(next(*b5), "");
    EXPECT_EQ(topScreen(), "BuildingStep6ViewController");
    EXPECT_EQ(record->text("bst5_step5_dokiem_vesinh_accu"), "0");
    EXPECT_EQ(record->text("bst5_ups"), "");
    EXPECT_TRUE(record->accu().empty());
    // Going back shows the same step object again, still with its section off. The readings kept
    // until now are cleared only when the section is switched on.
    navigation->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(driver.setSwitch("chk_step5_dokiem_vesinh_accu", true));
    EXPECT_EQ(readings(*b5), (std::vector<std::string>{"", ""})) << "switched on again, the rows start empty";
}

TEST_F(BuildingStepsTest, F1LeavesTheLeakageCheckOutOfTheNoteRuleAndNeedsItsPhotograph) {
    auto f1 = open<TudaunhayStep1ViewController>("TudaunhayStep1ViewController");
    EXPECT_EQ(f1->title(), "Bước bảo trì F1");
    switches({"chk_vt", "chk_bt", "chk_kt", "chk_mt", "chk_tnd", "chk_cnd"}, true);
    // Every slot but 3 is filled and only the leakage check is off. The answer is about
    // photographs and not the note, which shows both that the switch is exempt and that slot 3 is
    // required.
    fill(*f1, {0, 1, 2, 4, 5});
    EXPECT_EQ(next(*f1), kBuildingPhotosMessage) << "no note needed with only the leakage check off";
    fill(*f1, {3});
    EXPECT_EQ(next(*f1), "");
    EXPECT_EQ(topScreen(), "TudaunhayStep2ViewController");
    auto record = crossConnect()->fst1Record();
    // The exempt switch is still saved with its real state, "0".
    EXPECT_EQ(record->text("fst1_ktrrd"), "0");
    EXPECT_EQ(record->text("fst1_mtxq"), "1");
    EXPECT_EQ(record->urlImage().size(), 6u);
}

TEST_F(BuildingStepsTest, F2AsksANoteForEachOfItsFiveSwitches) {
    auto f2 = open<TudaunhayStep2ViewController>("TudaunhayStep2ViewController");
    const std::vector<std::string> all = {"chk_ttodf", "chk_ovcdcoupler", "chk_ndcoupler", "chk_lgdnq", "chk_ndn"};
    // All five start on, and each is then turned off by itself, so that every refusal belongs to a
    // single switch.
    switches(all, true);
    for (const auto& outlet : all) {
        SCOPED_TRACE(outlet);
        driver.setSwitch(outlet, false);
        EXPECT_EQ(next(*f2), kBuildingNoteMessage);
        driver.setSwitch(outlet, true);
    }
    // One photograph is not enough; slots 0 and 1 are both needed before the step goes on.
    fill(*f2, {0});
    EXPECT_EQ(next(*f2), kBuildingPhotosMessage);
    fill(*f2, {1});
    EXPECT_EQ(next(*f2), "");
    EXPECT_EQ(topScreen(), "TudaunhayStep3ViewController");
    EXPECT_EQ(f2->tuDauNhayStep3ViewController(), navigation->topViewController());
}

}  // namespace
