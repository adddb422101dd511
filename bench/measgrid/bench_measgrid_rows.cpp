// bench_measgrid_rows: compaction and record identifiers.
//   (a) "Komprimieren" through a Messungen control, headless (the question
//       answered Yes): a circuit of 200 places with 5 rows each, a quarter
//       of the measurement fields filled at random, and the same with 400
//       places; the command as the user runs it (loading in the sorted
//       order, the write-back of every row, the moves place by place, the
//       deletion of emptied rows, the reload). Rounds start from a copy of
//       the same file (not timed). Printed: medians and the growth 200 ->
//       400 places.
//   (b) 10,000 NeueID calls for one table, and 10,000 alternating between
//       two tables (the counter cursor is opened again on every change of
//       table), each beside plain SQLite on one open connection counting
//       the same way: one prepared UPDATE ... RETURNING of the counter row
//       per identifier, committed on its own (as every NeueID call is).
// Prints figures; exits 0 (not a test), 1 when a side goes wrong.
//
//   bench_measgrid_rows [FOLDER]   (default: /dev/shm when present, else
//                                   the temp folder; the durable commits
//                                   of (b) would otherwise time the disk)
//   bench_measgrid_rows --compaction PLACES [FOLDER]   one compaction alone,
//                                   for profiling
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Figure.h"
#include "MeasLibrary.h"
#include "Messungen.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "grid/FlexGrid.h"
#include "hosting/HostSite.h"
#include "hosting/PropertyBag.h"
#include "sampledb/Builder.h"
#include "sampledb/Circuits.h"
#include "sampledb/Layout.h"
#include "services/NeueID.h"
#include "settings/Store.h"
#include "toolkit/HeadlessUi.h"
#include "toolkit/Input.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCompactRounds = 5;
constexpr int kRowsPerPlace = 5;
constexpr int kIds = 10000;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Pair {
    std::string back, front;
    std::int32_t circuit = 0;
    std::size_t rows = 0;
};

Pair buildCircuit(const std::filesystem::path& dir, int places) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Pair p{(dir / "Daten.mdb").string(), (dir / "Pruefung.mde").string()};
    engine::Engine eng(rt::Regional::german());
    const auto replica = sampledb::sampleReplica();
    auto be = sampledb::createBackend(eng.defaultWorkspace(), p.back, replica);
    sampledb::createFrontend(eng.defaultWorkspace(), p.front, p.back, replica);
    sampledb::CircuitWriter w(*be, replica);
    const std::int32_t test =
        w.addTest(w.addInstallation(w.addCustomer("Bench", "Weg 1", "10000", "Stadt"), "Halle"), 2026, 1, 5, "B");
    sampledb::CircuitPlan plan;
    plan.pruefungId = test;
    plan.nummer = "F1";
    plan.device = "B16";
    plan.places = 0;
    p.circuit = w.addCircuit(plan).stromkreisId;
    std::vector<std::string> fields;
    for (const auto& n : sampledb::measurementFieldNames())
        if (n != "Grenzwerte" && n.rfind("Reserve", 0) != 0) fields.push_back(n);
    std::mt19937 rng(static_cast<unsigned>(places));
    std::vector<sampledb::Row> rows;
    for (int i = 1; i <= places; ++i) {
        char nr[16];
        std::snprintf(nr, sizeof nr, "%03d", i);
        for (int r = 0; r < kRowsPerPlace; ++r) {
            sampledb::Row row{{"EigeneNr", nr}};
            for (const auto& f : fields)
                if (rng() % 4 == 0) row[f] = std::to_string(rng() % 1000);
            rows.push_back(row);
        }
    }
    w.addMeasurements(p.circuit, rows);
    w.addLimitRows(p.circuit);
    p.rows = rows.size();
    return p;
}

// One compaction from a fresh copy of the back-end; returns seconds.
double compactOnce(const Pair& p, const std::string& backup, std::size_t* rowsLeft) {
    std::filesystem::copy_file(backup, p.back, std::filesystem::copy_options::overwrite_existing);
    engine::Engine eng(rt::Regional::german());
    auto fe = eng.defaultWorkspace().openDatabase(p.front);
    measgrid::MeasLibrary library;
    tk::HeadlessUi ui;
    settings::Store store{std::filesystem::path(p.back).parent_path() / "settings"};
    hosting::HostSite site;
    site.ui = &ui;
    site.settings = &store;
    site.ambient.regional = rt::Regional::german();
    auto control = library.create("Messungen", site);
    hosting::letProperty(*control, "trelvanReplicaID", rt::Variant(sampledb::sampleReplica().sqlLiteral()));
    hosting::setProperty(*control, "trelvanDB", rt::Variant(std::shared_ptr<rt::Object>(fe)));
    hosting::letProperty(*control, "StromkreisID", rt::Variant(p.circuit));
    auto& m = static_cast<measgrid::Messungen&>(*control);
    if (m.fg2().rows() != static_cast<int>(p.rows) + 4) fail("the circuit did not load");
    ui.queueAnswer(tk::mb::Yes);
    const double s = bench::timed(
        [&] { control->input(tk::Input::click(m.userControl()->control("ComKomprimieren"), 10, 10)); });
    if (ui.boxes().size() != 1) fail("compaction: " + ui.boxes().back().prompt);
    *rowsLeft = static_cast<std::size_t>(m.fg2().rows() - 4);
    control->terminate();
    return s;
}

