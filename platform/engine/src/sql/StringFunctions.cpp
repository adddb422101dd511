// Format, string and conversion functions of the dialect (Str, Space,
// String, Replace, StrConv, StrComp, InStrRev, Chr, Asc, Sgn, Sqr, CBool,
// CCur, CSng, IsNumeric, the index of Choose).
#include <cmath>
#include <iterator>
#include <string>

#include "runtime/Convert.h"
#include "runtime/Format.h"
#include "runtime/Text.h"
#include "sql/FunctionSupport.h"

namespace engine::sql::fn {

namespace {

// The compare argument of StrComp / InStrRev / Replace: 0 binary, 1 text,
// 2 database (text, as the dialect compares), -1 the default (text).
bool noCaseArg(sqlite3_context* ctx, sqlite3_value* v) {
    // A Null compare argument raises rather than giving Null. Only 0 means a binary comparison;
    // -1, 1 and 2 all compare text without case.
    if (isNull(v)) raise(InvalidUseOfNull);
    const long long c = whole(number(ctx, v), -1, 2);
    return c != 0;
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Without a format argument the value is formatted with an empty format; a Null result from
    // rt::format stays SQL NULL.
    const std::string f = argc >= 2 ? text(ctx, argv[1]) : std::string();
    const rt::Variant out = rt::format(variant(argv[0]), f, regional(ctx));
    if (out.isNull()) sqlite3_result_null(ctx);
    else resultText(ctx, out.stringValue());
}

void fnStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, rt::str(number(ctx, argv[0])));
}

void fnSpace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultText(ctx, std::string(static_cast<std::size_t>(whole(number(ctx, argv[0]), 0, 2147483647LL)), ' '));
}

// The code is read as an ANSI code, mapped to its Unicode code point and returned as that
// character's text.
std::string charOfCode(long long code) { return rt::text::chrW(rt::text::fromAnsi(static_cast<unsigned>(code))); }

// Any Null argument gives Null. A text second argument contributes its first character, and an
// empty text raises InvalidCall. A number is taken modulo 256 with negatives wrapped: -1 gives
// 255, and 321 gives 65.
void fnString(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    const long long n = whole(number(ctx, argv[0]), 0, 2147483647LL);
    std::string ch;
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        ch = rt::text::left(text(ctx, argv[1]), 1);
        if (ch.empty()) raise(InvalidCall);
    } else {
        long long code = whole(number(ctx, argv[1]), -2147483648LL, 2147483647LL) % 256;
        ch = charOfCode(code < 0 ? code + 256 : code);
    }
    std::string out;
    // Reserves bytes, not characters: a character can take several UTF-8 bytes.
    out.reserve(ch.size() * static_cast<std::size_t>(n));
    for (long long i = 0; i < n; ++i) out += ch;
    resultText(ctx, out);
}

// Unlike most functions here, a Null in the text, the find text or the replacement raises instead
// of returning Null. By default the start is 1, the count is -1 (every occurrence) and the
// comparison ignores case.
void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < 3; ++i)
        if (isNull(argv[i])) raise(InvalidUseOfNull);
    const long long start = argc >= 4 ? whole(number(ctx, argv[3]), 1, 2147483647LL) : 1;
    const long long count = argc >= 5 ? whole(number(ctx, argv[4]), -1, 2147483647LL) : -1;
    const bool noCase = argc >= 6 ? noCaseArg(ctx, argv[5]) : true;
    resultText(ctx, rt::text::replace(text(ctx, argv[0]), text(ctx, argv[1]), text(ctx, argv[2]),
                                      static_cast<std::size_t>(start), count, noCase));
}

void fnStrConv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const long long conv = whole(number(ctx, argv[1]), 0, 0xFFFF);
    const std::string s = text(ctx, argv[0]);
    // 64 / 128 (to and from Unicode) change nothing in a UTF-8 text.
    const long long caseBits = conv & ~(64LL | 128LL);
    if (caseBits == 0) resultText(ctx, s);
    else if (caseBits == 1) resultText(ctx, rt::text::upper(s));
    else if (caseBits == 2) resultText(ctx, rt::text::lower(s));
    else if (caseBits == 3) resultText(ctx, rt::text::properCase(s));
    else raise(InvalidCall);
}

void fnStrComp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(ctx); return; }
    const bool noCase = argc >= 3 ? noCaseArg(ctx, argv[2]) : true;
    const std::string a = text(ctx, argv[0]), b = text(ctx, argv[1]);
    const int c = noCase ? rt::text::compareNoCase(a, b) : rt::text::compareBinary(a, b);
    // The compare helpers may return any negative or positive value; the result is narrowed to -1,
    // 0 or 1.
    sqlite3_result_int(ctx, c < 0 ? -1 : (c > 0 ? 1 : 0));
}

