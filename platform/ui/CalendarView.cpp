/*
 * Works out a month page and fills the title and the day views with it. A new date, first weekday
 * or attached view leads to reload, which derives the whole page from the current date and does
 * nothing until a date has been set. Taps travel from a day view through its weak manager
 * reference to the delegate, and a page turn asks the delegate before the date changes. Day and
 * month arithmetic goes through broken-down local time.
 */
#include "platform/ui/CalendarView.h"

#include <ctime>

#include "platform/core/Dispatch.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

std::tm localParts(CalendarDate date) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

CalendarDate fromLocalParts(std::tm parts) {
    // -1 lets mktime decide whether daylight saving applies on the resulting date; a flag kept
    // from the source date could shift the hour across a change.
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

int daysInMonth(int year, int month0) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // month0 indexes the table, so it must be 0 to 11, with 1 for February. 2000 is a leap year by
    // the 400 rule, 1900 is not.
    return month0 == 1 && leap ? 29 : days[month0];
}

const char* const kCalendarWeekdayNames[] = {"CN", "T2", "T3", "T4", "T5", "T6", "T7"};

}  // namespace

// ---------------------------------------------------------------------------

CalendarDayView::CalendarDayView() {
    circleView_ = std::make_shared<UIView>();
    circleView_->setHidden(true);
    circleView_->setUserInteractionEnabled(false);
    dotView_ = std::make_shared<UIView>();
    dotView_->setHidden(true);
    dotView_->setUserInteractionEnabled(false);
    textLabel_ = std::make_shared<UILabel>();
    textLabel_->setTextAlignment(NSTextAlignmentCenter);
    addSubview(circleView_);
    addSubview(dotView_);
    addSubview(textLabel_);
    // A raw pointer, since shared_from_this does not work inside a constructor and a captured
    // shared_ptr would keep the view alive through its own recognizer. The shared pointer is taken
    // at tap time instead.
    UIView* self = this;
    addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([self] {
        auto day = std::static_pointer_cast<CalendarDayView>(self->shared_from_this());
        if (auto manager = day->manager_.lock()) manager->touchDayView(day);
    }));
}

void CalendarDayView::setDate(CalendarDate date) {
    date_ = date;
    textLabel_->setText(std::to_string(localParts(date).tm_mday));
    setAccessibilityLabel(CalendarManager::format(date, "%d/%m/%Y"));
}

CalendarMenuView::CalendarMenuView() {
    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setTextAlignment(NSTextAlignmentCenter);
    addSubview(titleLabel_);
}

CalendarContentView::CalendarContentView() {
    for (int i = 0; i < 7 * CalendarManager::kWeeksShown; ++i) {
        auto day = std::make_shared<CalendarDayView>();
        // Seven columns of 40 points, below a 30 point strip: index 9 is column 2, row 1, at x 80,
        // y 70.
        day->setFrame(CGRectMake((i % 7) * 40.0, 30.0 + (i / 7) * 40.0, 40, 40));
        dayViews_.push_back(day);
        addSubview(day);
    }
}

// ---------------------------------------------------------------------------

void CalendarManager::setFirstWeekday(int weekday) {
    // Other values are ignored; 0 would make the weekday name index in reload negative.
    if (weekday < 1 || weekday > 7) return;
    firstWeekday_ = weekday;
    if (hasDate_) reload();
}

bool CalendarManager::isTheSameDay(CalendarDate a, CalendarDate b) {
    std::tm x = localParts(a), y = localParts(b);
    return x.tm_year == y.tm_year && x.tm_yday == y.tm_yday;
}

bool CalendarManager::isTheSameMonth(CalendarDate a, CalendarDate b) {
    std::tm x = localParts(a), y = localParts(b);
    return x.tm_year == y.tm_year && x.tm_mon == y.tm_mon;
}

bool CalendarManager::isDateInRange(CalendarDate date, CalendarDate from, CalendarDate to) {
    return from <= date && date <= to;
}

CalendarDate CalendarManager::addMonths(CalendarDate date, int months) {
    std::tm parts = localParts(date);
    // One running month count carries across years: December 2023 (123 and 11) plus 1 is 1488,
    // which splits into year 124, month 0.
    int total = parts.tm_year * 12 + parts.tm_mon + months;
    // Integer division truncates toward zero, so a negative total is lowered by 11 to round down:
    // -1 gives year -1, month 11, which is December 1899.
    int year = total >= 0 ? total / 12 : (total - 11) / 12;
    parts.tm_year = year;
    parts.tm_mon = total - year * 12;
    int last = daysInMonth(parts.tm_year + 1900, parts.tm_mon);
    // Clamped before mktime, which would otherwise roll 31 February over into March.
    if (parts.tm_mday > last) parts.tm_mday = last;
    return fromLocalParts(parts);
}

