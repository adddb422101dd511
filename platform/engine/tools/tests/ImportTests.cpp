// The import against the sample files of the classic format: every value
// is compared with what the reader's own export tool (mdb-export) prints.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Import.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/QueryDef.h"
#include "runtime/Error.h"

namespace fs = std::filesystem;
using namespace engine::import;

namespace {

// Built from the PG_SOURCE_DIR definition the build supplies.
fs::path samples() { return fs::path(PG_SOURCE_DIR) / ".." / "shared" / "jet-samples"; }

// Skips the test when the first sample file is absent. The do/while(0) lets the macro stand as one
// statement.
#define NEED_SAMPLES()                                                                                     \
    do {                                                                                                   \
        if (!fs::exists(samples() / "testV1997.mdb"))                                                      \
            GTEST_SKIP() << "sample files not found in " << samples() << " (shared/ beside the source tree)"; \
    } while (0)

// A per-test directory under PG_TEST_TMP, or /tmp when that is unset, emptied on each call so
// files from earlier runs do not count.
fs::path scratch(const std::string& name) {
    const char* t = std::getenv("PG_TEST_TMP");
    fs::path dir = fs::path(t ? t : "/tmp") / "import" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Runs a shell command and returns everything it wrote to stdout. If popen fails, the result is
// empty. The exit status is not looked at.
std::string run(const std::string& cmd) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    char buf[65536];
    std::size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p.get())) > 0) out.append(buf, n);
    return out;
}

// Splits at every occurrence of sep and always returns at least one piece. A trailing separator
// leaves an empty last piece; for example, "a,b," split by "," gives {"a","b",""}.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + sep.size())
        out.push_back(s.substr(from, at - from));
    out.push_back(s.substr(from));
    return out;
}

// Separators no sample value holds (one holds every control character).
const std::string kField = "<|field|>", kRow = "<|row|>";

// Two upper-case hex digits per byte, high nibble first; for example, byte 0x3F gives "3F", and n
// of 0 gives "".
std::string hex(const void* p, int n) {
    static const char d[] = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<const unsigned char*>(p)[i];
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

// The rows of a target table as mdb-export writes them: fields separated by
// kField, Null as empty, Yes/No as 1/0, Currency with 4 decimals, dates ISO,
// binary as hex.
std::vector<std::vector<std::string>> targetRows(sqlite3* db, const std::string& table,
                                                 std::vector<std::string>& types) {
    // types is filled in step with the selected columns and read by the caller, so column c of
    // each row has types[c] as its declared type.
    std::vector<std::vector<std::string>> rows;
    types.clear();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + table + "\")").c_str(), -1, &st, nullptr);
    std::string cols;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // The _RowKey column has no counterpart in the reader's export and is left out of both
        // lists.
        if (name == "_RowKey") continue;
        cols += (cols.empty() ? "\"" : ", \"") + name + "\"";
        const unsigned char* t = sqlite3_column_text(st, 2);
        types.push_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(st);
    // Columns are selected in table_info order, matching the order the reader exports.
    sqlite3_prepare_v2(db, ("SELECT " + cols + " FROM \"" + table + "\"").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> r;
        for (int c = 0; c < static_cast<int>(types.size()); ++c) {
            const int kind = sqlite3_column_type(st, c);
            std::string v;
            if (kind == SQLITE_NULL) {
            } else if (types[c] == "YESNO") {
                v = sqlite3_column_int(st, c) ? "1" : "0";
            } else if (types[c] == "CURRENCY") {
                char b[64];
                // For example, a stored 12.5 gives "12.5000".
                std::snprintf(b, sizeof b, "%.4f", sqlite3_column_double(st, c));
                v = b;
            } else if (kind == SQLITE_BLOB) {
                v = hex(sqlite3_column_blob(st, c), sqlite3_column_bytes(st, c));
            } else if (kind == SQLITE_FLOAT) {
                char b[64];
                // Printed with full double precision; sameValue allows for the reader's shorter
                // output.
                std::snprintf(b, sizeof b, "%.17g", sqlite3_column_double(st, c));
                v = b;
            } else {
                // Copied with its byte length, so the text keeps every byte, control characters
                // included. Integers also take this path and come out as their decimal text.
                v.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                         static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
            }
            r.push_back(v);
        }
        rows.push_back(r);
    }
    sqlite3_finalize(st);
    return rows;
}

