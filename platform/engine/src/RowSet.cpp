/*
 * Keeps the rows of a RowSet and decides when they are stale. CellStore holds each value in a
 * 16-byte cell and each text in block storage. load() fills the rows once. checkOwnChanges and
 * checkAllChanges start a new generation when a version stamp moves. refreshRow and rereadRow then
 * bring an older row up to date from the file when it is reached. setCell keeps any find index
 * that is current for the generation in step, and findIndex rebuilds an index for a new
 * generation. The two open functions at the end describe the columns and SQL, and finish() loads
 * the rows and places the cursor.
 */
#include <algorithm>
#include <cstring>
#include <limits>

#include "RecordsetData.h"
#include "RecordsetOpen.h"
#include "Values.h"
#include "engine/Errors.h"
#include "runtime/Text.h"

namespace engine::detail {

// An empty text takes no storage. A text longer than kBlock / 4 (16384 bytes) gets a block of
// exactly its own size. Shorter texts are packed into a shared block, and a full block is followed
// by a new one instead of being resized, so the bytes of a text already stored are never moved.
const char* CellStore::store(const char* p, std::size_t n) {
    if (n == 0) return "";
    if (n > kBlock / 4) {
        blocks_.emplace_back(new char[n]);
        std::memcpy(blocks_.back().get(), p, n);
        return blocks_.back().get();
    }
    if (blockUsed_ + n > blockCap_) {
        // Sizes go 1024, 2048, … up to 65536, and are doubled further until the text fits. For
        // example, a first text of 3000 bytes gets 1024 → 2048 → 4096. Whatever was left in the
        // previous block stays unused.
        std::size_t cap = blockCap_ ? std::min(blockCap_ * 2, kBlock) : kFirstBlock;
        while (cap < n) cap *= 2;
        blocks_.emplace_back(new char[cap]);
        blockCap_ = cap;
        blockUsed_ = 0;
    }
    char* dst = blocks_.back().get() + blockUsed_;
    std::memcpy(dst, p, n);
    blockUsed_ += n;
    return dst;
}

// Integer and Long cells are narrowed back from the 64-bit slot. A Boolean is kept as 0/1. A text
// is copied out of the store, so the Variant does not depend on the store afterwards.
rt::Variant CellStore::get(std::size_t i) const {
    const Cell& c = at(i);
    switch (c.kind) {
    case Kind::Empty: return rt::Variant();
    case Kind::Null: return rt::Variant::null();
    case Kind::Integer: return rt::Variant(std::int16_t(c.i));
    case Kind::Long: return rt::Variant(std::int32_t(c.i));
    case Kind::Double: return rt::Variant(c.d);
    case Kind::Boolean: return rt::Variant(c.i != 0);
    case Kind::Date: return rt::Variant::date(c.d);
    case Kind::Text: return rt::Variant(std::string(c.text, c.len));
    }
    return rt::Variant();
}

// Texts are bound with SQLITE_STATIC, so the cell must not be rewritten before the statement is
// stepped and reset. Booleans bind as -1/0, the value written to the file. Empty, Null and Date go
// through bindVariant on the Variant form.
void CellStore::bind(sqlite3_stmt* st, int index, std::size_t i) const {
    const Cell& c = at(i);
    switch (c.kind) {
    case Kind::Text: sqlite3_bind_text(st, index, c.text, int(c.len), SQLITE_STATIC); break;
    case Kind::Integer:
    case Kind::Long: sqlite3_bind_int64(st, index, c.i); break;
    case Kind::Boolean: sqlite3_bind_int64(st, index, c.i ? -1 : 0); break;
    case Kind::Double: sqlite3_bind_double(st, index, c.d); break;
    default: bindVariant(st, index, get(i)); break;
    }
}

// Booleans compare as the integers -1/0, matching bind(). Dates come out as kind Other. A text's
// view points into the store, and set() may overwrite those bytes in place.
FindValue CellStore::findValue(std::size_t i) const {
    const Cell& c = at(i);
    FindValue v;
    switch (c.kind) {
    case Kind::Empty:
    case Kind::Null: break;
    case Kind::Integer:
    case Kind::Long: v.kind = FindValue::Kind::Integer; v.i = c.i; break;
    case Kind::Boolean: v.kind = FindValue::Kind::Integer; v.i = c.i ? -1 : 0; break;
    case Kind::Double: v.kind = FindValue::Kind::Real; v.d = c.d; break;
    case Kind::Text: v.kind = FindValue::Kind::Text; v.text = std::string_view(c.text, c.len); break;
    case Kind::Date: v.kind = FindValue::Kind::Other; break;
    }
    return v;
}

// An Object value is stored as Empty. Every other type keeps its own kind.
void CellStore::set(std::size_t i, const rt::Variant& v) {
    Cell& c = at(i);
    switch (v.type()) {
    case rt::VarType::Empty:
    case rt::VarType::Object: c.kind = Kind::Empty; break;
    case rt::VarType::Null: c.kind = Kind::Null; break;
    case rt::VarType::Integer: c.kind = Kind::Integer; c.i = v.integerValue(); break;
    case rt::VarType::Long: c.kind = Kind::Long; c.i = v.longValue(); break;
    case rt::VarType::Double: c.kind = Kind::Double; c.d = v.doubleValue(); break;
    case rt::VarType::Boolean: c.kind = Kind::Boolean; c.i = v.boolValue() ? 1 : 0; break;
    case rt::VarType::Date: c.kind = Kind::Date; c.d = v.dateValue(); break;
    case rt::VarType::String: {
        const std::string& s = v.stringValue();
        // The bytes are reused only when the new text is no longer than cap, the length of the
        // text that first took them. For example, "abcdef" (cap 6) can be followed by "abc" in
        // place, but a later "abcdefg" takes new bytes from the store.
        if (c.kind == Kind::Text && s.size() <= c.cap) {
            // Re-reading a row mostly brings the same texts again: reuse the
            // cell's own bytes, so that a cursor kept open and re-read (the
            // identifier counter) does not grow its store with every read.
            std::memcpy(const_cast<char*>(c.text), s.data(), s.size());
            c.len = std::uint32_t(s.size());
            break;
        }
        c.kind = Kind::Text;
        c.len = std::uint32_t(s.size());
        // The 24-bit cap cannot hold a length of kMaxCap or more, so such a cell gets cap 0 and
        // never reuses its bytes.
        c.cap = s.size() < kMaxCap ? std::uint32_t(s.size()) : 0;
        c.text = store(s.data(), s.size());
        break;
    }
    }
}

// emplace keeps the first column of a repeated name, so fieldIndex returns the earliest one.
// nextTwin is cleared because twins() judges freshness only by size, and a change of names that
// keeps the column count would go unnoticed.
void RowSet::indexNames() {
    byName.clear();
    byUpperName.clear();
    for (std::size_t i = 0; i < cols.size(); ++i) {
        byName.emplace(cols[i].name, int(i));
        byUpperName.emplace(rt::text::upper(cols[i].name), int(i));
    }
    nextTwin.clear();
    twins();
}

// Example: columns "T.C" (base C), "X" (computed), "C" (base C) give {2, -1, 0}. Each of the two C
// columns points at the other, and the computed column stays -1.
const std::vector<int>& RowSet::twins() {
    if (nextTwin.size() == cols.size()) return nextTwin;
    nextTwin.assign(cols.size(), -1);
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (cols[i].baseName.empty()) continue;
        for (std::size_t k = 1; k < cols.size(); ++k) {
            const std::size_t j = (i + k) % cols.size();
            if (cols[j].baseName == cols[i].baseName) {
                nextTwin[i] = int(j);
                break;
            }
        }
    }
    return nextTwin;
}

