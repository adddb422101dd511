/*
 * Turns parsed dialect expressions into SQLite SQL text. Each result is an Emitted carrying the
 * SQL, a field type, whether it is a truth expression, a text size, and chain data used to flatten
 * repeated operators. emit dispatches on the expression kind; binary walks left-deep operator
 * chains without recursion, and combine applies one operator at a time. call hands each call first
 * to the date functions, then maps it to a jet_ SQL function, a CASE expression or an aggregate.
 * Truth expressions become -1 / 0 through asValue wherever a value is needed, and ParameterSet
 * numbers parameters by their first use.
 */
#include "sql/ExprEmitter.h"

#include <cstring>
#include <vector>

#include "runtime/Text.h"
#include "sql/DateFunctions.h"
#include "sql/Collation.h"
#include "sql/Lexer.h"
#include "sql/SqlError.h"

namespace engine::sql {

using ast::Expr;

// Declared parameters are kept in declaration order; a later declaration of a name already known,
// in any case, is ignored, so the first one stands.
void ParameterSet::addKnown(const ParameterDecl& p) {
    if (!find(p.name)) known_.push_back(p);
}

// A case-insensitive linear search of the declarations.
const ParameterDecl* ParameterSet::find(const std::string& name) const {
    for (const auto& p : known_)
        if (rt::text::equalsNoCase(p.name, name)) return &p;
    return nullptr;
}

// Returns the placeholder for one use of a parameter, numbered by first use, so order_ is the
// binding order: [Start], [END], [start] give ?1, ?2, ?1. A declared name is counted under its
// declared spelling, an undeclared one under the spelling of its first use.
std::string ParameterSet::use(const std::string& name) {
    const ParameterDecl* p = find(name);
    const std::string& canonical = p ? p->name : name;
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (rt::text::equalsNoCase(order_[i], canonical)) return "?" + std::to_string(i + 1);
    order_.push_back(canonical);
    return "?" + std::to_string(order_.size());
}

// Turns a truth expression into a dialect value. SQLite yields 1 for true, so (a = b) becomes (-(a
// = b)), giving -1 or 0. The chain is cleared so a following operator cannot splice into the
// brackets.
Emitted asValue(Emitted e) {
    if (e.logical) {
        e.sql = "(-" + e.sql + ")";
        e.logical = false;
        e.type = FieldType::Boolean;
        e.chain = Emitted::Chain::None;
    }
    return e;
}

// Removes every bracket anywhere in the text: [Order Date] gives Order Date.
std::string writtenName(const Expr& e) {
    std::string r;
    for (char c : e.text)
        if (c != '[' && c != ']') r += c;
    return r;
}

bool isTextType(FieldType t) { return t == FieldType::Text || t == FieldType::Memo; }

// Texts get kCollationName so that SQLite orders them by it; other types are left as they are.
std::string collated(const Emitted& e) {
    return isTextType(e.type) ? e.sql + " COLLATE " + kCollationName : e.sql;
}

namespace {

// A comparison needs the case-insensitive collation only when both sides
// may be texts with letters: a number, truth value or date on either side
// makes it a comparison of numbers or of digits, where the collation
// changes nothing but would keep SQLite from using an index.
bool needsCollation(const Emitted& a, const Emitted& b) {
    auto letters = [](const Emitted& e) { return isTextType(e.type); };
    return letters(a) && letters(b);
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

Emitted make(std::string sql, FieldType t, bool logical = false, int size = 0) {
    Emitted e;
    e.sql = std::move(sql);
    e.type = t;
    e.logical = logical;
    e.size = size;
    return e;
}

// A value on its way into a text: dates in the regional short date form
// (the other kinds are turned into text by the functions themselves).
std::string asText(const Emitted& e) {
    return e.type == FieldType::Date ? "jet_dshow(" + e.sql + ")" : e.sql;
}

// "a op b" for a left-associative operator: when a is already a chain of
// that kind, "(x op y)" becomes "(x op y op b)" rather than "((x op y) op b)".
Emitted chained(const Emitted& a, Emitted::Chain kind, const char* op, const Emitted& b, FieldType t,
                bool logical = false) {
    // Splicing relies on every chain result ending in ")", which both branches ensure. For
    // example, "(x + y)" with " - " and z gives "(x + y - z)", the same value as ((x + y) - z)
    // under left association, which is why + and - share Additive.
    Emitted r;
    if (a.chain == kind) r = make(a.sql.substr(0, a.sql.size() - 1) + op + b.sql + ")", t, logical);
    else r = make("(" + a.sql + op + b.sql + ")", t, logical);
    r.chain = kind;
    return r;
}

// "f(a, b)" for a function folding its arguments from the left; when a is
// such a call already, "f(x, y)" becomes "f(x, y, b)" (up to 100 arguments,
// well below SQLite's limit).
Emitted variadic(const Emitted& a, Emitted::Chain kind, const char* fn, const Emitted& b, FieldType t) {
    // a / b / c gives jet_div(a, b, c) with chainArgs 3. Once a call holds 100 arguments, the next
    // one starts a new call around it, jet_div(jet_div(...), x), and the count starts over at 2.
    constexpr int kMaxArgs = 100;
    Emitted r;
    if (a.chain == kind && a.chainArgs < kMaxArgs) {
        r = make(a.sql.substr(0, a.sql.size() - 1) + ", " + b.sql + ")", t);
        r.chainArgs = a.chainArgs + 1;
    } else {
        r = make(std::string(fn) + "(" + a.sql + ", " + b.sql + ")", t);
        r.chainArgs = 2;
    }
    r.chain = kind;
    return r;
}

[[noreturn]] void badExpression(const Expr& e) {
    // The message names the expression as the emitter sees it; the source
    // range is not kept past parsing, so the function name stands in.
    throw sqlError(code::SyntaxExpression, e.text);
}

} // namespace

// For operand positions, where a truth expression must become -1 / 0.
Emitted ExprEmitter::value(const Expr& e) { return asValue(emit(e)); }

// For positions that test truth, such as WHERE or CASE WHEN: the SQL as emitted, with no -1
// conversion.
std::string ExprEmitter::condition(const Expr& e) { return emit(e).sql; }

// Drops one pair of outer parentheses only when the first "(" closes at the last character: "((a +
// b))" becomes "(a + b)" while "(a) + (b)" is kept. Parentheses inside quoted texts or names are
// not counted.
std::string withoutOuterParens(std::string sql) {
    if (sql.size() < 2 || sql.front() != '(' || sql.back() != ')') return sql;
    int depth = 0;
    char quote = 0;
    for (std::size_t i = 0; i + 1 < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote) quote = 0;   // a doubled quote reopens at once
            continue;
        }
        if (c == '\'' || c == '"') quote = c;
        else if (c == '(') ++depth;
        else if (c == ')' && --depth == 0) return sql;   // the first "(" closes before the end
    }
    return sql.substr(1, sql.size() - 2);
}

