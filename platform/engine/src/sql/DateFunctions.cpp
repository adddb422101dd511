// Date functions of the dialect and how date operands are emitted.
#include "sql/DateFunctions.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>

#include "runtime/Convert.h"
#include "runtime/Dates.h"
#include "runtime/Error.h"
#include "runtime/Regional.h"
#include "sql/SqlError.h"
#include "sql/StoredValues.h"

namespace engine::sql {

// ---- emission ----------------------------------------------------------------

namespace {

// Boolean counts as a number here, so a date compared with a Yes/No value is compared as a serial.
bool isNumberType(FieldType t) {
    switch (t) {
    case FieldType::Boolean:
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double: return true;
    default: return false;
    }
}

Emitted make(std::string sql, FieldType t, bool logical = false) {
    Emitted e;
    e.sql = std::move(sql);
    e.type = t;
    e.logical = logical;
    return e;
}

} // namespace

// Non-date operands come back unchanged. A date, stored as ISO text, is wrapped so that SQLite
// sees its numeric serial.
Emitted dateSerialOf(const Emitted& e) {
    if (e.type != FieldType::Date) return e;
    return make("jet_dserial(" + e.sql + ")", FieldType::Double);
}

// Operands with no date among them are left alone. If any operand is a number, every date becomes
// a serial and the comparison is numeric, as in [D] = 5. Otherwise each non-date operand except a
// literal NULL is normalised to ISO text, so that text compares with the stored date text.
void alignDateOperands(const std::vector<Emitted*>& operands) {
    bool anyDate = false, anyNumber = false;
    for (const Emitted* e : operands) {
        anyDate = anyDate || e->type == FieldType::Date;
        anyNumber = anyNumber || isNumberType(e->type);
    }
    if (!anyDate) return;
    for (Emitted* e : operands) {
        if (anyNumber) {
            *e = dateSerialOf(*e);
        } else if (e->type != FieldType::Date && e->sql != "NULL") {
            // A text (or a value of unknown type) read as a date.
            *e = make("jet_dtext(" + e->sql + ")", FieldType::Date);
        }
    }
}

// A null result tells the caller to emit ordinary arithmetic. Date minus date gives a Double count
// of days. Date plus or minus a number, in either operand order, gives a Date. Operators other
// than + and - are not handled here.
std::optional<Emitted> emitDateArithmetic(const std::string& op, const Emitted& a, const Emitted& b) {
    if (a.type != FieldType::Date && b.type != FieldType::Date) return std::nullopt;
    const std::string args = "(" + a.sql + ", " + b.sql + ")";
    if (op == "+") return make("jet_dplus" + args, FieldType::Date);
    if (op == "-") {
        if (a.type == FieldType::Date && b.type == FieldType::Date) return make("jet_ddiff" + args, FieldType::Double);
        return make("jet_dminus" + args, FieldType::Date);
    }
    return std::nullopt;
}

// The lookup is table-driven: lo and hi bound the argument count, and prefix adds a fixed
// interval, so YEAR(x) becomes jet_datepart('yyyy', x). An unknown name yields no result, which
// leaves the call to the other emitters.
std::optional<Emitted> emitDateCall(ExprEmitter& ex, const std::string& f, const ast::Expr& e) {
    struct DateFunction {
        const char* name;
        const char* sqlName;
        std::size_t lo, hi;      // arguments as written
        FieldType type;
        const char* prefix;      // arguments put in front ("'yyyy', ")
    };
    static const DateFunction functions[] = {
        {"DATESERIAL", "jet_dateserial", 3, 3, FieldType::Date, ""},
        {"TIMESERIAL", "jet_timeserial", 3, 3, FieldType::Date, ""},
        {"DATEADD", "jet_dateadd", 3, 3, FieldType::Date, ""},
        {"DATEDIFF", "jet_datediff", 3, 5, FieldType::Long, ""},
        {"DATEPART", "jet_datepart", 2, 4, FieldType::Integer, ""},
        {"DATEVALUE", "jet_datevalue", 1, 1, FieldType::Date, ""},
        {"TIMEVALUE", "jet_timevalue", 1, 1, FieldType::Date, ""},
        {"CDATE", "jet_cdate", 1, 1, FieldType::Date, ""},
        {"CVDATE", "jet_cdate", 1, 1, FieldType::Date, ""},
        {"ISDATE", "jet_isdate", 1, 1, FieldType::Boolean, ""},
        {"TIME", "jet_time", 0, 0, FieldType::Date, ""},
        {"YEAR", "jet_datepart", 1, 1, FieldType::Integer, "'yyyy', "},
        {"MONTH", "jet_datepart", 1, 1, FieldType::Integer, "'m', "},
        {"DAY", "jet_datepart", 1, 1, FieldType::Integer, "'d', "},
        {"HOUR", "jet_datepart", 1, 1, FieldType::Integer, "'h', "},
        {"MINUTE", "jet_datepart", 1, 1, FieldType::Integer, "'n', "},
        {"SECOND", "jet_datepart", 1, 1, FieldType::Integer, "'s', "},
        {"WEEKDAY", "jet_datepart", 1, 2, FieldType::Integer, "'w', "},
    };
    for (const DateFunction& s : functions) {
        if (f != s.name) continue;
        const std::size_t n = e.args.size();
        if (n < s.lo || n > s.hi) throw sqlError(code::SyntaxExpression, e.text + "(...)");
        std::string sql = std::string(s.sqlName) + "(" + s.prefix;
        for (std::size_t i = 0; i < n; ++i) {
            // A '*' argument, as in Count(*), has no meaning for a date function and is rejected.
            if (e.args[i]->kind == ast::Expr::Kind::Star) throw sqlError(code::SyntaxExpression, e.text + "(*)");
            sql += (i ? ", " : "") + ex.value(*e.args[i]).sql;
        }
        sql += ")";
        // IsDate is a truth value of SQLite's (1 / 0), so it serves as a condition.
        return make(std::move(sql), s.type, f == "ISDATE");
    }
    return std::nullopt;
}

// ---- SQL functions -----------------------------------------------------------

const rt::Regional& regionalOf(sqlite3_context* ctx) { return *static_cast<const rt::Regional*>(sqlite3_user_data(ctx)); }

// The text is fetched before the byte count, so the count is in UTF-8 bytes and embedded zero
// bytes are kept. A null text gives an empty string.
std::string textArg(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

// Integers and reals are taken as they are, and texts are parsed with the regional settings. NULL
// and blobs fail. Unlike serialOfValue, a non-finite real is accepted.
bool regionalNumber(sqlite3_value* v, const rt::Regional& regional, double& out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = static_cast<double>(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
    case SQLITE_TEXT:
        if (auto n = rt::parseNumber(textArg(v), regional)) {
            out = *n;
            return true;
        }
        return false;
    default: return false;
    }
}

namespace {

const char* const kMismatch = "Data type mismatch in criteria expression.";

// Most functions return NULL when any argument is NULL, as the dialect's date functions propagate
// Null.
bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

void fail(sqlite3_context* ctx, const char* message) { sqlite3_result_error(ctx, message, -1); }
void fail(sqlite3_context* ctx, const rt::Error& e) { sqlite3_result_error(ctx, e.description().c_str(), -1); }

// A date argument as a serial; false after setting the error.
bool dateArg(sqlite3_context* ctx, sqlite3_value* v, double& out) {
    if (serialOfValue(v, regionalOf(ctx), out)) return true;
    fail(ctx, kMismatch);
    return false;
}

// An operand of date arithmetic: a number, or a text that is a date or a number.
bool operandArg(sqlite3_context* ctx, sqlite3_value* v, double& out) {
    if (serialOfValue(v, regionalOf(ctx), out)) return true;
    if (sqlite3_value_type(v) == SQLITE_TEXT)
        if (auto n = rt::parseNumber(textArg(v), regionalOf(ctx))) {
            out = *n;
            return true;
        }
    fail(ctx, kMismatch);
    return false;
}

bool numberArg(sqlite3_context* ctx, sqlite3_value* v, double& out) {
    if (regionalNumber(v, regionalOf(ctx), out)) return true;
    fail(ctx, kMismatch);
    return false;
}

// A whole-number argument (DateSerial's parts, first day of week):
// rounded halves to even, within 16 bits.
bool integerArg(sqlite3_context* ctx, sqlite3_value* v, int& out) {
    double d = 0;
    if (!numberArg(ctx, v, d)) return false;
    try {
        out = rt::roundToInteger(d);
    } catch (const rt::Error& e) {
        fail(ctx, e);
        return false;
    }
    return true;
}

bool intervalArg(sqlite3_context* ctx, sqlite3_value* v, rt::DateInterval& out) {
    // A text that parseDateInterval does not accept, and a non-text argument read as its text,
    // raise the runtime's invalid call error rather than a type mismatch.
    auto i = rt::parseDateInterval(textArg(v));
    if (!i) {
        fail(ctx, rt::invalidCallError());
        return false;
    }
    out = *i;
    return true;
}

// Dates leave every function as ISO text, the form in which date fields are stored.
// SQLITE_TRANSIENT makes SQLite copy the local string before it is freed. A serial that
// isoDateText rejects becomes an SQL error.
void resultDate(sqlite3_context* ctx, double serial) {
    try {
        const std::string s = rt::isoDateText(serial);
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } catch (const rt::Error& e) {
        fail(ctx, e);
    }
}

// jet_cdate uses this function too: any date, number or date text comes out as ISO text.
void fnDText(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    double d = 0;
    if (dateArg(ctx, argv[0], d)) resultDate(ctx, d);
}

void fnDSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    double d = 0;
    if (dateArg(ctx, argv[0], d)) sqlite3_result_double(ctx, d);
}

// Sign selects jet_dplus (1) or jet_dminus (-1). Both operands are serials, so 10 + 1.5 gives
// serial 11.5, half a day later.
template <int Sign>
void fnDPlus(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    double a = 0, b = 0;
    if (!operandArg(ctx, argv[0], a) || !operandArg(ctx, argv[1], b)) return;
    resultDate(ctx, a + Sign * b);
}

void fnDDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    double a = 0, b = 0;
    if (!dateArg(ctx, argv[0], a) || !dateArg(ctx, argv[1], b)) return;
    sqlite3_result_double(ctx, a - b);
}

void fnDateSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    int y = 0, m = 0, d = 0;
    if (!integerArg(ctx, argv[0], y) || !integerArg(ctx, argv[1], m) || !integerArg(ctx, argv[2], d)) return;
    // Years 0 to 29 map to the 2000s and 30 to 99 to the 1900s: 29 becomes 2029 and 30 becomes
    // 1930. Other years are used as written.
    if (y >= 0 && y < 30) y += 2000;
    else if (y >= 30 && y < 100) y += 1900;
    const double serial = rt::dateSerial(y, m, d);
    // Serials outside [-657434, 2958466) are refused with the invalid call error instead of being
    // returned.
    if (serial < -657434.0 || serial >= 2958466.0) { fail(ctx, rt::invalidCallError()); return; }
    resultDate(ctx, serial);
}

void fnTimeSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    int h = 0, m = 0, s = 0;
    if (!integerArg(ctx, argv[0], h) || !integerArg(ctx, argv[1], m) || !integerArg(ctx, argv[2], s)) return;
    try {
        // The parts are summed as seconds in 64 bits, so overflowing parts carry over: 0, 90, 0
        // gives the same serial as 1, 30, 0.
        resultDate(ctx, rt::secondsToSerial(std::int64_t(h) * 3600 + std::int64_t(m) * 60 + s));
    } catch (const rt::Error& e) {
        fail(ctx, e);
    }
}

void fnDateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    rt::DateInterval i{};
    double n = 0, d = 0;
    if (!intervalArg(ctx, argv[0], i) || !numberArg(ctx, argv[1], n) || !dateArg(ctx, argv[2], d)) return;
    try {
        resultDate(ctx, rt::dateAdd(i, n, d));
    } catch (const rt::Error& e) {
        fail(ctx, e);
    }
}

void fnDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Only the three required arguments propagate NULL. A NULL first-day or first-week argument
    // keeps its default of 1.
    if (anyNull(3, argv)) { sqlite3_result_null(ctx); return; }
    rt::DateInterval i{};
    double a = 0, b = 0;
    int firstDay = 1, firstWeek = 1;
    if (!intervalArg(ctx, argv[0], i) || !dateArg(ctx, argv[1], a) || !dateArg(ctx, argv[2], b)) return;
    if (argc > 3 && sqlite3_value_type(argv[3]) != SQLITE_NULL && !integerArg(ctx, argv[3], firstDay)) return;
    if (argc > 4 && sqlite3_value_type(argv[4]) != SQLITE_NULL && !integerArg(ctx, argv[4], firstWeek)) return;
    if (firstWeek < 0 || firstWeek > 3) { fail(ctx, rt::invalidCallError()); return; }
    try {
        sqlite3_result_int64(ctx, rt::dateDiff(i, a, b, firstDay));
    } catch (const rt::Error& e) {
        fail(ctx, e);
    }
}

void fnDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // As in fnDateDiff, only the interval and the date propagate NULL, and NULL optional arguments
    // keep their defaults.
    if (anyNull(2, argv)) { sqlite3_result_null(ctx); return; }
    rt::DateInterval i{};
    double d = 0;
    int firstDay = 1, firstWeek = 1;
    if (!intervalArg(ctx, argv[0], i) || !dateArg(ctx, argv[1], d)) return;
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL && !integerArg(ctx, argv[2], firstDay)) return;
    if (argc > 3 && sqlite3_value_type(argv[3]) != SQLITE_NULL && !integerArg(ctx, argv[3], firstWeek)) return;
    try {
        sqlite3_result_int(ctx, rt::datePart(i, d, firstDay, firstWeek));
    } catch (const rt::Error& e) {
        fail(ctx, e);
    }
}

// DatePart true keeps the whole day and false keeps the time of day. The day is floored, so for t
// = -3600 the day is -1 and the time is -3600 + 86400 = 82800 seconds.
template <bool DatePart>
void fnValue(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    double d = 0;
    if (!dateArg(ctx, argv[0], d)) return;
    try {
        const std::int64_t t = rt::serialToSeconds(d);
        const std::int64_t day = t / 86400 - (t % 86400 < 0 ? 1 : 0);
        resultDate(ctx, rt::secondsToSerial(DatePart ? day * 86400 : t - day * 86400));
    } catch (const rt::Error& e) {
        fail(ctx, e);
    }
}

