// The step core on a step made for the test (the POP room's inside
// overview): restoring the record, the slot map of stored photographs,
// photographs taken with the camera, the checks of "next", decimal fields,
// the grid's cells and the first step's back button.
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/hub/PopHolders.h"
#include "checklists/hub/StepAssets.h"
#include "checklists/hub/WizardStepViewController.h"
#include "foundation/controls/FoundationScreens.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "foundation/registries/ShareValues.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MediaAccess.h"
#include "platform/ui/ScreenFactory.h"
#include "tests/checklists/hub/HubTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

// Builds a wizard step from a definition made in the test and drives it through a simulated user
// and a fake HTTP backend. SetUp resets the shared POP room holder; a test then fills a record or
// alters the definition, calls open, and acts through driver or on screen directly. Values go from
// the holder's record into the controls when the step opens and back into the record when "next"
// succeeds, so a record must be filled before open and read after settle. NextScreen serves on
// both sides of the step: open puts one beneath it, and the nib registered in SetUp makes another
// when the step pushes.
class NextScreen : public UIViewController {
public:
    std::string screenName() const override { return "TestNextStep"; }
    void viewWillAppear(bool) override {
        // What the step had saved when the next screen came up.
        savedWhenShown = ShareData::instance()->poproomProxy()->rst2Record()->text("rst2_nd");
    }
    // Kept per instance, so the NextScreen lying beneath the step cannot disturb what the pushed
    // one read.
    std::string savedWhenShown;
};

// Only the step number follows the argument. The record keys stay rst2_ whatever the step, so a
// test that needs another step's keys has to replace the lists through open's vary.
StepDefinition insideOverview(int step) {
    StepDefinition d;
    d.holder = [] { return ShareData::instance()->poproomProxy(); };
    d.step = step;
    // Each entry ties a control name, which driver and switchNamed use, to the record key its "0"
    // or "1" is stored under, followed by its caption.
    d.switches = {{"chk_cb", "rst2_cb", "Tường, sàn, trần"}, {"chk_dcs", "rst2_dcs_status", "Đèn chiếu sáng"}};
    // txt_dcs is a count governed by chk_dcs: a stored "0" shows blank and a blank is saved as
    // "0". txt_nd is a decimal with no governing switch, where ",5" becomes "0.5".
    d.fields = {{"txt_dcs", "rst2_dcs_value", "Số lượng đèn", false, true, "chk_dcs"},
                {"txt_nd", "rst2_nd", "Nhiệt độ PoP", true, false, ""}};
    // A slot's position here is its cell index in the grid: "san" is cell 2,
    // "tongQuanBoTriThietBi1" cell 3. Two slots share a caption, so photographs are matched by
    // label and not by caption. Only the first is marked required, and filling it alone satisfies
    // requiredSlots.
    d.slots = {{"Nhiệt kế", "nhietKe", true}, {"Tường trần", "tuongTran", false}, {"Sàn", "san", false},
               {"Tổng quan", "tongQuanBoTriThietBi1", false}, {"Tổng quan", "tongQuanBoTriThietBi2", false}};
    // The order matters: a refused "next" shows the message of the first check that fails, so the
    // temperature is asked for before the note and the note before the photographs.
    d.checks = {StepCheck::requiredValue("txt_nd", "Vui lòng nhập giá trị cho Nhiệt độ PoP"),
                StepCheck::noteRule({"chk_cb", "chk_dcs"}), StepCheck::requiredSlots()};
    // Must equal the name registered in SetUp, or the step has no screen to push.
    d.nextNib = "TestNextStep";
    return d;
}

// Encodes a real picture, 16 by 16 pixels with 4 bytes each, 1024 bytes of value 200, so that the
// code which decodes camera data and downloads gets a valid JPEG.
std::vector<uint8_t> jpeg() {
    std::vector<uint8_t> rgba(16 * 16 * 4, 200);
    return UIImageJPEGRepresentation(UIImage::imageWithRGBA(16, 16, rgba), 0.9);
}

class WizardStepTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        registerFoundationScreens();
        ScreenFactory::registerNib("TestNextStep", [] { return std::make_shared<NextScreen>(); });
        auto holder = ShareData::instance()->poproomProxy();
        holder->setCheckListId("CL1");
        holder->setCheckListName("POP-A");
        holder->setGlobalCheckListId("CL1");
        // Wipes what an earlier test left in the shared holder. The identifiers set just above
        // survive it: the camera test still finds POP-A and CL1 in the photograph's name.
        holder->clearAllData();
        grantStepAccess();
    }

    // vary runs before the controller is built, so its changes shape the screen from the start. A
    // test may call this repeatedly; each call replaces screen, and pointers taken from the
    // earlier one then refer to a step no longer under test.
    void open(int step = 2, const std::function<void(StepDefinition&)>& vary = nullptr) {
        auto definition = insideOverview(step);
        if (vary) vary(definition);
        screen = std::make_shared<WizardStepViewController>("TestStep", definition);
        showAbove(std::make_shared<NextScreen>(), screen);
    }

    std::shared_ptr<POPRoomProxy> holder() const { return ShareData::instance()->poproomProxy(); }

    std::shared_ptr<WizardStepViewController> screen;
};

TEST_F(WizardStepTest, RestoresTheRecordAndPutsStoredPhotosInTheSlotsOfTheirLabels) {
    auto record = holder()->rst2Record();
    record->setText("rst2_cb", "1");
    record->setText("rst2_dcs_status", "0");
    record->setText("rst2_dcs_value", "0");
    record->setText("rst2_nd", "24");
    record->setText("rst2_note", "Đèn hỏng");
    // The stored order differs from the slot order on purpose, and "khongCo" matches no slot, so
    // the test can tell matching by label from matching by position.
    record->url().push_back(ImageResult::parseDataWithImgLink("key-san", "san"));
    record->url().push_back(ImageResult::parseDataWithImgLink("key-x", "khongCo"));
    record->url().push_back(ImageResult::parseDataWithImgLink("key-nk", "nhietKe"));
    // A stored photograph takes two requests: the key is exchanged for a link, then the picture is
    // fetched from that link. The link has to carry the fake backend's own port, which is known
    // only at run time.
    backend.on("GET", "/files/api/partner/getFileByKey",
               FakeResponse::json(FakeBackend::envelopeResults(
                   "0", "", json{{"link_download", "k|image|127.0.0.1:" + std::to_string(backend.port()) +
                                                        "/files/download/photo"}}
                                .dump())));
    auto picture = jpeg();
    backend.on("GET", "/files/download/photo",
               FakeResponse::text(std::string(picture.begin(), picture.end()), 200, "image/jpeg"));
    open();
    // Waits for the two photographs that have slots; settle then gives the request for the unknown
    // label time to end, which the check on the overlay below depends on.
    testenv::pumpUntil([&] { return screen->grid()->isFilled(0) && screen->grid()->isFilled(2); });
    settle();
    EXPECT_TRUE(screen->switchNamed("chk_cb")->isOn());
    EXPECT_FALSE(screen->switchNamed("chk_dcs")->isOn());
    EXPECT_EQ(screen->fieldNamed("txt_dcs")->text(), "") << "a stored \"0\" count shows empty";
    EXPECT_EQ(screen->fieldNamed("txt_nd")->text(), "24");
    EXPECT_EQ(screen->txt_note()->text(), "Đèn hỏng");
    // Each entry is the position in the record's url list of the photograph shown in that slot.
    // "nhietKe" is slot 0 and was stored third, giving "2"; "san" is slot 2 and was stored first,
    // giving "0"; slot 1 has none.
    EXPECT_EQ(screen->grid()->arrIndex(), (std::vector<std::string>{"2", "", "0"}));
    EXPECT_FALSE(screen->grid()->isFilled(1));
    EXPECT_TRUE(screen->grid()->arrUpload()[0] == nullptr) << "a restored photo is shown, not sent again";
    EXPECT_EQ(screen->title(), "Bước bảo trì I2");
    EXPECT_FALSE(screen->hud()) << "the overlay comes down after the last photo, the unknown label included";

    // A new photo over a restored one drops the stored link at once.
    auto photo = hubtest::photo("IOS_VIZuv_2_POP-A_CL1_20261215_1", "", 20);
    photo->setImage(UIImage::imageWithData(jpeg()));
    // The photograph was made with an empty label, so the "san" checked below can only come from
    // the slot it is put in.
    screen->grid()->fill(2, photo);
    // The "san" entry at position 0 is gone, three entries become two, and "khongCo" moves up to
    // the front.
    ASSERT_EQ(record->url().size(), 2u);
    EXPECT_EQ(std::get<std::shared_ptr<ImageResult>>(record->url()[0])->imgLabel(), "khongCo");
    EXPECT_EQ(screen->grid()->arrIndex(), (std::vector<std::string>{"", "0"}));
    EXPECT_EQ(photo->label(), "san");
    // Deleting a slot drops its stored link too.
    ASSERT_TRUE(driver.touchItem("collectionView", 0, true));
    EXPECT_EQ(record->url().size(), 1u);
    EXPECT_FALSE(screen->grid()->isFilled(0));
}