// The lookup tries the exact name, then the upper-cased name, then strips one pair of brackets and
// tries again. "[Name]" finds "Name", while "[]" is too short to strip and gives -1.
int RowSet::fieldIndex(const std::string& name) const {
    auto it = byName.find(name);
    if (it != byName.end()) return it->second;
    auto up = byUpperName.find(rt::text::upper(name));
    if (up != byUpperName.end()) return up->second;
    // "[Name]" as written in SQL.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        return fieldIndex(name.substr(1, name.size() - 2));
    return -1;
}

// The stamps are taken before the query runs, so a change made after this point still starts a new
// generation later. keys, gen and deleted are sized from the rows read here, so cells and keys
// must start empty.
void RowSet::load() {
    conn->checkOpen();
    if (keyed) {
        ownStamp = conn->ownVersion();
        externalStamp = conn->externalVersion();
    }
    Stmt st(*conn->statements, selectSql);
    for (std::size_t i = 0; i < params.size(); ++i) bindVariant(st.get(), int(i + 1), params[i]);
    const std::size_t nc = cols.size();
    std::vector<bool> typed(nc);
    for (std::size_t c = 0; c < nc; ++c) typed[c] = !cols[c].baseName.empty();
    int keyCol = int(nc);
    // The key is read from the extra column after the last field, when the statement returns one.
    // Without it (copies, positional sets) each row's key is its position: 0, 1, 2, …
    bool haveKey = keyed && st.columnCount() > keyCol;
    sqlite3_stmt* s = st.get();
    while (st.step()) {
        for (std::size_t c = 0; c < nc; ++c) {
            // Texts (the common case) go straight into the store.
            if (sqlite3_column_type(s, int(c)) == SQLITE_TEXT && cols[c].type != FieldType::Date) {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, int(c)));
                cells.pushText(p, std::size_t(sqlite3_column_bytes(s, int(c))));
            } else {
                cells.push(readColumn(s, int(c), cols[c].type, typed[c]));
            }
        }
        keys.push_back(haveKey ? sqlite3_column_int64(s, keyCol) : std::int64_t(keys.size()));
    }
    gen.assign(keys.size(), currentGen);
    deleted.assign(keys.size(), 0);
    keyIndex.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) keyIndex.emplace(keys[i], i);
    // Every row loaded here counts as an opened row. Rows pushed later by the set itself lie at
    // firstAdded and beyond.
    firstAdded = keys.size();
}

