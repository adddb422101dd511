// SQL functions and the collation the translated statements use.
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <ctime>
#include <string>

#include "runtime/Convert.h"
#include "sql/FunctionSupport.h"
#include "runtime/Regional.h"
#include "runtime/Text.h"
#include "sql/Collation.h"
#include "sql/DateFunctions.h"
#include "sql/Like.h"
#include "sql/Translator.h"

namespace engine::sql {

namespace {

// ---- text functions ----------------------------------------------------------

using fn::CriteriaMismatch;
using fn::anyNull;
using fn::isNull;
using fn::resultText;

// a & b & ... in one call: Null only when every part is Null (Null & Null
// is Null; one Null counts as ""), as the operator folded from the left.
void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Stays true until a part is not Null, so jet_concat(NULL, 'a', NULL) gives "a" while
    // jet_concat(NULL, NULL) and a call with no arguments give Null.
    bool allNull = true;
    std::string out;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) continue;
        allNull = false;
        // Numbers become text here: integers as plain digits, floats through the regional number
        // format, so 2.5 may join as "2,5".
        out += fn::text(ctx, argv[i]);
    }
    if (allNull) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, out);
}

// A date (stored as ISO text or as a serial) as text: the regional short
// date, with the time when it is not midnight.
void fnDateText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The settings are the user data given at registration, shared by every function of the
    // connection.
    const rt::Regional& r = fn::regional(ctx);
    // The storage class decides the reading: numbers are taken as date serials, text is parsed as
    // a date.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: resultText(ctx, rt::textOf(rt::Variant::date(sqlite3_value_double(argv[0])), r)); return;
    default: {
        // Text that does not parse as a date under the regional settings is returned as it was.
        const std::string t = fn::text(ctx, argv[0]);
        if (auto d = rt::parseDate(t, r)) resultText(ctx, rt::textOf(rt::Variant::date(*d), r));
        else resultText(ctx, t);
    }
    }
}

// a + b + ... folded from the left: two texts join, anything else adds as
// numbers (texts read with the regional settings); Null anywhere gives Null.
void fnAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Null is checked before any argument is read, so a Null in any position gives Null even when
    // the other parts would raise an error.
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    // Text mode lasts only while every argument so far is text; once it switches to numbers it
    // never returns. Example: ('1', '2', 3) joins "12", parses it to 12, then adds 3 for 15.
    bool isText = sqlite3_value_type(argv[0]) == SQLITE_TEXT;
    std::string text = isText ? fn::text(ctx, argv[0]) : std::string();
    double sum = isText ? 0 : fn::number(ctx, argv[0], CriteriaMismatch);
    for (int i = 1; i < argc; ++i) {
        if (isText && sqlite3_value_type(argv[i]) == SQLITE_TEXT) {
            text += fn::text(ctx, argv[i]);
            continue;
        }
        // The next operand is read as a number before the joined text is, so a non-numeric text
        // operand raises 3464 first.
        const double b = fn::number(ctx, argv[i], CriteriaMismatch);
        if (isText) {
            // The text joined so far must read as a number: ('a', 'b', 1) joins "ab" and then
            // raises 3464.
            auto parsed = rt::parseNumber(text, fn::regional(ctx));
            if (!parsed) fn::raise(CriteriaMismatch);
            sum = *parsed;
            isText = false;
        }
        sum += b;
    }
    // A text result comes back only when every argument was text.
    if (isText) resultText(ctx, text);
    else sqlite3_result_double(ctx, sum);
}

// - and * with a text operand (read with the regional settings).
template <char Op>
void fnArith(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The Op 'n' instance is registered with one argument and reads only argv[0].
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    const double a = fn::number(ctx, argv[0], CriteriaMismatch);
    if (Op == 'n') { sqlite3_result_double(ctx, -a); return; }
    const double b = fn::number(ctx, argv[1], CriteriaMismatch);
    // Unlike division, no finiteness check follows, so a product beyond double range comes back as
    // infinity.
    sqlite3_result_double(ctx, Op == '*' ? a * b : a - b);
}

