/*
 * Converts between runtime Variants and SQLite storage. bindVariant writes a Variant into a
 * statement parameter, and readColumn reads a column back guided by the field's declared type.
 * coerceForField turns a value into what a field of a given type and size accepts, or raises the
 * engine's conversion errors. Dates travel as ISO text, and integers come back in the narrowest
 * Variant type that holds them.
 */
#include "Values.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/Errors.h"
#include "runtime/Convert.h"
#include "runtime/Dates.h"
#include "sql/StoredValues.h"
#include "runtime/Text.h"

namespace engine::detail {

std::string isoDateText(double serial) { return rt::isoDateText(serial); }

std::optional<double> parseIsoDate(std::string_view s) { return rt::parseIsoDate(s); }

void bindVariant(sqlite3_stmt* st, int index, const rt::Variant& v, bool copy) {
    switch (v.type()) {
    case rt::VarType::Empty:
    case rt::VarType::Null:
    case rt::VarType::Object:
        sqlite3_bind_null(st, index);
        break;
    case rt::VarType::Integer:
        sqlite3_bind_int64(st, index, v.integerValue());
        break;
    case rt::VarType::Long:
        sqlite3_bind_int64(st, index, v.longValue());
        break;
    case rt::VarType::Double:
        sqlite3_bind_double(st, index, v.doubleValue());
        break;
    case rt::VarType::Boolean:
        // True binds as -1, the same value numberOf reads for true.
        sqlite3_bind_int64(st, index, v.boolValue() ? -1 : 0);
        break;
    case rt::VarType::String: {
        // A std::string ends in a NUL; telling SQLite so (length -1) spares
        // it a terminated copy of the text wherever it needs one (affinity,
        // CHECK constraints, RETURNING). A text with a NUL inside keeps its
        // length.
        const std::string& s = v.stringValue();
        const bool plain = std::memchr(s.data(), 0, s.size()) == nullptr;
        // With copy false (SQLITE_STATIC), the variant's string must stay alive until the
        // statement no longer uses the binding.
        sqlite3_bind_text(st, index, s.data(), plain ? -1 : int(s.size()), copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
        break;
    }
    case rt::VarType::Date: {
        std::string s = isoDateText(v.dateValue());
        // The ISO text is a local, so it is bound with SQLITE_TRANSIENT whatever copy says.
        sqlite3_bind_text(st, index, s.data(), int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

namespace {

rt::Variant numberVariant(sqlite3_stmt* st, int col) {
    if (sqlite3_column_type(st, col) == SQLITE_INTEGER) {
        sqlite3_int64 i = sqlite3_column_int64(st, col);
        // Values within 32 bits become a 32-bit Variant. Wider ones become double, e.g. 3000000000
        // reads as 3e9.
        if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
            return rt::Variant(std::int32_t(i));
        return rt::Variant(double(i));
    }
    return rt::Variant(sqlite3_column_double(st, col));
}

rt::Variant textVariant(sqlite3_stmt* st, int col) {
    const unsigned char* p = sqlite3_column_text(st, col);
    return rt::Variant(std::string(reinterpret_cast<const char*>(p), std::size_t(sqlite3_column_bytes(st, col))));
}

} // namespace

rt::Variant readColumn(sqlite3_stmt* st, int col, FieldType type, bool typed) {
    int storage = sqlite3_column_type(st, col);
    if (storage == SQLITE_NULL) return rt::Variant::null();
    switch (type) {
    case FieldType::Date:
        // Text that does not parse as an ISO date is returned as text rather than raising.
        if (storage == SQLITE_TEXT) {
            const unsigned char* p = sqlite3_column_text(st, col);
            std::string_view s(reinterpret_cast<const char*>(p), std::size_t(sqlite3_column_bytes(st, col)));
            if (auto d = parseIsoDate(s)) return rt::Variant::date(*d);
            return textVariant(st, col);
        }
        // A number is taken as the date serial itself.
        return rt::Variant::date(sqlite3_column_double(st, col));
    case FieldType::Boolean:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return rt::Variant(sqlite3_column_double(st, col) != 0);
        break;
    case FieldType::Single:
        // Also values stored with the float's binary noise (0.100000001490116).
        if (storage == SQLITE_FLOAT)
            if (auto d = sql::singleValue(sqlite3_column_double(st, col))) return rt::Variant(*d);
        break;
    case FieldType::Integer:
    case FieldType::Byte:
        if (storage == SQLITE_INTEGER) {
            sqlite3_int64 i = sqlite3_column_int64(st, col);
            // A value outside 16 bits, e.g. 40000, falls through and comes back from numberVariant
            // as 32-bit.
            if (i >= -32768 && i <= 32767) return rt::Variant(std::int16_t(i));
        }
        break;
    case FieldType::Text:
    case FieldType::Memo:
        // Only typed reads do this. Untyped reads return a number in a text field as a number.
        if (typed && storage != SQLITE_TEXT && storage != SQLITE_BLOB) {
            // A number kept in a text field by another program: its text.
            return textVariant(st, col);
        }
        break;
    default:
        break;
    }
    if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return numberVariant(st, col);
    return textVariant(st, col);
}

namespace {

[[noreturn]] void conversionError() { throw err::make(err::DataTypeConversion); }

double numberOf(const rt::Variant& v, const rt::Regional& r) {
    switch (v.type()) {
    case rt::VarType::Integer: return v.integerValue();
    case rt::VarType::Long: return v.longValue();
    case rt::VarType::Double: return v.doubleValue();
    // True counts as -1, matching how bindVariant stores it.
    case rt::VarType::Boolean: return v.boolValue() ? -1 : 0;
    case rt::VarType::Date: return v.dateValue();
    case rt::VarType::String: {
        // Strings are parsed with the regional number format, and unparsable text raises a
        // conversion error.
        auto n = rt::parseNumber(v.stringValue(), r);
        if (!n) conversionError();
        return *n;
    }
    default: conversionError();
    }
}

double roundHalfEven(double d) {
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2 (floor -3, diff
    // 0.5, fmod -1, so f + 1).
    double f = std::floor(d);
    double diff = d - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

} // namespace

rt::Variant coerceForField(const rt::Variant& v, FieldType type, int size, const rt::Regional& r) {
    // Empty and Null both become null before any type check, so they pass every field type.
    if (v.isEmpty() || v.isNull()) return rt::Variant::null();
    if (v.isObject()) conversionError();
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: {
        std::string s;
        if (v.type() == rt::VarType::String) s = v.stringValue();
        else {
            try {
                s = rt::textOf(v, r);
            } catch (const rt::Error&) {
                conversionError();
            }
        }
        // Length is counted by rt::text::len. A size of 0 or less means no limit, and Memo is
        // never limited.
        if (type == FieldType::Text && size > 0 && rt::text::len(s) > std::size_t(size))
            throw err::make(err::TextTooLong);
        return rt::Variant(std::move(s));
    }
    case FieldType::Boolean: {
        if (v.type() == rt::VarType::String) {
            const std::string& s = v.stringValue();
            // The English words and the regional true/false texts match case-insensitively. Any
            // other string must parse as a number, where non-zero means true.
            if (rt::text::equalsNoCase(s, "true") || rt::text::equalsNoCase(s, "yes") ||
                rt::text::equalsNoCase(s, "on") || rt::text::equalsNoCase(s, r.trueText))
                return rt::Variant(true);
            if (rt::text::equalsNoCase(s, "false") || rt::text::equalsNoCase(s, "no") ||
                rt::text::equalsNoCase(s, "off") || rt::text::equalsNoCase(s, r.falseText))
                return rt::Variant(false);
        }
        return rt::Variant(numberOf(v, r) != 0);
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        double d = roundHalfEven(numberOf(v, r));
        // Bounds are 0..255 for Byte, -32768..32767 for Integer and 32 bits for Long. Rounding
        // comes first, so 255.4 passes as 255, but 255.5 rounds to 256 and fails. The negated test
        // also rejects NaN.
        double lo = type == FieldType::Byte ? 0 : type == FieldType::Integer ? -32768 : -2147483648.0;
        double hi = type == FieldType::Byte ? 255 : type == FieldType::Integer ? 32767 : 2147483647.0;
        if (!(d >= lo && d <= hi)) conversionError();
        if (type == FieldType::Long) return rt::Variant(std::int32_t(d));
        // Byte and Integer both come back as 16-bit values.
        return rt::Variant(std::int16_t(d));
    }
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency: {
        double d = numberOf(v, r);
        // Infinite and NaN values fail before any narrowing.
        if (!std::isfinite(d)) conversionError();
        if (type == FieldType::Double) return rt::Variant(d);
        auto stored = type == FieldType::Currency ? sql::currencyValue(d) : sql::singleValue(d);
        // When currencyValue or singleValue gives nothing, the result is NumericOverflow rather
        // than a conversion error.
        if (!stored) throw err::make(err::NumericOverflow);
        return rt::Variant(*stored);
    }
    case FieldType::Date: {
        double d = 0;
        if (v.type() == rt::VarType::Date) d = v.dateValue();
        else if (v.type() == rt::VarType::String) {
            // ISO text is tried before the regional date format.
            if (auto iso = rt::parseIsoDate(v.stringValue())) d = *iso;
            else if (auto regional = rt::parseDate(v.stringValue(), r)) d = *regional;
            else conversionError();
        } else {
            d = numberOf(v, r);
        }
        // Within the date range (the stored text exists), whole seconds.
        try {
            return rt::Variant::date(*rt::parseIsoDate(rt::isoDateText(d)));
        } catch (const rt::Error&) {
            conversionError();
        }
    }
    case FieldType::Binary:
        // Binary accepts only strings and returns them unchanged.
        if (v.type() == rt::VarType::String) return v;
        conversionError();
    }
    // Field types the switch does not handle return the value unchanged.
    return v;
}

} // namespace engine::detail
