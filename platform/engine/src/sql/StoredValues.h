#pragma once
// How values of the dialect's Yes/No, Currency, Single and Date columns are
// stored, for SQL writes and recordset field writes alike:
//   - Yes/No: -1 for any value that is not 0, else 0;
//   - Currency: rounded to 4 decimals as the classic 64-bit integer scaled
//     by 10,000 holds it (halves to even, on the value's 15 significant
//     digits), stored as the REAL nearest to that (exact to the 4th
//     decimal up to about 900 billion); beyond +-922,337,203,685,477.5807
//     numeric field overflow;
//   - Single: rounded to the nearest 32-bit float and stored as the REAL of
//     the shortest decimal that reads back as that float (0.1 stays 0.1,
//     not 0.100000001490116); beyond the float range numeric field overflow;
//   - Date: the ISO text "YYYY-MM-DD HH:MM:SS" (rt::isoDateText).
// SQLite's CHECK constraints can refuse values but not rewrite them, so the
// translator wraps every value an INSERT or UPDATE writes into a column of
// these types in a conversion function (storedValueSql); the column's
// CHECK constraints (see Ddl.cpp) refuse what bypasses it.
#include <optional>
#include <string>

#include "engine/Types.h"

struct sqlite3;
namespace rt { struct Regional; }

namespace engine::sql {

// nullopt on overflow (and for NaN / infinities).
std::optional<double> currencyValue(double d);
std::optional<double> singleValue(double d);

// `valueSql` wrapped in the conversion to the column type (unchanged for
// other types). The conversions raise "Data type conversion error." for a
// value that is no number (no date) and "Numeric field overflow." beyond
// the range.
std::string storedValueSql(FieldType column, const std::string& valueSql);

// Registers jet_store_yesno / _currency / _single / _date; texts are read
// with `regional` (numbers, and dates in its short date form or ISO).
void registerStoreFunctions(sqlite3* db, const rt::Regional& regional);

} // namespace engine::sql
