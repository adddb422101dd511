/*
 * Owns one SQLite handle and the state tied to it: attached link files, record locks, cached
 * statements, nested transactions, the catalog and password checks. openConnection and
 * createConnection both go through newConnection, which opens the handle and installs the busy
 * handler, the update hook and the SQL functions. openConnection then takes the open lock, probes
 * the file, checks the password and attaches links; only after that is the Catalog created, which
 * reads schemas, versions and catalogWrites from here. Transactions are a stack of levels mapped
 * to BEGIN or to named savepoints, and locks kept for written rows are released when that stack
 * empties.
 */
#include "Connection.h"

#include <crypt.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <map>

#include "Catalog.h"
#include "FileLock.h"
#include "FilePath.h"
#include "RecordsetData.h"
#include "engine/Errors.h"
#include "runtime/Text.h"
#include "sql/Translator.h"

namespace engine {

using detail::exec;
using detail::quoteName;
using detail::quoteText;
using detail::Stmt;

namespace {

std::int64_t nowUs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Microseconds on the monotonic clock, so busy waits and version-check intervals are
    // unaffected by changes to the wall clock.
    return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

} // namespace

Connection::~Connection() { close(); }

void Connection::checkOpen() const {
    if (!db) throw err::make(err::ObjectInvalid);
}

void Connection::close() {
    // A second close, such as the destructor's after an explicit one, returns here.
    if (!db) return;
    // Statements prepared on db are finalized before it is closed: first those held by row sets
    // still alive, then the data_version statements and the cache.
    for (auto& w : rowSets)
        if (auto rs = w.lock()) rs->releaseStatements();
    rowSets.clear();
    versionStmts.clear();
    if (statements) statements->clear(true);
    txLocks.clear();
    if (recordLocks) recordLocks->releaseAll();
    // Setting each token false tells everyone holding one that its schema is gone.
    for (auto& [schema, token] : attachTokens) *token = false;
    attachTokens.clear();
    if (catalog) catalog->invalidate();
    sqlite3_close_v2(db);
    db = nullptr;
}

void Connection::registerRowSet(const std::shared_ptr<detail::RowSet>& rs) {
    // Forget row sets that are gone.
    std::erase_if(rowSets, [](const std::weak_ptr<detail::RowSet>& w) { return w.expired(); });
    rowSets.push_back(rs);
}

std::vector<std::string> Connection::schemas() const {
    // main comes first, then each link schema once; links to the same file share a schema, and
    // links that failed to attach have none.
    std::vector<std::string> s{"main"};
    for (const auto& l : links)
        if (!l.schema.empty() && std::find(s.begin(), s.end(), l.schema) == s.end()) s.push_back(l.schema);
    return s;
}

std::uint64_t Connection::externalVersion() {
    auto names = schemas();
    std::uint64_t v = 0;
    bool all = true;
    // Cheap path: the change counter in each file's header (one pread each).
    for (const auto& s : names) {
        auto c = detail::fileChangeCounter(db, s.c_str());
        // One schema whose counter cannot be read switches all schemas to the data_version path,
        // so the stamp never mixes the two kinds of value.
        if (!c) {
            all = false;
            break;
        }
        // Values are folded in schema order by multiply-and-add, so the same counters in the same
        // order always give the same stamp.
        v = v * 1000003u + *c;
    }
    if (all) {
        lastExternal = v;
        lastExternalCheckUs = nowUs();
        return v;
    }
    // Other file systems: each schema's data_version (a read transaction each).
    if (versionStmts.size() != names.size() || versionSchemasCount != names.size()) {
        versionStmts.clear();
        for (const auto& s : names) versionStmts.emplace_back(db, "PRAGMA " + quoteName(s) + ".data_version");
        versionSchemasCount = names.size();
    }
    v = 0;
    for (auto& st : versionStmts) {
        if (st.step()) v = v * 1000003u + std::uint64_t(st.int64(0));
        // Resetting after each step ends that statement's read, so the next call reads a fresh
        // value.
        st.reset();
    }
    lastExternal = v;
    lastExternalCheckUs = nowUs();
    return v;
}

std::uint64_t Connection::recentExternalVersion() {
    std::int64_t now = nowUs();
    // A new read happens only before the first check (lastExternalCheckUs below zero) or once
    // staleCheckIntervalUs has passed; otherwise the last value is returned.
    if (lastExternalCheckUs < 0 || now - lastExternalCheckUs >= staleCheckIntervalUs) {
        lastExternal = externalVersion();
        lastExternalCheckUs = now;
    }
    return lastExternal;
}

// ---- links ---------------------------------------------------------------

const LinkInfo* Connection::findLink(const std::string& name) const {
    // Case is ignored, and among several links of one name the earliest added is returned.
    for (const auto& l : links)
        if (rt::text::equalsNoCase(l.name, name)) return &l;
    return nullptr;
}

namespace {

// The file a link's connect string names, relative paths taken from the
// folder of the database that holds the link. Drive-letter paths that do not
// exist here are looked for under their file name in that folder.
std::string resolveLinkFile(const std::string& folder, const std::string& database) {
    std::string p = detail::normalizeSeparators(database);
    // A connect string without a database path gives an empty result, which addLink records as
    // file not found.
    if (p.empty()) return {};
    // A drive letter or a server share (\\server\share\...) names a place
    // of another machine: when it does not exist here, the file is looked
    // for under its name in the folder of the database holding the link.
    if (detail::hasDriveLetter(p) || p.rfind("//", 0) == 0) {
        if (auto f = detail::findFile(p)) return *f;
        if (auto f = detail::findFile(detail::joinPath(folder, detail::fileNameOf(p)))) return *f;
        return {};
    }
    // Any other path is taken relative to the folder of the database holding the link.
    if (auto f = detail::findFile(detail::joinPath(folder, p))) return *f;
    return {};
}

std::string realPathOf(const std::string& file) {
    char buf[PATH_MAX];
    // Two links naming one file through different relative paths or symlinks then compare equal;
    // when realpath fails the path is compared as given.
    if (::realpath(file.c_str(), buf)) return buf;
    return file;
}

} // namespace

// Problems resolving, attaching or checking the file are recorded in error and errorDetail rather
// than thrown; the link is appended either way, and only a link without an error gets a schema.
LinkInfo& Connection::addLink(const std::string& name, const std::string& connect, const std::string& source) {
    LinkInfo l;
    l.name = name;
    l.connect = connect;
    l.sourceTable = source;
    sql::ConnectString cs = sql::parseConnect(connect);
    l.file = resolveLinkFile(folder, cs.database);
    if (l.file.empty()) {
        l.error = err::FileNotFound;
        l.errorDetail = cs.database;
        links.push_back(l);
        return links.back();
    }
    // Same file attached already?
    std::string real = realPathOf(l.file);
    for (const auto& other : links) {
        if (!other.schema.empty() && realPathOf(other.file) == real) {
            // Attached already: its password must still match this link's.
            if (passwordMatches(other.schema, cs.password)) l.schema = other.schema;
            else l.error = err::InvalidPassword;
            links.push_back(l);
            return links.back();
        }
    }
    // A free schema name: used by no link and attached to nothing (a file
    // whose detaching failed keeps its name).
    std::vector<std::string> attached;
    {
        Stmt list(db, "PRAGMA database_list");
        while (list.step()) attached.push_back(list.text(1));
    }
    // For example, with link1 attached and link2 used by a link, the search stops at n = 3.
    int n = 1;
    for (;; ++n) {
        std::string candidate = "link" + std::to_string(n);
        bool used = std::find(attached.begin(), attached.end(), candidate) != attached.end();
        for (const auto& other : links) used = used || other.schema == candidate;
        if (!used) break;
    }
    std::string schema = "link" + std::to_string(n);
    try {
        // The file path is bound as a parameter, so none of its characters are read as SQL; only
        // the generated schema name is spliced in, quoted.
        Stmt st(db, "ATTACH DATABASE ? AS " + quoteName(schema));
        st.bind(1, std::string_view(l.file));
        st.step();
    } catch (const rt::Error& e) {
        // Only these two errors keep their own number; any other attach failure becomes file not
        // found, with the path as detail.
        l.error = e.number() == err::CannotOpenAnyMore || e.number() == err::NotADatabase ? e.number() : err::FileNotFound;
        l.errorDetail = l.file;
        links.push_back(l);
        return links.back();
    }
    // The linked file must be a database and its password must match.
    try {
        // Reading sqlite_master makes SQLite read the attached file, which fails for a file that
        // is not a database.
        Stmt probe(db, "SELECT count(*) FROM " + quoteName(schema) + ".sqlite_master");
        probe.step();
        if (!passwordMatches(schema, cs.password)) {
            l.error = err::InvalidPassword;
        } else {
            // A link is a shared use of its file: a file opened exclusively
            // elsewhere cannot be linked, and an exclusive open elsewhere
            // fails while this link holds the file.
            switch (detail::takeOpenLock(db, schema.c_str(), false)) {
            case detail::OpenLockResult::HeldExclusive: l.error = err::ExclusiveLocked; break;
            case detail::OpenLockResult::HeldShared: l.error = err::FileInUse; l.errorDetail = l.file; break;
            default: break;
            }
        }
    } catch (const rt::Error& e) {
        l.error = e.number() == err::NotADatabase ? err::NotADatabase : e.number();
        l.errorDetail = l.file;
    }
    if (l.error) {
        // A failed link is detached so its schema name is freed; if DETACH fails, the name stays
        // in database_list and the free-name search skips it.
        try {
            exec(db, "DETACH DATABASE " + quoteName(schema));
        } catch (const rt::Error&) {
        }
    } else {
        l.schema = schema;
    }
    links.push_back(l);
    return links.back();
}

void Connection::removeLink(const std::string& name) {
    // Here the name must match exactly in case; unknown names are ignored.
    auto it = std::find_if(links.begin(), links.end(), [&](const LinkInfo& l) { return l.name == name; });
    if (it == links.end()) return;
    const std::string schema = it->schema;
    links.erase(it);
    // Nothing is detached for a link that never attached, or while another link still uses the
    // same schema.
    if (schema.empty()) return;
    for (const auto& other : links)
        if (other.schema == schema) return;
    // Record locks, transaction locks and attach tokens for the schema are dropped before the file
    // is detached.
    detachSchema(schema);
    // Fails only while a statement reads the file; the name then stays taken.
    sqlite3_exec(db, ("DETACH DATABASE " + quoteName(schema)).c_str(), nullptr, nullptr, nullptr);
}

void Connection::attachLinks() {
    Stmt st(db, "SELECT Name, Connect, SourceTable FROM MSysLinks ORDER BY _RowKey");
    std::vector<std::array<std::string, 3>> rows;
    while (st.step()) rows.push_back({st.text(0), st.text(1), st.text(2)});
    for (const auto& r : rows) addLink(r[0], r[1], r[2]);
}

// ---- passwords -------------------------------------------------------------

namespace detail {

namespace {

// Fills `out` from the kernel's random source; a source that fails is an
// error, never a salt made of whatever the buffer held.
void randomBytes(unsigned char* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::getrandom(out + got, size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw err::make(3035, std::string("System resource exceeded. (no random bytes for the password salt: ") +
                                      std::strerror(n < 0 ? errno : EIO) + ")");
        got += std::size_t(n);
    }
}

// Equal texts, compared without stopping at the first difference.
bool sameText(std::string_view a, std::string_view b) {
    // A length difference sets diff before the loop, so "ab" and "abc" differ even though their
    // common bytes match.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) diff |= unsigned(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
    return diff == 0;
}

} // namespace

std::string passwordHash(const std::string& password) {
    unsigned char bytes[16];
    // Sixteen fresh random bytes salt each hash, so the same password stored twice gives different
    // texts; count 0 lets the library pick the method's default cost.
    randomBytes(bytes, sizeof bytes);
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn(kPasswordMethod, 0, reinterpret_cast<const char*>(bytes), int(sizeof bytes), setting,
                          int(sizeof setting)))
        throw err::make(3000, std::string("Cannot make a password salt: ") + std::strerror(errno));
    auto data = std::make_unique<crypt_data>();   // zeroed, as crypt_r wants it on first use
    const char* hash = crypt_r(password.c_str(), setting, data.get());
    // crypt_r marks failure with a result starting with '*', which is never taken as a hash.
    if (!hash || hash[0] == '*') throw err::make(3000, "Cannot hash the password.");
    return hash;
}

bool passwordMatchesHash(const std::string& password, const std::string& stored) {
    // crypt_r reads the method, its cost and the salt from the stored hash.
    if (stored.empty() || stored[0] != '$') return false;
    auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_r(password.c_str(), stored.c_str(), data.get());
    if (!hash || hash[0] == '*') return false;
    // Hashing the candidate with the stored settings reproduces the stored text only for the
    // password it was made from.
    return sameText(hash, stored);
}

} // namespace detail