// Rows of a set that is not keyed are copies and never go stale. A moved stamp does not reread
// anything now: it only makes every cached row older, and refreshRow reads a row again when it is
// reached.
void RowSet::checkOwnChanges() {
    if (!keyed) return;
    std::uint64_t v = conn->ownVersion();
    if (v != ownStamp) {
        ownStamp = v;
        ++currentGen;
        if (type == RecordsetType::Table) appendNewRows();
    }
}

// Both stamps may move in one call, so currentGen can advance twice. Only inequality with a row's
// gen is ever tested, so the extra step does no harm.
void RowSet::checkAllChanges() {
    if (!keyed) return;
    checkOwnChanges();
    std::uint64_t v = conn->recentExternalVersion();
    if (v != externalStamp) {
        externalStamp = v;
        ++currentGen;
        if (type == RecordsetType::Table) appendNewRows();
    }
}

// Only keys above the largest known key are fetched, in key order, so appending keeps the set
// ordered. With no rows at all, the WHERE is left out and the whole table is read. Keys already in
// keyIndex are skipped, and new rows join the current find indexes.
void RowSet::appendNewRows() {
    std::int64_t last = 0;
    bool any = false;
    for (std::int64_t k : keys) {
        if (!any || k > last) last = k;
        any = true;
    }
    std::string sql = "SELECT ";
    for (const auto& c : cols) sql += quoteName(c.baseName) + ", ";
    sql += quoteName(keyColumn) + " FROM " + baseRef + (any ? " WHERE " + quoteName(keyColumn) + " > ?1" : "") +
           " ORDER BY " + quoteName(keyColumn);
    Stmt st(conn->db, sql);
    if (any) st.bind(1, last);
    const std::size_t nc = cols.size();
    while (st.step()) {
        const std::int64_t key = st.int64(int(nc));
        if (keyIndex.count(key)) continue;
        const std::size_t row = keys.size();
        for (std::size_t c = 0; c < nc; ++c) cells.push(readColumn(st.get(), int(c), cols[c].type, true));
        keys.push_back(key);
        gen.push_back(currentGen);
        deleted.push_back(0);
        keyIndex.emplace(key, row);
        indexAddedRow(row);
    }
}

