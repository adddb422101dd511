// Cursor semantics of Table, Dynaset and Snapshot recordsets.
#include "EngineTestSupport.h"
#include "RecordsetData.h"

using namespace engine;
using enginetest::errorOf;
using enginetest::text;

namespace {

// ordered() opens the fixture's five Messung rows, MessIDs 1 to 5, in key order; id() gives the
// current row's key as text.
class CursorTest : public enginetest::EngineFixture {
protected:
    std::shared_ptr<Recordset> ordered() { return db->openRecordset("SELECT * FROM Messung ORDER BY MessID"); }
    static std::string id(const std::shared_ptr<Recordset>& rs) { return text(rs->value("MessID")); }
};

// An empty result has both eof and bof set and absolutePosition -1. Reading, bookmarking, editing
// and every move raise NoCurrentRecord, and eof stays set afterwards.
TEST_F(CursorTest, EmptyCursorHasNoCurrentRecord) {
    auto rs = db->openRecordset("SELECT * FROM Messung WHERE MessID > 100");
    EXPECT_TRUE(rs->eof());
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_EQ(rs->absolutePosition(), -1);
    EXPECT_EQ(errorOf([&] { rs->value("MessID"); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->bookmark(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->lastModified(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->edit(); }), err::NoCurrentRecord);
    // The compaction of places stops on this error.
    EXPECT_EQ(errorOf([&] { rs->moveFirst(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->moveLast(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->movePrevious(); }), err::NoCurrentRecord);
    EXPECT_TRUE(rs->eof());
}

// Worked positions: absolutePosition is zero-based, so MessID 5 is at 4. From MessID 1, move(3)
// lands on 4 and move(-2) on 2, and setAbsolutePosition(2) gives the third row. Position 5 is
// outside 0 to 4, so it fails and the row stays put.
TEST_F(CursorTest, MovesCountsAndPositions) {
    auto rs = ordered();
    EXPECT_FALSE(rs->eof());
    EXPECT_EQ(id(rs), "1");
    EXPECT_EQ(rs->recordCount(), 1);   // visited so far
    // For an SQL recordset, recordCount grows as rows are visited (1, then 2) and is 5 only after
    // moveLast.
    rs->moveNext();
    EXPECT_EQ(rs->recordCount(), 2);
    rs->moveLast();
    EXPECT_EQ(rs->recordCount(), 5);
    EXPECT_EQ(id(rs), "5");
    EXPECT_EQ(rs->absolutePosition(), 4);
    // Past the end, eof is set and bof is not; another moveNext fails, and movePrevious returns to
    // the last row.
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), err::NoCurrentRecord);
    rs->movePrevious();
    EXPECT_EQ(id(rs), "5");
    rs->moveFirst();
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(errorOf([&] { rs->movePrevious(); }), err::NoCurrentRecord);
    rs->moveNext();
    EXPECT_EQ(id(rs), "1");
    rs->move(3);
    EXPECT_EQ(id(rs), "4");
    rs->move(-2);
    EXPECT_EQ(id(rs), "2");
    rs->setAbsolutePosition(2);
    EXPECT_EQ(id(rs), "3");
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePosition(5); }), err::InvalidArgument);
    EXPECT_EQ(id(rs), "3");

    // Opened by bare name, a table gives a Table recordset whose count is complete at once, while
    // an SQL recordset's name() is its statement text.
    auto table = db->openRecordset("Messung");
    EXPECT_EQ(table->type(), RecordsetType::Table);
    EXPECT_EQ(table->name(), "Messung");
    EXPECT_EQ(table->recordCount(), 5);   // complete at once
    EXPECT_EQ(rs->name(), "SELECT * FROM Messung ORDER BY MessID");
}

