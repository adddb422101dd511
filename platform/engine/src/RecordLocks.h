#pragma once
// Record locks between users of a database file.
//
// A recordset's Edit locks its row until Update or CancelUpdate; a SQL
// UPDATE or DELETE locks the whole table it writes while it runs. Locks are
// open-file-description locks (fcntl F_OFD_SETLK) on bytes far above the
// file's end and the bytes SQLite locks, taken on SQLite's own descriptor of
// the file that holds the table, so they belong to one connection and vanish
// when its process ends, also when it is killed:
//
//   offset = kRecordLockBase + slot(table) * kKeysPerTable + (key mod kKeysPerTable)
//
// A row lock is one byte; a table lock is the table's whole slot, so it
// conflicts with every row lock of the table held by another connection.
// Who waits for a lock holds a shared lock on its byte in a second region
// (kWaitingBase); a newcomer that sees waiters lets them go first, so that
// one busy user cannot keep a row from the others.
// Two tables or two keys that share a byte only make one wait for the
// other; they never let two users change one row at the same time.
//
// Within one connection, locks do not conflict (the same owner); the class
// counts the references of its row and table locks and gives a byte back
// only when nothing of this connection still covers it.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace engine::detail {

// A table as its file knows it: the schema of the connection ("main",
// "link1", ...) and the table's name in that file.
struct TableId {
    std::string schema;
    std::string table;
    bool operator<(const TableId& o) const { return std::tie(schema, table) < std::tie(o.schema, o.table); }
    bool operator==(const TableId& o) const { return schema == o.schema && table == o.table; }
};

// `"schema"."table"` (as the translator writes references) split into its
// parts; a reference without a schema is in "main".
TableId tableOfRef(std::string_view ref);

inline constexpr long long kRecordLockBase = 1LL << 34;
inline constexpr long long kKeysPerTable = 1LL << 20;
inline constexpr long long kTableSlots = 1LL << 10;
// Where waiters announce themselves: one byte per lock byte, past them.
inline constexpr long long kWaitingBase = kRecordLockBase + kTableSlots * kKeysPerTable;

class RecordLocks {
public:
    explicit RecordLocks(sqlite3* db) : db_(db) {}
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;

    // Locks row `key` of `table`, waiting up to `timeoutMs` while another
    // connection holds it (or its table). False when it is still held then.
    // Files whose descriptor is not reachable (other VFS) are not locked.
    bool lockRow(const TableId& table, std::int64_t key, int timeoutMs);
    void unlockRow(const TableId& table, std::int64_t key);

    // Locks every row of `table` against other connections (SQL writes).
    bool lockTable(const TableId& table, int timeoutMs);
    void unlockTable(const TableId& table);

    // Forgets the locks on the file of `schema` (it is being detached; its
    // descriptor takes them along).
    void forgetSchema(const std::string& schema);
    // Gives back every lock (the connection closes).
    void releaseAll();

    // Whether another connection holds a lock on the row (for tests and
    // diagnostics).
    bool heldByOther(const TableId& table, std::int64_t key) const;

private:
    struct Slot {
        int tableRefs = 0;
        std::map<long long, int> rowRefs;   // byte offset -> references
    };
    using SlotKey = std::pair<std::string, long long>;   // schema, slot start

    static long long slotStart(const std::string& table);
    static long long rowByte(long long slot, std::int64_t key);
    bool acquire(const std::string& schema, long long start, long long len, int timeoutMs);
    void release(const std::string& schema, long long start, long long len);

    sqlite3* db_;
    std::map<SlotKey, Slot> slots_;
};

} // namespace engine::detail