CalendarDate CalendarManager::startOfDay(CalendarDate date) {
    std::tm parts = localParts(date);
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    return fromLocalParts(parts);
}

CalendarDate CalendarManager::firstDayOfMonth(CalendarDate date) {
    std::tm parts = localParts(date);
    parts.tm_mday = 1;
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    return fromLocalParts(parts);
}

CalendarDate CalendarManager::dateFromParts(int year, int month, int day) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    return fromLocalParts(parts);
}

std::string CalendarManager::format(CalendarDate date, const char* pattern) {
    std::tm parts = localParts(date);
    char text[64];
    // strftime returns 0 when the text does not fit the buffer, so the result is then empty.
    size_t n = std::strftime(text, sizeof text, pattern, &parts);
    return std::string(text, n);
}

CalendarDate CalendarManager::now() {
    auto since = std::chrono::duration<double>(Clock::wallTime());
    return CalendarDate(std::chrono::duration_cast<CalendarDate::duration>(since));
}

void CalendarManager::setMenuView(const std::shared_ptr<CalendarMenuView>& menu) {
    menuView_ = menu;
    if (hasDate_) reload();
}

void CalendarManager::setContentView(const std::shared_ptr<CalendarContentView>& content) {
    contentView_ = content;
    // The back reference is weak, so day views do not keep the manager alive. The manager must
    // itself be owned by a shared_ptr, or the reference stays empty and taps go nowhere.
    if (content)
        for (auto& day : content->dayViews_) day->manager_ = weak_from_this();
    if (hasDate_) reload();
}

void CalendarManager::setDate(CalendarDate date) {
    date_ = date;
    hasDate_ = true;
    reload();
}

void CalendarManager::reload() {
    if (!hasDate_) return;
    CalendarDate first = firstDayOfMonth(date_);
    if (auto menu = menuView()) {
        std::tm parts = localParts(first);
        menu->titleLabel()->setText("Tháng " + std::to_string(parts.tm_mon + 1) + " năm " +
                                    std::to_string(parts.tm_year + 1900));
    }
    auto content = contentView();
    if (!content) return;
    content->pageDate_ = first;
    content->weekdayNames_.clear();
    // With firstWeekday_ 2 the indexes run from 1 to 6 and wrap to 0, putting Sunday last.
    for (int i = 0; i < 7; ++i) content->weekdayNames_.push_back(kCalendarWeekdayNames[(firstWeekday_ - 1 + i) % 7]);
    std::tm firstParts = localParts(first);
    // How many days of the previous month precede the 1st. For a month starting on Sunday (0) in
    // weeks starting on Monday (2): (0 - 1 + 7) % 7 = 6.
    int back = (firstParts.tm_wday - (firstWeekday_ - 1) + 7) % 7;
    auto delegate = this->delegate();
    for (size_t i = 0; i < content->dayViews_.size(); ++i) {
        std::tm parts = firstParts;
        // May fall outside the month; mktime normalises it into the neighbouring one. With back at
        // 6, the first view gets day -5, six days before the 1st.
        parts.tm_mday = 1 - back + static_cast<int>(i);
        parts.tm_hour = 12;  // clear of any daylight-saving shift
        CalendarDate day = startOfDay(fromLocalParts(parts));
        auto& view = content->dayViews_[i];
        view->manager_ = weak_from_this();
        view->setDate(day);
        view->setIsFromAnotherMonth(!isTheSameMonth(day, first));
        // The same day views serve every page, so the previous page's look is cleared here.
        view->circleView()->setHidden(true);
        view->circleView()->setTransform(CGAffineTransform());
        view->dotView()->setHidden(true);
        view->textLabel()->setTextColor(view->isFromAnotherMonth() ? UIColor::lightGrayColor()
                                                                   : UIColor::blackColor());
        // Called last, so that the plain look does not overwrite what the delegate sets.
        if (delegate) delegate->calendarPrepareDayView(*this, view);
    }
}

bool CalendarManager::turnPage(int months) {
    if (!hasDate_) return false;
    CalendarDate target = addMonths(date_, months);
    if (auto delegate = this->delegate(); delegate && !delegate->calendarCanDisplayPageWithDate(*this, target))
        return false;
    auto content = contentView();
    auto apply = [this, target] { setDate(target); };
    // Without a content view there is nothing to animate, but the date and title still change.
    if (content) UIView::transitionWithView(content, kPageAnimationDuration, UIViewAnimationOptionNone, apply);
    else apply();
    return true;
}

bool CalendarManager::loadNextPageWithAnimation() { return turnPage(1); }

bool CalendarManager::loadPreviousPageWithAnimation() { return turnPage(-1); }

void CalendarManager::touchDayView(const std::shared_ptr<CalendarDayView>& dayView) {
    if (auto delegate = this->delegate()) delegate->calendarDidTouchDayView(*this, dayView);
}
