// Dates, Yes/No, Currency and Single in translated SQL: what writes store,
// date arithmetic and comparisons, and the date functions under German and
// English regional settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SqlFixture.h"
#include "runtime/Regional.h"

namespace engine::sql::test {
namespace {

// "error: <message>" for what SqlFixture::run reports as
// "sqlite error: <message> in <translated SQL>".
std::string errorText(const std::string& r) {
    // end becomes the earliest " in <keyword>" position, or stays npos so substr keeps the rest of
    // the message.
    std::size_t end = std::string::npos;
    for (const char* k : {" in SELECT", " in INSERT", " in UPDATE", " in WITH", " in DELETE"})
        end = std::min(end, r.find(k));
    // 14 is the length of "sqlite error: ", the prefix callers check before calling; "sqlite
    // error: x in SELECT ..." gives "error: x".
    return "error: " + r.substr(14, end - 14);
}

// The fixture with a table of dates:
//   ID 1: 2024-02-28 18:00, ID 2: 2024-03-01 (written as text without time),
//   ID 3: Null.
class DateSql : public ::testing::Test {
protected:
    void SetUp() override {
        f.run("CREATE TABLE Termin (ID LONG, Dt DATETIME)");
        // Each insert is expected to succeed, so a failing later case is not caused by a missing
        // row.
        EXPECT_EQ(f.run("INSERT INTO Termin VALUES (1, #2024-02-28 18:00#)"), "changes=1");
        EXPECT_EQ(f.run("INSERT INTO Termin VALUES (2, '2024-03-01')"), "changes=1");
        EXPECT_EQ(f.run("INSERT INTO Termin VALUES (3, Null)"), "changes=1");
    }
    // "error: <message>" for a failed statement.
    std::string run(const std::string& sql) {
        std::string r = f.run(sql);
        // rfind with position 0 tests only for the prefix; successful results pass through
        // unchanged.
        if (r.rfind("sqlite error: ", 0) == 0) return errorText(r);
        return r;
    }
    SqlFixture f;
};

TEST_F(DateSql, ArithmeticAndComparisonsWorkOnPointsInTime) {
    // Dates are day numbers with the time as a fraction: ID 1 is 45350.75 (18:00 is 0.75), so
    // adding 1.25 lands on 1 March midnight, and subtracting it from #2024-03-01# gives the plain
    // number 1.25. Null propagates, and ORDER BY DESC puts the Null row last. Without regional
    // functions, '3/1/2024' is read month first as 1 March.
    struct { const char* sql; const char* result; } cases[] = {
        {"SELECT Dt + 1 FROM Termin WHERE ID = 1", "2024-02-29 18:00:00"},
        {"SELECT 1.25 + Dt FROM Termin WHERE ID = 1", "2024-03-01 00:00:00"},
        {"SELECT Dt - 30 FROM Termin WHERE ID = 2", "2024-01-31 00:00:00"},
        {"SELECT Dt - 0.5 FROM Termin WHERE ID = 2", "2024-02-29 12:00:00"},
        {"SELECT #2024-03-01# - Dt FROM Termin WHERE ID = 1", "1.25"},
        {"SELECT Dt - #2024-03-01 12:00# FROM Termin WHERE ID = 1", "-1.75"},
        {"SELECT Dt + 1 FROM Termin WHERE ID = 3", "NULL"},
        {"SELECT -Dt FROM Termin WHERE ID = 2", "-45352.0"},
        {"SELECT CDbl(Dt) FROM Termin WHERE ID = 1", "45350.75"},
        {"SELECT Int(Dt) FROM Termin WHERE ID = 1", "2024-02-28 00:00:00"},
        {"SELECT Year(Dt + 2), Month(Dt + 2), Day(Dt + 2) FROM Termin WHERE ID = 1", "2024|3|1"},
        {"SELECT ID FROM Termin WHERE Dt = #2024-03-01#", "2"},
        {"SELECT ID FROM Termin WHERE Dt = '2024-03-01'", "2"},
        {"SELECT ID FROM Termin WHERE Dt = '3/1/2024'", "2"},
        {"SELECT ID FROM Termin WHERE Dt + 1 > #2024-03-01# ORDER BY ID", "2"},
        {"SELECT ID FROM Termin WHERE Dt + 2 > #2024-03-01# ORDER BY ID", "1;2"},
        {"SELECT ID FROM Termin WHERE Dt - 1 < #2024-02-28# ORDER BY ID", "1"},
        {"SELECT ID FROM Termin WHERE Dt > 45350.5 ORDER BY ID", "1;2"},
        {"SELECT ID FROM Termin WHERE Dt >= 45351 ORDER BY ID", "2"},
        {"SELECT ID FROM Termin WHERE #2024-03-01# - Dt < 1.5 ORDER BY ID", "1;2"},
        {"SELECT ID FROM Termin WHERE Dt Between '2024-02-29' And #2024-03-02# ORDER BY ID", "2"},
        {"SELECT ID FROM Termin WHERE Dt In ('2024-03-01', #2024-02-28 18:00#) ORDER BY ID", "1;2"},
        {"SELECT ID FROM Termin WHERE Dt = 'kein Datum'", "error: Data type mismatch in criteria expression."},
        {"SELECT ID FROM Termin ORDER BY Dt DESC", "2;1;3"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.sql), c.result) << c.sql;
}

TEST_F(DateSql, DateParametersAsNumbersOrTexts) {
    const std::string q = "PARAMETERS pAm DateTime; SELECT ID FROM Termin WHERE Dt >= pAm ORDER BY ID";
    // A parameter given as a number or as a text is converted to a date before the comparison;
    // '2/28/2024 12:00' is 45350.5, before ID 1's 18:00.
    EXPECT_EQ(f.run(q, "pAm=45351"), "2");
    EXPECT_EQ(f.run(q, "pAm='2/28/2024 12:00'"), "1;2");
    EXPECT_EQ(f.run(q, "pAm='2024-03-01'"), "2");
}

TEST_F(DateSql, UpdateWithDateArithmetic) {
    // All three rows count as changed, including the Null row, which stays Null.
    EXPECT_EQ(run("UPDATE Termin SET Dt = Dt + 1"), "changes=3");
    EXPECT_EQ(run("SELECT Dt FROM Termin ORDER BY ID"), "2024-02-29 18:00:00;2024-03-02 00:00:00;NULL");
    // One month back from 2 March gives 2 February.
    EXPECT_EQ(run("UPDATE Termin SET Dt = DateAdd('m', -1, Dt) WHERE ID = 2"), "changes=1");
    EXPECT_EQ(run("SELECT Dt FROM Termin WHERE ID = 2"), "2024-02-02 00:00:00");
}

TEST_F(DateSql, WritesStoreOneFormOrAreRefused) {
    // '13:30' alone lands on day zero, 1899-12-30. -1.25 is day -1 with a quarter day as its time,
    // 06:00. Empty text, impossible days, minute 60, hour 24 and 1e10 are all refused.
    struct { const char* value; const char* stored; } cases[] = {
        {"#2024-03-01#", "2024-03-01 00:00:00"},
        {"'2024-03-01 7:05'", "2024-03-01 07:05:00"},
        {"'2024-03-01T07:05:09'", "2024-03-01 07:05:09"},
        {"'3/1/2024'", "2024-03-01 00:00:00"},
        {"'3/1/2024 13:30'", "2024-03-01 13:30:00"},
        {"'13:30'", "1899-12-30 13:30:00"},
        {"45352.5", "2024-03-01 12:00:00"},
        {"-1.25", "1899-12-29 06:00:00"},
        {"Null", "NULL"},
        {"'kein Datum'", "error: Data type conversion error."},
        {"''", "error: Data type conversion error."},
        {"'2024-02-30'", "error: Data type conversion error."},
        {"'2/30/2024'", "error: Data type conversion error."},
        {"'2024-03-01 23:60'", "error: Data type conversion error."},
        {"'2024-03-01 24:00'", "error: Data type conversion error."},
        {"1e10", "error: Data type conversion error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Each accepted value is written twice, by INSERT as ID 9 and by UPDATE over ID 2, and
        // both must store the same text.
        std::string r = run(std::string("INSERT INTO Termin VALUES (9, ") + c.value + ")");
        // Any result other than "changes=1" is an error text, and it must match the expected
        // refusal.
        if (r != "changes=1") {
            EXPECT_EQ(r, c.stored);
            continue;
        }
        EXPECT_EQ(run("SELECT Dt FROM Termin WHERE ID = 9"), c.stored);
        EXPECT_EQ(run("UPDATE Termin SET Dt = " + std::string(c.value) + " WHERE ID = 2"), "changes=1");
        EXPECT_EQ(run("SELECT Dt FROM Termin WHERE ID = 2"), c.stored);
        // Removes row 9 so the next case's SELECT by ID 9 returns a single row.
        run("DELETE FROM Termin WHERE ID = 9");
    }
    // INSERT ... SELECT converts too (texts from a text column).
    f.run("CREATE TABLE Roh (Nr LONG, Txt TEXT(30))");
    f.run("INSERT INTO Roh VALUES (7, '2/29/2024 8:00')");
    // Text from the text column is converted like a literal, month first, to 29 February 08:00.
    EXPECT_EQ(run("INSERT INTO Termin (ID, Dt) SELECT Nr, Txt FROM Roh"), "changes=1");
    EXPECT_EQ(run("SELECT Dt FROM Termin WHERE ID = 7"), "2024-02-29 08:00:00");
    // SQL that bypasses the translator meets the column's check.
    sqlite3_stmt* st = nullptr;
    // A statement prepared directly on f.db skips translation; the column's check refuses the text
    // with SQLITE_CONSTRAINT, although the translated INSERT accepts the same text.
    ASSERT_EQ(sqlite3_prepare_v2(f.db, "INSERT INTO Termin (ID, Dt) VALUES (8, '2024-03-01')", -1, &st, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(st), SQLITE_CONSTRAINT);
    sqlite3_finalize(st);
}

TEST_F(DateSql, RegionalTextsInWrites) {
    // From here on the connection reads texts with German settings, day first.
    registerRegionalFunctions(f.db, rt::Regional::german());
    EXPECT_EQ(run("UPDATE Termin SET Dt = '01.03.2024 13:30' WHERE ID = 1"), "changes=1");
    EXPECT_EQ(run("UPDATE Termin SET Dt = '3/1/2024' WHERE ID = 2"), "changes=1");   // day first: 3 January
    EXPECT_EQ(run("SELECT Dt FROM Termin WHERE ID < 3 ORDER BY ID"), "2024-03-01 13:30:00;2024-01-03 00:00:00");
    // '1.2.2024' is 1 February; only ID 2, now 3 January, lies before it, and the Null row never
    // matches.
    EXPECT_EQ(run("SELECT ID FROM Termin WHERE Dt < '1.2.2024'"), "2");
}

// Date functions: each case evaluated with English (US) and German settings.
TEST_F(DateSql, FunctionsUnderEnglishAndGermanSettings) {
    // Texts change meaning with the settings: '1.3.2024' is 3 January in English and 1 March in
    // German, so DateAdd('q') gives 3 April or 1 June. A text that does not parse under one
    // setting is a mismatch. DateSerial(24, 1, -1) reads 24 as 2024, with day 0 as 31 December and
    // -1 as 30 December. DateAdd by one month from 31 January clips to 29 February.
    struct { const char* expr; const char* en; const char* de; } cases[] = {
        {"DateSerial(2024, 14, 1)", "2025-02-01 00:00:00", "2025-02-01 00:00:00"},
        {"DateSerial(2024, 3, 0)", "2024-02-29 00:00:00", "2024-02-29 00:00:00"},
        {"DateSerial(24, 1, -1)", "2023-12-30 00:00:00", "2023-12-30 00:00:00"},
        {"DateSerial(2024, 1, 1) + 0.5", "2024-01-01 12:00:00", "2024-01-01 12:00:00"},
        {"TimeSerial(13, 30, 5)", "1899-12-30 13:30:05", "1899-12-30 13:30:05"},
        {"TimeSerial(25, -30, 0)", "1899-12-31 00:30:00", "1899-12-31 00:30:00"},
        {"DateAdd('m', 1, #2024-01-31#)", "2024-02-29 00:00:00", "2024-02-29 00:00:00"},
        {"DateAdd('yyyy', -1, '2/29/2024')", "2023-02-28 00:00:00", "error: Data type mismatch in criteria expression."},
        {"DateAdd('yyyy', -1, '29.02.2024')", "error: Data type mismatch in criteria expression.", "2023-02-28 00:00:00"},
        {"DateAdd('q', 1, '1.3.2024')", "2024-04-03 00:00:00", "2024-06-01 00:00:00"},
        {"DateAdd('ww', 1, #2024-02-26#)", "2024-03-04 00:00:00", "2024-03-04 00:00:00"},
        {"DateAdd('h', 36, #2024-03-01 18:00#)", "2024-03-03 06:00:00", "2024-03-03 06:00:00"},
        {"DateAdd('n', 90, #2024-03-01 23:00#)", "2024-03-02 00:30:00", "2024-03-02 00:30:00"},
        {"DateAdd('s', -1, #2024-03-01#)", "2024-02-29 23:59:59", "2024-02-29 23:59:59"},
        {"DateAdd('d', 1, Null)", "NULL", "NULL"},
        {"DateAdd('x', 1, #2024-03-01#)", "error: Invalid procedure call or argument",
         "error: Invalid procedure call or argument"},
        {"DateDiff('d', #2024-03-01 23:00#, #2024-03-02 01:00#)", "1", "1"},
        {"DateDiff('yyyy', #2024-12-31#, #2025-01-01#)", "1", "1"},
        {"DateDiff('m', '1/1/2024', '3/1/2024')", "2", "0"},
        {"DateDiff('q', '01.01.2024', '01.07.2024')", "0", "2"},
        {"DateDiff('w', #2024-03-01#, #2024-03-15#)", "2", "2"},
        {"DateDiff('ww', #2024-03-02#, #2024-03-03#)", "1", "1"},
        {"DateDiff('ww', #2024-03-02#, #2024-03-03#, 2)", "0", "0"},
        {"DateDiff('h', #2024-03-01 10:59#, #2024-03-01 11:00#)", "1", "1"},
        {"DateDiff('n', #2024-03-01#, #2024-02-29#)", "-1440", "-1440"},
        {"DateDiff('s', #2024-03-01#, #2024-03-01 00:01:01#)", "61", "61"},
        {"DatePart('q', #2024-08-15#)", "3", "3"},
        {"DatePart('y', #2024-12-31#)", "366", "366"},
        {"DatePart('w', '3/1/2024')", "6", "4"},
        {"DatePart('ww', #2024-12-31#)", "53", "53"},
        {"DatePart('ww', #2021-01-03#, 2, 2)", "53", "53"},
        {"DatePart('h', #2024-03-01 13:45:30#)", "13", "13"},
        {"DateValue('3/1/2024 13:30')", "2024-03-01 00:00:00", "2024-01-03 00:00:00"},
        {"DateValue('01.03.2024')", "2024-01-03 00:00:00", "2024-03-01 00:00:00"},
        {"TimeValue('2024-03-01 13:30')", "1899-12-30 13:30:00", "1899-12-30 13:30:00"},
        {"CDate('1/3/2024')", "2024-01-03 00:00:00", "2024-03-01 00:00:00"},
        {"CDate(45352.5)", "2024-03-01 12:00:00", "2024-03-01 12:00:00"},
        {"CDate('2024-03-01')", "2024-03-01 00:00:00", "2024-03-01 00:00:00"},
        {"CDate('kein Datum')", "error: Data type mismatch in criteria expression.",
         "error: Data type mismatch in criteria expression."},
        {"IsDate('29.02.2024')", "0", "-1"},
        {"IsDate('2/29/2024')", "-1", "0"},
        {"IsDate('30.02.2024')", "0", "0"},
        {"IsDate(45000)", "0", "0"},
        {"IsDate(Null)", "0", "0"},
        {"Hour(#2024-03-01 13:45:30#) & ':' & Minute(#2024-03-01 13:45:30#) & ':' & Second(#2024-03-01 13:45:30#)",
         "13:45:30", "13:45:30"},
        {"Hour('13:45')", "13", "13"},
        {"Weekday(#2024-03-01#)", "6", "6"},
        {"Weekday(#2024-03-01#, 2)", "5", "5"},
        {"Year('1.3.2024') & '-' & Month('1.3.2024') & '-' & Day('1.3.2024')", "2024-1-3", "2024-3-1"},
        {"Year(45352)", "2024", "2024"},
        {"Day(Null)", "NULL", "NULL"},
    };
    // Both passes register on the same connection, so the second registration must take over from
    // the first.
    for (int pass = 0; pass < 2; ++pass) {
        registerRegionalFunctions(f.db, pass == 0 ? rt::Regional::english() : rt::Regional::german());
        for (const auto& c : cases)
            EXPECT_EQ(run(std::string("SELECT ") + c.expr + " FROM 0100_GrenzwertISO"), pass == 0 ? c.en : c.de)
                << (pass == 0 ? "en: " : "de: ") << c.expr;
    }
    // Runs after the German pass. IsDate is true for both stored dates and false for the Null row.
    EXPECT_EQ(run("SELECT ID FROM Termin WHERE IsDate(Dt) ORDER BY ID"), "1;2");
    // With Monday as day 1, Friday is 5, and only ID 2, 1 March, falls on a Friday.
    EXPECT_EQ(run("SELECT ID FROM Termin WHERE Weekday(Dt, 2) = 5"), "2");
}

TEST(StoredValues, YesNoCurrencyAndSingle) {
    SqlFixture f;
    // Yes/No stores -1 for any true value. Currency rounds to four decimals, half to even: 1.00005
    // becomes 1 and 1.00015 becomes 1.0002, while 922337203685477.12345 still fits. Single rounds
    // to float precision: 16777217 becomes 16777216, and the value reads back as the float's
    // shortest decimal.
    f.run("CREATE TABLE Werte (ID LONG, B YESNO, C CURRENCY, S SINGLE)");
    // Whole numbers come back as integers (the columns' numeric affinity).
    struct { const char* column; const char* value; const char* stored; } cases[] = {
        {"B", "1", "-1"},
        {"B", "5.5", "-1"},
        {"B", "True", "-1"},
        {"B", "0", "0"},
        {"B", "'yes'", "-1"},
        {"B", "'0'", "0"},
        {"B", "'vielleicht'", "error: Data type conversion error."},
        {"C", "1.23456", "1.2346"},
        {"C", "1.00005", "1"},           // halves to even
        {"C", "1.00015", "1.0002"},
        {"C", "-0.00004", "0"},
        {"C", "'12.34567'", "12.3457"},
        {"C", "922337203685477.12345", "922337203685477"},
        {"C", "1e15", "error: Numeric field overflow."},
        {"C", "'viel'", "error: Data type conversion error."},
        {"S", "0.1", "0.1"},
        {"S", "16777217", "16777216"},
        {"S", "1.00000001", "1"},
        {"S", "1.0000001", "1.0000001"},
        {"S", "-3.4e38", "-3.4e+38"},
        {"S", "3.5e38", "error: Numeric field overflow."},
        {"S", "'x'", "error: Data type conversion error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.value);
        // Each case starts from an empty table, then writes by INSERT and again by UPDATE from
        // Null; both paths must store the same form.
        f.run("DELETE FROM Werte");
        std::string r = f.run(std::string("INSERT INTO Werte (ID, ") + c.column + ") VALUES (1, " + c.value + ")");
        if (r.rfind("sqlite error: ", 0) == 0) {
            EXPECT_EQ(errorText(r), c.stored);
            continue;
        }
        EXPECT_EQ(f.run(std::string("SELECT ") + c.column + " FROM Werte"), c.stored);
        f.run(std::string("UPDATE Werte SET ") + c.column + " = Null");
        f.run(std::string("UPDATE Werte SET ") + c.column + " = " + c.value);
        EXPECT_EQ(f.run(std::string("SELECT ") + c.column + " FROM Werte"), c.stored);
    }
    f.run("DELETE FROM Werte");
    f.run("INSERT INTO Werte (ID, B) VALUES (1, 1)");
    // 7 written through INSERT ... SELECT is stored as -1 too, so both B = True and bare B find
    // rows 1 and 2.
    f.run("INSERT INTO Werte (ID, B) SELECT 2, 7 FROM 0100_GrenzwertISO");
    f.run("INSERT INTO Werte (ID, B) VALUES (3, 0)");
    EXPECT_EQ(f.run("SELECT ID FROM Werte WHERE B = True ORDER BY ID"), "1;2");
    EXPECT_EQ(f.run("SELECT ID FROM Werte WHERE B ORDER BY ID"), "1;2");
    // Values that bypass the translator meet the columns' checks.
    for (const char* raw : {"INSERT INTO Werte (B) VALUES (1)", "INSERT INTO Werte (S) VALUES (1e39)",
                            "INSERT INTO Werte (C) VALUES (1e16)"}) {
        char* msg = nullptr;
        // Each raw statement skips translation: 1 instead of -1 in B, and 1e39 and 1e16, which the
        // translated writes refuse as overflow, all meet a column check.
        EXPECT_EQ(sqlite3_exec(f.db, raw, nullptr, nullptr, &msg), SQLITE_CONSTRAINT) << raw;
        // sqlite3_free accepts a null pointer, so this is correct whether or not a message was
        // set.
        sqlite3_free(msg);
    }
}

} // namespace
} // namespace engine::sql::test
