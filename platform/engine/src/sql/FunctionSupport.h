#pragma once
// What the SQL functions share: the connection's settings, reading their
// arguments the way the dialect converts, and reporting errors with their
// classic numbers through SQLite (see encodeFunctionError in Translator.h).
#include <sqlite3.h>

#include <new>
#include <string>

#include "runtime/Error.h"
#include "runtime/Regional.h"
#include "runtime/Variant.h"

namespace engine::sql::fn {

// The user data of every function: the regional settings of the connection
// the functions were registered on.
struct Settings {
    rt::Regional regional;
};

inline const rt::Regional& regional(sqlite3_context* ctx) {
    return static_cast<const Settings*>(sqlite3_user_data(ctx))->regional;
}

// Error numbers the functions raise.
inline constexpr int InvalidCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int CriteriaMismatch = 3464;

// Throws rt::Error with the number and its classic description.
[[noreturn]] void raise(int number);

inline bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
inline bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i])) return true;
    return false;
}

// A value as text, as the dialect turns it into one: numbers in the
// shortest form with the regional decimal separator; Null as "".
std::string text(sqlite3_context* ctx, sqlite3_value* v);
// A value as a number: texts read with the regional settings; Null raises
// 94, a text that is no number raises `mismatch` (13 for a function's
// argument, 3464 for an operator's operand).
double number(sqlite3_context* ctx, sqlite3_value* v, int mismatch = TypeMismatch);
// A value as a Variant (whole numbers within 32 bits as Long).
rt::Variant variant(sqlite3_value* v);
// Rounds half to even to a whole number within [lo, hi]; 6 beyond, 5 below lo
// when lo is 0 or 1 (counts and positions).
long long whole(double d, long long lo, long long hi, int below = InvalidCall);

inline void resultText(sqlite3_context* ctx, const std::string& s) {
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Reports an error to SQLite with its number encoded in the message.
void fail(sqlite3_context* ctx, int number, const std::string& description);

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

// Runs a function body that may throw: an rt::Error becomes an SQLite
// error that keeps its number; nothing escapes into SQLite's C code.
template <Fn F>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        F(ctx, argc, argv);
    } catch (const rt::Error& e) {
        fail(ctx, e.number(), e.description());
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        fail(ctx, 3000, e.what());
    }
}

struct Entry {
    const char* name;
    int args;   // -1: any number (the translator checks the count)
    Fn f;
    bool deterministic;
};

// Registers entries with the given settings as user data.
void registerEntries(sqlite3* db, const Entry* begin, const Entry* end, Settings* settings);
// The string, conversion and Format functions (StringFunctions.cpp).
void registerStringFunctions(sqlite3* db, Settings* settings);

} // namespace engine::sql::fn
