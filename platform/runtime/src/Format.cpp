/*
 * Turns a Variant into text under a format of up to four sections split by ";". format classifies
 * the value as number, date serial or text, trying a date before a number for strings, handles the
 * named formats, then lets the first section's kind choose: date codes go through dateTokens and
 * formatDate, number codes through parseNumberFormat, fixedDigits and formatNumberSection, text
 * codes through formatText. Quoted and escaped literals are read everywhere by literalAt. Regional
 * supplies separators, the language of month and day names and the long and short patterns.
 */
#include "runtime/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Internal.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace rt {

namespace {

const char* const kMonthsEn[] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthsDe[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                 "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
const char* const kDaysEn[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kDaysDe[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};

// Only "de" selects German names; every other language gets English.
bool german(const Regional& r) { return r.language == "de"; }

// m must be 1..12; abbreviations take the first three characters as text::left counts them.
std::string monthName(int m, bool abbreviated, const Regional& r) {
    const std::string full = german(r) ? kMonthsDe[m - 1] : kMonthsEn[m - 1];
    return abbreviated ? text::left(full, 3) : full;
}

// German day abbreviations take two characters ("Mo"), English three ("Mon").
std::string dayName(int wd, bool abbreviated, const Regional& r) {   // wd 1 = Sunday
    const std::string full = german(r) ? kDaysDe[wd - 1] : kDaysEn[wd - 1];
    return abbreviated ? text::left(full, german(r) ? 2 : 3) : full;
}

std::string pad2(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// i must not exceed s.size(), since the size check subtracts unsigned values.
bool startsNoCase(std::string_view s, std::size_t i, std::string_view what) {
    if (s.size() - i < what.size()) return false;
    for (std::size_t k = 0; k < what.size(); ++k)
        if (lowerAscii(s[i + k]) != lowerAscii(what[k])) return false;
    return true;
}

// Splits a format at ";" outside quotes and escapes.
std::vector<std::string> sections(std::string_view f) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '\\' && i + 1 < f.size()) {
            out.back() += f.substr(i, 2);
            ++i;
        } else if (c == '"') {
            const std::size_t e = f.find('"', i + 1);
            const std::size_t end = e == std::string_view::npos ? f.size() : e + 1;
            out.back() += f.substr(i, end - i);
            i = end - 1;
        } else if (c == ';') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

enum class Kind { Number, Date, Text };

// What a section formats: date codes make a date format, @ & < > ! a text
// format, anything else a number format.
Kind kindOf(std::string_view f) {
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = lowerAscii(f[i]);
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            const std::size_t e = f.find('"', i + 1);
            // i lands on the closing quote and the loop step moves past it.
            i = e == std::string_view::npos ? f.size() : e;
        } else if (c == '@' || c == '&' || c == '<' || c == '>' || c == '!') {
            return Kind::Text;
        } else if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's' || c == 'w' || c == 'q' ||
                   c == 'c' || c == 't' || startsNoCase(f, i, "am/pm") || startsNoCase(f, i, "a/p")) {
            return Kind::Date;
        }
    }
    return Kind::Number;
}

// Reads a literal at f[i] (\x or "text"); false when there is none.
bool literalAt(std::string_view f, std::size_t& i, std::string& out) {
    if (f[i] == '\\') {
        if (i + 1 < f.size()) {
            // One character, which may take several bytes.
            const std::size_t n = text::left(f.substr(i + 1), 1).size();
            out += f.substr(i + 1, n);
            i += 1 + n;
        } else {
            ++i;
        }
        return true;
    }
    if (f[i] == '"') {
        const std::size_t e = f.find('"', i + 1);
        const std::size_t end = e == std::string_view::npos ? f.size() : e;
        out += f.substr(i + 1, end - i - 1);
        i = end == f.size() ? end : end + 1;
        return true;
    }
    return false;
}

// ---- dates -------------------------------------------------------------------

struct DateTok {
    // Code letters are stored in lower case.
    char code;          // d m y h n s w q c t a (am/pm) or 0 for a literal
    // Length of a run of one code letter: "dddd" gives count 4.
    int count = 0;
    std::string text;   // literal text, or the am/pm token as written
};

