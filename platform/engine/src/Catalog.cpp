/*
 * Resolves database object names for the SQL translator. It reads local tables and views from
 * sqlite_master, and links and stored queries from MSysLinks and MSysQueries, into a map keyed
 * case-insensitively, and reads table columns lazily for each name. load fills entries_ and order_
 * once until loaded_ is cleared, and find, names and resolve all call it first. tableInfo keeps
 * columns in infos_, and translations are cached by statement text plus parameter declarations.
 * revalidate compares stamps built from the files and from this connection's own catalog writes,
 * and drops only as much cache as the change requires.
 */
#include "Catalog.h"

#include "Connection.h"
#include "Sqlite.h"
#include "engine/Errors.h"
#include "runtime/Text.h"

namespace engine::detail {
namespace {

// Upper-casing makes every lookup ignore case, so "orders" and "ORDERS" share one entry in
// entries_ and infos_.
std::string key(std::string_view name) { return rt::text::upper(name); }

bool isSystemName(const std::string& name) {
    // Matches any name beginning with MSys in any case, such as "msysLinks"; a name shorter than
    // four characters never matches.
    return name.size() >= 4 && rt::text::equalsNoCase(name.substr(0, 4), "MSys");
}

} // namespace

const sql::Translation& Catalog::translate(const std::string& text,
                                           const std::vector<sql::ParameterDecl>& parameters) {
    // Each parameter's name and a char derived from its type are appended after a separator byte,
    // so the same text declared with different parameters gets its own translation.
    std::string key = text;
    for (const auto& p : parameters) {
        key += '\x1f';
        key += p.name;
        key += char('0' + int(p.type));
    }
    auto it = translations_.find(key);
    if (it != translations_.end()) return it->second;
    sql::Translation tr = sql::translate(text, *this, parameters);
    // At 256 kept translations the whole cache is emptied before the new one is added, instead of
    // removing single entries.
    if (translations_.size() >= 256) translations_.clear();
    return translations_.emplace(std::move(key), std::move(tr)).first->second;
}

void Catalog::invalidate() {
    // Drops names, creation order, table columns and translations alike; the next lookup reads
    // everything from the file again.
    translations_.clear();
    loaded_ = false;
    entries_.clear();
    order_.clear();
    infos_.clear();
}

void Catalog::revalidate() {
    conn_.checkOpen();
    // One stamp folds in the schema_version of main and of each attached link schema, so DDL in
    // any of those files changes it.
    std::uint64_t schema = 0;
    for (const auto& s : conn_.schemas()) {
        Stmt st(*conn_.statements, "PRAGMA " + quoteName(s) + ".schema_version");
        if (st.step()) schema = schema * 1000003u + std::uint64_t(st.int64(0));
    }
    std::uint64_t data = conn_.externalVersion();
    // This connection's writes change names only when they reach the
    // catalog tables (the connection counts those).
    std::uint64_t own = conn_.catalogWrites + conn_.rollbackEpoch * 1000003u;
    // DDL anywhere drops everything, including column info. A change only to file data, to this
    // connection's catalog-table writes or to its rollback count keeps infos_.
    if (schema != schemaStamp_) {
        invalidate();
    } else if (data != dataStamp_ || own != ownStamp_) {
        loaded_ = false;   // names may have changed; table columns did not
        translations_.clear();
        entries_.clear();
        order_.clear();
    }
    // The stamps are stored even after an invalidation, so the next call compares against the
    // state just seen.
    schemaStamp_ = schema;
    dataStamp_ = data;
    ownStamp_ = own;
}

void Catalog::load() {
    if (loaded_) return;
    conn_.checkOpen();
    entries_.clear();
    order_.clear();
    {
        // Local tables and views come first, in rowid order; SQLite's own sqlite_ tables are
        // skipped, with the backslash escaping the underscore so it is not a LIKE wildcard.
        Stmt st(*conn_.statements, "SELECT name FROM main.sqlite_master WHERE type IN ('table','view') "
                          "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
        while (st.step()) {
            Entry e;
            e.kind = Kind::Table;
            e.name = st.text(0);
            entries_.emplace(key(e.name), e);
            order_.emplace_back(Kind::Table, e.name);
        }
    }
    // Links and queries are read only when their catalog table exists in the file.
    auto hasTable = [&](const char* name) { return entries_.count(key(name)) > 0; };
    if (hasTable("MSysLinks")) {
        Stmt st(*conn_.statements, "SELECT Name, Connect, SourceTable FROM MSysLinks ORDER BY _RowKey");
        while (st.step()) {
            Entry e;
            e.kind = Kind::Link;
            e.name = st.text(0);
            e.connect = st.text(1);
            e.source = st.text(2);
            // A name already taken is skipped, so a local table hides a link of the same name and
            // links hide queries.
            if (entries_.count(key(e.name))) continue;
            // A link added to the file after opening is attached here, so that tableInfo can find
            // it through the connection.
            if (!conn_.findLink(e.name)) conn_.addLink(e.name, e.connect, e.source);
            entries_.emplace(key(e.name), e);
            order_.emplace_back(Kind::Link, e.name);
        }
    }
    if (hasTable("MSysQueries")) {
        Stmt st(*conn_.statements, "SELECT Name, SQL FROM MSysQueries ORDER BY _RowKey");
        while (st.step()) {
            Entry e;
            e.kind = Kind::Query;
            e.name = st.text(0);
            e.sql = st.text(1);
            if (entries_.count(key(e.name))) continue;
            entries_.emplace(key(e.name), e);
            order_.emplace_back(Kind::Query, e.name);
        }
    }
    loaded_ = true;
}

std::optional<Catalog::Entry> Catalog::find(std::string_view name) {
    load();
    auto it = entries_.find(key(name));
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Catalog::names(Kind kind, bool includeSystem) {
    load();
    std::vector<std::string> out;
    for (const auto& [k, n] : order_)
        if (k == kind && (includeSystem || kind != Kind::Table || !isSystemName(n))) out.push_back(n);
    return out;
}

Catalog::TableInfo Catalog::readTable(const std::string& schema, const std::string& table) {
    TableInfo info;
    info.sqlRef = quoteName(schema) + "." + quoteName(table);
    struct Raw { std::string name, type; bool notNull; int pk; };
    std::vector<Raw> raw;
    {
        // table_info gives each column's name (1), declared type (2), notnull flag (3) and its
        // position in the primary key (5, zero when not part of it).
        Stmt st(conn_.db, "PRAGMA " + quoteName(schema) + ".table_info(" + quoteText(table) + ")");
        while (st.step())
            raw.push_back({st.text(1), st.text(2), st.int64(3) != 0, int(st.int64(5))});
    }
    // No rows means the table does not exist in that schema.
    if (raw.empty()) throw err::make(err::UnknownObject, table);
    int pkCount = 0, pkIndex = -1;
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (raw[i].pk > 0) {
            ++pkCount;
            pkIndex = int(i);
        }
    // Only a single INTEGER primary-key column serves as the key. A two-column key (pk 1 and 2)
    // gives pkCount 2 and falls back to rowid.
    bool ipk = pkCount == 1 && rt::text::equalsNoCase(raw[std::size_t(pkIndex)].type, "INTEGER");
    if (ipk) {
        info.keyColumn = raw[std::size_t(pkIndex)].name;
        info.hiddenKey = rt::text::equalsNoCase(info.keyColumn, sql::kRowKeyColumn);
    } else {
        info.keyColumn = "rowid";   // tables of other programs without an integer key
        info.hiddenKey = true;
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        bool isKey = ipk && int(i) == pkIndex;
        // The key column is left out only when it is the engine's row-key column; any other
        // integer key stays visible and is marked as the key.
        if (isKey && info.hiddenKey) continue;
        info.columns.push_back(sql::describeColumn(raw[i].name, raw[i].type, isKey, raw[i].notNull));
    }
    return info;
}

const Catalog::TableInfo& Catalog::tableInfo(const Entry& e) {
    std::string k = key(e.name);
    auto it = infos_.find(k);
    if (it != infos_.end()) return it->second;
    if (e.kind == Kind::Table) return infos_.emplace(k, readTable("main", e.name)).first->second;
    if (e.kind == Kind::Link) {
        const LinkInfo* l = conn_.findLink(e.name);
        if (!l) throw err::make(err::UnknownObject, e.name);
        // A link that failed to attach raises its recorded error on each call, and nothing is
        // cached for it.
        if (l->error) throw err::make(l->error, l->errorDetail);
        // A linked table's columns are read from the schema its file is attached under, using the
        // table name it has in that file.
        return infos_.emplace(k, readTable(l->schema, l->sourceTable)).first->second;
    }
    throw err::make(err::UnknownObject, e.name);
}

std::optional<sql::SourceInfo> Catalog::resolve(std::string_view name) {
    auto e = find(name);
    if (!e) return std::nullopt;
    sql::SourceInfo s;
    // A query resolves to its stored text only; tables and links resolve to their SQL reference,
    // key column and visible columns.
    if (e->kind == Kind::Query) {
        s.kind = sql::SourceInfo::Kind::Query;
        s.querySql = e->sql;
        return s;
    }
    const TableInfo& info = tableInfo(*e);
    s.kind = sql::SourceInfo::Kind::Table;
    s.sqlRef = info.sqlRef;
    s.keyColumn = info.keyColumn;
    s.columns = info.columns;
    return s;
}

} // namespace engine::detail