bool Connection::passwordMatches(const std::string& schema, const std::string& password) {
    std::string stored;
    {
        Stmt has(db, "SELECT count(*) FROM " + quoteName(schema) +
                         ".sqlite_master WHERE type='table' AND name='MSysInfo'");
        has.step();
        // A file without MSysInfo, without a Password row, or with a NULL or empty value has no
        // password, so any given password, including an empty one, is accepted.
        if (has.int64(0) == 0) return true;
    }
    Stmt st(db, "SELECT Value FROM " + quoteName(schema) + ".MSysInfo WHERE Property='Password'");
    if (!st.step() || st.isNull(0)) return true;
    stored = st.text(0);
    if (stored.empty()) return true;
    return detail::passwordMatchesHash(password, stored);
}

void Connection::storePassword(const std::string& password) {
    std::string h;
    if (!password.empty()) h = detail::passwordHash(password);   // before anything is deleted
    // An empty password leaves no row behind, which passwordMatches reads as no password.
    exec(db, "DELETE FROM MSysInfo WHERE Property='Password'");
    if (password.empty()) return;
    Stmt st(db, "INSERT INTO MSysInfo (Property, Value) VALUES ('Password', ?)");
    st.bind(1, std::string_view(h));
    st.step();
}

// ---- record locks and transactions ------------------------------------------

