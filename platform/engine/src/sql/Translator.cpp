/*
 * Translates a parsed dialect statement, or a criteria expression, into SQLite SQL. For SELECT,
 * StatementEmitter builds a Scope of Sources from the FROM list: tables, stored queries translated
 * inline, and derived tables. ScopedExprEmitter then resolves names through that scope and its
 * enclosing scopes. INSERT, UPDATE and DELETE resolve a write target; a write through a query or a
 * join becomes a key-based statement on the base table. DDL goes to translateDdl. A Translator
 * owns the parameter set and the list of stored queries being expanded, which lets it refuse
 * cycles and deep nesting. translateCriteria compiles a recordset filter into SQL with positional
 * field parameters.
 */
#include "sql/Translator.h"

#include <memory>
#include <utility>

#include "runtime/Text.h"
#include "sql/Ast.h"
#include "sql/Ddl.h"
#include "sql/ExprEmitter.h"
#include "sql/Lexer.h"
#include "sql/Parser.h"
#include "sql/SqlError.h"
#include "sql/StoredValues.h"

namespace engine::sql {

namespace {

using ast::Expr;
using ast::FromItem;
using ast::Select;

// At most 16 stored queries can be expanded one inside another; one more is refused with
// UnknownObject, the same error as a cycle.
constexpr std::size_t kMaxQueryNesting = 16;
// The name of the hidden result column that carries the base table's key out of an updatable
// SELECT.
constexpr const char* kKeyAlias = "__bk";

bool eqNoCase(std::string_view a, std::string_view b) { return rt::text::equalsNoCase(a, b); }

// A column as a FROM source offers it.
struct SourceColumn {
    std::string name;
    FieldType type = FieldType::Text;
    int size = 0;
    // -1 when the column is not a writable base column: an expression, or a column of a source
    // that cannot be updated.
    int baseColumn = -1;   // index into the source's Updatable::baseColumns
};

// One FROM source of a SELECT level.
struct Source {
    std::string alias;                   // as emitted ("<alias or name>")
    std::vector<SourceColumn> columns;
    std::optional<Updatable> updatable;  // table, or query that is itself updatable
    std::string keyExpr;                 // "alias"."key" / "alias"."__bk" when updatable
    bool isTable = false;                // a table (not a query or subquery)

    int findColumn(std::string_view n) const {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (eqNoCase(columns[i].name, n)) return static_cast<int>(i);
        return -1;
    }
};

// One SELECT level's sources. Subqueries get the current scope as parent, so correlated names
// resolve outward. Derived tables, stored queries and union parts are translated with no parent
// and cannot see the enclosing statement's columns.
struct Scope {
    std::vector<std::unique_ptr<Source>> sources;
    const Scope* parent = nullptr;
};

struct SelectOut {
    std::string sql;
    std::vector<ResultColumn> columns;
    std::optional<Updatable> updatable;
};

// A name resolved to a column of a source.
struct ColumnRef {
    const Source* source = nullptr;
    int column = -1;
};

class StatementEmitter;

// Expressions inside a SELECT (or UPDATE / DELETE): names are columns of
// the scope's sources, of enclosing scopes, or parameters.
class ScopedExprEmitter : public ExprEmitter {
public:
    ScopedExprEmitter(StatementEmitter& owner, const Scope& scope) : owner_(owner), scope_(scope) {}
    // The column a Name refers to, if any (3079 when ambiguous).
    ColumnRef resolveColumn(const Expr& e) const;

protected:
    Emitted name(const Expr& e) override;
    std::string subquery(const Select& s) override;

private:
    StatementEmitter& owner_;
    const Scope& scope_;
};

class StatementEmitter {
public:
    StatementEmitter(SchemaResolver& schema, ParameterSet& params, std::vector<ParameterDecl>& declared,
                     std::vector<std::string>& active)
        : schema_(schema), params_(params), declared_(declared), active_(active) {}

    // `wantKey` asks for the hidden key column and base column mapping when the result turns out
    // to be updatable.
    SelectOut select(const Select& s, const Scope* parent, bool wantKey);
    ParameterSet& params() { return params_; }

    // FROM item into SQL, adding its sources to the scope.
    std::string from(const FromItem& f, Scope& scope);
    // The first declaration of a name wins: names the caller gave or that were declared earlier
    // are skipped. New ones are also recorded in `declared_`.
    void declare(const std::vector<ParameterDecl>& ps) {
        for (const auto& p : ps) {
            if (params_.find(p.name)) continue;
            params_.addKnown(p);
            declared_.push_back(p);
        }
    }
    SourceInfo resolveTable(const std::string& name) {
        auto info = schema_.resolve(name);
        if (!info) throw sqlError(code::UnknownObject, name);
        return *info;
    }

private:
    SchemaResolver& schema_;
    ParameterSet& params_;
    std::vector<ParameterDecl>& declared_;
    std::vector<std::string>& active_;

