/*
 * Applies the pure rules declared in EquipRules.h: the key test that starts an editor, the
 * type-ahead and the choice of what storing a cell does. For the type-ahead, textAfterKey builds
 * what the combo will hold after the key, and complete matches that text against the list items.
 */
#include "EquipRules.h"

#include <algorithm>

#include "runtime/Text.h"

namespace equipgrid {

// Example: key 65 or -5 starts with that character alone; key 13 or 32 starts with the cell's
// text.
bool startsWithCharacter(int key) { return key < 0 || key > 32; }

bool neverCompletes(int code) {
    switch (code) {
    case 8:
    case 13:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 46: return true;
    default: return false;
    }
}

std::string textAfterKey(const std::string& text, long selStart, long selLength, std::uint32_t code) {
    if (code == 0) return text;
    const std::size_t n = rt::text::len(text);
    // The start is clamped to 0..n and the end to n, so a selection past the text never reaches
    // beyond it.
    const std::size_t s = std::min<std::size_t>(static_cast<std::size_t>(std::max(0L, selStart)), n);
    const std::size_t e = std::min<std::size_t>(s + static_cast<std::size_t>(std::max(0L, selLength)), n);
    // Example: text "abc", selStart 1, selLength 1 and code of 'X' give left "a", then X, then mid
    // from position 3, "c": the result is "aXc".
    return rt::text::left(text, s) + rt::text::chrW(code) + rt::text::mid(text, e + 1);
}

std::optional<Completion> complete(const std::vector<std::string>& items, const std::string& text, long selStart,
                                   long selLength, std::uint32_t code) {
    const std::string typed = textAfterKey(text, selStart, selLength, code);
    // typed is built first, but a code in the never-completes list returns nothing whatever it
    // holds.
    if (neverCompletes(static_cast<int>(code))) return std::nullopt;
    if (rt::text::trim(typed).empty()) return std::nullopt;
    const std::size_t n = rt::text::len(typed);
    const std::string wanted = rt::text::lower(typed);
    for (const std::string& item : items) {
        // An item shorter than the typed text gives a shorter left part and cannot match. The
        // first matching item in list order wins.
        if (rt::text::lower(rt::text::left(item, n)) != wanted) continue;
        const long length = static_cast<long>(rt::text::len(item));
        // Example: typed "za" against item "Zange" gives text "Zange", selStart 2 and selLength 3.
        return Completion{item, static_cast<long>(n), length - static_cast<long>(n)};
    }
    return std::nullopt;
}

// Example: a found row cleared at row 5, column 0 gives Empty; the same at row 28 gives Delete. No
// row and an empty text give Nothing.
CellWrite cellWrite(bool rowFound, const std::string& text, int row, int col) {
    if (!rowFound) return text.empty() ? CellWrite::Nothing : CellWrite::Add;
    if (!text.empty()) return CellWrite::Change;
    if (col == 0 && row >= 1 && row <= kLastKeptHeadingRow) return CellWrite::Empty;
    return CellWrite::Delete;
}

} // namespace equipgrid
