/*
 * Turns the rows of a stored query's definition into the SQL text of that query. Each row carries
 * an attribute code. `rebuildQuery` first sorts the rows by that code, then builds the text for
 * the query's kind. The FROM clause comes from a small tree of `Source` parts that the join rows
 * combine. Where something cannot be carried over, the reason goes into `problem`, and the text is
 * still built as far as it can be. `sqlName` brackets names, and `queryKindName` gives each kind a
 * printable label.
 */
#include "QueryRebuild.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

namespace engine::import {

namespace {

// Attribute codes of definition rows; rows with any other code are passed over by the sorting
// loop.
enum Attribute {
    kType = 1, kParameter = 2, kFlags = 3, kRemoteDb = 4, kTable = 5, kColumn = 6,
    kJoin = 7, kWhere = 8, kGroupBy = 9, kHaving = 10, kOrderBy = 11,
};

// Bits of the flags row.
enum : long {
    // Bits tested against the flag of the flags row.
    kSelectStar = 0x01, kDistinct = 0x02, kOwnerAccess = 0x04, kDistinctRow = 0x08,
    kTop = 0x10, kPercent = 0x20,
};
// Same bit as kDistinct, but it is read only when the query is a union.
constexpr long kUnionAll = 0x02;   // the flags row of a union query

// Output columns of a crosstab query.
constexpr long kPivotColumn = 0x01, kRowHeading = 0x02;

// str turns an absent value into an empty string; has is true only for a present, non-empty value.
std::string str(const std::optional<std::string>& s) { return s ? *s : std::string(); }
bool has(const std::optional<std::string>& s) { return s && !s->empty(); }

// Compares byte by byte, ignoring case; strings of different length are unequal before any byte is
// looked at.
bool eqNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A parameter's type by the data type code of the format.
const char* parameterType(long code) {
    // Codes 13, 14 and anything above 15 give nullptr. The caller then declares the parameter as
    // Value and records a problem.
    switch (code) {
    case 0: return "Value";
    case 1: return "Bit";
    case 2: return "Byte";
    case 3: return "Short";
    case 4: return "Long";
    case 5: return "Currency";
    case 6: return "IEEESingle";
    case 7: return "IEEEDouble";
    case 8: return "DateTime";
    case 9: return "Binary";
    case 10: return "Text";
    case 11: return "LongBinary";
    case 12: return "Memo";
    case 15: return "Guid";
    default: return nullptr;
    }
}

// A part of the FROM clause: a table (with its alias) or a join of two parts.
struct Source {
    // A leaf part when left is null, a join otherwise; for a join, table and alias stay empty.
    std::string table, alias;                 // a table
    std::unique_ptr<Source> left, right;      // a join
    // 1 inner, 2 left, 3 right; text prints any other value as INNER JOIN.
    long joinType = 1;
    std::string on;

    // A leaf answers to its alias if it has one, else to its table. A join answers to any name
    // inside it, so a later join can attach to a table already merged.
    bool names(const std::string& n) const {
        if (!left) return eqNoCase(alias.empty() ? table : alias, n);
        return left->names(n) || right->names(n);
    }
    // Nested joins are bracketed and only the outermost is not, e.g. "(a INNER JOIN b ON x) LEFT
    // JOIN c ON y".
    std::string text(bool outer) const {
        if (!left) return sqlName(table) + (alias.empty() ? "" : " AS " + sqlName(alias));
        const char* kind = joinType == 2 ? " LEFT JOIN " : joinType == 3 ? " RIGHT JOIN " : " INNER JOIN ";
        std::string s = left->text(false) + kind + right->text(false) + " ON " + on;
        return outer ? s : "(" + s + ")";
    }
};

// {"a","b"} with ", " gives "a, b"; an empty list gives "".
std::string joinList(const std::vector<std::string>& parts, const char* sep) {
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? sep : "") + parts[i];
    return s;
}

} // namespace

// A name is left bare only if it is non-empty, starts with no digit and has only letters, digits
// and '_'. "Orders" stays as it is, while "Order Details" and "2nd" become "[Order Details]" and
// "[2nd]".
std::string sqlName(const std::string& name) {
    bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_')) plain = false;
    return plain ? name : "[" + name + "]";
}