// Exact text first. Binary compares against the reader's hex in upper case. Doubles and singles
// allow a relative error; for example, DOUBLE "0.10000000000000001" against "0.1" differ by about
// 1e-17 ≤ 1e-12, so they match. Null against a value never matches.
bool sameValue(const std::string& type, const std::string& ours, const std::string& theirs) {
    if (ours == theirs) return true;
    if (type == "LONGBINARY") {
        std::string t = theirs;
        for (auto& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return ours == t;
    }
    if ((type == "DOUBLE" || type == "SINGLE") && !ours.empty() && !theirs.empty()) {
        // mdb-export rounds to fewer digits than a double holds.
        const double a = std::strtod(ours.c_str(), nullptr), b = std::strtod(theirs.c_str(), nullptr);
        const double tol = type == "SINGLE" ? 1e-6 : 1e-12;
        // The floor of 1.0 makes the tolerance absolute for values below 1 in magnitude.
        return std::fabs(a - b) <= tol * std::max(1.0, std::fabs(b));
    }
    return false;
}

class SampleImport : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleImport, EveryTableAndValueArrivesAsTheReaderReadsIt) {
    NEED_SAMPLES();
    const fs::path src = samples() / GetParam();
    const fs::path dir = scratch(std::string("sample-") + GetParam());
    const fs::path target = dir / "out.mdb";
    const Summary sum = importFile(src.string(), target.string());
    ASSERT_TRUE(sum.checkPassed);
    ASSERT_TRUE(fs::exists(target));

    // mdb-tables -1 prints one name per line; the empty piece after the last newline is skipped
    // below.
    const auto names = split(run("mdb-tables -1 '" + src.string() + "'"), "\n");
    std::size_t expectedTables = 0;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    for (const auto& name : names) {
        if (name.empty()) continue;
        ++expectedTables;
        SCOPED_TRACE(name);
        // -H drops the header line and -Q the quoting. The custom separators, hex binary and ISO
        // dates give the same form that targetRows builds.
        const std::string out = run("mdb-export -H -Q -d '" + kField + "' -R '" + kRow + "' -b hex -T '%Y-%m-%d %H:%M:%S' '" +
                                    src.string() + "' '" + name + "'");
        auto lines = split(out, kRow);
        // The reader ends the last row with a separator too, which leaves one empty piece.
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        std::vector<std::string> types;
        const auto rows = targetRows(db, name, types);
        ASSERT_EQ(rows.size(), lines.size());
        ASSERT_FALSE(types.empty());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto fields = split(lines[r], kField);
            ASSERT_EQ(fields.size(), types.size()) << "row " << r;
            for (std::size_t c = 0; c < types.size(); ++c)
                EXPECT_TRUE(sameValue(types[c], rows[r][c], fields[c]))
                    << "row " << r << " column " << c << " (" << types[c] << "): ours '" << rows[r][c] << "', reader '"
                    << fields[c] << "'";
        }
    }
    sqlite3_close(db);
    // The summary must account for exactly the tables the reader lists.
    EXPECT_EQ(sum.tables.size(), expectedTables);
}

