// Steps 1 to 5 of the container wizard: a fresh and a started checklist on
// screen, the catalogue pickers' opening and answers, the row heights, the
// date popup, the checks of "next" in their order, and each control saved
// into its record field and shown again from it.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checklists/container/AccuCollectionViewCell.h"
#include "checklists/container/ContainerProxy.h"
#include "checklists/container/ContainerStep6ViewController.h"
#include "checklists/container/ContainerStep8ViewController.h"
#include "checklists/container/ContainerSteps.h"
#include "foundation/controls/FoundationScreens.h"
#include "foundation/photos/PhotoRecords.h"
#include "foundation/registries/ShareData.h"
#include "platform/core/Foundation.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/PopupPresenter.h"
#include "tests/checklists/container/ContainerTestSupport.h"
#include "tests/support/TestEnvironment.h"

using nlohmann::json;

namespace {

json catalogueOf(const std::vector<std::string>& names) {
    json list = json::array();
    for (size_t i = 0; i < names.size(); ++i) list.push_back({{"id", std::to_string(i + 1)}, {"name", names[i]}});
    return list;
}

class ContainerStepsTest : public ContainerListTest {
protected:
    void SetUp() override {
        ContainerListTest::SetUp();
        registerFoundationScreens();
        auto state = ShareData::instance()->containerProxy();
        state->clearAllData();
        state->setCheckListName("CT1");
        state->setCheckListId("7");
    }
    void TearDown() override {
        PopupPresenter::reset();
        UIScreen::mainScreen().reset();
        ContainerListTest::TearDown();
    }

    // The step on show in a navigation of its own; none when it did not load.
    template <class Step>
    std::shared_ptr<Step> showStep() {
        auto step = ScreenFactory::loadNibAs<Step>(Step::kNibName);
        EXPECT_NE(step, nullptr) << Step::kNibName;
        if (!step) return nullptr;
        navigation = UINavigationController::create(step);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        return step;
    }
    void answerCatalogue(const std::string& key, const std::vector<std::string>& names, const std::string& code = "0") {
        backend.on("GET", containertest::op("Cont_GetCheckListCatalog/" + key),
                   FakeResponse::json(FakeBackend::envelope(code, code == "0" ? "" : "Lỗi", catalogueOf(names).dump())));
    }
    void fillSlots(ContainerStepViewController& step, std::vector<size_t> slots) {
        for (size_t slot : slots) {
            auto photo = std::make_shared<PhotoUpload>();
            photo->setName("p" + std::to_string(slot) + ".JPG");
            photo->setImage(UIImage::imageWithRGBA(1, 1, {1, 2, 3, 255}));
            step.grid()->fill(slot, photo);
        }
    }
    std::string pressNext(ContainerStepViewController& step) {
        step.nextButtonPressed();
        settle();
        auto alert = driver.topAlert();
        if (!alert) return "";
        std::string message = alert->message;
        EXPECT_EQ(alert->title, "Thông Báo");
        driver.pressAlertButton("OK");
        settle();
        return message;
    }
    void type(const std::string& field, const std::string& text) { ASSERT_TRUE(driver.replaceText(field, text)) << field; }
};

TEST_F(ContainerStepsTest, EveryScreenPickerAndCellIsRegisteredByItsNibName) {
    for (const char* nib :
         {"ContainerStep1ViewController", "ContainerStep2ViewController", "ContainerStep3ViewController",
          "ContainerStep4ViewController", "ContainerStep5ViewController", "TimeCalendarViewController",
          "OptionVoContainerViewController", "OptionBeDoContainerViewController", "OptionTruNhapTramViewController",
          "OptionTrangThaiCameraViewController", "OptionVachContainerViewController",
          "OptionSanContainerViewController", "OptionChungLoaiNguonAViewController",
          "OptionChungLoaiNguonBViewController", "OptionTinhTrangOnApViewController",
          "OptionCongSuatMayLanhViewController", "OptionTinhTrangGianLanhViewController",
          "OptionTinhTrangGianNongViewController", "OptionCheDoHoatDongCuaMPViewController",
          "OptionTrangThaiATSViewController", "OptionChungLoaiAccuViewController",
          "OptionTinhTrangAccuViewController", "OptionCocAccuViewController", "OptionDayNoiAccuViewController"}) {
        auto screen = ScreenFactory::loadNib(nib);
        ASSERT_TRUE(screen) << nib;
        EXPECT_EQ(screen->screenName(), nib);
    }
    auto cell = ScreenFactory::loadViewNibAs<AccuCollectionViewCell>("AccuCollectionViewCell");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->valueAccuTxt()->keyboardType(), UIKeyboardTypeDecimalPad);
    EXPECT_TRUE(ScreenFactory::loadViewNibAs<OptionCell>("OptionCell"));
}

