// MessungenLaden on a grid laid out by the column catalog.
#include "ColumnCatalog.h"
#include "Fixture.h"
#include "Limits.h"
#include "Loading.h"

namespace measgrid::test {
namespace {

using sampledb::Row;

// Exercises MessungenLaden, which fills a grid with the measurement rows of one circuit, creates
// their limit rows, evaluates and marks cells, and reports errors in message boxes. LoadEnv
// prepares the grid the tests expect: 5 rows and 20 columns, 4 fixed rows, 2 fixed columns and the
// tk::kButtonText fore colour, then lays out the columns with SpaltenAufbauen from the catalog in
// the module state. Its load helpers pass the circuit, the hideEmpty mode and an optional query
// name to MessungenLaden with the environment's context. The tests check rows, widths, cell looks,
// pointers, selection, stored limit rows and the back-end's transaction state after a load.
struct LoadEnv : ModuleEnv {
    grid::FlexGrid fg{"fg2"};
    LoadEnv() {
        fg.setRows(5);
        fg.setCols(20);
        fg.setFixedRows(4);
        fg.setFixedCols(2);
        fg.setForeColor(tk::kButtonText);
        SpaltenAufbauen(fg, state.objSpra());
    }
    // The query name is passed as given. Tests leave it empty except to name a missing query or a
    // shorter one.
    void load(const rt::Variant& circuit, int hideEmpty = 0, const std::string& query = "") {
        MessungenLaden(hideEmpty, query, fg, circuit, ctx);
    }
    // Wraps a whole-number key in a Variant. Keys of other types go through the Variant overload
    // directly.
    void load(std::int32_t circuit, int hideEmpty = 0) { load(rt::Variant(circuit), hideEmpty); }
    // Snapshot of every column width, used to show that a failed load leaves the layout unchanged.
    std::vector<int> widths() const {
        std::vector<int> w;
        for (int c = 0; c < fg.cols(); ++c) w.push_back(fg.colWidth(c));
        return w;
    }
};

// Columns that keep width 0 and no text in every hideEmpty mode, for full and empty circuits
// alike.
const int kNeverShown[] = {2, 3, 4, 13, 23, 36};

TEST(MessungenLaden, ThreePlacesFillSevenRowsInQueryOrder) {
    LoadEnv env;
    std::vector<std::int32_t> ids;
    const std::int32_t sk = env.circuitOfPlaces(3, &ids);
    env.load(sk);
    EXPECT_TRUE(env.ui.boxes().empty()) << env.ui.boxes()[0].prompt;
    // Four fixed heading rows plus one row per place: 4 + 3 = 7.
    EXPECT_EQ(env.fg.rows(), 7);
    EXPECT_EQ(env.fg.cols(), 43);   // catalog columns 1..42 from a query ending in MessID + bookkeeping
    EXPECT_EQ(env.fg.fixedRows(), 4);
    // The first data row gets height 265, and both rows and columns may be resized once there is
    // data. An empty circuit allows only column resizing, as a later test checks.
    EXPECT_EQ(env.fg.rowHeight(4), 265);
    EXPECT_EQ(env.fg.allowUserResizing(), grid::resize::Both);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(env.fg.textMatrix(4 + i, 1), "00" + std::to_string(i + 1));
        EXPECT_EQ(env.fg.textMatrix(4 + i, 6), "0,2");
        // Each data row's rowData holds that place's MessID, in the order the places were created.
        EXPECT_EQ(env.fg.rowData(4 + i), ids[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(env.fg.textMatrix(1, 7), "Widerstand");   // headings stay
    EXPECT_EQ(env.fg.colWidth(0), 320);
    // The load created one limit row per place.
    EXPECT_EQ(env.count("SELECT * FROM 0100_Grenzwert WHERE StromkreisID = " + std::to_string(sk)), 3);
}

TEST(MessungenLaden, HideEmptyDecidesWhichColumnsShow) {
    struct Case {
        int hideEmpty;
        int empty22;   // width of the empty column 22 (ErdRO)
    };
    // hideEmpty 1 gives empty columns width 0, while 0 and 2 both show them at 1000, as the
    // empty22 values state.
    for (const Case c : {Case{1, 0}, Case{0, 1000}, Case{2, 1000}}) {
        LoadEnv env;
        // A stored ColWidth7 setting sets column 7's width in every mode.
        env.store.saveSetting(kSettingsApp, kSettingsSection, "ColWidth7", "1500");
        const std::int32_t sk = env.circuit({
            {{"EigeneNr", "001"}, {"LOW", "0,2"}, {"Grenzwerte", "x"}, {"Reserve2", "y"}, {"Reserve7", "z"}},
            {{"EigeneNr", "002"}, {"LOW", ""}, {"LoopRS", "0,5"}},
        });
        env.load(sk, c.hideEmpty);
        SCOPED_TRACE(c.hideEmpty);
        EXPECT_EQ(env.fg.colWidth(6), 1000);    // a value in one row
        EXPECT_EQ(env.fg.colWidth(7), 1500);    // the stored width
        EXPECT_EQ(env.fg.colWidth(22), c.empty22);
        EXPECT_EQ(env.fg.colWidth(42), c.empty22);
        // Row 5 is the second place, whose LOW is empty.
        EXPECT_EQ(env.fg.textMatrix(5, 6), "");
        for (int col : kNeverShown) {
            EXPECT_EQ(env.fg.colWidth(col), 0) << col;
            EXPECT_EQ(env.fg.textMatrix(4, col), "") << col;
        }
    }
}

TEST(MessungenLaden, AnEmptyCircuitAfterAFullOneLeavesNothingBehind) {
    for (int hideEmpty : {0, 1}) {
        LoadEnv env;
        const std::int32_t full = env.circuitOfPlaces(3);
        const std::int32_t empty = env.circuit({});
        env.load(full);
        // A cell outside the empty circuit's single row is selected before the second load, so the
        // reset of row, column and selection can be seen.
        env.fg.setRow(5);
        env.fg.setCol(7);
        env.load(empty, hideEmpty);
        SCOPED_TRACE(hideEmpty);
        EXPECT_TRUE(env.ui.boxes().empty());
        // One hidden, emptied non-fixed row remains (4 + 1 = 5) with height 0 and rowData 0. Row,
        // column and selection move to row 4, column 0.
        EXPECT_EQ(env.fg.rows(), 5);
        EXPECT_EQ(env.fg.rowHeight(4), 0);
        EXPECT_EQ(env.fg.rowData(4), 0);
        for (int c = 1; c < env.fg.cols(); ++c) EXPECT_EQ(env.fg.textMatrix(4, c), "") << c;
        EXPECT_EQ(env.fg.row(), 4);
        EXPECT_EQ(env.fg.col(), 0);
        EXPECT_EQ(env.fg.rowSel(), 4);
        EXPECT_EQ(env.fg.colSel(), 0);
        EXPECT_EQ(env.fg.allowUserResizing(), grid::resize::Columns);
        // With hideEmpty 1 every column of an empty circuit is empty and so hidden. Otherwise even
        // column 1 shows at 1000.
        EXPECT_EQ(env.fg.colWidth(1), hideEmpty == 1 ? 0 : 1000);
        EXPECT_EQ(env.fg.colWidth(42), hideEmpty == 1 ? 0 : 1000);
        for (int col : kNeverShown) EXPECT_EQ(env.fg.colWidth(col), 0) << col;
    }
}

// The busy pointer is the screen's. The grid's own pointer is left to the
// callers that set it around a reload (row deletion, compaction).
TEST(MessungenLaden, BusyPointerOnlyAboveSixteenPlaces) {
    // With 17 places the screen's pointer turns busy at some point during the load; with 16 it
    // never does. Either way both pointers end at the default and redraw is back on.
    for (const auto& [places, busy] : {std::pair{17, true}, std::pair{16, false}}) {
        LoadEnv env;
        env.load(env.circuitOfPlaces(places));
        const auto& h = env.ui.pointerHistory();
        EXPECT_EQ(std::count(h.begin(), h.end(), grid::kPointerBusy) > 0, busy) << places;
        EXPECT_EQ(env.ui.mousePointer(), grid::kPointerDefault);
        EXPECT_EQ(env.fg.mousePointer(), grid::kPointerDefault);
        EXPECT_TRUE(env.fg.redraw());
    }
    // The grid's own pointer, set busy beforehand, stays busy after a successful load and after
    // one that fails on a missing query. The screen's pointer still ends at the default.
    for (const char* query : {"", "A_GibtEsNicht"}) {
        LoadEnv env;
        const std::int32_t sk = env.circuitOfPlaces(17);
        env.fg.setMousePointer(grid::kPointerBusy);
        env.load(rt::Variant(sk), 0, query);
        SCOPED_TRACE(query);
        EXPECT_EQ(env.ui.mousePointer(), grid::kPointerDefault);
        EXPECT_EQ(env.fg.mousePointer(), grid::kPointerBusy);
    }
}

// Errors before the grid is touched: one message box with the
// description, OK only; rows, columns and widths as before.
TEST(MessungenLaden, ErrorsAreReportedAndLeaveTheGridAsItWas) {
    struct Case {
        const char* name;
        std::function<void(LoadEnv&, std::int32_t)> run;
        const char* descriptionStart;
    };
    // An empty descriptionStart accepts any prompt; the missing-query case fixes only the single
    // OK-only box, not its text.
    const Case cases[] = {
        {"missing query", [](LoadEnv& e, std::int32_t sk) { e.load(sk, 0, "A_GibtEsNicht"); }, ""},
        {"no trelvanDB", [](LoadEnv& e, std::int32_t sk) { e.state.frontend.reset(); e.state.backend.reset(); e.load(sk); },
         "Object variable"},
        {"no BackendDB", [](LoadEnv& e, std::int32_t sk) { e.state.backend.reset(); e.load(sk); }, "Object variable"},
        {"empty key", [](LoadEnv& e, std::int32_t) { e.load(rt::Variant()); }, "Kein Stromkreis gewählt"},
        {"blank key", [](LoadEnv& e, std::int32_t) { e.load(rt::Variant(" ")); }, "Kein Stromkreis gewählt"},
        {"key with SQL", [](LoadEnv& e, std::int32_t sk) { e.load(rt::Variant(std::to_string(sk) + " OR 1=1")); },
         "StromkreisID '"},
        {"key with comma", [](LoadEnv& e, std::int32_t) { e.load(rt::Variant("1,5")); }, "StromkreisID '1,5' ist keine Zahl"},
        // a refused number is shown as the user writes numbers
        {"key with fraction", [](LoadEnv& e, std::int32_t) { e.load(rt::Variant(1.5)); }, "StromkreisID '1,5' ist keine Zahl"},
        {"key too large", [](LoadEnv& e, std::int32_t) { e.load(rt::Variant(1.25e15)); },
         "StromkreisID '1,25E+15' ist keine Zahl"},
        {"key as truth value", [](LoadEnv& e, std::int32_t) { e.load(rt::Variant(true)); }, "StromkreisID '"},
    };
    for (const Case& c : cases) {
        LoadEnv env;
        const std::int32_t sk = env.circuitOfPlaces(3);
        // Each case starts from a successful three-place load and a hand-set width of 777 on
        // column 6, so any layout change by the failing load shows in the saved widths.
        env.load(sk);
        env.fg.setColWidth(6, 777);
        const auto widths = env.widths();
        const int rows = env.fg.rows();
        // Drops the first load's boxes, so only the failure's box is counted.
        env.ui.clearLog();
        c.run(env, sk);
        SCOPED_TRACE(c.name);
        ASSERT_EQ(env.ui.boxes().size(), 1u);
        EXPECT_EQ(env.ui.boxes()[0].style, tk::mb::OKOnly);
        EXPECT_EQ(env.ui.boxes()[0].prompt.rfind(c.descriptionStart, 0), 0u) << env.ui.boxes()[0].prompt;
        EXPECT_EQ(env.fg.rows(), rows);
        EXPECT_EQ(env.widths(), widths);
        // Row 4 still shows the first place, so the failing load cleared no cell.
        EXPECT_EQ(env.fg.textMatrix(4, 1), "001");
        EXPECT_TRUE(env.fg.redraw());
    }
}

TEST(MessungenLaden, TheCircuitKeyGoesIntoTheStatementsOnlyAsAWholeNumber) {
    const rt::Regional de = rt::Regional::german();
    // Accepted keys come out as plain whole numbers: surrounding spaces are trimmed, a leading '+'
    // is dropped, a 16-bit -3 stays negative, and the whole double 1e9 becomes 1000000000 without
    // an exponent.
    EXPECT_EQ(circuitKeyText(rt::Variant(std::int32_t(42)), de), "42");
    EXPECT_EQ(circuitKeyText(rt::Variant(" 42 "), de), "42");
    EXPECT_EQ(circuitKeyText(rt::Variant("+7"), de), "7");
    EXPECT_EQ(circuitKeyText(rt::Variant(std::int16_t(-3)), de), "-3");
    EXPECT_EQ(circuitKeyText(rt::Variant(1e9), de), "1000000000");
    // Extra words, a fraction as text or as a double, a lone '-', a hex literal and a truth value
    // each raise kCircuitNotNumberError.
    for (const rt::Variant& bad : {rt::Variant("4 OR 1=1"), rt::Variant("1.5"), rt::Variant(1.5), rt::Variant("-"),
                                   rt::Variant("0x10"), rt::Variant(true)})
        EXPECT_RT_ERROR(circuitKeyText(bad, de), kCircuitNotNumberError);
    // No value, null, an empty text and a blank text raise kNoCircuitError instead.
    for (const rt::Variant& none : {rt::Variant(), rt::Variant::null(), rt::Variant(""), rt::Variant("  ")})
        EXPECT_RT_ERROR(circuitKeyText(none, de), kNoCircuitError);
}

TEST(MessungenLaden, ColumnsOneToTwentyOneAreEvaluatedAndMarked) {
    for (std::int16_t limitSupport : {std::int16_t(-1), std::int16_t(0)}) {
        LoadEnv env;
        // Only the value -1 makes the load evaluate and mark cells. With 0 every cell stays in the
        // grid's fore colour.
        env.state.limitSupport = limitSupport;
        const std::int32_t sk = env.circuit({{{"EigeneNr", "001"}, {"DREH", "links"}, {"LOW", "5"},
                                              {"LoopRS", "0,5"}, {"RISO", ""}, {"ErdRO", "9999"},
                                              {"LoopRPE", "abc"}}});
        env.load(sk);
        SCOPED_TRACE(limitSupport);
        EXPECT_TRUE(env.ui.boxes().empty()) << env.ui.boxes()[0].prompt;
        if (limitSupport) {
            EXPECT_TRUE(env.fg.fontBoldAt(4, 5));   // DREH 'links' against 1
            EXPECT_EQ(env.fg.foreColorAt(4, 5), 0x0000FFu);
            EXPECT_TRUE(env.fg.fontBoldAt(4, 6));   // LOW 5 against '<1'
            EXPECT_EQ(env.fg.foreColorAt(4, 6), 0x0000FFu);
            EXPECT_FALSE(env.fg.fontBoldAt(4, 7));  // LoopRS 0,5 against '<2,88'
            EXPECT_EQ(env.fg.foreColorAt(4, 7), 0x80000012u);
            EXPECT_TRUE(env.fg.fontBoldAt(4, 12));  // RISO empty against '>1'
            EXPECT_EQ(env.fg.foreColorAt(4, 12), 0xFF0000u);
        }
        // From column 22 on nothing is evaluated; without LimitSupport nothing is marked.
        for (int c = limitSupport ? 22 : 1; c < env.fg.cols(); ++c) {
            EXPECT_FALSE(env.fg.fontBoldAt(4, c)) << c;
            EXPECT_EQ(env.fg.foreColorAt(4, c), env.fg.foreColor()) << c;
        }
        // Column 22 keeps its value as text even though it is not evaluated.
        EXPECT_EQ(env.fg.textMatrix(4, 22), "9999");
    }
}

// The look of a cell: bold and colour.
std::pair<bool, std::uint32_t> lookAt(const grid::FlexGrid& fg, int row, int col) {
    return {fg.fontBoldAt(row, col), fg.foreColorAt(row, col)};
}
// The three looks MarkCell gives, as its own test shows: kPlain for kPasses, kRed for kFails and
// kBlue for kNotEvaluable.
const std::pair<bool, std::uint32_t> kPlain{false, 0x80000012u}, kRed{true, 0x0000FFu}, kBlue{true, 0xFF0000u};

// A place whose limit row cannot be created has no limits: its evaluated
// cells show "not evaluable", never the verdict of another place's limits,
// and the failed creation is the one message of that row.
TEST(MessungenLaden, APlaceWithoutLimitRowIsNotEvaluableAndReportedOnce) {
    struct Case {
        const char* name;
        std::vector<const char*> factors;   // one place each
        bool emptyStandard;
        std::vector<bool> created;          // per place: the limit row exists afterwards
        const char* boxStart;               // of every message box
    };
    // 'x 0,5' has a space after x and fails inside the statement, so its message text is left
    // open. With the standard table emptied, every place fails with 3021.
    const Case cases[] = {
        {"no RCD row between two places", {"x1", "x3", "x1"}, false, {true, false, true}, "3021 "},
        {"invalid factor on the first place", {"x 0,5", "x1", "x1"}, false, {false, true, true}, ""},
        {"empty standard table", {"x1", "x1", "x1"}, true, {false, false, false}, "3021 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadEnv env;
        if (c.emptyStandard) env.backend->execute("DELETE FROM 0100_GrenzwertStandard");
        std::vector<Row> rows;
        // Every place reads rechts, 0,2 and 0,3. A created place therefore gives plain, plain and
        // kRed in columns 5, 6 and 12, and a failed one gives kBlue in all three.
        for (std::size_t i = 0; i < c.factors.size(); ++i)
            rows.push_back({{"EigeneNr", "00" + std::to_string(i + 1)}, {"FIFaktor", c.factors[i]},
                            {"DREH", "rechts"}, {"LOW", "0,2"}, {"RISO", "0,3"}});
        std::vector<std::int32_t> ids;
        const std::int32_t sk = env.circuit(rows, "B16", &ids);
        env.load(sk);

        // One box per place whose limit row was not created; the first two cases expect 1, the
        // third 3.
        const auto failures = std::count(c.created.begin(), c.created.end(), false);
        ASSERT_EQ(env.ui.boxes().size(), static_cast<std::size_t>(failures));
        for (const auto& b : env.ui.boxes()) EXPECT_EQ(b.prompt.rfind(c.boxStart, 0), 0u) << b.prompt;
        for (std::size_t i = 0; i < c.created.size(); ++i) {
            const int r = 4 + static_cast<int>(i);
            SCOPED_TRACE(r);
            EXPECT_EQ(env.count("SELECT * FROM 0100_Grenzwert WHERE MessID = " + std::to_string(ids[i])),
                      c.created[i] ? 1 : 0);
            EXPECT_EQ(lookAt(env.fg, r, 1), kPlain);   // EigeneNr is never evaluated
            if (c.created[i]) {
                EXPECT_EQ(lookAt(env.fg, r, 5), kPlain);   // 'rechts' against 1
                EXPECT_EQ(lookAt(env.fg, r, 6), kPlain);   // 0,2 against '<1'
                EXPECT_EQ(lookAt(env.fg, r, 12), kRed);    // 0,3 against '>1'
            } else {
                for (int col : {5, 6, 12}) EXPECT_EQ(lookAt(env.fg, r, col), kBlue) << col;
            }
        }
    }
}

// A loading looks the reference rows up once per distinct statement. The
// limit rows it creates, and its messages, are those of looking them up
// for each row alone.
TEST(MessungenLaden, SharedLookupsCreateTheRowsOfPerRowLookups) {
    LoadEnv env;
    sampledb::addRows(*env.backend, "0100_GrenzwertISO", {{{"Prüfspannung", "500'"}, {"Grenzwert", ">7"}}});
    // Seven VISO texts and eleven factors cycle over 22 rows by i % 7 and i % 11, so their
    // pairings vary. 'x3' and 'x 0,5' sit at factor positions 4 and 6, so each lands on rows i and
    // i + 11: two places each.
    const char* visos[] = {"250", "", "500'", "1000", "12'; x", "500", "250 "};
    const char* factors[] = {"x1/2 S", "", "x1", "x5 S", "x3", "X1", "x 0,5", "x1/2", "x2 s", "S", "x1"};
    std::vector<Row> rows;
    for (std::size_t i = 0; i < 22; ++i)
        rows.push_back({{"EigeneNr", std::to_string(i + 1)}, {"VISO", visos[i % std::size(visos)]},
                        {"FIFaktor", factors[i % std::size(factors)]}, {"LOW", "0,2"}});
    // Two circuits with identical rows. The first is filled by MessungenLaden, the second by
    // calling GrenzwerteAnlegen row by row on cursors opened as in the Cursors helper.
    const std::int32_t loaded = env.circuit(rows, "C10");
    const std::int32_t single = env.circuit(rows, "C10");

    env.load(loaded);
    const auto loadingBoxes = env.boxTexts();
    env.ui.clearLog();
    {
        auto q = env.frontend->queryDef("MessungenVonStromkreis");
        q->setParameter("paraStromkreisID", single);
        auto mess = q->openRecordset(engine::RecordsetType::Dynaset);
        const std::string key = std::to_string(single);
        auto limits = env.backend->openRecordset("SELECT * FROM 0100_Grenzwert WHERE StromkreisID = " + key);
        auto legend = env.frontend->openRecordset("SELECT * FROM A_StromkreisLegende WHERE StromkreisID = " + key);
        for (; !mess->eof(); mess->moveNext()) GrenzwerteAnlegen(*limits, *mess, *legend, env.ctx);
    }
    EXPECT_EQ(loadingBoxes, env.boxTexts());
    EXPECT_EQ(loadingBoxes.size(), 4u);   // 'x3' and 'x 0,5', two places each

    auto a = env.backend->openRecordset(
        "SELECT * FROM 0100_Grenzwert WHERE StromkreisID = " + std::to_string(loaded) + " ORDER BY MessID",
        engine::RecordsetType::Snapshot);
    auto b = env.backend->openRecordset(
        "SELECT * FROM 0100_Grenzwert WHERE StromkreisID = " + std::to_string(single) + " ORDER BY MessID",
        engine::RecordsetType::Snapshot);
    int compared = 0;
    for (; !a->eof() && !b->eof(); a->moveNext(), b->moveNext(), ++compared) {
        for (int i = 0; i < a->fields().count(); ++i) {
            const std::string name = a->fields()[i].name();
            // Keys necessarily differ between the two circuits, so only the other fields must
            // match.
            if (name == "GrenzwertID" || name == "MessID" || name == "StromkreisID") continue;
            EXPECT_EQ(rt::textOf(a->value(i), env.regional), rt::textOf(b->value(i), env.regional))
                << name << " of row " << compared;
        }
    }
    EXPECT_TRUE(a->eof() && b->eof());
    // 22 places minus the 4 failed creations leave 18 limit rows in each circuit.
    EXPECT_EQ(compared, 18);
}

// Row 4 stays in the grid from one loading to the next; the marks of the
// previous circuit do not stay on the new values.
TEST(MessungenLaden, TheReusedRowLosesThePreviousMarks) {
    struct Case {
        const char* name;
        std::int16_t limitSupport;   // during the second loading
        int hideEmpty;
    };
    // After the second load every cell of row 4 must be plain. In the first case evaluation is
    // off; in the second the previously marked cells are empty and hideEmpty is 1.
    for (const Case c : {Case{"LimitSupport off", 0, 0}, Case{"empty cells hidden", -1, 1}}) {
        SCOPED_TRACE(c.name);
        LoadEnv env;
        const std::int32_t marked = env.circuit({{{"EigeneNr", "001"}, {"LOW", "5"}, {"RISO", ""}}});
        const std::int32_t next = env.circuit({{{"EigeneNr", "001"}, {"LOW", c.hideEmpty ? "" : "0,2"}}});
        env.load(marked);
        ASSERT_EQ(lookAt(env.fg, 4, 6), kRed);
        ASSERT_EQ(lookAt(env.fg, 4, 12), kBlue);
        env.state.limitSupport = c.limitSupport;
        env.load(next, c.hideEmpty);
        EXPECT_TRUE(env.ui.boxes().empty()) << env.ui.boxes()[0].prompt;
        for (int col = 1; col < env.fg.cols(); ++col) EXPECT_EQ(lookAt(env.fg, 4, col), kPlain) << col;
    }
}

TEST(MessungenLaden, AQueryWithoutBookkeepingBlockShowsAllButTheLastTwoFields) {
    LoadEnv env;
    const std::int32_t sk = env.circuit({{{"EigeneNr", "001"}, {"DREH", "rechts"}, {"LOW", "0,1"}}});
    // A query of seven fields that ends in StromkreisID and MessID and has no bookkeeping block.
    // The first five fields become columns 1 to 5 after column 0, which gives 6 columns.
    env.frontend->createQueryDef("A_Kurz", "PARAMETERS paraStromkreisID Long;\n"
                                           "SELECT EigeneNr, DREH, LOW, VISO, FIFaktor, StromkreisID, MessID FROM [0100_Messung] "
                                           "WHERE StromkreisID = paraStromkreisID;");
    env.load(rt::Variant(sk), 0, "A_Kurz");
    EXPECT_TRUE(env.ui.boxes().empty()) << env.ui.boxes()[0].prompt;
    EXPECT_EQ(env.fg.cols(), 6);
    EXPECT_EQ(env.fg.textMatrix(4, 1), "001");
    EXPECT_EQ(env.fg.textMatrix(4, 2), "rechts");
    EXPECT_EQ(env.fg.textMatrix(4, 3), "0,1");
    EXPECT_EQ(env.fg.colWidth(5), 1000);   // FIFaktor, shown though empty
}

// Another connection keeps the back-end locked past the engine's wait when
// the limit rows of a loading are committed: the error is reported and the
// loading's transaction does not stay open, so later writes of the
// workspace are committed as before.
TEST(MessungenLaden, AFailedCommitOfTheLimitRowsLeavesNoTransactionOpen) {
    LoadEnv env;
    const std::int32_t sk = env.circuitOfPlaces(2);
    const std::string limitsOfCircuit = "SELECT * FROM 0100_Grenzwert WHERE StromkreisID = " + std::to_string(sk);
    engine::Engine other{rt::Regional::german()};
    auto reader = other.defaultWorkspace().openDatabase(env.backendPath, engine::OpenOptions{});
    // The other connection opens a transaction and a snapshot inside it, holding a read lock that
    // the load's commit has to wait for.
    other.defaultWorkspace().beginTrans();
    (void)reader->openRecordset("SELECT * FROM 0100_Messung", engine::RecordsetType::Snapshot);   // holds a read lock

    env.load(sk);
    ASSERT_EQ(env.ui.boxes().size(), 1u);
    // After the failed commit the workspace is back at depth 0, so no transaction of the load
    // stays open.
    EXPECT_EQ(env.backend->workspace().transactionDepth(), 0);
    other.defaultWorkspace().rollback();
    // Once the other connection has rolled back, none of the load's limit rows remain.
    EXPECT_EQ(env.count(limitsOfCircuit), 0);

    env.ui.clearLog();
    // A second load succeeds without a message. A separate engine then sees both limit rows, so
    // they were committed and not left inside an open transaction.
    env.load(sk);
    EXPECT_TRUE(env.ui.boxes().empty()) << env.ui.boxes()[0].prompt;
    engine::Engine third{rt::Regional::german()};
    auto check = third.defaultWorkspace().openDatabase(env.backendPath, engine::OpenOptions{});
    auto rs = check->openRecordset(limitsOfCircuit, engine::RecordsetType::Snapshot);
    rs->moveLast();
    EXPECT_EQ(rs->recordCount(), 2);
}

// Records, for every message box, whether the back-end's workspace was
// inside a transaction (and so held its write lock) while the box was shown.
class LockProbeUi : public tk::HeadlessUi {
public:
    explicit LockProbeUi(engine::Database& backend) : backend_(backend) {}
    // Reads the depth before handing over to the headless UI, recording the state at the moment
    // the box is shown.
    int msgBox(std::string_view prompt, int style, std::string_view title) override {
        depths.push_back(backend_.workspace().transactionDepth());
        return HeadlessUi::msgBox(prompt, style, title);
    }
    // One depth per box shown, in order.
    std::vector<int> depths;

private:
    engine::Database& backend_;
};

TEST(MessungenLaden, NoWriteLockIsHeldWhileAMessageBoxShows) {
    LoadEnv env;
    // A factor the limit query cannot take: creating this row's limits fails with a message.
    const std::int32_t sk = env.circuit({
        {{"EigeneNr", "001"}, {"FIFaktor", "0,5"}, {"LOW", "0,2"}},
        {{"EigeneNr", "002"}, {"FIFaktor", "x1"}, {"LOW", "0,3"}},
    });
    // The load runs with a context that uses the probe UI but the environment's state, store and
    // regional settings, so every box it shows gets its depth recorded.
    LockProbeUi ui(*env.backend);
    ModuleContext ctx{env.state, ui, env.store, env.regional};
    MessungenLaden(0, "", env.fg, rt::Variant(sk), ctx);
    // The failed limit row's message, shown without the lock held.
    ASSERT_EQ(ui.boxes().size(), 1u);
    // Every recorded depth is 0: the failed row's box was shown outside any transaction.
    EXPECT_EQ(ui.depths, std::vector<int>(ui.boxes().size(), 0));
    EXPECT_EQ(env.backend->workspace().transactionDepth(), 0);
    // Only the second place got its limit row, and it is stored.
    EXPECT_EQ(env.count("SELECT * FROM 0100_Grenzwert WHERE StromkreisID = " + std::to_string(sk)), 1);
}

TEST(MessungenLaden, TheSelectionIsRestored) {
    LoadEnv env;
    const std::int32_t big = env.circuitOfPlaces(6);
    const std::int32_t small = env.circuitOfPlaces(2);
    env.load(big);
    env.fg.setRow(5);
    env.fg.setCol(7);
    env.fg.setRowSel(6);
    env.fg.setColSel(9);
    // Reloading the same circuit restores the row, the column and the far corner of the selection.
    env.load(big);
    EXPECT_EQ((std::vector<int>{env.fg.row(), env.fg.col(), env.fg.rowSel(), env.fg.colSel()}),
              (std::vector<int>{5, 7, 6, 9}));
    env.fg.setRow(9);
    env.fg.setCol(7);
    env.load(small);   // row 9 is gone: the rest is restored, no error
    EXPECT_TRUE(env.ui.boxes().empty());
    EXPECT_EQ(env.fg.col(), 7);
    // The small circuit has only rows 4 and 5, so row 9 cannot return. The row ends at 5 or less
    // while column 7 is kept.
    EXPECT_LE(env.fg.row(), 5);
}

} // namespace
} // namespace measgrid::test
