/*
 * Tests of the measurement limits: how a request's MessID criteria are parsed, which texts count
 * as a limit of a field, how LimitsStore reads and writes the 0100_Grenzwert rows, and how
 * LimitsDialog edits them. Each database test builds fresh samples in its own scratch folder.
 * Results are checked with limitOf, which reads the table directly rather than through the store.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableWidget>

#include "ErrorNumber.h"
#include "Limits.h"
#include "LimitsDialog.h"
#include "Scratch.h"
#include "engine/Recordset.h"

using namespace hosttest;

namespace {

// The bathroom circuit's three MessIDs, places 001 to 003 in this order.
const std::vector<std::int32_t> kBathroomRows = {100010004, 100010005, 100010006};
// Grid column numbers. Column 12 maps to RISO, and column 14 has the two FIT limit fields.
constexpr int kRisoCol = 12, kFitCol = 14, kLoopCol = 7;

// Reads one limit field of a MessID straight from the table, turning NULL into an empty string.
// The field name is bracketed because names such as "fit min" contain a blank.
std::string limitOf(engine::Database& db, std::int32_t messId, const std::string& field) {
    auto rs = db.openRecordset("SELECT [" + field + "] FROM 0100_Grenzwert WHERE MessID = " + std::to_string(messId),
                               engine::RecordsetType::Snapshot);
    const rt::Variant v = rs->value(0);
    return v.isNull() ? std::string() : v.stringValue();
}

} // namespace

// Only "MessID = n" terms joined by " OR " pass, with these exact spaces and this exact case. Any
// other SQL, a missing blank, a trailing joiner or a number beyond 32 bits raises error 5.
TEST(Limits, RequestCriteriaAreParsedNeverSpliced) {
    using V = std::vector<std::int32_t>;
    EXPECT_EQ(host::parseMessIdCriteria("MessID = 17"), V({17}));
    EXPECT_EQ(host::parseMessIdCriteria("MessID = 17 OR MessID = 18 OR MessID = 23"), V({17, 18, 23}));
    EXPECT_EQ(host::parseMessIdCriteria("MessID = -4"), V({-4}));
    for (const char* bad : {"", "MessID = ", "MessID=17", "MessID = 17 OR ", "MessID = 17 OR MessID = 18;",
                            "MessID = 17 OR 1=1", "MessID = 99999999999", "MessID = 1x", "messid = 1"})
        EXPECT_EQ(testsupport::errorNumber([&] { host::parseMessIdCriteria(bad); }), 5) << bad;
}

TEST(Limits, WhatCountsAsALimit) {
    const rt::Regional de = rt::Regional::german();
    struct Case { const char* field; const char* text; bool ok; };
    // A RISO limit is empty, or a < or > sign followed by a number with a German decimal comma;
    // blanks around it are allowed. DREH takes only 1 or 2.
    const Case cases[] = {
        {"RISO", "", true},        {"RISO", ">1", true},    {"RISO", ">0,5", true}, {"RISO", " <2,88 ", true},
        {"RISO", "1", false},      {"RISO", "<", false},    {"RISO", "<abc", false}, {"RISO", "=1", false},
        {"RISO", ">0.5x", false},  {"DREH", "1", true},     {"DREH", "2", true},    {"DREH", "3", false},
        {"DREH", "<1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!host::limitProblem(c.field, c.text, de).has_value(), c.ok) << c.field << " '" << c.text << "'";
    // The text is well formed but too long, so it is refused.
    EXPECT_TRUE(host::limitProblem("RISO", ">" + std::string(50, '1'), de).has_value());   // 51 characters
    EXPECT_EQ(host::limitFieldsOf("FIT"), (std::vector<std::string>{"fit min", "fit max"}));
    EXPECT_TRUE(host::limitFieldsOf("EigeneNr").empty());
    EXPECT_EQ(host::measurementField(kRisoCol), "RISO");
}

TEST(Limits, StoreReadsAndWritesAllOrNothing) {
    const auto dir = scratch("db");
    engine::Engine engine(rt::Regional::german());
    auto db = engine.defaultWorkspace().openDatabase(sample(dir));
    host::LimitsStore store(*db, rt::Regional::german());

    // The unknown MessID 424242 yields no row, and the rows keep the order of the request.
    auto rows = store.read({kBathroomRows[2], 424242, kBathroomRows[0]}, kRisoCol);
    ASSERT_EQ(rows.size(), 2u);   // the unknown MessID is left out, the order kept
    EXPECT_EQ(rows[0].messId, kBathroomRows[2]);
    EXPECT_EQ(rows[0].place, "003");
    EXPECT_EQ(rows[0].value, ">999");
    ASSERT_TRUE(rows[0].hasLimits);
    EXPECT_EQ(rows[0].limits, std::vector<std::string>{">1"});

    rows[0].limits[0] = ">2";
    rows[1].limits[0] = " >0,5 ";
    // The blanks around " >0,5 " are dropped when it is written.
    store.write(rows, kRisoCol);
    EXPECT_EQ(limitOf(*db, kBathroomRows[2], "RISO"), ">2");
    EXPECT_EQ(limitOf(*db, kBathroomRows[0], "RISO"), ">0,5");   // blanks dropped

    // One bad text: nothing is written, not even the good rows before it.
    rows[0].limits[0] = ">3";
    rows[1].limits[0] = "0,5 MOhm";
    // The bad text in the second row makes the whole write fail with 380, so the earlier ">3" is
    // not stored either.
    EXPECT_EQ(testsupport::errorNumber([&] { store.write(rows, kRisoCol); }), 380);
    EXPECT_EQ(limitOf(*db, kBathroomRows[2], "RISO"), ">2");

    // FIT has two limit fields; a column without limits cannot be written.
    auto fit = store.read({kBathroomRows[0]}, kFitCol);
    ASSERT_EQ(fit.size(), 1u);
    ASSERT_EQ(fit[0].limits.size(), 2u);
    fit[0].limits = {">10", "<200"};
    store.write(fit, kFitCol);
    EXPECT_EQ(limitOf(*db, kBathroomRows[0], "fit min"), ">10");
    EXPECT_EQ(limitOf(*db, kBathroomRows[0], "fit max"), "<200");
    // Column 1 has no limit fields, so writing to it fails with 380.
    EXPECT_EQ(testsupport::errorNumber([&] { store.write(fit, 1); }), 380);
}

// sample(dir, false) builds no limit rows. The store still returns every row with hasLimits false
// and one limit slot, and writing creates no row, so the count stays 0.
TEST(Limits, RowsWithoutLimitRowsAreShownButNotWritten) {
    const auto dir = scratch("db");
    engine::Engine engine(rt::Regional::german());
    auto db = engine.defaultWorkspace().openDatabase(sample(dir, false));
    host::LimitsStore store(*db, rt::Regional::german());
    auto rows = store.read(kBathroomRows, kRisoCol);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].hasLimits);
    rows[0].limits[0] = ">1";
    store.write(rows, kRisoCol);
    auto count = db->openRecordset("SELECT Count(*) FROM 0100_Grenzwert", engine::RecordsetType::Snapshot);
    EXPECT_EQ(count->value(0).longValue(), 0);
}

TEST(LimitsDialog, StoresEditsKeepsTextsOnErrorAndHandsBackTheColumn) {
    const auto dir = scratch("db");
    engine::Engine engine(rt::Regional::german());
    auto db = engine.defaultWorkspace().openDatabase(sample(dir));
    host::Captions texts;
    // Combo box entries as (column, caption) pairs. The dialog opens on kRisoCol at index 1, and
    // index 2 selects kFitCol.
    const std::vector<std::pair<int, std::string>> columns = {{kLoopCol, "Rs"}, {kRisoCol, "Riso"}, {kFitCol, "tmess"}};

    host::LimitsDialog dialog(*db, rt::Regional::german(), kBathroomRows, columns, kRisoCol, texts);
    std::vector<int> errors;
    // Errors go to onError instead of a message box, so the test collects their numbers.
    dialog.onError = [&](const rt::Error& e) { errors.push_back(e.number()); };
    QTableWidget* table = dialog.table();
    ASSERT_EQ(table->rowCount(), 3);
    ASSERT_EQ(table->columnCount(), 3);   // place, value, RISO limit
    EXPECT_EQ(table->item(1, 1)->text().toStdString(), "855");
    EXPECT_FALSE(table->item(1, 1)->flags() & Qt::ItemIsEditable);   // readings are not edited here

    // A wrong text: reported, the dialog stays open with the text.
    table->item(1, 2)->setText("abc");
    // The rejected accept leaves the dialog open with the text untouched, and the stored limit
    // stays ">1".
    dialog.accept();
    EXPECT_EQ(errors, std::vector<int>{380});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(table->item(1, 2)->text().toStdString(), "abc");
    EXPECT_EQ(limitOf(*db, kBathroomRows[1], "RISO"), ">1");

    // Switching the column stores the edits of the one shown.
    table->item(1, 2)->setText(">0,5");
    // Changing the column first stores the shown column's edits, then rebuilds the table for FIT
    // with place, value, fit min and fit max.
    dialog.columnBox()->setCurrentIndex(2);
    EXPECT_EQ(dialog.column(), kFitCol);
    EXPECT_EQ(limitOf(*db, kBathroomRows[1], "RISO"), ">0,5");
    ASSERT_EQ(table->columnCount(), 4);   // fit min, fit max
    table->item(0, 3)->setText("<250");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(limitOf(*db, kBathroomRows[0], "fit max"), "<250");
    // Only the error from the first accept was reported.
    EXPECT_EQ(errors.size(), 1u);
}
