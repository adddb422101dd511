// DateAdd, DateDiff, DatePart, Weekday and the ISO text form of dates.
#include <gtest/gtest.h>

#include "runtime/Convert.h"
#include "runtime/Dates.h"
#include "runtime/Error.h"

using namespace rt;

namespace {

// Throws std::runtime_error, not rt::Error, so a bad date literal in a table fails on its own and
// is never counted as an expected runtime error.
double iso(const char* s) {
    auto d = parseIsoDate(s);
    if (!d) throw std::runtime_error(std::string("not a date: ") + s);
    return *d;
}

// Dereferences the optional directly, so it must only be given interval codes that parse.
DateInterval interval(const char* s) { return *parseDateInterval(s); }

TEST(IsoDate, ReadsOnlyRealDatesAndWritesOneForm) {
    // Output always has the form "yyyy-MM-dd HH:mm:ss". Input may leave out the time or the
    // seconds and may use "T" as the separator; years from 0100 through 9999 read.
    struct { const char* in; const char* out; } good[] = {
        {"2024-02-29", "2024-02-29 00:00:00"},
        {"2024-03-01 13:30", "2024-03-01 13:30:00"},
        {"2024-03-01T23:59:59", "2024-03-01 23:59:59"},
        {"1899-12-29 06:00:00", "1899-12-29 06:00:00"},
        {"0100-01-01 00:00:00", "0100-01-01 00:00:00"},
        {"9999-12-31 23:59:59", "9999-12-31 23:59:59"},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.in);
        ASSERT_TRUE(parseIsoDate(c.in));
        EXPECT_EQ(isoDateText(*parseIsoDate(c.in)), c.out);
    }
    // The reader is strict: it needs exactly two digits for month and day, accepts no trailing
    // space or fractional seconds and no hour 24. It also refuses impossible days and years below
    // 0100.
    for (const char* bad : {"2023-02-29", "2024-02-30", "2024-04-31", "2024-13-01", "2024-00-10",
                            "2024-03-01 23:60", "2024-03-01 24:00:00", "2024-03-01 10:00:60", "0099-12-31",
                            "2024-3-01", "2024-03-01 ", "2024-03-01 10:00:00.5", "01.03.2024", "abc", ""})
        EXPECT_FALSE(parseIsoDate(bad)) << bad;
    // Before day 0 the fraction still is the time of day.
    EXPECT_DOUBLE_EQ(iso("1899-12-29 06:00"), -1.25);
    // Day -1 is -86400 seconds and its 06:00 adds 21600, giving -64800; secondsToSerial maps it
    // back to -1.25.
    EXPECT_EQ(serialToSeconds(-1.25), -64800);
    EXPECT_DOUBLE_EQ(secondsToSerial(-64800), -1.25);
    EXPECT_DOUBLE_EQ(iso("2024-03-01 12:00"), 45352.5);
}

TEST(DateAdd, Intervals) {
    // Adding months or years clamps to the last day of the target month (2024-01-31 plus one month
    // is 2024-02-29). "y", "d" and "w" add days and "ww" adds weeks. The count 1.9 adds one day,
    // not two. Near day 0 the time of day is kept.
    struct { const char* interval; double n; const char* date; const char* result; } cases[] = {
        {"m", 1, "2024-01-31", "2024-02-29 00:00:00"},
        {"m", 1, "2023-01-31 08:15", "2023-02-28 08:15:00"},
        {"M", -13, "2024-03-31", "2023-02-28 00:00:00"},
        {"yyyy", 1, "2024-02-29", "2025-02-28 00:00:00"},
        {"q", -1, "2024-05-31", "2024-02-29 00:00:00"},
        {"d", 1, "2024-12-31 22:00", "2025-01-01 22:00:00"},
        {"d", 1.9, "2024-03-01", "2024-03-02 00:00:00"},
        {"y", -1, "2024-03-01", "2024-02-29 00:00:00"},
        {"w", 3, "2024-03-01", "2024-03-04 00:00:00"},
        {"ww", 2, "2024-02-20", "2024-03-05 00:00:00"},
        {"h", 25, "2024-03-01 10:00", "2024-03-02 11:00:00"},
        {"n", -30, "2024-03-01 00:10", "2024-02-29 23:40:00"},
        {"s", 86399, "2024-03-01", "2024-03-01 23:59:59"},
        {"d", 1, "1899-12-29 06:00", "1899-12-30 06:00:00"},
        {"h", -12, "1899-12-30 06:00", "1899-12-29 18:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + c.date);
        EXPECT_EQ(isoDateText(dateAdd(interval(c.interval), c.n, iso(c.date))), c.result);
    }
    // Unknown codes give no interval; the single "M" reads like "m" but "mm" does not.
    EXPECT_FALSE(parseDateInterval("x"));
    EXPECT_FALSE(parseDateInterval("mm"));
    try {
        // A year past 9999 raises error number 5.
        dateAdd(DateInterval::Year, 1, iso("9999-06-01"));
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 5);
    }
}

