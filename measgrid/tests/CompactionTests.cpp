// Compaction: the group rules, the command through the control's guarded
// input with its edge cases, WertVerschieben's failures, and
// a compaction killed at random points.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "Compaction.h"
#include "CompactionRules.h"
#include "Fixture.h"
#include "hosting/PropertyBag.h"
#include "toolkit/Input.h"

namespace measgrid::test {
namespace {

using hosting::letProperty;
using hosting::setProperty;

// Triggers are indexes into names. Any member of the pair, or of the six-field device-test group,
// yields the whole group. LoopRPE yields itself with LoopRN, LoopRL and the Funktion, Messwert and
// Einheit fields, skipping Bemerkung.
TEST(CompactionRules, GroupsFromTheirTriggers) {
    const std::vector<std::string> names = {"EigeneNr", "LOW",   "LoopRS", "LoopIKRS", "FIT",      "FGRAD",
                                            "FIIDN",    "FIIMESS", "FIUB", "FIRE",     "LoopRPE",  "LoopRN",
                                            "LoopRL",   "Bemerkung", "Funktion", "Messwert", "Einheit", "MessID"};
    const struct {
        int trigger;
        std::vector<int> group;
        const char* criterion;
    } cases[] = {
        {1, {1}, "LOW = ''"},
        {2, {2, 3}, "LoopRS = ''And LoopIKRS = ''"},
        {3, {2, 3}, "LoopRS = ''And LoopIKRS = ''"},
        {4, {4, 5, 6, 7, 8, 9}, nullptr},
        {7, {4, 5, 6, 7, 8, 9}, nullptr},
        {9, {4, 5, 6, 7, 8, 9}, "FIT = ''And FGRAD = ''And FIIDN = ''And FIIMESS = ''And FIUB = ''And FIRE = ''"},
        {10, {10, 11, 12, 14, 15, 16}, nullptr},
        {11, {}, nullptr},   // LoopRN moves only with LoopRPE
        {13, {}, nullptr},   // Bemerkung is never a trigger
    };
    for (const auto& c : cases) {
        const auto g = GruppeVon(names, c.trigger);
        EXPECT_EQ(g, c.group) << names[c.trigger];
        // A null criterion means only the group is checked for that trigger.
        if (c.criterion) {
            EXPECT_EQ(LeerKriterium(names, g), c.criterion);
        }
    }
    // A group reaching outside the field list, or LoopRPE without its
    // named fields: 3265.
    for (const auto& bad : {std::vector<std::string>{"EigeneNr", "FIRE"}, std::vector<std::string>{"LoopRPE", "a", "b"}}) {
        try {
            // The first list asks for FIRE's group in a two-field list. The second asks for
            // LoopRPE where its partner fields are missing.
            GruppeVon(bad, bad[1] == "FIRE" ? 1 : 0);
            // Reached only when GruppeVon did not throw.
            ADD_FAILURE() << bad[0];
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), 3265);
        }
    }
}

TEST(CompactionRules, TheValueReachesTheStatementAsOneLiteral) {
    // Each apostrophe is doubled, so the whole value stays inside one quoted literal and the text
    // after it never becomes a second assignment to DREH.
    EXPECT_EQ(wertZielSql("LOW", "0,4' , DREH = 'x", 7), "UPDATE 0100_Messung SET LOW = '0,4'' , DREH = ''x' WHERE MessID = 7");
}

struct Compaction : BoundControl {
    // Queues the answer to the confirmation box, then clicks ComKomprimieren through the control's
    // guarded input. Taken asserts that the control handled the click.
    void compact(int answer) {
        host.ui.queueAnswer(answer);
        auto& b = m().userControl()->control("ComKomprimieren");
        ASSERT_EQ(c->input(tk::Input::click(b, 10, 10)), hosting::InputResult::Taken);
    }
    std::string field(std::int32_t messId, const std::string& name) {
        // Reads one column as text through the fixture. A NULL comes back as "<null>", as the
        // no-answer test relies on.
        return db.value("SELECT * FROM [0100_Messung] WHERE MessID = " + std::to_string(messId), name);
    }
    std::string limit(std::int32_t messId, const std::string& name) {
        return db.value("SELECT * FROM [0100_Grenzwert] WHERE MessID = " + std::to_string(messId), name);
    }
    void setLimit(std::int32_t messId, const std::string& name, const std::string& v) {
        // Writes a limit straight into the back-end. The column name is bracketed so names with a
        // space, such as "fit max", work.
        db.backend->execute("UPDATE [0100_Grenzwert] SET [" + name + "] = '" + v + "' WHERE MessID = " +
                            std::to_string(messId));
    }
    bool exists(std::int32_t messId) {
        return db.count("SELECT * FROM [0100_Messung] WHERE MessID = " + std::to_string(messId)) == 1;
    }
};

