// The calendar view: its date rules, the page it lays out, page turns the
// delegate may refuse, touches on day views and the console's picture of a
// page.
#include <gtest/gtest.h>

#include "platform/ui/CalendarView.h"
#include "tests/platform/ui/UIKitTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Checks the calendar manager's date rules directly, and its pages through a screen shown in a
// window. The screen ties a manager to its menu, content view and a recording delegate, then opens
// on 15 March 2021, the starting point of the page tests. Taps and page turns go through the
// manager to the delegate, whose record, chosen day and allowed range the tests read or change.
// Dates are compared as day/month/year text, so a failure prints a readable day and the time of
// day plays no part.
CalendarDate calendarDay(int year, int month, int dayOfMonth) { return CalendarManager::dateFromParts(year, month, dayOfMonth); }

std::string calendarText(CalendarDate date) { return CalendarManager::format(date, "%d/%m/%Y"); }

// A delegate that records touches, circles the chosen day red and refuses
// pages outside a range.
class RecordingCalendarDelegate : public CalendarDelegate {
public:
    std::vector<std::string> touched;
    std::optional<CalendarDate> chosen;
    CalendarDate earliest = calendarDay(2000, 1, 1), latest = calendarDay(2100, 1, 1);
    // Shows the circle only on the chosen day's view and leaves the other views as they come.
    // Until a day has been touched, chosen is empty and no view is changed.
    void calendarPrepareDayView(CalendarManager&, const std::shared_ptr<CalendarDayView>& view) override {
        if (chosen && CalendarManager::isTheSameDay(*chosen, view->date())) {
            view->circleView()->setHidden(false);
            view->circleView()->setBackgroundColor(UIColor::redColor());
        }
    }
    // The chosen day is stored before the reload, because the day views prepared by that reload
    // look it up to decide which one gets the circle.
    void calendarDidTouchDayView(CalendarManager& manager, const std::shared_ptr<CalendarDayView>& view) override {
        touched.push_back(calendarText(view->date()));
        chosen = view->date();
        manager.reload();
    }
    // Both ends of the range count as allowed, so a page whose date equals earliest or latest can
    // still be shown.
    bool calendarCanDisplayPageWithDate(CalendarManager&, CalendarDate date) override {
        return CalendarManager::isDateInRange(date, earliest, latest);
    }
};

class CalendarScreen : public UIViewController {
public:
    std::shared_ptr<CalendarManager> manager = std::make_shared<CalendarManager>();
    std::shared_ptr<CalendarMenuView> menu = std::make_shared<CalendarMenuView>();
    std::shared_ptr<CalendarContentView> content = std::make_shared<CalendarContentView>();
    std::shared_ptr<RecordingCalendarDelegate> delegate = std::make_shared<RecordingCalendarDelegate>();
    // Weeks are set to start on Monday, which is weekday 2 as Sunday is 1. The date comes last,
    // once the views and the delegate it concerns are in place. The outlet name is what the
    // console prints in the page's heading.
    void viewDidLoad() override {
        content->setOutletName("calendarContentView");
        view()->addSubview(menu);
        view()->addSubview(content);
        manager->setFirstWeekday(2);
        manager->setMenuView(menu);
        manager->setContentView(content);
        manager->setDelegate(delegate);
        manager->setDate(calendarDay(2021, 3, 15));
    }
    std::string screenName() const override { return "CalendarScreen"; }
};