    std::unique_ptr<Source> namedSource(const std::string& name, const std::string& alias, std::string& sql);
    std::unique_ptr<Source> derivedSource(const SelectOut& inner, const std::string& alias);
};

// For an unqualified name, the innermost scope is searched first. Two sources of one scope holding
// the name raise AmbiguousField, while a match in an inner scope hides the outer ones. For a
// qualified name, the first source whose alias matches is taken, innermost first, even when it
// lacks the column. A name of three or more parts resolves to nothing.
ColumnRef ScopedExprEmitter::resolveColumn(const Expr& e) const {
    ColumnRef ref;
    if (e.kind != Expr::Kind::Name) return ref;
    if (e.parts.size() == 1) {
        for (const Scope* s = &scope_; s; s = s->parent) {
            for (const auto& src : s->sources) {
                int c = src->findColumn(e.parts[0]);
                if (c < 0) continue;
                if (ref.source) throw sqlError(code::AmbiguousField, e.parts[0]);
                ref.source = src.get();
                ref.column = c;
            }
            if (ref.source) return ref;
        }
        return ref;
    }
    if (e.parts.size() == 2) {
        for (const Scope* s = &scope_; s; s = s->parent)
            for (const auto& src : s->sources)
                if (eqNoCase(src->alias, e.parts[0])) {
                    ref.source = src.get();
                    ref.column = src->findColumn(e.parts[1]);
                    return ref;
                }
    }
    return ref;
}

// The order of precedence is: a resolved column, then a parameter, then a known alias with an
// unknown column, and otherwise the name as written. A column therefore hides a parameter of the
// same name.
Emitted ScopedExprEmitter::name(const Expr& e) {
    ColumnRef ref = resolveColumn(e);
    Emitted out;
    if (ref.source && ref.column >= 0) {
        const SourceColumn& c = ref.source->columns[static_cast<std::size_t>(ref.column)];
        out.sql = quoteIdent(ref.source->alias) + "." + quoteIdent(c.name);
        out.type = c.type;
        out.size = c.size;
        return out;
    }
    const std::string written = writtenName(e);
    if (const ParameterDecl* p = owner_.params().find(written)) {
        out.sql = owner_.params().use(written);
        out.type = p->type;
        // A date parameter may come as a number or a regional text.
        if (p->type == FieldType::Date) out.sql = "jet_dtext(" + out.sql + ")";
        return out;
    }
    if (ref.source) {
        // Known table, unknown column: SQLite reports it (the engine turns
        // that into "too few parameters", as the dialect does).
        out.sql = quoteIdent(ref.source->alias) + "." + quoteIdent(e.parts[1]);
        return out;
    }
    // An unresolved name is passed on quoted as written, so SQLite reports it when the statement
    // is prepared.
    if (e.parts.size() == 2) out.sql = quoteIdent(e.parts[0]) + "." + quoteIdent(e.parts[1]);
    else out.sql = quoteIdent(written);
    return out;
}

// The current scope is the parent, so a subquery may refer to outer columns. A subquery never
// carries the hidden key.
std::string ScopedExprEmitter::subquery(const Select& s) { return owner_.select(s, &scope_, false).sql; }

// Columns keep the inner SELECT's base column mapping, so writes through the alias still reach the
// base table. The key expression points at the inner SELECT's hidden key column.
std::unique_ptr<Source> StatementEmitter::derivedSource(const SelectOut& inner, const std::string& alias) {
    auto src = std::make_unique<Source>();
    src->alias = alias;
    for (const auto& c : inner.columns) src->columns.push_back(SourceColumn{c.name, c.type, c.size, c.baseColumn});
    if (inner.updatable) {
        src->updatable = inner.updatable;
        src->keyExpr = quoteIdent(alias) + "." + quoteIdent(kKeyAlias);
    }
    return src;
}

// A table exposes every column as writable, in order, with base column index i. A stored query is
// parsed and translated anew at each reference.
std::unique_ptr<Source> StatementEmitter::namedSource(const std::string& name, const std::string& alias,
                                                      std::string& sql) {
    SourceInfo info = resolveTable(name);
    if (info.kind == SourceInfo::Kind::Table) {
        auto src = std::make_unique<Source>();
        src->alias = alias;
        Updatable u;
        u.baseRef = info.sqlRef;
        u.baseName = name;
        u.keyColumn = info.keyColumn;
        u.baseColumns = info.columns;
        for (std::size_t i = 0; i < info.columns.size(); ++i) {
            const ColumnInfo& c = info.columns[i];
            src->columns.push_back(SourceColumn{c.name, c.type, c.size, static_cast<int>(i)});
        }
        src->updatable = std::move(u);
        src->keyExpr = quoteIdent(alias) + "." + quoteIdent(info.keyColumn);
        src->isTable = true;
        sql = info.sqlRef + " AS " + quoteIdent(alias);
        return src;
    }
    // A stored query: translated in place (its parameters become ours).
    for (const auto& a : active_)
        if (eqNoCase(a, name)) throw sqlError(code::UnknownObject, name);
    if (active_.size() >= kMaxQueryNesting) throw sqlError(code::UnknownObject, name);
    ast::Statement st = parseStatement(info.querySql);
    // A stored query that is not a SELECT cannot act as a source.
    if (st.kind != StatementKind::Select) throw sqlError(code::UnknownObject, name);
    active_.push_back(name);
    // The stored query's PARAMETERS join the statement's own set (first declaration wins).
    declare(st.params);
    // Translated without a parent scope and with the key requested, so an updatable stored query
    // stays updatable through this reference.
    SelectOut inner = select(*st.select, nullptr, true);
    // The name is popped again, so two sibling references to the same query are allowed; only
    // nesting counts. On an exception the whole translation is abandoned anyway.
    active_.pop_back();
    sql = "(" + inner.sql + ") AS " + quoteIdent(alias);
    return derivedSource(inner, alias);
}

std::string StatementEmitter::from(const FromItem& f, Scope& scope) {
    switch (f.kind) {
    case FromItem::Kind::Named: {
        std::string sql;
        scope.sources.push_back(namedSource(f.name, f.alias.empty() ? f.name : f.alias, sql));
        return sql;
    }
    case FromItem::Kind::Derived: {
        SelectOut inner = select(*f.sub, nullptr, true);
        // An unnamed derived table is named after its position: with two sources already in the
        // scope it becomes "Query3".
        std::string alias = f.alias.empty() ? "Query" + std::to_string(scope.sources.size() + 1) : f.alias;
        scope.sources.push_back(derivedSource(inner, alias));
        return "(" + inner.sql + ") AS " + quoteIdent(alias);
    }
    case FromItem::Kind::Join: {
        // Both sides enter the same scope before ON is emitted, so the condition may refer to
        // either side and to earlier items of the join.
        std::string l = from(*f.left, scope);
        std::string r = from(*f.right, scope);
        ScopedExprEmitter ex(*this, scope);
        std::string on = ex.condition(*f.on);
        // An aggregate inside ON is a join syntax error.
        if (ex.sawAggregate()) throw sqlError(code::SyntaxJoin);
        return "(" + l + " " + f.joinType + " JOIN " + r + " ON " + on + ")";
    }
    }
    // Reached only for a FROM item kind outside the three handled above.
    throw sqlError(code::SyntaxFrom);
}

// Result naming: a column written qualified keeps "T.C" when the plain name
// C occurs among the other result columns; columns of "*" over several
// sources are qualified when another source delivers the same name.
struct Entry {
    enum class Kind { Expr, Plain, Qualified, Star } kind = Kind::Expr;
    std::string sql;
    std::string alias;
    std::string plain;
    std::string qualified;
    const Source* source = nullptr;
    int column = -1;
    FieldType type = FieldType::Text;
    int size = 0;
};

// The steps run in order. FROM comes first because it fills the scope that every later expression
// resolves against. Next come the select items and their names, then WHERE, GROUP BY, HAVING and
// ORDER BY. The updatability check follows, because it needs the aggregate flag those clauses set.
// Last come the SQL text, the union parts and the TOP wrapper.
SelectOut StatementEmitter::select(const Select& s, const Scope* parent, bool wantKey) {
    SelectOut out;
    if (s.hasInto)
        throw sqlError(code::NotSupported,
                       "SELECT ... INTO is not supported; create the table and use INSERT INTO ... SELECT.");
    Scope scope;
    scope.parent = parent;
    std::string fromSql;
    for (std::size_t i = 0; i < s.from.size(); ++i) {
        if (i) fromSql += ", ";
        fromSql += from(*s.from[i], scope);
    }
    ScopedExprEmitter ex(*this, scope);

    std::vector<Entry> entries;
    for (const auto& item : s.items) {
        // A qualifier limits "*" to the source with that alias. "*" with no source at all is a
        // SELECT syntax error, and an unmatched qualifier is an unknown object.
        if (item.star) {
            bool any = false;
            for (const auto& src : scope.sources) {
                if (!item.starQualifier.empty() && !eqNoCase(src->alias, item.starQualifier)) continue;
                any = true;
                for (std::size_t c = 0; c < src->columns.size(); ++c) {
                    Entry e;
                    e.kind = Entry::Kind::Star;
                    e.sql = quoteIdent(src->alias) + "." + quoteIdent(src->columns[c].name);
                    e.plain = src->columns[c].name;
                    e.qualified = src->alias + "." + src->columns[c].name;
                    e.source = src.get();
                    e.column = static_cast<int>(c);
                    e.type = src->columns[c].type;
                    e.size = src->columns[c].size;
                    entries.push_back(std::move(e));
                }
            }
            if (!any) {
                if (item.starQualifier.empty()) throw sqlError(code::SyntaxSelect);
                throw sqlError(code::UnknownObject, item.starQualifier);
            }
            continue;
        }
        Entry e;
        // The column is resolved separately from emitting the value so that the entry knows its
        // source column for naming and for mapping writes.
        ColumnRef ref = ex.resolveColumn(*item.expr);
        Emitted v = ex.value(*item.expr);
        e.sql = v.sql;
        e.type = v.type;
        e.size = v.size;
        e.alias = item.alias;
        if (ref.source && ref.column >= 0) {
            const SourceColumn& c = ref.source->columns[static_cast<std::size_t>(ref.column)];
            e.source = ref.source;
            e.column = ref.column;
            e.plain = c.name;
            // The qualified name uses the qualifier as written and the column name as the source
            // stores it.
            if (item.expr->parts.size() >= 2) {
                e.kind = Entry::Kind::Qualified;
                e.qualified = item.expr->parts[0] + "." + c.name;
            } else {
                e.kind = Entry::Kind::Plain;
            }
        }
        entries.push_back(std::move(e));
    }

    // Final names.
    std::vector<std::string> names(entries.size());
    // Unaliased expressions are named Expr1000, Expr1001, … in order; aliased items use no number.
    int exprCounter = 1000;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (!e.alias.empty()) { names[i] = e.alias; continue; }
        switch (e.kind) {
        case Entry::Kind::Expr: names[i] = "Expr" + std::to_string(exprCounter++); break;
        case Entry::Kind::Plain: names[i] = e.plain; break;
        // In "SELECT a.ID, b.ID" both columns clash and become "a.ID" and "b.ID", while in "SELECT
        // a.ID, Name" the first stays "ID". Aliased items and expressions never cause a clash.
        case Entry::Kind::Qualified: {
            bool clash = false;
            for (std::size_t j = 0; j < entries.size() && !clash; ++j)
                if (j != i && entries[j].alias.empty() && entries[j].kind != Entry::Kind::Expr &&
                    eqNoCase(entries[j].plain, e.plain))
                    clash = true;
            names[i] = clash ? e.qualified : e.plain;
            break;
        }
        // Star columns clash only with star columns of another source: "*" over A and B, both with
        // ID, gives "A.ID" and "B.ID". A Plain column named ID does not cause a clash.
        case Entry::Kind::Star: {
            bool clash = false;
            for (std::size_t j = 0; j < entries.size() && !clash; ++j)
                if (j != i && entries[j].kind == Entry::Kind::Star && entries[j].source != e.source &&
                    eqNoCase(entries[j].plain, e.plain))
                    clash = true;
            names[i] = clash ? e.qualified : e.plain;
            break;
        }
        }
    }

