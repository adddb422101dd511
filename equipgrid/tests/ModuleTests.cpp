// The module's routines against a host database pair: loading a test,
// storing a cell, storing the standard layout.
#include <sqlite3.h>

#include "Editing.h"
#include "Fixture.h"
#include "Loading.h"
#include "Standard.h"
#include "grid/GridErrors.h"

namespace equipgrid::test {
namespace {

using Loading = ModuleEnv;

// The layout is 49 rows by 59 columns, so 48,58 is the last cell. Cells set to "alt" that have no
// stored row must come back empty, so loading replaces all text, while the column widths stay.
TEST_F(Loading, FillsTheStoredCellsAndEmptiesEverythingElse) {
    writer.addEquipment(test, {{0, 1, "Hersteller"}, {1, 0, "Zange"}, {1, 1, "Kessler"}, {48, 58, "Ecke"}});
    grid::FlexGrid fg("g");
    layOut(fg);
    fg.setTextMatrix(0, 0, "alt");
    fg.setTextMatrix(2, 2, "alt");
    BetriebsmittelLaden(frontend.get(), rt::Variant(test), fg, regional);
    EXPECT_EQ(fg.textMatrix(0, 1), "Hersteller");
    EXPECT_EQ(fg.textMatrix(1, 0), "Zange");
    EXPECT_EQ(fg.textMatrix(1, 1), "Kessler");
    EXPECT_EQ(fg.textMatrix(48, 58), "Ecke");
    EXPECT_EQ(fg.textMatrix(0, 0), "");
    EXPECT_EQ(fg.textMatrix(2, 2), "");
    EXPECT_EQ(fg.colWidth(0), 1800);   // the layout stays

    // A test without rows: an empty grid, headings included; a text key of
    // digits is the same test.
    const std::int32_t other = writer.addTest(anlage, 2026, 4, 1, "M. Weber");
    // The same grid is loaded again with a digit string as key. Empty cells at 0,1 and 1,1 show
    // that the first test's texts were cleared, not left over.
    BetriebsmittelLaden(frontend.get(), rt::Variant(std::to_string(other)), fg, regional);
    EXPECT_EQ(fg.textMatrix(0, 1), "");
    EXPECT_EQ(fg.textMatrix(1, 1), "");
}

// Rows 2 and 3 share position 3,3; the expected "dann" shows that the one inserted later, with
// identifier 3, overwrites the earlier.
TEST_F(Loading, NullTextIsEmptyAndTheLaterOfTwoRowsWins) {
    backend->execute("INSERT INTO [0100_Betriebsmittel] (BetriebsmittelID, PrüfungID, Zeile, Spalte, Inhalt) "
                     "VALUES (1, " + std::to_string(test) + ", 2, 2, Null)");
    backend->execute("INSERT INTO [0100_Betriebsmittel] (BetriebsmittelID, PrüfungID, Zeile, Spalte, Inhalt) "
                     "VALUES (2, " + std::to_string(test) + ", 3, 3, 'erst')");
    backend->execute("INSERT INTO [0100_Betriebsmittel] (BetriebsmittelID, PrüfungID, Zeile, Spalte, Inhalt) "
                     "VALUES (3, " + std::to_string(test) + ", 3, 3, 'dann')");
    grid::FlexGrid fg("g");
    layOut(fg);
    fg.setTextMatrix(2, 2, "alt");
    BetriebsmittelLaden(frontend.get(), rt::Variant(test), fg, regional);
    // A Null Inhalt turns the old "alt" into an empty string rather than leaving it or raising an
    // error.
    EXPECT_EQ(fg.textMatrix(2, 2), "");
    EXPECT_EQ(fg.textMatrix(3, 3), "dann");
}

TEST_F(Loading, WithoutDatabaseTheGridStays) {
    grid::FlexGrid fg("g");
    layOut(fg);
    fg.setTextMatrix(1, 1, "vorher");
    // With no database the call raises no error and leaves the grid's text as it was.
    BetriebsmittelLaden(nullptr, rt::Variant(test), fg, regional);
    EXPECT_EQ(fg.textMatrix(1, 1), "vorher");
}

// Each case stores a good row, one broken row, then another good row. Loading must raise the
// listed error, with 1,1 filled and 2,2 still empty. Row 49 and column 59 are one past the layout
// and -1 is below it; a Null position raises the runtime's null error, not an index error.
TEST_F(Loading, PositionOutsideTheGridStopsAtThatRow) {
    struct Case {
        const char* zeile;
        const char* spalte;
        int error;
    } cases[] = {
        {"49", "1", grid::err::InvalidIndex}, {"1", "59", grid::err::InvalidIndex},
        {"-1", "1", grid::err::InvalidIndex}, {"Null", "1", rt::err::InvalidUseOfNull},
    };
    // id++ inside insert numbers the rows across all cases, so no two rows share a
    // BetriebsmittelID even though each case has its own test.
    std::int32_t id = 100;
    for (const Case& c : cases) {
        // A fresh test per case keeps earlier cases' rows out of this load.
        const std::int32_t t = writer.addTest(anlage, 2026, 5, 1, "M. Weber");
        const std::string k = std::to_string(t);
        const auto insert = [&](const std::string& z, const std::string& s, const std::string& text) {
            backend->execute("INSERT INTO [0100_Betriebsmittel] (BetriebsmittelID, PrüfungID, Zeile, Spalte, "
                             "Inhalt) VALUES (" + std::to_string(id++) + ", " + k + ", " + z + ", " + s + ", '" +
                             text + "')");
        };
        insert("1", "1", "davor");
        insert(c.zeile, c.spalte, "kaputt");
        insert("2", "2", "danach");
        grid::FlexGrid fg("g");
        layOut(fg);
        EXPECT_RT_ERROR(BetriebsmittelLaden(frontend.get(), rt::Variant(t), fg, regional), c.error);
        EXPECT_EQ(fg.textMatrix(1, 1), "davor") << c.zeile << "," << c.spalte;
        EXPECT_EQ(fg.textMatrix(2, 2), "") << c.zeile << "," << c.spalte;
    }
}

// "1 OR 1=1" is not a digit string and must be refused with TestNotNumber; an empty Variant is
// refused with NoTest. Neither call changes the grid.
TEST_F(Loading, AKeyThatIsNoNumberBuildsNoStatement) {
    grid::FlexGrid fg("g");
    layOut(fg);
    fg.setTextMatrix(1, 1, "vorher");
    EXPECT_RT_ERROR(BetriebsmittelLaden(frontend.get(), rt::Variant("1 OR 1=1"), fg, regional),
                    err::TestNotNumber);
    EXPECT_RT_ERROR(BetriebsmittelLaden(frontend.get(), rt::Variant(), fg, regional), err::NoTest);
    EXPECT_EQ(fg.textMatrix(1, 1), "vorher");
}

using Storing = ModuleEnv;

TEST_F(Storing, CreatesChangesEmptiesAndDeletesRows) {
    grid::FlexGrid fg("g");
    layOut(fg);
    const rt::Variant key(test);
    // Each step sets the cell text and then stores it; ZelleSpeichern must report success every
    // time.
    const auto store = [&](int r, int c, const std::string& text) {
        fg.setTextMatrix(r, c, text);
        EXPECT_TRUE(ZelleSpeichern(ctx, fg, key, r, c)) << r << "," << c;
    };
    store(0, 1, "Hersteller");
    store(12, 0, "Zange");
    store(30, 0, "Leiter");
    store(2, 2, "Eintrag");
    store(3, 3, "");   // no row, empty: nothing stored
    // cellsOf orders by Zeile, then Spalte, so 2,2 comes before 12,0 although it was stored later.
    EXPECT_EQ(cellsOf(test), (std::vector<std::string>{"0,1=Hersteller", "2,2=Eintrag", "12,0=Zange", "30,0=Leiter"}));
    // The first identifier of the replica's block (offset factor 1), then
    // one more each.
    EXPECT_EQ(ids("0100_Betriebsmittel", "PrüfungID = " + std::to_string(test)),
              (std::vector<std::int32_t>{100010000, 100010001, 100010002, 100010003}));

    store(2, 2, "geändert");
    store(12, 0, "");   // a row heading in rows 1..27 keeps its row
    // Row 30 lies past 27, so emptying its heading deletes the row; the same holds for 0,1 and,
    // below, for 2,2.
    store(30, 0, "");
    store(0, 1, "");
    // "12,0=" is a row that remains with an empty Inhalt, while the emptied 30,0 and 0,1 have no
    // row left.
    EXPECT_EQ(cellsOf(test), (std::vector<std::string>{"2,2=geändert", "12,0="}));
    store(2, 2, "");
    EXPECT_EQ(cellsOf(test), (std::vector<std::string>{"12,0="}));
    // None of these calls shows a message box.
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(Storing, FailuresAreReportedAndTheGridKeepsTheText) {
    grid::FlexGrid fg("g");
    layOut(fg);
    fg.setTextMatrix(2, 2, "bleibt");
    // Only this call sees no database; the next line restores it, so the second failure comes from
    // the key alone.
    state.db.reset();
    EXPECT_FALSE(ZelleSpeichern(ctx, fg, rt::Variant(test), 2, 2));
    state.db = frontend;
    // A key with a quote must fail as not a number, and the message repeats it verbatim as 'x''.
    // Both failures return false, keep the grid text and write no row.
    EXPECT_FALSE(ZelleSpeichern(ctx, fg, rt::Variant("x'"), 2, 2));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"91 Object variable or With block variable not set",
                                                    "3464 PrüfungID 'x'' ist keine Zahl."}));
    EXPECT_EQ(fg.textMatrix(2, 2), "bleibt");
    EXPECT_TRUE(cellsOf(test).empty());
}