bool RowSet::refreshRow(std::size_t row) {
    if (deleted[row]) return false;
    if (gen[row] == currentGen) return true;
    return rereadRow(row);
}

// A set that is not keyed cannot look a row up, so only its deleted flag answers. The statement is
// prepared once and lists only the base columns, so statement column k is the k-th base column.
// Computed fields keep their cached value. "NULL" keeps the SELECT valid when there are no base
// columns, and the call then only checks that the row still exists.
bool RowSet::rereadRow(std::size_t row) {
    if (!keyed) return !deleted[row];
    conn->checkOpen();
    if (!reread) {
        std::string sql = "SELECT ";
        bool first = true;
        for (const auto& c : cols) {
            if (c.baseName.empty()) continue;
            if (!first) sql += ", ";
            sql += quoteName(c.baseName);
            first = false;
        }
        if (first) sql += "NULL";
        sql += " FROM " + baseRef + " WHERE " + quoteName(keyColumn) + " = ?1";
        reread = Stmt(conn->db, sql);
    }
    reread.reset();
    reread.bind(1, keys[row]);
    bool found = reread.step();
    // A key no longer in the base table means the row was deleted elsewhere. The row stays in
    // place, so positions and keyIndex stay valid.
    if (!found) {
        reread.reset();
        markDeleted(row);
        return false;
    }
    int k = 0;
    for (std::size_t c = 0; c < cols.size(); ++c) {
        if (cols[c].baseName.empty()) continue;
        setCell(row, c, readColumn(reread.get(), k++, cols[c].type, true));
    }
    reread.reset();
    gen[row] = currentGen;
    return true;
}

