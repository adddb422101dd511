/*
 * Implements Field, Fields and Recordset on top of a RowSet that clones share, with the
 * per-recordset position, edit buffer and row-lock flag kept in RecordsetData. Every public call
 * first passes through rowsOf, which rejects closed recordsets, closed connections and dead links.
 * Moves go through arrive or arriveOr; these drop any pending edit, and with it the edit's row
 * lock, and advance highWater, which recordCount relies on. Edit takes the row lock before
 * rereading the row. Update or CancelUpdate gives the lock back. Find caches one Criterion per
 * criterion text and answers it either from field indexes or by running a compiled SQLite
 * expression row by row.
 */
#include "engine/Recordset.h"

#include <algorithm>
#include <limits>

#include "RecordsetData.h"
#include "Values.h"
#include "engine/Errors.h"
#include "runtime/Text.h"

namespace engine {

using detail::RowSet;
using At = RecordsetData::At;

namespace {

// Sentinel for "no row" in the search and move helpers and in bookmark lookups.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// The checks run in a fixed order: the recordset's own state first, then the connection (checkOpen
// may throw on its own), then the attached links.
RowSet& rowsOf(const RecordsetData& d) {
    if (!d.open || !d.rows) throw err::make(err::ObjectInvalid);
    d.rows->conn->checkOpen();
    if (!d.rows->linksAlive()) throw err::make(err::ObjectInvalid);
    return *d.rows;
}

// The flag is cleared even when there is no RowSet left, so a second call never unlocks twice.
void unlockEditedRow(RecordsetData& d) {
    if (d.rowLocked && d.rows) d.rows->conn->unlockRow(d.rows->baseTable, d.lockedKey);
    d.rowLocked = false;
}

void dropEdit(RecordsetData& d) {
    unlockEditedRow(d);
    d.mode = EditMode::None;
    d.buffer.clear();
    d.changed.clear();
}

// Table recordsets take in rows inserted since they last looked.
void lookForNewRows(RowSet& r) {
    if (r.type == RecordsetType::Table) r.checkAllChanges();
}

// highWater counts rows reached so far: arriving on row 4 makes it at least 5. Clearing
// checkedArrival makes the next read through currentRow look for other users' changes once.
void arrive(RecordsetData& d, std::size_t row) {
    dropEdit(d);
    d.at = At::Row;
    d.pos = row;
    d.checkedArrival = false;
    if (row + 1 > d.rows->highWater) d.rows->highWater = row + 1;
}

// Stands on `row`, or past the end (`end`: Eof or Bof) when it is kNone.
void arriveOr(RecordsetData& d, std::size_t row, At end) {
    if (row != kNone) return arrive(d, row);
    dropEdit(d);
    d.at = end;
    if (end == At::Eof) d.rows->highWater = d.rows->size();
}

std::size_t nextLive(const RowSet& r, std::size_t from) {   // first live index >= from
    for (std::size_t i = from; i < r.size(); ++i)
        if (!r.deleted[i]) return i;
    return kNone;
}

// Counting i down from from+1 avoids unsigned wraparound below zero. The size guard allows a start
// past the end: with 3 rows and from 5, indices 5, 4 and 3 are skipped and row 2 is tested first.
std::size_t prevLive(const RowSet& r, std::size_t from) {   // last live index <= from
    for (std::size_t i = from + 1; i-- > 0;)
        if (i < r.size() && !r.deleted[i]) return i;
    return kNone;
}

// The current row, fresh; 3021 without one, 3167 when it is gone.
std::size_t currentRow(RecordsetData& d) {
    RowSet& r = rowsOf(d);
    if (d.at != At::Row) throw err::make(err::NoCurrentRecord);
    if (r.deleted[d.pos]) throw err::make(err::RecordDeleted);
    r.checkOwnChanges();
    if (!d.checkedArrival) {
        r.checkAllChanges();
        d.checkedArrival = true;
    }
    if (!r.refreshRow(d.pos)) throw err::make(err::RecordDeleted);
    return d.pos;
}

// The bookmark holds the row's key rather than its index, so setBookmark finds the row through
// indexOfKey.
Bookmark bookmarkOf(const RowSet& r, std::size_t row) { return Bookmark{r.keys[row], true}; }

void requireUpdatable(const RowSet& r) {
    if (!r.updatable) throw err::make(err::ReadOnly);
}

std::size_t liveCount(const RowSet& r) { return r.size() - r.deletedCount; }

} // namespace

// ---- Field / Fields -------------------------------------------------------------

const std::string& Field::name() const { return rowsOf(rs_->data()).cols.at(std::size_t(index_)).name; }
FieldType Field::type() const { return rowsOf(rs_->data()).cols.at(std::size_t(index_)).type; }
int Field::size() const { return rowsOf(rs_->data()).cols.at(std::size_t(index_)).size; }
int Field::ordinalPosition() const { return rowsOf(rs_->data()).cols.at(std::size_t(index_)).ordinal; }
bool Field::updatable() const {
    const RowSet& r = rowsOf(rs_->data());
    return r.updatable && r.cols.at(std::size_t(index_)).writable();
}

rt::Variant Field::value() const {
    RecordsetData& d = rs_->data();
    RowSet& r = rowsOf(d);
    std::size_t i = std::size_t(index_);
    // During Edit or AddNew the value comes from the buffer, so a value set before Update reads
    // back without touching the file.
    if (d.mode != EditMode::None) return d.buffer[i];
    std::size_t row = currentRow(d);
    return r.cell(row, i);
}

void Field::setValue(const rt::Variant& v) {
    RecordsetData& d = rs_->data();
    RowSet& r = rowsOf(d);
    std::size_t i = std::size_t(index_);
    if (d.mode == EditMode::None) throw err::make(err::UpdateWithoutEdit);
    requireUpdatable(r);
    const auto& c = r.cols[i];
    if (!c.writable()) throw err::make(err::FieldNotUpdatable);
    rt::Variant value = detail::coerceForField(v, c.type, c.size, r.conn->regional);
    // A base column reachable under two names ("T.C" and "C") shows the value
    // under both and is written once.
    const std::vector<int>& twin = r.twins();
    // Follows the twin links until they end at -1 or return to i. With twin[2]=5 and twin[5]=2,
    // setting field 2 also fills buffer[5] but leaves changed[5] at 0, so the column is written
    // only once.
    for (int j = twin[i]; j >= 0 && std::size_t(j) != i; j = twin[std::size_t(j)]) {
        d.buffer[std::size_t(j)] = value;
        d.changed[std::size_t(j)] = 0;
    }
    d.buffer[i] = std::move(value);
    d.changed[i] = 1;
}

int Fields::count() const { return int(rowsOf(rs_.data()).ncols()); }

Field Fields::operator[](int index) const {
    if (index < 0 || index >= count()) throw err::make(err::ItemNotFound);
    return Field(rs_, index);
}

Field Fields::operator[](const std::string& name) const {
    int i = indexOf(name);
    if (i < 0) throw err::make(err::ItemNotFound);
    return Field(rs_, i);
}

bool Fields::contains(const std::string& name) const { return indexOf(name) >= 0; }
int Fields::indexOf(const std::string& name) const { return rowsOf(rs_.data()).fieldIndex(name); }

// ---- Recordset ----------------------------------------------------------------------

Recordset::Recordset(std::shared_ptr<RecordsetData> data) : d_(std::move(data)), fields_(*this) {}

// The destructor must not throw, yet dropEdit can reach the connection while unlocking a row.
Recordset::~Recordset() {
    try {
        if (d_) dropEdit(*d_);
    } catch (...) {
    }
}

const std::string& Recordset::name() const { return rowsOf(*d_).name; }
RecordsetType Recordset::type() const { return rowsOf(*d_).type; }
bool Recordset::updatable() const { return rowsOf(*d_).updatable; }

bool Recordset::eof() const {
    const RowSet& r = rowsOf(*d_);
    // A fresh clone (At::None) and an empty set both report Eof and Bof.
    return d_->at == At::Eof || d_->at == At::None || liveCount(r) == 0;
}

bool Recordset::bof() const {
    const RowSet& r = rowsOf(*d_);
    return d_->at == At::Bof || d_->at == At::None || liveCount(r) == 0;
}

void Recordset::moveFirst() {
    RowSet& r = rowsOf(*d_);
    lookForNewRows(r);
    if (liveCount(r) == 0) throw err::make(err::NoCurrentRecord);
    arriveOr(*d_, nextLive(r, 0), At::Eof);
}

void Recordset::moveLast() {
    RowSet& r = rowsOf(*d_);
    lookForNewRows(r);
    if (liveCount(r) == 0) throw err::make(err::NoCurrentRecord);
    // After moveLast every row counts as seen, so recordCount becomes exact.
    r.highWater = r.size();
    arriveOr(*d_, r.size() ? prevLive(r, r.size() - 1) : kNone, At::Eof);
}

void Recordset::moveNext() {
    RowSet& r = rowsOf(*d_);
    if (d_->at == At::Eof || (d_->at == At::None && liveCount(r) == 0)) throw err::make(err::NoCurrentRecord);
    lookForNewRows(r);
    // From None or Bof the search starts at row 0, so the first moveNext lands on the first live
    // row.
    arriveOr(*d_, nextLive(r, d_->at == At::Row ? d_->pos + 1 : 0), At::Eof);
}

void Recordset::movePrevious() {
    RowSet& r = rowsOf(*d_);
    if (d_->at == At::Bof || liveCount(r) == 0) throw err::make(err::NoCurrentRecord);
    std::size_t i = kNone;
    // From Eof or None the search starts at the last row. A row at index 0 has nothing before it
    // and goes to Bof.
    if (d_->at == At::Row) i = d_->pos == 0 ? kNone : prevLive(r, d_->pos - 1);
    else if (r.size()) i = prevLive(r, r.size() - 1);
    arriveOr(*d_, i, At::Bof);
}

void Recordset::move(long rows) {
    RowSet& r = rowsOf(*d_);
    if (rows == 0) {
        // move(0) needs a current row, then looks again for other users' changes and refreshes the
        // row in place.
        currentRow(*d_);
        r.checkAllChanges();
        r.refreshRow(d_->pos);
        return;
    }
    // This throws only in a state other than Row, Bof or Eof while live rows exist.
    if (d_->at != At::Row && d_->at != At::Bof && d_->at != At::Eof && liveCount(r) > 0)
        throw err::make(err::NoCurrentRecord);
    if (rows > 0) {
        if (d_->at == At::Eof) throw err::make(err::NoCurrentRecord);
        // From Bof or None, one step lands on the first live row. Steps skip deleted rows: from
        // row 2 with row 3 deleted, moving 2 reaches row 5. Running out of rows leaves the
        // recordset at Eof.
        std::size_t i = d_->at == At::Row ? d_->pos : kNone;
        for (long k = 0; k < rows; ++k) {
            i = nextLive(r, i == kNone ? 0 : i + 1);
            if (i == kNone) break;
        }
        if (i == kNone) {
            dropEdit(*d_);
            d_->at = At::Eof;
            r.highWater = r.size();
            return;
        }
        arrive(*d_, i);
    } else {
        if (d_->at == At::Bof) throw err::make(err::NoCurrentRecord);
        std::size_t i = d_->at == At::Row ? d_->pos : r.size();
        for (long k = 0; k < -rows; ++k) {
            i = i == 0 ? kNone : prevLive(r, i - 1);
            if (i == kNone) break;
        }
        if (i == kNone) {
            dropEdit(*d_);
            d_->at = At::Bof;
            return;
        }
        arrive(*d_, i);
    }
}

long Recordset::recordCount() const {
    RowSet& r = rowsOf(*d_);
    lookForNewRows(r);
    // Until every row is seen, the count is the live rows below highWater plus the rows added
    // since firstAdded. For example, with firstAdded 100, highWater 10, one added row and nothing
    // deleted, the result is 11. Once highWater reaches firstAdded both ranges join, and the full
    // live count applies.
    if (r.complete || r.highWater >= r.firstAdded) return long(liveCount(r));
    std::size_t n = 0;
    for (std::size_t i = 0; i < r.highWater; ++i) n += r.deleted[i] ? 0 : 1;
    for (std::size_t i = r.firstAdded; i < r.size(); ++i) n += r.deleted[i] ? 0 : 1;
    return long(n);
}

long Recordset::absolutePosition() const {
    const RowSet& r = rowsOf(*d_);
    if (d_->at != At::Row || r.deleted[d_->pos]) return -1;
    // The result is zero-based among live rows, and -1 without a live current row.
    return long(r.liveBefore(d_->pos));
}

void Recordset::setAbsolutePosition(long pos) {
    RowSet& r = rowsOf(*d_);
    if (pos < 0 || std::size_t(pos) >= liveCount(r)) throw err::make(err::InvalidArgument);
    std::size_t seen = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (r.deleted[i]) continue;
        if (seen == std::size_t(pos)) {
            arrive(*d_, i);
            return;
        }
        ++seen;
    }
    throw err::make(err::InvalidArgument);
}