void Connection::lockRowForEdit(const detail::TableId& table, std::int64_t key) {
    checkOpen();
    // lockRow waits up to busyTimeoutMs; the two row-lock methods differ only in the error raised
    // when that wait fails.
    if (!recordLocks->lockRow(table, key, busyTimeoutMs)) throw err::make(err::CouldNotLock);
}

void Connection::lockRowForWrite(const detail::TableId& table, std::int64_t key) {
    checkOpen();
    if (!recordLocks->lockRow(table, key, busyTimeoutMs)) throw err::make(err::CouldNotUpdateLocked);
}

void Connection::unlockRow(const detail::TableId& table, std::int64_t key) {
    // Unlocking after close does nothing, since close released every record lock already.
    if (db) recordLocks->unlockRow(table, key);
}

void Connection::lockTableForWrite(const detail::TableId& table) {
    checkOpen();
    if (!recordLocks->lockTable(table, busyTimeoutMs)) throw err::make(err::CouldNotUpdateLocked);
}

void Connection::unlockTable(const detail::TableId& table) {
    if (db) recordLocks->unlockTable(table);
}

void Connection::releaseWritten(const detail::TableId& table, std::int64_t key) {
    if (!db) return;
    // Inside a transaction a second, zero-wait lock is taken and listed in txLocks before the edit
    // lock is released, so the row stays locked until the outermost level ends; if that lock is
    // not granted at once, nothing is kept.
    if (inTransaction()) {
        // Keep a lock of its own until the transaction ends.
        if (recordLocks->lockRow(table, key, 0)) txLocks.push_back(HeldLock{table, key, false});
    }
    recordLocks->unlockRow(table, key);
}

