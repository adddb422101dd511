/*
 * Maps SQLite result codes and messages to engine errors, and implements the Stmt wrapper and the
 * per-connection StatementCache declared in Sqlite.h. A Stmt either prepares its own statement and
 * finalizes it, or takes one from a StatementCache and gives it back on release. The cache holds a
 * statement only while no Stmt has it. Failures in prepare, step and exec all go through
 * sqliteError, which checks exact extended codes first, then primary codes, then the connection's
 * message text.
 */
#include "Sqlite.h"

#include <cstring>
#include <fstream>

#include "engine/Errors.h"
#include "sql/Translator.h"

namespace engine::detail {
namespace {

// True when p is a prefix of s, because rfind starting at position 0 can only match there.
bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

} // namespace

namespace {

// The file of a connection that is no database (for a message that names
// it): the first whose header is not SQLite's; "" when none is found.
std::string fileThatIsNoDatabase(sqlite3* db) {
    if (!db) return {};
    // Walks the connection's schemas by index until sqlite3_db_name returns null for the first
    // index past the last one.
    for (int i = 0;; ++i) {
        const char* schema = sqlite3_db_name(db, i);
        if (!schema) break;
        const char* file = sqlite3_db_filename(db, schema);
        // In-memory and temporary databases have no file name, so they are skipped.
        if (!file || !*file) continue;
        std::ifstream in(file, std::ios::binary);
        char head[16] = {};
        in.read(head, sizeof head);
        // All 16 bytes are compared, including the literal's terminating NUL. A short read stays
        // zero-padded by head's initializer. An empty file, where nothing was read, is not
        // reported.
        if (in.gcount() > 0 && std::memcmp(head, "SQLite format 3", 16) != 0) return file;
    }
    return {};
}

} // namespace

rt::Error sqliteError(sqlite3* db, int rc, const std::string& what) {
    // Without a connection only the generic text of the code is available, so the message-based
    // checks below can match only that text.
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // An extended code keeps its primary code in the low byte, e.g. SQLITE_CONSTRAINT_UNIQUE
    // yields SQLITE_CONSTRAINT.
    int primary = rc & 0xff;
    switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return err::make(err::DuplicateKey);
    case SQLITE_CONSTRAINT_NOTNULL: {
        // "NOT NULL constraint failed: T.col"
        std::string field;
        // Trace: "NOT NULL constraint failed: T.col" gives "T.col" after the last ": ", then "col"
        // after the last dot.
        auto colon = msg.rfind(": ");
        if (colon != std::string::npos) {
            field = msg.substr(colon + 2);
            auto dot = field.rfind('.');
            if (dot != std::string::npos) field = field.substr(dot + 1);
        }
        return err::make(err::NullInRequired, field);
    }
    case SQLITE_CONSTRAINT_CHECK: {
        // "CHECK constraint failed: size:Name" (constraints named by the DDL translation)
        auto colon = msg.find(": ");
        std::string name = colon == std::string::npos ? std::string() : msg.substr(colon + 2);
        if (startsWith(name, "size:")) return err::make(err::TextTooLong);
        if (startsWith(name, "range:")) return err::make(err::NumericOverflow);
        if (startsWith(name, "type:")) return err::make(err::DataTypeConversion);
        return err::make(err::ValidationRule, msg);
    }
    case SQLITE_LOCKED_SHAREDCACHE:
        return err::make(err::CouldNotLock);
    default:
        break;
    }
    switch (primary) {
    case SQLITE_BUSY:
        return err::make(err::CouldNotUpdateLocked);
    case SQLITE_LOCKED:
        return err::make(err::CouldNotLock);
    case SQLITE_READONLY:
        return err::make(err::ReadOnly);
    case SQLITE_CANTOPEN:
        return err::make(err::FileNotFound, what);
    case SQLITE_NOTADB:
        // When the caller named no file, the file is found by reading the headers of the
        // connection's files, and the name may come out empty.
        return err::make(err::NotADatabase, what.empty() ? fileThatIsNoDatabase(db) : what);
    case SQLITE_IOERR:
        return err::make(err::DiskIo);
    case SQLITE_FULL:
    case SQLITE_NOMEM:
        return err::make(err::NotEnoughSpace);
    case SQLITE_CORRUPT:
        return err::make(err::NotADatabase, what.empty() ? fileThatIsNoDatabase(db) : what);
    default:
        break;
    }
    // Raised by one of the dialect's SQL functions, with its classic number.
    if (int number = 0; primary == SQLITE_ERROR) {
        std::string description;
        if (sql::decodeFunctionError(msg, number, description)) return rt::Error(number, description, "engine");
    }
    if (startsWith(msg, "no such column: ")) return err::make(err::TooFewParameters, "1");
    if (startsWith(msg, "no such table: ")) {
        // 15 is the length of "no such table: ", so name is the text after it.
        std::string name = msg.substr(15);
        auto dot = name.find('.');
        // For names starting with "link" that contain a dot, only the part after the first dot is
        // reported.
        if (dot != std::string::npos && name.compare(0, 4, "link") == 0) name = name.substr(dot + 1);
        return err::make(err::UnknownObject, name);
    }
    if (startsWith(msg, "table ") && msg.find("already exists") != std::string::npos) {
        auto a = msg.find('"');
        // The table name is the word from position 6, after "table ", up to the next space.
        std::string name = msg.substr(6, msg.find(' ', 6) - 6);
        (void)a;
        return err::make(err::TableExists, name);
    }
    // Nesting beyond what SQLite's parser or expression depth limit takes.
    if (msg == "parser stack overflow" || startsWith(msg, "Expression tree is too large"))
        return err::make(err::QueryTooComplex);
    if (startsWith(msg, "too many attached databases")) return err::make(err::CannotOpenAnyMore);
    // Errors the dialect's SQL functions raise with an engine description.
    for (int n : {err::DataTypeConversion, err::TypeMismatchInExpression, err::NumericOverflow})
        if (msg == err::make(n).description()) return err::make(n);
    if (primary == SQLITE_CONSTRAINT) return err::make(err::DuplicateKey);
    // Anything unmatched keeps SQLite's own message as the description.
    return err::make(3000, msg);
}