const char* queryKindName(QueryKind kind) {
    switch (kind) {
    case QueryKind::Select: return "select";
    case QueryKind::MakeTable: return "make-table";
    case QueryKind::Append: return "append";
    case QueryKind::Update: return "update";
    case QueryKind::Delete: return "delete";
    case QueryKind::Crosstab: return "crosstab";
    case QueryKind::DataDefinition: return "data definition";
    case QueryKind::PassThrough: return "pass-through";
    case QueryKind::Union: return "union";
    default: return "unknown";
    }
}

// For the single-valued attributes (type, flags, WHERE, HAVING), the last row of that attribute
// wins. The others are kept in row order.
RebuiltQuery rebuildQuery(const std::vector<QueryRow>& rows) {
    RebuiltQuery out;
    const QueryRow* type = nullptr;
    const QueryRow* flags = nullptr;
    std::vector<const QueryRow*> params, tables, columns, joins, groups, orders;
    std::string where, having;
    for (const auto& r : rows) {
        switch (r.attribute) {
        case kType: type = &r; break;
        case kParameter: params.push_back(&r); break;
        case kFlags: flags = &r; break;
        case kRemoteDb:
            // A problem is set, but sorting and building go on.
            out.problem = "reads from another database (" + str(r.name1) + str(r.expression) +
                          "), which an import cannot follow";
            break;
        case kTable: tables.push_back(&r); break;
        case kColumn: columns.push_back(&r); break;
        case kJoin: joins.push_back(&r); break;
        case kWhere: where = str(r.expression); break;
        case kGroupBy: groups.push_back(&r); break;
        case kHaving: having = str(r.expression); break;
        case kOrderBy: orders.push_back(&r); break;
        default: break;
        }
    }
    if (!type || !type->flag) {
        out.problem = "the definition has no kind";
        return out;
    }
    // The cast comes before the range check; any flag outside 1..9 turns the kind into Unknown.
    out.kind = static_cast<QueryKind>(*type->flag);
    if (*type->flag < 1 || *type->flag > 9) {
        out.kind = QueryKind::Unknown;
        out.problem = "unknown kind of query (" + std::to_string(*type->flag) + ")";
        return out;
    }
    // With no flags row, every predicate and option bit counts as clear.
    const long flagBits = flags && flags->flag ? *flags->flag : 0;

    // Kinds held as text.
    if (out.kind == QueryKind::DataDefinition) {
        // Data definition text is stored as it is in the type row.
        out.sql = str(type->expression);
        if (out.sql.empty()) out.problem = "the data definition query has no text";
        return out;
    }
    if (out.kind == QueryKind::PassThrough) {
        // The text is kept, but a problem is always recorded.
        out.sql = str(type->expression);
        out.problem = "a pass-through query runs on the server of its connection ('" + str(type->name1) +
                      "'), which this engine does not reach; its text is not the dialect";
        return out;
    }

    std::string paramClause;
    // A parameter Start of type 8 gives "PARAMETERS Start DateTime;\n".
    if (!params.empty()) {
        std::vector<std::string> decl;
        for (const auto* p : params) {
            const char* t = parameterType(p->flag ? *p->flag : -1);
            if (!t) {
                out.problem = "parameter " + str(p->name1) + " has an unknown type (" +
                              std::to_string(p->flag ? *p->flag : -1) + ")";
                t = "Value";
            }
            decl.push_back(sqlName(str(p->name1)) + " " + t);
        }
        paramClause = "PARAMETERS " + joinList(decl, ", ") + ";\n";
    }

    std::vector<std::string> orderBy;
    for (const auto* o : orders) {
        std::string e = str(o->expression);
        // An ORDER BY row whose name1 is "D" (in any case) sorts descending.
        if (eqNoCase(str(o->name1), "D")) e += " DESC";
        orderBy.push_back(e);
    }
    const std::string orderClause = orderBy.empty() ? "" : "\nORDER BY " + joinList(orderBy, ", ");

    if (out.kind == QueryKind::Union) {
        // The parts are input-table rows carrying the SQL of each SELECT.
        std::vector<std::string> parts;
        // Trailing blanks and semicolons are cut so the parts can be joined. "SELECT a FROM t;\n"
        // becomes "SELECT a FROM t".
        for (const auto* t : tables) {
            std::string s = str(t->expression);
            while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == ';'))
                s.pop_back();
            parts.push_back(s);
        }
        if (parts.size() < 2) out.problem = "the union query has fewer than two parts";
        out.sql = paramClause + joinList(parts, (flagBits & kUnionAll) ? "\nUNION ALL\n" : "\nUNION\n") + orderClause;
        return out;
    }

    // FROM: input tables, combined by the joins. Joins between the same two
    // sides are one join whose conditions are joined with AND.
    std::vector<std::unique_ptr<Source>> sources;
    for (const auto* t : tables) {
        // Only the first input table from another database is reported.
        if (has(t->expression) && out.problem.empty())
            out.problem = "input table " + str(t->name1) + " lies in another database (" + str(t->expression) + ")";
        auto s = std::make_unique<Source>();
        s->table = str(t->name1);
        s->alias = str(t->name2);
        sources.push_back(std::move(s));
    }
    std::vector<bool> used(joins.size(), false);
    // Join rows are merged when their name1, their name2 (ignoring case) and their flag match.
    // Their conditions become "(a.x=b.x) AND (a.y=b.y)". A pair named in the reverse order is not
    // merged.
    for (std::size_t i = 0; i < joins.size(); ++i) {
        if (used[i]) continue;
        const QueryRow& j = *joins[i];
        std::vector<std::string> conditions{str(j.expression)};
        for (std::size_t k = i + 1; k < joins.size(); ++k)
            if (!used[k] && eqNoCase(str(joins[k]->name1), str(j.name1)) &&
                eqNoCase(str(joins[k]->name2), str(j.name2)) && joins[k]->flag == j.flag) {
                conditions.push_back(str(joins[k]->expression));
                used[k] = true;
            }
        std::string on = conditions.size() == 1 ? conditions[0] : "(" + joinList(conditions, ") AND (") + ")";
        // Moves the matching part out of the list and leaves a null slot behind. For tables a, b,
        // c with joins a-b then b-c, the second join finds b inside the merged (a,b) part in slot
        // 0. The result goes back to slot 0.
        auto take = [&](const std::string& name) -> std::pair<std::unique_ptr<Source>, std::size_t> {
            for (std::size_t k = 0; k < sources.size(); ++k)
                if (sources[k] && sources[k]->names(name)) return {std::move(sources[k]), k};
            return {nullptr, sources.size()};
        };
        auto [left, lpos] = take(str(j.name1));
        auto [right, rpos] = take(str(j.name2));
        // A failed join puts back any part it took, in its old slot, and is skipped.
        if (!left || !right) {
            out.problem = "join of " + str(j.name1) + " and " + str(j.name2) +
                          " names a table that is not an input of the query (or joins a table with itself)";
            if (left) sources[lpos] = std::move(left);
            if (right) sources[rpos] = std::move(right);
            continue;
        }
        auto joined = std::make_unique<Source>();
        joined->left = std::move(left);
        joined->right = std::move(right);
        joined->joinType = j.flag ? *j.flag : 1;
        joined->on = on;
        if (joined->joinType < 1 || joined->joinType > 3)
            out.problem = "join of " + str(j.name1) + " and " + str(j.name2) + " has an unknown type";
        // The join takes the place of its first side in the list.
        sources[std::min(lpos, rpos)] = std::move(joined);
    }
    // Parts that no join linked are listed with commas.
    std::vector<std::string> fromParts;
    for (const auto& s : sources)
        if (s) fromParts.push_back(s->text(true));
    const std::string from = joinList(fromParts, ", ");

    std::string predicate;
    if (flagBits & kDistinct) predicate += "DISTINCT ";
    if (flagBits & kDistinctRow) predicate += "DISTINCTROW ";
    // The count comes from name1 of the flags row. That row exists here, since flagBits is nonzero
    // only when it does.
    if (flagBits & kTop) {
        predicate += "TOP " + str(flags->name1) + " ";
        if (flagBits & kPercent) predicate += "PERCENT ";
    }
    if ((flagBits & kOwnerAccess) && out.problem.empty())
        out.problem = "WITH OWNERACCESS OPTION (run with the owner's permissions) has no counterpart here";

    std::vector<std::string> outCols;
    std::string transform, pivot;
    // The star is always the first output column.
    if (flagBits & kSelectStar) outCols.push_back("*");
    for (const auto* c : columns) {
        std::string e = str(c->expression);
        if (has(c->name1)) e += " AS " + sqlName(str(c->name1));
        // In a crosstab, flag 1 gives the PIVOT expression (without alias) and flag 2 a row
        // heading. Any other column becomes the TRANSFORM value, and the last such column wins.
        if (out.kind == QueryKind::Crosstab) {
            const long f = c->flag ? *c->flag : 0;
            if (f == kPivotColumn) { pivot = str(c->expression); continue; }
            if (f != kRowHeading) { transform = e; continue; }
        }
        outCols.push_back(e);
    }
    std::vector<std::string> groupBy;
    for (const auto* g : groups) {
        // The pivot column is left out of GROUP BY because PIVOT names it.
        if (out.kind == QueryKind::Crosstab && g->flag && *g->flag == kPivotColumn) continue;
        groupBy.push_back(str(g->expression));
    }

    // Shared by select, make-table, append, delete and crosstab; update builds its own.
    std::string tail;
    if (!from.empty()) tail += "\nFROM " + from;
    if (!where.empty()) tail += "\nWHERE " + where;
    if (!groupBy.empty()) tail += "\nGROUP BY " + joinList(groupBy, ", ");
    if (!having.empty()) tail += "\nHAVING " + having;

    switch (out.kind) {
    case QueryKind::Select:
        out.sql = paramClause + "SELECT " + predicate + joinList(outCols, ", ") + tail + orderClause;
        break;
    case QueryKind::MakeTable:
        if (has(type->name2) && out.problem.empty())
            out.problem = "makes its table in another database (" + str(type->name2) + ")";
        // The make-table target comes after the output columns: "SELECT ... INTO target FROM ...".
        out.sql = paramClause + "SELECT " + predicate + joinList(outCols, ", ") + " INTO " +
                  sqlName(str(type->name1)) + tail + orderClause;
        break;
    case QueryKind::Append: {
        if (has(type->name2) && out.problem.empty())
            out.problem = "appends to a table in another database (" + str(type->name2) + ")";
        // name2 of each column is its target column. If any column names one, the whole target
        // list is printed, in column order.
        std::vector<std::string> targets, values;
        bool named = false;
        for (const auto* c : columns) {
            if (has(c->name2)) named = true;
            targets.push_back(str(c->name2));
            values.push_back(str(c->expression) + (has(c->name1) ? " AS " + sqlName(str(c->name1)) : ""));
        }
        if (named && std::any_of(targets.begin(), targets.end(), [](const std::string& t) { return t.empty(); }) &&
            out.problem.empty())
            out.problem = "some appended columns have no target column";
        // The star goes in front of the values but has no entry in the target list.
        if (flagBits & kSelectStar) values.insert(values.begin(), "*");
        out.sql = paramClause + "INSERT INTO " + sqlName(str(type->name1)) +
                  (named ? " (" + joinList(targets, ", ") + ")" : "") + "\nSELECT " + predicate +
                  joinList(values, ", ") + tail + orderClause;
        break;
    }
    case QueryKind::Update: {
        std::vector<std::string> sets;
        for (const auto* c : columns) sets.push_back(str(c->name2) + " = " + str(c->expression));
        if (sets.empty() && out.problem.empty()) out.problem = "the update query sets no column";
        // The FROM text, joins included, stands after UPDATE; GROUP BY, HAVING and ORDER BY are
        // not used.
        out.sql = paramClause + "UPDATE " + from + "\nSET " + joinList(sets, ", ") +
                  (where.empty() ? "" : "\nWHERE " + where);
        break;
    }
    case QueryKind::Delete:
        // DELETE is followed by the output columns and the shared tail, without ORDER BY.
        out.sql = paramClause + "DELETE " + joinList(outCols, ", ") + tail;
        break;
    case QueryKind::Crosstab:
        out.sql = paramClause + "TRANSFORM " + transform + "\nSELECT " + predicate + joinList(outCols, ", ") + tail +
                  orderClause + "\nPIVOT " + pivot;
        break;
    default: break;
    }
    // Update and delete may have no output column; every other kind built here records a problem
    // if there is none, unless one is already set.
    if (out.kind != QueryKind::Update && out.kind != QueryKind::Delete && outCols.empty() && out.problem.empty())
        out.problem = "the query has no output column";
    return out;
}

} // namespace engine::import
