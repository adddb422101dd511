#pragma once
// Dates in translated SQL. A date value is the ISO text
// "YYYY-MM-DD HH:MM:SS" (columns, #date# constants and every date an
// expression yields), so dates compare and sort as texts, and an index on
// a date column serves comparisons with dates. Arithmetic and the date
// functions work on serials (days since 1899-12-30, the time as fraction)
// as the classic dialect defines them:
//   - date + number and date - number are dates, date - date is a Double
//     (days); a date compared with a number compares its serial, with a
//     text the text read as a date (3464 when it is none);
//   - DateSerial, TimeSerial, DateAdd, DateDiff, DatePart, DateValue,
//     TimeValue, CDate, IsDate, Year, Month, Day, Hour, Minute, Second,
//     Weekday, Time; texts are dates in the regional short date form or ISO.
#include <optional>
#include <string>
#include <vector>

#include "sql/ExprEmitter.h"

struct sqlite3;
struct sqlite3_value;
struct sqlite3_context;
namespace rt { struct Regional; }

namespace engine::sql {

// The call when `upperName` is one of the date functions.
std::optional<Emitted> emitDateCall(ExprEmitter& ex, const std::string& upperName, const ast::Expr& e);
// a + b / a - b when either side is a date.
std::optional<Emitted> emitDateArithmetic(const std::string& op, const Emitted& a, const Emitted& b);
// Operands of one comparison (=, <, Between, In): when one is a date, the
// others are made comparable with it (see above).
void alignDateOperands(const std::vector<Emitted*>& operands);
// A date operand as its serial (Double).
Emitted dateSerialOf(const Emitted& e);

// A value as a serial: numbers as they are, texts in ISO or the regional
// short date form. False when it is neither (or Null).
bool serialOfValue(sqlite3_value* v, const rt::Regional& regional, double& out);

// Helpers of the functions registered with a copy of the regional settings
// as their user data (the date functions and the stored-value conversions).
const rt::Regional& regionalOf(sqlite3_context* ctx);
std::string textArg(sqlite3_value* v);   // "" for Null
// A number, or a text that reads as one under `regional`; false otherwise.
bool regionalNumber(sqlite3_value* v, const rt::Regional& regional, double& out);

// Registers the date functions (jet_dtext, jet_dserial, jet_dplus,
// jet_dminus, jet_ddiff, jet_dateserial, ...); texts are read with `regional`.
void registerDateFunctions(sqlite3* db, const rt::Regional& regional);

} // namespace engine::sql
