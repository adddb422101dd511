#pragma once
// Error numbers of the database engine layer. Callers test these numbers
// (3021 in particular), so they are part of the layer's contract. Every
// failure of the layer is an rt::Error with one of these numbers and a
// description; SQLite result codes never reach a caller unmapped.
#include <string>
#include "runtime/Error.h"

namespace engine::err {

inline constexpr int NoCurrentRecord = 3021;       // "No current record."
inline constexpr int UpdateWithoutEdit = 3020;     // "Update or CancelUpdate without AddNew or Edit."
inline constexpr int DuplicateKey = 3022;          // changes would create duplicate values in the index
inline constexpr int FileNotFound = 3024;          // "Could not find file '<path>'."
inline constexpr int NotADatabase = 3343;          // "Unrecognized database format '<path>'."
inline constexpr int InvalidPassword = 3031;       // "Not a valid password."
inline constexpr int FileInUse = 3045;             // opened exclusively by another user
inline constexpr int ExclusiveLocked = 3356;       // "You attempted to open a database that is already opened exclusively by ..."
inline constexpr int ReadOnly = 3027;              // "Cannot update. Database or object is read-only."
inline constexpr int FieldNotUpdatable = 3164;     // "Field cannot be updated."
inline constexpr int TooFewParameters = 3061;      // "Too few parameters. Expected <n>."
inline constexpr int SyntaxError = 3075;           // "Syntax error ... in query expression '<expr>'."
inline constexpr int SyntaxErrorStatement = 3131;  // "Syntax error in FROM clause."
inline constexpr int InvalidSqlStatement = 3129;   // "Invalid SQL statement; expected 'DELETE', 'INSERT', ..."
inline constexpr int SyntaxErrorGeneric = 3134;    // "Syntax error in INSERT INTO statement." (and other statements)
inline constexpr int UnknownObject = 3078;         // "The database engine cannot find the input table or query '<name>'."
inline constexpr int ItemNotFound = 3265;          // "Item not found in this collection."
inline constexpr int TextTooLong = 3163;           // "The field is too small to accept the amount of data you attempted to add."
inline constexpr int DataTypeConversion = 3421;    // "Data type conversion error."
inline constexpr int NumericOverflow = 3349;       // "Numeric field overflow."
inline constexpr int ValidationRule = 3317;        // a value breaks a validation rule of its table
inline constexpr int TypeMismatchInExpression = 3464; // "Data type mismatch in criteria expression."
inline constexpr int RecordDeleted = 3167;         // "Record is deleted."
inline constexpr int NotBookmarkable = 3159;       // "Not a valid bookmark."
inline constexpr int CouldNotUpdateLocked = 3218;  // "Could not update; currently locked."
inline constexpr int CouldNotLock = 3260;          // "Could not update; currently locked by another user on this machine."
inline constexpr int CommitWithoutBegin = 3034;    // "You tried to commit or rollback a transaction without first beginning a transaction."
inline constexpr int ObjectInvalid = 3420;         // "Object invalid or no longer set."
inline constexpr int OperationNotSupported = 3251; // "Operation is not supported for this type of object."
inline constexpr int TableExists = 3010;           // "Table '<name>' already exists."
inline constexpr int ObjectExists = 3012;          // "Object '<name>' already exists."
inline constexpr int NullInRequired = 3314;        // "The field '<name>' cannot contain a Null value ..."
inline constexpr int DiskIo = 3043;                // "Disk or network error."
inline constexpr int NotEnoughSpace = 3035;        // out of memory / disk full
inline constexpr int InvalidArgument = 3001;       // "Invalid argument."
inline constexpr int InvalidName = 3125;           // "'<name>' isn't a valid name. ..."
inline constexpr int CannotOpenAnyMore = 3048;     // too many databases attached
inline constexpr int QueryTooComplex = 3360;       // "Query is too complex." (nesting beyond SQLite's parser)
// Raised by the SQL translator (sql/SqlError.h names them for its own use).
inline constexpr int UnknownField = 3070;          // criteria: unknown field name
inline constexpr int NotUpdatableQuery = 3073;     // "Operation must use an updateable query."
inline constexpr int AmbiguousField = 3079;        // field could refer to more than one table
inline constexpr int UndefinedFunction = 3085;     // "Undefined function '<name>' in expression."
inline constexpr int UnknownInsertField = 3127;
inline constexpr int DeleteTarget = 3128;          // DELETE: which table to delete from
inline constexpr int SyntaxJoin = 3135;
inline constexpr int SyntaxOrderBy = 3138;
inline constexpr int SyntaxSelect = 3141;          // SELECT (or PARAMETERS) statement malformed
inline constexpr int TrailingCharacters = 3142;
inline constexpr int SyntaxUpdate = 3144;
inline constexpr int SyntaxDelete = 3145;
inline constexpr int SyntaxConstraint = 3289;
inline constexpr int SyntaxCreateTable = 3290;
inline constexpr int SyntaxCreateIndex = 3291;
inline constexpr int SyntaxAlterTable = 3293;
inline constexpr int SyntaxDrop = 3295;
inline constexpr int ValueCount = 3346;            // INSERT: values and fields differ in number
inline constexpr int TableMissing = 3376;          // "Table '<name>' doesn't exist."
inline constexpr int LinkedDdl = 3611;             // DDL on a linked table

// An rt::Error with the engine's standard description for the number;
// detail replaces the placeholder (file name, expression, count) where the
// description has one.
rt::Error make(int number, const std::string& detail = {});

// The table's description of the number, '|' standing for the detail;
// nullptr for a number without one. The one table of the layer's texts:
// the SQL translator's errors are described from it too.
const char* text(int number);

} // namespace engine::err