void Connection::releaseWrittenTable(const detail::TableId& table) {
    if (!db) return;
    if (inTransaction()) {
        if (recordLocks->lockTable(table, 0)) txLocks.push_back(HeldLock{table, 0, true});
    }
    recordLocks->unlockTable(table);
}

void Connection::releaseTxLocks() {
    std::vector<HeldLock> held;
    // Swapping empties txLocks even when the handle is already closed.
    held.swap(txLocks);
    if (!db) return;
    for (const auto& h : held) {
        if (h.wholeTable) recordLocks->unlockTable(h.table);
        else recordLocks->unlockRow(h.table, h.key);
    }
}

std::shared_ptr<const bool> Connection::attachToken(const std::string& schema) {
    auto& t = attachTokens[schema];
    // One token per schema is shared by all callers until detach or close sets it false; a later
    // call for the same name then gets a new token that holds true.
    if (!t) t = std::make_shared<bool>(true);
    return t;
}

void Connection::detachSchema(const std::string& schema) {
    std::erase_if(txLocks, [&](const HeldLock& h) { return h.table.schema == schema; });
    if (recordLocks) recordLocks->forgetSchema(schema);
    auto it = attachTokens.find(schema);
    if (it != attachTokens.end()) {
        *it->second = false;
        attachTokens.erase(it);
    }
}