// Holds apostrophes, a comma and "DREH = ", so a value that was not quoted would change a second
// column.
const char* kTricky = "0,4' , DREH = 'x";

// One place per edge case of compaction, rows in MessID order.
std::vector<sampledb::Row> edgeCases() {
    // Rows of the same EigeneNr form one place, and compaction moves values only between rows of
    // one place.
    return {
        {{"EigeneNr", "001"}, {"LOW", "0,1"}},                                  // 0
        {{"EigeneNr", "001"}, {"DREH", "rechts"}, {"LOW", "0,2"}},              // 1
        {{"EigeneNr", "002"}},                                                  // 2
        {{"EigeneNr", "002"}, {"LoopRS", "0,5"}, {"LoopIKRS", "460"}},          // 3
        {{"EigeneNr", "003"}, {"LoopRS", "0,6"}},                               // 4: half a pair
        {{"EigeneNr", "003"}},                                                  // 5
        {{"EigeneNr", "003"}, {"LoopRS", "0,7"}, {"LoopIKRS", "330"}},          // 6
        {{"EigeneNr", "004"}},                                                  // 7
        {{"EigeneNr", "004"}, {"FIIMESS", "25"}},                               // 8
        {{"EigeneNr", "005"}, {"LOW", "0,3"}},                                  // 9: alone
        {{"EigeneNr", "006"}, {"DREH", ""}},                                    // 10
        {{"EigeneNr", "006"}, {"LOW", kTricky}},                                // 11
    };
}

TEST_F(Compaction, MovesWholeGroupsIntoTheFirstEmptyEarlierRow) {
    show(edgeCases());
    // Limits are set on the source rows, so the test can see them follow the moving group into the
    // target row.
    setLimit(ids[2], "LoopRS", "<1");
    setLimit(ids[3], "LoopRS", "<9");
    setLimit(ids[3], "LoopIKRS", ">8");
    setLimit(ids[8], "fit max", "<77");
    setLimit(ids[8], "FIIMESS", "<31");
    host.ui.clearLog();
    // Scrolls to a known left column, which must survive the reload.
    fg().setLeftCol(7);
    compact(tk::mb::Yes);
    // Only the confirmation box appears. An error box would make two.
    ASSERT_EQ(host.ui.boxes().size(), 1u);
    EXPECT_EQ(host.ui.boxes()[0].prompt, "Sicher Komprimieren");
    EXPECT_EQ(host.ui.boxes()[0].title, "Komprimieren von Messungen");
    // No is the default button, so a stray Enter does not compact.
    EXPECT_EQ(host.ui.boxes()[0].style, tk::mb::YesNo | tk::mb::DefaultButton2);

    // 001: DREH moves up, LOW stays below; both rows stay.
    EXPECT_EQ(field(ids[0], "DREH"), "rechts");
    // LOW stays below because the earlier row already holds a LOW, and a value moves only into a
    // row whose group is empty.
    EXPECT_EQ(field(ids[0], "LOW"), "0,1");
    EXPECT_EQ(field(ids[1], "DREH"), "");
    EXPECT_EQ(field(ids[1], "LOW"), "0,2");
    // 002: the pair moves with its limits; the emptied row is deleted.
    EXPECT_EQ(field(ids[2], "LoopRS"), "0,5");
    EXPECT_EQ(field(ids[2], "LoopIKRS"), "460");
    EXPECT_EQ(limit(ids[2], "LoopRS"), "<9");
    EXPECT_EQ(limit(ids[2], "LoopIKRS"), ">8");
    // The source row's limits are emptied, so no limit is left behind twice.
    EXPECT_EQ(limit(ids[3], "LoopRS"), "");
    // The row emptied by the move is deleted.
    EXPECT_FALSE(exists(ids[3]));
    // 003: not into the row with half the pair, but into the next one.
    EXPECT_EQ(field(ids[4], "LoopRS"), "0,6");
    EXPECT_EQ(field(ids[4], "LoopIKRS"), "");
    EXPECT_EQ(field(ids[5], "LoopRS"), "0,7");
    EXPECT_EQ(field(ids[5], "LoopIKRS"), "330");
    EXPECT_FALSE(exists(ids[6]));
    // 004: FIIMESS alone moves the whole device test.
    EXPECT_EQ(field(ids[7], "FIIMESS"), "25");
    // The whole device-test group's limits travel too, including the one in a column whose name
    // has a space.
    EXPECT_EQ(limit(ids[7], "fit max"), "<77");
    EXPECT_EQ(limit(ids[7], "FIIMESS"), "<31");
    EXPECT_FALSE(exists(ids[8]));
    // 005: alone, unchanged.
    EXPECT_EQ(field(ids[9], "LOW"), "0,3");
    // 006: the value with apostrophes arrives as it was, nothing else changes.
    EXPECT_EQ(field(ids[10], "LOW"), kTricky);
    EXPECT_EQ(field(ids[10], "DREH"), "");
    // The last row lost its only value and was deleted.
    EXPECT_FALSE(exists(ids[11]));

    // The grid shows the circuit afresh at the old horizontal position.
    const std::vector<std::int32_t> left = {ids[0], ids[1], ids[2], ids[4], ids[5], ids[7], ids[9], ids[10]};
    // Four heading rows plus one grid row per remaining place row, in MessID order.
    ASSERT_EQ(fg().rows(), 4 + static_cast<int>(left.size()));
    for (std::size_t i = 0; i < left.size(); ++i) EXPECT_EQ(fg().rowData(4 + static_cast<int>(i)), left[i]);
    EXPECT_EQ(fg().textMatrix(4, 6), "0,1");
    // Grid row 6 is the third remaining row, ids[2], which now holds the moved pair.
    EXPECT_EQ(fg().textMatrix(6, 7), "0,5");
    EXPECT_EQ(fg().leftCol(), 7);
    // The pointer is reset after the work, both in the host's log and on the grid.
    EXPECT_EQ(host.ui.pointerHistory().back(), 0);
    EXPECT_EQ(fg().mousePointer(), 0);
}