TEST(DateDiff, CountsBoundaries) {
    // dateDiff counts boundaries crossed, not elapsed time: 2023-12-31 to 2024-01-01 is one year.
    // "w" counts whole 7-day spans (13 days give 1, 14 give 2), while "ww" counts first days of
    // the week crossed, so fdw changes the Saturday-to-Sunday result. Across day 0, 1899-12-29
    // 18:00 (serial -1.75) to 1899-12-30 06:00 (0.25) is 12 hours, not the 48 the raw serial
    // difference would suggest.
    struct { const char* interval; const char* from; const char* to; int fdw; long long result; } cases[] = {
        {"yyyy", "2023-12-31", "2024-01-01", 1, 1},
        {"yyyy", "2024-01-01", "2024-12-31", 1, 0},
        {"q", "2024-03-31", "2024-04-01", 1, 1},
        {"m", "2024-01-31", "2024-02-01", 1, 1},
        {"m", "2024-03-15", "2023-03-16", 1, -12},
        {"d", "2024-03-01 23:59", "2024-03-02 00:01", 1, 1},
        {"d", "2024-03-02", "2024-03-01 23:00", 1, -1},
        {"y", "2024-01-01", "2024-12-31", 1, 365},
        {"w", "2024-03-01", "2024-03-14", 1, 1},
        {"w", "2024-03-01", "2024-03-15", 1, 2},
        {"ww", "2024-03-02", "2024-03-03", 1, 1},     // Saturday to Sunday
        {"ww", "2024-03-02", "2024-03-03", 2, 0},     // weeks from Monday
        {"ww", "2024-03-03", "2024-03-10", 1, 1},     // Sunday to Sunday
        {"h", "2024-03-01 10:59:59", "2024-03-01 11:00:00", 1, 1},
        {"n", "2024-03-01 10:00:59", "2024-03-01 10:01:00", 1, 1},
        {"s", "2024-03-01", "2024-03-02", 1, 86400},
        {"d", "1899-12-29 18:00", "1899-12-30 06:00", 1, 1},
        {"h", "1899-12-29 18:00", "1899-12-30 06:00", 1, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + c.from + " " + c.to);
        EXPECT_EQ(dateDiff(interval(c.interval), iso(c.from), iso(c.to), c.fdw), c.result);
    }
}

TEST(DatePart, PartsWeekdaysAndWeeks) {
    // "w" gives the weekday counted from fdw, where 1 starts on Sunday and 0 acts as 1 here. For
    // "ww", fwy picks week one: 1 is the week holding 1 January, 2 is the first week with at least
    // four days, and 3 is the first whole week. Days before week one belong to the last week of
    // the year before.
    struct { const char* interval; const char* date; int fdw, fwy, result; } cases[] = {
        {"yyyy", "2024-08-15", 1, 1, 2024},
        {"q", "2024-08-15", 1, 1, 3},
        {"m", "2024-08-15", 1, 1, 8},
        {"y", "2024-12-31", 1, 1, 366},
        {"d", "2024-08-15", 1, 1, 15},
        {"w", "2024-03-01", 1, 1, 6},      // a Friday
        {"w", "2024-03-01", 2, 1, 5},
        {"w", "2024-03-01", 0, 1, 6},      // the system's first day counts as Sunday
        {"w", "1899-12-30", 1, 1, 7},      // day 0 was a Saturday
        {"ww", "2024-01-01", 1, 1, 1},
        {"ww", "2024-12-31", 1, 1, 53},
        {"ww", "2021-01-03", 2, 2, 53},    // Monday weeks, four days: still 2020's last week
        {"ww", "2021-01-04", 2, 2, 1},
        {"ww", "2024-01-01", 1, 3, 53},    // first whole week starts on 7 January
        {"ww", "2024-01-07", 1, 3, 1},
        {"h", "1899-12-29 06:30:15", 1, 1, 6},
        {"n", "1899-12-29 06:30:15", 1, 1, 30},
        {"s", "1899-12-29 06:30:15", 1, 1, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + c.date);
        EXPECT_EQ(datePart(interval(c.interval), iso(c.date), c.fdw, c.fwy), c.result);
    }
    // Without a first day the week starts on Sunday, so Sunday 2024-03-03 is 1; with fdw 2 it is
    // 7.
    EXPECT_EQ(weekday(iso("2024-03-03")), 1);
    EXPECT_EQ(weekday(iso("2024-03-03"), 2), 7);
    // A first day outside 0..7 raises error number 5.
    for (int bad : {-1, 8}) {
        try {
            weekday(iso("2024-03-03"), bad);
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
}

} // namespace
