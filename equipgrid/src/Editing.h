#pragma once
// In-place editing of the equipment grid: the text editor over an entry
// cell (ZelleBearbeiten), the combo editor with the stored headings over a
// heading cell (KopfzelleBearbeiten), the keys of both (EditorTaste), the
// type-ahead of the combo (AutoVervollstaendigen) and the write of one cell
// (ZelleSpeichern).
#include <string>

#include "ModuleContext.h"
#include "runtime/Variant.h"

namespace engine { class Database; }
namespace grid { class FlexGrid; }
namespace tk {
class ComboBox;
class EditControl;
class TextBox;
class UiServices;
} // namespace tk

namespace equipgrid {

// Opens the text editor over the current cell. A key value below 0 or
// above 32 puts that character alone into it, caret behind it; 0..32 (and
// any key while the editor is locked) the cell's text, wholly selected. Only a cell of width and height above 0
// moves, shows and focuses the editor (60/70 twips into the cell, 25/30
// narrower and lower than it).
void ZelleBearbeiten(grid::FlexGrid& fg, tk::TextBox& box, int key);

// Opens the combo editor over the current heading cell: its list becomes
// the distinct stored column headings (row 0) or row headings (column 0)
// of every test, in the engine's order (Null as an empty item); its text
// the typed character (key < 0 or > 32, caret behind it; not while locked)
// or the cell's text (caret at the end). Placed 40/30 twips into the cell, as wide as
// it, when the cell has a size; shown and focused in any case. The corner
// and entry cells open nothing. Without a database raises 91; errors of
// the query reach the caller.
void KopfzelleBearbeiten(grid::FlexGrid& fg, tk::ComboBox& combo, int key, engine::Database* db);

// A key pressed in an open editor (isText: the text editor, else the
// combo). Moving keys give the grid the focus and let pending events run
// first, so that the editor's focus loss commits the edit before the
// current cell moves:
//   Escape          hides the editor (its text is dropped), grid focused;
//   Enter, 10       text: next cell (row-wise; at the last cell the cell
//                   stays), the text editor reopens there;
//                   combo: row heading one row down, column heading one
//                   column right (not past the last), nothing reopens;
//   Right           as Enter; in the text editor only with the caret at
//                   the end or the whole text selected;
//   Left            only with the caret at 0 or the whole text selected:
//                   the previous cell (column 1 back to the previous row's
//                   last column; at row 1 column 1 the cell stays); the
//                   text editor reopens there;
//   Up, Down        text editor only: one row up (not into the heading
//                   row) / down, editor reopens; the combo keeps them for
//                   its list.
// keyCode becomes 0 when the key was used.
void EditorTaste(grid::FlexGrid& fg, tk::EditControl& editor, tk::TextBox* textEditor, int& keyCode,
                 tk::UiServices& ui);

// The type-ahead of the combo editor, for the character code of a key
// about to be typed: when the text after the key is the beginning of a
// list item (ignoring case), the text becomes that item with the part not
// typed selected, and code becomes 0. A locked combo completes nothing.
void AutoVervollstaendigen(tk::ComboBox& combo, int& code);

// Stores cell (row, col) of the test: creates its row of
// 0100_Betriebsmittel (BetriebsmittelID from NeueID), changes Inhalt,
// empties it (row headings of rows 1..27) or deletes the row, as
// cellWrite says. Reports every error itself (OK box, "<number>
// <description>") and returns false; the grid keeps its text.
bool ZelleSpeichern(const ModuleContext& ctx, const grid::FlexGrid& fg, const rt::Variant& pruefungId, int row,
                    int col);

// The statement that finds the stored row of one cell; its text is also
// the cursor's name, from which NeueID takes the table.
std::string zellenAbfrage(const std::string& key, int row, int col);

} // namespace equipgrid