// `sep` replaces a "/" of the format (the regional date separator).
std::vector<DateTok> dateTokens(std::string_view f, const std::string& sep) {
    std::vector<DateTok> toks;
    auto literal = [&](const std::string& s) {
        if (!toks.empty() && toks.back().code == 0) toks.back().text += s;
        else toks.push_back({0, 0, s});
    };
    for (std::size_t i = 0; i < f.size();) {
        std::string lit;
        if (literalAt(f, i, lit)) {
            literal(lit);
            continue;
        }
        if (startsNoCase(f, i, "am/pm") || startsNoCase(f, i, "ampm")) {
            // "ampm" is four characters, "am/pm" five.
            const std::size_t n = startsNoCase(f, i, "ampm") ? 4 : 5;
            toks.push_back({'a', 0, std::string(f.substr(i, n))});
            i += n;
            continue;
        }
        if (startsNoCase(f, i, "a/p")) {
            toks.push_back({'a', 0, std::string(f.substr(i, 3))});
            i += 3;
            continue;
        }
        const char c = lowerAscii(f[i]);
        if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's' || c == 'w' || c == 'q' ||
            c == 'c' || c == 't') {
            std::size_t n = 1;
            while (i + n < f.size() && lowerAscii(f[i + n]) == c) ++n;
            toks.push_back({c, static_cast<int>(n), {}});
            i += n;
            continue;
        }
        // Any other character is a literal; "/" becomes the regional date separator.
        literal(f[i] == '/' ? sep : std::string(1, f[i]));
        ++i;
    }
    // m / mm right after an hour or right before seconds are minutes.
    for (std::size_t k = 0; k < toks.size(); ++k) {
        // Only m and mm can be minutes; mmm and longer stay month names.
        if (toks[k].code != 'm' || toks[k].count > 2) continue;
        bool minute = false;
        // The nearest code token before decides, skipping literals, so "h:mm" gives minutes; then
        // the nearest after, so "mm:ss" does too. In "hh:mm dd.mm" the second mm follows d and
        // stays a month.
        for (std::size_t j = k; j-- > 0;)
            if (toks[j].code != 0) {
                minute = toks[j].code == 'h';
                break;
            }
        for (std::size_t j = k + 1; !minute && j < toks.size(); ++j)
            if (toks[j].code != 0) {
                minute = toks[j].code == 's';
                break;
            }
        if (minute) toks[k].code = 'n';
    }
    return toks;
}

std::string generalDate(double serial, const Regional& r) { return textOf(Variant::date(serial), r); }

