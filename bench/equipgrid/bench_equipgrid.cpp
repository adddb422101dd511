// bench_equipgrid: the equipment grid's work against the raw SQLite
// equivalent (one open connection, statements prepared once, journal mode
// DELETE and synchronous=FULL as the engine keeps its files). The sides take
// turns, bench::kRounds rounds each; printed are the medians, their ratio
// and the spread of the per-round ratios (bench/support/Figure.h).
//   (a) BetriebsmittelLaden (20 per round) of a test with 49 x 59 stored cells into the
//       laid-out grid vs reading the test's rows (every column) by
//       PrüfungID;
//   (b) KopfzelleBearbeiten (20 per round) over a column heading while 5,000 distinct
//       column headings are stored (the query and the filling of the list)
//       vs SELECT DISTINCT Inhalt ... WHERE Zeile = 0 read into a vector;
//   (c) 1,000 commits of edited cells (ZelleSpeichern: the lookup of the
//       cell's row and its change, each committed on its own) vs the
//       prepared SELECT and UPDATE of the same rows, each committed on its
//       own. Every round writes other texts on both sides.
// The layer works on the front-end through its links, as the control does.
// Prints figures; exits 0 (not a test), 1 when a side goes wrong.
//
//   bench_equipgrid [--reads] [FOLDER]   (default: a folder below the temp
//                                         folder; --reads: (a) and (b) only)
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Editing.h"
#include "EquipRules.h"
#include "EquipState.h"
#include "Figure.h"
#include "Loading.h"
#include "ModuleContext.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "grid/FlexGrid.h"
#include "sampledb/Builder.h"
#include "sampledb/Circuits.h"
#include "settings/Store.h"
#include "toolkit/ComboBox.h"
#include "toolkit/HeadlessUi.h"

namespace {

constexpr int kHeadings = 5000;
constexpr int kCommits = 1000;
// Loadings and openings per round: a single one takes a few milliseconds,
// too short to time steadily on a machine shared with other work.
constexpr int kRepeats = 20;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

struct Raw {
    sqlite3* db = nullptr;
    sqlite3_stmt* load = nullptr;
    sqlite3_stmt* distinct = nullptr;
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* update = nullptr;
    explicit Raw(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) fail("raw: open");
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        prepare("SELECT BetriebsmittelID, PrüfungID, Zeile, Spalte, Inhalt FROM \"0100_Betriebsmittel\" "
                "WHERE PrüfungID = ?",
                &load);
        prepare("SELECT DISTINCT Inhalt FROM \"0100_Betriebsmittel\" WHERE Zeile = 0", &distinct);
        prepare("SELECT BetriebsmittelID FROM \"0100_Betriebsmittel\" WHERE PrüfungID = ? AND Zeile = ? AND "
                "Spalte = ?",
                &find);
        prepare("UPDATE \"0100_Betriebsmittel\" SET Inhalt = ? WHERE BetriebsmittelID = ?", &update);
    }
    ~Raw() {
        for (sqlite3_stmt* s : {load, distinct, find, update}) sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void prepare(const char* sql, sqlite3_stmt** st) {
        if (sqlite3_prepare_v2(db, sql, -1, st, nullptr) != SQLITE_OK) fail(std::string("raw: ") + sqlite3_errmsg(db));
    }
    static std::string text(sqlite3_stmt* st, int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
};

} // namespace

int main(int argc, char** argv) {
    bool readsOnly = false;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_equipgrid";
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--reads")
            readsOnly = true;
        else
            dir = argv[i];
    }
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string backPath = (dir / "Daten.mdb").string(), frontPath = (dir / "Pruefung.mde").string();

    const rt::Regional regional = rt::Regional::german();
    std::int32_t test = 0;
    {
        engine::Engine builder(regional);
        const auto replica = sampledb::sampleReplica();
        auto back = sampledb::createBackend(builder.defaultWorkspace(), backPath, replica);
        sampledb::createFrontend(builder.defaultWorkspace(), frontPath, backPath, replica);
        sampledb::CircuitWriter w(*back, replica);
        const auto anlage = w.addInstallation(w.addCustomer("Bench", "Weg 1", "12345", "Ort"), "Anlage");
        test = w.addTest(anlage, 2026, 1, 1, "Prüfer");
        std::vector<sampledb::CircuitWriter::Cell> cells;
        for (int r = 0; r < equipgrid::kRows; ++r)
            for (int c = 0; c < equipgrid::kCols; ++c)
                if (r || c) cells.push_back({r, c, "Zelle " + std::to_string(r) + "/" + std::to_string(c)});
        w.addEquipment(test, cells);
        // 5,000 distinct column headings over 100 further tests.
        for (int t = 0; t < kHeadings / 50; ++t) {
            std::vector<sampledb::CircuitWriter::Cell> headings;
            for (int c = 1; c <= 50; ++c)
                headings.push_back({0, c, "Überschrift " + std::to_string(t * 50 + c)});
            w.addEquipment(w.addTest(anlage, 2026, 1, 2, "Prüfer"), headings);
        }
    }