    std::string where = s.where ? withoutOuterParens(ex.condition(*s.where)) : std::string();
    std::string groupBy;
    for (std::size_t i = 0; i < s.groupBy.size(); ++i) {
        if (i) groupBy += ", ";
        groupBy += collated(ex.value(*s.groupBy[i]));
    }
    std::string having = s.having ? withoutOuterParens(ex.condition(*s.having)) : std::string();
    std::string orderBy;
    std::vector<std::string> orderKeys;   // each key, collated, for TOP with ties
    std::string unionWindow;              // a union's ORDER BY over its result columns, for TOP
    // Outside a union, ORDER BY takes expressions over the sources; each collated key is also kept
    // for the TOP ranking.
    if (!s.unionNext) {
        for (std::size_t i = 0; i < s.orderBy.size(); ++i) {
            if (i) orderBy += ", ";
            orderKeys.push_back(collated(ex.value(*s.orderBy[i].expr)));
            orderBy += orderKeys.back() + (s.orderBy[i].desc ? " DESC" : "");
        }
    } else {
        // ORDER BY of a union names result columns.
        for (std::size_t i = 0; i < s.orderBy.size(); ++i) {
            // A union's ORDER BY must be a name equal to a result column's name, compared by its
            // last part or by the full written name. It is emitted by position: ordering by the
            // second column, a text column, gives "2 COLLATE JETNOCASE".
            const Expr& oe = *s.orderBy[i].expr;
            if (oe.kind != Expr::Kind::Name) throw sqlError(code::SyntaxOrderBy);
            const std::string& want = oe.parts.back();
            int found = -1;
            for (std::size_t j = 0; j < names.size(); ++j)
                if (eqNoCase(names[j], want) || eqNoCase(names[j], writtenName(oe))) { found = static_cast<int>(j); break; }
            if (found < 0) throw sqlError(code::SyntaxOrderBy);
            const std::string coll =
                isTextType(entries[static_cast<std::size_t>(found)].type) ? " COLLATE JETNOCASE" : "";
            const std::string dir = s.orderBy[i].desc ? " DESC" : "";
            if (i) {
                orderBy += ", ";
                unionWindow += ", ";
            }
            orderBy += std::to_string(found + 1) + coll + dir;
            // The union's ranking window uses the result names, because the TOP wrapper sees only
            // the union's output columns.
            unionWindow += quoteIdent(names[static_cast<std::size_t>(found)]) + coll + dir;
        }
    }
    // Read only after WHERE, GROUP BY, HAVING and ORDER BY have been emitted, so an aggregate in
    // any of them makes the level not updatable.
    bool aggregate = ex.sawAggregate();

