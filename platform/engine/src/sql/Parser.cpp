/*
 * Turns SQL text into an ast::Statement or a standalone ast expression using a recursive-descent
 * parser over the token vector that tokenize produces. Parser moves the cursor `i_` through that
 * vector with accept and expect helpers, which never step past the last token. Low-level failures
 * throw SyntaxFail, and each clause catches it and rethrows a sqlError with its own code.
 * Expression errors carry the source text of the failing expression, cut off at the next clause
 * word. DepthGuard and the chain, union and join counters keep the nesting of expressions, selects
 * and joins within kMaxDepth. parseStatement and parseExpression are the public entry points and
 * map any SyntaxFail that escapes to a generic error.
 */
#include "sql/Parser.h"

#include <algorithm>
#include <cctype>

#include "sql/Lexer.h"
#include "sql/SqlError.h"

namespace engine::sql {

namespace {

using namespace ast;

// Thrown inside the parser; the enclosing clause turns it into its rt::Error.
struct SyntaxFail {};

// Changes only ASCII a-z to upper case; all other bytes, including multibyte UTF-8 sequences, pass
// through unchanged.
std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

// Expects an already upper-cased word. A reserved word can serve as a name only in brackets; TRUE,
// YES and similar words are absent here, so parsePrimary handles them as literals.
bool isReserved(const std::string& u) {
    static const char* const words[] = {
        "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "XOR", "EQV", "IMP", "MOD", "LIKE", "IS",
        "IN", "BETWEEN", "ORDER", "GROUP", "BY", "HAVING", "UNION", "JOIN", "INNER", "LEFT", "RIGHT",
        "ON", "AS", "SET", "INTO", "VALUES", "INSERT", "UPDATE", "DELETE", "DISTINCT", "DISTINCTROW",
        "TOP", "ASC", "DESC", "EXISTS", "NULL", "PARAMETERS", "OUTER", "ALL", "PERCENT"};
    for (const char* w : words)
        if (u == w) return true;
    return false;
}

// Clause-ending words: used to cut the text of a faulty expression.
bool isClauseWord(const Token& t) {
    static const char* const words[] = {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "UNION",
                                        "INTO", "SET", "VALUES", "INNER", "LEFT", "RIGHT", "ON"};
    if (t.type != TokenType::Word) return false;
    for (const char* w : words)
        if (t.isWord(w)) return true;
    return false;
}

class Parser {
public:
    // The source is kept next to the tokens so that error messages and exprText can cut exact
    // substrings using the token positions.
    explicit Parser(std::string_view src) : src_(src), t_(tokenize(src)) {}

    Statement statement();
    ExprPtr wholeExpression();

private:
    std::string_view src_;
    std::vector<Token> t_;
    std::size_t i_ = 0;
    // Counts active DepthGuards across expressions, selects, joins and from items together, so
    // mixed nesting shares one limit.
    int depth_ = 0;

    struct DepthGuard {
        int& d;
        explicit DepthGuard(int& depth) : d(depth) {
            // The constructor undoes its own increment before throwing, because the destructor
            // does not run when a constructor throws; without the undo, `depth_` would stay
            // raised.
            if (++d > kMaxDepth) { --d; throw SyntaxFail{}; }
        }
        ~DepthGuard() { --d; }
    };

    const Token& cur() const { return t_[i_]; }
    // Clamps to the last token, so looking past the end keeps returning it instead of reading out
    // of range.
    const Token& peek(std::size_t k = 1) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
    // Stops at the last token, so once the cursor reaches it every accept fails and cur keeps
    // returning the same token.
    void next() { if (i_ + 1 < t_.size()) ++i_; }
    bool acceptWord(std::string_view kw) {
        if (cur().isWord(kw)) { next(); return true; }
        return false;
    }
    bool acceptOp(std::string_view op) {
        if (cur().isOp(op)) { next(); return true; }
        return false;
    }
    void expectWord(std::string_view kw) { if (!acceptWord(kw)) throw SyntaxFail{}; }
    void expectOp(std::string_view op) { if (!acceptOp(op)) throw SyntaxFail{}; }
    bool atNameToken() const {
        // A bracketed token is always a name; a bare word is a name only when it is not reserved.
        return cur().type == TokenType::Bracketed ||
               (cur().type == TokenType::Word && !isReserved(upperAscii(cur().text)));
    }
    std::string name() {
        if (!atNameToken()) throw SyntaxFail{};
        std::string n = cur().text;
        next();
        return n;
    }
    // Any word or bracketed name (after a ".", keywords are names too).
    std::string anyName() {
        // Unlike name, this takes reserved words as well, for positions where no keyword can
        // appear.
        if (cur().type != TokenType::Word && cur().type != TokenType::Bracketed) throw SyntaxFail{};
        std::string n = cur().text;
        next();
        return n;
    }