TEST_F(CursorTest, FieldsByPositionAndNameWithTheirProperties) {
    db->execute("UPDATE Messung SET Wert = Null WHERE MessID = 1");
    // Wert, Messung.MessID and Messung.*'s four columns make six fields. MessID appears twice, so
    // it is named "Messung.MessID" where it was written qualified and plain "MessID" where
    // Messung.* brought it.
    auto rs = db->openRecordset("SELECT Wert, Messung.MessID, Messung.* FROM Messung ORDER BY MessID");
    auto& f = rs->fields();
    ASSERT_EQ(f.count(), 6);
    EXPECT_EQ(f[0].name(), "Wert");
    EXPECT_TRUE(f[0].value().isNull());
    EXPECT_EQ(f[1].name(), "Messung.MessID");
    // Field lookup ignores case, accepts "[Wert]" in brackets, and matches a name either qualified
    // or plain. Index 6 is past 0 to 5, so it raises ItemNotFound.
    EXPECT_EQ(text(f["messung.messid"].value()), "1");
    EXPECT_EQ(text(f["MESSID"].value()), "1");
    EXPECT_EQ(f["EigeneNr"].size(), 3);
    EXPECT_EQ(f["EigeneNr"].type(), FieldType::Text);
    EXPECT_EQ(f["MessID"].type(), FieldType::Long);
    EXPECT_EQ(f[4].ordinalPosition(), 4);
    EXPECT_TRUE(f.contains("[Wert]"));
    EXPECT_EQ(errorOf([&] { f["Fehlt"]; }), err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { f[6]; }), err::ItemNotFound);

    // A new row through the qualified name of a column listed twice.
    rs->addNew();
    // A value set through the qualified name shows under the plain name too. After update,
    // setBookmark(lastModified()) moves to the added row.
    rs->field("Messung.MessID") = std::int32_t(9);
    EXPECT_EQ(text(rs->value("MessID")), "9");
    rs->update();
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(text(rs->value("Messung.MessID")), "9");
    EXPECT_EQ(text(rs->value("MessID")), "9");
}

TEST_F(CursorTest, BookmarksClonesAndAddedRows) {
    auto rs = ordered();
    // move(2) from the first row reaches MessID 3, whose bookmark is kept. A bookmark this
    // recordset never gave out is refused as NotBookmarkable.
    rs->move(2);
    Bookmark third = rs->bookmark();
    rs->moveFirst();
    rs->setBookmark(third);
    EXPECT_EQ(id(rs), "3");
    EXPECT_EQ(errorOf([&] { rs->setBookmark(Bookmark{12345, true}); }), err::NotBookmarkable);

    // A clone starts with no current row, takes the original's bookmarks, and moves on its own
    // without changing rs's position.
    auto copy = rs->clone();
    EXPECT_TRUE(copy->eof() && copy->bof());
    copy->setBookmark(third);
    copy->moveLast();
    EXPECT_EQ(id(copy), "5");
    EXPECT_EQ(id(rs), "3");   // own position

    rs->addNew();
    EXPECT_EQ(rs->editMode(), EditMode::Add);
    rs->field("MessID") = std::int32_t(6);
    rs->field("EigeneNr") = "006";
    rs->update();
    EXPECT_EQ(rs->editMode(), EditMode::None);
    // After addNew and update the row that was current before stays current; lastModified() leads
    // to the added row.
    EXPECT_EQ(id(rs), "3");   // the row before AddNew stays current
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(text(rs->value("EigeneNr")), "006");
    // The clone stands on MessID 5, and the row rs appended shows up next, so both share the added
    // row.
    copy->moveNext();   // the clone shares the added row at the end
    EXPECT_EQ(id(copy), "6");
    rs->moveLast();
    EXPECT_EQ(rs->recordCount(), 6);

    rs->setBookmark(third);
    rs->edit();
    rs->field("Wert") = "neu";
    rs->update();
    // After an edit, lastModified() equals the edited row's bookmark.
    EXPECT_EQ(rs->lastModified(), third);
}