// ==== Pickers and their opening ==================================================

TEST_F(ContainerStepsTest, APickerOpensAboveTheBottomWithTheCatalogueAndTheStepsSelection) {
    answerCatalogue("voCont", {"Tốt", "Rỉ sét nhẹ", "Rỉ sét nặng"});
    auto step = showStep<ContainerStep1ViewController>();
    ASSERT_TRUE(step);
    step->openOptionVoContainerView();
    ASSERT_TRUE(testenv::pumpUntil([] { return PopupPresenter::topPopup() != nullptr; }));
    auto picker = std::dynamic_pointer_cast<OptionVoContainerViewController>(PopupPresenter::topPopup());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->view()->frame(), CGRectMake(0, 187, 375, 450));
    EXPECT_EQ(picker->arrayOptions().size(), 3u);
    EXPECT_EQ(step->optionList("arrOptionVoContainer").size(), 3u);
    picker->didSelectRowAtIndexPath(picker->tableView(), {0, 2});
    picker->didSelectRowAtIndexPath(picker->tableView(), {0, 0});
    picker->saveSelectedOptionsBtn_touchUpInside();
    settle();
    EXPECT_EQ(PopupPresenter::topPopup(), nullptr);
    EXPECT_EQ(step->optionLabel(0)->text(), "Tốt, Rỉ sét nặng");
    ASSERT_TRUE(step->selectedOptions("arraySelectedVoContainerOptions"));
    EXPECT_EQ(step->selectedOptions("arraySelectedVoContainerOptions")->size(), 2u);

    // A second opening fetches again and starts from the saved selection,
    // not from unsaved ticks; a closing leaves the selection.
    step->openOptionVoContainerView();
    ASSERT_TRUE(testenv::pumpUntil([] { return PopupPresenter::topPopup() != nullptr; }));
    picker = std::dynamic_pointer_cast<OptionVoContainerViewController>(PopupPresenter::topPopup());
    picker->didSelectRowAtIndexPath(picker->tableView(), {0, 1});
    picker->closeOptionVoContainerBtn_touchUpInside();
    settle();
    EXPECT_EQ(step->optionLabel(0)->text(), "Tốt, Rỉ sét nặng");
    step->openOptionVoContainerView();
    ASSERT_TRUE(testenv::pumpUntil([] { return PopupPresenter::topPopup() != nullptr; }));
    picker = std::dynamic_pointer_cast<OptionVoContainerViewController>(PopupPresenter::topPopup());
    std::vector<std::string> flags;
    for (const auto& option : picker->arrayOptions()) flags.push_back(option->Flag());
    EXPECT_EQ(flags, (std::vector<std::string>{"1", "", "1"}));
    EXPECT_EQ(backend.requestsTo("GET", containertest::op("Cont_GetCheckListCatalog/voCont")).size(), 3u);

    // Saved with nothing ticked: the selection is cleared.
    for (NSInteger row : {0, 2}) picker->didSelectRowAtIndexPath(picker->tableView(), {0, row});
    picker->saveSelectedOptionsBtn_touchUpInside();
    settle();
    EXPECT_EQ(step->optionLabel(0)->text(), "Chọn trong danh sách");
    EXPECT_FALSE(step->selectedOptions(0).has_value());
}

