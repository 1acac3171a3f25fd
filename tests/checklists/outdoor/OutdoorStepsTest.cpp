// The outdoor wizard's steps O1 to O7: what a fresh run shows, the checks of
// "next" in their order, what each step writes into its record, and the
// battery reading groups of O6.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checklists/hub/ChecklistHolder.h"
#include "checklists/hub/StepAssets.h"
#include "checklists/outdoor/OutdoorSteps.h"
#include "foundation/controls/ImageCollectionViewCell.h"
#include "foundation/photos/PhotoRecords.h"
#include "tests/checklists/outdoor/OutdoorTestSupport.h"

namespace {

const std::string kOutdoorNoteMessage = StepCheck::kNoteMessage;
const std::string kOutdoorPhotosMessage = StepCheck::kPhotosMessage;

class OutdoorStepsTest : public OutdoorTest {
public:
    // What a table's actions use.
    using OutdoorTest::fillSlot;
    UIDriver& ui() { return driver; }
    void setAllSwitches(bool on) {
        for (const auto& item : screen->definition().switches) ASSERT_TRUE(driver.setSwitch(item.outlet, on));
    }

protected:
    std::string pushedScreen() const { return navigation->topViewController()->screenName(); }
};

TEST_F(OutdoorStepsTest, AFreshRunShowsEverySwitchOffAndEveryFieldEmpty) {
    for (int step = 1; step <= 7; ++step) {
        SCOPED_TRACE(step);
        open(step);
        EXPECT_EQ(screen->title(), "Bước bảo trì O" + std::to_string(step));
        for (const auto& item : screen->definition().switches) EXPECT_FALSE(screen->switchNamed(item.outlet)->isOn()) << item.outlet;
        for (const auto& item : screen->definition().fields) EXPECT_EQ(screen->fieldNamed(item.outlet)->text(), "") << item.outlet;
        EXPECT_FALSE(screen->hud()) << "no stored photograph: the overlay comes down at once";
    }
}

// One press of "next" after an action, and the message it must give ("" for
// none: the next step is pushed).
struct Press {
    std::function<void(OutdoorStepsTest&)> act;
    std::string message;
};

struct StepWalk {
    int step;
    std::vector<Press> presses;
};

class OutdoorStepWalkTest : public OutdoorStepsTest, public ::testing::WithParamInterface<StepWalk> {};

TEST_P(OutdoorStepWalkTest, NextChecksInTheirOrderThenPushesTheNextStep) {
    const StepWalk& walk = GetParam();
    open(walk.step);
    for (size_t i = 0; i < walk.presses.size(); ++i) {
        SCOPED_TRACE(i);
        walk.presses[i].act(*this);
        EXPECT_EQ(pressNext(), walk.presses[i].message);
    }
    EXPECT_EQ(pushedScreen(), "OutdoorStep" + std::to_string(walk.step + 1) + "ViewController");
}

void nothing(OutdoorStepsTest&) {}
std::function<void(OutdoorStepsTest&)> type(const std::string& outlet, const std::string& text) {
    return [outlet, text](OutdoorStepsTest& t) { ASSERT_TRUE(t.ui().replaceText(outlet, text)); };
}
std::function<void(OutdoorStepsTest&)> turn(std::vector<std::string> outlets, bool on) {
    return [outlets, on](OutdoorStepsTest& t) {
        for (const auto& outlet : outlets) ASSERT_TRUE(t.ui().setSwitch(outlet, on));
    };
}
std::function<void(OutdoorStepsTest&)> fill(std::initializer_list<size_t> slots) {
    std::vector<size_t> chosen(slots);
    return [chosen](OutdoorStepsTest& t) {
        for (size_t slot : chosen) t.fillSlot(slot);
    };
}
std::function<void(OutdoorStepsTest&)> allOn() {
    return [](OutdoorStepsTest& t) { t.setAllSwitches(true); };
}

INSTANTIATE_TEST_SUITE_P(
    Outdoor, OutdoorStepWalkTest,
    ::testing::Values(
        // O1: the note (empty, then blanks only), then slots 1–4; the "Other"
        // slots may stay empty.
        StepWalk{1,
                 {{nothing, kOutdoorNoteMessage},
                  {type("txt_note", "   "), kOutdoorNoteMessage},
                  {type("txt_note", "Khoá gỉ"), kOutdoorPhotosMessage},
                  {fill({0, 1, 3}), kOutdoorPhotosMessage},
                  {fill({2}), ""}}},
        // O1 with every item in order needs no note.
        StepWalk{1, {{allOn(), kOutdoorPhotosMessage}, {fill({0, 1, 2, 3}), ""}}},
        // O2: the temperature first; the lamp count is never asked for.
        StepWalk{2,
                 {{nothing, "Vui lòng nhập giá trị cho Nhiệt độ PoP"},
                  {type("txt_nd", "31"), kOutdoorNoteMessage},
                  {allOn(), kOutdoorPhotosMessage},
                  {fill({0}), kOutdoorPhotosMessage},
                  {fill({1}), ""}}},
        // O4: a dirty filter alone needs no note; all four slots are required.
        StepWalk{4,
                 {{nothing, kOutdoorNoteMessage},
                  {turn({"chk_ml", "chk_quat"}, true), kOutdoorPhotosMessage},
                  {fill({0, 1, 3}), kOutdoorPhotosMessage},
                  {fill({2}), ""}}},
        // O5: total load, DC voltage, the note, then the first three slots.
        StepWalk{5,
                 {{nothing, "Vui lòng nhập giá trị cho Tổng tải nguồn!"},
                  {type("txt_nguon_ttn", "12,5"), "Vui lòng nhập giá trị cho Điện áp DC!"},
                  {type("txt_nguon_dadc", "53.5"), kOutdoorNoteMessage},
                  {allOn(), kOutdoorPhotosMessage},
                  {turn({"chk_quattb"}, false), kOutdoorNoteMessage},
                  {type("txt_note", "Quạt kêu"), kOutdoorPhotosMessage},
                  {fill({0, 1, 2}), ""}}},
        // O7: the leakage test, KH24 strips and MDF jumpers need no note; five
        // slots are required.
        StepWalk{7,
                 {{nothing, kOutdoorNoteMessage},
                  {allOn(), kOutdoorPhotosMessage},
                  {turn({"chk_ktrrd", "chk_pKH24", "chk_ddnMDF"}, false), kOutdoorPhotosMessage},
                  {turn({"chk_bkincouplercsd"}, false), kOutdoorNoteMessage},
                  {turn({"chk_bkincouplercsd"}, true), kOutdoorPhotosMessage},
                  {fill({0, 1, 2, 3, 5, 6}), kOutdoorPhotosMessage},
                  {fill({4}), ""}}}));

TEST_F(OutdoorStepsTest, OutsideOverviewSavesTheLockCountAsTypedOrZeroAndShowsAStoredZeroEmpty) {
    open(1);
    setAllSwitches(true);
    ASSERT_TRUE(driver.setSwitch("chk_okt", false));
    ASSERT_TRUE(driver.replaceText("txt_okt", "2"));
    ASSERT_TRUE(driver.replaceText("txt_note", "Khoá gỉ"));
    fillSlots({0, 1, 2, 3});
    ASSERT_EQ(pressNext(), "");
    auto record = holder()->ost1Record();
    EXPECT_EQ(record->text("ost1_okt_status"), "0");
    EXPECT_EQ(record->text("ost1_okt_value"), "2");
    EXPECT_EQ(record->text("ost1_mtxq"), "1") << "chk_mt writes ost1_mtxq";
    EXPECT_EQ(record->urlImage().size(), 4u);

    // Back on O1: an emptied count is saved "0" and the same O2 is pushed.
    auto o2 = navigation->topViewController();
    ASSERT_TRUE(driver.tapBackButton());
    settle();
    ASSERT_TRUE(driver.replaceText("txt_okt", ""));
    ASSERT_EQ(pressNext(), "");
    EXPECT_EQ(navigation->topViewController(), o2);
    EXPECT_EQ(std::static_pointer_cast<OutdoorStep1ViewController>(screen)->outDoorStep2ViewController(), o2);
    EXPECT_EQ(record->text("ost1_okt_value"), "0");
    open(1);
    EXPECT_EQ(screen->fieldNamed("txt_okt")->text(), "") << "a stored \"0\" shows empty";
    EXPECT_FALSE(screen->switchNamed("chk_okt")->isOn());
    EXPECT_TRUE(screen->switchNamed("chk_vt")->isOn());
}

TEST_F(OutdoorStepsTest, CleaningShowsStoredPhotosOfItsOwnLabelsOnly) {
    holder()->ost4Record()->url().push_back(ImageResult::parseDataWithImgLink("k1", "quatFilter"));
    holder()->ost4Record()->url().push_back(ImageResult::parseDataWithImgLink("k2", "luoiLocBui1"));
    holder()->ost4Record()->url().push_back(ImageResult::parseDataWithImgLink("k3", "quatMayLanh2"));
    open(4);
    EXPECT_EQ(screen->grid()->arrIndex(), (std::vector<std::string>{"", "2", "1"}));
}

TEST_F(OutdoorStepsTest, OdfCompartmentStoresEachSwitchInItsOwnFieldAndCaptionsInArial14) {
    open(7);
    setAllSwitches(true);
    ASSERT_TRUE(driver.setSwitch("chk_ktrrd", false));
    fillSlots({0, 1, 2, 3, 4});
    ASSERT_EQ(pressNext(), "");
    auto record = holder()->ost7Record();
    for (const auto& item : screen->definition().switches)
        EXPECT_EQ(record->text(item.field), item.outlet == "chk_ktrrd" ? "0" : "1") << item.field;
    EXPECT_EQ(record->text("ost7_note"), "");
    auto cell = std::dynamic_pointer_cast<ImageCollectionViewCell>(
        screen->grid()->cellForItemAtIndexPath(screen->collectionView(), NSIndexPath::indexPathForItem(5, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lblTitle()->text(), "Tổng quan khoang MDF (nếu có)");
    EXPECT_EQ(cell->lblTitle()->font().fontName(), "Arial");
    EXPECT_EQ(cell->lblTitle()->font().pointSize(), 14);
}

TEST_F(OutdoorStepsTest, LayoutConstantsFollowTheScreenHeight) {
    const struct {
        int step;
        std::string constraint;
        CGFloat onSmallScreens;
        CGFloat onOthers;
    } cases[] = {{1, "heighView", 220, 200}, {3, "viewHeight", 300, 250}, {5, "heighView", 320, 320},
                 {6, "heighView", 150, 100}, {7, "viewHeight", 550, 550}};
    for (const auto& c : cases) {
        for (CGFloat height : {568.0, 812.0}) {
            SCOPED_TRACE(std::to_string(c.step) + " at " + std::to_string(height));
            UIScreen::mainScreen().setPortraitSize(CGSizeMake(320, height));
            open(c.step);
            auto constraint = screen->constraintNamed(c.constraint);
            ASSERT_TRUE(constraint);
            EXPECT_EQ(constraint->constant(), height == 568.0 ? c.onSmallScreens : c.onOthers);
            UIScreen::mainScreen().reset();
        }
    }
}

// ---- O6: battery reading groups ----------------------------------------------

class BatteryReadingsTest : public OutdoorStepsTest {
protected:
    std::shared_ptr<OutdoorStep6ViewController> step6() const {
        return std::static_pointer_cast<OutdoorStep6ViewController>(screen);
    }
    void tapAdd() { ASSERT_TRUE(driver.tap("btnAddAccu")); }
    void tapRemove() { ASSERT_TRUE(driver.tap("btnRemoveAccu")); }
    bool groupShown(int group) const {
        return !step6()->arrAccu()[static_cast<size_t>(4 * (group - 1))]->isHidden();
    }
    CGFloat height() const { return step6()->heightViewAccu()->constant(); }
};

TEST_F(BatteryReadingsTest, AddAndRemoveShowAndHideOneGroupAtATime) {
    open(6);
    EXPECT_EQ(OutdoorStep6ViewController::accuGroupCount, 0);
    EXPECT_EQ(height(), 80);
    EXPECT_TRUE(groupShown(1));
    EXPECT_FALSE(groupShown(2));
    tapRemove();
    EXPECT_EQ(OutdoorStep6ViewController::accuGroupCount, 0) << "remove at one group changes nothing";
    EXPECT_EQ(height(), 80);
    const CGFloat heights[] = {140, 210, 280, 350, 420};
    for (int i = 0; i < 5; ++i) {
        tapAdd();
        EXPECT_EQ(height(), heights[i]);
        EXPECT_TRUE(groupShown(i + 2));
        EXPECT_FALSE(step6()->lblAccu(4 * (i + 1) + 1)->isHidden());
    }
    tapAdd();
    EXPECT_EQ(OutdoorStep6ViewController::accuGroupCount, 5) << "a sixth add changes nothing";
    EXPECT_EQ(height(), 420);
    tapRemove();
    EXPECT_FALSE(groupShown(6));
    EXPECT_EQ(height(), 350);
}

TEST_F(BatteryReadingsTest, AHiddenGroupKeepsItsTextsAndIsNeitherCheckedNorSaved) {
    open(6);
    setAllSwitches(true);
    fillSlots({0, 1});
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(driver.replaceText("txt_ts_accu" + std::to_string(i), "13." + std::to_string(i)));
    tapAdd();
    ASSERT_TRUE(driver.replaceText("txt_ts_accu5", ",9"));
    EXPECT_EQ(step6()->arrAccu()[4]->text(), "0.9");
    EXPECT_EQ(pressNext(), OutdoorStep6ViewController::kReadingsMessage);
    tapRemove();
    tapAdd();
    EXPECT_EQ(step6()->arrAccu()[4]->text(), "0.9") << "hiding a group keeps its texts";
    tapRemove();
    ASSERT_EQ(pressNext(), "");
    EXPECT_EQ(holder()->ost6Record()->accu(), (std::vector<std::string>{"13.1", "13.2", "13.3", "13.4"}));
    EXPECT_EQ(pushedScreen(), "OutdoorStep7ViewController");
}

TEST_F(BatteryReadingsTest, TheReadingCheckComesBeforeTheNoteAndThePhotos) {
    open(6);
    ASSERT_TRUE(driver.setSwitch("chk_vb", false));
    EXPECT_EQ(pressNext(), OutdoorStep6ViewController::kReadingsMessage);
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(driver.replaceText("txt_ts_accu" + std::to_string(i), " "));
    EXPECT_EQ(pressNext(), kOutdoorNoteMessage) << "a reading of a blank passes";
}

TEST_F(BatteryReadingsTest, RestoreShowsTheGroupsOfTheStoredReadings) {
    const struct {
        size_t readings;
        int groups;
        CGFloat height;
    } cases[] = {{0, 1, 80}, {5, 2, 140}, {8, 2, 140}, {24, 6, 420}, {30, 6, 420}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readings);
        auto& stored = holder()->ost6Record()->accu();
        stored.clear();
        for (size_t i = 0; i < c.readings; ++i) stored.push_back(std::to_string(i + 1));
        open(6);
        EXPECT_EQ(OutdoorStep6ViewController::accuGroupCount, c.groups - 1);
        EXPECT_EQ(height(), c.height);
        for (int group = 1; group <= 6; ++group) EXPECT_EQ(groupShown(group), group <= c.groups) << group;
        for (size_t i = 0; i < 24; ++i)
            EXPECT_EQ(step6()->arrAccu()[i]->text(), i < c.readings ? std::to_string(i + 1) : "") << i;
    }
}

// ---- O3: the asset rules ------------------------------------------------------

std::string emptyMessage(const std::string& name) { return "Vui lòng nhập giá trị cho " + name + "!"; }
std::string zeroMessage(const std::string& name) { return "Vui lòng nhập giá trị cho " + name + " lớn hơn 0!"; }

const std::string kPowerPair = StepAssets::kPowerPairMessage;
const std::string kDslamPair = StepAssets::kDslamPairMessage;
const std::string kModulePair = StepAssets::kOpticalModuleMessage;

class AssetsTest : public OutdoorStepsTest {
protected:
    // The assets switched on, each with its quantity ("" leaves it empty).
    void assets(const std::vector<std::pair<std::string, std::string>>& on) {
        for (const auto& [code, quantity] : on) {
            ASSERT_TRUE(driver.setSwitch("chk_" + code, true));
            ASSERT_TRUE(driver.replaceText("txt_" + code, quantity));
        }
    }
};

TEST_F(AssetsTest, TheConsistencyRulesComeInTheirOrderBeforeAnyQuantity) {
    const struct {
        std::vector<std::string> on;
        std::string message;
    } cases[] = {
        {{"nguon", "dslam", "olt"}, kPowerPair},
        {{"rect", "carddslam"}, kPowerPair},
        {{"nguon", "rect", "dslam"}, kDslamPair},
        {{"mx"}, kModulePair},
        {{"mq"}, kModulePair},
        {{"olt", "mq"}, emptyMessage("OLT")},
        {{"nguon", "rect", "accu", "ml"}, emptyMessage("Nguồn")},
        {{"ml"}, emptyMessage("Máy lạnh")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        open(3);
        for (const auto& code : c.on) ASSERT_TRUE(driver.setSwitch("chk_" + code, true));
        EXPECT_EQ(pressNext(), c.message);
    }
}

TEST_F(AssetsTest, TheBatteryCountIsAPositiveMultipleOfFourByItsLeadingNumber) {
    const struct {
        std::string count;
        std::string message;
    } cases[] = {
        {"", emptyMessage("Accu")},
        {"0", zeroMessage("Accu")},
        {"6", "Vui lòng nhập giá trị cho Accu chia hết cho 4!"},
        {"-4", kOutdoorPhotosMessage},
        {"8", kOutdoorPhotosMessage},
        {"8.5", kOutdoorPhotosMessage},
        {"00", kOutdoorPhotosMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        open(3);
        assets({{"accu", c.count}});
        EXPECT_EQ(pressNext(), c.message);
    }
}

TEST_F(AssetsTest, AnAssetSwitchedOffAndOnShowsZeroAndIsRefusedUntilRetyped) {
    open(3);
    assets({{"nguon", "1"}, {"rect", "2"}, {"olt", "3"}, {"mq", "1"}});
    ASSERT_TRUE(driver.setSwitch("chk_olt", false));
    EXPECT_EQ(screen->fieldNamed("txt_olt")->text(), "0");
    EXPECT_FALSE(screen->fieldNamed("txt_olt")->isEnabled());
    ASSERT_TRUE(driver.setSwitch("chk_olt", true));
    EXPECT_EQ(screen->fieldNamed("txt_olt")->text(), "0");
    EXPECT_TRUE(screen->fieldNamed("txt_olt")->isEnabled());
    EXPECT_EQ(pressNext(), zeroMessage("OLT"));
    ASSERT_TRUE(driver.replaceText("txt_olt", "2,5"));
    EXPECT_EQ(screen->fieldNamed("txt_olt")->text(), "2.5");
    EXPECT_EQ(pressNext(), kOutdoorPhotosMessage);
    fillSlots({0, 1, 2});
    ASSERT_EQ(pressNext(), "");
    auto record = holder()->ost3Record();
    EXPECT_EQ(record->text("ost3_olt_value"), "2.5");
    EXPECT_EQ(record->text("ost3_olt_status"), "1");
    EXPECT_EQ(record->text("ost3_dslam_status"), "0");
    EXPECT_EQ(record->text("ost3_dslam_value"), "");
    EXPECT_EQ(pushedScreen(), "OutdoorStep4ViewController");

    // A switch's own action ties its field the same way.
    auto assetsScreen = std::static_pointer_cast<OutdoorStep3ViewController>(screen);
    screen->switchNamed("chk_ml")->setOn(false);
    assetsScreen->chk_ml_valueChanged();
    EXPECT_EQ(screen->fieldNamed("txt_ml")->text(), "0");
    EXPECT_FALSE(screen->fieldNamed("txt_ml")->isEnabled());
}

}  // namespace