    const bool single = s.from.size() == 1 && s.from[0]->kind != FromItem::Kind::Join;
    const Source* only = single ? scope.sources.front().get() : nullptr;
    // Writable only when the caller wants the key, there is exactly one source and it is not a
    // join, and that source is itself updatable. DISTINCT, grouping, HAVING, aggregates, TOP and
    // UNION each rule it out.
    const bool updatable = wantKey && only && only->updatable && !s.distinct && s.groupBy.empty() && !s.having &&
                           !aggregate && !s.top && !s.unionNext;

    std::string sql = "SELECT ";
    if (s.distinct) sql += "DISTINCT ";
    // DISTINCT and UNION tell rows apart by the result columns' collation.
    const bool collateItems = s.distinct || s.unionNext;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) sql += ", ";
        sql += (collateItems && isTextType(entries[i].type) ? entries[i].sql + " COLLATE JETNOCASE" : entries[i].sql) +
               " AS " + quoteIdent(names[i]);
        ResultColumn rc;
        rc.name = names[i];
        rc.type = entries[i].type;
        rc.size = entries[i].size;
        // Only columns taken straight from the single source are mapped to base columns; computed
        // columns stay read-only.
        if (updatable && entries[i].source == only && entries[i].column >= 0)
            rc.baseColumn = only->columns[static_cast<std::size_t>(entries[i].column)].baseColumn;
        out.columns.push_back(std::move(rc));
    }
    if (updatable) {
        // The key rides after the named columns and is not listed in out.columns.
        sql += ", " + only->keyExpr + " AS " + quoteIdent(kKeyAlias);
        out.updatable = only->updatable;
    }
    // TOP n: the first n rows in the ORDER BY order and every row tied with
    // the nth (rank <= n); without ORDER BY exactly n. TOP n PERCENT: n
    // percent of the rows, rounded up, ties included alike. The order keys
    // ride along as hidden columns "__o1", ... ranked one level up.
    const bool rankTop = s.top && (!orderKeys.empty() || !unionWindow.empty() || s.topPercent);
    // Without an ORDER BY and without PERCENT, TOP falls through to a plain LIMIT below.
    std::string window = unionWindow;
    // Each order key becomes a hidden column "__o1", "__o2", …, and the window orders by these
    // names with the same directions.
    for (std::size_t i = 0; rankTop && i < orderKeys.size(); ++i) {
        const std::string k = quoteIdent("__o" + std::to_string(i + 1));
        sql += ", " + orderKeys[i] + " AS " + k;
        if (i) window += ", ";
        window += k + (s.orderBy[i].desc ? " DESC" : "");
    }
    if (!fromSql.empty()) sql += " FROM " + fromSql;
    if (!where.empty()) sql += " WHERE " + where;
    if (!groupBy.empty()) sql += " GROUP BY " + groupBy;
    if (!having.empty()) sql += " HAVING " + having;

    if (s.unionNext) {
        const Select* part = s.unionNext.get();
        bool all = s.unionAll;
        while (part) {
            // Only the first SELECT of a union may carry ORDER BY. Every later part is translated
            // without a parent scope and without a key, and must have as many columns as the
            // first.
            if (!part->orderBy.empty()) throw sqlError(code::SyntaxOrderBy);
            SelectOut o = select(*part, nullptr, false);
            if (o.columns.size() != out.columns.size())
                throw sqlError(code::NotSupported, "The number of columns in the two selected tables or queries of "
                                                   "a union query do not match.");
            sql += all ? " UNION ALL " : " UNION ";
            sql += o.sql;
            // Each part's ALL flag governs the link to the part after it, so the flag is read from
            // the part just appended.
            all = part->unionAll;
            part = part->unionNext.get();
        }
    }
    // With TOP 3 ordered by score descending, the scores 9, 8, 8, 8, 7 rank 1, 2, 2, 2, 5, and
    // four rows pass "rank <= 3". TOP 25 PERCENT over 10 rows allows (10 * 25 + 99) / 100 = 3, by
    // integer division. The outer SELECT lists only the result names, so the hidden columns are
    // dropped.
    if (rankTop) {
        std::string outerCols;
        for (std::size_t i = 0; i < names.size(); ++i) outerCols += (i ? ", " : "") + quoteIdent(names[i]);
        const std::string rank = window.empty() ? "row_number() OVER ()" : "rank() OVER (ORDER BY " + window + ")";
        const std::string limit = s.topPercent ? "(" + quoteIdent("__n") + " * " + std::to_string(*s.top) + " + 99) / 100"
                                               : std::to_string(*s.top);
        sql = "SELECT " + outerCols + " FROM (SELECT *, " + rank + " AS " + quoteIdent("__rk") +
              (s.topPercent ? ", count(*) OVER () AS " + quoteIdent("__n") : "") + " FROM (" + sql +
              ")) WHERE " + quoteIdent("__rk") + " <= " + limit + " ORDER BY " + quoteIdent("__rk");
        out.sql = std::move(sql);
        return out;
    }
    if (!orderBy.empty()) sql += " ORDER BY " + orderBy;
    if (s.top) sql += " LIMIT " + std::to_string(*s.top);
    out.sql = std::move(sql);
    return out;
}

} // namespace

