// Figures of the engine layer, each beside a baseline of plain SQLite
// written as a careful programmer would (one open connection, statements
// prepared once), measured in the same run with the two sides taking turns,
// kRounds rounds each; printed are the medians, their ratio and the spread
// of the per-round ratios:
//   (a) reading every value of a 10,000 x 50 text dynaset vs the same SELECT
//       stepped through the SQLite API;
//   (b) FindFirst "MessID = n" for every n of a 1,000-row dynaset vs a
//       prepared SELECT over an index on MessID;
//   (c) 1,000 Edit/Update of one row vs 1,000 runs of a prepared UPDATE;
//   (d) opening and reading a recordset over a 10-row table 10,000 times vs
//       stepping one prepared SELECT 10,000 times;
//   (e) ORDER BY Name of 10,000 names (a fifth with umlauts) under the
//       dialect's collation (ICU, JETNOCASE) vs SQLite's NOCASE, both on the
//       raw connection, and (f) the same through the layer (a snapshot) vs
//       the NOCASE SELECT.
// Usage: bench_engine [--read-only-figure] [folder]   (default: a new folder below /tmp)
// --read-only-figure measures (a) alone (for profiling).
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Figure.h"
#include "engine/Engine.h"
#include "engine/Recordset.h"
#include "sql/Collation.h"

namespace {


using bench::figure;
using bench::median;
using bench::timed;

void rawExec(sqlite3* db, const std::string& sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", msg ? msg : "?");
        std::exit(1);
    }
}

volatile std::size_t g_sink = 0;

} // namespace

