// bench_measgrid: figures of MessungenLaden, headless, each beside a
// baseline of plain SQLite on one open connection with statements prepared
// once, the two sides taking turns, kRounds rounds each; printed are the
// medians, their ratio and the spread of the per-round ratios.
//   (a) loading circuits of 10, 100, 1,000 and 10,000 places (every column
//       filled, every limit row present; the same circuit loaded before) vs
//       reading the same measurement and limit rows, every column as text;
//       and the growth 1,000 -> 10,000 places (round i of each);
//   (b) the first loading of 1,000 and 10,000 places, which creates every
//       limit row, vs inserting the identical rows in one transaction with
//       the same look-ups (limit row of the MessID, standard row, insulation
//       and trip-time rows, the circuit's protective device). The limit rows
//       are deleted after each side's turn (not timed); the rows of the two
//       sides are compared once.
// Prints figures; exits 0 (not a test), 1 when a side goes wrong.
//
//   bench_measgrid [FOLDER]                      (default: a folder below the temp folder)
//   bench_measgrid --first-load PLACES [FOLDER]  one first loading alone (for profiling)
//   bench_measgrid --first-load-raw PLACES [FOLDER]  the raw side of it alone
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ColumnCatalog.h"
#include "LimitRules.h"
#include "Loading.h"
#include "MeasState.h"
#include "ModuleContext.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "grid/FlexGrid.h"
#include "sampledb/Builder.h"
#include "sampledb/Circuits.h"
#include "sampledb/Layout.h"
#include "settings/Store.h"
#include "toolkit/HeadlessUi.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

template <class F> double timedMs(F f) {
    const auto t0 = Clock::now();
    f();
    return msSince(t0);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Spread {
    double lo, hi;
};
Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v.back()};
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// ---- the raw side: one open connection, statements prepared once -------------