// Each picker of steps 6 and 8 has its own height and ends 50 points above
// the bottom of the reported frame (667 + 20 points high).
TEST_F(ContainerStepsTest, ThePickersOfStepsSixAndEightHaveTheirOwnHeights) {
    struct Case {
        const char* name;
        const char* catalogue;
        std::function<void()> open;
        CGFloat height;
    };
    auto six = showStep<ContainerStep6ViewController>();
    ASSERT_TRUE(six);
    std::vector<Case> sixCases = {
        {"operating mode", "cheDoHoatDongMP", [&] { six->openOptionCheDoHoatDongMpView(); }, 250},
        {"ATS state", "trangThaiATS", [&] { six->openOptionTrangThaiATSView(); }, 290},
    };
    auto check = [&](const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            answerCatalogue(c.catalogue, {"Một", "Hai"});
            c.open();
            ASSERT_TRUE(testenv::pumpUntil([] { return PopupPresenter::topPopup() != nullptr; }));
            auto picker = PopupPresenter::topPopup();
            EXPECT_EQ(picker->view()->frame(), CGRectMake(0, 687 - c.height - 50, 375, c.height));
            PopupPresenter::dismiss(picker, PopupViewAnimationSlideTopBottom);
            settle();
        }
    };
    check(sixCases);
    auto eight = showStep<ContainerStep8ViewController>();
    ASSERT_TRUE(eight);
    check({
        {"battery kind", "chungLoaiAccu", [&] { eight->openOptionChungLoaiAccuView(); }, 270},
        {"battery condition", "tinhTrangAccu", [&] { eight->openOptionTinhTrangAccuView(); }, 270},
        {"battery terminals", "cocAccu", [&] { eight->openOptionCocAccuView(); }, 250},
        {"connecting cables", "dayNoiAccu", [&] { eight->openOptionDayNoiAccuView(); }, 270},
    });
}

TEST_F(ContainerStepsTest, ACatalogueRefusedOrUnreachableOpensNoPicker) {
    struct Case {
        std::string name;
        FakeResponse answer;
        std::string alert;
    };
    const std::vector<Case> cases = {
        {"session lost", FakeResponse::json(FakeBackend::envelope("3", "Mất session")), ""},
        {"another code", FakeResponse::json(FakeBackend::envelope("1", "Lỗi")), ""},
        {"no envelope", FakeResponse::json("{}"), ""},
        {"HTTP error", FakeResponse::text("oops", 500), "HTTPDOMAIN"},
    };
    auto step = showStep<ContainerStep1ViewController>();
    ASSERT_TRUE(step);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        backend.on("GET", containertest::op("Cont_GetCheckListCatalog/beDoCont"), c.answer);
        step->chooseBeDoContainerBtn_touchUpInside();
        ASSERT_TRUE(backend.waitForRequests(1));
        settle();
        EXPECT_EQ(PopupPresenter::topPopup(), nullptr);
        auto alert = driver.topAlert();
        if (c.alert.empty()) {
            EXPECT_FALSE(alert);
        } else {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title, "Thông Báo");
            EXPECT_NE(alert->message.find(c.alert), std::string::npos) << alert->message;
            driver.pressAlertButton("OK");
        }
    }
}

TEST_F(ContainerStepsTest, WithTheMapsSettingOnTheBackdropLeavesThePickerOpen) {
    answerCatalogue("truNhapTram", {"Tốt"});
    auto step = showStep<ContainerStep1ViewController>();
    ASSERT_TRUE(step);
    for (bool ctd : {true, false}) {
        SCOPED_TRACE(ctd);
        NSUserDefaults::standardUserDefaults().setBool(PopupCloseTapDisabledKey, ctd);
        step->openOptionTruNhapTramView();
        ASSERT_TRUE(testenv::pumpUntil([] { return PopupPresenter::topPopup() != nullptr; }));
        EXPECT_EQ(driver.tapPopupBackground().ok, !ctd);
        settle();
        EXPECT_EQ(PopupPresenter::topPopup() != nullptr, ctd);
        PopupPresenter::reset();
    }
    NSUserDefaults::standardUserDefaults().setBool(PopupCloseTapDisabledKey, false);
    EXPECT_EQ(step->optionLabel(2)->text(), "Chọn trong danh sách");
}