// a / b / ... folded from the left; a zero divisor (0 / 0 too) is error 11.
void fnDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Every operand is read, and a Null in any position returns Null before any division by zero
    // can raise.
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    double q = fn::number(ctx, argv[0], CriteriaMismatch);
    for (int i = 1; i < argc; ++i) {
        const double b = fn::number(ctx, argv[i], CriteriaMismatch);
        // The zero test comes before the division, so 1 / 0 and 0 / 0 both raise 11 rather than
        // yielding infinity or NaN.
        if (b == 0) fn::raise(fn::DivisionByZero);
        q /= b;
        // A finite but out-of-range quotient, such as 1e308 / 1e-10, raises 6.
        if (!std::isfinite(q)) fn::raise(fn::Overflow);
    }
    sqlite3_result_double(ctx, q);
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    // The result is SQLite's own 1 / 0, a logical value for the emitter.
    sqlite3_result_int(ctx, likeMatch(fn::text(ctx, argv[0]), fn::text(ctx, argv[1])) ? 1 : 0);
}

void fnLen(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    // Numbers are measured as their text, so the length of 12.5 counts its regional separator.
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(rt::text::len(fn::text(ctx, argv[0]))));
}

// Count argument of Left / Right / Mid: whole, not negative.
std::size_t countArg(sqlite3_context* ctx, sqlite3_value* v, long long lo = 0) {
    // Rounds half to even within [lo, 2147483647]: 2.5 gives 2, a value above the range raises 6,
    // and one below lo raises 5. A non-numeric text raises 13.
    return static_cast<std::size_t>(fn::whole(fn::number(ctx, v), lo, 2147483647LL));
}

void fnLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    // A count of 0 is allowed here, since lo defaults to 0.
    resultText(ctx, rt::text::left(fn::text(ctx, argv[0]), countArg(ctx, argv[1])));
}

void fnRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    resultText(ctx, rt::text::right(fn::text(ctx, argv[0]), countArg(ctx, argv[1])));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    // The start must be at least 1, so Mid(s, 0) raises 5. The optional length may be 0.
    const std::size_t start = countArg(ctx, argv[1], 1);
    if (argc == 3) resultText(ctx, rt::text::mid(fn::text(ctx, argv[0]), start, countArg(ctx, argv[2])));
    else resultText(ctx, rt::text::mid(fn::text(ctx, argv[0]), start));
}

// One template instance for each text transformation of a single argument: case, trim.
template <std::string (*F)(std::string_view)>
void fnText(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    resultText(ctx, F(fn::text(ctx, argv[0])));
}

void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    std::size_t start = 1;
    int first = 0;
    // With three arguments the start position comes first, and the two texts shift one place to
    // the right.
    if (argc == 3) {
        start = countArg(ctx, argv[0], 1);
        first = 1;
    }
    // Searches without regard to case. The start is 1-based and at least 1.
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(rt::text::instrNoCase(start, fn::text(ctx, argv[first]),
                                                                               fn::text(ctx, argv[first + 1]))));
}

// Val knows only "." as decimal separator, whatever the settings.
void fnVal(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    // A number in numeric storage is passed through without being turned into text.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) { sqlite3_result_double(ctx, fn::number(ctx, argv[0])); return; }
    sqlite3_result_double(ctx, rt::val(fn::text(ctx, argv[0])));
}

void fnCStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // CStr raises 94 on Null rather than returning Null.
    if (anyNull(argc, argv)) fn::raise(fn::InvalidUseOfNull);
    resultText(ctx, fn::text(ctx, argv[0]));
}

template <long long Lo, long long Hi>
void fnCInteger(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // There is no Null check, because fn::number raises 94 on Null. Both ends raise 6:
    // CInt(32767.5) rounds to 32768 and overflows, while CInt(2.5) gives 2.
    sqlite3_result_int64(ctx, fn::whole(fn::number(ctx, argv[0]), Lo, Hi, fn::Overflow));
}

// Null raises 94, and a non-numeric text raises 13.
void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_double(ctx, fn::number(ctx, argv[0])); }

// Int / Fix / Round: integers stay as they are.
template <int Mode>
void fnRounding(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Only the value is checked for Null; a Null places argument reaches fn::number and raises 94.
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    double places = 0;
    // Places must round into [0, 15]: a negative count raises 5, and a count above 15 raises 6.
    if (argc == 2) places = static_cast<double>(fn::whole(fn::number(ctx, argv[1]), 0, 15));
    // This test follows the places check, so bad places still raise. An integer comes back
    // unchanged in every mode, whatever the places: Round(7, 2) is 7.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) { sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return; }
    double d = fn::number(ctx, argv[0]);
    // Int floors and Fix truncates: -2.5 gives -3 under Int and -2 under Fix.
    if (Mode == 0) d = std::floor(d);
    else if (Mode == 1) d = std::trunc(d);
    else {
        // For example 0.125 with 2 places scales to 12.5, rounds to 12, and gives 0.12.
        const double f = std::pow(10.0, places);
        d = std::nearbyint(d * f) / f;   // halves to the even neighbour
    }
    sqlite3_result_double(ctx, d);
}

