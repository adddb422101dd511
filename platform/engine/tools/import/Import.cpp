/*
 * Converts a Jet 3 or Jet 4 database file, read through libmdb, into a new database of the engine,
 * and returns a Summary of what was carried over. importFile first checks the header and the file
 * size, then has a forked child read every table, so that a crash inside the reader marks the file
 * as damaged instead of ending this process. It then creates tables and indexes through the
 * engine's dialect, copies rows straight into SQLite in one transaction, and recreates stored
 * queries and linked tables through the engine. Finally it reads each table a second time and
 * compares it with the target using an order-independent checksum. All of this is written to a
 * temporary file beside the target; the file is renamed onto the target only when the check
 * passes, and TempFile removes it on every other path.
 */
#include "Import.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cerrno>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

extern "C" {
#include <mdbtools.h>
}

#include "QueryRebuild.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/QueryDef.h"
#include "engine/Recordset.h"
#include "runtime/Error.h"

namespace engine::import {

namespace {

// kDamagedText has exactly one "|", and damaged() puts the path there.
constexpr int kDamaged = 3049;
constexpr const char* kDamagedText =
    "Cannot open database '|'. It may not be a database that your application recognizes, or the file may be corrupt.";

// Builds the 3049 error for a file the import refuses, with the reason in parentheses:
// damaged("a.mdb", "x") reads "Cannot open database 'a.mdb'. ... corrupt. (x)".
rt::Error damaged(const std::string& path, const std::string& why) {
    std::string text = kDamagedText;
    text.replace(text.find('|'), 1, path);
    return rt::Error(kDamaged, text + " (" + why + ")", "engine");
}

// ---- reading the source -------------------------------------------------

// One value as it is stored in the target: SQLite's storage classes.
struct Cell {
    // Only the member that matches kind is meaningful: i for Int, d for Real, s for Text and Blob;
    // a default Cell is Null.
    enum Kind { Null, Int, Real, Text, Blob } kind = Null;
    std::int64_t i = 0;
    double d = 0;
    std::string s;   // text (UTF-8) or bytes
};

// The days-since-1899-12-30 serial as "YYYY-MM-DD HH:MM:SS" (the fraction
// counts forward from the day also before day 0), to the nearest second.
std::string isoDate(double serial) {
    // Worked example: serial 45322.5 gives day 45322, which is 19753 days after 1970-01-01, and
    // 43200 seconds, so the result is "2024-01-31 12:00:00". Serial -1.25 gives day -1 and 21600
    // seconds, so "1899-12-29 06:00:00".
    double whole = std::trunc(serial);
    long long day = static_cast<long long>(whole);
    long long secs = std::llround(std::fabs(serial - whole) * 86400.0);
    // Rounding to the second can reach a full day, e.g. 1.9999999 rounds to 86400 seconds; that is
    // carried into the day, giving day 2 at 00:00:00.
    if (secs >= 86400) {
        secs -= 86400;
        day += serial < 0 ? -1 : 1;
    }
    // Civil date from days since 1970-01-01 (1899-12-30 is day -25569).
    long long z = day - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    // Because the shifted year starts in March, January and February belong to the following civil
    // year.
    if (m <= 2) ++y;
    // Large enough for six fields even at the widest long long values.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d, secs / 3600,
                  secs / 60 % 60, secs % 60);
    return buf;
}

// Reads sizeof(T) bytes of the current page at start; memcpy avoids a misaligned access. Callers
// check the bounds first with need() in value().
template <typename T> T raw(const MdbHandle* mdb, int start) {
    T v;
    std::memcpy(&v, mdb->pg_buf + start, sizeof v);
    return v;   // the format is little-endian, as the machines this runs on
}

// A table of the source opened for reading, every column bound.
class SourceTable {
public:
    // Loads the definition, columns and indexes, then binds each column to its own buffer of
    // bind_size bytes, with its length in lens_. libmdb numbers columns from 1, hence c + 1. The
    // buffers are separate heap arrays, so their addresses stay fixed while the vector holds them.
    SourceTable(MdbHandle* mdb, MdbCatalogEntry* entry) : mdb_(mdb) {
        table_ = mdb_read_table(entry);
        if (!table_) throw damaged(entry->object_name, "table definition unreadable");
        mdb_read_columns(table_);
        mdb_read_indices(table_);
        const std::size_t n = table_->num_cols;
        buffers_.resize(n);
        lens_.assign(n, 0);
        for (std::size_t c = 0; c < n; ++c) {
            buffers_[c].reset(new char[mdb->bind_size]);
            mdb_bind_column(table_, static_cast<int>(c + 1), buffers_[c].get(), &lens_[c]);
        }
    }
    ~SourceTable() {
        if (table_) mdb_free_tabledef(table_);
    }
    // Copying would free the libmdb table definition twice and share the bound buffers.
    SourceTable(const SourceTable&) = delete;
    SourceTable& operator=(const SourceTable&) = delete;

