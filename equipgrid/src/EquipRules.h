#pragma once
// The pure rules of the equipment grid: what a key value starts an editor
// with, the type-ahead of the heading editor, and what storing a cell does
// to its row. No grid, no database; the module's routines apply them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace equipgrid {

// The grid's shape at run time: rows 0..48, columns 0..58; row 0 and
// column 0 are the headings.
inline constexpr int kRows = 49;
inline constexpr int kCols = 59;
inline constexpr int kHeadingWidth = 1800;   // column 0, twips
inline constexpr int kColWidth = 1300;       // every other column
// Row headings in rows 1..kLastKeptHeadingRow keep their stored row, with
// an empty text, when they are cleared.
inline constexpr int kLastKeptHeadingRow = 27;

// A key value below 0 or above 32 stands for a typed character: the editor
// starts with that character alone. 0..32 start it with the cell's text.
bool startsWithCharacter(int key);

// Characters that never complete: Backspace, Enter and "#$%&'(." (8, 13,
// 35..40, 46).
bool neverCompletes(int code);

// The combo's text as it will be after the key with character code `code`
// (UTF-32): the text before the selection, the character, the text after
// it; with code 0 the text itself. selStart and selLength count characters.
std::string textAfterKey(const std::string& text, long selStart, long selLength, std::uint32_t code);

// The completion of a typed key in the heading editor.
struct Completion {
    std::string text;   // the whole list item
    long selStart;      // behind the typed part (characters)
    long selLength;     // the rest of the item
};
// The first item whose beginning, as long as the typed text, equals it
// ignoring case; none for a code that never completes, a blank typed
// text, or no such item.
std::optional<Completion> complete(const std::vector<std::string>& items, const std::string& text, long selStart,
                                   long selLength, std::uint32_t code);

// What storing a cell does to its stored row.
enum class CellWrite { Nothing, Add, Change, Empty, Delete };
// rowFound: the test has a row at that position; text: the cell's text.
CellWrite cellWrite(bool rowFound, const std::string& text, int row, int col);

} // namespace equipgrid