// ---- translate -------------------------------------------------------------

namespace {

// Holds the state of one translate call. `em` is declared after `params`, `active` and `t`, since
// it keeps references to them.
struct Translator {
    SchemaResolver& schema;
    ParameterSet params;
    std::vector<std::string> active;
    Translation t;
    StatementEmitter em{schema, params, t.declaredParameters, active};

    explicit Translator(SchemaResolver& s) : schema(s) {}

    void selectStatement(const ast::Statement& st) {
        SelectOut o = em.select(*st.select, nullptr, true);
        t.sql = std::move(o.sql);
        t.columns = std::move(o.columns);
        t.updatable = std::move(o.updatable);
    }

    // Target of an INSERT / UPDATE / DELETE: a table, or a query whose rows
    // write through to one table.
    struct WriteTarget {
        std::string sqlRef;          // where the rows go
        std::string keyColumn;
        std::vector<ColumnInfo> baseColumns;
        // For a query target: its columns, mapped onto baseColumns.
        std::vector<SourceColumn> viewColumns;
        bool isTable = true;
        std::string viewSql;         // query: its SELECT (with "__bk")
    };

    // A table maps its columns one to one. A query is expanded through em.from into a scratch
    // scope and must turn out updatable; its columns then map onto the base table by their base
    // column indexes.
    WriteTarget writeTarget(const std::string& name) {
        SourceInfo info = em.resolveTable(name);
        WriteTarget w;
        if (info.kind == SourceInfo::Kind::Table) {
            w.sqlRef = info.sqlRef;
            w.keyColumn = info.keyColumn;
            w.baseColumns = info.columns;
            for (std::size_t i = 0; i < info.columns.size(); ++i)
                w.viewColumns.push_back(
                    SourceColumn{info.columns[i].name, info.columns[i].type, info.columns[i].size, static_cast<int>(i)});
            return w;
        }
        Scope scope;
        em.from(FromItemNamed(name), scope);
        const Source& src = *scope.sources.front();
        if (!src.updatable) throw sqlError(code::NotUpdatable);
        w.isTable = false;
        w.sqlRef = src.updatable->baseRef;
        w.keyColumn = src.updatable->keyColumn;
        w.baseColumns = src.updatable->baseColumns;
        w.viewColumns = src.columns;
        return w;
    }

