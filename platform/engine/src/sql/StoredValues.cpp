/*
 * Implements the storage conversions the header describes. currencyValue and singleValue are plain
 * numeric helpers. storedValueSql wraps a value's SQL in a call to one of four SQLite scalar
 * functions, and registerStoreFunctions installs those functions. Each registered function gets
 * its own heap copy of the regional settings, which deleteRegional frees when SQLite drops the
 * function. Texts are read as numbers through regionalNumber and as dates through serialOfValue.
 * Every failure is reported as an SQLite error result with a fixed message, never as a C++
 * exception.
 */
#include "sql/StoredValues.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/Convert.h"
#include "runtime/Dates.h"
#include "runtime/Error.h"
#include "runtime/Regional.h"
#include "runtime/Text.h"
#include "sql/DateFunctions.h"

namespace engine::sql {

std::optional<double> currencyValue(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    if (d == 0) return 0.0;
    // The 15 significant digits the value shows, as digits * 10^exp.
    char buf[40];
    // "%.14e" prints one digit before the point and 14 after, so 15 significant digits: 1234.56789
    // prints as "1.23456789000000e+03".
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(d));
    long long digits = 0;
    const char* p = buf;
    // Reads the digits up to the 'e' and skips the point, so for 1234.56789 `digits` is
    // 123456789000000 and `p` stops at the 'e'.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits = digits * 10 + (*p - '0');
    // The power of ten of the last digit: the exponent 3 minus 14 gives -11, so the value is
    // 123456789000000 * 10^-11.
    const int exp10 = std::atoi(p + 1) - 14;
    // Scaled by 10,000: digits * 10^(exp10 + 4), rounded halves to even.
    const int shift = exp10 + 4;
    __int128 scaled;
    if (shift >= 0) {
        // `digits` has 15 digits with a non-zero first one, so it is at least 10^14; a shift of 7
        // or more reaches 10^21, past any 64-bit value. A shift of 6 can still overflow, which is
        // caught below.
        if (shift > 6) return std::nullopt;
        scaled = digits;
        for (int i = 0; i < shift; ++i) scaled *= 10;
    } else if (shift < -16) {
        scaled = 0;
    } else {
        long long div = 1;
        for (int i = 0; i < -shift; ++i) div *= 10;
        long long q = digits / div, r = digits % div;
        // Rounds halves to even. For 1234.56789 (shift -7), q = 12345678 and r = 9000000 round up
        // to 12345679, which gives 1234.5679. For 0.00015 (shift -14), r is exactly half and q = 1
        // is odd, so it gives 0.0002. For 0.00005, q = 0 is even and the result stays 0.
        if (r * 2 > div || (r * 2 == div && (q & 1))) ++q;
        scaled = q;
    }
    // The __int128 keeps shift-6 products comparable; INT64_MAX / 10000 is the
    // ±922,337,203,685,477.5807 limit.
    if (scaled > static_cast<__int128>(INT64_MAX)) return std::nullopt;
    const long double v = static_cast<long double>(static_cast<long long>(scaled)) / 10000.0L;
    // The sign is put back here because the digits were taken from the absolute value.
    return static_cast<double>(d < 0 ? -v : v);
}

std::optional<double> singleValue(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    // A double beyond the float range becomes an infinity in the cast, which the next test turns
    // into overflow.
    const float f = static_cast<float>(d);
    if (!std::isfinite(f)) return std::nullopt;
    char buf[40];
    // Tries 1 to 9 significant digits and returns the first text that reads back as the same
    // float. For 0.1, the float is 0.100000001490116..., "%.1g" gives "0.1", and strtof("0.1")
    // equals it, so the result is the double 0.1.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) return std::strtod(buf, nullptr);
    }
    return static_cast<double>(f);
}

