// bench_measgrid_edit: writing edits of a circuit of 1,000 places back to the
// back-end, headless, beside plain SQLite UPDATEs of the same rows (every
// field the grid writes, as text, statement prepared once). The sides take
// turns, kRounds rounds each; printed are the medians, the ratio and the
// spread of the per-round ratios.
//   (a) typing a value and pressing Enter in the control (commit, row
//       rewrite, evaluation, reopening the box on the next cell), per edit,
//       vs one UPDATE of that row committed on its own;
//   (b) MessungenSpeichern of all 1,000 places vs 1,000 UPDATEs each
//       committed on its own, and vs the 1,000 UPDATEs in one transaction.
// Every write of both sides is durable when it returns (rollback journal,
// synchronous=FULL, one commit per row).
// Prints figures; exits 0 (not a test), 1 when a side goes wrong.
//
//   bench_measgrid_edit [FOLDER]   (default: a folder below the temp folder)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Editing.h"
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
#include "settings/Store.h"
#include "toolkit/HeadlessUi.h"
#include "toolkit/Input.h"
#include "toolkit/Keys.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;
constexpr int kPlaces = 1000;
constexpr int kEditsPerRound = 40;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

void report(const char* name, const std::vector<double>& layer, const std::vector<double>& raw, const char* target) {
    std::vector<double> q;
    for (std::size_t i = 0; i < layer.size(); ++i) q.push_back(layer[i] / raw[i]);
    std::sort(q.begin(), q.end());
    std::printf("%-40s layer %9.3f ms  raw %9.3f ms  ratio %5.2f [rounds %.2f .. %.2f]  %s\n", name, median(layer),
                median(raw), median(layer) / median(raw), q.front(), q.back(), target);
}