class Raw {
public:
    explicit Raw(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) fail("raw: open");
        sqlite3_busy_timeout(db_, 5000);
        // The engine declares its text columns with this collation (case
        // ignored); ASCII case folding is enough for the bench's texts.
        sqlite3_create_collation(db_, "JETNOCASE", SQLITE_UTF8, nullptr,
                                 [](void*, int na, const void* a, int nb, const void* b) {
                                     const auto* x = static_cast<const unsigned char*>(a);
                                     const auto* y = static_cast<const unsigned char*>(b);
                                     for (int i = 0; i < na && i < nb; ++i) {
                                         const int cx = std::tolower(x[i]), cy = std::tolower(y[i]);
                                         if (cx != cy) return cx < cy ? -1 : 1;
                                     }
                                     return na == nb ? 0 : (na < nb ? -1 : 1);
                                 });
    }
    ~Raw() {
        for (auto& [sql, st] : statements_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    sqlite3_stmt* prepared(const std::string& sql) {
        auto& st = statements_[sql];
        if (!st && sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            fail("raw: " + std::string(sqlite3_errmsg(db_)) + " in " + sql);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return st;
    }
    // Ends every statement, so the connection holds no read lock between calls.
    void resetAll() {
        for (auto& [sql, st] : statements_) sqlite3_reset(st);
    }
    void exec(const std::string& sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) fail("raw: " + std::string(msg ? msg : "?"));
    }

    // Every column of the circuit's measurement and limit rows as text.
    long read(std::int32_t circuit) {
        long cells = 0;
        for (const char* sql : {"SELECT * FROM \"0100_Messung\" WHERE StromkreisID = ? ORDER BY MessID",
                                "SELECT * FROM \"0100_Grenzwert\" WHERE StromkreisID = ?"}) {
            sqlite3_stmt* st = prepared(sql);
            sqlite3_bind_int(st, 1, circuit);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const int n = sqlite3_column_count(st);
                for (int i = 0; i < n; ++i) {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    std::string copy = t ? reinterpret_cast<const char*>(t) : "";
                    cells += copy.empty() ? 0 : 1;
                }
            }
        }
        resetAll();
        return cells;
    }

    // The limit rows of the circuit's measurement rows that have none, made
    // as the loading makes them, in one transaction.
    long insertLimits(std::int32_t circuit) {
        exec("BEGIN");
        const rt::Regional de = rt::Regional::german();
        // The standard row, the circuit's protective device: once.
        std::vector<std::string> names;
        std::vector<std::optional<std::string>> standard;
        {
            sqlite3_stmt* st = prepared("SELECT * FROM \"0100_GrenzwertStandard\" LIMIT 1");
            if (sqlite3_step(st) != SQLITE_ROW) fail("raw: no standard row");
            const int n = sqlite3_column_count(st);
            for (int i = 1; i <= n - 3; ++i) {
                names.push_back(sqlite3_column_name(st, i));
                standard.push_back(textAt(st, i));
            }
        }
        std::optional<std::string> device;
        {
            sqlite3_stmt* st = prepared("SELECT t.Grenzwert FROM Stromkreis s JOIN Sicherungstyp t "
                                        "ON t.SicherungstypID = s.SicherungstypID WHERE s.StromkreisID = ?");
            sqlite3_bind_int(st, 1, circuit);
            if (sqlite3_step(st) == SQLITE_ROW) device = textAt(st, 0).value_or("");
        }
        const std::string loop = device ? measgrid::SchleifenGrenzwertRaw(*device, de) : "";

        std::string insert = "INSERT INTO \"0100_Grenzwert\" (";
        for (const auto& n : names) insert += "\"" + n + "\", ";
        insert += "MessID, StromkreisID) VALUES (";
        for (std::size_t i = 0; i < names.size(); ++i) insert += "?, ";
        insert += "?, ?)";
        auto column = [&](const char* name) {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == name) return i;
            fail(std::string("raw: no limit field ") + name);
        };
        const std::size_t riso = column("RISO"), ikrs = column("LoopIKRS"), rs = column("LoopRS"),
                          ikri = column("LoopIKRI"), ri = column("LoopRI"), fitMin = column("fit min"),
                          fitMax = column("fit max");

        long created = 0;
        sqlite3_stmt* mess = prepared("SELECT MessID, StromkreisID, VISO, FIFaktor FROM \"0100_Messung\" "
                                      "WHERE StromkreisID = ? ORDER BY MessID");
        sqlite3_bind_int(mess, 1, circuit);
        while (sqlite3_step(mess) == SQLITE_ROW) {
            const std::int64_t messId = sqlite3_column_int64(mess, 0);
            sqlite3_stmt* exists = prepared("SELECT 1 FROM \"0100_Grenzwert\" WHERE MessID = ?");
            sqlite3_bind_int64(exists, 1, messId);
            if (sqlite3_step(exists) == SQLITE_ROW) continue;

            std::vector<std::optional<std::string>> row = standard;
            sqlite3_stmt* iso = prepared("SELECT Grenzwert FROM \"0100_GrenzwertISO\" WHERE Prüfspannung = ?");
            const std::string viso = textAt(mess, 2).value_or("");
            sqlite3_bind_text(iso, 1, viso.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(iso) == SQLITE_ROW) row[riso] = textAt(iso, 0).value_or("");
            if (device) {
                row[ikrs] = row[ikri] = *device;
                row[rs] = row[ri] = loop;
            }
            const std::string typed = textAt(mess, 3).value_or("");
            sqlite3_stmt* rcd = prepared("SELECT \"fit min\", \"fit max\" FROM \"0100_GrenzwertRCD\" "
                                         "WHERE Faktor = ? AND Selektive = ?");
            sqlite3_bind_double(rcd, 1, factorOf(typed));
            sqlite3_bind_int(rcd, 2, typed.find_first_of("sS") != std::string::npos ? -1 : 0);
            if (sqlite3_step(rcd) != SQLITE_ROW) fail("raw: no trip-time row for '" + typed + "'");
            row[fitMin] = textAt(rcd, 0);
            row[fitMax] = textAt(rcd, 1);

            sqlite3_stmt* ins = prepared(insert);
            int k = 1;
            for (const auto& v : row) {
                if (v) sqlite3_bind_text(ins, k, v->c_str(), -1, SQLITE_TRANSIENT);
                ++k;
            }
            sqlite3_bind_int64(ins, k++, messId);
            sqlite3_bind_int64(ins, k, sqlite3_column_int64(mess, 1));
            if (sqlite3_step(ins) != SQLITE_DONE) fail("raw: insert: " + std::string(sqlite3_errmsg(db_)));
            ++created;
        }
        resetAll();
        exec("COMMIT");
        return created;
    }

    // Every field but the counter of the circuit's limit rows, by MessID.
    std::vector<std::string> limitRows(std::int32_t circuit) {
        std::vector<std::string> rows;
        sqlite3_stmt* st = prepared("SELECT * FROM \"0100_Grenzwert\" WHERE StromkreisID = ? ORDER BY MessID");
        sqlite3_bind_int(st, 1, circuit);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string r;
            for (int i = 1; i < sqlite3_column_count(st); ++i) {
                const auto t = textAt(st, i);
                r += t ? "'" + *t + "'" : "Null";
                r += '|';
            }
            rows.push_back(r);
        }
        resetAll();
        return rows;
    }

    void deleteLimits(std::int32_t circuit) {
        exec("DELETE FROM \"0100_Grenzwert\" WHERE StromkreisID = " + std::to_string(circuit));
    }