    MdbTableDef* def() const { return table_; }
    MdbColumn* column(std::size_t c) const { return static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, c)); }
    std::size_t columns() const { return table_->num_cols; }

    // rewind must come before the first next; each next refills the bound buffers and each
    // column's cur_value_start and cur_value_len for the new row.
    void rewind() { mdb_rewind_table(table_); }
    bool next() { return mdb_fetch_row(table_) != 0; }

    // Decodes column c of the row last fetched by next(). Booleans come from the bound text.
    // Fixed-width numbers, dates and binary values are read straight from the page at the column's
    // offset. Numeric, text, memo and replication ids come from the bound buffer. OLE values are
    // read in full by libmdb.
    Cell value(std::size_t c) const {
        MdbColumn* col = column(c);
        Cell v;
        if (col->col_type == MDB_BOOL) {
            v.kind = Cell::Int;
            // A yes/no column is never Null here: bound "1" becomes -1, and anything else, or no
            // bound text, becomes 0.
            v.i = (lens_[c] > 0 && buffers_[c][0] == '1') ? -1 : 0;
            return v;
        }
        // A zero or negative bound length means Null for this row. OLE is left to its own case,
        // which checks the length again.
        if (lens_[c] <= 0 && col->col_type != MDB_OLE) return v;
        const int start = col->cur_value_start;
        const int len = col->cur_value_len;
        // The value must have at least the given number of bytes and lie inside one page of
        // pg_size bytes; otherwise the file counts as damaged rather than being read past the
        // page.
        auto need = [&](int bytes) {
            if (len < bytes || start < 0 || start + bytes > static_cast<int>(mdb_->fmt->pg_size))
                throw damaged(table_->name, std::string("bad value in column ") + col->name);
        };
        switch (col->col_type) {
        case MDB_BYTE: need(1); v.kind = Cell::Int; v.i = raw<std::uint8_t>(mdb_, start); break;
        case MDB_INT: need(2); v.kind = Cell::Int; v.i = raw<std::int16_t>(mdb_, start); break;
        case MDB_LONGINT: need(4); v.kind = Cell::Int; v.i = raw<std::int32_t>(mdb_, start); break;
        case MDB_MONEY:
            // Scaled by 10,000: the REAL nearest to the 4-decimal value.
            need(8); v.kind = Cell::Real; v.d = static_cast<double>(raw<std::int64_t>(mdb_, start)) / 10000.0;
            break;
        case MDB_FLOAT: {
            need(4);
            // The float's shortest decimal, as the engine keeps a Single.
            char buf[32];
            // to_chars gives the shortest decimal that reads back as the same float, and strtod
            // turns it into the nearest double: 0.1f becomes 0.1, not 0.100000001490116.
            auto r = std::to_chars(buf, buf + sizeof buf, raw<float>(mdb_, start));
            v.kind = Cell::Real;
            v.d = std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
            break;
        }
        case MDB_DOUBLE: need(8); v.kind = Cell::Real; v.d = raw<double>(mdb_, start); break;
        // Dates are stored as ISO text, converted by isoDate.
        case MDB_DATETIME: need(8); v.kind = Cell::Text; v.s = isoDate(raw<double>(mdb_, start)); break;
        case MDB_BINARY:
            v.kind = Cell::Blob;
            if (start < 0 || start + len > static_cast<int>(mdb_->fmt->pg_size)) throw damaged(table_->name, "bad binary value");
            v.s.assign(reinterpret_cast<const char*>(mdb_->pg_buf) + start, static_cast<std::size_t>(len));
            break;
        case MDB_OLE: {
            if (lens_[c] <= 0) return v;
            std::size_t size = 0;
            // The OLE value is read whole by libmdb into memory released with free. A null result
            // leaves an empty blob rather than Null.
            void* data = mdb_ole_read_full(mdb_, col, &size);
            v.kind = Cell::Blob;
            if (data) {
                v.s.assign(static_cast<const char*>(data), size);
                std::free(data);
            }
            break;
        }
        case MDB_NUMERIC:
            v.kind = Cell::Real;
            v.d = std::strtod(buffers_[c].get(), nullptr);
            break;
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID:
            // When the bound length reaches bind_size - 1, the text may have been cut at the
            // buffer's end; the value is refused instead of being stored short.
            if (static_cast<std::size_t>(lens_[c]) >= mdb_->bind_size - 1)
                throw damaged(table_->name, std::string("value of column ") + col->name + " longer than the reader's buffer");
            v.kind = Cell::Text;
            v.s.assign(buffers_[c].get(), static_cast<std::size_t>(lens_[c]));
            break;
        default:
            throw rt::Error(err::NotADatabase, std::string("Column ") + col->name + " of table " + table_->name +
                                                   " has a type this import does not know (" +
                                                   std::to_string(col->col_type) + ").", "engine");
        }
        return v;
    }