// The result is never NULL: a NULL argument, a number or a blob gives 0.
void fnIsDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double d = 0;
    // Numbers are no dates for IsDate, only texts that read as one.
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_TEXT &&
                                serialOfValue(argv[0], regionalOf(ctx), d));
}

// This reads the current local time via POSIX localtime_r. It is registered as non-deterministic,
// so SQLite does not treat two calls as the same value.
void fnTime(sqlite3_context* ctx, int, sqlite3_value**) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    resultDate(ctx, rt::timeSerial(tm.tm_hour, tm.tm_min, tm.tm_sec));
}

void deleteRegional(void* p) { delete static_cast<rt::Regional*>(p); }

} // namespace

bool serialOfValue(sqlite3_value* v, const rt::Regional& regional, double& out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = static_cast<double>(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return std::isfinite(out);
    case SQLITE_TEXT: {
        const std::string s = textArg(v);
        if (auto d = rt::parseIsoDate(s)) out = *d;
        else if (auto r = rt::parseDate(s, regional)) out = *r;
        else return false;
        return true;
    }
    default: return false;
    }
}

// Each registration gets its own heap copy of the regional settings as user data, read back by
// regionalOf. SQLite frees that copy through deleteRegional when the function is replaced or the
// connection closes. A name registered with several argument counts is how optional arguments are
// handled.
void registerDateFunctions(sqlite3* db, const rt::Regional& regional) {
    struct Fn { const char* name; int args; void (*f)(sqlite3_context*, int, sqlite3_value**); bool deterministic; };
    static const Fn fns[] = {
        {"jet_dtext", 1, fnDText, true},
        {"jet_dserial", 1, fnDSerial, true},
        {"jet_dplus", 2, fnDPlus<1>, true},
        {"jet_dminus", 2, fnDPlus<-1>, true},
        {"jet_ddiff", 2, fnDDiff, true},
        {"jet_dateserial", 3, fnDateSerial, true},
        {"jet_timeserial", 3, fnTimeSerial, true},
        {"jet_dateadd", 3, fnDateAdd, true},
        {"jet_datediff", 3, fnDateDiff, true},
        {"jet_datediff", 4, fnDateDiff, true},
        {"jet_datediff", 5, fnDateDiff, true},
        {"jet_datepart", 2, fnDatePart, true},
        {"jet_datepart", 3, fnDatePart, true},
        {"jet_datepart", 4, fnDatePart, true},
        {"jet_datevalue", 1, fnValue<true>, true},
        {"jet_timevalue", 1, fnValue<false>, true},
        {"jet_cdate", 1, fnDText, true},
        {"jet_isdate", 1, fnIsDate, true},
        {"jet_time", 0, fnTime, false},
    };
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   new rt::Regional(regional), f.f, nullptr, nullptr, deleteRegional);
    // The store functions are registered with the same regional settings, so calling this once per
    // connection sets up both groups.
    registerStoreFunctions(db, regional);
}

} // namespace engine::sql
