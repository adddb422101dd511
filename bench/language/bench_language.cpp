// bench_language: the language switch of the measurement control.
//
// Layer: a Messungen control (no circuit) set to "English" and back to
// "Deutsch (&Deutschland)": each switch binds objSpra to Language.MDB (the
// trial open, DatenbankZuweisen, the language check through Suchen),
// rebuilds the 43 catalog columns and translates the 19 captions.
// Baseline: the lookups of the same terms (every heading and caption term
// the control looks up, in the same order) through one prepared
// "SELECT <language> FROM Sprache WHERE TextID = ?" on an open SQLite
// connection, once in English and once in German.
// Both run in turns, seven rounds; medians, their ratio and the range of
// the per-round ratios are printed. Target: at most 3x.
// A second figure changes the file (another connection's commit) before
// every switch, so that no text found earlier can be reused.
//
// Usage: bench_language [folder]   (default: a new folder below /tmp)
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ColumnCatalog.h"
#include "MeasLibrary.h"
#include "services/Sprachbindung.h"
#include "services/Sprachen.h"
#include "Messungen.h"
#include "Figure.h"
#include "engine/Engine.h"
#include "grid/FlexGrid.h"
#include "hosting/HostSite.h"
#include "hosting/IControl.h"
#include "languagedb/LanguageDb.h"
#include "settings/Store.h"
#include "toolkit/HeadlessUi.h"
#include "toolkit/UserControl.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::figure;
using bench::median;
using bench::kRounds;
using bench::timed;

volatile std::size_t g_sink = 0;

// The engine declares text columns with its own case-blind collation; the
// raw connection needs one of that name to read the table and its index
// (an ASCII case-blind comparison, as cheap as such a comparison gets).
int jetNoCase(void*, int la, const void* a, int lb, const void* b) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    const int n = std::min(la, lb);
    for (int i = 0; i < n; ++i) {
        int cx = x[i], cy = y[i];
        if (cx >= 'A' && cx <= 'Z') cx += 32;
        if (cy >= 'A' && cy <= 'Z') cy += 32;
        if (cx != cy) return cx - cy;
    }
    return la - lb;
}

} // namespace

