// The control Betriebsmittel through its interface and its user input:
// member table, AllowEdits, persistence and layout, the shared database,
// and the commit of an edit.
#include <sqlite3.h>

#include "Editing.h"
#include "Fixture.h"
#include "hosting/ControlClass.h"
#include "hosting/IControl.h"
#include "hosting/PropertyBag.h"
#include "toolkit/Input.h"

namespace equipgrid::test {
namespace {

// Checks the library and class identifiers against EquipLibrary.h and the member names in declared
// order. Consecutive equal names are folded into one, because a property's get and let are
// separate members under one name.
TEST(EquipLibraryTable, MembersInDeclaredOrderWithTheirIds) {
    EquipLibrary lib;
    EXPECT_EQ(lib.typeLibrary().name, "trelvan");
    EXPECT_EQ(lib.typeLibrary().id, "E61B692D-DEF7-490E-A623-89059C866170");
    const hosting::ControlClass* c = lib.findClass("Betriebsmittel");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id(), "98044432-25E1-4532-8780-1EF60AE134D0");
    EXPECT_EQ(c->defaultInterface().id, "A2EA029F-6E07-447D-8D6D-D81357A8502F");
    EXPECT_EQ(c->eventInterface().id, "62A4CBFC-B232-48E7-81AF-1D1068CE6F88");
    EXPECT_TRUE(c->events().empty());
    std::vector<std::string> names;
    for (const auto& m : c->members())
        if (names.empty() || names.back() != m.name) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"PrüfungID", "trelvanReplicaID", "trelvanDB", "Save",
                                               "SpeicherAlsStandard", "Sprache", "AppPath", "AllowEdits"}));
}

// Frame joins DbPair and Host from the fixture, which supply the databases, the writer, the test
// key and the controls used below.
struct Frame : DbPair, Host {};

// Each value is let in turn. Editing is on for true, Integer or Long -1 and the text "True"; it is
// off for Integer 1, false and 2.0. When on, the grid and both editors take the window background;
// when off, they keep the control's own colour. The editors are locked exactly when editing is
// off.
TEST_F(Frame, OnlyMinusOneAllowsEditing) {
    auto c = create();
    Betriebsmittel& b = of(c);
    const tk::Color own = b.userControl()->backColor();
    struct Case {
        rt::Variant value;
        bool on;
    } cases[] = {{rt::Variant(true), true},           {rt::Variant(std::int16_t(1)), false},
                 {rt::Variant(std::int16_t(-1)), true}, {rt::Variant(false), false},
                 {rt::Variant(std::int32_t(-1)), true}, {rt::Variant("True"), true},
                 {rt::Variant(2.0), false}};
    for (const Case& k : cases) {
        hosting::letProperty(*c, "AllowEdits", k.value);
        EXPECT_EQ(b.gridBetrieb().backColor(), k.on ? tk::kWindowBackground : own);
        EXPECT_EQ(b.txtEdit().backColor(), b.gridBetrieb().backColor());
        EXPECT_EQ(b.comboEdit().backColor(), b.gridBetrieb().backColor());
        EXPECT_EQ(b.txtEdit().locked(), !k.on);
        EXPECT_EQ(b.comboEdit().locked(), !k.on);
    }
    // The stored value keeps its Integer type and the value 1, although 1 does not enable editing.
    hosting::letProperty(*c, "AllowEdits", rt::Variant(std::int16_t(1)));
    EXPECT_EQ(hosting::getProperty(*c, "AllowEdits").type(), rt::VarType::Integer);
    EXPECT_EQ(hosting::getProperty(*c, "AllowEdits").integerValue(), 1);
}

