/*
 * Translates the dialect's data definition statements into SQLite SQL, and reads SQLite's declared
 * column types back as field types. translateDdl is the entry point: it checks the names a
 * statement creates, resolves existing tables through localTable (only tables in the main schema),
 * and writes one SQLite statement and a ColumnInfo for each created column into the Translation. A
 * column's type word goes through typeSpecOf to a TypeSpec, from which columnSql and checkSql
 * build the definition and its named CHECK constraints. CREATE INDEX and DROP INDEX both build the
 * SQLite index name with indexName from the table's stored name, so the two agree. describeColumn
 * maps a declared text back to a field type and falls back to SQLite's affinity rules for tables
 * made by other programs.
 */
#include "sql/Ddl.h"

#include "runtime/Text.h"
#include "sql/Lexer.h"
#include "sql/SqlError.h"

namespace engine::sql {

namespace {

// Table, column, constraint and schema names are all matched through this, so "ID" and "Id" count
// as the same name.
bool eqNoCase(std::string_view a, std::string_view b) { return rt::text::equalsNoCase(a, b); }

// Only ASCII letters are raised; every other byte is kept, so multi-byte UTF-8 text passes through
// unchanged.
std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

// A column type of the dialect as this layer declares it in SQLite.
struct TypeSpec {
    FieldType type = FieldType::Text;
    // The length in characters for a text column, 1 to 255; 0 for every other type.
    int size = 0;
    std::string declared;   // "TEXT(50)", "LONG", ... ("INTEGER" for a counter)
    // Set for COUNTER, AUTOINCREMENT and IDENTITY: the column becomes SQLite's INTEGER PRIMARY KEY
    // AUTOINCREMENT and takes the place of the hidden row key column.
    bool counter = false;
    bool text = false;      // a text or memo column (compared under JETNOCASE, not declared with it)
};

// Maps the column's type word, compared exactly as stored in typeWord, to a TypeSpec. It returns
// false for an unknown word or for a size the type cannot take, and the caller turns false into
// its own syntax error. A negative size means none was written. Example: TEXT(50) gives TEXT(50)
// with size 50, TEXT alone gives size 255, and TEXT(0) or TEXT(300) give false.
bool typeSpecOf(const ast::ColumnDef& c, TypeSpec& t) {
    const std::string& w = c.typeWord;
    auto is = [&](std::initializer_list<const char*> words) {
        for (const char* x : words)
            if (w == x) return true;
        return false;
    };
    if (is({"TEXT", "CHAR", "VARCHAR", "ALPHANUMERIC", "STRING", "CHARACTER", "NCHAR", "NVARCHAR"})) {
        int n = c.size < 0 ? 255 : c.size;
        if (n < 1 || n > 255) return false;
        t = {FieldType::Text, n, "TEXT(" + std::to_string(n) + ")", false, true};
        return true;
    }
    // Only the text types above and BINARY, VARBINARY, DECIMAL and NUMERIC accept a size, and for
    // these four it is dropped. So DECIMAL(10) is a Double and BINARY(16) a LONGBINARY, while
    // LONG(4) is refused.
    if (c.size >= 0 && !is({"BINARY", "VARBINARY", "DECIMAL", "NUMERIC"})) return false;
    if (is({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT"})) t = {FieldType::Memo, 0, "LONGTEXT", false, true};
    else if (is({"BYTE", "INTEGER1", "TINYINT"})) t = {FieldType::Byte, 0, "BYTE", false, false};
    else if (is({"SHORT", "SMALLINT", "INTEGER2"})) t = {FieldType::Integer, 0, "SHORT", false, false};
    else if (is({"LONG", "INTEGER", "INT", "INTEGER4"})) t = {FieldType::Long, 0, "LONG", false, false};
    else if (is({"COUNTER", "AUTOINCREMENT", "IDENTITY"})) t = {FieldType::Long, 0, "INTEGER", true, false};
    else if (is({"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"})) t = {FieldType::Single, 0, "SINGLE", false, false};
    else if (is({"DOUBLE", "FLOAT", "FLOAT8", "IEEEDOUBLE", "NUMBER", "NUMERIC", "DECIMAL"}))
        t = {FieldType::Double, 0, "DOUBLE", false, false};
    else if (is({"CURRENCY", "MONEY"})) t = {FieldType::Currency, 0, "CURRENCY", false, false};
    else if (is({"YESNO", "BIT", "LOGICAL", "LOGICAL1", "BOOLEAN"})) t = {FieldType::Boolean, 0, "YESNO", false, false};
    else if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"})) t = {FieldType::Date, 0, "DATETIME", false, false};
    else if (is({"BINARY", "VARBINARY", "LONGBINARY", "OLEOBJECT", "GENERAL", "IMAGE"}))
        t = {FieldType::Binary, 0, "LONGBINARY", false, false};
    else return false;
    return true;
}

// The checks that keep SQL writes within a column's declared type, as the
// recordset's field writes are: a text no longer than its size (counted in
// characters), whole numbers within their range, numbers in number
// columns, Yes/No as -1 / 0, Single and Currency within their range, dates
// in the one stored form "YYYY-MM-DD HH:MM:SS" of a real date (what
// strftime makes of the text's julian day is the text itself). The
// translator converts the values an INSERT or UPDATE writes (see
// StoredValues.h); these checks, made of SQLite's own functions so that
// other programs can still write the file, refuse what bypasses that.
// The constraint names ("size:", "type:", "range:" and the column) tell
// the engine which error to report.
std::string checkSql(const std::string& name, const TypeSpec& t) {
    // The column name as a quoted identifier, used inside every check expression.
    const std::string col = quoteIdent(name);
    // Builds one named constraint whose name is the kind, a colon and the column as written. For a
    // column Qty this gives CONSTRAINT "range:Qty" CHECK (...), so the engine can tell which rule
    // failed and on which column.
    auto named = [&](const char* kind, const std::string& expr) {
        return " CONSTRAINT " + quoteIdent(std::string(kind) + ":" + name) + " CHECK (" + expr + ")";
    };
    // Whole-number types get two constraints: "type" refuses reals, texts and blobs, and "range"
    // enforces the bounds. Example: 300 in a Byte column passes "type" and fails "range"; 2.5
    // fails "type".
    auto range = [&](const char* lo, const char* hi) {
        return named("type", "typeof(" + col + ") IN ('integer','null')") +
               named("range", col + " IS NULL OR " + col + " BETWEEN " + lo + " AND " + hi);
    };
    switch (t.type) {
    // SQLite's length() counts characters for a text value, so a TEXT(10) column holds ten
    // characters whatever their byte size.
    case FieldType::Text: return named("size", "length(" + col + ") <= " + std::to_string(t.size));
    case FieldType::Byte: return range("0", "255");
    case FieldType::Integer: return range("-32768", "32767");
    case FieldType::Long: return range("-2147483648", "2147483647");
    // Yes/No accepts only Null or the integers -1 and 0; an integer 1 is refused.
    case FieldType::Boolean: return named("type", col + " IS NULL OR (typeof(" + col + ") = 'integer' AND " + col +
                                                      " IN (-1, 0))");
    // Double takes the integer and real storage classes; texts and blobs are refused.
    case FieldType::Double: return named("type", "typeof(" + col + ") IN ('integer','real','null')");
    case FieldType::Single:
    case FieldType::Currency: {
        // Single: the largest float as its shortest decimal, as stored.
        const bool single = t.type == FieldType::Single;
        return named("type", "typeof(" + col + ") IN ('integer','real','null')") +
               named("range", col + " IS NULL OR " + col + " BETWEEN " +
                                  (single ? "-3.4028235e38 AND 3.4028235e38"
                                          : "-922337203685477.5808 AND 922337203685477.5807"));
    }
    case FieldType::Date:
        // A date must be a text that strftime rebuilds unchanged from its julian day. Another
        // layout, a date without a time, or an impossible value makes strftime give a different
        // text or NULL, so IS fails. Numbers are refused by the typeof test.
        return named("type", col + " IS NULL OR (typeof(" + col + ") = 'text' AND strftime('%Y-%m-%d %H:%M:%S', julianday(" +
                                 col + ")) IS " + col + ")");
    // Memo, Binary and any other type get no check and accept any storage class.
    default: return {};
    }
}

// Keys and indexes over text columns use SQLite's built-in NOCASE: unique
// ignoring the case of ASCII letters ("Meyer" / "MEYER"), other letters as
// written. JETNOCASE is never declared in a file, so the sqlite3 shell and
// other tools can read and write every file.
std::string keyCollation(const TypeSpec& t) { return t.text ? " COLLATE NOCASE" : ""; }

// Column definition text; `unique` and `notNull` already merged from
// table constraints.
std::string columnSql(const ast::ColumnDef& c, const TypeSpec& t, bool notNull, bool unique) {
    std::string s = quoteIdent(c.name) + " ";
    // A counter is declared by this text alone, without NOT NULL, UNIQUE or checks. SQLite's
    // INTEGER PRIMARY KEY holds unique integers and assigns the next key when Null is written to
    // it.
    if (t.counter) return s + "INTEGER PRIMARY KEY AUTOINCREMENT";
    s += t.declared;
    if (notNull) s += " NOT NULL";
    if (unique) s += " UNIQUE";
    // Yes/No columns default to 0, so a row inserted without them holds False rather than Null.
    if (t.type == FieldType::Boolean) s += " DEFAULT 0";
    // The checks always come last in the definition, after any NOT NULL and UNIQUE.
    s += checkSql(c.name, t);
    return s;
}

// The description kept for the engine: the size only for Text (Memo reports 0), autoIncrement for
// counters, and required from the merged NOT NULL.
ColumnInfo infoOf(const ast::ColumnDef& c, const TypeSpec& t, bool notNull) {
    ColumnInfo i;
    i.name = c.name;
    i.type = t.type;
    i.size = t.type == FieldType::Text ? t.size : 0;
    i.autoIncrement = t.counter;
    i.required = notNull;
    return i;
}

// Works in two passes. First every column is typed and checked; then the table constraints are
// resolved against the finished column list, and their NOT NULL effects are merged into it before
// any SQL is written.
void createTable(const ast::Statement& st, Translation& t) {
    // def points into st.columns, which outlives this function.
    struct Col { const ast::ColumnDef* def; TypeSpec type; bool notNull; bool unique; };
    std::vector<Col> cols;
    int counters = 0;
    for (const auto& c : st.columns) {
        Col col{&c, {}, c.notNull, c.unique};
        if (!typeSpecOf(c, col.type)) throw sqlError(code::SyntaxCreateTable);
        if (col.type.counter) {
            ++counters;
        } else if (c.primaryKey) {
            col.notNull = true;
            col.unique = true;
        }
        // Names are compared without case, so "Name" and "NAME" in one table are a syntax error.
        for (const auto& other : cols)
            if (eqNoCase(other.def->name, c.name)) throw sqlError(code::SyntaxCreateTable);
        cols.push_back(col);
    }
    // An empty column list is refused, and so are two counters, since SQLite allows only one
    // INTEGER PRIMARY KEY per table.
    if (cols.empty() || counters > 1) throw sqlError(code::SyntaxCreateTable);
    std::vector<std::string> constraints;
    for (const auto& tc : st.constraints) {
        std::vector<std::string> names;
        // onlyCounter stays true only for a one-column constraint whose column is the counter.
        bool onlyCounter = tc.columns.size() == 1;
        for (const auto& n : tc.columns) {
            Col* found = nullptr;
            for (auto& c : cols)
                if (eqNoCase(c.def->name, n)) found = &c;
            // A constraint that names an unknown column is a constraint syntax error, not a CREATE
            // TABLE one.
            if (!found) throw sqlError(code::SyntaxConstraint);
            if (!found->type.counter) onlyCounter = false;
            // Members of a PRIMARY KEY become NOT NULL, except the counter.
            if (tc.primaryKey) found->notNull = !found->type.counter;
            // Text members carry NOCASE in the key, so "Meyer" and "MEYER" collide.
            names.push_back(quoteIdent(found->def->name) + keyCollation(found->type));
        }
        if (tc.primaryKey && onlyCounter) continue;   // the counter is the key already
        // Every other PRIMARY KEY or UNIQUE becomes a table-level UNIQUE that keeps the
        // constraint's name. For example, CONSTRAINT pk PRIMARY KEY (Name, Code) gives CONSTRAINT
        // "pk" UNIQUE ("Name" COLLATE NOCASE, "Code") when Name is text and Code is a number.
        std::string s = tc.name.empty() ? std::string() : "CONSTRAINT " + quoteIdent(tc.name) + " ";
        s += "UNIQUE (";
        for (std::size_t i = 0; i < names.size(); ++i) s += (i ? ", " : "") + names[i];
        constraints.push_back(s + ")");
    }
    std::string sql = "CREATE TABLE " + quoteIdent(st.table) + " (";
    bool first = true;
    // Without a counter, a hidden kRowKeyColumn leads the table as its INTEGER PRIMARY KEY
    // AUTOINCREMENT, so every row has an integer key that SQLite does not reuse. This column is
    // not reported in createdColumns.
    if (counters == 0) {
        sql += quoteIdent(kRowKeyColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT";
        first = false;
    }
    for (const auto& c : cols) {
        sql += first ? "" : ", ";
        first = false;
        // A unique text column: a table constraint, for its collation.
        const bool uniqueText = c.unique && c.type.text;
        if (uniqueText) constraints.push_back("UNIQUE (" + quoteIdent(c.def->name) + keyCollation(c.type) + ")");
        // The column itself is then declared without UNIQUE, so the key is made only once, by the
        // table constraint.
        sql += columnSql(*c.def, c.type, c.notNull, c.unique && !uniqueText);
        // createdColumns follows the statement's column order.
        t.createdColumns.push_back(infoOf(*c.def, c.type, c.notNull));
    }
    // SQLite needs table constraints after all column definitions, which is why they are collected
    // separately and appended here.
    for (const auto& c : constraints) sql += ", " + c;
    t.sql = sql + ")";
}

// A local table named in a DDL statement.
SourceInfo localTable(SchemaResolver& schema, const std::string& name, std::string& schemaName,
                      std::string& table) {
    // Resolves the name the statement uses. A missing name, or one that is not a table (such as a
    // query), is TableMissing with the name as detail.
    auto info = schema.resolve(name);
    if (!info || info->kind != SourceInfo::Kind::Table) throw sqlError(code::TableMissing, name);
    // Only a reference that splits into schema and table is accepted, and only in "main"; a table
    // in any other schema is refused with LinkedDdl.
    if (!splitSqlRef(info->sqlRef, schemaName, table)) throw sqlError(code::LinkedDdl);
    if (!eqNoCase(schemaName, "main")) throw sqlError(code::LinkedDdl);
    // Callers use the returned columns to find the stored spelling of column names.
    return *info;
}

// Index names are scoped by table: index ByDate on Orders is Orders_ByDate in SQLite, so two
// tables can each have an index of the same name.
std::string indexName(const std::string& table, const std::string& index) { return table + "_" + index; }

} // namespace

// Reads a reference of the form "schema"."table", each part in double quotes with "" for a quote
// inside. It returns true only for exactly two parts, and writes the outputs only then. Example:
// "main"."a""b" gives main and a"b, while main.t without quotes gives false.
bool splitSqlRef(const std::string& ref, std::string& schemaName, std::string& table) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < ref.size()) {
        if (ref[i] != '"') return false;
        std::string part;
        ++i;
        bool closed = false;
        while (i < ref.size()) {
            if (ref[i] == '"') {
                // A doubled quote is a literal quote inside the part, not its end.
                if (i + 1 < ref.size() && ref[i + 1] == '"') { part += '"'; i += 2; continue; }
                closed = true;
                ++i;
                break;
            }
            part += ref[i++];
        }
        if (!closed) return false;
        parts.push_back(part);
        if (i < ref.size()) {
            // The next part must follow a dot placed directly after the closing quote; anything
            // else fails.
            if (ref[i] != '.') return false;
            ++i;
        }
    }
    if (parts.size() != 2) return false;
    schemaName = parts[0];
    table = parts[1];
    return true;
}

// Dispatches on the statement kind; each branch sets t.sql to one SQLite statement or throws a
// SqlError.
void translateDdl(const ast::Statement& st, SchemaResolver& schema, Translation& t) {
    t.tableName = st.table;
    // What the statement names anew must stay a usable name.
    if (st.kind == StatementKind::CreateTable) checkObjectName(st.table);
    if (st.kind == StatementKind::CreateTable || (st.kind == StatementKind::AlterTable && st.alterAdd))
        for (const auto& c : st.columns) checkObjectName(c.name);
    if (st.kind == StatementKind::CreateIndex) checkObjectName(st.indexName);
    std::string schemaName, table;
    switch (st.kind) {
    case StatementKind::CreateTable: createTable(st, t); return;
    case StatementKind::DropTable:
        localTable(schema, st.table, schemaName, table);
        // The schema and table come from the stored reference, not from the statement, so the
        // statement's spelling of the name does not matter.
        t.sql = "DROP TABLE " + quoteIdent(schemaName) + "." + quoteIdent(table);
        return;
    case StatementKind::AlterTable: {
        SourceInfo info = localTable(schema, st.table, schemaName, table);
        const std::string ref = quoteIdent(schemaName) + "." + quoteIdent(table);
        // Needs at least one column in st.columns; only the first is used.
        const ast::ColumnDef& c = st.columns.front();
        if (!st.alterAdd) {
            // DROP COLUMN uses the column's stored spelling when one matches without case; an
            // unknown name is passed on as written and left to SQLite.
            std::string name = c.name;
            for (const auto& col : info.columns)
                if (eqNoCase(col.name, c.name)) name = col.name;
            t.sql = "ALTER TABLE " + ref + " DROP COLUMN " + quoteIdent(name);
            return;
        }
        TypeSpec type;
        if (!typeSpecOf(c, type)) throw sqlError(code::SyntaxAlterTable);
        // SQLite's ADD COLUMN cannot add a PRIMARY KEY or UNIQUE column, and a counter would be a
        // second key, so these are refused with a hint.
        if (type.counter || c.primaryKey || c.unique)
            throw sqlError(code::NotSupported,
                           "ALTER TABLE cannot add a COUNTER, PRIMARY KEY or UNIQUE column; add the column and "
                           "use CREATE UNIQUE INDEX.");
        // unique is passed as false; NOT NULL and the type's checks are kept.
        t.sql = "ALTER TABLE " + ref + " ADD COLUMN " + columnSql(c, type, c.notNull, false);
        t.createdColumns.push_back(infoOf(c, type, c.notNull));
        return;
    }
    case StatementKind::CreateIndex: {
        SourceInfo info = localTable(schema, st.table, schemaName, table);
        std::string cols;
        // Each index column takes its stored spelling, and DESC is kept. Text and memo columns get
        // NOCASE so the index agrees with the keys createTable makes.
        for (std::size_t i = 0; i < st.indexColumns.size(); ++i) {
            std::string name = st.indexColumns[i].name;
            bool text = false;
            for (const auto& col : info.columns)
                if (eqNoCase(col.name, name)) {
                    name = col.name;
                    text = col.type == FieldType::Text || col.type == FieldType::Memo;
                }
            cols += (i ? ", " : "") + quoteIdent(name) + (text ? " COLLATE NOCASE" : "") +
                    (st.indexColumns[i].desc ? " DESC" : "");
        }
        // A primary index is made as a unique index. The index name is schema-qualified while ON
        // names the bare table, as SQLite expects for CREATE INDEX.
        t.sql = std::string("CREATE ") + (st.uniqueIndex || st.primaryIndex ? "UNIQUE " : "") + "INDEX " +
                quoteIdent(schemaName) + "." + quoteIdent(indexName(table, st.indexName)) + " ON " +
                quoteIdent(table) + " (" + cols + ")";
        return;
    }
    case StatementKind::DropIndex:
        localTable(schema, st.table, schemaName, table);
        // Built from the resolved table name, as in CREATE INDEX, so an index on Orders named
        // ByDate is dropped as "main"."Orders_ByDate".
        t.sql = "DROP INDEX " + quoteIdent(schemaName) + "." + quoteIdent(indexName(table, st.indexName));
        return;
    default: break;
    }
    // Any other statement kind ends as InvalidStatement.
    throw sqlError(code::InvalidStatement);
}

// ---- describeColumn ------------------------------------------------------

ColumnInfo describeColumn(std::string_view name, std::string_view declaredType, bool isIntegerPrimaryKey,
                          bool notNull) {
    // The reverse of typeSpecOf. isIntegerPrimaryKey marks SQLite's rowid alias, which covers both
    // counters and the hidden row key, and it is tested before the declared text.
    ColumnInfo c;
    c.name = std::string(name);
    c.required = notNull;
    std::string u = upperAscii(declaredType);
    int size = -1;
    std::string word = u;
    // A size is read only when the parentheses hold digits and blanks, with at least one digit and
    // fewer than seven characters, so stoi cannot fail or overflow. "TEXT(50)" gives 50, while
    // "DECIMAL(10,2)" keeps -1. Without a ")" the rest of the text is read.
    if (auto open = u.find('('); open != std::string::npos) {
        word = u.substr(0, open);
        std::size_t close = u.find(')', open);
        std::string digits = u.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        if (digits.size() < 7 && digits.find_first_not_of("0123456789 ") == std::string::npos &&
            digits.find_first_of("0123456789") != std::string::npos)
            size = std::stoi(digits);
    }
    while (!word.empty() && word.back() == ' ') word.pop_back();
    if (isIntegerPrimaryKey) {
        c.type = FieldType::Long;
        c.autoIncrement = true;
        return c;
    }
    // Only a text type with a size of 1 to 255 is Text; a plain "TEXT" falls through and ends as
    // Memo.
    if ((word == "TEXT" || word == "VARCHAR" || word == "CHAR" || word == "NVARCHAR" || word == "NCHAR") &&
        size >= 1 && size <= 255) {
        c.type = FieldType::Text;
        c.size = size;
        return c;
    }
    struct Map { const char* word; FieldType type; };
    // The words typeSpecOf declares, plus BLOB.
    static const Map maps[] = {
        {"MEMO", FieldType::Memo},      {"LONGTEXT", FieldType::Memo},  {"BYTE", FieldType::Byte},
        {"SHORT", FieldType::Integer},  {"SMALLINT", FieldType::Integer}, {"LONG", FieldType::Long},
        {"SINGLE", FieldType::Single},  {"DOUBLE", FieldType::Double},  {"CURRENCY", FieldType::Currency},
        {"YESNO", FieldType::Boolean},  {"DATETIME", FieldType::Date},  {"LONGBINARY", FieldType::Binary},
        {"BLOB", FieldType::Binary},
    };
    // Exact words are matched first. Only words that match none go to the affinity tests below,
    // which search the whole text: BIGINT becomes Long, FLOAT becomes Double, and NUMERIC,
    // VARCHAR(10,2) or an empty type become Memo.
    for (const Map& m : maps)
        if (word == m.word) {
            c.type = m.type;
            return c;
        }
    // Tables made by other programs: SQLite's affinity rules.
    if (u.find("INT") != std::string::npos) c.type = FieldType::Long;
    else if (u.find("REAL") != std::string::npos || u.find("FLOA") != std::string::npos ||
             u.find("DOUB") != std::string::npos)
        c.type = FieldType::Double;
    else c.type = FieldType::Memo;
    return c;
}

} // namespace engine::sql
