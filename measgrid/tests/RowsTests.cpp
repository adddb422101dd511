// Row insertion and deletion through the control's guarded input: where a
// new place is shown, how values and limit rows move down, the identifier
// it gets, scrolling, and the deletion passes.
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include <sqlite3.h>

#include "Fixture.h"
#include "Rows.h"
#include "hosting/PropertyBag.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Input.h"
#include "toolkit/Keys.h"

namespace measgrid::test {
namespace {

using hosting::letProperty;
using hosting::setProperty;

TEST(EinfuegenVor, WholeRowSelectionsInsertOthersAppend) {
    constexpr int cols = 43;
    const struct {
        int col, colSel;
        bool before;
    } cases[] = {
        {6, 6, false},          // one column
        {2, cols - 1, true},    // left to right from column 2 (the row heading)
        {1, cols - 1, true},    // from the place number
        {cols - 2, 2, true},    // right to left from the second-last column
        {cols - 1, 2, false},   // right to left from the last column appends
        {3, cols - 1, false},   // not from the row's start
        {5, 9, false},
    };
    for (const auto& c : cases) EXPECT_EQ(EinfuegenVor(c.col, c.colSel, cols), c.before) << c.col << ".." << c.colSel;
}

// The row commands of a bound control.
struct RowCommands : BoundControl {
    void press(const char* button) {
        auto& b = m().userControl()->control(button);
        ASSERT_EQ(c->input(tk::Input::click(b, 10, 10)), hosting::InputResult::Taken);
    }
    void select(int row, int col, int rowSel, int colSel) {
        fg().setRow(row);
        fg().setCol(col);
        fg().setRowSel(rowSel);
        fg().setColSel(colSel);
    }
    std::string field(std::int32_t messId, const std::string& name) {
        return db.value("SELECT * FROM [0100_Messung] WHERE MessID = " + std::to_string(messId), name);
    }
    std::string limit(std::int32_t messId, const std::string& name) {
        return db.value("SELECT * FROM [0100_Grenzwert] WHERE MessID = " + std::to_string(messId), name);
    }
    // MessIDs of the circuit's places in the back-end, by MessID.
    std::vector<std::int32_t> stored() {
        std::vector<std::int32_t> out;
        auto rs = db.backend->openRecordset(
            "SELECT MessID FROM [0100_Messung] WHERE StromkreisID = " + std::to_string(circuit) + " ORDER BY MessID",
            engine::RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext()) out.push_back(rs->value("MessID").longValue());
        return out;
    }
    std::int32_t lastCounted() {
        return std::stoi(db.value("SELECT LastID FROM IDIncrement WHERE TabelleName = '0100_Messung'", "LastID"));
    }
};

std::vector<sampledb::Row> places(int n) {
    std::vector<sampledb::Row> rows;
    for (int i = 1; i <= n; ++i) {
        char nr[8], low[8];
        std::snprintf(nr, sizeof nr, "%03d", i);
        std::snprintf(low, sizeof low, "0,%d", i);
        rows.push_back({{"EigeneNr", nr}, {"LOW", low}});
    }
    return rows;
}

TEST_F(RowCommands, OneCellSelectedAppendsAPlaceWithTheNextIdentifier) {
    show(places(3));
    host.ui.clearLog();
    select(5, 6, 5, 6);
    press("ComZeileEinfügen");
    const auto all = stored();
    ASSERT_EQ(all.size(), 4u);
    const std::int32_t added = all.back();
    EXPECT_EQ(added, lastCounted());
    EXPECT_GT(added, ids.back());
    EXPECT_EQ(field(added, "StromkreisID"), std::to_string(circuit));
    EXPECT_EQ(field(added, "LOW"), "");
    EXPECT_EQ(fg().rows(), 8);
    EXPECT_EQ(fg().rowData(7), added);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fg().textMatrix(4 + i, 6), "0," + std::to_string(i + 1));
    EXPECT_EQ(field(ids[1], "LOW"), "0,2");
    EXPECT_EQ(fg().row(), 7);
    EXPECT_EQ(fg().col(), 1);
    EXPECT_EQ(m().cheSpalten().value(), 0);
    EXPECT_TRUE(host.ui.boxes().empty());
    // The control's end resets the allocator: the counter cursor goes.
    EXPECT_NE(m().state().idAllocator.counter, nullptr);
    c.reset();
    ASSERT_NE(host.library.state.find(), nullptr);
    EXPECT_EQ(host.library.state.find()->idAllocator.counter, nullptr);
    EXPECT_EQ(host.library.state.find()->idAllocator.tableName, "");
}

// Inserting before place 002 (a whole row, chosen from the table menu):
// values and limit rows move one place down from there; the new place,
// last by MessID, takes the last old place's.
TEST_F(RowCommands, AWholeRowSelectedInsertsBeforeItMovingValuesAndLimits) {
    show(places(3));
    for (int i = 0; i < 3; ++i)
        db.backend->execute("UPDATE [0100_Grenzwert] SET LOW = '<" + std::to_string(i + 1) + "' WHERE MessID = " +
                            std::to_string(ids[i]));
    letProperty(*c, "StromkreisID", rt::Variant(circuit));
    host.ui.clearLog();
    select(5, 2, 5, fg().cols() - 1);
    host.ui.queueMenuChoice("mnuZeileEinfügen");
    const int x = fg().colPos(3) + 10, y = fg().rowPos(5) + 10;
    ASSERT_EQ(c->input(tk::Input::click(fg(), x, y, tk::button::Right)), hosting::InputResult::Taken);
    ASSERT_EQ(host.ui.pendingMenuChoices(), 0u);

    const auto all = stored();
    ASSERT_EQ(all.size(), 4u);
    const std::int32_t added = all.back();
    EXPECT_EQ(field(ids[0], "LOW"), "0,1");
    EXPECT_EQ(field(ids[1], "LOW"), "");
    EXPECT_EQ(field(ids[1], "EigeneNr"), "");
    EXPECT_EQ(field(ids[2], "LOW"), "0,2");
    EXPECT_EQ(field(ids[2], "EigeneNr"), "002");
    EXPECT_EQ(field(added, "LOW"), "0,3");
    EXPECT_EQ(field(added, "EigeneNr"), "003");
    EXPECT_EQ(limit(ids[0], "LOW"), "<1");
    EXPECT_EQ(limit(ids[2], "LOW"), "<2");
    EXPECT_EQ(limit(added, "LOW"), "<3");
    EXPECT_EQ(db.count("SELECT * FROM [0100_Grenzwert] WHERE MessID = " + std::to_string(ids[1])), 1);   // made anew
    // The reloaded grid: the empty place at row 5, current.
    EXPECT_EQ(fg().rows(), 8);
    EXPECT_EQ(fg().textMatrix(5, 6), "");
    EXPECT_EQ(fg().textMatrix(6, 6), "0,2");
    EXPECT_EQ(fg().textMatrix(7, 1), "003");
    EXPECT_EQ(fg().row(), 5);
    EXPECT_TRUE(host.ui.boxes().empty());
}

// A write-back that fails while inserting before a row takes the limit
// moves back with it: values and limit rows stay together, and the new
// place stays empty at the end.
TEST_F(RowCommands, AFailedWriteBackKeepsValuesAndLimitsTogether) {
    show(places(3));
    for (int i = 0; i < 3; ++i)
        db.backend->execute("UPDATE [0100_Grenzwert] SET LOW = '<" + std::to_string(i + 1) + "' WHERE MessID = " +
                            std::to_string(ids[i]));
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(db.backendPath.c_str(), &h), SQLITE_OK);
        sqlite3_busy_timeout(h, 5000);
        const std::string trigger = "CREATE TRIGGER refuse BEFORE UPDATE ON \"0100_Messung\" WHEN NEW.MessID = " +
                                    std::to_string(ids[2]) +
                                    " AND NEW.LOW = '0,2' BEGIN SELECT RAISE(ABORT, 'refused'); END;";
        ASSERT_EQ(sqlite3_exec(h, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    letProperty(*c, "StromkreisID", rt::Variant(circuit));
    host.ui.clearLog();
    select(5, 2, 5, fg().cols() - 1);
    press("ComZeileEinfügen");
    ASSERT_EQ(host.ui.boxes().size(), 1u);
    EXPECT_EQ(host.ui.boxes()[0].prompt.substr(0, 5), "3022 ");
    const auto all = stored();
    ASSERT_EQ(all.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(field(ids[i], "LOW"), "0," + std::to_string(i + 1));
        EXPECT_EQ(limit(ids[i], "LOW"), "<" + std::to_string(i + 1));
    }
    EXPECT_EQ(field(all.back(), "LOW"), "<null>");   // never written
    EXPECT_EQ(fg().rows(), 8);
    EXPECT_EQ(fg().rowData(7), all.back());
    EXPECT_EQ(fg().textMatrix(5, 6), "0,2");
}

TEST_F(RowCommands, InsertingIntoAnEmptyCircuitAndFarBelow) {
    show({});
    ASSERT_EQ(fg().rows(), 5);
    press("ComZeileEinfügen");
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(fg().rows(), 5);
    EXPECT_EQ(fg().row(), 4);
    EXPECT_EQ(fg().rowData(4), stored()[0]);

    show(places(30));   // rows 4 .. 33
    select(33, 6, 33, 6);
    fg().setTopRow(4);
    press("ComZeileEinfügen");
    EXPECT_EQ(fg().rows(), 35);
    EXPECT_EQ(fg().row(), 34);
    EXPECT_EQ(fg().topRow(), std::min(24, fg().maxTopRow()));
}

// An identifier that could not be counted: its message, nothing stored.
TEST_F(RowCommands, AFailedIdentifierStoresNoPlace) {
    show(places(2));
    letProperty(*c, "trelvanReplicaID", rt::Variant(std::string("'{no such replica}'")));
    host.ui.clearLog();
    select(4, 6, 4, 6);
    press("ComZeileEinfügen");
    ASSERT_EQ(host.ui.boxes().size(), 1u);
    EXPECT_EQ(host.ui.boxes()[0].prompt.substr(0, 5), "3021 ");
    EXPECT_EQ(stored(), ids);
    EXPECT_EQ(db.count("SELECT * FROM [0100_Messung] WHERE MessID = 0"), 0);
    EXPECT_EQ(fg().rows(), 6);
}

TEST_F(RowCommands, DeletionPasses) {
    show(places(5));
    // No: nothing changes.
    select(6, 2, 8, fg().cols() - 1);
    host.ui.clearLog();
    host.ui.queueAnswer(tk::mb::No);
    press("ComLöschen");
    ASSERT_EQ(host.ui.boxes().size(), 1u);
    EXPECT_EQ(host.ui.boxes()[0].prompt, "Sicher Löschen");
    EXPECT_EQ(host.ui.boxes()[0].title, "Löschen von  Zeile");
    EXPECT_EQ(host.ui.boxes()[0].style, tk::mb::YesNo | tk::mb::DefaultButton2);
    EXPECT_EQ(stored().size(), 5u);

    // Rows 6 to 8: places 003, 004, 005.
    select(6, 2, 8, fg().cols() - 1);
    host.ui.queueAnswer(tk::mb::Yes);
    press("ComLöschen");
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{ids[0], ids[1]}));
    EXPECT_EQ(fg().rows(), 6);
    EXPECT_FALSE(m().userControl()->control("ComLöschen").enabled());
    EXPECT_EQ(host.ui.pointerHistory().back(), 0);
    EXPECT_EQ(fg().mousePointer(), 0);
    EXPECT_EQ(db.count("SELECT * FROM [0100_Grenzwert] WHERE MessID = " + std::to_string(ids[2])), 1);   // left alone

