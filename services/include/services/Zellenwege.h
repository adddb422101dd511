#pragma once
// The ways an editor laid over a grid cell moves on, shared by the control
// libraries' editing keys.
//
// naechsteZelle: the next cell row by row - one column right, or at the
//   last column the first non-fixed column of the next row - repeated
//   while the new cell's width is 0 or less (hidden columns are skipped).
//   At the last cell of the grid the current cell goes back to the column
//   it had and stays.
// vorherigeZelle: one column left while the column is above 1, else the
//   last column of the row above (not into the fixed rows); repeated over
//   hidden columns the same way. At row "first non-fixed", column 1 (or
//   lower) the current cell goes back to its column and stays. Column 1 is
//   reachable backwards even when it is a fixed column.
// zeileHoch / zeileRunter: one row up (not into the fixed rows) / down
//   (not past the last row); at the edge the current cell stays.
// ganzerTextMarkiert: the editor's selection covers its whole text (also
//   when it is empty).
namespace grid { class FlexGrid; }
namespace tk { class EditControl; }

namespace services {

void naechsteZelle(grid::FlexGrid& fg);
void vorherigeZelle(grid::FlexGrid& fg);
void zeileHoch(grid::FlexGrid& fg);
void zeileRunter(grid::FlexGrid& fg);
bool ganzerTextMarkiert(const tk::EditControl& editor);

} // namespace services