    static FromItem FromItemNamed(const std::string& name) {
        FromItem f;
        f.kind = FromItem::Kind::Named;
        f.name = name;
        return f;
    }

    // Type of a base column of the target.
    static FieldType baseType(const WriteTarget& w, const std::string& column) {
        for (const auto& c : w.baseColumns)
            if (c.name == column) return c.type;
        return FieldType::Memo;
    }

    // Base column name for a target column written in the statement.
    std::string baseColumnFor(const WriteTarget& w, const std::string& col) {
        for (const auto& c : w.viewColumns) {
            if (!eqNoCase(c.name, col)) continue;
            if (c.baseColumn < 0) throw sqlError(code::NotUpdatable);
            return w.baseColumns[static_cast<std::size_t>(c.baseColumn)].name;
        }
        throw sqlError(code::UnknownInsertField, col);
    }

    void insertStatement(const ast::Statement& st) {
        WriteTarget w = writeTarget(st.table);
        t.tableName = st.table;
        t.writeRef = w.sqlRef;
        std::vector<std::string> targetCols;
        if (st.hasColumnList) {
            for (const auto& c : st.insertColumns) targetCols.push_back(baseColumnFor(w, c));
        }
        std::string body, withClause;
        if (!st.select) {
            // Without a column list, VALUES fill every writable target column in order; three such
            // columns and two values raise ValueCount.
            if (!st.hasColumnList) {
                for (const auto& c : w.viewColumns) {
                    if (c.baseColumn < 0) continue;
                    targetCols.push_back(w.baseColumns[static_cast<std::size_t>(c.baseColumn)].name);
                }
            }
            if (targetCols.size() != st.values.size()) throw sqlError(code::ValueCount);
            // VALUES see no sources: names there can only be parameters, or are passed on as
            // written.
            Scope empty;
            ScopedExprEmitter ex(em, empty);
            body = "VALUES (";
            for (std::size_t i = 0; i < st.values.size(); ++i) {
                if (i) body += ", ";
                body += storedValueSql(baseType(w, targetCols[i]), ex.value(*st.values[i]).sql);
            }
            body += ")";
        } else {
            SelectOut o = em.select(*st.select, nullptr, false);
            if (st.hasColumnList) {
                if (targetCols.size() != o.columns.size()) throw sqlError(code::ValueCount);
            } else {
                // Without a column list, the SELECT's result columns are matched to target columns
                // by name.
                for (const auto& rc : o.columns) targetCols.push_back(baseColumnFor(w, rc.name));
            }
            body = o.sql;
            // Values converted to their column types: the SELECT becomes a
            // common table expression whose columns are named by position.
            bool convert = false;
            std::string names, values;
            for (std::size_t i = 0; i < targetCols.size(); ++i) {
                const std::string c = quoteIdent("c" + std::to_string(i + 1));
                const std::string v = storedValueSql(baseType(w, targetCols[i]), c);
                convert = convert || v != c;
                names += (i ? ", " : "") + c;
                values += (i ? ", " : "") + v;
            }
            if (convert) {
                withClause = "WITH " + quoteIdent("__src") + " (" + names + ") AS (" + body + ") ";
                body = "SELECT " + values + " FROM " + quoteIdent("__src");
            }
        }
        std::string cols;
        for (std::size_t i = 0; i < targetCols.size(); ++i) {
            if (i) cols += ", ";
            cols += quoteIdent(targetCols[i]);
        }
        t.sql = withClause + "INSERT INTO " + w.sqlRef + " (" + cols + ") " + body;
    }

    // Single local or linked table without joins: the direct form.
    static bool isPlainTableTarget(const std::vector<std::unique_ptr<FromItem>>& items) {
        return items.size() == 1 && items[0]->kind == FromItem::Kind::Named;
    }

