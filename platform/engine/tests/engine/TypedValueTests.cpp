// Dates, Yes/No, Currency and Single through the engine (German regional
// settings): SQL writes and recordset field writes store one form, refuse
// what does not fit, and dates compare as points in time.
#include "EngineTestSupport.h"

#include <sqlite3.h>

#include "runtime/Convert.h"

namespace {

using namespace engine;
using enginetest::errorOf;

// SetUp runs the base fixture first, so db is open, then adds Prüfung with one DATETIME, YESNO,
// CURRENCY and SINGLE column beside Nr.
class TypedValueTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        db->execute("CREATE TABLE Prüfung (Nr LONG, Am DATETIME, Ok YESNO, Preis CURRENCY, Faktor SINGLE)");
    }
    // The Nr of the rows a statement selects, joined by ",".
    std::string numbers(const std::string& sql) {
        // Opens a default recordset and walks it to eof; the result is empty when no row matches.
        std::string out;
        for (auto rs = db->openRecordset(sql); !rs->eof(); rs->moveNext())
            out += (out.empty() ? "" : ",") + std::to_string(rs->value("Nr").longValue());
        return out;
    }
};

TEST_F(TypedValueTest, SqlWritesAreConvertedOrRefused) {
    // Cases run in order and later ones rely on earlier ones: the UPDATE on Nr 3 shifts the row
    // stored from 45352 by a day. Each row numbered 9 must be refused, so none is left afterwards.
    // An error of 0 means success is expected.
    struct { const char* sql; int error; } cases[] = {
        {"INSERT INTO Prüfung (Nr, Am) VALUES (1, '01.03.2024')", 0},
        {"INSERT INTO Prüfung (Nr, Am) VALUES (2, '2024-03-01 13:30')", 0},
        {"INSERT INTO Prüfung (Nr, Am) VALUES (3, 45352)", 0},
        {"INSERT INTO Prüfung (Nr, Am) VALUES (9, 'kein Datum')", err::DataTypeConversion},
        {"INSERT INTO Prüfung (Nr, Am) VALUES (9, '30.02.2024')", err::DataTypeConversion},
        {"INSERT INTO Prüfung (Nr, Am) VALUES (9, '01.03.2024 23:60')", err::DataTypeConversion},
        {"INSERT INTO Prüfung (Nr, Ok, Preis, Faktor) VALUES (4, 1, 1.23456, 0.1)", 0},
        {"INSERT INTO Prüfung (Nr, Faktor) VALUES (9, 3.5e38)", err::NumericOverflow},
        {"INSERT INTO Prüfung (Nr, Preis) VALUES (9, 1e15)", err::NumericOverflow},
        {"UPDATE Prüfung SET Am = Am + 1 WHERE Nr = 3", 0},
        {"UPDATE Prüfung SET Am = '31.02.2024' WHERE Nr = 3", err::DataTypeConversion},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf([&] { db->execute(c.sql); }), c.error) << c.sql;
    // Row 1 was written as date-only text, so it is midnight of 1 March; row 2 has 13:30 and row 3
    // was moved to 2 March, so only row 1 matches.
    EXPECT_EQ(numbers("SELECT Nr FROM Prüfung WHERE Am = #2024-03-01# ORDER BY Nr"), "1");
    // Under German settings '1.3.2024' is read day first as 1 March, and all three rows fall on or
    // after it.
    EXPECT_EQ(numbers("SELECT Nr FROM Prüfung WHERE Am >= '1.3.2024' ORDER BY Nr"), "1,2,3");
    // Differences in days: row 1 gives 0, row 2 gives 0.5625 (13:30 is 13.5 / 24), row 3 gives 1,
    // so rows 2 and 3 pass.
    EXPECT_EQ(numbers("SELECT Nr FROM Prüfung WHERE Am - #2024-03-01# >= 0.5 ORDER BY Nr"), "2,3");
    EXPECT_EQ(numbers("SELECT Nr FROM Prüfung WHERE Ok = True"), "4");
    // The same kind of non-date text that a write refuses with a conversion error gives a type
    // mismatch when it is used as a comparison criterion.
    EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT Nr FROM Prüfung WHERE Am = 'morgen'"); }),
              err::TypeMismatchInExpression);
    // DateSerial rolls month 14 into February of the next year; DateDiff counts 29 days from 2
    // March to 31 March.
    auto rs = db->openRecordset("SELECT Am, Am + 0.5 AS Mittag, DateSerial(2024, 14, 1) AS Serie, "
                                "DateDiff('d', Am, #2024-03-31#) AS Tage FROM Prüfung WHERE Nr = 3");
    EXPECT_EQ(rs->value("Am").type(), rt::VarType::Date);
    EXPECT_DOUBLE_EQ(rs->value("Am").dateValue(), 45353);
    EXPECT_DOUBLE_EQ(rs->value("Mittag").dateValue(), 45353.5);
    EXPECT_DOUBLE_EQ(rs->value("Serie").dateValue(), rt::dateSerial(2025, 2, 1));
    EXPECT_EQ(rs->value("Tage").longValue(), 29);
    rs = db->openRecordset("SELECT Preis, Faktor FROM Prüfung WHERE Nr = 4");
    // Currency keeps four decimal places, so 1.23456 becomes 1.2346. The Single reads back exactly
    // 0.1 as a double, not the float's nearest value.
    EXPECT_EQ(rs->value("Preis").doubleValue(), 1.2346);
    EXPECT_EQ(rs->value("Faktor").doubleValue(), 0.1);
}