// ==== Row heights ================================================================

TEST_F(ContainerStepsTest, RowHeightsFollowTheLengthOfTheChosenNames) {
    struct Case {
        std::string label;
        std::string height;
        CGFloat width;
        size_t length;
        CGFloat expected;
    };
    const Case cases[] = {
        {"chooseVoContainerLbl", "heightVoContainerView", 375, 40, 40},
        {"chooseVoContainerLbl", "heightVoContainerView", 375, 41, 50},
        {"chooseBeDoContainerLbl", "heightBeDoContainerView", 375, 35, 40},
        {"chooseBeDoContainerLbl", "heightBeDoContainerView", 375, 36, 50},
        {"chooseTruNhapTramLbl", "heightTruNhapTramView", 375, 40, 40},
        {"chooseTruNhapTramLbl", "heightTruNhapTramView", 375, 41, 50},
        {"chooseTruNhapTramLbl", "heightTruNhapTramView", 375, 72, 50},
        {"chooseTruNhapTramLbl", "heightTruNhapTramView", 375, 73, 70},
        {"chooseTruNhapTramLbl", "heightTruNhapTramView", 320, 58, 50},
        {"chooseTruNhapTramLbl", "heightTruNhapTramView", 320, 59, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label + " " + std::to_string(c.length) + " at " + std::to_string(int(c.width)));
        ASSERT_TRUE(UIScreen::mainScreen().setPortraitSize(CGSizeMake(c.width, c.width == 320 ? 568 : 667)));
        auto step = showStep<ContainerStep1ViewController>();
        ASSERT_TRUE(step);
        // "ễ" is one UTF-16 unit but three bytes.
        std::string name;
        for (size_t i = 0; i < c.length; ++i) name += "ễ";
        size_t field = *step->optionIndex(c.label);
        step->optionFieldSaved(field, OptionList{std::make_shared<KeyValueModel>("1", name)});
        EXPECT_EQ(step->optionHeight(field)->constant(), c.expected);
        EXPECT_EQ(step->optionHeight(field)->outletName(), c.height);
    }
}

// ==== Step 1 ========================================================================

TEST_F(ContainerStepsTest, AFreshFirstStepShowsEverythingOffAndAsksForTheShellFirst) {
    auto step = showStep<ContainerStep1ViewController>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->title(), "Bước bảo trì 1");
    for (const auto& item : step->definition().switches) EXPECT_FALSE(step->switchNamed(item.outlet)->isOn()) << item.outlet;
    EXPECT_EQ(step->definition().switches.size(), 11u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(step->optionLabel(i)->text(), "Chọn trong danh sách");
    EXPECT_EQ(step->constraintNamed("heightContainerStep1ContentView")->constant(), 550);
    EXPECT_EQ(pressNext(*step), "Vui lòng chọn giá trị cho Vỏ container!");
    for (size_t i = 0; i < 3; ++i) step->optionFieldSaved(i, OptionList{std::make_shared<KeyValueModel>("1", "Tốt")});
    fillSlots(*step, {0, 1});
    EXPECT_EQ(pressNext(*step), "Vui lòng cập nhật các ảnh cần thiết");
    EXPECT_TRUE(step->record()->list("cst1_vocontainer").empty()) << "a refused next saves nothing";
}

// ==== Step 2 ========================================================================