// The two operands of an integer operator (\ and Mod): rounded halves to
// even, non-zero divisor, within 64 bits. False after a Null result.
bool integerOperands(sqlite3_context* ctx, int argc, sqlite3_value** argv, sqlite3_int64& x, sqlite3_int64& y) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return false; }
    // The operands are rounded before the zero test, so a divisor of 0.5 rounds to 0 and raises
    // 11.
    const double a = std::nearbyint(fn::number(ctx, argv[0], CriteriaMismatch));
    const double b = std::nearbyint(fn::number(ctx, argv[1], CriteriaMismatch));
    if (b == 0) fn::raise(fn::DivisionByZero);
    // 9.2e18 lies below the int64 maximum of about 9.22e18, so the casts that follow stay in
    // range.
    if (std::fabs(a) > 9.2e18 || std::fabs(b) > 9.2e18) fn::raise(fn::Overflow);
    x = static_cast<sqlite3_int64>(a);
    y = static_cast<sqlite3_int64>(b);
    return true;
}

void fnIDiv(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_int64 x = 0, y = 1;
    if (!integerOperands(ctx, argc, argv, x, y)) return;
    // Dividing by -1 is done as a negation, which avoids the undefined INT64_MIN / -1.
    if (y == -1) { sqlite3_result_int64(ctx, x == INT64_MIN ? x : -x); return; }
    sqlite3_result_int64(ctx, x / y);
}

void fnMod(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    sqlite3_int64 x = 0, y = 1;
    if (!integerOperands(ctx, argc, argv, x, y)) return;
    // The remainder takes the sign of the dividend: -7 Mod 2 gives -1.
    sqlite3_result_int64(ctx, y == -1 ? 0 : x % y);
}

void fnPow(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    const double r = std::pow(fn::number(ctx, argv[0], CriteriaMismatch), fn::number(ctx, argv[1], CriteriaMismatch));
    // A non-finite power raises 5: 0 ^ -1 gives infinity and (-8) ^ 0.5 gives NaN.
    if (!std::isfinite(r)) fn::raise(fn::InvalidCall);
    sqlite3_result_double(ctx, r);
}

std::string nowText(bool withTime) {
    // Local time in ISO text, "YYYY-MM-DD HH:MM:SS". The date-only form fixes the time at
    // midnight. Nineteen characters fit the buffer.
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    if (withTime) std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    else std::strftime(buf, sizeof buf, "%Y-%m-%d 00:00:00", &tm);
    return buf;
}

// Both are registered without SQLITE_DETERMINISTIC, so they are evaluated on each call.
void fnNow(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, nowText(true)); }
void fnDate(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, nowText(false)); }

// First / Last aggregates: the value of the first / last row (Null included).
struct FirstLast {
    // An owned copy made with sqlite3_value_dup. It is freed either on replacement or in aggFinal.
    sqlite3_value* value;
    // Marks that a row was seen, so First keeps the first row's value even when that value is
    // Null.
    bool set;
};

template <bool Last>
void aggStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // SQLite zero-fills this memory on first allocation, so value starts as nullptr and set as
    // false.
    auto* st = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (!st) { sqlite3_result_error_nomem(ctx); return; }
    if (st->set && !Last) return;
    if (st->value) sqlite3_value_free(st->value);
    // The copy is needed because argv values live only for this call. Last frees the previous copy
    // each time it replaces it.
    st->value = sqlite3_value_dup(argv[0]);
    st->set = true;
}

void aggFinal(sqlite3_context* ctx) {
    // Size 0 allocates nothing: a group with no rows stepped gets a null pointer here and a Null
    // result.
    auto* st = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->value) { sqlite3_result_null(ctx); return; }
    // sqlite3_result_value copies the value, so the owned copy can be freed at once.
    sqlite3_result_value(ctx, st->value);
    sqlite3_value_free(st->value);
    st->value = nullptr;
}

