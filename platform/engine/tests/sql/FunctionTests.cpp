// The dialect's functions and operators evaluated by SQLite, under German
// and English regional settings, with the classic error numbers.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "runtime/Error.h"
#include "sql/Translator.h"

namespace engine::sql::test {
namespace {

// Resolves no name at all, so every case in this file is a SELECT without tables.
struct NoTables : SchemaResolver {
    std::optional<SourceInfo> resolve(std::string_view) override { return std::nullopt; }
};

// A connection whose functions use the given settings.
class Conn {
public:
    // Each Conn has its own in-memory database with the dialect's functions registered for one
    // regional setting, so the German and English connections differ only in those settings.
    explicit Conn(const rt::Regional& r) {
        sqlite3_open(":memory:", &db);
        registerFunctions(db, r);
    }
    ~Conn() { sqlite3_close(db); }
    // "SELECT <expr>" translated and run: the value as SQLite's text, "Null",
    // or "#<n>" for an error the functions raised with number n.
    std::string eval(const std::string& expr) {
        NoTables none;
        // The expression is translated as a whole SELECT statement, and the SQL text that comes
        // out is what SQLite prepares.
        const Translation t = translate("SELECT " + expr, none);
        sqlite3_stmt* st = nullptr;
        // A prepare failure comes back as text starting "prepare: " instead of being thrown, so a
        // failing case shows SQLite's message in the comparison.
        if (sqlite3_prepare_v2(db, t.sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return std::string("prepare: ") + sqlite3_errmsg(db);
        std::string out;
        const int rc = sqlite3_step(st);
        // Only the first column of the first row is read; a null column text means SQL NULL and is
        // spelled "Null" to match the cases.
        if (rc == SQLITE_ROW) {
            const unsigned char* v = sqlite3_column_text(st, 0);
            out = v ? reinterpret_cast<const char*>(v) : "Null";
        } else {
            int number = 0;
            std::string description;
            // Any step result other than a row is decoded: an error encoded by the functions
            // becomes "#<number>", and anything else becomes "?" plus SQLite's message, which can
            // never equal an expected "#n".
            out = decodeFunctionError(sqlite3_errmsg(db), number, description) ? "#" + std::to_string(number)
                                                                                 : std::string("?") + sqlite3_errmsg(db);
        }
        // The statement is finalized on both paths before the text is returned, so the connection
        // can close cleanly in ~Conn.
        sqlite3_finalize(st);
        return out;
    }
    sqlite3* db = nullptr;
};

// One expression with the result text expected under German settings and under English settings,
// both in the form eval returns.
struct Case {
    const char* expr;
    const char* de;
    const char* en;
};

void check(const Case* begin, const Case* end) {
    // Both connections are opened once for each call and every case runs under both; a failure
    // names the setting and the expression.
    Conn de(rt::Regional::german()), en(rt::Regional::english());
    for (const Case* c = begin; c != end; ++c) {
        EXPECT_EQ(de.eval(c->expr), c->de) << "German: " << c->expr;
        EXPECT_EQ(en.eval(c->expr), c->en) << "English: " << c->expr;
    }
}

// Under German settings "," is the decimal sign, so '0,35' * 2 gives 0.7, while under English
// settings the same text is no number and arithmetic raises #3464 but a conversion raises #13.
// CStr and the & operator write numbers and dates with each setting's decimal sign and date order.
// The currency cases show rounding to four decimals with halves going to even: 1.23465 becomes
// 1.2346.
TEST(Functions, ConversionsFollowTheRegionalSettings) {
    static const Case cases[] = {
        {"CDbl('0,35')", "0.35", "#13"},       // grouping only before groups of three
        {"CDbl('1.5')", "#13", "1.5"},
        {"'0,35' * 2", "0.7", "#3464"},
        {"'0,5' - 1", "-0.5", "#3464"},
        {"-'0,5'", "-0.5", "#3464"},
        {"'0,5' + 1", "1.5", "#3464"},
        {"'1,5' / 3", "0.5", "#3464"},
        {"'7,4' \\ 2", "3", "#3464"},
        {"CInt('2,5')", "2", "#13"},                // English: "," groups three digits only
        {"CLng('1.234,5')", "1234", "#13"},         // English: "1.234,5" is no number
        {"CStr(0.5)", "0,5", "0.5"},
        {"'U = ' & 0.5 & ' V'", "U = 0,5 V", "U = 0.5 V"},
        {"'am ' & #2024-01-31#", "am 31.01.2024", "am 01/31/2024"},
        {"CStr(#2024-01-31 13:30#)", "31.01.2024 13:30:00", "01/31/2024 13:30:00"},
        {"Val('0,35')", "0.0", "0.0"},              // Val knows only "."
        {"Val('0.35')", "0.35", "0.35"},
        {"CCur('1,23455')", "1.2346", "#13"},
        {"CCur(1.23465)", "1.2346", "1.2346"},
        {"CSng(0.1)", "0.1", "0.1"},
        {"CSng('0,35')", "0.35", "#13"},
        {"CBool('0,0')", "0", "#13"},
        {"CBool('True')", "-1", "-1"},
        {"IsNumeric('0,35')", "-1", "0"},
        {"IsNumeric('1,2,3x')", "0", "0"},
        {"IsNumeric(Null)", "0", "0"},
        {"Str(0.5)", " 0.5", " 0.5"},
        {"Str(-2)", "-2", "-2"},
    };
    check(std::begin(cases), std::end(cases));
}

// Named formats take their grouping sign, decimal sign, currency layout and day and month names
// from the settings; patterns with dd/mm/yyyy keep their literal "/" under English but print "."
// under German. Medium Time, Yes/No and the ">" pattern give the same text under both settings,
// and Null stays Null.
TEST(Functions, Format) {
    static const Case cases[] = {
        {"Format(1234.5, 'Standard')", "1.234,50", "1,234.50"},
        {"Format(1234.5, 'Currency')", "1.234,50 €", "$1,234.50"},
        {"Format('0,35', '0.000')", "0,350", "0,35"},    // a text is read with the settings; no number: as it is
        {"Format(0.356, '0.0 \"MOhm\"')", "0,4 MOhm", "0.4 MOhm"},
        {"Format(0.25, 'Percent')", "25,00%", "25.00%"},
        {"Format(#2024-01-31 13:05#, 'dd/mm/yyyy hh:nn')", "31.01.2024 13:05", "31/01/2024 13:05"},
        {"Format(#2024-01-31#, 'Long Date')", "Mittwoch, 31. Januar 2024", "Wednesday, January 31, 2024"},
        {"Format(#2024-01-31#, 'Short Date')", "31.01.2024", "01/31/2024"},
        {"Format(#2024-01-31 13:05#, 'Medium Time')", "01:05 PM", "01:05 PM"},
        {"Format('abc', '>')", "ABC", "ABC"},
        {"Format(True, 'Yes/No')", "Yes", "Yes"},
        {"Format(Null, '0.00')", "Null", "Null"},
        {"Format(12.5)", "12,5", "12.5"},
    };
    check(std::begin(cases), std::end(cases));
}

// All results are the same under both settings. Lengths and positions count characters, not UTF-8
// bytes: InStrRev finds the last "/" of 'Prüf/Prüf/x' at 10 even though each ü takes two bytes.
// StrComp compares as text when no mode is given ('äb' equals 'ÄB') and as binary with mode 0
// (result 1).
TEST(Functions, TextFunctionsCountCharacters) {
    static const Case cases[] = {
        {"Space(3) & '|'", "   |", "   |"},
        {"String(3, 'äb')", "äää", "äää"},
        {"String(2, 233)", "éé", "éé"},
        {"Replace('Prüf-Prüf', 'PRÜF', 'x')", "x-x", "x-x"},            // compares as text by default
        {"Replace('aAa', 'a', 'x', 1, -1, 0)", "xAx", "xAx"},
        {"Replace('abcabc', 'b', 'x', 3, 1)", "caxc", "caxc"},
        {"StrConv('hans MÜLLER', 3)", "Hans Müller", "Hans Müller"},
        {"StrConv('äb', 1) & StrConv('ÄB', 2)", "ÄBäb", "ÄBäb"},
        {"StrComp('äb', 'ÄB')", "0", "0"},
        {"StrComp('äb', 'ÄB', 0)", "1", "1"},
        {"StrComp('a', 'b', 1)", "-1", "-1"},
        {"StrComp(Null, 'b')", "Null", "Null"},
        {"InStrRev('Prüf/Prüf/x', '/')", "10", "10"},
        {"InStrRev('Prüf/Prüf/x', '/', 9)", "5", "5"},
        {"Asc('é') & ' ' & Asc('€') & ' ' & Asc('Ω')", "233 128 63", "233 128 63"},
        {"Chr(233) & Chr(128) & Chr(65)", "é€A", "é€A"},
        {"AscW('Ω') & ChrW(937)", "937Ω", "937Ω"},
        {"Sgn(-2.5) & Sgn(0) & Sgn('3')", "-101", "-101"},
        {"Sqr(16)", "4.0", "4.0"},
        {"Switch(1 = 2, 'a', 2 = 2, 'b', True, 'c')", "b", "b"},
        {"Switch(1 = 2, 'a')", "Null", "Null"},
        {"Choose(2, 'a', 'b', 'c')", "b", "b"},
        {"Choose(2.5, 'a', 'b', 'c')", "b", "b"},
        {"Choose(4, 'a', 'b', 'c')", "Null", "Null"},
    };
    check(std::begin(cases), std::end(cases));
}

// Expected numbers by group: every zero divisor gives #11, including Mod 0.4. Null operands give
// Null, not an error. Text that is no number gives #3464 in arithmetic and #13 in conversions.
// Null passed to conversions, Asc, Replace or Choose gives #94. Results out of a type's range give
// #6. Out-of-range arguments give #5.
TEST(Functions, ErrorsCarryClassicNumbers) {
    static const Case cases[] = {
        {"1 / 0", "#11", "#11"},
        {"0 / 0", "#11", "#11"},
        {"7 \\ 0", "#11", "#11"},
        {"7 Mod 0", "#11", "#11"},
        {"7 Mod 0.4", "#11", "#11"},               // the divisor rounds to 0
        {"Null / 0", "Null", "Null"},
        {"1 / Null", "Null", "Null"},
        {"'abc' * 2", "#3464", "#3464"},
        {"'abc' / 2", "#3464", "#3464"},
        {"'abc' + 1", "#3464", "#3464"},
        {"CLng('abc')", "#13", "#13"},
        {"CDbl('')", "#13", "#13"},
        {"CBool('vielleicht')", "#13", "#13"},
        {"CLng(Null)", "#94", "#94"},
        {"CStr(Null)", "#94", "#94"},
        {"CCur(Null)", "#94", "#94"},
        {"Asc(Null)", "#94", "#94"},
        {"Replace(Null, 'a', 'b')", "#94", "#94"},
        {"CInt(40000)", "#6", "#6"},
        {"CLng(3e9)", "#6", "#6"},
        {"CSng(1e39)", "#6", "#6"},
        {"CCur(1e16)", "#6", "#6"},
        {"Left('abc', -1)", "#5", "#5"},
        {"Mid('abc', 0)", "#5", "#5"},
        {"Space(-1)", "#5", "#5"},
        {"Chr(256)", "#5", "#5"},
        {"Asc('')", "#5", "#5"},
        {"Sqr(-1)", "#5", "#5"},
        {"StrConv('a', 4)", "#5", "#5"},
        {"InStrRev('abc', 'b', 0)", "#5", "#5"},
        {"Choose(Null, 'a')", "#94", "#94"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(Functions, WrongArgumentCountsAreSyntaxErrors) {
    NoTables none;
    // These counts are rejected by translate itself, before any SQLite statement exists.
    for (const char* sql : {"SELECT Switch(True)", "SELECT Switch(True, 1, False)", "SELECT Format()",
                            "SELECT Replace('a', 'b')", "SELECT Choose(1)"}) {
        // number stays 0 when nothing is thrown, so a call that is wrongly accepted fails the
        // expectation.
        int number = 0;
        try {
            translate(sql, none);
        } catch (const rt::Error& e) {
            number = e.number();
        }
        EXPECT_EQ(number, 3075) << sql;
    }
}

TEST(Functions, EncodedErrorsRoundTrip) {
    int number = 0;
    std::string description;
    // A round trip must give back both the number and the description unchanged.
    ASSERT_TRUE(decodeFunctionError(encodeFunctionError(94, "Invalid use of Null"), number, description));
    EXPECT_EQ(number, 94);
    EXPECT_EQ(description, "Invalid use of Null");
    // These texts resemble an encoded error but have no number, have characters after the digits,
    // or have nothing after the number; each one must be refused.
    for (const char* other : {"no such column: x", "jet error : x", "jet error 1x: y", "jet error 12"})
        EXPECT_FALSE(decodeFunctionError(other, number, description)) << other;
}

} // namespace
} // namespace engine::sql::test
