/*
 * Lets the user touch one day in a month view and hands it to the opener as text. The opener's
 * settings (action type, selected day, the other end of the range) are read when a day is touched
 * or painted. loadView builds the views and viewDidLoad binds them to the calendar manager, which
 * calls back here to paint cells, limit paging and pass on touches. In month mode a touched day
 * goes through acceptsDay and, if accepted, to the delegate; in week mode it is only marked. The
 * selected day steers both the painting of cells and the choice of the visible week.
 */
#include "kpi/CalendarViewController.h"

#include <chrono>

#include "foundation/helper/VeveHelper.h"
#include "foundation/utilities/DatetimeConvert.h"
#include "kpi/KpiLayout.h"

namespace {

NSTimeInterval calendarSecondsOf(CalendarDate date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

// The order check of two "dd-MM-yyyy" texts: the first not later than the
// second. A text that is no such date cannot be held against the other
// one, so the check passes.
bool calendarInOrder(const std::string& first, const std::string& second) {
    if (!CalendarViewController::dateFromText(first) || !CalendarViewController::dateFromText(second)) return true;
    // The callback writes to this local by reference, so it has to run before the comparison
    // returns. If it is not called, the starting value lets the pair pass.
    bool ordered = true;
    DatetimeConvert::compareDateWithfromDate(first, second, [&ordered](bool inOrder) { ordered = inOrder; });
    return ordered;
}

}  // namespace

CalendarViewController::CalendarViewController() : UIViewController(kNibName) {}

std::optional<CalendarDate> CalendarViewController::dateFromText(const std::string& text) {
    auto seconds = DatetimeConvert::dateFromString(text, "dd-MM-yyyy");
    if (!seconds) return std::nullopt;
    // The cast cuts the floating seconds to whole clock ticks, and startOfDay drops the time of
    // day, so texts of the same day give the same value.
    return CalendarManager::startOfDay(
        CalendarDate(std::chrono::duration_cast<CalendarDate::duration>(std::chrono::duration<double>(*seconds))));
}

std::string CalendarViewController::textOfDate(CalendarDate date) { return CalendarManager::format(date, "%d-%m-%Y"); }

void CalendarViewController::loadView() {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 392));
    root->setBackgroundColor(UIColor::whiteColor());
    calendarMenuView_ = std::make_shared<CalendarMenuView>();
    calendarMenuView_->setFrame(CGRectMake(0, 8, 375, 40));
    calendarMenuView_->setOutletName("calendarMenuView");
    root->addSubview(calendarMenuView_);
    calendarContentView_ = std::make_shared<CalendarContentView>();
    calendarContentView_->setFrame(CGRectMake(0, 50, 375, kMonthHeight));
    calendarContentView_->setOutletName("calendarContentView");
    root->addSubview(calendarContentView_);
    calendarContentViewHeight_ = KpiLayout::constraint(root, "calendarContentViewHeight", kMonthHeight);
    // The controller owns the buttons, so a strong pointer in their handlers would form a cycle
    // and keep the screen alive after it is closed.
    auto weak = std::weak_ptr<CalendarViewController>(sharedAs<CalendarViewController>());
    auto button = [&root, weak](const char* outlet, const char* title, CGRect frame,
                                void (CalendarViewController::*action)()) {
        auto made = KpiLayout::part<UIButton>(root, outlet, frame);
        made->setTitle(title);
        made->addTarget(
            [weak, action] {
                if (auto self = weak.lock()) ((*self).*action)();
            },
            UIControlEventTouchUpInside);
        return made;
    };
    btnToday_ = button("btnToday", "Hôm nay", CGRectMake(8, 356, 110, 30), &CalendarViewController::didGoTodayTouch);
    btnMode_ = button("btnMode", "Tuần / Tháng", CGRectMake(132, 356, 110, 30),
                      &CalendarViewController::didChangeModeTouch);
    btnClose_ = button("btnClose", "Đóng", CGRectMake(257, 356, 110, 30),
                       &CalendarViewController::closeBtn_touchUpInside);
    setView(root);
}

void CalendarViewController::viewDidLoad() {
    calendar_ = std::make_shared<CalendarManager>();
    // This is the month view's delegate from the global namespace, through which cells and touches
    // arrive. The chosen day leaves through the other one, Kpi::CalendarDelegate, held in
    // delegate_.
    calendar_->setDelegate(std::static_pointer_cast<::CalendarDelegate>(sharedAs<CalendarViewController>()));
    // Today and both limits are set before the manager gets its views and date, because the
    // callbacks for cells and pages read them.
    todayDate_ = CalendarManager::now();
    minDate_ = CalendarManager::addMonths(todayDate_, -kPagingMonths);
    maxDate_ = CalendarManager::addMonths(todayDate_, kPagingMonths);
    calendar_->setMenuView(calendarMenuView_);
    calendar_->setContentView(calendarContentView_);
    // Today's month, whichever day is selected.
    calendar_->setDate(todayDate_);
}

// ==== Day cells and pages ===============================================================

void CalendarViewController::calendarPrepareDayView(CalendarManager&, const std::shared_ptr<CalendarDayView>& dayView) {
    auto circle = dayView->circleView();
    auto number = dayView->textLabel();
    bool selected = dateSelected_ && CalendarManager::isTheSameDay(*dateSelected_, dayView->date());
    // Today is tested first, so its number stays red even when it is selected; selection then
    // shows only as the blue circle. Each branch sets the circle's visibility and the number's
    // colour again, which clears the mark of a day that is no longer selected.
    if (CalendarManager::isTheSameDay(todayDate_, dayView->date())) {
        circle->setHidden(false);
        circle->setBackgroundColor(selected ? UIColor::blueColor() : UIColor::clearColor());
        number->setTextColor(UIColor::redColor());
    } else if (selected) {
        circle->setHidden(false);
        circle->setBackgroundColor(UIColor::blueColor());
        number->setTextColor(UIColor::whiteColor());
    } else {
        circle->setHidden(true);
        number->setTextColor(dayView->isFromAnotherMonth() ? UIColor::lightGrayColor() : UIColor::blackColor());
    }
    dayView->dotView()->setHidden(true);
}

