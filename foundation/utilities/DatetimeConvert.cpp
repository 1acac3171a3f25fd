/*
 * Formats and reads dates by pattern, and builds the screens' date helpers on that. tokenize cuts
 * a pattern into elements that both directions walk: formatting fills them from a Broken made by
 * breakDown, while reading fills a Broken from the text and turns it into seconds. That last step
 * is plain arithmetic when the text names a zone or the formatter is GMT, and mktime for the
 * device's zone. The helpers create their formatters anew in each call and take "now" from
 * Clock::wallTime.
 */
#include "foundation/utilities/DatetimeConvert.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/core/Dispatch.h"

namespace {

struct Element {
    char letter = 0;  // 0 for literal text
    int count = 0;
    std::string literal;
};

// Neighbouring literal pieces are joined into one element, and letters outside the known set
// become literals: "yyyyMMdd" gives three elements, "dd 'T'" gives two.
std::vector<Element> tokenize(const std::string& pattern) {
    std::vector<Element> out;
    auto addLiteral = [&](const std::string& text) {
        if (!out.empty() && out.back().letter == 0) {
            out.back().literal += text;
        } else {
            Element e;
            e.literal = text;
            out.push_back(e);
        }
    };
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                addLiteral("'");
                i += 2;
                continue;
            }
            // Inside quotes letters lose their meaning and '' stands for one quote. Without a
            // closing quote the rest of the pattern is literal; close + 1 then passes the end and
            // the outer loop stops.
            size_t close = i + 1;
            std::string text;
            while (close < pattern.size()) {
                if (pattern[close] == '\'') {
                    if (close + 1 < pattern.size() && pattern[close + 1] == '\'') {
                        text += '\'';
                        close += 2;
                        continue;
                    }
                    break;
                }
                text += pattern[close++];
            }
            addLiteral(text);
            i = close + 1;
            continue;
        }
        if (c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'm' || c == 's' || c == 'S' || c == 'Z') {
            size_t j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            Element e;
            e.letter = c;
            e.count = static_cast<int>(j - i);
            out.push_back(e);
            i = j;
            continue;
        }
        addLiteral(std::string(1, c));
        ++i;
    }
    return out;
}

// A zone does not count as a number, so it may follow the seconds directly without forcing a fixed
// width on them.
bool isNumeric(const Element& e) { return e.letter != 0 && e.letter != 'Z'; }

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Counts years from March, so the leap day comes last and month lengths follow one formula.
    // 1970-01-01 becomes year 1969: era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 -
    // 719468 = 0.
    y -= m <= 2;
    // Rounds down for negative years too: -1 belongs to era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool isLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// Needs m in 1..12, since it indexes the table; dateFromString checks the month first.
int daysInMonth(long long y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Fields a pattern does not mention keep these defaults: "05:30" read as "HH:mm" in GMT is 19,800
// s, on 1970-01-01.
struct Broken {
    long long year = 1970;
    int month = 1, day = 1, hour = 0, minute = 0, second = 0;
    double fraction = 0;
    long offsetSeconds = 0;  // east of GMT
};

Broken breakDown(NSTimeInterval date, DateFormatter::Zone zone) {
    // Floor, not truncation, keeps the fraction non-negative before 1970: -0.25 splits into -1 and
    // 0.75, which is 23:59:59 on 31 December 1969 in GMT.
    double whole = std::floor(date);
    time_t t = static_cast<time_t>(whole);
    struct tm tmv {};
    if (zone == DateFormatter::Zone::GMT) {
        gmtime_r(&t, &tmv);
    } else {
        localtime_r(&t, &tmv);
    }
    Broken b;
    b.year = tmv.tm_year + 1900LL;
    b.month = tmv.tm_mon + 1;
    b.day = tmv.tm_mday;
    b.hour = tmv.tm_hour;
    b.minute = tmv.tm_min;
    b.second = tmv.tm_sec;
    b.fraction = date - whole;
    // The offset in force at that date, so daylight saving time is counted.
    b.offsetSeconds = zone == DateFormatter::Zone::GMT ? 0 : tmv.tm_gmtoff;
    return b;
}

// The width is a minimum: 7 at width 2 gives "07", 2024 at width 1 stays "2024".
std::string padded(long long value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
    return buffer;
}

std::string zoneText(long offset, int count) {
    char sign = offset < 0 ? '-' : '+';
    // The sign is taken off first so that both quotients come out non-negative: -12600 gives "-",
    // 3 and 30. Odd seconds of an offset are dropped.
    long a = offset < 0 ? -offset : offset;
    long hours = a / 3600, minutes = (a % 3600) / 60;
    if (count == 4) {
        if (offset == 0) return "GMT";
        return "GMT" + std::string(1, sign) + padded(hours, 2) + ":" + padded(minutes, 2);
    }
    if (count >= 5) {
        if (offset == 0) return "Z";
        return std::string(1, sign) + padded(hours, 2) + ":" + padded(minutes, 2);
    }
    return std::string(1, sign) + padded(hours, 2) + padded(minutes, 2);
}

// Reads "Z", "GMT", "UTC", optionally followed by an offset, or an offset
// alone: "+07:00", "+0700", "+07".
bool readZone(const std::string& text, size_t& i, long& offset) {
    // Failure puts i back here, so the caller sees nothing consumed.
    size_t start = i;
    bool named = false;
    if (text.compare(i, 3, "GMT") == 0 || text.compare(i, 3, "UTC") == 0) {
        i += 3;
        named = true;
    } else if (i < text.size() && text[i] == 'Z') {
        ++i;
        offset = 0;
        return true;
    }
    // An offset may follow the name, as in "GMT+07:00"; a name with a malformed offset is refused
    // as a whole.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        int sign = text[i] == '-' ? -1 : 1;
        ++i;
        auto twoDigits = [&](long& out) {
            if (i + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[i])) ||
                !std::isdigit(static_cast<unsigned char>(text[i + 1])))
                return false;
            out = (text[i] - '0') * 10 + (text[i + 1] - '0');
            i += 2;
            return true;
        };
        long hours = 0, minutes = 0;
        if (!twoDigits(hours)) {
            i = start;
            return false;
        }
        if (i < text.size() && text[i] == ':') {
            ++i;
            if (!twoDigits(minutes)) {
                i = start;
                return false;
            }
        } else if (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            twoDigits(minutes);
        }
        if (hours > 18 || minutes > 59) {
            i = start;
            return false;
        }
        // The sign covers hours and minutes together: "-03:30" gives -12600.
        offset = sign * (hours * 3600 + minutes * 60);
        return true;
    }
    if (named) {
        offset = 0;
        return true;
    }
    i = start;
    return false;
}

}  // namespace