// Owner of the settings: a function nothing calls, whose destructor frees
// them when the connection closes (or the functions are registered again).
void fnSettings(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }
// Passed as the xDestroy of jet_settings; it is the only place the settings are deleted.
void freeSettings(void* p) { delete static_cast<fn::Settings*>(p); }

} // namespace

namespace fn {

// Numbers with no case of their own get the generic description "Error N".
[[noreturn]] void raise(int number) {
    switch (number) {
    case InvalidCall: throw rt::invalidCallError();
    case Overflow: throw rt::overflowError();
    case DivisionByZero: throw rt::Error(DivisionByZero, "Division by zero");
    case TypeMismatch: throw rt::typeMismatchError();
    case InvalidUseOfNull: throw rt::invalidUseOfNullError();
    case CriteriaMismatch: throw rt::Error(CriteriaMismatch, "Data type mismatch in criteria expression.");
    default: throw rt::Error(number, "Error " + std::to_string(number));
    }
}

std::string text(sqlite3_context* ctx, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    // Integers are written as plain digits, without regional formatting.
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return rt::numberToText(sqlite3_value_double(v), regional(ctx));
    case SQLITE_NULL: return {};
    default: {
        const unsigned char* t = sqlite3_value_text(v);
        // The length comes from sqlite3_value_bytes, fetched after the text, so embedded NULs are
        // kept.
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)))
                 : std::string();
    }
    }
}

double number(sqlite3_context* ctx, sqlite3_value* v, int mismatch) {
    switch (sqlite3_value_type(v)) {
    // Integers beyond 2^53 lose precision in the widening to double.
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: raise(InvalidUseOfNull);
    default: {
        // Text and blobs are both parsed with the regional settings. A value that does not parse
        // raises the caller's mismatch number.
        if (auto parsed = rt::parseNumber(text(ctx, v), regional(ctx))) return *parsed;
        raise(mismatch);
    }
    }
}

rt::Variant variant(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return rt::Variant::null();
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        // 3000000000 falls outside this range and becomes a Double. A float stays a Double even
        // when it is whole.
        if (i >= INT32_MIN && i <= INT32_MAX) return rt::Variant(static_cast<std::int32_t>(i));
        return rt::Variant(static_cast<double>(i));
    }
    case SQLITE_FLOAT: return rt::Variant(sqlite3_value_double(v));
    default: {
        const unsigned char* t = sqlite3_value_text(v);
        return rt::Variant(t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)))
                             : std::string());
    }
    }
}

long long whole(double d, long long lo, long long hi, int below) {
    // nearbyint in the default rounding mode rounds halves to even: 2.5 gives 2, and -0.4 gives
    // -0, which passes a lo of 0.
    d = std::nearbyint(d);
    // NaN is reported as overflow (6), whatever lo is.
    if (std::isnan(d) || d > static_cast<double>(hi)) raise(Overflow);
    if (d < static_cast<double>(lo)) raise(below);
    return static_cast<long long>(d);
}

void fail(sqlite3_context* ctx, int number, const std::string& description) {
    // The number is encoded in the message text so that decodeFunctionError can recover it from
    // SQLite's error.
    const std::string msg = encodeFunctionError(number, description);
    sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
}

void registerEntries(sqlite3* db, const Entry* begin, const Entry* end, Settings* settings) {
    // Every entry gets the same settings pointer and no destructor; ownership stays with
    // jet_settings. Entries sharing a name but not an argument count are separate SQLite
    // functions.
    for (const Entry* f = begin; f != end; ++f)
        sqlite3_create_function_v2(db, f->name, f->args, SQLITE_UTF8 | (f->deterministic ? SQLITE_DETERMINISTIC : 0),
                                   settings, f->f, nullptr, nullptr, nullptr);
}

} // namespace fn

std::string encodeFunctionError(int number, std::string_view description) {
    // Produces messages such as "jet error 11: Division by zero".
    return "jet error " + std::to_string(number) + ": " + std::string(description);
}