TEST_F(Compaction, AnsweringNoChangesNothing) {
    show(edgeCases());
    const auto before = db.count("SELECT * FROM [0100_Messung]");
    compact(tk::mb::No);
    EXPECT_EQ(db.count("SELECT * FROM [0100_Messung]"), before);
    EXPECT_EQ(field(ids[3], "LoopRS"), "0,5");
    // The row still holds NULL, so nothing was written to it at all.
    EXPECT_EQ(field(ids[2], "LoopRS"), "<null>");   // not even the write-back ran
}

// A field of a group that cannot be moved: the group stays whole in its
// row, one message names the field and both rows (the pair's second
// trigger does not try again), and compaction goes on.
TEST_F(Compaction, AGroupMovesWholeOrNotAtAll) {
    // The pair in the second row carries the value that the trigger below refuses in its new row.
    show({{{"EigeneNr", "001"}},
          {{"EigeneNr", "001"}, {"LoopRS", "0,5"}, {"LoopIKRS", "boom"}},
          {{"EigeneNr", "002"}},
          {{"EigeneNr", "002"}, {"LOW", "0,2"}}});
    {
        sqlite3* h = nullptr;
        // The back-end file is opened with SQLite directly. The busy timeout waits for the
        // engine's lock instead of failing.
        ASSERT_EQ(sqlite3_open(db.backendPath.c_str(), &h), SQLITE_OK);
        sqlite3_busy_timeout(h, 5000);
        // The trigger aborts any update that sets LoopIKRS to 'boom' in a row that did not already
        // hold it, so moving the pair's second field fails.
        ASSERT_EQ(sqlite3_exec(h,
                               "CREATE TRIGGER refuse AFTER UPDATE OF LoopIKRS ON \"0100_Messung\" "
                               "WHEN NEW.LoopIKRS = 'boom' AND OLD.LoopIKRS IS NOT 'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    host.ui.clearLog();
    compact(tk::mb::Yes);
    // The first box is the question and the second is the single error. The pair's second trigger
    // adds no further box.
    ASSERT_EQ(host.ui.boxes().size(), 2u);
    const std::string& text = host.ui.boxes()[1].prompt;
    // The message ends with the field number and both MessIDs, written without separators.
    const std::string tail = "FeldNr = 7 rsPlatzZiel!MessID = " + std::to_string(ids[0]) +
                             "rsPlatzQuelle!MessID = " + std::to_string(ids[1]);
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    // The pair's first field was not left in the target row, so the group stayed whole in its
    // source row.
    EXPECT_EQ(field(ids[0], "LoopRS"), "");
    EXPECT_EQ(field(ids[1], "LoopRS"), "0,5");
    EXPECT_EQ(field(ids[1], "LoopIKRS"), "boom");
    EXPECT_TRUE(exists(ids[1]));
    // The failure did not end compaction, because place 002 was still compacted.
    EXPECT_EQ(field(ids[2], "LOW"), "0,2");   // the next place was compacted
    EXPECT_FALSE(exists(ids[3]));
}

TEST_F(Compaction, ErrorsAreReportedWithTheirNumbers) {
    show({{{"EigeneNr", "001"}}, {{"EigeneNr", "001"}, {"LOW", "0,2"}}});
    // WertVerschieben on a field that does not exist.
    {
        ModuleContext ctx = m().moduleContext();
        auto qd = db.frontend->queryDef("A_PlätzeVonStromkreis");
        qd->setParameter("paraStromkreisID", circuit);
        qd->setParameter("paraEigeneNr", std::string("001"));
        // Builds the cursors the way compaction does: the source row is the place's last row, and
        // the target is a clone on its first row.
        auto rs = qd->openRecordset(engine::RecordsetType::Dynaset);
        auto target = rs->clone();
        target->moveFirst();
        rs->moveLast();
        auto lq = db.frontend->queryDef("A_PlätzeVonStromkreisGrenzwert");
        lq->setParameter("paraStromkreisID", circuit);
        lq->setParameter("paraEigeneNr", std::string("001"));
        auto limits = lq->openRecordset(engine::RecordsetType::Dynaset);
        auto limits2 = limits->clone();
        host.ui.clearLog();
        // Field 99 is beyond the field collection, so WertVerschieben reports the failure and
        // returns false.
        EXPECT_FALSE(WertVerschieben(*target, *rs, 99, *limits2, *limits, ctx));
        ASSERT_EQ(host.ui.boxes().size(), 1u);
        EXPECT_EQ(host.ui.boxes()[0].prompt, "3265 Item not found in this collection.FeldNr = 99 rsPlatzZiel!MessID = " +
                                                 std::to_string(ids[0]) + "rsPlatzQuelle!MessID = " +
                                                 std::to_string(ids[1]));
        // The error box offers only OK.
        EXPECT_EQ(host.ui.boxes()[0].style, tk::mb::OKOnly);
    }
    // The compaction itself: a query the host database lacks ends it.
    db.frontend->deleteQueryDef("A_LeerezeilenLöschen");
    host.ui.clearLog();
    compact(tk::mb::Yes);
    ASSERT_EQ(host.ui.boxes().size(), 2u);
    EXPECT_EQ(host.ui.boxes()[1].prompt.substr(0, 5), "3265 ");
    // The earlier row already holds the LOW from the second row, and it keeps it after the
    // failure.
    EXPECT_EQ(field(ids[0], "LOW"), "0,2");   // what was moved stays
    // The pointer is reset on the failing path as well.
    EXPECT_EQ(host.ui.pointerHistory().back(), 0);
}

// A compaction killed at random points leaves a sound file in which every
// measured value is exactly once, in a row of its own place.
TEST(CompactionKilled, NoValueIsLostOrDuplicated) {
    DbPair db;
    // names lists every measurement column, which the check below reads. groups holds one field
    // per group.
    const auto names = sampledb::measurementFieldNames();
    std::vector<std::string> groups = {"DREH", "LOW", "LoopRS", "LoopRI", "VISO", "FIIMESS", "ErdRE", "LoopRPE",
                                       "Energy", "SchutzpegelUAC", "I_Zange"};
    // A fixed seed gives the same plan on every run.
    std::mt19937 rng(20261213);
    std::vector<sampledb::Row> rows;
    std::map<std::string, std::string> placeOf;   // value -> place
    // 40 places of 3 rows each make 120 rows.
    constexpr int kPlaces = 40, kRowsPerPlace = 3;
    for (int p = 1; p <= kPlaces; ++p) {
        char nr[16];
        std::snprintf(nr, sizeof nr, "%03d", p);
        for (int r = 0; r < kRowsPerPlace; ++r) {
            sampledb::Row row{{"EigeneNr", nr}};
            for (const auto& g : groups) {
                // Each field is filled in about one row in three.
                if (rng() % 3 != 0) continue;
                // Each value is unique, for example "007/2/LOW", and placeOf maps it to its place
                // "007".
                const std::string v = std::string(nr) + "/" + std::to_string(r) + "/" + g;
                row[g] = v;
                placeOf[v] = nr;
            }
            rows.push_back(row);
        }
    }
    const std::int32_t circuit = db.circuit(rows);
    db.writer.addLimitRows(circuit);
    const std::string backup = db.backendPath + ".orig";
    // Both handles are closed before the copy, so the backup is a complete file. Each run restores
    // it.
    db.backend->close();
    db.frontend->close();
    std::filesystem::copy_file(db.backendPath, backup);

    // One run of a child: binds a control, loads, signals, compacts.
    const auto run = [&](int killAfterUs) -> double {
        std::filesystem::copy_file(backup, db.backendPath, std::filesystem::copy_options::overwrite_existing);
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        // The child opens its own Engine and Host on the files, so nothing open in the parent is
        // used.
        if (child == 0) {
            ::close(ready[0]);
            {
                Host host;
                engine::Engine eng{rt::Regional::german()};
                auto fe = eng.defaultWorkspace().openDatabase(db.frontendPath);
                auto ctl = host.create();
                letProperty(*ctl, "trelvanReplicaID", rt::Variant(db.replica.sqlLiteral()));
                setProperty(*ctl, "trelvanDB", object(fe));
                // Setting StromkreisID after the database binds the control and loads the circuit.
                letProperty(*ctl, "StromkreisID", rt::Variant(circuit));
                host.ui.queueAnswer(tk::mb::Yes);
                (void)!::write(ready[1], "s", 1);
                // The ready byte has already been written just before this click, so the parent's
                // clock starts at the compaction.
                ctl->input(tk::Input::click(Host::of(ctl).userControl()->control("ComKomprimieren"), 10, 10));
                (void)!::write(ready[1], host.ui.boxes().size() == 1 ? "d" : "e", 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char s = 0;
        // Blocks until the child is about to click.
        EXPECT_EQ(::read(ready[0], &s, 1), 1);
        const auto start = std::chrono::steady_clock::now();
        // SIGKILL gives the child no chance to clean up, which leaves the file as an abrupt stop
        // would.
        if (killAfterUs >= 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
            ::kill(child, SIGKILL);
        } else {
            char d = 0;
            EXPECT_EQ(::read(ready[0], &d, 1), 1);
            EXPECT_EQ(d, 'd');   // one box: the question
        }
        const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        return took;
    };
    // The values of the circuit after a run, checked against the plan.
    const auto check = [&](const std::string& label) -> std::size_t {
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open(db.backendPath.c_str(), &h), SQLITE_OK);
        sqlite3_busy_timeout(h, 5000);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr);
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") << label;
        sqlite3_finalize(st);
        std::string sql = "SELECT EigeneNr";
        for (const auto& n : names) sql += ", \"" + n + "\"";
        sql += " FROM \"0100_Messung\" WHERE StromkreisID = " + std::to_string(circuit);
        EXPECT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
        std::map<std::string, int> seen;
        std::size_t rowsLeft = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rowsLeft;
            const std::string place = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            for (int i = 1; i <= static_cast<int>(names.size()); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                // NULL and empty columns hold no value.
                if (!t || !*t) continue;
                const std::string v = reinterpret_cast<const char*>(t);
                if (!placeOf.count(v)) continue;   // a group's other fields hold no planned value
                ++seen[v];
                EXPECT_EQ(place, placeOf[v]) << label << ": " << v;
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(h);
        // A lost value counts 0 and a duplicated one counts 2, so both fail here.
        for (const auto& [v, place] : placeOf) EXPECT_EQ(seen[v], 1) << label << ": " << v;
        return rowsLeft;
    };

    // The uninterrupted run's duration sets the range of kill times.
    const double full = run(-1);
    const std::size_t compacted = check("uninterrupted");
    // Fewer rows than planned proves that rows were emptied and deleted.
    EXPECT_LT(compacted, rows.size());   // the run did compact
    std::uniform_int_distribution<int> at(0, static_cast<int>(full));
    for (int k = 0; k < 20; ++k) {
        const int us = at(rng);
        run(us);
        check("killed after " + std::to_string(us) + " us");
        // Stops at the first failing run, so the output stays readable.
        if (::testing::Test::HasFailure()) break;
    }
}

} // namespace
} // namespace measgrid::test
