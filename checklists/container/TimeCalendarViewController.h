// The date popup of the container wizard (nib "TimeCalendarViewController"):
// a month calendar whose weeks begin on Monday, paging from the month 12
// months before the current one to the month 12 months after it. Touching a
// day chooses it and reports it at once as "dd/MM/yyyy" (device time zone);
// a day of a neighbouring month also turns the page towards it. The close
// button reports the chosen text, which is nothing before any touch. Today
// is circled blue (even when chosen), the chosen day red; no dot is shown.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/CalendarView.h"
#include "platform/ui/UIKit.h"

// What the popup reports; both messages are optional.
class TimeCalendarDelegate {
public:
    virtual ~TimeCalendarDelegate() = default;
    virtual void closePopupTimeCalendar(std::optional<std::string> date) { (void)date; }
    // Sent instead of the one-argument message when the popup has an action
    // type, to a delegate that answers it (respondsToActionType).
    virtual void closePopupTimeCalendar(std::optional<std::string> date, const std::string& actionType) {
        (void)date;
        (void)actionType;
    }
    virtual bool respondsToActionType() const { return false; }
};

class TimeCalendarViewController : public UIViewController, public CalendarDelegate {
public:
    static constexpr const char* kNibName = "TimeCalendarViewController";
    static constexpr int kMonthsEitherSide = 12;

    TimeCalendarViewController() = default;
    std::string screenName() const override { return kNibName; }

    std::shared_ptr<TimeCalendarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TimeCalendarDelegate>& delegate) { delegate_ = delegate; }
    const std::optional<std::string>& actionType() const { return actionType_; }
    void setActionType(std::optional<std::string> actionType) { actionType_ = std::move(actionType); }

    std::shared_ptr<CalendarManager> calendar() const { return calendar_; }
    std::shared_ptr<CalendarMenuView> calendarMenuView() const { return calendarMenuView_.lock(); }
    std::shared_ptr<CalendarContentView> calendarContentView() const { return calendarContentView_.lock(); }
    CalendarDate todayDate() const { return todayDate_; }
    CalendarDate minDate() const { return minDate_; }
    CalendarDate maxDate() const { return maxDate_; }
    const std::optional<CalendarDate>& dateSelected() const { return dateSelected_; }
    const std::optional<std::string>& dateSelectedText() const { return dateSelectedText_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void createMinAndMaxDate();
    void closeBtn_touchUpInside();
    void didGoTodayTouch();

    // ---- The calendar's questions -------------------------------------------------
    void calendarPrepareDayView(CalendarManager& manager, const std::shared_ptr<CalendarDayView>& dayView) override;
    void calendarDidTouchDayView(CalendarManager& manager, const std::shared_ptr<CalendarDayView>& dayView) override;
    bool calendarCanDisplayPageWithDate(CalendarManager& manager, CalendarDate date) override;

private:
    void report();

    std::weak_ptr<TimeCalendarDelegate> delegate_;
    std::optional<std::string> actionType_;
    std::shared_ptr<CalendarManager> calendar_;
    // Layout outlets, owned by the view.
    std::weak_ptr<CalendarMenuView> calendarMenuView_;
    std::weak_ptr<CalendarContentView> calendarContentView_;
    CalendarDate todayDate_{};
    CalendarDate minDate_{};
    CalendarDate maxDate_{};
    std::optional<CalendarDate> dateSelected_;
    std::optional<std::string> dateSelectedText_;
};
