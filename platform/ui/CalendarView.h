// The calendar view of the simulated UI toolkit: a month calendar made of a
// manager, a month title bar and a paged month view.
//
// The manager holds the calendar's rules (the first weekday of a week, date
// tests, month arithmetic, all in the device's time zone) and the current
// date, whose month is the page shown. The month view shows that page as six
// weeks of day views, starting on the first weekday, with the days of the
// neighbouring months around the month itself. A reload prepares every day
// view again: each gets its date and a plain look (no circle, a hidden dot,
// black number, light grey for a neighbouring month's day), then the
// delegate may give it its own look. A touch on a day view goes to the
// delegate. Turning a page asks the delegate whether the page's date may be
// shown; a page it refuses is not shown. The calendar always shows months.
//
// Each day view's accessibility label is its date "dd/MM/yyyy", so the
// driver and the console find a day by its date.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

using CalendarDate = std::chrono::system_clock::time_point;

class CalendarManager;

// One day of the month view: its date, a circle drawn behind the number, a
// small dot and the number label.
class CalendarDayView : public UIView {
public:
    CalendarDayView();
    CalendarDate date() const { return date_; }
    void setDate(CalendarDate date);
    // A day of the month before or after the page's month.
    bool isFromAnotherMonth() const { return fromAnotherMonth_; }
    void setIsFromAnotherMonth(bool other) { fromAnotherMonth_ = other; }
    std::shared_ptr<UIView> circleView() const { return circleView_; }
    std::shared_ptr<UIView> dotView() const { return dotView_; }
    std::shared_ptr<UILabel> textLabel() const { return textLabel_; }
    std::string className() const override { return "CalendarDayView"; }

private:
    friend class CalendarManager;
    CalendarDate date_{};
    bool fromAnotherMonth_ = false;
    std::shared_ptr<UIView> circleView_;
    std::shared_ptr<UIView> dotView_;
    std::shared_ptr<UILabel> textLabel_;
    std::weak_ptr<CalendarManager> manager_;
};

// The title bar: the shown month as "Tháng M năm YYYY".
class CalendarMenuView : public UIView {
public:
    CalendarMenuView();
    std::shared_ptr<UILabel> titleLabel() const { return titleLabel_; }
    std::string className() const override { return "CalendarMenuView"; }

private:
    std::shared_ptr<UILabel> titleLabel_;
};

// The paged month view: the weekday names and six weeks of day views.
class CalendarContentView : public UIView {
public:
    CalendarContentView();
    const std::vector<std::shared_ptr<CalendarDayView>>& dayViews() const { return dayViews_; }
    // "T2" … "CN" from the first weekday on.
    const std::vector<std::string>& weekdayNames() const { return weekdayNames_; }
    // The first day of the shown month.
    CalendarDate pageDate() const { return pageDate_; }
    std::string className() const override { return "CalendarContentView"; }

private:
    friend class CalendarManager;
    std::vector<std::shared_ptr<CalendarDayView>> dayViews_;
    std::vector<std::string> weekdayNames_;
    CalendarDate pageDate_{};
};

// What the calendar asks of its owner; every question is optional.
class CalendarDelegate {
public:
    virtual ~CalendarDelegate() = default;
    // A day view was prepared with its date and plain look.
    virtual void calendarPrepareDayView(CalendarManager&, const std::shared_ptr<CalendarDayView>&) {}
    // The user touched a day view.
    virtual void calendarDidTouchDayView(CalendarManager&, const std::shared_ptr<CalendarDayView>&) {}
    // May the page of this date be shown?
    virtual bool calendarCanDisplayPageWithDate(CalendarManager&, CalendarDate) { return true; }
};

class CalendarManager : public std::enable_shared_from_this<CalendarManager> {
public:
    static constexpr int kWeeksShown = 6;
    static constexpr double kPageAnimationDuration = 0.3;

    CalendarManager() = default;

    // ---- The calendar --------------------------------------------------------
    // 1 Sunday … 7 Saturday; weeks begin on Sunday until set.
    int firstWeekday() const { return firstWeekday_; }
    void setFirstWeekday(int weekday);

    // ---- Date tests and arithmetic, in the device's time zone ----------------
    static bool isTheSameDay(CalendarDate a, CalendarDate b);
    static bool isTheSameMonth(CalendarDate a, CalendarDate b);
    // from ≤ date ≤ to.
    static bool isDateInRange(CalendarDate date, CalendarDate from, CalendarDate to);
    // The date moved by whole months; a day past the target month's end
    // becomes its last day (31 January + 1 month is 28 or 29 February).
    static CalendarDate addMonths(CalendarDate date, int months);
    // Midnight starting the date's day, and the first day of its month.
    static CalendarDate startOfDay(CalendarDate date);
    static CalendarDate firstDayOfMonth(CalendarDate date);
    // A date from its parts (month 1–12) at midnight.
    static CalendarDate dateFromParts(int year, int month, int day);
    // The date's text with strftime directives ("%d/%m/%Y").
    static std::string format(CalendarDate date, const char* pattern);
    // Now, by the device's clock.
    static CalendarDate now();

    // ---- Views and delegate --------------------------------------------------
    void setMenuView(const std::shared_ptr<CalendarMenuView>& menu);
    void setContentView(const std::shared_ptr<CalendarContentView>& content);
    std::shared_ptr<CalendarMenuView> menuView() const { return menuView_.lock(); }
    std::shared_ptr<CalendarContentView> contentView() const { return contentView_.lock(); }
    void setDelegate(const std::shared_ptr<CalendarDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<CalendarDelegate> delegate() const { return delegate_.lock(); }

    // ---- Page ------------------------------------------------------------------
    // The current date; its month is the page shown. Setting it reloads.
    CalendarDate date() const { return date_; }
    void setDate(CalendarDate date);
    // Prepares every day view of the page again.
    void reload();
    // Turns to the next or previous month when the delegate lets its page
    // be shown; returns whether it turned.
    bool loadNextPageWithAnimation();
    bool loadPreviousPageWithAnimation();
    // The calendar shows whole months only.
    bool isMonthMode() const { return true; }

    // A touch on a day view of this calendar (the day views' tap).
    void touchDayView(const std::shared_ptr<CalendarDayView>& dayView);

private:
    bool turnPage(int months);
    int firstWeekday_ = 1;
    CalendarDate date_{};
    bool hasDate_ = false;
    std::weak_ptr<CalendarMenuView> menuView_;
    std::weak_ptr<CalendarContentView> contentView_;
    std::weak_ptr<CalendarDelegate> delegate_;
};