TEST_F(ContainerStepsTest, TheSecondStepTestsItsOptionsBeforeTheTemperature) {
    auto step = showStep<ContainerStep2ViewController>();
    ASSERT_TRUE(step);
    EXPECT_EQ(pressNext(*step), "Vui lòng chọn giá trị cho Trạng thái camera!");
    for (size_t i = 0; i < 3; ++i) step->optionFieldSaved(i, OptionList{std::make_shared<KeyValueModel>("1", "Tốt")});
    struct Case {
        std::string typed;
        std::string shown;
        std::string message;
    };
    const Case cases[] = {{"", "", "Vui lòng nhập giá trị cho Nhiệt độ container!"},
                          {"12.", "12.", "Vui lòng nhập giá trị hợp lệ cho Nhiệt độ container!"},
                          {"12,5", "12.5", "Vui lòng cập nhật các ảnh cần thiết"},
                          {"-3", "-3", "Vui lòng cập nhật các ảnh cần thiết"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type("nhietDoContainerTxt", c.typed);
        EXPECT_EQ(step->fieldNamed("nhietDoContainerTxt")->text(), c.shown);
        EXPECT_EQ(pressNext(*step), c.message);
    }
}

// ==== Step 3 ========================================================================

TEST_F(ContainerStepsTest, TheThirdStepChecksSourceABeforeSourceB) {
    auto step = showStep<ContainerStep3ViewController>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->constraintNamed("heightContainerStep3ContentView")->constant(), 830);
    EXPECT_EQ(pressNext(*step), "Vui lòng chọn giá trị cho Chủng loại nguồn (nguồn A)!");
    step->optionFieldSaved(0, OptionList{std::make_shared<KeyValueModel>("1", "Emerson")});
    step->optionFieldSaved(1, OptionList{std::make_shared<KeyValueModel>("2", "Delta")});
    for (const std::string source : {"A", "B"}) {
        type("soLuongRectifier_Nguon" + source + "_Txt", "2,5");
        type("dienApDCTrenNguon_Nguon" + source + "_Txt", "53.5");
        type("dongTaiDC_Nguon" + source + "_Txt", "40");
        type("soLuongCBDuPhong_Nguon" + source + "_Txt", "2");
    }
    EXPECT_EQ(step->fieldNamed("soLuongRectifier_NguonA_Txt")->text(), "2.5");
    EXPECT_EQ(pressNext(*step), "Vui lòng nhập giá trị cho Alarm trên màn hình LCD (nguồn A)!");
    type("alarmTrenManHinhLCD_NguonA_Txt", "Mất AC");
    struct Case {
        std::string alarmB;
        std::string message;
    };
    const Case cases[] = {{"   ", "Vui lòng nhập giá trị hợp lệ cho Alarm trên màn hình LCD (nguồn B)!"},
                          {"5.", "Vui lòng nhập giá trị hợp lệ cho Alarm trên màn hình LCD (nguồn B)!"},
                          {"5,1", "Vui lòng cập nhật các ảnh cần thiết"},
                          {"Không", "Vui lòng cập nhật các ảnh cần thiết"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alarmB);
        type("alarmTrenManHinhLCD_NguonB_Txt", c.alarmB);
        EXPECT_EQ(pressNext(*step), c.message);
    }
    EXPECT_EQ(step->fieldNamed("alarmTrenManHinhLCD_NguonB_Txt")->text(), "Không");
    type("dongTaiDC_NguonB_Txt", "12.");
    EXPECT_EQ(pressNext(*step), "Vui lòng nhập giá trị hợp lệ cho Dòng tải DC (nguồn B)!");
}

// ==== Step 4 ========================================================================