TEST_F(CursorTest, FindWithNoMatch) {
    auto rs = ordered();
    // Each case starts from the first row. Without a match, noMatch is set and the current row
    // stays MessID 1. The StromkreisID 7 rows are MessIDs 1 to 3.
    struct Case { const char* criteria; bool match; const char* id; } cases[] = {
        {"MessID = 3", true, "3"},
        {"[MessID]= 2*2", true, "4"},
        {"Wert Like 'w5'", true, "5"},
        {"EigeneNr = '002' And StromkreisID = 7", true, "2"},
        {"EigeneNr = '' And Wert = ''", false, nullptr},
        {"MessID = 42", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.criteria);
        rs->moveFirst();
        rs->findFirst(c.criteria);
        EXPECT_EQ(rs->noMatch(), !c.match);
        EXPECT_EQ(id(rs), c.match ? c.id : "1");
    }
    // findLast gives MessID 3, findPrevious from there gives 2, and findNext with StromkreisID 8
    // gives 4. No 7 follows 4, so the row stays 4.
    rs->findLast("StromkreisID = 7");
    EXPECT_EQ(id(rs), "3");
    rs->findPrevious("StromkreisID = 7");
    EXPECT_EQ(id(rs), "2");
    rs->findNext("StromkreisID = 8");
    EXPECT_EQ(id(rs), "4");
    rs->findNext("StromkreisID = 7");
    EXPECT_TRUE(rs->noMatch());
    EXPECT_EQ(id(rs), "4");
    // A criterion that does not parse raises SyntaxError and leaves the position unchanged.
    EXPECT_EQ(errorOf([&] { rs->findFirst("MessID = = 3"); }), err::SyntaxError);
    EXPECT_EQ(id(rs), "4");
}

TEST_F(CursorTest, WritesAreChecked) {
    db->execute("CREATE TABLE Werte (Nr LONG NOT NULL, Kurz TEXT(3), Zahl DOUBLE, Datum DATETIME, Ja YESNO)");
    db->execute("CREATE UNIQUE INDEX NrIndex ON Werte (Nr)");
    auto rs = db->openRecordset("Werte");
    // On a Table recordset, assigning, updating or cancelling without edit or addNew raises
    // UpdateWithoutEdit.
    EXPECT_EQ(errorOf([&] { rs->field("Kurz") = "abc"; }), err::UpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::UpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { rs->cancelUpdate(); }), err::UpdateWithoutEdit);
    rs->addNew();
    // Each assignment is checked against the column type at once. TEXT(3) counts characters,
    // "12,5" must be accepted as 12.5, and Null goes into Nr without error here; NOT NULL is
    // enforced only at update.
    struct Case { const char* field; rt::Variant value; int number; } cases[] = {
        {"Kurz", "abcd", err::TextTooLong},
        {"Kurz", "äöü", 0},           // three characters, six bytes
        {"Nr", "zwölf", err::DataTypeConversion},
        {"Zahl", "x", err::DataTypeConversion},
        {"Zahl", "12,5", 0},          // German decimal comma
        {"Datum", "kein Datum", err::DataTypeConversion},
        {"Datum", rt::Variant::date(45000.5), 0},
        {"Ja", true, 0},
        {"Nr", rt::Variant::null(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(errorOf([&] { rs->field(c.field) = c.value; }), c.number);
    }
    // The failed update keeps the add buffer in Add mode, so setting Nr and updating again saves
    // the row with every earlier value.
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::NullInRequired);
    EXPECT_EQ(rs->editMode(), EditMode::Add);   // the buffer survives the failure
    rs->field("Nr") = "1";
    rs->update();
    rs->moveFirst();
    EXPECT_EQ(text(rs->value("Kurz")), "äöü");
    EXPECT_DOUBLE_EQ(rs->value("Zahl").doubleValue(), 12.5);
    EXPECT_DOUBLE_EQ(rs->value("Datum").dateValue(), 45000.5);
    EXPECT_TRUE(rs->value("Ja").boolValue());
    EXPECT_EQ(rs->value("Nr").longValue(), 1);

    rs->addNew();
    // The unique index on Nr refuses a second 1 as DuplicateKey; cancelUpdate drops the buffer and
    // the count stays 1.
    rs->field("Nr") = std::int32_t(1);
    EXPECT_EQ(errorOf([&] { rs->update(); }), err::DuplicateKey);
    rs->cancelUpdate();
    EXPECT_EQ(rs->recordCount(), 1);
}