TEST_F(WizardStepTest, ACameraPhotoIsStampedNamedAndLabelledForItsSlot) {
    open();
    // With false as the last argument the touch asks for a photograph; with true, as in the test
    // above, it deletes the one in the slot.
    ASSERT_TRUE(driver.touchItem("collectionView", 3, false));
    auto sheet = driver.topAlert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title, "Please choose a source type");
    ASSERT_TRUE(driver.pressAlertButton("Take photo"));
    settle();
    // The picture must be supplied before the pick, since pickSuppliedImage hands over what was
    // set here.
    ASSERT_TRUE(ImagePickerSimulator::setNextImageData(jpeg()));
    ASSERT_TRUE(ImagePickerSimulator::pickSuppliedImage());
    testenv::pumpUntil([&] { return screen->grid()->isFilled(3); });
    settle();
    auto photo = screen->grid()->arrUpload()[3];
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->label(), "tongQuanBoTriThietBi1");
    // The eight digits and the trailing number depend on the moment of the run, so they are
    // matched by shape. The step, name and checklist id are matched exactly.
    EXPECT_TRUE(std::regex_match(photo->name(), std::regex("IOS_VIZuv_2_POP-A_CL1_[0-9]{8}_[0-9]+")))
        << photo->name();
    // The search starts at index 10, just past the second underscore, finds the one at 11, and so
    // keeps the first three fields.
    EXPECT_EQ(photo->name().substr(0, photo->name().find('_', 10)), "IOS_VIZuv_2") << "the step is field 2";
    // (375 - 26) / 3 is about 116.33 and has no exact binary form. The expected value goes through
    // float as well, because an exact comparison with the double result would fail.
    EXPECT_EQ(screen->grid()->itemSize().width, static_cast<CGFloat>(static_cast<float>((375.0 - 26) / 3)));
}

TEST_F(WizardStepTest, NextChecksInOrderPushesOnceAndSaves) {
    open();
    // The rows build on one another, each act adding to what the earlier ones typed. After ",5"
    // the note is asked for because both switches are off; three spaces still count as no note; a
    // real note leaves only the missing photograph.
    struct Expect {
        std::function<void()> act;
        std::string message;
    } steps[] = {
        {[] {}, "Vui lòng nhập giá trị cho Nhiệt độ PoP"},
        {[&] { driver.replaceText("txt_nd", ",5"); }, StepCheck::kNoteMessage},
        {[&] { driver.replaceText("txt_note", "   "); }, StepCheck::kNoteMessage},
        {[&] { driver.replaceText("txt_note", " Đèn hỏng"); }, StepCheck::kPhotosMessage},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.message);
        s.act();
        screen->nextButtonPressed();
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "Thông Báo");
        EXPECT_EQ(alert->message, s.message);
        driver.pressAlertButton("OK");
        // The button must work again after a refusal, otherwise one failed check would leave the
        // person stuck on the step.
        EXPECT_TRUE(screen->nextButton()->isEnabled());
    }
    EXPECT_EQ(screen->fieldNamed("txt_nd")->text(), "0.5");
    auto photo = hubtest::photo("IOS_VIZuv_2_POP-A_CL1_20261215_1", "", 20);
    photo->setImage(UIImage::imageWithData(jpeg()));
    screen->grid()->fill(0, photo);
    // Two presses with no settle between them imitate a double tap. The second must do nothing
    // while the first is still being carried out.
    screen->nextButtonPressed();
    screen->nextButtonPressed();
    settle();
    // The three are the screen beneath, the step and the one pushed screen; a second push would
    // make four.
    EXPECT_EQ(navigation->viewControllers().size(), 3u) << "the next screen is pushed once";
    EXPECT_EQ(navigation->topViewController()->screenName(), "TestNextStep");
    auto record = holder()->rst2Record();
    // Switches nobody touched are written as "0" and not left without a value.
    EXPECT_EQ(record->text("rst2_cb"), "0");
    EXPECT_EQ(record->text("rst2_dcs_status"), "0");
    EXPECT_EQ(record->text("rst2_dcs_value"), "0") << "an empty count is kept as \"0\"";
    EXPECT_EQ(record->text("rst2_nd"), "0.5");
    // The leading space is kept. Blank text is refused by the check, but the stored note is not
    // trimmed.
    EXPECT_EQ(record->text("rst2_note"), " Đèn hỏng");
    ASSERT_EQ(record->urlImage().size(), 1u);
    EXPECT_EQ(record->urlImage()[0]->label(), "nhietKe");
}