    engine::Engine engine(regional);
    auto front = engine.defaultWorkspace().openDatabase(frontPath);
    tk::HeadlessUi ui;
    settings::Store store(dir / "settings");
    equipgrid::EquipState state;
    state.db = front;
    equipgrid::ModuleContext ctx{state, ui, store, regional};
    Raw raw(backPath);

    grid::FlexGrid fg("GridBetrieb");
    fg.setCols(equipgrid::kCols);
    fg.setRows(equipgrid::kRows);
    fg.setColWidth(0, equipgrid::kHeadingWidth);
    for (int c = 1; c < equipgrid::kCols; ++c) fg.setColWidth(c, equipgrid::kColWidth);
    fg.move(0, 0, 12000, 6000);
    tk::ComboBox combo("ComboEdit");

    std::printf("bench_equipgrid in %s\n", dir.string().c_str());

    // (a) loading
    std::size_t rawCells = 0;
    bench::figure(
        "(a) loading 49 x 59 cells, 20 times", "raw SELECT", "",
        [&] {
            for (int k = 0; k < kRepeats; ++k)
                equipgrid::BetriebsmittelLaden(front.get(), rt::Variant(test), fg, regional);
        },
        [&] {
            for (int k = 0; k < kRepeats; ++k) {
                std::vector<std::string> rows;
                sqlite3_bind_int(raw.load, 1, test);
                while (sqlite3_step(raw.load) == SQLITE_ROW)
                    for (int i = 0; i < 5; ++i) rows.push_back(Raw::text(raw.load, i));
                sqlite3_reset(raw.load);
                rawCells = rows.size() / 5;
            }
        });
    if (fg.textMatrix(48, 58) != "Zelle 48/58" || rawCells != static_cast<std::size_t>(49 * 59 - 1))
        fail("(a): the sides read different cells");

    // (b) the heading editor's list
    std::size_t rawHeadings = 0;
    fg.setRow(0);
    fg.setCol(1);
    bench::figure(
        "(b) combo editor over 5,000 headings, 20 times", "raw SELECT DISTINCT", "(target < 2)",
        [&] {
            for (int k = 0; k < kRepeats; ++k) equipgrid::KopfzelleBearbeiten(fg, combo, 32, front.get());
        },
        [&] {
            for (int k = 0; k < kRepeats; ++k) {
                std::vector<std::string> items;
                while (sqlite3_step(raw.distinct) == SQLITE_ROW) items.push_back(Raw::text(raw.distinct, 0));
                sqlite3_reset(raw.distinct);
                rawHeadings = items.size();
            }
        });
    if (combo.listCount() != static_cast<long>(rawHeadings) || rawHeadings < kHeadings)
        fail("(b): the lists differ");

    if (readsOnly) return 0;

    // (c) commits
    int round = 0;
    bench::figure(
        "(c) 1,000 cell commits", "raw SELECT + UPDATE", "",
        [&] {
            ++round;
            for (int i = 0; i < kCommits; ++i) {
                const int r = 1 + i / 58, c = 1 + i % 58;
                fg.setTextMatrix(r, c, "L" + std::to_string(round) + "/" + std::to_string(i));
                if (!equipgrid::ZelleSpeichern(ctx, fg, rt::Variant(test), r, c)) fail("(c): a commit failed");
            }
        },
        [&] {
            for (int i = 0; i < kCommits; ++i) {
                const int r = 1 + i / 58, c = 1 + i % 58;
                sqlite3_bind_int(raw.find, 1, test);
                sqlite3_bind_int(raw.find, 2, r);
                sqlite3_bind_int(raw.find, 3, c);
                if (sqlite3_step(raw.find) != SQLITE_ROW) fail("(c): raw row missing");
                const int id = sqlite3_column_int(raw.find, 0);
                sqlite3_reset(raw.find);
                const std::string t = "R" + std::to_string(round) + "/" + std::to_string(i);
                sqlite3_bind_text(raw.update, 1, t.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(raw.update, 2, id);
                if (sqlite3_step(raw.update) != SQLITE_DONE) fail("(c): raw update");
                sqlite3_reset(raw.update);
            }
        });
    if (!ui.boxes().empty()) fail("(c): " + ui.boxes().front().prompt);
    return 0;
}
