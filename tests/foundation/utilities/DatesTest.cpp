/*
 * Checks date formatting and parsing, relative times, range and age limits, and Vietnamese weekday
 * names. Tests whose results depend on local time first install a ScopedTimeZone, because the
 * formatters' default zone follows the process-wide TZ setting. Expected values come either from
 * one fixed instant or from Clock, which some tests move forward to show that "today" is worked
 * out again on each call. Refused input shows up as an empty optional, an empty text or a false
 * answer, depending on the function.
 */
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "foundation/utilities/DatetimeConvert.h"
#include "foundation/utilities/SiUtils.h"
#include "platform/core/Dispatch.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Sets the device's time zone for one test.
class ScopedTimeZone {
public:
    // Takes a POSIX TZ string, whose sign is reversed from the usual notation: "ICT-7" means seven
    // hours ahead of GMT. The old value is copied before setenv, since that call may invalidate
    // the pointer getenv returned. tzset then makes the C library reread the variable.
    explicit ScopedTimeZone(const char* tz) {
        const char* old = std::getenv("TZ");
        if (old) old_ = old;
        hadOld_ = old != nullptr;
        setenv("TZ", tz, 1);
        tzset();
    }
    // Runs even when an ASSERT leaves the test early, so the zone does not leak into later tests.
    ~ScopedTimeZone() {
        if (hadOld_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string old_;
    // Tells an unset TZ from one set to an empty string, as the two are restored differently.
    bool hadOld_ = false;
};

const NSTimeInterval k2024_03_05_103000Z = 1709634600;  // Tuesday 2024-03-05 10:30:00 GMT

TEST(DateFormatterTest, FormatsThePatternsInUse) {
    ScopedTimeZone tz("ICT-7");  // GMT+7, no daylight saving
    // The quarter second shows up as .250 under SSS and is dropped by the patterns without a
    // fraction; 0.25 is also exact in binary.
    NSTimeInterval date = k2024_03_05_103000Z + 0.25;
    // Text inside single quotes is copied literally and a doubled quote yields one quote, so
    // ''yy'' gives '24'. ZZZZ writes the offset as GMT+07:00, while a single Z writes +0700.
    const std::pair<std::string, std::string> cases[] = {
        {"yyyyMMdd", "20240305"},
        {"yyyy-MM-dd", "2024-03-05"},
        {"dd-MM-yyyy", "05-03-2024"},
        {"dd/MM/yyyy", "05/03/2024"},
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 17:30:00"},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZ", "2024-03-05T17:30:00.250GMT+07:00"},
        {"HH:mm:ss dd/MM/yyyy", "17:30:00 05/03/2024"},
        {"yyyy-MM-dd'T'HH:mm:ssZ", "2024-03-05T17:30:00+0700"},
        {"''yy''", "'24'"},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(DateFormatter(pattern).stringFromDate(date), expected) << pattern;
    // An explicit GMT zone overrides the device's, giving 10:30 where the same pattern above gave
    // 17:30.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss", DateFormatter::Zone::GMT).stringFromDate(date),
              "2024-03-05 10:30:00");
}

TEST(DateFormatterTest, ReadsDatesAndRefusesWhatDoesNotMatch) {
    ScopedTimeZone tz("ICT-7");
    struct Case {
        std::string pattern;
        std::string text;
        std::optional<NSTimeInterval> expected;
    };
    // An offset in the text wins over the device zone: 17:30 at +07:00 is 10:30 GMT. Without one,
    // the text is local, and a bare date means local midnight, 17.5 hours before the fixed
    // instant's local 17:30. Impossible dates are refused rather than rolled over, and so is
    // trailing text. A one-digit day is accepted between separators, but "2024035" is too short
    // for yyyyMMdd.
    const Case cases[] = {
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZ", "2024-03-05T10:30:00.000Z", k2024_03_05_103000Z},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZ", "2024-03-05T17:30:00.500+07:00", k2024_03_05_103000Z + 0.5},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZ", "2024-03-05T17:30:00.000GMT+07:00", k2024_03_05_103000Z},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZ", "2024-03-05T10:30:00.000+0000", k2024_03_05_103000Z},
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 17:30:00", k2024_03_05_103000Z},
        {"dd-MM-yyyy", "05-03-2024", k2024_03_05_103000Z - 17.5 * 3600},
        {"yyyyMMdd", "20240305", k2024_03_05_103000Z - 17.5 * 3600},
        {"dd-MM-yyyy", "5-3-2024", k2024_03_05_103000Z - 17.5 * 3600},
        {"dd-MM-yyyy", "29-02-2024", k2024_03_05_103000Z - 17.5 * 3600 - 5 * 86400},
        {"dd-MM-yyyy", "30-02-2024", std::nullopt},
        {"dd-MM-yyyy", "29-02-2023", std::nullopt},
        {"dd-MM-yyyy", "05-13-2024", std::nullopt},
        {"dd-MM-yyyy", "2024-03-05", std::nullopt},
        {"dd-MM-yyyy", "05-03-2024 ", std::nullopt},
        {"dd-MM-yyyy", "", std::nullopt},
        {"yyyy-MM-dd HH:mm:ss", "2024-03-05 24:00:00", std::nullopt},
        {"yyyyMMdd", "2024035", std::nullopt},
    };
    for (const auto& c : cases) {
        auto date = DateFormatter(c.pattern).dateFromString(c.text);
        // This must stop the test on a mismatch, because the comparison below dereferences the
        // expected value once a date was read.
        ASSERT_EQ(date.has_value(), c.expected.has_value()) << c.pattern << " " << c.text;
        if (date) {
            EXPECT_DOUBLE_EQ(*date, *c.expected) << c.pattern << " " << c.text;
        }
    }
}