int main(int argc, char** argv) {
    std::string folder;
    bool onlyA = false;
    if (argc > 1 && std::string(argv[1]) == "--read-only-figure") {
        onlyA = true;
        --argc;
        ++argv;
    }
    if (argc > 1) {
        folder = argv[1];
    } else {
        char tmpl[] = "/tmp/bench_engine-XXXXXX";
        if (!::mkdtemp(tmpl)) return 1;
        folder = tmpl;
    }
    const std::string path = folder + "/bench.mdb";
    ::unlink(path.c_str());

    engine::Engine eng(rt::Regional::english());
    auto db = eng.defaultWorkspace().createDatabase(path);
    const int kRows = 10000, kCols = 50;
    {
        std::string ddl = "CREATE TABLE Wide (";
        for (int c = 0; c < kCols; ++c) ddl += (c ? ", F" : "F") + std::to_string(c) + " TEXT(50)";
        db->execute(ddl + ")");
        db->execute("CREATE TABLE Mess (MessID LONG, Wert TEXT(20))");
        db->execute("CREATE TABLE Zaehler (ID LONG, LastID LONG)");
        db->execute("INSERT INTO Zaehler (ID, LastID) VALUES (1, 0)");
    }
    // Filling through a second, raw connection (fast bulk insert).
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    sqlite3_busy_timeout(raw, 5000);
    {
        rawExec(raw, "BEGIN");
        std::string ins = "INSERT INTO Wide (";
        for (int c = 0; c < kCols; ++c) ins += (c ? ", F" : "F") + std::to_string(c);
        ins += ") VALUES (";
        for (int c = 0; c < kCols; ++c) ins += c ? ", ?" : "?";
        ins += ")";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, ins.c_str(), -1, &st, nullptr);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                std::string v = "Wert " + std::to_string(r) + "/" + std::to_string(c);
                sqlite3_bind_text(st, c + 1, v.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        for (int n = 1; n <= 1000; ++n)
            rawExec(raw, "INSERT INTO Mess (MessID, Wert) VALUES (" + std::to_string(n) + ", 'x')");
        rawExec(raw, "COMMIT");
    }

    rawExec(raw, "CREATE TABLE Ten (ID INTEGER PRIMARY KEY, Name TEXT, Wert TEXT, Nr INTEGER)");
    for (int n = 1; n <= 10; ++n)
        rawExec(raw, "INSERT INTO Ten (Name, Wert, Nr) VALUES ('Name " + std::to_string(n) + "', 'W', " +
                         std::to_string(n) + ")");
    rawExec(raw, "CREATE INDEX MessRaw ON Mess (MessID)");   // the baseline's own index

    std::printf("engine layer benchmark (%s)\n", path.c_str());
    // (a) reading a wide dynaset.
    auto readLayer = [&] {
        auto rs = db->openRecordset("SELECT * FROM Wide");
        std::size_t n = 0;
        auto& f = rs->fields();
        const int count = f.count();
        while (!rs->eof()) {
            for (int c = 0; c < count; ++c) n += f[c].value().stringValue().size();
            rs->moveNext();
        }
        g_sink = g_sink + n;
    };
    sqlite3_stmt* wide = nullptr;
    sqlite3_prepare_v2(raw, "SELECT * FROM Wide", -1, &wide, nullptr);
    auto readRaw = [&] {
        std::size_t n = 0;
        while (sqlite3_step(wide) == SQLITE_ROW) {
            for (int c = 0; c < kCols; ++c) {
                std::string v(reinterpret_cast<const char*>(sqlite3_column_text(wide, c)),
                              std::size_t(sqlite3_column_bytes(wide, c)));
                n += v.size();
            }
        }
        sqlite3_reset(wide);
        g_sink = g_sink + n;
    };
    figure("(a) read 10,000 x 50 text dynaset", "raw SQLite", "(target <= 3)", readLayer, readRaw);
    sqlite3_finalize(wide);
    if (onlyA) {
        sqlite3_close(raw);
        return 0;
    }

    // (b) FindFirst over 1,000 rows.
    auto mess = db->openRecordset("SELECT * FROM Mess");
    sqlite3_stmt* lookup = nullptr;
    sqlite3_prepare_v2(raw, "SELECT rowid, MessID, Wert FROM Mess WHERE MessID = ?1", -1, &lookup, nullptr);
    figure("(b) 1,000 x FindFirst \"MessID = n\" over 1,000 rows", "prepared indexed SELECT", "",
           [&] {
               for (int n = 1; n <= 1000; ++n) {
                   mess->findFirst("MessID = " + std::to_string(n));
                   if (mess->noMatch()) std::exit(2);
               }
           },
           [&] {
               std::size_t hits = 0;
               for (int n = 1; n <= 1000; ++n) {
                   sqlite3_bind_int(lookup, 1, n);
                   if (sqlite3_step(lookup) == SQLITE_ROW) hits += std::size_t(sqlite3_column_int64(lookup, 0));
                   sqlite3_reset(lookup);
               }
               g_sink = g_sink + hits;
           });
    sqlite3_finalize(lookup);

    // (c) Edit/Update of one row; both sides commit every change (fsync).
    const int kEdits = 200;
    auto counter = db->openRecordset("SELECT * FROM Zaehler WHERE ID = 1");
    sqlite3_stmt* bump = nullptr;
    sqlite3_prepare_v2(raw, "UPDATE Zaehler SET LastID = LastID + 1 WHERE ID = 1", -1, &bump, nullptr);
    figure("(c) 200 x Edit/Update of one row", "prepared UPDATE", "",
           [&] {
               for (int i = 0; i < kEdits; ++i) {
                   counter->edit();
                   counter->field("LastID") = counter->value("LastID").longValue() + 1;
                   counter->update();
               }
           },
           [&] {
               for (int i = 0; i < kEdits; ++i) {
                   sqlite3_step(bump);
                   sqlite3_reset(bump);
               }
           });
    sqlite3_finalize(bump);

    // (d) many small recordsets.
    const int kOpens = 10000;
    sqlite3_stmt* ten = nullptr;
    sqlite3_prepare_v2(raw, "SELECT ID, Name, Wert, Nr FROM Ten", -1, &ten, nullptr);
    figure("(d) 10,000 x open and read a 10-row table", "prepare-once/step", "(target <= 3)",
           [&] {
               std::size_t n = 0;
               for (int i = 0; i < kOpens; ++i) {
                   auto rs = db->openRecordset("SELECT * FROM Ten");
                   auto& f = rs->fields();
                   while (!rs->eof()) {
                       n += f[1].value().stringValue().size() + std::size_t(f[3].value().longValue());
                       rs->moveNext();
                   }
               }
               g_sink = g_sink + n;
           },
           [&] {
               std::size_t n = 0;
               for (int i = 0; i < kOpens; ++i) {
                   while (sqlite3_step(ten) == SQLITE_ROW) {
                       std::string name(reinterpret_cast<const char*>(sqlite3_column_text(ten, 1)),
                                        std::size_t(sqlite3_column_bytes(ten, 1)));
                       n += name.size() + std::size_t(sqlite3_column_int(ten, 3));
                   }
                   sqlite3_reset(ten);
               }
               g_sink = g_sink + n;
           });
    sqlite3_finalize(ten);

    // (e), (f) ORDER BY under the collation against NOCASE.
    {
        const char* first[] = {"Müller", "Meyer", "Öztürk", "Schulz", "Ärzte", "Becker", "Wagner", "Übel",
                               "Hoffmann", "Schäfer", "Koch", "Richter", "Klein", "Wolf", "Schröder"};
        rawExec(raw, "CREATE TABLE Namen (Name TEXT(50))");
        rawExec(raw, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO Namen (Name) VALUES (?)", -1, &st, nullptr);
        unsigned seed = 12345;
        for (int r = 0; r < kRows; ++r) {
            seed = seed * 1103515245u + 12345u;
            std::string v = std::string(first[(seed >> 8) % std::size(first)]) + " " + std::to_string(seed % 100000);
            if ((seed >> 4) % 2) v[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(v[0])));
            sqlite3_bind_text(st, 1, v.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        rawExec(raw, "COMMIT");
    }
    engine::sql::registerCollation(raw);
    sqlite3_stmt* byIcu = nullptr;
    sqlite3_stmt* byNocase = nullptr;
    sqlite3_prepare_v2(raw, "SELECT Name FROM Namen ORDER BY Name COLLATE JETNOCASE", -1, &byIcu, nullptr);
    sqlite3_prepare_v2(raw, "SELECT Name FROM Namen ORDER BY Name COLLATE NOCASE", -1, &byNocase, nullptr);
    auto sortRaw = [&](sqlite3_stmt* st) {
        std::size_t n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) n += std::size_t(sqlite3_column_bytes(st, 0));
        sqlite3_reset(st);
        g_sink = g_sink + n;
    };
    figure("(e) ORDER BY Name of 10,000 rows, JETNOCASE", "NOCASE", "(target <= 3)", [&] { sortRaw(byIcu); },
           [&] { sortRaw(byNocase); });
    figure("(f) the same through the layer (snapshot)", "NOCASE SELECT", "",
           [&] {
               auto rs = db->openRecordset("SELECT Name FROM Namen ORDER BY Name", engine::RecordsetType::Snapshot);
               std::size_t n = 0;
               for (; !rs->eof(); rs->moveNext()) n += rs->value("Name").stringValue().size();
               g_sink = g_sink + n;
           },
           [&] { sortRaw(byNocase); });
    sqlite3_finalize(byIcu);
    sqlite3_finalize(byNocase);
    sqlite3_close(raw);
    return 0;
}
