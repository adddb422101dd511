#pragma once
// Errors the translator raises: rt::Error with the database engine's numbers
// and descriptions. `detail` fills the description's placeholder (an
// expression, a table or field name) where it has one.
#include <string>

#include "engine/Errors.h"
#include "runtime/Error.h"

namespace engine::sql {

// The translator's names for the engine's numbers (engine/Errors.h, whose
// table also holds the descriptions).
namespace code {
inline constexpr int NotSupported = err::OperationNotSupported;   // statement form not supported
inline constexpr int UndefinedFunction = err::UndefinedFunction;
inline constexpr int UnknownField = err::UnknownField;
inline constexpr int UnknownObject = err::UnknownObject;             // unknown table or query (also a cycle)
inline constexpr int AmbiguousField = err::AmbiguousField;
inline constexpr int SyntaxExpression = err::SyntaxError;
inline constexpr int SyntaxFrom = err::SyntaxErrorStatement;
inline constexpr int InvalidStatement = err::InvalidSqlStatement;
inline constexpr int SyntaxInsert = err::SyntaxErrorGeneric;
inline constexpr int SyntaxUpdate = err::SyntaxUpdate;
inline constexpr int SyntaxDelete = err::SyntaxDelete;
inline constexpr int SyntaxOrderBy = err::SyntaxOrderBy;
inline constexpr int TrailingCharacters = err::TrailingCharacters;
inline constexpr int UnknownInsertField = err::UnknownInsertField;
inline constexpr int NotUpdatable = err::NotUpdatableQuery;
inline constexpr int SyntaxConstraint = err::SyntaxConstraint;
inline constexpr int SyntaxCreateTable = err::SyntaxCreateTable;
inline constexpr int SyntaxCreateIndex = err::SyntaxCreateIndex;
inline constexpr int SyntaxAlterTable = err::SyntaxAlterTable;
inline constexpr int SyntaxDrop = err::SyntaxDrop;
inline constexpr int TableMissing = err::TableMissing;
inline constexpr int LinkedDdl = err::LinkedDdl;                     // DDL on a linked table
inline constexpr int SyntaxSelect = err::SyntaxSelect;
inline constexpr int SyntaxJoin = err::SyntaxJoin;
inline constexpr int ValueCount = err::ValueCount;
inline constexpr int DeleteTarget = err::DeleteTarget;
inline constexpr int InvalidName = err::InvalidName;
} // namespace code

// The name of a table, query, link, column or index: 3125 when it is empty,
// longer than 64 characters, starts with a blank, or holds a character that
// would end or split it in a statement ("." "!" "`" "[" "]") or a control
// character (a line break).
void checkObjectName(const std::string& name);

rt::Error sqlError(int number, const std::string& detail = {});

} // namespace engine::sql
