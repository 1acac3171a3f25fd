// The KPI screen base: overlay, back button, calendar sheet, loaders.
#include "foundation/registries/ShareData.h"
#include "kpi/BaseKPIUserController.h"
#include "kpi/CalendarViewController.h"
#include "tests/kpi/KpiTestSupport.h"

using nlohmann::json;

namespace {
// Each test builds its own screen, so overlay and alert state on it cannot carry over.
std::shared_ptr<BaseKPIUserController> kpiBaseScreen() {
    return std::make_shared<BaseKPIUserController>("KPIBaseTestScreen");
}
}  // namespace

TEST_F(KpiTest, OneStopEndsNestedOverlays) {
    auto screen = kpiBaseScreen();
    show(screen);
    screen->showLoading();
    screen->showLoading();
    // Overlays are not counted: after two starts a single stop clears both the screen's own HUD
    // and whatever is attached to its view. Counting would leave one behind here.
    screen->stopLoading();
    EXPECT_EQ(screen->HUD(), nullptr);
    EXPECT_TRUE(ProgressHUD::allHUDsForView(screen->view()).empty());
}

TEST_F(KpiTest, BackButtonOfModeOneAsksFirst) {
    auto screen = kpiBaseScreen();
    // The plain controller underneath gives the back button a screen to return to; whether the top
    // screen changed is then what tells cancelling from confirming.
    show({std::make_shared<UIViewController>(), screen});
    screen->navigationItem()->setLeftBarButtonItem(screen->leftMenuBarButtonItemBaseStep("1"));
    ASSERT_TRUE(driver.tapBackButton());
    settle();
    EXPECT_EQ(alertText(), "Thông Báo / Chưa lưu dữ liệu. Vẫn tiếp tục ?");
    // Cancelling must leave the screen in place with its back button still working, which the
    // second tap relies on.
    ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
    settle();
    EXPECT_EQ(topScreen(), screen);
    ASSERT_TRUE(driver.tapBackButton());
    settle();
    ASSERT_TRUE(driver.pressAlertButton("Đồng ý"));
    settle();
    EXPECT_NE(topScreen(), screen);
}

TEST_F(KpiTest, CalendarTakesTheOtherDateByItsActionType) {
    auto screen = kpiBaseScreen();
    show(screen);
    struct Case {
        const char* type;
        bool intoFromDate;
    };
    // The second argument is the date of the other end and the third the date already chosen. For
    // KPI_FROM_DATE, "18-05-2021" lands in dateStringFromDate and dateStringTodate stays empty;
    // the other two types do the reverse. "17-05-2021" becomes the selected day in each case.
    for (const auto& c : std::vector<Case>{{"KPI_FROM_DATE", true}, {"KPI_TO_DATE", false}, {"KPI_TO_DATE_FILTER", false}}) {
        screen->openDateView_KPIUserWithType(c.type, "18-05-2021", "17-05-2021");
        settle();
        auto sheet = std::dynamic_pointer_cast<UIAlertController>(screen->presentedViewController());
        ASSERT_NE(sheet, nullptr);
        auto calendar = std::dynamic_pointer_cast<CalendarViewController>(sheet->contentViewController());
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->actionType(), c.type);
        EXPECT_EQ(calendar->dateStringFromDate(), c.intoFromDate ? "18-05-2021" : "");
        EXPECT_EQ(calendar->dateStringTodate(), c.intoFromDate ? "" : "18-05-2021");
        ASSERT_TRUE(calendar->dateSelected().has_value());
        EXPECT_EQ(CalendarViewController::textOfDate(*calendar->dateSelected()), "17-05-2021");
        // The sheet has to be closed before the next row, which reads presentedViewController
        // again.
        ASSERT_TRUE(driver.pressAlertButton("Huỷ"));
        settle();
    }
}

TEST_F(KpiTest, TicketDetailWithoutTicketHandsTheMessageOnAndKeepsTheRegistry) {
    // The answer carries code "0" but no ticket, so the code alone must not count as success.
    backend.onGetPrefix(std::string(kpitest::kBase) + "KPI_GetTicketDetail", kpitest::answer(nullptr, "0", "Không thấy phiếu"));
    auto kept = ShareData::instance()->detailTickitModel();
    auto screen = kpiBaseScreen();
    show(screen);
    std::optional<std::string> error;
    // Tells a callback that never ran from one that ran with nullopt; error looks the same in both
    // cases.
    bool called = false;
    screen->getDetailTickitWithTickitID("3", [&](const std::optional<std::string>& text) {
        called = true;
        error = text;
    });
    waitForRequests(1);
    EXPECT_TRUE(called);
    EXPECT_EQ(error, std::optional<std::string>("Không thấy phiếu"));
    // Compares pointers: the registry must still hold the very same ticket object, not an empty
    // replacement.
    EXPECT_EQ(ShareData::instance()->detailTickitModel(), kept);
    EXPECT_EQ(screen->HUD(), nullptr);
}