    // Every assignment must write to the same source. On a single source, an unresolved target
    // column is written as given and left unwrapped, so SQLite reports it. tableName is left empty
    // when the target is a join.
    void updateStatement(const ast::Statement& st) {
        Scope scope;
        std::string fromSql = em.from(*st.target, scope);
        ScopedExprEmitter ex(em, scope);
        t.tableName = st.target->kind == FromItem::Kind::Named ? st.target->name : std::string();
        // The source every assignment writes to.
        const Source* target = nullptr;
        std::vector<std::pair<std::string, std::string>> sets;   // base column, value SQL
        for (const auto& a : st.assignments) {
            ColumnRef ref = ex.resolveColumn(*a.target);
            if (!ref.source) {
                if (scope.sources.size() != 1) throw sqlError(code::SyntaxUpdate);
                ref.source = scope.sources.front().get();
                ref.column = -1;
            }
            if (target && target != ref.source) throw sqlError(code::NotUpdatable);
            target = ref.source;
            std::string column;
            FieldType type = FieldType::Memo;
            if (ref.column >= 0) {
                const SourceColumn& c = ref.source->columns[static_cast<std::size_t>(ref.column)];
                // A column known but not mapped to a base column, or a source that is not
                // updatable, cannot be assigned.
                if (c.baseColumn < 0 || !ref.source->updatable) throw sqlError(code::NotUpdatable);
                const ColumnInfo& base = ref.source->updatable->baseColumns[static_cast<std::size_t>(c.baseColumn)];
                column = base.name;
                type = base.type;
            } else {
                column = a.target->parts.back();   // unknown: SQLite reports it
            }
            sets.emplace_back(column, storedValueSql(type, ex.value(*a.value).sql));
        }
        if (!target || !target->updatable) throw sqlError(code::NotUpdatable);
        std::string where = st.where ? ex.condition(*st.where) : std::string();
        const Updatable& u = *target->updatable;
        t.writeRef = u.baseRef;
        // A named table gets a plain UPDATE over its aliased FROM text, so the SET values and
        // WHERE keep using that alias.
        const bool direct = st.target->kind == FromItem::Kind::Named && target->isTable;
        if (direct) {
            std::string sql = "UPDATE " + fromSql + " SET ";
            for (std::size_t i = 0; i < sets.size(); ++i) {
                if (i) sql += ", ";
                sql += quoteIdent(sets[i].first) + " = " + sets[i].second;
            }
            if (!where.empty()) sql += " WHERE " + where;
            t.sql = std::move(sql);
            return;
        }
        // Through a query or a join: rows chosen by key, values by a
        // correlated subquery over the same sources.
        const std::string base = quoteIdent("__t") + "." + quoteIdent(u.keyColumn);
        std::string sql = "UPDATE " + u.baseRef + " AS " + quoteIdent("__t") + " SET ";
        for (std::size_t i = 0; i < sets.size(); ++i) {
            if (i) sql += ", ";
            sql += quoteIdent(sets[i].first) + " = (SELECT " + sets[i].second + " FROM " + fromSql + " WHERE " +
                   target->keyExpr + " = " + base + ")";
        }
        sql += " WHERE " + base + " IN (SELECT " + target->keyExpr + " FROM " + fromSql +
               (where.empty() ? "" : " WHERE " + where) + ")";
        t.sql = std::move(sql);
    }

    // The target is the source named by the qualifier, as in "DELETE T.* FROM …"; when several
    // sources share that alias, the last one wins. With several sources and no qualifier the
    // target is ambiguous and refused.
    void deleteStatement(const ast::Statement& st) {
        Scope scope;
        std::string fromSql;
        for (std::size_t i = 0; i < st.deleteFrom.size(); ++i) {
            if (i) fromSql += ", ";
            fromSql += em.from(*st.deleteFrom[i], scope);
        }
        const Source* target = nullptr;
        if (!st.deleteQualifier.empty()) {
            for (const auto& s : scope.sources)
                if (eqNoCase(s->alias, st.deleteQualifier)) target = s.get();
            if (!target) throw sqlError(code::DeleteTarget);
        } else if (scope.sources.size() == 1) {
            target = scope.sources.front().get();
        } else {
            throw sqlError(code::DeleteTarget);
        }
        if (!target->updatable) throw sqlError(code::NotUpdatable);
        t.tableName = target->updatable->baseName;
        t.writeRef = target->updatable->baseRef;
        ScopedExprEmitter ex(em, scope);
        std::string where = st.where ? ex.condition(*st.where) : std::string();
        // Only a single named table deletes directly; queries and joins delete base rows by key.
        const bool direct = isPlainTableTarget(st.deleteFrom) && target->isTable;
        if (direct) {
            t.sql = "DELETE FROM " + fromSql + (where.empty() ? "" : " WHERE " + where);
            return;
        }
        const Updatable& u = *target->updatable;
        // Deletes the base rows whose key appears among the keys selected over the full FROM and
        // WHERE.
        t.sql = "DELETE FROM " + u.baseRef + " WHERE " + quoteIdent(u.keyColumn) + " IN (SELECT " +
                target->keyExpr + " FROM " + fromSql + (where.empty() ? "" : " WHERE " + where) + ")";
    }
};

} // namespace

// The caller's parameters are added before the statement's PARAMETERS clause. A declaration for a
// name the caller already gave is therefore ignored and not listed as declared.
Translation translate(std::string_view dialectSql, SchemaResolver& schema,
                      const std::vector<ParameterDecl>& parameters) {
    ast::Statement st = parseStatement(dialectSql);
    Translator tr(schema);
    for (const auto& p : parameters) tr.params.addKnown(p);
    tr.em.declare(st.params);
    tr.t.kind = st.kind;
    switch (st.kind) {
    case StatementKind::Select: tr.selectStatement(st); break;
    case StatementKind::SelectInto:
        throw sqlError(code::NotSupported,
                       "SELECT ... INTO is not supported; create the table and use INSERT INTO ... SELECT.");
    case StatementKind::Insert: tr.insertStatement(st); break;
    case StatementKind::Update: tr.updateStatement(st); break;
    case StatementKind::Delete: tr.deleteStatement(st); break;
    case StatementKind::CreateTable:
    case StatementKind::AlterTable:
    case StatementKind::DropTable:
    case StatementKind::CreateIndex:
    case StatementKind::DropIndex: translateDdl(st, schema, tr.t); break;
    }
    // Read after every statement kind has finished emitting, so it covers all parameters used
    // anywhere in the statement.
    tr.t.parameterOrder = tr.params.order();
    return std::move(tr.t);
}