private:
    static std::optional<std::string> textAt(sqlite3_stmt* st, int i) {
        if (sqlite3_column_type(st, i) == SQLITE_NULL) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    }
    // The factor as the engine computes the expression at the end of the text.
    static double factorOf(const std::string& typed) {
        const std::string expr = measgrid::FaktorErmitteln(typed);
        if (expr.empty()) return 1;
        const auto slash = expr.find('/');
        if (slash == std::string::npos) return std::atof(expr.c_str());
        return std::atof(expr.substr(0, slash).c_str()) / std::atof(expr.c_str() + slash + 1);
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

// ---- the layer's side ---------------------------------------------------------

// As in the host: the front-end is the host's database, the back-end the
// library's own (an engine of its own, so no transaction of the one spans
// the other).
struct Loader {
    engine::Engine hostEngine{rt::Regional::german()};
    engine::Engine engine{rt::Regional::german()};
    measgrid::MeasState state;
    tk::HeadlessUi ui;
    settings::Store store;
    rt::Regional regional = rt::Regional::german();
    measgrid::ModuleContext ctx{state, ui, store, regional};
    grid::FlexGrid fg{"fg2"};

    Loader(const std::filesystem::path& dir, const std::string& front) : store(dir / "settings") {
        state.frontend = hostEngine.defaultWorkspace().openDatabase(front);
        state.backend = engine.defaultWorkspace().openDatabase((dir / "Daten.mdb").string());
        fg.setRows(5);
        fg.setCols(20);
        fg.setFixedRows(4);
        fg.setFixedCols(2);
        measgrid::SpaltenAufbauen(fg, state.objSpra());
    }
    void load(std::int32_t circuit, int places) {
        measgrid::MessungenLaden(0, "", fg, rt::Variant(circuit), ctx);
        if (!ui.boxes().empty()) fail("the load reported: " + ui.boxes().back().prompt);
        if (fg.rows() != places + 4)
            fail("grid has " + std::to_string(fg.rows()) + " rows, expected " + std::to_string(places + 4));
    }
};

void printFigure(const char* name, const std::vector<double>& layer, const std::vector<double>& raw,
                 const char* target) {
    std::vector<double> q;
    for (std::size_t i = 0; i < layer.size(); ++i) q.push_back(layer[i] / raw[i]);
    const Spread s = spread(q);
    std::printf("%-34s layer %9.2f ms  raw %9.2f ms  ratio %5.2f [rounds %.2f .. %.2f]%s%s\n", name, median(layer),
                median(raw), median(layer) / median(raw), s.lo, s.hi, *target ? "  " : "", target);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    int firstLoadOnly = 0;
    bool rawOnly = false;
    int a = 1;
    if (argc > 2 && (std::string(argv[1]) == "--first-load" || std::string(argv[1]) == "--first-load-raw")) {
        firstLoadOnly = std::atoi(argv[2]);
        rawOnly = std::string(argv[1]) == "--first-load-raw";
        a = 3;
    }
    const std::filesystem::path dir =
        argc > a ? std::filesystem::path(argv[a]) : std::filesystem::temp_directory_path() / "bench_measgrid";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string back = (dir / "Daten.mdb").string(), front = (dir / "Pruefung.mde").string();

    const std::vector<int> sizes = firstLoadOnly ? std::vector<int>{} : std::vector<int>{10, 100, 1000, 10000};
    const std::vector<int> freshSizes = firstLoadOnly ? std::vector<int>{firstLoadOnly} : std::vector<int>{1000, 10000};
    std::vector<std::int32_t> circuits, fresh;
    {
        engine::Engine eng(rt::Regional::german());
        const auto replica = sampledb::sampleReplica();
        auto be = sampledb::createBackend(eng.defaultWorkspace(), back, replica);
        sampledb::createFrontend(eng.defaultWorkspace(), front, back, replica);
        sampledb::CircuitWriter w(*be, replica);
        const std::int32_t test =
            w.addTest(w.addInstallation(w.addCustomer("Bench", "Weg 1", "10000", "Stadt"), "Halle"), 2026, 1, 5, "B");
        const auto t0 = Clock::now();
        auto make = [&](int places, bool limits) {
            sampledb::CircuitPlan plan;
            plan.pruefungId = test;
            plan.nummer = std::to_string(places);
            plan.device = "B16";
            plan.places = places;
            plan.profile.device = &sampledb::deviceType("B16");
            plan.profile.rcd = true;
            plan.profile.threePhase = true;
            plan.profile.fillAllColumns = true;
            const std::int32_t id = w.addCircuit(plan).stromkreisId;
            if (limits) w.addLimitRows(id);
            return id;
        };
        for (int places : sizes) circuits.push_back(make(places, true));
        for (int places : freshSizes) fresh.push_back(make(places, false));
        std::printf("fixture: %s (built in %.1f s)\n", dir.c_str(), msSince(t0) / 1000);
    }

    Loader loader(dir, front);
    Raw raw(back);

    if (firstLoadOnly) {
        long created = 0;
        const double ms = rawOnly ? timedMs([&] { created = raw.insertLimits(fresh[0]); })
                                  : timedMs([&] { loader.load(fresh[0], firstLoadOnly); });
        std::printf("first loading of %d places%s: %.2f ms\n", firstLoadOnly, rawOnly ? ", raw side" : "", ms);
        return 0;
    }

    // (a) loading with every limit row present, all sizes in each round.
    std::printf("\n(a) loading with every limit row present vs reading the same rows (medians of %d rounds)\n",
                kRounds);
    // Per size one loading first (not timed): the grid then has the
    // circuit's shape, so the rounds measure loading, not the shrinking of
    // the previous size's grid.
    std::vector<std::vector<double>> layerMs(sizes.size()), rawMs(sizes.size());
    std::vector<long> cells(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        loader.load(circuits[i], sizes[i]);
        for (int round = 0; round < kRounds; ++round) {
            layerMs[i].push_back(timedMs([&] { loader.load(circuits[i], sizes[i]); }));
            rawMs[i].push_back(timedMs([&] { cells[i] = raw.read(circuits[i]); }));
        }
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = std::to_string(sizes[i]) + " places (" + std::to_string(cells[i]) + " cells)";
        printFigure(name.c_str(), layerMs[i], rawMs[i], sizes[i] == 1000 ? "(target <= 5)" : "");
    }
    std::vector<double> growth;
    for (int round = 0; round < kRounds; ++round) growth.push_back(layerMs[3][round] / layerMs[2][round]);
    const Spread g = spread(growth);
    std::printf("growth 1,000 -> 10,000 places: %.1fx [rounds %.1f .. %.1f] (linear: 10x; target <= 12)\n",
                median(growth), g.lo, g.hi);

    // (b) the first loading, which creates every limit row.
    std::printf("\n(b) first loading, creating every limit row, vs inserting the same rows in one transaction\n");
    for (std::size_t i = 0; i < freshSizes.size(); ++i) {
        const int places = freshSizes[i];
        const std::int32_t id = fresh[i];
        std::vector<double> layer, base;
        std::vector<std::string> layerRows;
        for (int round = 0; round < kRounds; ++round) {
            layer.push_back(timedMs([&] { loader.load(id, places); }));
            if (round == 0) layerRows = raw.limitRows(id);
            raw.deleteLimits(id);
            long created = 0;
            base.push_back(timedMs([&] { created = raw.insertLimits(id); }));
            if (created != places) fail("raw side created " + std::to_string(created) + " rows");
            if (round == 0 && raw.limitRows(id) != layerRows) fail("the two sides created different limit rows");
            raw.deleteLimits(id);
        }
        const std::string name = std::to_string(places) + " places, first loading";
        printFigure(name.c_str(), layer, base, "(target <= 3)");
    }
    std::printf("(the rows of both sides were compared: identical)\n");
    return 0;
}