// Row writes keep their statement per set of written fields: each write
// must store its own fields and nothing of an earlier write's set.
TEST_F(CursorTest, WritesOfDifferentFieldSetsStoreTheirOwnFields) {
    db->execute("CREATE TABLE Werte (ID COUNTER PRIMARY KEY, A TEXT(20), B TEXT(20), C LONG)");
    auto rs = db->openRecordset("SELECT * FROM Werte ORDER BY ID");
    auto add = [&](std::vector<std::pair<const char*, rt::Variant>> values) {
        rs->addNew();
        for (auto& [f, v] : values) rs->field(f) = v;
        rs->update();
    };
    // Four adds with four different field sets, the last one empty, then two edits with different
    // sets. Each stored row must show only its own written fields, and the rest stay Null.
    add({{"A", "a1"}, {"B", "b1"}});
    add({{"A", "a2"}});
    add({{"B", std::string("x\0y", 3)}, {"C", std::int32_t(3)}});   // a NUL inside the text
    add({});
    rs->moveFirst();
    rs->edit();
    rs->field("B") = "b1-neu";
    rs->update();
    rs->moveNext();
    rs->edit();
    rs->field("A") = "a2-neu";
    rs->field("C") = std::int32_t(2);
    rs->update();
    std::vector<std::string> rows;
    auto check = db->openRecordset("SELECT A, B, C FROM Werte ORDER BY ID", RecordsetType::Snapshot);
    for (; !check->eof(); check->moveNext()) {
        std::string r;
        for (int i = 0; i < 3; ++i) r += (check->value(i).isNull() ? "-" : text(check->value(i))) + "|";
        rows.push_back(r);
    }
    // The third expected row is built with an explicit length of 8, so the NUL inside "x\0y" is
    // compared and not treated as the end of the text.
    EXPECT_EQ(rows, (std::vector<std::string>{"a1|b1-neu|-|", "a2-neu|-|2|", std::string("-|x\0y|3|", 8), "-|-|-|"}));
    rs->moveFirst();
    rs->moveNext();
    rs->moveNext();
    // The third row's B must still be 3 bytes long in the recordset, so the NUL survived the write
    // into the recordset's own copy.
    EXPECT_EQ(rs->value("B").stringValue().size(), 3u);   // as the recordset holds it after the write
}