Bookmark Recordset::bookmark() const {
    const RowSet& r = rowsOf(*d_);
    if (d_->at != At::Row) throw err::make(err::NoCurrentRecord);
    return bookmarkOf(r, d_->pos);
}

void Recordset::setBookmark(const Bookmark& b) {
    RowSet& r = rowsOf(*d_);
    // A bookmark from another set, or one whose key is no longer present, gives NotBookmarkable. A
    // deleted row gives RecordDeleted.
    if (!b.valid) throw err::make(err::NotBookmarkable);
    std::size_t i = r.indexOfKey(b.key);
    if (i == kNone) throw err::make(err::NotBookmarkable);
    if (r.deleted[i]) throw err::make(err::RecordDeleted);
    arrive(*d_, i);
}

Bookmark Recordset::lastModified() const {
    rowsOf(*d_);
    if (!d_->lastModified.valid) throw err::make(err::NoCurrentRecord);
    return d_->lastModified;
}

// ---- Find ------------------------------------------------------------------------------

namespace {

enum class Dir { First, Last, Next, Previous };

// The whole translation of a criterion.
void translate(RowSet& r, RowSet::Criterion& c, const std::string& criteria) {
    std::vector<std::string> names;
    std::vector<sql::FieldAffinity> affinities;
    std::vector<FieldType> types;
    names.reserve(r.cols.size());
    // The vectors run in column order, so field numbers in the translation are column indices.
    // matches binds each used field f as parameter f+1.
    for (std::size_t i = 0; i < r.cols.size(); ++i) {
        names.push_back(r.cols[i].name);
        affinities.push_back(r.affinity(i));
        types.push_back(r.cols[i].type);
    }
    c.tr = sql::translateCriteria(criteria, names, affinities, types);
    c.translated = true;
}

// "Field = 123" (blanks around, the name bare or in brackets, a number
// field, an unsigned whole number of up to 18 digits), the criterion a
// program writes in a loop with a new number each time: its one equality
// term without the parser, so such a search costs no translation. Anything
// else, or a name that is no field, goes the whole way.
bool plainKeyCriterion(const RowSet& r, std::string_view text, sql::CriteriaTranslation::Equality& out) {
    auto blanks = [&](std::size_t i) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        return i;
    };
    auto wordChar = [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
    };
    std::size_t i = blanks(0);
    const bool bracket = i < text.size() && text[i] == '[';
    if (bracket) ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && wordChar(text[i])) ++i;
    const std::string_view name = text.substr(nameStart, i - nameStart);
    // The name is taken as a plain word: [ID] = 42 and ID=42 both pass. ID = -1, ID = 1.5 and ID =
    // 42 AND x are rejected, because a sign, a point or further text all fail the checks below.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    if (bracket) {
        if (i >= text.size() || text[i] != ']') return false;
        ++i;
    }
    i = blanks(i);
    if (i >= text.size() || text[i] != '=') return false;
    i = blanks(i + 1);
    const std::size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    const std::string_view digits = text.substr(digitsStart, i - digitsStart);
    // Eighteen digits always fit a signed 64-bit integer, so the constant is read as the same
    // integer either way.
    if (digits.empty() || digits.size() > 18 || blanks(i) != text.size()) return false;
    // Words the parser reads as constants or operators are never names here.
    for (const char* word : {"True", "False", "Null", "Yes", "No", "On", "Off", "Not"})
        if (rt::text::equalsNoCase(name, word)) return false;
    // The field as the translator finds it: the first one of that name,
    // ignoring case.
    int field = -1;
    for (std::size_t k = 0; k < r.cols.size() && field < 0; ++k)
        if (rt::text::equalsNoCase(r.cols[k].name, name)) field = int(k);
    if (field < 0 || r.affinity(std::size_t(field)) != sql::FieldAffinity::Numeric ||
        r.cols[std::size_t(field)].type == FieldType::Date)
        return false;
    out.field = field;
    out.constant = std::string(digits);
    out.constantSql = out.constant;
    out.textConstant = false;
    return true;
}