std::string formatDate(double serial, std::string_view f, const Regional& r) {
    const DateParts p = dateParts(serial);
    // The half second matches the rounding to whole seconds in dateParts.
    const double day = std::floor(serial + 0.5 / 86400.0);
    // 1899-12-30 (serial 0) was a Saturday.
    const int weekday = static_cast<int>(std::fmod(std::fmod(day, 7.0) + 7.0 + 6.0, 7.0)) + 1;   // 1 = Sunday
    const auto toks = dateTokens(f, r.dateSeparator());
    bool twelve = false;
    // One am/pm token anywhere switches every hour of the format to the 12-hour clock.
    for (const auto& t : toks) twelve = twelve || t.code == 'a';
    std::string out;
    for (const auto& t : toks) {
        switch (t.code) {
        case 0: out += t.text; break;
        case 'd':
            // d and dd give the day, ddd and dddd the day name, ddddd the short date, six or more
            // the regional long date pattern formatted recursively.
            if (t.count == 1) out += std::to_string(p.day);
            else if (t.count == 2) out += pad2(p.day);
            else if (t.count == 3) out += dayName(weekday, true, r);
            else if (t.count == 4) out += dayName(weekday, false, r);
            else if (t.count == 5) out += shortDateText(serial, r);
            else out += formatDate(serial, r.longDate, r);
            break;
        case 'm':
            if (t.count == 1) out += std::to_string(p.month);
            else if (t.count == 2) out += pad2(p.month);
            else out += monthName(p.month, t.count == 3, r);
            break;
        case 'y':
            // y alone is the day of the year, yy and yyy the two-digit year, four or more the full
            // year.
            if (t.count == 1) out += std::to_string(static_cast<int>(day - dateSerial(p.year, 1, 1)) + 1);
            else if (t.count <= 3) out += pad2(p.year % 100);
            else out += std::to_string(p.year);
            break;
        case 'h': {
            int h = p.hour;
            // Hours 0 and 12 both show as 12.
            if (twelve) h = h % 12 == 0 ? 12 : h % 12;
            out += t.count == 1 ? std::to_string(h) : pad2(h);
            break;
        }
        case 'n': out += t.count == 1 ? std::to_string(p.minute) : pad2(p.minute); break;
        case 's': out += t.count == 1 ? std::to_string(p.second) : pad2(p.second); break;
        case 'w': out += std::to_string(weekday); break;
        case 'q': out += std::to_string((p.month - 1) / 3 + 1); break;
        case 'c': out += generalDate(serial, r); break;
        case 't':
            // Tokens of fewer than five t carry no text and so print nothing.
            if (t.count >= 5) out += formatDate(serial, r.longTime, r);
            else out += t.text;
            break;
        case 'a': {
            const bool pm = p.hour >= 12;
            const std::string& w = t.text;
            // The marker keeps the case written: "a/p" gives "a" or "p", "AM/PM" takes the first
            // or the last two characters, and "ampm" always gives upper-case "AM" or "PM".
            if (w.size() == 3) out += pm ? w.substr(2, 1) : w.substr(0, 1);   // A/P a/p
            else if (w.size() == 4) out += pm ? "PM" : "AM";                  // AMPM
            else out += pm ? w.substr(3, 2) : w.substr(0, 2);                 // AM/PM am/pm
            break;
        }
        default: break;
        }
    }
    return out;
}

// ---- numbers -----------------------------------------------------------------

struct NumTok {
    enum Type { Digit, Point, Literal, Percent, Exp } type;
    char c = 0;          // '0' / '#' for a digit, 'E'/'e' for Exp
    char sign = 0;       // '+' / '-' for Exp
    std::string text;    // literal
};

// Tokens fall into intPart until the point, fracPart until E+ or E-, expPart after it.
struct NumFormat {
    std::vector<NumTok> intPart, fracPart, expPart;
    bool point = false, grouping = false, exponent = false;
    // Each comma run after a digit place with no digit after it divides by 1000 per comma.
    int scale = 0;       // divisions by 1000
    // Each % multiplies the value by 100.
    int percent = 0;
    char expChar = 'E', expSign = '+';
};

NumFormat parseNumberFormat(std::string_view f) {
    NumFormat nf;
    std::vector<NumTok>* part = &nf.intPart;
    for (std::size_t i = 0; i < f.size();) {
        std::string lit;
        if (literalAt(f, i, lit)) {
            part->push_back({NumTok::Literal, 0, 0, lit});
            continue;
        }
        const char c = f[i];
        if (c == '0' || c == '#') {
            part->push_back({NumTok::Digit, c, 0, {}});
            ++i;
        } else if (c == '.' && !nf.point && !nf.exponent) {
            nf.point = true;
            part = &nf.fracPart;
            ++i;
        } else if (c == ',' && part == &nf.intPart) {
            std::size_t n = 0;
            while (i + n < f.size() && f[i + n] == ',') ++n;
            const bool digitBefore = !part->empty() && part->back().type == NumTok::Digit;
            const bool digitAfter = i + n < f.size() && (f[i + n] == '0' || f[i + n] == '#');
            if (digitBefore && digitAfter) nf.grouping = true;
            else if (digitBefore) nf.scale += static_cast<int>(n);
            i += n;
        } else if (c == '%') {
            part->push_back({NumTok::Percent, 0, 0, {}});
            ++nf.percent;
            ++i;
        } else if ((c == 'E' || c == 'e') && !nf.exponent && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
            nf.exponent = true;
            nf.expChar = c;
            nf.expSign = f[i + 1];
            part = &nf.expPart;
            i += 2;
        } else {
            // One character, which may take several bytes, as one literal.
            const std::size_t n = text::left(f.substr(i), 1).size();
            part->push_back({NumTok::Literal, 0, 0, std::string(f.substr(i, n))});
            i += n;
        }
    }
    return nf;
}