void Connection::beginTransaction(int level) {
    checkOpen();
    // The outermost level uses BEGIN; a level started while a transaction is open, including one
    // begun by plain SQL, becomes a savepoint named by its level, such as pg_trans2 for level 2.
    if (sqlite3_get_autocommit(db)) {
        exec(db, "BEGIN");
        txLevels.push_back({level, true});
    } else {
        exec(db, "SAVEPOINT pg_trans" + std::to_string(level));
        txLevels.push_back({level, false});
    }
}

void Connection::prepareWrite(const std::string& schema) {
    checkOpen();
    if (txLevels.empty() || sqlite3_get_autocommit(db)) return;
    // This acts only when this schema has so far only been read in the current transaction, and
    // nothing anywhere has been written; then the write starts from a fresh transaction.
    if (sqlite3_txn_state(db, schema.c_str()) != SQLITE_TXN_READ) return;
    if (sqlite3_txn_state(db, nullptr) == SQLITE_TXN_WRITE) return;   // written already: cannot begin afresh
    // Only reads so far: nothing is lost by beginning again.
    exec(db, "ROLLBACK");
    exec(db, "BEGIN");
    // The inner levels' savepoints are recreated in order, so later RELEASE and ROLLBACK TO still
    // find them.
    for (const auto& t : txLevels)
        if (!t.began) exec(db, "SAVEPOINT pg_trans" + std::to_string(t.level));
}

void Connection::commitTransaction(int level) {
    // Only the innermost level can end; any other level, or a call after close, is ignored.
    if (!db || txLevels.empty() || txLevels.back().level != level) return;
    TxLevel t = txLevels.back();
    if (t.began) {
        // When autocommit is already back on, the transaction has ended and no COMMIT is sent.
        if (!sqlite3_get_autocommit(db)) exec(db, "COMMIT");
    } else {
        exec(db, "RELEASE pg_trans" + std::to_string(level));
    }
    txLevels.pop_back();
    if (txLevels.empty()) releaseTxLocks();
}

void Connection::rollbackTransaction(int level) {
    if (!db || txLevels.empty() || txLevels.back().level != level) return;
    TxLevel t = txLevels.back();
    txLevels.pop_back();
    // The count feeds the catalog's own-writes stamp; the catalog is also invalidated outright
    // below, because rolled-back DDL or catalog rows may differ from what it cached.
    ++rollbackEpoch;
    if (t.began) {
        if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    } else {
        std::string sp = "pg_trans" + std::to_string(level);
        // Rolling back to a savepoint leaves it open, so it is also released to remove it.
        exec(db, "ROLLBACK TO " + sp + "; RELEASE " + sp);
    }
    if (txLevels.empty()) releaseTxLocks();
    if (catalog) catalog->invalidate();
}

// ---- open / create ----------------------------------------------------------