RowSet::Criterion& criterionFor(RowSet& r, const std::string& criteria) {
    auto it = r.criteria.find(criteria);
    if (it != r.criteria.end()) return *it->second;
    auto c = std::make_unique<RowSet::Criterion>();
    sql::CriteriaTranslation::Equality key;
    if (plainKeyCriterion(r, criteria, key)) {
        c->tr.equalities.push_back(std::move(key));
        // translated stays false, so statementOf still runs the full translation if the indexed
        // path cannot answer.
        c->translated = false;
    } else {
        translate(r, *c, criteria);
    }
    // Once the cache holds more than 64 criteria it is emptied before the new one goes in.
    // References from earlier calls are not kept across calls.
    if (r.criteria.size() > 64) r.criteria.clear();
    return *r.criteria.emplace(criteria, std::move(c)).first->second;
}

// The statement that evaluates the criterion for one row (general path).
sqlite3_stmt* statementOf(RowSet& r, RowSet::Criterion& c, const std::string& criteria) {
    if (!c.translated) translate(r, c, criteria);
    if (!c.stmt) {
        try {
            c.stmt = detail::Stmt(r.conn->db, "SELECT (" + c.tr.sqlExpr + ")");
        } catch (const rt::Error& e) {
            // Errors other than TooFewParameters are reported as SyntaxError, with the criterion
            // text attached.
            if (e.number() == err::TooFewParameters) throw;
            throw err::make(err::SyntaxError, criteria);
        }
    }
    return c.stmt.get();
}

