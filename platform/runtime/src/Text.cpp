/*
 * Provides UTF-8 string functions that count characters (code points) rather than bytes and use
 * 1-based positions, with 0 meaning not found. Every function decodes through decodeAt, which
 * turns each ill-formed byte into a surrogate-escape code, and append turns that code back into
 * the same byte, so invalid input survives decoding and re-encoding unchanged. Slicing functions
 * convert character counts to byte offsets with offsetOf. Searching functions decode whole strings
 * into code-point vectors, optionally case-folded through ICU, and match them position by
 * position. Case mapping uses ICU's one-to-one mappings and so never changes the character count.
 */
#include "runtime/Text.h"

#include "runtime/Error.h"

#include <unicode/uchar.h>

namespace rt::text {

namespace {

// One decoded character: its code point and its length in bytes. A byte that
// does not start a well-formed UTF-8 sequence is one character of length 1
// whose code is 0xDC00 + byte (the "surrogate escape"; never a valid scalar).
struct Decoded {
    std::uint32_t cp;
    // Always 1 to 4 and never 0, so loops that advance by it always end.
    std::size_t size;
};

inline bool isCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Requires i < s.size(). Rejects overlong forms (C0, C1, E0 followed by less than A0, F0 followed
// by less than 90), encoded surrogates (ED followed by more than 9F) and values above U+10FFFF (F4
// followed by more than 8F). Example: a lone "\xE2\x82" at the end has rest 2, fewer than the 3
// needed, so it decodes as code 0xDCE2 of size 1.
Decoded decodeAt(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    const std::size_t rest = s.size() - i;
    if (b0 < 0x80) return {b0, 1};
    // b0 is at least 0x80 here, so escape codes fall in 0xDC80..0xDCFF, the range that append
    // writes back as a raw byte.
    const Decoded bad{0xDC00u + b0, 1};
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (rest >= 2 && isCont(static_cast<unsigned char>(s[i + 1])))
            return {(std::uint32_t(b0 & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F), 2};
        return bad;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (rest < 3) return bad;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        const auto b2 = static_cast<unsigned char>(s[i + 2]);
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
        if (b1 < lo || b1 > hi || !isCont(b2)) return bad;
        return {(std::uint32_t(b0 & 0x0F) << 12) | (std::uint32_t(b1 & 0x3F) << 6) | (b2 & 0x3F), 3};
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (rest < 4) return bad;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        const auto b2 = static_cast<unsigned char>(s[i + 2]);
        const auto b3 = static_cast<unsigned char>(s[i + 3]);
        const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
        if (b1 < lo || b1 > hi || !isCont(b2) || !isCont(b3)) return bad;
        return {(std::uint32_t(b0 & 0x07) << 18) | (std::uint32_t(b1 & 0x3F) << 12) |
                    (std::uint32_t(b2 & 0x3F) << 6) | (b3 & 0x3F),
                4};
    }
    return bad;
}

void append(std::string& out, std::uint32_t cp) {
    // Example: chrW(0xDCE9) produces the single byte 0xE9, even though that byte alone is not
    // valid UTF-8.
    if (cp >= 0xDC80 && cp <= 0xDCFF) {  // surrogate escape: the raw byte back
        out.push_back(static_cast<char>(cp - 0xDC00));
        return;
    }
    // Other surrogates and values past U+10FFFF become U+FFFD, so chrW(0xD800) yields EF BF BD.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Byte offset of the character with 0-based index n (s.size() if beyond).
std::size_t offsetOf(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    while (n > 0 && i < s.size()) {
        i += decodeAt(s, i).size;
        --n;
    }
    return i;
}

template <class Map>
std::string mapChars(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = decodeAt(s, i);
        // Invalid bytes are copied directly instead of passed through map, so a case mapping
        // cannot change their escape code.
        if (d.cp >= 0x80 && d.size == 1) {
            out.push_back(s[i]);  // invalid byte kept unchanged
        } else {
            append(out, map(d.cp));
        }
        i += d.size;
    }
    return out;
}

// start is 1-based and may be one past the end. Example: with a haystack of 3 characters and start
// 4, an empty needle returns 4 and any other needle returns 0. A match is returned as its 1-based
// position; "abcab" searched for "ab" from 2 returns 4.
std::size_t findCodePoints(std::size_t start, const std::vector<std::uint32_t>& h,
                           const std::vector<std::uint32_t>& n) {
    if (start < 1) throw invalidCallError();
    if (start > h.size() + 1) return 0;
    if (n.empty()) return start;
    if (n.size() > h.size()) return 0;
    for (std::size_t i = start - 1; i + n.size() <= h.size(); ++i) {
        std::size_t k = 0;
        while (k < n.size() && h[i + k] == n[k]) ++k;
        if (k == n.size()) return i + 1;
    }
    return 0;
}

// Folds one character at a time, so each index in the folded vector still refers to the same
// character in the original string.
std::vector<std::uint32_t> foldedCodePoints(std::string_view s) {
    auto v = toCodePoints(s);
    for (auto& c : v) c = foldChar(c);
    return v;
}

} // namespace

// Each invalid byte counts as one character.
std::size_t len(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += decodeAt(s, i).size) ++n;
    return n;
}

std::string left(std::string_view s, std::size_t n) { return std::string(s.substr(0, offsetOf(s, n))); }

std::string right(std::string_view s, std::size_t n) {
    const std::size_t total = len(s);
    if (n >= total) return std::string(s);
    return std::string(s.substr(offsetOf(s, total - n)));
}

// A start past the end gives an empty string, because offsetOf stops at s.size().
std::string mid(std::string_view s, std::size_t start) {
    if (start < 1) throw invalidCallError();
    return std::string(s.substr(offsetOf(s, start - 1)));
}

std::string mid(std::string_view s, std::size_t start, std::size_t n) {
    if (start < 1) throw invalidCallError();
    const std::size_t b = offsetOf(s, start - 1);
    const std::string_view tail = s.substr(b);
    // n counts characters from the start position, not from the beginning of s.
    return std::string(tail.substr(0, offsetOf(tail, n)));
}

// ICU's simple (one character to one character) case mappings: every
// script, and the count of characters never changes (ß stays ß).
// The micro sign of units (µF) stays: its upper case would be Greek Mu.
std::uint32_t upperChar(std::uint32_t c) {
    if (c == 0xB5) return c;
    return static_cast<std::uint32_t>(u_toupper(static_cast<UChar32>(c)));
}
std::uint32_t lowerChar(std::uint32_t c) { return static_cast<std::uint32_t>(u_tolower(static_cast<UChar32>(c))); }
// Uses ICU default folding; the case-insensitive functions compare these values instead of
// lower-case ones.
std::uint32_t foldChar(std::uint32_t c) {
    return static_cast<std::uint32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

std::string upper(std::string_view s) { return mapChars(s, upperChar); }
std::string lower(std::string_view s) { return mapChars(s, lowerChar); }

// Only U+0020 is trimmed; tabs and other whitespace stay.
std::string ltrim(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return std::string(s.substr(b));
}

std::string rtrim(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ') --e;
    return std::string(s.substr(0, e));
}

std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

std::size_t instrNoCase(std::size_t start, std::string_view haystack, std::string_view needle) {
    return findCodePoints(start, foldedCodePoints(haystack), foldedCodePoints(needle));
}

std::size_t instr(std::size_t start, std::string_view haystack, std::string_view needle) {
    return findCodePoints(start, toCodePoints(haystack), toCodePoints(needle));
}

int compareNoCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const Decoded da = decodeAt(a, i), db = decodeAt(b, j);
        if (da.cp < 0x80 && db.cp < 0x80) {
            // The unsigned subtraction wraps for values below 'A', so the test is true only for
            // 'A'..'Z'; OR-ing 0x20 then lowers them, e.g. 'Q' (0x51) becomes 0x71.
            const auto ca = static_cast<unsigned char>(da.cp | ((da.cp - 'A' < 26u) ? 0x20 : 0));
            const auto cb = static_cast<unsigned char>(db.cp | ((db.cp - 'A' < 26u) ? 0x20 : 0));
            if (ca != cb) return ca < cb ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        // Reached when either side is non-ASCII; an invalid byte compares by its escape code.
        const std::uint32_t ca = foldChar(da.cp), cb = foldChar(db.cp);
        if (ca != cb) return ca < cb ? -1 : 1;
        i += da.size;
        j += db.size;
    }
    // When one string is a prefix of the other, the longer string sorts after the shorter.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool equalsNoCase(std::string_view a, std::string_view b) { return compareNoCase(a, b) == 0; }

std::uint32_t ascW(std::string_view s) {
    if (s.empty()) throw invalidCallError();
    // An invalid leading byte returns its escape code, in the range 0xDC80..0xDCFF.
    return decodeAt(s, 0).cp;
}

std::string chrW(std::uint32_t code) {
    std::string out;
    append(out, code);
    return out;
}

// start is the 1-based last character a match may end on, and 0 means the end of the string.
// Example: "abab" searched for "ab" gives 3 with start 0 and gives 1 with start 3.
std::size_t instrRev(std::string_view haystack, std::string_view needle, std::size_t start, bool noCase) {
    const auto h = noCase ? foldedCodePoints(haystack) : toCodePoints(haystack);
    const auto n = noCase ? foldedCodePoints(needle) : toCodePoints(needle);
    if (start == 0) start = h.size();
    if (start > h.size()) return 0;
    if (n.empty()) return start;
    if (n.size() > start) return 0;
    // The post-decrement runs i from start - n.size() down to 0 inclusive without wrapping below
    // zero.
    for (std::size_t i = start - n.size() + 1; i-- > 0;) {
        std::size_t k = 0;
        while (k < n.size() && h[i + k] == n[k]) ++k;
        if (k == n.size()) return i + 1;
    }
    return 0;
}

// The result begins at start; characters before it are dropped. A count of -1 replaces every
// match. Example: ("aXbx", "x", "-", 1, -1, true) gives "a-b-".
std::string replace(std::string_view s, std::string_view find, std::string_view with, std::size_t start,
                    long long count, bool noCase) {
    if (start < 1 || count < -1) throw invalidCallError();
    const std::string_view tail = s.substr(offsetOf(s, start - 1));
    if (find.empty() || count == 0) return std::string(tail);
    const auto cps = toCodePoints(tail);
    auto h = cps;
    auto n = toCodePoints(find);
    if (noCase) {
        // Only the copies used for matching are upper-cased; unmatched output comes from cps, so
        // it keeps its original case and its invalid bytes.
        for (auto& c : h) c = upperChar(c);
        for (auto& c : n) c = upperChar(c);
    }
    std::string out;
    out.reserve(tail.size());
    std::size_t i = 0;
    long long done = 0;
    while (i < h.size()) {
        if ((count < 0 || done < count) && i + n.size() <= h.size()) {
            std::size_t k = 0;
            while (k < n.size() && h[i + k] == n[k]) ++k;
            if (k == n.size()) {
                out += with;
                i += n.size();
                ++done;
                continue;
            }
        }
        append(out, cps[i++]);
    }
    return out;
}

std::string properCase(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool wordStart = true;
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = decodeAt(s, i);
        if (d.cp >= 0x80 && d.size == 1) {
            out.push_back(s[i]);
        } else {
            append(out, wordStart ? upperChar(d.cp) : lowerChar(d.cp));
        }
        // A word starts after a space, tab, LF, CR, NUL, VT or FF, so "hELLO wORLD" becomes "Hello
        // World"; an invalid byte is not one of these and does not start a word.
        wordStart = d.cp == ' ' || d.cp == '\t' || d.cp == '\n' || d.cp == '\r' || d.cp == 0 || d.cp == 0x0B ||
                    d.cp == 0x0C;
        i += d.size;
    }
    return out;
}

// Plain byte order, which for valid UTF-8 matches code-point order.
int compareBinary(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {
// Windows-1252 0x80..0x9F; 0 where the code page leaves the code unassigned.
constexpr std::uint16_t kAnsi80[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E,
    0x0178};
} // namespace

// Returns the single-byte code for cp, or -1 when none exists. A table slot holding 0 maps the
// code point equal to 0x80 + index to itself, which keeps ansiCode and fromAnsi inverse to each
// other.
int ansiCode(std::uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kAnsi80[i] == cp || (kAnsi80[i] == 0 && cp == 0x80u + static_cast<std::uint32_t>(i))) return 0x80 + i;
    return -1;
}

std::uint32_t fromAnsi(unsigned code) {
    // Codes outside 0x80..0x9F, including those above 0xFF, are returned unchanged.
    if (code >= 0x80 && code < 0xA0) return kAnsi80[code - 0x80] ? kAnsi80[code - 0x80] : code;
    return code;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Invalid bytes become escape codes, so fromCodePoints rebuilds the exact input bytes.
std::vector<std::uint32_t> toCodePoints(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = decodeAt(s, i);
        out.push_back(d.cp);
        i += d.size;
    }
    return out;
}

std::string fromCodePoints(const std::vector<std::uint32_t>& cps) {
    std::string out;
    out.reserve(cps.size());
    for (auto c : cps) append(out, c);
    return out;
}

} // namespace rt::text
