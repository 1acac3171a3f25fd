// The date calendar of the KPI screens: its checks and its pages.
#include "kpi/CalendarViewController.h"
#include "plotting/InfoViewViewController.h"
#include "tests/kpi/KpiTestSupport.h"

namespace {

// Stands in for the screen behind the calendar and records each date with its action type. The
// overload taking an interval stores nothing, so closing without a choice never appears in the
// list.
class KpiCalendarReport : public Kpi::CalendarDelegate {
public:
    void closePopupCalendar(NSTimeInterval) override {}
    void closePopupCalendar(const std::string& dateString, const std::string& actionType) override {
        reported.emplace_back(dateString, actionType);
    }
    std::vector<std::pair<std::string, std::string>> reported;
};

class KpiCalendarTest : public KpiTest {
protected:
    // Makes a new report on each call, so counts start from zero for each calendar. The other
    // end's date goes into the field the calendar reads for that type, as the base screen does it:
    // the "from date" field for KPI_FROM_DATE, the "to date" field otherwise. Everything is set
    // before the sheet is shown.
    std::shared_ptr<CalendarViewController> open(const std::string& type, const std::string& otherEnd) {
        report = std::make_shared<KpiCalendarReport>();
        auto calendar = std::make_shared<CalendarViewController>();
        calendar->setDelegate(report);
        calendar->setActionType(type);
        if (type == "KPI_FROM_DATE")
            calendar->setDateStringFromDate(otherEnd);
        else
            calendar->setDateStringTodate(otherEnd);
        auto host = std::make_shared<UIViewController>();
        show(host);
        InfoViewViewController::showInActionSheet(host, calendar, CGSizeMake(375, 392));
        settle();
        return calendar;
    }

    // Touches the day `days` days from today, on the page it shows.
    void touch(const std::shared_ptr<CalendarViewController>& calendar, CalendarDate day) {
        // The first turn searches the page on show. If the day is not there, setDate moves to its
        // page and the second turn searches that. The day views are fetched again each turn
        // because the page has changed by then.
        for (int turn = 0; turn < 2; ++turn) {
            for (const auto& view : calendar->calendarContentView()->dayViews()) {
                if (CalendarManager::isTheSameDay(view->date(), day)) {
                    calendar->calendar()->touchDayView(view);
                    settle();
                    return;
                }
            }
            calendar->calendar()->setDate(day);
        }
        FAIL() << "no day view for " << CalendarViewController::textOfDate(day);
    }

    // The extra two hours keep the result inside the wanted day when the clocks change on the way:
    // an hour's shift gives 01:00 or 03:00 instead of slipping past midnight into the day before.
    static CalendarDate daysFromToday(int days) {
        return CalendarManager::startOfDay(CalendarManager::now()) + std::chrono::hours(24 * days) +
               std::chrono::hours(2);
    }
    static std::string text(int days) { return CalendarViewController::textOfDate(daysFromToday(days)); }

    std::shared_ptr<KpiCalendarReport> report;
};

}  // namespace

TEST_F(KpiCalendarTest, StartDateWithinSevenDaysAndNotAfterTheEnd) {
    struct Case {
        int day;           // from today
        int end;           // the end date, from today
        const char* refusal;  // nullptr: reported
    };
    // Two limits apply to a start date: no more than 7 days back, and not after the end date. Both
    // bounds are inclusive, as -7 and the row 0, 0 show. Day 3 with end 5 passes, so a start in
    // the future is allowed while the end is later still.
    std::vector<Case> cases = {
        {-7, 0, nullptr},
        {-8, 0, "Ngày bắt đầu không được trễ hơn 7 ngày so với ngày hiện tại."},
        {1, 0, "Ngày bắt đầu phải nhỏ hơn hoặc bằng Ngày kết thúc"},
        {0, 0, nullptr},
        {3, 5, nullptr},
    };
    for (const auto& c : cases) {
        auto calendar = open("KPI_FROM_DATE", text(c.end));
        touch(calendar, daysFromToday(c.day));
        if (c.refusal) {
            EXPECT_EQ(alertText(), std::string("Thông Báo / ") + c.refusal) << c.day;
            // A refused day must not reach the delegate; the alert is all that happens.
            EXPECT_TRUE(report->reported.empty());
            ASSERT_TRUE(driver.pressAlertButton("OK"));
        } else {
            ASSERT_EQ(report->reported.size(), 1u) << c.day;
            EXPECT_EQ(report->reported[0], std::make_pair(text(c.day), std::string("KPI_FROM_DATE")));
        }
        settle();
    }
}

