#pragma once
// Date functions of the classic runtime on serial dates (days since
// 1899-12-30, the time of day as the fraction; see Convert.h for
// dateSerial, timeSerial, dateParts and the regional text forms), and the
// ISO text form the database layer stores dates in.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// "YYYY-MM-DD HH:MM:SS", rounded to whole seconds; error 6 outside the
// classic range 100-01-01 to 9999-12-31.
std::string isoDateText(double serial);
// Reads "YYYY-MM-DD", optionally followed by " " or "T" and "HH:MM" or
// "HH:MM:SS". Only real dates and times (no 30 February, no 23:60) and
// years 100 to 9999; nullopt otherwise.
std::optional<double> parseIsoDate(std::string_view s);

// A point in time as seconds since 1899-12-30 00:00 (what a serial means:
// -1.25 is 1899-12-29 06:00, so -64800), and back (error 6 outside the
// classic range).
std::int64_t serialToSeconds(double serial);
double secondsToSerial(std::int64_t seconds);

// The intervals of DateAdd, DateDiff and DatePart: "yyyy" year, "q"
// quarter, "m" month, "y" day of year, "d" day, "w" weekday, "ww" week,
// "h" hour, "n" minute, "s" second (case ignored).
enum class DateInterval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };
std::optional<DateInterval> parseDateInterval(std::string_view s);

// First day of the week: 1 Sunday (the default) ... 7 Saturday; 0, the
// system's setting, counts as Sunday. First week of the year: 1 the week
// of 1 January (the default), 2 the first week with four days of the new
// year, 3 the first whole week; 0 counts as 1. Other values: error 5.

// DateAdd: `number` whole intervals (a fraction is cut off) added to the
// date; months and years keep the day where the target month has it and
// take its last day otherwise (31 January + 1 month = 28/29 February).
// Error 5 when the result leaves the classic range.
double dateAdd(DateInterval interval, double number, double serial);
// DateDiff: the number of interval boundaries between the two dates
// (negative when `to` is earlier): years, quarters, months and days count
// calendar boundaries, "w" whole weeks of seven days, "ww" the weeks'
// first days (firstDayOfWeek) passed, hours, minutes and seconds the
// boundaries of the clock.
std::int64_t dateDiff(DateInterval interval, double from, double to, int firstDayOfWeek = 1);
// DatePart (also Year, Month, Day, Hour, Minute, Second, Weekday).
int datePart(DateInterval interval, double serial, int firstDayOfWeek = 1, int firstWeekOfYear = 1);
// Weekday: 1 for the first day of the week ... 7.
int weekday(double serial, int firstDayOfWeek = 1);

} // namespace rt