TEST(CalendarView, DateTestsAndMonthArithmeticKeepToTheCalendar) {
    EXPECT_EQ(calendarText(calendarDay(2021, 3, 5)), "05/03/2021");
    // Twenty-three hours later is still the same day: the time of day is ignored.
    EXPECT_TRUE(CalendarManager::isTheSameDay(calendarDay(2021, 3, 5) + std::chrono::hours(23), calendarDay(2021, 3, 5)));
    EXPECT_FALSE(CalendarManager::isTheSameDay(calendarDay(2021, 3, 5), calendarDay(2021, 3, 6)));
    EXPECT_TRUE(CalendarManager::isTheSameMonth(calendarDay(2021, 3, 1), calendarDay(2021, 3, 31)));
    // The same month number in another year is a different month.
    EXPECT_FALSE(CalendarManager::isTheSameMonth(calendarDay(2021, 3, 1), calendarDay(2020, 3, 1)));
    // A range that starts and ends on one day holds that day but not the next, so both ends are
    // inclusive.
    EXPECT_TRUE(CalendarManager::isDateInRange(calendarDay(2021, 3, 1), calendarDay(2021, 3, 1), calendarDay(2021, 3, 1)));
    EXPECT_FALSE(CalendarManager::isDateInRange(calendarDay(2021, 3, 2), calendarDay(2021, 3, 1), calendarDay(2021, 3, 1)));
    struct Case {
        CalendarDate from;
        int months;
        std::string expected;
    };
    // A day the target month lacks becomes that month's last day: 31 January plus one month gives
    // 28 February in 2021 and 29 in the leap year 2020. Going back from January lands in the
    // previous year. From 30 November 2021, fourteen months are a year to November 2022 and two
    // more to 30 January 2023.
    const Case cases[] = {{calendarDay(2021, 1, 31), 1, "28/02/2021"}, {calendarDay(2020, 1, 31), 1, "29/02/2020"},
                          {calendarDay(2021, 3, 15), -12, "15/03/2020"}, {calendarDay(2021, 1, 10), -1, "10/12/2020"},
                          {calendarDay(2021, 11, 30), 14, "30/01/2023"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(calendarText(CalendarManager::addMonths(c.from, c.months)), c.expected);
    }
}

TEST(CalendarView, APageShowsSixWeeksFromTheFirstWeekdayWithTheNeighbouringMonthsInGrey) {
    auto screen = std::make_shared<CalendarScreen>();
    showInWindow(screen);
    const auto& days = screen->content->dayViews();
    // Six weeks of seven days; the fixed indices below rely on this count, so a wrong one stops
    // the test here.
    ASSERT_EQ(days.size(), 42u);
    // 1 March 2021 is a Monday: the page starts on it with weeks from Monday.
    EXPECT_EQ(days[0]->accessibilityLabel(), "01/03/2021");
    EXPECT_FALSE(days[0]->isFromAnotherMonth());
    // Index 30 is 31 March, so index 41 is eleven days later, 11 April.
    EXPECT_EQ(days[41]->accessibilityLabel(), "11/04/2021");
    EXPECT_TRUE(days[41]->isFromAnotherMonth());
    EXPECT_EQ(days[41]->textLabel()->textColor(), UIColor::lightGrayColor());
    EXPECT_EQ(days[4]->textLabel()->text(), "5");
    EXPECT_EQ(screen->menu->titleLabel()->text(), "Tháng 3 năm 2021");
    EXPECT_EQ(screen->content->weekdayNames().front(), "T2");

    // With weeks from Sunday the page starts on 28 February.
    screen->manager->setFirstWeekday(1);
    // Changing the first weekday lays the page out again by itself, with no reload call here.
    EXPECT_EQ(days[0]->accessibilityLabel(), "28/02/2021");
    EXPECT_TRUE(days[0]->isFromAnotherMonth());
}

TEST(CalendarView, PagesTurnOnlyWhereTheDelegateLetsThem) {
    auto screen = std::make_shared<CalendarScreen>();
    showInWindow(screen);
    // The range is narrowed after the screen has loaded. The delegate is asked about the 15th of
    // the target month, not its first day: 15 April and 15 February sit exactly on the limits and
    // pass, while 15 May and 15 January are refused.
    screen->delegate->earliest = calendarDay(2021, 2, 15);
    screen->delegate->latest = calendarDay(2021, 4, 15);
    EXPECT_TRUE(screen->manager->loadNextPageWithAnimation());
    EXPECT_EQ(calendarText(screen->manager->date()), "15/04/2021");
    EXPECT_FALSE(screen->manager->loadNextPageWithAnimation());
    // A refused turn leaves the date where it was.
    EXPECT_EQ(calendarText(screen->manager->date()), "15/04/2021");
    EXPECT_TRUE(screen->manager->loadPreviousPageWithAnimation());
    EXPECT_TRUE(screen->manager->loadPreviousPageWithAnimation());
    // The page's own date is the first of its month, although the manager moves by the 15th.
    EXPECT_EQ(calendarText(screen->content->pageDate()), "01/02/2021");
    EXPECT_FALSE(screen->manager->loadPreviousPageWithAnimation());
}

TEST(CalendarView, ATapOnADayReachesTheDelegateAndTheConsoleShowsTheMarks) {
    auto screen = std::make_shared<CalendarScreen>();
    showInWindow(screen);
    UIDriver driver;
    ASSERT_TRUE(driver.tap("05/03/2021").ok);
    ASSERT_EQ(screen->delegate->touched, std::vector<std::string>{"05/03/2021"});
    // 2 April is one of the grey days on the March page. Touching it reports the day but does not
    // turn the page, as the heading below still reads 03/2021.
    ASSERT_TRUE(driver.tap("02/04/2021").ok);
    EXPECT_EQ(screen->delegate->touched.back(), "02/04/2021");

    std::string shown = driver.renderScreen();
    EXPECT_NE(shown.find("calendar 'calendarContentView': 03/2021"), std::string::npos) << shown;
    EXPECT_NE(shown.find("    T2   T3   T4   T5   T6   T7   CN"), std::string::npos) << shown;
    // The fifth week runs from Monday 29 March to Friday 2 April. A tilde marks a day of another
    // month and brackets mark the circled day; on 2 April, which is both, the brackets take the
    // tilde's place.
    EXPECT_NE(shown.find("   29   30   31   ~1  (2)"), std::string::npos) << shown;
}

}  // namespace