int digitsIn(const std::vector<NumTok>& part) {
    int n = 0;
    for (const auto& t : part) n += t.type == NumTok::Digit;
    return n;
}

// x >= 0 rounded half away from zero to `frac` decimals, on its 15
// significant digits: the integer digits ("0" for none) and `frac` digits.
void fixedDigits(double x, int frac, std::string& intDigits, std::string& fracDigits) {
    intDigits = "0";
    fracDigits.assign(static_cast<std::size_t>(frac), '0');
    if (x == 0 || !std::isfinite(x)) return;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    const std::string_view t(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t epos = t.find('e');
    std::string digits;
    for (std::size_t k = 0; k < epos; ++k)
        if (t[k] >= '0' && t[k] <= '9') digits += t[k];
    int exp = 0;
    std::from_chars(t.data() + epos + (t[epos + 1] == '+' ? 2 : 1), t.data() + t.size(), exp);
    // value = 0.digits * 10^(exp + 1); keep exp + 1 + frac digits.
    long keep = static_cast<long>(exp) + 1 + frac;
    // A negative keep means the value lies below the last decimal place and rounds to all zeros,
    // as 0.0004 with two decimals.
    if (keep < 0) return;
    if (keep < static_cast<long>(digits.size())) {
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            long k = keep - 1;
            while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9') digits[static_cast<std::size_t>(k--)] = '0';
            if (k >= 0) ++digits[static_cast<std::size_t>(k)];
            else {
                digits.insert(digits.begin(), '1');
                ++exp;
                ++keep;
            }
        }
    }
    // When there are fewer significant digits than places, zeros fill the rest.
    digits.resize(static_cast<std::size_t>(keep), '0');
    const long intLen = static_cast<long>(exp) + 1;
    if (intLen > 0) {
        intDigits = digits.substr(0, static_cast<std::size_t>(intLen));
        fracDigits = digits.substr(static_cast<std::size_t>(intLen));
    } else {
        fracDigits = std::string(static_cast<std::size_t>(-intLen), '0') + digits;
        fracDigits.resize(static_cast<std::size_t>(frac), '0');
    }
    // Leading zeros are stripped; an all-zero integer part becomes "0".
    const std::size_t nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? "0" : intDigits.substr(nz);
}

// Digits into the digit places of a part, right to left; the leftmost place
// takes what is left over.
std::string fillInteger(const std::vector<NumTok>& part, const std::string& digits) {
    std::vector<std::string> slots(part.size());
    std::size_t pos = digits.size();
    int firstDigit = -1;
    for (std::size_t k = 0; k < part.size(); ++k)
        if (part[k].type == NumTok::Digit && firstDigit < 0) firstDigit = static_cast<int>(k);
    for (std::size_t k = part.size(); k-- > 0;) {
        const NumTok& t = part[k];
        if (t.type == NumTok::Literal) slots[k] = t.text;
        else if (t.type == NumTok::Percent) slots[k] = "%";
        else if (t.type == NumTok::Digit) {
            if (static_cast<int>(k) == firstDigit) {
                slots[k] = digits.substr(0, pos);
                pos = 0;
            } else if (pos > 0) {
                slots[k] = digits.substr(--pos, 1);
            }
        }
    }
    std::string out;
    for (const auto& s : slots) out += s;
    return out;
}