// A whole number as written ("12", "-7") as SQLite reads it: false when it
// is not one or does not fit 64 bits (SQLite reads those as reals).
bool wholeNumber(const std::string& written, std::int64_t& out) {
    const bool negative = !written.empty() && written[0] == '-';
    const std::string_view digits = std::string_view(written).substr(negative ? 1 : 0);
    // The 18-digit limit keeps v * 10 + digit from overflowing. A lone "-" has no digits and
    // fails.
    if (digits.empty() || digits.size() > 18) return false;
    std::int64_t v = 0;
    for (char ch : digits) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    out = negative ? -v : v;
    return true;
}

// Decides whether the criterion's equality terms can be answered from the
// field indexes, and takes each constant as its field compares it: a number
// compared with a text field as the text SQLite makes of it. A text
// constant compared with a number field (which SQLite turns into a number
// only when it reads as one) keeps the general path.
void plan(RowSet& r, RowSet::Criterion& c) {
    using Kind = detail::FindValue::Kind;
    c.plan = RowSet::Criterion::Plan::General;
    if (c.tr.equalities.empty()) return;
    std::vector<RowSet::Criterion::Term> terms;
    for (const auto& q : c.tr.equalities) {
        const sql::FieldAffinity a = r.affinity(std::size_t(q.field));
        // Any term the indexes cannot answer returns early, leaving the plan General for the whole
        // criterion.
        if (a == sql::FieldAffinity::None || (a == sql::FieldAffinity::Numeric && q.textConstant)) return;
        RowSet::Criterion::Term t;
        t.field = q.field;
        std::int64_t whole = 0;
        if (q.textConstant) {
            t.kind = Kind::Text;
            t.text = q.constant;
        } else if (wholeNumber(q.constant, whole)) {
            // A whole number compared with a text field is matched as its decimal text, so a
            // constant written 007 looks for "7".
            t.kind = a == sql::FieldAffinity::Text ? Kind::Text : Kind::Integer;
            t.i = whole;
            if (t.kind == Kind::Text) t.text = std::to_string(whole);
        } else {
            // Reals as SQLite reads and writes them.
            const bool asText = a == sql::FieldAffinity::Text;
            // Other numeric constants are evaluated by SQLite itself, cast to text for text
            // fields, so the term holds exactly what SQLite would compare.
            detail::Stmt st(r.conn->db, "SELECT " + (asText ? "CAST(" + q.constantSql + " AS TEXT)" : q.constantSql));
            if (!st.step()) return;
            switch (sqlite3_column_type(st.get(), 0)) {
            case SQLITE_INTEGER: t.kind = Kind::Integer; t.i = sqlite3_column_int64(st.get(), 0); break;
            case SQLITE_FLOAT: t.kind = Kind::Real; t.d = sqlite3_column_double(st.get(), 0); break;
            case SQLITE_TEXT: t.kind = Kind::Text; t.text = st.text(0); break;
            default: return;
            }
        }
        // A term qualifies only when its kind agrees with the field: text for text fields, a
        // number for the others.
        if ((a == sql::FieldAffinity::Text) != (t.kind == Kind::Text)) return;
        terms.push_back(std::move(t));
    }
    c.terms = std::move(terms);
    c.plan = RowSet::Criterion::Plan::Indexed;
}