// A freshly initialized control keeps its grid at 2 by 2. Only readProperties lays it out to 49 by
// 59, with one fixed row and column and the widths from EquipRules.h. The PrüfungID written to the
// bag is read back by the second control.
TEST_F(Frame, SavedPropertiesLayTheGridOutANewControlDoesNot) {
    auto fresh = library.create("Betriebsmittel", site());
    fresh->initProperties();
    EXPECT_EQ(static_cast<Betriebsmittel&>(*fresh).gridBetrieb().rows(), 2);
    EXPECT_EQ(static_cast<Betriebsmittel&>(*fresh).gridBetrieb().cols(), 2);
    hosting::letProperty(*fresh, "PrüfungID", rt::Variant(std::int32_t(77)));
    hosting::PropertyBag bag;
    fresh->writeProperties(bag);
    EXPECT_EQ(bag.read("PrüfungID", rt::Variant()).longValue(), 77);
    fresh->terminate();

    auto c = library.create("Betriebsmittel", site());
    c->readProperties(bag);
    grid::FlexGrid& fg = static_cast<Betriebsmittel&>(*c).gridBetrieb();
    EXPECT_EQ(hosting::getProperty(*c, "PrüfungID").longValue(), 77);
    EXPECT_EQ(fg.rows(), 49);
    EXPECT_EQ(fg.cols(), 59);
    EXPECT_EQ(fg.fixedRows(), 1);
    EXPECT_EQ(fg.fixedCols(), 1);
    EXPECT_EQ(fg.colWidth(0), 1800);
    for (int col : {1, 30, 58}) {
        EXPECT_EQ(fg.colWidth(col), 1300);
        EXPECT_EQ(fg.colAlignment(col), 4);
    }
    // After a resize the grid fills the whole control.
    c->resize(9000, 4000);
    EXPECT_EQ(fg.width(), 9000);
    EXPECT_EQ(fg.height(), 4000);
    c->terminate();
}

// Both controls share the per-thread state, so the database set through a is the one b loads from.
// Letting PrüfungID loads the grid; setting the database does not. Ending a clears the shared
// database, after which letting PrüfungID on b leaves its grid as it is.
TEST_F(Frame, TheDatabaseIsSharedAndTheEndOfOneControlReleasesIt) {
    writer.addEquipment(test, {{1, 1, "Zange"}});
    auto a = create();
    auto b = create();
    hosting::letProperty(*a, "PrüfungID", rt::Variant(test));   // no database yet: nothing shown
    EXPECT_EQ(of(a).gridBetrieb().textMatrix(1, 1), "");
    hosting::setProperty(*a, "trelvanDB", object(frontend));
    EXPECT_EQ(of(a).gridBetrieb().textMatrix(1, 1), "");        // setting the database does not load
    hosting::letProperty(*b, "PrüfungID", rt::Variant(test));   // b uses what a set
    EXPECT_EQ(of(b).gridBetrieb().textMatrix(1, 1), "Zange");
    a.reset();
    EXPECT_TRUE(hosting::getProperty(*b, "trelvanDB").objectValue() == nullptr);
    of(b).gridBetrieb().setTextMatrix(1, 1, "bleibt");
    hosting::letProperty(*b, "PrüfungID", rt::Variant(test));   // no database: the grid stays
    EXPECT_EQ(of(b).gridBetrieb().textMatrix(1, 1), "bleibt");
}

// Counts the rows written to 0100_Betriebsmittel by triggers on the file.
struct WriteCounter {
    sqlite3* h = nullptr;
    // Opens the backend file on its own connection and adds triggers that write one row to writes
    // per insert or update, so stores are counted apart from the control. The busy timeout lets it
    // wait while the control's connection holds the file.
    explicit WriteCounter(const std::string& path) {
        sqlite3_open(path.c_str(), &h);
        sqlite3_busy_timeout(h, 5000);
        sqlite3_exec(h,
                     "CREATE TABLE writes (n INTEGER);"
                     "CREATE TRIGGER wi AFTER INSERT ON [0100_Betriebsmittel] BEGIN INSERT INTO writes VALUES (1); END;"
                     "CREATE TRIGGER wu AFTER UPDATE ON [0100_Betriebsmittel] BEGIN INSERT INTO writes VALUES (1); END;",
                     nullptr, nullptr, nullptr);
    }
    ~WriteCounter() { sqlite3_close(h); }
    // The number of rows written since the triggers were created.
    int count() {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT count(*) FROM writes", -1, &st, nullptr);
        sqlite3_step(st);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }
};