namespace {

// Each row pairs a catalog table's name with the DDL that creates it; ensureCatalogTables creates
// only the missing ones.
constexpr const char* kCatalogDdl[][2] = {
    {"MSysQueries",
     "CREATE TABLE MSysQueries (_RowKey INTEGER PRIMARY KEY, Name TEXT(255) NOT NULL UNIQUE, SQL MEMO)"},
    {"MSysLinks",
     "CREATE TABLE MSysLinks (_RowKey INTEGER PRIMARY KEY, Name TEXT(255) NOT NULL UNIQUE, Connect MEMO, "
     "SourceTable TEXT(255))"},
    {"MSysInfo",
     "CREATE TABLE MSysInfo (_RowKey INTEGER PRIMARY KEY, Property TEXT(64) NOT NULL UNIQUE, Value MEMO)"},
    {"MSysReplicas",
     "CREATE TABLE MSysReplicas (_RowKey INTEGER PRIMARY KEY, ReplicaID TEXT(38), Description TEXT(255))"},
};

constexpr const char* kFormatVersion = "1";

void ensureCatalogTables(sqlite3* db) {
    for (const auto& t : kCatalogDdl) {
        Stmt has(db, std::string("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='") + t[0] + "'");
        has.step();
        if (has.int64(0) == 0) {
            exec(db, t[1]);
            // FormatVersion is written only when MSysInfo itself is created, so an existing file
            // keeps its own row.
            if (std::string(t[0]) == "MSysInfo")
                exec(db, std::string("INSERT INTO MSysInfo (Property, Value) VALUES ('FormatVersion', '") +
                             kFormatVersion + "')");
        }
    }
}

bool hasCatalogTables(sqlite3* db) {
    Stmt has(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                 "('MSysQueries','MSysLinks','MSysInfo','MSysReplicas')");
    has.step();
    // True only when all four catalog tables are present.
    return has.int64(0) == 4;
}

// Waiting for a lock: short random sleeps, so that a connection waiting for
// the write lock catches the short gaps between another's transactions
// (SQLite's own handler backs off to 100 ms and can starve a waiter).
int busyHandler(void* arg, int count) {
    auto* c = static_cast<Connection*>(arg);
    std::int64_t now = nowUs();
    // Each wait starts at count 0, so its start time is recorded on that first call.
    if (count == 0) c->busySinceUs = now;
    // Returning 0 gives up with busy; a busyTimeoutMs of 5000 allows 5,000,000 µs of waiting.
    if (now - c->busySinceUs >= std::int64_t(c->busyTimeoutMs) * 1000) return 0;
    c->busySeed = c->busySeed * 1103515245u + 12345u;
    ::usleep(50 + (c->busySeed >> 16) % 200);
    return 1;
}

// Counts this connection's writes into the catalog tables that hold names.
void catalogWriteHook(void* arg, int, const char*, const char* table, sqlite3_int64) {
    // Each row insert, update or delete in MSysQueries or MSysLinks, whatever the schema, raises
    // catalogWrites.
    if (rt::text::equalsNoCase(table, "MSysQueries") || rt::text::equalsNoCase(table, "MSysLinks"))
        ++static_cast<Connection*>(arg)->catalogWrites;
}

void configure(Connection& c) {
    sqlite3_update_hook(c.db, catalogWriteHook, &c);
    sqlite3_extended_result_codes(c.db, 1);
    // Seeding from the process id and the clock keeps connections of different processes from
    // sleeping in step.
    c.busySeed = std::uint32_t(::getpid()) ^ std::uint32_t(nowUs());
    sqlite3_busy_handler(c.db, busyHandler, &c);
    // A double-quoted name is always a name: an unknown one is an error
    // (reported as a missing parameter), never a text constant.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sql::registerFunctions(c.db, c.regional);
}

std::shared_ptr<Connection> newConnection(const std::string& given, const std::string& file,
                                          const rt::Regional& regional, int flags) {
    auto c = std::make_shared<Connection>();
    c->name = given;
    c->file = file;
    c->folder = detail::folderOf(file);
    c->regional = regional;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        rt::Error e = detail::sqliteError(db, rc, given);
        sqlite3_close(db);
        // Read-only errors and numbers from 3000 up are reported as file not found for the given
        // name; other errors pass through unchanged.
        if (e.number() == err::ReadOnly || e.number() >= 3000) throw err::make(err::FileNotFound, given);
        throw e;
    }
    c->db = db;
    // Record locks and the statement cache exist from the start, since close and the transaction
    // methods use them; the callers add the catalog once the file is set up.
    c->recordLocks = std::make_unique<detail::RecordLocks>(db);
    c->statements = std::make_unique<detail::StatementCache>(db);
    configure(*c);
    return c;
}

} // namespace