Emitted ExprEmitter::emit(const Expr& e) {
    switch (e.kind) {
    case Expr::Kind::Number: {
        // A literal with a point, an exponent or more than nine characters is Double, and any
        // other is Long. So 123456789 is Long and 1234567890 is Double, since nine digits always
        // fit a Long.
        bool real = e.text.find_first_of(".eE") != std::string::npos || e.text.size() > 9;
        return make(e.text, real ? FieldType::Double : FieldType::Long);
    }
    // Text constants are typed as 255-character texts.
    case Expr::Kind::Text: return make(quoteText(e.text), FieldType::Text, false, 255);
    case Expr::Kind::Date: return make(quoteText(e.text), FieldType::Date);
    case Expr::Kind::Null: return make("NULL", FieldType::Text);
    case Expr::Kind::Bool: return make(e.text, FieldType::Boolean);
    case Expr::Kind::Name: return name(e);
    // * is valid only as Count(*), which call handles without emitting its argument.
    case Expr::Kind::Star: throw sqlError(code::SyntaxExpression, "*");
    case Expr::Kind::Unary: {
        // Not on a truth expression is SQL NOT. On a value it is bitwise, so Not 0 gives -1 and
        // Not -1 gives 0, and a Yes/No value stays Yes/No.
        if (e.text == "not") {
            Emitted a = emit(*e.args[0]);
            if (a.logical) return make("(NOT " + a.sql + ")", FieldType::Boolean, true);
            return make("(~" + a.sql + ")", a.type == FieldType::Boolean ? FieldType::Boolean : FieldType::Long);
        }
        Emitted a = value(*e.args[0]);
        if (e.text == "+") return a;
        // Negation works on a date's serial. A Yes/No or text operand gives a Double, and a text
        // is negated by jet_neg rather than by SQL minus.
        a = dateSerialOf(a);
        FieldType t = a.type == FieldType::Boolean || isTextType(a.type) ? FieldType::Double : a.type;
        if (isTextType(a.type)) return make("jet_neg(" + a.sql + ")", t);   // read with the regional settings
        return make("(-" + a.sql + ")", t);
    }
    case Expr::Kind::Binary: return binary(e);
    case Expr::Kind::Between: {
        Emitted v = value(*e.args[0]), lo = value(*e.args[1]), hi = value(*e.args[2]);
        // Dates are aligned before the collation test, since alignment can change an operand's
        // type and SQL.
        alignDateOperands({&v, &lo, &hi});
        const bool coll = needsCollation(v, lo) || needsCollation(v, hi);
        // The COLLATE on the tested value governs both bounds of the BETWEEN.
        return make("(" + v.sql + (coll ? " COLLATE JETNOCASE" : "") + (e.negated ? " NOT" : "") + " BETWEEN " + lo.sql +
                        " AND " + hi.sql + ")",
                    FieldType::Boolean, true);
    }
    case Expr::Kind::InList: {
        Emitted v = value(*e.args[0]);
        std::vector<Emitted> items;
        // All items are pushed before any pointer to them is taken, so the vector does not
        // reallocate under operands.
        for (std::size_t i = 1; i < e.args.size(); ++i) items.push_back(value(*e.args[i]));
        std::vector<Emitted*> operands{&v};
        for (auto& item : items) operands.push_back(&item);
        alignDateOperands(operands);
        std::string list;
        bool coll = false;
        for (const auto& item : items) {
            if (!list.empty()) list += ", ";
            // One text item beside a text value is enough to collate the whole list.
            coll = coll || needsCollation(v, item);
            list += item.sql;
        }
        return make("(" + v.sql + (coll ? " COLLATE JETNOCASE" : "") + (e.negated ? " NOT" : "") + " IN (" + list + "))",
                    FieldType::Boolean, true);
    }
    case Expr::Kind::InSelect: {
        Emitted v = value(*e.args[0]);
        // The subquery's column type is not known here, so the left side alone decides the
        // collation.
        return make("(" + v.sql + (isTextType(v.type) ? " COLLATE JETNOCASE" : "") + (e.negated ? " NOT" : "") +
                        " IN (" + subquery(*e.sub) +
                        "))",
                    FieldType::Boolean, true);
    }
    case Expr::Kind::Like: {
        Emitted v = value(*e.args[0]), p = value(*e.args[1]);
        std::string s = "jet_like(" + v.sql + ", " + p.sql + ")";
        return make(e.negated ? "(NOT " + s + ")" : s, FieldType::Boolean, true);
    }
    case Expr::Kind::IsNull: {
        Emitted v = value(*e.args[0]);
        return make("(" + v.sql + (e.negated ? " IS NOT NULL)" : " IS NULL)"), FieldType::Boolean, true);
    }
    case Expr::Kind::Exists: return make("(EXISTS (" + subquery(*e.sub) + "))", FieldType::Boolean, true);
    // A scalar subquery is typed Text.
    case Expr::Kind::Subquery: return make("(" + subquery(*e.sub) + ")", FieldType::Text);
    case Expr::Kind::Call: return call(e);
    }
    // Reached only for a kind that the switch does not return from.
    badExpression(e);
}