// An added row is known without reading it back where the table allows:
// what the recordset shows after Update must be what the file gives a
// fresh reader, value and type, for every field type.
TEST_F(CursorTest, AnAddedRowShowsWhatTheFileStores) {
    db->execute("CREATE TABLE Alle (ID COUNTER PRIMARY KEY, Kurz TEXT(10), Lang MEMO, B BYTE, S SHORT, L LONG, "
                "E SINGLE, D DOUBLE, W CURRENCY, J YESNO, Am DATETIME)");
    db->execute("CREATE TABLE MitBild (ID COUNTER PRIMARY KEY, Bild LONGBINARY, J YESNO)");
    struct Row { std::vector<std::pair<const char*, rt::Variant>> values; };
    const std::vector<Row> rows = {
        {{{"Kurz", "äöü"}, {"Lang", std::string(300, 'x')}, {"B", std::int32_t(7)}, {"S", "-12"}, {"L", 70000.4},
          {"E", 2.0}, {"D", 2.0}, {"W", 3.0}, {"J", true}, {"Am", rt::Variant::date(45000.25)}}},
        {{{"E", 0.1}, {"D", 0.1}, {"W", 1.23456}, {"Am", "01.03.2024"}}},   // J unwritten: its default
        {{{"W", 5e11}, {"E", -3.0}, {"L", rt::Variant::null()}}},           // a whole Currency beyond a Long
        {{}},
    };
    // Three sources: plain SELECT *, a SELECT that lists Kurz and W twice under qualified names,
    // and a table with a binary field.
    for (const char* sql : {"SELECT * FROM Alle ORDER BY ID", "SELECT Alle.Kurz, Alle.W, Alle.* FROM Alle",
                            "SELECT * FROM MitBild"}) {
        SCOPED_TRACE(sql);
        auto rs = db->openRecordset(sql);
        const bool bild = std::string(sql).find("MitBild") != std::string::npos;
        for (const auto& row : rows) {
            rs->addNew();
            if (bild) rs->field("Bild") = "123";
            else
                for (const auto& [f, v] : row.values) rs->field(f) = v;
            rs->update();
            // The row as the recordset keeps it (value() would read a row
            // again once the file has changed since).
            const auto& kept = *rs->data().rows;
            // The last kept row is the one just added; its ID selects the same row for a fresh
            // Snapshot to compare against.
            const std::size_t last = kept.size() - 1;
            const std::string id = text(kept.cell(last, std::size_t(rs->fields().indexOf("ID"))));
            auto fresh = db->openRecordset(std::string(bild ? "SELECT * FROM MitBild" : "SELECT * FROM Alle") +
                                               " WHERE ID = " + id,
                                           RecordsetType::Snapshot);
            ASSERT_FALSE(fresh->eof());
            for (int i = 0; i < rs->fields().count(); ++i) {
                const std::string name = rs->fields()[i].name();
                // The base column name is what follows the first dot. "Alle.Kurz" gives "Kurz",
                // and for "ID" find returns npos, npos + 1 wraps to 0, and substr(0) keeps "ID".
                const std::string base = name.substr(name.find('.') + 1);
                SCOPED_TRACE(name + " of row " + id);
                // Type and text must both match, so a converted value such as "-12" in the SHORT
                // column or 5e11 in the CURRENCY column is kept in its stored form.
                const rt::Variant want = fresh->value(base), got = kept.cell(last, std::size_t(i));
                EXPECT_EQ(got.type(), want.type());
                EXPECT_EQ(got.isNull() ? "Null" : text(got), want.isNull() ? "Null" : text(want));
            }
        }
        // Alle's rows were not read back; MitBild's (a binary field) were.
        EXPECT_EQ(rs->data().rows->echo.known, !bild);
    }
}

// A field reachable under two names shows a value set under either name.
TEST_F(CursorTest, AFieldUnderTwoNamesShowsTheValueUnderBoth) {
    // Messung.Wert is set under its qualified name; before update the plain name shows the same
    // value, and after update the table holds it.
    auto rs = db->openRecordset("SELECT Messung.Wert, Messung.* FROM Messung ORDER BY MessID");
    rs->edit();
    rs->field("Messung.Wert") = "beide";
    EXPECT_EQ(text(rs->value("Wert")), "beide");
    rs->update();
    EXPECT_EQ(text(db->openRecordset("SELECT Wert FROM Messung ORDER BY MessID", RecordsetType::Snapshot)->value(0)),
              "beide");
}

// The deleted current row raises RecordDeleted on read and on edit. Moves skip it in both
// directions, so 1 and 3 are now neighbours, and the count falls to 4.
TEST_F(CursorTest, DeletedRowsAreSkipped) {
    auto rs = ordered();
    rs->moveNext();
    rs->deleteRecord();
    EXPECT_EQ(errorOf([&] { rs->value("MessID"); }), err::RecordDeleted);
    EXPECT_EQ(errorOf([&] { rs->edit(); }), err::RecordDeleted);
    rs->moveNext();
    EXPECT_EQ(id(rs), "3");
    rs->movePrevious();
    EXPECT_EQ(id(rs), "1");
    rs->moveLast();
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_TRUE(db->openRecordset("SELECT * FROM Messung WHERE MessID = 2")->eof());
}

