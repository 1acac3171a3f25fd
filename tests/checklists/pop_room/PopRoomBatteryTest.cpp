// The battery step I8: rows of readings added and removed, restored from the
// record, checked and saved row by row; the step saves before it shows I9.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checklists/pop_room/POPRoomStep8ViewController.h"
#include "tests/checklists/pop_room/PopRoomTestSupport.h"

namespace {

class PopRoomBatteryTest : public PopRoomTest {
protected:
    std::shared_ptr<POPRoomStep8ViewController> open() { return openStepAs<POPRoomStep8ViewController>(8); }
    static std::vector<std::string> captions(const POPRoomStep8ViewController& screen) {
        std::vector<std::string> out;
        for (const auto& row : screen.arrViewAccu()) out.push_back(row.label1->text() + "/" + row.label2->text());
        return out;
    }
    static std::vector<std::string> fields(const POPRoomStep8ViewController& screen) {
        std::vector<std::string> out;
        for (const auto& row : screen.arrViewAccu()) out.push_back(row.txt1->text() + "|" + row.txt2->text());
        return out;
    }
};

TEST_F(PopRoomBatteryTest, RowsAddedAfterARemovalTakeTheNumbersAgainAndStartEmpty) {
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(POPRoomStep8ViewController::accuRowCount(), 1);
    ASSERT_TRUE(driver.tap("btnRemoveAccu"));
    EXPECT_EQ(captions(*screen), (std::vector<std::string>{"Accu 1/Accu 2"})) << "the first row stays";
    EXPECT_EQ(POPRoomStep8ViewController::accuRowCount(), 1);
    CGFloat height = screen->heightViewAccu()->constant();
    CGFloat extra = screen->constraintNamed("heighView")->constant();

    ASSERT_TRUE(driver.tap("btnAddAccu"));
    ASSERT_TRUE(driver.tap("btnAddAccu"));
    EXPECT_EQ(captions(*screen), (std::vector<std::string>{"Accu 1/Accu 2", "Accu 3/Accu 4", "Accu 5/Accu 6"}));
    EXPECT_EQ(screen->heightViewAccu()->constant(), height + 70);
    EXPECT_EQ(screen->constraintNamed("heighView")->constant(), extra + 70);
    screen->arrViewAccu()[2].txt1->setText("12.7");
    ASSERT_TRUE(driver.tap("btnRemoveAccu"));
    ASSERT_TRUE(driver.tap("btnAddAccu"));
    settle();
    EXPECT_EQ(captions(*screen), (std::vector<std::string>{"Accu 1/Accu 2", "Accu 3/Accu 4", "Accu 5/Accu 6"}));
    EXPECT_EQ(fields(*screen)[2], "|") << "a row added again starts empty";
    EXPECT_EQ(POPRoomStep8ViewController::accuRowCount(), 3);
    // Each added row stands one row lower than the one before it.
    const auto& rows = screen->arrViewAccu();
    EXPECT_EQ(rows[2].label1->frame().origin.y - rows[0].label1->frame().origin.y, 70);
    EXPECT_EQ(rows[1].txt2->frame().origin.x - rows[1].label2->frame().origin.x, 80);
    EXPECT_EQ(rows[1].label2->frame().origin.x - rows[1].txt1->frame().origin.x, 70);
}

TEST_F(PopRoomBatteryTest, ARestoredListFillsOneFieldPerReadingRowByRow) {
    struct {
        std::vector<std::string> readings;
        std::vector<std::string> shown;
    } cases[] = {
        {{}, {"|"}},
        {{"12.1", "12.2"}, {"12.1|12.2"}},
        {{"1", "2", "3", "4", "5", "6"}, {"1|2", "3|4", "5|6"}},
        {{"1", "2", "3", "4", "5"}, {"1|2", "3|4", "5|"}},
        {{"1"}, {"1|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readings.size());
        holder()->rst8Record()->accu() = c.readings;
        auto screen = open();
        ASSERT_TRUE(screen);
        EXPECT_EQ(fields(*screen), c.shown);
        EXPECT_EQ(POPRoomStep8ViewController::accuRowCount(), static_cast<int>(c.shown.size()));
        // Adding a row afterwards offers no saved reading again.
        ASSERT_TRUE(driver.tap("btnAddAccu"));
        EXPECT_EQ(fields(*screen).back(), "|");
    }
}

TEST_F(PopRoomBatteryTest, EveryBatteryFieldIsReachedByItsBatterysName) {
    // Rows 2 and 3 restored from the record, row 4 added by the button.
    holder()->rst8Record()->accu() = {"1", "2", "3", "4", "5"};
    auto screen = open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver.tap("btnAddAccu"));
    settle();
    ASSERT_EQ(screen->arrViewAccu().size(), 4u);
    struct Case {
        const char* battery;
        const char* typed;
        bool replace;
    } cases[] = {
        {"Accu 1", "13,1", true}, {"Accu 4", "12,4", true}, {"Accu 6", "12,6", false},
        {"Accu 7", "12.7", false}, {"Accu 8", "12,8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.battery);
        ASSERT_TRUE(c.replace ? driver.replaceText(c.battery, c.typed) : driver.typeText(c.battery, c.typed));
    }
    EXPECT_EQ(fields(*screen), (std::vector<std::string>{"13.1|2", "3|12.4", "5|12.6", "12.7|12.8"}));
    // The printed screen names every field, so a script reaches each one.
    std::string shown = driver.renderScreen();
    for (const char* battery : {"Accu 1", "Accu 2", "Accu 3", "Accu 4", "Accu 5", "Accu 6", "Accu 7", "Accu 8"})
        EXPECT_NE(shown.find(std::string("placeholder \"") + battery + "\""), std::string::npos) << battery;
}

TEST_F(PopRoomBatteryTest, EveryShownFieldNeedsAReadingAndTheStepIsSavedBeforeI9Shows) {
    auto screen = open();
    ASSERT_TRUE(screen);
    for (const auto& item : screen->definition().switches) driver.setSwitch(item.outlet, true);
    driver.replaceText("txt_ts_accu1", "13,1");
    driver.replaceText("txt_ts_accu2", " ");
    ASSERT_TRUE(driver.tap("btnAddAccu"));
    EXPECT_EQ(pressNext(screen), POPRoomStep8ViewController::kReadingMessage);
    screen->arrViewAccu()[1].txt1->setText("12.9");
    screen->arrViewAccu()[1].txt2->setText(".8");
    EXPECT_EQ(pressNext(screen), StepCheck::kPhotosMessage) << "a reading of a blank passes";
    fillSlots(screen, {0, 1});
    EXPECT_EQ(pressNext(screen), "");
    EXPECT_EQ(navigation->topViewController()->screenName(), "POPRoomStep9ViewController");
    EXPECT_EQ(holder()->rst8Record()->accu(), (std::vector<std::string>{"13.1", " ", "12.9", ".8"}));
    EXPECT_EQ(holder()->rst8Record()->text("rst8_kaccu"), "1");

    // Back from I9, one row fewer: the next save keeps the first row only.
    navigation->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(driver.tap("btnRemoveAccu"));
    EXPECT_EQ(pressNext(screen), "");
    EXPECT_EQ(holder()->rst8Record()->accu(), (std::vector<std::string>{"13.1", " "}));
}

}  // namespace