// Each instance is named after its file up to the first dot, for example "testV1997".
INSTANTIATE_TEST_SUITE_P(Samples, SampleImport,
                         ::testing::Values("testV1997.mdb", "testV2003.mdb", "queryTestV1997.mdb", "queryTestV2000.mdb",
                                           "overflowTestV2000.mdb", "testUnicodeCompV2003.mdb", "test2V2003.mdb",
                                           "indexTestV2003.mdb"),
                         [](const auto& info) {
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

// The first word of a stored text after its PARAMETERS clause.
std::string leadingWord(std::string sql) {
    const auto semi = sql.find(';');
    if (sql.rfind("PARAMETERS", 0) == 0 && semi != std::string::npos) sql = sql.substr(semi + 1);
    const auto b = sql.find_first_not_of(" \r\n\t");
    const auto e = sql.find_first_of(" \r\n\t(", b);
    return sql.substr(b, e - b);
}

class QueryImport : public ::testing::TestWithParam<const char*> {};

TEST_P(QueryImport, EveryQueryIsStoredWithItsKindOrReported) {
    NEED_SAMPLES();
    const fs::path dir = scratch(std::string("queries-") + GetParam());
    const Summary sum = importFile((samples() / GetParam()).string(), (dir / "q.mdb").string());
    // Every query the file holds is accounted for.
    const auto listed = split(run("mdb-queries -L '" + (samples() / GetParam()).string() + "'"), " ");
    std::size_t queries = 0;
    for (const auto& q : listed)
        if (!q.empty() && q != "\n") ++queries;
    // Each query must be either stored or reported, and each report must give a reason.
    EXPECT_EQ(sum.queries.size() + sum.queriesReported.size(), queries);
    for (const auto& r : sum.queriesReported) EXPECT_FALSE(r.reason.empty()) << r.name;

    engine::Engine eng;
    auto db = eng.defaultWorkspace().openDatabase((dir / "q.mdb").string());
    // Keys are the query names of the query samples; values are the first word expected in the
    // stored text. A stored query whose name is missing here fails the test.
    const std::map<std::string, std::string> kind = {
        {"SelectQuery", "SELECT"}, {"UpdateQuery", "UPDATE"}, {"AppendQuery", "INSERT"}, {"DeleteQuery", "DELETE"},
        {"MakeTableQuery", "SELECT"}, {"DataDefinitionQuery", "CREATE"}};
    for (const auto& name : sum.queries) {
        SCOPED_TRACE(name);
        const std::string sql = db->queryDef(name)->sql();
        ASSERT_TRUE(kind.count(name)) << sql;
        EXPECT_EQ(leadingWord(sql), kind.at(name)) << sql;
    }
    // What each kind of the samples comes to.
    auto reported = [&](const std::string& n) {
        for (const auto& r : sum.queriesReported)
            if (r.name == n) return true;
        return false;
    };
    // Pass-through: no dialect; crosstab and make-table: kinds the dialect
    // lacks; the update and the union name tables that are not among their
    // inputs, which the engine refuses as the classic one does.
    for (const char* n : {"PassthroughQuery", "CrosstabQuery", "MakeTableQuery", "UpdateQuery", "UnionQuery"})
        EXPECT_TRUE(reported(n)) << n;
    for (const char* n : {"SelectQuery", "AppendQuery", "DeleteQuery", "DataDefinitionQuery"})
        EXPECT_FALSE(reported(n)) << n;
}

INSTANTIATE_TEST_SUITE_P(Samples, QueryImport, ::testing::Values("queryTestV1997.mdb", "queryTestV2000.mdb"),
                         [](const auto& info) {
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

// Each refused input must raise its own error number and leave no "out…" or ".pgimport…" file in
// the directory.
TEST(ImportTest, RefusedFilesLeaveNothingBehind) {
    NEED_SAMPLES();
    const fs::path dir = scratch("refused");
    const auto whole = fs::file_size(samples() / "testV2003.mdb");
    // Writes the first bytes of testV2003.mdb to a new file.
    auto copyPart = [&](const fs::path& to, std::uintmax_t bytes) {
        std::ifstream in(samples() / "testV2003.mdb", std::ios::binary);
        std::string data(bytes, '\0');
        in.read(data.data(), static_cast<std::streamsize>(bytes));
        std::ofstream(to, std::ios::binary) << data;
    };
    std::ofstream(dir / "text.mdb") << "Kunde;Ort\nMüller;Köln\n";
    copyPart(dir / "half.mdb", whole / 2 + 100);    // cut inside a page
    copyPart(dir / "pages.mdb", whole / 2);         // cut at a page boundary, rows lost
    struct Case { const char* file; int number; };
    for (const Case& c : {Case{"text.mdb", 3343}, Case{"half.mdb", 3049}, Case{"pages.mdb", 3049},
                          Case{"missing.mdb", 3024}}) {
        SCOPED_TRACE(c.file);
        try {
            importFile((dir / c.file).string(), (dir / "out.mdb").string());
            ADD_FAILURE() << "imported";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), c.number) << e.description();
        }
        std::size_t left = 0;
        for (const auto& f : fs::directory_iterator(dir)) {
            const std::string n = f.path().filename().string();
            // Counts the target and any file starting with ".pgimport" left behind by the import.
            left += n.rfind("out", 0) == 0 || n.rfind(".pgimport", 0) == 0;
        }
        EXPECT_EQ(left, 0u);
    }
    // An existing target is never overwritten.
    std::ofstream(dir / "exists.mdb") << "x";
    try {
        importFile((samples() / "testV1997.mdb").string(), (dir / "exists.mdb").string());
        ADD_FAILURE() << "overwrote";
    } catch (const rt::Error& e) {
        // The existing target must produce error 3204 instead of being replaced.
        EXPECT_EQ(e.number(), 3204);
    }
}

} // namespace