void fnInStrRev(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(ctx); return; }
    // The default -1 means "from the end" and is passed on as 0; an explicit 0 is refused, as the
    // next test shows.
    long long start = argc >= 3 ? whole(number(ctx, argv[2]), -1, 2147483647LL) : -1;
    if (start == 0) raise(InvalidCall);
    const bool noCase = argc >= 4 ? noCaseArg(ctx, argv[3]) : true;
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(rt::text::instrRev(
                                  text(ctx, argv[0]), text(ctx, argv[1]),
                                  start < 0 ? 0 : static_cast<std::size_t>(start), noCase)));
}

void fnChr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Under the default rounding mode, nearbyint rounds halves to even: 64.5 gives 64 and 65.5
    // gives 66. NaN fails the range test as well.
    const double d = std::nearbyint(number(ctx, argv[0]));
    if (!(d >= 0 && d <= 255)) raise(InvalidCall);
    resultText(ctx, charOfCode(static_cast<long long>(d)));
}

// A character outside the ANSI code page gives 63, the "?" it becomes there.
void fnAsc(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) raise(InvalidUseOfNull);
    // ascW takes the first character's code point. ansiCode gives a negative value when that
    // character has no ANSI code, and the function then returns 63.
    const int code = rt::text::ansiCode(rt::text::ascW(text(ctx, argv[0])));
    sqlite3_result_int(ctx, code < 0 ? '?' : code);
}

void fnChrW(sqlite3_context* ctx, int, sqlite3_value** argv) {
    long long code = whole(number(ctx, argv[0]), -32768, 0x10FFFF);
    // Negative codes from -32768 to -1 stand for 32768 to 65535, so -1 gives U+FFFF.
    if (code < 0) code += 65536;
    resultText(ctx, rt::text::chrW(static_cast<std::uint32_t>(code)));
}

void fnAscW(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) raise(InvalidUseOfNull);
    sqlite3_result_int64(ctx, rt::text::ascW(text(ctx, argv[0])));
}

void fnSgn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const double d = number(ctx, argv[0]);
    sqlite3_result_int(ctx, d > 0 ? 1 : (d < 0 ? -1 : 0));
}

void fnSqr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const double d = number(ctx, argv[0]);
    if (d < 0) raise(InvalidCall);
    sqlite3_result_double(ctx, std::sqrt(d));
}

void fnCBool(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // True is returned as -1, the dialect's Yes, not as 1.
    sqlite3_result_int(ctx, rt::toBool(variant(argv[0]), regional(ctx)) ? -1 : 0);
}

void fnCCur(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_double(ctx, rt::toCurrency(variant(argv[0]), regional(ctx)));
}

void fnCSng(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_double(ctx, rt::toSingle(variant(argv[0]), regional(ctx)));
}

void fnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Null is simply not numeric, so the result is 0 (False) rather than Null.
    if (isNull(argv[0])) { sqlite3_result_int(ctx, 0); return; }
    sqlite3_result_int(ctx, rt::isNumeric(variant(argv[0]), regional(ctx)) ? -1 : 0);
}

// Choose(index, ...): the index rounded to a whole number (halves to even).
void fnChooseIndex(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int64(ctx, whole(number(ctx, argv[0]), -2147483648LL, 2147483647LL));
}

} // namespace

void registerStringFunctions(sqlite3* db, Settings* settings) {
    // Each entry holds the SQL name, the argument count (-1 for a variable count, whose functions
    // read argc for their optional arguments) and the function wrapped in guarded. jet_format is
    // registered once for one argument and once for two.
    static const Entry fns[] = {
        {"jet_format", 1, guarded<fnFormat>, true},
        {"jet_format", 2, guarded<fnFormat>, true},
        {"jet_str", 1, guarded<fnStr>, true},
        {"jet_space", 1, guarded<fnSpace>, true},
        {"jet_string", 2, guarded<fnString>, true},
        {"jet_replace", -1, guarded<fnReplace>, true},
        {"jet_strconv", -1, guarded<fnStrConv>, true},
        {"jet_strcomp", -1, guarded<fnStrComp>, true},
        {"jet_instrrev", -1, guarded<fnInStrRev>, true},
        {"jet_chr", 1, guarded<fnChr>, true},
        {"jet_asc", 1, guarded<fnAsc>, true},
        {"jet_chrw", 1, guarded<fnChrW>, true},
        {"jet_ascw", 1, guarded<fnAscW>, true},
        {"jet_sgn", 1, guarded<fnSgn>, true},
        {"jet_sqr", 1, guarded<fnSqr>, true},
        {"jet_cbool", 1, guarded<fnCBool>, true},
        {"jet_ccur", 1, guarded<fnCCur>, true},
        {"jet_csng", 1, guarded<fnCSng>, true},
        {"jet_isnumeric", 1, guarded<fnIsNumeric>, true},
        {"jet_choose_index", 1, guarded<fnChooseIndex>, true},
    };
    registerEntries(db, std::begin(fns), std::end(fns), settings);
}

} // namespace engine::sql::fn