bool matches(RowSet& r, RowSet::Criterion& c, sqlite3_stmt* st, std::size_t row) {
    sqlite3_reset(st);
    for (int f : c.tr.usedFields) r.bindCell(st, f + 1, row, std::size_t(f));
    int rc = sqlite3_step(st);
    bool hit = false;
    if (rc == SQLITE_ROW) {
        int t = sqlite3_column_type(st, 0);
        // Only a non-zero number is a match. NULL, text and blobs are not.
        if (t == SQLITE_INTEGER) hit = sqlite3_column_int64(st, 0) != 0;
        else if (t == SQLITE_FLOAT) hit = sqlite3_column_double(st, 0) != 0;
    } else if (rc != SQLITE_DONE) {
        // The error is read before the reset, so that reset does not replace it. The statement is
        // left reset so it can be reused.
        rt::Error e = detail::sqliteError(r.conn->db, sqlite3_extended_errcode(r.conn->db));
        sqlite3_reset(st);
        throw e;
    }
    sqlite3_reset(st);
    return hit;
}

// The row the search in `dir` finds among rows [0, n): for Next the first
// one from `from`, for Previous the last one before `from`.
template <class Test>
std::size_t scan(std::size_t n, Dir dir, std::size_t from, Test test) {
    switch (dir) {
    // With n 5 and Previous from 3, rows 2, 1 and 0 are tested. Last starts that same loop from n.
    case Dir::First: from = 0; [[fallthrough]];
    case Dir::Next:
        for (std::size_t i = from; i < n; ++i)
            if (test(i)) return i;
        return kNone;
    case Dir::Last: from = n; [[fallthrough]];
    case Dir::Previous:
        for (std::size_t i = from; i-- > 0;)
            if (test(i)) return i;
        return kNone;
    }
    return kNone;
}

// The search through the field indexes; false when an index cannot be had
// (a field holds values the index does not handle), leaving the search to
// the general path.
bool findIndexed(RowSet& r, const RowSet::Criterion& c, Dir dir, std::size_t from, std::size_t& found) {
    const std::vector<std::uint32_t>* best = nullptr;
    std::vector<const detail::ColumnIndex*> indexes;
    for (const auto& t : c.terms) {
        detail::ColumnIndex* ix = r.findIndex(std::size_t(t.field));
        if (!ix) return false;
        indexes.push_back(ix);
    }
    for (std::size_t k = 0; k < c.terms.size(); ++k) {
        const auto* rows = indexes[k]->candidates(detail::findHash(c.terms[k].value()));
        // No candidates for one term means no row can satisfy them all.
        if (!rows) {
            found = kNone;
            return true;
        }
        // The shortest candidate list is scanned. hit rechecks every term on each candidate,
        // because a hash bucket can hold other values.
        if (!best || rows->size() < best->size()) best = rows;
    }
    auto hit = [&](std::uint32_t row) {
        if (r.deleted[row]) return false;
        for (const auto& t : c.terms)
            if (!detail::findEquals(r.compared(row, std::size_t(t.field)), t.value())) return false;
        return true;
    };
    found = kNone;
    if (dir == Dir::First || dir == Dir::Next) {
        const std::uint32_t start = dir == Dir::First ? 0 : std::uint32_t(std::min(from, r.size()));
        for (auto it = std::lower_bound(best->begin(), best->end(), start); it != best->end(); ++it)
            if (hit(*it)) {
                found = *it;
                break;
            }
    } else {
        const std::uint32_t end = dir == Dir::Last ? std::uint32_t(r.size()) : std::uint32_t(std::min(from, r.size()));
        // The lists are sorted, so lower_bound finds the first row not before the limit and the
        // walk goes downward from it. With candidates {1, 4, 9} and Previous from 4, only row 1 is
        // tested, matching scan's rows before from.
        for (auto it = std::lower_bound(best->begin(), best->end(), end); it != best->begin();)
            if (hit(*--it)) {
                found = *it;
                break;
            }
    }
    return true;
}

