#pragma once
// Emits SQLite expressions for dialect expressions. What a name means is
// left to the subclass (a column of a FROM source, a parameter, a field of
// a recordset); everything else (operators, constants, functions) is common.
#include <string>
#include <vector>

#include "sql/Ast.h"

namespace engine::sql {

// An emitted expression. `logical` marks a truth value of SQLite's own
// (1 / 0 / NULL); used as a value it becomes the dialect's -1 / 0.
struct Emitted {
    std::string sql;
    bool logical = false;
    FieldType type = FieldType::Text;
    int size = 0;
    // Set when sql is "(x op y op ...)", a left-associative chain of
    // operators of one SQLite precedence level, or a call of a variadic
    // function that folds its arguments from the left: one more operator
    // of that kind extends it instead of nesting a level deeper, so long
    // chains stay within what SQLite's parser takes.
    enum class Chain { None, Additive, Product, Quotient, And, Or, Concat, Add } chain = Chain::None;
    int chainArgs = 0;   // arguments of a Concat / Add call
};

// Parameters of one statement: names that stand for ?N, and the order in
// which they were first used.
class ParameterSet {
public:
    void addKnown(const ParameterDecl& p);              // ignored when the name exists
    const ParameterDecl* find(const std::string& name) const;
    // "?N" for a known parameter (numbering by first use).
    std::string use(const std::string& name);
    const std::vector<std::string>& order() const { return order_; }

private:
    std::vector<ParameterDecl> known_;
    std::vector<std::string> order_;
};

class ExprEmitter {
public:
    virtual ~ExprEmitter() = default;

    Emitted emit(const ast::Expr& e);
    // As a value (truth values become -1 / 0).
    Emitted value(const ast::Expr& e);
    // As a condition (anything non-zero is true).
    std::string condition(const ast::Expr& e);

    bool sawAggregate() const { return sawAggregate_; }

protected:
    virtual Emitted name(const ast::Expr& e) = 0;
    virtual std::string subquery(const ast::Select& s) = 0;

private:
    bool sawAggregate_ = false;
    Emitted call(const ast::Expr& e);
    Emitted binary(const ast::Expr& e);
    // One binary operator applied to its emitted left operand.
    Emitted combine(const ast::Expr& e, Emitted left);
};

Emitted asValue(Emitted e);

// The collation of the dialect's text order (see Collation.h) applied to a
// text value: "<sql> COLLATE JETNOCASE"; other values unchanged.
std::string collated(const Emitted& e);
bool isTextType(FieldType t);

// A whole clause (WHERE, HAVING, ON) needs no outer parentheses: dropping
// them saves SQLite's parser a level for each nested subquery.
std::string withoutOuterParens(std::string sql);
// The dialect name written in e (parts joined by their separators, no brackets).
std::string writtenName(const ast::Expr& e);

} // namespace engine::sql