// Works on the absolute value; the order matters: percent and scale first, then exponent
// normalisation, rounding, minimum integer digits, the integer, fraction and exponent parts, and
// the sign last.
std::string formatNumberSection(double value, std::string_view f, bool withSign, const Regional& r) {
    const NumFormat nf = parseNumberFormat(f);
    double x = std::fabs(value);
    for (int i = 0; i < nf.percent; ++i) x *= 100;
    for (int i = 0; i < nf.scale; ++i) x /= 1000;
    const int nInt = digitsIn(nf.intPart), nFrac = digitsIn(nf.fracPart);
    int exp10 = 0;
    // Scales so that the integer part has as many digits as the format has integer places (at
    // least one).
    if (nf.exponent && x != 0) {
        const int lead = nInt > 0 ? nInt : 1;
        exp10 = static_cast<int>(std::floor(std::log10(x))) - (lead - 1);
        x /= std::pow(10.0, exp10);
        std::string i, fr;
        fixedDigits(x, nFrac, i, fr);
        // Rounding can add a digit: 9.999 under "0.00E+00" rounds to "10.00", so it is divided
        // once more and gives "1.00E+01".
        if (static_cast<int>(i.size()) > lead) {
            x /= 10;
            ++exp10;
        }
    }
    std::string intDigits, fracDigits;
    fixedDigits(x, nFrac, intDigits, fracDigits);
    // Integer digits: none for 0 unless "0" places ask for them.
    int minInt = 0;
    bool seenZero = false;
    for (const auto& t : nf.intPart)
        if (t.type == NumTok::Digit) {
            seenZero = seenZero || t.c == '0';
            minInt += seenZero;
        }
    if (intDigits == "0") intDigits.clear();
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');

    std::string out;
    // Digits are regrouped in threes from the right: 1234567 gives "1,234,567" with a ","
    // separator. Literals between the digit places are dropped, only % inside is kept. With no
    // regional separator the digits are filled as without grouping.
    if (nf.grouping && !r.grouping.empty()) {
        std::string grouped;
        const std::size_t n = intDigits.size();
        for (std::size_t k = 0; k < n; ++k) {
            if (k > 0 && (n - k) % 3 == 0) grouped += r.grouping;
            grouped += intDigits[k];
        }
        // Literals before the first and after the last digit place stay.
        std::size_t first = nf.intPart.size(), last = 0;
        for (std::size_t k = 0; k < nf.intPart.size(); ++k)
            if (nf.intPart[k].type == NumTok::Digit) {
                first = std::min(first, k);
                last = k;
            }
        for (std::size_t k = 0; k < nf.intPart.size(); ++k) {
            const NumTok& t = nf.intPart[k];
            if (k == first) out += grouped;
            if (t.type == NumTok::Literal && (k < first || k > last)) out += t.text;
            else if (t.type == NumTok::Percent) out += "%";
        }
    } else {
        out += fillInteger(nf.intPart, intDigits);
    }
    if (nf.point) {
        // The decimal separator is printed whenever the format has a point, also with no fraction
        // digits after it.
        out += r.decimal;
        // Trailing zeros on "#" places are dropped.
        std::size_t keep = fracDigits.size();
        std::vector<char> places;
        for (const auto& t : nf.fracPart)
            if (t.type == NumTok::Digit) places.push_back(t.c);
        while (keep > 0 && places[keep - 1] == '#' && fracDigits[keep - 1] == '0') --keep;
        std::size_t d = 0;
        for (const auto& t : nf.fracPart) {
            if (t.type == NumTok::Literal) out += t.text;
            else if (t.type == NumTok::Percent) out += "%";
            else if (t.type == NumTok::Digit) {
                if (d < keep) out += fracDigits[d];
                ++d;
            }
        }
    }
    if (nf.exponent) {
        out += nf.expChar;
        // A negative exponent always shows "-"; a positive one shows "+" only under E+.
        if (exp10 < 0) out += '-';
        else if (nf.expSign == '+') out += '+';
        std::string e = std::to_string(exp10 < 0 ? -exp10 : exp10);
        const int minExp = [&] {
            int n = 0;
            for (const auto& t : nf.expPart) n += t.type == NumTok::Digit && t.c == '0';
            return n;
        }();
        // The exponent is padded to the number of "0" places; it is printed at the first digit
        // place and the other digit places print nothing.
        if (static_cast<int>(e.size()) < minExp) e.insert(0, static_cast<std::size_t>(minExp) - e.size(), '0');
        bool placed = false;
        for (const auto& t : nf.expPart) {
            if (t.type == NumTok::Literal) out += t.text;
            else if (t.type == NumTok::Percent) out += "%";
            else if (t.type == NumTok::Digit && !placed) {
                out += e;
                placed = true;
            }
        }
    }
    // Only the first section prints the minus; the negative and zero sections show their own
    // signs.
    if (withSign && value < 0) out.insert(0, "-");
    return out;
}