TEST_F(WizardStepTest, ASwitchedOffQuantityShowsZeroAndTheGridFitsANarrowScreen) {
    // Set before open so that the step is laid out for the narrow screen from the start.
    UIScreen::mainScreen().setPortraitSize(CGSizeMake(320, 568));
    open();
    auto status = screen->switchNamed("chk_dcs");
    auto count = screen->fieldNamed("txt_dcs");
    // On and then off is needed to reach the "0", since a freshly opened step shows the count
    // blank. Switching on again enables the field but does not clear that "0".
    ASSERT_TRUE(driver.setSwitch("chk_dcs", true));
    ASSERT_TRUE(driver.setSwitch("chk_dcs", false));
    EXPECT_EQ(count->text(), "0");
    EXPECT_FALSE(count->isEnabled());
    ASSERT_TRUE(driver.setSwitch("chk_dcs", true));
    EXPECT_EQ(count->text(), "0");
    EXPECT_TRUE(count->isEnabled());
    // (320 - 26) / 3 is exactly 98, and the height is one and a half times the width, 147.
    EXPECT_EQ(screen->grid()->itemSize().width, 98);
    EXPECT_EQ(screen->grid()->itemSize().height, 147);
    // The main screen is shared by the whole process, so its size is put back for tests that
    // expect the usual width of 375.
    UIScreen::mainScreen().reset();
}

TEST_F(WizardStepTest, LeavingTheFirstStepReleasesACheckInNotStarted) {
    backend.on("POST", hubtest::op("UpdateStatusCheckList"),
               FakeResponse::json(FakeBackend::envelope("0", "Đã huỷ")));
    // "0" marks the check-in as not started, the condition under which leaving has something to
    // release at the service.
    holder()->setIsActive("0");
    // A reading that belongs to another step, there to show that leaving clears the run as a whole
    // and not just the step on screen.
    holder()->rst8Record()->accu() = {"13"};
    open(1);
    EXPECT_EQ(screen->title(), "Bước bảo trì I1");
    ASSERT_TRUE(driver.tapBackButton());
    auto question = driver.topAlert();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->message, "Chưa lưu dữ liệu. Vẫn tiếp tục ?");
    EXPECT_EQ(question->buttons, (std::vector<std::string>{"Đồng ý", "Huỷ"}));
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    backend.waitForRequests(1);
    settle();
    auto posts = backend.requestsTo("POST", hubtest::op("UpdateStatusCheckList"));
    ASSERT_EQ(posts.size(), 1u);
    // The whole body is compared, so a field added to this request fails the test.
    EXPECT_EQ(json::parse(posts[0].body), json({{"checkListId", "CL1"}}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(holder()->rst8Record()->accu().empty());
}

TEST_F(WizardStepTest, AnAssetStepJudgesTheSwitchPairsBeforeAnyQuantity) {
    // The overview's own switches, fields and checks are emptied first, so those the test meets
    // come from describe, under rst3_ keys. The slots are not cleared.
    open(3, [](StepDefinition& d) {
        d.switches.clear();
        d.fields.clear();
        d.checks.clear();
        StepAssets::describe(d, "rst3_", AssetRules::popRoom());
    });
    for (const auto& asset : StepAssets::assets()) EXPECT_FALSE(screen->switchNamed("chk_" + asset.code)->isOn());
    // Switches and quantities pile up from row to row. The quantity fields stay blank through the
    // first three rows, yet the refusals concern switch pairs, which shows that pairs are judged
    // before quantities.
    struct {
        std::function<void()> act;
        std::string message;
    } steps[] = {
        {[&] { driver.setSwitch("chk_nguon", true); }, StepAssets::kPowerPairMessage},
        {[&] {
             // Switching on chk_rect settles the power pair left open by the first row, so the
             // refusal moves on to the DSLAM pair.
             driver.setSwitch("chk_rect", true);
             driver.setSwitch("chk_dslam", true);
         },
         StepAssets::kDslamPairMessage},
        {[&] {
             driver.setSwitch("chk_carddslam", true);
             driver.setSwitch("chk_switch", true);
         },
         StepAssets::kOpticalModuleMessage},
        {[&] { driver.setSwitch("chk_mq", true); }, "Vui lòng nhập giá trị cho Nguồn!"},
        {[&] {
             // Fills the quantity of each switch turned on so far, so that the battery count is
             // the one thing left to refuse.
             for (const char* field : {"txt_nguon", "txt_rect", "txt_dslam", "txt_carddslam", "txt_switch"})
                 driver.replaceText(field, "2");
             driver.replaceText("txt_mq", ",5");
             driver.setSwitch("chk_accu", true);
             // With the other quantities unchanged, 6 batteries are refused here and 8 are
             // accepted in the next row, which then stops at the photographs.
             driver.replaceText("txt_accu", "6");
         },
         StepAssets::kBatteryMultipleMessage},
        {[&] { driver.replaceText("txt_accu", "8"); }, StepCheck::kPhotosMessage},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.message);
        s.act();
        screen->nextButtonPressed();
        settle();
        auto alert = driver.topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, s.message);
        driver.pressAlertButton("OK");
    }
    EXPECT_EQ(screen->fieldNamed("txt_mq")->text(), "0.5");
}