TEST_F(ContainerStepsTest, TheFourthStepRefusesABlankReadingAndAsksForTheConditionBeforePhotos) {
    auto step = showStep<ContainerStep4ViewController>();
    ASSERT_TRUE(step);
    EXPECT_EQ(pressNext(*step), "Vui lòng nhập giá trị cho Công suất ổn áp!");
    type("congSuatOnApTxt", " ");
    EXPECT_EQ(pressNext(*step), "Vui lòng nhập giá trị hợp lệ cho Công suất ổn áp!");
    type("congSuatOnApTxt", "220,5");
    type("dienApTruocOnApTxt", "220");
    type("dienApSauOnApTxt", "221");
    type("dongDienTongTxt", "18");
    EXPECT_EQ(pressNext(*step), "Vui lòng chọn giá trị cho Tình trạng ổn áp!");
    step->optionFieldSaved(0, std::nullopt);
    EXPECT_EQ(step->optionHeight(0)->constant(), 40);
    EXPECT_EQ(pressNext(*step), "Vui lòng chọn giá trị cho Tình trạng ổn áp!");
}

// ==== Step 5 ========================================================================

TEST_F(ContainerStepsTest, TheFifthStepTestsTheDateFirstAndTheCalendarSetsIt) {
    auto step = showStep<ContainerStep5ViewController>();
    ASSERT_TRUE(step);
    type("dongTaiMayLanh1Txt", "6");
    EXPECT_EQ(pressNext(*step), "Vui lòng chọn ngày đối tác BTBD gần nhất!");

    step->chooseNgayDoiTacBTBDGanNhatBtn_touchUpInside();
    settle();
    auto calendar = std::dynamic_pointer_cast<TimeCalendarViewController>(PopupPresenter::topPopup());
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->view()->frame(), CGRectMake(0, 287, 375, 400));
    std::string today = CalendarManager::format(CalendarManager::now(), "%d/%m/%Y");
    ASSERT_TRUE(driver.tap(today));
    settle();
    EXPECT_EQ(PopupPresenter::topPopup(), nullptr);
    EXPECT_EQ(step->dateLabel()->text(), today);

    // A closing without a touch keeps the chosen date.
    step->openDateView();
    settle();
    ASSERT_TRUE(driver.tap("closeBtn"));
    settle();
    EXPECT_EQ(PopupPresenter::topPopup(), nullptr);
    EXPECT_EQ(step->dateLabel()->text(), today);
    EXPECT_EQ(pressNext(*step), "Vui lòng nhập giá trị cho Dòng tải máy lạnh 2!");
}

TEST_F(ContainerStepsTest, TheCalendarMarksTodayTurnsToANeighbouringDayAndStopsAYearAhead) {
    auto step = showStep<ContainerStep5ViewController>();
    ASSERT_TRUE(step);
    step->openDateView();
    settle();
    auto calendar = std::dynamic_pointer_cast<TimeCalendarViewController>(PopupPresenter::topPopup());
    ASSERT_TRUE(calendar);
    auto manager = calendar->calendar();
    auto content = calendar->calendarContentView();
    EXPECT_EQ(content->weekdayNames().front(), "T2");
    // Today is blue, and stays blue once chosen.
    auto findDay = [&](CalendarDate date) {
        for (const auto& day : content->dayViews())
            if (CalendarManager::isTheSameDay(day->date(), date)) return day;
        return std::shared_ptr<CalendarDayView>();
    };
    auto today = findDay(CalendarManager::now());
    ASSERT_TRUE(today);
    calendar->calendarDidTouchDayView(*manager, today);
    today = findDay(CalendarManager::now());
    EXPECT_FALSE(today->circleView()->isHidden());
    EXPECT_EQ(today->circleView()->backgroundColor(), UIColor::blueColor());

    // The last grey day belongs to the next month: it is reported and the
    // page turns to it.
    step->openDateView();
    settle();
    calendar = std::dynamic_pointer_cast<TimeCalendarViewController>(PopupPresenter::topPopup());
    manager = calendar->calendar();
    content = calendar->calendarContentView();
    auto grey = content->dayViews().back();
    ASSERT_TRUE(grey->isFromAnotherMonth());
    std::string greyText = grey->accessibilityLabel();
    ASSERT_TRUE(driver.tap(greyText));
    settle();
    EXPECT_EQ(step->dateLabel()->text(), greyText);
    EXPECT_TRUE(CalendarManager::isTheSameMonth(manager->date(), CalendarManager::addMonths(CalendarManager::now(), 1)));
    EXPECT_EQ(calendar->dateSelectedText(), greyText);

    // Pages reach 12 months ahead, not 13.
    auto fresh = std::make_shared<TimeCalendarViewController>();
    fresh->view();
    int turned = 0;
    while (turned < 20 && fresh->calendar()->loadNextPageWithAnimation()) ++turned;
    EXPECT_EQ(turned, 12);
    int back = 0;
    while (back < 30 && fresh->calendar()->loadPreviousPageWithAnimation()) ++back;
    EXPECT_EQ(back, 24);
}