TEST(DatetimeConvertTest, TodayTextsFollowTheDeviceTimeZoneAndTheClock) {
    ScopedTimeZone tz("ICT-7");
    NSTimeInterval now = Clock::wallTime();
    EXPECT_EQ(DatetimeConvert::getDateNowForFormatNameUpLoadImage(), DateFormatter("yyyyMMdd").stringFromDate(now));
    EXPECT_EQ(DatetimeConvert::getCurrenDateStringKPI(), DateFormatter("dd-MM-yyyy").stringFromDate(now));
    EXPECT_EQ(DatetimeConvert::getCurrentDateStringWithFormater("yyyy-MM-dd HH:mm:ss"),
              DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(now));
    std::string today = DatetimeConvert::getCurrenDateStringKPI();
    // A day later the text must differ, which would fail if the first answer were cached.
    Clock::advance(86400);
    EXPECT_NE(DatetimeConvert::getCurrenDateStringKPI(), today);
    EXPECT_EQ(DatetimeConvert::dateFromString("05-03-2024", "dd-MM-yyyy"),
              std::optional<NSTimeInterval>(k2024_03_05_103000Z - 17.5 * 3600));
    EXPECT_EQ(DatetimeConvert::dateFromString("2024-03-05", "dd-MM-yyyy"), std::nullopt);
}

TEST(DatetimeConvertTest, RelativeTimesAtTheirBoundaries) {
    ScopedTimeZone tz("ICT-7");
    // Units are cut down, not rounded: 3599 s is 59.98 minutes and reads as 59. The last entry is
    // one second short of 31 days, the largest age still given in days.
    const std::pair<double, std::string> cases[] = {
        {0, "0 giây trước"},         {59, "59 giây trước"},      {60, "1 phút trước"},
        {3599, "59 phút trước"},     {3600, "1 giờ trước"},      {86399, "23 giờ trước"},
        {86400, "1 ngày trước"},     {2678399, "30 ngày trước"},
    };
    DateFormatter iso("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZ", DateFormatter::Zone::GMT);
    for (const auto& [ago, expected] : cases) {
        std::string text = iso.stringFromDate(Clock::wallTime() - ago);
        EXPECT_EQ(DatetimeConvert::defaultTimeFormat().convertTimeString(text), expected) << ago;
    }
    // From 31 days on, the date itself, in the device's time zone, "yyyy"
    // being the calendar year (the last days of December stay in their year).
    NSTimeInterval december30 = 1703894400 + 3600;  // 2023-12-30 00:00:00 GMT + 1 h
    // One hour past midnight GMT is 08:00 at GMT+7. The full date is expected only while Clock
    // stands at least 31 days after it.
    EXPECT_EQ(DatetimeConvert::defaultTimeFormat().convertTimeString(iso.stringFromDate(december30)),
              "08:00:00 30/12/2023");
    // A date in the future counts as just now; no date gives no text.
    EXPECT_EQ(DatetimeConvert::defaultTimeFormat().convertTimeString(iso.stringFromDate(Clock::wallTime() + 500)),
              "0 giây trước");
    EXPECT_EQ(DatetimeConvert::defaultTimeFormat().convertTimeString("not a date"), "");
}

