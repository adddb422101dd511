/*
 * Moves a grid's current cell by setting its row and column directly. The two cell walks step
 * repeatedly and test the width of each newly current cell. Only the column is restored when the
 * walk hits the grid's edge; a row reached while skipping hidden cells is kept.
 */
#include "services/Zellenwege.h"

#include "grid/FlexGrid.h"
#include "toolkit/EditControl.h"

namespace services {

void naechsteZelle(grid::FlexGrid& fg) {
    const int c0 = fg.col();
    do {
        if (fg.col() < fg.cols() - 1) {
            fg.setCol(fg.col() + 1);
        } else if (fg.row() < fg.rows() - 1) {
            fg.setRow(fg.row() + 1);
            fg.setCol(fg.fixedCols());
        } else {
            fg.setCol(c0);
            return;
        }
    } while (fg.cellWidth() <= 0);
}

void vorherigeZelle(grid::FlexGrid& fg) {
    const int c0 = fg.col();
    do {
        if (fg.col() > 1) {
            fg.setCol(fg.col() - 1);
        } else if (fg.row() > fg.fixedRows()) {
            fg.setRow(fg.row() - 1);
            fg.setCol(fg.cols() - 1);
        } else {
            fg.setCol(c0);
            return;
        }
    } while (fg.cellWidth() <= 0);
}

bool ganzerTextMarkiert(const tk::EditControl& editor) {
    // selLength is cast to size_t so it can be compared with the text length: no text and no
    // selection gives true.
    return static_cast<std::size_t>(editor.selLength()) == editor.textLength();
}

void zeileHoch(grid::FlexGrid& fg) {
    // A row above the fixed rows can move up; at the first non-fixed row nothing changes.
    if (fg.row() > fg.fixedRows()) fg.setRow(fg.row() - 1);
}

void zeileRunter(grid::FlexGrid& fg) {
    if (fg.row() < fg.rows() - 1) fg.setRow(fg.row() + 1);
}

} // namespace services