TEST_F(WizardStepTest, LayoutConstantsFollowTheScreenHeight) {
    // heighView is expected to be 710 on the two short screens and 730 on the others;
    // heightCollectionView stays 0 except at height 896, the one its rule names.
    struct {
        CGSize screen;
        CGFloat heighView;
        CGFloat heightCollectionView;
    } cases[] = {{{320, 480}, 710, 0}, {{320, 568}, 710, 0}, {{375, 667}, 730, 0}, {{414, 896}, 730, 650}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.height);
        ASSERT_TRUE(UIScreen::mainScreen().setPortraitSize(c.screen));
        open(2, [](StepDefinition& d) {
            // Rules are tried in order and the first that fits wins; an empty list of heights fits
            // every screen. At 568 both heighView rules fit and the 710 one is taken, so the
            // catch-all has to come after the specific rule.
            d.screen.heights = {{"heighView", {480, 568}, 710},
                                {"heighView", {}, 730},
                                {"heightCollectionView", {896}, 650}};
        });
        EXPECT_EQ(screen->constraintNamed("heighView")->constant(), c.heighView);
        EXPECT_EQ(screen->constraintNamed("heightCollectionView")->constant(), c.heightCollectionView);
        // Constraints are looked up by their exact spelling. The name with the extra "t" is not
        // known and gives null.
        EXPECT_EQ(screen->constraintNamed("heightView"), nullptr);
    }
    UIScreen::mainScreen().reset();
}

TEST_F(WizardStepTest, TheKeyboardMovesThePageAsTheStepsVariantSays) {
    open(2, [](StepDefinition& d) { d.screen.keyboard = StepScreenVariant::Keyboard::insets; });
    auto page = screen->scrollView();
    // An odd value that shows which insets are touched: raising the keyboard must change the
    // bottom only, while hiding it sets them back to zero, this 7 included.
    page->setContentInset(UIEdgeInsetsMake(7, 0, 0, 0));
    ASSERT_TRUE(driver.tap("txt_nd"));
    EXPECT_EQ(page->contentInset().top, 7) << "the other insets stay";
    EXPECT_EQ(page->contentInset().bottom, UIKeyboardFrameOnScreen().size.height);
    ASSERT_TRUE(driver.endEditing());
    EXPECT_EQ(page->contentInset().top, 0);
    EXPECT_EQ(page->contentInset().bottom, 0);

    open(2, [](StepDefinition& d) {
        d.screen.keyboard = StepScreenVariant::Keyboard::contentSize;
        // 100 becomes the heighView constant, which shows up again in the content height once the
        // keyboard is hidden.
        d.screen.heights = {{"heighView", {}, 100}};
    });
    page = screen->scrollView();
    CGFloat keyboard = UIKeyboardFrameOnScreen().size.height;
    CGSize screenSize = SiUtils::getScreenFrameSize();
    CGFloat viewHeight = screen->view()->frame().size.height;
    // A decimal field low on the page: the page scrolls it above the keyboard.
    screen->fieldNamed("txt_nd")->setFrame(CGRectMake(15, viewHeight - 40, 200, 34));
    ASSERT_TRUE(driver.tap("txt_nd"));
    EXPECT_EQ(screen->frm_Origin().y, viewHeight - 40);
    EXPECT_EQ(page->contentSize().height, screenSize.height + keyboard);
    // The view height cancels out, leaving the keyboard height plus 54: minus 40 from the field's
    // place, plus its height of 34, plus a margin of 60. A keyboard of 216 points would give an
    // offset of 270.
    EXPECT_EQ(page->contentOffset().y, viewHeight - 40 - (viewHeight - keyboard) + 34 + 60);
    // The note keeps the grid's origin and its own height.
    ASSERT_TRUE(driver.tap("txt_note"));
    EXPECT_EQ(screen->frm_Origin().y, screen->collectionView()->frame().origin.y);
    EXPECT_EQ(screen->frm_Height(), screen->txt_note()->frame().size.height);
    ASSERT_TRUE(driver.endEditing());
    // Hiding the keyboard does not restore a remembered size; the content height is worked out
    // again as the view height plus the heighView constant.
    EXPECT_EQ(page->contentSize().height, viewHeight + 100);
    EXPECT_EQ(page->contentOffset().y, 0);
}