void find(RecordsetData& d, const std::string& criteria, Dir dir) {
    RowSet& r = rowsOf(d);
    RowSet::Criterion& c = criterionFor(r, criteria);
    r.checkAllChanges();
    const std::size_t n = r.size();
    // Where Next and Previous start.
    std::size_t from = 0;
    // Next starts past the current row, and from Eof it starts at n so nothing is found. Previous
    // searches below the current row, and from Bof below 0.
    if (dir == Dir::Next) from = d.at == At::Row ? d.pos + 1 : (d.at == At::Eof ? n : 0);
    if (dir == Dir::Previous) from = d.at == At::Row ? d.pos : (d.at == At::Bof ? 0 : n);
    std::size_t found = kNone;
    if (c.plan == RowSet::Criterion::Plan::Undecided) plan(r, c);
    const bool indexed =
        r.useFindIndex && c.plan == RowSet::Criterion::Plan::Indexed && findIndexed(r, c, dir, from, found);
    if (!indexed) {
        sqlite3_stmt* st = statementOf(r, c, criteria);
        found = scan(n, dir, from, [&](std::size_t i) { return !r.deleted[i] && r.refreshRow(i) && matches(r, c, st, i); });
    }
    // noMatch is set by every find. A failed search leaves the position and any edit untouched.
    d.noMatch = found == kNone;
    if (found != kNone) {
        arrive(d, found);
        // Changes were checked at the start of this find, so the first read after it skips that
        // check.
        d.checkedArrival = true;
    }
}

} // namespace

void Recordset::findFirst(const std::string& criteria) { find(*d_, criteria, Dir::First); }
void Recordset::findLast(const std::string& criteria) { find(*d_, criteria, Dir::Last); }
void Recordset::findNext(const std::string& criteria) { find(*d_, criteria, Dir::Next); }
void Recordset::findPrevious(const std::string& criteria) { find(*d_, criteria, Dir::Previous); }
bool Recordset::noMatch() const {
    rowsOf(*d_);
    return d_->noMatch;
}

// ---- editing ---------------------------------------------------------------------------

void Recordset::addNew() {
    RowSet& r = rowsOf(*d_);
    requireUpdatable(r);
    dropEdit(*d_);
    d_->mode = EditMode::Add;
    // AddNew keeps the current position. The new row lands in the set only on Update.
    d_->buffer.assign(r.ncols(), rt::Variant::null());
    d_->changed.assign(r.ncols(), 0);
}

void Recordset::edit() {
    RowSet& r = rowsOf(*d_);
    requireUpdatable(r);
    if (d_->at != At::Row) throw err::make(err::NoCurrentRecord);
    if (r.deleted[d_->pos]) throw err::make(err::RecordDeleted);
    dropEdit(*d_);
    // The row's record lock, held until Update or CancelUpdate: no other
    // user changes the row meanwhile. Then the row as the file holds it.
    const std::int64_t key = r.keys[d_->pos];
    // The lock comes before the reread, so the values loaded into the buffer cannot change
    // underneath until Update.
    r.conn->lockRowForEdit(r.baseTable, key);
    d_->rowLocked = true;
    d_->lockedKey = key;
    bool present = false;
    try {
        r.checkAllChanges();
        present = r.rereadRow(d_->pos);
    } catch (...) {
        unlockEditedRow(*d_);
        throw;
    }
    if (!present) {
        unlockEditedRow(*d_);
        throw err::make(err::RecordDeleted);
    }
    d_->mode = EditMode::InProgress;
    d_->buffer.clear();
    for (std::size_t i = 0; i < r.ncols(); ++i) d_->buffer.push_back(r.cell(d_->pos, i));
    d_->changed.assign(r.ncols(), 0);
    d_->checkedArrival = true;
}

namespace {

// "INSERT INTO <table> (<written columns>) VALUES (?1, ...)", or DEFAULT
// VALUES when nothing was written.
std::string insertSql(const RowSet& r, const std::vector<std::uint8_t>& changed) {
    std::string names, marks;
    int k = 0;
    for (std::size_t i = 0; i < r.ncols(); ++i) {
        if (!changed[i]) continue;
        // Placeholders are numbered in column order over the written columns only. With columns 1
        // and 3 changed the result is (A, C) VALUES (?1, ?2), the names quoted.
        if (k) {
            names += ", ";
            marks += ", ";
        }
        names += detail::quoteName(r.cols[i].baseName);
        marks += '?';
        marks += std::to_string(++k);
    }
    return "INSERT INTO " + r.baseRef + (k ? " (" + names + ") VALUES (" + marks + ")" : std::string(" DEFAULT VALUES"));
}

} // namespace