// The result is decided once, and any failed check leaves known false for the life of the row set.
// Each of these must hold: the trigger count reads 0, each base column appears in table_xinfo and
// is not hidden, and a counter column is the only INTEGER primary key column. Each field's
// declared type must also be the exact name this engine uses for its FieldType.
bool RowSet::insertEchoKnown() {
    if (echo.decided) return echo.known;
    echo.decided = true;
    echo.known = false;
    const std::string schema = quoteName(baseTable.schema.empty() ? "main" : baseTable.schema);
    {
        Stmt st(conn->db, "SELECT count(*) FROM " + schema +
                              ".sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE");
        st.bind(1, baseTable.table);
        if (!st.step() || st.int64(0) != 0) return false;
    }
    struct Declared {
        std::string type;
        bool hasDefault = false;
        std::string defaultText;
        int pk = 0;
        bool hidden = false;
    };
    std::unordered_map<std::string, Declared> declared;   // by upper-case name
    int pkColumns = 0;
    {
        Stmt st(conn->db, "PRAGMA " + schema + ".table_xinfo(" + quoteText(baseTable.table) + ")");
        while (st.step()) {
            Declared d;
            d.type = rt::text::upper(st.text(2));
            d.hasDefault = !st.isNull(4);
            if (d.hasDefault) d.defaultText = st.text(4);
            d.pk = int(st.int64(5));
            d.hidden = st.int64(6) != 0;
            if (d.pk) ++pkColumns;
            declared[rt::text::upper(st.text(1))] = d;
        }
    }
    // "TEXT(50)" counts as a text type and "LONGTEXT" as a memo. A plain "TEXT" matches neither.
    auto textType = [](const std::string& t) { return t == "LONGTEXT" || (t.rfind("TEXT(", 0) == 0 && t.back() == ')'); };
    std::vector<Echo> rule(cols.size(), Echo::AsWritten);
    std::vector<std::uint8_t> defaulted(cols.size(), 0);
    std::vector<rt::Variant> defaults(cols.size(), rt::Variant::null());
    for (std::size_t c = 0; c < cols.size(); ++c) {
        if (cols[c].baseName.empty()) continue;
        auto it = declared.find(rt::text::upper(cols[c].baseName));
        if (it == declared.end() || it->second.hidden) return false;
        const Declared& d = it->second;
        defaulted[c] = d.hasDefault ? 1 : 0;
        // A YESNO default of exactly "0" or "-1" is known as a value, so defaulted is cleared and
        // defaults holds False or True. An insert that leaves such a field unwritten can still
        // skip the read-back; any other default only sets the flag.
        if (d.hasDefault && cols[c].type == FieldType::Boolean && d.type == "YESNO" &&
            (d.defaultText == "0" || d.defaultText == "-1")) {
            defaulted[c] = 0;
            defaults[c] = rt::Variant(d.defaultText != "0");
        }
        if (cols[c].autoIncrement) {
            if (d.type != "INTEGER" || d.pk != 1 || pkColumns != 1) return false;
            rule[c] = Echo::RowId;
            continue;
        }
        bool fits = false;
        switch (cols[c].type) {
        case FieldType::Text: fits = textType(d.type) && d.type != "LONGTEXT"; break;
        case FieldType::Memo: fits = d.type == "LONGTEXT"; break;
        case FieldType::Byte: fits = d.type == "BYTE"; break;
        case FieldType::Integer: fits = d.type == "SHORT"; break;
        case FieldType::Long: fits = d.type == "LONG"; break;
        case FieldType::Boolean: fits = d.type == "YESNO"; break;
        case FieldType::Double: fits = d.type == "DOUBLE"; break;
        case FieldType::Date: fits = d.type == "DATETIME"; break;
        case FieldType::Single:
            fits = d.type == "SINGLE";
            rule[c] = Echo::WholeNumber;
            break;
        case FieldType::Currency:
            fits = d.type == "CURRENCY";
            rule[c] = Echo::WholeNumber;
            break;
        // Any other field type (for example a binary one) leaves fits false, which turns the whole
        // decision to false.
        default: break;
        }
        if (!fits) return false;
    }
    echo.rule = std::move(rule);
    echo.defaulted = std::move(defaulted);
    echo.defaults = std::move(defaults);
    echo.known = true;
    return true;
}

// Examples: a written Double 42.0 echoes as Long 42; 3e9 echoes as Double 3000000000.0 (whole, but
// outside Long); 2.5 is returned as written. The ±9.2e18 bound keeps the int64 cast defined, and
// NaN fails the test and is returned as written.
rt::Variant RowSet::echoed(Echo rule, const rt::Variant& written) {
    if (rule != Echo::WholeNumber || written.type() != rt::VarType::Double) return written;
    // A real without a fractional part that fits 64 bits is kept as an
    // integer under NUMERIC affinity, and read back as a number: a Long
    // when it fits one.
    const double d = written.doubleValue();
    if (!(d > -9.2e18 && d < 9.2e18) || d != double(std::int64_t(d))) return written;
    const std::int64_t i = std::int64_t(d);
    if (i >= INT32_MIN && i <= INT32_MAX) return rt::Variant(std::int32_t(i));
    return rt::Variant(double(i));
}

// The clause is built once and cached. It lists the base columns in the same order that
// takeReturned reads them back.
const std::string& RowSet::returningClause() {
    if (returning.empty()) {
        returning = " RETURNING ";
        bool first = true;
        for (const auto& c : cols) {
            if (c.baseName.empty()) continue;
            if (!first) returning += ", ";
            returning += quoteName(c.baseName);
            first = false;
        }
        if (first) returning += "NULL";
    }
    return returning;
}

// The column mapping is the same as in rereadRow. Marking the row current keeps refreshRow from
// reading it again.
void RowSet::takeReturned(std::size_t row, sqlite3_stmt* st) {
    int k = 0;
    for (std::size_t c = 0; c < cols.size(); ++c) {
        if (cols[c].baseName.empty()) continue;
        setCell(row, c, readColumn(st, k++, cols[c].type, true));
    }
    gen[row] = currentGen;
}