TEST_F(ContainerStepsTest, TheOutdoorRowGrowsAfterASaveButNotOnRestore) {
    std::string longName(41, 'x');
    ShareData::instance()->containerProxy()->cst5Record()->setCst5_ttgn(
        EntryList{json{{"id", "1"}, {"name", longName}}});
    auto step = showStep<ContainerStep5ViewController>();
    ASSERT_TRUE(step);
    size_t outdoor = *step->optionIndex("chooseTinhTrangGianNongLbl");
    EXPECT_EQ(step->optionLabel(outdoor)->text(), longName);
    EXPECT_EQ(step->optionHeight(outdoor)->constant(), 40);
    step->optionFieldSaved(outdoor, OptionList{std::make_shared<KeyValueModel>("1", longName)});
    EXPECT_EQ(step->optionHeight(outdoor)->constant(), 60);
    step->optionFieldSaved(outdoor, OptionList{std::make_shared<KeyValueModel>("1", std::string(40, 'x'))});
    EXPECT_EQ(step->optionHeight(outdoor)->constant(), 40);
}

// ==== Saving and restoring, one table per step ======================================

struct StepRoundTrip {
    std::string nib;
    std::vector<std::pair<std::string, std::string>> fields;  // outlet, typed
    std::vector<std::string> options;                         // record fields
    std::string nextNib;
};

