/*
 * Tests the identifier allocator: parsing of table names and offset factors, and counting per
 * table inside a replica's block. Also covered are failures that leave state and stored counters
 * as they were, the reset, and concurrent counting from a second connection and from two forked
 * processes. The Allocator fixture builds a fresh database with IDIncrement and replica rows for
 * each test. NeueID and NeueIDGezaehlt run through a ModuleContext whose headless UI records every
 * message box.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "LanguageFixture.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/Recordset.h"
#include "runtime/Convert.h"
#include "services/NeueID.h"
#include "settings/Store.h"
#include "toolkit/HeadlessUi.h"

namespace {

using services::test::scratchFolder;

// The name starts five characters after the position of FROM and runs to the next blank. In
// "Fromme Leute", FROM is found at 1, so the name starts at 6 and is "e". A blank right at the
// start makes the rest, " X", the name.
TEST(NeueIDParse, TableNameFromCursorNameOrSqlText) {
    const struct {
        const char* quelle;
        const char* table;
    } cases[] = {
        {"0100_Messung", "0100_Messung"},                                                  // a table cursor
        {"SELECT * FROM 0100_Betriebsmittel where PrüfungID = 7", "0100_Betriebsmittel"},  // a query cursor
        {"select * from X", "X"},                                                          // ends in the name
        {"SELECT * FROM Prüfung WHERE Nr = 1", "Prüfung"},                                 // counted in characters
        {"SELECT Ä FROM Größe Ö", "Größe"},
        {"SELECT * FROM  X", " X"},   // a blank right behind FROM's blank: the rest
        {"SELECT * FROM", ""},
        {"Fromme Leute", "e"},        // FROM is looked for anywhere, ignoring case
    };
    for (const auto& c : cases) EXPECT_EQ(services::idTableName(c.quelle), c.table) << c.quelle;
}

TEST(NeueIDParse, OffsetFactorAndFirstIdentifier) {
    const struct {
        const char* description;
        std::int32_t factor;
    } cases[] = {
        {"3", 3},           {"12 Werkstatt", 12}, {"Werkstatt 5", 0}, {"", 0},      {"  7 Büro", 7},
        {"-4 Lager", -4},   {"2.5 Halle", 2},     {"3.5", 4},         {"1 2 x", 12}, {"22", 22},
    };
    // These cases show Val-like parsing: blanks between digits are skipped ("1 2 x" gives 12), and
    // text without a leading number gives 0. They also show rounding half to even: 2.5 gives 2 and
    // 3.5 gives 4.
    for (const auto& c : cases) EXPECT_EQ(services::offsetFactorOf(c.description), c.factor) << c.description;

    EXPECT_EQ(services::firstIdOf(0), 10000);
    // The expected values follow factor times 100000000 plus 10000: factor 3 gives 300010000.
    // Factor 21 still fits in 32 bits, and -21 gives -2099990000.
    EXPECT_EQ(services::firstIdOf(3), 300010000);
    EXPECT_EQ(services::firstIdOf(21), 2100010000);
    EXPECT_EQ(services::firstIdOf(-21), -2099990000);
    // For plus or minus 22 and above, the product leaves the 32-bit range, so error 6 (overflow)
    // is expected.
    for (std::int32_t k : {22, -22, 100000}) {
        try {
            services::firstIdOf(k);
            ADD_FAILURE() << k;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), 6) << k;
        }
    }
    try {
        // "1e12" reads as a number beyond a 32-bit long, so rounding it to a long raises overflow
        // 6.
        services::offsetFactorOf("1e12");
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

// A database with IDIncrement and four replicas; a library state counting
// on it.
struct Allocator : ::testing::Test {
    std::filesystem::path dir = scratchFolder();
    std::string path = (dir / "be.mdb").string();
    rt::Regional regional = rt::Regional::german();
    services::SharedState state;
    tk::HeadlessUi ui;
    settings::Store store{dir / "settings"};
    // The context bundles the state, the recording UI, the settings and the German regional
    // settings that NeueID needs.
    services::ModuleContext<services::SharedState> ctx{state, ui, store, regional};
    std::shared_ptr<engine::Database> db;

    void SetUp() override {
        db = state.engine(regional).defaultWorkspace().createDatabase(path);
        db->execute("CREATE TABLE IDIncrement (OffsetFaktor LONG, TabelleName TEXT(50), LastID LONG)");
        db->execute("INSERT INTO MSysReplicas (ReplicaID, Description) VALUES ('R3', '3')");
        db->execute("INSERT INTO MSysReplicas (ReplicaID, Description) VALUES ('R12', '12 Werkstatt')");
        // 'RW' has no leading number, so its factor is 0. 'R22' overflows in firstIdOf. 'RN' has a
        // Null description.
        db->execute("INSERT INTO MSysReplicas (ReplicaID, Description) VALUES ('RW', 'Werkstatt')");
        db->execute("INSERT INTO MSysReplicas (ReplicaID, Description) VALUES ('R22', '22 Lager')");
        db->execute("INSERT INTO MSysReplicas (ReplicaID, Description) VALUES ('RN', Null)");
    }
    // id passes its text as sQuelle, so idTableName parses it; idFor passes it as sTabelle.
    std::int32_t id(const char* table) { return services::NeueID(ctx, *db, "", table); }
    std::int32_t idFor(const char* tabelle) { return services::NeueID(ctx, *db, tabelle, ""); }
    // IDIncrement as "factor table last" lines, in key order.
    std::vector<std::string> counters() {
        std::vector<std::string> out;
        auto rs = db->openRecordset("SELECT * FROM IDIncrement", engine::RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext())
            out.push_back(rt::textOf(rs->value("OffsetFaktor"), regional) + " " +
                          rt::textOf(rs->value("TabelleName"), regional) + " " +
                          rt::textOf(rs->value("LastID"), regional));
        return out;
    }
    std::vector<std::string> prompts() const {
        std::vector<std::string> out;
        for (const auto& b : ui.boxes()) {
            // reportError always uses OK-only boxes, so any other style shows up as a failure.
            EXPECT_EQ(b.style, tk::mb::OKOnly);
            out.push_back(b.prompt);
        }
        return out;
    }
};

TEST_F(Allocator, CountsPerTableInTheReplicasBlock) {
    // The replica identifier carries its own quotes, because neueIdCore appends it as text to the
    // MSysReplicas statement.
    state.replicaId = rt::Variant(std::string("'R3'"));
    EXPECT_EQ(id("0100_Messung"), 300010000);
    EXPECT_EQ(id("0100_Messung"), 300010001);
    // A second table gets its own counter row starting at the block's first identifier.
    EXPECT_EQ(id("SELECT * FROM 0100_Betriebsmittel WHERE PrüfungID = 4"), 300010000);
    EXPECT_EQ(idFor("0100_Messung"), 300010002);   // sTabelle when sQuelle is empty; cursor reopened
    EXPECT_EQ(counters(), (std::vector<std::string>{"3 0100_Messung 300010002", "3 0100_Betriebsmittel 300010000"}));
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(state.idAllocator.tableName, "0100_Messung");
}

TEST_F(Allocator, OffsetFactorFromTheDescription) {
    const struct {
        const char* replica;   // nullptr: no replica identifier set
        std::int32_t first;
    } cases[] = {{nullptr, 10000}, {"'R12'", 1200010000}, {"'RW'", 10000}, {"'R3'", 300010000}};
    int n = 0;
    for (const auto& c : cases) {
        if (c.replica) state.replicaId = rt::Variant(std::string(c.replica));
        const std::string table = "T" + std::to_string(n++);
        EXPECT_EQ(id(table.c_str()), c.first) << (c.replica ? c.replica : "(empty)");
    }
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(Allocator, OverflowFromFactor22StoresNothing) {
    state.replicaId = rt::Variant(std::string("'R22'"));
    // firstIdOf throws during addNew, before update. The catch cancels the new row, so no counter
    // is stored and every call fails again.
    EXPECT_EQ(id("0100_Messung"), 0);
    EXPECT_EQ(id("0100_Messung"), 0);   // still no row: fails again
    EXPECT_EQ(prompts(), (std::vector<std::string>{"6 Overflow", "6 Overflow"}));
    EXPECT_TRUE(counters().empty());
    // The factor was stored by step 2 before counting failed.
    EXPECT_EQ(state.idAllocator.offsetFaktor, 22);
    // counted is false here, which tells a failure apart from a real identifier, since the id
    // alone is just 0.
    auto r = services::NeueIDGezaehlt(ctx, *db, "", "0100_Messung");
    EXPECT_FALSE(r.counted);
}

TEST_F(Allocator, MissingReplicaKeepsThePreviousState) {
    state.replicaId = rt::Variant(std::string("'R3'"));
    EXPECT_EQ(id("0100_Messung"), 300010000);
    state.replicaId = rt::Variant(std::string("'RX'"));
    // The missing replica makes the read throw 3021 before the factor or replica is assigned. So
    // the old factor and replica are kept, and every call retries the read.
    EXPECT_EQ(id("0100_Messung"), 0);
    EXPECT_EQ(id("0100_Messung"), 0);   // tries again
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_EQ(ui.boxes()[0].prompt.substr(0, 5), "3021 ");
    EXPECT_EQ(state.idAllocator.offsetFaktor, 3);
    EXPECT_EQ(state.idAllocator.replicaId.stringValue(), "'R3'");
    EXPECT_EQ(counters(), std::vector<std::string>{"3 0100_Messung 300010000"});
    // A Null description fails the same way (94), nothing changes either.
    state.replicaId = rt::Variant(std::string("'RN'"));
    EXPECT_EQ(id("0100_Messung"), 0);
    EXPECT_EQ(prompts().back(), "94 Invalid use of Null");
    state.replicaId = rt::Variant(std::string("'R3'"));
    // The stored replica is still 'R3', so nothing is read, and the open counter cursor counts on.
    EXPECT_EQ(id("0100_Messung"), 300010001);
}

TEST_F(Allocator, TwoEmptyArgumentsReset) {
    state.replicaId = rt::Variant(std::string("'R3'"));
    EXPECT_EQ(id("A"), 300010000);
    const auto before = counters();
    // Two empty arguments reset without touching the database and return 0 without a box.
    EXPECT_EQ(services::NeueID(ctx, *db, "", ""), 0);
    EXPECT_EQ(counters(), before);
    EXPECT_EQ(state.idAllocator.counter, nullptr);
    EXPECT_TRUE(state.idAllocator.replicaId.isEmpty());
    EXPECT_EQ(state.idAllocator.tableName, "");
    EXPECT_EQ(state.idAllocator.offsetFaktor, 3);   // kept
    // The stored replica is empty now and differs from 'R3', so the description is read again.
    EXPECT_EQ(id("A"), 300010001);                  // reads the replica and opens again
    EXPECT_NE(state.idAllocator.counter, nullptr);
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(Allocator, AnotherConnectionCountingInTheSameRowIsSeen) {
    services::SharedState other;
    tk::HeadlessUi otherUi;
    services::ModuleContext<services::SharedState> otherCtx{other, otherUi, store, regional};
    auto otherDb = other.engine(regional).defaultWorkspace().openDatabase(path);
    std::vector<std::int32_t> ids;
    // Two states, engines and connections alternate on factor 0 and one table. The sorted
    // identifiers must run 10000 to 10009, with no gap and no repeat, and a single counter row.
    for (int i = 0; i < 5; ++i) {
        ids.push_back(id("T"));
        ids.push_back(services::NeueID(otherCtx, *otherDb, "", "T"));
    }
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ids[i], 10000 + i);
    EXPECT_EQ(counters().size(), 1u);
}

// A counter row that another user creates while this cursor found none is
// counted on, never created a second time (which would hand out the
// block's first identifier again).
TEST_F(Allocator, ACounterRowCreatedMeanwhileIsCountedOn) {
    services::SharedState other;
    auto otherDb = other.engine(regional).defaultWorkspace().openDatabase(path);
    otherDb->workspace().beginTrans();
    // The other connection holds an uncommitted insert, so this call finds no row and opens a
    // transaction. Its locking UPDATE then fails with 3218.
    otherDb->execute("INSERT INTO IDIncrement (OffsetFaktor, TabelleName, LastID) VALUES (0, 'T', 10000)");
    auto failed = services::NeueIDGezaehlt(ctx, *db, "", "T");   // waits for the lock, then gives up
    EXPECT_FALSE(failed.counted);
    EXPECT_EQ(failed.id, 0);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].prompt.substr(0, 5), "3218 ");
    otherDb->workspace().commitTrans();
    // After the commit, the next call finds the row and counts on from 10000 to 10001.
    EXPECT_EQ(id("T"), 10001);
    EXPECT_EQ(counters(), std::vector<std::string>{"0 T 10001"});
}

// Two processes count 1,000 identifiers each for the same table of the same
// replica, starting with no counter row: no identifier twice, none skipped.
TEST_F(Allocator, TwoProcessesNeverHandOutAnIdentifierTwice) {
    // The parent's connection is closed before forking; each child opens its own.
    db->close();
    db.reset();
    constexpr int kPerProcess = 1000;
    // Both children wait at a barrier (a pipe) with the database open, so
    // that their first calls, which find no counter row, meet.
    int gate[2];
    // The pipe is the barrier: each child blocks in read until the parent writes.
    ASSERT_EQ(::pipe(gate), 0);
    pid_t pids[2];
    for (int w = 0; w < 2; ++w) {
        pids[w] = ::fork();
        ASSERT_GE(pids[w], 0);
        if (pids[w] == 0) {
            int rc = 0;
            {
                services::SharedState s;
                s.replicaId = rt::Variant(std::string("'R3'"));
                tk::HeadlessUi u;
                services::ModuleContext<services::SharedState> c{s, u, store, regional};
                // The database is opened before the barrier, so both first calls start together.
                auto d = s.engine(regional).defaultWorkspace().openDatabase(path);
                std::ofstream out(dir / ("ids" + std::to_string(w)));
                ::close(gate[1]);
                char go = 0;
                // A read that does not return one byte marks the child as failed with code 3.
                if (::read(gate[0], &go, 1) != 1) rc = 3;
                for (int i = 0; i < kPerProcess; ++i) {
                    auto r = services::NeueIDGezaehlt(c, *d, "", "0100_Messung");
                    // Exit code 1 means a call was not counted; code 2 means a message box was
                    // shown.
                    if (!r.counted) rc = 1;
                    out << r.id << "\n";
                }
                if (!u.boxes().empty()) rc = 2;
            }
            ::_exit(rc);
        }
    }
    ::close(gate[0]);
    ::usleep(200000);
    // After waiting 200 ms, the parent writes one byte per child, releasing both at once.
    ASSERT_EQ(::write(gate[1], "gg", 2), 2);
    ::close(gate[1]);
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::set<std::int32_t> seen;
    for (int w = 0; w < 2; ++w) {
        std::ifstream in(dir / ("ids" + std::to_string(w)));
        std::int32_t v;
        int n = 0;
        while (in >> v) {
            // Each identifier from either file must be new to the set.
            EXPECT_TRUE(seen.insert(v).second) << "twice: " << v;
            ++n;
        }
        EXPECT_EQ(n, kPerProcess);
    }
    // 2000 distinct identifiers from 300010000 to 300011999 means none was skipped.
    ASSERT_EQ(seen.size(), 2u * kPerProcess);
    EXPECT_EQ(*seen.begin(), 300010000);
    EXPECT_EQ(*seen.rbegin(), 300010000 + 2 * kPerProcess - 1);
    // The parent reopens the database only to read the final counter row.
    db = state.engine(regional).defaultWorkspace().openDatabase(path);
    EXPECT_EQ(counters(), std::vector<std::string>{"3 0100_Messung 300011999"});
}

} // namespace
