// Dates: a small formatter/parser for the date patterns the application uses,
// and the date helpers of the screens.
//
// A date is a point in time in seconds since 1970-01-01 00:00:00 UTC (a
// double, as Clock::wallTime() gives it). "Now" is always Clock::wallTime(),
// so tests move it with Clock::advance. The device's time zone is the
// process's local time zone (TZ).
#pragma once

#include <functional>
#include <optional>
#include <string>

using NSTimeInterval = double;

// Formats and reads dates by a pattern of the Unicode date-pattern letters
// the application uses:
//   yyyy / yy  calendar year (four / two digits)      MM / M  month
//   dd / d     day of month                            HH / H  hour 0-23
//   mm / m     minute                                  ss / s  second
//   SSS        fraction of a second (as many digits as letters)
//   Z, ZZ, ZZZ "+0700"   ZZZZ "GMT+07:00"   ZZZZZ "+07:00" or "Z"
//   'text'     literal text ('' is a quote); any other character is literal.
// The week-based year "YYYY" is not supported: patterns use "yyyy".
// Reading takes numbers of one or more digits (exactly the pattern's width
// when it touches another number without a separator), checks every field's
// range (30 February is refused) and needs the whole text to match. A text
// without a zone is read in the formatter's zone; a zone in the text wins.
class DateFormatter {
public:
    enum class Zone { Device, GMT };

    explicit DateFormatter(std::string pattern = "", Zone zone = Zone::Device);

    const std::string& dateFormat() const { return pattern_; }
    void setDateFormat(const std::string& pattern) { pattern_ = pattern; }
    Zone timeZone() const { return zone_; }
    void setTimeZone(Zone zone) { zone_ = zone; }

    std::string stringFromDate(NSTimeInterval date) const;
    std::optional<NSTimeInterval> dateFromString(const std::string& text) const;

private:
    std::string pattern_;
    Zone zone_;
};

class DatetimeConvert {
public:
    // The shared converter, created once. It keeps no state, so it may be
    // used from any thread.
    static DatetimeConvert& defaultTimeFormat();

    // The time elapsed since the date, in Vietnamese: under 60 s
    // "%d giây trước", under 3,600 s "%d phút trước", under 86,400 s
    // "%d giờ trước", under 2,678,400 s "%d ngày trước", otherwise the date
    // as "HH:mm:ss dd/MM/yyyy" in the device's time zone. The text is read
    // as "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZ" (or without the fraction), else,
    // after "/", ".", ":" became "-", as "yyyy-MM-dd HH-mm-ss",
    // "dd-MM-yyyy HH-mm-ss", "yyyy-MM-dd" or "dd-MM-yyyy" in the device's
    // time zone. A date in the future counts as 0 s ago; a text that is no
    // date gives "".
    std::string convertTimeString(const std::string& dateText) const;

    // Today's date as "yyyyMMdd" in the device's time zone: the date part of
    // photo file names.
    static std::string getDateNowForFormatNameUpLoadImage();
    // Today's date as "dd-MM-yyyy" in the device's time zone.
    static std::string getCurrenDateStringKPI();
    // Now, formatted with the pattern in the device's time zone.
    static std::string getCurrentDateStringWithFormater(const std::string& pattern);
    // The date read with a new formatter of the pattern (device time zone),
    // or nothing when the text does not match.
    static std::optional<NSTimeInterval> dateFromString(const std::string& text, const std::string& withDateFormatter);

    // The order check of a date range: reads both texts as "dd-MM-yyyy" and
    // calls `completion` at once with YES when the first date is not later
    // than the second (the same day gives YES). A text that is no such date
    // makes the range unreadable: the completion gets NO.
    static void compareDateWithfromDate(const std::string& fromDate, const std::string& toDate,
                                        const std::function<void(bool)>& completion);
    // The day limit: YES when the whole seconds from the date to now, divided
    // by 86,400 with the remainder dropped, are at most `limitDays`; a date
    // in the future always gives YES.
    static bool compareDateWithfromDate(NSTimeInterval date, long long limitDays);
};
