/*
 * Reads and writes the limit values (Grenzwert) of measurement rows (Messung) for one measurement
 * column. parseMessIdCriteria turns an "MessID = n OR MessID = m" request into ids.
 * measurementField and limitFieldsOf map a 1-based column to its Messung field and its Grenzwert
 * fields, and limitProblem checks one limit text. LimitsStore::read walks the ids with findFirst
 * on two dynasets. write validates every row before changing anything, then updates the existing
 * Grenzwert rows in one transaction.
 */
#include "Limits.h"

#include "engine/Engine.h"
#include "engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "sampledb/Layout.h"

namespace host {

// Example: "MessID = 5 OR MessID = -12" gives {5, -12}. An empty string fails at the first head
// check.
std::vector<std::int32_t> parseMessIdCriteria(std::string_view s) {
    auto bad = [&]() -> std::vector<std::int32_t> {
        throw rt::Error(5, "Invalid procedure call or argument: limits request '" + std::string(s) + "'");
    };
    std::vector<std::int32_t> ids;
    constexpr std::string_view head = "MessID = ", sep = " OR ";
    std::size_t i = 0;
    while (true) {
        if (s.substr(i, head.size()) != head) return bad();
        i += head.size();
        const bool negative = i < s.size() && s[i] == '-';
        if (negative) ++i;
        long long n = 0;
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 10) n = n * 10 + (s[i++] - '0');
        // This rejects an empty number, as in "MessID = " or "MessID = -", and a number longer
        // than ten digits.
        if (i == start || (i < s.size() && s[i] >= '0' && s[i] <= '9')) return bad();
        if (negative) n = -n;
        // Ten digits can exceed the int32 range, as 9999999999 does. -2147483648 is still
        // accepted.
        if (n > 2147483647LL || n < -2147483648LL) return bad();
        ids.push_back(static_cast<std::int32_t>(n));
        if (i == s.size()) return ids;
        // Anything after a number other than " OR " fails, trailing spaces included.
        if (s.substr(i, sep.size()) != sep) return bad();
        i += sep.size();
    }
}

std::string measurementField(int col) {
    const auto& cols = sampledb::messungColumns();
    // Columns are 1-based. Outside 1..size the result is "", for which limitFieldsOf returns no
    // fields.
    if (col < 1 || col > static_cast<int>(cols.size())) return {};
    return cols[static_cast<std::size_t>(col - 1)].name;
}

std::vector<std::string> limitFieldsOf(const std::string& field) {
    // FIT has its two limits in separate fields. Any other field maps to the Grenzwert column of
    // the same name, unless that column is a key or a counter.
    if (field == "FIT") return {"fit min", "fit max"};
    for (const auto& c : sampledb::grenzwertColumns())
        if (c.name == field && field != "MessID" && field != "StromkreisID" && !c.counter) return {field};
    return {};
}

std::optional<std::string> limitProblem(const std::string& field, const std::string& text, const rt::Regional& r) {
    const std::string t = rt::text::trim(text);
    if (t.empty()) return std::nullopt;
    // Blank text is allowed and clears a limit. The length is measured on the untrimmed text.
    if (rt::text::len(text) > 50) return "more than 50 characters";
    if (field == "DREH") {
        if (t == "1" || t == "2") return std::nullopt;
        return "'" + text + "' is no rotation limit (1 clockwise, 2 anticlockwise)";
    }
    // Example: "<0.5" passes when parseNumber accepts "0.5" under the regional settings. "5" or
    // ">" alone fail.
    if ((t[0] == '<' || t[0] == '>') && rt::parseNumber(t.substr(1), r)) return std::nullopt;
    return "'" + text + "' is no limit (\"<\" or \">\" followed by a number)";
}

std::vector<LimitRow> LimitsStore::read(const std::vector<std::int32_t>& ids, int col) const {
    const std::string field = measurementField(col);
    const std::vector<std::string> fields = limitFieldsOf(field);
    std::vector<LimitRow> out;
    auto m = db_.openRecordset(sampledb::table::Messung, engine::RecordsetType::Dynaset);
    auto g = db_.openRecordset(sampledb::table::Grenzwert, engine::RecordsetType::Dynaset);
    auto textOf = [&](engine::Recordset& rs, const std::string& name) {
        const rt::Variant v = rs.value(name);
        return v.isNull() ? std::string() : rt::textOf(v, regional_);
    };
    for (std::int32_t id : ids) {
        const std::string criteria = "MessID = " + std::to_string(id);
        // findFirst runs only on a non-empty recordset. An empty one has both eof and bof set and
        // stops the loop on the next line.
        if (!m->eof() || !m->bof()) m->findFirst(criteria);
        if (m->eof() && m->bof()) break;   // no measurement rows at all
        // Ids that are absent from Messung produce no row.
        if (m->noMatch()) continue;
        LimitRow row;
        row.messId = id;
        row.place = textOf(*m, "EigeneNr");
        if (!field.empty()) row.value = textOf(*m, field);
        if (!(g->eof() && g->bof())) {
            g->findFirst(criteria);
            row.hasLimits = !g->noMatch();
        }
        // Without a Grenzwert row, hasLimits stays false and each field gets an empty string, so
        // limits always has fields.size() entries.
        for (const auto& f : fields) row.limits.push_back(row.hasLimits ? textOf(*g, f) : std::string());
        out.push_back(std::move(row));
    }
    m->close();
    g->close();
    return out;
}

void LimitsStore::write(const std::vector<LimitRow>& rows, int col) {
    const std::vector<std::string> fields = limitFieldsOf(measurementField(col));
    if (fields.empty()) throw rt::Error(380, "Invalid property value: column " + std::to_string(col) + " has no limits");
    for (const auto& row : rows) {
        // Every row is validated before the transaction starts, so nothing is written unless all
        // rows pass.
        if (row.limits.size() != fields.size()) throw rt::Error(5, "Invalid procedure call or argument");
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (auto problem = limitProblem(fields[i], row.limits[i], regional_))
                throw rt::Error(380, "Invalid property value: " + fields[i] + " of place " + row.place + ": " + *problem);
    }
    engine::Workspace& ws = db_.workspace();
    ws.beginTrans();
    try {
        auto g = db_.openRecordset(sampledb::table::Grenzwert, engine::RecordsetType::Dynaset);
        for (const auto& row : rows) {
            // Rows without a Grenzwert record are skipped; write never creates one.
            if (!row.hasLimits || (g->eof() && g->bof())) continue;
            g->findFirst("MessID = " + std::to_string(row.messId));
            if (g->noMatch()) continue;
            g->edit();
            // Limits are stored trimmed, the same form limitProblem validated.
            for (std::size_t i = 0; i < fields.size(); ++i) g->field(fields[i]) = rt::Variant(rt::text::trim(row.limits[i]));
            g->update();
        }
        g->close();
        ws.commitTrans();
    } catch (...) {
        // Any exception, engine errors included, undoes every row's update before it is rethrown.
        ws.rollback();
        throw;
    }
}

} // namespace host