// For example, a Currency column and "?1" give "jet_store_currency(?1)"; any other type returns
// the SQL unchanged.
std::string storedValueSql(FieldType column, const std::string& valueSql) {
    switch (column) {
    case FieldType::Boolean: return "jet_store_yesno(" + valueSql + ")";
    case FieldType::Currency: return "jet_store_currency(" + valueSql + ")";
    case FieldType::Single: return "jet_store_single(" + valueSql + ")";
    case FieldType::Date: return "jet_store_date(" + valueSql + ")";
    default: return valueSql;
    }
}

namespace {

const char* const kConversionError = "Data type conversion error.";
const char* const kOverflow = "Numeric field overflow.";

// A number written into a number column; false (with the error result set)
// when it is none.
bool numberOf(sqlite3_context* ctx, sqlite3_value* v, double& out) {
    if (regionalNumber(v, regionalOf(ctx), out)) return true;
    sqlite3_result_error(ctx, kConversionError, -1);
    return false;
}

// Integers map straight to -1 or 0. A text first tries the English words and then the regional Yes
// and No texts, all without case. Everything else, including an unmatched text, falls through to
// the numeric reading: "2" gives -1, while "abc" ends in the conversion error.
void storeYesNo(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: sqlite3_result_int(ctx, sqlite3_value_int64(v) != 0 ? -1 : 0); return;
    case SQLITE_TEXT: {
        const std::string s = textArg(v);
        const rt::Regional& r = regionalOf(ctx);
        for (const char* w : {"true", "yes", "on"})
            if (rt::text::equalsNoCase(s, w)) { sqlite3_result_int(ctx, -1); return; }
        for (const char* w : {"false", "no", "off"})
            if (rt::text::equalsNoCase(s, w)) { sqlite3_result_int(ctx, 0); return; }
        if (rt::text::equalsNoCase(s, r.trueText)) { sqlite3_result_int(ctx, -1); return; }
        if (rt::text::equalsNoCase(s, r.falseText)) { sqlite3_result_int(ctx, 0); return; }
        break;
    }
    default: break;
    }
    double d = 0;
    if (!numberOf(ctx, v, d)) return;
    sqlite3_result_int(ctx, d != 0 ? -1 : 0);
}

// One body serves both Currency and Single. A nullopt from Convert (overflow, NaN or infinity)
// becomes "Numeric field overflow.", and a value that is no number becomes the conversion error
// inside numberOf.
template <std::optional<double> (*Convert)(double)>
void storeNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    double d = 0;
    if (!numberOf(ctx, argv[0], d)) return;
    auto r = Convert(d);
    if (!r) { sqlite3_result_error(ctx, kOverflow, -1); return; }
    sqlite3_result_double(ctx, *r);
}

void storeDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    double serial = 0;
    if (serialOfValue(argv[0], regionalOf(ctx), serial)) {
        // rt::isoDateText throws for serials outside the date range. That case is caught below and
        // reported like an unreadable date. SQLITE_TRANSIENT is needed because `s` dies on return.
        try {
            const std::string s = rt::isoDateText(serial);
            sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            return;
        } catch (const rt::Error&) {
            // outside the date range
        }
    }
    sqlite3_result_error(ctx, kConversionError, -1);
}

void deleteRegional(void* p) { delete static_cast<rt::Regional*>(p); }

} // namespace

// Each function gets its own Regional copy so that SQLite can destroy each one through
// deleteRegional independently. SQLITE_DETERMINISTIC declares that equal arguments give equal
// results, which holds because the settings are fixed at registration.
void registerStoreFunctions(sqlite3* db, const rt::Regional& regional) {
    struct Fn { const char* name; void (*f)(sqlite3_context*, int, sqlite3_value**); };
    static const Fn fns[] = {
        {"jet_store_yesno", storeYesNo},
        {"jet_store_currency", storeNumber<currencyValue>},
        {"jet_store_single", storeNumber<singleValue>},
        {"jet_store_date", storeDate},
    };
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, new rt::Regional(regional), f.f,
                                   nullptr, nullptr, deleteRegional);
}

} // namespace engine::sql