// The raw side: one connection, journal and sync as the engine keeps them,
// one UPDATE of every field the grid writes, prepared once.
struct Raw {
    sqlite3* db = nullptr;
    sqlite3_stmt* update = nullptr;
    std::vector<std::string> fields;
    explicit Raw(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) fail("raw: open");
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        std::string sql = "UPDATE \"0100_Messung\" SET ";
        for (const auto& c : sampledb::messungColumns()) {
            if (!measgrid::writtenFromGrid(c.name)) continue;
            if (!fields.empty()) sql += ", ";
            sql += "\"" + c.name + "\" = ?";
            fields.push_back(c.name);
        }
        sql += " WHERE MessID = ?";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &update, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db));
    }
    ~Raw() {
        sqlite3_finalize(update);
        sqlite3_close(db);
    }
    void write(std::int32_t messId, const std::string& text) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            sqlite3_bind_text(update, static_cast<int>(i + 1), text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(update, static_cast<int>(fields.size() + 1), messId);
        if (sqlite3_step(update) != SQLITE_DONE) fail(sqlite3_errmsg(db));
        sqlite3_reset(update);
    }
};

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "bench_measgrid_edit";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string back = (dir / "Daten.mdb").string(), front = (dir / "Pruefung.mde").string();

    engine::Engine eng(rt::Regional::german());
    const auto replica = sampledb::sampleReplica();
    std::int32_t circuit = 0;
    std::vector<std::int32_t> ids;
    {
        auto be = sampledb::createBackend(eng.defaultWorkspace(), back, replica);
        sampledb::createFrontend(eng.defaultWorkspace(), front, back, replica);
        sampledb::CircuitWriter w(*be, replica);
        const std::int32_t test =
            w.addTest(w.addInstallation(w.addCustomer("Bench", "Weg 1", "10000", "Stadt"), "Halle"), 2026, 1, 5, "B");
        sampledb::CircuitPlan plan;
        plan.pruefungId = test;
        plan.nummer = "F1";
        plan.device = "B16";
        plan.places = kPlaces;
        plan.profile.device = &sampledb::deviceType("B16");
        plan.profile.fillAllColumns = true;
        auto made = w.addCircuit(plan);
        circuit = made.stromkreisId;
        ids = made.messIds;
        w.addLimitRows(circuit);
    }
    auto frontend = eng.defaultWorkspace().openDatabase(front, engine::OpenOptions{});

    measgrid::MeasLibrary library;
    tk::HeadlessUi ui;
    settings::Store store{dir / "settings"};
    hosting::HostSite site;
    site.ui = &ui;
    site.settings = &store;
    site.ambient.regional = rt::Regional::german();
    auto control = library.create("Messungen", site);
    hosting::setProperty(*control, "trelvanDB", rt::Variant(std::shared_ptr<rt::Object>(frontend)));
    hosting::letProperty(*control, "StromkreisID", rt::Variant(circuit));
    auto& m = static_cast<measgrid::Messungen&>(*control);
    grid::FlexGrid& fg = m.fg2();
    if (fg.rows() != kPlaces + 4) fail("the circuit did not load");
    Raw raw(back);

    // (a) one edit: click on LOW of a place, type, Enter.
    std::vector<double> editLayer, editRaw;
    int place = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        for (int i = 0; i < kEditsPerRound; ++i, ++place) {
            const int r = 4 + place % kPlaces;
            fg.setTopRow(r);
            fg.setRow(r);
            fg.setCol(6);
            control->input(tk::Input::click(fg, fg.colPos(6) + 50, fg.rowPos(r) + 50));
            control->input(tk::Input::type(m.txtEdit(), "0," + std::to_string(10 + i)));
            control->input(tk::Input::key(m.txtEdit(), tk::key::Return));
            if (!m.txtEdit().visible() || fg.col() != 7) fail("the edit did not move on");
            control->input(tk::Input::key(m.txtEdit(), tk::key::Escape));
        }
        editLayer.push_back(msSince(t0) / kEditsPerRound);
        if (!ui.boxes().empty()) fail("edit: " + ui.boxes().back().prompt);
        t0 = Clock::now();
        // Other rows and values each round: SQLite skips rewriting a row
        // whose bytes did not change, which would time no write at all.
        for (int i = 0; i < kEditsPerRound; ++i)
            raw.write(ids[static_cast<std::size_t>((round * kEditsPerRound + i) % kPlaces)],
                      "0," + std::to_string(round * 100 + i));
        editRaw.push_back(msSince(t0) / kEditsPerRound);
    }

    // (b) the write-back of every row.
    std::vector<double> saveLayer, rawEach, rawOne;
    for (int round = 0; round < kRounds; ++round) {
        // Every row changes, as on the raw side (not timed).
        for (int r = 4; r < fg.rows(); ++r) fg.setTextMatrix(r, 6, "0," + std::to_string(round * 10 + r % 7));
        auto t0 = Clock::now();
        measgrid::MessungenSpeichern(rt::Variant(circuit), fg, m.txtEdit(), m.moduleContext());
        saveLayer.push_back(msSince(t0));
        if (!ui.boxes().empty()) fail("write-back: " + ui.boxes().back().prompt);
        t0 = Clock::now();
        for (std::int32_t id : ids) raw.write(id, std::to_string(round * 2 + 1));
        rawEach.push_back(msSince(t0));
        t0 = Clock::now();
        sqlite3_exec(raw.db, "BEGIN", nullptr, nullptr, nullptr);
        for (std::int32_t id : ids) raw.write(id, std::to_string(round * 2 + 2));
        sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
        rawOne.push_back(msSince(t0));
    }

    std::printf("circuit of %d places, %d rounds (sides interleaved); medians\n", kPlaces, kRounds);
    report("(a) type + Enter, per edit", editLayer, editRaw, "vs one UPDATE committed alone");
    report("(b) write-back of 1,000 rows", saveLayer, rawEach, "target <= 5x (1,000 UPDATEs, each committed)");
    report("(b) write-back of 1,000 rows", saveLayer, rawOne, "vs 1,000 UPDATEs in one transaction");
    return 0;
}