Stmt::Stmt(sqlite3* db, std::string_view sql) : db_(db) {
    int rc = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &st_, nullptr);
    // SQLite may leave st_ set on failure, so it is finalized and cleared. A throwing constructor
    // gets no destructor call to do this.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st_);
        st_ = nullptr;
        throw sqliteError(db, rc);
    }
}

// home_ is set so that release() gives the statement back to this cache instead of finalizing it.
Stmt::Stmt(StatementCache& cache, std::string_view sql) : db_(cache.db()), st_(cache.take(sql)), home_(&cache) {}

void Stmt::release() {
    // A null statement never goes to the cache. sqlite3_finalize accepts null, so the else branch
    // also covers an empty Stmt.
    if (home_ && st_) home_->giveBack(st_);
    else sqlite3_finalize(st_);
    // Clearing both fields makes a later release, such as the destructor after a move, do nothing.
    st_ = nullptr;
    home_ = nullptr;
}

Stmt::~Stmt() { release(); }

Stmt& Stmt::operator=(Stmt&& o) noexcept {
    if (this != &o) {
        // The current statement is given back or finalized before this object takes over o's.
        release();
        db_ = o.db_;
        st_ = o.st_;
        home_ = o.home_;
        o.st_ = nullptr;
        o.home_ = nullptr;
    }
    return *this;
}

sqlite3_stmt* StatementCache::take(std::string_view sql) {
    // Linear search. The match is removed from the list, so two Stmts never share one
    // sqlite3_stmt.
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->first == sql) {
            sqlite3_stmt* st = it->second;
            kept_.erase(it);
            return st;
        }
    }
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    // SQLITE_PREPARE_PERSISTENT marks the statement as long-lived. tail is set to just past the
    // first statement.
    int rc = sqlite3_prepare_v3(db_, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        throw sqliteError(db_, rc);
    }
    // Only blanks and semicolons may follow the first statement. For example, "SELECT 1; SELECT 2"
    // stops at "S" and raises InvalidSqlStatement.
    for (const char* end = sql.data() + sql.size(); tail && tail < end; ++tail) {
        if (*tail == ' ' || *tail == '\n' || *tail == '\t' || *tail == '\r' || *tail == ';') continue;
        sqlite3_finalize(st);
        throw err::make(err::InvalidSqlStatement);
    }
    return st;
}

void StatementCache::giveBack(sqlite3_stmt* st) {
    if (!st) return;
    if (closed_) {
        sqlite3_finalize(st);
        return;
    }
    // Reset and cleared so the next taker starts with no pending step and no leftover bindings.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    // Keyed by the statement's own text from sqlite3_sql and put at the front as the most recent.
    kept_.emplace_front(sqlite3_sql(st), st);
    // Past kKept (64) entries, the least recently given back statement is finalized.
    if (kept_.size() > kKept) {
        sqlite3_finalize(kept_.back().second);
        kept_.pop_back();
    }
}

void StatementCache::clear(bool closing) {
    // Statements held by a Stmt at this moment are not touched. They come back later through
    // giveBack.
    for (auto& [sql, st] : kept_) sqlite3_finalize(st);
    kept_.clear();
    if (closing) closed_ = true;
}

bool Stmt::step() {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The extended code gives a finer mapping, such as UNIQUE versus NOT NULL. When it is 0, the
    // step's own rc is used.
    int ext = sqlite3_extended_errcode(db_);
    rt::Error e = sqliteError(db_, ext ? ext : rc);
    // The error is built before the reset, so it reads the message of this failure. The reset then
    // leaves the statement ready to run again.
    sqlite3_reset(st_);
    throw e;
}

void Stmt::reset() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}

void Stmt::bindNull(int i) { sqlite3_bind_null(st_, i); }
void Stmt::bind(int i, std::int64_t v) { sqlite3_bind_int64(st_, i, v); }
void Stmt::bind(int i, double v) { sqlite3_bind_double(st_, i, v); }
void Stmt::bind(int i, std::string_view s) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so s need not outlive the call.
    sqlite3_bind_text(st_, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

std::string Stmt::text(int i) const {
    const unsigned char* p = sqlite3_column_text(st_, i);
    // SQL NULL reads as an empty string, and only isNull tells the two apart.
    if (!p) return {};
    // The length comes from sqlite3_column_bytes after column_text, so NULs inside the text are
    // kept.
    return std::string(reinterpret_cast<const char*>(p), std::size_t(sqlite3_column_bytes(st_, i)));
}

void exec(sqlite3* db, const std::string& sql) {
    char* msg = nullptr;
    // sqlite3_exec runs every statement of the text in order. Its allocated message is freed
    // unread because sqliteError reads the connection's own message.
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) throw sqliteError(db, sqlite3_extended_errcode(db));
}

std::string quoteName(std::string_view name) {
    std::string s = "\"";
    for (char c : name) {
        // Each double quote is doubled, so a"b becomes "a""b".
        if (c == '"') s += '"';
        s += c;
    }
    return s + "\"";
}

std::string quoteText(std::string_view text) {
    std::string s = "'";
    for (char c : text) {
        // Each single quote is doubled, so it's becomes 'it''s'.
        if (c == '\'') s += '\'';
        s += c;
    }
    return s + "'";
}

} // namespace engine::detail
