// The ways an editor moves on over a grid: row by row, over hidden columns,
// and staying at either end.
#include <gtest/gtest.h>

#include <utility>

#include "grid/FlexGrid.h"
#include "services/Zellenwege.h"

namespace services {
namespace {

// 4 rows (1 fixed), 5 columns (1 fixed), column 3 hidden.
void shape(grid::FlexGrid& fg) {
    fg.setRows(4);
    fg.setCols(5);
    fg.setFixedRows(1);
    fg.setFixedCols(1);
    for (int c = 0; c < 5; ++c) fg.setColWidth(c, c == 3 ? 0 : 1000);
}

TEST(Zellenwege, NextAndPreviousCell) {
    using Cell = std::pair<int, int>;
    struct Case {
        Cell from;
        bool next;
        Cell to;
    } cases[] = {
        {{1, 1}, true, {1, 2}},  {{1, 2}, true, {1, 4}},    // over the hidden column
        {{1, 4}, true, {2, 1}},  {{3, 4}, true, {3, 4}},    // wraps; stays at the last cell
        {{2, 4}, false, {2, 2}}, {{2, 1}, false, {1, 4}},   // back over it; to the row above
        {{1, 1}, false, {1, 1}},                            // stays at the first entry cell
    };
    for (const Case& c : cases) {
        grid::FlexGrid fg("g");
        shape(fg);
        fg.setRow(c.from.first);
        fg.setCol(c.from.second);
        if (c.next)
            naechsteZelle(fg);
        else
            vorherigeZelle(fg);
        EXPECT_EQ(Cell(fg.row(), fg.col()), c.to)
            << c.from.first << "," << c.from.second << (c.next ? " next" : " previous");
    }
}

} // namespace
} // namespace services
