// SQL functions through the engine: the connection's regional settings and
// the classic error numbers reach the caller of execute / openRecordset.
#include "EngineTestSupport.h"

using namespace engine;
using enginetest::errorOf;

namespace {

// Fixture supplying db, opened on path, with the Messung table whose Wert column holds text;
// results below depend on the engine it was created with.
class SqlFunctionTest : public enginetest::EngineFixture {
protected:
    // The first field of the first row of a SELECT.
    rt::Variant first(const std::string& sql) { return db->openRecordset(sql, RecordsetType::Snapshot)->value(0); }
};

TEST_F(SqlFunctionTest, ConversionsUseTheEnginesRegionalSettings) {
    // Stores the text '0,35' with a decimal comma, so each later conversion must parse and print
    // it under the engine's regional settings.
    db->execute("UPDATE Messung SET Wert = '0,35' WHERE MessID = 1");
    // The fixture's engine has German settings.
    EXPECT_DOUBLE_EQ(first("SELECT CDbl(Wert) FROM Messung WHERE MessID = 1").doubleValue(), 0.35);
    // Wert is text here; the multiplication converts it with the comma as decimal separator first,
    // so 0,35 * 2 gives 0.7.
    EXPECT_DOUBLE_EQ(first("SELECT Wert * 2 FROM Messung WHERE MessID = 1").doubleValue(), 0.7);
    // Concatenating a number with & renders it in the regional form, so 0.7 appears as "0,7".
    EXPECT_EQ(first("SELECT 'R = ' & (Wert * 2) FROM Messung WHERE MessID = 1").stringValue(), "R = 0,7");
    EXPECT_EQ(first("SELECT Format(Wert, '0.000') FROM Messung WHERE MessID = 1").stringValue(), "0,350");

    // A second engine with English settings opens the same file: the same kind of expression now
    // reads and prints a decimal point.
    Engine english{rt::Regional::english()};
    auto en = english.defaultWorkspace().openDatabase(path);
    EXPECT_DOUBLE_EQ(en->openRecordset("SELECT CDbl('0.35')")->value(0).doubleValue(), 0.35);
    EXPECT_EQ(en->openRecordset("SELECT 'R = ' & 0.7")->value(0).stringValue(), "R = 0.7");
}

TEST_F(SqlFunctionTest, ErrorsInFunctionsKeepTheirClassicNumbers) {
    // Each statement is opened as both a Snapshot and a Dynaset recordset, and both must report
    // the same number.
    struct { const char* sql; int number; } cases[] = {
        {"SELECT MessID / 0 FROM Messung", 11},
        {"SELECT MessID Mod 0 FROM Messung", 11},
        {"SELECT CLng(Null) FROM Messung", 94},
        {"SELECT Wert * 2 FROM Messung", 3464},      // 'W1' is no number
        {"SELECT CLng(Wert) FROM Messung", 13},
        {"SELECT CInt(MessID * 100000) FROM Messung", 6},
        {"SELECT Left(Wert, -1) FROM Messung", 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { db->openRecordset(c.sql, RecordsetType::Snapshot); }), c.number) << c.sql;
        EXPECT_EQ(errorOf([&] { db->openRecordset(c.sql, RecordsetType::Dynaset); }), c.number) << c.sql;
    }
    EXPECT_EQ(errorOf([&] { db->execute("UPDATE Messung SET StromkreisID = MessID \\ 0"); }), 11);
    EXPECT_EQ(errorOf([&] { db->execute("UPDATE Messung SET Wert = CStr(Null)"); }), 94);
    // try/catch instead of errorOf so the description text is checked as well as the number.
    try {
        db->execute("DELETE FROM Messung WHERE 1 / 0 = 1");
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 11);
        EXPECT_EQ(e.description(), "Division by zero");
    }
}

} // namespace
