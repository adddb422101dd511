/*
 * Converts between calendar dates and serial numbers, whose integer part counts days and whose
 * fraction is the time of day, and builds date arithmetic on them. Every reader of a serial goes
 * through split, which rejects values outside the classic range with overflowError and separates
 * whole days from rounded seconds. daysFromCivil and civilFromDays map year, month and day to day
 * counts, and kEpochOffset moves between those counts and serials. Parsing takes the order of day,
 * month and year from Regional::shortDate. dateAdd, dateDiff and datePart work on the linear
 * second count of serialToSeconds and return through secondsToSerial.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Internal.h"
#include "runtime/Convert.h"
#include "runtime/Dates.h"
#include "runtime/Error.h"

namespace rt {

namespace {

// Subtracting it turns a serial day into a daysFromCivil count, so serial 0 is 1899-12-30.
constexpr std::int64_t kEpochOffset = 25569;  // 1970-01-01 as a serial
// The classic date range: 100-01-01 to 9999-12-31.
constexpr double kMinSerial = -657434.0;
constexpr double kMaxSerial = 2958466.0;

// Rounds toward negative infinity where plain division truncates: floorDiv(-1, 7) is -1, not 0.
// Negative day and second counts need this to land in the right day or week.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March so the leap day is the last day of the year; January and
    // February belong to the year before.
    y -= m <= 2;
    // era is the 400-year cycle of 146097 days, which makes yoe 0..399 even for negative years.
    const std::int64_t era = floorDiv(y, 400);
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year from March 1: March gives (153 * 0 + 2) / 5 = 0, January (month index 10)
    // gives (1530 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant shifts the count so that 1970-01-01 is day 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil: takes days since 1970-01-01 and writes the proleptic Gregorian year,
// month 1..12 and day 1..31.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Removes the leap days of the cycle before dividing by 365, so the last day of a leap year
    // still gets that year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March: 0 is March, 10 is January, 11 is February.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February lie in the March-based year before, so the calendar year is one higher
    // for them.
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// m must be 1..12, since it indexes the table directly; February gets 29 under the Gregorian rule
// (2000 yes, 1900 no).
int daysInMonth(int y, int m) {
    static const int dim[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return dim[m - 1];
}

// Whole days and seconds of the day of a serial (the fraction is the time of
// day also for serials before 1899-12-30: -1.25 is 1899-12-29 06:00).
void split(double serial, std::int64_t& days, std::int64_t& secs) {
    // NaN and infinities fail isfinite and throw like any out-of-range serial.
    if (!std::isfinite(serial) || serial <= kMinSerial - 1 || serial >= kMaxSerial) throw overflowError();
    // Truncation toward zero keeps the time in the fraction also for negatives: -1.25 gives days
    // -1 and |0.25| * 86400 = 21600 seconds.
    days = static_cast<std::int64_t>(std::trunc(serial));
    secs = std::llround(std::fabs(serial - static_cast<double>(days)) * 86400.0);
    // Rounding can reach a full day (fraction 0.999999); the carry goes to the next day away from
    // zero, matching the sign convention of the fraction.
    if (secs >= 86400) {
        secs -= 86400;
        days += serial < 0 ? -1 : 1;
    }
}

// Pads to at least two digits; wider values such as 2024 are kept whole.
std::string two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..maxDigits digits at s[i]; false if none.
bool readInt(std::string_view s, std::size_t& i, int maxDigits, int& value, int& count) {
    value = 0;
    count = 0;
    while (i < s.size() && isDigit(s[i]) && count < maxDigits) {
        value = value * 10 + (s[i] - '0');
        ++i;
        ++count;
    }
    return count > 0 && !(i < s.size() && isDigit(s[i]));
}

// "H:mm[:ss]" (the whole text); serial fraction or nullopt.
std::optional<double> parseTime(std::string_view s) {
    std::size_t i = 0;
    int h, mi, se = 0, n;
    // The hour may have one or two digits and must be followed by ':'.
    if (!readInt(s, i, 2, h, n) || i >= s.size() || s[i] != ':') return std::nullopt;
    ++i;
    if (!readInt(s, i, 2, mi, n)) return std::nullopt;
    // Seconds are optional and stay 0 when missing.
    if (i < s.size()) {
        if (s[i] != ':') return std::nullopt;
        ++i;
        if (!readInt(s, i, 2, se, n)) return std::nullopt;
    }
    // The whole text must be used; "9:05" gives timeSerial(9, 5, 0), that is 32700 / 86400.
    if (i != s.size() || h > 23 || mi > 59 || se > 59) return std::nullopt;
    return timeSerial(h, mi, se);
}

} // namespace

namespace detail {

// Only the seconds of the day are shown; the date part is dropped, and an out-of-range serial
// throws from split.
std::string timeText(double serial) {
    std::int64_t days, secs;
    split(serial, days, secs);
    const int s = static_cast<int>(secs);
    return two(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
}

// Works on rounded seconds, so a fraction under half a second counts as no time.
bool hasTime(double serial) {
    std::int64_t days, secs;
    split(serial, days, secs);
    return secs != 0;
}

// Because days is truncated, any serial in (-1, 1) counts as having no date.
bool hasDate(double serial) {
    std::int64_t days, secs;
    split(serial, days, secs);
    return days != 0;
}

} // namespace detail

// Month and day may run over: month 14 of 2024 gives m0 = 13, y = 2025, m = 2; day 0 is the last
// day of the month before. No range check is done here.
double dateSerial(int year, int month, int day) {
    const std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
    const std::int64_t y = year + floorDiv(m0, 12);
    const unsigned m = static_cast<unsigned>(m0 - floorDiv(m0, 12) * 12) + 1;
    const std::int64_t days = daysFromCivil(y, m, 1) + (static_cast<std::int64_t>(day) - 1);
    return static_cast<double>(days + kEpochOffset);
}

// No range check; 25 hours gives a value above 1.
double timeSerial(int hour, int minute, int second) {
    const double secs = static_cast<double>(hour) * 3600.0 + static_cast<double>(minute) * 60.0 + second;
    return secs / 86400.0;
}

DateParts dateParts(double serial) {
    std::int64_t days, secs;
    split(serial, days, secs);
    DateParts p{};
    // civilFromDays counts from 1970, so the serial day is moved back by kEpochOffset first.
    civilFromDays(days - kEpochOffset, p.year, p.month, p.day);
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>(secs / 60 % 60);
    p.second = static_cast<int>(secs % 60);
    return p;
}

// Walks the regional short date pattern in runs of one letter: d and M (case-sensitive) pad only
// for runs of two or more, y runs of up to two give the two-digit year, longer runs four digits;
// other runs are copied. "dd.MM.yyyy" turns 2024-01-05 into "05.01.2024".
std::string shortDateText(double serial, const Regional& r) {
    const DateParts p = dateParts(serial);
    const std::string& f = r.shortDate;
    std::string out;
    for (std::size_t i = 0; i < f.size();) {
        const char c = f[i];
        std::size_t n = 1;
        while (i + n < f.size() && f[i + n] == c) ++n;
        if (c == 'd') {
            out += n >= 2 ? two(p.day) : std::to_string(p.day);
        } else if (c == 'M') {
            out += n >= 2 ? two(p.month) : std::to_string(p.month);
        } else if (c == 'y') {
            if (n <= 2) {
                out += two(p.year % 100);
            } else {
                char b[16];
                std::snprintf(b, sizeof b, "%04d", p.year);
                out += b;
            }
        } else {
            out.append(n, c);
        }
        i += n;
    }
    return out;
}

std::optional<double> parseDate(std::string_view s, const Regional& r) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return std::nullopt;

    // A space or "T" splits date and time; a text without either but with ':' is a time alone.
    std::string_view datePart = s, timePart;
    const std::size_t blank = s.find_first_of(" T");
    if (blank != std::string_view::npos) {
        datePart = s.substr(0, blank);
        timePart = s.substr(blank + 1);
        while (!timePart.empty() && timePart.front() == ' ') timePart.remove_prefix(1);
        if (timePart.empty()) return std::nullopt;
    } else if (s.find(':') != std::string_view::npos) {
        return parseTime(s);  // a time alone
    }

    // Three digit groups split by ".", "/" or "-".
    int g[3], cnt[3];
    // The two separators are checked one by one, so "1.2/2024" is accepted.
    char seps[2] = {0, 0};
    std::size_t i = 0;
    for (int k = 0; k < 3; ++k) {
        if (!readInt(datePart, i, 4, g[k], cnt[k])) return std::nullopt;
        if (k < 2) {
            if (i >= datePart.size()) return std::nullopt;
            seps[k] = datePart[i];
            if (seps[k] != '.' && seps[k] != '/' && seps[k] != '-') return std::nullopt;
            ++i;
        }
    }
    // An optional trailing separator as in "yyyy.MM.dd.".
    if (i + 1 == datePart.size() && !r.shortDate.empty() && datePart[i] == r.shortDate.back()) ++i;
    if (i != datePart.size()) return std::nullopt;

    int y, m, d, yc;
    // A four-digit first group with dashes reads as year-month-day whatever the regional order.
    if (cnt[0] == 4 && seps[0] == '-' && seps[1] == '-') {  // ISO
        y = g[0], m = g[1], d = g[2], yc = cnt[0];
        if (cnt[1] > 2 || cnt[2] > 2) return std::nullopt;
    } else {
        // Order of day, month and year as the short date form has them.
        const std::size_t pd = r.shortDate.find('d'), pm = r.shortDate.find('M'), py = r.shortDate.find('y');
        if (pd == std::string::npos || pm == std::string::npos || py == std::string::npos) return std::nullopt;
        // rank gives each field's position among the three: for "dd.MM.yyyy" pd = 0, pm = 3, py =
        // 6 give ranks 0, 1, 2; for "M/d/yyyy" the month takes group 0 and the day group 1.
        auto rank = [&](std::size_t p) { return (p > pd) + (p > pm) + (p > py); };
        const int id = rank(pd), im = rank(pm), iy = rank(py);
        // Day and month may have only one or two digits; the year group takes up to four.
        if (cnt[id] > 2 || cnt[im] > 2) return std::nullopt;
        y = g[iy], m = g[im], d = g[id], yc = cnt[iy];
    }
    // One- and two-digit years pivot: 0..29 become 2000..2029, 30..99 become 1930..1999. A
    // three-digit year such as "099" stays 99 and is rejected below.
    if (yc <= 2) y += y < 30 ? 2000 : 1900;
    if (y < 100 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
    double serial = dateSerial(y, m, d);
    if (!timePart.empty()) {
        // The date and time parts must both be valid, or the whole text fails.
        const auto t = parseTime(timePart);
        if (!t) return std::nullopt;
        serial += *t;
    }
    return serial;
}

// ---- ISO text, seconds, DateAdd / DateDiff / DatePart ------------------------

std::string isoDateText(double serial) {
    // Fixed layout independent of regional settings; the year is padded to four digits.
    const DateParts p = dateParts(serial);
    char b[40];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
    return b;
}

// Strict positions: "yyyy-mm-dd", optionally followed by a space or "T" and "hh:mm" (16
// characters) or "hh:mm:ss" (19 characters); any other length fails.
std::optional<double> parseIsoDate(std::string_view s) {
    auto digits = [&](std::size_t pos, std::size_t n, int& out) {
        if (pos + n > s.size()) return false;
        int v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!isDigit(s[pos + i])) return false;
            v = v * 10 + (s[pos + i] - '0');
        }
        out = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (s.size() < 10 || !digits(0, 4, y) || s[4] != '-' || !digits(5, 2, mo) || s[7] != '-' || !digits(8, 2, d))
        return std::nullopt;
    if (s.size() > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || s.size() < 16 || !digits(11, 2, h) || s[13] != ':' ||
            !digits(14, 2, mi))
            return std::nullopt;
        if (s.size() > 16 && (s.size() != 19 || s[16] != ':' || !digits(17, 2, se))) return std::nullopt;
    }
    if (y < 100 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || se > 59)
        return std::nullopt;
    // Going through seconds gives negative serials their fraction the right way: 1899-12-29 06:00
    // is -86400 + 21600 = -64800 seconds, which secondsToSerial turns into -1.25.
    return secondsToSerial(static_cast<std::int64_t>(dateSerial(y, mo, d)) * 86400 + h * 3600 + mi * 60 + se);
}

// Unlike serials, the result grows with time also below 0: -1.25 gives -64800 and -1.0 gives
// -86400.
std::int64_t serialToSeconds(double serial) {
    std::int64_t days, secs;
    split(serial, days, secs);
    // Serials between -1 and 0 mean day 0 (the fraction is the time also there).
    return days * 86400 + secs;
}

double secondsToSerial(std::int64_t seconds) {
    // floorDiv puts every second into the day it belongs to, also before day 0.
    const std::int64_t days = floorDiv(seconds, 86400);
    const double frac = static_cast<double>(seconds - days * 86400) / 86400.0;
    // On negative days the time fraction is subtracted, the inverse of split: days -1 with frac
    // 0.25 gives -1.25.
    const double serial = days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
    if (serial <= kMinSerial - 1 || serial >= kMaxSerial) throw overflowError();
    return serial;
}

// Interval codes are matched case-insensitively by ASCII lowering; unknown codes give nullopt.
std::optional<DateInterval> parseDateInterval(std::string_view s) {
    std::string l;
    for (char c : s) l += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (l == "yyyy") return DateInterval::Year;
    if (l == "q") return DateInterval::Quarter;
    if (l == "m") return DateInterval::Month;
    if (l == "y") return DateInterval::DayOfYear;
    if (l == "d") return DateInterval::Day;
    if (l == "w") return DateInterval::Weekday;
    if (l == "ww") return DateInterval::Week;
    if (l == "h") return DateInterval::Hour;
    if (l == "n") return DateInterval::Minute;
    if (l == "s") return DateInterval::Second;
    return std::nullopt;
}

namespace {

// Day number of the linear time, so -0.5 (day 0 at 12:00) gives day 0 and -1.25 gives day -1.
std::int64_t dayOf(double serial) { return floorDiv(serialToSeconds(serial), 86400); }

// 0 stands for the default 1; values outside 0..7 throw.
int checkedFirstDay(int firstDayOfWeek) {
    if (firstDayOfWeek < 0 || firstDayOfWeek > 7) throw invalidCallError();
    return firstDayOfWeek == 0 ? 1 : firstDayOfWeek;
}

// Weekday of day number `day` (day 1, 1899-12-31, was a Sunday).
int weekdayOfDay(std::int64_t day, int firstDayOfWeek) {
    // With firstDayOfWeek 1 day 1 gives 1 (Sunday); with 2 it gives (-1 + 7) + 1 = 7, so Sunday is
    // the last day of a week starting on Monday.
    return static_cast<int>(day - firstDayOfWeek - floorDiv(day - firstDayOfWeek, 7) * 7) + 1;
}

// Day number of the first day of week 1 of `year`.
std::int64_t firstWeekStart(int year, int firstDayOfWeek, int firstWeekOfYear) {
    const auto jan1 = static_cast<std::int64_t>(dateSerial(year, 1, 1));
    const int wd = weekdayOfDay(jan1, firstDayOfWeek);
    // start is the first day of the week that holds January 1.
    const std::int64_t start = jan1 - (wd - 1);
    switch (firstWeekOfYear) {
    // Rule 2: week 1 is the first week with at least four days in the new year, true when January
    // 1 is in places 1..4. Rule 3: the first full week. Other values: the week of January 1.
    case 2: return wd <= 4 ? start : start + 7;
    case 3: return wd == 1 ? start : start + 7;
    default: return start;
    }
}

} // namespace

// number is truncated toward zero (2.9 adds 2); the 1e10 limit keeps n * 7 * 86400 far inside
// int64. DayOfYear and Weekday add days like Day.
double dateAdd(DateInterval interval, double number, double serial) {
    if (!std::isfinite(number) || std::fabs(number) > 1e10) throw invalidCallError();
    const auto n = static_cast<std::int64_t>(std::trunc(number));
    const std::int64_t t = serialToSeconds(serial);
    std::int64_t months = 0, seconds = 0;
    switch (interval) {
    case DateInterval::Year: months = 12 * n; break;
    case DateInterval::Quarter: months = 3 * n; break;
    case DateInterval::Month: months = n; break;
    case DateInterval::DayOfYear:
    case DateInterval::Day:
    case DateInterval::Weekday: seconds = n * 86400; break;
    case DateInterval::Week: seconds = n * 7 * 86400; break;
    case DateInterval::Hour: seconds = n * 3600; break;
    case DateInterval::Minute: seconds = n * 60; break;
    case DateInterval::Second: seconds = n; break;
    }
    // Month-based units keep the time of day and clamp the day: January 31 plus one month gives
    // the last day of February.
    if (months != 0) {
        const DateParts p = dateParts(serial);
        const std::int64_t total = static_cast<std::int64_t>(p.year) * 12 + (p.month - 1) + months;
        const std::int64_t y = floorDiv(total, 12);
        if (y < 100 || y > 9999) throw invalidCallError();
        const int m = static_cast<int>(total - y * 12) + 1;
        const int d = std::min(p.day, daysInMonth(static_cast<int>(y), m));
        const std::int64_t day = static_cast<std::int64_t>(dateSerial(static_cast<int>(y), m, d));
        // t minus its floored day is the seconds into the day, also for negative t.
        return secondsToSerial(day * 86400 + (t - floorDiv(t, 86400) * 86400));
    }
    const std::int64_t r = t + seconds;
    // Checked before secondsToSerial so the error is invalidCallError, not overflowError.
    if (r < static_cast<std::int64_t>(kMinSerial) * 86400 || r >= static_cast<std::int64_t>(kMaxSerial) * 86400)
        throw invalidCallError();
    return secondsToSerial(r);
}

// Counts boundaries crossed, not whole units elapsed: December 31 to January 1 is one Year. Both
// serials are checked through split and firstDayOfWeek is checked even for intervals that ignore
// it.
std::int64_t dateDiff(DateInterval interval, double from, double to, int firstDayOfWeek) {
    const int fdw = checkedFirstDay(firstDayOfWeek);
    const std::int64_t a = serialToSeconds(from), b = serialToSeconds(to);
    const DateParts pa = dateParts(from), pb = dateParts(to);
    switch (interval) {
    case DateInterval::Year: return pb.year - pa.year;
    // Quarter index since year 0: March 2024 is 2024 * 4 + 0.
    case DateInterval::Quarter: return (pb.year * 4 + (pb.month - 1) / 3) - (pa.year * 4 + (pa.month - 1) / 3);
    case DateInterval::Month: return (pb.year * 12 + pb.month) - (pa.year * 12 + pa.month);
    case DateInterval::DayOfYear:
    case DateInterval::Day: return floorDiv(b, 86400) - floorDiv(a, 86400);
    // C++ division truncates, so -8 days give -1 week and 6 days give 0.
    case DateInterval::Weekday: return (floorDiv(b, 86400) - floorDiv(a, 86400)) / 7;
    case DateInterval::Week:
        // Weeks start on days with day - fdw divisible by 7, the same days weekdayOfDay numbers 1,
        // so this counts week starts passed.
        return floorDiv(floorDiv(b, 86400) - fdw, 7) - floorDiv(floorDiv(a, 86400) - fdw, 7);
    case DateInterval::Hour: return floorDiv(b, 3600) - floorDiv(a, 3600);
    case DateInterval::Minute: return floorDiv(b, 60) - floorDiv(a, 60);
    case DateInterval::Second: return b - a;
    }
    return 0;
}

int weekday(double serial, int firstDayOfWeek) {
    return weekdayOfDay(dayOf(serial), checkedFirstDay(firstDayOfWeek));
}

// Both optional arguments are validated even for intervals that do not use them; 0 selects the
// default 1.
int datePart(DateInterval interval, double serial, int firstDayOfWeek, int firstWeekOfYear) {
    const int fdw = checkedFirstDay(firstDayOfWeek);
    if (firstWeekOfYear < 0 || firstWeekOfYear > 3) throw invalidCallError();
    const int fwy = firstWeekOfYear == 0 ? 1 : firstWeekOfYear;
    const DateParts p = dateParts(serial);
    switch (interval) {
    case DateInterval::Year: return p.year;
    case DateInterval::Quarter: return (p.month - 1) / 3 + 1;
    case DateInterval::Month: return p.month;
    case DateInterval::DayOfYear:
        // Day of the year, 1 for January 1.
        return static_cast<int>(dayOf(serial) - static_cast<std::int64_t>(dateSerial(p.year, 1, 1))) + 1;
    case DateInterval::Day: return p.day;
    case DateInterval::Weekday: return weekdayOfDay(dayOf(serial), fdw);
    case DateInterval::Week: {
        const std::int64_t day = dayOf(serial);
        std::int64_t start = firstWeekStart(p.year, fdw, fwy);
        // Days before week 1 belong to the last week of the year before.
        if (day < start) start = firstWeekStart(p.year - 1, fdw, fwy);
        // Week 1 starts at start: a day 13 days after it gives 13 / 7 + 1 = 2.
        return static_cast<int>(floorDiv(day - start, 7)) + 1;
    }
    case DateInterval::Hour: return p.hour;
    case DateInterval::Minute: return p.minute;
    case DateInterval::Second: return p.second;
    }
    return 0;
}

} // namespace rt

