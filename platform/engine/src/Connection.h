#pragma once
// Connection: one open SQLite connection of a Database, with its linked
// files attached, its catalog and its transaction bookkeeping. Shared by the
// Database and every Recordset / QueryDef made from it; close() ends its use
// for all of them (3420 afterwards).
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RecordLocks.h"
#include "Sqlite.h"
#include "engine/Engine.h"
#include "runtime/Regional.h"

namespace engine {

class Workspace;

namespace detail {
class Catalog;
struct RowSet;
}

// One linked table as MSysLinks records it, and where its file is attached.
struct LinkInfo {
    std::string name;        // the link's name in this database
    std::string connect;     // as stored
    std::string sourceTable; // the table in the linked file
    std::string file;        // the resolved file ("" when not found)
    std::string schema;      // "link1", ... when attached
    int error = 0;           // 0, or the error using the link raises (3024, 3031, 3343, 3048)
    std::string errorDetail;
};

struct Connection {
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db = nullptr;
    std::string name;          // the path as given
    std::string file;          // the file actually opened
    std::string folder;        // its folder (for relative links)
    bool readOnly = false;
    bool exclusive = false;
    int busyTimeoutMs = 5000;
    rt::Regional regional;
    Workspace* workspace = nullptr;   // cleared when the workspace ends
    std::unique_ptr<detail::Catalog> catalog;
    // Statements prepared once and reused (opening recordsets, the catalog).
    std::unique_ptr<detail::StatementCache> statements;
    std::vector<LinkInfo> links;
    // Rows this connection wrote into MSysQueries / MSysLinks (the catalog
    // reads its names again when it changes).
    std::uint64_t catalogWrites = 0;
    // Bumped by every rollback: cached values may be stale afterwards.
    std::uint64_t rollbackEpoch = 0;
    // Start of the current wait for a lock held by another connection
    // (the busy handler polls in short random steps until busyTimeoutMs).
    std::int64_t busySinceUs = 0;
    std::uint32_t busySeed = 0;

    bool isOpen() const { return db != nullptr; }
    // 3420 when closed.
    void checkOpen() const;
    void close();

    // Schemas of the connection: "main" and the attached link files.
    std::vector<std::string> schemas() const;
    // A number that changes whenever a change was committed to any schema
    // (by any connection): the file change counters of the files, read
    // without locking; each schema's data_version where that is unavailable.
    std::uint64_t externalVersion();
    // The same, read from the files at most once per staleCheckIntervalUs
    // (a cursor walking its rows checks on every row it reaches; a commit by
    // another connection is seen at the latest on the first row reached
    // more than the interval after it).
    std::uint64_t recentExternalVersion();
    std::int64_t staleCheckIntervalUs = 1000;

    // Changes made by this connection, rollbacks included.
    std::uint64_t ownVersion() const {
        return std::uint64_t(sqlite3_total_changes64(db)) * 1000003u + rollbackEpoch;
    }

    // Attaches the linked files recorded in MSysLinks (on open) or one more.
    void attachLinks();
    LinkInfo& addLink(const std::string& name, const std::string& connect, const std::string& source);
    const LinkInfo* findLink(const std::string& name) const;   // case ignored
    // Forgets the link `name` (exact); its file is detached when no other
    // link uses it.
    void removeLink(const std::string& name);

    // Record locks (see RecordLocks.h). A recordset's Edit locks its row
    // (3260 when another user still holds it after busyTimeoutMs); Update and
    // Delete of a row and SQL UPDATE / DELETE lock what they write while they
    // write (3218). Inside a workspace transaction what was written stays
    // locked until the outermost CommitTrans or Rollback, since other users
    // cannot see it before.
    std::unique_ptr<detail::RecordLocks> recordLocks;
    void lockRowForEdit(const detail::TableId& table, std::int64_t key);
    void lockRowForWrite(const detail::TableId& table, std::int64_t key);
    void unlockRow(const detail::TableId& table, std::int64_t key);
    void lockTableForWrite(const detail::TableId& table);
    void unlockTable(const detail::TableId& table);
    // The row written by Update / Delete under a lock taken for it: kept
    // until the transaction ends inside one, given back otherwise.
    void releaseWritten(const detail::TableId& table, std::int64_t key);
    void releaseWrittenTable(const detail::TableId& table);

    // Workspace transactions on this connection (deferred: a file is locked
    // for writing when the transaction first writes it).
    void beginTransaction(int level);
    void commitTransaction(int level);
    void rollbackTransaction(int level);
    int transactionLevel() const { return txLevels.empty() ? 0 : txLevels.back().level; }
    bool inTransaction() const { return !txLevels.empty(); }
    // Called before a write to `schema`. A transaction that has only read
    // that file so far could not wait for its write lock (SQLite gives up
    // at once rather than risk a deadlock with the writer that holds it):
    // while the transaction has written nothing, it is begun afresh, so the
    // write waits up to busyTimeoutMs like any other.
    void prepareWrite(const std::string& schema);

    // A token per attached file that turns false when the file is detached
    // (its link deleted or failed): recordsets over it then raise 3420
    // instead of reaching a file attached later under the same schema name.
    std::shared_ptr<const bool> attachToken(const std::string& schema);

    // Recordset row sets, told when the connection closes.
    void registerRowSet(const std::shared_ptr<detail::RowSet>& rs);

    // Password check against MSysInfo of `schema`; true when it matches or
    // the file has no password.
    bool passwordMatches(const std::string& schema, const std::string& password);
    void storePassword(const std::string& password);

private:
    struct TxLevel { int level; bool began; };
    std::vector<TxLevel> txLevels;
    struct HeldLock {
        detail::TableId table;
        std::int64_t key = 0;
        bool wholeTable = false;
    };
    std::vector<HeldLock> txLocks;   // released when the outermost transaction ends
    void releaseTxLocks();
    std::map<std::string, std::shared_ptr<bool>> attachTokens;
    void detachSchema(const std::string& schema);
    std::vector<detail::Stmt> versionStmts;
    std::int64_t lastExternalCheckUs = -1;
    std::uint64_t lastExternal = 0;
    std::size_t versionSchemasCount = 0;
    std::vector<std::weak_ptr<detail::RowSet>> rowSets;
};

namespace detail {
// Opens a database file as OpenOptions say (see Workspace::openDatabase).
std::shared_ptr<Connection> openConnection(const std::string& path, const OpenOptions& options,
                                           const rt::Regional& regional);
// Creates a new database file with the catalog tables.
std::shared_ptr<Connection> createConnection(const std::string& path, const std::string& password,
                                             const rt::Regional& regional);
// Passwords are kept in MSysInfo as crypt(3) hashes with a fresh salt from
// getrandom: SHA-512 crypt ("$6$<salt>$<hash>", 5000 rounds), cheap enough to
// check on every open and every link to the file. passwordMatchesHash takes
// the method and salt from the stored text, so yescrypt ("$y$...") and the
// other methods of libcrypt check as well.
inline constexpr const char* kPasswordMethod = "$6$";
std::string passwordHash(const std::string& password);
bool passwordMatchesHash(const std::string& password, const std::string& stored);
} // namespace detail

} // namespace engine