private:
    MdbHandle* mdb_;
    MdbTableDef* table_ = nullptr;
    std::vector<std::unique_ptr<char[]>> buffers_;
    std::vector<int> lens_;
};

// Owns the libmdb handle and closes it on every path out of importFile.
struct Mdb {
    MdbHandle* h = nullptr;
    ~Mdb() {
        if (h) mdb_close(h);
    }
};

// Refuses what libmdb should not be handed: no file of the format, an
// unsupported version, a file cut short.
void checkHeader(const std::string& path, std::string& format) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw err::make(err::FileNotFound, path);
    unsigned char head[0x20] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    static const char magic[] = "\x00\x01\x00\x00Standard Jet DB";
    static const char ace[] = "\x00\x01\x00\x00Standard ACE DB";
    // got >= 0x15 also makes sure byte 0x14, the version, was actually read.
    if (got < 0x15 || std::memcmp(head, magic, 19) != 0) {
        if (got >= 0x15 && std::memcmp(head, ace, 19) == 0)
            throw rt::Error(err::NotADatabase, "Unrecognized database format '" + path +
                                                   "'. Files of the 2007 and later format (ACE) are not supported; "
                                                   "save the file in the 2002-2003 format first.", "engine");
        throw err::make(err::NotADatabase, path);
    }
    const unsigned version = head[0x14];
    if (version > 1)
        throw rt::Error(err::NotADatabase, "Unrecognized database format '" + path + "'. Version " +
                                               std::to_string(version) + " of the format is not supported (Jet 3 and Jet 4 are).",
                        "engine");
    format = version == 0 ? "Jet 3" : "Jet 4";
    const std::uintmax_t pageSize = version == 0 ? 2048 : 4096;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw err::make(err::FileNotFound, path);
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size < 2 * pageSize || size % pageSize != 0)
        throw damaged(path, "its size is not a whole number of pages");
}

// ---- writing the target -------------------------------------------------

struct ColumnPlan {
    std::string name;
    std::string ddl;   // the dialect type
};

// Maps a source column to the dialect's type name, and sets counter for an autonumber long column.
// Jet 4 stores text sizes in bytes at two per character, so col_size 100 becomes TEXT(50). Lengths
// are clamped to 1..255. Unknown types give an empty string, which the caller turns into an error.
std::string typeOf(MdbHandle* mdb, MdbColumn* col, bool& counter) {
    counter = false;
    switch (col->col_type) {
    case MDB_BOOL: return "YESNO";
    case MDB_BYTE: return "BYTE";
    case MDB_INT: return "SHORT";
    case MDB_LONGINT:
        if (col->is_long_auto) {
            counter = true;
            return "COUNTER";
        }
        return "LONG";
    case MDB_MONEY: return "CURRENCY";
    case MDB_FLOAT: return "SINGLE";
    case MDB_DOUBLE: return "DOUBLE";
    case MDB_NUMERIC: return "DOUBLE";
    case MDB_DATETIME: return "DATETIME";
    case MDB_BINARY:
    case MDB_OLE: return "LONGBINARY";
    case MDB_MEMO: return "MEMO";
    case MDB_REPID: return "TEXT(38)";
    case MDB_TEXT: {
        int chars = mdb->f->jet_version == MDB_VER_JET3 ? col->col_size : col->col_size / 2;
        if (chars < 1) chars = 1;
        if (chars > 255) chars = 255;
        return "TEXT(" + std::to_string(chars) + ")";
    }
    default: return {};
    }
}