// The dynaset sees a change made through the same database and changes made by a second Engine
// with German settings on the same file. A row deleted elsewhere raises RecordDeleted once
// reached, and the next move skips it.
TEST_F(CursorTest, OtherChangesAreSeen) {
    auto rs = ordered();
    db->execute("UPDATE Messung SET Wert = 'per Execute' WHERE MessID = 1");
    EXPECT_EQ(text(rs->value("Wert")), "per Execute");

    Engine other(rt::Regional::german());
    auto second = openSecond(other);
    second->execute("UPDATE Messung SET Wert = 'fremd' WHERE MessID = 2");
    second->execute("DELETE * FROM Messung WHERE MessID = 3");
    rs->moveNext();
    EXPECT_EQ(text(rs->value("Wert")), "fremd");
    second->execute("UPDATE Messung SET Wert = 'fremd 2' WHERE MessID = 2");
    rs->edit();   // Edit reads the row afresh
    EXPECT_EQ(text(rs->value("Wert")), "fremd 2");
    rs->cancelUpdate();
    rs->moveNext();
    EXPECT_EQ(errorOf([&] { rs->value("Wert"); }), err::RecordDeleted);
    rs->moveNext();
    EXPECT_EQ(id(rs), "4");
}

// Deleting a row another process already removed raises RecordDeleted and leaves the position, so
// moveNext reaches 2. Deleting that too leaves 5 − 2 = 3 rows.
TEST_F(CursorTest, DeletingARowAnotherProcessDeletedIsReported) {
    auto rs = ordered();
    Engine other(rt::Regional::german());
    openSecond(other)->execute("DELETE * FROM Messung WHERE MessID = 1");
    EXPECT_EQ(errorOf([&] { rs->deleteRecord(); }), err::RecordDeleted);
    rs->moveNext();
    EXPECT_EQ(id(rs), "2");
    rs->deleteRecord();
    rs->moveLast();
    EXPECT_EQ(rs->recordCount(), 3);
}

// DISTINCT makes a result that cannot be written back, so edit raises ReadOnly. A Snapshot is a
// copy: it refuses addNew, and it still shows "W1" after the table changes.
TEST_F(CursorTest, ReadOnlyResultsAndSnapshots) {
    auto distinct = db->openRecordset("SELECT DISTINCT StromkreisID FROM Messung");
    EXPECT_FALSE(distinct->updatable());
    EXPECT_EQ(errorOf([&] { distinct->edit(); }), err::ReadOnly);
    auto snap = db->openRecordset("Messung", RecordsetType::Snapshot);
    EXPECT_EQ(snap->recordCount(), 5);
    EXPECT_EQ(errorOf([&] { snap->addNew(); }), err::ReadOnly);
    db->execute("UPDATE Messung SET Wert = 'später' WHERE MessID = 1");
    EXPECT_EQ(text(snap->value("Wert")), "W1");   // a copy
}

// commitTrans or rollback without beginTrans raises CommitWithoutBegin. In nested transactions the
// inner rollback undoes only 'b', so the outer transaction's 'a' stays and is committed, and the
// depth returns to 0.
TEST_F(CursorTest, TransactionsRollBack) {
    Workspace& ws = engine.defaultWorkspace();
    EXPECT_EQ(errorOf([&] { ws.commitTrans(); }), err::CommitWithoutBegin);
    EXPECT_EQ(errorOf([&] { ws.rollback(); }), err::CommitWithoutBegin);
    auto rs = ordered();
    ws.beginTrans();
    db->execute("UPDATE Messung SET Wert = 'a' WHERE MessID = 1");
    ws.beginTrans();
    rs->edit();
    rs->field("Wert") = "b";
    rs->update();
    EXPECT_EQ(text(rs->value("Wert")), "b");
    ws.rollback();
    EXPECT_EQ(text(rs->value("Wert")), "a");
    ws.commitTrans();
    EXPECT_EQ(ws.transactionDepth(), 0);
    // The rollback undoes the DELETE of every row, so all five rows are back.
    ws.beginTrans();
    db->execute("DELETE * FROM Messung");
    ws.rollback();
    rs->moveLast();
    EXPECT_EQ(rs->recordCount(), 5);
    EXPECT_EQ(text(db->openRecordset("SELECT Wert FROM Messung WHERE MessID = 1")->value(0)), "a");
}

} // namespace