Emitted ExprEmitter::binary(const Expr& e) {
    // A left-deep chain (a + b + c ..., a AND b AND c ...) is walked without
    // recursion: the leftmost operand first, then each operator with its
    // right operand. A chain of a thousand terms must not take a thousand
    // stack frames.
    std::vector<const Expr*> spine;
    const Expr* left = &e;
    while (left->kind == Expr::Kind::Binary) {
        spine.push_back(left);
        left = left->args[0].get();
    }
    Emitted acc = emit(*left);
    // spine[0] is the outermost operator, so walking it backwards applies the innermost first: for
    // a - b - c, a is emitted, then "- b" is applied, then "- c".
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) acc = combine(**it, std::move(acc));
    return acc;
}

Emitted ExprEmitter::combine(const Expr& e, Emitted left) {
    const std::string& op = e.text;
    // With two truth expressions, the logical operators use SQL logic. If either side is a value,
    // both become -1 / 0 values and the operator works bitwise.
    if (op == "and" || op == "or" || op == "xor" || op == "eqv" || op == "imp") {
        Emitted a = std::move(left), b = emit(*e.args[1]);
        if (a.logical && b.logical) {
            if (op == "and") return chained(a, Emitted::Chain::And, " AND ", b, FieldType::Boolean, true);
            if (op == "or") return chained(a, Emitted::Chain::Or, " OR ", b, FieldType::Boolean, true);
            // Xor and Eqv of truth values compare them: true Xor false is (1 <> 0), which is true.
            // Imp is (NOT a) OR b.
            if (op == "xor") return make("(" + a.sql + " <> " + b.sql + ")", FieldType::Boolean, true);
            if (op == "eqv") return make("(" + a.sql + " = " + b.sql + ")", FieldType::Boolean, true);
            return make("((NOT " + a.sql + ") OR " + b.sql + ")", FieldType::Boolean, true);
        }
        // Bitwise on values, as the dialect does for numbers (-1 / 0 included).
        std::string x = asValue(a).sql, y = asValue(b).sql;
        FieldType t = FieldType::Long;
        if (op == "and") return make("(" + x + " & " + y + ")", t);
        if (op == "or") return make("(" + x + " | " + y + ")", t);
        // SQLite has no bitwise xor operator, so Xor is (x | y) & ~(x & y): 6 Xor 3 gives 7 & ~2,
        // which is 5. Eqv is its complement, and Imp is (~x) | y.
        std::string xr = "((" + x + " | " + y + ") & ~(" + x + " & " + y + "))";
        if (op == "xor") return make(xr, t);
        if (op == "eqv") return make("(~" + xr + ")", t);
        return make("((~" + x + ") | " + y + ")", t);
    }
    // A truth expression on either side of the remaining operators is made a value first, so (a =
    // b) + 1 adds -1 or 0.
    Emitted a = asValue(std::move(left)), b = value(*e.args[1]);
    if (op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=") {
        alignDateOperands({&a, &b});
        return make("(" + a.sql + " " + op + " " + b.sql + (needsCollation(a, b) ? " COLLATE JETNOCASE)" : ")"),
                    FieldType::Boolean, true);
    }
    // jet_concat takes any number of arguments: a & b & c is one call.
    if (op == "&") {
        Emitted at = a, bt = b;
        // Dates enter a concatenation in the regional short date form, not as their stored ISO
        // text.
        at.sql = asText(a);
        bt.sql = asText(b);
        return variadic(at, Emitted::Chain::Concat, "jet_concat", bt, FieldType::Memo);
    }
    // The result type of + - *: any Double, Single or text makes Double, then Date, then Currency,
    // and otherwise Long. So Currency * Long is Currency and Integer + Byte is Long.
    auto numType = [&](FieldType x, FieldType y) {
        if (x == FieldType::Double || y == FieldType::Double || x == FieldType::Single || y == FieldType::Single ||
            isTextType(x) || isTextType(y))
            return FieldType::Double;
        if (x == FieldType::Date || y == FieldType::Date) return FieldType::Date;
        if (x == FieldType::Currency || y == FieldType::Currency) return FieldType::Currency;
        return FieldType::Long;
    };
    if (op == "+" || op == "-")
        if (auto d = emitDateArithmetic(op, a, b)) return *d;
    if (op == "+") {
        if (isTextType(a.type) || isTextType(b.type)) {
            // jet_add folds any number of arguments: a + b + c is one call.
            const FieldType t = isTextType(a.type) && isTextType(b.type) ? FieldType::Memo : FieldType::Double;
            return variadic(a, Emitted::Chain::Add, "jet_add", b, t);
        }
        return chained(a, Emitted::Chain::Additive, " + ", b, numType(a.type, b.type));
    }
    // A text operand is read with the regional settings ('0,35' * 2).
    const bool textOperand =
        (isTextType(a.type) || isTextType(b.type)) && a.type != FieldType::Date && b.type != FieldType::Date;
    if (op == "-") {
        // jet_sub and jet_mul take two arguments, so their chains nest: a - b - c with a text
        // operand gives jet_sub(jet_sub(a, b), c).
        if (textOperand) return make("jet_sub(" + a.sql + ", " + b.sql + ")", FieldType::Double);
        return chained(a, Emitted::Chain::Additive, " - ", b, numType(a.type, b.type));
    }
    if (op == "*") {
        if (textOperand) return make("jet_mul(" + a.sql + ", " + b.sql + ")", FieldType::Double);
        return chained(a, Emitted::Chain::Product, " * ", b, numType(a.type, b.type));
    }
    // jet_div folds any number of arguments (a / b / c is one call) and
    // raises error 11 for a zero divisor.
    if (op == "/") return variadic(a, Emitted::Chain::Quotient, "jet_div", b, FieldType::Double);
    // Integer division and Mod go through functions typed Long; ^ is always Double.
    if (op == "\\") return make("jet_idiv(" + a.sql + ", " + b.sql + ")", FieldType::Long);
    if (op == "mod") return make("jet_mod(" + a.sql + ", " + b.sql + ")", FieldType::Long);
    if (op == "^") return make("jet_pow(" + a.sql + ", " + b.sql + ")", FieldType::Double);
    // Any other operator is a syntax error naming the expression.
    badExpression(e);
}