using Standard = ModuleEnv;

// Only row 0 and column 0 of the given test become the Deutsch standard, the empty 5,0 included.
// The body cell 1,1 and the other test's "Anderer" are left out, and English is never touched.
TEST_F(Standard, CopiesTheHeadingsOfTheTestForTheLanguage) {
    writer.addEquipment(test, {{0, 1, "Hersteller"}, {0, 2, "Typ"}, {1, 0, "Zange"}, {5, 0, ""}, {1, 1, "Eintrag"}});
    const std::int32_t other = writer.addTest(anlage, 2026, 4, 1, "M. Weber");
    writer.addEquipment(other, {{0, 1, "Anderer"}});
    writer.addEquipmentStandard("English", {{0, 1, "Maker"}});

    StandardSpeichern(ctx, rt::Variant(test), "Deutsch");
    const std::vector<std::string> headings{"0,1=Hersteller", "0,2=Typ", "1,0=Zange", "5,0="};
    EXPECT_EQ(cells("0100_BetriebsmittelStandard", "Sprache = 'Deutsch'"), headings);
    const auto first = ids("0100_BetriebsmittelStandard", "Sprache = 'Deutsch'");

    // Twice: one set of rows, with new identifiers; English untouched.
    StandardSpeichern(ctx, rt::Variant(test), "Deutsch");
    // The second run yields the same four rows, and every identifier is above the first run's
    // highest. So the old rows were deleted and new ones numbered, not updated in place.
    EXPECT_EQ(cells("0100_BetriebsmittelStandard", "Sprache = 'Deutsch'"), headings);
    const auto second = ids("0100_BetriebsmittelStandard", "Sprache = 'Deutsch'");
    ASSERT_EQ(second.size(), 4u);
    EXPECT_GT(second.front(), first.back());
    EXPECT_EQ(cells("0100_BetriebsmittelStandard", "Sprache = 'English'"), (std::vector<std::string>{"0,1=Maker"}));

    // A test without headings removes the language's standard.
    const std::int32_t empty = writer.addTest(anlage, 2026, 6, 1, "M. Weber");
    // A test with no rows at all leaves Deutsch empty, while English keeps its one row.
    StandardSpeichern(ctx, rt::Variant(empty), "Deutsch");
    EXPECT_TRUE(cells("0100_BetriebsmittelStandard", "Sprache = 'Deutsch'").empty());
    EXPECT_EQ(cells("0100_BetriebsmittelStandard", "Sprache = 'English'").size(), 1u);
    // The UI's mouse pointer is back at 0 once saving is done.
    EXPECT_EQ(ui.mousePointer(), 0);
}