bool CalendarViewController::calendarCanDisplayPageWithDate(CalendarManager&, CalendarDate date) {
    // The lower limit is widened to the first of its month. With today at 15-03-2024, minDate_ is
    // 15-03-2023, and a page dated 01-03-2023 would otherwise fall outside the range.
    return CalendarManager::isDateInRange(date, CalendarManager::firstDayOfMonth(minDate_), maxDate_);
}

void CalendarViewController::calendarDidTouchDayView(CalendarManager& calendar,
                                                     const std::shared_ptr<CalendarDayView>& dayView) {
    CalendarDate day = dayView->date();
    // The day is marked before it is checked, so a day that acceptsDay refuses stays highlighted
    // while the calendar remains open.
    dateSelected_ = day;
    calendar.reload();
    if (weekMode_) {
        // The week view only highlights the day.
        applyWeekView();
        return;
    }
    // The grid also holds days of the neighbouring months. Touching 1 April on the March page
    // turns to the next page, and touching 28 February turns back.
    if (auto content = calendarContentView_; content && !CalendarManager::isTheSameMonth(content->pageDate(), day)) {
        if (content->pageDate() < day)
            calendar.loadNextPageWithAnimation();
        else
            calendar.loadPreviousPageWithAnimation();
    }
    std::string dayText = textOfDate(day);
    // Reporting comes last because the delegate may dismiss the sheet in answer to it.
    if (acceptsDay(dayText)) closePopupCalendarWithDateSelectedString(dayText);
}

bool CalendarViewController::acceptsDay(const std::string& dayText) {
    if (actionType_ == BaseKPIUserController::kFromDate) {
        auto day = dateFromText(dayText);
        // The text is parsed back to the start of its day, so the limit is measured from midnight
        // and not from whatever time the cell's date carries.
        if (day && !DatetimeConvert::compareDateWithfromDate(calendarSecondsOf(*day), kStartDayLimit)) {
            refuse(kStartTooEarly);
            return false;
        }
        // When a start date is picked, dateStringFromDate_ holds the end date despite its name.
        // With "04-03-2024" there, "05-03-2024" is refused and "04-03-2024" passes. An empty or
        // unreadable end date refuses nothing.
        if (!calendarInOrder(dayText, dateStringFromDate_)) {
            refuse(kStartAfterEnd);
            return false;
        }
        return true;
    }
    if (actionType_ == BaseKPIUserController::kToDate) {
        // Here the roles are swapped: dateStringTodate_ holds the start date, and the touched day
        // is the later side of the comparison.
        if (!calendarInOrder(dateStringTodate_, dayText)) {
            refuse(kEndBeforeStart);
            return false;
        }
        return true;
    }
    return true;
}

void CalendarViewController::refuse(const std::string& message) {
    VeveHelper::showAlertVCtrlYesNo(sharedAs<UIViewController>(), BaseKPIUserController::kAlertTitle, message,
                                    BaseKPIUserController::kOk);
}

// ==== Report and buttons ===================================================================

void CalendarViewController::closePopupCalendarWithDateSelectedString(const std::string& dateSelectedString) {
    // The delegate is held weakly, so a day touched after the opener is gone is dropped.
    if (auto delegate = delegate_.lock()) delegate->closePopupCalendar(dateSelectedString, actionType_);
}

void CalendarViewController::closeBtn_touchUpInside() {
    // The dismissal is asked of the presenting controller if there is one, else of this screen.
    // The delegate is not told, so closing reports no day.
    if (auto sheet = presentingViewController()) {
        sheet->dismissViewControllerAnimated(true);
    } else {
        dismissViewControllerAnimated(true);
    }
}

void CalendarViewController::didGoTodayTouch() {
    // Reads the clock again instead of using todayDate_, which was fixed when the view loaded.
    // Only the page moves; the selected day stays and nothing is reported.
    if (calendar_) calendar_->setDate(CalendarManager::now());
}

void CalendarViewController::didChangeModeTouch() {
    weekMode_ = !weekMode_;
    // The cells are reloaded first and hidden afterwards, so that the week view has the last word
    // on which of them show.
    if (calendar_) calendar_->reload();
    applyWeekView();
    calendarContentViewHeight_->setConstant(weekMode_ ? kWeekHeight : kMonthHeight);
    CGRect frame = calendarContentView_->frame();
    // The frame is given the same height as the constraint, 85 for a week or 300 for a month, so
    // the two stay in step.
    frame.size.height = calendarContentViewHeight_->constant();
    calendarContentView_->setFrame(frame);
}

void CalendarViewController::applyWeekView() {
    const auto& days = calendarContentView_->dayViews();
    // The week of the chosen day, else of today, else the first week.
    CalendarDate anchor = dateSelected_.value_or(todayDate_);
    // Cells lie in rows of seven, so index 17 gives 17 / 7 = 2, the third row. A chosen day that
    // is not on this page leaves the first row showing; today is used only when no day is chosen
    // at all.
    size_t week = 0;
    for (size_t i = 0; i < days.size(); ++i)
        if (CalendarManager::isTheSameDay(days[i]->date(), anchor)) week = i / 7;
    for (size_t i = 0; i < days.size(); ++i) days[i]->setHidden(weekMode_ && i / 7 != week);
}