// Typing 'a' opens the text editor, and 'bc' goes into it. The focus then moves to the grid and
// pending events run, so the editor's focus loss commits the edit. Down, Save and Leave follow.
// One write and the single cell 2,2=abc show that none of the later events stores the edit again.
TEST_F(Frame, OneEditIsStoredOnceWhicheverEventsFollow) {
    WriteCounter writes(backendPath);
    auto c = create();
    Betriebsmittel& b = of(c);
    hosting::setProperty(*c, "trelvanDB", object(frontend));
    hosting::letProperty(*c, "AllowEdits", rt::Variant(true));
    hosting::letProperty(*c, "PrüfungID", rt::Variant(test));
    c->resize(12000, 6000);
    grid::FlexGrid& fg = b.gridBetrieb();
    fg.setRow(2);
    fg.setCol(2);
    // The typed character reaches the grid, which opens the text editor starting with it.
    ASSERT_EQ(c->input(tk::Input::type(fg, "a")), hosting::InputResult::Taken);
    ASSERT_TRUE(b.txtEdit().visible());
    ASSERT_EQ(c->input(tk::Input::type(b.txtEdit(), "bc")), hosting::InputResult::Taken);
    // The editor loses the focus, the grid gets it, then leaves the cell.
    ASSERT_EQ(c->input(tk::Input::of(tk::InputKind::Focus, &fg)), hosting::InputResult::Taken);
    ui.doEvents();
    ASSERT_EQ(c->input(tk::Input::key(fg, tk::key::Down)), hosting::InputResult::Taken);
    hosting::callMethod(*c, "Save");
    c->input(tk::Input::of(tk::InputKind::Leave));
    ui.doEvents();
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(cellsOf(test), (std::vector<std::string>{"2,2=abc"}));
}

// After one stored cell, the allocator holds a cursor on 0100_Betriebsmittel. Ending the control
// clears the cursor, the table name, the replica identifier and the shared database, while
// offsetFaktor stays 1.
TEST_F(Frame, TheEndOfAControlReleasesTheAllocatorsCursor) {
    auto c = create();
    Betriebsmittel& b = of(c);
    hosting::setProperty(*c, "trelvanDB", object(frontend));
    hosting::letProperty(*c, "trelvanReplicaID", rt::Variant(replica.sqlLiteral()));
    hosting::letProperty(*c, "PrüfungID", rt::Variant(test));
    b.gridBetrieb().setTextMatrix(1, 1, "neu");
    ASSERT_TRUE(ZelleSpeichern(b.moduleContext(), b.gridBetrieb(), rt::Variant(test), 1, 1));
    const EquipState& s = library.state.get();
    EXPECT_TRUE(s.idAllocator.counter != nullptr);
    EXPECT_EQ(s.idAllocator.tableName, "0100_Betriebsmittel");
    c.reset();
    EXPECT_TRUE(s.idAllocator.counter == nullptr);
    EXPECT_EQ(s.idAllocator.tableName, "");
    EXPECT_TRUE(s.idAllocator.replicaId.isEmpty());
    EXPECT_EQ(s.idAllocator.offsetFaktor, 1);   // kept
    EXPECT_TRUE(s.db == nullptr);
}

// The text editor is open on cell 1,1 with "x" when PrüfungID changes. The pending edit is stored
// for the previous test only. The new test gets nothing, and the reloaded grid shows an empty cell
// there.
TEST_F(Frame, ANewTestTakesNoEditOfThePreviousOne) {
    const std::int32_t other = writer.addTest(anlage, 2026, 4, 1, "M. Weber");
    auto c = create();
    Betriebsmittel& b = of(c);
    hosting::setProperty(*c, "trelvanDB", object(frontend));
    hosting::letProperty(*c, "AllowEdits", rt::Variant(true));
    hosting::letProperty(*c, "PrüfungID", rt::Variant(test));
    c->resize(12000, 6000);
    b.gridBetrieb().setRow(1);
    b.gridBetrieb().setCol(1);
    c->input(tk::Input::type(b.gridBetrieb(), "x"));
    ASSERT_TRUE(b.txtEdit().visible());
    hosting::letProperty(*c, "PrüfungID", rt::Variant(other));
    hosting::callMethod(*c, "Save");
    EXPECT_EQ(cellsOf(test), (std::vector<std::string>{"1,1=x"}));
    EXPECT_TRUE(cellsOf(other).empty());
    EXPECT_EQ(b.gridBetrieb().textMatrix(1, 1), "");
}

} // namespace
} // namespace equipgrid::test