// Each name contains a quote or a comment marker. Exactly one Hersteller row must carry the name
// verbatim, and English must stay as it was, so the name reaches the table only as a value.
TEST_F(Standard, ALanguageNameIsAValueNeverStatementText) {
    writer.addEquipment(test, {{0, 1, "Hersteller"}});
    writer.addEquipmentStandard("English", {{0, 1, "Maker"}});
    for (const std::string name : {"O'Brien", "x' OR Sprache <> '", "Deutsch' --"}) {
        StandardSpeichern(ctx, rt::Variant(test), name);
        StandardSpeichern(ctx, rt::Variant(test), name);   // the second deletes the first's rows
        auto rs = backend->openRecordset("SELECT Sprache FROM [0100_BetriebsmittelStandard] WHERE Zeile = 0 AND "
                                         "Spalte = 1 AND Inhalt = 'Hersteller'",
                                         engine::RecordsetType::Snapshot);
        ASSERT_FALSE(rs->eof()) << name;
        EXPECT_EQ(rs->value(0).stringValue(), name);
        rs->moveNext();
        EXPECT_TRUE(rs->eof()) << name;
        EXPECT_EQ(cells("0100_BetriebsmittelStandard", "Sprache = 'English'"),
                  (std::vector<std::string>{"0,1=Maker"}))
            << name;
        // Removes every non-English standard row so each name starts from none.
        backend->execute("DELETE FROM [0100_BetriebsmittelStandard] WHERE Sprache <> 'English'");
    }
}