    // The only place of a circuit: its row goes, the grid keeps row 4.
    show(places(1));
    select(4, 2, 4, fg().cols() - 1);
    host.ui.queueAnswer(tk::mb::Yes);
    press("ComLöschen");
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(fg().rows(), 5);
    EXPECT_EQ(fg().rowData(4), 0);

    // A first row without a stored place (row data 0) deletes nothing.
    const auto before = db.count("SELECT * FROM [0100_Messung]");
    select(4, 2, 4, fg().cols() - 1);
    host.ui.queueAnswer(tk::mb::Yes);
    press("ComLöschen");
    EXPECT_EQ(db.count("SELECT * FROM [0100_Messung]"), before);
}

// Two hosts insert places into circuits of one back-end at the same time:
// no identifier is handed out twice and no place is lost.
TEST(RowCommandsTogether, TwoProcessesInsertingLoseNothing) {
    DbPair db;
    const std::int32_t circuits[2] = {db.circuitOfPlaces(1), db.circuitOfPlaces(1)};
    db.backend->close();
    db.frontend->close();
    constexpr int kInsertions = 60;
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    Host hosts[2];   // made here: each has a scratch folder of its own
    pid_t pids[2];
    for (int w = 0; w < 2; ++w) {
        pids[w] = ::fork();
        ASSERT_GE(pids[w], 0);
        if (pids[w] == 0) {
            int rc = 0;
            {
                ::close(gate[1]);
                Host& host = hosts[w];
                engine::Engine eng{rt::Regional::german()};
                auto fe = eng.defaultWorkspace().openDatabase(db.frontendPath);
                auto ctl = host.create();
                letProperty(*ctl, "trelvanReplicaID", rt::Variant(db.replica.sqlLiteral()));
                setProperty(*ctl, "trelvanDB", object(fe));
                letProperty(*ctl, "StromkreisID", rt::Variant(circuits[w]));
                auto& button = Host::of(ctl).userControl()->control("ComZeileEinfügen");
                char go = 0;
                if (::read(gate[0], &go, 1) != 1) rc = 3;
                for (int i = 0; i < kInsertions; ++i) ctl->input(tk::Input::click(button, 10, 10));
                if (!host.ui.boxes().empty()) rc = 2;
                if (Host::of(ctl).fg2().rows() != 4 + 1 + kInsertions) rc = 4;
            }
            ::_exit(rc);
        }
    }
    ::close(gate[0]);
    ASSERT_EQ(::write(gate[1], "gg", 2), 2);
    ::close(gate[1]);
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    engine::Engine eng{rt::Regional::german()};
    auto be = eng.defaultWorkspace().openDatabase(db.backendPath);
    std::set<std::int32_t> seen;
    for (std::int32_t circuit : circuits) {
        auto rs = be->openRecordset("SELECT MessID FROM [0100_Messung] WHERE StromkreisID = " + std::to_string(circuit),
                                    engine::RecordsetType::Snapshot);
        int n = 0;
        for (; !rs->eof(); rs->moveNext(), ++n) EXPECT_TRUE(seen.insert(rs->value("MessID").longValue()).second);
        EXPECT_EQ(n, 1 + kInsertions) << circuit;
    }
    auto counter = be->openRecordset("SELECT LastID FROM IDIncrement WHERE TabelleName = '0100_Messung'",
                                     engine::RecordsetType::Snapshot);
    ASSERT_FALSE(counter->eof());
    EXPECT_EQ(counter->value("LastID").longValue(), *seen.rbegin());
}

} // namespace
} // namespace measgrid::test