// Safe to repeat: deletedCount counts each row only once.
void RowSet::markDeleted(std::size_t row) {
    if (!deleted[row]) {
        deleted[row] = 1;
        ++deletedCount;
    }
}

std::size_t RowSet::indexOfKey(std::int64_t key) {
    auto it = keyIndex.find(key);
    return it == keyIndex.end() ? std::numeric_limits<std::size_t>::max() : it->second;
}

// before is the ownVersion the caller saw just before its own write. If the set was current then,
// the new version can only come from that write, whose values the set already holds. So the stamp
// moves forward without starting a new generation. Otherwise the stamp is left as it is, so the
// next check still makes the rows stale.
void RowSet::noteOwnWrite(std::uint64_t before) {
    if (ownStamp == before) ownStamp = conn->ownVersion();
}

// The reread statement is prepared again on the next rereadRow. Criteria and find indexes are
// rebuilt on their next use.
void RowSet::releaseStatements() {
    reread = Stmt();
    criteria.clear();
    findIndexes.clear();
}

// Example: deleted = {0,1,0,1} and row 3 gives 2 (rows 0 and 2). The scan runs only when some row
// is deleted.
std::size_t RowSet::liveBefore(std::size_t row) const {
    if (deletedCount == 0) return row;
    std::size_t n = 0;
    for (std::size_t i = 0; i < row && i < deleted.size(); ++i) n += deleted[i] ? 0 : 1;
    return n;
}

// ---- find indexes ---------------------------------------------------------

sql::FieldAffinity RowSet::affinity(std::size_t col) const {
    // Computed fields, dates and other types get None, so they never get a find index and always
    // compare as Other.
    const ColumnMeta& c = cols[col];
    if (c.baseName.empty()) return sql::FieldAffinity::None;
    switch (c.type) {
    case FieldType::Text:
    case FieldType::Memo: return sql::FieldAffinity::Text;
    case FieldType::Boolean:
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double: return sql::FieldAffinity::Numeric;
    default: return sql::FieldAffinity::None;
    }
}

// Examples: a Text column holding Integer 12 gives Other, and a Numeric column holding Text "12"
// gives Other. A Long column holding 12 gives Integer 12 unchanged. Null is returned before the
// affinity is looked at.
FindValue RowSet::compared(std::size_t row, std::size_t col) const {
    FindValue v = cells.findValue(row * cols.size() + col);
    if (v.kind == FindValue::Kind::Null) return v;
    const sql::FieldAffinity a = affinity(col);
    const bool number = v.kind == FindValue::Kind::Integer || v.kind == FindValue::Kind::Real;
    if ((a == sql::FieldAffinity::Text && v.kind != FindValue::Kind::Text) || (a == sql::FieldAffinity::Numeric && !number) ||
        a == sql::FieldAffinity::None)
        v.kind = FindValue::Kind::Other;
    return v;
}

// The index is touched only when it is valid and built for the current generation; a stale index
// will be rebuilt anyway. Otherwise the old hash is removed and the new one inserted. If either
// value is Other, the index is only marked invalid, and findIndex rebuilds it on its next use.
void RowSet::setCell(std::size_t row, std::size_t col, const rt::Variant& v) {
    ColumnIndex* ix = col < findIndexes.size() ? findIndexes[col].get() : nullptr;
    if (!ix || !ix->valid || ix->gen != currentGen) {
        cells.set(row * cols.size() + col, v);
        return;
    }
    // The old value is hashed before the cell changes: set() may write the
    // new text over the old one.
    const FindValue before = compared(row, col);
    const bool beforeOther = before.kind == FindValue::Kind::Other;
    const bool hadHash = before.kind != FindValue::Kind::Null;
    const std::uint64_t h0 = hadHash && !beforeOther ? findHash(before) : 0;
    cells.set(row * cols.size() + col, v);
    const FindValue after = compared(row, col);
    if (beforeOther || after.kind == FindValue::Kind::Other) {
        ix->valid = false;
        return;
    }
    const bool hasHash = after.kind != FindValue::Kind::Null;
    const std::uint64_t h1 = hasHash ? findHash(after) : 0;
    if (hadHash == hasHash && h0 == h1) return;
    if (hadHash) ix->remove(std::uint32_t(row), h0);
    if (hasHash) ix->insert(std::uint32_t(row), h1);
}