// The refusals come first, then the valid assignments fill the one new row that update stores;
// expectations match those of the SQL writes above.
TEST_F(TypedValueTest, FieldWritesStoreTheSameForms) {
    auto rs = db->openRecordset("Prüfung");
    rs->addNew();
    struct { const char* field; rt::Variant value; int error; } cases[] = {
        {"Am", "2024-02-30", err::DataTypeConversion},
        {"Am", rt::Variant::date(3e6), err::DataTypeConversion},
        {"Faktor", 1e39, err::NumericOverflow},
        {"Preis", 1e15, err::NumericOverflow},
        {"Nr", std::int32_t(1), 0},
        {"Am", "01.03.2024 08:00", 0},
        {"Ok", std::int32_t(5), 0},
        {"Preis", "1,23456", 0},
        {"Faktor", 0.1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf([&] { rs->field(c.field) = c.value; }), c.error) << c.field;
    rs->update();
    rs = db->openRecordset("Prüfung");
    EXPECT_EQ(rs->value("Faktor").doubleValue(), 0.1);
    // Preis was given the German text '1,23456', parsed with the comma and rounded to four places.
    EXPECT_EQ(rs->value("Preis").doubleValue(), 1.2346);
    // Ok was assigned 5 and is read back as -1; Am's German text was stored as 1 March 08:00.
    EXPECT_EQ(numbers("SELECT Nr FROM Prüfung WHERE Ok = -1 AND Am = #2024-03-01 08:00#"), "1");
    // A Single stored with the float's noise by another program reads back
    // as the float's shortest decimal.
    sqlite3* raw = nullptr;
    // A separate raw sqlite connection on the same file writes the double without the engine's
    // conversions.
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "UPDATE \"Prüfung\" SET Faktor = 0.200000002980232", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    // Reading rounds the stored double to the float's shortest decimal, here 0.2.
    EXPECT_EQ(db->openRecordset("Prüfung")->value("Faktor").doubleValue(), 0.2);
}

// findFirst criteria accept date literals, regional texts and arithmetic on dates, and noMatch
// reports a criterion that no row meets.
TEST_F(TypedValueTest, FindWithDateCriteria) {
    db->execute("INSERT INTO Prüfung (Nr, Am) VALUES (1, '29.02.2024')");
    db->execute("INSERT INTO Prüfung (Nr, Am) VALUES (2, '01.03.2024 13:30')");
    auto rs = db->openRecordset("SELECT Nr, Am FROM Prüfung ORDER BY Nr", RecordsetType::Dynaset);
    rs->findFirst("Am = #2024-03-01 13:30#");
    EXPECT_EQ(rs->value("Nr").longValue(), 2);
    // '1.3.2024' is 1 March 00:00 under German settings; only row 1, 29 February, lies before it.
    rs->findFirst("Am < '1.3.2024'");
    EXPECT_EQ(rs->value("Nr").longValue(), 1);
    // Row 1 plus one day is exactly 1 March 00:00, not after 2 March; row 2 becomes 2 March 13:30
    // and matches.
    rs->findFirst("Am + 1 > #2024-03-02#");
    EXPECT_EQ(rs->value("Nr").longValue(), 2);
    rs->findFirst("Am = #2024-03-02#");
    EXPECT_TRUE(rs->noMatch());
}

} // namespace
