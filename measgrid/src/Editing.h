#pragma once
// In-place editing of the measurement grid: the edit box laid over a cell
// (EditorOeffnen), its keys (EditorTaste), the write of one edited row
// (ZeileSchreiben, ZelleAuswerten) and the write-back of every row of the
// circuit (MessungenSpeichern).
//
// Rows are written by position: field i of a measurement row (cursor order,
// from 0) takes the text of grid column i + 1, up to the grid's last
// column. Never written: "MessID", "StromkreisID", the bookkeeping fields
// ("s_", "Gen_") and the fields the grid never shows ("Grenzwerte",
// "Reserve..."), whose cells are always empty - rewriting them from the
// grid would erase what they hold.
//
// Durability: every row is stored by one statement of its own, committed
// at once (the engine keeps a rollback journal with full sync), so a row
// is either as it was or fully written, and a stored row survives the
// process.
#include <cstdint>
#include <string>

#include "ModuleContext.h"
#include "runtime/Variant.h"

namespace grid { class FlexGrid; }
namespace tk { class TextBox; }
namespace engine { class Recordset; }

namespace measgrid {

// Columns from this one on are stored but not evaluated.
inline constexpr int kFirstUnevaluatedCol = 22;

// Opens the edit box over the current cell. A character code 0..32 puts
// the cell's text into the box, wholly selected; any other code puts just
// that character, caret after it. A cell of no width or height moves and
// shows nothing.
void EditorOeffnen(grid::FlexGrid& fg, tk::TextBox& box, int charCode);

// A key pressed in the open edit box. commit gives the grid the focus and
// lets pending events run, so that the box's LostFocus commits the edit
// before the current cell moves. When the box is still shown afterwards
// the commit failed: nothing moves, the box keeps its text and gets the
// focus back. keyCode becomes 0 when the key was consumed.
void EditorTaste(grid::FlexGrid& fg, tk::TextBox& box, int& keyCode, const ModuleContext& ctx);

// Whether the measurement field of that name is written from the grid.
bool writtenFromGrid(const std::string& fieldName);

// Writes the fields of the row the cursor stands on (in Edit or AddNew)
// from grid row r.
void FelderSchreiben(engine::Recordset& rs, const grid::FlexGrid& fg, int r, const ModuleContext& ctx);

// The commit of one cell of a data row (not the place number): rewrites
// the row's measurement row (MessID = RowData(row)) in 0100_Messung and,
// below kFirstUnevaluatedCol, creates its limit row when missing and
// evaluates the cell, marking it when LimitSupport is on and the cell is
// the grid's current cell. Raises every error.
void ZelleSpeichern(grid::FlexGrid& fg, int row, int col, const rt::Variant& circuit, const ModuleContext& ctx);

// The place number as the commit stores it in the grid: a text shorter
// than 4 characters with a leading number above 0 is padded to three
// characters with zeros in front ("5" -> "005", "7a" -> "07a").
std::string PlatzNummer(const std::string& text);

// Writes every grid row back through the circuit's stored query
// (MessungenVonStromkreis, paraStromkreisID = circuit), pairing rows by
// MessID (the grid row's RowData). Query rows without a grid row are not
// written; a grid row whose MessID the query no longer returns is reported
// (err::RowGone) and written nowhere. Reports its own errors (one box each)
// and never fails; rows stored before an error stay stored, the failing
// row stays as it was.
void MessungenSpeichern(const rt::Variant& circuit, grid::FlexGrid& fg, tk::TextBox& box, const ModuleContext& ctx);

} // namespace measgrid