    std::string exprText(std::size_t startIdx) const;
    ExprPtr expression();   // clause-level: SyntaxFail -> 3075
    // A WHERE / HAVING / ON condition: also 3075 when something other than a
    // keyword, ")" or the end follows it ("Faktor = 0,5 AND ...").
    ExprPtr condition();
    ExprPtr parseExpr(int minPrec);
    ExprPtr parseUnary();
    ExprPtr parsePrimary();
    // The node's start comes from the token where its leftmost operand began, so a binary node
    // spans its whole left side.
    ExprPtr makeNode(Expr::Kind k, std::size_t startIdx) const {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->pos = t_[startIdx].pos;
        return e;
    }
    // Sets the node's end to the end of the last consumed token; the guard covers a cursor still
    // on the first token.
    void finish(Expr& e) const { e.end = t_[i_ > 0 ? i_ - 1 : 0].end; }

    std::unique_ptr<Select> select();
    std::unique_ptr<Select> selectCore();
    std::vector<std::unique_ptr<FromItem>> fromList();
    std::unique_ptr<FromItem> fromItem();
    std::unique_ptr<FromItem> fromPrimary();
    std::vector<OrderItem> orderBy();
    std::vector<ParameterDecl> parametersClause();

    void insertStatement(Statement& s);
    void updateStatement(Statement& s);
    void deleteStatement(Statement& s);
    void createTable(Statement& s);
    void createIndex(Statement& s);
    void alterTable(Statement& s);
    void dropStatement(Statement& s);
    ColumnDef columnDef(bool allowConstraints);
    std::vector<std::string> nameList();
};

// Returns the source from the start token up to an unmatched `)`, or, at parenthesis depth 0, up
// to a clause word or `;` after the first token. For "Faktor = 0,5 AND x FROM t" the text is
// "Faktor = 0,5 AND x".
std::string Parser::exprText(std::size_t startIdx) const {
    std::size_t start = t_[startIdx].pos;
    int depthHere = 0;
    std::size_t j = startIdx;
    std::size_t end = start;
    for (; j < t_.size() && t_[j].type != TokenType::End; ++j) {
        const Token& t = t_[j];
        if (t.isOp("(")) ++depthHere;
        if (t.isOp(")")) { if (depthHere == 0) break; --depthHere; }
        if (depthHere == 0 && j > startIdx && (isClauseWord(t) || t.isOp(";"))) break;
        end = t.end;
    }
    // The loop may stop on its first token, for example at the end or at a closing `)`; the text
    // is then empty.
    std::string s(src_.substr(start, end > start ? end - start : 0));
    return s;
}

ExprPtr Parser::expression() {
    std::size_t start = i_;
    try {
        return parseExpr(0);
    } catch (const SyntaxFail&) {
        // The start index is taken before parsing, so the message shows the whole expression and
        // not only the token that failed.
        throw sqlError(code::SyntaxExpression, exprText(start));
    }
}

ExprPtr Parser::condition() {
    std::size_t start = i_;
    ExprPtr e = expression();
    const Token& t = cur();
    bool ok = t.type == TokenType::End || t.isOp(")") || t.isOp(";") ||
              (t.type == TokenType::Word && isReserved(upperAscii(t.text)));
    if (!ok) throw sqlError(code::SyntaxExpression, exprText(start));
    return e;
}

// Binary operator precedence (0 when the token is none); higher binds tighter.
int binaryPrec(const Token& t) {
    if (t.type == TokenType::Op) {
        const std::string& o = t.text;
        if (o == "^") return 14;
        if (o == "*" || o == "/") return 12;
        if (o == "\\") return 11;
        if (o == "+" || o == "-") return 9;
        if (o == "&") return 8;
        // Comparisons share precedence 7 with LIKE, IS, BETWEEN and IN, so they group to the left:
        // "a = b LIKE c" parses as (a = b) LIKE c.
        if (o == "=" || o == "<>" || o == "<" || o == "<=" || o == ">" || o == ">=") return 7;
        return 0;
    }
    if (t.type != TokenType::Word) return 0;
    // MOD sits between `\` (11) and `+`/`-` (9), so "a + b mod c" parses as a + (b mod c).
    if (t.isWord("mod")) return 10;
    if (t.isWord("like") || t.isWord("is") || t.isWord("between") || t.isWord("in")) return 7;
    if (t.isWord("and")) return 5;
    if (t.isWord("or")) return 4;
    if (t.isWord("xor")) return 3;
    if (t.isWord("eqv")) return 2;
    if (t.isWord("imp")) return 1;
    return 0;
}

// Precedence climbing: the loop takes each operator whose precedence is at least `minPrec` and
// parses the right operand at `prec + 1`, so operators of the same level nest to the left; "1 - 2
// - 3" becomes (1 - 2) - 3.
ExprPtr Parser::parseExpr(int minPrec) {
    DepthGuard g(depth_);
    std::size_t startIdx = i_;
    ExprPtr left = parseUnary();
    // Each operator in a row makes the tree one level deeper (a + b + c
    // nests to the left): a chain may be kMaxChain operators long on top
    // of the nesting limit, which bounds the depth of the whole tree.
    int chain = 0;
    for (;;) {
        const Token& op = cur();
        // Checked before each operator, so a long flat chain such as "a+b+c+…" fails once the
        // depth plus the chain length passes the combined limit.
        if (depth_ + chain > kMaxDepth + kMaxChain) throw SyntaxFail{};
        ++chain;
        // NOT before LIKE, BETWEEN or IN acts as a negated infix operator at level 7; any other
        // NOT here has precedence 0 and ends the expression.
        bool notPrefix = op.isWord("not") &&
                         (peek().isWord("like") || peek().isWord("between") || peek().isWord("in"));
        int prec = notPrefix ? 7 : binaryPrec(op);
        if (prec == 0 || prec < minPrec) break;
        bool negated = false;
        if (notPrefix) { negated = true; next(); }
        const Token& o = cur();
        if (o.isWord("is")) {
            next();
            auto e = makeNode(Expr::Kind::IsNull, startIdx);
            // IS takes an optional NOT of its own and then requires NULL; the infix NOT form above
            // never reaches IS.
            e->negated = acceptWord("not");
            expectWord("null");
            e->args.push_back(std::move(left));
            finish(*e);
            left = std::move(e);
            continue;
        }
        if (o.isWord("between")) {
            next();
            auto e = makeNode(Expr::Kind::Between, startIdx);
            e->negated = negated;
            e->args.push_back(std::move(left));
            // Bounds are parsed at level 8, so each stops before AND (5) and before comparison
            // operators, while arithmetic such as "1 + 2" is taken whole.
            e->args.push_back(parseExpr(8));
            expectWord("and");
            e->args.push_back(parseExpr(8));
            finish(*e);
            left = std::move(e);
            continue;
        }
        if (o.isWord("in")) {
            next();
            expectOp("(");
            if (cur().isWord("select")) {
                auto e = makeNode(Expr::Kind::InSelect, startIdx);
                e->negated = negated;
                e->args.push_back(std::move(left));
                e->sub = select();
                expectOp(")");
                finish(*e);
                left = std::move(e);
                continue;
            }
            auto e = makeNode(Expr::Kind::InList, startIdx);
            e->negated = negated;
            e->args.push_back(std::move(left));
            do {
                // List items are full expressions at level 0; the `,` and `)` separators have no
                // precedence, so each item stops there.
                e->args.push_back(parseExpr(0));
            } while (acceptOp(","));
            expectOp(")");
            finish(*e);
            left = std::move(e);
            continue;
        }
        if (o.isWord("like")) {
            next();
            auto e = makeNode(Expr::Kind::Like, startIdx);
            e->negated = negated;
            e->args.push_back(std::move(left));
            // The pattern operand is parsed at level 8, so "x LIKE 'a' & y" takes 'a' & y as the
            // pattern, while a following comparison or AND stays outside.
            e->args.push_back(parseExpr(8));
            finish(*e);
            left = std::move(e);
            continue;
        }
        std::string text = o.type == TokenType::Word ? upperAscii(o.text) : o.text;
        // Word operators are first upper-cased and then all text is lower-cased, so `e->text` ends
        // up as "and", "mod", "+" and so on.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        next();
        auto e = makeNode(Expr::Kind::Binary, startIdx);
        e->text = text;
        e->args.push_back(std::move(left));
        // The right side at `prec + 1` makes `^` group to the left as well: 2^3^2 is (2^3)^2.
        e->args.push_back(parseExpr(prec + 1));
        finish(*e);
        left = std::move(e);
    }
    return left;
}

ExprPtr Parser::parseUnary() {
    DepthGuard g(depth_);
    std::size_t startIdx = i_;
    // NOT parses its operand at level 6, so it covers comparisons but stops before AND: "NOT a = b
    // AND c" becomes (NOT (a = b)) AND c.
    if (cur().isWord("not")) {
        next();
        auto e = makeNode(Expr::Kind::Unary, startIdx);
        e->text = "not";
        e->args.push_back(parseExpr(6));
        finish(*e);
        return e;
    }
    if (cur().isOp("-") || cur().isOp("+")) {
        std::string op = cur().text;
        next();
        auto e = makeNode(Expr::Kind::Unary, startIdx);
        e->text = op;
        // Level 13 puts unary minus below `^` and above `*`: "-2^2" is -(2^2), and "-a*b" is
        // (-a)*b.
        e->args.push_back(parseExpr(13));
        finish(*e);
        return e;
    }
    return parsePrimary();
}

// Has no DepthGuard of its own; every path that recurses goes through parseExpr or select, which
// count depth.
ExprPtr Parser::parsePrimary() {
    std::size_t startIdx = i_;
    const Token& t = cur();
    switch (t.type) {
    case TokenType::Number: {
        auto e = makeNode(Expr::Kind::Number, startIdx);
        e->text = t.text;
        next();
        finish(*e);
        return e;
    }
    case TokenType::Text: {
        auto e = makeNode(Expr::Kind::Text, startIdx);
        e->text = t.text;
        next();
        finish(*e);
        return e;
    }
    case TokenType::Date: {
        auto e = makeNode(Expr::Kind::Date, startIdx);
        e->text = t.text;
        next();
        finish(*e);
        return e;
    }
    case TokenType::Op:
        if (t.isOp("(")) {
            next();
            if (cur().isWord("select")) {
                auto e = makeNode(Expr::Kind::Subquery, startIdx);
                e->sub = select();
                expectOp(")");
                finish(*e);
                return e;
            }
            ExprPtr inner = parseExpr(0);
            expectOp(")");
            // Parentheses create no node of their own; the inner node is returned with its own
            // start and end.
            return inner;
        }
        throw SyntaxFail{};
    case TokenType::Word:
    case TokenType::Bracketed: {
        if (t.type == TokenType::Word) {
            std::string u = upperAscii(t.text);
            if (u == "NULL") {
                next();
                auto e = makeNode(Expr::Kind::Null, startIdx);
                finish(*e);
                return e;
            }
            // These words are checked before the reserved-word test, so ON works as a Boolean
            // literal even though it is reserved. True values become "-1" and false values "0".
            if (u == "TRUE" || u == "YES" || u == "ON" || u == "FALSE" || u == "NO" || u == "OFF") {
                next();
                auto e = makeNode(Expr::Kind::Bool, startIdx);
                e->text = (u == "TRUE" || u == "YES" || u == "ON") ? "-1" : "0";
                finish(*e);
                return e;
            }
            if (u == "EXISTS") {
                next();
                expectOp("(");
                if (!cur().isWord("select")) throw SyntaxFail{};
                auto e = makeNode(Expr::Kind::Exists, startIdx);
                e->sub = select();
                expectOp(")");
                finish(*e);
                return e;
            }
            // LEFT, RIGHT and ASC are reserved but may still be called as functions when `(`
            // follows them.
            bool callable = peek().isOp("(") && (u == "LEFT" || u == "RIGHT" || u == "ASC");
            if (isReserved(u) && !callable) throw SyntaxFail{};
            // Only a bare word can start a call; a bracketed name followed by `(` is parsed as a
            // plain Name and the `(` is left in place.
            if (peek().isOp("(")) {
                auto e = makeNode(Expr::Kind::Call, startIdx);
                e->text = t.text;
                next();
                next();
                if (acceptOp("*")) {
                    // `i_ - 1` is the index of the `*` just accepted, so the Star node's position
                    // points at it.
                    auto star = makeNode(Expr::Kind::Star, i_ - 1);
                    e->args.push_back(std::move(star));
                } else if (!cur().isOp(")")) {
                    do {
                        e->args.push_back(parseExpr(0));
                    } while (acceptOp(","));
                }
                expectOp(")");
                finish(*e);
                return e;
            }
        }
        auto e = makeNode(Expr::Kind::Name, startIdx);
        e->parts.push_back(t.text);
        // `text` keeps the brackets and separators so the name can be written back as written,
        // while `parts` holds the raw segments.
        e->text = t.type == TokenType::Bracketed ? "[" + t.text + "]" : t.text;
        next();
        // Dots and bangs join segments only when a name token follows, so "[Forms]![F]![X]" gives
        // parts Forms, F, X; a reserved word after the separator is accepted as a segment.
        while ((cur().isOp(".") || cur().isOp("!")) &&
               (peek().type == TokenType::Word || peek().type == TokenType::Bracketed)) {
            e->text += cur().text;
            next();
            e->parts.push_back(cur().text);
            e->text += cur().type == TokenType::Bracketed ? "[" + cur().text + "]" : cur().text;
            next();
        }
        finish(*e);
        return e;
    }
    default:
        throw SyntaxFail{};
    }
}

// ---- SELECT --------------------------------------------------------------

std::unique_ptr<Select> Parser::select() {
    DepthGuard g(depth_);
    auto head = selectCore();
    Select* last = head.get();
    int parts = 0;
    while (cur().isWord("union")) {
        // Each UNION adds one to `parts` and is checked against the limit together with the
        // current depth, so a long chain of unions cannot grow without bound.
        if (depth_ + ++parts > kMaxDepth) throw sqlError(code::SyntaxSelect);
        next();
        // The ALL flag is stored on the left-hand select of each pair.
        last->unionAll = acceptWord("all");
        if (!cur().isWord("select")) throw sqlError(code::SyntaxSelect);
        last->unionNext = selectCore();
        last = last->unionNext.get();
    }
    // ORDER BY is read only after the last union part and is attached to the head, so it orders
    // the combined result.
    if (cur().isWord("order")) head->orderBy = orderBy();
    return head;
}

std::unique_ptr<Select> Parser::selectCore() {
    auto s = std::make_unique<Select>();
    try {
        expectWord("select");
        for (;;) {
            // DISTINCT, DISTINCTROW, ALL and TOP may appear in any order and may repeat; a later
            // TOP overwrites an earlier one.
            if (acceptWord("distinct")) { s->distinct = true; continue; }
            if (acceptWord("distinctrow")) { s->distinctRow = true; continue; }
            if (acceptWord("all")) continue;
            if (acceptWord("top")) {
                // TOP must be a plain digit string of at most 12 digits, which keeps stoll well
                // within range; "1.5" or "1e3" is rejected.
                if (cur().type != TokenType::Number || cur().text.find_first_not_of("0123456789") != std::string::npos ||
                    cur().text.size() > 12)
                    throw SyntaxFail{};
                s->top = std::stoll(cur().text);
                next();
                s->topPercent = acceptWord("percent");
                continue;
            }
            break;
        }
        do {
            SelectItem item;
            if (acceptOp("*")) {
                item.star = true;
            } else if ((cur().type == TokenType::Word || cur().type == TokenType::Bracketed) &&
                       peek().isOp(".") && peek(2).isOp("*")) {
                item.star = true;
                item.starQualifier = cur().text;
                next();
                next();
                next();
            } else {
                item.expr = expression();
                // An alias needs AS, and after AS even a keyword is accepted.
                if (acceptWord("as")) item.alias = anyName();
            }
            s->items.push_back(std::move(item));
        } while (acceptOp(","));
        if (acceptWord("into")) {
            s->hasInto = true;
            s->intoTable = name();
        }
    } catch (const SyntaxFail&) {
        throw sqlError(code::SyntaxSelect);
    }
    // FROM is handled outside the select try, so its failures map to SyntaxFrom instead of
    // SyntaxSelect.
    if (acceptWord("from")) {
        try {
            s->from = fromList();
        } catch (const SyntaxFail&) {
            throw sqlError(code::SyntaxFrom);
        }
    }
    // WHERE and HAVING raise their own sqlError through condition, which the SyntaxFail handlers
    // do not catch.
    if (acceptWord("where")) s->where = condition();
    if (cur().isWord("group")) {
        next();
        if (!acceptWord("by")) throw sqlError(code::SyntaxSelect);
        do {
            s->groupBy.push_back(expression());
        } while (acceptOp(","));
    }
    if (acceptWord("having")) s->having = condition();
    return s;
}

std::vector<OrderItem> Parser::orderBy() {
    std::vector<OrderItem> out;
    // The caller has already checked that the cursor is on ORDER; this skips that word.
    next();
    if (!acceptWord("by")) throw sqlError(code::SyntaxOrderBy);
    do {
        OrderItem o;
        o.expr = expression();
        // ASC is optional; an item without DESC sorts ascending.
        if (acceptWord("desc")) o.desc = true;
        else acceptWord("asc");
        out.push_back(std::move(o));
    } while (acceptOp(","));
    return out;
}

std::vector<std::unique_ptr<FromItem>> Parser::fromList() {
    std::vector<std::unique_ptr<FromItem>> out;
    do {
        out.push_back(fromItem());
    } while (acceptOp(","));
    return out;
}

std::unique_ptr<FromItem> Parser::fromItem() {
    DepthGuard g(depth_);
    auto left = fromPrimary();
    // Joins nest to the left: "a INNER JOIN b ON … LEFT JOIN c ON …" gives Join(Join(a, b), c).
    for (int joins = 1;; ++joins) {
        if (depth_ + joins > kMaxDepth) throw SyntaxFail{};
        std::string type;
        if (cur().isWord("inner")) type = "INNER";
        else if (cur().isWord("left")) type = "LEFT";
        else if (cur().isWord("right")) type = "RIGHT";
        else break;
        next();
        // OUTER is accepted after LEFT or RIGHT but not after INNER.
        if (type != "INNER") acceptWord("outer");
        expectWord("join");
        auto j = std::make_unique<FromItem>();
        j->kind = FromItem::Kind::Join;
        j->joinType = type;
        j->left = std::move(left);
        // The right side is a primary, so a join nested on the right needs parentheses.
        j->right = fromPrimary();
        expectWord("on");
        // An error in the ON condition is a sqlError from condition and passes through the FROM
        // handler unchanged.
        j->on = condition();
        left = std::move(j);
    }
    return left;
}

std::unique_ptr<FromItem> Parser::fromPrimary() {
    DepthGuard g(depth_);
    // A parenthesis opens either a derived table (a SELECT) or a grouped join list.
    if (acceptOp("(")) {
        if (cur().isWord("select")) {
            auto d = std::make_unique<FromItem>();
            d->kind = FromItem::Kind::Derived;
            d->sub = select();
            expectOp(")");
            acceptWord("as");
            if (atNameToken()) d->alias = name();
            return d;
        }
        auto inner = fromItem();
        expectOp(")");
        return inner;
    }
    auto n = std::make_unique<FromItem>();
    n->kind = FromItem::Kind::Named;
    n->name = name();
    if (acceptWord("as")) n->alias = name();
    else if (atNameToken()) n->alias = name();
    return n;
}

// ---- PARAMETERS ----------------------------------------------------------

bool parameterTypeOf(const std::string& u, FieldType& type) {
    struct Map { const char* word; FieldType type; };
    static const Map maps[] = {
        {"TEXT", FieldType::Text}, {"CHAR", FieldType::Text}, {"VARCHAR", FieldType::Text},
        {"STRING", FieldType::Text}, {"VALUE", FieldType::Text}, {"GUID", FieldType::Text},
        {"MEMO", FieldType::Memo}, {"LONGTEXT", FieldType::Memo},
        {"BYTE", FieldType::Byte}, {"SHORT", FieldType::Integer}, {"SMALLINT", FieldType::Integer},
        {"INTEGER2", FieldType::Integer},
        {"LONG", FieldType::Long}, {"INTEGER", FieldType::Long}, {"INT", FieldType::Long},
        {"INTEGER4", FieldType::Long}, {"COUNTER", FieldType::Long}, {"AUTOINCREMENT", FieldType::Long},
        {"SINGLE", FieldType::Single}, {"REAL", FieldType::Single}, {"IEEESINGLE", FieldType::Single},
        {"FLOAT4", FieldType::Single},
        {"DOUBLE", FieldType::Double}, {"FLOAT", FieldType::Double}, {"IEEEDOUBLE", FieldType::Double},
        {"FLOAT8", FieldType::Double}, {"NUMBER", FieldType::Double}, {"NUMERIC", FieldType::Double},
        {"CURRENCY", FieldType::Currency}, {"MONEY", FieldType::Currency},
        {"YESNO", FieldType::Boolean}, {"BIT", FieldType::Boolean}, {"LOGICAL", FieldType::Boolean},
        {"LOGICAL1", FieldType::Boolean}, {"BOOLEAN", FieldType::Boolean},
        {"DATETIME", FieldType::Date}, {"DATE", FieldType::Date}, {"TIME", FieldType::Date},
        {"TIMESTAMP", FieldType::Date},
        {"BINARY", FieldType::Binary}, {"LONGBINARY", FieldType::Binary}, {"OLEOBJECT", FieldType::Binary},
    };
    for (const Map& m : maps)
        if (u == m.word) { type = m.type; return true; }
    return false;
}

std::vector<ParameterDecl> Parser::parametersClause() {
    std::vector<ParameterDecl> out;
    try {
        do {
            ParameterDecl d;
            if (cur().type != TokenType::Word && cur().type != TokenType::Bracketed) throw SyntaxFail{};
            d.name = cur().text;
            next();
            // Names such as [Forms]![F]![X]
            while ((cur().isOp("!") || cur().isOp(".")) &&
                   (peek().type == TokenType::Word || peek().type == TokenType::Bracketed)) {
                d.name += cur().text;
                next();
                d.name += cur().text;
                next();
            }
            // A type word is required after each name.
            if (cur().type != TokenType::Word) throw SyntaxFail{};
            if (!parameterTypeOf(upperAscii(cur().text), d.type)) throw SyntaxFail{};
            next();
            if (acceptOp("(")) {
                if (cur().type != TokenType::Number) throw SyntaxFail{};
                // A size such as TEXT(50) is checked but not stored.
                next();
                expectOp(")");
            }
            out.push_back(std::move(d));
        } while (acceptOp(","));
        // An optional `;` may separate the declarations from the statement that follows.
        acceptOp(";");
    } catch (const SyntaxFail&) {
        throw sqlError(code::SyntaxSelect);
    }
    return out;
}

// ---- INSERT / UPDATE / DELETE ---------------------------------------------

std::vector<std::string> Parser::nameList() {
    std::vector<std::string> out;
    expectOp("(");
    do {
        std::string n = anyName();
        // T.C in a column list: the column is C
        if (cur().isOp(".")) { next(); n = anyName(); }
        out.push_back(n);
    } while (acceptOp(","));
    expectOp(")");
    return out;
}

void Parser::insertStatement(Statement& s) {
    s.kind = StatementKind::Insert;
    try {
        expectWord("insert");
        expectWord("into");
        s.table = name();
        if (cur().isOp("(")) {
            s.insertColumns = nameList();
            s.hasColumnList = true;
        }
        if (acceptWord("values")) {
            expectOp("(");
            do {
                s.values.push_back(expression());
            } while (acceptOp(","));
            expectOp(")");
            return;
        }
        // Anything other than VALUES or SELECT after the table and column list is an INSERT syntax
        // error.
        if (!cur().isWord("select")) throw SyntaxFail{};
    } catch (const SyntaxFail&) {
        throw sqlError(code::SyntaxInsert);
    }
    // The SELECT is parsed outside the try, so its errors keep the select, from and expression
    // codes.
    s.select = select();
}

void Parser::updateStatement(Statement& s) {
    s.kind = StatementKind::Update;
    try {
        expectWord("update");
        try {
            // The target goes through fromItem, so an UPDATE may name a join.
            s.target = fromItem();
        } catch (const SyntaxFail&) {
            throw sqlError(code::SyntaxUpdate);
        }
        expectWord("set");
        do {
            Assignment a;
            std::size_t start = i_;
            a.target = parsePrimary();
            // The target must be a plain or qualified name; a literal, call or parenthesised
            // expression is rejected.
            if (a.target->kind != Expr::Kind::Name) { i_ = start; throw SyntaxFail{}; }
            expectOp("=");
            a.value = expression();
            s.assignments.push_back(std::move(a));
        } while (acceptOp(","));
    } catch (const SyntaxFail&) {
        throw sqlError(code::SyntaxUpdate);
    }
    // WHERE lies outside the try, so its errors are expression errors and not SyntaxUpdate.
    if (acceptWord("where")) s.where = condition();
}

void Parser::deleteStatement(Statement& s) {
    s.kind = StatementKind::Delete;
    try {
        expectWord("delete");
        // DELETE [*] | [T.*] | [field list] FROM
        if (!cur().isWord("from")) {
            // The field list before FROM is checked and then discarded; only the first qualifier,
            // as in "T.*" or "T.col", is kept.
            do {
                if (acceptOp("*")) continue;
                std::string q = anyName();
                if (acceptOp(".")) {
                    if (!acceptOp("*")) anyName();
                    if (s.deleteQualifier.empty()) s.deleteQualifier = q;
                }
            } while (acceptOp(","));
        }
        expectWord("from");
        try {
            // The inner handler gives FROM errors SyntaxFrom; that sqlError passes the outer
            // handler, which catches only SyntaxFail.
            s.deleteFrom = fromList();
        } catch (const SyntaxFail&) {
            throw sqlError(code::SyntaxFrom);
        }
    } catch (const SyntaxFail&) {
        throw sqlError(code::SyntaxDelete);
    }
    if (acceptWord("where")) s.where = condition();
}

// ---- DDL -----------------------------------------------------------------

ColumnDef Parser::columnDef(bool allowConstraints) {
    ColumnDef c;
    c.name = anyName();
    if (cur().type != TokenType::Word) throw SyntaxFail{};
    c.typeWord = upperAscii(cur().text);
    next();
    if (acceptOp("(")) {
        // The size is limited to six digits so that stoi cannot overflow.
        if (cur().type != TokenType::Number || cur().text.find_first_not_of("0123456789") != std::string::npos ||
            cur().text.size() > 6)
            throw SyntaxFail{};
        c.size = std::stoi(cur().text);
        next();
        // The scale of NUMERIC(p, s) is accepted but not stored.
        if (acceptOp(",")) {   // NUMERIC(p, s)
            if (cur().type != TokenType::Number) throw SyntaxFail{};
            next();
        }
        expectOp(")");
    }
    for (;;) {
        // NOT NULL and a bare NULL are accepted even without constraints; PRIMARY KEY, UNIQUE and
        // CONSTRAINT need `allowConstraints`.
        if (cur().isWord("not")) {
            next();
            expectWord("null");
            c.notNull = true;
            continue;
        }
        if (acceptWord("null")) continue;
        if (!allowConstraints) break;
        if (cur().isWord("primary")) {
            next();
            expectWord("key");
            c.primaryKey = true;
            continue;
        }
        if (acceptWord("unique")) { c.unique = true; continue; }
        if (cur().isWord("constraint")) {
            // CONSTRAINT name PRIMARY KEY | UNIQUE | NOT NULL on the column
            next();
            // The constraint name is discarded; the PRIMARY KEY, UNIQUE or NOT NULL after it is
            // handled on the next pass of the loop.
            anyName();
            continue;
        }
        break;
    }
    return c;
}

// The caller has already consumed CREATE TABLE.
void Parser::createTable(Statement& s) {
    s.kind = StatementKind::CreateTable;
    try {
        s.table = anyName();
        expectOp("(");
        do {
            // A table-level constraint is recognised by its first word, and its column list goes
            // through nameList.
            if (cur().isWord("constraint") || cur().isWord("primary") || cur().isWord("unique")) {
                TableConstraint tc;
                if (acceptWord("constraint")) tc.name = anyName();
                if (cur().isWord("primary")) {
                    next();
                    expectWord("key");
                    tc.primaryKey = true;
                } else if (!acceptWord("unique")) {
                    // This sqlError is not a SyntaxFail, so it leaves the function with
                    // SyntaxConstraint instead of SyntaxCreateTable.
                    throw sqlError(code::SyntaxConstraint);
                }
                tc.columns = nameList();
                s.constraints.push_back(std::move(tc));
                continue;
            }
            s.columns.push_back(columnDef(true));
        } while (acceptOp(","));
        expectOp(")");
    } catch (const SyntaxFail&) {
        throw sqlError(code::SyntaxCreateTable);
    }
}

void Parser::createIndex(Statement& s) {
    s.kind = StatementKind::CreateIndex;
    try {
        s.indexName = anyName();
        expectWord("on");
        s.table = anyName();
        expectOp("(");
        do {
            IndexColumn c;
            c.name = anyName();
            if (acceptWord("desc")) c.desc = true;
            else acceptWord("asc");
            s.indexColumns.push_back(std::move(c));
        } while (acceptOp(","));
        expectOp(")");
        // WITH takes PRIMARY, DISALLOW NULL or IGNORE NULL; only PRIMARY is recorded.
        if (acceptWord("with")) {
            if (acceptWord("primary")) s.primaryIndex = true;
            else if (acceptWord("disallow") || acceptWord("ignore")) expectWord("null");
            else throw SyntaxFail{};
        }
    } catch (const SyntaxFail&) {
        throw sqlError(code::SyntaxCreateIndex);
    }
}

void Parser::alterTable(Statement& s) {
    s.kind = StatementKind::AlterTable;
    try {
        expectWord("table");
        s.table = anyName();
        if (acceptWord("add")) {
            s.alterAdd = true;
            acceptWord("column");
            // The constraint forms raise NotSupported straight away; this error passes the
            // SyntaxFail handler.
            if (cur().isWord("constraint") || cur().isWord("primary")) throw sqlError(code::NotSupported,
                "ALTER TABLE ... ADD CONSTRAINT is not supported; use CREATE INDEX.");
            s.columns.push_back(columnDef(true));
        } else if (acceptWord("drop")) {
            acceptWord("column");
            if (cur().isWord("constraint")) throw sqlError(code::NotSupported,
                "ALTER TABLE ... DROP CONSTRAINT is not supported; use DROP INDEX.");
            // DROP COLUMN fills in only the column name of an otherwise empty ColumnDef.
            ColumnDef c;
            c.name = anyName();
            s.columns.push_back(std::move(c));
        } else {
            throw SyntaxFail{};
        }
    } catch (const SyntaxFail&) {
        throw sqlError(code::SyntaxAlterTable);
    }
}

void Parser::dropStatement(Statement& s) {
    try {
        if (acceptWord("table")) {
            s.kind = StatementKind::DropTable;
            s.table = anyName();
        } else if (acceptWord("index")) {
            s.kind = StatementKind::DropIndex;
            s.indexName = anyName();
            expectWord("on");
            s.table = anyName();
        } else {
            throw SyntaxFail{};
        }
    } catch (const SyntaxFail&) {
        throw sqlError(code::SyntaxDrop);
    }
}

Statement Parser::statement() {
    Statement s;
    // A PARAMETERS clause may come before any statement kind; the statement word is read
    // afterwards.
    if (acceptWord("parameters")) s.params = parametersClause();
    const Token& first = cur();
    if (first.isWord("select")) {
        s.select = select();
        s.kind = s.select->hasInto ? StatementKind::SelectInto : StatementKind::Select;
    } else if (first.isWord("insert")) {
        insertStatement(s);
    } else if (first.isWord("update")) {
        updateStatement(s);
    } else if (first.isWord("delete")) {
        deleteStatement(s);
    } else if (first.isWord("create")) {
        next();
        if (acceptWord("table")) {
            createTable(s);
        } else {
            bool unique = acceptWord("unique");
            // The error code depends on whether UNIQUE was seen: "CREATE UNIQUE x" reports an
            // index error, and "CREATE x" reports a table error.
            if (!acceptWord("index")) throw sqlError(unique ? code::SyntaxCreateIndex : code::SyntaxCreateTable);
            s.uniqueIndex = unique;
            createIndex(s);
        }
    } else if (first.isWord("alter")) {
        next();
        alterTable(s);
    } else if (first.isWord("drop")) {
        next();
        dropStatement(s);
    } else if (first.isWord("transform")) {
        throw sqlError(code::NotSupported, "Crosstab queries (TRANSFORM) are not supported.");
    } else {
        throw sqlError(code::InvalidStatement);
    }
    acceptOp(";");
    // After the optional `;` no token may remain, so two statements in one text are rejected.
    if (cur().type != TokenType::End) throw sqlError(code::TrailingCharacters);
    return s;
}

ExprPtr Parser::wholeExpression() {
    ExprPtr e = expression();
    // Trailing tokens report the whole source text, not the cut text that exprText would give.
    if (cur().type != TokenType::End)
        throw sqlError(code::SyntaxExpression, std::string(src_));
    return e;
}

} // namespace

ast::Statement parseStatement(std::string_view sql) {
    Parser p(sql);
    try {
        // Statement-level failures that no clause maps itself, such as a missing statement word,
        // end up in the handler below.
        return p.statement();
    } catch (const SyntaxFail&) {
        // A failure outside any clause that maps its own errors.
        throw sqlError(code::InvalidStatement);
    }
}

ast::ExprPtr parseExpression(std::string_view text) {
    Parser p(text);
    try {
        return p.wholeExpression();
    } catch (const SyntaxFail&) {
        // Any SyntaxFail that escapes reports the entire input text.
        throw sqlError(code::SyntaxExpression, std::string(text));
    }
}

} // namespace engine::sql
