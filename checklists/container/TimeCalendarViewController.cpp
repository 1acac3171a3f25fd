/*
 * Shows a month calendar in a popup, paints its days and hands the touched day to a delegate as
 * text. The view is built in code, then viewDidLoad creates the CalendarManager, which calls back
 * into this controller to paint a day, to handle a touch and to ask whether a page may be shown.
 * Those callbacks read the stored today, range and selection, so these must be set before the
 * manager needs them. A touch and the close button both end in report(), which picks the delegate
 * message; nothing here takes the popup off the screen.
 */
#include "checklists/container/TimeCalendarViewController.h"

#include "foundation/utilities/AppLog.h"

void TimeCalendarViewController::loadView() {
    // Only the width follows the screen; the heights are fixed within 400 points: menu 0 to 40,
    // days 40 to 340, button 350 to 390.
    CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, width, 400));
    root->setBackgroundColor(UIColor::whiteColor());
    auto menu = std::make_shared<CalendarMenuView>();
    menu->setFrame(CGRectMake(0, 0, width, 40));
    menu->setOutletName("calendarMenuView");
    auto content = std::make_shared<CalendarContentView>();
    content->setFrame(CGRectMake(0, 40, width, 300));
    content->setOutletName("calendarContentView");
    auto close = std::make_shared<UIButton>(CGRectMake(15, 350, width - 30, 40));
    close->setOutletName("closeBtn");
    close->setTitle("Đóng");
    // The button belongs to the view, which this controller owns, so a strong capture would form a
    // cycle and keep the controller alive.
    std::weak_ptr<TimeCalendarViewController> weak = sharedAs<TimeCalendarViewController>();
    close->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->closeBtn_touchUpInside();
        },
        UIControlEventTouchUpInside);
    root->addSubview(menu);
    root->addSubview(content);
    root->addSubview(close);
    // These outlets are weak: once the locals go, the view tree is what keeps both views alive.
    calendarMenuView_ = menu;
    calendarContentView_ = content;
    setView(root);
}

void TimeCalendarViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    todayDate_ = CalendarManager::now();
    calendar_ = std::make_shared<CalendarManager>();
    // Weekdays count from Sunday as 1, so 2 is Monday.
    calendar_->setFirstWeekday(2);
    // Has to run before the delegate and date are set, because calendarCanDisplayPageWithDate
    // compares against this range.
    createMinAndMaxDate();
    calendar_->setMenuView(calendarMenuView());
    calendar_->setContentView(calendarContentView());
    calendar_->setDelegate(sharedAs<TimeCalendarViewController>());
    calendar_->setDate(todayDate_);
}

void TimeCalendarViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    if (calendar_) calendar_->reload();
}

// Today is read again here so that the range and the today mark rest on the same moment. With
// today 15 March 2024 the range runs from 15 March 2023 to 15 March 2025.
void TimeCalendarViewController::createMinAndMaxDate() {
    todayDate_ = CalendarManager::now();
    minDate_ = CalendarManager::addMonths(todayDate_, -kMonthsEitherSide);
    maxDate_ = CalendarManager::addMonths(todayDate_, kMonthsEitherSide);
}

// Only turns the calendar to today; the chosen day and its text stay as they were and nothing is
// reported.
void TimeCalendarViewController::didGoTodayTouch() {
    if (calendar_) calendar_->setDate(CalendarManager::now());
}

void TimeCalendarViewController::closeBtn_touchUpInside() { report(); }

void TimeCalendarViewController::calendarPrepareDayView(CalendarManager& manager,
                                                        const std::shared_ptr<CalendarDayView>& dayView) {
    // Each branch sets the circle's visibility and the text colour anew, because a reload also
    // repaints the day chosen before, which would otherwise stay red.
    auto circle = dayView->circleView();
    auto dot = dayView->dotView();
    auto number = dayView->textLabel();
    if (CalendarManager::isTheSameDay(todayDate_, dayView->date())) {
        circle->setHidden(false);
        circle->setBackgroundColor(UIColor::blueColor());
        dot->setBackgroundColor(UIColor::whiteColor());
        number->setTextColor(UIColor::whiteColor());
    } else if (dateSelected_ && CalendarManager::isTheSameDay(*dateSelected_, dayView->date())) {
        circle->setHidden(false);
        circle->setBackgroundColor(UIColor::redColor());
        dot->setBackgroundColor(UIColor::whiteColor());
        number->setTextColor(UIColor::whiteColor());
    } else {
        circle->setHidden(true);
        dot->setBackgroundColor(UIColor::redColor());
        // With June on the page, 31 May is drawn light grey and 1 June black.
        bool shownMonth = CalendarManager::isTheSameMonth(manager.date(), dayView->date());
        number->setTextColor(shownMonth ? UIColor::blackColor() : UIColor::lightGrayColor());
    }
    // The popup marks no events.
    dot->setHidden(true);
}

void TimeCalendarViewController::calendarDidTouchDayView(CalendarManager& manager,
                                                         const std::shared_ptr<CalendarDayView>& dayView) {
    CalendarDate touched = dayView->date();
    // Must be set before the reload below, since calendarPrepareDayView reads it to decide which
    // day is red.
    dateSelected_ = touched;
    auto circle = dayView->circleView();
    // Shrinks the circle to a tenth so that the return to the identity transform below makes it
    // grow into place.
    circle->setTransform(CGAffineTransformMakeScale(0.1, 0.1));
    // The block captures the manager itself, not the controller, so it can still reload if the
    // popup is gone by then.
    auto shared = calendar_;
    UIView::transitionWithView(dayView, 0.3, UIViewAnimationOptionTransitionCrossDissolve, [circle, shared] {
        circle->setTransform(CGAffineTransformIdentity);
        if (shared) shared->reload();
    });
    // With June shown, touching 1 July loads the next page and 31 May the previous one; a day in
    // June turns no page.
    if (!CalendarManager::isTheSameMonth(manager.date(), touched)) {
        if (manager.date() < touched) manager.loadNextPageWithAnimation();
        else manager.loadPreviousPageWithAnimation();
    }
    // Stored before report(), which sends this member; 5 March 2024 becomes "05/03/2024". The
    // close button later sends the same text again.
    dateSelectedText_ = CalendarManager::format(touched, "%d/%m/%Y");
    AppLog::log(std::string(__func__) + " [Line " + std::to_string(__LINE__) + "] -->" + *dateSelectedText_);
    report();
}

bool TimeCalendarViewController::calendarCanDisplayPageWithDate(CalendarManager&, CalendarDate date) {
    // Whole months: a page date that month arithmetic moved to an earlier
    // day of the earliest month still shows that month.
    return CalendarManager::isDateInRange(date, CalendarManager::firstDayOfMonth(minDate_), maxDate_);
}

// The delegate is held weakly, so once it is gone nothing is sent. With an action type set, the
// return also stops the one-argument message, so a delegate that does not answer action types
// hears nothing.
void TimeCalendarViewController::report() {
    auto target = delegate();
    if (!target) return;
    if (actionType_) {
        if (target->respondsToActionType()) target->closePopupTimeCalendar(dateSelectedText_, *actionType_);
        return;
    }
    target->closePopupTimeCalendar(dateSelectedText_);
}