bool decodeFunctionError(std::string_view message, int& number, std::string& description) {
    constexpr std::string_view prefix = "jet error ";
    if (message.substr(0, prefix.size()) != prefix) return false;
    const std::size_t colon = message.find(": ", prefix.size());
    // The colon must exist and follow at least one digit, so "jet error : x" is rejected.
    if (colon == std::string_view::npos || colon == prefix.size()) return false;
    int n = 0;
    for (std::size_t i = prefix.size(); i < colon; ++i) {
        // The bound is tested before multiplying, which keeps n at most 1000009 and within int
        // range.
        if (message[i] < '0' || message[i] > '9' || n > 100000) return false;
        n = n * 10 + (message[i] - '0');
    }
    number = n;
    // Everything after the first ": " is the description, so the description may itself contain ":
    // ".
    description = std::string(message.substr(colon + 2));
    return true;
}

void registerFunctions(sqlite3* db, const rt::Regional& regional) {
    // Every name is emitted in double quotes: an unknown one must stay an
    // error ("no such column"), never silently become a text constant.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // Double-quoted strings are turned off for schema statements as well as for queries.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registerCollation(db);
    using fn::guarded;
    // Deterministic entries let SQLite factor out repeated calls with equal arguments.
    static const fn::Entry fns[] = {
        {"jet_concat", -1, guarded<fnConcat>, true},
        {"jet_dshow", 1, guarded<fnDateText>, true},
        {"jet_add", -1, guarded<fnAdd>, true},
        {"jet_sub", 2, guarded<fnArith<'-'>>, true},
        {"jet_mul", 2, guarded<fnArith<'*'>>, true},
        {"jet_neg", 1, guarded<fnArith<'n'>>, true},
        {"jet_div", -1, guarded<fnDiv>, true},
        {"jet_like", 2, guarded<fnLike>, true},
        {"jet_len", 1, guarded<fnLen>, true},
        {"jet_left", 2, guarded<fnLeft>, true},
        {"jet_right", 2, guarded<fnRight>, true},
        {"jet_mid", 2, guarded<fnMid>, true},
        {"jet_mid", 3, guarded<fnMid>, true},
        {"jet_ucase", 1, guarded<fnText<rt::text::upper>>, true},
        {"jet_lcase", 1, guarded<fnText<rt::text::lower>>, true},
        {"jet_trim", 1, guarded<fnText<rt::text::trim>>, true},
        {"jet_ltrim", 1, guarded<fnText<rt::text::ltrim>>, true},
        {"jet_rtrim", 1, guarded<fnText<rt::text::rtrim>>, true},
        {"jet_instr", 2, guarded<fnInstr>, true},
        {"jet_instr", 3, guarded<fnInstr>, true},
        {"jet_val", 1, guarded<fnVal>, true},
        {"jet_cstr", 1, guarded<fnCStr>, true},
        {"jet_clng", 1, guarded<fnCInteger<-2147483648LL, 2147483647LL>>, true},
        {"jet_cint", 1, guarded<fnCInteger<-32768LL, 32767LL>>, true},
        {"jet_cdbl", 1, guarded<fnCDbl>, true},
        {"jet_int", 1, guarded<fnRounding<0>>, true},
        {"jet_fix", 1, guarded<fnRounding<1>>, true},
        {"jet_round", 1, guarded<fnRounding<2>>, true},
        {"jet_round", 2, guarded<fnRounding<2>>, true},
        {"jet_idiv", 2, guarded<fnIDiv>, true},
        {"jet_mod", 2, guarded<fnMod>, true},
        {"jet_pow", 2, guarded<fnPow>, true},
        {"jet_now", 0, guarded<fnNow>, false},
        {"jet_date", 0, guarded<fnDate>, false},
    };
    // One settings object per registration, shared as user data by this table and by the string
    // functions.
    auto* settings = new fn::Settings{regional};
    fn::registerEntries(db, std::begin(fns), std::end(fns), settings);
    fn::registerStringFunctions(db, settings);
    // The aggregates take no user data and are not marked deterministic.
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, aggStep<false>, aggFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr, aggStep<true>, aggFinal, nullptr);
    registerRegionalFunctions(db, regional);
    // Last, so that functions registered before on this connection (and
    // still using the old settings) are replaced before those are freed.
    sqlite3_create_function_v2(db, "jet_settings", 0, SQLITE_UTF8, settings, fnSettings, nullptr, nullptr,
                               freeSettings);
}

// Regional functions here are only the date functions, registered with the given settings.
void registerRegionalFunctions(sqlite3* db, const rt::Regional& regional) { registerDateFunctions(db, regional); }

// ---- connect strings -------------------------------------------------------

} // namespace engine::sql