TEST_F(WizardStepTest, AStepThatSavesBeforeItPushesShowsTheNextScreenWithTheSavedStep) {
    // Both cases end with "21" in the record. They differ in what the next screen could read while
    // it was appearing: nothing if the save follows the push, "21" if it comes first.
    struct {
        bool saveBeforePush;
        std::string seen;
    } cases[] = {{false, ""}, {true, "21"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saveBeforePush);
        // Without this the "21" saved by the first case would still be in the record during the
        // second and would pass for an early save.
        holder()->clearAllData();
        open(2, [&](StepDefinition& d) {
            // With no checks left the press goes through without a note or a photograph.
            d.checks.clear();
            d.screen.saveBeforePush = c.saveBeforePush;
        });
        driver.replaceText("txt_nd", "21");
        screen->nextButtonPressed();
        settle();
        // The cast gives null if the step itself is still on top, so a push that did not happen
        // fails here and not at the values below.
        auto next = std::dynamic_pointer_cast<NextScreen>(navigation->topViewController());
        ASSERT_TRUE(next);
        EXPECT_EQ(next->savedWhenShown, c.seen);
        EXPECT_EQ(holder()->rst2Record()->text("rst2_nd"), "21");
    }
}

TEST_F(WizardStepTest, AppearingSetsTheBarInsetsAndGridPlaceOfTheVariant) {
    open(2, [](StepDefinition& d) {
        d.screen.bar = StepScreenVariant::Bar::opaque;
        d.screen.adjustsScrollViewInsets = false;
        d.screen.gridTopWhenAtZero = 579;
        d.screen.touchesEndEditing = true;
        d.screen.captionFontSize = 14;
    });
    EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
    EXPECT_FALSE(screen->automaticallyAdjustsScrollViewInsets());
    EXPECT_NE(screen->collectionView()->frame().origin.y, 579) << "a grid placed elsewhere stays";
    auto frame = screen->collectionView()->frame();
    // Moves the grid to 0, the one place where gridTopWhenAtZero applies. Calling viewDidAppear by
    // hand then shifts it to 579 and leaves its height alone.
    screen->collectionView()->setFrame(CGRectMake(frame.origin.x, 0, frame.size.width, frame.size.height));
    screen->viewDidAppear(false);
    EXPECT_EQ(screen->collectionView()->frame().origin.y, 579);
    EXPECT_EQ(screen->collectionView()->frame().size.height, frame.size.height);
    // The field must be in editing first, as a touch on the background can only be seen to end
    // editing while the keyboard is up.
    ASSERT_TRUE(driver.tap("txt_nd"));
    ASSERT_TRUE(driver.tapBackground());
    EXPECT_FALSE(UIView::isKeyboardVisible());

    // The opposite bar setting is opened in the same test, so neither result can be just the bar's
    // starting state. Without "next" both the button and its bar item must be absent.
    open(2, [](StepDefinition& d) {
        d.screen.bar = StepScreenVariant::Bar::translucent;
        d.screen.hasNext = false;
    });
    EXPECT_TRUE(navigation->navigationBar()->isTranslucent());
    EXPECT_FALSE(screen->nextButton());
    EXPECT_FALSE(driver.findBarButton("ic_next"));
}

}  // namespace
