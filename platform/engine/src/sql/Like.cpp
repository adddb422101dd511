/*
 * Matches a value against a LIKE pattern that uses `*`, `?`, `#` and bracket sets such as `[a-f]`
 * or `[!x]`. likeMatch folds every code point of both strings with foldChar, then compile turns
 * the pattern into a list of Elements. Each Element tests one value character, except Star, which
 * the match loop handles itself. The loop scans greedily and keeps one backtrack point at the
 * latest star. A pattern that compile rejects, such as an unclosed bracket or a reversed range,
 * makes the match false instead of raising an error.
 */
#include "sql/Like.h"

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Text.h"
#include "sql/Collation.h"

namespace engine::sql {

namespace {

// One compiled pattern position. `ch` is read only for Char; `negated` and `ranges` are read only
// for Set.
struct Element {
    enum class Kind { Char, Any, Star, Digit, Set } kind = Kind::Char;
    std::uint32_t ch = 0;
    bool negated = false;
    // Inclusive lo..hi pairs; a lone character in a set is stored with lo == hi.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;

    // likeMatch checks for Star before it calls this, so the Star case here is not reached from
    // that loop.
    bool matches(std::uint32_t c) const {
        switch (kind) {
        case Kind::Char: return c == ch;
        case Kind::Any: return true;
        case Kind::Digit: return c >= '0' && c <= '9';
        case Kind::Set: {
            // Single characters ignoring case; ranges [a-f] in the text
            // order of the collation (so [a-f] holds ä, and [A-Z] Ö).
            bool in = false;
            std::string text;
            for (const auto& r : ranges) {
                // Lone characters compare by code point; this works without case because likeMatch
                // folded both value and pattern first.
                if (r.first == r.second) { in = in || c == r.first; continue; }
                // Text for the value character is built lazily, once, and only if the set holds a
                // real range.
                if (text.empty()) text = rt::text::chrW(c);
                in = in || (collate(rt::text::chrW(r.first), text) <= 0 && collate(text, rt::text::chrW(r.second)) <= 0);
            }
            // Negation flips the result: for `[!a-c]` and the value "b", `in` is true and the
            // method returns false.
            return in != negated;
        }
        case Kind::Star: return true;
        }
        // Reached only if `kind` holds a value outside the enumerators.
        return false;
    }
};

// Appends elements to `out` in pattern order and returns false on an unclosed `[` or a range whose
// ends are out of collation order.
bool compile(const std::vector<std::uint32_t>& p, std::vector<Element>& out) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        Element e;
        std::uint32_t c = p[i];
        if (c == '*') {
            e.kind = Element::Kind::Star;
            // Runs of stars collapse into one, so "a**b" compiles to Char a, Star, Char b; this
            // keeps the backtracking simple.
            if (!out.empty() && out.back().kind == Element::Kind::Star) continue;
        } else if (c == '?') {
            e.kind = Element::Kind::Any;
        } else if (c == '#') {
            e.kind = Element::Kind::Digit;
        } else if (c == '[') {
            std::size_t j = i + 1;
            e.kind = Element::Kind::Set;
            // `!` counts as negation only directly after `[`; anywhere else in the set it is a
            // literal.
            if (j < p.size() && p[j] == '!') { e.negated = true; ++j; }
            bool closed = false;
            bool firstInSet = true;
            while (j < p.size()) {
                if (p[j] == ']' && !firstInSet) { closed = true; break; }
                if (p[j] == ']' && firstInSet) { closed = true; break; }   // "[]" matches nothing / "[!]" anything
                std::uint32_t lo = p[j], hi = p[j];
                // A dash forms a range only when a third character follows that is not `]`, so
                // "[a-]" holds the two singles `a` and `-`.
                if (j + 2 < p.size() && p[j + 1] == '-' && p[j + 2] != ']') {
                    hi = p[j + 2];
                    j += 3;
                } else {
                    ++j;
                }
                if (lo != hi && collate(rt::text::chrW(lo), rt::text::chrW(hi)) > 0)
                    return false;   // [z-a] is an invalid pattern
                e.ranges.emplace_back(lo, hi);
                firstInSet = false;
            }
            if (!closed) return false;
            // `j` rests on the closing `]`, and the for loop's `++i` steps past it.
            i = j;
            if (e.ranges.empty()) {
                if (!e.negated) {
                    // "[]" is the empty text: contributes nothing.
                    continue;
                }
                // A negated empty set needs one character of any kind, the same as `?`.
                e.kind = Element::Kind::Any;   // "[!]" any one character
            }
        } else {
            e.kind = Element::Kind::Char;
            e.ch = c;
        }
        out.push_back(std::move(e));
    }
    return true;
}

} // namespace

bool likeMatch(std::string_view value, std::string_view pattern) {
    std::vector<std::uint32_t> v = rt::text::toCodePoints(value);
    std::vector<std::uint32_t> pc = rt::text::toCodePoints(pattern);
    // Folding both sides here is what makes Char and lone set members match regardless of case.
    for (auto& c : v) c = rt::text::foldChar(c);
    for (auto& c : pc) c = rt::text::foldChar(c);
    std::vector<Element> p;
    // An invalid pattern matches nothing.
    if (!compile(pc, p)) return false;
    // Greedy match with one backtrack point per star: linear in practice,
    // O(n * m) at worst.
    std::size_t vi = 0, pi = 0;
    // `starP` equal to SIZE_MAX means no star has been seen yet, so a mismatch fails at once.
    std::size_t starP = SIZE_MAX, starV = 0;
    while (vi < v.size()) {
        if (pi < p.size() && p[pi].kind == Element::Kind::Star) {
            starP = pi++;
            starV = vi;
            continue;
        }
        if (pi < p.size() && p[pi].matches(v[vi])) {
            ++pi;
            ++vi;
            continue;
        }
        if (starP == SIZE_MAX) return false;
        // Backtrack: the last star takes one more value character. For value "aab" and pattern
        // "*ab", the second `a` fails against `b`, so the star takes the first `a` and the rest
        // matches.
        pi = starP + 1;
        vi = ++starV;
    }
    while (pi < p.size() && p[pi].kind == Element::Kind::Star) ++pi;
    // Trailing stars match the empty rest, so an empty value matches "" and "*" but not "?".
    return pi == p.size();
}

} // namespace engine::sql