namespace detail {

std::shared_ptr<Connection> openConnection(const std::string& path, const OpenOptions& options,
                                           const rt::Regional& regional) {
    auto found = findFile(path);
    if (!found) throw err::make(err::FileNotFound, path);
    struct stat st {};
    if (::stat(found->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) throw err::make(err::FileNotFound, path);
    // An empty file is refused here; SQLite would otherwise open it as a new, empty database.
    if (st.st_size == 0) throw err::make(err::NotADatabase, path);
    // Writing needs both the file and its folder, since the rollback journal is created beside the
    // file; an empty folder stands for the current directory.
    bool writable = ::access(found->c_str(), W_OK) == 0 && ::access(folderOf(*found).empty() ? "." : folderOf(*found).c_str(), W_OK) == 0;
    int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    auto c = newConnection(path, *found, regional, flags);
    c->exclusive = options.exclusive;
    c->readOnly = options.readOnly || !writable;

    // Shared / exclusive use of the file.
    switch (takeOpenLock(c->db, "main", options.exclusive)) {
    case OpenLockResult::Ok:
    case OpenLockResult::Unsupported:
        break;
    case OpenLockResult::HeldExclusive:
        c->close();
        throw err::make(err::ExclusiveLocked);
    case OpenLockResult::HeldShared:
        c->close();
        throw err::make(err::FileInUse, path);
    }

    try {
        Stmt probe(c->db, "SELECT count(*) FROM sqlite_master");
        probe.step();
    } catch (const rt::Error& e) {
        c->close();
        // Not-a-database and disk I/O errors from the probe are both reported as not a database
        // for the path.
        if (e.number() == err::NotADatabase || e.number() == err::DiskIo) throw err::make(err::NotADatabase, path);
        throw;
    }
    try {
        if (!c->passwordMatches("main", sql::parseConnect(options.connect).password))
            throw err::make(err::InvalidPassword);
        if (writable) {
            // Rollback journal, never WAL (files on network shares), full sync.
            sqlite3_exec(c->db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        }
        exec(c->db, "PRAGMA synchronous=FULL");
        // A writable file gets any missing catalog tables, while a read-only one is used as it is,
        // and query_only keeps SQL from writing to it.
        if (!c->readOnly) ensureCatalogTables(c->db);
        if (c->readOnly) exec(c->db, "PRAGMA query_only=1");
        if (hasCatalogTables(c->db) || c->readOnly) {
            Stmt links(c->db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='MSysLinks'");
            links.step();
            // Links are attached only when MSysLinks exists.
            if (links.int64(0) > 0) c->attachLinks();
        }
    } catch (...) {
        c->close();
        throw;
    }
    // The catalog is created only after the links are attached.
    c->catalog = std::make_unique<Catalog>(*c);
    return c;
}

std::shared_ptr<Connection> createConnection(const std::string& path, const std::string& password,
                                             const rt::Regional& regional) {
    std::string file = normalizeSeparators(path);
    // An empty path, or one containing a NUL character, is refused.
    if (file.empty() || file.find('\0') != std::string::npos) throw err::make(3044, path);
    // An existing file is never overwritten.
    if (findFile(file)) throw err::make(3204);
    // The folder may be given in another case than it has on disk.
    std::string folder = folderOf(file);
    if (!folder.empty()) {
        auto f = findFile(folder);
        if (!f) throw err::make(3044, folder);
        // The new file goes into the folder as it is found on disk, so "Data/new.db" becomes
        // "data/new.db" when the folder is spelled "data".
        file = joinPath(*f, fileNameOf(file));
    }
    auto c = newConnection(path, file, regional,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    takeOpenLock(c->db, "main", false);
    try {
        exec(c->db, "PRAGMA journal_mode=DELETE");
        exec(c->db, "PRAGMA synchronous=FULL");
        // The catalog tables and the password are written in one transaction; on any failure the
        // connection is closed and the new file removed, so no partly made database remains.
        exec(c->db, "BEGIN");
        ensureCatalogTables(c->db);
        if (!password.empty()) c->storePassword(password);
        exec(c->db, "COMMIT");
    } catch (...) {
        c->close();
        ::unlink(file.c_str());
        throw;
    }
    c->catalog = std::make_unique<Catalog>(*c);
    return c;
}

} // namespace detail
} // namespace engine