TEST_F(KpiCalendarTest, EndDateNotBeforeTheStartAndFilterDatesUnchecked) {
    // For an end date the other end is the start, here today, so yesterday is refused and today
    // itself is accepted.
    auto calendar = open("KPI_TO_DATE", text(0));
    touch(calendar, daysFromToday(-1));
    EXPECT_EQ(alertText(), "Thông Báo / Ngày kết thúc phải lớn hơn hoặc bằng ngày bắt đầu.");
    ASSERT_TRUE(driver.pressAlertButton("OK"));
    touch(calendar, daysFromToday(0));
    ASSERT_EQ(report->reported.size(), 1u);
    for (const char* kind : {"KPI_FROM_DATE_FILTER", "KPI_TO_DATE_FILTER"}) {
        // The filter types skip both checks, so a day 40 days back is reported although a plain
        // start date would refuse it. The count is 1 again because open made a fresh report.
        auto filter = open(kind, "");
        touch(filter, daysFromToday(-40));
        ASSERT_EQ(report->reported.size(), 1u) << kind;
        EXPECT_EQ(report->reported[0].first, text(-40));
    }
}

TEST_F(KpiCalendarTest, GreyDayTurnsThePageAndPagingStopsTwelveMonthsAway) {
    auto calendar = open("KPI_FROM_DATE_FILTER", "");
    auto content = calendar->calendarContentView();
    EXPECT_TRUE(CalendarManager::isTheSameMonth(content->pageDate(), CalendarManager::now()));
    std::shared_ptr<CalendarDayView> grey;
    // Grey days of the previous month lie before the page date, so the date comparison leaves
    // those of the next month, of which the loop keeps the last.
    for (const auto& view : content->dayViews())
        if (view->isFromAnotherMonth() && view->date() > content->pageDate()) grey = view;
    ASSERT_NE(grey, nullptr);
    CalendarDate day = grey->date();
    calendar->calendar()->touchDayView(grey);
    settle();
    // Touching a grey day does two things: the page turns to that day's month and the day is
    // reported.
    EXPECT_TRUE(CalendarManager::isTheSameMonth(calendar->calendarContentView()->pageDate(), day));
    ASSERT_EQ(report->reported.size(), 1u);
    // The page already stands one month ahead after the grey touch, so 11 turns reach the limit of
    // 12. Going back from +12 to -12 takes 24. The bound of 30 ends the loop if paging never
    // stops.
    int turned = 0;
    while (calendar->calendar()->loadNextPageWithAnimation() && turned < 30) ++turned;
    EXPECT_EQ(turned, 11);
    turned = 0;
    while (calendar->calendar()->loadPreviousPageWithAnimation() && turned < 30) ++turned;
    EXPECT_EQ(turned, 24);
}

TEST_F(KpiCalendarTest, ModeSwitchSetsTheGridHeight) {
    auto calendar = open("KPI_FROM_DATE_FILTER", "");
    // The same call toggles both ways. Week view leaves 7 of the day views visible at a height of
    // 85, and the second call restores the month at 300.
    calendar->didChangeModeTouch();
    EXPECT_EQ(calendar->calendarContentViewHeight()->constant(), 85);
    size_t shown = 0;
    for (const auto& day : calendar->calendarContentView()->dayViews()) shown += day->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 7u);
    // A touch in week view only highlights the day.
    for (const auto& day : calendar->calendarContentView()->dayViews()) {
        // Hidden day views belong to the weeks not shown, so the first visible one is touched.
        if (day->isHidden()) continue;
        calendar->calendar()->touchDayView(day);
        break;
    }
    EXPECT_TRUE(report->reported.empty());
    calendar->didChangeModeTouch();
    EXPECT_EQ(calendar->calendarContentViewHeight()->constant(), 300);
}