TEST(DatetimeConvertTest, RelativeTimeReadsTheOtherFormats) {
    ScopedTimeZone tz("ICT-7");
    // The extra 30 seconds keep the age well inside the second hour, even though these patterns
    // drop fractions of a second.
    NSTimeInterval anHourAgo = Clock::wallTime() - 3600 - 30;
    // Only the first text carries its zone. The other two are written in device time because they
    // are read back as such; written in GMT, they would appear seven hours older.
    const std::string texts[] = {
        DateFormatter("yyyy-MM-dd'T'HH:mm:ssZZZZZ", DateFormatter::Zone::GMT).stringFromDate(anHourAgo),
        DateFormatter("yyyy/MM/dd HH:mm:ss").stringFromDate(anHourAgo),
        DateFormatter("dd.MM.yyyy HH:mm:ss").stringFromDate(anHourAgo),
    };
    for (const auto& text : texts)
        EXPECT_EQ(DatetimeConvert::defaultTimeFormat().convertTimeString(text), "1 giờ trước") << text;
    // A date without a time is read as local midnight, and the month comes before the day.
    EXPECT_EQ(DatetimeConvert::defaultTimeFormat().convertTimeString("2000/01/02"), "00:00:00 02/01/2000");
}

TEST(DatetimeConvertTest, DateRangeOrderCheck) {
    struct Case {
        std::string from, to;
        bool expected;
    };
    // The range is compared as dates, not as text: "31-12-2023" sorts after "01-01-2024" yet comes
    // first. Equal days are accepted. The 32nd of January must not roll over to 1 February, which
    // would make the last range look valid.
    const Case cases[] = {
        {"01-03-2024", "02-03-2024", true},
        {"02-03-2024", "02-03-2024", true},
        {"03-03-2024", "02-03-2024", false},
        {"31-12-2023", "01-01-2024", true},
        {"01-01-2024", "31-12-2023", false},
        {"", "02-03-2024", false},           // unreadable ranges are refused
        {"01-03-2024", "2024-03-02", false},
        {"32-01-2024", "01-02-2024", false},
    };
    for (const auto& c : cases) {
        int calls = 0;
        // Starting from the opposite answer makes the test fail if the callback never runs.
        bool answer = !c.expected;
        DatetimeConvert::compareDateWithfromDate(c.from, c.to, [&](bool ok) {
            ++calls;
            answer = ok;
        });
        // The callback has to run exactly once and before the call returns, for refused ranges
        // too.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(answer, c.expected) << c.from << " .. " << c.to;
    }
}

TEST(DatetimeConvertTest, DayLimit) {
    NSTimeInterval now = Clock::wallTime();
    EXPECT_TRUE(DatetimeConvert::compareDateWithfromDate(now, 7));
    // A limit of 7 accepts ages below 8 full days: 691199 s passes and 691200 s does not. With a
    // limit of 0 the edge is 86400 s, and future dates pass.
    EXPECT_TRUE(DatetimeConvert::compareDateWithfromDate(now - 8 * 86400 + 1, 7));
    EXPECT_FALSE(DatetimeConvert::compareDateWithfromDate(now - 8 * 86400, 7));
    EXPECT_TRUE(DatetimeConvert::compareDateWithfromDate(now + 30 * 86400, 7));
    EXPECT_TRUE(DatetimeConvert::compareDateWithfromDate(now - 86399, 0));
    EXPECT_FALSE(DatetimeConvert::compareDateWithfromDate(now - 86400, 0));
}