// An index built for this generation is returned as it is. One found unusable in this generation
// returns nullptr without scanning again. Rows are stored in the index as uint32, so a larger set
// gets no index.
ColumnIndex* RowSet::findIndex(std::size_t col) {
    if (affinity(col) == sql::FieldAffinity::None || size() > std::numeric_limits<std::uint32_t>::max()) return nullptr;
    if (findIndexes.size() < cols.size()) findIndexes.resize(cols.size());
    if (!findIndexes[col]) findIndexes[col] = std::make_unique<ColumnIndex>();
    ColumnIndex& ix = *findIndexes[col];
    if (ix.gen == currentGen && (ix.valid || ix.unusable)) return ix.valid ? &ix : nullptr;
    // Every row as the file holds it now, as a scan would read it.
    ix.clear();
    // Refreshing can mark a row deleted, so the hashing loop below checks deleted again.
    for (std::size_t i = 0; i < size(); ++i)
        if (!deleted[i]) refreshRow(i);
    ix.gen = currentGen;
    for (std::size_t i = 0; i < size(); ++i) {
        if (deleted[i]) continue;
        const FindValue v = compared(i, col);
        if (v.kind == FindValue::Kind::Null) continue;
        // One value the field's cast would change (Other) makes the field unusable for the whole
        // generation, and every criterion on it is then evaluated row by row.
        if (v.kind == FindValue::Kind::Other) {
            ix.clear();
            ix.unusable = true;
            return nullptr;
        }
        ix.append(std::uint32_t(i), findHash(v));
    }
    ix.valid = true;
    return &ix;
}

// Only indexes valid for the current generation are touched, because stale ones are rebuilt from
// scratch. A value that is Other invalidates the index, and a Null is left out.
void RowSet::indexAddedRow(std::size_t row) {
    for (std::size_t col = 0; col < findIndexes.size(); ++col) {
        ColumnIndex* ix = findIndexes[col].get();
        if (!ix || !ix->valid || ix->gen != currentGen) continue;
        const FindValue v = compared(row, col);
        if (v.kind == FindValue::Kind::Other) ix->valid = false;
        else if (v.kind != FindValue::Kind::Null) ix->insert(std::uint32_t(row), findHash(v));
    }
}

// ---- making recordsets --------------------------------------------------------

namespace {

// For each attached schema other than main whose quoted name followed by "." appears in the SELECT
// or the base reference, a token is kept so that linksAlive can tell when that attach has gone.
// The names are indexed before load, which reads cols. The cursor starts on row 0 with highWater
// 1, since arriving there counts as a visit, or at EOF when there are no rows.
std::shared_ptr<Recordset> finish(const std::shared_ptr<Database>& db, std::shared_ptr<RowSet> rs) {
    if (!rs->baseRef.empty()) rs->baseTable = tableOfRef(rs->baseRef);
    for (const auto& schema : rs->conn->schemas()) {
        if (schema == "main") continue;
        if (rs->selectSql.find(quoteName(schema) + ".") != std::string::npos ||
            rs->baseRef.find(quoteName(schema) + ".") != std::string::npos)
            rs->linkTokens.push_back(rs->conn->attachToken(schema));
    }
    rs->indexNames();
    rs->load();
    rs->conn->registerRowSet(rs);
    auto data = std::make_shared<RecordsetData>();
    data->rows = rs;
    data->db = db;
    if (rs->size() > 0) {
        data->at = RecordsetData::At::Row;
        data->pos = 0;
        rs->highWater = 1;
    } else {
        data->at = RecordsetData::At::Eof;
    }
    return std::make_shared<Recordset>(data);
}

bool wantsReadOnly(int options) { return (options & opt::ReadOnly) != 0; }

} // namespace