// The third section is for zero and the second for negatives; missing or empty sections fall back
// to the first.
std::string formatNumber(double value, const std::vector<std::string>& secs, const Regional& r) {
    if (secs.size() >= 3 && value == 0 && !secs[2].empty()) return formatNumberSection(value, secs[2], false, r);
    if (secs.size() >= 2 && value < 0 && !secs[1].empty()) return formatNumberSection(value, secs[1], false, r);
    return formatNumberSection(value, secs[0], true, r);
}

// ---- texts -------------------------------------------------------------------

std::string formatText(const std::string& value, std::string_view f) {
    struct Tok { char c; std::string text; };
    std::vector<Tok> toks;
    bool leftToRight = false;
    int caseMode = 0;   // -1 lower, 1 upper
    std::size_t places = 0;
    for (std::size_t i = 0; i < f.size();) {
        std::string lit;
        if (literalAt(f, i, lit)) {
            toks.push_back({0, lit});
            continue;
        }
        const char c = f[i];
        if (c == '@' || c == '&') {
            toks.push_back({c, {}});
            ++places;
        } else if (c == '<') {
            caseMode = -1;
        } else if (c == '>') {
            caseMode = 1;
        } else if (c == '!') {
            leftToRight = true;
        } else {
            toks.push_back({0, std::string(1, c)});
        }
        ++i;
    }
    // Of "<" and ">" the last one in the format wins.
    const std::string s = caseMode < 0 ? text::lower(value) : caseMode > 0 ? text::upper(value) : value;
    // Without places the literals come first and the value is appended.
    if (places == 0) {
        std::string out;
        for (const auto& t : toks) out += t.text;
        return out + s;
    }
    const auto cps = text::toCodePoints(s);
    const std::size_t n = cps.size();
    std::string out;
    std::size_t placeIndex = 0;
    for (const auto& t : toks) {
        if (t.c == 0) {
            out += t.text;
            continue;
        }
        // Which characters this place shows.
        std::size_t from = 0, to = 0;   // [from, to) of cps
        if (leftToRight) {
            from = placeIndex;
            to = placeIndex + 1;
            if (placeIndex + 1 == places) to = n;   // the last place takes the rest
        } else {
            const std::size_t missing = places > n ? places - n : 0;
            if (placeIndex >= missing) {
                const std::size_t k = placeIndex - missing + (n > places ? n - places : 0);
                from = k;
                to = k + 1;
                if (placeIndex == missing && n > places) from = 0;   // the first place takes the excess
            }
        }
        from = std::min(from, n);
        to = std::min(std::max(to, from), n);
        if (from == to) {
            if (t.c == '@') out += ' ';
        } else {
            out += text::fromCodePoints(std::vector<std::uint32_t>(cps.begin() + static_cast<long>(from),
                                                                   cps.begin() + static_cast<long>(to)));
        }
        ++placeIndex;
    }
    return out;
}

// The symbol is quoted so it stays a literal; with the symbol after, negatives take a minus, with
// it before, parentheses.
std::string currencyFormat(const Regional& r) {
    const std::string sym = "\"" + r.currencySymbol + "\"";
    if (r.currencyAfter) return "#,##0.00 " + sym + ";-#,##0.00 " + sym;
    return sym + "#,##0.00;(" + sym + "#,##0.00)";
}

} // namespace