// ---- criteria --------------------------------------------------------------

namespace {

// Names are recordset fields, emitted as positional parameters "?n" (1-based) for the caller to
// bind. `used_` records each field index once, in order of first use.
class CriteriaEmitter : public ExprEmitter {
public:
    CriteriaEmitter(const std::vector<std::string>& fields, const std::vector<FieldAffinity>& affinities,
                    const std::vector<FieldType>& types, std::vector<int>& used)
        : fields_(fields), affinities_(affinities), types_(types), used_(used) {}

    // The field a name refers to; 3070 when there is none.
    int resolve(const Expr& e) const {
        int found = -1;
        const std::string written = writtenName(e);
        for (std::size_t i = 0; i < fields_.size() && found < 0; ++i)
            if (eqNoCase(fields_[i], written)) found = static_cast<int>(i);
        if (found < 0 && e.parts.size() == 2)
            for (std::size_t i = 0; i < fields_.size() && found < 0; ++i)
                if (eqNoCase(fields_[i], e.parts[1])) found = static_cast<int>(i);
        if (found < 0) throw sqlError(code::UnknownField, written);
        return found;
    }

protected:
    Emitted name(const Expr& e) override {
        const int found = resolve(e);
        bool seen = false;
        for (int u : used_) seen = seen || u == found;
        if (!seen) used_.push_back(found);
        // Field index 2 becomes "?3".
        const std::string param = "?" + std::to_string(found + 1);
        const FieldAffinity a =
            static_cast<std::size_t>(found) < affinities_.size() ? affinities_[static_cast<std::size_t>(found)]
                                                                 : FieldAffinity::None;
        Emitted out;
        out.type = FieldType::Text;
        // A bound value has no affinity of its own; the casts give it the
        // column's (a text column's values are texts already, a number
        // column's numbers), so comparisons convert the other side as a
        // WHERE clause over the column does.
        if (a == FieldAffinity::Text) {
            out.sql = "(CAST(" + param + " AS TEXT) COLLATE JETNOCASE)";
        } else if (a == FieldAffinity::Numeric) {
            out.sql = "CAST(" + param + " AS NUMERIC)";
            out.type = FieldType::Double;
        } else {
            out.sql = param;
        }
        if (static_cast<std::size_t>(found) < types_.size() && types_[static_cast<std::size_t>(found)] == FieldType::Date)
            out.type = FieldType::Date;   // bound as the stored ISO text
        return out;
    }
    // A criterion is evaluated against bound field values only, so subqueries are refused.
    std::string subquery(const Select&) override {
        throw sqlError(code::NotSupported, "Subqueries are not supported in a search criterion.");
    }

private:
    const std::vector<std::string>& fields_;
    const std::vector<FieldAffinity>& affinities_;
    const std::vector<FieldType>& types_;
    std::vector<int>& used_;
};

// Numbers, texts, booleans and negated number literals count as constants; a negated expression of
// any other kind does not.
bool isConstant(const Expr& e) {
    if (e.kind == Expr::Kind::Number || e.kind == Expr::Kind::Text || e.kind == Expr::Kind::Bool) return true;
    return e.kind == Expr::Kind::Unary && e.text == "-" && e.args[0]->kind == Expr::Kind::Number;
}

// Collects the terms of "name = constant [And name = constant ...]"; false
// when the expression has any other shape.
bool collectEqualities(const Expr& e, CriteriaEmitter& ex, std::vector<CriteriaTranslation::Equality>& out) {
    if (e.kind != Expr::Kind::Binary) return false;
    if (e.text == "and") return collectEqualities(*e.args[0], ex, out) && collectEqualities(*e.args[1], ex, out);
    if (e.text != "=") return false;
    const Expr* name = e.args[0].get();
    const Expr* constant = e.args[1].get();
    if (name->kind != Expr::Kind::Name) std::swap(name, constant);
    if (name->kind != Expr::Kind::Name || !isConstant(*constant)) return false;
    CriteriaTranslation::Equality q;
    q.field = ex.resolve(*name);
    q.constantSql = ex.value(*constant).sql;
    q.textConstant = constant->kind == Expr::Kind::Text;
    // The constant's text is kept as written, with the sign prefixed for a negated number: -3
    // gives "-3".
    q.constant = constant->kind == Expr::Kind::Unary ? "-" + constant->args[0]->text : constant->text;
    out.push_back(std::move(q));
    return true;
}

} // namespace

CriteriaTranslation translateCriteria(std::string_view criteria, const std::vector<std::string>& fieldNames,
                                      const std::vector<FieldAffinity>& affinities,
                                      const std::vector<FieldType>& types) {
    ast::ExprPtr e = parseExpression(criteria);
    CriteriaTranslation out;
    CriteriaEmitter ex(fieldNames, affinities, types, out.usedFields);
    // The SQL is emitted before the equality check, so an unknown field has already raised here.
    out.sqlExpr = ex.condition(*e);
    if (ex.sawAggregate()) throw sqlError(code::SyntaxExpression, std::string(criteria));
    // Terms may have been collected before a later term failed: "A = 1 And B > 2" adds A's term
    // first. They are therefore cleared, and equalities are only reported for a pure conjunction
    // of equalities.
    if (!collectEqualities(*e, ex, out.equalities)) out.equalities.clear();
    return out;
}

} // namespace engine::sql
