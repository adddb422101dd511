// In-place editing through the control's guarded input: the commit of one
// cell, the write-back of every row, their failures and their durability.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "Editing.h"
#include "Fixture.h"
#include "Limits.h"
#include "hosting/PropertyBag.h"
#include "toolkit/Input.h"
#include "toolkit/Keys.h"

namespace measgrid::test {
namespace {

using hosting::letProperty;
using hosting::setProperty;

TEST(PlatzNummer, PadsShortPlaceNumbersWithLeadingNumbersAboveZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"5", "005"}, {"12", "012"}, {"123", "123"}, {"1234", "1234"}, {"0", "0"},
        {"-3", "-3"}, {"abc", "abc"}, {"7a", "07a"}, {"", ""}, {" 9", "0 9"}, {"ä1", "ä1"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(PlatzNummer(in), out) << "'" << in << "'";
}

TEST(WrittenFromGrid, LeavesKeysBookkeepingAndNeverShownFieldsAlone) {
    for (const char* name : {"MessID", "StromkreisID", "s_Zeitstempel", "Gen_Datum", "Grenzwerte", "Reserve2"})
        EXPECT_FALSE(writtenFromGrid(name)) << name;
    for (const char* name : {"EigeneNr", "LOW", "Bemerkung", "Einheit"}) EXPECT_TRUE(writtenFromGrid(name)) << name;
}

// A control bound to a host database pair, showing one circuit.
struct Editing : ::testing::Test {
    Host host;
    DbPair db;
    Host::Control c = host.create();
    std::vector<std::int32_t> ids;
    std::int32_t circuit = 0;

    Messungen& m() { return Host::of(c); }
    grid::FlexGrid& fg() { return m().fg2(); }
    tk::TextBox& box() { return m().txtEdit(); }

    void show(const std::vector<sampledb::Row>& rows) {
        circuit = db.circuit(rows, "B16", &ids);
        setProperty(*c, "trelvanDB", object(db.frontend));
        letProperty(*c, "StromkreisID", rt::Variant(circuit));
    }
    void clickCell(int r, int col) {
        const int x = fg().colPos(col) + fg().colWidth(col) / 2, y = fg().rowPos(r) + fg().rowHeight(r) / 2;
        ASSERT_EQ(c->input(tk::Input::click(fg(), x, y)), hosting::InputResult::Taken);
    }
    void type(const std::string& t) { c->input(tk::Input::type(box(), t)); }
    void key(int code) { c->input(tk::Input::key(box(), code)); }
    std::string field(std::int32_t messId, const std::string& name) {
        return db.value("SELECT * FROM [0100_Messung] WHERE MessID = " + std::to_string(messId), name);
    }
    std::vector<std::string> boxes() const {
        std::vector<std::string> t;
        for (const auto& b : host.ui.boxes()) t.push_back(b.prompt);
        return t;
    }
};

std::vector<sampledb::Row> places(int n) {
    std::vector<sampledb::Row> rows;
    for (int i = 1; i <= n; ++i) {
        char nr[8];
        std::snprintf(nr, sizeof nr, "%03d", i);
        rows.push_back({{"EigeneNr", nr}, {"LOW", "0,2"}, {"Grenzwerte", "g"}, {"Reserve2", "r"}});
    }
    return rows;
}

// Counts the updates of 0100_Messung in the back-end file: a trigger beside
// the engine's tables, made with SQLite itself.
struct UpdateCounter {
    sqlite3* h = nullptr;
    explicit UpdateCounter(const std::string& path) {
        sqlite3_open(path.c_str(), &h);
        sqlite3_busy_timeout(h, 5000);
        sqlite3_exec(h,
                     "CREATE TABLE IF NOT EXISTS update_count(n INTEGER); INSERT INTO update_count VALUES (0);"
                     "CREATE TRIGGER IF NOT EXISTS count_updates AFTER UPDATE ON \"0100_Messung\" "
                     "BEGIN UPDATE update_count SET n = n + 1; END;",
                     nullptr, nullptr, nullptr);
    }
    ~UpdateCounter() { sqlite3_close(h); }
    int count() {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT n FROM update_count", -1, &st, nullptr);
        int n = -1;
        if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }
};

TEST_F(Editing, EnterCommitsTheCellOnceAndReopensOnTheNextVisibleCell) {
    show(places(2));
    UpdateCounter updates(db.backendPath);
    clickCell(4, 6);   // LOW of place 001
    ASSERT_TRUE(box().visible());
    type("1,5");
    key(tk::key::Return);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(field(ids[0], "LOW"), "1,5");
    EXPECT_EQ(fg().textMatrix(4, 6), "1,5");
    EXPECT_TRUE(fg().fontBoldAt(4, 6));   // above the limit "<1": failed, bold red
    EXPECT_EQ(fg().foreColorAt(4, 6), kColorFails);
    // The fields the grid never shows keep what they hold.
    EXPECT_EQ(field(ids[0], "Grenzwerte"), "g");
    EXPECT_EQ(field(ids[0], "Reserve2"), "r");
    // The box reopened on the next shown column with its text selected.
    EXPECT_TRUE(box().visible());
    EXPECT_EQ(fg().col(), 7);
    EXPECT_TRUE(m().geaendert());

    // Escape: nothing is written; every later path into the commit
    // (the grid's focus, leaving a cell, scrolling) finds the box hidden.
    key(tk::key::Escape);
    EXPECT_FALSE(box().visible());
    c->input(tk::Input::of(tk::InputKind::Focus, &fg()));
    fg().setRow(5);
    fg().scrollTo(4, 3);
    EXPECT_EQ(updates.count(), 1);
}

TEST_F(Editing, ALockedRowKeepsTheTypedTextInTheBox) {
    show(places(2));
    engine::Engine other{rt::Regional::german()};
    auto otherDb = other.defaultWorkspace().openDatabase(db.backendPath, engine::OpenOptions{});
    other.defaultWorkspace().beginTrans();
    otherDb->execute("UPDATE [0100_Messung] SET Bemerkung = 'fremd' WHERE MessID = " + std::to_string(ids[0]));

    clickCell(4, 6);
    type("0,4");
    key(tk::key::Return);
    ASSERT_EQ(boxes().size(), 1u);
    const std::string shown = boxes()[0];
    EXPECT_TRUE(shown.rfind("3218 ", 0) == 0 || shown.rfind("3260 ", 0) == 0) << shown;
    EXPECT_TRUE(box().visible());
    EXPECT_EQ(box().text(), "0,4");
    EXPECT_EQ(fg().col(), 6);   // nothing moved

    other.defaultWorkspace().rollback();
    key(tk::key::Return);   // once the other user is done, the same text goes in
    EXPECT_EQ(field(ids[0], "LOW"), "0,4");
    EXPECT_EQ(field(ids[0], "Bemerkung"), "");   // the other change was rolled back; the row rewritten from the grid
    EXPECT_EQ(fg().col(), 7);
}

TEST_F(Editing, TheWriteBackPairsRowsByMessIdAndReportsRowsGone) {
    show(places(3));
    // Since the loading another user put a place in front and deleted one.
    const std::int32_t front = db.writer.addMeasurements(circuit, {{{"EigeneNr", "000"}, {"LOW", "9"}}})[0];
    db.backend->execute("DELETE FROM [0100_Messung] WHERE MessID = " + std::to_string(ids[2]));
    fg().setTextMatrix(4, 6, "0,11");
    fg().setTextMatrix(5, 6, "0,22");
    fg().setTextMatrix(6, 6, "0,33");
    clickCell(4, 6);   // opens the box: the grid holds changes now
    c->input(tk::Input::of(tk::InputKind::Leave));
    EXPECT_EQ(field(ids[0], "LOW"), "0,11");
    EXPECT_EQ(field(ids[1], "LOW"), "0,22");
    EXPECT_EQ(field(front, "LOW"), "9");
    EXPECT_EQ(field(front, "EigeneNr"), "000");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "3167 Messung " + std::to_string(ids[2]) +
                              " (Zeile 3) gibt es im Stromkreis nicht mehr; ihre Werte wurden nicht gespeichert.");
    EXPECT_FALSE(m().geaendert());
    EXPECT_TRUE(fg().visible());
}

TEST_F(Editing, AFailingRowStaysAsItWasAndTheRowsBeforeItStayStored) {
    show(places(3));
    for (int r = 4; r <= 6; ++r) {
        fg().setTextMatrix(r, 1, "10" + std::to_string(r));
        fg().setTextMatrix(r, 6, "0," + std::to_string(r));
    }
    fg().setTextMatrix(5, 7, std::string(60, 'x'));   // longer than the field: the row fails
    clickCell(4, 5);
    key(tk::key::Escape);
    hosting::callMethod(*c, "Save");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].substr(0, 5), "3163 ");
    EXPECT_EQ(field(ids[0], "EigeneNr"), "104");
    EXPECT_EQ(field(ids[0], "LOW"), "0,4");
    EXPECT_EQ(field(ids[1], "EigeneNr"), "002");   // not half-written
    EXPECT_EQ(field(ids[1], "LOW"), "0,2");
    EXPECT_EQ(field(ids[2], "EigeneNr"), "003");
    EXPECT_EQ(host.ui.mousePointer(), 0);
    EXPECT_TRUE(fg().visible());
}