// The raw side of (b): one connection, the engine's journal and sync, one
// prepared UPDATE ... RETURNING per identifier, each committed on its own.
struct RawCounter {
    sqlite3* db = nullptr;
    sqlite3_stmt* next = nullptr;
    explicit RawCounter(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) fail("raw: open");
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        const char* sql = "UPDATE IDIncrement SET LastID = LastID + 1 WHERE OffsetFaktor = ?1 AND TabelleName = ?2 "
                          "RETURNING LastID";
        if (sqlite3_prepare_v2(db, sql, -1, &next, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db));
    }
    ~RawCounter() {
        sqlite3_finalize(next);
        sqlite3_close(db);
    }
    std::int32_t count(const char* table) {
        sqlite3_bind_int(next, 1, 1);
        sqlite3_bind_text(next, 2, table, -1, SQLITE_STATIC);
        if (sqlite3_step(next) != SQLITE_ROW) fail(std::string("raw: ") + sqlite3_errmsg(db));
        const std::int32_t v = sqlite3_column_int(next, 0);
        sqlite3_step(next);
        sqlite3_reset(next);
        return v;
    }
};

} // namespace

int main(int argc, char** argv) {
    int only = 0;
    if (argc > 2 && std::string(argv[1]) == "--compaction") {
        only = std::atoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    const std::filesystem::path base = argc > 1                             ? std::filesystem::path(argv[1])
                                       : std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                             : std::filesystem::temp_directory_path();
    const std::filesystem::path dir = base / "bench_measgrid_rows";
    std::printf("folder %s\n", dir.string().c_str());

    if (only > 0) {
        const Pair p = buildCircuit(dir / "only", only);
        const std::string backup = p.back + ".orig";
        std::filesystem::copy_file(p.back, backup, std::filesystem::copy_options::overwrite_existing);
        std::size_t left = 0;
        std::printf("compaction, %d places: %.3f s\n", only, compactOnce(p, backup, &left));
        return 0;
    }

    // (a) compaction
    double medians[2] = {0, 0};
    const int sizes[2] = {200, 400};
    for (int k = 0; k < 2; ++k) {
        const Pair p = buildCircuit(dir / std::to_string(sizes[k]), sizes[k]);
        const std::string backup = p.back + ".orig";
        std::filesystem::copy_file(p.back, backup, std::filesystem::copy_options::overwrite_existing);
        std::vector<double> t;
        std::size_t left = 0;
        for (int r = 0; r < kCompactRounds; ++r) t.push_back(compactOnce(p, backup, &left));
        medians[k] = median(t);
        std::sort(t.begin(), t.end());
        std::printf("(a) compaction, %d places x %d rows (%zu rows, %zu left): %.3f s (median of %d, rounds %.3f .. "
                    "%.3f)\n",
                    sizes[k], kRowsPerPlace, p.rows, left, medians[k], kCompactRounds, t.front(), t.back());
    }
    std::printf("(a) growth 200 -> 400 places: %.2fx (target near 2x)\n", medians[1] / medians[0]);

    // (b) NeueID
    const std::string idPath = (dir / "ids.mdb").string();
    {
        std::filesystem::remove(idPath);
        engine::Engine eng(rt::Regional::german());
        auto db = sampledb::createBackend(eng.defaultWorkspace(), idPath, sampledb::sampleReplica());
        for (const char* t : {"A", "B"})
            db->execute(std::string("INSERT INTO IDIncrement (OffsetFaktor, TabelleName, LastID) VALUES (1, '") + t +
                        "', 100010000)");
    }
    engine::Engine eng(rt::Regional::german());
    auto db = eng.defaultWorkspace().openDatabase(idPath);
    services::SharedState state;
    state.replicaId = rt::Variant(sampledb::sampleReplica().sqlLiteral());
    tk::HeadlessUi ui;
    settings::Store store{dir / "settings"};
    const rt::Regional regional = rt::Regional::german();
    services::ModuleContext<services::SharedState> ctx{state, ui, store, regional};
    RawCounter raw(idPath);
    std::int32_t last = 0;
    bench::figure("(b) 10,000 NeueID, one table", "raw UPDATE..RETURNING", "", [&] {
        for (int i = 0; i < kIds; ++i) last = services::NeueID(ctx, *db, "", "A");
    }, [&] {
        for (int i = 0; i < kIds; ++i) last = raw.count("A");
    });
    bench::figure("(b) 10,000 NeueID, two tables alternating", "raw UPDATE..RETURNING", "", [&] {
        for (int i = 0; i < kIds; ++i) last = services::NeueID(ctx, *db, "", i % 2 ? "B" : "A");
    }, [&] {
        for (int i = 0; i < kIds; ++i) last = raw.count(i % 2 ? "B" : "A");
    });
    if (!ui.boxes().empty()) fail("NeueID: " + ui.boxes().back().prompt);
    if (last <= 100010000) fail("NeueID did not count");
    return 0;
}