// Maps a call to SQL in a fixed order: date functions, the table of plain jet_ functions, then Nz,
// IIf, Switch, Choose, IsNull and the aggregates. A name found in none of these is
// UndefinedFunction. Names are compared in upper case, so Left and LEFT are the same.
Emitted ExprEmitter::call(const Expr& e) {
    const std::string f = upperAscii(e.text);
    const std::size_t n = e.args.size();
    // Refuses a wrong argument count, and a * argument anywhere except in Count.
    auto argCount = [&](std::size_t lo, std::size_t hi) {
        if (n < lo || n > hi) throw sqlError(code::SyntaxExpression, e.text + "(...)");
        for (const auto& a : e.args)
            if (a->kind == Expr::Kind::Star && f != "COUNT") throw sqlError(code::SyntaxExpression, e.text + "(*)");
    };
    if (auto d = emitDateCall(*this, f, e)) return *d;
    // Number functions take a date as its serial.
    const bool numeric = f == "CLNG" || f == "CINT" || f == "CDBL" || f == "INT" || f == "FIX" || f == "ROUND" || f == "ABS";
    struct Simple { const char* name; const char* sqlName; std::size_t lo, hi; FieldType type; };
    static const Simple simple[] = {
        {"LEN", "jet_len", 1, 1, FieldType::Long},
        {"LEFT", "jet_left", 2, 2, FieldType::Text},
        {"RIGHT", "jet_right", 2, 2, FieldType::Text},
        {"MID", "jet_mid", 2, 3, FieldType::Text},
        {"UCASE", "jet_ucase", 1, 1, FieldType::Text},
        {"LCASE", "jet_lcase", 1, 1, FieldType::Text},
        {"TRIM", "jet_trim", 1, 1, FieldType::Text},
        {"LTRIM", "jet_ltrim", 1, 1, FieldType::Text},
        {"RTRIM", "jet_rtrim", 1, 1, FieldType::Text},
        {"INSTR", "jet_instr", 2, 3, FieldType::Long},
        {"VAL", "jet_val", 1, 1, FieldType::Double},
        {"CSTR", "jet_cstr", 1, 1, FieldType::Text},
        {"FORMAT", "jet_format", 1, 2, FieldType::Text},
        {"STR", "jet_str", 1, 1, FieldType::Text},
        {"SPACE", "jet_space", 1, 1, FieldType::Text},
        {"STRING", "jet_string", 2, 2, FieldType::Text},
        {"REPLACE", "jet_replace", 3, 6, FieldType::Memo},
        {"STRCONV", "jet_strconv", 2, 3, FieldType::Text},
        {"STRCOMP", "jet_strcomp", 2, 3, FieldType::Integer},
        {"INSTRREV", "jet_instrrev", 2, 4, FieldType::Long},
        {"CHR", "jet_chr", 1, 1, FieldType::Text},
        {"CHRW", "jet_chrw", 1, 1, FieldType::Text},
        {"ASC", "jet_asc", 1, 1, FieldType::Integer},
        {"ASCW", "jet_ascw", 1, 1, FieldType::Long},
        {"SGN", "jet_sgn", 1, 1, FieldType::Integer},
        {"SQR", "jet_sqr", 1, 1, FieldType::Double},
        {"CBOOL", "jet_cbool", 1, 1, FieldType::Boolean},
        {"CCUR", "jet_ccur", 1, 1, FieldType::Currency},
        {"CSNG", "jet_csng", 1, 1, FieldType::Single},
        {"ISNUMERIC", "jet_isnumeric", 1, 1, FieldType::Boolean},
        {"CLNG", "jet_clng", 1, 1, FieldType::Long},
        {"CINT", "jet_cint", 1, 1, FieldType::Integer},
        {"CDBL", "jet_cdbl", 1, 1, FieldType::Double},
        {"INT", "jet_int", 1, 1, FieldType::Double},
        {"FIX", "jet_fix", 1, 1, FieldType::Double},
        {"ROUND", "jet_round", 1, 2, FieldType::Double},
        {"ABS", "abs", 1, 1, FieldType::Double},
        {"NOW", "jet_now", 0, 0, FieldType::Date},
        {"DATE", "jet_date", 0, 0, FieldType::Date},
    };
    for (const Simple& s : simple) {
        if (f != s.name) continue;
        argCount(s.lo, s.hi);
        // Each argument emitted once (emitting it again for its type made
        // nested calls such as Abs(Abs(...)) exponential).
        std::string list;
        FieldType first = FieldType::Text;
        for (std::size_t i = 0; i < n; ++i) {
            Emitted a = value(*e.args[i]);
            if (i == 0) first = a.type;
            // CStr takes a date in its regional short form and is typed as a 255-character text;
            // it has exactly one argument, so returning inside the loop loses nothing.
            if (f == "CSTR") return make("jet_cstr(" + asText(a) + ")", FieldType::Text, false, 255);
            list += (i ? ", " : "") + (numeric ? dateSerialOf(a) : a).sql;
        }
        Emitted r = make(std::string(s.sqlName) + "(" + list + ")", s.type);
        // Abs, Int and Fix keep their first argument's type, so Int of a Currency stays Currency.
        // A date given to Int or Fix was passed as its serial, so jet_dtext turns the result back
        // into a date text; Abs of a date is its serial as a Double.
        if (f == "ABS" || f == "INT" || f == "FIX") r.type = first;
        if (r.type == FieldType::Date) {
            if (f == "ABS") r.type = FieldType::Double;
            else r.sql = "jet_dtext(" + r.sql + ")";   // Int / Fix of a date: its day, a date
        }
        if (r.type == FieldType::Text) r.size = 255;
        return r;
    }
    if (f == "NZ") {
        argCount(1, 2);
        Emitted a = value(*e.args[0]);
        // Without a second argument, Nz substitutes an empty text. The result keeps the first
        // argument's type and size.
        std::string alt = n == 2 ? value(*e.args[1]).sql : "''";
        return make("ifnull(" + a.sql + ", " + alt + ")", a.type, false, a.size);
    }
    if (f == "IIF") {
        argCount(3, 3);
        // The test is emitted as a condition, so a comparison goes in without the -1 conversion.
        // The result takes the true branch's type and size.
        std::string c = condition(*e.args[0]);
        Emitted a = value(*e.args[1]), b = value(*e.args[2]);
        return make("(CASE WHEN " + c + " THEN " + a.sql + " ELSE " + b.sql + " END)", a.type, false, a.size);
    }
    if (f == "SWITCH") {
        // Switch(condition1, value1, ...): the value of the first true
        // condition; Null when none is.
        if (n < 2 || n % 2 != 0) throw sqlError(code::SyntaxExpression, e.text + "(...)");
        std::string sql = "(CASE";
        Emitted first;
        for (std::size_t i = 0; i < n; i += 2) {
            Emitted v = value(*e.args[i + 1]);
            if (i == 0) first = v;
            sql += " WHEN " + condition(*e.args[i]) + " THEN " + v.sql;
        }
        return make(sql + " END)", first.type, false, first.size);
    }
    if (f == "CHOOSE") {
        // Choose(index, value1, ...): Null when the index is out of range.
        argCount(2, 255);
        // The CASE has no ELSE, so it yields Null when jet_choose_index matches no branch, e.g.
        // Choose(4, a, b, c).
        std::string sql = "(CASE jet_choose_index(" + value(*e.args[0]).sql + ")";
        Emitted first;
        for (std::size_t i = 1; i < n; ++i) {
            Emitted v = value(*e.args[i]);
            if (i == 1) first = v;
            sql += " WHEN " + std::to_string(i) + " THEN " + v.sql;
        }
        return make(sql + " END)", first.type, false, first.size);
    }
    if (f == "ISNULL") {
        argCount(1, 1);
        return make("(" + value(*e.args[0]).sql + " IS NULL)", FieldType::Boolean, true);
    }
    if (f == "COUNT" || f == "SUM" || f == "AVG" || f == "MIN" || f == "MAX" || f == "FIRST" || f == "LAST") {
        argCount(1, 1);
        // Records that the expression uses an aggregate.
        sawAggregate_ = true;
        if (e.args[0]->kind == Expr::Kind::Star) {
            if (f != "COUNT") throw sqlError(code::SyntaxExpression, e.text + "(*)");
            return make("count(*)", FieldType::Long);
        }
        Emitted a = value(*e.args[0]);
        if (f == "COUNT") return make("count(" + a.sql + ")", FieldType::Long);
        // Sum of Long, Integer or Byte is Long; of anything else, Double.
        if (f == "SUM") return make("sum(" + a.sql + ")", a.type == FieldType::Long || a.type == FieldType::Integer ||
                                                             a.type == FieldType::Byte ? FieldType::Long
                                                                                       : FieldType::Double);
        if (f == "AVG") return make("avg(" + a.sql + ")", FieldType::Double);
        if (f == "MIN" || f == "MAX")   // SQLite's min / max follow their argument's collation
            return make((f == "MIN" ? "min(" : "max(") + collated(a) + ")", a.type, false, a.size);
        // First and Last keep their argument's type and size.
        return make((f == "FIRST" ? "jet_first(" : "jet_last(") + a.sql + ")", a.type, false, a.size);
    }
    throw sqlError(code::UndefinedFunction, e.text);
}

} // namespace engine::sql
