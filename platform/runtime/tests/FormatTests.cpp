// Format(), Str(), CCur / CSng and the text functions behind the SQL
// functions, under German and English settings.
#include <gtest/gtest.h>

#include "ErrorNumber.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace rt {
namespace {

// Every case below is checked once under these German settings and once under these English
// settings, so one row pins down both decimal and date conventions.
const Regional DE = Regional::german();
const Regional EN = Regional::english();

// A Null result becomes the text "<Null>", so Null and string results can be compared the same
// way.
std::string fmt(const Variant& v, const char* f, const Regional& r) {
    const Variant out = format(v, f, r);
    return out.isNull() ? "<Null>" : out.stringValue();
}

// Wednesday, 2024-01-31 13:05:09.
const Variant kDate = Variant::date(dateSerial(2024, 1, 31) + timeSerial(13, 5, 9));

// Each row holds the value, the format, and the expected German and English text.
TEST(Format, Numbers) {
    struct { Variant value; const char* format; const char* de; const char* en; } cases[] = {
        {1234.5, "", "1234,5", "1234.5"},
        {1234.5, "General Number", "1234,5", "1234.5"},
        {1234.5, "Currency", "1.234,50 €", "$1,234.50"},
        {-1234.5, "Currency", "-1.234,50 €", "($1,234.50)"},
        {1234.567, "Fixed", "1234,57", "1234.57"},
        {0.5, "Fixed", "0,50", "0.50"},
        {1234567.891, "Standard", "1.234.567,89", "1,234,567.89"},
        {0.125, "Percent", "12,50%", "12.50%"},
        {1234.5, "Scientific", "1,23E+03", "1.23E+03"},
        {0.00012, "Scientific", "1,20E-04", "1.20E-04"},
        {0.0, "Yes/No", "No", "No"},
        {-1.0, "True/False", "True", "True"},
        {2.0, "On/Off", "On", "On"},
        {1234.5, "0", "1235", "1235"},              // half away from zero
        {2.5, "0", "3", "3"},
        {1.005, "0.00", "1,01", "1.01"},            // on 15 significant digits
        {0.5, "#.##", ",5", ".5"},
        {5.0, "#.##", "5,", "5."},                  // the point always shows
        {5.0, "00000", "00005", "00005"},
        {1234567.0, "#,##0", "1.234.567", "1,234,567"},
        {1234567.0, "#,##0,", "1.235", "1,235"},    // a trailing comma divides by 1000
        {0.35, "0.0 \\V", "0,4 V", "0.4 V"},
        {0.35, "0.000\" MOhm\"", "0,350 MOhm", "0.350 MOhm"},
        {-3.0, "0;(0)", "(3)", "(3)"},
        {0.0, "0.0;-0.0;\"null\"", "null", "null"},
        {-0.001, "0.00", "-0,00", "-0.00"},
        {123456.0, "0.0E+00", "1,2E+05", "1.2E+05"},
        {12345.0, "(###) ###-####", "() 1-2345", "() 1-2345"},
        {Variant("0,35"), "0.00", "0,35", "0,35"},    // a numeric text is read with the settings (no English number: stays text)
        {Variant("abc"), "0.00", "abc", "abc"},
        {Variant::null(), "0.00", "<Null>", "<Null>"},
        {Variant::null(), "0;-0;0;\"leer\"", "leer", "leer"},
    };
    // The format is streamed into each failure message to identify the row.
    for (const auto& c : cases) {
        EXPECT_EQ(fmt(c.value, c.format, DE), c.de) << c.format;
        EXPECT_EQ(fmt(c.value, c.format, EN), c.en) << c.format;
    }
}

// The rows are written in the same layout as the number rows, and the named formats differ by
// settings.
TEST(Format, Dates) {
    struct { Variant value; const char* format; const char* de; const char* en; } cases[] = {
        {kDate, "", "31.01.2024 13:05:09", "01/31/2024 13:05:09"},
        {kDate, "General Date", "31.01.2024 13:05:09", "01/31/2024 13:05:09"},
        {kDate, "Long Date", "Mittwoch, 31. Januar 2024", "Wednesday, January 31, 2024"},
        {kDate, "Medium Date", "31-Jan-24", "31-Jan-24"},
        {kDate, "Short Date", "31.01.2024", "01/31/2024"},
        {kDate, "Long Time", "13:05:09", "1:05:09 PM"},
        {kDate, "Medium Time", "01:05 PM", "01:05 PM"},
        {kDate, "Short Time", "13:05", "13:05"},
        {kDate, "dd.mm.yyyy hh:nn:ss", "31.01.2024 13:05:09", "31.01.2024 13:05:09"},
        {kDate, "d/m/yy", "31.1.24", "31/1/24"},   // "/" is the date separator
        {kDate, "ddd dddd mmm mmmm", "Mi Mittwoch Jan Januar", "Wed Wednesday Jan January"},
        {kDate, "hh:mm", "13:05", "13:05"},         // m after h is minutes
        {kDate, "h:mm AM/PM", "1:05 PM", "1:05 PM"},
        {kDate, "h a/p", "1 p", "1 p"},
        {kDate, "yyyymmdd\\_hhnnss", "20240131_130509", "20240131_130509"},
        {kDate, "\"Stand: \"dd.mm.", "Stand: 31.01.", "Stand: 31.01."},
        {kDate, "q w y", "1 4 31", "1 4 31"},
        {Variant(45322.0), "dd.mm.yyyy", "31.01.2024", "31.01.2024"},      // a number is a date serial
        {Variant("2024-01-31 13:05:09"), "dd.mm.yyyy", "31.01.2024", "31.01.2024"},   // stored date text
        {Variant("31.01.2024"), "yyyy", "2024", "31.01.2024"},   // no date under English settings
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE labels each failure with the format, in addition to the streamed text.
        SCOPED_TRACE(c.format);
        EXPECT_EQ(fmt(c.value, c.format, DE), c.de) << c.format;
        EXPECT_EQ(fmt(c.value, c.format, EN), c.en) << c.format;
    }
    EXPECT_EQ(fmt(Variant("März"), "mmmm", DE), "März");   // a text that is no date stays
    // A real March date gives the German month name for comparison with the text case above.
    EXPECT_EQ(fmt(Variant::date(dateSerial(2024, 3, 1)), "mmmm", DE), "März");
}

// All text formats run under German settings only.
TEST(Format, Texts) {
    struct { const char* value; const char* format; const char* out; } cases[] = {
        {"abc", ">", "ABC"},
        {"ÄRGER", "<", "ärger"},
        {"abc", "@@@@@", "  abc"},
        {"abc", "!@@@@@", "abc  "},
        {"abc", "&&&&&", "abc"},
        {"abcdef", "@@@", "abcdef"},
        {"12345", "@@-@@@", "12-345"},
        {"Prüf", "\"[\"@@@@@@\"]\"", "[  Prüf]"},
        {"", "@;\"leer\"", "leer"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmt(Variant(c.value), c.format, DE), c.out) << c.format;
}

// str() puts a leading blank in place of the sign for values that are not negative.
TEST(Format, StrAndConversions) {
    EXPECT_EQ(str(1.5), " 1.5");
    EXPECT_EQ(str(-1.5), "-1.5");
    EXPECT_EQ(str(0), " 0");
    struct { Variant value; double cur; double sng; } cases[] = {
        {1.23455, 1.2346, 1.23455},   // halves of the 4th decimal to even
        {1.23465, 1.2346, 1.23465},
        {0.00015, 0.0002, 0.00015},
        {0.1, 0.1, 0.1},
        {Variant("0,35"), 0.35, 0.35},
        {Variant("1.234,5"), 1234.5, 1234.5},
    };
    // The currency column traces half-to-even at the fourth decimal: 1.23455 goes up to 1.2346
    // because 5 is odd, 1.23465 stays at 1.2346 because 6 is even, and 0.00015 goes to 0.0002.
    // Text is read with German separators, so "1.234,5" gives 1234.5.
    for (const auto& c : cases) {
        EXPECT_EQ(toCurrency(c.value, DE), c.cur);
        EXPECT_EQ(toSingle(c.value, DE), c.sng);
    }
    EXPECT_EQ(toSingle(Variant(1.0 / 3.0), DE), 0.33333334);
    // 1e16 lies outside the currency range, so Overflow is raised rather than a clipped value.
    EXPECT_RT_ERROR(toCurrency(Variant(1e16), DE), err::Overflow);
    EXPECT_RT_ERROR(toSingle(Variant(1e39), DE), err::Overflow);
    EXPECT_RT_ERROR(toCurrency(Variant::null(), DE), err::InvalidUseOfNull);
    EXPECT_RT_ERROR(toSingle(Variant("x"), DE), err::TypeMismatch);
}

TEST(TextFunctions, ReplaceInStrRevProperCaseAnsi) {
    EXPECT_EQ(text::replace("a,b,c", ",", ";"), "a;b;c");
    // With a start position, only the text from that character on is returned: "abcabc" from 3 is
    // "cabc", which becomes "caxc".
    EXPECT_EQ(text::replace("abcabc", "b", "x", 3), "caxc");   // the text from start on
    // Count -1 replaces every match, and the last flag chooses case-insensitive matching.
    EXPECT_EQ(text::replace("aXbxc", "x", "-", 1, -1, true), "a-b-c");
    EXPECT_EQ(text::replace("aXbxc", "x", "-", 1, -1, false), "aXb-c");
    // Count 1 stops after the first "ä"; positions count characters, not bytes.
    EXPECT_EQ(text::replace("äöä", "ä", "ae", 1, 1), "aeöä");
    EXPECT_EQ(text::replace("abc", "", "x"), "abc");
    // A start of 0 is rejected, because positions begin at 1.
    EXPECT_RT_ERROR(text::replace("abc", "a", "b", 0), err::InvalidProcedureCall);

    // The case-insensitive match finds the second "prüf" at character 5, since "ü" counts as one
    // character.
    EXPECT_EQ(text::instrRev("Prüfprüf", "PRÜF", 0, true), 5u);
    EXPECT_EQ(text::instrRev("Prüfprüf", "PRÜF", 0, false), 0u);
    // Start 5 limits the search to matches ending by character 5, so the "bc" at 5–6 is skipped
    // and 2 is found.
    EXPECT_EQ(text::instrRev("abcabc", "bc", 5, false), 2u);
    EXPECT_EQ(text::instrRev("abc", "a", 10, false), 0u);
    // An empty search text returns the start position.
    EXPECT_EQ(text::instrRev("abc", "", 2, false), 2u);

    // Only a blank or tab starts a new word: "lüdenscheid" after the hyphen stays lower case, and
    // the rest of each word is lowered.
    EXPECT_EQ(text::properCase("hans MÜLLER-lüdenscheid\tö"), "Hans Müller-lüdenscheid\tÖ");

    struct { const char* ch; int code; } ansi[] = {{"A", 65}, {"é", 233}, {"€", 128}, {"ÿ", 255},
                                                   {"Ÿ", 159}, {"\xC2\x81", 129}, {"Ω", -1}};
    // Each character's one-byte code is checked, and where one exists the reverse mapping is
    // checked too. "Ω" has none (-1), so its reverse check is skipped.
    for (const auto& a : ansi) {
        const std::uint32_t cp = text::ascW(a.ch);
        EXPECT_EQ(text::ansiCode(cp), a.code) << a.ch;
        if (a.code >= 0) {
            EXPECT_EQ(text::fromAnsi(static_cast<unsigned>(a.code)), cp) << a.ch;
        }
    }
}

} // namespace
} // namespace rt
