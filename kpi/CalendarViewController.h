// The date calendar of the KPI screens, shown in an action sheet: one month
// at a time within 12 months of today's month, the touched day reported as
// "dd-MM-yyyy" with the action type it was opened for.
//
// The ticket's own dates are checked here: a start date ("KPI_FROM_DATE")
// at most 7 whole days before now and not after the end date, an end date
// ("KPI_TO_DATE") not before the start date; a refused day shows its
// message and the calendar stays open. The filter's kinds are reported at
// once. The calendar never closes itself: the delegate dismisses the sheet.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kpi/BaseKPIUserController.h"
#include "kpi/CalendarDelegate.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/UIKit.h"

class CalendarViewController : public UIViewController, public ::CalendarDelegate {
public:
    static constexpr const char* kNibName = "CalendarViewController";
    static constexpr const char* kStartTooEarly = "Ngày bắt đầu không được trễ hơn 7 ngày so với ngày hiện tại.";
    static constexpr const char* kStartAfterEnd = "Ngày bắt đầu phải nhỏ hơn hoặc bằng Ngày kết thúc";
    static constexpr const char* kEndBeforeStart = "Ngày kết thúc phải lớn hơn hoặc bằng ngày bắt đầu.";
    static constexpr long long kStartDayLimit = 7;
    static constexpr int kPagingMonths = 12;
    static constexpr CGFloat kWeekHeight = 85;
    static constexpr CGFloat kMonthHeight = 300;

    CalendarViewController();
    std::string screenName() const override { return kNibName; }

    // A "dd-MM-yyyy" text as a day; nothing for any other text.
    static std::optional<CalendarDate> dateFromText(const std::string& text);
    // The day as "dd-MM-yyyy".
    static std::string textOfDate(CalendarDate date);

    // ---- Set by the opener ------------------------------------------------------
    void setDelegate(const std::shared_ptr<Kpi::CalendarDelegate>& delegate) { delegate_ = delegate; }
    const std::string& actionType() const { return actionType_; }
    void setActionType(const std::string& type) { actionType_ = type; }
    const std::optional<CalendarDate>& dateSelected() const { return dateSelected_; }
    void setDateSelected(std::optional<CalendarDate> date) { dateSelected_ = date; }
    const std::string& dateStringFromDate() const { return dateStringFromDate_; }
    void setDateStringFromDate(const std::string& text) { dateStringFromDate_ = text; }
    const std::string& dateStringTodate() const { return dateStringTodate_; }
    void setDateStringTodate(const std::string& text) { dateStringTodate_ = text; }

    // ---- The calendar ----------------------------------------------------------------
    std::shared_ptr<CalendarManager> calendar() const { return calendar_; }
    std::shared_ptr<CalendarMenuView> calendarMenuView() const { return calendarMenuView_; }
    std::shared_ptr<CalendarContentView> calendarContentView() const { return calendarContentView_; }
    std::shared_ptr<NSLayoutConstraint> calendarContentViewHeight() const { return calendarContentViewHeight_; }
    std::shared_ptr<UIButton> btnClose() const { return btnClose_; }
    CalendarDate todayDate() const { return todayDate_; }
    CalendarDate minDate() const { return minDate_; }
    CalendarDate maxDate() const { return maxDate_; }
    bool isWeekMode() const { return weekMode_; }

    void loadView() override;
    void viewDidLoad() override;

    // ---- The month view's questions ---------------------------------------------------
    void calendarPrepareDayView(CalendarManager& calendar, const std::shared_ptr<CalendarDayView>& dayView) override;
    bool calendarCanDisplayPageWithDate(CalendarManager& calendar, CalendarDate date) override;
    void calendarDidTouchDayView(CalendarManager& calendar, const std::shared_ptr<CalendarDayView>& dayView) override;
    void calendarDidLoadNextPage() {}
    void calendarDidLoadPreviousPage() {}

    // Reports the day to the delegate.
    void closePopupCalendarWithDateSelectedString(const std::string& dateSelectedString);
    void closeBtn_touchUpInside();
    void didGoTodayTouch();
    void didChangeModeTouch();

private:
    // The day's checks for the action type; a refusal shows its message.
    bool acceptsDay(const std::string& dayText);
    void refuse(const std::string& message);
    // In week view only the week of the chosen day (else today) shows.
    void applyWeekView();

    std::weak_ptr<Kpi::CalendarDelegate> delegate_;
    std::string actionType_;
    std::optional<CalendarDate> dateSelected_;
    std::string dateStringFromDate_;
    std::string dateStringTodate_;
    std::shared_ptr<CalendarManager> calendar_;
    std::shared_ptr<CalendarMenuView> calendarMenuView_;
    std::shared_ptr<CalendarContentView> calendarContentView_;
    std::shared_ptr<NSLayoutConstraint> calendarContentViewHeight_;
    std::shared_ptr<UIButton> btnClose_;
    std::shared_ptr<UIButton> btnToday_;
    std::shared_ptr<UIButton> btnMode_;
    CalendarDate todayDate_{};
    CalendarDate minDate_{};
    CalendarDate maxDate_{};
    bool weekMode_ = false;
};
