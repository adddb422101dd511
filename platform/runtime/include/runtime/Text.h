#pragma once
// Text functions that count in characters (UTF-8 code points), not bytes.
// Positions are 1-based as in the classic string functions. Invalid UTF-8
// bytes count as one character each and are kept unchanged.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt::text {

std::size_t len(std::string_view s);                          // Len
std::string left(std::string_view s, std::size_t n);          // Left
std::string right(std::string_view s, std::size_t n);         // Right
// Mid(s, start[, n]); start < 1 raises error 5; start beyond the end gives "".
std::string mid(std::string_view s, std::size_t start);
std::string mid(std::string_view s, std::size_t start, std::size_t n);

std::string upper(std::string_view s);   // UCase: ICU simple case mapping, every script
std::string lower(std::string_view s);   // LCase
std::string trim(std::string_view s);    // removes blanks (U+0020) at both ends
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);

// InStr(start, haystack, needle) ignoring case; 0 when not found. An empty
// needle gives start (if start <= len + 1). start < 1 raises error 5.
std::size_t instrNoCase(std::size_t start, std::string_view haystack, std::string_view needle);
// InStr with exact (binary) comparison.
std::size_t instr(std::size_t start, std::string_view haystack, std::string_view needle);

// InStrRev(haystack, needle, start): the last occurrence that lies wholly
// within the first `start` characters (start 0 = the whole text); 0 when not
// found or start is beyond the end; an empty needle gives start (the
// length for start 0).
std::size_t instrRev(std::string_view haystack, std::string_view needle, std::size_t start, bool noCase);

// Replace(s, find, with, start, count): the text from character `start` on,
// with at most `count` occurrences (-1 all) of find replaced, left to right.
// An empty find leaves the text as it is. start < 1 or count < -1 raise 5.
std::string replace(std::string_view s, std::string_view find, std::string_view with, std::size_t start = 1,
                    long long count = -1, bool noCase = false);

// StrConv(s, vbProperCase): the first letter of every word upper case, the
// rest lower case; words are separated by blanks, tabs, line breaks and NUL.
std::string properCase(std::string_view s);

// StrComp: -1, 0, 1. Binary compares code points (UTF-8 byte order).
int compareBinary(std::string_view a, std::string_view b);

// Asc / Chr: the character's code in the ANSI code page (Windows-1252).
// ansiCode() gives -1 for a character that code page lacks; fromAnsi()
// takes 0..255 back (the five codes 1252 leaves unassigned map to the C1
// control characters of the same number, as the system's conversion does).
int ansiCode(std::uint32_t cp);
std::uint32_t fromAnsi(unsigned code);

// Case-insensitive equality and ordering: the code points after ICU's
// simple case folding (Ș = ș, Ä = ä, ä != a).
bool equalsNoCase(std::string_view a, std::string_view b);
int compareNoCase(std::string_view a, std::string_view b);   // <0, 0, >0

std::uint32_t ascW(std::string_view s);  // code of the first character; error 5 on ""
std::string chrW(std::uint32_t code);    // one character as UTF-8
bool startsWith(std::string_view s, std::string_view prefix);

// Decode to code points and encode back. An invalid byte b decodes to the
// code 0xDC00 + b (a lone surrogate, never a real character), which
// fromCodePoints() and chrW() write back as the raw byte, so the round trip
// keeps any text unchanged; ascW() gives that code too. Other surrogates and
// codes above 0x10FFFF are written as U+FFFD.
std::vector<std::uint32_t> toCodePoints(std::string_view s);
std::string fromCodePoints(const std::vector<std::uint32_t>& cps);
// Simple case mapping and folding of one code point (ICU; ß and other
// characters without a one-character mapping stay).
std::uint32_t upperChar(std::uint32_t c);
std::uint32_t lowerChar(std::uint32_t c);
std::uint32_t foldChar(std::uint32_t c);

} // namespace rt::text