int main(int argc, char** argv) {
    std::string folder;
    if (argc > 1) {
        folder = argv[1];
        std::filesystem::create_directories(folder);
    } else {
        char tmpl[] = "/tmp/bench_language-XXXXXX";
        if (!::mkdtemp(tmpl)) return 1;
        folder = tmpl;
    }
    const std::string path = folder + "/Language.MDB";
    std::filesystem::remove(path);
    const languagedb::Terms terms = languagedb::readTermsFile(PG_LANGUAGE_TERMS);
    {
        engine::Engine eng(rt::Regional::german());
        languagedb::buildLanguageDb(eng.defaultWorkspace(), path, terms, "mavo", "bench");
    }
    std::set<std::string> keys;
    for (const auto& r : terms.rows) keys.insert(r.key);

    // The control, as a host creates it.
    measgrid::MeasLibrary library;
    tk::HeadlessUi ui;
    settings::Store store{std::filesystem::path(folder) / "settings"};
    hosting::HostSite site;
    site.ui = &ui;
    site.settings = &store;
    site.ambient.regional = rt::Regional::german();
    auto control = library.create("Messungen", site);
    hosting::letProperty(*control, "AppPath", rt::Variant(folder));
    auto& m = static_cast<measgrid::Messungen&>(*control);

    // The terms the control looks up, in its order: per catalog column the
    // group (once per group), heading, symbol and unit that are terms of the
    // table ("Reserve2" is "Reserve"), then the captions.
    std::vector<std::string> lookups;
    std::string lastGroup = "\x01";
    auto add = [&](std::string t) {
        if (t.size() == 8 && t.rfind("Reserve", 0) == 0) t = "Reserve";
        if (keys.count(t)) lookups.push_back(t);
    };
    for (int c = 1; c <= 43; ++c) {
        const std::string g = m.fg2().textMatrix(0, c);
        if (g != lastGroup) add(g);
        lastGroup = g;
        for (int r = 1; r < 4; ++r) add(m.fg2().textMatrix(r, c));
    }
    for (tk::Control* c : m.userControl()->controls()) {
        std::string t = c->caption();
        if (t.size() > 3 && t.compare(t.size() - 3, 3, "...") == 0) t.resize(t.size() - 3);
        if (c->kind() != "TextBox" && c->kind() != "FlexGrid") lookups.push_back(t);
    }
    std::printf("language switch: %zu lookups per switch (%zu catalog columns, %zu captions)\n", lookups.size(),
                std::size_t(43), m.userControl()->controls().size() - 2);

    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
    sqlite3_create_collation(raw, "JETNOCASE", SQLITE_UTF8, nullptr, jetNoCase);
    sqlite3_stmt* english = nullptr;
    sqlite3_stmt* german = nullptr;
    sqlite3_prepare_v2(raw, "SELECT English FROM Sprache WHERE TextID = ?", -1, &english, nullptr);
    sqlite3_prepare_v2(raw, "SELECT \"Deutsch (&Deutschland)\" FROM Sprache WHERE TextID = ?", -1, &german, nullptr);
    if (!english || !german) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(raw));
        return 1;
    }
    auto rawLookups = [&](sqlite3_stmt* st) {
        for (const std::string& t : lookups) {
            sqlite3_bind_text(st, 1, t.c_str(), static_cast<int>(t.size()), SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* v = sqlite3_column_text(st, 0);
                g_sink = g_sink + (v ? std::string(reinterpret_cast<const char*>(v)).size() : 0);
            }
            sqlite3_reset(st);
        }
    };

    // Warm both paths once.
    hosting::letProperty(*control, "Sprache", rt::Variant("English"));
    hosting::letProperty(*control, "Sprache", rt::Variant("Deutsch (&Deutschland)"));
    rawLookups(english);
    if (!ui.boxes().empty()) {
        std::fprintf(stderr, "unexpected message: %s\n", ui.boxes()[0].prompt.c_str());
        return 1;
    }

    figure(
        "English and back", "raw lookups", "(target <= 3x)",
        [&] {
            hosting::letProperty(*control, "Sprache", rt::Variant("English"));
            hosting::letProperty(*control, "Sprache", rt::Variant("Deutsch (&Deutschland)"));
        },
        [&] {
            rawLookups(english);
            rawLookups(german);
        });
    if (std::getenv("PG_BENCH_PARTS")) {
        measgrid::MeasState& st = m.state();
        const rt::Regional reg = rt::Regional::german();
        auto part = [&](const char* what, auto f) {
            std::vector<double> t;
            for (int i = 0; i < kRounds; ++i) t.push_back(timed(f));
            std::printf("  %s: %.4f s\n", what, median(t));
        };
        part("SpracheEinstellen", [&] { services::SpracheEinstellen("English", st, ui, reg); });
        part("SpaltenAufbauen", [&] { measgrid::SpaltenAufbauen(m.fg2(), st.objSpra()); });
        part("BeschriftungenUebersetzen",
             [&] { services::BeschriftungenUebersetzen(m.userControl()->controls(), st.objSpra()); });
        part("89 xText", [&] {
            for (const std::string& t : lookups) g_sink = g_sink + st.objSpra().xText(t).size();
        });
    }
    // The same after every round's change of the file by another program:
    // each switch reads every term from the file again.
    int round = 0;
    auto touch = [&] {
        const std::string sql = "UPDATE Sprache SET VersionID = 'bench " + std::to_string(++round) +
                                "' WHERE TextID = 'Platz'";
        sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
    };
    {
        std::vector<double> a, b, q;
        for (int i = 0; i < kRounds; ++i) {
            touch();
            const double t1 = timed([&] { hosting::letProperty(*control, "Sprache", rt::Variant("English")); });
            touch();
            const double t2 =
                timed([&] { hosting::letProperty(*control, "Sprache", rt::Variant("Deutsch (&Deutschland)")); });
            a.push_back(t1 + t2);
            b.push_back(timed([&] {
                rawLookups(english);
                rawLookups(german);
            }));
            q.push_back(a.back() / b.back());
        }
        std::sort(q.begin(), q.end());
        std::printf("English and back, file changed before each switch: layer %.4f s, raw lookups %.4f s "
                    "(medians of %d), ratio %.2f [rounds %.2f .. %.2f]\n",
                    median(a), median(b), kRounds, median(a) / median(b), q.front(), q.back());
    }
    std::printf("check: %s / %s\n", m.fg2().textMatrix(1, 7).c_str(), m.userControl()->control("ComLöschen").caption().c_str());

    sqlite3_finalize(english);
    sqlite3_finalize(german);
    sqlite3_close(raw);
    control->terminate();
    return 0;
}