void Recordset::update() {
    RowSet& r = rowsOf(*d_);
    if (d_->mode == EditMode::None) throw err::make(err::UpdateWithoutEdit);
    requireUpdatable(r);
    const std::size_t nc = r.ncols();
    // NullInRequired is checked only for fields set during this edit.
    for (std::size_t i = 0; i < nc; ++i)
        if (d_->changed[i] && r.cols[i].required && d_->buffer[i].isNull())
            throw err::make(err::NullInRequired, r.cols[i].name);
    sqlite3* db = r.conn->db;
    // Decided before the write begins: its reads of the schema must not
    // take a read lock into the transaction prepareWrite() makes ready.
    const bool echoKnown = d_->mode == EditMode::Add && r.insertEchoKnown();
    r.conn->prepareWrite(r.baseTable.schema);
    std::uint64_t before = r.conn->ownVersion();
    // The statement text depends only on which columns are written: made
    // once per set of columns.
    std::string shape(1, d_->mode == EditMode::Add ? 'I' : 'U');
    // The key is the mode letter followed by one 0 or 1 byte per column. An AddNew writing columns
    // 0 and 2 of three gives I, 1, 0, 1. J keys the plain insert without returning clause.
    shape.append(d_->changed.begin(), d_->changed.end());
    std::string& sqlText = r.writeSql[shape];
    int n = 0;
    for (std::size_t i = 0; i < nc; ++i) n += d_->changed[i] ? 1 : 0;
    if (d_->mode == EditMode::Add) {
        // Without reading the row back when what the file stores is known.
        bool echo = echoKnown;
        // Written: the field or another name of its base column was set.
        std::vector<std::uint8_t> written(d_->changed);
        if (echo) {
            const std::vector<int>& twin = r.twins();
            // A column counts as written when any of its twins was set, even though only the set
            // name goes into the statement.
            for (std::size_t i = 0; i < nc; ++i)
                for (int j = twin[i]; !written[i] && j >= 0 && std::size_t(j) != i; j = twin[std::size_t(j)])
                    written[i] = d_->changed[std::size_t(j)];
        }
        // The row can be built locally only if every column left unwritten either has no default
        // or takes the rowid.
        for (std::size_t i = 0; echo && i < nc; ++i)
            if (!written[i] && r.echo.defaulted[i] && r.echo.rule[i] != RowSet::Echo::RowId) echo = false;
        if (echo) {
            std::string& plainSql = r.writeSql["J" + shape.substr(1)];
            if (plainSql.empty()) plainSql = insertSql(r, d_->changed);
            detail::Stmt st(*r.conn->statements, plainSql);
            int k = 0;
            for (std::size_t i = 0; i < nc; ++i)
                if (d_->changed[i]) detail::bindVariant(st.get(), ++k, d_->buffer[i], false);
            st.step();
            const std::int64_t key = sqlite3_last_insert_rowid(db);
            const std::size_t row = r.size();
            r.keys.push_back(key);
            for (std::size_t i = 0; i < nc; ++i) {
                // The cached row is built as the file stores it. Columns without a base column are
                // null. Rowid columns take the new key, as a 32-bit integer when it fits and
                // otherwise as a double. Unwritten columns take their default, and written ones
                // take their echoed form.
                if (r.cols[i].baseName.empty()) r.cells.push(rt::Variant::null());
                else if (r.echo.rule[i] == RowSet::Echo::RowId)
                    r.cells.push(key >= INT32_MIN && key <= INT32_MAX ? rt::Variant(std::int32_t(key))
                                                                      : rt::Variant(double(key)));
                else if (!written[i]) r.cells.push(r.echo.defaults[i]);
                else r.cells.push(RowSet::echoed(r.echo.rule[i], d_->buffer[i]));
            }
            r.gen.push_back(r.currentGen);
            r.deleted.push_back(0);
            r.keyIndex[key] = row;
            // highWater advances only when every earlier row was already seen, keeping
            // recordCount's two ranges apart.
            if (r.highWater == row) r.highWater = row + 1;
            r.indexAddedRow(row);
            r.noteOwnWrite(before);
            d_->lastModified = bookmarkOf(r, row);
            d_->mode = EditMode::None;
            d_->buffer.clear();
            d_->changed.clear();
            return;
        }
        if (sqlText.empty()) sqlText = insertSql(r, d_->changed) + r.returningClause();
        detail::Stmt st(*r.conn->statements, sqlText);
        n = 0;
        for (std::size_t i = 0; i < nc; ++i)
            if (d_->changed[i]) detail::bindVariant(st.get(), ++n, d_->buffer[i], false);
        // The row as stored comes back with the insert (defaults, stored forms).
        const bool returned = st.step();
        std::int64_t key = sqlite3_last_insert_rowid(db);
        std::size_t row = r.size();
        r.keys.push_back(key);
        // The buffer fills the row first, then takeReturned overwrites it with the stored values
        // whenever the statement returns a row.
        for (std::size_t i = 0; i < nc; ++i) r.cells.push(d_->buffer[i]);
        r.gen.push_back(0);
        r.deleted.push_back(0);
        r.keyIndex[key] = row;
        if (r.highWater == row) r.highWater = row + 1;
        r.indexAddedRow(row);
        if (returned) r.takeReturned(row, st.get());
        // Stepping to the end lets the insert finish before the write is counted.
        while (st.step()) {
        }
        // Counted as this recordset's own write only now: SQLite counts the
        // change when the statement has run to its end.
        r.noteOwnWrite(before);
        if (!returned) r.rereadRow(row);
        d_->lastModified = bookmarkOf(r, row);
        d_->mode = EditMode::None;
        d_->buffer.clear();
        d_->changed.clear();
        return;
    }
    // Edit: the changed fields by key, then commit.
    std::size_t row = d_->pos;
    bool written = false;   // the row as stored came back with the update
    if (n) {
        if (sqlText.empty()) {
            std::string sets;
            int k = 0;
            for (std::size_t i = 0; i < nc; ++i) {
                if (!d_->changed[i]) continue;
                if (k) sets += ", ";
                sets += detail::quoteName(r.cols[i].baseName) + " = ?" + std::to_string(++k);
            }
            // The changed columns take ?1 to ?n and the key takes ?n+1. With columns 0 and 2
            // changed this reads SET a = ?1, c = ?2 WHERE key = ?3.
            sqlText = "UPDATE " + r.baseRef + " SET " + sets + " WHERE " + detail::quoteName(r.keyColumn) + " = ?" +
                      std::to_string(n + 1) + r.returningClause();
        }
        // One statement, committed on its own outside a workspace
        // transaction; the row stays locked until it is (see RecordLocks.h).
        detail::Stmt st(*r.conn->statements, sqlText);
        int k = 0;
        for (std::size_t i = 0; i < nc; ++i)
            if (d_->changed[i]) detail::bindVariant(st.get(), ++k, d_->buffer[i], false);
        // The key comes from keys[row], the row's identity in the file, not from any field value.
        st.bind(n + 1, r.keys[row]);
        // A failure keeps the edit pending, so the caller may retry or cancel.
        if (!st.step()) {
            dropEdit(*d_);
            throw err::make(err::RecordDeleted);
        }
        r.takeReturned(row, st.get());
        while (st.step()) {
        }
        written = true;
    }
    // With no field changed, no statement runs; the lock is still given back and the row reread.
    if (d_->rowLocked) {
        r.conn->releaseWritten(r.baseTable, d_->lockedKey);
        d_->rowLocked = false;
    }
    d_->mode = EditMode::None;
    r.noteOwnWrite(before);
    // Rereading fetches the stored form whenever no returned row supplied it.
    if (!written) r.rereadRow(row);
    d_->buffer.clear();
    d_->changed.clear();
    d_->lastModified = bookmarkOf(r, row);
}

