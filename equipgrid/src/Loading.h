#pragma once
// Loading the equipment table of one test into the grid, and the text of
// the test key in statements.
#include <string>

#include "runtime/Regional.h"
#include "runtime/Variant.h"

namespace engine { class Database; }
namespace grid { class FlexGrid; }

namespace equipgrid {

// The test key as it goes into a statement: the whole number it stands
// for (services::Schluesseltext). Raises err::noTest for Empty, Null or a
// blank text and err::testNotNumber for anything else that is no number.
std::string testKeyText(const rt::Variant& pruefungId, const rt::Regional& regional);

// BetriebsmittelLaden: without a database nothing happens (the grid keeps
// what it shows). Otherwise every cell's text is emptied (headings
// included; shape, widths and alignment stay) and each stored row of the
// test puts "" & Inhalt into the cell (Zeile, Spalte), in the order the
// engine returns the rows, so the later of two rows of one position wins.
// Raises every error: a key that is no number (before the grid is
// touched), a failing query, and a row whose position is Null or outside
// the grid, which stops the loading at that row with the cells set before
// it shown.
void BetriebsmittelLaden(engine::Database* db, const rt::Variant& pruefungId, grid::FlexGrid& fg,
                         const rt::Regional& regional);

} // namespace equipgrid