TEST_F(ContainerStepsTest, EachControlIsSavedIntoItsRecordFieldAndShownAgainFromIt) {
    const std::vector<StepRoundTrip> steps = {
        {"ContainerStep1ViewController", {{"ghiChuTxt", "Ghi chú 1"}},
         {"cst1_vocontainer", "cst1_bdcontainer", "cst1_tnt"}, "ContainerStep2ViewController"},
        {"ContainerStep2ViewController", {{"nhietDoContainerTxt", "27.5"}, {"ghiChuTxt", "Ghi chú 2"}},
         {"cst2_ttcamera", "cst2_vcontainer", "cst2_scontainer"}, "ContainerStep3ViewController"},
        {"ContainerStep3ViewController",
         {{"soLuongRectifier_NguonA_Txt", "4"}, {"dienApDCTrenNguon_NguonA_Txt", "53.5"},
          {"dongTaiDC_NguonA_Txt", "42"}, {"soLuongCBDuPhong_NguonA_Txt", "2"},
          {"alarmTrenManHinhLCD_NguonA_Txt", "Không"}, {"soLuongRectifier_NguonB_Txt", "3"},
          {"dienApDCTrenNguon_NguonB_Txt", "53"}, {"dongTaiDC_NguonB_Txt", "38"},
          {"soLuongCBDuPhong_NguonB_Txt", "1"}, {"alarmTrenManHinhLCD_NguonB_Txt", "Mất AC"}},
         {"cst3_cln_nA", "cst3_cln_nB"}, "ContainerStep4ViewController"},
        {"ContainerStep4ViewController",
         {{"congSuatOnApTxt", "10"}, {"dienApTruocOnApTxt", "220"}, {"dienApSauOnApTxt", "221.5"},
          {"dongDienTongTxt", "18"}},
         {"cst4_ttoa"}, "ContainerStep5ViewController"},
        {"ContainerStep5ViewController", {{"dongTaiMayLanh1Txt", "6.5"}, {"dongTaiMayLanh2Txt", "6"}},
         {"cst5_csml", "cst5_ttgl", "cst5_ttgn"}, "ContainerStep6ViewController"},
    };
    // A stand-in for step 6, so that step 5's next has a screen to push.
    ScreenFactory::registerNib("ContainerStep6ViewController", [] {
        auto screen = std::make_shared<UIViewController>();
        return screen;
    });
    for (const auto& c : steps) {
        SCOPED_TRACE(c.nib);
        ShareData::instance()->containerProxy()->clearAllData();
        auto step = std::dynamic_pointer_cast<ContainerStepViewController>(ScreenFactory::loadNib(c.nib));
        ASSERT_TRUE(step);
        navigation = UINavigationController::create(step);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        // Every switch on except the first.
        const auto& switches = step->definition().switches;
        for (size_t i = 0; i < switches.size(); ++i) step->switchNamed(switches[i].outlet)->setOn(i != 0);
        for (const auto& [outlet, text] : c.fields) type(outlet, text);
        for (size_t i = 0; i < c.options.size(); ++i)
            step->optionFieldSaved(i, OptionList{std::make_shared<KeyValueModel>(std::to_string(i + 5), "Tên " + c.options[i])});
        if (step->dateLabel()) step->closePopupTimeCalendar(std::string("05/03/2021"));
        fillSlots(*step, {0, 1, 2});
        EXPECT_EQ(pressNext(*step), "");
        auto next = navigation->topViewController();
        if (c.nextNib != "ContainerStep6ViewController") {
            EXPECT_EQ(next->screenName(), c.nextNib);
        }
        EXPECT_EQ(next, step->nextScreen());
        // Back and next again: the same next screen.
        navigation->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(pressNext(*step), "");
        EXPECT_EQ(navigation->topViewController(), next);

        auto record = step->record();
        for (size_t i = 0; i < switches.size(); ++i)
            EXPECT_EQ(record->text(switches[i].field), i == 0 ? "0" : "1") << switches[i].field;
        for (const auto& [outlet, text] : c.fields) {
            std::string field;
            for (const auto& f : step->definition().fields)
                if (f.outlet == outlet) field = f.field;
            if (outlet == "ghiChuTxt") field = ChecklistKinds::container().steps[size_t(step->definition().step - 1)].noteField;
            EXPECT_EQ(record->text(field), text) << outlet;
        }
        for (size_t i = 0; i < c.options.size(); ++i) {
            auto options = BaseContainerViewController::parseSelectedOptionList(record->list(c.options[i]));
            ASSERT_EQ(options.size(), 1u) << c.options[i];
            EXPECT_EQ(options[0]->Key(), std::to_string(i + 5));
        }
        if (step->dateLabel()) {
            EXPECT_EQ(record->text("cst5_ndtBTBD_gn"), "05/03/2021");
        }
        EXPECT_EQ(record->urlImage().size(), 3u);

        // A new screen shows the record again.
        auto again = std::dynamic_pointer_cast<ContainerStepViewController>(ScreenFactory::loadNib(c.nib));
        navigation = UINavigationController::create(again);
        window->setRootViewController(navigation);
        settle();
        for (size_t i = 0; i < switches.size(); ++i) EXPECT_EQ(again->switchNamed(switches[i].outlet)->isOn(), i != 0);
        for (const auto& [outlet, text] : c.fields) {
            auto field = outlet == "ghiChuTxt" ? again->txt_note() : again->fieldNamed(outlet);
            EXPECT_EQ(field->text(), text) << outlet;
        }
        for (size_t i = 0; i < c.options.size(); ++i) {
            EXPECT_EQ(again->optionLabel(i)->text(), "Tên " + c.options[i]);
            ASSERT_TRUE(again->selectedOptions(i));
            EXPECT_EQ(again->selectedOptions(i)->at(0)->Key(), std::to_string(i + 5));
        }
        if (again->dateLabel()) {
            EXPECT_EQ(again->dateLabel()->text(), "05/03/2021");
        }
    }
}

}  // namespace
