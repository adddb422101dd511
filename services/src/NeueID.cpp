#include "services/NeueID.h"

#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace services {

namespace {

// A text between single quotation marks of a statement: ' doubled, so a
// table name can never end the literal.
std::string sqlText(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '\'';
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += '\'';
    return out;
}

std::string counterSql(std::int32_t offsetFaktor, const std::string& table) {
    return "SELECT * FROM IDIncrement WHERE OffsetFaktor = " + std::to_string(offsetFaktor) +
           " And TabelleName = " + sqlText(table);
}

std::int32_t checkedLong(std::int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX) throw rt::overflowError();
    return static_cast<std::int32_t>(v);
}

} // namespace

std::string idTableName(std::string_view sQuelle) {
    const std::size_t p = rt::text::instrNoCase(1, sQuelle, "FROM");
    if (p == 0) return std::string(sQuelle);
    const std::size_t start = p + 5;
    const std::size_t q = rt::text::instr(start, sQuelle, " ");
    if (q > start) return rt::text::mid(sQuelle, start, q - start);
    return rt::text::mid(sQuelle, start);
}

std::int32_t offsetFactorOf(std::string_view description) { return rt::roundToLong(rt::val(description)); }

std::int32_t firstIdOf(std::int32_t offsetFaktor) {
    return checkedLong(static_cast<std::int64_t>(checkedLong(offsetFaktor * kIdBlock)) + kFirstIdInBlock);
}

void NeueIDZuruecksetzen(SharedState& state) {
    IdAllocatorState& a = state.idAllocator;
    a.replicaId = rt::Variant();
    a.counter.reset();
    a.counterDb = nullptr;
    a.tableName.clear();
}

NeueIdResult neueIdCore(SharedState& state, const rt::Regional& regional, tk::UiServices& ui,
                        const std::function<void()>& beforeMessage, engine::Database& db,
                        std::string_view sTabelle, std::string_view sQuelle) {
    IdAllocatorState& a = state.idAllocator;
    NeueIdResult result;
    engine::Workspace* ws = nullptr;   // set while the creation of a counter row runs in a transaction
    try {
        // 1. The table name; two empty arguments reset.
        std::string table;
        if (!sQuelle.empty()) {
            table = idTableName(sQuelle);
        } else if (sTabelle.empty()) {
            NeueIDZuruecksetzen(state);
            return result;
        } else {
            table = std::string(sTabelle);
        }

        // 2. The offset factor, when the replica changed (a Null on either
        // side compares as neither, and nothing is read).
        const auto cmp = rt::compare(a.replicaId, state.replicaId, regional);
        if (cmp && *cmp != 0) {
            auto rs = db.openRecordset("SELECT Description FROM MSysReplicas WHERE ReplicaID =  " +
                                           rt::textOf(state.replicaId, regional),
                                       engine::RecordsetType::Dynaset);
            const rt::Variant description = rs->value("Description");   // 3021 when the replica is missing
            if (description.isNull()) throw rt::invalidUseOfNullError();
            const std::int32_t k = offsetFactorOf(rt::textOf(description, regional));
            rs->close();
            a.offsetFaktor = k;
            a.replicaId = state.replicaId;
            a.tableName.clear();
        }

        // 3. The counter cursor, when the table (or the database) changed.
        if (table != a.tableName || a.counterDb != &db || !a.counter) {
            a.counter = db.openRecordset(counterSql(a.offsetFaktor, table), engine::RecordsetType::Dynaset);
            a.counterDb = &db;
            a.tableName = table;
        }

        // 4. Count. A counter row is created under the file's write lock,
        // after looking again: two programs that both found none would
        // otherwise both start the table at the block's first identifier.
        if (a.counter->eof()) {
            ws = &db.workspace();
            ws->beginTrans();
            db.execute("UPDATE IDIncrement SET LastID = LastID WHERE OffsetFaktor = " +
                       std::to_string(a.offsetFaktor) + " And TabelleName = " + sqlText(table));
            a.counter = db.openRecordset(counterSql(a.offsetFaktor, table), engine::RecordsetType::Dynaset);
        }
        engine::Recordset& c = *a.counter;
        if (c.eof()) {
            c.addNew();
            c.field("OffsetFaktor") = a.offsetFaktor;
            c.field("TabelleName") = table;
            c.field("LastID") = firstIdOf(a.offsetFaktor);
        } else {
            c.edit();
            c.field("LastID") = checkedLong(static_cast<std::int64_t>(rt::toLong(c.value("LastID"), regional)) + 1);
        }
        result.id = rt::toLong(c.value("LastID"), regional);
        c.update();
        if (ws) {
            ws->commitTrans();
            ws = nullptr;
        }
        result.counted = true;
        c.setBookmark(c.lastModified());
    } catch (const rt::Error& e) {
        try {
            if (a.counter && a.counter->isOpen() && a.counter->editMode() != engine::EditMode::None)
                a.counter->cancelUpdate();
            if (ws) ws->rollback();
        } catch (const rt::Error&) {
        }
        reportError(ui, beforeMessage, e);
    }
    return result;
}

} // namespace services