TEST_F(Standard, AFailureKeepsThePreviousStandard) {
    writer.addEquipment(test, {{0, 1, "Hersteller"}, {0, 2, "kaputt"}});
    writer.addEquipmentStandard("Deutsch", {{0, 1, "Alt"}, {1, 0, "Alte Zeile"}});
    {
        // A row the table refuses, after the DELETE and a first new row.
        sqlite3* h = nullptr;
        // The trigger is added over a separate sqlite3 connection to the back-end file, which is
        // closed before the module runs.
        ASSERT_EQ(sqlite3_open(backendPath.c_str(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h,
                               "CREATE TRIGGER refuse BEFORE INSERT ON [0100_BetriebsmittelStandard] "
                               "WHEN NEW.Inhalt = 'kaputt' BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    // The throw leaves the old two Deutsch rows in place, so the DELETE and the first new row were
    // undone together.
    EXPECT_ANY_THROW(StandardSpeichern(ctx, rt::Variant(test), "Deutsch"));
    EXPECT_EQ(cells("0100_BetriebsmittelStandard", "Sprache = 'Deutsch'"),
              (std::vector<std::string>{"0,1=Alt", "1,0=Alte Zeile"}));
    // The mouse pointer is reset even though StandardSpeichern threw.
    EXPECT_EQ(ui.mousePointer(), 0);
    // The workspace has no transaction left open.
    EXPECT_RT_ERROR(frontend->workspace().commitTrans(), engine::err::CommitWithoutBegin);
}

TEST_F(Standard, AfterAFailedFirstStandardTheNextIsCountedAfresh) {
    // No counter row for the standard table yet: the failed replacement
    // rolls back the row its first identifier created.
    writer.addEquipment(test, {{0, 1, "Hersteller"}, {0, 2, "kaputt"}});
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(backendPath.c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h,
                           "CREATE TRIGGER refuse BEFORE INSERT ON [0100_BetriebsmittelStandard] "
                           "WHEN NEW.Inhalt = 'kaputt' BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_ANY_THROW(StandardSpeichern(ctx, rt::Variant(test), "Deutsch"));
    // The trigger is dropped over the same open handle, so the retry below can store both
    // headings.
    ASSERT_EQ(sqlite3_exec(h, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
    StandardSpeichern(ctx, rt::Variant(test), "Deutsch");
    EXPECT_EQ(cells("0100_BetriebsmittelStandard", "Sprache = 'Deutsch'"),
              (std::vector<std::string>{"0,1=Hersteller", "0,2=kaputt"}));
    // The numbering starts again at 100010000, the first of the block, so the failed attempt's
    // counter row was rolled back.
    EXPECT_EQ(ids("0100_BetriebsmittelStandard", "Sprache = 'Deutsch'"),
              (std::vector<std::int32_t>{100010000, 100010001}));
    // The failure surfaced as a thrown exception, not as a message box.
    EXPECT_EQ(boxTexts().size(), 0u);
}

} // namespace
} // namespace equipgrid::test
