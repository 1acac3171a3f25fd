// What the KPI date calendar reports to the screen that opened it. In its
// own namespace: the platform's month view has a delegate of the same name.
#pragma once

#include <string>

#include "foundation/utilities/DatetimeConvert.h"

namespace Kpi {

class CalendarDelegate {
public:
    virtual ~CalendarDelegate() = default;
    // The chosen day, sent only by a calendar opened without an action type.
    virtual void closePopupCalendar(NSTimeInterval date) = 0;
    // The chosen day as "dd-MM-yyyy" with the calendar's action type.
    virtual void closePopupCalendar(const std::string& dateString, const std::string& actionType) = 0;
};

}  // namespace Kpi