Variant format(const Variant& v, std::string_view fmt, const Regional& r) {
    // Objects cannot be formatted; Null gives the fourth section formatted as empty text, or Null
    // without one.
    if (v.isObject()) throw typeMismatchError();
    const auto secs = sections(fmt);
    if (v.isNull()) {
        if (secs.size() >= 4) return Variant(formatText("", secs[3]));
        return Variant::null();
    }
    // What the value is: a number, a date serial or a text.
    double number = 0;
    Kind kind = Kind::Text;
    std::string textValue;
    switch (v.type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Boolean: number = toDouble(v, r); kind = Kind::Number; break;
    case VarType::Date: number = v.dateValue(); kind = Kind::Date; break;
    case VarType::String: {
        textValue = v.stringValue();
        // A date text first: "31.01.2024" would read as a number with
        // grouping separators under German settings.
        if (auto d = parseDate(textValue, r)) {
            number = *d;
            kind = Kind::Date;
        } else if (auto n = parseNumber(textValue, r)) {
            number = *n;
            kind = Kind::Number;
        }
        break;
    }
    // Any other type, such as Empty, stays an empty text.
    default: break;   // Empty: ""
    }

    // An empty format returns plain text, and a string that reads as a number is printed from that
    // number.
    if (fmt.empty()) {
        if (kind == Kind::Text) return Variant(textValue);
        if (v.type() == VarType::Boolean) return Variant(textOf(v, r));
        if (kind == Kind::Date) return Variant(generalDate(number, r));
        return Variant(textOf(v.type() == VarType::String ? Variant(number) : v, r));
    }

    // Named formats.
    auto named = [&](std::string_view name) { return fmt.size() == name.size() && startsNoCase(fmt, 0, name); };
    struct NamedNumber { const char* name; const char* format; };
    static const NamedNumber numberFormats[] = {
        {"fixed", "0.00"}, {"standard", "#,##0.00"}, {"percent", "0.00%"}, {"scientific", "0.00E+00"}};
    // Named formats apply only to numbers and dates; a text value falls through to the sections.
    if (kind != Kind::Text) {
        if (named("general number")) return Variant(numberToText(number, r));
        if (named("currency")) return Variant(formatNumber(number, sections(currencyFormat(r)), r));
        for (const auto& nfmt : numberFormats)
            if (named(nfmt.name)) return Variant(formatNumber(number, {nfmt.format}, r));
        if (named("yes/no")) return Variant(std::string(number != 0 ? "Yes" : "No"));
        if (named("true/false")) return Variant(std::string(number != 0 ? "True" : "False"));
        if (named("on/off")) return Variant(std::string(number != 0 ? "On" : "Off"));
        if (named("general date")) return Variant(generalDate(number, r));
        if (named("long date")) return Variant(formatDate(number, r.longDate, r));
        if (named("medium date")) return Variant(formatDate(number, "dd-mmm-yy", r));
        if (named("short date")) return Variant(shortDateText(number, r));
        if (named("long time")) return Variant(formatDate(number, r.longTime, r));
        if (named("medium time")) return Variant(formatDate(number, "hh:nn AM/PM", r));
        if (named("short time")) return Variant(formatDate(number, "hh:nn", r));
    }

    const Kind fk = kindOf(secs[0]);
    if (fk == Kind::Text) {
        // A text format takes any value as text; the second section serves the empty text.
        std::string s = kind == Kind::Text ? textValue : textOf(v, r);
        if (s.empty() && secs.size() >= 2) return Variant(formatText(s, secs[1]));
        return Variant(formatText(s, secs[0]));
    }
    // A text that is neither a date nor a number is returned unchanged under number and date
    // formats.
    if (kind == Kind::Text) return Variant(textValue);
    if (fk == Kind::Date) return Variant(formatDate(number, secs[0], r));
    return Variant(formatNumber(number, secs, r));
}

// Uses default regional settings; non-negative numbers get a leading space in place of the sign.
std::string str(double d) {
    const std::string t = numberToText(d, Regional{});
    return d < 0 ? t : " " + t;
}

} // namespace rt