// Snapshot and ForwardOnly are copies: they are neither keyed nor updatable. The "__bk" key column
// is still selected, but load only takes it for a keyed set, so a copy's keys are positions. Every
// field is a base column under its own name, and ORDER BY key gives the order appendNewRows relies
// on.
std::shared_ptr<Recordset> openTableRecordset(const std::shared_ptr<Database>& db, const Catalog::Entry& table,
                                              RecordsetType type, int options) {
    auto conn = db->connection();
    const Catalog::TableInfo& info = conn->catalog->tableInfo(table);
    auto rs = std::make_shared<RowSet>();
    rs->conn = conn;
    rs->name = table.name;
    rs->type = type;
    rs->baseRef = info.sqlRef;
    rs->keyColumn = info.keyColumn;
    rs->complete = type != RecordsetType::Dynaset;
    bool copy = type == RecordsetType::Snapshot || type == RecordsetType::ForwardOnly;
    rs->updatable = !copy && !conn->readOnly && !wantsReadOnly(options);
    rs->keyed = !copy;
    std::string sql = "SELECT ";
    int ordinal = 0;
    for (const auto& c : info.columns) {
        ColumnMeta m;
        m.name = c.name;
        m.type = c.type;
        m.size = c.size;
        m.ordinal = ordinal++;
        m.baseName = c.name;
        m.required = c.required;
        m.autoIncrement = c.autoIncrement;
        rs->cols.push_back(m);
        sql += quoteName(c.name) + ", ";
    }
    sql += quoteName(info.keyColumn) + " AS \"__bk\" FROM " + info.sqlRef + " ORDER BY " + quoteName(info.keyColumn);
    rs->selectSql = sql;
    return finish(db, rs);
}

// Default becomes Dynaset. A set is keyed only when it is not a copy and the translation found an
// updatable base table; otherwise even a Dynaset is positional and read-only. A result column maps
// to a base column only when its index is in range. Any other column stays computed (baseName ""),
// so it is never writable or reread, and a size of 0 falls back to the base column's size.
std::shared_ptr<Recordset> openSelectRecordset(const std::shared_ptr<Database>& db, const std::string& name,
                                               const sql::Translation& tr, std::vector<rt::Variant> params,
                                               RecordsetType type, int options) {
    auto conn = db->connection();
    auto rs = std::make_shared<RowSet>();
    rs->conn = conn;
    rs->name = name;
    rs->type = type == RecordsetType::Default ? RecordsetType::Dynaset : type;
    rs->selectSql = tr.sql;
    rs->params = std::move(params);
    bool copy = rs->type == RecordsetType::Snapshot || rs->type == RecordsetType::ForwardOnly;
    rs->complete = copy;
    rs->keyed = !copy && tr.updatable.has_value();
    rs->updatable = rs->keyed && !conn->readOnly && !wantsReadOnly(options);
    if (tr.updatable) {
        rs->baseRef = tr.updatable->baseRef;
        rs->keyColumn = tr.updatable->keyColumn;
    }
    int ordinal = 0;
    for (const auto& c : tr.columns) {
        ColumnMeta m;
        m.name = c.name;
        m.type = c.type;
        m.size = c.size;
        m.ordinal = ordinal++;
        if (tr.updatable && c.baseColumn >= 0 && std::size_t(c.baseColumn) < tr.updatable->baseColumns.size()) {
            const auto& b = tr.updatable->baseColumns[std::size_t(c.baseColumn)];
            m.baseName = b.name;
            m.required = b.required;
            m.autoIncrement = b.autoIncrement;
            if (m.size == 0) m.size = b.size;
        }
        rs->cols.push_back(m);
    }
    return finish(db, rs);
}

} // namespace engine::detail