DateFormatter::DateFormatter(std::string pattern, Zone zone) : pattern_(std::move(pattern)), zone_(zone) {}

std::string DateFormatter::stringFromDate(NSTimeInterval date) const {
    Broken b = breakDown(date, zone_);
    std::string out;
    for (const Element& e : tokenize(pattern_)) {
        switch (e.letter) {
            case 0: out += e.literal; break;
            case 'y': out += e.count == 2 ? padded(b.year % 100, 2) : padded(b.year, e.count); break;
            case 'M': out += padded(b.month, e.count); break;
            case 'd': out += padded(b.day, e.count); break;
            case 'H': out += padded(b.hour, e.count); break;
            case 'm': out += padded(b.minute, e.count); break;
            case 's': out += padded(b.second, e.count); break;
            case 'S': {
                // Digits are cut, not rounded, so 0.9996 as SSS is 999 and needs no carry into the
                // seconds.
                double scaled = b.fraction * std::pow(10.0, e.count);
                out += padded(static_cast<long long>(std::floor(scaled + 1e-6)), e.count);
                break;
            }
            case 'Z': out += zoneText(b.offsetSeconds, e.count); break;
        }
    }
    return out;
}

std::optional<NSTimeInterval> DateFormatter::dateFromString(const std::string& text) const {
    std::vector<Element> elements = tokenize(pattern_);
    Broken b;
    bool hasZone = false;
    size_t i = 0;
    for (size_t k = 0; k < elements.size(); ++k) {
        const Element& e = elements[k];
        if (e.letter == 0) {
            if (text.compare(i, e.literal.size(), e.literal) != 0) return std::nullopt;
            i += e.literal.size();
            continue;
        }
        if (e.letter == 'Z') {
            if (!readZone(text, i, b.offsetSeconds)) return std::nullopt;
            hasZone = true;
            continue;
        }
        // Numbers that touch need exact widths: in "yyyyMMdd" the year would otherwise take all of
        // "20240305". Separated numbers take one to nine digits, so "5-3-2024" fits "dd-MM-yyyy";
        // nine digits still fit the int fields.
        bool fixedWidth = (k + 1 < elements.size() && isNumeric(elements[k + 1])) || (k > 0 && isNumeric(elements[k - 1]));
        size_t maxDigits = fixedWidth ? static_cast<size_t>(e.count) : 9;
        size_t start = i;
        while (i < text.size() && i - start < maxDigits && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        size_t digits = i - start;
        if (digits == 0 || (fixedWidth && digits != static_cast<size_t>(e.count))) return std::nullopt;
        std::string number = text.substr(start, digits);
        long long value = std::stoll(number);
        switch (e.letter) {
            // Just a two-letter year read from two digits gets the century: "24" under yy is 2024,
            // under a separated yyyy it is the year 24.
            case 'y': b.year = (e.count == 2 && digits == 2) ? 2000 + value : value; break;
            case 'M': b.month = static_cast<int>(value); break;
            case 'd': b.day = static_cast<int>(value); break;
            case 'H': b.hour = static_cast<int>(value); break;
            case 'm': b.minute = static_cast<int>(value); break;
            case 's': b.second = static_cast<int>(value); break;
            // Divides by the digits found, not the pattern's count: "5" is 0.5 and "050" is 0.05.
            case 'S': b.fraction = static_cast<double>(value) / std::pow(10.0, static_cast<double>(digits)); break;
        }
    }
    if (i != text.size()) return std::nullopt;
    // The month is tested before daysInMonth uses it as an index. Digits carry no sign, so hour,
    // minute and second need just an upper bound.
    if (b.month < 1 || b.month > 12 || b.day < 1 || b.day > daysInMonth(b.year, b.month) || b.hour > 23 ||
        b.minute > 59 || b.second > 59)
        return std::nullopt;

    // The process's time zone plays no part here. Subtracting the offset leads to UTC: 07:00 on
    // 2024-01-01 at +07:00 is 1704092400 - 25200 = 1704067200.
    if (hasZone || zone_ == Zone::GMT) {
        long long days = daysFromCivil(b.year, static_cast<unsigned>(b.month), static_cast<unsigned>(b.day));
        double seconds = static_cast<double>(days * 86400LL + b.hour * 3600LL + b.minute * 60LL + b.second);
        return seconds - static_cast<double>(hasZone ? b.offsetSeconds : 0) + b.fraction;
    }
    struct tm tmv {};
    tmv.tm_year = static_cast<int>(b.year - 1900);
    tmv.tm_mon = b.month - 1;
    tmv.tm_mday = b.day;
    tmv.tm_hour = b.hour;
    tmv.tm_min = b.minute;
    tmv.tm_sec = b.second;
    // -1 lets mktime decide whether daylight saving time applies on that date.
    tmv.tm_isdst = -1;
    time_t t = mktime(&tmv);
    return static_cast<double>(t) + b.fraction;
}

// ---------------------------------------------------------------------------

DatetimeConvert& DatetimeConvert::defaultTimeFormat() {
    static DatetimeConvert shared;
    return shared;
}

std::string DatetimeConvert::convertTimeString(const std::string& dateText) const {
    std::optional<NSTimeInterval> date = DateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZ").dateFromString(dateText);
    if (!date) date = DateFormatter("yyyy-MM-dd'T'HH:mm:ssZZZZ").dateFromString(dateText);
    if (!date) {
        // With one separator, four patterns cover the variants. "05/03/2024" is not taken as
        // year-first, since 2024 would land in the day and fail the range check.
        std::string dashed = dateText;
        for (char& c : dashed)
            if (c == '/' || c == '.' || c == ':') c = '-';
        for (const char* pattern : {"yyyy-MM-dd HH-mm-ss", "dd-MM-yyyy HH-mm-ss", "yyyy-MM-dd", "dd-MM-yyyy"}) {
            date = DateFormatter(pattern).dateFromString(dashed);
            if (date) break;
        }
    }
    if (!date) return "";
    double elapsed = std::floor(Clock::wallTime() - *date);
    if (elapsed < 0) elapsed = 0;
    long long seconds = static_cast<long long>(elapsed);
    char buffer[64];
    // The divisions drop the remainder: 3,599 s is 59 minutes, 172,799 s is 1 day. The last limit
    // is 31 days, 31 * 86,400 = 2,678,400.
    if (seconds < 60) {
        std::snprintf(buffer, sizeof buffer, "%lld giây trước", seconds);
    } else if (seconds < 3600) {
        std::snprintf(buffer, sizeof buffer, "%lld phút trước", seconds / 60);
    } else if (seconds < 86400) {
        std::snprintf(buffer, sizeof buffer, "%lld giờ trước", seconds / 3600);
    } else if (seconds < 2678400) {
        std::snprintf(buffer, sizeof buffer, "%lld ngày trước", seconds / 86400);
    } else {
        return DateFormatter("HH:mm:ss dd/MM/yyyy").stringFromDate(*date);
    }
    return buffer;
}

// The date turns at the device's midnight, not at UTC's.
std::string DatetimeConvert::getDateNowForFormatNameUpLoadImage() {
    return DateFormatter("yyyyMMdd").stringFromDate(Clock::wallTime());
}

std::string DatetimeConvert::getCurrenDateStringKPI() {
    return DateFormatter("dd-MM-yyyy").stringFromDate(Clock::wallTime());
}

std::string DatetimeConvert::getCurrentDateStringWithFormater(const std::string& pattern) {
    return DateFormatter(pattern).stringFromDate(Clock::wallTime());
}

std::optional<NSTimeInterval> DatetimeConvert::dateFromString(const std::string& text,
                                                              const std::string& withDateFormatter) {
    return DateFormatter(withDateFormatter).dateFromString(text);
}

void DatetimeConvert::compareDateWithfromDate(const std::string& fromDate, const std::string& toDate,
                                              const std::function<void(bool)>& completion) {
    // Both texts become points in time, so dates are compared, not characters: "5-3-2024" equals
    // "05-03-2024".
    DateFormatter formatter("dd-MM-yyyy");
    auto from = formatter.dateFromString(fromDate);
    auto to = formatter.dateFromString(toDate);
    bool ordered = from && to && *from <= *to;
    if (completion) completion(ordered);
}

bool DatetimeConvert::compareDateWithfromDate(NSTimeInterval date, long long limitDays) {
    double elapsed = std::trunc(Clock::wallTime() - date);
    if (elapsed < 0) return true;
    // With a limit of 7, 691,199 s counts as 7 days and passes; 691,200 s is 8 and does not.
    long long days = static_cast<long long>(elapsed) / 86400;
    return days <= limitDays;
}