// Quotes a name for SQLite by doubling embedded double quotes: a"b becomes "a""b".
std::string sqliteIdent(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Order-independent checksum of a table's rows: the sum of a hash per row.
struct Checksum {
    std::uint64_t sum = 0;
    long rows = 0;
    static void mix(std::uint64_t& h, const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void add(const std::vector<Cell>& row) {
        std::uint64_t h = 14695981039346656037ull;
        for (const Cell& c : row) {
            // Numbers by value: SQLite keeps an integral REAL of a NUMERIC column as an INTEGER.
            char tag = static_cast<char>(c.kind);
            // Int and Real share the tag 'n' and are hashed as a double, so 2 stored as INTEGER
            // and 2.0 read as REAL hash alike.
            if (c.kind == Cell::Int || c.kind == Cell::Real) {
                double d = c.kind == Cell::Int ? static_cast<double>(c.i) : c.d;
                tag = 'n';
                mix(h, &tag, 1);
                mix(h, &d, sizeof d);
            } else {
                mix(h, &tag, 1);
                // The length prefix keeps rows such as ("ab", "c") and ("a", "bc") apart. Null
                // falls in this branch with its own tag and length 0.
                const std::uint64_t n = c.s.size();
                mix(h, &n, sizeof n);
                mix(h, c.s.data(), c.s.size());
            }
        }
        sum += h;
        ++rows;
    }
    bool operator==(const Checksum& o) const { return sum == o.sum && rows == o.rows; }
};

struct Sqlite {
    sqlite3* db = nullptr;
    ~Sqlite() {
        if (db) sqlite3_close(db);
    }
    // Any failure is raised as a disk error carrying SQLite's message, after the message buffer is
    // freed.
    void exec(const std::string& sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
            std::string m = msg ? msg : "";
            sqlite3_free(msg);
            throw rt::Error(err::DiskIo, "Disk or network error. (" + m + ")", "engine");
        }
    }
};

// Removes the temporary database and its rollback journal unless keep is set; keep is set only
// after the successful rename onto the target.
struct TempFile {
    std::string path;
    bool keep = false;
    ~TempFile() {
        if (!keep && !path.empty()) {
            std::remove(path.c_str());
            std::remove((path + "-journal").c_str());
        }
    }
};

// "/x/y.db" gives "/x", "/y.db" gives "/", and "y.db" gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Text as is, Int in decimal; every other kind gives an empty string.
std::string textOf(const Cell& c) { return c.kind == Cell::Text ? c.s : c.kind == Cell::Int ? std::to_string(c.i) : ""; }

// Rows of a system table by column name.
std::vector<std::map<std::string, Cell>> readSystemTable(MdbHandle* mdb, const char* name) {
    std::vector<std::map<std::string, Cell>> rows;
    MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(mdb, name);
    if (!entry) return rows;
    SourceTable t(mdb, entry);
    t.rewind();
    while (t.next()) {
        std::map<std::string, Cell> row;
        for (std::size_t c = 0; c < t.columns(); ++c) row[t.column(c)->name] = t.value(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

// libmdb trusts the page numbers it finds; a damaged file can make it read
// wild memory. So a child process reads the whole file through it first:
// the catalog and every row of every table. If it dies, the file is damaged.
void probe(const std::string& path) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return;   // no probe possible; the import itself still checks row counts
    if (pid == 0) {
        // Quiet: the reader reports what it cannot read on stderr.
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) ::dup2(devnull, 2);
        try {
        MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
        if (!mdb || !mdb_read_catalog(mdb, MDB_ANY)) ::_exit(1);
        mdb_set_bind_size(mdb, 1 << 20);
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (e->object_type != MDB_TABLE) continue;
            SourceTable t(mdb, e);
            t.rewind();
            while (t.next())
                for (std::size_t c = 0; c < t.columns(); ++c) (void)t.value(c);
        }
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw damaged(path, WIFSIGNALED(status) ? "the reader fails on its pages" : "the reader cannot read it");
}

} // namespace

// Steps in order: vet the header, refuse an existing target, probe, open the reader, build a
// temporary database, then run the four numbered phases. Any throw leaves the target untouched.
Summary importFile(const std::string& source, const std::string& target, const ProgressFn& progress) {
    auto report = [&](const char* step, const std::string& object, long done, long total) {
        if (progress) progress(Progress{step, object, done, total});
    };
    Summary sum;
    checkHeader(source, sum.sourceFormat);
    // An existing target is refused before any work is done.
    if (::access(target.c_str(), F_OK) == 0) throw err::make(3204);
    probe(source);

    Mdb mdb;
    mdb.h = mdb_open(source.c_str(), MDB_NOFLAGS);
    if (!mdb.h) throw damaged(source, "the reader cannot open it");
    mdb_set_bind_size(mdb.h, 1 << 20);
    if (!mdb_read_catalog(mdb.h, MDB_ANY)) throw damaged(source, "its catalog is unreadable");

    // Only user tables are copied; the system tables are read later for queries and links.
    std::vector<MdbCatalogEntry*> userTables;
    for (unsigned i = 0; i < mdb.h->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb.h->catalog, i));
        if (e->object_type == MDB_TABLE && mdb_is_user_table(e)) userTables.push_back(e);
    }

    // The temporary target beside the target.
    TempFile tmp;
    {
        // mkstemp creates the name in the target's folder, so the final rename stays on one file
        // system. The file is then removed so createDatabase can make it.
        std::string pattern = folderOf(target) + "/.pgimport-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const int fd = ::mkstemp(buf.data());
        if (fd < 0) throw err::make(err::DiskIo);
        ::close(fd);
        tmp.path = buf.data();
        std::remove(tmp.path.c_str());   // the engine creates the file itself
    }

    // 1. Tables, keys and indexes, through the dialect.
    struct Plan {
        MdbCatalogEntry* entry;
        std::string name;
        std::vector<std::string> columns;
    };
    std::vector<Plan> plans;
    {
        Engine eng;
        auto db = eng.defaultWorkspace().createDatabase(tmp.path);
        long done = 0;
        for (auto* e : userTables) {
            report("tables", e->object_name, done++, static_cast<long>(userTables.size()));
            SourceTable t(mdb.h, e);
            Plan plan{e, e->object_name, {}};
            std::string ddl = "CREATE TABLE " + sqlName(plan.name) + " (";
            int counterCol = -1;
            // Only the first autonumber column stays COUNTER; any later one becomes LONG.
            for (std::size_t c = 0; c < t.columns(); ++c) {
                MdbColumn* col = t.column(c);
                bool counter = false;
                std::string type = typeOf(mdb.h, col, counter);
                if (type.empty())
                    throw rt::Error(err::NotADatabase, std::string("Column ") + col->name + " of table " + plan.name +
                                                           " has a type this import does not know (" +
                                                           std::to_string(col->col_type) + ").", "engine");
                if (counter) {
                    if (counterCol >= 0) type = "LONG";   // the engine keeps one counter a table
                    else counterCol = static_cast<int>(c);
                }
                ddl += (c ? ", " : "") + sqlName(col->name) + " " + type;
                plan.columns.push_back(col->name);
            }
            std::vector<std::string> indexes;
            for (unsigned i = 0; i < t.def()->num_idxs; ++i) {
                auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(t.def()->indices, i));
                if (idx->index_type == 2) continue;   // a relationship's reference, no index of its own
                std::vector<std::string> keys;
                bool ok = idx->num_keys > 0;
                // Key column numbers count from 1. A number outside the table makes the whole
                // index unreadable; it is left out and recorded as a note.
                for (unsigned k = 0; k < idx->num_keys && ok; ++k) {
                    const int colNo = idx->key_col_num[k] - 1;
                    if (colNo < 0 || colNo >= static_cast<int>(t.columns())) ok = false;
                    else keys.push_back(sqlName(t.column(colNo)->name) + (idx->key_col_order[k] == MDB_DESC ? " DESC" : ""));
                }
                if (!ok) {
                    sum.notes.push_back("index " + std::string(idx->name) + " of " + plan.name + " left out: its columns are unreadable");
                    continue;
                }
                // Index type 1 becomes the table's PRIMARY KEY with DESC removed from its columns.
                // A single-column key on the COUNTER column is not emitted. Other indexes become
                // CREATE [UNIQUE] INDEX statements run after the table; one that fails is recorded
                // as a note instead of stopping the import.
                if (idx->index_type == 1) {
                    if (keys.size() == 1 && counterCol >= 0 && idx->key_col_num[0] - 1 == counterCol) continue;
                    std::string pk;
                    for (std::size_t k = 0; k < keys.size(); ++k) {
                        std::string key = keys[k];
                        if (key.size() > 5 && key.compare(key.size() - 5, 5, " DESC") == 0) key.resize(key.size() - 5);
                        pk += (k ? ", " : "") + key;
                    }
                    ddl += ", CONSTRAINT " + sqlName(idx->name) + " PRIMARY KEY (" + pk + ")";
                } else {
                    std::string keyList;
                    for (std::size_t k = 0; k < keys.size(); ++k) keyList += (k ? ", " : "") + keys[k];
                    indexes.push_back(std::string("CREATE ") + ((idx->flags & MDB_IDX_UNIQUE) ? "UNIQUE " : "") + "INDEX " +
                                      sqlName(idx->name) + " ON " + sqlName(plan.name) + " (" + keyList + ")");
                }
            }
            db->execute(ddl + ")");
            for (const auto& ix : indexes) {
                try {
                    db->execute(ix);
                } catch (const rt::Error& e) {
                    sum.notes.push_back("index left out (" + ix + "): " + e.description());
                }
            }
            plans.push_back(std::move(plan));
        }
        // The engine's database is closed before phase 2 opens the same file directly with SQLite.
        db->close();
    }

    // 2. Values, written in their stored forms straight into SQLite.
    auto targetChecksum = [&](Sqlite& s, const Plan& p) {
        std::string sql = "SELECT ";
        for (std::size_t c = 0; c < p.columns.size(); ++c) sql += (c ? ", " : "") + sqliteIdent(p.columns[c]);
        sql += " FROM " + sqliteIdent(p.name);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(s.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw err::make(err::DiskIo);
        Checksum sumT;
        std::vector<Cell> row(p.columns.size());
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (std::size_t c = 0; c < p.columns.size(); ++c) {
                const int ci = static_cast<int>(c);
                Cell& v = row[c];
                v = Cell{};
                switch (sqlite3_column_type(st, ci)) {
                case SQLITE_INTEGER: v.kind = Cell::Int; v.i = sqlite3_column_int64(st, ci); break;
                case SQLITE_FLOAT: v.kind = Cell::Real; v.d = sqlite3_column_double(st, ci); break;
                case SQLITE_TEXT:
                    v.kind = Cell::Text;
                    v.s.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, ci)),
                               static_cast<std::size_t>(sqlite3_column_bytes(st, ci)));
                    break;
                case SQLITE_BLOB:
                    v.kind = Cell::Blob;
                    v.s.assign(static_cast<const char*>(sqlite3_column_blob(st, ci)),
                               static_cast<std::size_t>(sqlite3_column_bytes(st, ci)));
                    break;
                default: break;
                }
            }
            sumT.add(row);
        }
        sqlite3_finalize(st);
        return sumT;
    };
    {
        Sqlite s;
        if (sqlite3_open_v2(tmp.path.c_str(), &s.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw err::make(err::DiskIo);
        // One transaction for all tables. A throw before COMMIT closes the connection with the
        // transaction open, which SQLite rolls back, and TempFile then removes the file.
        s.exec("BEGIN");
        long done = 0;
        for (auto& p : plans) {
            report("rows", p.name, done++, static_cast<long>(plans.size()));
            SourceTable t(mdb.h, p.entry);
            std::string sql = "INSERT INTO " + sqliteIdent(p.name) + " (";
            std::string marks;
            for (std::size_t c = 0; c < p.columns.size(); ++c) {
                sql += (c ? ", " : "") + sqliteIdent(p.columns[c]);
                marks += c ? ", ?" : "?";
            }
            sql += ") VALUES (" + marks + ")";
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(s.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                throw rt::Error(err::DiskIo, std::string("Disk or network error. (") + sqlite3_errmsg(s.db) + ")", "engine");
            long rows = 0;
            t.rewind();
            while (t.next()) {
                for (std::size_t c = 0; c < p.columns.size(); ++c) {
                    // The value lives only for this iteration, so text and blobs are bound with
                    // SQLITE_TRANSIENT, which makes SQLite copy them.
                    const Cell v = t.value(c);
                    const int i = static_cast<int>(c + 1);
                    switch (v.kind) {
                    case Cell::Null: sqlite3_bind_null(st, i); break;
                    case Cell::Int: sqlite3_bind_int64(st, i, v.i); break;
                    case Cell::Real: sqlite3_bind_double(st, i, v.d); break;
                    case Cell::Text: sqlite3_bind_text(st, i, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT); break;
                    case Cell::Blob: sqlite3_bind_blob(st, i, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT); break;
                    }
                }
                // A row that cannot be stored stops the import; the message gives its 1-based
                // number.
                if (sqlite3_step(st) != SQLITE_DONE) {
                    std::string m = sqlite3_errmsg(s.db);
                    sqlite3_finalize(st);
                    throw rt::Error(err::DataTypeConversion, "Row " + std::to_string(rows + 1) + " of table " + p.name +
                                                                 " cannot be stored: " + m, "engine");
                }
                sqlite3_reset(st);
                ++rows;
            }
            sqlite3_finalize(st);
            // A row count lower than the definition's, e.g. 98 of 100, means the reader lost rows,
            // so the file counts as damaged.
            if (rows != static_cast<long>(t.def()->num_rows))
                throw damaged(source, "table " + p.name + " holds " + std::to_string(t.def()->num_rows) +
                                          " rows by its definition, " + std::to_string(rows) + " could be read");
            // checked is filled in by phase 4; tables[i] belongs to plans[i] because both are
            // appended in the same order.
            sum.tables.push_back({p.name, rows, false});
            sum.rows += rows;
        }
        s.exec("COMMIT");
    }

    // 3. Stored queries and linked tables, through the engine (which
    // translates each query once as a check).
    const auto objects = readSystemTable(mdb.h, "MSysObjects");
    const auto queryRows = readSystemTable(mdb.h, "MSysQueries");
    {
        Engine eng;
        auto db = eng.defaultWorkspace().openDatabase(tmp.path);
        struct Pending {
            std::string name;
            RebuiltQuery q;
            std::string lastError;
        };
        std::vector<Pending> pending;
        // An object whose Type is 5 is a query, rebuilt from the MSysQueries rows whose ObjectId
        // equals its Id. Type 6 is linked to a database file. Type 4 is reported as an ODBC link
        // and skipped. Objects without an integer Type are skipped.
        for (const auto& o : objects) {
            auto type = o.find("Type");
            if (type == o.end() || type->second.kind != Cell::Int) continue;
            const std::string name = textOf(o.at("Name"));
            const std::int64_t id = o.count("Id") ? o.at("Id").i : 0;
            if (type->second.i == 5) {
                std::vector<QueryRow> rows;
                for (const auto& r : queryRows) {
                    if (!r.count("ObjectId") || r.at("ObjectId").i != id) continue;
                    QueryRow q;
                    q.attribute = static_cast<int>(r.at("Attribute").i);
                    // A missing or Null column gives nullopt; other values go through textOf.
                    auto opt = [&](const char* col) -> std::optional<std::string> {
                        auto it = r.find(col);
                        if (it == r.end() || it->second.kind == Cell::Null) return std::nullopt;
                        return textOf(it->second);
                    };
                    q.name1 = opt("Name1");
                    q.name2 = opt("Name2");
                    q.expression = opt("Expression");
                    if (r.count("Flag") && r.at("Flag").kind == Cell::Int) q.flag = r.at("Flag").i;
                    rows.push_back(std::move(q));
                }
                pending.push_back({name, rebuildQuery(rows), {}});
            } else if (type->second.i == 6 || type->second.i == 4) {
                report("links", name, static_cast<long>(sum.links.size()), 0);
                const std::string database = o.count("Database") ? textOf(o.at("Database")) : "";
                const std::string foreign = o.count("ForeignName") ? textOf(o.at("ForeignName")) : "";
                const std::string connect = o.count("Connect") ? textOf(o.at("Connect")) : "";
                if (type->second.i == 4) {
                    sum.linksReported.push_back({name, "link", "an ODBC link (" + connect + "); only links to database files are kept", ""});
                    continue;
                }
                // The connect string always ends with ";" before DATABASE= is added: "" gives
                // ";DATABASE=x", and ";A=b" gives ";A=b;DATABASE=x".
                std::string c = connect.empty() ? ";" : connect;
                if (c.back() != ';') c += ";";
                try {
                    // An empty foreign name links to the source table of the same name.
                    db->createLinkedTable(name, c + "DATABASE=" + database, foreign.empty() ? name : foreign);
                    sum.links.push_back(name);
                } catch (const rt::Error& e) {
                    sum.linksReported.push_back({name, "link", e.description(), ""});
                }
            }
        }
        // Queries that use other queries need those first: store in rounds.
        long done = 0;
        const long total = static_cast<long>(pending.size());
        bool progressMade = true;
        while (!pending.empty() && progressMade) {
            progressMade = false;
            for (auto it = pending.begin(); it != pending.end();) {
                // A query whose rebuild reported a problem is listed as reported and removed; this
                // counts as progress.
                if (!it->q.problem.empty()) {
                    sum.queriesReported.push_back({it->name, queryKindName(it->q.kind), it->q.problem, it->q.sql});
                    it = pending.erase(it);
                    progressMade = true;
                    continue;
                }
                report("queries", it->name, done, total);
                try {
                    auto qd = db->createQueryDef(it->name, it->q.sql);
                    // Run it once (parameters Null), its changes rolled back:
                    // a text that translates but cannot run is reported too.
                    try {
                        // Record-returning queries are opened once as a snapshot. Action queries
                        // run inside a transaction that is always rolled back, so the copied data
                        // stays unchanged.
                        if (qd->returnsRecords()) {
                            qd->openRecordset(RecordsetType::Snapshot);
                        } else {
                            eng.defaultWorkspace().beginTrans();
                            try {
                                qd->execute();
                            } catch (...) {
                                try {
                                    eng.defaultWorkspace().rollback();
                                } catch (const rt::Error&) {
                                    // the failed statement ended the transaction already
                                }
                                throw;
                            }
                            eng.defaultWorkspace().rollback();
                        }
                    } catch (const rt::Error&) {
                        // A query that translates but fails to run is deleted again, so a later
                        // round can create it under the same name.
                        db->deleteQueryDef(it->name);
                        throw;
                    }
                    sum.queries.push_back(it->name);
                    ++done;
                    it = pending.erase(it);
                    progressMade = true;
                } catch (const rt::Error& e) {
                    it->lastError = "Error " + std::to_string(e.number()) + ": " + e.description();
                    ++it;
                }
            }
        }
        // Whatever is still pending never ran in any round, and is reported with the error of its
        // last attempt.
        for (const auto& p : pending)
            sum.queriesReported.push_back({p.name, queryKindName(p.q.kind), "the rebuilt text does not run here (" + p.lastError + ")", p.q.sql});
        db->close();
    }

    // 4. The check: every table read a second time through the reader,
    // compared with what the target holds.
    {
        Sqlite s;
        if (sqlite3_open_v2(tmp.path.c_str(), &s.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw err::make(err::DiskIo);
        sum.checkPassed = true;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            report("check", plans[i].name, static_cast<long>(i), static_cast<long>(plans.size()));
            // The table is read again from the source and its checksum compared with a fresh read
            // of the target; each result goes into tables[i].
            SourceTable t(mdb.h, plans[i].entry);
            Checksum src;
            std::vector<Cell> row(plans[i].columns.size());
            t.rewind();
            while (t.next()) {
                for (std::size_t c = 0; c < row.size(); ++c) row[c] = t.value(c);
                src.add(row);
            }
            const bool same = src == targetChecksum(s, plans[i]);
            sum.tables[i].checked = same;
            if (!same) sum.checkPassed = false;
        }
    }
    if (!sum.checkPassed) {
        std::string which;
        for (const auto& t : sum.tables)
            if (!t.checked) which += (which.empty() ? "" : ", ") + t.name;
        // Any mismatch aborts with the names of the differing tables, and TempFile removes the
        // temporary file.
        throw damaged(source, "the check found tables that differ from the source after the copy: " + which);
    }
    // The temporary file takes the target's name only now. keep is set after the rename, so a
    // failed rename still removes the temporary file.
    if (::rename(tmp.path.c_str(), target.c_str()) != 0) throw err::make(err::DiskIo);
    tmp.keep = true;
    return sum;
}

// Writes the Summary as lines of text. The link section appears only when links were imported or
// reported, and tables that differ are marked DIFFERS.
std::string formatSummary(const Summary& s) {
    std::ostringstream o;
    o << "Source format: " << s.sourceFormat << "\n";
    o << "Tables: " << s.tables.size() << "\n";
    for (const auto& t : s.tables) o << "  " << t.name << ": " << t.rows << " rows" << (t.checked ? ", checked" : ", DIFFERS") << "\n";
    o << "Rows: " << s.rows << "\n";
    o << "Queries imported: " << s.queries.size() << "\n";
    for (const auto& q : s.queries) o << "  " << q << "\n";
    o << "Queries reported: " << s.queriesReported.size() << "\n";
    for (const auto& q : s.queriesReported) o << "  " << q.name << " (" << q.kind << "): " << q.reason << "\n";
    if (!s.links.empty() || !s.linksReported.empty()) {
        o << "Links imported: " << s.links.size() << "\n";
        for (const auto& l : s.links) o << "  " << l << "\n";
        o << "Links reported: " << s.linksReported.size() << "\n";
        for (const auto& l : s.linksReported) o << "  " << l.name << ": " << l.reason << "\n";
    }
    for (const auto& n : s.notes) o << "Note: " << n << "\n";
    o << "Check: " << (s.checkPassed ? "passed" : "FAILED") << "\n";
    return o.str();
}

} // namespace engine::import