TEST_F(Editing, RowDeletionIsEnabledForWholeRowsOnly) {
    show(places(2));
    const int last = fg().cols() - 1;
    struct Case {
        int col, colSel;
        bool allowDeletions, enabled;
    };
    const Case cases[] = {
        {2, last, true, true},  {5, last, true, true},   {last, 2, true, true}, {last, 5, true, false},
        {3, last, true, false}, {2, last, false, false}, {6, 6, true, false},   {2, last - 1, true, false},
    };
    tk::UserControl& uc = *c->userControl();
    for (const Case& k : cases) {
        letProperty(*c, "AllowDeletions", rt::Variant(k.allowDeletions));
        fg().setRow(4);
        fg().setCol(k.col);
        fg().setColSel(k.colSel);
        EXPECT_EQ(uc.control("ComLöschen").enabled(), k.enabled) << k.col << ".." << k.colSel;
        EXPECT_EQ(uc.menu("mnuZeileLöschen").enabled(), k.enabled) << k.col << ".." << k.colSel;
    }
}

// A committed cell is on the disk when the commit returns: a host killed
// right after it loses nothing.
TEST_F(Editing, ACommittedCellSurvivesTheHostBeingKilled) {
    show(places(1));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        clickCell(4, 6);
        type("0,77");
        key(tk::key::Return);
        const char ok = field(ids[0], "LOW") == "0,77" ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        for (;;) ::pause();   // killed here, while the host is still at work
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    EXPECT_EQ(ok, 'y');
    engine::Engine fresh{rt::Regional::german()};
    auto reopened = fresh.defaultWorkspace().openDatabase(db.backendPath, engine::OpenOptions{});
    auto rs = reopened->openRecordset("SELECT LOW FROM [0100_Messung] WHERE MessID = " + std::to_string(ids[0]));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value("LOW").stringValue(), "0,77");
}

} // namespace
} // namespace measgrid::test