TEST(SiUtilsDatesTest, VietnameseWeekdayNames) {
    ScopedTimeZone tz("ICT-7");
    const std::pair<std::string, std::string> cases[] = {
        {"2024-03-04", "Thứ hai"}, {"2024-03-05", "Thứ ba"}, {"2024-03-06", "Thứ tư"},  {"2024-03-07", "Thứ năm"},
        {"2024-03-08", "Thứ sáu"}, {"2024-03-09", "Thứ bảy"}, {"2024-03-10", "Chủ nhật"},
    };
    // Keep "today" away from the table's week.
    for (const auto& [date, name] : cases) {
        // The current day is answered with "Hôm nay" instead of its weekday name, so that row is
        // skipped.
        if (DatetimeConvert::getCurrentDateStringWithFormater("yyyy-MM-dd") == date) continue;
        EXPECT_EQ(SiUtils::getNameDayFromDate(date), std::optional<std::string>(name)) << date;
    }
    EXPECT_EQ(SiUtils::getNameDayFromDate("2024-02-30"), std::nullopt);
    EXPECT_EQ(SiUtils::getNameDayFromDate("04-03-2024"), std::nullopt);
    EXPECT_EQ(SiUtils::getNameDayFromDate(""), std::nullopt);
}

TEST(SiUtilsDatesTest, TodayIsTheDeviceTimeZonesToday) {
    // A zone whose date differs from GMT's right now.
    time_t t = static_cast<time_t>(Clock::wallTime());
    struct tm gmt {};
    gmtime_r(&t, &gmt);
    // From 10:00 GMT on, GMT+14 has already reached tomorrow (10 + 14 = 24); before that, GMT-12
    // is still in yesterday. One of the two therefore always differs from GMT's date.
    ScopedTimeZone tz(gmt.tm_hour >= 10 ? "EAST-14" : "WEST+12");
    NSTimeInterval now = Clock::wallTime();
    std::string localToday = DateFormatter("yyyy-MM-dd").stringFromDate(now);
    std::string gmtToday = DateFormatter("yyyy-MM-dd", DateFormatter::Zone::GMT).stringFromDate(now);
    // Without two different dates the expectations below would contradict each other.
    ASSERT_NE(localToday, gmtToday);
    EXPECT_EQ(SiUtils::getNameDayFromDate(localToday), std::optional<std::string>("Hôm nay"));
    EXPECT_NE(SiUtils::getNameDayFromDate(gmtToday), std::optional<std::string>("Hôm nay"));
    // Once the clock moves on a day, the same date is yesterday and must lose the "today" name.
    Clock::advance(86400);
    EXPECT_NE(SiUtils::getNameDayFromDate(localToday), std::optional<std::string>("Hôm nay"));
}

TEST(SiUtilsDatesTest, TheDiaryVariantTakesTodayInGMT) {
    time_t t = static_cast<time_t>(Clock::wallTime());
    struct tm gmt {};
    gmtime_r(&t, &gmt);
    ScopedTimeZone tz(gmt.tm_hour >= 10 ? "EAST-14" : "WEST+12");
    NSTimeInterval now = Clock::wallTime();
    std::string localToday = DateFormatter("yyyy-MM-dd").stringFromDate(now);
    std::string gmtToday = DateFormatter("yyyy-MM-dd", DateFormatter::Zone::GMT).stringFromDate(now);
    ASSERT_NE(localToday, gmtToday);
    // The mirror image of the previous test: GMT's date is today here, and the device's local date
    // is not.
    EXPECT_EQ(SiUtils::getNameDayFromDateTodayInGMT(gmtToday), std::optional<std::string>("Hôm nay"));
    EXPECT_NE(SiUtils::getNameDayFromDateTodayInGMT(localToday), std::optional<std::string>("Hôm nay"));
    // The expected name depends on the clock, since this Sunday could itself be GMT's today. An
    // empty result becomes "" and fails the comparison instead of being dereferenced.
    EXPECT_EQ(SiUtils::getNameDayFromDateTodayInGMT("2024-03-10").value_or(""),
              gmtToday == "2024-03-10" ? "Hôm nay" : "Chủ nhật");
    EXPECT_EQ(SiUtils::getNameDayFromDateTodayInGMT("2024-02-30"), std::nullopt);
}

}  // namespace
