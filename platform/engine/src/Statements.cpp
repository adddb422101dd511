/*
 * Runs translated action statements on a connection and builds their parameter values. runAction
 * holds a TableWriteLock for the whole run. It executes a single INSERT, UPDATE or DELETE through
 * the connection's statement cache; any other text is prepared and run statement by statement,
 * with changed rows added up. After DDL it invalidates the catalog. parameterValues orders the
 * caller's named parameters by the translation's parameterOrder and coerces each to its declared
 * type.
 */
#include "Statements.h"

#include "Catalog.h"
#include "Values.h"
#include "engine/Errors.h"
#include "runtime/Text.h"

namespace engine::detail {

// SelectInto is listed with the schema-changing kinds, so runAction invalidates the catalog after
// it as well.
bool isDdl(sql::StatementKind k) {
    using K = sql::StatementKind;
    return k == K::CreateTable || k == K::AlterTable || k == K::DropTable || k == K::CreateIndex ||
           k == K::DropIndex || k == K::SelectInto;
}

namespace {

// While an UPDATE or DELETE runs, no other user may have a row of its table
// in Edit (and none can start one); see RecordLocks.h.
class TableWriteLock {
public:
    TableWriteLock(Connection& conn, const sql::Translation& tr) : conn_(conn) {
        // A statement that writes no table takes no lock and makes no write preparation.
        if (tr.writeRef.empty()) return;
        table_ = tableOfRef(tr.writeRef);
        // prepareWrite runs for inserts too, before their early return.
        conn_.prepareWrite(table_.schema);
        if (tr.kind == sql::StatementKind::Insert) return;   // new rows are nobody's
        conn_.lockTableForWrite(table_);
        // held_ tells the destructor to unlock, for when the statement raises before written() is
        // called.
        held_ = true;
    }
    ~TableWriteLock() {
        // Reached with held_ set only if written() never ran, so a failing statement drops its
        // lock here.
        if (held_) conn_.unlockTable(table_);
    }
    // The statement ran: inside a transaction the lock stays until its end.
    void written() {
        if (!held_) return;
        // held_ is cleared so the destructor does not unlock a lock that releaseWrittenTable now
        // handles.
        conn_.releaseWrittenTable(table_);
        held_ = false;
    }
    TableWriteLock(const TableWriteLock&) = delete;
    TableWriteLock& operator=(const TableWriteLock&) = delete;

private:
    Connection& conn_;
    TableId table_;
    bool held_ = false;
};

} // namespace

long runAction(Connection& conn, const sql::Translation& tr, const std::vector<rt::Variant>& params) {
    conn.checkOpen();
    // Created before anything runs, so a failure anywhere below releases the lock through its
    // destructor.
    TableWriteLock lock(conn, tr);
    long affected = 0;
    if (tr.kind == sql::StatementKind::Insert || tr.kind == sql::StatementKind::Update ||
        tr.kind == sql::StatementKind::Delete) {
        // One statement, prepared once per connection.
        Stmt st(*conn.statements, tr.sql);
        const int n = sqlite3_bind_parameter_count(st.get());
        // Values beyond what the statement takes are ignored. Parameters with no value stay
        // unbound, which SQLite reads as NULL.
        for (int i = 1; i <= n && std::size_t(i) <= params.size(); ++i)
            bindVariant(st.get(), i, params[std::size_t(i - 1)]);
        // Any rows are drained, since only the change count matters.
        while (st.step()) {
        }
        // sqlite3_changes counts the rows of the last completed INSERT, UPDATE or DELETE on this
        // connection.
        affected = long(sqlite3_changes(conn.db));
        lock.written();
        return affected;
    }
    const char* p = tr.sql.c_str();
    const char* end = p + tr.sql.size();
    while (p < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        // One statement is prepared at a time, and tail marks where the next one begins.
        int rc = sqlite3_prepare_v2(conn.db, p, int(end - p), &raw, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(raw);
            throw sqliteError(conn.db, sqlite3_extended_errcode(conn.db));
        }
        p = tail ? tail : end;
        if (!raw) continue;   // blanks or a trailing ";"
        int n = sqlite3_bind_parameter_count(raw);
        for (int i = 1; i <= n && std::size_t(i) <= params.size(); ++i) bindVariant(raw, i, params[std::size_t(i - 1)]);
        rc = sqlite3_step(raw);
        while (rc == SQLITE_ROW) rc = sqlite3_step(raw);
        if (rc != SQLITE_DONE) {
            // The error is built before finalize so it holds the message of this failure.
            rt::Error e = sqliteError(conn.db, sqlite3_extended_errcode(conn.db));
            sqlite3_finalize(raw);
            // A failed DDL text may already have changed part of the schema, so the catalog is
            // invalidated before throwing.
            if (isDdl(tr.kind) && conn.catalog) conn.catalog->invalidate();
            throw e;
        }
        // Read-only statements are skipped because sqlite3_changes would repeat the previous
        // statement's count for them.
        if (!sqlite3_stmt_readonly(raw)) affected += long(sqlite3_changes(conn.db));
        sqlite3_finalize(raw);
    }
    lock.written();
    if (isDdl(tr.kind) && conn.catalog) conn.catalog->invalidate();
    // Only the row-changing kinds and SelectInto report a count. For example, CREATE TABLE returns
    // 0.
    if (tr.kind != sql::StatementKind::Insert && tr.kind != sql::StatementKind::Update &&
        tr.kind != sql::StatementKind::Delete && tr.kind != sql::StatementKind::SelectInto)
        affected = 0;
    return affected;
}

std::vector<rt::Variant> parameterValues(const sql::Translation& tr, const std::vector<Parameter>& params,
                                         const rt::Regional& regional) {
    std::vector<rt::Variant> out;
    out.reserve(tr.parameterOrder.size());
    for (const auto& name : tr.parameterOrder) {
        // A name that no parameter matches is passed as null.
        rt::Variant v = rt::Variant::null();
        for (const auto& p : params) {
            // Names match case-insensitively.
            if (!rt::text::equalsNoCase(p.name, name)) continue;
            v = p.value;
            if (v.isEmpty()) v = rt::Variant::null();
            try {
                // Size 0 skips the text length check, so only the type is enforced here.
                v = coerceForField(v, p.type, 0, regional);
            } catch (const rt::Error&) {
                // bound as given; the comparison decides
            }
            // The first matching parameter wins, and later ones with the same name are ignored.
            break;
        }
        out.push_back(v);
    }
    return out;
}

void requireNoParameters(const sql::Translation& tr) {
    // The message is the number of parameters expected, e.g. "2" for a text naming two.
    if (!tr.parameterOrder.empty())
        throw err::make(err::TooFewParameters, std::to_string(tr.parameterOrder.size()));
}

} // namespace engine::detail