void Recordset::cancelUpdate() {
    rowsOf(*d_);
    if (d_->mode == EditMode::None) throw err::make(err::UpdateWithoutEdit);
    dropEdit(*d_);
}

void Recordset::deleteRecord() {
    RowSet& r = rowsOf(*d_);
    requireUpdatable(r);
    if (d_->at != At::Row) throw err::make(err::NoCurrentRecord);
    if (r.deleted[d_->pos]) throw err::make(err::RecordDeleted);
    dropEdit(*d_);
    // The version is taken before prepareWrite, so noteOwnWrite counts everything this delete
    // does.
    std::uint64_t before = r.conn->ownVersion();
    // Not while another user has the row in Edit.
    const std::int64_t key = r.keys[d_->pos];
    r.conn->prepareWrite(r.baseTable.schema);
    // This lock waits while another user holds the row in Edit.
    r.conn->lockRowForWrite(r.baseTable, key);
    bool gone = false;
    try {
        detail::Stmt st(*r.conn->statements,
                        "DELETE FROM " + r.baseRef + " WHERE " + detail::quoteName(r.keyColumn) + " = ?1");
        st.bind(1, key);
        st.step();
        gone = sqlite3_changes(r.conn->db) == 0;   // deleted by someone else before
    } catch (...) {
        // On failure the lock is dropped and the row stays in the set.
        r.conn->unlockRow(r.baseTable, key);
        throw;
    }
    r.conn->releaseWritten(r.baseTable, key);
    r.noteOwnWrite(before);
    // The row is marked deleted even when someone else had already removed it; RecordDeleted is
    // raised afterwards.
    r.markDeleted(d_->pos);
    if (gone) throw err::make(err::RecordDeleted);
}

EditMode Recordset::editMode() const {
    rowsOf(*d_);
    return d_->mode;
}

std::shared_ptr<Recordset> Recordset::clone() {
    rowsOf(*d_);
    auto data = std::make_shared<RecordsetData>();
    // The clone shares the RowSet, with its rows, deleted flags and caches, but starts with no
    // position and no edit, so eof and bof are both true until it moves.
    data->rows = d_->rows;
    data->db = d_->db;
    data->at = At::None;
    return std::make_shared<Recordset>(data);
}

void Recordset::close() {
    if (!d_->open) return;
    // The edit is dropped before rows is reset, because unlocking the edited row needs the
    // RowSet's connection.
    dropEdit(*d_);
    d_->open = false;
    d_->rows.reset();
}

// Unlike rowsOf, this reports a closed connection as false rather than throwing.
bool Recordset::isOpen() const { return d_->open && d_->rows && d_->rows->conn->isOpen(); }

} // namespace engine
