#pragma once
// Row insertion and deletion: the module's parts of the commands "Zeile
// Einfügen" and "Zeile Löschen" (the control runs them, Messungen.cpp).
//
// Insertion stores a new place (PlatzAnlegen), shows it at the end of the
// grid or before the current row (EinfuegenVor), and, before the current
// row, moves the limit rows of the places from there on one place down
// (GrenzwerteVerschieben) and gives the grid rows the MessIDs that make the
// write-back move the values the same way (ZeilennummernVerschieben).
// Deletion removes one place per pass (PlatzLoeschen).
#include <cstdint>
#include <optional>

#include "ModuleContext.h"
#include "runtime/Variant.h"

namespace grid { class FlexGrid; }
namespace engine { class Database; }

namespace measgrid {

// Grid rows of an empty circuit: the 4 heading rows and one empty row.
inline constexpr int kEmptyGridRows = 5;

// Adds a row to 0100_Messung of the back-end with MessID = NeueID (counted
// for the table cursor's name) and StromkreisID = circuit; returns the
// MessID. When NeueID fails (it has shown its message) nothing is stored
// and the result is empty. Other errors reach the caller, nothing stored.
std::optional<std::int32_t> PlatzAnlegen(const rt::Variant& circuit, const ModuleContext& ctx);

// Whether the selection (current cell row/col, other corner rowSel/colSel)
// inserts before the current row: a selection across the row, from column
// cols - 2 back to 2, or from column 2 or less to cols - 1. Any other
// selection appends.
bool EinfuegenVor(int col, int colSel, int cols);

// Moves, bottom-up from the last grid row to row r, the limit row of each
// place to the place below it and the last place's limit row to the new
// place messId (its first limit row with "MessID = n"), through db (the
// front-end, whose link reaches 0100_Grenzwert). The caller holds the
// transaction that makes the move and the write-back one.
void GrenzwerteVerschieben(grid::FlexGrid& fg, int r, std::int32_t messId, const rt::Variant& circuit,
                           engine::Database& db, const ModuleContext& ctx);

// After an empty grid row was inserted at r: grid rows r .. Rows - 2 take
// the MessID of the row below them (the place at their position), the last
// grid row the new place's messId. The write-back (which pairs grid rows
// and places by MessID) then writes the empty row into the place at r and
// every later place's values one place down, the last into the new place,
// as the limit rows moved.
void ZeilennummernVerschieben(grid::FlexGrid& fg, int r, std::int32_t messId);

// One pass of the deletion on grid row `row`: deletes the 0100_Messung row
// of its MessID (the grid row's row data) and, when the grid holds more
// than kEmptyGridRows rows, removes the grid row. Returns whether a place
// was deleted.
bool PlatzLoeschen(grid::FlexGrid& fg, int row, const ModuleContext& ctx);

} // namespace measgrid
